// The invasion icon's geometry from random floats: the input gives the end
// points, then (progress rate, dt, end points) rounds of setProgress,
// update and setEndpoints, with and without the minimap's scale. The cell
// count stays in 1..99, the trail within its 600 vertices, the length and
// angle finite, and ends of moderate size give a finite trail.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/hud/minimap/icon_invasion.h"

namespace {

using ovn::fuzz::require;
using vask::IconInvasion;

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
  ovn::fuzz::ByteReader in(data, size);
  float source[2] = {in.padded<float>(), in.padded<float>()};
  float target[2] = {in.padded<float>(), in.padded<float>()};
  IconInvasion icon(size % 2 == 0, 1, 2, 3, source, target);
  check(icon, source, target);
  for (int round = 0; round < 16 && in.more(); ++round) {
    icon.setProgress(in.padded<float>());
    icon.update(in.padded<float>());
    source[0] = in.padded<float>();
    source[1] = in.padded<float>();
    target[0] = in.padded<float>();
    target[1] = in.padded<float>();
    icon.setEndpoints(source, target);
    check(icon, source, target);
  }
  return 0;
}
