#pragma once
// LoadHandle: what users hold to use a file read by the resource loader.
//
// A handle points at one LoadCore (load_core.h) or at nothing, and holds one
// reference of it; several handles may share a core. Every query of a handle
// without a core returns the neutral value given below and none fails.
// Releasing (or destroying) a handle only releases its reference: the loader
// destroys the core later.
//
// Each handle type requests its own core class through load(); LH_Binary
// requests a plain LoadCore and so yields the raw bytes of a file.
//
// Threads: a handle is used by one thread at a time; handles of one core
// may live on different threads.

#include <cstdint>

#include "engine/core/load/load_core.h"

namespace ovn {

class LoadHandle {
public:
  LoadHandle() = default;
  // Releases the core as release(false) does.
  virtual ~LoadHandle();
  // A handle's reference is not copied implicitly: use assign.
  LoadHandle(const LoadHandle&) = delete;
  LoadHandle& operator=(const LoadHandle&) = delete;

  // Asks the loader for this handle type's core of path (releasing the core
  // held first). What flag means belongs to each handle type.
  virtual void load(const char* path, std::int32_t flag) = 0;

  // load, then loader passes on the calling thread until the state is final;
  // between two passes it waits for the loader to make progress, at most
  // about 1 ms. Returns the final state, or 0 when the handle holds no core (no
  // loader, a path longer than 255 characters).
  LoadState loadSync(const char* path, std::int32_t flag);

  // The core's state; 0 without a core.
  LoadState getState() const;
  // True while QUEUED or READ.
  bool isLoading() const;
  // True when READY and data is non-null.
  bool isReady() const;
  // The core's path, null without a core; its path id, 0 without a core.
  const char* getPath() const;
  std::uint32_t getPathId() const;
  // The bytes (followed by a zero byte) and their count; null and 0 without
  // a core, and possibly null while loading or after a failure.
  std::uint8_t* getData() const;
  std::uint32_t getSize() const;

  // Releases the core held (LoadCore::release) and forgets it.
  void release(bool discardNow);
  // Releases the core held, then shares other's core (adding a reference).
  void assign(const LoadHandle& other);

  LoadCore* core() const { return core_; }

protected:
  // For load() of the handle types: takes a core returned by Loader::request
  // (its reference now belongs to this handle); null leaves the handle empty.
  void take(LoadCore* core) { core_ = core; }

private:
  LoadCore* core_ = nullptr;
};

// What the owners of typed handles call from their destructors: releases
// the handle's core as its destructor does and leaves it empty, so the
// member's own destruction afterwards releases nothing twice.
inline void destroyLoadHandle(LoadHandle& handle) { handle.release(false); }

// The plain handle: the raw bytes of a file.
class LH_Binary : public LoadHandle {
public:
  // Files of a kind without a size of its own (LoadCore's default).
  LH_Binary() = default;
  // Files of a kind that takes at most maxFileSize bytes: a new core gets
  // that limit, so a larger file is refused before it is read.
  explicit LH_Binary(std::uint64_t maxFileSize) : maxFileSize_(maxFileSize) {}

  // Shared request of a plain LoadCore; flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  // The limit given at construction; 0 for none.
  std::uint64_t maxFileSize() const { return maxFileSize_; }

private:
  std::uint64_t maxFileSize_ = 0;
};

}  // namespace ovn
