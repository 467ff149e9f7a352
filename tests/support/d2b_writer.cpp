#include "tests/support/d2b_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeD2bLayout(const std::vector<D2bSection>& sections) {
  ByteWriter w(true);
  // Header: version, the eight object counts, loop start and end.
  w.u32(1400).fill(8 * 4).f32(0.0f).f32(-1.0f);
  // Table sizes: byte code, three key pools, user floats, six variable
  // lists, formulas, sections, point tags, sound tags.
  for (int i = 0; i < 12; ++i) w.u32(0);
  w.u32(static_cast<std::uint32_t>(sections.size())).u32(0).u32(0);
  // The formula block's character size (no formulas follow).
  w.u32(0);
  // Sections: the name buffer (each name at an even offset), then the frames.
  ByteWriter names(true);
  for (const D2bSection& section : sections) {
    names.text(section.name, true);
    names.align(2);
  }
  w.u32(static_cast<std::uint32_t>(names.size())).raw(names.bytes().data(), names.size());
  for (const D2bSection& section : sections) w.u32(section.start).u32(section.end);
  // No point tags, no sound tags.
  w.u32(0).u32(0);
  return w.bytes();
}

std::vector<std::uint8_t> writeD2bKeyPool(const std::vector<D2bKey>& keys, bool intValues) {
  ByteWriter w(true);
  for (const D2bKey& key : keys) {
    w.i32(key.frame);
    if (intValues) {
      w.i32(static_cast<std::int32_t>(key.value));
    } else {
      w.f32(key.value);
    }
    w.i32(key.curve);
  }
  return w.bytes();
}

}  // namespace ovn::test
