/*
 * Provides the stateless maths, ground probes, JSON readers, sorting, node queries and target
 * search used around actors. The only state kept here is the pair of installed area callbacks; a
 * ground probe asks the height callback first and casts a physics ray when that has no answer. The
 * node queries by name or hash reduce to a joint index, whose range is checked in one place. The
 * target search runs one filter over heroes and then enemies, carrying the best candidate from the
 * first pass into the second.
 */
#include "game/actor/actor_geometry.h"

#include <cmath>
#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/json.h"
#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "engine/online/matching.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/chara/status/chara_status.h"
#include "game/net/net_matching.h"
#include "game/resource/animated_model.h"

namespace vask {

namespace {

using ovn::math::Vector4;

constexpr float kTwoPi = 6.2831855f;
// The physics groups of the ground and the walls.
constexpr std::uint16_t kGroundMask = 3;

// Both callbacks are null until installed, and their users test for that before calling.
AreaHeightSource areaHeightSource = nullptr;
AreaLookup areaLookup = nullptr;

// Unit length by construction. Yaw 0 looks along +z and yaw pi/2 along +x, the convention the
// signed angles below follow.
Vector4 forwardOf(float yaw) { return Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f}; }

Vector4 horizontal(const Vector4& v) { return Vector4{v.x, 0.0f, v.z, 0.0f}; }

// Rounding can push the dot product of two unit vectors just past 1, where acos returns a NaN; the
// clamp keeps its argument in range.
float clampUnit(float c) { return c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c); }

// Casts against ground and walls only. hit is written only when the result is true; without a
// collision manager nothing is hit.
bool rayNearest(const Vector4& from, const Vector4& to, jux::CollisionHit& hit) {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return false;
  jux::CollisionHitList hits;
  if (!collision->rayTestNearest(from, to, kGroundMask, nullptr, &hits) || hits.count() == 0) return false;
  hit = hits.at(0);
  return true;
}

// A number element's value; false for anything else.
bool numberOf(const ovn::JsonElement* element, float& out) {
  if (!element || element->type() != ovn::JsonElement::kNumber) return false;
  out = element->getFloat();
  return true;
}

// The count numbers of key's value: an array of exactly count numbers or an
// object of exactly the count members names. False for anything else.
bool readNumbers(const ovn::JsonElement* object, const char* key, const char* const* names, std::uint32_t count,
                 float* out) {
  const ovn::JsonElement* value = object ? object->getMember(key) : nullptr;
  if (!value) return false;
  if (const ovn::JsonArray* array = value->asArray()) {
    // The count must match exactly: [1, 2, 3] is refused as a range rather than cut to its first
    // two numbers.
    if (array->count() != count) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      // A failure here can leave earlier entries of out already written, so callers must discard
      // the whole array when the result is false.
      if (!numberOf(value->getItem(i), out[i])) return false;
    }
    return true;
  }
  if (const ovn::JsonObject* members = value->asObject()) {
    // With the count checked as well as each name, an object holding an additional member is
    // refused.
    if (members->count() != count) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!numberOf(value->getMember(names[i]), out[i])) return false;
    }
    return true;
  }
  return false;
}

// Merges the sorted runs first..middle and middle+1..last through buffer.
// The left half forward and the right half backward: the buffer rises to
// its middle and falls after it, so both ends always hold the smallest
// values left and the fill needs no end checks.
void mergeHalves(float* values, std::int32_t first, std::int32_t middle, std::int32_t last, float* buffer) {
  // For the runs 1 4 and 2 3 the buffer becomes 1 4 3 2. The ends are then taken as 1 (low), 2
  // (high), 3 (high) and 4 (low).
  std::int32_t n = 0;
  for (std::int32_t i = first; i <= middle; ++i) buffer[n++] = values[i];
  for (std::int32_t i = last; i > middle; --i) buffer[n++] = values[i];
  std::int32_t low = 0;
  std::int32_t high = n - 1;
  for (std::int32_t i = first; i <= last; ++i) {
    // Ties go to the left half (low end), which keeps the sort stable.
    values[i] = buffer[high] < buffer[low] ? buffer[high--] : buffer[low++];
  }
}

// Splits down to single values and merges on the way back. Each merge fills buffer from index 0
// and is done with it before the next one starts, so one buffer as long as the whole range serves
// every level.
void mergeSort(float* values, std::int32_t first, std::int32_t last, float* buffer) {
  if (first >= last) return;
  const std::int32_t middle = first + (last - first) / 2;
  mergeSort(values, first, middle, buffer);
  mergeSort(values, middle + 1, last, buffer);
  mergeHalves(values, first, middle, last, buffer);
}

// Runs of at most this many values are sorted by insertion before merging.
constexpr std::int32_t kInsertionRun = 16;

void insertionSort(float* values, std::int32_t first, std::int32_t last) {
  for (std::int32_t i = first + 1; i <= last; ++i) {
    const float v = values[i];
    std::int32_t j = i;
    // The strict < stops at an equal value, so equal values keep their order.
    for (; j > first && v < values[j - 1]; --j) values[j] = values[j - 1];
    values[j] = v;
  }
}

// mergeSort with its short runs sorted by insertion and no merge of halves
// already in order. Both sorts are stable under <, so for values without a
// NaN (the only ones < orders) the result is mergeSort's, bit for bit.
void runMergeSort(float* values, std::int32_t first, std::int32_t last, float* buffer) {
  // The difference is one less than the number of values, so 16 values are still sorted by
  // insertion, while 17 are split into 9 and 8.
  if (last - first < kInsertionRun) {
    insertionSort(values, first, last);
    return;
  }
  const std::int32_t middle = first + (last - first) / 2;
  runMergeSort(values, first, middle, buffer);
  runMergeSort(values, middle + 1, last, buffer);
  // Already in order across the halves: nothing to merge.
  if (!(values[middle + 1] < values[middle])) return;
  mergeHalves(values, first, middle, last, buffer);
}

bool hasNaN(const float* values, std::int32_t first, std::int32_t last) {
  bool found = false;
  // A NaN is the only float that differs from itself.
  for (std::int32_t i = first; i <= last; ++i) found |= values[i] != values[i];
  return found;
}

// The leader so far, shared by both passes of one search. Starting at priority -1 lets a candidate
// of priority 0 win at whatever distance the filters allow; the starting distance matters only
// between equal priorities.
struct SearchState {
  std::int32_t bestPriority = -1;
  float bestDistanceSq = 1.0e8f;
  float hpReference = 0.0f;
};

// The conditions of one search, the same for both passes. facing should have unit length, since
// minCos is compared with its dot product with a unit direction. A groundFilter of 3 admits actors
// on and off the ground, and 0 admits none.
struct SearchParams {
  Vector4 origin;
  Vector4 facing;
  float minCos;
  float minDistance;
  float maxDistance;
  std::int32_t groundFilter;
  std::int32_t hpRule;
  bool ignoreActionModes;
  bool mark;
  std::int32_t team;
};

// Runs one category through the filters and returns the actor that beat everything in best, or
// null when none did. A null therefore does not mean the category was empty: the leader from an
// earlier pass may have held.
ActorBase* searchPass(ActorManager& manager, std::int32_t category, const SearchParams& p, SearchState& best) {
  constexpr std::uint32_t kEnemyTargetable = 0x80000;  // flags3: an enemy that may be chosen
  constexpr std::uint32_t kExcluded = 0x4 | 0x8 | 0x10 | ActorBase::kActorDefeated;
  constexpr std::uint32_t kMarked = 0x4000;
  ActorBase* winner = nullptr;
  const std::int32_t count = manager.getActorCount(category);
  for (std::int32_t i = 0; i < count; ++i) {
    ActorBase* actor = manager.getActor(category, i, true);
    if (!actor || !actor->getSelfHandle().isAlive()) continue;
    const std::uint32_t flags = actor->getActorFlags();
    // This also rules out the searcher itself, as the team in p is its own.
    if (actor->getTeam() == p.team) continue;
    // Enemies need this additional flag; actors without the enemy class bit are not asked for it.
    if ((actor->getClassBits() & ActorBase::kClassEnemy) && !(actor->getFlags3() & kEnemyTargetable)) continue;
    if (!(flags & ActorBase::kActorControllable) || !(flags & ActorBase::kActorActive) || (flags & kExcluded)) continue;
    const bool onGround = (flags & ActorBase::kActorAirborne) == 0;
    if (onGround ? !(p.groundFilter & 2) : !(p.groundFilter & 1)) continue;
    if (p.mark && (flags & kMarked)) continue;
    const Vector4 d = horizontal(actor->getPosition() - p.origin);
    const float dsq = d.x * d.x + d.z * d.z;
    // Distances are compared squared, which spares a square root per actor. An actor exactly at
    // either limit stays in.
    if (dsq < p.minDistance * p.minDistance) continue;
    if (p.maxDistance > 0.0f && dsq > p.maxDistance * p.maxDistance) continue;
    if (!p.ignoreActionModes) {
      const std::int32_t mode = actor->getActionMode();
      // Mode 12 rules an actor out only on the ground, mode 13 in the air as well.
      if ((onGround && mode == 12) || mode == 13) continue;
    }
    const CharaStatus* status = actor->getStatus();
    const float hp = status ? status->getHp() : 0.0f;
    // The hit points are a gate against the current leader, applied before priority. Under rule 1,
    // once an actor with 300 is leading, one with 200 is dropped even if its priority is higher;
    // equal hit points pass. The outcome can therefore depend on the order of the list.
    if (p.hpRule == 1 && best.hpReference > hp) continue;
    if (p.hpRule != 0 && p.hpRule != 1 && hp > best.hpReference) continue;
    // The comparison rejects equality, so an actor exactly on the edge of the cone is out. One
    // horizontally at the origin has a zero direction and a dot product of 0, so it passes only
    // when minCos is negative.
    if (ovn::math::dot3Scalar(ovn::math::normalize3(d), p.facing) <= p.minCos) continue;
    const auto* major = dynamic_cast<const ActorMajor*>(actor);
    // Actors that are not an ActorMajor compete with priority 0.
    const std::int32_t priority = major ? major->getTargetPriority() : 0;
    // At equal priority and distance the earlier actor stays, because the distance must be
    // strictly smaller.
    if (priority > best.bestPriority || (priority == best.bestPriority && dsq < best.bestDistanceSq)) {
      winner = actor;
      best.bestPriority = priority;
      best.bestDistanceSq = dsq;
      best.hpReference = hp;
    }
  }
  // Marking waits for the end of the pass, so actors that led for a while and were beaten within
  // it stay unmarked.
  if (p.mark && winner) winner->addActorFlags(kMarked);
  return winner;
}

const ovn::math::Matrix4* nodeMatrix(AnimatedModel* model, std::int32_t index) {
  jux::animation::AnimationController* controller = model ? model->controller() : nullptr;
  // The range check also catches the -1 that nodeIndexByHash gives without a controller, so
  // lookups can pass their result here untested.
  if (!controller || index < 0 || index >= controller->getJointCount()) return nullptr;
  return controller->getJointMatrix(index);
}

std::int32_t nodeIndexByHash(AnimatedModel* model, std::uint32_t hash) {
  jux::animation::AnimationController* controller = model ? model->controller() : nullptr;
  return controller ? controller->findJointByHash(hash) : -1;
}

}  // namespace

// ---- Angles and movement ------------------------------------------------------------------------

float wrapAngle(float angle) { return ovn::math::wrapAngleToPi(angle); }

Vector4 wrapAngles(const Vector4& rotation) {
  return Vector4{wrapAngle(rotation.x), wrapAngle(rotation.y), wrapAngle(rotation.z), 0.0f};
}

float signedAngleToTarget(const Vector4& position, float yaw, const Vector4& target) {
  const Vector4 a = ovn::math::normalize3(horizontal(target - position));
  const Vector4 f = forwardOf(yaw);
  // acos yields 0 to pi without a side; the y component of the cross product below supplies the
  // sign. With yaw 0 and the target along +x, the dot product is 0 and the cross term 1, giving
  // +pi/2.
  float angle = std::acos(clampUnit(ovn::math::dot3Scalar(a, f)));
  if (f.z * a.x - a.z * f.x < 0.0f) angle = -angle;
  return wrapAngle(angle);
}

float signedAngleBetween(Vector4& a, Vector4& b) {
  a = ovn::math::normalize3(a);
  b = ovn::math::normalize3(b);
  float angle = std::acos(clampUnit(ovn::math::dot3Scalar(a, b)));
  // The size of the angle is measured in three dimensions, but its sign comes from x and z alone:
  // from +z to +x is positive, as for yaw.
  if (b.x * a.z - a.x * b.z < 0.0f) angle = -angle;
  return wrapAngle(angle);
}

float turnAngleToward(float current, float target, float maxStep) {
  // Wrapping the difference picks the shorter way round. From 3.0 to -3.0 the difference of -6
  // becomes about 0.283, so the turn crosses pi instead of going back through 0.
  float d = ovn::math::wrapAngleToPi(target - current);
  if (std::fabs(d) >= 3.1415f) {
    d -= 3.1416f;
  } else if (std::fabs(d) <= 0.001f) {
    // Within 0.001 the angle counts as reached and comes back as it is, neither moved onto the
    // target nor wrapped.
    return current;
  }
  // A difference smaller than maxStep is taken whole, so the turn lands on the target instead of
  // swinging past it.
  const float step = std::fabs(d) <= maxStep ? d : std::copysign(maxStep, d);
  return ovn::math::wrapAngleToPi(current + step);
}

Vector4 steerVelocity(float maxSpeed, float acceleration, float dt, const Vector4& velocity, const Vector4& toTarget,
                      float slowRadius) {
  if (maxSpeed <= 0.0f) return Vector4{};
  const Vector4 dir = ovn::math::normalize3(toTarget);
  const float dist = ovn::math::vectorLength3(toTarget);
  float speed;
  // The second test keeps a radius of practically zero out of the division. With maxSpeed 10,
  // radius 4 and distance 1 the speed is 2.5; it approaches maxSpeed at the edge of the radius.
  if (slowRadius > dist && std::fabs(slowRadius) >= 1.1920929e-07f) {
    speed = maxSpeed * dist / slowRadius;
  } else {
    // Only the length of the old velocity counts. The new one points straight at the target, so a
    // change of direction takes effect at once.
    speed = ovn::math::vectorLength3(velocity) + acceleration * dt;
    if (speed > maxSpeed) speed = maxSpeed;
  }
  return Vector4{dir.x * speed, dir.y * speed, dir.z * speed, 0.0f};
}

Vector4 clampLength(const Vector4& v, float maxLength) {
  const float length = ovn::math::vectorLength3(v);
  // Returning here keeps w, and for a maxLength of 0 or more it also keeps a zero length out of
  // the division below. For (3, 0, 4) and maxLength 2.5 the scale is 0.5, giving (1.5, 0, 2).
  if (length <= maxLength) return v;
  const float scale = maxLength / length;
  return Vector4{v.x * scale, v.y * scale, v.z * scale, 0.0f};
}

Vector4 randomPointOnCircle(float radius) {
  const float angle = ovn::randomFloatMax(kTwoPi);
  return Vector4{radius * std::sin(angle), 0.0f, radius * std::cos(angle), 1.0f};
}

Vector4 rotateByQuaternion(const Vector4& q, const Vector4& v) {
  // v + 2w (u x v) + 2 u x (u x v), u the vector part.
  const Vector4 u{q.x, q.y, q.z, 0.0f};
  const Vector4 t = ovn::math::cross3(u, v);
  // Doubling the first product once serves both terms. For q (0, 0.7071, 0, 0.7071) and v (0, 0,
  // 1), t2 is (1.4142, 0, 0) and c is (0, 0, -1), so the result is (1, 0, 0): a quarter turn from
  // +z to +x.
  const Vector4 t2{2.0f * t.x, 2.0f * t.y, 2.0f * t.z, 0.0f};
  const Vector4 c = ovn::math::cross3(u, t2);
  return Vector4{v.x + q.w * t2.x + c.x, v.y + q.w * t2.y + c.y, v.z + q.w * t2.z + c.z, v.w};
}

ovn::math::Matrix4 setTranslationRow(const ovn::math::Matrix4& matrix, const Vector4& position) {
  ovn::math::Matrix4 out = matrix;
  out.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
  return out;
}

bool hasNaN3(const Vector4& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

// ---- Ground -----------------------------------------------------------------------------------------

void setAreaHeightSource(AreaHeightSource source) { areaHeightSource = source; }

void setAreaLookup(AreaLookup lookup) { areaLookup = lookup; }

std::int32_t findAreaAtPosition(const Vector4& position, float scale) {
  return areaLookup ? areaLookup(position, scale) : -1;
}

bool probeGroundHeight(std::int32_t areaId, const Vector4& position, float upOffset, float downOffset, float& height,
                       bool skipArea) {
  // Set before anything is asked, so a ray that misses after the source declined leaves a usable
  // value unless the source wrote one.
  height = position.y;
  if (!skipArea && areaHeightSource) {
    const std::int32_t answer = areaHeightSource(areaId, position, height);
    // Zero and positive answers are final: a source that is not ready makes the probe fail without
    // a ray. Only a negative answer falls through to the physics world.
    if (answer >= 0) return answer > 0;
  }
  jux::CollisionHit hit;
  const Vector4 from{position.x, position.y + upOffset, position.z, 0.0f};
  // downOffset is added, so it must be negative to reach below the position: y 10 with offsets 1
  // and -5 casts from 11 to 5.
  const Vector4 to{position.x, position.y + downOffset, position.z, 0.0f};
  if (!rayNearest(from, to, hit)) return false;
  height = hit.position.y;
  return true;
}

void GroundTilt::start(Vector4& position, const Vector4& rotation) {
  // Cleared first, so a ray that finds nothing leaves the tilt off and step keeps returning the
  // base rotation.
  tilting = 0;
  // Taken before position is raised, so the ray spans 0.2: a position at y 2.0 is probed from 2.1
  // down to 1.9.
  const Vector4 below{position.x, position.y - 0.1f, position.z, position.w};
  position.y += 0.1f;
  jux::CollisionHit hit;
  if (rayNearest(position, below, hit)) {
    groundNormal = hit.normal;
    // For a unit normal, y is the cosine of the slope. The limits leave out slopes of 60 degrees
    // or more and ground within about 8 degrees of level.
    tilting = hit.normal.y > 0.5f && hit.normal.y < 0.99f ? 1 : 0;
  }
  blend = 0.0f;
  upVector = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  baseAngles = rotation;
}

Vector4 GroundTilt::anglesAt(float t) const {
  const Vector4 u{upVector.x + (groundNormal.x - upVector.x) * t, upVector.y + (groundNormal.y - upVector.y) * t,
                  upVector.z + (groundNormal.z - upVector.z) * t, 0.0f};
  const Vector4 f = forwardOf(baseAngles.y);
  // u x (f x u) is the forward direction with its part along u removed, so the heading follows the
  // slope. With u straight up it is f again. Only the yaw of baseAngles enters; its pitch and roll
  // do not.
  Vector4 v = ovn::math::cross3(u, ovn::math::cross3(f, u));
  ovn::math::directionToAngles(v);
  return v;
}

Vector4 GroundTilt::step(float dt) {
  if (!tilting) return baseAngles;
  // Sampled before the blend advances, so the first step after start still uses the upright
  // direction; with dt 0.1 the fractions run 0, 0.2, 0.4 and so on. Once at 1 the full tilt is
  // returned until the next start.
  const Vector4 result = anglesAt(blend);
  blend += 2.0f * dt;
  if (blend > 1.0f) blend = 1.0f;
  return result;
}

// ---- Shapes and data --------------------------------------------------------------------------------

bool isPointInConvexPolygonXZ(const ovn::SimpleVector<Vector4>& vertices, const Vector4& p) {
  const auto count = static_cast<std::int32_t>(vertices.count());
  std::int32_t s = 0;
  for (std::uint32_t i = 0; i < vertices.count(); ++i) {
    const Vector4& d = vertices[i];
    // The modulo joins the last vertex to the first, closing the outline.
    const Vector4& n = vertices[(i + 1) % vertices.count()];
    // The sign of this cross product tells on which side of the edge the point lies.
    const float c = (p.z - d.z) * (n.x - d.x) - (p.x - d.x) * (n.z - d.z);
    s += c < 0.0f ? 1 : -1;
  }
  // A point inside is on the same side of every edge, and both signs are accepted so that either
  // winding works. For the x-z square (0,0), (2,0), (2,2), (0,2) the point (1,1) sums to -4 and is
  // inside, while (3,1) sums to -2 and is outside.
  return s == count || s == -count;
}

void readFloatRange(const ovn::JsonElement* object, const char* key, float& min, float& max) {
  static const char* const kNames[2] = {"min", "max"};
  float values[2] = {};
  // Both values are reset because a failed read may already have stored the first.
  if (!readNumbers(object, key, kNames, 2, values)) values[0] = values[1] = 0.0f;
  min = values[0];
  max = values[1];
}

Vector4 readVector3(const ovn::JsonElement* object, const char* key) {
  static const char* const kNames[3] = {"x", "y", "z"};
  float values[3] = {};
  // A fresh zero vector is returned rather than values, which may be partly filled.
  if (!readNumbers(object, key, kNames, 3, values)) return Vector4{};
  return Vector4{values[0], values[1], values[2], 0.0f};
}

std::int32_t sortFloatsAscending(ovn::SimpleVector<float>& values, std::int32_t first, std::int32_t last) {
  // The order of the tests matters: once first is known not to be negative and last to be greater,
  // the cast to unsigned cannot wrap. A range of one value also returns here, being sorted
  // already.
  if (first < 0 || last <= first || static_cast<std::uint32_t>(last) >= values.count()) return 0;
  ovn::SimpleVector<float> buffer;
  // As long as the sorted range, not the whole vector, because the merges fill it from index 0.
  buffer.resize(static_cast<std::uint32_t>(last - first + 1));
  // With a NaN, < orders nothing and each sort leaves its own order: the
  // plain merge sort keeps the one such values always had.
  if (hasNaN(values.data(), first, last)) {
    mergeSort(values.data(), first, last, buffer.data());
  } else {
    runMergeSort(values.data(), first, last, buffer.data());
  }
  return 0;
}

// ---- Skeleton nodes ---------------------------------------------------------------------------------

bool getModelNodePosAngles(AnimatedModel* model, std::int32_t index, Vector4& position, Vector4& angles) {
  const ovn::math::Matrix4* node = nodeMatrix(model, index);
  if (!node) return false;
  position = Vector4{node->row[3].x, node->row[3].y, node->row[3].z, 0.0f};
  const auto zero = [](const Vector4& row) { return row.x == 0.0f && row.y == 0.0f && row.z == 0.0f; };
  // Axes scaled to zero carry no direction from which angles could be derived.
  if (zero(node->row[0]) && zero(node->row[1]) && zero(node->row[2])) {
    angles = Vector4{};
  } else {
    angles = ovn::math::matrixToEulerAngles(*node);
  }
  return true;
}

bool getModelNodePosAngles(AnimatedModel* model, const char* nodeName, Vector4& position, Vector4& angles) {
  jux::animation::AnimationController* controller = model ? model->controller() : nullptr;
  if (!controller || !nodeName) return false;
  // The name's index goes through the same range check as a caller's own index.
  return getModelNodePosAngles(model, controller->findJoint(nodeName), position, angles);
}

bool getModelNodePosAnglesByHash(AnimatedModel* model, std::uint32_t nodeHash, Vector4& position, Vector4& angles) {
  return getModelNodePosAngles(model, nodeIndexByHash(model, nodeHash), position, angles);
}

bool getModelNodePosition(AnimatedModel* model, std::uint32_t nodeHash, Vector4& position) {
  const ovn::math::Matrix4* node = nodeMatrix(model, nodeIndexByHash(model, nodeHash));
  if (!node) return false;
  // Written before the NaN test, so position may have changed even when the result is false.
  position = Vector4{node->row[3].x, node->row[3].y, node->row[3].z, 0.0f};
  return !hasNaN3(position);
}

bool getModelNodeAngles(AnimatedModel* model, std::uint32_t nodeHash, Vector4& angles) {
  const ovn::math::Matrix4* node = nodeMatrix(model, nodeIndexByHash(model, nodeHash));
  if (!node) return false;
  angles = ovn::math::matrixToEulerAngles(*node);
  return true;
}

// ---- Targets and names ------------------------------------------------------------------------------

ActorBase* searchTarget(const ActorBase* searcher, const Vector4& origin, const Vector4& facing, float minCos,
                        float minDistance, float maxDistance, std::int32_t groundFilter, std::int32_t hpRule,
                        bool ignoreActionModes, bool mark) {
  ActorManager* manager = ActorManager::getInstance();
  if (!manager || !searcher) return nullptr;
  // The searcher is needed only for its team; where to search from and which way come from origin
  // and facing.
  const SearchParams params{origin,       facing, minCos,           minDistance, maxDistance,
                            groundFilter, hpRule, ignoreActionModes, mark,       searcher->getTeam()};
  SearchState best;
  // Rule 2 drops candidates above the reference, so it has to start high; the default of 0 would
  // turn away every actor with hit points left.
  if (hpRule == 2) best.hpReference = 999999.0f;
  // Both passes share best, so the enemies have to beat the leading hero on the same terms.
  ActorBase* hero = searchPass(*manager, ActorBase::kCategoryHero, params, best);
  ActorBase* enemy = searchPass(*manager, ActorBase::kCategoryEnemy, params, best);
  // An enemy is returned only if it beat the hero's entry in best, so no further comparison is
  // needed.
  return enemy ? enemy : hero;
}

ovn::SimpleString playerNameOf(std::int32_t netIndex) {
  const ovn::Matching* session = ovn::Matching::getInstance();
  const NetMatching* matching = NetMatching::getInstance();
  // The index is tested for being negative before the session is asked about it, and both the
  // session and the matching object must exist before a name is read.
  if (netIndex < 0 || !session || !matching || !session->isMemberPresent(netIndex)) return ovn::SimpleString("AI");
  return ovn::SimpleString(matching->memberName(netIndex));
}

ovn::SimpleString actorPlayerName(const ActorBase& actor) { return playerNameOf(actor.getNetIndex()); }

}  // namespace vask
