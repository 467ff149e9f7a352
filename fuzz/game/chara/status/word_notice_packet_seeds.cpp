/*
 * Builds five single-packet inputs: notices 1 and 0 from member 1, then an index of 2, another
 * sender and a payload cut to three bytes.
 */
#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"

namespace {

// The sender byte, then the payload.
ovn::fuzz::Seed packet(std::uint8_t sender, std::int32_t index) {
  ovn::test::ByteWriter out;
  out.u8(sender).i32(index);
  return out.bytes();
}

}  // namespace

OVN_FUZZ_SEEDS(word_notice_packet) {
  ovn::fuzz::Seed shortPayload = packet(1, 1);
  shortPayload.pop_back();
  return {packet(1, 1), packet(1, 0), packet(1, 2), packet(3, 1), shortPayload};
}
