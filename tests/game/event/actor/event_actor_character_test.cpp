// The character event actors: what each kind binds, the spawned mob's
// set-up, the motion fall-back, the additional layers, the controller
// modes, the circle walk and the forwarding of the transform.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_mob.h"
#include "game/actor/event_state_requests.h"
#include "game/actor/face_control.h"
#include "game/actor/model_fade_component.h"
#include "game/actor/state_base.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/chara/status/chara_status.h"
#include "game/database/stage_data.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/actor/event_actor_simple_model.h"
#include "game/resource/animated_model.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_manager.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/event/actor/event_actor_fixture.h"
#include "tests/support/model_setup_writer.h"
#include "tests/support/task_frames.h"

namespace vask::test {
namespace {

// Drives the event actors of the character kinds and checks what reaches the bound character. The
// tests build a character by name on the fixture's stage, let EventActorFactory bind an event
// actor to that name, call the actor and read the character's state or a log of its calls.
// Characters therefore have to exist before the actor that looks them up is created; spawned mobs
// are the exception, since there the actor makes the character. Small subclasses stand in where a
// call would otherwise leave nothing to compare.
constexpr float kPi = 3.14159265f;

// Adds nothing to its base; it gives a character a controller of a chosen kind, so switching
// between kinds can be tested.
class TestController final : public ControllerBase {
public:
  TestController(ControllerOwner* owner, std::int32_t kind) : ControllerBase(owner, kind) {}
};

// The event float damage state's request block (state 47).
class TestFloatState final : public StateBase {
public:
  explicit TestFloatState(ActorBase* owner) : StateBase(owner, "TestFloatState", 47) {}
  // The event actor reaches the request through this pointer, so it can fill the block without
  // knowing the state's class.
  void* getWork() override { return &request; }
  // A count and not a flag, because one test needs to see the state entered a second time while it
  // is already current.
  void enter(std::int32_t) override { ++entered; }
  EventFloatRequest request;
  int entered = 0;
};

// A part that counts its resets into a counter that outlives it.
class CountingPart final : public CharaPartsModel {
public:
  // The descriptor is empty, as no model is needed. The count lives outside because the part is
  // handed over to a model slot.
  CountingPart(int* resets) : CharaPartsModel(PartsDescriptor{}), resets_(resets) {}
  void reset() override { ++*resets_; }

private:
  int* resets_;
};

// A character that counts the event's settling after a teleport.
class SettlingChara final : public TestChara {
public:
  using TestChara::TestChara;
  // Replaces the character's own handling, so the count shows that the call arrived and nothing
  // else happens.
  void resetMovement() override { ++settles; }
  int settles = 0;
};

// A character that logs the actor operations the event actor forwards to.
class LoggingChara final : public TestChara {
public:
  using TestChara::TestChara;
  // Registers the float state alone, which findState(47) looks for later.
  void registerStates() override { addState(new ("TestFloatState") TestFloatState(this)); }
  void setPartShown(bool shown, std::int32_t id) override { log("partShown", shown, id); }
  void setExpression(std::int32_t face, float speed) override { log("face", face, speed); }
  void startTalk(std::int32_t slot, bool countTime, std::int32_t mode) override {
    log("talk", slot, countTime, mode);
  }
  void stopMouth() override { log("stopMouth"); }
  void lookAtFace(ovn::WeakHandle actor, const char* joint, const ovn::math::Vector4& offset, std::uint32_t axes,
                  float rate) override {
    // The handle is resolved at once and its actor's name logged, so the handle must be alive
    // here. A null joint is written as "-".
    log("eyes", actor.get<ActorBase>()->getName(), joint ? joint : "-", offset.y, axes, rate);
  }
  void stopEyeLook(float speed) override { log("eyesOff", speed); }
  void setModelSwitchByName(const char* name, bool on) override { log("switch", name, on); }
  std::int32_t playAttachedEffect(const EffectRequest& r) override {
    // The request carries a hash instead of the effect's name, so the line logs 1 if it is that of
    // EF_SPARK and 0 otherwise.
    log("effect", r.effect == ovn::crc32String("EF_SPARK"), r.attach, r.part, r.offset.y, r.direction.x);
    return 0;
  }
  std::vector<std::string> calls;

private:
  static std::string text(const char* v) { return v; }
  static std::string text(bool v) { return v ? "1" : "0"; }
  template <class T>
  static std::string text(T v) {
    // to_string writes floats with six decimals.
    std::string s = std::to_string(v);
    // Cuts trailing zeros but keeps the point: 0.5 becomes "0.5" and 1.0 becomes "1.", which is
    // why the expected lines contain "face 3 1.". Integers are left alone, or 10 would turn into
    // "1".
    if constexpr (std::is_floating_point_v<T>) s.erase(s.find_last_not_of('0') + 1);
    return s;
  }
  template <class... Args>
  void log(const char* what, Args... args) {
    // The line is the call's name followed by its arguments, separated by spaces; the fold
    // expression keeps their order.
    std::string line = what;
    ((line += " " + text(args)), ...);
    calls.push_back(line);
  }
};

// The event actors come from the one factory_ of the fixture, so asking twice for the same name
// and kind gives the same actor. Tests that need a fresh binding make a factory of their own.
class EventCharacterTest : public EventActorFixture {
protected:
  TestChara* readyChara(const char* name, std::int32_t category, std::uint32_t classBits) {
    TestChara* chara = makeChara(name, category, classBits);
    // EXPECT, since this helper returns a value. The character is switched on afterwards, as some
    // operations act on active characters alone.
    EXPECT_TRUE(setUp(chara));
    chara->setActive(true);
    return chara;
  }
  EventActorSimpleModel* actor(std::int32_t kind, const char* name) {
    // The cast is unchecked, so this helper is for the kinds that are bound to characters.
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
  // Kind 0 takes a hero, an enemy or a mob alike, while kind 1 refuses the mob. Kind 14 takes
  // whatever it finds and then becomes the kind of that character: 0 for the hero, 1 for the
  // enemy, 2 for the mob. With nobody found it stays 14.
  for (const Case& c : {Case{0, "HERO", hero, 0}, Case{0, "ENEMY", enemy, 0}, Case{0, "MOB", mob, 0},
                        Case{1, "ENEMY", enemy, 1}, Case{1, "MOB", nullptr, 1}, Case{14, "HERO", hero, 0},
                        Case{14, "ENEMY", enemy, 1}, Case{14, "MOB", mob, 2}, Case{14, "NOBODY", nullptr, 14}}) {
    // A new factory for each row, so that no actor of an earlier row is found again.
    EventActorFactory factory;
    auto* a = static_cast<EventActorSimpleModel*>(factory.create(c.kind, c.name, 0, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->object(), c.bound) << c.kind << " " << c.name;
    EXPECT_EQ(a->kind(), c.kindAfter) << c.kind << " " << c.name;
    // Validity follows from the binding alone: a row without a character still gives an actor,
    // just not a valid one.
    EXPECT_EQ(a->isValid(), c.bound != nullptr);
  }
  // Kind 14 that became kind 1 is found again as kind 1 of its name.
  EventActor* found = factory_.create(14, "ENEMY", 0, 0);
  EXPECT_EQ(factory_.find(1, ovn::crc32String("ENEMY"), 0), found);
  // The third argument differs from the first call's, and the existing actor is still returned
  // instead of a second one.
  EXPECT_EQ(factory_.create(1, "ENEMY", 4, 0), found);
}

TEST_F(EventCharacterTest, PlayerBindsTheEventPlayerMobWhenThereIsOne) {
  TestChara* named = readyChara("PLAYER", ActorBase::kCategoryHero, ActorBase::kClassHero);
  {
    // A factory of its own in an inner scope: its binding to the hero is gone before the event
    // player mob exists.
    EventActorFactory factory;
    EXPECT_EQ(static_cast<EventActorSimpleModel*>(factory.create(0, "PLAYER", -1, 0))->object(), named);
  }
  TestChara* mob = readyChara(EventActorSimpleModel::kPlayerMobName, ActorBase::kCategoryMob, ActorBase::kClassMob);
  EventActorSimpleModel* player = actor(0, "PLAYER");
  // The name "PLAYER" now leads to the mob, although the hero of that name is still on the stage.
  // The kind stays 0 even though the bound object is a mob.
  EXPECT_EQ(player->object(), mob);
  EXPECT_EQ(player->kind(), 0);
}

TEST_F(EventCharacterTest, ASpawnedMobIsReadyOnceItsModelLoadsHiddenAndActive) {
  // For kind 2 the actor creates the mob itself, so no character of this name is made beforehand.
  auto* spawn = static_cast<EventActorSimpleModel*>(factory_.create(2, "EVT_MOB", 40, 0));
  ASSERT_NE(spawn, nullptr);
  auto* mob = static_cast<ActorSimpleModel*>(spawn->object());
  ASSERT_NE(mob, nullptr);
  // False means not yet: the model is still missing. setup() may be called again and answers true
  // once it has loaded.
  EXPECT_FALSE(spawn->setup());
  EXPECT_FALSE(spawn->isReady());
  ASSERT_TRUE(setUp(mob));
  EXPECT_TRUE(spawn->setup());
  EXPECT_TRUE(spawn->isReady());
  // Active but hidden and not controllable, so the event has to show the mob itself when its scene
  // calls for it.
  EXPECT_TRUE(mob->isActorActive());
  EXPECT_FALSE(spawn->isVisible());
  EXPECT_FALSE(mob->hasActorFlag(ActorBase::kActorControllable));
}

TEST_F(EventCharacterTest, AnEndedMotionFallsBackToTheIdleMotion) {
  TestChara* hero = readyChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  // Stands in for the motion runtime: it records the labels played and can report some of them as
  // missing.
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
  // Both sides are checked: the name stored in the actor and the label that really reached the
  // runtime.
  EXPECT_EQ(commands->lastLabel(), ovn::crc32String(EventActorSimpleModel::kIdleMotion));
  // The idle motion itself never falls back.
  commands->played.push_back(0);
  // Counted after the push above, so any further entry would have to come from the update.
  const std::size_t plays = commands->played.size();
  a->update(kFrame);
  EXPECT_EQ(commands->played.size(), plays);
  // A motion without a command stores nothing.
  commands->missing.push_back(ovn::crc32String("EVT_NONE"));
  a->playMotion("EVT_NONE");
  // The failed call keeps the earlier name, so the actor does not claim a motion that is not
  // playing.
  EXPECT_STREQ(a->currentMotion().c_str(), EventActorSimpleModel::kIdleMotion);
  EXPECT_FALSE(a->hasMotionCommand("EVT_NONE"));
  EXPECT_TRUE(a->hasMotionCommand("EVT_WAVE"));
  // A new stay motion is what an ended motion and the default motion
  // return to.
  a->setStayMotion("EVT_IDLE2");
  a->playMotion("EVT_WAVE");
  // Uses the new stay motion in place of the built-in idle one, without waiting for the wave to
  // end.
  a->resumeDefaultMotion();
  EXPECT_STREQ(a->currentMotionName(), "EVT_IDLE2");
  EXPECT_EQ(commands->lastLabel(), ovn::crc32String("EVT_IDLE2"));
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
  // The number counts from layer 3: 0 stops layer 3, and 3 stops layer 6. The value -1 stops all
  // four, while 4 and -2 lie outside the range and stop none.
  for (const Case& c : {Case{-1, {3, 4, 5, 6}}, Case{4, {}}, Case{0, {3}}, Case{3, {6}}, Case{-2, {}}}) {
    // Started anew in each row, because the row before may have stopped some of the layers.
    for (std::int32_t layer = 3; layer <= 6; ++layer) model->playMotion(layer, kMot0001, 1.0f, 0.0f, -1.0f, true, false);
    a->stopAdditionalMotion(c.layer);
    for (std::int32_t layer = 3; layer <= 6; ++layer) {
      const bool stopped = std::find(c.stopped.begin(), c.stopped.end(), layer) != c.stopped.end();
      // Checks the untouched layers too, so stopping one too many also fails.
      EXPECT_EQ(model->isLayerPlaying(layer), !stopped) << "stop " << c.layer << " layer " << layer;
    }
  }
  // Play on the first free layer: 3 to 6 all busy but 5.
  model->stopMotion(5);
  // With -1 the actor picks the layer itself. The last row stopped nothing, so after the stop
  // above layer 5 is the single gap.
  a->playAdditionalMotion("MOT_0002", 0.5f, -1);
  EXPECT_EQ(model->getMotionId(5), kMot0002);
}

TEST_F(EventCharacterTest, ModelTypeTwoIsTheAlternativeSlot) {
  TestChara* hero = makeChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  // Two slots, so there is an alternative model to switch to.
  hero->createModels(2, -1);
  ASSERT_TRUE(setUp(hero));
  EventActorSimpleModel* a = actor(0, "HERO");
  AnimatedModel* first = hero->getModel(0);
  AnimatedModel* second = hero->getModel(1);
  ASSERT_NE(second, nullptr);
  // Types 2 and 3 both lead to the second slot, 0 and 1 to the first. The order goes back and
  // forth, so each slot is also reached from the other one.
  for (const auto& [type, model] : {std::pair{2, second}, std::pair{3, second}, std::pair{1, first},
                                    std::pair{2, second}, std::pair{0, first}}) {
    a->setModelType(type);
    EXPECT_EQ(a->getAnimatedModel(-1), model) << type;
  }
}

TEST_F(EventCharacterTest, AModelChangeResetsTheShownSlotsPartsOfAnActiveCharacter) {
  TestChara* hero = makeChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  hero->createModels(2, -1);
  ASSERT_TRUE(setUp(hero));
  int first = 0;
  int second = 0;
  // One counter per slot tells which slot's parts were reset.
  hero->slotAt(0)->parts.push(new ("SM_PARTS") CountingPart(&first));
  hero->slotAt(1)->parts.push(new ("SM_PARTS") CountingPart(&second));
  EventActorSimpleModel* a = actor(0, "HERO");
  // An inactive character changes its slot without resetting any parts, so both counters stay at
  // 0.
  hero->setActive(false);
  a->setModelType(2);
  EXPECT_EQ(first + second, 0);
  hero->setActive(true);
  // Back to the first slot, now active: its part is reset once, and that of the slot being left is
  // not.
  a->setModelType(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  a->setModelType(2);
  EXPECT_EQ(second, 1);
  // A type that changes nothing resets nothing.
  a->setModelType(3);
  // Types 2 and 3 share a slot, so the sum stays at one reset for each part.
  EXPECT_EQ(first + second, 2);
}

TEST_F(EventCharacterTest, ResetMovementLetsTheCharacterSettle) {
  // Built by hand, since makeChara() gives a plain TestChara without the counter.
  auto* chara = new ("TestChara") SettlingChara(root_, "HERO", ActorBase::kCategoryHero, ActorBase::kClassHero, 40,
                                                "hero.msr");
  chara->createModels(1, -1);
  ASSERT_TRUE(setUp(chara));
  actor(0, "HERO")->resetMovement();
  EXPECT_EQ(chara->settles, 1);
}

TEST_F(EventCharacterTest, CampColourTrueIsTheOtherCampAndFalseThePlayers) {
  TestChara* enemy = readyChara("ENEMY", ActorBase::kCategoryEnemy, ActorBase::kClassEnemy);
  EventActorSimpleModel* a = actor(1, "ENEMY");
  a->setCampColor(true);
  EXPECT_EQ(enemy->getTeam(), 1);
  // The mask has one bit per team with the character's own cleared: for team 1 that is bit value
  // 2, hence ~2, and for team 0 it is ~1.
  EXPECT_EQ(enemy->getHostileTeams(), ~2u);
  a->setCampColor(false);
  EXPECT_EQ(enemy->getTeam(), 0);
  EXPECT_EQ(enemy->getHostileTeams(), ~1u);
}

// A character with hit points.
class StatusChara final : public TestChara {
public:
  using TestChara::TestChara;
  // Returns the member itself, so the test reads the same hit points that the event actor changes.
  CharaStatus* getStatus() override { return &status; }
  CharaStatus status{nullptr};
};

TEST_F(EventCharacterTest, GeneralFunctionZeroHalvesAHerosHitPointsLeavingOne) {
  auto* hero = new ("TestChara") StatusChara(root_, "HERO", ActorBase::kCategoryHero, ActorBase::kClassHero, 40,
                                             "hero.msr");
  auto* enemy = new ("TestChara") StatusChara(root_, "ENEMY", ActorBase::kCategoryEnemy, ActorBase::kClassEnemy, 40,
                                              "hero.msr");
  hero->status.setMaxHp(100.0f);
  enemy->status.setMaxHp(100.0f);
  EventActorSimpleModel* heroActor = actor(0, "HERO");
  EventActorSimpleModel* enemyActor = actor(1, "ENEMY");
  struct Case {
    float hp;
    std::int32_t function;
    float heroAfter;
  };
  // 10 becomes 5. Half of 1 is 0.5 and half of 1.5 is 0.75; both are raised to 1, so the event
  // cannot kill the hero. Functions 6 and 1 leave the hit points alone.
  for (const Case c : {Case{10.0f, 0, 5.0f}, Case{1.0f, 0, 1.0f}, Case{1.5f, 0, 1.0f}, Case{10.0f, 6, 10.0f},
                       Case{10.0f, 1, 10.0f}}) {
    // Set again in each row, so the halvings do not add up.
    hero->status.setHp(c.hp, 0);
    enemy->status.setHp(c.hp, 0);
    heroActor->generalFunction(c.function);
    enemyActor->generalFunction(c.function);
    EXPECT_FLOAT_EQ(hero->status.getHp(), c.heroAfter) << c.hp << " " << c.function;
    // The enemy gets the same calls and keeps its value with every function in the table.
    EXPECT_FLOAT_EQ(enemy->status.getHp(), c.hp);
  }
}

TEST_F(EventCharacterTest, ControllerModeTwoIsForHeroesOnly) {
  TestChara* hero = readyChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  TestChara* enemy = readyChara("ENEMY", ActorBase::kCategoryEnemy, ActorBase::kClassEnemy);
  // Both get both controllers, so a refusal for the enemy cannot be blamed on a missing one.
  for (TestChara* chara : {hero, enemy}) {
    chara->addController(new ("TestController") TestController(chara, CON_PAD));
    chara->addController(new ("TestController") TestController(chara, CON_AI));
  }
  EventActorSimpleModel* heroActor = actor(0, "HERO");
  EventActorSimpleModel* enemyActor = actor(1, "ENEMY");
  enemyActor->setControllerMode(1);
  EXPECT_EQ(enemyActor->getControllerMode(), 1);
  enemyActor->setControllerMode(2);
  // A refused mode leaves the one before in place. The same holds for 7, which is no mode at all.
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
  // 15 steps of 1/30 second make 0.5 seconds; at a speed of pi/2 that is an angle of pi/4.
  for (int i = 0; i < 15; ++i) a->update(1.0f / 30.0f);
  // Half a second: an eighth of the turn, from +z toward +x.
  const ovn::math::Vector4 at = a->getPosition();
  // 2 * sin(pi/4) and 2 * cos(pi/4) are both about 1.414, so the walker is still on the circle of
  // radius 2.
  EXPECT_NEAR(at.x, 2.0f * std::sin(kPi / 4.0f), 1e-3f);
  EXPECT_NEAR(at.z, 2.0f * std::cos(kPi / 4.0f), 1e-3f);
  // Facing the way of travel: the tangent (cos, 0, -sin) of the angle.
  const ovn::math::Vector4 facing = ovn::math::matrixFromAngles(a->getRotation()).row[2];
  // About 0.707 on x and -0.707 on z, at right angles to the line from the centre.
  EXPECT_NEAR(facing.x, std::cos(kPi / 4.0f), 1e-3f);
  EXPECT_NEAR(facing.z, -std::sin(kPi / 4.0f), 1e-3f);
  a->stopCircleWalk();
  EXPECT_FALSE(a->isCircleWalking());

  // Speed 0: placed at the start, the rotation left as it was.
  a->setRotation({0.0f, 30.0f, 0.0f, 0.0f}, false);
  // Read back instead of compared with 30, because setRotation() converts the degrees it is given.
  const ovn::math::Vector4 turned = a->getRotation();
  // Centre (1, 0, 1) and start (1, 0, 3): a centre away from the origin shows that positions are
  // relative to it.
  a->setCircleWalk({1.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 3.0f, 0.0f}, 0.0f, 1.0f);
  a->startCircleWalk("EVT_WALK");
  for (int i = 0; i < 10; ++i) a->update(1.0f / 30.0f);
  EXPECT_NEAR(a->getPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(a->getPosition().z, 3.0f, 1e-5f);
  // Compared exactly: at speed 0 there is no direction of travel, so the rotation must not be
  // written at all.
  EXPECT_EQ(a->getRotation().y, turned.y);
}

TEST_F(EventCharacterTest, TransformForwardingAndTheOffsetOfAMissingNode) {
  TestChara* hero = readyChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  EventActorSimpleModel* a = actor(0, "HERO");
  a->setRotation({90.0f, 0.0f, 0.0f, 5.0f}, false);
  // With false the angles are degrees, so 90 arrives as pi/2. The fourth component, 5, is dropped.
  EXPECT_NEAR(hero->getRotation().x, kPi / 2.0f, 1e-6f);
  EXPECT_EQ(hero->getRotation().w, 0.0f);
  // With true the angles are already radians and are passed on as they are.
  a->setRotation({0.0f, kPi / 2.0f, 0.0f, 0.0f}, true);
  a->setPosition({1.0f, 2.0f, 3.0f, 0.0f}, 0.5f);
  // The character has the new position right after the call, with no update needed.
  EXPECT_EQ(hero->getPosition().y, 2.0f);
  // A quarter turn about y takes +z to +x; the translation is not applied.
  const ovn::math::Vector4 turned = a->transformOffset({0.0f, 0.0f, 1.0f, 0.0f}, nullptr);
  // The position set above is (1, 2, 3); had it been added, x would be 2 and not 1.
  EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
  EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
  // A node the model lacks: the offset as given.
  const ovn::math::Vector4 plain = a->transformOffset({0.0f, 0.0f, 1.0f, 0.0f}, "NO_SUCH_NODE");
  EXPECT_EQ(plain.z, 1.0f);
  EXPECT_FALSE(a->hasNode("NO_SUCH_NODE"));
  EXPECT_TRUE(a->hasNode("Head"));
  a->setVisible(false);
  EXPECT_FALSE(a->isVisible());
  // A hidden character does not respond to control either.
  EXPECT_FALSE(hero->hasActorFlag(ActorBase::kActorControllable));
  a->setVisible(true);
  EXPECT_TRUE(a->isVisible());
  // The character goes: the actor is invalid and answers its defaults.
  manager_->removeActor(hero);
  EXPECT_FALSE(a->isValid());
  // The ids answer -1 and the position zero, so callers need not check validity before each query.
  EXPECT_EQ(a->getCharaId(), -1);
  EXPECT_EQ(a->getStateId(), -1);
  a->setPosition({5.0f, 5.0f, 5.0f, 0.0f}, 0.0f);
  // The position set just before is not remembered for the missing character.
  EXPECT_EQ(a->getPosition().x, 0.0f);
}

TEST_F(EventCharacterTest, OperationsForwardToTheCharacter) {
  auto* hero = new ("TestChara") LoggingChara(root_, "HERO", ActorBase::kCategoryHero, ActorBase::kClassHero, 40,
                                              "hero.msr");
  hero->createModels(1, -1);
  ASSERT_TRUE(setUp(hero));
  readyChara("FRIEND", ActorBase::kCategoryHero, ActorBase::kClassHero);
  EventActorSimpleModel* a = actor(0, "HERO");
  EventActor* other = actor(0, "FRIEND");
  // An event actor of the camera's kind with no character behind it, for the rows that aim at the
  // camera.
  EventActor camera(6, "CAMERA", -1);
  const ovn::math::Vector4 up{0.0f, 1.5f, 0.0f, 0.0f};
  const ovn::math::Vector4 side{2.0f, 0.0f, 0.0f, 0.0f};
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> calls;
  };
  // Each row gives an operation and the exact calls the character must receive; an empty list
  // means that nothing may arrive. For example, startTalk(1, 2) becomes slot 0, time counting on
  // and mode 2, and the effect's line lists the matching hash, attach 4, part 1, the offset's y
  // and the direction's x. A finish ends the eye look at speed 0.
  const Case cases[] = {
      {"main weapon", [&] { a->setWeaponVisible("MAIN_WEAPON", false); }, {"partShown 0 0"}},
      {"sub weapon", [&] { a->setWeaponVisible("SUB_WEAPON", true); }, {"partShown 1 1"}},
      {"other weapon name", [&] { a->setWeaponVisible("THIRD_WEAPON", true); }, {}},
      {"weapon by index", [&] { a->setWeaponVisibleByIndex(1, true, false); }, {"partShown 1 1"}},
      {"weapon part through the model", [&] { a->setWeaponVisibleByIndex(1, true, true); }, {}},
      {"talk start", [&] { a->startTalk(1, 2); }, {"talk 0 1 2"}},
      {"talk end", [&] { a->stopTalk(); }, {"stopMouth"}},
      {"face", [&] { a->changeFace(3); }, {"face 3 1."}},
      {"parts", [&] { a->setPartsVisible("HOOD", false); }, {"switch HOOD 0"}},
      {"eye aim", [&] { a->eyeAimControlOn(0.5f, other, "Head", up, 3); }, {"eyes FRIEND Head 1.5 3 0.5"}},
      {"eye aim at the camera", [&] { a->eyeAimControlOn(0.5f, &camera, "Head", up, 3); }, {}},
      {"eye aim without a target", [&] { a->eyeAimControlOn(0.5f, nullptr, nullptr, up, 3); }, {}},
      {"eye aim end", [&] { a->eyeAimControlOff(2.0f); }, {"eyesOff 2."}},
      {"attached effect", [&] { a->playAttachedEffect("EF_SPARK", 4, up, side, 1); }, {"effect 1 4 1 1.5 2."}},
      {"finish", [&] { a->finish(); }, {"eyesOff 0."}},
  };
  for (const Case& c : cases) {
    // Cleared first, so calls from the set-up or an earlier row are not counted.
    hero->calls.clear();
    c.act();
    EXPECT_EQ(hero->calls, c.calls) << c.what;
  }
  // Gone: nothing reaches it.
  manager_->removeActor(hero);
  a->changeFace(1);
  a->startTalk(1, 1);
  // After the removal the operations above return quietly and the query turns false.
  EXPECT_FALSE(a->characterQuery());
}

TEST_F(EventCharacterTest, TheCharacterKeepsWhatTheEventSets) {
  auto* hero = new ("TestChara") LoggingChara(root_, "HERO", ActorBase::kCategoryHero, ActorBase::kClassHero, 40,
                                              "hero.msr");
  hero->createModels(1, -1);
  ASSERT_TRUE(setUp(hero));
  // The enemy logs its calls as well, so the last check can show that a refused face change really
  // sent nothing.
  auto* enemy = new ("TestChara") LoggingChara(root_, "ENEMY", ActorBase::kCategoryEnemy, ActorBase::kClassEnemy, 40,
                                               "hero.msr");
  enemy->createModels(1, -1);
  ASSERT_TRUE(setUp(enemy));
  EventActorSimpleModel* a = actor(0, "HERO");
  EXPECT_TRUE(a->characterQuery());

  a->setModelOption(true);
  EXPECT_EQ(hero->getModel(-1)->getModelOption(), 1);
  a->setModelOption(false);
  EXPECT_EQ(hero->getModel(-1)->getModelOption(), 0);

  a->setStatusFlag(3, true);
  EXPECT_TRUE(hero->hasStatus(3));
  a->setStatusFlag(3, false);
  EXPECT_FALSE(hero->hasStatus(3));
  a->setStatusFlag(40, true);  // no such item
  EXPECT_FALSE(hero->hasStatus(40));

  a->startOnce();
  // startOnce() takes the character over with value -1 and weapon mode 2. finish() below must end
  // both the event mode and the weapon's event state.
  EXPECT_TRUE(hero->isInEventMode());
  EXPECT_EQ(hero->getEventModeValue(), -1);
  EXPECT_EQ(hero->getEventWeaponMode(), 2);
  EXPECT_TRUE(hero->isEventWeaponOn());
  a->finish();
  EXPECT_FALSE(hero->isInEventMode());
  EXPECT_FALSE(hero->isEventWeaponOn());

  // The opacity fades from the start to the end over the time.
  a->setTransparency(0.25f, 1.0f, 0.25f);
  // The call adds the fade to the character's components; until then there is nothing to find.
  auto* fade = static_cast<ModelFadeComponent*>(hero->getComponents().find(ModelFadeComponent::kKind, 0));
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(fade->isFading());
  // Sixteen frames are enough to pass the quarter second, after which the opacity rests exactly on
  // its end value.
  for (int i = 0; i < 16; ++i) fade->update(kFrame);
  EXPECT_FALSE(fade->isFading());
  EXPECT_EQ(fade->getOpacity(), 0.25f);

  // The float damage fills the state's block and enters it.
  a->floatDamageStart({1.0f, 2.0f, 3.0f, 0.0f}, 4.0f, 9, 2);
  auto* floating = static_cast<TestFloatState*>(hero->findState(47));
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->entered, 1);
  EXPECT_EQ(hero->getCurrentStateId(), 47u);
  // The arguments land in this order: source position, upward speed 4, gravity 9, motion speed 2.
  EXPECT_EQ(floating->request.sourcePosition.z, 3.0f);
  EXPECT_EQ(floating->request.launchVelocity.y, 4.0f);
  EXPECT_EQ(floating->request.gravity, 9.0f);
  EXPECT_EQ(floating->request.motionSpeed, 2.0f);
  // The event commands' float damage: up and away at their speeds, the
  // motion at its own speed, the state entered again.
  a->eventFloatDamage({5.0f, 0.0f, 0.0f, 0.0f}, 6.0f, 7.0f, 8.0f);
  // The state was already current and is entered once more, so a second hit during the float
  // starts it again.
  EXPECT_EQ(floating->entered, 2);
  EXPECT_EQ(floating->request.sourcePosition.x, 5.0f);
  EXPECT_EQ(floating->request.launchVelocity.y, 6.0f);
  // Here the three numbers are the upward speed, the speed away and the gravity. The motion speed
  // of 1 replaces the 2 left in the block by the first call.
  EXPECT_EQ(floating->request.launchVelocity.z, 7.0f);
  EXPECT_EQ(floating->request.gravity, 8.0f);
  EXPECT_EQ(floating->request.motionSpeed, 1.0f);

  // Without a move collision there is no gravity to switch.
  a->setGravity(true);
  // Switched on and still reported off: the answer comes from the collision and not from the last
  // request.
  EXPECT_FALSE(a->isGravityEnabled());

  // Only heroes and mobs change their face.
  actor(1, "ENEMY")->changeFace(2);
  EXPECT_TRUE(enemy->calls.empty());
}

TEST_F(EventCharacterTest, ASpawnedMobTalksWithItsFace) {
  auto* spawn = static_cast<EventActorSimpleModel*>(factory_.create(2, "EVT_MOB", 40, 0));
  auto* mob = static_cast<Actor_Mob*>(spawn->object());
  ASSERT_NE(mob, nullptr);
  ASSERT_TRUE(setUp(mob));
  spawn->startTalk(1, 1);
  // The talk goes to the mob's own face control, starting with its time at 0.
  EXPECT_EQ(mob->face().getTalkState(), FaceControl::kTalkStart);
  EXPECT_EQ(mob->face().getTalkTime(), 0.0f);
  spawn->stopTalk();
  // Stopping brings the face back to idle.
  EXPECT_EQ(mob->face().getTalkState(), FaceControl::kTalkIdle);
}

TEST_F(EventCharacterTest, SightAtTheCameraLooksAlongItsView) {
  ovn::test::ModelSetupSpec spec;
  spec.modelFile = "hero.mdl";
  spec.motions = {{"m0.mtb", "MOT_0001"}};
  spec.sightJoint = "Head";
  spec.sightJoints = {{"Head", 1.0f, 1.0f}};
  // Added before makeChara(), whose last argument names this file. The joints in it are what the
  // sight control has to turn.
  addFile("sight.msr", ovn::test::writeModelSetup(spec));
  TestChara* hero = makeChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero, 40, "sight.msr");
  ASSERT_TRUE(setUp(hero));
  // Created after the set-up, when the model with the sight joints is there.
  hero->createSightControl(-1);
  readyChara("FRIEND", ActorBase::kCategoryHero, ActorBase::kClassHero);
  EventActorSimpleModel* a = actor(0, "HERO");
  EventActor camera(6, "CAMERA", -1);
  const std::uint32_t looks = ActorSimpleModel::kLookAtOn | ActorSimpleModel::kLookAlongCamera;
  a->sightControlOn(0.2f, &camera, nullptr, {}, 0);
  // Masked with both bits, so the character's other flags do not matter. Looking at the camera
  // needs the two together.
  EXPECT_EQ(hero->getFlags2() & looks, looks);
  EXPECT_TRUE(a->isSightOn());
  // Another actor's look takes over from the camera's.
  a->sightControlOn(0.2f, actor(0, "FRIEND"), "Head", {}, 0);
  // The bit for looking along the camera must go, or the character would keep following the view
  // instead of the friend.
  EXPECT_EQ(hero->getFlags2() & looks, ActorSimpleModel::kLookAtOn);
  // Back to the camera first, so that switching off has both bits to clear.
  a->sightControlOn(0.2f, &camera, nullptr, {}, 0);
  a->sightControlOff(0.1f);
  EXPECT_EQ(hero->getFlags2() & looks, 0u);
}

TEST_F(EventCharacterTest, ATerritoryUnitDecidesWhetherItsCharacterIsDefeated) {
  TestChara* enemy = readyChara("ENEMY", ActorBase::kCategoryEnemy, ActorBase::kClassEnemy);
  TestChara* player = readyChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  EventActorSimpleModel* enemyActor = actor(1, "ENEMY");
  EventActorSimpleModel* playerActor = actor(0, "HERO");
  // Without a territory: the dead bit.
  enemy->addActorFlags(ActorBase::kActorDefeated);
  EXPECT_TRUE(enemyActor->isDefeated());
  StageData set;
  ASSERT_NE(TerritoryManager::create(root_, &set, "st001", 0, false, true, 0, 1, 1, 2), nullptr);
  // The territory alone changes nothing: with no unit of this name the dead bit still decides.
  EXPECT_TRUE(enemyActor->isDefeated());  // no unit of its name
  auto* unit = new ("SpCharaInfo") SpCharaInfo("ENEMY");
  TerritoryManager::instance()->addUnplaced(unit);
  // The dead bit is still set here, so the false shows that the unit's answer replaces it.
  EXPECT_FALSE(enemyActor->isDefeated());  // the unit still has strength
  // Taken away, so the two true answers below can come from the unit alone: first from a ratio of
  // 0, then from its defeated flag at a ratio of 0.4.
  enemy->removeActorFlags(ActorBase::kActorDefeated);
  unit->hpRatio = 0.0f;
  EXPECT_TRUE(enemyActor->isDefeated());
  unit->hpRatio = 0.4f;
  unit->defeated = true;
  EXPECT_TRUE(enemyActor->isDefeated());
  // The player goes by its dead bit alone.
  TerritoryManager::instance()->addUnplaced(new ("SpCharaInfo") SpCharaInfo("HERO"));
  player->markAsPlayer();
  // Not defeated as long as the dead bit is clear.
  EXPECT_FALSE(playerActor->isDefeated());
  player->addActorFlags(ActorBase::kActorDefeated);
  // Defeated although nothing was changed on the HERO unit: for the player the unit is not asked.
  EXPECT_TRUE(playerActor->isDefeated());
}

TEST_F(EventCharacterTest, TheAreaCentreNodeIsTheGadgetOfTheCharactersArea) {
  TestChara* hero = readyChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  EventActorSimpleModel* a = actor(0, "HERO");
  ASSERT_NE(GadgetManager::createInstance(root_), nullptr);
  // The group's name is what ties it to an area: below, the character's area is the hash of this
  // same name.
  GadgetGroup* group = GadgetManager::getInstance()->addGroup("AREA_A");
  ASSERT_NE(group, nullptr);
  auto* centre = new ("GadgetBase") GadgetBase(group, "CENTRE", ActorBase::kCategoryGadget, group->id(), 1);
  centre->setPosition({5.0f, 1.0f, 7.0f, 0.0f});
  centre->setRotation({0.0f, 0.5f, 0.0f, 0.0f});
  // One frame runs with the gadget in place before the first lookup.
  ovn::test::runExecuteFrame(root_, kFrame);
  const char* node = EventActorSimpleModel::kAreaCentreNode;
  // Outside every area (no area loader): zero.
  EXPECT_EQ(a->getNodePosition(node).x, 0.0f);
  hero->setArea(static_cast<std::int32_t>(ovn::crc32String("AREA_A")), 0);
  // The position and rotation are those of the gadget, not of the character, which was not moved.
  EXPECT_EQ(a->getNodePosition(node).x, 5.0f);
  EXPECT_EQ(a->getNodePosition(node).z, 7.0f);
  EXPECT_EQ(a->getNodeRotation(node).y, 0.5f);
  hero->setArea(static_cast<std::int32_t>(ovn::crc32String("AREA_B")), 0);
  // An area without a group answers zero again, and the earlier gadget's place is not kept.
  EXPECT_EQ(a->getNodePosition(node).x, 0.0f);
}

TEST_F(EventCharacterTest, RemovedFromTheEnemyTargetsByItsName) {
  readyChara("HERO", ActorBase::kCategoryHero, ActorBase::kClassHero);
  EventActorSimpleModel* a = actor(0, "HERO");
  a->removeFromEnemyTargets();  // no enemy manager: nothing
  EnemyManager* enemies = EnemyManager::create(root_);
  ASSERT_NE(enemies, nullptr);
  a->removeFromEnemyTargets();
  // The manager remembers the hash of the name and not the character itself.
  EXPECT_TRUE(enemies->isTargetRemoved(ovn::crc32String("HERO")));
  // Destroyed here, so the manager does not stay behind for the tests that follow.
  EnemyManager::destroy();
}

}  // namespace
}  // namespace vask::test
