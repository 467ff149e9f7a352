// The enemy area manager's sector table as the territory reads it: each
// row's kind for the game's difficulty, and the main areas' data handed
// over, through the enemy side's link to the territory.
#include "game/enemy/area/enemy_area_manager.h"

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/rules/territory_enemy_link.h"
#include "game/stage/game_task.h"
#include "platform/file/file.h"
#include "tests/support/database_cell_writer.h"

namespace vask {
namespace {

using Cell = ovn::test::KeyedCell;

class EnemyAreaManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Loads the table of rows (easy to very hard kinds) through the manager.
  void loadTable(EnemyAreaManager& manager, const std::vector<std::vector<Cell>>& rows) {
    const auto file = ovn::test::writeKeyedCellFile(
        9, {ovn::test::dbCellTable("MINION_SECTOR", {"easy_kind", "normal_kind", "hard_kind", "very_hard_kind"}, rows)});
    platform::file::addMemoryFile("stage/sector.bin", file.bytes.data(), file.bytes.size());
    manager.loadSectorTable("stage/sector.bin");
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int frame = 0; frame < 100 && !manager.isSectorTableReady(); ++frame) {
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    ASSERT_TRUE(manager.isSectorTableReady());
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(EnemyAreaManagerTest, RowValuesFollowTheDifficultyAndTheTerritoryReadsThem) {
  EnemyAreaManager* manager = EnemyAreaManager::createInstance(&root_);
  ASSERT_NE(manager, nullptr);
  TerritoryEnemyLink& link = EnemyManager::territoryLink();
  EXPECT_TRUE(manager->isSectorTableReady());  // nothing asked for
  EXPECT_TRUE(link.isAreaDataReady());
  EXPECT_EQ(link.unitTable(), nullptr);
  manager->loadSectorTable("stage/sector.bin");  // still loading: not ready
  EXPECT_FALSE(link.isAreaDataReady());
  loadTable(*manager, {{Cell::integer(10), Cell::integer(11), Cell::integer(-3), Cell::raw(0, 0)}});
  EXPECT_EQ(link.unitTable(), &manager->sectorTable());

  // No game task: difficulty 0.
  EXPECT_EQ(link.unitTableValue(0), 10);
  GameTask* game = GameTask::createInstance(&root_);
  const std::int32_t expected[] = {10, 11, -3, -1};
  for (std::int32_t difficulty = 0; difficulty < 4; ++difficulty) {
    game->setDifficulty(difficulty);
    EXPECT_EQ(manager->rowDifficultyValue(0), expected[difficulty]) << difficulty;
  }
  game->setDifficulty(4);
  EXPECT_EQ(manager->rowDifficultyValue(0), -1);
  game->setDifficulty(0);
  EXPECT_EQ(manager->rowDifficultyValue(1), -1);  // no such row

  EXPECT_FALSE(manager->hasAreaData(7));
  link.takeAreaData(nullptr, 7);
  link.takeAreaData(nullptr, 7);
  EXPECT_TRUE(manager->hasAreaData(7));
}

}  // namespace
}  // namespace vask
