// The side commanders of online battles: the response curves, which option
// wins for a hero and the order it gives (route and escort), the crowding
// of an objective, the special-attack alarm, and the enemy manager making,
// enabling and stepping them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/chara/control/enemy/control_tower_ai.h"
#include "game/database/gadget_db.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "tests/game/enemy/area/area_range_fixture.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/net/net_task.h"
#include "game/rules/territory_manager.h"
#include "game/stage/gadget/gimmick_capture_point.h"
#include "game/stage/gadget/gimmick_magic_base.h"
#include "tests/game/chara/control/hero_ai/hero_ai_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using Tower = ControlTowerAi;

TEST(ControlTowerAiCurve, ClampsItsInputAndResult) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::int32_t type;
    float x, m, k, b, c;
    float expected;
  };
  const Case cases[] = {
      {0, 0.5f, -0.6f, 2.0f, 0.98f, 0.0f, 0.98f - 0.6f * 0.25f},  // power
      {0, 3.0f, -0.6f, 2.0f, 0.98f, 0.0f, 0.38f},                 // x above 1 is 1
      {0, -1.0f, -0.6f, 2.0f, 0.98f, 0.0f, 0.98f},                // x below 0 is 0
      {0, 0.0f, -1.2f, 0.35f, 1.23f, 0.01f, 1.0f},                // (-0.01)^0.35 is no number: b, clamped
      {0, 0.5f, 0.904f, 0.24f, 0.0f, -0.444f, 0.904f * std::pow(0.944f, 0.24f)},
      {1, 0.11f, 45.73f, 1.0f, 0.0f, 0.11f, 0.5f},  // logistic at its middle
      {1, 1.0f, 45.73f, 1.0f, 0.0f, 0.11f, 0.0f},
      {1, 0.0f, -10.0f, 3.0f, 0.0f, 0.0f, 1.0f},  // above 1: clamped
      {2, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},    // unknown type
      {0, nan, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f},     // never a result that is no number
  };
  for (const Case& c : cases) {
    const float y = Tower::responseCurve(c.type, c.x, c.m, c.k, c.b, c.c);
    EXPECT_NEAR(y, c.expected, 1e-4f) << "type " << c.type << " x " << c.x << " m " << c.m;
  }
}

// Area 1 around the origin, area 2 around x 40, the gate 7 between them;
// from area 2 camp 0 falls back to area 1. Camp 0's AI heroes are ch001
// (base number 0).
class ControlTowerAiTest : public HeroAiBehaviourTest {
protected:
  void SetUp() override {
    HeroAiBehaviourTest::SetUp();
    areas_ = EnemyAreaManager::createInstance(world_->root);
    ASSERT_NE(areas_, nullptr);
    vask::test::addAreaCircle(*areas_, 1, 0, Vector4{}, 15.0f);
    vask::test::addAreaCircle(*areas_, 2, 0, Vector4{40.0f, 0.0f, 0.0f, 0.0f}, 15.0f);
    AreaGraph graph;
    graph.addGate({7, Vector4{20.0f, 0.0f, 0.0f, 0.0f}, 4.0f});
    for (const auto& [from, to] : {std::pair{AreaGraphNode{1, 0}, AreaGraphNode{7, 1}},
                                   {AreaGraphNode{7, 1}, AreaGraphNode{2, 0}},
                                   {AreaGraphNode{2, 0}, AreaGraphNode{7, 1}},
                                   {AreaGraphNode{7, 1}, AreaGraphNode{1, 0}}}) {
      graph.addEdge({from, to, Vector4{}, Vector4{}});
    }
    AreaRetreat retreat;
    retreat.areaId = 2;
    retreat.retreat[0] = {1, 0};
    graph.addRetreat(retreat);
    areas_->setAreaGraph(graph);
    pointRow_.kind = Tower::kDataKindCapturePoint;
    baseRow_.kind = Tower::kDataKindBase;
  }

  // An AI-driven hero of the camp, started up, at full health (100).
  Hero* aiHero(std::int32_t camp, const Vector4& position, std::int32_t charaId = 1) {
    Hero* made = hero(charaId, camp, position);
    made->changeController(CON_AI);
    ai(made);
    made->getStatus()->setMaxHp(100.0f);
    made->getStatus()->setHp(100.0f, 0);
    return made;
  }
  static ControllerEnemyHeroAi& aiOf(Hero* owner) {
    return *dynamic_cast<ControllerEnemyHeroAi*>(owner->findController(CON_AI));
  }
  // A started capture point of radius (its size x) at position.
  Gimmick_CapturePoint* capturePoint(const Vector4& position, float radius = 4.0f) {
    auto* point = new ("Gadget")
        Gimmick_CapturePoint(world_->root, "cp", ActorBase::kCategoryGadget, 0, nullptr, 0);
    point->gadgetData_ = &pointRow_;
    point->setPosition(position);
    point->scale_ = Vector4{radius, 1.0f, radius, 1.0f};
    point->labelId_ = 77;
    message::messageData start;
    start.code = Gimmick_CapturePoint::kCodeStart;
    start.data.pushId(77);
    point->onMessage(start);
    EXPECT_TRUE(point->isCapturable());
    return point;
  }
  // A base of the class and buff kind, started by the rules (offline) and
  // taken by team (-1: nobody); one that is not started waits.
  Gimmick_MagicBase* base(const Vector4& position, std::int32_t team, std::int32_t classCode = 0,
                          std::int32_t buffKind = 0, bool started = true) {
    auto* made =
        new ("Gadget") Gimmick_MagicBase(world_->root, "base", ActorBase::kCategoryGadget, 0, nullptr, 0);
    made->gadgetData_ = &baseRow_;
    made->setPosition(position);
    message::messageData start;
    start.code = Gimmick_MagicBase::kCodeStart;
    start.data.intsB.push(classCode);
    start.data.intsB.push(buffKind);
    start.data.bools.push(started ? 1 : 0);
    made->onMessage(start);
    EXPECT_EQ(made->baseState(), started ? Gimmick_MagicBase::kActive : Gimmick_MagicBase::kWaiting);
    if (team != -1) made->setTeam(team);
    EXPECT_EQ(made->getTeam(), team);
    return made;
  }
  // A commander of camp 0, set up and enabled, whose next update decides.
  Tower& tower() {
    tower_ = std::make_unique<Tower>();
    tower_->setInterval(1.5f);
    tower_->setup();
    tower_->setEnabled(true);
    return *tower_;
  }
  const Tower::HeroRecord& record(const Hero* of) const {
    for (std::uint32_t i = 0; i < tower_->heroes().count(); ++i) {
      if (tower_->heroes()[i].hero.object() == of->getSelfHandle().object()) return tower_->heroes()[i];
    }
    ADD_FAILURE() << "no record";
    return tower_->heroes()[0];
  }
  static std::vector<AreaGraphNode> route(Hero* of) {
    const auto& nodes = aiOf(of).getRoute();
    return std::vector<AreaGraphNode>(nodes.begin(), nodes.end());
  }
  static bool escorts(Hero* of, std::int32_t kind, const ActorBase* actor) {
    const ControllerEnemyHeroAi& controller = aiOf(of);
    return controller.isEscortActive() && controller.getEscortKind() == kind &&
           controller.getEscortActor().object() == actor->getSelfHandle().object();
  }

  EnemyAreaManager* areas_ = nullptr;
  GadgetData pointRow_;
  GadgetData baseRow_;
  std::unique_ptr<Tower> tower_;
};

TEST_F(ControlTowerAiTest, SetupTakesTheCampsHeroesAndTheObjectivesWithTheirAreas) {
  Hero* own = aiHero(0, Vector4{});
  hero(1, 1, Vector4{});  // the other camp's
  Gimmick_CapturePoint* point = capturePoint(Vector4{40.0f, 0.0f, 0.0f, 0.0f}, 3.0f);
  base(Vector4{100.0f, 0.0f, 0.0f, 0.0f}, -1, 5, 0, false);
  GadgetData marker;
  marker.kind = 101;
  auto* other = new ("Gadget") GadgetBase(world_->root, "plain", ActorBase::kCategoryGadget, 0, 0);
  other->gadgetData_ = &marker;  // neither kind

  Tower& commander = tower();
  ASSERT_EQ(commander.heroes().count(), 1u);
  EXPECT_EQ(commander.heroes()[0].hero.object(), own->getSelfHandle().object());
  EXPECT_EQ(commander.heroes()[0].baseNumber, 0);
  EXPECT_FALSE(commander.heroes()[0].aiDriven);
  ASSERT_EQ(commander.objectives().count(), 2u);
  const Tower::Objective& cp = commander.objectives()[0];
  EXPECT_EQ(cp.kind, Tower::kObjectiveCapturePoint);
  EXPECT_TRUE(cp.active);
  EXPECT_EQ(cp.area, 2);
  EXPECT_FLOAT_EQ(cp.radius, 3.0f);
  EXPECT_EQ(cp.gadget.object(), point->getSelfHandle().object());
  const Tower::Objective& b = commander.objectives()[1];
  EXPECT_EQ(b.kind, Tower::kObjectiveBase);
  EXPECT_FALSE(b.active);  // not in play
  EXPECT_EQ(b.area, -1);
  EXPECT_EQ(b.baseNumber, 5);
  EXPECT_EQ(b.camp, -1);
}

TEST_F(ControlTowerAiTest, WithEveryScoreZeroNoOrderIsGiven) {
  Hero* own = aiHero(0, Vector4{});
  Tower& commander = tower();
  commander.update(0.0f);
  EXPECT_TRUE(record(own).aiDriven);
  for (const float score : record(own).scores) EXPECT_EQ(score, 0.0f);
  EXPECT_FALSE(aiOf(own).isEscortActive());
  EXPECT_TRUE(route(own).empty());
}

TEST_F(ControlTowerAiTest, ACapturePointIsTakenWithARouteAndItsRadius) {
  Hero* own = aiHero(0, Vector4{});
  Gimmick_CapturePoint* point = capturePoint(Vector4{40.0f, 0.0f, 0.0f, 0.0f});
  tower().update(0.0f);
  // 40 units are 0.04 of the curve; nobody else is committed (crowd 1).
  const float near = 0.98f - 0.6f * 0.04f * 0.04f;
  EXPECT_NEAR(record(own).scores[Tower::kOptionCapture], near * 0.91f, 1e-5f);
  EXPECT_EQ(record(own).best[0], 0);
  EXPECT_TRUE(escorts(own, 2, point));
  EXPECT_FLOAT_EQ(aiOf(own).getEscortRadius(0), 4.0f);
  EXPECT_EQ(aiOf(own).getRouteGoal(), 2);
  EXPECT_EQ(route(own), (std::vector<AreaGraphNode>{{1, 0}, {7, 1}, {2, 0}}));
}

TEST_F(ControlTowerAiTest, FarObjectivesSeeTheCurvesEndAndTiesKeepTheFirst) {
  Hero* own = aiHero(0, Vector4{});
  capturePoint(Vector4{0.0f, 0.0f, 1500.0f, 0.0f});
  capturePoint(Vector4{0.0f, 0.0f, -1500.0f, 0.0f});
  Tower& commander = tower();
  commander.update(0.0f);
  EXPECT_NEAR(record(own).scores[Tower::kOptionCapture], 0.38f * 0.91f, 1e-5f);
  EXPECT_EQ(record(own).best[0], 0);
  // Both outside every zone: no route, the escort still holds the first.
  EXPECT_TRUE(escorts(own, 2, commander.objectives()[0].gadget.get<ActorBase>()));
  EXPECT_TRUE(route(own).empty());
}

TEST_F(ControlTowerAiTest, BasesOfTheHerosNumberAndOfTheOtherCamp) {
  Hero* own = aiHero(0, Vector4{});
  Gimmick_MagicBase* enemy = base(Vector4{40.0f, 0.0f, 0.0f, 0.0f}, 1);
  Gimmick_MagicBase* neutral = base(Vector4{0.0f, 0.0f, 50.0f, 0.0f}, -1, 0);
  base(Vector4{0.0f, 0.0f, 10.0f, 0.0f}, -1, 3);  // another class's: not scored
  base(Vector4{0.0f, 0.0f, 5.0f, 0.0f}, 0);       // its own camp's: not scored
  base(Vector4{0.0f, 0.0f, 1.0f, 0.0f}, 1, 0, Gimmick_MagicBase::kBuffStaysNeutral);
  Tower& commander = tower();
  commander.update(0.0f);
  // Alone: pressure curve at 0, crowd 1.
  const float pressure = 0.904f * std::pow(0.444f, 0.24f);
  const auto near = [](float d) { return 0.98f - 0.6f * (d / 1000.0f) * (d / 1000.0f); };
  const Tower::HeroRecord& scored = record(own);
  EXPECT_NEAR(scored.scores[Tower::kOptionOwnBase], pressure * near(50.0f) * 0.9f, 1e-5f);
  EXPECT_NEAR(scored.scores[Tower::kOptionEnemyBase], pressure * near(40.0f) * 0.9f, 1e-5f);
  EXPECT_FALSE(commander.objectives()[4].active);
  // The nearer enemy base wins: the base becomes the target.
  EXPECT_TRUE(escorts(own, 3, enemy));
  EXPECT_EQ(aiOf(own).getRouteGoal(), 2);

  // Once the enemy base is gone the neutral one of the hero's class wins.
  ActorManager::getInstance()->removeActor(enemy);
  commander.update(1.5f);
  EXPECT_FALSE(commander.objectives()[0].active);
  EXPECT_EQ(record(own).scores[Tower::kOptionEnemyBase], 0.0f);
  EXPECT_TRUE(escorts(own, 3, neutral));
}

TEST_F(ControlTowerAiTest, EqualOptionsKeepTheLowerOne) {
  Hero* own = aiHero(0, Vector4{});
  base(Vector4{0.0f, 0.0f, 30.0f, 0.0f}, 1);
  Gimmick_MagicBase* neutral = base(Vector4{30.0f, 0.0f, 0.0f, 0.0f}, -1, 0);
  tower().update(0.0f);
  EXPECT_GT(record(own).scores[Tower::kOptionOwnBase], 0.0f);
  EXPECT_EQ(record(own).scores[Tower::kOptionOwnBase], record(own).scores[Tower::kOptionEnemyBase]);
  EXPECT_TRUE(escorts(own, 3, neutral));
}

TEST_F(ControlTowerAiTest, AWoundedHeroFallsBackHomeAndAHeroWithoutMaximumHealthScoresNoNumber) {
  TerritoryManager* territory = TerritoryManager::create(world_->root, nullptr, "stage", 0, true, true, 0, 1, 0, 0);
  ASSERT_NE(territory, nullptr);
  territory->setBaseArea(0, 1);
  Hero* own = aiHero(0, Vector4{40.0f, 0.0f, 0.0f, 0.0f});
  own->getStatus()->setHp(5.0f, 0);
  Hero* empty = aiHero(0, Vector4{40.0f, 0.0f, 0.0f, 0.0f});
  empty->getStatus()->setMaxHp(0.0f);
  Tower& commander = tower();
  commander.update(0.0f);
  EXPECT_NEAR(record(own).scores[Tower::kOptionFallBack], commander.healthCurve()(0.05f), 1e-6f);
  EXPECT_GT(record(own).scores[Tower::kOptionFallBack], 0.9f);
  EXPECT_TRUE(escorts(own, 1, own));
  EXPECT_EQ(route(own), (std::vector<AreaGraphNode>{{2, 0}, {7, 1}, {1, 0}}));
  // The ratio of a hero without a maximum is 0, never a number that loses
  // every comparison.
  EXPECT_NEAR(record(empty).scores[Tower::kOptionFallBack], commander.healthCurve()(0.0f), 1e-6f);
  EXPECT_TRUE(escorts(empty, 1, empty));
  // At full health the fall-back never scores.
  own->getStatus()->setHp(100.0f, 0);
  commander.update(1.5f);
  EXPECT_EQ(record(own).scores[Tower::kOptionFallBack], 0.0f);
}

TEST_F(ControlTowerAiTest, CommittedHeroesAndANearbyPlayerCrowdAnObjective) {
  Hero* own = aiHero(0, Vector4{});
  Hero* mate = aiHero(0, Vector4{});
  Hero* player = hero(1, 0, Vector4{41.0f, 0.0f, 0.0f, 0.0f});
  game_->setPlayer(player);
  Gimmick_CapturePoint* point = capturePoint(Vector4{40.0f, 0.0f, 0.0f, 0.0f});
  Tower& commander = tower();
  ASSERT_EQ(commander.heroes().count(), 3u);
  commander.update(0.0f);
  // own is scored first: the player stands within 1.5 radii (1 of 3).
  const float near = 0.98f - 0.6f * 0.04f * 0.04f;
  const auto crowd = [](float share) { return -1.2f * std::pow(share - 0.01f, 0.35f) + 1.23f; };
  EXPECT_EQ(record(own).scratch[0].count, 1u);
  EXPECT_NEAR(record(own).scores[Tower::kOptionCapture], near * crowd(1.0f / 3.0f) * 0.91f, 1e-5f);
  // mate then also counts own, which now escorts the point.
  EXPECT_EQ(record(mate).scratch[0].count, 2u);
  EXPECT_TRUE(escorts(own, 2, point));
  EXPECT_TRUE(escorts(mate, 2, point));
  EXPECT_FALSE(record(player).aiDriven);

  // A player beyond 1.5 radii, or dying, does not count.
  player->setPosition(Vector4{46.5f, 0.0f, 0.0f, 0.0f});
  aiOf(mate).clearEscort();
  commander.update(1.5f);
  EXPECT_EQ(record(own).scratch[0].count, 0u);
  player->setPosition(Vector4{41.0f, 0.0f, 0.0f, 0.0f});
  player->addActorFlags(ActorBase::kActorDefeated);
  aiOf(mate).clearEscort();
  commander.update(1.5f);
  EXPECT_EQ(record(own).scratch[0].count, 0u);
}

TEST_F(ControlTowerAiTest, AnEnemySpecialAttackClosesItsAreaAndSendsTheCampOut) {
  Hero* inside = aiHero(0, Vector4{38.0f, 0.0f, 0.0f, 0.0f});
  Hero* outside = aiHero(0, Vector4{});
  Hero* attacker = hero(1, 1, Vector4{42.0f, 0.0f, 0.0f, 0.0f});
  capturePoint(Vector4{40.0f, 0.0f, 0.0f, 0.0f});
  Gimmick_CapturePoint* home = capturePoint(Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  attacker->setActionMode(11);
  Tower& commander = tower();
  commander.update(0.0f);
  EXPECT_TRUE(commander.isAlarmSet());
  EXPECT_EQ(commander.getAlarmArea(), 2);
  EXPECT_FALSE(commander.objectives()[0].active);
  EXPECT_TRUE(commander.objectives()[1].active);
  // The hero in the area retreats to area 1 and keeps to itself.
  EXPECT_EQ(record(inside).scores[Tower::kOptionFallBack], 1.0f);
  EXPECT_TRUE(escorts(inside, 1, inside));
  EXPECT_EQ(route(inside), (std::vector<AreaGraphNode>{{2, 0}, {7, 1}, {1, 0}}));
  EXPECT_TRUE(escorts(outside, 2, home));

  // When the attack ends the area opens again.
  attacker->setActionMode(2);
  commander.update(1.5f);
  EXPECT_FALSE(commander.isAlarmSet());
  EXPECT_TRUE(commander.objectives()[0].active);
}

TEST_F(ControlTowerAiTest, OnlyHeroesThatDecideByThemselvesAreOrdered) {
  Hero* padHero = hero(1, 0, Vector4{});
  Hero* dying = aiHero(0, Vector4{});
  dying->addActorFlags(ActorBase::kActorDefeated);
  capturePoint(Vector4{40.0f, 0.0f, 0.0f, 0.0f});
  Tower& commander = tower();
  commander.update(0.0f);
  EXPECT_FALSE(record(padHero).aiDriven);
  EXPECT_FALSE(record(dying).aiDriven);
  EXPECT_FALSE(aiOf(dying).isEscortActive());
  EXPECT_FALSE(aiOf(padHero).isEscortActive());
}

TEST_F(ControlTowerAiTest, TheEnemyManagerMakesTwoOnlineAndStepsThemOnceEnabled) {
  EnemyManager::setTowerAiMaker(&makeControlTowerAi);
  EnemyManager* enemies = EnemyManager::create(world_->root);
  ASSERT_NE(enemies, nullptr);
  Hero* own = aiHero(0, Vector4{});
  Hero* theirs = aiHero(1, Vector4{40.0f, 0.0f, 0.0f, 0.0f});
  capturePoint(Vector4{40.0f, 0.0f, 0.0f, 0.0f});

  enemies->createTowerAis();  // offline: none
  EXPECT_EQ(enemies->getTowerAiCount(), 0);
  enemies->setTowerAisEnabled(true);
  NetTask* net = NetTask::create(world_->root);
  ASSERT_NE(net, nullptr);
  net->setSessionFlag(true);
  enemies->createTowerAis();
  enemies->createTowerAis();  // once per manager
  ASSERT_EQ(enemies->getTowerAiCount(), 2);
  for (std::int32_t i = 0; i < 2; ++i) {
    const auto* commander = dynamic_cast<const Tower*>(enemies->getTowerAi(i));
    ASSERT_NE(commander, nullptr);
    EXPECT_EQ(commander->getCamp(), i);
    EXPECT_FALSE(commander->isEnabled());
    EXPECT_FLOAT_EQ(commander->getInterval(), 1.5f);
    EXPECT_EQ(commander->heroes().count(), 1u);
  }
  enemies->execute(1.0f);  // disabled: nothing
  EXPECT_FALSE(aiOf(own).isEscortActive());

  enemies->setTowerAisEnabled(true);
  // Camp 0 decides 0.1 s after, camp 1 0.2 s after, then every 1.5 s.
  enemies->execute(0.1f);
  EXPECT_TRUE(aiOf(own).isEscortActive());
  EXPECT_FALSE(aiOf(theirs).isEscortActive());
  enemies->execute(0.1f);
  EXPECT_TRUE(aiOf(theirs).isEscortActive());
  aiOf(own).clearEscort();
  enemies->execute(1.3f);  // 1.4 s since camp 0 decided
  EXPECT_FALSE(aiOf(own).isEscortActive());
  enemies->execute(0.15f);
  EXPECT_TRUE(aiOf(own).isEscortActive());
  EnemyManager::destroy();
  EnemyManager::setTowerAiMaker(nullptr);
}

}  // namespace
}  // namespace vask::test
