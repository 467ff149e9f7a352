#pragma once
// The replay programs' table of fuzz targets (replay_main.cpp). Each
// target's generated wrapper compiles the target's source with its entry
// points renamed and registers them here under the target's name, so that
// one program can replay the corpora of many targets.

#include <cstddef>
#include <cstdint>

namespace ovn::fuzz {

struct ReplayTarget {
  using TestOne = int (*)(const std::uint8_t* data, std::size_t size);
  using Initialize = int (*)(int* argc, char*** argv);
  ReplayTarget(const char* name, TestOne test, Initialize initialize);
};

// Runs every file of the folders or files argv[1..] through test, once each,
// in name order; 1 when there is none.
int replayCorpus(ReplayTarget::TestOne test, ReplayTarget::Initialize initialize, int argc, char** argv);

}  // namespace ovn::fuzz
