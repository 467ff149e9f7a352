#pragma once
// EffectManager: the one object through which the game plays particle
// effects. Everything started is tagged with an owner (an opaque pointer,
// normally the actor) and an id; control calls name the pair (id -2: every
// id of the owner) and act first on the pending play requests, then on the
// live emitters that carry it.
//
// Two ways to start: a package (".efp", EfpHandle) through a queued play
// request whose timeline the frame step advances, starting each node's
// effect at its frame; a plain effect (".eff", EffectHandle) at once
// through playEffect. Serials: requests 1 to 65535 (the first after start-up
// is 2; 0 means refused); a request's node i starts its emitters under the
// node key (serial << 16) + i.
//
// Per frame (the collision-parallel task): update in the draw phase (the
// request step, then every emitter's step), registerDraw right after it,
// postUpdate in the swap phase (draw-state swap, retire pass, deferred GPU
// releases, the particle-capacity notices). The manager is also the render
// item of the effect layers: Render dispatches one effect pass per layer on
// the render thread, reading only what the swap prepared.
//
// Threads: every play and control call, from any task thread, takes the
// one re-entrant lock; so do the frame steps, so no two threads change the
// request list or an emitter at once. Render and prepare run on the render
// thread and its layer sub-threads while the game builds the next frame.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/core/random.h"
#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/render/frame/irender.h"

namespace ovn {

class EffectHandle;
class EfpHandle;
class MindowsFolder;
struct EfpNode;
struct EfpPackage;

// One queued play of an effect package. Line-aligned, with what the keyed
// calls change most (flags, the timer a stop sets, speed, colour) in its
// first cache line beside its key.
struct alignas(64) EffectPlayRequest {
  // Bits of flags (the whole word is also ORed into every emitter the
  // request starts).
  static constexpr std::uint32_t kFlagFrozen = 0x2;         // the request does not advance
  static constexpr std::uint32_t kFlagRunsInPause = 0x200;  // advances in pause mode too
  static constexpr std::uint32_t kFlagFollowMatrix = 0x10000;  // target is a world matrix, not a model
  // currentFrame of an expiring request: it starts nothing more and goes
  // once its emitters are gone.
  static constexpr float kExpiring = -3.4028235e38f;

  const EfpHandle* package = nullptr;
  // What the package's nodes attach to: the follow matrix when the play gave
  // one (kFlagFollowMatrix), else the target model, else null.
  const void* target = nullptr;
  const void* owner = nullptr;
  std::int32_t id = 0;
  std::int32_t tag = 0;
  std::uint32_t flags = 0;
  // The timer in frames of 1/30 s; -1 until the first step.
  float previousFrame = -1.0f;
  float currentFrame = -1.0f;
  float speed = 1.0f;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float scale = 1.0f;
  float depthBias = 0.0f;
  float position[4] = {};
  float rotation[4] = {};  // Euler angles, radians
  float extraVelocity[4] = {};
  std::int32_t serialBase = 0;      // serial << 16
  std::int16_t nodeFilter = -1;     // -1: every node of the package
  std::int16_t emitterFilter = -1;  // -1: every emitter record of a node's effect
  std::int16_t group = 0;
  std::int16_t drawLayer = 0;
  float accumulator = 1.0f;  // ticks owed: one runs while it is at least 1
  std::uint8_t cameraMask = 0;  // bit n: render camera n (screen-bound emitters)
  bool firstStep = true;        // the next tick begins the timeline
  std::uint32_t skipMask = 0;   // bit n: node n (below 32) never starts
  float speedFactor = 1.0f;
  std::uint32_t categories = 0;  // bits 2-4: selection switches 2-4 while its nodes start

  std::uint32_t serial() const { return static_cast<std::uint32_t>(serialBase) >> 16; }
};
static_assert(offsetof(EffectPlayRequest, scale) == 64);

// The manager's re-entrant lock: one thread at a time holds it, any thread
// may take it, and its holder may take it again. Control calls by key take
// it once each, many times a frame, so an uncontended take is one
// compare-exchange and a release is a plain store (no library call, no
// second locked operation). A thread that finds it held counts itself among
// the sleepers and sleeps on an event the holder sets when it lets go.
// The release's store and its look at the sleepers are not fenced: a new
// sleeper instead makes every running thread pass a full barrier
// (thread::processWideBarrier) between counting itself and trying again, so
// either it sees the release or the release sees it. Where the system has no
// such barrier the release's store and look are sequentially consistent, as
// a sleeper's count and its tries are, which gives the same either-or.
// The effects draw from the process-wide generator under it: inside a work
// item of a distributed phase a first take waits for the item's turn at the
// generator (randomTakeItemTurn) before it takes the lock, so no item waits
// for its turn while holding what the earlier items may wait for.
class EffectManagerLock final : public thread::IMutex {
public:
  EffectManagerLock();
  void lock() override {
    const void* self = &tEffectLockThread;
    if (holder_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    randomTakeItemTurn();
    const void* none = nullptr;
    if (!holder_.compare_exchange_strong(none, self, std::memory_order_acquire, std::memory_order_relaxed)) {
      waitFor(self);
    }
    depth_ = 1;
  }
  void unlock() override {
    if (--depth_ > 0) return;
    if (fencedRelease_) {
      holder_.store(nullptr, std::memory_order_seq_cst);
      if (sleepers_.load(std::memory_order_seq_cst) != 0) gate_.set();
      return;
    }
    holder_.store(nullptr, std::memory_order_release);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_relaxed) != 0) gate_.set();
  }
  // The threads waiting for it (for tests).
  std::int32_t sleepers() const { return sleepers_.load(std::memory_order_relaxed); }

private:
  void waitFor(const void* self);

  static inline thread_local char tEffectLockThread = 0;
  std::atomic<const void*> holder_{nullptr};
  std::atomic<std::int32_t> sleepers_{0};
  std::uint32_t depth_ = 0;  // the holder's takes
  const bool fencedRelease_;
  // Auto-reset: releases while nobody has woken yet wake one sleeper.
  thread::Event gate_{nullptr, false, false};
};

class EffectManager final : public IRender {
public:
  static constexpr std::int32_t kAllIds = EffectEmitterSystem::kAllIds;
  // What the shipped effect draw lists hold a frame (their usable
  // capacities are compared once they exist); a count at or above it is
  // noticed.
  static constexpr std::int32_t kSpriteParticleCapacity = 6144;
  static constexpr std::int32_t kModelParticleCapacity = 4096;

  // Returns the existing instance; otherwise creates it (tag "EffectManager",
  // heap 0) with twice each count (the application's 1024, 4096, 384 give
  // 2,048 emitters, 8,192 particles and 768 requests).
  static EffectManager* create(std::uint32_t emitters, std::uint32_t particles, std::uint32_t requests,
                               bool doublePools);
  static EffectManager* getInstance();
  static void destroyInstance();

  // How a started node finds what it follows on a target model: the world
  // matrix of bone boneId (a name id) walked ancestorSteps parents up (the
  // model's own world matrix for bone 0 or an unknown bone), and the model's
  // world matrix; null for a null model. The application installs the
  // game's (null removes them).
  using BoneMatrixCallback = ovn::BoneMatrixCallback;
  using RootMatrixCallback = const math::Matrix4* (*)(const void* model);
  void setModelCallbacks(BoneMatrixCallback bone, RootMatrixCallback root);
  BoneMatrixCallback boneMatrixCallback() const;
  RootMatrixCallback rootMatrixCallback() const;

  // Two distance values (defaults 10000.0 and 10.0) that a blocking event
  // saves, overrides and restores; nothing in the manager reads them.
  float distanceValue(std::int32_t i) const { return i == 0 || i == 1 ? distanceValues_[i] : 0.0f; }
  void setDistanceValues(float first, float second) {
    distanceValues_[0] = first;
    distanceValues_[1] = second;
  }

  // ---- Playing: each returns the serial of what started, 0 for nothing ----
  // Queues a play request of package for (owner, id) with tag: refused
  // (0) while the package's data is not loaded or every request slot is
  // taken. The nodes follow followMatrix (a world matrix that must outlive
  // the play) when given, else targetModel (a model the callbacks above
  // understand; null: the world). Null position, rotation or colour mean
  // zero, zero and white. Nothing starts here: the nodes start at the frame
  // step.
  std::uint32_t play(const EfpHandle* package, const void* targetModel, const math::Matrix4* followMatrix,
                     const float position[4], const float rotation[4], float scale, const float color[4],
                     std::uint8_t cameraMask, const void* owner, std::int32_t id, std::int32_t tag,
                     std::int16_t nodeFilter, std::int16_t emitterFilter);
  // Starts the emitters of a loaded plain effect for (owner, id) with tag
  // at once: emitterFilter picks one record (-1 every record), attachKind
  // and target what they follow, position and rotation (Euler angles,
  // radians; null: zero), scale, colour (null: white), attachFlags and
  // detachFrame (-1: never). Returns the start serial.
  std::uint32_t playEffect(EffectHandle* effect, std::int32_t emitterFilter, std::int32_t attachKind,
                           const void* target, const float position[4], const float rotation[4], float scale,
                           const float color[4], const void* owner, std::int32_t id, std::int32_t tag,
                           std::int32_t attachFlags, std::int32_t detachFrame);
  // playEffect for a caller that holds the lock and has set the creation
  // context: 0 while the handle's file is not loaded.
  std::uint32_t startEffect(EffectHandle* effect, std::int32_t emitterFilter, std::int32_t attachKind,
                            const void* target, const float position[4], const float rotation[4], float scale,
                            const float color[4], std::int32_t attachFlags, std::int32_t detachFrame);

  // ---- Control by (owner, id) ----
  // A request matches, else an emitter (id -1 matches no emitter).
  bool isPlaying(const void* owner, std::int32_t id) const;
  // Soft: the requests expire, the emitters stop emitting and end with
  // their particles (those whose record says so end at once). Not soft: the
  // requests are removed and the emitters end at once.
  void stop(const void* owner, std::int32_t id, bool soft);
  // Callers use 0x2 (freeze), 0x4 (hide), 0x200 (runs in pause mode).
  void setFlags(const void* owner, std::int32_t id, std::uint32_t bits);
  void clearFlags(const void* owner, std::int32_t id, std::uint32_t bits);
  void setPosition(const void* owner, std::int32_t id, const math::Vector4& position);
  void addPosition(const void* owner, std::int32_t id, const math::Vector4& offset);
  void setRotation(const void* owner, std::int32_t id, const math::Vector4& angles);
  // Emitters: the turn of the angles applied before their start matrix.
  void addRotation(const void* owner, std::int32_t id, const math::Vector4& angles);
  // Requests take its translation and Euler angles; emitters the matrix.
  void setMatrix(const void* owner, std::int32_t id, const math::Matrix4& matrix);
  void setColor(const void* owner, std::int32_t id, const float color[4]);
  // Adds color to the colour of the requests and emitters (null: nothing).
  void addColor(const void* owner, std::int32_t id, const float color[4]);
  // Requests: scale = factor. Emitters: base scale x factor.
  void setSize(const void* owner, std::int32_t id, float factor);
  // Requests: scale x= factor. Emitters: base scale x factor.
  void scaleSize(const void* owner, std::int32_t id, float factor);
  void setExtraVelocity(const void* owner, std::int32_t id, const math::Vector4& velocity);
  void setSpeed(const void* owner, std::int32_t id, float speed);
  // setSpeed with 0 (paused) or 1 (resumed): a speed set before is lost.
  void setPaused(const void* owner, std::int32_t id, bool paused);
  // The owner whose effects draw their randoms from the effects' own
  // sequence, started afresh (effect_random.h), not from the process-wide
  // generator the game draws from: a menu's particles then move none of the
  // draws of the scenes after it. Null: none (every effect draws from the
  // process-wide one). One owner at a time; a new one takes its place.
  void setOwnDrawsOwner(const void* owner);
  const void* ownDrawsOwner() const;
  // Draw layers 0, 16, 20, 21, 22 (registerDraw).
  void setDrawLayer(const void* owner, std::int32_t id, std::int32_t layer);
  void setDepthBias(const void* owner, std::int32_t id, float bias);
  // Bit n mod 32 of the requests' skipMask: node n never starts.
  void setUserBit(const void* owner, std::int32_t id, std::int32_t n);
  void clearUserBit(const void* owner, std::int32_t id, std::int32_t n);
  // A second speed factor of the requests (the scene's slow motion).
  void setSpeedFactor(const void* owner, std::int32_t id, float factor);
  // Requests only.
  void setPositionOnly(const void* owner, std::int32_t id, const math::Vector4& position);
  void setRotationOnly(const void* owner, std::int32_t id, const math::Vector4& angles);
  // count times: one forced step of frameTime seconds of the matching
  // requests, then one extra step of the matching emitters (of the length
  // the last emitter update published).
  void forwardFrames(const void* owner, std::int32_t id, std::int32_t count, float frameTime);
  // The first request of (owner, id), or null. Copy it out; the list may
  // change.
  const EffectPlayRequest* findRequest(const void* owner, std::int32_t id) const;

  // ---- Control by serial, node key, start serial, resource or tag ----
  // Serial 0 names nothing. The first request with that serial: its nodes'
  // emitters stop (soft or not) and the request is removed.
  void stopRequest(std::uint32_t serial, bool soft);
  // True while an emitter started from one of the request's (filtered,
  // active) node effects lives and is not marked to end.
  bool isRequestAlive(std::uint32_t serial) const;
  // True while a request of that serial is listed: from its play until it
  // has ended (its timeline done and its emitters gone) or was stopped.
  bool hasRequest(std::uint32_t serial) const;
  void setRequestFlags(std::uint32_t serial, std::uint32_t bits);
  void setRequestCategory(std::uint32_t serial, std::uint32_t bits);
  void clearRequestCategory(std::uint32_t serial, std::uint32_t bits);
  // The timer (frames) of the first request with that serial; -1 when none.
  float getRequestTimer(std::uint32_t serial) const;
  // False when there is no such request.
  bool getRequestPosition(std::uint32_t serial, float out[4]) const;
  void stopNode(std::int32_t nodeKey, bool soft);
  void stopStart(std::int32_t startSerial, bool soft);
  // Every emitter started from effect ends at once (its handle lets go).
  void stopEffectFile(const EffectHandle* effect);
  // Every request of package is removed, its nodes' emitters stopped (soft
  // or not): called before a package is let go.
  void releasePackage(const EfpHandle* package, bool soft);
  void setFlagsByTag(std::int32_t tag, std::uint32_t bits);
  void clearFlagsByTag(std::int32_t tag, std::uint32_t bits);

  // ---- Frame ----
  // Filters of a request step: byOwner with (owner, id), or group (>= 0).
  struct RequestFilter {
    bool byOwner = false;
    const void* owner = nullptr;
    std::int32_t id = 0;
    std::int32_t group = -1;
  };
  // The request step by frameTime seconds (ticks of frameTime x 30 frames).
  void stepRequests(float frameTime, const RequestFilter& filter, bool forced);
  // Nothing while the renderer's time stop is on; else (debug "Pause" off)
  // the request step and every emitter's step by frameTime x timeScale.
  void update(float frameTime);
  void updateEmittersOnly(float frameTime);
  // The request step and one emitter step of group.
  void stepGroup(std::int32_t group, float frameTime);
  // Every emitter of group ends at once; requests stay.
  void stopGroup(std::int32_t group);
  // At the swap step (the render thread idle).
  void postUpdate();
  // Enters the manager into the effect layers 19, 20 and 21 and, by the
  // draw layers the last retire pass saw, 28 (16), 31 (20), 27 (21), 30 (22).
  void registerDraw();
  void registerDrawWith(std::int32_t value);
  void registerCompositeDraw(bool right);
  void registerClear2DDraw();
  // IRender: one effect pass of the layer context records.
  void Render(RenderContext& context) override;
  void prepare(RenderContext& context) override;

  // ---- State ----
  // Freezes every request and emitter without 0x200 (true) or releases
  // them (false): the pause screens.
  void setPauseMode(bool paused);
  bool pauseMode() const { return paused_; }
  // The single-step switch the pause state sets (and clears when it ends);
  // a byte any thread may read.
  void setStepMode(bool on) { stepMode_.store(on ? 1 : 0, std::memory_order_relaxed); }
  bool stepMode() const { return stepMode_.load(std::memory_order_relaxed) != 0; }
  // Drops the requests (and their storage) when asked; every emitter ends.
  void clearAll(bool dropRequests);
  // Rebuilds the pools with these counts (the doubling kept).
  void resizePools(std::uint32_t emitters, std::uint32_t particles);
  void setHistoryChunks(std::uint32_t count);
  void setFullCapacity(bool on);

  // ---- Settings and accessors ----
  EffectEmitterSystem& emitterSystem() { return emitterSystem_; }
  thread::IMutex& lock() const { return lock_; }
  std::uint32_t maxRequests() const { return maxRequests_; }
  std::uint32_t requestCount() const;
  // The counts the system information overlay shows: effect packages held
  // (play requests, pending or playing), and the last retire pass's emitters
  // in use, sprite and model particles and vertices.
  std::int32_t getEfpCount() const { return static_cast<std::int32_t>(requestCount()); }
  std::int32_t getEmitterCount() const { return emitterSystem_.counters().emittersInUse; }
  std::int32_t getSpriteCount() const { return emitterSystem_.counters().spriteParticles; }
  std::int32_t getModelCount() const { return emitterSystem_.counters().modelParticles; }
  std::int32_t getVertexCount() const { return emitterSystem_.counters().vertexCount; }
  // While on, effect files and packages load in their "_switch" variant.
  // Set at start-up, before the loader's threads run.
  bool switchLoadForce() const { return switchLoadForce_; }
  void setSwitchLoadForce(bool on) { switchLoadForce_ = on; }
  bool lightEnable() const { return emitterSystem_.hooks().lightEnable; }
  bool lightDebugDraw() const { return emitterSystem_.hooks().lightDebugDraw; }
  const math::Vector4& colorMultiplier() const { return emitterSystem_.hooks().colorMultiplier; }
  EffectEmitterSystem::LightSampler lightSampler() const { return emitterSystem_.hooks().lightSampler; }
  float cpuCost() const { return emitterSystem_.cpuCost(); }
  float gpuCost() const { return emitterSystem_.gpuCost(); }
  std::int32_t currentGroup() const { return emitterSystem_.currentGroup(); }
  std::int32_t currentDrawLayer() const { return emitterSystem_.currentDrawLayer(); }
  std::int32_t drawValue() const { return drawValue_.load(std::memory_order_relaxed); }
  // The debug folder "Effect" (null without the debug menu) and the two
  // debug settings the update reads.
  MindowsFolder* debugFolder() const { return debugFolder_; }
  void setDebugPause(bool pause, bool forwardFrame) {
    debugPause_ = pause;
    debugForwardFrame_ = forwardFrame;
  }

private:
  float distanceValues_[2] = {10000.0f, 10.0f};
  EffectManager(std::uint32_t emitters, std::uint32_t particles, std::uint32_t requests, bool doublePools);
  ~EffectManager() override;
  EffectManager(const EffectManager&) = delete;
  EffectManager& operator=(const EffectManager&) = delete;

  // The requests of (owner, id) in list order, through the owner index.
  template <class Change>
  void forEachRequest(const void* owner, std::int32_t id, Change change);
  template <class Visit>
  // visit(position) for each request of (owner, id) until it returns false.
  void walkOwnerRequests(const void* owner, std::int32_t id, Visit visit) const;
  // The head slot in requestBuckets_ of the bucket of (owner, id) in chain
  // 0 (by owner, walked for id -2) or 1 (by owner and id); its tail slot is
  // a quarter of the slots further.
  std::uint32_t requestHead(std::uint32_t chain, const void* owner, std::int32_t id) const;
  // After every removal: positions moved, the index is built again at its
  // next use. A play appends to a built index.
  void requestsMoved() { requestIndexStale_ = true; }
  void buildRequestIndex() const;
  void indexRequest(std::uint32_t position) const;
  template <class Match>
  void removeRequests(Match match);
  EffectPlayRequest* requestOfSerial(std::uint32_t serial);
  const EffectPlayRequest* requestOfSerial(std::uint32_t serial) const;
  // Stops the node keys of request's filtered, active nodes.
  void stopRequestNodes(const EffectPlayRequest& request, bool soft);
  bool hasLiveEmitters() const { return emitterSystem_.liveEmitters() != nullptr; }
  // One tick of request: the timeline moves by h frames; true when it
  // passed the loop end and restarted.
  bool tick(EffectPlayRequest& request, const EfpPackage& package, float h);
  void startNode(EffectPlayRequest& request, const EfpNode& node, std::int32_t index);
  void registerDebugItems();

  mutable EffectManagerLock lock_;
  EffectEmitterSystem emitterSystem_;
  bool paused_ = false;
  std::atomic<std::uint8_t> stepMode_{0};
  std::uint32_t maxRequests_ = 0;
  SimpleVector<EffectPlayRequest> requests_;
  // The owner index of requests_, two chains: by owner (walked for id -2)
  // and by owner and id (walked for one id, which then meets only the
  // requests of its key and of keys sharing its bucket). Per chain and
  // bucket the first and last position (-1: none; chain 0's heads, its
  // tails, then chain 1's), per request the next position of its bucket in
  // each chain, ascending, so a walk meets them in list order, beside its
  // key (the walk reads no request that is not of the key). Empty for a
  // manager without request slots.
  struct RequestLink {
    const void* owner = nullptr;
    std::int32_t id = 0;
    std::int32_t next[2] = {-1, -1};
  };
  mutable SimpleVector<std::int32_t> requestBuckets_;
  mutable SimpleVector<RequestLink> requestLinks_;
  mutable bool requestIndexStale_ = true;
  std::uint32_t lastSerial_ = 1;
  // Set by registerDrawWith on a game thread, reset by Render on the render
  // thread.
  std::atomic<std::int32_t> drawValue_{0};
  BoneMatrixCallback boneMatrixCallback_ = nullptr;
  RootMatrixCallback rootMatrixCallback_ = nullptr;
  bool debugPause_ = false;
  bool debugForwardFrame_ = false;
  MindowsFolder* debugFolder_ = nullptr;
  float timeScale_ = 1.0f;
  bool switchLoadForce_ = false;
};

}  // namespace ovn
