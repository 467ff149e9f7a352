// Camera animation files through the loader: the core builds the object
// over its bytes and decodes every animation before it is ready.
#include "engine/core/load/load_xsca.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/camera_animation_file.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/camera_animation_writer.h"

namespace ovn {
namespace {

using LoadXscaFiles = test::LoaderFixture;

std::vector<test::CameraAnimationSpec> twoAnimations() {
  test::CameraAnimationSpec a;
  a.name = "cam_a";
  a.curves[0] = {{{0, 45}, {60, 50}}, 8};
  a.curves[4] = {{{0, 1}, {30, 2}}, 8};
  test::CameraAnimationSpec b;
  b.name = "cam_b";
  b.curves[12] = {{{0, 1}}, 8};
  return {a, b};
}

// ---- invalid input ----

TEST_F(LoadXscaFiles, DamagedFileIsReadyWithAnEmptyObject) {
  std::vector<std::uint8_t> bytes = test::writeCameraAnimationFile(twoAnimations(), false);
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(write("camera/cut.xsca", bytes));
  LH_Xsca handle;
  EXPECT_EQ(handle.loadSync("camera/cut.xsca", 0), LOAD_STATE_READY);
  ASSERT_NE(handle.getObject(), nullptr);
  EXPECT_EQ(handle.getObject()->valid_, 0);
  EXPECT_EQ(handle.getObject()->count_, 0u);
}

TEST_F(LoadXscaFiles, EmptyHandleAndForeignCoreGiveNoObject) {
  LH_Xsca empty;
  EXPECT_EQ(empty.getObject(), nullptr);

  // A plain binary core of the same path is no camera core: not shared.
  ASSERT_TRUE(write("camera/a.xsca", test::writeCameraAnimationFile(twoAnimations(), false)));
  LH_Binary binary;
  ASSERT_EQ(binary.loadSync("camera/a.xsca", 0), LOAD_STATE_READY);
  LH_Xsca xsca;
  xsca.load("camera/a.xsca");
  EXPECT_EQ(xsca.core(), nullptr);
  EXPECT_EQ(xsca.getObject(), nullptr);
}

// ---- scenarios ----

TEST_F(LoadXscaFiles, EveryAnimationIsDecodedBeforeReady) {
  for (bool bigEndian : {false, true}) {
    const char* path = bigEndian ? "camera/big.xsca" : "camera/little.xsca";
    ASSERT_TRUE(write(path, test::writeCameraAnimationFile(twoAnimations(), bigEndian)));
    LH_Xsca handle;
    handle.load(path);
    EXPECT_EQ(handle.getObject(), nullptr);  // not before it is ready
    settle();
    ASSERT_EQ(handle.getState(), LOAD_STATE_READY);
    XSCAObject* object = handle.getObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->valid_, 1);
    EXPECT_EQ(object->bigEndian_, bigEndian ? 1 : 0);
    ASSERT_EQ(object->count_, 2u);
    EXPECT_EQ(object->names_[1], "cam_b");
    for (std::uint64_t i = 0; i < object->count_; ++i) EXPECT_NE(object->findBuiltAnimation(i), nullptr) << i;
    // The object reads the core's bytes in place.
    EXPECT_EQ(object->data_, handle.getData());
  }
}

}  // namespace
}  // namespace ovn
