#pragma once
// vask::ActorNpc: a character of the home base that nobody plays, a master
// driven by the NPC controller. It turns its head to the player's character
// when that character comes near in front of it (the state batch 180118),
// takes the home-base scene's messages (180016 place, 180017 show or hide,
// 180018 activate in the wait state, 180039 the bonus icon) and draws the
// side-mission bonus icon ("sidemis_p_icon_bonus_00.d2b") above its head
// while the scene has switched it on. The partner never shows its icon.
//
// Its NPC controller walks it beside a follow target while following is
// switched on (setFollowTarget, setFollowEnabled) and holds it while both
// halt flags are set; way points are the straight line to the spot.
//
// Threads: the task tree's thread; messages arrive on it. The icon draws in
// the actor's draw step.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/text/d2a_task.h"
#include "game/actor/actor_master.h"
#include "game/chara/control/controller_npc.h"

namespace vask {

class State_WAIT;

class ActorNpc : public Actor_Master, public NpcFollower {
public:
  static constexpr std::int32_t kMessageCategory = 512;
  static constexpr std::int32_t kType = 20;
  static constexpr const char* kIconFile = "sidemis_p_icon_bonus_00.d2b";
  static constexpr float kHeadHeight = 1.1f;

  // The bonus icon: its layout and whether the scene switched it on.
  struct BonusIcon {
    ovn::D2aTask task{nullptr, 1};
    std::uint8_t shown = 0;
  };

  ActorNpc(ovn::TaskBase* parent, const char* name, std::int32_t charaId, std::int32_t costume, std::int32_t team,
           std::uint8_t partner);
  ~ActorNpc() override;

  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;
  std::int32_t getType() const override { return kType; }
  void registerStates() override;
  void resetLook() override;
  bool isPartner() const override { return partner_ != 0; }
  void setPartner(std::uint8_t partner) override { partner_ = partner; }

  // ---- The home base's spawn (the scene's set-up and return) ----
  // The current slot's model back in its idle pose (its layers stopped).
  void resetModel();
  // Into the wait state afresh, its stick released.
  void resetState();
  // The swinging parts' physics on or off on the current slot.
  void setModelPhysics(bool on) { setPhysicsOff(!on, -1); }
  // The idle list restarts, and once its motion plays it jumps to a
  // random frame, so that characters standing together do not move in
  // step.
  void startRandomIdle();
  bool isRandomIdlePending() const { return randomIdle_ != 0; }

  void onMessage(const message::messageData& message);
  // Turns the head to the player's character at position (name id nameId).
  void lookAtPlayer(const ovn::math::Vector4& position, std::uint32_t nameId);

  const BonusIcon& getBonusIcon() const { return bonusIcon_; }
  bool isIconVisible() const { return iconVisible_ != 0; }
  float getLookBlend() const { return lookBlend_; }
  float getLookReleaseBlend() const { return lookReleaseBlend_; }
  const ovn::math::Vector4& getTargetPosition() const { return targetPosition_; }

  // ---- Following (read by the NPC controller) ----
  void setFollowTarget(const ovn::math::Vector4& target, float yaw) {
    followTarget_ = target;
    followYaw_ = yaw;
  }
  void setFollowEnabled(bool on) { followEnabled_ = on ? 1 : 0; }
  // index 0 or 1.
  void setHaltFlag(std::int32_t index, bool on) {
    if (index == 0 || index == 1) halt_[index] = on ? 1 : 0;
  }
  // Loading until its set-up has answered (the task is active).
  bool isNpcLoading() const override { return !ovn::TaskBase::isActive(); }
  bool isFollowEnabled() const override { return followEnabled_ != 0; }
  ovn::math::Vector4 getFollowTarget() const override { return followTarget_; }
  float getFollowYaw() const override { return followYaw_; }
  bool isNpcHalted() const override { return halt_[0] != 0 && halt_[1] != 0; }
  ovn::math::Vector4 getNpcPosition() const override { return getPosition(); }
  ovn::math::Vector4 getNpcRotation() const override { return getRotation(); }
  ovn::math::Vector4 steerTowards(const ovn::math::Vector4& point) override { return point; }

private:
  void startIcon();
  void updateIcon(float dt);
  void updateLookBlend(float dt);
  void applyRandomIdleFrame();
  State_WAIT* waitState() const;

  std::uint8_t partner_ = 0;
  std::uint8_t randomIdle_ = 0;
  ovn::math::Vector4 targetPosition_;
  float lookReleaseBlend_ = 0.4f;
  float lookBlend_ = 0.4f;
  float lookTimer_ = 0.0f;
  std::uint8_t iconVisible_ = 0;
  BonusIcon bonusIcon_;
  ovn::math::Vector4 followTarget_;
  float followYaw_ = 0.0f;
  std::uint8_t followEnabled_ = 0;
  std::uint8_t halt_[2] = {};
  // Last: registered once everything it reaches exists.
  message::MessageSubscription subscription_{kMessageCategory,
                                             [this](const message::messageData& m) { onMessage(m); }};
};

}  // namespace vask
