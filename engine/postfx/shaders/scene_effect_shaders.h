#pragma once
// The shaders of the depth of field, the edge bloom and the screen-space
// reflections, held in the program as the other post effects' are
// (post_fx_shaders.h): the stand-in's blobs with the C++ kernels that
// compute them. registerSceneEffectKernels registers them (again: the same
// functions); each of these effects calls it before it makes its shaders.
//
// Register conventions of the full-screen pixel shaders as in
// post_fx_shaders.h (input 1 the texture coordinate, texture tn through
// sampler sn). The compute shaders read t0 and t1 and write u0, as the
// views' bytes (compute.h): reads outside a view give 0, writes outside it
// are dropped.
//
// Threads: tables and kernels keep no state; registration takes the
// stand-in's lock.

#include <cstdint>

#include "engine/render/resource/post_shader.h"

namespace ovn::postfx_shaders {

enum class SceneShader : std::uint32_t {
  // Depth of field (engine/postfx/post_fx_ez_dof.h).
  EzDofFirstPs,          // { float4 gEzDofCoeff; float4 gCameraParams; } "colorBuffer", "depthBuffer"
  EzDofBlurVs,           // { float4x4 wvp; float2 blurOffset; } the centre, then four diagonal taps
  EzDofBlurPs,           // "colorMap"
  EzDofCompositePs,      // { float2 gEzDofEnable; float4 gEzDofCoeff; float4 gCameraParams; }
  EzDofLiteCompositePs,  // { float4 gEzDofCoeff; float4 gCameraParams; }
  // Edge bloom (engine/postfx/post_fx_edge_bloom.h).
  EdgeBloomResolvePs,  // { float2 exposure; } "colorMap"
  EdgeBloomBlurCs,     // "offscreenTexture" -> "postFXTexture", 12 x 12 threads
  EdgeBloomMaskCs,     // { float4 maskParam; } "blurTexture", "maskTexture" -> "postFXTexture", 8 x 8
  Count,
};

// Kernel ids from here: the other post effects' end well below.
inline constexpr std::uint32_t kSceneKernelBase = 0x500;

ShaderBytecode sceneShaderBytecode(SceneShader shader);
void registerSceneEffectKernels();

// The view-space distance of a hardware depth d (0 near, 1 far) with
// params (near, far, near x far, far - near): near x far / (far - d (far -
// near)); 0 where that is not a number.
float linearDepth(float d, const float params[4]);
// The depth of field's opacity on one side of the focus: (|z - focal| -
// focalRange) x coefficient, held to the half-float range; 0 where it is
// not a number.
float ezDofAmount(float z, float focal, float focalRange, float coefficient);

}  // namespace ovn::postfx_shaders
