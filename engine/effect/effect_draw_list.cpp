/*
 * Makes, fills and tears down the draw list that effect passes record into. initEffectDraw builds
 * the list first, then the staging buffers, the trail index buffer and the shader sets;
 * shutdownEffectDraw undoes all of it and also cleans up a failed start. The add functions test
 * for room, work out a view depth, and take the next slot of the sprite or object array while
 * widening the depth range that the pass sorts by. One list serves every screen number, so
 * resetPass must run between passes. Trail vertices are reserved from the list's ring, and
 * computeTrailNormals gives them normals for lighting.
 */
#include "engine/effect/effect_draw_list.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/core/value_packing.h"
#include "engine/core/vector_math.h"
#include "engine/effect/effect_draw_buffer.h"
#include "engine/effect/effect_emitter.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_quad_recorder.h"
#include "engine/effect/effect_graph.h"
#include "engine/effect/effect_shaders.h"
#include "engine/effect/effect_step.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace {

namespace m = math;
namespace d3d = platform::d3d11;
using effect::kEpsilon;
using namespace sprite_record;

constexpr const char* kObjectFull = "[Effect] can't Alloc ParticleObject";
constexpr std::int32_t kTrailIndexCount = 256;
// The record bit of full-resolution GPU particles.
constexpr std::uint32_t kFlag1FullResolution = 56;

// Set by initEffectDraw before the list is usable; go through getEffectDrawList, which also tests
// initialised_.
EffectDrawList* list = nullptr;
d3d::Buffer* trailIndices = nullptr;
float blurOffsetValue[2] = {0.0f, 0.0f};
// These three sizes reach initList through file state rather than parameters, so initEffectDraw
// has to store them before it calls initList.
std::int32_t decalCapacity = 0;
std::int32_t lineTrailCapacity = 0;
std::int32_t deferredCapacity = 0;

// A vertex's position as lanes (x, y, z, 0).
__m128 positionLanes(const EffectVertex& v) {
  // Loads exactly the 12 position bytes, 8 and then 4. A plain 16-byte load would pull the
  // half-float colour that follows into the w lane.
  const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(v.position));
  return _mm_movelh_ps(xy, _mm_load_ss(&v.position[2]));
}

// Shared part of both model recorders. It leaves both model pointers null, and the caller sets the
// one it needs on the returned entry. The entry lives in the list's array and its slot is reused
// after resetPass, so the pointer is good for the current pass only.
ParticleObject* addObject(const m::Matrix4& world, const m::Vector4& color, std::uint64_t flags,
                          const m::Vector4& uvColor, const m::Matrix4& view, const EffectFade& fade,
                          const EffectEmitter* emitter, const EffectParticle* particle) {
  if (!list) return nullptr;
  // Room is tested before fading, so with a full list even an object that the fade would have
  // culled counts as dropped.
  if (list->objectCount_ >= list->usableObjects()) {
    notice(kObjectFull);
    ++list->droppedObjects_;
    return nullptr;
  }
  // Row 3 of the world matrix is its translation, so a model is sorted by its origin and not by
  // its extent.
  const float depth = viewZ(world.row[3], view);
  float factor = 1.0f;
  if (!distanceFade(flags, depth, fade, true, factor)) return nullptr;
  m::Vector4 faded = color;
  faded.w *= factor;
  // Tested after the fade factor is applied and before a slot is taken: an object faded to nothing
  // uses no capacity and leaves the depth range alone.
  if (std::fabs(faded.w) < kEpsilon) return nullptr;
  // Slots keep the previous pass's contents, so every field has to be written below; a field added
  // to ParticleObject needs a line here too.
  ParticleObject& o = list->objects_[list->objectCount_++];
  o.depth_ = depth;
  o.flags_ = flags;
  o.emitter_ = emitter;
  o.model_ = nullptr;
  o.externalModel_ = nullptr;
  o.world_ = world;
  o.color_ = faded;
  o.uvColor_ = uvColor;
  // Without a particle the offsets are 0 and the scale 1; for the distortion set, the w of 0 also
  // means no distortion power.
  o.uvAlpha_ = particle ? particle->cold->draw.alphaUv : m::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  o.uvDistortion_ = particle ? particle->cold->draw.distortionUv : m::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  o.life_ = lifeOf(particle);
  o.externalTime_ = 0.0f;
  o.textures_ = texturesOf(particle);
  // The depth sort spreads its buckets over this range, so it must cover each recorded entry.
  if (depth < list->objectMinDepth_) list->objectMinDepth_ = depth;
  if (depth > list->objectMaxDepth_) list->objectMaxDepth_ = depth;
  return &o;
}

// Gives zeroed memory without running constructors. A count of 0 or less gives null, which callers
// must tell apart from running out of memory.
template <class T>
T* allocateArray(std::int32_t count, const char* tag) {
  if (count <= 0) return nullptr;
  return static_cast<T*>(memory::allocateZeroedFrom(static_cast<std::uint64_t>(count), sizeof(T), tag,
                                                    memory::getCurrentAllocator()));
}


// Works on a partly built list too, since initEffectDraw reaches it through shutdownEffectDraw
// when initList fails.
void freeList(EffectDrawList& l) {
  if (l.sprites_) {
    // The capacity fields hold the undoubled count, so the factor of initList is applied again
    // here; the two must stay in step.
    for (std::int32_t i = 0; i < l.spriteCapacity_ * (l.reductionEnabled_ ? 2 : 1); ++i) l.sprites_[i].~ParticleSprite();
  }
  if (l.objects_) {
    for (std::int32_t i = 0; i < l.objectCapacity_ * (l.reductionEnabled_ ? 2 : 1); ++i) l.objects_[i].~ParticleObject();
  }
  memory::release(l.sprites_);
  memory::release(l.objects_);
  memory::release(l.trailVertices_);
  memory::release(l.sortOrder_);
  memory::release(l.bucketStarts_);
  memory::release(l.sortSlots_);
  memory::release(l.decals_);
  memory::release(l.lineTrails_);
  memory::release(l.radiationTrails_);
  memory::release(l.trailObjects_);
  memory::release(l.reducedSprites_);
  memory::release(l.reducedObjects_);
  memory::release(l.reducedExternal_);
  d3d::releaseAndNull(l.trailGpuBuffer_);
  d3d::releaseAndNull(l.trailGpuBuffer2_);
}

// Returns false only when an array the list cannot work without is missing. The GPU buffers are
// created after that test and do not affect the result.
bool initList(EffectDrawList& l, std::int32_t sprites, std::int32_t objects, std::int32_t trailVertices,
              bool reductionEnabled) {
  const std::int32_t factor = reductionEnabled ? 2 : 1;
  l.spriteCapacity_ = sprites;
  l.objectCapacity_ = objects;
  l.trailCapacity_ = trailVertices;
  l.reductionEnabled_ = reductionEnabled;
  l.decalCapacity_ = decalCapacity;
  l.lineTrailCapacity_ = lineTrailCapacity;
  l.deferredCapacity_ = deferredCapacity;
  l.sprites_ = allocateArray<ParticleSprite>(sprites * factor, "PTCL_SPRITE");
  l.objects_ = allocateArray<ParticleObject>(objects * factor, "PTCL_OBJECT");
  l.trailVertices_ = allocateArray<EffectVertex>(trailVertices * factor, "VB_EFFECT");
  // Sprites and objects are sorted through the same arrays, so these are sized for the larger of
  // the two: 6,144 sprites and 4,096 objects without doubling give 6,144 entries.
  const std::int32_t sorted = (sprites > objects ? sprites : objects) * factor;
  l.sortOrder_ = allocateArray<void*>(sorted, "PLS_ZTABLE");
  l.bucketStarts_ = allocateArray<std::int32_t>(EffectDrawList::kBuckets + 1, "PLS_ZTABLE");
  l.sortSlots_ = allocateArray<std::uint16_t>(sorted, "PLS_ZTABLE");
  l.decals_ = allocateArray<ParticleSprite*>(decalCapacity, "VolumeDecalList");
  l.lineTrails_ = allocateArray<ParticleSprite*>(lineTrailCapacity, "PTCL_SPRITE");
  l.radiationTrails_ = allocateArray<ParticleSprite*>(EffectDrawList::kRadiationCapacity, "PTCL_SPRITE");
  l.trailObjects_ = allocateArray<ParticleObject*>(lineTrailCapacity, "PTCL_OBJECT");
  l.reducedSprites_ = allocateArray<ParticleSprite*>(deferredCapacity, "PTCL_SPRITE");
  l.reducedObjects_ = allocateArray<ParticleObject*>(deferredCapacity, "PTCL_OBJECT");
  l.reducedExternal_ = allocateArray<ParticleObject*>(deferredCapacity, "PTCL_OBJECT");
  // Each pointer is tested only when its count is above 0, because allocateArray returns null for
  // an empty request. The decal, trail and deferred lists are not tested: a deferred capacity of 0
  // leaves three null lists and is still a success.
  if ((sprites > 0 && !l.sprites_) || (objects > 0 && !l.objects_) || (trailVertices > 0 && !l.trailVertices_) ||
      !l.bucketStarts_ || (sorted > 0 && (!l.sortOrder_ || !l.sortSlots_))) {
    return false;
  }
  // Zeroed memory is not a default entry: the constructors set values such as a scale and
  // distortion power of 1 and an identity world matrix.
  for (std::int32_t i = 0; i < sprites * factor; ++i) new (&l.sprites_[i]) ParticleSprite();
  for (std::int32_t i = 0; i < objects * factor; ++i) new (&l.objects_[i]) ParticleObject();
  // Widened to 64 bits before multiplying. 65,536 vertices of 36 bytes make 2,359,296 bytes, and
  // doubling makes twice that.
  l.trailGpuBuffer_ = createEffectDynamicBuffer(std::uint64_t(trailVertices) * factor * sizeof(EffectVertex), d3d::kBindVertexBuffer);
  l.trailGpuBuffer2_ = createEffectDynamicBuffer(std::uint64_t(trailVertices) * factor * 4, d3d::kBindVertexBuffer);
  // From here on getEffectDrawList hands the list out, so this comes after every allocation.
  l.initialised_ = true;
  l.resetPass();
  return true;
}

}  // namespace

namespace effect {
std::int32_t blendModeOf(std::uint64_t flags) {
  // The six bits are compared as one number, so two set bits do not fall back to either one. Flags
  // 0x800 (bit 11) give 0x08 and mode 3, while 0x300 (bits 8 and 9) gives 0x03 and mode 0. Note
  // that bits 10 and 11 map to 4 and 3, not in bit order.
  switch ((flags >> kDrawBlendFirst) & 0x3F) {
    case 0x01: return 1;
    case 0x02: return 2;
    case 0x04: return 4;
    case 0x08: return 3;
    case 0x10: return 5;
    case 0x20: return 6;
    default: return 0;
  }
}
}  // namespace effect

// ---- EffectDrawList ----

std::int32_t EffectDrawList::usableSprites() const {
  // With reduction on, a capacity of 6,144 admits 3,072 sprites until setDrawListMode(true), then
  // 6,144.
  return reductionEnabled_ && !fullCapacity_ ? spriteCapacity_ / 2 : spriteCapacity_;
}
std::int32_t EffectDrawList::usableObjects() const {
  return reductionEnabled_ && !fullCapacity_ ? objectCapacity_ / 2 : objectCapacity_;
}

// trailCursor_ is left where it is, so the next pass goes on reserving behind the last one's
// vertices instead of overwriting them at once. The counts of the decal, trail and deferred lists
// are not touched here.
void EffectDrawList::resetPass() {
  spriteCount_ = 0;
  objectCount_ = 0;
  trailUsed_ = 0;
  // An inverted range: the first entry recorded is below the minimum and above the maximum, so it
  // sets both.
  spriteMinDepth_ = objectMinDepth_ = 3.4028235e38f;
  spriteMaxDepth_ = objectMaxDepth_ = -3.4028235e38f;
}

EffectDrawList* getEffectDrawList(std::int32_t) { return list && list->initialised_ ? list : nullptr; }

// ---- Recording ----

void addParticleSprite(std::int32_t vertexCount, EffectVertex* vertices, const m::Vector4& color, std::uint64_t flags,
                       bool depthFromCenter, const m::Matrix4& view, const EffectFade& fade,
                       const EffectEmitter* emitter, std::int32_t screen, const EffectParticle* particle,
                       const m::Matrix4* rotationScale) {
  EffectDrawList* l = getEffectDrawList(screen);
  if (!l || vertexCount <= 0 || !vertices || !takesSprite(*l, l->usableSprites(), color)) return;
  // Seeds for a bounding box; coordinates are expected to stay within 1e16 either way.
  __m128 low = _mm_set1_ps(1.0e16f), high = _mm_set1_ps(-1.0e16f);
  for (std::int32_t i = 0; i < vertexCount; ++i) {
    const __m128 p = positionLanes(vertices[i]);
    low = _mm_min_ps(low, p);
    high = _mm_max_ps(high, p);
  }
  // The middle of the bounding box, not the mean of the vertices: x values 0, 0, 0 and 4 give 2,
  // where the mean would be 1.
  m::Vector4 center = m::detail::toVector(_mm_mul_ps(_mm_add_ps(low, high), _mm_set1_ps(0.5f)));
  // The lanes carry 0 in w; a point needs 1 for the view's translation to count.
  center.w = 1.0f;
  float depth;
  if (depthFromCenter) {
    depth = viewZ(center, view);
  } else {
    // Takes the smallest view z, and since larger is nearer this is the farthest vertex: z values
    // of -5 and -8 give -8.
    depth = 3.4028235e38f;
    for (std::int32_t i = 0; i < vertexCount; ++i) {
      const m::Vector4 p{vertices[i].position[0], vertices[i].position[1], vertices[i].position[2], 1.0f};
      const float z = viewZ(p, view);
      if (z < depth) depth = z;
    }
  }
  recordSprite(*l, RecordTraits(emitter), vertexCount, vertices, color, flags, depth, center, fade, emitter, particle,
               rotationScale);
}

// Looks up once what stays the same for all quads of an emitter. The usable capacities are copies,
// so a later setDrawListMode does not change them; without a list they are 0.
QuadSpriteRecorder::QuadSpriteRecorder(const EffectEmitter* emitter, std::int32_t screen, const m::Matrix4& view,
                                       const EffectFade& fade)
    : list_(getEffectDrawList(screen)), emitter_(emitter), view_(view), fade_(fade) {
  const RecordTraits traits(emitter);
  record_ = traits.epm;
  litNormals_ = traits.litNormals;
  keepVertexColors_ = traits.keepVertexColors;
  alphaFromColorUv_ = traits.alphaFromColorUv;
  fadeless_ = withoutFade(fade);
  usableSprites_ = list_ ? list_->usableSprites() : 0;
  usableTrailVertices_ = list_ ? list_->usableTrailVertices() : 0;
}

// Records a single entry standing for the whole emitter. Unlike the other recorders it applies no
// distance fade and no alpha test, so only a full list refuses it.
void addGpuParticleSprite(const EffectEmitter* emitter, std::int32_t screen, const m::Matrix4& view,
                          const m::Vector4& position) {
  EffectDrawList* l = getEffectDrawList(screen);
  if (!l) return;
  if (l->spriteCount_ >= l->usableSprites()) {
    notice(kSpriteFull);
    ++l->droppedSprites_;
    return;
  }
  float depth = viewZ(m::Vector4{position.x, position.y, position.z, 1.0f}, view);
  // Keeps one extreme position from stretching the maximum of the depth range beyond 1e16.
  if (depth > 1.0e16f) depth = 1.0e16f;
  ParticleSprite& s = l->sprites_[l->spriteCount_++];
  // Clears what an earlier pass left in the slot; vertices_ and vertexCount_ stay null and 0, as
  // this entry has no strip.
  s = ParticleSprite{};
  s.depth_ = depth;
  s.flags_ = std::uint64_t{1} << effect::kDrawGpuParticles;
  if (emitter && emitter->epm && emitter->epm->flag1Bit(kFlag1FullResolution)) {
    s.flags_ |= std::uint64_t{1} << effect::kDrawFullResolution;
  }
  s.emitter_ = emitter;
  s.center_ = m::Vector4{position.x, position.y, position.z, 1.0f};
  s.life_ = 0.0f;
  if (depth < l->spriteMinDepth_) l->spriteMinDepth_ = depth;
  if (depth > l->spriteMaxDepth_) l->spriteMaxDepth_ = depth;
}

ParticleObject* addEffectModelObject(EffectModel* model, const m::Matrix4& world, const m::Vector4& color,
                                     std::uint64_t flags, const m::Vector4& uvColor, const m::Matrix4& view,
                                     const EffectFade& fade, const EffectEmitter* emitter, std::int32_t screen,
                                     const EffectParticle* particle) {
  // addObject only tests that the list exists; this also turns away one that is not initialised
  // yet.
  if (!getEffectDrawList(screen)) return nullptr;
  ParticleObject* o = addObject(world, color, flags, uvColor, view, fade, emitter, particle);
  if (o) o->model_ = model;
  return o;
}

ParticleObject* addExternalModelObject(EffectModelObject* model, const m::Matrix4& world, const m::Vector4& color,
                                       std::uint64_t flags, const m::Vector4& uvColor, const m::Matrix4& view,
                                       const EffectFade& fade, const EffectEmitter* emitter, std::int32_t screen,
                                       const EffectParticle* particle) {
  if (!getEffectDrawList(screen)) return nullptr;
  ParticleObject* o = addObject(world, color, flags, uvColor, view, fade, emitter, particle);
  if (!o) return nullptr;
  o->externalModel_ = model;
  const float fps = static_cast<float>(effect::graphFramesPerSecond());
  // The particle's age is counted in frames, so dividing by the frame rate gives seconds: age 90
  // at 60 frames per second gives 1.5. A missing particle or a rate of 0 gives 0.
  o->externalTime_ = particle && fps > 0.0f ? particle->cold->draw.age / fps : 0.0f;
  return o;
}

// The vertices come back with whatever an earlier reservation left in them, so the caller has to
// fill them. A request that would exactly reach the capacity is already refused.
EffectVertex* allocTrailVertices(std::int32_t count, std::int32_t screen) {
  EffectDrawList* l = getEffectDrawList(screen);
  return l ? l->reserveTrailVertices(count, l->usableTrailVertices()) : nullptr;
}

std::int32_t getSpriteCapacity(std::int32_t screen) {
  const EffectDrawList* l = getEffectDrawList(screen);
  return l ? l->usableSprites() : 0;
}

std::int32_t getObjectCapacity(std::int32_t screen) {
  const EffectDrawList* l = getEffectDrawList(screen);
  return l ? l->usableObjects() : 0;
}

// Only changes the limit that later additions are tested against; entries already recorded stay.
void setDrawListMode(bool full) {
  if (list) list->fullCapacity_ = full;
}

// ---- Trail normals ----

std::int8_t packNormalComponent(float c) {
  // Worked values: 1 gives 255, then 128, limited to 127; 0 gives 127, then 0; -1 gives 0, then
  // -127. The result is therefore never -128.
  float v = std::trunc(127.5f * c + 127.5f);
  if (!(v >= 0.0f)) v = 0.0f;  // NaN too
  if (v > 255.0f) v = 255.0f;
  const int packed = static_cast<int>(v) - 127;
  return static_cast<std::int8_t>(packed > 127 ? 127 : packed);
}

// Blends, per vertex, a face normal turned towards the eye with an outward direction, by the
// amount of bend. Only the normals are written, so the positions read for neighbouring vertices
// are the same whatever the loop order. Fewer than two vertices leave the strip unchanged.
void computeTrailNormals(EffectVertex* vertices, std::int32_t count, const m::Vector4& particlePosition, float bend,
                         const m::Vector4& eye) {
  if (!vertices || count < 2) return;
  // Weight of the outward direction: a bend of 0 keeps the face normal, pi/4 gives an even mix and
  // pi/2 the outward direction alone.
  const float k = bend / (m::kPi * 0.5f);
  const m::Vector4 P = m::clearW(particlePosition);
  const m::Vector4 V = m::normalize3(m::subtract(m::clearW(eye), P));
  const auto position = [&](std::int32_t i) {
    return m::Vector4{vertices[i].position[0], vertices[i].position[1], vertices[i].position[2], 0.0f};
  };
  // Flips a normal that points away from the eye, or is exactly side-on, so that the strip's
  // winding does not decide which side is lit.
  const auto facing = [&](m::Vector4 f) { return m::dot3Scalar(f, V) > 0.0f ? f : m::multiply(f, m::broadcast(-1.0f)); };
  // One face normal for a whole short strip, spanned by the directions from the particle to the
  // first two vertices.
  const m::Vector4 f0 = facing(m::cross3(m::normalize3(m::subtract(position(0), P)),
                                         m::normalize3(m::subtract(position(1), P))));
  for (std::int32_t i = 0; i < count; ++i) {
    const m::Vector4 p = position(i);
    m::Vector4 r;
    m::Vector4 f;
    // Strips of up to four vertices, such as a quad, fan out from the particle position; longer
    // ones take both directions from neighbouring vertices.
    if (count <= 4) {
      r = m::normalize3(m::subtract(p, P));
      f = f0;
    } else {
      // The two vertices that complete a triangle with this one. The last two look backwards to
      // stay inside the array: with 6 vertices, vertex 3 uses 4 and 5, vertex 4 uses 3 and 5,
      // vertex 5 uses 3 and 4.
      std::int32_t a = i + 1, b = i + 2;
      if (i == count - 2) a = i - 1, b = i + 1;
      if (i == count - 1) a = i - 2, b = i - 1;
      const m::Vector4 A = position(a), B = position(b);
      // Points from the midpoint of the two neighbours to the vertex, which leads out towards the
      // vertex's own side of the strip.
      r = m::normalize3(m::subtract(p, m::multiply(m::add(A, B), m::broadcast(0.5f))));
      f = facing(m::cross3(m::normalize3(m::subtract(A, p)), m::normalize3(m::subtract(B, p))));
    }
    // The blend is not normalised again, so between the two ends it can be shorter than 1.
    const m::Vector4 n = m::add(f, m::multiply(m::subtract(r, f), m::broadcast(k)));
    vertices[i].normal[0] = packNormalComponent(n.x);
    vertices[i].normal[1] = packNormalComponent(n.y);
    vertices[i].normal[2] = packNormalComponent(n.z);
    vertices[i].normal[3] = static_cast<std::int8_t>(-1);  // the byte 255
  }
}

// ---- Start-up and shut-down ----

bool initEffectDraw(std::int32_t sprites, std::int32_t objects, std::int32_t lineTrails, std::int32_t trailVertices,
                    std::int32_t deferred, std::int32_t decals, bool reductionEnabled) {
  // A repeated call succeeds and ignores its sizes; changing them takes a shutdownEffectDraw
  // first.
  if (list) return true;
  decalCapacity = decals;
  lineTrailCapacity = lineTrails;
  deferredCapacity = deferred;
  list = memory::createTagged<EffectDrawList>("EffectDrawList", memory::getCurrentAllocator());
  // Only this step decides the result: what the staging buffer, index buffer and shader sets
  // return below does not turn it into a failure.
  if (!list || !initList(*list, sprites, objects, trailVertices, reductionEnabled)) {
    shutdownEffectDraw();
    return false;
  }
  // Worked out once from the render size at this moment, so a later change of size does not reach
  // it. A width of 1,920 gives 0.0015625; a size of 0 gives 0 instead of dividing by it.
  if (const GraphicsContext* graphics = GraphicsContext::getInstance()) {
    const float width = static_cast<float>(graphics->renderWidth_.load());
    const float height = static_cast<float>(graphics->renderHeight_.load());
    blurOffsetValue[0] = width > 0.0f ? 3.0f / width : 0.0f;
    blurOffsetValue[1] = height > 0.0f ? 3.0f / height : 0.0f;
  }
  EffectDrawBuffer::create();
  std::uint16_t* indices = allocateArray<std::uint16_t>(kTrailIndexCount, "IB_EFFECT");
  if (indices) {
    // Each index equals its position, so an indexed draw takes the trail vertices in the order
    // they were written.
    for (std::int32_t i = 0; i < kTrailIndexCount; ++i) indices[i] = static_cast<std::uint16_t>(i);
    trailIndices = GraphicsDevice::createIndexBuffer16(indices, kTrailIndexCount);
    memory::release(indices);
  }
  effect_shaders::registerKernels();
  createEffShaders();
  createEffExShaders();
  return true;
}

// Also the clean-up path of a failed initEffectDraw, so it can run before any shader set, staging
// buffer or index buffer has been made.
void shutdownEffectDraw() {
  destroyEffShaders();
  destroyEffExShaders();
  GraphicsDevice::releaseIndexBuffer(trailIndices);
  trailIndices = nullptr;
  EffectDrawBuffer::destroyAll();
  if (list) {
    freeList(*list);
    memory::destroyTagged(list);
  }
}

const float* blurOffset() { return blurOffsetValue; }
d3d::Buffer* trailIndexBuffer() { return trailIndices; }

}  // namespace ovn
