#pragma once
// Gimmick_PillarCannon: a turret built into a pillar on the stage of the
// boss of character kind 701. While active and the player within range it
// turns towards the player, paints an aim line and a target mark, locks the
// target, fires a cannon shot at it and waits for a cooldown that every
// pillar cannon of the stage shares (the gadget manager's). The boss
// destroys the pillars: its hit, its coming close in its state 3, or one of
// eight of its bones touching the pillar makes it collapse, with a sound of
// the boss's cue sheet, the break motion and a fade. Event scripts start
// and stop the cannons (40022, 40023) and turn one to a given angle
// (40069).
//
// States: 0 invisible, 1 sleeping, 2 active, 3 collapse started, 4
// breaking, 5 fading, 6 scripted turn. Fire phases of the active state: 0
// tracking, 1 aiming, 2 locked, 3 firing.
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>

#include "engine/core/matrix.h"
#include "engine/core/vector_math.h"
#include "game/stage/gadget/gimmick_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class Gimmick_PillarCannon : public GimmickGadgetBase {
public:
  enum CannonState : std::int32_t {
    kInvisible = 0,
    kSleeping = 1,
    kActive = 2,
    kCollapseStarted = 3,
    kBreaking = 4,
    kFading = 5,
    kScriptedTurn = 6,
  };
  enum FirePhase : std::int32_t { kTracking = 0, kAiming = 1, kLocked = 2, kFiring = 3 };
  // Effect ids (the key the stops match).
  static constexpr std::int32_t kEffectAimLine = 1;
  static constexpr std::int32_t kEffectGlow = 2;
  static constexpr std::int32_t kEffectTarget = 4;
  static constexpr std::int32_t kEffectLocked = 8;
  static constexpr const char* kAimLine = "xg_com_210_00_a";
  static constexpr const char* kGlow = "xg_com_210_07";
  static constexpr const char* kTargetMark = "xg_com_210_01";
  static constexpr const char* kLockedMark = "xg_com_210_02";
  static constexpr const char* kMuzzleFlash = "xg_com_210_03";
  static constexpr const char* kShot = "PILLAR_CANNON_01";
  static constexpr std::int32_t kBossKind = 701;
  static constexpr float kBossContact = 3.5f;
  static constexpr float kBossApproachSq = 420.25f;
  static constexpr std::int32_t kBossApproachState = 3;
  static constexpr const char* kCueSheet = "ch701_actse.acb";
  static constexpr const char* kCollapseCue = "CH701_COLLAPSE";
  static constexpr float kMuzzleHeight = 3.0f;
  static constexpr float kPitchMin = -20.0f * ovn::math::kDegreesToRadians;
  static constexpr float kPitchMax = 10.0f * ovn::math::kDegreesToRadians;
  // Categories 0-19,999 and 40,000-59,999.
  static constexpr std::int32_t kCategoryMask = 5;

  static constexpr std::int32_t kCodeSwitch = 40022;
  static constexpr std::int32_t kCodeSwitchKind = 40023;
  static constexpr std::int32_t kCodeScriptedTurn = 40069;

  // Reads the 128-byte record (readCommonRecord, then the initial state
  // text at +112: "INVISIBLE", "SLEEP", "ACTIVE"; anything else invisible).
  Gimmick_PillarCannon(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                       const std::uint8_t* record, std::uint32_t dataId);
  ~Gimmick_PillarCannon() override;

  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void animate(float) override {}
  // A hit from the boss while enabled in its area collapses a sleeping,
  // active or turning cannon.
  void onDamage(const HitInfo& hit, HitResult& result) override;
  std::int32_t playAttachedEffect(const EffectRequest& request) override;

  bool loadModel() override;
  bool bindMotionSet() override;
  bool isModelLoading() override;
  void updateModelTransform() override;
  // Sleeping model in states 0 and 1, active in 2, broken in 3 to 5, none
  // in 6.
  AnimatedModel* getModel() const override;
  using GadgetBase::getModel;
  void applyFade() override;

  void collapse();
  bool isBossTouching();
  void updateActive(float dt);
  void turnYaw(float dt, const ovn::math::Vector4& point);
  void turnPitch(float dt, const ovn::math::Vector4& point);
  void fire();
  void updateJoints();
  void stopAimEffects();

  void onMessage(const message::messageData& message);

  std::int32_t cannonState() const { return cannonState_; }
  std::int32_t firePhase() const { return firePhase_; }
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  float fade() const { return fade_; }
  std::int32_t cueSheetSlot() const { return cueSheetSlot_; }
  const ovn::math::Vector4& target() const { return target_; }

protected:
  // The world position of a joint (a name id) of the boss's model; false
  // without the model or the joint.
  virtual bool bossJointPosition(ActorBase& boss, std::uint32_t joint, ovn::math::Vector4& out) const;
  // The player's aim point: its "Hips" joint, else its position.
  virtual ovn::math::Vector4 playerAimPoint(const PlayerActor& player) const;

private:
  void readParameters();
  void placementSetUp();
  void switchOn(bool on);
  void startTurn(float fromDegrees, float toDegrees, float duration);
  void stepTurn(float dt);
  ovn::math::Vector4 muzzle() const;
  // Yaw of the turret in the world: the gadget's, the cannon's and a
  // quarter turn.
  float turretYaw() const;
  // The joint's world rotation made the turret's, tilted by pitch.
  void turnJoint(ovn::math::Matrix4& joint, float pitch) const;
  void updateAimLine(const ovn::math::Vector4& aimPoint);
  void showMark(std::int32_t id, std::uint8_t& on, const char* name);
  void stopMarked(std::int32_t id, std::uint8_t& on);

  std::int32_t cannonState_ = kInvisible;
  std::int32_t firePhase_ = kTracking;
  float checkRadius_ = 0.0f;
  float sleepTime_ = 0.0f;
  float aimTime_ = 0.0f;
  float prepareTime_ = 0.0f;
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
  float turretSpeed_ = 0.0f;
  float barrelSpeed_ = 0.0f;
  float standardRad_ = 0.0f;
  float fade_ = 0.0f;
  float phaseTimer_ = 0.0f;
  std::int32_t savedState_ = kInvisible;
  float turnTimer_ = 0.0f;
  float turnFrom_ = 0.0f;
  float turnTo_ = 0.0f;
  float turnDuration_ = 0.0f;
  std::int32_t cueSheetSlot_ = -1;
  std::uint8_t aimLineOn_ = 0;
  std::uint8_t glowOn_ = 0;
  std::uint8_t targetMarkOn_ = 0;
  std::uint8_t lockedMarkOn_ = 0;
  ovn::math::Matrix4 aimMatrix_;
  ovn::math::Vector4 target_;
  std::shared_ptr<AnimatedModel> models_[3];  // active, sleeping, broken
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
