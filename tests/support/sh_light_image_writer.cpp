/*
 * Serialises probe volumes as a header, a table of volume offsets and the volumes, each with its
 * own table of block offsets followed by the blocks and their probes. Tables are written as zeros
 * first and patched once each target's position is known.
 */
#include "tests/support/sh_light_image_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {

namespace {

// Rows (x, y, z, translation) of a translation by sign * centre.
void placement(ByteWriter& w, const float centre[3], float sign) {
  // Three rows of an identity rotation plus the translation. Negating a translation inverts it, so
  // callers write +1 and then -1 for the two directions: centre (2, 3, 5) ends its last row with
  // 5, then -5.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) w.f32(r == c ? 1.0f : 0.0f);
    w.f32(sign * centre[r]);
  }
}

}  // namespace

// Cells count intervals, so each axis has one more probe than cells. Cells {2, 1, 3} give 3 * 4 =
// 12 for kind 1, which ignores y, and 3 * 2 * 4 = 24 for kind 2. Widening before the + 1 keeps the
// largest int32 from overflowing.
std::uint64_t shProbeCount(const SHProbeBlockSpec& block) {
  const std::uint64_t x = static_cast<std::uint64_t>(block.cells[0]) + 1;
  const std::uint64_t y = static_cast<std::uint64_t>(block.cells[1]) + 1;
  const std::uint64_t z = static_cast<std::uint64_t>(block.cells[2]) + 1;
  return block.kind == 1 ? x * z : block.kind == 2 ? x * y * z : 1;
}

std::vector<float> shConstantProbe(float r, float g, float b) {
  std::vector<float> probe(27, 0.0f);
  probe[0] = r;
  probe[1] = g;
  probe[2] = b;
  return probe;
}

std::vector<std::uint8_t> writeSHLightImage(const std::vector<SHVolumeSpec>& volumes, bool bigEndian) {
  ByteWriter w(bigEndian);
  w.u32(0);  // not read by the lights
  w.u16(0x0001);      // byte-order marker: 0x0100 when read in the other order
  w.u16(1);
  w.u16(static_cast<std::uint16_t>(volumes.size()));
  w.u16(0);
  const std::size_t volumeOffsets = w.size();
  for (std::size_t v = 0; v < volumes.size(); ++v) w.u32(0);
  w.align(16);
  for (std::size_t v = 0; v < volumes.size(); ++v) {
    const SHVolumeSpec& volume = volumes[v];
    const std::size_t at = w.size();
    // Offsets count from their own slot, not from the start of the image. With one volume the slot
    // is at 12 and the volume at 16, so 4 is stored.
    w.patchU32(volumeOffsets + v * 4, static_cast<std::uint32_t>(at - (volumeOffsets + v * 4)));
    w.fill(0x20);
    w.u16(0);
    w.u16(static_cast<std::uint16_t>(volume.blocks.size()));
    for (float e : volume.extents) w.f32(e);
    placement(w, volume.centre, 1.0f);
    placement(w, volume.centre, -1.0f);
    const std::size_t blockOffsets = w.size();
    for (std::size_t b = 0; b < volume.blocks.size(); ++b) w.u32(0);
    w.align(16);
    for (std::size_t b = 0; b < volume.blocks.size(); ++b) {
      const SHProbeBlockSpec& block = volume.blocks[b];
      const std::size_t blockAt = w.size();
      w.patchU32(blockOffsets + b * 4, static_cast<std::uint32_t>(blockAt - (blockOffsets + b * 4)));
      w.fill(0x20);
      w.u16(static_cast<std::uint16_t>(block.kind));
      w.u16(0);
      for (float e : block.extents) w.f32(e);
      for (std::int32_t n : block.cells) w.i32(n);
      placement(w, block.centre, 1.0f);
      placement(w, block.centre, -1.0f);
      const std::uint64_t floats = shProbeCount(block) * 27;
      // Writes exactly the count the block's kind and cells call for: missing floats become 0 and
      // surplus ones are dropped.
      for (std::uint64_t i = 0; i < floats; ++i) w.f32(i < block.probes.size() ? block.probes[i] : 0.0f);
      w.align(16);
    }
  }
  return w.bytes();
}

}  // namespace ovn::test
