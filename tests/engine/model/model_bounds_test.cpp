// Model bounds: the sphere and box maths, the model's sphere from its
// primitives' bounds records, the camera tests and set-up's sphere.
#include "engine/model/model_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/model/material_binding.h"
#include "engine/model/model.h"
#include "engine/render/config/render_config.h"
#include "engine/render/frame/render_camera.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/engine/render/draw/draw_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::BoundModel;
using test::GpuResourceWriter;
using test::kNoString;
using test::SceneStreamWriter;
using math::Vector4;

void expectVector(const Vector4& v, const Vector4& expected, const char* what) {
  EXPECT_NEAR(v.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(v.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(v.z, expected.z, 1e-4f) << what;
  EXPECT_NEAR(v.w, expected.w, 1e-4f) << what;
}

// A "VXBO" record: sphere, 48 unread bytes, box rotation, centre, half extents.
std::vector<std::uint8_t> boundsRecord(Vector4 sphere, Vector4 rotation, Vector4 centre, Vector4 half) {
  std::vector<float> f = {sphere.x, sphere.y, sphere.z, sphere.w};
  f.resize(16, 0.0f);
  for (const Vector4& v : {rotation, centre, half}) f.insert(f.end(), {v.x, v.y, v.z, v.w});
  return test::bytesOf(f);
}

constexpr Vector4 kNoTurn{0.0f, 0.0f, 0.0f, 1.0f};

void place(Model& model, float z) { model.worldMatrix_ = math::translationMatrix({0.0f, 0.0f, z, 0.0f}); }

// Primitives "left" (sphere at x -2, radius 1; a unit box there) and
// "right" (x 4, radius 2; a box of half extents 2 there), each with its own
// mesh and bounds record, and with bare a primitive "bare" whose mesh has
// no bounds record.
struct BoundsScene {
  explicit BoundsScene(bool bare) : model(scene(bare), resources()) { bindMaterials(*model.graph, model.searchList); }

  std::vector<std::uint8_t> resources() {
    GpuResourceWriter w;
    w.shaderBinding("VXSB", "vs", w.shaderCode("VXSH", "vs_code", vs), test::kGpuNoOffset, test::kGpuNoOffset);
    for (const char* mesh : {"left", "right", "bare"}) test::addMesh(w, mesh, test::triangleMesh());
    w.opaque("VXBO", "left", boundsRecord({-2, 0, 0, 1}, kNoTurn, {-2, 0, 0, 0}, {1, 1, 1, 0}));
    w.opaque("VXBO", "right", boundsRecord({4, 0, 0, 2}, kNoTurn, {4, 0, 0, 0}, {2, 2, 2, 0}));
    return w.bytes();
  }
  static std::vector<std::uint8_t> scene(bool bare) {
    SceneStreamWriter w;
    const auto s = [&w](const char* text) { return w.str(text); };
    w.effect(s("e"), s("e.fx"), kNoString, {kNoString, kNoString, 0, s("vs"), kNoString, kNoString});
    w.material(s("m"), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
    std::vector<std::vector<std::uint32_t>> primitives;
    for (const char* name : {"left", "right", "bare"}) {
      if (bare || name[0] != 'b') primitives.push_back({s(name), kNoString, 0, s(name), 0, 0});
    }
    w.variation(s("main"), primitives);
    return w.bytes();
  }

  std::vector<std::uint8_t> vs = test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0)});
  BoundModel model;
};

// The render settings and the error list; a camera at the origin looking
// down -z.
class ModelBoundsTest : public test::ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    RenderConfig::create();
    ErrorMessage::create();
    camera_.eye_ = {0.0f, 0.0f, 0.0f, 0.0f};
    camera_.target_ = {0.0f, 0.0f, -1.0f, 0.0f};
    camera_.far_ = 1000.0f;
    camera_.update();
  }
  void TearDown() override {
    ErrorMessage::destroy();
    RenderConfig::destroy();
    ModelTest::TearDown();
  }

  RenderCamera camera_;
};

// ---- Stated values ----

TEST(BoundsMath, SpheresAndBoxesFollowTheMatrix) {
  math::Matrix4 stretch = math::matrixIdentity();
  stretch.row[0].x = 2.0f;
  stretch.row[1].y = 3.0f;
  stretch.row[3] = {1.0f, 1.0f, 1.0f, 1.0f};
  struct Case {
    math::Matrix4 m;
    Vector4 sphere;
    Vector4 expected;
  } cases[] = {
      {math::matrixIdentity(), {1, 2, 3, 4}, {1, 2, 3, 4}},
      {stretch, {1, 0, 0, 1}, {3, 1, 1, 3}},  // the largest row length scales the radius
      {math::translationMatrix({0, 0, -5, 0}), {0, 0, 0, 0.5f}, {0, 0, -5, 0.5f}},
  };
  for (const Case& c : cases) expectVector(transformSphere(c.m, c.sphere), c.expected, "sphere");

  // A box at x 1 turned a quarter about y, doubled and lifted by 5.
  math::Matrix4 turn = math::makeRotationY(math::kHalfPi);
  for (int r = 0; r < 3; ++r) turn.row[r] = turn.row[r] * 2.0f;
  turn.row[3] = {0.0f, 5.0f, 0.0f, 1.0f};
  const math::OrientedBox box{kNoTurn, {1, 0, 0, 1}, {1, 2, 3, 0}};
  const math::OrientedBox moved = transformOrientedBox(turn, box);
  expectVector(moved.center, {0, 5, -2, 1}, "box centre");
  expectVector(moved.halfExtents, {2, 4, 6, 0}, "half extents");
  const float s = std::sqrt(0.5f);
  const float sign = moved.rotation.w < 0.0f ? -1.0f : 1.0f;
  expectVector(moved.rotation * sign, {0, s, 0, s}, "rotation");

  // A zero row collapses its axis instead of turning the rotation into NaN.
  math::Matrix4 flat = math::matrixIdentity();
  flat.row[2] = {};
  const math::OrientedBox flattened = transformOrientedBox(flat, box);
  expectVector(flattened.rotation, kNoTurn, "flattened rotation");
  EXPECT_EQ(flattened.halfExtents.z, 0.0f);

  // An eighth of a turn about z widens x and y by the diagonal.
  const float c8 = std::cos(math::kPi / 8), s8 = std::sin(math::kPi / 8);
  const math::AlignedBox aabb = aabbOfOrientedBox({{0, 0, s8, c8}, {1, 1, 1, 1}, {1, 1, 1, 0}});
  const float d = std::sqrt(2.0f);
  expectVector(aabb.min, {1 - d, 1 - d, 0, 0}, "aabb min");
  expectVector(aabb.max, {1 + d, 1 + d, 2, 0}, "aabb max");
}

TEST_F(ModelBoundsTest, SphereHoldsEveryPrimitiveWithBounds) {
  BoundsScene built(true);
  Model model;
  model.sceneGraph_ = built.model.graph;
  ASSERT_EQ(model.primitiveCount(), 3u);

  Vector4 sphere;
  model.computeBoundingSphere(sphere);
  // Centres -2 and 4 (the bare primitive takes no part): mean 1, and the
  // right sphere reaches 3 + 2 from it.
  expectVector(sphere, {1, 0, 0, 5}, "model sphere");

  place(model, 10.0f);
  model.primitiveBoundingSphere(1, sphere);
  expectVector(sphere, {4, 0, 10, 2}, "right sphere in the world");
  model.primitiveBoundingSphere(2, sphere);
  expectVector(sphere, {}, "no record");
  model.primitiveBoundingSphere(9, sphere);
  expectVector(sphere, {}, "out of range");
  math::AlignedBox aabb;
  model.primitiveAabb(1, aabb);
  expectVector(aabb.min, {2, -2, 8, 0}, "right box min");
  expectVector(aabb.max, {6, 2, 12, 0}, "right box max");
  model.primitiveBox(1, nullptr);

  // The centre point is the primitive's own sphere centre, world or not.
  model.centerPoint(sphere);
  expectVector(sphere, {}, "no centre primitive");
  model.centerPrimitive_ = 1;
  model.centerPoint(sphere);
  expectVector(sphere, {4, 0, 0, 0}, "centre point");
  model.centerPrimitive_ = 3;
  model.centerPoint(sphere);
  expectVector(sphere, {}, "centre primitive out of range");

  Model empty;
  empty.computeBoundingSphere(sphere);
  expectVector(sphere, {}, "no primitives");
}

TEST_F(ModelBoundsTest, SetUpComputesTheSphereUnlessPreset) {
  BoundsScene built(false);
  Model model;
  model.sceneGraph_ = built.model.graph;
  model.setupState_ = 2;  // the pack and its textures are there
  EXPECT_FALSE(model.setup());
  expectVector(model.boundingSphere_, {1, 0, 0, 5}, "computed");

  Model preset;
  preset.sceneGraph_ = built.model.graph;
  preset.boundingSphere_ = {0, 0, 0, 0.5f};
  preset.setupState_ = 2;
  EXPECT_FALSE(preset.setup());
  expectVector(preset.boundingSphere_, {0, 0, 0, 0.5f}, "preset");
  preset.release();
  expectVector(preset.boundingSphere_, {}, "released");
}

// ---- View tests ----

TEST_F(ModelBoundsTest, ModelSphereDecidesTheViewTest) {
  BoundsScene built(false);
  Model model;
  EXPECT_FALSE(model.isInView(&camera_));  // no scene graph
  model.sceneGraph_ = built.model.graph;
  model.computeBoundingSphere(model.boundingSphere_);

  place(model, -50.0f);
  EXPECT_TRUE(model.isInView(&camera_));
  place(model, 50.0f);  // behind the camera
  EXPECT_FALSE(model.isInView(&camera_));
  EXPECT_TRUE(model.isInView(nullptr));
  model.alwaysInView_ = true;
  EXPECT_TRUE(model.isInView(&camera_));
  model.alwaysInView_ = false;

  // A skinned model's sphere moves with its root joint.
  std::vector<math::Matrix4> palette(2, math::matrixIdentity());
  palette[1] = math::translationMatrix({0.0f, 0.0f, -100.0f, 0.0f});
  model.skinned_ = true;
  model.jointPalette_ = palette.data();
  model.rootJoint_ = 1;
  EXPECT_TRUE(model.isInView(&camera_));
  model.boundsIgnoreRootJoint_ = true;
  EXPECT_FALSE(model.isInView(&camera_));
  model.boundsIgnoreRootJoint_ = false;
  model.rootJoint_ = -1;  // the world matrix alone
  EXPECT_FALSE(model.isInView(&camera_));
}

TEST_F(ModelBoundsTest, JointBoundModelsAreInViewWhenAPrimitiveIs) {
  BoundsScene built(false);
  Model model;
  model.sceneGraph_ = built.model.graph;
  model.jointsBound_ = true;
  // Turned a quarter about y: the right primitive lies at z -4 and the left
  // one at z 2, behind the camera.
  model.worldMatrix_ = math::makeRotationY(math::kHalfPi);
  EXPECT_FALSE(model.isPrimitiveInView(0, &camera_));
  EXPECT_TRUE(model.isPrimitiveInView(1, &camera_));
  EXPECT_FALSE(model.isPrimitiveInView(2, &camera_));  // out of range
  EXPECT_TRUE(model.isInView(&camera_));
  place(model, 50.0f);
  EXPECT_FALSE(model.isInView(&camera_));

  // Without frustum culling, or skinned, every primitive counts as in view.
  RenderConfig::getInstance()->flustumCulling = false;
  EXPECT_TRUE(model.isInView(&camera_));
  RenderConfig::getInstance()->flustumCulling = true;
  model.skinned_ = true;
  EXPECT_TRUE(model.isPrimitiveInView(0, &camera_));
  model.skinned_ = false;

  // What has no bounds record cannot be culled.
  BoundsScene withBare(true);
  model.sceneGraph_ = withBare.model.graph;
  EXPECT_TRUE(model.isPrimitiveInView(2, &camera_));
  EXPECT_TRUE(model.isInView(&camera_));
}

// ---- Debug bounds ----

// The renderer with the DrawHelper, as the application starts them.
class ModelDebugBoundsTest : public test::DrawTest {
protected:
  void TearDown() override {
    RenderConfig::getInstance()->drawAllBoundingSph = false;
    DrawTest::TearDown();
  }
};

TEST_F(ModelDebugBoundsTest, SphereInRedAndEachPrimitiveBoxInBlueWhenAsked) {
  BoundsScene built(true);
  Model model;
  model.sceneGraph_ = built.model.graph;
  model.computeBoundingSphere(model.boundingSphere_);
  place(model, -10.0f);
  model.drawDebugBounds();  // neither switch on
  EXPECT_TRUE(commands<IRender>(LayerManager::k3DAlpha).empty());

  model.drawBoundingSphere_ = true;
  model.drawDebugBounds();
  const auto spheres = commands<DrawHelper::ComDrawD3TriangleList>(LayerManager::k3DAlpha);
  ASSERT_EQ(spheres.size(), 1u);
  const DrawHelper::ComDrawD3TriangleList& sphere = *spheres[0];
  // The model sphere (1, 0, 0) radius 5, moved to z -10: its north pole.
  const Vector4 pole = math::transform(
      Vector4{sphere.vertices_[43].x, sphere.vertices_[43].y, sphere.vertices_[43].z, 1.0f}, sphere.worldMatrix_);
  expectVector(pole, {1, 5, -10, 1}, "north pole");
  EXPECT_EQ(sphere.color_[0], 1.0f);
  EXPECT_EQ(sphere.color_[2], 0.0f);
  // One box for each primitive with bounds (not the bare one), in blue.
  const auto boxes = commands<DrawHelper::ComDrawLineTriangles>(LayerManager::k3DDebug);
  ASSERT_EQ(boxes.size(), 2u);
  // Their first corners: the left box (half extent 1) and the right one
  // (half extent 2) around z -10.
  std::vector<float> corners;
  for (const auto* box : boxes) {
    EXPECT_EQ(box->vertices_[0].color, vertexColor(0xFF0000FFu));
    corners.push_back(box->vertices_[0].z);
  }
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners, (std::vector<float>{-9.0f, -8.0f}));

  model.drawBoundingSphere_ = false;
  RenderConfig::getInstance()->drawAllBoundingSph = true;
  model.drawDebugBounds();
  EXPECT_EQ(commands<IRender>(LayerManager::k3DAlpha).size(), 2u);
}

}  // namespace
}  // namespace ovn
