#pragma once
// Shot_QuzDome: the weapon-gate shot that opens over its owner's lock-on
// target. It places itself on the target (or swings its launch offset
// toward it, or is pulled back to a wall between it and its owner), then
// releases a first burst of twenty spawns in three waves 1/6 s apart and
// small bursts every 0.05 to 0.1 s after. Weapons spawn at the gate joints
// of "ch008_w33_00.mdl", grouped in a 3 x 3 table of sectors: the dome does
// not repeat a sector row or column twice in a row, avoids recently used
// gates, and never opens a gate whose weapon still flies. When a spawn's
// wait ends a gate-opening effect plays there for 1.1 s (2.2 s in the first
// burst). The factory makes it for kind code 12.
//
// Kind parameters: 0 > 0.1 stands on the target; 1 > 0.1 limits the
// distance to parameter 1; 2 > 0.1 runs the wall probe after a target
// placement too; 3 the weapons' speed (units per second; a value that is
// not a number counts as 50, as without a row).
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/chara/shot/shot_quz_base.h"

namespace vask {

struct QuzGateEffect {
  std::uint32_t effectId = 0;
  std::uint32_t handle = 0;  // 0 = not started
  std::int32_t gate = 0;     // joint whose angles orient the effect
  ovn::math::Vector4 position;
  float timer = 0.0f;  // seconds left
};

class Shot_QuzDome : public Shot_QuzBase {
public:
  static constexpr std::int32_t kType = 22;
  static constexpr std::int32_t kFirstBurstSpawns = 20;
  static constexpr std::int32_t kHistory = 15;
  // Gates that a spawn may move to when its choice still flies.
  static constexpr std::int32_t kFirstGate = 2;
  static constexpr std::int32_t kLastGate = 29;

  Shot_QuzDome(ovn::TaskBase* parent, const char* name, const ShotLaunchParam& request);
  ~Shot_QuzDome() override;

  std::int32_t getType() const override { return kType; }

  float getWeaponSpeed() const { return weaponSpeed_; }
  const ovn::SimpleVector<std::int32_t>& gatesInFlight() const { return gatesInFlight_; }
  const ovn::SimpleVector<QuzGateEffect>& gateEffects() const { return gateEffects_; }

protected:
  std::uint32_t weaponModelName() const override;
  void onStart() override;
  std::int32_t chooseSourceJoint(std::int32_t& extra, std::int32_t index) override;
  void burst() override;
  bool spawnWeapon(std::int32_t index) override;
  void onWeaponLaunch(std::int32_t gate, std::uint32_t effectId, const ovn::math::Vector4& world) override;
  void onWeaponDone(const QuzWeapon& weapon) override;
  void afterWeaponsHook(float dt) override;
  void onEndHook() override;
  bool isDone() const override { return gateEffects_.count() == 0; }

  // The offset that puts the dome on (or toward) the target; false without
  // one.
  bool targetOffset(ovn::math::Vector4& offset) const;
  // The offset back to a wall between the owner and the dome; false when
  // none stands there.
  bool wallOffset(ovn::math::Vector4& offset) const;

  std::uint8_t followTarget_ = 1;
  std::uint8_t limitDistance_ = 0;
  std::uint8_t probeAlways_ = 0;
  float weaponSpeed_ = 50.0f;
  float maxDistance_ = 0.0f;
  std::int32_t lastRow_ = -1;
  std::int32_t lastColumn_ = -1;
  std::int32_t gateHistory_[kHistory] = {};
  ovn::SimpleVector<std::int32_t> gatesInFlight_;
  ovn::SimpleVector<QuzGateEffect> gateEffects_;
};

}  // namespace vask
