#pragma once
// MinionParamColumns and AttackCommandColumns: the columns of the
// MINION_PARAM and ATTACK_COMMANDS tables by what they hold. Each getter
// reads one fixed column of the row it is given, as the column's type (0,
// 0.0 or null for a row or cell the table lacks), with no conversion: the
// readers scale percentages and check ranges. The rows are keyed by
// (minion type, level).
//
// Views over the enemy manager's tables (EnemyManager::getMinionParams,
// getAttackCommandColumns): they borrow the table and live no longer than
// one reading.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/database/minion_param.h"

namespace vask {

class MinionParamColumns {
public:
  explicit MinionParamColumns(const ParamTable& table) : table_(table) {}

  // The row keys.
  std::int32_t minionType(std::int32_t row) const { return table_.getInt(0, row); }
  std::int32_t level(std::int32_t row) const { return table_.getInt(1, row); }
  // Rows of the model file's tables (0: none).
  std::int32_t modelRow(std::int32_t row) const { return table_.getInt(3, row); }
  std::int32_t motionCommandRow(std::int32_t row) const { return table_.getInt(4, row); }
  std::int32_t damageCollisionRow(std::int32_t row) const { return table_.getInt(5, row); }
  std::int32_t moveCollisionRow(std::int32_t row) const { return table_.getInt(6, row); }
  // The effect container the enemy keeps resident (null or "": none).
  const char* effectContainer(std::int32_t row) const { return table_.getString(7, row); }

  // The enemy's movement.
  float moveSpeed(std::int32_t row) const { return table_.getFloat(8, row); }
  float unitWalkSpeed(std::int32_t row) const { return table_.getFloat(9, row); }
  float runSpeed(std::int32_t row) const { return table_.getFloat(10, row); }
  float walkDistance(std::int32_t row) const { return table_.getFloat(11, row); }
  float runDistance(std::int32_t row) const { return table_.getFloat(12, row); }
  // Degrees per second.
  float turnSpeed(std::int32_t row) const { return table_.getFloat(13, row); }
  // Also the enemy's radius in the separation pass.
  float walkSpeed(std::int32_t row) const { return table_.getFloat(14, row); }
  float hitWalkSpeed(std::int32_t row) const { return table_.getFloat(15, row); }
  // As written: the enemy reads 0 or less as 0.1.
  float knockbackScale(std::int32_t row) const { return table_.getFloat(16, row); }
  std::int32_t column17(std::int32_t row) const { return table_.getInt(17, row); }
  bool column18Flag(std::int32_t row) const { return table_.getInt(18, row) != 0; }
  // As written: the enemy reads values outside 1 to 6 as 0.
  std::int32_t groupBehaviour(std::int32_t row) const { return table_.getInt(20, row); }
  float fallAccelerationA(std::int32_t row) const { return table_.getFloat(21, row); }
  float fallAccelerationB(std::int32_t row) const { return table_.getFloat(22, row); }
  float fallAccelerationC(std::int32_t row) const { return table_.getFloat(23, row); }
  bool regenEnabled(std::int32_t row) const { return table_.getInt(24, row) != 0; }
  float regenDelay(std::int32_t row) const { return table_.getFloat(25, row); }
  float regenRate(std::int32_t row) const { return table_.getFloat(26, row); }
  bool column27Flag(std::int32_t row) const { return table_.getInt(27, row) != 0; }
  std::int32_t column28(std::int32_t row) const { return table_.getInt(28, row); }

  // The battle unit's values.
  std::int32_t unitColumn29(std::int32_t row) const { return table_.getInt(29, row); }
  std::int32_t unitColumn30(std::int32_t row) const { return table_.getInt(30, row); }
  // The block of six values of a difficulty (0 to 3; 0 or 0.0 outside).
  float memberAttackGap(std::int32_t row, std::int32_t difficulty) const { return blockFloat(row, difficulty, 0); }
  float attackIntervalMin(std::int32_t row, std::int32_t difficulty) const { return blockFloat(row, difficulty, 1); }
  float attackIntervalMax(std::int32_t row, std::int32_t difficulty) const { return blockFloat(row, difficulty, 2); }
  float attackDurationMin(std::int32_t row, std::int32_t difficulty) const { return blockFloat(row, difficulty, 3); }
  float attackDurationMax(std::int32_t row, std::int32_t difficulty) const { return blockFloat(row, difficulty, 4); }
  // A float cell, taken whole.
  std::int32_t attackBudget(std::int32_t row, std::int32_t difficulty) const {
    return static_cast<std::int32_t>(blockFloat(row, difficulty, 5));
  }
  float keepRange(std::int32_t row) const { return table_.getFloat(55, row); }
  float engageRange(std::int32_t row) const { return table_.getFloat(56, row); }
  // A factor of the engage range.
  float spawnScatter(std::int32_t row) const { return table_.getFloat(57, row); }
  std::int32_t aiPattern(std::int32_t row) const { return table_.getInt(60, row); }
  // -1: no limit.
  std::int32_t respawnCount(std::int32_t row) const { return table_.getInt(61, row); }
  float respawnDelay(std::int32_t row) const { return table_.getFloat(62, row); }

  // Lock-on part index 0 to 3 (columns 63 to 66; null outside).
  static constexpr std::int32_t kLockonPartCount = 4;
  const char* lockonPartName(std::int32_t row, std::int32_t index) const {
    return index >= 0 && index < kLockonPartCount ? table_.getString(63 + index, row) : nullptr;
  }
  // The per-kind values from column 68 (index 0 to 22), as floats or ints.
  static constexpr std::int32_t kKindValueCount = 23;
  float kindFloat(std::int32_t row, std::int32_t index) const {
    return index >= 0 && index < kKindValueCount ? table_.getFloat(68 + index, row) : 0.0f;
  }
  std::int32_t kindInt(std::int32_t row, std::int32_t index) const {
    return index >= 0 && index < kKindValueCount ? table_.getInt(68 + index, row) : 0;
  }
  // Minion type 4: the no-flinch push speed; types 8 and 10: the counter
  // timing.
  float column68(std::int32_t row) const { return table_.getFloat(68, row); }
  // Types 8 and 10: the counter ratio in percent of a difficulty (0 to 3;
  // 0.0 outside).
  float counterRatioPercent(std::int32_t row, std::int32_t difficulty) const {
    return difficulty >= 0 && difficulty <= 3 ? table_.getFloat(69 + difficulty, row) : 0.0f;
  }
  // Minion type 11.
  float column91(std::int32_t row) const { return table_.getFloat(91, row); }
  float column92(std::int32_t row) const { return table_.getFloat(92, row); }
  // The model colours, 0 to 255 each: colour set 0 or 1, colour 0 (A) or 1
  // (B), channel 0 to 3 (red, green, blue, alpha); 0 outside.
  std::int32_t colourChannel(std::int32_t row, std::int32_t set, std::int32_t colour, std::int32_t channel) const {
    if (set < 0 || set > 1 || colour < 0 || colour > 1 || channel < 0 || channel > 3) return 0;
    return table_.getInt(93 + set * 8 + colour * 4 + channel, row);
  }

private:
  float blockFloat(std::int32_t row, std::int32_t difficulty, std::int32_t value) const {
    return difficulty >= 0 && difficulty <= 3 ? table_.getFloat(31 + difficulty * 6 + value, row) : 0.0f;
  }

  const ParamTable& table_;
};

class AttackCommandColumns {
public:
  explicit AttackCommandColumns(const ParamTable& table) : table_(table) {}

  // The row keys, and the list the command joins (true: the flying one).
  std::int32_t minionType(std::int32_t row) const { return table_.getInt(0, row); }
  std::int32_t level(std::int32_t row) const { return table_.getInt(1, row); }
  bool flyingList(std::int32_t row) const { return table_.getInt(2, row) != 0; }
  // The motion-command sequence the command plays.
  const char* commandName(std::int32_t row) const { return table_.getString(3, row); }
  float probabilityPercent(std::int32_t row) const { return table_.getFloat(4, row); }
  float transProbabilityPercent(std::int32_t row) const { return table_.getFloat(5, row); }
  float shortRangeMin(std::int32_t row) const { return table_.getFloat(6, row); }
  float shortRangeMax(std::int32_t row) const { return table_.getFloat(7, row); }
  float longRangeMin(std::int32_t row) const { return table_.getFloat(8, row); }
  float longRangeMax(std::int32_t row) const { return table_.getFloat(9, row); }
  bool checkAngle(std::int32_t row) const { return table_.getInt(10, row) != 0; }
  float delayTimeMin(std::int32_t row) const { return table_.getFloat(11, row); }
  float delayTimeMax(std::int32_t row) const { return table_.getFloat(12, row); }
  bool forceCounter(std::int32_t row) const { return table_.getInt(13, row) != 0; }
  // Radians, from the enemy's facing.
  float blockAngleMin(std::int32_t row) const { return table_.getFloat(14, row); }
  float blockAngleMax(std::int32_t row) const { return table_.getFloat(15, row); }
  bool stopAttackAngleLimit(std::int32_t row) const { return table_.getInt(16, row) != 0; }
  // Radians, from the enemy's spawn facing.
  float stopAttackAngleMin(std::int32_t row) const { return table_.getFloat(17, row); }
  float stopAttackAngleMax(std::int32_t row) const { return table_.getFloat(18, row); }
  // A motion name, may be empty.
  const char* lookTargetMotion(std::int32_t row) const { return table_.getString(19, row); }
  float lookTargetRotRate(std::int32_t row) const { return table_.getFloat(20, row); }
  float hpMinPercent(std::int32_t row) const { return table_.getFloat(21, row); }
  float hpMaxPercent(std::int32_t row) const { return table_.getFloat(22, row); }
  float shotValueA(std::int32_t row) const { return table_.getFloat(23, row); }
  float shotValueB(std::int32_t row) const { return table_.getFloat(24, row); }
  std::int32_t shotValueC(std::int32_t row) const { return table_.getInt(25, row); }
  std::int32_t shotValueD(std::int32_t row) const { return table_.getInt(26, row); }
  // 1 to 7; other values: a plain command without parameters.
  std::int32_t kind(std::int32_t row) const { return table_.getInt(27, row); }
  // The kind's parameters (which name each carries depends on the kind).
  std::int32_t intParam28(std::int32_t row) const { return table_.getInt(28, row); }
  std::int32_t intParam29(std::int32_t row) const { return table_.getInt(29, row); }
  float floatParam31(std::int32_t row) const { return table_.getFloat(31, row); }
  float floatParam32(std::int32_t row) const { return table_.getFloat(32, row); }
  // The charge's loop and end motions, and the follow-up commands 2 to 4.
  const char* loopMotion(std::int32_t row) const { return table_.getString(34, row); }
  const char* endMotion(std::int32_t row) const { return table_.getString(35, row); }
  const char* command2(std::int32_t row) const { return table_.getString(36, row); }
  const char* command3(std::int32_t row) const { return table_.getString(37, row); }
  const char* command4(std::int32_t row) const { return table_.getString(38, row); }

private:
  const ParamTable& table_;
};

}  // namespace vask
