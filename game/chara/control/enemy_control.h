#pragma once
// EnemyControl: what code below the enemy controllers reaches of an enemy's
// controller. Enemy controllers drive enemies through modes (1 guard,
// 2 engage, 3 hold, 4 attack, 5 return, 6 wander; 8 and above belong to
// single kinds) and request a mode change that waits until the enemy's
// current state has finished. The enemy actor asks for the attack mode when
// it takes a target and for the others after a hit, the battle units and
// the enemy manager send their members back (return, guard) and a mid-boss
// unit sends them to their posts. The controllers themselves drive enemies
// through the actor-level classes and sit above the enemies
// (EnemyControllerBase).
//
// Threads: the owner's (the task tree's).

#include <cstdint>

namespace vask {

class EnemyControl {
public:
  // The current mode (0 none).
  virtual std::int32_t getMode() const = 0;
  // Remembers mode as the next one, applied once the current state has
  // finished; nothing while the enemy has no current state.
  virtual void requestMode(std::int32_t mode) = 0;
  virtual void requestGuardMode() = 0;
  virtual void requestEngageMode() = 0;
  virtual void requestAttackMode() = 0;
  virtual void requestHoldMode() = 0;
  virtual void resetToPost() = 0;
  // Makes mode current at once (nothing when it is current).
  virtual void setMode(std::int32_t mode) = 0;
  // The enemy flinched from a hit while this controller had it attack (mode
  // 4) a target it was not provoked into: as a member of a unit with option
  // bit 7 (an ally unit) or of any other. Nothing by default.
  enum HitNotice : std::int32_t { kHitInAllyUnit = 1, kHitInOtherUnit = 2 };
  virtual void onOwnerHit(HitNotice /*notice*/) {}
  // The battle unit's attack order: the attack mode (4) at once.
  virtual void orderAttack() { setMode(4); }

  // What the battle unit sets on its members' controllers: the wait before
  // the controller's next move, the unit's marker, and the controller's
  // flags (kFlagUnitTarget: it fights the unit's target, and goes back to
  // mode 0 when the unit loses it).
  static constexpr std::uint32_t kFlagUnitTarget = 0x40;
  void setWaitTime(float seconds) { waitTime_ = seconds; }
  float getWaitTime() const { return waitTime_; }
  void setUnitMarker(bool on) { unitMarker_ = on; }
  bool hasUnitMarker() const { return unitMarker_; }
  void setControlFlags(std::uint32_t bits, bool on) { controlFlags_ = on ? controlFlags_ | bits : controlFlags_ & ~bits; }
  bool hasControlFlag(std::uint32_t bits) const { return (controlFlags_ & bits) != 0; }

protected:
  ~EnemyControl() = default;

private:
  float waitTime_ = 0.0f;
  bool unitMarker_ = false;
  std::uint32_t controlFlags_ = 0;
};

}  // namespace vask
