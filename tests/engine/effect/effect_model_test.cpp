// Effect model files through the loader and effect models drawing them on
// the device stand-in: the old-format refusal, the data block, the checks
// that refuse a damaged file before anything is copied, texture address
// modes, the node walk (a linked cycle included), unit selection and the
// faces drawn by the culling bits.
#include "engine/effect/effect_model.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_draw_list.h"
#include "engine/effect/effect_emitter.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/effect/effect_shaders.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/texture.h"
#include "platform/file/file.h"
#include "tests/engine/render/device/render_device_fixture.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/effect_model_writer.h"
#include "tests/support/error_notice.h"

namespace ovn {
namespace {

namespace m = math;
namespace d3d = platform::d3d11;

// The constant is 64 bits wide before the shift because the tests use bits above 31, such as 36
// and 38. A plain int shifted that far would be undefined. Keep n below 64 for the same reason.
constexpr std::uint64_t modelFlag(std::uint32_t n) { return std::uint64_t{1} << n; }

// Fixture for tests that need the device plus the loader, the error messages, the effect resource
// manager and the effect model shader list. These are reached through static functions, so each
// test builds them afresh and takes them down again, leaving no state for the next one.
class EffectModelTest : public RenderDeviceTest {
protected:
  // The base goes first because it supplies the device. The path resolver is process-wide, so the
  // current one is kept in resolver_ and then cleared, which lets the tests' memory file names
  // reach the loader unmapped.
  void SetUp() override {
    RenderDeviceTest::SetUp();
    ErrorMessage::create();
    Loader::create();
    resolver_ = Loader::pathResolver();
    Loader::setPathResolver(nullptr);
    ASSERT_NE(effect::EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0), nullptr);
    createEffectModelShaderList();
    ASSERT_NE(getEffectModelShaderList(), nullptr);
  }
  // Undoes SetUp roughly in reverse: the shader list and the resource manager go before the
  // loader, and the device fixture goes last. Memory files are cleared so that a path added by one
  // test cannot be found by another.
  void TearDown() override {
    destroyEffectModelShaderList();
    effect::EffectResourceManager::destroyInstance();
    Loader::destroy();
    Loader::setPathResolver(resolver_);
    platform::file::clearMemoryFiles();
    ErrorMessage::destroy();
    RenderDeviceTest::TearDown();
  }
  static void addFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path, bytes.data(), bytes.size());
  }
  // Loads path into handle until it settles.
  static LoadState loadModel(LH_EffectModel& handle, const char* path) {
    // Loading advances only as the loader is updated, so the loop pumps it by hand. The limit of
    // 1000 passes turns a load that never settles into a wrong state for the caller to report, not
    // a hang.
    handle.load(path);
    for (int pass = 0; pass < 1000 && handle.isLoading(); ++pass) Loader::getInstance()->update();
    return handle.getState();
  }
  // Gives the loader-side object behind the handle, or null when the core is of another type. A
  // test that dereferences the result should first have asserted a successful load.
  static const LoadEffectModel* core(const LH_EffectModel& handle) {
    return dynamic_cast<const LoadEffectModel*>(handle.core());
  }

  Loader::PathResolver resolver_ = nullptr;
};

TEST_F(EffectModelTest, AnOldVersionFailsNamingTheFile) {
  test::EffectModelSpec spec = test::triangleModel();
  spec.version = 2;
  addFile("fx/model/tri.emd", spec.bytes());
  LH_EffectModel handle;
  EXPECT_EQ(loadModel(handle, "fx/model/tri.emd"), LOAD_STATE_FAILED);
  // The notice carries the bare file name, although the load was asked for fx/model/tri.emd.
  EXPECT_TRUE(test::hasErrorNotice("[LoadEffModel] tri.emd is old format!"));
  EXPECT_EQ(handle.getModelData(), nullptr);
}

TEST_F(EffectModelTest, TheDataBlockHoldsTheHeaderAndTheThreeTables) {
  test::EffectModelSpec spec;
  spec.materials.resize(3);
  spec.nodes.resize(2);
  spec.parts.resize(5);
  spec.values = {1, 2, 3, 4};
  addFile("box.emd", spec.bytes());
  LH_EffectModel handle;
  ASSERT_EQ(loadModel(handle, "box.emd"), LOAD_STATE_READY);  // no texture delays it
  // The block is one allocation measured in bytes: 104 for the header, 3 materials of 208, 2 nodes
  // of 224 and 5 parts of 120, 1776 in total. A change to any of these record layouts changes this
  // sum.
  EXPECT_EQ(core(handle)->dataSize(), 104u + 624u + 448u + 600u);
  const EffectModelData* data = handle.getModelData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->header.partCount, 5u);
  // -1 marks the absence of a link; 0 would be a valid link to the first node.
  EXPECT_EQ(data->nodes()[1].firstChild, -1);
  EXPECT_EQ(data->materials()[2].texture, nullptr);
  EXPECT_EQ(data->header.values[3], 4u);
}

TEST_F(EffectModelTest, ADamagedFileIsRefusedBeforeAnythingIsCopied) {
  using E = EffectModelError;
  // Each case spoils one field of a valid model with one triangle, one node and one material. With
  // three vertices, a part starting at vertex 1 would need a fourth, and index 3 is one past the
  // last valid index, 2. The last case is the exception: an empty part is legal and has to load.
  struct Case {
    const char* what;
    void (*damage)(test::EffectModelSpec&);
    E error;
  } cases[] = {
      {"a part past the vertex pool", [](test::EffectModelSpec& s) { s.parts[0].firstVertex = 1; }, E::PartOutOfPool},
      {"a part past the index pool", [](test::EffectModelSpec& s) { s.parts[0].indexCount = 4; }, E::PartOutOfPool},
      {"an index beyond its part", [](test::EffectModelSpec& s) { s.indices[2] = 3; }, E::IndexOutOfPart},
      {"a child out of range", [](test::EffectModelSpec& s) { s.nodes[0].firstChild = 1; }, E::NodeLinkOutOfRange},
      {"nine pairs", [](test::EffectModelSpec& s) { s.nodes[0].pairCount = 9; }, E::PairOutOfRange},
      {"a pair naming material 1", [](test::EffectModelSpec& s) { s.nodes[0].pairs[0][0] = 1; }, E::PairOutOfRange},
      {"an unterminated name", [](test::EffectModelSpec& s) { s.materials[0].unterminated = true; }, E::NameUnterminated},
      {"an empty part", [](test::EffectModelSpec& s) { s.parts[0].indexCount = 0; }, E::None},
  };
  int n = 0;
  for (const Case& c : cases) {
    test::EffectModelSpec spec = test::triangleModel();
    c.damage(spec);
    const std::vector<std::uint8_t> bytes = spec.bytes();
    // The checker is called directly for the exact error, then the same bytes go through the
    // loader, which reports only ready or failed. Both routes have to agree.
    EXPECT_EQ(checkEffectModelFile(bytes.data(), bytes.size()), c.error) << c.what;
    // Each case gets its own path, bad0.emd to bad7.emd, so no load can be answered by an earlier
    // case's file.
    const std::string path = "bad" + std::to_string(n++) + ".emd";
    addFile(path.c_str(), bytes);
    LH_EffectModel handle;
    EXPECT_EQ(loadModel(handle, path.c_str()), c.error == E::None ? LOAD_STATE_READY : LOAD_STATE_FAILED) << c.what;
  }
  // Counts and offsets beyond the file, and a file shorter than its header.
  std::vector<std::uint8_t> bytes = test::triangleModel().bytes();
  // The bytes are little-endian, giving a count of 0x7FFFFFFF. It is still positive as a signed
  // number, but multiplied by a record size it no longer fits 32 bits, so the bounds check must
  // not wrap.
  bytes[24] = 0xFF, bytes[25] = 0xFF, bytes[26] = 0xFF, bytes[27] = 0x7F;  // materialCount
  EXPECT_EQ(checkEffectModelFile(bytes.data(), bytes.size()), E::TableOutOfFile);
  bytes = test::triangleModel().bytes();
  // Offset bytes run from low to high, so this puts the table at 2 GiB or beyond, and a signed
  // 32-bit reading would be negative.
  bytes[63] = 0x80;  // the part offset's top byte
  EXPECT_EQ(checkEffectModelFile(bytes.data(), bytes.size()), E::TableOutOfFile);
  // 103 is one byte short of the 104-byte header. The buffer still holds the bad part offset from
  // above, so getting TooSmall also shows that the size is tested before any table.
  EXPECT_EQ(checkEffectModelFile(bytes.data(), 103), E::TooSmall);
  // Pools beyond the file hold no element: an empty part is all they serve.
  test::EffectModelSpec empty = test::triangleModel();
  empty.parts[0] = test::EffectModelSpec::Part{0, 0, 0, 0};
  bytes = empty.bytes();
  // Both offsets become all ones, the largest value they can hold, where adding even a small size
  // would wrap around.
  std::memset(&bytes[72], 0xFF, 16);  // vertexDataOffset and indexDataOffset
  EXPECT_EQ(checkEffectModelFile(bytes.data(), bytes.size()), E::None);
  addFile("empty.emd", bytes);
  LH_EffectModel handle;
  EXPECT_EQ(loadModel(handle, "empty.emd"), LOAD_STATE_READY);
}

TEST_F(EffectModelTest, MaterialTexturesLoadBesideTheModelWithTheirAddressModes) {
  test::EffectModelSpec spec = test::triangleModel("glow.png");
  spec.materials[0].addressU = 2;
  spec.materials[0].addressV = 7;
  addFile("fx/model/tri.emd", spec.bytes());
  LH_EffectModel handle;
  // The texture file is missing: the model still finishes loading.
  ASSERT_EQ(loadModel(handle, "fx/model/tri.emd"), LOAD_STATE_READY);
  // The material keeps a texture object even though its file could not be read, so the address
  // modes can still be checked.
  const Texture* texture = handle.getModelData()->materials()[0].texture;
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->addressU_, d3d::kAddressMirror);
  EXPECT_EQ(texture->addressV_, d3d::kAddressClamp);
  // The name is resolved against the model's own folder and its extension is replaced: glow.png
  // beside fx/model/tri.emd is requested as fx/model/glow.dds.
  EXPECT_EQ(test::countErrorNotices("LoadError: fx/model/glow.dds", true), 1);
}

// Links are node indices, and the loader checks only their range, so a cycle gets through loading
// and the matrix walk itself has to end. Translations sit in elements 12 to 14, the last row, and
// a node's matrix is its local one followed by its parent's.
TEST_F(EffectModelTest, NodeMatricesFollowTheTreeAndACycleEnds) {
  test::EffectModelSpec spec = test::triangleModel();
  spec.nodes.resize(3);
  spec.nodes[0].firstChild = 1;
  spec.nodes[1].nextSibling = 2;
  spec.nodes[1].local[12] = 1.0f;  // translate x 1
  spec.nodes[2].local[13] = 2.0f;  // translate y 2
  spec.nodes[2].firstChild = 0;    // back to the root: a cycle
  spec.nodes[0].local[14] = 5.0f;  // the root at z 5
  addFile("tree.emd", spec.bytes());
  EffectModel model;
  model.load("tree.emd", false);
  for (int pass = 0; pass < 1000 && model.isLoading(); ++pass) Loader::getInstance()->update();
  ASSERT_NE(model.modelData(), nullptr);
  ASSERT_EQ(model.nodeMatrices().count(), 3u);
  m::Matrix4 root = m::matrixIdentity();
  root.row[3] = m::Vector4{10.0f, 0.0f, 0.0f, 1.0f};
  model.updateNodeMatricesFrom(root);
  EXPECT_FLOAT_EQ(model.nodeMatrices()[0].row[3].x, 10.0f);
  // Visiting the root again through node 2 would add its local z a second time and give 10, so 5
  // shows that the cycle did not overwrite it.
  EXPECT_FLOAT_EQ(model.nodeMatrices()[0].row[3].z, 5.0f);
  EXPECT_FLOAT_EQ(model.nodeMatrices()[1].row[3].x, 11.0f);  // child: its local, then the root's
  EXPECT_FLOAT_EQ(model.nodeMatrices()[1].row[3].z, 5.0f);
  EXPECT_FLOAT_EQ(model.nodeMatrices()[2].row[3].y, 2.0f);  // sibling: the same parent
}

// For kind 0 the unit is a sum of bits taken from the flags; a clear bit 2 contributes 2. Kinds 1
// to 3 give 128 + 2 * (kind - 1), plus 1 when bit 29 is set: kind 2 with the bit gives 128 + 2 + 1
// = 131. Kind 7 gives 0, not the 2 that kind 0 would give without bit 2.
TEST_F(EffectModelTest, UnitsFollowTheDrawFlagsAndTheTrailKinds) {
  struct Case {
    std::uint64_t flags;
    std::int32_t kind;
    std::int32_t unit;
  } cases[] = {
      {modelFlag(2), 0, 0},
      {0, 0, 2},
      {modelFlag(2) | modelFlag(4) | modelFlag(38), 0, 5},
      {modelFlag(2) | modelFlag(36) | modelFlag(30), 0, 80},
      {0, 1, 128},
      {modelFlag(29), 1, 129},
      {modelFlag(29), 2, 131},
      {0, 3, 132},
      {modelFlag(29), 7, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(EffectModelShaderList::selectUnit(c.flags, c.kind), c.unit) << c.kind;
  EXPECT_EQ(EffectModelShaderList::fragmentShaderOf(131), 33);
  EXPECT_EQ(EffectModelShaderList::vertexShaderOf(131), 19);
  // 0x75 has five bits set, 1, 4, 16, 32 and 64, with gaps between them. The fragment shader
  // number closes the gaps, so all five set give 31.
  EXPECT_EQ(EffectModelShaderList::fragmentShaderOf(0x75), 1 + 2 + 4 + 8 + 16);
}

TEST_F(EffectModelTest, BothCullingBitsDrawEveryPartTwiceBackFacesFirst) {
  addFile("tri.emd", test::triangleModel().bytes());
  EffectModel model;
  model.load("tri.emd", false);
  for (int pass = 0; pass < 1000 && model.isLoading(); ++pass) Loader::getInstance()->update();
  ASSERT_NE(model.modelData(), nullptr);
  NB_EPM epm{};
  epm.flag2 = modelFlag(12) | modelFlag(6);  // alpha follows the colour UVs and sampler; colour wraps
  EffectEmitter emitter;
  emitter.epm = &epm;
  ParticleObject object;
  object.model_ = &model;
  object.emitter_ = &emitter;
  // Bits 26 and 27 are the two culling bits. With both set each part is drawn once per side, and
  // the order matters to blending, where the far side has to be down before the near one covers
  // it.
  object.flags_ = modelFlag(2) | modelFlag(26) | modelFlag(27);
  // The colour and alpha offsets differ on purpose: 0.25 in the alpha constant can only have come
  // from the colour UVs, since the alpha ones would give 0.75.
  object.uvColor_ = m::Vector4{0.25f, 0.5f, 1.0f, 0.0f};
  object.uvAlpha_ = m::Vector4{0.75f, 0.75f, 1.0f, 0.0f};
  RenderContext context(immediate_, nullptr);
  context.reset();
  // The log accumulates, so it is emptied before each draw to make the counts below belong to that
  // draw alone.
  d3d::clearDrawLog(immediate_);
  drawParticleObject(context, object, 0);
  const std::vector<d3d::DrawRecord> draws = d3d::drawLog(immediate_);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].rasterizer.cullMode, 2u);  // front faces culled: the back ones drawn
  EXPECT_EQ(draws[1].rasterizer.cullMode, 3u);
  EXPECT_EQ(draws[0].count, 3u);
  EXPECT_EQ(draws[0].topology, static_cast<std::uint32_t>(d3d::kTopologyTriangleList));
  EXPECT_EQ(draws[0].ps.kernelId, effect_shaders::kModelFragmentKernel);
  EXPECT_FLOAT_EQ(model.block_.gUvOffsetAlpha[0], 0.25f);
  EXPECT_EQ(model.samplers_[1], model.samplers_[0]);
  EXPECT_EQ(model.samplers_[0], 1);
  // Without the culling bits: one draw, nothing culled.
  object.flags_ = modelFlag(2);
  d3d::clearDrawLog(immediate_);
  drawParticleObject(context, object, 0);
  ASSERT_EQ(d3d::drawLog(immediate_).size(), 1u);
  EXPECT_EQ(d3d::drawLog(immediate_)[0].rasterizer.cullMode, 1u);
}

// The number in the image's model name is replaced by the variant's, counted from 1. With
// spark_anm_007.emd and two variants, files 001 and 002 are loaded from the effect's folder, and
// 007 is not needed, so the test does not provide it.
TEST_F(EffectModelTest, AnEffectMakesOneModelPerVariantOfAModelImage) {
  // The selection mask is static and outlives the test, so it is saved here and put back at the
  // end. The test value sets bits 39 to 43.
  const std::uint64_t mask = EffectEmitterSystem::selectionMask();
  EffectEmitterSystem::setSelectionMask(std::uint64_t{0x1F} << 39);
  test::EffectFileWriter w;
  // Fields are written at their offsets within NB_IMAGE, so the image record follows that struct's
  // layout.
  w.addImage()
      .i32(offsetof(NB_IMAGE, kind), 3)
      .text(offsetof(NB_IMAGE, modelName), "spark_anm_007.emd")
      .u32(offsetof(NB_IMAGE, modelVariantCount), 2);
  test::addPlayableEpm(w);
  addFile("fx/spark.eff", w.bytes());
  addFile("fx/spark_anm_001.emd", test::triangleModel().bytes());
  addFile("fx/spark_anm_002.emd", test::triangleModel().bytes());
  LH_Effect effect;
  effect.load("fx/spark.eff");
  for (int pass = 0; pass < 1000 && effect.isLoading(); ++pass) Loader::getInstance()->update();
  const EffectData* data = effect.getEffectData();
  ASSERT_NE(data, nullptr);
  EffectModelObject** models = data->imageSlots[0].models;
  ASSERT_NE(models, nullptr);
  for (int v = 0; v < 2; ++v) {
    ASSERT_NE(models[v], nullptr);
    EffectModel* model = models[v]->effectModel();
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->modelData(), nullptr);  // attached before the effect was ready
    EXPECT_EQ(model->nodeMatrices().count(), 1u);
  }
  // Index 1 holds the file numbered 002, because the array counts from 0 and the names from 1.
  EXPECT_STREQ(models[1]->effectModel()->path(), "fx/spark_anm_002.emd");
  effect.release(true);
  EffectEmitterSystem::setSelectionMask(mask);
}

}  // namespace
}  // namespace ovn
