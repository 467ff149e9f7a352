// The sound tester's pages without a sound system: the row steps (L2 and
// R2), the wrap, the page turns past empty pages, the cue-sheet list
// without its first "BUSS" entry, a new sheet's cues keeping the cursor
// inside them, and the single instance; over the engine sound manager its
// own bus snapshot while it lives and the move aside for the sound overlay.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "tools/debug/test/debug_text.h"
#include "tools/debug/test/sound_tester.h"
#include "tests/engine/sound/sound_fixture.h"

namespace ovn {
namespace {

std::vector<std::string> testerTexts;
std::vector<float> testerXs;
void recordTesterText(const DebugTextLine& line) {
  testerTexts.push_back(line.text);
  testerXs.push_back(line.x);
}

TEST(SoundTesterTest, RowStepsWrapAndPagesSkipWhatIsEmpty) {
  // 150 text keys: DOWN with L2 from row 120 is row 70.
  EXPECT_EQ(SoundTester::rowStep(150, true, false), 100);
  EXPECT_EQ(SoundTester::moveRow(120, 150, 100), 70);
  EXPECT_EQ(SoundTester::rowStep(5, false, true), 1);
  EXPECT_EQ(SoundTester::rowStep(50, false, true), 10);
  EXPECT_EQ(SoundTester::rowStep(5000, true, true), 1000);
  EXPECT_EQ(SoundTester::rowStep(50, true, false), 1);
  EXPECT_EQ(SoundTester::moveRow(0, 5, -1), 4);
  EXPECT_EQ(SoundTester::moveRow(3, 5, 1000), 4);  // a step past the list stays in it
  // Left from page 0 with no keys and no cues: page 2's label.
  EXPECT_EQ(SoundTester::pageLeft(0, 0, 0), 2);
  EXPECT_EQ(SoundTester::pageLeft(3, 0, 5), 1);
  EXPECT_EQ(SoundTester::pageRight(1, 0), 3);
  EXPECT_EQ(SoundTester::pageRight(3, 0), 0);
}

TEST(SoundTesterTest, SheetsLoseTheFirstBussAndTheCueCursorStaysInsideANewSheet) {
  TaskBase root{nullptr, "root", 0, 0};
  SoundTester* tester = SoundTester::create(&root);
  ASSERT_NE(tester, nullptr);
  EXPECT_EQ(SoundTester::create(&root), tester);
  EXPECT_EQ(SoundTester::create(nullptr), tester);
  tester->setLists({"bgm_a"}, {"SE_A", "SE_BUSS_1", "SE_B", "SE_BUSS_2"}, {"b_key", "a_key"});
  const std::vector<std::string> sheets(tester->sheetNames().begin(), tester->sheetNames().end());
  EXPECT_EQ(sheets, (std::vector<std::string>{"SE_A", "SE_B", "SE_BUSS_2"}));
  tester->setCues({"c0", "c1", "c2", "c3", "c4", "c5"}, {0, 1, 2, 3, 4, 5});
  tester->navigate(false, true, false, false, false, false);  // page 1
  tester->navigate(false, true, false, false, false, false);  // page 2, with cues
  ASSERT_EQ(tester->page(), 2);
  tester->navigate(false, false, true, false, false, false);  // up from 0: row 5
  EXPECT_EQ(tester->rowCursor(2), 5);
  tester->setCues({"d0", "d1"}, {0, 1});
  EXPECT_EQ(tester->rowCursor(2), 1);
  tester->setCues({}, {});
  EXPECT_EQ(tester->rowCursor(2), 0);
  // The text page: the keys sorted, the voice line without an id.
  tester->navigate(false, true, false, false, false, false);
  ASSERT_EQ(tester->page(), 3);
  setDebugTextRecorder(&recordTesterText);
  testerTexts.clear();
  tester->draw(0.0f);
  setDebugTextRecorder(nullptr);
  auto has = [](const std::string& text) {
    for (const std::string& t : testerTexts) {
      if (t == text) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("TEXT PLAY"));
  EXPECT_TRUE(has("a_key"));
  EXPECT_TRUE(has("b_key"));
  EXPECT_TRUE(has("[00000/    2] VOICEID : "));
  EXPECT_TRUE(has("AcbFile : ---"));
  tester->destroyNow();
  EXPECT_EQ(SoundTester::getInstance(), nullptr);
}

using SoundTesterOverEngineTest = sound::test::SoundFixture;

TEST_F(SoundTesterOverEngineTest, HoldsItsBusSnapshotAndMovesAsideForTheSoundOverlay) {
  TaskBase root{nullptr, "root", 0, 0};
  SoundTester* tester = SoundTester::create(&root);
  ASSERT_NE(tester, nullptr);
  EXPECT_TRUE(tester->loadStep());
  EXPECT_EQ(platform::audio::state().snapshot, "VASK_YARD");
  EXPECT_EQ(platform::audio::state().snapshotMs, 0);
  setDebugTextRecorder(&recordTesterText);
  for (const bool overlay : {false, true}) {
    manager_->drawInfo_ = overlay;
    testerTexts.clear();
    testerXs.clear();
    tester->draw(0.0f);
    ASSERT_FALSE(testerTexts.empty());
    EXPECT_EQ(testerTexts.front(), "[ VASK SoundTest ]");
    EXPECT_EQ(testerXs.front(), overlay ? 960.0f : 20.0f);
  }
  setDebugTextRecorder(nullptr);
  tester->destroyNow();
  EXPECT_EQ(platform::audio::state().snapshot, "");
}

}  // namespace
}  // namespace ovn
