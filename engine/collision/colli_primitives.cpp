/*
 * Turns contact tests against shapes held in the collider itself into query results. A query
 * writes its contact straight into the caller's slot, then primitiveResult or roundResult adds the
 * attribute and collider and gives 0 or 1 to return or add up. A sphere or capsule reports at most
 * one result; a box is first tested as a solid, then reports contacts with its world-space
 * triangles until max is reached. The mask and id filter nothing here: only the capsule's segment
 * query reads the mask, to choose its shape. Call setStart before setEndPoint, and change a box
 * through set(), which rebuilds its triangles.
 */
#include "engine/collision/colli_primitives.h"

#include <cmath>

#include "engine/collision/colli_contact.h"
#include "engine/collision/colli_overlap.h"
#include "engine/collision/colli_support.h"

namespace ovn {

using math::Vector4;

namespace {

// Hamilton product a b of quaternions (x, y, z, w).
Vector4 quaternionMultiply(const Vector4& a, const Vector4& b) {
  return Vector4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                 a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// One result on a primitive: its attribute block, no triangle.
std::int32_t primitiveResult(bool hit, ColliResult& result, ColliBase* collider) {
  // On a miss the slot is left unfinished and the caller's count does not move, so whatever the
  // contact test wrote there is not reported.
  if (!hit) return 0;
  // The result points at the attribute block inside the collider, so it must not be used after the
  // collider is destroyed.
  finishResult(result, &collider->attribute_, nullptr, collider);
  return 1;
}

// The same for a round surface, whose face normal is its contact normal
// (the sphere and capsule tests write no face normal).
std::int32_t roundResult(bool hit, ColliResult& result, ColliBase* collider) {
  if (hit) result.faceNormal = result.normal;
  return primitiveResult(hit, result, collider);
}

// Corner indices of the twelve box triangles (corner k: x positive with bit
// 1, y with bit 0, z with bit 2).
constexpr int kBoxTriangles[12][3] = {{0, 1, 2}, {3, 2, 1}, {2, 3, 6}, {7, 6, 3}, {1, 0, 5}, {4, 5, 0},
                                      {5, 4, 7}, {6, 7, 4}, {4, 0, 6}, {2, 6, 0}, {7, 3, 5}, {1, 5, 3}};

}  // namespace

// ---- Sphere ----

std::int32_t ColliSphere::segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment,
                                       std::uint32_t, std::int32_t) {
  // With no room, results may not even have a first slot, so this must come before the contact
  // test, which writes there.
  if (max <= 0) return 0;
  return roundResult(contactSegmentSphere(results, segment, sphere_), results[0], this);
}

std::int32_t ColliSphere::sphereQuery(ColliResult* results, std::int32_t max, const Vector4& query, std::uint32_t,
                                      std::int32_t) {
  if (max <= 0) return 0;
  return roundResult(contactSphereSphere(results, query, sphere_), results[0], this);
}

void ColliSphere::debugDraw(bool, bool, bool, std::int32_t) {
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return noteDrawMissing();
  helper->drawSphere(math::clearW(sphere_), sphere_.w, 0.0f, kDrawColor);
}

void ColliSphere::updateCell(const ColliGrid& grid) { placeInCell(grid, sphere_, sphere_.w); }

// ---- Capsule ----

void ColliCapsule::setStart(const Vector4& start, float radius) { start_ = Vector4{start.x, start.y, start.z, radius}; }

void ColliCapsule::setEndPoint(const Vector4& point) {
  // The w of start_ is the radius, so the difference carries a meaningless w that has to be
  // cleared before the axis is used.
  const Vector4 axis = math::clearW(point - start_);
  const float lengthSq = lengthSq3(axis);
  // Written as a negated comparison so that a NaN length also takes this branch instead of
  // reaching the normalisation.
  if (!(lengthSq > 0.0f)) {
    rotation_ = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    direction_ = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    return;
  }
  const Vector4 unit = math::normalize3(axis);
  direction_ = Vector4{unit.x, unit.y, unit.z, std::sqrt(lengthSq)};
  // The shortest arc has no defined turning axis when the directions are opposite, so an axis
  // within about a quarter of a degree of -X takes a fixed half turn about Y, which sends (1, 0,
  // 0) to (-1, 0, 0). There rotation_ is only that close to the axis, while direction_ stays
  // exact.
  rotation_ = dotXyz(unit, math::vectorUnitX()) > -0.99999f ? math::quaternionFromTo(math::vectorUnitX(), unit)
                                                            : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
}

// The end is derived from start, direction and length, so a later setStart alone moves the whole
// capsule and keeps its axis. The sum's w mixes radius and length and is cleared.
Vector4 ColliCapsule::endPoint() const { return math::clearW(start_ + direction_ * direction_.w); }

ColliCapsuleRecord ColliCapsule::record(bool asSphere) const {
  ColliCapsuleRecord capsule;
  capsule.start = start_;
  capsule.axis = direction_;
  // Must precede the midpoint and bound: with length 0 both shrink to the sphere at the start.
  if (asSphere) capsule.axis.w = 0.0f;
  const Vector4 mid = capsuleMidpoint(capsule);
  // Bounding sphere about the middle of the axis: length 4 and radius 1 give 4 * 0.5 + 1 = 3,
  // which just reaches both caps.
  capsule.bound = Vector4{mid.x, mid.y, mid.z, capsule.axis.w * 0.5f + start_.w};
  return capsule;
}

std::int32_t ColliCapsule::segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment,
                                        std::uint32_t mask, std::int32_t) {
  if (max <= 0) return 0;
  // Both the collider's flag and the mask bit are needed here, whereas sphereQuery looks at the
  // flag alone.
  const bool asSphere = (flags_ & kCapsuleAsSphere) && (mask & 0x400000);
  return roundResult(contactSegmentCapsule(results, segment, record(asSphere)), results[0], this);
}

std::int32_t ColliCapsule::sphereQuery(ColliResult* results, std::int32_t max, const Vector4& query, std::uint32_t,
                                       std::int32_t) {
  if (max <= 0) return 0;
  const bool asSphere = (flags_ & kCapsuleAsSphere) != 0;
  return roundResult(contactSphereCapsule(results, query, record(asSphere)), results[0], this);
}

void ColliCapsule::debugDraw(bool, bool, bool, std::int32_t) {
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return noteDrawMissing();
  helper->drawCapsule(math::clearW(start_), endPoint(), start_.w, 0.0f, kDrawColor);
}

void ColliCapsule::updateCell(const ColliGrid& grid) {
  const Vector4 end = endPoint();
  placeInCell(grid, (math::clearW(start_) + end) * 0.5f, start_.w + std::sqrt(lengthSq3(end - start_)));
}

// ---- Box ----

void ColliBox::set(const Vector4& center, const Vector4& angles, const Vector4& halfExtents) {
  center_ = math::clearW(center);
  halfExtents_ = math::clearW(halfExtents);
  const Vector4 qx{std::sin(angles.x * 0.5f), 0.0f, 0.0f, std::cos(angles.x * 0.5f)};
  const Vector4 qy{0.0f, std::sin(angles.y * 0.5f), 0.0f, std::cos(angles.y * 0.5f)};
  const Vector4 qz{0.0f, 0.0f, std::sin(angles.z * 0.5f), std::cos(angles.z * 0.5f)};
  // The order of the factors matters: in the product q v q*, the X turn acts first, then Y, then
  // Z.
  rotation_ = quaternionMultiply(quaternionMultiply(qz, qy), qx);

  const math::Matrix4 r = math::matrixFromQuaternion(rotation_);
  Vector4 corners[8];
  for (int k = 0; k < 8; ++k) {
    const float x = (k & 2) ? halfExtents_.x : -halfExtents_.x;
    const float y = (k & 1) ? halfExtents_.y : -halfExtents_.y;
    const float z = (k & 4) ? halfExtents_.z : -halfExtents_.z;
    // The matrix rows are the box's axes in world space, so each corner is the centre plus signed
    // half extents along them; k = 6 has bits 1 and 2 set and gives +x, -y, +z.
    corners[k] = math::clearW(r.row[0] * x + r.row[1] * y + r.row[2] * z + center_);
  }
  for (int i = 0; i < 12; ++i) {
    ColliTriangle& t = triangles_[i];
    t.v0 = corners[kBoxTriangles[i][0]];
    t.v1 = corners[kBoxTriangles[i][1]];
    t.v2 = corners[kBoxTriangles[i][2]];
    // The vertex order in kBoxTriangles makes this cross product point outwards: corners 0, 1, 2
    // have edges along +y and +x, whose product is -z, on the -z face. Reordering a row can flip
    // its normal and break the right angle at v0 that the centre relies on.
    t.normal = math::normalize3(math::cross3(t.v1 - t.v0, t.v2 - t.v0));
    // Each triangle has its right angle at v0: v1-v2 is the diameter.
    t.center = (t.v1 + t.v2) * 0.5f;
    // The midpoint of the hypotenuse is equally far from all three vertices, so v0 is enough:
    // edges of 6 and 8 give a radius of 5.
    t.radius = std::sqrt(lengthSq3(t.v0 - t.center));
  }
}

math::OrientedBox ColliBox::box() const {
  math::OrientedBox b;
  b.rotation = rotation_;
  b.center = center_;
  b.halfExtents = halfExtents_;
  return b;
}

std::int32_t ColliBox::segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment,
                                    std::uint32_t, std::int32_t) {
  // The solid test only saves the twelve triangle tests; passing it yields no result by itself.
  if (max <= 0 || !overlapSegmentBox(segment, box())) return 0;
  std::int32_t count = 0;
  for (int i = 0; i < 12 && count < max; ++i) {
    // The next free slot is offered to each triangle and kept only on a hit. Results therefore
    // come in table order, not by distance, and once max is reached the remaining triangles are
    // not tried.
    count += primitiveResult(contactSegmentTriangle(&results[count], segment, triangles_[i]), results[count], this);
  }
  return count;
}

std::int32_t ColliBox::sphereQuery(ColliResult* results, std::int32_t max, const Vector4& query, std::uint32_t,
                                   std::int32_t) {
  if (max <= 0 || !overlapSphereBox(query, box())) return 0;
  std::int32_t count = 0;
  for (int i = 0; i < 12 && count < max; ++i) {
    // Triangles are tested singly, so a sphere over the diagonal of a face can give two results
    // for that one face.
    count += primitiveResult(contactSphereTriangle(&results[count], query, triangles_[i]), results[count], this);
  }
  return count;
}

void ColliBox::debugDraw(bool, bool, bool, std::int32_t) {
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return noteDrawMissing();
  // The box moves the turned cube to its centre itself.
  const math::Matrix4 rotation = math::matrixFromQuaternion(rotation_);
  helper->drawBox(math::clearW(center_), halfExtents_, 0.0f, kDrawColor, &rotation);
}

void ColliBox::updateCell(const ColliGrid& grid) {
  // Half the box's diagonal reaches every corner whatever the rotation: half extents (1, 2, 2)
  // give 3.
  placeInCell(grid, center_, std::sqrt(lengthSq3(halfExtents_)));
}

}  // namespace ovn
