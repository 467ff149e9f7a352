#include "engine/core/load/load_core.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>

#include "engine/core/error_message.h"
#include "engine/core/load/load_core_orphans.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace ovn {
namespace {

struct OrphanTable {
  thread::Mutex mutex;
  std::unordered_set<const LoadCore*> cores;  // mutex
};

// Made on first use and never freed, so that a handle released during the
// program's static destruction still finds it.
OrphanTable& orphanTable() {
  static OrphanTable* table = new OrphanTable;
  return *table;
}

// Cores listed, so that the releases of a loader's ordinary life never
// lock. Raised under the mutex before the core's count is read there, so
// a release that reads 0 here has left orphanLoadCore a count of 0 to see.
std::atomic<std::uint64_t> orphanCount{0};

}  // namespace

void orphanLoadCore(LoadCore* core) {
  if (!core) return;
  OrphanTable& table = orphanTable();
  {
    thread::ScopedLock lock(table.mutex);
    orphanCount.fetch_add(1);
    if (core->refCount() != 0) {
      table.cores.insert(core);
      return;
    }
    orphanCount.fetch_sub(1);
  }
  LoadCore::destroy(core);
}

bool takeOrphanedLoadCore(const LoadCore* core) {
  if (orphanCount.load() == 0) return false;
  OrphanTable& table = orphanTable();
  thread::ScopedLock lock(table.mutex);
  if (table.cores.erase(core) == 0) return false;
  orphanCount.fetch_sub(1);
  return true;
}

std::string tooLargeReason(std::uint64_t size, std::uint64_t limit) {
  return std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " its kind takes";
}

LoadCore::LoadCore(const char* path) {
  const char* source = path ? path : "";
  std::uint64_t length = std::strlen(source);
  if (length >= kPathCapacity) {
    // Keep what fits for the notice, but never let the core be read or shared
    // as if it were that shorter path's file.
    std::memcpy(path_, source, kPathCapacity - 1);
    pathId_ = crc32String(path_);
    setState(LOAD_STATE_FAILED);
    return;
  }
  std::memcpy(path_, source, length + 1);
  pathId_ = crc32String(path_);
  // No path names no file: nothing is read.
  if (length == 0) setState(LOAD_STATE_FAILED);
}

LoadCore::~LoadCore() { freeData(); }

LoadState LoadCore::process() {
  if (state() != LOAD_STATE_READ) return state();
  return setState(LOAD_STATE_READY);
}

LoadState LoadCore::setState(LoadState state) {
  // Report first: once the final state is visible another thread may
  // destroy the core.
  if (state == LOAD_STATE_FAILED) ErrorMessage::reportLoadError(path_);
  return storeState(state);
}

LoadState LoadCore::fail(const char* reason) {
  const std::string text = std::string(path_) + " (" + (reason ? reason : "") + ")";
  ErrorMessage::reportLoadError(text.c_str());
  return storeState(LOAD_STATE_FAILED);
}

LoadState LoadCore::storeState(LoadState state) {
  state_.exchange(state);
  if (Loader* loader = Loader::getInstance()) loader->signalProgress();
  return state;
}

void LoadCore::addRef() {
  refCount_.fetch_add(1);
  keepCounter_.store(kKeepPasses, std::memory_order_relaxed);
}

bool LoadCore::tryAddRef() {
  std::int32_t count = refCount_.load();
  do {
    if (count <= 0) return false;
  } while (!refCount_.compare_exchange_weak(count, count + 1));
  keepCounter_.store(kKeepPasses, std::memory_order_relaxed);
  return true;
}

void LoadCore::release(bool discardNow) {
  std::int32_t count = refCount_.load();
  for (;;) {
    if (count == 1 && discardNow) {
      // Written before the last reference goes: after it the loader may
      // destroy the core at any moment.
      keepCounter_.store(0, std::memory_order_relaxed);
    }
    if (refCount_.compare_exchange_weak(count, count - 1)) break;
  }
  if (count != 1) return;
  // A core its loader left: nothing else will destroy it.
  if (takeOrphanedLoadCore(this)) {
    destroy(this);
    return;
  }
  if (Loader* loader = Loader::getInstance()) loader->requestCollection();
}

void LoadCore::tickKeep() {
  keepCounter_.fetch_sub(1, std::memory_order_relaxed);
  if (refCount() == 0) {
    if (Loader* loader = Loader::getInstance()) loader->setCollectionPending();
  }
}

std::uint8_t* LoadCore::freeData() {
  std::uint8_t* old = data_.exchange(nullptr);
  size_.exchange(0);
  memory::release(old);
  return old;
}

bool LoadCore::changeExtension(const char* extension) {
  const char* ext = extension ? extension : "";
  const char* dot = std::strrchr(path_, '.');
  std::uint64_t keep = dot ? static_cast<std::uint64_t>(dot - path_) + 1 : std::strlen(path_);
  std::uint64_t extLength = std::strlen(ext);
  std::uint64_t total = keep + (dot ? 0 : 1) + extLength;
  char changed[kPathCapacity];
  char resolved[kPathCapacity];
  if (total >= kPathCapacity) {
    setState(LOAD_STATE_FAILED);
    return false;
  }
  std::memcpy(changed, path_, keep);
  if (!dot) changed[keep++] = '.';
  std::memcpy(changed + keep, ext, extLength + 1);
  if (!Loader::resolvePath(resolved, changed)) {
    setState(LOAD_STATE_FAILED);
    return false;
  }
  std::memcpy(path_, resolved, std::strlen(resolved) + 1);
  pathId_ = crc32String(path_);
  return true;
}

void LoadCore::storeData(std::uint8_t* buffer, std::uint32_t size) {
  std::uint8_t* old = data_.exchange(buffer);
  memory::release(old);
  size_.exchange(size);
}

void LoadCore::destroy(LoadCore* core) {
  if (!core) return;
  core->~LoadCore();
  memory::release(core);
}

}  // namespace ovn
