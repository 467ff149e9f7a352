// The area connection graph: connection ends placed in areas or gathered
// into gate clusters, the maps of ends by node, and the graph's nodes.

#include <algorithm>
#include <cmath>

#include "game/actor/actor_geometry.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/stage/area/area_loader.h"

namespace vask {

namespace enemy_area_connections {

using ovn::math::Vector4;

// Half the edge of the box an unplaced end starts its cluster with.
constexpr float kClusterReach = 20.0f;
// How far below an end its ground is looked for, and how high above the
// ground it is stored.
constexpr float kGroundDepth = 20.0f;
constexpr float kGroundLift = 0.5f;

float distance(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A box and the ends gathered in it. The members point into the records array of
// buildConnectionGraph, which must neither grow nor move while clusters exist.
struct Cluster {
  std::int32_t id = 0;
  Vector4 min;
  Vector4 max;
  ovn::SimpleVector<PathGate::End*> members;
};

// Touching boxes count as overlapping. Fresh boxes reach 20 to each side, so two ends join when
// they are at most 40 apart on each axis.
bool overlap(const Cluster& a, const Cluster& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
         b.min.z <= a.max.z;
}

// Joins clusters whose boxes overlap until none do; j goes into i (i
// before j) and the scan starts again, so joins carry over chains.
void mergeClusters(ovn::SimpleVector<Cluster>& clusters) {
  // Each join ends both scans, since eraseAt changes the list and the grown box may now meet
  // clusters already passed. For ends at x 0, 35 and 70 on one line, the first two join into -20
  // to 55, which then meets the third's 50 to 90.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::uint32_t i = 0; i < clusters.count() && !merged; ++i) {
      for (std::uint32_t j = i + 1; j < clusters.count() && !merged; ++j) {
        Cluster& a = clusters[i];
        const Cluster& b = clusters[j];
        if (!overlap(a, b)) continue;
        a.min = Vector4{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z), 0.0f};
        a.max = Vector4{std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z), 0.0f};
        // b refers to the element erased below, so its bounds and members are taken over first.
        for (PathGate::End* end : b.members) a.members.push(end);
        clusters.eraseAt(j);
        merged = true;
      }
    }
  }
}

// The region is built from the ends' own half sizes, not from the box used for joining. Ends at x
// 10, z 0 with half size 2 and at x 30, z 4 with half size 3 give x 8 to 33, z -2 to 7 and the
// centre x 20.5, z 2.5.
GateClusterRegion regionOf(const Cluster& cluster) {
  float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
  for (std::uint32_t i = 0; i < cluster.members.count(); ++i) {
    const PathGate::End& end = *cluster.members[i];
    const float r = end.halfSize;
    if (i == 0 || end.centre.x - r < minX) minX = end.centre.x - r;
    if (i == 0 || end.centre.x + r > maxX) maxX = end.centre.x + r;
    if (i == 0 || end.centre.z - r < minZ) minZ = end.centre.z - r;
    if (i == 0 || end.centre.z + r > maxZ) maxZ = end.centre.z + r;
  }
  GateClusterRegion region;
  region.id = cluster.id;
  region.vertices.push(Vector4{minX, 0.0f, minZ, 0.0f});
  region.vertices.push(Vector4{maxX, 0.0f, minZ, 0.0f});
  region.vertices.push(Vector4{maxX, 0.0f, maxZ, 0.0f});
  region.vertices.push(Vector4{minX, 0.0f, maxZ, 0.0f});
  region.centre = Vector4{(minX + maxX) * 0.5f, 0.0f, (minZ + maxZ) * 0.5f, 0.0f};
  return region;
}

// The returned reference is for immediate use: the next new id pushed into the map may move the
// lists.
GateEndList& listFor(ovn::SimpleVector<GateEndList>& map, std::int32_t id) {
  for (GateEndList& list : map) {
    if (list.id == id) return list;
  }
  GateEndList fresh;
  fresh.id = id;
  map.push(fresh);
  return map[map.count() - 1];
}

const GateEndList* findList(const ovn::SimpleVector<GateEndList>& map, std::int32_t id) {
  for (const GateEndList& list : map) {
    if (list.id == id) return &list;
  }
  return nullptr;
}

}  // namespace enemy_area_connections

using namespace enemy_area_connections;

// Each circle and polygon counts once whatever its size, so many small ranges pull the mean more
// than one large one.
Vector4 areaCentroid(const EnemyArea& area) {
  Vector4 sum{0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t count = 0;
  for (const EnemySubAreaList::Entry& entry : area.subAreaList.entries()) {
    for (const RangeCircle& circle : entry.subArea->rangeCircles) {
      sum = Vector4{sum.x + circle.centre.x, sum.y + circle.centre.y, sum.z + circle.centre.z, 0.0f};
      ++count;
    }
    for (const RangePolygon& polygon : entry.subArea->rangePolygons) {
      sum = Vector4{sum.x + polygon.centre.x, sum.y + polygon.centre.y, sum.z + polygon.centre.z, 0.0f};
      ++count;
    }
  }
  if (count == 0) return sum;
  const float n = static_cast<float>(count);
  return Vector4{sum.x / n, sum.y / n, sum.z / n, 0.0f};
}

void EnemyAreaManager::buildConnectionGraph() {
  const AreaLoader* loader = AreaLoader::instance();
  // Without a loader the graph and the maps of the previous build stay as they are.
  if (!loader) return;
  ovn::SimpleVector<PathGate> connections;
  loader->buildPathGates(connections);
  buildConnectionGraph(connections);
}

// The passes depend on their order: tag each end with its node, join the clusters, write the final
// cluster ids, store the ends, pair them by address, then add nodes and neighbours. areas_ must be
// filled beforehand, because the area nodes are made from it.
void EnemyAreaManager::buildConnectionGraph(const ovn::SimpleVector<PathGate>& source) {
  // The node of each end goes into its two reserved words: id, then kind.
  ovn::SimpleVector<PathGate> records = source;
  gateEnds_[0].clear();
  gateEnds_[1].clear();
  gateClusters_.clear();
  connections_.clear();

  ovn::SimpleVector<Cluster> clusters;
  for (PathGate& record : records) {
    for (PathGate::End& end : record.ends) {
      std::int32_t areaId = 0;
      std::int32_t subIndex = 0;
      if (findSubAreaAt(end.centre, areaId, subIndex)) {
        end.reserved[0] = static_cast<std::uint32_t>(areaId);
        end.reserved[1] = AreaConnectionGraph::kKindArea;
        continue;
      }
      end.reserved[0] = 0;
      end.reserved[1] = AreaConnectionGraph::kKindCluster;
      Cluster cluster;
      // A join keeps the lower id, so ids can have gaps: if 1 joins 0, clusters 0 and 2 remain. An
      // id is therefore no index into gateClusters_, and as an area may have the same number, it
      // names a node only together with its kind.
      cluster.id = static_cast<std::int32_t>(clusters.count());
      const Vector4& p = end.centre;
      cluster.min = Vector4{p.x - kClusterReach, p.y - kClusterReach, p.z - kClusterReach, 0.0f};
      cluster.max = Vector4{p.x + kClusterReach, p.y + kClusterReach, p.z + kClusterReach, 0.0f};
      cluster.members.push(&end);
      clusters.push(cluster);
    }
  }
  mergeClusters(clusters);
  for (const Cluster& cluster : clusters) {
    // Joined members take the surviving cluster's id here, before the next loop copies it into the
    // other side's otherId.
    for (PathGate::End* end : cluster.members) end->reserved[0] = static_cast<std::uint32_t>(cluster.id);
    gateClusters_.push(regionOf(cluster));
  }

  for (const PathGate& record : records) {
    for (std::uint32_t side = 0; side < 2; ++side) {
      const PathGate::End& end = record.ends[side];
      const PathGate::End& other = record.ends[1 - side];
      GateEnd stored;
      stored.recordId = static_cast<std::int32_t>(record.nameId);
      stored.otherId = static_cast<std::int32_t>(other.reserved[0]);
      stored.otherKind = static_cast<std::int32_t>(other.reserved[1]);
      stored.position = end.centre;
      stored.direction = end.direction;
      stored.radius = end.halfSize;
      stored.target = record.team;
      float ground = stored.position.y;
      // If no ground is found the end keeps its own height; ground at 3 gives a stored height of
      // 3.5.
      if (probeGroundHeight(-1, stored.position, 0.0f, -kGroundDepth, ground, true)) {
        stored.position.y = ground + kGroundLift;
      }
      const std::int32_t kind = static_cast<std::int32_t>(end.reserved[1]);
      listFor(gateEnds_[kind], static_cast<std::int32_t>(end.reserved[0])).ends.push(stored);
    }
  }
  // The maps are complete, so the addresses of their ends hold from here.
  for (const ovn::SimpleVector<GateEndList>& map : gateEnds_) {
    for (const GateEndList& list : map) {
      for (const GateEnd& end : list.ends) {
        // Both ends of a record carry its id, and the first one met goes to ends[0]. The area map
        // is walked first, so between an area and a cluster ends[0] is the area's end.
        GateConnection* connection = nullptr;
        for (GateConnection& c : connections_) {
          if (c.recordId == end.recordId) connection = &c;
        }
        if (!connection) {
          connections_.push(GateConnection{end.recordId, {nullptr, nullptr}});
          connection = &connections_[connections_.count() - 1];
        }
        (connection->ends[0] ? connection->ends[1] : connection->ends[0]) = &end;
      }
    }
  }

  connectionGraph_.clear();
  // Set before the nodes are added, because addNode copies the weight into the node.
  connectionGraph_.clusterWeight = 200.0f;
  connectionGraph_.areaWeight = 300.0f;
  connectionGraph_.detour = 0.8f;
  for (const AreaEntry& entry : areas_) {
    connectionGraph_.addNode(entry.areaId, AreaConnectionGraph::kKindArea, areaCentroid(*entry.area));
  }
  for (const GateClusterRegion& region : gateClusters_) {
    connectionGraph_.addNode(region.id, AreaConnectionGraph::kKindCluster, region.centre);
  }
  // Runs after all nodes exist, since findNode only finds those already added. Each stored end
  // adds an edge towards its other side, so the two ends of a connection make it passable both
  // ways.
  for (std::uint32_t i = 0; i < connectionGraph_.nodeCount(); ++i) {
    const GraphNode& node = connectionGraph_.getNode(static_cast<std::int32_t>(i));
    const GateEndList* list = findList(gateEnds_[node.kind], node.id);
    if (!list) continue;
    for (const GateEnd& end : list->ends) {
      const std::int32_t other = connectionGraph_.findNode(end.otherId, end.otherKind);
      if (other >= 0) connectionGraph_.addNeighbour(static_cast<std::int32_t>(i), other);
    }
  }
}

// Height is ignored, so regions of clusters at different heights can cover the same point; the
// first in the list is taken.
std::int32_t EnemyAreaManager::findGateClusterAt(const Vector4& point) const {
  for (const GateClusterRegion& region : gateClusters_) {
    if (isPointInConvexPolygonXZ(region.vertices, point)) return region.id;
  }
  return -1;
}

// The pointer leads into the manager's own map, whose lists are cleared by the next build.
const ovn::SimpleVector<GateEndList>* EnemyAreaManager::getGateEndMap(std::int32_t kind) const {
  return kind == 0 || kind == 1 ? &gateEnds_[kind] : nullptr;
}

const ovn::SimpleVector<GateEnd>* EnemyAreaManager::findAreaGateEnds(std::int32_t areaId) const {
  const GateEndList* list = findList(gateEnds_[0], areaId);
  return list ? &list->ends : nullptr;
}

// The distance includes height and starts at the stored position: radius 4 and factor 1.5 accept
// up to and including 6.
bool EnemyAreaManager::isNearAreaGateEnd(std::int32_t areaId, const Vector4& point, float factor) const {
  const ovn::SimpleVector<GateEnd>* ends = findAreaGateEnds(areaId);
  if (!ends) return false;
  for (const GateEnd& end : *ends) {
    if (distance(end.position, point) <= factor * end.radius) return true;
  }
  return false;
}

// An area containing the point goes before a cluster; if that area has no ends the result is -1
// and no cluster is tried. otherKind is written only on success, so check the result first.
std::int32_t EnemyAreaManager::findNearestGateEnd(const Vector4& point, std::int32_t target,
                                                  std::int32_t& otherKind) const {
  std::int32_t areaId = 0;
  std::int32_t subIndex = 0;
  const GateEndList* list = nullptr;
  if (findSubAreaAt(point, areaId, subIndex)) {
    list = findList(gateEnds_[0], areaId);
  } else if (const std::int32_t cluster = findGateClusterAt(point); cluster >= 0) {
    list = findList(gateEnds_[1], cluster);
  }
  if (!list) return -1;
  const GateEnd* best = nullptr;
  float bestDistance = 0.0f;
  for (const GateEnd& end : list->ends) {
    // An end whose target is -1 is open to any target.
    if (end.target != target && end.target != -1) continue;
    const float d = distance(end.position, point);
    if (!best || d < bestDistance) {
      best = &end;
      bestDistance = d;
    }
  }
  if (!best) return -1;
  otherKind = best->otherKind;
  return best->otherId;
}

const GateConnection* EnemyAreaManager::findConnection(std::int32_t recordId) const {
  for (const GateConnection& connection : connections_) {
    if (connection.recordId == recordId) return &connection;
  }
  return nullptr;
}

}  // namespace vask
