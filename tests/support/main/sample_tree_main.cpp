// sample_tree: writes the sample resource tree (tests/support/sample_tree.h).
//
//   sample_tree TREE [WINPATH]
//
// Writes the tree afresh into the folder TREE (a file the generator no
// longer writes does not survive a rebuild) and, with WINPATH, writes that
// working-directory file naming TREE's absolute path, so the game binary
// beside it boots over the tree. Exit code 0 on success, 1 on a failure
// (with a message on standard error), 2 on a bad command line.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/sample_tree.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s TREE [WINPATH]\n", argv[0]);
    return 2;
  }
  std::error_code ec;
  const fs::path tree = fs::absolute(argv[1], ec);
  const fs::path staging = tree.string() + ".new";
  fs::remove_all(staging, ec);
  std::string error;
  if (!ovn::test::writeSampleTree(ovn::test::buildSampleTree(), staging.string(), &error)) {
    std::fprintf(stderr, "sample_tree: %s\n", error.c_str());
    return 1;
  }
  fs::remove_all(tree, ec);
  fs::rename(staging, tree, ec);
  if (ec) {
    std::fprintf(stderr, "sample_tree: cannot move %s to %s: %s\n", staging.c_str(), tree.c_str(), ec.message().c_str());
    return 1;
  }
  if (argc == 3) {
    std::ofstream winpath(argv[2], std::ios::binary | std::ios::trunc);
    winpath << tree.string() << "\n";
    if (!winpath) {
      std::fprintf(stderr, "sample_tree: cannot write %s\n", argv[2]);
      return 1;
    }
  }
  return 0;
}
