// Camera animation lists in the XscaPool and the xsca unit that plays them:
// sharing by name with use counts, "xscalist" files, lookups across lists,
// the stop time, the loop, the restart on switching on, the placement
// around the target, and the pool use a unit holds.

#include "game/camera/camera_unit_xsca.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/app/boot_pools.h"
#include "engine/core/name_id.h"
#include "game/camera/camera_animation_list.h"
#include "tests/game/camera/camera_fixture.h"
#include "tests/support/camera_animation_writer.h"

namespace vask::test {
namespace {

using ovn::XscaPool;
using ovn::math::Vector4;
using ovn::test::CameraAnimationSpec;

// A camera at 30 frames per second from frame 10 to 40: the eye (1, 2, 3)
// looking at (0, 1, 3 + frame / 10).
CameraAnimationSpec sampleCamera() {
  CameraAnimationSpec spec;
  spec.name = "cam";
  spec.nearClip = 0.5f;
  spec.farClip = 800.0f;
  spec.curves[1].keys = {{10.0f, 1.0f}};
  spec.curves[2].keys = {{10.0f, 2.0f}};
  spec.curves[3].keys = {{10.0f, 3.0f}};
  spec.curves[8].keys = {{10.0f, 1.0f}};
  spec.curves[9].keys = {{10.0f, 4.0f}, {40.0f, 7.0f}};
  return spec;
}

class XscaTest : public CameraFixture {
protected:
  void SetUp() override {
    CameraFixture::SetUp();
    XscaPool::create();
    // No default list: the pool holds only what a test registers.
    ovn::test::CameraParameterFile parameters = ovn::test::sampleCameraParameters();
    parameters.xscaNames.clear();
    addFile(CameraDB::kPath, ovn::test::writeCameraParameterFile(parameters));
    const std::vector<std::uint8_t> file = ovn::test::writeCameraAnimationFile({sampleCamera()}, false);
    for (const char* name : {"a", "b", "c"}) addFile((std::string(name) + ".xsca").c_str(), file);
    addFile("resource/common/camera/d.xsca", file);
    CameraAnimationSpec endless = sampleCamera();
    endless.frameRate = std::numeric_limits<float>::infinity();
    addFile("endless.xsca", ovn::test::writeCameraAnimationFile({endless}, false));
  }
  void TearDown() override {
    root_.destroyChildren();
    XscaPool::destroy();
    CameraFixture::TearDown();
  }
  // Registers a list of names through the pool and waits for its files.
  std::uint32_t addList(const char* name, std::initializer_list<const char*> names) {
    std::vector<const char*> list(names);
    const std::uint32_t id = XscaPool::getInstance()->add(name, list.data(), static_cast<std::uint32_t>(list.size()));
    for (int frame = 0; frame < 100 && XscaPool::getInstance()->isLoading(id); ++frame) settle();
    return id;
  }
  CameraUnitXSCA& xscaUnit(CameraController& controller, CameraUnitPtr& handle) {
    EXPECT_TRUE(controller.createUnit(handle, "EVENT3D", kCameraXsca, 3, 0, 0));
    setCameraUnitFollowTargetRef(handle, target_.weak);
    return static_cast<CameraUnitXSCA&>(*handle.get());
  }

  SharedTarget target_;
};

TEST_F(XscaTest, ListsAreSharedByNameAndTheFirstRegisteredWins) {
  start();  // installs the pool's list creator
  XscaPool& pool = *XscaPool::getInstance();
  const std::uint32_t first = addList("EVENT_A", {"a", "b"});
  EXPECT_EQ(first, ovn::crc32String("EVENT_A"));
  EXPECT_EQ(addList("EVENT_A", {"c"}), first);
  ASSERT_EQ(pool.count(), 1u);
  EXPECT_EQ(pool.entryAt(0).useCount, 2);
  const std::uint32_t second = addList("EVENT_B", {"b", "c"});
  ASSERT_NE(pool.find(first), nullptr);
  EXPECT_FALSE(pool.isLoading(first));

  XscaPool::Found b = pool.findAnimationByName("b");
  EXPECT_TRUE(b.found);
  EXPECT_EQ(b.list, pool.find(first));
  EXPECT_EQ(b.index, 1);
  EXPECT_EQ(pool.findAnimationByName("c").listId, second);
  EXPECT_FALSE(pool.findAnimationByName("zz").found);
  EXPECT_NE(static_cast<CameraAnimationList*>(pool.find(first))->getAnimation(1), nullptr);

  pool.release(first);
  EXPECT_NE(pool.find(first), nullptr);
  pool.release(first);
  EXPECT_EQ(pool.find(first), nullptr);
  EXPECT_EQ(pool.findAnimationByName("b").listId, second);
  pool.release(12345);  // unknown: nothing
  EXPECT_EQ(pool.count(), 1u);
}

TEST_F(XscaTest, AListFileNamesFilesInTheCameraFolder) {
  struct Case {
    const char* text;
    std::uint32_t entries;
  };
  const Case cases[] = {
      {R"({"xscalist": [{"name": "d"}, {"other": 1}, {"name": "missing"}]})", 3},
      {R"({"xscalist": []})", 0},
      {R"({"list": [{"name": "d"}]})", 0},
      {R"({"xscalist": {"name": "d"}})", 0},
  };
  for (const Case& c : cases) {
    addFile("list.json", std::vector<std::uint8_t>(c.text, c.text + std::strlen(c.text)));
    CameraAnimationList list;
    list.load("list.json");
    for (int frame = 0; frame < 100 && list.isLoading(); ++frame) settle();
    EXPECT_EQ(list.state(), 3) << c.text;
    ASSERT_EQ(list.count(), c.entries) << c.text;
    if (c.entries == 0) continue;
    EXPECT_NE(list.getAnimation(0), nullptr);
    EXPECT_EQ(list.findIndex(ovn::crc32String("d")), 0);
    EXPECT_STREQ(list.getName(1), "");  // no "name": an empty entry
    EXPECT_EQ(list.getAnimation(1), nullptr);
    EXPECT_EQ(list.getAnimation(2), nullptr);  // failed file
    EXPECT_EQ(list.getAnimation(9), nullptr);
    EXPECT_EQ(list.findIndex(ovn::crc32String("missing")), 2);
  }
}

TEST_F(XscaTest, StopTimeLoopAndRestart) {
  CameraController& controller = start();
  addList("EVENT_A", {"a"});
  CameraUnitPtr handle;
  CameraUnitXSCA& unit = xscaUnit(controller, handle);
  ASSERT_TRUE(playCameraUnitAnimation(handle, "a", 0.0f, false));
  EXPECT_EQ(unit.getStartTime(), 10.0f);
  EXPECT_EQ(unit.getEndTime(), 40.0f);
  EXPECT_TRUE(unit.isPlaying());
  EXPECT_EQ(unit.getTime(), 0.0f);  // from 0 even though the camera starts at 10

  // A stop time clamps, then the unit stops at the end time.
  unit.setStopTime(20.0f);
  for (int frame = 0; frame < 19; ++frame) unit.frameUpdate(kFrame);
  EXPECT_NEAR(unit.getTime(), 19.0f, 1e-3f);
  unit.frameUpdate(0.5f);
  EXPECT_FALSE(unit.isPlaying());
  EXPECT_TRUE(isCameraUnitFinished(handle));
  EXPECT_EQ(unit.getTime(), 40.0f);

  // Switching on again restarts with defaults; a loop returns to the start.
  activateCameraUnit(handle, false, 0.0f);
  activateCameraUnit(handle, true, 0.0f);
  EXPECT_TRUE(unit.isPlaying());
  EXPECT_EQ(unit.getTime(), 0.0f);
  unit.setLoop(true);
  unit.setStartTime(35.0f);
  unit.frameUpdate(0.1f);  // 35 + 3
  EXPECT_NEAR(unit.getTime(), 38.0f, 1e-4f);
  unit.frameUpdate(0.1f);  // passes 40
  EXPECT_EQ(unit.getTime(), 10.0f);
  EXPECT_TRUE(unit.isPlaying());
  unit.setSpeed(-1.0f);  // backwards for ever: the end test looks only ahead
  for (int frame = 0; frame < 100; ++frame) unit.frameUpdate(kFrame);
  EXPECT_TRUE(unit.isPlaying());
  EXPECT_NEAR(unit.getTime(), -90.0f, 1e-2f);
}

TEST_F(XscaTest, TheCameraIsPlacedAroundTheTargetsTopPoint) {
  CameraController& controller = start();
  addList("EVENT_A", {"a"});
  CameraUnitPtr handle;
  CameraUnitXSCA& unit = xscaUnit(controller, handle);
  target_.point->position = v(10.0f, 0.0f, 0.0f);
  target_.point->lockOnOffset = v(0.0f, 1.0f, 0.0f);
  target_.point->rotation = v(0.0f, ovn::math::kHalfPi, 0.0f);  // a quarter turn: z goes to x
  ASSERT_TRUE(playCameraUnitAnimation(handle, "a", 0.0f, false));
  unit.setStartTime(10.0f);
  unit.frameUpdate(0.0f);
  // Local eye (1, 2, 3) turned to (3, 2, -1), at the top point (10, 1, 0).
  EXPECT_VEC_NEAR(unit.eye(), 13.0f, 3.0f, -1.0f, 1e-5f);
  EXPECT_VEC_NEAR(unit.target(), 14.0f, 2.0f, 0.0f, 1e-5f);
  EXPECT_EQ(unit.record().params.near, 0.5f);
  EXPECT_EQ(unit.record().params.far, 800.0f);
  EXPECT_NEAR(unit.record().params.fov, 45.0f, 1e-4f);  // no field-of-view channel
}

TEST_F(XscaTest, AUnitKeepsItsListUntilItLetsGo) {
  CameraController& controller = start();
  XscaPool& pool = *XscaPool::getInstance();
  const std::uint32_t id = addList("EVENT_A", {"a"});
  addList("EVENT_B", {"b"});
  CameraUnitPtr handle;
  CameraUnitXSCA& unit = xscaUnit(controller, handle);
  ASSERT_TRUE(unit.setAnimation("a"));
  EXPECT_STREQ(unit.animationName(), "a");
  pool.release(id);  // the event lets go; the unit still reads the list
  ASSERT_NE(pool.find(id), nullptr);
  activateCameraUnit(handle, true, 0.0f);
  unit.frameUpdate(kFrame);
  EXPECT_TRUE(unit.isPlaying());
  ASSERT_TRUE(unit.setAnimation("b"));  // another list: the first goes
  EXPECT_EQ(pool.find(id), nullptr);
  EXPECT_FALSE(unit.setAnimation("nothing"));
  EXPECT_FALSE(unit.isPlaying());
  activateCameraUnit(handle, false, 0.0f);
  activateCameraUnit(handle, true, 0.0f);
  EXPECT_FALSE(unit.isPlaying());  // no animation: nothing plays
  EXPECT_EQ(pool.count(), 1u);
  ASSERT_TRUE(unit.setAnimation("b"));
  handle = CameraUnitPtr();
  pool.release(ovn::crc32String("EVENT_B"));
  EXPECT_EQ(pool.count(), 0u);
}

TEST_F(XscaTest, AFrameRateThatIsNotFiniteHoldsTheTime) {
  CameraController& controller = start();
  addList("EVENT_A", {"endless"});
  CameraUnitPtr handle;
  CameraUnitXSCA& unit = xscaUnit(controller, handle);
  ASSERT_TRUE(playCameraUnitAnimation(handle, "endless", 0.0f, false));
  for (int frame = 0; frame < 5; ++frame) unit.frameUpdate(kFrame);
  EXPECT_EQ(unit.getTime(), 0.0f);
  EXPECT_TRUE(std::isfinite(unit.eye().x) && std::isfinite(unit.target().z));
}

TEST_F(XscaTest, TheControllerRegistersTheDatabaseNames) {
  ovn::test::CameraParameterFile file = ovn::test::sampleCameraParameters();
  file.xscaNames = {"a", "b"};
  addFile(CameraDB::kPath, ovn::test::writeCameraParameterFile(file));
  CameraController& controller = start();
  const std::uint32_t id = ovn::crc32String(CameraController::kDefaultXscaList);
  EXPECT_EQ(controller.xscaListId(), id);
  EXPECT_TRUE(XscaPool::getInstance()->findAnimationByName("b").found);
  controller.releaseDefaultXscaList();
  EXPECT_EQ(XscaPool::getInstance()->find(id), nullptr);
}

}  // namespace
}  // namespace vask::test
