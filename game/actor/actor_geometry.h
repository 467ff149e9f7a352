#pragma once
// Geometry helpers the actors, their states, controllers and the managers
// share: yaw arithmetic, movement shaping, skeleton-node queries, the ground
// probe and tilt, a convex-polygon test, two JSON value readers, a merge
// sort, the target search over heroes and enemies and the display name of a
// network player.
//
// Angles are radians; a rotation is (x pitch, y yaw, z roll, w unused); the
// forward direction of yaw y is (sin y, 0, cos y). "Horizontal" means y set
// to 0 before a length or dot product.
//
// The area's height source and its area lookup sit above the actors: the
// area code installs them (setAreaHeightSource, setAreaLookup); without the
// source every probe casts its ray, without the lookup no area is found.
//
// Threads: no state of their own (GroundTilt is the caller's); the target
// search and the ground probes read the actor manager and the physics world
// and run on the task tree's thread.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace ovn {
class JsonElement;
}

namespace vask {

class ActorBase;
class AnimatedModel;

// ---- Angles and movement ------------------------------------------------------------------
// angle reduced into [-pi, pi] (the floating remainder by the full turn,
// then one turn added or taken).
float wrapAngle(float angle);
// wrapAngle on x, y and z; w 0.
ovn::math::Vector4 wrapAngles(const ovn::math::Vector4& rotation);
// Signed angle from the forward direction of yaw to the horizontal
// direction towards target; pi/2 when both points coincide horizontally.
float signedAngleToTarget(const ovn::math::Vector4& position, float yaw, const ovn::math::Vector4& target);
// Signed angle from a to b; both are normalised in place (zero stays zero).
float signedAngleBetween(ovn::math::Vector4& a, ovn::math::Vector4& b);
// current turned towards target by at most maxStep; a target almost
// exactly behind is approached in the negative direction.
float turnAngleToward(float current, float target, float maxStep);
// Velocity towards toTarget: inside slowRadius proportional to the
// distance, else the current speed grown by acceleration x dt, capped at
// maxSpeed. Zero for maxSpeed <= 0. w 0.
ovn::math::Vector4 steerVelocity(float maxSpeed, float acceleration, float dt, const ovn::math::Vector4& velocity,
                                 const ovn::math::Vector4& toTarget, float slowRadius);
// v shortened to maxLength (w 0) when longer; otherwise v as it is.
ovn::math::Vector4 clampLength(const ovn::math::Vector4& v, float maxLength);
// A point on the horizontal circle of radius at a random angle (w 1).
ovn::math::Vector4 randomPointOnCircle(float radius);
// v rotated by the unit quaternion q (x, y, z, w scalar).
ovn::math::Vector4 rotateByQuaternion(const ovn::math::Vector4& q, const ovn::math::Vector4& v);
// matrix with its translation row replaced by (x, y, z, 1).
ovn::math::Matrix4 setTranslationRow(const ovn::math::Matrix4& matrix, const ovn::math::Vector4& position);
// True when x, y or z is a NaN (infinities are numbers here).
bool hasNaN3(const ovn::math::Vector4& v);

// ---- Ground -----------------------------------------------------------------------------------
// The area code's answer for the ground under position in areaId: -1 when
// the area has no record or no height source (the probe then casts its
// ray), 0 when the source is not ready, 1 with height written.
using AreaHeightSource = std::int32_t (*)(std::int32_t areaId, const ovn::math::Vector4& position, float& height);
// Installs (null removes) the source; start-up and shutdown only.
void setAreaHeightSource(AreaHeightSource source);
// The area code's area at position, searched with the areas' boxes scaled
// by scale: the area's name id, -1 for none.
using AreaLookup = std::int32_t (*)(const ovn::math::Vector4& position, float scale);
// Installs (null removes) the lookup; start-up and shutdown only.
void setAreaLookup(AreaLookup lookup);
// The installed lookup's answer; -1 without one.
std::int32_t findAreaAtPosition(const ovn::math::Vector4& position, float scale);
// height := position.y, then the area's height source (unless skipArea)
// or a nearest-hit ray (mask 3) from upOffset above to downOffset (below,
// when negative) the position. True when a ground was found.
bool probeGroundHeight(std::int32_t areaId, const ovn::math::Vector4& position, float upOffset, float downOffset,
                       float& height, bool skipArea);

// Blends an upright rotation into the ground's slope over half a second.
struct GroundTilt {
  ovn::math::Vector4 groundNormal;
  ovn::math::Vector4 upVector;
  ovn::math::Vector4 baseAngles;
  std::uint8_t tilting = 0;
  float blend = 0.0f;

  // Raises position by 0.1 (the caller's vector changes) and measures the
  // ground below it; tilting when 0.5 < normal.y < 0.99.
  void start(ovn::math::Vector4& position, const ovn::math::Vector4& rotation);
  // The base rotation tilted towards the ground normal by fraction t.
  ovn::math::Vector4 anglesAt(float t) const;
  // The current rotation; advances the blend (2 per second, up to 1).
  ovn::math::Vector4 step(float dt);
};

// ---- Shapes and data --------------------------------------------------------------------------
// Containment in the x-z plane (a point on an edge counts against it); a
// polygon without vertices contains every point.
bool isPointInConvexPolygonXZ(const ovn::SimpleVector<ovn::math::Vector4>& vertices, const ovn::math::Vector4& point);
// [min, max] or {"min", "max"} (exactly two numbers); anything else (0, 0).
void readFloatRange(const ovn::JsonElement* object, const char* key, float& min, float& max);
// [x, y, z] or {"x", "y", "z"} (exactly three numbers), w 0; anything else
// zero.
ovn::math::Vector4 readVector3(const ovn::JsonElement* object, const char* key);
// Sorts values[first..last] (inclusive) ascending with a stable top-down
// merge sort; a range outside the vector is left alone. Returns 0.
std::int32_t sortFloatsAscending(ovn::SimpleVector<float>& values, std::int32_t first, std::int32_t last);

// ---- Skeleton nodes ---------------------------------------------------------------------------
// The world position (w 0) and rotation angles of node index of model;
// angles 0 when the node's axes are all zero. False, outputs untouched,
// without model, animation controller or node.
bool getModelNodePosAngles(AnimatedModel* model, std::int32_t index, ovn::math::Vector4& position,
                           ovn::math::Vector4& angles);
bool getModelNodePosAngles(AnimatedModel* model, const char* nodeName, ovn::math::Vector4& position,
                           ovn::math::Vector4& angles);
bool getModelNodePosAnglesByHash(AnimatedModel* model, std::uint32_t nodeHash, ovn::math::Vector4& position,
                                 ovn::math::Vector4& angles);
// The node's position; false without the node or when it holds a NaN.
bool getModelNodePosition(AnimatedModel* model, std::uint32_t nodeHash, ovn::math::Vector4& position);
// The node's rotation angles; false without the node.
bool getModelNodeAngles(AnimatedModel* model, std::uint32_t nodeHash, ovn::math::Vector4& angles);

// ---- Targets and names ------------------------------------------------------------------------
// The best target for searcher among the heroes, then the enemies (the
// enemies' winner when there is one): of another team, shown, active, not
// defeated, on or off the ground as groundFilter allows (bit 0 off, bit 1
// on), within [minDistance, maxDistance] horizontally (maxDistance <= 0:
// no limit), in front of facing beyond minCos, and passing the hit-point
// rule (1 prefer more, 2 prefer fewer). The higher targetPriority wins,
// then the nearer. With mark the winners get flags 0x4000 and marked
// actors are passed over.
ActorBase* searchTarget(const ActorBase* searcher, const ovn::math::Vector4& origin, const ovn::math::Vector4& facing,
                        float minCos, float minDistance, float maxDistance, std::int32_t groundFilter,
                        std::int32_t hpRule, bool ignoreActionModes, bool mark);
// "AI" for a negative index or a member the session does not have; else
// the member's name.
ovn::SimpleString playerNameOf(std::int32_t netIndex);
ovn::SimpleString actorPlayerName(const ActorBase& actor);

}  // namespace vask
