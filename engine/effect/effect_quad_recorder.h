#pragma once
// Recording a strip into the screen's draw list: the entry of a strip whose
// depth and bounds centre are known (sprite_record), and QuadSpriteRecorder,
// which records one emitter's quads. Both are inline so that an emitter's
// preparation records each quad within its own loop, without a call.
//
// Threads: as the draw list's (the render threads prepare under the draw
// lock, one at a time).

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/vector_math.h"
#include "engine/effect/effect_draw_list.h"
#include "engine/effect/effect_emitter.h"
#include "engine/effect/effect_step.h"

namespace ovn {
namespace sprite_record {

inline constexpr const char* kSpriteFull = "[Effect] can't Alloc ParticleSprite";
// Record bits the recording reads.
inline constexpr std::uint32_t kFlag1VertexColors = 52;
inline constexpr std::uint32_t kFlag1LitTrail = 53;
inline constexpr std::uint32_t kFlag2NormalAngle = 13;
inline constexpr std::uint32_t kFlag2AlphaFromColorUv = 12;

inline void notice(const char* text) {
  if (ErrorMessage* errors = ErrorMessage::instance_) errors->add(text, true, false);
}

inline float viewZ(const math::Vector4& p, const math::Matrix4& view) {
  return p.x * view.row[0].z + p.y * view.row[1].z + p.z * view.row[2].z + view.row[3].z;
}

inline bool nearZero(float x) { return std::fabs(x) < effect::kEpsilon; }

// The distance fade of draw flag 22 at depth: false when culled, else the
// factor the alpha takes (1 without the flag). clampNear limits the near
// fade to 0..1 (the objects' rule); sprites limit both to at most 1.
[[gnu::always_inline]] inline bool distanceFade(std::uint64_t flags, float depth, const EffectFade& fade, bool clampNear, float& factor) {
  factor = 1.0f;
  if (!effect::drawBit(flags, effect::kDrawDistanceFade)) return true;
  const float distance = -depth;
  if (fade.nearDistance != 0.0f && fade.nearDistance >= distance) return false;
  if (fade.farDistance != 0.0f && fade.farDistance <= distance) return false;
  float nearFade = nearZero(fade.nearLength) ? 1.0f : (distance - fade.nearDistance) / fade.nearLength;
  float farFade = nearZero(fade.farLength) ? 1.0f : (fade.farDistance + depth) / fade.farLength;
  if (nearFade > 1.0f) nearFade = 1.0f;
  if (clampNear && nearFade < 0.0f) nearFade = 0.0f;
  if (farFade > 1.0f) farFade = 1.0f;
  factor = nearFade < farFade ? nearFade : farFade;
  return true;
}

inline const MultiTexture* texturesOf(const EffectParticle* particle) {
  return particle && particle->imageSlot ? particle->imageSlot->textures : nullptr;
}

inline float lifeOf(const EffectParticle* particle) {
  if (!particle) return 0.0f;
  const ParticleDrawState& d = particle->cold->draw;
  return d.life != 0.0f ? d.age / d.life : 0.0f;
}

// Whether the list takes one more sprite of this colour (a full list adds
// its notice and counts the drop).
[[gnu::always_inline]] inline bool takesSprite(EffectDrawList& l, std::int32_t usable, const math::Vector4& color) {
  if (l.spriteCount_ >= usable) {
    notice(kSpriteFull);
    ++l.droppedSprites_;
    return false;
  }
  return !(std::fabs(color.w) < effect::kEpsilon);
}

// What recording reads of an emitter's record, the same for all its
// strips.
struct RecordTraits {
  explicit RecordTraits(const EffectEmitter* emitter) : epm(emitter ? emitter->epm : nullptr) {
    litNormals = epm && (epm->flag1Bit(kFlag1LitTrail) || epm->flag2Bit(kFlag2NormalAngle));
    keepVertexColors =
        epm && ((epm->flag1Bit(kFlag1VertexColors) && epm->flag1Bit(kFlag1LitTrail)) || epm->flag1Bit(effect::kFlag1Batched));
    alphaFromColorUv = epm && epm->flag2Bit(kFlag2AlphaFromColorUv);
  }
  RecordTraits(const NB_EPM* record, bool lit, bool keep, bool alpha, bool noFade)
      : epm(record), litNormals(lit), keepVertexColors(keep), alphaFromColorUv(alpha), fadeless(noFade) {}
  const NB_EPM* epm;
  bool litNormals;
  bool keepVertexColors;
  bool alphaFromColorUv;
  // The fade has no distances and no lengths: distanceFade keeps every
  // strip at factor 1.
  bool fadeless = false;
};

inline bool withoutFade(const EffectFade& fade) {
  return fade.nearDistance == 0.0f && fade.farDistance == 0.0f && nearZero(fade.nearLength) && nearZero(fade.farLength);
}

// The entry of a strip whose depth and bounds centre are known.
[[gnu::always_inline]] inline void recordSprite(EffectDrawList& l, const RecordTraits& traits, std::int32_t vertexCount,
                                                EffectVertex* vertices, const math::Vector4& color, std::uint64_t flags,
                                                float depth, const math::Vector4& center, const EffectFade& fade,
                                                const EffectEmitter* emitter, const EffectParticle* particle,
                                                const math::Matrix4* rotationScale) {
  float factor = 1.0f;
  if (!traits.fadeless && !distanceFade(flags, depth, fade, false, factor)) return;
  if (traits.litNormals && particle) {
    // The record's float at byte 796 is the bend of lit trails.
    computeTrailNormals(vertices, vertexCount, particle->cold->draw.worldPosition, traits.epm->directionalLighting,
                        l.cameraEye_);
  }
  ParticleSprite& s = l.sprites_[l.spriteCount_++];
  s.depth_ = depth;
  s.flags_ = flags;
  s.emitter_ = emitter;
  s.textures_ = texturesOf(particle);
  s.vertices_ = vertices;
  s.vertexCount_ = vertexCount;
  s.baseColor_ = color;
  s.baseColor_.w *= factor;
  s.center_ = center;
  s.keepVertexColors_ = traits.keepVertexColors;
  s.life_ = lifeOf(particle);
  s.distortionPower_ = particle ? particle->cold->draw.distortionUv.w : 1.0f;
  if (rotationScale) {
    math::Matrix4 rotation = *rotationScale;
    for (int r = 0; r < 3; ++r) {
      const float length = math::vectorLength3(rotation.row[r]);
      effect::lane(s.scale_, r) = length;
      if (length > 0.0f) rotation.row[r] = math::multiply(math::clearW(rotation.row[r]), math::broadcast(1.0f / length));
    }
    s.scale_.w = 0.0f;
    rotation.row[3] = math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    s.rotation_ = math::quaternionFromMatrix(rotation);
  } else {
    s.scale_ = math::Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    s.rotation_ = math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  }
  if (traits.alphaFromColorUv) {
    for (std::int32_t i = 0; i < vertexCount; ++i) std::memcpy(vertices[i].uvAlpha, vertices[i].uvColor, 4);
  }
  if (depth < l.spriteMinDepth_) l.spriteMinDepth_ = depth;
  if (depth > l.spriteMaxDepth_) l.spriteMaxDepth_ = depth;
}

}  // namespace sprite_record

// Records the quads of one emitter's preparation: the entries
// addParticleSprite records of four vertices with their depth from the
// centre and no rotation scale, with what that reads of the screen's list
// and the emitter's record read once.
class QuadSpriteRecorder {
public:
  QuadSpriteRecorder(const EffectEmitter* emitter, std::int32_t screen, const math::Matrix4& view,
                     const EffectFade& fade);
  // allocTrailVertices(4, screen).
  EffectVertex* reserve() const { return list_ ? list_->reserveTrailVertices(4, usableTrailVertices_) : nullptr; }
  // A quad whose bounds centre (the halfway point of its vertices' least
  // and greatest x, y and z, as addParticleSprite takes them, w 1) its
  // caller has made.
  [[gnu::always_inline]] void add(EffectVertex* vertices, const math::Vector4& center, const math::Vector4& color,
                                  std::uint64_t flags, const EffectParticle* particle) const {
    if (!list_ || !vertices || !sprite_record::takesSprite(*list_, usableSprites_, color)) return;
    const sprite_record::RecordTraits traits(record_, litNormals_, keepVertexColors_, alphaFromColorUv_, fadeless_);
    sprite_record::recordSprite(*list_, traits, 4, vertices, color, flags, sprite_record::viewZ(center, view_), center,
                                fade_, emitter_, particle, nullptr);
  }

private:
  EffectDrawList* list_;
  const EffectEmitter* emitter_;
  const math::Matrix4& view_;
  const EffectFade& fade_;
  const NB_EPM* record_;
  bool litNormals_;
  bool keepVertexColors_;
  bool alphaFromColorUv_;
  bool fadeless_;
  std::int32_t usableSprites_;
  std::int32_t usableTrailVertices_;
};

}  // namespace ovn
