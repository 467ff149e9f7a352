#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"

namespace {

// posts, flags, then the listener's buffer, count, index and name id.
ovn::fuzz::Seed batch(std::uint8_t posts, std::uint8_t flags, std::int32_t buffer, std::int32_t count,
                      std::int32_t index, std::uint32_t nameHash) {
  ovn::test::ByteWriter out;
  out.u8(posts).u8(flags).i32(buffer).i32(count).i32(index).u32(nameHash);
  return out.bytes();
}

}  // namespace

OVN_FUZZ_SEEDS(state_batch) {
  return {
      batch(3, 1, 0, 3, 0, 2),             // an announced batch read whole
      batch(3, 0, 0, 3, 0, 2),             // read while it is still gathering
      batch(129, 1, 0, 129, 0, 129),       // past the reserve
      batch(250, 1, 1, 250, 0, 7),         // the other buffer
      batch(5, 3, 0, 0x7FFFFFFF, 0, 1),    // a count far past the batch
      batch(5, 1, 2, 5, 0, 1),             // a buffer that does not exist
      batch(5, 1, -1, 5, -3, 1),           // negative buffer and index
      batch(0, 2, 0, 10, 0, 0),            // an empty batch
  };
}
