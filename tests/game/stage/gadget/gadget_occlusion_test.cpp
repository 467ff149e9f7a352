// The camera-occlusion fade: the capsule test between the eye and the
// player, the gadget's kind-0 shapes with the game task's player and the
// camera of its view, the alpha handed to the model; and the area test of
// the draw with the camera-area queries.
#include "game/camera/camera_controller.h"
#include "game/resource/animated_model.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_occlusion.h"
#include "tests/game/stage/gadget/gadget_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

TEST(CapsuleHidesPlayer, OnlyACapsuleCrossingTheSightBetweenEyeAndPlayerHides) {
  const Vector4 eye{0.0f, 2.0f, -10.0f, 0.0f};
  const Vector4 player{0.0f, 2.0f, 0.0f, 0.0f};
  struct Case {
    const char* what;
    Vector4 a;
    Vector4 b;
    float radius;
    bool hides;
  };
  const Case cases[] = {
      {"upright between", {0, 0, -5, 0}, {0, 4, -5, 0}, 1.0f, true},
      {"upright behind the player", {0, 0, 5, 0}, {0, 4, 5, 0}, 1.0f, false},
      {"upright behind the eye", {0, 0, -15, 0}, {0, 4, -15, 0}, 1.0f, false},
      {"beside the sight", {3, 0, -5, 0}, {3, 4, -5, 0}, 1.0f, false},
      {"below the sight", {0, -4, -5, 0}, {0, 0.5f, -5, 0}, 1.0f, false},
      {"cap touched from above", {0, -4, -5, 0}, {0, 1.5f, -5, 0}, 1.0f, true},
      {"around the eye", {0, 0, -10, 0}, {0, 4, -10, 0}, 1.0f, true},
      {"lying across", {-5, 2, -5, 0}, {5, 2, -5, 0}, 0.5f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(capsuleHidesPlayer(eye, player, c.a, c.b, c.radius), c.hides) << c.what;
}

class GadgetOcclusionTest : public GadgetFixture {
protected:
  void SetUp() override {
    GadgetFixture::SetUp();
    group_ = manager_->addGroup("AREA_1");
    gadget_ = addGadget(group_, 1);
    gadget_->scale_ = {1.0f, 1.0f, 1.0f, 0.0f};
    gadget_->setPosition({0.0f, 0.0f, -5.0f, 0.0f});
    GadgetShape shape;
    shape.kind = 0;
    shape.size = {2.0f, 2.0f, 0.0f, 0.0f};  // diameter 2, height 2: the axis from y 1 to y 4
    gadget_->shapes_.push(shape);
  }
  // The game task with a player at (0, 2, 0) and the camera's eye of view 0
  // at (0, 2, -10).
  void makeScene() {
    ASSERT_NE(GameTask::createInstance(root_), nullptr);
    player_ = addGadget(group_, 2);
    player_->setPosition({0.0f, 2.0f, 0.0f, 0.0f});
    GameTask::getInstance()->setPlayer(player_);
    CameraController::createInstance(root_);
    ASSERT_NE(CameraController::getInstance(), nullptr);
    CameraController::getInstance()->setViewEyeAndTarget({0.0f, 2.0f, -10.0f, 0.0f}, {}, 0);
  }

  GadgetGroup* group_ = nullptr;
  GadgetBase* gadget_ = nullptr;
  GadgetBase* player_ = nullptr;
};

TEST_F(GadgetOcclusionTest, WithoutPlayerOrCameraNothingFades) {
  gadget_->execute(0.1f);
  EXPECT_EQ(gadget_->fadeTimer_, 0.0f);
  ASSERT_NE(GameTask::createInstance(root_), nullptr);
  GameTask::getInstance()->setPlayer(gadget_);
  gadget_->execute(0.1f);  // no camera controller
  EXPECT_EQ(gadget_->fadeTimer_, 0.0f);
  GameTask::getInstance()->setPlayer(nullptr);
}

TEST_F(GadgetOcclusionTest, AKindZeroShapeHidingThePlayerFadesTheModelWhileInsideItsArea) {
  makeScene();
  gadget_->model_ = std::make_shared<AnimatedModel>(GadgetBase::kModelFlags);
  const float timers[] = {0.1f, 0.2f, 0.3f, 0.25f};
  for (float timer : timers) {
    gadget_->execute(0.1f);
    EXPECT_NEAR(gadget_->fadeTimer_, timer, 1e-6f);
  }
  EXPECT_NEAR(gadget_->alpha_, 0.25f, 1e-6f);
  EXPECT_NEAR(gadget_->model_->getModelOpacity(), 0.25f, 1e-6f);
  EXPECT_EQ(gadget_->fadeDrawKey(), GadgetBase::kFadeDrawKey);

  // Out of its area the fade holds.
  gadget_->outOfArea_ = 1;
  player_->setPosition({0.0f, 2.0f, -20.0f, 0.0f});
  gadget_->execute(0.1f);
  EXPECT_NEAR(gadget_->fadeTimer_, 0.25f, 1e-6f);
  gadget_->outOfArea_ = 0;
  for (int i = 0; i < 4; ++i) gadget_->execute(0.1f);  // the player left the capsule's shadow
  EXPECT_EQ(gadget_->fadeTimer_, 0.0f);
  EXPECT_EQ(gadget_->model_->getModelOpacity(), 1.0f);

  // A kind-1 shape never fades.
  player_->setPosition({0.0f, 2.0f, 0.0f, 0.0f});
  gadget_->shapes_[0].kind = 1;
  gadget_->execute(0.1f);
  EXPECT_EQ(gadget_->fadeTimer_, 0.0f);
  GameTask::getInstance()->setPlayer(nullptr);
}

TEST_F(GadgetOcclusionTest, TheAreaTestAndCameraQueriesFollowTheAreaLoader) {
  gadget_->draw(kFrame);
  EXPECT_EQ(gadget_->outOfArea_, 0);  // no area loader: inside
  EXPECT_FALSE(gadget_->isCameraInArea(ovn::crc32String("stage_files")));

  AreaFileList files;
  std::snprintf(files.name, sizeof files.name, "%s", "stage_files");
  AreaLoader* loader = AreaLoader::createInstanceFromFiles(root_, files, {});
  ASSERT_NE(loader, nullptr);
  for (int i = 0; i < 20 && !loader->isActive(); ++i) frame();
  ASSERT_TRUE(loader->isActive());
  gadget_->draw(kFrame);
  EXPECT_EQ(gadget_->areaIndex_, 0);
  EXPECT_EQ(gadget_->outOfArea_, 0);

  GadgetBase* far = addGadget(group_, 3);
  far->setPosition({600000.0f, 0.0f, 0.0f, 0.0f});
  far->draw(kFrame);
  EXPECT_EQ(far->areaIndex_, -1);
  EXPECT_EQ(far->outOfArea_, 1);
  far->areaCulling_ = 0;
  far->outOfArea_ = 0;
  far->draw(kFrame);
  EXPECT_EQ(far->outOfArea_, 0);  // no culling: kept

  CameraController::createInstance(root_);
  CameraController::getInstance()->setViewEyeAndTarget({10.0f, 0.0f, 0.0f, 0.0f}, {}, 0);
  EXPECT_TRUE(gadget_->isCameraInArea(ovn::crc32String("stage_files")));
  EXPECT_FALSE(gadget_->isCameraInArea(ovn::crc32String("AREA_1")));
  gadget_->updateOutOfAreaByCamera();  // the group's id names no area
  EXPECT_EQ(gadget_->outOfArea_, 1);
  EXPECT_FALSE(gadget_->isGroupAreaShown());
}

}  // namespace
}  // namespace vask::test
