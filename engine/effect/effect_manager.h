#pragma once
// EffectManager: the one object through which the game plays particle
// effects. Everything started is tagged with an owner (an opaque pointer)
// and an id; control calls name the pair and act on what carries it.
//
// Built so far: the singleton with its emitter system (the pools, the
// starts of effect files, and the emitters' frame update and retire pass),
// the play requests of effect packages with their serials and what they
// follow (a model or a world matrix, and the installed model callbacks
// that turn a model into matrices), the control calls on requests and on
// the emitters of (owner, id) (stop, speed, time factor, running ahead,
// user bits, draw layer, colour, flags; by serial: request flags, timer,
// position; by package: release), plus the per-frame entry points. The
// frame step of package requests and drawing are still to come: until then
// a request only records what it was asked, and its timer stays at -1.
//
// Threads: play and control calls come from task code; the lock of the
// manager serialises them with the per-frame steps.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"
#include "engine/effect/effect_emitter_system.h"

namespace ovn {

class EffectHandle;
class EfpHandle;

namespace math {
struct Matrix4;
}

// One queued play of an effect package.
struct EffectPlayRequest {
  // Bits of flags.
  static constexpr std::uint32_t kFlagFollowMatrix = 0x10000;  // target is a world matrix, not a model

  const EfpHandle* package = nullptr;
  // What the package's nodes attach to: the follow matrix when the play gave
  // one (kFlagFollowMatrix), else the target model, else null.
  const void* target = nullptr;
  const void* owner = nullptr;
  std::int32_t id = 0;
  std::int32_t tag = 0;
  std::uint32_t flags = 0;
  float scale = 1.0f;
  float position[4] = {};
  float rotation[4] = {};  // Euler angles, radians
  std::int32_t serialBase = 0;
  std::int16_t nodeFilter = -1;     // -1: every node of the package
  std::int16_t emitterFilter = -1;  // -1: every emitter record of a node's effect
  std::int16_t drawLayer = 0;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float speed = 1.0f;
  // Factor on the request's time on top of speed (the scene's slow motion).
  float timeFactor = 1.0f;
  // Seconds still to run ahead, in steps of forwardStep seconds, before the
  // request's first frame (0: none).
  float forwardTime = 0.0f;
  float forwardStep = 0.0f;
  // Bit n: user bit n, read by the effect's own logic.
  std::uint32_t userBits = 0;
  std::uint8_t cameraMask = 0;  // bit n: render camera n (screen-bound emitters)
  // The request's timer in frames of 1/30 s; -1 until its first step.
  float previousFrame = -1.0f;
  float currentFrame = -1.0f;
};

class EffectManager {
public:
  // Returns the existing instance; otherwise creates it (tag "EffectManager",
  // heap 0) with twice each count; the request list holds 2 x requests.
  static EffectManager* create(std::uint32_t emitters, std::uint32_t particles, std::uint32_t requests,
                               bool doublePools);
  static EffectManager* getInstance();
  static void destroyInstance();

  // Queues a play request of package for (owner, id); returns its serial, or
  // 0 when refused (no package, the list full). The nodes follow
  // followMatrix (a world matrix that must outlive the play) when it is
  // given, else targetModel (a model the model callbacks below understand;
  // null: the world). Null position, rotation or colour mean zero, zero and
  // white. Nothing starts here: the nodes start at the frame step.
  std::uint32_t play(const EfpHandle* package, const void* targetModel, const math::Matrix4* followMatrix,
                     const float position[4], const float rotation[4], float scale, const float color[4],
                     std::uint8_t cameraMask, const void* owner, std::int32_t id, std::int32_t tag,
                     std::int16_t nodeFilter, std::int16_t emitterFilter);

  // How a started node finds what it follows on a target model: the world
  // matrix of bone boneId (a name id) walked ancestorSteps parents up (the
  // model's own world matrix for bone 0 or an unknown bone), and the model's
  // world matrix; null for a null model. The game installs both once its
  // models exist (null removes them); the frame step's node start reads them.
  using BoneMatrixCallback = ovn::BoneMatrixCallback;
  using RootMatrixCallback = const math::Matrix4* (*)(const void* model);
  void setModelCallbacks(BoneMatrixCallback bone, RootMatrixCallback root);
  BoneMatrixCallback boneMatrixCallback() const;
  RootMatrixCallback rootMatrixCallback() const;
  // Starts the emitters of a loaded plain effect for (owner, id) with tag
  // at once: emitterFilter picks one record (-1 every record), attachKind
  // and target what they follow, position and rotation (Euler angles,
  // radians; null: zero), scale, colour (null: white), attachFlags and
  // detachFrame (-1: never). Returns the start serial, or 0 when nothing was
  // started (no loaded effect, every record refused).
  std::uint32_t playEffect(EffectHandle* effect, std::int32_t emitterFilter, std::int32_t attachKind,
                           const void* target, const float position[4], const float rotation[4], float scale,
                           const float color[4], const void* owner, std::int32_t id, std::int32_t tag,
                           std::int32_t attachFlags, std::int32_t detachFrame);
  // playEffect for a caller that holds the lock and has set the current
  // owner, id and tag: 0 while the handle's file is not loaded.
  std::uint32_t startEffect(EffectHandle* effect, std::int32_t emitterFilter, std::int32_t attachKind,
                            const void* target, const float position[4], const float rotation[4], float scale,
                            const float color[4], std::int32_t attachFlags, std::int32_t detachFrame);
  EffectEmitterSystem& emitterSystem() { return emitterSystem_; }
  // The lock every play and control call takes (re-entrant).
  thread::Mutex& lock() const { return lock_; }
  // The control calls below act on what carries (owner, id); an id of
  // kAllIds (-2) names every id of the owner, as the emitters' keys do.
  // Not soft: removes the requests of (owner, id) and ends its emitters at
  // once. Soft: the requests expire; the emitters stop emitting (those whose
  // record says so end at once).
  void stop(const void* owner, std::int32_t id, bool soft);
  void setSpeed(const void* owner, std::int32_t id, float speed);
  // Pauses (speed 0) or resumes (speed 1) the requests of (owner, id).
  void setPaused(const void* owner, std::int32_t id, bool paused);
  void setDrawLayer(const void* owner, std::int32_t id, std::int32_t layer);
  void setColor(const void* owner, std::int32_t id, const float color[4]);
  void setFlags(const void* owner, std::int32_t id, std::uint32_t bits);
  void clearFlags(const void* owner, std::int32_t id, std::uint32_t bits);
  // Runs the requests of (owner, id) ahead by seconds, in steps of step
  // seconds (ignored unless both are above 0).
  void forwardFrames(const void* owner, std::int32_t id, float seconds, float step);
  // Sets user bit bit (0 to 31; others ignored) of the requests of (owner, id).
  void setUserBit(const void* owner, std::int32_t id, std::int32_t bit);
  // The time factor of the requests of (owner, id).
  static constexpr std::int32_t kAllIds = -2;
  void setTimeFactor(const void* owner, std::int32_t id, float factor);
  // The first request of (owner, id) still playing, or null. Copy it out;
  // the list may change.
  const EffectPlayRequest* findRequest(const void* owner, std::int32_t id) const;

  // By serial (as play returned it; 0 names nothing):
  // ORs bits into the flags of the first request with that serial.
  void setRequestFlags(std::uint32_t serial, std::uint32_t bits);
  // The timer (frames of 1/30 s) of the first request with that serial; -1
  // when there is none or it has not started.
  float getRequestTimer(std::uint32_t serial) const;
  // Copies the position of the first request with that serial; false when
  // there is none.
  bool getRequestPosition(std::uint32_t serial, float out[4]) const;
  // Removes every request of package: called before a package is let go,
  // so that no request keeps pointing at it. soft is for the emitters,
  // which come with the frame step.
  void releasePackage(const EfpHandle* package, bool soft);
  std::uint32_t requestCount() const { return requests_.count(); }

  // Per-frame steps (the collision-parallel task's draw and swap): update
  // steps every emitter by dt seconds (frames of 1/30 s); postUpdate
  // retires what ended and flushes the deferred releases.
  void update(float dt);
  void postUpdate();
  void swap();

  std::uint32_t maxRequests() const { return maxRequests_; }

private:
  EffectManager(std::uint32_t emitters, std::uint32_t particles, std::uint32_t requests, bool doublePools);
  ~EffectManager() = default;
  EffectManager(const EffectManager&) = delete;
  EffectManager& operator=(const EffectManager&) = delete;

  template <class Change>
  void forEachRequest(const void* owner, std::int32_t id, Change change);
  template <class Match>
  void removeRequests(Match match);

  mutable thread::Mutex lock_;
  std::uint32_t maxRequests_ = 0;
  SimpleVector<EffectPlayRequest> requests_;
  std::uint32_t lastSerial_ = 1;
  BoneMatrixCallback boneMatrixCallback_ = nullptr;
  RootMatrixCallback rootMatrixCallback_ = nullptr;
  EffectEmitterSystem emitterSystem_;
};

}  // namespace ovn
