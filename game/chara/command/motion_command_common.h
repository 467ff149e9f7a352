#pragma once
// What the two motion-command runtimes (the player, which runs binary
// files, and the enemy runtime, which runs JSON lists) do the same way: the
// argument words of a command, the owner's class tests, the stop of one of
// the owner's effect keys, the effect placed on the ground under the owner,
// the enemy stop and the flags a landing clears.
//
// Threads: the owner's phases on the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class ActorBase;
class ActorMajor;
class ActorSimpleModel;
class Hero;
struct EffectRequest;

// The argument words of one command: words past its count read as 0.
struct MotionCommandArgs {
  const std::int32_t* words = nullptr;
  std::int32_t count = 0;
  std::int32_t word(std::int32_t i) const { return i >= 0 && i < count ? words[i] : 0; }
  // word x 0.001.
  float real(std::int32_t i) const;
};

// A list's loop or combo counter after one more pass: one less, staying at
// the lowest word (a file's counter may be any word).
inline std::int32_t countDown(std::int32_t& counter) {
  if (counter > INT32_MIN) --counter;
  return counter;
}

// The actor with class bit 0x1 as the hero class (class bit 0x1 alone may
// mark a stand-in: null then), 0x800 as a major actor, 0x400 as a model
// actor; null otherwise.
bool isHeroActor(const ActorBase* actor);
Hero* heroOwner(ActorBase* actor);
ActorMajor* majorOwner(ActorBase* actor);
ActorSimpleModel* modelOwnerOf(ActorBase* actor);

// setActionMode (mode) unless the actor's action mode is the locked one (18).
void setActionModeUnlessLocked(ActorBase* actor, std::int32_t mode);

// The effect keys of the DELAY keywords, stopped a little after the others.
inline constexpr std::int32_t kDelayEffectKeys[3] = {192, 208, 224};
inline bool isDelayEffectKey(std::int32_t key) {
  return key == kDelayEffectKeys[0] || key == kDelayEffectKeys[1] || key == kDelayEffectKeys[2];
}
// Stops the actor's effects of key with stopMode: a model actor through its
// own synced stop (the other players stop them too), any other actor
// through the effect manager (its hidden flag cleared first).
void stopOwnerEffectKey(ActorBase* actor, std::int32_t key, std::int32_t stopMode);

// The ray effect: a ray from the model actor's position heightOffset up
// (negative: down) against the stage; on a hit, request gets the hit point
// as offset and, as direction angles, the down axis along the surface (the
// facing on level ground), with attach 0. False without a hit (or without
// the collision manager): the caller tries again at the next step.
bool placeRayEffect(ActorSimpleModel& model, float heightOffset, EffectRequest& request);

// Starts the resident effect of the effect pool named effect on actor under
// key; false when the pool does not hold it.
bool playResidentEffect(ActorBase& actor, std::uint32_t effect, std::int32_t key);

// Whether actor is this machine's player. In a network session every
// member's hero carries the player flag; only this machine's own may move
// its camera, shake its pad or stop and hold the enemies.
bool isLocalPlayerActor(const ActorBase* actor);

// The enemy stop of ENEMYSTOP: the enemy manager's stop switch, the shots'
// hold bit 0 and the frozen allies of actor's team, all on or off.
void setMotionEnemyStop(const ActorBase* actor, bool on);

// RADIAL_BLUR: the post-processing radial blur restarts from nothing with
// centre (w0, w1), power w2, its two stop times w3 and w4 and its start
// time w5 (reals); nothing without the render configuration.
void startMotionRadialBlur(const MotionCommandArgs& args);

// The record at used of a request queue, which grows to firstCapacity at
// first and doubles whenever it is full; used goes up by one.
template <class T>
T* nextQueueRecord(ovn::SimpleVector<T>& queue, std::int32_t& used, std::uint32_t firstCapacity) {
  if (static_cast<std::uint32_t>(used) >= queue.count()) {
    queue.resize(queue.count() == 0 ? firstCapacity : queue.count() * 2);
  }
  return &queue[static_cast<std::uint32_t>(used++)];
}

// A landing branch fires: flags2 bit 0x2 off, and for a hero flags3 bits
// 0x4000 and 0x800 and flags4 bit 0x4 off.
void clearLandingFlags(ActorSimpleModel& model);

}  // namespace vask
