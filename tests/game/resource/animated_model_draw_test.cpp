// The animated model drawn on the frame pipeline: its draw queues the
// model's commands through ModelDraw, and the render threads run them with
// the model's lighting material; the option flags decide the shadow pass
// and whether the material is bound at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/root_task.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/frame/layer_manager.h"
#include "game/resource/animated_model.h"
#include "game/stage/scene_effect_area.h"
#include "platform/file/file.h"
#include "tests/engine/model/model_draw_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/pack_block_writer.h"

namespace vask {
namespace {

namespace d3d = platform::d3d11;

// The frame pipeline with ModelDraw, the loader over memory files and a
// scene-effect area whose specular scene texture the lighting material
// binds for the object layers.
class AnimatedModelDrawTest : public ovn::test::ModelDrawFrameTest {
protected:
  void SetUp() override {
    ModelDrawFrameTest::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
    ASSERT_NE(loader_, nullptr);
    // The effect's compiled pack: the same programs for its three pairs.
    const std::vector<std::uint8_t>& vs = drawn_.vs;
    const std::vector<std::uint8_t>& ps = drawn_.ps;
    addFile("lit.csp", ovn::test::writePackBlocks({vs, ps, vs, ps, vs, ps}));
    // Packs are shared: each model that needs its own load options gets its
    // own copy of the pack.
    for (const char* path : {"hero.mdl", "hero1.mdl", "hero2.mdl", "hero3.mdl"}) {
      addFile(path, ovn::test::writePackBlocks({ovn::test::drawScene({"body"}, {0}), ovn::test::drawResources(vs, ps)}));
    }
    addFile("body_d.mds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
    addFile("scene/spe.dds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
    root_ = ovn::RootTask::create();
    area_ = SceneEffectArea::createInstance(root_);
    ASSERT_NE(area_, nullptr);
    sceneTexture_.load("scene/spe.dds");
    settle();
    sceneTexture_.updateWhenLoaded();
    area_->specularIblInUse_ = &sceneTexture_;
  }
  void TearDown() override {
    area_->specularIblInUse_ = nullptr;
    models_.clear();
    sceneTexture_.release();
    root_->destroyNow();
    if (loader_) {
      loader_->collect(true);
      loader_->collect(true);
    }
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    ModelDrawFrameTest::TearDown();
  }
  static void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
  }
  void settle() {
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }
  // The pack at path built with flags; wantsMaterial is the model's
  // material switch before the build.
  AnimatedModel& hero(std::uint32_t flags, bool wantsMaterial = true, const char* path = "hero.mdl") {
    models_.push_back(std::make_unique<AnimatedModel>(flags | AnimatedModel::kFlagNoDebugItems));
    AnimatedModel& m = *models_.back();
    m.model().wantsMaterial_ = wantsMaterial;
    m.loadModel(path, 0);
    for (int pass = 0; m.update() && pass < 1000; ++pass) settle();
    EXPECT_TRUE(m.isReady());
    return m;
  }

  // Only its shader blobs are used: the pack's programs.
  ovn::test::DrawnModel drawn_{{"unused"}, {0}};
  ovn::Loader* loader_ = nullptr;
  ovn::RootTask* root_ = nullptr;
  SceneEffectArea* area_ = nullptr;
  ovn::Texture sceneTexture_;
  std::vector<std::unique_ptr<AnimatedModel>> models_;
};

using ovn::test::drawsUnder;

TEST_F(AnimatedModelDrawTest, TheMeshesDrawThroughTheLightingMaterial) {
  AnimatedModel& m = hero(0);
  ASSERT_EQ(m.model().material_, &m.lighting());
  m.postUpdate(0, 1.0f / 30, 0);
  m.draw(0.0f);
  ASSERT_EQ(entries(ovn::LayerManager::k3DObject).size(), 1u);
  d3d::clearDrawLog(immediate_);
  drawFrame();
  const std::vector<d3d::DrawRecord> draws = d3d::drawLog(immediate_);
  // The object layer's mesh draw runs inside the model's marker, with the
  // material's scene texture in pixel slot 14; the depth pre-pass (a layer
  // before the object layers) gets none.
  const std::vector<d3d::DrawRecord> mesh = drawsUnder(draws, u"ComDrawMesh Cluster");
  ASSERT_EQ(mesh.size(), 1u);
  EXPECT_EQ(drawsUnder(mesh, u"hero.mdl").size(), 1u);
  const std::uint64_t view = d3d::objectId(sceneTexture_.getSurface().shaderResourceView_);
  ASSERT_NE(view, 0u);
  bool bound = false;
  for (const auto& [slot, resource] : mesh[0].ps.resources) bound = bound || (slot == 14 && resource.id == view);
  EXPECT_TRUE(bound);
  for (const d3d::DrawRecord& d : drawsUnder(draws, u"ComDrawDepth Cluster")) {
    for (const auto& [slot, resource] : d.ps.resources) EXPECT_NE(slot, 14u);
  }
}

TEST_F(AnimatedModelDrawTest, ShadowFlagsLoadTheShadowBuffersAndDecideTheShadowPass) {
  struct Case {
    std::uint32_t flags;
    bool castsShadow;
    bool shadowQueued;
    const char* path;
  };
  const Case cases[] = {
      {0, false, false, "hero.mdl"},
      {AnimatedModel::kFlagShadow, true, true, "hero1.mdl"},
      {AnimatedModel::kFlagShadowBuffersOnly, true, false, "hero2.mdl"},
      {AnimatedModel::kFlagShadow | AnimatedModel::kFlagShadowBuffersOnly, true, false, "hero3.mdl"},
  };
  for (const Case& c : cases) {
    AnimatedModel& m = hero(c.flags, true, c.path);
    EXPECT_EQ(m.model().castsShadow_, c.castsShadow) << c.flags;
    m.draw(0.0f);
    EXPECT_EQ(entries(ovn::LayerManager::kShadow).size(), c.shadowQueued ? 1u : 0u) << c.flags;
    drawFrame();
  }
}

TEST_F(AnimatedModelDrawTest, AModelThatAsksForNoMaterialIsReadyButDrawsNothing) {
  AnimatedModel& m = hero(0, false);
  EXPECT_EQ(m.model().material_, nullptr);
  m.setSHLight(ovn::SharedRef{});  // no lighting material to give it to
  EXPECT_TRUE(m.lighting().probeLookup_);
  m.draw(0.0f);
  EXPECT_TRUE(entries(ovn::LayerManager::k3DObject).empty());
  EXPECT_EQ(draw_->countedModels(), 0u);
}

}  // namespace
}  // namespace vask
