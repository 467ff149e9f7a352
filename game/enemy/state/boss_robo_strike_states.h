#pragma once
// The robot boss's strike attacks of its first form: marks on the ground,
// a wait, then a shot at each mark. Each waits for motion event 710 before
// its strikes start and takes its timings from the values of event 711
// (one value per event, in the listener's order, counting from its reset),
// else from its defaults.
//
// Here: a series of strikes at the target (64), a fan of strikes in front
// of the boss fired from its right weapons (65), and the barrage (67),
// which hands its values to the boss and ends; the boss runs the barrage's
// waves from its update (actor_boss_robo_barrage.cpp).
//
// Threads: the task tree's thread (the owner's update).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/state/boss_robo_states.h"

namespace vask {

// The strikes start (the listener's start flag).
constexpr std::int32_t kBossEventStrikeStart = 710;

// What the strike listeners share: 710 sets the start flag, each 711 hands
// its value to the next parameter (integer parameters take the event's
// integer argument, kept to 1..Actor_BossRobo::kMaxStrikes; the others its
// float argument, 0 when it is not a finite number). The reset clears the
// flag and the count and restores the defaults.
class BossRoboStrikeListener : public BossRoboMotionListener {
public:
  void onMotionEvent(std::int32_t event, Actor_EnemyBase& actor) override;

  std::uint8_t started = 0;
  // How many 711 values came since the reset.
  std::int32_t valueCount = 0;

protected:
  void restoreDefaults() final;
  virtual void restoreValues() = 0;
  // Value n (from 0) of event 711; values past the last parameter are
  // ignored.
  virtual void takeValue(std::int32_t n, std::int32_t integer, float value) = 0;
};

// Attack 6's values.
class BossRoboAimedStrikeListener final : public BossRoboStrikeListener {
public:
  static constexpr float kStrikeInterval = 0.75f;
  static constexpr float kFireDelay = 0.9f;
  static constexpr float kMarkerLinger = 0.45f;
  static constexpr std::int32_t kStrikeCount = 6;

  float strikeInterval = kStrikeInterval;
  float fireDelay = kFireDelay;
  float markerLinger = kMarkerLinger;
  std::int32_t strikeCount = kStrikeCount;

protected:
  void restoreValues() override;
  void takeValue(std::int32_t n, std::int32_t integer, float value) override;
};

// Attack 7's values; the spread's argument is in degrees.
class BossRoboFanStrikeListener final : public BossRoboStrikeListener {
public:
  static constexpr float kSpreadDegrees = 30.0f;
  static constexpr float kNearDistance = 15.0f;
  static constexpr float kFarDistance = 25.0f;
  static constexpr float kStrikeInterval = 0.4f;
  static constexpr float kFireDelay = 0.6f;
  static constexpr float kMarkerLinger = 0.45f;

  float spreadAngle = 0.0f;  // radians
  float nearDistance = kNearDistance;
  float farDistance = kFarDistance;
  float strikeInterval = kStrikeInterval;
  float fireDelay = kFireDelay;
  float markerLinger = kMarkerLinger;

protected:
  void restoreValues() override;
  void takeValue(std::int32_t n, std::int32_t integer, float value) override;
};

// Attack 9's values: the barrage's, in their order.
class BossRoboBarrageListener final : public BossRoboStrikeListener {
public:
  BossRoboBarrageValues values;

protected:
  void restoreValues() override;
  void takeValue(std::int32_t n, std::int32_t integer, float value) override;
};

// One mark of attacks 6 and 7 with its shot (the weapon, muzzle and
// direction are attack 7's).
struct BossRoboStrike {
  enum State : std::int32_t { kNew = 0, kMarked = 1, kFired = 2, kDone = 3 };
  std::int32_t index = 0;
  std::int32_t state = kNew;
  float timer = 0.0f;
  std::int32_t weapon = 0;  // 0..2
  ovn::math::Vector4 muzzle;
  ovn::math::Vector4 point;
  ovn::math::Vector4 direction;
};

// Attacks 6 and 7: after the start flag a strike every strike interval
// until the count is spent; each is marked, fired after the fire delay and
// unmarked after the linger. Done once every strike is unmarked and the
// motion has ended (or when the motion ends before the strikes start).
// The interval timer keeps what was left of it from the state's last use.
// Leaving the state removes every mark.
class BossRoboStrikeState : public BossRoboState {
public:
  // 0 waiting for the start, 1 striking, 2 waiting for the strikes.
  struct Run {
    std::int32_t phase = 0;
    std::int32_t remaining = 0;
    float intervalTimer = 0.0f;
    std::int32_t weaponCycle = 0;
    ovn::SimpleVector<BossRoboStrike> strikes;
  };
  struct Times {
    float strikeInterval;
    float fireDelay;
    float markerLinger;
  };

  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

protected:
  BossRoboStrikeState(Actor_EnemyBase* owner, const char* name, std::uint32_t id, std::int32_t strikes,
                      const char* mark);
  virtual Run& run() = 0;
  virtual BossRoboStrikeListener& listener() = 0;
  virtual Times times() = 0;
  // The strike count once the strikes start.
  virtual std::int32_t strikeCount() { return run().remaining; }
  virtual void spawn(Actor_BossRobo& boss) = 0;
  virtual void fire(Actor_BossRobo& boss, BossRoboStrike& strike) = 0;

private:
  void step(Actor_BossRobo& boss, BossRoboStrike& strike, float dt);

  std::int32_t strikes_;
  const char* mark_;
};

// Id 64: strikes at the target's place on the ground, strikeCount of them
// (a strike falls only while the boss has a target); each fires "CH701_0".
class State_BossRobo_v1_Attack_6 final : public BossRoboStrikeState {
public:
  struct Work {
    BossRoboAimedStrikeListener listener;
    Run run;
  };
  explicit State_BossRobo_v1_Attack_6(Actor_EnemyBase* owner);
  void* getWork() override { return &work_; }
  BossRoboMotionListener* getListener() override { return &work_.listener; }
  Work& work() { return work_; }

protected:
  Run& run() override { return work_.run; }
  BossRoboStrikeListener& listener() override { return work_.listener; }
  Times times() override;
  std::int32_t strikeCount() override { return work_.listener.strikeCount; }
  void spawn(Actor_BossRobo& boss) override;
  void fire(Actor_BossRobo& boss, BossRoboStrike& strike) override;

private:
  Work work_;
};

// Id 65: ten strikes in a fan in front of the boss, four near and six far,
// fired in turn from "RightWeapon3", "RightWeapon2" and "RightWeapon1"
// ("CH701_7_1" from 2.3 along the weapon joint's second axis, toward the
// mark).
class State_BossRobo_v1_Attack_7 final : public BossRoboStrikeState {
public:
  static constexpr std::int32_t kStrikes = 10;
  static constexpr std::int32_t kNearStrikes = 4;
  static constexpr float kMuzzleReach = 2.3f;
  struct Work {
    BossRoboFanStrikeListener listener;
    Run run;
  };
  explicit State_BossRobo_v1_Attack_7(Actor_EnemyBase* owner);
  void* getWork() override { return &work_; }
  BossRoboMotionListener* getListener() override { return &work_.listener; }
  Work& work() { return work_; }
  // The joint name of weapon 0..2.
  static const char* weaponJoint(std::int32_t weapon);

protected:
  Run& run() override { return work_.run; }
  BossRoboStrikeListener& listener() override { return work_.listener; }
  Times times() override;
  void spawn(Actor_BossRobo& boss) override;
  void fire(Actor_BossRobo& boss, BossRoboStrike& strike) override;

private:
  Work work_;
};

// Id 67: at the start flag the boss takes the barrage's values and starts
// it; done when the motion ends (also when it ends before the start).
class State_BossRobo_v1_Attack_9 final : public BossRoboState {
public:
  struct Work {
    BossRoboBarrageListener listener;
    // 0 waiting for the start, 1 barrage started.
    std::int32_t step = 0;
  };
  explicit State_BossRobo_v1_Attack_9(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
  void* getWork() override { return &work_; }
  BossRoboMotionListener* getListener() override { return &work_.listener; }
  Work& work() { return work_; }

private:
  Work work_;
};

}  // namespace vask
