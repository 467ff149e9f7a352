#pragma once
// Json2binHandle<Core>: the load handle of a json2bin document read as the
// record type Core (a Json2BinCore subclass, json2bin.h).
//
// load asks the loader for a shared core of the path: a live Core of the
// same path is shared (one more reference), otherwise a new Core is made
// and queued. Readiness is read through LoadHandle::isLoading and getState;
// a document that Core refuses ends FAILED with the "LoadError: " notice, so
// a handle never waits for ever. Records and every address taken from them
// stay valid while some handle holds the core.
//
// Threads: as LoadHandle; read records only once getState() is READY.

#include <cstdint>

#include "engine/core/json2bin.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/load/loader.h"

namespace ovn {

template <class Core>
class Json2binHandle : public LoadHandle {
public:
  // Releases the core held, then a shared request of Core for path (the
  // flag is not used). No loader, or a path the loader refuses, leaves the
  // handle empty.
  void load(const char* path, std::int32_t flag = 1) override {
    (void)flag;
    release(false);
    if (Loader* loader = Loader::getInstance()) take(loader->request<Core>(path, true, nullptr));
  }

  // The core, null without one. The loader never hands this handle a core of
  // another class (a shared path of another class is refused).
  Core* get() const { return static_cast<Core*>(core()); }

  // Record i of a ready core; null without a core, before READY, or when i
  // is not below the record count.
  std::uint8_t* record(std::uint32_t i) const {
    Core* held = get();
    return held && held->state() == LOAD_STATE_READY ? held->headerRecord(i) : nullptr;
  }
};

}  // namespace ovn
