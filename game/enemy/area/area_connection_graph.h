#pragma once
// AreaConnectionGraph: the coarse graph that leads units from one area into
// another. Its nodes are the stage's areas (kind 0) and gate clusters (kind
// 1), addressed by their position in the node list; the enemy area manager
// builds it once per stage and fills the neighbours (buildConnectionGraph).
//
// Routes are found by A*: a step from a node costs the node's weight, and a
// gate cluster's weight is spread at random by up to detour of itself on
// every step, so units between two areas do not all take the same way.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <unordered_map>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

struct GraphNode {
  std::int32_t id = -1;  // area id or cluster id
  std::int32_t kind = 0;
  float weight = 1.0f;
  ovn::math::Vector4 position;
};

class AreaConnectionGraph {
public:
  static constexpr std::int32_t kKindArea = 0;
  static constexpr std::int32_t kKindCluster = 1;

  // Empties the node list and the neighbours.
  void clear();
  // Appends a node weighted areaWeight for kind 0, clusterWeight for kind 1
  // and 1.0 for any other kind; its index.
  std::int32_t addNode(std::int32_t id, std::int32_t kind, const ovn::math::Vector4& position);
  // Every kind-0 node takes areaWeight and every kind-1 node clusterWeight.
  void applyWeights();
  // The index of the first node of that id and kind; -1 when none.
  std::int32_t findNode(std::int32_t id, std::int32_t kind) const;
  std::int32_t findAreaNode(std::int32_t id) const { return findNode(id, kKindArea); }
  // index must be valid.
  const GraphNode& getNode(std::int32_t index) const { return nodes_[static_cast<std::uint32_t>(index)]; }
  std::uint32_t nodeCount() const { return nodes_.count(); }
  // Appends to as a neighbour of from (repeats kept: one per connection).
  void addNeighbour(std::int32_t from, std::int32_t to);
  // The neighbours of a node; null when it has none.
  const ovn::SimpleVector<std::int32_t>* neighbours(std::int32_t index) const;
  // The node indices from -> to, both included (from alone when they are
  // the same); empty when to cannot be reached or either index is not a
  // node.
  ovn::SimpleVector<std::int32_t> findPath(std::int32_t from, std::int32_t to) const;

  float clusterWeight = 200.0f;
  float areaWeight = 300.0f;
  float detour = 0.8f;

private:
  float stepCost(const GraphNode& node) const;

  ovn::SimpleVector<GraphNode> nodes_;
  std::unordered_map<std::int32_t, ovn::SimpleVector<std::int32_t>> adjacency_;
};

}  // namespace vask

namespace vask {

struct EnemyArea;

// A connection end as the enemy area manager keeps it: under the node it
// lies in, naming the node at the connection's other end.
struct GateEnd {
  std::int32_t recordId = 0;
  std::int32_t otherId = 0;
  std::int32_t otherKind = 0;
  ovn::math::Vector4 position;  // 0.5 above the ground found below it
  ovn::math::Vector4 direction;
  float radius = 0.0f;
  std::int32_t target = -1;
};

struct GateEndList {
  std::int32_t id = 0;  // area id or cluster id
  ovn::SimpleVector<GateEnd> ends;
};

// A gate cluster's region: the rectangle (x-z, height 0) around its ends
// widened by their radii, corners (min x, min z), (max x, min z),
// (max x, max z), (min x, max z); centre the mean of the first and third.
struct GateClusterRegion {
  std::int32_t id = 0;
  ovn::SimpleVector<ovn::math::Vector4> vertices;
  ovn::math::Vector4 centre;
};

// The two stored ends of one connection.
struct GateConnection {
  std::int32_t recordId = 0;
  const GateEnd* ends[2] = {nullptr, nullptr};
};

// The mean of the centres of every range circle and range polygon of the
// area's sub-areas (w 0); zero when there are none.
ovn::math::Vector4 areaCentroid(const EnemyArea& area);

}  // namespace vask
