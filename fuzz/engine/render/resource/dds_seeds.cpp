// Seeds of the DDS fuzz target: one file of each shape the reader takes
// (plain and block-compressed 2D chains, a cube, a volume, a 1D array and
// an array of cubes with the extension header) and a few damaged ones.
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/dds_writer.h"

OVN_FUZZ_SEEDS(dds) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds = {
      makeDds2D(8, 8, 4, 87).bytes(),
      makeDds2D(8, 8, 3, 71).bytes(),
      makeDds2D(16, 8, 2, 77).bytes(),
      makeDdsCube(4, 3, 28).bytes(),
      makeDdsVolume(4, 4, 4, 3, 61).bytes(),
      makeDdsDx10(2, 8, 1, 1, 2, 3, 28).bytes(),
      makeDdsDx10(3, 4, 4, 1, 2, 2, 87, true).bytes(),
      makeDdsDx10(4, 4, 4, 4, 1, 1, 10).bytes(),
  };
  DdsFile truncated = makeDds2D(8, 8, 4, 87);
  truncated.pixels.resize(100);
  seeds.push_back(truncated.bytes());
  DdsFile huge = makeDdsDx10(3, 1, 1, 1, 1, 1, 2);
  huge.width = 16384;
  huge.height = 16384;
  seeds.push_back(huge.bytes());
  return seeds;
}
