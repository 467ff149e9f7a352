#include "engine/effect/effect_handle.h"

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_manager.h"

namespace ovn {
namespace {

// Places name through the loader's path resolver into path
// (Loader::kPathCapacity bytes); false for an empty name, and false with
// the load error for a name that cannot be placed.
bool placeName(char* path, const char* name) {
  if (!name || !*name) return false;
  if (Loader::resolvePath(path, name)) return true;
  ErrorMessage::reportLoadError(name);
  return false;
}

// Requests name, placed, through handle (which lets go of its core first).
template <class Handle>
void requestPlaced(Handle& handle, const char* name) {
  char path[Loader::kPathCapacity];
  if (placeName(path, name)) handle.load(path);
}

// True while handle loads; once it has stopped, data takes what get gives.
template <class Handle, class Data>
bool pollLoaded(const Handle& handle, const Data*& data, const Data* (Handle::*get)() const) {
  if (handle.isLoading()) return true;
  if (!data) data = (handle.*get)();
  return false;
}

}  // namespace

void EffectHandle::load(const char* name) {
  release();
  requestPlaced(handle_, name);
}

bool EffectHandle::isLoading() { return pollLoaded(handle_, data_, &LH_Effect::getEffectData); }

void EffectHandle::release() {
  handle_.release(false);
  data_ = nullptr;
}

void EfpHandle::load(const char* name) {
  release();
  requestPlaced(handle_, name);
}

bool EfpHandle::isLoading() { return pollLoaded(handle_, data_, &LH_Efp::getEfpData); }

void EfpHandle::release() {
  if (EffectManager* effects = EffectManager::getInstance()) effects->releasePackage(this, false);
  handle_.release(false);
  data_ = nullptr;
}

}  // namespace ovn
