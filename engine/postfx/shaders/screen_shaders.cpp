// The haze map's, 2D blur's, colour filter's and god rays' shaders: their
// blobs and kernels (post_fx_shaders.h, from kFirstScreenShader on).

#include <cstring>

#include "engine/postfx/shaders/kernel_math.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/postfx/shaders/shader_decl.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn::postfx_shaders {

namespace d3d = platform::d3d11;
using namespace detail;
using namespace decl;

namespace {

// Offset between a Shader value and its index in the tables below: entry i belongs to shader
// kFirst + i, whose kernel id is kKernelBase + kFirst + i. The tables must therefore all keep the
// order of Shader.
constexpr std::size_t kFirst = static_cast<std::size_t>(kFirstScreenShader);

// Position x and y only: cfilterTriangleVertex derives the texture coordinate from the position,
// so the vertices carry none.
constexpr d3d::SignatureDecl kTriangleInputs[] = {d3d::parameter("POSITION", 0, 0, d3d::kSystemValueUndefined, kXY)};
constexpr d3d::SignatureDecl kOneTap[] = {kSvPosition, texcoord(0, kXY)};
// Must match the registers cfilterTapsVertex writes: texcoord 0 to 4 are registers 1 to 5, and
// texcoord 2 (register 3) is the centre tap that the mask tests rely on.
constexpr d3d::SignatureDecl kFiveTaps[] = {kSvPosition,      texcoord(0, kXY), texcoord(1, kXY),
                                            texcoord(2, kXY), texcoord(3, kXY), texcoord(4, kXY)};
// The five taps in the same registers, then the four corners in registers 6 to 9. fiveTaps can so
// serve pixel shaders of either layout.
constexpr d3d::SignatureDecl kNineTaps[] = {kSvPosition,      texcoord(0, kXY), texcoord(1, kXY), texcoord(2, kXY),
                                            texcoord(3, kXY), texcoord(4, kXY), texcoord(5, kXY), texcoord(6, kXY),
                                            texcoord(7, kXY), texcoord(8, kXY)};

// The kernels sample by slot number, not by name: 0 is the colour and 1 the mask. Swapping slots
// here means changing the sample calls too.
constexpr d3d::BindingDecl kColorMaskMaps[] = {d3d::sampler("samp0", 0), d3d::sampler("samp1", 1),
                                               d3d::texture("colorMap", 0), d3d::texture("maskMap", 1)};
constexpr d3d::BindingDecl kBlendMaps[] = {d3d::sampler("samp0", 0), d3d::sampler("samp1", 1),
                                           d3d::texture("blendMap", 0), d3d::texture("finalBlurMap", 1)};
constexpr d3d::BindingDecl kDepthMap[] = {d3d::sampler("samp0", 0), d3d::texture("depthMap", 0)};

// x and y scale the coordinate, z and w are added to it afterwards.
constexpr d3d::VariableDecl kHazeVars[] = {d3d::variable("gScaleScroll", 0, 16)};
constexpr d3d::ConstantBufferDecl kHazeCb[] = {d3d::constantBuffer("$Globals", 16, 0, kHazeVars)};
constexpr d3d::VariableDecl kBlendVars[] = {d3d::variable("blendAlpha", 0, 4)};
constexpr d3d::ConstantBufferDecl kBlendCb[] = {d3d::constantBuffer("$Globals", 16, 0, kBlendVars)};
// The vertex kernels read the texel size at bytes 64 and 68, straight after the 64-byte matrix.
// The 72 bytes in use are rounded up to 80, as constant buffers come in multiples of 16 bytes.
constexpr d3d::VariableDecl kTexelVars[] = {d3d::variable("wvp", 0, 64), d3d::variable("texelSize", 64, 8)};
constexpr d3d::ConstantBufferDecl kTexelCb[] = {d3d::constantBuffer("$Globals", 80, 0, kTexelVars)};
constexpr d3d::VariableDecl kGlowVars[] = {d3d::variable("Glowness2", 0, 4)};
constexpr d3d::ConstantBufferDecl kGlowCb[] = {d3d::constantBuffer("$Globals", 16, 0, kGlowVars)};
// cfilterTrailPixel reads these by byte offset (0, 4 and 8), so an offset changed here has to
// change there as well.
constexpr d3d::VariableDecl kTrailVars[] = {d3d::variable("GlowBright", 0, 4), d3d::variable("TrailDrop", 4, 4),
                                            d3d::variable("ClampValue", 8, 4)};
constexpr d3d::ConstantBufferDecl kTrailCb[] = {d3d::constantBuffer("$Globals", 16, 0, kTrailVars)};
// Two floats: the first multiplies the colour, the second is added to alpha (cfilterCopyPixel).
constexpr d3d::VariableDecl kScreenShadersExposureVars[] = {d3d::variable("exposure", 0, 8)};
constexpr d3d::ConstantBufferDecl kScreenShadersExposureCb[] = {
    d3d::constantBuffer("$Globals", 16, 0, kScreenShadersExposureVars)};
constexpr d3d::VariableDecl kScreenShadersMaskVars[] = {d3d::variable("gBlurColor", 0, 16),
                                                        d3d::variable("gBlurCenter", 16, 8)};
constexpr d3d::ConstantBufferDecl kScreenShadersMaskCb[] = {
    d3d::constantBuffer("$Globals", 32, 0, kScreenShadersMaskVars)};
// gBlurCenter lies at byte 8 here but at byte 16 in the mask's buffer, so the two god ray passes
// cannot share one block of constants.
constexpr d3d::VariableDecl kRayVars[] = {d3d::variable("gBlurScale", 0, 8), d3d::variable("gBlurCenter", 8, 8)};
constexpr d3d::ConstantBufferDecl kRayCb[] = {d3d::constantBuffer("$Globals", 16, 0, kRayVars)};

constexpr d3d::ShaderDecl kHazePs = pixel(Shader::HazePs, kFullScreen, kHazeCb, kColorMap);
constexpr d3d::ShaderDecl kBlurCopyPs = pixel(Shader::BlurCopyPs, kFullScreen, {}, kColorBuffer);
constexpr d3d::ShaderDecl kBlurBlendPs = pixel(Shader::BlurBlendPs, kFullScreen, kBlendCb, kColorMap);
// The X and Y vertex shaders have the same declaration; only the kernel, picked by its place in
// kScreenShadersKernels, sets the axis.
constexpr d3d::ShaderDecl kCFilterBlurXVs = vertex(Shader::CFilterBlurXVs, kQuadInputs, kFiveTaps, kTexelCb);
constexpr d3d::ShaderDecl kCFilterBlurYVs = vertex(Shader::CFilterBlurYVs, kQuadInputs, kFiveTaps, kTexelCb);
constexpr d3d::ShaderDecl kCFilterGlowVs = vertex(Shader::CFilterGlowVs, kQuadInputs, kNineTaps, kTexelCb);
constexpr d3d::ShaderDecl kCFilterTriangleVs = vertex(Shader::CFilterTriangleVs, kTriangleInputs, kOneTap, {});
constexpr d3d::ShaderDecl kCFilterBlurXPs = pixel(Shader::CFilterBlurXPs, kFiveTaps, {}, kColorMap);
constexpr d3d::ShaderDecl kCFilterCutPs = pixel(Shader::CFilterCutPs, kFiveTaps, {}, kColorMaskMaps);
// Reads the corner registers 6 to 9, so it needs the nine outputs of CFilterGlowVs; the five-tap
// vertex shaders do not write them.
constexpr d3d::ShaderDecl kCFilterKeepPs = pixel(Shader::CFilterKeepPs, kNineTaps, kGlowCb, kColorMaskMaps);
constexpr d3d::ShaderDecl kCFilterTrailPs = pixel(Shader::CFilterTrailPs, kOneTap, kTrailCb, kBlendMaps);
constexpr d3d::ShaderDecl kCFilterCopyPs = pixel(Shader::CFilterCopyPs, kOneTap, kScreenShadersExposureCb, kColorMap);
constexpr d3d::ShaderDecl kGodrayMaskPs = pixel(Shader::GodrayMaskPs, kFullScreen, kScreenShadersMaskCb, kDepthMap);
constexpr d3d::ShaderDecl kGodrayBlurPs = pixel(Shader::GodrayBlurPs, kFullScreen, kRayCb, kColorMap);

// In the order of Shader, from kFirstScreenShader.
constexpr ShaderBytecode kScreenShadersBlobs[] = {
    blob<kHazePs>(),         blob<kBlurCopyPs>(),    blob<kBlurBlendPs>(),       blob<kCFilterBlurXVs>(),
    blob<kCFilterBlurYVs>(), blob<kCFilterGlowVs>(), blob<kCFilterTriangleVs>(), blob<kCFilterBlurXPs>(),
    blob<kCFilterCutPs>(),   blob<kCFilterKeepPs>(), blob<kCFilterTrailPs>(),    blob<kCFilterCopyPs>(),
    blob<kGodrayMaskPs>(),   blob<kGodrayBlurPs>(),
};
// Checks the number of blobs only. Two entries swapped would still compile and give a shader the
// wrong blob.
static_assert(std::size(kScreenShadersBlobs) == static_cast<std::size_t>(Shader::Count) - kFirst,
              "one blob per shader");

F4 rgba(float r, float g, float b, float a) { return F4{r, g, b, a}; }

// ---- Haze map ----

// The distortion texture at uv x (scale u, scale v) + (offset u, offset v).
bool hazePixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  const F4 s = constant4(io.constants, 0);
  output(io, 0, sample(io, 0, uv.x * s.x + s.z, uv.y * s.y + s.w));
  return true;
}

// The same arithmetic as hazePixel, but all coordinates are computed first so that one sampleSpan
// call fetches the whole span. A change to either function has to be made in both, or the result
// would depend on which path draws the pixel.
void hazeSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const F4* uv = spanInput(io, 1);
  const F4 s = constant4(io.constants, 0);
  // Room for kSpan pixels, so io.count must not exceed kSpan.
  float u[kSpan];
  float v[kSpan];
  for (std::uint32_t i = 0; i < io.count; ++i) {
    u[i] = uv[i].x * s.x + s.z;
    v[i] = uv[i].y * s.y + s.w;
  }
  sampleSpan(io, 0, u, v, out);
}

// ---- 2D blur ----

bool blurCopyPixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  output(io, 0, sample(io, 0, uv.x, uv.y));
  return true;
}

// Also the first half of blurBlendSpan, so a change here reaches the blend as well.
void blurCopySpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const F4* uv = spanInput(io, 1);
  float u[kSpan];
  float v[kSpan];
  for (std::uint32_t i = 0; i < io.count; ++i) {
    u[i] = uv[i].x;
    v[i] = uv[i].y;
  }
  sampleSpan(io, 0, u, v, out);
}

bool blurBlendPixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  const F4 c = sample(io, 0, uv.x, uv.y);
  // The texture's own alpha is dropped: with blendAlpha 0.25 every pixel leaves with alpha 0.25,
  // whatever the source holds.
  output(io, 0, rgba(c.x, c.y, c.z, constant(io.constants, 0)));
  return true;
}

void blurBlendSpan(KernelSpanIo& io) {
  // The copy has to come first: it writes all four channels and would overwrite an alpha set
  // before it.
  blurCopySpan(io);
  F4* out = spanOutput(io, 0);
  // Tested again because blurCopySpan returns nothing to tell that it had no output to write.
  if (!out) return;
  const float alpha = constant(io.constants, 0);
  for (std::uint32_t i = 0; i < io.count; ++i) out[i].w = alpha;
}

// ---- Colour filter ----

constexpr float kTapWeights[5] = {0.1111f, 0.222233f, 0.333333f, 0.222233f, 0.1111f};
// The five tap weights sum to almost exactly 1, so this gain alone sets the brightening: a flat
// source of 0.5 comes out at about 0.65. CFilterKeepPs does not use it and takes its gain from
// Glowness2.
constexpr float kGlowGain = 1.3f;
// 1 / 255 itself: the 8-bit mask value 1 is marked.
constexpr float kMaskLow = 1.0f / 255.0f;
// Exclusive bound: of the 8-bit mask values, 252 (0.988) is still marked and 253 (0.992) is not.
constexpr float kMaskHigh = 0.99f;

// Five taps at -2 to +2 texels along one axis (registers 1 to 5); the glow
// shader adds the four half-texel corners (registers 6 to 9).
template <bool Vertical, bool Corners>
bool cfilterTapsVertex(KernelIo& io) {
  const F4 p = input(io, 0);
  const F4 uv = input(io, 1);
  // The size of one texel in texture coordinates, so the taps keep their spacing in texels at any
  // source size.
  const float tx = constant(io.constants, 64);
  const float ty = constant(io.constants, 68);
  output(io, 0, transformQuad(io.constants, 0, p.x, p.y));
  // k + 3 maps -2..2 to registers 1..5. With uv.x 0.5 and a texel of 0.01, the horizontal taps lie
  // at 0.48, 0.49, 0.50, 0.51 and 0.52.
  for (int k = -2; k <= 2; ++k) {
    const float d = static_cast<float>(k);
    output(io, static_cast<std::size_t>(k + 3),
           Vertical ? F4{uv.x, uv.y + d * ty, 0.0f, 0.0f} : F4{uv.x + d * tx, uv.y, 0.0f, 0.0f});
  }
  if (Corners) {
    // Half a texel off on both axes, each corner lies between four texels when uv is a texel
    // centre.
    const float corner[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    for (std::size_t i = 0; i < 4; ++i) {
      output(io, 6 + i, F4{uv.x + corner[i][0] * tx, uv.y + corner[i][1] * ty, 0.0f, 0.0f});
    }
  }
  return true;
}

// The position passed through; uv = position x (0.5, -0.5) + 0.5.
bool cfilterTriangleVertex(KernelIo& io) {
  const F4 p = input(io, 0);
  output(io, 0, F4{p.x, p.y, 0.0f, 1.0f});
  // Clip space has y up and texture space v down, hence the negative factor: position (-1, 1)
  // gives uv (0, 0) and (1, -1) gives (1, 1).
  output(io, 1, F4{p.x * 0.5f + 0.5f, p.y * -0.5f + 0.5f, 0.0f, 0.0f});
  return true;
}

// Weighted sum of texture 0 at registers 1 to 5. The direction of the blur comes wholly from the
// vertex shader that placed the taps, so one function serves both axes.
F4 fiveTaps(const KernelIo& io) {
  F4 sum{};
  for (std::size_t k = 0; k < 5; ++k) {
    const F4 tap = input(io, k + 1);
    sum = add(sum, scale(sample(io, 0, tap.x, tap.y), kTapWeights[k]));
  }
  return sum;
}

// Writes alpha 0, whereas the cut and keep kernels scale the whole sum.
bool cfilterBlurXPixel(KernelIo& io) {
  const F4 sum = fiveTaps(io);
  output(io, 0, rgba(sum.x * kGlowGain, sum.y * kGlowGain, sum.z * kGlowGain, 0.0f));
  return true;
}

// Cut where the mask marks a partly covered pixel (alpha at least 1/255 and
// below 0.99).
bool cfilterCutPixel(KernelIo& io) {
  const F4 centre = input(io, 3);
  const float alpha = sample(io, 1, centre.x, centre.y).w;
  // A mask alpha of 0.5 gives m = 1 and a black result; 0 or 1 gives m = 0 and the blurred colour
  // with its full gain. Only the centre tap decides, so colour from marked neighbours still enters
  // the sum.
  const float m = alpha >= kMaskLow && alpha < kMaskHigh ? 1.0f : 0.0f;
  output(io, 0, scale(fiveTaps(io), (1.0f - m) * kGlowGain));
  return true;
}

// Kept by the mean mask alpha of the centre and the four half-texel corners.
bool cfilterKeepPixel(KernelIo& io) {
  // Five mask taps of weight 0.2 each: with two of them at 1 and the rest at 0 the mask is 0.4,
  // and Glowness2 of 2 then scales the blurred colour by 0.8.
  float mask = 0.0f;
  for (std::size_t r : {std::size_t{3}, std::size_t{6}, std::size_t{7}, std::size_t{8}, std::size_t{9}}) {
    const F4 tap = input(io, r);
    mask += sample(io, 1, tap.x, tap.y).w * 0.2f;
  }
  output(io, 0, scale(fiveTaps(io), constant(io.constants, 0) * mask));
  return true;
}

// The upper bound is applied last, so it wins if high is below 0.
float clampTo(float x, float high) { return std::min(std::max(x, 0.0f), high); }

bool cfilterTrailPixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  const float glowBright = constant(io.constants, 0);
  const float trailDrop = constant(io.constants, 4);
  const float clampValue = constant(io.constants, 8);
  const F4 glow = sample(io, 0, uv.x, uv.y);
  const F4 trail = sample(io, 1, uv.x, uv.y);
  // Each colour channel is held to 0..ClampValue after the two textures are summed, so a sum of
  // 1.4 with ClampValue 1 is written as 1. Alpha is 1 whatever the sources hold.
  output(io, 0,
         rgba(clampTo(glowBright * trail.x + trailDrop * glow.x, clampValue),
              clampTo(glowBright * trail.y + trailDrop * glow.y, clampValue),
              clampTo(glowBright * trail.z + trailDrop * glow.z, clampValue), 1.0f));
  return true;
}

bool cfilterCopyPixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  // Gain and lift act on different channels: colour is only multiplied, alpha only shifted.
  const float gain = constant(io.constants, 0);
  const float lift = constant(io.constants, 4);
  const F4 c = sample(io, 0, uv.x, uv.y);
  output(io, 0, rgba(c.x * gain, c.y * gain, c.z * gain, c.w + lift));
  return true;
}

// ---- God rays ----

// Sky (depth at the far plane) near the light: gBlurColor x max(1 - d^4, 0),
// d the distance to gBlurCenter.
bool godrayMaskPixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  const F4 color = constant4(io.constants, 0);
  const float cx = constant(io.constants, 16);
  const float cy = constant(io.constants, 20);
  // Written as a negated >= so that a depth that is not a number also counts as not sky and gives
  // black.
  if (!(sample(io, 0, uv.x, uv.y).x >= 1.0f)) {
    output(io, 0, F4{});
    return true;
  }
  // Distances are in texture coordinates, without regard to the aspect ratio: on a wide target the
  // glow is an ellipse, wider than it is high in pixels.
  const float dx = uv.x - cx;
  const float dy = uv.y - cy;
  const float d2 = dx * dx + dy * dy;
  // d2 * d2 is d^4, which needs no square root. At d = 0.5 the factor is 1 - 0.0625 = 0.9375; from
  // d = 1 on it would be 0 or less and is held at 0.
  output(io, 0, scale(color, std::max(1.0f - d2 * d2, 0.0f)));
  return true;
}

// memcpy reads the bits without breaking the aliasing rules, as a pointer cast would.
std::uint32_t bitsOf(float f) {
  std::uint32_t b = 0;
  std::memcpy(&b, &f, 4);
  return b;
}

}  // namespace

// The jitter in [0, 1) from the raw bits of the coordinate.
float godrayJitter(float u, float v) {
  // The multipliers are shift-and-add steps: 1025 is h + (h << 10), 9 is h + (h << 3) and 32769 is
  // h + (h << 15). Unsigned arithmetic wraps, which the hash counts on. The same coordinate always
  // gives the same jitter, so the pixel and span kernels agree.
  std::uint32_t h = bitsOf(v) * 1025u;
  h ^= h >> 6;
  h *= 9u;
  h ^= h >> 11;
  h *= 32769u;
  // u enters only after v has been scrambled, so swapping u and v gives a different jitter in
  // general.
  h ^= bitsOf(u);
  h *= 1025u;
  h ^= h >> 6;
  h *= 9u;
  h ^= h >> 11;
  h *= 32769u;
  // The low 23 bits become the mantissa under the exponent of 1.0, which makes a float in [1, 2).
  // Mantissa bits 0x400000 give 0x3FC00000 = 1.5, hence a jitter of 0.5.
  const std::uint32_t bits = 0x3F800000u | (h & 0x7FFFFFu);
  float one = 0.0f;
  std::memcpy(&one, &bits, 4);
  return one - 1.0f;
}

namespace {

// Eight taps on the way towards the light, weighted t (1 - t).
bool godrayBlurPixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  const float sx = constant(io.constants, 0);
  const float sy = constant(io.constants, 4);
  const float cx = constant(io.constants, 8);
  const float cy = constant(io.constants, 12);
  const float j = godrayJitter(uv.x, uv.y);
  // An eighth of the scaled offset from the centre, and t stays below 1, so the taps cover less
  // than that eighth. With uv.x 0.9, cx 0.5 and sx 1, dx is 0.05; at jitter 0.5 the last tap has t
  // = 0.9375 and lies 0.047 towards the centre.
  const float dx = (uv.x - cx) * sx * 0.125f;
  const float dy = (uv.y - cy) * sy * 0.125f;
  F4 sum{};
  float weights = 0.0f;
  for (int k = 0; k < 8; ++k) {
    const float t = (j + static_cast<float>(k)) * 0.125f;
    // Zero at t = 0, highest (0.25) at t = 0.5, so the taps fade in and out at both ends of the
    // path.
    const float w = t * (1.0f - t);
    sum = add(sum, scale(sample(io, 0, uv.x - dx * t, uv.y - dy * t), w));
    weights += w;
  }
  // Dividing by the weights actually used keeps the brightness independent of the jitter, which
  // changes their sum from pixel to pixel. The test keeps the division away from 0.
  const F4 mean = weights > 0.0f ? scale(sum, 1.0f / weights) : F4{};
  output(io, 0, rgba(mean.x, mean.y, mean.z, 1.0f));
  return true;
}

// godrayBlurPixel over a span: each tap of every pixel, in the same order.
void godrayBlurSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const F4* uv = spanInput(io, 1);
  const std::uint32_t n = io.count;
  const float sx = constant(io.constants, 0);
  const float sy = constant(io.constants, 4);
  const float cx = constant(io.constants, 8);
  const float cy = constant(io.constants, 12);
  float j[kSpan];
  float dx[kSpan];
  float dy[kSpan];
  float weights[kSpan];
  TapArray sum;
  for (std::uint32_t i = 0; i < n; ++i) {
    j[i] = godrayJitter(uv[i].x, uv[i].y);
    dx[i] = (uv[i].x - cx) * sx * 0.125f;
    dy[i] = (uv[i].y - cy) * sy * 0.125f;
    // Sums and weights build up over the eight passes below, so they have to start at zero for
    // each pixel.
    weights[i] = 0.0f;
    sum[i] = F4{};
  }
  float u[kSpan];
  float v[kSpan];
  TapArray taps;
  // The tap is the outer loop here and the pixel the inner one, so that each sampleSpan call
  // fetches one tap for the whole span. Each pixel still adds its taps from k = 0 to 7 as
  // godrayBlurPixel does; another order could round differently.
  for (int k = 0; k < 8; ++k) {
    for (std::uint32_t i = 0; i < n; ++i) {
      const float t = (j[i] + static_cast<float>(k)) * 0.125f;
      u[i] = uv[i].x - dx[i] * t;
      v[i] = uv[i].y - dy[i] * t;
    }
    sampleSpan(io, 0, u, v, taps);
    for (std::uint32_t i = 0; i < n; ++i) {
      // The same expression as for the coordinates above; the two must stay equal, or a tap would
      // be weighted for another place on the path.
      const float t = (j[i] + static_cast<float>(k)) * 0.125f;
      const float w = t * (1.0f - t);
      sum[i] = add(sum[i], scale(taps[i], w));
      weights[i] += w;
    }
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    const F4 mean = weights[i] > 0.0f ? scale(sum[i], 1.0f / weights[i]) : F4{};
    out[i] = rgba(mean.x, mean.y, mean.z, 1.0f);
  }
}

constexpr d3d::ShaderKernel kScreenShadersKernels[] = {
    &hazePixel,
    &blurCopyPixel,
    &blurBlendPixel,
    &cfilterTapsVertex<false, false>,
    &cfilterTapsVertex<true, false>,
    &cfilterTapsVertex<true, true>,
    &cfilterTriangleVertex,
    &cfilterBlurXPixel,
    &cfilterCutPixel,
    &cfilterKeepPixel,
    &cfilterTrailPixel,
    &cfilterCopyPixel,
    &godrayMaskPixel,
    &godrayBlurPixel,
};
// Like the assert on the blobs, this compares counts, not order: each kernel must stand at the
// index of its blob.
static_assert(std::size(kScreenShadersKernels) == std::size(kScreenShadersBlobs), "one kernel per shader");

// The span kernels of the full-screen passes (null: the pixel kernel only).
constexpr d3d::ShaderSpanKernel kScreenShadersSpanKernels[] = {
    &hazeSpan, &blurCopySpan, &blurBlendSpan, nullptr, nullptr, nullptr, nullptr,
    nullptr,   nullptr,       nullptr,        nullptr, nullptr, nullptr, &godrayBlurSpan,
};
static_assert(std::size(kScreenShadersSpanKernels) == std::size(kScreenShadersBlobs), "one entry per shader");

// The texture slots (bit n: tn) of the pixel kernels that read their
// inputs only as coordinates of those textures, so that a draw over flat
// sources computes one colour (raster.h); 0 for the others (the vertex
// kernels, and the god rays', whose falloff and jitter follow the
// coordinates).
constexpr std::uint32_t kScreenShadersFlatSources[] = {0x1, 0x1, 0x1, 0, 0, 0, 0, 0x1, 0x3, 0x3, 0x3, 0x1, 0, 0};
// 0x3 marks the cut, keep and trail kernels, which read both t0 and t1; the colour is uniform only
// when every source named in the mask is flat.
static_assert(std::size(kScreenShadersFlatSources) == std::size(kScreenShadersBlobs), "one entry per shader");
// Of those, the ones whose taps all lie at their coordinates (reach 0: the
// copies, the blend, the colour filter's taps that its vertex shaders place);
// the haze map scales and scrolls its coordinates (-1: no bound).
constexpr std::int32_t kScreenShadersReach[] = {-1, 0, 0, -1, -1, -1, -1, 0, 0, 0, 0, 0, -1, -1};
// Entries whose source mask is 0 are never read by registerScreenKernels; their -1 only fills the
// place.
static_assert(std::size(kScreenShadersReach) == std::size(kScreenShadersBlobs), "one entry per shader");

}  // namespace

// A shader before kFirstScreenShader, or Count and beyond, gives an empty ShaderBytecode instead
// of reading outside the table. kFirst + 2 gives entry 2, the blend's blob.
ShaderBytecode screenShaderBytecode(Shader shader) {
  const auto index = static_cast<std::size_t>(shader);
  return index >= kFirst && index - kFirst < std::size(kScreenShadersBlobs) ? kScreenShadersBlobs[index - kFirst]
                                                                            : ShaderBytecode{};
}

void registerScreenKernels() {
  // Can be called repeatedly: kernels, traits and tap fields are compared with what is registered
  // and written only where they differ.
  for (std::size_t i = 0; i < std::size(kScreenShadersKernels); ++i) {
    const std::uint32_t id = kKernelBase + static_cast<std::uint32_t>(kFirst + i);
    if (d3d::findShaderKernel(id) != kScreenShadersKernels[i]) d3d::registerShaderKernel(id, kScreenShadersKernels[i]);
    if (d3d::findShaderSpanKernel(id) != kScreenShadersSpanKernels[i])
      d3d::registerShaderSpanKernel(id, kScreenShadersSpanKernels[i]);
    if (kScreenShadersFlatSources[i] && !d3d::findShaderKernelTraits(id).uniformOverSources) {
      // Starts from default traits, so it has to run before the steps that add to the entry:
      // declareSpanWritesAtCoordinates and the tap fields in the loop below.
      d3d::KernelTraits traits;
      // Holds for each kernel with a nonzero source mask, since they all return true on every
      // path. A kernel that can return otherwise should not get a mask here.
      traits.neverDiscards = true;
      traits.uniformOverSources = true;
      traits.sourceSlots = kScreenShadersFlatSources[i];
      traits.reachTexels = kScreenShadersReach[i];
      d3d::registerShaderKernelTraits(id, traits);
    }
    // The span kernels read register 1 alone and write their output whole.
    if (kScreenShadersSpanKernels[i]) detail::declareSpanWritesAtCoordinates(id);
  }
  // The 2D blur's copy and blend write t0's tap at register 1, the blend
  // with "blendAlpha" (byte 0) as its alpha.
  for (const Shader s : {Shader::BlurCopyPs, Shader::BlurBlendPs}) {
    const std::uint32_t id = kKernelBase + static_cast<std::uint32_t>(s);
    // Takes the entry registered above and changes only the three tap fields, so the source mask
    // and reach set earlier are kept.
    d3d::KernelTraits traits = d3d::findShaderKernelTraits(id);
    // The byte offset of the constant that replaces alpha; -1 for the copy, which keeps the alpha
    // of its tap.
    const std::int32_t alpha = s == Shader::BlurBlendPs ? 0 : -1;
    if (traits.spanTapSlot == 0 && traits.spanTapCoordinates == 1 && traits.spanTapAlpha == alpha) continue;
    traits.spanTapSlot = 0;
    traits.spanTapCoordinates = 1;
    traits.spanTapAlpha = alpha;
    d3d::registerShaderKernelTraits(id, traits);
  }
}

}  // namespace ovn::postfx_shaders
