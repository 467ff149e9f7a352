// Routes over an area's way points: the nearest-way-point search, the A*
// search that hands back the first step (a heap of the open nodes), and the navigation step that
// decides between walking straight, keeping the current way point and
// choosing a new route.
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/error_message.h"
#include "game/actor/actor_major.h"
#include "game/enemy/area/enemy_area_manager.h"

namespace vask {

namespace {

using ovn::math::Vector4;

constexpr std::uint16_t kRayMask = 0x2003;

Vector4 areaRouteRaised(const Vector4& point, float dy) { return Vector4{point.x, point.y + dy, point.z, point.w}; }

float areaRouteDistance3(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float horizontalSq(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// True when the segment hits the world (nothing to hit without one); the
// nearest hit's point into hit.
bool rayHits(const Vector4& from, const Vector4& to, Vector4* hit = nullptr) {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return false;
  jux::CollisionHitList hits;
  if (!collision->rayTestNearest(from, to, kRayMask, nullptr, &hits)) return false;
  if (hit && hits.count() > 0) *hit = hits.at(0).position;
  return true;
}

// An entry of the scanning form's lists. number and parent are positions in the way-point list,
// and a parent of -1 marks the start.
struct SearchNode {
  Vector4 position;
  std::int32_t number = -1;
  std::int32_t parent = -1;
  float g = 0.0f;
  float h = 0.0f;
};

std::int32_t findNode(const ovn::SimpleVector<SearchNode>& nodes, std::int32_t number) {
  for (std::uint32_t i = 0; i < nodes.count(); ++i) {
    if (nodes[i].number == number) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool contains(const ovn::SimpleVector<std::int32_t>& list, std::int32_t value) {
  for (const std::int32_t entry : list) {
    if (entry == value) return true;
  }
  return false;
}

// The search over the way points, in one of two forms that choose alike:
// the open node of least g + h, the earliest opened among equals (a node
// whose cost falls keeps its place; one opened again from the closed list
// is the newest). The heap form orders the open nodes by (g + h, opening
// number); a cost that is not a number orders nothing, and the search then
// runs again in the scanning form, which reads the open list in order.
// Either gives the way point after start on the way to goal, -1 without one.
struct RouteSearch {
  const ovn::SimpleVector<WayPoint>& list;
  // h is measured to this point and not to the goal way point, so the goal's own h is above 0
  // unless the two coincide.
  Vector4 target;
  std::int32_t start;
  std::int32_t goal;
  bool allowJumps;
};

// Kept apart from -1, which means no route, and from steps, which are 0 or more; findRoute answers
// it with the scanning form.
constexpr std::int32_t kUnordered = -2;

// The step, or kUnordered when some g + h is not a number.
std::int32_t searchByHeap(const RouteSearch& search) {
  const ovn::SimpleVector<WayPoint>& list = search.list;
  const auto count = static_cast<std::int32_t>(list.count());
  enum : std::uint8_t { kNew, kOpen, kClosed };
  // One slot per way point, indexed by its list position. The vector never grows during the
  // search, so references from at() stay valid while open() fills other slots.
  struct Node {
    float g = 0.0f;
    float h = 0.0f;
    float f = 0.0f;
    std::int32_t parent = -1;
    std::uint32_t opened = 0;
    // Where the node sits in heap, so that a fallen cost can move it up without a search. It stays
    // true only while the heap's slots are settled through place().
    std::uint32_t heapAt = 0;
    std::uint8_t state = kNew;
  };
  std::vector<Node> nodes(static_cast<std::size_t>(count));
  std::vector<std::int32_t> heap;
  const auto at = [&](std::int32_t number) -> Node& { return nodes[static_cast<std::size_t>(number)]; };
  const auto before = [&](std::int32_t a, std::int32_t b) {
    const Node& p = at(a);
    const Node& q = at(b);
    return p.f < q.f || (p.f == q.f && p.opened < q.opened);
  };
  const auto place = [&](std::size_t i, std::int32_t number) {
    heap[i] = number;
    at(number).heapAt = static_cast<std::uint32_t>(i);
  };
  // Moves the number at i towards the top until its parent no longer sorts after it. It is copied
  // first because place() overwrites its slot; from slot 5 the path is 2, then 0.
  const auto up = [&](std::size_t i) {
    const std::int32_t number = heap[i];
    while (i > 0 && before(number, heap[(i - 1) / 2])) {
      place(i, heap[(i - 1) / 2]);
      i = (i - 1) / 2;
    }
    place(i, number);
  };
  const auto down = [&](std::size_t i) {
    const std::int32_t number = heap[i];
    for (;;) {
      std::size_t child = 2 * i + 1;
      if (child >= heap.size()) break;
      if (child + 1 < heap.size() && before(heap[child + 1], heap[child])) ++child;
      if (!before(heap[child], number)) break;
      place(i, heap[child]);
      i = child;
    }
    place(i, number);
  };
  std::uint32_t opened = 0;
  // Writes the whole slot anew and gives it the next opening number, also for a closed node taken
  // up again. False means g + h is not a number; such a node is already in the heap, so the caller
  // must abandon the heap form at once.
  const auto open = [&](std::int32_t number, float g, float h, std::int32_t parent) {
    Node& node = at(number);
    node = Node{g, h, g + h, parent, opened++, 0, kOpen};
    heap.push_back(number);
    up(heap.size() - 1);
    return node.f == node.f;
  };

  if (!open(search.start, 0.0f,
            areaRouteDistance3(list[static_cast<std::uint32_t>(search.start)].position, search.target), -1)) {
    return kUnordered;
  }
  std::uint32_t closedCount = 0;
  bool found = false;
  while (!heap.empty()) {
    const std::int32_t current = heap[0];
    // The goal counts when it reaches the heap's top and not when it is first opened, since a
    // cheaper way to it may turn up while it waits.
    if (current == search.goal) {
      found = true;
      break;
    }
    place(0, heap.back());
    heap.pop_back();
    if (!heap.empty()) down(0);
    Node& node = at(current);
    node.state = kClosed;
    ++closedCount;
    const WayPoint& way = list[static_cast<std::uint32_t>(current)];
    const std::uint32_t walkCount = way.walkEdges.count();
    // Jump edges are numbered on after the walk edges: with 3 walk and 2 jump edges, e = 3 reads
    // jumpEdges[0]. Without allowJumps they are left out of the count.
    const std::uint32_t edgeCount = walkCount + (search.allowJumps ? way.jumpEdges.count() : 0);
    for (std::uint32_t e = 0; e < edgeCount; ++e) {
      const std::int32_t next = e < walkCount ? way.walkEdges[e] : way.jumpEdges[e - walkCount];
      // Edge values are array positions; one outside the array leads
      // nowhere.
      if (next < 0 || next >= count || next == node.parent || next == search.start) continue;
      const Vector4& position = list[static_cast<std::uint32_t>(next)].position;
      const float g = node.g + areaRouteDistance3(position, way.position);
      Node& other = at(next);
      if (other.state == kOpen) {
        // Only a lower g changes an open node, so its f can't rise and up() is enough to restore
        // the order. opened is left alone, which keeps the node's place among equals.
        if (other.g > g) {
          other.g = g;
          other.f = g + other.h;
          other.parent = current;
          if (other.f != other.f) return kUnordered;
          up(other.heapAt);
        }
        continue;
      }
      if (other.state == kClosed) {
        // A closed node reached more cheaply is opened again with its old h. The start never comes
        // here, being skipped above, so its parent stays -1.
        if (other.g > g && !open(next, g, other.h, current)) return kUnordered;
        continue;
      }
      if (!open(next, g, areaRouteDistance3(position, search.target), current)) return kUnordered;
    }
  }
  if (!found || at(search.goal).parent == -1) return -1;
  // Back from the goal to the node whose parent is the start. A node opened
  // again can leave a parent off the closed list, and no chain is longer
  // than the closed list: either ends the walk at the last number reached.
  std::int32_t number = search.goal;
  // With start 2, goal 9, the parent of 9 being 4 and that of 4 being 2, the step is 4. When the
  // goal's parent is the start, the loop doesn't run and the goal is the step.
  for (std::uint32_t walked = 0; at(number).parent != search.start && walked < closedCount; ++walked) {
    const std::int32_t parent = at(number).parent;
    if (at(parent).state != kClosed) break;
    number = parent;
  }
  return number;
}

// Follows the same rules as searchByHeap on two plain lists, so a change to edge filtering, cost
// or reopening has to be made in both. It needs no total order: a comparison with a cost that is
// not a number is false, and the scan just keeps the entry it has.
std::int32_t searchByScan(const RouteSearch& search) {
  const ovn::SimpleVector<WayPoint>& list = search.list;
  const auto count = static_cast<std::int32_t>(list.count());
  const std::int32_t start = search.start;
  const std::int32_t goal = search.goal;
  const Vector4& target = search.target;
  const WayPoint& first = list[static_cast<std::uint32_t>(start)];
  ovn::SimpleVector<SearchNode> open;
  ovn::SimpleVector<SearchNode> closed;
  open.push(SearchNode{first.position, start, -1, 0.0f, areaRouteDistance3(first.position, target)});
  SearchNode goalNode;
  bool found = false;
  while (open.count() > 0) {
    std::uint32_t best = 0;
    for (std::uint32_t i = 1; i < open.count(); ++i) {
      // Strictly less, so the earlier entry wins a tie: with sums 7, 5, 5 best ends at 1.
      if (open[i].g + open[i].h < open[best].g + open[best].h) best = i;
    }
    const SearchNode current = open[best];
    if (current.number == goal) {
      goalNode = current;
      found = true;
      break;
    }
    open.eraseAt(best);
    closed.push(current);
    const WayPoint& way = list[static_cast<std::uint32_t>(current.number)];
    const std::uint32_t walkCount = way.walkEdges.count();
    const std::uint32_t edgeCount = walkCount + (search.allowJumps ? way.jumpEdges.count() : 0);
    for (std::uint32_t e = 0; e < edgeCount; ++e) {
      const std::int32_t next = e < walkCount ? way.walkEdges[e] : way.jumpEdges[e - walkCount];
      // Edge values are array positions; one outside the array leads
      // nowhere.
      if (next < 0 || next >= count || next == current.parent || next == start) continue;
      const Vector4& position = list[static_cast<std::uint32_t>(next)].position;
      const float g = current.g + areaRouteDistance3(position, current.position);
      const std::int32_t inOpen = findNode(open, next);
      if (inOpen >= 0) {
        SearchNode& node = open[static_cast<std::uint32_t>(inOpen)];
        if (node.g > g) {
          node.g = g;
          node.parent = current.number;
        }
        continue;
      }
      const std::int32_t inClosed = findNode(closed, next);
      if (inClosed >= 0) {
        const SearchNode node = closed[static_cast<std::uint32_t>(inClosed)];
        if (node.g > g) {
          closed.eraseAt(static_cast<std::uint32_t>(inClosed));
          open.push(SearchNode{node.position, next, current.number, g, node.h});
        }
        continue;
      }
      open.push(SearchNode{position, next, current.number, g, areaRouteDistance3(position, target)});
    }
  }

  std::int32_t step = -1;
  if (found && goalNode.parent != -1) {
    // Back from the goal to the node whose parent is the start. A node moved
    // back to the open list can leave a parent missing from the closed list,
    // and no chain is longer than the closed list: either ends the walk at
    // the last number reached.
    SearchNode node = goalNode;
    for (std::uint32_t walked = 0; node.parent != start && walked < closed.count(); ++walked) {
      const std::int32_t parent = findNode(closed, node.parent);
      if (parent < 0) break;
      node = closed[static_cast<std::uint32_t>(parent)];
    }
    step = node.number;
  }
  return step;
}

// The start or goal way point around point: the nearest of 4 with a clear
// line from point, then of 12; -1 when none.
std::int32_t chooseWayPoint(const EnemyAreaManager& areas, std::int32_t areaId, const Vector4& point,
                            bool allowJumps, bool& inside) {
  RouteCandidate candidates[12];
  for (RouteCandidate& candidate : candidates) candidate.spare = 1;
  for (const std::int32_t count : {4, 12}) {
    areas.findNearestWayPoints(areaId, candidates, count, point, 30.0f, false, allowJumps);
    // Only when no way point lies within 30 units on the ground plane is the limit dropped. 1e16
    // squared is 1e32, which a float still holds.
    if (candidates[0].number < 0) areas.findNearestWayPoints(areaId, candidates, count, point, 1e16f, false, allowJumps);
    const std::int32_t chosen = EnemyAreaManager::pickVisibleCandidate(candidates, point, count, true);
    if (chosen >= 0) {
      inside = candidates[chosen].inside != 0;
      return candidates[chosen].number;
    }
  }
  inside = false;
  return -1;
}

void steerTo(NavigationResult& result, const Vector4& position, std::uint8_t jump) {
  result.position = position;
  result.jump = jump;
}

}  // namespace

// Fills candidates with up to count way points, nearest first by horizontal distance. The entries
// are reset before the area is looked up, so after false for an unknown area they are empty and
// not stale. True means only that the area exists; an empty entry is known by its number -1.
bool EnemyAreaManager::findNearestWayPoints(std::int32_t areaId, RouteCandidate* candidates, std::int32_t count,
                                            const Vector4& point, float maxDistance, bool sameHeight,
                                            bool includeJumpOnly) const {
  if (!candidates || count <= 0) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    candidates[i].position = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    candidates[i].number = -1;
    // Distances stay squared until the last loop; an entry left empty comes out as the root of
    // 1e16, which is 1e8.
    candidates[i].distance = 1e16f;
    candidates[i].inside = 0;
  }
  const EnemyArea* subArea = findArea(areaId);
  if (!subArea) return false;
  const float limitSq = maxDistance * maxDistance;
  for (const WayPoint& way : subArea->wayPointList) {
    if (sameHeight && std::fabs(way.position.y - point.y) > 3.0f) continue;
    // When jumps are not allowed, a point with jump edges and no walk edges is a dead end; one
    // with no edges at all still counts.
    if (!includeJumpOnly && way.jumpEdges.count() > 0 && way.walkEdges.count() == 0) continue;
    const float d = horizontalSq(way.position, point);
    if (d > limitSq) continue;
    std::int32_t slot = 0;
    while (slot < count && !(candidates[slot].distance > d)) ++slot;
    if (slot == count) continue;
    // Shifts from the back so nothing is overwritten before it moves. With 4, 9, 25 held and d =
    // 9, slot is 2: the new point goes after the equal one and 25 moves to 3.
    for (std::int32_t i = count - 1; i > slot; --i) candidates[i] = candidates[i - 1];
    RouteCandidate& entry = candidates[slot];
    entry.position = way.position;
    entry.number = way.number;
    entry.distance = d;
    entry.inside = d <= way.radiusSq ? 1 : 0;
  }
  for (std::int32_t i = 0; i < count; ++i) candidates[i].distance = std::sqrt(candidates[i].distance);
  return true;
}

// Gives only the first step from start; navigate asks again once that way point is reached or lost
// from sight, so the rest of the path is never stored. start and goal are list positions, and a
// goal equal to start gives -1.
EnemyAreaManager::RouteStep EnemyAreaManager::findRoute(std::int32_t areaId, const Vector4& target,
                                                        std::int32_t start, std::int32_t goal,
                                                        bool allowJumps) const {
  // These checks also prove that the area exists, which the unchecked findArea below relies on.
  if (start < 0 || goal < 0 || !isWayPointIndexValid(areaId, start) || !isWayPointIndexValid(areaId, goal)) {
    return RouteStep{};
  }
  const ovn::SimpleVector<WayPoint>& list = findArea(areaId)->wayPointList;
  const WayPoint& first = list[static_cast<std::uint32_t>(start)];
  const RouteSearch search{list, target, start, goal, allowJumps};
  std::int32_t step = searchByHeap(search);
  if (step == kUnordered) step = searchByScan(search);
  // Without jumps no jump edge was followed, so the flag is 0, and a failed search hands back -1
  // without a message.
  if (!allowJumps) return RouteStep{step, 0};
  if (step >= 0 && contains(first.walkEdges, step)) return RouteStep{step, 0};
  if (step >= 0 && contains(first.jumpEdges, step)) return RouteStep{step, 1};
  char text[250];
  std::snprintf(text, sizeof text,
                "Can't find route to target waypoint area:%x tgtpos: %.3f,%.3f,%.3f startid: %d endid: %d",
                static_cast<std::uint32_t>(areaId), static_cast<double>(target.x), static_cast<double>(target.y),
                static_cast<double>(target.z), start, goal);
  if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) errors->add(text, false, false);
  return RouteStep{};
}

// Returns an index into candidates, not a way-point number. Given the nearest-first order of
// findNearestWayPoints, the first clear entry is also the nearest clear one. Without checkLine the
// first filled entry is taken.
std::int32_t EnemyAreaManager::pickVisibleCandidate(const RouteCandidate* candidates, const Vector4& point,
                                                    std::int32_t count, bool checkLine) {
  for (std::int32_t i = 0; candidates && i < count; ++i) {
    if (candidates[i].number < 0) continue;
    if (checkLine && rayHits(areaRouteRaised(point, 1.5f), areaRouteRaised(candidates[i].position, 1.5f))) continue;
    return i;
  }
  return -1;
}

// Tries the straight line, then the way point of the last call, then a new route, and returns at
// the first that serves. startWayPoint, goalWayPoint and targetWayPoint in state are the memory
// between calls, so the caller must hand them back; the flags reset below speak for this call
// only. Every way out sets result, if need be to the destination itself.
void EnemyAreaManager::navigate(std::int32_t areaId, NavigationResult& result, RouteState& state,
                                const Vector4& current, const Vector4& destination, bool allowJumps) const {
  state.reached = 0;
  state.direct = 0;
  state.noRoute = 0;
  state.jump = 0;
  state.targetRadiusSq = -1.0f;

  // The straight line: unusable without a ray when the destination is far
  // above.
  bool lineCast = false;
  if (destination.y - current.y <= 2.75f) {
    lineCast = true;
    Vector4 hit{};
    state.lineBlocked = rayHits(areaRouteRaised(current, 0.75f), areaRouteRaised(destination, 0.75f), &hit) ? 1 : 0;
    if (state.lineBlocked) state.hitPoint = hit;
  }
  // A blocked line can still serve when the hit lies close to the destination. The destination is
  // raised by 0.75 here too, since the hit was found on the raised line.
  const bool straight =
      lineCast && (!state.lineBlocked ||
                   (state.acceptNearHit &&
                    areaRouteDistance3(state.hitPoint, areaRouteRaised(destination, 0.75f)) <= state.acceptDistance));
  if (straight) {
    state.targetWayPoint = -1;
    state.targetType = -1;
    state.targetPosition = destination;
    state.direct = 1;
    state.routing = 0;
    steerTo(result, destination, 0);
    return;
  }

  state.routing = 1;
  const EnemyArea* subArea = findArea(areaId);
  if (!subArea || subArea->wayPointList.count() == 0) {
    state.direct = 1;
    state.targetPosition = destination;
    steerTo(result, destination, 0);
    return;
  }

  // Keep the current target while it can still be seen.
  if (!getWayPoint(areaId, state.targetWayPoint)) state.targetWayPoint = -1;
  if (const WayPoint* target = getWayPoint(areaId, state.targetWayPoint)) {
    const float dx = target->position.x - current.x;
    const float dy = target->position.y - current.y;
    const float dz = target->position.z - current.z;
    // Arrival is measured in all three axes. It clears the target but doesn't return, so the next
    // step is chosen in this same call with reached set.
    if (dx * dx + dy * dy + dz * dz < target->radiusSq) {
      state.targetWayPoint = -1;
      state.reached = 1;
    } else {
      const std::int32_t climb = dy >= 1.25f ? 1 : (dy <= -1.25f ? -1 : 0);
      const bool near = dx * dx + dz * dz <= 25.0f;
      Vector4 from = areaRouteRaised(current, 0.75f);
      Vector4 to = areaRouteRaised(target->position, 0.75f);
      // Near a drop the ray runs level at the walker's height, and near a rise of less than 5 it
      // runs level at the target's, so that the ledge itself doesn't count as an obstacle. For a
      // target 2 above and 3 away, from is lifted by 2.
      if (climb == -1 && near) to.y = from.y;
      if (climb == 1 && near && std::fabs(dy) < 5.0f) from.y = to.y;
      if (!rayHits(from, to)) {
        state.targetPosition = target->position;
        state.targetRadiusSq = target->radiusSq;
        state.jump = climb == 1 && near ? 1 : 0;
        steerTo(result, target->position, state.jump);
        return;
      }
      state.targetWayPoint = -1;
      state.reached = 0;
    }
  }

  bool startInside = false;
  bool goalInside = false;
  const std::int32_t start = chooseWayPoint(*this, areaId, areaRouteRaised(current, 0.75f), allowJumps, startInside);
  const std::int32_t goal = chooseWayPoint(*this, areaId, destination, allowJumps, goalInside);
  if (start < 0 || goal < 0) {
    state.startWayPoint = start;
    state.goalWayPoint = goal;
    state.targetWayPoint = -1;
    state.targetPosition = destination;
    state.startType = -1;
    state.targetType = -1;
    state.direct = 1;
    state.noRoute = 1;
    steerTo(result, destination, 0);
    return;
  }
  if (start == goal) {
    state.direct = 1;
    state.targetWayPoint = goal;
    state.targetPosition = destination;
    steerTo(result, destination, 0);
    return;
  }
  if (state.targetWayPoint < 0 || goal != state.goalWayPoint) {
    state.startWayPoint = start;
    state.goalWayPoint = goal;
    const RouteStep step = findRoute(areaId, destination, start, goal, allowJumps);
    state.targetWayPoint = step.step;
    state.jump = step.jump;
    const WayPoint* way = step.jump ? nullptr : getWayPoint(areaId, step.step);
    if (way && startInside) {
      state.targetRadiusSq = way->radiusSq;
    } else if (way) {
      // Outside the start's circle the first step may be hidden by a corner. Then the walker goes
      // to the start way point first, and startWayPoint is cleared as there is none behind it.
      if (rayHits(areaRouteRaised(current, 0.75f), areaRouteRaised(way->position, 1.5f))) {
        state.targetWayPoint = state.startWayPoint;
        state.startWayPoint = -1;
        state.reached = 0;
      } else {
        state.targetRadiusSq = way->radiusSq;
      }
    }
  }
  if (const WayPoint* target = getWayPoint(areaId, state.targetWayPoint)) {
    state.targetPosition = target->position;
    state.targetType = target->type;
    if (const WayPoint* from = getWayPoint(areaId, state.startWayPoint)) state.startType = from->type;
    // The jump is passed on only from inside the start's circle, where the jump edge leaves from.
    steerTo(result, target->position, state.jump && startInside ? 1 : 0);
    return;
  }
  state.targetPosition = destination;
  state.targetType = -1;
  state.direct = 1;
  state.noRoute = 1;
  steerTo(result, destination, 0);
}

// Runs navigate for a caller that keeps only a RouteRecord: the three remembered way points are
// unpacked into a fresh RouteState and packed again afterwards. On false, without a manager or way
// points, route and out are left as they were.
bool EnemyAreaManager::searchRoute(std::int32_t areaId, RouteRecord& route, const Vector4& position,
                                   const Vector4& goal, bool jumpEdges, Vector4& out) {
  const EnemyAreaManager* areas = getInstance();
  if (!areas || areas->getWayPointCount(areaId) == 0) return false;
  RouteState state;
  // The low half is the start, the high half the goal. Start 5 and goal 9 make the key
  // 0x0000000900000005.
  state.startWayPoint = static_cast<std::int32_t>(static_cast<std::uint32_t>(route.key & 0xFFFFFFFF));
  state.goalWayPoint = static_cast<std::int32_t>(route.key >> 32);
  state.targetWayPoint = route.index;
  NavigationResult result;
  areas->navigate(areaId, result, state, position, goal, jumpEdges);
  // Each half goes through an unsigned 32-bit value; a start of -1 widened directly to 64 bits
  // would set the goal's bits too.
  route.key = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(state.goalWayPoint))
                                         << 32) |
                                        static_cast<std::uint32_t>(state.startWayPoint));
  route.index = state.targetWayPoint;
  route.wayPoint = result.position;
  route.arrivalRadiusSq = state.targetRadiusSq;
  route.active = state.routing;
  route.jumpEdge = result.jump;
  out = result.position;
  return true;
}

}  // namespace vask
