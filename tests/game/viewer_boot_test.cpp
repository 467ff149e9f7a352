// The resource viewer in the booted game, brought up as the program's
// viewer option brings it up (the host's launch scene first, the host task
// when the boot ends): the battle of the debug stage starts (its set read
// when the launch scene asks for it; its sky and its ground load around the
// origin), the viewer and its tool window come up in it and open the sample tree's
// configuration: its character and its layout become active views in that
// order and take their entries' settings, the camera goes where the file
// puts it, the viewer's draw gives the views their orders; the light
// switcher's pad step makes the tree's first viewer light, which loads; a
// character file
// dropped on the window (the window stand-in's drop message) opens a third
// view, a file of no kind nothing. The views here are stand-ins of the two
// kinds that record their settings: the host, the viewer and the drop path
// are what is shown.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/core/xml_document.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/device/graphics_device.h"
#include "game/camera/camera_controller.h"
#include "game/database/stage_data.h"
#include "game/flow/action_part_task.h"
#include "game/flow/game_sequence_controller.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/area/area_resource.h"
#include "game/stage/area/map_task.h"
#include "platform/window/message.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tools/debug/viewer/view_common.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"
#include "tools/debug/viewer/viewer_host.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;

class StandInView final : public ovn::ViewCommon {
public:
  StandInView(ovn::TaskBase* parent, const char* path, std::int32_t kind) : ViewCommon(parent, path) {
    kind_ = kind;
  }
  void loadSettings(ovn::XmlElement* element) override {
    section = -1;
    ovn::readXmlInt(section, element ? element->childElementByName("sectionIndex") : nullptr);
    settled = true;
  }
  void restart() override { ++restarts; }
  std::int32_t section = 0;
  std::int32_t restarts = 0;
  bool settled = false;
};

template <std::int32_t Kind>
ovn::ViewCommon* standIn(ovn::Viewer* viewer, const char* path) {
  return viewer ? new ("StandInView") StandInView(viewer, path, Kind) : nullptr;
}
StandInView* standInOf(ovn::ViewCommon* view) { return static_cast<StandInView*>(view); }

std::vector<std::string> echoed;
void echo(const char* line) { echoed.emplace_back(line); }

class ViewerBoot : public SampleTreeTest {
protected:
  void SetUp() override {
    SampleTreeTest::SetUp();
    echoed.clear();
    GameSequenceController::clearProgramUnits();
    ovn::ViewerHost::install(sample::kViewerConfiguration);
    ovn::ViewerHost::setEcho(&echo);
    ovn::BootTask::setDebugTaskCreator(&ovn::ViewerHost::createTask);
    chara_ = ovn::Viewer::setViewCreator(ovn::Viewer::kKindChara, &standIn<ovn::Viewer::kKindChara>);
    layout_ = ovn::Viewer::setViewCreator(ovn::Viewer::kKindD2a, &standIn<ovn::Viewer::kKindD2a>);
  }
  void TearDown() override {
    ovn::Viewer::setViewCreator(ovn::Viewer::kKindChara, chara_);
    ovn::Viewer::setViewCreator(ovn::Viewer::kKindD2a, layout_);
    ovn::BootTask::setDebugTaskCreator(nullptr);
    ovn::ViewerHost::remove();
    GameSequenceController::clearProgramUnits();
    SampleTreeTest::TearDown();
  }
  ovn::Viewer::ViewCreator chara_ = nullptr;
  ovn::Viewer::ViewCreator layout_ = nullptr;

  static bool echoedLine(const std::string& line) {
    for (const std::string& l : echoed) {
      if (l == line) return true;
    }
    return false;
  }
  // The window's drop message, as the message pump hands it to the window
  // (the test's frames run no pump). The path is the tree's, absolute.
  void drop(const std::string& relative) {
    const std::string path = tree_.join(relative);
    const char* paths[] = {path.c_str()};
    ovn::GraphicsDevice* device = ovn::GraphicsDevice::getInstance();
    ASSERT_NE(device, nullptr);
    platform::window::sendMessage(device->window_, platform::window::kWmDropFiles,
                                  reinterpret_cast<platform::window::WParam>(platform::window::createDropFiles(paths, 1)),
                                  0);
  }
};

TEST_F(ViewerBoot, TheSampleConfigurationOpensItsViewsInTheBattleAndADroppedCharacterOpensAnother) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  const auto viewsActive = [](std::size_t count) {
    return [count] {
      const ovn::Viewer* viewer = ovn::Viewer::getInstance();
      if (!viewer || viewer->views().size() != count || viewer->isConfigPending()) return false;
      for (const ovn::ViewCommon* view : viewer->views()) {
        if (!view->isActive()) return false;
      }
      return true;
    };
  };
  ASSERT_TRUE(boot.runUntil(viewsActive(2), 6000)) << (echoed.empty() ? "" : echoed.back());
  ovn::Viewer* viewer = ovn::Viewer::getInstance();
  EXPECT_EQ(viewer->parent(), ActionPartTask::getInstance());
  ASSERT_NE(ovn::ViewUI::getInstance(), nullptr);
  EXPECT_EQ(ovn::ViewUI::getInstance()->viewerMode(), ovn::ViewUI::kModeResource);
  EXPECT_EQ(viewer->views()[0]->pathStd(), sample::kViewerCharacter);
  EXPECT_EQ(viewer->views()[0]->kind(), ovn::Viewer::kKindChara);
  EXPECT_EQ(viewer->views()[1]->pathStd(), sample::kViewerLayout);
  EXPECT_EQ(viewer->views()[1]->kind(), ovn::Viewer::kKindD2a);
  EXPECT_EQ(viewer->currentView(), viewer->views()[1]);
  EXPECT_TRUE(echoedLine(std::string("viewer: open ") + sample::kViewerConfiguration + " true"));
  // Each took its own entry once both were active, then both restarted.
  EXPECT_TRUE(standInOf(viewer->views()[0])->settled);
  EXPECT_EQ(standInOf(viewer->views()[0])->section, -1);
  EXPECT_EQ(standInOf(viewer->views()[1])->section, 2);
  EXPECT_EQ(standInOf(viewer->views()[1])->restarts, 1);

  // The battle stands on the debug stage: its set, its sky as area 0 and
  // its ground as area 1, both loaded with their maps up around the origin.
  ASSERT_NE(ActionPartTask::getInstance()->getSetRecord(), nullptr);
  EXPECT_STREQ(ActionPartTask::getInstance()->getSetRecord()->name_, sample::kDebugStage);
  EXPECT_STREQ(ovn::ViewerHost::kDebugStageSet, sample::kDebugStage);
  EXPECT_TRUE(echoedLine(std::string("viewer: battle stage ") + ovn::ViewerHost::kDebugStage + " set " +
                         ovn::ViewerHost::kDebugStageSet));
  const AreaLoader* areas = AreaLoader::instance();
  ASSERT_NE(areas, nullptr);
  ASSERT_EQ(areas->areaCount(), 2u);
  const char* const areaNames[] = {sample::kDebugSkyArea, sample::kDebugGroundArea};
  for (std::int32_t a = 0; a < 2; ++a) {
    SCOPED_TRACE(areaNames[a]);
    const AreaInfo* area = areas->getArea(a);
    EXPECT_STREQ(area->name, areaNames[a]);
    EXPECT_TRUE(area->loaded);
    std::int32_t maps = 0;
    for (const AreaResource* resource : area->resources) {
      if (resource->kind() != AreaResource::kKindMap) continue;
      const MapTask* map = static_cast<const AreaResourceMap*>(resource)->mapTask();
      EXPECT_TRUE(map && map->isActive());
      ++maps;
    }
    EXPECT_EQ(maps, 1);
  }

  // The camera stands where the file put it; the draw gave the orders.
  boot.runFrames(2);
  const CameraController* camera = CameraController::getInstance();
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR(camera->getViewEye(0).y, 1.5f, 1e-3f);
  EXPECT_NEAR(camera->getViewEye(0).z, -4.0f, 1e-3f);
  EXPECT_NEAR(camera->getViewTarget(0).y, 1.0f, 1e-3f);
  EXPECT_EQ(viewer->views()[0]->drawOrder(), 1000.0f);
  EXPECT_EQ(viewer->views()[1]->drawOrder(), 0.0f);
  // The light switcher lists the tree's light files; triangle held with
  // left pressed picks the next one, which becomes the light five frames
  // later and loads without a notice: each viewer light, the one in a
  // sub-folder too, in whatever order the folder walk found them.
  ovn::ViewCharaLight* light = viewer->charaLight();
  ASSERT_EQ(light->files().count(), 3);  // the scene's light and the viewer's two
  for (const char* wanted : sample::kViewerLights) {
    SCOPED_TRACE(wanted);
    for (std::int32_t step = 0; step < 3 && light->fileName() != wanted; ++step) {
      ovn::Controller::getInstance()->inject(ovn::PAD_TRIANGLE | ovn::PAD_KEY_LEFT);
      boot.runFrames(2);  // pressed, then let go, so the next step is a press again
      ASSERT_TRUE(boot.runUntil([light] { return light->settled(); }, 600));
    }
    ASSERT_EQ(light->fileName(), wanted);
    ASSERT_TRUE(boot.runUntil([light] { return light->settled() && light->light() && light->light()->isActive(); }, 600));
  }

  drop("resource/common/character/README.txt");  // no such kind: nothing
  drop(sample::kViewerDropCharacter);
  EXPECT_EQ(viewer->views().size(), 2u);  // queued for the viewer's execute
  EXPECT_EQ(viewer->queuedDropCount(), 2u);
  ASSERT_TRUE(boot.runUntil(viewsActive(3), 3000));
  EXPECT_EQ(viewer->queuedDropCount(), 0u);
  // The window layer hands the path relative to the current directory.
  EXPECT_EQ(viewer->views()[2]->pathStd(), std::string("./") + sample::kViewerDropCharacter);
  EXPECT_EQ(viewer->currentView(), viewer->views()[2]);
  const std::vector<std::string> unexpected = boot.unexpectedNotices();
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

// A tree without the debug stage's set: its load error is the one notice,
// and the viewer comes up in the battle of the stage list's first record.
TEST_F(ViewerBoot, WithoutTheDebugStagesSetTheViewerStandsInTheFirstStagesBattle) {
  const std::string set = std::string("resource/common/database/set/") + ovn::ViewerHost::kDebugStageSet + ".bin";
  ASSERT_EQ(std::remove(tree_.join(set).c_str()), 0);
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.runUntil([] { return ovn::Viewer::getInstance() && ovn::Viewer::getInstance()->isActive(); }, 6000));
  ASSERT_NE(ActionPartTask::getInstance()->getSetRecord(), nullptr);
  EXPECT_STREQ(ActionPartTask::getInstance()->getSetRecord()->name_, sample::kStages[0].setName);
  EXPECT_TRUE(echoedLine(std::string("viewer: battle stage ") + sample::kStages[0].id + " set " +
                         sample::kStages[0].setName));
  const std::vector<std::string> errors = boot.loadErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(set), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace vask::test
