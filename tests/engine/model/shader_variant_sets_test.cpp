/*
 * Builds shader blobs in memory, turns them into vertex and pixel sets, and reads the sets back by
 * the address of their bytecode. Sets are made directly, from a shader pack, or from a primitive
 * whose material has been bound, and a second request for the same blob adds a reference instead
 * of a second set. Input layouts hang off a vertex set under a key computed from the mesh
 * geometry. Because lookups go by address, a blob's vector has to stay alive and unmoved for as
 * long as its set is in use.
 */
#include "engine/model/shader_variant_sets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/render/device/mesh_geometry.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/engine/render/device/mesh_geometry_builder.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::BoundModel;
using test::GpuResourceWriter;
using test::kNoString;
using test::SceneStreamWriter;

using ShaderVariantSetsTest = test::ModelTest;

// Keeps the list order, so one comparison checks both which uniforms are present and how they are
// ordered.
std::vector<std::string> uniformNames(const std::vector<UniformEntry>& uniforms) {
  std::vector<std::string> out;
  for (const UniformEntry& u : uniforms) out.push_back(u.name);
  return out;
}

// The record borrows the blob's bytes. Passing a temporary vector would leave it with a dangling
// pointer.
ShaderCodeRecord codeOf(const std::vector<std::uint8_t>& blob) {
  return ShaderCodeRecord{blob.data(), nullptr, static_cast<std::uint32_t>(blob.size())};
}

// ---- Invalid input ----

TEST_F(ShaderVariantSetsTest, NothingIsFoundForBlobsWithoutSets) {
  // This blob is well formed but no set was created for it, so the null results below come from
  // the missing set and not from unreadable bytecode.
  const std::vector<std::uint8_t> blob = test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0)});
  const ShaderCodeRecord code = codeOf(blob);
  EXPECT_EQ(findVpSet(blob.data()), nullptr);
  EXPECT_EQ(vertexShaderOf(&code), nullptr);
  EXPECT_EQ(findInputLayout(&code, 1), nullptr);
  EXPECT_EQ(fragmentShaderOf(&code), nullptr);
  EXPECT_EQ(vertexShaderOf(nullptr), nullptr);
  EXPECT_FALSE(createVpSet(nullptr, nullptr, 0, nullptr));
  // A blob the device cannot take still gets its set, without a shader.
  const std::vector<std::uint8_t> junk(40, 0x33);
  // Success here means that a set exists, not that a shader does. A caller that needs the shader
  // has to test pixelShader_ as well.
  ASSERT_TRUE(createFpSet(nullptr, junk.data(), junk.size()));
  ASSERT_NE(findFpSet(junk.data()), nullptr);
  EXPECT_EQ(findFpSet(junk.data())->fragmentShader->pixelShader_, nullptr);
  // The set is drained while junk is still alive. Left behind, it would stay filed under an
  // address that a later allocation could reuse.
  test::drainShaderSets(junk.data());
}

// ---- Stated values ----

TEST_F(ShaderVariantSetsTest, StreamsLaidOutAlikeShareOneLayoutAndOffsetsAreWritten) {
  const std::vector<std::uint8_t> blob =
      test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0), d3d::parameter("COLOR", 0, 1),
                              d3d::parameter("TEXCOORD", 0, 2), d3d::parameter("NORMAL", 0, 3)});
  const auto entry = [](std::uint32_t offset, std::uint32_t slot, std::uint32_t size, std::uint32_t format) {
    return MeshVertexFormat{offset, slot, size, format};
  };
  // Sizes 12, 4, 8 in slot 0, with a slot-1 element between them.
  MeshGeometryBuilder a;
  // The 99s are placeholders that createVpSet must overwrite. Offsets run per slot: slot 0 gets 0,
  // then 12, then 12 + 4 = 16, while the slot 1 element starts again at 0 and does not advance
  // slot 0. Slot 0 ends at 16 + 8 = 24, its stride.
  a.formats({entry(99, 0, 12, test::kFloat3), entry(99, 0, 4, test::kUnorm4), entry(99, 1, 12, test::kFloat3),
             entry(99, 0, 8, test::kFloat2)})
      .stream(nullptr, 0, 24)
      .stream(nullptr, 0, 12);
  MeshGeometryBuilder b;  // the same formats, other offsets
  b.formats({entry(0, 0, 12, test::kFloat3), entry(40, 0, 4, test::kUnorm4), entry(4, 1, 12, test::kFloat3),
             entry(8, 0, 8, test::kFloat2)})
      .stream(nullptr, 0, 24)
      .stream(nullptr, 0, 12);
  MeshGeometryBuilder c;  // another format
  c.formats({entry(0, 0, 16, test::kFloat4), entry(0, 0, 4, test::kUnorm4), entry(0, 1, 12, test::kFloat3),
             entry(0, 0, 8, test::kFloat2)})
      .stream(nullptr, 0, 28)
      .stream(nullptr, 0, 12);
  // Any non-null value would do; it makes the null expected after createVpSet a real change.
  a.geometry().runtimeSlot_ = &a;
  for (MeshGeometryBuilder* builder : {&a, &b, &c}) {
    // One blob with three geometries gives one set with three references. Streams a and b share a
    // key and c has its own, so the set ends up with two layouts.
    ASSERT_TRUE(createVpSet(&builder->geometry(), blob.data(), blob.size(), nullptr));
  }
  EXPECT_EQ(a.geometry().runtimeSlot_, nullptr);
  const std::uint32_t offsets[4] = {a.formatEntries()[0].alignedOffset, a.formatEntries()[1].alignedOffset,
                                    a.formatEntries()[2].alignedOffset, a.formatEntries()[3].alignedOffset};
  EXPECT_EQ(offsets[0], 0u);
  EXPECT_EQ(offsets[1], 12u);
  EXPECT_EQ(offsets[2], 0u);
  EXPECT_EQ(offsets[3], 16u);

  const VpSet* set = findVpSet(blob.data());
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->refCount(), 3);
  EXPECT_EQ(set->inputLayoutCount(), 2u);
  // layoutKey returns the key remembered for a geometry, while computeLayoutKey works it out
  // afresh. The two must agree, or layouts would be filed under one key and searched under
  // another.
  EXPECT_EQ(layoutKey(a.geometry()), computeLayoutKey(a.geometry()));
  EXPECT_EQ(layoutKey(a.geometry()), layoutKey(b.geometry()));
  EXPECT_NE(layoutKey(a.geometry()), layoutKey(c.geometry()));
  const ShaderCodeRecord code = codeOf(blob);
  EXPECT_NE(findInputLayout(&code, layoutKey(a.geometry())), nullptr);
  EXPECT_NE(findInputLayout(&code, layoutKey(c.geometry())), nullptr);

  // Three references: the set goes with the third release.
  ShaderManager* manager = ShaderManager::getInstance();
  manager->releaseVertexEntry(blob.data());
  manager->releaseVertexEntry(blob.data());
  EXPECT_EQ(findVpSet(blob.data()), set);
  manager->releaseVertexEntry(blob.data());
  EXPECT_EQ(findVpSet(blob.data()), nullptr);
  // Remembered keys belong to geometries owned by these local builders, so they are dropped before
  // the builders go. Afterwards layoutKey answers 0, meaning that no key is remembered.
  for (MeshGeometryBuilder* builder : {&a, &b, &c}) forgetLayoutKey(builder->geometry());
  EXPECT_EQ(layoutKey(a.geometry()), 0u);
}

TEST_F(ShaderVariantSetsTest, ThirdPairBuildsItsLayoutAgainstTheFirstPairsInputs) {
  // Pair 0 reads NORMAL from register 0 and POSITION from register 1, as
  // the stream lays them out; pair 2 reads POSITION only.
  const std::vector<std::uint8_t> vs0 =
      test::vertexShaderBlob({d3d::parameter("NORMAL", 0, 0), d3d::parameter("POSITION", 0, 1)}, {}, 1);
  const std::vector<std::uint8_t> vs1 =
      test::vertexShaderBlob({d3d::parameter("NORMAL", 0, 0), d3d::parameter("POSITION", 0, 1)}, {}, 2);
  const std::vector<std::uint8_t> vs2 = test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0)}, {}, 3);
  const std::vector<std::uint8_t> ps0 = test::pixelShaderBlob({}, {}, 11);
  const std::vector<std::uint8_t> ps1 = test::pixelShaderBlob({}, {}, 12);
  const std::vector<std::uint8_t> ps2 = test::pixelShaderBlob({}, {}, 13);
  ShaderPackPrograms pack;
  pack.pairCount = 3;
  // The tuples carry pointers rather than vectors, because the pack stores data() addresses.
  // Copies made for the loop would leave the pack pointing at freed bytes.
  for (const auto& [i, vs, ps] : {std::tuple{0, &vs0, &ps0}, std::tuple{1, &vs1, &ps1}, std::tuple{2, &vs2, &ps2}}) {
    pack.vertexPrograms[i] = {vs->data(), vs->size()};
    pack.pixelPrograms[i] = {ps->data(), ps->size()};
  }
  // Format entries hold no semantic names. The first twelve bytes are the normal because vs0 reads
  // NORMAL from register 0; vs2 taken alone has POSITION at that register, which does not match
  // this stream.
  MeshGeometryBuilder stream;
  stream.formats({MeshVertexFormat{0, 0, 12, test::kFloat3}, MeshVertexFormat{0, 0, 12, test::kFloat3}})
      .stream(nullptr, 0, 24);
  ASSERT_TRUE(createShaderPackSets(&stream.geometry(), pack));
  const std::uint32_t key = layoutKey(stream.geometry());
  // A key describes the stream and not the shader, so the same key must find a layout in both
  // sets.
  for (const void* blob : {pack.vertexPrograms[0].data, pack.vertexPrograms[2].data}) {
    ASSERT_NE(findVpSet(blob), nullptr);
    EXPECT_NE(findVpSet(blob)->inputLayout(key), nullptr);
  }
  for (const std::vector<std::uint8_t>* blob : {&vs0, &vs1, &vs2, &ps0, &ps1, &ps2}) {
    test::drainShaderSets(blob->data());
  }
}

// Shaders that declare material values: the vertex shader "world", an
// unused constant, "color" and "tint"; the pixel shader "color", "rim" (12
// bytes) and "shine" (32 bytes), all also declared by the vertex shader.
struct MaterialShaders {
  // The fourth argument of 0 marks "unused" as a constant the shader does not read. Offsets differ
  // from those in the pixel shader below, for example "color" at 80 here and at 0 there, so a test
  // can tell which stage an offset came from.
  std::vector<std::uint8_t> vs = test::vertexShaderBlob(
      {d3d::parameter("POSITION", 0, 0)},
      {d3d::variable("world", 0, 64), d3d::variable("unused", 64, 16, 0), d3d::variable("color", 80, 16),
       d3d::variable("tint", 96, 16), d3d::variable("rim", 112, 12), d3d::variable("shine", 128, 32)});
  std::vector<std::uint8_t> ps = test::pixelShaderBlob(
      {d3d::variable("color", 0, 16), d3d::variable("rim", 16, 12), d3d::variable("shine", 32, 32)},
      {d3d::sampler("samp", 0), d3d::texture("diffuse", 3)});
};

// A model whose one material supplies "world" to the vertex stage and
// "color", "rim", "shine" to the pixel stage, over shaders of those blobs.
std::vector<std::uint8_t> materialScene() {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.effect(s("e"), s("e.fx"), kNoString, {kNoString, kNoString, 0, s("vs"), s("ps"), kNoString});
  // The material refers to constant sets by the order they are written: 0 for the vertex stage, 1
  // for the pixel stage. Swapping these two calls would swap the stages' values.
  w.constantSet({{s("world"), s("world_d")}});
  w.constantSet({{s("color"), s("color_d")}, {s("rim"), s("rim_d")}, {s("shine"), s("shine_d")}});
  w.material(s("m"), kNoString, 0, 0, kNoString, 1, kNoString);
  // Both primitives use material 0 and name no stream, so they lead to the same two blobs.
  w.variation(s("v"), {{s("p"), kNoString, 0, kNoString, 0, 0}, {s("q"), kNoString, 0, kNoString, 0, 0}});
  return w.bytes();
}

std::vector<std::uint8_t> materialResources(const MaterialShaders& shaders) {
  GpuResourceWriter w;
  const std::uint32_t vs = w.shaderCode("VXSH", "vs_code", shaders.vs);
  const std::uint32_t ps = w.shaderCode("PXSH", "ps_code", shaders.ps);
  w.shaderBinding("VXSB", "vs", vs, w.uniformTable("SHBI", "vc", {{"world", 0, 64}}), test::kGpuNoOffset);
  // These offsets deliberately disagree with the pixel blob, which has "rim" at 16 and "shine" at
  // 32. An offset taken from this table instead of the bytecode would be noticed.
  w.shaderBinding("PXSB", "ps", ps,
                  w.uniformTable("SHBI", "pc", {{"color", 0, 16}, {"rim", 32, 12}, {"shine", 64, 32}}),
                  test::kGpuNoOffset);
  std::vector<std::uint8_t> color(16);
  // The bytes run from 0xC0 to 0xCF, so checking the first and the last shows that the whole
  // 16-byte value arrived.
  for (std::size_t i = 0; i < color.size(); ++i) color[i] = static_cast<std::uint8_t>(0xC0 + i);
  w.shaderConstant("world_d", std::vector<std::uint8_t>(64, 1));
  w.shaderConstant("color_d", color);
  w.shaderConstant("rim_d", std::vector<std::uint8_t>(12, 2));
  w.shaderConstant("shine_d", std::vector<std::uint8_t>(32, 3));
  return w.bytes();
}

TEST_F(ShaderVariantSetsTest, MaterialValuesLeaveTheUniformListsAndSixteenBytePixelValuesAreShared) {
  MaterialShaders shaders;
  BoundModel model(materialScene(), materialResources(shaders));
  // Materials are bound first, because the sets are reached through p.material->effect and pruned
  // by the values the material supplies.
  bindMaterials(*model.graph, model.searchList);
  Primitive& p = model.primitive(0, 0);
  createPrimitiveShaderSets(p);
  const ShaderEffect* effect = p.material->effect;
  VpSet* vp = findVpSet(effect->vertexCode->bytecode);
  FpSet* fp = findFpSet(effect->pixelCode->bytecode);
  ASSERT_NE(vp, nullptr);
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(vertexShaderOf(effect->vertexCode), vp->vertexShader);
  EXPECT_EQ(fragmentShaderOf(effect->pixelCode), fp->fragmentShader);
  // The material supplies all three pixel constants. The sampler and the texture are absent as
  // well, unlike in the set of an attached pack.
  EXPECT_EQ(uniformNames(fp->uniforms), std::vector<std::string>{});
  // "world" is the material's, "unused" is not read, "color" moved to the
  // shared constants; "rim" (12 bytes) and "shine" (32) stay.
  EXPECT_EQ(uniformNames(vp->uniforms), (std::vector<std::string>{"tint", "rim", "shine"}));
  ASSERT_EQ(vp->sharedConstants.size(), 1u);
  const SharedConstant& shared = vp->sharedConstants[0];
  EXPECT_STREQ(shared.name, "color");
  // 80 is where the vertex shader keeps "color"; the pixel shader has it at 0. The value comes
  // from the pixel stage's material data, but the place to write it is the vertex stage's.
  EXPECT_EQ(shared.paramInfo.offset, 80u);
  EXPECT_EQ(shared.value[0], 0xC0);
  EXPECT_EQ(shared.value[15], 0xCF);
  const UniformEntry& tint = vp->uniforms[0];
  EXPECT_EQ(tint.nameId, crc32String("tint"));
  EXPECT_EQ(tint.providerIndex, -1);

  // Filling a list that is not empty changes nothing; the second primitive
  // adds references to the same sets.
  fillVertexUniformList(effect->vertexCode);
  EXPECT_EQ(vp->uniforms.size(), 3u);
  createPrimitiveShaderSets(model.primitive(0, 1));
  EXPECT_EQ(vp->refCount(), 2);
  EXPECT_EQ(fp->refCount(), 2);

  registerConstantBindings(p, effect->vertexCode->bytecode, effect->pixelCode->bytecode);
  ASSERT_EQ(fp->constantBindings.size(), 3u);
  EXPECT_EQ(fp->constantBindings[1].valueNameId, crc32String("rim"));
  // The offset follows the pixel bytecode: 16, not the 32 of the resource's uniform table nor the
  // 112 of the vertex shader.
  EXPECT_EQ(fp->constantBindings[1].paramInfo.offset, 16u);
  ASSERT_EQ(vp->constantBindings.size(), 1u);
  EXPECT_EQ(vp->constantBindings[0].paramInfo.size, 64u);
  // Registering the same primitive again must not append, so the count stays at 3 instead of
  // becoming 6.
  registerConstantBindings(p, effect->vertexCode->bytecode, effect->pixelCode->bytecode);
  EXPECT_EQ(fp->constantBindings.size(), 3u);
}

TEST_F(ShaderVariantSetsTest, AttachedPackReplacesTheMaterialsShaders) {
  // The pack's programs: pair 0 skinned, with the same constants.
  const std::vector<std::uint8_t> vs0 = test::vertexShaderBlob(
      {d3d::parameter("POSITION", 0, 0), d3d::parameter("BLENDINDICES", 0, 1), d3d::parameter("BLENDWEIGHT", 0, 2)},
      {d3d::variable("world", 0, 64), d3d::variable("color", 64, 16), d3d::variable("fog", 80, 16)}, 21);
  const std::vector<std::uint8_t> ps0 =
      test::pixelShaderBlob({d3d::variable("color", 0, 16), d3d::variable("rim", 16, 12)},
                            {d3d::sampler("samp", 0), d3d::texture("diffuse", 3)}, 22);
  MaterialShaders own;
  BoundModel model(materialScene(), materialResources(own));
  bindMaterials(*model.graph, model.searchList);
  ShaderPackPrograms pack;
  pack.pairCount = 1;
  pack.vertexPrograms[0] = {vs0.data(), vs0.size()};
  pack.pixelPrograms[0] = {ps0.data(), ps0.size()};
  Primitive& p = model.primitive(0, 0);
  ASSERT_TRUE(attachShaderPack(p, *p.material, pack));
  const ShaderEffect* effect = p.material->effect;
  // The effect's code record now points straight at the pack's bytes. The blobs are declared
  // before the model, so they are destroyed after it.
  EXPECT_EQ(effect->vertexCode->bytecode, vs0.data());
  EXPECT_EQ(effect->vertexCode->bytecodeSize, vs0.size());
  EXPECT_EQ(effect->pixelCode->bytecode, ps0.data());
  // The skin kind is classified anew from the pack's shader, whose inputs include BLENDINDICES and
  // BLENDWEIGHT; the material's own shader reads just POSITION.
  EXPECT_EQ(p.skinKind, Primitive::kSkinned);
  // Resources are listed in pack sets; material values are pruned.
  EXPECT_EQ(uniformNames(findFpSet(ps0.data())->uniforms), (std::vector<std::string>{"samp", "diffuse"}));
  // "world" is a material value and "color" becomes a shared constant, which leaves "fog" as the
  // one value still to be supplied.
  EXPECT_EQ(uniformNames(findVpSet(vs0.data())->uniforms), (std::vector<std::string>{"fog"}));
  EXPECT_EQ(findVpSet(vs0.data())->sharedConstants.size(), 1u);
  EXPECT_EQ(findFpSet(ps0.data())->uniforms[1].paramInfo.offset, 3u);  // its register
}

}  // namespace
}  // namespace ovn
