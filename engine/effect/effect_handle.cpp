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
  if (ErrorMessage::instance_) ErrorMessage::instance_->addLoadError(name);
  return false;
}

}  // namespace

void EffectHandle::load(const char* name) {
  release();
  char path[Loader::kPathCapacity];
  if (placeName(path, name)) handle_.load(path);
}

bool EffectHandle::isLoading() {
  if (handle_.isLoading()) return true;
  if (!data_) data_ = handle_.getEffectData();
  return false;
}

void EffectHandle::release() {
  handle_.release(false);
  data_ = nullptr;
}

void EfpHandle::load(const char* name) {
  release();
  char path[Loader::kPathCapacity];
  if (placeName(path, name)) handle_.load(path);
}

bool EfpHandle::isLoading() {
  if (handle_.isLoading()) return true;
  if (!data_) data_ = handle_.getEfpData();
  return false;
}

void EfpHandle::release() {
  if (EffectManager* effects = EffectManager::getInstance()) effects->releasePackage(this, false);
  handle_.release(false);
  data_ = nullptr;
}

}  // namespace ovn
