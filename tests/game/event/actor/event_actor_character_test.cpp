// The character event actors: what each kind binds, the spawned mob's
// set-up, the motion fall-back, the additional layers, the controller
// modes, the circle walk and the forwarding of the transform.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/actor/event_actor_simple_model.h"
#include "game/resource/animated_model.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/event/actor/event_actor_fixture.h"

namespace vask::test {
namespace {

constexpr float kPi = 3.14159265f;

class TestController final : public ControllerBase {
public:
  TestController(ControllerOwner* owner, std::int32_t kind) : ControllerBase(owner, kind) {}
};

class EventCharacterTest : public EventActorFixture {
protected:
  TestChara* readyChara(const char* name, std::int32_t category, std::uint32_t classBits) {
    TestChara* chara = makeChara(name, category, classBits);
    EXPECT_TRUE(setUp(chara));
    chara->setActive(true);
    return chara;
  }
  EventActorSimpleModel* actor(std::int32_t kind, const char* name) {
    return static_cast<EventActorSimpleModel*>(factory_.create(kind, name, 0, 0));
  }
  EventActorFactory factory_;
};

TEST_F(EventCharacterTest, EachKindBindsWhatItsNameFinds) {
  TestChara* hero = readyChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  TestChara* enemy = readyChara("ENEMY", ActorBase::kCategoryEnemy, ActorBase::kClassEnemy);
  TestChara* mob = readyChara("MOB", ActorBase::kCategoryMob, ActorBase::kClassMob);
  struct Case {
    std::int32_t kind;
    const char* name;
    ActorBase* bound;
    std::int32_t kindAfter;
  };
  for (const Case& c : {Case{0, "HERO", hero, 0}, Case{0, "ENEMY", enemy, 0}, Case{0, "MOB", mob, 0},
                        Case{1, "ENEMY", enemy, 1}, Case{1, "MOB", nullptr, 1}, Case{14, "HERO", hero, 0},
                        Case{14, "ENEMY", enemy, 1}, Case{14, "MOB", mob, 2}, Case{14, "NOBODY", nullptr, 14}}) {
    EventActorFactory factory;
    auto* a = static_cast<EventActorSimpleModel*>(factory.create(c.kind, c.name, 0, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->object(), c.bound) << c.kind << " " << c.name;
    EXPECT_EQ(a->kind(), c.kindAfter) << c.kind << " " << c.name;
    EXPECT_EQ(a->isValid(), c.bound != nullptr);
  }
  // Kind 14 that became kind 1 is found again as kind 1 of its name.
  EventActor* found = factory_.create(14, "ENEMY", 0, 0);
  EXPECT_EQ(factory_.find(1, ovn::crc32String("ENEMY"), 0), found);
  EXPECT_EQ(factory_.create(1, "ENEMY", 4, 0), found);
}

TEST_F(EventCharacterTest, PlayerBindsTheEventPlayerMobWhenThereIsOne) {
  TestChara* named = readyChara("PLAYER", ActorBase::kCategoryHero, ActorBase::kClassHero);
  {
    EventActorFactory factory;
    EXPECT_EQ(static_cast<EventActorSimpleModel*>(factory.create(0, "PLAYER", -1, 0))->object(), named);
  }
  TestChara* mob = readyChara(EventActorSimpleModel::kPlayerMobName, ActorBase::kCategoryMob, ActorBase::kClassMob);
  EventActorSimpleModel* player = actor(0, "PLAYER");
  EXPECT_EQ(player->object(), mob);
  EXPECT_EQ(player->kind(), 0);
}

TEST_F(EventCharacterTest, ASpawnedMobIsReadyOnceItsModelLoadsHiddenAndActive) {
  auto* spawn = static_cast<EventActorSimpleModel*>(factory_.create(2, "EVT_MOB", 40, 0));
  ASSERT_NE(spawn, nullptr);
  auto* mob = static_cast<ActorSimpleModel*>(spawn->object());
  ASSERT_NE(mob, nullptr);
  EXPECT_FALSE(spawn->setup());
  EXPECT_FALSE(spawn->isReady());
  ASSERT_TRUE(setUp(mob));
  EXPECT_TRUE(spawn->setup());
  EXPECT_TRUE(spawn->isReady());
  EXPECT_TRUE(mob->isActorActive());
  EXPECT_FALSE(spawn->isVisible());
  EXPECT_FALSE(mob->hasActorFlag(ActorBase::kActorControllable));
}

TEST_F(EventCharacterTest, AnEndedMotionFallsBackToTheIdleMotion) {
  TestChara* hero = readyChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  auto* commands = new FakeMotionRuntime();
  hero->setMotionCommand(commands);
  EventActorSimpleModel* a = actor(0, "HERO");
  a->playMotion("EVT_WAVE");
  EXPECT_STREQ(a->currentMotion().c_str(), "EVT_WAVE");
  a->update(kFrame);
  EXPECT_STREQ(a->currentMotion().c_str(), "EVT_WAVE");  // still playing
  commands->played.push_back(0);                           // it ended
  a->update(kFrame);
  EXPECT_STREQ(a->currentMotion().c_str(), EventActorSimpleModel::kIdleMotion);
  EXPECT_EQ(commands->lastLabel(), ovn::crc32String(EventActorSimpleModel::kIdleMotion));
  // The idle motion itself never falls back.
  commands->played.push_back(0);
  const std::size_t plays = commands->played.size();
  a->update(kFrame);
  EXPECT_EQ(commands->played.size(), plays);
  // A motion without a command stores nothing.
  commands->missing.push_back(ovn::crc32String("EVT_NONE"));
  a->playMotion("EVT_NONE");
  EXPECT_STREQ(a->currentMotion().c_str(), EventActorSimpleModel::kIdleMotion);
  EXPECT_FALSE(a->hasMotionCommand("EVT_NONE"));
  EXPECT_TRUE(a->hasMotionCommand("EVT_WAVE"));
}

TEST_F(EventCharacterTest, StopAdditionalMotionStopsItsLayers) {
  TestChara* hero = readyChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  EventActorSimpleModel* a = actor(0, "HERO");
  AnimatedModel* model = hero->getModel(-1);
  ASSERT_NE(model, nullptr);
  struct Case {
    std::int32_t layer;
    std::vector<std::int32_t> stopped;
  };
  for (const Case& c : {Case{-1, {3, 4, 5, 6}}, Case{4, {}}, Case{0, {3}}, Case{3, {6}}, Case{-2, {}}}) {
    for (std::int32_t layer = 3; layer <= 6; ++layer) model->playMotion(layer, kMot0001, 1.0f, 0.0f, -1.0f, true, false);
    a->stopAdditionalMotion(c.layer);
    for (std::int32_t layer = 3; layer <= 6; ++layer) {
      const bool stopped = std::find(c.stopped.begin(), c.stopped.end(), layer) != c.stopped.end();
      EXPECT_EQ(model->isLayerPlaying(layer), !stopped) << "stop " << c.layer << " layer " << layer;
    }
  }
  // Play on the first free layer: 3 to 6 all busy but 5.
  model->stopMotion(5);
  a->playAdditionalMotion("MOT_0002", 0.5f, -1);
  EXPECT_EQ(model->getMotionId(5), kMot0002);
}

TEST_F(EventCharacterTest, ModelTypeTwoIsTheAlternativeSlot) {
  TestChara* hero = makeChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  hero->createModels(2, -1);
  ASSERT_TRUE(setUp(hero));
  EventActorSimpleModel* a = actor(0, "HERO");
  AnimatedModel* first = hero->getModel(0);
  AnimatedModel* second = hero->getModel(1);
  ASSERT_NE(second, nullptr);
  for (const auto& [type, model] : {std::pair{2, second}, std::pair{3, second}, std::pair{1, first},
                                    std::pair{2, second}, std::pair{0, first}}) {
    a->setModelType(type);
    EXPECT_EQ(a->getAnimatedModel(-1), model) << type;
  }
}

TEST_F(EventCharacterTest, CampColourTrueIsTheOtherCampAndFalseThePlayers) {
  TestChara* enemy = readyChara("ENEMY", ActorBase::kCategoryEnemy, ActorBase::kClassEnemy);
  EventActorSimpleModel* a = actor(1, "ENEMY");
  a->setCampColor(true);
  EXPECT_EQ(enemy->getTeam(), 1);
  EXPECT_EQ(enemy->getHostileTeams(), ~2u);
  a->setCampColor(false);
  EXPECT_EQ(enemy->getTeam(), 0);
  EXPECT_EQ(enemy->getHostileTeams(), ~1u);
}

TEST_F(EventCharacterTest, ControllerModeTwoIsForHeroesOnly) {
  TestChara* hero = readyChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  TestChara* enemy = readyChara("ENEMY", ActorBase::kCategoryEnemy, ActorBase::kClassEnemy);
  for (TestChara* chara : {hero, enemy}) {
    chara->addController(new ("TestController") TestController(chara, CON_PAD));
    chara->addController(new ("TestController") TestController(chara, CON_AI));
  }
  EventActorSimpleModel* heroActor = actor(0, "HERO");
  EventActorSimpleModel* enemyActor = actor(1, "ENEMY");
  enemyActor->setControllerMode(1);
  EXPECT_EQ(enemyActor->getControllerMode(), 1);
  enemyActor->setControllerMode(2);
  EXPECT_EQ(enemyActor->getControllerMode(), 1);
  enemyActor->setControllerMode(7);
  EXPECT_EQ(enemyActor->getControllerMode(), 1);
  heroActor->setControllerMode(2);
  EXPECT_EQ(heroActor->getControllerMode(), 2);
  heroActor->setControllerMode(0);
  EXPECT_EQ(heroActor->getControllerMode(), 0);
}

TEST_F(EventCharacterTest, ACircleWalkFacesAlongTheCircleAndSpeedZeroStaysPut) {
  readyChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  EventActorSimpleModel* a = actor(0, "HERO");
  // Centre at the origin, start at (0, 0, 2): a quarter turn per second.
  a->setCircleWalk({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f, 0.0f}, kPi / 2.0f, 1.0f);
  a->startCircleWalk("EVT_WALK");
  EXPECT_TRUE(a->isCircleWalking());
  for (int i = 0; i < 15; ++i) a->update(1.0f / 30.0f);
  // Half a second: an eighth of the turn, from +z toward +x.
  const ovn::math::Vector4 at = a->getPosition();
  EXPECT_NEAR(at.x, 2.0f * std::sin(kPi / 4.0f), 1e-3f);
  EXPECT_NEAR(at.z, 2.0f * std::cos(kPi / 4.0f), 1e-3f);
  // Facing the way of travel: the tangent (cos, 0, -sin) of the angle.
  const ovn::math::Vector4 facing = ovn::math::matrixFromAngles(a->getRotation()).row[2];
  EXPECT_NEAR(facing.x, std::cos(kPi / 4.0f), 1e-3f);
  EXPECT_NEAR(facing.z, -std::sin(kPi / 4.0f), 1e-3f);
  a->stopCircleWalk();
  EXPECT_FALSE(a->isCircleWalking());

  // Speed 0: placed at the start, the rotation left as it was.
  a->setRotation({0.0f, 30.0f, 0.0f, 0.0f}, false);
  const ovn::math::Vector4 turned = a->getRotation();
  a->setCircleWalk({1.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 3.0f, 0.0f}, 0.0f, 1.0f);
  a->startCircleWalk("EVT_WALK");
  for (int i = 0; i < 10; ++i) a->update(1.0f / 30.0f);
  EXPECT_NEAR(a->getPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(a->getPosition().z, 3.0f, 1e-5f);
  EXPECT_EQ(a->getRotation().y, turned.y);
}

TEST_F(EventCharacterTest, TransformForwardingAndTheOffsetOfAMissingNode) {
  TestChara* hero = readyChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  EventActorSimpleModel* a = actor(0, "HERO");
  a->setRotation({90.0f, 0.0f, 0.0f, 5.0f}, false);
  EXPECT_NEAR(hero->getRotation().x, kPi / 2.0f, 1e-6f);
  EXPECT_EQ(hero->getRotation().w, 0.0f);
  a->setRotation({0.0f, kPi / 2.0f, 0.0f, 0.0f}, true);
  a->setPosition({1.0f, 2.0f, 3.0f, 0.0f}, 0.5f);
  EXPECT_EQ(hero->getPosition().y, 2.0f);
  // A quarter turn about y takes +z to +x; the translation is not applied.
  const ovn::math::Vector4 turned = a->transformOffset({0.0f, 0.0f, 1.0f, 0.0f}, nullptr);
  EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
  EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
  // A node the model lacks: the offset as given.
  const ovn::math::Vector4 plain = a->transformOffset({0.0f, 0.0f, 1.0f, 0.0f}, "NO_SUCH_NODE");
  EXPECT_EQ(plain.z, 1.0f);
  EXPECT_FALSE(a->hasNode("NO_SUCH_NODE"));
  EXPECT_TRUE(a->hasNode("Head"));
  a->setVisible(false);
  EXPECT_FALSE(a->isVisible());
  EXPECT_FALSE(hero->hasActorFlag(ActorBase::kActorControllable));
  a->setVisible(true);
  EXPECT_TRUE(a->isVisible());
  // The character goes: the actor is invalid and answers its defaults.
  manager_->removeActor(hero);
  EXPECT_FALSE(a->isValid());
  EXPECT_EQ(a->getCharaId(), -1);
  EXPECT_EQ(a->getStateId(), -1);
  a->setPosition({5.0f, 5.0f, 5.0f, 0.0f}, 0.0f);
  EXPECT_EQ(a->getPosition().x, 0.0f);
}

}  // namespace
}  // namespace vask::test
