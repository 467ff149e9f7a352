// The level databases over arbitrary bytes: the same bytes serve as the
// difficulty rows (difficultycalcdata.bin), the enemy parameters of every
// stage and difficulty group (enemy_new.bin) and the bond levels
// (hero_kizunatable.bin). They load through the boot's level step, which
// must end; then every enemy parameter of every difficulty row, every group
// list, and every bond level, points total and reward runs with a spread of
// arguments. Answers stay in their ranges (levels 0 to 30, patterns never
// below 0), group keys end inside their fields and rewards are never empty.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/simple_vector.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/difficulty_db.h"
#include "game/database/enemy_stage_param.h"
#include "game/database/game_databases.h"
#include "game/database/kizuna_level_db.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using ovn::fuzz::settle;

constexpr std::int32_t kNumbers[] = {INT_MIN, -2, -1, 0, 1, 2, 3, 5, 17, 29, 30, 31, 99, 1000, 999999, INT_MAX};
constexpr const char* kEnemyPath = "resource/common/database/level/enemy_new.bin";

void enemyLookups(const vask::DifficultyDB* difficulty) {
  volatile float sink = 0.0f;
  const std::int32_t rows = difficulty ? difficulty->rowCount() : 0;
  for (std::int32_t row = -1; row <= rows; ++row) {
    sink = sink + static_cast<float>(vask::enemyParamRowOf(row) + vask::getEnemyAtkUnit(row) +
                                     vask::getEnemyAtkEnemy(row));
    sink = sink + vask::getEnemyReHpSmall(row) + vask::getEnemyReHpBig(row) + vask::getEnemyReLaSmall(row) +
           vask::getEnemyReLaBig(row) + vask::getEnemyAbility(row);
    require(vask::getEnemyPartsPattern(row) >= 0);
    for (std::int32_t kind : {-1, 0, 1, 2, 3, 7, 40}) {
      sink = sink + vask::getEnemyAttrRate(kind, row) + vask::getEnemyAttrDef(kind, row) +
             vask::getHeroAttrDef(kind, row);
    }
  }
  require(vask::getCurrentPartsPattern() >= 0);
  sink = sink + static_cast<float>(vask::getCurrentAtkUnit() + vask::getCurrentAtkEnemy());
  for (std::uint16_t flags : {0, 2, 4, 0xFFFF}) sink = sink + vask::getCurrentAttrRate(1, flags) + vask::getCurrentAttrDef(1, flags);
  for (std::int32_t group = -1; group <= vask::DifficultyDB::kGroupCount; ++group) {
    const std::int32_t count = vask::enemyParamGroupSize(group);
    require(count >= 0);
    for (std::int32_t i = -1; i <= count; ++i) {
      const vask::EnemyRowKey* key = vask::enemyParamGroupAt(group, i);
      require((i >= 0 && i < count) || key == nullptr);
      if (key) require(std::memchr(key->key, 0, sizeof key->key) != nullptr);
    }
  }
}

void bondLookups(const vask::kizunaLevelDB* bonds) {
  volatile std::int64_t sink = 0;
  for (std::int32_t n : kNumbers) {
    const std::int32_t level = vask::getKizunaLevel(n);
    require(level >= 0 && level <= vask::kizunaLevelDB::kMaxLevel);
    sink = sink + vask::getKizunaPointsForLevel(n) + vask::getKizunaSlotValue(n) + vask::getKizunaGainInterval(n) +
           vask::getKizunaGainPoints(n) + vask::getKizunaTalkCount(n);
  }
  if (!bonds) return;
  const std::int32_t flagged = bonds->firstFlaggedLevel();
  require(flagged == -1 || (flagged >= 1 && flagged <= 29));
  for (std::int32_t kind : {-1, 0, 1, 17, 18, 21, 30, 31}) {
    for (std::int32_t level : kNumbers) {
      for (std::int32_t index : {-1, 0, 1, 2, 3}) {
        vask::KizunaReward reward{7, 7};
        bonds->findReward(kind, level, &reward, index);
        sink = sink + reward.value + reward.extra;
      }
      sink = sink + bonds->flagForLevel(level);
    }
    ovn::SimpleVector<vask::KizunaReward> list;
    std::int32_t reached = -7;
    bonds->collectRewards(kind, 0, vask::kizunaLevelDB::kMaxLevel, &reached, list);
    for (const vask::KizunaReward& reward : list) require(reward.value != 0 || reward.extra != 0);
    require(reached == -7 || (reached >= 1 && reached <= vask::kizunaLevelDB::kMaxLevel));
    bonds->collectRewards(kind, INT_MIN, INT_MAX, &reached, list);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* path : {vask::DifficultyDB::kPath, kEnemyPath, vask::kizunaLevelDB::kPath}) {
    platform::file::addMemoryFile(path, data, size);
  }
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  vask::createLevelDatabases();
  bool loading = true;
  for (int frame = 0; loading && frame < 100000; ++frame) {
    loading = vask::updateLevelDatabases();
    settle(*loader);
  }
  require(!loading && vask::areLevelDatabasesLoaded());
  enemyLookups(vask::DifficultyDB::getInstance());
  bondLookups(vask::kizunaLevelDB::getInstance());
  vask::destroyLevelDatabases();
  // Without the databases every lookup has its answer of no file.
  require(vask::getKizunaLevel(100) == 0 && vask::getKizunaPointsForLevel(1) == 999999);
  enemyLookups(nullptr);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
