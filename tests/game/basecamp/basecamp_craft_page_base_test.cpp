// The craft pages' base: stepping over disabled tabs with wrap and its stop
// at the starting tab, selecting a kind, the title and message ids by kind,
// the rows' id and plus reads, and the dialog its kinds open.

#include "game/basecamp/shop/basecamp_craft_page_base.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/name_id.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/ui/common_dialog.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test::craft_page_base {
namespace {

// Gives the craft page base three tabs and a settable list of enabled kinds, so its stepping, id
// lookups and dialogs can be tested without a real screen. A tab has an index, its place in the
// order it was added, and a kind, the number that titles and enabling go by: indices 0, 1 and 2
// hold kinds 13, 14 and 15. The enabled set starts empty, which disables each tab until a test
// fills it. Stepping between enabled tabs also needs a ShopSystem, which the tests create
// themselves.
class TabPage final : public BasecampCraftPageBase {
public:
  explicit TabPage(ovn::TaskBase* parent) : BasecampCraftPageBase(parent, "TabPage", 30) {
    for (std::int32_t kind : {13, 14, 15}) addTab(kind);
  }
  bool isTabEnabled(std::int32_t kind) override { return enabled.count(kind) != 0; }
  FlexibleListRecords& editRows() { return rows_; }
  std::set<std::int32_t> enabled;
};

class CraftPageBaseTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    // Created under the root task; the fixture keeps a plain pointer and does not delete the page
    // itself.
    page_ = new ("TabPage") TabPage(&root_);
  }
  void TearDown() override {
    // A shop left behind would break the stepping test's first check, which expects that nothing
    // moves without one.
    ShopSystem::destroyInstance();
    FlowTest::TearDown();
  }
  TabPage* page_ = nullptr;
};

TEST_F(CraftPageBaseTest, EnabledSteppingSkipsDisabledTabsAndStopsAtTheStart) {
  page_->enabled = {15};
  page_->nextEnabledTab(page_->currentTabIndex());
  EXPECT_EQ(page_->currentTabIndex(), 0);  // no shop system: nothing moves
  ShopSystem::createInstance();
  // From index 0 the step passes 14, which is disabled, and lands on 15.
  page_->nextEnabledTab(page_->currentTabIndex());
  EXPECT_EQ(page_->currentTabKind(), 15);
  // With 15 alone enabled, the search wraps through 13 and 14 and ends where it began, in either
  // direction.
  page_->nextEnabledTab(page_->currentTabIndex());
  EXPECT_EQ(page_->currentTabKind(), 15);
  page_->prevEnabledTab(page_->currentTabIndex());
  EXPECT_EQ(page_->currentTabKind(), 15);
  page_->enabled = {13, 15};
  page_->prevEnabledTab(page_->currentTabIndex());
  EXPECT_EQ(page_->currentTabKind(), 13);
  page_->prevEnabledTab(page_->currentTabIndex());  // wraps back past 14
  EXPECT_EQ(page_->currentTabKind(), 15);
  // Plain stepping wraps at both ends too: from index 2 to 0, then back to 2.
  page_->nextTab();
  EXPECT_EQ(page_->currentTabIndex(), 0);
  page_->prevTab();
  EXPECT_EQ(page_->currentTabIndex(), 2);
  // Selecting: a known kind moves, an unknown one answers the count and stays.
  EXPECT_EQ(page_->selectTab(14), 1);
  // The count, 3, is one past the last index, so a caller must not use the answer as an index
  // unchecked. The selection above also shows that a disabled tab can be selected: 14 is not in
  // the enabled set.
  EXPECT_EQ(page_->selectTab(7), 3);
  EXPECT_EQ(page_->currentTabKind(), 14);
  // The number in the key has no fixed distance from the kind: 14 gives 2, while 19 in the next
  // test gives 8.
  EXPECT_EQ(page_->currentTabTitleId(), static_cast<std::int32_t>(nameId("SYS_MENU_2-1-3-3_list_title_2")));
}

TEST_F(CraftPageBaseTest, TitleAndMessageIdsByKindAndRowReads) {
  // Titles and messages are looked up separately, so a kind may have both, one or neither; a null
  // key here stands for the id 0.
  const struct {
    std::int32_t kind;
    const char* title;
    const char* message;
  } cases[] = {{1, "SYS_MENU_2-1-3-1_list_title_1", "SYS_MENU_2-1-3-1_dialog_mes_1"},
               {5, nullptr, "SYS_MENU_2-1-3-1_dialog_mes_5"},
               {8, "SYS_MENU_2-1-3-2_list_title_3", "SYS_MENU_2-1-3-2_dialog_1"},
               {12, "SYS_MENU_2-1-3-2_list_title_7", "SYS_MENU_2-1-3-3_dialog_mes_1"},
               {19, "SYS_MENU_2-1-3-3_list_title_8", nullptr},
               {24, "SYS_MENU_2-1-3-3_list_title_13", nullptr},
               {0, nullptr, nullptr},
               {25, nullptr, nullptr},
               {-4, nullptr, nullptr}};
  for (const auto& c : cases) {
    EXPECT_EQ(BasecampCraftPageBase::tabTitleIdOfKind(c.kind), c.title ? static_cast<std::int32_t>(nameId(c.title)) : 0)
        << c.kind;
    EXPECT_EQ(BasecampCraftPageBase::dialogTextIdOfKind(c.kind),
              c.message ? static_cast<std::int32_t>(nameId(c.message)) : 0)
        << c.kind;
  }
  FlexibleListItemData row;
  row.iconArg = 61;
  row.extraFlag = 1;
  page_->editRows().push(row);
  EXPECT_EQ(page_->rowItemId(0), 61);
  EXPECT_TRUE(page_->rowPlus(0));
  // There is one row, so index 1 and index -1 lie outside the list: such reads answer 0 and false.
  EXPECT_EQ(page_->rowItemId(1), 0);
  EXPECT_FALSE(page_->rowPlus(-1));
}

TEST_F(CraftPageBaseTest, TheKindsQuestionOpensDialogZeroWithItsMessageAndAnUnknownKindWithIdZero) {
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::createInstance(&root_, 0);
  ASSERT_NE(dialog, nullptr);
  for (const auto& [kind, key] : {std::pair<std::int32_t, const char*>{9, "SYS_MENU_2-1-3-2_dialog_2"},
                                  {13, nullptr}, {0, nullptr}}) {
    closeAllDialogs();
    page_->setDialogKind(kind);
    page_->openConfirmDialog();
    EXPECT_TRUE(isDialogOpen(0)) << kind;
    EXPECT_EQ(dialog->messageId(), key ? nameId(key) : 0u) << kind;
    closeAllDialogs();
    // Plants another id, so the check after the notice cannot pass on the message left by the
    // confirm dialog.
    dialog->setMessageId(77);
    page_->openNoticeDialog();
    EXPECT_TRUE(isDialogOpen(0));
    EXPECT_EQ(dialog->messageId(), key ? nameId(key) : 0u) << kind;
  }
  closeAllDialogs();
  // A null text still opens the dialog.
  page_->openConfirmDialogText(nullptr);
  EXPECT_TRUE(isDialogOpen(0));
}

}  // namespace
}  // namespace vask::test::craft_page_base
