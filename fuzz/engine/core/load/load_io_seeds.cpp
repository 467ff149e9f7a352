// Seeds of the loader I/O fuzz target: clean files, each kind of fault, and
// packs with good and damaged compressed entries.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"
#include "tests/support/pack_archive_writer.h"

namespace {

using ovn::test::ByteWriter;

// One file record: fault bits, pending polls, short-by, bytes.
void file(ByteWriter& w, std::uint8_t faults, std::uint8_t polls, std::uint8_t shortBy, const std::string& bytes) {
  w.u8(faults).u8(polls).u8(shortBy).u8(static_cast<std::uint8_t>(bytes.size())).text(bytes);
}

}  // namespace

OVN_FUZZ_SEEDS(load_io) {
  std::vector<ovn::fuzz::Seed> seeds;
  {
    ByteWriter w;
    w.u8(0).u8(3);
    file(w, 0, 0, 0, "plain");
    file(w, 0, 5, 0, "slow");
    file(w, 0, 0, 0, "");
    seeds.push_back(w.bytes());
  }
  {
    ByteWriter w;
    w.u8(4).u8(4);
    file(w, 1, 0, 0, "no open");
    file(w, 2, 0, 0, "no issue");
    file(w, 4, 3, 0, "failed read");
    file(w, 0, 2, 3, "short read");
    seeds.push_back(w.bytes());
  }
  for (std::uint8_t flags : {2, 3, 6}) {
    // A pack whose compressed entry is a real stream of 3 * its first byte.
    ByteWriter w;
    w.u8(flags).u8(2);
    file(w, 0, 1, 0, "loose");
    w.u8(0).u8(0).u8(0).u8(0);  // an empty file: fails
    // A zlib stream starts with 0x78: stated size 360.
    std::vector<std::uint8_t> rest = ovn::test::zlibCompress(std::vector<std::uint8_t>(360, 'x'));
    w.raw(rest.data(), rest.size());
    seeds.push_back(w.bytes());
  }
  {
    ByteWriter w;
    w.u8(2).u8(1);
    file(w, 0, 0, 0, "short");
    w.text("garbage that is no deflate stream");
    seeds.push_back(w.bytes());
  }
  return seeds;
}
