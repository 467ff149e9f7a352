// The DrawHelper's 3D debug shapes: lines, spheres, boxes, cylinders,
// circles, sectors, cones, capsules, grids and triangle lists, the unit
// meshes they draw, wire triangles and the sky box.

#include <cmath>
#include <cstring>

#include "engine/core/geometry.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/draw/draw_render_detail.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace m = math;
using m::Matrix4;
using m::Vector4;

namespace {

// The shape functions take their angles in radians, the unit makeRotationY is given throughout;
// drawCone is the exception and converts from degrees with kPi.
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr std::uint32_t kStageVertex = ShaderProgram::kStageVertex;

// ---- Unit meshes ----

float round3(double v) { return static_cast<float>(std::round(v * 1000.0) / 1000.0); }

// A mesh built once, its coordinates rounded to three decimals.
template <std::uint32_t V, std::uint32_t I>
struct MeshTable {
  PositionVertex vertices[V];
  std::uint16_t indices[I];
  std::uint32_t vertexCount = 0;
  std::uint32_t indexCount = 0;
  // Hands out pointers into this object and the full sizes V and I, not the running counts. The
  // table therefore has to be filled completely and outlive each view, which the function-local
  // statics below provide.
  DrawHelper::UnitMesh view() const { return DrawHelper::UnitMesh{vertices, V, indices, I}; }

  void vertex(double x, double y, double z) { vertices[vertexCount++] = PositionVertex{round3(x), round3(y), round3(z)}; }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices[indexCount++] = static_cast<std::uint16_t>(a);
    indices[indexCount++] = static_cast<std::uint16_t>(b);
    indices[indexCount++] = static_cast<std::uint16_t>(c);
  }
  // Rings of n points at the given heights and radii; point j at azimuth
  // -(j + 1) x 2 pi / n.
  void ring(std::uint32_t n, double y, double r) {
    for (std::uint32_t j = 0; j < n; ++j) {
      // Point 0 sits one step before azimuth zero and the last point lands on it: with n = 10 the
      // azimuths are -36, -72, ..., -360 degrees. Rings of equal n thus line up vertex for vertex,
      // which band relies on.
      const double theta = -static_cast<double>(j + 1) * 2.0 * 3.14159265358979323846 / n;
      vertex(r * std::cos(theta), y, r * std::sin(theta));
    }
  }
  // The band between ring k and ring k + 1 (rings from vertex 0).
  void band(std::uint32_t n, std::uint32_t k) {
    for (std::uint32_t j = 0; j < n; ++j) {
      // The modulo joins the last point of a ring to its first. With n = 7, k = 0 and j = 6 the
      // corners are a = 6, b = 0, c = 13, d = 7, giving triangles (6, 0, 13) and (13, 0, 7), which
      // share the edge from 0 to 13.
      const std::uint32_t a = k * n + j, b = k * n + (j + 1) % n;
      const std::uint32_t c = (k + 1) * n + j, d = (k + 1) * n + (j + 1) % n;
      triangle(a, b, c);
      triangle(c, b, d);
    }
  }
};

// Builds a unit sphere: six rings of 7 points at latitude steps of 180 / 7 degrees, then the two
// poles. The initialiser runs once, on the first call, and the language makes other threads that
// arrive meanwhile wait for it.
const MeshTable<44, 252>& sphereTable() {
  static const MeshTable<44, 252> table = [] {
    MeshTable<44, 252> t;
    constexpr double step = 3.14159265358979323846 / 7.0;
    // Goes from bottom to top, since -cos rises with k: the first ring is at height -0.901 with
    // radius 0.434, the last at height 0.901. The order decides the indices used below: ring 0
    // starts at 0, ring 5 at 35, and the poles follow at 42 and 43.
    for (std::uint32_t k = 0; k < 6; ++k) t.ring(7, -std::cos((k + 1) * step), std::sin((k + 1) * step));
    t.vertex(0, -1, 0);
    t.vertex(0, 1, 0);
    for (std::uint32_t k = 0; k < 5; ++k) t.band(7, k);
    // The bottom cap names its ring points in the reverse order of the top cap, so that both wind
    // the same way as the bands between them.
    for (std::uint32_t j = 0; j < 7; ++j) t.triangle((j + 1) % 7, j, 42);
    for (std::uint32_t j = 0; j < 7; ++j) t.triangle(35 + j, 35 + (j + 1) % 7, 43);
    return t;
  }();
  return table;
}

// Builds the upper half of a unit sphere from rings at elevations 0, 18, 36, 54 and 72 degrees and
// a pole at index 50. It has no base: the equator stays open, and its 10 points of radius 1 match
// the rim of the cylinder mesh, so that drawCapsule can join the two.
const MeshTable<51, 270>& hemisphereTable() {
  static const MeshTable<51, 270> table = [] {
    MeshTable<51, 270> t;
    for (std::uint32_t k = 0; k < 5; ++k) {
      const double e = k * 18.0 * 3.14159265358979323846 / 180.0;
      t.ring(10, std::sin(e), std::cos(e));
    }
    t.vertex(0, 1, 0);
    for (std::uint32_t k = 0; k < 4; ++k) t.band(10, k);
    for (std::uint32_t j = 0; j < 10; ++j) t.triangle(40 + j, 40 + (j + 1) % 10, 50);
    return t;
  }();
  return table;
}

// Builds an open tube of radius 1 and height 1 centred on the origin, without end caps. Scaling
// its rows by (radius, length, radius) gives a tube of exactly that radius and length.
const MeshTable<20, 60>& cylinderTable() {
  static const MeshTable<20, 60> table = [] {
    MeshTable<20, 60> t;
    t.ring(10, -0.5, 1.0);
    t.ring(10, 0.5, 1.0);
    t.band(10, 0);
    return t;
  }();
  return table;
}

// The cube has edges of length 1, so a matrix that scales it carries full sizes, not half extents.
// Vertices 0 to 3 are the face at z = 0.5 and 4 to 7 the face at z = -0.5.
constexpr PositionVertex kCubeVertices[8] = {{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},
                                             {0.5f, 0.5f, 0.5f},   {-0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},
                                             {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}};
constexpr std::uint16_t kCubeIndices[36] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7,
                                            6, 7, 0, 0, 7, 1, 1, 7, 3, 3, 7, 5, 6, 0, 4, 4, 0, 2};
// Indexes corners numbered by sign bits, as drawBoundingBox makes them: bit 0 set is negative x,
// bit 1 negative y, bit 2 negative z. Each row of 18 holds three faces of two triangles; the first
// six indices, 7, 3, 6, 2, 6, 3, are the face at negative y.
constexpr std::uint16_t kBoxCornerIndices[36] = {7, 3, 6, 2, 6, 3, 5, 4, 1, 0, 4, 1, 5, 7, 4, 6, 4, 7,
                                                 3, 2, 1, 0, 1, 2, 7, 3, 1, 5, 7, 1, 6, 4, 2, 0, 2, 4};

// ---- Helpers ----

// (R, G, B, A) / 255 of 0xAARRGGBB.
struct FloatColor {
  float c[4];
};
// Alpha moves from the top byte to the last component: 0xFF8000FF becomes about (0.502, 0, 1, 1).
FloatColor floatColor(std::uint32_t argb) {
  constexpr float k = 0.003921569f;
  return FloatColor{{static_cast<float>((argb >> 16) & 0xFFu) * k, static_cast<float>((argb >> 8) & 0xFFu) * k,
                     static_cast<float>(argb & 0xFFu) * k, static_cast<float>(argb >> 24) * k}};
}

// The w of 0 makes the result a direction, so sums with other such vectors keep w at 0. A caller
// that wants a matrix's translation applied has to set w to 1 itself, as drawCircle3D does.
Vector4 point(float x, float y, float z) { return Vector4{x, y, z, 0.0f}; }

// A matrix with the rotation rows scaled by s.x, s.y, s.z and row 3 = t.
Matrix4 placed(const Matrix4& rotation, const Vector4& s, const Vector4& t) {
  // Matrices here act on row vectors, so scaling the rows scales along the shape's own axes before
  // the rotation turns it. Row 3 of the rotation argument is discarded; a translation held there
  // survives only if the caller passes it in as t. The w of s and t is ignored.
  Matrix4 r = rotation;
  r.row[0] = m::multiply(rotation.row[0], m::broadcast(s.x));
  r.row[1] = m::multiply(rotation.row[1], m::broadcast(s.y));
  r.row[2] = m::multiply(rotation.row[2], m::broadcast(s.z));
  r.row[3] = Vector4{t.x, t.y, t.z, 1.0f};
  return r;
}

// (r, 0, 0) turned about the vertical axis by angle.
Vector4 onCircle(float r, float angle) { return m::transform3x3(point(r, 0.0f, 0.0f), m::makeRotationY(angle)); }

// The common path of the unit-mesh shapes coloured by a packed value. A null matrix goes on to
// drawTriangleList3D, which draws the mesh unscaled at the origin.
void drawMesh(DrawHelper& helper, const DrawHelper::UnitMesh& mesh, const Matrix4* matrix, std::uint32_t color,
              float key, bool wireframe) {
  const FloatColor c = floatColor(color);
  helper.drawTriangleList3D(mesh.vertices, mesh.vertexCount, mesh.indices, mesh.indexCount, matrix, c.c, key,
                            wireframe);
}

}  // namespace

using draw_detail::programOf;

// ---- Unit meshes ----

const DrawHelper::UnitMesh& DrawHelper::sphereMesh() {
  // The view points into the table's static storage, so the returned reference and its arrays stay
  // valid for the rest of the run and may be kept.
  static const UnitMesh mesh = sphereTable().view();
  return mesh;
}
const DrawHelper::UnitMesh& DrawHelper::hemisphereMesh() {
  static const UnitMesh mesh = hemisphereTable().view();
  return mesh;
}
const DrawHelper::UnitMesh& DrawHelper::cylinderMesh() {
  static const UnitMesh mesh = cylinderTable().view();
  return mesh;
}
const DrawHelper::UnitMesh& DrawHelper::cubeMesh() {
  static const UnitMesh mesh{kCubeVertices, 8, kCubeIndices, 36};
  return mesh;
}

// ---- Command helpers ----

DrawHelper::ComDrawLine* DrawHelper::newDebugLines(std::uint32_t vertexCount, std::uint32_t indexCount,
                                                    std::uint32_t topology, std::uint32_t fillMode) {
  // 16-bit indices reach no further.
  if (vertexCount > kMaxBatchVertices) return nullptr;
  // The size test above comes first, so a rejected shape does not disturb the batching. Each
  // builder in this code that reserves a command flushes before doing so.
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawLine>();
  if (!command) return nullptr;
  command->vertices_ = commandMemory_.allocVertices16(vertexCount);
  command->indices_ = commandMemory_.allocIndices(indexCount);
  // On failure the command already reserved is simply left in the frame's memory. It has not been
  // queued, so nothing draws it, and the caller sees null and stops.
  if (!command->vertices_ || !command->indices_) return nullptr;
  command->shaderId_ = kShaderColor3D;
  command->blendKind_ = 0;
  command->topology_ = topology;
  command->fillMode_ = fillMode;
  // These shapes take part in the depth buffer both ways: nearer geometry hides them, and they
  // hide what is drawn behind them later. The vertices and indices are still unset here; the
  // caller has to fill all of both before queueDebug.
  command->depthTest_ = 1;
  command->depthWrite_ = 1;
  command->vertexCount_ = vertexCount;
  command->indexCount_ = indexCount;
  return command;
}

// Puts a finished command into a layer. Without a render manager or layer manager the command is
// dropped silently. The command has to be complete by now, because its Render runs later, from the
// layer.
void DrawHelper::queueDebug(IRender* command, std::int32_t layerId, float key) {
  RenderManager* manager = RenderManager::getInstance();
  if (LayerManager* layers = manager ? manager->getLayerManager() : nullptr) {
    layers->addCommand(command, layerId, key, 0xFF);
  }
}

// ---- Lines and flat shapes ----

void DrawHelper::drawLine3D(const Vector4& p0, const Vector4& p1, float key, std::uint32_t color) {
  ComDrawLine* command = newDebugLines(2, 2, d3d::kTopologyLineList, d3d::kFillWireframe);
  if (!command) return;
  const std::uint32_t stored = vertexColor(color);
  command->vertices_[0] = ColorVertex{p0.x, p0.y, p0.z, stored};
  command->vertices_[1] = ColorVertex{p1.x, p1.y, p1.z, stored};
  command->indices_[0] = 0;
  command->indices_[1] = 1;
  queueDebug(command, LayerManager::k3DDebug, key);
}

void DrawHelper::drawTriangle3D(const Vector4& p0, const Vector4& p1, const Vector4& p2, float key,
                                std::uint32_t color) {
  ComDrawLine* command = newDebugLines(3, 3, d3d::kTopologyTriangleList, d3d::kFillSolid);
  if (!command) return;
  const std::uint32_t stored = vertexColor(color);
  // The corners are read through pointers so that one loop can write vertex i and index i
  // together; the winding is the caller's order.
  const Vector4* points[3] = {&p0, &p1, &p2};
  for (int i = 0; i < 3; ++i) {
    command->vertices_[i] = ColorVertex{points[i]->x, points[i]->y, points[i]->z, stored};
    command->indices_[i] = static_cast<std::uint16_t>(i);
  }
  queueDebug(command, LayerManager::k3DDebug, key);
}

// Draws an open tube centred on (x, y, z), its axis vertical, as one strip of top and bottom
// points. Zero segments, or more than 16-bit indices can address, draws nothing.
void DrawHelper::drawCylinder(float x, float y, float z, float key, float radius, float height,
                              std::uint32_t segments, std::uint32_t color) {
  // Computed in 64 bits because the 32-bit sum could wrap past the limit test: 2147483648 segments
  // would give 2 instead of 4294967298.
  const std::uint64_t count = 2ull * segments + 2;
  if (segments == 0 || count > kMaxBatchVertices) return;
  const std::uint32_t n = segments;
  ComDrawLine* command =
      newDebugLines(static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(count), d3d::kTopologyTriangleStrip,
                    d3d::kFillSolid);
  if (!command) return;
  // Runs to n inclusive, so the last pair repeats the first at a full turn and closes the tube.
  // Pair i holds the top point at 2i and the one straight below it at 2i + 1.
  for (std::uint32_t i = 0; i <= n; ++i) {
    const Vector4 p = m::transform3x3(point(radius, height * 0.5f, 0.0f),
                                      m::makeRotationY(kTwoPi * static_cast<float>(i) / static_cast<float>(n)));
    command->vertices_[2 * i] = ColorVertex{p.x + x, p.y + y, p.z + z, color};
    command->vertices_[2 * i + 1] = ColorVertex{p.x + x, p.y - height + y, p.z + z, color};
    // The strip runs backwards.
    command->indices_[2 * i + 1] = static_cast<std::uint16_t>(2 * n - 2 * i);
    // With n = 3 the eight indices come out as 7, 6, 5, 4, 3, 2, 1, 0. Both writes of a pass
    // together cover slots 2i and 2i + 1, so the whole index array is filled.
    command->indices_[2 * i] = static_cast<std::uint16_t>(2 * n - 2 * i + 1);
  }
  queueDebug(command, LayerManager::k3DDebug, key);
}

// Queues two commands with the same key: the tube and a flat arrowhead level with its top rim.
// They are independent, so if the segment count makes drawCylinder draw nothing, the arrowhead
// still appears.
void DrawHelper::drawCylinderArrow(float x, float y, float z, float key, float radius, float height, float angle,
                                   std::uint32_t segments, std::uint32_t color) {
  drawCylinder(x, y, z, key, radius, height, segments, color);
  ComDrawLine* command = newDebugLines(4, 6, d3d::kTopologyTriangleList, d3d::kFillSolid);
  if (!command) return;
  // The outline at angle 0 points along +z: the tip, one rear corner, the notch at the centre and
  // the other rear corner. Rotation happens about the notch, so the arrow turns in place over the
  // tube's axis.
  const Vector4 head[4] = {point(0, 0, radius), point(-radius * 0.5f, 0, -0.7f * radius), point(0, 0, 0),
                           point(radius * 0.5f, 0, -0.7f * radius)};
  const Matrix4 turn = m::makeRotationY(angle);
  for (int i = 0; i < 4; ++i) {
    const Vector4 p = m::transform3x3(head[i], turn);
    command->vertices_[i] = ColorVertex{p.x + x, p.y + y + height * 0.5f, p.z + z, color};
  }
  // Two triangles share the edge from tip 0 to notch 2. Splitting there keeps the concave outline;
  // a split between the rear corners 1 and 3 would fill the notch.
  static constexpr std::uint16_t kIndices[6] = {0, 3, 2, 0, 2, 1};
  std::memcpy(command->indices_, kIndices, sizeof(kIndices));
  queueDebug(command, LayerManager::k3DDebug, key);
}

void DrawHelper::drawCircle3D(float x, float y, float z, float key, float radius, std::uint32_t segments,
                              std::uint32_t color, const Matrix4* matrix) {
  // Each point is stored twice, once as the end of one line and once as the start of the next, so
  // n segments need 2n vertices.
  const std::uint64_t count = 2ull * segments;
  if (segments == 0 || count > kMaxBatchVertices) return;
  const std::uint32_t n = segments;
  ComDrawLine* command = newDebugLines(2 * n, 2 * n, d3d::kTopologyLineList, d3d::kFillWireframe);
  if (!command) return;
  for (std::uint32_t k = 0; k < n; ++k) {
    Vector4 p = onCircle(radius, kTwoPi * static_cast<float>(k) / static_cast<float>(n));
    // The matrix acts on the circle while it is still centred on the origin, and the centre is
    // added after, so a rotation tilts the circle about its own middle. With w at 1 the matrix's
    // translation counts too and shifts the circle further.
    if (matrix) p = m::transform(Vector4{p.x, p.y, p.z, 1.0f}, *matrix);
    command->vertices_[2 * k] = command->vertices_[2 * k + 1] = ColorVertex{p.x + x, p.y + y, p.z + z, color};
  }
  // 2n - 1, 0, 1, ..., 2n - 2: point n - 1 to point 0, then each point to
  // the next.
  command->indices_[0] = static_cast<std::uint16_t>(2 * n - 1);
  // For n = 3 the indices are 5, 0, 1, 2, 3, 4, that is the lines from point 2 to 0, 0 to 1 and 1
  // to 2.
  for (std::uint32_t i = 1; i < 2 * n; ++i) command->indices_[i] = static_cast<std::uint16_t>(i - 1);
  queueDebug(command, LayerManager::k3DDebug, key);
}

void DrawHelper::drawCircle3DAt(const Vector4& center, float key, float radius, std::uint32_t segments,
                                std::uint32_t color, const Matrix4* matrix) {
  drawCircle3D(center.x, center.y, center.z, key, radius, segments, color, matrix);
}

void DrawHelper::drawRingArc(float x, float y, float z, float key, float radius, float width, std::uint32_t segments,
                             std::uint32_t color, float startAngle, float sweep) {
  if (segments == 0) return;
  // Two vertices for each of the segments + 1 angles of a full turn, which caps any larger sweep
  // at one closed ring.
  const std::uint64_t most = 2ull * segments + 2;
  std::uint32_t count = 0;
  // Adds vertices while their angle still lies within the sweep, so the arc ends at the last whole
  // segment. With 8 segments and a sweep of 1.6 the angles 0, 0.785 and 1.571 fit and 2.356 does
  // not: 6 vertices, hence two segments. Too many vertices shorten the arc here instead of
  // rejecting the shape.
  while (count < most && count < kMaxBatchVertices &&
         !(kTwoPi * static_cast<float>(count / 2) / static_cast<float>(segments) > sweep)) {
    ++count;
  }
  // A sweep shorter than one segment yields just the first pair, and a negative one yields
  // nothing; neither makes a triangle.
  if (count < 3) return;
  ComDrawLine* command = newDebugLines(count, count, d3d::kTopologyTriangleStrip, d3d::kFillSolid);
  if (!command) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Even vertices lie on the outer edge and odd ones on the inner edge, half the width either
    // side of radius. The pair shares the angle of step i / 2.
    const float r = (i % 2 == 0) ? radius + width * 0.5f : radius - width * 0.5f;
    const Vector4 p =
        onCircle(r, startAngle + kTwoPi * static_cast<float>(i / 2) / static_cast<float>(segments));
    command->vertices_[i] = ColorVertex{p.x + x, p.y + y, p.z + z, color};
    command->indices_[i] = static_cast<std::uint16_t>(count - 1 - i);
  }
  queueDebug(command, LayerManager::k3DDebug, key);
}

void DrawHelper::drawSector3D(float x, float y, float z, float direction, float key, float radius, float arc,
                              std::uint32_t segments, std::uint32_t color) {
  // The arc needs two points; 16-bit indices bound the rest.
  const std::uint64_t count = 2ull * segments + 2;
  if (segments < 2 || count > kMaxBatchVertices) return;
  const std::uint32_t n = segments;
  ComDrawLine* command = newDebugLines(2 * n + 2, 2 * n + 2, d3d::kTopologyLineList, d3d::kFillWireframe);
  if (!command) return;
  const auto arcPoint = [&](std::uint32_t k) {
    // Spreads the n points evenly from direction - arc / 2 to direction + arc / 2, both ends
    // included. The divisor n - 1 is why fewer than two segments are refused. Direction 0 faces
    // +z, as the unrotated point lies there.
    const float angle = direction - arc * 0.5f + arc * static_cast<float>(k) / static_cast<float>(n - 1);
    const Vector4 p = m::transform3x3(point(0.0f, 0.0f, radius), m::makeRotationY(angle));
    return ColorVertex{p.x + x, p.y + y, p.z + z, color};
  };
  const ColorVertex center{x, y, z, color};
  ColorVertex* v = command->vertices_;
  v[0] = center;
  v[1] = arcPoint(0);
  // Writes n - 1 chords between the two radii, filling slots 2 to 2n - 1. With n = 2 the six
  // vertices are centre to first point, first to second point, and second point to centre.
  for (std::uint32_t k = 0; k + 1 < n; ++k) {
    v[2 + 2 * k] = arcPoint(k);
    v[3 + 2 * k] = arcPoint(k + 1);
  }
  v[2 * n] = arcPoint(n - 1);
  v[2 * n + 1] = center;
  for (std::uint32_t i = 0; i < 2 * n + 2; ++i) command->indices_[i] = static_cast<std::uint16_t>(i);
  queueDebug(command, LayerManager::k3DDebug, key);
}

// Draws a wire cone opening from apex along axis, with a rim of 12 edges and 12 lines back to the
// apex. The axis may have any length except zero, since it is normalised. Each of the 12 steps
// takes two lines of two vertices, hence 48.
void DrawHelper::drawCone(const Vector4& apex, const Vector4& axis, float length, float angleDegrees, float key,
                          std::uint32_t color) {
  ComDrawLine* command = newDebugLines(48, 48, d3d::kTopologyLineList, d3d::kFillWireframe);
  if (!command) return;
  const Vector4 a = m::normalize3(m::clearW(axis));
  // The helper vector must not be parallel to the axis, or the cross product below vanishes and
  // has no direction to normalise. Near-vertical axes therefore switch from +y to -z.
  const Vector4 reference = std::fabs(a.y) > 0.99f ? point(0, 0, -1) : point(0, 1, 0);
  const Vector4 u = m::normalize3(m::cross3(reference, a));
  // This needs no normalising: a and u are unit vectors at right angles, so u and v span the plane
  // of the rim.
  const Vector4 v = m::cross3(a, u);
  // A length of 2 and an angle of 30 degrees give a rim of radius 1, centred 2 units from the apex
  // along the axis.
  const float ringRadius = length * std::sin(angleDegrees * kPi / 180.0f);
  const Vector4 center = m::add(apex, m::multiply(a, m::broadcast(length)));
  const auto ring = [&](std::uint32_t i) {
    // Wrapping i makes ring(12) the very same point as ring(0), so the rim closes without a
    // rounding gap.
    const float t = static_cast<float>(i % 12) * (kTwoPi / 12.0f);
    const Vector4 p = m::add(center, m::add(m::multiply(u, m::broadcast(ringRadius * std::cos(t))),
                                            m::multiply(v, m::broadcast(ringRadius * std::sin(t)))));
    return ColorVertex{p.x, p.y, p.z, color};
  };
  const ColorVertex top{apex.x, apex.y, apex.z, color};
  for (std::uint32_t i = 0; i < 12; ++i) {
    command->vertices_[4 * i] = ring(i);
    command->vertices_[4 * i + 1] = ring(i + 1);
    command->vertices_[4 * i + 2] = top;
    command->vertices_[4 * i + 3] = ring(i);
  }
  for (std::uint32_t i = 0; i < 48; ++i) command->indices_[i] = static_cast<std::uint16_t>(i);
  queueDebug(command, LayerManager::k3DDebug, key);
}

void DrawHelper::drawGridXZ(float spacing, std::int32_t count, float key, const Vector4& center,
                            std::uint32_t color) {
  // A negative count wraps in this unsigned sum without harm, because the next line tests count
  // itself before the result is used. For count = 10 there are 11 lines each way, 22 in all, and
  // 44 vertices.
  const std::uint64_t lines = 2ull * (static_cast<std::uint64_t>(count) + 1);
  if (count < 0 || 2 * lines > kMaxBatchVertices) return;
  const std::uint32_t n = static_cast<std::uint32_t>(count);
  ComDrawLine* command = newDebugLines(4 * (n + 1), 4 * (n + 1), d3d::kTopologyLineList, d3d::kFillWireframe);
  if (!command) return;
  // Half the grid's extent, from an integer division. With count = 10 and spacing 1 it is 5, and
  // the offsets below run from -5 to 5 around the centre.
  const float g = static_cast<float>(count / 2) * spacing;
  const std::uint32_t stored = vertexColor(color);
  ColorVertex* v = command->vertices_;
  for (std::uint32_t i = 0; i <= n; ++i) {
    const float offset = static_cast<float>(i) * spacing - g;
    v[2 * i] = ColorVertex{center.x + offset, center.y, center.z - g, stored};
    v[2 * i + 1] = ColorVertex{center.x + offset, center.y, center.z + g, stored};
    // The second half of the array, from 2(n + 1) on, holds the lines along x; the first half
    // holds those along z. One pass fills both, and the sequential indices pair neighbours into
    // lines.
    v[2 * (n + 1) + 2 * i] = ColorVertex{center.x - g, center.y, center.z + offset, stored};
    v[2 * (n + 1) + 2 * i + 1] = ColorVertex{center.x + g, center.y, center.z + offset, stored};
  }
  for (std::uint32_t i = 0; i < 4 * (n + 1); ++i) command->indices_[i] = static_cast<std::uint16_t>(i);
  queueDebug(command, LayerManager::k3DObject, key);
}

// ---- Unit-mesh shapes ----

void DrawHelper::drawTriangleList3D(const PositionVertex* positions, std::uint32_t count,
                                    const std::uint16_t* indices, std::uint32_t indexCount, const Matrix4* matrix,
                                    const float color[4], float key, bool wireframe) {
  // Without positions, indices or a colour nothing is drawn; a null matrix is allowed and stands
  // for the identity. These tests come before the flush, so a refused call leaves the batching as
  // it was.
  if (!positions || !indices || !color) return;
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawD3TriangleList>();
  if (!command) return;
  PositionVertex* vertices = nullptr;
  std::uint16_t* copiedIndices = nullptr;
  // The arrays are copied because the command is rendered after this call returns, so the caller
  // may change or free its own at once. The colour and the matrix are stored by value for the same
  // reason.
  if (!draw_support::copyGeometry(commandMemory_, positions, count, indices, indexCount, vertices, copiedIndices)) {
    return;
  }
  command->shaderId_ = kShaderTriangleList3D;
  command->blendKind_ = 0;
  command->vertices_ = vertices;
  command->indices_ = copiedIndices;
  command->vertexCount_ = count;
  command->indexCount_ = indexCount;
  for (int i = 0; i < 4; ++i) command->color_[i] = color[i];
  command->worldMatrix_ = matrix ? *matrix : m::matrixIdentity();
  command->wireframe_ = wireframe ? 1 : 0;
  queueDebug(command, LayerManager::k3DAlpha, key);
}

void DrawHelper::drawSphere(const Vector4& center, float radius, float key, std::uint32_t color) {
  // The unit mesh has radius 1, so the radius itself is the scale on all three axes.
  const Matrix4 matrix = placed(m::matrixIdentity(), m::broadcast(radius), center);
  drawMesh(*this, sphereMesh(), &matrix, color, key, true);
}

// The matrix alone gives size and place: the unit sphere is drawn under it as it stands. The
// colour is already in float components and skips the unpacking that drawMesh does.
void DrawHelper::drawSphereMatrix(const Matrix4& matrix, const Vector4& color, float key) {
  const float c[4] = {color.x, color.y, color.z, color.w};
  const UnitMesh& mesh = sphereMesh();
  drawTriangleList3D(mesh.vertices, mesh.vertexCount, mesh.indices, mesh.indexCount, &matrix, c, key, true);
}

void DrawHelper::drawCylinderMatrix(const Matrix4& matrix, const Vector4& color, float key) {
  const float c[4] = {color.x, color.y, color.z, color.w};
  const UnitMesh& mesh = cylinderMesh();
  drawTriangleList3D(mesh.vertices, mesh.vertexCount, mesh.indices, mesh.indexCount, &matrix, c, key, true);
}

// Draws a wire capsule from up to three meshes. p0 and p1 are the centres of the end hemispheres,
// not the tips, so the whole length is the distance between them plus twice the radius.
void DrawHelper::drawCapsule(const Vector4& p0, const Vector4& p1, float radius, float key, std::uint32_t color) {
  const Vector4 d = m::subtract(m::clearW(p1), m::clearW(p0));
  const float length = std::sqrt(m::dot3Scalar(d, d));
  // A capsule of no length keeps the hemisphere upright.
  const Matrix4 q = length > 0.0f ? m::matrixFromQuaternion(m::quaternionFromTo(point(0, 1, 0),
                                                                                 m::normalize3(d)))
                                  : m::matrixIdentity();
  // q turns +y towards p1, so the hemisphere's pole points outwards there without further work.
  const Matrix4 top = placed(q, m::broadcast(radius), p1);
  drawMesh(*this, hemisphereMesh(), &top, color, key, true);
  // With both ends equal, the single hemisphere above is all that is drawn; there is no direction
  // to lay a tube along.
  if (p0.x == p1.x && p0.y == p1.y && p0.z == p1.z) return;
  // Half a turn about x first, so the pole at p0 points away from p1.
  Matrix4 flip = m::matrixIdentity();
  // Negating both y and z is a rotation, whereas negating y alone would mirror the mesh and
  // reverse its winding. The rim points still fall on the same 36-degree steps and meet the
  // tube's.
  flip.row[1] = point(0, -1, 0);
  flip.row[2] = point(0, 0, -1);
  const Matrix4 bottom = placed(m::matrixMultiply(flip, q), m::broadcast(radius), p0);
  drawMesh(*this, hemisphereMesh(), &bottom, color, key, true);
  const Vector4 middle = m::multiply(m::add(m::clearW(p0), m::clearW(p1)), m::broadcast(0.5f));
  // The tube mesh is 1 high, so its y scale is the distance itself. For p0 = (0, 0, 0), p1 = (0,
  // 4, 0) and radius 1 the tube is centred at (0, 2, 0) and spans 0 to 4, with the hemispheres
  // reaching -1 and 5.
  const Matrix4 body = placed(q, Vector4{radius, length, radius, 1.0f}, middle);
  drawMesh(*this, cylinderMesh(), &body, color, key, true);
}

void DrawHelper::drawBox(const Vector4& center, const Vector4& halfExtents, float key, std::uint32_t color,
                         const Matrix4* orientation) {
  // Each axis row is scaled by its own full size, so a turned box keeps its
  // extents along its own axes.
  const Matrix4 o = orientation ? *orientation : m::matrixIdentity();
  // Half extents are doubled because the cube's edge is 1: (1, 2, 3) becomes a scale of (2, 4, 6).
  // Passing row 3 as the translation keeps the orientation's own offset, which placed would
  // otherwise drop.
  Matrix4 matrix = placed(o, m::multiply(halfExtents, m::broadcast(2.0f)), o.row[3]);
  matrix = m::postTranslate(matrix, center);
  drawBoxMatrix(key, color, &matrix);
}

void DrawHelper::drawBoxMatrix(float key, std::uint32_t color, const Matrix4* matrix) {
  // Null draws nothing here, while drawBoxMatrixWire passes null on and gets the unit cube at the
  // origin.
  if (!matrix) return;
  drawMesh(*this, cubeMesh(), matrix, color, key, false);
}

void DrawHelper::drawBoxMatrixWire(float key, std::uint32_t color, const Matrix4* matrix) {
  drawMesh(*this, cubeMesh(), matrix, color, key, true);
}

void DrawHelper::drawBoxWire(const Vector4& center, const Vector4& halfExtents, float key, std::uint32_t color,
                             const Matrix4* orientation) {
  const Matrix4 o = orientation ? *orientation : m::matrixIdentity();
  // The orientation's own translation and the centre are added together, so an orientation that
  // carries an offset moves the box by it.
  const Matrix4 matrix = placed(o, m::multiply(halfExtents, m::broadcast(2.0f)), m::add(m::clearW(o.row[3]), center));
  drawMesh(*this, cubeMesh(), &matrix, color, key, true);
}

void DrawHelper::drawAabbWire(const m::AlignedBox& box, std::uint32_t color) {
  const Vector4 center = m::multiply(m::add(box.min, box.max), m::broadcast(0.5f));
  // The absolute value keeps the size positive when min and max are swapped on an axis; the centre
  // above is the same either way.
  const Vector4 half = m::multiply(m::absolute(m::subtract(box.max, box.min)), m::broadcast(0.5f));
  drawBoxWire(m::clearW(center), half, 0.0f, color, nullptr);
}

// Draws any eight corners as a wire box, even a skewed one. They have to follow the sign-bit
// numbering that kBoxCornerIndices expects, or the edges join the wrong corners. The edges are
// triangle sides, so each face also shows a diagonal.
void DrawHelper::drawBoxCorners(const Vector4 (&corners)[8], float key, std::uint32_t color) {
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawLineTriangles>();
  if (!command) return;
  command->vertices_ = commandMemory_.allocVertices16(8);
  command->indices_ = commandMemory_.allocIndices(36);
  if (!command->vertices_ || !command->indices_) return;
  const std::uint32_t stored = vertexColor(color);
  for (int i = 0; i < 8; ++i) command->vertices_[i] = ColorVertex{corners[i].x, corners[i].y, corners[i].z, stored};
  std::memcpy(command->indices_, kBoxCornerIndices, sizeof(kBoxCornerIndices));
  command->shaderId_ = kShaderColor3D;
  command->blendKind_ = 0;
  command->vertexCount_ = 8;
  command->indexCount_ = 36;
  queueDebug(command, LayerManager::k3DDebug, key);
}

void DrawHelper::drawBoundingBox(const m::OrientedBox& box, std::uint32_t color) {
  const Matrix4 r = m::matrixFromQuaternion(box.rotation);
  const Vector4 h = box.halfExtents;
  Vector4 corners[8];
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks the sign along one box axis: corner 0 is (+, +, +), corner 5 is (-, +,
    // -) and corner 7 is (-, -, -).
    const float sx = (i & 1) ? -1.0f : 1.0f;
    const float sy = (i & 2) ? -1.0f : 1.0f;
    const float sz = (i & 4) ? -1.0f : 1.0f;
    Vector4 c = m::clearW(box.center);
    c = m::add(c, m::multiply(r.row[0], m::broadcast(sx * h.x)));
    c = m::add(c, m::multiply(r.row[1], m::broadcast(sy * h.y)));
    c = m::add(c, m::multiply(r.row[2], m::broadcast(sz * h.z)));
    corners[i] = c;
  }
  drawBoxCorners(corners, 0.0f, color);
}

// ---- Sky box ----

void DrawHelper::drawSkybox(const RenderCamera& camera, const Texture* texture, std::uint32_t color) {
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawSkybox>();
  if (!command) return;
  auto* vertices = commandMemory_.allocVertices16(4);
  std::uint16_t* indices = commandMemory_.allocIndices(6);
  if (!vertices || !indices) return;
  const std::uint32_t stored = vertexColor(color);
  // The four corners span -1 to 1 in x and y and carry no camera transform; the view enters
  // through cameraParam_ and viewToWorld_ alone.
  vertices[0] = ColorVertex{-1.0f, -1.0f, 0.0f, stored};
  vertices[1] = ColorVertex{1.0f, -1.0f, 0.0f, stored};
  vertices[2] = ColorVertex{-1.0f, 1.0f, 0.0f, stored};
  vertices[3] = ColorVertex{1.0f, 1.0f, 0.0f, stored};
  static constexpr std::uint16_t kIndices[6] = {0, 1, 2, 3, 2, 1};
  std::memcpy(indices, kIndices, sizeof(kIndices));
  command->shaderId_ = kShaderSkybox;
  command->blendKind_ = kBlendOff;
  // Null is accepted here; Render then binds the helper's cubeTexture_ in its place.
  command->texture_ = texture;
  // The sky is tested against the depth buffer but leaves it unchanged, so it cannot hide anything
  // drawn later.
  command->depthWrite_ = 0;
  command->depthTest_ = 1;
  command->vertices_ = vertices;
  command->indices_ = indices;
  command->vertexCount_ = 4;
  command->indexCount_ = 6;
  const float n = camera.near_;
  command->cameraParam_[0] = n * std::tan(camera.fov_ * camera.aspect_ * 0.5f);
  command->cameraParam_[1] = n * std::tan(camera.fov_ * 0.5f);
  command->cameraParam_[2] = -n;
  command->cameraParam_[3] = 0.0f;
  // The camera's values are copied now, so moving the camera after this call does not alter the
  // queued sky.
  command->viewToWorld_ = camera.invViewMatrix_;
  queueDebug(command, LayerManager::k3DDebug, 0.0f);
}

// Takes over state but neither geometry nor the camera values, so a command filled this way still
// needs its own cameraParam_ and viewToWorld_.
void DrawHelper::ComDrawSkybox::copyFrom(const ComDrawSkybox& prototype) {
  shaderId_ = prototype.shaderId_;
  blendKind_ = prototype.blendKind_;
  texture_ = prototype.texture_;
  depthWrite_ = prototype.depthWrite_;
  depthTest_ = prototype.depthTest_;
  depthOption_ = prototype.depthOption_;
}

bool DrawHelper::ComDrawSkybox::canMerge(const DrawCommand& other) const {
  // The cast is unchecked and comes before the shader ids are compared, so the caller may pass
  // another ComDrawSkybox and nothing else. The camera values take no part in the comparison.
  const auto& o = static_cast<const ComDrawSkybox&>(other);
  return shaderId_ == o.shaderId_ && blendKind_ == o.blendKind_ && sameTexture(texture_, o.texture_) &&
         depthWrite_ == o.depthWrite_ && depthTest_ == o.depthTest_;
}

void DrawHelper::ComDrawSkybox::Render(RenderContext& context) {
  ShaderProgram* program = programOf(shaderId_);
  DrawHelper* helper = DrawHelper::getInstance();
  // Leaves before beginEvent, so that each opened event reaches its endEvent at the bottom.
  if (!program || !helper) return;
  context.beginEvent(u"ComDrawSkybox::Render");
  program->setBlendMode(context, static_cast<std::int32_t>(blendKind_));
  context.setCullMode(d3d::kCullNone);
  context.setDepthState(depthTest_ != 0, d3d::kComparisonLessEqual, depthWrite_ != 0);
  program->begin(context);
  draw_detail::bindTexture(context, program, 0, texture_ ? texture_ : &helper->cubeTexture_);
  program->setVector3(context, kStageVertex, "cameraParam", cameraParam_);
  program->setMatrix(context, kStageVertex, "viewToWorld", &viewToWorld_);
  // If the upload fails the draw is skipped, but the program and the event are still closed below.
  if (helper->uploadGeometry(context, vertices_, sizeof(ColorVertex), vertexCount_, indices_, indexCount_)) {
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, indexCount_);
  }
  program->end(context);
  context.endEvent();
}

// ---- Triangle lists and wire triangles ----

void DrawHelper::ComDrawD3TriangleList::Render(RenderContext& context) {
  ShaderProgram* program = programOf(kShaderTriangleList3D);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!program || !helper) return;
  program->setBlendMode(context, static_cast<std::int32_t>(blendKind_));
  context.setCullMode(d3d::kCullNone);
  // Depth test and write are fixed here, for solid and wireframe alike; the command has no fields
  // to change them.
  context.setDepthState(true, d3d::kComparisonLessEqual, true);
  program->begin(context);
  if (wireframe_) program->setFillMode(context, d3d::kFillWireframe);
  ShaderManager::getInstance()->setViewProjection(context, program);
  // The vertices stay in the mesh's own space. This matrix takes them to the world, and the view
  // and projection set just before take them on to the screen.
  program->setMatrix(context, kStageVertex, "L2W", &worldMatrix_);
  program->setVector4(context, kStageVertex, "color", color_);
  if (helper->uploadGeometry(context, vertices_, sizeof(PositionVertex), vertexCount_, indices_, indexCount_)) {
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, indexCount_);
  }
  // Goes back to solid before the program ends, so that wireframe does not carry over into later
  // draws.
  if (wireframe_) program->setFillMode(context, d3d::kFillSolid);
  program->end(context);
}

void DrawHelper::ComDrawLineTriangles::Render(RenderContext& context) {
  ShaderProgram* program = programOf(shaderId_);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!program || !helper) return;
  program->setBlendMode(context, static_cast<std::int32_t>(blendKind_));
  context.setCullMode(d3d::kCullNone);
  // With depth off, the far edges of a box show through whatever stands in front, unlike the
  // ComDrawLine shapes, whose builder turns both depth flags on.
  context.setDepthState(false, d3d::kComparisonLessEqual, false);
  // The scope lasts until the function returns, so the saved scissor rectangles come back after
  // the draw and after the program has ended.
  ClipScope clip(context, clip_);
  program->setFillMode(context, d3d::kFillWireframe);
  program->begin(context);
  ShaderManager::getInstance()->setViewProjection(context, program);
  if (helper->uploadGeometry(context, vertices_, sizeof(ColorVertex), vertexCount_, indices_, indexCount_)) {
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, indexCount_);
  }
  program->setFillMode(context, d3d::kFillSolid);
  program->end(context);
}

}  // namespace ovn
