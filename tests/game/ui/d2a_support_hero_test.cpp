// The support hero panel over a small layout: the caption's heading, the
// two icons and their bond levels, the empty icon's fixed state, a panel
// without caption, and icons built for their characters alone.

#include "game/ui/d2a_support_hero.h"

#include <gtest/gtest.h>

#include "engine/text/text_database_system.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/support_hero_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using ovn::D2aTask;

// Supplies what a panel needs before it is built: the hero icon layouts and a text database
// holding the caption's key. Without that text the heading could not read "Support".
class SupportHeroTest : public D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const ovn::test::MenuLayoutFile& file : ovn::test::heroIconLayoutFiles()) addFile(file.name, file.bytes);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file =
        ovn::test::writeTextDatabase({{.key = "SYS_COMMON_index_support_member", .text = u"Support"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  // Undoes SetUp in reverse, so that the text database singleton does not carry over into the next
  // test.
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  // Registers the files under the chosen name first, as loadFile can find them only after that.
  // The two names keep the layouts with and without a header apart.
  D2aTask* panelLayout(bool withHeader) {
    const char* name = withHeader ? "test_support_00.d2b" : "test_support_01.d2b";
    for (const auto& file : ovn::test::supportHeroLayoutFiles(name, withHeader)) addFile(file.name, file.bytes);
    return loadFile(name);
  }
  // Runs the loader until the panel's icons have arrived, with a limit of 200 passes so that a
  // stuck load fails the test and does not hang it. A failed assertion leaves this function only,
  // not the calling test.
  static void loadAll(D2aSupportHero& panel) {
    for (int pass = 0; pass < 200 && panel.isLoading(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_FALSE(panel.isLoading());
  }
};

TEST_F(SupportHeroTest, ThePanelHeadsItsCaptionAndShowsTwoHeroesWithTheirBondLevels) {
  D2aTask* layout = panelLayout(true);
  D2aSupportHero panel(layout, false, -1, -1);
  ASSERT_NE(panel.header(), nullptr);
  EXPECT_EQ(messageText(panel.header(), "m_header_00"), u"Support");
  EXPECT_TRUE(layout->isPlayingLabel("loop"));
  ASSERT_NE(panel.icon(0), nullptr);
  ASSERT_NE(panel.icon(1), nullptr);
  // The panel holds two icons; index 2 gives null here, and setHero with index 2 below changes
  // neither of the others.
  EXPECT_EQ(panel.icon(2), nullptr);
  loadAll(panel);
  panel.setHero(4, 7, 0);
  panel.setHero(9, 12, 1);
  panel.setHero(5, 3, 2);  // no third icon
  EXPECT_EQ(panel.icon(0)->selectedKind(), 4);
  EXPECT_EQ(panel.icon(1)->selectedKind(), 9);
  // The third argument picks the icon and the second is the look it ends up with, here 1 on icon
  // 0.
  panel.setIconState(2, 1, 0, true);
  EXPECT_EQ(panel.icon(0)->selectedIcon()->look(), 1);
  panel.update(1.0f / 30.0f);
  panel.draw();

  // An icon cleared to no character takes state 2 whatever it is given.
  panel.setHero(-1, 99, 1);
  EXPECT_EQ(panel.icon(1)->selectedKind(), -1);
  panel.setIconState(2, 1, 1, true);
  EXPECT_EQ(panel.icon(1)->selectedIcon()->look(), D2aSupportHero::kEmptyIconState);

  // Visibility is carried by the layout's own display flag, which is why the test reads the flag
  // from the layout and not from the panel.
  panel.setVisible(false);
  EXPECT_FALSE(layout->flags_ & D2aTask::kFlagDisplay);
  panel.setVisible(true);
  EXPECT_TRUE(layout->flags_ & D2aTask::kFlagDisplay);
}

TEST_F(SupportHeroTest, APanelWithoutCaptionOrLayoutStillWorksWithWhatItHas) {
  D2aTask* layout = panelLayout(false);
  D2aSupportHero panel(layout, true, -1, -1);
  EXPECT_EQ(panel.header(), nullptr);
  ASSERT_NE(panel.icon(0), nullptr);
  // Icons for no character load nothing.
  loadAll(panel);
  panel.setLayerAndDepth(28, -40.0f);
  panel.setBondLevel(0, 5);
  panel.update(0.0f);

  D2aSupportHero empty(nullptr, false, 1, 2);
  // Characters 1 and 2 are asked for, yet nothing is pending without a layout, so a loop waiting
  // on isLoading ends at once. The calls below must pass with no icon to act on.
  EXPECT_FALSE(empty.isLoading());
  empty.setHero(1, 1, 0);
  empty.setIconState(0, 0, 0, false);
  empty.setVisible(true);
  empty.setLayerAndDepth(1, 0.0f);
  empty.update(0.0f);
  empty.draw();
  EXPECT_EQ(empty.icon(0), nullptr);
}

}  // namespace
}  // namespace vask::test
