// Seeds of the json2bin fuzz target: documents of each header kind with
// blocks (with and without elements or extra bytes) and both pools.
#include "fuzz/seeds.h"
#include "tests/support/json2bin_writer.h"

namespace {

using ovn::test::Json2BinBlockSpec;
using ovn::test::Json2BinSpec;

Json2BinSpec document(std::int32_t kind, std::uint32_t recordSize, std::uint32_t records) {
  Json2BinSpec spec;
  spec.headerKind = kind;
  spec.headerRecordSize = recordSize;
  for (std::uint32_t i = 0; i < records; ++i) spec.headerRecords.push_back(ovn::test::json2binRecord({i, 1, 0}));
  // The first block fills only the last field, the other two only the third, with twelve bytes and
  // then three.
  spec.blocks = {Json2BinBlockSpec{8, 2, {}, ovn::test::json2binRecord({3, 4})},
                 Json2BinBlockSpec{0, 5, std::vector<std::uint8_t>(12, 1), {}},
                 Json2BinBlockSpec{4, 3, {1, 2, 3}, {}}};
  // An empty text sits between two filled ones in both pools, so a reader meets a zero-length
  // entry before the end.
  spec.strings = {"name", "", "text"};
  spec.wideStrings = {u"wide", u"", u"\u65e5\u672c"};
  return spec;
}

}  // namespace

OVN_FUZZ_SEEDS(json2bin) {
  std::vector<ovn::fuzz::Seed> seeds;
  // These kind and record size pairs match layouts in the fuzz target, so keep them in step. The
  // layout for 1 and 6 asks for four blocks, one more than document() writes.
  seeds.push_back(ovn::test::writeJson2Bin(document(0, 0, 0)));
  seeds.push_back(ovn::test::writeJson2Bin(document(1, 64, 1)));
  seeds.push_back(ovn::test::writeJson2Bin(document(2, 72, 3)));
  seeds.push_back(ovn::test::writeJson2Bin(document(2, 192, 2)));
  seeds.push_back(ovn::test::writeJson2Bin(document(1, 6, 1)));
  Json2BinSpec bare;
  seeds.push_back(ovn::test::writeJson2Bin(bare));
  return seeds;
}
