#include "fuzz/seeds.h"
#include "tests/support/d2b_writer.h"

OVN_FUZZ_SEEDS(d2b) {
  using namespace ovn::test;
  D2bLayout old = d2bFeatureLayout();
  old.version = 1408;
  D2bLayout first = d2bFeatureLayout();
  first.version = 1399;
  return {
      writeD2b(d2bFeatureLayout()),
      writeD2b(old),
      writeD2b(first),
      writeD2bLayoutReferring({"a", "b"}, {{"in", 0, 10}, {"loop", 10, 40}}),
      writeD2bLayout({{"in", 0, 10}}),
  };
}
