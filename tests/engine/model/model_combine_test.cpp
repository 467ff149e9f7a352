// Combined geometry: a model's primitives rebuilt from placed copies of
// models of the same materials.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/material_binding.h"
#include "engine/model/model.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/model/vertex_stream.h"
#include "engine/render/device/mesh_geometry.h"
#include "engine/render/device/vertex_buffer.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/pack_block_writer.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::BoundModel;
using test::GpuResourceWriter;
using test::kNoString;
using test::MeshSpec;
using test::SceneStreamWriter;

// Vertices of POSITION and NORMAL (three floats each).
MeshSpec mesh(const std::vector<float>& vertices, const std::vector<std::uint16_t>& indices) {
  MeshSpec m;
  m.elements = {{0, 0, 12, test::kFloat3}, {12, 0, 12, test::kFloat3}};
  m.stride = 24;
  m.vertexCount = static_cast<std::uint32_t>(vertices.size() / 6);
  m.vertices = test::bytesOf(vertices);
  m.indices = test::bytesOf(indices);
  m.indexCount = static_cast<std::uint32_t>(indices.size());
  return m;
}

// Primitives "p0" (material a, mesh "tri": three vertices, a strip with a
// cut), "p1" (material b, mesh "pair") and "p2" (material a again, mesh
// "quad"). materialOfP1 renames p1's material; bareTri leaves the normals
// out of "tri".
struct Pieces {
  explicit Pieces(const char* materialOfP1 = "b", bool bareTri = false)
      : bareTri(bareTri), model(scene(materialOfP1), resources()) {
    bindMaterials(*model.graph, model.searchList);
    for (std::uint32_t p = 0; p < 3; ++p) createPrimitiveShaderSets(model.primitive(0, p));
  }

  std::vector<std::uint8_t> resources() {
    GpuResourceWriter w;
    w.shaderBinding("VXSB", "vs", w.shaderCode("VXSH", "vs_code", vs), test::kGpuNoOffset, test::kGpuNoOffset);
    MeshSpec tri = mesh({1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1}, {0, 1, 2, 0xFFFF, 2, 1, 0});
    if (bareTri) tri.elements.pop_back();
    test::addMesh(w, "tri", tri);
    test::addMesh(w, "pair", mesh({0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 0}, {0, 1, 1}));
    test::addMesh(w, "quad", mesh(std::vector<float>(24, 0.5f), {0, 1, 2, 3}));
    return w.bytes();
  }
  static std::vector<std::uint8_t> scene(const char* materialOfP1) {
    SceneStreamWriter w;
    const auto s = [&w](const char* text) { return w.str(text); };
    w.effect(s("e"), s("e.fx"), kNoString, {kNoString, kNoString, 0, s("vs"), kNoString, kNoString});
    w.material(s("a"), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
    w.material(s(materialOfP1), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
    w.variation(s("main"), {{s("p0"), kNoString, 0, s("tri"), 0, 0},
                            {s("p1"), kNoString, 0, s("pair"), 1, 0},
                            {s("p2"), kNoString, 0, s("quad"), 0, 0}});
    return w.bytes();
  }

  bool bareTri;
  std::vector<std::uint8_t> vs =
      test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1)});
  BoundModel model;
};

// A model over its own copy of the pieces, set up.
struct PlacedModel {
  explicit PlacedModel(const char* materialOfP1 = "b", bool bareTri = false) : pieces(materialOfP1, bareTri) {
    model.sceneGraph_ = pieces.model.graph;
    model.setupState_ = 2;
    model.setup();
  }
  ~PlacedModel() { model.release(); }
  // As the model draws it, and as the pack holds it.
  Primitive& primitive(std::uint32_t i) { return *model.primitive(i); }
  Primitive& packPrimitive(std::uint32_t i) { return pieces.model.primitive(0, i); }

  Pieces pieces;
  Model model;
};

template <class T>
std::vector<T> contents(d3d::Buffer* buffer) {
  const std::vector<std::uint8_t> bytes = d3d::readSubresource(buffer, 0);
  std::vector<T> out(bytes.size() / sizeof(T));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
  return out;
}

VertexStreamDesc described(const Primitive& p) {
  VertexStreamDesc desc;
  describeVertexStream(*p.vertexStream, &desc);
  return desc;
}

using ModelCombineTest = test::ModelTest;

// ---- Invalid input ----

TEST_F(ModelCombineTest, MismatchesLeaveTheModelAsItWas) {
  PlacedModel target, copy, renamed("c"), pending;
  pending.model.setupState_ = 5;
  Model* one[] = {&copy.model};
  Model* withRenamed[] = {&copy.model, &renamed.model};
  Model* withPending[] = {&copy.model, &pending.model};
  Model* withNull[] = {&copy.model, nullptr};
  const math::Matrix4 places[2] = {math::matrixIdentity(), math::matrixIdentity()};
  VertexBufferDX11* before = target.primitive(0).vertexBuffers;
  struct Case {
    const char* what;
    Model* const* sources;
    std::uint32_t count;
    std::uint32_t matrixCount;
  } cases[] = {
      {"no sources", one, 0, 0},
      {"fewer matrices", one, 1, 0},
      {"a material this model lacks", withRenamed, 2, 2},
      {"a source still pending", withPending, 2, 2},
      {"a null source", withNull, 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(target.model.combineFrom(c.sources, c.count, places, c.matrixCount)) << c.what;
    EXPECT_EQ(described(target.primitive(0)).streams[0].vertexCount, 3u) << c.what;
    EXPECT_EQ(target.primitive(0).vertexBuffers, before) << c.what;
  }
}

// ---- Combining ----

TEST_F(ModelCombineTest, TwoPlacedCopiesDoubleEveryPrimitive) {
  PlacedModel target, first, second;
  first.model.boundingSphere_ = {0, 0, 0, 1};
  second.model.boundingSphere_ = {0, 0, 0, 1};
  Model* sources[] = {&first.model, &second.model};
  math::Matrix4 places[2] = {math::translationMatrix({10, 0, 0, 0}), math::makeRotationY(math::kHalfPi)};
  places[1].row[3] = {0, 20, 0, 1};
  ASSERT_FALSE(target.model.combineFrom(sources, 2, places, 2));

  const VertexStreamDesc desc = described(target.primitive(0));
  EXPECT_EQ(desc.streams[0].vertexCount, 6u);
  EXPECT_EQ(desc.indexCount, 14u);
  const std::vector<float> v = contents<float>(target.primitive(0).vertexBuffers->buffers[0]);
  ASSERT_EQ(v.size(), 36u);
  // First copy moved by 10 along x, its normals unchanged.
  EXPECT_EQ(v[0], 11.0f);
  EXPECT_EQ(v[5], 1.0f);
  // Second copy turned a quarter about y and lifted: (1, 0, 0) goes to
  // (0, 20, -1) and the normal (0, 0, 1) turns to (1, 0, 0), not moved.
  EXPECT_NEAR(v[18], 0.0f, 1e-6f);
  EXPECT_EQ(v[19], 20.0f);
  EXPECT_NEAR(v[20], -1.0f, 1e-6f);
  EXPECT_NEAR(v[21], 1.0f, 1e-6f);
  EXPECT_NEAR(v[22], 0.0f, 1e-6f);
  EXPECT_NEAR(v[23], 0.0f, 1e-6f);
  const std::vector<std::uint16_t> indices = contents<std::uint16_t>(target.primitive(0).indexBuffer);
  const std::vector<std::uint16_t> expected = {0, 1, 2, 0xFFFF, 2, 1, 0, 3, 4, 5, 0xFFFF, 5, 4, 3};
  EXPECT_EQ(indices, expected);

  // Primitives of one material each take their own sources' geometry.
  EXPECT_EQ(described(target.primitive(1)).streams[0].vertexCount, 4u);
  EXPECT_EQ(described(target.primitive(2)).streams[0].vertexCount, 8u);
  EXPECT_EQ(contents<std::uint16_t>(target.primitive(2).indexBuffer),
            (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5, 6, 7}));

  // The spheres at (10, 0, 0) and (0, 20, 0) merge into the smallest one
  // holding both.
  const float d = std::sqrt(500.0f);
  EXPECT_NEAR(target.model.boundingSphere_.x, 5.0f, 1e-4f);
  EXPECT_NEAR(target.model.boundingSphere_.y, 10.0f, 1e-4f);
  EXPECT_NEAR(target.model.boundingSphere_.w, d / 2 + 1, 1e-4f);

  // The copy draws with the input layouts of the pack's record.
  EXPECT_NE(layoutKey(*target.primitive(0).vertexStream), 0u);
  EXPECT_EQ(layoutKey(*target.primitive(0).vertexStream), layoutKey(*target.packPrimitive(0).vertexStream));
  // The pack keeps its own geometry throughout.
  EXPECT_EQ(described(target.packPrimitive(0)).streams[0].vertexCount, 3u);
  EXPECT_EQ(described(target.packPrimitive(0)).indexCount, 7u);
  target.model.release();
  EXPECT_EQ(target.model.primitive(0), nullptr);
}

TEST_F(ModelCombineTest, ASmallerLayoutStaysWithTheModelsCopy) {
  PlacedModel target, bare("b", true);
  Model* sources[] = {&bare.model};
  const math::Matrix4 place = math::matrixIdentity();
  const VertexStreamDesc own = described(target.packPrimitive(0));
  ASSERT_EQ(own.streams[0].elementCount, 2u);
  ASSERT_FALSE(target.model.combineFrom(sources, 1, &place, 1));
  EXPECT_EQ(described(target.primitive(0)).streams[0].elementCount, 1u);
  EXPECT_EQ(described(target.primitive(0)).streams[0].stride, 24u);  // the bare mesh keeps its stride
  const VertexStreamDesc pack = described(target.packPrimitive(0));
  EXPECT_EQ(pack.streams[0].elementCount, 2u);
  EXPECT_EQ(pack.streams[0].vertexData, own.streams[0].vertexData);
  EXPECT_EQ(pack.indexData, own.indexData);
  EXPECT_EQ(pack.elements[1].inputSlot, 0u);
}

TEST_F(ModelCombineTest, HiddenPrimitivesAddNothingAndAModelCanBeItsOwnSource) {
  PlacedModel target, other;
  other.model.setPrimitiveShown(1, false, true);
  // A sphere inside the other one is swallowed whole.
  target.model.boundingSphere_ = {0, 0, 0, 1};
  other.model.boundingSphere_ = {0, 0, 0, 5};
  Model* sources[] = {&target.model, &other.model};
  const math::Matrix4 places[2] = {math::matrixIdentity(), math::translationMatrix({1, 0, 0, 0})};
  ASSERT_FALSE(target.model.combineFrom(sources, 2, places, 2));
  EXPECT_EQ(described(target.primitive(0)).streams[0].vertexCount, 6u);
  EXPECT_EQ(described(target.primitive(1)).streams[0].vertexCount, 2u);
  const math::Vector4& s = target.model.boundingSphere_;
  EXPECT_EQ(s.x, 1.0f);
  EXPECT_EQ(s.w, 5.0f);

  // Again, now reading its combined geometry as a source.
  ASSERT_FALSE(target.model.combineFrom(sources, 2, places, 2));
  EXPECT_EQ(described(target.primitive(0)).streams[0].vertexCount, 9u);
  const std::vector<float> v = contents<float>(target.primitive(0).vertexBuffers->buffers[0]);
  ASSERT_EQ(v.size(), 54u);
  EXPECT_EQ(v[18], 2.0f);  // the first combine's second copy, kept in place
}

TEST_F(ModelCombineTest, IndicesPastSixteenBitsBecomeThirtyTwoBit) {
  // Two copies of 40,000 vertices cannot be reached by 16-bit indices.
  const auto big = [] {
    GpuResourceWriter w;
    MeshSpec m;
    m.elements = {{0, 0, 12, test::kFloat3}};
    m.stride = 12;
    m.vertexCount = 40000;
    m.vertices.assign(12u * 40000, 0);
    m.indices = test::bytesOf<std::uint16_t>({0, 39999, 0xFFFF});
    m.indexCount = 3;
    test::addMesh(w, "big", m);
    return w.bytes();
  };
  SceneStreamWriter sw;
  const auto s = [&sw](const char* text) { return sw.str(text); };
  sw.material(s("a"), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
  sw.variation(s("main"), {{s("p"), kNoString, 0, s("big"), 0, 0}});
  const std::vector<std::uint8_t> scene = sw.bytes();
  BoundModel a(scene, big()), b(scene, big());
  bindMaterials(*a.graph, a.searchList);
  bindMaterials(*b.graph, b.searchList);
  Model target, source;
  target.sceneGraph_ = a.graph;
  source.sceneGraph_ = b.graph;
  for (Model* m : {&target, &source}) {
    m->setupState_ = 2;
    m->setup();
  }
  Model* sources[] = {&source, &source};
  const math::Matrix4 places[2] = {math::matrixIdentity(), math::matrixIdentity()};
  ASSERT_FALSE(target.combineFrom(sources, 2, places, 2));
  const VertexStreamDesc desc = described(*target.primitive(0));
  EXPECT_EQ(desc.indexFormat, test::kIndex32);
  EXPECT_EQ(contents<std::uint32_t>(target.primitive(0)->indexBuffer),
            (std::vector<std::uint32_t>{0, 39999, 0xFFFFFFFFu, 40000, 79999, 0xFFFFFFFFu}));
  target.release();
}

// ---- Models sharing a pack ----

using ModelCombineSharedTest = test::ModelLoaderTest;

// What a model draws of each primitive: the description and the bytes its
// vertex stream record names, and the contents of its buffers.
struct Drawn {
  std::vector<std::uint32_t> ranges;  // topology, index count and format, per stream vertex count and stride
  std::vector<std::uint8_t> vertexBytes, indexBytes, vertexBuffers, indexBuffers;
  bool operator==(const Drawn&) const = default;
};

Drawn drawnOf(const Model& model) {
  Drawn out;
  const auto append = [](std::vector<std::uint8_t>& to, const void* from, std::uint64_t bytes) {
    if (from) to.insert(to.end(), static_cast<const std::uint8_t*>(from), static_cast<const std::uint8_t*>(from) + bytes);
  };
  for (std::uint32_t i = 0; i < model.primitiveCount(); ++i) {
    const Primitive& p = *model.primitive(i);
    const VertexStreamDesc desc = described(p);
    out.ranges.insert(out.ranges.end(), {desc.topology, desc.indexCount, desc.indexFormat, desc.streamCount});
    for (std::uint32_t k = 0; k < desc.streamCount; ++k) {
      const VertexStreamDesc::Stream& stream = desc.streams[k];
      out.ranges.insert(out.ranges.end(), {stream.vertexCount, stream.stride, stream.elementCount});
      append(out.vertexBytes, stream.vertexData, std::uint64_t{stream.vertexCount} * stream.stride);
    }
    append(out.indexBytes, desc.indexData, std::uint64_t{desc.indexCount} * (desc.indexFormat == test::kIndex32 ? 4 : 2));
    for (std::uint32_t k = 0; p.vertexBuffers && k < p.vertexBuffers->streamCount; ++k) {
      const std::vector<std::uint8_t> bytes = d3d::readSubresource(p.vertexBuffers->buffers[k], 0);
      out.vertexBuffers.insert(out.vertexBuffers.end(), bytes.begin(), bytes.end());
    }
    if (p.indexBuffer) out.indexBuffers = d3d::readSubresource(p.indexBuffer, 0);
  }
  return out;
}

// Two models of one shared pack: combining the first changes only what the
// first draws. The second, and a later load that shares the pack, draw
// exactly what a fresh load of the file draws.
TEST_F(ModelCombineSharedTest, CombiningOneModelOfASharedPackLeavesTheOthersAsLoaded) {
  Pieces pieces;  // for its streams and shader blob
  addFile("pieces.mdl", test::writePackBlocks({Pieces::scene("b"), pieces.resources()}));
  std::vector<std::unique_ptr<Model>> models;
  const auto load = [&](bool shared) -> Model& {
    models.push_back(std::make_unique<Model>());
    Model& model = *models.back();
    EXPECT_TRUE(model.loadShared("pieces.mdl", false, shared));
    for (int pass = 0; model.setup() && pass < 1000; ++pass) loader_->update();
    EXPECT_EQ(model.setupState(), 3);
    return model;
  };
  Model& combined = load(true);
  Model& other = load(true);
  ASSERT_EQ(combined.sceneGraph_, other.sceneGraph_);
  ASSERT_EQ(combined.primitiveCount(), 3u);
  const Drawn before = drawnOf(other);

  Model* sources[] = {&combined, &combined};
  const math::Matrix4 places[2] = {math::matrixIdentity(), math::translationMatrix({5, 0, 0, 0})};
  ASSERT_FALSE(combined.combineFrom(sources, 2, places, 2));
  EXPECT_EQ(described(*combined.primitive(0)).streams[0].vertexCount, 6u);
  EXPECT_NE(combined.primitive(0), other.primitive(0));

  const Drawn fresh = drawnOf(load(false));
  EXPECT_TRUE(before == fresh);
  EXPECT_TRUE(drawnOf(other) == fresh);
  EXPECT_TRUE(drawnOf(load(true)) == fresh);
  EXPECT_FALSE(drawnOf(combined) == fresh);

  // Released, the combined model draws the pack's geometry again.
  Model& again = *models.front();
  again.release();
  EXPECT_TRUE(drawnOf(other) == fresh);
  models.clear();
}

}  // namespace
}  // namespace ovn
