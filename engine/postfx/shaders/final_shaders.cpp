// The final composite's 512 pixel-shader variants: one declaration per
// feature set (its constants and textures only), one kernel per variant
// over the shared computation.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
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

struct ConstantInfo {
  const char* name;
  std::uint32_t size;
  std::uint32_t feature;  // 0: every variant
};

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
  float dx = -((nw + ne) - (sw + se));
  float dy = (nw + sw) - (ne + se);
  const float reduce = std::max((nw + ne + sw + se) * (1.0f / 32.0f), 1.0f / 128.0f);
  const float rcpDirMin = 1.0f / (std::min(std::fabs(dx), std::fabs(dy)) + reduce);
  dx = std::min(8.0f, std::max(-8.0f, dx * rcpDirMin)) * kRcpX;
  dy = std::min(8.0f, std::max(-8.0f, dy * rcpDirMin)) * kRcpY;
  const F4 a = scale(add(sampleAt(io, kFinalSceneTexture, u - dx / 6.0f, v - dy / 6.0f),
                         sampleAt(io, kFinalSceneTexture, u + dx / 6.0f, v + dy / 6.0f)),
                     0.5f);
  const F4 b = add(scale(a, 0.5f), scale(add(sampleAt(io, kFinalSceneTexture, u - dx * 0.5f, v - dy * 0.5f),
                                             sampleAt(io, kFinalSceneTexture, u + dx * 0.5f, v + dy * 0.5f)),
                                         0.25f));
  const float lumaB = luma(b);
  F4 out = (lumaB < lumaMin || lumaB >= lumaMax) ? a : b;
  out.w = mC.w;
  return out;
}

float clamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }

bool finalPixel(KernelIo& io, std::uint32_t f, const FinalConstantLayout& l) {
  const std::span<const std::uint8_t> c = io.constants;
  const auto at = [&l](FinalConstant k) { return static_cast<std::int64_t>(l.offset[k]); };
  const F4 t = input(io, 1);
  float u = t.x, v = t.y, pu = t.z, pv = t.w;

  // 1. Haze.
  if (f & kFinalHaze) {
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
  const float alpha = color.w;
  // 3. Colour shift.
  if (f & kFinalColorShift) {
    const float o = constant(c, at(kColorShiftOffset));
    const float red = sampleAt(io, kFinalSceneTexture, clamp01(u + o), clamp01(v - 0.5625f * o)).x;
    const float blue = sampleAt(io, kFinalSceneTexture, clamp01(u - o), clamp01(v + 0.5625f * o)).z;
    const float green = color.y;
    color.x = red * 1.0f + green * 0.0f + blue * 0.1725f;
    color.y = red * 0.2627f + green * 0.5686f + blue * 0.5568f;
    color.z = red * 0.2627f + green * 0.0666f + blue * 0.9176f;
  }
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
    const int n = std::max(0, std::min(64, static_cast<int>(p2.y)));
    F4 acc{};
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
      const F4 blur = sampleAt(io, kFinalHitBlurTexture, u + m * fi * dx, v + m * fi * dy);
      const F4 mixed = lerp3(mask, blur, m);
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
    const float mapped = lum * e.x * (1.0f + lum * e.y) / (1.0f + lum * e.x);
    const float k = mapped / (lum + 1.0f / 16384.0f);
    color.x = std::max(color.x * k, 0.0f);
    color.y = std::max(color.y * k, 0.0f);
    color.z = std::max(color.z * k, 0.0f);
  }
  // 9. Gamma.
  color.x = std::pow(color.x, 0.454545f);
  color.y = std::pow(color.y, 0.454545f);
  color.z = std::pow(color.z, 0.454545f);
  // 10. Colour matrix.
  {
    const std::int64_t m = at(kColorMatrix);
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
    const float r = 2.0f * ((0.5f - u) * (0.5f - u) + (0.5f - v) * (0.5f - v));
    const float k = saturate((r - p.x) / (p.y - p.x) * p.z) * d.w;
    color = lerp3(color, d, k);
  }
  // 13. Outline.
  if (f & kFinalOutline) {
    const F4 s = sampleAt(io, kFinalCFilterTexture, u, v);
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
    const F4 graded = sample(io, kFinalGradingTexture, color.x, color.y, color.z);
    color = lerp3(color, graded, blend);
  }
  color.w = alpha;
  output(io, 0, color);
  return true;
}

template <std::uint32_t Variant>
bool finalKernel(KernelIo& io) {
  static constexpr FinalConstantLayout kLayout = layoutOf(Variant);
  return finalPixel(io, Variant, kLayout);
}

// The textures of one pixel of a span: reads at the coordinates of a set
// of taps sampled for the whole span take those taps; the others are the
// span's textures' samples.
class SpanTaps final : public d3d::KernelTextures {
public:
  struct Set {
    std::uint32_t slot = 0;
    const float* u = nullptr;
    const float* v = nullptr;
    const F4* taps = nullptr;
  };
  static constexpr std::uint32_t kSets = 6;
  const d3d::KernelTextures* source = nullptr;
  Set sets[kSets];
  std::uint32_t setCount = 0;
  std::uint32_t pixel = 0;

protected:
  void sampleInto(std::uint32_t slot, float su, float sv, float sw, F4* texel) const override {
    if (sw == 0.0f) {
      const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
      for (std::uint32_t k = 0; k < setCount; ++k) {
        const Set& set = sets[k];
        if (set.slot == slot && bits(su) == bits(set.u[pixel]) && bits(sv) == bits(set.v[pixel])) {
          *texel = set.taps[pixel];
          return;
        }
      }
    }
    *texel = source->sample(slot, su, sv, sw);
  }
};

// finalPixel over a span: the scene at every pixel's (u, v) (and, with the
// anti-aliasing flag, at the four corners it reads first), and the outline
// mask, sampled a span at a time; then each pixel's computation as the
// pixel kernel makes it, its reads at those coordinates taking the taps.
void finalSpanPixels(d3d::KernelSpanIo& io, std::uint32_t f, const FinalConstantLayout& l) {
  constexpr std::uint32_t kSpan = d3d::kKernelSpanPixels;
  // fxaa's steps to the corners.
  constexpr float kRcpX = 1.0f / 1920.0f;
  constexpr float kRcpY = 1.0f / 1080.0f;
  const F4* uv = spanInput(io, 1);
  float u[kSpan];
  float v[kSpan];
  float pu[kSpan];
  float pv[kSpan];
  float pu1[kSpan];
  float pv1[kSpan];
  for (std::uint32_t i = 0; i < io.count; ++i) {
    u[i] = uv[i].x;
    v[i] = uv[i].y;
    pu[i] = uv[i].z;
    pv[i] = uv[i].w;
    pu1[i] = pu[i] + kRcpX;
    pv1[i] = pv[i] + kRcpY;
  }
  F4 taps[SpanTaps::kSets][kSpan];
  SpanTaps textures;
  textures.source = io.textures;
  const auto prefetch = [&](std::uint32_t slot, const float* su, const float* sv) {
    SpanTaps::Set& set = textures.sets[textures.setCount];
    set.slot = slot;
    set.u = su;
    set.v = sv;
    set.taps = taps[textures.setCount];
    sampleSpan(io, slot, su, sv, taps[textures.setCount]);
    ++textures.setCount;
  };
  // The haze moves every coordinate first: then nothing is read a span ahead.
  if (io.textures != nullptr && (f & kFinalHaze) == 0) {
    prefetch(kFinalSceneTexture, u, v);
    if (constantInt(io.constants, l.offset[kFuncFlags]) & 1) {
      prefetch(kFinalSceneTexture, pu, pv);
      prefetch(kFinalSceneTexture, pu1, pv);
      prefetch(kFinalSceneTexture, pu, pv1);
      prefetch(kFinalSceneTexture, pu1, pv1);
    }
    if (f & kFinalOutline) prefetch(kFinalCFilterTexture, u, v);
  }
  constexpr std::uint32_t kRegisters = 32;
  F4 inputs[kRegisters];
  F4 outputs[kRegisters];
  const std::uint32_t inputCount = std::min(io.inputRegisters, kRegisters);
  const std::uint32_t outputCount = std::min(io.outputRegisters, kRegisters);
  KernelIo pixel;
  pixel.constants = io.constants;
  pixel.constantSlots = io.constantSlots;
  pixel.textures = io.textures != nullptr ? &textures : nullptr;
  pixel.inputs = std::span<const F4>(inputs, inputCount);
  pixel.outputs = std::span<F4>(outputs, outputCount);
  for (std::uint32_t i = 0; i < io.count; ++i) {
    for (std::uint32_t r = 0; r < inputCount; ++r) inputs[r] = io.inputs[r][i];
    for (std::uint32_t r = 0; r < outputCount; ++r) outputs[r] = F4{};
    textures.pixel = i;
    finalPixel(pixel, f, l);
    for (std::uint32_t r = 0; r < outputCount; ++r) io.outputs[r][i] = outputs[r];
  }
}

template <std::uint32_t Variant>
void finalSpanKernel(d3d::KernelSpanIo& io) {
  static constexpr FinalConstantLayout kLayout = layoutOf(Variant);
  finalSpanPixels(io, Variant, kLayout);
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
    if (has(variant, kTextures[i].feature)) bindings.push_back(d3d::texture(kTextures[i].name, i, kTextures[i].dimension));
  }
  const d3d::ShaderDecl decl = d3d::graphicsShader(d3d::kStagePixel, kFinalKernelBase + variant, kInputs, kOutputs,
                                                   buffers, bindings);
  return d3d::writeShaderBlob(decl);
}

const std::vector<std::vector<std::uint8_t>>& variantBlobs() {
  static const std::vector<std::vector<std::uint8_t>> blobs = [] {
    std::vector<std::vector<std::uint8_t>> all(kFinalVariantCount);
    for (std::uint32_t i = 0; i < kFinalVariantCount; ++i) all[i] = writeVariant(i);
    return all;
  }();
  return blobs;
}

}  // namespace

const char* finalConstantName(FinalConstant constant) {
  return constant < kFinalConstantCount ? kConstants[constant].name : nullptr;
}

std::uint32_t finalConstantSize(FinalConstant constant) {
  return constant < kFinalConstantCount ? kConstants[constant].size : 0;
}

FinalConstantLayout finalConstantLayout(std::uint32_t variant) { return layoutOf(variant & (kFinalVariantCount - 1)); }

ShaderBytecode finalPixelShader(std::uint32_t variant) {
  if (variant >= kFinalVariantCount) return {};
  const std::vector<std::uint8_t>& blob = variantBlobs()[variant];
  return ShaderBytecode{blob.data(), static_cast<std::uint32_t>(blob.size())};
}

void registerPostFxKernels() {
  postVertexShaderBytecode();  // registers the common vertex shader
  registerEffectKernels();
  for (std::uint32_t i = 0; i < kFinalVariantCount; ++i) {
    if (d3d::findShaderKernel(kFinalKernelBase + i) != kFinalKernels[i]) {
      d3d::registerShaderKernel(kFinalKernelBase + i, kFinalKernels[i]);
      // Every step but the damage vignette reads the coordinates only to
      // sample textures 0 to 7; the grading volume is read at the colour.
      d3d::KernelTraits traits;
      traits.neverDiscards = true;
      traits.uniformOverSources = (i & kFinalDamage) == 0;
      traits.sourceSlots = traits.uniformOverSources ? 0xFFu : 0u;
      d3d::registerShaderKernelTraits(kFinalKernelBase + i, traits);
    }
    if (d3d::findShaderSpanKernel(kFinalKernelBase + i) != kFinalSpanKernels[i]) {
      d3d::registerShaderSpanKernel(kFinalKernelBase + i, kFinalSpanKernels[i]);
    }
  }
}

}  // namespace ovn::postfx_shaders
