// The name input window over the sample dialog and input layouts, typed
// into through the IME input on the input window stand-in: the presets, the
// numeric check and its notices, the forbidden characters, cancelling, the
// online word check and its time-out, and the box's width and bounds.
#include "game/ui/name_input_window.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/cpad.h"
#include "engine/app/ime_input.h"
#include "engine/app/text_input.h"
#include "engine/app/window_settings.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/region.h"
#include "engine/online/ime_dialog.h"
#include "engine/online/word_filter.h"
#include "engine/text/text_database_system.h"
#include "game/ui/common_dialog.h"
#include "game/ui/dialog_services.h"
#include "platform/ime/ime.h"
#include "platform/input/virtual_board.h"
#include "platform/window/message.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/input_window.h"
#include "tests/support/stage_widget_layout_writer.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

namespace board = platform::input::board;
namespace ime = platform::ime;
namespace win = platform::window;

constexpr std::uint8_t kNameInputEnter = 0x1C;
constexpr std::uint8_t kNameInputEscape = 0x01;

// root_ owns the window and takes it along when destroyed, while the text input belongs to the
// fixture and is deleted by hand.
class NameInputWindowTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ime::reset();
    ovn::CPAD::create(0);
    ovn::TextDatabaseSystem::createInstance();
    for (const ovn::test::DialogLayoutFile& file : ovn::test::dialogLayoutFiles()) addFile(file.name, file.bytes);
    for (const auto& file : ovn::test::textInputLayoutFiles()) addFile(file.name, file.bytes);
    ASSERT_NE(CommonFrexibleDialog::createInstance(root_, 0), nullptr);
    // The text input is created before the window and deleted after it, so the window does not run
    // without one.
    input_ = new ovn::TextInput();
    window_ = NameInputWindow::createInstance(root_);
    ASSERT_NE(window_, nullptr);
    // Both the window and the dialog must be loaded, since the prompt is shown through the dialog.
    // The limit keeps a failed load from looping for ever.
    for (int i = 0; i < 200 && !(window_->isActive() && CommonFrexibleDialog::getInstance(0)->isActive()); ++i) {
      frame();
    }
    ASSERT_TRUE(window_->isActive());
  }
  void TearDown() override {
    root_->destroyNow();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    // The root's destruction must have removed the window and the IME dialog with it; a pointer
    // left here would reach the next test.
    EXPECT_EQ(NameInputWindow::getInstance(), nullptr);
    EXPECT_EQ(jux::ImeDialog::getInstance(), nullptr);
    delete input_;
    jux::network::WordFilter::destroyInstance();
    ovn::CPAD::destroy();
    ovn::TextDatabaseSystem::destroyInstance();
    setDialogServices(nullptr);
    ovn::setRegion(0);
    ime::reset();
    D2aLayoutFiles::TearDown();
  }
  // Only the tasks receive dt. The word check test passes seconds in one call to reach the
  // time-out without running hundreds of frames.
  void frame(float dt = 1.0f / 30.0f) {
    ovn::WindowSettings::padUpdate()();
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root_, dt);
  }
  // A press takes two frames, one down and one up, so the next press of the same key is again a
  // new one.
  void press(std::uint8_t key) {
    board::setKey(key, true);
    frame();
    board::setKey(key, false);
    frame();
  }
  bool runUntilState(std::int32_t state, int limit = 200) {
    // The state is tested before each frame, so no frame runs if the window is already there, and
    // the return value tells arrival from a used-up limit.
    for (int i = 0; i < limit && window_->state() != state; ++i) frame();
    return window_->state() == state;
  }
  // Opens the preset and waits for typing.
  void openTyping(std::int32_t preset, const char16_t* initial = u"") {
    window_->openPreset(initial, preset);
    ASSERT_EQ(window_->state(), NameInputWindow::kOpening);
    ASSERT_TRUE(runUntilState(NameInputWindow::kTyping));
    ASSERT_TRUE(input_->isActive());
  }
  // The IME's finished text (any UTF-16) arrives as report characters.
  void typeThroughIme(const std::u16string& text) {
    input_->updateImeState();
    ime::InputContext* context = ime::associatedContext(inputWindow_.window());
    ASSERT_NE(context, nullptr);
    // The result must be stored before the message goes out, because the message carries only the
    // flag that a finished string is ready and its receiver fetches the text from the context.
    ime::setResult(context, text.c_str());
    win::sendMessage(inputWindow_.window(), win::kWmImeComposition, 0, ime::kGcsResultStr);
  }
  // Typed and decided; frames until the window has taken it.
  void typeAndDecide(const std::u16string& text) {
    typeThroughIme(text);
    press(kNameInputEnter);
    frame();
  }
  // The dialog keeps its message as the CRC-32 of the name, so tests compare it with crc32String
  // of the expected name.
  static std::uint32_t noticeShown() { return CommonFrexibleDialog::getInstance(0)->messageId(); }
  // An empty string is answered without asking for its c_str().
  static std::u16string str(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

  ovn::test::InputWindow inputWindow_;
  ovn::TextInput* input_ = nullptr;
  NameInputWindow* window_ = nullptr;
};

TEST_F(NameInputWindowTest, ACodeOfTooFewDigitsShowsTheNoticeAndReopensThePrompt) {
  openTyping(0);
  typeAndDecide(u"12");
  EXPECT_EQ(window_->state(), NameInputWindow::kReopening);
  EXPECT_EQ(noticeShown(), ovn::crc32String("SYS_COMMON_dialog_not_enough_number_mes"));
  // Enter is pressed only once the notice has reached state 2; an earlier press could come before
  // the notice takes keys.
  for (int i = 0; i < 100 && CommonFrexibleDialog::getInstance(0)->state() != 2; ++i) frame();
  press(kNameInputEnter);  // the notice's one button
  ASSERT_TRUE(runUntilState(NameInputWindow::kTyping)) << window_->state() << " dialog "
                                                        << CommonFrexibleDialog::getInstance(0)->state();
  EXPECT_TRUE(window_->box().isShown());
  // The refused digits are not kept: the prompt comes back with no text.
  EXPECT_EQ(str(window_->text()), u"");
}

TEST_F(NameInputWindowTest, CodesAreTakenAsHalfWidthDigitsAndLettersAreRefused) {
  struct Case {
    std::u16string typed;
    std::int32_t state;
    const char* notice;
    std::u16string text;
  } cases[] = {
      {u"\uFF11\uFF12\uFF13\uFF14\uFF15", NameInputWindow::kIdle, nullptr, u"1234"},
      {u"9\uFF108", NameInputWindow::kReopening, "SYS_COMMON_dialog_not_enough_number_mes", u""},
      {u"12a4", NameInputWindow::kReopening, "SYS_COMMON_dialog_included_not_number", u""},
      {u"0042", NameInputWindow::kIdle, nullptr, u"0042"},
  };
  for (const Case& c : cases) {
    // The trace cuts each UTF-16 unit to one char, so it is readable for ASCII cases only; it
    // serves as a label and is not checked.
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    // A refused case leaves its notice up and the window reopening, so both are closed before the
    // next preset is opened.
    window_->close();
    closeDialog(true, 0);
    openTyping(0);
    typeAndDecide(c.typed);
    EXPECT_EQ(window_->state(), c.state);
    if (c.notice) {
      EXPECT_EQ(noticeShown(), ovn::crc32String(c.notice));
    }
    EXPECT_EQ(str(window_->text()), c.text);
  }
}

TEST_F(NameInputWindowTest, ForbiddenCharactersAreDroppedFromAName) {
  openTyping(3);
  // The two angle brackets and the backslash go and the letters close up: "abc".
  typeAndDecide(u"<a>b\\c");
  ASSERT_EQ(window_->state(), NameInputWindow::kIdle);
  EXPECT_EQ(str(window_->text()), u"abc");
  EXPECT_FALSE(window_->box().isShown());
  closeDialog(true, 0);
  openTyping(3, u"abc");
  // setActive replaces the text being edited, so "abc" is gone and only forbidden characters
  // remain. The name that results is empty, and it is still accepted.
  input_->setActive(true, u"\u25A0\u25A1", 16);  // the squares alone
  press(kNameInputEnter);
  frame();
  ASSERT_EQ(window_->state(), NameInputWindow::kIdle);
  EXPECT_EQ(str(window_->text()), u"");
}

TEST_F(NameInputWindowTest, CancellingKeepsTheInitialTextAndTheNextInputIsNotCancelled) {
  openTyping(3, u"saber");
  typeThroughIme(u"x");
  press(kNameInputEscape);
  frame();
  EXPECT_EQ(window_->state(), NameInputWindow::kIdle);
  EXPECT_TRUE(window_->box().isCancelled());
  EXPECT_FALSE(input_->isActive());
  // The typed x is dropped with the cancel, and the text is what the input was opened with.
  EXPECT_EQ(str(window_->text()), u"saber");
  // The next input, decided, is taken.
  for (int i = 0; i < 60 && isDialogOpen(0); ++i) frame();
  // The loop above lets the cancelled prompt finish closing first. Typing then continues after the
  // initial text, so "!" gives "saber!".
  openTyping(3, u"saber");
  typeAndDecide(u"!");
  EXPECT_EQ(window_->state(), NameInputWindow::kIdle);
  EXPECT_FALSE(window_->box().isCancelled());
  EXPECT_EQ(str(window_->text()), u"saber!");
}

TEST_F(NameInputWindowTest, ClosingThePromptWhileTypingAbortsTheBox) {
  openTyping(3, u"a");
  // The prompt is closed from outside with no key involved; one frame is enough for the window to
  // notice and treat it as a cancel.
  closeDialog(true, 0);
  frame();
  EXPECT_EQ(window_->state(), NameInputWindow::kIdle);
  EXPECT_TRUE(window_->box().isCancelled());
  EXPECT_FALSE(window_->box().isShown());
  EXPECT_FALSE(input_->isActive());  // no later key reaches the text
}

TEST_F(NameInputWindowTest, PresetFourOpensNothingAndRaisesItsFlagOnce) {
  EXPECT_FALSE(window_->openPreset(u"x", 4));
  EXPECT_EQ(window_->state(), NameInputWindow::kIdle);
  EXPECT_FALSE(isDialogOpen(0));
  // Taking the flag also clears it, so the second call answers false.
  EXPECT_TRUE(window_->takePresetFlag());
  EXPECT_FALSE(window_->takePresetFlag());
  // An unknown preset is turned down in the same way, with the window left idle.
  EXPECT_FALSE(window_->openPreset(u"x", 9));
  EXPECT_EQ(window_->state(), NameInputWindow::kIdle);
}

TEST_F(NameInputWindowTest, AnOnlineNameIsCheckedByTheWordFilter) {
  // Without a filter the name goes unchecked and is refused.
  EXPECT_TRUE(window_->openPreset(u"", 2));
  EXPECT_TRUE(window_->wordCheck());
  ASSERT_TRUE(runUntilState(NameInputWindow::kTyping));
  typeAndDecide(u"room");
  EXPECT_EQ(window_->state(), NameInputWindow::kRefused);
  EXPECT_EQ(noticeShown(), ovn::crc32String("SYS_COMMON_dialog_ng_word_mes"));
  EXPECT_EQ(str(window_->text()), u"");

  // The filter is created only now, because the part above depends on there being none.
  jux::network::WordFilter::createInstance();
  jux::network::WordFilter* filter = jux::network::WordFilter::getInstance();
  filter->setNgWords({u"bad"});
  // The cases build on each other. "room" is accepted first and becomes the initial text of the
  // next ones, so a refusal shows as "room" still standing. In another order the expected texts
  // would differ.
  struct Case {
    std::u16string typed;
    bool hold;
    std::int32_t state;
    std::u16string text;
  } cases[] = {
      {u"room", false, NameInputWindow::kIdle, u"room"},
      {u"a bad room", false, NameInputWindow::kRefused, u"room"},
      // No answer within the time-out.
      {u"late", true, NameInputWindow::kRefused, u"room"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    closeDialog(true, 0);
    // The hold is set before the name is decided, since the request to the filter goes out with
    // the decision.
    filter->setHoldAnswers(c.hold);
    // The temporary string lives until the end of this statement, so its pointer is valid for the
    // whole call.
    window_->openPreset(str(window_->text()).c_str(), 2);
    ASSERT_TRUE(runUntilState(NameInputWindow::kTyping));
    input_->setActive(true, c.typed.c_str(), 16);
    press(kNameInputEnter);
    if (c.hold) {
      EXPECT_EQ(window_->state(), NameInputWindow::kWordCheck);
      // Two halves make up the time-out: after the first the window must still be waiting, and
      // after the second it gives up and counts the missing answer as a refusal.
      frame(NameInputWindow::kWordCheckSeconds / 2.0f);
      EXPECT_EQ(window_->state(), NameInputWindow::kWordCheck);
      frame(NameInputWindow::kWordCheckSeconds / 2.0f);
    }
    frame();
    EXPECT_EQ(window_->state(), c.state);
    EXPECT_EQ(str(window_->text()), c.text);
  }
}

TEST_F(NameInputWindowTest, TheBoxIsAsWideAsItsLengthAndItsTextStaysInItsCells) {
  struct Case {
    // Each kind and length appears with two languages and two widths, 990 against 810 and 206
    // against 170, so the language counts as well as the length.
    std::int32_t kind, length, language;
    float width;
  } cases[] = {{0, 16, 15, 990.0f}, {0, 16, 0, 810.0f}, {2, 4, 13, 206.0f}, {2, 4, 1, 170.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(D2aTextInputDialog::boxWidth(c.kind, c.length, c.language), c.width);
  // An initial text longer than the cells reaches them cut.
  openTyping(0, u"123456789");
  frame();
  // Preset 0 has four cells, so nine digits are cut to the first four when the box opens, before
  // anything is decided.
  EXPECT_EQ(str(window_->box().workingText()), u"1234");
  // The selection must end inside the cells too; one taken from the uncut text would reach past
  // them.
  EXPECT_LE(window_->box().getSelectionStart() + window_->box().getSelectionLength(), window_->box().cellCount());
  // The IME sits at the left edge of a box centred on 960: a box 170 wide would start at 960 - 85
  // = 875.
  EXPECT_FLOAT_EQ(window_->box().imeX(), 960.0f - window_->box().width() * 0.5f);
  EXPECT_FLOAT_EQ(window_->box().imeY(), 465.0f);
}

TEST(NameInputForbiddenCharacters, AreRemovedInOnePass) {
  // With these two strings the last case removes 10,000 characters around a single kept one.
  // Starting again from the front after each removal would make the work grow with the square of
  // the length.
  const std::u16string opens(5000, u'<');
  const std::u16string closes(5000, u'>');
  // The full-width brackets and the yen sign are removed like their ASCII counterparts and the
  // backslash.
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"", u""},
      {u"abc", u"abc"},
      {u"\u25A0\u25A1", u""},
      {u"<\uFF1Cx\uFF1E>\\\u00A5", u"x"},
      {opens + u"k" + closes, u"k"},
  };
  for (const Case& c : cases) {
    ovn::SimpleStringWide text(c.in.c_str());
    removeForbiddenCharacters(text);
    EXPECT_EQ(text.empty() ? std::u16string() : std::u16string(text.c_str()), c.out);
  }
}

}  // namespace
}  // namespace vask
