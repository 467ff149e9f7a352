// Map parts' swaps on the distribution threads: two maps sharing one SH
// light file and one IBL pair, hidden and shown by turns, under the root
// task's parallel swap. Meant for the TSan build.
#include "engine/app/root_task.h"
#include "game/resource/sh_light_data.h"
#include "game/stage/area/map_parts_env.h"
#include "tests/engine/app/task_frame.h"
#include "tests/game/stage/area/area_fixture.h"

namespace vask::test {
namespace {

class MapPartsThreadsTest : public AreaFixture {
protected:
  void TearDown() override {
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
    ovn::releaseTaskDistThreads();
    AreaFixture::TearDown();
  }
};

TEST_F(MapPartsThreadsTest, TwoMapsSharingOneShFileSwapSideBySide) {
  ovn::startTaskDistThreads();
  ovn::RootTask* root = ovn::RootTask::create();
  ASSERT_NE(root, nullptr);
  addFile("room.shlt", oneCellShFile());
  addFile("m.map", mapFile({{"SHLIGHT", "room.shlt", "0"},
                            {"POSITION", "1", "0", "0"},
                            {"SHLIGHT", "room.shlt", "0"},
                            {"IBL", "a.dds", "b.dds"},
                            {"IBL_AREA_SIZE", "4", "4", "4"}}));
  MapTask* maps[2] = {MapTask::create(root, "m.map"), MapTask::create(root, "m.map")};
  ASSERT_NE(maps[0], nullptr);
  ASSERT_NE(maps[1], nullptr);
  for (int frame = 0; frame < 100 && !(maps[0]->isActive() && maps[1]->isActive()); ++frame) {
    ovn::test::runTaskFrame(*root, kFrame);
    settle();
  }
  ASSERT_TRUE(maps[0]->isActive() && maps[1]->isActive());
  for (int frame = 0; frame < 200; ++frame) {
    maps[frame % 2]->setHidden((frame / 10) % 2 == 1);
    maps[1]->setShLightsActive(frame % 7 != 0);
    ovn::test::runTaskFrame(*root, kFrame);
  }
  maps[0]->setHidden(false);
  ovn::test::runTaskFrame(*root, kFrame);
  for (MapPartsBase* part = maps[0]->firstPart(); part; part = part->next()) {
    if (part->kind() != MAP_PART_SHLIGHT) continue;
    EXPECT_TRUE(static_cast<MapPartsSHLight*>(part)->data()->isEnabled());
  }
}

}  // namespace
}  // namespace vask::test
