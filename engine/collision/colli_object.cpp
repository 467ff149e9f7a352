/*
 * Loads a node hierarchy of triangle meshes and answers sphere and segment queries against it.
 * process() opens the file data, merges the mesh spheres into one object sphere and then reports
 * ready. In the collider, load() starts that work, poll() caches the header in payload_, and
 * updateBound() turns the object sphere into the world sphere bound_. Queries find nothing without
 * payload_ and reject early against bound_, so updateBound() has to follow a finished load or a
 * change of world_. Queries, the sphere merge and the debug fill share walkNodes and differ in the
 * visitor they pass.
 */
#include "engine/collision/colli_object.h"

#include <cmath>

#include "engine/collision/colli_contact.h"
#include "engine/collision/colli_overlap.h"
#include "engine/collision/colli_support.h"
#include "engine/core/load/loader.h"

namespace ovn {

using math::Matrix4;
using math::Vector4;

namespace {

// |s| / sqrt(3) with a 1 % margin: a mesh radius's factor under the running
// scale s (1 for unit scale).
constexpr float kInvSqrt3 = 0.57735026f;
constexpr float kSphereMargin = 1.01f;

Vector4 vectorOf(const float* v) { return Vector4{v[0], v[1], v[2], 0.0f}; }

// The node's matrix and running scale from its parent's.
void composeNode(const HcbNode& node, const Matrix4& parent, const Vector4& parentScale, Matrix4& matrix,
                 Vector4& scale) {
  matrix = parent;
  scale = parentScale;
  if (node.flags & kHcbTranslate) matrix = math::matrixMultiply(matrix, math::translationMatrix(vectorOf(node.translation)));
  if (node.flags & kHcbRotate) matrix = math::matrixMultiply(matrix, math::matrixFromAngles(vectorOf(node.rotation)));
  if (node.flags & kHcbScale) {
    matrix = math::scaleColumns(matrix, vectorOf(node.scale));
    scale = scale * vectorOf(node.scale);
  }
}

// Calls visit(node, matrix, scale) for the node, its first child's chain
// (recursively) and its next siblings, in depth-first order, until visit
// returns false (then returns false). The readers bound the depth.
template <class Visit>
bool walkNodes(const HcbNode* node, const Matrix4& parent, const Vector4& parentScale, Visit& visit) {
  // Siblings share the caller's parent matrix and are looped over; only children recurse, so the
  // stack grows with the depth of the tree and not with the length of a chain.
  for (; node; node = hocbPointer<HcbNode>(node->nextSibling)) {
    Matrix4 matrix;
    Vector4 scale;
    composeNode(*node, parent, parentScale, matrix, scale);
    if (!visit(*node, matrix, scale)) return false;
    // Children build on this node's matrix and scale. A false from below passes up through each
    // level here, which is how a full result array ends the whole walk.
    if (!walkNodes(hocbPointer<HcbNode>(node->firstChild), matrix, scale, visit)) return false;
  }
  return true;
}

// The radius factor of a mesh under a running scale.
float radiusFactor(const Vector4& scale) { return std::sqrt(lengthSq3(scale)) * kInvSqrt3 * kSphereMargin; }

// The mesh's bounding sphere under the node matrix.
Vector4 meshSphere(const HcbMesh& mesh, const Matrix4& matrix, float factor) {
  const Vector4 c = transformPoint(vectorOf(mesh.center), matrix);
  return Vector4{c.x, c.y, c.z, mesh.radius * factor};
}

// The query against every mesh of the hierarchy, until max results: the
// mesh sphere for meshes without triangles, else (unless meshReject rejects
// the mesh sphere) each triangle that passes the filter.
template <class Query, class SphereTest, class MeshReject, class TriangleTest>
std::int32_t queryNodes(const HcbNode* root, const Matrix4& world, ColliResult* results, std::int32_t max,
                        std::uint32_t mask, std::int32_t id, ColliBase* collider, const Query& query,
                        SphereTest sphereTest, MeshReject meshReject, TriangleTest triangleTest) {
  std::int32_t count = 0;
  auto visit = [&](const HcbNode& node, const Matrix4& matrix, const Vector4& scale) {
    if (count >= max) return false;
    if (node.mesh == 0) return true;
    const HcbMesh& mesh = *hocbPointer<HcbMesh>(node.mesh);
    const float factor = radiusFactor(scale);
    const Vector4 sphere = meshSphere(mesh, matrix, factor);
    if (mesh.triangles == 0) {
      // The test works on the slot at count, and count moves on only after a hit, so a miss leaves
      // the slot to the next candidate. mask and id play no part here, as a mesh without triangles
      // has no attribute to filter by.
      if (sphereTest(&results[count], query, sphere)) {
        // The sphere's surface normal is its face normal.
        results[count].faceNormal = results[count].normal;
        finishResult(results[count++], nullptr, nullptr, collider);
      }
      return count < max;
    }
    // Returning true skips this mesh but still walks its children, whose meshes have spheres of
    // their own that may lie outside this one.
    if (meshReject(query, sphere)) return true;
    const HcbTriangle* triangles = hocbPointer<HcbTriangle>(mesh.triangles);
    for (std::uint32_t i = 0; i < mesh.triangleCount && count < max; ++i) {
      const OctcAttribute* attribute = hocbPointer<OctcAttribute>(triangles[i].attribute);
      if (triangleFiltered(attribute, mask, id)) continue;
      const PackedTriangle* hitTriangle = nullptr;
      if (triangleTest(&results[count], query, triangles[i].geometry, matrix, factor, &hitTriangle)) {
        finishResult(results[count++], attribute, hitTriangle, collider);
      }
    }
    return count < max;
  };
  walkNodes(root, world, math::vectorOneXyz(), visit);
  return count;
}

}  // namespace

// ---- Resource ----

LoadState LoadColliObject::process() {
  if (state() != LOAD_STATE_READ) return state();
  if (!reader_.open(data(), size())) return setState(LOAD_STATE_FAILED);
  header_ = reader_.header();
  // The object's sphere: every mesh sphere merged in walking order.
  Vector4 bound;
  auto merge = [&](const HcbNode& node, const Matrix4& matrix, const Vector4& scale) {
    if (node.mesh == 0) return true;
    const Vector4 sphere = meshSphere(*hocbPointer<HcbMesh>(node.mesh), matrix, radiusFactor(scale));
    // Written as a negation so that a NaN radius is skipped along with zero and negative ones;
    // this also keeps r1 + r2 above zero in the division below.
    if (!(sphere.w > 0.0f)) return true;
    if (bound.w < kColliEpsilon && bound.w > -kColliEpsilon) {
      bound = sphere;
      return true;
    }
    const float r1 = bound.w;
    const float r2 = sphere.w;
    const Vector4 c1 = math::clearW(bound);
    const Vector4 c2 = math::clearW(sphere);
    // e lies on the line between the centres, nearer the larger sphere, and the larger of a and b
    // reaches around both. Radii 3 and 1 at 0 and 8 on an axis give e = 8 - 8 x 0.75 = 2, a = 2 +
    // 3 = 5 and b = 6 + 1 = 7, so the result spans -5 to 9.
    const Vector4 e = c2 + (c1 - c2) * (r1 / (r1 + r2));
    const float a = std::sqrt(lengthSq3(c1 - e)) + r1;
    const float b = std::sqrt(lengthSq3(c2 - e)) + r2;
    bound = Vector4{e.x, e.y, e.z, a > b ? a : b};
    return true;
  };
  walkNodes(reader_.root(), math::matrixIdentity(), math::vectorOneXyz(), merge);
  // Stored before the state turns READY, because LH_ColliObject::object() hands the core out from
  // that state on.
  bound_ = bound;
  return setState(LOAD_STATE_READY);
}

void LH_ColliObject::load(const char* path, std::int32_t) {
  release(false);
  if (Loader* loader = Loader::getInstance()) take(loader->request<LoadColliObject>(path, true, nullptr));
}

const LoadColliObject* LH_ColliObject::object() const {
  LoadCore* held = core();
  if (!held || held->state() != LOAD_STATE_READY) return nullptr;
  return dynamic_cast<const LoadColliObject*>(held);
}

// ---- Collider ----

ColliObject::ColliObject() : ColliBase(kKindObject) {}

void ColliObject::load(const char* path) {
  handle_.load(path, 0);
  // The cached header came from the old core, so it is dropped together with the handle's hold on
  // it; until poll() caches a new one, queries return 0.
  payload_ = nullptr;
}

void ColliObject::unload() {
  handle_.release(false);
  payload_ = nullptr;
}

std::int32_t ColliObject::poll() {
  if (payload_) return 0;
  if (handle_.isLoading()) return 1;
  const LoadColliObject* object = handle_.object();
  payload_ = object ? object->header() : nullptr;
  return 0;
}

void ColliObject::updateBound() {
  // Goes through the handle and not payload_, so it works as soon as the load is ready, even
  // before poll() has cached the header.
  const LoadColliObject* object = handle_.object();
  if (!object) {
    bound_ = Vector4{};
    return;
  }
  const Vector4& local = object->bound();
  const Vector4 c = transformPoint(local, world_);
  float longest = 0.0f;
  // Compares squared lengths and takes one root at the end: rows of length 1, 2 and 1 leave 4 here
  // and double the radius.
  for (int i = 0; i < 3; ++i) longest = std::fmax(longest, lengthSq3(world_.row[i]));
  bound_ = Vector4{c.x, c.y, c.z, local.w * std::sqrt(longest)};
}

std::int32_t ColliObject::sphereQuery(ColliResult* results, std::int32_t max, const Vector4& sphere,
                                      std::uint32_t mask, std::int32_t id) {
  // max is checked so that queryNodes starts with a free slot; the world sphere then spares the
  // walk for a query that misses the whole object.
  if (!payload_ || max <= 0 || !overlapSphereSphere(sphere, bound_)) return 0;
  return queryNodes(
      hocbPointer<HcbNode>(payload_->root), world_, results, max, mask, id, this, sphere,
      [](ColliResult* r, const Vector4& query, const Vector4& meshSphere) { return contactSphereSphere(r, query, meshSphere); },
      [](const Vector4& query, const Vector4& meshSphere) { return !overlapSphereSphere(query, meshSphere); },
      [](ColliResult* r, const Vector4& query, const PackedTriangle& packed, const Matrix4& matrix, float factor,
         const PackedTriangle** hit) {
        *hit = &packed;
        return contactSphereTriangleXf(r, query, unpackTriangle(packed), matrix, factor);
      });
}

std::int32_t ColliObject::segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment,
                                       std::uint32_t mask, std::int32_t id) {
  if (!payload_ || max <= 0 || !overlapSegmentSphere(segment, bound_)) return 0;
  return queryNodes(
      hocbPointer<HcbNode>(payload_->root), world_, results, max, mask, id, this, segment,
      [](ColliResult* r, const ColliSegment& query, const Vector4& meshSphere) { return contactSegmentSphere(r, query, meshSphere); },
      [](const ColliSegment& query, const Vector4& meshSphere) { return !overlapSegmentSphere(query, meshSphere); },
      [](ColliResult* r, const ColliSegment& query, const PackedTriangle& packed, const Matrix4& matrix, float factor,
         const PackedTriangle** hit) {
        // A segment hit on an object names no triangle.
        *hit = nullptr;
        return contactSegmentTriangle(r, query, transformTriangle(unpackTriangle(packed), matrix, factor));
      });
}

void ColliObject::debugDraw(bool wireframe, bool byNormal, bool byAttribute, std::int32_t extra) {
  if (!payload_) return;
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return noteDrawMissing();
  helper->drawColliObject(this, 0.0f, wireframe, byNormal, byAttribute, static_cast<std::uint32_t>(extra));
}

// Places the collider by the stored bound_, so updateBound() has to run first after a move.
void ColliObject::updateCell(const ColliGrid& grid) { placeInCell(grid, bound_, bound_.w); }

std::uint64_t ColliObject::debugTriangleCount() const {
  std::uint64_t count = 0;
  if (!payload_) return 0;
  auto add = [&](const HcbNode& node, const Matrix4&, const Vector4&) {
    if (node.mesh != 0) {
      const HcbMesh& mesh = *hocbPointer<HcbMesh>(node.mesh);
      // Counts the same triangles that fillDrawVertices emits, three vertices for each; a mesh
      // with only a sphere adds nothing.
      if (mesh.triangles != 0) count += mesh.triangleCount;
    }
    return true;
  };
  walkNodes(hocbPointer<HcbNode>(payload_->root), math::matrixIdentity(), math::vectorOneXyz(), add);
  return count;
}

void ColliObject::fillDrawVertices(ColliDrawVertex* vertices, std::uint32_t capacity, ColliDrawFlush flush,
                                   void* user) const {
  if (!payload_) return;
  // Rounds the capacity down to whole triangles, so 1000 becomes 999 and no triangle is split
  // between two flushes.
  DrawBatch batch{vertices, capacity - capacity % 3, flush, user};
  auto fill = [&](const HcbNode& node, const Matrix4&, const Vector4&) {
    if (node.mesh == 0) return true;
    const HcbMesh& mesh = *hocbPointer<HcbMesh>(node.mesh);
    const HcbTriangle* triangles = hocbPointer<HcbTriangle>(mesh.triangles);
    for (std::uint32_t i = 0; triangles && i < mesh.triangleCount; ++i) {
      const ColliTriangle t = unpackTriangle(triangles[i].geometry);
      batch.add(transformPoint(t.v0, world_), transformPoint(t.v1, world_), transformPoint(t.v2, world_), kDrawColor);
    }
    return true;
  };
  walkNodes(hocbPointer<HcbNode>(payload_->root), math::matrixIdentity(), math::vectorOneXyz(), fill);
  batch.finish();
}

}  // namespace ovn
