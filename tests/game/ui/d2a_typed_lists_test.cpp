// The typed lists over the list layouts. The save-data list: each slot
// value's mark and number, a disabled slot's grey look, the icon and text
// anchors by the width factor, and an entry list set without a target.
// The room list: a room's texts and marks, the three sort orders with the
// cursor kept on its room, an empty room list, and the item icons
// following the item states. The priced lists: the disassembly list's
// skill icon for install skills, and a marked item's icon.
#include "game/ui/d2a_typed_lists.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "game/ui/dialog_services.h"
#include "platform/input/virtual_board.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/input_window.h"
#include "tests/support/list_layout_writer.h"

namespace vask {
namespace typed_lists_test {

namespace board = platform::input::board;

// Hash of the root object's name, used to read the scale that a list gave an icon's layout:
// channel 2 is the width, channel 3 the height.
const std::uint32_t kRoot = ovn::crc32String("_root_");

// Registers the list layouts and offers the shared steps: making records, bringing a list to its
// loaded state, and reading marks, texts and overlay alpha back from an item's layout.
class TypedListsTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
  }
  void TearDown() override {
    // Tests install a DialogServices that lives on their own stack. Clearing the pointer here
    // covers a test that an assertion ended early, so that the next one does not meet a dead
    // object.
    setDialogServices(nullptr);
    D2aLayoutFiles::TearDown();
  }

  // Gives each record the same text and its own value1, the field that the save list reads as slot
  // and the priced lists as price. The ids used by the tests are positions in this list: in
  // slots({0, 1, 10}), id 2 is value 10.
  static FlexibleListRecords slots(std::initializer_list<std::int32_t> values) {
    FlexibleListRecords records;
    for (const std::int32_t value : values) {
      FlexibleListItemData entry;
      entry.text.assignCStr(u"slot");
      entry.value1 = value;
      records.push(entry);
    }
    return records;
  }

  // A save list of rows (pool of rows), loaded, rows of 40 from y 100.
  template <class List>
  std::unique_ptr<List> makeList(std::int32_t rows, const FlexibleListRecords& records, std::int32_t target) {
    auto list = std::make_unique<List>();
    // Rows, columns and pool size come before createItems, which makes the pool. With as many pool
    // items as rows, each visible row has its own item.
    list->setRows(rows);
    list->setColumns(1);
    list->setPoolSize(rows);
    list->createItems("list_g_item_vertical_00.d2b");
    // Items and icons load separately, and the icons are asked about only once updateLoading
    // reports that the items are done. The limit of 200 passes keeps a failed load from hanging
    // the test.
    for (int pass = 0; pass < 200 && (list->updateLoading() || list->isIconsLoading()); ++pass) {
      ovn::Loader::getInstance()->update();
    }
    EXPECT_FALSE(list->updateLoading());
    // The items are set up only after their layouts are there; the positions and the view range
    // then have to be known before the records fill the rows.
    list->prepareItems();
    list->setFirstRowY(100.0f);
    list->addColumnX(0.0f);
    // The range leaves 20, half a row, above the first row and below the last. Five rows stand at
    // 100 to 260 in a view from 80 to 280.
    list->setViewRange(80.0f, 80.0f + static_cast<float>(rows) * 40.0f);
    list->setRecords(records);
    list->setItems(records, target);
    return list;
  }

  // Names the label a part is playing, or "-" when it is stopped, so one string comparison checks
  // both the state and that it runs.
  static const char* playing(const D2aObjBase& part) { return part.isPlaying() ? part.labelName(part.state()) : "-"; }
  // Reads the first text key of a message object. A missing object, a channel without keys and a
  // null string all come back as an empty text, so an expected u"" does not prove that the object
  // exists. The cast is unchecked: the name has to belong to a message.
  static std::u16string text(ovn::D2aTask* task, const char* name) {
    const auto* message = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(name)));
    if (!message || message->varString.channels[0].count() == 0) return u"";
    const char16_t* value = message->varString.channels[0].keyAt(0)->value.c_str();
    return value ? value : u"";
  }
  // Returns -1 when the layout has no such colour, a value no alpha expectation uses, so a missing
  // overlay cannot pass for a clear one at 0.
  static float overlayAlpha(ovn::D2aTask* task) {
    const ovn::D2aVarColor* colour = task->findObjectVarColor(ovn::crc32String("n_disable_anim"));
    return colour ? colour->channels[0].keyAt(0)->value : -1.0f;
  }
};

// The value picks the mark: 0 is the autosave, 1 and 10 are numbered slots that show their value,
// 11 and 12 are network slots without a number text. slotNumber is not the shown text: value 10
// shows "10" but reports 1.
TEST_F(TypedListsTest, SaveSlotValuesPlayTheirMarksAndDisabledSlotsGrey) {
  const FlexibleListRecords records = slots({0, 1, 10, 11, 12});
  auto list = makeList<D2aDressListScroll>(5, records, 0);
  struct Case {
    const char* mark;
    std::int32_t number;
    const char16_t* shown;
  };
  const Case cases[] = {{"loop_autosave", 0, u""}, {"loop_num", 1, u"1"}, {"loop_num", 1, u"10"},
                        {"loop_network", 11, u""}, {"loop_network", 12, u""}};
  for (std::int32_t id = 0; id < 5; ++id) {
    auto* item = static_cast<D2aDressListItem*>(list->findItemById(id));
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(playing(item->saveSlot()), cases[id].mark) << id;
    EXPECT_EQ(item->slotNumber(), cases[id].number) << id;
    EXPECT_EQ(text(item->task(), "m_num_00_anim_a"), cases[id].shown) << id;
    EXPECT_FLOAT_EQ(overlayAlpha(item->task()), 0.0f) << id;
  }

  // Disabled: the autosave and slot 11 grey, the numbered slots disable
  // their mark, slot 12 is left as it was.
  FlexibleListRecords disabled = records;
  // Changes a copy, so the enabled records are still there for the last step, which applies them
  // again.
  for (FlexibleListItemData& entry : disabled) entry.isEnabled = 0;
  list->setRecords(disabled);
  list->applyRecords(disabled);
  // 127.5 is half of the full alpha 255. Entries are in id order, so index 3 is the slot with
  // value 11.
  const float grey[5] = {127.5f, 0.0f, 0.0f, 127.5f, 0.0f};
  const char* marks[5] = {"loop_autosave", "loop_disable", "loop_disable", "loop_network", "loop_network"};
  for (std::int32_t id = 0; id < 5; ++id) {
    auto* item = static_cast<D2aDressListItem*>(list->findItemById(id));
    EXPECT_FALSE(item->isEntryEnabled());
    EXPECT_FLOAT_EQ(overlayAlpha(item->task()), grey[id]) << id;
    EXPECT_STREQ(playing(item->saveSlot()), marks[id]) << id;
  }
  // Enabled again: the overlay clears and the mark loops.
  list->applyRecords(records);
  auto* numbered = static_cast<D2aDressListItem*>(list->findItemById(1));
  EXPECT_STREQ(playing(numbered->saveSlot()), "loop_num");
  EXPECT_FLOAT_EQ(overlayAlpha(list->findItemById(0)->task()), 0.0f);
}

// The icon's x is 54 - 410 * factor, which gives -356 at factor 1. The other anchors are scaled by
// q, the icon's distance from 0 divided by 356, so at factor 1 they stand at their full values.
TEST_F(TypedListsTest, SaveListAnchorsFollowTheWidthFactor) {
  auto list = makeList<D2aDressListScroll>(3, slots({1, 2, 3}), 0);
  EXPECT_FLOAT_EQ(typedListIconX(1.0f), -356.0f);
  list->setItemWidthScale(1.0f);
  ovn::D2aTask* layout = list->itemLayout(0);
  EXPECT_FLOAT_EQ(d2aPosKey(layout, ovn::crc32String("n_icon"), 0), -356.0f);
  EXPECT_FLOAT_EQ(d2aPosKey(layout, ovn::crc32String("n_msg_name"), 0), 60.0f);  // q is 1
  // Factor 0.5: x = 54 - 205 = -151, q = 151 / 356.
  list->setItemWidthScale(0.5f);
  EXPECT_FLOAT_EQ(d2aPosKey(layout, ovn::crc32String("n_icon"), 0), -151.0f);
  // At q = 151 / 356 the anchor's full 480 shrinks to about 203.6.
  EXPECT_NEAR(d2aPosKey(layout, ovn::crc32String("n_msg_qp"), 0), 480.0f * 151.0f / 356.0f, 1e-3);
  // The slot mark takes the attach object's scale less 0.03.
  EXPECT_FLOAT_EQ(d2aPosKey(list->icon(0), kRoot, 2), 1.0f - 0.03f);
}

// The cursor and the focus are separate. Setting the items with target -1 leaves the cursor on id
// 1 but returns its item to the normal state, so no row looks chosen.
TEST_F(TypedListsTest, SaveListWithoutATargetFocusesNoSlot) {
  const FlexibleListRecords records = slots({0, 1, 2});
  auto list = makeList<D2aDressListScroll>(3, records, 1);
  EXPECT_EQ(list->getItemId(list->cursor()), 1);
  EXPECT_EQ(static_cast<D2aFrexibleListItem*>(list->findItemById(1))->itemState(), D2aFrexibleListItem::kFocus);
  list->setItems(records, -1);
  EXPECT_EQ(list->getItemId(list->cursor()), 1);
  for (std::int32_t id = 0; id < 3; ++id) {
    EXPECT_EQ(static_cast<D2aFrexibleListItem*>(list->findItemById(id))->itemState(), D2aFrexibleListItem::kNormal)
        << id;
  }
}

// Makes a room whose value1 serves as its identity. Item ids are positions in the sorted list and
// change with each sort, so the tests need this fixed number to follow a room.
MultiRoomRecord room(std::int32_t identity, std::int32_t number, std::int32_t participants, bool isFriend) {
  MultiRoomRecord out;
  out.entry.text.assignCStr(u"room");
  out.entry.value1 = identity;
  out.roomNumber = number;
  out.comment.assignCStr(u"hello");
  out.participants = participants;
  out.isFriend = isFriend ? 1 : 0;
  out.showIcon = 1;
  return out;
}

// Polls the menu and steps the loader until nothing is pending. It returns false after 400 passes,
// so callers can assert on the result and stop their own test, which an assertion in here could
// not do.
bool loadMenu(D2aFlexibleListMenu& menu) {
  for (int pass = 0; pass < 400; ++pass) {
    if (!menu.updateLoading()) return true;
    ovn::Loader::getInstance()->update();
  }
  return false;
}

TEST_F(TypedListsTest, RoomsShowTheirTextsAndSortWithTheCursorOnTheirRoom) {
  D2aMultiRoomListMenu menu;
  ASSERT_TRUE(loadMenu(menu));
  MultiRoomRecords rooms;
  // A and D have equal counts: mode 0 keeps A before D.
  for (const MultiRoomRecord& r : {room(100, 7, 3, false), room(101, 2, 1, true), room(102, 9, 5, false),
                                   room(103, 4, 3, false)}) {
    rooms.push(r);
  }
  menu.setRooms(rooms);
  // Reads the rooms through a reference to the menu, so each call gives the order at that moment.
  const auto order = [&menu] {
    std::vector<std::int32_t> out;
    for (const MultiRoomRecord& r : menu.rooms()) out.push_back(r.entry.value1);
    return out;
  };
  // Mode 0 sorts by participants, largest first: 5, 3, 3, 1.
  EXPECT_EQ(order(), (std::vector<std::int32_t>{102, 100, 103, 101}));
  auto* list = static_cast<D2aMultiRoomListScroll*>(menu.list());
  // Id 1 is the second room in sorted order, room 100, and not the second one pushed. Its number 7
  // is padded to four digits and its 3 participants are shown out of 8.
  auto* shown = static_cast<D2aMultiRoomListItem*>(list->findItemById(1));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(text(shown->task(), "m_room_id_00_anim"), u"0007");
  EXPECT_EQ(text(shown->task(), "m_participant_00_anim"), u"(3/8)");
  // Searches for the comment instead of comparing the whole text, which may hold more than the
  // words given.
  EXPECT_NE(text(shown->task(), "m_comment_00_anim").find(u"hello"), std::u16string::npos);
  EXPECT_FALSE(shown->friendMark().isDisplayed());
  // The friend mark follows the item's state kinds with its icon.
  EXPECT_STREQ(playing(shown->friendMark()), "loop_passive");
  shown->onStateKind(7);
  EXPECT_STREQ(playing(shown->friendMark()), "loop_disable");
  // Kind 5 stops the mark, while kind 7 before it left the disabled loop playing.
  shown->onStateKind(5);
  EXPECT_STREQ(playing(shown->friendMark()), "-");
  EXPECT_TRUE(static_cast<D2aMultiRoomListItem*>(list->findItemById(3))->friendMark().isDisplayed());

  // Puts the cursor on the room that the steps below must keep, although its position moves from 1
  // to 2 with the first sort.
  menu.selectById(1);  // room 100
  struct Step {
    std::int32_t action;
    std::int32_t mode;
    std::vector<std::int32_t> order;
    std::int32_t cursor;
  };
  // Mode 1 moves friends to the front and leaves the rest in their last order, so 101 passes 102,
  // 100 and 103. Mode 2 sorts by room number, smallest first: 2, 4, 7, 9. Next goes from mode 2 to
  // 0 and previous from 0 to 2, so the modes form a ring.
  const Step steps[] = {
      {D2aFlexibleListMenu::kActionTabNext, 1, {101, 102, 100, 103}, 2},
      {D2aFlexibleListMenu::kActionTabNext, 2, {101, 103, 100, 102}, 2},
      // Stable: 103 stays before 100, as the last order had them.
      {D2aFlexibleListMenu::kActionTabNext, 0, {102, 103, 100, 101}, 2},
      {D2aFlexibleListMenu::kActionTabPrevious, 2, {101, 103, 100, 102}, 2},
  };
  for (const Step& step : steps) {
    menu.onAction(step.action);
    EXPECT_EQ(menu.sortMode(), step.mode);
    EXPECT_EQ(order(), step.order) << step.mode;
    EXPECT_EQ(menu.getCurrentId(), step.cursor) << step.mode;
    ASSERT_NE(menu.currentRoom(), nullptr);
    EXPECT_EQ(menu.currentRoom()->entry.value1, 100);
    // The items show the sorted rooms.
    auto* item = static_cast<D2aMultiRoomListItem*>(list->findItemById(0));
    // Builds the expected text as three zeros, one digit and the terminator. This works for room
    // numbers up to 9, which the four rooms keep to.
    char16_t number[8];
    for (int i = 0; i < 4; ++i) number[i] = u'0';
    number[3] = static_cast<char16_t>(u'0' + menu.rooms()[0].roomNumber);
    number[4] = 0;
    EXPECT_EQ(text(item->task(), "m_room_id_00_anim"), number) << step.mode;
  }
  // The poll reports a change once: the first call returns the current id with the flag set, and a
  // second call with no move between them clears it.
  bool changed = false;
  EXPECT_EQ(menu.pollCurrentRoom(changed), 2);
  EXPECT_TRUE(changed);
  menu.pollCurrentRoom(changed);
  EXPECT_FALSE(changed);
}

TEST_F(TypedListsTest, AnEmptyRoomListStillSorts) {
  D2aMultiRoomListMenu menu;
  ASSERT_TRUE(loadMenu(menu));
  menu.setRooms(MultiRoomRecords());
  EXPECT_EQ(menu.currentRoom(), nullptr);
  // Previous from mode 0 wraps to mode 2. The mode changes though there is nothing to sort, and
  // looking for the cursor's room must cope with finding none.
  menu.onAction(D2aFlexibleListMenu::kActionTabPrevious);
  EXPECT_EQ(menu.sortMode(), 2);
  EXPECT_EQ(menu.currentRoom(), nullptr);
}

// The item icon follows the item's state kinds: ignored repeats, kind 1
// right after 0, and focus kinds while marked.
TEST_F(TypedListsTest, ListIconsFollowTheItemStates) {
  FlexibleListRecords records;
  for (std::int32_t i = 0; i < 3; ++i) {
    FlexibleListItemData entry;
    entry.icon = 3;
    // Only the first entry is new, so the new mark can be checked both shown and hidden.
    entry.isNew = i == 0;
    records.push(entry);
  }
  auto list = makeList<D2aOthersMenuListScroll>(3, records, 0);
  auto* first = static_cast<D2aOthersMenuListItem*>(list->findItemById(0));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->hasIconWidget());
  EXPECT_EQ(first->icon().kind(), 3);
  EXPECT_TRUE(first->icon().newMark().isDisplayed());
  // The focused first item's kind 0 repeats its starting kind: ignored.
  EXPECT_STREQ(playing(first->icon().listPart()), "-");
  auto* item = static_cast<D2aOthersMenuListItem*>(list->findItemById(1));
  EXPECT_FALSE(item->icon().newMark().isDisplayed());
  // The others were reset (kind 4): passive.
  EXPECT_EQ(item->lastKind(), 4);
  EXPECT_STREQ(playing(item->icon().listPart()), "loop_passive");
  // From passive, kind 0 plays the way to active; the looping state comes later with kind 2.
  item->onStateKind(0);
  EXPECT_STREQ(playing(item->icon().listPart()), "to_active");
  item->onStateKind(1);  // right after 0: ignored
  EXPECT_EQ(item->lastKind(), 0);
  item->onStateKind(3);  // unfocus: going passive
  EXPECT_STREQ(playing(item->icon().listPart()), "to_passive");
  item->onStateKind(7);
  // Kind 7 goes straight to the disabled loop and sets the flag that makes the next kind 0 play
  // "disable_to_active" on the equip mark.
  EXPECT_STREQ(playing(item->icon().listPart()), "loop_disable");
  EXPECT_TRUE(item->icon().isDisabled());
  item->onStateKind(0);  // back from disabled: the marks play their way back
  EXPECT_STREQ(playing(item->icon().listPart()), "to_active");
  EXPECT_STREQ(playing(item->icon().equipMark()), "disable_to_active");
  item->onStateKind(2);
  EXPECT_STREQ(playing(item->icon().listPart()), "loop_active");
  // While the item is marked, kind 4 is dropped: lastKind stays at the 2 taken before.
  item->setMarked(true);
  item->onStateKind(4);
  EXPECT_EQ(item->lastKind(), 2);
  // Hidden rows hide the whole icon; shown rows keep the marks the entry set.
  item->onDisplayHook(false);
  EXPECT_FALSE(item->icon().window().isDisplayed());
  // Showing the row again must not turn on marks that the entry leaves off; entry 1 is not new, so
  // its new mark stays hidden.
  item->onDisplayHook(true);
  EXPECT_TRUE(item->icon().window().isDisplayed());
  EXPECT_FALSE(item->icon().newMark().isDisplayed());
}

// Items 500 and 501 are install skills; others are not.
std::int32_t kindOfItem(std::int32_t id) { return id == 500 || id == 501 ? 2 : 1; }

// A record's iconArg is the item id and the services' itemKind tells what it is. Kind 2, given for
// 500, leads to the skill icon, and kind 1, given for 42, to the item icon.
TEST_F(TypedListsTest, DisassembleEntriesShowTheSkillIconForInstallSkills) {
  DialogServices services;
  services.itemKind = &kindOfItem;
  // Installed before the list is made, as the entries are applied inside makeList and their kinds
  // are asked for there.
  setDialogServices(&services);
  FlexibleListRecords records;
  for (const std::int32_t id : {500, 42}) {
    FlexibleListItemData entry;
    entry.icon = 2;
    entry.iconArg = id;
    entry.value1 = 1200;
    records.push(entry);
  }
  auto list = makeList<D2aDisassembleMenuListScroll>(2, records, 0);
  list->update(1.0f / 30.0f);  // places the icons
  auto* skill = static_cast<D2aDisassembleMenuListItem*>(list->findItemById(0));
  auto* item = static_cast<D2aDisassembleMenuListItem*>(list->findItemById(1));
  EXPECT_EQ(skill->iconKind(), D2aDisassembleMenuListItem::kSkillIcon);
  EXPECT_EQ(item->iconKind(), D2aDisassembleMenuListItem::kItemIcon);
  EXPECT_EQ(item->icon().codeKind(), 2);
  EXPECT_EQ(text(item->task(), "m_qp_number_00_anim"), u"1200");
  // Pool order need not be id order, so the test looks up which pool place holds id 0. With two
  // rows the other item is then at 1 - skillPool.
  const std::int32_t skillPool = list->getItemId(0) == 0 ? 0 : 1;
  // A skill is drawn with two layouts, and both get the same 0.28 in width and height; scaling one
  // alone would pull them apart.
  for (ovn::D2aTask* icon : {list->icon(skillPool), list->secondIcon(skillPool)}) {
    EXPECT_FLOAT_EQ(d2aPosKey(icon, kRoot, 2), 0.28f);
    EXPECT_FLOAT_EQ(d2aPosKey(icon, kRoot, 3), 0.28f);
  }
  EXPECT_FLOAT_EQ(d2aPosKey(list->icon(1 - skillPool), kRoot, 2), 1.0f);  // "n_attach_icon"'s width
  EXPECT_TRUE(skill->skillIcon().frame().isDisplayed());
  EXPECT_FALSE(item->skillIcon().frame().isDisplayed());
  // The same item id again changes nothing, even when its kind would.
  services.itemKind = [](std::int32_t) { return 1; };
  // Item 500 would now count as kind 1, but its id is unchanged, so the kind is not asked for
  // again and the skill icon stays. A new kind for the same id therefore does not reach a filled
  // row.
  list->applyRecords(records);
  EXPECT_EQ(skill->iconKind(), D2aDisassembleMenuListItem::kSkillIcon);
  setDialogServices(nullptr);
}

// One record in three rows leaves two blank items, with ids from 1 up, and neither may show a
// skill frame.
TEST_F(TypedListsTest, ABlankDisassembleRowShowsNoSkillIcon) {
  FlexibleListRecords records;
  FlexibleListItemData entry;
  entry.iconArg = 42;
  records.push(entry);
  auto list = makeList<D2aDisassembleMenuListScroll>(3, records, 0);
  list->update(1.0f / 30.0f);
  std::int32_t blanks = 0;
  for (std::int32_t pool = 0; pool < list->itemCount(); ++pool) {
    auto* row = static_cast<D2aDisassembleMenuListItem*>(list->getFrexibleItem(pool));
    // Skips id 0, the one real entry, as well as pool places without an item.
    if (!row || row->id() < 1) continue;
    ++blanks;
    EXPECT_FALSE(row->skillIcon().frame().isDisplayed()) << pool;
  }
  // Makes sure the loop did check the blank rows; had it skipped them all, the test would pass
  // without testing anything.
  EXPECT_EQ(blanks, 2);
}

TEST_F(TypedListsTest, AMarkedDressItemKeepsItsIconStateWhenFocused) {
  FlexibleListRecords records;
  for (std::int32_t i = 0; i < 3; ++i) {
    FlexibleListItemData entry;
    // The icon field doubles as the code to show, so id 1 must come out as code 1.
    entry.icon = i;
    records.push(entry);
  }
  auto list = makeList<D2aDressMenuList>(3, records, 0);
  auto* item = static_cast<D2aDressMenuListItem*>(list->findItemById(1));
  ASSERT_TRUE(item->hasIconWidget());
  EXPECT_EQ(item->icon().codeKind(), 1);
  item->onStateKind(7);
  EXPECT_STREQ(playing(item->icon().codePart()), "loop_disable");
  item->setMarked(true);
  // Marked items ignore these kinds, so the icon stays on the disabled loop set before the mark.
  for (const std::int32_t kind : {0, 1, 4}) {
    item->onStateKind(kind);
    EXPECT_STREQ(playing(item->icon().codePart()), "loop_disable") << kind;
  }
  item->setMarked(false);
  item->onStateKind(0);
  // Once unmarked, kind 0 goes directly to "loop_active" here, unlike the list icon above, which
  // plays "to_active" first.
  EXPECT_STREQ(playing(item->icon().codePart()), "loop_active");
  // The extra flag shows the alternate cell of the same code.
  item->setExtraFlag(true);
  EXPECT_TRUE(item->icon().alternate());
  EXPECT_EQ(item->icon().codeKind(), 1);
  list->setItemWidthScale(1.0f);
  EXPECT_FLOAT_EQ(d2aPosKey(list->itemLayout(0), ovn::crc32String("n_icon"), 0), -356.0f);
  EXPECT_FLOAT_EQ(d2aPosKey(list->itemLayout(0), ovn::crc32String("n_attach_icon"), 0), 16.0f);  // q is 1
}

// Covers the list types that the two menus make for themselves: the first shows value1 as a price,
// the second picks the skill icon from the item's kind, as the lists built by hand do.
TEST_F(TypedListsTest, TheListWindowsListIsPricedAndTheDisassemblyWindowsShowsSkills) {
  D2aFlexibleListScrollMenu menu;
  ASSERT_TRUE(loadMenu(menu));
  menu.setItems(slots({1500, 20}), 0, true);
  ovn::D2aTask* layout = menu.list()->itemLayout(0);
  EXPECT_EQ(text(layout, "m_qp_number_00_anim"), u"1500");
  // Besides fitting the name, this hides the price's "m_qp_00_anim" object.
  menu.applyItemNameWidth();
  EXPECT_FALSE(layout->data().findObjectByHash(ovn::crc32String("m_qp_00_anim"))->isVisible());
  // The name reaches from "n_msg_name" (x 60) to the width at factor 1.
  const auto* name = static_cast<const ovn::D2aMessage*>(layout->data().findObjectByHash(ovn::crc32String("m_name_00_anim")));
  // The name starts at x 60 and may reach 410, which leaves it a width of 350.
  EXPECT_FLOAT_EQ(name->wnd_x, 410.0f - 60.0f);

  DialogServices services;
  services.itemKind = &kindOfItem;
  setDialogServices(&services);
  D2aDisassembleMenu disassembly;
  ASSERT_TRUE(loadMenu(disassembly));
  FlexibleListRecords records = slots({300});
  // The price stays 300; the item id 501 alone makes this a skill entry.
  records[0].iconArg = 501;
  disassembly.setItems(records, 0, true);
  const auto* item = static_cast<const D2aDisassembleMenuListItem*>(disassembly.list()->findItemById(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->iconKind(), D2aDisassembleMenuListItem::kSkillIcon);
}

// Adds a virtual gamepad to the list fixture, so that a menu gets its input through the same pad
// update as in play.
class DressListMenuTest : public TypedListsTest {
protected:
  void SetUp() override {
    TypedListsTest::SetUp();
    ovn::CPAD::create(0);
    pad_ = board::plugXInputPad();
    // padUpdate returns a callable, hence the second pair of brackets. Running it once after
    // plugging in lets the pad be seen before the first press.
    ovn::WindowSettings::padUpdate()();
  }
  void TearDown() override {
    // Takes things down in reverse: the pad is unplugged before the input object goes, and the
    // base fixture is cleared last.
    board::unplug(pad_);
    ovn::CPAD::destroy();
    TypedListsTest::TearDown();
  }
  // Plays one complete press: right goes down, the pad is read and the menu takes the input, then
  // the button is released and the pad read again. Without the release a second call would look
  // like a held button and not a new press.
  void pressRight(D2aFlexibleListMenu& menu) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = platform::input::kXInputDpadRight;
    board::setGamepad(pad_, gamepad);
    ovn::WindowSettings::padUpdate()();
    menu.updateInput();
    board::setGamepad(pad_, platform::input::XInputGamepad{});
    ovn::WindowSettings::padUpdate()();
    // Ten frames, a third of a second, give the menu time to carry out what the press began.
    for (int frame = 0; frame < 10; ++frame) menu.update(1.0f / 30.0f);
  }

  // As a member, the window exists before SetUp creates the input and is destroyed only after
  // TearDown has ended it.
  ovn::test::InputWindow window_;
  board::PadId pad_ = 0;
};

TEST_F(DressListMenuTest, SaveWindowShowsDatesAndGreysDisabledSlotsOnNotify) {
  D2aDressListMenu menu;
  EXPECT_EQ(menu.rows(), D2aDressListMenu::kDefaultRows);
  ASSERT_TRUE(loadMenu(menu));
  FlexibleListRecords records = slots({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  records[1].isEnabled = 0;
  const ovn::SimpleStringWide dates[2] = {ovn::SimpleStringWide(u"2026/12/30"), ovn::SimpleStringWide(u"2026/12/29")};
  // Two dates are given for twelve entries, and their count is passed along, so dates must not be
  // read past the second one.
  menu.setItemsWithDates(records, 1, dates, 2);
  EXPECT_EQ(text(menu.list()->itemLayout(0), "m_date_00_anim"), u"2026/12/30");
  // Id 1 is disabled, and its date must be visible all the same.
  EXPECT_TRUE(menu.list()->itemLayout(1)->data().findObjectByHash(ovn::crc32String("m_date_00_anim"))->isVisible());
  // The disabled entry's commands become their disabled forms.
  const std::int32_t kinds[3][2] = {{0, D2aFrexibleListItem::kFocusDisabled},
                                    {4, D2aFrexibleListItem::kDisabled},
                                    {3, D2aFrexibleListItem::kUnfocusDisabled}};
  const auto* cursor = static_cast<const D2aFrexibleListItem*>(menu.list()->findItemById(1));
  // The same kinds that give an enabled item its plain states give the disabled one a disabled
  // state: kind 0 leads to kFocusDisabled here and to kFocus on id 2 below.
  for (const auto& [kind, expected] : kinds) {
    menu.notifyCursorItem(kind);
    EXPECT_EQ(cursor->itemState(), expected) << kind;
  }
  menu.selectById(2);
  menu.notifyCursorItem(0);
  EXPECT_EQ(static_cast<const D2aFrexibleListItem*>(menu.list()->findItemById(2))->itemState(),
            D2aFrexibleListItem::kFocus);
  menu.hidePriceTexts();
  EXPECT_FALSE(menu.list()->itemLayout(0)->data().findObjectByHash(ovn::crc32String("m_qp_00_anim"))->isVisible());

  // Right pages only with the list's page keys on.
  pressRight(menu);
  // The press did reach the menu, but with the page keys off it causes no action. The same press
  // after switching them on does, so the setting is what decides.
  EXPECT_EQ(menu.lastAction(), D2aFlexibleListMenu::kActionNone);
  menu.dressList()->setPageKeysEnabled(true);
  pressRight(menu);
  EXPECT_NE(menu.lastAction(), D2aFlexibleListMenu::kActionNone);
  // The cursor was on id 2, so a larger id shows that right pages forward.
  EXPECT_GT(menu.getCurrentId(), 2);
}

}  // namespace typed_lists_test
}  // namespace vask
