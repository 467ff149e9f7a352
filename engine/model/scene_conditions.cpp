/*
 * Keeps a record for each primitive of a scene graph, holding the world matrix and the condition
 * names that a second node tree gives it. create builds that tree in its own buffer. bind then
 * makes blank records from the graph's variations, has walk fill them from the tree's clusters and
 * groups, and swaps the graph's node tree pointer for this one. Lookups go by variation and
 * primitive index. release undoes the swap and frees the tree, so it has to run while the graph
 * still exists.
 */
#include "engine/model/scene_conditions.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/model/node_tree.h"
#include "engine/model/scene_graph.h"

namespace ovn {
namespace {

using Cluster = Node::InstanceMesh::PrimitiveCluster;

// A record array with its element count in front (16 bytes, so the records
// keep their alignment).
constexpr std::uint64_t kCountBytes = 16;

// The result points 16 bytes into the block, so it has to go back through freeRecords, not
// straight to memory::release. Null means the size would not fit 64 bits or the allocation failed.
ConditionNode* allocateRecords(std::uint64_t count) {
  // Dividing the limit avoids a product that could wrap to a small size and pass the test.
  if (count > (~std::uint64_t{0} - kCountBytes) / sizeof(ConditionNode)) return nullptr;
  auto* block = static_cast<std::uint8_t*>(memory::allocateAlignedFrom(16, kCountBytes + count * sizeof(ConditionNode),
                                                                       "CND NODE", memory::getCurrentAllocator()));
  if (!block) return nullptr;
  std::memcpy(block, &count, sizeof(count));
  auto* records = reinterpret_cast<ConditionNode*>(block + kCountBytes);
  // A record holds a string and a vector, so it must be constructed before its fields are
  // assigned.
  for (std::uint64_t i = 0; i < count; ++i) new (records + i) ConditionNode();
  return records;
}

void freeRecords(ConditionNode* records) {
  if (!records) return;
  // Steps back to the address the allocator gave out; the count stored there says how many
  // destructors to run.
  std::uint8_t* block = reinterpret_cast<std::uint8_t*>(records) - kCountBytes;
  std::uint64_t count = 0;
  std::memcpy(&count, block, sizeof(count));
  for (std::uint64_t i = 0; i < count; ++i) records[i].~ConditionNode();
  memory::release(block);
}

}  // namespace

SceneConditions* SceneConditions::create(const std::uint8_t* block, std::uint64_t length) {
  if (!block) return nullptr;
  NodeTree* tree = nullptr;
  const std::uint64_t bytes = NodeTree::computeSize(block, length);
  void* buffer = memory::allocateAlignedFrom(16, bytes, "NODE OBJ", memory::getCurrentAllocator());
  if (!buffer) return nullptr;
  tree = NodeTree::build(buffer, bytes, block, length);
  if (!tree) {
    memory::release(buffer);
    // The object is still made without a tree. Nulling the pointer keeps the failure path below
    // from releasing this buffer a second time.
    buffer = nullptr;
  }
  void* object = memory::allocateAlignedFrom(alignof(SceneConditions), sizeof(SceneConditions), "SCENE CND",
                                             memory::getCurrentAllocator());
  if (!object) {
    memory::release(buffer);
    return nullptr;
  }
  auto* conditions = new (object) SceneConditions();
  conditions->conditionTree = tree;
  conditions->root = tree ? tree->root : nullptr;
  return conditions;
}

void SceneConditions::destroy(SceneConditions* conditions) {
  if (!conditions) return;
  conditions->release();
  conditions->~SceneConditions();
  memory::release(conditions);
}

void SceneConditions::bind(SceneGraph* graph) {
  // Moving to another graph, or to none, first gives the old graph its own tree back. For the same
  // graph the tree stays where it is.
  if (scene && scene != graph && scene->nodeTree == conditionTree) scene->nodeTree = previousTree_;
  releaseRecords();
  scene = graph;
  if (!graph) return;
  const std::uint64_t variations = graph->variationCount;
  // At least one pointer is requested, so a graph without variations does not ask for zero bytes.
  groups = static_cast<ConditionNode**>(memory::allocateZeroedFrom(variations ? variations : 1, sizeof(ConditionNode*),
                                                                   "CND NODES", memory::getCurrentAllocator()));
  if (!groups) return;
  groupSizes.assign(variations, 0);
  for (std::uint64_t v = 0; v < variations; ++v) {
    const Variation& variation = graph->variations[v];
    groups[v] = allocateRecords(variation.primitiveCount);
    // A failed array keeps its size at 0, so walk and record pass over this variation while the
    // others still work.
    if (!groups[v]) continue;
    groupSizes[v] = variation.primitiveCount;
    for (std::uint64_t p = 0; p < variation.primitiveCount; ++p) {
      const char* name = variation.primitives[p].name;
      groups[v][p].name = name ? name : "";
      groups[v][p].nameId = crc32String(name);
    }
  }
  walk();
  // On a second bind to the same graph its node tree is already this one. Saving it would lose the
  // graph's own tree, which release has to give back.
  if (graph->nodeTree != conditionTree) previousTree_ = graph->nodeTree;
  graph->nodeTree = conditionTree;
  if (conditionTree) conditionTree->bindVariations(graph);
}

void SceneConditions::walk() {
  // Mesh clusters give their records the world matrix; plain groups give
  // the records of their referenced clusters their name.
  const auto apply = [this](const Node& node, const math::Matrix4& world) {
    for (const Node::InstanceBase* instance = node.instances.head; instance; instance = instance->next) {
      if (instance->kind == Node::InstanceBase::kMesh) {
        const auto* mesh = static_cast<const Node::InstanceMesh*>(instance);
        for (const Cluster* cluster = mesh->clusters.head; cluster; cluster = cluster->next) {
          if (!cluster->name) continue;
          const std::uint32_t id = crc32String(cluster->name);
          for (std::uint64_t v = 0; v < groupSizes.size(); ++v) {
            for (std::uint64_t p = 0; p < groupSizes[v]; ++p) {
              // The search goes on after a match, because the same primitive name can occur in
              // several variations.
              if (groups[v][p].nameId == id) groups[v][p].matrix = world;
            }
          }
        }
      } else if (instance->kind == Node::InstanceBase::kGroup) {
        const auto* group = static_cast<const Node::InstanceGroup*>(instance);
        for (const Node::ReferenceBase* reference = group->references.head; reference; reference = reference->next) {
          if (reference->kind != Node::ReferenceBase::kCluster) continue;
          const Cluster* cluster = static_cast<const Node::ReferencePrimitiveCluster*>(reference)->cluster();
          if (!cluster || !cluster->name) continue;
          for (std::uint64_t v = 0; v < groupSizes.size(); ++v) {
            for (std::uint64_t p = 0; p < groupSizes[v]; ++p) {
              if (groups[v][p].name == cluster->name) {
                // Names gather in walk order without a check for duplicates: two references from
                // one group to the same cluster add the name twice.
                groups[v][p].conditions.emplace_back(group->name ? group->name : "");
              }
            }
          }
        }
      }
    }
  };

  // Depth first: a node, then its children, then its next sibling, each
  // sibling under the same parent world. The tree has no cycles (the build
  // refuses them), so the walk ends.
  std::vector<std::pair<const Node*, math::Matrix4>> pending;
  if (root) pending.emplace_back(root, math::matrixIdentity());
  while (!pending.empty()) {
    // Taken by value, since pop_back destroys the entry and the pushes below may move the vector's
    // storage.
    const auto [node, parentWorld] = pending.back();
    pending.pop_back();
    const math::Matrix4 world = math::matrixMultiply(node->localMatrix, parentWorld);
    apply(*node, world);
    // The last entry pushed is visited first, so the sibling goes in before the child. For a root
    // A with child B and sibling C, C is pushed and then B, and the visits run A, B, C.
    if (node->nextSibling) pending.emplace_back(node->nextSibling, parentWorld);
    if (node->firstChild) pending.emplace_back(node->firstChild, world);
  }
}

const math::Matrix4* SceneConditions::getPrimitiveMatrix(std::uint32_t variation, std::uint32_t primitive) const {
  const ConditionNode* node = record(variation, primitive);
  // Points into the record itself, so it is valid until the next bind or release.
  return node ? &node->matrix : nullptr;
}

const ConditionNode* SceneConditions::record(std::uint32_t variation, std::uint32_t primitive) const {
  if (!groups || variation >= groupSizes.size() || primitive >= groupSizes[variation]) return nullptr;
  return &groups[variation][primitive];
}

// groupSizes drives the loop, so it is cleared last.
void SceneConditions::releaseRecords() {
  if (groups) {
    for (std::uint64_t v = 0; v < groupSizes.size(); ++v) freeRecords(groups[v]);
    memory::release(groups);
    groups = nullptr;
  }
  groupSizes.clear();
}

void SceneConditions::release() {
  releaseRecords();
  // The graph must not keep a tree that is about to be freed.
  if (scene && scene->nodeTree == conditionTree) scene->nodeTree = previousTree_;
  scene = nullptr;
  previousTree_ = nullptr;
  memory::release(conditionTree);
  conditionTree = nullptr;
  root = nullptr;
}

}  // namespace ovn
