#include "game/ui/d2a_obj_base.h"

namespace vask {

D2aObjBase::D2aObjBase(ovn::D2aTask* task) : task_(task) {
  if (!task_) return;
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  task_->setFrame(0.0f);
}

bool D2aObjBase::isPlaying() const { return task_ && (task_->flags_ & ovn::D2aTask::kFlagPlaying) != 0; }

const char* D2aObjBase::labelName(std::int32_t) const { return ""; }

void D2aObjBase::setState(std::int32_t state, bool reverse, bool force) {
  if (!task_) return;
  done_ = 0;
  if (!force && isPlaying() && state == state_ && (reverse ? 1 : 0) == reverse_) return;
  state_ = state;
  reverse_ = reverse ? 1 : 0;
  finished_ = 0;
  task_->playLabel(labelName(state), false, reverse, reverse ? -1.0f : 1.0f, true);
  task_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void D2aObjBase::update(float) {
  if (!isPlaying() || !task_->isAnimeEnd()) return;
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  finished_ = 1;
  if (reverse_) {
    onFinishedReverse(state_);
  } else {
    onFinished(state_);
  }
}

void D2aObjBase::onFinished(std::int32_t) {}

void D2aObjBase::onFinishedReverse(std::int32_t) {}

void D2aObjBase::setDisplay(bool display) {
  if (!task_) return;
  if (display) {
    task_->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
}

bool D2aObjBase::isDisplayed() const { return task_ && (task_->flags_ & ovn::D2aTask::kFlagDisplay) != 0; }

void D2aObjBase::stop() {
  if (!task_) return;
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  task_->setFrame(0.0f);
}

const char* D2aObjSimpleInLoopOut2::labelName(std::int32_t state) const {
  switch (state) {
    case kIn:
      return "in";
    case kLoop:
      return "loop";
    case kOut:
      return "out";
    default:
      return "";
  }
}

void D2aObjSimpleInLoopOut2::onFinished(std::int32_t state) {
  if (state == kIn || state == kLoop) {
    setState(kLoop, false, true);
  } else if (state == kOut) {
    done_ = 1;
  }
}

// ---- D2aObjLabelKind and its tables ----

const char* D2aObjLabelKind::labelName(std::int32_t state) const {
  return table_ && state >= 0 && state < count_ ? table_[state].label : "";
}

void D2aObjLabelKind::onFinished(std::int32_t state) {
  if (!table_ || state < 0 || state >= count_) return;
  const D2aLabelState& entry = table_[state];
  if (entry.next >= 0) setState(entry.next, false, true);
  if (entry.endsDone) done_ = 1;
}

namespace {

template <std::int32_t N>
constexpr std::int32_t countOf(const D2aLabelState (&)[N]) {
  return N;
}

constexpr D2aLabelState kSimpleLoop2[] = {{"loop", 0, false}};
constexpr D2aLabelState kActivePassive[] = {
    {"to_active", 1, false}, {"loop_active", 1, false}, {"to_passive", 3, false}, {"loop_passive", 3, false}};
constexpr D2aLabelState kActivePassiveDisable[] = {
    {"to_passive", -1, false},  {"loop_passive", -1, false}, {"to_active", -1, false},
    {"loop_active", -1, false}, {"to_disable", -1, false},   {"loop_disable", -1, false},
    {"disable_to_passive", -1, false}};
constexpr D2aLabelState kActiveDisable2[] = {
    {"to_active", 1, false}, {"loop_active", 1, false}, {"to_disable", 3, false}, {"loop_disable", 3, false}};
constexpr D2aLabelState kInActivePassiveOut[] = {{"in", 2, false},         {"to_active", 2, false},
                                                 {"loop_active", 2, false}, {"to_passive", 4, false},
                                                 {"loop_passive", 4, false}, {"out", -1, true}};
constexpr D2aLabelState kInLoopActiveDisable[] = {{"in", 1, false},
                                                  {"loop_active", 1, false},
                                                  {"to_disable", 3, false},
                                                  {"loop_disable", 3, false},
                                                  {"disable_to_active", 1, false}};
constexpr D2aLabelState kSaveSlot[] = {{"in", -1, false},           {"loop_num", -1, false},
                                       {"loop_autosave", -1, false}, {"loop_network", -1, false},
                                       {"to_disable", -1, false},    {"loop_disable", -1, false},
                                       {"disable_to_active", -1, false}};

}  // namespace

D2aObjSimpleLoop2::D2aObjSimpleLoop2(ovn::D2aTask* task) : D2aObjLabelKind(task, kSimpleLoop2, countOf(kSimpleLoop2)) {}
D2aObjActivePassive::D2aObjActivePassive(ovn::D2aTask* task)
    : D2aObjLabelKind(task, kActivePassive, countOf(kActivePassive)) {}
D2aObjActivePassiveDisable::D2aObjActivePassiveDisable(ovn::D2aTask* task)
    : D2aObjLabelKind(task, kActivePassiveDisable, countOf(kActivePassiveDisable)) {}
D2aObjActiveDisable2::D2aObjActiveDisable2(ovn::D2aTask* task)
    : D2aObjLabelKind(task, kActiveDisable2, countOf(kActiveDisable2)) {}
D2aObjInActivePassiveOut::D2aObjInActivePassiveOut(ovn::D2aTask* task)
    : D2aObjLabelKind(task, kInActivePassiveOut, countOf(kInActivePassiveOut)) {}
D2aObjInLoopActiveDisable::D2aObjInLoopActiveDisable(ovn::D2aTask* task)
    : D2aObjLabelKind(task, kInLoopActiveDisable, countOf(kInLoopActiveDisable)) {}
D2aObjSaveSlot::D2aObjSaveSlot(ovn::D2aTask* task) : D2aObjLabelKind(task, kSaveSlot, countOf(kSaveSlot)) {}

// ---- D2aObjPlainBase ----

D2aObjPlainBase::D2aObjPlainBase(ovn::D2aTask* task) : task_(task) {
  if (!task_) return;
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  task_->setFrame(0.0f);
}

bool D2aObjPlainBase::isPlaying() const { return task_ && (task_->flags_ & ovn::D2aTask::kFlagPlaying) != 0; }

void D2aObjPlainBase::play(std::int32_t state, bool fromEnd, bool reverse) {
  state_ = state;
  if (!task_) return;
  task_->playLabel(labelName(state), false, fromEnd, reverse ? -1.0f : 1.0f, true);
  task_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void D2aObjPlainBase::playState(std::int32_t state) { play(state, false, false); }
void D2aObjPlainBase::playFromStart(std::int32_t state, bool reverse) { play(state, false, reverse); }
void D2aObjPlainBase::playFromEnd(std::int32_t state, bool reverse) { play(state, true, reverse); }

const char* D2aObjPlainInLoopOut::labelName(std::int32_t state) const {
  switch (state) {
    case kIn: return "in";
    case kLoop: return "loop";
    case kOut: return "out";
    default: return "";
  }
}

void D2aObjSimpleInLoopOut2::stop() {
  D2aObjBase::stop();
  if (task_) task_->playLabel("in", false, false, 1.0f, true);
}

}  // namespace vask
