// The enemy manager's minion files: when it becomes ready, its tuning record
// with the config table's limits, the model-file lookups and the EQS record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/net/net_task.h"
#include "platform/file/file.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/enemy/minion_cells.h"

namespace vask {
namespace {

using namespace test::minion_cells;

// M_LIMITS rows 0 to 3; rows 2 (offline) and 3 (online) differ.
KeyedCellTable limitsTable() {
  // The getters go by column position, so the names are only fillers. Columns a to c feed values
  // 31 to 33, d feeds the guard and escort counts, e to g the culling tiers' values and h to j
  // their distances.
  const std::vector<std::string> columns = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  // Rows 0 and 1 carry no cells; they only push the two rows in use to indices 2 and 3. No cell
  // holds the same number in both rows, so reading the wrong row fails the checks.
  return dbCellTable("M_LIMITS", columns,
                     {{},
                      {},
                      {i(40), i(41), i(42), i(7), i(6), i(5), i(4), f(30.0f), f(20.0f), f(10.0f)},
                      {i(20), i(21), i(22), i(3), i(9), i(8), i(7), f(60.0f), f(40.0f), f(5.0f)}});
}

// Builds a manager under root_ with its files held in memory, so a test decides which files exist
// and steps the loader by hand. Tests add the files first, then create the manager, which requests
// them itself, and then drive the loader until query() answers true.
class EnemyMinionDatabaseTest : public test::ActorFixture {
protected:
  // The notice list and the loader must exist before a test creates the manager, since creation
  // already requests files and a failed file leaves a notice.
  void SetUp() override {
    ActorFixture::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
  // Users go before what they use: the manager and the base fixture's tasks first, then the
  // loader's collected files, then the loader, and the notice list last.
  void TearDown() override {
    EnemyManager::destroy();
    ActorFixture::TearDown();
    if (ovn::Loader* loader = ovn::Loader::getInstance()) loader->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    // Memory files belong to the process and not to the fixture, so without this they would still
    // be there for the next test.
    platform::file::clearMemoryFiles();
  }
  // Every file but those left out, with the model tables holding a row 0.
  void addFiles(const std::vector<std::string>& leftOut = {}) {
    // Answers by comparing path text, so a test leaves a file out by passing its entry from
    // kMinionFilePaths.
    auto wanted = [&](std::int32_t file) {
      for (const std::string& path : leftOut) {
        if (path == EnemyManager::kMinionFilePaths[file]) return false;
      }
      return true;
    };
    if (wanted(EnemyManager::kModelFile)) {
      // Row 0 holds a real name in all four tables, so a lookup that failed to skip it would
      // return "zero.chr" or "none" instead of null. The model table has three rows and the others
      // two, which lets a test tell each table's own row limit apart.
      addFile(EnemyManager::kMinionFilePaths[EnemyManager::kModelFile],
              {dbCellTable("MINION_CHR", {"chr_file"}, {{s("zero.chr")}, {s("soldier.chr")}, {s("flyer.chr")}}),
               dbCellTable("MINION_MOTION_CMD", {"motion_cmd_file"}, {{s("none")}, {s("soldier.bin")}}),
               dbCellTable("MINION_DAMAGE_COLLISION", {"damage_collision_file"}, {{s("none")}, {s("hit.json")}}),
               dbCellTable("MINION_MOVE_COLLISION", {"move_collision_file"}, {{s("none")}, {s("move.json")}})});
    }
    // Kind 501 is minion type 1: level 2 uses model row 2.
    if (wanted(EnemyManager::kParameterFile)) {
      // The model row is read from column 3, so "x" only fills column 2. Both rows share type 1
      // and differ by level: level 1 leads to "soldier.chr" and level 2 to "flyer.chr".
      addFile(EnemyManager::kMinionFilePaths[EnemyManager::kParameterFile],
              {dbCellTable("MINION_PARAM", {"type", "level", "x", "chr"}, {{i(1), i(1), i(0), i(1)}, {i(1), i(2), i(0), i(2)}})});
    }
    // The sector file exists but has no tables. It still has to load, as the manager waits for it
    // and a missing file would leave a notice.
    if (wanted(EnemyManager::kSectorFile)) addFile(EnemyManager::kMinionFilePaths[EnemyManager::kSectorFile], {});
    if (wanted(EnemyManager::kAttackCommandFile)) {
      addFile(EnemyManager::kMinionFilePaths[EnemyManager::kAttackCommandFile],
              {dbCellTable("ATTACK_COMMANDS", {"type", "level"}, {{i(1), i(1)}})});
    }
    if (wanted(EnemyManager::kEqsFile)) {
      // This becomes row 1. It starts as zeros, then takes the cells whose conversion the EQS test
      // checks: 50 in column 3 becomes 0.5, 0 in column 4 becomes 100, 0 in column 11 becomes 1
      // and -2 in column 15 becomes 0.
      std::vector<KeyedCell> row(17, f(0.0f));
      row[3] = f(50.0f);
      row[4] = i(0);
      // Columns 6 and 7 cross over on the way into the record. The unequal numbers show it: 40
      // arrives unchanged as value 6, and 30 arrives as 0.3 in value 7.
      row[7] = f(40.0f);  // value 6
      row[6] = f(30.0f);  // value 7, a percentage
      row[11] = i(0);
      row[15] = f(-2.0f);
      row[16] = f(4.0f);
      // This becomes row 2, the counterpart of row 1: column 3 stays 0 and must read as 1.0, while
      // the whole numbers 9 and 3 are not zero and must come through unchanged.
      std::vector<KeyedCell> zeroRow(17, f(0.0f));
      zeroRow[4] = i(9);
      zeroRow[11] = i(3);
      std::vector<std::string> columns;
      for (int c = 0; c < 17; ++c) columns.push_back("c" + std::to_string(c));
      // Row 0 is filled with 99 so that reading it, where the defaults are due, would show at
      // once.
      addFile(EnemyManager::kMinionFilePaths[EnemyManager::kEqsFile],
              {dbCellTable("MINION_EQS", columns, {std::vector<KeyedCell>(17, f(99.0f)), row, zeroRow})});
    }
    if (wanted(EnemyManager::kConfigFile)) addFile(EnemyManager::kMinionFilePaths[EnemyManager::kConfigFile], {limitsTable()});
    const std::string json = "{\"unit\": 1}";
    platform::file::addMemoryFile(EnemyManager::kUnitParamPath, json.data(), json.size());
  }
  // Runs the loader until the manager is ready; the number of ready tests
  // that answered false first.
  static int settle(EnemyManager& manager) {
    // Calling query() is part of the work and not just a question, because the call that answers
    // true has also bound the tables and applied the limits. A test must therefore settle before
    // it reads any table.
    ovn::Loader* loader = ovn::Loader::getInstance();
    int waits = 0;
    // The cap ends the loop for a manager that never becomes ready. In that case 10000 comes back
    // and nothing fails here, so the caller's own checks have to catch it.
    while (waits < 10000 && !manager.query()) {
      ++waits;
      loader->update();
    }
    return waits;
  }
  // Runs the loader while any file loads, the ready test answering false on
  // every pass; true on the first call after all have ended.
  static void expectReadyOnceAllEnded(EnemyManager& manager) {
    // The loop runs on the loading flags and not on query(), so an answer of true that comes too
    // early is caught on the pass where it happens.
    ovn::Loader* loader = ovn::Loader::getInstance();
    int passes = 0;
    // The unit parameter JSON has a handle of its own and is asked separately from the minion
    // database files.
    while (passes < 10000 && (manager.isDatabaseLoading() || manager.getUnitParamJson().isLoading())) {
      EXPECT_FALSE(manager.query());
      loader->update();
      ++passes;
    }
    // Guards against an empty proof: had nothing been loading, the loop body and its check would
    // never have run.
    EXPECT_GT(passes, 0);
    EXPECT_TRUE(manager.query());
  }
  // Copies the texts out as strings, so the result does not depend on the list afterwards. The
  // list is read without a null check and must have been created by SetUp.
  static std::vector<std::string> notices() {
    std::vector<std::string> out;
    const ovn::ErrorMessage* list = ovn::ErrorMessage::instance_;
    for (std::uint64_t n = 0; n < list->count(); ++n) out.push_back(list->entry(n)->text);
    return out;
  }
};

TEST_F(EnemyMinionDatabaseTest, ReadyOnceEveryFileHasEndedAndTheLimitsApply) {
  addFiles();
  EnemyManager* manager = EnemyManager::create(root_);
  ASSERT_NE(manager, nullptr);
  // Nothing but create() has run so far, so this shows that creation itself requests the files.
  EXPECT_TRUE(manager->isDatabaseLoading());
  EXPECT_FALSE(manager->query());
  // The reference is taken before the files are in and kept for the whole test. The values below
  // change through it once the limits apply, so the manager updates this one record in place.
  const EnemyUnitParam& param = manager->getUnitParam();
  // The defaults before the files are in.
  EXPECT_EQ(param.engageSlots(), 13);
  EXPECT_EQ(param.quadTreeDepth(), 5);
  EXPECT_FLOAT_EQ(param.engageInterval(), 0.3f);
  EXPECT_EQ(param.setupBudgetMs(), 5);
  EXPECT_FLOAT_EQ(param.cullingInterval(), 0.2f);
  EXPECT_FLOAT_EQ(param.pointReserveRadiusSq(), 0.3f);
  // These are the offline starting budgets; a manager created online starts with 100, 100 and 150
  // instead.
  EXPECT_EQ(param.getInt(31), 300);
  EXPECT_EQ(param.getInt(32), 300);
  EXPECT_EQ(param.getInt(33), 200);
  // Each entry is a distance followed by its value, running from the farthest tier to the nearest.
  const EnemyManager::CullingTier defaultTiers[] = {{50.0f, 4}, {25.0f, 3}, {14.0f, 2}};
  for (std::int32_t tier = 0; tier < EnemyManager::kCullingTierCount; ++tier) {
    EXPECT_EQ(manager->getCullingTier(tier).value, defaultTiers[tier].value) << tier;
    EXPECT_FLOAT_EQ(manager->getCullingTier(tier).distance, defaultTiers[tier].distance) << tier;
  }
  EXPECT_EQ(manager->getMinionChrFile(1), nullptr);  // not bound yet

  expectReadyOnceAllEnded(*manager);
  EXPECT_FALSE(manager->isDatabaseLoading());
  EXPECT_NE(manager->getUnitParamJson().root(), nullptr);
  // Offline: M_LIMITS row 2.
  EXPECT_EQ(param.getInt(31), 40);
  // Values 31 to 33 come from columns a to c of row 2, so 300, 300 and 200 have become 40, 41 and
  // 42.
  EXPECT_EQ(param.getInt(32), 41);
  EXPECT_EQ(param.getInt(33), 42);
  // One cell, column d with 7, fills both the guard and the escort count.
  EXPECT_EQ(param.guardMembers(), 7);
  EXPECT_EQ(param.escortMembers(), 7);
  // The table keeps values and distances apart, so a tier is put together from two columns: tier 0
  // takes its value 6 from column e and its distance 30 from column h, tier 2 its 4 from g and its
  // 10 from j.
  const EnemyManager::CullingTier tiers[] = {{30.0f, 6}, {20.0f, 5}, {10.0f, 4}};
  for (std::int32_t tier = 0; tier < EnemyManager::kCullingTierCount; ++tier) {
    EXPECT_EQ(manager->getCullingTier(tier).value, tiers[tier].value) << tier;
    EXPECT_FLOAT_EQ(manager->getCullingTier(tier).distance, tiers[tier].distance) << tier;
    // The record holds the tier values too (149 to 151, 152 to 154).
    EXPECT_EQ(param.getInt(149 + tier), tiers[tier].value) << tier;
    EXPECT_FLOAT_EQ(param.getFloat(152 + tier), tiers[tier].distance) << tier;
  }
  // An empty list also shows that a file without tables, like the sector file here, is not
  // reported.
  EXPECT_TRUE(notices().empty());
}

// The six minion files in their order, then the unit parameters; a second
// create makes no second manager and asks for nothing.
TEST_F(EnemyMinionDatabaseTest, TheMinionFilesThenTheUnitParametersAreRequestedOnceInOrder) {
  addFiles();
  ovn::Loader* loader = ovn::Loader::getInstance();
  EnemyManager* manager = EnemyManager::create(root_);
  ASSERT_NE(manager, nullptr);
  const std::vector<std::string> expected = {
      "resource/common/database/minion/minion_model.bin",
      "resource/common/database/minion/minion_parameter.bin",
      "resource/common/database/minion/minion_sector.bin",
      "resource/common/database/minion/minion_attack_commands.bin",
      "resource/common/database/minion/minion_eqs.bin",
      "resource/common/database/minion/minion_config.bin",
      "resource/common/parameter/unit/param.json",
  };
  // Comparing whole vectors checks order and count together, so a doubled or an extra request
  // fails as well.
  EXPECT_EQ(loader->activePaths(), expected);
  // Counts by dynamic_cast because root_ may have children of other types.
  auto managers = [&] {
    int count = 0;
    for (ovn::TaskBase* child = root_->firstChild(); child; child = child->nextSibling()) {
      count += dynamic_cast<EnemyManager*>(child) ? 1 : 0;
    }
    return count;
  };
  EXPECT_EQ(EnemyManager::create(root_), manager);
  EXPECT_EQ(managers(), 1);
  // The list is unchanged, so the second create() started no load.
  EXPECT_EQ(loader->activePaths(), expected);
}

// Each of the seven files in turn is the only one still loading (the others
// already held and ready), present or missing: the ready test waits for that
// one file whichever it is, and answers true on the first call after it ends.
TEST_F(EnemyMinionDatabaseTest, TheReadyTestWaitsForWhicheverFileLoadsLast) {
  ovn::Loader* loader = ovn::Loader::getInstance();
  std::vector<std::string> paths(EnemyManager::kMinionFilePaths,
                                 EnemyManager::kMinionFilePaths + EnemyManager::kMinionFileCount);
  paths.emplace_back(EnemyManager::kUnitParamPath);
  for (bool present : {true, false}) {
    for (const std::string& last : paths) {
      SCOPED_TRACE(last + (present ? " present" : " missing"));
      // Files from the case before would otherwise still be found when this case leaves one out.
      platform::file::clearMemoryFiles();
      addFiles(present ? std::vector<std::string>{} : std::vector<std::string>{last});
      // These handles keep the other files loaded, so the manager's own requests for them start no
      // new load. They are declared inside the loop, so each case begins with unused handles.
      ovn::DbBinaryFile held[EnemyManager::kMinionFileCount];
      ovn::LH_Json heldJson;
      for (std::int32_t file = 0; file < EnemyManager::kMinionFileCount; ++file) {
        if (last != EnemyManager::kMinionFilePaths[file]) held[file].load(EnemyManager::kMinionFilePaths[file], 1);
      }
      if (last != EnemyManager::kUnitParamPath) heldJson.load(EnemyManager::kUnitParamPath);
      // The held files must have ended before the manager is created, or they would still be
      // listed as active beside the one under test.
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();

      EnemyManager* manager = EnemyManager::create(root_);
      ASSERT_NE(manager, nullptr);
      // Checks the set-up itself: just the one file is active, so the waiting seen below can be
      // put down to it alone.
      ASSERT_EQ(loader->activePaths(), std::vector<std::string>{last});
      int passes = 0;
      // Follows the loader's own count here and not the manager's flags, so the ready test is
      // measured against something independent of the manager.
      while (passes < 10000 && loader->activeCount() > 0) {
        EXPECT_FALSE(manager->query());
        loader->update();
        ++passes;
      }
      EXPECT_TRUE(manager->query());
      // Free the manager and every file before the next case.
      EnemyManager::destroy();
      // A destroyed task is not deleted at once but after a countdown of passes over its parent's
      // dead children. Running them all here makes the manager let go of its files before the next
      // case.
      for (std::int32_t pass = 0; pass < ovn::TaskBase::kDeleteCountdown; ++pass) root_->deleteDeadChildren();
      for (ovn::DbBinaryFile& file : held) file.release(false);
      heldJson.release(false);
      // With the manager and the held handles gone, the files have no user left and can be freed.
      // A file left in memory would already be loaded in the next case, and the check for one
      // active path would fail.
      loader->collect(true);
    }
  }
}

// Asking for the files again lets go of the tables bound to the old ones
// (their bytes may be freed): the views read as empty and the ready test
// binds them to the new files once those are in.
TEST_F(EnemyMinionDatabaseTest, RequestingTheFilesAgainUnbindsTheTablesUntilTheNewOnesAreIn) {
  addFiles();
  EnemyManager* manager = EnemyManager::create(root_);
  settle(*manager);
  ASSERT_EQ(manager->getMinionParamTable().rowCount(), 2);
  // Called on a ready manager, so its tables are still bound to the first set of files at this
  // moment.
  manager->requestDatabases();
  // Collects before anything is read, so a view still bound to the old files would be looking at
  // freed bytes in the checks below.
  ovn::Loader::getInstance()->collect(true);
  EXPECT_FALSE(manager->query());
  EXPECT_EQ(manager->getMinionParamTable().rowCount(), 0);
  EXPECT_EQ(manager->getLimitsTable().rowCount(), 0);
  EXPECT_EQ(manager->getMinionEqsTable().rowCount(), 0);
  // The lookup goes through the parameter and model tables, both unbound now, and has to answer
  // null and not a stale name.
  EXPECT_EQ(manager->getChrFileOfKind(501, 2), nullptr);
  // More than zero means that the manager really waited for the new files and did not count the
  // old ones as ready.
  EXPECT_GT(settle(*manager), 0);
  EXPECT_EQ(manager->getLimitsTable().rowCount(), 4);
  EXPECT_STREQ(manager->getChrFileOfKind(501, 2), "flyer.chr");
}

TEST_F(EnemyMinionDatabaseTest, OnlineStartsWithLowerBudgetsAndReadsTheOnlineRow) {
  // The flag has to be set before the manager is created, because the starting budgets below are
  // already the online ones before any file is in.
  NetTask::create(root_)->setOnlineFlag(0, true);
  addFiles();
  EnemyManager* manager = EnemyManager::create(root_);
  const EnemyUnitParam& param = manager->getUnitParam();
  EXPECT_EQ(param.getInt(31), 100);
  EXPECT_EQ(param.getInt(32), 100);
  EXPECT_EQ(param.getInt(33), 150);
  settle(*manager);
  // Row 3 applies now: 20 and 22 from columns a and c, 3 from d, 9 from e for tier 0 and 5 from j
  // for the distance of tier 2.
  EXPECT_EQ(param.getInt(31), 20);
  EXPECT_EQ(param.getInt(33), 22);
  EXPECT_EQ(param.guardMembers(), 3);
  EXPECT_EQ(manager->getCullingTier(0).value, 9);
  EXPECT_FLOAT_EQ(manager->getCullingTier(2).distance, 5.0f);
}

// A file that cannot be read holds nothing up: the manager is ready, with
// one notice naming the file, and its tables read as empty.
TEST_F(EnemyMinionDatabaseTest, AFailedFileStillLetsTheManagerBecomeReady) {
  const char* lost = EnemyManager::kMinionFilePaths[EnemyManager::kConfigFile];
  addFiles({lost});
  EnemyManager* manager = EnemyManager::create(root_);
  expectReadyOnceAllEnded(*manager);
  // Counts the notices that contain the file name, so a repeated notice for the same file would
  // give 2 and fail.
  std::int32_t naming = 0;
  for (const std::string& notice : notices()) naming += notice.find("minion_config.bin") != std::string::npos ? 1 : 0;
  EXPECT_EQ(naming, 1);
  EXPECT_EQ(manager->getLimitsTable().rowCount(), 0);
  // The starting 300 is gone, so the limits are applied even when their table is empty.
  EXPECT_EQ(manager->getUnitParam().getInt(31), 0);  // a missing table reads as zeros
  // The other files are unaffected: their tables are bound and answer as usual.
  EXPECT_STREQ(manager->getMinionChrFile(1), "soldier.chr");
}

TEST_F(EnemyMinionDatabaseTest, ModelFilesSkipRowZeroAndRowsOutsideTheTable) {
  addFiles();
  EnemyManager* manager = EnemyManager::create(root_);
  settle(*manager);
  EXPECT_EQ(manager->getMinionChrFile(0), nullptr);  // the table has a row 0
  EXPECT_STREQ(manager->getMinionChrFile(2), "flyer.chr");
  EXPECT_EQ(manager->getMinionChrFile(3), nullptr);  // the row count
  EXPECT_EQ(manager->getMinionChrFile(-1), nullptr);
  EXPECT_STREQ(manager->getMinionMotionCmdFile(1), "soldier.bin");
  EXPECT_STREQ(manager->getMinionDamageCollisionFile(1), "hit.json");
  EXPECT_STREQ(manager->getMinionMoveCollisionFile(1), "move.json");
  // Row 2 exists in the model table but not in this one, so each lookup is checked against the row
  // count of its own table.
  EXPECT_EQ(manager->getMinionMoveCollisionFile(2), nullptr);
  // Kind 501 (minion type 1) at level 2 uses model row 2; no row for level 3
  // or for a kind that is no minion.
  EXPECT_STREQ(manager->getChrFileOfKind(501, 2), "flyer.chr");
  EXPECT_EQ(manager->getChrFileOfKind(501, 3), nullptr);
  EXPECT_EQ(manager->getChrFileOfKind(42, 1), nullptr);
}

TEST_F(EnemyMinionDatabaseTest, EqsRecordsTakeTheirDefaultsScalingAndFloors) {
  addFiles();
  EnemyManager* manager = EnemyManager::create(root_);
  settle(*manager);
  EqsParam eqs;
  // Set beforehand to numbers that the defaults do not touch, so that keeping them can be told
  // from writing them.
  eqs.setFloat(15, 7.0f);
  eqs.setFloat(16, 8.0f);
  // Row 0 and a row past the table: the defaults, values 15 and 16 kept.
  for (std::int32_t row : {0, 3}) {
    manager->getEqsParam(eqs, row);
    EXPECT_FLOAT_EQ(eqs.getFloat(0), 3.0f) << row;
    EXPECT_EQ(eqs.getInt(4), 250) << row;
    EXPECT_EQ(eqs.getInt(11), 2) << row;
    EXPECT_FLOAT_EQ(eqs.getFloat(14), 0.3f) << row;
    EXPECT_FLOAT_EQ(eqs.getFloat(15), 7.0f) << row;
    EXPECT_FLOAT_EQ(eqs.getFloat(16), 8.0f) << row;
  }
  // The same record is used again, so a row inside the table must overwrite values 15 and 16 too:
  // 7 and 8 become 0 and 4.
  manager->getEqsParam(eqs, 1);
  EXPECT_FLOAT_EQ(eqs.getFloat(3), 0.5f);   // 50 percent
  EXPECT_FLOAT_EQ(eqs.getFloat(6), 40.0f);  // column 7, as it stands
  EXPECT_FLOAT_EQ(eqs.getFloat(7), 0.3f);   // column 6, a percentage
  EXPECT_EQ(eqs.getInt(4), 100);            // 0 reads as 100
  EXPECT_EQ(eqs.getInt(11), 1);             // 0 reads as 1
  EXPECT_FLOAT_EQ(eqs.getFloat(15), 0.0f);  // negative reads as 0
  EXPECT_FLOAT_EQ(eqs.getFloat(16), 4.0f);
  manager->getEqsParam(eqs, 2);
  EXPECT_FLOAT_EQ(eqs.getFloat(3), 1.0f);  // 0 reads as 1.0
  EXPECT_EQ(eqs.getInt(4), 9);
  EXPECT_EQ(eqs.getInt(11), 3);
}

// A free enemy is taken for a level whose model is its own: the level-2
// enemy though a level-1 one was released first, and none for a level
// without a model.
TEST_F(EnemyMinionDatabaseTest, FreeEnemyIsTakenByItsModel) {
  addFiles();
  EnemyManager* manager = EnemyManager::create(root_);
  settle(*manager);
  // The level-1 enemy comes first so that it is also released first; taking simply the first free
  // enemy of the kind would then return the wrong one.
  Actor_EnemyBase* released[2] = {manager->createEnemyOfKind(501, 1), manager->createEnemyOfKind(501, 2)};
  for (Actor_EnemyBase* enemy : released) {
    ASSERT_NE(enemy, nullptr);
    // The flag is set by hand before the release, which has to succeed for both enemies or the
    // takes below would prove nothing.
    enemy->addFlags2(ActorSimpleModel::kSetupDone);
    ASSERT_TRUE(manager->releaseToFreeList(enemy));
  }
  // Level 3 has no parameter row and so no model; both enemies must stay in the list.
  EXPECT_EQ(manager->takeFreeEnemy(501, 3), nullptr);
  EXPECT_EQ(manager->takeFreeEnemy(501, 2), released[1]);
  // The level-1 enemy is still free, but its model does not match, so it is not handed out as a
  // substitute.
  EXPECT_EQ(manager->takeFreeEnemy(501, 2), nullptr);
  // The two takes that found nothing removed nothing, which leaves the level-1 enemy.
  EXPECT_EQ(manager->getFreeCount(501), 1);
}

// A table row whose integer columns hold 1000 + column, float columns
// column + 0.5 and text columns "c<column>", with the column names "c<n>":
// a getter on a neighbouring column or of the wrong type shows.
struct MinionColumnRow {
  std::vector<std::string> names;
  std::vector<KeyedCell> cells;
};
// A getter's answer against the cell it should read, as a double.
struct MinionColumnCase {
  const char* getter;
  double value;
  double expected;
};
template <class T>
double asColumnValue(T value) {
  // Brings flags, whole numbers and floats to one type, so that a single table can hold the cases.
  // A flag becomes 0 or 1, and the numbers used here are all exact in a double.
  return static_cast<double>(value);
}

// The text test is asked first, then the integer test, and a column that neither claims becomes a
// float. With the parameter table's rules, column 7 holds "c7", column 17 holds 1017 and column 21
// holds 21.5.
template <class IsText, class IsInteger>
MinionColumnRow minionColumnRow(int columns, IsText isText, IsInteger isInteger) {
  MinionColumnRow row;
  for (int c = 0; c < columns; ++c) {
    row.names.push_back("c" + std::to_string(c));
    row.cells.push_back(isText(c)      ? s("c" + std::to_string(c))
                        : isInteger(c) ? i(1000 + c)
                                       : f(static_cast<float>(c) + 0.5f));
  }
  return row;
}

// Each MINION_PARAM getter reads its own column.
TEST_F(EnemyMinionDatabaseTest, EachParameterGetterReadsItsOwnColumn) {
  // The standard parameter file is left out because the wide one built below takes the same path.
  addFiles({EnemyManager::kMinionFilePaths[EnemyManager::kParameterFile]});
  constexpr int kColumns = 109;
  MinionColumnRow row = minionColumnRow(
      kColumns, [](int c) { return c == 7 || (c >= 63 && c <= 66); },
      [](int c) {
        return c <= 6 || c == 17 || c == 18 || c == 20 || c == 24 || (c >= 27 && c <= 30) || c == 60 || c == 61 ||
               c == 87 || c >= 93;
      });
  // The first two cells are the key that findRow() searches by, so they get a plain type 1 and
  // level 7 in place of 1000 and 1001.
  row.cells[0] = i(1);
  row.cells[1] = i(7);
  // Row 0 is all zeros and the numbered cells sit in row 1, so a getter that ignored its row
  // argument would return 0.
  addFile(EnemyManager::kMinionFilePaths[EnemyManager::kParameterFile],
          {dbCellTable("MINION_PARAM", row.names, {std::vector<KeyedCell>(kColumns, i(0)), row.cells})});
  EnemyManager* manager = EnemyManager::create(root_);
  settle(*manager);
  const std::int32_t r = manager->getMinionParamTable().findRow(1, 7);
  ASSERT_EQ(r, 1);
  const MinionParamColumns p = manager->getMinionParams();
  // Indexed getters are checked by their column arithmetic. The attack columns form four groups of
  // six from column 31, so memberAttackGap 2 is 31 + 2 * 6 = 43 and attackBudget 3 is 36 + 3 * 6 =
  // 54, its 54.5 cut to 54. Colours start at 93 with eight columns a set and four a half: set 1,
  // B, alpha is 93 + 8 + 4 + 3 = 108. Flag getters turn cells such as 1018 into 1, and an index or
  // row out of range gives 0.
  const MinionColumnCase cases[] = {
      {"minionType", asColumnValue(p.minionType(r)), 1},
      {"level", asColumnValue(p.level(r)), 7},
      {"modelRow", asColumnValue(p.modelRow(r)), 1003},
      {"motionCommandRow", asColumnValue(p.motionCommandRow(r)), 1004},
      {"damageCollisionRow", asColumnValue(p.damageCollisionRow(r)), 1005},
      {"moveCollisionRow", asColumnValue(p.moveCollisionRow(r)), 1006},
      {"moveSpeed", asColumnValue(p.moveSpeed(r)), 8.5},
      {"unitWalkSpeed", asColumnValue(p.unitWalkSpeed(r)), 9.5},
      {"runSpeed", asColumnValue(p.runSpeed(r)), 10.5},
      {"walkDistance", asColumnValue(p.walkDistance(r)), 11.5},
      {"runDistance", asColumnValue(p.runDistance(r)), 12.5},
      {"turnSpeed", asColumnValue(p.turnSpeed(r)), 13.5},
      {"walkSpeed", asColumnValue(p.walkSpeed(r)), 14.5},
      {"hitWalkSpeed", asColumnValue(p.hitWalkSpeed(r)), 15.5},
      {"knockbackScale", asColumnValue(p.knockbackScale(r)), 16.5},
      {"column17", asColumnValue(p.column17(r)), 1017},
      {"column18Flag", asColumnValue(p.column18Flag(r)), 1},
      {"groupBehaviour", asColumnValue(p.groupBehaviour(r)), 1020},
      {"fallAccelerationA", asColumnValue(p.fallAccelerationA(r)), 21.5},
      {"fallAccelerationB", asColumnValue(p.fallAccelerationB(r)), 22.5},
      {"fallAccelerationC", asColumnValue(p.fallAccelerationC(r)), 23.5},
      {"regenEnabled", asColumnValue(p.regenEnabled(r)), 1},
      {"regenDelay", asColumnValue(p.regenDelay(r)), 25.5},
      {"regenRate", asColumnValue(p.regenRate(r)), 26.5},
      {"column27Flag", asColumnValue(p.column27Flag(r)), 1},
      {"column28", asColumnValue(p.column28(r)), 1028},
      {"unitColumn29", asColumnValue(p.unitColumn29(r)), 1029},
      {"unitColumn30", asColumnValue(p.unitColumn30(r)), 1030},
      {"memberAttackGap 2", asColumnValue(p.memberAttackGap(r, 2)), 43.5},
      {"attackIntervalMin 0", asColumnValue(p.attackIntervalMin(r, 0)), 32.5},
      {"attackIntervalMax 3", asColumnValue(p.attackIntervalMax(r, 3)), 51.5},
      {"attackDurationMin 1", asColumnValue(p.attackDurationMin(r, 1)), 40.5},
      {"attackDurationMax 1", asColumnValue(p.attackDurationMax(r, 1)), 41.5},
      {"attackBudget 3 (whole)", asColumnValue(p.attackBudget(r, 3)), 54},
      {"attackIntervalMin 4", asColumnValue(p.attackIntervalMin(r, 4)), 0},
      {"keepRange", asColumnValue(p.keepRange(r)), 55.5},
      {"engageRange", asColumnValue(p.engageRange(r)), 56.5},
      {"spawnScatter", asColumnValue(p.spawnScatter(r)), 57.5},
      {"aiPattern", asColumnValue(p.aiPattern(r)), 1060},
      {"respawnCount", asColumnValue(p.respawnCount(r)), 1061},
      {"respawnDelay", asColumnValue(p.respawnDelay(r)), 62.5},
      {"column68", asColumnValue(p.column68(r)), 68.5},
      {"counterRatioPercent 3", asColumnValue(p.counterRatioPercent(r, 3)), 72.5},
      {"counterRatioPercent -1", asColumnValue(p.counterRatioPercent(r, -1)), 0},
      {"kindFloat 22", asColumnValue(p.kindFloat(r, 22)), 90.5},
      {"kindInt 19", asColumnValue(p.kindInt(r, 19)), 1087},
      {"kindFloat 23", asColumnValue(p.kindFloat(r, 23)), 0},
      {"column91", asColumnValue(p.column91(r)), 91.5},
      {"column92", asColumnValue(p.column92(r)), 92.5},
      {"colour set 0 A red", asColumnValue(p.colourChannel(r, 0, 0, 0)), 1093},
      {"colour set 0 B blue", asColumnValue(p.colourChannel(r, 0, 1, 2)), 1099},
      {"colour set 1 B alpha", asColumnValue(p.colourChannel(r, 1, 1, 3)), 1108},
      {"colour set 2", asColumnValue(p.colourChannel(r, 2, 0, 0)), 0},
      {"colour channel 4", asColumnValue(p.colourChannel(r, 0, 0, 4)), 0},
      {"no row", asColumnValue(p.moveSpeed(-1)), 0},
  };
  for (const MinionColumnCase& c : cases) EXPECT_DOUBLE_EQ(c.value, c.expected) << c.getter;
  EXPECT_STREQ(p.effectContainer(r), "c7");
  // The names lie in columns 63 to 66, one for each slot from 0 to 3. A slot outside that range
  // gives null, where the number getters give 0.
  EXPECT_STREQ(p.lockonPartName(r, 0), "c63");
  EXPECT_STREQ(p.lockonPartName(r, 3), "c66");
  EXPECT_EQ(p.lockonPartName(r, 4), nullptr);
  EXPECT_EQ(p.lockonPartName(r, -1), nullptr);
}

// The same for the attack commands' columns.
TEST_F(EnemyMinionDatabaseTest, EachAttackCommandGetterReadsItsOwnColumn) {
  addFiles({EnemyManager::kMinionFilePaths[EnemyManager::kAttackCommandFile]});
  // This table gets no filler row: the numbered cells are row 0, which is an ordinary row here,
  // unlike in the model tables. Row 1 is then past the end and serves as the "no row" case.
  const MinionColumnRow row = minionColumnRow(
      39, [](int c) { return c == 3 || c == 19 || c >= 34; },
      [](int c) { return c <= 2 || c == 10 || c == 13 || c == 16 || (c >= 25 && c <= 29); });
  addFile(EnemyManager::kMinionFilePaths[EnemyManager::kAttackCommandFile],
          {dbCellTable("ATTACK_COMMANDS", row.names, {row.cells})});
  EnemyManager* manager = EnemyManager::create(root_);
  settle(*manager);
  const AttackCommandColumns a = manager->getAttackCommandColumns();
  const MinionColumnCase cases[] = {
      {"minionType", asColumnValue(a.minionType(0)), 1000},
      {"level", asColumnValue(a.level(0)), 1001},
      {"flyingList", asColumnValue(a.flyingList(0)), 1},
      {"probabilityPercent", asColumnValue(a.probabilityPercent(0)), 4.5},
      {"transProbabilityPercent", asColumnValue(a.transProbabilityPercent(0)), 5.5},
      {"shortRangeMin", asColumnValue(a.shortRangeMin(0)), 6.5},
      {"shortRangeMax", asColumnValue(a.shortRangeMax(0)), 7.5},
      {"longRangeMin", asColumnValue(a.longRangeMin(0)), 8.5},
      {"longRangeMax", asColumnValue(a.longRangeMax(0)), 9.5},
      {"checkAngle", asColumnValue(a.checkAngle(0)), 1},
      {"delayTimeMin", asColumnValue(a.delayTimeMin(0)), 11.5},
      {"delayTimeMax", asColumnValue(a.delayTimeMax(0)), 12.5},
      {"forceCounter", asColumnValue(a.forceCounter(0)), 1},
      {"blockAngleMin", asColumnValue(a.blockAngleMin(0)), 14.5},
      {"blockAngleMax", asColumnValue(a.blockAngleMax(0)), 15.5},
      {"stopAttackAngleLimit", asColumnValue(a.stopAttackAngleLimit(0)), 1},
      {"stopAttackAngleMin", asColumnValue(a.stopAttackAngleMin(0)), 17.5},
      {"stopAttackAngleMax", asColumnValue(a.stopAttackAngleMax(0)), 18.5},
      {"lookTargetRotRate", asColumnValue(a.lookTargetRotRate(0)), 20.5},
      {"hpMinPercent", asColumnValue(a.hpMinPercent(0)), 21.5},
      {"hpMaxPercent", asColumnValue(a.hpMaxPercent(0)), 22.5},
      {"shotValueA", asColumnValue(a.shotValueA(0)), 23.5},
      {"shotValueB", asColumnValue(a.shotValueB(0)), 24.5},
      {"shotValueC", asColumnValue(a.shotValueC(0)), 1025},
      {"shotValueD", asColumnValue(a.shotValueD(0)), 1026},
      {"kind", asColumnValue(a.kind(0)), 1027},
      {"intParam28", asColumnValue(a.intParam28(0)), 1028},
      {"intParam29", asColumnValue(a.intParam29(0)), 1029},
      {"floatParam31", asColumnValue(a.floatParam31(0)), 31.5},
      {"floatParam32", asColumnValue(a.floatParam32(0)), 32.5},
      {"no row", asColumnValue(a.shortRangeMin(1)), 0},
  };
  for (const MinionColumnCase& c : cases) EXPECT_DOUBLE_EQ(c.value, c.expected) << c.getter;
  // Texts need a list of their own, since they cannot be turned into a double and are compared by
  // content.
  const struct {
    const char* getter;
    const char* value;
    const char* expected;
  } texts[] = {
      {"commandName", a.commandName(0), "c3"}, {"lookTargetMotion", a.lookTargetMotion(0), "c19"},
      {"loopMotion", a.loopMotion(0), "c34"},   {"endMotion", a.endMotion(0), "c35"},
      {"command2", a.command2(0), "c36"},       {"command3", a.command3(0), "c37"},
      {"command4", a.command4(0), "c38"},
  };
  for (const auto& t : texts) EXPECT_STREQ(t.value, t.expected) << t.getter;
}

}  // namespace
}  // namespace vask
