// Seeds of the bundle fuzz target: bundles of area-like json2bin documents,
// with empty entries, repeated names and no entries at all.
#include "fuzz/seeds.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/json2bin_writer.h"

namespace {

std::vector<std::uint8_t> areaDocument(std::uint64_t value) {
  ovn::test::Json2BinSpec spec;
  spec.headerKind = 1;
  spec.headerRecordSize = 64;
  spec.headerRecords = {ovn::test::json2binRecord({value, 2, 0})};
  spec.blocks = {ovn::test::Json2BinBlockSpec{8, 2, {}, ovn::test::json2binRecord({value, value + 1})},
                 ovn::test::Json2BinBlockSpec{0, 0, {7, 7}, {}}};
  spec.strings = {"area"};
  spec.wideStrings = {u"area"};
  return ovn::test::writeJson2Bin(spec);
}

}  // namespace

OVN_FUZZ_SEEDS(bundle) {
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(ovn::test::writeBundle({}));
  seeds.push_back(ovn::test::writeBundle({{"area", areaDocument(1)}}));
  seeds.push_back(ovn::test::writeBundle(
      {{"area", areaDocument(1)}, {"empty", {}}, {"gadget", areaDocument(2)}, {"gadget", areaDocument(3)}}));
  seeds.push_back(ovn::test::writeBundle({{"", {'j', '2', 'b', 'M', 0}}, {"raw", {1, 2, 3}}}));
  return seeds;
}
