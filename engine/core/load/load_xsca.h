#pragma once
// LoadXsca and LH_Xsca: camera animation files (".xsca") through the loader.
//
// Processing builds one XSCAObject over the core's bytes (which it rewrites
// in place for big-endian files and which outlive it) and decodes every
// animation before it reports READY, so users only read the object. When the
// object cannot be allocated the core still becomes READY and getObject
// gives null.

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"

namespace ovn {

class XSCAObject;

class LoadXsca : public LoadCore {
public:
  explicit LoadXsca(const char* path) : LoadCore(path) {}
  // Destroys and frees the object, then the bytes.
  ~LoadXsca() override;

  LoadState process() override;
  // Camera animations: a few curves of minutes each.
  static constexpr std::uint64_t kMaxFileSize = 4ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // Null until processed, or when it could not be allocated.
  XSCAObject* object() const { return object_; }

private:
  XSCAObject* object_ = nullptr;
};

class LH_Xsca : public LoadHandle {
public:
  // Shared request of a LoadXsca core; flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  // The decoded file; null without a core, before it is ready, or when the
  // core of this path is not a camera animation core.
  XSCAObject* getObject() const;
};

}  // namespace ovn
