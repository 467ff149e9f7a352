#include "engine/model/scene_conditions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/model/node_tree.h"
#include "engine/model/scene_graph.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/scene_stream_writer.h"

namespace ovn {
namespace {

using test::ExactBuffer;
using test::kNoNode;
using test::kNoString;
using test::SceneStreamWriter;

// The main scene graph: "main" holds arm, leg, head; "alt" another arm.
struct MainGraph {
  MainGraph() : stream(bytes()) {
    size = SceneGraph::computeSize(stream.data(), stream.size());
    memory = std::aligned_alloc(16, size);
    graph = SceneGraph::build(memory, size, stream.data(), stream.size());
  }
  ~MainGraph() { std::free(memory); }
  MainGraph(const MainGraph&) = delete;
  MainGraph& operator=(const MainGraph&) = delete;

  static std::vector<std::uint8_t> bytes() {
    SceneStreamWriter w;
    const auto s = [&w](const char* text) { return w.str(text); };
    w.variation(s("main"), {{s("arm"), kNoString, 0, kNoString, 0, 0},
                            {s("leg"), kNoString, 0, kNoString, 0, 0},
                            {s("head"), kNoString, 0, kNoString, 0, 0}});
    w.variation(s("alt"), {{s("arm"), kNoString, 0, kNoString, 0, 0}});
    return w.bytes();
  }

  ExactBuffer stream;
  std::uint64_t size = 0;
  void* memory = nullptr;
  SceneGraph* graph = nullptr;
};

// The condition block, from an exact-size copy, created and bound.
struct Conditions {
  Conditions(const std::vector<std::uint8_t>& block, SceneGraph* graph) : bytes(block) {
    conditions = SceneConditions::create(bytes.data(), bytes.size());
    if (conditions && conditions->root) conditions->bind(graph);
  }
  ~Conditions() { SceneConditions::destroy(conditions); }
  Conditions(const Conditions&) = delete;
  Conditions& operator=(const Conditions&) = delete;

  ExactBuffer bytes;
  SceneConditions* conditions = nullptr;
};

// Opens a node with one "INST" holding a mesh of these clusters.
void meshNode(SceneStreamWriter& w, std::uint32_t next, std::uint32_t child, const char* name,
              const test::NodeMatrix& matrix, const std::vector<const char*>& clusters) {
  w.openNode(next, child, w.str(name), matrix);
  w.body.open("INST").open("MESC").words({0, w.str("main")});
  for (const char* cluster : clusters) w.body.chunk("CLUS", {0, w.str(cluster), 0});
  w.body.close().close();
  w.body.close();
}

math::Vector4 row(const math::Matrix4& m, int r) { return m.row[r]; }

// ---- Invalid input ----

TEST(SceneConditions, BlocksWithoutATreeGiveNoRoot) {
  EXPECT_EQ(SceneConditions::create(nullptr, 0), nullptr);
  SceneStreamWriter w;
  w.node(kNoNode, kNoNode, w.str("root"));
  w.writeStrings = false;
  Conditions noStrings(w.bytes(), nullptr);
  ASSERT_NE(noStrings.conditions, nullptr);
  EXPECT_EQ(noStrings.conditions->root, nullptr);
  EXPECT_EQ(noStrings.conditions->conditionTree, nullptr);
  const std::vector<std::uint8_t> cut = {1, 2, 3};
  Conditions damaged(cut, nullptr);
  ASSERT_NE(damaged.conditions, nullptr);
  EXPECT_EQ(damaged.conditions->root, nullptr);
}

// ---- Scenarios ----

TEST(SceneConditions, MatricesComposeDownTheTreeAndTheLaterClusterWins) {
  MainGraph main;
  ASSERT_NE(main.graph, nullptr);
  SceneStreamWriter w;
  // root (moved by x 1) > child (a quarter turn about z) > grandchild
  // (moved by z 5) naming "arm"; the root names "leg", and so does the
  // child's later sibling (moved by y 3).
  meshNode(w, kNoNode, 1, "root", test::translation(1, 0, 0), {"leg"});
  meshNode(w, 3, 2, "child", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {});
  meshNode(w, kNoNode, kNoNode, "grandchild", test::translation(0, 0, 5), {"arm", "nobody"});
  meshNode(w, kNoNode, kNoNode, "sibling", test::translation(0, 3, 0), {"leg"});
  Conditions built(w.bytes(), main.graph);
  SceneConditions* c = built.conditions;
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->root, nullptr);
  EXPECT_EQ(c->scene, main.graph);
  EXPECT_EQ(c->groupSizes, (std::vector<std::uint64_t>{3, 1}));

  // grandchild x child x root: the x axis turned onto y, the origin at
  // (1, 0, 5). Both records named "arm" get it.
  for (const auto& [v, p] : {std::pair{0u, 0u}, std::pair{1u, 0u}}) {
    const math::Matrix4* arm = c->getPrimitiveMatrix(v, p);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(row(*arm, 0).x, 0.0f);
    EXPECT_EQ(row(*arm, 0).y, 1.0f);
    EXPECT_EQ(row(*arm, 3).x, 1.0f);
    EXPECT_EQ(row(*arm, 3).y, 0.0f);
    EXPECT_EQ(row(*arm, 3).z, 5.0f);
  }
  // The sibling comes after the root in the walk: its matrix is the leg's.
  const math::Matrix4* leg = c->getPrimitiveMatrix(0, 1);
  EXPECT_EQ(row(*leg, 3).x, 1.0f);
  EXPECT_EQ(row(*leg, 3).y, 3.0f);
  // No cluster names the head.
  const math::Matrix4* head = c->getPrimitiveMatrix(0, 2);
  EXPECT_EQ(row(*head, 3).x, 0.0f);
  EXPECT_EQ(row(*head, 0).x, 1.0f);
  EXPECT_EQ(c->getPrimitiveMatrix(0, 3), nullptr);
  EXPECT_EQ(c->getPrimitiveMatrix(2, 0), nullptr);
  EXPECT_EQ(c->record(0, 2)->nameId, crc32String("head"));

  // The tree is the graph's now, its root mesh bound to the graph.
  EXPECT_EQ(main.graph->nodeTree, c->conditionTree);
  const auto* rootMesh = static_cast<const Node::InstanceMesh*>(c->root->instances.head);
  EXPECT_EQ(rootMesh->variation, &main.graph->variations[0]);
  EXPECT_EQ(rootMesh->clusters.head->primitive, &main.graph->variations[0].primitives[1]);
  c->release();
  EXPECT_EQ(main.graph->nodeTree, nullptr);  // the graph's own (it had none)
  EXPECT_EQ(c->getPrimitiveMatrix(0, 0), nullptr);
}

TEST(SceneConditions, OnlyPlainGroupsGiveConditionNames) {
  MainGraph main;
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.openNode(kNoNode, kNoNode, s("root"));
  w.body.open("INST");
  w.body.open("MESC").words({0, s("main")}).chunk("CLUS", {0, s("arm"), 0}).chunk("CLUS", {0, s("head"), 0}).close();
  w.body.open("GRP").words({0, s("visible")}).chunk("GRPC", {0}).chunk("GRPN", {0}).chunk("GRPC", {7}).close();
  w.body.open("GRPS").words({0, s("selected"), 0}).chunk("GRPC", {0}).close();
  w.body.open("GRPT").words({0, s("typed"), 4}).chunk("GRPC", {1}).close();
  w.body.open("GRP").words({0, s("hidden")}).chunk("GRPC", {1}).chunk("GRPC", {0}).close();
  w.body.close();
  w.body.close();
  Conditions built(w.bytes(), main.graph);
  const SceneConditions* c = built.conditions;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->record(0, 0)->conditions, (std::vector<std::string>{"visible", "hidden"}));
  EXPECT_EQ(c->record(1, 0)->conditions, (std::vector<std::string>{"visible", "hidden"}));
  EXPECT_EQ(c->record(0, 2)->conditions, std::vector<std::string>{"hidden"});
  EXPECT_TRUE(c->record(0, 1)->conditions.empty());
}

}  // namespace
}  // namespace ovn
