#pragma once
// LoadFont and LH_Font: the loader's core and handle of outline font files
// (TrueType or OpenType). The core keeps the file's bytes as read and does no
// processing; FreeType reads the face straight from them, so the handle must
// hold the core as long as the face is open.

#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"

namespace ovn {

class LoadFont : public LoadCore {
public:
  explicit LoadFont(const char* path) : LoadCore(path) {}
  // A face with its CJK ranges runs to some twenty megabytes.
  static constexpr std::uint64_t kMaxFileSize = 32ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }
};

class LH_Font : public LoadHandle {
public:
  // Releases the core held, then takes the shared LoadFont core of path.
  // flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  void request(const char* path) { load(path, 0); }
};

}  // namespace ovn
