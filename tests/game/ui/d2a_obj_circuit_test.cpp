// The circuit board's widgets over the circuit layouts: the slot contents'
// operations, the boost digits, the socket and its circle, the key mark,
// the detail caption, the cursor and the group colours.
#include "game/ui/d2a_obj_circuit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "game/ui/dialog_services.h"
#include "game/ui/key_help_glyphs.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/circuit_layout_writer.h"

namespace vask {
namespace circuit_test {
namespace {

using ovn::D2aTask;
using test::playingState;
using test::messageText;
using test::objectColour;
using test::objectPos;
using test::objectVisible;
using test::textureCell;
using test::textureUv;

// Skill id = group * 10 + type.
std::int32_t boardSkillType(std::int32_t id) { return id % 10; }
// With boardSkillType this splits the ids used below: 21 is group 2, type 1, and 10 is group 1,
// type 0.
std::int32_t boardSkillGroup(std::int32_t id) { return id / 10; }

class CircuitWidgetTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    // The base SetUp has to run before this, as addFile works on what it prepares. Each test then
    // loads the layouts it needs by name.
    for (const auto& [name, bytes] : ovn::test::circuitLayoutFiles()) addFile(name, bytes);
    services_.installSkillType = &boardSkillType;
    services_.installSkillGroup = &boardSkillGroup;
    // Registers the address of a fixture member, so the pointer is good only as long as the
    // fixture lives. TearDown sets it back to null before services_ is destroyed, so that no later
    // test reaches a dead object.
    setDialogServices(&services_);
  }
  void TearDown() override {
    setDialogServices(nullptr);
    D2aLayoutFiles::TearDown();
  }
  static bool displayed(const D2aObjBase& part) { return part.isDisplayed(); }
  DialogServices services_;
};

TEST_F(CircuitWidgetTest, SlotContentsOperations) {
  D2aTask* slot = loadFile("basecamp_g_circuit_slot_00.d2b");
  ASSERT_EQ(slot->childCount(), 6u);
  D2aTask* iconTask = slot->findChild("com_p_icon_iskill_00", 0);
  using Icon = D2aObjCircuitSlotIcon;
  struct Case {
    const char* name;
    std::function<void(Icon&)> run;
    // The state each part must be playing after the call: the icon object itself, its mark and its
    // inner icon.
    std::int32_t plate, mark, icon;  // -1: not playing
    int display;                      // the icon's display: 0 off, 1 on, -1 unchanged
  };
  const Case cases[] = {
      {"showSkill", [](Icon& i) { i.showSkill(2, 21); }, 3, 2, 3, 1},
      {"setEmpty", [](Icon& i) { i.setEmpty(); }, 3, 1, -1, 0},
      {"setLocked", [](Icon& i) { i.setLocked(); }, 4, 3, -1, 0},
      {"playOpen", [](Icon& i) { i.playOpen(); }, -1, 0, -1, 0},
      {"setCatching", [](Icon& i) { i.setCatching(2, 21); }, 1, -1, 3, 1},
      {"playCatch", [](Icon& i) { i.playCatch(); }, 0, -1, 3, -1},
      {"showSkillAdding", [](Icon& i) { i.showSkillAdding(2, 21); }, 2, -1, 2, 1},
      {"setActive", [](Icon& i) { i.setActive(2, 21); }, 3, -1, 3, 1},
      {"setDisabled", [](Icon& i) { i.setDisabled(); }, 4, -1, -1, 0},
      {"playAddSlotEmpty", [](Icon& i) { i.playAddSlotEmpty(); }, 2, -1, 0, 1},
  };
  // The cases share one slot layout, so each first puts the parts into a known state that differs
  // from what it expects. Otherwise a call that did nothing could pass on what the case before it
  // left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Icon icon(slot);
    icon.stop();
    icon.icon().setState(3, false, true);  // setDisabled stops a playing icon
    // The inner icon is left playing for setDisabled alone, whose expected -1 then proves that the
    // call stopped it. For the other cases it is stopped, so a state seen afterwards was started
    // by the call.
    if (c.name != std::string("setDisabled")) icon.icon().stop();
    // Starts from the opposite of the expected display: off when the call must switch it on, on
    // when it must switch it off. For -1 it starts on, which is why the check below expects true
    // there.
    icon.icon().setDisplay(c.display != 1);
    // Group 0 has another flash colour than group 2, so the colour check passes only if the call
    // sets it.
    icon.icon().setGroupColour(0);
    c.run(icon);
    EXPECT_EQ(playingState(icon), c.plate);
    EXPECT_EQ(playingState(icon.mark()), c.mark);
    EXPECT_EQ(playingState(icon.icon()), c.icon);
    EXPECT_EQ(displayed(icon.icon()), c.display == -1 ? true : c.display == 1);
    // playAddSlotEmpty also displays the icon, with state 0, but is given no skill, so there is no
    // colour or cell to compare.
    if (c.display == 1 && c.icon != 0) {
      // The skill: group 2's flash colour and the cell of (2, 1).
      EXPECT_EQ(objectColour(iconTask, "t_eff_active_flash_00"), 0xFF0082FFu);
      EXPECT_EQ(textureCell(iconTask, "t_icon_iskill_00_anim"), 5);
    }
  }

  // Position channels of the slot's objects.
  Icon icon(slot);
  icon.setSlotPos(ovn::crc32String("n_attach_icon"), 77.0f, 1);
  EXPECT_EQ(objectPos(slot, "n_attach_icon", 1), 77.0f);

  // The detail is not restarted while it plays "in" or "loop"; an animated
  // hide closes it only then.
  D2aTask* detailTask = slot->findChild("basecamp_p_detail_iskill_00", 0);
  icon.showDetail(u"Strike", false);
  EXPECT_EQ(playingState(icon.detail()), D2aObjSlotDetail::kLoop);
  // The animation keeps its place in "loop", but the text is still replaced, and a null text
  // empties the message.
  icon.showDetail(nullptr, true);
  EXPECT_EQ(playingState(icon.detail()), D2aObjSlotDetail::kLoop);
  EXPECT_EQ(messageText(detailTask, "m_msg_00"), u"");
  icon.hideDetail(true);
  EXPECT_EQ(playingState(icon.detail()), D2aObjSlotDetail::kOut);
  // A second animated hide must not restart "out" while it is already closing.
  icon.hideDetail(true);
  EXPECT_EQ(playingState(icon.detail()), D2aObjSlotDetail::kOut);
  // "out" does not count as being shown, so this show starts "in" again.
  icon.showDetail(u"Guard", true);
  EXPECT_EQ(playingState(icon.detail()), D2aObjSlotDetail::kIn);
  icon.hideDetail(false);
  EXPECT_FALSE(icon.detail().isPlaying());

  // The key: hidden only while it plays; its glyph is the pad-mode one.
  D2aTask* keyTask = slot->findChild("basecamp_p_keyhelp_00", 0);
  // Nothing has been shown yet, so the hide must not start "out" on an idle key.
  icon.hideKey();
  EXPECT_FALSE(icon.key().isPlaying());
  icon.showKey(3, u"Equip");
  EXPECT_EQ(playingState(icon.key()), D2aObjKeyMark::kIn);
  EXPECT_EQ(icon.key().keyCode(), 3);
  EXPECT_EQ(messageText(keyTask, "m_msg_00"), u"Equip");
  const ovn::ButtonIconRect rect = getKeyGlyphRect(3, 1);
  EXPECT_EQ(textureUv(keyTask, "t_key_mark_00", 2), rect.right);
  icon.hideKey();
  EXPECT_EQ(playingState(icon.key()), D2aObjKeyMark::kOut);

  // The boost: in or loop; a hide only acts on a playing boost.
  icon.showBoost(25, true);
  EXPECT_EQ(playingState(icon.boost()), D2aObjBoostNumber::kIn);
  icon.hideBoost(true);
  EXPECT_EQ(playingState(icon.boost()), D2aObjBoostNumber::kOut);
  icon.showBoost(25, false);
  EXPECT_EQ(playingState(icon.boost()), D2aObjBoostNumber::kLoop);
  icon.hideBoost(false);
  EXPECT_FALSE(icon.isBoostPlaying());
  // The boost was stopped at once just before, so even an animated hide has nothing to close and
  // starts no animation.
  icon.hideBoost(true);
  EXPECT_FALSE(icon.isBoostPlaying());

  // The cursor: disabled by showing it disabled while it plays, else by
  // going disabled.
  icon.disableCursor();
  EXPECT_EQ(playingState(icon.cursor().content()), D2aObjActiveDisable::kToDisable);
  icon.hideCursor(true);
  EXPECT_FALSE(icon.isCursorPlaying());
  icon.showCursor();
  EXPECT_TRUE(icon.cursor().window().isState(D2aObjSimpleInOut::kIn));
  icon.disableCursor();
  EXPECT_EQ(playingState(icon.cursor().content()), D2aObjActiveDisable::kLoopDisable);
  // The flag reads the other way round from hideDetail and hideBoost: here false plays "out",
  // while for those two true does.
  icon.hideCursor(false);
  EXPECT_TRUE(icon.cursor().window().isState(D2aObjSimpleInOut::kOut));
  icon.update(0.0f);
  icon.stop();
  EXPECT_FALSE(icon.isCursorPlaying());
  EXPECT_FALSE(icon.isPlaying());

  // Without a layout nothing happens.
  Icon none;
  none.showSkill(1, 10);
  none.showBoost(5, true);
  none.showKey(1, u"x");
  none.update(0.0f);
  EXPECT_FALSE(none.isBoostPlaying());
}

TEST_F(CircuitWidgetTest, BoostDigits) {
  D2aTask* task = loadFile("basecamp_p_boost_00.d2b");
  D2aObjBoostNumber boost(task);
  struct Case {
    std::int32_t n;
    bool display;
    int cells[3];  // -1: hidden
    float up;
  };
  // Digits fill the objects from the left, and "n_up" stands behind the last one, 25 further for
  // each extra digit: 55, 80, 105. From 100 on the first object takes all the hundreds, so 1234
  // gives 12, 3 and 4. Zero still sets its digit, but the whole number is not displayed.
  const Case cases[] = {{5, true, {5, -1, -1}, 55.0f},    {25, true, {2, 5, -1}, 80.0f},
                        {125, true, {1, 2, 5}, 105.0f},   {1234, true, {12, 3, 4}, 105.0f},
                        {0, false, {0, -1, -1}, 55.0f},   {99, true, {9, 9, -1}, 80.0f}};
  const char* digits[3] = {"t_number_00", "t_number_01", "t_number_02"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    boost.setBoost(c.n);
    EXPECT_EQ(boost.isDisplayed(), c.display);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(objectVisible(task, digits[i]), c.cells[i] >= 0) << i;
      if (c.cells[i] >= 0) {
        EXPECT_EQ(textureCell(task, digits[i]), c.cells[i]) << i;
      }
    }
    EXPECT_EQ(objectPos(task, "n_up", 0), c.up);
  }
  // A digit past the sheet keeps its picture (9 from 99): 1700 has hundreds 17.
  boost.setBoost(1700);
  // The hundreds of 1700 are 17, past the last cell, 15. The first object therefore keeps the 9
  // that the last table row, 99, gave it.
  EXPECT_EQ(textureCell(task, "t_number_00"), 9);
  // The arguments are the digit's index, then the cell. Index 3, cell 16 and index -1 are out of
  // range and ignored, so the middle digit keeps the 0 from 1700. Index 2 with cell 15 is the
  // highest pair accepted.
  boost.setDigitCell(3, 1);
  boost.setDigitCell(1, 16);
  boost.setDigitCell(-1, 2);
  EXPECT_EQ(textureCell(task, "t_number_01"), 0);
  boost.setDigitCell(2, 15);
  EXPECT_EQ(textureCell(task, "t_number_02"), 15);
  boost.setDigitVisible(2, false);
  EXPECT_FALSE(objectVisible(task, "t_number_02"));
}

TEST_F(CircuitWidgetTest, SocketCircleFlashesAndLines) {
  D2aTask* socketTask = loadFile("basecamp_p_circuit_main00_01.d2b");
  ASSERT_EQ(socketTask->childCount(), 1u);
  D2aObjCircuitSlot socket(socketTask);
  D2aTask* circleTask = socket.circle().task();
  ASSERT_NE(circleTask, nullptr);
  socket.setState(D2aObjCircuitSlot::kToActive, false, true);
  EXPECT_TRUE(socket.isActive());
  // Puts the frame on the end of "to_active", so the update with no time passed moves the socket
  // on to "loop_active".
  socketTask->setFrame(socketTask->getLabelEnd("to_active"));
  socket.update(0.0f);
  EXPECT_EQ(playingState(socket), D2aObjCircuitSlot::kLoopActive);
  EXPECT_EQ(playingState(socket.circle()), 0);
  socket.setState(D2aObjCircuitSlot::kLoopActive, false, true);
  EXPECT_TRUE(socket.circle().isPlaying());  // "loop_active" keeps the circle
  socket.setState(D2aObjCircuitSlot::kLoopPassive, false, true);
  EXPECT_FALSE(socket.circle().isPlaying());  // back to passive: out at once
  EXPECT_FALSE(socket.isActive());
  // Finish rules: 0 and 4 go on to 1, 5 replays.
  for (const std::int32_t state : {0, 4}) {
    socket.setState(state, false, true);
    socketTask->setFrame(socketTask->getLabelEnd(socket.labelName(state)));
    socket.update(0.0f);
    EXPECT_EQ(playingState(socket), D2aObjCircuitSlot::kLoopPassive) << state;
  }

  struct Colour {
    std::int32_t group;
    std::uint32_t light, flash;
  };
  // Groups 0, 1 and 2 have colours of their own. Others, here 3, 4 and -1, share one neutral pair,
  // so an unknown group is a valid argument.
  const Colour colours[] = {{1, 0xFFFEC4C4, 0xFFFF1E1E}, {2, 0xFFC2F6F8, 0xFF0082FF}, {0, 0xFFF6F68E, 0xFFE09000},
                            {3, 0xFFEBF5FF, 0xFFDADADA}, {4, 0xFFEBF5FF, 0xFFDADADA}, {-1, 0xFFEBF5FF, 0xFFDADADA}};
  for (const Colour& c : colours) {
    socket.setGroupColour(c.group);
    EXPECT_EQ(objectColour(socketTask, "t_active_00"), c.light) << c.group;
    EXPECT_EQ(objectColour(circleTask, "t_eff_circle_00"), c.flash) << c.group;
  }
  // Changes the circle alone. The socket keeps the neutral colour from the last row of the table,
  // group -1.
  socket.setEffectColour(1);
  EXPECT_EQ(objectColour(circleTask, "t_eff_circle_00"), 0xFFFF1E1Eu);
  EXPECT_EQ(objectColour(socketTask, "t_active_00"), 0xFFEBF5FFu);

  // The line table differs from the flash table in group 2's blue.
  D2aTask* flashTask = loadFile("basecamp_p_circuit_sub00_00.d2b");
  D2aObjActiveToPassive flash(flashTask);
  flash.setLineGroupColour(2);
  EXPECT_EQ(objectColour(flashTask, "t_circuit_sub_flash_00"), 0xFF0082DCu);
  EXPECT_EQ(objectColour(flashTask, "t_circuit_connect_flash_00"), 0xFF0082DCu);
  // State 2 is "to_passive" and state 1 is "loop_active": the flash stops counting as active as
  // soon as it begins to leave, not when that animation ends.
  flash.setState(2, false, true);
  EXPECT_FALSE(flash.isActive());
  flash.setState(1, false, true);
  EXPECT_TRUE(flash.isActive());
  D2aTask* mainFlashTask = loadFile("basecamp_p_circuit_main00_00.d2b");
  D2aObjActiveToPassive mainFlash(mainFlashTask);
  mainFlash.setGroupColour(1);
  EXPECT_EQ(objectColour(mainFlashTask, "t_active_flash_00"), 0xFFFF1E1Eu);

  D2aTask* lineTask = loadFile("basecamp_p_circuit_sub00_01.d2b");
  D2aObjCircuitConnect line(lineTask);
  // For group 0 the connecting line shares the socket's light colour on "t_connect_active_00", but
  // "t_active_00" gets a colour found in neither column of the table above.
  line.setGroupColour(0);
  EXPECT_EQ(objectColour(lineTask, "t_connect_active_00"), 0xFFF6F68Eu);
  EXPECT_EQ(objectColour(lineTask, "t_active_00"), 0xFFFFC05Cu);
  line.setState(3, false, true);
  EXPECT_TRUE(line.isActive());
  line.setState(6, false, true);
  EXPECT_FALSE(line.isActive());

  D2aTask* effectTask = loadFile("basecamp_g_eff_cyber_00.d2b");
  D2aObjCircuitEffect effect(effectTask);
  ASSERT_NE(effect.inner().task(), nullptr);
  // One call starts both the outer and the inner animation at state 0, and stop has to end both
  // before isPlaying may read false.
  effect.play();
  EXPECT_EQ(playingState(effect.outer()), 0);
  EXPECT_EQ(playingState(effect.inner()), 0);
  effect.stop();
  EXPECT_FALSE(effect.isPlaying());
}

}  // namespace
}  // namespace circuit_test
}  // namespace vask
