// The map task over map files: records and their IGNOR_STAGE filter, the
// height-map part, the map messages, the model parts' one set-up a frame
// while a loader exists, and their per-frame placement (oscillating scale,
// a sky kept under the camera).
#include <string>
#include <vector>

#include "game/camera/camera_controller.h"
#include "game/database/camera_db.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/stage/area/map_parts_env.h"
#include "game/stage/area/map_parts_model.h"
#include "tests/game/stage/area/area_fixture.h"
#include "tests/support/camera_parameter_writer.h"

namespace vask::test {
namespace {

class MapTaskTest : public AreaFixture {
protected:
  // A map task of the lines at "m.map", built (active); null when it never
  // turns active.
  MapTask* buildMap(const std::vector<std::vector<std::string>>& lines, std::uint32_t groupId = 0) {
    addFile("m.map", mapFile(lines));
    MapTask* map = MapTask::create(&root_, "m.map");
    if (!map) return nullptr;
    map->groupId_ = groupId;
    framesUntil([map] { return map->isActive(); });
    return map->isActive() ? map : nullptr;
  }
  static std::vector<MapPartsBase*> parts(const MapTask& map) {
    std::vector<MapPartsBase*> out;
    for (MapPartsBase* part = map.firstPart(); part; part = part->next()) out.push_back(part);
    return out;
  }
  static MapPartsModel& model(MapTask& map, std::int32_t i) { return *static_cast<MapPartsModel*>(map.modelAt(i)); }
};

TEST_F(MapTaskTest, IgnorStageDropsARecordOnlyInTheNamedBattleStage) {
  const std::vector<std::vector<std::string>> lines = {
      {"# ground, dropped in st01 and st02"},
      {"MODEL", "ground.mdl"},
      {"IGNOR_STAGE", "st02", "st01"},
      {"COLLISION", "c.col"},
      {"IGNOR_STAGE", "st01"},
      {"SKY", "ground.mdl"},
      {"IGNOR_STAGE", "st03", "", "st01"},  // names after an empty field are not read
  };
  {
    MapTask* map = buildMap(lines);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(parts(*map).size(), 3u);  // no battle stage: every record stays
    map->kill();
    frame();
  }
  ActionPartSequenceParam param;
  param.stageName.assignCStr("st01");
  ASSERT_NE(ActionPartTask::createInstance(&root_, param), nullptr);
  MapTask* map = buildMap(lines);
  ASSERT_NE(map, nullptr);
  const std::vector<MapPartsBase*> kept = parts(*map);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->kind(), MAP_PART_SKY);
  EXPECT_EQ(kept[0]->lineIndex(), 5);
}

TEST_F(MapTaskTest, TheLaterHeightMapRecordAnswersHeightQueries) {
  MapTask* map = buildMap({{"HEIGHT_MAP", "first.hmap"}, {";"}, {"HEIGHT_MAP", "second.hmap"}, {"MODEL", ""}});
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(map->hasHeightMap());
  EXPECT_EQ(map->heightMapPart()->lineIndex(), 2);
  EXPECT_EQ(map->countModels(), 1);

  // A file that does not load is an empty map, ready at once.
  MapTask* missing = MapTask::create(&root_, "missing.map");
  ASSERT_NE(missing, nullptr);
  EXPECT_LE(framesUntil([missing] { return missing->isActive(); }), 3);
  EXPECT_EQ(missing->firstPart(), nullptr);
  EXPECT_FALSE(missing->hasHeightMap());
}

TEST_F(MapTaskTest, ShowAndHideMessagesReadOnlyTheIdsPresent) {
  MapTask* unnamed = buildMap({{"MODEL", "ground.mdl"}, {"SKY", "ground.mdl"}}, 0);
  ASSERT_NE(unnamed, nullptr);
  MapTask* named = MapTask::create(&root_, "m.map");
  named->groupId_ = 7;
  framesUntil([named] { return named->isActive(); });
  ASSERT_TRUE(named->isActive());

  auto ids = [](std::vector<std::int32_t> list) {
    vask::message::appendData data;
    for (std::int32_t id : list) data.intsB.push(id);
    return data;
  };
  post(20013, ids({2, 5, 7}));
  frame();
  EXPECT_TRUE(model(*unnamed, 0).visible_);
  EXPECT_FALSE(model(*named, 0).visible_);
  EXPECT_FALSE(static_cast<MapPartsModel*>(named->firstPart()->next())->visible_);  // the sky too

  post(20013, ids({3, 5, 6}));  // count 3, two ids: the third reads as 0
  frame();
  EXPECT_FALSE(model(*unnamed, 0).visible_);
  post(20012, ids({0, 0}));  // count 0 does nothing
  frame();
  EXPECT_FALSE(model(*unnamed, 0).visible_);
  post(20012, ids({1000000, 7}));  // a long count reads one 0 id, not a million
  frame();
  EXPECT_TRUE(model(*unnamed, 0).visible_);
  EXPECT_TRUE(model(*named, 0).visible_);

  // Isolating map 7 hides the other one, keeping its sky when asked;
  // restoring brings it back; the isolated map ignores both.
  vask::message::appendData isolate = ids({7});
  isolate.bools.push(1);
  post(20010, isolate);
  frame();
  EXPECT_TRUE(unnamed->isIsolated());
  EXPECT_FALSE(named->isIsolated());
  EXPECT_FALSE(model(*unnamed, 0).visible_);
  EXPECT_TRUE(static_cast<MapPartsModel*>(unnamed->firstPart()->next())->visible_);
  EXPECT_TRUE(model(*named, 0).visible_);
  post(20011, ids({7}));
  frame();
  EXPECT_FALSE(unnamed->isIsolated());
  EXPECT_TRUE(model(*unnamed, 0).visible_);
}

TEST_F(MapTaskTest, ModelsStepTheirSetUpOneAFrameWhileALoaderExists) {
  const std::vector<std::vector<std::string>> lines = {
      {"MODEL", "ground.mdl"}, {"MODEL", "ground.mdl"}, {"FAR", "ground.mdl"}};
  auto setUpCount = [](MapTask& map) {
    int count = 0;
    for (MapPartsBase* part : parts(map)) count += static_cast<MapPartsModel*>(part)->isSetUp() ? 1 : 0;
    return count;
  };
  // Without a loader every model steps every frame: they finish together.
  addFile("m.map", mapFile(lines));
  MapTask* alone = MapTask::create(&root_, "m.map");
  int previous = 0;
  bool together = false;
  for (int i = 0; i < 100 && !alone->isActive(); ++i) {
    frame();
    const int now = setUpCount(*alone);
    together = together || (previous == 0 && now == 3);
    previous = now;
  }
  ASSERT_TRUE(alone->isActive());
  EXPECT_TRUE(together);
  alone->kill();
  frame();

  AreaFileList none;
  AreaLoader* loader = AreaLoader::createInstanceFromFiles(&root_, none, point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));
  MapTask* map = MapTask::create(&root_, "m.map");
  previous = 0;
  for (int i = 0; i < 100 && !map->isActive(); ++i) {
    frame();
    const int now = setUpCount(*map);
    EXPECT_LE(now - previous, 1) << "frame " << i;
    previous = now;
  }
  EXPECT_TRUE(map->isActive());
  EXPECT_EQ(previous, 3);
}

TEST_F(MapTaskTest, AnimatedScaleAndACameraConstrainedSkyArePlacedEachFrame) {
  addFile(CameraDB::kPath, ovn::test::writeCameraParameterFile(ovn::test::sampleCameraParameters()));
  CameraController::createInstance(&root_);
  CameraController* camera = CameraController::getInstance();
  for (int i = 0; i < 1000 && !camera->query(); ++i) settle();
  ASSERT_EQ(camera->loadState(), 3);
  camera->setViewEyeAndTarget(point(30, 5, -40), point(0, 0, 0), 0);

  MapTask* map = buildMap({{"MODEL", "ground.mdl"},
                           {"GROUND_ANM_SCALE", "1", "1", "1", "1", "1", "1", "2", "0.25"},
                           {"SKY", "ground.mdl"},
                           {"SKY_POSITION", "1", "50", "2"},
                           {"PC_CONSTRAINT", "XZ"},
                           {"GROUND_POSITION", "9", "9", "9"}});  // not a sky key
  ASSERT_NE(map, nullptr);
  MapPartsModel& ground = model(*map, 0);
  auto& sky = *static_cast<MapPartsModel*>(map->firstPart()->next());
  EXPECT_TRUE(ground.anmScale().enabled);
  EXPECT_EQ(sky.pcConstraint(), 1);
  for (int i = 0; i < 4; ++i) {
    camera->setViewEyeAndTarget(point(30.0f + i, 5, -40), point(0, 0, 0), 0);
    frame(0.3f);
    const Matrix4& g = ground.model().worldMatrix();
    EXPECT_NEAR(g.row[0].x, 2.0f, 1e-5f) << i;  // 1 + (0.5 - w) + (w + 0.5), whatever w
    EXPECT_NEAR(g.row[1].y, 2.0f, 1e-5f) << i;
    EXPECT_NEAR(g.row[2].z, 2.0f, 1e-5f) << i;
    const Vector4& s = sky.model().worldMatrix().row[3];
    EXPECT_FLOAT_EQ(s.x, 30.0f + i);  // under the eye, at the sky's own height
    EXPECT_FLOAT_EQ(s.y, 50.0f);
    EXPECT_FLOAT_EQ(s.z, -40.0f);
  }
}

}  // namespace
}  // namespace vask::test
