/*
 * Mixes two-vertex meshes through mixBlendShapes and compares a frame slot's vertex buffer with
 * values worked out by hand. BlendModel builds one model whose primitives serve as bases and
 * targets, picked by index. A test creates a BlendVertexBuffer from the base, stores
 * renderedFrameCount to choose the slot, mixes, and reads the slot back as floats. The frame
 * counter is global and keeps its value between tests, so it has to be stored before the mix.
 */
#include "engine/model/blend_shape_mixing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/model/shader_variant_sets.h"
#include "engine/render/device/vertex_buffer.h"
#include "tests/engine/model/model_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::BoundModel;
using test::GpuResourceWriter;
using test::kNoString;
using test::MeshSpec;
using test::SceneStreamWriter;

using BlendShapeMixingTest = test::ModelTest;

// Two vertices of POSITION and NORMAL (three floats each, 24 bytes), or,
// with a half normal, POSITION and a four-half NORMAL (20 bytes).
MeshSpec twoVertices(const std::vector<float>& floats, bool halfNormal = false) {
  MeshSpec mesh;
  mesh.vertexCount = 2;
  if (halfNormal) {
    mesh.elements = {{0, 0, 12, test::kFloat3}, {12, 0, 8, test::kHalf4}};
    mesh.stride = 20;
  } else {
    mesh.elements = {{0, 0, 12, test::kFloat3}, {12, 0, 12, test::kFloat3}};
    mesh.stride = 24;
  }
  mesh.vertices = test::bytesOf(floats);
  // The last index repeats vertex 1, so the triangle is degenerate but no index leaves the two
  // vertices.
  mesh.indices = test::bytesOf<std::uint16_t>({0, 1, 1});
  mesh.indexCount = 3;
  return mesh;
}

// Positions (x, 0, 0) and (x + 1, 0, 0), normals (0, 0, z) in halves.
std::vector<float> halfNormalVertices(float x, std::uint16_t z) {
  // Five floats a vertex, 20 bytes: three for the position and two as raw room for the four
  // halves. The normals therefore start at v[3] (byte 12) and v[8] (byte 32).
  std::vector<float> v = {x, 0, 0, 0, 0, x + 1, 0, 0, 0, 0};
  const std::uint16_t halves[4] = {0, 0, z, 0};
  std::memcpy(&v[3], halves, 8);
  std::memcpy(&v[8], halves, 8);
  return v;
}

struct BlendModel {
  BlendModel() : model(scene(), resources(vs)) {
    bindMaterials(*model.graph, model.searchList);
    // The bound is the length of the name list in scene(); a mesh added there needs it raised, and
    // its data added in resources().
    for (std::uint32_t p = 0; p < 6; ++p) createPrimitiveShaderSets(model.primitive(0, p));
  }

  static std::vector<std::uint8_t> resources(const std::vector<std::uint8_t>& shader) {
    GpuResourceWriter w;
    w.shaderBinding("VXSB", "vs", w.shaderCode("VXSH", "vs_code", shader), test::kGpuNoOffset, test::kGpuNoOffset);
    // base: (0,0,0) n (0,0,1); (1,1,1) n 0.
    test::addMesh(w, "base", twoVertices({0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0}));
    // Against the base, t1 moves vertex 0 by (4,0,0) and vertex 1 by (0,0,4); t2 moves them by
    // (0,8,0) and (2,0,0). The moves lie on different axes, so a swapped weight or target shows in
    // the result.
    test::addMesh(w, "t1", twoVertices({4, 0, 0, 1, 0, 0, 1, 1, 5, 0, 0, 0}));
    test::addMesh(w, "t2", twoVertices({0, 8, 0, 0, 1, 0, 3, 1, 1, 0, 0, 0}));
    // The half normals differ (z of 1 against 2), so a mix that changed them would show in the
    // output.
    test::addMesh(w, "half_base", twoVertices(halfNormalVertices(0, 0x3C00), true));
    test::addMesh(w, "half_target", twoVertices(halfNormalVertices(2, 0x4000), true));
    // Six floats fill one 24-byte vertex, so the count of 2 set by twoVertices has to come down to
    // 1 to match the data.
    MeshSpec shortTarget = twoVertices({9, 9, 9, 0, 0, 1});
    shortTarget.vertexCount = 1;
    test::addMesh(w, "short", shortTarget);
    return w.bytes();
  }
  static std::vector<std::uint8_t> scene() {
    SceneStreamWriter w;
    const auto s = [&w](const char* text) { return w.str(text); };
    w.effect(s("e"), s("e.fx"), kNoString, {kNoString, kNoString, 0, s("vs"), kNoString, kNoString});
    w.material(s("m"), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
    std::vector<std::vector<std::uint32_t>> primitives;
    // The position in this list is the index the tests pass to primitive(0, i): 0 is base, 3 is
    // half_base, 5 is short.
    for (const char* name : {"base", "t1", "t2", "half_base", "half_target", "short"}) {
      primitives.push_back({s(name), kNoString, 0, s(name), 0, 0});
    }
    w.variation(s("main"), primitives);
    return w.bytes();
  }

  // Must stay declared before model: members are initialised in declaration order, and the
  // constructor reads vs to build the model's resources.
  std::vector<std::uint8_t> vs =
      test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1)});
  BoundModel model;
};

// Reinterprets the buffer's bytes four at a time. For a mesh with half normals, two of the five
// floats per vertex are bit patterns of halves, not meaningful numbers.
std::vector<float> floatsOf(d3d::Buffer* buffer) {
  const std::vector<std::uint8_t> bytes = d3d::readSubresource(buffer, 0);
  std::vector<float> out(bytes.size() / 4);
  std::memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

// ---- Invalid input ----

TEST_F(BlendShapeMixingTest, IncompleteBuffersAndNoTargetsWriteNothing) {
  BlendModel built;
  const Primitive& base = built.model.primitive(0, 0);
  const Primitive* targets[] = {&built.model.primitive(0, 1)};
  const float weights[] = {1.0f};
  BlendVertexBuffer buffer;
  buffer.create(base);
  ASSERT_TRUE(buffer.isComplete());
  renderedFrameCount.store(0);
  const std::uint64_t before = d3d::contentVersion(buffer.slot(0)->buffers[0]);
  mixBlendShapes(buffer, *context_, base, targets, weights, 0);
  EXPECT_EQ(d3d::contentVersion(buffer.slot(0)->buffers[0]), before);
  // The pointers are kept because clear() detaches the slots from the buffer; the test then
  // destroys them itself.
  VertexBufferDX11* slots[3] = {buffer.slot(0), buffer.slot(1), buffer.slot(2)};
  buffer.clear();  // incomplete now
  // This call does pass a target, so the incomplete buffer is the one reason left for it to do
  // nothing.
  mixBlendShapes(buffer, *context_, base, targets, weights, 1);
  for (VertexBufferDX11* slot : slots) GraphicsDevice::destroyVertexBuffer(slot);
}

// ---- Stated values ----

TEST_F(BlendShapeMixingTest, TargetsMoveEachVertexByTheirWeightedDifferences) {
  BlendModel built;
  const Primitive& base = built.model.primitive(0, 0);
  const Primitive* targets[] = {&built.model.primitive(0, 1), &built.model.primitive(0, 2)};
  const float weights[] = {0.25f, 0.5f};
  BlendVertexBuffer buffer;
  buffer.create(base);
  // Three slots take turns, so frame 5 writes slot 5 mod 3 = 2, and slot 0 must keep its content
  // version.
  renderedFrameCount.store(5);  // slot 2
  const std::uint64_t untouched = d3d::contentVersion(buffer.slot(0)->buffers[0]);
  mixBlendShapes(buffer, *context_, base, targets, weights, 2);
  EXPECT_EQ(d3d::contentVersion(buffer.slot(0)->buffers[0]), untouched);
  const std::vector<float> out = floatsOf(buffer.slot(2)->buffers[0]);
  ASSERT_EQ(out.size(), 12u);
  // Vertex 0: (0,0,0) + 0.25 (4,0,0) + 0.5 (0,8,0); its normal
  // (0,0,1) + 0.25 (1,0,-1) + 0.5 (0,1,-1) = (0.25, 0.5, 0.25), renormalised.
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 4.0f);
  EXPECT_EQ(out[2], 0.0f);
  // The squared length is 0.0625 + 0.25 + 0.0625 = 0.375.
  const float length = std::sqrt(0.375f);
  EXPECT_NEAR(out[3], 0.25f / length, 1e-5f);
  EXPECT_NEAR(out[4], 0.5f / length, 1e-5f);
  EXPECT_NEAR(out[5], 0.25f / length, 1e-5f);
  // Vertex 1: (1,1,1) + 0.25 (0,0,4) + 0.5 (2,0,0); a zero normal stays zero.
  EXPECT_EQ(out[6], 2.0f);
  EXPECT_EQ(out[7], 1.0f);
  EXPECT_EQ(out[8], 2.0f);
  // Dividing by a zero length would give NaN, which compares unequal to 0 and fails these checks.
  EXPECT_EQ(out[9], 0.0f);
  EXPECT_EQ(out[10], 0.0f);
  EXPECT_EQ(out[11], 0.0f);
}

TEST_F(BlendShapeMixingTest, WeightsZeroAndOneAndFormatsThatAreNotMixed) {
  BlendModel built;
  renderedFrameCount.store(0);
  struct Case {
    const char* what;
    std::uint32_t base, target;
    float weight;
    std::vector<float> expected;
  };
  // Positions move; the half normals are the base's, copied.
  const std::vector<float> halfMixed = halfNormalVertices(2, 0x3C00);
  const Case cases[] = {
      {"weight 0", 0, 1, 0.0f, {0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0}},
      {"weight 1", 0, 1, 1.0f, {4, 0, 0, 1, 0, 0, 1, 1, 5, 0, 0, 0}},
      {"half normal", 3, 4, 1.0f, halfMixed},
      {"shorter target mixes the vertices both hold", 0, 5, 1.0f, {9, 9, 9, 0, 0, 1, 1, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Primitive& base = built.model.primitive(0, c.base);
    const Primitive* targets[] = {&built.model.primitive(0, c.target)};
    BlendVertexBuffer buffer;
    buffer.create(base);
    mixBlendShapes(buffer, *context_, base, targets, &c.weight, 1);
    const std::vector<float> out = floatsOf(buffer.slot(0)->buffers[0]);
    ASSERT_EQ(out.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < out.size(); ++i) {
      // Exact but for the renormalised normals (and bit-exact for halves).
      if (std::fabs(c.expected[i]) >= 1e-6f) {
        EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << c.what << " " << i;
      } else {
        // A half z of 1 read as part of a float is a denormal of about 2e-41, which a tolerance of
        // 1e-6 could not tell from zero or from the target's half. Comparing the bits tells them
        // apart.
        EXPECT_EQ(std::memcmp(&out[i], &c.expected[i], 4), 0) << c.what << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace ovn
