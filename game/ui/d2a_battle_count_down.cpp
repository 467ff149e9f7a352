/*
 * Counts whole seconds down on one layout, then plays a message and switches itself off.
 * startCount or startMessage sets mode_, count_ and the timer; execute then advances the timer,
 * changes the number or the message label when its time has come, updates the layout and ends once
 * the state table stops playing. countPassedZero links the two halves: it sends the count-over
 * message and either starts the message of the stored kind or goes idle. query must have bound
 * countObj_ to the loaded layout before the labels and texts have anything to act on.
 */
#include "game/ui/d2a_battle_count_down.h"

#include <cstdio>
#include <new>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "game/sound/sound_manager.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

// One row per message kind: the states that show and close it, how long it stays before closing,
// and the text written into which layout object. The state numbers are indexes into
// kBattleCountDownStates, so kind 1 opens with 2, in_start, and closes with 4, out_start.
struct MessageKind {
  std::int32_t appearing;
  std::int32_t closing;
  float seconds;
  const char* textKey;
  const char* textObject;
};

constexpr MessageKind kKinds[] = {
    {2, 4, 0.6f, "SYS_MES_vs_info_start_game", "m_num_count_start_00"},
    {5, 7, 1.8f, "SYS_MES_vs_info_end_game", "m_num_count_end_00"},
    {8, 10, 1.0f, "SYS_MES_info_start_extra_game", "m_num_count_extra_00"},
};

const MessageKind* kindOf(std::int32_t kind) { return kind >= 1 && kind <= 3 ? &kKinds[kind - 1] : nullptr; }

void playSe(const char* name) {
  if (SoundManager* sound = SoundManager::getInstance()) sound->playSystemSe(name);
}

}  // namespace

D2aObjBattleCountDown::D2aObjBattleCountDown(ovn::D2aTask* task) : D2aObjStateTable(task) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!task || !texts) return;
  for (const MessageKind& kind : kKinds) {
    ovn::SimpleStringWide text;
    texts->getString(ovn::crc32String(kind.textKey), text, false);
    task->setTextByHash(ovn::crc32String(kind.textObject), text.c_str());
  }
}

D2aBattleCountDown* D2aBattleCountDown::setTask(ovn::TaskBase* parent) {
  if (!parent) return nullptr;
  return new ("D2aBattleCountDown::setTask") D2aBattleCountDown(parent);
}

D2aBattleCountDown::D2aBattleCountDown(ovn::TaskBase* parent) : TaskBase(parent, "D2aBattleCountDown", 0, 0) {
  d2anime_ = new ovn::D2aTask(kLayoutFile, 1);
}

D2aBattleCountDown::~D2aBattleCountDown() {
  // Unbinds countObj_ first so that it does not keep the layout that is deleted next.
  countObj_ = D2aObjBattleCountDown();
  delete d2anime_;
  d2anime_ = nullptr;
}

bool D2aBattleCountDown::query() {
  if (!isD2aTreeLoaded(d2anime_)) return false;
  if (!setUp_) {
    countObj_ = D2aObjBattleCountDown(d2anime_);
    setD2aTreeDepth(d2anime_, -5000.0f);
    setUp_ = true;
  }
  return true;
}

void D2aBattleCountDown::startCount(std::int32_t count, std::int32_t kind, std::int32_t answerTag) {
  messageKind_ = kind;
  answerTag_ = answerTag;
  answerValue_ = -1;
  reachedZero_ = false;
  active_ = true;
  if (count <= 0) {
    // Nothing to count: the count has passed zero already.
    count_ = 0;
    countPassedZero();
    return;
  }
  mode_ = kCounting;
  count_ = count;
  timer_.duration = static_cast<float>(count);
  timer_.reset();
  showNumber(count);
}

void D2aBattleCountDown::startMessage(std::int32_t kind) {
  messageKind_ = kind;
  const MessageKind* message = kindOf(kind);
  mode_ = kMessage;
  count_ = 0;
  answerValue_ = -1;
  reachedZero_ = true;
  active_ = true;
  timer_.duration = message ? message->seconds : 0.0f;
  timer_.reset();
  if (message) {
    countObj_.setState(message->appearing, false, true);
  } else {
    countObj_.stop();  // a number still looping would keep the countdown alive
  }
  playSe("SYS_COUNTDOWN_ZERO");
}

void D2aBattleCountDown::showNumber(std::int32_t n) {
  countObj_.setState(0, false, true);
  if (d2anime_) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", n);
    char16_t text[16] = {};
    for (std::size_t i = 0; digits[i] != '\0' && i + 1 < std::size(text); ++i) text[i] = static_cast<char16_t>(digits[i]);
    d2anime_->setTextByHash(ovn::crc32String("m_num_count_03"), text);
  }
  countObj_.setObjectVisible("m_num_count_03", true);
  playSe("SYS_COUNTDOWN");
}

void D2aBattleCountDown::countPassedZero() {
  reachedZero_ = true;
  message::sendMessageData({2048, kCodeCountOver, answerTag_}, message::ROUTE_LOCAL, false);
  if (messageKind_ == 0) {
    count_ = 0;
    mode_ = kIdle;
    active_ = false;
    return;
  }
  startMessage(messageKind_);
}

void D2aBattleCountDown::execute(float dt) {
  if (!active_) return;
  timer_.update(dt);
  if (mode_ == kCounting) {
    // The time left is duration minus elapsed. After startCount(3), the 3 gives way to 2 once 2
    // seconds remain, to 1 at 1 second, and zero passes when none remain. At most one number
    // changes per call, so a long frame catches up over the following ones.
    if (static_cast<float>(count_ - 1) >= timer_.duration - timer_.elapsed) {
      if (count_ == 1) {
        countPassedZero();
      } else {
        showNumber(count_ - 1);
      }
      --count_;
      // countPassedZero has already set count_ to 0, so the decrement above would leave -1.
      if (count_ < 0) count_ = 0;
    }
  } else if (mode_ == kMessage) {
    if (timer_.isEnd()) {
      if (const MessageKind* message = kindOf(messageKind_)) countObj_.setState(message->closing, false, true);
      // The closing label still plays after the mode goes idle; active_ drops below only when it
      // has played out.
      mode_ = kIdle;
    }
  }
  if (d2anime_) d2anime_->update(dt);
  countObj_.update(dt);
  if (!countObj_.isPlaying()) {
    active_ = false;
    if (answerValue_ != -1) {
      message::postMessageFloatLocal({2048, kCodeMessageGone, -1}, answerValue_);
      answerValue_ = -1;
    }
  }
}

void D2aBattleCountDown::draw(float) {
  if (active_ && d2anime_) d2anime_->draw();
}

}  // namespace vask
