// The sample tree's paths: several writers may hand in the same shared file
// (a cursor, a list item), but the tree is written in order and the last
// one wins on disk, so two different contents at one path would leave the
// game reading whichever writer happened to come last. A shared file is
// one writer's, or the same bytes from each.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

TEST(SampleTreePaths, AFileHandedInTwiceHoldsTheSameBytesEachTime) {
  const std::vector<ovn::test::SampleFile> files = ovn::test::buildSampleTree();
  std::map<std::string, const ovn::test::SampleFile*> first;
  for (const ovn::test::SampleFile& file : files) {
    auto [at, fresh] = first.emplace(file.path, &file);
    if (fresh) continue;
    EXPECT_EQ(at->second->bytes, file.bytes) << file.path << " is written twice with different contents";
  }
}

}  // namespace
}  // namespace vask::test
