// Node-only streams (a model pack's scene-condition block) from raw bytes,
// through the entry point the loader uses: SceneConditions::create on an
// exact-size copy (the tree is built into a block of exactly its computed
// size, so the address sanitizer catches a read past the stream or a write
// past the block), then bind to a fixed main scene graph, then release.
// Every object of the tree must lie in its block, every name end inside it,
// every list and walk end within the objects the block can hold (the tree
// has no cycles), and the graph must get its own node tree back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/model/node_tree.h"
#include "engine/model/scene_conditions.h"
#include "engine/model/scene_graph.h"
#include "fuzz/check.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/scene_stream_writer.h"

namespace {

using ovn::fuzz::require;
using Cluster = ovn::Node::InstanceMesh::PrimitiveCluster;

// Larger trees are not built: a strings count word alone can ask for
// gigabytes, and building them only repeats the same placement.
constexpr std::uint64_t kMaxTree = std::uint64_t{16} << 20;

ovn::fuzz::BuiltBlock gBlock;
std::uint64_t gObjects = 0;  // more objects than this cannot fit the block

// The main scene graph the conditions bind to: "main" with arm, leg and
// head, "alt" with another arm (the names the seeds use).
struct MainGraph {
  MainGraph() {
    ovn::test::SceneStreamWriter w;
    const auto s = [&w](const char* text) { return w.str(text); };
    w.variation(s("main"), {{s("arm"), ovn::test::kNoString, 0, ovn::test::kNoString, 0, 0},
                            {s("leg"), ovn::test::kNoString, 0, ovn::test::kNoString, 0, 0},
                            {s("head"), ovn::test::kNoString, 0, ovn::test::kNoString, 0, 0}});
    w.variation(s("alt"), {{s("arm"), ovn::test::kNoString, 0, ovn::test::kNoString, 0, 0}});
    stream = w.bytes();
    size = ovn::SceneGraph::computeSize(stream.data(), stream.size());
    memory = std::aligned_alloc(16, size);
    graph = ovn::SceneGraph::build(memory, size, stream.data(), stream.size());
  }
  std::vector<std::uint8_t> stream;
  std::uint64_t size = 0;
  void* memory = nullptr;
  ovn::SceneGraph* graph = nullptr;
};

bool isPrimitiveOf(const ovn::SceneGraph& graph, const ovn::Primitive* primitive) {
  for (std::uint64_t v = 0; v < graph.variationCount; ++v) {
    const ovn::Variation& variation = graph.variations[v];
    for (std::uint64_t p = 0; p < variation.primitiveCount; ++p) {
      if (&variation.primitives[p] == primitive) return true;
    }
  }
  return false;
}

void checkAnnotations(const ovn::Annotation* root) {
  std::vector<const ovn::Annotation*> pending;
  if (root) pending.push_back(root);
  std::uint64_t seen = 0;
  while (!pending.empty()) {
    const ovn::Annotation* a = pending.back();
    pending.pop_back();
    require(++seen <= gObjects);
    gBlock.inside(a, sizeof(*a));
    gBlock.name(a->name);
    gBlock.name(a->value);
    if (a->next) pending.push_back(a->next);
    if (a->firstChild) pending.push_back(a->firstChild);
  }
}

void checkInstances(const ovn::Node& node, const ovn::SceneGraph& graph) {
  std::uint64_t seen = 0;
  for (const ovn::Node::InstanceBase* i = node.instances.head; i; i = i->next) {
    require(++seen <= gObjects);
    gBlock.inside(i, sizeof(ovn::Node::InstanceBase));
    gBlock.name(i->name);
    if (i->kind == ovn::Node::InstanceBase::kMesh) {
      const auto* mesh = static_cast<const ovn::Node::InstanceMesh*>(i);
      gBlock.inside(mesh, sizeof(*mesh));
      for (const Cluster* c = mesh->clusters.head; c; c = c->next) {
        require(++seen <= gObjects);
        gBlock.inside(c, sizeof(*c));
        require(c->owner == mesh);
        gBlock.name(c->name);
        require(!c->primitive || isPrimitiveOf(graph, c->primitive));
      }
      continue;
    }
    require(i->kind >= ovn::Node::InstanceBase::kGroup && i->kind <= ovn::Node::InstanceBase::kTypeGroup);
    const auto* group = static_cast<const ovn::Node::InstanceGroup*>(i);
    if (i->kind == ovn::Node::InstanceBase::kSelectorGroup) {
      gBlock.inside(static_cast<const ovn::Node::InstanceSelectorGroup*>(i)->selectedNode, sizeof(ovn::Node));
    }
    for (const ovn::Node::ReferenceBase* r = group->references.head; r; r = r->next) {
      require(++seen <= gObjects);
      gBlock.inside(r, sizeof(*r));
      gBlock.inside(r->target, 16);
    }
  }
}

void checkTree(const ovn::NodeTree* tree, const ovn::SceneGraph& graph) {
  gBlock.inside(tree, sizeof(*tree));
  if (tree->root) require(tree->root->countSubtree() <= gObjects);
  std::vector<const ovn::Node*> pending;
  if (tree->root) pending.push_back(tree->root);
  std::uint64_t seen = 0;
  while (!pending.empty()) {
    const ovn::Node* n = pending.back();
    pending.pop_back();
    require(++seen <= gObjects);
    gBlock.inside(n, sizeof(*n));
    gBlock.name(n->name);
    std::uint64_t depth = 0;
    for (const ovn::Node* up = n->parent; up; up = up->parent) {
      require(++depth <= gObjects);
      gBlock.inside(up, sizeof(*up));
    }
    gBlock.inside(n->previousSibling, sizeof(*n));
    gBlock.inside(n->customBox, sizeof(ovn::CustomBoundingBox));
    checkAnnotations(n->annotation);
    checkInstances(*n, graph);
    if (n->nextSibling) pending.push_back(n->nextSibling);
    if (n->firstChild) pending.push_back(n->firstChild);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MainGraph main;
  require(main.graph != nullptr);
  ovn::test::ExactBuffer block(std::vector<std::uint8_t>(data, data + size));
  const std::uint64_t bytes = ovn::NodeTree::computeSize(block.data(), block.size());
  require(bytes % 16 == 0);
  if (bytes > kMaxTree) return 0;
  ovn::SceneConditions* conditions = ovn::SceneConditions::create(block.data(), block.size());
  if (!conditions) return 0;
  if (const ovn::NodeTree* tree = conditions->conditionTree) {
    gBlock.set(tree, bytes);
    gObjects = bytes / 16;
    require(conditions->root == tree->root);
    conditions->bind(main.graph);
    require(main.graph->nodeTree == tree);
    require(conditions->groupSizes.size() == main.graph->variationCount);
    for (std::uint64_t v = 0; v < main.graph->variationCount; ++v) {
      require(conditions->groupSizes[v] == main.graph->variations[v].primitiveCount);
      require(conditions->getPrimitiveMatrix(static_cast<std::uint32_t>(v), 0) != nullptr);
    }
    checkTree(tree, *main.graph);
  } else {
    require(conditions->root == nullptr);
  }
  ovn::SceneConditions::destroy(conditions);
  require(main.graph->nodeTree == nullptr);
  return 0;
}
