// The DrawHelper's 3D debug draws: unit meshes, shapes, gizmos, the sky box,
// the depth mask, masked 3D quads and the debug UI.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/geometry.h"
#include "engine/core/load/loader.h"
#include "engine/core/relaxed_access.h"
#include "engine/diag/imgui_manager.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/light/chara_light.h"
#include "platform/file/file.h"
#include "tests/engine/render/frame/frame_fixture.h"
#include "tests/support/dds_writer.h"

namespace ovn {
namespace {

using test::FrameTest;
namespace d3d = platform::d3d11;
namespace m = math;
using m::Matrix4;
using m::Vector4;

// Appends w = 1 so that the translation in the matrix's last row takes part; with w = 0 a mesh
// point would be scaled and turned but not moved to its shape's position.
Vector4 at(const PositionVertex& v, const Matrix4& matrix) { return m::transform(Vector4{v.x, v.y, v.z, 1}, matrix); }

// Compares x, y and z and leaves w out, so an expected point may be written with w = 0 although
// at() feeds in 1. The default tolerance leaves room for the unit meshes' three-decimal
// coordinates: rounding is off by up to 0.0005, and a radius of 2 doubles that to 0.001.
void expectNear(const Vector4& a, const Vector4& b, const char* what, float tolerance = 2e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Pins the shared unit meshes that the shape tests below index by number (poles 42 and 43 of the
// sphere, vertices 0 and 10 of the cylinder, corner 3 of the cube). Reordering a mesh therefore
// breaks those tests as well as this one.
TEST(DebugMeshes, UnitMeshesHaveTheirCountsAndStayInsideTheirVertices) {
  struct Case {
    const char* what;
    const DrawHelper::UnitMesh& mesh;
    std::uint32_t vertices, indices;
  };
  // The sphere is 6 rings of 7 points plus 2 poles: 6 x 7 + 2 = 44 vertices, and 5 bands x 7 x 6 +
  // 2 caps x 7 x 3 = 252 indices. The hemisphere is 5 rings of 10 plus one pole: 51 vertices, and
  // 4 x 10 x 6 + 10 x 3 = 270 indices. The cylinder has two rings of 10 and no end caps, so 10 x 6
  // = 60 indices.
  const Case cases[] = {{"sphere", DrawHelper::sphereMesh(), 44, 252},
                        {"hemisphere", DrawHelper::hemisphereMesh(), 51, 270},
                        {"cylinder", DrawHelper::cylinderMesh(), 20, 60},
                        {"cube", DrawHelper::cubeMesh(), 8, 36}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.mesh.vertexCount, c.vertices) << c.what;
    // The count has to hold before the next loop walks the index array, hence an assertion that
    // ends the test instead of an expectation that carries on.
    ASSERT_EQ(c.mesh.indexCount, c.indices) << c.what;
    // An index equal to the vertex count would already read one vertex past the end, so the
    // comparison is strictly less than.
    for (std::uint32_t i = 0; i < c.mesh.indexCount; ++i) ASSERT_LT(c.mesh.indices[i], c.vertices) << c.what;
    for (std::uint32_t i = 0; i < c.mesh.vertexCount; ++i) {
      const PositionVertex& v = c.mesh.vertices[i];
      // Three decimals.
      EXPECT_EQ(std::round(v.x * 1000.0f) / 1000.0f, v.x) << c.what << i;
    }
  }
  // With a ring radius of sin(pi/7) = 0.434, the first point has x = 0.434 x cos(2pi/7) = 0.271
  // and z = -0.434 x sin(2pi/7) = -0.339.
  const DrawHelper::UnitMesh& sphere = DrawHelper::sphereMesh();
  // Ring 0, point 0: y = -cos(pi/7), azimuth -2pi/7.
  EXPECT_FLOAT_EQ(sphere.vertices[0].y, -0.901f);
  EXPECT_FLOAT_EQ(sphere.vertices[0].x, 0.271f);
  EXPECT_FLOAT_EQ(sphere.vertices[0].z, -0.339f);
  // The first band triangle and the two caps.
  EXPECT_EQ(sphere.indices[0], 0);
  EXPECT_EQ(sphere.indices[1], 1);
  EXPECT_EQ(sphere.indices[2], 7);
  // The five bands take indices 0 to 209, so the caps start at 210. The bottom cap uses pole 42,
  // and the last index of the mesh names the top pole, 43.
  EXPECT_EQ(sphere.indices[210], 1);
  EXPECT_EQ(sphere.indices[212], 42);
  EXPECT_EQ(sphere.indices[251], 43);
  const DrawHelper::UnitMesh& hemisphere = DrawHelper::hemisphereMesh();
  // Vertex 40 opens the fifth ring (4 x 10). Rings rise in steps of 18 degrees from the equator,
  // so its height is sin(4 x 18), and the single pole follows the 50 ring points.
  EXPECT_FLOAT_EQ(hemisphere.vertices[40].y, 0.951f);  // sin 72
  EXPECT_FLOAT_EQ(hemisphere.vertices[50].y, 1.0f);
}

// The renderer started as the application starts it, with the builder.
class DebugDrawTest : public FrameTest {
protected:
  // The base fixture comes up before the helper is created. The 2D depth flag lives in settings
  // shared beyond this fixture, so its value is saved before it is set to 0, which gives each test
  // the same starting mode.
  void SetUp() override {
    FrameTest::SetUp();
    DrawHelper::create();
    helper_ = DrawHelper::getInstance();
    ASSERT_NE(helper_, nullptr);
    helper_->init(64 * 1024, 2 * 1024 * 1024);
    savedDepthMode_ = readSetting(GraphicsContext::getSettings().drawFlag2D);
    writeSetting(GraphicsContext::getSettings().drawFlag2D, 0u);
  }
  // Undoes SetUp in reverse: the helper goes before the frame fixture beneath it. The display size
  // returns to zero as well, because a size left over from one test would let the debug UI draw in
  // a later test that expects no viewer.
  void TearDown() override {
    writeSetting(GraphicsContext::getSettings().drawFlag2D, savedDepthMode_);
    ImguiManager::setDisplaySize(0.0f, 0.0f);
    DrawHelper::destroy();
    FrameTest::TearDown();
  }

  // Collects what is queued on one layer in the current list slot by following the linked entries.
  // The cast is unchecked: T must be the type that the test's draw calls put on that layer, or a
  // common base. The pointers refer to the queued commands themselves, so read them before the
  // helper is initialised again or destroyed.
  template <class T>
  std::vector<const T*> commands(std::int32_t layerId) const {
    std::vector<const T*> out;
    for (const RenderCommand* e = layers_->getCommandList(layers_->listSlot(), layers_->getPosition(layerId)); e;
         e = e->next) {
      out.push_back(static_cast<const T*>(e->item));
    }
    return out;
  }
  // Counts through the base type, so it also works on a layer that holds different kinds of
  // command.
  std::size_t count(std::int32_t layerId) const { return commands<IRender>(layerId).size(); }
  // Moves to the next of three list slots, so that a test can queue a second round of draws and
  // count it without the first round.
  void nextFrame() { layers_->rotateFrame((layers_->listSlot() + 1) % 3); }

  // Renders one queued command on the immediate context; its last draw.
  d3d::DrawRecord renderAlone(IRender* command) {
    // Clearing first makes the last logged draw belong to this command. If the command draws
    // nothing, the caller gets a default record and its expectations fail there, with no access to
    // a missing value.
    d3d::clearDrawLog(immediate_);
    RenderContext context(immediate_, nullptr);
    command->Render(context);
    return d3d::lastDraw(immediate_).value_or(d3d::DrawRecord{});
  }

  DrawHelper* helper_ = nullptr;
  std::uint32_t savedDepthMode_ = 0;
};

// The unit sphere's poles are (0, 1, 0) and (0, -1, 0). Scaled by 2 and moved to (1, 2, 3) they
// land at y = 4 and y = 0, which checks both scale and translation of the world matrix.
TEST_F(DebugDrawTest, ASpherePlacesItsPolesAtTheCentrePlusAndMinusItsRadius) {
  helper_->drawSphere(Vector4{1, 2, 3, 0}, 2.0f, 7.0f, 0x80FF4000u);
  const auto drawn = commands<DrawHelper::ComDrawD3TriangleList>(LayerManager::k3DAlpha);
  ASSERT_EQ(drawn.size(), 1u);
  const DrawHelper::ComDrawD3TriangleList& c = *drawn[0];
  EXPECT_EQ(c.vertexCount_, 44u);
  EXPECT_EQ(c.indexCount_, 252u);
  EXPECT_EQ(c.wireframe_, 1);
  expectNear(at(c.vertices_[43], c.worldMatrix_), Vector4{1, 4, 3, 0}, "north pole");
  expectNear(at(c.vertices_[42], c.worldMatrix_), Vector4{1, 0, 3, 0}, "south pole");
  // The colour as floats: R, G, B, A of 0xAARRGGBB.
  EXPECT_FLOAT_EQ(c.color_[0], 1.0f);
  // Channels are divided by 255: 0x40 is 64 / 255 = 0.251 and the alpha 0x80 is 128 / 255 = 0.502.
  EXPECT_NEAR(c.color_[1], 0.251f, 1e-3f);
  EXPECT_FLOAT_EQ(c.color_[2], 0.0f);
  EXPECT_NEAR(c.color_[3], 0.502f, 1e-3f);

  // It draws with program 36 in wireframe, and solid again after.
  const d3d::DrawRecord record = renderAlone(const_cast<DrawHelper::ComDrawD3TriangleList*>(drawn[0]));
  EXPECT_EQ(record.count, 252u);
  EXPECT_EQ(record.rasterizer.fillMode, static_cast<std::uint32_t>(d3d::kFillWireframe));
  // Twelve bytes are three floats: the vertices hold a position and nothing else, and the colour
  // travels with the command in color_.
  EXPECT_EQ(record.vertexBuffers[0].second.stride, 12u);
}

TEST_F(DebugDrawTest, ACapsuleSpansItsEndsWithPolesBeyondThemAndOneHemisphereWhenTheyMeet) {
  // Both ends are the same point, so there is no axis to stretch a cylinder along, and a single
  // command is queued instead of three.
  helper_->drawCapsule(Vector4{5, 1, 0, 0}, Vector4{5, 1, 0, 0}, 1.0f, 0.0f, 0xFFFFFFFFu);
  EXPECT_EQ(count(LayerManager::k3DAlpha), 1u);
  nextFrame();

  // The ends are 2 apart with radius 1, so the three parts together must reach from 1 - 1 = 0 to 3
  // + 1 = 4.
  const Vector4 p0{5, 1, 0, 0};
  helper_->drawCapsule(p0, Vector4{5, 3, 0, 0}, 1.0f, 0.0f, 0xFFFFFFFFu);
  const auto drawn = commands<DrawHelper::ComDrawD3TriangleList>(LayerManager::k3DAlpha);
  ASSERT_EQ(drawn.size(), 3u);
  // Measures all three parts in world space, without assuming which command is which. A hemisphere
  // turned the wrong way would bulge into the cylinder and leave the total height short of 4.
  float lowest = 1e9f, highest = -1e9f;
  for (const auto* c : drawn) {
    for (std::uint32_t i = 0; i < c->vertexCount_; ++i) {
      const Vector4 p = at(c->vertices_[i], c->worldMatrix_);
      lowest = std::fmin(lowest, p.y);
      highest = std::fmax(highest, p.y);
    }
  }
  EXPECT_NEAR(lowest, 0.0f, 2e-3f);   // p0.y - 1
  EXPECT_NEAR(highest, 4.0f, 2e-3f);  // p0.y + 3
  // The cylinder (the 20-vertex mesh) from p0.y to p0.y + 2.
  const DrawHelper::ComDrawD3TriangleList* body = nullptr;
  // Identifies the cylinder by its 20 vertices, because the order of the three commands on the
  // layer is not part of what this test fixes.
  for (const auto* c : drawn) {
    if (c->vertexCount_ == 20) body = c;
  }
  ASSERT_NE(body, nullptr);
  // Vertices 0 and 10 open the two rings of ten, both at an azimuth of -36 degrees: cos 36 = 0.809
  // and sin 36 = 0.588.
  expectNear(at(body->vertices_[0], body->worldMatrix_), Vector4{5 + 0.809f, 1, -0.588f, 0}, "cylinder bottom");
  expectNear(at(body->vertices_[10], body->worldMatrix_), Vector4{5 + 0.809f, 3, -0.588f, 0}, "cylinder top");
}

TEST_F(DebugDrawTest, BoxesKeepTheirExtentsAlongTheirOwnAxes) {
  // A quarter turn about y: the box's x axis lies along world -z.
  const Matrix4 turn = m::makeRotationY(1.5707964f);
  // The size (1, 2, 3) holds half extents. The unit cube reaches 0.5 from its centre, so it must
  // be scaled by (2, 4, 6) for a corner to lie 1, 2 and 3 away.
  helper_->drawBox(Vector4{10, 0, 0, 0}, Vector4{1, 2, 3, 0}, 0.0f, 0xFF00FF00u, &turn);
  helper_->drawBoxWire(Vector4{10, 0, 0, 0}, Vector4{1, 2, 3, 0}, 0.0f, 0xFF00FF00u, &turn);
  helper_->drawBoxMatrix(0.0f, 0xFF00FF00u, nullptr);  // nothing
  const auto drawn = commands<DrawHelper::ComDrawD3TriangleList>(LayerManager::k3DAlpha);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0]->wireframe_, 0);
  EXPECT_EQ(drawn[1]->wireframe_, 1);
  for (const auto* c : drawn) {
    // Cube corner (0.5, 0.5, 0.5): 1 along the turned x, 2 up, 3 along the
    // turned z.
    const Vector4 corner = at(c->vertices_[3], c->worldMatrix_);
    // The local offset (1, 2, 3) turns into (3, 2, -1): local z goes to world x and local x to
    // world -z. Added to the centre (10, 0, 0) this gives (13, 2, -1). Cube corners are exact at
    // three decimals, so the tolerance can be tighter than the default.
    expectNear(corner, Vector4{10 + 3, 2, -1, 0}, "corner", 1e-4f);
  }
}

TEST_F(DebugDrawTest, ABoundingBoxDrawsItsCornersAsWireTrianglesWithoutDepth) {
  // The identity rotation comes first, then the centre (1, 2, 3) and the half extents (0.5, 1, 2).
  // Vertex 0 is centre plus extents, (1.5, 3, 5), and vertex 7 is centre minus extents, (0.5, 1,
  // 1).
  m::OrientedBox box{Vector4{0, 0, 0, 1}, Vector4{1, 2, 3, 0}, Vector4{0.5f, 1, 2, 0}};
  helper_->drawBoundingBox(box, 0xFF102030u);
  const auto drawn = commands<DrawHelper::ComDrawLineTriangles>(LayerManager::k3DDebug);
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0]->vertexCount_, 8u);
  EXPECT_EQ(drawn[0]->indexCount_, 36u);
  const ColorVertex& first = drawn[0]->vertices_[0];
  const ColorVertex& last = drawn[0]->vertices_[7];
  EXPECT_EQ(first.x, 1.5f);
  EXPECT_EQ(first.y, 3.0f);
  EXPECT_EQ(first.z, 5.0f);
  EXPECT_EQ(last.x, 0.5f);
  EXPECT_EQ(last.y, 1.0f);
  EXPECT_EQ(last.z, 1.0f);
  // Red and blue change places between the 0xAARRGGBB argument and the stored vertex colour:
  // 0xFF102030 becomes 0xFF302010.
  EXPECT_EQ(first.color, 0xFF302010u);
  const d3d::DrawRecord record = renderAlone(const_cast<DrawHelper::ComDrawLineTriangles*>(drawn[0]));
  EXPECT_FALSE(record.depthStencil.depthEnable);
  EXPECT_EQ(record.rasterizer.fillMode, static_cast<std::uint32_t>(d3d::kFillWireframe));
  EXPECT_EQ(record.count, 36u);
}

// The line shapes: counts, topology, layer, colour convention and the
// stated points.
TEST_F(DebugDrawTest, LineShapesHaveTheirStatedCountsPointsAndLayers) {
  helper_->drawCylinder(0, 0, 0, 1.0f, 1.0f, 2.0f, 4, 0x11223344u);
  helper_->drawCircle3D(0, 0, 0, 1.0f, 1.0f, 4, 0x11223344u, nullptr);
  helper_->drawCone(Vector4{0, 0, 0, 0}, Vector4{0, 1, 0, 0}, 2.0f, 30.0f, 1.0f, 0x11223344u);
  helper_->drawLine3D(Vector4{0, 0, 0, 0}, Vector4{1, 1, 1, 0}, 1.0f, 0x11223344u);
  helper_->drawCylinder(0, 0, 0, 1.0f, 1.0f, 2.0f, 0, 0x11223344u);  // no segments: nothing
  // The grid goes to the 3D object layer, so it does not count among the four line commands on the
  // debug layer.
  helper_->drawGridXZ(2.0f, 3, 4.0f, Vector4{10, 5, 20, 0}, 0x11223344u);
  const auto lines = commands<DrawHelper::ComDrawLine>(LayerManager::k3DDebug);
  ASSERT_EQ(lines.size(), 4u);

  struct Case {
    const char* what;
    std::uint32_t vertices, indices, topology;
    std::uint32_t color;
  };
  // With 4 segments the cylinder strip needs 2 x (4 + 1) = 10 vertices, the first pair being
  // repeated to close it, and the circle 4 x 2 = 8. The cone has 12 ring points with 4 vertices
  // each. Only the line swaps red and blue of its colour; the other three store the argument as it
  // was given.
  const Case cases[] = {{"cylinder", 10, 10, d3d::kTopologyTriangleStrip, 0x11223344u},
                        {"circle", 8, 8, d3d::kTopologyLineList, 0x11223344u},
                        {"cone", 48, 48, d3d::kTopologyLineList, 0x11223344u},
                        {"line", 2, 2, d3d::kTopologyLineList, 0x11443322u}};
  // Pairs each command with its case by position, so the cases must stay in the order of the draw
  // calls above.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i]->vertexCount_, cases[i].vertices) << cases[i].what;
    EXPECT_EQ(lines[i]->indexCount_, cases[i].indices) << cases[i].what;
    EXPECT_EQ(lines[i]->topology_, cases[i].topology) << cases[i].what;
    EXPECT_EQ(lines[i]->vertices_[0].color, cases[i].color) << cases[i].what;
    EXPECT_EQ(lines[i]->shaderId_, DrawHelper::kShaderColor3D) << cases[i].what;
    EXPECT_EQ(lines[i]->depthTest_, 1) << cases[i].what;
  }
  // The strip runs backwards: its first index is 2n + 1.
  EXPECT_EQ(lines[0]->indices_[0], 9);
  EXPECT_EQ(lines[0]->indices_[1], 8);
  // The height of 2 is centred on the given position, so one rim lies at y = -1.
  EXPECT_EQ(lines[0]->vertices_[1].y, -1.0f);
  // The circle visits 0, 90, 180 and 270 degrees and closes back to 0.
  const ColorVertex* v = lines[1]->vertices_;
  // Points are read through the indices, so the test fixes the segments drawn and not the layout
  // of the vertex array. The closing segment comes first, in indices 0 and 1; segment k then uses
  // indices 2 + 2k and 3 + 2k. Angles run towards -z, so 90 degrees is (0, -1).
  const std::uint16_t* idx = lines[1]->indices_;
  const float expected[5][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}};
  EXPECT_NEAR(v[idx[0]].x, expected[3][0], 1e-6f);  // from point 3 ...
  EXPECT_NEAR(v[idx[1]].x, expected[0][0], 1e-6f);  // ... to point 0
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(v[idx[2 + 2 * k]].x, expected[k][0], 1e-6f);
    EXPECT_NEAR(v[idx[2 + 2 * k]].z, expected[k][1], 1e-6f);
    EXPECT_NEAR(v[idx[3 + 2 * k]].x, expected[k + 1][0], 1e-6f);
    EXPECT_NEAR(v[idx[3 + 2 * k]].z, expected[k + 1][1], 1e-6f);
  }
  // The cone's ring lies length x sin(angle) from the axis, length along it.
  for (std::uint32_t i = 0; i < 12; ++i) {
    // Each ring point owns four vertices, the first on the ring and the third at the apex. For
    // length 2 and 30 degrees the radius is 2 x sin 30 = 1, while the ring stays the full 2 along
    // the axis, not 2 x cos 30 = 1.73.
    const ColorVertex& p = lines[2]->vertices_[4 * i];
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(std::hypot(p.x, p.z), 1.0f, 1e-5f);
    EXPECT_EQ(lines[2]->vertices_[4 * i + 2].y, 0.0f);  // the apex
  }
  // The grid: count 3 halves to 1 x spacing, so it reaches from -2 to +4
  // across and -2 to 2 along.
  const auto grid = commands<DrawHelper::ComDrawLine>(LayerManager::k3DObject);
  ASSERT_EQ(grid.size(), 1u);
  // Three cells need four lines in each direction, so 8 lines and 16 vertices. The fourth line
  // across starts at vertex 6, at x = 10 + 4 = 14.
  ASSERT_EQ(grid[0]->vertexCount_, 16u);
  EXPECT_EQ(grid[0]->vertices_[0].x, 8.0f);
  EXPECT_EQ(grid[0]->vertices_[0].z, 18.0f);
  EXPECT_EQ(grid[0]->vertices_[1].z, 22.0f);
  EXPECT_EQ(grid[0]->vertices_[6].x, 14.0f);
  EXPECT_EQ(grid[0]->vertices_[0].y, 5.0f);
}

TEST_F(DebugDrawTest, ArcsAndSectorsFollowTheirSweep) {
  // Four segments over a half turn: 0, 90 and 180 degrees, then 270 exceeds
  // the sweep.
  helper_->drawRingArc(0, 0, 0, 1.0f, 2.0f, 1.0f, 4, 0xFFFFFFFFu, 0.0f, 3.2f);
  helper_->drawRingArc(0, 0, 0, 1.0f, 2.0f, 1.0f, 4, 0xFFFFFFFFu, 0.0f, -1.0f);  // one vertex: nothing
  helper_->drawSector3D(0, 0, 0, 0.0f, 1.0f, 3.0f, 1.5707964f, 3, 0xFFFFFFFFu);
  const auto drawn = commands<DrawHelper::ComDrawLine>(LayerManager::k3DDebug);
  ASSERT_EQ(drawn.size(), 2u);
  // Each angle adds an outer and an inner vertex, so three angles give six. The ring is centred on
  // radius 2 with width 1, which puts the pair at 2.5 and 1.5. As with the cylinder, the strip is
  // indexed from its last vertex, 5.
  EXPECT_EQ(drawn[0]->vertexCount_, 6u);
  EXPECT_EQ(drawn[0]->indices_[0], 5);
  EXPECT_EQ(drawn[0]->vertices_[0].x, 2.5f);
  EXPECT_EQ(drawn[0]->vertices_[1].x, 1.5f);
  EXPECT_NEAR(drawn[0]->vertices_[5].x, -1.5f, 1e-6f);
  // The sector: centre, then along the arc from -45 to +45 degrees, back.
  ASSERT_EQ(drawn[1]->vertexCount_, 8u);
  // The arc is centred on +z, with x = 3 sin(a) and z = 3 cos(a). At -45 degrees that gives
  // (-2.121, 2.121), at 0 it gives (0, 3) and at +45 degrees x = 2.121. The first and last
  // vertices sit at the centre, which closes the outline with two straight sides.
  const ColorVertex* v = drawn[1]->vertices_;
  EXPECT_EQ(v[0].x, 0.0f);
  EXPECT_NEAR(v[1].x, -3.0f * 0.70710678f, 1e-5f);
  EXPECT_NEAR(v[1].z, 3.0f * 0.70710678f, 1e-5f);
  EXPECT_NEAR(v[4].x, 0.0f, 1e-5f);
  EXPECT_NEAR(v[4].z, 3.0f, 1e-5f);
  EXPECT_NEAR(v[6].x, 3.0f * 0.70710678f, 1e-5f);
  EXPECT_EQ(v[7].z, 0.0f);
}

TEST_F(DebugDrawTest, TheSkyBoxLooksThroughTheCameraAndFallsBackToTheSystemCube) {
  RenderCamera camera;
  camera.fov_ = 1.0f;
  camera.aspect_ = 2.0f;
  camera.near_ = 0.5f;
  camera.invViewMatrix_.row[3] = Vector4{1, 2, 3, 1};
  helper_->drawSkybox(camera, nullptr, 0xFF0000FFu);
  const auto drawn = commands<DrawHelper::ComDrawSkybox>(LayerManager::k3DDebug);
  ASSERT_EQ(drawn.size(), 1u);
  const DrawHelper::ComDrawSkybox& c = *drawn[0];
  // Half the field of view is 0.5. For the width it is multiplied by the aspect ratio inside the
  // tangent, 0.5 x 2 = 1, so the entry is 0.5 x tan 1 = 0.779; the height entry is 0.5 x tan 0.5 =
  // 0.273. The third entry is the negated near distance.
  EXPECT_NEAR(c.cameraParam_[0], 0.5f * std::tan(1.0f), 1e-6f);
  EXPECT_NEAR(c.cameraParam_[1], 0.5f * std::tan(0.5f), 1e-6f);
  EXPECT_EQ(c.cameraParam_[2], -0.5f);
  EXPECT_EQ(c.viewToWorld_.row[3].y, 2.0f);
  // The sky is tested against depth but does not write it, so nearer geometry can hide it and it
  // leaves no depth behind for later draws to fail against.
  EXPECT_EQ(c.depthTest_, 1);
  EXPECT_EQ(c.depthWrite_, 0);
  EXPECT_EQ(static_cast<const ColorVertex*>(c.vertices_)[3].color, 0xFFFF0000u);
  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<d3d::DrawRecord> sky = d3d::drawsInMarker(immediate_, u"ComDrawSkybox::Render");
  ASSERT_EQ(sky.size(), 1u);
  EXPECT_EQ(sky[0].count, 6u);
  EXPECT_EQ(sky[0].vertexBuffers[0].second.stride, 16u);
}

TEST_F(DebugDrawTest, GizmoGridAxesAndArrowsAreBuiltAsStated) {
  helper_->drawGrid3D(1.0f, 4, 0.0f, true);
  const auto grid = commands<DrawHelper::ComDrawLine>(LayerManager::k3DObject);
  ASSERT_EQ(grid.size(), 1u);
  // Four cells need five lines each way. Lines along the first direction fill vertices 0 to 9, so
  // the middle one starts at 4, and the middle of the second direction starts at 10 + 4 = 14.
  // Those two are black and the others grey.
  ASSERT_EQ(grid[0]->vertexCount_, 20u);  // 10 lines
  EXPECT_EQ(grid[0]->vertices_[0].x, -2.0f);
  EXPECT_EQ(grid[0]->vertices_[8].x, 2.0f);
  EXPECT_EQ(grid[0]->vertices_[4].color, 0xFF000000u);   // x = 0, the middle
  EXPECT_EQ(grid[0]->vertices_[14].color, 0xFF000000u);  // z = 0
  EXPECT_EQ(grid[0]->vertices_[0].color, 0xFF808080u);

  helper_->drawAxes3D(1, 2, 3, 10.0f, 0.0f, true);
  const auto cubes = commands<DrawHelper::ComDrawD3TriangleList>(LayerManager::k3DAlpha);
  ASSERT_EQ(cubes.size(), 3u);
  const float colors[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    // Each cube is stretched along its axes without rotation, so summing a row gives its scale on
    // that axis.
    EXPECT_EQ(cubes[i]->worldMatrix_.row[i].x + cubes[i]->worldMatrix_.row[i].y + cubes[i]->worldMatrix_.row[i].z,
              2.0f);  // side 0.2 x 10
    for (int k = 0; k < 3; ++k) EXPECT_EQ(cubes[i]->color_[k], colors[i][k]) << i;
  }
  // The x cube sits at the end of its axis: 1 + 10 = 11.
  EXPECT_EQ(cubes[0]->worldMatrix_.row[3].x, 11.0f);
  ASSERT_EQ(count(LayerManager::k3DDebug), 1u);  // the axis lines only

  // An arrow along y: reference (1, 0, 0); head 0: 0.3 of the length.
  helper_->drawArrow3D(Vector4{0, 0, 0, 0}, Vector4{0, 10, 0, 0}, 0.0f, 0xFFFF0000u, 0.0f);
  const auto arrow = commands<DrawHelper::ComDrawLine>(LayerManager::k3DDebug);
  // The axis lines queued earlier are still on this layer, so the arrow adds entries 1 and 2, and
  // its head is the last.
  ASSERT_EQ(arrow.size(), 3u);
  const DrawHelper::ComDrawLine& cone = *arrow[2];
  // One tip and five ring points. The head is 0.3 x 10 = 3 long, which puts the ring at y = 10 - 3
  // = 7, and its radius is 0.3 x 3 = 0.9.
  ASSERT_EQ(cone.vertexCount_, 6u);
  EXPECT_EQ(cone.vertices_[0].y, 10.0f);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(cone.vertices_[i].y, 7.0f, 1e-5f);
    EXPECT_NEAR(std::hypot(cone.vertices_[i].x, cone.vertices_[i].z), 0.9f, 1e-5f);
  }
  // cross((1, 0, 0), (0, 1, 0)) = (0, 0, 1): ring point 0 lies along z.
  EXPECT_NEAR(cone.vertices_[1].z, 0.9f, 1e-5f);
  EXPECT_EQ(cone.vertices_[0].color, 0xFF0000FFu);
}

// The 2D gizmo: the rotated axes scaled onto the screen from its position,
// on the calling thread's layer, its key lowered under the 2D depth mode.
TEST_F(DebugDrawTest, TheTwoDimensionalAxesTurnWithTheirMatrixAndDropUnderTheDepthMode) {
  const Matrix4 quarter = m::matrixFromAngles(Vector4{0, 0, 1.5707964f, 0});  // (1, 0, 0) -> (0, 1, 0)
  struct Case {
    std::uint32_t depthMode;
    float key;
  };
  // Depth mode 1 subtracts 100000 from the sort key, so the same call is queued with key 50 and
  // then with -99950.
  for (const Case c : {Case{0u, 50.0f}, Case{1u, 50.0f - 100000.0f}}) {
    writeSetting(GraphicsContext::getSettings().drawFlag2D, c.depthMode);
    helper_->drawAxes2D(2.0f, 3.0f, 10.0f, 50.0f, quarter, 100.0f, 200.0f);
    const RenderCommand* entry =
        layers_->getCommandList(layers_->listSlot(), layers_->getPosition(LayerManager::k2DObject));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->key, c.key) << c.depthMode;
    const auto* axes = static_cast<const DrawHelper::ComDrawLine*>(entry->item);
    EXPECT_EQ(axes->shaderId_, DrawHelper::kShaderColor2D);
    EXPECT_EQ(axes->depthTest_, 0);
    ASSERT_EQ(axes->vertexCount_, 6u);
    EXPECT_EQ(axes->vertices_[0].x, 100.0f);
    EXPECT_NEAR(axes->vertices_[1].x, 100.0f, 1e-4f);  // x axis turned onto y: 10 x 3
    // The scale follows the screen axis, not the gizmo's own: the x axis now points along y, so it
    // takes the factor 3, giving 200 + 10 x 3 = 230.
    EXPECT_NEAR(axes->vertices_[1].y, 230.0f, 1e-4f);
    EXPECT_EQ(axes->vertices_[1].color, 0xFF0000FFu);
    EXPECT_EQ(axes->vertices_[5].color, 0xFFFF0000u);
    // The next round must start on an empty list, because the test reads the first entry of the
    // layer.
    nextFrame();
  }
}

TEST_F(DebugDrawTest, TheDepthMaskWritesItsValueEverywhereAndNoColour) {
  const float x = 4, y = 5, w = 10, h = 20, depth = 0.25f;
  const ClipRect clip{1, 0, 0, 100, 100};
  helper_->drawMaskDepth(&x, &y, &w, &h, &depth, Draw2DOptions{}, &clip);
  const auto drawn = commands<DrawHelper::ComDrawD2MaskDepth>(LayerManager::k2DObject);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->shaderId_, DrawHelper::kShaderDepthMask);
  // Vertex 3 is the corner opposite the origin: 4 + 10 = 14 and 5 + 20 = 25.
  EXPECT_EQ(drawn[0]->vertices_[3].x, 14.0f);
  EXPECT_EQ(drawn[0]->vertices_[3].y, 25.0f);
  EXPECT_EQ(drawn[0]->indices_[1], 2);
  EXPECT_EQ(drawn[0]->depthValue_, 0.25f);
  EXPECT_EQ(drawn[0]->clip_.enable, 1);
  d3d::clearDrawLog(immediate_);
  frame();
  d3d::DrawRecord record;
  // A whole frame logs other draws too, so the mask is picked out by its strip topology and its
  // 12-byte, position-only vertices. If nothing matches, the record stays at its defaults and the
  // checks below fail.
  for (const d3d::DrawRecord& r : d3d::drawLog(immediate_)) {
    if (r.topology == d3d::kTopologyTriangleStrip && !r.vertexBuffers.empty() &&
        r.vertexBuffers[0].second.stride == 12) {
      record = r;
    }
  }
  EXPECT_EQ(record.count, 4u);
  EXPECT_EQ(record.topology, static_cast<std::uint32_t>(d3d::kTopologyTriangleStrip));
  // Direct3D 11 writes depth only while the depth test is enabled, so the test is on with a
  // comparison that passes every pixel, whatever depth was there before.
  EXPECT_TRUE(record.depthStencil.depthEnable);
  EXPECT_EQ(record.depthStencil.depthFunc, static_cast<std::uint32_t>(d3d::kComparisonAlways));
  EXPECT_EQ(record.depthStencil.depthWriteMask, static_cast<std::uint32_t>(d3d::kDepthWriteMaskAll));
  ASSERT_EQ(record.scissors.size(), 1u);
}

TEST_F(DebugDrawTest, MaskedQuadsBatchUntilTheMaskFileOrTheBatchSizeChanges) {
  // loadSync needs the loader and the memory files in place first. At the end the textures are
  // released before the loader goes, and the files are cleared so that no later test finds them.
  ErrorMessage::create();
  Loader::create();
  const std::vector<std::uint8_t> file = test::makeDds2D(8, 8, 1, 87).bytes();
  platform::file::addMemoryFile("a.dds", file.data(), file.size());
  platform::file::addMemoryFile("b.dds", file.data(), file.size());
  Texture maskA, maskB;
  maskA.loadSync("a.dds");
  maskB.loadSync("b.dds");
  ASSERT_TRUE(maskA.isReady() && maskB.isReady());
  const float uvA[2] = {0, 0}, uvB[2] = {1, 1};
  // Everything except the mask is identical between calls, so a new batch can come only from the
  // mask file or from the vertex limit.
  const auto quad = [&](const Texture* mask) {
    helper_->drawD3TextureMask(Vector4{0, 0, 0, 0}, Vector4{}, Vector4{2, 4, 1, 0}, uvA, uvB, 0x80FFFFFFu, 1.0f,
                               nullptr, mask, true);
  };
  quad(&maskA);
  quad(&maskA);
  // Quads gather in an open batch, so the batch is flushed before the layer is read.
  helper_->flush(-1);
  auto drawn = commands<DrawHelper::ComDrawD3TextureMask>(LayerManager::k2DObject);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->vertexCount_, 8u);
  EXPECT_EQ(drawn[0]->indexCount_, 12u);
  // The second quad repeats the index pattern 0, 2, ... shifted by the four vertices of the first:
  // 4, 6, ...
  EXPECT_EQ(drawn[0]->indices_[6], 4);
  EXPECT_EQ(drawn[0]->indices_[7], 6);
  // Corner 0: +x/2, -y/2, uvB.u and uvB.v.
  EXPECT_EQ(drawn[0]->vertices_[0].x, 1.0f);
  EXPECT_EQ(drawn[0]->vertices_[0].y, -2.0f);
  EXPECT_EQ(drawn[0]->vertices_[0].u, 1.0f);
  EXPECT_EQ(drawn[0]->vertices_[1].u, 0.0f);
  EXPECT_EQ(drawn[0]->vertices_[2].v, 0.0f);
  EXPECT_EQ(drawn[0]->vertices_[0].color, 0x80FFFFFFu);
  nextFrame();

  quad(&maskA);
  quad(&maskB);
  helper_->flush(-1);
  EXPECT_EQ(count(LayerManager::k2DObject), 2u);
  nextFrame();

  // 64 quads fill the 256 default vertices; the 65th opens a batch.
  for (int i = 0; i < 65; ++i) quad(&maskA);
  helper_->flush(-1);
  drawn = commands<DrawHelper::ComDrawD3TextureMask>(LayerManager::k2DObject);
  ASSERT_EQ(drawn.size(), 2u);
  // 65 quads x 4 vertices = 260 in total, and a full batch holds 64 x 6 = 384 indices. The sum and
  // the maximum hold whichever of the two batches is listed first.
  EXPECT_EQ(drawn[0]->vertexCount_ + drawn[1]->vertexCount_, 260u);
  EXPECT_EQ(std::max(drawn[0]->indexCount_, drawn[1]->indexCount_), 384u);

  // A prepared mesh is copied into a command of its own on layer 13.
  std::vector<ColorTexVertex> mesh(3, ColorTexVertex{1, 2, 3, 0xFFFFFFFFu, 0, 0});
  const std::uint16_t meshIndices[3] = {0, 1, 2};
  helper_->drawD3TextureMaskMesh(mesh.data(), 3, meshIndices, 3, d3d::kTopologyTriangleList, nullptr, &maskB, 2.0f, 1);
  // Changing the source after the call shows that the vertices were copied: the command still
  // reads 1. The mask, by contrast, is kept by address, so the texture has to outlive the command.
  mesh[0].x = 99;
  const auto own = commands<DrawHelper::ComDrawD3TextureMask>(LayerManager::k3DAlpha);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0]->vertices_[0].x, 1.0f);
  EXPECT_EQ(own[0]->indexCount_, 3u);
  EXPECT_EQ(own[0]->blendKind_, 1u);
  EXPECT_EQ(own[0]->maskTexture_, &maskB);
  maskA.release();
  maskB.release();
  Loader::destroy();
  ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
}

TEST_F(DebugDrawTest, DebugUiDrawsInsideItsDisplayAndNeverReadsPastItsIndices) {
  const ColorTexVertex vertices[4] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0}, {10, 0, 0, 0xFFFFFFFFu, 1, 0},
                                      {0, 10, 0, 0xFFFFFFFFu, 0, 1}, {10, 10, 0, 0xFFFFFFFFu, 1, 1}};
  const std::uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
  // A strip of 6 indices counts 4 triangles: no more than the 6 copied
  // indices are drawn.
  helper_->drawImgui(vertices, 4, indices, 6, 0, d3d::kTopologyTriangleStrip, nullptr, 0.0f, -5, -5, 5000, 5000);
  const auto drawn = commands<DrawHelper::ComDrawImgui>(LayerManager::kDebug);
  ASSERT_EQ(drawn.size(), 1u);
  // Six copied indices make at most 6 / 3 = 2 triangles, so the 4 that the strip count suggests
  // are cut to 2.
  EXPECT_EQ(drawn[0]->primitiveCount_, 2u);
  auto* command = const_cast<DrawHelper::ComDrawImgui*>(drawn[0]);

  // No debug viewer: nothing drawn.
  d3d::clearDrawLog(immediate_);
  // The display size is still zero here, which is what makes the command skip its draw.
  RenderContext context(immediate_, nullptr);
  command->Render(context);
  EXPECT_FALSE(d3d::lastDraw(immediate_).has_value());

  // A 320 x 180 viewer over the 64 x 36 render of a 1920 x 1080 layout:
  // the scissor ends at 320 x 64 / 1920.
  ImguiManager::setDisplaySize(320.0f, 180.0f);
  const d3d::DrawRecord record = renderAlone(command);
  EXPECT_EQ(record.count, 6u);
  ASSERT_EQ(record.scissors.size(), 1u);
  // The requested rectangle runs from -5 to 5000 and is limited to the viewer, so left becomes 0.
  // The right edge is 320 x 64 / 1920 = 10.67, cut to 10, and the bottom is 180 x 36 / 1080 = 6.
  EXPECT_EQ(record.scissors[0].left, 0);
  EXPECT_EQ(record.scissors[0].right, 10);
  EXPECT_EQ(record.scissors[0].bottom, 6);
  EXPECT_EQ(record.blend.renderTarget[0].srcBlendAlpha, static_cast<std::uint32_t>(d3d::kBlendInvSrcAlpha));
  EXPECT_FALSE(record.depthStencil.depthEnable);
  EXPECT_EQ(context.getScissorRects(nullptr), 0u);
}

TEST_F(DebugDrawTest, TheTexturedDebugQuadNeedsAReadyTexture) {
  Texture notLoaded;
  helper_->drawTextureDebug(1, 2, 0.0f, 3, 4, 0xFF112233u, &notLoaded);
  EXPECT_EQ(count(LayerManager::kDebug), 0u);
  Texture made;
  // A render target is ready without going through the loader, which is why this test needs no
  // memory files.
  ASSERT_TRUE(made.createRenderTarget(8, 8, d3d::kFormatB8G8R8A8Unorm));
  helper_->drawTextureDebug(1, 2, 0.0f, 3, 4, 0xFF112233u, &made);
  const auto drawn = commands<DrawHelper::ComDrawTexture>(LayerManager::kDebug);
  ASSERT_EQ(drawn.size(), 1u);
  const auto* v = static_cast<const ColorTexVertex*>(drawn[0]->vertices_);
  // Vertex 3 is position plus size, 1 + 3 = 4 and 2 + 4 = 6, and the colour is stored with red and
  // blue exchanged.
  EXPECT_EQ(v[3].x, 4.0f);
  EXPECT_EQ(v[3].y, 6.0f);
  EXPECT_EQ(v[0].color, 0xFF332211u);
  EXPECT_EQ(drawn[0]->texture_, &made);
  made.release();
}

TEST_F(DebugDrawTest, CharacterLightOutlinesDrawAsDebugLinesWhileTheHelperLives) {
  ASSERT_NE(CharaLight::lineDrawer, nullptr);
  CharaLight::lineDrawer(Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}, 2.0f, 0xFFFFFFFFu);
  EXPECT_EQ(count(LayerManager::k3DDebug), 1u);
  // Destroying the helper must also clear the drawer pointer, otherwise a light outline drawn
  // later would call into a helper that no longer exists.
  DrawHelper::destroy();
  EXPECT_EQ(CharaLight::lineDrawer, nullptr);
  DrawHelper::create();
  // The old pointer is dangling after the destroy, so helper_ is fetched again. The new helper is
  // initialised with the sizes from SetUp and leaves TearDown an instance to destroy.
  helper_ = DrawHelper::getInstance();
  helper_->init(64 * 1024, 2 * 1024 * 1024);
}

TEST_F(DebugDrawTest, AnExhaustedPoolDrawsNothing) {
  // Initialising again with tiny sizes leaves too little room for any of the three draws. Each
  // must then drop its command entirely, since a command queued without its vertices or indices
  // would be read when the layer is rendered.
  helper_->init(64, 64);
  helper_->drawSphere(Vector4{}, 1.0f, 0.0f, 0xFFFFFFFFu);
  helper_->drawCone(Vector4{}, Vector4{0, 1, 0, 0}, 1.0f, 10.0f, 0.0f, 0xFFFFFFFFu);
  RenderCamera camera;
  helper_->drawSkybox(camera, nullptr, 0xFFFFFFFFu);
  EXPECT_EQ(count(LayerManager::k3DAlpha), 0u);
  EXPECT_EQ(count(LayerManager::k3DDebug), 0u);
}

}  // namespace
}  // namespace ovn
