/*
 * Builds small models and checks the packed vertex copies that createShadowVertexBuffers makes for
 * a graph's primitives. A model has to be prepared in order: bind materials, create the shader
 * sets, classify skinning, then build the copies. An entry owns its vertex copy but shares the
 * primitive's index buffer by reference, so several checks follow reference counts. If one
 * primitive cannot be copied, the graph ends up with no entries at all.
 */
#include "engine/model/shadow_vertex_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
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

using ShadowVertexBufferTest = test::ModelTest;

// Six vertices of POSITION, NORMAL (three floats each) and a colour: vertex
// v holds position (v, v + 0.5, v + 0.25), normal (0, 0, v), colour 0xAB.
MeshSpec sixVertices(std::vector<std::uint8_t> indices, std::uint32_t indexCount, std::uint32_t format) {
  MeshSpec mesh;
  // Offsets 0, 12 and 24 pack the elements without gaps, and 24 + 4 gives the stride of 28.
  // Changing an element means changing the stride and the bytes written below as well.
  mesh.elements = {{0, 0, 12, test::kFloat3}, {12, 0, 12, test::kFloat3}, {24, 0, 4, test::kUnorm4}};
  mesh.vertexCount = 6;
  mesh.stride = 28;
  // Steps of a half and a quarter are exact in binary floating point, so the test can compare
  // vertices byte by byte.
  for (int v = 0; v < 6; ++v) {
    const float fv = static_cast<float>(v);
    const std::vector<std::uint8_t> floats = test::bytesOf<float>({fv, fv + 0.5f, fv + 0.25f, 0.0f, 0.0f, fv});
    mesh.vertices.insert(mesh.vertices.end(), floats.begin(), floats.end());
    // The colour is non-zero on purpose: if it were carried into the copy, it would show up where
    // zero bytes are expected.
    mesh.vertices.insert(mesh.vertices.end(), 4, 0xAB);
  }
  mesh.indices = std::move(indices);
  mesh.indexCount = indexCount;
  mesh.indexFormat = format;
  return mesh;
}

std::vector<std::uint8_t> shadowResources(const std::vector<std::uint8_t>& withPosition,
                                          const std::vector<std::uint8_t>& withoutPosition) {
  GpuResourceWriter w;
  w.shaderBinding("VXSB", "vs_pn", w.shaderCode("VXSH", "vs_pn_code", withPosition), test::kGpuNoOffset,
                  test::kGpuNoOffset);
  w.shaderBinding("VXSB", "vs_t", w.shaderCode("VXSH", "vs_t_code", withoutPosition), test::kGpuNoOffset,
                  test::kGpuNoOffset);
  // The all-ones index is the strip-cut marker and not a vertex. The highest real index here is 5,
  // so six vertices are copied; in the 32-bit mesh below it is 2, so three are enough.
  test::addMesh(w, "six16", sixVertices(test::bytesOf<std::uint16_t>({0, 5, 0xFFFF, 3}), 4, test::kIndex16));
  test::addMesh(w, "six32", sixVertices(test::bytesOf<std::uint32_t>({0, 2, 0xFFFFFFFFu}), 3, test::kIndex32));
  // Valid indices run from 0 to 5, which makes 6 the smallest one that lies past the buffer.
  test::addMesh(w, "past", sixVertices(test::bytesOf<std::uint16_t>({0, 6, 1}), 3, test::kIndex16));
  return w.bytes();
}

// Variation 0 over the named streams; material 0 reads POSITION and NORMAL,
// material 1 TEXCOORD only.
std::vector<std::uint8_t> shadowScene(const std::vector<std::pair<const char*, std::uint32_t>>& primitives) {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  // Effects are referred to by the order they are written, so material 0 gets the shader with
  // POSITION and material 1 the one without.
  w.effect(s("e_pn"), s("e.fx"), kNoString, {kNoString, kNoString, 0, s("vs_pn"), kNoString, kNoString});
  w.effect(s("e_t"), s("e.fx"), kNoString, {kNoString, kNoString, 0, s("vs_t"), kNoString, kNoString});
  w.material(s("m_pn"), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
  w.material(s("m_t"), kNoString, 1, kNoString, kNoString, kNoString, kNoString);
  std::vector<std::vector<std::uint32_t>> list;
  // The name serves both as the primitive's own and as the stream it asks for. A name with no mesh
  // in the resources, such as "none", gives a primitive without a stream.
  for (const auto& [stream, material] : primitives) list.push_back({s(stream), kNoString, 0, s(stream), material, 0});
  w.variation(s("main"), list);
  return w.bytes();
}

struct ShadowModel {
  ShadowModel(const std::vector<std::pair<const char*, std::uint32_t>>& primitives)
      : model(shadowScene(primitives), shadowResources(vs, vsWithoutPosition)) {
    bindMaterials(*model.graph, model.searchList);
    for (std::uint64_t p = 0; p < model.graph->variations[0].primitiveCount; ++p) {
      Primitive& primitive = model.primitive(0, static_cast<std::uint32_t>(p));
      // The sets are created before classification, so that the vertex shader's inputs can be
      // found through the code record.
      createPrimitiveShaderSets(primitive);
      primitive.classifySkinning(primitive.material->effect->vertexCode);
    }
  }

  std::vector<std::uint8_t> vs =
      test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1)});
  std::vector<std::uint8_t> vsWithoutPosition = test::vertexShaderBlob({d3d::parameter("TEXCOORD", 0, 0)}, {}, 101);
  // Must stay below the two blobs. Members are initialised in declaration order, and the
  // initialiser of model reads both vectors.
  BoundModel model;
};

// ---- Invalid input ----

TEST_F(ShadowVertexBufferTest, OnePrimitiveThatCannotBeCopiedLeavesTheGraphWithout) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::uint32_t>> primitives;
  };
  // Each case puts a good primitive first, so the failure comes after one entry has been built and
  // the undoing of that entry is tested too.
  const Case cases[] = {
      {"an index past the vertex buffer", {{"six16", 0}, {"past", 0}}},
      {"a shader without POSITION", {{"six16", 0}, {"six32", 1}}},
      {"a primitive without a stream", {{"six16", 0}, {"none", 0}}},
  };
  for (const Case& c : cases) {
    ShadowModel built(c.primitives);
    SceneGraph& graph = *built.model.graph;
    EXPECT_FALSE(createShadowVertexBuffers(graph)) << c.what;
    EXPECT_EQ(graph.shadowBuffersBuilt, 0) << c.what;
    EXPECT_EQ(graph.shadowBufferCount, 0u) << c.what;
    EXPECT_EQ(shadowVertexData(graph, 0), nullptr) << c.what;
    // The index buffer the first entry referenced was given back.
    EXPECT_EQ(d3d::refCount(built.model.primitive(0, 0).indexBuffer), 1u) << c.what;
  }
}

// ---- Stated values ----

TEST_F(ShadowVertexBufferTest, CopiesPackTheFiveAttributesOverTheVerticesTheIndicesUse) {
  ShadowModel built({{"six16", 0}, {"six32", 0}});
  SceneGraph& graph = *built.model.graph;
  const Primitive& first = built.model.primitive(0, 0);
  ASSERT_TRUE(createShadowVertexBuffers(graph));
  EXPECT_EQ(graph.shadowBuffersBuilt, 1);
  ASSERT_EQ(graph.shadowBufferCount, 2u);

  const ShadowVertexBuffer& e = graph.shadowBuffers[0];
  EXPECT_EQ(e.stride, 36u);      // 12 + 12 + 4 + 4 + 4
  EXPECT_EQ(e.vertexCount, 6u);  // {0, 5, 0xFFFF, 3}
  EXPECT_EQ(shadowIndexFormat(graph, 0), 57u);
  EXPECT_EQ(shadowIndexCount(graph, 0), 4u);
  // The index data is not copied: the entry hands out the primitive's own pointer. That is why the
  // buffer's count is 2 below, one for the primitive and one for the entry.
  EXPECT_EQ(shadowIndexData(graph, 0), first.vertexStreamIndexData());
  EXPECT_EQ(shadowSkinKind(graph, 0), Primitive::kRigid);
  EXPECT_EQ(d3d::refCount(first.indexBuffer), 2u);
  // Vertex 5: its position and normal, then twelve zero bytes.
  const auto* vertex5 = static_cast<const std::uint8_t*>(shadowVertexData(graph, 0)) + 5 * 36;
  // For v = 5 the source holds 5, 5.5, 5.25 and 0, 0, 5, which fill 24 bytes. Resizing to 36 adds
  // the zeros expected for the three four-byte attributes that this mesh does not have.
  std::vector<std::uint8_t> expected = test::bytesOf<float>({5.0f, 5.5f, 5.25f, 0.0f, 0.0f, 5.0f});
  expected.resize(36, 0);
  EXPECT_EQ(std::vector<std::uint8_t>(vertex5, vertex5 + 36), expected);
  // The vertex buffer holds the same bytes.
  ASSERT_NE(e.vertexBuffers, nullptr);
  EXPECT_EQ(d3d::readSubresource(e.vertexBuffers->buffers[0], 0),
            std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(e.vertexData),
                                      static_cast<const std::uint8_t*>(e.vertexData) + 6 * 36));

  EXPECT_EQ(graph.shadowBuffers[1].vertexCount, 3u);  // {0, 2, 0xFFFFFFFF}
  EXPECT_EQ(shadowIndexFormat(graph, 1), 42u);
  // Two entries exist, so index 2 is the first out of range. The accessors answer null or 0 there.
  EXPECT_EQ(shadowVertexData(graph, 2), nullptr);
  EXPECT_EQ(shadowIndexCount(graph, 2), 0u);

  // Binding: entry 0's buffers; an entry out of range binds nothing.
  vertexShaderOf(first.material->effect->vertexCode)->bind(*context_, nullptr);
  bindShadowVertexBuffers(graph, *context_, 0);
  // Called after a good bind, so that the draw below also shows that entry 0's buffers stayed
  // bound.
  bindShadowVertexBuffers(graph, *context_, 9);
  d3d::clearDrawLog(immediate_);
  GraphicsDevice::drawIndexed(*context_, 4, 0, 3);
  const std::vector<d3d::DrawRecord> draws = d3d::drawLog(immediate_);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].indexBuffer.id, d3d::objectId(first.indexBuffer));
  EXPECT_EQ(draws[0].indexFormat, 57u);
  ASSERT_FALSE(draws[0].vertexBuffers.empty());
  EXPECT_EQ(draws[0].vertexBuffers[0].second.id, d3d::objectId(e.vertexBuffers->buffers[0]));
  // A stride of 36 shows that the copy is bound; the mesh's own buffer has 28.
  EXPECT_EQ(draws[0].vertexBuffers[0].second.stride, 36u);

  // The context holds the bound buffer too; the entry's reference goes.
  const std::uint32_t held = d3d::refCount(first.indexBuffer);
  // e refers into the entries being released and must not be read after this call.
  releaseShadowVertexBuffers(graph);
  EXPECT_EQ(graph.shadowBuffersBuilt, 0);
  EXPECT_EQ(graph.shadowBufferCount, 0u);
  EXPECT_EQ(d3d::refCount(first.indexBuffer), held - 1);
}

}  // namespace
}  // namespace ovn
