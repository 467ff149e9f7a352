/*
 * Runs the mission summary panel as a set of small state machines driven by messages and by frame
 * time. handle() turns messages into calls to show(), update(), close() and the countdown and
 * counter setters, which choose a state and restart its timer. On each unfrozen frame
 * hudParallelUpdate() advances the main, countdown and counter states and the flash, and the build
 * functions rewrite the vertex batches that drawPanel() later submits. Countdown and counter wait
 * for the main animation: startParts() brings them in once the window is at rest. A close request
 * ends in message 220075, sent at once if the panel is already hidden.
 */
#include "game/hud/panels/mission_summary_hud.h"

#include <cstdio>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/event/runtime/event_manager.h"
#include "game/stage/step_echo.h"

namespace vask {

namespace {

constexpr float kOpenSeconds = 0.8333333f;
constexpr float kMissionSummaryThird = 1.0f / 3.0f;
constexpr float kBossPulseSeconds = 0.96666664f;
constexpr float kBossSettleSeconds = 1.5f;
constexpr float kFlashSeconds = 0.6666667f;
constexpr std::int32_t kCountdownReply = 220080;

const float kAnchorOneLine[2] = {960.0f, 82.0f};
const float kAnchorTwoLines[2] = {960.0f, 66.0f};

std::int32_t missionSummaryIntAt(const message::messageData& message, std::uint32_t index) {
  return message.data.intsA.at(index);
}

}  // namespace

MissionSummaryHud::MissionSummaryHud(ovn::TaskBase* parent)
    : HudInstance(parent, "MissionSummaryHud", kKind),
      subscription_(kCategoryMask, [](const message::messageData& m) { onMessage(m); }),
      answer_(kSendCategory) {
  // Requests with code 220079 are held back and answered with kCountdownReply once the filter
  // accepts them. tickCountdown() offers the remaining seconds on each tick, and the fill function
  // copies that number into the reply.
  answer_.setDeferredReply(220079, kCountdownReply);
  answer_.setReplyFilter(isCountdownReached);
  answer_.setReplyFill([](message::appendData& reply, std::uint32_t, const message::appendData& info) {
    reply.pushInt(info.intsA.at(0));
  });
  // Fills both text buffers with 00, so they hold terminated strings before a first countdown.
  setCountdownSeconds(0);
  const char* const names[4] = {kWindowTexture, kFlashTexture, kIconTexture, kPlateTexture};
  for (int i = 0; i < 4; ++i) hudUtility::loadTexture(names[i], textures_[i]);
}

MissionSummaryHud::~MissionSummaryHud() = default;

bool MissionSummaryHud::query() {
  bool loading = false;
  // The call stands before the || on purpose. The other way round, one texture still loading would
  // short-circuit the rest and they wouldn't be updated in this pass.
  for (ovn::Texture& texture : textures_) loading = texture.updateWhenLoaded() || loading;
  loading = text_.isLoading() || loading;
  if (loading) return false;
  const float scale[2] = {28.0f, 28.0f};
  const float area[2] = {704.0f, 64.0f};
  text_.setTextScale(scale);
  text_.setTextDepth(-5001.0f);
  text_.setDisplay(false);
  text_.setTextArea(area);
  text_.setTextCharacterGap(1.0f);
  return true;
}

// Hides the panel and looks up the fixed words. Without a text database the strings aren't filled,
// which is why the draw code tests them for being empty.
bool MissionSummaryHud::isReady() {
  applyVisible(false);
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String("SYS_COMMON_word_colon_half"), colonText_, false);
    texts->getString(ovn::crc32String("SYS_COMMON_word_slash"), slashText_, false);
    texts->getString(ovn::crc32String("SYS_COMMON_index_boss"), bossCaption_, false);
    texts->getString(ovn::crc32String("SYS_MES_summry_count_current"), currentLabel_, false);
    texts->getString(ovn::crc32String("SYS_MES_summry_count_remain"), remainLabel_, false);
  }
  return true;
}

// ---- messages ---------------------------------------------------------------

void MissionSummaryHud::onMessage(const message::messageData& message) {
  if (MissionSummaryHud* hud = getInstance()) hud->handle(message);
}

bool MissionSummaryHud::isCountdownReached(std::uint32_t replyCode, const message::messageData& request,
                                           const message::appendData& info) {
  if (replyCode != static_cast<std::uint32_t>(kCountdownReply)) return false;
  // A request is met when the remaining time has come down to its number. One asking for 30 is
  // passed over at 31 and answered at 30; one asking for 60 with 45 left is answered at the next
  // tick.
  return request.data.intsA.at(0) >= info.intsA.at(0);
}

void MissionSummaryHud::handle(const message::messageData& message) {
  switch (message.code) {
    case 1:
    case 100001:
      // This freeze stops the whole frame update, animations included, while drawing goes on.
      // countdownPaused_ and countdownHold_ stop just the countdown's clock.
      eventFreeze_ = 1;
      break;
    case 3:
    case 4:
    case 100005:
    case 100006:
      eventFreeze_ = 0;
      break;
    case 46:
      countdownPaused_ = 1;
      break;
    case 49:
      countdownPaused_ = 0;
      break;
    case 220070:
    case 220071: {
      const auto key = static_cast<std::uint32_t>(missionSummaryIntAt(message, 0));
      const bool withCountdown = message.data.bools.at(0) != 0;
      if (message.code == 220070) {
        show(key, missionSummaryIntAt(message, 1), missionSummaryIntAt(message, 2), withCountdown);
      } else {
        update(key, missionSummaryIntAt(message, 1), missionSummaryIntAt(message, 2), withCountdown);
      }
      break;
    }
    case 220072:
      close();
      break;
    case 160015:
    case 220073:
      stopCountdown();
      break;
    case 220074:
      if (counterShown_) {
        restart(counterTimer_, kMissionSummaryThird);
        counterState_ = 3;
        counterShown_ = 0;
      }
      break;
    case 220078:
      countdownHold_ = message.data.bools.at(0);
      break;
    case 220081:
      // The message carries current in integer 0 and total in integer 1, the reverse of the
      // parameter order.
      setCounterValues(missionSummaryIntAt(message, 1), missionSummaryIntAt(message, 0));
      break;
    case 220082:
      counterKind_ = missionSummaryIntAt(message, 0);
      break;
    default:
      break;
  }
}

void MissionSummaryHud::sendLocal(std::int32_t code) {
  message::sendMessageData({kSendCategory, code, kSendTarget}, message::ROUTE_LOCAL, false);
}

// ---- requests ---------------------------------------------------------------

void MissionSummaryHud::restart(ProgressTimer& timer, float duration) {
  timer.duration = duration;
  timer.reset();
}

void MissionSummaryHud::setSummaryText(std::uint32_t textKey) {
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getRawString(textKey, rawText_);
  } else {
    rawText_.assign(u"", 0);
  }
  text_.setTextColored(rawText_, 0);
}

// Opens a hidden panel or changes the text of one at rest; mode 1 selects the boss variant. While
// an animation is running neither branch applies, and the call affects just the line count, the
// countdown and the counter flag.
void MissionSummaryHud::show(std::uint32_t textKey, std::int32_t seconds, std::int32_t mode, bool withCountdown) {
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    ovn::TextRecord record;
    texts->fetchTextRecord(record, textKey);
    oneLine_ = record.countLines() == 1 ? 1 : 0;
  } else {
    oneLine_ = 1;
  }
  if (mainState_ == kHidden) {
    glow_ = 0;
    windowBatch_.clear(0, WindowBatch::kCount);
    glowBatch_.clear(0, WindowBatch::kCount);
    applyVisible(true);
    text_.setDisplay(true);
    text_.setTextPosition(oneLine_ ? kAnchorOneLine : kAnchorTwoLines);
    setSummaryText(textKey);
    if (mode == 1) {
      mainState_ = kBossOpening;
      bossStep_ = 0;
    } else {
      mainState_ = kOpening;
    }
    restart(mainTimer_, kOpenSeconds);
  } else if (mainState_ == kShown || mainState_ == kBossShown) {
    text_.setTextPosition(oneLine_ ? kAnchorOneLine : kAnchorTwoLines);
    setSummaryText(textKey);
    if (mode == 1) {
      mainState_ = kBossOpening;
      // The window is already open, so the boss run skips the slide of step 0 and starts with the
      // pulse. The band's vertices, 54 to 71, are cleared in both batches.
      bossStep_ = 1;
      bossRepeat_ = 0;
      windowBatch_.clear(54, 18);
      glowBatch_.clear(54, 18);
      restart(mainTimer_, kOpenSeconds);
    } else {
      mainState_ = kTextChange;
      restart(mainTimer_, 0.5f);
    }
    // A running countdown or counter fades out during the change. startParts() brings it back when
    // the main animation ends, provided its shown flag is still set.
    if (countdownShown_) {
      restart(countdownTimer_, kMissionSummaryThird);
      countdownState_ = 3;
    }
    if (counterShown_) {
      restart(counterTimer_, kMissionSummaryThird);
      counterState_ = 3;
    }
  }
  if (withCountdown) {
    countdownShown_ = 1;
    // Zero seconds keeps the current count, and a negative number becomes 0.
    if (seconds != 0) setCountdownSeconds(seconds < 0 ? 0u : static_cast<std::uint32_t>(seconds));
    echoStep("mission summary: countdown %u s", static_cast<unsigned>(countdownSeconds_));
  } else {
    countdownShown_ = 0;
    setCountdownSeconds(0);
  }
  // A counter without a total stays hidden; setCounterValues() can still bring it in later.
  counterShown_ = counterValues_[kShownPair + 1] != 0 ? 1 : 0;
}

void MissionSummaryHud::update(std::uint32_t textKey, std::int32_t seconds, std::int32_t mode, bool withCountdown) {
  if (mainState_ == kHidden) {
    setSummaryText(textKey);
    return;
  }
  const bool bossRun = mode == 1 && mainState_ >= kBossOpening && mainState_ <= kBossClosing;
  const bool plainRun = mode == 0 && mainState_ >= kOpening && mainState_ <= kClosing;
  // With no new time and the same kind of panel, the text is swapped in place without an
  // animation. Other cases go through show().
  if ((bossRun || plainRun) && seconds == 0) {
    setSummaryText(textKey);
    return;
  }
  show(textKey, seconds, mode, withCountdown);
}

// Just a panel at rest can start to close. During an opening or text change the request is
// remembered for serveClosePending(), and during a closing it is ignored because finishClose()
// will send 220075 anyway.
void MissionSummaryHud::close() {
  switch (mainState_) {
    case kHidden:
      sendLocal(220075);
      return;
    case kShown:
    case kBossShown:
      mainState_ = mainState_ == kShown ? kClosing : kBossClosing;
      restart(mainTimer_, kMissionSummaryThird);
      if (countdownShown_) {
        restart(countdownTimer_, kMissionSummaryThird);
        countdownState_ = 3;
      }
      if (counterShown_) {
        restart(counterTimer_, kMissionSummaryThird);
        counterState_ = 3;
      }
      return;
    case kOpening:
    case kTextChange:
    case kBossOpening:
      // Dropped, the requester would wait for its 220075 for ever.
      closePending_ = 1;
      return;
    default:
      return;
  }
}

void MissionSummaryHud::serveClosePending() {
  if (!closePending_) return;
  closePending_ = 0;
  close();
}

// Sends the same 220077 message as a countdown that has run out. Clearing countdownShown_ makes a
// second call return early, so the message isn't repeated.
void MissionSummaryHud::stopCountdown() {
  if (!countdownShown_) return;
  restart(countdownTimer_, kMissionSummaryThird);
  countdownState_ = 3;
  countdownShown_ = 0;
  message::sendMessageWithBool({kSendCategory, 220077, kSendTarget},
                               message::isHostOrOffline() ? message::ROUTE_LOCAL : message::ROUTE_HOST, false, true);
}

// 125 seconds become 02 and 05. The two texts are kept apart because the colon between them is
// drawn in its own colour.
void MissionSummaryHud::setCountdownSeconds(std::uint32_t seconds) {
  countdownSeconds_ = seconds;
  std::snprintf(minutesText_, sizeof minutesText_, "%02u", static_cast<unsigned>(seconds / 60));
  std::snprintf(secondsText_, sizeof secondsText_, "%02u", static_cast<unsigned>(seconds % 60));
}

// Where new values go depends on the counter state. At rest they become the target and start a
// roll, during a roll they wait in the pending pair, and during a fade out they are also put in
// the held pair. In the remaining states shown and target are set together, so nothing rolls. A
// second update during one roll overwrites the first pending pair.
void MissionSummaryHud::setCounterValues(std::int32_t total, std::int32_t current) {
  if (isVisible() && !counterShown_ && total != 0) {
    counterShown_ = 1;
    restart(counterTimer_, 0.5f);
    counterState_ = 1;
  }
  if (counterState_ == 4) {
    counterValues_[kPendingPair] = current;
    counterValues_[kPendingPair + 1] = total;
    counterPending_ = 1;
    return;
  }
  counterValues_[kTargetPair] = current;
  counterValues_[kTargetPair + 1] = total;
  if (counterState_ == 2) {
    counterState_ = 4;
    restart(counterTimer_, kMissionSummaryThird);
  } else if (counterState_ == 3) {
    counterValues_[kHeldPair] = current;
    counterValues_[kHeldPair + 1] = total;
  } else {
    counterValues_[kShownPair] = current;
    counterValues_[kShownPair + 1] = total;
  }
}

// ---- frames -----------------------------------------------------------------

void MissionSummaryHud::hudParallelUpdate(float dt) {
  if (eventFreeze_) return;
  stepMain(dt);
  stepCountdown(dt);
  stepCounter(dt);
  if (flashState_ == 1) {
    flashTimer_.update(dt);
    buildFlash(flashTimer_.elapsed);
    if (flashTimer_.isEnd()) flashState_ = 0;
  }
  text_.update(dt);
}

void MissionSummaryHud::hudParallelUpdatePaused(float) {}

void MissionSummaryHud::hudParallelPostUpdate(float dt) {
  if (isVisible() && isAllowedByEvent() && isDrawEnabled()) drawPanel(dt);
}

void MissionSummaryHud::startParts() {
  if (countdownShown_) {
    restart(countdownTimer_, kMissionSummaryThird);
    countdownState_ = 1;
  }
  if (counterShown_) {
    restart(counterTimer_, 0.5f);
    counterState_ = 1;
  }
}

void MissionSummaryHud::stepMain(float dt) {
  // At rest no quads are rewritten; the batches keep what the last animation or completeWindow()
  // left in them.
  if (mainState_ == kHidden || mainState_ == kShown || mainState_ == kBossShown) return;
  mainTimer_.update(dt);
  const float t = mainTimer_.elapsed;
  switch (mainState_) {
    case kOpening:
      buildOpening(t);
      break;
    case kTextChange:
      buildTextChange(t);
      break;
    case kClosing:
      buildClosing(t);
      break;
    case kBossOpening:
      buildBoss(t);
      break;
    case kBossClosing:
      buildBossClosing(t);
      break;
    default:
      break;
  }
  if (!mainTimer_.isEnd()) return;
  switch (mainState_) {
    case kOpening:
    case kTextChange:
      completeWindow();
      if (mainState_ == kTextChange) {
        flashState_ = 1;
        restart(flashTimer_, kFlashSeconds);
      }
      // The order matters. close() looks at mainState_, so calling it before this line would only
      // mark the request as pending again. startParts() comes before it too, so that a close can
      // turn the fresh fade-ins into fade-outs.
      mainState_ = kShown;
      startParts();
      serveClosePending();
      break;
    case kClosing:
    case kBossClosing:
      finishClose();
      break;
    case kBossOpening:
      // A full boss opening takes 0.8333 s, two pulses of 0.9667 s and 1.5 s of settling, about
      // 4.27 s together. The window is completed after step 0, and countdown and counter wait
      // until the end.
      if (bossStep_ == 0) {
        completeWindow();
        bossStep_ = 1;
        bossRepeat_ = 0;
        restart(mainTimer_, kBossPulseSeconds);
      } else if (bossStep_ == 1) {
        if (++bossRepeat_ < 2) {
          restart(mainTimer_, kBossPulseSeconds);
        } else {
          bossStep_ = 2;
          restart(mainTimer_, kBossSettleSeconds);
        }
      } else {
        mainState_ = kBossShown;
        glow_ = 0;
        settleBossIcons();
        startParts();
        restart(mainTimer_, kOpenSeconds);
        serveClosePending();
      }
      break;
    default:
      break;
  }
}

void MissionSummaryHud::finishClose() {
  applyVisible(false);
  text_.setDisplay(false);
  mainTimer_.reset();
  mainState_ = kHidden;
  countdownState_ = 0;
  countdownShown_ = 0;
  counterShown_ = 0;
  glow_ = 0;
  closePending_ = 0;
  windowBatch_.clear(0, WindowBatch::kCount);
  glowBatch_.clear(0, WindowBatch::kCount);
  // Sent last, when the state is already kHidden, so a show() made in response takes the opening
  // path.
  sendLocal(220075);
}

void MissionSummaryHud::stepCountdown(float dt) {
  switch (countdownState_) {
    case 1:
      countdownTimer_.update(dt);
      buildCountdown(countdownTimer_.elapsed);
      if (countdownTimer_.isEnd()) countdownState_ = 2;
      break;
    case 2:
      tickCountdown(dt);
      break;
    // State 3 doesn't end by itself. It lasts until startParts() starts a new fade in or
    // finishClose() resets it.
    case 3:
      countdownTimer_.update(dt);
      buildCountdown(countdownTimer_.elapsed);
      break;
    default:
      break;
  }
}

void MissionSummaryHud::tickCountdown(float dt) {
  // Returning at zero keeps the count from wrapping below 0 and the time-up message from being
  // sent again.
  if (countdownSeconds_ == 0) return;
  const EventManager* events = EventManager::getInstance();
  if (events && events->isTriggerEventPlaying()) return;
  if (!countdownPaused_ && !countdownHold_) secondAccumulator_ += dt;
  // At most one second is taken per call, and the remainder is kept. After 1.25 s the accumulator
  // holds 0.25; after a long frame of 2.5 s it holds 1.5 and the next second goes in the following
  // frame.
  if (secondAccumulator_ > 1.0f) {
    --countdownSeconds_;
    secondAccumulator_ -= 1.0f;
    // Messages carry signed integers, so a larger count is reported as the greatest one.
    const auto seconds = static_cast<std::int32_t>(countdownSeconds_ > 0x7FFFFFFFu ? 0x7FFFFFFFu : countdownSeconds_);
    message::sendMessageWithInt({kSendCategory, 220076, kSendTarget}, message::ROUTE_LOCAL, false, seconds);
    if (countdownSeconds_ == 0) {
      echoStep("mission summary: time up");
      message::sendMessageWithBool({kSendCategory, 220077, kSendTarget},
                                   message::isHostOrOffline() ? message::ROUTE_LOCAL : message::ROUTE_HOST, false,
                                   true);
    }
    message::appendData info;
    info.pushInt(seconds);
    answer_.answer(kCountdownReply, info);
  }
  setCountdownSeconds(countdownSeconds_);
}

void MissionSummaryHud::stepCounter(float dt) {
  switch (counterState_) {
    case 1:
      counterTimer_.update(dt);
      buildCounter(counterTimer_.elapsed);
      if (counterTimer_.isEnd()) counterState_ = 2;
      break;
    case 2:
      counterValues_[kShownPair] = counterValues_[kTargetPair];
      counterValues_[kShownPair + 1] = counterValues_[kTargetPair + 1];
      break;
    case 3:
      counterTimer_.update(dt);
      buildCounter(counterTimer_.elapsed);
      if (counterTimer_.isEnd()) {
        windowBatch_.clear(72, 18);
        for (int i = 0; i < 6; ++i) counterValues_[i] = 0;
        // The first six values have just been zeroed. A pair held back during the fade becomes the
        // shown pair, where show() reads its total to decide whether the counter appears again.
        if (counterValues_[kHeldPair] != 0 || counterValues_[kHeldPair + 1] != 0) {
          counterValues_[kShownPair] = counterValues_[kHeldPair];
          counterValues_[kShownPair + 1] = counterValues_[kHeldPair + 1];
          counterValues_[kHeldPair] = 0;
          counterValues_[kHeldPair + 1] = 0;
        }
        counterShown_ = 0;
        counterState_ = 0;
      }
      break;
    case 4:
      counterTimer_.update(dt);
      if (counterTimer_.isEnd()) {
        counterValues_[kShownPair] = counterValues_[kTargetPair];
        counterValues_[kShownPair + 1] = counterValues_[kTargetPair + 1];
        // A pending pair starts another roll at once. If 6 arrives while 3 rolls to 4, the counter
        // finishes at 4 and then rolls from 4 to 6.
        if (counterPending_) {
          counterPending_ = 0;
          counterValues_[kTargetPair] = counterValues_[kPendingPair];
          counterValues_[kTargetPair + 1] = counterValues_[kPendingPair + 1];
          counterTimer_.reset();
        } else {
          counterState_ = 2;
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace vask
