/*
 * Plays one layout through a list of animation labels while a second list waits its turn. The
 * setLabels forms all end in storePending, which fills the pending list; startLabels makes that
 * list current, either at once or when update finds the last label finished. Progress is judged
 * only from the layout's frame and its playing flag, so clearing the flag freezes the sequence
 * where it is.
 */
#include "game/ui/d2a_label_sequence.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"

namespace vask {
namespace {

// Animation clocks meet their ends within this tolerance.
constexpr float kFrameTolerance = 1.1920929e-7f;
constexpr float kRootScaleX = 2.0f;
constexpr float kRootScaleY = 1.9852941f;

bool isPlaying(const ovn::D2aTask& layout) { return (layout.flags_ & ovn::D2aTask::kFlagPlaying) != 0; }

}  // namespace

D2aLabelSequence::D2aLabelSequence(ovn::D2aTask* layout, bool driveLayout)
    : layout_(layout), driveLayout_(driveLayout) {}

void D2aLabelSequence::rebindLabelSequence(ovn::D2aTask* layout, bool driveLayout) {
  // A list stored while no layout was bound skips this reset and survives the bind.
  if (layout_) {
    loopLast_ = false;
    pendingStart_ = false;
    idle_ = true;
    index_ = 0;
    // clear frees the arrays and zeroes the counts.
    labels_.clear();
    pendingLabels_.clear();
  }
  layout_ = layout;
  driveLayout_ = driveLayout;
}

void D2aLabelSequence::storePending(const char* const* labels, std::uint32_t count, bool loopLast, bool interrupt) {
  std::uint32_t named = 0;
  // A null array counts as no labels, so the copy loop below never indexes it.
  for (std::uint32_t i = 0; labels && i < count; ++i) named += labels[i] ? 1 : 0;
  // A list without a label would leave the sequence playing nothing while
  // not idle.
  if (named == 0) return;
  // Replaces a list still waiting; only the latest queued list is kept.
  pendingLabels_.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (labels[i]) pendingLabels_.push(ovn::SimpleString(labels[i]));
  }
  // May change while the old list still plays: update tests pendingStart_ first, so the old list
  // never acts on the new value.
  loopLast_ = loopLast;
  pendingStart_ = !interrupt;
  if (interrupt || idle_) startLabels();
}

void D2aLabelSequence::setLabels(const char* const* labels, std::uint32_t count, bool loopLast, bool interrupt) {
  storePending(labels, count, loopLast, interrupt);
}

void D2aLabelSequence::setLabels(const ovn::SimpleVector<ovn::SimpleString>& labels, bool loopLast,
                                 bool interrupt) {
  ovn::SimpleVector<const char*> names;
  // Empty names become null so that storePending skips them; the pointers borrow from labels and
  // are copied before this call returns.
  for (const ovn::SimpleString& label : labels) names.push(label.empty() ? nullptr : label.c_str());
  storePending(names.data(), names.count(), loopLast, interrupt);
}

void D2aLabelSequence::setLabels(std::initializer_list<const char*> labels, bool loopLast, bool interrupt) {
  storePending(labels.begin(), static_cast<std::uint32_t>(labels.size()), loopLast, interrupt);
}

void D2aLabelSequence::startLabels() {
  pendingStart_ = false;
  labels_ = pendingLabels_;
  pendingLabels_.clear();
  index_ = 0;
  idle_ = false;
  if (!layout_ || labels_.count() == 0) return;
  layout_->playLabelAll(labels_[0].c_str(), false, false, 1.0f, true);
  // update returns early while this flag is clear.
  layout_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

const char* D2aLabelSequence::currentLabel() const { return index_ < labels_.count() ? labels_[index_].c_str() : nullptr; }

void D2aLabelSequence::update(float delta) {
  if (!layout_) return;
  if (driveLayout_) {
    const std::uint32_t root = ovn::crc32String("_root_");
    layout_->setObjectPosByHash(root, kRootScaleX, 2, 0);
    layout_->setObjectPosByHash(root, kRootScaleY, 3, 0);
    layout_->update(delta);
  }
  const char* label = currentLabel();
  // Checked after the drive step, so a driven layout keeps advancing even when the sequence is
  // idle.
  if (!isPlaying(*layout_) || idle_ || !label) return;
  const float end = layout_->getLabelEnd(label);
  const float frame = layout_->frame();
  if (frame + kFrameTolerance < end) return;
  // At most one label step per call, so a long frame cannot skip a label.
  if (index_ + 1 < labels_.count()) {
    ++index_;
    layout_->playLabel(labels_[index_].c_str(), false, false, 1.0f, false);
    return;
  }
  // A waiting list wins over looping, which is how a looped last label is left.
  if (pendingStart_) {
    startLabels();
  } else if (!loopLast_) {
    idle_ = true;
  } else if (frame >= end) {
    // With a label from 10 to 40 and frame 105, the overshoot of 65 is reduced to 5 and play
    // resumes at 15.
    const float start = layout_->getLabelStart(label);
    float overshoot = frame - end;
    // A long frame may pass the whole loop more than once.
    if (end > start && overshoot >= end - start) overshoot = std::fmod(overshoot, end - start);
    layout_->setFrame(start + overshoot);
  }
}

void D2aLabelSequence::stop() {
  if (!layout_) return;
  layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  layout_->setFrame(0.0f);
}

}  // namespace vask
