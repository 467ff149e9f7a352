#pragma once
// Controller_Support (kind 15, allocation tag "Controller_Support"): lets a
// hero appear next to its summoner, perform one support action there and
// leave. Every hero that is not a master carries one; a support hero
// carries only this one.
//
// startSupport places the hero by the support record (of the hero support
// file) and starts its action: an active skill, an attack sequence, or a
// guard that also fires the guard shot. onUpdate then writes the hero's
// commands until the action is over; a party hero goes back to its AI
// controller, a support-only hero jumps away and vanishes. A 20 s limit ends
// every action that stalls. Each action started tells the step
// "support: hero N uses its skill", "... attacks" or "... guards" (N the
// hero's character id), and its end "support: hero N leaves".
//
// Threads: the owner's (the task tree's).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/support_control.h"

namespace vask {

class Hero;

class Controller_Support final : public ControllerBase, public SupportControl {
public:
  // Phases of an action.
  enum Phase : std::int32_t {
    kIdle = 0,
    kUseSkill = 1,
    kStartAttack = 2,
    kStartGuard = 3,
    kHoldGuard = 5,
    kActing = 6,
    kLeaving = 8,
    kLeavingJump = 9,
    kAttackGoesOn = 10,
    kVanishing = 11,
  };
  static constexpr float kLimitTime = 20.0f;
  static constexpr float kStepTime = 0.5f;
  static constexpr float kLeaveTime = 2.0f;
  static constexpr float kVanishTime = 1.0f;
  // The guard shot's count.
  static constexpr std::int32_t kGuardShotCount = 20;
  // The way forward is blocked by anything within this distance.
  static constexpr float kBlockDistance = 2.0f;
  // Messages: an action started (the integer list the hero name hash, the
  // second list the action kind, as the support cut-in reads them); the hero
  // left or vanished (hero name hash).
  static constexpr std::int32_t kCategoryStart = 2048;
  static constexpr std::int32_t kMessageStart = 220129;
  static constexpr std::int32_t kCategoryLeave = 512;
  static constexpr std::int32_t kMessageLeave = 180055;

  explicit Controller_Support(ControllerOwner* owner) : ControllerBase(owner, CON_SUPPORT_HERO) {}

  void onUpdate(float dt) override;
  void reset() override;
  void activate() override {}

  // Places the hero beside the hero whose name hash is summoner (facing
  // target, unless it is the zero vector) and starts the support record's
  // action; false when nothing was started (no hero, summoner or record,
  // a failed placement, an action kind outside 1 to 7).
  bool startSupport(std::uint32_t summoner, std::int32_t supportId, const ovn::math::Vector4& target) override;
  // The guard shot "SUPPORT_GUARD" from the hero at position.
  void fireSupportGuard(const ovn::math::Vector4& position);
  // The ends of an action.
  void leave();
  void finish();
  void vanish();

  std::int32_t getPhase() const { return phase_; }
  float getStepTimer() const { return stepTimer_; }
  float getLimitTimer() const { return limitTimer_; }
  std::int32_t getSupportId() const { return supportId_; }

  // A sphere of radius 0.1 swept 1 above from, 2 units along direction,
  // hits the stage.
  static bool isPathBlocked(const ovn::math::Vector4& from, const ovn::math::Vector4& direction);

private:
  Hero* hero() const;
  // Where placement kind puts the hero; false when it fails.
  bool place(std::int32_t placement, const Hero& summoner, ovn::math::Vector4& spot) const;
  void tickLimit(float dt);
  // The hero back on the field under its AI.
  void returnToAi(Hero& hero);
  void sendLeave(const Hero& hero);

  std::int32_t phase_ = kIdle;
  float stepTimer_ = 0.0f;
  std::int32_t supportId_ = 0;
  float limitTimer_ = 0.0f;
};

// The hero's creator of its kind-15 controller (Hero::RoleControllers).
ControllerBase* createSupportController(ControllerOwner* owner);

}  // namespace vask
