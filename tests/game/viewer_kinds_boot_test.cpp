// The resource viewer's other views in the booted game, brought up as the
// program's viewer option brings them up over the sample tree's second
// configuration: its model (with the configured skeleton and motions), its
// effect, its package on the model, its utility model, its map, its texture
// and its camera animation become active views in that order; each then
// shows what it was opened for: the model plays the last of its three
// motions and saves its skeleton and motion list again, the effect and the
// package play (the package on the model and at its speed), the utility
// model plays its set's motion at the set's scale, the map stands with its
// part (which follows the placement given to the view), the picture has
// its size and the camera animation drives the screens' camera with model
// culling off and no error line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/app/timer.h"
#include "engine/core/xml_document.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/config/render_config.h"
#include "engine/render/frame/render_manager.h"
#include "game/flow/game_sequence_controller.h"
#include "game/resource/animated_model.h"
#include "game/resource/utility_model.h"
#include "game/stage/area/map_parts_model.h"
#include "game/stage/area/map_task.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tools/debug/viewer/view_effect.h"
#include "tools/debug/viewer/view_model.h"
#include "tools/debug/viewer/view_resource.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"
#include "tools/debug/viewer/viewer_host.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;

class ViewerKindsBoot : public SampleTreeTest {
protected:
  void SetUp() override {
    SampleTreeTest::SetUp();
    GameSequenceController::clearProgramUnits();
    ovn::ViewerHost::install(sample::kViewerViewsConfiguration);
    ovn::BootTask::setDebugTaskCreator(&ovn::ViewerHost::createTask);
  }
  void TearDown() override {
    ovn::BootTask::setDebugTaskCreator(nullptr);
    ovn::ViewerHost::remove();
    GameSequenceController::clearProgramUnits();
    SampleTreeTest::TearDown();
  }
  static bool viewsActive(std::size_t count) {
    const ovn::Viewer* viewer = ovn::Viewer::getInstance();
    if (!viewer || viewer->views().size() != count || viewer->isConfigPending()) return false;
    for (const ovn::ViewCommon* view : viewer->views()) {
      if (!view->isActive()) return false;
    }
    return true;
  }
};

TEST_F(ViewerKindsBoot, EachOtherKindOfTheSampleConfigurationRunsAsItsView) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ovn::FPSTimer::getInstance()->fixedStepMode_ = true;
  ASSERT_TRUE(boot.runUntil([] { return viewsActive(7); }, 6000));
  ovn::Viewer* viewer = ovn::Viewer::getInstance();
  const auto& views = viewer->views();
  std::vector<std::int32_t> kinds;
  for (const ovn::ViewCommon* view : views) kinds.push_back(view->kind());
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{1, 8, 9, 11, 12, 5, 16}));
  auto* model = dynamic_cast<ovn::ViewModel*>(views[0]);
  auto* effect = dynamic_cast<ovn::ViewEffect*>(views[1]);
  auto* package = dynamic_cast<ovn::ViewEfp*>(views[2]);
  auto* utility = dynamic_cast<ovn::ViewUtilityModel*>(views[3]);
  auto* map = dynamic_cast<ovn::ViewMap*>(views[4]);
  auto* texture = dynamic_cast<ovn::ViewTexture*>(views[5]);
  auto* camera = dynamic_cast<ovn::ViewXsca*>(views[6]);
  ASSERT_TRUE(model && effect && package && utility && map && texture && camera);
  EXPECT_EQ(viewer->currentView(), camera);

  // The model: the configured skeleton, its three motions, the last playing
  // (whatever "motionId" said).
  ASSERT_TRUE(boot.runUntil([&] { return !model->motionsPending() && model->loadedMotionCount() == 3; }, 600));
  boot.runFrames(2);
  EXPECT_EQ(model->skeletonName(), sample::kViewerSkeleton);
  EXPECT_EQ(model->currentMotion(), 2);
  EXPECT_EQ(model->model().getMotionId(0), 2);
  const float motionFrame = model->model().getMotionFrame(0);
  boot.runFrames(3);
  EXPECT_NE(model->model().getMotionFrame(0), motionFrame);
  // Saved again: the skeleton's name and the motions' names.
  ovn::XmlElement* saved = ovn::XmlElement::create("Viewer");
  model->writeViewElement(saved);
  const ovn::XmlElement* entry = saved->childElementByName("Model");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->childElementByName("skeleton")->attribute("value")->value(), sample::kViewerSkeleton);
  const ovn::XmlElement* list = entry->childElementByName("motionList");
  ASSERT_NE(list, nullptr);
  std::vector<std::string> motions;
  for (std::int32_t i = 0; const ovn::XmlElement* motion = list->childElementByNameAt("motion", i); ++i) {
    motions.emplace_back(motion->attribute("value")->value());
  }
  EXPECT_EQ(motions, std::vector<std::string>(std::begin(sample::kViewerMotions), std::end(sample::kViewerMotions)));
  ovn::XmlNode::destroy(saved);

  // The effect and the package play; the package on the model (its parent
  // from the file) at the model's speed.
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  ASSERT_NE(effects, nullptr);
  EXPECT_TRUE(boot.runUntil([&] { return effects->isPlaying(effect, 0); }, 120));
  EXPECT_EQ(package->parentView(), 1);
  // The panel's parent selector keeps the configured parent.
  package->showPanel();
  EXPECT_EQ(package->parentView(), 1);
  ASSERT_TRUE(boot.runUntil([&] { return effects->findRequest(package, 0) != nullptr; }, 120));
  EXPECT_EQ(effects->findRequest(package, 0)->target, &model->model());
  EXPECT_EQ(package->speed(), model->model().getMotionSpeed(0));

  // The utility model: its set's motion at the set's scale.
  vask::AnimatedModel* set = utility->getModel();
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->isReady());
  EXPECT_GE(set->getMotionId(0), 0);
  EXPECT_EQ(set->worldMatrix().row[0].x, 1.5f);

  // The map with its one model part; the picture's size.
  ASSERT_NE(map->mapTask(), nullptr);
  EXPECT_TRUE(map->mapTask()->isActive());
  EXPECT_EQ(map->mapTask()->countModels(), 1);
  // Placed through the view, its model part (3 along x in the file) moves
  // with it and turns about the view's position.
  auto* part = dynamic_cast<MapPartsModel*>(map->mapTask()->modelAt(0));
  ASSERT_NE(part, nullptr);
  EXPECT_NEAR(part->model().worldMatrix().row[3].x, 3.0f, 1e-5f);
  map->setPosition(ovn::math::Vector4{4.0f, 1.0f, -2.0f, 0.0f});
  EXPECT_NEAR(part->model().worldMatrix().row[3].x, 7.0f, 1e-5f);
  EXPECT_NEAR(part->model().worldMatrix().row[3].y, 1.0f, 1e-5f);
  map->setRotation(ovn::math::Vector4{0.0f, 3.14159265f, 0.0f, 0.0f});
  boot.runFrames(1);
  EXPECT_NEAR(part->model().worldMatrix().row[3].x, 1.0f, 1e-4f);
  EXPECT_NEAR(part->model().worldMatrix().row[3].z, -2.0f, 1e-4f);
  EXPECT_EQ(texture->pictureWidth(), 256u);
  EXPECT_EQ(texture->pictureHeight(), 128u);

  // The camera animation drives the screens' camera, culling off, no
  // error line.
  boot.runFrames(2);
  EXPECT_TRUE(camera->valid());
  EXPECT_GT(camera->frame(), 0.0f);
  const std::int32_t kind = 0;
  const ovn::RenderCamera* screen = ovn::RenderManager::getInstance()->getCamera(kind, 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_NEAR(screen->eye_.z, -9.0f, 1e-4f);  // the tree's camera animation
  EXPECT_FALSE(ovn::RenderConfig::getInstance()->flustumCulling);
  ASSERT_NE(ovn::ViewUI::getInstance(), nullptr);
  EXPECT_TRUE(ovn::ViewUI::getInstance()->errorLines().empty());
}

}  // namespace
}  // namespace vask::test
