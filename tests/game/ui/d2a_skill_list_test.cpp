// The install-skill grid: its window's left and right keys inside the grid
// and at its edges with edgeExit, the decide refused for marked or
// disabled skills, and the skill icon's cell, effects, colour and level
// text.
#include "game/ui/d2a_skill_list.h"

#include <gtest/gtest.h>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/dialog_services.h"
#include "platform/input/virtual_board.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/input_window.h"
#include "tests/support/list_layout_writer.h"

namespace vask {
namespace skill_list_test {

namespace board = platform::input::board;

class SkillListTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    // The pad object comes first, then the virtual device is plugged in, and one pad frame runs so
    // that the device is known before a test presses anything.
    ovn::CPAD::create(0);
    pad_ = board::plugXInputPad();
    padFrame();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the device goes before the pad object that reads it.
    board::unplug(pad_);
    ovn::CPAD::destroy();
    D2aLayoutFiles::TearDown();
  }
  static void padFrame() { ovn::WindowSettings::padUpdate()(); }
  static bool load(D2aFlexibleListMenu& menu) {
    for (int pass = 0; pass < 400; ++pass) {
      // updateLoading returns true while work remains, so false means the menu is ready. After 400
      // passes the helper gives up, and the caller's assertion fails instead of the test hanging.
      if (!menu.updateLoading()) return true;
      ovn::Loader::getInstance()->update();
    }
    return false;
  }
  // The menu reads one press of the buttons.
  void press(D2aFlexibleListMenu& menu, std::uint16_t buttons) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = buttons;
    board::setGamepad(pad_, gamepad);
    padFrame();
    menu.updateInput();
    // The buttons are released and one more pad frame runs, so that the next call counts as a new
    // press and not as a held button. The ten menu frames after it let the cursor move finish.
    board::setGamepad(pad_, platform::input::XInputGamepad{});
    padFrame();
    for (int frame = 0; frame < 10; ++frame) menu.update(1.0f / 30.0f);
  }
  static FlexibleListRecords skills(std::int32_t count) {
    FlexibleListRecords records;
    for (std::int32_t i = 0; i < count; ++i) {
      FlexibleListItemData entry;
      // Icons start at 100, which keeps them apart from the entry ids 0, 1, 2 and so on. The other
      // fields keep their defaults, and those leave an entry enabled and unmarked.
      entry.icon = 100 + i;
      records.push(entry);
    }
    return records;
  }
  static FlexibleListMenuParams grid() {
    FlexibleListMenuParams params;
    params.rows = 3;
    params.columns = 3;
    return params;
  }

  ovn::test::InputWindow window_;
  board::PadId pad_ = 0;
};

TEST_F(SkillListTest, LeftAndRightLeaveTheGridAtItsEdgesWithEdgeExit) {
  struct Case {
    bool edgeExit;
    std::int32_t from;
    std::uint16_t button;
    std::int32_t action;
    std::int32_t exit;
  };
  constexpr std::uint16_t kRight = platform::input::kXInputDpadRight;
  constexpr std::uint16_t kLeft = platform::input::kXInputDpadLeft;
  // Ids run along the rows, three to a row: 2 ends the top row, 3 starts the second and 1 and 4
  // lie in the middle column. With eight entries, 7 is the last and has an empty cell to its
  // right, so it counts as an edge too. The final case repeats id 2 with edgeExit off, where the
  // same key is an ordinary move.
  const Case cases[] = {
      {true, 2, kRight, D2aSkillListMenu::kActionExitRight, D2aSkillListScroll::kExitRight},
      {true, 1, kRight, D2aListScrollBase::kMoveRight, D2aSkillListScroll::kExitNone},
      {true, 3, kLeft, D2aSkillListMenu::kActionExitLeft, D2aSkillListScroll::kExitLeft},
      {true, 4, kLeft, D2aListScrollBase::kMoveLeft, D2aSkillListScroll::kExitNone},
      {true, 7, kRight, D2aSkillListMenu::kActionExitRight, D2aSkillListScroll::kExitRight},  // the last entry
      {false, 2, kRight, D2aListScrollBase::kMoveRight, D2aSkillListScroll::kExitNone},
  };
  for (const Case& c : cases) {
    // Each case gets a menu of its own, so no cursor place or exit direction carries over from the
    // case before.
    D2aSkillListMenu menu(grid());
    ASSERT_TRUE(load(menu));
    menu.skillList()->setEdgeExit(c.edgeExit);
    menu.setItems(skills(8), c.from, true);
    ASSERT_EQ(menu.getCurrentId(), c.from);
    press(menu, c.button);
    EXPECT_EQ(menu.lastAction(), c.action) << c.from;
    // Leaving the grid counts as a move action as well, so this holds in every case.
    EXPECT_TRUE(menu.isMoveAction());
    EXPECT_EQ(menu.skillList()->exitDirection(), c.exit) << c.from;
    if (c.exit != D2aSkillListScroll::kExitNone) {
      // The cursor stays, its cell let go.
      EXPECT_EQ(menu.getCurrentId(), c.from);
      const auto* item = static_cast<const D2aFrexibleListItem*>(menu.list()->findItemById(c.from));
      EXPECT_EQ(item->itemState(), D2aFrexibleListItem::kUnfocus);
    } else {
      // Only the fact that the cursor moved is checked, not where it went.
      EXPECT_NE(menu.getCurrentId(), c.from);
    }
  }
}

TEST_F(SkillListTest, OnlyAnEnabledUnmarkedSkillIsDecided) {
  D2aSkillListMenu menu(grid());
  ASSERT_TRUE(load(menu));
  FlexibleListRecords records = skills(3);
  // One entry is marked and another disabled, so each reason for refusal is tested by itself.
  records[1].isMarked = 1;
  records[2].isEnabled = 0;
  menu.setItems(records, 0, true);
  const char* expected[3] = {"SYS_SELECT", "SYS_WARN", "SYS_WARN"};
  for (std::int32_t id = 0; id < 3; ++id) {
    menu.selectById(id);
    // Drops any sound left from the selection, so that the next reading gives the answer to
    // onDecide.
    played();
    menu.list()->onDecide();
    EXPECT_EQ(played().last, expected[id]) << id;
    const auto* item = static_cast<const D2aFrexibleListItem*>(menu.list()->findItemById(id));
    EXPECT_EQ(item->itemState() == D2aFrexibleListItem::kDecided, id == 0) << id;
  }
}

TEST_F(SkillListTest, NewEntriesWithoutRebuildKeepTheGridWhereItStands) {
  D2aSkillListMenu menu(grid());
  ASSERT_TRUE(load(menu));
  menu.setItems(skills(8), 4, true);
  // The first visible id is remembered, because passing false for the rebuild must leave the
  // scroll position alone even though the total drops from eight to seven.
  const std::int32_t first = menu.list()->firstId();
  FlexibleListRecords more = skills(7);
  more[5].isEnabled = 0;
  menu.setItems(more, 5, false);
  EXPECT_EQ(menu.list()->firstId(), first);
  EXPECT_EQ(menu.list()->total(), 7);
  EXPECT_EQ(menu.getCurrentId(), 5);
  // The cursor's disabled entry is focused in its disabled look; the
  // dropped eighth entry is blank.
  const auto* cursor = static_cast<const D2aFrexibleListItem*>(menu.list()->findItemById(5));
  EXPECT_EQ(cursor->itemState(), D2aFrexibleListItem::kFocusDisabled);
  const auto* dropped = static_cast<const D2aFrexibleListItem*>(menu.list()->findItemById(7));
  // The item for id 7 still exists, since the grid was not rebuilt. It has lost its entry and must
  // show as blank.
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->itemState(), D2aFrexibleListItem::kBlank);
  // A negative cursor keeps the cursor where it is.
  menu.setItems(more, -1, false);
  EXPECT_EQ(menu.getCurrentId(), 5);
}

// Skills 5 (group 2, type 1), 6 (group 0, type 3: no cell) and 7 (group
// 3, type 3).
std::int32_t skillType(std::int32_t id) { return id == 5 ? 1 : 3; }
std::int32_t skillGroup(std::int32_t id) { return id == 5 ? 2 : id == 6 ? 0 : 3; }

TEST_F(SkillListTest, TheSkillIconShowsTheSkillsCellEffectsColourAndLevel) {
  DialogServices services;
  services.installSkillType = &skillType;
  services.installSkillGroup = &skillGroup;
  // The table is a local registered by address, so it is withdrawn at the end of the test before
  // it goes out of scope.
  setDialogServices(&services);
  ovn::TextDatabaseSystem::createInstance();
  ovn::D2aTask* layout = loadFile("com_g_icon_iskill_00.d2b");
  D2aObjSkillIcon icon(layout);
  ovn::D2aTask* slot = icon.slot().task();
  ASSERT_NE(slot, nullptr);
  const auto uv = [slot] {
    // The first keys of channels 0 and 1 are the left and top of the cell. The expected values fit
    // four cells to a row, each 0.25 wide and high: cell 5 is column 1 of row 1, so 0.25 and 0.25;
    // cell 7 is column 3 of row 1, so 0.75 and 0.25; cell 3 is column 3 of row 0, so 0.75 and 0.
    const ovn::D2aVarUv* uv = slot->findTextureUv(ovn::crc32String("t_icon_iskill_01_anim"));
    return std::vector<float>{uv->channels[0].keyAt(0)->value, uv->channels[1].keyAt(0)->value};
  };
  const auto shown = [slot](const char* name) {
    return slot->data().findObjectByHash(ovn::crc32String(name))->isVisible();
  };
  icon.setSkill(5);  // cell 5
  EXPECT_EQ(uv(), (std::vector<float>{0.25f, 0.25f}));
  EXPECT_TRUE(shown("n_eff_kai_anim"));
  EXPECT_FALSE(shown("n_eff_shin"));
  float colour[4];
  slot->getObjectColor(ovn::crc32String("t_eff_active_flash_00"), colour);
  EXPECT_FLOAT_EQ(colour[2], 1.0f);  // blue
  icon.setSkill(6);  // no cell: the last one stays, the effects follow the type
  EXPECT_EQ(uv(), (std::vector<float>{0.25f, 0.25f}));
  EXPECT_FALSE(shown("n_eff_kai_anim"));
  EXPECT_TRUE(shown("n_eff_shin"));
  icon.setSkill(7);  // cell 7
  EXPECT_EQ(uv(), (std::vector<float>{0.75f, 0.25f}));
  icon.setSkill(0);  // none: cell 3
  EXPECT_EQ(uv(), (std::vector<float>{0.75f, 0.0f}));

  const auto plus = [layout]() -> std::u16string {
    const auto* message =
        static_cast<const ovn::D2aMessage*>(layout->data().findObjectByHash(ovn::crc32String("m_plus_00_anim")));
    // A hidden message gives a word of its own, which keeps it apart from a visible message with
    // no text.
    if (!message->isVisible()) return u"hidden";
    const char16_t* text = message->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  };
  EXPECT_EQ(plus(), u"hidden");
  ovn::SimpleStringWide word;
  ovn::TextDatabaseSystem::instance()->getString(ovn::crc32String("SYS_COMMON_word_plus"), word, false);
  // The expected word is fetched from the database in use, and a null result is taken as empty, so
  // the comparisons below do not depend on the wording.
  const std::u16string plusWord = word.c_str() ? word.c_str() : u"";
  // The second argument chooses the $64 colour tag around the word and the level. Without it the
  // text stands bare, as with 12, and a level of 0 hides the message again.
  icon.setPlus(3, true, false);
  EXPECT_EQ(plus(), u"<$64>" + plusWord + u"3</>");
  icon.setPlus(12, false, false);
  EXPECT_EQ(plus(), plusWord + u"12");
  icon.setPlus(0, false, false);
  EXPECT_EQ(plus(), u"hidden");
  ovn::TextDatabaseSystem::destroyInstance();
  setDialogServices(nullptr);
}

}  // namespace skill_list_test
}  // namespace vask
