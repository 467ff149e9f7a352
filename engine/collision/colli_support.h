#pragma once
// Helpers the colliders' queries and debug draws share (not part of the
// layer's interface).

#include <cstdint>

#include "engine/collision/colli_base.h"
#include "engine/collision/colli_geometry.h"
#include "engine/render/draw/draw_helper.h"

namespace ovn {

// The four-float form of a packed triangle.
inline ColliTriangle unpackTriangle(const PackedTriangle& p) {
  ColliTriangle t;
  t.v0 = math::Vector4{p.v0[0], p.v0[1], p.v0[2], 0.0f};
  t.v1 = math::Vector4{p.v1[0], p.v1[1], p.v1[2], 0.0f};
  t.v2 = math::Vector4{p.v2[0], p.v2[1], p.v2[2], 0.0f};
  t.normal = math::Vector4{p.normal[0], p.normal[1], p.normal[2], 0.0f};
  t.center = math::Vector4{p.center[0], p.center[1], p.center[2], 0.0f};
  t.radius = p.radius;
  return t;
}

// The triangle filter: skipped when the mask is set and the attribute holds
// all of its bits, or when an id is asked (id >= 0) and the attribute's
// differs. A triangle without attribute has no bits and no id: the mask
// never skips it, an id filter always does.
inline bool triangleFiltered(const OctcAttribute* attribute, std::uint32_t mask, std::int32_t id) {
  if (!attribute) return id >= 0;
  if (mask != 0 && (attribute->bitFlag & mask) == mask) return true;
  return id >= 0 && attribute->id != id;
}

// What a query driver writes into each result it reports, over whatever an
// earlier query left there.
inline void finishResult(ColliResult& result, const OctcAttribute* attribute, const PackedTriangle* triangle,
                         ColliBase* collider) {
  result.attribute = attribute;
  result.triangle = triangle;
  result.collider = collider;
  result.status = 0;
  result.marked = math::Vector4{};
  result.value = 0.0f;
  result.word = -1;
}

// Triangles into the caller's vertex buffer, flushed when full and at the
// end; colours come as 0xAARRGGBB and are stored in vertex byte order.
struct DrawBatch {
  ColliDrawVertex* vertices;
  std::uint32_t capacity;  // a multiple of 3
  ColliDrawFlush flush;
  void* user;
  std::uint32_t count = 0;

  void add(const math::Vector4& a, const math::Vector4& b, const math::Vector4& c, std::uint32_t color) {
    if (capacity < 3) return;
    const std::uint32_t stored = vertexColor(color);
    vertices[count++] = {a.x, a.y, a.z, stored};
    vertices[count++] = {b.x, b.y, b.z, stored};
    vertices[count++] = {c.x, c.y, c.z, stored};
    if (count == capacity) finish();
  }
  void finish() {
    if (count > 0) flush(user, vertices, count);
    count = 0;
  }
};

}  // namespace ovn
