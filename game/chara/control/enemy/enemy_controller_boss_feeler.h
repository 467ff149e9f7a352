#pragma once
// EnemyControllerBossFeeler (kind 13, allocation tag
// "EnemyControllerBossFeeler::setDefaultController"): drives a boss's
// feelers, enemies that stay underground, surface near their target, attack
// while it is close and burrow again to come up elsewhere.
//
// The feelers of a boss share the ground through the enemy manager's
// reserved points: a feeler reserves the point it surfaces at and releases
// it as it goes under, and the number reserved tells how many are up (the
// unit's most-feelers value caps it). A feeler with the independent flag
// ignores that cap and checks its point only against other independent
// feelers' points. The first surfacing may come out of a placed map marker
// (the unit's named value "feeler_begin_pos_marker_id").
//
// Modes: 9 underground, 10 surfaced, 11 attacking (requests and changes to
// modes below 8 are ignored). The base's mode timer is each mode's
// countdown.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/control/enemy/enemy_controller_base.h"

namespace vask {

class EnemyControllerBossFeeler final : public EnemyControllerBase {
public:
  static constexpr const char* kTag = "EnemyControllerBossFeeler::setDefaultController";
  static constexpr const char* kMarkerParam = "feeler_begin_pos_marker_id";

  enum FeelerMode : std::int32_t {
    kModeUnderground = 9,
    kModeSurfaced = 10,
    kModeAttacking = 11,
  };

  explicit EnemyControllerBossFeeler(Actor_EnemyBase* owner) : EnemyControllerBase(owner, CON_AI_BOSS_FEELER) {}

  void onUpdate(float dt) override;
  // Modes above 7 only.
  void requestMode(std::int32_t mode) override;
  // Modes from 8 on only. Then: 9 releases the feeler's points and (unless
  // independent) sets the timer to an underground interval, 10 to a
  // surfaced interval, any other to 0.
  void setMode(std::int32_t mode) override;
  void updateAttack(float dt) override;
  void updateUnderground(float dt);
  void updateSurfaced(float dt);

  bool hasEmergedOnce() const { return emergedOnce_; }
  float getModeTimer() const { return modeTimer_; }
  void setModeTimer(float seconds) { modeTimer_ = seconds; }

private:
  bool isIndependent() const;
  // The reserved points' count, and the scale of the scatter ranges' upper
  // ends and of the burrow distance it gives (1 below 4, else sqrt(n / 3)).
  float crowdScale(std::int32_t reserved) const;
  // The first surfacing's marker (a permanent marker gadget of the
  // feeler's group whose label reads as the unit's marker number).
  bool findMarker(ovn::math::Vector4& out) const;
  // Surfaces at spot when it is free, in sight of the target and on the
  // ground; false otherwise.
  bool tryEmerge(ovn::math::Vector4 spot, const ovn::math::Vector4& target);
  float randomUnderground() const;

  bool emergedOnce_ = false;
};

}  // namespace vask
