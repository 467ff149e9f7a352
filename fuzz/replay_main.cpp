// Replays fuzz targets' corpora outside libFuzzer. A replay program holds
// every target of its area (each target's entry point renamed when its
// wrapper is compiled, and registered under the target's name): the first
// argument names the target, and every file of every folder (or file) named
// after it goes through that target once.
#include "fuzz/replay_registry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace ovn::fuzz {
namespace {

struct Entry {
  const char* name;
  ReplayTarget::TestOne test;
  ReplayTarget::Initialize initialize;
};

std::vector<Entry>& entries() {
  static std::vector<Entry> all;
  return all;
}

}  // namespace

ReplayTarget::ReplayTarget(const char* name, TestOne test, Initialize initialize) {
  entries().push_back({name, test, initialize});
}

int replayCorpus(ReplayTarget::TestOne test, ReplayTarget::Initialize initialize, int argc, char** argv) {
  if (initialize) initialize(&argc, &argv);
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path path(argv[i]);
    if (std::filesystem::is_directory(path)) {
      for (auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else {
      files.push_back(path);
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "no corpus files\n");
    return 1;
  }
  for (auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    test(bytes.data(), bytes.size());
  }
  std::printf("replayed %zu inputs\n", files.size());
  return 0;
}

}  // namespace ovn::fuzz

int main(int argc, char** argv) {
  using ovn::fuzz::entries;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TARGET CORPUS...\n", argv[0]);
    return 2;
  }
  for (const auto& entry : entries()) {
    if (std::strcmp(entry.name, argv[1]) != 0) continue;
    // The target sees its corpus as if it were the program's only arguments.
    argv[1] = argv[0];
    return ovn::fuzz::replayCorpus(entry.test, entry.initialize, argc - 1, argv + 1);
  }
  std::fprintf(stderr, "%s: no fuzz target named \"%s\"; this program holds:", argv[0], argv[1]);
  for (const auto& entry : entries()) std::fprintf(stderr, " %s", entry.name);
  std::fprintf(stderr, "\n");
  return 2;
}
