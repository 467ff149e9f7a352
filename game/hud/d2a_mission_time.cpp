/*
 * Counts a mission time down from a start message to a finished message and shows it on a layout
 * of four digits. A start sets the count and plays the window in; from then on execute lowers the
 * time, and updateView advances the layout, moves the phase on and picks the tick sounds. Reaching
 * zero and an early stop take the same way out: the closing phase plays the window out, and finish
 * then resets the state and posts the message. The layout is bound once, in query.
 */
#include "game/hud/d2a_mission_time.h"

#include <cmath>

#include "engine/app/config.h"
#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/event/runtime/event_manager.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/stage/pause_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

D2AMissionTime* missionTime = nullptr;

constexpr float kRootScale[2] = {2.0f, 1.9852941f};

void notice(const char* text) {
  if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) notices->add(text, true, false);
}

}  // namespace

const char* const D2AMissionTime::kDigitObjects[4][3] = {
    {"t_suji_min_light_01", "t_waku_min_01", "t_suji_min_01"},
    {"t_suji_min_light_10", "t_waku_min_10", "t_suji_min_10"},
    {"t_suji_sec_light_01", "t_waku_sec_01", "t_suji_sec_01"},
    {"t_suji_sec_light_10", "t_waku_sec_10", "t_suji_sec_10"},
};

D2AMissionTime* D2AMissionTime::createInstance(ovn::TaskBase* parent) {
  if (!missionTime && parent) missionTime = new (kTag) D2AMissionTime(parent);
  return missionTime;
}

D2AMissionTime* D2AMissionTime::getInstance() { return missionTime; }

// subscription_ is declared last, so every other field holds its default before a message can
// reach onMessage.
D2AMissionTime::D2AMissionTime(ovn::TaskBase* parent)
    : D2AManualBaseTask(parent, kTag, 0, 0),
      subscription_(kCategory, [this](const message::messageData& message) { onMessage(message); }) {
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>(kTag, ovn::memory::getHeap(0), kLayoutFile, 1);
  if (d2anime_) d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
}

D2AMissionTime::~D2AMissionTime() {
  if (missionTime == this) missionTime = nullptr;
  ovn::memory::destroyTagged(d2anime_);
}

bool D2AMissionTime::query() {
  // Without a layout the task counts as ready, and a count still runs and ends.
  if (!d2anime_) return true;
  if (!isD2aTreeLoaded(d2anime_)) return false;
  // Binding again would replace window_ and digits_ and lose the states a running count has set.
  if (!bound_) {
    d2anime_->applyCurrentFrame();
    setD2aTreeLayer(d2anime_, kLayer);
    window_ = D2aObjSimpleInLoopOut2(d2anime_);
    digits_ = D2aObjMissionDigits(findD2aChild(d2anime_, kDigitsLayout, 0));
    bound_ = true;
  }
  return true;
}

bool D2AMissionTime::start(float seconds) {
  if (running_) {
    notice("D2AMissionTime: a start while a count runs is refused");
    return false;
  }
  // NaN and infinities would never count down or end (and an infinite time
  // has no digits): refused like a time of 0.
  if (!std::isfinite(seconds) || seconds <= 0.0f) {
    notice("D2AMissionTime: a mission time that is not a finite time above 0 is refused");
    return false;
  }
  remaining_ = seconds;
  // Equal to remaining_, so that no whole second seems to have passed before the first step.
  previous_ = seconds;
  shown_ = true;
  running_ = true;
  phase_ = kAppearing;
  window_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  red_ = seconds <= static_cast<float>(redThreshold_);
  digits_.setState(red_ ? D2aObjMissionDigits::kRed : D2aObjMissionDigits::kWhite, false, true);
  return true;
}

bool D2AMissionTime::stop() {
  if (!running_) return false;
  // Relies on the order of Phase: appearing and counting lie below kClosing, and running_ has
  // already ruled out idle.
  if (phase_ < kClosing) {
    window_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
    phase_ = kClosing;
  }
  // Cleared here and not only in finish, so a new start is accepted while "out" still plays.
  running_ = false;
  return true;
}

// Closing passes the gate because finish is reached only through execute: a HUD hidden by an event
// would otherwise hold the finished message back.
bool D2AMissionTime::gateOpen() const {
  if (phase_ == kClosing || IngamePauseMenuTask::getInstance()) return true;
  const EventManager* events = EventManager::getInstance();
  return !events || events->isHudAllowed();
}

void D2AMissionTime::execute(float dt) {
  if (!gateOpen()) return;
  if (remaining_ > 0.0f) {
    remaining_ -= dt;
    // At 0 too: a count that lands on 0 exactly must end as well.
    if (remaining_ <= 0.0f) {
      remaining_ = 0.0f;
      stop();
    }
  }
  updateView(dt);
  // Stored after updateView, which compares it with the new time to find a passed second.
  previous_ = remaining_;
}

void D2AMissionTime::updateView(float dt) {
  if (phase_ == kIdle) return;
  window_.setRootScale(kRootScale[0], kRootScale[1]);
  if (d2anime_) d2anime_->update(dt);
  window_.update(dt);
  digits_.update(dt);
  // Clamped in float first: a huge time would not fit the integer.
  const float whole = std::fmin(std::ceil(remaining_), static_cast<float>(kMaxShownSeconds));
  showSeconds(static_cast<std::int32_t>(std::fmax(whole, 0.0f)));
  // A layout without the window (not loaded, or failed) has nothing to
  // play: its labels count as played out.
  const bool windowDone = window_.finished_ || !window_.task();
  switch (phase_) {
    case kAppearing:
      if (windowDone) phase_ = kCounting;
      break;
    case kCounting:
      // The test for kWhite lets the change to red happen once per count instead of restarting
      // "red_loop" every frame.
      if (remaining_ <= static_cast<float>(redThreshold_) && digits_.state() == D2aObjMissionDigits::kWhite) {
        digits_.setState(D2aObjMissionDigits::kRed, false, true);
        red_ = true;
      }
      break;
    case kClosing:
      if (windowDone) {
        finish();
        return;
      }
      break;
    default: break;
  }
  // Whole seconds as the digits show them (rounded up): one tick when a
  // digit changes, and the last when the count reaches 0.
  if (red_ && std::ceil(previous_) > std::ceil(remaining_)) {
    playUiSound(remaining_ > 0.0f ? kSoundCountdown : kSoundCountdownZero);
  }
}

// For 754 seconds: minutes tens 1, minutes ones 12 - 10 = 2, and the rest of 34 gives 4 and 3,
// shown as 12:34.
void D2AMissionTime::showSeconds(std::int32_t seconds) {
  const std::int32_t s = seconds < 0 ? 0 : seconds > kMaxShownSeconds ? kMaxShownSeconds : seconds;
  const std::int32_t minutesTens = s / 600;
  setDigit(0, s / 60 - minutesTens * 10);
  setDigit(1, minutesTens);
  setDigit(2, (s % 60) % 10);
  setDigit(3, (s % 60) / 10);
}

void D2AMissionTime::setDigit(std::int32_t slot, std::int32_t digit) {
  shownDigits_[slot] = digit;
  // Each cell is a tenth of the strip wide: digit 7 takes u from 0.7 to 0.8.
  const float u0 = static_cast<float>(digit) * 0.1f;
  const float u1 = static_cast<float>(digit + 1) * 0.1f;
  for (const char* object : kDigitObjects[slot]) digits_.setTextureUv(ovn::crc32String(object), u0, 0.0f, u1, 1.0f);
}

// Also ends a count that stop cut short, so the finished message does not prove that the time ran
// out. The fields are reset before the message is sent, so that they cannot undo a start it sets
// off.
void D2AMissionTime::finish() {
  window_.stop();
  digits_.stop();
  phase_ = kIdle;
  shown_ = false;
  running_ = false;
  red_ = false;
  message::sendMessageData({kCategory, kCodeFinished, 0}, message::hostRouting(), false);
}

void D2AMissionTime::draw(float) {
  if (!shown_ || !gateOpen() || phase_ == kIdle || !d2anime_) return;
  if (const PauseTask* pause = PauseTask::getInstance(); pause && pause->isPausedBy(kHidingPauseBit)) return;
  if (!ovn::Config::isSwitchOn(ovn::Config::kDrawUI)) return;
  d2anime_->setObjectColorChannelByHash(ovn::crc32String("_root_"), 255.0f, 0, 0);
  d2anime_->draw();
}

void D2AMissionTime::onMessage(const message::messageData& message) {
  if (message.code != kCodeStart) return;
  const auto& floats = message.data.floats;
  // An empty float list becomes 0, which start refuses with its notice.
  start(floats.size() > 0 ? floats.at(0) : 0.0f);
}

}  // namespace vask
