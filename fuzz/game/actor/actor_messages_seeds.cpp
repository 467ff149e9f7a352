#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"

namespace {

// flags, code index (or raw code), then the five lists.
ovn::fuzz::Seed message(std::uint8_t flags, std::uint32_t code, std::initializer_list<std::int32_t> ints,
                        std::initializer_list<std::int32_t> ints2 = {}, std::initializer_list<float> floats = {},
                        std::initializer_list<std::uint8_t> bytes = {}) {
  ovn::test::ByteWriter out;
  out.u8(flags).u32(code).u8(static_cast<std::uint8_t>(ints.size()));
  for (std::int32_t v : ints) out.i32(v);
  out.u8(static_cast<std::uint8_t>(ints2.size()));
  for (std::int32_t v : ints2) out.i32(v);
  out.u8(static_cast<std::uint8_t>(floats.size()));
  for (float v : floats) out.f32(v);
  out.u8(0).u8(static_cast<std::uint8_t>(bytes.size()));
  for (std::uint8_t v : bytes) out.u8(v);
  return out.bytes();
}

}  // namespace

OVN_FUZZ_SEEDS(actor_messages) {
  return {
      message(4, 180001, {}),                                    // draw switch from an empty list
      message(4, 180003, {1, -1}),                               // pause byte kept
      message(4, 200042, {7}, {5}),                              // table B
      message(4, 200036, {0x7FFFFFFF}),                          // table A
      message(0x14, 180002, {1, 0}, {}, {}, {1}),                // roll call with a hero's name
      message(0x15, 180030, {1, 1, 2}),                          // area check online
      message(0x14, 180012, {1, 1, 3}, {}, {0.5f}, {0}),         // appearance, odd area: a point
      message(0x14, 180012, {1, 2, 0}),                          // appearance, no point: notice
      message(0x54, 180013, {1}),                                // swap
      message(4, 180040, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),       // a long all-listed watch
      message(4, 180042, {1}),                                   // count watch
      message(0x1C, 180044, {}, {}, {}, {1, 1}),                 // actor watch
      message(4, 180076, {1, 2, 3}, {}, {}, {1}),                // load request
      message(0x14, 180083, {}, {0}),                            // marker
      message(4, 180114, {1, 2, 3}, {1, 1}, {}, {1, 0}),         // gauge labels of a category
      message(6, 180025, {1}, {}, {-1e30f}, {1}),                // hit-point ratio
      message(0, 0xFFFFFFFF, {}),                                // an index past the table
  };
}
