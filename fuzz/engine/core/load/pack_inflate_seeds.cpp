// Seeds of the pack inflate fuzz target: zlib and gzip streams with their
// exact size, and with a size one off.
#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"
#include "tests/support/pack_archive_writer.h"

namespace {

ovn::fuzz::Seed input(std::uint32_t stated, const std::vector<std::uint8_t>& stream) {
  ovn::test::ByteWriter seed;  // little-endian
  seed.u32(stated).raw(stream.data(), stream.size());
  return seed.bytes();
}

}  // namespace

OVN_FUZZ_SEEDS(pack_inflate) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<std::uint8_t>((i * 13) ^ (i >> 3)));
  const auto size = static_cast<std::uint32_t>(bytes.size());
  const auto zlib = ovn::test::zlibCompress(bytes);
  const auto gzip = ovn::test::gzipCompress(bytes);
  return {input(size, zlib), input(size, gzip), input(size + 1, zlib), input(size - 1, gzip),
          input(0, ovn::test::zlibCompress({}))};
}
