#pragma once
// EnemyMotionCommand: the motion-command runtime of the enemies whose
// minion data names a JSON motion-command file. The enemy's set-up creates
// it for itself and hands it the file's load handle as a list source once
// the file is loaded; the enemy's states then start lists by name.
//
// One list runs at a time from its single command stream, against the frames
// of the motion on animation layer 0 of the owner's model: a step runs the
// commands from the current position until one waits (a timed command not
// yet due, STOP, a branch to another list, END). A step runs at most 64
// label jumps and 4,096 commands (a list that never waits ends the step
// with one notice on the error list). Every command executed appends a line
// to the trace window ("MCOM"; enemies keep no lines). Sounds and effects
// that commands and the owner's event handlers ask for are queued and
// executed by postStep. The handlers are enemy_motion_command_handlers.cpp.
//
// The lists are read through the runtime's own references to the files'
// load handles; a list's stream carries its length and every command is
// checked against it before its words are read (a command that would pass
// the end reads as END).
//
// Threads: the owner's update, collision and post-update phases on the task
// tree's thread; no locks.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/diag/debug_log_window.h"
#include "game/chara/command/motion_command_common.h"
#include "game/chara/command/motion_command_request.h"
#include "game/chara/control/motion_command_runtime.h"

namespace vask {

class ActorBase;
class ActorSimpleModel;
class AnimatedModel;
class LH_MotionCommand;
struct MotionCommandList;

class EnemyMotionCommand final : public MotionCommandRuntime {
public:
  static constexpr std::int32_t kRows = 2;
  static constexpr std::int32_t kMaxLabelJumps = 64;
  static constexpr std::int32_t kMaxCommandsPerStep = 4096;
  static constexpr std::int32_t kAttackIdSlots = 16;
  // The stop mode the branch commands start their lists with.
  static constexpr std::int32_t kBranchStopMode = 0x80;
  static constexpr float kDefaultBlendTime = 0.1f;
  static constexpr float kDelayedStopTime = 0.05f;
  static constexpr float kLandGraceTime = 0.1f;
  static constexpr std::int32_t kLandEffectKey = 304;
  // The motion layers: MOTION plays on 0, ADDMOTION on 3 to 6 (its stop and
  // speed reach 7).
  static constexpr std::int32_t kAddLayer = 3;
  // EFFECTSPEED's one-time packet goes to every other member.
  static constexpr std::int32_t kAllMembers = 8;
  // Trace colours.
  static constexpr std::uint32_t kTimeColor = 0xff00ffc0u;
  static constexpr std::uint32_t kPlayColor = 0xffff8080u;
  static constexpr std::uint32_t kMotionColor = 0xffffffc0u;
  static constexpr std::uint32_t kAddMotionColor = 0xffffc0ffu;
  static constexpr std::uint32_t kEffectColor = 0xffc0ffc0u;

  // Bits of the two flag words (bits 32 to 63 are the second word; FLAG_ON
  // and FLAG_OFF set any of them).
  enum Flag : std::int32_t {
    kFlagEnded = 0,
    kFlagPlaying = 1,
    kFlagPad = 2,
    kFlagTrigger = 3,
    kFlagLanded = 4,
    kFlagLandArmed = 5,
    kFlagComboNext = 6,
    kFlagComboLoop = 7,
    kFlagComboBranch = 8,
    kFlagHitBranch = 10,
    kFlagPadHold = 11,
    kFlagLoopCounter = 12,
    kFlagHalted = 13,
    kFlagCancelType1 = 14,
    kFlagCancelType2 = 15,
    kFlagCancelType3 = 16,
    kFlagFaceChanged = 17,
    kFlagRayEffect = 18,
    kFlagInterpolateSkip = 19,
    kFlagHold = 20,
    kFlagComboSkip = 21,
    kFlagComboBranchHold = 26,
  };

  // owner: the enemy (its weak handle is kept); traceLines: lines of the
  // trace window (enemies pass 0: no lines are kept).
  EnemyMotionCommand(ActorBase* owner, std::int32_t traceLines);
  ~EnemyMotionCommand() override;
  // The enemy set-up's runtime: for a binary set the player (owner time
  // factor), else this runtime with a trace of no lines.
  static MotionCommandRuntime* makeForEnemy(ActorBase& enemy, bool binary);

  // ---- MotionCommandRuntime, in slot order ----
  std::int32_t runtimeKind() const override { return kEnemyRuntime; }
  void step(float dt) override;
  void postStep(float dt) override;
  void checkLandCancel(float dt, ovn::math::Vector4& landingPoint) override;
  void hook5() override {}
  bool isPlaying() const override { return flag(kFlagPlaying); }
  bool isPlayingList(const char* name) const override;
  void reset() override;
  void interrupt() override;
  bool isEnded() const override { return flag(kFlagEnded); }
  void markEnded() override { setFlag(kFlagEnded, true); }
  bool isFlagOn(std::int32_t bit) const override { return bit >= 0 && bit < 64 && flag(bit); }
  void requestComboLoop() override { setFlag(kFlagComboLoop, true); }
  bool isHalted() const override { return flag(kFlagHalted); }
  bool hasLandCancel() const override { return landCancelList_ != 0; }
  bool hasHitTarget() const override { return hitTarget_.isAlive(); }
  void setBlendTime(float seconds) override { blendTime_ = seconds; }
  const char* listName(std::int32_t row, std::int32_t source, std::int32_t index) const override;
  const char* currentListName() const override;
  std::uint32_t currentListId() const override { return currentListId_; }
  const char* lastStartedListName() const override { return &emptyText_; }
  std::uint32_t lastStartedListId() const override { return startedListId_; }
  void setInterpolateSkip(bool on) override { setFlag(kFlagInterpolateSkip, on); }
  bool isEnemyStopActive() const override { return enemyStopActive_ != 0; }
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
  void setPlayLock(bool) override {}
  bool isComboBranchHold() const override { return flag(kFlagComboBranchHold); }
  void setComboBranchHold() override { setFlag(kFlagComboBranchHold, true); }
  void setValue56(std::int32_t value) override { value56_ = value; }
  void addListSource(std::int32_t row, const ovn::LoadHandle* source, std::int32_t variant) override;
  void clearCurrentList() override { currentList_ = nullptr; }
  void updateEffectVisibility() override;
  std::int32_t sourceCount(std::int32_t row) const override;
  std::int32_t listCount(std::int32_t row, std::int32_t source) const override;
  void setContainerId(std::uint32_t) override {}
  std::uint32_t containerId() const override { return 0; }
  std::int32_t attackCounter() const override { return 0; }
  void nextAttackCounter() override {}
  void setSpeedMultiplier(float) override {}
  MotionSoundRequest* newSoundRequest() override;
  MotionEffectRequest* newEffectRequest() override;

  // ---- State read by tests and tools ----
  std::int32_t position() const { return position_; }
  // Words of the stream the position runs in.
  std::int32_t streamLength() const { return streamLength_; }
  float previousFrame() const { return previousFrame_; }
  float motionStart() const { return motionStart_; }
  float motionEnd() const { return motionEnd_; }
  float blendTime() const { return blendTime_; }
  float totalTime() const { return totalTime_; }
  float delayTimer() const { return delayTimer_; }
  std::int32_t loopCounter() const { return loopCounter_; }
  std::int32_t comboCounter() const { return comboCounter_; }
  std::int32_t value56() const { return value56_; }
  std::uint32_t soundCapacity() const { return soundQueue_.count(); }
  std::uint32_t effectCapacity() const { return effectQueue_.count(); }
  bool isEffectsHidden() const { return effectsHidden_ != 0; }
  const ovn::SimpleVector<std::uint32_t>& startedKeys() const { return startedKeys_; }
  const ovn::SimpleVector<std::int32_t>& hitDamageKinds() const { return hitDamageKinds_; }
  const ovn::DebugLogWindow& trace() const { return trace_; }

private:
  using Handler = bool (EnemyMotionCommand::*)(const MotionCommandArgs& args);
  // One handler per command id (enemy_motion_command_handlers.cpp).
  static const Handler kHandlers[];

  struct ListSource {
    std::unique_ptr<LH_MotionCommand> handle;
    std::int32_t variant = 0;
  };

  bool flag(std::int32_t bit) const { return (flags_ >> bit) & 1u; }
  void setFlag(std::int32_t bit, bool on) {
    if (on) {
      flags_ |= std::uint64_t{1} << bit;
    } else {
      flags_ &= ~(std::uint64_t{1} << bit);
    }
  }

  // The step's pieces (enemy_motion_command.cpp).
  bool runBranches();
  void runCommands();
  bool padCondition() const;
  void stopDelayKeys();
  void reportRunaway();
  const MotionCommandList* findList(std::uint32_t id, std::int32_t row, std::int32_t variant, bool anyVariant) const;
  void registerEffectKey(std::uint32_t key);
  // Sets (on) or clears the effect manager's bits on the owner's key.
  void flagKey(std::uint32_t key, std::uint32_t bits, bool on) const;
  void runEffectRequests();
  void runSoundRequests();

  // The handlers' view.
  ActorBase* owner() const;
  ActorSimpleModel* modelOwner() const { return modelOwnerOf(owner()); }
  // The model of the model slot (-1: the owner's current one).
  AnimatedModel* slotModel() const;
  // The time check of the timed commands (seconds); traces "[time]" when
  // due.
  bool isDue(float time);
  // A label's position; false for a label outside 0 to 7 (nothing jumps).
  bool labelPosition(std::int32_t label, std::int32_t& position) const;
  // Plays the motion on layer 0 as MOTION does; traced with format.
  bool startLayerMotion(std::int32_t motion, float start, float end, bool loop, const char* format);
  // "<label> <time> <name>", or the effect's id when the resident effects
  // do not know it.
  void traceEffect(const char* label, float time, std::uint32_t effect);

  // Handlers (enemy_motion_command_handlers.cpp).
  bool cmdContinue(const MotionCommandArgs& args);
  bool cmdMotion(const MotionCommandArgs& args);
  bool cmdAddMotion(const MotionCommandArgs& args);
  bool cmdPlayVoice(const MotionCommandArgs& args);
  bool cmdPlay3d(const MotionCommandArgs& args);
  bool cmdPlay3dNode(const MotionCommandArgs& args);
  bool cmdStop3dNode(const MotionCommandArgs& args);
  bool cmdPlay2d(const MotionCommandArgs& args);
  bool cmdSeStop(const MotionCommandArgs& args);
  bool cmdAttackStart1p(const MotionCommandArgs& args);
  bool cmdAttackEnd1p(const MotionCommandArgs& args);
  bool cmdAttackEnd(const MotionCommandArgs& args);
  bool cmdGoto(const MotionCommandArgs& args);
  bool cmdWait(const MotionCommandArgs& args);
  bool cmdFlagOn(const MotionCommandArgs& args);
  bool cmdFlagOff(const MotionCommandArgs& args);
  bool cmdInvincibleOn(const MotionCommandArgs& args);
  bool cmdInvincibleOff(const MotionCommandArgs& args);
  bool cmdFrameWait(const MotionCommandArgs& args);
  bool cmdMoveStart(const MotionCommandArgs& args);
  bool cmdMoveEnd(const MotionCommandArgs& args);
  bool cmdTimed(const MotionCommandArgs& args);
  bool cmdEffect(const MotionCommandArgs& args);
  bool cmdEffect2(const MotionCommandArgs& args);
  bool cmdEffectParts(const MotionCommandArgs& args);
  bool cmdEffectStop(const MotionCommandArgs& args);
  bool cmdRigidEnd(const MotionCommandArgs& args);
  bool cmdButtonEnable(const MotionCommandArgs& args);
  bool cmdMotionSpeed(const MotionCommandArgs& args);
  bool cmdMotionSpeedRandom(const MotionCommandArgs& args);
  bool cmdMove(const MotionCommandArgs& args);
  bool cmdMoveY(const MotionCommandArgs& args);
  bool cmdMoveDirect(const MotionCommandArgs& args);
  bool cmdBlend(const MotionCommandArgs& args);
  bool cmdPad(const MotionCommandArgs& args);
  bool cmdTrigger(const MotionCommandArgs& args);
  bool cmdLandWait(const MotionCommandArgs& args);
  bool cmdLandCancel(const MotionCommandArgs& args);
  bool cmdLandCancel2(const MotionCommandArgs& args);
  bool cmdJump(const MotionCommandArgs& args);
  bool cmdJumpNg(const MotionCommandArgs& args);
  bool cmdStop(const MotionCommandArgs& args);
  bool cmdPlayMc(const MotionCommandArgs& args);
  bool cmdDispOn(const MotionCommandArgs& args);
  bool cmdDispOff(const MotionCommandArgs& args);
  bool cmdComboNext(const MotionCommandArgs& args);
  bool cmdComboLoop(const MotionCommandArgs& args);
  bool cmdComboLoopStart(const MotionCommandArgs& args);
  bool cmdHitBranchSet(const MotionCommandArgs& args);
  bool cmdHitBranchSet2(const MotionCommandArgs& args);
  bool cmdEnemyCullingStop(const MotionCommandArgs& args);
  bool cmdEnemyCullingStart(const MotionCommandArgs& args);
  bool cmdCameraRandom(const MotionCommandArgs& args);
  bool cmdGravitySw(const MotionCommandArgs& args);
  bool cmdPadHold(const MotionCommandArgs& args);
  bool cmdReferenceCut(const MotionCommandArgs& args);
  bool cmdLoopLabel(const MotionCommandArgs& args);
  bool cmdPadSense(const MotionCommandArgs& args);
  bool cmdEnemyStop(const MotionCommandArgs& args);
  bool cmdEffectSpeed(const MotionCommandArgs& args);
  bool cmdEffectSkip(const MotionCommandArgs& args);
  bool cmdDamageLevel(const MotionCommandArgs& args);
  bool cmdHoldJump(const MotionCommandArgs& args);
  bool cmdDrawParts(const MotionCommandArgs& args);
  bool cmdComboCancelType(const MotionCommandArgs& args);
  bool cmdRotate(const MotionCommandArgs& args);
  bool cmdGravityRate(const MotionCommandArgs& args);
  bool cmdMotionParts(const MotionCommandArgs& args);
  bool cmdMotionPartsSpeed(const MotionCommandArgs& args);
  bool cmdCallback(const MotionCommandArgs& args);
  bool cmdCallbackInt(const MotionCommandArgs& args);
  bool cmdCallbackFloat(const MotionCommandArgs& args);
  bool cmdCallbackHash(const MotionCommandArgs& args);
  bool cmdFace(const MotionCommandArgs& args);
  bool cmdFaceEye(const MotionCommandArgs& args);
  bool cmdFaceMouth(const MotionCommandArgs& args);
  bool cmdAtkStart(const MotionCommandArgs& args);
  bool cmdCameraShake(const MotionCommandArgs& args);
  bool cmdAddMotionStop(const MotionCommandArgs& args);
  bool cmdAddMotionSpeed(const MotionCommandArgs& args);
  bool cmdHoldJumpInstant(const MotionCommandArgs& args);
  bool cmdHoldJumpInstantEnd(const MotionCommandArgs& args);
  bool cmdRayEffect(const MotionCommandArgs& args);
  bool cmdRandomSe(const MotionCommandArgs& args);
  bool cmdBodyParts(const MotionCommandArgs& args);
  bool cmdJumpReset(const MotionCommandArgs& args);
  bool cmdGroupReset(const MotionCommandArgs& args);
  bool cmdBreak(const MotionCommandArgs& args);
  bool cmdGap(const MotionCommandArgs& args);
  bool cmdEffectCut(const MotionCommandArgs& args);
  bool cmdComboSkip(const MotionCommandArgs& args);
  bool cmdWeaponBodyParts(const MotionCommandArgs& args);
  bool cmdInterpolateSkip(const MotionCommandArgs& args);
  bool cmdPadVibration(const MotionCommandArgs& args);
  bool cmdCameraEffect(const MotionCommandArgs& args);
  bool cmdRadialBlur(const MotionCommandArgs& args);
  bool cmdPartsForceDraw(const MotionCommandArgs& args);
  bool cmdAtkExtension(const MotionCommandArgs& args);
  bool cmdBlendRateAnimStop(const MotionCommandArgs& args);
  bool cmdBlendRateAnim(const MotionCommandArgs& args);
  bool cmdCollisionOn(const MotionCommandArgs& args);
  bool cmdCollisionOff(const MotionCommandArgs& args);
  bool cmdNoHitBranch(const MotionCommandArgs& args);
  bool cmdCameraShakeStop(const MotionCommandArgs& args);
  bool cmdComboCorrectCut(const MotionCommandArgs& args);
  bool cmdEnd(const MotionCommandArgs& args);
  bool cmdAttackPartsSet(const MotionCommandArgs& args);
  // CALLBACK_I, _F and _S (kind 'I', 'F', 'S'): the value stored in the
  // owner's runtime, then the owner's answer.
  bool callbackWithValue(const MotionCommandArgs& args, char kind);

  ovn::WeakHandle owner_;
  const std::int32_t* stream_ = nullptr;
  std::int32_t streamLength_ = 0;
  const std::int32_t* labels_ = nullptr;
  std::int32_t position_ = 0;
  float previousFrame_ = 0.0f;
  // A runtime that has run nothing counts as ended, as the player's does.
  std::uint64_t flags_ = std::uint64_t{1} << kFlagEnded;
  const MotionCommandList* currentList_ = nullptr;
  std::uint32_t startedListId_ = 0;
  float blendTime_ = kDefaultBlendTime;
  float frameTime_ = 0.0f;
  float motionStart_ = 0.0f;
  float motionEnd_ = 0.0f;
  std::uint32_t landCancelList_ = 0;
  std::uint32_t landCancelEffect_ = 0;
  std::int32_t comboCounter_ = 0;
  std::int32_t loopCounter_ = 0;
  std::int32_t argumentCount_ = 0;
  ovn::SimpleVector<std::int32_t> hitDamageKinds_;
  ovn::SimpleVector<std::uint32_t> startedKeys_;
  std::uint32_t hitBranchList_ = 0;
  std::int32_t hitBranchKind_ = 0;
  ovn::WeakHandle hitTarget_;
  std::uint8_t hitBranchSecondForm_ = 0;
  std::uint8_t hitTargetFlag_ = 0;
  std::uint8_t enemyStopActive_ = 0;
  std::uint8_t effectsHidden_ = 0;
  std::uint8_t effectsShown_ = 1;
  char emptyText_ = 0;
  ovn::SimpleVector<MotionSoundRequest> soundQueue_;
  std::int32_t soundUsed_ = 0;
  ovn::SimpleVector<MotionEffectRequest> effectQueue_;
  std::int32_t effectUsed_ = 0;
  std::vector<ListSource> sources_[kRows];
  std::uint8_t padHoldCondition_ = 0;
  std::uint32_t padHoldButtons_ = 0;
  std::uint32_t padHoldList_ = 0;
  std::uint32_t rayEffect_ = 0;
  std::uint32_t rayEffectKey_ = 0;
  float rayEffectHeight_ = 0.0f;
  std::uint32_t currentListId_ = 0;
  float delayTimer_ = 0.0f;
  float landTimer_ = 0.0f;
  float totalTime_ = 0.0f;
  std::int32_t modelSlot_ = -1;
  std::int32_t callbackInt_ = 0;
  float callbackFloat_ = 0.0f;
  std::uint32_t callbackHash_ = 0;
  std::int32_t value56_ = 0;
  ovn::DebugLogWindow trace_;
  std::int32_t attackIds_[kAttackIdSlots] = {};
};

}  // namespace vask
