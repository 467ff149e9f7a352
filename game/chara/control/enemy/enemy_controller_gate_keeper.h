#pragma once
// The two guard-type enemy controllers, which share one design: the enemy
// rests (mode 9, dormant) until a hostile hero reaches its sub area, then
// guards its post facing its target (10) and attacks in timed series (11).
//
// - EnemyControllerGateKeeper (kind 11, allocation tag
//   "EnemyControllerGateKeeper::setDefaultController"), the gatekeeper
//   (enemy kind 603): its unit's type says when it leaves its post to fight;
//   it goes back to its post (mode 5) and its mid-boss unit resets it there
//   (resetToPost).
// - EnemyControllerSoulSword (kind 9, allocation tag
//   "EnemyControllerSoulSword::setDefaultController"), the soul sword (604):
//   it lies hidden until a hero comes, emerges (woken, its body on), and has
//   a counter mode (12); any hit sends it back to its guard.
//
// EnemyControllerGuardPost carries what both do the same way: the guard,
// the attack series and the reach; the two differ in the turn threshold,
// the reach floor, the attack states and which of them turn toward the
// target, and the gatekeeper's forced-target rule.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/control/enemy/enemy_controller_base.h"

namespace vask {

class ActorBase;

class EnemyControllerGuardPost : public EnemyControllerBase {
public:
  enum GuardMode : std::int32_t {
    kModeDormant = 9,
    kModeGuardPost = 10,
    kModeSeries = 11,
    kModeCounter = 12,
  };

  // The kind's differences.
  struct Rules {
    float turnAngle;  // radians
    // A drawn reach below it becomes the command's maximum when that exceeds
    // it.
    float reachFloor;
    // The command's attack kind that takes state 18 (1) or 19 (4); others
    // take 14.
    std::int32_t specialKind;
    std::uint32_t specialState;
    // The attack states that turn toward the target (14, and 18 for the
    // gatekeeper).
    std::uint32_t trackedStates[2];
  };

  EnemyControllerGuardPost(Actor_EnemyBase* owner, std::int32_t kind, const Rules& rules)
      : EnemyControllerBase(owner, kind), rules_(rules) {}

  // The base's, then with a unit: mode 10 draws the guard time from the
  // unit's wait range, mode 11 the series time from its attack-time range
  // and empties the attack count.
  void setMode(std::int32_t mode) override;
  // Mode 11: the series.
  void updateAttack(float dt) override;
  // Mode 10: face the target; once the guard time is out, decide.
  void updateGuardPost(float dt);
  float getAttackReach() const { return attackReach_; }
  float getModeTimer() const { return modeTimer_; }

protected:
  // What the guard decides once its time is out (mode 10, timer at 0).
  virtual void onGuardTimeOut() = 0;
  // The target (null when it is not valid or its task is suspended) and
  // its aim point.
  const ActorBase* target(ovn::math::Vector4& aim);
  // The signed angle from the enemy's facing to point.
  float angleTo(const ovn::math::Vector4& point) const;
  void startAttack();
  void drawReach(const ActorBase& target);
  bool isTracked(std::uint32_t state) const {
    return state == rules_.trackedStates[0] || state == rules_.trackedStates[1];
  }

  Rules rules_;
  float attackReach_ = 0.0f;
};

class EnemyControllerGateKeeper final : public EnemyControllerGuardPost {
public:
  static constexpr const char* kTag = "EnemyControllerGateKeeper::setDefaultController";
  static constexpr std::int32_t kModeReturnToPost = kModeReturn;

  explicit EnemyControllerGateKeeper(Actor_EnemyBase* owner);

  void onUpdate(float dt) override;
  // Straight into the series unless it runs.
  void requestAttackMode() override {
    if (mode_ != kModeSeries) setMode(kModeSeries);
  }
  void extraModeHook() override {}
  // Not engaged before, back to the guard; under unit type 3 put on the
  // ground under the unit anchor at once.
  void resetToPost() override;
  // A forced target that is no farther than the nearest hostile hero, while
  // that hero is 5 or more away, keeps the enemy in the series (mode 11);
  // otherwise the flag goes and the hero becomes the target.
  void setMode(std::int32_t mode) override;
  void updateDormant(float dt);
  void updateReturnToPost(float dt);
  bool isEngagedBefore() const { return engagedBefore_; }
  // The target stands in the gatekeeper's area and sub areas, its aim point
  // horizontally within the unit's gate range (squared) of the post.
  bool isTargetAtGate() const;

private:
  void onGuardTimeOut() override;

  bool engagedBefore_ = false;
};

class EnemyControllerSoulSword final : public EnemyControllerGuardPost {
public:
  static constexpr const char* kTag = "EnemyControllerSoulSword::setDefaultController";

  explicit EnemyControllerSoulSword(Actor_EnemyBase* owner);

  void onUpdate(float dt) override;
  void updateDormant(float dt);
  // Mode 12: turns to the target at once and counters (state 17).
  void updateCounter(float dt);

private:
  void onGuardTimeOut() override { setMode(kModeSeries); }
};

}  // namespace vask
