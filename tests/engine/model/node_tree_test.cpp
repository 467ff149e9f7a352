/*
 * Builds node trees from hand-written chunk streams and checks how the numbers in a stream become
 * pointers between nodes, instances, references, annotations and boxes. The same steps recur: a
 * writer collects chunks, computeSize() measures them, build() lays the tree out in one aligned
 * block supplied by the caller, and the test then follows the links. Nodes, meshes, groups and
 * clusters are each numbered from 0 in the order of their chunks, so moving a chunk changes what
 * the numbers mean. The last two tests build a whole scene graph, whose meshes are bound by name
 * and whose nodes a model can search.
 */
#include "engine/model/node_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/model/model.h"
#include "engine/model/scene_graph.h"
#include "engine/model/strings_block.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/scene_stream_writer.h"

namespace ovn {
namespace {

using test::ExactBuffer;
using test::kIdentityMatrix;
using test::kNoNode;
using test::kNoString;
using test::SceneStreamWriter;

// A node-only tree built from an exact-size copy of the stream into a block
// of exactly computeSize bytes.
struct BuiltTree {
  // Measuring has to come before allocating, because build() is given exactly the computed size.
  // That size is a multiple of 16, as aligned_alloc expects. tree stays null when the stream is
  // refused, and the block is still freed.
  explicit BuiltTree(const std::vector<std::uint8_t>& stream) : source(stream) {
    size = NodeTree::computeSize(source.data(), source.size());
    memory = std::aligned_alloc(16, size);
    tree = NodeTree::build(memory, size, source.data(), source.size());
  }
  // The tree lies inside this one block, so freeing it is the whole clean-up and the node pointers
  // end with it.
  ~BuiltTree() { std::free(memory); }
  // A copy would free the same block a second time.
  BuiltTree(const BuiltTree&) = delete;
  BuiltTree& operator=(const BuiltTree&) = delete;

  ExactBuffer source;
  std::uint64_t size = 0;
  void* memory = nullptr;
  NodeTree* tree = nullptr;
};

// Every node of the tree in depth-first order (a node, its children, its
// next sibling), at most limit of them.
std::vector<const Node*> walk(const Node* root, std::size_t limit = 64) {
  // Uses its own stack instead of recursion. The limit makes it end even if the links form a loop,
  // which the tests on bad links depend on.
  std::vector<const Node*> out;
  std::vector<const Node*> pending;
  if (root) pending.push_back(root);
  while (!pending.empty() && out.size() < limit) {
    const Node* n = pending.back();
    pending.pop_back();
    out.push_back(n);
    // The sibling is pushed first so that the child is popped first; the other way round the walk
    // would visit siblings before children.
    if (n->nextSibling) pending.push_back(n->nextSibling);
    if (n->firstChild) pending.push_back(n->firstChild);
  }
  return out;
}

std::vector<std::string> names(const std::vector<const Node*>& nodes) {
  std::vector<std::string> out;
  for (const Node* n : nodes) out.push_back(n->name ? n->name : "(null)");
  return out;
}

// ---- Invalid input ----

TEST(NodeTree, NodeOnlyStreamWithoutStringsOrRoomBuildsNothing) {
  // With the string chunk left out, a stream that does have a node must be refused.
  SceneStreamWriter w;
  w.node(kNoNode, kNoNode, w.str("root"));
  w.writeStrings = false;
  BuiltTree noStrings(w.bytes());
  EXPECT_EQ(noStrings.tree, nullptr);

  // The opposite case: strings but no node. This is a valid tree with a null root, so callers have
  // to test the root as well as the tree.
  SceneStreamWriter empty;
  empty.str("unused");
  BuiltTree noNodes(empty.bytes());
  ASSERT_NE(noNodes.tree, nullptr);
  EXPECT_EQ(noNodes.tree->root, nullptr);

  // The same stream, now complete, so the refusals that follow come from the memory arguments
  // alone.
  w.writeStrings = true;
  ExactBuffer stream(w.bytes());
  const std::uint64_t size = NodeTree::computeSize(stream.data(), stream.size());
  // The 16 extra bytes keep the block inside the allocation when it starts 8 bytes in, so that
  // attempt is wrong in its alignment and nothing else.
  void* memory = std::aligned_alloc(16, size + 16);
  // One 16-byte step too small. The last call succeeds in the same memory, which shows that the
  // refused attempts did not spoil it.
  EXPECT_EQ(NodeTree::build(memory, size - 16, stream.data(), stream.size()), nullptr);
  EXPECT_EQ(NodeTree::build(static_cast<std::uint8_t*>(memory) + 8, size, stream.data(), stream.size()), nullptr);
  EXPECT_EQ(NodeTree::build(nullptr, size, stream.data(), stream.size()), nullptr);
  EXPECT_NE(NodeTree::build(memory, size, stream.data(), stream.size()), nullptr);
  std::free(memory);
}

TEST(NodeTree, LinksThatWouldCloseACycleOrGiveANodeTwoParentsAreRefused) {
  struct Case {
    const char* what;
    // {next sibling, first child} of nodes "0", "1", "2" in chunk order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> links;
    std::vector<std::string> expectedWalk;
  };
  // A bad link is dropped and the rest of the tree stays. In "children of each other" node 0 takes
  // 1 as its child, and the link from 1 back to 0 is ignored. In "child named twice" node 1 stays
  // with 0, and node 2, which nothing links to, does not appear in the walk.
  const Case cases[] = {
      {"own next sibling", {{0, kNoNode}}, {"0"}},
      {"own first child", {{kNoNode, 0}}, {"0"}},
      {"children of each other", {{kNoNode, 1}, {kNoNode, 0}}, {"0", "1"}},
      {"child named twice", {{kNoNode, 1}, {kNoNode, kNoNode}, {kNoNode, 1}}, {"0", "1"}},
      {"sibling back to the first", {{1, kNoNode}, {2, kNoNode}, {0, kNoNode}}, {"0", "1", "2"}},
      {"numbers past the count", {{7, 9}}, {"0"}},
  };
  for (const Case& c : cases) {
    SceneStreamWriter w;
    for (std::size_t i = 0; i < c.links.size(); ++i) {
      // A node's name is its own number, so the expected walk reads as a list of numbers.
      w.node(c.links[i].first, c.links[i].second, w.str(std::to_string(i)));
    }
    BuiltTree built(w.bytes());
    ASSERT_NE(built.tree, nullptr) << c.what;
    const Node* root = built.tree->root;
    EXPECT_EQ(names(walk(root)), c.expectedWalk) << c.what;
    // Counting ends, and no node is its own ancestor.
    EXPECT_EQ(root->countSubtree(), c.expectedWalk.size()) << c.what;
    // No case has more than three nodes, so eight steps up without reaching the top can just mean
    // a loop of parents.
    for (const Node* n : walk(root)) {
      std::size_t depth = 0;
      for (const Node* up = n->parent; up && depth < 8; up = up->parent) ++depth;
      EXPECT_LT(depth, 8u) << c.what;
    }
  }
}

// ---- Stated values ----

TEST(NodeTree, ChildrenAndSiblingsFollowTheNumbers) {
  // Each node gives its next sibling, then its first child: root has child 1, node 1 has sibling
  // 2, and node 2 has child 3. No parent is written, so the parents checked below are worked out
  // from these links.
  SceneStreamWriter w;
  w.node(kNoNode, 1, w.str("root"));
  w.node(2, kNoNode, w.str("first"));
  w.node(kNoNode, 3, w.str("second"));
  w.node(kNoNode, kNoNode, w.str("grandchild"));
  BuiltTree built(w.bytes());
  ASSERT_NE(built.tree, nullptr);
  Node* root = built.tree->root;
  Node* first = root->firstChild;
  ASSERT_NE(first, nullptr);
  Node* second = first->nextSibling;
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(first->name, "first");
  EXPECT_STREQ(second->name, "second");
  EXPECT_EQ(first->parent, root);
  EXPECT_EQ(second->parent, root);
  EXPECT_EQ(second->previousSibling, first);
  EXPECT_EQ(second->firstChild->parent, second);
  EXPECT_EQ(root->countSubtree(), 4u);
  // The descendants leave out the node itself: 4 - 1 = 3.
  EXPECT_EQ(root->countDescendants(), 3u);
  EXPECT_EQ(first->countSubtree(), 3u);  // itself, its sibling and the sibling's child
  EXPECT_EQ(first->lastSibling(), second);
  EXPECT_EQ(second->firstSibling(), first);
  EXPECT_EQ(root->setAttribute(9), 1u);
  EXPECT_EQ(root->attribute, 9u);

  // Detaching returns the next sibling, which becomes the parent's first child and loses its
  // previous link. The detached node loses its parent, leaving "second" and "grandchild" as the
  // two descendants.
  EXPECT_EQ(first->detach(), second);
  EXPECT_EQ(root->firstChild, second);
  EXPECT_EQ(second->previousSibling, nullptr);
  EXPECT_EQ(first->parent, nullptr);
  EXPECT_EQ(root->countDescendants(), 2u);
}

TEST(NodeTree, InstancesKeepChunkOrderAndReferencesResolveByKindNumber) {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  // The node's chunk stays open to take the INST chunk, so two closes follow the instances: one
  // for INST and one for the node.
  w.openNode(kNoNode, 1, s("root"));
  w.body.open("INST");
  w.body.open("MESC").words({0, s("mesh_a")}).chunk("CLUS", {0, s("c0"), 10}).chunk("CLUS", {0, s("c1"), 11}).close();
  w.body.open("GRP").words({0, s("plain")});
  // Mesh 1, group 2, cluster 2 and node 1 all come later in the stream, so references cannot be
  // resolved until everything has been read. Node 5 does not exist.
  w.body.chunk("GRPM", {1}).chunk("GRPG", {2}).chunk("GRPC", {2}).chunk("GRPN", {1}).chunk("GRPN", {5});
  w.body.close();
  // It must not use up a number either: "mesh_b" after it is still mesh 1.
  w.body.chunk("ZZZZ", {0});  // unknown: skipped
  w.body.open("MESC").words({0, s("mesh_b")}).chunk("CLUS", {0, s("c2"), 12}).close();
  w.body.close();
  w.body.close();
  w.openNode(kNoNode, kNoNode, s("child"));
  w.body.open("INST");
  w.body.open("GRPT").words({0, s("typed"), 77}).close();
  // The last word is a node number, and 0 makes the root the selected node.
  w.body.open("GRPS").words({0, s("selector"), 0}).close();
  w.body.close();
  w.body.close();
  BuiltTree built(w.bytes());
  ASSERT_NE(built.tree, nullptr);
  const Node* root = built.tree->root;

  std::vector<const Node::InstanceBase*> instances;
  for (const Node::InstanceBase* i = root->instances.head; i; i = i->next) instances.push_back(i);
  ASSERT_EQ(instances.size(), 3u);
  EXPECT_EQ(instances[0]->kind, Node::InstanceBase::kMesh);
  EXPECT_EQ(instances[1]->kind, Node::InstanceBase::kGroup);
  EXPECT_EQ(instances[2]->kind, Node::InstanceBase::kMesh);
  EXPECT_EQ(instances[1]->previous, instances[0]);
  // The instances share one list of base pointers, and kind alone tells the derived type. The
  // casts rest on the kinds checked just above.
  const auto* meshA = static_cast<const Node::InstanceMesh*>(instances[0]);
  const auto* meshB = static_cast<const Node::InstanceMesh*>(instances[2]);
  ASSERT_NE(meshA->clusters.head, nullptr);
  EXPECT_STREQ(meshA->clusters.head->name, "c0");
  EXPECT_EQ(meshA->clusters.head->clusterValue, 10u);
  EXPECT_EQ(meshA->clusters.head->owner, meshA);
  // Clusters keep their order within a mesh, while their numbers run on from one mesh to the next.
  EXPECT_STREQ(meshA->clusters.head->next->name, "c1");

  const Node* child = root->firstChild;
  const auto* typed = static_cast<const Node::InstanceTypeGroup*>(child->instances.head);
  ASSERT_EQ(typed->kind, Node::InstanceBase::kTypeGroup);
  EXPECT_EQ(typed->typeValue, 77u);
  const auto* selector = static_cast<const Node::InstanceSelectorGroup*>(typed->next);
  ASSERT_EQ(selector->kind, Node::InstanceBase::kSelectorGroup);
  EXPECT_EQ(selector->selectedNode, root);

  // Groups are numbered GRP 0, GRPT 1, GRPS 2; meshes A 0, B 1; clusters
  // c0 0, c1 1, c2 2.
  const auto* group = static_cast<const Node::InstanceGroup*>(instances[1]);
  std::vector<const Node::ReferenceBase*> refs;
  for (const Node::ReferenceBase* r = group->references.head; r; r = r->next) refs.push_back(r);
  ASSERT_EQ(refs.size(), 5u);
  EXPECT_EQ(static_cast<const Node::ReferenceMesh*>(refs[0])->mesh(), meshB);
  EXPECT_EQ(static_cast<const Node::ReferenceGroup*>(refs[1])->group(), selector);
  EXPECT_EQ(static_cast<const Node::ReferencePrimitiveCluster*>(refs[2])->cluster(), meshB->clusters.head);
  EXPECT_EQ(static_cast<const Node::ReferenceNode*>(refs[3])->node(), child);
  // A reference whose number leads nowhere stays in the list with a null target, so readers must
  // test for null.
  EXPECT_EQ(refs[4]->kind, Node::ReferenceBase::kNode);
  EXPECT_EQ(refs[4]->target, nullptr);
}

TEST(NodeTree, AnnotationsFillByTheirOwnNumberAndLinkAsNodesDo) {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.openNode(kNoNode, kNoNode, s("root"));
  // Annotation 0 has children 1 and 2; the chunks come in another order,
  // and one names an annotation that does not exist.
  w.body.open("ANNR").words({0});
  // The words are number, first child, next, name and value. The two links stand in the opposite
  // order from those of a node: annotation 1 has no child and is followed by 2.
  w.body.chunk("ANNO", {1, kNoNode, 2, s("b"), s("vb")});
  w.body.chunk("ANNO", {0, 1, kNoNode, s("a"), s("va")});
  w.body.chunk("ANNO", {2, kNoNode, kNoNode, s("c"), s("vc")});
  w.body.chunk("ANNO", {9, kNoNode, kNoNode, s("lost"), s("lost")});
  w.body.close();
  w.body.close();
  BuiltTree built(w.bytes());
  ASSERT_NE(built.tree, nullptr);
  // The root's annotation is number 0, although its chunk came second.
  const Annotation* a = built.tree->root->annotation;
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->name, "a");
  EXPECT_STREQ(a->value, "va");
  const Annotation* b = a->firstChild;
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->name, "b");
  EXPECT_EQ(b->parent, a);
  ASSERT_NE(b->next, nullptr);
  EXPECT_STREQ(b->next->name, "c");
  EXPECT_EQ(b->next->parent, a);
  EXPECT_EQ(b->next->previous, b);
}

TEST(NodeTree, BoxesAreDecomposedAndAttachOnlyToNodesThatExist) {
  SceneStreamWriter w;
  w.node(1, kNoNode, w.str("root"));
  w.node(2, kNoNode, w.str("other"));
  w.node(kNoNode, kNoNode, w.str("third"));
  // Scale 2 along x, a quarter turn about z, moved to (1, 2, 3).
  const test::NodeMatrix boxMatrix = {0, 2, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  // There are three nodes, so 7 has no owner. The box must not end up on another node, but it
  // still takes room in the size checked below.
  w.box(7, boxMatrix);
  w.box(0, boxMatrix);
  BuiltTree built(w.bytes());
  ASSERT_NE(built.tree, nullptr);
  // Three nodes, two boxes and the strings, rounded up.
  SceneStreamWriter plain;
  // A second writer with the same three names measures the string block by itself.
  for (const char* n : {"root", "other", "third"}) plain.str(n);
  ExactBuffer strings(test::stringsChunk(3, &plain.strings(), nullptr));
  // The fixed part, nodes and boxes take 32 + 3 * 224 + 2 * 144 = 992 bytes. The strings are
  // added, and (n + 15) / 16 * 16 rounds the sum up to a multiple of 16. A change in the size of a
  // node or box shows up here.
  EXPECT_EQ(built.size, (32 + 3 * 224 + 2 * 144 + StringsBlock::computeSize(strings.data()) + 15) / 16 * 16);

  const CustomBoundingBox* box = built.tree->root->customBox;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->matrix.row[3].y, 2.0f);
  // Each scale is the length of a matrix row: (0, 2, 0) gives 2 and (-1, 0, 0) gives 1.
  EXPECT_NEAR(box->scale.x, 2.0f, 1e-5f);
  EXPECT_NEAR(box->scale.y, 1.0f, 1e-5f);
  EXPECT_NEAR(box->scale.z, 1.0f, 1e-5f);
  EXPECT_EQ(box->position.x, 1.0f);
  EXPECT_EQ(box->position.z, 3.0f);
  // A quarter turn about z: (0, 0, sin 45, cos 45).
  EXPECT_NEAR(box->rotation.z, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(box->rotation.w, std::sqrt(0.5f), 1e-5f);
  const std::vector<const Node*> nodes = walk(built.tree->root);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[1]->customBox, nullptr);
  EXPECT_EQ(nodes[2]->customBox, nullptr);
}

// ---- Binding to a scene graph ----

TEST(NodeTree, MeshesOfTheRootItsFirstChildAndNextSiblingBindByName) {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.variation(s("body"), {{s("arm"), kNoString, 0, kNoString, 0, 0}, {s("leg"), kNoString, 0, kNoString, 0, 0}});
  // Writes a node with one mesh instance holding one cluster. The mesh name is matched with a
  // variation, and the cluster name with a primitive of that variation.
  const auto meshNode = [&](std::uint32_t next, std::uint32_t child, const char* name, const char* mesh,
                            const char* cluster) {
    w.openNode(next, child, s(name));
    w.body.open("INST").open("MESC").words({0, s(mesh)}).chunk("CLUS", {0, s(cluster), 0}).close().close();
    w.body.close();
  };
  // The calls number the nodes from 0, so the links mean: root has sibling 1 and child 2, and
  // child 2 has child 3.
  meshNode(1, 2, "root", "body", "leg");
  meshNode(kNoNode, kNoNode, "sibling", "body", "missing");
  meshNode(kNoNode, 3, "child", "nowhere", "arm");
  meshNode(kNoNode, kNoNode, "grandchild", "body", "arm");
  ExactBuffer stream(w.bytes());
  // The scene graph builds its node tree in the same block, so one size covers both and the single
  // free at the end releases both.
  const std::uint64_t size = SceneGraph::computeSize(stream.data(), stream.size());
  void* memory = std::aligned_alloc(16, size);
  SceneGraph* graph = SceneGraph::build(memory, size, stream.data(), stream.size());
  ASSERT_NE(graph, nullptr);
  ASSERT_NE(graph->nodeTree, nullptr);
  // Takes the first instance to be a mesh without checking its kind, which holds because meshNode
  // writes nothing else.
  const auto meshOf = [](const Node* n) { return static_cast<const Node::InstanceMesh*>(n->instances.head); };
  const Node* root = graph->nodeTree->root;
  const Variation* body = &graph->variations[0];
  EXPECT_EQ(meshOf(root)->variation, body);
  // "leg" is the second primitive of the variation, so a match by position instead of by name
  // would be noticed.
  EXPECT_EQ(meshOf(root)->clusters.head->primitive, &body->primitives[1]);
  // A variation that matches with a cluster that does not.
  EXPECT_EQ(meshOf(root->nextSibling)->variation, body);
  EXPECT_EQ(meshOf(root->nextSibling)->clusters.head->primitive, nullptr);
  // No variation of that name: the clusters are not looked at.
  EXPECT_EQ(meshOf(root->firstChild)->variation, nullptr);
  EXPECT_EQ(meshOf(root->firstChild)->clusters.head->primitive, nullptr);
  // Too deep to be bound.
  EXPECT_EQ(meshOf(root->firstChild->firstChild)->variation, nullptr);
  std::free(memory);
}

TEST(NodeTree, AModelFindsItsFirstNodeOfANameDepthFirst) {
  // root -> child -> dup (grandchild); root's sibling "dup" with child
  // "late": depth first, the grandchild comes before the root's sibling.
  SceneStreamWriter w;
  // The shallow "dup" is node 1 and the deep one node 3, so a search in chunk order would find the
  // wrong one first. The two orders differ here on purpose.
  w.node(1, 2, w.str("root"));
  w.node(kNoNode, 4, w.str("dup"));
  w.node(kNoNode, 3, w.str("child"));
  w.node(kNoNode, kNoNode, w.str("dup"));
  w.node(kNoNode, kNoNode, w.str("late"));
  ExactBuffer stream(w.bytes());
  const std::uint64_t size = SceneGraph::computeSize(stream.data(), stream.size());
  void* memory = std::aligned_alloc(16, size);
  SceneGraph* graph = SceneGraph::build(memory, size, stream.data(), stream.size());
  ASSERT_NE(graph, nullptr);
  ASSERT_NE(graph->nodeTree, nullptr);
  const Node* root = graph->nodeTree->root;
  Model model;
  // A model without a graph has to answer null and not follow its pointer.
  EXPECT_EQ(model.findNode("root"), nullptr);  // no scene graph yet
  model.sceneGraph_ = graph;
  EXPECT_EQ(model.findNode("root"), root);
  EXPECT_EQ(model.findNode("dup"), root->firstChild->firstChild);
  // Searching by hash must visit nodes in the same order as searching by name, so both find the
  // same "dup".
  EXPECT_EQ(model.findNodeByHash(crc32String("dup")), root->firstChild->firstChild);
  EXPECT_EQ(model.findNode("late"), root->nextSibling->firstChild);
  EXPECT_EQ(model.findNodeByHash(crc32String("late")), root->nextSibling->firstChild);
  EXPECT_EQ(model.findNode("absent"), nullptr);
  // A null name and a hash of 0 both mean "no name" and find nothing.
  EXPECT_EQ(model.findNode(nullptr), nullptr);
  EXPECT_EQ(model.findNodeByHash(0), nullptr);
  // The model is still alive when the block is freed, so it must let go of the graph first.
  model.sceneGraph_ = nullptr;
  std::free(memory);
}

}  // namespace
}  // namespace ovn
