#pragma once
// OptionD2aDelayDelete: the menus' deleter of D2a layouts that their users
// have let go while this frame's drawing may still read them. A layout
// handed over stops at once (its playing flag 0x02 and display flag 0x10
// cleared, frame 0) and is deleted on the sixth run of the deleter after
// the hand-over; layouts left at the deleter's end are deleted with it.
//
// One instance: the first menu task (main, network, pause) to ask creates
// it under itself; later asks keep it (and its parent). Layouts handed over
// are the ones made with ovn::memory::createTagged; the giver keeps no
// pointer to them. Handing a layout over twice is ignored: it is queued
// once and deleted once.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class OptionD2aDelayDelete final : public ovn::TaskBase {
public:
  // Runs a layout waits after its hand-over before the run that deletes it.
  static constexpr std::int32_t kCountdown = 5;

  // The instance under parent (task "OptionD2aDelayDelete", tag
  // "OptionD2aDelayDelete::instance__") unless one exists; null without
  // an instance and a parent.
  static OptionD2aDelayDelete* createInstance(ovn::TaskBase* parent);
  static OptionD2aDelayDelete* getInstance();
  ~OptionD2aDelayDelete() override;

  // Takes the layout over (see the file comment); null is ignored.
  void add(ovn::D2aTask* layout);
  // One run: each waiting layout counts down, one whose count is out is
  // deleted. The same run while the menu is paused.
  bool query() override { return true; }
  void execute(float dt) override;
  void executePaused(float dt) override { execute(dt); }

  std::uint32_t pendingCount() const { return entries_.count(); }
  bool isPending(const ovn::D2aTask* layout) const;

private:
  struct Entry {
    ovn::D2aTask* layout = nullptr;
    std::int32_t countdown = 0;
  };
  explicit OptionD2aDelayDelete(ovn::TaskBase* parent);

  ovn::SimpleVector<Entry> entries_;
};

}  // namespace vask
