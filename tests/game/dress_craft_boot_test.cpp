// The dress craft page (28) in the game booted over the sample tree, whose
// item database holds the dress to craft: the sample record, given QP,
// materials and the dress's recipe, enters the home base, the menus open
// page 28 over the shop's list, and the recipe is crafted with the dialogs
// answered as a player would: the crafted dialog shows the new dress's charm
// skill on its dress panel, the QP falls by the price, the dress is worn,
// the store holds achievement 20 and the record holds the dress once the
// base has written it.

#include <gtest/gtest.h>

#include "engine/app/boot_task.h"
#include "engine/core/name_id.h"
#include "engine/online/steam_achievement.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/pages/basecamp_dress_craft.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/basecamp/views/d2a_dress_craft.h"
#include "game/chara/hero/spawn_dress.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/save/user_slot_data.h"
#include "platform/store/store_session.h"
#include "game/ui/common_dialog.h"
#include "game/ui/ui_layout_utility.h"
#include "tests/game/sample_boot.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

using ovn::test::sample::kCraftDress;

// The store client runs, as the program starts it before the boot, so that
// the achievements reach it.
class DressCraftBoot : public SampleTreeTest {
protected:
  void SetUp() override {
    SampleTreeTest::SetUp();
    // The tree's item database with the dress to craft.
    ASSERT_TRUE(tree_.writeFile("resource/common/database/item/item_data.bin", ovn::test::sampleItemFile(true)));
    ASSERT_TRUE(platform::store::start());
  }
  void TearDown() override {
    SampleTreeTest::TearDown();
    platform::store::stop();
  }
};

TEST_F(DressCraftBoot, ADressCraftedOnPage28CostsItsPriceAndIsInTheRecordAfterTheSave) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&] {
        controller = GameSequenceController::getInstance();
        return ovn::isBootFinished() && controller && controller->isActive() && controller->currentRecord();
      },
      3000));
  UserSlotData* record = controller->currentRecord();
  record->setProfileRegistered(true);
  record->setMoney(5000);
  for (std::int32_t i = 0; i < 3; ++i) record->setStockCounter(i, 10);
  record->dressRecipe(kCraftDress.index, 0).flag = 1;
  BasecampSequenceParam param;
  param.stageName.assignCStr(ovn::test::sample::kStages[0].id);
  param.setName.assignCStr(ovn::test::sample::kBasecampScene);
  controller->nextInfo().setSingle(param);
  ovn::SequenceController::start();
  ASSERT_TRUE(boot.runUntil(
      [] {
        const BasecampTask* camp = BasecampTask::getInstance();
        return camp && BasecampMenuTask::getInstance() && camp->stageLoadState() == StageSequenceBase::kLoadStarted;
      },
      6000));
  BasecampTask* camp = BasecampTask::getInstance();
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();

  // The intro's tutorial closed, the player walks; the briefing opens as its
  // door would open it, and leaves for page 28 as its craft button would.
  ASSERT_TRUE(boot.runUntil(
      [&] {
        if (Event2DTutorial* tutorial = Event2DTutorial::getInstance(); tutorial && tutorial->isShowingOrQueued()) {
          tutorial->forceClose();
        }
        return camp->getState() == BasecampTask::STATE_BASECAMP_FREE_WALK;
      },
      3000))
      << camp->getState();
  ASSERT_TRUE(camp->openMenuPage(31, false));
  ASSERT_TRUE(boot.runUntil(
      [&] { return menu->currentPageId() == 31 && menu->currentPage()->state() == MenuPageBase::kStateActive; }, 1200));
  auto* page = dynamic_cast<BasecampDressCraft*>(menu->createPage(BasecampDressCraft::kPageId));
  ASSERT_NE(page, nullptr);
  menu->currentPage()->setNextPageId(BasecampDressCraft::kPageId);
  menu->currentPage()->setState(MenuPageBase::kStateClosing);
  ASSERT_TRUE(boot.runUntil([&] { return page->state() == MenuPageBase::kStateActive; }, 1200))
      << page->state() << " page " << menu->currentPageId();
  // The help bar: the page's key help under its menu number.
  ASSERT_NE(D2AScrollInfo::getInstance(), nullptr);
  EXPECT_EQ(D2AScrollInfo::getInstance()->keyHelpId(), ovn::crc32String("SYS_MENU_2-1-3-1_KEYHELP_1"));
  for (int level = 0; level < 4; ++level) {
    EXPECT_EQ(D2AScrollInfo::getInstance()->captionPath()[level], menuIdToNumber(28).level[level]) << level;
  }
  ShopSystem* shop = ShopSystem::getInstance();
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->displayList().count(), 1u);
  EXPECT_EQ(shop->displayList()[0].itemId, kCraftDress.id);
  ASSERT_NE(D2aDressCraft::getInstance(), nullptr);
  EXPECT_TRUE(D2aDressCraft::getInstance()->isActive());

  // The decision asks (kind 7: the dress takes materials); the boot's
  // player answers yes, then yes to wearing it.
  page->decide();
  EXPECT_EQ(page->dialogKind(), BasecampDressCraft::kAskWithMaterials);
  ASSERT_TRUE(boot.runUntil([&] { return page->dialogKind() == BasecampDressCraft::kCrafted; }, 600));
  // The crafted dialog's dress panel shows the new dress: its first slot's
  // charm skill at that slot's place.
  const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(BasecampDressCraft::kDialogIndex);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->getView(), nullptr);
  const D2aObjMcodeCustom& dress = dialog->getView()->dressPart();
  EXPECT_TRUE(dress.isDisplayed());
  EXPECT_EQ(messageText(dress.setList().task(), "m_name_03"), ovn::test::sample::kCraftCharmSkillName);
  bool dressRow = false;
  for (const CommonFrexibleDialog::DialogRow& row : dialog->rows()) dressRow |= row.kind == CommonFrexibleDialog::kRowCustom;
  EXPECT_TRUE(dressRow);
  ASSERT_TRUE(boot.runUntil([&] { return page->dialogKind() == 0; }, 600));
  EXPECT_EQ(shop->playerResources().qp, 5000u - static_cast<std::uint32_t>(kCraftDress.price));
  const std::int32_t slot = page->craftedSlot();
  ASSERT_GE(slot, 0);
  EXPECT_EQ(shop->equippedDress(), slot);
  ASSERT_NE(shop->ownedDress(slot), nullptr);
  EXPECT_EQ(shop->ownedDress(slot)->dressId, kCraftDress.id);
  ASSERT_TRUE(boot.runUntil(
      [] {
        const auto* achievements = jux::userservice::SteamAchievement::getInstance();
        return achievements && achievements->isHeld(ShopSystem::kAchievementDressCraft);
      },
      300));

  // The page stores into the base's copy as the menus leave it; the base
  // writes its copy into the record when the game saves.
  page->saveToUserData(camp->getBasecampData());
  camp->writeUserRecord(*record);
  EXPECT_EQ(record->money(), 5000 - kCraftDress.price);
  EXPECT_EQ(decodeDressEntry(record->fetchDress(0, slot)).dressId, kCraftDress.id);
}

}  // namespace
}  // namespace vask::test
