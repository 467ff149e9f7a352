#pragma once
// NetworkMenuTask: the network menu task, a MenuTaskBase singleton under
// the network role, whose current page takes the common menu's decided
// entries while no other menu task does. It holds no pages of
// its own; the network pages are added by their owner.
//
// Threads: the task tree's thread.

#include "game/flow/menu_task_base.h"

namespace vask {

class NetworkMenuTask final : public MenuTaskBase {
public:
  // The singleton, created under parent when absent (null without one).
  static NetworkMenuTask* createInstance(ovn::TaskBase* parent);
  static NetworkMenuTask* getInstance();
  ~NetworkMenuTask() override;

private:
  explicit NetworkMenuTask(ovn::TaskBase* parent);
};

}  // namespace vask
