#pragma once
// Primitive colliders: a sphere, a capsule and a rotated box, answering the
// same queries as the file colliders from parameters held in the collider.
// Their results name the collider's own attribute block; nothing else of
// this layer constructs them (their owners do).

#include <cstdint>

#include "engine/collision/colli_base.h"
#include "engine/collision/colli_geometry.h"

namespace ovn {

class ColliSphere : public ColliBase {
public:
  ColliSphere() : ColliBase(kKindSphere) {}

  std::int32_t segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment, std::uint32_t mask,
                            std::int32_t id) override;
  std::int32_t sphereQuery(ColliResult* results, std::int32_t max, const math::Vector4& query, std::uint32_t mask,
                           std::int32_t id) override;
  void debugDraw(bool wireframe, bool byNormal, bool byAttribute, std::int32_t extra) override;
  void updateCell(const ColliGrid& grid) override;

  math::Vector4 sphere_;  // centre xyz, radius w
};

class ColliCapsule : public ColliBase {
public:
  ColliCapsule() : ColliBase(kKindCapsule) {}

  // The start point and the radius (the end point is set apart).
  void setStart(const math::Vector4& start, float radius);
  // axis = point - start; a zero axis gives length 0, axis (1, 0, 0) and the
  // identity rotation; otherwise the unit axis, its length and the
  // shortest arc from +X (half a turn about Y for an axis opposite +X).
  void setEndPoint(const math::Vector4& point);
  math::Vector4 endPoint() const;
  // The capsule's record (collapsed to the sphere at its start when asked).
  ColliCapsuleRecord record(bool asSphere) const;

  // With kCapsuleAsSphere: sphere queries always, segment queries when the
  // mask has bit 22, meet the sphere at the start point instead.
  std::int32_t segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment, std::uint32_t mask,
                            std::int32_t id) override;
  std::int32_t sphereQuery(ColliResult* results, std::int32_t max, const math::Vector4& query, std::uint32_t mask,
                           std::int32_t id) override;
  void debugDraw(bool wireframe, bool byNormal, bool byAttribute, std::int32_t extra) override;
  void updateCell(const ColliGrid& grid) override;

  math::Vector4 rotation_{0.0f, 0.0f, 0.0f, 1.0f};  // turns +X onto the axis
  math::Vector4 start_;                             // xyz; w = radius
  math::Vector4 direction_{1.0f, 0.0f, 0.0f, 0.0f}; // unit xyz; w = length
};

class ColliBox : public ColliBase {
public:
  ColliBox() : ColliBase(kKindBox) {}

  // Centre, rotation angles about X, Y, Z (q = qz qy qx) and half extents;
  // builds the twelve triangles, two per face, facing out.
  void set(const math::Vector4& center, const math::Vector4& angles, const math::Vector4& halfExtents);
  math::OrientedBox box() const;

  std::int32_t segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment, std::uint32_t mask,
                            std::int32_t id) override;
  std::int32_t sphereQuery(ColliResult* results, std::int32_t max, const math::Vector4& query, std::uint32_t mask,
                           std::int32_t id) override;
  void debugDraw(bool wireframe, bool byNormal, bool byAttribute, std::int32_t extra) override;
  void updateCell(const ColliGrid& grid) override;

  math::Vector4 rotation_{0.0f, 0.0f, 0.0f, 1.0f};
  math::Vector4 center_;
  math::Vector4 halfExtents_;
  ColliTriangle triangles_[12];
};

}  // namespace ovn
