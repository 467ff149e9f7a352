#pragma once
// The screen-space reflections' shaders (engine/postfx/post_fx_sslr.h),
// held in the program as the other post effects' are: the stand-in's blobs
// with the C++ kernels that compute them. registerReflectionKernels
// registers them (again: the same functions).
//
// Register conventions as in post_fx_shaders.h: input 1 the texture
// coordinate; texture tn is sampled through sampler sn. The 2 x 2 taps of
// the half-size passes read their sources by point sampling just beside
// the coordinate, which lies on the corner the four texels share.
//
// Threads: tables and kernels keep no state; registration takes the
// stand-in's lock.

#include <cstdint>

#include "engine/render/resource/post_shader.h"

namespace ovn::postfx_shaders {

enum class ReflectionShader : std::uint32_t {
  NormalDepthPs,  // "gNormalDepth", "gStencil": normalised 2 x 2 normal sum, largest w
  DepthMaxPs,     // "gDepth": the largest of the 2 x 2 depths
  RayMarchPs,     // the "$Globals" of 80 bytes below; "gNormalDepth", "gStencil", "gHiZBuffer"
  CompositePs,    // { float3 ExpFogColor; float MaxMipCount; } "ColorMap", "ReflectMap", "BrdfFogMap", "RoughnessMaskMap"
  SurfaceNormalDepthPs,  // the "$Globals" of 32 bytes below; "gDepth": view normal in xyz, view z in w
  SurfaceWeightPs,       // the "$Globals" of 32 bytes below; "gNormalDepth": reflectance in rgb, coverage in a
  Count,
};

inline constexpr std::uint32_t kReflectionKernelBase = 0x520;

// The ray march's constants ("$Globals", byte offsets).
enum RayMarchConstant : std::uint32_t {
  kRayFuncFlags = 0,         // int: bit 0 angle fade, 1 march-length fade, 2 screen-edge fade, 3 start jitter
  kRayScreenParam = 16,      // colour-mip width and height, render width and height x 0.125
  kRayCameraParams = 32,     // 2 near far, far, near far, far - near
  kRayProjScale = 48,        // projection x and y scale
  kRayFrustumCorner = 56,    // tan(fov / 2) x aspect, tan(fov / 2)
  kRayViewFade = 64,
  kRayDepthThreshold = 68,
  kRayMaxSamples = 72,       // the march's bound, held to 0 to 512 here as well
  kRayStencilThreshold = 76,
  kRayConstantBytes = 80,
};

// The surface passes' constants ("$Globals", byte offsets), from the
// render camera as the march's.
enum SurfaceConstant : std::uint32_t {
  kSurfaceCameraParams = 0,    // 2 near far, far, near far, far - near
  kSurfaceFrustumCorner = 16,  // tan(fov / 2) x aspect, tan(fov / 2)
  kSurfaceDepthTexel = 24,     // one texel of "gDepth": 1 / width, 1 / height
  kSurfaceConstantBytes = 32,
};

// Reflectance of a surface seen head-on (a dielectric's): the surface
// weights rise from it to 1 at grazing angles.
inline constexpr float kSurfaceReflectance = 0.04f;

ShaderBytecode reflectionShaderBytecode(ReflectionShader shader);
void registerReflectionKernels();

}  // namespace ovn::postfx_shaders
