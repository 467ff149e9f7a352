#pragma once
// MotionCommandPlayer: the motion-command runtime of the actors whose
// command lists come from a binary motion-command file (heroes, masters,
// mobs, cache actors, gadgets, enemies with binary files).
//
// The player keeps the pool id of its file, never the container: every step
// finds the container through MotionCommandPool, so a released file stops
// the list. It reaches its owner only through the owner's weak handle; while
// the owner is gone the steps that need it do nothing.
//
// A list is an entry of the file with up to 16 tracks run side by side
// against the frames of the motion on animation layer 0 of the owner's
// current model. Each step runs passes over the tracks: every track runs its
// commands (handlers, one per command id) until one waits; a MOTION after
// the first, a label jump or a new list asks for another pass. The list
// stops when every track with a stream has reached END. A step runs at most
// 64 passes and 4,096 commands (a list that never waits ends the step with
// one notice on the error list). Sounds and effects that commands ask for
// are queued and executed by postStep (motion_command_player_requests.cpp).
//
// Threads: step, the handlers and the operations run in the owner's phases
// on the task tree's thread; postStep runs in the actor manager's animation
// pass (possibly on a distribution thread). No locks.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/diag/debug_log_window.h"
#include "game/actor/actor_packets.h"
#include "game/chara/command/motion_command_common.h"
#include "game/chara/command/motion_command_request.h"
#include "game/chara/control/motion_command_runtime.h"

namespace ovn {
class MotionCommandContainer;
}

namespace vask {

class ActorBase;
class ActorSimpleModel;
class AnimatedModel;
class Hero;

class MotionCommandPlayer final : public MotionCommandRuntime {
public:
  static constexpr std::int32_t kMaxTracks = 16;
  static constexpr std::int32_t kMaxPasses = 64;
  static constexpr std::int32_t kMaxCommandsPerStep = 4096;
  static constexpr std::int32_t kAttackGroups = 16;
  // The attack slots the player's lists use (of the set's sixteen).
  static constexpr std::int32_t kMotionAttackSlots = 8;
  // POSITION_PARTS's event packet to every other member.
  static constexpr std::int32_t kPositionPartsPacketType = kEventTypePartPlacement;
  static constexpr std::uint32_t kPositionPartsPacketSize = kPartPlacementPacketSize;
  static constexpr std::int32_t kAllMembers = 8;
  // The animation layer of ADDMOTION.
  static constexpr std::int32_t kAddLayer = 3;
  // flags2 bit of the owner that PAD switches with flag 2.
  static constexpr std::uint32_t kPadInputFlag = 0x8;
  // The stop mode the branch commands start their lists with.
  static constexpr std::int32_t kBranchStopMode = 0x80;
  static constexpr float kDefaultBlendTime = 0.1f;
  static constexpr float kCameraRestoreTime = 0.2f;
  static constexpr float kDelayedStopTime = 0.05f;
  static constexpr float kLandGraceTime = 0.1f;
  static constexpr std::int32_t kLandEffectKey = 304;
  static constexpr std::uint32_t kFrameLogColor = 0xff00ffc0u;

  // Bits of the flag word (FLAG_ON and FLAG_OFF set any bit of it).
  enum Flag : std::int32_t {
    kFlagStopped = 0,
    kFlagPlaying = 1,
    kFlagPad = 2,
    kFlagTrigger = 3,
    kFlagLanded = 4,
    kFlagLandArmed = 5,
    kFlagComboNext = 6,
    kFlagComboInput = 7,
    kFlagComboBranch = 8,
    kFlagHitBranch = 10,
    kFlagPadJump = 11,
    kFlagLoopCounter = 12,
    kFlagHalted = 13,
    kFlagCancelType1 = 14,
    kFlagCancelType2 = 15,
    kFlagCancelType3 = 16,
    kFlagFaceChanged = 17,
    kFlagRayEffect = 18,
    kFlagInterpolateSkip = 19,
    kFlagNoBlend = 20,
    kFlagComboSkip = 21,
    kFlag22 = 22,
    kFlagReverse = 23,
    kFlagEndCheck = 24,
    kFlagMotionPlayed = 25,
    kFlagComboBranchHold = 26,
  };

  // owner: the acting actor (its weak handle is kept); containerId: the
  // pool id (owners pass 0 and call setContainerId); useOwnerTimeFactor:
  // steps scale their time by speedScale; debugLines: lines of the debug
  // log (0 keeps none).
  MotionCommandPlayer(ActorBase* owner, std::uint32_t containerId, bool useOwnerTimeFactor,
                      std::int32_t debugLines);
  ~MotionCommandPlayer() override;

  // ---- MotionCommandRuntime, in slot order ----
  std::int32_t runtimeKind() const override { return kPlayerRuntime; }
  void step(float dt) override;
  void postStep(float dt) override;
  void checkLandCancel(float dt, ovn::math::Vector4& landingPoint) override;
  void hook5() override {}
  bool isPlaying() const override { return flag(kFlagPlaying); }
  bool isPlayingList(const char* name) const override;
  void reset() override;
  void interrupt() override;
  bool isEnded() const override { return flag(kFlagStopped); }
  void markEnded() override { setFlag(kFlagStopped, true); }
  bool isFlagOn(std::int32_t bit) const override;
  void requestComboLoop() override { setFlag(kFlagComboInput, true); }
  bool isHalted() const override { return flag(kFlagHalted); }
  bool hasLandCancel() const override { return landMotion_ != 0; }
  bool hasHitTarget() const override { return hitActor_.isAlive(); }
  void setBlendTime(float seconds) override { blendTime_ = seconds; }
  const char* listName(std::int32_t, std::int32_t, std::int32_t) const override { return "dummy"; }
  const char* currentListName() const override;
  std::uint32_t currentListId() const override;
  const char* lastStartedListName() const override;
  std::uint32_t lastStartedListId() const override;
  void setInterpolateSkip(bool on) override { setFlag(kFlagInterpolateSkip, on); }
  bool isEnemyStopActive() const override { return enemyStop_ != 0; }
  void setCancelType2(bool on) override { setFlag(kFlagCancelType2, on); }
  void setCancelType1(bool on) override { setFlag(kFlagCancelType1, on); }
  void setCancelType3(bool on) override { setFlag(kFlagCancelType3, on); }
  std::int32_t callbackInt() const override { return callbackInt_; }
  float callbackFloat() const override { return callbackFloat_; }
  std::uint32_t callbackHash() const override { return callbackHash_; }
  void setCallbackInt(std::int32_t value) override { callbackInt_ = value; }
  void setCallbackFloat(float value) override { callbackFloat_ = value; }
  void setCallbackHash(std::uint32_t value) override { callbackHash_ = value; }
  void playByIdHold(std::uint32_t id, bool hold, std::int32_t stopMode, bool restart) override;
  void playByNameHold(const char* name, bool hold, std::int32_t stopMode, bool restart) override;
  bool playById(std::uint32_t id, std::int32_t stopMode, bool restart, bool keepLastId) override;
  bool playByName(const char* name, std::int32_t stopMode, bool restart, bool keepLastId) override;
  void stop(std::int32_t stopMode, bool keepLastId, std::uint32_t nextId) override;
  bool rowHasList(std::uint32_t id, std::int32_t row) const override;
  bool playMotion(std::uint32_t motion, float start, float end, bool loop) override;
  void stopEffects(std::int32_t stopMode, bool immediate) override;
  void endAttacks() override;
  void setHitTarget(ActorBase* actor, std::int32_t damageKind, bool flag) override;
  std::int32_t attackIdForSlot(std::int32_t slot) override;
  void clearAttackIds() override;
  void setPlayLock(bool on) override { playLock_ = on ? 1 : 0; }
  bool isComboBranchHold() const override { return flag(kFlagComboBranchHold); }
  void setComboBranchHold() override { setFlag(kFlagComboBranchHold, true); }
  float speedScale() const override;
  bool isPadOverride() const override { return padOverride_ != 0; }
  void setPadOverride() override { padOverride_ = 1; }
  void setMotionRange(float start, float end) override;
  void requestOwnerMotion(std::int32_t id) override;
  void resetModelLayers() override;
  void setPreviousFrame(float frame) override { previousFrame_ = frame; }
  void setValue56(std::int32_t) override {}
  void addListSource(std::int32_t, const ovn::LoadHandle*, std::int32_t) override {}
  void clearCurrentList() override {}
  void updateEffectVisibility() override {}
  std::int32_t sourceCount(std::int32_t) const override { return 0; }
  std::int32_t listCount(std::int32_t, std::int32_t) const override { return 0; }
  void setContainerId(std::uint32_t id) override { containerId_ = id; }
  std::uint32_t containerId() const override { return containerId_; }
  std::int32_t attackCounter() const override { return attackCounter_; }
  void nextAttackCounter() override { ++attackCounter_; }
  void setSpeedMultiplier(float multiplier) override { speedMultiplier_ = multiplier; }
  MotionSoundRequest* newSoundRequest() override;
  MotionEffectRequest* newEffectRequest() override;

  // Whether the owner may jump now: with no list playing, or in the list's
  // jump-cancel window (flag 16).
  bool canJump() const { return !flag(kFlagPlaying) || flag(kFlagCancelType3); }

  // The runtime as the player; null for none or another runtime.
  static MotionCommandPlayer* of(MotionCommandRuntime* runtime) {
    return runtime && runtime->runtimeKind() == kPlayerRuntime ? static_cast<MotionCommandPlayer*>(runtime) : nullptr;
  }

  // ---- Switches the owner's motion events set ----
  // The dodge cancel, the high combo branch and the lock-on aim ignored:
  // each holds for the running list (a new list starts with them off).
  void setDodgeCancel(bool on) { dodgeCancel_ = on ? 1 : 0; }
  bool isDodgeCancel() const { return dodgeCancel_ != 0; }
  void setHighComboBranch(bool on) { highComboBranch_ = on ? 1 : 0; }
  bool isHighComboBranch() const { return highComboBranch_ != 0; }
  void setIgnoreLockAim(bool on) { ignoreLockAim_ = on ? 1 : 0; }
  bool isIgnoreLockAim() const { return ignoreLockAim_ != 0; }
  // An extra motion layer (0 to 31) runs from its start to its end; other
  // layers are none.
  void startExtraLayer(std::int32_t layer);
  void endExtraLayer(std::int32_t layer);
  bool isExtraLayerOn(std::int32_t layer) const {
    return layer >= 0 && layer < 32 && ((extraLayers_ >> layer) & 1u) != 0;
  }
  // The aim level the owner's aimed attacks take; clearAim forgets it.
  std::int32_t aimValue() const { return aim_; }
  void setAimValue(std::int32_t value) { aim_ = value; }
  void clearAim() { aim_ = 0; }

  // ---- The command handlers' view ----
  // The frame check of the timed commands: frame (of layer 0) passed in
  // this step on track, or the track's motion changed under it; with
  // honourBlocks a blocked track (and track 0 under a deferred MOTION)
  // never fires.
  bool isFrameReached(float frame, std::int32_t track, bool honourBlocks);
  // The string at a name index of the file; null when the file is gone.
  const char* nameAt(std::int32_t nameIndex) const;
  // The owner while its handle is alive; null otherwise.
  ActorBase* owner() const;
  // The owner as a model actor (class bit 0x400); null for other owners.
  ActorSimpleModel* modelOwner() const;
  // The animated model the player drives (the owner's current one).
  AnimatedModel* ownerModel() const;

  // ---- State read by tests and tools ----
  std::int32_t entryIndex() const { return entry_; }
  std::int32_t trackPosition(std::int32_t track) const { return track >= 0 && track < kMaxTracks ? position_[track] : 0; }
  bool isTrackEnded(std::int32_t track) const { return track >= 0 && track < kMaxTracks && ended_[track]; }
  float previousFrame() const { return previousFrame_; }
  float rangeStart() const { return rangeStart_; }
  float rangeEnd() const { return rangeEnd_; }
  float blendTime() const { return blendTime_; }
  float elapsedTime() const { return elapsed_; }
  float delayedStopTimer() const { return delayedStopTimer_; }
  std::int32_t loopCounter() const { return loopCounter_; }
  std::int32_t comboCounter() const { return comboCounter_; }
  std::uint32_t soundCapacity() const { return soundQueue_.count(); }
  std::uint32_t effectCapacity() const { return effectQueue_.count(); }
  std::int32_t soundCount() const { return soundUsed_; }
  std::int32_t effectCount() const { return effectUsed_; }
  bool isCameraBlocked() const { return cameraBlocked_ != 0; }
  bool isCameraFlipped() const { return cameraFlipped_ != 0; }
  float cameraRestoreTime(std::int32_t index) const {
    return index >= 0 && index < 4 ? cameraRestoreTime_[index] : 0.0f;
  }
  std::int32_t cameraContinueId() const { return cameraContinueId_; }
  std::uint32_t rayEffect() const { return rayEffect_; }
  std::int32_t rayEffectKey() const { return rayEffectKey_; }
  float rayHeightOffset() const { return rayHeightOffset_; }
  const ovn::SimpleVector<std::int32_t>& startedKeys() const { return startedKeys_; }
  const ovn::SimpleVector<std::int32_t>& hitKinds() const { return hitKinds_; }
  const ovn::DebugLogWindow& debugLog() const { return debugLog_; }

private:
  using Handler = bool (MotionCommandPlayer::*)(const MotionCommandArgs& args, std::int32_t track);
  // One handler per command id (motion_command_handlers.cpp).
  static const Handler kHandlers[];

  bool flag(std::int32_t bit) const { return (flags_ >> bit) & 1u; }
  void setFlag(std::int32_t bit, bool on) {
    if (on) {
      flags_ |= std::uint64_t{1} << bit;
    } else {
      flags_ &= ~(std::uint64_t{1} << bit);
    }
  }
  ovn::MotionCommandContainer* container() const;

  // The step's pieces (motion_command_player.cpp).
  bool runBranches();
  void runPasses();
  // One track of a pass; false when the pass must end at once (a new list,
  // a stop, the command cap).
  bool runTrack(const ovn::MotionCommandContainer& file, std::int32_t track, std::int32_t& commands);
  void refreshFrameCache();
  void placeRayEffect();
  bool padTest() const;
  // A label jump of every track: the GOTO form (none while one is pending
  // in the pass) and the unconditional form.
  bool jumpPending() const { return jumpSerial_ != 0 && jumpSerial_ == jumpCounter_; }
  void requestJump(std::int32_t label);
  void restoreCamera();
  void reportRunaway();

  // Requests (motion_command_player_requests.cpp).
  void runEffectRequests();
  void runSoundRequests();
  void addStartedKey(std::int32_t key);

  // Handlers (motion_command_handlers.cpp).
  bool moveOn(const MotionCommandArgs& args, std::int32_t track);
  bool cmdEnd(const MotionCommandArgs& args, std::int32_t track);
  bool cmdMotion(const MotionCommandArgs& args, std::int32_t track);
  bool cmdGoto(const MotionCommandArgs& args, std::int32_t track);
  bool cmdWait(const MotionCommandArgs& args, std::int32_t track);
  bool cmdFrameWait(const MotionCommandArgs& args, std::int32_t track);
  bool cmdStop(const MotionCommandArgs& args, std::int32_t track);
  bool cmdPlayMc(const MotionCommandArgs& args, std::int32_t track);
  bool cmdComboNext(const MotionCommandArgs& args, std::int32_t track);
  bool cmdComboLoop(const MotionCommandArgs& args, std::int32_t track);
  bool cmdComboLoopStart(const MotionCommandArgs& args, std::int32_t track);
  bool cmdLoopLabel(const MotionCommandArgs& args, std::int32_t track);
  bool cmdBreak(const MotionCommandArgs& args, std::int32_t track);
  bool cmdLandWait(const MotionCommandArgs& args, std::int32_t track);
  bool cmdLandCancel(const MotionCommandArgs& args, std::int32_t track);
  bool cmdLandCancel2(const MotionCommandArgs& args, std::int32_t track);
  bool cmdHitBranchSet(const MotionCommandArgs& args, std::int32_t track);
  bool cmdHitBranchSet2(const MotionCommandArgs& args, std::int32_t track);
  bool cmdNoHitBranch(const MotionCommandArgs& args, std::int32_t track);
  bool cmdPadHold(const MotionCommandArgs& args, std::int32_t track);
  bool cmdHoldJumpInstant(const MotionCommandArgs& args, std::int32_t track);
  bool cmdHoldJumpInstantEnd(const MotionCommandArgs& args, std::int32_t track);
  // Attacks, flags and owner switches.
  bool cmdAttackStart(const MotionCommandArgs& args, std::int32_t track);
  bool cmdAttackStart1p(const MotionCommandArgs& args, std::int32_t track);
  bool cmdAttackEnd(const MotionCommandArgs& args, std::int32_t track);
  bool cmdAttackEnd1p(const MotionCommandArgs& args, std::int32_t track);
  bool cmdAtkExtension(const MotionCommandArgs& args, std::int32_t track);
  bool cmdDamageLevel(const MotionCommandArgs& args, std::int32_t track);
  bool cmdInvincibleOn(const MotionCommandArgs& args, std::int32_t track);
  bool cmdInvincibleOff(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCollisionOn(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCollisionOff(const MotionCommandArgs& args, std::int32_t track);
  bool cmdFlagOn(const MotionCommandArgs& args, std::int32_t track);
  bool cmdFlagOff(const MotionCommandArgs& args, std::int32_t track);
  bool cmdTrigger(const MotionCommandArgs& args, std::int32_t track);
  bool cmdComboSkip(const MotionCommandArgs& args, std::int32_t track);
  bool cmdInterpolateSkip(const MotionCommandArgs& args, std::int32_t track);
  bool cmdBlend(const MotionCommandArgs& args, std::int32_t track);
  bool cmdRotate(const MotionCommandArgs& args, std::int32_t track);
  bool cmdDispOn(const MotionCommandArgs& args, std::int32_t track);
  bool cmdDispOff(const MotionCommandArgs& args, std::int32_t track);
  bool cmdRigidEnd(const MotionCommandArgs& args, std::int32_t track);
  bool cmdButtonEnable(const MotionCommandArgs& args, std::int32_t track);
  bool cmdGap(const MotionCommandArgs& args, std::int32_t track);
  bool cmdMoveStart(const MotionCommandArgs& args, std::int32_t track);
  bool cmdMoveEnd(const MotionCommandArgs& args, std::int32_t track);
  bool cmdPadSense(const MotionCommandArgs& args, std::int32_t track);
  bool cmdReferenceCut(const MotionCommandArgs& args, std::int32_t track);
  bool cmdComboCorrectCut(const MotionCommandArgs& args, std::int32_t track);
  bool cmdPartsForceDraw(const MotionCommandArgs& args, std::int32_t track);
  bool cmdBodyParts(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCallback(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCallbackInt(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCallbackFloat(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCallbackHash(const MotionCommandArgs& args, std::int32_t track);
  // Effects.
  bool cmdEffect(const MotionCommandArgs& args, std::int32_t track);
  bool cmdEffect2(const MotionCommandArgs& args, std::int32_t track);
  bool cmdEffectStop(const MotionCommandArgs& args, std::int32_t track);
  bool cmdEffectSpeed(const MotionCommandArgs& args, std::int32_t track);
  bool cmdEffectSkip(const MotionCommandArgs& args, std::int32_t track);
  bool cmdEffectCut(const MotionCommandArgs& args, std::int32_t track);
  bool cmdPlayVoice(const MotionCommandArgs& args, std::int32_t track);
  bool cmdTimedOnly(const MotionCommandArgs& args, std::int32_t track);
  bool cmdMotionSpeed(const MotionCommandArgs& args, std::int32_t track);
  bool cmdMotionSpeedRandom(const MotionCommandArgs& args, std::int32_t track);
  bool cmdPad(const MotionCommandArgs& args, std::int32_t track);
  bool cmdHoldJump(const MotionCommandArgs& args, std::int32_t track);
  bool cmdBlendRateAnimStop(const MotionCommandArgs& args, std::int32_t track);
  bool cmdBlendRateAnim(const MotionCommandArgs& args, std::int32_t track);
  bool cmdComboCancelType(const MotionCommandArgs& args, std::int32_t track);
  bool cmdAddMotionStop(const MotionCommandArgs& args, std::int32_t track);
  bool cmdAddMotionSpeed(const MotionCommandArgs& args, std::int32_t track);
  bool cmdPositionParts(const MotionCommandArgs& args, std::int32_t track);
  bool cmdRadialBlur(const MotionCommandArgs& args, std::int32_t track);
  bool cmdAttackFakeStart(const MotionCommandArgs& args, std::int32_t track);
  bool cmdAtkStart(const MotionCommandArgs& args, std::int32_t track);
  bool cmdAttackPartsSet(const MotionCommandArgs& args, std::int32_t track);
  bool cmdShot(const MotionCommandArgs& args, std::int32_t track);
  bool cmdPlay3dNode(const MotionCommandArgs& args, std::int32_t track);
  bool cmdStop3dNode(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCamera3dShake(const MotionCommandArgs& args, std::int32_t track);
  // The world position of the node path at nameIndex on model (a part's
  // joint or one found in its models); false without model or joint.
  bool nodePosition(ActorSimpleModel& model, std::int32_t nameIndex, ovn::math::Vector4& out) const;
  // ATTACK_START and ATTACK_FAKE_START (fake: no hand-over, no counter, no
  // hook162, four owner values left 0).
  bool startListAttack(const MotionCommandArgs& args, std::int32_t track, bool fake);
  bool cmdAddMotion(const MotionCommandArgs& args, std::int32_t track);
  bool cmdMotionParts(const MotionCommandArgs& args, std::int32_t track);
  bool cmdMotionPartsSpeed(const MotionCommandArgs& args, std::int32_t track);
  bool cmdPlay3d(const MotionCommandArgs& args, std::int32_t track);
  bool cmdPlay2d(const MotionCommandArgs& args, std::int32_t track);
  bool cmdRandomSe(const MotionCommandArgs& args, std::int32_t track);
  bool cmdEffectParts(const MotionCommandArgs& args, std::int32_t track);
  bool cmdRayEffect(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCameraEffect(const MotionCommandArgs& args, std::int32_t track);
  bool cmdWeaponBodyParts(const MotionCommandArgs& args, std::int32_t track);
  bool cmdDrawParts(const MotionCommandArgs& args, std::int32_t track);
  bool cmdFace(const MotionCommandArgs& args, std::int32_t track);
  bool cmdMove(const MotionCommandArgs& args, std::int32_t track);
  bool cmdMoveY(const MotionCommandArgs& args, std::int32_t track);
  bool cmdMoveDirect(const MotionCommandArgs& args, std::int32_t track);
  bool cmdGravitySw(const MotionCommandArgs& args, std::int32_t track);
  bool cmdGravityRate(const MotionCommandArgs& args, std::int32_t track);
  bool cmdJump(const MotionCommandArgs& args, std::int32_t track);
  bool cmdJumpNg(const MotionCommandArgs& args, std::int32_t track);
  bool cmdJumpReset(const MotionCommandArgs& args, std::int32_t track);
  bool cmdPadVibration(const MotionCommandArgs& args, std::int32_t track);
  bool cmdEnemyCullingStop(const MotionCommandArgs& args, std::int32_t track);
  bool cmdEnemyCullingStart(const MotionCommandArgs& args, std::int32_t track);
  bool cmdEnemyStop(const MotionCommandArgs& args, std::int32_t track);
  // Camera commands (motion_command_handlers_camera.cpp).
  bool cmdCamera(const MotionCommandArgs& args, std::int32_t track);
  bool cmdXscaCamera(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCameraReset(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCameraNormal(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCameraShake(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCameraShakeStart(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCameraShakeStop(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCameraPosition(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCameraEnd(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCameraFov(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCameraZRot(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCameraDistanceOffset(const MotionCommandArgs& args, std::int32_t track);
  bool cmdCameraContinue(const MotionCommandArgs& args, std::int32_t track);
  bool cmdRushCameraShake(const MotionCommandArgs& args, std::int32_t track);
  // offset turned about the vertical axis by yaw (as the actors' facing).
  static ovn::math::Vector4 turnByYaw(const ovn::math::Vector4& offset, float yaw);
  // The player's character while the defeat camera does not run.
  static bool isCameraSubject(const ActorBase* actor);
  // The damage kind named at nameIndex is none, or one the list's hits had.
  bool passesDamageKindFilter(std::int32_t nameIndex) const;
  // The hero owner when the camera commands may act on its camera; null
  // otherwise (a blocked camera is restored first).
  Hero* cameraAllowedHero();
  // The owner's event answer for the callback name at word 2.
  bool callOwnerEvent(const MotionCommandArgs& args);

  ovn::WeakHandle owner_;
  std::int32_t position_[kMaxTracks] = {};
  bool ended_[kMaxTracks] = {};
  std::int32_t motionMark_[kMaxTracks] = {};
  bool blocked_[kMaxTracks] = {};
  float previousFrame_ = 0.0f;
  // A player that has run nothing counts as ended: a state that starts a
  // list the file lacks must not wait for an end that never comes.
  std::uint64_t flags_ = std::uint64_t{1} << kFlagStopped;
  std::int32_t entry_ = -1;
  std::uint32_t lastStartedId_ = 0;
  std::uint32_t currentId_ = 0;
  std::int32_t attackCounter_ = 0;
  float blendTime_ = kDefaultBlendTime;
  float rangeStart_ = 0.0f;
  float rangeEnd_ = 0.0f;
  std::uint32_t landMotion_ = 0;
  std::uint32_t landEffect_ = 0;
  std::int32_t comboCounter_ = 0;
  std::int32_t loopCounter_ = 0;
  ovn::SimpleVector<std::int32_t> hitKinds_;
  ovn::SimpleVector<std::int32_t> startedKeys_;
  std::uint32_t hitBranchMotion_ = 0;
  std::int32_t hitBranchMode_ = 0;
  ovn::WeakHandle hitActor_;
  std::uint8_t hitBranchVariant_ = 0;
  std::uint8_t hitFlag_ = 0;
  std::uint8_t enemyStop_ = 0;
  bool jumpRequested_ = false;
  std::int32_t jumpLabel_ = 0;
  std::uint32_t jumpSerial_ = 0;
  std::uint32_t jumpCounter_ = 0;
  struct PendingMotion {
    bool set = false;
    std::uint32_t motion = 0;
    float start = 0.0f;
    float end = -1.0f;
    bool loop = false;
  } pending_;
  std::int32_t ownerMotionRequest_ = 0;
  ovn::SimpleVector<MotionSoundRequest> soundQueue_;
  std::int32_t soundUsed_ = 0;
  ovn::SimpleVector<MotionEffectRequest> effectQueue_;
  std::int32_t effectUsed_ = 0;
  bool padJumpMode_ = false;
  std::uint32_t padJumpMask_ = 0;
  std::uint32_t padJumpList_ = 0;
  std::uint32_t rayEffect_ = 0;
  std::int32_t rayEffectKey_ = 0;
  float rayHeightOffset_ = 0.0f;
  float delayedStopTimer_ = 0.0f;
  float landTimer_ = 0.0f;
  float elapsed_ = 0.0f;
  std::int32_t partIndex_ = -1;
  std::uint32_t containerId_ = 0;
  std::int32_t callbackInt_ = 0;
  float callbackFloat_ = 0.0f;
  std::uint32_t callbackHash_ = 0;
  std::uint8_t playLock_ = 0;
  float speedMultiplier_ = 1.0f;
  std::uint8_t useOwnerTimeFactor_ = 0;
  std::uint8_t frameCacheValid_ = 0;
  AnimatedModel* cachedModel_ = nullptr;
  std::int32_t cachedMotion_ = -1;
  float cachedFrame_ = 0.0f;
  float cachedEnd_ = 0.0f;
  // Position, field of view, roll and distance.
  enum CameraRestore : std::int32_t { kRestorePosition, kRestoreFov, kRestoreRoll, kRestoreDistance };
  float cameraRestoreTime_[4] = {};
  std::int32_t cameraContinueId_ = 0;
  std::uint8_t cameraBlocked_ = 0;
  std::uint8_t cameraFlipped_ = 0;
  std::uint8_t padOverride_ = 0;
  std::uint8_t dodgeCancel_ = 0;
  std::uint8_t highComboBranch_ = 0;
  std::uint8_t ignoreLockAim_ = 0;
  std::uint32_t extraLayers_ = 0;
  std::int32_t aim_ = 0;
  std::int32_t attackGroupIds_[kAttackGroups] = {};
  ovn::DebugLogWindow debugLog_;
};

}  // namespace vask
