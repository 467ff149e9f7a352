#pragma once
// Joint palette size: how many joint matrices a skinned model's vertex
// shaders read, decided once when its pack is parsed and kept in the scene
// graph (SceneGraph::jointPaletteSize).
//
// The effect file name of a material may carry a count after "BONE2ND" or
// "BONE" (at most three characters, read as a decimal number): a ".cgfx"
// name of at least 9 characters gives that count; an ".fx" name gives the
// animation skeleton's joint count (the u32 at byte 16 of block 4: tracks
// in the low half, user channels in the high half, so a skeleton with user
// channels gives no count), or without block 4 the count after the marker.
// Counts from 1 to 256 take part; the first primitive of variation 0 sets
// the size, and any primitive giving another count makes it 64. Without a
// count the size is 64.
//
// Threads: on the loader thread, while the graph is built.

#include <cstdint>

namespace ovn {

struct SceneGraph;

// Computes and stores graph's palette size; animSkeleton is block 4 (at
// least skeletonSize bytes) or null. A block of fewer than 20 bytes counts
// as absent.
void selectJointPaletteSize(SceneGraph& graph, const std::uint8_t* animSkeleton, std::uint64_t skeletonSize);
std::uint32_t jointPaletteSize(const SceneGraph& graph);
// The palette steps: n rounded up to 4, 8, 16, 24, 32, 64, 96, 128, 192 or
// 256 (0 from 256 on); the index of a size (4 gives 1 ... 256 gives 10,
// any other size 5).
std::uint32_t roundUpPaletteSize(std::uint32_t n);
std::uint32_t paletteSizeIndex(std::uint32_t size);

}  // namespace ovn
