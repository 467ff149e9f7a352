#pragma once
// Height-map files: the ground height of a stage area on a regular grid, for
// height look-ups without a ray test.
//
// Layout (little-endian): 16 bytes not read; u32 W (columns, x) at 16; u32 D
// (rows, z) at 20; f32 x and z of the grid centre in map space at 24 and 28;
// from 32, W x D f32 heights row by row (column x of row z at z x W + x).
// One cell is one unit of map space. A height of -3.4028235e38 (the most
// negative float) or less marks a hole.
//
// HMapCore is the loaded, shared form of one file; it keeps the file's
// bytes and points into them. A file whose grid is smaller than 3 x 3 or
// whose size is not exactly 32 + 4 x W x D fails (FAILED, with the loader's
// notice), since a look-up reads the cells around the one it falls in.
//
// HMapFile is a handle that places the grid in the world with a matrix and
// answers height queries.
//
// Threads: a core is processed on the loader's worker; a handle is used by
// one thread at a time once its core is ready.

#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/matrix.h"

namespace jux {

struct HMapHeader {
  std::uint8_t unread[16];
  std::uint32_t width;
  std::uint32_t depth;
  float centerX;
  float centerZ;
};
static_assert(sizeof(HMapHeader) == 32);

class HMapCore : public ovn::LoadCore {
public:
  static constexpr std::uint32_t kMinimumSide = 3;
  // Heights at or below this mark a hole (the most negative float).
  static constexpr float kHole = -3.4028235e38f;

  explicit HMapCore(const char* path) : ovn::LoadCore(path) {}

  // In READ: copies the header, points the heights into the data and stores
  // READY; a file of unusable dimensions or size stores FAILED. Other states
  // are only returned.
  ovn::LoadState process() override;
  // The file's bytes are read into the "Collision" heap.
  std::int32_t heapIndex() const override { return 3; }
  // A grid of some 2,900 x 2,900 heights, far larger than any stage area.
  static constexpr std::uint64_t kMaxFileSize = 32ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  const HMapHeader& header() const { return header_; }
  // W x D heights; null unless ready.
  const float* heights() const { return heights_; }

private:
  HMapHeader header_ = {};
  const float* heights_ = nullptr;
};

class HMapFile : public ovn::LoadHandle {
public:
  // placement maps map space to world space (rows X, Y, Z, translation).
  explicit HMapFile(const ovn::math::Matrix4& placement) : placement_(placement) {}

  // Releases the core held, then takes the shared HMapCore of path; flag is
  // ignored.
  void load(const char* path, std::int32_t flag = 0) override;

  // The ground height under world position p (its y is ignored), blended
  // bilinearly with the neighbouring cells except across steps of more than
  // 1.0, plus the y of the placement's translation (its rotation and scale
  // apply only to the look-up position). False without a ready core, for a
  // position outside the grid's inner cells, over a hole, or when p or the
  // position in map space is not finite.
  bool getHeight(const ovn::math::Vector4& p, float* out) const;

  // The core when it is a height map and ready; else null.
  const HMapCore* hmapCore() const;

  ovn::math::Matrix4 placement_;
};

}  // namespace jux
