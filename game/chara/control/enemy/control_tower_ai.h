#pragma once
// ControlTowerAi: the commander of one camp's computer-driven heroes in an
// online battle. Every interval it scores, for each hero of its camp whose
// current controller decides by itself, five options with response curves
// over health, distance and crowding:
//   0 keep the current order, 1 fall back to the camp's home area,
//   2 go for a capture point, 3 go for a neutral base of the hero's own
//   base number, 4 go for a base of the other camp,
// and gives the winner to the hero's AI controller as an escort order with
// a route through the area graph. While a hero of another camp runs its
// special attack, the area it stands in is off limits: objectives there are
// inactive and the camp's heroes in it retreat.
//
// The enemy manager makes two (one per camp) for an online stage through
// makeControlTowerAi, steps them every frame and destroys them with itself;
// they start disabled and the online battle scene enables them when the
// battle begins.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/enemy/area/enemy_area_graph.h"
#include "game/enemy/manager/tower_ai_control.h"

namespace vask {

class ActorBase;
class ControllerEnemyHeroAi;
class Hero;

class ControlTowerAi final : public TowerAiControl {
public:
  static constexpr std::int32_t kOptionKeep = 0;
  static constexpr std::int32_t kOptionFallBack = 1;
  static constexpr std::int32_t kOptionCapture = 2;
  static constexpr std::int32_t kOptionOwnBase = 3;
  static constexpr std::int32_t kOptionEnemyBase = 4;
  static constexpr std::int32_t kOptionCount = 5;
  // Objective kinds, and the gadget data kinds they come from.
  static constexpr std::int32_t kObjectiveCapturePoint = 0;
  static constexpr std::int32_t kObjectiveBase = 1;
  static constexpr std::int32_t kDataKindCapturePoint = 16;
  static constexpr std::int32_t kDataKindBase = 23;
  // countCommitted's base number that counts every hero.
  static constexpr std::int32_t kAnyBase = -2;

  // {type, m, k, b, c} with its weight (responseCurve).
  struct Curve {
    std::int32_t type = 0;
    float m = 0.0f;
    float k = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float weight = 0.0f;
    float operator()(float x) const;
  };

  struct Objective {
    std::int32_t kind = kObjectiveCapturePoint;
    std::int32_t gadgetId = 0;
    ovn::WeakHandle gadget;
    bool active = false;
    ovn::math::Vector4 position;
    // The enemy area manager's zone area holding it, -1 when none.
    std::int32_t area = -1;
    float radius = 0.0f;      // capture points
    std::int32_t baseNumber = 0;  // bases
    std::int32_t camp = -1;
  };

  // One objective as one hero sees it.
  struct Scratch {
    float distanceSq = 0.0f;
    std::uint32_t count = 0;
    float score2 = 0.0f;
    float score3 = 0.0f;
    float score4 = 0.0f;
  };

  struct HeroRecord {
    ovn::WeakHandle hero;
    bool aiDriven = false;
    float scores[kOptionCount] = {};
    // The best objective of options 2, 3 and 4 (-1: none).
    std::int32_t best[3] = {-1, -1, -1};
    std::int32_t baseNumber = -1;
    ovn::SimpleVector<Scratch> scratch;
  };

  // Disabled, camp 0, interval 1.0 s, timer 0; the curves unset until
  // setup.
  ControlTowerAi() = default;

  // y = m (x - c)^k + b (type 0; a power that is not a number counts as 0)
  // or k / (1 + e^(m (x - c))) + b (type 1), x clamped to [0, 1] first and y
  // after; any other type gives 0.
  static float responseCurve(std::int32_t type, float x, float m, float k, float b, float c);

  // Copies the enemy area manager's graph, sets the curves and factors, and
  // collects the objectives (the gadgets of data kinds 16 and 23) and the
  // heroes of this camp. Without an actor manager nothing is collected.
  void setup();

  void update(float dt) override;
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool isEnabled() const override { return enabled_; }
  std::int32_t getCamp() const override { return camp_; }
  void setCamp(std::int32_t camp) { camp_ = camp; }
  float getInterval() const { return interval_; }
  void setInterval(float seconds) { interval_ = seconds; }
  float getTimer() const { return timer_; }
  void setTimer(float seconds) { timer_ = seconds; }

  const ovn::SimpleVector<Objective>& objectives() const { return objectives_; }
  const ovn::SimpleVector<HeroRecord>& heroes() const { return heroes_; }
  bool isAlarmSet() const { return alarm_; }
  std::int32_t getAlarmArea() const { return alarmArea_; }
  const Curve& healthCurve() const { return health_; }
  const Curve& distanceCurve() const { return distance_; }
  const Curve& crowdCurve() const { return crowd_; }
  const Curve& pressureCurve() const { return pressure_; }

private:
  void refresh();
  void decide();
  void decideFor(HeroRecord& record);
  // The area whose zones hold position, -1 when none.
  static std::int32_t zoneArea(const ovn::math::Vector4& position);
  bool isAlarmArea(std::int32_t area) const { return alarm_ && area != -1 && area == alarmArea_; }
  // Sends the hero the shortest path from its node to goal (nothing when
  // it has no node, stands at the goal or the goal cannot be reached).
  void route(const Hero& hero, ControllerEnemyHeroAi& ai, const AreaGraphNode& goal) const;
  std::uint32_t countCommitted(const HeroRecord& hero, const Objective& objective, std::int32_t baseNumber) const;
  std::uint32_t countPressure(const HeroRecord& hero) const;
  // The player actor, not dying, within range of point.
  static bool isPlayerNear(const ActorBase& actor, const ovn::math::Vector4& point, float range);

  bool enabled_ = false;
  std::int32_t camp_ = 0;
  float interval_ = 1.0f;
  float timer_ = 0.0f;
  Curve health_;
  Curve distance_;
  Curve crowd_;
  Curve pressure_;
  // Options 2, 3 and 4.
  float optionFactors_[3] = {};
  ovn::SimpleVector<Objective> objectives_;
  AreaGraph routeGraph_;
  ovn::SimpleVector<HeroRecord> heroes_;
  bool alarm_ = false;
  std::int32_t alarmArea_ = -1;
};

// The enemy manager's maker (installed at start-up): a commander (tag
// "ControlTowerAi") of camp with its interval and first countdown, set up.
TowerAiControl* makeControlTowerAi(std::int32_t camp, float interval, float timer);

}  // namespace vask
