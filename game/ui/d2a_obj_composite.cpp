/*
 * Plays layout animations made of a window and something beside it: a child widget, a flash task
 * or a pair of line relays. Time enters through update, which advances the window first; when a
 * window state ends, onFinished picks the next one and starts or stops the partner. Child layouts
 * are looked up once, at construction, and a null task gives null children. The day counter has no
 * partner and writes text, choosing between two sets of objects by language.
 */
#include "game/ui/d2a_obj_composite.h"

#include <cstdio>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {
constexpr std::int32_t kSoundLevelUp = 18;
}  // namespace

// ---- D2aObjInOutActiveDisable ----

D2aObjInOutActiveDisable::D2aObjInOutActiveDisable(std::uint32_t childFileId, ovn::D2aTask* task)
    : window_(task), content_(task ? task->findChildByHash(childFileId, 0) : nullptr) {}

void D2aObjInOutActiveDisable::setState(std::int32_t command, bool reverse, bool force) {
  switch (command) {
    case kShowActive: {
      // An open window is left alone, so repeating the command does not replay its "in"; it
      // reopens when the content is idle or the window is on its way out.
      if (!content_.isPlaying() || window_.isState(D2aObjSimpleInOut::kOut)) {
        window_.setState(D2aObjSimpleInOut::kIn, reverse, force);
      }
      const std::int32_t from = content_.state();
      // Content that is disabled, or still going there, returns through the transition; from any
      // other state it goes straight to the active loop.
      const bool disabled = from == D2aObjActiveDisable::kToDisable || from == D2aObjActiveDisable::kLoopDisable;
      content_.setState(disabled ? D2aObjActiveDisable::kDisableToActive : D2aObjActiveDisable::kLoopActive, reverse,
                        force);
      break;
    }
    case kGoDisabled:
      content_.setState(D2aObjActiveDisable::kToDisable, reverse, force);
      break;
    case kShowDisabled:
      if (window_.isEnded()) window_.setState(D2aObjSimpleInOut::kIn, reverse, force);
      content_.setState(D2aObjActiveDisable::kLoopDisable, reverse, force);
      break;
    case kClose:
      window_.setState(D2aObjSimpleInOut::kOut, reverse, force);
      break;
    default:
      break;
  }
}

void D2aObjInOutActiveDisable::update(float dt) {
  window_.update(dt);
  content_.update(dt);
  // Closing only starts the window's "out", so the content keeps animating until that has ended
  // and is stopped here.
  if (window_.isEnded()) content_.stop();
}

void D2aObjInOutActiveDisable::stop() {
  content_.stop();
  window_.stop();
}

void D2aObjInOutActiveDisable::setDisplay(bool display) {
  window_.setDisplay(display);
  content_.setDisplay(display);
}


// ---- D2aObjInOutLoop ----

D2aObjInOutLoop::D2aObjInOutLoop(ovn::D2aTask* task, std::uint32_t childFileId)
    : D2aObjSimpleInOut(task), loop_(task ? task->findChildByHash(childFileId, 0) : nullptr) {}

// Only the parameter order tells the two constructors apart, and it changes behaviour: this one
// also makes the end of "out" raise ended_, which isEnded reports.
D2aObjInOutLoop::D2aObjInOutLoop(std::uint32_t childFileId, ovn::D2aTask* task)
    : D2aObjInOutLoop(task, childFileId) {
  setsEnded_ = true;
}

void D2aObjInOutLoop::update(float dt) {
  // The window goes first: if its "in" ends in this call, onFinished starts the loop part in time
  // for the update below.
  D2aObjSimpleInOut::update(dt);
  loop_.update(dt);
}

void D2aObjInOutLoop::onFinished(std::int32_t state) {
  if (state == kIn) {
    pause();
    loop_.setState(0, false, true);
  } else if (state == kOut) {
    stop();
    loop_.stop();
    if (setsEnded_) ended_ = true;
  }
}

// ---- D2aObjFlashWindow ----

D2aObjFlashWindow::D2aObjFlashWindow(ovn::D2aTask* task)
    : D2aObjSimpleInLoopOut2(task), flash_(task ? task->findChildByHash(ovn::crc32String(kFlashPart), 0) : nullptr) {
  if (!flash_) return;
  flash_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  flash_->setFrame(0.0f);
}

void D2aObjFlashWindow::play(bool withSound) {
  if (withSound) playUiSound(kSoundLevelUp);
  setState(kIn, false, true);
  if (!flash_) return;
  flash_->setFrame(flash_->getLabelStart("in"));
  // With looping off the flash cannot wrap back to its start, so update can catch its frame at or
  // past the end of "in".
  flash_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
  flash_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void D2aObjFlashWindow::update(float dt) {
  D2aObjSimpleInLoopOut2::update(dt);
  // The flash is a bare task without a state table, so its end is found by comparing frames;
  // clearing the playing bit leaves it on the frame it reached.
  if (flash_ && (flash_->flags_ & ovn::D2aTask::kFlagPlaying) != 0 && flash_->frame() >= flash_->getLabelEnd("in")) {
    flash_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  }
}

// "loop" leads to "out" after one pass, so the pop-up closes by itself; pause rather than stop
// keeps the last frame.
void D2aObjFlashWindow::onFinished(std::int32_t state) {
  switch (state) {
    case kIn:
      setState(kLoop, false, true);
      break;
    case kLoop:
      setState(kOut, false, true);
      break;
    case kOut:
      pause();
      break;
    default:
      break;
  }
}

// ---- D2aObjDecoCircuitWindow ----

namespace {

ovn::D2aTask* childNamed(ovn::D2aTask* task, const char* file) {
  return task ? task->findChildByHash(ovn::crc32String(file), 0) : nullptr;
}

}  // namespace

D2aObjDecoCircuitWindow::D2aObjDecoCircuitWindow(ovn::D2aTask* task, float leftLead, float rightLead)
    : D2aObjSimpleInLoopOut2(task), delta_(childNamed(task, "com_p_deco_delta_01")),
      left_(childNamed(task, "com_p_deco_circuit_left_00"), childNamed(task, "com_p_deco_circuit_left_01"), leftLead),
      right_(childNamed(task, "com_p_deco_circuit_right_00"), childNamed(task, "com_p_deco_circuit_right_01"),
             rightLead) {}

void D2aObjDecoCircuitWindow::open() {
  setState(kIn, false, true);
  delta_.setState(kLoop, false, true);
  left_.start();
  right_.start();
}

// Only the window changes state here; the delta part and the relays go on running in update until
// stop is called.
void D2aObjDecoCircuitWindow::close() { setState(kOut, false, true); }

void D2aObjDecoCircuitWindow::update(float dt) {
  D2aObjSimpleInLoopOut2::update(dt);
  delta_.update(dt);
  // The relays take no dt: they advance one step per update call, so their leads count calls and
  // not seconds.
  left_.step();
  right_.step();
}

void D2aObjDecoCircuitWindow::stop() {
  D2aObjSimpleInLoopOut2::stop();
  delta_.stop();
  left_.stop();
  right_.stop();
}

// ---- D2aObjDayCounter ----

namespace {

bool usLanguage() { return ovn::getLanguageIndex() == 1; }

}  // namespace

D2aObjDayCounter::D2aObjDayCounter(ovn::D2aTask* task, bool fill) : D2aObjSimpleInLoop(task) {
  if (fill) fillDayText();
  clearNumber();
}

void D2aObjDayCounter::fillDayText() {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  ovn::SimpleStringWide text;
  if (texts) texts->getString(ovn::crc32String("SYS_COMMON_day_text"), text, false);
  // Without a text database, or when nothing was found, the text is still empty and the caption is
  // cleared.
  setDayText(text.c_str());
}

void D2aObjDayCounter::setDayText(const char16_t* text) {
  if (!task_) return;
  const char16_t* shown = text ? text : u"";
  const bool us = usLanguage();
  // Both objects are written each time, so after a language change the one no longer in use does
  // not keep its old text.
  task_->setText("m_days_00_us", us ? shown : u"");
  task_->setText("m_days_00", us ? u"" : shown);
}

void D2aObjDayCounter::setNumber(std::int32_t count) {
  if (!task_) return;
  // Both numbers are emptied first, because only the current language's object is filled below.
  clearNumber();
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", count);
  char16_t wide[16] = {};
  // The digits are ASCII and widen one by one. Stopping at 15 keeps the last zero of wide as
  // terminator; the longest value, -2147483648, needs 11 characters.
  for (int i = 0; i < n && i < 15; ++i) wide[i] = static_cast<char16_t>(digits[i]);
  task_->setText(usLanguage() ? "m_number_00_us" : "m_number_00", wide);
}

void D2aObjDayCounter::clearNumber() {
  if (!task_) return;
  task_->setText("m_number_00", u"");
  task_->setText("m_number_00_us", u"");
}

}  // namespace vask
