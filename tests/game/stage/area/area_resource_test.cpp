// Area resources: the shared state machine (streamed and resident), the map
// resource's task and file name, the enemy-data resource through the enemy
// link and the gadget resource through the gadget link to the gadget
// manager.
#include <string>
#include <vector>

#include "engine/app/window_settings.h"
#include "game/stage/area/area_enemy_link.h"
#include "game/stage/area/area_gadget_link.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "tests/game/stage/area/area_fixture.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

// Steps area resources by hand: each test calls update(kFrame) itself and reads the state in
// between, while framesUntil runs the tasks a resource has started. The two advance separately, so
// a load needs both: frames until the task is active, then one more update for the resource to
// take it up.
class AreaResourceTest : public AreaFixture {
protected:
  void SetUp() override {
    AreaFixture::SetUp();
    AreaFileList none;
    // The loader gets an empty file list, so the resource a test builds on the stack is the one
    // under test, with this loader as its owner.
    owner_ = AreaLoader::createInstanceFromFiles(&root_, none, point(0, 0, 0));
    addFile("m.map", mapFile({{"# an empty map"}}));
  }
  // Updates resource until its state is state, at most limit times; the
  // updates made.
  static int updatesUntil(AreaResource& resource, std::int32_t state, int limit = 50) {
    // Returns 0 if the state already holds. A result equal to limit can also mean the state was
    // never reached, so compare it with an expected count below the limit.
    int count = 0;
    while (resource.state() != state && count < limit) {
      resource.update(kFrame);
      ++count;
    }
    return count;
  }
  // A map resource loaded to IS_ACTIVE.
  void loadMap(AreaResourceMap& map) {
    // Expects a resource one update away from loading. A failed ASSERT here leaves only this
    // helper; the calling test carries on.
    map.addRef();
    map.update(kFrame);
    ASSERT_EQ(map.state(), AreaResource::IS_LOADING);
    ASSERT_NE(map.mapTask(), nullptr);
    MapTask* task = map.mapTask();
    framesUntil([task] { return task->isActive(); });  // the map task builds
    map.update(kFrame);
    ASSERT_EQ(map.state(), AreaResource::IS_ACTIVE);
  }

  AreaLoader* owner_ = nullptr;
};

TEST_F(AreaResourceTest, AStreamedMapUnloadsThroughEightAndFiveUpdates) {
  AreaResourceMap map(owner_, "m.map", "M", identity());
  map.setMode(AreaResource::kModeStreamed);
  map.update(kFrame);  // no references: streamed content is not preloaded
  EXPECT_EQ(map.state(), AreaResource::IS_NO_ACTIVE);
  loadMap(map);
  // Kept now because the resource drops its pointer when unloading starts, and the test still has
  // to see that the task was killed.
  MapTask* task = map.mapTask();
  EXPECT_EQ(task->groupId_, ovn::crc32String("M"));

  map.release();
  map.update(kFrame);
  EXPECT_EQ(map.state(), AreaResource::IS_VANISHING);
  EXPECT_TRUE(task->isDead());
  EXPECT_EQ(map.mapTask(), nullptr);
  EXPECT_TRUE(map.isReleasing());
  map.addRef();  // a reference added meanwhile waits for state 0
  // The update that entered IS_VANISHING is not counted here. From release to IS_NO_ACTIVE it
  // therefore takes 1 + kUnloadUpdates + kCoolDownUpdates updates, and one more starts the new
  // load for the waiting reference.
  EXPECT_EQ(updatesUntil(map, AreaResource::IS_COOLING_DOWN), AreaResourceMap::kUnloadUpdates);
  EXPECT_EQ(updatesUntil(map, AreaResource::IS_NO_ACTIVE), AreaResource::kCoolDownUpdates);
  map.update(kFrame);
  EXPECT_EQ(map.state(), AreaResource::IS_LOADING);
  EXPECT_NE(map.mapTask(), nullptr);
}

TEST_F(AreaResourceTest, AResidentMapPreloadsAndKeepsItsTaskWhenIdle) {
  // No setMode call: a resource is resident unless told otherwise.
  AreaResourceMap map(owner_, "m.map", "M", identity());
  map.update(kFrame);  // never loaded: loads without references
  EXPECT_EQ(map.state(), AreaResource::IS_LOADING);
  MapTask* task = map.mapTask();
  framesUntil([task] { return task->isActive(); });
  map.update(kFrame);
  EXPECT_EQ(map.state(), AreaResource::IS_ACTIVE);
  map.update(kFrame);  // no references: idle, task kept
  EXPECT_EQ(map.state(), AreaResource::IS_NO_ACTIVE);
  EXPECT_TRUE(map.isIdleResident());
  EXPECT_EQ(map.mapTask(), task);
  EXPECT_FALSE(task->isDead());
  map.addRef();
  // The kept task is still active, so a single update leads back to IS_ACTIVE without a new load.
  map.update(kFrame);
  EXPECT_EQ(map.state(), AreaResource::IS_ACTIVE);
  EXPECT_EQ(map.mapTask(), task);
}

TEST_F(AreaResourceTest, ReleasingWhileLoadingDoesNotCancelTheLoad) {
  AreaResourceMap map(owner_, "m.map", "M", identity());
  map.setMode(AreaResource::kModeStreamed);
  map.addRef();
  map.update(kFrame);
  // The reference goes while the task is still building. The load runs to IS_ACTIVE with no
  // references, and only the following update finds none and starts unloading.
  map.release();
  MapTask* task = map.mapTask();
  framesUntil([task] { return task->isActive(); });
  map.update(kFrame);
  EXPECT_EQ(map.state(), AreaResource::IS_ACTIVE);
  map.update(kFrame);
  EXPECT_EQ(map.state(), AreaResource::IS_VANISHING);
}

TEST_F(AreaResourceTest, LowQualityModelsLoadTheSdMapFile) {
  struct Case {
    const char* name;
    bool lowQuality;
    const char* expected;
  };
  // "_sd" goes before the first ".map", not the last: "a.mapx.map" becomes "a_sd.mapx.map". A name
  // without ".map", such as "map" or "stage.bin", passes unchanged even in low quality.
  const Case cases[] = {{"stage01.map", true, "stage01_sd.map"}, {"a.mapx.map", true, "a_sd.mapx.map"},
                        {"map", true, "map"},                  {"stage.bin", true, "stage.bin"},
                        {"stage01.map", false, "stage01.map"}};
  for (const Case& c : cases) {
    char out[256];
    ASSERT_TRUE(AreaResourceMap::mapFilePath(out, c.name, c.lowQuality)) << c.name;
    EXPECT_STREQ(out, c.expected);
  }
  char out[256];
  // 250 + 4 characters and the terminator take 255 of the 256 bytes; "_sd" raises that to 258, so
  // the call fails instead of cutting the name.
  EXPECT_FALSE(AreaResourceMap::mapFilePath(out, (std::string(250, 'x') + ".map").c_str(), true));

  // Through the window settings of a run with "LowQualityModel" on.
  ovn::test::TempDirectory folder;
  ASSERT_TRUE(folder.writeFile("win_config.ini", std::string("LowQualityModel\ton\r\n")));
  const std::string path = folder.join("win_config.ini");
  // The settings are never handed to the map resource; constructing them puts them into effect.
  // They must therefore exist before the update that picks the file name.
  ovn::WindowSettings settings(path.c_str());
  ASSERT_TRUE(settings.getLowQualityModelInEffect());
  addFile("a_sd.mapx.map", mapFile({{"# low"}}));
  AreaResourceMap map(owner_, "a.mapx.map", "A", identity());
  map.update(kFrame);
  ASSERT_NE(map.mapTask(), nullptr);
  EXPECT_STREQ(map.mapTask()->path(), "a_sd.mapx.map");
}

TEST_F(AreaResourceTest, AMapWhoseFileNameCannotBeMadeCountsAsLoaded) {
  ovn::test::TempDirectory folder;
  ASSERT_TRUE(folder.writeFile("win_config.ini", std::string("LowQualityModel\ton\r\n")));
  const std::string path = folder.join("win_config.ini");
  ovn::WindowSettings settings(path.c_str());
  const std::string name = std::string(250, 'x') + ".map";  // fits, but not with "_sd"
  AreaResourceMap map(owner_, name.c_str(), "LONG", identity());
  map.addRef();
  map.update(kFrame);
  EXPECT_EQ(map.mapTask(), nullptr);
  EXPECT_TRUE(noticeContains("LoadError: xxx"));
  // With no task to wait for, the second update finishes the load, so one bad name cannot hold the
  // resource in IS_LOADING.
  map.update(kFrame);
  EXPECT_EQ(map.state(), AreaResource::IS_ACTIVE);
}

// Records what the enemy resources ask of the enemy side.
class RecordingEnemyLink final : public AreaEnemyLink {
public:
  // One flag answers for every sub area id, so a sub area made by one resource also counts as
  // present for the next.
  bool hasSubArea(std::uint32_t) override { return subArea; }
  void setSubArea(std::uint32_t) override {
    subArea = true;
    calls.push_back("setSubArea");
  }
  // Kept out of calls, so the expected call lists hold only sub area and file requests.
  void setSubAreaTransform(std::uint32_t, const Matrix4& m) override { transform = m; }
  void loadEnemyFile(std::uint32_t, const char* path) override { calls.push_back(std::string("enemy ") + path); }
  void loadWayPointFile(std::uint32_t, const char* path) override { calls.push_back(std::string("wp ") + path); }
  bool isSubAreaLoaded(std::uint32_t) override { return loaded; }
  void removeSubArea(std::uint32_t) override {
    subArea = false;
    calls.push_back("removeSubArea");
  }
  void updatePendingAreas(bool) override {}
  bool isAreaReady(std::uint32_t) override { return ready; }

  std::vector<std::string> calls;
  Matrix4 transform = identity();
  bool subArea = false;
  bool loaded = false;
  bool ready = true;
};

TEST_F(AreaResourceTest, EnemyDataLoadsThroughTheEnemySide) {
  RecordingEnemyLink link;
  AreaEnemyLink::install(&link);
  Matrix4 placed = identity();
  placed.row[3] = Vector4{5.0f, 0.0f, 0.0f, 1.0f};
  AreaResourceEnemy enemy(owner_, "sector.enmy", "SECTOR", placed);
  enemy.setMode(AreaResource::kModeStreamed);
  enemy.addRef();
  enemy.update(kFrame);
  EXPECT_EQ(link.calls, (std::vector<std::string>{"setSubArea", "enemy sector.enmy"}));
  EXPECT_EQ(link.transform.row[3].x, 5.0f);
  enemy.update(kFrame);
  EXPECT_EQ(enemy.state(), AreaResource::IS_LOADING);
  // Loading waits for two answers: the sub area must be loaded and the area ready. Each is held
  // back in turn, and IS_ACTIVE comes only once both are true.
  link.loaded = true;
  link.ready = false;
  enemy.update(kFrame);
  EXPECT_EQ(enemy.state(), AreaResource::IS_LOADING);
  link.ready = true;
  enemy.update(kFrame);
  EXPECT_EQ(enemy.state(), AreaResource::IS_ACTIVE);
  enemy.release();
  enemy.update(kFrame);
  enemy.update(kFrame);  // unloading ends at once
  EXPECT_EQ(enemy.state(), AreaResource::IS_COOLING_DOWN);
  EXPECT_EQ(link.calls.back(), "removeSubArea");

  // ".wp" files go to the way points; other names only make the sub area.
  link.calls.clear();
  AreaResourceEnemy wayPoints(owner_, "road.wp", "ROAD", identity());
  // Resident by default, so this loads without a reference.
  wayPoints.update(kFrame);
  AreaResourceEnemy spawns(owner_, "spawn_only", "SPAWN", identity());
  spawns.update(kFrame);
  // The second resource adds no entry: its name asks for no file, and the link's single flag, set
  // by the first, already reports a sub area.
  EXPECT_EQ(link.calls, (std::vector<std::string>{"setSubArea", "wp road.wp"}));
  // The link is a local object and must not stay installed after the test. Only EXPECT checks come
  // before this line, so a failed one still gets here.
  AreaEnemyLink::install(nullptr);

  // Without an enemy side there is nothing to wait for.
  AreaResourceEnemy alone(owner_, "sector.enmy", "SECTOR", identity());
  alone.update(kFrame);
  alone.update(kFrame);
  EXPECT_EQ(alone.state(), AreaResource::IS_ACTIVE);
}

TEST_F(AreaResourceTest, GadgetsLoadIntoTheirGroupAndResumeOnTheNextLoad) {
  struct LinkScope {
    LinkScope() { AreaGadgetLink::install(&GadgetManager::areaLink()); }
    // Uninstalls even when an ASSERT below returns early. Being declared first, the scope also
    // ends last, after the gadget resource is destroyed.
    ~LinkScope() { AreaGadgetLink::install(nullptr); }
  } link;
  GadgetManager* manager = GadgetManager::createInstance(&root_);
  addFile("resource/common/gadget/boxes.gdt", ovn::test::writeBundle({}));
  Matrix4 placed = identity();
  placed.row[3] = Vector4{0.0f, 3.0f, 0.0f, 1.0f};
  // The resource turns "ACS_boxes.gdt" into "resource/common/gadget/boxes.gdt", which is why the
  // bundle was added under that path.
  AreaResourceGadget gadgets(owner_, "ACS_boxes.gdt", "GROUP_1", placed);
  gadgets.setMode(AreaResource::kModeStreamed);
  gadgets.addRef();
  gadgets.update(kFrame);
  GadgetGroup* group = manager->findGroup(ovn::crc32String("GROUP_1"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->transform_.row[3].y, 3.0f);
  EXPECT_EQ(group->areaIndex_, -1);
  // The data id leaves out the kind prefix's letters.
  EXPECT_EQ(gadgets.fileId(), ovn::crc32String("resource/common/gadget/boxes.gdt"));
  EXPECT_EQ(group->dataFileCount(), 1u);
  framesUntil([group] { return group->isActive(); });  // the empty bundle loads
  ASSERT_TRUE(group->isActive());
  gadgets.update(kFrame);
  EXPECT_EQ(gadgets.state(), AreaResource::IS_ACTIVE);

  // The unload must leave the group itself alive: the same pointer is read again after the next
  // load starts.
  gadgets.release();
  gadgets.update(kFrame);
  gadgets.update(kFrame);
  EXPECT_EQ(gadgets.state(), AreaResource::IS_COOLING_DOWN);
  gadgets.addRef();
  // The reference was added during the cool-down and does not shorten it. kCoolDownUpdates updates
  // lead to IS_NO_ACTIVE, and the extra one starts loading.
  EXPECT_EQ(updatesUntil(gadgets, AreaResource::IS_LOADING), AreaResource::kCoolDownUpdates + 1);
  // The file has no gadgets: asked for again, it stays the group's one file.
  EXPECT_EQ(group->dataFileCount(), 1u);
  EXPECT_EQ(manager->groupCount(), 2u);  // with the system group
}

}  // namespace
}  // namespace vask::test
