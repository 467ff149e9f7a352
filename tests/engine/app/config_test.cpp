/*
 * Exercises the debug switches of Config through its instance methods, its static readers and the
 * raw byte behind a switch. The fixture makes a fresh instance for each of its tests, so a switch
 * changed in one test can't leak into the next. The loader test builds on the loader's fixture
 * instead, and so creates and destroys Config itself while real files are loaded through the
 * switch's effect.
 */
#include "engine/app/config.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/engine/core/load/loader_fixture.h"

namespace ovn {
namespace {

class ConfigTest : public ::testing::Test {
protected:
  // A failed assertion here makes gtest skip the test body, so the tests can use config_ without a
  // null check; TearDown still runs.
  void SetUp() override {
    Config::createInstance();
    config_ = Config::getInstance();
    ASSERT_NE(config_, nullptr);
  }
  void TearDown() override { Config::destroyInstance(); }

  // Borrowed from the singleton: it dangles once destroyInstance() has run, after which only the
  // static functions may be used.
  Config* config_ = nullptr;
};

// ---- invalid input -----------------------------------------------------------------

TEST_F(ConfigTest, OutOfRangeSwitchesReadOffAndIgnoreWrites) {
  // One value below the table, the first index past its end, and one far beyond it.
  for (auto which : {static_cast<Config::Switch>(-1), Config::kSwitchCount, static_cast<Config::Switch>(1000)}) {
    EXPECT_FALSE(config_->isOn(which));
    config_->setSwitch(which, true);
    // Called directly as well, because code that edits a byte in place reports the change this way
    // without going through setSwitch.
    config_->switchChanged(which);
    EXPECT_FALSE(config_->isOn(which));
    EXPECT_EQ(config_->switchByte(which), nullptr);
    EXPECT_EQ(Config::label(which), nullptr);
    EXPECT_FALSE(Config::defaultValue(which));
  }
}

// ---- stated values ----------------------------------------------------------------

TEST_F(ConfigTest, SwitchesStartAtTheirDefaults) {
  struct Case {
    Config::Switch which;
    const char* label;
    bool on;
  } cases[] = {
      {Config::kDrawErrorMessage, "DrawErrorMessage", false},
      {Config::kDrawSystemInfo, "DrawSystemInfo", false},
      {Config::kDrawMap, "DrawMap", true},
      {Config::kDrawChara, "DrawChara", true},
      {Config::kDrawCharaPosition, "DrawCharaPosition", false},
      {Config::kDrawEnemyInfo, "DrawEnemyInfo", false},
      {Config::kDrawInfinityEnemy, "DrawInfinityEnemy", true},
      {Config::kDrawTargetEnemyList, "DrawTargetEnemyList", false},
      {Config::kDrawEnemyAreaInfo, "DrawEnemyAreaInfo", false},
      {Config::kDrawEnemyKillInfo, "DrawEnemyKillInfo", false},
      {Config::kDrawEnemyDownPos, "DrawEnemyDownPos", false},
      {Config::kDrawEnemyAttackIcon, "DrawEnemyAttackIcon", false},
      {Config::kDrawEnemyAttackRange, "DrawEnemyAttackRange", false},
      {Config::kDrawEnemyHeroInfo, "DrawEnemyHeroInfo", false},
      {Config::kDrawEnemySpawnPoint, "DrawEnemySpawnPoint", false},
      {Config::kDrawEnemyArea, "DrawEnemyArea", false},
      {Config::kDrawEnemyWayPoint, "DrawEnemyWayPoint", false},
      {Config::kDrawEnemyUnit, "DrawEnemyUnit", false},
      {Config::kDrawGadget, "DrawGadget", true},
      {Config::kDrawMarkGadget, "DrawMarkGadget", false},
      {Config::kDrawEventCollision, "DrawEventCollision", false},
      {Config::kDrawEventTimeLine, "DrawEventTimeLine", false},
      {Config::kDrawUI, "DrawUI", true},
      {Config::kDrawSpiralReaction, "DrawSpiralReaction", false},
      {Config::kDrawSpFormationAreas, "DrawSpFormationAreas", false},
      {Config::kIsSmallMindows, "IsSmallMindows", true},
      {Config::kUseModelListMindows, "UseModelListMindows", false},
      {Config::kUseSoundInGamePreview, "UseSoundInGamePreview", false},
      {Config::kMax30FPS, "Max30FPS", false},
      {Config::kUseTestData, "UseTestData", false},
      {Config::kMinionSpawnPs4, "Minion spawn: PS4 mode", false},
      {Config::kMinionSpawnVita, "Minion spawn: Vita mode", false},
      {Config::kMinionSpawnSwitch, "Minion spawn: Switch mode", false},
  };
  // Ties the table to the enum's size: a switch added without a row here stops the build.
  static_assert(sizeof(cases) / sizeof(cases[0]) == Config::kSwitchCount);
  config_->load(Config::kPath);  // reads nothing
  // The label, the instance reader, the static reader and the raw byte must agree; the byte holds
  // exactly 0 or 1.
  for (const Case& c : cases) {
    EXPECT_STREQ(Config::label(c.which), c.label);
    EXPECT_EQ(config_->isOn(c.which), c.on) << c.label;
    EXPECT_EQ(Config::isSwitchOn(c.which), c.on) << c.label;
    EXPECT_EQ(*config_->switchByte(c.which), c.on ? 1 : 0) << c.label;
  }
  // Without an instance the readers see the defaults too.
  Config::destroyInstance();
  // TearDown destroys the instance a second time after this, so destroyInstance() has to accept
  // that none exists.
  for (const Case& c : cases) EXPECT_EQ(Config::isSwitchOn(c.which), c.on) << c.label;
}

// ---- scenarios ------------------------------------------------------------------------

// The debug menu edits the byte in place; readers see it at their next test.
TEST_F(ConfigTest, EditedByteIsSeenByReaders) {
  *config_->switchByte(Config::kDrawUI) = 0;
  // The write above bypasses setSwitch, so the change has to be announced by hand.
  config_->switchChanged(Config::kDrawUI);
  EXPECT_FALSE(Config::isSwitchOn(Config::kDrawUI));
  config_->setSwitch(Config::kMax30FPS, true);
  EXPECT_TRUE(Config::isSwitchOn(Config::kMax30FPS));
}

TEST_F(ConfigTest, MinionSpawnModesAreAChoiceOfAtMostOne) {
  const Config::Switch modes[] = {Config::kMinionSpawnPs4, Config::kMinionSpawnVita, Config::kMinionSpawnSwitch};
  // Turning on the second mode must clear the first, with no explicit switch-off in between.
  config_->setSwitch(Config::kMinionSpawnPs4, true);
  config_->setSwitch(Config::kMinionSpawnVita, true);
  EXPECT_FALSE(config_->isOn(Config::kMinionSpawnPs4));
  EXPECT_TRUE(config_->isOn(Config::kMinionSpawnVita));
  // Starts with Vita on, so each pass moves the choice to another mode. The last pass leaves
  // Switch mode on, which the step after the loop relies on.
  for (Config::Switch chosen : modes) {
    config_->setSwitch(chosen, true);
    for (Config::Switch mode : modes) EXPECT_EQ(config_->isOn(mode), mode == chosen);
  }
  // Turning the chosen one off leaves none.
  config_->setSwitch(Config::kMinionSpawnSwitch, false);
  for (Config::Switch mode : modes) EXPECT_FALSE(config_->isOn(mode));
}

// The test-data switch steers the loader to the test folder and back.
using ConfigLoaderTest = test::LoaderFixture;

TEST_F(ConfigLoaderTest, TestDataSwitchSetsTheLoaderOverride) {
  Config::createInstance();
  Config* config = Config::getInstance();
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(write("resource/common/x.bin", "real"));
  // The same file name with different contents, so the bytes loaded tell which folder was read.
  ASSERT_TRUE(write("resource/test/__target__/x.bin", "test"));

  config->setSwitch(Config::kUseTestData, true);
  {
    // The block ends this handle's life before the override is flipped, so the second load starts
    // from a new handle.
    LH_Binary handle;
    EXPECT_EQ(handle.loadSync("resource/common/x.bin", 0), LOAD_STATE_READY);
    EXPECT_EQ(bytesOf(handle), "test");
  }
  config->setSwitch(Config::kUseTestData, false);
  {
    LH_Binary handle;
    EXPECT_EQ(handle.loadSync("resource/common/x.bin", 0), LOAD_STATE_READY);
    EXPECT_EQ(bytesOf(handle), "real");
  }
  Config::destroyInstance();
  // Without a loader the callback has nothing to set.
  Loader::destroy();
  Config::createInstance();
  // The new instance starts with this switch off, so this is a real change; its value must be
  // stored even though there is no loader to steer.
  Config::getInstance()->setSwitch(Config::kUseTestData, true);
  EXPECT_TRUE(Config::isSwitchOn(Config::kUseTestData));
  Config::destroyInstance();
}

}  // namespace
}  // namespace ovn
