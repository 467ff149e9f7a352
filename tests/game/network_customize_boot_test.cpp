// The game booted in this process over the sample tree, with the store's
// hub on a thread: from the online menu's top page the keyboard opens the
// hero customise page (72), walks through the rule preset page (76) into
// the rule editor (77) and back, picks a hero on the hero select page (73),
// opens the home base's costume page (25) over the room's data and the
// install preset page (75), and returns each time to page 72 on the row it
// left from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/online/matching.h"
#include "game/basecamp/pages/basecamp_costume_customize.h"
#include "game/flow/network_hero_customize.h"
#include "game/flow/network_hero_select.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_preset_pages.h"
#include "game/flow/network_room_task.h"
#include "game/flow/network_rule_select.h"
#include "game/flow/room_setup_data.h"
#include "tests/game/hub_boot.h"
#include "tests/game/sample_boot.h"

namespace vask::test {
namespace {

constexpr std::uint8_t kCustomizeBootDown = 0xD0;
constexpr std::uint8_t kCustomizeBootUp = 0xC8;
constexpr std::uint8_t kCustomizeBootEnter = 0x1C;
constexpr std::uint8_t kCustomizeBootEscape = 0x01;

using NetworkCustomizeBoot = HubSampleTreeTest;

// The online menu shows page id, active.
bool onPage(std::int32_t id) {
  const NetworkMenuTask* menu = NetworkMenuTask::getInstance();
  return menu && menu->currentPageId() == id && menu->currentPageState() == MenuPageBase::kStateActive &&
         menu->pendingPage() == MenuTaskBase::kNoPage;
}

NetworkHeroCustomize* heroPage() {
  NetworkMenuTask* menu = NetworkMenuTask::getInstance();
  return menu ? dynamic_cast<NetworkHeroCustomize*>(menu->currentPage()) : nullptr;
}

TEST_F(NetworkCustomizeBoot, TheHeroCustomisePageLeadsToTheRuleEditorTheHeroSelectAndTheCostumePageAndBack) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(3000, openMultiplayer));
  tap(boot, kCustomizeBootDown);
  tap(boot, kCustomizeBootEnter);
  ASSERT_TRUE(boot.runUntil([] { return NetworkRoomTask::getInstance() != nullptr; }, 1200))
      << ::testing::PrintToString(boot.unexpectedNotices()) << ::testing::PrintToString(boot.loadErrors());
  NetworkRoomTask* room = NetworkRoomTask::getInstance();
  ASSERT_TRUE(boot.runUntil(
      [room] {
        const ovn::Matching* session = ovn::Matching::getInstance();
        return room->state() == NetworkRoomTask::kRoomTopMenu && session && session->getState() == 24;
      },
      3000))
      << "phase " << room->phase() << " state " << room->state();
  ASSERT_TRUE(boot.runUntil([] { return onPage(NetworkMenuTask::kTopPage); }, 600));

  // The top page's third button opens page 72 on its rule row.
  tap(boot, kCustomizeBootDown);
  tap(boot, kCustomizeBootDown);
  tap(boot, kCustomizeBootEnter);
  ASSERT_TRUE(boot.runUntil([] { return onPage(NetworkMenuTask::kHeroCustomizePage); }, 900));
  ASSERT_NE(heroPage(), nullptr);
  EXPECT_TRUE(heroPage()->isRuleRowEnabled());
  EXPECT_EQ(heroPage()->cursor(), 0);

  // The rule row: the rule preset page, and its decide the rule editor over
  // the preset under its cursor; cancel twice comes back.
  tap(boot, kCustomizeBootEnter);
  ASSERT_TRUE(boot.runUntil([] { return onPage(CustomRulePresetSelect::kPageId); }, 600));
  tap(boot, kCustomizeBootEnter);
  ASSERT_TRUE(boot.runUntil([] { return onPage(BattleRuleSelect::kPageId); }, 600));
  auto* rules = dynamic_cast<BattleRuleSelect*>(NetworkMenuTask::getInstance()->currentPage());
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->rows().count(), 6u);
  EXPECT_EQ(rules->editedIndex(), room->setupData().selectedRulePresetIndex());
  tap(boot, kCustomizeBootEscape);
  ASSERT_TRUE(boot.runUntil([] { return onPage(CustomRulePresetSelect::kPageId); }, 600));
  tap(boot, kCustomizeBootEscape);
  ASSERT_TRUE(boot.runUntil([] { return onPage(NetworkMenuTask::kHeroCustomizePage); }, 600));
  EXPECT_EQ(heroPage()->cursor(), 0);

  // The hero row: the hero select page; decide takes the hero under the
  // cursor (from the top page, without a question) and returns.
  tap(boot, kCustomizeBootDown);
  tap(boot, kCustomizeBootEnter);
  ASSERT_TRUE(boot.runUntil([] { return onPage(NetworkHeroSerect::kPageId); }, 900));
  auto* heroes = dynamic_cast<NetworkHeroSerect*>(NetworkMenuTask::getInstance()->currentPage());
  ASSERT_NE(heroes, nullptr);
  ASSERT_TRUE(boot.runUntil([heroes] { return heroes->isInputEnabled(); }, 300));
  const std::int32_t hero = heroes->view()->currentId();
  EXPECT_EQ(hero, room->setupData().selectedHero());
  EXPECT_EQ(heroes->view()->shownHero(), hero);
  tap(boot, kCustomizeBootEnter);
  ASSERT_TRUE(boot.runUntil([] { return onPage(NetworkMenuTask::kHeroCustomizePage); }, 900));
  EXPECT_EQ(heroPage()->cursor(), 1);
  EXPECT_EQ(room->setupData().selectedHero(), hero);

  // The costume row: the home base's costume page over the room's data,
  // whose cancel returns to page 72 on the costume row.
  for (int i = 0; i < 4; ++i) tap(boot, kCustomizeBootDown);
  ASSERT_EQ(heroPage()->cursor(), 5);
  tap(boot, kCustomizeBootEnter);
  ASSERT_TRUE(boot.runUntil([] { return onPage(BasecampCostumeCustomize::kPageId); }, 900));
  auto* costume = dynamic_cast<BasecampCostumeCustomize*>(NetworkMenuTask::getInstance()->currentPage());
  ASSERT_NE(costume, nullptr);
  EXPECT_EQ(costume->getHeroId(), hero);
  EXPECT_EQ(costume->costume(), room->setupData().heroEntry(hero).onlineCostume);
  ASSERT_TRUE(boot.runUntil([costume] { return costume->isIdle(); }, 300));
  tap(boot, kCustomizeBootEscape);
  ASSERT_TRUE(boot.runUntil([] { return onPage(NetworkMenuTask::kHeroCustomizePage); }, 900));
  EXPECT_EQ(heroPage()->cursor(), 5);

  // Back from the install preset page the cursor is on the install row.
  tap(boot, kCustomizeBootUp);
  tap(boot, kCustomizeBootUp);
  ASSERT_EQ(heroPage()->cursor(), 3);
  tap(boot, kCustomizeBootEnter);
  ASSERT_TRUE(boot.runUntil([] { return onPage(InstallSkillPresetSelect::kPageId); }, 600));
  tap(boot, kCustomizeBootEscape);
  ASSERT_TRUE(boot.runUntil([] { return onPage(NetworkMenuTask::kHeroCustomizePage); }, 600));
  EXPECT_EQ(heroPage()->cursor(), 3);

  tap(boot, kCustomizeBootEscape);
  ASSERT_TRUE(boot.runUntil([] { return onPage(NetworkMenuTask::kTopPage); }, 900));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
