// Seeds of the pack table fuzz target: whole archives (u32 little-endian
// table length, the table, the data) with stored, zlib and gzip entries,
// and a few damaged ones.
#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"
#include "tests/support/pack_archive_writer.h"

namespace {

using ovn::test::PackArchiveFiles;
using ovn::test::PackArchiveWriter;
using ovn::test::PackCompression;

ovn::fuzz::Seed input(const PackArchiveFiles& files) {
  ovn::test::ByteWriter seed;  // little-endian
  // The length goes first because the fuzz target uses it to split the table from the data.
  seed.u32(static_cast<std::uint32_t>(files.table.size()));
  seed.raw(files.table.data(), files.table.size()).raw(files.data.data(), files.data.size());
  return seed.bytes();
}

PackArchiveFiles sample() {
  std::string text;
  // Ten lines of 26 bytes and thirty of 27 give 1070 bytes, repetitive enough to compress well.
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + " of the sample file\n";
  // The paths match those the fuzz target reads; z.bin is requested there in other case and with
  // backslashes.
  return PackArchiveWriter()
      .gap(3)
      .add("resource/common/x.bin", "stored bytes")
      .add("resource/common/z.bin", text, PackCompression::kZlib)
      .add("resource/common/g.bin", text, PackCompression::kGzip)
      .add("a.bin", "")
      .add("resource/common/last.bin", "the end")
      .build();
}

}  // namespace

OVN_FUZZ_SEEDS(pack_table) {
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(input(sample()));
  seeds.push_back(input(PackArchiveWriter().add("resource/common/x.bin", "only").build()));
  seeds.push_back(input(PackArchiveWriter().build()));
  PackArchiveFiles countTooLarge = sample();
  // Five files were added, so a 9 in this byte states more entries than the table holds.
  countTooLarge.table[3] = 9;
  seeds.push_back(input(countTooLarge));
  PackArchiveFiles cutData = sample();
  // The table stays intact, so its later entries reach beyond the data.
  cutData.data.resize(cutData.data.size() / 2);
  seeds.push_back(input(cutData));
  PackArchiveFiles badStream = sample();
  // Entry 1 is the zlib-compressed z.bin. Skipping four bytes keeps the two-byte zlib header, so
  // inflation starts and meets the damage inside the stream.
  for (std::size_t i = badStream.files[1].dataOffset + 4; i < badStream.files[1].dataOffset + 12; ++i) {
    badStream.data[i] ^= 0x3C;
  }
  seeds.push_back(input(badStream));
  return seeds;
}
