// The list cursor driven through the pad, one key script per case: moves,
// wrapping and stopping at the ends, skipped items, decide and cancel with
// their sounds and the rapid-move run.

#include "game/menu/option/select_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/sound/sound_manager.h"

namespace vask {
namespace {

using ovn::PAD_KEY_DOWN;
using ovn::PAD_KEY_LEFT;
using ovn::PAD_KEY_RIGHT;
using ovn::PAD_KEY_UP;
using ovn::PAD_MENU_CIRCLE;
using ovn::PAD_MENU_CROSS;

// One frame of the pad: bits pressed this frame, repeating, released.
struct Frame {
  std::uint64_t pressed = 0;
  std::uint64_t repeat = 0;
  std::uint64_t released = 0;
};
Frame press(std::uint64_t bits) { return {bits, bits, 0}; }
Frame repeat(std::uint64_t bits) { return {0, bits, 0}; }
Frame release(std::uint64_t bits) { return {0, 0, bits}; }

// Holds the pad, the sound manager and a record of sounds. Each test makes its own
// SelectController and feeds it frames through run().
class SelectControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::Controller::create();
    sound_ = SoundManager::createInstance(&root_);
    ASSERT_NE(sound_, nullptr);
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::Controller::destroy();
  }
  // Writes the frame into the current pad slot, updates the cursor once and appends one entry to
  // sounds_, an empty string if the update requested no sound.
  void run(SelectController& c, const Frame& f) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = f.pressed;
    pad.repeat = f.repeat;
    pad.released = f.released;
    // A Frame here has no held mask. Its repeat bits stand in for it, since both press() and
    // repeat() set them while the key is down.
    pad.held = f.repeat;
    const std::uint32_t before = sound_->requestCount();
    c.update();
    // Silent frames are recorded too, so back() is the sound of the last frame and not the last
    // sound heard.
    sounds_.push_back(sound_->requestCount() != before ? sound_->lastRequest().name : std::string());
    pad.pressed = pad.repeat = pad.released = pad.held = 0;
  }

  ovn::TaskBase root_{nullptr, "Root", 0, 0};
  SoundManager* sound_ = nullptr;
  std::vector<std::string> sounds_;
};

TEST_F(SelectControllerTest, KeyScripts) {
  // A script and the state expected after its last frame. The flags and the exit direction
  // describe that frame only, while the cursor is the result of the whole script.
  struct Case {
    const char* name;
    // May be null when the case needs no preparation; the loop tests it before the call.
    std::function<void(SelectController&)> setUp;
    std::vector<Frame> frames;
    std::int32_t cursor;
    std::int32_t prevCursor;
    bool moved, decided, cancelled;
    std::int32_t exit;
    std::string lastSound;
  };
  // setCursor leaves the previous cursor alone, which is why deciding at item 2 still expects a
  // previous cursor of 0. An attempted move is what stores the old position there.
  auto at = [](std::int32_t cursor) { return [cursor](SelectController& c) { c.setCursor(cursor); }; };
  const std::vector<Case> cases = {
      {"next wraps from the last", at(4), {press(PAD_KEY_DOWN)}, 0, 4, true, false, false, 0, "SYS_CURSOLE"},
      {"previous wraps from the first", at(0), {press(PAD_KEY_UP)}, 4, 0, true, false, false, 0, "SYS_CURSOLE"},
      {"vertical end stops",
       [](SelectController& c) {
         c.setCursor(4);
         // The cursor stays on item 4, but the press still counts as a move: isMoved is true, the
         // move sound plays and only the exit direction tells that the end was hit.
         c.stopAtVerticalEnds_ = 1;
       },
       {press(PAD_KEY_DOWN)}, 4, 4, true, false, false, SelectController::kExitDown, "SYS_CURSOLE"},
      {"top end stops",
       [](SelectController& c) { c.stopAtVerticalEnds_ = 1; },
       {repeat(PAD_KEY_UP)}, 0, 0, true, false, false, SelectController::kExitUp, "SYS_CURSOLE"},
      {"horizontal flag leaves a vertical list wrapping",
       [](SelectController& c) {
         c.setCursor(4);
         // This flag applies to the other axis, so the vertical list wraps from 4 to 0 and reports
         // no exit.
         c.stopAtHorizontalEnds_ = 1;
       },
       {press(PAD_KEY_DOWN)}, 0, 4, true, false, false, 0, "SYS_CURSOLE"},
      {"unselectable items skipped",
       [](SelectController& c) {
         // With items 1 and 2 out of reach, one press down goes from 0 straight to 3.
         c.setItemSelectable(1, false);
         c.setItemSelectable(2, false);
       },
       {press(PAD_KEY_DOWN)}, 3, 0, true, false, false, 0, "SYS_CURSOLE"},
      {"nothing else selectable: stays",
       [](SelectController& c) {
         // Items 1 to 4 are switched off, so the search comes round to item 0. That is reported as
         // a move, without an exit direction.
         for (int i = 1; i < 5; ++i) c.setItemSelectable(i, false);
       },
       {press(PAD_KEY_DOWN)}, 0, 0, true, false, false, 0, "SYS_CURSOLE"},
      {"decide an enabled item", at(2), {press(PAD_MENU_CIRCLE)}, 2, 0, false, true, false, 0, "SYS_SELECT"},
      {"decide a disabled item",
       [](SelectController& c) { c.setItemEnabled(0, false); },
       {press(PAD_MENU_CIRCLE)}, 0, 0, false, false, false, 0, "SYS_WARN"},
      {"decide sound off",
       [](SelectController& c) { c.decideSound_ = 0; },
       {press(PAD_MENU_CIRCLE)}, 0, 0, false, true, false, 0, ""},
      {"decide sound off still warns",
       [](SelectController& c) {
         // The flag silences only a successful decision; the warning for a disabled item still
         // sounds.
         c.decideSound_ = 0;
         c.setItemEnabled(0, false);
       },
       {press(PAD_MENU_CIRCLE)}, 0, 0, false, false, false, 0, "SYS_WARN"},
      {"cancel", nullptr, {press(PAD_MENU_CROSS)}, 0, 0, false, false, true, 0, ""},
      {"a move wins over decide", nullptr, {press(PAD_KEY_DOWN | PAD_MENU_CIRCLE)}, 1, 0, true, false, false, 0,
       "SYS_CURSOLE"},
      {"horizontal keys leave a vertical list", nullptr, {press(PAD_KEY_RIGHT)}, 0, 0, false, false, false, 0, ""},
      {"horizontal list",
       [](SelectController& c) {
         c.setOrientation(SelectController::kHorizontal);
         // The script goes right to 1, ignores down, goes left to 0 and then presses left at the
         // end. The last press leaves both cursors at 0 and reports kExitLeft.
         c.stopAtHorizontalEnds_ = 1;
       },
       {press(PAD_KEY_RIGHT), press(PAD_KEY_DOWN), press(PAD_KEY_LEFT), press(PAD_KEY_LEFT)}, 0, 0, true, false,
       false, SelectController::kExitLeft, "SYS_CURSOLE"},
      {"orientation 2 only decides",
       [](SelectController& c) { c.setOrientation(2); },
       {press(PAD_KEY_DOWN | PAD_MENU_CIRCLE)}, 0, 0, false, true, false, 0, "SYS_SELECT"},
      {"orientation 2 cancels",
       [](SelectController& c) { c.setOrientation(2); },
       {press(PAD_KEY_UP | PAD_MENU_CROSS)}, 0, 0, false, false, true, 0, ""},
      {"a cursor left outside after shrinking is kept",
       [](SelectController& c) {
         c.setCursor(3);
         // Shrinking to 3 items leaves index 3 just outside the valid range 0 to 2. The cursor is
         // not pulled back, and a press down does not move it either.
         c.setItemCount(3);
       },
       {press(PAD_KEY_DOWN)}, 3, 3, true, false, false, 0, "SYS_CURSOLE"},
      {"no items", [](SelectController& c) { c.setItemCount(0); }, {press(PAD_KEY_UP)}, 0, 0, true, false, false, 0,
       "SYS_CURSOLE"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A new controller with five items for each case, so no flag or cursor carries over from the
    // one before.
    SelectController c(5);
    if (test.setUp) test.setUp(c);
    for (const Frame& f : test.frames) run(c, f);
    EXPECT_EQ(c.getCursor(), test.cursor);
    EXPECT_EQ(c.getPrevCursor(), test.prevCursor);
    EXPECT_EQ(c.isMoved(), test.moved);
    EXPECT_EQ(c.isDecided(), test.decided);
    EXPECT_EQ(c.isCancelled(), test.cancelled);
    // hasInput must agree with the other three: true exactly when the update moved, decided or
    // cancelled.
    EXPECT_EQ(c.hasInput(), test.moved || test.decided || test.cancelled);
    EXPECT_EQ(c.exitDirection(), test.exit);
    EXPECT_EQ(sounds_.back(), test.lastSound);
    // Emptied so that back() in the next case cannot pick up a sound from this one.
    sounds_.clear();
  }
}

TEST_F(SelectControllerTest, ARunOfFiveMovesIsRapidAndItsReleaseEndsItOnce) {
  // One run just below the threshold of five moves and one beyond it.
  for (int moves : {4, 6}) {
    SCOPED_TRACE(moves);
    // Ten items leave room for six moves from 0 without wrapping, so the cursor equals the number
    // of moves.
    SelectController c(10);
    std::vector<bool> rapid;
    run(c, press(PAD_KEY_DOWN));
    rapid.push_back(c.isRapidMoving());
    for (int i = 1; i < moves; ++i) {
      // After the first press the run continues on repeats alone; no new press is needed for a
      // move to count.
      run(c, repeat(PAD_KEY_DOWN));
      rapid.push_back(c.isRapidMoving());
      EXPECT_FALSE(c.hasRapidMoveEnded());
    }
    EXPECT_EQ(c.getCursor(), moves);
    // The index starts at 0, so the fifth move is i = 4. Six moves give four false entries and
    // then two true ones.
    for (int i = 0; i < moves; ++i) EXPECT_EQ(rapid[static_cast<std::size_t>(i)], i >= 4) << i;
    run(c, release(PAD_KEY_DOWN));
    // Releasing after four moves reports no end, because the run never became rapid.
    EXPECT_EQ(c.hasRapidMoveEnded(), moves > 4);
    EXPECT_FALSE(c.isRapidMoving());
    // The end is reported for a single update: a frame without input clears it.
    run(c, Frame{});
    EXPECT_FALSE(c.hasRapidMoveEnded());
  }
}

TEST_F(SelectControllerTest, FlagArraysFollowTheCountAndIgnoreIndicesOutside) {
  SelectController c(3);
  c.setItemEnabled(1, false);
  c.setItemSelectable(2, false);
  c.setItemEnabled(3, false);  // outside: ignored
  c.setItemSelectable(-1, false);
  EXPECT_FALSE(c.isItemEnabled(1));
  EXPECT_FALSE(c.isItemSelectable(2));
  // An index outside the list reads as neither enabled nor selectable, whatever was set for it.
  EXPECT_FALSE(c.isItemEnabled(3));
  EXPECT_FALSE(c.isItemSelectable(-1));
  c.setCursor(2);
  c.setItemCount(6);  // every entry on again, the cursor kept
  EXPECT_EQ(c.getCursor(), 2);
  // This includes items 1 and 2, which were switched off above: changing the count discards the
  // earlier flags.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(c.isItemEnabled(i) && c.isItemSelectable(i)) << i;
}

}  // namespace
}  // namespace vask
