#include "engine/core/load/load_handle.h"

#include "engine/core/load/loader.h"
#include "engine/core/thread.h"

namespace ovn {

namespace {

bool stillLoading(LoadState state) { return state == LOAD_STATE_QUEUED || state == LOAD_STATE_READ; }

// The longest pause of loadSync between two passes, microseconds (the waits
// round it up to 1 ms).
constexpr std::uint32_t kSyncPauseUs = 10;

}  // namespace

LoadHandle::~LoadHandle() { release(false); }

LoadState LoadHandle::loadSync(const char* path, std::int32_t flag) {
  load(path, flag);
  if (!core_) return LOAD_STATE_NONE;
  LoadState state = core_->state();
  if (!stillLoading(state)) return state;
  for (;;) {
    Loader* loader = Loader::getInstance();
    if (loader) loader->update();
    if (!core_) return LOAD_STATE_NONE;
    state = core_->state();
    if (!stillLoading(state)) return state;
    // The pause between passes ends early when the loader made progress
    // (this thread's own pass moved a read on, or the I/O thread did): only
    // a pass that found nothing to do costs up to a millisecond.
    if (loader) {
      loader->waitForProgress(kSyncPauseUs);
    } else {
      thread::sleepUs(kSyncPauseUs);
    }
  }
}

LoadState LoadHandle::getState() const { return core_ ? core_->state() : LOAD_STATE_NONE; }

bool LoadHandle::isLoading() const { return core_ && stillLoading(core_->state()); }

bool LoadHandle::isReady() const { return core_ && core_->state() == LOAD_STATE_READY && core_->data() != nullptr; }

const char* LoadHandle::getPath() const { return core_ ? core_->path() : nullptr; }

std::uint32_t LoadHandle::getPathId() const { return core_ ? core_->pathId() : 0; }

std::uint8_t* LoadHandle::getData() const { return core_ ? core_->data() : nullptr; }

std::uint32_t LoadHandle::getSize() const { return core_ ? core_->size() : 0; }

void LoadHandle::release(bool discardNow) {
  if (!core_) return;
  LoadCore* core = core_;
  core_ = nullptr;
  core->release(discardNow);
}

void LoadHandle::assign(const LoadHandle& other) {
  if (&other == this) return;
  // Take the reference first: other may share the core this handle holds.
  LoadCore* core = other.core_;
  if (core) core->addRef();
  release(false);
  core_ = core;
}

void LH_Binary::load(const char* path, std::int32_t) {
  release(false);
  if (Loader* loader = Loader::getInstance()) take(loader->request<LoadCore>(path, true, nullptr, maxFileSize_));
}

}  // namespace ovn
