// The non-model map parts in a map: collision placement and registration,
// the height map's placement, the SH light following the map's hide and
// show, IBL keys over the whole file, the scene-effect area's reports and
// the accessory gimmick following the player.
#include <cmath>
#include <string>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "game/resource/ibl_data_loader.h"
#include "game/resource/sh_light_data.h"
#include "game/stage/area/area_gadget_link.h"
#include "game/stage/area/map_parts_env.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "tests/game/stage/area/area_fixture.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/collision_mesh_writer.h"
#include "tests/support/height_map_writer.h"

namespace vask::test {
namespace {

using Lines = std::vector<std::vector<std::string>>;

// Each test writes a small map file from a list of records, runs a MapTask under root_ until it is
// active, then reads the state of the parts it built. The map's own transform and the records'
// positions use different numbers on purpose, so a result shows which of the two reached a part.
// Hide and show changes are checked after frameWithSwap, and reports are collected through listen.
class MapPartsEnvTest : public AreaFixture {
protected:
  void SetUp() override {
    AreaFixture::SetUp();
    ovn::RenderManager::create();
    ovn::RenderManager::setCurrentScreen(&screen_);
  }
  // The order matters: root_'s children go first, while the render and collision managers they may
  // still use exist. The current screen is cleared before the manager goes, because it points at
  // this fixture's own member. Only the collision test creates a CollisionManager, hence the
  // check.
  void TearDown() override {
    root_.destroyChildren();
    ovn::RenderManager::setCurrentScreen(nullptr);
    ovn::RenderManager::destroy();
    if (jux::CollisionManager::instance_) jux::CollisionManager::destroy();
    AreaFixture::TearDown();
  }

  // The placement is set after create but before the first frame, so the parts already find it
  // when they are built. The result is null both when create fails and when the map does not
  // become active within framesUntil's limit, so callers must check it before use.
  MapTask* buildMap(const Lines& lines, const Matrix4& placement = identity()) {
    addFile("m.map", mapFile(lines));
    MapTask* map = MapTask::create(&root_, "m.map");
    if (!map) return nullptr;
    map->transform_ = placement;
    framesUntil([map] { return map->isActive(); });
    return map->isActive() ? map : nullptr;
  }
  // The cast is unchecked: Part has to be the class that belongs to kind. The result keeps the
  // order of the map's part list, and tests index it as the order of the records in the file.
  template <class Part>
  static std::vector<Part*> partsOf(const MapTask& map, MapPartKind kind) {
    std::vector<Part*> out;
    for (MapPartsBase* part = map.firstPart(); part; part = part->next()) {
      if (part->kind() == kind) out.push_back(static_cast<Part*>(part));
    }
    return out;
  }
  // A frame with the swap phase the distribution threads run.
  void frameWithSwap() {
    // The swap runs on the calling thread after the frame, so its effect can be checked as soon as
    // this returns.
    frame();
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhaseSwap, kFrame);
  }
  void eyeAt(const Vector4& eye) { screen_.getCamera(0).eye_ = eye; }
  // The returned reference is to the member the subscriber fills, so it stays valid as reports
  // arrive; a reference to a single element does not, since push_back may move the storage. Other
  // message codes on the same subscription are dropped.
  std::vector<message::messageData>& listen() {
    messages_->subscribe(2, [this](const message::messageData& m) {
      if (m.code == MapPartsSAArea::kMessageAreaReport) reports_.push_back(m);
    });
    return reports_;
  }

  ovn::Screen screen_;
  std::vector<message::messageData> reports_;
};

// Matrices here hold the translation in the last row, which is why the tests read positions from
// row[3].
Matrix4 translation(float x, float y, float z) {
  Matrix4 m = identity();
  m.row[3] = Vector4{x, y, z, 1.0f};
  return m;
}

TEST_F(MapPartsEnvTest, CollisionObjectsArePlacedThenRegisteredAndLeaveWithTheMap) {
  // The manager has to exist before the map is built, because the parts register their objects
  // with it while loading.
  jux::CollisionManager::create();
  ASSERT_NE(jux::CollisionManager::instance_, nullptr);
  addFile("floor.blc", ovn::test::writeCollisionMeshFile({{"", "", "STONE"}},
                                                         ovn::test::writeBulletShapes({ovn::test::gridFloor(1.0f, 1, 0.0f)})));
  // "ROTATION_TIME" contains "ROTATION": it is the rotation, read last.
  MapTask* map = buildMap({{"COLLISION", "floor.blc"},
                           {"POSITION", "1", "2", "3"},
                           {"ROTATION", "0", "45", "0"},
                           {"ROTATION_TIME", "0", "90", "0"},
                           {"MODEL", ""}},
                          translation(10.0f, 0.0f, 0.0f));
  ASSERT_NE(map, nullptr);
  const std::vector<MapPartsCollision*> parts = partsOf<MapPartsCollision>(*map, MAP_PART_COLLISION);
  ASSERT_EQ(parts.size(), 1u);
  const jux::BLCFile& file = parts[0]->collisionFile();
  ASSERT_EQ(file.getObjectCount(), 1u);
  jux::CollisionObjectBase* object = file.getObject(0);
  EXPECT_EQ(object->owner_, &parts[0]->collisionUser());
  EXPECT_EQ(parts[0]->collisionUser().value, 2);
  EXPECT_TRUE(object->registered_);
  // This list belongs to the manager, not to the map, so it can still be read after the map is
  // killed below.
  const auto* statics = jux::CollisionManager::instance_->objectsOfKind(jux::CollisionObjectBase::kStatic);
  ASSERT_EQ(statics->count(), 1u);
  Vector4 position;
  object->getPosition(position);
  // The map's 10 and the record's 1 add up to 11 in x; y and z come from the record alone.
  EXPECT_NEAR(position.x, 11.0f, 1e-5f);
  EXPECT_NEAR(position.y, 2.0f, 1e-5f);
  EXPECT_NEAR(position.z, 3.0f, 1e-5f);
  Matrix4 basis;
  object->getRotation(basis);
  // A quarter turn about y: x goes to -z.
  EXPECT_NEAR(basis.row[0].z, -1.0f, 1e-5f);
  // The earlier 45 degree record would leave about 0.707 here, so zero shows that the 90 replaced
  // it and was not added to it.
  EXPECT_NEAR(basis.row[0].x, 0.0f, 1e-5f);

  map->setCollisionActive(false);
  EXPECT_FALSE(object->isInWorld());
  map->setCollisionActive(true);
  EXPECT_TRUE(object->isInWorld());

  // Killing the map unregisters the object before the file deletes it.
  map->kill();
  // A result below the limit of 10 means the list emptied in time. The object itself must not be
  // touched any more at this point.
  EXPECT_LT(framesUntil([statics] { return statics->count() == 0; }, 10), 10);
}

TEST_F(MapPartsEnvTest, HeightMapsIgnorePositionAndTheLaterRecordAnswers) {
  addFile("low.hmap", ovn::test::writeHeightMap(5, 5, 0.0f, 0.0f, ovn::test::gridHeights(5, 5, 1.0f)));
  addFile("high.hmap", ovn::test::writeHeightMap(5, 5, 0.0f, 0.0f, ovn::test::gridHeights(5, 5, 7.0f)));
  MapTask* map = buildMap({{"HEIGHT_MAP", "low.hmap"},
                           {"HEIGHT_MAP", "high.hmap"},
                           {"POSITION", "100", "50", "100"},
                           {"MODEL", ""}},
                          translation(0.0f, 2.0f, 0.0f));
  ASSERT_NE(map, nullptr);
  float height = 0.0f;
  ASSERT_TRUE(map->queryHeight(point(0.5f, 0.0f, 0.5f), height));
  // 7 from high.hmap plus the map's lift of 2 gives 9. The earlier file would give 3, and applying
  // POSITION would add another 50.
  EXPECT_FLOAT_EQ(height, 9.0f);  // the later file, lifted by the map only
  // If POSITION moved the grid, its corner would lie at this point and the query would succeed.
  EXPECT_FALSE(map->queryHeight(point(100.0f, 0.0f, 100.0f), height));

  // A missing file makes a ready part that answers nothing.
  MapTask* missing = buildMap({{"HEIGHT_MAP", "none.hmap"}, {"POSITION", "1", "1", "1"}});
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->queryHeight(point(0.0f, 0.0f, 0.0f), height));
}

TEST_F(MapPartsEnvTest, ShLightOfAHiddenMapTurnsOffAndComesBackPlaced) {
  addFile("room.shlt", oneCellShFile());

  MapTask* map = buildMap({{"SHLIGHT", "room.shlt", "0"}, {"POSITION", "4", "0", "0"}, {"MODEL", ""}},
                          translation(0.0f, 0.0f, 6.0f));
  ASSERT_NE(map, nullptr);
  MapPartsSHLight* light = partsOf<MapPartsSHLight>(*map, MAP_PART_SHLIGHT).at(0);
  ASSERT_NE(light->lightVolume(), nullptr);
  SHLightData* data = light->data();
  EXPECT_TRUE(light->isActive());
  // The enabled flag and matrix are read only after a swap. The x of 4 comes from the record and
  // the z of 6 from the map's transform.
  frameWithSwap();
  EXPECT_TRUE(data->isEnabled());
  EXPECT_NEAR(data->matrix().row[3].x, 4.0f, 1e-5f);
  EXPECT_NEAR(data->matrix().row[3].z, 6.0f, 1e-5f);

  map->setHidden(true);
  frameWithSwap();
  EXPECT_FALSE(data->isEnabled());
  map->setHidden(false);
  frameWithSwap();
  EXPECT_TRUE(data->isEnabled());
  EXPECT_NEAR(data->matrix().row[3].x, 4.0f, 1e-5f);

  // This switch works apart from hiding: the map is visible here, yet its light goes off.
  map->setShLightsActive(false);
  frameWithSwap();
  EXPECT_FALSE(data->isEnabled());
}

TEST_F(MapPartsEnvTest, IblKeysRunToTheEndOfTheFileAndTheLastWins) {
  MapTask* map = buildMap({{"IBL", "spec.dds", "irr.tga"},
                           {"IBL_AREA_SIZE", "10", "10", "10"},
                           {"IBL_POS", "1", "0", "0"},
                           {"MODEL", ""},
                           {"IBL", "b.dds", "c.dds"},
                           {"IBL_AREA_SIZE", "20", "20", "20"}});
  ASSERT_NE(map, nullptr);
  const std::vector<MapPartsIBL*> parts = partsOf<MapPartsIBL>(*map, MAP_PART_IBL);
  ASSERT_EQ(parts.size(), 2u);
  // The resource name keeps the stem of the record's first file but carries the extension .mds in
  // place of .dds.
  EXPECT_STREQ(parts[0]->getResourceName(), "spec.mds");
  EXPECT_FLOAT_EQ(parts[0]->data()->areaSize().x, 20.0f);  // the second record's line
  EXPECT_FLOAT_EQ(parts[0]->data()->areaMatrix().row[3].x, 1.0f);
  EXPECT_FLOAT_EQ(parts[1]->data()->areaSize().x, 20.0f);
  EXPECT_TRUE(parts[0]->isDataActive());

  map->setHidden(true);
  frameWithSwap();
  EXPECT_TRUE(parts[0]->data()->isHidden());
  map->setHidden(false);
  frameWithSwap();
  EXPECT_FALSE(parts[0]->data()->isHidden());
}

TEST_F(MapPartsEnvTest, IblKeysOfLaterRecordsReachEveryEarlierOneButNoLaterOne) {
  MapTask* map = buildMap({{"IBL", "a.dds", "a.dds"},
                           {"IBL_POS", "1", "0", "0"},
                           {"IBL", "b.dds", "b.dds"},
                           {"IBL_AREA_SIZE", "5", "5", "5"},
                           {"# comment", "IBL_POS", "9"},
                           {"IBL", "c.dds", "c.dds"},
                           {"IBL_POS", "3", "0", "0"},
                           {"IBL_ROT", "0", "0", "0"},
                           {"IBL", "d.dds", "d.dds"}});
  ASSERT_NE(map, nullptr);
  const std::vector<MapPartsIBL*> parts = partsOf<MapPartsIBL>(*map, MAP_PART_IBL);
  ASSERT_EQ(parts.size(), 4u);
  // Each part reads from its own record to the end of the file, and the last value of a key wins.
  // Size 5 stands after a and b, so only these two get it. For x, a reads 1 and then 3 and keeps
  // 3; b and c read only 3; d has nothing after it and stays at 0.
  const float sizes[] = {5.0f, 5.0f, 0.0f, 0.0f};
  const float xs[] = {3.0f, 3.0f, 3.0f, 0.0f};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(parts[i]->data()->areaSize().x, sizes[i]);
    EXPECT_FLOAT_EQ(parts[i]->data()->areaMatrix().row[3].x, xs[i]);
  }
}

TEST_F(MapPartsEnvTest, SceneEffectAreaReportsTheEyeInsideItsBox) {
  std::vector<message::messageData>& reports = listen();
  MapTask* map = buildMap({{"SA_AREA", "1", "0.75"},
                           {"SA_AREA_SIZE", "4", "2", "8"},
                           {"SA_AREA_POS", "0", "1", "0"},
                           {"MODEL", ""},
                           {"SA_AREA", "3", "1"},
                           {"SA_AREA_SIZE", "0", "2", "8"}},
                          translation(10.0f, 0.0f, 0.0f));
  ASSERT_NE(map, nullptr);
  const std::vector<MapPartsSAArea*> areas = partsOf<MapPartsSAArea>(*map, MAP_PART_SA_AREA);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0]->areaIndex(), 0);
  // The first area's extent runs to the end: the last SA_AREA_SIZE wins, so
  // both boxes have no x size and never report.
  EXPECT_FLOAT_EQ(areas[0]->areaSize().x, 0.0f);
  // A weight of 2 is the answer for a point outside. With no x extent even the box's centre counts
  // as outside.
  EXPECT_FLOAT_EQ(areas[0]->weightAt(point(10.0f, 1.0f, 0.0f)), 2.0f);
  // The first map has to be gone before the next is built, so that only the new area can report.
  map->kill();
  frame();

  map = buildMap({{"SA_AREA", "1", "0.75"},
                  {"SA_AREA_SIZE", "4", "2", "8"},
                  {"SA_AREA_POS", "0", "1", "0"},
                  {"SA_AREA_ROT", "0", "0", "0"}},
                 translation(10.0f, 0.0f, 0.0f));
  ASSERT_NE(map, nullptr);
  MapPartsSAArea* area = partsOf<MapPartsSAArea>(*map, MAP_PART_SA_AREA).at(0);
  struct Case {
    Vector4 eye;
    float weight;
  };
  // The box is centred on (10, 1, 0), the map's 10 in x plus the record's 1 in y. With size 4, 2,
  // 8 it spans x 8 to 12, y 0 to 2 and z -4 to 4. The centre gives (10 - 8) / 4 = 0.5, and x = 13
  // gives 1.25, which is past the edge.
  const Case cases[] = {
      {point(10.0f, 1.0f, 0.0f), 0.5f},   // centre
      {point(12.0f, 2.0f, 4.0f), 2.0f},   // u = v = w = 1: weight 1, outside the report
      {point(8.0f, 0.0f, -4.0f), 0.0f},   // the opposite corner
      {point(13.0f, 1.0f, 0.0f), 2.0f},   // outside in x
  };
  for (const Case& c : cases) {
    const float weight = area->weightAt(c.eye);
    // In the table 2 stands for any weight that must not be reported. The corner at weight 1 and
    // the point outside both pass as 1 or more.
    if (c.weight == 2.0f) {
      EXPECT_GE(weight, 1.0f);
    } else {
      EXPECT_NEAR(weight, c.weight, 1e-6f);
    }
  }
  reports.clear();
  eyeAt(point(10.0f, 1.0f, 0.0f));
  // One frame sends the report and the next delivers it, so a single frame would not be enough.
  frames(2);
  ASSERT_FALSE(reports.empty());
  const message::messageData& m = reports.back();
  ASSERT_EQ(m.data.bools.size(), 1u);
  EXPECT_EQ(m.data.bools.at(0), 1);
  // The record's number 1 is reported as index 0. The floats carry the weight at the eye, then the
  // record's second value, 0.75.
  EXPECT_EQ(m.data.intsB.at(0), 0);
  EXPECT_NEAR(m.data.floats.at(0), 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(m.data.floats.at(1), 0.75f);

  // The report of a frame arrives at the start of the next one.
  eyeAt(point(12.0f, 2.0f, 4.0f));
  // This frame still delivers the report sent for the old eye, so the list is cleared after it and
  // not before.
  frame();
  reports.clear();
  frame();
  EXPECT_TRUE(reports.empty());

  // Hidden or switched off, the area stays quiet.
  eyeAt(point(10.0f, 1.0f, 0.0f));
  map->setSaAreasActive(false);
  frame();
  frame();
  EXPECT_TRUE(reports.empty());
}

TEST_F(MapPartsEnvTest, SceneEffectAreaNumberedBelowOneIsNoArea) {
  // "2147483648" wraps to the lowest number: counting it from 1 must not overflow.
  MapTask* map = buildMap({{"SA_AREA", "2147483648", "1"}, {"SA_AREA", "0", "1"}, {"SA_AREA", "-4", "1"},
                           {"SA_AREA", "2147483647", "1"}},
                          translation(0.0f, 0.0f, 0.0f));
  ASSERT_NE(map, nullptr);
  const std::vector<MapPartsSAArea*> areas = partsOf<MapPartsSAArea>(*map, MAP_PART_SA_AREA);
  // Numbers below one still make a part; only the index marks them as no area. Valid numbers are
  // counted from 1, so 2147483647 becomes 2147483646.
  ASSERT_EQ(areas.size(), 4u);
  EXPECT_EQ(areas[0]->areaIndex(), -1);
  EXPECT_EQ(areas[1]->areaIndex(), -1);
  EXPECT_EQ(areas[2]->areaIndex(), -1);
  EXPECT_EQ(areas[3]->areaIndex(), 2147483646);
}

class Walker final : public PlayerActor {
public:
  void markAsPlayer() override {}
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return 0; }
  std::int32_t getPlayerAreaId() const override { return -1; }
  const Vector4& getPlayerPosition() const override { return position; }
  bool isActorSuspended() const override { return suspended; }
  Vector4 position;
  bool suspended = false;

private:
  ovn::WeakHandle handle_;
};

TEST_F(MapPartsEnvTest, AccessoryGimmickFollowsThePlayerItsConstraintNames) {
  // The scope object takes the link out again even when a failed ASSERT leaves the test early, so
  // the global link does not reach the next test.
  struct LinkScope {
    LinkScope() { AreaGadgetLink::install(&GadgetManager::areaLink()); }
    ~LinkScope() { AreaGadgetLink::install(nullptr); }
  } link;
  GadgetManager* manager = GadgetManager::createInstance(&root_);
  Walker walker;
  walker.position = point(5.0f, 7.0f, 9.0f);
  GameTask::createInstance(&root_)->setPlayer(&walker);
  // The record names just g.gdt; the file is found under this folder. An empty bundle is enough
  // for the group to be created.
  addFile("resource/common/gadget/g.gdt", ovn::test::writeBundle({}));
  struct Case {
    const char* mode;
    Vector4 followed;  // the group's translation once the player moved
  };
  const Case cases[] = {
      {"XZ", point(5.0f, 3.0f, 9.0f)},   // the gimmick keeps its own height
      {"XYZ", point(5.0f, 7.0f, 9.0f)},
      {"XY", point(0.0f, 3.0f, 0.0f)},   // not a constraint: the map's placement stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    addFile("m.map", mapFile({{"ACCESSORY_GIMMICK", "g.gdt"}, {"PC_CONSTRAINT", c.mode}}));
    // buildMap is not used here because the group name and id must be set before the first frame:
    // the gimmick's group is looked up by that id afterwards.
    MapTask* map = MapTask::create(&root_, "m.map");
    ASSERT_NE(map, nullptr);
    map->groupName_ = "GIMMICKS";
    map->groupId_ = ovn::crc32String("GIMMICKS");
    map->transform_ = translation(0.0f, 3.0f, 0.0f);
    framesUntil([map] { return map->isActive(); });
    ASSERT_TRUE(map->isActive());
    GadgetGroup* group = manager->findGroup(map->groupId_);
    ASSERT_NE(group, nullptr);
    const Vector4& at = group->transform_.row[3];
    EXPECT_FLOAT_EQ(at.x, c.followed.x);
    EXPECT_FLOAT_EQ(at.y, c.followed.y);
    EXPECT_FLOAT_EQ(at.z, c.followed.z);
    EXPECT_FLOAT_EQ(at.w, 1.0f);
    // A suspended player is not followed.
    walker.suspended = true;
    // Following this move would turn x into -1, so an unchanged x shows the suspended player was
    // skipped.
    walker.position = point(-1.0f, -1.0f, -1.0f);
    frame();
    EXPECT_FLOAT_EQ(group->transform_.row[3].x, c.followed.x);
    // The walker is shared by all cases, so it is put back for the next one. The frame after the
    // kill lets this map go before another uses the same group id.
    walker.suspended = false;
    walker.position = point(5.0f, 7.0f, 9.0f);
    map->kill();
    frame();
  }
}

}  // namespace
}  // namespace vask::test
