#pragma once
// Way points: the points on the ground an area's enemies walk along, each
// with a radius, a type, a weight and its walk and jump edges, read from the
// area's way-point file (".wp", a JSON array of one object per way point).
// The route search over them returns only the first step of a route; the
// navigation state a moving actor keeps between steps is RouteState.
//
// Edge values are way-point numbers and are used directly as array
// positions: a way point can start or end a route only when its number
// equals its position (data writes "index" 0, 1, 2, ... in file order).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"

namespace vask {

struct WayPoint {
  std::int32_t areaId = 0;
  std::int32_t number = 0;  // "index"
  std::int32_t type = 0;
  float radiusSq = 0.0f;
  float weight = 0.0f;  // shown by the debug display; routing ignores it
  ovn::math::Vector4 position;  // world space, w 0
  ovn::SimpleVector<std::int32_t> walkEdges;  // numbers, file order
  ovn::SimpleVector<std::int32_t> jumpEdges;  // numbers, file order
  std::int32_t arrayPosition = 0;
  // Array positions of the way points the walk edges name, ordered by
  // their position (a number listed twice resolves twice).
  ovn::SimpleVector<std::int32_t> neighbours;
};

// One entry of the nearest-way-point search.
struct RouteCandidate {
  ovn::math::Vector4 position;
  std::int32_t number = -1;  // -1: empty
  float distance = 0.0f;  // horizontal
  std::uint8_t spare = 0;
  std::uint8_t inside = 0;  // within the way point's radius horizontally
};

// What one navigation step hands its caller: the point to steer to and
// whether to get there by a jump.
struct NavigationResult {
  ovn::math::Vector4 position;
  std::uint8_t jump = 0;
};

// Kept by each moving actor and passed to every navigation step.
struct RouteState {
  std::int32_t startWayPoint = -1;
  std::int32_t targetWayPoint = -1;  // the way point walked to now
  std::int32_t goalWayPoint = -1;  // the way point nearest the destination
  std::int32_t startType = -1;
  std::int32_t targetType = -1;
  ovn::math::Vector4 targetPosition;
  float targetRadiusSq = -1.0f;
  std::uint8_t routing = 0;
  std::uint8_t reached = 0;
  std::uint8_t direct = 0;
  std::uint8_t noRoute = 0;
  std::uint8_t jump = 0;
  std::uint8_t acceptNearHit = 0;  // set by the owner
  float acceptDistance = 0.0f;  // set by the owner
  std::uint8_t lineBlocked = 0;
  ovn::math::Vector4 hitPoint;
};

// Appends one way point per object of the file's root array (text must end
// with a NUL) to list, positions placed by transform. False when the text
// does not parse or its root is not an array (nothing appended).
bool readWayPoints(const char* text, const ovn::math::Matrix4& transform, std::int32_t areaId,
                   ovn::SimpleVector<WayPoint>& list);
// Fills every way point's array position and resolved neighbours.
void resolveWayPoints(ovn::SimpleVector<WayPoint>& list);
// Removes the way points of type, then their numbers from the remaining
// walk edges, and resolves the neighbours again (the positions moved).
void removeWayPointsByType(ovn::SimpleVector<WayPoint>& list, std::int32_t type);

}  // namespace vask
