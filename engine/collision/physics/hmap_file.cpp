/*
 * Turns loaded height-map bytes into a grid and answers ground-height queries from it. The core
 * checks the bytes once, then keeps a copy of the header and a pointer to the heights. The handle
 * reaches both through hmapCore(), which gives null until the core is ready. A query maps the
 * world point into the grid, takes the cell under it and three neighbours on the nearer sides, and
 * blends the four heights.
 */
#include "engine/collision/physics/hmap_file.h"

#include <cmath>
#include <cstring>

#include "engine/core/load/loader.h"

namespace jux {

namespace {

// A height that can take part in a look-up: not a hole, and not a value
// that would hand the caller a NaN or an infinite ground.
bool usableHeight(float h) { return std::isfinite(h) && h > HMapCore::kHole; }

// a is the value on the point's own side, so it wins at a cliff: 2.0 and 2.5 with t = 0.2 give
// 2.1, but 2.0 and 3.5 give 2.0 for every t.
float blend(float a, float b, float t) {
  if (std::fabs(a - b) > 1.0f) return a;  // cliffs stay sharp
  return (1.0f - t) * a + t * b;
}

}  // namespace

ovn::LoadState HMapCore::process() {
  if (state() != ovn::LOAD_STATE_READ) return state();
  const std::uint64_t size = this->size();
  if (size < sizeof(HMapHeader)) return setState(ovn::LOAD_STATE_FAILED);
  HMapHeader header;
  std::memcpy(&header, data(), sizeof(header));
  const std::uint64_t cells = static_cast<std::uint64_t>(header.width) * header.depth;
  if (header.width < kMinimumSide || header.depth < kMinimumSide || size != sizeof(HMapHeader) + 4 * cells) {
    return setState(ovn::LOAD_STATE_FAILED);
  }
  header_ = header;
  heights_ = reinterpret_cast<const float*>(data() + sizeof(HMapHeader));
  return setState(ovn::LOAD_STATE_READY);
}

void HMapFile::load(const char* path, std::int32_t) {
  release(false);
  if (ovn::Loader* loader = ovn::Loader::getInstance()) take(loader->request<HMapCore>(path, true, nullptr));
}

const HMapCore* HMapFile::hmapCore() const {
  ovn::LoadCore* held = core();
  if (!held || held->state() != ovn::LOAD_STATE_READY) return nullptr;
  return dynamic_cast<const HMapCore*>(held);
}

bool HMapFile::getHeight(const ovn::math::Vector4& p, float* out) const {
  const HMapCore* core = hmapCore();
  if (!core || !out) return false;
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  const HMapHeader& header = core->header();
  // Inverted on each call, so a change to placement_ takes effect at the next query.
  const ovn::math::Matrix4 toMap = ovn::math::matrixInverse(placement_);
  const ovn::math::Vector4 m = ovn::math::transform(ovn::math::Vector4{p.x, p.y, p.z, 1.0f}, toMap);
  const std::uint32_t w = header.width;
  const std::uint32_t d = header.depth;
  const float fx = static_cast<float>(w / 2) + (m.x - header.centerX);
  const float fz = static_cast<float>(d / 2) + (m.z - header.centerZ);
  // Only the cells 1 to W-2 (D-2) have neighbours on both sides. Tested on
  // the floats, so that NaN and huge values never reach the truncation.
  if (!(fx >= 1.0f) || !(static_cast<double>(fx) < static_cast<double>(w) - 1.0)) return false;
  if (!(fz >= 1.0f) || !(static_cast<double>(fz) < static_cast<double>(d) - 1.0)) return false;
  const std::uint32_t ix = static_cast<std::uint32_t>(fx);
  const std::uint32_t iz = static_cast<std::uint32_t>(fz);
  const float rx = fx - static_cast<float>(ix);
  const float rz = fz - static_cast<float>(iz);
  // A cell's height counts at its middle, fraction 0.5. fx = 4.2 gives ix 4, nx 3 and tx 0.3, so
  // the weights are 0.7 and 0.3; at the border 4.0 both cells weigh half, and the surface meets
  // there.
  const std::uint32_t nx = rx < 0.5f ? ix - 1 : ix + 1;
  const std::uint32_t nz = rz < 0.5f ? iz - 1 : iz + 1;
  const float tx = std::fabs(rx - 0.5f);
  const float tz = std::fabs(rz - 0.5f);

  const float* heights = core->heights();
  auto at = [&](std::uint32_t x, std::uint32_t z) { return heights[static_cast<std::uint64_t>(z) * w + x]; };
  const float h00 = at(ix, iz);
  const float h10 = at(nx, iz);
  const float h01 = at(ix, nz);
  const float h11 = at(nx, nz);
  // One hole among the four refuses the query, even where its weight is 0.
  if (!usableHeight(h00) || !usableHeight(h10) || !usableHeight(h01) || !usableHeight(h11)) return false;

  const float a = blend(h00, h10, tx);
  const float b = blend(h01, h11, tx);
  *out = blend(a, b, tz) + placement_.row[3].y;
  return true;
}

}  // namespace jux
