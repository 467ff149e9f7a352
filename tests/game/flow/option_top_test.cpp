// The option top page: its buttons by mode and profile, the preview that a
// cursor move hides and that shows once the cursor has rested 10 frames,
// and the switch to a child page and back, the child storing into the
// working record on its close.
#include "game/flow/option_top.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/controller.h"
#include "game/flow/option_copyright.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

// A child page that records what it was handed and stores a mark.
class MarkingPage final : public OptionPageBase {
public:
  static constexpr std::int32_t kPageId = 45;
  explicit MarkingPage(ovn::TaskBase* parent) : OptionPageBase(parent, "MarkingPage", kPageId, 41, 0) { pageId_ = kPageId; }
  void loadValues(const OptionSettingData& record) override {
    loaded.push_back(record.gameChoice);
    entries()[4].value = static_cast<std::uint32_t>(record.gameChoice);
  }
  void storeValues(OptionSettingData& record) override { record.gameChoice = static_cast<std::int32_t>(entries()[4].value); }
  std::vector<std::int32_t> loaded;
};

class OptionTopTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    root_.setFlags(ovn::TaskBase::kFlagActive);
    ovn::Controller::create();
    OptionListItemData::createInstance();
  }
  void TearDown() override {
    endTasks();
    OptionListItemData::destroyInstance();
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }
  OptionTop* make(std::int32_t mode, std::int32_t profileSet = 0) {
    auto* top = new ("OptionTop") OptionTop(&root_, 1, 1, mode);
    OptionSettingData record;
    record.currentProfile.profileSet = profileSet;
    top->loadValues(record);
    EXPECT_TRUE(runUntil([top] { return top->isLoaded(); }));
    return top;
  }
  // Running and active, as after the owner's page change.
  static void activate(OptionTop& top) {
    top.start();
    top.setState(MenuPageBase::kStateOpening);
    top.setState(MenuPageBase::kStateActive);
  }
  static void frames(OptionTop& top, int count) {
    for (int i = 0; i < count; ++i) top.execute(1.0f / 30.0f);
  }
};

TEST_F(OptionTopTest, ButtonsFollowTheModeAndTheProfile) {
  struct Case {
    std::int32_t mode;
    std::int32_t profileSet;
    std::int32_t buttons;
    bool profile;
    bool saveLoad;
  };
  const Case cases[] = {
      {0, 1, 9, true, true},   {1, 0, 9, false, true}, {2, 0x100, 9, false, true},
      {3, 1, 9, true, false},  {4, 1, 7, true, false},
  };
  for (const Case& c : cases) {
    OptionTop* top = make(c.mode, c.profileSet);
    EXPECT_EQ(top->buttonCount(), c.buttons) << c.mode;
    EXPECT_EQ(top->isButtonEnabled(OptionTop::kProfileButton), c.profile) << c.mode;
    EXPECT_EQ(top->isButtonEnabled(7), c.saveLoad) << c.mode;
    EXPECT_EQ(top->isButtonEnabled(8), c.saveLoad) << c.mode;
    EXPECT_EQ(top->menuView().isSelectable(7), c.saveLoad) << c.mode;
    for (std::int32_t i : {0, 1, 2, 3, 4, 6}) EXPECT_TRUE(top->isButtonEnabled(i)) << c.mode << " " << i;
    EXPECT_EQ(top->buttonPage(6), OptionCopyright::kPageId);
    // A battle's pause has no name page.
    EXPECT_EQ(top->findChild(7) != nullptr, c.mode != 3) << c.mode;
    EXPECT_NE(top->findChild(41), nullptr);
    EXPECT_NE(top->findChild(42), nullptr);
    EXPECT_EQ(top->buttonPage(c.buttons), -1);
    EXPECT_EQ(top->getNextPage(), 1);
    ASSERT_NE(top->findChild(OptionCopyright::kPageId), nullptr);
    top->destroyNow();
  }
}

TEST_F(OptionTopTest, ACursorMoveHidesThePreviewAndTheNextShowsTenFramesLater) {
  OptionTop* top = make(0);
  activate(*top);
  // Opening: the cursor's preview shows on the next frame.
  EXPECT_EQ(top->previewDelay(), 1);
  frames(*top, 1);
  EXPECT_TRUE(top->isPreviewShown());
  // A move hides it at once; the new one waits 10 frames.
  top->menuView().setCursor(1);
  frames(*top, 1);
  EXPECT_FALSE(top->isPreviewShown());
  EXPECT_EQ(top->cursor(), 1);
  frames(*top, OptionTop::kPreviewDelay - 1);
  EXPECT_FALSE(top->isPreviewShown());
  frames(*top, 1);
  EXPECT_TRUE(top->isPreviewShown());
  // A cursor that keeps moving shows none.
  for (int i = 0; i < 30; ++i) {
    top->menuView().setCursor(i % 2 == 0 ? 2 : 3);
    frames(*top, 1);
    EXPECT_FALSE(top->isPreviewShown()) << i;
  }
  // The camera page's rows: its titles, the choices' texts and the bars'
  // steps ("7" for the fourth slider's 0.7).
  ovn::SimpleVector<ConfirmRow> rows;
  ASSERT_TRUE(top->buildPreview(42, rows));
  ASSERT_EQ(rows.count(), 6u);
  EXPECT_EQ(rows[0].titleId, ovn::crc32String("SYS_MENU_9-6_preview_title_1"));
  EXPECT_EQ(std::u16string(rows[5].text.c_str(), rows[5].text.length()), u"7");
  EXPECT_EQ(std::u16string(rows[2].text.c_str(), rows[2].text.length()), u"5");
  // A float bar as "%.2f": the display page's brightness 5.0.
  ASSERT_TRUE(top->buildPreview(50, rows));
  bool brightness = false;
  for (const ConfirmRow& row : rows) {
    if (row.titleId != ovn::crc32String("SYS_MENU_9-9_preview_title_1")) continue;
    brightness = true;
    EXPECT_EQ(std::u16string(row.text.c_str(), row.text.length()), u"5.00");
  }
  EXPECT_TRUE(brightness);
  // The profile page previews its two rows (items 35 and 36).
  ASSERT_TRUE(top->buildPreview(47, rows));
  EXPECT_EQ(rows.count(), 2u);
  EXPECT_FALSE(top->buildPreview(48, rows));
  EXPECT_FALSE(top->buildPreview(52, rows));
  // The notices have no preview; the page stays without one.
  top->menuView().setCursor(6);
  frames(*top, OptionTop::kPreviewDelay + 2);
  EXPECT_FALSE(top->isPreviewShown());
}

TEST_F(OptionTopTest, AChildOpensWithTheWorkingRecordAndStoresIntoItOnItsClose) {
  OptionTop* top = make(3);
  auto* child = new ("MarkingPage") MarkingPage(top);
  top->addChild(child);
  ASSERT_TRUE(runUntil([child] { return child->isLoaded(); }));
  activate(*top);
  top->working().gameChoice = 2;
  top->setNextPageId(MarkingPage::kPageId);
  top->setState(MenuPageBase::kStateClosed);
  EXPECT_EQ(top->currentSubPage(), MarkingPage::kPageId);
  EXPECT_TRUE(child->isRunning());
  EXPECT_EQ(child->loaded, (std::vector<std::int32_t>{2}));
  // The child closes back to the top page with its edit stored.
  child->setState(MenuPageBase::kStateOpening);
  child->setState(MenuPageBase::kStateActive);
  child->entries()[4].value = 3;
  child->setNextPageId(OptionPageBase::kOptionTopPage);
  child->setState(MenuPageBase::kStateClosing);
  child->setState(MenuPageBase::kStateClosed);
  EXPECT_EQ(top->working().gameChoice, 3);
  EXPECT_EQ(top->currentSubPage(), OptionTop::kPageId);
  EXPECT_TRUE(top->isRunning());
  EXPECT_EQ(top->state(), MenuPageBase::kStateWaitOpen);
  EXPECT_EQ(top->nextPageId(), -1);
}

}  // namespace
}  // namespace vask::test
