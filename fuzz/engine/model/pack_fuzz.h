#pragma once
// What the model pack fuzz targets share: the loader and error list made
// once, the pack handed over as the memory file "fuzz.mdl", and the limit on
// what they build: graphs and condition trees up to 16 MiB. A strings count
// word alone can ask for gigabytes, and building larger ones only repeats
// the same placement.

#include <cstddef>
#include <cstdint>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/model/node_tree.h"
#include "engine/model/pack_blocks.h"
#include "engine/model/scene_graph.h"
#include "fuzz/check.h"
#include "platform/file/file.h"

namespace ovn::fuzz {

inline constexpr const char* kPackPath = "fuzz.mdl";

inline bool packWithinLimits(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint64_t kMaxGraph = std::uint64_t{16} << 20;
  PackBlocks blocks;
  if (!readPackBlocks(data, size, &blocks)) return true;  // refused before any sizing
  for (std::uint32_t i : {0u, 5u}) {
    const PackBlocks::Block b = blocks.block(i);
    if (b.data && SceneGraph::computeSize(b.data, b.size) > kMaxGraph) return false;
  }
  const PackBlocks::Block conditions = blocks.block(2);
  return !conditions.data || NodeTree::computeSize(conditions.data, conditions.size) <= kMaxGraph;
}

// The loader with the pack as kPackPath, or null when the pack passes the
// limit (the run then does nothing).
inline Loader* beginPackRun(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    ErrorMessage::create();
    Loader::create();
    return Loader::getInstance() != nullptr;
  }();
  require(started);
  if (!packWithinLimits(data, size)) return nullptr;
  platform::file::addMemoryFile(kPackPath, data, size);
  return Loader::getInstance();
}

// Collects what the run left in the loader and forgets the pack.
inline void endPackRun(Loader* loader) {
  loader->collect(true);
  loader->collect(true);
  platform::file::clearMemoryFiles();
}

}  // namespace ovn::fuzz
