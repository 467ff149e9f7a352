// The enemy's attack commands: the two lists read from the ATTACK_COMMANDS
// table, the weighted pick for the current target and the current attack
// the attack states and the enemy controllers read.
#include <cstdio>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/database/minion_param.h"
#include "game/database/motion_table.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/manager/minion_param_columns.h"

namespace vask {

namespace {

constexpr const char* kCommandTag = "Actor_EnemyBase::createAttackCommand";

// Null and empty names both give 0, so an unset cell needs no separate handling by the callers.
std::uint32_t nameIdOf(const char* text) { return text && *text ? ovn::crc32String(text) : 0u; }

void addFlag(AttackCommand& command, const char* key, bool value) {
  command.addFlagParam(ovn::crc32String(key), static_cast<std::uint8_t>(value ? 1 : 0));
}
void addInt(AttackCommand& command, const char* key, std::int32_t value) {
  command.addIntParam(ovn::crc32String(key), value);
}
void addFloat(AttackCommand& command, const char* key, float value) {
  command.addFloatParam(ovn::crc32String(key), value);
}

// The kind's named parameters from their columns (28, 29: integers; 31, 32:
// floats; 34 to 38: names kept as name ids).
void readKindParams(AttackCommand& command, const AttackCommandColumns& table, std::int32_t row) {
  const std::int32_t int28 = table.intParam28(row);
  const float float31 = table.floatParam31(row);
  const float float32 = table.floatParam32(row);
  // Adds the follow-up command names; COMMAND4 is stored only when last is at least 4, which is
  // the jump kind. The ids are unsigned but travel as signed integer parameters, so a reader has
  // to cast them back before comparing.
  const auto addCommands = [&](std::int32_t last) {
    addInt(command, "COMMAND2", static_cast<std::int32_t>(nameIdOf(table.command2(row))));
    addInt(command, "COMMAND3", static_cast<std::int32_t>(nameIdOf(table.command3(row))));
    if (last >= 4) addInt(command, "COMMAND4", static_cast<std::int32_t>(nameIdOf(table.command4(row))));
  };
  // The same column means something different for each kind: floatParam31 is a speed for a jump, a
  // loop time for a charge and an angle for a sweep. The kind must therefore be set before this
  // runs. A plain command gets no named parameters.
  switch (command.kind) {
    case kAttackJump:
      addCommands(4);
      addFloat(command, "ADV_SPEED", float31);
      addFloat(command, "UP_SPEED", float32);
      break;
    case kAttackCharge:
      addInt(command, "LOOP_MOTION", static_cast<std::int32_t>(nameIdOf(table.loopMotion(row))));
      addInt(command, "END_MOTION", static_cast<std::int32_t>(nameIdOf(table.endMotion(row))));
      addFloat(command, "LOOP_TIME", float31);
      break;
    case kAttackRange:
      addCommands(3);
      addFloat(command, "SHOT_TIME", float31);
      addFloat(command, "CHARGE_ST_TIME", float32);
      break;
    case kAttackHoming:
      addFlag(command, "HOMING_BY_ANGLE", int28 != 0);
      addCommands(3);
      addFloat(command, "MOVE_TIME", float31);
      addFloat(command, "HOMING_RATE", float32);
      break;
    case kAttackFallBeam:
      addInt(command, "SHOT_COUNT", int28);
      addInt(command, "SHELL_COUNT", table.intParam29(row));
      addFloat(command, "SHOT_TIME", float31);
      addFloat(command, "FALL_TIME", float32);
      break;
    case kAttackShockWave:
      addInt(command, "SHOT_COUNT", int28);
      addFloat(command, "STOP_TIME", float31);
      break;
    case kAttackSweep:
      addInt(command, "TOTAL_FRAMES", int28);
      addFloat(command, "BASE_ANGLE", float31);
      addFloat(command, "ADJUST_ANGLE", float32);
      break;
    default:
      break;
  }
}

void readCommand(AttackCommand& command, const AttackCommandColumns& table, std::int32_t row) {
  const char* name = table.commandName(row);
  command.id = nameIdOf(name);
  // A name longer than the buffer is cut here, while the id above is taken from the full name, so
  // comparisons should use the id.
  std::snprintf(command.name, sizeof command.name, "%s", name ? name : "");
  // Percentages are divided rather than multiplied by 0.01, so that 60 %
  // is the fraction 60 of 100 HP gives and the HP band admits its bounds.
  command.probability = table.probabilityPercent(row) / 100.0f;
  command.transProbability = table.transProbabilityPercent(row) / 100.0f;
  command.shortRange = {table.shortRangeMin(row), table.shortRangeMax(row)};
  command.longRange = {table.longRangeMin(row), table.longRangeMax(row)};
  command.checkAngle = table.checkAngle(row);
  command.delayTime = {table.delayTimeMin(row), table.delayTimeMax(row)};
  command.forceCounter = table.forceCounter(row);
  command.blockAngle = {table.blockAngleMin(row), table.blockAngleMax(row)};
  command.stopAttackAngleLimit = table.stopAttackAngleLimit(row);
  command.stopAttackAngle = {table.stopAttackAngleMin(row), table.stopAttackAngleMax(row)};
  // A motion the motion table does not know is one the enemy never plays:
  // it is left out.
  const char* look = table.lookTargetMotion(row);
  if (look && *look) {
    const std::int32_t index = MotionTable::findIndex(look);
    if (index >= 0) command.lookTargetMotions.push(index);
  }
  command.lookTargetRotRate = table.lookTargetRotRate(row);
  command.hpMin = table.hpMinPercent(row) / 100.0f;
  command.hpMax = table.hpMaxPercent(row) / 100.0f;
  command.shotValueA = table.shotValueA(row);
  command.shotValueB = table.shotValueB(row);
  command.shotValueC = table.shotValueC(row);
  command.shotValueD = table.shotValueD(row);
  const std::int32_t kind = table.kind(row);
  // Only 1 to 7 are valid table values; anything else becomes a plain attack rather than an enum
  // value no switch knows.
  command.kind = kind >= 1 && kind <= 7 ? static_cast<AttackCommandKind>(kind) : kAttackPlain;
  readKindParams(command, table, row);
}

// Destroys and releases what addAttackCommand allocated. The memory did not come from operator
// new, so delete must not be used on it.
void freeCommands(ovn::SimpleVector<AttackCommand*>& list) {
  for (AttackCommand* command : list) {
    if (!command) continue;
    command->~AttackCommand();
    ovn::memory::release(command);
  }
  list.clear();
}

// Blocked at bearing o by the interval (a, b); with across, an interval
// whose a is above b is the one across +-pi.
bool isBlocked(const AttackPair& block, float o, bool across) {
  const float a = block.min;
  const float b = block.max;
  // Example with a = 3.0 and b = -3.0: bearings 3.1 and -3.1 are blocked and 0 is not. Without
  // across, the same pair blocks nothing. The bounds themselves are free, so an interval with
  // equal ends blocks nothing either.
  if (across && a > b) return o > a || o < b;
  return a < o && o < b;
}

// Returns the value of the first parameter with the key, or a zero value when there is none. A
// missing key therefore looks the same as a stored 0.
template <class Param>
auto findParam(const ovn::SimpleVector<Param>& list, std::uint32_t key) -> decltype(Param{}.value) {
  for (const Param& param : list) {
    if (param.key == key) return param.value;
  }
  return {};
}

}  // namespace

// The list owns a heap copy of the command, so the caller may pass a temporary. If the allocation
// fails, the command is left out.
void Actor_EnemyBase::addAttackCommand(const AttackCommand& command, bool flying) {
  void* block = ovn::memory::allocateZeroed(1, sizeof(AttackCommand), kCommandTag, 0);
  if (!block) return;
  (flying ? flyAttackCommands_ : groundAttackCommands_).push(new (block) AttackCommand(command));
}

// The current attack stays usable afterwards, because setCurrentAttack copies values and
// parameters instead of keeping a pointer to the command.
void Actor_EnemyBase::clearAttackCommands() {
  freeCommands(groundAttackCommands_);
  freeCommands(flyAttackCommands_);
}

void Actor_EnemyBase::createAttackCommands() {
  // Clearing first means a repeated call, for instance after a level change, replaces the commands
  // instead of adding to them. Without an EnemyManager both lists then stay empty.
  clearAttackCommands();
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return;
  const AttackCommandColumns table = enemies->getAttackCommandColumns();
  const std::int32_t type = minionEquipmentKind(charaId_);
  const std::int32_t rows = enemies->getAttackCommandTable().rowCount();
  for (std::int32_t row = 0; row < rows; ++row) {
    // Only rows for this enemy's equipment kind and exact level are taken; there is no fallback to
    // a neighbouring level.
    if (table.minionType(row) != type || table.level(row) != level_) continue;
    AttackCommand command;
    readCommand(command, table, row);
    addAttackCommand(command, table.flyingList(row));
  }
}

// Resets the current attack but leaves lastAttackId_ alone, because pickAttackCommand compares
// against it afterwards to avoid a repeat.
void Actor_EnemyBase::clearCurrentAttack() {
  hitThisFrame_ = 0;
  currentAttackId_ = 0;
  currentAttackRange_ = AttackPair{};
  currentAttackDelay_ = AttackPair{};
  lookTargetMotions_.clear();
  attackFlagParams_.clear();
  attackIntParams_.clear();
  attackFloatParams_.clear();
  lookTargetRotRate_ = 0.0f;
  // A plain command made current after a jump must not run as a jump: the
  // kind goes with the rest of the current attack.
  currentAttackKind_ = kAttackPlain;
}

// Copies a command into the current attack. The look-target motions and parameters are appended,
// and a plain command does not write the kind, so pickAttackCommand calls clearCurrentAttack
// first. longRange decides which of the two ranges becomes the current one.
void Actor_EnemyBase::setCurrentAttack(const AttackCommand& command, bool longRange) {
  currentAttackId_ = command.id;
  currentAttackRange_ = longRange ? command.longRange : command.shortRange;
  currentAttackDelay_ = command.delayTime;
  for (const std::int32_t motion : command.lookTargetMotions) addLookTargetMotion(motion);
  lookTargetRotRate_ = command.lookTargetRotRate;
  if (command.kind != kAttackPlain) {
    currentAttackKind_ = command.kind;
    for (const AttackFlagParam& param : command.flagParams) attackFlagParams_.push(param);
    for (const AttackIntParam& param : command.intParams) attackIntParams_.push(param);
    for (const AttackFloatParam& param : command.floatParams) attackFloatParams_.push(param);
  }
  // The shots of the attack launch with these (the two powers and the two
  // counts of the shot values).
  ActorMajor::setAttackPower(command.shotValueA);
  ActorMajor::setAttackPower2(command.shotValueB);
  setAttackCount(command.shotValueC);
  ActorMajor::setAttackCount2(command.shotValueD);
}

// Selects by id from the ground list alone, even for a flying enemy, and takes the short range. An
// unknown id changes nothing.
void Actor_EnemyBase::selectAttackCommand(std::uint32_t id) {
  for (const AttackCommand* command : groundAttackCommands_) {
    if (command && command->id == id) setCurrentAttack(*command, false);
  }
}

// Picks the next attack and makes it current. A command flagged forceCounter wins at once in the
// counter state; otherwise a weighted draw runs over the long ranges, and over the short ranges if
// that finds nothing. excludeAngleChecked leaves out commands with checkAngle, avoidRepeat the
// last one picked. Returns false with no current attack when nothing fits.
bool Actor_EnemyBase::pickAttackCommand(bool excludeAngleChecked, bool avoidRepeat) {
  // One draw serves both walks.
  const float c = ovn::randomFloat();
  // Without a target the point stays at the origin and the squared distance at 0, which the strict
  // lower bound of the short-range walk never admits.
  ovn::math::Vector4 point{0.0f, 0.0f, 0.0f, 0.0f};
  float d = 0.0f;
  bool alternative = false;
  ovn::WeakHandle handle;
  if (getTarget(handle)) {
    const ActorBase* target = handle.get<ActorBase>();
    // The frame's cached point, or one computed as the cache computes it.
    point = target == cachedTargetActor_ ? cachedTargetPoint_ : EnemyManager::getTargetPosition(*this, *target, true);
    const ovn::math::Vector4& at = getPosition();
    const float dx = point.x - at.x;
    const float dy = point.y - at.y;
    const float dz = point.z - at.z;
    // Kept squared, so the ranges are squared for comparison and no root is needed.
    d = dx * dx + dy * dy + dz * dz;
    // A hero's variant is its alternative condition.
    alternative = (target->getClassBits() & kClassMajor) != 0 && target->getValue78() != 0;
  }
  const float o = signedAngleToTarget(getPosition(), getRotation().y, point);
  // Runs before any choice, so a failed pick does not leave the previous attack current.
  clearCurrentAttack();
  const ovn::SimpleVector<AttackCommand*>& list = currentAttackCommands();

  if (hasUpdateFlag(kUpdateCounterState)) {
    for (const AttackCommand* command : list) {
      // Block angle, HP band, weight and repeat are not checked here: the first forceCounter
      // command in list order is taken.
      if (!command || !command->forceCounter) continue;
      // Either long-range bound above 0 marks the long range as filled in and selects it;
      // otherwise the short one is used.
      setCurrentAttack(*command, command->longRange.min > 0.0f || command->longRange.max > 0.0f);
      lastAttackId_ = command->id;
      return true;
    }
  }

  // Without a maximum the fraction is 0, not a division by zero.
  const float maxHp = status_.getMaxHp();
  const float h = maxHp > 0.0f ? status_.getHp() / maxHp : 0.0f;
  // The stop-angle limit is measured from the spawn position and spawn facing, so it does not
  // shift as the enemy moves or turns, unlike the block angle, which uses the current bearing.
  const float spawnBearing = signedAngleToTarget(spawnPosition_, spawnYaw_, point);
  // Conditions shared by both walks. The HP band and the stop-angle interval include their ends.
  // Range and block angle are tested separately because the walks treat them differently.
  const auto eligible = [&](const AttackCommand* command) {
    if (!command) return false;
    if (excludeAngleChecked && command->checkAngle) return false;
    if (avoidRepeat && command->id == lastAttackId_) return false;
    if (command->stopAttackAngleLimit &&
        !(command->stopAttackAngle.min <= spawnBearing && spawnBearing <= command->stopAttackAngle.max)) {
      return false;
    }
    return command->hpMin <= h && h <= command->hpMax;
  };
  // Against a target in its alternative condition, transProbability replaces probability; the two
  // are not combined.
  const auto weightOf = [alternative](const AttackCommand& command) {
    return alternative ? command.transProbability : command.probability;
  };
  const auto square = [](float v) { return v * v; };

  const AttackCommand* chosen = nullptr;
  bool chosenLong = false;
  float total = 0.0f;
  // The first loop adds up the weights of the candidates and the second walks them until the
  // running share reaches the draw. The weights are thus relative and need not add up to 1.
  for (const AttackCommand* command : list) {
    if (!eligible(command) || isBlocked(command->blockAngle, o, true)) continue;
    if (d > square(command->longRange.min) && d < square(command->longRange.max)) total += weightOf(*command);
  }
  // Avoids dividing by zero when no candidate was counted.
  if (total <= 0.0f) total = 1.0f;
  float sum = 0.0f;
  for (const AttackCommand* command : list) {
    if (!eligible(command) || isBlocked(command->blockAngle, o, true)) continue;
    const float weight = weightOf(*command);
    if (!(d >= square(command->longRange.min) && d <= square(command->longRange.max)) || !(weight > 0.0f)) continue;
    sum += weight;
    // With weights 0.6 and 0.2 the total is 0.8: a draw of 0.5 takes the first command, whose
    // share is 0.75, and a draw of 0.9 takes the second, whose share reaches 1.
    if (sum / total >= c) {
      chosen = command;
      chosenLong = true;
      break;
    }
  }

  // The short ranges are tried only when no long-range command was chosen. Here a block interval
  // whose minimum lies above its maximum blocks nothing, as across is false.
  if (!chosen) {
    // Two zero bounds mean the command has no short range, which keeps purely long-range commands
    // out of this walk.
    const auto hasShortRange = [](const AttackCommand& command) {
      return command.shortRange.min > 0.0f || command.shortRange.max > 0.0f;
    };
    total = 0.0f;
    for (const AttackCommand* command : list) {
      if (!eligible(command) || isBlocked(command->blockAngle, o, false) || !hasShortRange(*command)) continue;
      // Only the minimum is tested, so a target beyond the short maximum still qualifies; the
      // caller can read the full range from the current attack.
      if (d > square(command->shortRange.min)) total += weightOf(*command);
    }
    if (total <= 0.0f) total = 1.0f;
    for (const AttackCommand* command : list) {
      if (!eligible(command) || isBlocked(command->blockAngle, o, false) || !hasShortRange(*command)) continue;
      const float weight = weightOf(*command);
      if (!(d > square(command->shortRange.min)) || !(weight > 0.0f)) continue;
      sum += weight;
      if (sum / total >= c) {
        chosen = command;
        break;
      }
    }
  }

  if (!chosen) return false;
  setCurrentAttack(*chosen, chosenLong);
  // Remembered for the next call's avoidRepeat test.
  lastAttackId_ = currentAttackId_;
  return true;
}

// Tells whether some command of the current list could reach a target at this squared distance and
// bearing. It draws nothing and changes nothing, and it ignores HP, weights and the last attack.
// Commands with checkAngle are left out.
bool Actor_EnemyBase::hasAttackInRange(float distanceSq, float bearing) const {
  for (const AttackCommand* command : currentAttackCommands()) {
    if (!command || command->checkAngle || isBlocked(command->blockAngle, bearing, false)) continue;
    // Only the range reaching farther is tested. With a short range of 0 to 4 and a long one of 5
    // to 12, a squared distance of 100 lies between 25 and 144 and passes, while 9 fails although
    // the short range would cover it.
    const AttackPair& range = command->longRange.max > command->shortRange.max ? command->longRange : command->shortRange;
    if (distanceSq > range.min * range.min && distanceSq < range.max * range.max) return true;
  }
  return false;
}

// The parameters belong to the current attack, so the answer changes with each pick. A key its
// kind does not define gives false.
bool Actor_EnemyBase::getAttackFlagParam(std::uint32_t key) const { return findParam(attackFlagParams_, key) != 0; }

// Command and motion names come back here as their name id in signed form; 0 stands for an unset
// name or a missing key.
std::int32_t Actor_EnemyBase::getAttackIntParam(std::uint32_t key) const { return findParam(attackIntParams_, key); }

float Actor_EnemyBase::getAttackFloatParam(std::uint32_t key) const { return findParam(attackFloatParams_, key); }

}  // namespace vask
