// The options block as bytes: its constructed state, the titles' two areas,
// the online record's clamps and the revision words.
#include "game/save/user_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace vask {
namespace {

const std::uint8_t* bytesOf(const UserOptions& options) { return reinterpret_cast<const std::uint8_t*>(&options); }

TEST(UserOptions, ConstructedBlock) {
  auto options = std::make_unique<UserOptions>();
  EXPECT_EQ(options->totalPlayTime.totalSeconds(), 0.0);
  EXPECT_EQ(options->uploadValue, 1u);
  EXPECT_EQ(bytesOf(*options)[60], 1);
  // The game options at 16 to 18 start on (a first boot shows each item's
  // first choice), then 20, 24 and 25 as the defaults give them.
  for (int offset : {16, 17, 18}) EXPECT_EQ(bytesOf(*options)[offset], 1) << offset;
  EXPECT_EQ(bytesOf(*options)[20], 1);
  EXPECT_EQ(bytesOf(*options)[24], 1);
  EXPECT_EQ(bytesOf(*options)[25], 0);
  // setDefaults restores them after a change.
  options->gameOptions[2] = false;
  options->setDefaults();
  EXPECT_EQ(bytesOf(*options)[18], 1);
  for (float volume : options->volumes) EXPECT_EQ(volume, 1.0f);
  EXPECT_EQ(options->revisionReached, 1);
  EXPECT_EQ(options->revisionRequested, 1);
  EXPECT_EQ(options->selectedTitle(0), -1);
  EXPECT_EQ(options->voiceSwitch(), 1);
  options->setVoiceSwitch(false);
  EXPECT_EQ(bytesOf(*options)[7154], 1);  // kept inverted
  const UserCameraOptions camera = options->cameraOptions();
  EXPECT_EQ(camera.sliders[3], 0.7f);
  EXPECT_EQ(camera.flag, 1);
}

TEST(UserOptions, OnlineRecordAndTitles) {
  auto options = std::make_unique<UserOptions>();
  options->setCharaWins(5, 2000000);
  options->setCharaWins(18, 3);  // not playable
  EXPECT_EQ(options->charaWins(5), 999999);
  EXPECT_EQ(options->charaWins(18), 0);
  std::int32_t stored = 0;
  std::memcpy(&stored, bytesOf(*options) + 516 + 4 * 4, 4);  // character 5 is playable index 4
  EXPECT_EQ(stored, 999999);

  struct Case {
    std::int32_t title;
    std::int32_t offset;  // -1: nowhere
  };
  for (const Case c : {Case{0, 1552}, Case{607, 1552 + 8 * 607}, Case{608, 7160}, Case{650, 7496}, Case{699, 7888},
                       Case{700, -1}, Case{-1, -1}}) {
    auto fresh = std::make_unique<UserOptions>();
    auto before = std::make_unique<UserOptions>(*fresh);
    fresh->markTitle(c.title);
    fresh->setTitleDate(c.title, SaveDate{2016, 3, 4});
    EXPECT_EQ(fresh->isTitleOwned(c.title), c.offset >= 0) << c.title;
    for (std::uint32_t at = 0; at < UserOptions::kBlockSize; ++at) {
      const bool inEntry = c.offset >= 0 && at >= std::uint32_t(c.offset) && at < std::uint32_t(c.offset) + 8;
      if (!inEntry && bytesOf(*fresh)[at] != bytesOf(*before)[at]) {
        ADD_FAILURE() << "title " << c.title << " wrote at " << at;
        break;
      }
    }
    if (c.offset >= 0) {
      EXPECT_EQ(bytesOf(*fresh)[c.offset], 1) << c.title;
      EXPECT_EQ(fresh->titleDate(c.title).year, 2016);
    }
  }
}

TEST(UserOptions, RevisionWords) {
  auto options = std::make_unique<UserOptions>();
  options->revisionReached = 0;
  options->revisionRequested = 0;
  options->setRevision(1);
  EXPECT_EQ(options->revisionReached, 1);
  EXPECT_EQ(options->revisionRequested, 1);
  options->setRevision(0);
  EXPECT_EQ(options->revisionReached, 1);
  EXPECT_EQ(options->revisionRequested, 0);
  options->applyRevision(1);  // reached: nothing
  EXPECT_EQ(options->revisionRequested, 0);
}

}  // namespace
}  // namespace vask
