// Collision wireframes through the renderer: the commands the colliders
// queue, their scratch and the draws their Render makes.

#include "engine/collision/colli_debug_draw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/collision/colli_object.h"
#include "engine/collision/colli_primitives.h"
#include "engine/collision/colli_tree.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/draw/draw_commands.h"
#include "platform/file/file.h"
#include "tests/engine/render/frame/frame_fixture.h"
#include "tests/support/collision_container_writer.h"

namespace ovn {
namespace {

using math::Vector4;
using test::ColliObjectWriter;
using test::ColliTreeWriter;
namespace d3d = platform::d3d11;

// The renderer with its DrawHelper, and a loader reading memory files.
class ColliDebugDrawTest : public test::FrameTest {
protected:
  // Runs before each test. The frame fixture comes up first because the draw helper and loader are
  // built on top of it, and TearDown undoes the steps in reverse.
  void SetUp() override {
    FrameTest::SetUp();
    DrawHelper::create();
    helper_ = DrawHelper::getInstance();
    // A fatal assertion returns from SetUp here, so init is never called through a null pointer.
    ASSERT_NE(helper_, nullptr);
    // The index rings take the command pool's size: room for 65,535.
    helper_->init(256 * 1024, 4 * 1024 * 1024);
    ErrorMessage::create();
    Loader::create();
  }
  // The loader goes before the memory files it reads from, and the base fixture goes last.
  void TearDown() override {
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    DrawHelper::destroy();
    FrameTest::TearDown();
  }

  // Registers the bytes as a memory file under the path, starts the load and steps the loader on
  // this thread until nothing is active. The cap of 10,000 passes makes a load that never finishes
  // end the loop instead of hanging the test. A poll result of 0 counts as loaded.
  template <class Collider>
  bool loadInto(Collider& collider, const char* path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path, bytes.data(), bytes.size());
    collider.load(path);
    Loader* loader = Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    return collider.poll() == 0;
  }

  // Follows the linked command list from the layer's position until next is null. The cast is
  // unchecked, so every command reached from there must really be a T.
  template <class T>
  std::vector<T*> commands(std::int32_t layerId) const {
    std::vector<T*> out;
    for (const RenderCommand* e = layers_->getCommandList(layers_->listSlot(), layers_->getPosition(layerId)); e;
         e = e->next) {
      out.push_back(static_cast<T*>(e->item));
    }
    return out;
  }

  // The indexed draws of the frame with 16-byte vertices, in order.
  std::vector<d3d::DrawRecord> wireDraws() const {
    std::vector<d3d::DrawRecord> out;
    for (const d3d::DrawRecord& r : d3d::drawLog(immediate_)) {
      // Selection goes by vertex stride, not fill mode, so solid collider draws are returned too.
      // The empty test must come before element 0 is read.
      if (r.kind == d3d::DrawKind::DrawIndexed && !r.vertexBuffers.empty() &&
          r.vertexBuffers[0].second.stride == sizeof(ColliDrawVertex)) {
        out.push_back(r);
      }
    }
    return out;
  }

  // Borrowed from the DrawHelper singleton, so usable only between SetUp and TearDown.
  DrawHelper* helper_ = nullptr;
};

TEST_F(ColliDebugDrawTest, AnObjectReservesThreeVerticesATriangleAndDrawsThemUnderItsWorldMatrix) {
  ColliObjectWriter w;
  const int attribute = w.addAttribute({1, 0, 0});
  const int mesh = w.addMesh({0, 0, 0}, 2);
  w.addMeshTriangle(mesh, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, attribute);
  w.addMeshTriangle(mesh, {0, 1, 0}, {0, 1, 1}, {1, 1, 0}, attribute);
  ColliObjectWriter::Node node;
  node.mesh = mesh;
  w.root = w.addNode(node);
  ColliObject object;
  ASSERT_TRUE(loadInto(object, "o.hcb", w.bytes()));
  ASSERT_EQ(object.debugTriangleCount(), 2u);
  // Row 3 holds the translation: every vertex should end up 10 higher in y.
  object.world_.row[3] = Vector4{0, 10, 0, 1};

  object.debugDraw(true, true, false, 7);
  const auto queued = commands<DrawHelper::ComDrawColliObject>(LayerManager::k3DObject);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->vertexCount_, 6u);
  EXPECT_EQ(queued[0]->indexCount_, 6u);
  EXPECT_EQ(queued[0]->shaderId_, DrawHelper::kShaderColliByNormal);  // flag A
  EXPECT_EQ(queued[0]->wireframe_, 1);
  EXPECT_EQ(queued[0]->drawValue_, 7u);
  EXPECT_EQ(queued[0]->colliObject_, &object);

  // Empties the log so that it holds only the draws of the frame that follows.
  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<d3d::DrawRecord> draws = wireDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].count, 6u);
  EXPECT_EQ(draws[0].rasterizer.fillMode, static_cast<std::uint32_t>(d3d::kFillWireframe));
  EXPECT_FALSE(draws[0].depthStencil.depthEnable);
  // What the draw read: the triangles under the world matrix, in green.
  const std::vector<std::uint8_t> seen = d3d::contentsSeen(immediate_, draws[0].vertexBuffers[0].second);
  // Guards the copy below. The vertices start at the binding's offset, not at the beginning of the
  // buffer.
  ASSERT_GE(seen.size(), draws[0].vertexBuffers[0].second.offset + 6 * sizeof(ColliDrawVertex));
  ColliDrawVertex v[6];
  std::memcpy(v, seen.data() + draws[0].vertexBuffers[0].second.offset, sizeof(v));
  // The first triangle lies at y = 0 and the second at y = 1, so vertex 0 lands at 0 + 10 and
  // vertex 3 at 1 + 10.
  EXPECT_EQ(v[0].y, 10.0f);
  EXPECT_EQ(v[3].y, 11.0f);
  EXPECT_EQ(v[4].z, 1.0f);
  EXPECT_EQ(v[5].color, 0xFF00FF00u);
  // The program's world matrix is the identity and its base colour white, so
  // the vertices land where they are, in their own colour.
  ASSERT_FALSE(draws[0].vs.constantBuffers.empty());
  const std::vector<std::uint8_t> constants = d3d::contentsSeen(immediate_, draws[0].vs.constantBuffers[0].second);
  // The base colour is four floats at byte 128, so the block must reach 128 + 16 = 144 bytes.
  ASSERT_GE(constants.size(), 144u);
  float world[16];
  float base[4];
  std::memcpy(world, constants.data(), sizeof(world));
  std::memcpy(base, constants.data() + 128, sizeof(base));
  // In a flat 4x4 matrix the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(world[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  for (float c : base) EXPECT_EQ(c, 1.0f);
}

// 21,846 triangles hold 65,538 vertices, past what one draw's 16-bit
// indices reach: the fill draws 65,535 and then the last 3.
TEST_F(ColliDebugDrawTest, ATreeLargerThanSixteenBitIndicesDrawsInPieces) {
  ColliTreeWriter w;
  const int root = w.addNode({0, 0, 0}, {200, 1, 200});
  constexpr int kTriangles = 21846;
  for (int i = 0; i < kTriangles; ++i) {
    // Lays the triangles out in rows of 150. The last index, 21,845, falls in row 145, so x stays
    // within 150 and z within 146, inside the node's 200 by 200 bounds.
    const float x = static_cast<float>(i % 150);
    const float z = static_cast<float>(i / 150);
    w.addToNode(root, w.addTriangle({x, 0, z}, {x, 0, z + 1}, {x + 1, 0, z}));
  }
  ColliTree tree;
  ASSERT_TRUE(loadInto(tree, "t.hoc", w.bytes()));
  tree.debugDraw(false, false, false, 0);
  const auto queued = commands<DrawHelper::ComDrawColliTree>(LayerManager::k3DObject);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->vertexCount_, 3u * kTriangles);
  EXPECT_EQ(queued[0]->shaderId_, DrawHelper::kShaderColor3D);

  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<d3d::DrawRecord> draws = wireDraws();
  ASSERT_EQ(draws.size(), 2u);
  // 65,535 is 3 * 21,845, so the split falls between triangles and leaves one whole triangle for
  // the second draw.
  EXPECT_EQ(draws[0].count, 65535u);
  EXPECT_EQ(draws[1].count, 3u);
  EXPECT_EQ(draws[0].rasterizer.fillMode, static_cast<std::uint32_t>(d3d::kFillSolid));
}

TEST_F(ColliDebugDrawTest, PrimitivesDrawAsTheHelpersShapesInGreen) {
  ColliSphere sphere;
  sphere.sphere_ = Vector4{1, 2, 3, 4};
  sphere.debugDraw(false, false, false, 0);
  ColliBox box;
  box.center_ = Vector4{10, 0, 0, 0};
  box.halfExtents_ = Vector4{1, 1, 1, 0};
  // The identity quaternion, so the box's matrix rows carry scale alone.
  box.rotation_ = Vector4{0, 0, 0, 1};
  box.debugDraw(false, false, false, 0);
  const auto shapes = commands<DrawHelper::ComDrawD3TriangleList>(LayerManager::k3DAlpha);
  ASSERT_EQ(shapes.size(), 2u);
  // The sphere's w is its radius and becomes the scale, while its centre becomes row 3.
  EXPECT_EQ(shapes[0]->worldMatrix_.row[0].x, 4.0f);
  EXPECT_EQ(shapes[0]->worldMatrix_.row[3].y, 2.0f);
  EXPECT_EQ(shapes[0]->color_[1], 1.0f);
  EXPECT_EQ(shapes[0]->color_[0], 0.0f);
  // The box stands at its centre, once.
  EXPECT_EQ(shapes[1]->worldMatrix_.row[3].x, 10.0f);
  // The scale is the full width, twice the half extent of 1.
  EXPECT_EQ(shapes[1]->worldMatrix_.row[0].x, 2.0f);
}

}  // namespace
}  // namespace ovn
