// An enemy's attack commands over fuzzed minion tables: a 32-byte head
// picks the enemy (minion type, level), its flags (flying, counter state,
// the pick's two switches, a target in its alternative condition), where
// the target stands, the enemy's HP and its maximum, and the squared
// distance and bearing of the range query; the rest is the minion file,
// given as the parameter file and the attack-command file. The enemy reads
// its parameters (and its commands, also when its parameter row is
// missing), then picks a few times and asks the range query.
//
// Every listed command must be well formed (a kind 0 to 7 with the
// parameters of its kind, a bounded name, known look motions), the lists
// must hold exactly the rows of the type and level, and a pick must make
// current a command of the list it was allowed to take: the first counter
// command in the counter state, otherwise an unrepeated, unchecked one
// within its HP band (no HP maximum reads as fraction 0).
//
// Heavy input: each input needs a fresh enemy manager (it holds the stage's
// units and enemies and loads the minion files), whose spatial grid alone
// takes a millisecond to make.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/app/task_base.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/enemy/minion_world.h"
#include "game/database/minion_param.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/manager/minion_param_columns.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::Actor_EnemyBase;
using vask::AttackCommand;
using vask::EnemyManager;

constexpr std::size_t kHeadSize = 32;

class Target final : public vask::ActorBase {
public:
  explicit Target(ovn::TaskBase* parent) : ActorBase(parent, "TARGET", kCategoryHero) {
    classBits_ |= kClassHero | kClassMajor;
  }
  void registerStates() override {}
  std::int32_t getValue78() const override { return variant; }
  std::int32_t variant = 0;
};

// The parameter counts of each kind: flags, integers, floats.
void wellFormed(const AttackCommand& command) {
  static constexpr std::uint32_t kCounts[8][3] = {{0, 0, 0}, {0, 3, 2}, {0, 2, 1}, {0, 2, 2},
                                                  {1, 2, 2}, {0, 2, 2}, {0, 1, 1}, {0, 1, 2}};
  require(command.kind <= vask::kAttackSweep);
  const std::uint32_t* counts = kCounts[command.kind];
  require(command.flagParams.count() == counts[0] && command.intParams.count() == counts[1] &&
          command.floatParams.count() == counts[2]);
  require(std::memchr(command.name, 0, sizeof command.name) != nullptr);
  require(command.lookTargetMotions.count() <= 1);
  for (const std::int32_t motion : command.lookTargetMotions) require(motion >= 0);
}

std::uint32_t countRows(const EnemyManager& manager, std::int32_t type, std::int32_t level, bool flying) {
  const vask::AttackCommandColumns table = manager.getAttackCommandColumns();
  std::uint32_t rows = 0;
  for (std::int32_t row = 0; row < manager.getAttackCommandTable().rowCount(); ++row) {
    rows += table.minionType(row) == type && table.level(row) == level && table.flyingList(row) == flying;
  }
  return rows;
}

// The pick's answer against the list it chose from.
void checkPick(const Actor_EnemyBase& enemy, bool picked, bool counter, bool excludeAngle, bool avoidRepeat,
               std::uint32_t previousLast, float h) {
  const ovn::SimpleVector<AttackCommand*>& list = enemy.currentAttackCommands();
  const AttackCommand* firstCounter = nullptr;
  for (const AttackCommand* command : list) {
    if (command->forceCounter) {
      firstCounter = command;
      break;
    }
  }
  if (counter && firstCounter) {
    require(picked && enemy.getCurrentAttackId() == firstCounter->id);
    return;
  }
  if (!picked) {
    require(enemy.getCurrentAttackId() == 0 && enemy.getLastAttackId() == previousLast);
    return;
  }
  require(enemy.getLastAttackId() == enemy.getCurrentAttackId());
  bool allowed = false;
  for (const AttackCommand* command : list) {
    if (command->id != enemy.getCurrentAttackId()) continue;
    if (excludeAngle && command->checkAngle) continue;
    if (avoidRepeat && command->id == previousLast) continue;
    if (!(command->hpMin <= h && h <= command->hpMax)) continue;
    const vask::AttackPair& range = enemy.getCurrentAttackRange();
    const auto same = [](const vask::AttackPair& a, const vask::AttackPair& b) {
      return std::memcmp(&a, &b, sizeof a) == 0;
    };
    allowed |= same(range, command->longRange) || same(range, command->shortRange);
  }
  require(allowed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeadSize) return 0;
  ovn::fuzz::ByteReader head(data, kHeadSize);
  const std::int32_t type = head.byte() % 13;
  const std::int32_t level = static_cast<std::int8_t>(head.byte());
  const std::uint8_t flags = head.byte();
  const std::int32_t rounds = 1 + head.byte() % 4;
  const float offset[3] = {head.value<float>(), head.value<float>(), head.value<float>()};
  const float hp = head.value<float>();
  const float maxHp = head.value<float>();
  const float probeDistanceSq = head.value<float>();
  const float probeBearing = head.value<float>();

  platform::file::addMemoryFile(EnemyManager::kMinionFilePaths[EnemyManager::kParameterFile], data + kHeadSize,
                                size - kHeadSize);
  platform::file::addMemoryFile(EnemyManager::kMinionFilePaths[EnemyManager::kAttackCommandFile], data + kHeadSize,
                                size - kHeadSize);
  vask::fuzz::MinionWorld world;
  ovn::TaskBase* root = world.root;
  const EnemyManager* manager = world.manager;

  auto* enemy = new ("Actor_EnemyBase") Actor_EnemyBase(root, "EN");
  const std::int32_t kind = vask::minionEquipmentValue(type);
  enemy->setCharaKind(kind);
  enemy->setLevel(level);
  enemy->setActive(true);
  enemy->loadMinionParameters();
  if (enemy->findParameterRow() < 0) enemy->createAttackCommands();
  const std::int32_t listedType = vask::minionEquipmentKind(kind);
  for (const bool flying : {false, true}) {
    const ovn::SimpleVector<AttackCommand*>& list =
        flying ? enemy->getFlyAttackCommands() : enemy->getGroundAttackCommands();
    require(list.count() == countRows(*manager, listedType, level, flying));
    for (const AttackCommand* command : list) {
      require(command != nullptr);
      wellFormed(*command);
    }
  }

  enemy->setFlying((flags & 0x1) != 0);
  const bool counter = (flags & 0x2) != 0;
  if (counter) enemy->addUpdateFlags(Actor_EnemyBase::kUpdateCounterState);
  enemy->getStatus()->setMaxHp(maxHp);
  enemy->getStatus()->setHp(hp, 0);
  const float max = enemy->getStatus()->getMaxHp();
  const float h = max > 0.0f ? enemy->getStatus()->getHp() / max : 0.0f;
  auto* target = new ("Target") Target(root);
  target->setActive(true);
  target->variant = (flags & 0x10) ? 1 : 0;
  target->setPosition({offset[0], offset[1], offset[2], 1.0f});
  if (flags & 0x20) enemy->setTarget(target->getSelfHandle());

  for (std::int32_t round = 0; round < rounds; ++round) {
    const bool excludeAngle = ((flags >> 2) + round) & 0x1;
    const bool avoidRepeat = ((flags >> 3) + round) & 0x1;
    const std::uint32_t previousLast = enemy->getLastAttackId();
    const bool picked = enemy->pickAttackCommand(excludeAngle, avoidRepeat);
    checkPick(*enemy, picked, counter, excludeAngle, avoidRepeat, previousLast, h);
  }
  if (enemy->hasAttackInRange(probeDistanceSq, probeBearing)) {
    bool unchecked = false;
    for (const AttackCommand* command : enemy->currentAttackCommands()) unchecked |= !command->checkAngle;
    require(unchecked);
  }
  enemy->selectAttackCommand(enemy->getLastAttackId());
  enemy->clearCurrentAttack();
  require(enemy->getCurrentAttackId() == 0 && enemy->getLookTargetMotions().count() == 0);
  return 0;
}
