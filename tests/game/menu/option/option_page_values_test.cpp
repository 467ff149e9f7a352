// The option pages' values: the options block into the working record and
// back with every value held to its kind, and the game, camera, sound,
// controller, display and profile pages' entries filled from the record and
// written back (bars, switches, dropped and greyed rows, the three
// difficulty choices, the stick tenth, the resolution row, the name).
#include "game/menu/option/option_page_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "game/save/user_camera_options.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"

namespace vask::test {
namespace {

namespace ov = option_values;

// Each test fills a record, loads a page's entries from it, edits the entries as the screen would,
// stores them and reads the record again. Entries are looked up by item id, not by position,
// because rows can be dropped and the positions then shift.
class OptionPageValuesTest : public ::testing::Test {
protected:
  // The page loads take their item lists from this table, so it has to exist before the first
  // load. The instance counts its owners, so each create here is matched by one destroy in
  // TearDown.
  void SetUp() override { OptionListItemData::createInstance(); }
  void TearDown() override { OptionListItemData::destroyInstance(); }

  // Gives null for an item the page has dropped, which is how the tests check a missing row. The
  // pointer leads into the array itself, so edits reach the later store; look it up again after
  // another load, which refills the array.
  static OptionListEntry* entry(ovn::SimpleArray<OptionListEntry>& entries, std::int32_t item) {
    for (OptionListEntry& e : entries) {
      if (e.itemId == item) return &e;
    }
    return nullptr;
  }

  // GoogleTest builds a new fixture for each test, so the record starts at its initial values and
  // the list empty. Within one test the same list goes through several loads, and the counts
  // checked show that a load replaces the old rows.
  ovn::SimpleArray<OptionListEntry> entries_;
  OptionSettingData record_;
};

// A stored slider from 0 to 1 becomes a bar step from 0 to 10. Adding 0.05 before the scaling
// rounds to the nearest step: 0.25 gives 3, and 0.7 gives 7.5, cut to 7.
TEST_F(OptionPageValuesTest, CameraBarsBothWays) {
  record_.camera.camera1 = 0.25f;
  record_.camera.camera4 = 0.7f;
  record_.camera.invertY = 1;
  ov::loadCameraValues(entries_, record_);
  ASSERT_EQ(entries_.count(), 6u);
  EXPECT_EQ(entry(entries_, 12)->value, 3u) << "(0.25 + 0.05) x 10";
  EXPECT_EQ(entry(entries_, 15)->value, 7u);
  EXPECT_EQ(entry(entries_, 10)->value, 0u);
  EXPECT_EQ(entry(entries_, 11)->value, 1u);

  // The steps go back as tenths: 0 stores 0.0, 10 stores 1.0, and 99 is first held to 10, so it
  // also stores 1.0 and not 9.9. Item 11 is left alone, so invertY must survive the store.
  entry(entries_, 12)->value = 0;
  entry(entries_, 13)->value = 10;
  entry(entries_, 14)->value = 99;  // past the bar: its top
  ov::storeCameraValues(entries_, record_);
  EXPECT_EQ(record_.camera.camera1, 0.0f);
  EXPECT_EQ(record_.camera.camera2, 1.0f);
  EXPECT_EQ(record_.camera.camera3, 1.0f);
  EXPECT_EQ(record_.camera.invertY, 1);
}

// The last two arguments of the load are the language and the mode. Each half of the test drops
// one row, item 9 by language and then item 8 by the profile, so both lists end at nine. Mode 3
// greys the difficulty and item 8, while mode 0 leaves the difficulty open.
TEST_F(OptionPageValuesTest, GamePageRowsByLanguageProfileAndMode) {
  record_.currentProfile.difficulty = 3;
  record_.currentProfile.hardestUnlocked = 0;
  record_.currentProfile.gameItem8Shown = 1;
  record_.gameSwitch9 = 0;
  ov::loadGameValues(entries_, record_, 0, 3);
  ASSERT_EQ(entries_.count(), 9u) << "item 9 dropped under language 0";
  EXPECT_EQ(entry(entries_, 9), nullptr);
  OptionListEntry* difficulty = entry(entries_, 0);
  // The kind follows the number of difficulty choices: 3 without the hardest, 4 with it. A stored
  // 3 would point past three choices, so the row shows 1; once the hardest is unlocked the same
  // stored 3 shows as 3.
  EXPECT_EQ(difficulty->kind, 3);
  EXPECT_EQ(difficulty->value, 1u) << "a stored 3 shows as 1 without the hardest";
  EXPECT_EQ(difficulty->disabled, 1);
  EXPECT_EQ(entry(entries_, 8)->disabled, 1);
  ov::storeGameValues(entries_, record_);
  EXPECT_EQ(record_.gameSwitch9, 0) << "never written back";

  record_.currentProfile.gameItem8Shown = 0;
  record_.currentProfile.hardestUnlocked = 1;
  record_.currentProfile.difficulty = 3;
  ov::loadGameValues(entries_, record_, 1, 0);
  EXPECT_EQ(entries_.count(), 9u);
  EXPECT_EQ(entry(entries_, 8), nullptr);
  EXPECT_EQ(entry(entries_, 0)->kind, 4);
  EXPECT_EQ(entry(entries_, 0)->value, 3u);
  EXPECT_EQ(entry(entries_, 0)->disabled, 0);
  // The record still holds 0 here and the row shows 1, so for this switch the second choice stands
  // for off.
  EXPECT_EQ(entry(entries_, 9)->value, 1u);
}

// The order of the choices is not the same for all switches. Item 1 stores 0 from choice 0, while
// items 2 and 5 store 0 from choice 1. Giving them one shared conversion would turn some of the
// switches round.
TEST_F(OptionPageValuesTest, GameSwitchesAndChoicesStoreHeldToTheirKind) {
  ov::loadGameValues(entries_, record_, 1, 0);
  entry(entries_, 1)->value = 0;
  entry(entries_, 2)->value = 1;
  entry(entries_, 4)->value = 77;  // past four choices
  entry(entries_, 5)->value = 1;
  ov::storeGameValues(entries_, record_);
  EXPECT_EQ(record_.gameSwitch1, 0);
  EXPECT_EQ(record_.gameSwitch2, 0);
  // Four choices run from 0 to 3, so 77 is held to 3.
  EXPECT_EQ(record_.gameChoice, 3);
  EXPECT_EQ(record_.autosave, 0);
}

TEST_F(OptionPageValuesTest, SoundBarsLiveAndKeptVolumes) {
  record_.volume0 = 0.3f;
  record_.volume2 = 1.0f;
  ov::loadSoundValues(entries_, record_);
  ASSERT_EQ(entries_.count(), 5u);
  EXPECT_EQ(entry(entries_, 24)->value, 3u);
  EXPECT_EQ(entry(entries_, 27)->value, 10u);
  // The volume applied live bottoms out at 0.01 for step 0, but the record below stores a true 0.0
  // for the same step. The two conversions must stay separate.
  EXPECT_FLOAT_EQ(ov::liveVolume(0), 0.01f);
  EXPECT_EQ(ov::liveVolume(10), 1.0f);
  entry(entries_, 24)->value = 0;
  entry(entries_, 28)->value = 1;
  ov::storeSoundValues(entries_, record_);
  EXPECT_EQ(record_.volume0, 0.0f);
  EXPECT_EQ(record_.volume2, 1.0f);
  EXPECT_EQ(record_.voiceSwitch, 0);
  // Ids 18 and -1 both end at the ch_024 cues, while 3 has cues under its own number. An id below
  // the range therefore still gives a playable name, not null.
  EXPECT_STREQ(ov::voiceSampleCue(18, 0), "ch_024_act_00180");
  EXPECT_STREQ(ov::voiceSampleCue(-1, 1), "ch_024_act_00640");
  EXPECT_STREQ(ov::voiceSampleCue(3, 1), "ch_003_act_00540");
}

// Tenths are compared after rounding, not after cutting: 0.54 rounds to 5 tenths like 0.50, and
// 0.56 rounds to 6. Cutting would have made all three equal.
TEST_F(OptionPageValuesTest, StickTenths) {
  EXPECT_TRUE(ov::sameStickTenth(0.50f, 0.54f));
  EXPECT_FALSE(ov::sameStickTenth(0.50f, 0.56f));
}

// A block with values past their kinds imports held to them; non-finite
// numbers take the record's initial values; exported and imported again
// nothing changes.
TEST_F(OptionPageValuesTest, BlockValuesAreHeldToTheirKinds) {
  UserOptions block;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::uint8_t odd = 7;
  // Copying the raw byte puts 7 into the field's storage without any conversion an assignment
  // might make, as a block read from a file could.
  std::memcpy(&block.gameOptions[1], &odd, 1);
  block.gameOption4 = -5;
  block.cameraSwitches[0] = 200;
  block.cameraSliders[0] = nan;
  block.cameraSliders[1] = 4.0f;
  block.cameraSliders[2] = -inf;
  block.cameraValues[0] = inf;
  block.volumes[1] = -0.5f;
  block.volumes[3] = nan;
  block.screenValue = nan;
  block.vibration = 9;
  OptionSettingData record;
  ov::importOptions(block, record);
  EXPECT_EQ(record.gameSwitch2, 1);
  EXPECT_EQ(record.gameChoice, 0);
  EXPECT_EQ(record.camera.invertX, 1);
  // Finite values are held to the nearest end, so 4.0 becomes 1.0. Infinities are treated like NaN
  // and not as very large numbers: the negative infinity in the third slider gives the initial
  // 0.5, not 0.0.
  EXPECT_EQ(record.camera.camera1, 0.5f);
  EXPECT_EQ(record.camera.camera2, 1.0f);
  EXPECT_EQ(record.camera.camera3, 0.5f);
  EXPECT_EQ(record.camera.stickValueA, 0.5f);
  // The block's volume order differs from the record's numbering: the -0.5 written at index 1
  // arrives in volume3, held to 0.0.
  EXPECT_EQ(record.volume3, 0.0f);
  EXPECT_EQ(record.volume2, 0.5f);
  EXPECT_EQ(record.brightness, 5.0f);
  EXPECT_EQ(record.vibration, 1);
  // The autosave switch is its own byte (+7152).
  EXPECT_EQ(record.autosave, 1);
  block.gameOption5 = 0;
  OptionSettingData noAutosave;
  ov::importOptions(block, noAutosave);
  EXPECT_EQ(noAutosave.autosave, 0);
  EXPECT_EQ(noAutosave.vibration, 1);

  // The record also passes through the camera page before it is exported. Its 0.5 becomes step 5
  // and returns as 0.5, so opening and closing the page does not shift a value that lies on a
  // tenth.
  ov::loadCameraValues(entries_, record);
  EXPECT_EQ(entry(entries_, 12)->value, 5u);
  ov::storeCameraValues(entries_, record);

  UserOptions once;
  ov::exportOptions(record, once);
  OptionSettingData again;
  ov::importOptions(once, again);
  UserOptions twice;
  ov::exportOptions(again, twice);
  // This compares whole blocks byte by byte, so bytes the export does not write count too; they
  // match because both blocks start out freshly constructed.
  EXPECT_EQ(std::memcmp(&once, &twice, sizeof once), 0);
  const UserCameraOptions camera = ov::cameraOptionsOf(again.camera);
  EXPECT_EQ(camera.sliders[1], 1.0f);
  EXPECT_EQ(camera.switch1, 1);
}

TEST_F(OptionPageValuesTest, ControllerValuesThroughTheScreenRecord) {
  record_.camera.stickValueA = 0.5f;
  record_.camera.cameraSwitch = 0;
  record_.vibration = 1;
  record_.keyTable[7] = 0x42;
  const ov::ControllerValues loaded = ov::loadControllerValues(record_, false);
  // The controller values hold the stick in tenths, ten times the record's 0.5.
  EXPECT_EQ(loaded.stickValue, 5.0f);
  EXPECT_EQ(loaded.backgroundInput, 0);
  EXPECT_EQ(loaded.keyTable[7], 0x42);

  // The preview rows: the buttons 18, 19 and 23 never become entries.
  ov::loadControllerEntries(entries_, loaded);
  ASSERT_EQ(entries_.count(), 4u);
  const std::int32_t order[] = {17, 20, 21, 22};
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(entries_[i].itemId, order[i]);
  // For these switches choice 0 means on and choice 1 off. The stick row is a float bar and keeps
  // its value in number, not in value.
  EXPECT_EQ(entries_[0].value, 0u) << "vibration on";
  EXPECT_EQ(entries_[1].value, 1u) << "camera switch clear";
  EXPECT_EQ(entries_[2].number, 5.0f);
  EXPECT_EQ(entries_[3].value, 1u) << "background input off";

  // The screen loads the record in the save's scale and stores tenths.
  ControllerOptionRecord screen = ov::screenRecordOf(loaded);
  // The field item21 has two scales. screenRecordOf fills it with 0.5, yet valuesOfScreen reads it
  // as tenths, so a record passed straight from one to the other would seem to have moved from 5
  // to 0.5. The test sets a value in tenths before each comparison.
  EXPECT_EQ(screen.item21, 0.5f);
  EXPECT_EQ(screen.item22, 0);
  screen.item21 = 5.4f;
  EXPECT_FALSE(ov::controllerChanged(loaded, ov::valuesOfScreen(screen))) << "0.50 and 0.54 are one tenth";
  screen.item21 = 5.6f;
  EXPECT_TRUE(ov::controllerChanged(loaded, ov::valuesOfScreen(screen)));
  // Back to the loaded value, so that each case below differs in its one edit only. Left at 5.6,
  // the stick alone would report a change and every case would pass.
  screen.item21 = 5.0f;
  struct Case {
    const char* what;
    void (*edit)(ControllerOptionRecord&);
  };
  const Case cases[] = {
      {"vibration", [](ControllerOptionRecord& r) { r.vibration = 0; }},
      {"camera switch", [](ControllerOptionRecord& r) { r.item20 = 1; }},
      {"background input", [](ControllerOptionRecord& r) { r.item22 = 1; }},
      {"key table only", [](ControllerOptionRecord& r) { r.table.keys[39] ^= 1; }},
  };
  for (const Case& c : cases) {
    ControllerOptionRecord edited = screen;
    c.edit(edited);
    EXPECT_TRUE(ov::controllerChanged(loaded, ov::valuesOfScreen(edited))) << c.what;
  }

  ov::ControllerValues kept = ov::valuesOfScreen(screen);
  kept.stickValue = 3.0f;
  ov::storeControllerValues(kept, record_);
  // One stick value is written to both stick fields of the camera record, so they stay equal after
  // a store.
  EXPECT_FLOAT_EQ(record_.camera.stickValueA, 0.3f);
  EXPECT_FLOAT_EQ(record_.camera.stickValueB, 0.3f);
  EXPECT_EQ(record_.camera.cameraSwitch, 0);
  EXPECT_EQ(record_.backgroundInput, 0);
  EXPECT_EQ(record_.keyTable[7], 0x42);
  // A stick value that is no number stores the middle.
  kept.stickValue = std::numeric_limits<float>::quiet_NaN();
  ov::storeControllerValues(kept, record_);
  EXPECT_EQ(record_.camera.stickValueA, 0.5f);
}

TEST_F(OptionPageValuesTest, DisplayRowsAndTheNearestResolution) {
  ov::DisplayValues display;
  // The wanted size need not be in the list. The row picks the entry nearest in pixel count, not
  // in width or height: 1200 x 1000 has 1,200,000 pixels and 1680 x 1000 has 1,680,000, and on a
  // tie the earlier entry stays.
  display.windowMode = 2;
  display.screenWidth = 1600;
  display.screenHeight = 900;
  display.fxaa = false;
  display.lowQualityModel = true;
  // 1,440,000 pixels wanted; the middle two are 240,000 away each.
  display.resolutions.push({960, 540});
  display.resolutions.push({1200, 1000});
  display.resolutions.push({1680, 1000});
  display.resolutions.push({1920, 1080});
  record_.brightness = 7.5f;
  const ovn::SimpleStringWide format(u"[width_param] x [height_param]");
  ov::loadDisplayValues(entries_, record_, display, format, true);
  ASSERT_EQ(entries_.count(), 6u);
  EXPECT_EQ(entry(entries_, 29)->number, 7.5f);
  EXPECT_EQ(entry(entries_, 29)->disabled, 1);
  EXPECT_EQ(entry(entries_, 30)->value, 2u);
  EXPECT_EQ(entry(entries_, 31)->value, 1u) << "the first of two equally near";
  EXPECT_EQ(entry(entries_, 32)->value, 0u);
  EXPECT_EQ(entry(entries_, 33)->value, 1u);
  EXPECT_EQ(entry(entries_, 34)->value, 1u) << "FXAA off";
  const OptionListEntry& sizes = *entry(entries_, 31);
  ASSERT_EQ(sizes.choiceTexts.count(), 4u);
  EXPECT_TRUE(sizes.choiceTexts[2].equals(u"1680 x 1000"));
  // The size texts are composed from the format, so they have no text id and hold 0. Texts, ids
  // and flags are parallel lists and must grow together.
  EXPECT_EQ(sizes.choiceIds[2], 0u);
  EXPECT_EQ(sizes.choiceFlags.count(), 4u);

  // One listed size: one choice.
  ov::DisplayValues one;
  one.resolutions.push({1280, 720});
  ov::loadDisplayValues(entries_, record_, one, format, false);
  EXPECT_EQ(entry(entries_, 31)->choiceTexts.count(), 1u);
  EXPECT_EQ(entry(entries_, 31)->value, 0u);
  EXPECT_EQ(entry(entries_, 29)->disabled, 0);

  // Without window settings only the brightness is stored.
  entry(entries_, 29)->number = 2.0f;
  ov::storeDisplayValues(entries_, record_, nullptr);
  EXPECT_EQ(record_.brightness, 2.0f);
  // An infinite brightness is not held to an end of the bar; it stores the initial 5.0.
  entry(entries_, 29)->number = std::numeric_limits<float>::infinity();
  ov::storeDisplayValues(entries_, record_, nullptr);
  EXPECT_EQ(record_.brightness, 5.0f);
}

TEST_F(OptionPageValuesTest, ProfileNameByLanguageAndWhatLeavingStores) {
  const ovn::SimpleStringWide first(u"A");
  const ovn::SimpleStringWide second(u"B");
  struct Name {
    std::int32_t language;
    const char16_t* shown;
  };
  // The language decides both the order of the names and the space between them: 1 puts the first
  // name first, 15 the second name first, and 0 and 4 join them without a space.
  for (const Name& n : {Name{1, u"<olfont>A B</olfont>"}, Name{15, u"<olfont>B A</olfont>"},
                        Name{0, u"<olfont>BA</olfont>"}, Name{4, u"<olfont>BA</olfont>"}}) {
    ovn::SimpleStringWide out;
    ov::composeName(first, second, n.language, out);
    EXPECT_TRUE(out.equals(n.shown)) << n.language;
  }

  SlotProfileData& profile = record_.currentProfile;
  profile.firstName = first;
  profile.secondName = second;
  profile.gender = 0;
  // The snapshot must be taken before any edit: both the change check and a cancelled leave go
  // back to it.
  const ov::ProfileBefore before = ov::profileBeforeOf(profile);
  ov::loadProfileValues(entries_, profile, 1, 0);
  ASSERT_EQ(entries_.count(), 2u);
  EXPECT_TRUE(entry(entries_, 35)->text.equals(u"<olfont>A B</olfont>"));
  EXPECT_EQ(entry(entries_, 35)->value, 4u);
  EXPECT_EQ(entry(entries_, 35)->disabled, 0);
  EXPECT_FALSE(ov::profileChanged(entries_, before, 1));
  entry(entries_, 36)->value = 1;
  EXPECT_TRUE(ov::profileChanged(entries_, before, 1));

  // The name page changed the names; the page's row shows them.
  profile.firstName.assignCStr(u"C");
  // Loading again sets the gender row back to the profile's 0, so the change found next comes from
  // the name alone. The row is then set to 1 again for the cases below.
  ov::loadProfileValues(entries_, profile, 1, 0);
  EXPECT_TRUE(ov::profileChanged(entries_, before, 1));
  entry(entries_, 36)->value = 1;

  struct Leave {
    const char* what;
    ov::ProfileLeave leave;
    const char16_t* first;
    std::int32_t gender;
  };
  const Leave leaves[] = {
      {"kept", {true, false, false, -1}, u"C", 1},
      {"cancelled: names and gender back", {true, true, false, -1}, u"A", 0},
      {"cancelled after the name page: the names stay", {true, true, true, -1}, u"C", 0},
      {"towards the name page", {false, false, true, 7}, u"C", 1},
      {"closed from the name page by the top", {false, false, true, -2}, u"C", 0},
      {"neither", {false, false, false, -1}, u"C", 5},
  };
  for (const Leave& l : leaves) {
    SlotProfileData p = profile;
    // 5 is neither the row's 1 nor the snapshot's 0, so the result shows which source was written,
    // or that nothing was, as in the last case.
    p.gender = 5;
    ov::storeProfileValues(entries_, before, l.leave, p);
    EXPECT_TRUE(p.firstName.equals(l.first)) << l.what;
    EXPECT_EQ(p.gender, l.gender) << l.what;
  }

  // The slot's record: names and gender in and out for an entered profile;
  // a profile never entered leaves the slot's as they are.
  UserSlotData slot;
  slot.setPlayTime({1, 2, 3.0f});
  slot.setProfileRegistered(true);
  slot.setFirstName(u"A");
  slot.setSecondName(u"B");
  slot.setMasterGender(1);
  SlotProfileData imported;
  ov::importSlotProfile(slot, imported);
  EXPECT_TRUE(imported.firstName.equals(u"A"));
  EXPECT_TRUE(imported.secondName.equals(u"B"));
  EXPECT_EQ(imported.gender, 1);
  imported.gender = 0;
  imported.firstName.assignCStr(u"C");
  ov::exportSlotProfile(imported, slot);
  EXPECT_EQ(slot.masterGender(), 0);
  EXPECT_TRUE(ovn::SimpleStringWide(slot.firstName()).equals(u"C"));
  // This profile was never filled by an import, so its export must not overwrite the slot's names
  // and gender with its empty initial values.
  SlotProfileData never;
  ov::exportSlotProfile(never, slot);
  EXPECT_EQ(slot.masterGender(), 0);
  EXPECT_TRUE(ovn::SimpleStringWide(slot.firstName()).equals(u"C"));

  // Game item 8 is the slot's free hero selection: read in; written back
  // only while the slot's flag 6 shows it (the profile above never did).
  EXPECT_EQ(slot.progressSwitch(), 1);
  EXPECT_EQ(imported.gameItem8, 1);
  EXPECT_EQ(imported.gameItem8Shown, 0);
  imported.gameItem8 = 0;
  ov::exportSlotProfile(imported, slot);
  EXPECT_EQ(slot.progressSwitch(), 1);
  slot.setFlagAt(ov::kItem8ShownFlag, 1);
  // Importing again after the flag is set refreshes gameItem8Shown, but it also reads the slot's 1
  // back into gameItem8. That is why the 0 has to be set once more before the export.
  ov::importSlotProfile(slot, imported);
  EXPECT_EQ(imported.gameItem8Shown, 1);
  imported.gameItem8 = 0;
  ov::exportSlotProfile(imported, slot);
  EXPECT_EQ(slot.progressSwitch(), 0);
  ov::importSlotProfile(slot, imported);
  EXPECT_EQ(imported.gameItem8, 0);

  // In a battle's pause both rows are greyed.
  ov::loadProfileValues(entries_, profile, 1, 3);
  for (const OptionListEntry& e : entries_) EXPECT_EQ(e.disabled, 1) << e.itemId;
}

}  // namespace
}  // namespace vask::test
