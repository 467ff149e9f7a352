// The gallery viewer without the game around it: the size factor of a head
// height and the background kind of a camera mode, and what spawning does
// without the hero database.
#include "game/flow/gallery_viewer_controller.h"

#include <gtest/gtest.h>

#include "engine/app/task_base.h"

namespace vask::test {
namespace {

TEST(GalleryViewerController, SizeFactorAndBackgroundKinds) {
  const struct {
    float head;
    float t;
  } heads[] = {{0.0f, 0.0f}, {1.3f, 0.0f}, {2.15f, 0.5f}, {3.0f, 1.0f}, {4.5f, 1.0f}};
  for (const auto& h : heads) EXPECT_NEAR(GalleryViewerController::sizeFactorOf(h.head), h.t, 1e-6f) << h.head;
  EXPECT_EQ(GalleryViewerController::backgroundKindOf(0), 2);
  EXPECT_EQ(GalleryViewerController::backgroundKindOf(1), 3);
  EXPECT_EQ(GalleryViewerController::backgroundKindOf(5), 2);
}

TEST(GalleryViewerController, WithoutTheHeroDatabaseNothingIsSpawned) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  EXPECT_EQ(GalleryViewerController::create(nullptr, 0, false), nullptr);
  GalleryViewerController* viewer = GalleryViewerController::create(&root, 1, true);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->getCameraMode(), 1);
  viewer->spawnHero(1, 0);
  EXPECT_EQ(viewer->state(), GalleryViewerController::kStateNone);
  EXPECT_FALSE(viewer->isSettingUp());
  EXPECT_EQ(viewer->actor(), nullptr);
  viewer->setCameraMode(0);  // no actor: nothing changes
  EXPECT_EQ(viewer->getCameraMode(), 1);
  viewer->playMotionAt(0);
  EXPECT_EQ(viewer->motionIndex(), 0);
  viewer->execute(1.0f / 30.0f);
  EXPECT_EQ(viewer->state(), GalleryViewerController::kStateNone);
}

}  // namespace
}  // namespace vask::test
