// ModelDraw: its command buffer, and the commands a model queues into the
// render layers.
#include "engine/model/model_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/model_commands.h"
#include "engine/render/config/render_config.h"
#include "tests/engine/model/model_draw_fixture.h"

namespace ovn {
namespace {

class ModelDrawCaptureTest : public ::testing::Test {
protected:
  void TearDown() override {
    ModelDraw::destroy();
    RenderConfig::destroy();
  }
};

TEST_F(ModelDrawCaptureTest, WithoutRenderSettingsCaptureModeStillCreatesTheDrawer) {
  ModelDraw::create(true);
  EXPECT_NE(ModelDraw::getInstance(), nullptr);
}

TEST_F(ModelDrawCaptureTest, CaptureModeSwitchesOnTheTextureSamplingSettings) {
  struct Case {
    bool captureMode;
    bool switchedOn;
  };
  for (const Case& k : {Case{false, false}, Case{true, true}}) {
    RenderConfig::create();
    const RenderConfig* config = RenderConfig::getInstance();
    ASSERT_NE(config, nullptr);
    ModelDraw::create(k.captureMode);
    ASSERT_NE(ModelDraw::getInstance(), nullptr);
    EXPECT_EQ(config->magFilterLinear, k.switchedOn) << k.captureMode;
    EXPECT_EQ(config->minFilterLinear, k.switchedOn) << k.captureMode;
    EXPECT_EQ(config->mipFilterEnable, k.switchedOn) << k.captureMode;
    EXPECT_EQ(config->lodBiasMax, k.switchedOn) << k.captureMode;
    ModelDraw::destroy();
    RenderConfig::destroy();
  }
}

// ---- The command buffer ----

TEST_F(ModelDrawCaptureTest, CommandBufferRefusesSizesItCannotHave) {
  ModelDraw::create(false);
  ModelDraw& draw = *ModelDraw::getInstance();
  EXPECT_EQ(draw.allocate(16), nullptr);  // no buffer yet
  EXPECT_FALSE(draw.initCommandBuffer(0));
  EXPECT_FALSE(draw.initCommandBuffer(-16));
  EXPECT_EQ(draw.capacity(), 0);
  EXPECT_EQ(draw.allocate(16), nullptr);
}

TEST_F(ModelDrawCaptureTest, AnExhaustedSlotGivesNothingMoreThatFrameAndThreeSwapsComeBack) {
  ModelDraw::create(false);
  ModelDraw& draw = *ModelDraw::getInstance();
  ASSERT_TRUE(draw.initCommandBuffer(0x7E8000));
  EXPECT_EQ(draw.capacity(), 8290304);
  EXPECT_EQ(draw.slotIndex(), 0);

  // Sizes round up to 16, so every piece is 16-byte aligned.
  auto* first = static_cast<std::uint8_t*>(draw.allocate(1));
  auto* second = static_cast<std::uint8_t*>(draw.allocate(20));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 16, 0u);
  EXPECT_EQ(second - first, 16);
  EXPECT_EQ(draw.used(0), 48);

  // Filling the slot exactly still works; then even one byte fails, and a
  // later small piece does not sneak into the gap a failed one left.
  EXPECT_NE(draw.allocate(0x7E8000 - 48 - 64), nullptr);
  EXPECT_EQ(draw.allocate(128), nullptr);
  EXPECT_EQ(draw.allocate(16), nullptr);
  EXPECT_EQ(draw.used(0), 0x7E8000 + 1);
  // A piece larger than the slot exhausts it too.
  draw.swap();
  EXPECT_EQ(draw.allocate(0x7E8000 + 16), nullptr);
  EXPECT_EQ(draw.allocate(16), nullptr);

  draw.swap();
  draw.swap();
  EXPECT_EQ(draw.slotIndex(), 0);
  EXPECT_EQ(draw.used(0), 0);
  EXPECT_EQ(static_cast<std::uint8_t*>(draw.allocate(16)), first);
  EXPECT_EQ(draw.countedModels() + draw.countedMeshes() + draw.drawnModels() + draw.drawnClusters(), 0u);
  EXPECT_EQ(draw.used(7), 0);
}

// ---- Queueing ----

using test::DrawnModel;
using ModelDrawQueueTest = test::ModelDrawFrameTest;

TEST_F(ModelDrawQueueTest, NothingIsQueuedForAModelWithoutASceneGraph) {
  Model empty;
  empty.draw(0.0f);
  draw_->countModel(&empty);
  draw_->drawModel(&empty, 0.0f);
  draw_->drawModel(nullptr, 0.0f);
  empty.drawShadow_ = empty.castsShadow_ = empty.drawCharaMask_ = true;
  draw_->drawShadow(&empty, 0.0f);
  draw_->drawCharaMask(&empty, 0.0f);
  for (std::int32_t layer : {0, 3, 4, 7, 11, 12, 13, 23}) EXPECT_TRUE(entries(layer).empty()) << layer;
  EXPECT_EQ(draw_->countedModels(), 0u);
  EXPECT_EQ(draw_->drawnModels(), 0u);
}

TEST_F(ModelDrawQueueTest, AnOpaqueModelReachesTheObjectAndDepthLayersOnly) {
  DrawnModel drawn({"body", "head"}, {0, 0});
  drawn.model.draw(5.0f);
  const std::vector<RenderCommand> object = entries(LayerManager::k3DObject);
  const std::vector<RenderCommand> depth = entries(LayerManager::kDepthBuffer);
  ASSERT_EQ(object.size(), 1u);
  ASSERT_EQ(depth.size(), 1u);
  EXPECT_EQ(object[0].key, 5.0f);
  EXPECT_EQ(object[0].screenMask, 255);
  EXPECT_NE(depth[0].item, object[0].item);
  for (std::int32_t layer : {0, 3, 4, 12, 13, 23}) EXPECT_TRUE(entries(layer).empty()) << layer;

  auto* mesh = static_cast<ModelDraw::ComDrawMesh*>(object[0].item);
  auto* pre = static_cast<ModelDraw::ComDrawDepth*>(depth[0].item);
  EXPECT_EQ(mesh->model, &drawn.model);
  EXPECT_EQ(mesh->primitiveCount, 2u);
  EXPECT_EQ(pre->meshShown, mesh->meshShown);  // the arrays are shared
  EXPECT_FALSE(pre->translucentOnly);
  EXPECT_FALSE(mesh->hasVariants);
  EXPECT_EQ(mesh->jointMatrices, nullptr);
  EXPECT_EQ(draw_->countedModels(), 1u);
  EXPECT_EQ(draw_->countedMeshes(), 2u);
  EXPECT_EQ(draw_->drawnModels(), 1u);

  // Without the depth pre-pass the depth layer stays empty.
  manager_->depthPrePass_ = 0;
  drawn.model.draw(5.0f);
  EXPECT_EQ(entries(LayerManager::kDepthBuffer).size(), 1u);
  EXPECT_EQ(entries(LayerManager::k3DObject).size(), 2u);
}

TEST_F(ModelDrawQueueTest, AlphaTestedAndBlendedPrimitivesAddTheirLayers) {
  DrawnModel drawn({"body", "hair", "veil"}, {0, 1, 2});
  // The model's centre lies 10 in front of the camera: view depth -10.
  placeCamera(math::Vector4{0.0f, 0.0f, 10.0f, 0.0f});
  drawn.model.draw(5.0f);
  const std::vector<RenderCommand> test = entries(LayerManager::k3DAlphaTest);
  const std::vector<RenderCommand> alpha = entries(LayerManager::k3DAlpha);
  ASSERT_EQ(test.size(), 1u);
  ASSERT_EQ(alpha.size(), 1u);
  EXPECT_EQ(test[0].item, entries(LayerManager::k3DObject)[0].item);  // one mesh command in three lists
  EXPECT_EQ(alpha[0].item, test[0].item);
  EXPECT_EQ(test[0].key, 5.0f);
  EXPECT_EQ(test[0].screenMask, 255);
  EXPECT_EQ(alpha[0].screenMask, 1);  // blended without packs: the first screen only
  const float w = 5.0f - alpha[0].key;  // the view depth of the model's centre
  EXPECT_FLOAT_EQ(entries(LayerManager::kDepthBuffer)[0].key, 5.0f + w);
}

TEST_F(ModelDrawQueueTest, NamedPrimitivesHideByTheirDistanceSetting) {
  // Every sphere here sits at the origin (no bounds records); the camera
  // stands at the distance.
  struct Case {
    const char* name;
    float distance;
    bool shown;
  };
  const Case cases[] = {
      {"visi_3door", 300.0f, false},  // "VisiLen3" 250
      {"visi_3door", 200.0f, true},
      {"visi_9door", 1e6f, true},  // no setting: 1e8
      {"vase", 1e6f, true},        // begins with 'v' without "visi_"
      {"SET_visi_1x", 60.0f, false},  // "VisiLen1" 50
      {"SET_visi_1x", 40.0f, true},
      {"Svisi_1", 1e6f, true},  // neither prefix
      {"visi_4", 45.0f, false},
      {"body", 1e9f, true},  // other names are never distance-tested
  };
  for (const Case& c : cases) {
    DrawnModel drawn({c.name}, {0});
    placeCamera(math::Vector4{0.0f, 0.0f, c.distance, 0.0f});
    draw_->drawModel(&drawn.model, 0.0f);
    const std::vector<RenderCommand> object = entries(LayerManager::k3DObject);
    ASSERT_FALSE(object.empty()) << c.name;
    const auto* mesh = static_cast<const ModelDraw::ComDrawMesh*>(object.front().item);
    EXPECT_EQ(mesh->meshShown[0] != 0, c.shown) << c.name << " at " << c.distance;
    drawFrame();
  }
}

TEST_F(ModelDrawQueueTest, ShadowAndMaskCommandsPickTheirProgramsAndLayers) {
  DrawnModel drawn({"body", "capeNOSHADOW"}, {0, 0});
  ASSERT_TRUE(drawn.model.castsShadow_);
  drawn.model.drawShadow_ = true;
  drawn.model.drawOffsetShadow_ = true;
  drawn.model.drawCharaMask_ = true;
  config_->silhouetteEnable = true;
  placeCamera(math::Vector4{0.0f, 0.0f, 10.0f, 0.0f});
  drawn.model.worldMatrix_.row[3] = math::Vector4{0.0f, 0.0f, 4.0f, 1.0f};
  drawn.model.draw(2.0f);
  draw_->drawOffsetShadow(&drawn.model, 2.0f);

  const std::vector<RenderCommand> shadow = entries(LayerManager::kShadow);
  const std::vector<RenderCommand> offset = entries(LayerManager::kOffsetShadow);
  const std::vector<RenderCommand> mask = entries(LayerManager::kCharaMask);
  ASSERT_EQ(shadow.size(), 1u);
  ASSERT_EQ(offset.size(), 1u);
  ASSERT_EQ(mask.size(), 1u);
  const auto* simple = static_cast<const ModelDraw::ComDrawShadowSimple*>(shadow[0].item);
  EXPECT_EQ(simple->shaderIndex, 42);
  EXPECT_EQ(simple->meshShown[0], 1);
  EXPECT_EQ(simple->meshShown[1], 0);  // no-shadow primitives stay out of the shadow
  const auto* chara = static_cast<const ModelDraw::ComDrawCharaMask*>(mask[0].item);
  EXPECT_EQ(chara->shaderIndex, 39);
  EXPECT_FALSE(chara->edgeBloom);
  EXPECT_EQ(chara->meshExcluded[0], 1);
  EXPECT_EQ(chara->meshExcluded[1], 0);
  EXPECT_FLOAT_EQ(mask[0].key, -6.0f);  // view z of the model's place without edge bloom
  drawFrame();

  // Skinned models take the skinned programs; edge bloom keys by the sort key.
  drawn.model.skinned_ = true;
  config_->edgeBloomEnable = true;
  drawn.model.draw(2.0f);
  const auto* skinnedShadow = static_cast<const ModelDraw::ComDrawShadowSimple*>(entries(LayerManager::kShadow)[0].item);
  EXPECT_EQ(skinnedShadow->shaderIndex, 43);
  const std::vector<RenderCommand> bloom = entries(LayerManager::kCharaMask);
  ASSERT_EQ(bloom.size(), 1u);
  EXPECT_EQ(static_cast<const ModelDraw::ComDrawCharaMask*>(bloom[0].item)->shaderIndex, 38);
  EXPECT_EQ(bloom[0].key, 2.0f);
  drawFrame();

  // No mask without a render setting asking for it.
  config_->edgeBloomEnable = false;
  config_->silhouetteEnable = false;
  config_->hitBlurEnable = true;
  config_->postFxSuppressed = true;
  EXPECT_FALSE(ModelDraw::charaMaskWanted());
  drawn.model.draw(2.0f);
  EXPECT_TRUE(entries(LayerManager::kCharaMask).empty());
  config_->postFxSuppressed = false;
  EXPECT_TRUE(ModelDraw::charaMaskWanted());
}

TEST_F(ModelDrawQueueTest, AModelOutOfViewQueuesOnlyItsStatisticsAndShadow) {
  DrawnModel drawn({"body"}, {0});
  drawn.model.drawShadow_ = true;
  drawn.model.drawCharaMask_ = true;
  drawn.model.boundingSphere_ = math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  config_->silhouetteEnable = true;
  // Looking away from the model.
  placeCamera(math::Vector4{0.0f, 0.0f, 10.0f, 0.0f}, math::Vector4{0.0f, 0.0f, 20.0f, 0.0f});
  drawn.model.inView_ = true;
  drawn.model.draw(0.0f);
  EXPECT_FALSE(drawn.model.inView_);
  EXPECT_TRUE(drawn.model.wasInView_);
  EXPECT_EQ(entries(LayerManager::kShadow).size(), 1u);
  for (std::int32_t layer : {7, 11, 23}) EXPECT_TRUE(entries(layer).empty()) << layer;
  EXPECT_EQ(draw_->countedModels(), 1u);
  EXPECT_EQ(draw_->drawnModels(), 0u);

  // Facing it, everything comes.
  placeCamera(math::Vector4{0.0f, 0.0f, 10.0f, 0.0f});
  drawn.model.draw(0.0f);
  EXPECT_TRUE(drawn.model.inView_);
  EXPECT_EQ(entries(LayerManager::k3DObject).size(), 1u);
  EXPECT_EQ(entries(LayerManager::kCharaMask).size(), 1u);
  EXPECT_EQ(drawn.model.cullingRate_, 0.0f);

  // A model not yet set up, or switched off, queues no meshes.
  drawn.model.drawEnabled_ = false;
  drawn.model.draw(0.0f);
  EXPECT_EQ(entries(LayerManager::k3DObject).size(), 1u);
}

TEST_F(ModelDrawQueueTest, ABlendShapeIsQueuedOnceForEachFrameSlotAfterAWeightChange) {
  DrawnModel drawn({"face", "body"}, {0, 0}, {{"smile", "face"}, {"smile", "face"}});
  ASSERT_EQ(drawn.model.blendShapeCount(), 1u);
  BlendShapeInfo& shape = *drawn.model.blendShapeInfo(0);
  ASSERT_TRUE(shape.isReady());
  drawn.model.draw(0.0f);
  EXPECT_TRUE(entries(LayerManager::kPreCompute).empty());  // no weight changed yet

  shape.setWeight(1, 0.75f);
  drawn.model.draw(3.0f);
  const std::vector<RenderCommand> blend = entries(LayerManager::kPreCompute);
  ASSERT_EQ(blend.size(), 1u);
  EXPECT_EQ(blend[0].key, 3.0f);
  const auto* command = static_cast<const ModelDraw::ComBlendShape*>(blend[0].item);
  EXPECT_EQ(command->weightCount, 2);
  EXPECT_EQ(command->targetCount, 1);
  EXPECT_EQ(command->targets[0].base, drawn.model.primitive(0));
  EXPECT_EQ(command->targets[0].buffer, drawn.model.blendVertexBuffer(drawn.model.primitive(0)->nameId));
  // The command keeps its own copy of the weights.
  EXPECT_EQ(command->weights[1], 0.75f);
  shape.setWeight(1, 0.25f);
  EXPECT_EQ(command->weights[1], 0.75f);
  // Once queued for this frame slot, the next draw of the frame adds none.
  shape.clearDirty();
  drawn.model.draw(3.0f);
  EXPECT_EQ(entries(LayerManager::kPreCompute).size(), 1u);
}

TEST_F(ModelDrawQueueTest, AnExhaustedBufferQueuesNothingUntilItsSlotComesBack) {
  DrawnModel drawn({"body"}, {0});
  drawn.model.drawShadow_ = true;
  // Room for the mesh command and part of its arrays only; the shadow,
  // queued first, takes its room and the mesh fails.
  ASSERT_TRUE(draw_->initCommandBuffer(static_cast<std::int32_t>(sizeof(ModelDraw::ComDrawMesh)) + 16));
  drawn.model.draw(0.0f);
  EXPECT_EQ(entries(LayerManager::kShadow).size(), 1u);
  EXPECT_TRUE(entries(LayerManager::k3DObject).empty());
  drawFrame();
  ASSERT_TRUE(draw_->initCommandBuffer(64));
  drawn.model.draw(0.0f);
  for (std::int32_t layer : {4, 7, 11}) EXPECT_TRUE(entries(layer).empty()) << layer;
  drawFrame();
  ASSERT_TRUE(draw_->initCommandBuffer(0x7E8000));
  drawn.model.draw(0.0f);
  EXPECT_EQ(entries(LayerManager::k3DObject).size(), 1u);
  EXPECT_EQ(entries(LayerManager::kShadow).size(), 1u);
}

TEST_F(ModelDrawQueueTest, TheModelLimitCapsTheModelsQueuedInAFrame) {
  DrawnModel drawn({"body"}, {0});
  for (const std::int32_t limit : {64, 256}) {
    SCOPED_TRACE(limit);
    draw_->modelLimit_.store(limit);
    drawFrame();  // a new frame: its own lists and counters
    for (int i = 0; i < 300; ++i) drawn.model.draw(0.0f);
    EXPECT_EQ(entries(LayerManager::k3DObject).size(), static_cast<std::size_t>(limit));
    EXPECT_EQ(entries(LayerManager::kDepthBuffer).size(), static_cast<std::size_t>(limit));
    EXPECT_EQ(draw_->drawnModels(), static_cast<std::uint32_t>(limit));
    EXPECT_EQ(draw_->countedModels(), 300u);  // every model is still counted
  }
  // The next frame has its full count again.
  drawFrame();
  drawn.model.draw(0.0f);
  EXPECT_EQ(entries(LayerManager::k3DObject).size(), 1u);
  draw_->modelLimit_.store(256);
}

}  // namespace
}  // namespace ovn
