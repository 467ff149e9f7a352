// Height-map files: the input is a whole file, loaded through the loader as
// the game loads it; a ready map is then asked for heights across its grid
// and around it, under a plain and a rotated placement. Every height found
// must lie between the lowest and highest cell it can come from, shifted by
// the placement's height.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/collision/physics/hmap_file.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using ovn::math::Matrix4;
using ovn::math::Vector4;

// Probes the map under placement at points spread over the grid and past
// its edges.
void probe(const jux::HMapFile& file, const jux::HMapCore& core) {
  const jux::HMapHeader& header = core.header();
  const float* heights = core.heights();
  const std::uint64_t cells = static_cast<std::uint64_t>(header.width) * header.depth;
  float low = INFINITY;
  float high = -INFINITY;
  for (std::uint64_t i = 0; i < cells; ++i) {
    if (std::isfinite(heights[i]) && heights[i] > jux::HMapCore::kHole) {
      low = std::min(low, heights[i]);
      high = std::max(high, heights[i]);
    }
  }
  const Matrix4 toWorld = file.placement_;
  const float lift = toWorld.row[3].y;
  const float spanX = static_cast<float>(header.width) + 2.0f;
  const float spanZ = static_cast<float>(header.depth) + 2.0f;
  constexpr int kSteps = 13;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      // Map-space points from one cell before the grid to one after.
      const float mx = header.centerX - spanX / 2 + spanX * static_cast<float>(i) / kSteps;
      const float mz = header.centerZ - spanZ / 2 + spanZ * static_cast<float>(j) / kSteps;
      const Vector4 world = ovn::math::transform(Vector4{mx, 0.0f, mz, 1.0f}, toWorld);
      float height = NAN;
      if (!file.getHeight(world, &height)) continue;
      require(std::isfinite(height) || !std::isfinite(lift));
      // Blends stay between their inputs (with float rounding).
      const float slack = 1e-3f * (1.0f + std::max(std::fabs(low), std::fabs(high)));
      require(height - lift >= low - slack && height - lift <= high + slack);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kPath = "stage/fuzz.hmap";
  platform::file::addMemoryFile(kPath, data, size);
  ovn::Loader::create();
  {
    Matrix4 turned = ovn::math::makeRotationY(0.5f);
    turned.row[3] = Vector4{3.0f, -2.0f, 1.0f, 1.0f};
    jux::HMapFile plain(ovn::math::matrixIdentity());
    jux::HMapFile placed(turned);
    const ovn::LoadState state = plain.loadSync(kPath, 0);
    require(state == ovn::LOAD_STATE_READY || state == ovn::LOAD_STATE_FAILED);
    placed.load(kPath);
    require(placed.core() == plain.core());
    const jux::HMapCore* core = plain.hmapCore();
    require((state == ovn::LOAD_STATE_READY) == (core != nullptr));
    if (core) {
      const jux::HMapHeader& header = core->header();
      require(header.width >= 3 && header.depth >= 3);
      require(32 + 4 * static_cast<std::uint64_t>(header.width) * header.depth == size);
      probe(plain, *core);
      probe(placed, *core);
    } else {
      float height = 0.0f;
      require(!plain.getHeight(Vector4{}, &height));
    }
  }
  ovn::Loader::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
