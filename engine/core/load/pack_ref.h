#pragma once
// PackRef: a game object's use of a memory pack (pack_archive.h).
//
// A reference holds one memory pack, or nothing. Between an open and the
// next release it counts as one user of the pack: while a pack has users
// its data stays loaded and its entries are served from memory; once it has
// none, the loader's per-frame step drops its data, or unmounts it when it
// was mounted by a reference that asked for mounting (autoUnmount).
//
// Threads: a reference is used by one thread at a time. Opening takes the
// loader's request mutex; the Sync forms run loader passes on the calling
// thread and must not be called with the request mutex held.

#include <cstdint>

namespace ovn {

class PackFile;

class PackRef {
public:
  PackRef() = default;
  // Releases the pack while the loader exists (packs with users are never
  // unmounted, so it is still there).
  ~PackRef();
  PackRef(const PackRef&) = delete;
  PackRef& operator=(const PackRef&) = delete;

  // Releases the pack held, then takes the memory pack of path (data path
  // "<dir>/<name>.pk"): the one mounted, or, when none is and mountIfMissing
  // is set, a new one with the table "<path>h" (syncTable: read the table
  // now). The pack becomes a user's (its data starts loading) and
  // autoUnmount follows mountIfMissing. Stays empty without a loader, when
  // no pack is found or mounted, or when the table path would not fit.
  void open(const char* path, bool mountIfMissing, bool syncTable);
  // open with syncTable, then waits until the pack's data has loaded or
  // failed.
  void openSync(const char* path, bool mountIfMissing);
  // One user less on the pack held; the reference becomes empty. Returns
  // the pack that was held (null when empty).
  PackFile* release();
  // The pack's isBusy; false when empty.
  bool isBusy() const;

  PackFile* pack() const { return pack_; }

private:
  PackFile* pack_ = nullptr;
};

}  // namespace ovn
