/*
 * Queues layouts with a countdown and destroys each one when its count has run out. add stops a
 * layout and queues it once, execute works through the queue, and the destructor destroys what is
 * still waiting. The file-level pointer ties createInstance, getInstance and the destructor
 * together.
 */
#include "game/menu/option/option_d2a_delay_delete.h"

#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"

namespace vask {
namespace {

OptionD2aDelayDelete* optionD2aDelayDeleteInstance = nullptr;

}  // namespace

OptionD2aDelayDelete* OptionD2aDelayDelete::createInstance(ovn::TaskBase* parent) {
  if (!optionD2aDelayDeleteInstance && parent)
    optionD2aDelayDeleteInstance = new ("OptionD2aDelayDelete::instance__") OptionD2aDelayDelete(parent);
  return optionD2aDelayDeleteInstance;
}

OptionD2aDelayDelete* OptionD2aDelayDelete::getInstance() { return optionD2aDelayDeleteInstance; }

OptionD2aDelayDelete::OptionD2aDelayDelete(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "OptionD2aDelayDelete", 0, 0) {
  entries_.setGrowth(2.0f);
  entries_.reserve(8);
}

OptionD2aDelayDelete::~OptionD2aDelayDelete() {
  for (Entry& entry : entries_) ovn::memory::destroyTagged(entry.layout);
  entries_.clear();
  // Clearing the pointer lets a later createInstance build a new deleter.
  if (optionD2aDelayDeleteInstance == this) optionD2aDelayDeleteInstance = nullptr;
}

bool OptionD2aDelayDelete::isPending(const ovn::D2aTask* layout) const {
  for (const Entry& entry : entries_) {
    if (entry.layout == layout) return true;
  }
  return false;
}

void OptionD2aDelayDelete::add(ovn::D2aTask* layout) {
  // A second hand-over of a queued layout would delete it twice.
  if (!layout || isPending(layout)) return;
  layout->flags_ &= static_cast<std::uint8_t>(~(ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagDisplay));
  layout->setFrame(0.0f);
  entries_.push(Entry{layout, kCountdown});
}

void OptionD2aDelayDelete::execute(float) {
  std::uint32_t i = 0;
  while (i < entries_.count()) {
    Entry& entry = entries_[i];
    // The count is tested before it drops: five runs take it from 5 to 0, and the next one
    // deletes.
    if (entry.countdown > 0) {
      --entry.countdown;
      ++i;
      continue;
    }
    // entry refers into the array, so the layout must be destroyed before eraseAt moves another
    // entry into its place.
    ovn::memory::destroyTagged(entry.layout);
    entries_.eraseAt(i);  // the next entry moves into i
  }
}

}  // namespace vask
