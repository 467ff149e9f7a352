#pragma once
// EnemyControllerDrone (kind 8, allocation tag
// "EnemyControllerDrone::setDefaultController"): drives the flying drone
// (enemy kind 505), which hovers at a chosen height over the ground around
// its battle unit's anchor. The drone flies itself; the controller moves the
// unit anchor and asks the drone to walk toward it or wait.
//
// An ordinary drone hovers, picks a point facing its target from the
// camera's side and attacks in series. A scout (variants 300 and 301)
// never attacks: it drifts between patrol points around the anchor, is
// alerted when the player comes near, flees, and once the alert has run
// out fades away and leaves its unit. A drone that has lost its target or
// moved the anchor asks its unit to hold (EVENT_HOLD): a flying unit ends
// its flight, as its drones now fly about the anchor themselves.
//
// Modes: 8 leaving, 9 hover, 10 attack, 11 recover, 12 adjust height,
// 13 travel, 14 vanish (any other goes back to 9).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/control/enemy/enemy_controller_base.h"

namespace vask {

class ActorBase;

class EnemyControllerDrone final : public EnemyControllerBase {
public:
  static constexpr const char* kTag = "EnemyControllerDrone::setDefaultController";
  static constexpr std::int32_t kScoutVariant = 300;
  static constexpr std::int32_t kScoutVariantLast = 301;
  // The drone may attack only while its height is within this of the
  // flight height.
  static constexpr float kHeightTolerance = 0.3f;

  enum DroneMode : std::int32_t {
    kModeLeaving = 8,
    kModeHover = 9,
    kModeAttack = 10,
    kModeRecover = 11,
    kModeAdjustHeight = 12,
    kModeTravel = 13,
    kModeVanish = 14,
  };

  // Where a scout's next patrol point lies.
  enum class PatrolKind { kNear, kAway, kObstacle };

  // A scout takes its tuning from the "MINION_EQS" row of its kind and
  // variant when the enemy manager has one.
  explicit EnemyControllerDrone(Actor_EnemyBase* owner);

  void onUpdate(float dt) override;
  // The base's, then: 9 sets the hover time (a scout's wait, or the unit's
  // random wait with the attack count reset), 10 the unit's attack time,
  // 11 alerts a scout not yet alerted and hovers instead; the step restarts.
  void setMode(std::int32_t mode) override;
  void updateAttack(float dt) override;
  void updateHover(float dt);
  void updateRecover(float dt);
  void updateAdjustHeight(float dt);
  void updateTravel(float dt);
  void updateVanish(float dt);

  // An ordinary drone's approach point: up to 3 candidates around the
  // target's aim point on the camera's side, the farthest inside the unit's
  // sub areas becoming the anchor.
  void pickApproachPoint();
  // A scout's next patrol point becomes the anchor (free direction for the
  // obstacle kind).
  void pickPatrolPoint(PatrolKind kind, const ovn::math::Vector4& freeDirection);

  bool isScout() const { return scout_; }
  bool isAlerted() const { return alerted_; }
  std::int32_t getStep() const { return step_; }
  float getModeTimer() const { return modeTimer_; }
  void setModeTimer(float seconds) { modeTimer_ = seconds; }
  float getAttackInterval() const { return attackInterval_; }
  void setAttackInterval(float seconds) { attackInterval_ = seconds; }
  float getAttackReach() const { return attackReach_; }
  float getFlightHeight() const { return flightHeight_; }
  void setFlightHeight(float height) { flightHeight_ = height; }
  float getCurrentHeight() const { return currentHeight_; }
  float getAlertTimer() const { return alertTimer_; }
  float getAlertDuration() const { return alertDuration_; }
  float getScoutWait() const { return scoutWait_; }
  float getAlertedWait() const { return alertedWait_; }
  float getHoverRadius() const { return hoverRadius_; }
  float getAlertedHoverRadius() const { return alertedHoverRadius_; }
  float getNearPatrolMin() const { return nearPatrolMin_; }
  float getNearPatrolMax() const { return nearPatrolMax_; }
  float getFarPatrolMin() const { return farPatrolMin_; }
  float getFarPatrolMax() const { return farPatrolMax_; }

private:
  // |current height - flight height|.
  float heightError() const {
    return currentHeight_ > flightHeight_ ? currentHeight_ - flightHeight_ : flightHeight_ - currentHeight_;
  }
  // Standing with the hover flag set and off the flight height.
  bool needsHeightAdjust() const;
  void alert();
  void restoreMoveSpeed();
  void applyHoverRadius();
  // A chosen command's reach drawn in its range (a draw below 1 becomes
  // the maximum when that exceeds 1), squared. False when none is chosen.
  bool chooseAttack();
  // Moves the anchor onto the target's aim point when the manager allows
  // the move and the point lies in the unit's sub areas.
  void repositionForAttack(const ActorBase& target);
  // The ground under point between up above and down below it; point
  // itself when none is found.
  bool groundUnder(const ovn::math::Vector4& point, float up, float down, float& height) const;
  bool isInFrontOfView() const;

  float attackReach_ = 0.0f;
  float attackInterval_ = 2.0f;
  float flightHeight_ = -1.0f;
  float currentHeight_ = -1.0f;
  float savedMoveSpeed_ = 0.0f;
  bool scout_ = false;
  bool alerted_ = false;
  float alertRadius_ = 8.0f;
  float alertDuration_ = 5.0f;
  float alertTimer_ = 0.0f;
  std::int32_t step_ = 0;
  float probeTimer_ = 1.0f;
  // The scouts' tuning (0 for the other drones).
  float scoutWait_ = 0.0f;
  float alertedWait_ = 0.0f;
  float hoverRadius_ = 0.0f;
  float alertedHoverRadius_ = 0.0f;
  float nearPatrolMin_ = 0.0f;
  float farPatrolMin_ = 0.0f;
  float nearPatrolMax_ = 0.0f;
  float farPatrolMax_ = 0.0f;
};

}  // namespace vask
