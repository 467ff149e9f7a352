// The event states 46 to 51: their labels and fallbacks, the float's fall
// and landing, the tornado's radius, the spawn's pop-in, the spiral's
// hidden start delay, the hero bits and the mob's registration.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_mob.h"
#include "game/actor/actor_simple_model_chara.h"
#include "game/actor/enemy_side.h"
#include "game/actor/special_skill_control.h"
#include "game/chara/damage/state/state_event.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// One frame of a thirtieth of a second, used where a test does not need a rounder step.
constexpr float kEventFrame = 1.0f / 30.0f;

// The runtime reports labels as hashes, so expected names are hashed the same way before they are
// compared.
std::uint32_t eventLabel(const char* name) { return ovn::crc32String(name); }

// A character with every event state, a fake runtime and a neutral state
// that only counts.
class EventCast final : public ActorSimpleModelChara {
public:
  // The category follows from the class bits. All six states are added here, so a test can fill in
  // a state's request through findState(id)->getWork() before it enters that state.
  EventCast(ovn::TaskBase* parent, std::uint32_t classBits, std::int32_t charaId)
      : ActorSimpleModelChara(parent, "CAST", classBits & kClassEnemy ? kCategoryEnemy : kCategoryHero, 0, nullptr) {
    classBits_ |= classBits;
    charaId_ = charaId;
    runtime = new FakeMotionRuntime();
    setMotionCommand(runtime);
    for (std::uint32_t id = 46; id <= 51; ++id) addState(makeEventState(this, id));
    setActive(true);
  }
  void registerStates() override {}
  void resetToIdle(bool) override { ++neutral; }
  void setCollisionEnabled(bool on) override { collisions = on; }
  void beginDamageMotion() override { ++damageMotions; }
  template <class State>
  State& state() {
    // The cast is unchecked, so the matching state must be the current one. The states are added
    // once, so the reference stays good when the same state is entered again.
    return *static_cast<State*>(getCurrentState());
  }

  // Kept so that tests can declare labels missing, end a motion and read the last label asked for.
  FakeMotionRuntime* runtime = nullptr;
  int neutral = 0;
  int damageMotions = 0;
  bool collisions = true;
};

// The enemy manager's effects the states ask for: kind and position.
struct ManagerEffect {
  std::int32_t kind;
  Vector4 position;
};
// A file-level list, because the hook in EnemySide is a plain function pointer with no place for a
// test object. SetUp empties it.
std::vector<ManagerEffect> managerEffects;
void recordManagerEffect(std::int32_t kind, const Vector4& position, ActorBase*) {
  managerEffects.push_back({kind, position});
}

// Ground at a fixed height wherever the float state probes.
float eventGroundHeight = 0.0f;
// Ignores the probed point and returns 1 for ground found, with the height the test has chosen.
std::int32_t eventGround(std::int32_t, const Vector4&, float& height) {
  height = eventGroundHeight;
  return 1;
}

class EventStatesTest : public ActorFixture {
protected:
  // The installed enemy side is remembered before it is replaced by one that records effects,
  // since it is shared beyond this test.
  void SetUp() override {
    ActorFixture::SetUp();
    managerEffects.clear();
    side_.playEnemyEffect = &recordManagerEffect;
    previousSide_ = getEnemySide();
    setEnemySide(&side_);
  }
  void TearDown() override {
    // The program's installed side stays for the tests after this one.
    setEnemySide(previousSide_);
    // These two hooks are shared as well and are cleared here, so a test that sets them need not
    // undo it.
    setAreaHeightSource(nullptr);
    Actor_Mob::setEventStateMaker(nullptr);
    ActorFixture::TearDown();
  }
  // Characters start at a height of 5, which the float tests use as the start height and as the
  // floor when no ground is found.
  EventCast* eventCast(std::uint32_t classBits = ActorBase::kClassEnemy, std::int32_t charaId = 501) {
    auto* c = new ("EventCast") EventCast(root_, classBits, charaId);
    c->setPosition(Vector4{0.0f, 5.0f, 0.0f, 0.0f});
    return c;
  }

  EnemySide side_;
  const EnemySide* previousSide_ = nullptr;
};

TEST_F(EventStatesTest, EntryResetsTheHeroBitsAndTheDamageLabelFallsBackToStayThenNeutral) {
  EventCast* hero = eventCast(ActorBase::kClassHero, 3);
  // Of these bits only 0x8 may survive. Entry clears the other four and sets 0x1000, so the word
  // must read 0x1008.
  hero->addFlags4(0x200 | 0x4000 | 0x10000 | 0x80000 | 0x8);
  hero->addFlags5(0x80);
  ASSERT_TRUE(hero->changeState(46, true, 0));
  EXPECT_EQ(hero->getActionMode(), EventStateBase::kActionKindEvent);
  EXPECT_TRUE(hero->hasActorFlag(ActorSimpleModel::kRootNotGiven));
  EXPECT_EQ(hero->getFlags4(), 0x1000u | 0x8u);
  EXPECT_EQ(hero->getFlags5() & 0x80u, 0u);
  EXPECT_EQ(hero->damageMotions, 1);
  const std::uint32_t first = hero->runtime->lastLabel();
  // Either side may be drawn, so both labels are accepted.
  EXPECT_TRUE(first == eventLabel("EVENT_DAMAGER") || first == eventLabel("EVENT_DAMAGEL"));
  EXPECT_FALSE(hero->isCurrentStateFinished());
  // The damage state is unfinished on entry and finished after a single update.
  hero->getCurrentState()->update(kEventFrame);
  EXPECT_TRUE(hero->isCurrentStateFinished());

  // Without the event labels the normal damage ones, then "STAY", then the
  // neutral state.
  hero->runtime->missing = {eventLabel("EVENT_DAMAGER"), eventLabel("EVENT_DAMAGEL")};
  hero->changeState(46, true, 0);
  const std::uint32_t normal = hero->runtime->lastLabel();
  EXPECT_TRUE(normal == eventLabel("NORMAL_DAMAGER") || normal == eventLabel("NORMAL_DAMAGEL"));
  hero->runtime->missing.push_back(eventLabel("NORMAL_DAMAGER"));
  hero->runtime->missing.push_back(eventLabel("NORMAL_DAMAGEL"));
  hero->changeState(46, true, 0);
  EXPECT_EQ(hero->runtime->lastLabel(), eventLabel("STAY"));
  // As long as "STAY" is available the neutral state is not used; the count rises only once that
  // label is missing too.
  EXPECT_EQ(hero->neutral, 0);
  hero->runtime->missing.push_back(eventLabel("STAY"));
  hero->changeState(46, true, 0);
  EXPECT_EQ(hero->neutral, 1);

  // Others have no motion mode to switch.
  EventCast* enemy = eventCast();
  enemy->changeState(50, true, 0);
  EXPECT_EQ(enemy->damageMotions, 0);
}

TEST_F(EventStatesTest, TheDeadStateHidesOnceTheDeathMotionEnds) {
  EventCast* c = eventCast();
  c->setPresent(true);
  c->changeState(50, true, 0);
  EXPECT_EQ(c->runtime->lastLabel(), eventLabel("DEATH"));
  auto& dead = c->state<State_Event_Dead>();
  dead.update(kEventFrame);
  EXPECT_TRUE(c->isPresent());
  // Finished does not mean gone: the state may already be left after the first update, while the
  // death motion is running and the character is still visible.
  EXPECT_TRUE(dead.isFinished());
  EXPECT_TRUE(managerEffects.empty());
  c->runtime->markEnded();
  // Moved after the state was entered, so the effect's z of 3 shows that the position is read when
  // the character vanishes.
  c->setPosition(Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  dead.update(kEventFrame);
  EXPECT_FALSE(c->isPresent());
  EXPECT_TRUE(dead.isVanished());
  // The vanish effect, once, where it stands.
  dead.update(kEventFrame);
  ASSERT_EQ(managerEffects.size(), 1u);
  EXPECT_EQ(managerEffects[0].kind, 7);
  EXPECT_EQ(managerEffects[0].position.z, 3.0f);
}

TEST_F(EventStatesTest, AFloatWithoutUpwardSpeedFallsAtOnceAndLandsOnTheProbedFloorOrItsStartHeight) {
  struct Case {
    std::uint32_t classBits;
    bool ground;
    const char* landing;
  };
  const Case cases[] = {
      {ActorBase::kClassEnemy, false, "FLOATDAMAGE_LANDING"},
      {ActorBase::kClassHero, false, "DOWN"},
      {ActorBase::kClassEnemy, true, "FLOATDAMAGE_LANDING"},
  };
  for (const Case& k : cases) {
    eventGroundHeight = 2.0f;
    // Without a source the float takes its start height, 5, as the floor. The height of 2 set
    // above counts only in the case with ground.
    setAreaHeightSource(k.ground ? &eventGround : nullptr);
    EventCast* c = eventCast(k.classBits);
    // The plain start label, whatever the draw.
    c->runtime->missing = {eventLabel("FLOATDAMAGE_P_START")};
    // The request is written into the state's own block before changeState(), because entry reads
    // it from there.
    auto* work = static_cast<EventFloatRequest*>(c->findState(47)->getWork());
    work->sourcePosition = Vector4{0.0f, 5.0f, -3.0f, 0.0f};
    // The z part is the speed away from the source. The source is at z = -3, so the character
    // drifts towards +z.
    work->launchVelocity = Vector4{0.0f, 0.0f, 3.0f, 0.0f};
    work->gravity = 9.8f;
    ASSERT_TRUE(c->changeState(47, true, 0));
    auto& floating = c->state<State_Event_FloatDamage>();
    // It faces the point it is blown away from.
    EXPECT_NEAR(std::cos(c->getRotation().y), -1.0f, 1e-5f);
    floating.update(kEventFrame);
    // Already finished while it may still be in the air; phase 2 is what marks the landing.
    EXPECT_TRUE(floating.isFinished());
    EXPECT_TRUE(floating.isFalling());
    if (k.ground) {
      // The floor is 3 below: it falls through the air first.
      EXPECT_STREQ(floating.label(), "FLOATDAMAGE_DOWN_START");
      EXPECT_EQ(c->runtime->lastLabel(), eventLabel("FLOATDAMAGE_DOWN_START"));
      EXPECT_GT(c->getPosition().z, 0.0f);
      // A drop of 3 at 9.8 takes about 0.78 seconds, some 24 frames, so 60 is ample and still ends
      // the loop if it never lands.
      for (int i = 0; i < 60 && floating.phase() != 2; ++i) floating.update(kEventFrame);
    }
    EXPECT_EQ(floating.phase(), 2);
    EXPECT_EQ(c->getPosition().y, k.ground ? 2.0f : 5.0f);
    EXPECT_STREQ(floating.label(), k.landing);
    EXPECT_EQ(c->runtime->lastLabel(), eventLabel(k.landing));
    // Landed, it stays.
    const Vector4 landed = c->getPosition();
    floating.update(kEventFrame);
    EXPECT_EQ(c->getPosition().z, landed.z);
    // Removed at once so that the next case starts without this character.
    c->destroyNow();
  }
}

TEST_F(EventStatesTest, AFloatRisesAwayFromItsSourceAndARepeatedRequestStartsOver) {
  EventCast* c = eventCast();
  // Without the P form an enemy always takes the plain start label.
  c->runtime->missing = {eventLabel("FLOATDAMAGE_P_START")};
  auto* work = static_cast<EventFloatRequest*>(c->findState(47)->getWork());
  // The source is at x = -4, so the launch speed of 2 given along z turns into movement along +x
  // while z stays 0. The height difference of 5 has no part in that direction.
  work->sourcePosition = Vector4{-4.0f, 0.0f, 0.0f, 0.0f};
  work->launchVelocity = Vector4{0.0f, 6.0f, 2.0f, 0.0f};
  work->gravity = 9.8f;
  work->yawOffset = 0.0f;
  c->changeState(47, true, 0);
  auto& floating = c->state<State_Event_FloatDamage>();
  EXPECT_EQ(c->runtime->lastLabel(), eventLabel("FLOATDAMAGE_START"));
  floating.update(kEventFrame);
  EXPECT_EQ(floating.phase(), 1);
  EXPECT_FALSE(floating.isFalling());
  EXPECT_GT(c->getPosition().y, 5.0f);
  EXPECT_GT(c->getPosition().x, 0.0f);
  EXPECT_NEAR(c->getPosition().z, 0.0f, 1e-6f);

  // A forced change with a new block enters again from the new position.
  work->launchVelocity = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  c->changeState(47, true, 0);
  EXPECT_EQ(floating.phase(), 0);
  EXPECT_FALSE(floating.isFalling());
  EXPECT_EQ(floating.velocity().y, 0.0f);

  // No start label at all: the neutral state.
  c->runtime->missing.push_back(eventLabel("FLOATDAMAGE_START"));
  c->changeState(47, true, 0);
  EXPECT_EQ(c->neutral, 1);
}

TEST_F(EventStatesTest, ATornadoBelowFactorOneNeverGrowsAndShrinksNoFurtherThanATenth) {
  EventCast* c = eventCast();
  // Two units from the centre's axis, which makes the starting radius 2.
  c->setPosition(Vector4{2.0f, 0.0f, 0.0f, 0.0f});
  auto* work = static_cast<EventTornadoRequest*>(c->findState(48)->getWork());
  work->center = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  work->spinSpeed = 90.0f;
  work->riseSpeed = 3.0f;
  work->growRate = 5.0f;
  work->shrinkRate = 1.0f;
  // The largest radius is 2 x 0.5 = 1, already below the start. The growth rate of 5 must
  // therefore have no effect, which the loop checks by never letting the radius increase.
  work->maxRadiusFactor = 0.5f;
  work->growTime = 0.1f;
  c->changeState(48, true, 0);
  auto& tornado = c->state<State_Event_TornadoDamage>();
  EXPECT_EQ(tornado.radius(), 2.0f);
  float last = tornado.radius();
  // At 1 per second a radius of 2 needs less than 2 seconds to shrink to the smallest one; 90
  // frames are 3 seconds.
  for (int i = 0; i < 90; ++i) {
    tornado.update(kEventFrame);
    EXPECT_LE(tornado.radius(), last);
    last = tornado.radius();
    const Vector4 p = c->getPosition();
    // The character stays on the circle around the centre, so its horizontal distance equals the
    // state's radius in every frame.
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), tornado.radius(), 1e-4f);
    // It rises until it passes the centre's height, then holds.
    EXPECT_LE(p.y, 1.0f + 3.0f * kEventFrame + 1e-5f);
  }
  EXPECT_EQ(tornado.phase(), 2);
  EXPECT_EQ(tornado.radius(), State_Event_TornadoDamage::kSmallestRadius);
  EXPECT_GT(c->getPosition().y, 1.0f);
}

TEST_F(EventStatesTest, TheSpawnPopsInOverExactlyAFifthOfASecondAndLeavingEarlyRestoresTheScale) {
  EventCast* c = eventCast();
  const Vector4 full{1.5f, 1.5f, 1.5f, 0.0f};
  c->setSlotScale(full, -1);
  c->setPresent(true);
  c->changeState(51, true, 0);
  EXPECT_EQ(c->runtime->lastLabel(), eventLabel("WAIT_1"));
  // Entry hides the character and sets its scale to zero. It appears, together with the effect,
  // only at the first update.
  EXPECT_FALSE(c->isPresent());
  EXPECT_EQ(c->slot(0).scale.x, 0.0f);
  auto& spawn = c->state<State_Event_Spawn>();
  EXPECT_TRUE(managerEffects.empty());
  spawn.update(0.1f);
  EXPECT_TRUE(c->isPresent());
  ASSERT_EQ(managerEffects.size(), 1u);
  EXPECT_EQ(managerEffects[0].kind, 2);
  EXPECT_EQ(spawn.phase(), 1);
  // After 0.1 of the 0.2 seconds the scale is half of the full one: 1.5 x 0.5 = 0.75.
  EXPECT_NEAR(c->slot(0).scale.y, 0.75f, 1e-6f);
  EXPECT_FALSE(spawn.isFinished());
  spawn.update(0.1f);
  EXPECT_EQ(spawn.phase(), 2);
  EXPECT_TRUE(spawn.isFinished());
  EXPECT_EQ(c->slot(0).scale.z, 1.5f);

  // Interrupted at 0.05 seconds, when the scale is still below full. Leaving must put back the 1.5
  // remembered from before the spawn, or the character would stay small.
  c->changeState(51, true, 0);
  c->getCurrentState()->update(0.05f);
  c->changeState(46, true, 0);
  EXPECT_EQ(c->slot(0).scale.x, 1.5f);

  // The big enemies 603 to 605 pop in with the effect at twice the scale.
  for (const auto& [kind, effect] : {std::pair{602, 2}, std::pair{603, 3}, std::pair{605, 3}, std::pair{606, 2}}) {
    managerEffects.clear();
    EventCast* big = eventCast(ActorBase::kClassEnemy, kind);
    big->changeState(51, true, 0);
    big->getCurrentState()->update(kEventFrame);
    ASSERT_EQ(managerEffects.size(), 1u) << kind;
    EXPECT_EQ(managerEffects[0].kind, effect) << kind;
  }
}

TEST_F(EventStatesTest, ASpiralMemberWaitsHiddenWithoutCollisionsForItsDelay) {
  EventCast* c = eventCast();
  auto* work = static_cast<EventSpiralRequest*>(c->findState(49)->getWork());
  work->startDelay = 1.0f;
  c->setPresent(true);
  c->changeState(49, true, 0);
  EXPECT_FALSE(c->collisions);
  EXPECT_FALSE(c->isPresent());
  for (int i = 0; i < 10; ++i) {
    // Shown again before every update, so the check proves that the state hides the member each
    // time and not only on entry.
    c->setPresent(true);
    c->getCurrentState()->update(0.1f);
    EXPECT_FALSE(c->isPresent());
  }
  // The delay is counted down in the request block itself. Ten steps of 0.1 use up 1.0, and
  // because 0.1 is not exact in binary the rest may be slightly below zero.
  EXPECT_LE(work->startDelay, 0.0f);
  // Then shown at the outer end of the formation's spiral, at most its
  // offset range off the curve.
  const SpiralCurve& spiral = SpecialSkillControl::getInstance()->spiral();
  // The spiral is run backwards: evaluating it at its full duration gives the outer end, where the
  // member starts, and progress then falls towards 0.
  const Vector4 outer = spiral.evaluate(spiral.duration);
  c->getCurrentState()->update(0.1f);
  EXPECT_TRUE(c->isPresent());
  for (float d : {c->getPosition().x - outer.x, c->getPosition().y - outer.y, c->getPosition().z - outer.z}) {
    EXPECT_LE(std::fabs(d), spiral.stateValueC + 1e-4f);
  }
  EXPECT_LT(c->state<State_Event_SpiralDamage>().progress(), spiral.duration);
  EXPECT_FALSE(c->isCurrentStateFinished());
  // Collisions were switched off on entry, and leaving for another state switches them on again.
  c->changeState(46, true, 0);
  EXPECT_TRUE(c->collisions);
}

TEST_F(EventStatesTest, AtTheEndOfItsSpiralTheMemberHidesAndTheBossRobotShrinksToAFifth) {
  EventCast* boss = eventCast(ActorBase::kClassEnemy, 701);
  boss->changeState(49, true, 0);
  auto& spiral = boss->state<State_Event_SpiralDamage>();
  const float duration = SpecialSkillControl::getInstance()->spiral().duration;
  int updates = 0;
  // The first update always runs, and progress is looked at only from then on. The limit ends the
  // loop if the spiral never finishes, which the next assertion reports.
  for (; updates < 100000 && (updates == 0 || spiral.progress() > 0.0f); ++updates) spiral.update(0.1f);
  ASSERT_LE(spiral.progress(), 0.0f);
  // The smallest scale is reached while progress arrives at 0; the member is hidden by the update
  // after that.
  EXPECT_EQ(boss->getActorScale().x, 0.2f);
  spiral.update(0.1f);
  EXPECT_FALSE(boss->isPresent());
  // Rules out a spiral of no length, for which the loop above would prove nothing.
  EXPECT_GT(duration, 0.0f);
}

TEST_F(EventStatesTest, AMobRegistersTheSixEventStates) {
  // The maker must be installed before registerStates(), which gets its event states through it.
  Actor_Mob::setEventStateMaker(&makeEventState);
  MobSpawnDescription description;
  description.name = "CAST";
  description.charaId = 40;
  Actor_Mob* mob = Actor_Mob::create(root_, description);
  ASSERT_NE(mob, nullptr);
  mob->registerStates();
  ASSERT_EQ(mob->getStateCount(), 6u);
  const std::pair<std::uint32_t, const char*> states[] = {
      {46, "STATE_EVENT_DAMAGE"},        {47, "STATE_EVENT_FLOATDAMAGE"}, {48, "STATE_EVENT_TORNADODAMAGE"},
      {49, "STATE_EVENT_SPIRALDAMAGE"}, {50, "STATE_EVENT_DEAD"},        {51, "STATE_EVENT_SPAWN"}};
  for (const auto& [id, name] : states) {
    const StateBase* state = mob->findState(id);
    ASSERT_NE(state, nullptr) << id;
    EXPECT_STREQ(state->getName(), name);
  }
  // Tornado and spiral are there, yet a mob never enters them.
  EXPECT_TRUE(mob->changeState(48, true, 0));
  // The change to 48 is reported as accepted, yet the current state id stays 0, so the return
  // value alone does not tell whether a mob entered the state.
  EXPECT_EQ(mob->getCurrentStateId(), 0u);
  // A second registration adds none.
  mob->registerStates();
  EXPECT_EQ(mob->getStateCount(), 6u);
}

}  // namespace
}  // namespace vask::test
