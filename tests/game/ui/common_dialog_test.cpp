// The common dialog over the sample window: one instance per slot, its view
// made with it and ready once loaded, opening and closing with the
// window's phases, the menu keys moving, deciding and cancelling, and the
// rows stacked in the window by the view's measures.
#include "game/ui/common_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/text/d2a_message.h"
#include "game/ui/dialog_services.h"
#include "game/ui/install_skills.h"
#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "game/ui/d2a_rule_detail_panel.h"
#include "game/ui/dialog_services.h"
#include "platform/input/virtual_board.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/input_window.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

namespace board = platform::input::board;

constexpr std::uint8_t kUp = 0xC8;
constexpr std::uint8_t kDown = 0xD0;
constexpr std::uint8_t kEnter = 0x1C;
constexpr std::uint8_t kEscape = 0x01;

class CommonDialogTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ovn::CPAD::create(0);
    ovn::TextDatabaseSystem::createInstance();
    for (const ovn::test::DialogLayoutFile& file : ovn::test::dialogLayoutFiles()) addFile(file.name, file.bytes);
    dialog_ = CommonFrexibleDialog::createInstance(root_, 0);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    root_->destroyNow();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    EXPECT_EQ(CommonFrexibleDialog::getInstance(0), nullptr);
    ovn::CPAD::destroy();
    ovn::TextDatabaseSystem::destroyInstance();
    setDialogServices(nullptr);
    D2aLayoutFiles::TearDown();
  }
  void frame() {
    ovn::WindowSettings::padUpdate()();
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root_);
  }
  bool ready() {
    for (int i = 0; i < 100 && !dialog_->isActive(); ++i) frame();
    return dialog_->isActive();
  }
  // A key pressed for one frame, then released.
  void press(std::uint8_t key) {
    board::setKey(key, true);
    frame();
    board::setKey(key, false);
    frame();
  }
  // Frames until the dialog's state is state (at most 100).
  bool runUntilState(std::int32_t state) {
    for (int i = 0; i < 100 && dialog_->state() != state; ++i) frame();
    return dialog_->state() == state;
  }
  // The question as the title builds and opens it.
  static void openQuestion(bool cancelAllowed) {
    resetDialog(0);
    setDialogMessageId(7, 0);
    setDialogButtonsDecisionCancel(0);
    openDialog(cancelAllowed, 0, false, 0, true);
  }

  // Two keys down in one frame, then released.
  void pressBoth(std::uint8_t a, std::uint8_t b) {
    board::setKey(a, true);
    board::setKey(b, true);
    frame();
    board::setKey(a, false);
    board::setKey(b, false);
    frame();
  }
  // The close messages {2048, 220069} delivered since the last look (their
  // results).
  std::vector<std::int32_t> closeMessages() {
    if (!messages_) {
      messages_ = message::MessageSystem::create(root_);
      messages_->subscribe(CommonFrexibleDialog::kCloseMessageCategory, [this](const message::messageData& m) {
        if (m.code == CommonFrexibleDialog::kCloseMessageCode) closed_.push_back(m.data.intsA.size() > 0 ? m.data.intsA.at(0) : -99);
      });
    }
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
    std::vector<std::int32_t> out;
    out.swap(closed_);
    return out;
  }
  static std::u16string textOf(ovn::D2aTask* task, const char* object) {
    const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(object)));
    if (!m || m->varString.channels[0].count() == 0) return u"?";
    const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  }
  static void openThree(bool cancelAllowed, std::int32_t cursor) {
    resetDialog(0);
    setDialogMessageId(7, 0);
    setDialogButtons3(u"a", u"b", u"c", 0);
    openDialog(cancelAllowed, cursor, false, 0, true);
  }

  ovn::test::InputWindow window_;
  CommonFrexibleDialog* dialog_ = nullptr;
  message::MessageSystem* messages_ = nullptr;
  std::vector<std::int32_t> closed_;
};

// A dialog whose tree goes after the loader (a game task torn down late)
// still frees its layouts' files, loaded or still queued; LeakSanitizer
// (preset asan) reports them otherwise.
TEST_F(CommonDialogTest, ATreeTornDownAfterTheLoaderFreesTheLayoutsFiles) {
  for (const bool loaded : {true, false}) {
    SCOPED_TRACE(loaded ? "loaded" : "queued");
    if (!dialog_) dialog_ = CommonFrexibleDialog::createInstance(root_, 0);
    ASSERT_NE(dialog_, nullptr);
    if (loaded) {
      ASSERT_TRUE(ready());
    }
    ovn::Loader::destroy();
    root_->destroyNow();
    EXPECT_EQ(CommonFrexibleDialog::getInstance(0), nullptr);
    dialog_ = nullptr;
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    ovn::Loader::create();
  }
}

TEST_F(CommonDialogTest, ThreeButtonsWrapAndDecideAfterTheMove) {
  ASSERT_TRUE(ready());
  openThree(false, 2);
  ASSERT_TRUE(runUntilState(2));
  press(kDown);  // the last wraps to the first
  EXPECT_EQ(dialog_->cursor(), 0);
  press(kUp);  // the first wraps to the last
  EXPECT_EQ(dialog_->cursor(), 2);
  press(kUp);
  // Decide and down in one frame: the cursor moves, then its button is
  // decided, and the decided flag holds for that frame only.
  board::setKey(kDown, true);
  board::setKey(kEnter, true);
  frame();
  EXPECT_TRUE(wasDialogDecided(0));
  EXPECT_EQ(dialog_->state(), 1);
  EXPECT_EQ(getDialogResult(0), 3);
  board::setKey(kDown, false);
  board::setKey(kEnter, false);
  frame();
  EXPECT_FALSE(wasDialogDecided(0));
}

// Decide not allowed swallows the press, and cancel is not looked at in
// that frame even when allowed and pressed.
TEST_F(CommonDialogTest, DecideNotAllowedIgnoresCancelToo) {
  ASSERT_TRUE(ready());
  openMessageDialog(7, false, true, 0, false, 0);
  ASSERT_TRUE(runUntilState(2));
  played();
  pressBoth(kEnter, kEscape);
  EXPECT_EQ(dialog_->state(), 2);
  EXPECT_EQ(played().count, 0u);
  press(kEscape);
  EXPECT_EQ(dialog_->state(), 1);
  EXPECT_EQ(dialog_->result(), 0);
}

TEST_F(CommonDialogTest, AnAnimatedCloseIsPostedOnceTheViewStops) {
  ASSERT_TRUE(ready());
  closeMessages();
  openThree(true, 1);
  ASSERT_TRUE(runUntilState(2));
  press(kEnter);
  ASSERT_EQ(dialog_->state(), 1);
  EXPECT_TRUE(closeMessages().empty());  // not before the view stops
  ASSERT_TRUE(runUntilState(0));
  EXPECT_EQ(closeMessages(), std::vector<std::int32_t>{2});
  EXPECT_EQ(getDialogResult(0), 2);  // kept after the close

  // An immediate close while opening: closed at once, no result, no message.
  openThree(true, 0);
  ASSERT_EQ(dialog_->state(), 3);
  closeDialog(true, 0);
  EXPECT_EQ(dialog_->state(), 0);
  EXPECT_EQ(getDialogResult(0), -1);
  EXPECT_EQ(getDialogViewPhase(0), D2aCommonFrexibleDialog::kPhaseClosed);
  frame();
  EXPECT_TRUE(closeMessages().empty());
}

// The help bar as the dialog reaches it: showing a kind's key help saves
// the current one first, and a restore brings the saved one back (the
// scheduled one on the second frame, or earlier at the next save).
struct FakeHelpBar {
  static constexpr std::int32_t kPageKeys = 100;
  std::int32_t current = kPageKeys;
  std::int32_t saved = -1;
  std::int32_t countdown = -1;
  void save() {
    if (countdown > 0) restore();
    saved = current;
  }
  void restore() {
    countdown = -1;
    current = saved;
  }
};
FakeHelpBar* helpBar = nullptr;

// Whatever the page showed comes back once the dialog has closed: a
// question left with Escape, and a question closing while a notice opens
// in its place (the name input window's refusal), closed in its turn.
TEST_F(CommonDialogTest, ThePagesKeyHelpComesBackWhenTheDialogCloses) {
  FakeHelpBar bar;
  helpBar = &bar;
  DialogServices services;
  services.helpBarExists = [] { return true; };
  services.showKeyHelp = [](std::int32_t kind) {
    helpBar->save();
    helpBar->current = kind;
  };
  services.applyHelpBarPending = [](std::uint32_t, bool immediate) {
    if (immediate) {
      helpBar->restore();
    } else {
      helpBar->countdown = 2;
    }
  };
  setDialogServices(&services);
  ASSERT_TRUE(ready());
  const auto settle = [&] {
    for (int i = 0; i < 4; ++i) {
      frame();
      if (bar.countdown > 0 && --bar.countdown == 0) bar.restore();
    }
  };

  openMessageDialog(7, false, true, 0, false, 0);
  ASSERT_TRUE(runUntilState(2));
  EXPECT_EQ(bar.current, 1);  // cancel only
  press(kEscape);
  ASSERT_TRUE(runUntilState(0));
  settle();
  EXPECT_EQ(bar.current, FakeHelpBar::kPageKeys);

  openMessageDialog(7, false, true, 0, false, 0);
  ASSERT_TRUE(runUntilState(2));
  closeDialog(false, 0);
  resetDialog(0);
  setDialogMessageId(7, 0);
  setDialogButtonDecision(0);
  openDialog(false, 0, false, 0, true);
  EXPECT_EQ(bar.current, 2);  // decide only
  ASSERT_TRUE(runUntilState(2));
  press(kEnter);
  ASSERT_TRUE(runUntilState(0));
  settle();
  EXPECT_EQ(bar.current, FakeHelpBar::kPageKeys);
  helpBar = nullptr;
}

// A bottom-anchored window of total height h has its top at 1080 - 530 - h,
// whatever h is.
TEST_F(CommonDialogTest, ABottomSpacerAnchorsTheWindowAboveTheLowerEdge) {
  ASSERT_TRUE(ready());
  const FrexibleDialogMetrics& m = dialog_->metrics();
  for (const std::uint32_t buttons : {1u, 3u}) {
    SCOPED_TRACE(buttons);
    resetDialog(0);
    openDialogMessage(u"one<br>two", 0);
    ASSERT_EQ(dialog_->rows()[0].count, 2u);
    addDialogBottomSpacer(0);
    if (buttons == 1) {
      setDialogButton(u"ok", 0);
    } else {
      setDialogButtons3(u"a", u"b", u"c", 0);
    }
    openDialog(false, 0, true, 0, true);
    const float h = dialog_->totalHeight();
    const float top = 1080.0f - 530.0f - h;
    ovn::D2aTask* window = dialog_->getView()->layout();
    const ovn::D2aVarPos* note = window->findObjectVarPos(ovn::crc32String("n_pos_note"));
    const float noteMiddle = m.noteTopInset + (m.noteLineGap + 2 * m.noteLineHeight) * 0.5f;
    EXPECT_FLOAT_EQ(note->channels[1].keyAt(0)->value + 540.0f, top + m.topBorder + noteMiddle);
    const ovn::D2aVarPos* background = window->findObjectVarPos(ovn::crc32String("t_bg_00"));
    EXPECT_FLOAT_EQ(background->channels[1].keyAt(0)->value, 540.0f - 530.0f - h * 0.5f);
    closeDialog(true, 0);
  }
}

TEST_F(CommonDialogTest, TheDifficultyDialogHoldsItsCursorAndShowsLevels) {
  ASSERT_TRUE(ready());
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
      {{.key = "SYS_MENU_2-2_DIALOG_BUTTON_1", .text = u"Easy Lv[lv_easy]"},
       {.key = "SYS_MENU_2-2_DIALOG_BUTTON_4", .text = u"[lv_veryhard]/[lv_veryhard]"}});
  ASSERT_TRUE(ovn::TextDatabaseSystem::instance()->addLoadedFile(file.data(), file.size()));
  openDifficultyDialog(0, false, true, 3, true, 0);
  EXPECT_EQ(dialog_->getView()->columnCount(), 3);
  EXPECT_EQ(dialog_->cursor(), 2);
  EXPECT_TRUE(dialog_->getView()->isSelectMenuSound());
  EXPECT_EQ(textOf(dialog_->getView()->column(0)->layout(), "m_msg_com_00_anim"), u"Easy Lv000");
  closeDialog(true, 0);

  // With very hard: four buttons, a cursor above 3 held to 3; a stage the
  // list knows shows its levels, the first mark only replaced.
  DialogServices services;
  services.stageRecommendedLevel = [](std::uint32_t stage, std::int32_t d) { return stage == 12 ? 7 + d : -1; };
  setDialogServices(&services);
  openDifficultyDialog(12, true, false, 9, true, 0);
  EXPECT_EQ(dialog_->getView()->columnCount(), 4);
  EXPECT_EQ(dialog_->cursor(), 3);
  EXPECT_EQ(textOf(dialog_->getView()->column(3)->layout(), "m_msg_com_00_anim"), u"010/[lv_veryhard]");
}

// With local input off the cursor walks one column in the frame of the
// call, then every 5 frames; with it on only the first step is taken.
TEST_F(CommonDialogTest, AStepwiseMoveWalksEveryFiveFrames) {
  ASSERT_TRUE(ready());
  for (const bool local : {false, true}) {
    SCOPED_TRACE(local);
    resetDialog(0);
    setDialogButtons4(u"a", u"b", u"c", u"d", 0);
    openDialog(false, 0, true, 0, local);
    ASSERT_TRUE(runUntilState(2));
    played();
    std::vector<int> stepFrames;
    moveDialogCursor(3, 0, true);
    if (played().last == "SYS_CURSOLE") stepFrames.push_back(0);
    for (int f = 1; f <= 12; ++f) {
      ovn::test::runExecuteFrame(root_);
      const auto sounds = played();
      if (sounds.count > 0) {
        EXPECT_EQ(sounds.last, "SYS_CURSOLE");
        stepFrames.push_back(f);
      }
    }
    EXPECT_EQ(stepFrames, local ? std::vector<int>{0} : (std::vector<int>{0, 5, 10}));
    EXPECT_EQ(getDialogCursor(0), local ? 1 : 3);
    EXPECT_EQ(dialog_->getView()->getCursor(), local ? 1 : 3);
    closeDialog(true, 0);
  }
}

// Paused, the dialog runs only under the pause bits 32 or 288 exactly; a
// busy tutorial page freezes it.
TEST_F(CommonDialogTest, PausedOrUnderATutorialItTakesInputOnlyWhenAllowed) {
  ASSERT_TRUE(ready());
  static std::uint32_t pauseBits = 0;
  static bool tutorialBusy = false;
  DialogServices services;
  services.isPausedExactly = [](std::uint32_t bits) { return bits == pauseBits; };
  services.isTutorialBusy = [] { return tutorialBusy; };
  setDialogServices(&services);
  openThree(false, 0);
  ASSERT_TRUE(runUntilState(2));
  for (const std::uint32_t bits : {32u, 288u, 36u, 0u}) {
    SCOPED_TRACE(bits);
    pauseBits = bits;
    const std::int32_t before = dialog_->cursor();
    board::setKey(kDown, true);
    ovn::WindowSettings::padUpdate()();
    dialog_->executePaused(0.0f);
    board::setKey(kDown, false);
    ovn::WindowSettings::padUpdate()();
    EXPECT_EQ(dialog_->cursor(), bits == 32u || bits == 288u ? before + 1 : before);
  }
  tutorialBusy = true;
  press(kDown);
  press(kEnter);
  EXPECT_EQ(dialog_->state(), 2);
  EXPECT_EQ(dialog_->cursor(), 2);
  tutorialBusy = false;
}

// A missing instance is reported by the polls; a mirrored decision acts
// only on an open dialog and its column is held to the enabled ones.
TEST_F(CommonDialogTest, MissingInstancesAndMirroredCalls) {
  ASSERT_TRUE(ready());
  ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
  ASSERT_NE(errors, nullptr);
  const std::uint64_t before = errors->count();
  EXPECT_EQ(getDialogResult(1), 0);
  EXPECT_EQ(getDialogCursor(1), -1);
  EXPECT_EQ(getDialogViewPhase(1), D2aCommonFrexibleDialog::kPhaseClosed);
  EXPECT_FALSE(checkDialogExists(7, false));
  ASSERT_GT(errors->count(), before);
  EXPECT_STREQ(errors->entry(before)->text, "[Error]Dialog Extra is not exist");

  selectDialogButton(1, 0);  // closed: no invented result
  EXPECT_EQ(dialog_->state(), 0);
  EXPECT_EQ(dialog_->result(), -1);
  openThree(false, 0);
  ASSERT_TRUE(runUntilState(2));
  moveDialogCursor(9, 0, false);
  EXPECT_EQ(getDialogCursor(0), 2);
  selectDialogButton(-4, 0);
  EXPECT_EQ(getDialogCursor(0), 0);
  EXPECT_EQ(dialog_->state(), 1);
  EXPECT_EQ(getDialogResult(0), 1);
  // Columns opened directly are held to five.
  ASSERT_TRUE(runUntilState(0));
  dialog_->openDialogColumns(9, false, 0, true);
  EXPECT_EQ(dialog_->columnCount(), 5);
  EXPECT_EQ(dialog_->state(), 2);
  // An opening cursor past the buttons is held to the last one, so a
  // decision always names a button.
  closeDialog(true, 0);
  openThree(false, 99);
  EXPECT_EQ(getDialogCursor(0), 2);
  selectDialogButton(0, 0);  // opening: the cursor stays
  EXPECT_EQ(getDialogResult(0), 3);
}

TEST_F(CommonDialogTest, OneInstancePerSlotWithItsView) {
  EXPECT_EQ(CommonFrexibleDialog::createInstance(nullptr, 0), dialog_);
  EXPECT_EQ(CommonFrexibleDialog::createInstance(root_, 0), dialog_);
  EXPECT_EQ(CommonFrexibleDialog::createInstance(nullptr, 1), nullptr);
  EXPECT_EQ(CommonFrexibleDialog::createInstance(root_, 3), nullptr);
  EXPECT_EQ(CommonFrexibleDialog::createInstance(root_, -1), nullptr);
  EXPECT_EQ(dialog_->parent(), root_);
  ASSERT_NE(dialog_->getView(), nullptr);
  EXPECT_EQ(dialog_->getView()->parent(), dialog_);
  EXPECT_FALSE(dialog_->query());  // the view is not active yet
  ASSERT_TRUE(ready());
  EXPECT_FLOAT_EQ(dialog_->metrics().buttonPitch, 72.0f);  // read from the view once it is ready
}

TEST_F(CommonDialogTest, ItOpensAndClosesWithTheWindow) {
  ASSERT_TRUE(ready());
  for (const bool immediate : {false, true}) {
    SCOPED_TRACE(immediate);
    dialog_->setResult(2);
    openQuestion(true);
    EXPECT_EQ(dialog_->rows().count(), 2u);
    EXPECT_EQ(dialog_->messageId(), 7u);
    EXPECT_EQ(dialog_->result(), -1);
    EXPECT_EQ(dialog_->state(), 3);  // opening until the window is open
    EXPECT_TRUE(isAnyDialogOpen());
    ASSERT_TRUE(runUntilState(2));
    closeDialog(immediate, 0);
    EXPECT_EQ(dialog_->getView()->phase(),
              immediate ? D2aCommonFrexibleDialog::kPhaseClosed : D2aCommonFrexibleDialog::kPhaseClosing);
    EXPECT_EQ(dialog_->state(), immediate ? 0 : 1);
    EXPECT_TRUE(runUntilState(0));
    EXPECT_FALSE(isAnyDialogOpen());
  }
}

TEST_F(CommonDialogTest, KeysMoveDecideAndCancel) {
  ASSERT_TRUE(ready());
  openQuestion(false);
  ASSERT_TRUE(runUntilState(2));
  played();
  press(kUp);  // from the first button to the last
  EXPECT_EQ(dialog_->cursor(), 1);
  EXPECT_EQ(dialog_->getView()->getCursor(), 1);
  EXPECT_EQ(played().last, "SYS_CURSOLE");
  press(kDown);
  EXPECT_EQ(dialog_->cursor(), 0);
  press(kEscape);  // cancel is not allowed
  EXPECT_EQ(dialog_->state(), 2);
  EXPECT_EQ(played().count, 1u);
  press(kDown);
  press(kEnter);
  EXPECT_EQ(dialog_->state(), 1);
  EXPECT_EQ(dialog_->result(), 2);
  EXPECT_EQ(played().last, "SYS_SELECT");
  ASSERT_TRUE(runUntilState(0));  // the press, then the window's out
  EXPECT_EQ(getDialogResult(0), 2);

  openQuestion(true);
  ASSERT_TRUE(runUntilState(2));
  press(kEscape);
  EXPECT_EQ(dialog_->result(), 0);
  EXPECT_EQ(played().last, "SYS_CANCEL");
  EXPECT_TRUE(runUntilState(0));

  // One button: up and down neither move nor sound.
  resetDialog(0);
  setDialogMessageId(7, 0);
  setDialogButtonDecision(0);
  openDialog(false, 0, false, 0, true);
  ASSERT_TRUE(runUntilState(2));
  played();
  press(kUp);
  press(kDown);
  EXPECT_EQ(dialog_->cursor(), 0);
  EXPECT_EQ(played().count, 0u);
  // A mirrored dialog (no local input) takes no keys.
  closeDialog(true, 0);
  openDialog(false, 0, false, 0, false);
  ASSERT_TRUE(runUntilState(2));
  press(kEnter);
  EXPECT_EQ(dialog_->state(), 2);
}

// A key pressed while the window still opens is no answer; the hook tells,
// once, the frame the window has opened, and a key pressed on the next
// frame is the answer (a key script waits for that step, however long the
// window's files took).
TEST_F(CommonDialogTest, TheAnsweringHookTellsTheFrameBeforeKeysAreTaken) {
  static std::vector<std::int32_t> told;
  told.clear();
  setDialogAnsweringHook([](std::int32_t index) { told.push_back(index); });
  ASSERT_TRUE(ready());
  openQuestion(false);
  board::setKey(kEnter, true);
  int frames = 0;
  for (; frames < 100 && told.empty(); ++frames) {
    frame();
    if (told.empty()) {
      EXPECT_EQ(dialog_->state(), 3) << "frame " << frames;
    }
  }
  board::setKey(kEnter, false);
  ASSERT_EQ(told, std::vector<std::int32_t>{0});
  frame();
  EXPECT_GT(frames, 1);  // the window's in-animation took frames
  EXPECT_EQ(dialog_->state(), 2);
  EXPECT_EQ(dialog_->result(), -1);  // the held key was not taken
  press(kEnter);
  EXPECT_EQ(dialog_->state(), 1);
  EXPECT_EQ(dialog_->result(), 1);
  ASSERT_TRUE(runUntilState(0));
  EXPECT_EQ(told.size(), 1u);
  setDialogAnsweringHook(nullptr);
}

// A message of one line over two buttons, centred: the window is the rows
// and the borders high, and each element stands at its row's anchor.
TEST_F(CommonDialogTest, RowsAreStackedInTheWindow) {
  ASSERT_TRUE(ready());
  openQuestion(true);
  const FrexibleDialogMetrics& m = dialog_->metrics();
  const float message = dialog_->rowHeight(CommonFrexibleDialog::kRowMessage, 1);
  EXPECT_FLOAT_EQ(message, 42.0f + 5.0f + 5.0f + 12.0f);
  const float buttons = dialog_->rowHeight(CommonFrexibleDialog::kRowButtons, 2);
  EXPECT_FLOAT_EQ(buttons, 2 * 72.0f + 16.0f + 18.0f);
  const float total = message + buttons + m.topBorder + m.bottomBorder;
  ovn::D2aTask* window = dialog_->getView()->layout();
  const ovn::D2aVarPos* background = window->findObjectVarPos(ovn::crc32String("t_bg_00"));
  EXPECT_FLOAT_EQ(background->channels[3].keyAt(0)->value, total);
  const float top = 540.0f - total * 0.5f + m.topBorder;
  const ovn::D2aVarPos* note = window->findObjectVarPos(ovn::crc32String("n_pos_note"));
  EXPECT_FLOAT_EQ(note->channels[1].keyAt(0)->value, top + 5.0f + 21.0f - 540.0f);
  const ovn::D2aVarPos* second =
      dialog_->getView()->column(1)->layout()->findObjectVarPos(ovn::crc32String("_root_"));
  EXPECT_FLOAT_EQ(second->channels[1].keyAt(0)->value, top + message + 16.0f + 72.0f + 36.0f);
  EXPECT_FLOAT_EQ(second->channels[0].keyAt(0)->value, 960.0f);
}

// A dress column is a row of the dress panel's height between the message
// and the buttons, and shows the panel with the dialog; a reset drops it.
TEST_F(CommonDialogTest, ADressColumnIsARowOfTheDressPanelShownWithTheDialog) {
  ASSERT_TRUE(ready());
  const DressInstance dress;
  const D2aObjMcodeCustom& panel = dialog_->getView()->dressPart();
  resetDialog(0);
  setDialogCustomBlock(dress, false, 0);
  openQuestion(false);
  EXPECT_FALSE(panel.isDisplayed());
  closeDialog(true, 0);

  resetDialog(0);
  setDialogMessageId(7, 0);
  setDialogCustomBlock(dress, false, 0);
  setDialogButtonsYesNo(0);
  openDialog(false, 0, false, 0, true);
  ASSERT_EQ(dialog_->rowCount(), 3u);
  EXPECT_EQ(dialog_->rows()[1].kind, CommonFrexibleDialog::kRowCustom);
  EXPECT_TRUE(panel.isDisplayed());
  const FrexibleDialogMetrics& m = dialog_->metrics();
  const float message = dialog_->rowHeight(CommonFrexibleDialog::kRowMessage, 1);
  const float dressRow = dialog_->rowHeight(CommonFrexibleDialog::kRowCustom, 1);
  EXPECT_FLOAT_EQ(dressRow, 6.0f + 120.0f + 7.0f);
  const float total = message + dressRow + dialog_->rowHeight(CommonFrexibleDialog::kRowButtons, 2) + m.topBorder +
                      m.bottomBorder;
  const float top = 540.0f - total * 0.5f + m.topBorder;
  const ovn::D2aVarPos* place =
      dialog_->getView()->layout()->findObjectVarPos(ovn::crc32String("dialog_g_mcode_custom_00"));
  ASSERT_NE(place, nullptr);
  EXPECT_FLOAT_EQ(place->channels[1].keyAt(0)->value, top + message + 6.0f + 60.0f - 540.0f);
  closeDialog(true, 0);
  EXPECT_FALSE(panel.isDisplayed());
}

// Decision and cancel make one row of two buttons; closing all dialogs
// closes every instance at once and keeps the rows.
// The multi-play rule dialog: the message, the rule block and one button,
// the block showing the rule record given before (here its name row, the
// one rule item the option table answers).
TEST_F(CommonDialogTest, TheMultiRuleDialogShowsTheRuleRecordGivenBefore) {
  static const std::uint32_t kNoChoices[1] = {0};
  static DialogServices services;
  services.optionPageItems = [](std::int32_t page, DialogOptionItem* out, std::int32_t capacity) {
    if (page != 77 || capacity < 1) return 0;
    out[0] = {ovn::crc32String("rule name"), 37, kNoChoices, 0};
    return 1;
  };
  setDialogServices(&services);
  ASSERT_TRUE(ready());
  D2aRuleDetailPanel* block = dialog_->getView()->ruleDetail();
  ASSERT_NE(block, nullptr);
  ASSERT_NE(block->dialog(), nullptr);
  RoomRuleRecord rules;
  rules.ruleName = u"Arena rules";
  setDialogRuleData(rules, 0);
  setDialogRuleData(rules, 3);  // no such slot: nothing
  ASSERT_EQ(block->dialog()->rows().count(), 1u);
  EXPECT_EQ(block->dialog()->rows()[0].titleId, ovn::crc32String("rule name"));
  EXPECT_EQ(std::u16string(block->dialog()->rows()[0].text.c_str()), u"Arena rules");

  openMultiRuleDialog(true, true, 0);
  ASSERT_EQ(dialog_->rowCount(), 3u);
  EXPECT_EQ(dialog_->rows()[0].kind, CommonFrexibleDialog::kRowMessage);
  EXPECT_EQ(dialog_->rows()[1].kind, CommonFrexibleDialog::kRowRule);
  EXPECT_EQ(dialog_->rows()[2].kind, CommonFrexibleDialog::kRowButtons);
  EXPECT_EQ(dialog_->rows()[2].count, 1u);
  EXPECT_TRUE(dialog_->getView()->isRuleShown());
  EXPECT_EQ(getDialogCursor(0), 0);
  EXPECT_TRUE(isDialogOpen(0));
  // The block's rows show the record: its one row displayed, the others not.
  const D2aConfirmDialogList& list = block->dialog()->list();
  ASSERT_GT(list.itemCount(), 1);
  std::int32_t shown = 0;
  for (std::int32_t i = 0; i < list.itemCount(); ++i) shown += list.getItem(i) && list.getItem(i)->isDisplayed() ? 1 : 0;
  EXPECT_EQ(shown, 1);
}

TEST_F(CommonDialogTest, DecisionCancelRowAndClosingAll) {
  CommonFrexibleDialog* extra = CommonFrexibleDialog::createInstance(root_, 1);
  ASSERT_TRUE(ready());
  resetDialog(0);
  setDialogMessageId(9, 0);
  setDialogButtonsDecisionCancel(0);
  ASSERT_EQ(dialog_->rows().count(), 2u);
  EXPECT_EQ(dialog_->rows()[1].kind, CommonFrexibleDialog::kRowButtons);
  EXPECT_EQ(dialog_->rows()[1].count, 2u);
  EXPECT_EQ(dialog_->getView()->columnCount(), 2);
  openDialog(true, 1, false, 0, true);
  openDialog(false, 0, false, 1, true);
  dialog_->setResult(1);
  closeAllDialogs();
  EXPECT_FALSE(isAnyDialogOpen());
  EXPECT_EQ(dialog_->result(), -1);
  EXPECT_EQ(dialog_->cursor(), 0);
  EXPECT_FALSE(dialog_->cancelAllowed());
  EXPECT_EQ(dialog_->rows().count(), 2u);
  EXPECT_EQ(dialog_->getView()->phase(), D2aCommonFrexibleDialog::kPhaseClosed);
  EXPECT_EQ(extra->getView()->phase(), D2aCommonFrexibleDialog::kPhaseClosed);
}

}  // namespace
}  // namespace vask
