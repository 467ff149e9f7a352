#pragma once
// What the model pack fuzz targets build: graphs and condition trees up to
// 16 MiB. A strings count word alone can ask for gigabytes, and building
// larger ones only repeats the same placement.

#include <cstddef>
#include <cstdint>

#include "engine/model/node_tree.h"
#include "engine/model/pack_blocks.h"
#include "engine/model/scene_graph.h"

namespace ovn::fuzz {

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

}  // namespace ovn::fuzz
