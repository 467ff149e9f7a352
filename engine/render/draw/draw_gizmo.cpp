// The DrawHelper's debug gizmos (2D axes, 3D grid, 3D axes and arrows) and
// the depth-mask rectangle.

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/draw/draw_render_detail.h"
#include "engine/render/frame/layer_manager.h"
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

// Builds small line and triangle commands for axes, a grid and arrows, and a rectangle that writes
// a chosen depth. The builders take a command with its arrays, fill vertices and indices, and
// queue it for later rendering; if the memory is refused they queue nothing for that piece. The 2D
// axes and the depth mask go to the current slot's layer, the grid to the 3D object layer, and the
// 3D lines and cones to the 3D debug layer. Only the depth mask has its Render here.
constexpr float kHalfPi = 1.5707963f;
// Axis colours in vertex byte order: red, green, blue.
constexpr std::uint32_t kAxisColors[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
// The same as 0xAARRGGBB words.
constexpr std::uint32_t kAxisColorWords[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};

// Null while there is no render manager; callers then leave their finished command unqueued.
LayerManager* drawGizmoLayerManager() {
  RenderManager* manager = RenderManager::getInstance();
  return manager ? manager->getLayerManager() : nullptr;
}

// Multiplies w as well, so callers use it on directions with w at 0 or ignore the resulting w.
Vector4 scaled(const Vector4& v, float s) { return m::multiply(v, m::broadcast(s)); }

}  // namespace

void DrawHelper::drawAxes2D(float scaleX, float scaleY, float length, float key, const Matrix4& rotation, float x,
                            float y) {
  ComDrawLine* command = newDebugLines(6, 6, d3d::kTopologyLineList, d3d::kFillWireframe);
  if (!command) return;
  command->shaderId_ = kShaderColor2D;
  command->depthTest_ = 0;
  command->depthWrite_ = 0;
  // The y and z axes are negated before rotation. With no rotation, length 50, scaleY 1 and y at
  // 100, the y axis ends at 50.
  const Vector4 axes[3] = {Vector4{length, 0, 0, 1}, Vector4{0, -length, 0, 1}, Vector4{0, 0, -length, 1}};
  for (int i = 0; i < 3; ++i) {
    const Vector4 p = m::transform(axes[i], rotation);
    command->vertices_[2 * i] = ColorVertex{x, y, 0.0f, kAxisColors[i]};
    // The rotated z is dropped, which flattens the axes onto the screen: an axis pointing straight
    // along z shrinks to a point at x, y.
    command->vertices_[2 * i + 1] = ColorVertex{p.x * scaleX + x, p.y * scaleY + y, 0.0f, kAxisColors[i]};
  }
  for (std::uint16_t i = 0; i < 6; ++i) command->indices_[i] = i;
  if (LayerManager* layers = drawGizmoLayerManager()) {
    layers->insertCommand(command, currentSlot().layer, adjustKey(key, Draw2DOptions{}, 0), 0xFF);
  }
}

void DrawHelper::drawGrid3D(float spacing, std::int32_t count, float key, bool colored) {
  // Each of the count + 1 positions has two lines of two vertices, so a count of 10 takes 44. The
  // sum is done in 64 bits so it cannot wrap before the bound check. A count of -1 would come out
  // as 0 vertices, hence the separate test for negatives.
  const std::uint64_t vertices = 4ull * (static_cast<std::uint64_t>(count) + 1);
  if (count < 0 || vertices > kMaxBatchVertices) return;
  const std::uint32_t n = static_cast<std::uint32_t>(count);
  ComDrawLine* command = newDebugLines(4 * (n + 1), 4 * (n + 1), d3d::kTopologyLineList, d3d::kFillWireframe);
  if (!command) return;
  // The integer division puts line n / 2 exactly at offset 0. With count 10 and spacing 2, g is 10
  // and the offsets run from -10 to 10.
  const float g = static_cast<float>(count / 2) * spacing;
  ColorVertex* v = command->vertices_;
  for (std::uint32_t i = 0; i <= n; ++i) {
    const float offset = static_cast<float>(i) * spacing - g;
    const std::uint32_t color = !colored ? 0xFFFFFFFFu : (i == n / 2 ? 0xFF000000u : 0xFF808080u);
    v[2 * i] = ColorVertex{offset, 0.0f, g, color};
    v[2 * i + 1] = ColorVertex{offset, 0.0f, -g, color};
    // Lines along x fill the second half of the array, after the 2 * (n + 1) vertices of the lines
    // along z; for a count of 10 they start at vertex 22.
    v[2 * (n + 1) + 2 * i] = ColorVertex{g, 0.0f, offset, color};
    v[2 * (n + 1) + 2 * i + 1] = ColorVertex{-g, 0.0f, offset, color};
  }
  for (std::uint32_t i = 0; i < 4 * (n + 1); ++i) command->indices_[i] = static_cast<std::uint16_t>(i);
  queueDebug(command, LayerManager::k3DObject, key);
}

void DrawHelper::drawAxes3D(float x, float y, float z, float length, float key, bool solidHeads) {
  const Vector4 origin{x, y, z, 0.0f};
  const Vector4 unit[3] = {Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}};
  // A failure here skips the shafts only; the heads below are still tried.
  if (ComDrawLine* lines = newDebugLines(6, 6, d3d::kTopologyLineList, d3d::kFillWireframe)) {
    for (int i = 0; i < 3; ++i) {
      const Vector4 end = m::add(origin, scaled(unit[i], length));
      lines->vertices_[2 * i] = ColorVertex{x, y, z, kAxisColors[i]};
      lines->vertices_[2 * i + 1] = ColorVertex{end.x, end.y, end.z, kAxisColors[i]};
    }
    for (std::uint16_t i = 0; i < 6; ++i) lines->indices_[i] = i;
    queueDebug(lines, LayerManager::k3DDebug, key);
  }
  for (int i = 0; i < 3; ++i) {
    const Vector4 end = m::add(origin, scaled(unit[i], length));
    if (solidHeads) {
      Matrix4 cube = m::matrixIdentity();
      // The first three rows carry the cube's scale and the fourth its position, so the fourth is
      // set separately and is not scaled. A length of 10 gives a scale of 2.
      for (int r = 0; r < 3; ++r) cube.row[r] = scaled(cube.row[r], 0.2f * length);
      cube.row[3] = Vector4{end.x, end.y, end.z, 1.0f};
      // The box call takes a colour word, not vertex byte order, so it needs the other table; the
      // wrong one would swap red and blue.
      drawBoxMatrix(key, kAxisColorWords[i], &cube);
      continue;
    }
    ComDrawLine* head = newDebugLines(6, 12, d3d::kTopologyTriangleList, d3d::kFillSolid);
    if (!head) return;
    // The head extends past the shaft: for a length of 10 the shaft ends at 10, the tip is at 13
    // and the ring radius is 1.
    const Vector4 tip = m::add(end, scaled(unit[i], 0.3f * length));
    // The next two axes in cyclic order span the plane across this one; for y they are z and x.
    const Vector4& e1 = unit[(i + 1) % 3];
    const Vector4& e2 = unit[(i + 2) % 3];
    head->vertices_[0] = ColorVertex{tip.x, tip.y, tip.z, kAxisColors[i]};
    // Four corners a quarter turn apart, plus a fifth that repeats the first, so the index fan
    // closes without wrapping round.
    for (int k = 0; k < 5; ++k) {
      const float t = kHalfPi * static_cast<float>(k);
      const Vector4 p =
          m::add(end, m::add(scaled(e1, 0.1f * length * std::cos(t)), scaled(e2, 0.1f * length * std::sin(t))));
      head->vertices_[1 + k] = ColorVertex{p.x, p.y, p.z, kAxisColors[i]};
    }
    static constexpr std::uint16_t kIndices[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
    std::memcpy(head->indices_, kIndices, sizeof(kIndices));
    queueDebug(head, LayerManager::k3DDebug, key);
  }
}

void DrawHelper::drawArrow3D(const Vector4& from, const Vector4& to, float key, std::uint32_t color, float head) {
  const std::uint32_t stored = vertexColor(color);
  if (ComDrawLine* shaft = newDebugLines(2, 2, d3d::kTopologyLineList, d3d::kFillWireframe)) {
    shaft->vertices_[0] = ColorVertex{from.x, from.y, from.z, stored};
    shaft->vertices_[1] = ColorVertex{to.x, to.y, to.z, stored};
    shaft->indices_[0] = 0;
    shaft->indices_[1] = 1;
    queueDebug(shaft, LayerManager::k3DDebug, key);
  }
  const Vector4 span = m::subtract(m::clearW(to), m::clearW(from));
  // The length is needed both to normalise the direction and to size a default head.
  const float length = std::sqrt(m::dot3Scalar(span, span));
  // An arrow of no length points nowhere: no head.
  if (!(length > 0.0f)) return;
  // A positive head is used as a length; otherwise the head takes 30% of the arrow. An arrow of
  // length 10 gets a head of 3 with a ring radius of 0.9.
  const float h = head > 0.0f ? head : 0.3f * length;
  const Vector4 d = scaled(span, 1.0f / length);
  // The cross product below vanishes when both vectors are parallel, so a nearly vertical arrow is
  // measured against x instead of y.
  const Vector4 reference = std::fabs(d.y) > 0.9f ? Vector4{1, 0, 0, 0} : Vector4{0, 1, 0, 0};
  const Vector4 r = scaled(m::normalize3(m::cross3(reference, d)), 0.3f * h);
  const Vector4 side = m::cross3(d, r);  // r turned a quarter about d
  // Steps back from the tip by h along the arrow: with length 10 and h 3, span is scaled by -0.3.
  const Vector4 base = m::add(m::clearW(to), scaled(span, -h / length));
  ComDrawLine* cone = newDebugLines(6, 12, d3d::kTopologyTriangleList, d3d::kFillSolid);
  if (!cone) return;
  cone->vertices_[0] = ColorVertex{to.x, to.y, to.z, stored};
  for (int i = 0; i < 5; ++i) {
    const float t = kHalfPi * static_cast<float>(i);
    const Vector4 p = m::add(base, m::add(scaled(r, std::cos(t)), scaled(side, std::sin(t))));
    cone->vertices_[1 + i] = ColorVertex{p.x, p.y, p.z, stored};
  }
  static constexpr std::uint16_t kIndices[12] = {0, 5, 4, 0, 4, 3, 0, 3, 2, 0, 2, 1};
  std::memcpy(cone->indices_, kIndices, sizeof(kIndices));
  queueDebug(cone, LayerManager::k3DDebug, key);
}

// ---- Depth mask ----

void DrawHelper::drawMaskDepth(const float* x, const float* y, const float* w, const float* h,
                               const float* depthValue, const Draw2DOptions& options, const ClipRect* clip) {
  // Ends the open batch first, so that quads drawn after the mask start a new command and do not
  // join one from before it.
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawD2MaskDepth>();
  if (!command) return;
  auto* vertices = static_cast<PositionVertex*>(commandMemory_.allocVertices12(4));
  std::uint16_t* indices = commandMemory_.allocIndices(4);
  if (!vertices || !indices) return;
  const float z = depthFromKey(0.0f);
  // Corners go left to right, then top to bottom when h is positive; the strip order 0, 2, 1, 3
  // makes two triangles sharing the diagonal between vertices 1 and 2.
  vertices[0] = PositionVertex{*x, *y, z};
  vertices[1] = PositionVertex{*x + *w, *y, z};
  vertices[2] = PositionVertex{*x, *y + *h, z};
  vertices[3] = PositionVertex{*x + *w, *y + *h, z};
  static constexpr std::uint16_t kStrip[4] = {0, 2, 1, 3};
  std::memcpy(indices, kStrip, sizeof(kStrip));
  command->shaderId_ = kShaderDepthMask;
  command->blendKind_ = 0;
  command->vertices_ = vertices;
  command->indices_ = indices;
  // Kept apart from the vertices' z: Render passes this value to the pixel shader as a constant.
  command->depthValue_ = *depthValue;
  copyClip(command->clip_, clip);
  if (LayerManager* layers = drawGizmoLayerManager()) {
    layers->insertCommand(command, currentSlot().layer, adjustKey(0.0f, options, 0), 0xFF);
  }
}

void DrawHelper::ComDrawD2MaskDepth::Render(RenderContext& context) {
  ShaderProgram* program = draw_detail::programOf(shaderId_);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!program || !helper) return;
  ShaderManager* shaders = ShaderManager::getInstance();
  program->setBlendMode(context, 0);
  context.setCullMode(d3d::kCullNone);
  // Written wherever the rectangle lies, nearer or not.
  context.setDepthState(true, d3d::kComparisonAlways, true);
  // Lives until the function returns, so the clip covers the draw below.
  ClipScope clip(context, clip_);
  program->begin(context);
  program->setInt(context, ShaderProgram::kStageFragment, "gDepthValue", std::bit_cast<std::int32_t>(depthValue_));
  shaders->set2DProjection(context, program);
  // A failed upload skips only the draw; program->end still runs to pair with begin.
  if (helper->uploadGeometry(context, vertices_, sizeof(PositionVertex), 4, indices_, 4)) {
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleStrip, 0, 4);
  }
  program->end(context);
}

}  // namespace ovn
