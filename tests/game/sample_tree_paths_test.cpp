// The sample tree's paths: several writers may hand in the same shared file
// (a cursor, a list item), but the tree is written in order and the last
// one wins on disk, so two different contents at one path leave the game
// reading whichever writer happened to come last. kKnownTwice lists the
// paths whose writers still differ (the last one's is the file the game
// reads): each goes as its writers are made to agree, and the goal is none.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

const char* const kKnownTwice[] = {
    // The circuit writer's board, then the pause writer's bare board.
    "resource/common/d2anime/basecamp_g_circuit_00.d2b",
    // The options' side cursor, then the home base widgets' (twice).
    "resource/common/d2anime/com_p_cursor_side_00.d2b",
    // The command spells' filter, then the scene's.
    "resource/common/d2anime/com_p_filter_00.d2b",
    // The menu writer's room lock, then the network views'.
    "resource/common/d2anime/multi_p_icon_rock_00.d2b",
    // The command spells' map pointer, then the pause writer's.
    "resource/common/d2anime/pause_p_map_pointer_00.d2b",
    // Two panels of the battle files.
    "resource/target/win/texture/ui_com_square_00_00.dds",
    // The battle files' pointer, then the stage widgets'.
    "resource/target/win/texture/ui_com_eff_pointer_00_00.dds",
};

// The characters' small icons: the battle files write each twice (a
// character's picture, then a plain panel), and the masters' the stage
// widgets write again.
bool isKnownIcon(const std::string& path) {
  const std::string head = "resource/target/win/texture/ui_ch";
  const std::string tail = "_m01_charaicon_00_10.dds";
  return path.size() == head.size() + 3 + tail.size() && path.rfind(head, 0) == 0 &&
         path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

bool isKnown(const std::string& path) {
  return isKnownIcon(path) || std::find(std::begin(kKnownTwice), std::end(kKnownTwice), path) != std::end(kKnownTwice);
}

TEST(SampleTreePaths, AFileHandedInTwiceHoldsTheSameBytesEachTime) {
  const std::vector<ovn::test::SampleFile> files = ovn::test::buildSampleTree();
  std::map<std::string, const ovn::test::SampleFile*> first;
  for (const ovn::test::SampleFile& file : files) {
    auto [at, fresh] = first.emplace(file.path, &file);
    if (fresh || isKnown(file.path)) continue;
    EXPECT_EQ(at->second->bytes, file.bytes) << file.path << " is written twice with different contents";
  }
  // A known path whose writers came to agree leaves the list.
  for (const char* path : kKnownTwice) {
    std::vector<const ovn::test::SampleFile*> copies;
    for (const ovn::test::SampleFile& file : files) {
      if (file.path == path) copies.push_back(&file);
    }
    bool differ = false;
    for (const ovn::test::SampleFile* copy : copies) differ = differ || copy->bytes != copies.front()->bytes;
    EXPECT_TRUE(differ) << path << " is no longer written with different contents: take it off kKnownTwice";
  }
}

}  // namespace
}  // namespace vask::test
