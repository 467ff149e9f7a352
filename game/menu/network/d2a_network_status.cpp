/*
 * Keeps the single network status view, from setTask to destroyInstance. While one exists, setTask
 * returns it and ignores the layout passed in.
 */
#include "game/menu/network/d2a_network_status.h"

#include <new>

#include "engine/core/memory.h"

namespace vask {
namespace {

D2aNetworkStatus* instance = nullptr;

}  // namespace

D2aNetworkStatus* D2aNetworkStatus::setTask(ovn::D2aTask* layout) {
  if (!instance) {
    void* block = ovn::memory::allocate(sizeof(D2aNetworkStatus), "D2aNetworkStatus::setTask", 0);
    if (block) instance = new (block) D2aNetworkStatus(layout);
  }
  return instance;
}

D2aNetworkStatus* D2aNetworkStatus::getInstance() { return instance; }

void D2aNetworkStatus::destroyInstance() {
  D2aNetworkStatus* view = instance;
  if (!view) return;
  // Cleared before the destructor runs, so getInstance no longer returns a view that is being torn
  // down. The view was placed in an allocated block, hence the explicit destructor call and
  // release.
  instance = nullptr;
  view->~D2aNetworkStatus();
  ovn::memory::release(view);
}

void D2aNetworkStatus::close() {
  state_ = kStateClose;
  closing_ = true;
}

}  // namespace vask
