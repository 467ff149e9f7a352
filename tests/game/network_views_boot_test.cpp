// The game booted in this process over the sample tree, with the store's
// hub on a thread, at the online menu's top page: the online views made
// under the online menu task load their layouts from the sample tree, the
// status view follows the room sequence (nothing to show at the top menu)
// and hides, the room view draws the session's slots and the hero customise
// view, made by the online menu task itself, shows the selected hero's
// picture, replacing it only for another costume, and the hero's selected
// active-skill preset in its skill set widget. From the top page the hero
// customise button leads to the hero customise page and on to a preset
// page, which menu key 6 leaves for the hero page again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/app/root_task.h"
#include "engine/online/matching.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_background.h"
#include "game/flow/menu_task.h"
#include "game/flow/network_hero_customize.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_preset_pages.h"
#include "game/flow/network_room_task.h"
#include "game/flow/room_setup_data.h"
#include "game/flow/scroll_background.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/save/user_slot_data.h"
#include "game/ui/d2a_active_skill.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_hero_stand.h"
#include "game/ui/d2a_network_hero_customize.h"
#include "game/ui/d2a_network_room.h"
#include "game/ui/d2a_network_status.h"
#include "game/ui/delay_delete_task.h"
#include "game/ui/menu_input.h"
#include "platform/clock/clock.h"
#include "platform/input/virtual_board.h"
#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/matchmaking.h"
#include "tests/game/hub_boot.h"
#include "tests/game/sample_boot.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;
namespace store = platform::store;

constexpr std::uint8_t kDownKey = 0xD0;
constexpr std::uint8_t kEnterKey = 0x1C;

class NetworkViewsBoot : public HubSampleTreeTest {
protected:
  // The key held three frames and released three, until done (at most
  // tries times): a menu still moving its cursor takes no decision.
  bool tapUntil(SampleBoot& boot, std::uint8_t key, const std::function<bool()>& done, int tries) {
    for (int i = 0; i < tries && !done(); ++i) {
      board::setKey(key, true);
      boot.runUntil(done, 3);
      board::setKey(key, false);
      boot.runUntil(done, 30);
    }
    return done();
  }
  // The delayed deletes under root holding object (other menus hand over
  // their own objects meanwhile).
  static std::int32_t deleters(const ovn::TaskBase* root, const void* object) {
    std::int32_t n = 0;
    for (const ovn::TaskBase* t = root->firstChild(); t; t = t->nextSibling()) {
      const auto* d = dynamic_cast<const DelayDeleteTask*>(t);
      if (d && d->object() == object) ++n;
    }
    return n;
  }
  // The keyboard key bound to a menu key (the options' key assignment).
  static std::uint8_t keyOfMenuKey(std::int32_t menuKey) {
    const ovn::CPAD* pad = ovn::CPAD::getInstance();
    if (!pad) return 0;
    ovn::SimpleVector<ovn::CPADAssignment> list;
    pad->getAssignment(static_cast<std::uint32_t>(MENU_KEY_CODES[menuKey]), list, 2);
    return list.count() == 0 ? 0 : static_cast<std::uint8_t>(list[0].value & 0xFF);
  }
  // The online page pageId is current and active.
  static std::function<bool()> pageActive(const NetworkMenuTask* menu, std::int32_t pageId) {
    return [menu, pageId] {
      return menu->currentPageId() == pageId && menu->currentPageState() == MenuPageBase::kStateActive;
    };
  }
};

TEST_F(NetworkViewsBoot, TheHeroCustomiseButtonLeadsToAPresetPageAndKeySixBackToTheHeroPage) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, openMultiplayer));
  ASSERT_TRUE(tapUntil(boot, kDownKey, [] { return MenuTask::getInstance()->currentPage()->getCursor() == 2; }, 5));
  const auto roomMade = [] { return NetworkRoomTask::getInstance() != nullptr; };
  tapUntil(boot, kEnterKey, roomMade, 3);
  ASSERT_TRUE(boot.runUntil(roomMade, 6000));
  NetworkRoomTask* room = NetworkRoomTask::getInstance();
  ASSERT_TRUE(boot.runUntil([room] { return room->state() == NetworkRoomTask::kRoomTopMenu; }, 3000))
      << "phase " << room->phase() << " state " << room->state();
  NetworkMenuTask* menu = NetworkMenuTask::getInstance();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(boot.runUntil(pageActive(menu, 64), 3000));
  // The menu's backgrounds and the option pages' list view, loaded from the
  // sample tree with the menu.
  const BackgroundTask* background = BackgroundTask::getInstance();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->parent(), menu);
  EXPECT_FALSE(background->isLoading());
  ASSERT_NE(D2aScrollBackground::getInstance(), nullptr);
  const D2aOptionMenuList* options = D2aOptionMenuList::getInstance();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->state(), D2aOptionMenuList::kReady);

  // The top page's third button: the hero customise page, on the rule row.
  ASSERT_TRUE(tapUntil(boot, kDownKey, [menu] { return menu->currentCursor() == 2; }, 5));
  tapUntil(boot, kEnterKey, pageActive(menu, 72), 3);
  ASSERT_TRUE(boot.runUntil(pageActive(menu, 72), 3000)) << "page " << menu->currentPageId();
  auto* heroPage = dynamic_cast<NetworkHeroCustomize*>(menu->currentPage());
  ASSERT_NE(heroPage, nullptr);
  EXPECT_EQ(heroPage->cursor(), 0);
  D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isShown());
  const std::int32_t heroId = room->setupData().selectedHero();
  EXPECT_EQ(view->pictureHero(), heroId);

  // Its active skill row leads to the active skill presets of the hero.
  ASSERT_TRUE(tapUntil(boot, kDownKey, [heroPage] { return heroPage->cursor() == 2; }, 5));
  tapUntil(boot, kEnterKey, pageActive(menu, 74), 3);
  ASSERT_TRUE(boot.runUntil(pageActive(menu, 74), 3000)) << "page " << menu->currentPageId();
  auto* presets = dynamic_cast<ActiveSkillPresetSelect*>(menu->currentPage());
  ASSERT_NE(presets, nullptr);
  const std::int32_t inUse = room->setupData().heroEntry(heroId).activePreset;
  EXPECT_EQ(presets->presetCount(), RoomSetupData::kActivePresets);
  EXPECT_EQ(presets->inUseIndex(), inUse);
  ASSERT_NE(view->presetList(), nullptr);
  EXPECT_EQ(view->presetList()->entryCount(), RoomSetupData::kActivePresets);
  EXPECT_EQ(view->presetCursor(), inUse);

  // Menu key 6 without a change: back on the hero page's active skill row,
  // the preset in use as it was; cancel there returns to the top page.
  const std::uint8_t confirmKey = keyOfMenuKey(kMenuKeySkip);
  ASSERT_NE(confirmKey, 0);
  tapUntil(boot, confirmKey, pageActive(menu, 72), 3);
  ASSERT_TRUE(boot.runUntil(pageActive(menu, 72), 3000)) << "page " << menu->currentPageId();
  heroPage = dynamic_cast<NetworkHeroCustomize*>(menu->currentPage());
  ASSERT_NE(heroPage, nullptr);
  EXPECT_EQ(heroPage->cursor(), 2);
  EXPECT_EQ(room->setupData().heroEntry(heroId).activePreset, inUse);
  const std::uint8_t cancelKey = keyOfMenuKey(kMenuKeyCancel);
  ASSERT_NE(cancelKey, 0);
  tapUntil(boot, cancelKey, pageActive(menu, 64), 3);
  ASSERT_TRUE(boot.runUntil(pageActive(menu, 64), 3000)) << "page " << menu->currentPageId();
  EXPECT_TRUE(boot.runUntil([room] { return room->state() == NetworkRoomTask::kRoomTopMenu; }, 300));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(NetworkViewsBoot, TheOnlineMenuShowsItsViewsOverTheSampleTree) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, openMultiplayer));
  ASSERT_TRUE(tapUntil(boot, kDownKey, [] { return MenuTask::getInstance()->currentPage()->getCursor() == 2; }, 5));
  // The sequence change loads in the loader's own time: frames are counted
  // generously after the decision.
  const auto roomMade = [] { return NetworkRoomTask::getInstance() != nullptr; };
  tapUntil(boot, kEnterKey, roomMade, 3);
  ASSERT_TRUE(boot.runUntil(roomMade, 6000));
  NetworkRoomTask* room = NetworkRoomTask::getInstance();
  ASSERT_TRUE(boot.runUntil(
      [room] {
        const ovn::Matching* session = ovn::Matching::getInstance();
        return room->state() == NetworkRoomTask::kRoomTopMenu && session && session->getState() == 24;
      },
      3000))
      << "phase " << room->phase() << " state " << room->state();
  NetworkMenuTask* menu = NetworkMenuTask::getInstance();
  ASSERT_NE(menu, nullptr);

  // The online menu task made the status and hero customise views as it was
  // made, under itself; asking again gives the same ones.
  D2aNetworkStatus* status = D2aNetworkStatus::getInstance();
  D2aNetworkHeroCustomize* hero = D2aNetworkHeroCustomize::getInstance();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->parent(), menu);
  EXPECT_EQ(D2aNetworkHeroCustomize::setTask(menu), hero);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->parent(), menu);
  D2aNetworkRoom* roomView = D2aNetworkRoom::create(menu, 0);
  ASSERT_NE(roomView, nullptr);
  ASSERT_TRUE(boot.runUntil(
      [=] {
        return status->hasFlags(ovn::TaskBase::kFlagActive) && hero->hasFlags(ovn::TaskBase::kFlagActive) &&
               roomView->hasFlags(ovn::TaskBase::kFlagActive);
      },
      6000))
      << "hero load state " << hero->loadState() << " room step " << roomView->loadStep();
  EXPECT_NE(roomView->widget(), nullptr);
  EXPECT_NE(hero->settingMenu(), nullptr);
  EXPECT_NE(hero->ruleList(), nullptr);
  ASSERT_NE(hero->activeSkillWidget(), nullptr);
  ASSERT_EQ(hero->activeSkillWidget()->getSlotCount(), ActiveSkillSetRecord::kSlots);

  // At the top menu the room sequence shows nothing; leaving hides the view.
  status->show();
  boot.runUntil([] { return false; }, 20);
  EXPECT_EQ(status->mode(), room->viewMode());
  EXPECT_TRUE(status->isShown());
  status->hide();
  EXPECT_TRUE(boot.runUntil([status] { return !status->isShown(); }, 120));

  roomView->open(true);
  roomView->refreshMembers(false);
  boot.runUntil([] { return false; }, 10);
  EXPECT_EQ(roomView->slotLook(8), D2aNetworkRoom::kLookClosed);

  const std::int32_t hero0 = room->setupData().selectedHero();
  hero->show();
  hero->setHeroPicture(hero0, 0);
  const D2aHeroStand* first = hero->picture();
  hero->setHeroPicture(hero0, 0);
  const ovn::TaskBase* top = ovn::RootTask::getInstance();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(hero->picture(), first);
  EXPECT_EQ(deleters(top, first), 0);
  EXPECT_TRUE(boot.runUntil([hero] { return !hero->isPictureLoading(); }, 6000));
  hero->pictureIn();
  boot.runUntil([] { return false; }, 10);
  EXPECT_TRUE(hero->updatedOnce());
  hero->setHeroPicture(hero0, 1);
  EXPECT_NE(hero->picture(), first);
  EXPECT_EQ(deleters(top, first), 1);
  EXPECT_TRUE(boot.runUntil([top, first] { return deleters(top, first) == 0; }, 60));

  // An active-skill preset in the skill set widget, as a page hands it
  // over: the selected preset's skills where it has them (the sample save's
  // presets are empty, so three skills stand in), the last slot empty. A
  // slot with a skill shows passive with its icon, an empty one not
  // selected; the caption plays.
  const ActiveSkillPresetEntry& preset = room->setupData().activeSkillPreset(hero0);
  ActiveSkillSetRecord shown;
  shown.heroId = hero0;
  for (std::int32_t i = 0; i < 3; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    shown.skills[i] = at < preset.skills.size() && preset.skills[at] != 0 ? preset.skills[at] : 1 + i;
  }
  shown.name = u"Preset";
  hero->showPart(D2aNetworkHeroCustomize::kRowActive, false);
  hero->showActiveSkills(shown);
  boot.runUntil([] { return false; }, 10);
  const D2aObjActiveSkillSetList* skills = hero->activeSkillWidget();
  for (std::int32_t slot = 0; slot < ActiveSkillSetRecord::kSlots; ++slot) {
    EXPECT_TRUE(skills->isSlotState(slot, shown.skills[slot] != 0 ? D2aObjActiveSkillSetButton::kLoopPassive
                                                                   : D2aObjActiveSkillSetButton::kNotSelect))
        << slot;
    EXPECT_EQ(skills->button(slot).icon().isDisplayed(), shown.skills[slot] != 0) << slot;
  }
  EXPECT_TRUE(hero->caption(D2aNetworkHeroCustomize::kRowActive)->isPlaying());
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
