/*
 * Finds regions, retreats and routes on a small directed graph by linear scans. Edges are filed by
 * the gate flag of the node they leave, so a search step reads one table. An edge runs one way: a
 * passage open both ways needs two addEdge calls. Order of adding decides which gate, retreat
 * entry or equally short path wins.
 */
#include "game/enemy/area/enemy_area_graph.h"

#include <algorithm>

namespace vask {
namespace {

bool inCircle(const ovn::math::Vector4& position, const ovn::math::Vector4& center, float radius) {
  const float dx = position.x - center.x;
  const float dz = position.z - center.z;
  return dx * dx + dz * dz <= radius * radius;
}

// Static storage, so edgeTable can return a reference for an unknown flag.
const ovn::SimpleVector<AreaGraphEdge> kNoEdges;

}  // namespace

std::int32_t AreaGraph::findGateNode(const ovn::math::Vector4& position) const {
  for (const AreaGateRegion& gate : gates_) {
    if (inCircle(position, gate.center, gate.radius)) return gate.gateId;
  }
  return -1;
}

bool AreaGraph::retreatOf(std::int32_t areaId, std::int32_t camp, AreaGraphNode& out) const {
  if (camp != 0 && camp != 1) return false;
  for (const AreaRetreat& entry : retreats_) {
    if (entry.areaId != areaId) continue;
    // The area's first entry decides; a later entry for the same area is not tried.
    if (entry.retreat[camp].id < 0) return false;
    out = entry.retreat[camp];
    return true;
  }
  return false;
}

const ovn::SimpleVector<AreaGraphEdge>& AreaGraph::edgeTable(std::int32_t gate) const {
  return gate == 0 || gate == 1 ? edges_[gate] : kNoEdges;
}

const AreaGraphEdge* AreaGraph::findEdge(const AreaGraphNode& from, const AreaGraphNode& to) const {
  for (const AreaGraphEdge& edge : edgeTable(from.gate)) {
    if (edge.from == from && edge.to == to) return &edge;
  }
  return nullptr;
}

void AreaGraph::addEdge(const AreaGraphEdge& edge) {
  if (edge.from.gate == 0 || edge.from.gate == 1) edges_[edge.from.gate].push(edge);
}

bool AreaGraph::shortestPath(const AreaGraphNode& from, const AreaGraphNode& to,
                             ovn::SimpleVector<AreaGraphNode>& path) const {
  path.clear();
  // Breadth first: each reached node with the index of the node it was
  // reached from, in the order reached.
  struct Reached {
    AreaGraphNode node;
    std::int32_t parent;
  };
  ovn::SimpleVector<Reached> reached;
  // With edges A-B, A-C, B-D, C-D the list grows to A(-1), B(0), C(0), D(1); the walk back from D
  // visits 3, 1, 0 and turns into A, B, D.
  reached.push({from, -1});
  const auto seen = [&reached](const AreaGraphNode& node) {
    for (const Reached& r : reached) {
      if (r.node == node) return true;
    }
    return false;
  };
  for (std::uint32_t next = 0; next < reached.count(); ++next) {
    // Copied, because a push below may move the elements.
    const AreaGraphNode node = reached[next].node;
    if (node == to) {
      // Walk back to from, then turn the walk round.
      for (std::int32_t i = static_cast<std::int32_t>(next); i >= 0; i = reached[static_cast<std::uint32_t>(i)].parent) {
        path.push(reached[static_cast<std::uint32_t>(i)].node);
      }
      std::reverse(path.begin(), path.end());
      return true;
    }
    for (const AreaGraphEdge& edge : edgeTable(node.gate)) {
      if (edge.from == node && !seen(edge.to)) reached.push({edge.to, static_cast<std::int32_t>(next)});
    }
  }
  return false;
}

}  // namespace vask
