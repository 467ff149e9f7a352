// The game sound manager: the sheet index table, the sound configuration
// and its resident banks, sheet records and cue tables, culled plays, mix
// states and category fades, cloth cue names, hero voices, character
// sheets, ultimate BGMs and resume points.

#include "game/sound/sound_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/sound/sound_manager.h"
#include "game/database/db_record_table.h"
#include "game/sound/sound_analyzer.h"
#include "game/sound/sound_stream.h"
#include "tests/engine/sound/sound_fixture.h"
#include "tests/support/cue_sheet_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/sound_config_writer.h"

namespace vask {
namespace {

TEST(SoundManagerSheetIndex, BankNamesGiveTheirSlotsByNameAndByNameId) {
  EXPECT_EQ(SoundManager::sheetIndexByName(nullptr), -1);
  struct Case {
    const char* name;
    std::int32_t index;
  };
  // Names without a slot come back as two different negatives, -1 and -2, so a test for -1 alone
  // does not catch ACTVOICE.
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
    // The lookup by id gets the hash of the same name and has to agree with the lookup by name in
    // every row, the negative results included.
    EXPECT_EQ(SoundManager::sheetIndexByNameId(ovn::crc32String(c.name)), c.index);
  }
}

TEST(SoundManagerClothCue, VariantsOfCharacterAndGenericClothCues) {
  struct Case {
    std::int32_t kind;
    const char* name;
    std::int32_t variant;
    const char* expected;
  };
  // Variants 1, 2 and 3 append _ARMOR, _SP and _CLOTH, and 0 appends nothing. In the last two rows
  // the limit counts the terminator: 30 characters plus _ARMOR need 37 bytes and stay as they are,
  // while 27 plus _SP need 31 and fit.
  const Case cases[] = {
      {-1, "CH001_CLOTH_X", 1, "CH001_CLOTH_X_ARMOR"},
      {-1, "CH001_CLOTH_X", 2, "CH001_CLOTH_X_SP"},
      {-1, "CH001_CLOTH_X", 3, "CH001_CLOTH_X_CLOTH"},
      {-1, "CH001_CLOTH_X", 0, "CH001_CLOTH_X"},
      {-1, "CH001_CLOTH", 1, "CH001_CLOTH_ARMOR"},     // 11 characters: long enough
      {-1, "CLOTH_RUN", 2, "CLOTH_RUN"},               // a generic cue keeps its name for kind -1
      {0, "CLOTH_RUN", 2, "CLOTH_RUN_SP"},
      {0, "CLOTH_WHOOSH", 1, "CLOTH_WHOOSH_ARMOR"},
      {0, "CLOTH_RUN", 0, "CLOTH_RUN"},
      {0, "CH001_CLOTH_X", 1, "CH001_CLOTH_X"},        // not a generic cue
      {5, "FOOT_RUN", 2, "FOOT_RUN"},
      // A suffix that would not fit within 32 bytes is not added.
      {-1, "CH001_CLOTH_ABCDEFGHIJKLMNOPQR", 1, "CH001_CLOTH_ABCDEFGHIJKLMNOPQR"},
      {-1, "CH001_CLOTH_ABCDEFGHIJKLMNO", 2, "CH001_CLOTH_ABCDEFGHIJKLMNO_SP"},
  };
  for (const Case& c : cases) {
    char out[32];
    SoundManager::clothCueName(c.kind, c.name, c.variant, out);
    EXPECT_STREQ(out, c.expected) << c.kind << " " << c.name << " " << c.variant;
  }
  char out[32];
  // The name itself is 38 characters long, so even without a suffix it is cut to 31 characters and
  // a terminator.
  SoundManager::clothCueName(0, "CH001_CLOTH_ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, out);
  EXPECT_EQ(std::string(out).size(), 31u);
  // The buffer still holds the 31 characters of the call before, so the empty result shows that a
  // null name clears the output.
  SoundManager::clothCueName(-1, nullptr, 1, out);
  EXPECT_STREQ(out, "");
}

TEST(SoundManager, PlaysWithoutTheEngineGiveEmptyHandlesAndKeepTheLastRequest) {
  // A plain root task with no engine sound manager behind it: plays can only fail here, which
  // leaves the bookkeeping of the game's manager to be checked on its own.
  ovn::TaskBase root(nullptr, "root", 0, 0);
  SoundManager* sound = SoundManager::createInstance(&root);
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(SoundManager::exists());
  // Its children: the analyzer.
  EXPECT_NE(SoundAnalyzer::getInstance(), nullptr);
  EXPECT_TRUE(sound->playCueByName(-1, "X", nullptr, 0, 1.0f).isEmpty());
  EXPECT_TRUE(sound->playCueByName(0, "", nullptr, 0, 1.0f).isEmpty());
  // A negative sheet and an empty cue name are turned away before they are recorded, so neither
  // counts as a request.
  EXPECT_EQ(sound->requestCount(), 0u);
  const float at[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  // This request has valid arguments, so it is recorded in full although its handle is empty too.
  EXPECT_TRUE(sound->playCueByName(2, "SE_HIT", at, 1, 0.5f).isEmpty());
  SoundManager::CueRequest request = sound->lastRequest();
  EXPECT_EQ(request.sheet, 2);
  EXPECT_STREQ(request.name, "SE_HIT");
  EXPECT_EQ(request.cueId, ovn::crc32String("SE_HIT"));
  EXPECT_TRUE(request.hasPosition);
  EXPECT_EQ(request.position[2], 3.0f);
  // Sheets by name are kept under the manager's own ids.
  const std::int32_t first = sound->loadCueSheetByName("ch001_voice");
  // Ids for sheets loaded by name start at kSheetSlots, above the fixed bank slots, so the two
  // kinds of id do not collide.
  EXPECT_EQ(first, SoundManager::kSheetSlots);
  EXPECT_STREQ(sound->cueSheetFile(first), "ch001_voice");
  EXPECT_FALSE(sound->isCueSheetLoading(first));
  // A name of 200 characters is refused with -1, not cut short.
  EXPECT_EQ(sound->loadCueSheetByName(std::string(200, 'x').c_str()), -1);
  sound->releaseCueSheet(first);
  // A released id answers with an empty string, not null, so the result can still be compared as
  // text.
  EXPECT_STREQ(sound->cueSheetFile(first), "");
  // Mix states 0..10; 11 changes nothing; exclusive leaves one bit.
  sound->requestMixState(3, false);
  sound->requestMixState(6, false);
  EXPECT_EQ(sound->mixStateFlags(), (1u << 3) | (1u << 6));
  sound->requestMixState(11, false);
  sound->releaseMixState(11);
  EXPECT_EQ(sound->mixStateFlags(), (1u << 3) | (1u << 6));
  // States 3 and 6 are refused nothing by each other: together they read 8 + 64 = 72. The
  // exclusive request drops both and leaves only bit 2, which reads 4.
  sound->requestMixState(2, true);
  EXPECT_EQ(sound->mixStateFlags(), 1u << 2);
  sound->releaseMixState(2);
  EXPECT_EQ(sound->mixStateFlags(), 0u);
  // Category 0 needs the engine; the others are kept clamped.
  sound->setCategoryVolume(0, 0.25f);
  // The volume of category 0 is not kept by the manager, so 0.25 is lost without the engine and
  // the getter still gives 1.0.
  EXPECT_EQ(sound->getCategoryVolume(0), 1.0f);
  // The arguments are not in category order: the first goes to category 3, the second to 1 and the
  // third to 2. With clamping to 0..1, 1.5 becomes 1.0 and -1.0 becomes 0.0.
  sound->setCategoryVolumes(1.5f, 0.51f, -1.0f);
  EXPECT_EQ(sound->getCategoryVolume(3), 1.0f);
  EXPECT_EQ(sound->getCategoryVolume(1), 0.51f);
  EXPECT_EQ(sound->getCategoryVolume(2), 0.0f);
  // The listener's angle comes in radians.
  const float angle[4] = {3.14159265f, 0.0f, 0.0f, 0.0f};
  // Only the first of the four floats carries a value here; pi radians reads back as 180 degrees.
  sound->setListenerAngle(angle);
  EXPECT_NEAR(sound->getListenerAngle(), 180.0f, 1e-3f);
  // The manager is a child of the root and the analyzer goes with it, so one call has to clear
  // both instances.
  root.destroyChildren();
  EXPECT_FALSE(SoundManager::exists());
  EXPECT_EQ(SoundAnalyzer::getInstance(), nullptr);
}

// The services a game installs, with a voice table and an event switch of
// the test's own.
bool eventMode = false;
// One cue name per voice column of hero 3. The service below returns pointers into these strings,
// so a returned name is valid only until the vector is next changed.
std::vector<std::string> voiceColumns;
// The manager is given the address of this object, so it has static storage and outlives each
// test. The lambdas capture nothing and read the two variables above when called, so a test can
// change them after the services are installed.
const SoundManager::Services kServices = [] {
  SoundManager::Services services;
  // Adapts DbRecordTable to the manager's view of a table. On failure it returns false before it
  // writes to out, so the caller's view stays as it was.
  services.readTable = [](const ovn::DbBinaryFile& file, const std::uint8_t* table, std::uint32_t recordSize,
                          const std::uint32_t* textOffsets, std::uint32_t textCount, SoundManager::TableView& out) {
    const DbRecordTable view(file, table, recordSize, textOffsets, textCount);
    if (!view.present()) return false;
    out.rows = view.rows();
    out.first = view.record(0);
    return true;
  };
  services.heroVoiceCue = [](std::int32_t hero, std::int32_t column) -> const char* {
    // The negative check comes before the cast to size_t further down; without it -1 would turn
    // into a huge index. Any hero but 3, and any column past the end, has no cue and gives null.
    if (hero != 3 || column < 0 || column >= static_cast<std::int32_t>(voiceColumns.size())) return nullptr;
    return voiceColumns[static_cast<std::size_t>(column)].c_str();
  };
  services.isEventModeActive = [] { return eventMode; };
  return services;
}();

// Over the engine sound manager, with a configuration file in the scratch
// tree.
class SoundManagerOverEngine : public ovn::sound::test::SoundFixture {
protected:
  void SetUp() override {
    SoundFixture::SetUp();
    SoundManager::setServices(&kServices);
    // The switch is a namespace variable and would otherwise carry over from a test that failed
    // before it switched it off.
    eventMode = false;
  }
  // Takes things down in reverse order of use: the stream and the manager go first, while the
  // services and the engine are still there, because the manager releases its resident sheets in
  // the engine as it is destroyed.
  void TearDown() override {
    SoundStream::destroyInstance();
    root_.destroyChildren();
    SoundManager::setServices(nullptr);
    SoundFixture::TearDown();
  }

  // Writes the configuration and, for each data row that names a file, a sheet with two cues: the
  // file name plus "_A" with id 0 and plus "_B" with id 7. The tests look up these names and ids,
  // for example "theme_B" as 7. A failed ASSERT here ends only this helper, not the test that
  // called it.
  void writeConfig(const ovn::test::SoundConfig& config) {
    ASSERT_TRUE(write(SoundManager::kConfigPath, ovn::test::writeSoundConfig(config)));
    for (const ovn::test::SoundDataRow& row : config.data) {
      if (!row.file.empty()) writeSheet(row.file + ".acb", {{0, row.file + "_A", 0, 0, 0, {}}, {7, row.file + "_B", 500, 0, 0, {}}});
    }
  }
  // Creates the manager and runs its loading until it is ready.
  SoundManager* start() {
    // Loading goes in steps over several updates, so the sound work is settled before each
    // updateLoading call. After 20 rounds without success a failure is recorded, but the pointer
    // is still returned and may be null.
    SoundManager* sound = SoundManager::createInstance(&root_);
    for (int i = 0; i < 20 && sound; ++i) {
      settle();
      if (sound->updateLoading()) return sound;
    }
    ADD_FAILURE() << "the sound manager did not become ready";
    return sound;
  }
  // The configuration shared by the tests. A data row holds the sheet id, file, bank name and
  // residency, where 0 means not resident. Row 203 names a bank that does not exist, to give a
  // sheet without a slot.
  static ovn::test::SoundConfig banks() {
    ovn::test::SoundConfig config;
    config.data = {
        {1, "bussfx", "BUSSFX", 1},       {2, "actse", "BANK_ACTSE", 1},  {3, "", "BANK_SYSTEM", 1},
        {4, "theme", "BANK_MAINTHEME", 2}, {5, "stage", "BANK_STAGE", 0},
        {200, "ch501", "BANK_CH501", 0},  {202, "ch601", "BANK_CH601", 0}, {203, "ch603", "NO_SUCH_BANK", 0},
    };
    // Only states 2 and 3 are set for category 4. The mix state test relies on the row's defaults
    // for the rest, since it expects full volume again in the default state.
    ovn::test::SoundCategoryRow row;
    row.category = 4;
    row.volumes[2] = 0.0f;  // PAUSE: down over 2 s
    row.fadeTimes[2] = 2.0f;
    row.volumes[3] = 0.2f;  // SILENT: at once
    config.categories = {row};
    config.bgm = {"BGM_A", "BGM_B"};
    // The sheet names choose the character: "ch005" ties ULT_A to character 5, while "chxyz" has
    // no number and makes ULT_B the choice for characters without a row.
    config.ultimate = {{"ULT_A", "ch005"}, {"ULT_B", "chxyz"}};
    config.patch = {"system"};
    return config;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(SoundManagerOverEngine, ResidentBanksLoadIntoTheirSlotsAndBuildTheirCueTables) {
  writeConfig(banks());
  SoundManager* sound = start();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->loadStep(), 3);
  // Only "BANK_MAINTHEME" loads: BUSSFX is never loaded, BANK_ACTSE has no
  // slot, the system row has no file and the stage row is not resident.
  EXPECT_NE(manager_->findSoundData(12), nullptr);
  EXPECT_EQ(manager_->findSoundData(1), nullptr);
  // BANK_ACTSE maps to -1, so this checks that a negative index is not handed to the engine as if
  // it were a slot.
  EXPECT_EQ(manager_->findSoundData(-1), nullptr);
  EXPECT_EQ(manager_->findSoundData(0), nullptr);
  EXPECT_EQ(manager_->findSoundData(2), nullptr);
  EXPECT_EQ(sound->sheetRecordCount(), 1);
  EXPECT_STREQ(sound->cueSheetFile(12), "theme");
  // Cues are looked up by the hash of their name, and the result is the cue id inside the sheet: 7
  // for the second cue that writeConfig puts in the file.
  EXPECT_EQ(sound->findMappedCue(12, ovn::crc32String("theme_B")), 7);
  EXPECT_EQ(sound->findMappedCue(12, ovn::crc32String("nothing")), -1);
  // The lists.
  EXPECT_EQ(sound->bgmCount(), 2);
  EXPECT_STREQ(sound->bgmName(1), "BGM_B");
  EXPECT_EQ(sound->bgmName(2), nullptr);
  EXPECT_EQ(sound->bgmIndex("BGM_B"), 1);
  EXPECT_EQ(sound->bgmIndex("BGM_C"), -1);
  EXPECT_STREQ(sound->ultimateBgm(5), "ULT_A");
  EXPECT_STREQ(sound->ultimateBgm(7), "ULT_B");
  // The tester's lists: residency 2 apart from the others.
  const char* names[16];
  ASSERT_EQ(sound->dataSheetNames(true, names, 16), 1);
  EXPECT_STREQ(names[0], "theme");
  // Of the eight data rows, "theme" belongs to the other list and the system row has no file,
  // which leaves six.
  ASSERT_EQ(sound->dataSheetNames(false, names, 16), 6);  // the row without a file left out
  EXPECT_STREQ(names[0], "bussfx");
  // The result is the number of names written, limited by the capacity, and not the number
  // available.
  EXPECT_EQ(sound->dataSheetNames(false, names, 2), 2);
  EXPECT_EQ(sound->patchCount(), 1);
  EXPECT_STREQ(sound->patchName(0), "system");
  EXPECT_EQ(sound->patchName(1), nullptr);
  SoundManager::CueListing cues[4];
  ASSERT_EQ(sound->listSheetCues(12, cues, 4), 2);
  EXPECT_STREQ(cues[1].name, "theme_B");
  EXPECT_EQ(cues[1].cueId, 7);
  // The stage sheet in slot 2 is configured but not loaded, so it has no cues to list.
  EXPECT_EQ(sound->listSheetCues(2, cues, 4), 0);
  // Every resume point is registered with the stream table.
  for (std::int32_t i = 0; i < kBgmResumePointCount; ++i) {
    EXPECT_STREQ(sound->bgmResumePointName(i), kBgmResumePointNames[i]);
  }
  // The time is set to 5.0 first so that the unlisted name and null can be seen to leave it alone;
  // only the listed name brings it to 0.
  manager_->streams().setResumeTime("BGM_BOSS_LAST", 5.0);
  sound->zeroBgmResumeTime("BGM_NOT_LISTED");
  sound->zeroBgmResumeTime(nullptr);
  EXPECT_EQ(manager_->streams().getResumeTime("BGM_BOSS_LAST"), 5.0);
  sound->zeroBgmResumeTime("BGM_BOSS_LAST");
  EXPECT_EQ(manager_->streams().getResumeTime("BGM_BOSS_LAST"), 0.0);
  // The destruction releases the resident sheets.
  root_.destroyChildren();
  EXPECT_EQ(manager_->findSoundData(12), nullptr);
}

TEST_F(SoundManagerOverEngine, AMissingOrDamagedTableLeavesItAndTheLaterOnesEmpty) {
  ovn::test::SoundConfig config = banks();
  // The tables are read in a fixed order with DATA first, and reading stops at the first one that
  // fails. Leaving out CATE_VOL therefore also empties the BGM and ultimate lists, although both
  // are in the file.
  config.omit = {"CATE_VOL"};
  writeConfig(config);
  SoundManager* sound = start();
  EXPECT_NE(manager_->findSoundData(12), nullptr);  // DATA comes first
  EXPECT_EQ(sound->categoryTable().rows, 0);
  EXPECT_EQ(sound->bgmCount(), 0);
  // The ultimate list is empty, so even character 5, which has a row in the configuration, gets
  // the built-in name.
  EXPECT_STREQ(sound->ultimateBgm(5), "M55_BGM_HOUGU");
  // Destroying the first manager releases its theme sheet. Otherwise slot 12 would still be filled
  // from the first half, and the check at the end would prove nothing about the second file.
  root_.destroyChildren();

  // DATA rows of another size do not check out: nothing loads.
  std::vector<ovn::test::DbRecord> rows(1, ovn::test::DbRecord(40));
  // The contents describe a row that would load: id, file, bank and residency. That leaves the
  // record size of 40 bytes as the reason for the refusal.
  rows[0].i32(0, 4).text(8, "theme").text(16, "BANK_MAINTHEME").i32(24, 1);
  ASSERT_TRUE(write(SoundManager::kConfigPath,
                    ovn::test::writeKeyedRecordFile(10, {ovn::test::dbRecordTable("DATA", 40, {8, 16}, rows)}).bytes));
  sound = start();
  EXPECT_EQ(sound->dataTable().rows, 0);
  EXPECT_EQ(manager_->findSoundData(12), nullptr);
}

TEST_F(SoundManagerOverEngine, RecordsCountLoadsAndRefuseASixtyFirstSlot) {
  writeConfig(banks());
  SoundManager* sound = start();
  writeSheet("extra.acb", {{0, "EXTRA", 0, 0, 0, {}}});
  ASSERT_TRUE(sound->loadCueSheet(30, "extra.acb"));
  // Loading the same sheet into the same slot again adds a reference, not a record. The count is
  // now 2, so the first release leaves the sheet and its cue table in place and the second removes
  // them.
  ASSERT_TRUE(sound->loadCueSheet(30, "extra.acb"));
  settle();
  EXPECT_FALSE(sound->isCueSheetLoading(30));
  EXPECT_EQ(sound->findMappedCue(30, ovn::crc32String("EXTRA")), 0);
  sound->releaseCueSheet(30);
  EXPECT_EQ(sound->sheetRefCount(30), 1);
  EXPECT_EQ(sound->findMappedCue(30, ovn::crc32String("EXTRA")), 0);
  sound->releaseCueSheet(30);
  EXPECT_EQ(sound->sheetRefCount(30), 0);
  EXPECT_EQ(sound->findMappedCue(30, ovn::crc32String("EXTRA")), -1);
  // 59 more distinct slots fill the records; the next one is refused.
  for (std::int32_t slot = 100; slot < 159; ++slot) ASSERT_TRUE(sound->loadCueSheet(slot, "extra.acb")) << slot;
  // The resident theme sheet holds one record and the loop adds 59, which makes 60. Slot 30 does
  // not count, because its record was given back when its references reached 0.
  EXPECT_EQ(sound->sheetRecordCount(), SoundManager::kSheetRecords);
  EXPECT_FALSE(sound->loadCueSheet(200, "extra.acb"));
  // The refusal has to come before the engine is asked to load; otherwise the engine would hold a
  // sheet that the manager has no record of and could not release.
  EXPECT_EQ(manager_->findSoundData(200), nullptr);
  EXPECT_TRUE(sound->loadCueSheet(100, "extra.acb"));  // a recorded slot still counts up
  EXPECT_EQ(sound->sheetRefCount(100), 2);
}

TEST_F(SoundManagerOverEngine, PositionedPlaysAreCulledBeyondTheHearingRangeOnlyWhenAsked) {
  writeConfig(banks());
  SoundManager* sound = start();
  const float listener[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  sound->setListenerPosition(listener);
  EXPECT_EQ(manager_->listenerPosition_.x, 1.0f);
  // Distances are measured from the listener at x = 1, not from the origin: this point is 10.5
  // away and is culled when asked, while the next one is exactly 10 away and still plays.
  const float far[4] = {11.5f, 0.0f, 0.0f, 1.0f};
  const float edge[4] = {1.0f, 0.0f, 10.0f, 1.0f};
  EXPECT_TRUE(sound->playCue(12, 0, far, 1, 1.0f).isEmpty());
  // The same far position with the flag at 0 plays, so it is the flag and not the position alone
  // that turns culling on.
  ovn::sound::SoundHandle played = sound->playCue(12, 0, far, 0, 1.0f);
  EXPECT_FALSE(played.isEmpty());
  ovn::sound::SoundHandle atEdge = sound->playCue(12, 0, edge, 1, 1.0f);
  EXPECT_FALSE(atEdge.isEmpty());
  // The hash is resolved to cue id 7 through the sheet's cue table; a name missing from the table
  // gives an empty handle.
  ovn::sound::SoundHandle mapped = sound->playMappedCue(12, ovn::crc32String("theme_B"), nullptr, 0, 1.0f);
  EXPECT_FALSE(mapped.isEmpty());
  EXPECT_TRUE(sound->playMappedCue(12, ovn::crc32String("missing"), nullptr, 0, 1.0f).isEmpty());
  played.release();
  atEdge.release();
  mapped.release();
}

TEST_F(SoundManagerOverEngine, TheLowestMixStateBitPicksTheCategoryFade) {
  writeConfig(banks());
  SoundManager* sound = start();
  // Reads the volume that reached the platform's audio state for category 4, the one category the
  // configuration has a row for, and not a value kept by the manager.
  const auto volume = [] { return platform::audio::state().categoryVolumes[4]; };
  sound->updateCategoryVolumes(0.0f);
  EXPECT_EQ(sound->currentMixState(), SoundManager::kMixDefault);
  sound->requestMixState(6, false);
  // State 2 is requested after state 6 and still wins, because the lowest set bit decides and not
  // the order of the requests.
  sound->requestMixState(2, false);
  sound->updateCategoryVolumes(0.0f);
  EXPECT_EQ(sound->currentMixState(), SoundManager::kMixPause);
  sound->updateCategoryVolumes(1.0f);
  EXPECT_NEAR(volume(), 0.5f, 1e-5f);  // half-way down at 1.0 s of 2.0
  // Together with the step before, 2.5 s have passed in a fade of 2 s. The volume has to stop at
  // its target of 0 and not run on below it.
  sound->updateCategoryVolumes(1.5f);
  EXPECT_NEAR(volume(), 0.0f, 1e-5f);
  // Bit 10 alone during an event: the quiet default; a fade time of 0
  // applies on the same update.
  sound->requestMixState(10, true);
  eventMode = true;
  sound->updateCategoryVolumes(0.01f);
  EXPECT_EQ(sound->currentMixState(), SoundManager::kMixSilent);
  EXPECT_NEAR(volume(), 0.2f, 1e-5f);
  eventMode = false;
  sound->releaseMixState(10);
  sound->updateCategoryVolumes(0.01f);
  EXPECT_EQ(sound->currentMixState(), SoundManager::kMixDefault);
  EXPECT_NEAR(volume(), 1.0f, 1e-5f);
  // No mix bit is set at this point, so the silent state comes from the scene mode alone.
  sound->setSceneMode(2);
  sound->updateCategoryVolumes(0.01f);
  EXPECT_EQ(sound->currentMixState(), SoundManager::kMixSilent);
}

TEST_F(SoundManagerOverEngine, MessagesSetAndClearTheirMixStates) {
  message::MessageSystem* messages = message::MessageSystem::create(&root_);
  ASSERT_NE(messages, nullptr);
  writeConfig(banks());
  SoundManager* sound = start();
  messages->dispatchMain(0.0f);  // the subscription takes effect
  const auto send = [&](std::int32_t code) {
    // The message goes out on the lowest bit of the manager's own mask and is dispatched at once,
    // so the flags can be read as soon as send returns.
    message::sendMessageData({static_cast<std::int32_t>(SoundManager::kMessageMask & 0x1), code});
    messages->dispatchMain(0.0f);
  };
  send(46);
  EXPECT_EQ(sound->mixStateFlags(), 1u << SoundManager::kMixRush);
  send(100012);
  EXPECT_EQ(sound->mixStateFlags(), (1u << SoundManager::kMixRush) | (1u << SoundManager::kMixEvent));
  // Codes 49 and 100040 between them clear the two states set above. Code 12345 has no meaning to
  // the manager and must change nothing.
  send(49);
  send(100040);
  send(12345);
  EXPECT_EQ(sound->mixStateFlags(), 0u);
}

TEST_F(SoundManagerOverEngine, HeroVoicesTakeTheirColumnOnTheVoicePlayer) {
  writeConfig(banks());
  SoundManager* sound = start();
  SoundStream* stream = SoundStream::createInstance();
  voiceColumns.clear();
  // Each name carries its own column number, so the name on the stream shows which column was
  // picked.
  for (int c = 0; c < 16; ++c) voiceColumns.push_back("VO_" + std::to_string(c));
  EXPECT_TRUE(sound->playHeroVoice(6, 3, 0, nullptr).isEmpty());
  EXPECT_FALSE(stream->isVoiceLinePlaying());
  // Voice 5 takes column 9 for both variants, so the variant makes no difference to it.
  for (std::int32_t variant : {0, 1}) {
    sound->playHeroVoice(5, 3, variant, nullptr);
    EXPECT_STREQ(stream->voiceLineName(), "VO_9");
    stream->update(0.1f);
  }
  sound->playHeroVoice(2, 3, 1, nullptr);
  EXPECT_STREQ(stream->voiceLineName(), "VO_4");
  stream->update(0.1f);
  sound->playHeroVoice(0, 4, 0, nullptr);  // no cue for that hero
  EXPECT_FALSE(stream->isVoiceLinePlaying());
}

TEST_F(SoundManagerOverEngine, CharacterSheetsListOnceAndBringTheirCompanion) {
  writeConfig(banks());
  SoundManager* sound = start();
  sound->requestCharacterSheet(501);
  // Characters 501 and 601 share sheet 200, so the second request adds nothing. Number 999 has no
  // sheet, and 603 adds sheet 203, which makes two entries in all.
  sound->requestCharacterSheet(601);
  sound->requestCharacterSheet(999);
  sound->requestCharacterSheet(603);  // a bank without a slot: listed, not loaded
  ASSERT_EQ(sound->characterSheetIds().count(), 2u);
  EXPECT_EQ(sound->characterSheetIds()[0], 200);
  EXPECT_EQ(sound->characterSheetIds()[1], 203);
  sound->loadCharacterCueSheets();
  ASSERT_EQ(sound->characterSlots().count(), 2u);
  EXPECT_EQ(sound->characterSlots()[0], 4);  // sheet 200's bank
  EXPECT_EQ(sound->characterSlots()[1], 6);  // and 202's with it
  // Sheet 203 names an unknown bank, whose index is -1; it has to be skipped and not loaded under
  // that index.
  EXPECT_EQ(manager_->findSoundData(-1), nullptr);
  EXPECT_TRUE(sound->areCharacterSheetsLoading());
  settle();
  EXPECT_FALSE(sound->areCharacterSheetsLoading());
  // The companion sheet gets its own cue table as well, once its load has settled.
  EXPECT_EQ(sound->findMappedCue(6, ovn::crc32String("ch601_B")), 7);
  sound->releaseCharacterSheets();
  EXPECT_EQ(sound->characterSlots().count(), 0u);
  EXPECT_EQ(manager_->findSoundData(4), nullptr);
  sound->requestAllCharacterSheets();
  // The configuration has rows for only three of these sheets, 200, 202 and 203, so being listed
  // does not depend on having a row.
  EXPECT_EQ(sound->characterSheetIds().count(), 7u);  // 200, 201, 202, 203, 205, 204, 701
}

TEST_F(SoundManagerOverEngine, UltimateBgmWithoutANumberlessRowFallsBackToTheDefault) {
  ovn::test::SoundConfig config = banks();
  // With the row "chxyz" gone, no row is left to stand in for other characters, so character 7
  // gets the built-in name while character 5 keeps its own.
  config.ultimate = {{"ULT_A", "ch005"}};
  writeConfig(config);
  SoundManager* sound = start();
  EXPECT_STREQ(sound->ultimateBgm(5), "ULT_A");
  EXPECT_STREQ(sound->ultimateBgm(7), "M55_BGM_HOUGU");
}

TEST_F(SoundManagerOverEngine, TheParallelUpdateStepsTheEngine) {
  writeConfig(banks());
  SoundManager* sound = start();
  ovn::sound::SoundHandle theme = sound->playCueByName(12, "theme_A", nullptr, 0, 1.0f);
  ASSERT_FALSE(theme.isEmpty());
  // The counter is read just before the update, so the check holds whatever the loading did: one
  // call must advance the engine by exactly one step.
  const std::uint64_t steps = platform::audio::state().serverSteps;
  sound->collisionParallelUpdate(1.0f / 30.0f);
  EXPECT_EQ(platform::audio::state().serverSteps, steps + 1);
  EXPECT_TRUE(theme.isPlaying());
  theme.release();
  // A slot this manager did not load gives nothing back.
  manager_->loadCueSheet(5, "theme.acb");
  sound->releaseCueSheet(5);
  EXPECT_NE(manager_->findSoundData(5), nullptr);
}

}  // namespace
}  // namespace vask
