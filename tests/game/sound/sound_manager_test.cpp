// The game sound manager's sheet index table: bank names to cue-sheet slots.

#include "game/sound/sound_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "tests/engine/sound/sound_fixture.h"

namespace vask {
namespace {

TEST(SoundManagerSheetIndex, BankNamesGiveTheirSlotsByNameAndByNameId) {
  EXPECT_EQ(SoundManager::sheetIndexByName(nullptr), -1);
  struct Case {
    const char* name;
    std::int32_t index;
  };
  const Case cases[] = {
      {"SYSTEM", 0},         {"BANK_SYSTEM", 0},  {"BUSSFX", 1},      {"STAGE", 2},       {"BANK_ACTION", 3},
      {"BANK_CH501", 4},     {"BANK_CH501S", 5},  {"BANK_CH601", 6},  {"BANK_CH505", 7},  {"BANK_CH604", 8},
      {"BANK_CH603", 9},     {"BANK_CH605", 10},  {"BANK_CH701", 11}, {"BANK_MAINTHEME", 12},
      {"ACTSE", -1},         {"BANK_ACTSE", -1},  {"ACTVOICE", -2},   {"BANK_ACTVOICE", -2},
      // Unknown: compared exactly, no prefix added or case folded.
      {"CH501", -1},         {"system", -1},      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SoundManager::sheetIndexByName(c.name), c.index);
    EXPECT_EQ(SoundManager::sheetIndexByNameId(ovn::crc32String(c.name)), c.index);
  }
}

TEST(SoundManager, PlaysGiveEmptyHandlesAndKeepTheLastRequest) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  SoundManager* sound = SoundManager::createInstance(&root);
  ASSERT_NE(sound, nullptr);
  // Refused plays leave no request.
  EXPECT_TRUE(sound->playCueByName(-1, "SE_A", nullptr, 0, 1.0f).isEmpty());
  EXPECT_TRUE(sound->playCueByName(2, nullptr, nullptr, 0, 1.0f).isEmpty());
  EXPECT_TRUE(sound->playMappedCue(-2, 7, nullptr, 0, 1.0f).isEmpty());
  EXPECT_EQ(sound->requestCount(), 0u);

  const float at[4] = {1.0f, 2.0f, 3.0f, 0.0f};
  EXPECT_TRUE(sound->playCueByName(2, "SE_A_LONGER_THAN_THIRTY_ONE_CHARACTERS", at, 3, 0.5f).isEmpty());
  SoundManager::CueRequest request = sound->lastRequest();
  EXPECT_EQ(request.sheet, 2);
  EXPECT_EQ(request.cueId, ovn::crc32String("SE_A_LONGER_THAN_THIRTY_ONE_CHARACTERS"));
  EXPECT_STREQ(request.name, "SE_A_LONGER_THAN_THIRTY_ONE_CHA");
  EXPECT_TRUE(request.hasPosition);
  EXPECT_EQ(request.position[2], 3.0f);
  EXPECT_EQ(request.flags, 3u);
  EXPECT_EQ(request.volume, 0.5f);

  EXPECT_TRUE(sound->playMappedCue(0, 0x1234, nullptr, 2, 1.0f).isEmpty());
  request = sound->lastRequest();
  EXPECT_EQ(request.cueId, 0x1234u);
  EXPECT_STREQ(request.name, "");
  EXPECT_FALSE(request.hasPosition);
  EXPECT_EQ(sound->requestCount(), 2u);
  root.destroyChildren();
}

TEST(SoundManager, CueSheetSlotsAndMixStatesAreKeptUntilReleased) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  SoundManager* sound = SoundManager::createInstance(&root);
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->loadCueSheet(SoundManager::kMainThemeSheet, "maintheme.acb"));
  EXPECT_FALSE(sound->isCueSheetLoading(SoundManager::kMainThemeSheet));
  EXPECT_STREQ(sound->cueSheetFile(12), "maintheme.acb");
  EXPECT_FALSE(sound->loadCueSheet(20, "x.acb"));
  EXPECT_FALSE(sound->loadCueSheet(-1, "x.acb"));
  EXPECT_STREQ(sound->cueSheetFile(20), "");
  sound->releaseCueSheet(12);
  EXPECT_STREQ(sound->cueSheetFile(12), "");
  sound->requestMixState(3, 0);
  EXPECT_TRUE(sound->isMixStateRequested(3));
  sound->releaseMixState(3);
  EXPECT_FALSE(sound->isMixStateRequested(3));
  sound->requestMixState(8, 0);  // outside: nothing
  EXPECT_FALSE(sound->isMixStateRequested(8));
  root.destroyChildren();
}

TEST(SoundManager, SheetsLoadedByNameTakeIdsAfterTheSlotsUntilReleased) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  SoundManager* sound = SoundManager::createInstance(&root);
  ASSERT_NE(sound, nullptr);
  const std::string tooLong(SoundManager::kNamedSheetCapacity, 'x');
  for (const char* name : {static_cast<const char*>(nullptr), "", tooLong.c_str()}) {
    EXPECT_EQ(sound->loadCueSheetByName(name), -1);
  }
  const std::int32_t first = sound->loadCueSheetByName("ch001_voice");
  EXPECT_EQ(first, SoundManager::kSheetSlots);
  EXPECT_STREQ(sound->cueSheetFile(first), "ch001_voice");
  EXPECT_FALSE(sound->isCueSheetLoading(first));
  std::int32_t last = first;
  for (std::int32_t i = 1; i < SoundManager::kNamedSheets; ++i) last = sound->loadCueSheetByName("more");
  EXPECT_EQ(last, SoundManager::kSheetSlots + SoundManager::kNamedSheets - 1);
  EXPECT_EQ(sound->loadCueSheetByName("full"), -1);
  sound->releaseCueSheet(first);
  EXPECT_STREQ(sound->cueSheetFile(first), "");
  EXPECT_EQ(sound->loadCueSheetByName("again"), first);
  root.destroyChildren();
}

// Over the engine sound manager: slots are its sheet ids, plays and the
// parallel update go to it.
using SoundManagerOverEngine = ovn::sound::test::SoundFixture;

TEST_F(SoundManagerOverEngine, PlaysLoadsAndTheParallelUpdateReachTheEngine) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  SoundManager* sound = SoundManager::createInstance(&root);
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(write("maintheme.acb", ovn::test::writeLoopingCueSheet("BGM_MAINTHEME_M", false)));
  ASSERT_TRUE(sound->loadCueSheet(SoundManager::kMainThemeSheet, "maintheme.acb"));
  EXPECT_TRUE(sound->isCueSheetLoading(SoundManager::kMainThemeSheet));
  settle();
  EXPECT_FALSE(sound->isCueSheetLoading(SoundManager::kMainThemeSheet));
  ovn::sound::SoundHandle theme = sound->playCueByName(SoundManager::kMainThemeSheet, "BGM_MAINTHEME_M", nullptr, 0, 1.0f);
  ASSERT_FALSE(theme.isEmpty());
  EXPECT_TRUE(theme.isLoop());
  const float at[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  ovn::sound::SoundHandle placed = sound->playMappedCue(SoundManager::kMainThemeSheet, 0, at, 0, 1.0f);
  ASSERT_FALSE(placed.isEmpty());
  EXPECT_TRUE(placed.isPositioned());
  EXPECT_EQ(placed.getPosition().z, 3.0f);
  const std::uint64_t steps = platform::audio::state().serverSteps;
  sound->collisionParallelUpdate(1.0f / 30.0f);
  EXPECT_EQ(platform::audio::state().serverSteps, steps + 1);
  EXPECT_TRUE(theme.isPlaying());
  theme.release();
  placed.release();
  sound->releaseCueSheet(SoundManager::kMainThemeSheet);
  EXPECT_EQ(manager_->findSoundData(SoundManager::kMainThemeSheet), nullptr);
  // A slot this manager did not load gives nothing back.
  manager_->loadCueSheet(5, "maintheme.acb");
  sound->releaseCueSheet(5);
  EXPECT_NE(manager_->findSoundData(5), nullptr);
  root.destroyChildren();
}

}  // namespace
}  // namespace vask
