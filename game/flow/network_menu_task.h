#pragma once
// NetworkMenuTask: the network menu task, a MenuTaskBase singleton under
// the network role, whose current page takes the common menu's decided
// entries while no other menu task does. It holds the online top page (page
// 64): five entries, quick match (66), custom match (67), user information
// (68), ranking (71) and hero customise (72), whose decisions the room
// sequence reads (isPageDecided, pageItemId) while the page stays, and whose
// cancel leaves online play. The other online pages are added by their
// owners.
//
// Threads: the task tree's thread.

#include "game/flow/menu_task_base.h"

namespace vask {

class NetworkMenuTask final : public MenuTaskBase {
public:
  static constexpr std::int32_t kTopPage = 64;

  // The singleton, created under parent when absent (null without one).
  static NetworkMenuTask* createInstance(ovn::TaskBase* parent);
  static NetworkMenuTask* getInstance();
  ~NetworkMenuTask() override;

  // Shows page pageId: the current page leaves for it, or it opens when no
  // page is current.
  void gotoPage(std::int32_t pageId);
  // The current page closes without a page after it.
  void closeCurrentPage();

private:
  explicit NetworkMenuTask(ovn::TaskBase* parent);
};

}  // namespace vask
