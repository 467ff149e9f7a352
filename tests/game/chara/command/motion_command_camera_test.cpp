// The camera commands on the player's hero: CAMERA_POSITION moves the camera
// when nothing stands in the way and marks it blocked when something does,
// after which the next camera command restores the camera instead of
// acting; the stop's restore; the damage-kind filter; the hero record's
// permission; shakes; the suppressed camera.
#include <gtest/gtest.h>

#include <memory>

#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "game/camera/camera_handles.h"
#include "game/camera/camera_unit_play.h"
#include "game/chara/damage/damage_keywords.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_db.h"
#include "tests/game/chara/command/motion_command_player_fixture.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::McomCommand;
using ovn::test::McomWord;
using ovn::test::mcomCommand;

constexpr std::int32_t kRecordId = 500;
constexpr float kDegrees = ovn::math::kTwoPi / 360.0f;

// The player's hero with a play camera of its own.
class CameraHero final : public Hero {
public:
  explicit CameraHero(ovn::TaskBase* parent) : Hero(parent, "HERO", 0, Hero::kSpawnPlayer, 1, SpawnDescription{}) {
    createModels(1, -1);
    setModelFile("hero.msr", 0);
    cameraUnit_ = CameraUnitPtr(std::make_shared<CameraUnitPLAY>("HERO"));
    setCameraUnitWeight(cameraUnit_, 1.0f);
    activateCameraUnit(cameraUnit_, true, 0.0f);
    setCameraUnitEye(cameraUnit_, Vector4{0.0f, 3.0f, -6.0f, 0.0f});
  }
  bool hook163() override { return subject; }
  bool subject = true;
};

// CAMERA_POSITION: w0 duration, w2 damage kind, w3 restore time, w4 side
// check, w5-w7 eye offset, w8-w10 target offset (thousandths).
McomCommand cameraPosition(const char* damageKind = "-") {
  return mcomCommand(117, {500, 0, McomWord(damageKind), 300, 0, 0, 2000, -4000, 0, -1000, 6000});
}

class PlayerCameraCommands : public MotionCommandPlayerFixture {
protected:
  void SetUp() override {
    MotionCommandPlayerFixture::SetUp();
    ovn::test::DbRecord record = ovn::test::activeSkillRow(kRecordId, "ch001", 1, 1, 1);
    addFile(HeroDB::kParameterPath,
            ovn::test::writeKeyedRecordFile(10, {ovn::test::heroTable("activeskill", {record})}).bytes);
    HeroDB::createInstance();
    HeroDB* db = HeroDB::getInstance();
    for (int frame = 0; frame < 1000 && db->updateLoading(); ++frame) settle();
    ASSERT_NE(findHeroRecord(kRecordId), nullptr);
    hero_ = new ("Hero") CameraHero(root_);
    ASSERT_TRUE(setUp(hero_));
    hero_->setHeroRecordId(kRecordId);
    heroPlayer_ = new MotionCommandPlayer(hero_, 0, false, 16);
    hero_->setMotionCommand(heroPlayer_);
  }
  void TearDown() override {
    if (jux::CollisionManager::instance_) jux::CollisionManager::destroy();
    wall_.reset();
    wallShape_.reset();
    // The database's files go back to the loader before it ends.
    HeroDB::destroyInstance();
    MotionCommandPlayerFixture::TearDown();
  }
  void playOnHero(std::vector<McomCommand> commands, const char* path = "test.mcb") {
    commands.push_back(ovn::test::mcomStop());
    loadFile(ovn::test::writeMotionCommandLists({{"A", std::move(commands)}}), path);
    heroPlayer_->setContainerId(player_->containerId());
    ASSERT_TRUE(heroPlayer_->playByName("A", 1, true, false));
  }
  // A wall between the hero (at the origin, facing +z) and the eye behind it.
  void buildWall() {
    jux::CollisionManager::create();
    wallShape_ = std::make_unique<jux::CollisionShapeBox>(4.0f, 4.0f, 0.2f);
    wall_ = std::make_unique<jux::CollisionObjectStatic>(
        wallShape_.get(), jux::CollisionFilter{jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0}, nullptr);
    wall_->setPosition(Vector4{0.0f, 1.5f, -2.0f, 0.0f});
    jux::CollisionManager::instance_->addObject(wall_.get());
  }
  const CameraUnitPtr& unit() const { return hero_->getCameraUnit(); }

  CameraHero* hero_ = nullptr;
  MotionCommandPlayer* heroPlayer_ = nullptr;
  std::unique_ptr<jux::CollisionShapeBox> wallShape_;
  std::unique_ptr<jux::CollisionObjectStatic> wall_;
};

TEST_F(PlayerCameraCommands, APositionWithAClearViewMovesTheCameraAndTheStopRestoresIt) {
  playOnHero({cameraPosition(), mcomCommand(120, {500, 0, 0, 400, 200})});
  heroPlayer_->step(kDt);
  EXPECT_FALSE(heroPlayer_->isCameraBlocked());
  EXPECT_TRUE(isCameraUnitManual(unit()));
  EXPECT_TRUE(isCameraUnitMoving(unit()));
  // The eye goes behind the hero, the look point ahead of it.
  EXPECT_FLOAT_EQ(unit()->moves().eyeMove.goal.z, -4.0f);
  EXPECT_FLOAT_EQ(unit()->moves().eyeMove.goal.y, 2.0f);
  EXPECT_FLOAT_EQ(unit()->moves().targetMove.goal.z, 2.0f);
  EXPECT_FALSE(heroPlayer_->isCameraFlipped());
  EXPECT_FLOAT_EQ(heroPlayer_->cameraRestoreTime(0), 0.3f);
  // CAMERA_FOV: radians to the camera's degrees, over w4.
  EXPECT_NEAR(unit()->moves().fov.goal, 0.5f / kDegrees, 1e-3f);
  EXPECT_FLOAT_EQ(heroPlayer_->cameraRestoreTime(1), 0.4f);

  heroPlayer_->stop(1, false, 0);
  EXPECT_FALSE(isCameraUnitManual(unit()));
  EXPECT_FLOAT_EQ(unit()->blendDuration(), 0.0f);  // no controller: the blend has no view
  EXPECT_FLOAT_EQ(heroPlayer_->cameraRestoreTime(0), MotionCommandPlayer::kCameraRestoreTime);
  EXPECT_FLOAT_EQ(heroPlayer_->cameraRestoreTime(1), MotionCommandPlayer::kCameraRestoreTime);
  EXPECT_NE(unit()->moves().fov.goal, 0.5f / kDegrees);  // back to the unit's own
}

TEST_F(PlayerCameraCommands, TheSideCheckKeepsTheCamerasSideAndALookBackFlipsIt) {
  // The camera stands on the hero's left (+x, facing +z); the eye asked for
  // lies on the right: with the side check its x offsets are mirrored.
  setCameraUnitEye(unit(), Vector4{3.0f, 3.0f, -6.0f, 0.0f});
  const McomCommand sided = mcomCommand(117, {500, 0, McomWord("-"), 300, 1, -2000, 2000, -4000, 1000, -1000, 6000});
  playOnHero({sided});
  heroPlayer_->step(kDt);
  EXPECT_FLOAT_EQ(unit()->moves().eyeMove.goal.x, 2.0f);
  EXPECT_FLOAT_EQ(unit()->moves().targetMove.goal.x, 1.0f);
  EXPECT_FALSE(heroPlayer_->isCameraFlipped());

  // An eye ahead of the hero looking back flips the camera; the stop turns
  // it back (a play camera with a target turns behind it) and clears it.
  playOnHero({mcomCommand(117, {500, 0, McomWord("-"), 300, 0, 0, 2000, 4000, 0, -1000, -6000})}, "ahead.mcb");
  heroPlayer_->step(kDt);
  EXPECT_TRUE(heroPlayer_->isCameraFlipped());
  heroPlayer_->stop(1, false, 0);
  EXPECT_FALSE(heroPlayer_->isCameraFlipped());
}

TEST_F(PlayerCameraCommands, AnObstacleBlocksThePositionAndTheNextFovRestoresInstead) {
  buildWall();
  playOnHero({cameraPosition(), mcomCommand(120, {500, 0, 0, 400, 200})});
  heroPlayer_->step(kDt);
  EXPECT_TRUE(heroPlayer_->isCameraBlocked());
  EXPECT_FALSE(isCameraUnitManual(unit()));
  EXPECT_FALSE(unit()->moves().eyeMove.running);
  // The field of view was restored, not changed; its restore time is the
  // default again.
  EXPECT_NE(unit()->moves().fov.goal, 0.5f / kDegrees);
  EXPECT_FLOAT_EQ(heroPlayer_->cameraRestoreTime(1), MotionCommandPlayer::kCameraRestoreTime);
}

TEST_F(PlayerCameraCommands, PermissionsAndTheSuppressedCameraKeepTheCameraStill) {
  struct Case {
    const char* name;
    void (*arrange)(CameraHero& hero, MotionCommandPlayer& player);
    bool cameraMoves;  // CAMERA needs no hero record and no hook163
  };
  const Case cases[] = {
      {"no hero record", [](CameraHero& hero, MotionCommandPlayer&) { hero.setHeroRecordId(kRecordId + 1); }, true},
      {"hook163 refuses", [](CameraHero& hero, MotionCommandPlayer&) { hero.subject = false; }, true},
      {"not the player's character",
       [](CameraHero& hero, MotionCommandPlayer&) { hero.removeActorFlags(ActorBase::kActorPlayer); }, false},
      {"the camera suppressed", [](CameraHero&, MotionCommandPlayer& player) { player.setCameraSuppressed(true); },
       false},
  };
  playOnHero({cameraPosition(), mcomCommand(22, {-1000, 0, 0, 0, 0, McomWord("-")})});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(heroPlayer_->playByName("A", 1, true, false));
    c.arrange(*hero_, *heroPlayer_);
    unit()->moves().eyeMove.running = false;
    unit()->moves().targetMove.running = false;
    heroPlayer_->step(kDt);
    // CAMERA_POSITION's look point never moves; CAMERA's eye only for the
    // player's character.
    EXPECT_FALSE(unit()->moves().targetMove.running);
    EXPECT_EQ(unit()->moves().eyeMove.running, c.cameraMoves);
    hero_->setHeroRecordId(kRecordId);
    hero_->subject = true;
    hero_->addActorFlags(ActorBase::kActorPlayer);
    heroPlayer_->setCameraSuppressed(false);
  }
}

TEST_F(PlayerCameraCommands, ADamageKindFilterWaitsForAHitOfThatKind) {
  playOnHero({mcomCommand(22, {-1000, 0, 0, 0, 0, McomWord("SMASH")})});
  heroPlayer_->step(kDt);
  EXPECT_FALSE(isCameraUnitManual(unit()));
  EXPECT_FALSE(unit()->moves().eyeMove.running);
  // A hit of the kind lets it through: CAMERA moves the eye over 0.2 s.
  ASSERT_TRUE(heroPlayer_->playByName("A", 1, true, false));
  heroPlayer_->setHitTarget(hero_, parseDamageKind("SMASH"), false);
  heroPlayer_->step(kDt);
  EXPECT_TRUE(isCameraUnitManual(unit()));
  EXPECT_FLOAT_EQ(unit()->moves().eyeMove.duration, 0.2f);
  EXPECT_FLOAT_EQ(unit()->moves().eyeMove.goal.y, 2.0f);
}

TEST_F(PlayerCameraCommands, ShakesContinuesAndRolls) {
  playOnHero({mcomCommand(85, {1500, 2000, 500}), mcomCommand(123, {77}), mcomCommand(121, {100, 0, 0, 250, 300}),
              mcomCommand(122, {1000, 0, 0, 350, 300})});
  heroPlayer_->step(kDt);
  const CameraShake& shake = unit()->shake();
  EXPECT_TRUE(shake.running);
  EXPECT_FLOAT_EQ(shake.duration, 0.5f);
  EXPECT_FLOAT_EQ(shake.frequency[1], 2.0f);
  EXPECT_EQ(heroPlayer_->cameraContinueId(), 77);
  EXPECT_TRUE(isCameraUnitRolling(unit()));
  EXPECT_TRUE(hasCameraUnitDistanceOffset(unit()));
  EXPECT_FLOAT_EQ(heroPlayer_->cameraRestoreTime(2), 0.25f);
  EXPECT_FLOAT_EQ(heroPlayer_->cameraRestoreTime(3), 0.35f);

  playOnHero({mcomCommand(112)}, "second.mcb");
  heroPlayer_->step(kDt);
  EXPECT_FALSE(unit()->shake().running);
}

}  // namespace
}  // namespace vask::test
