/*
 * Runs the logo movie loop and the staff roll picker, and creates a third scene. The movie scene
 * is a state machine: updateScene requests and starts the movie, waits for its end and shows a
 * box, while draw carries out the stop that updateScene flagged. The staff roll scene shows a list
 * until a row is chosen, then only watches the roll it created. Both end by asking the flow to end
 * the sequence, and a latch in each keeps that request from being made twice.
 */
#include "tools/debug/test/movie_tests.h"

#include "engine/app/video_player.h"
#include "engine/online/msg_dialog.h"
#include "engine/render/device/graphics_context.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/staff_roll.h"
#include "game/stage/step_echo.h"

namespace ovn {
namespace {

constexpr std::int32_t kMovieLayer = 27;
constexpr char16_t kStoppedText[] = u"再生を停止しました\n再生終了はPSボタンより行ってください";

// A missing dialog counts as idle, so the movie loop and its cancel still work without one.
bool dialogIdle() {
  const MsgDialog* dialog = MsgDialog::getInstance();
  return !dialog || dialog->isClosed();
}

}  // namespace

// ---- MovieTestTask ----

MovieTestTask* MovieTestTask::create(TaskBase* parent) {
  if (!parent) return nullptr;
  return new (kName) MovieTestTask(parent);
}

SequenceTask* MovieTestTask::createUnit(SequenceController* controller) { return create(controller); }

void MovieTestTask::updateScene(float) {
  if (endRequested_) return;
  // The loop's way out: a cancel while no box is open.
  if (dialogIdle() && debugKeyCancel()) {
    if (vask::VideoPlayer* player = vask::VideoPlayer::getInstance()) player->requestStop();
    endRequested_ = true;
    vask::requestSequenceEnd();
    return;
  }
  vask::VideoPlayer* player = vask::VideoPlayer::getInstance();
  switch (state_) {
    // 0 is the first play and 3 a replay; both make the same request. Without a graphics context
    // the size passed is 0 by 0.
    case 0:
    case 3: {
      const GraphicsContext* context = GraphicsContext::getInstance();
      const std::int32_t width = context ? static_cast<std::int32_t>(context->width2D_) : 0;
      const std::int32_t height = context ? static_cast<std::int32_t>(context->height2D_) : 0;
      if (player) player->request(kMovie, width, height, kMovieLayer, 0.0f, false);
      stopRequested_ = false;
      state_ = 1;
      break;
    }
    case 1:
      // The start waits for isPrepared, however many updates that takes. With no player the state
      // stays 1 until a cancel.
      if (player && player->isPrepared()) {
        player->start();
        vask::echoStep("movie test: play %s", kMovie);
        state_ = 2;
      }
      break;
    case 2:
      if (!player || player->isDeviceIdle()) {
        vask::echoStep("movie test: ended");
        // draw makes the stop request and clears this flag. State 4 holds until then, so the box
        // opens only after a draw has run.
        stopRequested_ = true;
        state_ = 4;
      }
      break;
    case 4:
      if (stopRequested_) break;
      if (MsgDialog* dialog = MsgDialog::getInstance()) {
        MsgDialogRequest request;
        request.kind = 2;
        request.text = kStoppedText;
        dialog->show(request);
      }
      // Moves on even when there was no dialog to show; dialogIdle is then true and the loop
      // reaches the next play.
      state_ = 5;
      break;
    case 5:
      if (dialogIdle()) state_ = 6;
      break;
    case 6:
      if (dialogIdle()) state_ = 3;
      break;
    default:
      break;
  }
}

void MovieTestTask::draw(float) {
  if (!stopRequested_) return;
  if (vask::VideoPlayer* player = vask::VideoPlayer::getInstance()) player->requestStop();
  stopRequested_ = false;
}

// ---- SfattRollTestTask ----

SfattRollTestTask* SfattRollTestTask::create(TaskBase* parent) {
  if (!parent) return nullptr;
  return new (kName) SfattRollTestTask(parent);
}

SequenceTask* SfattRollTestTask::createUnit(SequenceController* controller) { return create(controller); }

SfattRollTestTask::SfattRollTestTask(TaskBase* parent) : DebugListSequence(parent, kName) {
  // choose goes by this row order: 0 is short, 1 is long, and row 2 falls to its ending branch.
  addItem("ショートver", kRowColor);
  addItem("ロングver", kRowColor);
  addItem("<-デバッグメニューへ", kRowColor);
  resetCursor();
}

void SfattRollTestTask::end() {
  if (ended_) return;
  vask::requestSequenceEnd();
  ended_ = true;
}

void SfattRollTestTask::choose(std::int32_t row) {
  if (row == 0 || row == 1) {
    staffRoll_ = vask::StaffRollTask::create(this, row, true);
    vask::echoStep("staff roll test: %s roll", row == 0 ? "short" : "long");
    // Without a roll updateScene would go back to the list, so a failed creation ends the scene
    // instead.
    if (!staffRoll_) end();
  } else {
    end();
  }
}

void SfattRollTestTask::updateScene(float dt) {
  if (ended_) return;
  // staffRoll_ is not cleared once set, so the list neither takes input nor is drawn again.
  if (staffRoll_) {
    if (staffRoll_->state() == vask::StaffRollTask::kFinished) {
      vask::echoStep("staff roll test: finished");
      end();
    }
    return;
  }
  // Keys are not polled until the slide-in is over.
  if (!stepSlideIn(dt)) return;
  const std::int32_t result = pollInput();
  if (result == 0) return;
  // A cancel leaves whatever row the cursor is on.
  choose(result == 2 ? 3 : cursor());
}

void SfattRollTestTask::draw(float dt) {
  if (staffRoll_) return;
  drawTitle("--- SELECT END ROLL ---");
  drawList(dt);
}

// ---- J2bTest ----

J2bTest* J2bTest::create(TaskBase* parent) {
  if (!parent) return nullptr;
  return new (kName) J2bTest(parent);
}

SequenceTask* J2bTest::createUnit(SequenceController* controller) { return create(controller); }

}  // namespace ovn
