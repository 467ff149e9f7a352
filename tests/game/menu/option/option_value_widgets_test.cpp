// The option rows' value widgets over their layouts (memory files through
// the real loader), driven through the pad: the float bar's tenths, its
// held stepping and its text, the check bar's ends, the wrapping select box
// and side selector, the unfocused look, the disabled states and the text
// box's name input.
#include "game/menu/option/option_value_widgets.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/text/d2a_task.h"
#include "game/sound/sound_manager.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/option_widget_layout_writer.h"

namespace vask::test {
namespace {

using ovn::PAD_KEY_LEFT;
using ovn::PAD_KEY_RIGHT;

// One frame of pad input in the form run() copies into the current pad slot. A default Frame has
// no key down, and the tests pass it to end a hold between two presses.
struct Frame {
  std::uint64_t pressed = 0;
  std::uint64_t repeat = 0;
  std::uint64_t held = 0;
};
// A new press sets all three masks, so a widget that steps on repeats also sees the first frame of
// the key.
Frame press(std::uint64_t bits) { return {bits, bits, bits}; }
// The key is still down but this frame is between two repeats, so only the held mask is set.
Frame hold(std::uint64_t bits) { return {0, 0, bits}; }
Frame repeatHeld(std::uint64_t bits) { return {0, bits, bits}; }

class WidgetTest : public DatabaseFixture {
protected:
  // The base fixture comes first because root_ and addFile belong to it. The layout files are
  // registered here, before a test body can call make(), which names them to the loader.
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::Controller::create();
    sound_ = SoundManager::createInstance(&root_);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::optionWidgetLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
  }
  void TearDown() override {
    // The widgets go first because they were built on the raw layout pointers. Destroying the
    // layouts before them would leave their destructors with dangling pointers.
    widgets_.clear();
    for (ovn::D2aTask*& layout : layouts_) ovn::memory::destroyTagged(layout);
    root_.destroyChildren();
    ovn::Controller::destroy();
    DatabaseFixture::TearDown();
  }
  // Creates the layout task for the file, builds the widget on it with the extra constructor
  // arguments, and settles until the widget reports itself loaded. Only then does it call setup(),
  // so a test receives a widget that is ready for input.
  template <class W, class... Args>
  W& make(const char* file, Args... args) {
    ovn::D2aTask* layout = ovn::memory::createTagged<ovn::D2aTask>(file, ovn::memory::getHeap(0), file, 1);
    layouts_.push_back(layout);
    auto widget = std::make_unique<W>(layout, args...);
    W& w = *widget;
    // The count bounds the wait, so a layout that never loads fails the expectation below and does
    // not hang the test.
    for (int i = 0; i < 400 && !w.isLoaded(); ++i) settle();
    // EXPECT and not ASSERT, because the fatal macros return without a value and this function
    // returns a reference.
    EXPECT_TRUE(w.isLoaded()) << file;
    w.setup();
    // The vector stores pointers, so the returned reference stays valid when a later make() makes
    // the vector grow: the pointers move, the widgets do not.
    widgets_.push_back(std::move(widget));
    return w;
  }
  // One frame: the pad, the widget's input, its layout's and its own update;
  // the sound it made ("" for none).
  std::string run(OptionWidgetBase& w, const Frame& f) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = f.pressed;
    pad.repeat = f.repeat;
    pad.held = f.held;
    // The count is compared and not the name, since two equal sounds in a row would look like
    // silence by name alone.
    const std::uint32_t before = sound_->requestCount();
    w.input(true);
    if (w.task()) w.task()->update(1.0f / 30.0f);
    w.update(1.0f / 30.0f);
    // The masks are cleared so that this frame's key cannot be read again by code that runs
    // between two calls of run().
    pad.pressed = pad.repeat = pad.held = 0;
    return sound_->requestCount() != before ? sound_->lastRequest().name : std::string();
  }

  SoundManager* sound_ = nullptr;
  // The raw pointers are owned here: make() adds them and TearDown destroys them.
  std::vector<ovn::D2aTask*> layouts_;
  std::vector<std::unique_ptr<OptionWidgetBase>> widgets_;
};

TEST_F(WidgetTest, TheFloatBarStepsInTenthsWithinItsEnds) {
  // Each case is a start value, one key press and the expected result. A step counts whole tenths,
  // so a fraction is dropped and not rounded: 0.55 counts as 5 tenths and goes left to 0.4, and
  // 9.95 counts as 99 and still moves right to 10.0 with the move sound. At an end the value stays
  // and the warning sounds.
  const struct {
    float start;
    std::uint64_t key;
    float value;
    const char* sound;
    const char16_t* text;
  } cases[] = {
      {0.0f, PAD_KEY_LEFT, 0.0f, "SYS_WARN", u"0.00"},   {0.55f, PAD_KEY_LEFT, 0.4f, "SYS_CURSOLE", u"0.40"},
      {0.5f, PAD_KEY_RIGHT, 0.6f, "SYS_CURSOLE", u"0.60"}, {10.0f, PAD_KEY_RIGHT, 10.0f, "SYS_WARN", u"10.00"},
      {9.95f, PAD_KEY_RIGHT, 10.0f, "SYS_CURSOLE", u"10.00"},
      // A tenth that came back one unit in the last place low keeps its tenth.
      {3.1999998f, PAD_KEY_RIGHT, 3.3f, "SYS_CURSOLE", u"3.30"}, {3.1999998f, PAD_KEY_LEFT, 3.1f, "SYS_CURSOLE", u"3.10"},
  };
  OptionFloatBar& bar = make<OptionFloatBar>("option_g_floatbar_00.d2b");
  bar.setOffsetX(0.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    bar.setFloat(c.start);
    EXPECT_EQ(run(bar, press(c.key)), c.sound);
    EXPECT_FLOAT_EQ(bar.value(), c.value);
    // The text is read from the box's own layout, so this checks what is displayed, with two
    // decimals, apart from the stored value.
    EXPECT_EQ(messageText(bar.gauge().box_.task(), "m_num_00"), c.text);
  }
}

TEST_F(WidgetTest, EveryTenthBackFromTheSavesRoundTripStepsToItsNeighbours) {
  OptionFloatBar& bar = make<OptionFloatBar>("option_g_floatbar_00.d2b");
  bar.setOffsetX(0.0f);
  for (int k = 0; k <= 100; ++k) {
    SCOPED_TRACE(k);
    // The save keeps a hundredth of the tenth count and multiplies it back.
    volatile float stored = static_cast<float>(k) / 10.0f / 10.0f;
    // Reading through the volatile variable keeps the compiler from folding the division and the
    // multiplication together, so the rounding of the stored float really happens. The product may
    // then differ from k / 10 in its last bit.
    const float loaded = stored * 10.0f;
    bar.setFloat(loaded);
    run(bar, press(PAD_KEY_RIGHT));
    // A frame without keys ends the hold, so the next press starts a new one and does not continue
    // the last.
    run(bar, Frame{});
    // At k = 37 the value must become 3.8, and at k = 100 it stays at 10.0.
    EXPECT_FLOAT_EQ(bar.value(), static_cast<float>(k < 100 ? k + 1 : 100) / 10.0f);
    // The loaded value is set again so that the step left starts from k and not from the neighbour
    // just reached.
    bar.setFloat(loaded);
    run(bar, press(PAD_KEY_LEFT));
    run(bar, Frame{});
    EXPECT_FLOAT_EQ(bar.value(), static_cast<float>(k > 0 ? k - 1 : 0) / 10.0f);
  }
}

TEST_F(WidgetTest, TheFloatBoxSitsOnItsStopsAndFollowsTheValue) {
  OptionFloatBar& bar = make<OptionFloatBar>("option_g_floatbar_00.d2b");
  bar.setOffsetX(20.0f);
  bar.setRowY(300.0f);
  // The horizontal offset of 20 moves both stops alike, so the distance between them is unchanged.
  const float left = ovn::test::kFloatBoxLeftX + 20.0f;
  const float right = ovn::test::kFloatBoxRightX + 20.0f;
  // The range 0 to 10 has 100 tenths, so one tenth moves the box by a hundredth of the span.
  const float step = (right - left) / 100.0f;
  // 2.0 is 20 tenths from the left stop and 7.0 is 30 tenths back from the right one, so the
  // positions are checked from both ends as well as at the centre.
  for (const auto& [value, x] : {std::pair{0.0f, left}, {10.0f, right}, {5.0f, ovn::test::kFloatBoxCentreX + 20.0f},
                                 {2.0f, left + 2.0f * step * 10.0f}, {7.0f, right - 3.0f * step * 10.0f}}) {
    bar.setFloat(value);
    // No frame runs between setFloat and this check, so setFloat itself has to move the box.
    EXPECT_FLOAT_EQ(objectPos(bar.boxLayout(), "_root_", 0), x) << value;
  }
  // The row's height is checked only after a frame has run.
  run(bar, Frame{});
  EXPECT_FLOAT_EQ(objectPos(bar.boxLayout(), "_root_", 1), 300.0f + ovn::test::kFloatBarY);
}

TEST_F(WidgetTest, TheFloatBoxIsActiveWhileItsRowHasTheFocus) {
  OptionFloatBar& bar = make<OptionFloatBar>("option_g_floatbar_00.d2b");
  const auto& box = bar.gauge().box_;
  EXPECT_TRUE(box.isState(OptionFloatBar::kBoxPassive));  // loaded without the focus
  bar.setFocused(true);
  bar.setFocusLook(false);
  EXPECT_TRUE(box.isState(OptionFloatBar::kBoxToActive));
  // Resetting the display ends the transition: the box goes from kBoxToActive to its resting state
  // kBoxActive.
  bar.resetDisplay();
  EXPECT_TRUE(box.isState(OptionFloatBar::kBoxActive));
  bar.setFocusLook(false);  // already active: it stays
  EXPECT_TRUE(box.isState(OptionFloatBar::kBoxActive));
  bar.setFocused(false);
  bar.setFocusLook(true);
  EXPECT_TRUE(box.isState(OptionFloatBar::kBoxToPassive));
  // For the same unfocused row, true started the transition to passive, while false puts the box
  // in its resting state.
  bar.setFocusLook(false);
  EXPECT_TRUE(box.isState(OptionFloatBar::kBoxPassive));
  // Disabled, its box is the disabled one, marked while the row has the
  // focus; enabled again, it rests as its focus says.
  ovn::SimpleArray<std::uint8_t> flags;
  flags.resize(1);
  // The flag array stays the same throughout. The second argument disables the row whatever the
  // flag says, and passing false below enables it again.
  bar.setDisabled(flags, true);
  EXPECT_TRUE(box.isState(OptionFloatBar::kBoxDisabled));
  bar.setFocused(true);
  bar.setFocusLook(false);
  EXPECT_TRUE(box.isState(OptionFloatBar::kBoxActiveDisabled));
  bar.setDisabled(flags, false);
  EXPECT_TRUE(box.isState(OptionFloatBar::kBoxActive));
  bar.setFocused(false);
  bar.setDisabled(flags, true);
  // An unfocused row that is disabled lands in kBoxDisabled even with true, which led to
  // kBoxToPassive while it was enabled.
  bar.setFocusLook(true);
  EXPECT_TRUE(box.isState(OptionFloatBar::kBoxDisabled));
}

TEST_F(WidgetTest, AHeldDirectionStepsOnRepeatsForThirtyFramesThenEveryFrame) {
  OptionFloatBar& bar = make<OptionFloatBar>("option_g_floatbar_00.d2b");
  bar.setFloat(0.0f);
  run(bar, press(PAD_KEY_RIGHT));
  EXPECT_FLOAT_EQ(bar.value(), 0.1f);
  // Of frames 2 to 30 only 10, 20 and 30 carry a repeat, so the value rises from 0.1 by three
  // tenths. The plain hold frames between them must not step.
  for (int frame = 2; frame <= 30; ++frame) run(bar, frame % 10 == 0 ? repeatHeld(PAD_KEY_RIGHT) : hold(PAD_KEY_RIGHT));
  EXPECT_FLOAT_EQ(bar.value(), 0.4f);  // the press and three repeats
  run(bar, hold(PAD_KEY_RIGHT));       // frame 31: every frame from here
  run(bar, hold(PAD_KEY_RIGHT));
  // Frames 31 and 32 carry no repeat bit, yet each adds a tenth: 0.4 becomes 0.6.
  EXPECT_FLOAT_EQ(bar.value(), 0.6f);
  run(bar, Frame{});
  // Letting go resets the hold count, so a later hold has to go through the slow phase again.
  EXPECT_EQ(bar.holdFrames(), 0);
  // A disabled bar ignores left and right.
  ovn::SimpleArray<std::uint8_t> flags;
  flags.resize(1);
  bar.setDisabled(flags, true);
  EXPECT_TRUE(bar.isGrayedOut());
  run(bar, press(PAD_KEY_RIGHT));
  EXPECT_FLOAT_EQ(bar.value(), 0.6f);
  bar.setDisabled(flags, false);
  EXPECT_FALSE(bar.isGrayedOut());
  run(bar, press(PAD_KEY_RIGHT));
  EXPECT_FLOAT_EQ(bar.value(), 0.7f);
}

TEST_F(WidgetTest, TheCheckBarStopsAtItsEndsAndTheChoicesWrap) {
  OptionCheckBar& bar = make<OptionCheckBar>("option_g_checkbar_00.d2b");
  EXPECT_EQ(messageText(bar.cell(7).task(), "m_num_00"), u"7");
  EXPECT_EQ(run(bar, press(PAD_KEY_LEFT)), "SYS_WARN");
  EXPECT_EQ(bar.index(), 0);
  // Ten presses reach the last index, and the other two must leave it there.
  for (int i = 0; i < 12; ++i) run(bar, press(PAD_KEY_RIGHT));
  EXPECT_EQ(bar.index(), 10);
  EXPECT_EQ(run(bar, press(PAD_KEY_RIGHT)), "SYS_WARN");
  // A record's index far out of range only warns (no overflow, no move).
  bar.setChoices({}, std::numeric_limits<std::int32_t>::min());
  // Going left from the smallest integer would overflow if the index were decremented before its
  // range is checked.
  EXPECT_EQ(run(bar, press(PAD_KEY_LEFT)), "SYS_WARN");
  EXPECT_EQ(bar.index(), std::numeric_limits<std::int32_t>::min());

  OptionSelectCheckBox& box = make<OptionSelectCheckBox>("list_g_option_third_00.d2b", 3);
  EXPECT_EQ(box.choiceCount(), 3);
  EXPECT_EQ(run(box, press(PAD_KEY_LEFT)), "SYS_CURSOLE");
  EXPECT_EQ(box.index(), 2);  // wrapped
  run(box, press(PAD_KEY_RIGHT));
  EXPECT_EQ(box.index(), 0);

  OptionCheckMore& side = make<OptionCheckMore>("list_g_option_side_00.d2b");
  ovn::SimpleArray<ovn::SimpleStringWide> texts;
  texts.resize(4);
  const char16_t* names[] = {u"Low", u"Mid", u"High", u"Max"};
  for (std::uint32_t i = 0; i < 4; ++i) texts[i].assignCStr(names[i]);
  // The selector starts on the last of four texts, so the first press right has to wrap to index 0
  // and the press left has to wrap back to 3.
  side.setChoicesText(texts, 3);
  run(side, press(PAD_KEY_RIGHT));
  EXPECT_EQ(side.index(), 0);
  EXPECT_EQ(side.side().text().c_str(), std::u16string(u"Low"));
  run(side, press(PAD_KEY_LEFT));
  EXPECT_EQ(side.index(), 3);
}

TEST_F(WidgetTest, ASelectBoxWithNoOtherEnabledChoiceWarnsAndKeepsItsIndex) {
  OptionSelectCheckBox& box = make<OptionSelectCheckBox>("list_g_option_quarter_00.d2b", 4);
  ovn::SimpleArray<std::uint8_t> flags;
  flags.resize(4);
  // Only choice 0 stays enabled, so a search in either direction comes back to where it began. It
  // has to end there with a warning and must not loop.
  for (std::uint32_t i = 1; i < 4; ++i) flags[i] = 1;
  box.setDisabled(flags, false);
  for (std::uint64_t key : {PAD_KEY_LEFT, PAD_KEY_RIGHT}) {
    EXPECT_EQ(run(box, press(key)), "SYS_WARN");
    EXPECT_EQ(box.index(), 0);
  }
  flags[2] = 0;  // one more enabled: the disabled ones are skipped
  box.setDisabled(flags, false);
  // From 0 the search passes the disabled choice 1 and stops at 2.
  run(box, press(PAD_KEY_RIGHT));
  EXPECT_EQ(box.index(), 2);
}

TEST_F(WidgetTest, AnUnfocusedValueIsWrappedAndAFocusedOneIsPlain) {
  OptionSelectCheckBox& box = make<OptionSelectCheckBox>("list_g_option_half_00.d2b", 2);
  ovn::SimpleArray<ovn::SimpleStringWide> texts;
  texts.resize(2);
  texts[0].assignCStr(u"Off");
  texts[1].assignCStr(u"On");
  // Choice 1 is the selected one. Without the focus only its text gets the tag, while the text of
  // button 0 stays plain.
  box.setChoicesText(texts, 1);
  EXPECT_EQ(messageText(box.button(1).task(), "m_name_00_anim"), u"<$14>On</>");
  EXPECT_EQ(messageText(box.button(0).task(), "m_name_00_anim"), u"Off");
  box.setFocused(true);
  box.setFocusLook(false);
  EXPECT_EQ(messageText(box.button(1).task(), "m_name_00_anim"), u"On");

  OptionCheckMore& side = make<OptionCheckMore>("list_g_option_side_00.d2b");
  // This selector shows a single text, that of the chosen index, so the tag appears on "Off" here.
  side.setChoicesText(texts, 0);
  EXPECT_EQ(messageText(side.side().task(), "m_name_00_anim"), u"<$14>Off</>");
  side.setFocused(true);
  side.setFocusLook(false);
  EXPECT_EQ(messageText(side.side().task(), "m_name_00_anim"), u"Off");
}

TEST_F(WidgetTest, MissingChildrenLeaveThePartsUnbound) {
  // With the memory files gone, the layouts made from here on have no objects for the widgets to
  // bind.
  platform::file::clearMemoryFiles();
  OptionSelectCheckBox& box = make<OptionSelectCheckBox>("list_g_option_half_00.d2b", 2);
  ovn::SimpleArray<std::uint8_t> flags;
  // One flag for two choices: the array may be shorter than the choice count.
  flags.resize(1);
  box.setDisabled(flags, true);
  box.setFocusLook(true);
  run(box, press(PAD_KEY_RIGHT));
  OptionFloatBar& bar = make<OptionFloatBar>("option_g_floatbar_00.d2b");
  // The value logic does not depend on the box: 12 is limited to 10.0, and one step left gives
  // 9.9.
  bar.setFloat(12.0f);
  EXPECT_FLOAT_EQ(bar.value(), 10.0f);
  run(bar, press(PAD_KEY_LEFT));
  EXPECT_FLOAT_EQ(bar.value(), 9.9f);
}

}  // namespace
}  // namespace vask::test
