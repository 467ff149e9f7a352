// The area connection graph: its nodes and A* routes, and how the enemy
// area manager builds it from the area loader's connections (ends placed in
// areas or gathered into gate clusters).
#include "game/enemy/area/area_connection_graph.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/task_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/stage/area/area_path.h"
#include "tests/game/enemy/area/area_range_fixture.h"

namespace vask::test::area_connection_graph_test {

using ovn::math::Vector4;

std::vector<std::int32_t> toVector(const ovn::SimpleVector<std::int32_t>& path) {
  return std::vector<std::int32_t>(path.begin(), path.end());
}

TEST(AreaConnectionGraphTest, NodesTakeTheWeightOfTheirKind) {
  AreaConnectionGraph graph;
  EXPECT_EQ(graph.addNode(7, 0, Vector4{}), 0);
  graph.addNode(7, 1, Vector4{});
  graph.addNode(7, 2, Vector4{});
  EXPECT_FLOAT_EQ(graph.getNode(0).weight, 300.0f);
  EXPECT_FLOAT_EQ(graph.getNode(1).weight, 200.0f);
  EXPECT_FLOAT_EQ(graph.getNode(2).weight, 1.0f);
  EXPECT_EQ(graph.findNode(7, 1), 1);
  EXPECT_EQ(graph.findAreaNode(7), 0);
  EXPECT_EQ(graph.findNode(8, 0), -1);

  graph.areaWeight = 5.0f;
  graph.clusterWeight = 6.0f;
  graph.applyWeights();
  EXPECT_FLOAT_EQ(graph.getNode(0).weight, 5.0f);
  EXPECT_FLOAT_EQ(graph.getNode(1).weight, 6.0f);
  EXPECT_FLOAT_EQ(graph.getNode(2).weight, 1.0f);

  graph.clear();
  EXPECT_EQ(graph.nodeCount(), 0u);
  EXPECT_EQ(graph.neighbours(0), nullptr);
}

// 0 - 1 - 2 - 3 in a line, and 0 - 4 - 3 around; 5 stands alone and 6 is
// reached from 0 only one way (6 has no neighbours of its own).
class AreaConnectionPathTest : public ::testing::Test {
protected:
  void SetUp() override {
    graph_.detour = 0.0f;
    for (std::int32_t i = 0; i < 4; ++i) graph_.addNode(i, 0, Vector4{static_cast<float>(i) * 10.0f, 0, 0, 0});
    graph_.addNode(4, 1, Vector4{15.0f, 0, 30.0f, 0});
    graph_.addNode(5, 0, Vector4{});
    graph_.addNode(6, 0, Vector4{});
    link(0, 1);
    link(1, 2);
    link(2, 3);
    link(0, 4);
    link(4, 3);
    graph_.addNeighbour(0, 6);
  }
  void link(std::int32_t a, std::int32_t b) {
    graph_.addNeighbour(a, b);
    graph_.addNeighbour(b, a);
  }
  AreaConnectionGraph graph_;
};

TEST_F(AreaConnectionPathTest, FindsTheCheapestRouteBothEndsIncluded) {
  // Through three areas costs 900; through the cluster 300 + 200.
  EXPECT_EQ(toVector(graph_.findPath(0, 3)), (std::vector<std::int32_t>{0, 4, 3}));
  graph_.clusterWeight = 1000.0f;
  graph_.applyWeights();
  EXPECT_EQ(toVector(graph_.findPath(0, 3)), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(toVector(graph_.findPath(3, 0)), (std::vector<std::int32_t>{3, 2, 1, 0}));
}

TEST_F(AreaConnectionPathTest, SelfUnreachableAndDeadEnds) {
  EXPECT_EQ(toVector(graph_.findPath(2, 2)), (std::vector<std::int32_t>{2}));
  EXPECT_TRUE(graph_.findPath(0, 5).count() == 0);
  EXPECT_TRUE(graph_.findPath(5, 0).count() == 0);
  EXPECT_EQ(toVector(graph_.findPath(0, 6)), (std::vector<std::int32_t>{0, 6}));
  EXPECT_TRUE(graph_.findPath(6, 0).count() == 0);
  EXPECT_TRUE(graph_.findPath(0, 99).count() == 0);
  EXPECT_TRUE(graph_.findPath(-1, 0).count() == 0);
}

TEST_F(AreaConnectionPathTest, TheDetourSpreadsClusterWeightsAtRandom) {
  // Along the areas a route costs 600; around through the cluster 200 plus
  // a cluster step of 400 +- 320, drawn anew each time: both ways turn up.
  graph_.detour = 0.8f;
  graph_.areaWeight = 200.0f;
  graph_.clusterWeight = 400.0f;
  graph_.applyWeights();
  bool around = false;
  bool along = false;
  for (int i = 0; i < 200 && !(around && along); ++i) {
    const auto path = graph_.findPath(0, 3);
    around = around || path.count() == 3;
    along = along || path.count() == 4;
  }
  EXPECT_TRUE(around);
  EXPECT_TRUE(along);
}

class AreaConnectionBuildTest : public ::testing::Test {
protected:
  static constexpr std::int32_t kAreaA = 0x61;
  static constexpr std::int32_t kAreaB = 0x62;

  void SetUp() override {
    areas_ = EnemyAreaManager::createInstance(&root_);
    ASSERT_NE(areas_, nullptr);
    addAreaCircle(*areas_, kAreaA, 0, Vector4{0, 0, 0, 0}, 10.0f);
    addAreaCircle(*areas_, kAreaB, 1, Vector4{1000, 0, 0, 0}, 10.0f);
  }
  void TearDown() override { root_.destroyChildren(); }

  static PathGate gate(std::uint32_t id, const Vector4& a, const Vector4& b, std::int32_t team = -1) {
    PathGate g;
    g.nameId = id;
    g.team = team;
    g.ends[0].centre = a;
    g.ends[0].halfSize = 2.0f;
    g.ends[1].centre = b;
    g.ends[1].halfSize = 3.0f;
    return g;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  EnemyAreaManager* areas_ = nullptr;
};

TEST_F(AreaConnectionBuildTest, UnplacedEndsWithinFortyFormOneCluster) {
  struct Case {
    float apart;
    std::uint32_t clusters;
  };
  for (const Case c : {Case{39.0f, 1}, Case{41.0f, 2}}) {
    ovn::SimpleVector<PathGate> gates;
    gates.push(gate(1, Vector4{500, 0, 0, 0}, Vector4{500 + c.apart, 0, 0, 0}));
    areas_->buildConnectionGraph(gates);
    EXPECT_EQ(areas_->gateClusters().count(), c.clusters) << c.apart;
  }
  // Joins carry over: three ends in a row 35 apart are one cluster.
  ovn::SimpleVector<PathGate> gates;
  gates.push(gate(1, Vector4{500, 0, 0, 0}, Vector4{570, 0, 0, 0}));
  gates.push(gate(2, Vector4{535, 0, 0, 0}, Vector4{0, 0, 0, 0}));
  areas_->buildConnectionGraph(gates);
  ASSERT_EQ(areas_->gateClusters().count(), 1u);
  const GateClusterRegion& region = areas_->gateClusters()[0];
  // The ends' x spread widened by their radii: 500 - 2 to 570 + 3.
  EXPECT_FLOAT_EQ(region.vertices[0].x, 498.0f);
  EXPECT_FLOAT_EQ(region.vertices[2].x, 573.0f);
  EXPECT_FLOAT_EQ(region.centre.x, 535.5f);
  EXPECT_EQ(areas_->findGateClusterAt(Vector4{560, 50, 1, 0}), region.id);
  EXPECT_EQ(areas_->findGateClusterAt(Vector4{600, 0, 0, 0}), -1);
  ASSERT_NE(areas_->getGateEndMap(1), nullptr);
  EXPECT_EQ((*areas_->getGateEndMap(1))[0].ends.count(), 3u);
}

TEST_F(AreaConnectionBuildTest, AreasLinkThroughAClusterAndTheGraphRoutesAcross) {
  // A's ranges: the circle round (0, 0) and a square round (10, 0).
  ovn::SimpleVector<Vector4> square;
  for (const Vector4& v : {Vector4{9, 0, -1, 0}, Vector4{11, 0, -1, 0}, Vector4{11, 0, 1, 0}, Vector4{9, 0, 1, 0}}) {
    square.push(v);
  }
  areas_->addRangePolygon(kAreaA, 0, square, RANGE_NORMAL);
  areas_->finishRangePolygons(kAreaA, 0);
  ovn::SimpleVector<PathGate> gates;
  gates.push(gate(10, Vector4{5, 0, 0, 0}, Vector4{500, 0, 0, 0}, 0));
  gates.push(gate(11, Vector4{995, 0, 0, 0}, Vector4{510, 0, 0, 0}));
  gates.push(gate(12, Vector4{1, 0, 1, 0}, Vector4{-1, 0, -1, 0},
                  1));  // both ends in area A
  areas_->buildConnectionGraph(gates);

  const ovn::SimpleVector<GateEnd>* ends = areas_->findAreaGateEnds(kAreaA);
  ASSERT_NE(ends, nullptr);
  ASSERT_EQ(ends->count(), 3u);
  EXPECT_EQ((*ends)[0].otherKind, 1);
  EXPECT_EQ((*ends)[0].target, 0);
  EXPECT_EQ((*ends)[1].otherId, kAreaA);
  EXPECT_EQ(areas_->findAreaGateEnds(0x99), nullptr);
  EXPECT_EQ(areas_->getGateEndMap(2), nullptr);

  const GateConnection* connection = areas_->findConnection(10);
  ASSERT_NE(connection, nullptr);
  ASSERT_NE(connection->ends[1], nullptr);
  EXPECT_FLOAT_EQ(connection->ends[0]->position.x + connection->ends[1]->position.x, 505.0f);
  EXPECT_EQ(areas_->findConnection(13), nullptr);

  // Areas first in the manager's order, then the cluster; A has an edge to
  // itself from the record with both ends in it.
  const AreaConnectionGraph& graph = areas_->connectionGraph();
  ASSERT_EQ(graph.nodeCount(), 3u);
  // An area node stands at the mean of its range centres.
  EXPECT_FLOAT_EQ(graph.getNode(0).position.x, 5.0f);
  EXPECT_FLOAT_EQ(graph.getNode(1).position.x, 1000.0f);
  const std::int32_t a = graph.findAreaNode(kAreaA);
  const std::int32_t b = graph.findAreaNode(kAreaB);
  const std::int32_t cluster = graph.findNode(areas_->gateClusters()[0].id, 1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(cluster, 2);
  EXPECT_EQ(toVector(*graph.neighbours(a)), (std::vector<std::int32_t>{cluster, a, a}));
  EXPECT_EQ(toVector(graph.findPath(a, b)), (std::vector<std::int32_t>{a, cluster, b}));

  // From a point in A: the gate ends for target 0 (or any) lead to the cluster.
  std::int32_t kind = -1;
  EXPECT_EQ(areas_->findNearestGateEnd(Vector4{4, 0, 0, 0}, 0, kind), areas_->gateClusters()[0].id);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(areas_->findNearestGateEnd(Vector4{4, 0, 0, 0}, 1, kind), kAreaA);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(areas_->findNearestGateEnd(Vector4{505, 0, 0, 0}, 5, kind),
            kAreaB);  // in the cluster
  EXPECT_EQ(areas_->findNearestGateEnd(Vector4{300, 0, 300, 0}, 0, kind), -1);

  EXPECT_TRUE(areas_->isNearAreaGateEnd(kAreaA, Vector4{5, 0, 3.9f, 0}, 2.0f));
  EXPECT_FALSE(areas_->isNearAreaGateEnd(kAreaA, Vector4{5, 0, 4.1f, 0}, 2.0f));
  EXPECT_FALSE(areas_->isNearAreaGateEnd(0x99, Vector4{}, 100.0f));
}

TEST_F(AreaConnectionBuildTest, WithoutAnAreaLoaderNothingIsBuilt) {
  areas_->buildConnectionGraph();
  EXPECT_EQ(areas_->connectionGraph().nodeCount(), 0u);
  EXPECT_EQ(areas_->findGateClusterAt(Vector4{}), -1);
}

}  // namespace vask::test::area_connection_graph_test
