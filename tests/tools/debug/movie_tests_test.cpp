// The staff-roll list and the json2bin shell without a game: the list's
// rows, its way out (the last row, a cancel whatever the row), its title
// and rows drawn while no roll runs; the shell's counter; the character
// select test's loading line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "tools/debug/test/chara_select_task.h"
#include "tools/debug/test/debug_text.h"
#include "tools/debug/test/movie_tests.h"

namespace ovn {
namespace {

std::vector<std::string> texts;
void recordText(const DebugTextLine& line) { texts.push_back(line.text); }

TEST(MovieTests, StaffRollListEndsOnItsLastRowOrACancel) {
  TaskBase root{nullptr, "root", 0, 0};
  EXPECT_EQ(SfattRollTestTask::create(nullptr), nullptr);
  SfattRollTestTask* list = SfattRollTestTask::create(&root);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->rowCount(), 3);
  EXPECT_EQ(toUtf8(list->items()[0].text.c_str()), "ショートver");
  EXPECT_EQ(toUtf8(list->items()[1].text.c_str()), "ロングver");
  EXPECT_EQ(toUtf8(list->items()[2].text.c_str()), "<-デバッグメニューへ");
  setDebugTextRecorder(&recordText);
  texts.clear();
  list->draw(0.0f);
  setDebugTextRecorder(nullptr);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "--- SELECT END ROLL ---");
  EXPECT_EQ(texts.size(), 1u + 1u + 3u);
  list->choose(2);
  EXPECT_TRUE(list->ended());
  EXPECT_EQ(list->staffRoll(), nullptr);
  // A cancel (row 3) on another list ends it too.
  SfattRollTestTask* other = SfattRollTestTask::create(&root);
  other->choose(3);
  EXPECT_TRUE(other->ended());
  root.destroyChildren();
}

TEST(MovieTests, JsonShellStepsItsCounterToTwo) {
  TaskBase root{nullptr, "root", 0, 0};
  EXPECT_EQ(J2bTest::create(nullptr), nullptr);
  J2bTest* shell = J2bTest::create(&root);
  ASSERT_NE(shell, nullptr);
  EXPECT_TRUE(shell->loadStep());
  std::vector<int> states;
  for (int i = 0; i < 4; ++i) {
    shell->updateScene(0.0f);
    states.push_back(shell->state());
  }
  EXPECT_EQ(states, (std::vector<int>{1, 2, 2, 2}));
  EXPECT_EQ(MovieTestTask::create(nullptr), nullptr);
  root.destroyChildren();
}

// The only caller in this program: its counters start at the first letter,
// and two whole rounds (66 calls) leave them there again for a repeat.
TEST(MovieTests, NowLoadingRaisesOneLetterAndMovesItEveryThirdCall) {
  setDebugTextRecorder(&recordText);
  texts.clear();
  for (int i = 0; i < 66; ++i) CharaSelectTask::drawNowLoading();
  setDebugTextRecorder(nullptr);
  ASSERT_EQ(texts.size(), 66u);
  EXPECT_EQ(texts[0], "Now loading");
  EXPECT_EQ(texts[2], "Now loading");
  EXPECT_EQ(texts[3], "nOw loading");
  EXPECT_EQ(texts[9], "now loading");  // the space's turn
  EXPECT_EQ(texts[32], "now loadinG");
  EXPECT_EQ(texts[33], "Now loading");  // round again
  EXPECT_EQ(texts[65], "now loadinG");
}

}  // namespace
}  // namespace ovn
