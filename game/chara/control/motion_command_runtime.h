#pragma once
// MotionCommandRuntime: the interface of an actor's motion-command runtime,
// the object that runs the command lists of the actor's motions frame by
// frame. The enemy runtime runs lists of JSON files; the player
// (MotionCommandPlayer, game/chara/command) runs binary files. Actors, their
// states and controllers, the enemy manager and the actors' event handlers
// drive either through this interface, in the slot order below.
//
// A list is a command list (a JSON list or a binary entry); the started list
// id is the name id given to the last start that did not keep the previous
// one. Calling order, as the owners use it: construct; the actor's
// setMotionCommand; the data (addListSource or setContainerId); lists started
// by name or id; step once per owner update; checkLandCancel from the owner's
// move; postStep after the update (the requests queued by the step, and by
// the event handlers through newSoundRequest and newEffectRequest, are
// executed there); reset or stop before the owner changes behaviour; destroy
// with the owner (the actor owns its runtime).
//
// The request records (MotionSoundRequest, MotionEffectRequest) are those
// of game/chara/command/motion_command_request.h: they carry the actor's
// effect request, which the actor framework above this library defines.
//
// Threads: the owner's execute phase; postStep runs in the actor manager's
// animation pass (possibly on a distribution thread). No locks.

#include <cstddef>
#include <cstdint>

#include "engine/core/vector_math.h"

namespace ovn {
class LoadHandle;
}

namespace vask {

class ActorBase;
struct MotionEffectRequest;
struct MotionSoundRequest;

class MotionCommandRuntime {
public:
  static constexpr std::int32_t kEnemyRuntime = 1;
  static constexpr std::int32_t kPlayerRuntime = 2;

  virtual ~MotionCommandRuntime() = default;
  MotionCommandRuntime(const MotionCommandRuntime&) = delete;
  MotionCommandRuntime& operator=(const MotionCommandRuntime&) = delete;

  // Runtimes live in blocks of the tag "MOTCOMMAND"; the actor deletes its
  // runtime with itself.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // 1 the enemy runtime, 2 the player.
  virtual std::int32_t runtimeKind() const { return 0; }
  // Per-frame execution of the current list (from the owner's update).
  virtual void step(float dt) = 0;
  // Executes and empties the queued sound and effect requests.
  virtual void postStep(float dt) = 0;
  // While a landing branch is armed: the landing test; landingPoint receives
  // where the owner lands.
  virtual void checkLandCancel(float dt, ovn::math::Vector4& landingPoint) = 0;
  virtual void hook5() = 0;
  virtual bool isPlaying() const = 0;
  // Playing, and the started list id is the name id of name.
  virtual bool isPlayingList(const char* name) const = 0;
  // Stops and forgets the current list and every list source.
  virtual void reset() = 0;
  // Ends the owner's attacks, makes it controllable and stops the started
  // effects at once; the list goes on.
  virtual void interrupt() = 0;
  // The last list ended (stopped).
  virtual bool isEnded() const = 0;
  virtual void markEnded() = 0;
  // A bit of the runtime's flag words (FLAG_ON / FLAG_OFF; bit 8 is the
  // "COMBO_BRANCH" flag).
  virtual bool isFlagOn(std::int32_t bit) const = 0;
  // The combo-loop request that the next COMBO_LOOP consumes.
  virtual void requestComboLoop() = 0;
  // A STOP command halted the list.
  virtual bool isHalted() const = 0;
  virtual bool hasLandCancel() const = 0;
  // A hit target is registered and alive.
  virtual bool hasHitTarget() const = 0;
  // Blend time (seconds) used by the next MOTION.
  virtual void setBlendTime(float seconds) = 0;
  virtual const char* listName(std::int32_t row, std::int32_t source, std::int32_t index) const = 0;
  virtual const char* currentListName() const = 0;
  virtual std::uint32_t currentListId() const = 0;
  virtual const char* lastStartedListName() const = 0;
  virtual std::uint32_t lastStartedListId() const = 0;
  // MOTION plays without blending while set.
  virtual void setInterpolateSkip(bool on) = 0;
  virtual bool isEnemyStopActive() const = 0;
  virtual void setCancelType2(bool on) = 0;
  virtual void setCancelType1(bool on) = 0;
  virtual void setCancelType3(bool on) = 0;
  // The arguments of the last CALLBACK_I, CALLBACK_F and CALLBACK_S.
  virtual std::int32_t callbackInt() const = 0;
  virtual float callbackFloat() const = 0;
  virtual std::uint32_t callbackHash() const = 0;
  virtual void setCallbackInt(std::int32_t value) = 0;
  virtual void setCallbackFloat(float value) = 0;
  virtual void setCallbackHash(std::uint32_t value) = 0;
  // playById (id, stopMode, restart, false), then the next MOTION plays
  // without blending when hold is set.
  virtual void playByIdHold(std::uint32_t id, bool hold, std::int32_t stopMode, bool restart) = 0;
  virtual void playByNameHold(const char* name, bool hold, std::int32_t stopMode, bool restart) = 0;
  // Starts the list of that name id; false when it is already running and
  // restart is false, or when it is not found.
  virtual bool playById(std::uint32_t id, std::int32_t stopMode, bool restart, bool keepLastId) = 0;
  virtual bool playByName(const char* name, std::int32_t stopMode, bool restart, bool keepLastId) = 0;
  // Stops the running list, its effects with stopMode; nextId is the list a
  // start is about to play (0 for none).
  virtual void stop(std::int32_t stopMode, bool keepLastId, std::uint32_t nextId) = 0;
  virtual bool rowHasList(std::uint32_t id, std::int32_t row) const = 0;
  // Plays a motion directly, as a MOTION command would.
  virtual bool playMotion(std::uint32_t motion, float start, float end, bool loop) = 0;
  // Stops the started effects; the DELAY keys wait 0.05 s unless immediate.
  virtual void stopEffects(std::int32_t stopMode, bool immediate) = 0;
  // Ends the owner's attacks and node-attached sounds.
  virtual void endAttacks() = 0;
  // The actor the owner's attack hit (null forgets it), with the damage
  // kind appended to the hit kinds.
  virtual void setHitTarget(ActorBase* actor, std::int32_t damageKind, bool flag) = 0;
  // Slot 0: a new attack id every time; slots 1 to 15: one id per slot until
  // clearAttackIds.
  virtual std::int32_t attackIdForSlot(std::int32_t slot) = 0;
  virtual void clearAttackIds() = 0;
  virtual void setPlayLock(bool on) = 0;
  virtual bool isComboBranchHold() const = 0;
  virtual void setComboBranchHold() = 0;
  virtual float speedScale() const { return 1.0f; }
  virtual bool isPadOverride() const { return false; }
  virtual void setPadOverride() {}
  virtual void setMotionRange(float /*start*/, float /*end*/) {}
  virtual void requestOwnerMotion(std::int32_t /*id*/) {}
  virtual void resetModelLayers() {}
  virtual void setPreviousFrame(float /*frame*/) {}
  virtual void setValue56(std::int32_t value) = 0;
  virtual void addListSource(std::int32_t row, const ovn::LoadHandle* source, std::int32_t variant) = 0;
  virtual void clearCurrentList() = 0;
  virtual void updateEffectVisibility() = 0;
  virtual std::int32_t sourceCount(std::int32_t row) const = 0;
  virtual std::int32_t listCount(std::int32_t row, std::int32_t source) const = 0;
  // The pool id of the runtime's binary file.
  virtual void setContainerId(std::uint32_t id) = 0;
  virtual std::uint32_t containerId() const = 0;
  // Attacks and shots started since the started list id changed.
  virtual std::int32_t attackCounter() const = 0;
  virtual void nextAttackCounter() = 0;
  virtual void setSpeedMultiplier(float multiplier) = 0;
  // A cleared record at the end of the queue, executed by the next postStep
  // (dropped by the next step when not executed by then). Fill it at once:
  // the next request of the same queue may move the records.
  virtual MotionSoundRequest* newSoundRequest() = 0;
  virtual MotionEffectRequest* newEffectRequest() = 0;

  // Set from outside (the owner's states); the player honours them (its
  // stop clears them), the enemy runtime does not.
  bool isAttacksSuppressed() const { return attacksSuppressed_ != 0; }
  void setAttacksSuppressed(bool on) { attacksSuppressed_ = on ? 1 : 0; }
  bool isCameraSuppressed() const { return cameraSuppressed_ != 0; }
  void setCameraSuppressed(bool on) { cameraSuppressed_ = on ? 1 : 0; }

protected:
  MotionCommandRuntime() = default;

  std::uint8_t attacksSuppressed_ = 0;
  std::uint8_t cameraSuppressed_ = 0;
};

}  // namespace vask
