#pragma once
// The shaders of the post effects, held in the program: the stand-in's
// shader blobs (declaration tables, platform/d3d11/shader_blob.h) with the
// C++ kernels that compute them (platform/d3d11/raster.h). Each blob's
// kernel id names its kernel; registerPostFxKernels registers all of them
// (again: the same functions) and is called by every effect before it makes
// its shaders.
//
// Register conventions shared by the full-screen pixel shaders: input 0
// SV_POSITION, input 1 TEXCOORD0 = (u, v, FXAA u, FXAA v) from the common
// vertex shader (post_shader.h); output 0 SV_TARGET. Texture tn is sampled
// through sampler sn, as the stand-in's kernels read them.
//
// Threads: tables and kernels keep no state; registration takes the
// stand-in's lock.

#include <cstdint>

#include "engine/render/resource/post_shader.h"

namespace ovn::postfx_shaders {

// The blobs other than the final composite's, by role.
enum class Shader : std::uint32_t {
  // Bloom (engine/postfx/post_fx_bloom.h).
  BloomMaskPs,    // "$Globals" { float2 bloomParam; } "colorMap"
  BloomBoxVs,     // { float4x4 wvp; float2 blurOffset; } four taps
  BloomBoxPs,     // "colorMap"
  BloomGaussVVs,  // { float4x4 wvp; float mapSize; } eight taps along v
  BloomGaussHVs,  // the same along u
  BloomGaussVPs,  // { float4 weight0; float4 weight1; float2 blurOffset; }
  BloomGaussHPs,
  BloomResolvePs,  // { float oddLevelWeight; } levels 6, 1 to 5 at t0 to t5
  // Luminance (engine/postfx/post_fx_calc_luminance.h).
  LuminanceVs,      // { float4x4 wvp; float2 sampleOffset; }
  LuminanceLogPs,   // "colorBuffer"
  LuminanceScalePs, // "colorBuffer"
  LuminanceCalcVs,  // SV_VertexID; the last level at t0
  LuminanceCalcPs,  // writes 1
  // Texture transition and lens flares (engine/postfx/post_fx_2d.h).
  TransitionPs,  // { float gWeight; float4 gColor; } "gTransitionTexture"
  FlarePs,       // { float4 gDiffuse; } "flareTexture"
  // Haze map (engine/postfx/post_fx_haze.h).
  HazePs,  // { float4 gScaleScroll; } "colorMap"
  // 2D blur (engine/postfx/post_fx_blur.h); its blur passes are the
  // bloom's box pair.
  BlurCopyPs,   // "colorBuffer"
  BlurBlendPs,  // { float blendAlpha; } "colorMap"
  // Colour filter (engine/postfx/post_fx_cfilter.h). The quad vertex
  // shaders have { float4x4 wvp; float2 texelSize; }.
  CFilterBlurXVs,     // taps at -2 to +2 texels in x
  CFilterBlurYVs,     // the same in y
  CFilterGlowVs,      // the y taps, then four half-texel taps
  CFilterTriangleVs,  // the full-screen triangle: position only
  CFilterBlurXPs,     // "colorMap"
  CFilterCutPs,       // "colorMap", "maskMap"
  CFilterKeepPs,      // { float Glowness2; } "colorMap", "maskMap"
  CFilterTrailPs,     // { GlowBright, TrailDrop, ClampValue } "blendMap", "finalBlurMap"
  CFilterCopyPs,      // { float2 exposure; } "colorMap"
  // God rays (engine/postfx/post_fx_godray.h).
  GodrayMaskPs,  // { float4 gBlurColor; float2 gBlurCenter; } "depthMap"
  GodrayBlurPs,  // { float2 gBlurScale; float2 gBlurCenter; } "colorMap"
  Count,
};
// The shaders from here on are held in screen_shaders.cpp.
inline constexpr Shader kFirstScreenShader = Shader::HazePs;

ShaderBytecode shaderBytecode(Shader shader);

// The god rays' per-pixel jitter in [0, 1), hashed from the raw bits of the
// texture coordinate.
float godrayJitter(float u, float v);

// ---- Final composite ----
inline constexpr std::uint32_t kFinalVariantCount = 512;
inline constexpr std::uint32_t kFinalKernelBase = 0x1000;

// Feature bits of the final composite's flag word.
enum FinalFeature : std::uint32_t {
  kFinalBloom = 0x1,
  kFinalHaze = 0x2,
  kFinalDamage = 0x4,
  kFinalRadialBlur = 0x8,
  kFinalOutline = 0x10,
  kFinalGodray = 0x20,
  kFinalHitBlur = 0x40,
  kFinalNegative = 0x80,
  kFinalColorShift = 0x100,
};

// The pixel constants of a variant, in "$Globals" order, packed as the
// shader compiler packs them (no variable crosses a 16-byte row; vectors
// of four and matrices start a row).
enum FinalConstant : std::uint32_t {
  kFuncFlags,
  kColorMatrix,
  kColorFilter,
  kExposure,
  kBloomWeight,
  kHazeWeight,
  kDamageParam,
  kDamageColor,
  kRBlurParam,
  kRBlurParam2,
  kCFilterWeight,
  kCFilterColor,
  kGodrayWeight,
  kHitBlurParam,
  kHitBlurAlpha,
  kNegaposiWeight,
  kColorShiftOffset,
  kColorGradingBlend,
  kFinalConstantCount,
};

struct FinalConstantLayout {
  // Byte offsets into "$Globals", -1 for a constant the variant lacks.
  std::int32_t offset[kFinalConstantCount] = {};
  std::uint32_t size = 0;  // bytes of "$Globals", a multiple of 16
};

// The names and sizes (bytes) of the constants.
const char* finalConstantName(FinalConstant constant);
std::uint32_t finalConstantSize(FinalConstant constant);
FinalConstantLayout finalConstantLayout(std::uint32_t variant);

// The lanes of the final composite's span kernel: 8 where the processor has
// AVX2, else 4 (the default: the most it has). Asking for 8 without AVX2
// keeps 4; returns the lanes taken. Either computes the same bits.
std::uint32_t setFinalSpanLanes(std::uint32_t lanes);

// Texture slots of the final composite.
enum FinalTexture : std::uint32_t {
  kFinalSceneTexture = 0,      // "gTexture"
  kFinalBloomTexture = 1,      // "gBloomTexture", bit 0x1
  kFinalHazeTexture = 2,       // "gHazeTexture", bit 0x2
  kFinalRBlurTexture = 3,      // "gRBlurTexture", bit 0x8
  kFinalCFilterTexture = 4,    // "gCFilterTexture", bit 0x10
  kFinalGodrayTexture = 5,     // "gGodrayTexture", bit 0x20
  kFinalHitBlurTexture = 6,    // "gHitBlurTexture", bit 0x40
  kFinalHitMaskTexture = 7,    // "gHitMaskTexture", bit 0x40
  kFinalGradingTexture = 8,    // "gColorGradingTexture", a volume
  kFinalTextureCount = 9,
};

// The pixel shader of variant (0 to 511): its blob (made on first use and
// kept for the program's run); empty past the last variant.
ShaderBytecode finalPixelShader(std::uint32_t variant);

void registerPostFxKernels();

}  // namespace ovn::postfx_shaders
