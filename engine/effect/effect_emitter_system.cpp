#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_step.h"
#include "engine/effect/particle_gpu.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include <emmintrin.h>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/random.h"
#include "engine/core/tagged_object.h"
#include "engine/effect/effect_draw_prepare.h"
#include "engine/effect/effect_gpu_resource.h"
#include "engine/effect/effect_random.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/effect/grad_buffer.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/resource/gpu_buffer.h"
#include "engine/text/font.h"

namespace ovn {
namespace {

namespace m = math;
using namespace effect;

constexpr std::uint64_t kAllSwitches = std::uint64_t{0x1F} << EffectEmitterSystem::kFirstSwitchBit;
std::atomic<std::uint64_t> selectionBits{kAllSwitches};

constexpr std::uint64_t kSwitch01 = std::uint64_t{3} << 39;
constexpr std::uint64_t kSwitch234 = std::uint64_t{7} << 41;
constexpr std::uint32_t kEmitterConstantsSize = 128;
constexpr std::uint64_t kMaxNodeOffsetBytes = 8u << 20;
constexpr std::uint32_t kFlag1NotDrawnA = 28;
constexpr std::uint32_t kFlag1NotDrawnB = 29;
constexpr std::uint32_t kFlag1SHLight = 53;
constexpr std::uint32_t kFlag1Gradient = 55;
constexpr std::uint32_t kFlag2DirectionalLight = 13;
constexpr std::int32_t kAttachScreenProjectionOff = 1 << 4;

thread_local std::int32_t drawingCameraOfThread = 0;

// The per-emitter constants of the draw walk ("uEmitData").
struct DataPerEmitBuffer {
  std::uint32_t uProjectionType;
  float uFogCoef;
  float uSHCoef;
  float uDirectionalLightCoef;
  m::Vector4 sh[7];  // cAr_L, cAg_L, cAb_L, cBr_L, cBg_L, cBb_L, cC_L
};
static_assert(sizeof(DataPerEmitBuffer) == kEmitterConstantsSize);

template <class T>
void unlink(T*& head, T& element) {
  if (element.previous) element.previous->next = element.next;
  if (element.next) element.next->previous = element.previous;
  if (head == &element) head = element.next;
  element.previous = element.next = nullptr;
}

template <class T>
void pushFront(T*& head, T& element) {
  element.previous = nullptr;
  element.next = head;
  if (head) head->previous = &element;
  head = &element;
}

bool matchesKey(const EffectEmitter& e, const void* owner, std::int32_t id) {
  return e.owner == owner && (id == EffectEmitterSystem::kAllIds || e.id == id);
}

m::Vector4 vectorOr(const float* v, const m::Vector4& fallback) {
  return v ? m::Vector4{v[0], v[1], v[2], v[3]} : fallback;
}

// The rotation rows of the Euler angles with the translation p (w 1).
m::Matrix4 placement(const m::Vector4& angles, const m::Vector4& p) {
  m::Matrix4 out = m::rotationMatrixFromAngles(m::Vector4{angles.x, angles.y, angles.z, 0.0f});
  out.row[3] = m::Vector4{p.x, p.y, p.z, 1.0f};
  return out;
}

const RenderConfig* renderConfig() { return RenderConfig::getInstance(); }

// The attach kinds EmitterAttachment::resolve moves away from the emitter's
// own matrix: the camera, a bone list, a node matrix and a target position.
bool followsSomething(std::int32_t attachKind) {
  return attachKind == kKindCamera || attachKind == kKindBoneList || attachKind == kKindNode || attachKind == 7;
}

// A start writes the emitter's first seven lines in whole 16-byte pieces
// put together in registers: a piece of scalar fields costs a store each,
// and the start is bound by its stores. The pieces are at fixed offsets,
// checked here, so a change of the layout fails to build.
static_assert(offsetof(EffectEmitter, previous) == 0 && offsetof(EffectEmitter, next) == 8);
static_assert(offsetof(EffectEmitter, epm) == 16 && offsetof(EffectEmitter, flags) == 24 &&
              offsetof(EffectEmitter, emitting) == 26 && offsetof(EffectEmitter, finished) == 27 &&
              offsetof(EffectEmitter, speed) == 28);
static_assert(offsetof(EffectEmitter, attachment) == 48 && offsetof(EmitterAttachment, attachKind) == 0 &&
              offsetof(EmitterAttachment, attachFlags) == 4 && offsetof(EmitterAttachment, target) == 8 &&
              sizeof(EmitterAttachment) == 16);
static_assert(offsetof(EffectEmitter, detachFrame) == 64 && offsetof(EffectEmitter, ageFrames) == 68 &&
              offsetof(EffectEmitter, lastEmission) == 72 && offsetof(EffectEmitter, jitter) == 76);
static_assert(offsetof(EffectEmitter, effectHandle) == 80 && offsetof(EffectEmitter, owner) == 88);
static_assert(offsetof(EffectEmitter, id) == 96 && offsetof(EffectEmitter, tag) == 100 &&
              offsetof(EffectEmitter, nodeKey) == 104 && offsetof(EffectEmitter, startSerial) == 108);
static_assert(offsetof(EffectEmitter, group) == 112 && offsetof(EffectEmitter, drawLayer) == 116 &&
              offsetof(EffectEmitter, graph47) == 120 && offsetof(EffectEmitter, cameraMask) == 124 &&
              offsetof(EffectEmitter, drawn) == 125 && offsetof(EffectEmitter, sideMemory) == 126 &&
              offsetof(EffectEmitter, gpuBufferState) == 127);
static_assert(offsetof(EffectEmitter, baseScale) == 336 && offsetof(EffectEmitter, scale) == 340 &&
              offsetof(EffectEmitter, effect) == 344);
static_assert(offsetof(EffectEmitter, epmIndex) == 352 && offsetof(EffectEmitter, depthBias) == 356 &&
              offsetof(EffectEmitter, gpuBuffer) == 360);
static_assert(offsetof(EffectEmitter, gpuParticles) == 368 && offsetof(EffectEmitter, particles) == 376);
static_assert(offsetof(EffectEmitter, lastParticle) == 384 && offsetof(EffectEmitter, particleCount) == 392 &&
              offsetof(EffectEmitter, previousParticleCount) == 396);
static_assert(offsetof(EffectEmitter, extraVelocity) == 400 && offsetof(EffectEmitter, lodValues) == 416 &&
              offsetof(EffectEmitter, rotation) == 432 && sizeof(math::Vector4) == 16);
static_assert(sizeof(void*) == 8 && sizeof(float) == 4);

void storePiece(EffectEmitter& e, std::size_t at, __m128i piece) {
  _mm_store_si128(reinterpret_cast<__m128i*>(reinterpret_cast<unsigned char*>(&e) + at), piece);
}
void storePiece(EffectEmitter& e, std::size_t at, __m128 piece) {
  _mm_store_ps(reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&e) + at), piece);
}
std::uint64_t wordOf(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }
constexpr std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }
constexpr std::uint32_t bitsOf(std::int32_t i) { return static_cast<std::uint32_t>(i); }
constexpr std::uint64_t wordOf(std::uint32_t low, std::uint32_t high) { return low | (std::uint64_t{high} << 32); }
__m128i pieceOf(std::uint64_t low, std::uint64_t high) {
  return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

}  // namespace

m::Vector4 catmullRomPoint(const m::Vector4& p, const m::Vector4& q, const m::Vector4& r, const m::Vector4& s,
                           float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  const auto lane = [&](float pp, float qq, float rr, float ss) {
    const float m1 = (rr - pp) * 0.5f;
    const float m2 = (ss - qq) * 0.5f;
    return qq + t * m1 + t2 * (3.0f * rr - 3.0f * qq - 2.0f * m1 - m2) + t3 * (2.0f * qq - 2.0f * rr + m1 + m2);
  };
  return m::Vector4{lane(p.x, q.x, r.x, s.x), lane(p.y, q.y, r.y, s.y), lane(p.z, q.z, r.z, s.z), 0.0f};
}

// ---- Pools ----

void EffectEmitterSystem::initPools(std::uint32_t emitters, std::uint32_t particles, bool doubled) {
  freePools();
  doublePools_ = doubled;
  if (doubled) {
    emitters *= 2;
    particles *= 2;
  }
  // On cache-line boundaries: a start writes the first lines of its emitter
  // only.
  if (emitters > 0) {
    void* block = memory::allocateAlignedFrom(alignof(EffectEmitter), sizeof(EffectEmitter) * std::uint64_t{emitters},
                                              "NB_EMIT", memory::getHeap(0));
    emitters_ = static_cast<EffectEmitter*>(block);
    for (std::uint32_t i = 0; emitters_ && i < emitters; ++i) new (emitters_ + i) EffectEmitter();
  }
  maxEmitters_ = emitters_ ? emitters : 0;
  // One block: the particles, each on whole cache lines, then their extras
  // and their cold parts in the same order, each array dense.
  static_assert(alignof(EffectParticleExtras) <= alignof(EffectParticle) &&
                alignof(EffectParticleCold) <= alignof(EffectParticle));
  void* particleBlock =
      particles > 0
          ? memory::allocateAlignedFrom(
                alignof(EffectParticle),
                std::uint64_t{particles} * (sizeof(EffectParticle) + sizeof(EffectParticleExtras) + sizeof(EffectParticleCold)),
                "NB_PTCL", memory::getHeap(0))
          : nullptr;
  if (particleBlock) {
    particles_ = static_cast<EffectParticle*>(particleBlock);
    particleExtras_ = reinterpret_cast<EffectParticleExtras*>(particles_ + particles);
    particleColds_ = reinterpret_cast<EffectParticleCold*>(particleExtras_ + particles);
    for (std::uint32_t i = 0; i < particles; ++i) {
      new (&particles_[i]) EffectParticle();
      particles_[i].cold = new (&particleColds_[i]) EffectParticleCold();
      particles_[i].extras = new (&particleExtras_[i]) EffectParticleExtras();
    }
  }
  maxParticles_ = particles_ ? particles : 0;
  setHistoryChunks(kHistoryChunks);
  drawList_.clear();
  drawList_.reserve(maxEmitters_);
  // One slot per particle of the pool, kept for the pools' life: the
  // retire pass lists into it without growing it.
  drawParticles_.clear();
  drawParticles_.resize(maxParticles_);
  staged_.clear();
  staged_.resize(maxParticles_);
  stagedUsed_ = 0;
  drawParticleCount_ = 0;
  if (maxEmitters_ > 0) {
    const std::uint32_t buckets = std::bit_ceil(maxEmitters_);
    const std::uint64_t linkBytes = sizeof(OwnerLink) * std::uint64_t{maxEmitters_};
    void* block = memory::allocateAlignedFrom(alignof(OwnerLink), linkBytes + sizeof(std::uint32_t) * buckets * 4,
                                              "NB_EMIT_OWNER", memory::getHeap(0));
    if (block) {
      ownerLinks_ = static_cast<OwnerLink*>(block);
      auto* slots = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(block) + linkBytes);
      for (std::uint32_t chain = 0; chain < 2; ++chain) {
        ownerHeads_[chain] = slots + (2 * chain) * buckets;
        ownerTails_[chain] = slots + (2 * chain + 1) * buckets;
      }
      ownerMask_ = buckets - 1;
    }
  }
  resetLists();
}

void EffectEmitterSystem::setHistoryChunks(std::uint32_t chunkCount) {
  trailPointPool_.resize(chunkCount);
  boneTrailPool_.resize(chunkCount);
}

void EffectEmitterSystem::resetLists() {
  // A free emitter holds nothing beyond its slot (a start relies on it).
  while (liveEmitters_) retireEmitter(*liveEmitters_);
  liveEmitters_ = liveTail_ = nullptr;
  for (std::uint32_t chain = 0; ownerLinks_ && chain < 2; ++chain) {
    for (std::uint32_t i = 0; i <= ownerMask_; ++i) ownerHeads_[chain][i] = ownerTails_[chain][i] = kNoLink;
  }
  for (std::uint32_t i = 0; ownerLinks_ && i < maxEmitters_; ++i) ownerLinks_[i] = OwnerLink{};
  drawList_.resize(0);
  drawParticleCount_ = 0;
  stagedUsed_ = 0;
  freeEmitters_ = nullptr;
  for (std::uint32_t i = maxEmitters_; i-- > 0;) pushFreeEmitter(emitters_[i]);
  freeParticles_ = nullptr;
  for (std::uint32_t i = maxParticles_; i-- > 0;) {
    EffectParticle& particle = particles_[i];
    trailPointPool_.give(particle.cold->trail);
    boneTrailPool_.give(particle.cold->boneTrail);
    pushFront(freeParticles_, particle);
  }
}

void EffectEmitterSystem::freePools() {
  for (EffectEmitter* e = liveEmitters_; e;) {
    EffectEmitter* next = e->next;
    retireEmitter(*e);
    e = next;
  }
  releaseSpareBuffers();
  for (std::uint32_t i = 0; i < maxEmitters_; ++i) emitters_[i].~EffectEmitter();
  if (emitters_) memory::release(emitters_);
  emitters_ = nullptr;
  maxEmitters_ = 0;
  freeEmitters_ = liveEmitters_ = liveTail_ = nullptr;
  if (ownerLinks_) memory::release(ownerLinks_);
  ownerLinks_ = nullptr;
  ownerHeads_[0] = ownerHeads_[1] = ownerTails_[0] = ownerTails_[1] = nullptr;
  ownerMask_ = 0;
  for (std::uint32_t i = 0; i < maxParticles_; ++i) {
    trailPointPool_.give(particleColds_[i].trail);
    boneTrailPool_.give(particleColds_[i].boneTrail);
  }
  static_assert(std::is_trivially_destructible_v<EffectParticle> &&
                std::is_trivially_destructible_v<EffectParticleCold> &&
                std::is_trivially_destructible_v<EffectParticleExtras>);
  if (particles_) memory::release(particles_);
  particles_ = nullptr;
  particleExtras_ = nullptr;
  particleColds_ = nullptr;
  maxParticles_ = 0;
  freeParticles_ = nullptr;
  trailPointPool_.free();
  boneTrailPool_.free();
  drawList_.clear();
}

EffectEmitter* EffectEmitterSystem::takeEmitter() {
  EffectEmitter* e = freeEmitters_;
  if (!e) return nullptr;
  freeEmitters_ = e->next;
  // Its keys, factors, counters and values are the start's to write (every
  // one of them is, in startOne).
  e->drawn.store(false, std::memory_order_relaxed);
  // Appended after the last element: update and draw order is start order.
  storePiece(*e, 0, pieceOf(wordOf(liveTail_), 0));  // previous, next
  (liveTail_ ? liveTail_->next : liveEmitters_) = e;
  liveTail_ = e;
  return e;
}

void EffectEmitterSystem::pushFreeEmitter(EffectEmitter& emitter) {
  emitter.previous = nullptr;
  emitter.next = freeEmitters_;
  freeEmitters_ = &emitter;
}

void EffectEmitterSystem::unlinkLive(EffectEmitter& emitter) {
  if (liveTail_ == &emitter) liveTail_ = emitter.previous;
  unlink(liveEmitters_, emitter);
}

std::uint32_t EffectEmitterSystem::bucketOf(std::uint32_t chain, const void* owner, std::int32_t id) const {
  auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(owner));
  if (chain == 1) bits += static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) * 0xD6E8FEB86659FD93ull;
  return static_cast<std::uint32_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & ownerMask_;
}

void EffectEmitterSystem::linkOwner(EffectEmitter& emitter) {
  OwnerLink* const links = ownerLinks_;
  if (!links) return;
  const auto self = static_cast<std::uint32_t>(&emitter - emitters_);
  OwnerLink& link = links[self];
  const void* const owner = emitter.owner;
  const std::int32_t id = emitter.id;
  link.owner = owner;
  link.id = id;
  // The chains one after the other, from locals: the stores into the links
  // could otherwise be any of the members the next chain reads.
  const auto append = [&](std::uint32_t chain) {
    const std::uint32_t bucket = bucketOf(chain, owner, id);
    std::uint32_t& tail = ownerTails_[chain][bucket];
    const std::uint32_t last = tail;
    link.bucket[chain] = bucket;
    link.previous[chain] = last;
    link.next[chain] = kNoLink;
    (last != kNoLink ? links[last].next[chain] : ownerHeads_[chain][bucket]) = self;
    tail = self;
  };
  append(0);
  append(1);
}

void EffectEmitterSystem::unlinkOwner(EffectEmitter& emitter) {
  OwnerLink* const links = ownerLinks_;
  if (!links) return;
  const OwnerLink& link = links[&emitter - emitters_];
  const auto remove = [&](std::uint32_t chain) {
    const std::uint32_t bucket = link.bucket[chain];
    const std::uint32_t previous = link.previous[chain];
    const std::uint32_t next = link.next[chain];
    (previous != kNoLink ? links[previous].next[chain] : ownerHeads_[chain][bucket]) = next;
    (next != kNoLink ? links[next].previous[chain] : ownerTails_[chain][bucket]) = previous;
  };
  remove(0);
  remove(1);
  // The slot is linked again, every field anew, by its next start.
}

namespace {

// Fetches lines first to first + n - 1 of the object at bytes for writing,
// written out: a loop over the lines costs more than the fetches do.
template <std::size_t first, std::size_t n>
[[gnu::always_inline]] inline void fetchLinesForWrite(const char* bytes) {
  [bytes]<std::size_t... k>(std::index_sequence<k...>) {
    (__builtin_prefetch(bytes + 64 * (first + k), 1), ...);
  }(std::make_index_sequence<n>{});
}

}  // namespace

EffectParticle* EffectEmitterSystem::takeParticle(EffectEmitter& emitter, bool writesExtras) {
  EffectParticle* p = freeParticles_;
  if (!p) return nullptr;
  unlink(freeParticles_, *p);
  // Spawns come in runs: what a spawn writes of the next free particle is
  // fetched while this one is set up (its extras only when the spawn writes
  // them; the random bases, which only some records keep, are left to the
  // spawns that write them). Its first line is at hand: the unlink read it.
  constexpr std::size_t kLines = sizeof(EffectParticle) / 64;
  constexpr std::size_t kExtraLines = sizeof(EffectParticleExtras) / 64;
  if (const EffectParticle* following = freeParticles_) {
    fetchLinesForWrite<1, kLines - 1>(reinterpret_cast<const char*>(following));
    if (writesExtras && following->extras) {
      fetchLinesForWrite<0, kExtraLines>(reinterpret_cast<const char*>(following->extras));
    }
    // The free list runs through neighbours too (a retire pass frees runs
    // of them): one a few takes on is fetched whole, its first line
    // included, which the unlink of its predecessor's take reads.
    if (const std::intptr_t step = neighbourStep(following, following->next)) {
      fetchLinesForWrite<0, kLines>(elementsOn(following, kFetchAhead * step));
      if (writesExtras && following->extras) {
        fetchLinesForWrite<0, kExtraLines>(elementsOn(following->extras, kFetchAhead * step));
      }
    }
  }
  p->previous = emitter.lastParticle;
  p->next = nullptr;
  if (emitter.lastParticle) {
    emitter.lastParticle->next = p;
  } else {
    emitter.particles = p;
  }
  emitter.lastParticle = p;
  return p;
}

void EffectEmitterSystem::freeParticle(EffectEmitter& emitter, EffectParticle& particle) {
  if (emitter.lastParticle == &particle) emitter.lastParticle = particle.previous;
  unlink(emitter.particles, particle);
  releaseResources(particle);
  pushFront(freeParticles_, particle);
}

void EffectEmitterSystem::releaseResources(EffectParticle& particle) {
  if (particle.state & EffectParticle::kHistory) {
    trailPointPool_.give(particle.cold->trail);
    boneTrailPool_.give(particle.cold->boneTrail);
  }
  if (particle.state & EffectParticle::kNodeOffsets) particle.extras->nodeOffsetRandoms = nullptr;
  removeLight(particle);
  particle.state = 0;
  particle.pendingCount = 0;
}

void EffectEmitterSystem::dies(EffectEmitter& emitter, EffectParticle& particle) {
  if (emitter.lastParticle == &particle) emitter.lastParticle = particle.previous;
  unlink(emitter.particles, particle);
  emitter.dyingHolds |= particle.state & EffectParticle::kHolds;
  if (!emitter.dyingFirst) emitter.dyingLast = &particle;
  pushFront(emitter.dyingFirst, particle);
  ++emitter.dyingCount;
}

void EffectEmitterSystem::freeDying(EffectEmitter& emitter) {
  EffectParticle* const firstToDie = emitter.dyingLast;
  if (!firstToDie) return;
  if (emitter.dyingHolds) {
    for (EffectParticle* p = firstToDie; p; p = p->previous) releaseResources(*p);
  }
  // A pool larger than the caches has long lost the lines of the particles
  // that died early in the step: the run is spliced whole.
  firstToDie->next = freeParticles_;
  if (freeParticles_) freeParticles_->previous = firstToDie;
  freeParticles_ = emitter.dyingFirst;
  emitter.dyingFirst = emitter.dyingLast = nullptr;
  emitter.dyingCount = 0;
  emitter.dyingHolds = 0;
}

// Flattened for the same reason as startEffect.
[[gnu::flatten]] void EffectEmitterSystem::retireEmitter(EffectEmitter& emitter) {
  freeDying(emitter);
  emitter.stagedPass = 0;
  for (EffectParticle* p = emitter.particles; p;) {
    EffectParticle* next = p->next;
    freeParticle(emitter, *p);
    p = next;
  }
  keepConstantBuffer(emitter.gpuBuffer, emitter.gpuBufferState);
  if (emitter.gpuParticles) {
    if (effect::EffectResourceManager* resources = effect::EffectResourceManager::getInstance()) {
      resources->enqueDeleter(emitter.gpuParticles);
    } else {
      memory::destroyTagged(emitter.gpuParticles);
    }
  }
  emitter.gpuBuffer = nullptr;
  emitter.gpuParticles = nullptr;
  releaseSideMemory(emitter);
  emitter.flags &= static_cast<std::uint16_t>(~(EffectEmitter::kInUse | EffectEmitter::kReady));
  unlinkOwner(emitter);
  unlinkLive(emitter);
  pushFreeEmitter(emitter);
}

void EffectEmitterSystem::releaseSideMemory(EffectEmitter& emitter) {
  if (emitter.sideMemory & EffectEmitter::kHoldsBones) {
    emitter.boneList.free();
    emitter.boneChain.free();
  }
  if (emitter.sideMemory & EffectEmitter::kHoldsNodeOffsets) {
    memory::release(emitter.nodeOffsetRandoms);
    emitter.nodeOffsetRandoms = nullptr;
    emitter.nodeOffsetSlots = 0;
  }
  emitter.sideMemory = 0;
}

std::uint32_t EffectEmitterSystem::liveEmitterCount() const {
  std::uint32_t n = 0;
  for (const EffectEmitter* e = liveEmitters_; e; e = e->next) ++n;
  return n;
}

std::uint32_t EffectEmitterSystem::freeParticleCount() const {
  std::uint32_t n = 0;
  for (const EffectParticle* p = freeParticles_; p; p = p->next) ++n;
  return n;
}

// ---- Switches ----

std::uint64_t EffectEmitterSystem::selectionMask() { return selectionBits.load(std::memory_order_relaxed); }
void EffectEmitterSystem::setSelectionMask(std::uint64_t mask) { selectionBits.store(mask, std::memory_order_relaxed); }
bool EffectEmitterSystem::selectionSwitchOn(std::uint32_t n) {
  return n < kSwitchCount && ((selectionMask() >> (kFirstSwitchBit + n)) & 1u) != 0;
}

void EffectEmitterSystem::setSelectionSwitch(std::uint32_t n, bool on) {
  if (n >= kSwitchCount) return;
  const std::uint64_t bit = std::uint64_t{1} << (kFirstSwitchBit + n);
  if (on) {
    selectionBits.fetch_or(bit, std::memory_order_relaxed);
  } else {
    selectionBits.fetch_and(~bit, std::memory_order_relaxed);
  }
  selectionSwitches_[n] = on;
}

// ---- Starting ----

void EffectEmitterSystem::setOwnDrawsOwner(const void* owner) {
  ownDrawsOwner_ = owner;
  if (owner) effect::seedOwnDraws();
}

void EffectEmitterSystem::limitNotice(const char* text) {
  // Unique: one start refused every frame would otherwise fill the list.
  ErrorMessage* list = ErrorMessage::instance_;
  if (!list || !list->add(text, true, false)) droppedLimitNotices_.fetch_add(1, std::memory_order_relaxed);
}

// Flattened: a start is a few hundred instructions, of which the calls to
// its parts (their register saves and arguments) were a tenth.
[[gnu::flatten]] std::uint32_t EffectEmitterSystem::startEffect(const EffectData* effect, std::int32_t filter,
                                                                std::int32_t attachKind, const void* target,
                                                                const float p[4], const float r[4], float s,
                                                                const float c[4], std::int32_t attachFlags,
                                                                std::int32_t detachFrame) {
  if (!effect || !effect->epms) return 0;
  std::uint32_t first = 0;
  std::uint32_t end = effect->epmCount;
  if (filter >= 0) {
    if (static_cast<std::uint32_t>(filter) >= effect->epmCount) return 0;
    first = static_cast<std::uint32_t>(filter);
    end = first + 1;
  }
  if (++lastSerial_ > kSerialLimit) lastSerial_ = 1;
  StartCall call;
  {
    const m::Vector4 position = vectorOr(p, m::Vector4{});
    // Put together in registers and stored whole: a row stored piecewise
    // and read back at once (by the copies and the attachment) waits for the
    // stores to drain.
    call.placed = turnOf(vectorOr(r, m::Vector4{}));
    call.placed.row[3] = m::detail::toVector(_mm_setr_ps(position.x, position.y, position.z, 1.0f));
  }
  call.color = vectorOr(c, m::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
  call.target = target;
  call.scale = s;
  const RenderConfig* config = renderConfig();
  call.distanceScale = config ? config->effectDistanceScale : 1.0f;
  call.attachKind = attachKind;
  call.attachFlags = attachFlags;
  call.detachFrame = detachFrame;
  const std::uint64_t mask = selectionMask();
  bool created = false;
  const effect::OwnDrawsScope draws(ownDrawsOwner_ && currentOwner_ == ownDrawsOwner_);
  for (std::uint32_t i = first; i < end; ++i) {
    if (!effect->epmEnabled[i]) continue;
    const NB_EPM& epm = effect->epms[i];
    if (epm.flag1Bit(kFlag1Limited)) {
      if (limits_.emitterHalf) {
        limitNotice("Effect : Emitter Limit Over!!!");
        continue;
      }
      if (limits_.gpuOver && !epm.flag1Bit(kFlag1NoGpuLimit)) {
        limitNotice("Effect : Emitter GPU Limit Over!!!");
        continue;
      }
      if (limits_.cpuOver && !epm.flag1Bit(kFlag1NoCpuLimit)) {
        limitNotice("Effect : Emitter CPU Limit Over!!!");
        continue;
      }
    }
    if ((epm.flag1 & mask & kSwitch01) == 0 || ((mask & kSwitch234) & ~epm.flag1) != 0) continue;
    if (limits_.emitterFull) {
      limitNotice("Effect : Emitter Full Over!!!");
      continue;
    }
    if (!freeEmitters_) continue;
    // Drawn before the emitter is taken and written: the draw's atomic
    // update waits for every store before it to reach the cache, and those
    // of the take go to lines of the free emitter, which may be far.
    const float jitter = effect::drawSigned(static_cast<float>(epm.emitIntervalRandom));
    startOne(*takeEmitter(), *effect, i, call, jitter);
    created = true;
  }
  return created ? static_cast<std::uint32_t>(lastSerial_) : 0;
}

const m::Matrix4& EffectEmitterSystem::turnOf(const m::Vector4& angles) {
  // Compared as bits: the kept rows are exactly those the angles make. One
  // word at a time: a wider load of the words just stored one by one would
  // wait for them to reach the cache.
  const std::uint32_t wanted[3] = {bitsOf(angles.x), bitsOf(angles.y), bitsOf(angles.z)};
  if (!lastTurnKept_ || wanted[0] != lastTurnBits_[0] || wanted[1] != lastTurnBits_[1] ||
      wanted[2] != lastTurnBits_[2]) {
    lastTurn_ = m::rotationMatrixFromAngles(m::Vector4{angles.x, angles.y, angles.z, 0.0f});
    for (int k = 0; k < 3; ++k) lastTurnBits_[k] = wanted[k];
    lastTurnKept_ = true;
  }
  return lastTurn_;
}

void EffectEmitterSystem::startOne(EffectEmitter& e, const EffectData& effect, std::uint32_t index,
                                   const StartCall& call, float jitter) {
  const NB_EPM& epm = effect.epms[index];
  std::int32_t attachKind = call.attachKind;
  const void* target = call.target;
  // epm; flags (in use), emitting 1, finished 0; speed 1.
  constexpr std::uint64_t kFreshState = wordOf(std::uint32_t{EffectEmitter::kInUse} | (1u << 16), 0x3F800000u);
  static_assert(std::bit_cast<std::uint32_t>(1.0f) == 0x3F800000u);
  storePiece(e, 16, pieceOf(wordOf(&epm), kFreshState));
  // detachFrame; ageFrames 0; lastEmission -1; jitter.
  storePiece(e, 64, pieceOf(wordOf(bitsOf(call.detachFrame), bitsOf(0.0f)), wordOf(bitsOf(-1.0f), bitsOf(jitter))));
  storePiece(e, 80, pieceOf(wordOf(currentEffect_), wordOf(currentOwner_)));
  storePiece(e, 96, pieceOf(wordOf(bitsOf(currentId_), bitsOf(currentTag_)),
                            wordOf(bitsOf(currentNodeKey_), bitsOf(lastSerial_))));
  linkOwner(e);
  e.group = currentGroup_;
  e.drawLayer = currentDrawLayer_;
  e.graph47 = 0.0f;
  // The fresh mask, whatever the slot's last emitter had: a request gives
  // its own right after the start.
  e.cameraMask = 0;
  const float scale = call.scale * epm.emitterScale;
  // baseScale and scale; effect.
  storePiece(e, 336, pieceOf(wordOf(bitsOf(scale), bitsOf(scale)), wordOf(&effect)));
  math::Vector4 color = call.color;
  if (epm.flag1Bit(kFlag1ColorMultiplier)) color = m::multiply(color, hooks_.colorMultiplier);
  e.color = color;

  const std::int32_t attachFlags = call.attachFlags | (epm.flag2Bit(kFlag2PositionOnly) ? 1 : 0);
  std::uint8_t sideMemory = 0;
  // boneChain and boneList are empty: a retired emitter gives them back.
  if (attachKind == kKindBone) {
    const auto* bone = static_cast<const BoneTarget*>(target);
    target = nullptr;
    attachKind = 0;
    if (bone && hooks_.boneMatrix) {
      const m::Matrix4* matrix = hooks_.boneMatrix(bone->model, bone->boneId, 0);
      target = matrix;
      attachKind = matrix ? kKindNode : 0;
      if (epm.flag1Bit(kFlag1BoneTrail)) {
        // ceil(x + 2) entries, at most one ring of points: a step records
        // one point per entry.
        const float wanted = std::ceil(epm.scale[0] + 2.0f);
        const std::uint32_t n =
            wanted >= 1.0f ? static_cast<std::uint32_t>(std::fmin(wanted, HistoryChunkPool<BoneTrailPoint>::kChunkSize))
                           : 0;
        e.boneChain.resize(n);
        if (n > 0) sideMemory |= EffectEmitter::kHoldsBones;
        for (std::uint32_t k = 0; k < n; ++k) {
          e.boneChain[k] = hooks_.boneMatrix(bone->model, bone->boneId, k < 2 ? 0 : static_cast<std::int32_t>(k - 1));
        }
      }
    }
  } else if (attachKind == kKindBoneList) {
    const auto* bones = static_cast<const SimpleArray<const m::Matrix4*>*>(target);
    const std::uint32_t n = bones ? bones->count() : 0;
    e.boneList.resize(n);
    if (n > 0) sideMemory |= EffectEmitter::kHoldsBones;
    for (std::uint32_t k = 0; k < n; ++k) e.boneList[k] = (*bones)[k];
    target = &e.boneList;
  }
  storePiece(e, 48, pieceOf(wordOf(bitsOf(attachKind), bitsOf(attachFlags)), wordOf(target)));

  const m::Matrix4& placed = call.placed;
  e.matrix = placed;
  e.baseMatrix = placed;
  // A kind that resolves to nothing (an empty bone list) leaves the emitter
  // where it was placed; so does every kind that follows nothing (the
  // resolve's copy of the matrix and its translation, written here at once).
  e.parentMatrix = placed;
  if (followsSomething(attachKind)) {
    e.attachment.resolve(&e.matrix, e.parentMatrix, &e.worldPosition, e.drawLayer);
  } else {
    e.worldPosition = placed.row[3];
  }

  // gpuParticles (made below for GPU records) and particles; lastParticle
  // and both counts; extraVelocity; rotation.
  const __m128i zero = _mm_setzero_si128();
  storePiece(e, 368, zero);
  storePiece(e, 384, zero);
  storePiece(e, 400, zero);
  storePiece(e, 432, zero);

  // Worked out in registers and stored once (not scaled in place: see above).
  // Multiplied lane by lane as the scalars were: the same values.
  __m128 lod = epm.flag1Bit(kFlag1OwnDistances) ? _mm_loadu_ps(epm.paramOverride)
                                                : _mm_setr_ps(effect.param0, effect.param1, effect.param2,
                                                              effect.lodStartDistance);
  if (!(epm.distanceFlags & kDistanceNoGlobalScale)) {
    lod = _mm_mul_ps(lod, _mm_setr_ps(1.0f, 1.0f, call.distanceScale, call.distanceScale));
  }
  storePiece(e, 416, lod);
  if (epm.flag1Bit(kFlag1Batched)) {
    e.colorUv = e.alphaUv = e.distortionUv = m::Vector4{};
    e.graph46 = 0.0f;
    e.animation.start(&effect.images[epm.imageIndex]);
    e.animationDraw = e.animation;
  }

  std::uint8_t bufferState = 0;
  effect::DynamicUpdateBuffer* const buffer = takeConstantBuffer(bufferState);
  // epmIndex; depthBias 0; gpuBuffer.
  storePiece(e, 352, pieceOf(wordOf(index, bitsOf(0.0f)), wordOf(buffer)));
  if (epm.flag1Bit(kFlag1GpuParticles)) {
    // The model kind when the record's image is an effect model.
    const bool model = effect.gpuResources && effect.gpuResources[index].isModelImage();
    memory::MemoryAllocator* allocator = memory::getCurrentAllocator();
    e.gpuParticles = model ? memory::createTagged<effect::ParticleGPUEfmdl>("ParticleGPU", allocator, effect, e)
                           : memory::createTagged<effect::ParticleGPU>("ParticleGPU", allocator, effect, e);
  }

  // Particles of a model image pass the node offsets of that image with
  // their own randoms: the rows are made here, once, for every particle of
  // the pool (none beyond kMaxNodeOffsetBytes: those particles pass the
  // plain offsets).
  // (nodeOffsetRandoms is null and nodeOffsetSlots 0 until then: a retired
  // emitter gives them back.)
  const std::int32_t kind = effect.images[epm.imageIndex].kind;
  if (isModelImage(kind)) {
    std::uint32_t slots = 0;
    for (std::uint32_t j = 0; j < effect.nodeOffsetCount; ++j) {
      if (effect.nodeOffsets[j].imageIndex == epm.imageIndex) ++slots;
    }
    e.nodeOffsetSlots = slots;
    if (slots > 0) sideMemory |= EffectEmitter::kHoldsNodeOffsets;
    const std::uint64_t bytes = std::uint64_t{slots} * maxParticles_ * sizeof(m::Vector4);
    if (bytes > 0 && bytes <= kMaxNodeOffsetBytes) {
      e.nodeOffsetRandoms = static_cast<m::Vector4*>(
          memory::allocateAlignedFrom(16, bytes, "eff rand", memory::getCurrentAllocator()));
    }
  }
  e.sideMemory = sideMemory;
  e.gpuBufferState = bufferState;
}

effect::DynamicUpdateBuffer* EffectEmitterSystem::takeConstantBuffer(std::uint8_t& state) {
  effect::EffectResourceManager* resources = effect::EffectResourceManager::getInstance();
  const std::uint64_t now = resources ? resources->flushCount() : UINT64_MAX;
  effect::DynamicUpdateBuffer* buffer = nullptr;
  state = 0;
  if (spareHead_ < spareBuffers_.size() && spareBuffers_[spareHead_].readyAt <= now) {
    const SpareBuffer& spare = spareBuffers_[spareHead_++];
    buffer = spare.buffer;
    state = spare.state;
    if (spareHead_ == spareBuffers_.size()) {
      spareBuffers_.clear();
      spareHead_ = 0;
    }
  }
  if (!buffer) {
    buffer = memory::createTagged<effect::DynamicUpdateBuffer>("Emit GPU Resource", memory::getCurrentAllocator());
    if (!buffer) return nullptr;
  }
  // A spare one made while there was no device gets its device buffer now.
  // Its state says what it has (only this take makes either), so one with
  // both, or with a holder while there is still no device, is not read.
  if (state & EffectEmitter::kBufferOnDevice) return buffer;
  if ((state & EffectEmitter::kBufferHolder) && !GraphicsContext::currentDevice()) return buffer;
  if (!buffer->resource) {
    effect::createConstantBuffer(buffer->resource, kEmitterConstantsSize);
  } else if (!buffer->resource->buffer) {
    buffer->resource->buffer = createConstantBuffer(kEmitterConstantsSize, nullptr);
  }
  if (const effect::UpdatableBufferResource* holder = buffer->resource) {
    state = EffectEmitter::kBufferHolder | (holder->buffer ? EffectEmitter::kBufferOnDevice : 0);
  }
  return buffer;
}

void EffectEmitterSystem::keepConstantBuffer(effect::DynamicUpdateBuffer* buffer, std::uint8_t state) {
  if (!buffer) return;
  effect::EffectResourceManager* resources = effect::EffectResourceManager::getInstance();
  if (spareBuffers_.size() - spareHead_ >= maxEmitters_) {
    // More spares than emitters: released as before.
    if (resources) {
      resources->enqueDeleter(buffer);
    } else {
      memory::destroyTagged(buffer);
    }
    return;
  }
  if (spareHead_ > 0 && spareBuffers_.size() == spareBuffers_.capacity()) {
    spareBuffers_.erase(spareBuffers_.begin(), spareBuffers_.begin() + static_cast<std::ptrdiff_t>(spareHead_));
    spareHead_ = 0;
  }
  // Frames already recorded may still draw with it: reused only after as
  // many flushes as a queued release waits.
  const std::uint64_t readyAt = resources ? resources->flushCount() + effect::EffectResourceManager::kDeferFrames : 0;
  spareBuffers_.push_back(SpareBuffer{buffer, readyAt, state});
}

void EffectEmitterSystem::releaseSpareBuffers() {
  effect::EffectResourceManager* resources = effect::EffectResourceManager::getInstance();
  for (std::size_t i = spareHead_; i < spareBuffers_.size(); ++i) {
    if (resources) {
      resources->enqueDeleter(spareBuffers_[i].buffer);
    } else {
      memory::destroyTagged(spareBuffers_[i].buffer);
    }
  }
  spareBuffers_.clear();
  spareBuffers_.shrink_to_fit();
  spareHead_ = 0;
}

// ---- Retire pass ----

void EffectEmitterSystem::addVertices(std::int64_t n) {
  // A file's subdivision count may be anything: the sum saturates.
  const std::int64_t sum = std::int64_t{counters_.vertexCount} + n;
  counters_.vertexCount = static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

bool EffectEmitterSystem::isDrawable(const EffectEmitter& e) {
  if (e.flags & (EffectEmitter::kHidden | EffectEmitter::kNotDrawn)) return false;
  if (!(e.flags & EffectEmitter::kReady)) return false;
  if (e.epm->flag1Bit(kFlag1NotDrawnA) || e.epm->flag1Bit(kFlag1NotDrawnB)) return false;
  return e.particles || e.gpuParticles;
}

void EffectEmitterSystem::walkForRetire(EffectEmitter& emitter, bool records, std::int32_t imageKind) {
  EffectEmitter* const e = &emitter;  // the pass's own name for it
  const NB_EPM& epm = *e->epm;
  // The list runs through the pool in no order: the first line of the
  // particle kLead ahead (all the pass reads of most) is fetched while this
  // one is counted. Only the particle at hand is freed, so the scout's
  // links ahead stay those of the list.
  constexpr int kLead = 8;
  const EffectParticle* scout = e->particles;
  for (int k = 0; k < kLead && scout; ++k) {
    __builtin_prefetch(scout);
    scout = scout->next;
  }
  // The particles that stay are listed for drawing as they are met, in
  // list order. Live particles are the pool's: they never outnumber its
  // slots.
  for (EffectParticle* p = e->particles; p;) {
    EffectParticle* nextParticle = p->next;
    if (scout) {
      __builtin_prefetch(scout);
      scout = scout->next;
    }
    // The pass does little for each particle: its fetch by address runs
    // further ahead than the step's, so that the scout finds its links.
    if (const std::intptr_t step = neighbourStep(p, nextParticle)) __builtin_prefetch(elementsOn(p, 4 * kFetchAhead * step));
    ++counters_.particlesInUse;
    if (p->state & EffectParticle::kDead) {
      freeParticle(*e, *p);
      p = nextParticle;
      continue;
    }
    if (records && (p->state & EffectParticle::kUpdated)) recordHistories(*e, *p);
    // Stored only when it changes: a line the pass leaves unwritten is not
    // written back to memory.
    if (p->state & EffectParticle::kUpdated) p->state &= ~EffectParticle::kUpdated;
    if (drawParticleCount_ < drawParticles_.count()) drawParticles_[drawParticleCount_++] = p;
    if (epm.flag1Bit(kFlag1Trail)) {
      ++counters_.spriteParticles;
      ++counters_.trailParticles;
      const float width = std::trunc(epm.scale[2]);
      const std::int64_t subdivisions = width > 1.0f ? static_cast<std::int64_t>(std::fmin(width, 1.0e6f)) : 1;
      addVertices(p->cold->trail.count * subdivisions * 2);
    } else if (isModelImage(imageKind)) {
      ++counters_.modelParticles;
    } else {
      ++counters_.spriteParticles;
      addVertices(4);
    }
    p = nextParticle;
  }
}

void EffectEmitterSystem::retireAndCount() {
  counters_ = Counters{};
  limits_ = Limits{};
  // The particle list keeps its slots, one per particle of the pool; the
  // emitter list keeps the storage reserved for every emitter.
  drawList_.truncate(0);
  drawParticleCount_ = 0;
  for (EffectEmitter* e = liveEmitters_; e;) {
    EffectEmitter* next = e->next;
    ++counters_.emittersInUse;
    // The particles that died in its steps are freed first, in the order
    // they died, and counted as in use this once.
    counters_.particlesInUse += e->dyingCount;
    if (e->finished) {
      // Its dying particles first, then its live ones (retireEmitter).
      for (EffectParticle* p = e->particles; p; p = p->next) ++counters_.particlesInUse;
      retireEmitter(*e);
      e = next;
      continue;
    }
    if (e->dyingLast) freeDying(*e);
    const NB_EPM& epm = *e->epm;
    const std::int32_t imageKind = e->effect->images[epm.imageIndex].kind;
    const std::uint32_t firstListed = drawParticleCount_;
    // What recordHistories records for: the particles of other records
    // skip the call.
    const bool records = epm.flag1Bit(kFlag1Trail) || (epm.flag1Bit(kFlag1BoneTrail) && e->boneChain.count() > 0);
    if (e->stagedPass == pass_ && !records) {
      // Its last step listed its live particles, and its list has not
      // changed since: the pass takes that listing without a walk (never a
      // trail's: records holds for those).
      const std::uint32_t room = drawParticles_.count() - drawParticleCount_;
      const std::uint32_t n = e->stagedCount;
      if (n > 0 && e->stagedFirst + n <= staged_.count()) {
        std::memcpy(drawParticles_.data() + drawParticleCount_, staged_.data() + e->stagedFirst,
                    sizeof(EffectParticle*) * std::min(n, room));
      }
      drawParticleCount_ += std::min(n, room);
      counters_.particlesInUse += static_cast<std::int32_t>(n);
      if (isModelImage(imageKind)) {
        counters_.modelParticles += static_cast<std::int32_t>(n);
      } else {
        counters_.spriteParticles += static_cast<std::int32_t>(n);
        addVertices(4 * std::int64_t{n});
      }
    } else {
      walkForRetire(*e, records, imageKind);
    }
    e->stagedPass = 0;
    e->previousParticleCount = e->particleCount;
    e->flags |= EffectEmitter::kReady;
    e->drawn.store(false, std::memory_order_relaxed);
    counters_.drawBits |= e->flags & EffectEmitter::kDrawFeature;
    if (!isDrawable(*e)) {
      drawParticleCount_ = firstListed;
    } else {
      EmitterDraw draw;
      draw.emitter = e;
      draw.firstParticle = firstListed;
      draw.particleCount = drawParticleCount_ - firstListed;
      e->drawCopy.color = e->color;
      e->drawCopy.position = e->worldPosition;
      e->drawCopy.scale = e->scale;
      e->drawCopy.depthBias = e->depthBias;
      e->drawCopy.flags = e->flags;
      draw.drawLayer = e->drawLayer;
      draw.cameraMask = e->cameraMask;
      draw.screenBound = e->attachment.attachKind == kKindCamera;
      draw.screenProjection = draw.screenBound && !(e->attachment.attachFlags & kAttachScreenProjectionOff);
      drawList_.push(draw);
    }
    switch (e->drawLayer) {
      case 16: counters_.drawBits |= 0x10; break;
      case 20: counters_.drawBits |= 0x20; break;
      case 21: counters_.drawBits |= 0x40; break;
      case 22: counters_.drawBits |= 0x80; break;
      default: break;
    }
    e = next;
  }
  // The next steps list for the next pass.
  stagedUsed_ = 0;
  if (++pass_ == 0) pass_ = 1;
  const bool halved = doublePools_ && !fullCapacity_;
  const std::int32_t emitterLimit = static_cast<std::int32_t>(halved ? maxEmitters_ / 2 : maxEmitters_);
  const std::int32_t particleLimit = static_cast<std::int32_t>(halved ? maxParticles_ / 2 : maxParticles_);
  limits_.emitterFull = counters_.emittersInUse >= emitterLimit;
  limits_.emitterHalf = counters_.emittersInUse >= emitterLimit / 2;
  limits_.particleFull = counters_.particlesInUse >= particleLimit;
  limits_.particleHalf = counters_.particlesInUse >= particleLimit / 2;
  limits_.gpuOver = gpuCost_ > gpuThreshold_;
  limits_.cpuOver = cpuCost_ > cpuThreshold_;
  if (limits_.gpuOver && thresholdDraw_) Font::drawText(50.0f, 300.0f, 18.0f, 18.0f, "Eff GPU Limit", 0xFFFF00FF, 0xFF000000);
  if (limits_.cpuOver && thresholdDraw_) Font::drawText(50.0f, 320.0f, 18.0f, 18.0f, "Eff CPU Limit", 0xFFFFFF00, 0xFF000000);
}

// ---- Draw-state swap and draw walk ----

void EffectEmitterSystem::swapDrawState() {
  for (EffectEmitter* e = liveEmitters_; e; e = e->next) {
    // A finished emitter is retired right after: it is not drawn.
    if (e->finished || !e->epm) continue;
    // What the spawns of a record with plain extras left unwritten.
    const bool plain = extrasArePlain(*e);
    const EffectParticleExtras plainSet = plain ? plainExtras(e->effect->images[e->epm->imageIndex]) : EffectParticleExtras{};
    for (EffectParticle* p = e->particles; p; p = p->next) {
      ParticleDrawState& draw = p->cold->draw;
      const ParticleSimState& sim = p->sim;
      draw.drawFlags = p->drawFlags;
      draw.moving = p->moving;
      const EffectParticleExtras& extras = plain && (p->state & EffectParticle::kPlainExtras) ? plainSet : *p->extras;
      draw.rollAngle = extras.rollAngle;
      draw.colorUv = extras.colorUv;
      draw.color = sim.color;
      draw.emissive = sim.emissive;
      draw.worldPosition = sim.worldPosition;
      draw.rotation = p->rotation;
      draw.rollAxis = extras.rollAxis;
      draw.matrix = particleMatrix(*p);
      draw.scale = sim.scale;
      draw.travelDirection = p->travelDirection;
      draw.alphaUv = extras.alphaUv;
      draw.distortionUv = extras.distortionUv;
      draw.age = p->age;
      draw.life = p->life;
      for (std::uint32_t track = 0; track < 3; ++track) {
        std::memcpy(draw.uv[track], extras.animation.uv(static_cast<effect::TextureAnimation::Track>(track)),
                    sizeof draw.uv[track]);
      }
      draw.modelFrame = extras.animation.frame(effect::TextureAnimation::kModel);
    }
    const NB_EPM& epm = *e->epm;
    e->directionalLightCoef = epm.flag2Bit(kFlag2DirectionalLight)
                                  ? orConfig(epm.directionalLightCoef, &RenderConfig::effectDirectionalLightCoef)
                                  : 0.0f;
    e->fogCoef = orConfig(epm.fogCoef, &RenderConfig::effectFogCoef);
    if (epm.flag1Bit(kFlag1SHLight)) {
      e->shLighting = 1;
      e->shCoef = orConfig(epm.shCoef, &RenderConfig::effectSHCoef);
      SHCoefficients probe;
      if (hooks_.lightSampler && hooks_.lightSampler(probe, e->worldPosition)) {
        shToShaderConstants(probe, e->shBlock);
      } else {
        for (m::Vector4& v : e->shBlock) v = m::Vector4{};
      }
    }
    if (epm.flag1Bit(kFlag1Batched)) {
      e->colorUvDraw = e->colorUv;
      e->alphaUvDraw = e->alphaUv;
      e->distortionUvDraw = e->distortionUv;
      e->graph46Draw = e->graph46;
      e->animationDraw = e->animation;
    }
  }
}

void EffectEmitterSystem::setDrawingCamera(std::int32_t camera) { drawingCameraOfThread = camera; }
std::int32_t EffectEmitterSystem::drawingCamera() { return drawingCameraOfThread; }

void EffectEmitterSystem::drawEmitters(RenderContext& context, std::int32_t drawLayer, bool prepareOnly) {
  const std::int32_t camera = drawingCameraOfThread;
  const std::uint32_t cameraBit = camera >= 0 && camera < 8 ? 1u << camera : 0xFFu;
  const EffectDrawView view = prepareOnly ? EffectDrawView{} : makeDrawView(context, camera);
  for (const EmitterDraw& draw : drawList_) {
    if (draw.drawLayer != drawLayer) continue;
    if (draw.screenBound && !(draw.cameraMask & cameraBit)) continue;
    EffectEmitter& e = *draw.emitter;
    const EffectData& effect = *e.effect;
    if (e.epm->flag1Bit(kFlag1Gradient) && effect.gradBuffers) {
      GradBufferArray& gradient = effect.gradBuffers[e.epmIndex];
      gradient.bakeOnce(context, e.epmIndex, effect);
    }
    DataPerEmitBuffer block{};
    block.uProjectionType = draw.screenProjection ? 1u : 0u;
    block.uFogCoef = e.fogCoef;
    block.uSHCoef = e.shCoef;
    block.uDirectionalLightCoef = e.directionalLightCoef;
    for (int k = 0; k < 7; ++k) block.sh[k] = e.shBlock[k];
    block.sh[6].w = 1.0f;
    if (e.gpuBuffer) updateBuffer(e.gpuBuffer->resource, context, &block);
    e.drawn.store(true, std::memory_order_relaxed);
    if (!prepareOnly) e.drawParticles(drawParticles_.data() + draw.firstParticle, draw.particleCount, view);
  }
}

void EffectEmitterSystem::recordHistories(EffectEmitter& e, EffectParticle& p) {
  const NB_EPM& epm = *e.epm;
  const float length = epm.scale[1];
  const float frames = frameStep_;
  if (epm.flag1Bit(kFlag1Trail)) {
    HistoryRing<TrailPoint>& ring = p.cold->trail;
    for (std::uint32_t k = 0; k < ring.count; ++k) ring.at(k).age += frames;
    for (std::uint32_t k = 0; k < p.pendingCount && k < EffectParticle::kPendingPoints; ++k) {
      ring.append(p.cold->pending[k]);
    }
    while (ring.count > 0 && ring.at(0).age > length) ring.dropOldest();
  } else if (epm.flag1Bit(kFlag1BoneTrail) && e.boneChain.count() > 0) {
    HistoryRing<BoneTrailPoint>& ring = p.cold->boneTrail;
    const std::uint32_t n = e.boneChain.count();
    for (std::uint32_t k = 0; k < ring.count; ++k) ring.at(k).age += frames;
    BoneTrailPoint point;
    point.position = p.cold->pending[0].position;
    ring.append(point);
    const m::Matrix4* root = e.boneChain[0];
    if (root) {
      m::Matrix4 inverseRoot;
      m::matrixInverse(inverseRoot, *root);
      const m::Matrix4 offset = m::matrixMultiply(m::matrixMultiply(inverseRoot, e.baseMatrix), *root);
      for (std::uint32_t k = 1; k < n; ++k) {
        const m::Matrix4* bone = e.boneChain[k];
        BoneTrailPoint next;
        if (bone) next.position = m::clearW(m::matrixMultiply(*bone, offset).row[3]);
        ring.append(next);
      }
    }
    while (ring.count > 0 && ring.at(0).age > length) {
      for (std::uint32_t k = 0; k < n && ring.count > 0; ++k) ring.dropOldest();
    }
  }
}

// ---- Keyed operations ----

template <class Match, class Change>
void EffectEmitterSystem::forEachLive(Match match, Change change) {
  for (EffectEmitter* e = liveEmitters_; e; e = e->next) {
    if (match(*e)) change(*e);
  }
}

template <class Match>
bool EffectEmitterSystem::anyLive(Match match) const {
  for (const EffectEmitter* e = liveEmitters_; e; e = e->next) {
    if (match(*e)) return true;
  }
  return false;
}

template <class Change>
void EffectEmitterSystem::forEachOfOwner(const void* owner, std::int32_t id, Change change) {
  if (!ownerLinks_) {
    forEachLive([&](const EffectEmitter& e) { return matchesKey(e, owner, id); }, change);
    return;
  }
  const std::uint32_t chain = chainOf(id);
  for (std::uint32_t i = ownerHeads_[chain][bucketOf(chain, owner, id)]; i != kNoLink;) {
    const OwnerLink& link = ownerLinks_[i];
    // The change never retires an emitter; the next link is read first all
    // the same.
    const std::uint32_t next = link.next[chain];
    if (link.owner == owner && (id == kAllIds || link.id == id)) change(emitters_[i]);
    i = next;
  }
}

bool EffectEmitterSystem::anyOfOwner(const void* owner, std::int32_t id) const {
  if (!ownerLinks_) return anyLive([&](const EffectEmitter& e) { return matchesKey(e, owner, id); });
  const std::uint32_t chain = chainOf(id);
  for (std::uint32_t i = ownerHeads_[chain][bucketOf(chain, owner, id)]; i != kNoLink; i = ownerLinks_[i].next[chain]) {
    if (ownerLinks_[i].owner == owner && (id == kAllIds || ownerLinks_[i].id == id)) return true;
  }
  return false;
}

void EffectEmitterSystem::applyStopRule(EffectEmitter& e, bool soft) {
  if (soft && !(e.epm && e.epm->flag1Bit(kFlag1StopAtOnce))) {
    e.emitting &= 0x80;
  } else {
    e.finished = 1;
  }
}

bool EffectEmitterSystem::hasEmitters(const void* owner, std::int32_t id) const {
  if (id == -1) return false;
  return anyOfOwner(owner, id);
}

std::int32_t EffectEmitterSystem::stopEmitters(const void* owner, std::int32_t id, bool soft) {
  std::int32_t n = 0;
  forEachOfOwner(owner, id, [&](EffectEmitter& e) {
                applyStopRule(e, soft);
                ++n;
              });
  return n;
}

void EffectEmitterSystem::setFlags(const void* owner, std::int32_t id, std::uint16_t bits) {
  if (id == -1) return;
  forEachOfOwner(owner, id, [&](EffectEmitter& e) { e.flags |= bits; });
}

void EffectEmitterSystem::clearFlags(const void* owner, std::int32_t id, std::uint16_t bits) {
  if (id == -1) return;
  forEachOfOwner(owner, id, [&](EffectEmitter& e) { e.flags &= static_cast<std::uint16_t>(~bits); });
}

void EffectEmitterSystem::setColor(const void* owner, std::int32_t id, const m::Vector4& color) {
  forEachOfOwner(owner, id, [&](EffectEmitter& e) { e.color = color; });
}

void EffectEmitterSystem::addColor(const void* owner, std::int32_t id, const m::Vector4& color) {
  forEachOfOwner(owner, id, [&](EffectEmitter& e) { e.color = e.color + color; });
}

void EffectEmitterSystem::setPosition(const void* owner, std::int32_t id, const m::Vector4& position) {
  forEachOfOwner(owner, id, [&](EffectEmitter& e) { e.matrix.row[3] = m::Vector4{position.x, position.y, position.z, 1.0f}; });
}

void EffectEmitterSystem::addPosition(const void* owner, std::int32_t id, const m::Vector4& offset) {
  forEachOfOwner(owner, id, [&](EffectEmitter& e) {
                const m::Vector4& t = e.matrix.row[3];
                e.matrix.row[3] = m::Vector4{t.x + offset.x, t.y + offset.y, t.z + offset.z, 1.0f};
              });
}

void EffectEmitterSystem::setRotation(const void* owner, std::int32_t id, const m::Vector4& angles) {
  forEachOfOwner(owner, id, [&](EffectEmitter& e) { e.matrix = placement(angles, e.matrix.row[3]); });
}

void EffectEmitterSystem::addRotation(const void* owner, std::int32_t id, const m::Vector4& angles) {
  forEachOfOwner(owner, id, [&](EffectEmitter& e) {
                const m::Matrix4 turn = m::rotationMatrixFromAngles(m::Vector4{angles.x, angles.y, angles.z, 0.0f});
                e.matrix = m::matrixMultiply(turn, e.baseMatrix);
                const m::Vector4& t = e.baseMatrix.row[3];
                e.matrix.row[3] = m::Vector4{t.x, t.y, t.z, 1.0f};
              });
}

void EffectEmitterSystem::setMatrix(const void* owner, std::int32_t id, const m::Matrix4& matrix) {
  forEachOfOwner(owner, id, [&](EffectEmitter& e) { e.matrix = matrix; });
}

void EffectEmitterSystem::scaleSize(const void* owner, std::int32_t id, float factor) {
  forEachOfOwner(owner, id, [&](EffectEmitter& e) { e.scale = e.baseScale * factor; });
}

void EffectEmitterSystem::setExtraVelocity(const void* owner, std::int32_t id, const m::Vector4& velocity) {
  forEachOfOwner(owner, id, [&](EffectEmitter& e) { e.extraVelocity = velocity; });
}

void EffectEmitterSystem::setSpeed(const void* owner, std::int32_t id, float speed) {
  forEachOfOwner(owner, id, [&](EffectEmitter& e) { e.speed = speed; });
}

void EffectEmitterSystem::setDepthBias(const void* owner, std::int32_t id, float bias) {
  forEachOfOwner(owner, id, [&](EffectEmitter& e) { e.depthBias = bias; });
}

void EffectEmitterSystem::setDrawLayer(const void* owner, std::int32_t id, std::int32_t layer) {
  forEachOfOwner(owner, id, [&](EffectEmitter& e) { e.drawLayer = layer; });
}

bool EffectEmitterSystem::setFlagsByTag(std::int32_t tag, std::uint16_t bits) {
  forEachLive([&](const EffectEmitter& e) { return e.tag == tag; }, [&](EffectEmitter& e) { e.flags |= bits; });
  return true;
}

bool EffectEmitterSystem::clearFlagsByTag(std::int32_t tag, std::uint16_t bits) {
  forEachLive([&](const EffectEmitter& e) { return e.tag == tag; },
              [&](EffectEmitter& e) { e.flags &= static_cast<std::uint16_t>(~bits); });
  return true;
}

bool EffectEmitterSystem::isSerialAlive(std::int32_t serial) const {
  return anyLive([&](const EffectEmitter& e) { return e.startSerial == serial && !e.finished; });
}

void EffectEmitterSystem::setFlagsBySerial(std::int32_t serial, std::uint16_t bits) {
  forEachLive([&](const EffectEmitter& e) { return e.startSerial == serial; },
              [&](EffectEmitter& e) { e.flags |= bits; });
}

void EffectEmitterSystem::stopBySerial(std::int32_t serial, bool soft) {
  forEachLive([&](const EffectEmitter& e) { return e.startSerial == serial; },
              [&](EffectEmitter& e) { applyStopRule(e, soft); });
}

bool EffectEmitterSystem::isHandleAlive(const EffectHandle* handle) const {
  return anyLive([&](const EffectEmitter& e) { return e.effectHandle == handle && !e.finished; });
}

void EffectEmitterSystem::finishHandle(const EffectHandle* handle) {
  forEachLive([&](const EffectEmitter& e) { return e.effectHandle == handle; },
              [&](EffectEmitter& e) { e.finished = 1; });
}

void EffectEmitterSystem::stopEffectData(const EffectData* effect) {
  forEachLive([&](const EffectEmitter& e) { return !effect || e.effect == effect; },
              [&](EffectEmitter& e) { applyStopRule(e, true); });
}

bool EffectEmitterSystem::isNodeKeyAlive(std::int32_t nodeKey) const {
  return anyLive([&](const EffectEmitter& e) { return e.nodeKey == nodeKey; });
}

bool EffectEmitterSystem::isRequestKeyAlive(std::int32_t requestKey) const {
  const std::uint32_t upper = static_cast<std::uint32_t>(requestKey) & 0xFFFF0000u;
  return anyLive([&](const EffectEmitter& e) { return (static_cast<std::uint32_t>(e.nodeKey) & 0xFFFF0000u) == upper; });
}

void EffectEmitterSystem::setFlagsByNodeKey(std::int32_t nodeKey, std::uint16_t bits) {
  forEachLive([&](const EffectEmitter& e) { return e.nodeKey == nodeKey; },
              [&](EffectEmitter& e) { e.flags |= bits; });
}

void EffectEmitterSystem::setExtraVelocityByNodeKey(std::int32_t nodeKey, const m::Vector4& velocity) {
  forEachLive([&](const EffectEmitter& e) { return e.nodeKey == nodeKey; },
              [&](EffectEmitter& e) { e.extraVelocity = velocity; });
}

void EffectEmitterSystem::setSpeedByNodeKey(std::int32_t nodeKey, float speed) {
  forEachLive([&](const EffectEmitter& e) { return e.nodeKey == nodeKey; },
              [&](EffectEmitter& e) { e.speed = speed; });
}

void EffectEmitterSystem::setDepthBiasByNodeKey(std::int32_t nodeKey, float bias) {
  forEachLive([&](const EffectEmitter& e) { return e.nodeKey == nodeKey; },
              [&](EffectEmitter& e) { e.depthBias = bias; });
}

void EffectEmitterSystem::setCameraMaskByNodeKey(std::int32_t nodeKey, std::uint8_t mask) {
  forEachLive([&](const EffectEmitter& e) { return e.nodeKey == nodeKey; },
              [&](EffectEmitter& e) { e.cameraMask = mask; });
}

void EffectEmitterSystem::stopByNodeKey(std::int32_t nodeKey, bool soft) {
  forEachLive([&](const EffectEmitter& e) { return e.nodeKey == nodeKey; },
              [&](EffectEmitter& e) { applyStopRule(e, soft); });
}

void EffectEmitterSystem::finishAll() {
  forEachLive([](const EffectEmitter&) { return true; }, [](EffectEmitter& e) { e.finished = 1; });
}

void EffectEmitterSystem::finishGroup(std::int32_t group) {
  forEachLive([&](const EffectEmitter& e) { return e.group == group; }, [](EffectEmitter& e) { e.finished = 1; });
}

}  // namespace ovn
