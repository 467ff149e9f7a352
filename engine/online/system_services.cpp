/*
 * Each service is a file-local pointer that goes from null to one object and back. The create
 * functions fill it through make, and the destroy functions empty it through end. The getters
 * return it as it stands, so callers see null before creation, after destruction and when the
 * allocation failed.
 */
#include "engine/online/system_services.h"

#include <new>

#include "engine/core/memory.h"

namespace jux {
namespace {

// Without a block no constructor runs and the global stays null, so a later createInstance tries
// again.
template <class T>
T* make(const char* tag) {
  void* block = ovn::memory::allocateFrom(sizeof(T), tag, ovn::memory::getCurrentAllocator());
  return block ? new (block) T() : nullptr;
}

template <class T>
void end(T*& global) {
  // The global is cleared before the destructor runs, so a lookup made during destruction finds
  // null and a second destroy does nothing.
  T* object = global;
  global = nullptr;
  if (!object) return;
  // For qdrSystem, T is the base class, and the virtual destructor is what reaches QdrSystemWin.
  object->~T();
  ovn::memory::release(object);
}

SharePlay* sharePlay = nullptr;
SystemService* systemService = nullptr;
QdrCes* qdrCes = nullptr;
userservice::QdrSystem* qdrSystem = nullptr;

}  // namespace

void SharePlay::createInstance() {
  if (!sharePlay) sharePlay = make<SharePlay>("SharePlay");
}
void SharePlay::destroyInstance() { end(sharePlay); }
SharePlay* SharePlay::getInstance() { return sharePlay; }

void SystemService::createInstance() {
  if (!systemService) systemService = make<SystemService>("SystemService");
}
void SystemService::destroyInstance() { end(systemService); }
SystemService* SystemService::getInstance() { return systemService; }

void QdrCes::createInstance() {
  if (!qdrCes) qdrCes = make<QdrCes>("QdrCes");
}
void QdrCes::destroyInstance() { end(qdrCes); }
bool QdrCes::exists() { return qdrCes != nullptr; }

void userservice::QdrSystem::createInstance() {
  if (!qdrSystem) qdrSystem = make<QdrSystemWin>("QdrSystem");
}
void userservice::QdrSystem::destroyInstance() { end(qdrSystem); }
userservice::QdrSystem* userservice::QdrSystem::getInstance() { return qdrSystem; }

}  // namespace jux
