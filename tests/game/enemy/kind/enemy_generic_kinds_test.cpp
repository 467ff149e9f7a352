// The generic soldier kinds: the factory's classes, the far soldier's frame
// thinning by its update interval, the group marks, the aura of kind 503,
// and kind 602's lock-on priority.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/effect_request.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/enemy/kind/actor_drone.h"
#include "game/enemy/kind/actor_enemy_generic.h"
#include "game/enemy/kind/actor_gate_keeper.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask::test::enemy_generic_kinds_test {

// A kind-501 soldier recording the time its execute, post-execute and
// animation steps see, and the effects it asks for.
class Soldier final : public Actor_EnemyA1 {
public:
  Soldier(ovn::TaskBase* parent, std::uint32_t serial) : Actor_EnemyA1(parent, "SOLDIER", 1) {
    // The serial is set by hand because it decides on which frames a thinned soldier runs; active
    // and awake are the state in which thinning can apply.
    serial_ = serial;
    setActive(true);
    setAwake(true);
  }
  void update(float dt) override {
    // The time is noted before the base step runs, so a record means that the phase got through to
    // this step, and the soldier's own logic still follows.
    executes.push_back(dt);
    Actor_EnemyA1::update(dt);
  }
  void postUpdate(float dt) override {
    posts.push_back(dt);
    Actor_EnemyA1::postUpdate(dt);
  }
  void updateMotionCommand(float dt) override {
    animations.push_back(dt);
    Actor_EnemyA1::updateMotionCommand(dt);
  }
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    // The request is only kept and the base is not called, so no effect starts and the tests need
    // no effect files.
    effects.push_back(request);
    return 0;
  }
  void setGroup(std::int32_t behaviour, std::int32_t level) {
    groupBehaviour_ = behaviour;
    level_ = level;
  }
  // One frame of the three phases at counter.
  void frame(std::uint32_t counter, float dt) {
    // The shared counter is set before the phases run, since the thinning goes by it. The three
    // phases then see the same counter value, as they would within one game frame.
    frameCounter = counter;
    execute(dt);
    animate(dt);
    postExecute(dt);
  }
  void clear() {
    executes.clear();
    posts.clear();
    animations.clear();
  }
  std::vector<float> executes, posts, animations;
  std::vector<EffectRequest> effects;
};

// A kind-503 actor that keeps its effect requests instead of playing them and can be given a part
// by hand, so its visibility and aura can be checked without model files.
class Aura final : public Actor_EnemyA3 {
public:
  Aura(ovn::TaskBase* parent, std::int32_t level) : Actor_EnemyA3(parent, "AURA", level) {}
  // A first part in the current model slot (the actor owns it).
  CharaPartsModel* addPart() {
    CharaPartsModel* part = new ("SM_PARTS") CharaPartsModel(PartsDescriptor{});
    slots_[currentSlot_].parts.push(part);
    return part;
  }
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back(request);
    return 0;
  }
  std::vector<EffectRequest> effects;
};

// A kind with a capsule of its own, in the idle action, at the player
// distance the test sets.
template <class Kind>
class Body final : public Kind {
public:
  explicit Body(ovn::TaskBase* parent) : Kind(parent, "BODY", 1) {
    // The this-> is needed because Kind is a template parameter, whose members are not found by
    // plain name. Radius and height come before createBodyCollisions so that the capsule is made
    // with them.
    this->collisionRadius_ = 0.5f;
    this->collisionHeight_ = 2.0f;
    this->createBodyCollisions();
    this->setActive(true);
    this->setActionMode(2);
  }
  // The distance is squared: the 0.1 used below is about 0.32 units, inside the body's radius of
  // 0.5.
  void setPlayerDistanceSq(float distanceSq) { this->distanceToPlayerSq_ = distanceSq; }
};

class GenericKindsTest : public EnemyManagerFixture {
protected:
  void TearDown() override {
    // The counter outlives a single test, so it goes back to 0 here; otherwise the next test would
    // start at whatever frame this one ended on.
    frameCounter = 0;
    EnemyManagerFixture::TearDown();
  }
  Soldier* soldier(std::uint32_t serial) { return new ("Soldier") Soldier(root_, serial); }
  static constexpr float kDt = 0.02f;
};

TEST_F(GenericKindsTest, TheFactoryMakesEachKindFromItsClass) {
  struct Case {
    std::int32_t kind;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    bool (*isClass)(Actor_EnemyBase*);
  };
  const Case cases[] = {
      {501, [](Actor_EnemyBase* e) { return dynamic_cast<Actor_EnemyA1*>(e) != nullptr; }},
      {601, [](Actor_EnemyBase* e) { return dynamic_cast<Actor_EnemyA1*>(e) != nullptr; }},
      {502, [](Actor_EnemyBase* e) { return dynamic_cast<Actor_EnemyA2*>(e) != nullptr; }},
      {503, [](Actor_EnemyBase* e) { return dynamic_cast<Actor_EnemyA3*>(e) != nullptr; }},
      {602, [](Actor_EnemyBase* e) { return dynamic_cast<Actor_EnemyB1*>(e) != nullptr; }},
      {505, [](Actor_EnemyBase* e) { return dynamic_cast<Actor_Drone*>(e) != nullptr; }},
      {603, [](Actor_EnemyBase* e) { return dynamic_cast<Actor_GateKeeper*>(e) != nullptr; }},
  };
  for (const Case& c : cases) {
    // Level 3 goes to each kind, so the level check below shows that the factory passes its
    // argument on.
    Actor_EnemyBase* enemy = manager->createEnemyOfKind(c.kind, 3);
    ASSERT_NE(enemy, nullptr) << c.kind;
    EXPECT_TRUE(c.isClass(enemy)) << c.kind;
    // The shared class of 501 carries the kind it was made for.
    EXPECT_EQ(enemy->getCharaKind(), c.kind);
    EXPECT_EQ(enemy->getLevel(), 3);
  }
  EXPECT_NE(manager->createEnemyOfKind(503, 1)->getFlags5() & Actor_EnemyBase::kSecondKindFlag, 0u);
  EXPECT_TRUE(manager->createEnemyOfKind(603, 1)->isBigEnemy());
}

TEST_F(GenericKindsTest, WithoutAnIntervalEveryFrameRunsWithItsOwnTime) {
  Soldier* s = soldier(1);
  for (std::uint32_t counter = 0; counter < 3; ++counter) s->frame(counter, kDt);
  // The floats are compared exactly, which holds because the time must arrive unchanged in all
  // three phases.
  const std::vector<float> each(3, kDt);
  EXPECT_EQ(s->executes, each);
  EXPECT_EQ(s->animations, each);
  EXPECT_EQ(s->posts, each);
}

TEST_F(GenericKindsTest, AnIntervalRunsEveryNthFramePhasedBySerialWithNTimesTheTime) {
  Soldier* s = soldier(1);
  s->setUpdateInterval(3);
  std::vector<std::uint32_t> ran;
  for (std::uint32_t counter = 0; counter < 9; ++counter) {
    // A frame counts as run when it adds to the execute record; the counter values collected this
    // way show the phase as well as the rate.
    const std::size_t before = s->executes.size();
    s->frame(counter, kDt);
    if (s->executes.size() != before) ran.push_back(counter);
  }
  // These are the counters where counter plus serial divides by the interval: with serial 1 and
  // interval 3, 2 + 1 = 3, 5 + 1 = 6 and 8 + 1 = 9.
  EXPECT_EQ(ran, (std::vector<std::uint32_t>{2, 5, 8}));
  // Each run stands for three frames, 0.02 times 3, so no time is lost. The value is written as a
  // product because the comparison is exact and a literal might round differently.
  const std::vector<float> tripled(3, kDt * 3.0f);
  EXPECT_EQ(s->executes, tripled);
  EXPECT_EQ(s->animations, tripled);
  EXPECT_EQ(s->posts, tripled);

  // Another serial runs on other frames.
  Soldier* other = soldier(2);
  other->setUpdateInterval(3);
  for (std::uint32_t counter = 0; counter < 3; ++counter) {
    other->frame(counter, kDt);
    // Serial 2 first runs at counter 1, as 1 + 2 = 3, and its next turn would be counter 4, so the
    // record still holds one entry at counter 2.
    EXPECT_EQ(other->executes.size(), counter >= 1 ? 1u : 0u) << counter;
  }
}

TEST_F(GenericKindsTest, OnlyAnAwakeEngagedSoldierOutsideAggressorUnitsIsThinned) {
  struct Case {
    const char* what;
    void (*prepare)(Soldier&, EnemyManager&);
    bool thinnedExecute;
    bool thinnedRest;
  };
  const Case cases[] = {
      {"asleep", [](Soldier& s, EnemyManager&) { s.setAwake(false); }, false, false},
      {"aggressor member", [](Soldier& s, EnemyManager&) { s.addFlags2(ActorMajor::kNamedUnitA); }, false, false},
      // Freezing hides the enemies: no longer awake, none is thinned.
      {"frozen", [](Soldier&, EnemyManager& m) { m.freezeEnemies(); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Soldier* s = soldier(1);
    s->setUpdateInterval(3);
    c.prepare(*s, *manager);
    // Counter 0 is a frame that a thinned soldier with serial 1 skips, as 0 + 1 does not divide by
    // 3. One execute with the plain time therefore proves that the interval was not applied.
    s->frame(0, kDt);
    EXPECT_EQ(s->executes, std::vector<float>{kDt});
    const std::vector<float> rest{c.thinnedRest ? kDt * 3.0f : kDt};
    EXPECT_EQ(s->posts, rest);
    // Thaws after each row, so that the frozen row leaves no freeze behind in the manager.
    manager->unfreezeEnemies();
  }
}

// The end of an event thaws the enemies its start froze: each comes back as
// the freeze found it, or its motion and its walk would stand still for
// good (a soldier brought down later would never finish its fall).
TEST_F(GenericKindsTest, TheThawShowsAgainTheSoldiersTheFreezeHid) {
  struct Case {
    const char* what;
    bool awake;
    void (*whileFrozen)(Soldier&, EnemyManager&);
    bool shownAfter;
  };
  // In the "frozen twice" row the second freeze meets a soldier that is already hidden; if it took
  // that as the state to return to, the thaw would leave him hidden. The last two rows change the
  // soldier during the freeze, and that change must win over the remembered state.
  const Case cases[] = {
      {"shown", true, [](Soldier&, EnemyManager&) {}, true},
      {"frozen twice", true, [](Soldier&, EnemyManager& m) { m.freezeEnemies(); }, true},
      {"asleep", false, [](Soldier&, EnemyManager&) {}, false},
      {"fallen meanwhile", true, [](Soldier& s, EnemyManager&) { s.addActorFlags(ActorBase::kActorDefeated); }, false},
      {"out of play meanwhile", true, [](Soldier& s, EnemyManager&) { s.setActive(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Soldier* s = soldier(1);
    s->setAwake(c.awake);
    manager->freezeEnemies();
    // Holds for each row, also for the sleeper, who was not shown to begin with; only the thaw
    // tells the rows apart.
    EXPECT_FALSE(s->hasActorFlag(ActorBase::kActorPresent));
    c.whileFrozen(*s, *manager);
    manager->unfreezeEnemies();
    EXPECT_EQ(s->hasActorFlag(ActorBase::kActorPresent), c.shownAfter);
    // A later freeze and thaw go by the state the enemy then has.
    s->removeActorFlags(ActorBase::kActorDefeated);
    s->setActive(true);
    s->setAwake(true);
    // The second round catches a memory left over from the first: the soldier of the "asleep" row
    // was found hidden then, is awake now, and has to come back shown.
    manager->freezeEnemies();
    manager->unfreezeEnemies();
    EXPECT_TRUE(s->hasActorFlag(ActorBase::kActorPresent));
  }
}

TEST_F(GenericKindsTest, TheGroupMarkFollowsBehaviourKindAndLevel) {
  struct Case {
    std::int32_t behaviour;
    bool secondKind;
    std::int32_t level;
    const char* name;
  };
  // The first number in the name follows kind and level: 007 below level 200, 010 from 200 on, and
  // 008 for the second kind even at level 300. The ending follows the behaviour, and not in
  // numeric order: 1 gives 00, 2 gives 10, 3 gives 30, 4 gives 20. Behaviours 0 and 5 give no
  // name.
  const Case cases[] = {
      {1, false, 199, "xb_common_enm_007_00"}, {1, false, 200, "xb_common_enm_010_00"},
      {2, false, 1, "xb_common_enm_007_10"},   {3, false, 300, "xb_common_enm_010_30"},
      {4, false, 1, "xb_common_enm_007_20"},   {4, true, 300, "xb_common_enm_008_20"},
      {3, true, 1, "xb_common_enm_008_30"},    {0, false, 1, nullptr},
      {5, true, 1, nullptr},
  };
  for (const Case& c : cases) {
    const char* name = Actor_EnemyA1::groupEffectName(c.behaviour, c.secondKind, c.level);
    if (c.name) {
      EXPECT_STREQ(name, c.name) << c.behaviour << " " << c.level;
    } else {
      EXPECT_EQ(name, nullptr) << c.behaviour;
    }
  }
}

TEST_F(GenericKindsTest, ACountedSoldierPlaysItsMarkOnTheModelAndHoldsTheKindEffectSlot) {
  Soldier* s = soldier(1);
  // Level 250 is past the step at 200 and selects 010, and behaviour 2 selects the ending 10,
  // which makes the name expected below.
  s->setGroup(2, 250);
  s->onCountedByCulling();
  ASSERT_EQ(s->effects.size(), 1u);
  const EffectRequest& mark = s->effects[0];
  EXPECT_EQ(mark.effect, ovn::crc32String("xb_common_enm_010_10"));
  EXPECT_EQ(mark.key, 1500u);
  EXPECT_EQ(mark.attach, EffectRequest::kAttachModel);
  EXPECT_FLOAT_EQ(mark.value, 1.0f);
  EXPECT_NE(s->getFlags4() & Actor_EnemyBase::kEffectSlotFlag, 0u);

  // Behaviour 5 has no mark: the request names id 0, the slot is held.
  Soldier* plain = soldier(2);
  plain->setGroup(5, 1);
  plain->onCountedByCulling();
  ASSERT_EQ(plain->effects.size(), 1u);
  EXPECT_EQ(plain->effects[0].effect, 0u);
  EXPECT_NE(plain->getFlags4() & Actor_EnemyBase::kEffectSlotFlag, 0u);
}

TEST_F(GenericKindsTest, Kind503ShowsItsFirstPartWhileAwake) {
  Aura* aura = new ("Aura") Aura(root_, 1);
  aura->setAwake(true);  // no part yet: nothing to show
  CharaPartsModel* part = aura->addPart();
  // A part added to an actor that is already awake stays hidden until the next setAwake. That call
  // must therefore act on the parts even when the awake state itself does not change.
  EXPECT_FALSE(part->isVisible());
  aura->setAwake(true);
  EXPECT_TRUE(part->isVisible());
  aura->setAwake(false);
  EXPECT_FALSE(part->isVisible());
}

TEST_F(GenericKindsTest, Kind503WearsItsAuraWhileEngaged) {
  // One level on each side of the aura's change: 200 already takes the other effect, while id and
  // slot stay 5730 for both.
  for (const std::int32_t level : {1, 200}) {
    Aura* aura = new ("Aura") Aura(root_, level);
    EXPECT_EQ(aura->auraEffectId(), 5730);
    aura->setEngaged(true);
    aura->setAwake(true);
    // Engaging and waking together must lead to a single request; one more would mean that the
    // aura was started twice.
    ASSERT_EQ(aura->effects.size(), 1u) << level;
    EXPECT_EQ(aura->effects[0].effect,
              ovn::crc32String(level == 200 ? "xb_zs0020_act_003_00" : "xb_zs0000_act_000_00"));
    EXPECT_EQ(aura->effects[0].key, 5730u);
    EXPECT_EQ(aura->effects[0].attach, EffectRequest::kAttachPart);
  }
}

TEST_F(GenericKindsTest, Kinds502And503LetThePlayerThroughAfterStandingInside) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  // An enemy body stands in as the player; the distances are set by hand, so its position doesn't
  // matter.
  auto* player = new ("Body") Body<Actor_EnemyA1>(root_);
  game->setPlayer(player);
  auto* a2 = new ("Body") Body<Actor_EnemyA2>(root_);
  auto* a3 = new ("Body") Body<Actor_EnemyA3>(root_);
  auto* a1 = new ("Body") Body<Actor_EnemyA1>(root_);
  for (int step = 0; step < 2; ++step) {
    // The distance is set again before each step, so that both updates see the player inside
    // whatever the first one left there. The two steps add up to 0.4 of standing inside, enough
    // for kinds 502 and 503 to let go.
    a2->setPlayerDistanceSq(0.1f);
    a3->setPlayerDistanceSq(0.1f);
    a1->setPlayerDistanceSq(0.1f);
    a2->updateBody(0.2f);
    a3->updateBody(0.2f);
    a1->updateBody(0.2f);
  }
  EXPECT_TRUE(a2->isOverlapReleased());
  EXPECT_TRUE(a3->isOverlapReleased());
  EXPECT_FALSE(a1->isOverlapReleased());  // the other soldiers keep their body
  // Takes the player out of the game task before teardown destroys the body, so that the task
  // keeps no pointer to a dead actor.
  game->setPlayer(nullptr);
}

TEST_F(GenericKindsTest, Kind602TakesLockOnPriorityOneOnReset) {
  Actor_EnemyBase* heavy = manager->createEnemyOfKind(602, 1);
  ASSERT_NE(heavy, nullptr);
  const ActorMajor& major = *heavy;
  // The priority is still 0 after creation; it is reset that raises it to 1, so an enemy of this
  // kind that was never reset has no priority over others.
  EXPECT_EQ(major.getTargetPriority(), 0);
  heavy->reset();
  EXPECT_EQ(major.getTargetPriority(), 1);
}

}  // namespace vask::test::enemy_generic_kinds_test
