// MaterialBase: feature flags and provider resolution over a model's shader
// sets, the per-context parameter buffers, and parameters and overrides
// written into the shaders' constant blocks.
#include "engine/model/material_base.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/shader_object.h"
#include "tests/engine/model/model_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::GpuResourceWriter;
using test::kNoString;
using test::SceneStreamWriter;

using MaterialBaseTest = test::ModelTest;

// One primitive whose shaders declare the given constants (64 bytes each in
// the vertex shader, 16 in the pixel shader, back to back).
struct ShadedModel {
  // Writes shader blobs that declare the wanted constants, stores them under the names "vs" and
  // "ps", and builds a scene whose effect asks for the same two names. The materials are bound and
  // every primitive gets its shader sets here, so a test can go straight to buildClusterParams.
  ShadedModel(std::initializer_list<const char*> vertexNames, std::initializer_list<const char*> pixelNames,
              std::uint32_t primitives = 1) {
    std::vector<d3d::VariableDecl> vs, ps;
    std::uint32_t at = 0;
    // The expression advances at but yields its value from before the step: two names land at
    // offsets 0 and 64, and at ends as 128.
    for (const char* n : vertexNames) vs.push_back(d3d::variable(n, (at += 64) - 64, 64, d3d::kVariableUsed));
    at = 0;
    for (const char* n : pixelNames) ps.push_back(d3d::variable(n, (at += 16) - 16, 16, d3d::kVariableUsed));
    const std::uint32_t vsSize = std::max<std::uint32_t>(16, 64 * static_cast<std::uint32_t>(vs.size()));
    const std::uint32_t psSize = std::max<std::uint32_t>(16, 16 * static_cast<std::uint32_t>(ps.size()));
    static constexpr d3d::SignatureDecl kIn[] = {d3d::parameter("POSITION", 0, 0)};
    static constexpr d3d::SignatureDecl kPos[] = {d3d::parameter("SV_Position", 0, 0, d3d::kSystemValuePosition)};
    static constexpr d3d::SignatureDecl kTarget[] = {d3d::parameter("SV_Target", 0, 0, d3d::kSystemValueTarget)};
    std::vector<d3d::ConstantBufferDecl> vsBuffers, psBuffers;
    // An empty name list declares no constant buffer at all, and the 16-byte minimum above then
    // goes unused.
    if (!vs.empty()) vsBuffers.push_back(d3d::constantBuffer("$Globals", vsSize, 0, vs));
    if (!ps.empty()) psBuffers.push_back(d3d::constantBuffer("$Globals", psSize, 0, ps));
    GpuResourceWriter g;
    const std::uint32_t vsCode = g.shaderCode(
        "VXSH", "vs_code", d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStageVertex, 501, kIn, kPos, vsBuffers)));
    const std::uint32_t psCode = g.shaderCode(
        "PXSH", "ps_code", d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStagePixel, 502, kPos, kTarget, psBuffers)));
    g.shaderBinding("VXSB", "vs", vsCode, test::kGpuNoOffset, test::kGpuNoOffset);
    g.shaderBinding("PXSB", "ps", psCode, test::kGpuNoOffset, test::kGpuNoOffset);
    SceneStreamWriter s;
    const auto str = [&s](const char* text) { return s.str(text); };
    s.effect(str("e"), str("e.fx"), kNoString, {kNoString, kNoString, kNoString, str("vs"), str("ps"), kNoString});
    s.material(str("m"), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
    std::vector<std::vector<std::uint32_t>> list;
    // The fifth number is the material index, so the primitives all share material 0; the
    // kNoString before it leaves them without a mesh.
    for (std::uint32_t p = 0; p < primitives; ++p) list.push_back({str("p"), kNoString, 0, kNoString, 0, 0});
    s.variation(str("v"), list);
    model = std::make_unique<test::BoundModel>(s.bytes(), g.bytes());
    bindMaterials(*model->graph, model->searchList);
    for (std::uint32_t p = 0; p < primitives; ++p) createPrimitiveShaderSets(model->primitive(0, p));
  }
  const Material& material() { return *model->primitive(0, 0).material; }
  // The bytecode address identifies the shader: findVpSet, findParameter and writeParameters are
  // given this pointer rather than the binding.
  const void* vertexBlob() { return material().vertexShaderBinding()->bytecode; }
  const void* pixelBlob() { return material().pixelShaderBinding()->bytecode; }
  std::unique_ptr<test::BoundModel> model;
};

// Parameters are appended, so the order of the calls fixes the index that providerIndex later
// reports. The location is a byte offset into the per-context parameter buffer.
void addParam(MaterialBase& m, const char* name, std::uint32_t size, std::uint64_t location) {
  m.params.push_back({crc32String(name), size, 0, location});
}

TEST_F(MaterialBaseTest, FeatureFlagsAndProvidersComeFromTheShadersNames) {
  ShadedModel shaded({"ShadowWVPXf", "ProjectionMapXf"}, {"Light0ShadowBias"}, 2);
  MaterialBase material;
  material.uniformSize = 256;
  // The parameters go in against the shader's order: ShadowWVPXf is uniform 0 but parameter 2. A
  // resolution that merely copied the uniform's position would fail the checks below.
  addParam(material, "Light0ShadowBias", 4, 200);
  addParam(material, "ProjectionMapXf", 64, 64);
  addParam(material, "ShadowWVPXf", 64, 0);
  // Just this name is entered in nameMap, which is why uniform 1 ends up matched and uniform 0
  // does not.
  material.nameMap[crc32String("ProjectionMapXf")] = 1;
  // Asked before any cluster exists, the query has to answer false instead of indexing an empty
  // clusterParams. The last check of the test does the same with index 2, one past the two
  // clusters.
  EXPECT_FALSE(material.hasPrimitiveOverrides(0));
  ASSERT_TRUE(material.buildClusterParams(*shaded.model->graph));
  EXPECT_EQ(material.features, 3);
  ASSERT_EQ(material.clusterCount, 2);
  EXPECT_EQ(material.clusterParams[0].features, 3u);
  // Both primitives use the one material, so a single group holds the indices 0 and 1.
  EXPECT_EQ(material.materialGroups.begin()->second, (std::vector<std::int32_t>{0, 1}));
  const VpSet* vertex = findVpSet(shaded.vertexBlob());
  ASSERT_NE(vertex, nullptr);
  ASSERT_EQ(vertex->uniforms.size(), 2u);
  EXPECT_EQ(vertex->uniforms[0].providerIndex, 2);  // ShadowWVPXf
  EXPECT_EQ(vertex->uniforms[1].providerIndex, 1);
  EXPECT_EQ(vertex->uniforms[0].matched, 0);
  EXPECT_EQ(vertex->uniforms[1].matched, 1);
  EXPECT_EQ(findFpSet(shaded.pixelBlob())->uniforms[0].providerIndex, 0);
  EXPECT_FALSE(material.hasPrimitiveOverrides(2));
}

// Neither jointTable nor iLightDir has a parameter here, so resolution fails in the vertex shader.
// The set must then not count as assigned and no material group may appear, although the feature
// bits gathered so far remain.
TEST_F(MaterialBaseTest, AUniformWithoutAProviderStopsTheResolution) {
  ShadedModel shaded({"world", "jointTable"}, {"iLightDir"});
  MaterialBase material;
  addParam(material, "world", 64, 0);
  EXPECT_FALSE(material.buildClusterParams(*shaded.model->graph));
  EXPECT_EQ(material.features, 4);  // the vertex bits were counted before it stopped
  EXPECT_EQ(findVpSet(shaded.vertexBlob())->providersAssigned, 0);
  EXPECT_TRUE(material.materialGroups.empty());
}

// However many contexts draw with a material (a second screen's layer
// threads too), each gets one buffer of its own, found again later.
TEST_F(MaterialBaseTest, EachRecordingThreadGetsItsOwnBufferHoweverManyThereAre) {
  MaterialBase material;
  material.uniformSize = 992;
  constexpr int kContexts = 6;
  std::vector<std::unique_ptr<RenderContext>> contexts;
  // All contexts are created before the first thread starts, so the vector does not grow while
  // threads index it.
  for (int t = 0; t < kContexts; ++t) contexts.push_back(std::make_unique<RenderContext>(immediate_, nullptr));
  std::atomic<void*> buffers[kContexts] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kContexts; ++t) {
    threads.emplace_back([&material, &contexts, &buffers, t] {
      void* first = material.uniformParam(*contexts[t]);
      // Later calls find the same buffer without the lock.
      for (int i = 0; i < 100; ++i) {
        // One differing result turns first into null, and it stays null because later non-null
        // results differ from it too. The main thread then sees the failure as a null entry in
        // buffers.
        if (material.uniformParam(*contexts[t]) != first) first = nullptr;
      }
      buffers[t].store(first);
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<void*> distinct;
  for (int t = 0; t < kContexts; ++t) {
    EXPECT_NE(buffers[t].load(), nullptr) << t;
    // This call comes from the main thread and must still return the worker's buffer: the buffer
    // belongs to the context, not to the calling thread.
    EXPECT_EQ(material.uniformParam(*contexts[t]), buffers[t].load()) << t;
    distinct.insert(buffers[t].load());
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kContexts));
}

TEST_F(MaterialBaseTest, ParametersAndOverridesReachTheConstantBlocks) {
  ShadedModel shaded({"world"}, {"iDiffuseCol0", "tint"});
  MaterialBase material;
  material.uniformSize = 512;
  // Twenty fillers take indices 0 to 19, which puts the named parameters at 20, 21 and 22.
  for (int i = 0; i < 20; ++i) material.params.push_back({static_cast<std::uint32_t>(1000 + i), 4, 0, 0});
  addParam(material, "iDiffuseCol0", 16, 320);  // parameter 20
  addParam(material, "world", 64, 0);
  addParam(material, "tint", 16, 400);
  ASSERT_TRUE(material.buildClusterParams(*shaded.model->graph));
  auto* buffer = static_cast<float*>(material.uniformParam(*context_));
  ASSERT_NE(buffer, nullptr);
  // Every float holds its own index, 128 of them filling the 512 bytes. Copied data thus shows
  // where it came from: byte offset 320 is float 80, and 400 is float 100.
  for (int i = 0; i < 128; ++i) buffer[i] = static_cast<float>(i);

  VertexShader* vs = vertexShaderOf(shaded.material().vertexShaderBinding());
  FragmentShader* ps = fragmentShaderOf(shaded.material().pixelShaderBinding());
  void* vertexBlock = vs->allocConstantBlock(*context_);
  void* pixelBlock = ps->allocConstantBlock(*context_);
  material.writeParameters(*context_, vertexBlock, shaded.vertexBlob(), pixelBlock, shaded.pixelBlob());
  EXPECT_EQ(std::memcmp(vertexBlock, buffer, 64), 0);
  EXPECT_EQ(std::memcmp(pixelBlock, buffer + 80, 16), 0);                        // iDiffuseCol0 at 320
  EXPECT_EQ(std::memcmp(static_cast<std::uint8_t*>(pixelBlock) + 16, buffer + 100, 16), 0);  // tint at 400
  // The result points into the context's own buffer and is not a copy.
  EXPECT_EQ(material.findParameter(*context_, crc32String("tint"), shaded.vertexBlob(), shaded.pixelBlob()),
            buffer + 100);

  // An override of the diffuse colour keeps the frame's alpha.
  const float colour[4] = {0.5f, 0.25f, 0.125f, 9.0f};
  // The alpha of 9 differs from the 83 in the buffer, so copying all 16 bytes of the override
  // would be noticed.
  std::memcpy(material.clusterParams[0].overrides[crc32String("iDiffuseCol0")].data(), colour, 16);
  ASSERT_TRUE(material.hasPrimitiveOverrides(0));
  // Overrides go over blocks that writeParameters has already filled. The red of 80 becomes 0.5,
  // while the fourth float must still be the 83 written earlier.
  material.writePrimitiveOverrides(*context_, 0, vertexBlock, shaded.vertexBlob(), pixelBlock, shaded.pixelBlob());
  float written[4];
  std::memcpy(written, pixelBlock, 16);
  EXPECT_EQ(written[0], 0.5f);
  EXPECT_EQ(written[3], buffer[83]);
  // Each block goes back to the shader and the context it was allocated from.
  vs->freeConstantBlock(*context_, vertexBlock);
  ps->freeConstantBlock(*context_, pixelBlock);
}

}  // namespace
}  // namespace ovn
