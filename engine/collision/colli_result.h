#pragma once
// ColliResult: one contact found by the collision layer's contact tests and
// reported by its queries.
//
// The contact tests write the kind, the points and the normals; the queries
// add the surface attribute, the triangle and the collider; the nearest-hit
// segment and the sphere move add the surface status and the marked point.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace ovn {

class ColliBase;
struct OctcAttribute;
struct PackedTriangle;

// Contact kinds.
inline constexpr std::uint32_t kContactNone = 0;
inline constexpr std::uint32_t kContactFace = 1;  // a face, or a solid
inline constexpr std::uint32_t kContactEdge = 2;
inline constexpr std::uint32_t kContactVertex = 3;

struct alignas(16) ColliResult {
  std::uint32_t kind = kContactNone;
  // The point on the surface.
  math::Vector4 point;
  // Sphere queries: the centre moved out along the normal until it just
  // touches (for a swept sphere, the centre at first touch); segment
  // queries: the hit point.
  math::Vector4 position;
  // Unit, from the surface towards the query.
  math::Vector4 normal;
  // The plane normal of the triangle (or the surface normal of a solid).
  math::Vector4 faceNormal;
  // The surface's attribute record, or null.
  const OctcAttribute* attribute = nullptr;
  ColliBase* collider = nullptr;
  // Surface status bits (floor, wall, ceiling and attribute bits).
  std::uint32_t status = 0;
  // The packed triangle of the contact, or null.
  const PackedTriangle* triangle = nullptr;
  math::Vector4 marked;
  // Carried along by the queries, never read.
  float value = 0.0f;
  std::int32_t word = -1;
};

}  // namespace ovn
