#pragma once
// ActorMaster: the master the player steers with the pad in the home base.
// Actor_Master with a pad controller, a target record, two camera units
// (third person "MASTER_THIRD_PERSON", first person "MASTER_FIRST_PERSON"),
// a jump with air control and its own gravity, a head that turns towards
// nearby characters (offered by the state batch 180118), and the messages
// through which the home-base scene places it (180016), hides it (180017),
// activates it (180018), pauses its input (180021), pins its look (180051),
// switches its view (180052) and blocks its input (180058).
//
// Jump cycle: the pad asks for state 5 -> State_JUMPSTART ("JUMP_START")
// -> startJump -> State_JUMP (rise, air control, "JUMP" then "FALL") ->
// the rise turns into a fall (beginFall) -> the move collision reports
// ground -> State_LANDING ("LANDING") -> wait. After the fall gravity blends
// back to 9.8, at once on landing.
//
// Parameters named element n are block 0 of the character's hero parameters
// (heroParameterBlock), read through the block's fields: 4 move4, 5 move5,
// 8 jumpGravity, 9 move9, 10 move10, 11 jumpTimeScale, 12 jumpSpeed, 15 the
// jump's apex frames.
//
// Threads: the task tree's thread; messages arrive on it.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "game/actor/actor_master.h"
#include "game/actor/state_base.h"
#include "game/camera/camera_unit.h"

namespace vask {

class ActorMaster : public Actor_Master {
public:
  static constexpr std::int32_t kMessageCategory = 512;
  static constexpr std::int32_t kType = 19;
  static constexpr std::uint32_t kStateJumpStart = 5;
  static constexpr std::uint32_t kStateJump = 6;
  static constexpr std::uint32_t kStateLanding = 7;
  // Bit of flags: rising.
  static constexpr std::uint32_t kRising = 0x2;
  static constexpr float kGravity = 9.8f;
  enum ViewMode : std::int32_t { kViewNone = -1, kViewThirdPerson = 0, kViewFirstPerson = 1 };

  ActorMaster(ovn::TaskBase* parent, const char* name, std::int32_t charaId, std::int32_t costume,
              std::int32_t team);
  ~ActorMaster() override;

  std::int32_t getType() const override { return kType; }
  void move(float dt) override;
  void registerStates() override;
  void updateBody(float dt) override;
  float getGravity() const override { return gravity_; }

  void onMessage(const message::messageData& message);
  void setViewMode(std::int32_t mode);
  // The handle of camera unit 0 or 1; an empty one outside 0 to 1.
  const CameraUnitPtr& getCameraUnitAt(std::int32_t index) const;
  // The rise ends and the fall begins (the home-base scene calls it).
  void beginFall();
  void offerLookCandidate(const ovn::math::Vector4& position, std::uint32_t nameId);
  void startJump();

  std::int32_t getViewMode() const { return viewMode_; }
  bool isInputPaused() const { return inputPaused_ != 0; }
  std::uint32_t getLookTargetId() const { return lookTargetId_; }
  float getLookTargetDistance() const { return lookTargetDistance_; }
  std::uint32_t getPinnedLookTarget() const { return pinnedLookTarget_; }
  float getForwardFactor() const { return forwardFactor_; }
  float getSideFactor() const { return sideFactor_; }
  float getLookTime() const { return lookTime_; }
  float getLookPause() const { return lookPause_; }

private:
  friend class State_JUMP;
  void applyViewMode();
  void startJumpMove();
  void updateAirControl(float dt);
  void applyJumpRise(ovn::math::Vector4& position, float dt);
  // The fall after the rise: beginFall without clearing the rise bit.
  void startFalling();
  void updateHeadLook(float dt);
  void updateLookTarget();
  void placeAt(const message::messageData& message);

  float lookTargetDistance_ = 0.0f;
  std::uint32_t lookTargetId_ = 0;
  float riseDecel_ = 0.0f;
  float riseTime_ = 0.0f;
  float riseTimeScale_ = 0.0f;
  float riseSpeed_ = 0.0f;
  ovn::math::Vector4 carriedVelocity_;
  float sideFactor_ = 0.0f;
  float forwardFactor_ = 0.0f;
  float jumpSpeed_ = 0.0f;
  float sideAccel_ = 0.0f;
  float forwardAccel_ = 0.0f;
  float brakeRate_ = 0.0f;
  float decayRate_ = 0.0f;
  float minForward_ = 0.0f;
  float gravity_ = kGravity;
  float gravityBlendTime_ = 0.0f;
  float gravityBlendElapsed_ = 0.0f;
  float gravityBlendStart_ = 0.0f;
  std::uint8_t inputPaused_ = 0;
  float lookTime_ = 0.0f;
  float lookPause_ = 0.0f;
  float lookDuration_ = 0.0f;
  std::uint32_t pinnedLookTarget_ = 0;
  std::int32_t viewMode_ = kViewNone;
  CameraUnitPtr cameraUnits_[2];
  // Last: registered once everything it reaches exists.
  message::MessageSubscription subscription_{kMessageCategory,
                                             [this](const message::messageData& m) { onMessage(m); }};
};

class State_JUMPSTART final : public StateBase {
public:
  State_JUMPSTART(ActorMaster* owner, std::uint32_t id) : StateBase(owner, "STATE_JUMPSTART", id) {}
  void enter(std::int32_t argument) override;
  void control(float dt) override;

private:
  std::uint8_t startNow_ = 0;
};

class State_JUMP final : public StateBase {
public:
  State_JUMP(ActorMaster* owner, std::uint32_t id);
  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void control(float dt) override;
  void update(float dt) override;

private:
  std::int32_t motions_[2];
  std::uint8_t done_[2] = {};
  std::uint8_t fallPending_ = 0;
};

class State_LANDING final : public StateBase {
public:
  State_LANDING(ActorMaster* owner, std::uint32_t id) : StateBase(owner, "STATE_LANDING", id) {}
  void enter(std::int32_t argument) override;
  void update(float dt) override;
};

}  // namespace vask
