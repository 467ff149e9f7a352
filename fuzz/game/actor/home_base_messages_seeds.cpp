#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"

namespace {

// flags, code index, then the five lists: ints, ints2, floats, vectors,
// bytes (a count byte each, then the values).
struct Message {
  std::uint8_t flags;
  std::uint8_t code;
  std::vector<std::int32_t> ints;
  std::vector<std::int32_t> ints2;
  std::vector<float> vectors;  // four floats a vector
  std::vector<std::uint8_t> bytes;
};

ovn::fuzz::Seed messages(const std::vector<Message>& list) {
  ovn::test::ByteWriter out;
  for (const Message& m : list) {
    out.u8(m.flags).u8(m.code);
    out.u8(static_cast<std::uint8_t>(m.ints.size()));
    for (std::int32_t v : m.ints) out.i32(v);
    out.u8(static_cast<std::uint8_t>(m.ints2.size()));
    for (std::int32_t v : m.ints2) out.i32(v);
    out.u8(0);
    out.u8(static_cast<std::uint8_t>(m.vectors.size() / 4));
    for (float v : m.vectors) out.f32(v);
    out.u8(static_cast<std::uint8_t>(m.bytes.size()));
    for (std::uint8_t v : m.bytes) out.u8(v);
  }
  return out.bytes();
}

}  // namespace

OVN_FUZZ_SEEDS(home_base_messages) {
  return {
      // Place both at a point, show, activate.
      messages({{2, 0, {}, {}, {1, 0, 2, 0, 0, 1.5f, 0, 0}, {}},
                {3, 0, {}, {}, {4, 0, 4, 0}, {}},
                {0, 1, {}, {}, {}, {1}},
                {0, 2, {}, {}, {}, {}},
                {1, 2, {}, {}, {}, {}}}),
      // The master's views, paused input, pinned look and input block.
      messages({{1, 6, {}, {}, {}, {}},
                {1, 6, {}, {1}, {}, {}},
                {1, 6, {}, {-1}, {}, {}},
                {1, 3, {}, {}, {}, {1}},
                {1, 5, {12345}, {}, {}, {}},
                {1, 5, {}, {}, {}, {}},
                {1, 7, {}, {}, {}, {0}}}),
      // The icon of the NPC's character, on and off, and another character.
      messages({{0, 4, {}, {302}, {}, {1}}, {0, 4, {}, {5}, {}, {1}}, {0, 4, {}, {302}, {}, {}}}),
      // State batches: a real one, a huge count, a buffer that does not exist.
      messages({{5, 8, {}, {0, 3}, {}, {}},
                {5, 8, {}, {1, 0x7FFFFFFF}, {}, {}},
                {4, 8, {}, {7, 3}, {}, {}},
                {1, 8, {}, {-1, -1}, {}, {}}}),
      // Empty payloads everywhere.
      messages({{0, 0, {}, {}, {}, {}}, {1, 0, {}, {}, {}, {}}, {0, 9, {}, {}, {}, {}}, {1, 4, {}, {}, {}, {}}}),
  };
}
