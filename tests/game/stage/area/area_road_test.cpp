// One road through the streaming: a camera unit carries view 0's eye from
// area A into area B; the loader follows the eye, B's map loads and builds
// its parts, its model draws, A's map is unloaded; and a map whose model
// file is missing reports it and still ends the loading pause.
#include "engine/model/model_draw.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/database/camera_db.h"
#include "game/stage/area/map_parts_model.h"
#include "tests/game/stage/area/area_fixture.h"
#include "tests/support/camera_parameter_writer.h"

namespace vask::test {
namespace {

using ovn::test::boxArea;

class AreaRoadTest : public AreaFixture {
protected:
  void SetUp() override {
    AreaFixture::SetUp();
    ovn::ModelDraw::create(false);
    addFile(CameraDB::kPath, ovn::test::writeCameraParameterFile(ovn::test::sampleCameraParameters()));
    CameraController::createInstance(&root_);
    camera_ = CameraController::getInstance();
    for (int i = 0; i < 1000 && !camera_->query(); ++i) settle();
    ASSERT_EQ(camera_->loadState(), 3);
  }
  void dropLoads() override {
    unit_ = CameraUnitPtr();
    AreaFixture::dropLoads();
    ovn::ModelDraw::destroy();
  }
  // A frame with the camera pass first, as the root task runs it.
  void road(int count) {
    for (int i = 0; i < count; ++i) {
      camera_->updateFrame(kFrame);
      frame();
    }
  }
  AreaResourceMap& map(AreaLoader& loader, std::uint32_t i) {
    return *static_cast<AreaResourceMap*>(loader.getResource(i));
  }

  CameraController* camera_ = nullptr;
  CameraUnitPtr unit_;
};

TEST_F(AreaRoadTest, TheCameraCarriesTheStreamingFromAreaToArea) {
  makePauseAndLoading();
  AreaDescriptionSpec spec;
  for (const char* id : {"AREA_A", "AREA_B", "AREA_C"}) {
    spec.resources.push_back({std::string(id) + ".map", "resourceTypeMap", id, {}, {}});
  }
  spec.areas = {boxArea("AREA_A", {0, 0, 0}, {100, 100, 100}, {0}, {}, 1),
                boxArea("AREA_B", {200, 0, 0}, {100, 100, 100}, {1}, {}, 1),
                boxArea("AREA_C", {400, 0, 0}, {100, 100, 100}, {2}, {}, 1)};
  addFile("AREA_A.map", mapFile({{"MODEL", "ground.mdl"}}));
  addFile("AREA_B.map", mapFile({{"# B"}, {"MODEL", "ground.mdl"}, {"POSITION", "200", "0", "0"}}));
  addFile("AREA_C.map", mapFile({{"MODEL", "missing.mdl"}}));

  ASSERT_TRUE(camera_->createUnit(unit_, "ROAD", kCameraPlay, 5, 0, 0));
  setCameraUnitEye(unit_, point(0, 10, 0));
  setCameraUnitTargetPosition(unit_, point(0, 0, 50));
  activateCameraUnit(unit_, true, 0.0f);

  AreaLoader* loader = loadDescription(spec, point(0, 10, 0));
  loader->setPointMode(2);  // the stage start: follow view 0's eye
  for (int i = 0; i < 200 && !loader->isActive(); ++i) road(1);
  ASSERT_TRUE(loader->isActive());
  road(2);
  ASSERT_EQ(map(*loader, 0).state(), AreaResource::IS_ACTIVE);
  ASSERT_NE(map(*loader, 0).mapTask(), nullptr);
  EXPECT_EQ(map(*loader, 1).state(), AreaResource::IS_NO_ACTIVE);

  // Into B: the eye moves, the loader holds the stage until B is built.
  setCameraUnitEye(unit_, point(200, 10, 0));
  const std::uint32_t areaB = ovn::crc32String("AREA_B");
  for (int i = 0; i < 200 && !loader->isAreaInside(areaB); ++i) road(1);  // the view's eye follows the unit
  ASSERT_TRUE(loader->isAreaInside(areaB));
  road(1);
  EXPECT_EQ(pause_->pauseRequestMask(), AreaLoader::kPauseBit);
  EXPECT_EQ(map(*loader, 0).mapTask(), nullptr);  // A's map task was killed
  for (int i = 0; i < 100 && map(*loader, 1).state() != AreaResource::IS_ACTIVE; ++i) road(1);
  ASSERT_EQ(map(*loader, 1).state(), AreaResource::IS_ACTIVE);
  MapTask* mapB = map(*loader, 1).mapTask();
  ASSERT_NE(mapB, nullptr);
  EXPECT_TRUE(mapB->isActive());
  EXPECT_EQ(mapB->groupId_, ovn::crc32String("AREA_B"));
  road(1);
  EXPECT_FALSE(loader->isLoadingBlocked());
  EXPECT_EQ(pause_->resumeRequestMask(), AreaLoader::kPauseBit);
  road(1);  // the loading screen closes in its next step
  EXPECT_FALSE(loading_->isShowing());

  // B's model draws, placed by its map's properties.
  auto& ground = *static_cast<MapPartsModel*>(mapB->modelAt(0));
  const std::uint32_t before = ovn::ModelDraw::getInstance()->countedModels();
  road(1);
  EXPECT_GT(ovn::ModelDraw::getInstance()->countedModels(), before);
  EXPECT_FALSE(ground.isHidden());
  EXPECT_FLOAT_EQ(ground.model().worldMatrix().row[3].x, 200.0f);
  EXPECT_NE(map(*loader, 0).state(), AreaResource::IS_ACTIVE);  // A let go

  // Into C, whose model file is missing: reported, and the pause still ends.
  setCameraUnitEye(unit_, point(400, 10, 0));
  for (int i = 0; i < 300 && map(*loader, 2).state() != AreaResource::IS_ACTIVE; ++i) road(1);
  EXPECT_EQ(map(*loader, 2).state(), AreaResource::IS_ACTIVE);
  road(1);
  EXPECT_TRUE(noticeContains("LoadError"));
  EXPECT_TRUE(noticeContains("missing.mdl"));
  EXPECT_FALSE(loader->isLoadingBlocked());
  road(1);  // the loading screen closes in its next step
  EXPECT_FALSE(loading_->isShowing());
}

}  // namespace
}  // namespace vask::test
