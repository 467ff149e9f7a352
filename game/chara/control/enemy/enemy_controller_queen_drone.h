#pragma once
// EnemyControllerQueenDrone (kind 10, allocation tag
// "EnemyControllerQueenDrone::setDefaultController"): drives the queen drone
// (enemy kind 605), a large flyer that hovers over its target, lands from
// time to time to call reinforcements, takes off again and reels when hit.
// Five satellites, drawn as the queen's effects 430 to 434, circle it while
// it has a target.
//
// The queen flies by moving its unit's anchor and walking toward it with
// its flying flag set; its move phase (0 none, 1 flying to the anchor, 3
// recovering) belongs to the queen. Modes: 8 idle, 9 fly, 10 hover, 12
// reel, 13 call reinforcements (any other goes back to 10). Flight phases:
// 0 none, 1 rising, 2 flying to a far point, 3 landing, 4 hovering in place.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/control/enemy/enemy_controller_base.h"

namespace vask {

class EnemyControllerQueenDrone final : public EnemyControllerBase {
public:
  static constexpr const char* kTag = "EnemyControllerQueenDrone::setDefaultController";
  static constexpr std::int32_t kSatelliteCount = 5;
  // The queen's effect number of satellite 0.
  static constexpr std::int32_t kSatelliteEffect = 430;

  enum QueenMode : std::int32_t {
    kModeIdle = 8,
    kModeFly = 9,
    kModeHover = 10,
    kModeReel = 12,
    kModeCall = 13,
  };

  struct Satellite {
    ovn::math::Vector4 position;
    // Distance from the queen, within [2.5, 3.5].
    float radius = 0.0f;
    // Degrees: 0, the heading, the bob angle, 0.
    ovn::math::Vector4 angles;
    bool rising = true;
  };

  explicit EnemyControllerQueenDrone(Actor_EnemyBase* owner);

  void onUpdate(float dt) override;
  void updateFly(float dt);
  void updateHoverOver(float dt);
  void updateReel(float dt);
  void updateCallReinforcements(float dt);
  // Variants below 200 with a unit and a target: headings turn, the bob
  // swings, the radii wander, and the satellite effects follow.
  void updateSatellites(float dt);
  // From the air to a far point; from the ground straight up.
  void takeOff();
  void land();

  const Satellite& getSatellite(std::int32_t i) const { return satellites_[i]; }
  std::int32_t getFlightPhase() const { return flightPhase_; }
  std::int32_t getCallPhase() const { return callPhase_; }
  float getHoverTimer() const { return hoverTimer_; }
  float getPhaseTimer() const { return phaseTimer_; }
  void setPhaseTimer(float seconds) { phaseTimer_ = seconds; }
  float getFlightTime() const { return flightTime_; }
  void setFlightTime(float seconds) { flightTime_ = seconds; }

private:
  // A carried child, else the picked reserve unit, joins the fight.
  void release(std::int32_t pickedUnit);
  // The ground under point in the queen's area (+ 0.1); point when none.
  ovn::math::Vector4 ground(const ovn::math::Vector4& point, float up, float down) const;

  float hoverTimer_ = 0.0f;
  float phaseTimer_ = 0.0f;
  float flightTime_ = 0.0f;
  Satellite satellites_[kSatelliteCount];
  std::int32_t flightPhase_ = 0;
  std::int32_t callPhase_ = 0;
};

}  // namespace vask
