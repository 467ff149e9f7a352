// The skill customise pages in the game booted in this process over the
// sample tree: with the home base running, its menu task opens page 23
// (active skills) and page 24 (install skills) over it by their ids; on
// each a set is changed with the keyboard and committed with menu key 6
// (page 23 returns to the hero customise top, which leads on to page 24),
// and the record the base writes back holds the new active set and the
// new install-skill equipment of the partner.
#include <gtest/gtest.h>

#include <functional>

#include "engine/app/cpad.h"
#include "engine/core/simple_vector.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_active_skill_customize.h"
#include "game/basecamp/pages/basecamp_install_skill_customize.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/save/user_slot_data.h"
#include "game/stage/pause_task.h"
#include "game/ui/menu_input.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

class SkillCustomizeInTheGame : public SampleTreeTest {
protected:
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    SampleTreeTest::TearDown();
  }
  static constexpr std::uint8_t kEnterKey = 0x1C;

  // The key held up to three frames and released, until done (at most
  // tries times).
  static bool tapUntil(SampleBoot& boot, std::uint8_t key, const std::function<bool()>& done, int tries) {
    for (int i = 0; i < tries && !done(); ++i) {
      board::setKey(key, true);
      boot.runUntil(done, 3);
      board::setKey(key, false);
      // The release is seen before any next press.
      boot.runFrames(2);
      boot.runUntil(done, 30);
    }
    return done();
  }
  static void tap(SampleBoot& boot, std::uint8_t key) {
    board::setKey(key, true);
    boot.runFrames(3);
    board::setKey(key, false);
    boot.runFrames(3);
  }
  board::PadId pad_ = 0;
};

TEST_F(SkillCustomizeInTheGame, PagesTwentyThreeAndTwentyFourOverTheBaseCommitIntoTheRecord) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  // The base entered, its intro's tutorial closed: the player walks it.
  ASSERT_TRUE(boot.enterBase(SampleBoot::kLoadFrames, pad_));
  BasecampTask* camp = BasecampTask::getInstance();
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  BasecampData& data = camp->getBasecampData();
  const std::int32_t hero = data.menuData.partner;
  ASSERT_EQ(data.menuData.findHero(hero).id, hero);

  // Page 23: the list's first row (the hero's group-1 skill) decided, then
  // its slot (the first empty one), then key 6.
  menu->openPage(BasecampActiveSkillCustomize::kPageId);
  const auto pageActive = [menu](std::int32_t id) {
    return [menu, id] { return menu->currentPageId() == id && menu->currentPageState() == MenuPageBase::kStateActive; };
  };
  ASSERT_TRUE(boot.runUntil(pageActive(23), 3000)) << menu->currentPageId() << " " << menu->currentPageState();
  auto* active = dynamic_cast<BasecampActiveSkillCustomize*>(menu->currentPage());
  ASSERT_NE(active, nullptr);
  ASSERT_GE(active->rows().count(), 2u);
  const std::int32_t chosen = active->rows()[0].icon;
  ASSERT_GT(chosen, 0);
  ASSERT_TRUE(tapUntil(boot, kEnterKey, [&] { return active->mode() == BasecampActiveSkillCustomize::kModeSlot; }, 5));
  // The slot cursor decides with menu key 1.
  const std::uint8_t decide = SampleBoot::keyOfMenuKey(kMenuKeyDecide);
  ASSERT_NE(decide, 0);
  ASSERT_TRUE(tapUntil(boot, decide, [&] { return active->mode() == BasecampActiveSkillCustomize::kModeList; }, 5))
      << active->isIdle() << " slot " << active->slotCursor();
  ASSERT_TRUE(boot.runUntil([&] { return active->isIdle(); }, 300));
  const std::uint8_t commit = SampleBoot::keyOfMenuKey(kMenuKeySkip);
  ASSERT_NE(commit, 0);
  ASSERT_TRUE(tapUntil(boot, commit, [&] { return menu->findPage(23) == nullptr; }, 5));
  const ovn::SimpleVector<std::int32_t>& skills = data.menuData.findHero(hero).activeSkills;
  bool stored = false;
  for (std::int32_t id : skills) stored = stored || id == chosen;
  EXPECT_TRUE(stored);

  // Page 24 over one owned install skill: the list's row decided, its slot
  // (slot 0) decided, then key 6.
  // Page 23 returns to the hero customise top (22), which then leads on.
  ASSERT_TRUE(boot.runUntil(pageActive(22), 3000)) << menu->currentPageId() << " " << menu->currentPageState();
  ItemSlotTable::Entry& entry = data.menuData.itemSlots.entries[0];
  entry.id = 1;
  entry.level = 1;
  entry.serial = 7;
  ASSERT_NE(menu->createPage(BasecampInstallSkillCustomize::kPageId), nullptr);
  menu->currentPage()->setNextPageId(BasecampInstallSkillCustomize::kPageId);
  ASSERT_TRUE(boot.runUntil(pageActive(24), 3000)) << menu->currentPageId() << " " << menu->currentPageState();
  auto* install = dynamic_cast<BasecampInstallSkillCustomize*>(menu->currentPage());
  ASSERT_NE(install, nullptr);
  ASSERT_TRUE(boot.runUntil([&] { return install->mode() == BasecampInstallSkillCustomize::kModeList; }, 300))
      << install->mode();
  ASSERT_EQ(install->listRows().count(), 1u);
  ASSERT_TRUE(tapUntil(boot, kEnterKey, [&] { return install->mode() == BasecampInstallSkillCustomize::kModePlace; }, 5));
  // The picked skill's pointer flies to the slot on the sample tree's
  // texture; the slot's decide waits for it.
  EXPECT_TRUE(install->isPointerFlying());
  EXPECT_TRUE(install->isPointerTextureReady());
  ASSERT_TRUE(tapUntil(boot, decide, [&] { return install->mode() == BasecampInstallSkillCustomize::kModeSlots; }, 5));
  EXPECT_EQ(install->equipment().pairs[0].id, 0);
  ASSERT_TRUE(tapUntil(boot, commit, [&] { return menu->findPage(24) == nullptr; }, 5));

  // The record the base writes back.
  UserSlotData& record = *GameSequenceController::getInstance()->currentRecord();
  camp->writeUserRecord(record);
  bool recorded = false;
  for (std::int32_t i = 0; i < 4; ++i) recorded = recorded || record.abilityId(hero, i) == chosen;
  EXPECT_TRUE(recorded);
  EXPECT_EQ(record.heroLoadout(hero).pairs[0].id, 0);
  EXPECT_EQ(record.heroLoadout(hero).pairs[0].value, 7);
  EXPECT_TRUE(boot.unexpectedNotices().empty()) << boot.unexpectedNotices().front();
}

}  // namespace
}  // namespace vask::test
