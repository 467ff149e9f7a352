// The bloom, luminance, transition and lens-flare shaders: their blobs and
// kernels.

#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <utility>

#include "engine/postfx/shaders/kernel_math.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/postfx/shaders/shader_decl.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn::postfx_shaders {

namespace d3d = platform::d3d11;
using namespace detail;
using namespace decl;

// In screen_shaders.cpp: the shaders from kFirstScreenShader on.
ShaderBytecode screenShaderBytecode(Shader shader);
void registerScreenKernels();

namespace {

constexpr d3d::SignatureDecl kFourTaps[] = {kSvPosition, texcoord(0, kXY), texcoord(1, kXY), texcoord(2, kXY),
                                            texcoord(3, kXY)};
constexpr d3d::SignatureDecl kEightTaps[] = {kSvPosition,      texcoord(0, kXY), texcoord(1, kXY),
                                             texcoord(2, kXY), texcoord(3, kXY), texcoord(4, kXY),
                                             texcoord(5, kXY), texcoord(6, kXY), texcoord(7, kXY)};
constexpr d3d::SignatureDecl kPositionOnly[] = {kSvPosition};
constexpr d3d::SignatureDecl kVertexId[] = {
    d3d::parameter("SV_VERTEXID", 0, 0, d3d::kSystemValueVertexId, 0x1, d3d::kComponentUint32)};

constexpr d3d::BindingDecl kLevels[] = {d3d::sampler("samp0", 0),      d3d::texture("colorMap", 0),
                                        d3d::texture("blurLevel1", 1), d3d::texture("blurLevel2", 2),
                                        d3d::texture("blurLevel3", 3), d3d::texture("blurLevel4", 4),
                                        d3d::texture("blurLevel5", 5)};
constexpr d3d::BindingDecl kLastLevel[] = {d3d::sampler("samp0", 0), d3d::texture("lumTexture", 0)};
constexpr d3d::BindingDecl kTransitionMap[] = {d3d::sampler("samp0", 0), d3d::texture("gTransitionTexture", 0)};
constexpr d3d::BindingDecl kFlareMap[] = {d3d::sampler("samp0", 0), d3d::texture("flareTexture", 0)};

constexpr d3d::VariableDecl kMaskVars[] = {d3d::variable("bloomParam", 0, 8)};
constexpr d3d::ConstantBufferDecl kMaskCb[] = {d3d::constantBuffer("$Globals", 16, 0, kMaskVars)};
constexpr d3d::VariableDecl kBoxVars[] = {d3d::variable("wvp", 0, 64), d3d::variable("blurOffset", 64, 8)};
constexpr d3d::ConstantBufferDecl kBoxCb[] = {d3d::constantBuffer("$Globals", 80, 0, kBoxVars)};
constexpr d3d::VariableDecl kGaussVsVars[] = {d3d::variable("wvp", 0, 64), d3d::variable("mapSize", 64, 4)};
constexpr d3d::ConstantBufferDecl kGaussVsCb[] = {d3d::constantBuffer("$Globals", 80, 0, kGaussVsVars)};
constexpr d3d::VariableDecl kGaussPsVars[] = {d3d::variable("weight0", 0, 16), d3d::variable("weight1", 16, 16),
                                              d3d::variable("blurOffset", 32, 8)};
constexpr d3d::ConstantBufferDecl kGaussPsCb[] = {d3d::constantBuffer("$Globals", 48, 0, kGaussPsVars)};
constexpr d3d::VariableDecl kResolveVars[] = {d3d::variable("oddLevelWeight", 0, 4)};
constexpr d3d::ConstantBufferDecl kResolveCb[] = {d3d::constantBuffer("$Globals", 16, 0, kResolveVars)};
constexpr d3d::VariableDecl kLumVars[] = {d3d::variable("wvp", 0, 64), d3d::variable("sampleOffset", 64, 8)};
constexpr d3d::ConstantBufferDecl kLumCb[] = {d3d::constantBuffer("$Globals", 80, 0, kLumVars)};
constexpr d3d::VariableDecl kTransitionVars[] = {d3d::variable("gWeight", 0, 4), d3d::variable("gColor", 16, 16)};
constexpr d3d::ConstantBufferDecl kTransitionCb[] = {d3d::constantBuffer("$Globals", 32, 0, kTransitionVars)};
constexpr d3d::VariableDecl kFlareVars[] = {d3d::variable("gDiffuse", 0, 16)};
constexpr d3d::ConstantBufferDecl kFlareCb[] = {d3d::constantBuffer("$Globals", 16, 0, kFlareVars)};

constexpr d3d::ShaderDecl kBloomMaskPs = pixel(Shader::BloomMaskPs, kFullScreen, kMaskCb, kColorMap);
constexpr d3d::ShaderDecl kBloomBoxVs = vertex(Shader::BloomBoxVs, kQuadInputs, kFourTaps, kBoxCb);
constexpr d3d::ShaderDecl kBloomBoxPs = pixel(Shader::BloomBoxPs, kFourTaps, {}, kColorMap);
constexpr d3d::ShaderDecl kBloomGaussVVs = vertex(Shader::BloomGaussVVs, kQuadInputs, kEightTaps, kGaussVsCb);
constexpr d3d::ShaderDecl kBloomGaussHVs = vertex(Shader::BloomGaussHVs, kQuadInputs, kEightTaps, kGaussVsCb);
constexpr d3d::ShaderDecl kBloomGaussVPs = pixel(Shader::BloomGaussVPs, kEightTaps, kGaussPsCb, kColorMap);
constexpr d3d::ShaderDecl kBloomGaussHPs = pixel(Shader::BloomGaussHPs, kEightTaps, kGaussPsCb, kColorMap);
constexpr d3d::ShaderDecl kBloomResolvePs = pixel(Shader::BloomResolvePs, kFullScreen, kResolveCb, kLevels);
constexpr d3d::ShaderDecl kLuminanceVs = vertex(Shader::LuminanceVs, kQuadInputs, kFullScreen, kLumCb);
constexpr d3d::ShaderDecl kLuminanceLogPs = pixel(Shader::LuminanceLogPs, kFullScreen, {}, kColorBuffer);
constexpr d3d::ShaderDecl kLuminanceScalePs = pixel(Shader::LuminanceScalePs, kFullScreen, {}, kColorBuffer);
constexpr d3d::ShaderDecl kLuminanceCalcVs = vertex(Shader::LuminanceCalcVs, kVertexId, kPositionOnly, {}, kLastLevel);
constexpr d3d::ShaderDecl kLuminanceCalcPs = pixel(Shader::LuminanceCalcPs, kPositionOnly, {}, {});
constexpr d3d::ShaderDecl kTransitionPs = pixel(Shader::TransitionPs, kFullScreen, kTransitionCb, kTransitionMap);
constexpr d3d::ShaderDecl kFlarePs = pixel(Shader::FlarePs, kFullScreen, kFlareCb, kFlareMap);

// In the order of Shader.
constexpr ShaderBytecode kBlobs[] = {
    blob<kBloomMaskPs>(),     blob<kBloomBoxVs>(),      blob<kBloomBoxPs>(),      blob<kBloomGaussVVs>(),
    blob<kBloomGaussHVs>(),   blob<kBloomGaussVPs>(),   blob<kBloomGaussHPs>(),   blob<kBloomResolvePs>(),
    blob<kLuminanceVs>(),     blob<kLuminanceLogPs>(),  blob<kLuminanceScalePs>(), blob<kLuminanceCalcVs>(),
    blob<kLuminanceCalcPs>(), blob<kTransitionPs>(),    blob<kFlarePs>(),
};
static_assert(std::size(kBlobs) == static_cast<std::size_t>(kFirstScreenShader), "one blob per shader");

// ---- Bloom ----

bool bloomMask(KernelIo& io) {
  const F4 uv = input(io, 1);
  const F4 c = sample(io, 0, uv.x, uv.y);
  const float threshold = constant(io.constants, 0);
  const float gain = constant(io.constants, 4);
  const float t = saturate((luma(c) - threshold) * 0.5f);
  output(io, 0, F4{c.x * gain * t, c.y * gain * t, c.z * gain * t, c.w});
  return true;
}

void bloomMaskSpan(KernelSpanIo& io) {
  const F4* uv = spanInput(io, 1);
  F4* out = spanOutput(io, 0);
  if (!out) return;
  float u[kSpan];
  float v[kSpan];
  for (std::uint32_t i = 0; i < io.count; ++i) {
    u[i] = uv[i].x;
    v[i] = uv[i].y;
  }
  TapArray c;
  sampleSpan(io, 0, u, v, c);
  const float threshold = constant(io.constants, 0);
  const float gain = constant(io.constants, 4);
  for (std::uint32_t i = 0; i < io.count; ++i) {
    const float t = saturate((luma(c[i]) - threshold) * 0.5f);
    out[i] = F4{c[i].x * gain * t, c[i].y * gain * t, c[i].z * gain * t, c[i].w};
  }
}

bool bloomBoxVertex(KernelIo& io) {
  const F4 p = input(io, 0);
  const F4 uv = input(io, 1);
  const float ox = constant(io.constants, 64);
  const float oy = constant(io.constants, 68);
  output(io, 0, transformQuad(io.constants, 0, p.x, p.y));
  output(io, 1, F4{uv.x - ox, uv.y - oy, 0.0f, 0.0f});
  output(io, 2, F4{uv.x + ox, uv.y - oy, 0.0f, 0.0f});
  output(io, 3, F4{uv.x - ox, uv.y + oy, 0.0f, 0.0f});
  output(io, 4, F4{uv.x + ox, uv.y + oy, 0.0f, 0.0f});
  return true;
}

bool bloomBoxPixel(KernelIo& io) {
  F4 sum{};
  for (std::size_t i = 1; i <= 4; ++i) {
    const F4 tap = input(io, i);
    sum = add(sum, sample(io, 0, tap.x, tap.y));
  }
  output(io, 0, scale(sum, 0.25f));
  return true;
}

const bool kHasAvx = __builtin_cpu_supports("avx");

// Two pixels' four channels a vector: F4 k and k + 1 from p.
[[gnu::target("avx")]] inline __m256 pixelPair(const F4* p, std::uint32_t k) { return _mm256_loadu_ps(&p[k].x); }

// bloomBoxSpan's sums of n pixels, two at a time: the same operations lane
// by lane (so the same bits), an odd last pixel alone.
[[gnu::target("avx")]] void boxSumsByAvx(const F4* const t[4], std::uint32_t n, F4* out) {
  const __m256 quarter = _mm256_set1_ps(0.25f);
  std::uint32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    __m256 sum = _mm256_add_ps(_mm256_setzero_ps(), pixelPair(t[0], i));
    sum = _mm256_add_ps(sum, pixelPair(t[1], i));
    sum = _mm256_add_ps(sum, pixelPair(t[2], i));
    sum = _mm256_add_ps(sum, pixelPair(t[3], i));
    _mm256_storeu_ps(&out[i].x, _mm256_mul_ps(sum, quarter));
  }
  if (i < n) {
    __m128 sum = _mm_add_ps(_mm_setzero_ps(), _mm_loadu_ps(&t[0][i].x));
    for (std::uint32_t k = 1; k < 4; ++k) sum = _mm_add_ps(sum, _mm_loadu_ps(&t[k][i].x));
    _mm_storeu_ps(&out[i].x, _mm_mul_ps(sum, _mm_set1_ps(0.25f)));
  }
}

// bloomBoxPixel over a span: the four taps of every pixel, summed in the
// same order (four channels at a time: add's and scale's operations), in
// one pass once all are sampled. The vertex shader puts the taps at the
// corners of a cell (taps 1 and 3 share their x, 2 and 4 theirs, 1 and 2
// their y, 3 and 4 theirs): where the interpolated coordinates bear that
// out bit for bit, the four are one corners call, which makes each row's
// steps once and reads the four rows in one pass, with sample's values
// (summed as here by the source where it can).
void bloomBoxSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const std::uint32_t n = io.count;
  float u[4][kSpan];
  float v[4][kSpan];
  TapArray taps[4];
  for (std::uint32_t r = 1; r <= 4; ++r) tapCoordinates(spanInput(io, r), n, u[r - 1], v[r - 1]);
  const std::size_t bytes = n * sizeof(float);
  if (std::memcmp(u[0], u[2], bytes) == 0 && std::memcmp(u[1], u[3], bytes) == 0 &&
      std::memcmp(v[0], v[1], bytes) == 0 && std::memcmp(v[2], v[3], bytes) == 0) {
    const float* const across[2] = {u[0], u[1]};
    const float* const down[2] = {v[0], v[2]};
    if (io.textures != nullptr && io.textures->sampleSpanCornersSum(0, across, down, 0.25f, n, out)) return;
    F4* const corners[4] = {taps[0], taps[1], taps[2], taps[3]};
    sampleCornersSpan(io, 0, across, down, corners);
  } else {
    for (std::uint32_t k = 0; k < 4; ++k) sampleSpan(io, 0, u[k], v[k], taps[k]);
  }
  const F4* const t[4] = {taps[0], taps[1], taps[2], taps[3]};
  if (kHasAvx) {
    boxSumsByAvx(t, n, out);
    return;
  }
  const auto channels = [](const F4& p) { return _mm_loadu_ps(&p.x); };
  for (std::uint32_t i = 0; i < n; ++i) {
    __m128 sum = _mm_add_ps(_mm_setzero_ps(), channels(t[0][i]));
    sum = _mm_add_ps(sum, channels(t[1][i]));
    sum = _mm_add_ps(sum, channels(t[2][i]));
    sum = _mm_add_ps(sum, channels(t[3][i]));
    _mm_storeu_ps(&out[i].x, _mm_mul_ps(sum, _mm_set1_ps(0.25f)));
  }
}

// Taps at 0, -0.5, ..., -3.5 units of 1 / mapSize along the axis.
template <bool Vertical>
bool bloomGaussVertex(KernelIo& io) {
  const F4 p = input(io, 0);
  const F4 uv = input(io, 1);
  const float size = constant(io.constants, 64);
  const float step = size != 0.0f ? 0.5f / size : 0.0f;
  output(io, 0, transformQuad(io.constants, 0, p.x, p.y));
  for (std::size_t k = 0; k < 8; ++k) {
    const float d = -static_cast<float>(k) * step;
    output(io, k + 1, Vertical ? F4{uv.x, uv.y + d, 0.0f, 0.0f} : F4{uv.x + d, uv.y, 0.0f, 0.0f});
  }
  return true;
}

// The pair at +-k/2 takes weight k; the positive tap k/2 is the negative
// tap (8 - k)/2 moved by blurOffset (4 / mapSize) along the axis.
template <bool Vertical>
bool bloomGaussPixel(KernelIo& io) {
  float weight[8];
  for (std::size_t k = 0; k < 8; ++k) weight[k] = constant(io.constants, static_cast<std::int64_t>(k * 4));
  const float shift = constant(io.constants, Vertical ? 36 : 32);
  const F4 centre = input(io, 1);
  F4 sum = scale(sample(io, 0, centre.x, centre.y), weight[0]);
  for (std::size_t k = 1; k < 8; ++k) {
    const F4 negative = input(io, k + 1);
    const F4 mirror = input(io, 8 - k + 1);
    const F4 positive = Vertical ? F4{mirror.x, mirror.y + shift, 0.0f, 0.0f} : F4{mirror.x + shift, mirror.y, 0.0f, 0.0f};
    sum = add(sum, scale(add(sample(io, 0, negative.x, negative.y), sample(io, 0, positive.x, positive.y)), weight[k]));
  }
  output(io, 0, sum);
  return true;
}

// bloomGaussPixel over a span: each pair of taps for every pixel, summed in
// the same order.
template <bool Vertical>
void bloomGaussSpan(KernelSpanIo& io) {
  F4* sum = spanOutput(io, 0);
  if (!sum) return;
  float weight[8];
  for (std::size_t k = 0; k < 8; ++k) weight[k] = constant(io.constants, static_cast<std::int64_t>(k * 4));
  const float shift = constant(io.constants, Vertical ? 36 : 32);
  const std::uint32_t n = io.count;
  float u[kSpan];
  float v[kSpan];
  TapArray negative;
  TapArray positive;
  const F4* centre = spanInput(io, 1);
  for (std::uint32_t i = 0; i < n; ++i) {
    u[i] = centre[i].x;
    v[i] = centre[i].y;
  }
  sampleSpan(io, 0, u, v, negative);
  for (std::uint32_t i = 0; i < n; ++i) sum[i] = scale(negative[i], weight[0]);
  for (std::uint32_t k = 1; k < 8; ++k) {
    const F4* near = spanInput(io, k + 1);
    const F4* mirror = spanInput(io, 8 - k + 1);
    for (std::uint32_t i = 0; i < n; ++i) {
      u[i] = near[i].x;
      v[i] = near[i].y;
    }
    sampleSpan(io, 0, u, v, negative);
    for (std::uint32_t i = 0; i < n; ++i) {
      u[i] = Vertical ? mirror[i].x : mirror[i].x + shift;
      v[i] = Vertical ? mirror[i].y + shift : mirror[i].y;
    }
    sampleSpan(io, 0, u, v, positive);
    for (std::uint32_t i = 0; i < n; ++i) sum[i] = add(sum[i], scale(add(negative[i], positive[i]), weight[k]));
  }
}

bool bloomResolve(KernelIo& io) {
  const F4 uv = input(io, 1);
  const float w = constant(io.constants, 0);
  // Slot 0 holds level 6, slots 1 to 5 levels 1 to 5. The odd levels are
  // read only when they count: after Gaussian blurs their weight is 0.
  const F4 even = add(add(sample(io, 0, uv.x, uv.y), sample(io, 2, uv.x, uv.y)), sample(io, 4, uv.x, uv.y));
  if (w == 0.0f) {
    output(io, 0, scale(even, 1.0f / 3.0f));
    return true;
  }
  const F4 odd = add(add(sample(io, 1, uv.x, uv.y), sample(io, 3, uv.x, uv.y)), sample(io, 5, uv.x, uv.y));
  output(io, 0, scale(add(even, scale(odd, w)), 1.0f / (3.0f + 3.0f * w)));
  return true;
}

// bloomResolveSpan's sums of n pixels (the odd levels' taps t[1], t[3] and
// t[5] read only where w is not 0), two at a time: add's and scale's
// operations lane by lane, so the same bits.
[[gnu::target("avx")]] void resolveSumsByAvx(const F4* const t[6], float w, std::uint32_t n, F4* out) {
  std::uint32_t i = 0;
  if (w == 0.0f) {
    const __m256 third = _mm256_set1_ps(1.0f / 3.0f);
    for (; i + 2 <= n; i += 2) {
      const __m256 even = _mm256_add_ps(_mm256_add_ps(pixelPair(t[0], i), pixelPair(t[2], i)), pixelPair(t[4], i));
      _mm256_storeu_ps(&out[i].x, _mm256_mul_ps(even, third));
    }
    if (i < n) out[i] = scale(add(add(t[0][i], t[2][i]), t[4][i]), 1.0f / 3.0f);
    return;
  }
  const float k = 1.0f / (3.0f + 3.0f * w);
  const __m256 weight = _mm256_set1_ps(w);
  const __m256 norm = _mm256_set1_ps(k);
  for (; i + 2 <= n; i += 2) {
    const __m256 even = _mm256_add_ps(_mm256_add_ps(pixelPair(t[0], i), pixelPair(t[2], i)), pixelPair(t[4], i));
    const __m256 odd = _mm256_add_ps(_mm256_add_ps(pixelPair(t[1], i), pixelPair(t[3], i)), pixelPair(t[5], i));
    _mm256_storeu_ps(&out[i].x, _mm256_mul_ps(_mm256_add_ps(even, _mm256_mul_ps(odd, weight)), norm));
  }
  if (i < n) {
    const F4 even = add(add(t[0][i], t[2][i]), t[4][i]);
    const F4 odd = add(add(t[1][i], t[3][i]), t[5][i]);
    out[i] = scale(add(even, scale(odd, w)), k);
  }
}

// bloomResolve over a span: each level's taps sampled, then the sums in
// one pass, in the pixel kernel's order.
void bloomResolveSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const float w = constant(io.constants, 0);
  const std::uint32_t n = io.count;
  float u[kSpan];
  float v[kSpan];
  tapCoordinates(spanInput(io, 1), n, u, v);
  // The odd slots only when they count, as the pixel kernel reads them;
  // the sums in the source's registers where it makes them.
  static constexpr std::uint32_t kEvenThenOdd[6] = {0, 2, 4, 1, 3, 5};
  if (io.textures && io.textures->sampleSpanSlotsSum(kEvenThenOdd, 3, w != 0.0f ? 3 : 0, w,
                                                     w != 0.0f ? 1.0f / (3.0f + 3.0f * w) : 1.0f / 3.0f, u, v, n,
                                                     out)) {
    return;
  }
  TapArray taps[6];
  std::uint32_t slots[6];
  F4* read[6];
  std::uint32_t reads = 0;
  for (std::uint32_t k = 0; k < 6; ++k) {
    if (k % 2 == 0 || w != 0.0f) {
      slots[reads] = k;
      read[reads++] = taps[k];
    }
  }
  sampleSlotsSpan(io, slots, reads, u, v, read);
  const F4* t[6] = {taps[0], taps[1], taps[2], taps[3], taps[4], taps[5]};
  if (kHasAvx) {
    resolveSumsByAvx(t, w, n, out);
    return;
  }
  if (w == 0.0f) {
    for (std::uint32_t i = 0; i < n; ++i) out[i] = scale(add(add(t[0][i], t[2][i]), t[4][i]), 1.0f / 3.0f);
    return;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    const F4 even = add(add(t[0][i], t[2][i]), t[4][i]);
    const F4 odd = add(add(t[1][i], t[3][i]), t[5][i]);
    out[i] = scale(add(even, scale(odd, w)), 1.0f / (3.0f + 3.0f * w));
  }
}

// ---- Luminance ----

bool luminanceVertex(KernelIo& io) {
  const F4 p = input(io, 0);
  const F4 uv = input(io, 1);
  output(io, 0, transformQuad(io.constants, 0, p.x, p.y));
  output(io, 1, F4{uv.x, uv.y, constant(io.constants, 64), constant(io.constants, 68)});
  return true;
}

// The log of the first level: each pixel covers a 2 x 2 block of the
// scene, and one linear tap at its centre (the pixel's uv) reads the
// block's mean; the log2 of its luma (+ 1e-8) is the pixel's value, so
// that every scene texel is counted once.
bool luminanceLog(KernelIo& io) {
  const F4 t = input(io, 1);
  F4 taps[4] = {sample(io, 0, t.x, t.y)};
  alignas(16) float logs[4];
  _mm_store_ps(logs, log2Lanes(_mm_add_ps(lumaLanes(taps), _mm_set1_ps(1e-8f))));
  output(io, 0, F4{logs[0], 0.0f, 0.0f, 0.0f});
  return true;
}

// luminanceLog over a span: the taps of all its pixels in one sample, the
// logs four pixels' lanes at once (the lanes past the span read 0).
void luminanceLogSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const F4* t = spanInput(io, 1);
  const std::uint32_t n = io.count;
  const std::uint32_t groups = (n + 3) / 4;
  alignas(16) float logs[kSpan];
  float u[kSpan];
  float v[kSpan];
  TapArray c;
  for (std::uint32_t i = 0; i < n; ++i) {
    u[i] = t[i].x;
    v[i] = t[i].y;
  }
  clearTail(c, n, groups * 4);
  sampleSpan(io, 0, u, v, c);
  for (std::uint32_t g = 0; g < groups; ++g) {
    _mm_store_ps(logs + 4 * g, log2Lanes(_mm_add_ps(lumaLanes(c + 4 * g), _mm_set1_ps(1e-8f))));
  }
  for (std::uint32_t i = 0; i < n; ++i) out[i] = F4{logs[i], 0.0f, 0.0f, 0.0f};
}

// luminanceScale over a span: the four taps for every pixel (at -1 and 1
// texel steps each way), their x summed in the same order.
void luminanceScaleSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const F4* t = spanInput(io, 1);
  const std::uint32_t n = io.count;
  float sum[kSpan];
  float u[kSpan];
  float v[kSpan];
  TapArray c;
  for (std::uint32_t i = 0; i < n; ++i) sum[i] = 0.0f;
  for (int j = -1; j <= 1; j += 2) {
    for (int k = -1; k <= 1; k += 2) {
      for (std::uint32_t i = 0; i < n; ++i) {
        u[i] = t[i].x + static_cast<float>(k) * t[i].z;
        v[i] = t[i].y + static_cast<float>(j) * t[i].w;
      }
      sampleSpan(io, 0, u, v, c);
      for (std::uint32_t i = 0; i < n; ++i) sum[i] += c[i].x;
    }
  }
  for (std::uint32_t i = 0; i < n; ++i) out[i] = F4{sum[i] * 0.25f, 0.0f, 0.0f, 0.0f};
}

// Four gathers, each the 2 x 2 texels around uv +- one texel: a linear
// sample at the corner the four share weighs them alike, so the four
// samples' mean is the mean of the 16 texels.
bool luminanceScale(KernelIo& io) {
  const F4 t = input(io, 1);
  float sum = 0.0f;
  for (int j = -1; j <= 1; j += 2) {
    for (int i = -1; i <= 1; i += 2) {
      sum += sample(io, 0, t.x + static_cast<float>(i) * t.z, t.y + static_cast<float>(j) * t.w).x;
    }
  }
  output(io, 0, F4{sum * 0.25f, 0.0f, 0.0f, 0.0f});
  return true;
}

// Vertex 0 at the left edge; vertex 1 at exp2(mean of the last level) - 1,
// so that the line covers L x 1024 of the target's 2048 pixels.
bool luminanceCalcVertex(KernelIo& io) {
  const float id = input(io, 0).x;
  float x = -1.0f;
  if (id >= 0.5f) {
    float sum = 0.0f;
    const std::size_t texels = std::min<std::size_t>(io.dataBuffer.size(), 256);
    for (std::size_t i = 0; i < texels; ++i) sum += io.dataBuffer[i].x;
    x = std::exp2(sum / 256.0f) - 1.0f;
  }
  output(io, 0, F4{x, 0.5f, 0.0f, 1.0f});
  return true;
}

bool luminanceCalcPixel(KernelIo& io) {
  output(io, 0, F4{1.0f, 0.0f, 0.0f, 0.0f});
  return true;
}

// ---- Transition and flares ----

bool transitionPixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  const float weight = constant(io.constants, 0);
  const F4 color = constant4(io.constants, 16);
  const F4 pattern = sample(io, 0, uv.x, uv.y);
  output(io, 0, F4{color.x, color.y, color.z, saturate(std::max(pattern.x, 0.1f) * weight)});
  return true;
}

bool flarePixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  const F4 diffuse = constant4(io.constants, 0);
  const F4 t = sample(io, 0, uv.x, uv.y);
  output(io, 0, F4{t.x * diffuse.x, t.y * diffuse.y, t.z * diffuse.z, t.w * diffuse.w});
  return true;
}

constexpr d3d::ShaderKernel kKernels[] = {
    &bloomMask,          &bloomBoxVertex,        &bloomBoxPixel,        &bloomGaussVertex<true>,
    &bloomGaussVertex<false>, &bloomGaussPixel<true>, &bloomGaussPixel<false>, &bloomResolve,
    &luminanceVertex,    &luminanceLog,          &luminanceScale,       &luminanceCalcVertex,
    &luminanceCalcPixel, &transitionPixel,       &flarePixel,
};
static_assert(std::size(kKernels) == static_cast<std::size_t>(kFirstScreenShader), "one kernel per shader");

// The span kernels of the full-screen passes (null: the pixel kernel only).
constexpr d3d::ShaderSpanKernel kSpanKernels[] = {
    &bloomMaskSpan, nullptr, &bloomBoxSpan, nullptr, nullptr, &bloomGaussSpan<true>, &bloomGaussSpan<false>,
    &bloomResolveSpan, nullptr, &luminanceLogSpan, &luminanceScaleSpan, nullptr, nullptr, nullptr, nullptr,
};
static_assert(std::size(kSpanKernels) == static_cast<std::size_t>(kFirstScreenShader), "one entry per shader");

}  // namespace

ShaderBytecode shaderBytecode(Shader shader) {
  const auto index = static_cast<std::size_t>(shader);
  return index < std::size(kBlobs) ? kBlobs[index] : screenShaderBytecode(shader);
}

void registerEffectKernels() {
  registerScreenKernels();
  for (std::size_t i = 0; i < std::size(kKernels); ++i) {
    const std::uint32_t id = kKernelBase + static_cast<std::uint32_t>(i);
    if (d3d::findShaderKernel(id) != kKernels[i]) d3d::registerShaderKernel(id, kKernels[i]);
    if (d3d::findShaderSpanKernel(id) != kSpanKernels[i]) d3d::registerShaderSpanKernel(id, kSpanKernels[i]);
  }
  // The box blur (the bloom's and the 2D blur's) reads its taps only as
  // coordinates of t0 (the vertex shader places them), the mask t0 at its
  // coordinate, the resolve its levels at t0 to t5 at its coordinate: over
  // flat sources each computes one colour, and each tap lies at a
  // coordinate (reach 0).
  const std::pair<Shader, std::uint32_t> flat[] = {
      {Shader::BloomBoxPs, 0x1}, {Shader::BloomMaskPs, 0x1}, {Shader::BloomResolvePs, 0x3F}};
  for (const auto& [shader, slots] : flat) {
    const std::uint32_t id = kernelOf(shader);
    if (d3d::findShaderKernelTraits(id).uniformOverSources) continue;
    d3d::KernelTraits traits;
    traits.neverDiscards = true;
    traits.uniformOverSources = true;
    traits.sourceSlots = slots;
    traits.reachTexels = 0;
    d3d::registerShaderKernelTraits(id, traits);
  }
  // The bloom's mask and resolve write every pixel they are drawn over.
  for (const Shader shader : {Shader::BloomMaskPs, Shader::BloomResolvePs}) {
    const std::uint32_t id = kernelOf(shader);
    if (!d3d::findShaderKernelTraits(id).neverDiscards) {
      d3d::KernelTraits traits = d3d::findShaderKernelTraits(id);
      traits.neverDiscards = true;
      d3d::registerShaderKernelTraits(id, traits);
    }
  }
  // The box blur's output is the mean of t0's taps at registers 1 to 4.
  {
    const std::uint32_t id = kernelOf(Shader::BloomBoxPs);
    d3d::KernelTraits traits = d3d::findShaderKernelTraits(id);
    if (!traits.spanTapCorners || traits.spanTapSlot != 0 || traits.spanTapCoordinates != 1) {
      traits.spanTapCorners = true;
      traits.spanTapSlot = 0;
      traits.spanTapCoordinates = 1;
      traits.spanTapAlpha = -1;
      d3d::registerShaderKernelTraits(id, traits);
    }
  }
  // Each span kernel reads register 1 and up, and writes its one output
  // whole at every pixel.
  for (std::size_t i = 0; i < std::size(kSpanKernels); ++i) {
    if (kSpanKernels[i]) detail::declareSpanWritesAtCoordinates(kKernelBase + static_cast<std::uint32_t>(i));
  }
}

}  // namespace ovn::postfx_shaders
