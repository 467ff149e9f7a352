// The model draw commands as the render threads run them: which primitives
// each pass draws, what the character mask gives its programs, and the
// draws a frame records on the graphics device stand-in.
#include "engine/model/model_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/model/shader_pack.h"
#include "engine/model/vertex_stream.h"
#include "platform/file/file.h"
#include "tests/support/pack_block_writer.h"
#include "engine/render/resource/gpu_buffer.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/resource/builtin_shaders.h"
#include "engine/render/resource/texture.h"
#include "engine/render/resource/shader_kernels.h"
#include "tests/engine/model/model_draw_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::DrawnModel;
using ModelCommandsTest = test::ModelDrawFrameTest;

// ---- Stated values ----

TEST(ModelCommandMath, MaskAlphaStaysInsideItsRangeUnlessOpaque) {
  struct Case {
    float alpha;
    bool opaque;
    float expected;
  };
  const Case cases[] = {{0.05f, false, 0.1f}, {0.1f, false, 0.1f}, {0.5f, false, 0.5f}, {0.98f, false, 0.98f},
                        {1.0f, false, 0.98f}, {0.05f, true, 1.0f},  {std::nanf(""), false, 0.1f}};
  for (const Case& c : cases) EXPECT_EQ(model_commands::maskAlpha(c.alpha, c.opaque), c.expected) << c.alpha;
}

TEST(ModelCommandMath, JointTableRowsAreTheMatrixColumns) {
  math::Matrix4 joints[2];
  float value = 0.0f;
  for (math::Matrix4& m : joints)
    for (math::Vector4& r : m.row) r = math::Vector4{value++, value++, value++, value++};
  float table[24] = {};
  model_commands::buildJointTable(joints, 2, table);
  // Row r of joint j holds column r: element (row k, column r) at 4r + k.
  EXPECT_EQ(table[0], 0.0f);
  EXPECT_EQ(table[1], 4.0f);
  EXPECT_EQ(table[3], 12.0f);
  EXPECT_EQ(table[4], 1.0f);
  EXPECT_EQ(table[11], 14.0f);
  EXPECT_EQ(table[12], 16.0f);  // joint 1 starts at element 12
  EXPECT_EQ(table[23], 30.0f);
}

TEST_F(ModelCommandsTest, MaskColourFollowsTheSilhouetteAndTheHitBlurDebugColour) {
  Model model;
  model.maskColor_[0] = 0.2f;
  model.maskColor_[1] = 0.3f;
  model.maskColor_[2] = 0.4f;
  model.maskAlpha_ = 0.5f;
  struct Case {
    bool silhouette;
    bool debug;
    std::int32_t mode;
    bool outline;
    math::Vector4 expected;
  };
  const Case cases[] = {
      {false, false, 0, true, {0.2f, 0.3f, 0.4f, 0.5f}},
      {false, true, 0, false, {0.7f, 0.8f, 0.9f, 0.5f}},
      {true, true, 0, true, {1, 0, 0, 0.5f}},  // the outline pass of a mode-0 model
      {true, false, 0, false, {0, 1, 0, 0.5f}},
      {true, false, 1, true, {0, 1, 0, 0.5f}},
  };
  config_->hitBlurDebugColor[0] = 0.7f;
  config_->hitBlurDebugColor[1] = 0.8f;
  config_->hitBlurDebugColor[2] = 0.9f;
  for (const Case& c : cases) {
    config_->silhouetteEnable = c.silhouette;
    config_->hitBlurDebugDraw = c.debug;
    model.maskMode_ = c.mode;
    const math::Vector4 colour = model_commands::maskColor(model, c.outline);
    EXPECT_EQ(colour.x, c.expected.x) << c.silhouette << c.debug << c.mode << c.outline;
    EXPECT_EQ(colour.y, c.expected.y);
    EXPECT_EQ(colour.z, c.expected.z);
    EXPECT_EQ(colour.w, c.expected.w);
  }
}

// ---- Scenarios on the frame pipeline ----

using test::drawsUnder;

// The same draw apart from when it ran and the state objects' identities
// (each frame's render contexts make their own, with the same
// descriptions).
bool sameWork(d3d::DrawRecord a, d3d::DrawRecord b) {
  for (d3d::DrawRecord* r : {&a, &b}) r->blendStateId = r->depthStencilStateId = r->rasterizerStateId = 0;
  return d3d::sameDraw(a, b);
}

std::uint32_t vertexKernel(std::uint32_t shader) { return builtin_shaders::kVertexKernelBase + shader; }

TEST_F(ModelCommandsTest, EachMeshPassDrawsOnlyItsPrimitives) {
  DrawnModel drawn({"body", "hair", "veil", "capeNOSHADOW_TRG"}, {0, 1, 2, 0});
  drawn.model.draw(0.0f);
  d3d::clearDrawLog(immediate_);
  drawFrame();
  const std::vector<d3d::DrawRecord> draws = d3d::drawLog(immediate_);
  // One cluster per drawable primitive, each in its own layer (the trigger
  // is never drawn); the depth pre-pass draws the two that are not blended.
  EXPECT_EQ(drawsUnder(draws, u"ComDrawMesh Cluster").size(), 3u);
  EXPECT_EQ(drawsUnder(draws, u"ComDrawDepth Cluster").size(), 2u);
  EXPECT_EQ(draw_->drawnClusters(), 3u);  // counted while the frame was drawn
  EXPECT_GE(drawn.material.prepares.load(), 1);
  for (const d3d::DrawRecord& d : drawsUnder(draws, u"ComDrawMesh Cluster")) {
    EXPECT_EQ(d.count, 3u);
    EXPECT_NE(d.vs.shaderId, 0u);
    EXPECT_NE(d.ps.shaderId, 0u);
  }
  // The opaque mesh tests depth written by the pre-pass without writing it.
  const std::vector<d3d::DrawRecord> mesh = drawsUnder(draws, u"ComDrawMesh Cluster");
  EXPECT_EQ(mesh.front().depthStencil.depthWriteMask, 0u);

  // The alpha layer's own pre-pass: the blended primitive's depth, without
  // a colour target, right before its colour.
  drawn.model.alphaDepthPass_ = true;
  drawn.model.draw(0.0f);
  d3d::clearDrawLog(immediate_);
  drawFrame();
  const std::vector<d3d::DrawRecord> again = d3d::drawLog(immediate_);
  const std::vector<d3d::DrawRecord> depth = drawsUnder(again, u"ComDrawDepth Cluster");
  const std::vector<d3d::DrawRecord> colour = drawsUnder(again, u"ComDrawMesh Cluster");
  ASSERT_EQ(depth.size(), 3u);
  ASSERT_EQ(colour.size(), 3u);
  EXPECT_TRUE(depth.back().renderTargets.empty());
  EXPECT_FALSE(colour.back().renderTargets.empty());
  EXPECT_LT(depth.back().sequence, colour.back().sequence);
  // The blended primitive's pass state (depth test, no writes) does not
  // undo the pre-pass's depth: written whatever lies there, then met
  // exactly.
  EXPECT_EQ(depth.back().depthStencil.depthFunc, static_cast<std::uint32_t>(d3d::kComparisonAlways));
  EXPECT_EQ(depth.back().depthStencil.depthWriteMask, static_cast<std::uint32_t>(d3d::kDepthWriteMaskAll));
  EXPECT_EQ(colour.back().depthStencil.depthFunc, static_cast<std::uint32_t>(d3d::kComparisonEqual));
  EXPECT_EQ(colour.back().depthStencil.depthWriteMask, 0u);
  EXPECT_EQ(colour.back().rasterizer.cullMode, static_cast<std::uint32_t>(d3d::kCullBack));
}

TEST_F(ModelCommandsTest, AProgramWithoutConstantsStillDraws) {
  // The pixel shader has no constant buffer: it has no block to fill, yet
  // it is no missing program.
  DrawnModel drawn({"body", "veil"}, {0, 2}, {}, test::pixelShaderBlob());
  drawn.model.draw(0.0f);
  d3d::clearDrawLog(immediate_);
  drawFrame();
  const std::vector<d3d::DrawRecord> draws = d3d::drawLog(immediate_);
  const std::vector<d3d::DrawRecord> mesh = drawsUnder(draws, u"ComDrawMesh Cluster");
  ASSERT_EQ(mesh.size(), 2u);
  for (const d3d::DrawRecord& d : mesh) EXPECT_NE(d.ps.shaderId, 0u);
  EXPECT_EQ(drawsUnder(draws, u"ComDrawDepth Cluster").size(), 1u);
}

TEST_F(ModelCommandsTest, MeshStateFollowsTheFogAndFrontFaceSwitches) {
  struct Case {
    bool fog;
    bool frontFaceCull;
    std::uint8_t extraTargetMask;  // render targets 2 and 3
    std::uint32_t cullMode;
  };
  // The material culls back faces (cull index 1).
  const Case cases[] = {{false, false, 0, d3d::kCullBack},
                        {true, false, d3d::kColorWriteAll, d3d::kCullBack},
                        {true, true, d3d::kColorWriteAll, d3d::kCullFront}};
  DrawnModel drawn({"body"}, {0});
  for (const Case& c : cases) {
    drawn.model.hwFogEnabled_ = c.fog;
    drawn.model.frontFaceCull_ = c.frontFaceCull;
    drawn.model.draw(0.0f);
    d3d::clearDrawLog(immediate_);
    drawFrame();
    const std::vector<d3d::DrawRecord> mesh = drawsUnder(d3d::drawLog(immediate_), u"ComDrawMesh Cluster");
    ASSERT_EQ(mesh.size(), 1u);
    EXPECT_EQ(mesh[0].blend.renderTarget[2].renderTargetWriteMask, c.extraTargetMask) << c.fog;
    EXPECT_EQ(mesh[0].blend.renderTarget[3].renderTargetWriteMask, c.extraTargetMask) << c.fog;
    EXPECT_EQ(mesh[0].rasterizer.cullMode, c.cullMode) << c.frontFaceCull;
  }
}

TEST_F(ModelCommandsTest, ABlendedBaseDrawsFromThisFramesMixedBuffer) {
  DrawnModel drawn({"face"}, {0}, {{"smile", "face"}});
  ASSERT_EQ(drawn.model.blendShapeCount(), 1u);
  drawn.model.blendShapeInfo(0)->setWeight(0, 1.0f);
  drawn.model.draw(0.0f);
  d3d::clearDrawLog(immediate_);
  drawFrame();
  const std::vector<d3d::DrawRecord> mesh = drawsUnder(d3d::drawLog(immediate_), u"ComDrawMesh Cluster");
  ASSERT_EQ(mesh.size(), 1u);
  ASSERT_FALSE(mesh[0].vertexBuffers.empty());
  const BlendVertexBuffer* blend = drawn.model.blendVertexBuffer(drawn.model.primitive(0)->nameId);
  ASSERT_NE(blend, nullptr);
  bool fromBlend = false;
  for (std::uint32_t s = 0; s < BlendVertexBuffer::kSlotCount; ++s)
    fromBlend = fromBlend || d3d::objectId(blend->slot(s)->buffers[0]) == mesh[0].vertexBuffers[0].second.id;
  EXPECT_TRUE(fromBlend);
}

TEST_F(ModelCommandsTest, TextureSlotsPastTheSamplerSlotsAreNotBound) {
  // Sampler slots from the data past the stage's 16 (a texture binds its
  // sampler at its own slot): binding them would be a slot-range error on
  // the device, for the material's own texture and for a replacement.
  DrawnModel drawn({"body"}, {0});
  Primitive& body = *drawn.model.primitive(0);
  ASSERT_NE(body.material->pixelSamplers, nullptr);
  Texture own, replacement;
  body.material->pixelSamplers->values[0].slot = 16;
  body.material->pixelSamplers->values[0].texture = &own;
  drawn.model.replaceTexture("body_d.dds", &replacement);
  ASSERT_NE(drawn.model.findTextureReplacement(Model::textureStemId("body_d.dds")), nullptr);
  drawn.model.draw(0.0f);
  drawFrame();  // the fixture's tear-down fails on any validation error
  body.material->pixelSamplers->values[0].texture = nullptr;
}

TEST_F(ModelCommandsTest, TwoFramesOfAModelRecordTheSameDraws) {
  DrawnModel drawn({"body", "hair", "veil", "capeNOSHADOW"}, {0, 1, 2, 0});
  drawn.model.drawShadow_ = true;
  drawn.model.drawCharaMask_ = true;
  config_->silhouetteEnable = true;
  placeCamera(math::Vector4{0.0f, 2.0f, 10.0f, 0.0f});
  std::vector<d3d::DrawRecord> frames[2];
  for (std::vector<d3d::DrawRecord>& recorded : frames) {
    drawn.model.draw(1.0f);
    d3d::clearDrawLog(immediate_);
    drawFrame();
    recorded = d3d::drawLog(immediate_);
  }
  ASSERT_FALSE(frames[0].empty());
  ASSERT_EQ(frames[0].size(), frames[1].size());
  for (std::size_t i = 0; i < frames[0].size(); ++i) EXPECT_TRUE(sameWork(frames[0][i], frames[1][i])) << i;

  // The shadow draws with built-in program 42, the mask with 39, both from
  // the shadow vertex copies: the shown primitives are left out of the
  // mask, the no-shadow cape is drawn by the outline and the mask pass.
  std::size_t shadow = 0, mask = 0;
  for (const d3d::DrawRecord& d : frames[0]) {
    if (d.vs.kernelId == vertexKernel(17)) ++shadow;
    if (d.vs.kernelId == vertexKernel(14)) {
      ++mask;
      EXPECT_EQ(d.count, 3u);
      EXPECT_EQ(d.vertexBuffers.size(), 1u);
    }
  }
  EXPECT_GE(shadow, 1u);
  EXPECT_EQ(mask, 2u);
}

TEST_F(ModelCommandsTest, ASkinnedShadowGivesItsProgramTheJointTable) {
  DrawnModel drawn({"body"}, {0});
  DataBufferParam* table = drawn.material.createDataBufferParamForUpdate("jointTable", DataBufferParam::kStageVertex);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->createTyped(3 * 3, 2));  // room for three joints
  math::Matrix4 joints[2] = {math::matrixIdentity(), math::matrixIdentity()};
  joints[1].row[3] = math::Vector4{5.0f, 6.0f, 7.0f, 1.0f};
  drawn.model.skinned_ = true;
  drawn.model.jointPalette_ = joints;
  drawn.model.jointCount_ = 2;
  drawn.model.drawShadow_ = true;
  drawn.model.draw(0.0f);
  drawn.model.jointPalette_ = nullptr;  // the command carries its own copy
  d3d::clearDrawLog(immediate_);
  drawFrame();
  std::vector<d3d::DrawRecord> skinned;
  for (const d3d::DrawRecord& d : d3d::drawLog(immediate_))
    if (d.vs.kernelId == vertexKernel(18)) skinned.push_back(d);
  ASSERT_FALSE(skinned.empty());
  ASSERT_FALSE(skinned[0].vs.resources.empty());
  EXPECT_EQ(skinned[0].vs.resources[0].first, 0u);
  EXPECT_EQ(skinned[0].vs.resources[0].second.resourceId, d3d::objectId(table->buffer_.buffer_));
  // Joint 1's rows are its columns: the translation is each row's w.
  const std::vector<std::uint8_t> rows = d3d::readSubresource(table->buffer_.buffer_, 0);
  ASSERT_EQ(rows.size(), 9u * 16);
  EXPECT_EQ(floatAt(rows, 0), 1.0f);
  EXPECT_EQ(floatAt(rows, 48 + 12), 5.0f);
  EXPECT_EQ(floatAt(rows, 48 + 28), 6.0f);
  EXPECT_EQ(floatAt(rows, 48 + 44), 7.0f);
}

TEST_F(ModelCommandsTest, TheOutlinePushesByTheOutlineWidthScaledByClipDepth) {
  // A blended cape: the mask pass leaves it out while "DrawAlphaOutline" is
  // off, so the one draw is the outline's.
  DrawnModel drawn({"capeNOSHADOW"}, {2});
  drawn.model.drawCharaMask_ = true;
  config_->silhouetteEnable = false;
  config_->edgeBloomEnable = true;  // asks for the mask
  config_->silhouetteOutlineWidth = 0.1f;
  drawn.model.draw(0.0f);
  d3d::clearDrawLog(immediate_);
  drawFrame();
  std::vector<d3d::DrawRecord> outline;
  for (const d3d::DrawRecord& d : d3d::drawLog(immediate_))
    if (d.vs.kernelId == vertexKernel(14)) outline.push_back(d);
  ASSERT_EQ(outline.size(), 1u);
  ASSERT_FALSE(outline[0].vs.constantBuffers.empty());
  std::vector<std::uint8_t> constants = d3d::contentsSeen(immediate_, outline[0].vs.constantBuffers[0].second);
  ASSERT_GE(constants.size(), 112u);
  EXPECT_FLOAT_EQ(floatAt(constants, 96), 0.1f);  // "expandScale"

  // The program's vertex stage with an identity "wvpMatrix": a vertex at
  // clip depth d moves along its normal by 0.1 x clamp(0.01 d, 0.05, 0.2).
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(constants.data(), identity, sizeof identity);
  const auto kernel = shader_kernels::findKernel(vertexKernel(14));
  ASSERT_NE(kernel, nullptr);
  struct Case {
    float depth;
    float pushed;
  };
  for (const Case& c : {Case{10, 0.01f}, Case{100, 0.02f}, Case{2, 0.005f}}) {
    const shader_kernels::Float4 inputs[2] = {{0, 0, c.depth, 1}, {1, 0, 0, 0}};
    shader_kernels::Float4 outputs[4];
    shader_kernels::KernelIo io;
    io.constants = constants;
    io.inputs = inputs;
    io.outputs = outputs;
    kernel(io);
    EXPECT_NEAR(outputs[0].x, c.pushed, 1e-6f) << c.depth;
  }
}

// ---- A model with compiled shader packs ----

// ModelDrawFrameTest with the loader and the error list, the pack and its
// shader pack given as memory files.
class ModelPackDrawTest : public test::ModelDrawFrameTest {
protected:
  void SetUp() override {
    ModelDrawFrameTest::SetUp();
    ErrorMessage::create();
    Loader::create();
    loader_ = Loader::getInstance();
    ASSERT_NE(loader_, nullptr);
  }
  void TearDown() override {
    model_.reset();
    if (loader_) {
      loader_->collect(true);
      loader_->collect(true);
    }
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    ModelDrawFrameTest::TearDown();
  }
  static void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
  }
  // "hero.mdl" of one opaque primitive whose effect "lit.fx" names the
  // pack "lit.csp" of three pairs (pair 2's vertex program of kernel 300).
  void addPackedFiles() {
    // Programs with constants: a stage without a constant block is not drawn.
    const std::vector<std::uint8_t> vs = test::vertexShaderBlob(
        {d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1)}, {d3d::variable("gTint", 0, 16)});
    const std::vector<std::uint8_t> ps = test::pixelShaderBlob({d3d::variable("gColour", 0, 16)});
    const std::vector<std::uint8_t> depthVs = test::vertexShaderBlob(
        {d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1)}, {d3d::variable("gDepth", 0, 16)}, 300);
    const std::vector<std::uint8_t> depthPs = test::pixelShaderBlob({d3d::variable("gCut", 0, 16)}, {}, 400);
    addFile("lit.csp", test::writePackBlocks({vs, ps, vs, ps, depthVs, depthPs}));
    addFile("hero.mdl", test::writePackBlocks({test::drawScene({"body"}, {0}), test::drawResources(vs, ps)}));
  }
  // A model of "hero.mdl", loaded (with shadow buffers as asked) and set up.
  std::unique_ptr<Model> setUpPacked(bool shadowBuffers) {
    auto model = std::make_unique<Model>();
    model->shadowBuffers_ = shadowBuffers;
    EXPECT_TRUE(model->load("hero.mdl", false));
    for (int pass = 0; model->setup() && pass < 1000; ++pass) loader_->update();
    for (int pass = 0; pass < 1000 && loader_->activeCount() > 0; ++pass) loader_->update();
    EXPECT_EQ(model->setupState(), 3);
    return model;
  }
  // The files, and model_ loaded with shadow buffers, set up, with its
  // material.
  Model& loadPacked() {
    addPackedFiles();
    model_ = setUpPacked(true);
    model_->setMaterial(&material_);
    return *model_;
  }

  Loader* loader_ = nullptr;
  test::DrawMaterial material_;
  std::unique_ptr<Model> model_;
};

TEST_F(ModelPackDrawTest, PackPassOneDrawsInTheAlphaLayerAndTheShadowUsesPairTwo) {
  Model& model = loadPacked();
  ASSERT_NE(model.multiMaterial_, nullptr);
  ASSERT_TRUE(model.multiMaterial_->isAllBound());
  ASSERT_TRUE(model.castsShadow_);
  ASSERT_TRUE(model.hasShaderKind(2));
  model.setShaderSet(1);
  model.drawShadow_ = true;
  model.draw(0.0f);
  // Every primitive counts as blended: layer 13 for every screen, no
  // alpha-test layer; the shadow takes the pack's programs.
  const std::vector<RenderCommand> alpha = entries(LayerManager::k3DAlpha);
  ASSERT_EQ(alpha.size(), 1u);
  EXPECT_EQ(alpha[0].screenMask, 255);
  EXPECT_TRUE(entries(LayerManager::k3DAlphaTest).empty());
  const auto* mesh = static_cast<const ModelDraw::ComDrawMesh*>(alpha[0].item);
  EXPECT_TRUE(mesh->hasVariants);
  EXPECT_EQ(mesh->pass, 1);
  const std::vector<RenderCommand> shadow = entries(LayerManager::kShadow);
  ASSERT_EQ(shadow.size(), 1u);
  EXPECT_NE(dynamic_cast<ModelDraw::ComDrawShadowMulti*>(shadow[0].item), nullptr);

  d3d::clearDrawLog(immediate_);
  drawFrame();
  const std::vector<d3d::DrawRecord> draws = d3d::drawLog(immediate_);
  // The colour pass draws once (in the alpha layer), the depth copy not at
  // all, the shadow with pair 2's vertex program and no pixel shader.
  EXPECT_EQ(drawsUnder(draws, u"ComDrawMesh Cluster").size(), 1u);
  EXPECT_TRUE(drawsUnder(draws, u"ComDrawDepth Cluster").empty());
  const std::vector<d3d::DrawRecord> cast = drawsUnder(draws, u"ComDrawShadow Cluster");
  ASSERT_FALSE(cast.empty());
  EXPECT_EQ(cast[0].vs.kernelId, 300u);
  EXPECT_EQ(cast[0].ps.shaderId, 0u);
}

// A shadow caster on a pack first loaded without shadow buffers: its set-up
// builds them and it casts its shadow; the model that loaded the pack first
// is left as it was, and a later caster finds the same buffers (never
// rebuilt under the models drawing them).
TEST_F(ModelPackDrawTest, AShadowCasterOnAPackLoadedWithoutShadowBuffersBuildsThem) {
  addPackedFiles();
  const std::unique_ptr<Model> plain = setUpPacked(false);
  ASSERT_NE(plain->sceneGraph_, nullptr);
  EXPECT_FALSE(plain->castsShadow_);
  EXPECT_FALSE(plain->sceneGraph_->shadowBuffersBuilt);

  model_ = setUpPacked(true);
  ASSERT_EQ(model_->sceneGraph_, plain->sceneGraph_);  // the one shared pack
  EXPECT_TRUE(model_->castsShadow_);
  EXPECT_FALSE(plain->castsShadow_);
  const ShadowVertexBuffer* buffers = model_->sceneGraph_->shadowBuffers;
  ASSERT_NE(buffers, nullptr);
  model_->setMaterial(&material_);
  model_->drawShadow_ = true;
  model_->draw(0.0f);
  ASSERT_EQ(entries(LayerManager::kShadow).size(), 1u);
  d3d::clearDrawLog(immediate_);
  drawFrame();
  EXPECT_FALSE(drawsUnder(d3d::drawLog(immediate_), u"ComDrawShadow Cluster").empty());

  const std::unique_ptr<Model> later = setUpPacked(true);
  EXPECT_TRUE(later->castsShadow_);
  EXPECT_EQ(later->sceneGraph_->shadowBuffers, buffers);
}

// A pack program that reads a joint table: the model's update buffer of
// that name reaches it filled with the whole table its material provides
// (every joint's three rows), not cut to the resource's one binding.
TEST_F(ModelPackDrawTest, APackProgramsJointTableHoldsTheMaterialsWholeTable) {
  const std::vector<std::uint8_t> vs =
      test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1)},
                             {d3d::variable("gTint", 0, 16)}, 100, {d3d::typedBuffer("jointTable", 0)});
  const std::vector<std::uint8_t> ps = test::pixelShaderBlob({d3d::variable("gColour", 0, 16)});
  addFile("lit.csp", test::writePackBlocks({vs, ps, vs, ps, vs, ps}));
  addFile("hero.mdl", test::writePackBlocks({test::drawScene({"body"}, {0}), test::drawResources(vs, ps)}));
  model_ = setUpPacked(false);
  ASSERT_NE(model_->sceneGraph_, nullptr);
  // The tint, and two joints' rows, each float its own number.
  material_.params.push_back({crc32String("gTint"), 16, 0, 0});
  std::array<float, 24> table;
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<float>(i + 1);
  material_.params.push_back(
      {crc32String("jointTable"), static_cast<std::uint32_t>(sizeof table), 1, reinterpret_cast<std::uint64_t>(table.data())});
  model_->jointCount_ = 2;
  model_->setMaterial(&material_);
  ASSERT_EQ(material_.updateBuffers.size(), 1u);
  const DataBufferParam& joints = *material_.updateBuffers[0];
  model_->draw(0.0f);
  d3d::clearDrawLog(immediate_);
  drawFrame();
  const std::vector<d3d::DrawRecord> draws = drawsUnder(d3d::drawLog(immediate_), u"ComDrawMesh Cluster");
  ASSERT_FALSE(draws.empty());
  ASSERT_FALSE(draws[0].vs.resources.empty());
  EXPECT_EQ(draws[0].vs.resources[0].second.resourceId, d3d::objectId(joints.buffer_.buffer_));
  const std::vector<std::uint8_t> rows = d3d::readSubresource(joints.buffer_.buffer_, 0);
  ASSERT_EQ(rows.size(), sizeof table);
  for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(floatAt(rows, 4 * i), table[i]) << i;
}

}  // namespace
}  // namespace ovn
