// The depth of field's, edge bloom's and reflections' shaders: their blobs
// and kernels (scene_effect_shaders.h).

#include "engine/postfx/shaders/scene_effect_shaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/postfx/shaders/kernel_math.h"
#include "engine/postfx/shaders/shader_decl.h"
#include "platform/d3d11/compute.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn::postfx_shaders {

namespace d3d = platform::d3d11;
using namespace detail;

namespace {

constexpr std::uint32_t sceneEffectShadersKernelOf(SceneShader shader) {
  return kSceneKernelBase + static_cast<std::uint32_t>(shader);
}

using decl::kFullScreen;
using decl::kQuadInputs;
using decl::kSvPosition;
using decl::kTarget;
using decl::kXY;
using decl::texcoord;

constexpr d3d::ShaderDecl sceneEffectShadersPixel(SceneShader shader, std::span<const d3d::SignatureDecl> inputs,
                                                  std::span<const d3d::ConstantBufferDecl> buffers,
                                                  std::span<const d3d::BindingDecl> bindings) {
  return d3d::graphicsShader(d3d::kStagePixel, sceneEffectShadersKernelOf(shader), inputs, kTarget, buffers, bindings);
}

constexpr d3d::SignatureDecl kCentreAndTaps[] = {kSvPosition,      texcoord(0, kXY), texcoord(1, kXY),
                                                 texcoord(2, kXY), texcoord(3, kXY), texcoord(4, kXY)};

constexpr d3d::BindingDecl kColorDepth[] = {d3d::sampler("samp0", 0), d3d::sampler("samp1", 1),
                                            d3d::texture("colorBuffer", 0), d3d::texture("depthBuffer", 1)};
constexpr d3d::BindingDecl kColorMap[] = {d3d::sampler("samp0", 0), d3d::texture("colorMap", 0)};
constexpr d3d::BindingDecl kDofLevels[] = {
    d3d::sampler("samp0", 0),           d3d::sampler("samp1", 1),        d3d::sampler("samp2", 2),
    d3d::sampler("samp3", 3),           d3d::texture("ezDofBuffer", 0),  d3d::texture("depthBuffer", 1),
    d3d::texture("ezDofNearBuffer", 2), d3d::texture("ezDofFarBuffer", 3)};
constexpr d3d::BindingDecl kBlurBindings[] = {
    d3d::texture("offscreenTexture", 0),
    d3d::binding("postFXTexture", d3d::kInputUavRwTyped, 0, d3d::kUavDimensionTexture2D, d3d::kReturnFloat)};
constexpr d3d::BindingDecl kMaskBindings[] = {
    d3d::texture("blurTexture", 0), d3d::texture("maskTexture", 1),
    d3d::binding("postFXTexture", d3d::kInputUavRwTyped, 0, d3d::kUavDimensionTexture2D, d3d::kReturnFloat)};

constexpr d3d::VariableDecl kCoeffCameraVars[] = {d3d::variable("gEzDofCoeff", 0, 16),
                                                  d3d::variable("gCameraParams", 16, 16)};
constexpr d3d::ConstantBufferDecl kCoeffCameraCb[] = {d3d::constantBuffer("$Globals", 32, 0, kCoeffCameraVars)};
constexpr d3d::VariableDecl kBlurVsVars[] = {d3d::variable("wvp", 0, 64), d3d::variable("blurOffset", 64, 8)};
constexpr d3d::ConstantBufferDecl kBlurVsCb[] = {d3d::constantBuffer("$Globals", 80, 0, kBlurVsVars)};
constexpr d3d::VariableDecl kSceneEffectShadersCompositeVars[] = {
    d3d::variable("gEzDofEnable", 0, 8), d3d::variable("gEzDofCoeff", 16, 16), d3d::variable("gCameraParams", 32, 16)};
constexpr d3d::ConstantBufferDecl kSceneEffectShadersCompositeCb[] = {
    d3d::constantBuffer("$Globals", 48, 0, kSceneEffectShadersCompositeVars)};
constexpr d3d::VariableDecl kExposureVars[] = {d3d::variable("exposure", 0, 8)};
constexpr d3d::ConstantBufferDecl kExposureCb[] = {d3d::constantBuffer("$Globals", 16, 0, kExposureVars)};
constexpr d3d::VariableDecl kSceneEffectShadersMaskVars[] = {d3d::variable("maskParam", 0, 16)};
constexpr d3d::ConstantBufferDecl kSceneEffectShadersMaskCb[] = {
    d3d::constantBuffer("$Globals", 16, 0, kSceneEffectShadersMaskVars)};

constexpr d3d::ShaderDecl kEzDofFirstPs =
    sceneEffectShadersPixel(SceneShader::EzDofFirstPs, kFullScreen, kCoeffCameraCb, kColorDepth);
constexpr d3d::ShaderDecl kEzDofBlurVs =
    d3d::graphicsShader(d3d::kStageVertex, sceneEffectShadersKernelOf(SceneShader::EzDofBlurVs), kQuadInputs,
                        kCentreAndTaps, kBlurVsCb, {});
constexpr d3d::ShaderDecl kEzDofBlurPs =
    sceneEffectShadersPixel(SceneShader::EzDofBlurPs, kCentreAndTaps, {}, kColorMap);
constexpr d3d::ShaderDecl kEzDofCompositePs =
    sceneEffectShadersPixel(SceneShader::EzDofCompositePs, kFullScreen, kSceneEffectShadersCompositeCb, kDofLevels);
constexpr d3d::ShaderDecl kEzDofLiteCompositePs =
    sceneEffectShadersPixel(SceneShader::EzDofLiteCompositePs, kFullScreen, kCoeffCameraCb, kDofLevels);
constexpr d3d::ShaderDecl kEdgeBloomResolvePs =
    sceneEffectShadersPixel(SceneShader::EdgeBloomResolvePs, kFullScreen, kExposureCb, kColorMap);
constexpr d3d::ShaderDecl kEdgeBloomBlurCs =
    d3d::computeShader(sceneEffectShadersKernelOf(SceneShader::EdgeBloomBlurCs), {}, kBlurBindings, 12, 12, 1);
constexpr d3d::ShaderDecl kEdgeBloomMaskCs = d3d::computeShader(
    sceneEffectShadersKernelOf(SceneShader::EdgeBloomMaskCs), kSceneEffectShadersMaskCb, kMaskBindings, 8, 8, 1);

// In the order of SceneShader.
constexpr ShaderBytecode kSceneEffectShadersBlobs[] = {
    decl::blob<kEzDofFirstPs>(),     decl::blob<kEzDofBlurVs>(),          decl::blob<kEzDofBlurPs>(),
    decl::blob<kEzDofCompositePs>(), decl::blob<kEzDofLiteCompositePs>(), decl::blob<kEdgeBloomResolvePs>(),
    decl::blob<kEdgeBloomBlurCs>(),  decl::blob<kEdgeBloomMaskCs>(),
};
static_assert(std::size(kSceneEffectShadersBlobs) == static_cast<std::size_t>(SceneShader::Count),
              "one blob per shader");

constexpr float kHalfMax = 65504.0f;

// ---- Depth of field ----

float cameraParam(const KernelIo& io, std::int64_t offset, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = constant(io.constants, offset + 4 * i);
  return out[0];
}

// rgb the scene, alpha the near side's amount.
bool ezDofFirstPixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  const F4 coeff = constant4(io.constants, 0);
  float camera[4];
  cameraParam(io, 16, camera);
  const F4 c = sample(io, 0, uv.x, uv.y);
  const float z = linearDepth(sample(io, 1, uv.x, uv.y).x, camera);
  const float a = z - coeff.y < 0.0f ? ezDofAmount(z, coeff.y, coeff.w, coeff.x) : 0.0f;
  output(io, 0, F4{c.x, c.y, c.z, a});
  return true;
}

// The span's texture coordinates (input register 1) as two rows.
void spanCoordinates(const KernelSpanIo& io, float* u, float* v) { tapCoordinates(spanInput(io, 1), io.count, u, v); }

// The x of taps[0 .. 3] as four lanes.
__m128 tapsX(const F4* taps) {
  const __m128 xy01 = _mm_movelh_ps(_mm_loadu_ps(&taps[0].x), _mm_loadu_ps(&taps[1].x));
  const __m128 xy23 = _mm_movelh_ps(_mm_loadu_ps(&taps[2].x), _mm_loadu_ps(&taps[3].x));
  return _mm_shuffle_ps(xy01, xy23, _MM_SHUFFLE(2, 0, 2, 0));
}

// The w of taps[0 .. 3] as four lanes.
__m128 tapsW(const F4* taps) {
  const __m128 zw01 = _mm_unpackhi_ps(_mm_loadu_ps(&taps[0].x), _mm_loadu_ps(&taps[1].x));
  const __m128 zw23 = _mm_unpackhi_ps(_mm_loadu_ps(&taps[2].x), _mm_loadu_ps(&taps[3].x));
  return _mm_movehl_ps(zw23, zw01);
}

// linearDepth of four depths, with its operations in its order: a distance
// that is not finite is +0.
__m128 linearDepthLanes(__m128 d, const float camera[4]) {
  const __m128 z =
      _mm_div_ps(_mm_set1_ps(camera[2]), _mm_sub_ps(_mm_set1_ps(camera[1]), _mm_mul_ps(d, _mm_set1_ps(camera[3]))));
  const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), z);
  return _mm_and_ps(z, _mm_cmplt_ps(magnitude, _mm_set1_ps(std::numeric_limits<float>::infinity())));
}

// ezDofAmount of four distances, with its operations in its order: NaN
// gives +0, and std::clamp(a, -max, max) of a number is min(max(a, -max), max).
__m128 ezDofAmountLanes(__m128 z, float focal, float focalRange, __m128 coefficient) {
  const __m128 apart = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_sub_ps(z, _mm_set1_ps(focal)));
  __m128 a = _mm_mul_ps(_mm_sub_ps(apart, _mm_set1_ps(focalRange)), coefficient);
  a = _mm_and_ps(a, _mm_cmpord_ps(a, a));
  return _mm_min_ps(_mm_max_ps(a, _mm_set1_ps(-kHalfMax)), _mm_set1_ps(kHalfMax));
}

// saturate of four values: x > 0 ? min(x, 1) : 0 (NaN gives 0;
// _mm_min_ps(x, 1) is x < 1 ? x : 1).
__m128 saturateLanes(__m128 x) {
  return _mm_and_ps(_mm_cmpgt_ps(x, _mm_setzero_ps()), _mm_min_ps(x, _mm_set1_ps(1.0f)));
}

void ezDofFirstSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const F4 coeff = constant4(io.constants, 0);
  float camera[4];
  for (int i = 0; i < 4; ++i) camera[i] = constant(io.constants, 16 + 4 * i);
  float u[kSpan];
  float v[kSpan];
  TapArray depth;
  spanCoordinates(io, u, v);
  sampleSpan(io, 0, u, v, out);
  sampleSpan(io, 1, u, v, depth);
  // Four pixels at a time, then one at a time.
  const __m128 slope = _mm_set1_ps(coeff.x);
  std::uint32_t i = 0;
  for (; i + 4 <= io.count; i += 4) {
    const __m128 z = linearDepthLanes(tapsX(depth + i), camera);
    const __m128 near = _mm_cmplt_ps(_mm_sub_ps(z, _mm_set1_ps(coeff.y)), _mm_setzero_ps());
    alignas(16) float a[4];
    _mm_store_ps(a, _mm_and_ps(near, ezDofAmountLanes(z, coeff.y, coeff.w, slope)));
    for (std::uint32_t k = 0; k < 4; ++k) out[i + k].w = a[k];
  }
  for (; i < io.count; ++i) {
    const float z = linearDepth(depth[i].x, camera);
    out[i].w = z - coeff.y < 0.0f ? ezDofAmount(z, coeff.y, coeff.w, coeff.x) : 0.0f;
  }
}

// Register 1 the centre, 2 to 5 the diagonal taps at +-blurOffset.
bool ezDofBlurVertex(KernelIo& io) {
  const F4 p = input(io, 0);
  const F4 uv = input(io, 1);
  const float ox = constant(io.constants, 64);
  const float oy = constant(io.constants, 68);
  output(io, 0, transformQuad(io.constants, 0, p.x, p.y));
  output(io, 1, F4{uv.x, uv.y, 0.0f, 0.0f});
  output(io, 2, F4{uv.x - ox, uv.y - oy, 0.0f, 0.0f});
  output(io, 3, F4{uv.x + ox, uv.y - oy, 0.0f, 0.0f});
  output(io, 4, F4{uv.x - ox, uv.y + oy, 0.0f, 0.0f});
  output(io, 5, F4{uv.x + ox, uv.y + oy, 0.0f, 0.0f});
  return true;
}

// rgb the mean of the four taps; alpha the mean of max(centre, tap): the
// near amount spreads outwards as the levels blur.
bool ezDofBlurPixel(KernelIo& io) {
  const F4 centre = input(io, 1);
  const float centreAlpha = sample(io, 0, centre.x, centre.y).w;
  F4 sum{};
  for (std::size_t i = 2; i <= 5; ++i) {
    const F4 tap = input(io, i);
    const F4 t = sample(io, 0, tap.x, tap.y);
    sum = add(sum, F4{t.x, t.y, t.z, std::max(centreAlpha, t.w)});
  }
  output(io, 0, scale(sum, 0.25f));
  return true;
}

void ezDofBlurSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const std::uint32_t n = io.count;
  float u[kSpan];
  float v[kSpan];
  TapArray centre;
  TapArray taps[4];
  tapCoordinates(spanInput(io, 1), n, u, v);
  sampleSpan(io, 0, u, v, centre);
  for (std::uint32_t r = 2; r <= 5; ++r) {
    tapCoordinates(spanInput(io, r), n, u, v);
    sampleSpan(io, 0, u, v, taps[r - 2]);
  }
  // The pixel kernel's sums lane by lane, in one pass; std::max(centre,
  // tap) is max_ps(tap, centre), NaNs and signed zeros alike.
  const __m128 rgb = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  const F4* c = centre;
  const F4* t[4] = {taps[0], taps[1], taps[2], taps[3]};
  for (std::uint32_t i = 0; i < n; ++i) {
    const __m128 centreAlpha = _mm_set1_ps(c[i].w);
    __m128 sum = _mm_setzero_ps();
    for (const F4* tap : t) {
      const __m128 texel = _mm_loadu_ps(&tap[i].x);
      const __m128 alpha = _mm_max_ps(texel, centreAlpha);
      sum = _mm_add_ps(sum, _mm_or_ps(_mm_and_ps(rgb, texel), _mm_andnot_ps(rgb, alpha)));
    }
    _mm_storeu_ps(&out[i].x, _mm_mul_ps(sum, _mm_set1_ps(0.25f)));
  }
}

// In front of the focus the near level, behind it the far level, each
// dropped (discarded) while its side is off; opacity the larger of level
// 7's spread near amount and this side's amount, both within 0 to 1.
bool ezDofCompositePixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  const float enableNear = constant(io.constants, 0);
  const float enableFar = constant(io.constants, 4);
  const F4 coeff = constant4(io.constants, 16);
  float camera[4];
  cameraParam(io, 32, camera);
  const float z = linearDepth(sample(io, 1, uv.x, uv.y).x, camera);
  const bool nearSide = z - coeff.y < 0.0f;
  if (nearSide ? enableNear > 0.0f : enableFar > 0.0f) return false;
  const F4 colour = sample(io, nearSide ? 2 : 3, uv.x, uv.y);
  const float a = ezDofAmount(z, coeff.y, coeff.w, nearSide ? coeff.x : coeff.z);
  const float spread = saturate(sample(io, 0, uv.x, uv.y).w);
  output(io, 0, F4{colour.x, colour.y, colour.z, std::max(spread, saturate(a))});
  return true;
}

void ezDofCompositeSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const std::uint32_t n = io.count;
  const float enableNear = constant(io.constants, 0);
  const float enableFar = constant(io.constants, 4);
  const F4 coeff = constant4(io.constants, 16);
  float camera[4];
  for (int i = 0; i < 4; ++i) camera[i] = constant(io.constants, 32 + 4 * i);
  float u[kSpan];
  float v[kSpan];
  alignas(16) float z[kSpan];
  TapArray taps;
  spanCoordinates(io, u, v);
  sampleSpan(io, 1, u, v, taps);
  std::uint64_t nearSide = 0;
  std::uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 lanes = linearDepthLanes(tapsX(taps + i), camera);
    _mm_store_ps(z + i, lanes);
    const __m128 near = _mm_cmplt_ps(_mm_sub_ps(lanes, _mm_set1_ps(coeff.y)), _mm_setzero_ps());
    nearSide |= static_cast<std::uint64_t>(_mm_movemask_ps(near)) << i;
  }
  for (; i < n; ++i) {
    z[i] = linearDepth(taps[i].x, camera);
    if (z[i] - coeff.y < 0.0f) nearSide |= std::uint64_t{1} << i;
  }
  const std::uint64_t all = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  io.discarded = (enableNear > 0.0f ? nearSide : 0) | (enableFar > 0.0f ? all & ~nearSide : 0);
  if (io.discarded == all) return;
  // Each side's level where a pixel of the span lies on that side.
  if (nearSide != 0) {
    sampleSpan(io, 2, u, v, taps);
    for (std::uint32_t i = 0; i < n; ++i) {
      if (nearSide >> i & 1) out[i] = taps[i];
    }
  }
  if (nearSide != all) {
    sampleSpan(io, 3, u, v, taps);
    for (std::uint32_t i = 0; i < n; ++i) {
      if (!(nearSide >> i & 1)) out[i] = taps[i];
    }
  }
  sampleSpan(io, 0, u, v, taps);
  // std::max(x, y) of the saturated values (never NaN) is _mm_max_ps(y, x).
  const __m128 nearSlope = _mm_set1_ps(coeff.x), farSlope = _mm_set1_ps(coeff.z);
  for (i = 0; i + 4 <= n; i += 4) {
    const __m128i bit = _mm_setr_epi32(1, 2, 4, 8);
    const __m128i sides = _mm_set1_epi32(static_cast<std::int32_t>(nearSide >> i & 0xF));
    const __m128 near = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(sides, bit), bit));
    const __m128 slope = _mm_or_ps(_mm_and_ps(near, nearSlope), _mm_andnot_ps(near, farSlope));
    const __m128 a = saturateLanes(ezDofAmountLanes(_mm_load_ps(z + i), coeff.y, coeff.w, slope));
    alignas(16) float opacity[4];
    _mm_store_ps(opacity, _mm_max_ps(a, saturateLanes(tapsW(taps + i))));
    for (std::uint32_t k = 0; k < 4; ++k) out[i + k].w = opacity[k];
  }
  for (; i < n; ++i) {
    const bool near = nearSide >> i & 1;
    const float a = ezDofAmount(z[i], coeff.y, coeff.w, near ? coeff.x : coeff.z);
    out[i].w = std::max(saturate(taps[i].w), saturate(a));
  }
}

// Level 7 behind the focus only: what lies in front stays sharp. The
// composite is blended by its opacity over the picture, so a pixel of
// opacity 0 (in front of the focus or within its range) is not drawn: the
// picture keeps its bytes and level 7 is not read there.
float ezDofLiteAmount(float z, const F4& coeff) {
  return z - coeff.y < 0.0f ? 0.0f : saturate(ezDofAmount(z, coeff.y, coeff.w, coeff.z));
}

// The composite's opacity at the pixel, from the depth (t1) alone.
float ezDofLiteOpacity(const KernelIo& io, const F4& uv) {
  const F4 coeff = constant4(io.constants, 0);
  float camera[4];
  cameraParam(io, 16, camera);
  return ezDofLiteAmount(linearDepth(sample(io, 1, uv.x, uv.y).x, camera), coeff);
}

bool ezDofLiteCompositePixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  const float a = ezDofLiteOpacity(io, uv);
  if (a == 0.0f) return false;
  const F4 colour = sample(io, 0, uv.x, uv.y);
  output(io, 0, F4{colour.x, colour.y, colour.z, a});
  return true;
}

// Where the composite draws, without reading level 7.
bool ezDofLiteDrawnPixel(KernelIo& io) { return ezDofLiteOpacity(io, input(io, 1)) != 0.0f; }

std::uint64_t spanPixels(const KernelSpanIo& io) {
  return io.count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << io.count) - 1;
}

// The span's opacities into a (from the depth, t1) and its pixels drawn
// (those of opacity other than 0), as bits.
std::uint64_t ezDofLiteSpanOpacity(const KernelSpanIo& io, const float* u, const float* v, float* a) {
  const F4 coeff = constant4(io.constants, 0);
  float camera[4];
  for (int i = 0; i < 4; ++i) camera[i] = constant(io.constants, 16 + 4 * i);
  // A depth held over the span (the sky's, say) gives every pixel the one
  // opacity the lanes below would give each.
  if (F4 held; heldSpanValue(io, 1, &held)) {
    const float opacity = ezDofLiteAmount(linearDepth(held.x, camera), coeff);
    std::fill(a, a + io.count, opacity);
    return opacity != 0.0f ? spanPixels(io) : 0;
  }
  alignas(16) float depth[kSpan];
  sampleSpanFirstChannel(io, 1, u, v, depth);
  // Four pixels at a time, with linearDepth's and ezDofLiteAmount's
  // operations in their order: a depth whose distance is not finite is 0,
  // and saturate(clamp(x)) is (x > 0 ? min(x, 1) : 0), NaN giving 0.
  const __m128 focal = _mm_set1_ps(coeff.y), range = _mm_set1_ps(coeff.w), slope = _mm_set1_ps(coeff.z);
  const __m128 sign = _mm_set1_ps(-0.0f), nought = _mm_setzero_ps();
  std::uint64_t drawn = 0;
  std::uint32_t i = 0;
  for (; i + 4 <= io.count; i += 4) {
    const __m128 z = linearDepthLanes(_mm_load_ps(depth + i), camera);
    const __m128 apart = _mm_sub_ps(z, focal);
    const __m128 amount = _mm_mul_ps(_mm_sub_ps(_mm_andnot_ps(sign, apart), range), slope);
    const __m128 held = saturateLanes(amount);
    const __m128 opacity = _mm_andnot_ps(_mm_cmplt_ps(apart, nought), held);
    _mm_storeu_ps(a + i, opacity);
    drawn |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_cmpneq_ps(opacity, nought))) << i;
  }
  for (; i < io.count; ++i) {
    a[i] = ezDofLiteAmount(linearDepth(depth[i], camera), coeff);
    if (a[i] != 0.0f) drawn |= std::uint64_t{1} << i;
  }
  return drawn;
}

void ezDofLiteCompositeSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  float u[kSpan];
  float v[kSpan];
  float a[kSpan];
  spanCoordinates(io, u, v);
  const std::uint64_t drawn = ezDofLiteSpanOpacity(io, u, v, a);
  io.discarded = spanPixels(io) & ~drawn;
  if (drawn == 0) return;
  sampleSpan(io, 0, u, v, out);
  for (std::uint32_t i = 0; i < io.count; ++i) out[i].w = a[i];
}

// Whether no pixel whose depths (t1) lie within [0, high] is drawn. Where
// the distance grows with the depth up to high and stays finite there (the
// camera's divisor positive), and the slope past the focal range is
// positive, the opacity cannot fall as the depth grows: it is 0 at high
// only if at every depth below.
bool ezDofLiteNoneDrawnUpTo(std::span<const std::uint8_t> constants, float high) {
  const F4 coeff = constant4(constants, 0);
  float camera[4];
  for (int i = 0; i < 4; ++i) camera[i] = constant(constants, 16 + 4 * i);
  const float divisor = camera[1] - high * camera[3];
  const float z = camera[2] / divisor;
  if (!(high >= 0.0f && camera[2] > 0.0f && camera[3] >= 0.0f && divisor > 0.0f && std::isfinite(z) &&
        std::isfinite(coeff.y) && std::isfinite(coeff.w) && coeff.z > 0.0f && std::isfinite(coeff.z))) {
    return false;
  }
  return ezDofLiteAmount(linearDepth(high, camera), coeff) == 0.0f;
}

// Whether every pixel whose depths (t1) lie within [low, high] is drawn:
// under ezDofLiteNoneDrawnUpTo's conditions at high, an opacity other
// than 0 at low stays so up to high.
bool ezDofLiteAllDrawnWithin(std::span<const std::uint8_t> constants, float low, float high) {
  const F4 coeff = constant4(constants, 0);
  float camera[4];
  for (int i = 0; i < 4; ++i) camera[i] = constant(constants, 16 + 4 * i);
  const float divisor = camera[1] - high * camera[3];
  const float z = camera[2] / divisor;
  if (!(low >= 0.0f && low <= high && camera[2] > 0.0f && camera[3] >= 0.0f && divisor > 0.0f && std::isfinite(z) &&
        std::isfinite(coeff.y) && std::isfinite(coeff.w) && coeff.z > 0.0f && std::isfinite(coeff.z))) {
    return false;
  }
  return ezDofLiteAmount(linearDepth(low, camera), coeff) != 0.0f;
}

void ezDofLiteDrawnSpan(KernelSpanIo& io) {
  if (!spanOutput(io, 0)) return;
  float u[kSpan];
  float v[kSpan];
  float a[kSpan];
  spanCoordinates(io, u, v);
  io.discarded = spanPixels(io) & ~ezDofLiteSpanOpacity(io, u, v, a);
}

// ---- Edge bloom ----

bool edgeBloomResolvePixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  const float gain = constant(io.constants, 0);
  const float lift = constant(io.constants, 4);
  const F4 c = sample(io, 0, uv.x, uv.y);
  output(io, 0, F4{c.x * gain, c.y * gain, c.z * gain, c.w + lift});
  return true;
}

void edgeBloomResolveSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const F4* uv = spanInput(io, 1);
  const float gain = constant(io.constants, 0);
  const float lift = constant(io.constants, 4);
  float u[kSpan];
  float v[kSpan];
  for (std::uint32_t i = 0; i < io.count; ++i) {
    u[i] = uv[i].x;
    v[i] = uv[i].y;
  }
  sampleSpan(io, 0, u, v, out);
  for (std::uint32_t i = 0; i < io.count; ++i) out[i] = F4{out[i].x * gain, out[i].y * gain, out[i].z * gain, out[i].w + lift};
}

float unorm8(std::uint8_t b) { return static_cast<float>(b) * (1.0f / 255.0f); }

std::uint8_t toUnorm8(float x) {
  const float s = saturate(x);
  return static_cast<std::uint8_t>(s * 255.0f + 0.5f);
}

float fromHalf(std::uint16_t h) {
  const std::uint32_t sign = (h >> 15) & 1u;
  const std::uint32_t exponent = (h >> 10) & 0x1Fu;
  const std::uint32_t mantissa = h & 0x3FFu;
  float value = 0.0f;
  if (exponent == 0x1F) {
    value = mantissa ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
  } else if (exponent == 0) {
    value = std::ldexp(static_cast<float>(mantissa), -24);
  } else {
    value = std::ldexp(static_cast<float>(mantissa | 0x400u), static_cast<int>(exponent) - 25);
  }
  return sign ? -value : value;
}

// The texel (x, y) of a 2D view as (r, g, b, a), missing channels 0 and
// alpha 1; (0, 0, 0, 0) outside the view or for a format it does not read.
[[gnu::always_inline]] inline F4 loadTexel(const d3d::ComputeView& view, std::uint32_t x, std::uint32_t y) {
  if (!view.bytes || x >= view.width || y >= view.height) return F4{};
  const std::uint64_t at = std::uint64_t{y} * view.rowPitch + std::uint64_t{x} * view.elementBytes;
  if (at + view.elementBytes > view.size) return F4{};
  const std::uint8_t* t = view.bytes + at;
  switch (view.format) {
    case d3d::kFormatR8G8B8A8Unorm:
      return F4{unorm8(t[0]), unorm8(t[1]), unorm8(t[2]), unorm8(t[3])};
    case d3d::kFormatB8G8R8A8Unorm:
      return F4{unorm8(t[2]), unorm8(t[1]), unorm8(t[0]), unorm8(t[3])};
    case d3d::kFormatR8G8Unorm:
      return F4{unorm8(t[0]), unorm8(t[1]), 0.0f, 1.0f};
    case d3d::kFormatR8Unorm:
      return F4{unorm8(t[0]), 0.0f, 0.0f, 1.0f};
    case d3d::kFormatR16G16B16A16Float: {
      std::uint16_t h[4];
      std::memcpy(h, t, 8);
      return F4{fromHalf(h[0]), fromHalf(h[1]), fromHalf(h[2]), fromHalf(h[3])};
    }
    default:
      return F4{};
  }
}

// Writes (x, y) of an RGBA8 view; nothing outside it or for another format.
[[gnu::always_inline]] inline void storeTexel(const d3d::ComputeView& view, std::uint32_t x, std::uint32_t y,
                                              const F4& c) {
  if (!view.bytes || x >= view.width || y >= view.height || view.format != d3d::kFormatR8G8B8A8Unorm) return;
  const std::uint64_t at = std::uint64_t{y} * view.rowPitch + std::uint64_t{x} * 4u;
  if (at + 4 > view.size) return;
  std::uint8_t* t = view.bytes + at;
  t[0] = toUnorm8(c.x);
  t[1] = toUnorm8(c.y);
  t[2] = toUnorm8(c.z);
  t[3] = toUnorm8(c.w);
}

constexpr std::uint32_t kBlock = 8;
constexpr std::uint32_t kBorder = 2;
constexpr std::uint32_t kTile = kBlock + 2 * kBorder;

// Writes an 8 x 8 block of RGBA8 texels at block (gx, gy), row by row;
// what lies outside the view (or a view of another format) is dropped.
void storeBlockRgba8(const d3d::ComputeView& dst, std::uint32_t gx, std::uint32_t gy,
                     const std::uint8_t block[kBlock][kBlock][4]) {
  if (!dst.bytes || dst.format != d3d::kFormatR8G8B8A8Unorm) return;
  const std::uint32_t x0 = gx * kBlock;
  if (x0 >= dst.width) return;
  const std::uint32_t count = std::min(kBlock, dst.width - x0);
  for (std::uint32_t by = 0; by < kBlock; ++by) {
    const std::uint32_t y = gy * kBlock + by;
    if (y >= dst.height) return;
    const std::uint64_t at = std::uint64_t{y} * dst.rowPitch + std::uint64_t{x0} * 4u;
    if (at + count * 4u > dst.size) return;
    std::memcpy(dst.bytes + at, block[by], count * 4u);
  }
}

// Copies the 12 x 12 tile of an RGBA8 view around block (gx, gy), edge
// texels repeated past the image.
void loadTileRgba8(const d3d::ComputeView& src, std::uint32_t gx, std::uint32_t gy, std::uint8_t tile[kTile][kTile][4]) {
  const std::int64_t x0 = std::int64_t{gx} * kBlock - kBorder;
  const std::int64_t y0 = std::int64_t{gy} * kBlock - kBorder;
  const bool inside = x0 >= 0 && x0 + kTile <= src.width;
  for (std::uint32_t ty = 0; ty < kTile; ++ty) {
    const std::int64_t y = std::clamp<std::int64_t>(y0 + ty, 0, src.height - 1);
    const std::uint8_t* row = src.bytes + static_cast<std::uint64_t>(y) * src.rowPitch;
    if (inside) {
      std::memcpy(tile[ty], row + static_cast<std::uint64_t>(x0) * 4u, kTile * 4u);
      continue;
    }
    for (std::uint32_t tx = 0; tx < kTile; ++tx) {
      const std::int64_t x = std::clamp<std::int64_t>(x0 + tx, 0, src.width - 1);
      std::memcpy(tile[ty][tx], row + static_cast<std::uint64_t>(x) * 4u, 4);
    }
  }
}

// toUnorm8 of sums of nine 8-bit codes x 0.111111 / 255, eight 16-bit
// sums at a time, with toUnorm8's operations lane by lane (saturate as a
// maximum then a minimum: the same for numbers).
inline __m128i nineTapBytes(__m128i sums) {
  const __m128i zero = _mm_setzero_si128();
  const __m128 k = _mm_set1_ps(0.111111f / 255.0f);
  const auto convert = [&](__m128i lanes) {
    __m128 x = _mm_mul_ps(_mm_cvtepi32_ps(lanes), k);
    x = _mm_min_ps(_mm_max_ps(x, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
  };
  // Every result lies within 0 to 255: the packs keep it.
  return _mm_packs_epi32(convert(_mm_unpacklo_epi16(sums, zero)), convert(_mm_unpackhi_epi16(sums, zero)));
}

// Adds the channel codes of the eight texels of a tile row from texel
// column at to sum, as 16-bit lanes (two texels in each).
inline void addEight(const std::uint8_t* row, std::uint32_t at, __m128i sum[4]) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at * 4u));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at * 4u + 16u));
  sum[0] = _mm_add_epi16(sum[0], _mm_unpacklo_epi8(a, zero));
  sum[1] = _mm_add_epi16(sum[1], _mm_unpackhi_epi8(a, zero));
  sum[2] = _mm_add_epi16(sum[2], _mm_unpacklo_epi8(b, zero));
  sum[3] = _mm_add_epi16(sum[3], _mm_unpackhi_epi8(b, zero));
}

// One 8 x 8 block: the 12 x 12 tile around it (edge texels repeated past
// the image, so that a flat image stays flat), then per texel the mean of
// itself, its four neighbours and the four texels two away diagonally.
// RGBA8 sources (the targets) are summed as codes, a row of eight texels at
// a time.
void edgeBloomBlurGroup(const d3d::ComputeDispatch& dispatch, std::uint32_t gx, std::uint32_t gy, std::uint32_t) {
  const d3d::ComputeView& src = dispatch.resources[0];
  const d3d::ComputeView& dst = dispatch.unorderedAccess[0];
  if (!src.bytes || src.width == 0 || src.height == 0) return;
  constexpr int kTaps[9][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
  const bool bytes = src.format == d3d::kFormatR8G8B8A8Unorm && src.elementBytes == 4 &&
                     src.size >= std::uint64_t{src.height - 1} * src.rowPitch + std::uint64_t{src.width} * 4u;
  if (bytes) {
    alignas(16) std::uint8_t tile[kTile][kTile][4];
    loadTileRgba8(src, gx, gy, tile);
    alignas(16) std::uint8_t out[kBlock][kBlock][4];
    for (std::uint32_t by = 0; by < kBlock; ++by) {
      // Output texel bx sits at tile column bx + 2 of tile row by + 2.
      __m128i sum[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
      const std::uint8_t* above2 = tile[by][0];
      const std::uint8_t* above = tile[by + 1][0];
      const std::uint8_t* centre = tile[by + 2][0];
      const std::uint8_t* below = tile[by + 3][0];
      const std::uint8_t* below2 = tile[by + 4][0];
      addEight(centre, 2, sum);
      addEight(centre, 1, sum);
      addEight(centre, 3, sum);
      addEight(above, 2, sum);
      addEight(below, 2, sum);
      addEight(above2, 0, sum);
      addEight(above2, 4, sum);
      addEight(below2, 0, sum);
      addEight(below2, 4, sum);
      std::uint8_t* row = out[by][0];
      _mm_store_si128(reinterpret_cast<__m128i*>(row), _mm_packus_epi16(nineTapBytes(sum[0]), nineTapBytes(sum[1])));
      _mm_store_si128(reinterpret_cast<__m128i*>(row + 16),
                      _mm_packus_epi16(nineTapBytes(sum[2]), nineTapBytes(sum[3])));
    }
    storeBlockRgba8(dst, gx, gy, out);
    return;
  }
  F4 tile[kTile][kTile];
  const std::int64_t x0 = std::int64_t{gx} * kBlock - kBorder;
  const std::int64_t y0 = std::int64_t{gy} * kBlock - kBorder;
  for (std::uint32_t ty = 0; ty < kTile; ++ty) {
    const std::int64_t y = std::clamp<std::int64_t>(y0 + ty, 0, src.height - 1);
    for (std::uint32_t tx = 0; tx < kTile; ++tx) {
      const std::int64_t x = std::clamp<std::int64_t>(x0 + tx, 0, src.width - 1);
      tile[ty][tx] = loadTexel(src, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    }
  }
  for (std::uint32_t by = 0; by < kBlock; ++by) {
    for (std::uint32_t bx = 0; bx < kBlock; ++bx) {
      F4 sum{};
      for (const auto& tap : kTaps) {
        sum = add(sum, tile[static_cast<int>(by + kBorder) + tap[1]][static_cast<int>(bx + kBorder) + tap[0]]);
      }
      storeTexel(dst, gx * kBlock + bx, gy * kBlock + by, scale(sum, 0.111111f));
    }
  }
}

// Whether the 8 x 8 block at (x0, y0) lies inside an RGBA8 view.
bool blockInsideRgba8(const d3d::ComputeView& view, std::uint32_t x0, std::uint32_t y0) {
  return view.bytes && view.format == d3d::kFormatR8G8B8A8Unorm && view.elementBytes == 4 && x0 + kBlock <= view.width &&
         y0 + kBlock <= view.height &&
         std::uint64_t{y0 + kBlock - 1} * view.rowPitch + std::uint64_t{x0 + kBlock} * 4u <= view.size;
}

// The glow of one RGBA8 blur texel b (its codes) under the mask texel m
// (loadTexel's channels) as RGBA8 codes.
[[gnu::always_inline]] inline std::int32_t maskedGlow(std::int32_t code, __m128 m, float k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 rgb = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  const __m128 b = _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(code), zero), zero)),
                              _mm_set1_ps(1.0f / 255.0f));
  const __m128 bw = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128 difference = _mm_sub_ps(b, _mm_mul_ps(m, bw));
  __m128 out = _mm_mul_ps(_mm_set1_ps(k), _mm_and_ps(difference, magnitude));
  out = _mm_or_ps(_mm_and_ps(rgb, out), _mm_andnot_ps(rgb, bw));
  out = _mm_min_ps(_mm_max_ps(out, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  const __m128i codes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(out, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
  return _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(codes, codes), zero));
}

// loadTexel's channels of a mask texel of Format from its bytes.
template <std::uint32_t Format>
[[gnu::always_inline]] inline __m128 maskChannels(const std::uint8_t* t) {
  if constexpr (Format == d3d::kFormatR8G8Unorm) {
    return _mm_setr_ps(unorm8(t[0]), unorm8(t[1]), 0.0f, 1.0f);
  } else {
    std::int32_t code = 0;
    std::memcpy(&code, t, 4);
    const __m128i zero = _mm_setzero_si128();
    __m128 c = _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(code), zero), zero)),
                          _mm_set1_ps(1.0f / 255.0f));
    if constexpr (Format == d3d::kFormatB8G8R8A8Unorm) c = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 1, 2));
    return c;
  }
}

// The mask step over a block whose blur and target texels lie inside RGBA8
// views, for a mask of Format: the mask texels' places worked out once a
// column and once a row (loadTexel's bounds, as the texel-by-texel form
// takes them), then maskedGlow texel by texel.
template <std::uint32_t Format>
void maskBlockRgba8(const d3d::ComputeView& blur, const d3d::ComputeView& mask, const d3d::ComputeView& dst,
                    const F4& param, std::uint32_t x0, std::uint32_t y0) {
  constexpr std::uint64_t kOutside = ~std::uint64_t{0};
  std::uint64_t column[kBlock];
  for (std::uint32_t bx = 0; bx < kBlock; ++bx) {
    const float mx = static_cast<float>(x0 + bx) * param.x;
    const bool inside = mx >= 0.0f && mx < 4294967296.0f && static_cast<std::uint32_t>(mx) < mask.width;
    column[bx] = inside ? std::uint64_t{static_cast<std::uint32_t>(mx)} * mask.elementBytes : kOutside;
  }
  for (std::uint32_t by = 0; by < kBlock; ++by) {
    const std::uint32_t y = y0 + by;
    const float my = static_cast<float>(y) * param.y;
    const bool rowInside = mask.bytes && my >= 0.0f && my < 4294967296.0f && static_cast<std::uint32_t>(my) < mask.height;
    const std::uint64_t rowAt = rowInside ? std::uint64_t{static_cast<std::uint32_t>(my)} * mask.rowPitch : 0;
    const std::uint8_t* blurRow = blur.bytes + std::uint64_t{y} * blur.rowPitch + std::uint64_t{x0} * 4u;
    std::uint8_t* dstRow = dst.bytes + std::uint64_t{y} * dst.rowPitch + std::uint64_t{x0} * 4u;
    for (std::uint32_t bx = 0; bx < kBlock; ++bx) {
      const std::uint64_t at = rowAt + column[bx];
      const bool inside = rowInside && column[bx] != kOutside && at + mask.elementBytes <= mask.size;
      const __m128 m = inside ? maskChannels<Format>(mask.bytes + at) : _mm_setzero_ps();
      const float k = _mm_cvtss_f32(_mm_shuffle_ps(m, m, _MM_SHUFFLE(3, 3, 3, 3))) * param.z;
      std::int32_t code = 0;
      std::memcpy(&code, blurRow + bx * 4u, 4);
      const std::int32_t result = maskedGlow(code, m, k);
      std::memcpy(dstRow + bx * 4u, &result, 4);
    }
  }
}

// The blurred image's difference from the sharp mask colour, where the
// mask's alpha marks it, x maskParam.z. RGBA8 blur and target texels are
// read and written in place, a texel's four channels at once with the
// operations of the texel-by-texel form lane by lane (loadTexel's scale,
// storeTexel's toUnorm8, saturate as a maximum then a minimum); 8-bit masks
// have their texels' places worked out once a block.
void edgeBloomMaskGroup(const d3d::ComputeDispatch& dispatch, std::uint32_t gx, std::uint32_t gy, std::uint32_t) {
  const d3d::ComputeView& blur = dispatch.resources[0];
  const d3d::ComputeView& mask = dispatch.resources[1];
  const d3d::ComputeView& dst = dispatch.unorderedAccess[0];
  const d3d::ComputeConstants& block = dispatch.constants[0];
  const std::span<const std::uint8_t> bytes(block.bytes, block.bytes ? block.size : 0);
  const F4 param = constant4(bytes, 0);
  const std::uint32_t x0 = gx * kBlock;
  const std::uint32_t y0 = gy * kBlock;
  const bool direct = blockInsideRgba8(blur, x0, y0) && blockInsideRgba8(dst, x0, y0);
  if (direct && mask.format == d3d::kFormatR8G8Unorm && mask.elementBytes == 2) {
    maskBlockRgba8<d3d::kFormatR8G8Unorm>(blur, mask, dst, param, x0, y0);
    return;
  }
  if (direct && mask.format == d3d::kFormatR8G8B8A8Unorm && mask.elementBytes == 4) {
    maskBlockRgba8<d3d::kFormatR8G8B8A8Unorm>(blur, mask, dst, param, x0, y0);
    return;
  }
  if (direct && mask.format == d3d::kFormatB8G8R8A8Unorm && mask.elementBytes == 4) {
    maskBlockRgba8<d3d::kFormatB8G8R8A8Unorm>(blur, mask, dst, param, x0, y0);
    return;
  }
  for (std::uint32_t by = 0; by < kBlock; ++by) {
    const std::uint32_t y = y0 + by;
    const std::uint8_t* blurRow = direct ? blur.bytes + std::uint64_t{y} * blur.rowPitch + std::uint64_t{x0} * 4u : nullptr;
    std::uint8_t* dstRow = direct ? dst.bytes + std::uint64_t{y} * dst.rowPitch + std::uint64_t{x0} * 4u : nullptr;
    for (std::uint32_t bx = 0; bx < kBlock; ++bx) {
      const std::uint32_t x = x0 + bx;
      // The mask texel under this one; past the mask (or not a number) a
      // load that reads 0.
      const float mx = static_cast<float>(x) * param.x;
      const float my = static_cast<float>(y) * param.y;
      const bool inside = mx >= 0.0f && my >= 0.0f && mx < 4294967296.0f && my < 4294967296.0f;
      const F4 m = inside ? loadTexel(mask, static_cast<std::uint32_t>(mx), static_cast<std::uint32_t>(my)) : F4{};
      const float k = m.w * param.z;
      if (direct) {
        std::int32_t code = 0;
        std::memcpy(&code, blurRow + bx * 4u, 4);
        const std::int32_t result = maskedGlow(code, _mm_loadu_ps(&m.x), k);
        std::memcpy(dstRow + bx * 4u, &result, 4);
        continue;
      }
      const F4 b = loadTexel(blur, x, y);
      storeTexel(dst, x, y,
                 F4{k * std::fabs(b.x - m.x * b.w), k * std::fabs(b.y - m.y * b.w), k * std::fabs(b.z - m.z * b.w),
                    b.w});
    }
  }
}

constexpr d3d::ShaderKernel kSceneEffectShadersKernels[] = {
    &ezDofFirstPixel,         &ezDofBlurVertex,       &ezDofBlurPixel, &ezDofCompositePixel,
    &ezDofLiteCompositePixel, &edgeBloomResolvePixel, nullptr,         nullptr,
};
constexpr d3d::ShaderSpanKernel kSceneEffectShadersSpanKernels[] = {
    &ezDofFirstSpan,       nullptr, &ezDofBlurSpan, &ezDofCompositeSpan, &ezDofLiteCompositeSpan,
    &edgeBloomResolveSpan, nullptr, nullptr,
};
constexpr d3d::ComputeKernel kComputeKernels[] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &edgeBloomBlurGroup, &edgeBloomMaskGroup,
};
// The textures each pixel kernel reads only at its coordinates (bit n:
// tn): one-colour sources give one colour over the draw (KernelTraits),
// and every tap lies at a coordinate (reach 0; the blur's taps are placed
// by its vertex shader). The composite discards a side that is off,
// uniformly as well.
constexpr std::uint32_t kFlatSources[] = {0x3, 0, 0x1, 0xF, 0xF, 0x1, 0, 0};
static_assert(std::size(kFlatSources) == std::size(kSceneEffectShadersBlobs), "one entry per shader");
static_assert(std::size(kSceneEffectShadersKernels) == std::size(kSceneEffectShadersBlobs) &&
                  std::size(kSceneEffectShadersSpanKernels) == std::size(kSceneEffectShadersBlobs) &&
                  std::size(kComputeKernels) == std::size(kSceneEffectShadersBlobs),
              "one entry per shader");

}  // namespace

float linearDepth(float d, const float params[4]) {
  const float z = params[2] / (params[1] - d * params[3]);
  return std::isfinite(z) ? z : 0.0f;
}

float ezDofAmount(float z, float focal, float focalRange, float coefficient) {
  const float a = (std::fabs(z - focal) - focalRange) * coefficient;
  if (!(a == a)) return 0.0f;
  return std::clamp(a, -kHalfMax, kHalfMax);
}

ShaderBytecode sceneShaderBytecode(SceneShader shader) {
  const auto index = static_cast<std::size_t>(shader);
  return index < std::size(kSceneEffectShadersBlobs) ? kSceneEffectShadersBlobs[index] : ShaderBytecode{};
}

void registerSceneEffectKernels() {
  for (std::size_t i = 0; i < std::size(kSceneEffectShadersBlobs); ++i) {
    const std::uint32_t id = kSceneKernelBase + static_cast<std::uint32_t>(i);
    if (kComputeKernels[i]) {
      // Each group writes its own 8 x 8 block from views no group writes.
      if (d3d::findComputeKernel(id) != kComputeKernels[i]) {
        d3d::registerComputeKernel(id, kComputeKernels[i], d3d::ComputeGroups::Independent);
      }
      continue;
    }
    if (d3d::findShaderKernel(id) != kSceneEffectShadersKernels[i])
      d3d::registerShaderKernel(id, kSceneEffectShadersKernels[i]);
    if (d3d::findShaderSpanKernel(id) != kSceneEffectShadersSpanKernels[i])
      d3d::registerShaderSpanKernel(id, kSceneEffectShadersSpanKernels[i]);
    if (kFlatSources[i] && !d3d::findShaderKernelTraits(id).uniformOverSources) {
      d3d::KernelTraits traits;
      // The composites leave the pixels they do not change.
      traits.neverDiscards = i != static_cast<std::size_t>(SceneShader::EzDofCompositePs) &&
                             i != static_cast<std::size_t>(SceneShader::EzDofLiteCompositePs);
      traits.uniformOverSources = true;
      traits.sourceSlots = kFlatSources[i];
      traits.reachTexels = 0;
      if (i == static_cast<std::size_t>(SceneShader::EzDofLiteCompositePs)) {
        // Level 7 is read only where the composite draws; the near and far
        // levels, bound beside it, never.
        traits.drawnSlots = 0xD;
        traits.discards = &ezDofLiteDrawnPixel;
        traits.spanDiscards = &ezDofLiteDrawnSpan;
        // It reads register 1 alone and writes no output.
        traits.spanDiscardsAtCoordinates = true;
        traits.lowSlot = 1;
        traits.noneDrawnUpTo = &ezDofLiteNoneDrawnUpTo;
        traits.allDrawnWithin = &ezDofLiteAllDrawnWithin;
      }
      d3d::registerShaderKernelTraits(id, traits);
    }
    // The span kernels read register 1 and up; each writes its output whole
    // at every pixel it keeps (the composites at those they do not discard).
    if (kSceneEffectShadersSpanKernels[i]) detail::declareSpanWritesAtCoordinates(id);
  }
}

}  // namespace ovn::postfx_shaders
