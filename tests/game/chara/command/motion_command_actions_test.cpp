// The command handlers that move a character and change its look and sound:
// the additive layer's motion and range, moves and faces through the model
// actor's hooks (and the face undone by a stop), part drawing for the
// classes that draw parts, sounds by bank, effects bound to parts, the ray
// effect, the hero's direct move, gravity, jumps and pad lock, the pad's
// vibration and the enemy side's culling and stop (undone by a stop).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/hero/hero.h"
#include "game/database/motion_table.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "game/ui/vibration_control_task.h"
#include "tests/game/chara/command/motion_command_player_fixture.h"

namespace vask::test {
namespace {

using ovn::test::McomCommand;
using ovn::test::McomWord;
using ovn::test::mcomCommand;

McomWord nameId(const char* name) { return McomWord(static_cast<std::int32_t>(ovn::crc32String(name))); }

bool has(const std::vector<std::string>& hooks, const std::string& text) {
  return std::find(hooks.begin(), hooks.end(), text) != hooks.end();
}

// A hero whose pad-locked state the test sets.
class LockableHero final : public Hero {
public:
  LockableHero(ovn::TaskBase* parent, std::int32_t camp)
      : Hero(parent, "HERO", camp, Hero::kSpawnPlayer, 1, SpawnDescription{}) {
    createModels(1, -1);
    setModelFile("hero.msr", 0);
  }
  bool isPadLocked() const override { return padLocked; }
  bool padLocked = false;
};

// A pad-driven controller on pad 2.
class PadController final : public ControllerBase {
public:
  explicit PadController(ControllerOwner* owner) : ControllerBase(owner, CON_PAD) {}
  std::int32_t getPadIndex() const override { return 2; }
};

std::vector<ShotLaunchParam>* launches = nullptr;
ShotBase* recordLaunch(const ShotLaunchParam& request) {
  if (launches) launches->push_back(request);
  return nullptr;
}

class PlayerCommandActions : public MotionCommandPlayerFixture {
protected:
  void playList(std::vector<McomCommand> commands, const char* path = "test.mcb") {
    commands.push_back(ovn::test::mcomStop());
    loadFile(ovn::test::writeMotionCommandLists({{"A", std::move(commands)}}), path);
    ASSERT_TRUE(replay());
  }
  bool replay() { return player_->playByName("A", 1, true, false); }
  // A hero with a player of its own on the same file, playing "A".
  MotionCommandPlayer* heroPlayer(LockableHero* hero) {
    auto* player = new MotionCommandPlayer(hero, player_->containerId(), false, 16);
    hero->setMotionCommand(player);
    EXPECT_TRUE(player->playByName("A", 1, true, false));
    return player;
  }
};

TEST_F(PlayerCommandActions, AdditiveMotionsPlayOnLayerThreeWithTheListsRange) {
  std::vector<McomWord> add(6, McomWord(0));
  add[1] = McomWord("MOT_0002");
  add[3] = 1;
  add[4] = 5000;
  add[5] = -1000;
  playList({mcomCommand(2, add)});
  player_->step(kDt);
  const std::int32_t motion = MotionTable::findIndex("MOT_0002");
  ASSERT_GE(motion, 0);
  EXPECT_EQ(model()->getMotionId(MotionCommandPlayer::kAddLayer), motion);
  EXPECT_TRUE(model()->isMotionLoop(MotionCommandPlayer::kAddLayer));
  EXPECT_FLOAT_EQ(player_->rangeStart(), 5.0f);
  // No end given: layer 3's own end frame.
  EXPECT_FLOAT_EQ(player_->rangeEnd(), model()->getMotionEndFrame(MotionCommandPlayer::kAddLayer));
  EXPECT_FLOAT_EQ(model()->getMotionSpeed(MotionCommandPlayer::kAddLayer), 1.0f);
  EXPECT_TRUE(has(actor_->hooks, "hook254 " + std::to_string(motion) + " 3"));
}

TEST_F(PlayerCommandActions, MovesFacesAndPartDrawingGoThroughTheModelActorsHooks) {
  playList({mcomCommand(32, {-1000, 2000, 500, 100, 1}), mcomCommand(33, {-1000, 1000, 1500, 300, 0}),
            mcomCommand(80, {0, McomWord("SERIOUS")}), mcomCommand(70, {nameId("SUB_WEAPON"), 0, 1})});
  player_->step(kDt);
  EXPECT_TRUE(has(actor_->hooks, "arc 2.000000 0.500000 0.100000 1 0 0"));
  EXPECT_TRUE(has(actor_->hooks, "arc2 1.000000 1.500000 0.300000 0.000000 0"));
  EXPECT_TRUE(has(actor_->hooks, "face 1 0.000000"));
  EXPECT_TRUE(player_->isFlagOn(MotionCommandPlayer::kFlagFaceChanged));
  // A plain model actor draws no parts on command.
  EXPECT_FALSE(has(actor_->hooks, "shown 1 1"));

  // The stop sets the face back once.
  actor_->hooks.clear();
  player_->stop(1, false, 0);
  EXPECT_EQ(actor_->hooks, (std::vector<std::string>{"face 0 0.000000"}));
  player_->stop(1, false, 0);
  EXPECT_EQ(actor_->hooks.size(), 1u);

  // A mob does: the part of the group's name.
  actor_->setClassBits(ActorBase::kClassMob);
  ASSERT_TRUE(replay());
  player_->step(kDt);
  EXPECT_TRUE(has(actor_->hooks, "shown 1 1"));
}

TEST_F(PlayerCommandActions, SoundsTakeTheirBanksAndAbsentOwnersPlayNo2dSound) {
  playList({mcomCommand(4, {-1000, nameId("BANK_STAGE"), 0, 0, McomWord("SE_HIT")}),
            mcomCommand(7, {-1000, nameId("NO_SUCH_BANK"), 0, 77}), mcomCommand(91, {-1000, 5})});
  player_->step(kDt);
  player_->postStep(kDt);
  ASSERT_EQ(actor_->sounds.size(), 2u);
  EXPECT_EQ(actor_->sounds[0].sheet, 2);
  EXPECT_EQ(actor_->sounds[0].name, "SE_HIT");
  EXPECT_FALSE(actor_->sounds[0].atPosition);
  EXPECT_EQ(actor_->sounds[1].sheet, -1);  // unknown bank: the owner's first cue sheet
  EXPECT_EQ(actor_->sounds[1].cue, 77u);

  actor_->sounds.clear();
  actor_->setPresent(false);
  ASSERT_TRUE(replay());
  player_->step(kDt);
  player_->postStep(kDt);
  ASSERT_EQ(actor_->sounds.size(), 1u);  // PLAY3D plays for an absent owner too
  EXPECT_EQ(actor_->sounds[0].name, "SE_HIT");
}

TEST_F(PlayerCommandActions, PartEffectsAttachToTheirPartOrTheirFlagsAndTheRayEffectArms) {
  std::vector<McomWord> onPart(8, McomWord(0));
  onPart[0] = -1000;
  onPart[1] = 21;
  onPart[4] = McomWord("/SUB_WEAPON/Spine1");
  onPart[6] = McomWord("SWORD");
  onPart[7] = 0x13;
  std::vector<McomWord> noPart = onPart;
  noPart[1] = 22;
  noPart[4] = McomWord("Spine1");
  noPart[6] = McomWord("SWORD1");
  noPart[7] = 0x2;
  playList({mcomCommand(26, onPart), mcomCommand(26, noPart), mcomCommand(90, {31, 0, 0, McomWord("FOOT"), 500})});
  player_->step(kDt);
  player_->postStep(kDt);
  ASSERT_EQ(actor_->effects.size(), 2u);
  EXPECT_EQ(actor_->effects[0].effect, 21u);
  EXPECT_EQ(actor_->effects[0].key, 128u);
  EXPECT_EQ(actor_->effects[0].part, 1u);
  EXPECT_EQ(actor_->effects[0].attach, EffectRequest::kAttachPart);
  EXPECT_EQ(actor_->effects[1].part, 0xFFFFFFFFu);
  EXPECT_EQ(actor_->effects[1].attach, 2);
  // Flag 0x10 kept the first key out of the started keys.
  ASSERT_EQ(player_->startedKeys().count(), 1u);
  EXPECT_EQ(player_->startedKeys()[0], 144);

  EXPECT_TRUE(player_->isFlagOn(MotionCommandPlayer::kFlagRayEffect));
  EXPECT_EQ(player_->rayEffect(), 31u);
  EXPECT_EQ(player_->rayEffectKey(), 1);
  EXPECT_FLOAT_EQ(player_->rayHeightOffset(), -0.5f);
}

TEST_F(PlayerCommandActions, HeroesTakeTheDirectMoveGravityJumpsAndThePadLock) {
  auto* hero = new ("Hero") LockableHero(root_, 0);
  ASSERT_TRUE(setUp(hero));
  hero->setRotation(ovn::math::Vector4{0.0f, ovn::math::kPi / 2.0f, 0.0f, 0.0f});
  // Gravity rates below 0 read as 1.0.
  // The jump's velocity mode ends a direct move: JUMP goes first.
  // GRAVITYSW 0 switches the move collision's gravity off.
  hero->createCollisions();
  playList({mcomCommand(41, {9800, 1000, 200, 5000}), mcomCommand(34, {0, 0, 2000}), mcomCommand(73, {-1}),
            mcomCommand(73, {500}), mcomCommand(57, {1}), mcomCommand(57, {0}), mcomCommand(36, {1})});
  hero->removeFlags2(MotionCommandPlayer::kPadInputFlag);
  hero->padLocked = true;
  MotionCommandPlayer* player = heroPlayer(hero);
  player->step(kDt);
  // (0, 0, 2) turned a quarter: along the hero's facing.
  const ovn::math::Vector4 facing = hero->getForward();
  EXPECT_NEAR(hero->getDirectMove().x, 2.0f * facing.x, 1e-5f);
  EXPECT_NEAR(hero->getDirectMove().z, 2.0f * facing.z, 1e-5f);
  EXPECT_NEAR(std::abs(hero->getDirectMove().x), 2.0f, 1e-5f);
  EXPECT_TRUE(hero->getFlags3() & Hero::kMoveDirect);
  EXPECT_FLOAT_EQ(hero->getGravityScale(), 0.5f);
  EXPECT_FALSE(hero->getMoveCollision()->isGravityOn());
  EXPECT_FLOAT_EQ(hero->getJumpGravity(), 9.8f);
  EXPECT_FLOAT_EQ(hero->getJumpRate(), 1.0f);
  EXPECT_FLOAT_EQ(hero->getJumpTime(), 0.2f);
  EXPECT_FLOAT_EQ(hero->getJumpSpeed(), 5.0f);
  EXPECT_TRUE(hero->isJumpGroundAtApex());
  EXPECT_TRUE(hero->getFlags3() & Hero::kMoveJumping);
  // The locked pad stays off.
  EXPECT_FALSE(hero->getFlags2() & MotionCommandPlayer::kPadInputFlag);

  // The stop gives the gravity back; JUMP_NG and JUMP_RESET; the pad
  // override lets PAD through the lock.
  player->stop(1, false, 0);
  EXPECT_FLOAT_EQ(hero->getGravityScale(), 1.0f);
  playList({mcomCommand(42, {9800, 1000, 0, 3000}), mcomCommand(93), mcomCommand(36, {1})}, "second.mcb");
  hero->removeFlags2(MotionCommandPlayer::kPadInputFlag);
  player->setContainerId(player_->containerId());
  ASSERT_TRUE(player->playByName("A", 1, true, false));
  player->setPadOverride();
  player->step(kDt);
  EXPECT_FALSE(hero->isJumpGroundAtApex());
  EXPECT_FALSE(hero->getFlags3() & Hero::kMoveJumping);
  EXPECT_EQ(hero->getJumpCount(), 0);
  EXPECT_TRUE(hero->getFlags2() & MotionCommandPlayer::kPadInputFlag);
}

TEST_F(PlayerCommandActions, ThePadsVibrationAndTheEnemySideFollowThePlayersCommands) {
  VibrationControlTask* vibration = VibrationControlTask::createInstance(root_);
  EnemyManager* enemies = EnemyManager::create(root_);
  auto* ally = new ("Hero") LockableHero(root_, actor_->getTeam());
  ally->setActive(true);
  playList({mcomCommand(101, {nameId("ATTACK_M")}), mcomCommand(54), mcomCommand(64, {1})});
  player_->step(kDt);
  // Not the player's character and not pad-driven: none of them acts.
  EXPECT_EQ(vibration->requestedRow(2), 0u);
  EXPECT_FALSE(enemies->isCullingStopped());
  EXPECT_FALSE(enemies->isEnemyStop());

  actor_->addActorFlags(ActorBase::kActorPlayer);
  auto* pad = new ("PadController") PadController(actor_);
  actor_->addController(pad);
  actor_->changeController(CON_PAD);
  ASSERT_TRUE(replay());
  player_->step(kDt);
  EXPECT_EQ(vibration->requestedRow(2), ovn::crc32String("ATTACK_M"));
  EXPECT_TRUE(enemies->isCullingStopped());
  EXPECT_TRUE(enemies->isEnemyStop());
  EXPECT_TRUE(player_->isEnemyStopActive());
  EXPECT_EQ(manager_->getBulletHoldMask(), 1u);
  EXPECT_TRUE(ally->getStopFlags() & ActorBase::kStopFrozen);

  // The stop lets them all go; culling starts again on its own command.
  player_->stop(1, false, 0);
  EXPECT_FALSE(enemies->isEnemyStop());
  EXPECT_EQ(manager_->getBulletHoldMask(), 0u);
  EXPECT_FALSE(ally->getStopFlags() & ActorBase::kStopFrozen);
  EXPECT_TRUE(enemies->isCullingStopped());
  playList({mcomCommand(55)}, "second.mcb");
  player_->step(kDt);
  EXPECT_FALSE(enemies->isCullingStopped());
  EnemyManager::destroy();
}

TEST_F(PlayerCommandActions, InASessionOnlyThisMachinesPlayerStopsTheEnemies) {
  EnemyManager* enemies = EnemyManager::create(root_);
  NetTask* net = NetTask::create(root_);
  net->setSessionFlag(true);
  // Every member's hero carries the player flag in a session.
  actor_->addActorFlags(ActorBase::kActorPlayer);
  playList({mcomCommand(54), mcomCommand(64, {1})});
  player_->step(kDt);
  EXPECT_FALSE(enemies->isCullingStopped());
  EXPECT_FALSE(enemies->isEnemyStop());

  GameTask* game = GameTask::createInstance(root_);
  game->setPlayer(actor_);
  ASSERT_TRUE(replay());
  player_->step(kDt);
  EXPECT_TRUE(enemies->isCullingStopped());
  EXPECT_TRUE(enemies->isEnemyStop());
  player_->stop(1, false, 0);
  EnemyManager::destroy();
}

TEST_F(PlayerCommandActions, ARuntimeGoneInItsEnemyStopLetsTheEnemiesGo) {
  EnemyManager* enemies = EnemyManager::create(root_);
  auto* ally = new ("Hero") LockableHero(root_, actor_->getTeam());
  ally->setActive(true);
  actor_->addActorFlags(ActorBase::kActorPlayer);
  playList({mcomCommand(64, {1})});
  player_->step(kDt);
  ASSERT_TRUE(enemies->isEnemyStop());
  ASSERT_TRUE(ally->getStopFlags() & ActorBase::kStopFrozen);
  // The owner's runtime is replaced (as when the actor goes) mid-stop.
  player_ = new MotionCommandPlayer(actor_, player_->containerId(), false, 16);
  actor_->setMotionCommand(player_);
  EXPECT_FALSE(enemies->isEnemyStop());
  EXPECT_EQ(manager_->getBulletHoldMask(), 0u);
  EXPECT_FALSE(ally->getStopFlags() & ActorBase::kStopFrozen);
  EnemyManager::destroy();
}

TEST_F(PlayerCommandActions, ShotsAndSoundsGoToTheirJoints) {
  std::vector<ShotLaunchParam> launched;
  launches = &launched;
  ShotLaunchParam::setLauncher(&recordLaunch);
  frame(actor_);  // posed once: the joints have their places
  std::vector<McomWord> positioned(9, McomWord(0));
  positioned[0] = -1000;
  positioned[3] = McomWord("Head");
  positioned[4] = nameId("BANK_ACTION");
  positioned[7] = McomWord("SE_SWING");
  std::vector<McomWord> missing = positioned;
  missing[3] = McomWord("NoSuchJoint");
  std::vector<McomWord> following = positioned;
  following[1] = 1;
  following[6] = 55;
  following[8] = 1;
  // STOP3D_NODE with id 0 leaves the sound of id 1 alone.
  playList({mcomCommand(43, {-1000, 0, McomWord("Head"), 0x1234, 0, 0}), mcomCommand(5, positioned),
            mcomCommand(5, missing), mcomCommand(5, following), mcomCommand(6, {-1000, 0})});
  player_->step(kDt);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].shotId, 0x1234u);
  EXPECT_EQ(launched[0].nodeId, ovn::crc32String("Head"));
  EXPECT_EQ(launched[0].modelSlot, -1);
  EXPECT_NE(launched[0].hitSerial, 0u);
  EXPECT_EQ(launched[0].extraWord, 0);  // no shot record: attribute 0
  EXPECT_EQ(player_->attackCounter(), 1);
  // The joint sound plays at once and follows its joint; the positioned one
  // is queued at the joint (the missing joint queues nothing).
  EXPECT_EQ(actor_->getJointSoundCount(), 1u);
  player_->postStep(kDt);
  std::vector<McomActor::Sound> named;
  for (const McomActor::Sound& sound : actor_->sounds) {
    if (sound.name == "SE_SWING") named.push_back(sound);
  }
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].sheet, 3);
  EXPECT_TRUE(named[0].atPosition);

  // A stop ends every joint sound; STOP3D_NODE those of its id.
  player_->stop(1, false, 0);
  EXPECT_EQ(actor_->getJointSoundCount(), 0u);
  playList({mcomCommand(5, following), mcomCommand(6, {-1000, 1})}, "second.mcb");
  player_->step(kDt);
  EXPECT_EQ(actor_->getJointSoundCount(), 0u);
  EXPECT_EQ(actor_->sounds.size(), 3u);
  ShotLaunchParam::setLauncher(nullptr);
  launches = nullptr;
}

}  // namespace
}  // namespace vask::test
