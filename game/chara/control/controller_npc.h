#pragma once
// ControllerNpc: the controller of the home-base NPCs (kind
// CON_AI_BASECAMP_NPC, allocation tag "ControllerNpc"). An NPC follows a
// point its actor keeps up to date (the follow target), standing at the
// offset (-1.5, 0, -1.5) beside it turned by the follow yaw: it runs while
// far from that spot, settles at 0.8 of the stick as it arrives, and
// stands once close. Standing, it turns on the spot (mode 1, 360 degrees a
// second) when the target has stayed more than 90 degrees off its facing
// for over a second or when it has been pushed for over 0.1 s, and stops
// turning once within 30 degrees. While both of the NPC's halt flags are
// set it is told once to face the spot and then stands still.
//
// It writes only the stick of the command record (amount and heading);
// commands and buttons stay clear. Distances are horizontal.
//
// The NPC is read through NpcFollower, which the NPC actor implements (the
// actor framework sits above this library).
//
// Threads: the task tree's thread, inside the owner's update.

#include "game/chara/control/controller_base.h"

namespace vask {

// What the NPC controller reads of its NPC.
class NpcFollower {
public:
  virtual bool isNpcLoading() const = 0;
  virtual bool isFollowEnabled() const = 0;
  virtual ovn::math::Vector4 getFollowTarget() const = 0;
  // Radians.
  virtual float getFollowYaw() const = 0;
  // Both halt flags are set.
  virtual bool isNpcHalted() const = 0;
  virtual ovn::math::Vector4 getNpcPosition() const = 0;
  // (pitch, yaw, roll, 0).
  virtual ovn::math::Vector4 getNpcRotation() const = 0;
  // The next way point from the NPC toward point.
  virtual ovn::math::Vector4 steerTowards(const ovn::math::Vector4& point) = 0;

protected:
  NpcFollower() = default;
  ~NpcFollower() = default;
  NpcFollower(const NpcFollower&) = default;
  NpcFollower& operator=(const NpcFollower&) = default;
};

class ControllerNpc final : public ControllerBase {
public:
  static constexpr std::uint32_t kMaskNpc = 1u << CON_AI_BASECAMP_NPC;
  enum Mode : std::int32_t { kFollowing = 0, kTurning = 1 };
  // Distances (units) and times (seconds) of the follow rules.
  static constexpr float kRunDistance = 6.0f;
  static constexpr float kFarTarget = 5.0f;
  static constexpr float kNearTarget = 3.0f;
  static constexpr float kArrived = 0.25f;
  static constexpr float kArriveSpeed = 0.8f;
  static constexpr float kTurnSpeed = 0.6f;
  static constexpr float kTurnWait = 1.0f;
  static constexpr float kPushTime = 0.1f;
  // Degrees a second.
  static constexpr float kTurnRate = 360.0f;

  // kind: the NPC passes CON_AI_BASECAMP_NPC; npc is the same actor as
  // owner (null: the controller gives no input).
  ControllerNpc(ControllerOwner* owner, std::int32_t kind, NpcFollower* npc = nullptr);
  void onUpdate(float dt) override;
  bool isAutonomous() const override { return true; }

  NpcFollower* getOwnerNpc() const { return npc_; }
  float getSpeed() const { return speed_; }
  std::int32_t getMode() const { return mode_; }
  float getTurnWait() const { return turnWait_; }
  float getTurnTime() const { return turnTime_; }
  float getMoveTime() const { return moveTime_; }
  float getStillTime() const { return stillTime_; }
  const ovn::math::Vector4& getLastTarget() const { return lastTarget_; }

private:
  void followStep(float dt);
  // Standing or turning on the spot near the target (the close rule).
  void standStep(float dt, const ovn::math::Vector4& position, const ovn::math::Vector4& target);

  NpcFollower* npc_ = nullptr;
  float speed_ = 0.0f;
  float turnWait_ = 0.0f;
  ovn::math::Vector4 lastPosition_;
  float moveTime_ = 0.0f;
  float stillTime_ = 0.0f;
  float turnTime_ = 0.0f;
  ovn::math::Vector4 lastTarget_;
  std::int32_t mode_ = kFollowing;
  std::uint8_t faced_ = 0;
};

}  // namespace vask
