// The enemy manager's instance, the tuning values the colour pulses of
// actors' added effects and the damage states read while it exists, the
// battle units whose members the lock-on may take and its reserved points.
#include "game/enemy/manager/enemy_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/resource/animated_model.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;

class EnemyManagerTest : public test::ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    list_ = ActorAddEffect::createInstance(root_);
    actor_ = makeReady(ActorBase::kCategoryEnemy, "PULSING");
    actor_->model = &model_;
  }
  // A pulse of kind 3 fully in (fade speed 10), its colour (0.5, 0.5, 0.5).
  void addPulse() {
    ColourFadeDesc desc;
    desc.fadeKind = 3;
    desc.target = Vector4{0.5f, 0.5f, 0.5f, 1.0f};
    desc.extra = 2.0f;
    desc.fadeSpeed = 10.0f;
    AddEffectRequest request;
    request.kind = 27;
    request.actor = actor_;
    request.entryFlags = ActorAddEffect::kColourFade;
    request.fade = &desc;
    ASSERT_NE(list_->add(request), 0);
  }

  ActorAddEffect* list_ = nullptr;
  test::RecordingActor* actor_ = nullptr;
  AnimatedModel model_{AnimatedModel::kFlagNoDebugItems};
};

TEST_F(EnemyManagerTest, OneInstanceUntilItIsDestroyed) {
  EXPECT_EQ(EnemyManager::create(nullptr), nullptr);
  EnemyManager* manager = EnemyManager::create(root_);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(EnemyManager::create(root_), manager);
  EXPECT_EQ(EnemyManager::getInstance(), manager);
  EnemyManager::destroy();
  EXPECT_EQ(EnemyManager::getInstance(), nullptr);
  EXPECT_TRUE(manager->isDead());
}

void collect(ActorBase* member, void* context) { static_cast<std::vector<ActorBase*>*>(context)->push_back(member); }

TEST_F(EnemyManagerTest, LockOnMembersComeFromActiveUnitsOfTheAreaWithTheirOptionBits) {
  EnemyManager* manager = EnemyManager::create(root_);
  ASSERT_NE(manager, nullptr);
  test::RecordingActor* members[4] = {makeReady(ActorBase::kCategoryEnemy, "M0"),
                                      makeReady(ActorBase::kCategoryEnemy, "M1"),
                                      makeReady(ActorBase::kCategoryEnemy, "M2"),
                                      makeReady(ActorBase::kCategoryEnemy, "M3")};
  const struct {
    std::int32_t area;
    bool active;
    std::uint64_t options;
  } units[] = {
      {7, true, EnemyUnitBase::kOptionLockOnB},  // taken
      {7, false, EnemyUnitBase::kOptionLockOnA},  // inactive
      {8, true, EnemyUnitBase::kOptionLockOnA},  // another area
      {7, true, 0x10},                           // no lock-on bit
  };
  for (std::int32_t i = 0; i < 4; ++i) {
    EnemyUnitBase* unit = manager->createBattleUnit(units[i].area, 1, 1);
    ASSERT_NE(unit, nullptr);
    unit->setOptionBits(units[i].options);
    unit->addMember(members[i]);
    unit->addMember(members[i]);  // once only
    // A member makes its unit active.
    EXPECT_NE(unit->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
    if (!units[i].active) unit->clearStatusBits(EnemyUnitBase::kStatusActive);
  }
  EnemyUnitBase* taken = manager->getBattleUnit(0);
  // A lock-on unit is a sector unit: it holds one member.
  EXPECT_FALSE(taken->addMember(members[3]));
  EXPECT_EQ(taken->getMemberCount(), 1);
  EXPECT_EQ(manager->getBattleUnit(4), nullptr);

  std::vector<ActorBase*> seen;
  manager->forEachLockOnMember(7, &collect, &seen);
  EXPECT_EQ(seen, (std::vector<ActorBase*>{members[0]}));

  // A member that is gone reads null and is passed over; a removed unit is
  // gone from the answers.
  manager_->removeActor(members[0]);
  EXPECT_EQ(taken->getMember(0), nullptr);
  EXPECT_EQ(taken->getMemberCount(), 1);
  seen.clear();
  manager->forEachLockOnMember(7, &collect, &seen);
  EXPECT_TRUE(seen.empty());
  manager->removeBattleUnit(taken);
  EXPECT_EQ(manager->getBattleUnitCount(), 3);
  EXPECT_EQ(manager->getBattleUnit(0)->getAreaId(), 7);
  EnemyManager::destroy();
}

TEST_F(EnemyManagerTest, TheCollectionsTakeThePlayersAreaItsOpponentsAndTheLockOnUnitsOtherThanKinds1And12) {
  EnemyManager* manager = EnemyManager::create(root_);
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  test::RecordingActor* player = makeReady(ActorBase::kCategoryHero, "PLAYER");
  player->setArea(7, 1);
  player->setTeam(0);
  std::vector<ActorBase*> out;
  manager->collectOpponents(out, true);
  manager->collectUnitMembers(out);
  EXPECT_TRUE(out.empty());  // no player yet
  game->setPlayer(player);

  // Heroes: an opponent, an ally, one of another area, an inactive one.
  const struct {
    std::int32_t area;
    std::int32_t team;
    bool active;
  } heroes[] = {{7, 1, true}, {7, 0, true}, {8, 1, true}, {7, 1, false}};
  std::vector<ActorBase*> made;
  for (const auto& h : heroes) {
    test::RecordingActor* hero = makeReady(ActorBase::kCategoryHero, "H");
    hero->setArea(h.area, 1);
    hero->setTeam(h.team);
    hero->setActive(h.active);
    made.push_back(hero);
  }
  manager->collectOpponents(out, false);
  EXPECT_EQ(out, (std::vector<ActorBase*>{made[0]}));
  out.clear();
  manager->collectOpponents(out, true);
  EXPECT_EQ(out, (std::vector<ActorBase*>{player, made[0], made[1]}));

  // Units: taken whatever their status; not of kinds 1 and 12, another area
  // or without a lock-on bit.
  const struct {
    std::int32_t area;
    std::int32_t kind;
    std::uint64_t options;
  } units[] = {{7, 0, EnemyUnitBase::kOptionLockOnA}, {7, 1, EnemyUnitBase::kOptionLockOnA},
               {7, 12, EnemyUnitBase::kOptionLockOnB}, {8, 0, EnemyUnitBase::kOptionLockOnA},
               {7, 2, 0x10},                            {7, 5, EnemyUnitBase::kOptionLockOnB}};
  std::vector<ActorBase*> expected;
  for (const auto& u : units) {
    EnemyUnitBase* unit = manager->createBattleUnit(u.area, 1, 1);
    unit->setUnitKind(u.kind);
    unit->setOptionBits(u.options);
    test::RecordingActor* member = makeReady(ActorBase::kCategoryEnemy, "M");
    unit->addMember(member);
    if (&u == &units[0] || &u == &units[5]) expected.push_back(member);
  }
  out.clear();
  manager->collectUnitMembers(out);
  EXPECT_EQ(out, expected);
  game->clearPlayer(player);
  EnemyManager::destroy();
}

TEST_F(EnemyManagerTest, PulsesReadTheManagersValuesWhileItExists) {
  addPulse();
  list_->postExecute(0.1f);  // no enemy manager: the model keeps its colours
  EXPECT_EQ(model_.getModelColour().x, 1.0f);
  EXPECT_EQ(model_.getModelLight().w, 1.0f);

  EnemyManager* manager = EnemyManager::create(root_);
  // Values 68 to 70: full scale, rest scale, colour scale.
  EnemyUnitParam& param = manager->getUnitParam();
  EXPECT_FLOAT_EQ(param.getFloat(68), 1.32f);
  param.setFloat(68, 2.0f);
  param.setFloat(69, 1.0f);
  param.setFloat(70, 0.5f);
  list_->postExecute(0.1f);
  // Fully in (e 1): the colour at the full scale, the light at the colour
  // scale with the pulse height less 0.9 of it times |sin(elapsed pi)|.
  EXPECT_FLOAT_EQ(model_.getModelColour().x, 1.0f);  // 0.5 x 2.0
  EXPECT_FLOAT_EQ(model_.getModelLight().x, 0.25f);
  EXPECT_FLOAT_EQ(model_.getModelLightIntensity(), 1.0f);
  list_->postExecute(0.5f);  // half a second into the hold
  EXPECT_NEAR(model_.getModelLight().w, 2.0f - 0.9f * 2.0f, 1e-5f);

  EnemyManager::destroy();
  manager_->removeActor(actor_);
}

// The damage states read the slide deceleration and the roll wobble from
// the record itself, so a change of it is seen at once; a manager that is
// destroyed (before or after its task is freed) leaves zeros behind.
TEST_F(EnemyManagerTest, DamageStatesReadTheTuningRecordWhileTheManagerExists) {
  EXPECT_FLOAT_EQ(ActorMajor::getTuning().spinSpeed, 0.0f);
  EnemyManager* manager = EnemyManager::create(root_);
  const MajorActorTuning defaults = ActorMajor::getTuning();
  EXPECT_FLOAT_EQ(defaults.knockBackDeceleration, 10.0f);
  EXPECT_FLOAT_EQ(defaults.spinDuration, 0.2f);
  EXPECT_FLOAT_EQ(defaults.spinRange, 3.5f);
  EXPECT_FLOAT_EQ(defaults.spinSpeed, 320.0f);
  EXPECT_FLOAT_EQ(defaults.spinDeceleration, 540.0f);
  manager->getUnitParam().setFloat(39, 4.0f);
  EXPECT_FLOAT_EQ(ActorMajor::getTuning().knockBackDeceleration, 4.0f);
  EnemyManager::destroy();
  EXPECT_FLOAT_EQ(ActorMajor::getTuning().knockBackDeceleration, 0.0f);
  for (std::int32_t pass = 0; pass < ovn::TaskBase::kDeleteCountdown; ++pass) root_->deleteDeadChildren();
  EXPECT_FLOAT_EQ(ActorMajor::getTuning().spinSpeed, 0.0f);
  // A second manager made once the first is freed installs its own.
  EnemyManager::create(root_);
  EXPECT_FLOAT_EQ(ActorMajor::getTuning().spinSpeed, 320.0f);
  EnemyManager::destroy();
}

// A reserved point blocks within the record's squared radius (value 136),
// measured horizontally.
TEST_F(EnemyManagerTest, ReservedPointsBlockWithinTheTuningRadius) {
  EnemyManager* manager = EnemyManager::create(root_);
  manager->reservePoint(1, Vector4{0.0f, 0.0f, 0.0f, 0.0f}, false);
  EXPECT_FALSE(manager->isPointFree(Vector4{0.5f, 9.0f, 0.0f, 0.0f}, false));  // 0.25, height ignored
  EXPECT_TRUE(manager->isPointFree(Vector4{0.6f, 0.0f, 0.0f, 0.0f}, false));   // 0.36
  manager->getUnitParam().setFloat(136, 0.4f);
  EXPECT_FALSE(manager->isPointFree(Vector4{0.6f, 0.0f, 0.0f, 0.0f}, false));
  EnemyManager::destroy();
}

TEST_F(EnemyManagerTest, TheRunningTotalAddsUpAndStaysWithinItsRange) {
  EnemyManager* manager = EnemyManager::create(root_);
  EXPECT_EQ(manager->getRunningTotal(), 0);
  manager->addToRunningTotal(5);
  manager->addToRunningTotal(-2);
  EXPECT_EQ(manager->getRunningTotal(), 3);
  manager->addToRunningTotal(INT32_MAX);
  EXPECT_EQ(manager->getRunningTotal(), INT32_MAX);
  manager->addToRunningTotal(INT32_MIN);
  manager->addToRunningTotal(INT32_MIN);
  EXPECT_EQ(manager->getRunningTotal(), INT32_MIN);
  EnemyManager::destroy();
}

}  // namespace
}  // namespace vask
