// The final composite's 512 pixel-shader variants: one declaration per
// feature set (its constants and textures only), one kernel per variant
// over the shared computation.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <immintrin.h>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "engine/postfx/shaders/kernel_math.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn::postfx_shaders {

namespace d3d = platform::d3d11;
using namespace detail;

void registerEffectKernels();

namespace {

// One row of the constant table. The size is in bytes and drives the packing in layoutOf; the
// feature is a bit tested against the variant number.
struct ConstantInfo {
  const char* name;
  std::uint32_t size;
  std::uint32_t feature;  // 0: every variant
};

// Rows are indexed by FinalConstant, so their order must match that enum. The order also decides
// the packing: moving a row shifts the offset of what follows it in every variant that carries it.
constexpr ConstantInfo kConstants[kFinalConstantCount] = {
    {"g_FuncFlags", 4, 0},
    {"gColorMatrix", 64, 0},
    {"gColorFilter", 12, 0},
    {"iExposure", 16, 0},
    {"gBloomWeight", 4, kFinalBloom},
    {"gHazeWeight", 4, kFinalHaze},
    {"gDamageParam", 16, kFinalDamage},
    {"gDamageColor", 16, kFinalDamage},
    {"gRBlurParam", 16, kFinalRadialBlur},
    {"gRBlurParam2", 16, kFinalRadialBlur},
    {"gCFilterWeight", 4, kFinalOutline},
    {"gCFilterColor", 16, kFinalOutline},
    {"gGodrayWeight", 4, kFinalGodray},
    {"gHitBlurParam", 16, kFinalHitBlur},
    {"gHitBlurAlpha", 4, kFinalHitBlur},
    {"gNegaposiWeight", 4, kFinalNegative},
    {"gColorShiftOffset", 4, kFinalColorShift},
    {"gColorGradingBlend", 4, 0},
};

struct TextureInfo {
  const char* name;
  std::uint32_t feature;  // 0: every variant
  std::uint32_t dimension;
};

// The row index is the texture slot that writeVariant declares and the kernels sample, so rows
// must stay in step with the kFinal...Texture slot constants.
constexpr TextureInfo kTextures[kFinalTextureCount] = {
    {"gTexture", 0, d3d::kSrvDimensionTexture2D},
    {"gBloomTexture", kFinalBloom, d3d::kSrvDimensionTexture2D},
    {"gHazeTexture", kFinalHaze, d3d::kSrvDimensionTexture2D},
    {"gRBlurTexture", kFinalRadialBlur, d3d::kSrvDimensionTexture2D},
    {"gCFilterTexture", kFinalOutline, d3d::kSrvDimensionTexture2D},
    {"gGodrayTexture", kFinalGodray, d3d::kSrvDimensionTexture2D},
    {"gHitBlurTexture", kFinalHitBlur, d3d::kSrvDimensionTexture2D},
    {"gHitMaskTexture", kFinalHitBlur, d3d::kSrvDimensionTexture2D},
    {"gColorGradingTexture", 0, d3d::kSrvDimensionTexture3D},
};

constexpr bool has(std::uint32_t variant, std::uint32_t feature) { return feature == 0 || (variant & feature) != 0; }

// Packs the constants a variant has, in table order, and marks the rest with offset -1. For
// variant 0 the flags land at 0, the matrix at 16, the filter at 80, the exposure at 96 (rounded
// up from 92) and the grading blend at 112; the end, 116, rounds up to a size of 128. Being
// constexpr, it serves both the kernels and the blobs, which keeps their offsets in agreement.
constexpr FinalConstantLayout layoutOf(std::uint32_t variant) {
  FinalConstantLayout layout;
  std::uint32_t at = 0;
  for (std::uint32_t i = 0; i < kFinalConstantCount; ++i) {
    if (!has(variant, kConstants[i].feature)) {
      layout.offset[i] = -1;
      continue;
    }
    const std::uint32_t size = kConstants[i].size;
    // A row of 16 bytes holds what fits; four-vectors and matrices start one.
    if (size >= 16 || (at % 16) + size > 16) at = (at + 15) / 16 * 16;
    layout.offset[i] = static_cast<std::int32_t>(at);
    at += size;
  }
  layout.size = (at + 15) / 16 * 16;
  return layout;
}

// ---- The computation ----

F4 sampleAt(const KernelIo& io, std::uint32_t slot, float u, float v) { return sample(io, slot, u, v); }

// Edge filter on luma. It estimates the edge direction from four neighbours, then averages scene
// taps along that direction. (u, v) is the pixel itself and (pu, pv) the upper left corner of the
// 2 by 2 neighbour block, spaced by one texel of a 1920 by 1080 target.
F4 fxaa(const KernelIo& io, float u, float v, float pu, float pv) {
  constexpr float kRcpX = 1.0f / 1920.0f;
  constexpr float kRcpY = 1.0f / 1080.0f;
  const F4 nwC = sampleAt(io, kFinalSceneTexture, pu, pv);
  const F4 neC = sampleAt(io, kFinalSceneTexture, pu + kRcpX, pv);
  const F4 swC = sampleAt(io, kFinalSceneTexture, pu, pv + kRcpY);
  const F4 seC = sampleAt(io, kFinalSceneTexture, pu + kRcpX, pv + kRcpY);
  const F4 mC = sampleAt(io, kFinalSceneTexture, u, v);
  const float nw = luma(nwC), ne = luma(neC), sw = luma(swC), se = luma(seC), m = luma(mC);
  const float lumaMin = std::min(m, std::min(std::min(nw, ne), std::min(sw, se)));
  const float lumaMax = std::max(m, std::max(std::max(nw, ne), std::max(sw, se)));
  // The direction runs along the edge, at right angles to the luma gradient. With the upper pair
  // at 1 and the lower pair at 0, dx is -2 and dy is 0, so the blur goes sideways.
  float dx = -((nw + ne) - (sw + se));
  float dy = (nw + sw) - (ne + se);
  // Keeps the divisor below at 1/128 or more, even where the neighbours are equal or black. In the
  // example above it is 2/32 = 0.0625, so the scale is 16 and dx goes from -32 to the limit of -8
  // texels.
  const float reduce = std::max((nw + ne + sw + se) * (1.0f / 32.0f), 1.0f / 128.0f);
  const float rcpDirMin = 1.0f / (std::min(std::fabs(dx), std::fabs(dy)) + reduce);
  dx = std::min(8.0f, std::max(-8.0f, dx * rcpDirMin)) * kRcpX;
  dy = std::min(8.0f, std::max(-8.0f, dy * rcpDirMin)) * kRcpY;
  // The narrow average: two taps a sixth of the step either side of the pixel.
  const F4 a = scale(add(sampleAt(io, kFinalSceneTexture, u - dx / 6.0f, v - dy / 6.0f),
                         sampleAt(io, kFinalSceneTexture, u + dx / 6.0f, v + dy / 6.0f)),
                     0.5f);
  // The wide average adds two taps at half the step; each of the four taps ends up weighing a
  // quarter.
  const F4 b = add(scale(a, 0.5f), scale(add(sampleAt(io, kFinalSceneTexture, u - dx * 0.5f, v - dy * 0.5f),
                                             sampleAt(io, kFinalSceneTexture, u + dx * 0.5f, v + dy * 0.5f)),
                                         0.25f));
  const float lumaB = luma(b);
  // A wide result outside the luma range of the neighbourhood has picked up something beyond the
  // edge, so the narrow one is used instead. The upper test includes equality, so a flat area also
  // takes the narrow average.
  F4 out = (lumaB < lumaMin || lumaB >= lumaMax) ? a : b;
  out.w = mC.w;
  return out;
}

// The argument order matters for NaN: std::max(0.0f, x) returns 0 when the comparison fails, so a
// NaN gives 0.
float clamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }

// Computes one pixel, each step working on the colour left by the one before, so the steps cannot
// be reordered freely. The span kernel follows the same steps; a change here has to be made there
// too, or a pixel's colour will depend on which kernel drew it.
bool finalPixel(KernelIo& io, std::uint32_t f, const FinalConstantLayout& l) {
  const std::span<const std::uint8_t> c = io.constants;
  // An absent constant has offset -1. The optional ones are therefore read only inside the test of
  // their own feature bit.
  const auto at = [&l](FinalConstant k) { return static_cast<std::int64_t>(l.offset[k]); };
  const F4 t = input(io, 1);
  float u = t.x, v = t.y, pu = t.z, pv = t.w;

  // 1. Haze.
  if (f & kFinalHaze) {
    // A haze value of 0.5 is neutral. A value of 0.75 with weight 0.02 moves both axes by 0.005.
    // The moved coordinates stay in force for all later steps, the vignette included.
    const float w = constant(c, at(kHazeWeight));
    const float h = sampleAt(io, kFinalHazeTexture, u, v).x;
    const float hp = sampleAt(io, kFinalHazeTexture, pu, pv).x;
    u += (h - 0.5f) * w;
    v += (h - 0.5f) * w;
    pu += (hp - 0.5f) * w;
    pv += (hp - 0.5f) * w;
  }
  // 2. Base colour.
  F4 color = (constantInt(c, at(kFuncFlags)) & 1) ? fxaa(io, u, v, pu, pv) : sampleAt(io, kFinalSceneTexture, u, v);
  // Saved here because later steps may overwrite w; it is put back just before the output.
  const float alpha = color.w;
  // 3. Colour shift.
  if (f & kFinalColorShift) {
    const float o = constant(c, at(kColorShiftOffset));
    const float red = sampleAt(io, kFinalSceneTexture, clamp01(u + o), clamp01(v - 0.5625f * o)).x;
    const float blue = sampleAt(io, kFinalSceneTexture, clamp01(u - o), clamp01(v + 0.5625f * o)).z;
    // Green comes from the base colour, after any edge filtering, while red and blue are fresh
    // unfiltered taps. It needs its own copy, since color.y is overwritten before color.z is
    // computed from it.
    const float green = color.y;
    color.x = red * 1.0f + green * 0.0f + blue * 0.1725f;
    color.y = red * 0.2627f + green * 0.5686f + blue * 0.5568f;
    color.z = red * 0.2627f + green * 0.0666f + blue * 0.9176f;
  }
  // The tone mapping divides by a value based on luma, so negative channels are removed before
  // light is added.
  color.x = std::max(color.x, 0.0f);
  color.y = std::max(color.y, 0.0f);
  color.z = std::max(color.z, 0.0f);
  // 4. God rays.
  if (f & kFinalGodray) {
    const float w = constant(c, at(kGodrayWeight));
    const F4 g = sampleAt(io, kFinalGodrayTexture, u, v);
    color.x += w * g.x;
    color.y += w * g.y;
    color.z += w * g.z;
  }
  // 5. Radial blur.
  if (f & kFinalRadialBlur) {
    const F4 p = constant4(c, at(kRBlurParam));
    const F4 p2 = constant4(c, at(kRBlurParam2));
    const float dx = (p.x - u) * p.z;
    const float dy = (p.y - v) * p.w;
    // The tap count is truncated from a float and held to 0 to 64, which bounds the cost per
    // pixel.
    const int n = std::max(0, std::min(64, static_cast<int>(p2.y)));
    F4 acc{};
    // The weights fall linearly and sum to 1. For n = 4 the total is 10 and the taps weigh 0.4,
    // 0.3, 0.2 and 0.1, the first being at the pixel itself. With n = 0 no tap is read, acc stays
    // zero and the blend below pulls the colour towards black.
    const float total = static_cast<float>(n) * static_cast<float>(n + 1) * 0.5f;
    for (int i = 0; i < n && total > 0.0f; ++i) {
      const F4 s = sampleAt(io, kFinalRBlurTexture, u + static_cast<float>(i) * dx, v + static_cast<float>(i) * dy);
      acc = add(acc, scale(s, static_cast<float>(n - i) / total));
    }
    color.x += p2.x * (acc.x - color.x);
    color.y += p2.x * (acc.y - color.y);
    color.z += p2.x * (acc.z - color.z);
  }
  // 6. Bloom.
  if (f & kFinalBloom) {
    const float w = constant(c, at(kBloomWeight));
    const F4 b = sampleAt(io, kFinalBloomTexture, u, v);
    // The bloom's alpha acts as an extra gain: an alpha of 0 adds the colour once times the
    // weight, an alpha of 1 twice.
    const float k = w * (b.w + 1.0f);
    color.x += b.x * k;
    color.y += b.y * k;
    color.z += b.z * k;
  }
  // 7. Hit blur.
  if (f & kFinalHitBlur) {
    const F4 p = constant4(c, at(kHitBlurParam));
    const float a = constant(c, at(kHitBlurAlpha));
    const float dx = (p.x - u) * p.z;
    const float dy = (p.y - v) * p.w;
    const float m = sampleAt(io, kFinalHitMaskTexture, u, v).x;
    for (int i = 0; i < 8; ++i) {
      const float fi = static_cast<float>(i);
      const F4 mask = sampleAt(io, kFinalHitMaskTexture, u + fi * dx, v + fi * dy);
      // The mask at the pixel also scales the step, so where m is 0 all eight blur taps read the
      // pixel's own coordinates.
      const F4 blur = sampleAt(io, kFinalHitBlurTexture, u + m * fi * dx, v + m * fi * dy);
      const F4 mixed = lerp3(mask, blur, m);
      // The weights 8 down to 1 sum to 36, so the loop adds a weighted average times a, whatever
      // the number of taps suggests.
      const float k = a * (8.0f - fi) / 36.0f;
      color.x += k * mixed.x;
      color.y += k * mixed.y;
      color.z += k * mixed.z;
    }
  }
  // 8. Tone mapping.
  {
    const F4 e = constant4(c, at(kExposure));
    const float lum = luma(color);
    // Maps luma only, then scales the three channels by one factor, which keeps their ratios. With
    // e.x = 1, e.y = 0 and a luma of 1, mapped is 0.5 and the factor just under 0.5.
    const float mapped = lum * e.x * (1.0f + lum * e.y) / (1.0f + lum * e.x);
    // The small term keeps black from dividing zero by zero; at luma 0 the factor is 0.
    const float k = mapped / (lum + 1.0f / 16384.0f);
    color.x = std::max(color.x * k, 0.0f);
    color.y = std::max(color.y * k, 0.0f);
    color.z = std::max(color.z * k, 0.0f);
  }
  // 9. Gamma.
  {
    // _mm_store_ps requires 16-byte alignment.
    alignas(16) float g[4];
    _mm_store_ps(g, gammaPow(_mm_setr_ps(color.x, color.y, color.z, 0.0f)));
    color.x = g[0];
    color.y = g[1];
    color.z = g[2];
  }
  // 10. Colour matrix.
  {
    const std::int64_t m = at(kColorMatrix);
    // Four rows of 16 bytes, used with the colour as a row vector: r0 to r2 weigh red, green and
    // blue, and r3 is added as an offset. The copy below is needed because each output channel
    // reads all three inputs.
    const F4 r0 = constant4(c, m), r1 = constant4(c, m + 16), r2 = constant4(c, m + 32), r3 = constant4(c, m + 48);
    const F4 in = color;
    color.x = in.x * r0.x + in.y * r1.x + in.z * r2.x + r3.x;
    color.y = in.x * r0.y + in.y * r1.y + in.z * r2.y + r3.y;
    color.z = in.x * r0.z + in.y * r1.z + in.z * r2.z + r3.z;
  }
  // 11. Colour filter.
  {
    const std::int64_t m = at(kColorFilter);
    color.x *= constant(c, m);
    color.y *= constant(c, m + 4);
    color.z *= constant(c, m + 8);
  }
  // 12. Damage.
  if (f & kFinalDamage) {
    const F4 p = constant4(c, at(kDamageParam));
    const F4 d = constant4(c, at(kDamageColor));
    // Twice the squared distance from the centre: 0 in the middle, 0.5 at the middle of an edge, 1
    // in a corner. The strength ramps up from p.x to p.y, is multiplied by p.z before saturating,
    // and d.w then caps it.
    const float r = 2.0f * ((0.5f - u) * (0.5f - u) + (0.5f - v) * (0.5f - v));
    const float k = saturate((r - p.x) / (p.y - p.x) * p.z) * d.w;
    color = lerp3(color, d, k);
  }
  // 13. Outline.
  if (f & kFinalOutline) {
    const F4 s = sampleAt(io, kFinalCFilterTexture, u, v);
    // The outline applies only where the first channel is set and the second is exactly zero. The
    // weight scales the outline colour, while cf.w alone sets how much of it replaces the pixel.
    if (s.x > 0.0f && s.y == 0.0f) {
      const float w = constant(c, at(kCFilterWeight));
      const F4 cf = constant4(c, at(kCFilterColor));
      color.x += cf.w * (cf.x * w - color.x);
      color.y += cf.w * (cf.y * w - color.y);
      color.z += cf.w * (cf.z * w - color.z);
    }
  }
  // 14. Negative.
  if (f & kFinalNegative) {
    const float w = constant(c, at(kNegaposiWeight));
    color = lerp3(color, F4{1.0f - color.x, 1.0f - color.y, 1.0f - color.z, color.w}, w);
  }
  // 15. Colour grading.
  {
    const float blend = constant(c, at(kColorGradingBlend));
    // The colour itself is the coordinate into the volume, so this lookup must follow every step
    // that changes the colour.
    const F4 graded = sample(io, kFinalGradingTexture, color.x, color.y, color.z);
    color = lerp3(color, graded, blend);
  }
  color.w = alpha;
  output(io, 0, color);
  return true;
}

// The variant is a template argument so that each kernel has its own function address and a layout
// computed at compile time.
template <std::uint32_t Variant>
bool finalKernel(KernelIo& io) {
  static constexpr FinalConstantLayout kLayout = layoutOf(Variant);
  return finalPixel(io, Variant, kLayout);
}

// ---- The span kernel: finalPixel's steps over the pixels of a span ----

}  // namespace

namespace lanes4 {
namespace {
// The same source is compiled twice, once per lane count. The separate namespaces keep the two
// sets of functions apart.
#define FINAL_SPAN_LANES 4
#include "engine/postfx/shaders/final_span_lanes.inc"
#undef FINAL_SPAN_LANES
}  // namespace
}  // namespace lanes4

// Clang takes no GCC target pragma: its own attribute gives every function
// of the lanes AVX2.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace lanes8 {
namespace {
// These functions contain AVX2 code, so they may run only when eightLanes is set, which requires
// kHasAvx2.
#define FINAL_SPAN_LANES 8
#include "engine/postfx/shaders/final_span_lanes.inc"
#undef FINAL_SPAN_LANES
}  // namespace
}  // namespace lanes8
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace {

// Eight lanes where the processor has AVX2 (and the system saves its
// registers), else four.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");
// Defined after kHasAvx2 because initialisation within a file follows the order of definition.
// Relaxed access is enough: the flag publishes no other data, and either width is a valid choice.
std::atomic<bool> eightLanes{kHasAvx2};

// The flag is read once per call, so a whole span is drawn at one width even if setFinalSpanLanes
// changes it meanwhile.
template <std::uint32_t Variant>
void finalSpanKernel(d3d::KernelSpanIo& io) {
  static constexpr FinalConstantLayout kLayout = layoutOf(Variant);
  if (eightLanes.load(std::memory_order_relaxed)) {
    lanes8::finalSpanPixels(io, Variant, kLayout);
  } else {
    lanes4::finalSpanPixels(io, Variant, kLayout);
  }
}

template <std::size_t... I>
constexpr std::array<d3d::ShaderKernel, sizeof...(I)> kernelTable(std::index_sequence<I...>) {
  return {&finalKernel<static_cast<std::uint32_t>(I)>...};
}
constexpr auto kFinalKernels = kernelTable(std::make_index_sequence<kFinalVariantCount>{});

template <std::size_t... I>
constexpr std::array<d3d::ShaderSpanKernel, sizeof...(I)> spanKernelTable(std::index_sequence<I...>) {
  return {&finalSpanKernel<static_cast<std::uint32_t>(I)>...};
}
constexpr auto kFinalSpanKernels = spanKernelTable(std::make_index_sequence<kFinalVariantCount>{});

// ---- The blobs ----

constexpr d3d::SignatureDecl kInputs[] = {d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition),
                                          d3d::parameter("TEXCOORD", 0, 1)};
constexpr d3d::SignatureDecl kOutputs[] = {d3d::parameter("SV_TARGET", 0, 0, d3d::kSystemValueTarget)};

// Builds the declaration of one variant. The kernel number stored in it, kFinalKernelBase +
// variant, is the one registerPostFxKernels registers, and this is what ties a blob to its code.
std::vector<std::uint8_t> writeVariant(std::uint32_t variant) {
  const FinalConstantLayout layout = layoutOf(variant);
  std::vector<d3d::VariableDecl> variables;
  for (std::uint32_t i = 0; i < kFinalConstantCount; ++i) {
    if (layout.offset[i] < 0) continue;
    variables.push_back(d3d::variable(kConstants[i].name, static_cast<std::uint32_t>(layout.offset[i]), kConstants[i].size));
  }
  const d3d::ConstantBufferDecl buffers[] = {d3d::constantBuffer("$Globals", layout.size, 0, variables)};
  std::vector<d3d::BindingDecl> bindings = {d3d::sampler("sampLinear", 0)};
  for (std::uint32_t i = 0; i < kFinalTextureCount; ++i) {
    // The slot is the table index even when earlier textures are absent, so slots are never
    // renumbered. A variant with haze alone binds slots 0, 2 and 8.
    if (has(variant, kTextures[i].feature)) bindings.push_back(d3d::texture(kTextures[i].name, i, kTextures[i].dimension));
  }
  const d3d::ShaderDecl decl = d3d::graphicsShader(d3d::kStagePixel, kFinalKernelBase + variant, kInputs, kOutputs,
                                                   buffers, bindings);
  return d3d::writeShaderBlob(decl);
}

// The first call builds the blobs of all variants; the static initialiser runs once even with
// several threads calling. The vectors are not changed afterwards, so pointers into them stay
// valid until the program shuts down.
const std::vector<std::vector<std::uint8_t>>& variantBlobs() {
  static const std::vector<std::vector<std::uint8_t>> blobs = [] {
    std::vector<std::vector<std::uint8_t>> all(kFinalVariantCount);
    for (std::uint32_t i = 0; i < kFinalVariantCount; ++i) all[i] = writeVariant(i);
    return all;
  }();
  return blobs;
}

}  // namespace

// A value past the table gives null here, and 0 from finalConstantSize.
const char* finalConstantName(FinalConstant constant) {
  return constant < kFinalConstantCount ? kConstants[constant].name : nullptr;
}

std::uint32_t finalConstantSize(FinalConstant constant) {
  return constant < kFinalConstantCount ? kConstants[constant].size : 0;
}

// Returns the width now in force, which may differ from the request: 8 gives 4 on a processor
// without AVX2, and any value other than 8 selects 4.
std::uint32_t setFinalSpanLanes(std::uint32_t lanes) {
  eightLanes.store(lanes == 8 && kHasAvx2, std::memory_order_relaxed);
  return eightLanes.load(std::memory_order_relaxed) ? 8 : 4;
}

// The mask relies on the variant count being a power of two. A number out of range wraps, so 513
// gives the layout of variant 1, whereas finalPixelShader returns an empty result for it.
FinalConstantLayout finalConstantLayout(std::uint32_t variant) { return layoutOf(variant & (kFinalVariantCount - 1)); }

ShaderBytecode finalPixelShader(std::uint32_t variant) {
  if (variant >= kFinalVariantCount) return {};
  const std::vector<std::uint8_t>& blob = variantBlobs()[variant];
  // The result points into the cached blob and owns nothing; the caller must not free it.
  return ShaderBytecode{blob.data(), static_cast<std::uint32_t>(blob.size())};
}

// Can be called again: an entry is registered only when the lookup returns something else. Traits
// go in together with the pixel kernel, so they are skipped when that kernel is already in place.
void registerPostFxKernels() {
  postVertexShaderBytecode();  // registers the common vertex shader
  registerEffectKernels();
  for (std::uint32_t i = 0; i < kFinalVariantCount; ++i) {
    if (d3d::findShaderKernel(kFinalKernelBase + i) != kFinalKernels[i]) {
      d3d::registerShaderKernel(kFinalKernelBase + i, kFinalKernels[i]);
      // Every step but the damage vignette reads the coordinates only to
      // sample textures 0 to 7; the grading volume (t8, no source) is read
      // at the colour. The edge filter's taps lie at most 4 / 1080 from the
      // coordinates (its step is held to 8 units of 1 / 1920 by 1 / 1080
      // and it reads half of it); the haze, the radial and hit blurs and
      // the colour shift move theirs by amounts of their own (no bound).
      d3d::KernelTraits traits;
      // Matches finalPixel, which returns true on every path.
      traits.neverDiscards = true;
      // The vignette measures the distance from the screen centre, so with damage on, equal source
      // texels no longer mean equal results.
      traits.positionDependent = (i & kFinalDamage) != 0;
      traits.uniformOverSources = !traits.positionDependent;
      // 0xFF sets bits 0 to 7, one for each texture slot read at the coordinates; slot 8, the
      // grading volume, is left out.
      traits.sourceSlots = traits.uniformOverSources ? 0xFFu : 0u;
      const bool bounded = (i & (kFinalHaze | kFinalRadialBlur | kFinalHitBlur | kFinalColorShift)) == 0;
      traits.reachTexels = bounded && traits.uniformOverSources ? 0 : -1;
      traits.reachCoordinates = 4.0f / 1080.0f;
      // The span kernel reads its coordinates (register 1) alone, the
      // vignette included, and its last step, the grading, writes the
      // whole colour at every pixel.
      traits.spanPositionUnread = true;
      traits.spanWritesOutputs = true;
      d3d::registerShaderKernelTraits(kFinalKernelBase + i, traits);
    }
    if (d3d::findShaderSpanKernel(kFinalKernelBase + i) != kFinalSpanKernels[i]) {
      d3d::registerShaderSpanKernel(kFinalKernelBase + i, kFinalSpanKernels[i]);
    }
  }
}

}  // namespace ovn::postfx_shaders
