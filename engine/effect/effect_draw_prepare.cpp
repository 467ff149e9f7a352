#include "engine/effect/effect_draw_prepare.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/simple_vector.h"
#include "engine/core/value_packing.h"
#include "engine/core/vector_math.h"
#include "engine/effect/effect_draw_list.h"
#include "engine/effect/effect_emitter.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_graph.h"
#include "engine/effect/effect_half.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_quad_recorder.h"
#include "engine/effect/effect_step.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/screen.h"

namespace ovn {
namespace {

namespace m = math;
using effect::halfBits;
using effect::halfLanes;
using effect::kEpsilon;

// flag1 bits the preparation reads.
constexpr std::uint32_t kFlag1NoUFlip = 4;
constexpr std::uint32_t kFlag1NoVFlip = 5;
constexpr std::uint32_t kFlag1ParentMatrix = 6;
constexpr std::uint32_t kFlag1FaceY = 9;
constexpr std::uint32_t kFlag1FaceParentY = 10;
constexpr std::uint32_t kFlag1FaceTravel = 11;
constexpr std::uint32_t kFlag1RotationYXZ = 19;
constexpr std::uint32_t kFlag1RotationXYZ = 20;
constexpr std::uint32_t kFlag1FitAngles = 47;
constexpr std::uint32_t kFlag1ColorTurn270 = 49;
constexpr std::uint32_t kFlag1ColorTurn90 = 50;
constexpr std::uint32_t kFlag1SidePerSample = 51;
constexpr std::uint32_t kFlag1ColorTurn180 = 63;
// Draw-flag bits the preparation sets.
constexpr std::uint64_t kDistanceFadeBit = std::uint64_t{1} << effect::kDrawDistanceFade;
constexpr std::uint64_t kEmitterBit8 = std::uint64_t{1} << effect::kDrawEmitterBit8;
constexpr std::uint16_t kEmitterFlag8 = 0x100;
constexpr std::uint32_t kCurveScaleGraph = 2;
constexpr float kSideEpsilon = 1.0e-8f;

// The cube corner index = x + 2 y + 4 z; one strip over all six faces.
constexpr std::uint8_t kBoxStrip[14] = {6, 7, 2, 3, 1, 7, 5, 6, 4, 2, 0, 1, 4, 5};

m::Vector4 xyz(float x, float y, float z) { return m::Vector4{x, y, z, 0.0f}; }
m::Vector4 scaled(const m::Vector4& v, float s) { return m::multiply(v, m::broadcast(s)); }
m::Vector4 lerp(const m::Vector4& a, const m::Vector4& b, float t) { return m::add(a, scaled(m::subtract(b, a), t)); }

// The 3 x 3 part of a (row 3 the identity's).
m::Matrix4 rotationPart(const m::Matrix4& a) {
  m::Matrix4 r = a;
  for (int i = 0; i < 3; ++i) r.row[i].w = 0.0f;
  r.row[3] = m::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  return r;
}

float largestAxis(const m::Matrix4& a) {
  float l = 0.0f;
  for (int i = 0; i < 3; ++i) l = std::fmax(l, m::vectorLength3(a.row[i]));
  return l;
}

m::Vector4 normalizedIfLong(const m::Vector4& v) {
  return m::dot3Scalar(v, v) > kSideEpsilon ? m::normalize3(v) : v;
}

void writeHalf2(std::uint16_t out[2], float u, float v) {
  out[0] = m::floatToHalf(u);
  out[1] = m::floatToHalf(v);
}

void writeColor(EffectVertex& v, const m::Vector4& c) {
  v.color[0] = m::floatToHalf(c.x);
  v.color[1] = m::floatToHalf(c.y);
  v.color[2] = m::floatToHalf(c.z);
  v.color[3] = m::floatToHalf(c.w);
}

void writePosition(EffectVertex& v, const m::Vector4& p) {
  v.position[0] = p.x;
  v.position[1] = p.y;
  v.position[2] = p.z;
}

// The (u0, u1, v0, v1) of a quad's texture rectangle (u, v, w, h), mirrored
// left to right and top to bottom when asked, each scaled about the pivot:
// (c - p) s + p = c s + p (1 - s).
[[gnu::always_inline]] inline __m128 quadUvLanes(float u, float v, float w, float h, float s, float pivotU, float pivotV, bool mirrorU,
                   bool mirrorV) {
  if (mirrorU) u += w, w = -w;
  if (mirrorV) v += h, h = -h;
  const float pu = pivotU * (1.0f - s);
  const float pv = (1.0f - pivotV) * (1.0f - s);
  return _mm_add_ps(_mm_mul_ps(_mm_setr_ps(u, u + w, v, v + h), _mm_set1_ps(s)), _mm_setr_ps(pu, pu, pv, pv));
}

// The turn of a texture as quarter turns clockwise (0 none): the first of
// 270, 90 and 180 degrees whose bit is set.
std::int32_t turnOf(bool turn270, bool turn90, bool turn180) {
  if (turn270) return 3;
  if (turn90) return 1;
  if (turn180) return 2;
  return 0;
}

// The turns of the colour, alpha and distortion textures by the record.
void trackTurns(const NB_EPM& epm, std::int32_t turns[3]) {
  turns[0] = turnOf(epm.flag1Bit(kFlag1ColorTurn270), epm.flag1Bit(kFlag1ColorTurn90), epm.flag1Bit(kFlag1ColorTurn180));
  turns[1] = turnOf(epm.flag2Bit(2), epm.flag2Bit(0), epm.flag2Bit(1));
  turns[2] = turnOf(epm.flag2Bit(5), epm.flag2Bit(3), epm.flag2Bit(4));
}

// One texture's frame rectangle, UV scale and pivot, and how it is turned.
struct TextureFrame {
  float u = 0.0f, v = 0.0f, w = 1.0f, h = 1.0f;
  float scale = 1.0f;
  float pivotU = 0.0f, pivotV = 0.0f;
  std::int32_t turns = 0;

  // (u, v) scaled about the pivot, as half floats: (c - p) s + p.
  void store(std::uint16_t out[2], float uu, float vv) const {
    writeHalf2(out, uu * scale + pivotU * (1.0f - scale), vv * scale + (1.0f - pivotV) * (1.0f - scale));
  }
  // The + and - vertex's (u, v) of a strip sample at along-position p,
  // scaled about the pivot, as lanes (plus u, plus v, minus u, minus v).
  __m128 stripLanes(float p) const {
    __m128 c;
    switch (turns) {
      case 3: c = _mm_setr_ps(u + w, v + p * h, u, v + p * h); break;
      case 1: c = _mm_setr_ps(u + w, 1.0f - (v + p * h), u, 1.0f - (v + p * h)); break;
      case 2: c = _mm_setr_ps(1.0f - (u + p * w), v + h, 1.0f - (u + p * w), v); break;
      default: c = _mm_setr_ps(u + p * w, v + h, u + p * w, v); break;
    }
    const float pu = pivotU * (1.0f - scale);
    const float pv = (1.0f - pivotV) * (1.0f - scale);
    return _mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(scale)), _mm_setr_ps(pu, pv, pu, pv));
  }
  // A bone-trail grid vertex at along-position a and across-position c.
  void storeGrid(std::uint16_t out[2], float a, float c) const {
    switch (turns) {
      case 3: store(out, u + c * w, v + a * h); break;
      case 1: store(out, u + c * w, 1.0f - (v + a * h)); break;
      case 2: store(out, 1.0f - (u + a * w), v + c * h); break;
      default: store(out, u + a * w, v + c * h); break;
    }
  }
};

// The three frames of a particle (or batched emitter): rectangles from the
// texture animation moved by the UV offsets, pivots of the image, turns of
// the record.
struct Frames {
  TextureFrame track[3];

  Frames(const NB_EPM& epm, const NB_IMAGE& image, const float (*uv)[4], const m::Vector4* uvVectors[3]) {
    const float pivots[3][2] = {{image.colorPivotU, image.colorPivotV},
                                {image.alphaPivotU, image.alphaPivotV},
                                {image.distortionPivotU, image.distortionPivotV}};
    std::int32_t turns[3];
    trackTurns(epm, turns);
    for (int t = 0; t < 3; ++t) {
      TextureFrame& f = track[t];
      f.u = uv[t][0] + uvVectors[t]->x;
      f.v = uv[t][1] + uvVectors[t]->y;
      f.w = uv[t][2];
      f.h = uv[t][3];
      f.scale = uvVectors[t]->z;
      f.pivotU = pivots[t][0];
      f.pivotV = pivots[t][1];
      f.turns = turns[t];
    }
  }
};

// Quad corner UVs of one texture in vertex order top-left, bottom-left,
// top-right, bottom-right. Upright without flips; bit 4 mirrors left to
// right, bit 5 top to bottom; then the turn (a quarter turn clockwise puts
// the texture's top-left corner at the quad's top-right). Each coordinate
// is scaled about the pivot: (c - p) s + p = c s + p (1 - s).
template <std::uint16_t (EffectVertex::*Field)[2]>
void storeQuadUvs(const TextureFrame& f, bool mirrorU, bool mirrorV, EffectVertex* quad) {
  alignas(16) std::uint16_t halves[8];
  const __m128 lanes = quadUvLanes(f.u, f.v, f.w, f.h, f.scale, f.pivotU, f.pivotV, mirrorU, mirrorV);
  _mm_store_si128(reinterpret_cast<__m128i*>(halves), _mm_packs_epi32(halfLanes(lanes), _mm_setzero_si128()));
  const std::uint16_t u0 = halves[0], u1 = halves[1], v0 = halves[2], v1 = halves[3];
  // The texture's corners clockwise from its top-left.
  const std::uint16_t corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  // The quad's corners clockwise (TL, TR, BR, BL) by vertex: TL 0, BL 3,
  // TR 1, BR 2.
  static constexpr std::int32_t kQuadCorner[4] = {0, 3, 1, 2};
  for (int vertex = 0; vertex < 4; ++vertex) {
    const std::uint16_t* c = corners[(kQuadCorner[vertex] - f.turns + 4) & 3];
    (quad[vertex].*Field)[0] = c[0];
    (quad[vertex].*Field)[1] = c[1];
  }
}

// The (u0, u1, v0, v1) lanes quadUvLanes makes of a quad's track, from its
// frame rectangle (u, v, w, h), its offset (u, v, scale), its pivot lanes
// (pu, pu, 1 - pv, 1 - pv) and the mirror lanes (all bits in lane 0 to
// mirror left to right, in lane 1 top to bottom; mirrored when any is set).
[[gnu::always_inline]] inline __m128 quadUvLanesOf(__m128 rect, __m128 offset, __m128 pivot, __m128 mirror,
                                                   bool mirrored) {
  const __m128 front = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0));
  // (u + ou, v + ov, w, h): the corner moved, the extent as it is.
  const __m128 moved = _mm_or_ps(_mm_and_ps(front, _mm_add_ps(rect, offset)), _mm_andnot_ps(front, rect));
  __m128 start = moved;
  __m128 extent = _mm_movehl_ps(moved, moved);
  if (mirrored) {
    // u + w and -w where mirrored.
    const __m128 far = _mm_add_ps(start, extent);
    start = _mm_or_ps(_mm_and_ps(mirror, far), _mm_andnot_ps(mirror, start));
    extent = _mm_xor_ps(extent, _mm_and_ps(mirror, _mm_set1_ps(-0.0f)));
  }
  const __m128 lanes = _mm_unpacklo_ps(start, _mm_add_ps(start, extent));
  const __m128 scale = _mm_shuffle_ps(offset, offset, _MM_SHUFFLE(2, 2, 2, 2));
  return _mm_add_ps(_mm_mul_ps(lanes, scale), _mm_mul_ps(pivot, _mm_sub_ps(_mm_set1_ps(1.0f), scale)));
}

// The (u, v) words of a track's four quad vertices (TL, BL, TR, BR) from
// its halves (u0, u1, v0, v1) as 32-bit lanes (high 16 bits 0), turned by
// turns quarter turns (see storeQuadUvs): lane i holds vertex i's u in its
// low and v in its high 16 bits.
template <std::int32_t Turns>
__m128i quadUvWords(__m128i halves) {
  // The texture's corners clockwise from its top-left as (u, v) lanes, and
  // the quad corner each vertex is.
  static constexpr std::int32_t kCorners[4][2] = {{0, 2}, {1, 2}, {1, 3}, {0, 3}};
  static constexpr std::int32_t kQuadCorner[4] = {0, 3, 1, 2};
  constexpr auto pick = [](std::int32_t axis) {
    std::int32_t imm = 0;
    for (std::int32_t vertex = 0; vertex < 4; ++vertex) {
      imm |= kCorners[(kQuadCorner[vertex] - Turns + 4) & 3][axis] << (2 * vertex);
    }
    return imm;
  };
  const __m128i u = _mm_shuffle_epi32(halves, pick(0));
  const __m128i v = _mm_shuffle_epi32(halves, pick(1));
  return _mm_or_si128(u, _mm_slli_epi32(v, 16));
}

__m128i quadUvWords(__m128i halves, std::int32_t turns) {
  switch (turns & 3) {
    case 1: return quadUvWords<1>(halves);
    case 2: return quadUvWords<2>(halves);
    case 3: return quadUvWords<3>(halves);
    default: return quadUvWords<0>(halves);
  }
}

// The three tracks' UVs of a strip sample's + and - vertex.
void storeStripUvs(const Frames& frames, float along, EffectVertex& plus, EffectVertex& minus) {
  alignas(16) std::uint16_t h[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(h), _mm_packs_epi32(halfLanes(frames.track[0].stripLanes(along)),
                                                                 halfLanes(frames.track[1].stripLanes(along))));
  _mm_store_si128(reinterpret_cast<__m128i*>(h + 8),
                  _mm_packs_epi32(halfLanes(frames.track[2].stripLanes(along)), _mm_setzero_si128()));
  plus.uvColor[0] = h[0], plus.uvColor[1] = h[1], minus.uvColor[0] = h[2], minus.uvColor[1] = h[3];
  plus.uvAlpha[0] = h[4], plus.uvAlpha[1] = h[5], minus.uvAlpha[0] = h[6], minus.uvAlpha[1] = h[7];
  plus.uvDistortion[0] = h[8], plus.uvDistortion[1] = h[9], minus.uvDistortion[0] = h[10], minus.uvDistortion[1] = h[11];
}

// Catmull-Rom samples of a polyline, shares and directions: the trail, the
// batched strip.
struct StripSample {
  m::Vector4 position;
  m::Vector4 direction;
  float along = 0.0f;  // 0 at the first point, 1 at the last
  std::uint32_t from = 0;  // the two points (indices into the kept list) and t between them
  std::uint32_t to = 0;
  float t = 0.0f;
};

// Samples of the kept points of positions (a point other than the last
// closer than 2^-23 to the previous kept one is left out): the first point
// once, every later one k times at t = i / k. Returns the sample count
// (out holds at least 1 + (count - 1) x k; kept and lengths count entries,
// fractions k + 1).
std::uint32_t sampleStrip(const m::Vector4* positions, std::uint32_t count, std::int32_t k, std::uint32_t* kept,
                          float* lengths, float* fractions, StripSample* out) {
  std::uint32_t n = 0;
  for (std::uint32_t j = 0; j < count; ++j) {
    if (j > 0 && j + 1 < count &&
        m::vectorLength3(m::subtract(positions[j], positions[kept[n - 1]])) < kEpsilon) {
      continue;
    }
    kept[n++] = j;
  }
  float length = 0.0f;
  for (std::uint32_t j = 1; j < n; ++j) {
    lengths[j] = m::vectorLength3(m::subtract(positions[kept[j]], positions[kept[j - 1]]));
    length += lengths[j];
  }
  for (std::int32_t i = 1; i <= k; ++i) fractions[i] = static_cast<float>(i) / static_cast<float>(k);
  const auto P = [&](std::int64_t j) {
    if (j < 0) j = 0;
    if (j >= static_cast<std::int64_t>(n)) j = static_cast<std::int64_t>(n) - 1;
    return m::clearW(positions[kept[j]]);
  };
  std::uint32_t samples = 0;
  StripSample& first = out[samples++];
  first = StripSample{};
  first.position = P(0);
  // The tangent at a point is shared by the segments before and after it:
  // each segment's end tangent is the next one's start.
  m::Vector4 d0 = m::normalize3(m::subtract(P(1), P(0)));
  m::Vector4 m1 = scaled(m::subtract(P(1), P(0)), 0.5f);
  first.direction = d0;
  float before = 0.0f;
  for (std::uint32_t j = 1; j < n; ++j) {
    float share = length > 0.0f ? lengths[j] / length : 0.0f;
    if (j + 1 == n) share = 1.0f - before;
    const m::Vector4 q = P(j - 1), r = P(j), p3 = P(j + 1);
    const m::Vector4 d1 = m::normalize3(m::subtract(p3, q));
    // The Catmull-Rom polynomial of the segment: q + t m1 + t^2 a + t^3 b.
    const m::Vector4 m2 = scaled(m::subtract(p3, q), 0.5f);
    const m::Vector4 a = m::subtract(m::subtract(scaled(m::subtract(r, q), 3.0f), scaled(m1, 2.0f)), m2);
    const m::Vector4 b = m::add(m::add(scaled(m::subtract(q, r), 2.0f), m1), m2);
    for (std::int32_t i = 1; i <= k; ++i) {
      const float t = fractions[i];
      StripSample& s = out[samples++];
      s.position = i == k ? r : m::add(q, scaled(m::add(m1, scaled(m::add(a, scaled(b, t)), t)), t));
      s.direction = lerp(d0, d1, t);
      s.along = before + t * share;
      s.from = j - 1;
      s.to = j;
      s.t = t;
    }
    before += share;
    d0 = d1;
    m1 = m2;
  }
  return samples;
}

m::Matrix4 rotationFor(const NB_EPM& epm, const m::Vector4& angles) {
  if (epm.flag1Bit(kFlag1RotationYXZ)) return m::rotationMatrixFromAngles(angles);
  if (epm.flag1Bit(kFlag1RotationXYZ)) return m::matrixFromAngles(angles);
  return m::makeRotationFromAngles(angles);
}

// basis turned by the shortest rotation taking its axis onto target.
void turnAxisOnto(m::Matrix4& basis, std::int32_t axis, const m::Vector4& target) {
  if (axis < 0) axis = 0;
  if (axis > 2) axis = 2;
  const m::Vector4 q = m::quaternionFromTo(m::normalize3(basis.row[axis]), target);
  basis = m::matrixMultiply(basis, m::matrixFromQuaternion(q));
}

// The emissive factor e: emissive rgb x alpha, negatives raised to 0 when
// asked, over the exposure compensation with draw flag 33.
[[gnu::always_inline]] inline m::Vector4 emissiveOf(const ParticleDrawState& d, bool clampNegative, const EffectDrawView& view) {
  const __m128 emissive = m::detail::load(d.emissive);
  __m128 e = _mm_and_ps(_mm_mul_ps(emissive, _mm_shuffle_ps(emissive, emissive, _MM_SHUFFLE(3, 3, 3, 3))),
                        m::detail::xyzBits());
  if (clampNegative) e = _mm_max_ps(e, _mm_setzero_ps());
  if (effect::drawBit(d.drawFlags, effect::kDrawExposure)) {
    // Emissive colours repeat from particle to particle: the last factor is
    // kept (per thread).
    thread_local m::Vector4 lastEmissive{-1.0f, -1.0f, -1.0f, 0.0f};
    thread_local float lastExposure = -1.0f;
    thread_local float lastFactor = 1.0f;
    thread_local float lastInverse = 1.0f;
    if ((_mm_movemask_ps(_mm_cmpneq_ps(e, m::detail::load(lastEmissive))) & 7) != 0 || view.exposure != lastExposure) {
      lastEmissive = m::detail::toVector(e);
      lastExposure = view.exposure;
      lastFactor = emissiveExposureFactor(lastEmissive, view.exposure);
      lastInverse = 1.0f / lastFactor;
    }
    if (lastFactor != 0.0f) e = _mm_mul_ps(e, _mm_set1_ps(lastInverse));
  }
  return m::detail::toVector(e);
}

// The emitter's colour x the particle's x e (alpha without e).
m::Vector4 particleColor(const EffectEmitter& emitter, const ParticleDrawState& d, const m::Vector4& e) {
  const __m128 withAlpha = _mm_or_ps(_mm_and_ps(m::detail::load(e), m::detail::xyzBits()),
                                     _mm_andnot_ps(m::detail::xyzBits(), _mm_set1_ps(1.0f)));
  return m::detail::toVector(
      _mm_mul_ps(_mm_mul_ps(m::detail::load(emitter.drawCopy.color), m::detail::load(d.color)), withAlpha));
}

EffectFade fadeOf(const EffectEmitter& emitter) {
  const float* l = emitter.lodValues;
  return EffectFade{l[1], l[0] - l[1], l[3], l[3] - l[2]};
}

const NB_IMAGE& imageOf(const EffectEmitter& emitter) { return emitter.effect->images[emitter.epm->imageIndex]; }

std::int32_t samplesPerSegment(float z) {
  const float k = std::trunc(z);
  return k > 1.0f ? static_cast<std::int32_t>(std::fmin(k, 4096.0f)) : 1;
}

// Scratch of one preparation call: the render threads prepare under the
// draw lock, one at a time.
template <class T>
T* scratch(SimpleVector<T>& storage, std::uint64_t count) {
  if (count > 0xFFFFFFFFu) return nullptr;
  storage.resize(static_cast<std::uint32_t>(count));
  return storage.data();
}

SimpleVector<StripSample> sampleScratch;
SimpleVector<std::uint32_t> keptScratch;
SimpleVector<float> lengthScratch;
SimpleVector<float> fractionScratch;
SimpleVector<m::Vector4> positionScratch;
SimpleVector<m::Vector4> gridScratch;

// What preparing an emitter's particles reads of its record and image: the
// same for every particle of a call.
struct EmitterSetup {
  explicit EmitterSetup(const EffectEmitter& emitter)
      : image(imageOf(emitter)), fade(fadeOf(emitter)) {
    const NB_EPM& epm = *emitter.epm;
    emitterBit8 = (emitter.drawCopy.flags & kEmitterFlag8) != 0;
    quads = !epm.flag1Bit(effect::kFlag1ThreeD) && !epm.flag1Bit(kFlag1FaceY) && !epm.flag1Bit(kFlag1FaceParentY) &&
            !epm.flag1Bit(effect::kFlag1Trail) && !epm.flag1Bit(effect::kFlag1BoneTrail) &&
            !effect::isModelImage(image.kind);
    parentScale = epm.flag1Bit(kFlag1ParentMatrix);
    mirrorU = epm.flag1Bit(kFlag1NoUFlip);
    mirrorV = epm.flag1Bit(kFlag1NoVFlip);
    const float mx = 1.0f - image.centerX;
    const float cy = image.centerY;
    left = -(1.0f - mx);
    right = mx;
    top = cy;
    bottom = -(1.0f - cy);
    pivots[0][0] = image.colorPivotU, pivots[0][1] = image.colorPivotV;
    pivots[1][0] = image.alphaPivotU, pivots[1][1] = image.alphaPivotV;
    pivots[2][0] = image.distortionPivotU, pivots[2][1] = image.distortionPivotV;
    trackTurns(epm, turns);
    for (int t = 0; t < 3; ++t) {
      pivotLanes[t] = m::Vector4{pivots[t][0], pivots[t][0], 1.0f - pivots[t][1], 1.0f - pivots[t][1]};
    }
    const float all = std::bit_cast<float>(~std::uint32_t{0});
    mirrorLanes = m::Vector4{mirrorU ? all : 0.0f, mirrorV ? all : 0.0f, 0.0f, 0.0f};
  }
  // Whether a particle with these draw flags is a camera-facing quad.
  bool quad(std::uint64_t flags) const { return quads && !effect::drawBit(flags, effect::kDrawVolumeDecal); }
  std::uint64_t flagsOf(const ParticleDrawState& d) const {
    const std::uint64_t flags = d.drawFlags | kDistanceFadeBit;
    return emitterBit8 ? flags | kEmitterBit8 : flags & ~kEmitterBit8;
  }

  const NB_IMAGE& image;
  EffectFade fade;
  bool emitterBit8 = false;
  bool quads = false;
  bool parentScale = false;
  bool mirrorU = false;
  bool mirrorV = false;
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;  // the quad's sides about the pivot
  float pivots[3][2] = {};
  std::int32_t turns[3] = {};  // quarter turns of each track (see storeQuadUvs)
  m::Vector4 pivotLanes[3];     // (pu, pu, 1 - pv, 1 - pv) of each track (see quadUvLanesOf)
  m::Vector4 mirrorLanes;       // all bits in lane 0 with mirrorU, lane 1 with mirrorV
};

// A camera-facing quad: the general preparation below, written for the
// quads most particles are.
// Bit for bit the same four lanes.
[[gnu::always_inline]] inline bool sameLanes(__m128 a, __m128 b) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b))) == 0xFFFF;
}

// Bit for bit the same three pairs of four lanes.
[[gnu::always_inline]] inline bool sameLanes(const __m128 (&a)[3], const __m128 (&b)[3], const __m128 (&c)[3],
                                             const __m128 (&d)[3]) {
  const auto same = [](__m128 x, __m128 y) { return _mm_cmpeq_epi32(_mm_castps_si128(x), _mm_castps_si128(y)); };
  const __m128i all = _mm_and_si128(_mm_and_si128(_mm_and_si128(same(a[0], b[0]), same(a[1], b[1])),
                                                  _mm_and_si128(same(a[2], b[2]), same(c[0], d[0]))),
                                    _mm_and_si128(same(c[1], d[1]), same(c[2], d[2])));
  return _mm_movemask_epi8(all) == 0xFFFF;
}

// The last quad's texture words and colour halves with what they were made
// of: the quads of an emitter whose texture frames do not move, or whose
// colours stay, share them, and only their inputs are compared.
struct QuadRepeats {
  bool tailsKept = false;
  bool colorKept = false;
  __m128 rects[3] = {};
  __m128 offsets[3] = {};  // u, v, scale (lane w 0)
  __m128i tails[4] = {};
  __m128 color = {};
  __m128i colorHalves = {};
};

// Inline in the emitter's loop, with the recorder's add: the quads are the
// bulk of every frame's sprites.
[[gnu::always_inline]] inline void prepareQuad(const EffectEmitter& emitter, const EmitterSetup& setup,
                                               const EffectParticle& p, const EffectDrawView& view,
                                               QuadRepeats& repeats, const QuadSpriteRecorder& recorder) {
  const ParticleDrawState& d = p.cold->draw;
  EffectVertex* quad = recorder.reserve();
  if (!quad) return;
  const std::uint64_t flags = setup.flagsOf(d);
  const m::Vector4 color = particleColor(emitter, d, emissiveOf(d, true, view));
  const __m128 xyzMask = m::detail::xyzBits();
  __m128 center = _mm_and_ps(m::detail::load(d.worldPosition), xyzMask);
  if (emitter.epm->offset != 0.0f) {
    const m::Vector4 position = m::detail::toVector(center);
    center = m::detail::load(m::add(
        position, scaled(m::normalize3(m::subtract(m::clearW(view.eye), position)), emitter.epm->offset)));
  }
  __m128 row0 = m::detail::load(view.cameraRotation.row[0]);
  __m128 row1 = m::detail::load(view.cameraRotation.row[1]);
  if (d.rotation.z != 0.0f) {
    const m::Matrix4 turned = m::matrixMultiply(m::makeRotationZMatrix(d.rotation.z), view.cameraRotation);
    row0 = m::detail::load(turned.row[0]);
    row1 = m::detail::load(turned.row[1]);
  }
  if (setup.parentScale) {
    const m::Matrix4 parent = rotationPart(d.matrix);
    row0 = _mm_mul_ps(row0, _mm_set1_ps(m::vectorLength3(parent.row[0])));
    row1 = _mm_mul_ps(row1, _mm_set1_ps(m::vectorLength3(parent.row[1])));
  }
  // The basis scaled by the particle's size, then the four corners.
  row0 = _mm_mul_ps(_mm_and_ps(row0, xyzMask), _mm_set1_ps(d.scale.x * setup.image.spriteScale));
  row1 = _mm_mul_ps(_mm_and_ps(row1, xyzMask), _mm_set1_ps(d.scale.y * setup.image.spriteScale));
  const __m128 left = _mm_add_ps(center, _mm_mul_ps(row0, _mm_set1_ps(setup.left)));
  const __m128 right = _mm_add_ps(center, _mm_mul_ps(row0, _mm_set1_ps(setup.right)));
  const __m128 top = _mm_mul_ps(row1, _mm_set1_ps(setup.top));
  const __m128 bottom = _mm_mul_ps(row1, _mm_set1_ps(setup.bottom));
  const __m128 c0 = _mm_add_ps(left, top), c1 = _mm_add_ps(left, bottom), c2 = _mm_add_ps(right, top),
               c3 = _mm_add_ps(right, bottom);
  // Each vertex's last 16 bytes (colour, alpha, normal and distortion
  // words) from the three tracks' (u0, u1, v0, v1) halves, by a transpose.
  const __m128 rects[3] = {_mm_loadu_ps(d.uv[0]), _mm_loadu_ps(d.uv[1]), _mm_loadu_ps(d.uv[2])};
  const __m128 offsets[3] = {_mm_and_ps(m::detail::load(d.colorUv), xyzMask),
                             _mm_and_ps(m::detail::load(d.alphaUv), xyzMask),
                             _mm_and_ps(m::detail::load(d.distortionUv), xyzMask)};
  if (!repeats.tailsKept || !sameLanes(rects, repeats.rects, offsets, repeats.offsets)) {
    const __m128 mirror = m::detail::load(setup.mirrorLanes);
    const bool mirrored = setup.mirrorU || setup.mirrorV;
    const auto track = [&](int t) {
      const __m128 lanes =
          quadUvLanesOf(rects[t], offsets[t], m::detail::load(setup.pivotLanes[t]), mirror, mirrored);
      return quadUvWords(halfBits(lanes), setup.turns[t]);
    };
    const __m128i words[3] = {track(0), track(1), track(2)};
    const __m128i zero = _mm_setzero_si128();
    const __m128i front = _mm_unpacklo_epi32(words[0], words[1]), back = _mm_unpackhi_epi32(words[0], words[1]);
    const __m128i frontD = _mm_unpacklo_epi32(zero, words[2]), backD = _mm_unpackhi_epi32(zero, words[2]);
    repeats.tails[0] = _mm_unpacklo_epi64(front, frontD);
    repeats.tails[1] = _mm_unpackhi_epi64(front, frontD);
    repeats.tails[2] = _mm_unpacklo_epi64(back, backD);
    repeats.tails[3] = _mm_unpackhi_epi64(back, backD);
    for (int t = 0; t < 3; ++t) repeats.rects[t] = rects[t], repeats.offsets[t] = offsets[t];
    repeats.tailsKept = true;
  }
  const __m128i t0 = repeats.tails[0], t1 = repeats.tails[1], t2 = repeats.tails[2], t3 = repeats.tails[3];
  const __m128 colorLanes = m::detail::load(color);
  if (!repeats.colorKept || !sameLanes(colorLanes, repeats.color)) {
    repeats.colorHalves = _mm_packs_epi32(halfLanes(colorLanes), _mm_setzero_si128());
    repeats.color = colorLanes;
    repeats.colorKept = true;
  }
  const __m128i colorHalves = repeats.colorHalves;
  // The position's 16 bytes, then the colour over its last 4, then the tail.
  static_assert(offsetof(EffectVertex, color) == 12 && offsetof(EffectVertex, uvColor) == 20 &&
                offsetof(EffectVertex, uvAlpha) == 24 && offsetof(EffectVertex, normal) == 28 &&
                offsetof(EffectVertex, uvDistortion) == 32);
  auto* bytes = reinterpret_cast<std::uint8_t*>(quad);
  const auto store = [&](int i, __m128 corner, __m128i tail) {
    std::uint8_t* v = bytes + i * sizeof(EffectVertex);
    _mm_storeu_ps(reinterpret_cast<float*>(v), corner);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(v + offsetof(EffectVertex, color)), colorHalves);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + offsetof(EffectVertex, uvColor)), tail);
  };
  store(0, c0, t0);
  store(1, c1, t1);
  store(2, c2, t2);
  store(3, c3, t3);
  // The bounds centre of the four corners, as recording would take it from
  // the stored vertices (its w is 1 whatever lane w held), with min and max
  // in the same order.
  const __m128 low = _mm_min_ps(_mm_min_ps(_mm_min_ps(_mm_min_ps(_mm_set1_ps(1.0e16f), c0), c1), c2), c3);
  const __m128 high = _mm_max_ps(_mm_max_ps(_mm_max_ps(_mm_max_ps(_mm_set1_ps(-1.0e16f), c0), c1), c2), c3);
  m::Vector4 middle = m::detail::toVector(_mm_mul_ps(_mm_add_ps(low, high), _mm_set1_ps(0.5f)));
  middle.w = 1.0f;
  recorder.add(quad, middle, color, flags, &p);
}

}  // namespace

// ---- Helpers ----

EffectDrawView makeDrawView(RenderContext& context, std::int32_t camera) {
  EffectDrawView view;
  Screen* screen = context.getScreen();
  if (!screen) return view;
  const RenderCamera& c = screen->getRenderCamera(camera);
  view.view = c.viewMatrix_;
  view.cameraRotation = rotationPart(c.invViewMatrix_);
  view.eye = m::Vector4{c.invViewMatrix_.row[3].x, c.invViewMatrix_.row[3].y, c.invViewMatrix_.row[3].z, 1.0f};
  view.exposure = screen->exposure_.load(std::memory_order_relaxed);
  view.screen = screen->index_;
  return view;
}

float emissiveExposureFactor(const m::Vector4& emissive, float exposure) {
  float d = std::fmax(emissive.x, std::fmax(emissive.y, emissive.z));
  if (!(d >= kEpsilon)) d = kEpsilon;
  const RenderConfig* config = RenderConfig::getInstance();
  const float a = config ? config->effectEmissiveTone[0] : 1.0f;
  float b = config ? config->effectEmissiveTone[1] : 1.0f;
  float c = exposure;
  if (!(c >= kEpsilon)) c = kEpsilon;
  if (!(b >= kEpsilon)) b = kEpsilon;
  const float l = a / c * d;
  const double ratio = (a / (b * b * c) * d + 1.0f) / (l + 1.0f) * l / (static_cast<double>(d) + 6.103515e-5);
  return static_cast<float>(std::pow(ratio, 0.85) * 1.25);
}

void basisFromDirection(m::Matrix4& out, const m::Vector4& up, const m::Vector4& direction) {
  out = m::matrixIdentity();
  m::Vector4 y = m::normalize3(m::clearW(up));
  if (m::dot3Scalar(y, y) < kEpsilon) y = xyz(0.0f, 1.0f, 0.0f);
  m::Vector4 z = m::subtract(m::clearW(direction), scaled(y, m::dot3Scalar(direction, y)));
  if (m::dot3Scalar(z, z) < kSideEpsilon) {
    // Looking along the axis: any z across it.
    z = m::cross3(std::fabs(y.x) < 0.9f ? xyz(1.0f, 0.0f, 0.0f) : xyz(0.0f, 0.0f, 1.0f), y);
  }
  z = m::normalize3(z);
  out.row[0] = m::cross3(y, z);
  out.row[1] = y;
  out.row[2] = z;
}

m::Vector4 quaternionSlerp(const m::Vector4& a, const m::Vector4& b, float t) {
  float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  m::Vector4 to = b;
  if (c < 0.0f) {
    c = -c;
    to = scaled(b, -1.0f);
  }
  float wa = 1.0f - t, wb = t;
  if (c < 0.9995f) {
    const float angle = std::acos(c);
    const float s = std::sin(angle);
    wa = std::sin((1.0f - t) * angle) / s;
    wb = std::sin(t * angle) / s;
  }
  m::Vector4 q = m::add(scaled(a, wa), scaled(to, wb));
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return length > 0.0f ? scaled(q, 1.0f / length) : m::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

// ---- The emitter's preparation ----

void EffectEmitter::drawParticles(EffectParticle* const* list, std::uint32_t count, const EffectDrawView& view) const {
  if (!epm || !effect) return;
  if (epm->flag1Bit(effect::kFlag1Batched)) {
    buildBatchDraw(list, count, view);
    return;
  }
  const EmitterSetup setup(*this);
  QuadRepeats repeats;
  const QuadSpriteRecorder recorder(this, view.screen, view.view, setup.fade);
  // The particles lie anywhere in their pool: each one's first line is
  // fetched 16 on, its draw copy's quad lines 8 on (through the first).
  constexpr std::uint32_t kLineAhead = 16;
  constexpr std::uint32_t kDrawAhead = 8;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i + kLineAhead < count) __builtin_prefetch(list[i + kLineAhead]);
    if (i + kDrawAhead < count) {
      const auto* d = reinterpret_cast<const char*>(&list[i + kDrawAhead]->cold->draw.drawFlags);
      __builtin_prefetch(d);
      __builtin_prefetch(d + 64);
      __builtin_prefetch(d + 128);
    }
    const EffectParticle& p = *list[i];
    if (setup.quad(p.cold->draw.drawFlags)) {
      prepareQuad(*this, setup, p, view, repeats, recorder);
    } else {
      buildParticleDraw(p, view);
    }
  }
  if (gpuParticles) addGpuParticleSprite(this, view.screen, view.view, drawCopy.position);
}

void EffectEmitter::buildParticleDraw(const EffectParticle& p, const EffectDrawView& view) const {
  const ParticleDrawState& d = p.cold->draw;
  const EmitterSetup setup(*this);
  if (setup.quad(d.drawFlags)) {
    QuadRepeats repeats;
    prepareQuad(*this, setup, p, view, repeats, QuadSpriteRecorder(this, view.screen, view.view, setup.fade));
    return;
  }
  const NB_IMAGE& image = imageOf(*this);
  std::uint64_t flags = d.drawFlags | kDistanceFadeBit;
  if (drawCopy.flags & kEmitterFlag8) {
    flags |= kEmitterBit8;
  } else {
    flags &= ~kEmitterBit8;
  }
  const m::Vector4 color = particleColor(*this, d, emissiveOf(d, true, view));
  m::Vector4 position = m::clearW(d.worldPosition);
  if (epm->offset != 0.0f) {
    position = m::add(position, scaled(m::normalize3(m::subtract(m::clearW(view.eye), position)), epm->offset));
  }
  const m::Vector4 toCamera = m::subtract(m::clearW(view.eye), position);
  const m::Matrix4 parent = rotationPart(d.matrix);
  const bool parentScale = epm->flag1Bit(kFlag1ParentMatrix);

  // The orientation.
  m::Matrix4 basis = m::matrixIdentity();
  bool billboard = false;
  if (epm->flag1Bit(effect::kFlag1ThreeD)) {
    basis = rotationFor(*epm, m::Vector4{d.rotation.x, d.rotation.y, d.rotation.z, 0.0f});
    const bool fit = epm->flag1Bit(kFlag1FitAngles);
    const bool faceTravel = epm->flag1Bit(kFlag1FaceTravel);
    const m::Vector4 travel = m::normalize3(m::clearW(d.travelDirection));
    if (fit) {
      if (!d.moving) return;
      turnAxisOnto(basis, epm->fitAngleFront, travel);
      const m::Vector4 toEye = m::normalize3(toCamera);
      const float c = m::dot3Scalar(toEye, travel);
      if (std::fabs(c) >= kEpsilon) {
        const m::Vector4 across = m::subtract(toEye, scaled(travel, c));
        if (m::dot3Scalar(across, across) > 0.0f) turnAxisOnto(basis, epm->fitAngleView, m::normalize3(across));
      }
    } else if (faceTravel) {
      if (!d.moving) return;
      m::Vector4 angles = travel;
      m::directionToAngles(angles);
      basis = m::matrixMultiply(basis, m::makeRotationFromAngles(angles));
    }
    if (epm->physicsEnable) basis = m::matrixMultiply(basis, m::matrixFromAxisAngle(d.rollAxis, d.rollAngle));
    if (fit || faceTravel) {
      // As computed.
    } else if (epm->flag1Bit(kFlag1FaceY)) {
      basisFromDirection(basis, basis.row[1], toCamera);
      billboard = true;
    } else if (epm->flag1Bit(kFlag1FaceParentY)) {
      basisFromDirection(basis, m::matrixMultiply(basis, parent).row[1], toCamera);
      billboard = true;
    } else if (parentScale) {
      basis = m::matrixMultiply(basis, parent);
    } else {
      m::Matrix4 unit = parent;
      m::orthonormalizeKeepZ(unit);
      basis = m::matrixMultiply(basis, rotationPart(unit));
    }
  } else if (epm->flag1Bit(kFlag1FaceY) || epm->flag1Bit(kFlag1FaceParentY)) {
    m::Matrix4 facing;
    basisFromDirection(facing, epm->flag1Bit(kFlag1FaceY) ? xyz(0.0f, 1.0f, 0.0f) : parent.row[1], toCamera);
    basis = m::matrixMultiply(m::makeRotationZMatrix(-d.rotation.z), facing);
    billboard = true;
  } else if (!epm->flag1Bit(effect::kFlag1Trail)) {
    basis = view.cameraRotation;
    if (d.rotation.z != 0.0f) basis = m::matrixMultiply(m::makeRotationZMatrix(d.rotation.z), basis);
    billboard = true;
  }
  if (billboard && parentScale) {
    for (int i = 0; i < 3; ++i) basis.row[i] = scaled(basis.row[i], m::vectorLength3(parent.row[i]));
  }
  // The basis scaled by the particle's size.
  m::Matrix4 sized = basis;
  const float size[3] = {d.scale.x * image.spriteScale, d.scale.y * image.spriteScale, d.scale.z * image.spriteScale};
  for (int i = 0; i < 3; ++i) sized.row[i] = scaled(m::clearW(basis.row[i]), size[i]);
  sized.row[3] = m::Vector4{position.x, position.y, position.z, 1.0f};
  const EffectFade fade = fadeOf(*this);

  // Model particles.
  if (effect::isModelImage(image.kind)) {
    const EffImageSlot* slot = p.imageSlot;
    if (!slot || !slot->models) return;
    const std::uint32_t variants = image.modelVariantCount > 0 ? image.modelVariantCount : 1;
    const auto frame = static_cast<std::uint32_t>(d.modelFrame >= 0 ? d.modelFrame : 0) % variants;
    EffectModelObject* model = slot->models[frame];
    if (!model) return;
    if (image.kind == effect::kImageEffectModel) {
      if (EffectModel* effectModel = model->effectModel()) {
        addEffectModelObject(effectModel, sized, color, flags, d.colorUv, view.view, fade, this, view.screen, &p);
      }
    } else {
      addExternalModelObject(model, sized, color, flags, d.colorUv, view.view, fade, this, view.screen, &p);
    }
    return;
  }
  if (epm->flag1Bit(effect::kFlag1Trail)) {
    buildTrailDraw(p, view, flags);
    return;
  }
  if (epm->flag1Bit(effect::kFlag1BoneTrail)) {
    buildChainDraw(p, view, flags);
    return;
  }

  const m::Vector4* uvVectors[3] = {&d.colorUv, &d.alphaUv, &d.distortionUv};
  const Frames frames(*epm, image, d.uv, uvVectors);
  const float mx = 1.0f - image.centerX;
  const float cy = image.centerY;
  const auto place = [&](float x, float y, float z) {
    return m::add(m::add(m::add(scaled(sized.row[0], x), scaled(sized.row[1], y)), scaled(sized.row[2], z)),
                  m::clearW(sized.row[3]));
  };
  if (effect::drawBit(flags, effect::kDrawVolumeDecal)) {
    EffectVertex* box = allocTrailVertices(14, view.screen);
    if (!box) return;
    const float depth = image.boxDepth;
    for (int i = 0; i < 14; ++i) {
      const std::uint8_t corner = kBoxStrip[i];
      const float x = (corner & 1) ? mx : -(1.0f - mx);
      const float y = (corner & 2) ? cy : -(1.0f - cy);
      const float z = (corner & 4) ? depth : -(1.0f - depth);
      box[i] = EffectVertex{};
      writePosition(box[i], place(x, y, z));
      writeColor(box[i], color);
    }
    addParticleSprite(14, box, color, flags, true, view.view, fade, this, view.screen, &p, &sized);
    return;
  }
  EffectVertex* quad = allocTrailVertices(4, view.screen);
  if (!quad) return;
  // The sprite plane's two axes from the pivot: x from -(1 - m) to m, y
  // from c down to -(1 - c).
  const m::Vector4 center = m::clearW(sized.row[3]);
  const m::Vector4 left = scaled(sized.row[0], -(1.0f - mx)), right = scaled(sized.row[0], mx);
  const m::Vector4 top = scaled(sized.row[1], cy), bottom = scaled(sized.row[1], -(1.0f - cy));
  const m::Vector4 corners[4] = {m::add(m::add(center, left), top), m::add(m::add(center, left), bottom),
                                 m::add(m::add(center, right), top), m::add(m::add(center, right), bottom)};
  const std::uint16_t halves[4] = {m::floatToHalf(color.x), m::floatToHalf(color.y), m::floatToHalf(color.z),
                                   m::floatToHalf(color.w)};
  for (int i = 0; i < 4; ++i) {
    writePosition(quad[i], corners[i]);
    std::memcpy(quad[i].color, halves, sizeof halves);
    std::memset(quad[i].normal, 0, sizeof quad[i].normal);
  }
  const bool mirrorU = epm->flag1Bit(kFlag1NoUFlip);
  const bool mirrorV = epm->flag1Bit(kFlag1NoVFlip);
  storeQuadUvs<&EffectVertex::uvColor>(frames.track[0], mirrorU, mirrorV, quad);
  storeQuadUvs<&EffectVertex::uvAlpha>(frames.track[1], mirrorU, mirrorV, quad);
  storeQuadUvs<&EffectVertex::uvDistortion>(frames.track[2], mirrorU, mirrorV, quad);
  addParticleSprite(4, quad, color, flags, true, view.view, fade, this, view.screen, &p, nullptr);
}

void EffectEmitter::buildTrailDraw(const EffectParticle& p, const EffectDrawView& view, std::uint64_t flags) const {
  const HistoryRing<TrailPoint>& ring = p.cold->trail;
  const std::uint32_t n = ring.count;
  if (n < 2 || !ring.data) return;
  const std::int32_t k = samplesPerSegment(epm->scale[2]);
  const std::uint64_t reserve = std::uint64_t{2} * n * static_cast<std::uint32_t>(k);
  if (reserve > 0x7FFFFFFF) return;
  EffectVertex* vertices = allocTrailVertices(static_cast<std::int32_t>(reserve), view.screen);
  if (!vertices) return;
  const ParticleDrawState& d = p.cold->draw;
  const m::Vector4 color = particleColor(*this, d, emissiveOf(d, false, view));

  m::Vector4* positions = scratch(positionScratch, n);
  std::uint32_t* kept = scratch(keptScratch, n);
  float* lengths = scratch(lengthScratch, n);
  float* fractions = scratch(fractionScratch, std::uint64_t{1} + static_cast<std::uint32_t>(k));
  StripSample* samples = scratch(sampleScratch, std::uint64_t{1} + std::uint64_t{n} * static_cast<std::uint32_t>(k));
  if (!positions || !kept || !lengths || !fractions || !samples) return;
  for (std::uint32_t j = 0; j < n; ++j) positions[j] = ring.at(j).position;
  const std::uint32_t count = sampleStrip(positions, n, k, kept, lengths, fractions, samples);

  const bool threeD = epm->flag1Bit(effect::kFlag1ThreeD);
  const m::Vector4 eye = m::clearW(view.eye);
  const m::Vector4 p0 = m::clearW(positions[kept[0]]);
  const m::Vector4 p1 = m::clearW(positions[kept[count > 1 ? 1 : 0]]);
  const m::Vector4 wholeSide = normalizedIfLong(m::cross3(m::subtract(p1, p0), m::subtract(eye, p0)));
  const float widthScale = epm->flag1Bit(kFlag1ParentMatrix) ? largestAxis(d.matrix) : 1.0f;
  const float half = epm->flag1Bit(effect::kFlag1WidthScaled) ? 1.0f : 0.5f;
  const m::Vector4* uvVectors[3] = {&d.colorUv, &d.alphaUv, &d.distortionUv};
  const Frames frames(*epm, imageOf(*this), d.uv, uvVectors);
  const std::uint16_t halves[4] = {m::floatToHalf(color.x), m::floatToHalf(color.y), m::floatToHalf(color.z),
                                   m::floatToHalf(color.w)};

  // The points around the sample (the first sample: the first point twice).
  const TrailPoint* fromPoint = &ring.at(kept[0]);
  const TrailPoint* toPoint = fromPoint;
  std::uint32_t segment = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const StripSample& s = samples[i];
    float t = 0.0f;
    if (i > 0) {
      if (s.to != segment) {
        fromPoint = &ring.at(kept[s.from]);
        toPoint = &ring.at(kept[s.to]);
        segment = s.to;
      }
      t = s.t;
    }
    const TrailPoint& from = *fromPoint;
    const TrailPoint& to = *toPoint;
    m::Vector4 side;
    if (threeD) {
      const m::Vector4 q = quaternionSlerp(from.rotation, to.rotation, t);
      const float rotationX = from.rotationX + (to.rotationX - from.rotationX) * t;
      const m::Vector4 x = m::matrixFromQuaternion(q).row[0];
      side = normalizedIfLong(m::transform3x3(x, m::matrixFromAxisAngle(s.direction, rotationX)));
    } else if (epm->flag1Bit(kFlag1SidePerSample)) {
      const m::Vector4 toSample = m::normalize3(m::subtract(s.position, eye));
      const m::Vector4 dir = m::normalize3(s.direction);
      const float c = m::dot3Scalar(toSample, dir);
      side = std::fabs(c) < kEpsilon
                 ? wholeSide
                 : m::cross3(toSample, normalizedIfLong(m::subtract(dir, scaled(toSample, c))));
    } else {
      side = wholeSide;
    }
    const float width = (from.width + (to.width - from.width) * t) * widthScale * half;
    EffectVertex& plus = vertices[2 * i];
    EffectVertex& minus = vertices[2 * i + 1];
    const m::Vector4 across = scaled(side, width);
    writePosition(plus, m::add(s.position, across));
    writePosition(minus, m::subtract(s.position, across));
    std::memcpy(plus.color, halves, sizeof halves);
    std::memcpy(minus.color, halves, sizeof halves);
    std::memset(plus.normal, 0, sizeof plus.normal);
    std::memset(minus.normal, 0, sizeof minus.normal);
    storeStripUvs(frames, s.along, plus, minus);
  }
  addParticleSprite(static_cast<std::int32_t>(2 * count), vertices, color, flags, false, view.view, fadeOf(*this),
                    this, view.screen, &p, nullptr);
}

void EffectEmitter::buildChainDraw(const EffectParticle& p, const EffectDrawView& view, std::uint64_t flags) const {
  const std::uint32_t n = boneChain.count();
  const HistoryRing<BoneTrailPoint>& ring = p.cold->boneTrail;
  if (n < 2 || !ring.data) return;
  const std::uint32_t s = ring.count / n;
  if (s < 2) return;
  const std::int32_t k = samplesPerSegment(epm->scale[2]);
  const float f = epm->scale[0] - std::trunc(epm->scale[0]);
  const std::uint64_t column = std::uint64_t{s} * static_cast<std::uint32_t>(k);
  if (column * n > 0x7FFFFFF) return;
  const ParticleDrawState& d = p.cold->draw;
  const m::Vector4 color = particleColor(*this, d, emissiveOf(d, false, view));
  m::Vector4* grid = scratch(gridScratch, column * n);
  if (!grid) return;
  const auto at = [&](std::uint32_t entry, std::int64_t step) {
    if (step < 0) step = 0;
    if (step >= s) step = s - 1;
    return m::clearW(ring.at(static_cast<std::uint32_t>(step) * n + entry).position);
  };
  for (std::uint32_t entry = 0; entry < n; ++entry) {
    m::Vector4* col = grid + entry * column;
    for (std::int32_t j = 0; j < k; ++j) col[j] = at(entry, 0);
    for (std::uint32_t i = 1; i < s; ++i) {
      for (std::int32_t j = 1; j <= k; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(k);
        col[i * k + (j - 1)] = j == k ? at(entry, i)
                                      : catmullRomPoint(at(entry, i - 2), at(entry, i - 1), at(entry, i),
                                                        at(entry, std::int64_t(i) + 1), t);
      }
    }
    if (entry == n - 1 && f > 0.0f) {
      const m::Vector4* previous = col - column;
      for (std::uint64_t v = 0; v < column; ++v) col[v] = lerp(previous[v], col[v], f);
    }
  }
  // Across-positions from the oldest step.
  float total = 0.0f;
  for (std::uint32_t entry = 0; entry + 1 < n; ++entry) total += m::vectorLength3(m::subtract(at(entry + 1, 0), at(entry, 0)));
  const m::Vector4* uvVectors[3] = {&d.colorUv, &d.alphaUv, &d.distortionUv};
  const Frames frames(*epm, imageOf(*this), d.uv, uvVectors);
  const EffectFade fade = fadeOf(*this);
  float across = 0.0f;
  for (std::uint32_t entry = 0; entry + 1 < n; ++entry) {
    const float share = total > 0.0f ? m::vectorLength3(m::subtract(at(entry + 1, 0), at(entry, 0))) / total : 0.0f;
    EffectVertex* strip = allocTrailVertices(static_cast<std::int32_t>(2 * column), view.screen);
    if (!strip) return;
    std::int32_t written = 0;
    const m::Vector4* left = grid + entry * column;
    const m::Vector4* right = left + column;
    for (std::uint64_t v = 0; v < column; ++v) {
      if (m::vectorLength3(m::subtract(left[v], right[v])) == 0.0f) continue;
      const std::uint64_t step = v / static_cast<std::uint32_t>(k);
      const float t = static_cast<float>(v % static_cast<std::uint32_t>(k) + 1) / static_cast<float>(k);
      const float a = step == 0 ? 0.0f : (static_cast<float>(step - 1) + t) / static_cast<float>(s - 1);
      for (int side = 0; side < 2; ++side) {
        EffectVertex& out = strip[written++];
        out = EffectVertex{};
        writePosition(out, side == 0 ? left[v] : right[v]);
        writeColor(out, color);
        const float c = side == 0 ? across : across + share;
        frames.track[0].storeGrid(out.uvColor, a, c);
        frames.track[1].storeGrid(out.uvAlpha, a, c);
        frames.track[2].storeGrid(out.uvDistortion, a, c);
      }
    }
    across += share;
    if (written < 3) continue;
    addParticleSprite(written, strip, color, flags, false, view.view, fade, this, view.screen, &p, nullptr);
  }
}

void EffectEmitter::buildBatchDraw(EffectParticle* const* list, std::uint32_t count, const EffectDrawView& view) const {
  if (count < 2) return;
  std::int32_t k = effect->curveBit(epmIndex, kCurveScaleGraph)
                       ? math::truncateSaturated(effect::readGraph(effect->graph(epmIndex, 2), 0.0f))
                       : math::truncateSaturated(epm->scale[2]);
  if (k < 1) k = 1;
  if (k > 4096) k = 4096;
  const std::uint64_t reserve = std::uint64_t{2} * count * static_cast<std::uint32_t>(k);
  if (reserve > 0x7FFFFFFF) return;
  EffectVertex* vertices = allocTrailVertices(static_cast<std::int32_t>(reserve), view.screen);
  if (!vertices) return;
  m::Vector4* positions = scratch(positionScratch, count);
  std::uint32_t* kept = scratch(keptScratch, count);
  float* lengths = scratch(lengthScratch, count);
  float* fractions = scratch(fractionScratch, std::uint64_t{1} + static_cast<std::uint32_t>(k));
  StripSample* samples = scratch(sampleScratch, std::uint64_t{1} + std::uint64_t{count} * static_cast<std::uint32_t>(k));
  if (!positions || !kept || !lengths || !fractions || !samples) return;
  for (std::uint32_t j = 0; j < count; ++j) positions[j] = list[j]->cold->draw.worldPosition;
  const std::uint32_t n = sampleStrip(positions, count, k, kept, lengths, fractions, samples);
  const m::Vector4 eye = m::clearW(view.eye);
  const m::Vector4* uvVectors[3] = {&colorUvDraw, &alphaUvDraw, &distortionUvDraw};
  float uv[3][4];
  const NB_IMAGE& image = animationDraw.image() ? *animationDraw.image() : imageOf(*this);
  for (int t = 0; t < 3; ++t) {
    std::memcpy(uv[t], animationDraw.uv(static_cast<effect::TextureAnimation::Track>(t)), sizeof uv[t]);
  }
  Frames frames(*epm, image, uv, uvVectors);
  const auto vertexColor = [&](const EffectParticle& q) {
    const ParticleDrawState& d = q.cold->draw;
    const m::Vector4 e = xyz(d.emissive.x * d.emissive.w, d.emissive.y * d.emissive.w, d.emissive.z * d.emissive.w);
    return particleColor(*this, d, e);
  };
  // Graph 46 is the strip's alpha factor while it is animated; a strip
  // without it keeps its alpha (the zeroed start value would hide it).
  const float alphaFactor = effect->curveBit(epmIndex, effect::kCurveGraph46) ? graph46Draw : 1.0f;
  m::Vector4 firstColor = vertexColor(*list[0]);
  firstColor.w *= alphaFactor;
  for (std::uint32_t i = 0; i < n; ++i) {
    const StripSample& s = samples[i];
    const EffectParticle& a = *list[kept[i == 0 ? 0 : s.from]];
    const EffectParticle& b = *list[kept[i == 0 ? 0 : s.to]];
    const float t = i == 0 ? 0.0f : s.t;
    const m::Vector4 side = normalizedIfLong(m::cross3(s.direction, m::subtract(s.position, eye)));
    const ParticleDrawState& da = a.cold->draw;
    const ParticleDrawState& db = b.cold->draw;
    const float width = (da.scale.x + a.graph47) + ((db.scale.x + b.graph47) - (da.scale.x + a.graph47)) * t;
    m::Vector4 color = lerp(vertexColor(a), vertexColor(b), t);
    color.w *= alphaFactor;
    const float scales[3] = {da.colorUv.z + (db.colorUv.z - da.colorUv.z) * t,
                             da.alphaUv.z + (db.alphaUv.z - da.alphaUv.z) * t,
                             da.distortionUv.z + (db.distortionUv.z - da.distortionUv.z) * t};
    for (int track = 0; track < 3; ++track) frames.track[track].scale = scales[track];
    EffectVertex& plus = vertices[2 * i];
    EffectVertex& minus = vertices[2 * i + 1];
    plus = EffectVertex{};
    minus = EffectVertex{};
    writePosition(plus, m::add(s.position, scaled(side, width * 0.5f)));
    writePosition(minus, m::subtract(s.position, scaled(side, width * 0.5f)));
    writeColor(plus, color);
    writeColor(minus, color);
    storeStripUvs(frames, s.along, plus, minus);
  }
  addParticleSprite(static_cast<std::int32_t>(2 * n), vertices, firstColor, list[0]->cold->draw.drawFlags, false,
                    view.view, fadeOf(*this), this, view.screen, list[0], nullptr);
}

}  // namespace ovn
