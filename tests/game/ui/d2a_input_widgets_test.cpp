// The input box (modes, their colours and the stop unless kept playing,
// the kept text, the background part), the shoulder-button prompt (its
// glyph re-read every update, its label lists) and the name loop.
#include "game/ui/d2a_input_widgets.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "engine/render/resource/texture.h"
#include "game/ui/key_help_glyphs.h"
#include "platform/input/virtual_board.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/input_window.h"

namespace vask {
namespace {

// red() finds the text by this hash, so the name has to match the one inputBox() gives its
// message.
const std::uint32_t kMessageId = ovn::crc32String("m_msg_00");

// The colour starts at 255 in all four channels, so a mode that dims the text shows up. Display
// runs to frame 40, past the last section, which ends at 20.
ovn::test::D2bObject message(std::uint16_t id, const char* name) {
  ovn::test::D2bObject text;
  text.type = 1;
  text.uniqueId = id;
  text.nameId = ovn::crc32String(name);
  text.dispEnd = 40.0f;
  for (std::int32_t c = 0; c < 4; ++c) text.color[c] = ovn::test::d2bValue(255.0f);
  text.text.push_back({0, u"", 0});
  return text;
}

class D2aInputWidgets : public test::D2aLayoutFiles {
protected:
  ovn::D2aTask* inputBox() {
    // The background part is registered before the box is loaded, because the "bg" reference in
    // the box's layout names this file.
    addFile("com_p_input_bg_wide_00.d2b", ovn::test::writeD2bTimeline({{"loop", 0, 8}}));
    ovn::test::D2bLayout layout;
    // The state numbers in the test follow this order: 0 is "to_active", 2 "to_passive" and 3
    // "loop_passive".
    layout.sections = {{"to_active", 0, 5}, {"loop_active", 5, 10}, {"to_passive", 10, 15}, {"loop_passive", 15, 20}};
    layout.objects.push_back(message(1, "m_msg_00"));
    ovn::test::D2bObject background = ovn::test::d2bReference(2, "bg", "com_p_input_bg_wide_00");
    background.dispEnd = 40.0f;
    layout.objects.push_back(background);
    addFile("input_box.d2b", ovn::test::writeD2b(layout));
    return loadFile("input_box.d2b");
  }
  ovn::D2aTask* keyHelp() {
    ovn::test::D2bLayout layout;
    layout.sections = {{"loop", 0, 10}, {"input", 10, 20}};
    ovn::test::D2bObject glyph = ovn::test::d2bTexture(1, "t_keyhelp_lr_1", "sys_white", 0, 0, 32, 32);
    glyph.dispEnd = 40.0f;
    layout.objects.push_back(glyph);
    addFile("keyhelp_lr.d2b", ovn::test::writeD2b(layout));
    return loadFile("keyhelp_lr.d2b");
  }
  // The current frame is applied first so that the colour read is up to date. getObjectColor()
  // gives a fraction of 1, and the factor brings it back to the scale of the layout, where the
  // tests expect 255 or 100.
  static float red(ovn::D2aTask* task) {
    task->applyCurrentFrame();
    float rgba[4];
    task->getObjectColor(kMessageId, rgba);
    return rgba[0] * 255.0f;
  }
  static bool playing(ovn::D2aTask* task) { return (task->flags_ & ovn::D2aTask::kFlagPlaying) != 0; }
};

TEST_F(D2aInputWidgets, InputBoxModesSetStateAndColourAndStopUnlessKeptPlaying) {
  ovn::D2aTask* task = inputBox();
  ASSERT_EQ(task->state(), ovn::D2aTask::kStateReady);
  D2aObjInputBox box(task, true);
  ASSERT_NE(box.background().task(), nullptr);
  EXPECT_TRUE(box.background().isState(0));
  struct Case {
    std::int32_t mode;
    bool keepPlaying;
    std::int32_t state;
    float red;
  };
  // The rows run in order on one box, so each starts from what the one before left. Modes 3 and -1
  // therefore show state 2 and red 100 from mode 1, yet keepPlaying still counts for them: -1 with
  // false stops the task.
  const Case cases[] = {
      {0, true, 0, 255.0f}, {2, true, 3, 100.0f}, {0, false, 0, 255.0f}, {1, true, 2, 100.0f},
      {3, true, 2, 100.0f},  // another mode changes neither
      {-1, false, 2, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    box.setMode(c.mode, c.keepPlaying);
    EXPECT_EQ(box.state(), c.state);
    EXPECT_FLOAT_EQ(red(task), c.red);
    EXPECT_EQ(playing(task), c.keepPlaying);
  }
  // "to_passive" then "loop_passive" by the box's own update.
  box.setMode(1, true);
  // Frame 15 is the end of "to_passive", so an update of no time at all is enough to pass on to
  // the loop.
  task->setFrame(15.0f);
  box.update(0.0f);
  EXPECT_EQ(box.state(), 3);

  box.setText(u"NAME");
  EXPECT_EQ(std::u16string(box.getText().c_str()), u"NAME");
  box.setText(nullptr);
  EXPECT_TRUE(box.getText().empty());
  box.setText(u"");
  EXPECT_TRUE(box.getText().empty());

  box.stopBackground();
  EXPECT_FALSE(box.background().isPlaying());
  box.playBackground();
  EXPECT_TRUE(box.background().isState(0));
  box.setBackgroundDisplay(false);
  EXPECT_FALSE(box.background().isDisplayed());

  // Without a layout every call is ignored.
  D2aObjInputBox none(nullptr, false);
  none.setMode(0, false);
  none.setText(u"x");
  none.update(0.1f);
  // The text is kept in the box itself, so it can be read back even without a layout.
  EXPECT_EQ(std::u16string(none.getText().c_str()), u"x");
}

TEST_F(D2aInputWidgets, KeyHelpPromptReReadsItsGlyphEveryUpdate) {
  ovn::D2aTask* task = keyHelp();
  ASSERT_EQ(task->state(), ovn::D2aTask::kStateReady);
  ovn::CPAD::create(0);
  ovn::Texture sheet;
  D2aObjKeyHelpLR prompt;
  prompt.init(nullptr, sheet, true);
  EXPECT_EQ(prompt.input(), 0u);
  prompt.init(task, sheet, true);
  // The last argument of init() selects the button: true gives input 64, false 128, as the second
  // prompt below shows. With a null layout the input stays 0.
  EXPECT_EQ(prompt.input(), 64u);
  EXPECT_TRUE(task->isPlayingLabel("loop"));
  const std::uint32_t glyphId = ovn::crc32String("t_keyhelp_lr_1");
  // Answers -1 if the texture has no UV, so a missing object fails the comparison instead of
  // crashing.
  auto uvLeft = [&] {
    task->applyCurrentFrame();
    ovn::D2aVarUv* uv = task->findTextureUv(glyphId);
    return uv ? uv->channels[0].keyAt(0)->value : -1.0f;
  };
  const ovn::ButtonIconRect shown = getInputGlyphRect(64, 0);
  EXPECT_FLOAT_EQ(uvLeft(), shown.left);
  // The UV written over by someone else: the next update shows the glyph
  // again.
  const float zero[4] = {0, 0, 0, 0};
  task->setTextureUv("t_keyhelp_lr_1", zero, 0);
  prompt.update(0.0f);
  EXPECT_FLOAT_EQ(uvLeft(), shown.left);

  prompt.playInput();
  EXPECT_TRUE(task->isPlayingLabel("input"));
  // "input" covers frames 10 to 20; at its end the next update goes back to "loop" by itself.
  task->setFrame(20.0f);
  prompt.update(0.0f);
  EXPECT_TRUE(task->isPlayingLabel("loop"));
  prompt.playSequence("input", "loop", false, true);
  EXPECT_TRUE(task->isPlayingLabel("input"));
  prompt.playLoop();
  EXPECT_TRUE(task->isPlayingLabel("loop"));
  prompt.setDisplay(false);
  EXPECT_EQ(task->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  prompt.setDisplay(true);
  EXPECT_NE(task->flags_ & ovn::D2aTask::kFlagDisplay, 0);

  D2aObjKeyHelpLR large;
  large.init(task, sheet, false);
  EXPECT_EQ(large.input(), 128u);
  ovn::CPAD::destroy();
}

TEST_F(D2aInputWidgets, KeyHelpPromptFollowsTheDeviceInUse) {
  ovn::test::InputWindow window;
  ovn::CPAD::create(0);
  // Runs one frame of the pad layer. A failed ASSERT leaves only this lambda, not the test, and it
  // needs the lambda to return void.
  const auto padFrame = [] {
    const ovn::WindowSettings::PadUpdate update = ovn::WindowSettings::padUpdate();
    ASSERT_NE(update, nullptr);
    update();
  };
  padFrame();
  ovn::D2aTask* task = keyHelp();
  ovn::Texture sheet;
  D2aObjKeyHelpLR prompt;
  prompt.init(task, sheet, true);
  const std::uint32_t glyphId = ovn::crc32String("t_keyhelp_lr_1");
  // Compares left and top together, since two glyphs on one sheet can share either edge.
  const auto shown = [&] {
    task->applyCurrentFrame();
    const ovn::D2aVarUv* uv = task->findTextureUv(glyphId);
    return std::pair<float, float>{uv->channels[0].keyAt(0)->value, uv->channels[1].keyAt(0)->value};
  };
  const ovn::ButtonIconRect key = getInputGlyphRect(64, 0);
  EXPECT_EQ(shown(), (std::pair<float, float>{key.left, key.top}));
  // The player picks up a pad: the next update shows the pad's button.
  const platform::input::board::PadId pad = platform::input::board::plugXInputPad();
  // Plugging in, pressing and releasing each get a frame of their own, so the pad layer sees them
  // as separate changes. The button is up again before the glyph is looked up.
  padFrame();
  platform::input::XInputGamepad gamepad;
  gamepad.buttons = platform::input::kXInputA;
  platform::input::board::setGamepad(pad, gamepad);
  padFrame();
  platform::input::board::setGamepad(pad, platform::input::XInputGamepad{});
  padFrame();
  ASSERT_FALSE(ovn::CPAD::getInstance()->isKeyboardActive());
  const ovn::ButtonIconRect button = getInputGlyphRect(64, 0);
  // If both devices had the same rectangle, the check after update() would pass without the prompt
  // having changed anything.
  ASSERT_TRUE(button.left != key.left || button.top != key.top);
  prompt.update(0.0f);
  EXPECT_EQ(shown(), (std::pair<float, float>{button.left, button.top}));
  platform::input::board::unplug(pad);
  ovn::CPAD::destroy();
}

TEST_F(D2aInputWidgets, NameLoopReplaysItsLoop) {
  // The section starts at 4 and not at 0, so a replay from the section's start can be told from a
  // plain reset to frame 0.
  addFile("name_loop.d2b", ovn::test::writeD2bTimeline({{"loop", 4, 12}}));
  ovn::D2aTask* task = loadFile("name_loop.d2b");
  D2aObjNameLoop loop(task);
  loop.replayLoop();
  EXPECT_TRUE(loop.isState(0));
  EXPECT_FLOAT_EQ(task->frame(), 4.0f);
  // Frame 12 ends the section, and an update of no time brings it back to 4.
  task->setFrame(12.0f);
  loop.update(0.0f);
  EXPECT_FLOAT_EQ(task->frame(), 4.0f);
}

}  // namespace
}  // namespace vask
