#include "engine/core/load/pack_ref.h"

#include <cstdio>

#include "engine/core/load/loader.h"
#include "engine/core/load/pack_archive.h"
#include "engine/core/thread.h"

namespace ovn {

PackRef::~PackRef() {
  if (Loader::getInstance()) release();
}

void PackRef::open(const char* path, bool mountIfMissing, bool syncTable) {
  release();
  Loader* loader = Loader::getInstance();
  if (!loader || !path) return;
  for (int attempt = 0; attempt < 2; ++attempt) {
    {
      // Found and acquired under the request mutex, so the per-frame upkeep
      // cannot unmount the pack between the two.
      thread::ScopedLock lock(loader->requestMutex());
      if (PackFile* pack = loader->findMemoryPack(path)) {
        pack->acquire();
        pack->autoUnmount_ = mountIfMissing ? 1 : 0;
        pack_ = pack;
        return;
      }
    }
    if (!mountIfMissing || attempt > 0) return;
    char tablePath[LoadCore::kPathCapacity];
    const int length = std::snprintf(tablePath, sizeof(tablePath), "%sh", path);
    if (length < 0 || static_cast<std::uint64_t>(length) >= sizeof(tablePath)) return;
    // Mounted outside the request mutex: a synchronous table read runs
    // loader passes, which take the update mutex first. The pack is then
    // taken by the second lookup above, never by the pointer mounting
    // returned, since until it has a user the upkeep may unmount it.
    if (!loader->mountMemoryPack(path, tablePath, syncTable)) return;
  }
}

void PackRef::openSync(const char* path, bool mountIfMissing) {
  open(path, mountIfMissing, true);
  if (pack_) pack_->waitForData();
}

PackFile* PackRef::release() {
  PackFile* pack = pack_;
  pack_ = nullptr;
  if (pack) pack->releaseUser();
  return pack;
}

bool PackRef::isBusy() const { return pack_ && pack_->isBusy(); }

}  // namespace ovn
