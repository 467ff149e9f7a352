// Particles: the spawn, the per-step pass with its death test and trail
// substeps, and the value channels (offset, rotation, scale, speed, colour,
// emissive, len, angle, UV) with the floor physics of the speed.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_graph.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_random.h"
#include "engine/effect/effect_step.h"
#include "engine/effect/particle_gpu.h"
#include "engine/render/config/render_config.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/light/light_manager.h"

namespace ovn {
namespace {

namespace m = math;
using namespace effect;

// The graphs of the UV randoms, in their draw order.
constexpr std::uint32_t kUvGraphs[6] = {10, 11, 48, 49, 50, 51};

constexpr float kBlack = 1.0f / 255.0f;

bool nearZero(float x) { return std::fabs(x) < kEpsilon; }
std::uint64_t bit(std::uint32_t n) { return std::uint64_t{1} << n; }

// The 30 steps of the spawn's random bases (speed to UV) at once:
// state x 214013^30 + 2531011 (214013^29 + ... + 1), mod 2^32.
constexpr std::uint32_t kEmptyDrawSteps = 30;
constexpr std::uint32_t kEmptyDrawsMultiplier = [] {
  std::uint32_t m = 1;
  for (std::uint32_t i = 0; i < kEmptyDrawSteps; ++i) m *= 214013u;
  return m;
}();
constexpr std::uint32_t kEmptyDrawsIncrement = [] {
  std::uint32_t c = 0;
  for (std::uint32_t i = 0; i < kEmptyDrawSteps; ++i) c = c * 214013u + 2531011u;
  return c;
}();

// A run of draws reserved at once from the effects' sequence (effect_random.h).
struct Draws {
  std::uint32_t state;
  // Every draw takes its step; one of an empty range is +0 (r x 0 / 32767 -
  // 0), which most of a record's ranges are, without the division.
  float signedOf(float range) {
    if (range != 0.0f) return randomFloatSigned(&state, range);
    randomRaw(&state);
    return 0.0f;
  }
  float base(std::int32_t mode, float range) { return (mode & 1) ? 1.0f + signedOf(range) : signedOf(range); }
};
float combine(float value, float base, std::int32_t mode) { return (mode & 1) ? value * base : value + base; }

// (y / x, z / x) from the spawn values before the random base with base
// mode 2 (both 0 when x is 0), (1, 1) for any other mode.
void spawnRatio(std::int32_t baseMode, const m::Vector4& v, float ratio[2]) {
  ratio[0] = ratio[1] = 1.0f;
  if (baseMode != 2) return;
  if (v.x == 0.0f) {
    ratio[0] = ratio[1] = 0.0f;
    return;
  }
  ratio[0] = v.y / v.x;
  ratio[1] = v.z / v.x;
}

// (x, x r1, x r2) with a base mode.
m::Vector4 followX(std::int32_t baseMode, const m::Vector4& v, const float ratio[2]) {
  if (baseMode == 0) return v;
  return m::detail::toVector(_mm_setr_ps(v.x, v.x * ratio[0], v.x * ratio[1], v.w));
}

// Built in a vector register and stored whole: a vector put together from
// scalar stores and read back at once in a step's arithmetic waits for the
// stores to drain, on every particle.
m::Vector4 vec3(const float v[3]) { return m::detail::toVector(_mm_setr_ps(v[0], v[1], v[2], 0.0f)); }
m::Vector4 vec4(const float v[4]) { return m::detail::toVector(_mm_loadu_ps(v)); }
// v with w 1, for the same reason.
m::Vector4 withW1(const m::Vector4& v) {
  return m::detail::toVector(m::detail::select(_mm_set1_ps(1.0f), m::detail::load(v), m::detail::xyzBits()));
}

// Stores v unless dst holds its bits already: a line a step leaves
// unwritten is not written back to memory. The stored bits are the same
// either way.
[[gnu::always_inline]] inline bool sameBits(__m128 a, __m128 b) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b))) == 0xFFFF;
}
[[gnu::always_inline]] inline void storeIfChanged(m::Vector4& dst, const m::Vector4& v) {
  if (!sameBits(m::detail::load(dst), m::detail::load(v))) dst = v;
}
// The particle matrix: rows 0 to 2 in the particle, row 3 in its cold part
// when it is not (0, 0, 0, 1), which it is but for a parent with infinite
// or NaN rows.
[[gnu::always_inline]] inline void storeIfChanged(ParticleAxes& dst, const m::Matrix4& v) {
  __m128i same = _mm_set1_epi32(-1);
  for (int i = 0; i < 3; ++i) {
    same = _mm_and_si128(same, _mm_cmpeq_epi32(_mm_castps_si128(m::detail::load(dst.row[i])),
                                               _mm_castps_si128(m::detail::load(v.row[i]))));
  }
  if (_mm_movemask_epi8(same) != 0xFFFF) {
    for (int i = 0; i < 3; ++i) dst.row[i] = v.row[i];
  }
}
[[gnu::always_inline]] inline void storeMatrix(EffectParticle& p, const m::Matrix4& v) {
  storeIfChanged(p.matrix, v);
  if (!sameBits(m::detail::load(v.row[3]), _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f))) {
    p.cold->matrixRow3 = v.row[3];
    p.state |= EffectParticle::kMatrixRow3;
  } else if (p.state & EffectParticle::kMatrixRow3) {
    p.state &= ~EffectParticle::kMatrixRow3;
  }
}

// m::transform3x3 by the particle matrix, which reads its rows 0 to 2 only.
[[gnu::always_inline]] inline m::Vector4 turnByAxes(const m::Vector4& v, const ParticleAxes& axes) {
  m::Matrix4 matrix;
  for (int i = 0; i < 3; ++i) matrix.row[i] = axes.row[i];
  return m::transform3x3(v, matrix);
}

[[gnu::noinline]] void multiplyEachPower(m::Vector4& v, const float* mult, int components, float dt) {
  for (int i = 0; i < components; ++i) lane(v, i) *= std::pow(mult[i], dt);
}
// v x mult ^ dt per component; skipped when every component is 1. The test
// is one compare, inlined, and the powers are out of line: the steps of most
// records multiply by 1.
[[gnu::always_inline]] inline void multiplyPower(m::Vector4& v, const float* mult, int components, float dt) {
  const __m128 m = components == 4 ? _mm_loadu_ps(mult) : _mm_setr_ps(mult[0], mult[1], mult[2], 1.0f);
  if (_mm_movemask_ps(_mm_cmpeq_ps(m, _mm_set1_ps(1.0f))) == 0xF) return;
  multiplyEachPower(v, mult, components, dt);
}

float configLifeScale() {
  const RenderConfig* config = RenderConfig::getInstance();
  return config ? config->effectLifeScale : 1.0f;
}

LightManager* lights() {
  RenderManager* render = RenderManager::getInstance();
  return render ? render->lightManager_ : nullptr;
}

// The particle's draw flags from its record, image and emitter.
std::uint64_t drawFlagsOf(const EffectEmitter& e, const NB_EPM& epm, const NB_IMAGE& image, const EffectData& effect) {
  const auto f1 = [&](std::uint32_t n) { return epm.flag1Bit(n); };
  std::uint64_t flags = bit(0) | bit(1) | bit(33);
  const bool frontLayer = e.drawLayer == 16 || e.drawLayer == 20 || e.drawLayer == 21 || e.drawLayer == 22;
  if (!f1(3)) flags |= bit(2);
  if (!f1(25) && !epm.flag2Bit(15)) flags |= bit(3);
  if (f1(2)) flags |= bit(4);
  if (f1(8)) flags |= bit(7);
  if (frontLayer) flags |= bit(3) | bit(7);
  static constexpr std::uint32_t kBlendBits[] = {8, 10, 9, 11, 12, 13};
  if (epm.blendKind >= 1 && epm.blendKind <= 6) flags |= bit(kBlendBits[epm.blendKind - 1]);
  if (f1(26) || f1(59)) {
    flags |= bit(16);
  } else if (f1(27)) {
    flags |= bit(17);
  }
  const bool b18 = f1(18), b30 = f1(30), b31 = f1(31);
  if (b30 && !b18 && !b31) flags |= bit(18);
  if (b31 && !b18 && !b30) flags |= bit(19);
  if (b18 && !b30 && !b31) flags |= bit(20);
  if (image.kind == kImageMultiAlpha) flags |= bit(21);
  if (e.attachment.attachKind == kKindCamera && !(e.attachment.attachFlags & (1 << 4))) flags |= bit(24);
  if (f1(23)) flags |= bit(25);
  if (f1(44)) flags |= bit(26);
  if (f1(45)) flags |= bit(27);
  if (f1(46)) flags |= bit(29);
  if (f1(53)) flags |= bit(30);
  if (f1(55)) {
    flags |= bit(31);
    if (!effect.curveBit(e.epmIndex, kCurveGradColorOff)) flags |= bit(36);
    if (!effect.curveBit(e.epmIndex, kCurveGradAlphaOff)) flags |= bit(37);
  }
  if (f1(56)) flags |= bit(32);
  if (f1(59)) flags |= bit(35);
  const RenderConfig* config = RenderConfig::getInstance();
  const bool softSwitch = config ? config->effectSoftParticle != 0.0f : true;
  if (!nearZero(epm.softness) && (f1(37) || softSwitch)) flags |= bit(38);
  if (epm.flag2Bit(15)) flags |= bit(39);
  return flags;
}

// Whether every draw of the record's spawns has an empty range: each then
// gives +0 (a multiplying base 1) whatever the generator's state. Checks
// the spin draws of every kind of particle, so a record whose spin is not
// drawn may count as drawing.
bool drawsAreEmpty(const EffectData& effect, std::uint32_t index, const NB_EPM& epm) {
  const auto empty = [](const float* v, int n) {
    for (int i = 0; i < n; ++i) {
      if (v[i] != 0.0f) return false;
    }
    return true;
  };
  if (epm.lifeRandom != 0 || epm.lenRandom != 0.0f || !empty(epm.speedRandom, 3) || !empty(epm.scaleRandom, 3) ||
      !empty(epm.colorRandom, 4) || !empty(epm.color2Random, 4) || !empty(epm.positionRandom, 3) ||
      !empty(epm.rotationRandom, 3) || !empty(epm.angleRandom, 3) || !empty(epm.rotatePlusRandom, 3) ||
      !empty(epm.anglePlusRandom, 3)) {
    return false;
  }
  for (std::uint32_t slot : kUvGraphs) {
    if (effect.graph(index, slot).randomRange != 0.0f) return false;
  }
  for (std::uint32_t j = 0; j < effect.nodeOffsetCount; ++j) {
    if (!empty(effect.nodeOffsets[j].randomRange, 4)) return false;
  }
  return true;
}

// The draws a spawn that goes on reserves: its life's (with a life), the 30
// random bases, a vector per node offset, the spin and the angle velocity.
std::uint32_t spawnDrawCount(const EffectData& effect, std::uint32_t index, const NB_EPM& epm) {
  const bool threeD = epm.flag1Bit(kFlag1ThreeD);
  const bool rotationAnimated = effect.curveBit(index, kCurveRotation);
  const std::uint32_t spinDraws = threeD ? 3 : (rotationAnimated ? 0 : 1);
  return (epm.lifeFrames != 0 ? 1 : 0) + 30 + 4 * effect.nodeOffsetCount + spinDraws + 3;
}

// Whether a step of the record reads its particles' random bases: a channel
// that follows its graphs combines them, a base mode reads the ratios.
bool readsRandoms(const EffectData& effect, std::uint32_t index, const NB_EPM& epm) {
  for (std::uint32_t curve : {kCurveRotation, kCurveScale, kCurveSpeed, kCurveColorA, kCurveColorA + 1, kCurveLen,
                              kCurveAngle, kCurveColorUv, kCurveEmissiveA, kCurveEmissiveA + 1, kCurveAlphaUv,
                              kCurveDistortionUv}) {
    if (effect.curveBit(index, curve)) return true;
  }
  return epm.rotationBaseMode != 0 || epm.scaleBaseMode != 0 || epm.speedBaseMode != 0 || epm.angleBaseMode != 0 ||
         epm.colorBaseMode != 0 || epm.color2BaseMode != 0;
}

}  // namespace

// ---- The channels ----
// Inlined into their callers: a vector returned from a call comes back in
// two registers, is put together on the stack by two stores and is read
// back at once, which waits for the stores to drain, on every particle.

[[gnu::always_inline]] inline float EffectEmitterSystem::Channels::graphTime(std::uint32_t slot) const {
  if (atSpawn) return 0.0f;
  return effect::graphTimeOf(slot, index, particle.age, particle.life, effect);
}

[[gnu::always_inline]] inline float EffectEmitterSystem::Channels::graph(std::uint32_t slot) const {
  return effect::readGraph(effect.graph(index, slot), graphTime(slot));
}

[[gnu::always_inline]] inline m::Vector4 EffectEmitterSystem::Channels::graphs3(std::uint32_t first) const {
  const float x = graph(first), y = graph(first + 1), z = graph(first + 2);
  return m::detail::toVector(_mm_setr_ps(x, y, z, 0.0f));
}

// Graphs (at time 0 at the spawn) or the constant, combined with the random
// bases.
[[gnu::always_inline]] inline m::Vector4 EffectEmitterSystem::Channels::vector3(bool animated, std::uint32_t firstGraph, const float constant[3],
                                                  const float bases[3], std::int32_t randomMode) const {
  const m::Vector4 v = animated ? graphs3(firstGraph) : vec3(constant);
  return m::detail::toVector(_mm_setr_ps(combine(v.x, bases[0], randomMode), combine(v.y, bases[1], randomMode),
                                         combine(v.z, bases[2], randomMode), v.w));
}

// Colour or emissive: the constant RGBA, with one curve bit the constant RGB
// and the alpha graph, with both all four graphs; then the random bases.
[[gnu::always_inline]] inline m::Vector4 EffectEmitterSystem::Channels::color(std::uint32_t firstGraph, std::uint32_t curveBit,
                                                const float constant[4], const float bases[4],
                                                std::int32_t randomMode, float ratio[2], std::int32_t baseMode) const {
  const bool a = effect.curveBit(index, curveBit);
  const bool b = effect.curveBit(index, curveBit + 1);
  m::Vector4 v = vec4(constant);
  if (a && b) {
    v = m::Vector4{graph(firstGraph), graph(firstGraph + 1), graph(firstGraph + 2), graph(firstGraph + 3)};
  } else if (a || b) {
    v.w = graph(firstGraph + 3);
  }
  if (atSpawn) spawnRatio(baseMode, v, ratio);
  return m::detail::toVector(_mm_setr_ps(combine(v.x, bases[0], randomMode), combine(v.y, bases[1], randomMode),
                                         combine(v.z, bases[2], randomMode), combine(v.w, bases[3], randomMode)));
}

bool EffectEmitterSystem::extrasArePlain(const EffectEmitter& e) {
  const EffectData& effect = *e.effect;
  const NB_EPM& epm = *e.epm;
  const NB_IMAGE& image = effect.images[epm.imageIndex];
  return image.colorFrames < 1 && image.alphaFrames < 1 && image.distortionFrames < 1 && image.modelVariantCount == 0 &&
         !isModelImage(image.kind) && !effect.curveBit(e.epmIndex, kCurveColorUv) &&
         !effect.curveBit(e.epmIndex, kCurveAlphaUv) && !effect.curveBit(e.epmIndex, kCurveDistortionUv) &&
         epm.physicsEnable == 0 && !e.nodeOffsetRandoms;
}

EffectParticleExtras EffectEmitterSystem::plainExtras(const NB_IMAGE& image) {
  // What the spawn writes: an image without frames draws no start offsets.
  EffectParticleExtras extras;
  extras.animation.start(&image);
  extras.colorUv = m::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  extras.alphaUv = m::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  extras.distortionUv = m::Vector4{0.0f, 0.0f, 1.0f, 1.0f};
  extras.rollAxis = m::Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  return extras;
}

void EffectEmitterSystem::textureSpeedsOf(const NB_EPM& epm, const NB_IMAGE& image, float life, float speeds[4]) {
  const auto perLife = [&](float frames) { return frames / life; };
  speeds[0] = epm.flag1Bit(kFlag1ColorSpeed) ? epm.textureSpeed : perLife(float(image.colorFrames));
  speeds[1] = epm.flag1Bit(kFlag1AlphaSpeed) ? epm.textureSpeedAlpha : perLife(float(image.alphaFrames));
  speeds[2] = epm.flag1Bit(kFlag1DistortionSpeed) ? epm.textureSpeedDistortion : perLife(float(image.distortionFrames));
  speeds[3] = epm.flag1Bit(kFlag1ModelSpeed) ? epm.textureSpeedModel : perLife(float(image.modelVariantCount));
}

EffectParticleExtras EffectEmitterSystem::extrasOf(const EffectEmitter& e, const EffectParticle& p) {
  if (!(p.state & EffectParticle::kPlainExtras)) return *p.extras;
  const NB_IMAGE& image = e.effect->images[e.epm->imageIndex];
  EffectParticleExtras extras = plainExtras(image);
  textureSpeedsOf(*e.epm, image, p.life, extras.textureSpeeds);
  return extras;
}

bool EffectEmitterSystem::initParticle(EffectEmitter& e, EffectParticle& p, std::uint64_t drawFlags,
                                       bool keepRandoms, bool emptyDraws, bool plainExtras) {
  const EffectData& effect = *e.effect;
  const NB_EPM& epm = *e.epm;
  const NB_IMAGE& image = effect.images[epm.imageIndex];
  // A record whose steps never read the random bases draws them into a
  // copy of its own: the lines of them in its cold part are left untouched.
  ChannelRandoms unread;
  ChannelRandoms& r = keepRandoms ? p.cold->randoms : unread;
  float offsetRandom[3], offsetRatio[2];

  // A particle of the pool whose record's extras are plain leaves them as
  // they are (the GPU sets spawn on a particle of their own, which reads
  // them).
  const bool pooled = &p >= particles_ && &p < particles_ + maxParticles_;
  const bool writesExtras = !(plainExtras && pooled);
  EffectParticleExtras& extras = *p.extras;
  if (writesExtras) {
    extras.animation.start(&image);
  } else {
    p.state |= EffectParticle::kPlainExtras;
  }
  EffImageSlot& slot = effect.imageSlots[epm.imageIndex];
  p.imageSlot = slot.textures || slot.models ? &slot : nullptr;

  // A spawn that goes on takes every draw, its life's first, as one reserved
  // run: the random bases, the node offsets' randoms, the spin and the angle
  // velocity follow. One that stops after its life draws only that.
  const bool drawsLife = epm.lifeFrames != 0;
  const bool goesOn = p.imageSlot || epm.flag1Bit(kFlag1Light);
  const bool threeD = epm.flag1Bit(kFlag1ThreeD);
  const bool rotationAnimated = effect.curveBit(e.epmIndex, kCurveRotation);
  Draws d{goesOn ? effect::reserveDraws(spawnDrawCount(effect, e.epmIndex, epm)) : 0};
  if (drawsLife) {
    const float range = static_cast<float>(epm.lifeRandom);
    p.life = (goesOn ? d.signedOf(range) : effect::drawSigned(range)) + static_cast<float>(epm.lifeFrames);
    if (p.life < 1.0f) p.life = 1.0f;
  } else {
    p.life = std::max({static_cast<float>(image.colorFrames) * epm.textureSpeed,
                       static_cast<float>(image.alphaFrames) * epm.textureSpeedAlpha,
                       static_cast<float>(image.distortionFrames) * epm.textureSpeedDistortion,
                       static_cast<float>(image.modelVariantCount) * epm.textureSpeedModel});
    if (nearZero(p.life)) p.life = 1.0f;
  }
  p.life *= nearZero(epm.lifeScale) ? configLifeScale() : epm.lifeScale;
  if (writesExtras) textureSpeedsOf(epm, image, p.life, extras.textureSpeeds);

  if (!goesOn) return false;

  if (emptyDraws) {
    // What the draws below give with empty ranges; their steps are the
    // reserved run's all the same.
    const auto fill = [](float* out, int n, std::int32_t mode) {
      for (int i = 0; i < n; ++i) out[i] = (mode & 1) ? 1.0f : 0.0f;
    };
    fill(r.speed, 3, epm.speedRandomMode);
    fill(r.scale, 3, epm.scaleRandomMode);
    fill(r.color, 4, epm.colorRandomMode);
    fill(r.emissive, 4, epm.color2RandomMode);
    fill(offsetRandom, 3, epm.positionRandomMode);
    fill(r.rotation, 3, epm.rotationRandomMode);
    r.len = 0.0f;
    fill(r.angle, 3, epm.angleRandomMode);
    fill(r.uv, 6, 0);
    d.state = d.state * kEmptyDrawsMultiplier + kEmptyDrawsIncrement;
  } else {
    for (int i = 0; i < 3; ++i) r.speed[i] = d.base(epm.speedRandomMode, epm.speedRandom[i]);
    for (int i = 0; i < 3; ++i) r.scale[i] = d.base(epm.scaleRandomMode, epm.scaleRandom[i]);
    for (int i : {3, 0, 1, 2}) r.color[i] = d.base(epm.colorRandomMode, epm.colorRandom[i]);
    for (int i : {3, 0, 1, 2}) r.emissive[i] = d.base(epm.color2RandomMode, epm.color2Random[i]);
    for (int i = 0; i < 3; ++i) offsetRandom[i] = d.base(epm.positionRandomMode, epm.positionRandom[i]);
    for (int i = 0; i < 3; ++i) r.rotation[i] = d.base(epm.rotationRandomMode, epm.rotationRandom[i]);
    r.len = d.signedOf(epm.lenRandom);
    for (int i = 0; i < 3; ++i) r.angle[i] = d.base(epm.angleRandomMode, epm.angleRandom[i]);
    for (int i = 0; i < 6; ++i) r.uv[i] = d.signedOf(effect.graph(e.epmIndex, kUvGraphs[i]).randomRange);
  }
  // One random vector per node offset, drawn w, z, y, x; those of the
  // record's image are kept in the emitter's rows when it has them.
  // Only a particle of the pool has a row (the GPU sets spawn on a
  // temporary one).
  // The field is null whenever the bit is clear (the free and the spawn
  // clear both): a particle without a row leaves its line alone.
  m::Vector4* const rows =
      e.nodeOffsetRandoms && pooled ? e.nodeOffsetRandoms + std::uint64_t(&p - particles_) * e.nodeOffsetSlots : nullptr;
  if (rows) {
    extras.nodeOffsetRandoms = rows;
    p.state |= EffectParticle::kNodeOffsets;
  }
  for (std::uint32_t j = 0, slot = 0; j < effect.nodeOffsetCount; ++j) {
    const NB_NODE_OFFSET& node = effect.nodeOffsets[j];
    m::Vector4 v;
    v.w = d.signedOf(node.randomRange[3]);
    v.z = d.signedOf(node.randomRange[2]);
    v.y = d.signedOf(node.randomRange[1]);
    v.x = d.signedOf(node.randomRange[0]);
    if (node.imageIndex != epm.imageIndex) continue;
    if (rows && slot < e.nodeOffsetSlots) rows[slot] = v;
    ++slot;
  }

  Channels c{effect, e.epmIndex, p, r, true};
  const float s = e.scale;
  const m::Vector4 scaleS = m::broadcast(s);

  // Position offset.
  {
    const bool animated = effect.curveBit(e.epmIndex, kCurveOffset);
    const m::Vector4 raw = animated ? c.graphs3(12) : vec3(epm.position);
    spawnRatio(epm.positionBaseMode, raw, offsetRatio);
    const m::Vector4 v = c.vector3(animated, 12, epm.position, offsetRandom, epm.positionRandomMode);
    p.cold->positionOffset =
        m::add(p.cold->positionOffset, m::clearW(m::multiply(followX(epm.positionBaseMode, v, offsetRatio), scaleS)));
  }
  // Rotation.
  {
    const bool animated = rotationAnimated;
    const m::Vector4 raw = animated ? c.graphs3(15) : vec3(epm.rotation);
    spawnRatio(epm.rotationBaseMode, raw, r.rotationRatio);
    if (threeD) {
      const m::Vector4 v = c.vector3(animated, 15, epm.rotation, r.rotation, epm.rotationRandomMode);
      p.rotation = followX(epm.rotationBaseMode, v, r.rotationRatio);
      p.angularVelocity.z = d.signedOf(epm.rotatePlusRandom[2]);
      p.angularVelocity.y = d.signedOf(epm.rotatePlusRandom[1]);
      p.angularVelocity.x = d.signedOf(epm.rotatePlusRandom[0]);
    } else if (!animated) {
      p.rotation = m::Vector4{0.0f, 0.0f, r.rotation[2] + epm.rotation[2], 0.0f};
      p.angularVelocity = m::Vector4{0.0f, 0.0f, d.signedOf(epm.rotatePlusRandom[2]), 0.0f};
    } else {
      p.rotation = c.vector3(true, 15, epm.rotation, r.rotation, epm.rotationRandomMode);
      p.angularVelocity = m::Vector4{};
    }
  }
  // Scale.
  {
    const bool animated = effect.curveBit(e.epmIndex, kCurveScale);
    spawnRatio(epm.scaleBaseMode, animated ? c.graphs3(0) : vec3(epm.scale), r.scaleRatio);
    const m::Vector4 v = c.vector3(animated, 0, epm.scale, r.scale, epm.scaleRandomMode);
    p.sim.scale = followX(epm.scaleBaseMode, m::clearW(m::multiply(v, scaleS)), r.scaleRatio);
  }
  // Len.
  p.len = ((effect.curveBit(e.epmIndex, kCurveLen) ? c.graph(18) : epm.len) + r.len) * s;
  // Angle.
  {
    const bool animated = effect.curveBit(e.epmIndex, kCurveAngle);
    spawnRatio(epm.angleBaseMode, animated ? c.graphs3(19) : vec3(epm.angle), r.angleRatio);
    const m::Vector4 v = c.vector3(animated, 19, epm.angle, r.angle, epm.angleRandomMode);
    p.angle = followX(epm.angleBaseMode, v, r.angleRatio);
    p.angleVelocity.z = d.signedOf(epm.anglePlusRandom[2]);
    p.angleVelocity.y = d.signedOf(epm.anglePlusRandom[1]);
    p.angleVelocity.x = d.signedOf(epm.anglePlusRandom[0]);
  }
  // Speed.
  {
    const bool animated = effect.curveBit(e.epmIndex, kCurveSpeed);
    spawnRatio(epm.speedBaseMode, animated ? c.graphs3(7) : vec3(epm.speed), r.speedRatio);
    const m::Vector4 v = c.vector3(animated, 7, epm.speed, r.speed, epm.speedRandomMode);
    p.speed = followX(epm.speedBaseMode, m::clearW(m::multiply(v, scaleS)), r.speedRatio);
  }
  // Colour and emissive.
  p.sim.color = c.color(3, kCurveColorA, epm.color, r.color, epm.colorRandomMode, r.colorRatio, epm.colorBaseMode);
  if (epm.colorBaseMode != 0) {
    p.sim.color.y = p.sim.color.x * r.colorRatio[0];
    p.sim.color.z = p.sim.color.x * r.colorRatio[1];
  }
  if (!epm.flag1Bit(kFlag1NoClamp)) {
    p.sim.color = m::minimum(m::maximum(p.sim.color, m::Vector4{}), m::broadcast(1.0f));
  }
  p.sim.emissive =
      c.color(23, kCurveEmissiveA, epm.color2, r.emissive, epm.color2RandomMode, r.emissiveRatio, epm.color2BaseMode);
  if (epm.color2BaseMode != 0) {
    p.sim.emissive.y = p.sim.emissive.x * r.emissiveRatio[0];
    p.sim.emissive.z = p.sim.emissive.x * r.emissiveRatio[1];
  }
  if (writesExtras) evalUvGraphs(c);

  p.drawFlags = drawFlags;
  p.travelDirection = m::Vector4{};
  p.moving = 0;
  if (writesExtras) {
    extras.rollAxis = m::Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    extras.rollAngle = 0.0f;
  }
  return true;
}

// The spawn writes all three; a step only those its graphs move (the
// others keep the spawn's constants).
[[gnu::always_inline]] inline void EffectEmitterSystem::evalUvGraphs(const Channels& c) {
  EffectParticleExtras& extras = *c.particle.extras;
  const ChannelRandoms& r = c.randoms;
  if (c.effect.curveBit(c.index, kCurveColorUv)) {
    extras.colorUv = m::Vector4{c.graph(10) + r.uv[0], c.graph(11) + r.uv[1], c.graph(52), 0.0f};
  } else if (c.atSpawn) {
    extras.colorUv = m::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  }
  if (c.effect.curveBit(c.index, kCurveAlphaUv)) {
    extras.alphaUv = m::Vector4{c.graph(48) + r.uv[2], c.graph(49) + r.uv[3], c.graph(53), 0.0f};
  } else if (c.atSpawn) {
    extras.alphaUv = m::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  }
  if (c.effect.curveBit(c.index, kCurveDistortionUv)) {
    extras.distortionUv = m::Vector4{c.graph(50) + r.uv[4], c.graph(51) + r.uv[5], c.graph(54), c.graph(55)};
  } else if (c.atSpawn) {
    extras.distortionUv = m::Vector4{0.0f, 0.0f, 1.0f, 1.0f};
  }
}

// Inlined for the reason the channels are.
[[gnu::always_inline]] inline m::Vector4 EffectEmitterSystem::withLenOffset(const EffectParticle& p, const m::Vector4& world) {
  if (p.len == 0.0f) return world;
  m::Vector4 offset = m::detail::toVector(_mm_setr_ps(0.0f, 0.0f, p.len, 0.0f));
  if (p.angle.x != 0.0f || p.angle.y != 0.0f || p.angle.z != 0.0f) {
    const m::Matrix4 turn = m::matrixFromAngles(m::clearW(p.angle));
    offset = m::multiply(m::clearW(turn.row[2]), m::broadcast(p.len));
  }
  return m::add(world, turnByAxes(offset, p.matrix));
}

[[gnu::always_inline]] inline void EffectEmitterSystem::stepParticleMotion(const EffectEmitter& e, EffectParticle& p, const Step& step) {
  const EffectData& effect = *e.effect;
  const NB_EPM& epm = *e.epm;
  const std::uint32_t freeze = effect.epmExtra[e.epmIndex];
  const ChannelRandoms& r = p.cold->randoms;
  const Channels c{effect, e.epmIndex, p, r, false};
  const float dt = step.dt;
  const float s = e.scale;

  if (!(freeze & kFreezeLen)) {
    if (effect.curveBit(e.epmIndex, kCurveLen)) {
      p.len = (c.graph(18) + r.len) * s;
    } else {
      p.len += s * epm.lenPlus * dt;
      if (epm.lenMult != 1.0f) p.len *= std::pow(epm.lenMult, dt);
    }
  }
  if (!(freeze & kFreezeAngle)) {
    // On a line of values that most records leave as they are.
    m::Vector4 angle;
    if (effect.curveBit(e.epmIndex, kCurveAngle)) {
      angle = c.vector3(true, 19, epm.angle, r.angle, epm.angleRandomMode);
    } else {
      angle = m::add(p.angle, m::multiply(m::add(p.angleVelocity, vec3(epm.anglePlus)), m::broadcast(dt)));
      multiplyPower(angle, epm.angLenMult, 3, dt);
    }
    storeIfChanged(p.angle, followX(epm.angleBaseMode, angle, r.angleRatio));
  }
  if (!(freeze & kFreezeSpeed)) {
    const bool animated = effect.curveBit(e.epmIndex, kCurveSpeed);
    if (animated) {
      p.speed = m::clearW(m::multiply(c.vector3(true, 7, epm.speed, r.speed, epm.speedRandomMode), m::broadcast(s)));
    } else {
      p.speed = m::add(p.speed, m::multiply(vec3(epm.speedPlus), m::broadcast(dt * s)));
      multiplyPower(p.speed, epm.speedMult, 3, dt);
    }
    p.speed = followX(epm.speedBaseMode, p.speed, r.speedRatio);
    if (epm.physicsEnable != 0 && !animated) floorPhysics(e, p, step);
  }
  if (!(freeze & kFreezeScale)) {
    if (effect.curveBit(e.epmIndex, kCurveScale)) {
      p.sim.scale =
          m::clearW(m::multiply(c.vector3(true, 0, epm.scale, r.scale, epm.scaleRandomMode), m::broadcast(s)));
    } else {
      p.sim.scale = m::add(p.sim.scale, m::multiply(vec3(epm.scalePlus), m::broadcast(dt * s)));
      multiplyPower(p.sim.scale, epm.scaleMult, 3, dt);
    }
    p.sim.scale = followX(epm.scaleBaseMode, p.sim.scale, r.scaleRatio);
  }
}

void EffectEmitterSystem::floorPhysics(const EffectEmitter& e, EffectParticle& p, const Step& step) {
  const NB_EPM& epm = *e.epm;
  const float s = e.scale;
  const float dt = step.dt;
  // The particle's axes, normalised.
  m::Matrix4 axes = m::matrixIdentity();
  for (int i = 0; i < 3; ++i) {
    const m::Vector4 row = m::clearW(p.matrix.row[i]);
    axes.row[i] = m::vectorLength3(row) > 0.0f ? m::normalize3(row) : axes.row[i];
  }
  m::Vector4 v = m::transform3x3(p.speed, axes);
  const float radius = epm.physicsRadius * s;
  float floor = epm.physicsPlaneY;
  if (e.attachment.attachFlags & (1 << 1)) floor += step.parent.row[3].y;
  const float gravity = epm.physicsGravity * s * dt;
  const float bottom = v.y * dt + p.sim.worldPosition.y - radius;
  if (bottom <= floor) {
    v.y = -v.y * epm.physicsRepellent;
    float penetration;
    if (gravity > v.y) {
      v.y = 0.0f;
      penetration = 0.0f;
      // Rests on the floor: the local y that puts the world y there.
      p.localPosition.y += floor + radius - p.sim.worldPosition.y;
    } else {
      v.y -= gravity;
      penetration = -(bottom - floor) * epm.physicsRepellent;
    }
    p.sim.worldPosition.y = floor + radius + penetration;
    const float friction = penetration != 0.0f ? epm.physicsFriction : epm.physicsFriction * dt;
    for (float* lane : {&v.x, &v.z}) {
      const float before = *lane;
      *lane -= friction * before;
      if ((before > 0.0f && *lane < 0.0f) || (before < 0.0f && *lane > 0.0f)) *lane = 0.0f;
    }
  } else {
    v.y -= gravity;
  }
  const m::Vector4 d = m::multiply(m::clearW(v), m::broadcast(dt));
  const float travelled = m::vectorLength3(d);
  if (travelled > 0.0f) {
    if (radius > 0.0f && epm.physicsRotateRate > 0.0f) {
      p.extras->rollAngle += travelled / (m::kTwoPi * radius) * m::kTwoPi * epm.physicsRotateRate;
    }
    const m::Vector4 axis = m::cross3(m::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, d);
    if (m::vectorLength3(axis) > 0.0f) p.extras->rollAxis = m::normalize3(axis);
  }
  // Back into the particle's axes.
  p.speed = m::clearW(m::transform3x3(v, m::transpose(axes)));
  if (epm.physicsTerminalVelocity != 0.0f) {
    const float length = m::vectorLength3(p.speed);
    if (length > epm.physicsTerminalVelocity) {
      p.speed = m::multiply(p.speed, m::broadcast(epm.physicsTerminalVelocity / length));
    }
  }
}

[[gnu::always_inline]] inline void EffectEmitterSystem::integrate(const EffectEmitter& e, EffectParticle& p, const Step& step) {
  const bool detached = (p.state & EffectParticle::kDetached) != 0;
  m::Vector4 v = m::clearW(p.speed);
  if (detached && (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f)) v = turnByAxes(v, p.matrix);
  // The sum ends in + 0: a lane of -0 integrates as +0.
  const m::Vector4 total = m::add(m::add(v, m::clearW(e.extraVelocity)), m::Vector4{});
  p.localPosition = m::add(p.localPosition, m::multiply(total, m::broadcast(step.dt)));
  const m::Vector4 world =
      withLenOffset(p, detached ? p.localPosition : turnByAxes(p.localPosition, p.matrix));
  p.sim.worldPosition = withW1(m::add(world, m::clearW(p.basePosition)));
}

// ---- Spawn and step ----

m::Matrix4 EffectEmitterSystem::particleParent(const EffectEmitter& e, const EffectParticle& p, const Step& step) {
  if (e.attachment.attachKind == kKindBoneList && e.boneList.count() > 0) {
    const m::Matrix4* bone = e.boneList[static_cast<std::uint32_t>(p.boneIndex) % e.boneList.count()];
    if (bone) return composeAttachMatrix(e.attachment.attachFlags, e.matrix, *bone);
  }
  return step.parent;
}

void EffectEmitterSystem::followParent(const EffectEmitter& e, EffectParticle& p, const Step& step) {
  const m::Matrix4 parent = particleParent(e, p, step);
  m::Matrix4 rotation = parent;
  rotation.row[3] = m::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  const EffectParticleCold& cold = *p.cold;
  const m::Vector4& spin = cold.spawnRotation;
  // Without an emitter rotation at the spawn the turn is the identity.
  const m::Matrix4 matrix = spin.x == 0.0f && spin.y == 0.0f && spin.z == 0.0f
                                ? rotation
                                : m::matrixMultiply(m::makeRotationFromAngles(m::clearW(spin)), rotation);
  storeMatrix(p, matrix);
  storeIfChanged(p.basePosition, m::add(m::clearW(parent.row[3]), m::transform3x3(cold.positionOffset, matrix)));
}

void EffectEmitterSystem::writePendingPoint(const EffectEmitter& e, EffectParticle& p, std::uint32_t k) {
  const NB_EPM& epm = *e.epm;
  TrailPoint& point = p.cold->pending[k];
  point.position = p.sim.worldPosition;
  point.age = 0.0f;
  if (epm.flag1Bit(kFlag1Trail)) {
    point.rotation = m::quaternionFromMatrix(particleMatrix(p));
    point.rotationX = p.rotation.x;
    point.width = p.sim.scale.x * (epm.flag1Bit(kFlag1WidthScaled) ? e.scale : 1.0f);
  } else {
    point.rotation = m::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    point.rotationX = 0.0f;
    point.width = 1.0f;
  }
}

void EffectEmitterSystem::emitGpuParticles(EffectEmitter& e, Step& step, float firstOffset, float interval,
                                           std::int32_t bursts, std::int32_t count) {
  effect::ParticleGPU* set = e.gpuParticles;
  if (!set || bursts <= 0 || count <= 0) return;
  // The set holds capacity() particles: more would be dropped after the
  // spawning cost was paid (and the product can overflow).
  const std::int64_t wanted = std::int64_t{bursts} * count;
  const auto total = static_cast<std::size_t>(wanted < set->capacity() ? wanted : set->capacity());
  const NB_EPM& epm = *e.epm;
  const NB_IMAGE& image = e.effect->images[epm.imageIndex];
  std::vector<effect::GpuParticleRecord> records;
  records.reserve(total);
  // Spawned on a particle of its own, outside the pool, with a cold part
  // of its own.
  EffectParticle p;
  EffectParticleCold cold;
  EffectParticleExtras extras;
  for (std::int32_t i = 0; i < bursts && records.size() < total; ++i) {
    for (std::int32_t j = 0; j < count && records.size() < total; ++j) {
      p = EffectParticle{};
      cold = EffectParticleCold{};
      extras = EffectParticleExtras{};
      p.cold = &cold;
      p.extras = &extras;
      const bool spawned = spawnParticle(p, e, step, static_cast<float>(i) * interval + firstOffset) != nullptr;
      if (spawned) {
        effect::GpuParticleRecord r{};
        const auto copy4 = [](float out[4], const m::Vector4& v) {
          out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w;
        };
        copy4(r.basePosition, p.basePosition);
        copy4(r.rotation, p.rotation);
        copy4(r.scale, p.sim.scale);
        copy4(r.angle, p.angle);
        for (int axis : {2, 1, 0}) r.angleStep[axis] = epm.anglePlus[axis] + effect::drawSigned(epm.anglePlusRandom[axis]);
        r.angleStep[3] = 0.0f;
        copy4(r.speed, p.speed);
        r.len = p.len;
        r.life = p.life;
        r.age = p.age;
        r.colorStartFrame = extras.animation.startOffset(effect::TextureAnimation::kColor);
        r.colorFrame = extras.animation.frame(effect::TextureAnimation::kColor);
        r.alphaStartFrame = extras.animation.startOffset(effect::TextureAnimation::kAlpha);
        r.alphaFrame = extras.animation.frame(effect::TextureAnimation::kAlpha);
        const float frames = static_cast<float>(std::max(image.colorFrames, image.alphaFrames));
        r.textureSpeed = epm.flag1Bit(kFlag1ColorSpeed) ? epm.textureSpeed : (p.life != 0.0f ? frames / p.life : 0.0f);
        copy4(r.parentRotation, m::quaternionFromMatrix(particleMatrix(p)));
        records.push_back(r);
      }
      releaseResources(p);
    }
  }
  set->queueParticles(records);
}

bool EffectEmitterSystem::newParticle(EffectEmitter& e, Step& step, float timeOffset) {
  // A pool spawn of a record with plain extras leaves them unwritten (the
  // step knows after its first spawn).
  EffectParticle* p = takeParticle(e, !step.drawFlags || !step.plainExtras);
  if (!p) return false;
  if (step.firstSpawn) {
    copySpawn(*p, *step.firstSpawn, step, timeOffset);
  } else if (spawnParticle(*p, e, step, timeOffset) && step.copiesSpawns) {
    step.firstSpawn = p;
  }
  return true;
}

void EffectEmitterSystem::takeHeldDraws(Step& step) {
  // n steps and then m are n + m steps (mod 2^32, the generator's period).
  if (step.heldDraws != 0) effect::reserveDraws(step.heldDraws);
  step.heldDraws = 0;
}

void EffectEmitterSystem::copySpawn(EffectParticle& p, const EffectParticle& first, Step& step, float timeOffset) {
  if (p.state & EffectParticle::kHistory) {
    trailPointPool_.give(p.cold->trail);
    boneTrailPool_.give(p.cold->boneTrail);
  }
  if (p.state & EffectParticle::kNodeOffsets) p.extras->nodeOffsetRandoms = nullptr;
  step.heldDraws += step.spawnDraws;
  // Everything past its links, cold part and extras, in order, a vector at
  // a time: a copy made by a string move waits on every line it writes.
  static_assert(offsetof(EffectParticle, state) == 32 && sizeof(EffectParticle) % 16 == 0 &&
                std::is_trivially_copyable_v<EffectParticle>);
  const auto* source = reinterpret_cast<const __m128*>(&first);
  auto* to = reinterpret_cast<__m128*>(&p);
  [&]<std::size_t... k>(std::index_sequence<k...>) {
    ((to[k + 2] = source[k + 2]), ...);
  }(std::make_index_sequence<sizeof(EffectParticle) / 16 - 2>{});
  p.age = timeOffset;
  // What a particle that follows its parent turns and moves by; a detached
  // one never reads them again.
  const EffectParticleCold& from = *first.cold;
  if (!(first.state & EffectParticle::kDetached)) {
    p.cold->spawnRotation = from.spawnRotation;
    p.cold->positionOffset = from.positionOffset;
  }
  if (first.state & EffectParticle::kMatrixRow3) p.cold->matrixRow3 = from.matrixRow3;
}

EffectParticle* EffectEmitterSystem::spawnParticle(EffectParticle& p, EffectEmitter& e, Step& step,
                                                   float timeOffset) {
  const NB_EPM& epm = *e.epm;
  // The same for every particle of the step.
  if (!step.drawFlags) {
    step.drawFlags = drawFlagsOf(e, epm, e.effect->images[epm.imageIndex], *e.effect);
    step.readsRandoms = readsRandoms(*e.effect, e.epmIndex, epm);
    step.emptyDraws = drawsAreEmpty(*e.effect, e.epmIndex, epm);
    step.plainExtras = extrasArePlain(e);
    // A record whose draws all have empty ranges and whose spawns draw
    // nothing else, touch no other pool and light nothing: each spawn's
    // values are those of its first but for its age, whatever the
    // generator's state.
    step.copiesSpawns = step.emptyDraws && !step.readsRandoms && step.plainExtras && !epm.flag1Bit(kFlag1Light) &&
                        !epm.flag1Bit(kFlag1Trail) && !epm.flag1Bit(kFlag1BoneTrail) &&
                        !(e.attachment.attachKind == kKindBoneList && e.boneList.count() > 0);
    step.spawnDraws = spawnDrawCount(*e.effect, e.epmIndex, epm);
  }
  const bool heldHistory = (p.state & EffectParticle::kHistory) != 0;
  if (p.state & EffectParticle::kNodeOffsets) p.extras->nodeOffsetRandoms = nullptr;
  p.state = 0;
  p.age = timeOffset;
  p.pendingCount = 0;
  p.boneIndex = 0;
  if (e.attachment.attachKind == kKindBoneList && e.boneList.count() > 0) {
    p.boneIndex = static_cast<std::int32_t>(static_cast<std::uint32_t>(effect::drawMax(32767.0f)) % e.boneList.count());
  }
  EffectParticleCold& cold = *p.cold;
  cold.spawnRotation = e.rotation;
  p.graph47 = e.graph47;
  p.localPosition = cold.positionOffset = m::Vector4{};
  p.angularVelocity = p.angle = p.angleVelocity = p.speed = m::Vector4{};
  // The base position is the parent's translation until the offset is known.
  followParent(e, p, step);
  if (!initParticle(e, p, step.drawFlags, step.readsRandoms, step.emptyDraws, step.plainExtras)) {
    p.state |= EffectParticle::kDead;
    return nullptr;
  }
  p.basePosition = m::add(p.basePosition, turnByAxes(cold.positionOffset, p.matrix));
  p.sim.worldPosition = withW1(m::add(withLenOffset(p, p.localPosition), m::clearW(p.basePosition)));

  const bool trail = epm.flag1Bit(kFlag1Trail);
  const bool boneTrail = !trail && epm.flag1Bit(kFlag1BoneTrail);
  if (heldHistory || trail || boneTrail) {
    trailPointPool_.give(cold.trail);
    boneTrailPool_.give(cold.boneTrail);
    if (trail) trailPointPool_.take(cold.trail);
    if (boneTrail) boneTrailPool_.take(cold.boneTrail);
    if (trail || boneTrail) {
      p.state |= EffectParticle::kHistory;
      writePendingPoint(e, p, 0);
    }
  }
  if (epm.flag1Bit(kFlag1Trail) || epm.flag1Bit(kFlag1BoneTrail)) p.state |= EffectParticle::kUpdated;
  if (epm.followFrames == 0) p.state |= EffectParticle::kDetached;
  if (epm.flag1Bit(kFlag1Light)) {
    if (LightManager* manager = lights()) {
      cold.lightId = manager->addPointLight(m::Vector4{}, m::Vector4{}, 0.0f, 0.0f);
      if (cold.lightId != 0) p.state |= EffectParticle::kLight;
    }
  }
  return &p;
}

bool EffectEmitterSystem::stepParticle(EffectEmitter& e, EffectParticle& p, const Step& step, bool spawnFrame) {
  const EffectData& effect = *e.effect;
  const NB_EPM& epm = *e.epm;
  if (p.life > 0.0f && p.life <= p.age && epm.lifeFrames != 0 && !epm.flag1Bit(kFlag1FixedGraphTime)) return true;
  if (p.sim.color.x < kBlack && p.sim.color.y < kBlack && p.sim.color.z < kBlack) return true;

  const NB_IMAGE& image = effect.images[epm.imageIndex];
  if (std::max({image.colorFrames, image.alphaFrames, image.distortionFrames,
                static_cast<std::int32_t>(std::min<std::uint32_t>(image.modelVariantCount, 0x7FFFFFFF))}) >= 1) {
    EffectParticleExtras& extras = *p.extras;
    extras.animation.update(math::truncateSaturated(p.age * extras.textureSpeeds[0]),
                            math::truncateSaturated(p.age * extras.textureSpeeds[1]),
                            math::truncateSaturated(p.age * extras.textureSpeeds[2]),
                            math::truncateSaturated(p.age * extras.textureSpeeds[3]));
  }
  if (spawnFrame) return false;

  const std::uint32_t freeze = effect.epmExtra[e.epmIndex];
  const ChannelRandoms& r = p.cold->randoms;
  const Channels c{effect, e.epmIndex, p, r, false};
  const float dt = step.dt;
  const bool threeD = epm.flag1Bit(kFlag1ThreeD);
  if (!(freeze & kFreezeRotation)) {
    if (effect.curveBit(e.epmIndex, kCurveRotation)) {
      p.rotation = c.vector3(true, 15, epm.rotation, r.rotation, epm.rotationRandomMode);
    } else {
      const m::Vector4 plus =
          threeD ? vec3(epm.rotatePlus) : m::detail::toVector(_mm_setr_ps(0.0f, 0.0f, epm.rotatePlus[2], 0.0f));
      const m::Vector4 turned = m::add(p.rotation, m::multiply(m::add(p.angularVelocity, plus), m::broadcast(dt)));
      storeIfChanged(p.rotation, threeD ? followX(epm.rotationBaseMode, turned, r.rotationRatio) : turned);
    }
    if (threeD && effect.curveBit(e.epmIndex, kCurveRotation)) {
      p.rotation = followX(epm.rotationBaseMode, p.rotation, r.rotationRatio);
    }
  }

  if (epm.flag1Bit(kFlag1Trail) || epm.flag1Bit(kFlag1BoneTrail)) {
    // Long frames are cut into substeps, each leaving a history point.
    const std::int32_t limit = epm.flag1Bit(kFlag1Substeps) ? std::clamp(epm.substepLimit, 1, 4) : 1;
    const float frameLength = 30.0f / static_cast<float>(std::max(1, effect::graphFramesPerSecond()));
    const float f = std::clamp((dt / frameLength - 1.0f) / 3.0f, 0.0f, 1.0f);
    const auto n = static_cast<std::uint32_t>(
        std::clamp(math::truncateSaturated(static_cast<float>(limit - 1) * f + 1.0f), 1, 4));
    Step sub = step;
    sub.dt = dt / static_cast<float>(n);
    for (std::uint32_t k = 0; k < n; ++k) {
      stepParticleMotion(e, p, sub);
      integrate(e, p, sub);
      writePendingPoint(e, p, k);
    }
    p.pendingCount = n;
  } else {
    stepParticleMotion(e, p, step);
    integrate(e, p, step);
  }

  if (!(freeze & kFreezeColor)) {
    stepColor(c, p.sim.color, 3, kCurveColorA, epm.colorPlus, epm.colorMult, r.color, epm.colorRandomMode,
              r.colorRatio, epm.colorBaseMode, dt);
  }
  if (!(freeze & kFreezeEmissive)) {
    stepColor(c, p.sim.emissive, 23, kCurveEmissiveA, epm.color2Plus, epm.color2Mult, r.emissive,
              epm.color2RandomMode, r.emissiveRatio, epm.color2BaseMode, dt);
  }
  evalUvGraphs(c);
  if (p.imageSlot && p.imageSlot->models) passNodeOffsets(e, p);
  return false;
}

[[gnu::always_inline]] inline void EffectEmitterSystem::stepColor(const Channels& c, m::Vector4& color, std::uint32_t firstGraph,
                                    std::uint32_t curveBit, const float plus[4], const float mult[4],
                                    const float bases[4], std::int32_t randomMode, const float ratio[2],
                                    std::int32_t baseMode, float dt) {
  const bool a = c.effect.curveBit(c.index, curveBit);
  const bool b = c.effect.curveBit(c.index, curveBit + 1);
  if (a && b) {
    for (int i = 0; i < 4; ++i) {
      lane(color, i) = combine(c.graph(firstGraph + static_cast<std::uint32_t>(i)), bases[i], randomMode);
    }
  } else {
    color = m::add(color, m::multiply(vec4(plus), m::broadcast(dt)));
    multiplyPower(color, mult, 4, dt);
    if (a || b) color.w = combine(c.graph(firstGraph + 3), bases[3], randomMode);
  }
  if (baseMode != 0) {
    color.y = color.x * ratio[0];
    color.z = color.x * ratio[1];
  }
}

void EffectEmitterSystem::passNodeOffsets(const EffectEmitter& e, const EffectParticle& p) {
  const EffectData& effect = *e.effect;
  if (!p.imageSlot || !p.imageSlot->models) return;
  const NB_EPM& epm = *e.epm;
  const NB_IMAGE& image = effect.images[epm.imageIndex];
  // Without model variants no frame has a model (and plain extras hold no
  // frame).
  if (image.modelVariantCount == 0) return;
  const EffectParticleExtras& extras = *p.extras;
  const auto frame = static_cast<std::uint32_t>(extras.animation.frame(effect::TextureAnimation::kModel));
  EffectModelObject* model = frame < image.modelVariantCount ? p.imageSlot->models[frame] : nullptr;
  if (!model) return;
  // The randoms of the image's node offsets, in their order.
  const auto randomOf = [&](std::uint32_t slot) {
    return (p.state & EffectParticle::kNodeOffsets) && extras.nodeOffsetRandoms && slot < e.nodeOffsetSlots
               ? extras.nodeOffsetRandoms[slot]
               : m::Vector4{};
  };
  for (std::uint32_t j = 0, slot = 0; j < effect.nodeOffsetCount; ++j) {
    const NB_NODE_OFFSET& node = effect.nodeOffsets[j];
    if (node.imageIndex != epm.imageIndex) continue;
    model->setNodeOffset(node.node, m::add(vec4(node.offset), randomOf(slot++)));
  }
  for (std::uint32_t g = 0; g < effect.nodeGraphCount; ++g) {
    const NB_NODE_GRAPH& node = effect.nodeGraphs[g];
    if (node.imageIndex != epm.imageIndex) continue;
    float values[4];
    effect::evalNodeGraph(values, g, e.epmIndex, p.age, p.life, effect, 0.0f, false);
    m::Vector4 value = vec4(values);
    for (std::uint32_t j = 0, slot = 0; j < effect.nodeOffsetCount; ++j) {
      const NB_NODE_OFFSET& offset = effect.nodeOffsets[j];
      if (offset.imageIndex != node.imageIndex) continue;
      if (offset.node == node.node) {
        value = m::add(value, randomOf(slot));
        break;
      }
      ++slot;
    }
    model->setNodeOffset(node.node, value);
  }
}

void EffectEmitterSystem::updateParticles(EffectEmitter& e, Step& step) {
  const NB_EPM& epm = *e.epm;
  std::int32_t count = 0;
  // The list runs through the pool in no order: what the step reads of the
  // particle kLead ahead is fetched while this one steps. The scout is the
  // last particle fetched; the link it follows was fetched a step earlier,
  // and so were the pointers to its extras and cold part, fetched as it
  // moves on. Every step reads the particle's five lines; its extras only
  // for an image with frames or models, a UV graph or floor physics, the
  // random bases of its cold part only when the record reads them, and the
  // line of its spawn rotation and offset only when its particles follow
  // their parent.
  constexpr int kLead = 8;
  constexpr std::size_t kLines = sizeof(EffectParticle) / 64;
  constexpr std::size_t kExtraLines = sizeof(EffectParticleExtras) / 64;
  constexpr std::size_t kRandomLines = (offsetof(EffectParticleCold, randoms) + sizeof(ChannelRandoms) + 63) / 64;
  const EffectData& effect = *e.effect;
  const bool withExtras = !extrasArePlain(e);
  const bool withRandoms = readsRandoms(effect, e.epmIndex, epm);
  const bool keepsHistory = epm.flag1Bit(kFlag1Trail) || epm.flag1Bit(kFlag1BoneTrail);
  // The fetches written out: a loop over the lines costs more than they do.
  const auto fetchLines = []<std::size_t... k>(const char* bytes, std::index_sequence<k...>) {
    (__builtin_prefetch(bytes + 64 * k), ...);
  };
  const auto fetch = [&](const char* particle) { fetchLines(particle, std::make_index_sequence<kLines>{}); };
  const bool withAttach = epm.followFrames != 0 && !withRandoms;
  const auto fetchSide = [&](const char* extras, const char* cold) {
    if (withExtras) fetchLines(extras, std::make_index_sequence<kExtraLines>{});
    if (withRandoms) fetchLines(cold, std::make_index_sequence<kRandomLines>{});
    if (withAttach) __builtin_prefetch(cold + offsetof(EffectParticleCold, spawnRotation));
  };
  const bool withSide = withExtras || withRandoms || withAttach;
  const EffectParticle* scout = e.particles;
  for (int k = 0; k < kLead && scout; ++k) {
    if (k > 0) {
      if (withSide) fetchSide(reinterpret_cast<const char*>(scout->extras), reinterpret_cast<const char*>(scout->cold));
      scout = scout->next;
    }
    if (scout) fetch(reinterpret_cast<const char*>(scout));
  }
  // The live particles are listed for the retire pass as they are met (not
  // those of records with histories, which the pass records for): with no
  // room left the step lists none, and the pass walks the list.
  std::uint32_t listed = stagedUsed_;
  bool lists = !keepsHistory;
  for (EffectParticle *p = e.particles, *nextParticle = nullptr; p; p = nextParticle) {
    nextParticle = p->next;
    ++count;
    if (scout) {
      if (withSide) fetchSide(reinterpret_cast<const char*>(scout->extras), reinterpret_cast<const char*>(scout->cold));
      if ((scout = scout->next)) fetch(reinterpret_cast<const char*>(scout));
    }
    if (const std::intptr_t ahead = neighbourStep(p, nextParticle) * kFetchAhead) {
      fetch(elementsOn(p, ahead));
      if (withSide) fetchSide(elementsOn(p->extras, ahead), elementsOn(p->cold, ahead));
    }
    const m::Vector4 oldWorld = p->sim.worldPosition;
    const m::Vector4 oldBase = p->basePosition;
    if (epm.followFrames < 0 || !(p->state & EffectParticle::kDetached)) {
      followParent(e, *p, step);
      p->sim.worldPosition = withLenOffset(*p, m::add(p->localPosition, m::clearW(p->basePosition)));
    }
    if (p->state & EffectParticle::kDead) {
      dies(e, *p);
      continue;
    }
    if (keepsHistory) p->state |= EffectParticle::kUpdated;
    if (stepParticle(e, *p, step, p->age == 0.0f)) {
      p->state |= EffectParticle::kDead;
      dies(e, *p);
      continue;
    }
    p->age += step.dt;
    const m::Vector4 travel = m::subtract(m::subtract(m::clearW(p->sim.worldPosition), m::clearW(p->basePosition)),
                                          m::subtract(m::clearW(oldWorld), m::clearW(oldBase)));
    if (m::dot3Scalar(travel, travel) > 0.0f) {
      storeIfChanged(p->travelDirection, m::normalize3(travel));
      p->moving = 1;
    } else {
      p->moving = 0;
    }
    if (epm.followFrames >= 0 && !(p->state & EffectParticle::kDetached) &&
        p->age >= static_cast<float>(epm.followFrames)) {
      p->state |= EffectParticle::kDetached;
      p->localPosition = turnByAxes(p->localPosition, p->matrix);
    }
    if (((p->state & EffectParticle::kLight) || hooks_.lightDebugDraw) && !(p->drawFlags & bit(2))) updateLight(e, *p);
    if (lists) {
      lists = listed < staged_.count();
      if (lists) staged_[listed++] = p;
    }
  }
  e.particleCount = count;
  e.stagedPass = lists ? pass_ : 0;
  if (lists) {
    e.stagedFirst = stagedUsed_;
    e.stagedCount = listed - stagedUsed_;
    stagedUsed_ = listed;
  }
}

void EffectEmitterSystem::updateLight(const EffectEmitter& e, const EffectParticle& p) {
  m::Vector4 position = p.sim.worldPosition;
  RenderManager* render = RenderManager::getInstance();
  const RenderCamera* camera = render ? render->getCamera(0, -1) : nullptr;
  if (e.epm->offset != 0.0f && camera) {
    const m::Vector4 toward = m::subtract(m::clearW(camera->eye_), m::clearW(position));
    if (m::vectorLength3(toward) > 0.0f) {
      position = m::add(position, m::multiply(m::normalize3(toward), m::broadcast(e.epm->offset)));
    }
  }
  const m::Vector4 emissive = m::multiply(m::clearW(p.sim.emissive), m::broadcast(p.sim.emissive.w));
  const m::Vector4 color = m::multiply(m::multiply(m::clearW(e.color), m::clearW(p.sim.color)), emissive);
  LightManager* manager = lights();
  if ((p.state & EffectParticle::kLight) && manager && hooks_.lightEnable) {
    const std::int32_t id = p.cold->lightId;
    if (e.flags & EffectEmitter::kHidden) {
      manager->updatePointLight(id, m::Vector4{}, m::Vector4{}, 0.0f, 0.0f);
    } else {
      manager->updatePointLight(id, position, m::multiply(color, m::broadcast(p.sim.color.w * e.color.w)),
                                p.sim.scale.x, p.sim.scale.y);
    }
  }
  DrawHelper* helper = hooks_.lightDebugDraw ? DrawHelper::getInstance() : nullptr;
  if (!helper) return;
  // ARGB with alpha 1.
  const auto channel = [](float v) {
    return static_cast<std::uint32_t>(math::truncateSaturated(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  const std::uint32_t argb =
      0xFF000000u | channel(color.x) << 16 | channel(color.y) << 8 | channel(color.z);
  helper->drawSphere(position, p.sim.scale.x, 0.0f, argb);
  if (p.sim.scale.y > 0.0f) helper->drawSphere(position, p.sim.scale.y, 0.0f, argb);
}

void EffectEmitterSystem::removeLight(EffectParticle& p) {
  if (!(p.state & EffectParticle::kLight)) return;
  if (LightManager* manager = lights()) manager->removeLight(p.cold->lightId);
  p.cold->lightId = 0;
  p.state &= ~EffectParticle::kLight;
}

}  // namespace ovn
