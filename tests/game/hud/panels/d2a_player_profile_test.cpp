// The player profile screens over their layouts from the writer: binding
// once the layouts have loaded, the root transform written every update,
// the rows' texts, subjects, buttons and arrows, the list's key hints,
// scroll bar, side tags and captions, and the rows and tags outside their
// ranges or without a layout. Frames of 1/30 s (one layout frame each).

#include "game/hud/panels/d2a_player_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "platform/file/file.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/dds_writer.h"
#include "tests/support/player_profile_layout_writer.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/key_help_glyphs.h"

namespace vask {
namespace {

using test::messageText;
using test::objectVisible;

constexpr float kProfileFrame = 1.0f / 30.0f;

// A null task reads as not displayed, so a false result covers a child that was not found as well
// as one that is hidden.
bool displayed(const ovn::D2aTask* task) { return task && (task->flags_ & ovn::D2aTask::kFlagDisplay) != 0; }

// Both screens are singletons created under one bare root task, with their layouts served from
// memory files. Each test registers the files first, creates a screen, then pumps the loader
// through ready() before it touches rows or tags.
class PlayerProfileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
  // The order matters: the root's children go first, which clears both singletons while the loader
  // still exists. The loader is then collected and destroyed, and the memory files are dropped
  // last so that the next test starts with none.
  void TearDown() override {
    root_.destroyChildren();
    EXPECT_EQ(D2APlayerProfile::getInstance(), nullptr);
    EXPECT_EQ(D2APlayerProfileList::getInstance(), nullptr);
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // sideTags is how many side tag children the written list layout gets. The default of 8 fills
  // indices 0 to 7; a smaller count leaves the last tags without a layout. The key hints' texture
  // is registered here too, under the name the glyph code asks for.
  void addFiles(std::uint32_t sideTags = 8) {
    for (const ovn::test::ProfileLayoutFile& file : ovn::test::playerProfileLayoutFiles(sideTags)) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    const std::vector<std::uint8_t> keys = ovn::test::makeDds2D(4, 4, 1, 28).bytes();
    platform::file::addMemoryFile(getKeyHelpTextureName(), keys.data(), keys.size());
  }
  // Loading advances only through the loader's update, so this pumps it until query() reports
  // true. The limit of 1000 turns a load that never finishes into a failed expectation instead of
  // a hang. The same pointer comes back, so a create call can be wrapped directly.
  template <class Screen>
  Screen* ready(Screen* screen) {
    EXPECT_NE(screen, nullptr);
    for (int i = 0; i < 1000 && !screen->query(); ++i) ovn::Loader::getInstance()->update();
    EXPECT_TRUE(screen->query());
    EXPECT_TRUE(screen->isBound());
    return screen;
  }
  // Reads the root's five channels at time 0. The third and fourth are the scales: 1920 / 2 = 960
  // and 1080 / 1.9852941 = 544, which fits a 960 x 544 layout. The ASSERT leaves only this helper,
  // not the calling test.
  static void expectRoot(ovn::D2aTask* layout) {
    const ovn::D2aVarPos* root = layout->findObjectVarPos(ovn::crc32String("_root_"));
    ASSERT_NE(root, nullptr);
    const float expected[5] = {0.0f, 0.0f, 2.0f, 1.9852941f, 100000.0f};
    for (int c = 0; c < 5; ++c) EXPECT_FLOAT_EQ(root->channels[c].evaluate(0.0f), expected[c]) << c;
  }

  // Held by value, so it outlives TearDown; its children must therefore be destroyed there
  // explicitly, before the loader goes.
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

// Not ready while the layout loads; then nine rows with their arrows, the
// second row layout hidden, and the root stretched to 1920 x 1080 on every
// update (also after the owner moved it).
TEST_F(PlayerProfileTest, TheProfileBindsItsRowsAndStretchesItsRootEveryUpdate) {
  addFiles();
  D2APlayerProfile* screen = D2APlayerProfile::createInstance(&root_);
  EXPECT_EQ(D2APlayerProfile::createInstance(&root_), screen);
  // Once the instance exists the parent argument no longer matters, so even null returns the same
  // screen.
  EXPECT_EQ(D2APlayerProfile::createInstance(nullptr), screen);
  // Creation only requests the layouts; no loader update has run yet, so the screen cannot be
  // ready.
  EXPECT_FALSE(screen->query());
  screen->setTitle(0, u"early");  // nothing bound yet
  ready(screen);
  for (std::int32_t i = 0; i < D2APlayerProfile::kRows; ++i) {
    ASSERT_NE(screen->row(i)->task(), nullptr) << i;
    EXPECT_NE(screen->row(i)->arrow(1).task(), nullptr) << i;
  }
  EXPECT_EQ(screen->row(9), nullptr);
  EXPECT_EQ(screen->row(-1), nullptr);
  ovn::D2aTask* layout = screen->layout();
  EXPECT_FALSE(displayed(findD2aChild(layout, D2APlayerProfile::kHiddenLayout, 0)));

  // Overwrites the root with an offset of 5, 6 and scales of 1, so the check after one execute
  // passes only if the update writes the transform again.
  const float moved[5] = {5.0f, 6.0f, 1.0f, 1.0f, 0.0f};
  layout->setObjectTransform("_root_", moved, 0);
  screen->execute(kProfileFrame);
  expectRoot(layout);

  screen->open();
  EXPECT_TRUE(screen->isPlaying());
  EXPECT_TRUE(screen->inLoopOut().isState(D2aObjSimpleInLoopOut2::kIn));
  EXPECT_TRUE(screen->row(4)->arrow(0).isState(ProfileTagArrow::kIn));
  // Eleven frames, about 0.37 s, carry both the screen and its row arrows past "in" into the loop.
  for (int i = 0; i < 11; ++i) screen->execute(kProfileFrame);
  EXPECT_TRUE(screen->inLoopOut().isState(D2aObjSimpleInLoopOut2::kLoop));
  EXPECT_TRUE(screen->row(4)->arrow(0).isState(ProfileTagArrow::kLoop));
  screen->close();
  for (int i = 0; i < 12; ++i) screen->execute(kProfileFrame);
  EXPECT_FALSE(screen->isPlaying());
  expectRoot(layout);
}

// Row texts and looks go to that row's layout; rows outside 0 to 8 are
// ignored.
TEST_F(PlayerProfileTest, TheProfileRowsTakeTheirTextsAndLooksAndIgnoreRowsOutOfRange) {
  addFiles();
  D2APlayerProfile* screen = ready(D2APlayerProfile::createInstance(&root_));
  ovn::D2aTask* row = screen->row(8)->task();
  screen->setTitle(8, u"Rank");
  // The flag picks the text object: true writes and shows m_subject_r1 and hides m_subject_r2,
  // false does the reverse.
  screen->setSubject(8, u"Gold", true);
  EXPECT_EQ(messageText(row, "m_title"), u"Rank");
  EXPECT_EQ(messageText(row, "m_subject_r1"), u"Gold");
  EXPECT_TRUE(objectVisible(row, "m_subject_r1"));
  EXPECT_FALSE(objectVisible(row, "m_subject_r2"));
  // A null text must end up as an empty string, not as a skipped write.
  screen->setSubject(8, nullptr, false);
  EXPECT_EQ(messageText(row, "m_subject_r2"), u"");
  EXPECT_FALSE(objectVisible(row, "m_subject_r1"));
  EXPECT_TRUE(objectVisible(row, "m_subject_r2"));
  screen->setGridShown(8, false);
  EXPECT_FALSE(objectVisible(row, "n_grd"));

  // One call drives both the button and the row's two arrows. The states are read without an
  // execute between, so they have to change within the call itself.
  screen->setTagActive(8, true);
  EXPECT_EQ(screen->row(8)->button().state(), D2aObjPlainButton::kToActive);
  EXPECT_TRUE(screen->row(8)->arrow(1).isDisplayed());
  EXPECT_TRUE(screen->row(8)->arrow(1).isState(ProfileTagArrow::kIn));
  screen->setTagActive(8, false);
  EXPECT_EQ(screen->row(8)->button().state(), D2aObjPlainButton::kToPassive);
  EXPECT_FALSE(screen->row(8)->arrow(0).isDisplayed());
  // The arrows can be shown on their own, here while the row is still passive.
  screen->setArrowsShown(8, true);
  EXPECT_TRUE(screen->row(8)->arrow(0).isDisplayed());

  screen->setMasterFemale(true);
  EXPECT_TRUE(objectVisible(screen->layout(), "t_master_f"));
  EXPECT_FALSE(objectVisible(screen->layout(), "t_master_m"));

  // Just below the range, just past it, and far outside it.
  for (std::int32_t bad : {-1, 9, 1 << 30}) {
    screen->setTitle(bad, u"x");
    screen->setSubject(bad, u"x", true);
    screen->setTagActive(bad, true);
    screen->setArrowsShown(bad, false);
    screen->setGridShown(bad, false);
  }
  // Shows that bad rows are dropped rather than clamped: 9 clamped to 8 would have replaced "Rank"
  // with "x", and -1 clamped to 0 would have moved row 0's button from its untouched state of -1.
  EXPECT_EQ(messageText(row, "m_title"), u"Rank");
  EXPECT_EQ(screen->row(0)->button().state(), -1);
}

// The list binds its parts in order: the key hints show the glyphs of key
// codes 64 and 128 and loop; the scroll bar has nine visible rows; a hint
// plays its press feedback; rows and tags outside their ranges are ignored.
TEST_F(PlayerProfileTest, TheListBindsItsPartsAndItsKeyHintsShowKeys64And128) {
  addFiles();
  D2APlayerProfileList* list = D2APlayerProfileList::createInstance(&root_);
  EXPECT_EQ(D2APlayerProfileList::createInstance(&root_), list);
  ready(list);
  ASSERT_NE(list->keyHint(0), nullptr);
  EXPECT_EQ(list->keyHint(0)->input(), 64u);
  EXPECT_EQ(list->keyHint(1)->input(), 128u);
  EXPECT_STREQ(list->keyHint(1)->currentLabel(), "loop");
  EXPECT_EQ(list->keyHint(2), nullptr);
  EXPECT_NE(list->bubble().task(), nullptr);
  EXPECT_EQ(list->scrollBar().visible(), 9);
  // With nine of 20 rows visible the last full page starts at 11, so position 3 lies well inside
  // the range.
  list->setScroll(3, 20);
  EXPECT_EQ(list->scrollBar().position(), 3);
  EXPECT_EQ(list->scrollBar().total(), 20);
  list->playKeyHintInput(0);
  EXPECT_STREQ(list->keyHint(0)->currentLabel(), "input");
  // Only hints 0 and 1 exist; the call has to return without effect.
  list->playKeyHintInput(5);

  list->execute(kProfileFrame);
  expectRoot(list->layout());

  list->setRowName(2, u"Alice");
  list->setRowActive(2, true);
  list->setRowFlag(2, true);
  list->setRowGridShown(2, false);
  ovn::D2aTask* row = list->row(2)->button.task();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(messageText(row, "m_name"), u"Alice");
  EXPECT_EQ(list->row(2)->button.state(), D2aObjPlainButton::kToActive);
  EXPECT_TRUE(list->rowFlag(2));
  EXPECT_FALSE(objectVisible(row, "t_base_grd"));
  list->setSideTagTitle(7, u"Wins");
  list->setSideTagName(7, u"12");
  list->setSideTagGridShown(7, false);
  EXPECT_EQ(messageText(list->sideTag(7)->task(), "m_title"), u"Wins");
  EXPECT_EQ(messageText(list->sideTag(7)->task(), "m_name"), u"12");
  EXPECT_FALSE(objectVisible(list->sideTag(7)->task(), "t_base_grd"));

  list->setTitle(u"Players");
  list->setSortNumber(u"4");
  list->setSortNumberMax(u"20");
  EXPECT_EQ(messageText(list->layout(), "m_title"), u"Players");
  EXPECT_EQ(messageText(list->layout(), "m_sort_number_max"), u"20");
  list->setMasterFemale(false);
  EXPECT_TRUE(objectVisible(list->layout(), "t_master_mask_m"));
  EXPECT_FALSE(objectVisible(list->layout(), "t_master_mask_f"));
  // Hides the icon of the male choice made just above as well.
  list->hideMasterIcons();
  EXPECT_FALSE(objectVisible(list->layout(), "t_master_m"));

  for (std::int32_t bad : {-1, 9}) {
    list->setRowName(bad, u"x");
    list->setRowActive(bad, true);
    list->setRowFlag(bad, true);
    list->setRowGridShown(bad, false);
    // The getter checks its range too, and answers false although true was just set.
    EXPECT_FALSE(list->rowFlag(bad));
  }
  // The limits differ: 8 is the last valid row but already one past the last side tag.
  for (std::int32_t bad : {-1, 8}) {
    list->setSideTagTitle(bad, u"x");
    list->setSideTagName(bad, u"x");
    list->setSideTagGridShown(bad, true);
  }
  // An 8 clamped to 7 would have left "x" here.
  EXPECT_EQ(messageText(list->sideTag(7)->task(), "m_title"), u"Wins");
}

// A layout with seven side tags: the eighth has no layout and ignores its
// setters while the others work.
TEST_F(PlayerProfileTest, ASideTagWithoutItsChildIgnoresItsSetters) {
  addFiles(7);
  D2APlayerProfileList* list = ready(D2APlayerProfileList::createInstance(&root_));
  EXPECT_NE(list->sideTag(6)->task(), nullptr);
  // The tag entry itself still exists; only its task is null, which is what the setters must
  // check.
  EXPECT_EQ(list->sideTag(7)->task(), nullptr);
  list->setSideTagTitle(7, u"x");
  list->setSideTagName(7, u"x");
  list->setSideTagGridShown(7, false);
  list->setSideTagTitle(6, u"Losses");
  EXPECT_EQ(messageText(list->sideTag(6)->task(), "m_title"), u"Losses");
  // Updating and drawing must also pass over the tag that has no layout.
  list->execute(kProfileFrame);
  list->draw(kProfileFrame);
}

}  // namespace
}  // namespace vask
