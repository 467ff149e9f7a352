// The game booted in this process over the sample tree, with the store's
// hub on a thread: from the online menu's top page the keyboard opens the
// hero customise page (72), walks through the rule preset page (76) into
// the rule editor (77) and back, picks a hero on the hero select page (73),
// opens the home base's costume page (25) over the room's data and the
// install preset page (75), and returns each time to page 72 on the row it
// left from; and that the active preset page's decide opens the home base's
// active skill page and the dress row its dress page, both over the room.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/online/matching.h"
#include "game/basecamp/pages/basecamp_active_skill_customize.h"
#include "game/basecamp/pages/basecamp_costume_customize.h"
#include "game/basecamp/pages/basecamp_dress_customize.h"
#include "game/flow/menu_task.h"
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

class NetworkCustomizeBoot : public HubSampleTreeTest {
protected:
  // The key tapped until done (at most tries times): a menu still moving
  // its cursor takes no key.
  static bool tapUntil(SampleBoot& boot, std::uint8_t key, const std::function<bool()>& done, int tries) {
    for (int i = 0; i < tries && !done(); ++i) {
      platform::input::board::setKey(key, true);
      boot.runUntil(done, 3);
      platform::input::board::setKey(key, false);
      boot.runUntil(done, 30);
    }
    return done();
  }
  // The main menu's multiplayer entry decided and the online menu's top
  // page active in a session; the room sequence, or null.
  static NetworkRoomTask* enterOnlineTop(SampleBoot& boot) {
    if (!boot.started() || !boot.enterMainMenu(SampleBoot::kLoadFrames, openMultiplayer)) return nullptr;
    if (!tapUntil(boot, kCustomizeBootDown, [] { return MenuTask::getInstance()->currentPage()->getCursor() == 2; }, 5)) {
      return nullptr;
    }
    const auto roomMade = [] { return NetworkRoomTask::getInstance() != nullptr; };
    tapUntil(boot, kCustomizeBootEnter, roomMade, 3);
    // The sequence change loads in the loader's own time.
    if (!boot.runUntil(roomMade, 6000)) return nullptr;
    NetworkRoomTask* room = NetworkRoomTask::getInstance();
    const bool top = boot.runUntil(
        [room] {
          const ovn::Matching* session = ovn::Matching::getInstance();
          return room->state() == NetworkRoomTask::kRoomTopMenu && session && session->getState() == 24;
        },
        3000);
    return top && boot.runUntil([] { return onPage(NetworkMenuTask::kTopPage); }, 3000) ? room : nullptr;
  }
  // The key tapped until the current page takes it (it starts leaving),
  // then frames until page target is active.
  static bool leaveFor(SampleBoot& boot, std::uint8_t key, std::int32_t target) {
    const std::int32_t from = NetworkMenuTask::getInstance()->currentPageId();
    tapUntil(boot, key, [from] { return !onPage(from); }, 3);
    return boot.runUntil([target] { return onPage(target); }, 900);
  }
  // The key tapped until the current page's cursor is on row.
  static bool moveTo(SampleBoot& boot, std::uint8_t key, std::int32_t row) {
    // Page 72 keeps its rows' cursor itself.
    const auto cursor = [] {
      const NetworkHeroCustomize* hub = heroPage();
      return hub ? hub->cursor() : NetworkMenuTask::getInstance()->currentPage()->getCursor();
    };
    return tapUntil(boot, key, [row, cursor] { return cursor() == row; }, 8);
  }
};

TEST_F(NetworkCustomizeBoot, TheHeroCustomisePageLeadsToTheRuleEditorTheHeroSelectAndTheCostumePageAndBack) {
  SampleBoot boot(tree_.path());
  NetworkRoomTask* room = enterOnlineTop(boot);
  ASSERT_NE(room, nullptr);

  // The top page's third button opens page 72 on its rule row.
  ASSERT_TRUE(moveTo(boot, kCustomizeBootDown, 2));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEnter, NetworkMenuTask::kHeroCustomizePage));
  ASSERT_NE(heroPage(), nullptr);
  EXPECT_TRUE(heroPage()->isRuleRowEnabled());
  EXPECT_EQ(heroPage()->cursor(), 0);

  // The rule row: the rule preset page, and its decide the rule editor over
  // the preset under its cursor; cancel twice comes back.
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEnter, CustomRulePresetSelect::kPageId));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEnter, BattleRuleSelect::kPageId));
  auto* rules = dynamic_cast<BattleRuleSelect*>(NetworkMenuTask::getInstance()->currentPage());
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->rows().count(), 6u);
  EXPECT_EQ(rules->editedIndex(), room->setupData().selectedRulePresetIndex());
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEscape, CustomRulePresetSelect::kPageId));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEscape, NetworkMenuTask::kHeroCustomizePage));
  EXPECT_EQ(heroPage()->cursor(), 0);

  // The hero row: the hero select page; decide takes the hero under the
  // cursor (from the top page, without a question) and returns.
  ASSERT_TRUE(moveTo(boot, kCustomizeBootDown, 1));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEnter, NetworkHeroSerect::kPageId));
  auto* heroes = dynamic_cast<NetworkHeroSerect*>(NetworkMenuTask::getInstance()->currentPage());
  ASSERT_NE(heroes, nullptr);
  ASSERT_TRUE(boot.runUntil([heroes] { return heroes->isInputEnabled(); }, 300));
  const std::int32_t hero = heroes->view()->currentId();
  EXPECT_EQ(hero, room->setupData().selectedHero());
  EXPECT_EQ(heroes->view()->shownHero(), hero);
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEnter, NetworkMenuTask::kHeroCustomizePage));
  EXPECT_EQ(heroPage()->cursor(), 1);
  EXPECT_EQ(room->setupData().selectedHero(), hero);

  // The costume row: the home base's costume page over the room's data,
  // whose cancel returns to page 72 on the costume row.
  ASSERT_TRUE(moveTo(boot, kCustomizeBootDown, 5));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEnter, BasecampCostumeCustomize::kPageId));
  auto* costume = dynamic_cast<BasecampCostumeCustomize*>(NetworkMenuTask::getInstance()->currentPage());
  ASSERT_NE(costume, nullptr);
  EXPECT_EQ(costume->getHeroId(), hero);
  EXPECT_EQ(costume->costume(), room->setupData().heroEntry(hero).onlineCostume);
  ASSERT_TRUE(boot.runUntil([costume] { return costume->isIdle(); }, 300));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEscape, NetworkMenuTask::kHeroCustomizePage));
  EXPECT_EQ(heroPage()->cursor(), 5);

  // Back from the install preset page the cursor is on the install row.
  ASSERT_TRUE(moveTo(boot, kCustomizeBootUp, 3));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEnter, InstallSkillPresetSelect::kPageId));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEscape, NetworkMenuTask::kHeroCustomizePage));
  EXPECT_EQ(heroPage()->cursor(), 3);

  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEscape, NetworkMenuTask::kTopPage));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(NetworkCustomizeBoot, TheActivePresetPageOpensTheHomeBasesSkillPageAndTheDressRowItsDressPageOverTheRoom) {
  SampleBoot boot(tree_.path());
  NetworkRoomTask* room = enterOnlineTop(boot);
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(moveTo(boot, kCustomizeBootDown, 2));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEnter, NetworkMenuTask::kHeroCustomizePage));

  // The active preset row: its preset page, whose decide opens the home
  // base's active skill page on the preset under the cursor, back to 74.
  ASSERT_TRUE(moveTo(boot, kCustomizeBootDown, 2));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEnter, ActiveSkillPresetSelect::kPageId));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEnter, BasecampActiveSkillCustomize::kPageId));
  auto* skills = dynamic_cast<BasecampActiveSkillCustomize*>(NetworkMenuTask::getInstance()->currentPage());
  ASSERT_NE(skills, nullptr);
  EXPECT_TRUE(skills->isFromRoom());
  EXPECT_EQ(skills->getHeroId(), room->setupData().selectedHero());
  EXPECT_EQ(skills->getNextPage(), ActiveSkillPresetSelect::kPageId);
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEscape, ActiveSkillPresetSelect::kPageId));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEscape, NetworkMenuTask::kHeroCustomizePage));
  EXPECT_EQ(heroPage()->cursor(), 2);

  // The dress row: the home base's dress page loaded from the room's
  // record, back on the dress row.
  ASSERT_TRUE(moveTo(boot, kCustomizeBootDown, 4));
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEnter, BasecampDressCustomize::kPageId));
  auto* dress = dynamic_cast<BasecampDressCustomize*>(NetworkMenuTask::getInstance()->currentPage());
  ASSERT_NE(dress, nullptr);
  EXPECT_TRUE(dress->isOnline());
  ASSERT_TRUE(leaveFor(boot, kCustomizeBootEscape, NetworkMenuTask::kHeroCustomizePage));
  EXPECT_EQ(heroPage()->cursor(), 4);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
