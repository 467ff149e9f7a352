/*
 * Sends window messages to a test window whose procedure hands them to the text input hook, then
 * checks the edited text, the caret and the IME state. Characters arrive one byte per message,
 * while compositions are first placed in the window's input context and then announced by a
 * message. Activating or ending input does not switch the IME by itself: updateImeState has to run
 * afterwards, so the IME tests call it before they use the context. The platform's IME state and
 * message log are shared by the tests and are reset around each one.
 */
#include "engine/app/text_input.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/app/ime_input.h"
#include "engine/text/font.h"
#include "engine/text/outline_font.h"
#include "platform/ime/ime.h"
#include "platform/window/message.h"

namespace ovn {
namespace {

namespace ime = platform::ime;
namespace win = platform::window;

constexpr const char* kClassName = "TextInputTestWindow";

// The game window's procedure as the device forwards to the hook.
win::LResult forwardToHook(win::Window* window, std::uint32_t message, win::WParam wParam, win::LParam lParam) {
  return TextInput::textInputWindowProc(window, message, wParam, lParam);
}

// Sets up in order of dependence: window class, window, font, text input, and then the IME layer
// on that window. The tear-down goes the other way, and the window is destroyed before its class
// is unregistered.
class TextInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    ime::reset();
    win::clearDefaultLog();
    ASSERT_TRUE(win::registerClass({kClassName, &forwardToHook, 0}));
    window_ = win::createWindow(0, kClassName, "game", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr);
    Font::create();
    input_ = new TextInput();
    // No graphics device here: run the layer on the test window.
    ImeInput::stop();
    ASSERT_TRUE(ImeInput::start(window_, false));
  }
  void TearDown() override {
    delete input_;
    // The tear-down does not stop the layer itself: deleting the text input is expected to have
    // done it, while the window still exists.
    EXPECT_FALSE(ImeInput::isStarted());
    Font::destroy();
    win::destroyWindow(window_);
    win::unregisterClass(kClassName);
    ime::reset();
    win::clearDefaultLog();
  }
  void type(std::uint8_t byte) { win::sendMessage(window_, win::kWmChar, byte, 1); }
  void typeText(const char* text) {
    for (const char* c = text; *c; ++c) type(static_cast<std::uint8_t>(*c));
  }

  win::Window* window_ = nullptr;
  TextInput* input_ = nullptr;
};

TEST_F(TextInputTest, CharacterStreamEdits) {
  struct Case {
    const char* name;
    const char16_t* initial;
    std::uint32_t maxLength;
    std::vector<std::uint8_t> bytes;
    std::u16string text;
    std::uint32_t caret;
  };
  const Case cases[] = {
      {"plain typing", nullptr, 16, {'a', 'b', 'c'}, u"abc", 3},
      {"backspace deletes before the caret", u"abc", 16, {8}, u"ab", 2},
      {"backspace on an empty text", nullptr, 16, {8, 8}, u"", 0},
      {"control and high single bytes are dropped", nullptr, 16, {7, 0x1B, 0xA5, 'x'}, u"x", 1},
      {"the maximum cuts from the end", nullptr, 4, {'a', 'b', 'c', 'd', 'e'}, u"abcd", 4},
      // An initial text longer than the maximum stays whole until the next
      // character arrives.
      {"initial text over the maximum", u"0123456789ABCDEFGHIJ", 16, {'x'}, u"0123456789ABCDEF", 16},
  };
  for (const Case& c : cases) {
    // Each activation replaces the text and limit of the previous case and puts the caret at the
    // end, so a single input object serves the whole table. A null initial text starts empty.
    input_->setActive(true, c.initial, c.maxLength);
    // In the over-long case the 20 characters and the x make 21, which are then cut to 16 from the
    // end, so the typed x itself is lost.
    for (std::uint8_t byte : c.bytes) type(byte);
    EXPECT_EQ(input_->text(), c.text) << c.name;
    EXPECT_EQ(input_->caret(), c.caret) << c.name;
  }
  input_->setActive(true, u"0123456789ABCDEFGHIJ", 16);
  EXPECT_EQ(input_->text().size(), 20u);
}

TEST_F(TextInputTest, EnterEndsInputOnlyWhenAskedAndIsNeverInserted) {
  input_->setActive(true, u"name", 16);
  input_->setEndOnEnter(false);
  // With the option off, Enter neither ends input nor leaves a character behind.
  type(13);
  EXPECT_TRUE(input_->isActive());
  EXPECT_EQ(input_->text(), u"name");
  input_->setEndOnEnter(true);
  // Ending input drops the dynamic glyphs of outline font 1 (its file is
  // never read here: the request is what shows).
  ASSERT_TRUE(Font::getInstance()->addGlyphSet(1, 0, "face.ttf", "face", true));
  // Checked as not pending before Enter is typed, so that the reset seen afterwards can only come
  // from the end of input.
  const OutlineFont* outline = Font::getInstance()->getOutlineFont(1);
  ASSERT_NE(outline, nullptr);
  EXPECT_FALSE(outline->isResetPending());
  type(13);
  EXPECT_FALSE(input_->isActive());
  EXPECT_TRUE(outline->isResetPending());
  // Ending input keeps the text; characters still arrive.
  type('!');
  EXPECT_EQ(std::u16string(input_->getText()), u"name!");
}

TEST_F(TextInputTest, DoubleByteCharactersJoinTheirTwoBytes) {
  ime::setKeyboardLayout(0xE0010411u);  // a Japanese IME layout
  // SetUp started the layer under the earlier layout, so it is restarted here to run with the new
  // one.
  ImeInput::stop();
  ASSERT_TRUE(ImeInput::start(window_, false));
  input_->setActive(true, nullptr, 16);
  type(0x82);  // lead byte: kept pending
  EXPECT_EQ(input_->text(), u"");
  type(0xA0);
  type('a');
  // The first byte goes into the low half of the character: 0x82 followed by 0xA0 gives 0xA082.
  // The plain 'a' after it shows that no lead byte is left pending.
  EXPECT_EQ(input_->text(), std::u16string({char16_t(0xA082), u'a'}));
}

TEST_F(TextInputTest, ImeResultArrivesAsReportCharactersAndAdvancesTheCaret) {
  input_->setActive(true, u"ab", 16);
  // This call is what switches the IME on for the active input; the context is fetched only after
  // it.
  input_->updateImeState();
  ASSERT_TRUE(ImeInput::isEnabled());
  ime::InputContext* context = ime::associatedContext(window_);
  ASSERT_NE(context, nullptr);

  ime::setComposition(context, u"nihon", {0, 0, 0, 0, 0}, {0, 2, 5}, 2);
  win::sendMessage(window_, win::kWmImeComposition, 0, ime::kGcsCompStr | ime::kGcsCompClause | ime::kGcsCursorPos);
  EXPECT_TRUE(input_->hasComposition());
  EXPECT_EQ(std::u16string(ImeInput::getCompositionString()), u"nihon");
  // The count is that of the clause boundaries, not of the clauses: 0, 2 and 5 enclose the two
  // clauses "ni" and "hon".
  EXPECT_EQ(ImeInput::getCompositionClauseCount(), 3u);
  EXPECT_EQ(ImeInput::getCompositionCursor(), 2);

  ime::setResult(context, u"日本語");
  win::sendMessage(window_, win::kWmImeComposition, 0, ime::kGcsResultStr);
  EXPECT_EQ(input_->text(), u"ab日本語");
  // The caret moves by the length of the result: 2 for "ab" plus 3 characters. The result also
  // ends the composition, without a separate end message.
  EXPECT_EQ(input_->caret(), 5u);
  EXPECT_FALSE(input_->hasComposition());
}

TEST_F(TextInputTest, CompositionIsReadSafelyWhileTheWindowThreadComposes) {
  input_->setActive(true, nullptr, 16);
  input_->updateImeState();
  ime::InputContext* context = ime::associatedContext(window_);
  ASSERT_NE(context, nullptr);
  constexpr int kRounds = 200;
  // The window's thread composes and ends compositions while the task
  // tree's thread asks whether one is shown and steps the box.
  std::thread windowThread([&] {
    for (int i = 0; i < kRounds; ++i) {
      ime::setComposition(context, u"nihon", {0, 0, 0, 0, 0}, {0, 5}, 5);
      win::sendMessage(window_, win::kWmImeComposition, 0, ime::kGcsCompStr | ime::kGcsCompClause);
      win::sendMessage(window_, win::kWmImeEndComposition, 0, 0);
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    // The answer is ignored because either one is right, depending on how far the other thread has
    // come. The loop exists to make the two threads overlap.
    input_->hasComposition();
    input_->update(0.01f);
  }
  windowThread.join();
  // Can be checked only after the join: each round finishes with an end-composition message, so
  // nothing may be left showing.
  EXPECT_FALSE(input_->hasComposition());
}

TEST_F(TextInputTest, ImeMessagesReachTheDefaultProcedureUnlessConsumed) {
  // IME off: everything goes on unchanged.
  win::sendMessage(window_, win::kWmImeStartComposition, 0, 0);
  win::sendMessage(window_, win::kWmImeSetContext, 1, static_cast<win::LParam>(0xC000000Fu));
  // IME on: start-composition is consumed, set-context loses the bits that
  // would show the system's windows.
  input_->setActive(true, nullptr, 16);
  input_->updateImeState();
  win::sendMessage(window_, win::kWmImeStartComposition, 0, 0);
  win::sendMessage(window_, win::kWmImeSetContext, 1, static_cast<win::LParam>(0xC000000Fu));
  win::sendMessage(window_, win::kWmImeEndComposition, 0, 0);

  std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
  for (const win::Message& m : win::defaultLog()) {
    // Only the message number and the low 32 bits of its parameter are compared, which is enough
    // to show the cleared set-context bits.
    seen.emplace_back(m.message, static_cast<std::uint32_t>(m.lParam));
  }
  // The first two entries were sent with the IME off. Of the three sent with it on,
  // start-composition is absent, set-context arrives as 0 instead of 0xC000000F, and
  // end-composition still passes through.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
      {win::kWmImeStartComposition, 0},
      {win::kWmImeSetContext, 0xC000000Fu},
      {win::kWmImeSetContext, 0x00000000u},
      {win::kWmImeEndComposition, 0},
  };
  EXPECT_EQ(seen, expected);

  // Ending input switches the IME off at the next idle pass: nothing composes.
  input_->setActive(false, nullptr, 0);
  input_->updateImeState();
  EXPECT_FALSE(ImeInput::isEnabled());
  EXPECT_EQ(ime::associatedContext(window_), nullptr);
}

// Covers two ways to fail: no input method manager at all, and a manager that provides no
// contexts. In both cases start returns false, and the layer is stopped before the next attempt.
TEST_F(TextInputTest, LayerRunsDisabledWithoutAnInputMethodManager) {
  ImeInput::stop();
  ime::setAvailable(false);
  EXPECT_FALSE(ImeInput::start(window_, false));
  // Asking for the IME after a failed start must have no effect.
  ImeInput::enable(true);
  EXPECT_FALSE(ImeInput::isEnabled());
  ime::setAvailable(true);
  ImeInput::stop();
  ime::setContextsAvailable(false);
  win::Window* other = win::createWindow(0, kClassName, "other", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr);
  EXPECT_FALSE(ImeInput::start(other, false));
  EXPECT_TRUE(ImeInput::isDisabled());
  ImeInput::stop();
  // This window uses the fixture's class, so it has to go before the tear-down unregisters that
  // class.
  win::destroyWindow(other);
}

}  // namespace
}  // namespace ovn
