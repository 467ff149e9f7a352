// The gallery's charm-skill (13) and install-skill (14) pages in the game
// booted in this process over the sample tree with the gallery's dresses
// and install skills in its item database: the gallery top's fifth and
// sixth buttons open them; each lists what the item database lists (the
// unlisted records and the default bond dress left out), unlocked entries
// by name and locked ones as "SYS_COMMON_unknown_3" (a locked skill's row
// with the skill icon's empty cell); the tab keys wrap
// both ways; the install-skill view shows a group 3 skill's maximum level;
// back leads to the top and the main menu's copy holds the entries looked
// at as seen. Nothing is reported.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/simple_string_wide.h"
#include "engine/input/controller.h"
#include "engine/input/keyboard.h"
#include "engine/input/pad_buttons.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_gallery_charm_skill.h"
#include "game/flow/menu_gallery_install_skill.h"
#include "game/flow/menu_gallery_top.h"
#include "game/flow/menu_task.h"
#include "game/save/user_slot_data.h"
#include "game/ui/d2a_typed_lists.h"
#include "game/ui/menu_input.h"
#include "platform/input/virtual_board.h"
#include "tests/game/menu_boot.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace gallery_skill_pages_boot {
namespace {

namespace board = platform::input::board;
namespace sample = ovn::test::sample;


// The keys the game binds to the keyboard pad's L and R: the list
// windows' tab keys.
std::uint8_t keyOfPadButton(std::uint64_t button) {
  const ovn::Controller* controller = ovn::Controller::getInstance();
  return controller ? ovn::Keyboard::scanCodeOf(controller->getBinding(0, 4, button)) : 0;
}

std::u16string textOf(const ovn::SimpleStringWide& text) { return text.c_str() ? std::u16string(text.c_str()) : u""; }

std::vector<std::u16string> captions(const D2aFlexibleListMenu* list) {
  std::vector<std::u16string> out;
  for (const FlexibleListItemData& row : list->records()) out.push_back(textOf(row.text));
  return out;
}

UnlockFlag dressState(std::int32_t id) {
  for (const MenuUserData::StateEntry& entry : MainMenuSequence::getInstance()->getMenuData().gallery.dressUnlocks) {
    if (entry.id == id) return entry.state;
  }
  return UnlockFlag{};
}

class GallerySkillPagesBoot : public MenuBootTest {
protected:
  void SetUp() override {
    MenuBootTest::SetUp();
    ASSERT_TRUE(tree_.writeFile("resource/common/database/item/item_data.bin", ovn::test::sampleGalleryItemFile()));
  }
  // The release is read before the next press of the same key.
  static bool tap(SampleBoot& boot, std::uint8_t key, const std::function<bool()>& done) {
    return MenuBootTest::tap(boot, key, done, 1);
  }
  template <class Page>
  static bool tabIs(std::int32_t tab) {
    const MenuTask* menu = MenuTask::getInstance();
    const auto* page = menu ? dynamic_cast<const Page*>(menu->currentPage()) : nullptr;
    return page && page->currentTab() == tab;
  }
};

TEST_F(GallerySkillPagesBoot, TheSkillPagesListTheirRecordsWrapTheirTabsAndMarkWhatWasSeen) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, [](UserSlotData& record) {
    record.setFlagAt(0, 1);
    // Dresses 301 and 302 and skill 12 (the third install skill) unlocked
    // and new.
    record.dressFlag(0, 0).unlock();
    record.dressFlag(1, 0).unlock();
    record.installSkillFlag(2).unlock();
  }));
  const std::uint8_t back = SampleBoot::keyOfMenuKey(kMenuKeyCancel);
  const std::uint8_t previous = keyOfPadButton(ovn::PAD_L);
  const std::uint8_t next = keyOfPadButton(ovn::PAD_R);
  ASSERT_NE(back, 0);
  ASSERT_NE(previous, 0);
  ASSERT_NE(next, 0);
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(3); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryTop::kPageId); }));
  // Down to the fifth button (past the buttons of pages the menu cannot
  // make, which are disabled).
  for (std::int32_t i = 0; i < 4 && !cursorAt(4); ++i) {
    const std::int32_t before = MenuTask::getInstance()->currentCursor();
    ASSERT_TRUE(tap(boot, kDownKey, [before] { return !cursorAt(before); }));
  }
  ASSERT_TRUE(cursorAt(4));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryCharmSkill::kPageId); }));

  // The charm skills: 301, 302 and the locked 305 (303 unlisted, 304 the
  // default bond dress).
  auto* dresses = static_cast<MenuGalleryCharmSkill*>(MenuTask::getInstance()->currentPage());
  ASSERT_NE(dresses->list(), nullptr);
  EXPECT_EQ(captions(dresses->list()), (std::vector<std::u16string>{u"Field coat", u"Bond robe", u"???"}));
  EXPECT_EQ(dresses->shownEntry(), 0);
  // Previous from the first tab is the last (EX: the bond robe), next from
  // there the first again.
  ASSERT_TRUE(tap(boot, previous, [] { return tabIs<MenuGalleryCharmSkill>(5); }));
  EXPECT_EQ(captions(dresses->list()), (std::vector<std::u16string>{u"Bond robe"}));
  EXPECT_EQ(dresses->shownEntry(), 1);
  ASSERT_TRUE(tap(boot, next, [] { return tabIs<MenuGalleryCharmSkill>(0); }));
  ASSERT_TRUE(tap(boot, next, [] { return tabIs<MenuGalleryCharmSkill>(1); }));
  EXPECT_EQ(captions(dresses->list()), (std::vector<std::u16string>{u"Field coat", u"???"}));
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(MenuGalleryTop::kPageId); }));
  EXPECT_EQ(dressState(301).value, 2);
  EXPECT_EQ(dressState(302).value, 2);
  EXPECT_EQ(dressState(305).value, 0);

  // The install skills: 1, 11, 12 and 14 (13 unlisted); only 12 is
  // unlocked, a group 3 skill of maximum level 5.
  ASSERT_TRUE(cursorAt(4));
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(5); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryInstallSkill::kPageId); }));
  auto* skills = static_cast<MenuGalleryInstallSkill*>(MenuTask::getInstance()->currentPage());
  ASSERT_NE(skills->list(), nullptr);
  EXPECT_EQ(captions(skills->list()), (std::vector<std::u16string>{u"???", u"???", u"Twin soul", u"???"}));
  EXPECT_EQ(skills->shownRecord(), -1);
  // Every row shows a skill icon, a locked one the icon's empty cell (no
  // skill), never an item's code mark.
  std::vector<std::int32_t> rowSkills(4, -2);
  const D2aListScrollBase* rows = skills->list()->list();
  ASSERT_NE(rows, nullptr);
  for (std::int32_t n = 0; n < rows->itemCount(); ++n) {
    const auto* item = static_cast<const D2aDisassembleMenuListItem*>(rows->getItem(n));
    const std::int32_t id = rows->getItemId(n);
    if (!item || id < 0 || id >= 4) continue;
    EXPECT_EQ(item->iconKind(), D2aDisassembleMenuListItem::kSkillIcon) << id;
    rowSkills[static_cast<std::size_t>(id)] = item->skillIcon().skillId();
  }
  EXPECT_EQ(rowSkills, (std::vector<std::int32_t>{0, 0, 12, 0}));
  ASSERT_TRUE(tap(boot, kDownKey, [skills] { return skills->list()->getCurrentId() == 1; }));
  ASSERT_TRUE(tap(boot, kDownKey, [skills] { return skills->shownRecord() == 2; }));
  EXPECT_EQ(skills->records()[2].maxLevel, 5);
  EXPECT_EQ(textOf(skills->records()[2].description), u"Two effects at once");
  // Previous from the first tab is the last (group 3), which holds one
  // row: the cursor comes to it.
  ASSERT_TRUE(tap(boot, previous, [] { return tabIs<MenuGalleryInstallSkill>(4); }));
  EXPECT_EQ(captions(skills->list()), (std::vector<std::u16string>{u"Twin soul"}));
  EXPECT_EQ(skills->list()->getCurrentId(), 0);
  EXPECT_EQ(skills->shownRecord(), 2);
  ASSERT_TRUE(tap(boot, next, [] { return tabIs<MenuGalleryInstallSkill>(0); }));
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(MenuGalleryTop::kPageId); }));
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(1); }));
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gallery_skill_pages_boot
}  // namespace vask::test
