#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include "tests/support/byte_writer.h"
#include "tests/support/cue_sheet_writer.h"

namespace platform::audio {
namespace {

using ovn::test::CueSpec;

class AudioKit : public ::testing::Test {
protected:
  void SetUp() override {
    reset();
    InitRecord record;
    record.maxVoices[0] = 3;
    record.serverFrequency[0] = 50.0f;
    ASSERT_TRUE(initialize(record));
  }
  void TearDown() override { reset(); }
  static CueSheet* load(const std::vector<std::uint8_t>& bytes, const char* awb = nullptr) {
    return loadCueSheet(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr, awb);
  }
};

TEST_F(AudioKit, CueSheetsThatAreNotWholeAreRefused) {
  std::vector<std::string> errors;
  setErrorCallback([](const char* message, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(message); },
                   &errors);
  const std::vector<std::uint8_t> good = ovn::test::writeCueSheet({{1, "A", 100, 0, 0, {3}}, {2, "B", 100, 0, 0, {}}});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  cases.push_back({"trailing", trailing});
  std::vector<std::uint8_t> magic = good;
  magic[0] = 'X';
  cases.push_back({"magic", magic});
  cases.push_back({"duplicate", ovn::test::writeCueSheet({{1, "A", 100, 0, 0, {}}, {1, "B", 100, 0, 0, {}}})});
  cases.push_back({"no name", ovn::test::writeCueSheet({{1, "", 100, 0, 0, {}}})});
  cases.push_back({"aisacs", ovn::test::writeCueSheet({{1, "A", 100, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}})});
  ovn::test::ByteWriter many;
  many.text("VACB").u32(1).u32(0).u32(0xffffffffu);
  cases.push_back({"count", many.bytes()});
  for (const Case& c : cases) EXPECT_EQ(load(c.bytes), nullptr) << c.what;
  EXPECT_EQ(errors.size(), cases.size());
  CueSheet* sheet = load(good);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(cueCount(sheet), 2);
  EXPECT_EQ(cueEntry(sheet, 2), nullptr);
  EXPECT_EQ(findCueByName(sheet, "B")->id, 2);
  EXPECT_EQ(findCueById(sheet, 1)->aisacIds, std::vector<std::int32_t>{3});
}

TEST_F(AudioKit, PlaybacksRunOnTheVirtualClock) {
  CueSheet* sheet = load(ovn::test::writeCueSheet({{1, "ONCE", 100, 0, 0, {}}}));
  Player* player = createPlayer(nullptr);
  ASSERT_TRUE(setCueId(player, sheet, 1));
  const std::int32_t started = start(player);
  ASSERT_GE(started, 0);
  const std::int32_t prepared = prepare(player);
  EXPECT_EQ(getStatus(started), kPlaybackPrep);
  executeMain();
  EXPECT_EQ(getStatus(started), kPlaybackPlaying);
  EXPECT_TRUE(isPaused(prepared));
  for (int i = 0; i < 5; ++i) executeMain();
  EXPECT_EQ(getStatus(started), kPlaybackPlayEnd);  // 100 ms at 50 steps a second
  EXPECT_EQ(getTimeMs(prepared), 0);
  std::uint64_t frequency = 0;
  std::uint64_t position = 0;
  ASSERT_TRUE(getClock(&frequency, &position));
  EXPECT_EQ(frequency, 48000u);
  EXPECT_EQ(position, 5760u);  // 120 ms
  // A streamed sheet needs the streaming pool and an AWB.
  CueSheet* streamed = load(ovn::test::writeLoopingCueSheet("BGM", true));
  ASSERT_TRUE(setCueId(player, streamed, 0));
  EXPECT_EQ(start(player), -1);
  setVoicePoolId(player, 1);
  EXPECT_EQ(start(player), -1);
  CueSheet* withAwb = load(ovn::test::writeLoopingCueSheet("BGM", true), "bgm.awb");
  ASSERT_TRUE(setCueId(player, withAwb, 0));
  EXPECT_GE(start(player), 0);
}

TEST_F(AudioKit, EnforcedPoolsRefuseStartsBeyondTheirVoices) {
  ASSERT_NE(createVoicePool({0, 2, 2, 48000, false, 0}), nullptr);
  EXPECT_EQ(createVoicePool({0, 2, 2, 48000, false, 0}), nullptr);
  CueSheet* sheet = load(ovn::test::writeCueSheet({{1, "A", 0, 0, 0, {}}}));
  Player* player = createPlayer(nullptr);
  setCueId(player, sheet, 1);
  setEnforcePoolSizes(true);
  EXPECT_GE(start(player), 0);
  EXPECT_GE(start(player), 0);
  EXPECT_EQ(start(player), -1);
  setEnforcePoolSizes(false);
  EXPECT_GE(start(player), 0);
  Faults faults;
  faults.failStart = true;
  setFaults(faults);
  EXPECT_EQ(start(player), -1);
}

TEST_F(AudioKit, BindsCompleteAtTheNextServerStep) {
  Binder* binder = createBinder();
  const std::uint32_t section = bindSection(binder, "a.pk", 16, 64, "a.awb");
  ASSERT_NE(section, 0u);
  EXPECT_EQ(sectionStatus(section), 1);
  executeMain();
  EXPECT_EQ(sectionStatus(section), 2);
  Faults faults;
  faults.bindNeverCompletes = true;
  setFaults(faults);
  const std::uint32_t stuck = bindSection(binder, "a.pk", 16, 64, "a.awb");
  executeMain();
  EXPECT_EQ(sectionStatus(stuck), 1);
  destroyBinder(binder);
  EXPECT_EQ(sectionStatus(section), 0);
}

}  // namespace
}  // namespace platform::audio
