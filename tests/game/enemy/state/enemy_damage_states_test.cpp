// The enemy's damage and down states: the flinch's label and knock, the
// way a flinch ends, the death in the down state with its planted bomb, the
// fall from a ledge, the queen drone's stun and the repelled push back; and
// which class each kind registers under the damage ids.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/damage_record.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_damage_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"

namespace vask::test::enemy_damage_states_test {

using ovn::math::Vector4;
constexpr float kPi = 3.14159265358979f;

class HitEnemy final : public Actor_EnemyBase {
public:
  HitEnemy(ovn::TaskBase* parent, std::int32_t kind) : Actor_EnemyBase(parent, "ENEMY") {
    charaId_ = kind;
    applyKindFlags();
    addFlags2(kSetupDone);
  }
  void setKnockbackScale(float scale) { knockbackScale_ = scale; }
  void setCurrentAttackId(std::uint32_t id) { currentAttackId_ = id; }
  // A capsule body, so that the states have a ground contact to switch.
  CharaMoveCollision* giveBody() {
    collisionRadius_ = 0.5f;
    collisionHeight_ = 1.8f;
    createBodyCollisions();
    return getMoveCollision();
  }
};

// The player: a character that keeps the pushes it is given.
class PushedPlayer final : public ActorMajor {
public:
  explicit PushedPlayer(ovn::TaskBase* parent) : ActorMajor(parent, "PLAYER", 0, kCategoryHero, 0, nullptr) {}
  void registerStates() override {}
  void startBlast(const Vector4& center, float speed, float deceleration, float rangeSq) override {
    pushes.push_back({center, speed, deceleration, rangeSq});
  }
  struct Push {
    Vector4 center;
    float speed;
    float deceleration;
    float rangeSq;
  };
  std::vector<Push> pushes;
};

std::vector<ShotLaunchParam>* gLaunches = nullptr;
ShotBase* recordLaunch(const ShotLaunchParam& request) {
  if (gLaunches) gLaunches->push_back(request);
  return nullptr;
}

class EnemyDamageStatesTest : public ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    manager = EnemyManager::create(root_);
    ASSERT_NE(manager, nullptr);
    gLaunches = &launches;
    ShotLaunchParam::setLauncher(&recordLaunch);
  }
  void TearDown() override {
    ShotLaunchParam::setLauncher(nullptr);
    gLaunches = nullptr;
    if (GameTask* game = GameTask::getInstance()) game->setPlayer(nullptr);
    EnemyManager::destroy();
    ActorFixture::TearDown();
  }

  // An active enemy of kind with its states; with a runtime that plays every
  // label unless withRuntime is false.
  HitEnemy* make(std::int32_t kind, bool withRuntime = true) {
    auto* enemy = new ("HitEnemy") HitEnemy(manager_->container(0), kind);
    enemy->registerStates();
    enemy->setActive(true);
    if (withRuntime) {
      runtime = new FakeMotionRuntime();
      enemy->setMotionCommand(runtime);
    }
    return enemy;
  }
  PushedPlayer* makePlayer() {
    GameTask* game = GameTask::getInstance() ? GameTask::getInstance() : GameTask::createInstance(root_);
    auto* player = new ("PushedPlayer") PushedPlayer(root_);
    game->setPlayer(player);
    return player;
  }
  bool played(const char* label) const { return runtime && runtime->lastLabel() == ovn::crc32String(label); }
  static std::uint32_t stateOf(const HitEnemy* enemy) { return enemy->getCurrentStateId(); }
  // A flinch from a source at from, the record's knock (0, 0, speed) along
  // yaw.
  static void flinch(HitEnemy* enemy, const Vector4& from, float sideways, float speed, float yaw) {
    DamageRecord& record = enemy->getDamageRecord();
    record.sourcePosition = from;
    record.knockVelocity = Vector4{sideways, 2.0f, speed, 0.0f};
    record.holdOffset = Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    record.knockYaw = yaw;
    enemy->changeState(STATE_ENEMY_BASE_DAMAGE, true, 0);
  }
  static const State_EnemyBase_Damage* flinchOf(HitEnemy* enemy) {
    return dynamic_cast<const State_EnemyBase_Damage*>(enemy->getCurrentState());
  }

  EnemyManager* manager = nullptr;
  FakeMotionRuntime* runtime = nullptr;
  std::vector<ShotLaunchParam> launches;
};

TEST_F(EnemyDamageStatesTest, EachKindRegistersItsDamageAndDownClasses) {
  struct Case {
    std::int32_t kind;
    std::uint32_t id;
    const char* name;
  };
  const Case cases[] = {
      {501, STATE_ENEMY_BASE_DAMAGE, "STATE_ENEMY_BASE_DAMAGE"},
      {501, STATE_ENEMY_BASE_DOWN_DAMAGE, "STATE_DOWNDAMAGE"},
      {603, STATE_ENEMY_BASE_DOWN_DAMAGE, "STATE_ENEMY_BASE_DOWN"},
      {501, STATE_ENEMY_BASE_DOWN, "STATE_ENEMY_BASE_DOWN"},
      {501, STATE_ENEMY_BASE_FALL_DOWN, "STATE_ENEMY_BASE_FALLDOWN"},
      {605, STATE_ENEMY_BASE_FALL_DOWN, "STATE_GENERATOR_BASE_FALLDOWN"},
      {501, STATE_ENEMY_BASE_GETUP, "STATE_ENEMY_BASE_GETUP"},
      {501, STATE_ENEMY_BASE_REPELLED, "STATE_ENEMY_BASE_REPELLED"},
      {501, 25, "STATE_FLOATDAMAGE"},
      {501, 47, "STATE_EVENT_FLOATDAMAGE"},
      {604, 47, "STATE_EVENT_DAMAGE"},
  };
  for (const Case& c : cases) {
    const StateBase* state = make(c.kind)->findState(c.id);
    ASSERT_NE(state, nullptr) << c.kind << " " << c.id;
    EXPECT_STREQ(state->getName(), c.name) << c.kind << " " << c.id;
    EXPECT_EQ(state->getId(), c.id);
  }
}

TEST_F(EnemyDamageStatesTest, TheFlinchFacesTheHitAndItsSide) {
  struct Case {
    float angle;
    float sideways;
    float draw;
    const char* label;
  };
  const Case cases[] = {{kPi, 0.5f, 0.0f, "NORMAL_DAMAGEB"},          {kPi / 2.0f, 0.5f, 0.0f, "NORMAL_DAMAGEB"},
                        {kPi / 2.0f - 0.01f, 0.5f, 0.0f, "NORMAL_DAMAGER"}, {0.0f, -0.5f, 0.0f, "NORMAL_DAMAGEL"},
                        {0.0f, 0.0f, 1.5f, "NORMAL_DAMAGEL"},          {0.0f, 0.0f, 1.0f, "NORMAL_DAMAGER"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(State_EnemyBase_Damage::labelFor(c.angle, c.sideways, c.draw), c.label)
        << c.angle << " " << c.sideways << " " << c.draw;
  }
  // Facing +z: a hit from exactly behind, then one from in front on the
  // right.
  HitEnemy* enemy = make(501);
  flinch(enemy, Vector4{0.0f, 0.0f, -3.0f, 0.0f}, 0.5f, 0.0f, 0.0f);
  EXPECT_TRUE(played("NORMAL_DAMAGEB"));
  EXPECT_EQ(enemy->getActionMode(), kEnemyClassDamaged);
  flinch(enemy, Vector4{0.0f, 0.0f, 3.0f, 0.0f}, 0.5f, 0.0f, 0.0f);
  EXPECT_TRUE(played("NORMAL_DAMAGER"));
  // Without a runtime, or without the label, the enemy waits.
  HitEnemy* bare = make(501, false);
  flinch(bare, Vector4{0.0f, 0.0f, -3.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(stateOf(bare), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  runtime->missing.push_back(ovn::crc32String("NORMAL_DAMAGEB"));
  flinch(enemy, Vector4{0.0f, 0.0f, -3.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(stateOf(enemy), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
}

TEST_F(EnemyDamageStatesTest, TheKnockSlidesAlongItsHeadingAndStopsBelowOnePointFive) {
  HitEnemy* enemy = make(501);
  // A knock of 1.4 moves one frame and stops; the record's two reaction
  // vectors are taken.
  flinch(enemy, Vector4{0.0f, 0.0f, 3.0f, 0.0f}, 0.5f, 1.4f, 0.0f);
  const DamageRecord& record = enemy->getDamageRecord();
  EXPECT_FLOAT_EQ(ovn::math::lengthSquared3(record.knockVelocity).x, 0.0f);
  EXPECT_FLOAT_EQ(ovn::math::lengthSquared3(record.holdOffset).x, 0.0f);
  EXPECT_NEAR(flinchOf(enemy)->getKnockVelocity().z, 1.4f, 1e-5f);
  EXPECT_FLOAT_EQ(flinchOf(enemy)->getKnockVelocity().x, 0.0f);  // sideways and up are not knocks
  enemy->update(0.1f);
  EXPECT_NEAR(enemy->knockDisplacement().z, 0.14f, 1e-5f);
  EXPECT_FLOAT_EQ(ovn::math::lengthSquared3(flinchOf(enemy)->getKnockVelocity()).x, 0.0f);
  enemy->knockDisplacement() = Vector4{};
  enemy->update(0.1f);
  EXPECT_FLOAT_EQ(enemy->knockDisplacement().z, 0.0f);

  // A knock of 5 slows by tuning value 39 (10) x knockbackScale (2) per
  // second; a reaction holding its x axis turns it 3 degrees further.
  enemy->setKnockbackScale(2.0f);
  flinch(enemy, Vector4{0.0f, 0.0f, 3.0f, 0.0f}, 0.0f, 5.0f, kPi / 2.0f);
  const Vector4 along = flinchOf(enemy)->getKnockVelocity();
  EXPECT_NEAR(std::fabs(along.x), 5.0f, 1e-4f);
  EXPECT_NEAR(along.z, 0.0f, 1e-4f);
  EXPECT_NEAR(ovn::math::vectorLength3(flinchOf(enemy)->getDeceleration()), 20.0f, 1e-3f);
  enemy->update(0.1f);
  EXPECT_NEAR(ovn::math::vectorLength3(flinchOf(enemy)->getKnockVelocity()), 3.0f, 1e-4f);
  enemy->getDamageRecord().holdAxes = DamageRecord::kHoldX;
  flinch(enemy, Vector4{0.0f, 0.0f, 3.0f, 0.0f}, 0.0f, 5.0f, 0.0f);
  const Vector4 turned = flinchOf(enemy)->getKnockVelocity();
  EXPECT_NEAR(std::atan2(std::fabs(turned.x), turned.z), 3.0f * kPi / 180.0f, 1e-4f);
}

TEST_F(EnemyDamageStatesTest, AFlinchEndsInWaitOrForTheDefeatedInTheDownDamage) {
  HitEnemy* enemy = make(501);
  flinch(enemy, Vector4{0.0f, 0.0f, 3.0f, 0.0f}, 0.5f, 0.0f, 0.0f);
  StateBase* state = enemy->getCurrentState();
  enemy->update(0.1f);
  EXPECT_EQ(stateOf(enemy), static_cast<std::uint32_t>(STATE_ENEMY_BASE_DAMAGE));
  runtime->markEnded();
  enemy->update(0.1f);
  EXPECT_EQ(stateOf(enemy), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  EXPECT_TRUE(state->isFinished());

  // Kind 603 lies in its own down state under 24.
  HitEnemy* spider = make(603);
  flinch(spider, Vector4{0.0f, 0.0f, 3.0f, 0.0f}, 0.5f, 0.0f, 0.0f);
  spider->addActorFlags(ActorBase::kActorDefeated);
  runtime->markEnded();
  spider->update(0.1f);
  EXPECT_EQ(stateOf(spider), static_cast<std::uint32_t>(STATE_ENEMY_BASE_DOWN_DAMAGE));
  EXPECT_EQ(spider->getActionMode(), kEnemyClassDown);
  EXPECT_TRUE(spider->hasActorFlag(Actor_EnemyBase::kUntouchable));
}

TEST_F(EnemyDamageStatesTest, ADefeatedEnemyDiesAfterItsDelayAndLaunchesItsBombOnce) {
  PushedPlayer* player = makePlayer();
  player->setTeam(0);
  HitEnemy* enemy = make(501);
  enemy->setPosition(Vector4{4.0f, 0.0f, 1.0f, 0.0f});
  enemy->plantBomb(3.5f, 7.0f);
  enemy->addActorFlags(ActorBase::kActorDefeated);
  enemy->changeState(STATE_ENEMY_BASE_DOWN, false, 0);
  auto* down = dynamic_cast<const State_EnemyBase_Down*>(enemy->getCurrentState());
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->getPhase(), 0);
  EXPECT_TRUE(enemy->hasActorFlag(Actor_EnemyBase::kUntouchable));

  // Within 0.4 s "DEATH" plays and the bomb goes off, owned by the player.
  int frames = 0;
  while (!played("DEATH") && frames < 50) {
    enemy->update(0.01f);
    ++frames;
  }
  EXPECT_TRUE(played("DEATH"));
  EXPECT_LE(frames, 41);
  EXPECT_GE(down->getDeathDelay(), -0.01f);
  ASSERT_EQ(launches.size(), 1u);
  const ShotLaunchParam& bomb = launches[0];
  EXPECT_EQ(bomb.shotId, ovn::crc32String("AB_BOMB_ENEMY"));
  EXPECT_EQ(bomb.owner.get<ActorBase>(), player);
  EXPECT_EQ(bomb.target.get<ActorBase>(), enemy);
  EXPECT_EQ(bomb.hitMask, player->getHostileTeams());
  EXPECT_FLOAT_EQ(bomb.hitFloat6, 3.5f);
  EXPECT_EQ(bomb.hitByte2, 2);
  EXPECT_FLOAT_EQ(bomb.position.x, 4.0f);
  EXPECT_FALSE(enemy->carriesPlantedBomb());
  EXPECT_FLOAT_EQ(enemy->getBombValueB(), 0.0f);

  // Removed once "DEATH" has played; the bomb never goes off again.
  for (int frame = 0; frame < 5; ++frame) enemy->update(0.1f);
  EXPECT_FALSE(enemy->isInstantRemoval());
  runtime->markEnded();
  enemy->update(0.1f);
  EXPECT_TRUE(enemy->isInstantRemoval());
  EXPECT_TRUE(enemy->isRemovalWithEffect());
  EXPECT_EQ(stateOf(enemy), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  EXPECT_EQ(launches.size(), 1u);

  // A life that ends otherwise hands no bomb to the next one.
  HitEnemy* vanished = make(501);
  vanished->plantBomb(1.0f, 2.0f);
  vanished->reset();
  EXPECT_FALSE(vanished->carriesPlantedBomb());
}

TEST_F(EnemyDamageStatesTest, ALivingEnemyLiesDownAndGetsUpAndADefeatedOneWithoutRuntimeIsNotRemoved) {
  HitEnemy* enemy = make(501);
  enemy->addActorFlags(Actor_EnemyBase::kUntouchable);
  enemy->changeState(STATE_ENEMY_BASE_DOWN, false, 0);
  EXPECT_TRUE(played("DOWN_1"));
  EXPECT_FALSE(enemy->hasActorFlag(Actor_EnemyBase::kUntouchable));
  StateBase* down = enemy->getCurrentState();
  enemy->update(0.1f);
  EXPECT_EQ(stateOf(enemy), static_cast<std::uint32_t>(STATE_ENEMY_BASE_DOWN));
  runtime->markEnded();
  enemy->update(0.1f);
  EXPECT_EQ(stateOf(enemy), static_cast<std::uint32_t>(STATE_ENEMY_BASE_GETUP));
  EXPECT_TRUE(played("GETUP_1"));
  EXPECT_TRUE(down->isFinished());
  EXPECT_EQ(enemy->getActionMode(), kEnemyClassDamaged);
  runtime->markEnded();
  enemy->update(0.1f);
  EXPECT_TRUE(enemy->isCurrentStateFinished());

  HitEnemy* bare = make(501, false);
  bare->addActorFlags(ActorBase::kActorDefeated);
  bare->changeState(STATE_ENEMY_BASE_DOWN, false, 0);
  EXPECT_EQ(stateOf(bare), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  bare->update(0.1f);
  EXPECT_FALSE(bare->isInstantRemoval());
}

TEST_F(EnemyDamageStatesTest, ALyingEnemyPushesThePlayerOnlyFromDownPositionsThatHaveBegun) {
  PushedPlayer* player = makePlayer();
  HitEnemy* enemy = make(501);
  enemy->setPosition(Vector4{10.0f, 0.0f, 0.0f, 0.0f});
  enemy->setRotation(Vector4{0.0f, kPi / 2.0f, 0.0f, 0.0f});  // facing +x
  // One ahead of the enemy that begins at frame 5 (the motion stands at 0),
  // one beside it that reaches 1.
  enemy->addDownPosition({Vector4{0.0f, 0.0f, 2.0f, 0.0f}, 3.0f, 5});
  enemy->addDownPosition({Vector4{0.0f, 0.0f, -3.0f, 0.0f}, 1.0f, 0});
  enemy->changeState(STATE_ENEMY_BASE_DOWN, false, 0);
  player->setPosition(Vector4{12.0f, 0.0f, 0.5f, 0.0f});
  enemy->update(0.1f);
  EXPECT_TRUE(player->pushes.empty());
  // Behind the enemy (turned with it), within 1 of the second point.
  player->setPosition(Vector4{7.5f, 5.0f, 0.2f, 0.0f});
  enemy->update(0.1f);
  ASSERT_EQ(player->pushes.size(), 1u);
  const PushedPlayer::Push& push = player->pushes[0];
  EXPECT_FLOAT_EQ(push.center.x, 10.0f);
  EXPECT_FLOAT_EQ(push.speed, 7.0f);
  EXPECT_FLOAT_EQ(push.deceleration, 14.0f);
  EXPECT_FLOAT_EQ(push.rangeSq, -1.0f);
  // No push during an event stop.
  manager->setEventStop(true);
  enemy->update(0.1f);
  EXPECT_EQ(player->pushes.size(), 1u);
}

TEST_F(EnemyDamageStatesTest, AFallEndsOnTheGroundOrForTheDefeatedInTheirDamageStates) {
  // Landed: "FALLDOWN_ED", then wait.
  HitEnemy* enemy = make(501);
  enemy->changeState(STATE_ENEMY_BASE_FALL_DOWN, false, 0);
  EXPECT_TRUE(played("FALLDOWN_ST"));
  EXPECT_EQ(enemy->getActionMode(), kEnemyClassDown);
  enemy->update(0.1f);
  EXPECT_TRUE(played("FALLDOWN_ED"));
  enemy->update(0.1f);
  EXPECT_EQ(stateOf(enemy), static_cast<std::uint32_t>(STATE_ENEMY_BASE_FALL_DOWN));
  runtime->markEnded();
  enemy->update(0.1f);
  EXPECT_EQ(stateOf(enemy), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));

  // Defeated: the float damage in the air, the down damage on the ground.
  struct Case {
    bool airborne;
    std::uint32_t next;
  };
  for (const Case c : {Case{true, STATE_ENEMY_BASE_FLOAT_DAMAGE}, Case{false, STATE_ENEMY_BASE_DOWN_DAMAGE}}) {
    HitEnemy* defeated = make(501);
    defeated->changeState(STATE_ENEMY_BASE_FALL_DOWN, false, 0);
    defeated->setAirborne(c.airborne);
    defeated->addActorFlags(ActorBase::kActorDefeated);
    defeated->update(0.1f);
    EXPECT_EQ(stateOf(defeated), c.next) << c.airborne;
  }

  // Falling for more than 4 seconds marks the enemy stuck; leaving ends a
  // pending fall-down.
  HitEnemy* falling = make(501);
  falling->addFlags3(State_EnemyBase_FallDown::kFallDownPending);
  falling->changeState(STATE_ENEMY_BASE_FALL_DOWN, false, 0);
  falling->setAirborne(true);
  for (int frame = 0; frame < 40; ++frame) {
    falling->setPosition(Vector4{0.0f, 100.0f - static_cast<float>(frame), 0.0f, 0.0f});
    falling->update(0.1f);
  }
  EXPECT_FALSE(falling->getFlags4() & State_EnemyBase_FallDown::kStuckFalling);
  falling->update(0.2f);
  EXPECT_TRUE(falling->getFlags4() & State_EnemyBase_FallDown::kStuckFalling);
  falling->returnToIdle();
  EXPECT_FALSE(falling->getFlags3() & State_EnemyBase_FallDown::kFallDownPending);
}

TEST_F(EnemyDamageStatesTest, AnEnemyHeldOnALedgeHeadsForTheOpenSideOrStays) {
  // Held in the air without descending, and no stage to look at: it stays.
  HitEnemy* alone = make(501);
  alone->changeState(STATE_ENEMY_BASE_FALL_DOWN, false, 0);
  alone->setAirborne(true);
  for (int frame = 0; frame < 3; ++frame) alone->update(0.1f);
  auto* fall = dynamic_cast<const State_EnemyBase_FallDown*>(alone->getCurrentState());
  ASSERT_NE(fall, nullptr);
  EXPECT_FALSE(fall->isEscaping());
  EXPECT_FLOAT_EQ(ovn::math::lengthSquared3(alone->knockDisplacement()).x, 0.0f);

  // Ground everywhere but beyond z = 1.414 (ahead of the enemy's first
  // probe): the way off lies ahead.
  jux::CollisionManager::create();
  const float depth = 10.0f + 1.414f;
  auto* box = new jux::CollisionShapeBox(20.0f, 2.0f, depth);
  auto* ground = new jux::CollisionObjectStatic(box, {jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0}, nullptr);
  ground->setPosition(Vector4{0.0f, -1.0f, 1.414f - depth / 2.0f, 0.0f});
  jux::CollisionManager::instance_->addObject(ground);

  HitEnemy* enemy = make(501);
  enemy->changeState(STATE_ENEMY_BASE_FALL_DOWN, false, 0);
  enemy->setAirborne(true);
  enemy->update(0.1f);  // the first height taken
  fall = dynamic_cast<const State_EnemyBase_FallDown*>(enemy->getCurrentState());
  ASSERT_NE(fall, nullptr);
  EXPECT_FALSE(fall->isEscaping());
  enemy->update(0.1f);
  ASSERT_TRUE(fall->isEscaping());
  // 2 away toward the first probe (within 45 degrees of ahead), and a push
  // of 8 x dt toward it at once.
  const Vector4 escape = fall->getEscapePoint();
  EXPECT_NEAR(std::hypot(escape.x, escape.z), 2.0f, 1e-4f);
  EXPECT_GT(escape.z, 1.414f);
  const auto expectPush = [&](float lift) {
    EXPECT_NEAR(enemy->knockDisplacement().x, escape.x * 0.4f, 1e-5f);
    EXPECT_NEAR(enemy->knockDisplacement().z, escape.z * 0.4f, 1e-5f);
    EXPECT_NEAR(enemy->knockDisplacement().y, lift, 1e-5f);
  };
  expectPush(0.0f);
  // The next push comes 0.5 s later; the enemy made no headway (nothing
  // moved it), so it lifts itself.
  enemy->knockDisplacement() = Vector4{};
  for (int frame = 0; frame < 4; ++frame) enemy->update(0.1f);
  EXPECT_FLOAT_EQ(ovn::math::lengthSquared3(enemy->knockDisplacement()).x, 0.0f);
  enemy->update(0.1f);
  EXPECT_NEAR(fall->getLift(), 0.3f, 1e-5f);
  expectPush(0.3f);

  jux::CollisionManager::destroy();
  delete ground;
  delete box;
}

TEST_F(EnemyDamageStatesTest, TheQueenDroneLiesStunnedForItsDrawAndGetsUp) {
  HitEnemy* drone = make(605);
  EnemyUnitBase* unit = manager->createBattleUnit(1, 11, 1);  // the queen drone's minion type
  ASSERT_NE(unit, nullptr);
  unit->addMember(drone);
  const EnemyUnitBase::Range stun = unit->getKindRange(State_EnemyGenerator_FallDown::kStunRange);
  drone->changeState(STATE_ENEMY_BASE_FALL_DOWN, false, 0);
  auto* fall = dynamic_cast<const State_EnemyGenerator_FallDown*>(drone->getCurrentState());
  ASSERT_NE(fall, nullptr);
  EXPECT_GE(fall->getStunTime(), stun.low);
  EXPECT_LE(fall->getStunTime(), stun.high);
  EXPECT_EQ(fall->stunEffectId(), 6751);
  // An event stop holds it; landed it plays "FALLDOWN_ED" and lies for its
  // stun time, then gets up.
  manager->setEventStop(true);
  drone->update(0.1f);
  EXPECT_TRUE(played("FALLDOWN_ST"));
  manager->setEventStop(false);
  drone->update(0.1f);
  EXPECT_TRUE(played("FALLDOWN_ED"));
  const float stunTime = fall->getStunTime();
  float lain = 0.0f;
  while (stateOf(drone) == STATE_ENEMY_BASE_FALL_DOWN && lain < 10.0f) {
    drone->update(0.1f);
    lain += 0.1f;
  }
  EXPECT_EQ(stateOf(drone), static_cast<std::uint32_t>(STATE_ENEMY_BASE_GETUP));
  EXPECT_NEAR(lain, stunTime, 0.1f + 1e-4f);
  EXPECT_NEAR(fall->getStunTime(), stunTime - lain, 1e-5f);  // drawn on entry only
}

TEST_F(EnemyDamageStatesTest, TheStatesSwitchTheGroundContactAsTheEnemyFallsAndRises) {
  // A defeated enemy's flinch puts it on the ground before it goes down.
  HitEnemy* enemy = make(501);
  CharaMoveCollision* body = enemy->giveBody();
  ASSERT_NE(body, nullptr);
  flinch(enemy, Vector4{0.0f, 0.0f, 3.0f, 0.0f}, 0.5f, 0.0f, 0.0f);
  body->setGravityOn(false);
  enemy->addActorFlags(ActorBase::kActorDefeated);
  runtime->markEnded();
  enemy->update(0.1f);
  EXPECT_TRUE(body->isGravityOn());

  // A pending fall-down keeps it off while the enemy falls, and leaving the
  // fall puts it back.
  HitEnemy* faller = make(501);
  body = faller->giveBody();
  faller->addFlags3(State_EnemyBase_FallDown::kFallDownPending);
  faller->changeState(STATE_ENEMY_BASE_FALL_DOWN, false, 0);
  faller->setAirborne(true);
  faller->update(0.1f);
  EXPECT_FALSE(body->isGravityOn());
  faller->returnToIdle();
  EXPECT_TRUE(body->isGravityOn());

  // The flyer takes to the air again as it gets up.
  HitEnemy* flyer = make(505);
  body = flyer->giveBody();
  flyer->changeState(STATE_ENEMY_BASE_GETUP, false, 0);
  body->setGravityOn(true);
  flyer->returnToIdle();
  EXPECT_FALSE(body->isGravityOn());
}

TEST_F(EnemyDamageStatesTest, ARepelledEnemySlidesBackAndTheSwordNamesItsAttack) {
  struct Case {
    std::int32_t kind;
    const char* attack;
    const char* label;
  };
  const Case cases[] = {{604, "ATTACK_1", "REPELLED_1"}, {604, "ATTACK_2", "REPELLED_2"},
                        {604, "ATTACK_3", "REPELLED_3"}, {604, "ATTACK_4", "REPELLED"},
                        {501, "ATTACK_2", "REPELLED"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(State_EnemyBase_Repelled::labelFor(c.kind, ovn::crc32String(c.attack)), c.label) << c.kind;
  }
  HitEnemy* sword = make(604);
  sword->setCurrentAttackId(ovn::crc32String("ATTACK_2"));
  sword->setPosition(Vector4{0.0f, 0.0f, 5.0f, 0.0f});
  sword->changeState(STATE_ENEMY_BASE_REPELLED, false, 0);
  EXPECT_TRUE(played("REPELLED_2"));
  EXPECT_TRUE(sword->hasActorFlag(ActorSimpleModel::kRootNotGiven));
  auto* repelled = dynamic_cast<const State_EnemyBase_Repelled*>(sword->getCurrentState());
  ASSERT_NE(repelled, nullptr);
  EXPECT_NEAR(repelled->getVelocity().z, -4.0f, 1e-5f);  // against its facing (+z)
  // Slowing to a stop within a second: 4 x 1 - 4 / 2 = 2 units back.
  for (int frame = 0; frame < 12; ++frame) sword->update(0.1f);
  EXPECT_FLOAT_EQ(ovn::math::lengthSquared3(repelled->getVelocity()).x, 0.0f);
  EXPECT_NEAR(sword->getPosition().z, 5.0f - 2.2f, 1e-3f);
  runtime->markEnded();
  sword->update(0.1f);
  EXPECT_EQ(stateOf(sword), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  EXPECT_FALSE(sword->hasActorFlag(ActorSimpleModel::kRootNotGiven));
}

}  // namespace vask::test::enemy_damage_states_test
