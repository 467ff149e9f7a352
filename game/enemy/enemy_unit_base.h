#pragma once
// EnemyUnitBase: a battle unit, a group of enemy actors that appear, move
// and fight together. The enemy manager creates and owns every unit and
// keeps them in its list of battle units.
//
// Built so far: what the player's lock-on reads of a unit: its area id, its
// status bits (bit 0: active), its option bits (0x8000 and 0x20000 make its
// members lock-on candidates) and its members. The unit's task, mode
// machine, spawning, formation and member upkeep come with the battle
// units.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"

namespace vask {

class ActorBase;

class EnemyUnitBase {
public:
  // Bits of statusBits.
  static constexpr std::uint32_t kStatusActive = 0x1;
  // Option bits whose units' members the player's lock-on may take.
  static constexpr std::uint64_t kOptionLockOnA = 0x8000;
  static constexpr std::uint64_t kOptionLockOnB = 0x20000;

  explicit EnemyUnitBase(std::int32_t level) : level_(level) {}
  EnemyUnitBase(const EnemyUnitBase&) = delete;
  EnemyUnitBase& operator=(const EnemyUnitBase&) = delete;

  std::int32_t getAreaId() const { return areaId_; }
  void setAreaId(std::int32_t areaId) { areaId_ = areaId; }
  std::int32_t getLevel() const { return level_; }
  std::uint32_t getStatusBits() const { return statusBits_; }
  void addStatusBits(std::uint32_t bits) { statusBits_ |= bits; }
  void clearStatusBits(std::uint32_t bits) { statusBits_ &= ~bits; }
  std::uint64_t getOptionBits() const { return optionBits_; }
  void setOptionBits(std::uint64_t bits) { optionBits_ = bits; }

  // Members are kept by their self handles: a member that is gone reads
  // null. A null actor, or one already a member, is not added.
  void addMember(const ActorBase* actor);
  void removeMember(const ActorBase* actor);
  std::int32_t getMemberCount() const { return static_cast<std::int32_t>(members_.count()); }
  // The member at index while it lives; null outside 0 to count - 1.
  ActorBase* getMember(std::int32_t index) const;

private:
  std::int32_t areaId_ = 0;
  std::int32_t level_ = 0;
  // Inactive at construction, as a unit is until a member joins.
  std::uint32_t statusBits_ = 0x10;
  std::uint64_t optionBits_ = 0;
  ovn::SimpleVector<ovn::WeakHandle> members_;
};

}  // namespace vask
