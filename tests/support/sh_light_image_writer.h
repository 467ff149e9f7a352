#pragma once
// Writes SH light images (the character lights' probe volumes) in either
// byte order. Placements are translations: a volume or block centred at
// centre, with its local-to-world and world-to-local rows written out.

#include <cstdint>
#include <vector>

namespace ovn::test {

struct SHProbeBlockSpec {
  std::int16_t kind = 0;  // 0 one probe, 1 2D grid over x and z, 2 3D grid
  float extents[3] = {1.0f, 1.0f, 1.0f};
  std::int32_t cells[3] = {0, 0, 0};  // nx, ny, nz
  float centre[3] = {0.0f, 0.0f, 0.0f};
  // 27 floats per probe (nine coefficients, R G B); zero-filled when short.
  std::vector<float> probes;
};

struct SHVolumeSpec {
  float extents[3] = {1.0f, 1.0f, 1.0f};
  float centre[3] = {0.0f, 0.0f, 0.0f};
  std::vector<SHProbeBlockSpec> blocks;
};

// The probes a block holds: 1, (nx + 1)(nz + 1) or (nx + 1)(ny + 1)(nz + 1).
std::uint64_t shProbeCount(const SHProbeBlockSpec& block);
// A probe whose coefficient 0 is (r, g, b) and the rest zero.
std::vector<float> shConstantProbe(float r, float g, float b);

std::vector<std::uint8_t> writeSHLightImage(const std::vector<SHVolumeSpec>& volumes, bool bigEndian = false);

}  // namespace ovn::test
