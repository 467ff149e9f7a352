// The invasion icon's geometry from random floats: the input gives the end
// points, then (progress rate, dt, end points) rounds of setProgress,
// update and setEndpoints, with and without the minimap's scale. The cell
// count stays in 1..99, the trail within its 600 vertices, the length and
// angle finite, and ends of moderate size give a finite trail.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz/check.h"
#include "game/hud/minimap/icon_invasion.h"

namespace {

using ovn::fuzz::require;
using vask::IconInvasion;

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t offset = 0;
  bool more() const { return offset < size; }
  float f32() {
    std::uint8_t bytes[4] = {};
    for (std::uint8_t& b : bytes) b = offset < size ? data[offset++] : 0;
    float v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
  }
};

bool moderate(const float* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!(std::fabs(v[i]) < 1e30f)) return false;
  }
  return true;
}

void check(const IconInvasion& icon, const float source[2], const float target[2]) {
  require(icon.getCellCount() >= 1 && icon.getCellCount() <= IconInvasion::kMaxCells);
  require(icon.getTrailVertexCount() <= IconInvasion::kMaxTrailVertices);
  require(std::isfinite(icon.getLength()) && icon.getLength() >= 0.0f);
  require(std::isfinite(icon.getAngle()));
  // Ends of moderate size give a finite trail.
  if (!moderate(source, 2) || !moderate(target, 2)) return;
  for (int v = 0; v < icon.getTrailVertexCount(); ++v) require(moderate(icon.getTrailPositions()[v], 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  float source[2] = {in.f32(), in.f32()};
  float target[2] = {in.f32(), in.f32()};
  IconInvasion icon(size % 2 == 0, 1, 2, 3, source, target);
  check(icon, source, target);
  for (int round = 0; round < 16 && in.more(); ++round) {
    icon.setProgress(in.f32());
    icon.update(in.f32());
    source[0] = in.f32();
    source[1] = in.f32();
    target[0] = in.f32();
    target[1] = in.f32();
    icon.setEndpoints(source, target);
    check(icon, source, target);
  }
  return 0;
}
