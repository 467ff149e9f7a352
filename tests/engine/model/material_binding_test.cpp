/*
 * Writes small resource and scene streams in memory, binds the materials of the resulting graph
 * and checks the pointers, offsets, slots and merged constant data that binding leaves in it. The
 * two streams meet in a BoundModel, where names in the scene are looked up among the resource
 * records, so the spelling in both must agree. Further tests start from a bound material or a bare
 * texture and check samplers, also from several threads, and blend state. The rest query the graph
 * by name or release its buffers. The render settings are one shared instance, which the fixture
 * creates and destroys around each test.
 */
#include "engine/model/material_binding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/model/node_tree.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/texture.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/dds_writer.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::BoundModel;
using test::GpuResourceWriter;
using test::kNoString;
using test::SceneStreamWriter;

// Bytes count up from first and wrap after 255. The starts 1, 101 and 201 used for the lit
// material give ranges that neither overlap nor wrap (the last ends at 216), so a byte tells which
// constant it came from.
std::vector<std::uint8_t> countingBytes(std::uint8_t first, std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

// The resources of one lit material: bindings, constant tables with pixel
// constants at 0, 16 and 48, defaults, two sampler states and a mesh.
std::vector<std::uint8_t> litResources() {
  GpuResourceWriter w;
  // The code is filler: the tests on these resources compare the address of the shader code, not
  // its content.
  const std::vector<std::uint8_t> code(64, 0x5A);
  const std::uint32_t vs = w.shaderCode("VXSH", "vs_code", code);
  const std::uint32_t ps = w.shaderCode("PXSH", "ps_code", code);
  const std::uint32_t vsConstants = w.uniformTable("SHBI", "vs_constants", {{"world", 0, 64}});
  // The layout is chosen for merging: color and tint touch at 16 and form a run of 32 bytes, while
  // the gap from 32 to 48 keeps gloss apart.
  const std::uint32_t psConstants =
      w.uniformTable("SHBI", "ps_constants", {{"color", 0, 16}, {"tint", 16, 16}, {"gloss", 48, 16}});
  // In this table the first number is the slot a sampler of that name receives, 3 for diffuse and
  // 5 for normalMap.
  const std::uint32_t psResources = w.uniformTable("SHMI", "ps_resources", {{"diffuse", 3, 0}, {"normalMap", 5, 0}});
  w.shaderBinding("VXSB", "vs", vs, vsConstants, test::kGpuNoOffset);
  w.shaderBinding("PXSB", "ps", ps, psConstants, psResources);
  w.shaderConstant("color_d", countingBytes(1, 16));
  w.shaderConstant("tint_d", countingBytes(101, 16));
  w.shaderConstant("gloss_d", countingBytes(201, 16));
  w.samplerState("linear", {1, 0, 1, 0, 3, 3, 39});
  w.samplerState("aniso", {85, 0, 0, 0, 1, 1, 31});
  w.opaque("RDST", "rs", std::vector<std::uint8_t>(16, 7));
  test::addMesh(w, "tri", test::triangleMesh());
  return w.bytes();
}

// One material over those resources on count primitives of one variation.
std::vector<std::uint8_t> litScene(std::uint32_t count) {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.passState({0, 1, 0, 1, s("Normal"), 0, 1, 1});
  w.effect(s("lit"), s("lit.fx"), kNoString, {kNoString, kNoString, 0, s("vs"), s("ps"), s("rs")});
  // The set lists color, gloss, tint, which is not the order of their offsets. Values keep this
  // order, so index 1 is gloss at 48 and index 2 is tint at 16, and merging cannot rely on
  // neighbours in the array.
  w.constantSet({{s("color"), s("color_d")}, {s("gloss"), s("gloss_d")}, {s("tint"), s("tint_d")}});
  w.samplerSet({{s("diffuse"), s("tex_d.dds"), s("linear")}, {s("normalMap"), s("tex_n.dds"), s("aniso")}});
  // The third argument is the effect index. The last four pick the vertex constants, vertex
  // samplers, pixel constants and pixel samplers, so this material has values for the pixel stage
  // alone.
  w.material(s("skin"), kNoString, 0, kNoString, kNoString, 0, 0);
  std::vector<std::vector<std::uint32_t>> primitives;
  for (std::uint32_t i = 0; i < count; ++i) {
    primitives.push_back({s(("p" + std::to_string(i)).c_str()), kNoString, 0, s("tri"), 0, 0});
  }
  w.variation(s("main"), primitives);
  return w.bytes();
}

// Counts primitives whose vertexBuffers are set. That follows the mesh, not the material: a
// primitive with a valid material but an unknown stream is not counted.
std::uint32_t boundPrimitives(const SceneGraph& graph) {
  std::uint32_t n = 0;
  for (std::uint64_t v = 0; v < graph.variationCount; ++v) {
    for (std::uint64_t p = 0; p < graph.variations[v].primitiveCount; ++p) {
      n += graph.variations[v].primitives[p].vertexBuffers ? 1 : 0;
    }
  }
  return n;
}

// Adds the render settings to the model fixture. They are created after the base has been set up
// and destroyed before it is torn down, so they live strictly inside its lifetime.
class MaterialBindingTest : public test::ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    RenderConfig::create();
  }
  void TearDown() override {
    RenderConfig::destroy();
    ModelTest::TearDown();
  }
};

// ---- Invalid input ----

TEST_F(MaterialBindingTest, NamesThatAreNotFoundLeaveGapsAndBindingGoesOn) {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.effect(s("e"), s("e.fx"), kNoString, {kNoString, kNoString, 0, s("no_vs"), s("no_ps"), s("no_rs")});
  w.constantSet({{s("color"), s("no_default")}});
  w.samplerSet({{s("diffuse"), s("t.dds"), s("no_state")}});
  w.material(s("m"), kNoString, 0, 0, 0, 0, 0);
  // The two primitives fail in opposite ways: "p" has material 0 but an unknown stream, "q" has a
  // real mesh but material index 9, which does not exist.
  w.variation(s("v"), {{s("p"), kNoString, 0, s("no_stream"), 0, 0}, {s("q"), kNoString, 0, s("tri"), 9, 0}});
  BoundModel model(w.bytes(), litResources());
  bindMaterials(*model.graph, model.searchList);
  const Primitive& p = model.primitive(0, 0);
  EXPECT_EQ(p.vertexStream, nullptr);
  EXPECT_EQ(p.vertexBuffers, nullptr);
  EXPECT_EQ(p.indexBuffer, nullptr);
  const Material* m = p.material;
  // The material is marked bound even though every lookup failed, so the mark means that binding
  // was done, not that everything was found.
  EXPECT_EQ(m->bound, 1);
  EXPECT_EQ(m->effect->vertexCode, nullptr);
  EXPECT_EQ(m->effect->renderState, nullptr);
  const ConstantValue& color = m->vertexConstants->values[0];
  EXPECT_EQ(color.valueRecord, nullptr);
  EXPECT_EQ(color.defaultSize, 0u);
  EXPECT_EQ(color.offset, 0xFFFFFFFFu);  // no binding
  EXPECT_EQ(color.size, 0u);
  EXPECT_EQ(m->vertexSamplers->values[0].samplerState, nullptr);
  // A sampler without an entry in a resource table keeps -1, so slot 0 stays a real slot.
  EXPECT_EQ(m->vertexSamplers->values[0].slot, -1);
  // Without a material the streams are bound all the same.
  EXPECT_NE(model.primitive(0, 1).vertexBuffers, nullptr);
}

// ---- Stated values ----

TEST_F(MaterialBindingTest, StepwiseBindingTakesFivePrimitivesAStep) {
  struct Case {
    std::uint32_t primitives;
    std::vector<std::uint32_t> boundAfterEachCall;  // the last call returns true
  };
  // With 12 primitives the steps take 5, 5 and 2. With exactly 5 the first call uses up its step
  // before it sees the end, so a second call that binds nothing has to report completion. An empty
  // variation finishes on the first call.
  const Case cases[] = {{12, {5, 10, 12}}, {5, {5, 5}}, {0, {0}}};
  for (const Case& c : cases) {
    BoundModel model(litScene(c.primitives), litResources());
    // The caller holds the position between steps and passes the same two variables back each
    // time. The finishing call sets both to 0 again, as checked after the loop.
    std::uint32_t variation = 0, primitive = 0;
    for (std::size_t call = 0; call < c.boundAfterEachCall.size(); ++call) {
      const bool done = bindMaterialsStep(*model.graph, model.searchList, variation, primitive);
      EXPECT_EQ(done, call + 1 == c.boundAfterEachCall.size()) << c.primitives << " call " << call;
      EXPECT_EQ(boundPrimitives(*model.graph), c.boundAfterEachCall[call]) << c.primitives << " call " << call;
    }
    EXPECT_EQ(variation, 0u);
    EXPECT_EQ(primitive, 0u);
  }
}

// Follows the lit material through merging. The first value of a run carries the buffer and the
// size of the whole run, the others carry a marker, and a value with no neighbour gets no buffer
// and is read from its record.
TEST_F(MaterialBindingTest, BackToBackConstantsShareOneMergedBuffer) {
  BoundModel model(litScene(2), litResources());
  bindMaterials(*model.graph, model.searchList);
  const Material* m = model.primitive(0, 0).material;
  ASSERT_EQ(m->bound, 1);
  const ConstantValue* values = m->pixelConstants->values;
  const ConstantValue& color = values[0];
  const ConstantValue& gloss = values[1];
  const ConstantValue& tint = values[2];
  EXPECT_EQ(color.offset, 0u);
  // The size is that of the run, 16 for color plus 16 for tint, no longer that of color itself.
  EXPECT_EQ(color.size, 32u);
  ASSERT_NE(color.data, nullptr);
  // kMergedValue marks a value and is not an address of data, so it must be ruled out before the
  // bytes are compared.
  ASSERT_NE(color.data, kMergedValue);
  std::vector<std::uint8_t> expected = countingBytes(1, 16);
  const std::vector<std::uint8_t> tintBytes = countingBytes(101, 16);
  expected.insert(expected.end(), tintBytes.begin(), tintBytes.end());
  EXPECT_EQ(std::memcmp(color.data, expected.data(), 32), 0);
  EXPECT_EQ(tint.offset, 16u);
  EXPECT_EQ(tint.data, kMergedValue);
  EXPECT_EQ(gloss.offset, 48u);
  EXPECT_EQ(gloss.size, 16u);
  // With nothing next to it, gloss keeps a null pointer; its 16 bytes come from the defaults of
  // the record instead.
  EXPECT_EQ(gloss.data, nullptr);
  EXPECT_EQ(gloss.valueRecord, model.searchList.findShaderConstant("gloss_d"));
  EXPECT_GE(gloss.defaultSize, 16u);
  EXPECT_EQ(std::memcmp(gloss.valueRecord->defaults(), countingBytes(201, 16).data(), 16), 0);

  const ShaderEffect* e = m->effect;
  EXPECT_EQ(e->vertexCode, model.searchList.findVertexShaderBinding("vs")->shaderCode());
  EXPECT_EQ(e->renderState, model.searchList.findRenderState("rs"));
  EXPECT_EQ(e->alphaTested, 1);

  // Samplers: their states, and their slots from the pixel resource table.
  const SamplerValue* samplers = m->pixelSamplers->values;
  EXPECT_EQ(samplers[0].samplerState, model.searchList.findSamplerState("linear"));
  EXPECT_EQ(samplers[0].slot, 3);
  EXPECT_EQ(samplers[1].slot, 5);
}

// Values are copied into the run in the order of the set, so a later one wins where they overlap.
// "c" covers 24 to 40 but the run ends at 32, which cuts its copy to 8 bytes; "a2" covers 0 to 16
// and replaces all of "a".
TEST_F(MaterialBindingTest, CopiesIntoARunStayInsideItAndOneValueOwnsItsBuffer) {
  GpuResourceWriter r;
  const std::uint32_t ps = r.shaderCode("PXSH", "ps_code", std::vector<std::uint8_t>(16, 1));
  // "a" and "b" make the run 0-32; "c" starts inside it and reaches past
  // its end; "a2" starts where the run starts.
  const std::uint32_t table = r.uniformTable("SHBI", "t", {{"a", 0, 16}, {"b", 16, 16}, {"c", 24, 16}, {"a2", 0, 16}});
  r.shaderBinding("PXSB", "ps", ps, table, test::kGpuNoOffset);
  r.shaderConstant("a_d", countingBytes(1, 16));
  r.shaderConstant("b_d", countingBytes(21, 16));
  r.shaderConstant("c_d", countingBytes(41, 16));
  r.shaderConstant("a2_d", countingBytes(61, 16));
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.effect(s("e"), s("e.fx"), kNoString, {kNoString, kNoString, 0, kNoString, s("ps"), kNoString});
  w.constantSet({{s("a"), s("a_d")}, {s("b"), s("b_d")}, {s("c"), s("c_d")}, {s("a2"), s("a2_d")}});
  w.material(s("m"), kNoString, 0, kNoString, kNoString, 0, kNoString);
  w.variation(s("v"), {{s("p"), kNoString, 0, kNoString, 0, 0}});
  BoundModel model(w.bytes(), r.bytes());
  bindMaterials(*model.graph, model.searchList);
  const ConstantValue* values = model.primitive(0, 0).material->pixelConstants->values;
  ASSERT_NE(values[0].data, nullptr);
  ASSERT_NE(values[0].data, kMergedValue);
  const auto* run = static_cast<const std::uint8_t*>(values[0].data);
  EXPECT_EQ(values[0].size, 32u);
  EXPECT_EQ(values[1].data, kMergedValue);
  EXPECT_EQ(values[2].data, kMergedValue);
  // "a2" starts at offset 0 like "a" but still gets the marker. Just one value may hold the
  // buffer's address, or the same buffer could be released twice.
  EXPECT_EQ(values[3].data, kMergedValue);
  // "c" wrote the run's last 8 bytes and no further; "a2" came last over "a".
  std::vector<std::uint8_t> expected = countingBytes(61, 16);
  // "b" keeps 21 to 28 at offsets 16 to 23; from 24 on, "c" has put 41 to 48 over its second half.
  const std::vector<std::uint8_t> b = countingBytes(21, 8);
  const std::vector<std::uint8_t> c = countingBytes(41, 8);
  expected.insert(expected.end(), b.begin(), b.end());
  expected.insert(expected.end(), c.begin(), c.end());
  EXPECT_EQ(std::vector<std::uint8_t>(run, run + 32), expected);
}

TEST_F(MaterialBindingTest, ASharedMaterialIsBoundOnceAndAGivenSlotIsKept) {
  BoundModel model(litScene(2), litResources());
  Material* m = model.primitive(0, 0).material;
  // Set before binding, the slot is no longer -1, so the 5 from the resource table must not
  // replace it.
  m->pixelSamplers->values[1].slot = 9;  // the graph gives this one
  std::uint32_t variation = 0, primitive = 0;
  // One primitive at a time through the one-record form.
  bindMaterialsStep(*model.graph, model.searchList, variation, primitive);
  EXPECT_EQ(m->pixelSamplers->values[1].slot, 9);
  // The false offset is a probe: binding the material a second time would put 48 back.
  m->pixelConstants->values[1].offset = 12345;
  bindMaterials(*model.graph, model.searchList);
  EXPECT_EQ(m->pixelConstants->values[1].offset, 12345u);  // not bound again
  const Primitive& a = model.primitive(0, 0);
  const Primitive& b = model.primitive(0, 1);
  EXPECT_EQ(a.material, b.material);
  ASSERT_NE(b.vertexBuffers, nullptr);
  // The primitives share the material and name the same mesh, yet each has vertex and index
  // buffers of its own.
  EXPECT_NE(a.vertexBuffers, b.vertexBuffers);
  EXPECT_NE(a.indexBuffer, b.indexBuffer);
}

TEST_F(MaterialBindingTest, SamplerDescriptionsFromTheRecordAndTheRenderSettings) {
  struct Case {
    const char* what;
    SamplerStateRecord record;
    std::uint32_t slot;
    bool lodBiasMax;
    bool forceLinear;
    // D3D11 packs the filter as mip + 4 * mag + 16 * min. Min and mip linear give 16 + 1 = 17, all
    // three linear give 21, and 85 is the anisotropic filter.
    std::uint32_t filter;
    std::uint32_t anisotropy;
    float bias;
  };
  const Case cases[] = {
      {"min 1, mag 0, mip 1", {1, 0, 1, 0, 3, 3, 31}, 0, false, false, 17, 1, 0.0f},
      {"all point", {0, 0, 0, 0, 1, 1, 31}, 0, false, false, 0, 1, 0.0f},
      {"anisotropic whatever mag and mip say", {85, 1, 1, 0, 1, 1, 31}, 0, false, false, 85, 4, 0.0f},
      {"LOD code 39", {1, 1, 1, 0, 1, 1, 39}, 0, false, false, 21, 1, 1.0f},
      {"global bias on slot 2", {1, 1, 1, 0, 1, 1, 39}, 2, false, false, 21, 1, 1.5f},
      {"no global bias on slot 6", {1, 1, 1, 0, 1, 1, 39}, 6, false, false, 21, 1, 1.0f},
      {"LodBiasMax", {1, 1, 1, 0, 1, 1, 39}, 0, true, false, 21, 1, 0.0f},
      {"forced linear", {0, 0, 0, 0, 1, 1, 31}, 0, false, true, 21, 1, 0.0f},
      {"stray filter values read as linear", {7, 0, 0, 0, 1, 1, 31}, 0, false, false, 16, 1, 0.0f},
  };
  RenderConfig* config = RenderConfig::getInstance();
  ASSERT_NE(config, nullptr);
  for (const Case& c : cases) {
    config->lodBiasMax = c.lodBiasMax;
    config->magFilterLinear = config->minFilterLinear = config->mipFilterEnable = c.forceLinear;
    // Any slot but 0 gets a global bias of 0.5. Slot 2 adds it to the record's 1.0 and reaches
    // 1.5; slot 6 has the same setting but must stay at 1.0.
    config->textureLodBias = c.slot == 0 ? 0.0f : 0.5f;
    // Each case needs a new texture, because one that already has a sampler ignores later records.
    Texture texture;
    applySamplerState(&c.record, &texture, c.slot);
    ASSERT_NE(texture.sampler_, nullptr) << c.what;
    d3d::SamplerDesc desc;
    texture.getSamplerDesc(&desc);
    EXPECT_EQ(desc.filter, c.filter) << c.what;
    EXPECT_EQ(desc.maxAnisotropy, c.anisotropy) << c.what;
    EXPECT_EQ(desc.mipLodBias, c.bias) << c.what;
    EXPECT_EQ(desc.addressU, c.record.addressU) << c.what;
    EXPECT_EQ(desc.addressW, d3d::kAddressWrap) << c.what;
    // A texture that has its sampler keeps it.
    const d3d::SamplerState* first = texture.sampler_;
    // This record differs from every case in its address modes, and it must still leave the first
    // sampler in place.
    const SamplerStateRecord other{0, 0, 0, 0, 2, 2, 31};
    applySamplerState(&other, &texture, c.slot);
    EXPECT_EQ(texture.sampler_, first) << c.what;
  }
}

// Layer sub-threads may draw one texture at once: one of them gives it its
// sampler, the others find it there.
TEST_F(MaterialBindingTest, ThreadsDrawingOneTextureGiveItExactlyOneSampler) {
  Texture texture;
  const SamplerStateRecord record{1, 1, 1, 0, 1, 1, 31};
  // The count is taken before the threads start. A rise of exactly one over 400 calls shows that
  // threads which came too late did not create a sampler and drop it.
  const std::uint32_t before = d3d::creationCounts(device_).samplerStates;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&texture, &record] {
      for (int i = 0; i < 100; ++i) applySamplerState(&record, &texture, 0);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_NE(texture.sampler_, nullptr);
  EXPECT_EQ(d3d::creationCounts(device_).samplerStates, before + 1);
}

// A draw command binds a texture (getSampler, without the material's lock)
// while a layer sub-thread's material gives it its sampler: the binder sees
// the fallback or the new sampler, never a torn pointer (under TSan: no
// race).
TEST_F(MaterialBindingTest, BindingReadsTheSamplerWhileAMaterialGivesIt) {
  Texture texture;
  const SamplerStateRecord record{1, 1, 1, 0, 1, 1, 31};
  // A texture without a sampler hands out a fallback. It is taken from a temporary and must be the
  // same one that texture returns, since the loop below compares against it.
  d3d::SamplerState* const fallback = Texture().getSampler();
  std::atomic<bool> tornRead{false};
  std::thread binder([&] {
    // The loop is bounded, so the binder ends even if it never sees the new sampler. The first
    // pointer other than the fallback ends it early, and a null there counts as torn.
    for (int i = 0; i < 100000; ++i) {
      d3d::SamplerState* bound = texture.getSampler();
      if (bound != fallback) {
        tornRead.store(bound == nullptr);
        return;
      }
    }
  });
  std::thread material([&] { applySamplerState(&record, &texture, 0); });
  // Both threads are joined before sampler_ is read directly, as that plain read must not run
  // beside the write.
  material.join();
  binder.join();
  EXPECT_FALSE(tornRead.load());
  ASSERT_NE(texture.sampler_, nullptr);
  EXPECT_EQ(texture.getSampler(), texture.sampler_);
}

TEST_F(MaterialBindingTest, TexturesBindWithTheirSamplersAndTheMapReplacesReadyOnes) {
  BoundModel model(litScene(1), litResources());
  bindMaterials(*model.graph, model.searchList);
  Material& material = *model.primitive(0, 0).material;
  const std::vector<std::uint8_t> dds = test::makeDds2D(4, 4, 1, 87).bytes();
  Texture own;
  ASSERT_TRUE(own.createFromDdsMemory(dds.data(), dds.size()));
  // The graph now points at a local texture that is destroyed before the model. The pointer is
  // therefore cleared at the end of the test.
  material.pixelSamplers->values[0].texture = &own;  // "diffuse", slot 3
  std::map<std::uint32_t, Texture> replacements;
  Texture& replacement = replacements[crc32String("tex_n.dds")];  // "normalMap", slot 5
  ASSERT_TRUE(replacement.createFromDdsMemory(dds.data(), dds.size()));
  // Indexing the map creates an empty texture, so the name is present but has nothing to draw.
  replacements[crc32String("tex_d.dds")];  // never ready: the value's own is drawn

  // The second argument is the material drawn last. When it is the same material the call returns
  // without binding, so this check has to come before the call that gives own its sampler.
  material.bindTextures(immediate_, &material, &replacements, true);  // drawn just before: nothing
  EXPECT_EQ(own.sampler_, nullptr);
  material.bindTextures(immediate_, nullptr, &replacements, true);
  EXPECT_NE(own.sampler_, nullptr);
  EXPECT_NE(replacement.sampler_, nullptr);
  EXPECT_EQ(material.findTexture(5, replacements), &replacement);
  // findTexture returns the map's entry even when it is not ready; falling back to the value's own
  // texture is left to bindTextures. Slot 7 belongs to no sampler and gives null.
  EXPECT_EQ(material.findTexture(3, replacements), &replacements[crc32String("tex_d.dds")]);
  EXPECT_EQ(material.findTexture(7, replacements), nullptr);
  material.pixelSamplers->values[0].texture = nullptr;
}

TEST_F(MaterialBindingTest, BlendModesKeepTheDestinationAlpha) {
  struct Case {
    std::uint32_t mode;
    bool enabled;
    std::uint32_t source, destination;
  };
  // The order of the cases matters. The context keeps its blend state between calls, and modes 4
  // and 0 switch blending off without touching the factors, so they expect those that mode 7 left.
  const Case cases[] = {{1, true, d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha},
                        {2, true, d3d::kBlendSrcAlpha, d3d::kBlendOne},
                        {3, true, d3d::kBlendZero, d3d::kBlendInvSrcAlpha},
                        {5, true, d3d::kBlendZero, d3d::kBlendSrcColor},
                        {7, true, d3d::kBlendDestColor, d3d::kBlendOne},
                        {4, false, d3d::kBlendDestColor, d3d::kBlendOne},  // factors unchanged
                        {0, false, d3d::kBlendDestColor, d3d::kBlendOne}};
  for (const Case& c : cases) {
    applyBlendMode(*context_, c.mode);
    const d3d::RenderTargetBlendDesc& target = context_->blendDesc().renderTarget[0];
    EXPECT_EQ(target.blendEnable, c.enabled) << c.mode;
    EXPECT_EQ(target.srcBlend, c.source) << c.mode;
    EXPECT_EQ(target.destBlend, c.destination) << c.mode;
    // A source factor of zero and a destination factor of one under addition give 0 * source + 1 *
    // destination, so the target's alpha is unchanged in every mode.
    EXPECT_EQ(target.srcBlendAlpha, d3d::kBlendZero) << c.mode;
    EXPECT_EQ(target.destBlendAlpha, d3d::kBlendOne) << c.mode;
    EXPECT_EQ(target.blendOpAlpha, d3d::kBlendOpAdd) << c.mode;
  }
}

// ---- Queries ----

TEST_F(MaterialBindingTest, QueriesByNameAndTheTexturesStillMissing) {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.samplerSet({{s("diffuse"), s("b.dds"), kNoString}, {s("normal"), s("a.dds"), kNoString}});
  w.samplerSet({{s("detail"), s("b.dds"), kNoString}});
  w.material(s("m0"), kNoString, kNoString, kNoString, 1, kNoString, 0);
  w.material(s("m1"), kNoString, kNoString, kNoString, kNoString, kNoString, 1);
  w.variation(s("main"), {{s("body"), kNoString, 0, kNoString, 0, 0}, {s("head"), kNoString, 0, kNoString, 1, 0}});
  w.variation(s("alt"), {{s("head"), kNoString, 0, kNoString, 1, 0}});
  // A second, empty "main" checks that the first variation of a name wins.
  w.variation(s("main"), {});
  w.node(test::kNoNode, test::kNoNode, s("root"));
  BoundModel model(w.bytes(), litResources());
  const SceneGraph& graph = *model.graph;
  EXPECT_EQ(findVariation(graph, "alt"), 1u);
  EXPECT_EQ(findVariation(graph, "main"), 0u);
  // Names are compared with case. An unknown name and a null one both give 0xFFFFFFFF, since 0 is
  // a valid index.
  EXPECT_EQ(findVariation(graph, "Main"), 0xFFFFFFFFu);
  EXPECT_EQ(findVariation(graph, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(findPrimitive(graph.variations[0], "head"), 1u);
  EXPECT_EQ(findPrimitive(graph.variations[0], "tail"), 0xFFFFFFFFu);
  ASSERT_NE(rootNode(graph), nullptr);
  EXPECT_STREQ(rootNode(graph)->name, "root");

  std::vector<std::string> missing;
  // The walk goes by primitive and keeps duplicates: "body" gives three names through m0, and the
  // "head" of each variation gives "b.dds" through m1, five in all.
  listMissingTextureNames(graph, missing);
  // m0: its vertex set ("b"), then its pixel set ("b", "a"); m1: "b".
  EXPECT_EQ(missing, (std::vector<std::string>{"b.dds", "b.dds", "a.dds", "b.dds", "b.dds"}));
  std::vector<const char*> names;
  collectTextureNames(graph, names);
  ASSERT_EQ(names.size(), 2u);  // every "b.dds" is the one string of the strings block
  // The elements are pointers, so sorted means by address, not by alphabet.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  EXPECT_FALSE(hasBoundTextures(graph));
  Texture texture;
  model.primitive(0, 0).material->pixelSamplers->values[0].texture = &texture;
  EXPECT_TRUE(hasBoundTextures(graph));
  missing.clear();
  listMissingTextureNames(graph, missing);
  // The texture was set on one value of the pixel set of m0, so a single "b.dds" drops out of the
  // five; the same name in the other set is still missing.
  EXPECT_EQ(missing.size(), 4u);
  // The local texture is about to go out of scope, so the graph must let go of it first.
  model.primitive(0, 0).material->pixelSamplers->values[0].texture = nullptr;
}

TEST_F(MaterialBindingTest, BufferMapsAreFreedAndEmptied) {
  BoundModel model(litScene(2), litResources());
  Primitive& p = model.primitive(0, 1);
  // The blocks come from malloc because the map owns them and the release frees them. They sit on
  // the second primitive, so a walk that stopped after the first would leave them there.
  p.resources[2] = std::malloc(64);
  p.resources[7] = std::malloc(16);
  releasePrimitiveBufferMaps(*model.graph);
  EXPECT_TRUE(p.resources.empty());
  // A second release must find an empty map; pointers left behind would be freed twice.
  releasePrimitiveBufferMaps(*model.graph);  // nothing left to free
  EXPECT_TRUE(p.resources.empty());
}

}  // namespace
}  // namespace ovn
