// The another-battle page in the game booted in this process over the
// sample tree: with the record's another-battle flag the main menu's
// another-battle entry opens page 3, which loads its list window and its
// view and opens both. Nothing is reported. With the sample tree's extra
// battle unlocked, the page lists it with its map shown and the clear mark's
// texture loaded, and deciding it starts the battle on that stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/render/resource/texture.h"
#include "game/flow/flow_services.h"
#include "game/flow/menu_another_battle.h"
#include "game/flow/stage_sequence_base.h"
#include "game/flow/menu_task.h"
#include "game/menu/gallery/d2a_another_battle_menu.h"
#include "game/save/user_slot_data.h"
#include "game/ui/menu_input.h"
#include "tests/game/menu_boot.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

class AnotherBattlePageBoot : public MenuBootTest {};

TEST_F(AnotherBattlePageBoot, TheTopPageEntryOpensThePageWithItsListAndView) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, [](UserSlotData& record) { record.setFlagAt(5, 1); }));
  ASSERT_TRUE(tap(boot, kDownKey, [] {
    const MenuTask* menu = MenuTask::getInstance();
    return menu && menu->currentCursor() == 1;
  }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuAnotherBattle::kPageId); }));
  MenuAnotherBattle* page = MenuAnotherBattle::getInstance();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->view(), nullptr);
  EXPECT_EQ(page->view()->loadStep(), 3);
  EXPECT_TRUE(page->view()->isActive());
  EXPECT_NE(page->list().layout(), nullptr);
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
  // The first visit asks for its tutorial and takes no key while it waits
  // (at most ten frames); then back leads to the main menu's top page.
  boot.runUntil([] { return false; }, 12);
  const std::uint8_t back = SampleBoot::keyOfMenuKey(kMenuKeyCancel);
  ASSERT_NE(back, 0);
  EXPECT_TRUE(tap(boot, back, [] { return activeOn(1); }));
}

TEST_F(AnotherBattlePageBoot, DecidingTheUnlockedExtraBattleStartsItsBattle) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  const std::uint32_t extra = ovn::crc32String(ovn::test::sample::kAnotherBattleStage);
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, [&](UserSlotData& record) {
    record.setFlagAt(5, 1);
    record.unlockStage(extra);
  }));
  ASSERT_TRUE(tap(boot, kDownKey, [] {
    const MenuTask* menu = MenuTask::getInstance();
    return menu && menu->currentCursor() == 1;
  }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuAnotherBattle::kPageId); }));
  MenuAnotherBattle* page = MenuAnotherBattle::getInstance();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->listItems().count(), 1u);
  EXPECT_EQ(page->listItems()[0].isEnabled, 1);
  EXPECT_EQ(page->listItems()[0].isNew, 1);
  // The unlocked stage's map is shown; the clear mark's tag is ready once
  // its picture has loaded.
  ASSERT_NE(page->minimap(), nullptr);
  EXPECT_TRUE(page->minimap()->isActive());
  ASSERT_NE(page->clearMarkTexture(), nullptr);
  EXPECT_TRUE(boot.runUntil([page] { return page->clearMarkTexture()->isReady(); }, SampleBoot::kLoadFrames));
  // The first visit's tutorial request holds the keys a while.
  ASSERT_TRUE(boot.runUntil([page] { return page->canOperate() && !page->isBusy(); }, SampleBoot::kLoadFrames));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return MenuAnotherBattle::getInstance() == nullptr; }));
  ASSERT_TRUE(boot.runUntil(
      [] {
        const StageSequenceBase* stage = StageSequenceBase::getInstance();
        return stage && std::string(stage->getStageLabel()) == ovn::test::sample::kAnotherBattleStage;
      },
      SampleBoot::kLoadFrames))
      << "no battle on the extra stage: "
      << (StageSequenceBase::getInstance() ? StageSequenceBase::getInstance()->getStageLabel() : "none");
  EXPECT_EQ(MenuAnotherBattle::getInstance(), nullptr);
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
