/*
 * Takes the spheres and boxes stored with each primitive into world space and answers culling,
 * bounding and debug-draw queries from them. A per-primitive query fetches the bounds record,
 * builds the primitive's world matrix, then transforms the volume. Nothing is cached, so
 * worldMatrix_ and the joint palette must be current before a call. The whole-model view test
 * instead uses boundingSphere_, which this code only reads: computeBoundingSphere hands its result
 * to the caller and leaves that member alone.
 */
#include "engine/model/model_bounds.h"

#include <algorithm>
#include <cmath>

#include "engine/model/gpu_resource_records.h"
#include "engine/model/model.h"
#include "engine/model/scene_graph.h"
#include "engine/render/config/render_config.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/render_camera.h"

namespace ovn {

namespace {

float squaredLength3(const math::Vector4& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// With w at 1 the matrix's translation row takes effect; w of the input, a radius in the case of
// spheres, must not leak into the transform.
math::Vector4 xyz1(const math::Vector4& v) { return math::Vector4{v.x, v.y, v.z, 1.0f}; }

// Null stands both for an index out of range and for a primitive without bounds, so callers need a
// single check.
const VertexBufferObjectRecord* boundsRecord(const Model& model, std::uint32_t index) {
  const Primitive* p = model.primitive(index);
  return p ? p->vertexBufferObject : nullptr;
}

math::Vector4 recordSphere(const VertexBufferObjectRecord& r) {
  return math::Vector4{r.sphere[0], r.sphere[1], r.sphere[2], r.sphere[3]};
}

math::OrientedBox recordBox(const VertexBufferObjectRecord& r) {
  math::OrientedBox box;
  box.rotation = math::Vector4{r.boxRotation[0], r.boxRotation[1], r.boxRotation[2], r.boxRotation[3]};
  box.center = math::Vector4{r.boxCenter[0], r.boxCenter[1], r.boxCenter[2], 1.0f};
  box.halfExtents = math::Vector4{r.boxHalfExtents[0], r.boxHalfExtents[1], r.boxHalfExtents[2], 0.0f};
  return box;
}

// Without a configuration object, culling counts as on.
bool frustumCullingOn() {
  const RenderConfig* config = RenderConfig::getInstance();
  return !config || config->flustumCulling;
}

}  // namespace

math::Vector4 transformSphere(const math::Matrix4& m, const math::Vector4& sphere) {
  math::Vector4 out = math::transform(xyz1(sphere), m);
  // Squared lengths are compared so that one square root is enough. Rows of length 1, 3 and 2 give
  // 1, 9 and 4; the root of 9 turns a radius of 2 into 6.
  const float scale2 = std::max({squaredLength3(m.row[0]), squaredLength3(m.row[1]), squaredLength3(m.row[2])});
  out.w = sphere.w * std::sqrt(scale2);
  return out;
}

math::OrientedBox transformOrientedBox(const math::Matrix4& m, const math::OrientedBox& box) {
  const math::Matrix4 combined = math::matrixMultiply(math::boxTransform(box), m);
  math::Matrix4 rotation = math::matrixIdentity();
  const float half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
  float extents[3];
  for (int i = 0; i < 3; ++i) {
    // A quaternion cannot carry scale, so each row's length moves into the half extent and the row
    // is normalised. A half extent of 2 with the row (0, 3, 0) becomes 6 with the row (0, 1, 0).
    // The test below keeps a flattened axis from dividing by zero.
    const float length = std::sqrt(squaredLength3(combined.row[i]));
    extents[i] = half[i] * length;
    if (length > 0.0f) {
      const math::Vector4& r = combined.row[i];
      rotation.row[i] = math::Vector4{r.x / length, r.y / length, r.z / length, 0.0f};
    }
  }
  math::OrientedBox out;
  out.rotation = math::quaternionFromMatrix(rotation);
  out.center = xyz1(combined.row[3]);
  out.halfExtents = math::Vector4{extents[0], extents[1], extents[2], 0.0f};
  return out;
}

math::AlignedBox aabbOfOrientedBox(const math::OrientedBox& box) {
  const math::Matrix4 r = math::matrixFromQuaternion(box.rotation);
  const float half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
  math::Vector4 offset{};
  for (int i = 0; i < 3; ++i) {
    // Absolute values pick the corner that reaches furthest on each world axis. A box with half
    // extents 1 and 1 turned 45 degrees about z reaches 0.707 + 0.707, about 1.414, on both x and
    // y.
    offset.x += std::fabs(r.row[i].x) * half[i];
    offset.y += std::fabs(r.row[i].y) * half[i];
    offset.z += std::fabs(r.row[i].z) * half[i];
  }
  const math::Vector4 c{box.center.x, box.center.y, box.center.z, 0.0f};
  return math::AlignedBox{c - offset, c + offset, math::Vector4{}};
}

// ---- Model ----

math::Matrix4 Model::modelWorldMatrix() const {
  // A negative rootJoint_ must be caught here, before it is used as an index into the palette.
  if (skinned_ && jointPalette_ && !boundsIgnoreRootJoint_ && rootJoint_ >= 0) {
    return math::matrixMultiply(jointPalette_[rootJoint_], worldMatrix_);
  }
  return worldMatrix_;
}

math::Matrix4 Model::primitiveWorldMatrix(std::uint32_t index) const {
  math::Matrix4 m = worldMatrix_;
  math::Matrix4 own;
  // primitiveMatrix returns true when there is no matrix of its own, hence the negation. With
  // every factor present, a point passes through the first palette matrix, then the primitive's
  // own, then worldMatrix_.
  if (!primitiveMatrix(index, jointPalette_, own)) m = math::matrixMultiply(own, worldMatrix_);
  if (skinned_ && jointPalette_ && !boundsIgnoreRootJoint_) m = math::matrixMultiply(jointPalette_[0], m);
  return m;
}

// Two passes are needed because the radius depends on the finished centre. The result encloses
// every sphere but need not be the smallest: unit spheres at x = 0, 0 and 6 give centre 2 and
// radius 5, where 4 would do.
void Model::computeBoundingSphere(math::Vector4& out) const {
  const std::uint32_t count = primitiveCount();
  math::Vector4 sum{};
  std::uint32_t counted = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // A primitive without bounds would yield a zero sphere and pull the mean towards the origin.
    if (!boundsRecord(*this, i)) continue;
    math::Vector4 sphere;
    primitiveBoundingSphere(i, sphere);
    sum = sum + math::Vector4{sphere.x, sphere.y, sphere.z, 0.0f};
    ++counted;
  }
  if (counted == 0) {
    out = math::Vector4{};
    return;
  }
  const math::Vector4 centre = sum * (1.0f / static_cast<float>(counted));
  float radius = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!boundsRecord(*this, i)) continue;
    math::Vector4 sphere;
    primitiveBoundingSphere(i, sphere);
    const math::Vector4 d = math::Vector4{sphere.x, sphere.y, sphere.z, 0.0f} - centre;
    radius = std::max(radius, std::sqrt(squaredLength3(d)) + sphere.w);
  }
  out = math::Vector4{centre.x, centre.y, centre.z, radius};
}

void Model::primitiveBoundingSphere(std::uint32_t index, math::Vector4& out) const {
  const VertexBufferObjectRecord* record = boundsRecord(*this, index);
  out = record ? transformSphere(primitiveWorldMatrix(index), recordSphere(*record)) : math::Vector4{};
}

void Model::primitiveBox(std::uint32_t index, math::OrientedBox* out) const {
  if (!out) return;
  const VertexBufferObjectRecord* record = boundsRecord(*this, index);
  *out = record ? transformOrientedBox(primitiveWorldMatrix(index), recordBox(*record)) : math::OrientedBox{};
}

void Model::primitiveAabb(std::uint32_t index, math::AlignedBox& out) const {
  math::OrientedBox box;
  primitiveBox(index, &box);
  out = aabbOfOrientedBox(box);
}

void Model::centerPoint(math::Vector4& out) const {
  out = math::Vector4{};
  if (centerPrimitive_ < 0) return;
  const VertexBufferObjectRecord* record = boundsRecord(*this, static_cast<std::uint32_t>(centerPrimitive_));
  // With w at 0 a matrix would only rotate and scale this point; set w to 1 before taking it to a
  // world position.
  if (record) out = math::Vector4{record->sphere[0], record->sphere[1], record->sphere[2], 0.0f};
}

bool Model::isInView(const RenderCamera* camera) const {
  if (!sceneGraph_) return false;
  if (alwaysInView_ || !camera) return true;
  // One sphere under one matrix cannot follow primitives that move separately, so models with
  // jointsBound_ go on to the loop. There the first visible primitive decides, and a model with no
  // primitives is out of view.
  if (!jointsBound_) return camera->frustum_.testSphere(transformSphere(modelWorldMatrix(), boundingSphere_));
  const std::uint32_t count = primitiveCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (isPrimitiveInView(i, camera)) return true;
  }
  return false;
}

bool Model::isPrimitiveInView(std::uint32_t index, const RenderCamera* camera) const {
  // This has to come first: a bad index also has no bounds record, and the next test would report
  // it as visible.
  if (index >= primitiveCount()) return false;
  // What has no bounds cannot be culled.
  if (!frustumCullingOn() || skinned_ || !camera || !boundsRecord(*this, index)) return true;
  math::OrientedBox box;
  primitiveBox(index, &box);
  return camera->frustum_.testOrientedBox(box);
}

void Model::drawDebugBounds() const {
  const RenderConfig* config = RenderConfig::getInstance();
  if (!drawBoundingSphere_ && !(config && config->drawAllBoundingSph)) return;
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper || !sceneGraph_) return;
  // The same sphere isInView tests for models without jointsBound_, so the drawing shows what
  // culling sees.
  const math::Vector4 sphere = transformSphere(modelWorldMatrix(), boundingSphere_);
  helper->drawSphere(sphere, sphere.w, 0.0f, 0xFFFF0000u);
  const std::uint32_t count = primitiveCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!boundsRecord(*this, i)) continue;  // nothing to show
    math::OrientedBox box;
    primitiveBox(i, &box);
    helper->drawBoundingBox(box, 0xFF0000FFu);
  }
}

}  // namespace ovn
