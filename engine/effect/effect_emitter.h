#pragma once
// The records of live effects: EffectEmitter (one emitter record of a
// playing effect), EffectParticle (one CPU particle of an emitter), the
// trail histories particles leave, and the pools those histories come from.
// The emitter system (effect_emitter_system.h) owns all of them in pools
// made once; what one step does to them is effect_emission.cpp and
// effect_particle.cpp.
//
// Units: times and ages are effect frames (1/30 s); angles are radians.

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/simple_array.h"
#include "engine/effect/effect_file.h"
#include "engine/effect/effect_graph.h"

namespace ovn {

class EffectHandle;

namespace effect {
class DynamicUpdateBuffer;
class ParticleGPU;
}  // namespace effect

// One recorded trail point (48 bytes): where the particle was, its
// orientation and width, and how old the point is.
struct TrailPoint {
  math::Vector4 position;
  math::Vector4 rotation;  // quaternion (x, y, z, w)
  float rotationX = 0.0f;
  float width = 0.0f;
  float age = 0.0f;  // frames since it was recorded
  std::uint32_t reserved = 0;
};
static_assert(sizeof(TrailPoint) == 48);

// One recorded bone-trail point (32 bytes).
struct BoneTrailPoint {
  math::Vector4 position;
  float age = 0.0f;
  std::uint32_t reserved[3] = {};
};
static_assert(sizeof(BoneTrailPoint) == 32);

// Entries over one chunk of a HistoryChunkPool: entry k (0 the oldest) is
// data[(head + k) mod capacity]. A ring without data records nothing.
template <class T>
struct HistoryRing {
  std::uint32_t count = 0;
  std::uint32_t head = 0;
  std::uint32_t capacity = 0;
  T* data = nullptr;

  T& at(std::uint32_t k) { return data[(head + k) % capacity]; }
  const T& at(std::uint32_t k) const { return data[(head + k) % capacity]; }
  void dropOldest() {
    if (count == 0) return;
    head = (head + 1) % capacity;
    --count;
  }
  // A full ring drops its oldest entry first.
  void append(const T& entry) {
    if (!data || capacity == 0) return;
    if (count == capacity) dropOldest();
    at(count) = entry;
    ++count;
  }
};

// Chunks of kChunkSize history entries, handed out first-free from chunk 0;
// bit i of word i / 32 of the map is set while chunk i is in use.
template <class T>
class HistoryChunkPool {
public:
  static constexpr std::uint32_t kChunkSize = 64;

  // Nothing when the pool has chunkCount chunks already; else every entry
  // is made afresh (all chunks free).
  void resize(std::uint32_t chunkCount) {
    if (chunkSize_ == kChunkSize && chunkCount_ == chunkCount) return;
    chunkSize_ = kChunkSize;
    chunkCount_ = chunkCount;
    entries_.resize(chunkCount * kChunkSize);
    used_.resize(chunkCount);
    for (std::uint32_t& word : used_) word = 0;
  }
  void free() {
    entries_.free();
    used_.free();
    chunkSize_ = chunkCount_ = 0;
  }
  // The ring gets the first free chunk; without one it gets no storage.
  void take(HistoryRing<T>& ring) {
    ring = HistoryRing<T>{};
    // Word by word: a full pool is met once per new particle.
    for (std::uint32_t w = 0; w * 32 < chunkCount_; ++w) {
      std::uint32_t& word = used_[w];
      if (word == ~0u) continue;
      const std::uint32_t i = w * 32 + static_cast<std::uint32_t>(std::countr_one(word));
      if (i >= chunkCount_) return;
      word |= 1u << (i % 32);
      ring.capacity = kChunkSize;
      ring.data = &entries_[i * kChunkSize];
      return;
    }
  }
  // The ring's chunk is free again; the ring is emptied.
  void give(HistoryRing<T>& ring) {
    if (ring.data && entries_.data() && ring.data >= entries_.data() &&
        ring.data < entries_.data() + entries_.count()) {
      const auto chunk = static_cast<std::uint32_t>((ring.data - entries_.data()) / kChunkSize);
      used_[chunk / 32] &= ~(1u << (chunk % 32));
    }
    ring = HistoryRing<T>{};
  }
  std::uint32_t chunkCount() const { return chunkCount_; }
  std::uint32_t usedChunks() const {
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < chunkCount_; ++i) n += (used_[i / 32] >> (i % 32)) & 1u;
    return n;
  }

private:
  SimpleArray<T> entries_;
  SimpleArray<std::uint32_t> used_;
  std::uint32_t chunkSize_ = 0;
  std::uint32_t chunkCount_ = 0;
};

// What every step writes of a particle that drawing reads, on one cache
// line: the swap step copies it, with the rest of what drawing reads, into
// the draw copy.
struct ParticleSimState {
  math::Vector4 color;
  math::Vector4 emissive;
  math::Vector4 worldPosition;
  math::Vector4 scale;
};

// The draw copy: what drawing reads of a particle, written by the swap step
// only (the step keeps its own in the particle): its draw flags, its roll,
// whether it moved, its values, age and life in frames, the texture
// animation's rectangles (u, v, w, h of the colour, alpha and distortion
// frames) and the model variant frame. What a camera-facing quad reads (the
// flags through the rectangles) fills three whole cache lines in the cold
// part (static_assert below it), the rest lies around them.
struct ParticleDrawState {
  math::Vector4 rollAxis;
  math::Vector4 travelDirection;
  // Line 1 of the three a quad reads.
  std::uint64_t drawFlags = 0;
  float age = 0.0f;
  float life = 0.0f;
  math::Vector4 colorUv;  // u offset, v offset, scale
  math::Vector4 color;
  math::Vector4 emissive;
  // Line 2.
  math::Vector4 worldPosition;
  math::Vector4 rotation;  // x, y, z
  math::Vector4 scale;
  math::Vector4 alphaUv;
  // Line 3.
  math::Vector4 distortionUv;  // u, v, scale, power
  float uv[3][4] = {};
  // Read by a quad only with the parent scale.
  math::Matrix4 matrix;  // the particle matrix
  float rollAngle = 0.0f;
  std::uint32_t moving = 0;
  std::int32_t modelFrame = 0;
};
static_assert(offsetof(ParticleDrawState, drawFlags) == 32 && offsetof(ParticleDrawState, worldPosition) == 96 &&
              offsetof(ParticleDrawState, distortionUv) == 160 && offsetof(ParticleDrawState, matrix) == 224);

// The per-particle random bases of the channels and the base-mode ratios
// a step reads (those of the position offset only the spawn reads).
struct ChannelRandoms {
  float rotation[3];
  float scale[3];
  float speed[3];
  float color[4];  // r, g, b, a
  float len;
  float angle[3];
  float emissive[4];
  float uv[6];  // colour u, v; alpha u, v; distortion u, v
  // (y / x, z / x) of each channel with a base mode.
  float rotationRatio[2];
  float scaleRatio[2];
  float speedRatio[2];
  float colorRatio[2];
  float angleRatio[2];
  float emissiveRatio[2];
};

// What a particle's step reads for few records or not at all: the random
// bases (read only by records with animated channels or base modes, written
// only by their spawns), what a particle that follows its parent turns and
// moves its base by, its light, the trail points its last step left for the
// retire pass, the draw copy and the trail histories. These live in a side
// array of their own, one per particle of the pool, so that the step walks
// only the lines it reads and a pool of particles takes as few cache lines
// as it can.
struct alignas(64) EffectParticleCold {
  static constexpr std::uint32_t kPendingPoints = 4;

  ChannelRandoms randoms = {};
  // The emitter's rotation at the spawn and the spawn's position offset, on
  // the line the random bases end on: read by the steps of a particle that
  // follows its parent (EffectParticle::kDetached clear). Every spawn that
  // computes its values writes them; one that copies another's (a record
  // whose spawns all give the same values) only for a record whose
  // particles follow, as nothing else reads them after the spawn.
  math::Vector4 spawnRotation;
  math::Vector4 positionOffset;
  // Row 3 of the particle matrix when it is not (0, 0, 0, 1) (a parent
  // with infinite or NaN rows): EffectParticle::kMatrixRow3.
  math::Vector4 matrixRow3;
  std::int32_t lightId = 0;  // with EffectParticle::kLight
  TrailPoint pending[kPendingPoints];
  ParticleDrawState draw;
  HistoryRing<TrailPoint> trail;
  HistoryRing<BoneTrailPoint> boneTrail;
};
// The three lines a camera-facing quad reads of its draw copy are whole lines.
static_assert((offsetof(EffectParticleCold, draw) + offsetof(ParticleDrawState, drawFlags)) % 64 == 0);
static_assert(offsetof(EffectParticleCold, spawnRotation) / 64 ==
                  (offsetof(EffectParticleCold, randoms) + sizeof(ChannelRandoms) - 1) / 64 &&
              (offsetof(EffectParticleCold, positionOffset) + sizeof(math::Vector4) - 1) / 64 ==
                  offsetof(EffectParticleCold, spawnRotation) / 64);

// What a step reads of a particle only for records that use it: its
// node-offset rows, its texture animation and speeds and its UV and roll
// values. One per particle of the pool in a side array of its own, on whole
// lines with nothing between them: a pool larger than the caches is streamed
// from memory a whole run of lines at a time, so lines a pass skips inside a
// particle cost it as much as the lines it reads. The spawn of a record that
// never changes them (EffectEmitterSystem::extrasArePlain) leaves them
// unwritten: they are then its record's constants (extrasOf).
struct alignas(64) EffectParticleExtras {
  // The randoms of the node offsets of its image, in the emitter's rows;
  // null when it has none (read only with EffectParticle::kNodeOffsets).
  math::Vector4* nodeOffsetRandoms = nullptr;
  effect::TextureAnimation animation;
  float textureSpeeds[4] = {};  // steps per frame: colour, alpha, distortion, model variant
  // What a step writes only for records that use it (a UV graph, floor
  // physics) and what the spawn and drawing read: the spawn writes all.
  math::Vector4 colorUv;  // u offset, v offset, scale
  math::Vector4 alphaUv;
  math::Vector4 distortionUv;  // u, v, scale, power
  math::Vector4 rollAxis;
  float rollAngle = 0.0f;  // written by floor physics
};
static_assert(sizeof(EffectParticleExtras) == 3 * 64);

// Rows 0 to 2 of a particle matrix: its row 3 is (0, 0, 0, 1) unless the
// particle holds another (EffectParticle::kMatrixRow3, particleMatrix).
struct ParticleAxes {
  math::Vector4 row[3];
};

// One CPU particle: what its step reads and writes, on five whole cache
// lines with nothing else between them (see EffectParticleExtras). Its cold
// part and its extras are set once, when its pool is made (or by whoever
// makes a particle outside a pool), and stay with it across frees and reuse.
// A step writes lines 1 and 2; it leaves line 0 (what the retire pass and
// the free list read) and lines 3 and 4 as they were unless their values
// change, so that a pool larger than the caches costs a step two lines
// written back for five read.
struct alignas(64) EffectParticle {
  // Bits of state.
  static constexpr std::uint32_t kDead = 0x4;
  // Stepped since the last retire pass; kept by records that keep trail
  // histories only (the pass records for those), so that the pass leaves
  // the first line of the others as it found it.
  static constexpr std::uint32_t kUpdated = 0x8;
  static constexpr std::uint32_t kDetached = 0x10;
  // Holds a trail ring (cold->trail or cold->boneTrail): a particle without
  // one is spawned and freed without touching its cold part.
  static constexpr std::uint32_t kHistory = 0x20;
  // extras->nodeOffsetRandoms points into its emitter's rows: a particle
  // without them is freed without touching its extras.
  static constexpr std::uint32_t kNodeOffsets = 0x40;
  // Its spawn left its extras unwritten: they are its record's constants.
  static constexpr std::uint32_t kPlainExtras = 0x80;
  // cold->lightId holds its light.
  static constexpr std::uint32_t kLight = 0x100;
  // cold->matrixRow3 holds row 3 of its matrix.
  static constexpr std::uint32_t kMatrixRow3 = 0x200;
  // What it holds beyond its slot, given back when it is freed. A free
  // particle holds none of them; its other bits are its last life's until
  // a spawn writes them.
  static constexpr std::uint32_t kHolds = kHistory | kNodeOffsets | kLight;
  static constexpr std::uint32_t kPendingPoints = EffectParticleCold::kPendingPoints;

  // Line 0, what every pass reads first (the retire pass no more than it),
  // and what a step reads and never writes: its life, the emitter's value
  // at the spawn, its image slot (null when its image has neither textures
  // nor models) and its draw flags (read by a step for a light only).
  EffectParticle* previous = nullptr;
  EffectParticle* next = nullptr;
  EffectParticleCold* cold = nullptr;
  EffectParticleExtras* extras = nullptr;
  std::uint32_t state = 0;
  std::uint32_t pendingCount = 0;  // of cold->pending
  float life = 0.0f;
  float graph47 = 0.0f;
  EffImageSlot* imageSlot = nullptr;
  std::uint64_t drawFlags = 0;
  // Line 1, what every step writes: its age and len, whether it moved in
  // its last step, its motion and the direction of its travel (drawn),
  // which changes with it; and the bone it follows, set by the spawn.
  float age = 0.0f;
  float len = 0.0f;
  std::uint32_t moving = 0;
  std::int32_t boneIndex = 0;
  math::Vector4 localPosition;
  math::Vector4 speed;
  math::Vector4 travelDirection;
  // Line 2, what every step writes that drawing reads.
  ParticleSimState sim;
  // Lines 3 and 4, stored only when they change: its angle, its spin and
  // angle velocity (set by the spawn), its rotation (drawn), its base
  // position (a step writes it for an attached particle only) and the
  // particle matrix (drawn), so a step of a particle that neither turns nor
  // follows a moving parent leaves them clean.
  math::Vector4 angle;
  math::Vector4 angularVelocity;
  math::Vector4 angleVelocity;
  math::Vector4 rotation;  // x, y, z
  math::Vector4 basePosition;
  ParticleAxes matrix;
};
static_assert(offsetof(EffectParticle, age) == 64 && offsetof(EffectParticle, sim) == 2 * 64 &&
              offsetof(EffectParticle, angle) == 3 * 64 && offsetof(EffectParticle, basePosition) == 4 * 64 &&
              sizeof(EffectParticle) == 5 * 64);

// The particle matrix of p.
inline math::Matrix4 particleMatrix(const EffectParticle& p) {
  math::Matrix4 m;
  for (int i = 0; i < 3; ++i) m.row[i] = p.matrix.row[i];
  m.row[3] = (p.state & EffectParticle::kMatrixRow3) ? p.cold->matrixRow3 : math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  return m;
}

// Where a walk of a particle list is likely to be some particles on from
// p, for a fetch by address. Particles taken one after another from the free
// list are neighbours (in either direction), so a list runs through runs of
// them, and a fetch of the particle far ahead then need not wait on a chase
// of the links up to it; its extras and cold part lie as far on in their
// arrays. neighbourStep is +1 or -1 when next (p's successor) is p's
// neighbour in the pool, 0 otherwise (no successor, or one elsewhere).
// kFetchAhead particles (10 KB) on: a step of a particle takes some tens of
// nanoseconds, and a fetch from memory on a loaded machine some hundreds.
inline constexpr std::intptr_t kFetchAhead = 32;
inline std::intptr_t neighbourStep(const EffectParticle* p, const EffectParticle* next) {
  constexpr auto size = static_cast<std::intptr_t>(sizeof(EffectParticle));
  if (!next) return 0;
  const std::intptr_t stride = reinterpret_cast<std::intptr_t>(next) - reinterpret_cast<std::intptr_t>(p);
  return stride == size ? 1 : stride == -size ? -1 : 0;
}
// The address of the element steps on from at in its array. It may lie
// outside the array: it is only fetched, never read.
template <class T>
const char* elementsOn(const T* at, std::intptr_t steps) {
  return reinterpret_cast<const char*>(reinterpret_cast<std::intptr_t>(at) + steps * static_cast<std::intptr_t>(sizeof(T)));
}

// What an emitter follows. Kinds: 0 and 2 nothing (its own matrix), 1 the
// camera of its draw layer, 3 and 4 resolved at start, 5 a random bone of
// its bone list, 6 a node matrix, 7 a target position.
struct EmitterAttachment {
  std::int32_t attachKind = 0;
  std::int32_t attachFlags = 0;  // bit 0 position only, bit 3 no scale, bit 1 floor follows the parent
  // Kind 1: none; 4: a BoneTarget; 5: a SimpleArray of bone matrix
  // pointers; 6: a world matrix; 7: a position (4 floats).
  const void* target = nullptr;

  // The parent matrix of source (null: the identity) into out (kept as it
  // was for kinds 3 and 4 and for a missing bone), its translation into
  // outPosition when given. layer picks the camera of kind 1. Kind 5 draws
  // its bone from the effects' random sequence (effect_random.h).
  void resolve(const math::Matrix4* source, math::Matrix4& out, math::Vector4* outPosition,
               std::int32_t layer) const;
};

// The target of attach kind 4: a model and one of its bones (a name id).
struct BoneTarget {
  const void* model = nullptr;
  std::uint32_t boneId = 0;
};

// source x the node matrix; with attachFlags bit 0 the node's rotation is
// dropped, with bit 3 its scale (the frame then keeps the node's
// translation, and its axes' lengths or normalised directions).
math::Matrix4 composeAttachMatrix(std::int32_t attachFlags, const math::Matrix4& source, const math::Matrix4& node);

struct EffectDrawView;

// Cache-line aligned: its first seven lines are what a start writes.
struct alignas(64) EffectEmitter {
  // Bits of flags.
  static constexpr std::uint16_t kInUse = 0x1;
  static constexpr std::uint16_t kFrozen = 0x2;
  static constexpr std::uint16_t kHidden = 0x4;
  static constexpr std::uint16_t kDrawFeature = 0x8;
  static constexpr std::uint16_t kNotDrawn = 0x10;
  static constexpr std::uint16_t kAfterDraw = 0x80;
  static constexpr std::uint16_t kRunsInPause = 0x200;
  static constexpr std::uint16_t kReady = 0x8000;

  // Bits of sideMemory: what a retired emitter gives back beyond its pool
  // slot.
  static constexpr std::uint8_t kHoldsBones = 0x1;        // boneList or boneChain has entries
  static constexpr std::uint8_t kHoldsNodeOffsets = 0x2;  // nodeOffsetRandoms is allocated

  // Bits of gpuBufferState: what its constant buffer had made when the
  // start took it, so that neither a start nor the retire pass reads the
  // buffer's objects to learn it.
  static constexpr std::uint8_t kBufferHolder = 0x1;    // gpuBuffer->resource is made
  static constexpr std::uint8_t kBufferOnDevice = 0x2;  // and its device buffer

  // Everything a start writes and the retire pass reads comes first, in
  // seven cache lines (the start of a pool's worth of emitters then stays
  // in the core's cache); what only some records, the draw-state swap or
  // drawing use comes after it and is written only when it is used.
  EffectEmitter* previous = nullptr;
  EffectEmitter* next = nullptr;
  // What the keyed calls change, beside the links: one cache line.
  const NB_EPM* epm = nullptr;
  std::uint16_t flags = 0;
  std::uint8_t emitting = 0;  // low 7 bits nonzero while it emits
  std::uint8_t finished = 0;
  float speed = 1.0f;
  math::Vector4 color;
  EmitterAttachment attachment;
  std::int32_t detachFrame = -1;  // frames; -1 never
  float ageFrames = 0.0f;
  float lastEmission = -1.0f;
  float jitter = 0.0f;
  const EffectHandle* effectHandle = nullptr;
  const void* owner = nullptr;
  std::int32_t id = 0;
  std::int32_t tag = -1;
  std::int32_t nodeKey = 0;
  std::int32_t startSerial = 0;
  std::int32_t group = 0;
  std::int32_t drawLayer = 0;
  float graph47 = 0.0f;  // written by batched emitters, read by every spawn
  std::uint8_t cameraMask = 0;
  // Drawn since the last retire pass: set by the draw walk on the render
  // thread, read by the update (flag 0x80) and cleared by the retire pass.
  std::atomic<bool> drawn{false};
  std::uint8_t sideMemory = 0;
  std::uint8_t gpuBufferState = 0;  // with gpuBuffer, written by the start
  math::Matrix4 matrix = math::matrixIdentity();
  math::Matrix4 baseMatrix = math::matrixIdentity();
  math::Vector4 worldPosition;
  // The parent matrix of the last step (the draw state of the emitter).
  math::Matrix4 parentMatrix = math::matrixIdentity();
  float baseScale = 0.0f;
  float scale = 0.0f;
  const EffectData* effect = nullptr;
  std::uint32_t epmIndex = 0;
  float depthBias = 0.0f;
  effect::DynamicUpdateBuffer* gpuBuffer = nullptr;
  effect::ParticleGPU* gpuParticles = nullptr;
  EffectParticle* particles = nullptr;
  EffectParticle* lastParticle = nullptr;  // new particles go after it: the list keeps spawn order
  std::int32_t particleCount = 0;
  std::int32_t previousParticleCount = 0;
  math::Vector4 extraVelocity;
  float lodValues[4] = {};
  math::Vector4 rotation;  // radians, from graphs 41-43

  // What drawing reads of the values keyed calls change, copied by the
  // retire pass: drawing runs while the next frame's calls are made.
  struct DrawCopy {
    math::Vector4 color;
    math::Vector4 position;  // the attachment's world position
    float scale = 0.0f;
    float depthBias = 0.0f;
    std::uint16_t flags = 0;
  } drawCopy;
  // The particles that died in its steps since the last retire pass, the
  // last to die first, linked both ways as the free list is: out of its
  // list at once, so that the walks of the list meet live particles only,
  // and freed by the retire pass, which counts them with the live ones as
  // it would have met them and puts the run before the free list whole,
  // the order freeing them one by one as they died gives, without touching
  // them. dyingHolds gathers their state's kHolds bits: what they hold is
  // given back one by one, in the order they died. Beside the draw copy,
  // which the pass writes: empty and invalid in a free emitter (the pass
  // and retireEmitter leave them so), which a start then need not write.
  EffectParticle* dyingFirst = nullptr;
  EffectParticle* dyingLast = nullptr;
  std::int32_t dyingCount = 0;
  std::uint32_t dyingHolds = 0;
  // Its live particles as its last step left them, in list order, listed by
  // that step for the retire pass: stagedCount pointers from stagedFirst
  // of the system's staging array, valid while stagedPass is the number of
  // the coming retire pass (0 never is).
  std::uint32_t stagedFirst = 0;
  std::uint32_t stagedCount = 0;
  std::uint32_t stagedPass = 0;
  // Emitter-level values of a batched emitter (flag1 bit 60), each with its
  // draw copy: a start of any other record leaves them as they were, and
  // only batched emitters read them.
  math::Vector4 colorUv, colorUvDraw;
  math::Vector4 alphaUv, alphaUvDraw;
  math::Vector4 distortionUv, distortionUvDraw;
  float graph46 = 0.0f;
  float graph46Draw = 0.0f;
  effect::TextureAnimation animation;
  effect::TextureAnimation animationDraw;
  // Lighting, written by the draw-state swap.
  float shCoef = 0.0f;
  float fogCoef = 0.0f;
  std::uint8_t shLighting = 0;
  float directionalLightCoef = 0.0f;
  math::Vector4 shBlock[7];
  // Filled by starts on kinds 4 (bone trails) and 5, emptied when the
  // emitter is retired (kHoldsBones).
  SimpleArray<const math::Matrix4*> boneList;
  SimpleArray<const math::Matrix4*> boneChain;
  // The node-offset randoms of its particles: per particle of the pool one
  // row of nodeOffsetSlots vectors (the node offsets of its record's image),
  // made at the emitter's start for model images and released when it is
  // retired (kHoldsNodeOffsets); null and 0 otherwise.
  math::Vector4* nodeOffsetRandoms = nullptr;
  std::uint32_t nodeOffsetSlots = 0;
  // Unused: keeps the size an odd number of cache lines. A pool's emitters
  // then start on every cache set in turn; at a power-of-two size the
  // first line of each (what the keyed calls change, what every walk
  // reads) fell on a sixteenth of them, and a walk over a pool's worth of
  // emitters missed the caches that could hold them.
  unsigned char strideGap[64];

  // ---- Draw preparation (effect_draw_prepare.cpp), inside an effect pass:
  // reads the draw copies only ----
  // The particles listed at the retire pass (all drawable): a batched
  // emitter (flag1 bit 60) one strip through them all, else each particle;
  // then the GPU particle set's entry.
  void drawParticles(EffectParticle* const* particles, std::uint32_t count, const EffectDrawView& view) const;
  void buildParticleDraw(const EffectParticle& particle, const EffectDrawView& view) const;
  void buildTrailDraw(const EffectParticle& particle, const EffectDrawView& view, std::uint64_t flags) const;
  void buildChainDraw(const EffectParticle& particle, const EffectDrawView& view, std::uint64_t flags) const;
  void buildBatchDraw(EffectParticle* const* particles, std::uint32_t count, const EffectDrawView& view) const;
};

// What a start writes and the retire pass reads ends here: seven lines.
static_assert(offsetof(EffectEmitter, drawCopy) == 7 * 64 && offsetof(EffectEmitter, matrix) == 2 * 64);
static_assert(sizeof(EffectEmitter) / 64 % 2 == 1, "resize strideGap: the size must stay an odd number of lines");

}  // namespace ovn
