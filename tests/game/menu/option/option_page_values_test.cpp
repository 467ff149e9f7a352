// The option pages' values: the options block into the working record and
// back with every value held to its kind, and the game, camera and sound
// pages' entries filled from the record and written back (bars, switches,
// dropped and greyed rows, the three difficulty choices).
#include "game/menu/option/option_page_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "game/save/user_camera_options.h"
#include "game/save/user_options.h"

namespace vask::test {
namespace {

namespace ov = option_values;

class OptionPageValuesTest : public ::testing::Test {
protected:
  void SetUp() override { OptionListItemData::createInstance(); }
  void TearDown() override { OptionListItemData::destroyInstance(); }

  static OptionListEntry* entry(ovn::SimpleArray<OptionListEntry>& entries, std::int32_t item) {
    for (OptionListEntry& e : entries) {
      if (e.itemId == item) return &e;
    }
    return nullptr;
  }

  ovn::SimpleArray<OptionListEntry> entries_;
  OptionSettingData record_;
};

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

  entry(entries_, 12)->value = 0;
  entry(entries_, 13)->value = 10;
  entry(entries_, 14)->value = 99;  // past the bar: its top
  ov::storeCameraValues(entries_, record_);
  EXPECT_EQ(record_.camera.camera1, 0.0f);
  EXPECT_EQ(record_.camera.camera2, 1.0f);
  EXPECT_EQ(record_.camera.camera3, 1.0f);
  EXPECT_EQ(record_.camera.invertY, 1);
}

TEST_F(OptionPageValuesTest, GamePageRowsByLanguageProfileAndMode) {
  record_.currentProfile.difficulty = 3;
  record_.currentProfile.hardestUnlocked = 0;
  record_.currentProfile.gameItem8Shown = 1;
  record_.gameSwitch9 = 0;
  ov::loadGameValues(entries_, record_, 0, 3);
  ASSERT_EQ(entries_.count(), 9u) << "item 9 dropped under language 0";
  EXPECT_EQ(entry(entries_, 9), nullptr);
  OptionListEntry* difficulty = entry(entries_, 0);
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
  EXPECT_EQ(entry(entries_, 9)->value, 1u);
}

TEST_F(OptionPageValuesTest, GameSwitchesAndChoicesStoreHeldToTheirKind) {
  ov::loadGameValues(entries_, record_, 1, 0);
  entry(entries_, 1)->value = 0;
  entry(entries_, 2)->value = 1;
  entry(entries_, 4)->value = 77;  // past four choices
  entry(entries_, 5)->value = 1;
  ov::storeGameValues(entries_, record_);
  EXPECT_EQ(record_.gameSwitch1, 0);
  EXPECT_EQ(record_.gameSwitch2, 0);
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
  EXPECT_FLOAT_EQ(ov::liveVolume(0), 0.01f);
  EXPECT_EQ(ov::liveVolume(10), 1.0f);
  entry(entries_, 24)->value = 0;
  entry(entries_, 28)->value = 1;
  ov::storeSoundValues(entries_, record_);
  EXPECT_EQ(record_.volume0, 0.0f);
  EXPECT_EQ(record_.volume2, 1.0f);
  EXPECT_EQ(record_.voiceSwitch, 0);
  EXPECT_STREQ(ov::voiceSampleCue(18, 0), "ch_024_act_00180");
  EXPECT_STREQ(ov::voiceSampleCue(-1, 1), "ch_024_act_00640");
  EXPECT_STREQ(ov::voiceSampleCue(3, 1), "ch_003_act_00540");
}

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
  block.option60 = 9;
  OptionSettingData record;
  ov::importOptions(block, record);
  EXPECT_EQ(record.gameSwitch2, 1);
  EXPECT_EQ(record.gameChoice, 0);
  EXPECT_EQ(record.camera.invertX, 1);
  EXPECT_EQ(record.camera.camera1, 0.5f);
  EXPECT_EQ(record.camera.camera2, 1.0f);
  EXPECT_EQ(record.camera.camera3, 0.5f);
  EXPECT_EQ(record.camera.stickValueA, 0.5f);
  EXPECT_EQ(record.volume3, 0.0f);
  EXPECT_EQ(record.volume2, 0.5f);
  EXPECT_EQ(record.brightness, 5.0f);
  EXPECT_EQ(record.vibration, 1);

  ov::loadCameraValues(entries_, record);
  EXPECT_EQ(entry(entries_, 12)->value, 5u);
  ov::storeCameraValues(entries_, record);

  UserOptions once;
  ov::exportOptions(record, once);
  OptionSettingData again;
  ov::importOptions(once, again);
  UserOptions twice;
  ov::exportOptions(again, twice);
  EXPECT_EQ(std::memcmp(&once, &twice, sizeof once), 0);
  const UserCameraOptions camera = ov::cameraOptionsOf(again.camera);
  EXPECT_EQ(camera.sliders[1], 1.0f);
  EXPECT_EQ(camera.switch1, 1);
}

}  // namespace
}  // namespace vask::test
