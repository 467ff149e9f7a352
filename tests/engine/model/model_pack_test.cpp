// Model packs through the loader (LoadModel, LH_Model), compiled shader
// packs (LoadCSP, MultiMaterial), the block table they share, the joint
// palette size, the animation skeleton check and the draw-time render state
// of a material.
#include "engine/model/model_pack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/animation/animation_skeleton.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/model/joint_palette.h"
#include "engine/model/pack_blocks.h"
#include "engine/model/scene_conditions.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_pack.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/texture.h"
#include "platform/file/file.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/pack_block_writer.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::GpuResourceWriter;
using test::kNoString;
using test::PackBlock;
using test::SceneStreamWriter;

using Bytes = std::vector<std::uint8_t>;

// Overwrites four bytes in the machine's byte order, which lets a test spoil one field of a
// well-formed file. Nothing checks the range: the caller must keep at + 4 within the size of
// bytes. memcpy also allows an offset that is not aligned.
void putWord(Bytes& bytes, std::uint64_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

using test::triangleResources;

// count primitives of one material whose effect file is effectFile, and a
// pixel sampler value (so a texture can be given to it).
Bytes scene(std::uint32_t count, const char* effectFile = "lit.fx", const char* name = "hero") {
  // Strings go into the stream as the numbers that str() returns, so a name must be registered
  // with the same writer that uses it.
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.names(s(name), kNoString);
  w.passState({0, 1, 0, 1, s("Normal"), 0, 1, 1});
  w.effect(s("lit"), s(effectFile), kNoString, {kNoString, kNoString, 0, s("vs"), s("ps"), kNoString});
  w.samplerSet({{s("diffuse"), s("tex_d.dds"), kNoString}});
  // The first 0 is the number of the effect written above and the last 0 that of the sampler set,
  // so both must be in the stream under those numbers.
  w.material(s("skin"), kNoString, 0, kNoString, kNoString, kNoString, 0);
  std::vector<std::vector<std::uint32_t>> primitives;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The fifth word is the material number. All primitives give 0 and so share one material and
    // one sampler: what a test does to the sampler of primitive 0 holds for the others too.
    primitives.push_back({s(("p" + std::to_string(i)).c_str()), kNoString, 0, s("tri"), 0, 0});
  }
  w.variation(s("main"), primitives);
  return w.bytes();
}

// openNode() leaves the node's chunk open for nested chunks, so the close() here is what ends it.
// The result serves as block 2, the scene conditions.
Bytes nodeOnlyConditions() {
  SceneStreamWriter w;
  w.openNode(kNoString, kNoString, w.str("root"));
  w.body.close();
  return w.bytes();
}

// A chain in which joint 0 has no parent and joint j hangs from j - 1. For 3 joints the pairs are
// {0, 0x4000}, {1, 0} and {2, 1}, where bit 0x4000 marks a missing parent. The default pose is
// sized to match, since the check compares pairs with the number of tracks.
Bytes skeletonOf(std::uint32_t joints) {
  test::AnimationSkeletonSpec spec;
  spec.defaultPose.resize(joints);
  for (std::uint16_t j = 0; j < joints; ++j) spec.pairs.push_back({j, static_cast<std::uint16_t>(j ? j - 1 : 0x4000)});
  return test::writeAnimationSkeleton(spec);
}

class ModelPackTest : public test::ModelLoaderTest {
protected:
  // Lets the fixture release the handles that load() collected, which would otherwise live as long
  // as the test object.
  void dropLoads() override { handles_.clear(); }

  // Stores the file first, then requests it through a new handle. The request is just queued on
  // return; the caller has to run settle() or loader_->update() before it looks at results.
  LH_Model& load(const std::string& path, const Bytes& pack, bool stepwise = false) {
    addFile(path, pack);
    handles_.emplace_back(std::make_unique<LH_Model>());
    handles_.back()->load(path.c_str(), stepwise, false);
    return *handles_.back();
  }
  // Counts notices whose whole text equals the argument, so a test can tell "once" from "at least
  // once". With no message list the count is 0.
  static int noticeCount(const std::string& text) {
    int n = 0;
    ErrorMessage* list = ErrorMessage::instance_;
    for (std::uint64_t i = 0; list && i < list->count(); ++i) n += text == list->entry(i)->text ? 1 : 0;
    return n;
  }

  // Held by pointer so that the references load() returns stay valid when the vector grows.
  std::vector<std::unique_ptr<LH_Model>> handles_;
};

// ---- Invalid input ----

TEST(PackBlocks, DamagedTablesAreRefusedWhole) {
  // Three blocks: 8 bytes, an absent one and 4 bytes. The absent one still counts, which is why
  // count is 3 below.
  const Bytes good = test::writePackBlocks({Bytes(8, 1), std::nullopt, Bytes(4, 2)});
  struct Case {
    const char* what;
    std::uint64_t at;
    std::uint32_t value;
  };
  // Each case spoils one word of the good table. 0xFFFFFFFF and 0x80000000 are negative as signed
  // numbers, and the size of block 2 grows from 4 to 5, a single byte too many, to test the exact
  // limit.
  const Case cases[] = {
      {"negative count", test::kPackCountOffset, 0xFFFFFFFFu},
      {"count past the file", test::kPackCountOffset, 0x10000000u},
      {"negative offset", test::packOffsetWord(0), 0x80000000u},
      {"block past the file", test::packSizeWord(3, 2), 5},
      {"offset past the file", test::packOffsetWord(2), 0x7FFFFFF0u},
  };
  PackBlocks blocks;
  ASSERT_TRUE(readPackBlocks(good.data(), good.size(), &blocks));
  EXPECT_EQ(blocks.count, 3);
  EXPECT_EQ(blocks.block(1).data, nullptr);  // offset 0: absent
  EXPECT_EQ(blocks.block(3).data, nullptr);  // past N
  EXPECT_EQ(blocks.block(2).size, 4u);
  // blocks still holds the good table when the first damaged one is read, so a count of 0 there
  // shows that a refused read empties the output instead of leaving old entries in it.
  for (const Case& c : cases) {
    Bytes damaged = good;
    putWord(damaged, c.at, c.value);
    EXPECT_FALSE(readPackBlocks(damaged.data(), damaged.size(), &blocks)) << c.what;
    EXPECT_EQ(blocks.count, 0) << c.what;
  }
  // The data is good here and the stated size alone is too small, so the reader has to go by the
  // size it is given.
  EXPECT_FALSE(readPackBlocks(good.data(), 11, &blocks));
}

// Each kind of damage must end in the failed state and leave one notice that names the file and
// the reason.
TEST_F(ModelPackTest, DamagedPacksFailWithANotice) {
  struct Case {
    const char* what;
    Bytes pack;
  };
  Bytes badMagic = test::writePackBlocks({scene(1)}, "KPX");
  Bytes pastFile = test::writePackBlocks({scene(1)});
  // Claims 0x100000 bytes, about a million, for the one block of a file that is far smaller.
  putWord(pastFile, test::packSizeWord(1, 0), 0x100000);
  // This graph can be read but holds no variation, so the load has to refuse it for having nothing
  // to draw, not for a broken stream.
  SceneStreamWriter empty;
  empty.names(empty.str("empty"), kNoString);
  const Case cases[] = {
      {"not a model pack", badMagic},
      {"no blocks", test::writePackBlocks({})},
      {"damaged block table", pastFile},
      {"no main scene graph", test::writePackBlocks({std::nullopt, triangleResources()})},
      {"main scene graph without variations", test::writePackBlocks({empty.bytes()})},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Requests for one path can share a core, so each case needs a path of its own to get its own
    // load and its own notice.
    const std::string path = "bad" + std::to_string(i++) + ".mdl";
    LH_Model& model = load(path, c.pack);
    settle();
    EXPECT_EQ(model.getState(), LOAD_STATE_FAILED) << c.what;
    // The case's label is also the expected reason, giving for example "[LoadModel]bad0.mdl: not a
    // model pack". Rewording a label changes what is tested.
    EXPECT_EQ(noticeCount("[LoadModel]" + path + ": " + c.what), 1) << c.what;
  }
}

// A bad skeleton costs the model its skeleton and nothing else: the load still becomes ready, with
// a notice. The second half puts isValid() through single damaged words.
TEST_F(ModelPackTest, AnimationSkeletonThatDoesNotCheckIsLeftOut) {
  Bytes skeleton = skeletonOf(2);
  putWord(skeleton, 0x40, 0x00000005);  // pair 0 names track 5 of 2
  LH_Model& model =
      load("skel.mdl", test::writePackBlocks({scene(1), std::nullopt, std::nullopt, std::nullopt, skeleton}));
  settle();
  ASSERT_EQ(model.getState(), LOAD_STATE_READY);
  EXPECT_EQ(model.getAnimSkeleton(), nullptr);
  EXPECT_EQ(noticeCount("[LoadModel]skel.mdl: animation skeleton refused"), 1);

  struct Case {
    const char* what;
    std::uint64_t at;
    std::uint32_t value;
    bool valid;
  };
  const Bytes good = skeletonOf(3);
  // The word at 0x44 is pair 1, with the track in the low half and the parent in the high half.
  // 0x00070001 asks for parent 7 of 3 tracks and is refused. 0x7FFF0001 has bit 0x4000 set, so its
  // parent number is not looked at and the skeleton passes.
  const Case cases[] = {
      {"as written", 0, 0, true},
      {"pose past the data", 0x18, 0x1000, false},
      {"misaligned pose", 0x18, 0x18 + 4, false},
      {"hashes past the data", 0x20, 0x1000, false},
      {"pair count past the data", 0x3c, 1000, false},
      {"parent past the tracks", 0x44, 0x00070001, false},
      {"no parent bit takes any parent word", 0x44, 0x7FFF0001, true},
  };
  for (const Case& c : cases) {
    Bytes damaged = good;
    // Offset 0 stands for "change nothing", so this table cannot hold a case that damages the
    // first word.
    if (c.at) putWord(damaged, c.at, c.value);
    // The copy is exactly as long as the data, so a read past the end leaves the allocation, where
    // a memory checker can report it.
    const test::ExactBuffer copy(damaged);
    EXPECT_EQ(jux::animation::AnimationSkeleton::isValid(copy.data(), copy.size()), c.valid) << c.what;
  }
  // Cut to 0x3c bytes, the data ends just before the word with the pair count. The check must see
  // this from the size before it reads that word.
  const test::ExactBuffer cut(Bytes(good.begin(), good.begin() + 0x3c));
  EXPECT_FALSE(jux::animation::AnimationSkeleton::isValid(cut.data(), cut.size()));
}

// ---- Loading ----

TEST_F(ModelPackTest, PackBecomesReadyWithTheBlocksItHas) {
  // Filler, not a real bone tree. The model becomes ready with it and hands the block out, so this
  // case is about presence, not content.
  const Bytes bones(40, 9);
  const Bytes skeleton = skeletonOf(2);
  struct Case {
    const char* what;
    std::vector<PackBlock> blocks;
    bool resources, conditions, boneTree, animSkeleton, blendGraph;
    std::uint32_t palette;  // "lit.fx" takes block 4's joint count
  };
  // The first and last cases must give the same results: a block beyond the table's count and one
  // listed with offset 0 are both absent. Without a skeleton "lit.fx" falls back to a palette of
  // 64; with the skeleton of two joints it gets 2.
  const Case cases[] = {
      {"only block 0", {scene(2)}, false, false, false, false, false, 64},
      {"all six", {scene(2), triangleResources(), nodeOnlyConditions(), bones, skeleton, scene(1)}, true, true, true,
       true, true, 2},
      {"offset 0 within N", {scene(2), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, false,
       false, false, false, false, 64},
  };
  int i = 0;
  for (const Case& c : cases) {
    const Bytes pack = test::writePackBlocks(c.blocks);
    LH_Model& model = load("m" + std::to_string(i++) + ".mdl", pack);
    // load() does no work itself, so the state is checked once before the loader runs and again
    // after.
    EXPECT_EQ(model.getState(), LOAD_STATE_QUEUED) << c.what;
    settle();
    ASSERT_EQ(model.getState(), LOAD_STATE_READY) << c.what;
    SceneGraph* graph = model.getSceneGraph();
    ASSERT_NE(graph, nullptr) << c.what;
    EXPECT_STREQ(graph->name, "hero");
    // The size stays available after the file data has been freed, as the null getData() below
    // shows.
    EXPECT_EQ(model.getFileSize(), pack.size()) << c.what;
    EXPECT_EQ(model.model()->resourceTable() != nullptr, c.resources) << c.what;
    // Without the resource block the primitives keep null vertex buffers, and the model is ready
    // all the same.
    EXPECT_EQ(graph->variations[0].primitives[0].vertexBuffers != nullptr, c.resources) << c.what;
    EXPECT_EQ(model.getSceneConditions() != nullptr, c.conditions) << c.what;
    EXPECT_EQ(model.getBoneTree() != nullptr, c.boneTree) << c.what;
    EXPECT_EQ(model.getAnimSkeleton() != nullptr, c.animSkeleton) << c.what;
    EXPECT_EQ(model.getBlendTargetGraph() != nullptr, c.blendGraph) << c.what;
    EXPECT_EQ(jointPaletteSize(*graph), c.palette) << c.what;
    EXPECT_EQ(model.getData(), nullptr) << c.what;  // freed once ready
    EXPECT_EQ(model.includesTexture(), false) << c.what;
  }
}

// The three requests are made before the loader runs, so a and b must meet on one core while it is
// still queued. The loadShared() call of c, with the arguments given here, gets a separate core
// for the same path, and that one must become ready too.
TEST_F(ModelPackTest, SharedRequestsShareOneCoreAndOthersMakeTheirOwn) {
  addFile("shared.mdl", test::writePackBlocks({scene(1)}));
  LH_Model a, b, c;
  a.load("shared.mdl", false, false);
  b.load("shared.mdl", false, false);
  c.loadShared("shared.mdl", false, false, false);
  EXPECT_EQ(a.core(), b.core());
  EXPECT_NE(a.core(), c.core());
  settle();
  EXPECT_EQ(a.getState(), LOAD_STATE_READY);
  EXPECT_EQ(c.getState(), LOAD_STATE_READY);
  EXPECT_EQ(a.getSceneGraph(), b.getSceneGraph());
}

TEST_F(ModelPackTest, StepwiseBindingTakesSeveralPassesAndATexturedFirstPrimitiveIsNoticedOnce) {
  LH_Model& model = load("step.mdl", test::writePackBlocks({scene(12), triangleResources()}), true);
  int passes = 0;
  Texture texture;
  // The limit of 100 passes turns a load that never finishes into a failed check instead of an
  // endless loop.
  while (model.getState() != LOAD_STATE_READY && passes < 100) {
    loader_->update();
    ++passes;
    // Binding clears sampler textures; one given between passes stays, as
    // a texture the model brought with it would.
    if (LoadModel* core = model.model(); core && core->sceneGraph() && core->step() == 1) {
      // The twelve primitives share this sampler, and the write is repeated after each pass that
      // ends at step 1. The notice must still come once, not once per primitive or pass.
      core->sceneGraph()->variations[0].primitives[0].material->pixelSamplers->values[0].texture = &texture;
    }
  }
  ASSERT_EQ(model.getState(), LOAD_STATE_READY);
  EXPECT_GE(passes, 3);
  EXPECT_TRUE(model.includesTexture());
  EXPECT_EQ(noticeCount("MESH INCLUDE TEXTURE : hero"), 1);
  // The texture is local to this test while the model lives on in handles_, so the pointer is
  // taken out before the texture goes away.
  model.getSceneGraph()->variations[0].primitives[0].material->pixelSamplers->values[0].texture = nullptr;
}

TEST_F(ModelPackTest, ExternalTexturesLoadByNameIdUnderTheirModelTextureNames) {
  LH_Model& model = load("tex.mdl", test::writePackBlocks({scene(2), triangleResources()}));
  settle();
  ASSERT_EQ(model.getState(), LOAD_STATE_READY);
  std::map<std::uint32_t, Texture> textures;
  // An entry that the graph does not name, with nothing loaded. It must still be there and still
  // be empty afterwards. References into a std::map survive insertions, so held stays usable.
  Texture& held = textures[crc32String("held.dds")];
  model.loadExternalTextures(textures);
  ASSERT_EQ(textures.size(), 2u);  // the one name of the graph, once
  // Looking up with [] would add a missing entry, so the size has to be checked first. The key
  // comes from the name in the graph, "tex_d.dds", but the path requested ends in .mds.
  const Texture& loading = textures[crc32String("tex_d.dds")];
  ASSERT_NE(loading.handle_.core(), nullptr);
  EXPECT_STREQ(loading.handle_.getPath(), "tex_d.mds");
  EXPECT_EQ(held.handle_.core(), nullptr);
  settle();
  // Emptied after the pending load has settled, so the count of 1 further down comes from the
  // second call alone.
  textures.clear();
  // The renderer's texture aliases replace a base name; others keep their
  // file name.
  char path[256] = "chara/tex/body.mds";
  RenderManager::resolveTexturePath(path);
  EXPECT_STREQ(path, "body.mds");
  RenderManager::create();
  ASSERT_NE(RenderManager::getInstance(), nullptr);
  // The alias is keyed by the base name "tex_d" without its extension, unlike the texture map,
  // whose key is made from "tex_d.dds".
  RenderManager::getInstance()->setTextureAlias(crc32String("tex_d"), "tex_e.mds");
  model.loadExternalTextures(textures);
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_STREQ(textures.begin()->second.handle_.getPath(), "tex_e.mds");
  // resolveTexturePath() rewrites the buffer in place and has already cut it to "body.mds", so the
  // long path must be put back for the second check.
  std::strcpy(path, "chara/tex/body.mds");
  RenderManager::resolveTexturePath(path);
  EXPECT_STREQ(path, "body.mds");
  settle();
  textures.clear();
  // The manager is reached through a static getter, so it is removed here to keep the alias from
  // carrying over into other tests. The textures are released before it.
  RenderManager::destroy();
}

// ---- Shader packs ----

TEST_F(ModelPackTest, ShaderPacksBindOrFailWithoutFailingTheModel) {
  const Bytes vs = test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0)});
  const Bytes ps = test::pixelShaderBlob();
  // Written with a different last argument from the first two blobs, so the third pair is not a
  // copy of the earlier ones.
  const Bytes vs2 = test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0)}, {}, 300);
  const Bytes ps2 = test::pixelShaderBlob({}, {}, 400);
  struct Case {
    const char* what;
    const char* effect;
    std::vector<PackBlock> blocks;
    LoadState packState;
    std::uint32_t pairs;
    bool allBound;
    bool oldPrefix;
  };
  // Blocks alternate between vertex and pixel code, so an odd number leaves one without a partner
  // and the whole pack fails. Two, four and six blocks give one, two and three pairs.
  const Case cases[] = {
      {"odd count", "odd.fx", {vs, ps, vs}, LOAD_STATE_FAILED, LoadCSP::kNone, false, false},
      {"seven blocks", "seven.fx", {vs, ps, vs, ps, vs, ps, vs}, LOAD_STATE_FAILED, LoadCSP::kNone, false, false},
      {"two pairs", "two.fx", {vs, ps, vs, ps}, LOAD_STATE_READY, 2, true, false},
      {"three pairs", "three.fx", {vs, ps, vs, ps, vs2, ps2}, LOAD_STATE_READY, 3, true, false},
      {"old prefix", "VASK_old.fx", {vs, ps}, LOAD_STATE_READY, 1, true, true},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string effect = c.effect;
    // Dropping the last two characters keeps the dot: "two.fx" becomes "two." and then "two.csp".
    // The pack must be in place before the model is loaded, because the load looks for it under
    // that name.
    addFile(effect.substr(0, effect.size() - 2) + "csp", test::writePackBlocks(c.blocks));
    const std::string name = "model" + std::to_string(i++);
    LH_Model& model =
        load(name + ".mdl", test::writePackBlocks({scene(2, c.effect, name.c_str()), triangleResources()}));
    settle();
    // Checked in the failing cases too: a bad shader pack must not fail the model that uses it.
    ASSERT_EQ(model.getState(), LOAD_STATE_READY) << c.what;
    MultiMaterial* packs = model.getMultiMaterial();
    ASSERT_NE(packs, nullptr) << c.what;
    ASSERT_EQ(packs->packs().size(), 1u) << c.what;
    // Both primitives use one material and so one effect, which gives a single pack.
    const LH_CSP& pack = packs->packs().begin()->second;
    EXPECT_EQ(pack.getState(), c.packState) << c.what;
    EXPECT_EQ(pack.getPairCount(), c.pairs) << c.what;
    EXPECT_EQ(packs->isAllBound(), c.allBound) << c.what;
    EXPECT_EQ(noticeCount("error " + name + ".mdl use old shader"), c.oldPrefix ? 1 : 0) << c.what;
    const Primitive& primitive = model.getSceneGraph()->variations[0].primitives[0];
    if (c.packState == LOAD_STATE_READY) {
      // Pair 0 replaced the material's own code; both primitives were bound.
      EXPECT_EQ(primitive.material->effect->vertexCode->bytecode, pack.getVertexProgram(0)) << c.what;
      EXPECT_NE(pack.getVertexShader(0), nullptr) << c.what;
      EXPECT_EQ(pack.pack()->bindingCount(), 2u) << c.what;
      // Index 2 is the third pair. With two pairs it is past the end and must give null, and the
      // primitive must hold no resources for it.
      EXPECT_EQ(pack.getVertexProgram(2) != nullptr, c.pairs == 3) << c.what;
      EXPECT_EQ(primitive.resources.count(2), c.pairs == 3 ? 1u : 0u) << c.what;
      EXPECT_EQ(packs->getVertexProgram(primitive.material->effect->packId, 0), pack.getVertexProgram(0));
    }
    // No pack has this id. The answer is null whether the one pack in the table loaded or failed.
    EXPECT_EQ(packs->getVertexProgram(12345, 0), nullptr);
  }
}

// ---- Values ----

TEST(JointPalette, CountsFromEffectNamesAndTheSkeleton) {
  struct Case {
    const char* what;
    std::vector<const char*> effects;  // per primitive; null: no material
    // Becomes the word at byte 16 of the skeleton block. 24 is a plain joint count, while
    // 0x00010018 has the same 24 in its low half and a user channel in the high half, which rules
    // the skeleton out.
    std::uint32_t skeletonWord;         // 0: no block 4
    std::uint32_t expected;
  };
  // A marker in the effect name counts when all primitives agree on it, so 48 with 32 gives 64, as
  // does a first primitive without a material. For an .fx effect the skeleton wins: BONE16 with 24
  // joints gives 24, and 16 without a skeleton. BONE0 and BONE300 are out of range and also give
  // 64.
  const Case cases[] = {
      {"BONE48 everywhere", {"chara_BONE48.cgfx", "chara_BONE48.cgfx"}, 0, 48},
      {"BONE2ND32 and BONE32", {"a_BONE2ND32.cgfx", "a_BONE32.cgfx"}, 0, 32},
      {"48 and 32 differ", {"a_BONE48.cgfx", "a_BONE32.cgfx"}, 0, 64},
      {"first without material", {nullptr, "x_BONE16.cgfx"}, 0, 64},
      {"fx takes the skeleton", {"body_BONE16.fx"}, 24, 24},
      {"fx without skeleton takes the marker", {"body_BONE16.fx"}, 0, 16},
      {"skeleton with user channels", {"body.fx"}, 0x00010018, 64},
      {"BONE0", {"chara_BONE0.cgfx"}, 0, 64},
      {"BONE300", {"chara_BONE300.cgfx"}, 0, 64},
      {"marker at the start", {"BONE8.cgfx"}, 0, 8},
      {"no primitives", {}, 0, 64},
  };
  for (const Case& c : cases) {
    SceneStreamWriter w;
    const auto s = [&w](const char* text) { return w.str(text); };
    std::vector<std::vector<std::uint32_t>> primitives;
    std::uint32_t materials = 0;
    for (const char* effect : c.effects) {
      std::uint32_t material = 0xFFFFFFFFu;
      if (effect) {
        w.effect(s("e"), s(effect), kNoString, {kNoString, kNoString, kNoString, kNoString, kNoString, kNoString});
        w.material(s("m"), kNoString, materials, kNoString, kNoString, kNoString, kNoString);
        // Each material is written right after its own effect, so one counter numbers both.
        // Primitives without an effect keep 0xFFFFFFFF and use up no number.
        material = materials++;
      }
      primitives.push_back({s("p"), kNoString, 0, kNoString, material, 0});
    }
    w.variation(s("v"), primitives);
    test::BoundModel model(w.bytes(), GpuResourceWriter().bytes());
    ASSERT_NE(model.graph, nullptr) << c.what;
    Bytes skeleton(64, 0);
    putWord(skeleton, 16, c.skeletonWord);
    // The size is 64 even when the pointer is null, so the function has to test the pointer and
    // not rely on the size.
    selectJointPaletteSize(*model.graph, c.skeletonWord ? skeleton.data() : nullptr, skeleton.size());
    EXPECT_EQ(jointPaletteSize(*model.graph), c.expected) << c.what;
  }
  struct Step {
    std::uint32_t n, rounded, index;
  };
  // Rounding goes to the next power of two strictly above n, and at least to 4: 3 gives 4, but 4
  // gives 8 and 32 gives 64. Past 256 there is no size left and the result is 0, which shares
  // index 5 with 32.
  for (const Step& step : {Step{0, 4, 1}, Step{3, 4, 1}, Step{4, 8, 2}, Step{31, 32, 5}, Step{32, 64, 6},
                           Step{200, 256, 10}, Step{256, 0, 5}}) {
    EXPECT_EQ(roundUpPaletteSize(step.n), step.rounded) << step.n;
    EXPECT_EQ(paletteSizeIndex(step.rounded), step.index) << step.n;
  }
}

// Every row is one stand-in layer, so the context may test depth in it.
class OneLayerOrder : public LayerOrder {
public:
  const LayerListElement* elementOfRow(std::int32_t) const override { return element(); }
  std::int16_t positionOf(const LayerListElement*) const override { return 0; }
  // The address of a one-byte member passed off as a layer. It works as an identity to compare and
  // must not be read through.
  LayerListElement* element() const { return reinterpret_cast<LayerListElement*>(const_cast<char*>(&storage_)); }

private:
  char storage_ = 0;
};

TEST_F(ModelPackTest, PassStateGivesCullAndDepthState) {
  OneLayerOrder order;
  RenderContext::setLayerOrder(&order);
  // The current layer and the one the order returns have to be the same element for depth to be
  // tested.
  context_->currentLayer_ = order.element();
  struct Case {
    PassState pass;
    bool depthWriteOff;
    std::uint32_t cull, func;
    bool enable, write;
  };
  // The first number picks the culled side: 0 none, 1 back, 2 front. In the second, 4 turns depth
  // writing on and 8 depth testing, so 12 is both. With testing off the comparison becomes
  // "always". depthWriteOff takes away the writing and leaves the test.
  const Case cases[] = {
      {{1, 12, 0}, false, d3d::kCullBack, d3d::kComparisonLessEqual, true, true},
      {{1, 12, 0}, true, d3d::kCullBack, d3d::kComparisonLessEqual, true, false},
      {{2, 4, 0}, false, d3d::kCullFront, d3d::kComparisonAlways, false, true},
      {{0, 0, 0}, false, d3d::kCullNone, d3d::kComparisonAlways, false, false},
  };
  for (const Case& c : cases) {
    c.pass.applyRenderState(*context_, c.depthWriteOff);
    EXPECT_EQ(context_->rasterDesc().cullMode, c.cull);
    EXPECT_EQ(context_->depthDesc().depthEnable, c.enable);
    EXPECT_EQ(context_->depthDesc().depthFunc, c.func);
    EXPECT_EQ(context_->depthDesc().depthWriteMask != 0, c.write);
  }
  // Both pointers lead to the local order and must be cleared before it is destroyed. The checks
  // above are EXPECTs so that a failed one still gets here; an ASSERT would return early.
  context_->currentLayer_ = nullptr;
  RenderContext::setLayerOrder(nullptr);
}

}  // namespace
}  // namespace ovn
