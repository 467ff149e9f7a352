/*
 * Holds the nodes in a flat list and the edges as index lists in a hash map, and searches a route
 * between two node indices. Nodes are only appended, so an index stays valid until clear, which
 * empties both containers together because the edges mean nothing without their nodes. Each node
 * carries its own copy of its weight; a changed areaWeight or clusterWeight reaches existing nodes
 * only through applyWeights.
 */
#include "game/enemy/area/area_connection_graph.h"

#include <cmath>
#include <queue>
#include <vector>

#include "engine/core/random.h"

namespace vask {

void AreaConnectionGraph::clear() {
  nodes_.clear();
  adjacency_.clear();
  adjacency_.rehash(8);
}

std::int32_t AreaConnectionGraph::addNode(std::int32_t id, std::int32_t kind, const ovn::math::Vector4& position) {
  GraphNode node;
  node.id = id;
  node.kind = kind;
  node.weight = kind == kKindArea ? areaWeight : (kind == kKindCluster ? clusterWeight : 1.0f);
  node.position = position;
  nodes_.push(node);
  return static_cast<std::int32_t>(nodes_.count()) - 1;
}

void AreaConnectionGraph::applyWeights() {
  for (GraphNode& node : nodes_) {
    if (node.kind == kKindArea) node.weight = areaWeight;
    if (node.kind == kKindCluster) node.weight = clusterWeight;
  }
}

std::int32_t AreaConnectionGraph::findNode(std::int32_t id, std::int32_t kind) const {
  for (std::uint32_t i = 0; i < nodes_.count(); ++i) {
    if (nodes_[i].id == id && nodes_[i].kind == kind) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Makes an edge in one direction; a two-way connection needs a second call with the indices
// swapped. Neither index is checked here.
void AreaConnectionGraph::addNeighbour(std::int32_t from, std::int32_t to) { adjacency_[from].push(to); }

const ovn::SimpleVector<std::int32_t>* AreaConnectionGraph::neighbours(std::int32_t index) const {
  const auto found = adjacency_.find(index);
  return found == adjacency_.end() ? nullptr : &found->second;
}

float AreaConnectionGraph::stepCost(const GraphNode& node) const {
  if (node.kind != kKindCluster || detour <= 0.0f) return node.weight;
  // The random sign makes the step dearer or cheaper: weight 200 with detour 0.8 costs between 40
  // and 360. The roll is fresh on each call, so the same edge can cost differently within one
  // search.
  const float sign = ovn::randomInt(1) == 0 ? 1.0f : -1.0f;
  return node.weight + sign * ovn::randomFloat() * node.weight * detour;
}

ovn::SimpleVector<std::int32_t> AreaConnectionGraph::findPath(std::int32_t from, std::int32_t to) const {
  ovn::SimpleVector<std::int32_t> path;
  const auto count = static_cast<std::int32_t>(nodes_.count());
  if (from < 0 || from >= count || to < 0 || to >= count) return path;

  struct Open {
    float estimate;
    std::int32_t node;
    bool operator>(const Open& other) const {
      // Equal estimates are ordered by node index, the lower one first.
      return estimate != other.estimate ? estimate > other.estimate : node > other.node;
    }
  };
  std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
  std::vector<float> cost(static_cast<std::size_t>(count), 0.0f);
  std::vector<bool> costed(static_cast<std::size_t>(count), false);
  std::vector<std::int32_t> previous(static_cast<std::size_t>(count), -1);
  const ovn::math::Vector4& goal = getNode(to).position;
  const auto estimate = [&goal](const ovn::math::Vector4& p) {
    const float dx = p.x - goal.x, dy = p.y - goal.y, dz = p.z - goal.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };

  open.push({0.0f, from});
  costed[static_cast<std::size_t>(from)] = true;
  while (!open.empty()) {
    const std::int32_t h = open.top().node;
    open.pop();
    if (h == to) break;
    const ovn::SimpleVector<std::int32_t>* next = neighbours(h);
    if (!next) continue;
    for (const std::int32_t n : *next) {
      // A neighbour outside the node list (a stale edge) is no way on.
      if (n < 0 || n >= count) continue;
      const auto ni = static_cast<std::size_t>(n);
      // The step is charged to the node being left, so the goal's own weight does not count: area,
      // cluster, area costs 300 plus the cluster's 40 to 360.
      const float newCost = cost[static_cast<std::size_t>(h)] + stepCost(getNode(h));
      if (costed[ni] && newCost >= cost[ni]) continue;
      cost[ni] = newCost;
      costed[ni] = true;
      previous[ni] = h;
      // A node reached more cheaply is pushed again while its older entry stays in the queue; when
      // that one comes up, the node is expanded again with its newest cost.
      open.push({newCost + estimate(getNode(n).position), n});
    }
  }

  // Walk back from the goal; a node without a predecessor before from was
  // reached means the goal never was. The walk is bounded by the node count
  // so that a predecessor loop cannot hold it.
  std::vector<std::int32_t> back{to};
  for (std::int32_t at = to; at != from;) {
    at = previous[static_cast<std::size_t>(at)];
    if (at < 0 || static_cast<std::int32_t>(back.size()) > count) return path;
    back.push_back(at);
  }
  for (auto it = back.rbegin(); it != back.rend(); ++it) path.push(*it);
  return path;
}

}  // namespace vask
