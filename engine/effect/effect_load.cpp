#include "engine/effect/effect_load.h"

#include <atomic>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"

namespace ovn {
namespace {

// The format readers are not built: say so once per kind.
void noteUnread(std::atomic<bool>& noted, const char* text) {
  if (!noted.exchange(true) && ErrorMessage::instance_) ErrorMessage::instance_->add(text, true, false);
}

std::atomic<bool> effectsNoted{false};
std::atomic<bool> packagesNoted{false};

// The core of class T that handle holds once it is ready, or null.
template <class T>
const T* readyCore(const LoadHandle& handle) {
  // The record is written by the loader thread before READY is stored.
  LoadCore* held = handle.core();
  if (!held || held->state() != LOAD_STATE_READY) return nullptr;
  return dynamic_cast<const T*>(held);
}

}  // namespace

LoadState LoadEffect::process() {
  if (state() != LOAD_STATE_READ) return state();
  data_.path = path();
  noteUnread(effectsNoted, "[Effect]effect files are loaded but not read yet");
  return setState(LOAD_STATE_READY);
}

LoadState LoadEfp::process() {
  if (state() != LOAD_STATE_READ) return state();
  noteUnread(packagesNoted, "[Effect]effect packages are loaded but not parsed yet");
  return setState(LOAD_STATE_READY);
}

void LH_Effect::load(const char* name, std::int32_t) {
  release(false);
  Loader* loader = Loader::getInstance();
  if (!loader || !name) return;
  static constexpr char kExtension[] = ".eff";
  const char* dot = std::strrchr(name, '.');
  const std::uint64_t stem = dot ? static_cast<std::uint64_t>(dot - name) : std::strlen(name);
  if (stem + sizeof(kExtension) > Loader::kPathCapacity) {
    // Cut, the path would name another file.
    ErrorMessage::reportLoadError(name);
    return;
  }
  char path[Loader::kPathCapacity];
  std::memcpy(path, name, stem);
  std::memcpy(path + stem, kExtension, sizeof(kExtension));
  take(loader->request<LoadEffect>(path, true, nullptr));
}

const EffectData* LH_Effect::getEffectData() const {
  const LoadEffect* effect = readyCore<LoadEffect>(*this);
  return effect ? &effect->effectData() : nullptr;
}

void LH_Efp::load(const char* path, std::int32_t) {
  release(false);
  if (Loader* loader = Loader::getInstance()) take(loader->request<LoadEfp>(path, true, nullptr));
}

const EfpPackage* LH_Efp::getEfpData() const {
  const LoadEfp* package = readyCore<LoadEfp>(*this);
  return package ? &package->package() : nullptr;
}

}  // namespace ovn
