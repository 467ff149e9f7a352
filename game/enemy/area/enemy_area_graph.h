#pragma once
// The stage's graph of areas and area gates, as the enemy area manager
// keeps it for routes across the stage: nodes (an area, or the gate between
// areas), the edges between them with the point where a hero crosses and
// the direction it crosses in, the regions of the gates, and the node each
// camp falls back to from an area. (The areas' zones are the enemy area
// manager's.)
//
// The way-point files that fill it are read with enemy management; until
// then whoever sets up the stage hands the graph over (setAreaGraph).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

// A node of the graph: an area (gate 0) or an area gate (gate 1) by its id.
struct AreaGraphNode {
  std::int32_t id = -1;
  std::int32_t gate = 0;
  bool operator==(const AreaGraphNode&) const = default;
};

// The way from one node to the next: crossed at point, heading along
// direction (rotation angles).
struct AreaGraphEdge {
  AreaGraphNode from;
  AreaGraphNode to;
  ovn::math::Vector4 point;
  ovn::math::Vector4 direction;
};

// The nodes the heroes of camp 0 and 1 fall back to from an area (id -1:
// none).
struct AreaRetreat {
  std::int32_t areaId = -1;
  AreaGraphNode retreat[2];
};

// The circle region of an area gate.
struct AreaGateRegion {
  std::int32_t gateId = -1;
  ovn::math::Vector4 center;
  float radius = 0.0f;
};

class AreaGraph {
public:
  // The gate whose region (a horizontal circle) contains position, the
  // first listed; -1 when none.
  std::int32_t findGateNode(const ovn::math::Vector4& position) const;
  // The node the area gives camp to fall back to; false (out untouched) for
  // a camp other than 0 or 1 or when the area gives that camp none.
  bool retreatOf(std::int32_t areaId, std::int32_t camp, AreaGraphNode& out) const;
  // The edges leaving the nodes of a gate flag (0 areas, 1 gates); an
  // empty list for any other flag.
  const ovn::SimpleVector<AreaGraphEdge>& edgeTable(std::int32_t gate) const;
  // The edge from -> to; null when none.
  const AreaGraphEdge* findEdge(const AreaGraphNode& from, const AreaGraphNode& to) const;
  // The path with the fewest nodes from -> to, both ends included (from
  // alone when they are the same); false and path empty when to cannot be
  // reached.
  bool shortestPath(const AreaGraphNode& from, const AreaGraphNode& to,
                    ovn::SimpleVector<AreaGraphNode>& path) const;

  void addEdge(const AreaGraphEdge& edge);
  void addRetreat(const AreaRetreat& retreat) { retreats_.push(retreat); }
  void addGate(const AreaGateRegion& gate) { gates_.push(gate); }
  // The graph's three settings, kept with it.
  float settings[3] = {};

private:
  ovn::SimpleVector<AreaGraphEdge> edges_[2];
  ovn::SimpleVector<AreaRetreat> retreats_;
  ovn::SimpleVector<AreaGateRegion> gates_;
};

}  // namespace vask
