// The gallery's 3D viewer in the game booted in this process over the
// sample tree: on the main menu's 3D background it spawns the sample hero
// as "ViewerHero", places it by its "Head" joint (a small character: depth
// 0, the limits of t = 0) facing the camera and shows it; the right stick
// turns it and the tab keys move it in depth, the previous tab winning over
// the next; the centred camera mode moves the camera over it and the list
// framing moves it back. Nothing is reported.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/vector_math.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_simple_model.h"
#include "game/flow/gallery_viewer_controller.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_task.h"
#include "platform/input/virtual_board.h"
#include "tests/game/menu_boot.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

constexpr std::uint16_t kLeftShoulder = 0x0100;
constexpr std::uint16_t kRightShoulder = 0x0200;

class GalleryViewerBoot : public MenuBootTest {};

TEST_F(GalleryViewerBoot, TheViewerSpawnsPlacesAndTurnsTheSampleHeroOverTheMenuBackground) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames));
  ASSERT_NE(Menu3dBackGroundManager::getInstance(), nullptr);

  GalleryViewerController* viewer = GalleryViewerController::create(MenuTask::getInstance(), 0, false);
  ASSERT_NE(viewer, nullptr);
  viewer->setBackgroundForMode(0);
  viewer->spawnHero(1, 0);
  EXPECT_TRUE(viewer->isSettingUp());
  ASSERT_TRUE(boot.runUntil([viewer] { return viewer->state() == GalleryViewerController::kStateRunning; }, 900));
  EXPECT_FALSE(viewer->isSettingUp());
  EXPECT_EQ(Menu3dBackGroundManager::getInstance()->currentBackground(), 2);

  ActorSimpleModel* hero = viewer->actor();
  ASSERT_NE(hero, nullptr);
  EXPECT_STREQ(hero->getName(), "ViewerHero");
  EXPECT_EQ(hero->getModelFlags() & GalleryViewerController::kSpawnFlags, GalleryViewerController::kSpawnFlags);
  EXPECT_EQ(hero->getCharaId(), 1);
  // The sample hero's head (its figure's Head joint, about 1.5 above its
  // feet) is a little past the small head (1.3), short of the large one
  // (3.0): its size factor moves the limits a little from their bases.
  const float head = viewer->headHeight();
  EXPECT_GT(head, 1.3f);
  EXPECT_LT(head, 3.0f);
  const float size = GalleryViewerController::sizeFactorOf(head);
  EXPECT_FLOAT_EQ(size, 1.0f - (3.0f - head) / 1.7f);
  EXPECT_FLOAT_EQ(viewer->nearestDepth(), -2.0f * size - 3.0f);
  EXPECT_FLOAT_EQ(viewer->farthestDepth(), -2.0f * size + 3.2f);
  EXPECT_FLOAT_EQ(viewer->highestHeight(), -0.2f * size - 0.1f);
  EXPECT_FLOAT_EQ(viewer->lowestHeight(), -0.2f * size - 0.1f - head);
  // Shown (the draw flag on, a frame after the placing), active, at depth 0.
  EXPECT_TRUE(hero->isActorActive());
  EXPECT_TRUE(hero->isPresent());
  EXPECT_NE(hero->getModel(-1), nullptr);
  const ovn::math::Vector4 placed = hero->getPosition();
  const float depth = -2.0f * size;
  EXPECT_FLOAT_EQ(placed.z, depth);
  const ovn::math::Vector4 eye = Menu3dBackGroundManager::getInstance()->getCameraEye();
  const float expectedY =
      std::fabs(eye.z) < 1.1920929e-7f ? -0.83f : (eye.z - depth) * 0.47f / eye.z - viewer->headHeight();
  EXPECT_NEAR(placed.y, expectedY, 1e-4f);

  // A motion index outside the (empty) list changes nothing.
  viewer->playMotionAt(static_cast<std::int32_t>(viewer->motionNames().count()));
  EXPECT_EQ(viewer->motionIndex(), 0);

  // A pad: the right stick full right for half a second turns the hero by
  // pi; both tab keys move it nearer (the previous tab wins).
  const board::PadId pad = board::plugXInputPad();
  ASSERT_NE(pad, 0u);
  timedFrames(boot, 10);
  platform::input::XInputGamepad stick;
  stick.thumbRX = 32767;
  const float yaw = hero->getRotation().y;
  board::setGamepad(pad, stick);
  timedFrames(boot, 1);  // the stick reaches the pad layer
  const float turnStart = hero->getRotation().y;
  timedFrames(boot, 15);
  EXPECT_GT(turnStart, yaw - 1e-6f);
  EXPECT_NEAR(hero->getRotation().y - turnStart, ovn::math::kPi, 1e-3f);
  platform::input::XInputGamepad tabs;
  tabs.buttons = kLeftShoulder | kRightShoulder;
  board::setGamepad(pad, tabs);
  timedFrames(boot, 1);
  const float depthStart = hero->getPosition().z;
  timedFrames(boot, 10);
  EXPECT_NEAR(hero->getPosition().z, depthStart - 0.5f, 1e-4f);  // 10 frames of -1.5 dt
  EXPECT_GE(hero->getPosition().z, viewer->nearestDepth());
  board::setGamepad(pad, platform::input::XInputGamepad{});
  timedFrames(boot, 1);
  board::unplug(pad);

  // Centred viewing: the viewer background, the camera over the hero; back
  // to the list framing: the camera at x -0.72, the hero kept in its place
  // on screen for its depth.
  Menu3dBackGroundManager* background = Menu3dBackGroundManager::getInstance();
  viewer->setCameraMode(1);
  EXPECT_EQ(viewer->getCameraMode(), 1);
  EXPECT_EQ(background->currentBackground(), 3);
  EXPECT_FLOAT_EQ(background->getCameraEye().x, hero->getPosition().x);
  EXPECT_FLOAT_EQ(background->getCameraTarget().x, hero->getPosition().x);
  viewer->setCameraMode(0);
  EXPECT_EQ(background->currentBackground(), 2);
  EXPECT_FLOAT_EQ(background->getCameraEye().x, GalleryViewerController::kListCameraX);
  timedFrames(boot, 1);
  const ovn::math::Vector4 c = background->getCameraEye();
  EXPECT_NEAR(hero->getPosition().x, std::fabs(c.x) * (1.0f - (c.z + hero->getPosition().z) / c.z), 1e-4f);

  viewer->despawnHero();
  EXPECT_EQ(viewer->state(), GalleryViewerController::kStateNone);
  timedFrames(boot, 5);
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
