// The active-skill state objects over small layouts: a parameter row's
// number and decimals (with values that are not finite or past the
// integer range), its kind icon, the panel's stars, the class mark by the
// hero's class, the set list's slot states and the key glyphs that follow
// the device in use.
#include "game/ui/d2a_active_skill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/key_help_glyphs.h"
#include "platform/input/virtual_board.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/input_window.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"

namespace vask {
namespace active_skill_test {
namespace {

namespace board = platform::input::board;

// Loads the list and active-skill layouts into the base fixture, and reads results back from the
// layout tasks, so the tests check what a layout holds and not just what the setters were given.
class ActiveSkillTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::activeSkillLayoutFiles()) addFile(file.name, file.bytes);
  }
  void TearDown() override {
    // The tests share one global services pointer, so it is cleared after each of them, including
    // those that never set it.
    setActiveSkillIconServices(nullptr);
    D2aLayoutFiles::TearDown();
  }
  // A missing object or one without a text key gives "?", while a key with no characters gives an
  // empty string. A cleared label can so be told from an absent one. The cast is unchecked: the
  // name must belong to a message object.
  static std::u16string textOf(ovn::D2aTask* task, const char* name) {
    const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(name)));
    if (!m || m->varString.channels[0].count() == 0) return u"?";
    const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  }
  // Fills left, top, right, bottom from the first key of each channel. A texture that isn't found
  // gives -1 in all four, which matches none of the expected cells.
  static void uvOf(ovn::D2aTask* task, const char* name, float out[4]) {
    const ovn::D2aVarUv* uv = task->findTextureUv(ovn::crc32String(name));
    for (int c = 0; c < 4; ++c) out[c] = uv ? uv->channels[c].keyAt(0)->value : -1.0f;
  }
  // A stopped part gives "-", so a leftover state label can't pass for one that is playing.
  static const char* playing(const D2aObjBase& part) { return part.isPlaying() ? part.labelName(part.state()) : "-"; }
};

TEST_F(ActiveSkillTest, ParameterValuesShowTheirWholeAndTwoTruncatedDecimals) {
  ovn::D2aTask* detail = loadFile("askill_g_detail_00.d2b");
  D2aObjActiveSkillDetail panel(detail);
  ovn::D2aTask* row = panel.param(0).task();
  ASSERT_NE(row, nullptr);
  struct Case {
    float value;
    const char16_t* whole;
    const char16_t* decimals;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Decimals are cut, not rounded: 2.3f is stored just under 2.3, so it shows .29, and 1.05f just
  // under 1.05 leaves 4 hundredths, padded with a space and not a zero. NaN shows as 0; 3e9f and
  // the infinities stop at the 32-bit limits with zero decimals.
  const Case cases[] = {{12.5f, u"12", u".50"},          {2.3f, u"2", u".29"},       {1.05f, u"1", u". 4"},
                        {0.25f, u"0", u".25"},           {nan, u"0", u". 0"},        {3e9f, u"2147483647", u". 0"},
                        {-inf, u"-2147483648", u". 0"}, {inf, u"2147483647", u". 0"}};
  for (const Case& c : cases) {
    // The row is hidden before each value, so the isDisplayed check below proves that
    // setParamValue itself shows it again.
    panel.setParamDisplay(0, false);
    panel.setParamValue(0, c.value);
    EXPECT_EQ(textOf(row, "m_num_00"), c.whole) << c.value;
    EXPECT_EQ(textOf(row, "m_num_decimal_00"), c.decimals) << c.value;
    EXPECT_TRUE(panel.param(0).isDisplayed());
  }
  // Kind icons: 0 cell 2, 1 cell 3, another kind leaves the cell.
  D2aObjActiveSkillParam param = panel.param(1);
  // Cells are a quarter of the texture wide, so cell 2 spans 0.5 to 0.75 and cell 3 starts at
  // 0.75. Kind 2 is tried between the two known kinds, where an unchanged 0.5 can only be left
  // over from kind 0.
  param.setKindIcon(0);
  float uv[4];
  uvOf(param.task(), "t_askill_icon_00", uv);
  EXPECT_FLOAT_EQ(uv[0], 0.5f);
  EXPECT_FLOAT_EQ(uv[2], 0.75f);
  param.setKindIcon(2);
  uvOf(param.task(), "t_askill_icon_00", uv);
  EXPECT_FLOAT_EQ(uv[0], 0.5f);
  param.setKindIcon(1);
  uvOf(param.task(), "t_askill_icon_00", uv);
  EXPECT_FLOAT_EQ(uv[0], 0.75f);
  panel.setParamState(1, D2aObjActiveSkillParam::kCooldown);
  EXPECT_STREQ(playing(panel.param(1)), "loop_cooldown");
  ovn::SimpleStringWide text(u"12");
  // The text is tagged in place. The second call receives the string already tagged, so a second
  // pair of tags would show up in the comparison.
  D2aObjActiveSkillParam::tagValueText(0, text);
  EXPECT_EQ(std::u16string(text.c_str()), u"<$54>12</>");
  D2aObjActiveSkillParam::tagValueText(3, text);
  EXPECT_EQ(std::u16string(text.c_str()), u"<$54>12</>");
}

TEST_F(ActiveSkillTest, StarsLightBelowTheCountAndFadeWhenItDrops) {
  D2aObjActiveSkillDetail panel(loadFile("askill_g_detail_00.d2b"));
  ASSERT_EQ(panel.starSlots(), 5);
  // Joins the labels of the five stars in slot order. The fixed bound relies on the starSlots
  // assertion above.
  auto stars = [&panel] {
    std::string out;
    for (std::int32_t i = 0; i < 5; ++i) out += std::string(i ? " " : "") + playing(panel.star(i));
    return out;
  };
  panel.setStarCount(3);
  EXPECT_EQ(stars(), "loop_active loop_active loop_active loop_disable loop_disable");
  // Only stars 1 and 2, which were lit, play the fade; 3 and 4 were already off and stay in their
  // loop.
  panel.setStarCount(1);
  EXPECT_EQ(stars(), "loop_active to_disable to_disable loop_disable loop_disable");
  panel.setStarCount(4);
  // Added stars light up after the counted ones without joining the count. Here 4 + 2 passes the
  // five slots, so only the last star plays to_active and starCount stays 4.
  panel.addStars(2);
  EXPECT_EQ(stars(), "loop_active loop_active loop_active loop_active to_active");
  EXPECT_EQ(panel.starCount(), 4);
  // A panel without the star group: the count is kept, nothing plays.
  D2aObjActiveSkillDetail bare(loadFile("askill_p_list_vertical_00.d2b"));
  EXPECT_EQ(bare.starSlots(), 0);
  bare.setStarCount(2);
  bare.addStars(3);
  EXPECT_EQ(bare.starCount(), 2);
  // The icon comes back from disabled before it shows a skill.
  panel.clearIcon();
  EXPECT_TRUE(panel.icon().isDisabled());
  panel.setIconKind(3);
  EXPECT_STREQ(playing(panel.icon()), "disable_to_active");
}

TEST_F(ActiveSkillTest, TheClassMarkFollowsTheHerosClass) {
  // Static because only the pointer is registered, and it stays registered after the test body
  // ends, until TearDown clears it.
  static const ActiveSkillIconServices services = {
      [](std::int32_t hero) { return hero == 1 ? 3 : hero == 2 ? 6 : -1; },
      [](std::int32_t, std::int32_t skill) { return skill != 99; }};
  setActiveSkillIconServices(&services);
  ovn::D2aTask* task = loadFile("askill_p_icon_class_00.d2b");
  D2aObjActiveSkillClassIcon mark(task);
  EXPECT_FALSE(mark.isPlaying());
  EXPECT_FLOAT_EQ(mark.getFrame(), 0.0f);
  struct Case {
    std::int32_t hero;
    std::int32_t skill;
    bool atOnce;
    const char* label;
    float u0;
    float v0;
  };
  // Class 3 is cell 5, class 6 cell 3; an unknown class leaves the mark;
  // another class's skill disables it.
  const Case cases[] = {{1, 5, false, "disable_to_active", 0.25f, 0.5f},
                        {-1, 5, false, "disable_to_active", 0.25f, 0.5f},
                        {1, 99, true, "loop_disable", 0.25f, 0.5f},
                        {2, 5, true, "loop_active", 0.75f, 0.0f},
                        {2, 99, false, "to_disable", 0.75f, 0.0f}};
  // One mark runs through all the cases, so their order matters: hero -1 has no class and must
  // still show the cell set by hero 1. Cells lie four to a row, each half the texture high: cell 5
  // is column 1 of the second row (0.25, 0.5), cell 3 is column 3 of the first (0.75, 0).
  for (const Case& c : cases) {
    mark.setHeroSkill(c.hero, c.skill, c.atOnce);
    EXPECT_STREQ(playing(mark), c.label) << c.hero << " " << c.skill;
    float uv[4];
    uvOf(task, "t_icon", uv);
    EXPECT_FLOAT_EQ(uv[0], c.u0) << c.hero;
    EXPECT_FLOAT_EQ(uv[1], c.v0) << c.hero;
  }
  // Class 7 is the last with a cell; from 8 on the lookup reports -1.
  EXPECT_EQ(activeSkillClassCell(7), 7);
  EXPECT_EQ(activeSkillClassCell(8), -1);
}

TEST_F(ActiveSkillTest, SlotStatesDriveTheButtonItsCursorAndItsKeyMark) {
  D2aObjActiveSkillSetList list(loadFile("askill_l_setlist_00.d2b"));
  ASSERT_EQ(list.getSlotCount(), 4);
  ASSERT_EQ(list.keyMarkCount(), 4);
  struct Case {
    std::int32_t kind;
    const char* button;
    const char* key;
  };
  const Case cases[] = {{0, "to_active", "to_active"},     {1, "loop_active", "loop_active"},
                        {2, "to_passive", "to_passive"},   {3, "loop_passive", "loop_passive"},
                        {7, "not_select", "loop_passive"}, {2, "loop_passive", "loop_passive"},
                        {4, "to_disable", "loop_passive"}, {5, "loop_disable", "loop_passive"},
                        {6, "exe_active_btndown", "loop_passive"}};
  // The cases build on each other in slot 1. Kind 2 comes twice: from loop_active the button plays
  // to_passive, but from not_select it goes straight to loop_passive. Kinds 4 to 7 move the button
  // alone, so the key mark stays in loop_passive from kind 3 on.
  for (const Case& c : cases) {
    list.setSlotState(1, c.kind);
    EXPECT_STREQ(playing(list.button(1)), c.button) << c.kind;
    EXPECT_STREQ(playing(list.keyMark(1)), c.key) << c.kind;
  }
  // Kind 8 and slot 4 change nothing.
  list.setSlotState(1, 8);
  EXPECT_STREQ(playing(list.button(1)), "exe_active_btndown");
  // With four slots, 4 is one past the end and -1 lies before the start. Button 0 must still be
  // idle afterwards, which shows that neither index was redirected to the first slot; this has to
  // be checked before slot 0 gets a state of its own.
  list.setSlotState(4, 0);
  list.setSlotState(-1, 0);
  EXPECT_FALSE(list.isSlotState(4, 0));
  EXPECT_FALSE(list.button(0).isPlaying());
  list.setSlotState(0, 0);
  EXPECT_TRUE(list.button(0).isCursorPlaying());
  EXPECT_TRUE(list.isSlotState(0, D2aObjActiveSkillSetButton::kToActive));
  list.setSlotName(0, u"Slash");
  EXPECT_EQ(textOf(list.button(0).task(), "m_name_00_anim"), u"Slash");
  list.clearSlotName(0);
  EXPECT_EQ(textOf(list.button(0).task(), "m_name_00_anim"), u"");
}

TEST_F(ActiveSkillTest, KeyGlyphsFollowTheDeviceOnTheNextUpdate) {
  // The input window, the pad singleton and the text database are set up before the list is
  // loaded.
  ovn::test::InputWindow window;
  ovn::CPAD::create(0);
  ovn::TextDatabaseSystem::createInstance();
  const board::PadId pad = board::plugXInputPad();
  auto padFrame = [] { ovn::WindowSettings::padUpdate()(); };
  // One frame with a button held and one with it released make the pad the device in use, and
  // leave nothing pressed when the list updates.
  platform::input::XInputGamepad held;
  held.buttons = platform::input::kXInputA;
  board::setGamepad(pad, held);
  padFrame();
  board::setGamepad(pad, platform::input::XInputGamepad{});
  padFrame();
  ASSERT_FALSE(ovn::CPAD::getInstance()->isKeyboardActive());

  D2aObjActiveSkillSetList list(loadFile("askill_l_setlist_00.d2b"));
  // Both tables are indexed by slot: bits selects the pad glyph and codes the keyboard glyph of
  // the same key mark.
  const std::uint64_t bits[4] = {0x400, 0x100, 0x800, 0x200};
  const std::uint32_t codes[4] = {15, 14, 16, 17};
  // Flattens the four marks into 16 floats, in the left, top, right, bottom order of the expected
  // vectors. Those are compared exactly, without a tolerance.
  auto glyphs = [&list] {
    std::vector<float> out;
    for (std::int32_t slot = 0; slot < 4; ++slot) {
      float uv[4];
      uvOf(list.keyMark(slot).task(), "t_btn_00", uv);
      out.insert(out.end(), uv, uv + 4);
    }
    return out;
  };
  list.update(1.0f / 30.0f);
  std::vector<float> expected;
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    const ovn::ButtonIconRect r = getInputGlyphRect(bits[slot], 0);
    expected.insert(expected.end(), {r.left, r.top, r.right, r.bottom});
  }
  EXPECT_EQ(glyphs(), expected);

  // The key press switches the active device, yet the marks keep the pad glyphs until the list's
  // own update runs. That is why the same expectation is checked again before it.
  board::setKey(0x1E, true);
  padFrame();
  board::setKey(0x1E, false);
  ASSERT_TRUE(ovn::CPAD::getInstance()->isKeyboardActive());
  EXPECT_EQ(glyphs(), expected);
  list.update(1.0f / 30.0f);
  std::vector<float> keyboard;
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    const ovn::ButtonIconRect r = getKeyGlyphRect(codes[slot], 1);
    keyboard.insert(keyboard.end(), {r.left, r.top, r.right, r.bottom});
  }
  // If both devices had the same rectangles, the check after this one would pass without any
  // switch.
  EXPECT_NE(keyboard, expected);
  EXPECT_EQ(glyphs(), keyboard);

  board::unplug(pad);
  ovn::TextDatabaseSystem::destroyInstance();
  ovn::CPAD::destroy();
}

}  // namespace
}  // namespace active_skill_test
}  // namespace vask
