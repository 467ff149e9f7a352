// The screen-space reflections' shaders: their blobs and kernels
// (reflection_shaders.h).

#include "engine/postfx/shaders/reflection_shaders.h"

#include <algorithm>
#include <cmath>

#include "engine/postfx/shaders/kernel_math.h"
#include "engine/postfx/shaders/shader_decl.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn::postfx_shaders {

namespace d3d = platform::d3d11;
using namespace detail;

namespace {

// The id written into each blob. registerReflectionKernels rebuilds the same number from a
// kernel's place in its table, so blobs, kernels and span kernels must all follow the enumerator
// order; the static_asserts compare only their lengths.
constexpr std::uint32_t kernelOf(ReflectionShader shader) {
  return kReflectionKernelBase + static_cast<std::uint32_t>(shader);
}

// Targets of the normal-depth pass alone: the normal with its depth in output 0, the stencil in
// output 1.
constexpr d3d::SignatureDecl kTwoTargets[] = {decl::kSvTarget, d3d::parameter("SV_TARGET", 1, 1, d3d::kSystemValueTarget)};

constexpr d3d::ShaderDecl reflectionShadersPixel(ReflectionShader shader, std::span<const d3d::SignatureDecl> outputs,
                                                 std::span<const d3d::ConstantBufferDecl> buffers,
                                                 std::span<const d3d::BindingDecl> bindings) {
  return d3d::graphicsShader(d3d::kStagePixel, kernelOf(shader), decl::kFullScreen, outputs, buffers, bindings);
}

// The texture slots here and in the lists below are the numbers the kernels pass to their taps, so
// a slot changed here has to change in the kernel too.
constexpr d3d::BindingDecl kNormalStencil[] = {d3d::sampler("sampPoint", 0), d3d::sampler("sampLinear", 1),
                                               d3d::texture("gNormalDepth", 0), d3d::texture("gStencil", 1)};
constexpr d3d::BindingDecl kDepth[] = {d3d::sampler("sampPoint", 0), d3d::texture("gDepth", 0)};
constexpr d3d::BindingDecl kMarchInputs[] = {d3d::sampler("sampPoint", 0),   d3d::sampler("sampLinear", 1),
                                             d3d::sampler("sampHiZ", 2),     d3d::texture("gNormalDepth", 0),
                                             d3d::texture("gStencil", 1),    d3d::texture("gHiZBuffer", 2)};
constexpr d3d::BindingDecl kCompositeInputs[] = {
    d3d::sampler("sampLinear", 0),    d3d::sampler("sampPoint", 1),         d3d::texture("ColorMap", 0),
    d3d::texture("ReflectMap", 1), d3d::texture("BrdfFogMap", 2), d3d::texture("RoughnessMaskMap", 3)};

constexpr d3d::VariableDecl kMarchVars[] = {
    d3d::variable("g_FuncFlags", kRayFuncFlags, 4),         d3d::variable("g_screenParam", kRayScreenParam, 16),
    d3d::variable("g_cameraParams", kRayCameraParams, 16), d3d::variable("g_mtxProjScale", kRayProjScale, 8),
    d3d::variable("g_frustumCorner", kRayFrustumCorner, 8), d3d::variable("g_rlrViewFade", kRayViewFade, 4),
    d3d::variable("g_rlrDepthThreshold", kRayDepthThreshold, 4),
    d3d::variable("g_rlrMaxSamples", kRayMaxSamples, 4),
    d3d::variable("g_stencilThreshold", kRayStencilThreshold, 4)};
constexpr d3d::ConstantBufferDecl kMarchCb[] = {d3d::constantBuffer("$Globals", kRayConstantBytes, 0, kMarchVars)};
// compositePixel loads these 16 bytes as one float4 and uses x, y and z as the fog colour;
// MaxMipCount arrives in w, which it leaves alone.
constexpr d3d::VariableDecl kCompositeVars[] = {d3d::variable("ExpFogColor", 0, 12), d3d::variable("MaxMipCount", 12, 4)};
constexpr d3d::ConstantBufferDecl kCompositeCb[] = {d3d::constantBuffer("$Globals", 16, 0, kCompositeVars)};
constexpr d3d::BindingDecl kSurfaceDepth[] = {d3d::sampler("sampPoint", 0), d3d::texture("gDepth", 0)};
// Slot 0 holds normals with view z in w here, the layout surfaceNormalDepthAt returns, where
// kSurfaceDepth has a hardware depth in the same slot.
constexpr d3d::BindingDecl kSurfaceNormals[] = {d3d::sampler("sampPoint", 0), d3d::texture("gNormalDepth", 0)};
constexpr d3d::VariableDecl kSurfaceVars[] = {d3d::variable("g_cameraParams", kSurfaceCameraParams, 16),
                                              d3d::variable("g_frustumCorner", kSurfaceFrustumCorner, 8),
                                              d3d::variable("g_depthTexel", kSurfaceDepthTexel, 8)};
constexpr d3d::ConstantBufferDecl kSurfaceCb[] = {
    d3d::constantBuffer("$Globals", kSurfaceConstantBytes, 0, kSurfaceVars)};

constexpr d3d::ShaderDecl kNormalDepthPs =
    reflectionShadersPixel(ReflectionShader::NormalDepthPs, kTwoTargets, {}, kNormalStencil);
constexpr d3d::ShaderDecl kDepthMaxPs = reflectionShadersPixel(ReflectionShader::DepthMaxPs, decl::kTarget, {}, kDepth);
constexpr d3d::ShaderDecl kRayMarchPs =
    reflectionShadersPixel(ReflectionShader::RayMarchPs, decl::kTarget, kMarchCb, kMarchInputs);
constexpr d3d::ShaderDecl kCompositePs =
    reflectionShadersPixel(ReflectionShader::CompositePs, decl::kTarget, kCompositeCb, kCompositeInputs);

constexpr d3d::ShaderDecl kSurfaceNormalDepthPs =
    reflectionShadersPixel(ReflectionShader::SurfaceNormalDepthPs, decl::kTarget, kSurfaceCb, kSurfaceDepth);
constexpr d3d::ShaderDecl kSurfaceWeightPs =
    reflectionShadersPixel(ReflectionShader::SurfaceWeightPs, decl::kTarget, kSurfaceCb, kSurfaceNormals);

constexpr ShaderBytecode kReflectionShadersBlobs[] = {
    decl::blob<kNormalDepthPs>(), decl::blob<kDepthMaxPs>(),           decl::blob<kRayMarchPs>(),
    decl::blob<kCompositePs>(),   decl::blob<kSurfaceNormalDepthPs>(), decl::blob<kSurfaceWeightPs>()};
static_assert(std::size(kReflectionShadersBlobs) == static_cast<std::size_t>(ReflectionShader::Count),
              "one blob per shader");

// Beside the shared corner: far below a texel of any target size here.
constexpr float kBeside = 1.0f / 65536.0f;
// A coordinate on the corner shared by four texels would let rounding pick one of them; a nudge to
// each side gives every texel its own tap. In a texture 1024 wide, u = 0.5 is the border of texels
// 511 and 512, and the nudge of 1/64 texel reads at 511.98 and 512.02.
constexpr float kCorners[4][2] = {{-kBeside, -kBeside}, {-kBeside, kBeside}, {kBeside, -kBeside}, {kBeside, kBeside}};

// Leaves w out, so vectors that carry a depth there can be passed as they are.
float dot3(const F4& a, const F4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The test also fails for a NaN length, so a vector with a NaN gives 0 as the zero vector does.
// The w of the result is 0 whatever v held.
F4 normalized(const F4& v) {
  const float length = std::sqrt(dot3(v, v));
  return length > 0.0f ? F4{v.x / length, v.y / length, v.z / length, 0.0f} : F4{};
}

float smoothstep01(float t) { return t * t * (3.0f - 2.0f * t); }

// Rounds down, not towards 0, so a negative x still gives a non-negative part: -0.25 gives 0.75.
float frac(float x) { return x - std::floor(x); }

// Samples for one pixel of a pixel kernel, or of a span kernel's pixel
// (the same taps, one at a time).
struct PixelTaps {
  const KernelIo& io;
  F4 operator()(std::uint32_t slot, float u, float v) const { return sample(io, slot, u, v); }
};
// Has the call shape of PixelTaps, so one template body serves the pixel kernel and the span
// kernel of a pass and both run the same arithmetic.
struct SpanTaps {
  const KernelSpanIo& io;
  F4 operator()(std::uint32_t slot, float u, float v) const {
    return io.textures ? io.textures->sample(slot, u, v, 0.0f) : F4{};
  }
};

// The 2 x 2 normals summed and normalised (0 for a zero sum), their
// largest w; the stencil one linear sample of the mask.
template <class Taps>
F4 normalDepthAt(const Taps& taps, const F4& uv, F4* stencil) {
  F4 sum{};
  // View z is negative ahead of the camera, so the largest w is the nearest of the four surfaces.
  // Starting from 0 would beat every such depth; -10, -10, -25, -25 must give -10.
  float largest = -std::numeric_limits<float>::infinity();
  for (const auto& corner : kCorners) {
    const F4 t = taps(0, uv.x + corner[0], uv.y + corner[1]);
    // The depth stays out of the sum, as it is chosen by maximum and not averaged.
    sum = add(sum, F4{t.x, t.y, t.z, 0.0f});
    largest = std::max(largest, t.w);
  }
  const F4 n = normalized(sum);
  *stencil = F4{taps(1, uv.x, uv.y).x, 0.0f, 0.0f, 0.0f};
  return F4{n.x, n.y, n.z, largest};
}

bool normalDepthPixel(KernelIo& io) {
  F4 stencil;
  output(io, 0, normalDepthAt(PixelTaps{io}, input(io, 1), &stencil));
  output(io, 1, stencil);
  return true;
}

// Either output may be null when fewer are bound, so each is tested on its own; the passes with
// one output return early instead.
void normalDepthSpan(KernelSpanIo& io) {
  F4* normal = spanOutput(io, 0);
  F4* stencil = spanOutput(io, 1);
  const F4* uv = spanInput(io, 1);
  const SpanTaps taps{io};
  for (std::uint32_t i = 0; i < io.count; ++i) {
    F4 mask;
    const F4 n = normalDepthAt(taps, uv[i], &mask);
    if (normal) normal[i] = n;
    if (stencil) stencil[i] = mask;
  }
}

template <class Taps>
float depthMaxAt(const Taps& taps, const F4& uv) {
  // Hardware depth runs from 0 (near) to 1 (far), so 0 is a neutral start and the result is the
  // farthest of the four texels, the opposite choice to normalDepthAt's nearest.
  float largest = 0.0f;
  for (const auto& corner : kCorners) largest = std::max(largest, taps(0, uv.x + corner[0], uv.y + corner[1]).x);
  return largest;
}

bool depthMaxPixel(KernelIo& io) {
  output(io, 0, F4{depthMaxAt(PixelTaps{io}, input(io, 1)), 0.0f, 0.0f, 0.0f});
  return true;
}

void depthMaxSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const F4* uv = spanInput(io, 1);
  const SpanTaps taps{io};
  for (std::uint32_t i = 0; i < io.count; ++i) out[i] = F4{depthMaxAt(taps, uv[i]), 0.0f, 0.0f, 0.0f};
}

// The march's constants.
struct MarchParams {
  // Bits read by rayMarchAt: 1 fades by view angle, 2 by samples used, 4 towards the screen edges,
  // 8 lengthens the first step by a hash.
  std::int32_t flags = 0;
  // Pixel sizes the step is measured in: x and y for fine steps, z and w for coarse ones.
  F4 screen;
  // x scales the hit threshold; y, z and w turn a hardware depth h into view z as -(z / (y - h
  // w)). With near 1 and far 100, z = 100 and w = 99: h = 0 gives -1, h = 1 gives -100.
  F4 camera;
  // psx and psy take view space to the screen, fcx and fcy take it back. A position returns to its
  // own texture coordinate only where psx * fcx and psy * fcy are 1.
  float psx = 0.0f;
  float psy = 0.0f;
  float fcx = 0.0f;
  float fcy = 0.0f;
  float viewFade = 0.0f;
  float depthThreshold = 0.0f;
  // The clamp bounds the loop, which adds 1 on each turn that goes on. Constants that are too
  // short read as 0 and so run no step.
  float maxSamples = 0.0f;
  float stencilThreshold = 0.0f;

  explicit MarchParams(std::span<const std::uint8_t> k)
      : flags(constantInt(k, kRayFuncFlags)),
        screen(constant4(k, kRayScreenParam)),
        camera(constant4(k, kRayCameraParams)),
        psx(constant(k, kRayProjScale)),
        psy(constant(k, kRayProjScale + 4)),
        fcx(constant(k, kRayFrustumCorner)),
        fcy(constant(k, kRayFrustumCorner + 4)),
        viewFade(constant(k, kRayViewFade)),
        depthThreshold(constant(k, kRayDepthThreshold)),
        // A bound that is not a number runs no step.
        maxSamples(std::clamp(constant(k, kRayMaxSamples), 0.0f, 512.0f)),
        stencilThreshold(constant(k, kRayStencilThreshold)) {}
};

// The march: from the pixel's view position along its mirrored view ray,
// one pixel of the half-size normal-depth at a time (fine) alternating with
// one of the eighth-size depth pyramid level (coarse), until the ray passes
// behind the scene within the depth threshold (a hit: its texture
// coordinate and fade), leaves the screen or runs out of samples (0).
template <class Taps>
F4 rayMarchAt(const Taps& taps, const MarchParams& m, const F4& uv) {
  const std::int32_t flags = m.flags;
  const F4& screen = m.screen;
  const float psx = m.psx;
  const float psy = m.psy;
  const float viewFade = m.viewFade;
  const float maxSamples = m.maxSamples;

  // Pixels whose mask exceeds the threshold reflect nothing, and leave before the other taps are
  // paid for.
  if (m.stencilThreshold < taps(1, uv.x, uv.y).x) return F4{};
  const F4 nd = taps(0, uv.x, uv.y);
  const F4 n{nd.x, nd.y, nd.z, 0.0f};
  const float d = nd.w;
  // The camera is at the origin, so p is both the position and the view ray. With d = -10, uv
  // (0.75, 0.25) and both corners 1, p is (5, 5, -10); v runs down the screen, hence the flipped
  // sign.
  const F4 p{(uv.x * 2.0f - 1.0f) * -d * m.fcx, (uv.y * -2.0f + 1.0f) * -d * m.fcy, d, 0.0f};
  const float pn = 2.0f * dot3(p, n);
  // Mirrors p about n, taken as sampled. r keeps the length of p for a unit n and is not
  // normalised: the step below scales it.
  const F4 r{p.x - pn * n.x, p.y - pn * n.y, p.z - pn * n.z, 0.0f};
  // Rays turning back towards the camera are dropped. Written as a negation so that NaN is dropped
  // too, as in the tests of f5 and of the screen bounds below.
  if (!(r.z <= 0.0f)) return F4{};
  // 0 for a ray straight back at the camera, 1 at a right angle, up to 2 when it carries on along
  // the view ray, so f5 can pass 1 and needs the saturate.
  const float f = 1.0f - dot3(normalized(r), normalized(F4{-p.x, -p.y, -p.z, 0.0f}));
  const float f5 = f * f * f * f * f;
  if (!(f5 >= viewFade)) return F4{};
  // With viewFade 0.2, f5 = 0.6 is halfway and gives 0.5. At viewFade 1 and f5 1 the division is 0
  // / 0, which saturate turns into 0.
  const float a = (flags & 1) ? std::min(smoothstep01(saturate((f5 - viewFade) / (1.0f - viewFade))), 1.0f) : 1.0f;

  const float twoNf = m.camera.x;
  const float far = m.camera.y;
  const float nf = m.camera.z;
  const float range = m.camera.w;
  F4 pos = p;
  bool coarse = false;
  // Starts with a fine step. A step that finds no hit moves pos and makes the next one coarse; a
  // coarse step that lands behind the scene leaves pos alone and is tried again fine. Both cost
  // one sample.
  for (float i = 0.0f; i < maxSamples;) {
    // Screen coordinates run from -1 to 1, two units across, so half the size converts them to
    // pixels.
    const float sx = (coarse ? screen.z : screen.x) * 0.5f;
    const float sy = (coarse ? screen.w : screen.y) * 0.5f;
    const float dx = sx * (r.x * psx) / -pos.z;
    const float dy = sy * (r.y * psy) / -pos.z;
    // dx and dy are the pixels the whole of r would cross at this depth, so the inverse of their
    // length moves about one pixel: 30 and 40 make 50 pixels and a step of 0.02. The floor of 1
    // limits the step to r itself when r covers less than a pixel, and avoids a division by 0.
    const float step = 1.0f / std::sqrt(std::max(dx * dx + dy * dy, 1.0f));
    float factor = 1.0f;
    // Only the first step varies, by a factor from 1 up to 2 that depends on the position, so
    // neighbouring rays do not sample in the same rhythm.
    if (i == 0.0f && (flags & 8)) {
      factor += frac(std::sin(pos.x * 12.9898f + pos.y * 78.233f + (coarse ? 1.0f : 0.0f)) * 43758.5f);
    }
    const F4 q{pos.x + r.x * step * factor, pos.y + r.y * step * factor, pos.z + r.z * step * factor, 0.0f};
    const float ndcX = q.x * psx / -q.z;
    const float ndcY = q.y * psy / -q.z;
    if (!(std::fabs(ndcX) <= 1.0f && std::fabs(ndcY) <= 1.0f)) return F4{};
    const float tx = ndcX * 0.5f + 0.5f;
    const float ty = ndcY * -0.5f + 0.5f;
    float z = 0.0f;
    if (coarse) {
      const float h = taps(2, tx, ty).x;
      z = -(nf / (far - h * range));
    } else {
      z = taps(0, tx, ty).w;
    }
    // Both are negative, so this means the scene is at or in front of the ray point.
    if (z >= q.z) {
      // The coarse level is too rough to accept a hit; since pos has not moved, the fine step
      // covers the same stretch.
      if (coarse) {
        coarse = false;
        i += 1.0f;
        continue;
      }
      // Accepts a surface only slightly in front of the ray, with a margin that grows with
      // distance. With twoNf 200 and a threshold of 2, q.z = -10 accepts z from -10 to below
      // -9.09, and q.z = -20 from -20 to below -16.67. The surface must also lie farther than the
      // starting pixel. Otherwise the ray passes behind it and marches on.
      if (z < (q.z * twoNf) / (twoNf - m.depthThreshold * q.z) && z < d) {
        float fade = a;
        // Fades over the last fifth of the samples: of 100, step 80 still gives 1 and step 90
        // gives 0.5. maxSamples is above 0 inside the loop, so the divisor is not 0.
        if (flags & 2) fade = std::min(fade, smoothstep01(saturate((i - maxSamples) / (-0.2f * maxSamples))));
        if (flags & 4) {
          // Fades over the outer tenth of the texture at each edge: 0.8 or less gives 1, 0.9 gives
          // 0.5, 1 gives 0.
          fade = std::min(fade, smoothstep01(saturate((std::max(std::fabs(ndcX), std::fabs(ndcY)) - 1.0f) * -5.0f)));
        }
        return F4{tx, ty, 0.0f, fade};
      }
    }
    pos = q;
    i += 1.0f;
    coarse = true;
  }
  return F4{};
}

bool rayMarchPixel(KernelIo& io) {
  output(io, 0, rayMarchAt(PixelTaps{io}, MarchParams(io.constants), input(io, 1)));
  return true;
}

// Reads the constants once for the span, where the pixel kernel reads them for each pixel.
void rayMarchSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const F4* uv = spanInput(io, 1);
  const MarchParams params(io.constants);
  const SpanTaps taps{io};
  for (std::uint32_t i = 0; i < io.count; ++i) out[i] = rayMarchAt(taps, params, uv[i]);
}

// The reflected colour weighted by the BRDF-and-fog map with the fog taken
// out; alpha the hit's fade. The colour mip chain is read at its top
// level.
bool compositePixel(KernelIo& io) {
  const F4 uv = input(io, 1);
  const F4 fog = constant4(io.constants, 0);
  // The march's result: x and y are where to read the colour, w is the fade. A miss is all 0, so
  // its alpha of 0 is what marks it.
  const F4 hit = sample(io, 1, uv.x, uv.y);
  const F4 colour = sample(io, 0, hit.x, hit.y);
  const F4 b = sample(io, 2, uv.x, uv.y);
  // The share of fog in the colour, despite the name: b.w is what the fog lets through. With b.w
  // 0.75, fog 0.4 and colour 0.7, the fog's 0.1 comes off to leave 0.6, then b.w and b.x scale it.
  const float keep = 1.0f - b.w;
  output(io, 0,
         F4{b.w * b.x * (colour.x - fog.x * keep), b.w * b.y * (colour.y - fog.y * keep),
            b.w * b.z * (colour.z - fog.z * keep), hit.w});
  return true;
}

// The camera of the surface passes.
struct SurfaceParams {
  // Laid out as the march's camera; these passes use y, z and w.
  F4 camera;
  float fcx = 0.0f;
  float fcy = 0.0f;
  float texelU = 0.0f;
  float texelV = 0.0f;

  explicit SurfaceParams(std::span<const std::uint8_t> k)
      : camera(constant4(k, kSurfaceCameraParams)),
        fcx(constant(k, kSurfaceFrustumCorner)),
        fcy(constant(k, kSurfaceFrustumCorner + 4)),
        texelU(constant(k, kSurfaceDepthTexel)),
        texelV(constant(k, kSurfaceDepthTexel + 4)) {}

  // View z of a hardware depth (0 near, 1 far), as the march's coarse
  // steps read the pyramid.
  float viewZ(float h) const { return -(camera.z / (camera.y - h * camera.w)); }
  // Rebuilds the position as rayMarchAt does for p, so that normals made here agree with the rays
  // it mirrors. z is expected negative.
  F4 viewPosition(float u, float v, float z) const {
    return F4{(u * 2.0f - 1.0f) * -z * fcx, (v * -2.0f + 1.0f) * -z * fcy, z, 0.0f};
  }
  // The far plane, where the depth holds no surface.
  bool isSky(float z) const { return !(z > -camera.y * 0.999f); }
};

F4 sub3(const F4& a, const F4& b) { return F4{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
F4 cross3(const F4& a, const F4& b) {
  return F4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// The scene's view normal and view z from its depth: the normal of the
// plane through the pixel's view position and its nearer neighbour across
// and down (the one on the pixel's own side of an edge), turned to face
// the camera. Where the depth holds no surface the normal runs along the
// view ray, which the march mirrors back towards the camera and so ends
// at once.
template <class Taps>
F4 surfaceNormalDepthAt(const Taps& taps, const SurfaceParams& s, const F4& uv) {
  const auto zAt = [&](float u, float v) { return s.viewZ(taps(0, u, v).x); };
  const float z0 = zAt(uv.x, uv.y);
  const F4 p0 = s.viewPosition(uv.x, uv.y, z0);
  // isSky is also true for NaN, and an infinite z0 arises where the divisor in viewZ reaches 0;
  // neither can give a plane.
  if (!std::isfinite(z0) || s.isSky(z0)) {
    const float far = -s.camera.y;
    // Only the direction matters, as the length is divided out, so -1 serves when the far distance
    // is not finite.
    const F4 n = normalized(s.viewPosition(uv.x, uv.y, std::isfinite(far) ? far : -1.0f));
    return F4{n.x, n.y, n.z, std::isfinite(far) ? far : -1.0f};
  }
  const float right = zAt(uv.x + s.texelU, uv.y);
  const float left = zAt(uv.x - s.texelU, uv.y);
  const float down = zAt(uv.x, uv.y + s.texelV);
  const float up = zAt(uv.x, uv.y - s.texelV);
  // The smaller jump in depth is taken as the same surface: at -10 with -10.1 to the right and -30
  // to the left, right wins. Both branches subtract left from right, so the vector's sense does
  // not depend on the choice. A NaN on the right fails the test and selects the left.
  const F4 across = std::fabs(right - z0) <= std::fabs(z0 - left)
                        ? sub3(s.viewPosition(uv.x + s.texelU, uv.y, right), p0)
                        : sub3(p0, s.viewPosition(uv.x - s.texelU, uv.y, left));
  const F4 along = std::fabs(down - z0) <= std::fabs(z0 - up)
                       ? sub3(s.viewPosition(uv.x, uv.y + s.texelV, down), p0)
                       : sub3(p0, s.viewPosition(uv.x, uv.y - s.texelV, up));
  F4 n = normalized(cross3(across, along));
  // Happens when the two edges are parallel or a neighbour's depth is not finite. The normal then
  // points at the camera, so the march mirrors the ray straight back and finds no reflection.
  if (!(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) || dot3(n, n) == 0.0f) {
    n = normalized(F4{-p0.x, -p0.y, -p0.z, 0.0f});
  } else if (dot3(n, p0) > 0.0f) {
    // p0 points away from the camera, so a positive dot is a back-facing normal. This makes the
    // operand order of cross3 immaterial.
    n = F4{-n.x, -n.y, -n.z, 0.0f};
  }
  return F4{n.x, n.y, n.z, z0};
}

bool surfaceNormalDepthPixel(KernelIo& io) {
  output(io, 0, surfaceNormalDepthAt(PixelTaps{io}, SurfaceParams(io.constants), input(io, 1)));
  return true;
}

void surfaceNormalDepthSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const F4* uv = spanInput(io, 1);
  const SurfaceParams params(io.constants);
  const SpanTaps taps{io};
  for (std::uint32_t i = 0; i < io.count; ++i) out[i] = surfaceNormalDepthAt(taps, params, uv[i]);
}

// How much of the scene a surface mirrors: Schlick's reflectance of a
// dielectric at the angle between its normal and the view ray, in rgb;
// its coverage (1 on a surface, 0 where none is) in a.
template <class Taps>
F4 surfaceWeightAt(const Taps& taps, const SurfaceParams& s, const F4& uv) {
  const F4 nd = taps(0, uv.x, uv.y);
  // Texels that surfaceNormalDepthAt marked with the far distance end here with coverage 0.
  if (s.isSky(nd.w)) return F4{};
  const F4 n = normalized(nd);
  const F4 p = s.viewPosition(uv.x, uv.y, nd.w);
  // A normal facing away clamps to 0 and so counts as grazing.
  const float c = saturate(dot3(n, normalized(F4{-p.x, -p.y, -p.z, 0.0f})));
  const float m = 1.0f - c;
  // Head on (c = 1) this is kSurfaceReflectance itself, at grazing (c = 0) it is 1; c = 0.5 adds
  // 1/32 of the gap between them.
  const float r = kSurfaceReflectance + (1.0f - kSurfaceReflectance) * (m * m * m * m * m);
  return F4{r, r, r, 1.0f};
}

bool surfaceWeightPixel(KernelIo& io) {
  output(io, 0, surfaceWeightAt(PixelTaps{io}, SurfaceParams(io.constants), input(io, 1)));
  return true;
}

void surfaceWeightSpan(KernelSpanIo& io) {
  F4* out = spanOutput(io, 0);
  if (!out) return;
  const F4* uv = spanInput(io, 1);
  const SurfaceParams params(io.constants);
  const SpanTaps taps{io};
  for (std::uint32_t i = 0; i < io.count; ++i) out[i] = surfaceWeightAt(taps, params, uv[i]);
}

// Indexed by ReflectionShader, like the blobs: a kernel out of place would run for another
// shader's blob.
constexpr d3d::ShaderKernel kReflectionShadersKernels[] = {&normalDepthPixel, &depthMaxPixel,
                                                           &rayMarchPixel,    &compositePixel,
                                                           &surfaceNormalDepthPixel, &surfaceWeightPixel};
static_assert(std::size(kReflectionShadersKernels) == std::size(kReflectionShadersBlobs), "one kernel per shader");
// The composite reads the colour mips at levels from each quad's
// differences: no span kernel.
constexpr d3d::ShaderSpanKernel kReflectionShadersSpanKernels[] = {
    &normalDepthSpan, &depthMaxSpan, &rayMarchSpan, nullptr, &surfaceNormalDepthSpan, &surfaceWeightSpan};
static_assert(std::size(kReflectionShadersSpanKernels) == std::size(kReflectionShadersBlobs),
              "one span kernel entry per shader");

}  // namespace

// Count and anything past it give an empty bytecode.
ShaderBytecode reflectionShaderBytecode(ReflectionShader shader) {
  const auto index = static_cast<std::size_t>(shader);
  return index < std::size(kReflectionShadersBlobs) ? kReflectionShadersBlobs[index] : ShaderBytecode{};
}

// Can be called repeatedly: an id that already has its kernel is not registered again.
void registerReflectionKernels() {
  for (std::size_t i = 0; i < std::size(kReflectionShadersKernels); ++i) {
    const std::uint32_t id = kReflectionKernelBase + static_cast<std::uint32_t>(i);
    if (d3d::findShaderKernel(id) != kReflectionShadersKernels[i])
      d3d::registerShaderKernel(id, kReflectionShadersKernels[i]);
    if (d3d::findShaderSpanKernel(id) != kReflectionShadersSpanKernels[i])
      d3d::registerShaderSpanKernel(id, kReflectionShadersSpanKernels[i]);
    // The span kernels read their coordinates (register 1) alone and write
    // every output their shader declares whole.
    if (kReflectionShadersSpanKernels[i]) detail::declareSpanWritesAtCoordinates(id);
  }
}

}  // namespace ovn::postfx_shaders
