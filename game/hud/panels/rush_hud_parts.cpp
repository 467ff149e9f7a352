/*
 * Runs the small state machines that animate the duel panel. A part couples a layout child with a
 * state number: labelName() turns the state into an animation label, play() sets the state and
 * starts that label, and update() moves on when the label has ended, with -1 as the hidden rest
 * state. Calls pass downwards, from the main part to its two flashes and from a flash to its inner
 * part. The gauge also turns the two press counts into a needle position. A part has to be bound
 * before setup(), which looks up children or prepares the task.
 */
#include "game/hud/panels/rush_hud_parts.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/database/hero_db.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"
#include "game/ui/key_help_glyphs.h"

namespace vask {
namespace {

constexpr float kRushPartsEpsilon = 1.1920929e-7f;
constexpr float kRushPartsPi = 3.14159265358979f;

// A frame time the needle can move by: one that is not finite or is below
// 0 moves nothing.
float usableDt(float dt) { return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f; }

}  // namespace

// ---- RushHudPart ----

void RushHudPart::playCurrent(bool loop) {
  if (!task_) return;
  const char* label = labelName(state_);
  if (!label || label[0] == '\0') return;
  task_->playLabel(label, loop, false, 1.0f, true);
  // Undoes an earlier stop(), which clears this flag.
  task_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

// Also true when the part has no task, the state has no label or the task plays another label, so
// a state machine waiting here moves on instead of hanging.
bool RushHudPart::isCurrentDone() const { return !stillPlays(labelName(state_)); }

bool RushHudPart::stillPlays(const char* name) const {
  if (!task_ || !name || name[0] == '\0' || !task_->isPlayingLabel(name)) return false;
  return !task_->isAnimeEnd();
}

void RushHudPart::reset() {
  if (task_) {
    stop();
    rewind();
    hide();
  }
  state_ = -1;
}

void RushHudPart::play(std::int32_t state, bool loop) {
  // Set before the task check and before playCurrent(), which takes its label from state_. An
  // unbound part thus still follows its states.
  state_ = state;
  if (!task_) return;
  show();
  playCurrent(loop);
}

void RushHudPart::show() {
  if (task_) task_->flags_ |= ovn::D2aTask::kFlagDisplay;
}

void RushHudPart::hide() {
  if (task_) task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
}

void RushHudPart::stop() {
  if (task_) task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
}

void RushHudPart::rewind() {
  if (task_) task_->setFrame(0.0f);
}

// ---- RushMainPart ----

void RushMainPart::setup() {
  if (!task_) return;
  flashCount_ = 0;
  for (std::int32_t i = 0; i < 2; ++i) {
    flashes_[i].bind(findD2aChild(task_, kFlashChildren[i], 0));
    ++flashCount_;
  }
  // The flashes start looping here already, because their setup() ends in start().
  for (RushFlashPart& flash : flashes_) flash.setup();
  ovn::SimpleString path;
  hudUtility::makeDdsFileName(path, getKeyHelpTextureName());
  task_->setTexture(kIconObject, path.c_str());
}

void RushMainPart::update(float dt) {
  if (!task_) return;
  // The glyph's rectangle is fetched anew each frame, so a change of glyph shows at once, while
  // the texture is chosen only in setup().
  const ovn::ButtonIconRect rect = getKeyGlyphRect(kPressAction, 1);
  const float uv[4] = {rect.left, rect.top, rect.right, rect.bottom};
  task_->setTextureUv(kIconObject, uv, 0);
  for (RushFlashPart& flash : flashes_) flash.update(dt);
  // The path is 0 intro, 1 standby, 2 burst, 3 rush loop, 4 finish, then -1. States 1 and 3 have
  // no case because they loop until startRush(), hit() or finish() moves them on. After state 4
  // the part is hidden by the following update().
  switch (state_) {
    case -1: hide(); break;
    case 0:
      if (isCurrentDone()) enterStandby();
      break;
    case 2:
      if (isCurrentDone()) enterRushLoop();
      break;
    case 4:
      if (isCurrentDone()) state_ = -1;
      break;
    default: break;
  }
}

void RushMainPart::start() {
  play(0);
  for (RushFlashPart& flash : flashes_) flash.start();
}

void RushMainPart::enterStandby() { play(1, true); }

void RushMainPart::startRush() {
  play(2);
  for (RushFlashPart& flash : flashes_) flash.startRush();
}

void RushMainPart::enterRushLoop() { play(3, true); }

void RushMainPart::finish() { play(4); }

void RushMainPart::hit() {
  // A press during the burst is not shown again, so fast presses cannot keep restarting "to_rush"
  // and hold it at its beginning.
  if (state_ != 3) return;
  play(2);
  for (RushFlashPart& flash : flashes_) flash.startRush();
}

const char* RushMainPart::labelName(std::int32_t state) const {
  switch (state) {
    case 0: return "in";
    case 1: return "loop_standby";
    case 2: return "to_rush";
    case 3: return "loop_rush";
    case 4: return "finish_rush";
    default: return "";
  }
}

// ---- RushFlashPart ----

void RushFlashPart::setup() {
  if (!task_) return;
  inner_.bind(findD2aChild(task_, kInnerChild, 0));
  inner_.setup();
  start();
}

void RushFlashPart::start() {
  play(0, true);
  inner_.start();
}

void RushFlashPart::startRush() {
  play(1, true);
  inner_.startRush();
}

// Both states share one label; they differ in what the inner part is told to play.
const char* RushFlashPart::labelName(std::int32_t) const { return "loop_rush"; }

// ---- RushFlashInnerPart ----

void RushFlashInnerPart::update(float) {
  if (state_ == -1) {
    hide();
  } else if (state_ == 1 && isCurrentDone()) {
    enterRushLoop();
  }
}

void RushFlashInnerPart::start() { play(0, true); }

void RushFlashInnerPart::startRush() { play(1); }

void RushFlashInnerPart::enterRushLoop() { state_ = 2; }

const char* RushFlashInnerPart::labelName(std::int32_t state) const {
  switch (state) {
    case 0: return "loop";
    case 1: return "to_rush";
    case 2: return "loop_rush";
    default: return "";
  }
}

// ---- RushMessagePart ----

void RushMessagePart::setup() {
  if (!task_) return;
  hide();
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(kTextId), text, false);
  }
  task_->setTextByHash(ovn::crc32String(kTextObject), text.c_str());
}

// Takes the display flag away again each frame, whatever play() set in between.
void RushMessagePart::update(float) { hide(); }

const char* RushMessagePart::labelName(std::int32_t state) const {
  switch (state) {
    case 0: return "to_rush";
    case 1: return "loop_rush";
    case 2: return "finish_rush";
    default: return "";
  }
}

// ---- RushCursorPart ----

void RushCursorPart::update(float) {
  // The cursor leaves as soon as the rush is engaged: startRush() plays its exit, state 2, while
  // the main part goes on into its burst.
  switch (state_) {
    case -1: hide(); break;
    case 0:
      if (isCurrentDone()) enterStandby();
      break;
    case 2:
    case 3:
      if (isCurrentDone()) state_ = -1;
      break;
    default: break;
  }
}

void RushCursorPart::start() { play(0); }

void RushCursorPart::enterStandby() { play(1, true); }

void RushCursorPart::startRush() { play(2); }

void RushCursorPart::finish() {
  // Still in its intro or loop, the cursor was never engaged and gets the plain "out" exit. In any
  // other state it is already leaving or gone, so it is hidden at once.
  if (state_ == 0 || state_ == 1) {
    play(3);
    return;
  }
  state_ = -1;
  hide();
}

const char* RushCursorPart::labelName(std::int32_t state) const {
  switch (state) {
    case 0: return "in";
    case 1: return "loop";
    case 2: return "out_rush";
    case 3: return "out";
    default: return "";
  }
}

// ---- RushCyberPart ----

void RushCyberPart::setup() {
  stop();
  rewind();
}

void RushCyberPart::hideStopped() {
  hide();
  stop();
  rewind();
}

// The only label here is the finish burst of state 0. When it ends the part is hidden in the same
// update(), and in state -1 it is held hidden, stopped and rewound every frame.
void RushCyberPart::update(float) {
  if (state_ == -1) {
    hideStopped();
  } else if (state_ == 0 && isCurrentDone()) {
    state_ = -1;
    hideStopped();
  }
}

void RushCyberPart::finish() { play(0); }

const char* RushCyberPart::labelName(std::int32_t state) const { return state == 0 ? "finish_rush" : ""; }

// ---- ShowdownGaugePart ----

void ShowdownGaugePart::setMaxLead(std::int32_t maxLead) {
  maxLead_ = maxLead > 0 ? maxLead : 0;
  // Leads from -maxLead_ to +maxLead_ share kSpan, so a limit of 10 makes one press worth kSpan /
  // 20. A limit of 0 avoids the division and leaves the needle's target at the centre.
  unit_ = maxLead_ > 0 ? kSpan / (2.0f * static_cast<float>(maxLead_)) : 0.0f;
  halfUnit_ = unit_ * 0.5f;
}

std::int32_t ShowdownGaugePart::maxLeadOf(float value) {
  // Truncating a value outside the int range is undefined.
  if (!std::isfinite(value) || !(value > 0.0f)) return 0;
  // 2147483520 is the largest float below 2^31, so the cast stays in range. A value of 12.9 gives
  // 12.
  return value >= 2147483520.0f ? 2147483520 : static_cast<std::int32_t>(value);
}

void ShowdownGaugePart::setup() {
  const HeroDB* heroes = HeroDB::getInstance();
  setMaxLead(maxLeadOf(heroes ? heroes->getCounterRushCommon(2) : 0.0f));
  if (task_) {
    stop();
    rewind();
    hide();
  }
}

void ShowdownGaugePart::start() {
  lastSpeed_ = 0.0f;
  speed_ = 0.0f;
  position_ = 0.0f;
  playerCount_ = 0;
  opponentCount_ = 0;
  // Centres the needle before the gauge appears, or the intro would open with the needle where the
  // last showdown left it.
  setNeedle(0.0f);
  play(0);
  show();
}

void ShowdownGaugePart::finish() {
  // Set directly, without play(): the running label stays while the needle slides for 0.1 seconds,
  // and update() starts the flash when it arrives.
  state_ = 2;
  timer_.duration = 0.1f;
  timer_.reset();
}

const char* ShowdownGaugePart::labelName(std::int32_t state) const {
  switch (state) {
    case 0: return "in";
    case 1: return "loop";
    case 2:
    case 3: return playerWon() ? "flash_blue" : "flash_red";
    case 4: return "out";
    default: return "";
  }
}

void ShowdownGaugePart::setNeedle(float x) {
  needle_ = x;
  if (!task_) return;
  const std::uint32_t id = ovn::crc32String(kNeedleObject);
  // Written at each listed key, so the needle stands at x on all of them.
  for (std::int32_t key : kNeedleKeys) task_->setObjectPosByHash(id, x, 0, key);
}

void ShowdownGaugePart::update(float dt) {
  switch (state_) {
    case 0:
      if (!stillPlays("in")) {
        play(1);
        // Becomes the period of the needle's tremble in updateNeedle().
        timer_.duration = 0.2f;
        timer_.reset();
      }
      break;
    case 1: updateNeedle(dt); break;
    case 2: {
      timer_.update(usableDt(dt));
      const float end = playerWon() ? kResultX : -kResultX;
      // The slide ends when elapsed equals the duration within the epsilon, so this relies on a
      // timer that stops at its duration.
      const float left = timer_.elapsed - timer_.duration;
      if (left > -kRushPartsEpsilon && left < kRushPartsEpsilon) {
        play(3);
        setNeedle(end);
      } else {
        // position_ does not change in this state, which makes the slide linear: from 20 towards
        // 100, a rate of 0.25 puts the needle at 40.
        setNeedle(position_ + timer_.getRate() * (end - position_));
      }
      break;
    }
    case 3:
      // The label is worked out from playerWon() each frame, so counts that change the winner
      // during the flash would end it early.
      if (!stillPlays(labelName(3))) play(4);
      break;
    case 4:
      if (!stillPlays("out")) {
        state_ = -1;
        hide();
      }
      break;
    default: break;
  }
}

void ShowdownGaugePart::updateNeedle(float frameDt) {
  const float dt = usableDt(frameDt);
  // The difference of two press counts can leave the int range.
  std::int64_t lead = static_cast<std::int64_t>(playerCount_) - opponentCount_;
  if (lead > maxLead_) lead = maxLead_;
  if (lead < -maxLead_) lead = -maxLead_;
  // The half unit keeps the needle off the centre and counts a tie against the player. With a unit
  // of 8, a lead of 0 aims at -4, 1 at 4 and 3 at 20.
  const float target = static_cast<float>(lead) * unit_ - halfUnit_;
  const float diff = target - position_;
  const float near = unit_ * 0.5f;
  float jitter = 0.0f;
  const auto approach = [&]() {
    const float candidate = position_ + speed_ * dt;
    // Stops the needle at the target instead of overshooting: from 10 towards 20, a step of 12
    // would reach 22 and is cut to 20.
    const bool passes = diff > 0.0f ? candidate > target : candidate < target;
    position_ = passes ? target : candidate;
    // The needle's momentum may carry it away from its target for a few
    // frames; a long frame must not carry it off the gauge.
    if (position_ > kResultX) position_ = kResultX;
    if (position_ < -kResultX) position_ = -kResultX;
    // The tremble thus begins at rate 0, where its sine is 0, and the needle does not jump on
    // arrival.
    timer_.reset();
  };
  if (std::fabs(diff) > near) {
    // The speed changes by a fixed step per call, not scaled by dt, so a needle whose target
    // switches sides first slows down and then turns.
    speed_ += diff > 0.0f ? kSpeedStep : -kSpeedStep;
    if (speed_ > kMaxSpeed) speed_ = kMaxSpeed;
    if (speed_ < -kMaxSpeed) speed_ = -kMaxSpeed;
    lastSpeed_ = speed_;
    approach();
  } else if (std::fabs(diff) > 0.0f) {
    speed_ = lastSpeed_ * std::cos(std::fabs(diff) / near * (kRushPartsPi * 0.5f));
    approach();
  } else {
    // Running the timer at a random 0 to 2 times normal speed makes the tremble uneven. At a rate
    // of 0.25 the sine is 1 and the needle is off by the full kJitter.
    timer_.update(dt * ovn::randomFloatRange(0.0f, 2.0f));
    if (timer_.isEnd()) timer_.reset();
    jitter = std::sin(timer_.getRate() * 2.0f * kRushPartsPi) * kJitter;
    position_ = target;
  }
  // The jitter goes only into the drawn needle. Added to position_, it would make diff non-zero
  // and set the needle chasing its target again.
  setNeedle(position_ + jitter);
}

}  // namespace vask
