#pragma once
// The per-screen draw lists of effect drawing: while an effect pass records
// one draw layer, its emitters enter one ParticleSprite per strip of sprite
// or trail vertices (or per GPU particle emitter) and one ParticleObject per
// model particle; the pass then sorts them by depth and draws them
// (effect_draw_pass.h). Trail vertices come from a ring per screen whose
// reservations of one pass never overlap.
//
// Start-up and shut-down of all effect drawing (lists, staging buffers,
// shader sets, the trail index buffer) are initEffectDraw and
// shutdownEffectDraw, run by the effect resource manager.
//
// Threads: recording runs inside an effect pass on the render thread or a
// layer sub-thread, under the graphics device's draw lock (the pass holds it
// from the list's reset on, because the passes of one screen share the
// list); start-up and shut-down run while nothing draws.

#include <cstdint>

#include "engine/core/matrix.h"

namespace platform::d3d11 {
class Buffer;
}

namespace ovn {

class EffectModel;
class EffectModelObject;
class MultiTexture;
struct EffectEmitter;
struct EffectParticle;
struct NB_EPM;

// One vertex of a sprite strip or trail (36 bytes): colour and texture
// coordinates are half floats, the normal four signed normalised bytes.
struct EffectVertex {
  float position[3];
  std::uint16_t color[4];
  std::uint16_t uvColor[2];
  std::uint16_t uvAlpha[2];
  std::int8_t normal[4];
  std::uint16_t uvDistortion[2];
};
static_assert(sizeof(EffectVertex) == 36);

namespace effect {
// Draw-flag bits that drawing reads (the particle's flag word).
inline constexpr std::uint32_t kDrawVisible = 2;        // sprites: drawn; models: shader bit 1 when clear
inline constexpr std::uint32_t kDrawNoDepthWrite = 3;
inline constexpr std::uint32_t kDrawFogLight = 4;
inline constexpr std::uint32_t kDrawNoDepthTest = 7;
inline constexpr std::uint32_t kDrawBlendFirst = 8;     // 8 to 13: the blend mode
inline constexpr std::uint32_t kDrawFarEnd = 16;
inline constexpr std::uint32_t kDrawNearEnd = 17;
inline constexpr std::uint32_t kDrawLineTrail = 18;
inline constexpr std::uint32_t kDrawRadiationTrail = 19;
inline constexpr std::uint32_t kDrawBlurLineTrail = 20;
inline constexpr std::uint32_t kDrawAlphaTexture = 21;
inline constexpr std::uint32_t kDrawDistanceFade = 22;
inline constexpr std::uint32_t kDrawEmitterBit8 = 23;
inline constexpr std::uint32_t kDrawBatchKey = 24;
inline constexpr std::uint32_t kDrawObjectEntry = 25;
inline constexpr std::uint32_t kDrawCullBack = 26;
inline constexpr std::uint32_t kDrawCullFront = 27;
inline constexpr std::uint32_t kDrawModelUnitBit3 = 29;
inline constexpr std::uint32_t kDrawVariantBit6 = 30;
inline constexpr std::uint32_t kDrawFullResolution = 32;
inline constexpr std::uint32_t kDrawExposure = 33;
inline constexpr std::uint32_t kDrawGpuParticles = 34;
inline constexpr std::uint32_t kDrawVolumeDecal = 35;
inline constexpr std::uint32_t kDrawGradientLife = 36;
inline constexpr std::uint32_t kDrawGradient = 37;
inline constexpr std::uint32_t kDrawSoftParticle = 38;
inline constexpr std::uint32_t kDrawAlphaDither = 39;

inline bool drawBit(std::uint64_t flags, std::uint32_t bit) { return ((flags >> bit) & 1u) != 0; }
// The blend mode of draw flags: bits 8 to 13 one at a time (none 0; 8 1, 9
// 2, 10 4, 11 3, 12 5, 13 6); any other combination 0.
std::int32_t blendModeOf(std::uint64_t flags);
}  // namespace effect

// A strip of sprite or trail vertices (or a GPU particle emitter) to draw.
struct ParticleSprite {
  float depth_ = 0.0f;  // view-space z (larger is nearer)
  std::uint64_t flags_ = 0;
  const EffectEmitter* emitter_ = nullptr;
  const MultiTexture* textures_ = nullptr;
  EffectVertex* vertices_ = nullptr;
  std::int32_t vertexCount_ = 0;
  math::Vector4 baseColor_;  // alpha with the distance fade
  math::Vector4 center_;
  std::uint8_t keepVertexColors_ = 0;
  float life_ = 0.0f;
  float distortionPower_ = 1.0f;
  math::Vector4 scale_{1.0f, 1.0f, 1.0f, 0.0f};     // volume decal box
  math::Vector4 rotation_{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion
};

// A model particle to draw; exactly one of model_ and externalModel_ is set.
struct ParticleObject {
  float depth_ = 0.0f;
  std::uint64_t flags_ = 0;
  const EffectEmitter* emitter_ = nullptr;
  EffectModel* model_ = nullptr;
  EffectModelObject* externalModel_ = nullptr;
  math::Matrix4 world_ = math::matrixIdentity();
  math::Vector4 color_;
  math::Vector4 uvColor_{0.0f, 0.0f, 1.0f, 0.0f};       // offset x, y, scale
  math::Vector4 uvAlpha_{0.0f, 0.0f, 1.0f, 0.0f};
  math::Vector4 uvDistortion_{0.0f, 0.0f, 1.0f, 0.0f};  // offset x, y, scale, power
  float externalTime_ = 0.0f;  // seconds
  float life_ = 0.0f;
  const MultiTexture* textures_ = nullptr;
};

// The draw list of one screen (members in the order the passes use them).
class EffectDrawList {
public:
  static constexpr std::int32_t kBuckets = 1024;
  static constexpr std::int32_t kRadiationCapacity = 128;

  EffectVertex* trailVertices_ = nullptr;
  std::int32_t trailCapacity_ = 0;
  std::int32_t trailCursor_ = 0;
  std::int32_t trailUsed_ = 0;  // reserved in this pass
  platform::d3d11::Buffer* trailGpuBuffer_ = nullptr;
  platform::d3d11::Buffer* trailGpuBuffer2_ = nullptr;  // 4-byte elements, not otherwise used
  float spriteMinDepth_ = 3.4028235e38f;
  float spriteMaxDepth_ = -3.4028235e38f;
  ParticleSprite* sprites_ = nullptr;
  std::int32_t spriteCapacity_ = 0;
  std::int32_t spriteCount_ = 0;
  float objectMinDepth_ = 3.4028235e38f;
  float objectMaxDepth_ = -3.4028235e38f;
  ParticleObject* objects_ = nullptr;
  std::int32_t objectCapacity_ = 0;
  std::int32_t objectCount_ = 0;
  bool initialised_ = false;
  bool reductionEnabled_ = false;
  bool fullCapacity_ = false;
  // The depth sort of a pass (sprites, or objects): the entries in drawing
  // order, far to near by kBuckets depth buckets, and where each bucket
  // starts in it (bucket b at bucketStarts_[kBuckets - 1 - b], the total at
  // bucketStarts_[kBuckets]); each entry's slot while sorting.
  void** sortOrder_ = nullptr;
  std::int32_t* bucketStarts_ = nullptr;
  std::uint16_t* sortSlots_ = nullptr;
  std::int32_t decalCapacity_ = 0;
  std::int32_t lineTrailCapacity_ = 0;  // line trails and trail objects each
  std::int32_t deferredCapacity_ = 0;   // each of the three deferred lists
  ParticleSprite** decals_ = nullptr;
  std::int32_t decalCount_ = 0;
  ParticleSprite** lineTrails_ = nullptr;
  std::int32_t lineTrailCount_ = 0;
  std::int32_t lineCount_ = 0;
  std::int32_t blurLineCount_ = 0;
  ParticleSprite** radiationTrails_ = nullptr;
  std::int32_t radiationCount_ = 0;
  ParticleObject** trailObjects_ = nullptr;
  std::int32_t trailObjectCount_ = 0;
  ParticleSprite** reducedSprites_ = nullptr;
  std::int32_t reducedSpriteCount_ = 0;
  ParticleObject** reducedObjects_ = nullptr;
  std::int32_t reducedObjectCount_ = 0;
  ParticleObject** reducedExternal_ = nullptr;
  std::int32_t reducedExternalCount_ = 0;
  std::int32_t screenMode_ = 0;  // camera number of the pass: 0 3D, 1 2D, 2 left, 3 right composite
  math::Vector4 cameraEye_;      // that camera's position (lit trails)
  // Entries refused because a list was full (each also noticed once).
  std::uint64_t droppedSprites_ = 0;
  std::uint64_t droppedObjects_ = 0;

  // Usable capacities (half the arrays when built doubled and not full).
  std::int32_t usableSprites() const;
  std::int32_t usableObjects() const;
  std::int32_t usableTrailVertices() const {
    return reductionEnabled_ && !fullCapacity_ ? trailCapacity_ / 2 : trailCapacity_;
  }
  // Room for count vertices in the trail ring, or null when this pass's
  // reservations and count reach the usable capacity (usableTrailVertices).
  EffectVertex* reserveTrailVertices(std::int32_t count, std::int32_t capacity) {
    if (count <= 0) return nullptr;
    if (std::int64_t{trailUsed_} + count >= capacity) return nullptr;
    if (std::int64_t{trailCursor_} + count >= capacity) trailCursor_ = 0;
    EffectVertex* out = trailVertices_ + trailCursor_;
    trailUsed_ += count;
    trailCursor_ += count;
    return out;
  }
  // The pass's reset: counts, trail reservations and depth ranges.
  void resetPass();
};

// The list of a screen (-1: the current one); null before initEffectDraw.
// There is one list: every screen number names it.
EffectDrawList* getEffectDrawList(std::int32_t screen);

// Fade distances of an entry with draw flag 22: near distance, near fade
// length, far distance, far fade length.
struct EffectFade {
  float nearDistance = 0.0f;
  float nearLength = 0.0f;
  float farDistance = 0.0f;
  float farLength = 0.0f;
};

// Records a strip (see the .cpp for the depth, cull, fade and normal rules).
// particle gives the texture set, life and distortion power; rotationScale
// (rows 0-2) the volume decal's box. Nothing is returned: a full list adds
// "[Effect] can't Alloc ParticleSprite" once and counts the drop; zero alpha
// and culled strips are dropped silently.
void addParticleSprite(std::int32_t vertexCount, EffectVertex* vertices, const math::Vector4& color,
                       std::uint64_t flags, bool depthFromCenter, const math::Matrix4& view, const EffectFade& fade,
                       const EffectEmitter* emitter, std::int32_t screen, const EffectParticle* particle,
                       const math::Matrix4* rotationScale);
// Records a GPU particle emitter at position (flags 34, and 32 with record
// flag1 bit 56).
void addGpuParticleSprite(const EffectEmitter* emitter, std::int32_t screen, const math::Matrix4& view,
                          const math::Vector4& position);
// Record a model particle; null when the list is full ("[Effect] can't Alloc
// ParticleObject"), the entry is culled or its alpha is 0.
ParticleObject* addEffectModelObject(EffectModel* model, const math::Matrix4& world, const math::Vector4& color,
                                     std::uint64_t flags, const math::Vector4& uvColor, const math::Matrix4& view,
                                     const EffectFade& fade, const EffectEmitter* emitter, std::int32_t screen,
                                     const EffectParticle* particle);
ParticleObject* addExternalModelObject(EffectModelObject* model, const math::Matrix4& world,
                                       const math::Vector4& color, std::uint64_t flags, const math::Vector4& uvColor,
                                       const math::Matrix4& view, const EffectFade& fade,
                                       const EffectEmitter* emitter, std::int32_t screen,
                                       const EffectParticle* particle);
// Room for count vertices in the screen's trail ring, or null when this
// pass's reservations and count reach the usable capacity.
EffectVertex* allocTrailVertices(std::int32_t count, std::int32_t screen);
std::int32_t getSpriteCapacity(std::int32_t screen);
std::int32_t getObjectCapacity(std::int32_t screen);
// fullCapacity_ of every list.
void setDrawListMode(bool full);

// The normals of a lit strip: see the .cpp. eye is the camera position of
// the pass, bend the record's float at byte 796 (radians).
void computeTrailNormals(EffectVertex* vertices, std::int32_t count, const math::Vector4& particlePosition,
                         float bend, const math::Vector4& eye);
// A normal component as the NORMAL byte stores it: trunc(127.5 c + 127.5)
// limited to 0..255, minus 127, at most 127.
std::int8_t packNormalComponent(float c);

// Effect drawing's start-up (lists, the screen's staging buffer and shader
// sets, the trail index buffer; false when the lists cannot be made) and
// shut-down. The shipped sizes are 6,144, 4,096, 512, 65,536, 0, 512 and
// false; the trail objects take the line-trail capacity, radiation trails
// 128.
bool initEffectDraw(std::int32_t sprites, std::int32_t objects, std::int32_t lineTrails, std::int32_t trailVertices,
                    std::int32_t deferred, std::int32_t decals, bool reductionEnabled);
void shutdownEffectDraw();
// (3 / render width, 3 / render height), set at start-up.
const float* blurOffset();
// IB_EFFECT: 256 indices 0 to 255; null before start-up.
platform::d3d11::Buffer* trailIndexBuffer();

}  // namespace ovn
