/*
 * Turns pushed numbers into text and label playback on a D2a layout. The shared base wraps the
 * layout calls in null checks, and the two counters built on it keep a state that selects the
 * label to play. A push writes the number, activates the counter and restarts a label; update then
 * looks for the end of the current label before it advances the layout by dt. The skill-kill
 * counter also keeps a running total and a timer whose end closes it and notifies ChainComboHud,
 * while the combo counter shows the value it is handed.
 */
#include "game/hud/chain_combo_counter.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/hud/panels/chain_combo_hud.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

// 2^-23: the timer counts as run out this close to its end.
constexpr float kTimerEpsilon = 1.1920929e-7f;
constexpr const char* kNoText = "DUMMY TEXT";

// Null for kHidden or an unknown state, which makes update skip its end-of-label check.
const char* skillKillLabel(std::int32_t state) {
  switch (state) {
    case SkillKillCounter::kIn: return "in";
    case SkillKillCounter::kLoop: return "loop";
    case SkillKillCounter::kCount: return "count";
    case SkillKillCounter::kOut: return "out";
    default: return nullptr;
  }
}

const char* comboLabel(std::int32_t state) {
  switch (state) {
    case ComboCounter::kIn: return "in";
    case ComboCounter::kCount: return "count";
    case ComboCounter::kInstantIn: return "instant_in";
    default: return nullptr;
  }
}

}  // namespace

// ---- ChainComboCounter ----

void ChainComboCounter::setNumber(std::uint32_t childId, std::uint32_t textId, std::int32_t value) {
  if (!layout_) return;
  if (ovn::D2aTask* child = layout_->findChildByHash(childId, 0)) child->setTextNumberByHash(textId, value, 0);
}

void ChainComboCounter::setPosition(float x, float y) {
  if (!layout_) return;
  // The third argument picks the axis, 0 for x and 1 for y, so one position takes two calls.
  const std::uint32_t root = ovn::crc32String("_root_");
  layout_->setObjectPosByHash(root, x, 0, 0);
  layout_->setObjectPosByHash(root, y, 1, 0);
}

void ChainComboCounter::playForced(const char* label) {
  if (layout_) layout_->playLabelAll(label, false, false, 1.0f, true);
}

void ChainComboCounter::playUnforced(const char* label) {
  if (layout_) layout_->playLabel(label, false, false, 1.0f, false);
}

void ChainComboCounter::stop() {
  if (layout_) layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
}

void ChainComboCounter::setPlaying() {
  if (layout_) layout_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

bool ChainComboCounter::labelEndReached(const char* label) const {
  // Without a layout there is nothing to wait for.
  return !layout_ || isD2aLabelEndReached(layout_, label);
}

void ChainComboCounter::drawLayout() {
  if (active_ && layout_) layout_->draw();
}

// ---- SkillKillCounter ----

void SkillKillCounter::showCount() {
  setNumber(ovn::crc32String(kNumberChild), ovn::crc32String(kNumberText), count_);
}

void SkillKillCounter::pushValue(std::int32_t n) {
  // Added in 64 bits: a huge push stops at the cap instead of wrapping.
  const std::int64_t sum = static_cast<std::int64_t>(count_) + n;
  // With 9990 held, a push of 20 sums to 10010 and stores 9999; a negative push can't take the
  // total below 0.
  count_ = static_cast<std::int32_t>(sum > kMaxCount ? kMaxCount : (sum < 0 ? 0 : sum));
  active_ = true;
  showCount();
  timer_ = 0.0f;
  setPlaying();
  // A push while the counter is on screen restarts "count"; from kHidden or kOut it has to enter
  // again with "in".
  if (state_ == kIn || state_ == kLoop || state_ == kCount) {
    state_ = kCount;
    playForced("count");
  } else {
    state_ = kIn;
    playForced("in");
  }
}

void SkillKillCounter::close() {
  count_ = 0;
  state_ = kOut;
  setPlaying();
  playUnforced("out");
}

void SkillKillCounter::update(float dt) {
  if (!active_) return;
  if (const char* label = skillKillLabel(state_); label && labelEndReached(label)) {
    switch (state_) {
      case kIn:
        state_ = kLoop;
        playUnforced("loop");
        break;
      case kLoop:
      // The state stays, so the layout holds its frame until a push or the timer moves it on.
      case kCount: stop(); break;
      case kOut:
        state_ = kHidden;
        stop();
        if (layout_) layout_->setFrame(0.0f);
        showCount();
        active_ = false;
        break;
      default: break;
    }
  }
  // The cap holds the timer at the limit: 2.99 + 0.05 is stored as 3, and the test below keeps
  // passing until a push sets the timer back to 0.
  timer_ = std::fmin(timer_ + dt, kShowTime);
  if (std::fabs(timer_ - kShowTime) <= kTimerEpsilon) {
    close();
    if (ChainComboHud* hud = ChainComboHud::getInstance()) hud->playInstantIn();
  }
  if (layout_) layout_->update(dt);
}

// ---- ComboCounter ----

ComboCounter::ComboCounter(ovn::D2aTask* layout) : ChainComboCounter(layout) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!layout_ || !texts) return;
  ovn::SimpleStringWide text;
  texts->getString(ovn::crc32String(kUnitKey), text, false);
  if (text.empty()) {
    layout_->setTextMb(kUnitText, kNoText);
  } else {
    layout_->setText(kUnitText, text.c_str());
  }
}

void ComboCounter::pushValue(std::int32_t value) {
  // Only the top is limited: 120000 shows 99999, while a negative value goes through unchanged.
  setNumber(ovn::crc32String(kNumberChild), ovn::crc32String(kNumberText), value > kMaxValue ? kMaxValue : value);
  active_ = true;
  setPlaying();
  // kInstantIn counts as on screen here, so a push after it plays "count", not "in".
  if (state_ == kHidden) {
    state_ = kIn;
    playForced("in");
  } else {
    state_ = kCount;
    playForced("count");
  }
}

void ComboCounter::close() {
  state_ = kHidden;
  stop();
  if (layout_) layout_->setFrame(0.0f);
  setNumber(ovn::crc32String(kNumberChild), ovn::crc32String(kNumberText), 0);
  active_ = false;
}

void ComboCounter::instantIn() {
  // active_ is left alone: on a hidden counter update and draw would still do nothing, yet the
  // next push would take the "count" branch.
  state_ = kInstantIn;
  setPlaying();
  playUnforced("instant_in");
}

void ComboCounter::update(float dt) {
  if (!active_) return;
  if (const char* label = comboLabel(state_); label && labelEndReached(label)) stop();
  if (layout_) layout_->update(dt);
}

}  // namespace vask
