#include "engine/effect/effect_handle.h"

#include <cstdio>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_package.h"

namespace ovn {
namespace {

constexpr char kSwitchMark[] = "_switch.";
constexpr char kSwitchSuffix[] = "_switch";
constexpr std::uint64_t kStemCapacity = 256;      // 255 characters kept
constexpr std::uint64_t kExtensionCapacity = 32;  // 31 characters kept

// Places name through the loader's path resolver into path
// (Loader::kPathCapacity bytes); false for an empty name, and false with
// the load error for a name that cannot be placed.
bool placeName(char* path, const char* name) {
  if (!name || !*name) return false;
  if (Loader::resolvePath(path, name)) return true;
  ErrorMessage::reportLoadError(name);
  return false;
}

// True while handle loads; once it has stopped, data takes what get gives
// (written only when there is something: a failed handle polled from
// several places is never written).
template <class Handle, class Data>
bool pollLoaded(const Handle& handle, const Data*& data, const Data* (Handle::*get)() const) {
  if (handle.isLoading()) return true;
  if (!data) {
    if (const Data* loaded = (handle.*get)()) data = loaded;
  }
  return false;
}

// The load of name into handle: placed, the switch variant when asked,
// asynchronous or on this thread.
template <class Handle, class Data>
void loadPlaced(Handle& handle, const Data*& data, const Data* (Handle::*get)() const, const char* name,
                bool sync) {
  char path[Loader::kPathCapacity];
  if (!placeName(path, name)) return;
  if (!sync) {
    applySwitchVariant(path, sizeof(path));
    handle.load(path);
    return;
  }
  handle.loadSync(path, 0);
  if (!handle.isLoading() && !data) data = (handle.*get)();
}

}  // namespace

void applySwitchVariant(char* buffer, std::uint64_t capacity) {
  if (!buffer || capacity == 0) return;
  const EffectManager* effects = EffectManager::getInstance();
  if (!effects || !effects->switchLoadForce()) return;
  if (std::strstr(buffer, kSwitchMark)) return;
  const char* dot = std::strrchr(buffer, '.');
  if (!dot) return;
  const std::uint64_t stemLength = static_cast<std::uint64_t>(dot - buffer);
  const std::uint64_t extensionLength = std::strlen(dot);
  if (stemLength >= kStemCapacity || extensionLength >= kExtensionCapacity) return;
  if (stemLength + sizeof(kSwitchSuffix) - 1 + extensionLength >= capacity) return;
  char stem[kStemCapacity];
  char extension[kExtensionCapacity];
  std::memcpy(stem, buffer, stemLength);
  stem[stemLength] = '\0';
  std::memcpy(extension, dot, extensionLength + 1);
  std::snprintf(buffer, capacity, "%s%s%s", stem, kSwitchSuffix, extension);
}

// ---- EffectHandle ----

void EffectHandle::load(const char* name) {
  release();
  loadPlaced(handle_, data_, &LH_Effect::getEffectData, name, false);
}

void EffectHandle::loadSync(const char* name) {
  release();
  loadPlaced(handle_, data_, &LH_Effect::getEffectData, name, true);
}

bool EffectHandle::isLoading() { return pollLoaded(handle_, data_, &LH_Effect::getEffectData); }

void EffectHandle::release() {
  if (data_) {
    if (EffectManager* effects = EffectManager::getInstance()) effects->stopEffectFile(this);
  }
  handle_.release(false);
  data_ = nullptr;
}

std::uint32_t EffectHandle::getDurationFrames() const { return data_ ? data_->durationFrames : 0; }

std::uint32_t EffectHandle::getDuration(std::uint32_t emitCap) const {
  return data_ ? data_->getDuration(emitCap) : 0;
}

// ---- EfpHandle ----

void EfpHandle::load(const char* name) {
  release();
  loadPlaced(handle_, data_, &LH_Efp::getEfpData, name, false);
}

void EfpHandle::loadSync(const char* name) {
  release();
  loadPlaced(handle_, data_, &LH_Efp::getEfpData, name, true);
}

bool EfpHandle::isLoading() { return pollLoaded(handle_, data_, &LH_Efp::getEfpData); }

void EfpHandle::release() {
  if (data_) {
    if (EffectManager* effects = EffectManager::getInstance()) effects->releasePackage(this, false);
  }
  handle_.release(false);
  data_ = nullptr;
}

std::int32_t EfpHandle::getDurationFrames() const { return data_ ? data_->durationFrames : 0; }

std::uint64_t EfpHandle::getTotalFileSize() const { return data_ ? data_->sumEffectSizes() : 0; }

void EfpHandle::collectEffects(SimpleVector<EffectFileEntry>& list) const {
  if (data_) data_->collectEffectFiles(list);
}

}  // namespace ovn
