#pragma once
// EffectEmitterSystem: the part of the effect manager that owns every live
// emitter and particle. Emitters and particles come from two pools made
// once (initPools); an effect file is started by taking one emitter per
// emitter record that passes the limits and the selection switches
// (startEffect). Users address emitters by keys only: owner and id (id -2
// matching every id of the owner), tag, node key, start serial, group,
// effect handle or effect data.
//
// Each frame: updateEmitters advances every live emitter by its own scaled
// step (emission, particles); at the swap step swapDrawState copies what
// drawing reads (particle draw blocks, lighting) and retireAndCount returns
// what ended to the pools, ages the trail histories, counts what is left,
// sets the limit flags that the next starts and emissions obey (so the
// limits lag one frame) and lists the emitters the next draw walks;
// drawEmitters, on the render thread, walks that list for one draw layer.
//
// The live list keeps its tail, so a start appends in constant time; the
// keyed calls by (owner, id) walk only one chain of an index of the live
// emitters by owner (for id -2) and by owner and id (kept in step with the
// live list: linked at the start, unlinked at the retire pass), in start
// order as the live list has them.
//
// Selection switches 0-4 are bits 39-43 of one process-wide mask (all set at
// first); an emitter record starts only when it shares bit 39 or 40 with
// the mask and has every bit of 41-43 that the mask has.
//
// Threads: startEffect, the keyed operations, forwardEmitters, the update
// and the swap-step passes run under the manager's lock. drawEmitters runs
// on the render threads while the next frame is built, possibly on two
// layer threads at once: it reads only the draw list, the lighting and the
// draw copies the swap step made, marks what it drew in an atomic and bakes
// a gradient through GradBufferArray::bakeOnce. The step length and parent matrix of a step
// are locals of each call. The current owner, id, tag, node key and handle
// are set by the manager right before the start that copies them.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"
#include "engine/effect/effect_emitter.h"
#include "engine/render/light/sh_helpers.h"

namespace ovn {

class EffectHandle;
class RenderContext;

// The world matrix of bone boneId (a name id) of model, walked
// ancestorSteps parents up; the model's own for bone 0 or an unknown bone;
// null for a null model.
using BoneMatrixCallback = const math::Matrix4* (*)(const void* model, std::uint32_t boneId,
                                                    std::int32_t ancestorSteps);

// Catmull-Rom point between q and r at t in [0, 1] through p, q, r, s, on
// x, y and z (w 0).
math::Vector4 catmullRomPoint(const math::Vector4& p, const math::Vector4& q, const math::Vector4& r,
                              const math::Vector4& s, float t);

class EffectEmitterSystem {
public:
  static constexpr std::int32_t kAllIds = -2;
  static constexpr std::uint32_t kHistoryChunks = 288;
  static constexpr std::int32_t kSerialLimit = 100000;
  static constexpr std::uint32_t kSwitchCount = 5;
  static constexpr std::uint64_t kFirstSwitchBit = 39;

  // Fills out with the light probe at position; false when it cannot.
  using LightSampler = bool (*)(SHCoefficients& out, const math::Vector4& position);

  // What the manager lends the emitters.
  struct Hooks {
    BoneMatrixCallback boneMatrix = nullptr;
    math::Vector4 colorMultiplier{1.0f, 1.0f, 1.0f, 1.0f};
    bool lightEnable = true;
    bool lightDebugDraw = false;
    LightSampler lightSampler = nullptr;
  };

  // Per-frame counters and limit flags of the last retire pass.
  struct Counters {
    std::int32_t emittersInUse = 0;
    std::int32_t particlesInUse = 0;
    std::int32_t trailParticles = 0;
    std::int32_t vertexCount = 0;
    std::int32_t modelParticles = 0;
    std::int32_t spriteParticles = 0;
    std::uint32_t drawBits = 0;
  };
  struct Limits {
    bool emitterFull = false;
    bool particleFull = false;
    bool emitterHalf = false;
    bool particleHalf = false;
    bool gpuOver = false;
    bool cpuOver = false;
  };

  EffectEmitterSystem() = default;
  ~EffectEmitterSystem() { freePools(); }
  EffectEmitterSystem(const EffectEmitterSystem&) = delete;
  EffectEmitterSystem& operator=(const EffectEmitterSystem&) = delete;

  // ---- Pools ----
  // emitters emitters and particles particles (each doubled when doubled),
  // 288 history chunks, every element free.
  void initPools(std::uint32_t emitters, std::uint32_t particles, bool doubled);
  // Everything released; the pools are empty.
  void freePools();
  // Every emitter and particle free again (histories returned).
  void resetLists();
  void setHistoryChunks(std::uint32_t chunkCount);

  // ---- Starting ----
  // One emitter per record of effect (all of them for a negative filter,
  // else record filter only) that is enabled, passes the limits and the
  // selection switches and finds a free emitter, placed at the rotation r
  // (Euler angles, radians) and position p (null: zero) with scale s and
  // colour c (null: white), attached by kind to target. Returns the start
  // serial (1 to 100000, counted once per call) when any was made, else 0.
  // The caller holds the manager's lock and has set the current values.
  std::uint32_t startEffect(const EffectData* effect, std::int32_t filter, std::int32_t attachKind,
                            const void* target, const float p[4], const float r[4], float s, const float c[4],
                            std::int32_t attachFlags, std::int32_t detachFrame);

  // ---- Frame passes ----
  // Steps every live emitter by frames x its speed x its time factor.
  void updateEmitters(float frames);
  // count one-frame steps (of the last published frame length) of every
  // live emitter of (owner, id) that may step; id -1 does nothing.
  void forwardEmitters(const void* owner, std::int32_t id, std::int32_t count);
  // n steps of emitter with the published frame length.
  void forwardEmitter(EffectEmitter& emitter, std::int32_t n);
  // One step of every live emitter of group.
  void stepGroup(std::int32_t group);
  // One step of emitter with the frame length frames.
  void stepEmitter(EffectEmitter& emitter, float frames);
  // At the swap step: finished emitters and dead particles go back to the
  // pools (an emitter's GPU objects to the deferred release), trail
  // histories take the step's points, counters and limit flags are rebuilt
  // (the limit texts drawn while thresholdDraw is on), and the emitters to
  // draw are listed.
  void retireAndCount();
  // At the swap step, before the retire pass: every live emitter's particles
  // copy their simulation block into their draw block; the lighting
  // coefficients and the SH block (through the light sampler) and a batched
  // emitter's values take their draw copies.
  void swapDrawState();
  // On the render thread, inside an effect pass: the listed emitters of
  // drawLayer (a screen-bound one only when the drawing camera's bit is in
  // its camera mask) bake their gradient texture once, upload their
  // per-emitter constants (128 bytes), count as drawn and, unless
  // prepareOnly, hand the particles listed at the retire pass to the draw
  // preparation for the drawing camera.
  void drawEmitters(RenderContext& context, std::int32_t drawLayer, bool prepareOnly);
  // The drawing camera of the effect pass on this thread (0 to 3).
  static void setDrawingCamera(std::int32_t camera);
  static std::int32_t drawingCamera();

  // ---- By (owner, id); id -2 matches every id of the owner ----
  // id -1 gives false.
  bool hasEmitters(const void* owner, std::int32_t id) const;
  // The stop rule (soft: emission ends unless the record's flag1 bit 15 is
  // set; hard: finished). Returns the number of matching emitters.
  std::int32_t stopEmitters(const void* owner, std::int32_t id, bool soft);
  // id -1 matches nothing.
  void setFlags(const void* owner, std::int32_t id, std::uint16_t bits);
  void clearFlags(const void* owner, std::int32_t id, std::uint16_t bits);
  void setColor(const void* owner, std::int32_t id, const math::Vector4& color);
  void addColor(const void* owner, std::int32_t id, const math::Vector4& color);
  // The translation row (w 1).
  void setPosition(const void* owner, std::int32_t id, const math::Vector4& position);
  void addPosition(const void* owner, std::int32_t id, const math::Vector4& offset);
  // The rotation rows from Euler angles, the translation kept.
  void setRotation(const void* owner, std::int32_t id, const math::Vector4& angles);
  // The rotation of the angles times baseMatrix, with baseMatrix's
  // translation.
  void addRotation(const void* owner, std::int32_t id, const math::Vector4& angles);
  void setMatrix(const void* owner, std::int32_t id, const math::Matrix4& matrix);
  void scaleSize(const void* owner, std::int32_t id, float factor);
  void setExtraVelocity(const void* owner, std::int32_t id, const math::Vector4& velocity);
  void setSpeed(const void* owner, std::int32_t id, float speed);
  void setDepthBias(const void* owner, std::int32_t id, float bias);
  void setDrawLayer(const void* owner, std::int32_t id, std::int32_t layer);

  // ---- By other keys ----
  bool setFlagsByTag(std::int32_t tag, std::uint16_t bits);
  bool clearFlagsByTag(std::int32_t tag, std::uint16_t bits);
  bool isSerialAlive(std::int32_t serial) const;
  void setFlagsBySerial(std::int32_t serial, std::uint16_t bits);
  void stopBySerial(std::int32_t serial, bool soft);
  bool isHandleAlive(const EffectHandle* handle) const;
  // Every emitter started from handle is finished.
  void finishHandle(const EffectHandle* handle);
  // Every emitter of effect (of every effect for null) stops softly.
  void stopEffectData(const EffectData* effect);
  bool isNodeKeyAlive(std::int32_t nodeKey) const;
  bool isRequestKeyAlive(std::int32_t requestKey) const;
  void setFlagsByNodeKey(std::int32_t nodeKey, std::uint16_t bits);
  void setExtraVelocityByNodeKey(std::int32_t nodeKey, const math::Vector4& velocity);
  void setSpeedByNodeKey(std::int32_t nodeKey, float speed);
  void setDepthBiasByNodeKey(std::int32_t nodeKey, float bias);
  void setCameraMaskByNodeKey(std::int32_t nodeKey, std::uint8_t mask);
  void stopByNodeKey(std::int32_t nodeKey, bool soft);
  void finishAll();
  void finishGroup(std::int32_t group);

  // ---- Current values copied into new emitters ----
  void setCurrentOwner(const void* owner, std::int32_t id) {
    currentOwner_ = owner;
    currentId_ = id;
  }
  const void* currentOwner() const { return currentOwner_; }
  std::int32_t currentId() const { return currentId_; }
  void setCurrentTag(std::int32_t tag) { currentTag_ = tag; }
  std::int32_t currentTag() const { return currentTag_; }
  void setCurrentNodeKey(std::int32_t key) { currentNodeKey_ = key; }
  std::int32_t currentNodeKey() const { return currentNodeKey_; }
  void setCurrentEffect(const EffectHandle* handle) { currentEffect_ = handle; }
  const EffectHandle* currentEffect() const { return currentEffect_; }
  void setCurrentGroup(std::int32_t group) { currentGroup_ = group; }
  void setCurrentDrawLayer(std::int32_t layer) { currentDrawLayer_ = layer; }

  // ---- Switches and settings ----
  // Switch n (0-4): sets or clears bit 39 + n of the process-wide mask and
  // keeps the bool; others are ignored.
  void setSelectionSwitch(std::uint32_t n, bool on);
  bool selectionSwitch(std::uint32_t n) const { return n < kSwitchCount && selectionSwitches_[n]; }
  // The process-wide mask and one of its switches.
  static std::uint64_t selectionMask();
  static void setSelectionMask(std::uint64_t mask);
  static bool selectionSwitchOn(std::uint32_t n);
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  // The owner whose emitters draw from the effects' own random sequence
  // (effect_random.h), started afresh here; null: every emitter draws from
  // the process-wide one.
  void setOwnDrawsOwner(const void* owner);
  const void* ownDrawsOwner() const { return ownDrawsOwner_; }
  void setFullCapacity(bool on) { fullCapacity_ = on; }
  // The cost figures the retire pass compares with the thresholds; nothing
  // produces them yet (they stay 0).
  void setCosts(float cpu, float gpu) {
    cpuCost_ = cpu;
    gpuCost_ = gpu;
  }
  float cpuCost() const { return cpuCost_; }
  float gpuCost() const { return gpuCost_; }
  // The debug settings "ThresholdCPU", "ThresholdGPU", "ThresholdDraw".
  float& cpuThreshold() { return cpuThreshold_; }
  float& gpuThreshold() { return gpuThreshold_; }
  bool& thresholdDraw() { return thresholdDraw_; }
  std::int32_t currentGroup() const { return currentGroup_; }
  std::int32_t currentDrawLayer() const { return currentDrawLayer_; }
  Hooks& hooks() { return hooks_; }
  const Hooks& hooks() const { return hooks_; }

  // ---- Reading ----
  std::uint32_t maxEmitters() const { return maxEmitters_; }
  bool doublePools() const { return doublePools_; }
  std::uint32_t maxParticles() const { return maxParticles_; }
  const Counters& counters() const { return counters_; }
  const Limits& limits() const { return limits_; }
  // For tests: the limit flags as the next starts read them.
  void setLimits(const Limits& limits) { limits_ = limits; }
  EffectEmitter* liveEmitters() const { return liveEmitters_; }
  std::uint32_t liveEmitterCount() const;
  std::uint32_t freeParticleCount() const;
  // The extras of a particle of e: its own, or with EffectParticle::
  // kPlainExtras the constants of e's record its spawn left unwritten.
  static EffectParticleExtras extrasOf(const EffectEmitter& e, const EffectParticle& particle);
  std::uint32_t historyChunks() const { return trailPointPool_.chunkCount(); }
  HistoryChunkPool<TrailPoint>& trailPointPool() { return trailPointPool_; }
  HistoryChunkPool<BoneTrailPoint>& boneTrailPool() { return boneTrailPool_; }
  // The step length published by the last update (frames).
  float frameStep() const { return frameStep_; }
  // Limit notices not listed because the same notice was listed already or
  // the list was full.
  std::uint64_t droppedLimitNotices() const { return droppedLimitNotices_.load(); }

  // ---- For the particle step (effect_particle.cpp) ----
  // Takes a particle into emitter's list, or null with none free.
  // writesExtras: whether the spawn it is taken for writes its extras.
  EffectParticle* takeParticle(EffectEmitter& emitter, bool writesExtras);
  // Out of emitter's list, its histories and light released, back in the
  // free list.
  void freeParticle(EffectEmitter& emitter, EffectParticle& particle);
  // The particle's histories, node-offset randoms, state and light given
  // back; it stays in whatever list holds it.
  void releaseResources(EffectParticle& particle);
  // A particle that died in a step: out of emitter's list, onto its dying
  // list (freed by the retire pass).
  static void dies(EffectEmitter& emitter, EffectParticle& particle);
  // The emitter's dying particles freed, in the order they died.
  void freeDying(EffectEmitter& emitter);

private:
  // The step of one emitter: its length in frames and its parent matrix,
  // locals of each stepping call.
  struct Step {
    float dt = 0.0f;
    math::Matrix4 parent = math::matrixIdentity();
    std::uint64_t drawFlags = 0;  // of the particles spawned in it; 0 until the first
    bool readsRandoms = false;    // whether its record's steps read the random bases; set with drawFlags
    bool emptyDraws = false;      // whether every draw of its record's spawns has an empty range; likewise
    bool plainExtras = false;     // extrasArePlain of its emitter; likewise
    // Whether every spawn of the step gives the same particle but for its
    // age (copySpawn), and the draws each reserves; likewise.
    bool copiesSpawns = false;
    std::uint32_t spawnDraws = 0;
    const EffectParticle* firstSpawn = nullptr;  // the particle copied, once spawned
    // The draws of the copies made since the generator last moved, taken
    // from it at once by takeHeldDraws (nothing else draws in between).
    std::uint32_t heldDraws = 0;
  };
  // Reads of one particle's channels: graphs at time 0 at the spawn, at the
  // particle's graph time afterwards.
  struct Channels {
    const EffectData& effect;
    std::uint32_t index;
    EffectParticle& particle;
    const ChannelRandoms& randoms;  // the particle's, or the spawn's copy
    bool atSpawn;
    float graphTime(std::uint32_t slot) const;
    float graph(std::uint32_t slot) const;
    math::Vector4 graphs3(std::uint32_t first) const;
    math::Vector4 vector3(bool animated, std::uint32_t firstGraph, const float constant[3], const float bases[3],
                          std::int32_t randomMode) const;
    math::Vector4 color(std::uint32_t firstGraph, std::uint32_t curveBit, const float constant[4],
                        const float bases[4], std::int32_t randomMode, float ratio[2], std::int32_t baseMode) const;
  };

  template <class Match, class Change>
  void forEachLive(Match match, Change change);
  template <class Match>
  bool anyLive(Match match) const;
  // The live emitters of (owner, id) (id -2: every id), in start order.
  template <class Change>
  void forEachOfOwner(const void* owner, std::int32_t id, Change change);
  bool anyOfOwner(const void* owner, std::int32_t id) const;
  // The chain (0: by owner, for id -2; 1: by owner and id) and its bucket.
  static std::uint32_t chainOf(std::int32_t id) { return id == kAllIds ? 0 : 1; }
  std::uint32_t bucketOf(std::uint32_t chain, const void* owner, std::int32_t id) const;
  void linkOwner(EffectEmitter& emitter);
  void unlinkOwner(EffectEmitter& emitter);
  // The free emitters are taken and given back at the head only: their
  // list is linked forwards only (previous stays null), so neither writes
  // another emitter.
  void pushFreeEmitter(EffectEmitter& emitter);
  void unlinkLive(EffectEmitter& emitter);
  void applyStopRule(EffectEmitter& emitter, bool soft);
  void limitNotice(const char* text);
  EffectEmitter* takeEmitter();
  // The rotation rows of the Euler angles (x, y, z), the last start's kept:
  // the starts of one call, and most starts, share their angles.
  const math::Matrix4& turnOf(const math::Vector4& angles);
  // What one startEffect call gives every emitter it starts, worked out
  // once for them all: the placement (the rotation rows and the position),
  // scale, colour, attachment and the render configuration's distance scale.
  struct StartCall {
    math::Matrix4 placed;
    math::Vector4 color;
    const void* target = nullptr;
    float scale = 1.0f;
    float distanceScale = 1.0f;
    std::int32_t attachKind = 0;
    std::int32_t attachFlags = 0;
    std::int32_t detachFrame = -1;
  };
  // jitter: the emitter's draw of its record's interval range, made by the
  // caller before the emitter was taken.
  void startOne(EffectEmitter& emitter, const EffectData& effect, std::uint32_t index, const StartCall& call,
                float jitter);
  void retireEmitter(EffectEmitter& emitter);
  // The bone arrays and node-offset rows the start made (sideMemory) are
  // given back: a free emitter holds none.
  static void releaseSideMemory(EffectEmitter& emitter);
  // Per-emitter constant buffers: a start takes the oldest spare one whose
  // frames have all been drawn, a retired emitter's buffer goes back to the
  // spares (at most one per emitter of the pool; beyond that it is released).
  // state: the buffer's EffectEmitter::gpuBufferState bits, set by the take
  // and given back with the buffer.
  effect::DynamicUpdateBuffer* takeConstantBuffer(std::uint8_t& state);
  void keepConstantBuffer(effect::DynamicUpdateBuffer* buffer, std::uint8_t state);
  void releaseSpareBuffers();
  // Whether the next draw walk lists emitter (after its retire step).
  static bool isDrawable(const EffectEmitter& emitter);
  void recordHistories(EffectEmitter& emitter, EffectParticle& particle);
  // The retire pass's walk of an emitter its last step did not list for it:
  // dead particles freed, live ones listed, histories recorded (records)
  // and counted.
  void walkForRetire(EffectEmitter& emitter, bool records, std::int32_t imageKind);
  void addVertices(std::int64_t n);

  // The emitter step (effect_emission.cpp).
  static float timeFactor(const EffectEmitter& emitter);
  bool maySteps(const EffectEmitter& emitter) const;
  void emit(EffectEmitter& emitter, Step& step, bool suppress);
  // The GPU set's share of an emission: bursts x count particles (at most
  // the set's capacity) spawned on a temporary particle each, burst i with
  // the time offset i x interval + firstOffset, packed and queued.
  void emitGpuParticles(EffectEmitter& emitter, Step& step, float firstOffset, float interval, std::int32_t bursts,
                        std::int32_t count);
  void batchedValues(EffectEmitter& emitter);
  void applyDistanceReduction(const EffectEmitter& emitter, const Step& step, float& interval,
                              std::int32_t& count) const;

  // Particles (effect_particle.cpp). newParticle is false when the pool is
  // empty.
  bool newParticle(EffectEmitter& emitter, Step& step, float timeOffset);
  EffectParticle* spawnParticle(EffectParticle& particle, EffectEmitter& emitter, Step& step, float timeOffset);
  // Spawns particle as a copy of first, the step's first spawn, with its
  // own links, cold part, extras and age: what a spawn gives back of the
  // slot's last particle is given back, and the step holds the spawn's
  // draws for takeHeldDraws.
  void copySpawn(EffectParticle& particle, const EffectParticle& first, Step& step, float timeOffset);
  static void takeHeldDraws(Step& step);
  // keepRandoms: the particle keeps its random bases (its record's steps
  // read them); emptyDraws: every draw of the record's spawns has an empty
  // range; plainExtras: a particle of the pool leaves its extras unwritten.
  bool initParticle(EffectEmitter& emitter, EffectParticle& particle, std::uint64_t drawFlags, bool keepRandoms,
                    bool emptyDraws, bool plainExtras);
  // Whether no step of e's record changes its particles' extras and every
  // spawn writes the same ones: an image without frames, model variants or
  // models, no UV graphs, no floor physics, no node-offset rows.
  static bool extrasArePlain(const EffectEmitter& e);
  // The extras of every particle of a record whose extras are plain, but
  // the texture speeds.
  static EffectParticleExtras plainExtras(const NB_IMAGE& image);
  // The texture speeds of a particle of life frames.
  static void textureSpeedsOf(const NB_EPM& epm, const NB_IMAGE& image, float life, float speeds[4]);
  static void evalUvGraphs(const Channels& channels);
  // world moved by the particle's len along its angle and matrix.
  static math::Vector4 withLenOffset(const EffectParticle& particle, const math::Vector4& world);
  static math::Matrix4 particleParent(const EffectEmitter& emitter, const EffectParticle& particle,
                                      const Step& step);
  static void followParent(const EffectEmitter& emitter, EffectParticle& particle, const Step& step);
  static void writePendingPoint(const EffectEmitter& emitter, EffectParticle& particle, std::uint32_t k);
  void updateParticles(EffectEmitter& emitter, Step& step);
  // True when the particle has died.
  bool stepParticle(EffectEmitter& emitter, EffectParticle& particle, const Step& step, bool spawnFrame);
  static void stepParticleMotion(const EffectEmitter& emitter, EffectParticle& particle, const Step& step);
  static void floorPhysics(const EffectEmitter& emitter, EffectParticle& particle, const Step& step);
  static void integrate(const EffectEmitter& emitter, EffectParticle& particle, const Step& step);
  static void stepColor(const Channels& channels, math::Vector4& color, std::uint32_t firstGraph,
                        std::uint32_t curveBit, const float plus[4], const float mult[4], const float bases[4],
                        std::int32_t randomMode, const float ratio[2], std::int32_t baseMode, float dt);
  static void passNodeOffsets(const EffectEmitter& emitter, const EffectParticle& particle);
  void updateLight(const EffectEmitter& emitter, const EffectParticle& particle);
  static void removeLight(EffectParticle& particle);

  struct SpareBuffer {
    effect::DynamicUpdateBuffer* buffer;
    std::uint64_t readyAt;  // the manager's flush count it may be reused at
    std::uint8_t state;     // EffectEmitter::gpuBufferState bits
  };
  // Oldest first, from spareHead_ on; taken ones before it are compacted
  // away when the vector would grow.
  std::vector<SpareBuffer> spareBuffers_;
  std::size_t spareHead_ = 0;

  std::uint32_t maxEmitters_ = 0;
  EffectEmitter* emitters_ = nullptr;
  EffectEmitter* freeEmitters_ = nullptr;
  EffectEmitter* liveEmitters_ = nullptr;
  EffectEmitter* liveTail_ = nullptr;
  // The owner index: per emitter of the pool (by its position) its key and
  // its links in the two chains, a compact array the keyed calls walk
  // without reading the emitters; for each chain ownerMask_ + 1 buckets (a
  // power of two at least the emitter count), each with its first and last
  // position (kNoLink: empty). Null when its memory was short (the keyed
  // calls then walk the live list).
  static constexpr std::uint32_t kNoLink = 0xFFFFFFFFu;
  struct OwnerLink {
    const void* owner = nullptr;
    std::int32_t id = 0;
    std::uint32_t next[2] = {kNoLink, kNoLink};
    std::uint32_t previous[2] = {kNoLink, kNoLink};
    std::uint32_t bucket[2] = {};  // its bucket in each chain, kept for the unlink
  };
  OwnerLink* ownerLinks_ = nullptr;
  std::uint32_t* ownerHeads_[2] = {};
  std::uint32_t* ownerTails_[2] = {};
  std::uint32_t ownerMask_ = 0;
  std::uint32_t maxParticles_ = 0;
  // The particle pool and, in the same block, the extras and the cold part
  // of each particle, particleColds_[i] that of particles_[i].
  EffectParticle* particles_ = nullptr;
  EffectParticleExtras* particleExtras_ = nullptr;  // particleExtras_[i] those of particles_[i]
  EffectParticleCold* particleColds_ = nullptr;
  EffectParticle* freeParticles_ = nullptr;
  HistoryChunkPool<TrailPoint> trailPointPool_;
  HistoryChunkPool<BoneTrailPoint> boneTrailPool_;
  Counters counters_;
  Limits limits_;
  // What the next draw walk reads of an emitter, copied by the retire pass.
  struct EmitterDraw {
    EffectEmitter* emitter = nullptr;
    std::int32_t drawLayer = 0;
    std::uint8_t cameraMask = 0;
    bool screenBound = false;     // attach kind 1
    bool screenProjection = false;  // kind 1 without attach flag bit 4
    // Its particles at the retire pass, in list order: drawParticles_
    // [firstParticle, firstParticle + particleCount).
    std::uint32_t firstParticle = 0;
    std::uint32_t particleCount = 0;
  };
  SimpleVector<EmitterDraw> drawList_;
  // The particles the next draw walk reads, the first drawParticleCount_
  // slots: the retire pass frees dead ones and the step links new ones while
  // the render thread draws, so the walk never follows the live lists.
  SimpleVector<EffectParticle*> drawParticles_;
  std::uint32_t drawParticleCount_ = 0;
  // What the steps list for the retire pass (EffectEmitter::stagedFirst),
  // one slot per particle of the pool: stagedUsed_ slots taken since the
  // last pass, whose number is pass_. A step that finds no room lists
  // nothing, and the pass walks that emitter's list instead.
  SimpleVector<EffectParticle*> staged_;
  std::uint32_t stagedUsed_ = 0;
  std::uint32_t pass_ = 1;
  std::int32_t currentGroup_ = 0;
  std::int32_t currentDrawLayer_ = 0;
  const void* currentOwner_ = nullptr;
  const void* ownDrawsOwner_ = nullptr;
  std::int32_t currentId_ = 0;
  std::int32_t currentTag_ = 0;
  std::int32_t currentNodeKey_ = 0;
  const EffectHandle* currentEffect_ = nullptr;
  float gpuThreshold_ = 1000.0f;
  float cpuThreshold_ = 1000.0f;
  float cpuCost_ = 0.0f;
  float gpuCost_ = 0.0f;
  bool doublePools_ = false;
  bool fullCapacity_ = false;
  bool selectionSwitches_[kSwitchCount] = {true, true, true, true, true};
  bool paused_ = false;
  bool thresholdDraw_ = false;
  std::int32_t lastSerial_ = 0;
  float frameStep_ = 1.0f;
  std::uint32_t lastTurnBits_[3] = {};  // the angles of lastTurn_, as bits
  math::Matrix4 lastTurn_ = math::matrixIdentity();
  bool lastTurnKept_ = false;
  Hooks hooks_;
  std::atomic<std::uint64_t> droppedLimitNotices_{0};
};

}  // namespace ovn
