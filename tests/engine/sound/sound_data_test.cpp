/*
 * Loads cue sheets from files in the scratch directory and checks which state each load ends in. A
 * test writes its files, starts a load through SoundData or LH_SoundCri, then runs loader passes
 * on its own thread before it reads the result. Streamed sheets also wait on the kit, which moves
 * on separately from the loader.
 */
#include "tests/engine/sound/sound_fixture.h"
#include "tests/support/pack_archive_writer.h"

namespace ovn::sound {
namespace {

using ovn::test::CueSpec;
namespace kit = platform::audio;

class SoundDataTest : public test::SoundFixture {
protected:
  // Runs a fixed number of passes, where settle() goes on until nothing loads, so a test can look
  // at a load that is still waiting.
  void passes(int count) {
    for (int i = 0; i < count; ++i) loader_->update();
  }
};

TEST_F(SoundDataTest, SheetsThatCannotBeLoadedFail) {
  std::vector<std::uint8_t> cut = ovn::test::writeCueSheet({{1, "A", 1000, 0, 0, {}}});
  // One byte short: the file exists, so this case fails on its content.
  cut.pop_back();
  ASSERT_TRUE(write("cut.acb", cut));
  struct Case {
    const char* path;
    bool refuse;
  };
  // The file se.acb is whole and fails only through the kit fault.
  for (const Case& c : {Case{"missing.acb", false}, Case{"cut.acb", false}, Case{"se.acb", true}}) {
    writeSheet("se.acb", {{1, "A", 1000, 0, 0, {}}});
    kit::Faults faults;
    faults.failCueSheetLoad = c.refuse;
    kit::setFaults(faults);
    SoundData data;
    data.load(c.path);
    settle();
    // A refused sheet is a failed load, not a ready one without a sheet.
    EXPECT_TRUE(data.isFailed()) << c.path;
    EXPECT_FALSE(data.isLoading()) << c.path;
    EXPECT_EQ(data.getCueSheet(), nullptr) << c.path;
    // The fault is set in the kit, not in data, so it would outlast this case.
    kit::setFaults({});
  }
  EXPECT_TRUE(hasNotice("LoadError: missing.acb"));
}

TEST_F(SoundDataTest, OnePathIsOneLoadedObject) {
  writeSheet("se.acb", {{1, "A", 1000, 0, 0, {}}});
  SoundData first;
  SoundData second;
  first.load("se.acb");
  second.load("se.acb");
  // Compared before settle(): the second load joins the first while it is still under way.
  EXPECT_EQ(first.handle()->core(), second.handle()->core());
  settle();
  ASSERT_NE(first.getCueSheet(), nullptr);
  EXPECT_EQ(first.getCueSheet(), second.getCueSheet());
  EXPECT_EQ(kit::state().sheets, 1);
  EXPECT_STREQ(first.acbName, "se.acb");
  EXPECT_EQ(first.handle()->object()->getKind(), 2);
}

TEST_F(SoundDataTest, StreamedSheetWaitsForItsPackSection) {
  writeSheet("bgm.acb", {{0, "BGM", 0, 0, 1000, {}}}, true);
  ASSERT_TRUE(ovn::test::writePackArchive(temp_.join("a.pk"), temp_.join("a.pkh"),
                                          ovn::test::PackArchiveWriter()
                                              .gap(32)
                                              .add("stream/bgm.awb", std::string(64, 'w'))
                                              .build()));
  ASSERT_NE(loader_->mountPack("a.pk", "a.pkh"), nullptr);
  SoundData data;
  data.loadStream("bgm.acb", "stream/bgm.awb");
  EXPECT_TRUE(data.streamed);
  const LoadSoundCri* loaded = data.handle()->object();
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded->boundSection(), 0u);
  passes(20);
  // Loader passes alone do not finish the load; the section stays at status 1 until executeMain()
  // runs.
  EXPECT_TRUE(data.isLoading());
  EXPECT_EQ(kit::sectionStatus(loaded->boundSection()), 1);
  kit::executeMain();
  settle();
  EXPECT_FALSE(data.isLoading());
  ASSERT_NE(data.getCueSheet(), nullptr);
  EXPECT_TRUE(kit::isStreamedSheet(data.getCueSheet()));
}

TEST_F(SoundDataTest, StreamedSheetOutsideThePackGetsItsPlainPath) {
  writeSheet("bgm.acb", {{0, "BGM", 0, 0, 1000, {}}}, true);
  SoundData data;
  data.loadStream("bgm.acb", "stream/bgm.awb");
  settle();
  EXPECT_EQ(data.handle()->object()->boundSection(), 0u);
  ASSERT_NE(data.getCueSheet(), nullptr);
  // With no pack mounted the path is root() and the name joined directly, so root() must end in a
  // separator.
  EXPECT_EQ(kit::sheetAwbPath(data.getCueSheet()), std::string(loader_->root()) + "stream/bgm.awb");
}

TEST_F(SoundDataTest, NullAwbNameStillMakesTheSheetReady) {
  LoadSound plain("x.acb");
  plain.setAwbName("keep");
  // Null leaves the earlier name in place.
  plain.setAwbName(nullptr);
  EXPECT_STREQ(plain.awbName(), "keep");
  writeSheet("bgm.acb", {{0, "BGM", 0, 0, 1000, {}}}, true);
  LH_SoundCri handle;
  handle.loadStream("bgm.acb", nullptr, 1);
  ASSERT_NE(handle.object(), nullptr);
  EXPECT_TRUE(handle.object()->readyToLoad());
  settle();
  EXPECT_EQ(handle.getState(), LOAD_STATE_READY);
}

}  // namespace
}  // namespace ovn::sound
