// Seeds of the skeleton file fuzz target: files of each layout made by the
// test writer, one with a branch, an orientation and trailing records, and a
// cut one.
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/skeleton_file_writer.h"

OVN_FUZZ_SEEDS(skeleton_file) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;
  for (char version : {'0', '1', '2'}) seeds.push_back(writeSkeletonFile(skeletonChain(4, version)));
  SkeletonFileSpec branched = skeletonChain(3);
  branched.joints[1].nextSibling = 2;
  branched.joints[1].firstChild = -1;
  branched.joints[2].attributes = 0x0001;
  branched.joints[2].orientation = {0.5f, 1.0f, -0.25f};
  branched.joints[0].rotation = {10.0f, 90.0f, 45.0f};
  branched.trailing.resize(2);
  seeds.push_back(writeSkeletonFile(branched));
  std::vector<std::uint8_t> cut = writeSkeletonFile(branched);
  cut.resize(100);
  seeds.push_back(cut);
  return seeds;
}
