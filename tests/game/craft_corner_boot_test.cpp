// The item craft corner in the game booted in this process over the sample
// tree: with the home base running, its menu task opens the craft top (27)
// by its id, then the install-skill craft page (29) and the item
// disassembly page (30) over it; each loads its screen from the sample
// tree, and on page 30 an owned install skill is taken apart with the
// keyboard: the record the base writes back holds the QP it gave and no
// longer the skill.
#include <gtest/gtest.h>

#include <functional>

#include "engine/app/cpad.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_vector.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_install_skill_craft.h"
#include "game/basecamp/pages/basecamp_item_craft_top.h"
#include "game/basecamp/pages/basecamp_item_disassembly.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/basecamp/views/d2a_install_skill_craft.h"
#include "game/basecamp/views/d2a_item_craft_top.h"
#include "game/basecamp/views/d2a_item_disassembly.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/save/user_slot_data.h"
#include "game/stage/pause_task.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_layout_utility.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

class CraftCornerInTheGame : public SampleTreeTest {
protected:
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    SampleTreeTest::TearDown();
  }
  static constexpr std::uint8_t kEnterKey = 0x1C;

  static bool tapUntil(SampleBoot& boot, std::uint8_t key, const std::function<bool()>& done, int tries) {
    for (int i = 0; i < tries && !done(); ++i) {
      board::setKey(key, true);
      boot.runUntil(done, 3);
      board::setKey(key, false);
      boot.runFrames(2);
      boot.runUntil(done, 30);
    }
    return done();
  }
  board::PadId pad_ = 0;
};

TEST_F(CraftCornerInTheGame, TheCraftPagesOpenOverTheBaseAndADisassemblyReachesTheRecord) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterBase(SampleBoot::kLoadFrames, pad_));
  BasecampTask* camp = BasecampTask::getInstance();
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  const auto pageActive = [menu](std::int32_t id) {
    return [menu, id] { return menu->currentPageId() == id && menu->currentPageState() == MenuPageBase::kStateActive; };
  };
  BasecampData& data = camp->getBasecampData();
  // An owned install skill (the craft pages store the shop's copy, loaded
  // when they open, as they are left).
  data.menuData.itemSlots.entries[0] = {1, 0, 7, 0};
  const std::int32_t qp = data.qp;

  // The craft top with its screen.
  menu->openPage(BasecampItemCraftTop::kPageId);
  ASSERT_TRUE(boot.runUntil(pageActive(27), 3000)) << menu->currentPageId() << " " << menu->currentPageState();
  ASSERT_NE(D2aItemCraftTop::getInstance(), nullptr);
  EXPECT_TRUE(isD2aTreeLoaded(D2aItemCraftTop::getInstance()->layout()));
  EXPECT_TRUE(D2aItemCraftTop::getInstance()->isVisible());

  // Install-skill craft with its screen.
  menu->openPage(BasecampInstallSkillCraft::kPageId);
  ASSERT_TRUE(boot.runUntil(pageActive(29), 3000)) << menu->currentPageId() << " " << menu->currentPageState();
  ASSERT_NE(D2aInstallSkillCraft::getInstance(), nullptr);
  EXPECT_TRUE(isD2aTreeLoaded(D2aInstallSkillCraft::getInstance()->layout()));
  ASSERT_NE(D2AScrollInfo::getInstance(), nullptr);
  EXPECT_EQ(D2AScrollInfo::getInstance()->keyHelpId(), ovn::crc32String("SYS_MENU_2-1-3-2_KEYHELP_1"));
  for (int level = 0; level < 4; ++level) {
    EXPECT_EQ(D2AScrollInfo::getInstance()->captionPath()[level], menuIdToNumber(29).level[level]) << level;
  }

  // Disassembly of the owned install skill.
  menu->openPage(BasecampItemDisassembly::kPageId);
  ASSERT_TRUE(boot.runUntil(pageActive(30), 3000)) << menu->currentPageId() << " " << menu->currentPageState();
  auto* page = dynamic_cast<BasecampItemDisassembly*>(menu->currentPage());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(D2aItemDisassembly::getInstance(), nullptr);
  EXPECT_TRUE(isD2aTreeLoaded(D2aItemDisassembly::getInstance()->layout()));
  ASSERT_EQ(page->rows().count(), 1u);
  const std::int32_t value = page->rows()[0].value1;
  EXPECT_EQ(value, 100);  // (level 0 + 1) x 200 x 50 %
  ASSERT_TRUE(tapUntil(boot, kEnterKey, [&] { return isDialogOpen(0); }, 5));
  EXPECT_EQ(page->dialogKind(), BasecampItemDisassembly::kDialogDisassemble);
  // The question's first button (yes) decided.
  ASSERT_TRUE(tapUntil(boot, kEnterKey, [&] { return page->dialogKind() == 0; }, 5));
  EXPECT_EQ(page->rows().count(), 0u);
  // Leaving the page stores the shop's copy into the base's data.
  const std::uint8_t back = SampleBoot::keyOfMenuKey(kMenuKeyCancel);
  ASSERT_NE(back, 0);
  ASSERT_TRUE(tapUntil(boot, back, [&] { return menu->findPage(30) == nullptr; }, 5));
  EXPECT_EQ(data.qp, qp + value);
  UserSlotData& record = *GameSequenceController::getInstance()->currentRecord();
  camp->writeUserRecord(record);
  EXPECT_EQ(record.money(), qp + value);
  EXPECT_TRUE(boot.unexpectedNotices().empty()) << boot.unexpectedNotices().front();
}

}  // namespace
}  // namespace vask::test
