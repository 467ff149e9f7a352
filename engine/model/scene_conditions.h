#pragma once
// SceneConditions: the scene-condition tree of a model pack (block 2, a
// node-only stream, node_tree.h) applied to the model's main scene graph.
// It keeps one ConditionNode per primitive of every variation of the graph:
// the world matrix of the condition node whose mesh instance names the
// primitive (identity when none does) and the names of the instance groups
// that refer to the primitive through cluster references. Binding hands the
// condition tree to the scene graph as its node tree.
//
// The walk is depth first, a node before its children, its children before
// its next sibling; a node's world matrix is its local matrix x its parent's
// world (row-vector convention, so a grandchild's primitive gets grandchild
// x child x root). A cluster names primitives by name id; a group reference
// by exact name. When two clusters name one primitive, the later one in the
// walk wins. Only plain groups (kind 2) give condition names.
//
// Ownership: create allocates the object ("SCENE CND") and the tree's
// buffer ("NODE OBJ"); bind the record arrays ("CND NODES", "CND NODE").
// release frees all of them and gives the scene graph back the node tree it
// had before bind (the graph must still exist); destroy releases and frees
// the object.
//
// Threads: created and bound on the loader thread; read-only afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/matrix.h"

namespace ovn {

class Node;
class NodeTree;
struct SceneGraph;

struct ConditionNode {
  std::string name;  // the primitive's name
  std::uint32_t nameId = 0;
  math::Matrix4 matrix = math::matrixIdentity();
  std::vector<std::string> conditions;
};

class SceneConditions {
public:
  // Builds the tree of block (length bytes) in its own buffer and the
  // object; null when block is null or an allocation fails. A block that
  // gives no tree gives an object with a null root (the loader drops it).
  static SceneConditions* create(const std::uint8_t* block, std::uint64_t length);
  // release, then frees the object; nothing for null.
  static void destroy(SceneConditions* conditions);

  // Builds the records of graph's variations, walks the tree into them and
  // installs the tree as graph's node tree (binding its mesh instances).
  // Nothing more for a null graph. A second bind replaces the records.
  void bind(SceneGraph* graph);
  // The matrix of that primitive's record, or null out of range.
  const math::Matrix4* getPrimitiveMatrix(std::uint32_t variation, std::uint32_t primitive) const;
  // The record, or null out of range.
  const ConditionNode* record(std::uint32_t variation, std::uint32_t primitive) const;
  // Destroys the records, frees the arrays and the tree's buffer.
  void release();

  SceneGraph* scene = nullptr;
  Node* root = nullptr;
  std::vector<std::uint64_t> groupSizes;  // records per variation
  ConditionNode** groups = nullptr;       // per variation
  NodeTree* conditionTree = nullptr;      // at the start of its buffer

private:
  SceneConditions() = default;
  ~SceneConditions() = default;
  SceneConditions(const SceneConditions&) = delete;
  SceneConditions& operator=(const SceneConditions&) = delete;

  void releaseRecords();
  void walk();

  NodeTree* previousTree_ = nullptr;  // the graph's own, given back at release
};

}  // namespace ovn
