#pragma once
// NodeTree: the placement hierarchy of a scene graph ("NODE" and "BBOX"
// chunks): nodes with their instances, groups, references, annotations and
// custom bounding boxes.
//
// So far only the sizing is here: the scene graph reserves the memory of
// its node tree by nodeSize, and builds no tree yet (its nodeTree stays
// null); the nodes and their binding come with the node tree's own code.
//
// Threads: pure functions over the stream; any thread.

#include <cstdint>

namespace ovn {

class Node;
class StringsBlock;

class NodeTree {
public:
  // Memory the objects of one "NODE" chunk (header and payload readable)
  // take: the node, each "ANNO" of its "ANNR" children, and for each child
  // of its "INST" children a group ("GRP\0", "GRPS", "GRPT") with one
  // reference per "GRPN", "GRPG", "GRPM", "GRPC" child, or a mesh ("MESC")
  // with one cluster per "CLUS" child.
  static std::uint64_t nodeSize(const std::uint8_t* nodeChunk);

  // Memory of the tree object itself and of one custom bounding box.
  static constexpr std::uint64_t kTreeSize = 32;
  static constexpr std::uint64_t kBoxSize = 144;

  Node* root = nullptr;
  StringsBlock* strings = nullptr;
};

}  // namespace ovn
