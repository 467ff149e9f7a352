#include <cstring>

#include "engine/core/name_id.h"
#include "engine/model/model.h"
#include "engine/model/node_tree.h"
#include "engine/model/scene_graph.h"

namespace ovn {

namespace {

// Depth first over the tree without a stack: the node tree is a tree by
// construction (links that would close a cycle are refused), so following
// the parent links back up always ends at the root.
template <class Match>
Node* findFirst(const SceneGraph* graph, Match match) {
  Node* root = graph && graph->nodeTree ? graph->nodeTree->root : nullptr;
  for (Node* node = root; node;) {
    if (match(*node)) return node;
    if (node->firstChild) {
      node = node->firstChild;
      continue;
    }
    // Up to the nearest ancestor with a next sibling (the root's own
    // siblings included).
    while (node && !node->nextSibling) node = node->parent;
    node = node ? node->nextSibling : nullptr;
  }
  return nullptr;
}

}  // namespace

Node* Model::findNode(const char* name) const {
  if (!name) return nullptr;
  return findFirst(sceneGraph_, [name](const Node& node) { return node.name && std::strcmp(node.name, name) == 0; });
}

Node* Model::findNodeByHash(std::uint32_t nameId) const {
  if (nameId == 0) return nullptr;
  return findFirst(sceneGraph_, [nameId](const Node& node) { return node.name && ovn::crc32String(node.name) == nameId; });
}

}  // namespace ovn
