// The 3D scenes' actors over the stage: which character a "Player"
// sequence binds, what a scene takes over and gives back, the scene's
// motions in the character's pool, the camera animation's speed under the
// cut's rates, and the enemy group's visibility without the special-skill
// control. The scenes are read from documents and played as the 3D event
// manager plays them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/boot_pools.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_simple_model.h"
#include "game/camera/camera_controller.h"
#include "game/event/actor/event3d_actor_camera.h"
#include "game/event/actor/event3d_actor_enemy.h"
#include "game/event/actor/event3d_actor_hero.h"
#include "game/event/actor/event3d_game_services.h"
#include "game/event/event3d/event3d_actor_factory.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_services.h"
#include "game/event/event3d/event3d_task.h"
#include "game/resource/animated_model.h"
#include "tests/game/event/actor/event_actor_fixture.h"
#include "tests/support/event3d_document_writer.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::Event3dXmlAttributes;
using ovn::test::Event3dXmlCut;
using ovn::test::Event3dXmlDocument;
using ovn::test::Event3dXmlSequence;

// Loads small 3D-event scene documents, plays them against characters on the test stage and
// compares those characters before, during and after the scene. load() writes one cut and makes
// the task from it, prepare() polls that task until it is prepared, play() starts it and
// sceneFrame() moves it on by one frame. The tests share task_ and read its actors through
// actorAt(), so load() has to come before the other scene helpers. Characters are made before
// load(), because the scene's sequences look them up by name.
constexpr const char* kEvent3dHeroTestScene = "ev_heroes";

class Event3dHeroTest : public EventActorFixture {
protected:
  void SetUp() override {
    EventActorFixture::SetUp();
    // The services are set before a test can load a scene and stay until its task is gone.
    setEvent3dServices(&event3dGameServices());
  }
  void TearDown() override {
    // Reverse of the set-up: the task is destroyed while the services and the stage still exist,
    // then the services are cleared, then the stage goes.
    task_.reset();
    setEvent3dServices(nullptr);
    EventActorFixture::TearDown();
  }
  TestChara* readyHero(const char* name) {
    TestChara* chara = makeChara(name, ActorBase::kCategoryHero, ActorBase::kClassHero);
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a helper
    // returning a pointer cannot do. A failed set-up is reported, but the test goes on.
    EXPECT_TRUE(setUp(chara));
    chara->setActive(true);
    return chara;
  }
  // One cut of 30 frames (deltaRate given) holding the sequences.
  Event3dTask* load(const std::vector<Event3dXmlAttributes>& sequences, const char* mainActor,
                    const char* deltaRate = "1.0") {
    Event3dXmlDocument document;
    Event3dXmlCut cut = ovn::test::event3dCut("c0", 0.0f, 30.0f);
    // Passed as text, as it stands in the document. With "0.5" the cut runs at half rate, which
    // the camera test needs to tell this factor from the play rate.
    cut.attributes.push_back({"deltaRate", deltaRate});
    for (const Event3dXmlAttributes& attributes : sequences) {
      Event3dXmlSequence sequence;
      sequence.attributes = attributes;
      // Every sequence gets one section named "main" with nothing further in it, so the tests
      // exercise the binding of actors and not the content of sections.
      sequence.sections.push_back({{{"name", "main"}}, {}});
      cut.sequences.push_back(sequence);
    }
    document.cuts.push_back(cut);
    const std::string bytes = ovn::test::event3dDocument(document);
    // The new task is built before reset() deletes an earlier one, so for a moment both exist when
    // a test loads twice.
    task_.reset(new ("Event3dTask") Event3dTask(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                                kEvent3dHeroTestScene, Event3dTask::kKindAbsolute, 1,
                                                static_cast<std::int32_t>(ovn::crc32String(mainActor))));
    return task_.get();
  }
  bool prepare() {
    // Each round polls the task and lets the stage settle, since loading needs both to move. The
    // limit of 200 turns a scene that does not get ready into a false result instead of an endless
    // loop.
    for (int i = 0; i < 200 && task_->getState() != Event3dTask::kStatePrepared; ++i) {
      task_->pollReady();
      settle();
    }
    return task_->getState() == Event3dTask::kStatePrepared;
  }
  // The && keeps play() from being called on a task that did not reach the prepared state.
  bool play() { return prepare() && task_->play({}, {}, 0, 0, "", "", "", -1); }
  // One frame in the order execute, update, lateUpdate, all with the same time step. Results are
  // checked after the whole round.
  void sceneFrame() {
    task_->execute(kFrame);
    task_->update(kFrame);
    task_->lateUpdate(kFrame);
  }
  // The index is the position in the list given to load(). Two sequences may answer with the same
  // actor.
  Event3dActor* actorAt(std::uint32_t sequence) const {
    return task_->getCut(0)->getSequences()[sequence]->getActor();
  }

  std::unique_ptr<Event3dTask> task_;
};

TEST_F(Event3dHeroTest, PlayerSequencesBindTheMainActorOrTheCharacterOfTheirTarget) {
  TestChara* main = readyHero("HERO_A");
  TestChara* other = readyHero("HERO_B");
  load({{{"name", "Player"}, {"id", "0"}},
        {{"name", "Player"}, {"target", "HERO_B"}, {"id", "0"}},
        {{"name", "Player"}, {"target", "HERO_B"}, {"id", "2"}},
        {{"name", "Player"}, {"target", "HERO_B"}, {"id", "0"}},
        {{"name", "Player"}, {"target", "NOBODY"}, {"id", "1"}}},
       "HERO_A");
  ASSERT_TRUE(prepare());
  // dynamic_cast answers null for an actor of another class, so the ASSERT below covers both a
  // missing actor and a wrong one before the pointers are used.
  auto* own = dynamic_cast<Event3dActorHero*>(actorAt(0));
  auto* body = dynamic_cast<Event3dActorHero*>(actorAt(1));
  auto* part = dynamic_cast<Event3dActorHero*>(actorAt(2));
  auto* nobody = dynamic_cast<Event3dActorHero*>(actorAt(4));
  ASSERT_TRUE(own && body && part && nobody);
  // Five sequences but four actors: numbers 1 and 3 have the same target and id and share one,
  // while number 2 differs from them by its id and gets its own.
  EXPECT_EQ(task_->getActorFactory()->count(), 4u);
  EXPECT_EQ(actorAt(3), body);
  EXPECT_NE(part, body);

  // Sequence 0 has no target, so it takes the main actor's name given to the task, here HERO_A.
  EXPECT_TRUE(own->usesMainActor());
  EXPECT_EQ(own->character(), main);
  EXPECT_EQ(own->getActorHandle().get<ActorBase>(), main);
  EXPECT_FALSE(body->usesMainActor());
  EXPECT_EQ(body->character(), other);
  EXPECT_EQ(part->character(), other);
  EXPECT_EQ(part->heroSlot(), 2);
  // Ids 0 and 1 refer to the player and id 2 does not, although body and part are bound to the
  // same character.
  EXPECT_TRUE(body->refersToPlayer());
  EXPECT_FALSE(part->refersToPlayer());
  // A target naming no character binds nothing: every operation is empty.
  EXPECT_EQ(nobody->character(), nullptr);
  // Still true with nothing bound, so a caller must not take it as proof that character() is
  // non-null.
  EXPECT_TRUE(nobody->refersToPlayer());
  EXPECT_FALSE(nobody->isVisible());
  EXPECT_EQ(nobody->getModel(), nullptr);
  EXPECT_EQ(nobody->playEffect("fx", {}, {}, 1.0f, true, 0.0f), -1);

  // The bound character going away leaves the actor without a character.
  other->destroyNow();
  // The actor notices the destruction and does not keep a dangling pointer; its position then
  // reads as zero. The test must not use `other` after this point.
  EXPECT_EQ(body->character(), nullptr);
  EXPECT_FLOAT_EQ(body->getPosition().x, 0.0f);
}

TEST_F(Event3dHeroTest, AfterTheSceneTheHeroHasItsVisibilityAndFlagsBack) {
  TestChara* hero = readyHero("HERO_A");
  TestChara* other = readyHero("HERO_B");
  // Hidden, root motion not given, the rotation's root flag off.
  hero->setPresent(false);
  hero->addActorFlags(ActorSimpleModel::kRootNotGiven);
  hero->removeActorFlags(ActorSimpleModel::kRootRotation);
  // Taken after the three changes above, so the end of the test compares with this unusual state
  // and not with a character's defaults.
  const std::uint32_t flagsBefore = hero->getActorFlags();
  const bool otherShown = other->isPresent();
  load({{{"name", "Player"}, {"id", "0"}}, {{"name", "Player"}, {"target", "HERO_B"}, {"id", "1"}}}, "HERO_A");
  ASSERT_TRUE(play());
  sceneFrame();
  // In the scene: taken over, shown, its root motion given.
  EXPECT_TRUE(hero->isInEventMode());
  EXPECT_TRUE(hero->isPresent());
  EXPECT_FALSE(hero->hasActorFlag(ActorSimpleModel::kRootNotGiven));
  // During the scene the value is 3 (binary 011) and after it 7 (binary 111), so the bit of value
  // 4 is what the scene takes away and gives back.
  EXPECT_EQ(hero->getFacialFlags(), 3u);
  EXPECT_FALSE(hero->isComponentAEnabled());
  // Id 1 is placed and shown but not taken over.
  EXPECT_FALSE(other->isInEventMode());
  // Switches on a root flag the test had removed. This makes the comparison of flags at the end
  // stricter, since the scene now has one more bit to undo.
  actorAt(0)->setReferenceEnabled(true);
  EXPECT_TRUE(hero->hasActorFlag(ActorSimpleModel::kRootRotation));

  // Runs until the task is back in the prepared state, which is how the end of the scene shows.
  // The frame above matters: had the task still been prepared, this loop would not run at all.
  for (int i = 0; i < 100 && task_->getState() != Event3dTask::kStatePrepared; ++i) sceneFrame();
  ASSERT_EQ(task_->getState(), Event3dTask::kStatePrepared);
  EXPECT_FALSE(hero->isInEventMode());
  EXPECT_FALSE(hero->isPresent());
  // Comparing the whole word covers both directions at once: kRootNotGiven must be set again and
  // kRootRotation cleared again.
  EXPECT_EQ(hero->getActorFlags(), flagsBefore);
  EXPECT_EQ(hero->getFacialFlags(), 7u);
  EXPECT_TRUE(hero->isComponentAEnabled());
  EXPECT_TRUE(hero->isComponentBEnabled());
  EXPECT_EQ(other->isPresent(), otherShown);
}

TEST_F(Event3dHeroTest, TheScenesMotionsPlayFromTheCharactersPoolUntilRelease) {
  TestChara* hero = readyHero("HERO_A");
  load({{{"name", "Player"}, {"id", "0"}}}, "HERO_A");
  auto* actor = dynamic_cast<Event3dActorHero*>(actorAt(0));
  ASSERT_NE(actor, nullptr);
  actor->addMotion("root.mtb", 0);
  actor->addMotion("root.mtb", 1);
  actor->addMotion(nullptr, 0);
  // Three calls leave one file: the same name with another second argument is not added twice, and
  // a null name is ignored.
  ASSERT_EQ(actor->motionFiles().count(), 1u);
  ASSERT_TRUE(prepare());
  // The group is the hash of the scene's name, so the motions of one scene can be taken out of the
  // pool together.
  EXPECT_EQ(actor->motionGroupId(), ovn::crc32String(kEvent3dHeroTestScene));
  // Played through the character itself, which shows that the file is in its pool and not just
  // known to the event actor.
  ASSERT_TRUE(hero->playPoolMotion(0, 1.0f, "root.mtb", 0.0f, 1.0f, 0.0f, -1.0f, false, true));
  // Empties layer 0, so the motion found there below can come from the event actor's own call
  // alone.
  hero->getModel(-1)->stopMotion(0);
  actor->playMotion(0, 1.0f, "root.mtb", 0.0f, 2.0f, 0.0f, -1.0f, false, true);
  EXPECT_GE(hero->getModel(-1)->getMotionId(0), 0);
  EXPECT_FLOAT_EQ(hero->getModel(-1)->getMotionSpeed(0), 2.0f);
  actor->release();
  EXPECT_EQ(actor->motionGroupId(), 0u);
  // The same call that succeeded before release() now fails, because the scene's motions have left
  // the pool.
  EXPECT_FALSE(hero->playPoolMotion(0, 1.0f, "root.mtb", 0.0f, 1.0f, 0.0f, -1.0f, false, true));
}

TEST_F(Event3dHeroTest, ACameraAnimationRunsAtThePlayRateTimesTheDeltaRateTimesItsSpeed) {
  CameraController::createInstance(root_);
  ovn::XscaPool::create();
  const char* const animations[] = {"ev_cam_a"};
  // The controller and this pool must exist before the scene plays. The list carries the scene's
  // name in capitals, and its entry has no file extension, whereas the call below asks for the
  // name with ".xsca".
  ovn::XscaPool::getInstance()->add("EV_HEROES", animations, 1);
  load({{{"name", "Camera"}}, {{"name", "Camera"}, {"target", "x"}}}, "HERO_A", "0.5");
  auto* camera = dynamic_cast<Event3dActorCamera*>(actorAt(0));
  ASSERT_NE(camera, nullptr);
  // The second sequence has a target and still gets the same actor: the scene has one camera.
  EXPECT_EQ(actorAt(1), camera);
  ASSERT_TRUE(play());
  sceneFrame();
  ASSERT_TRUE(getCameraUnit(camera->unit()));
  EXPECT_STREQ(getCameraUnit(camera->unit())->name(), Event3dActorCamera::kUnitName);
  task_->getCut(0)->setPlayRate(2.0f);
  camera->playMotion(0, 0.0f, "ev_cam_a.xsca", 0.0f, 1.0f, 0.0f, -1.0f, false, false);
  // The requested speed of 1 is stored multiplied by the cut's play rate: 1 * 2 = 2.
  EXPECT_FLOAT_EQ(camera->motionSpeed(), 2.0f);
  // Right after the start the unit runs at 2 * 2 = 4, with no delta rate in it. The next update
  // brings in the 0.5 and gives 2.
  EXPECT_FLOAT_EQ(camera->unitSpeed(), 4.0f);
  camera->update(kFrame);
  EXPECT_FLOAT_EQ(camera->unitSpeed(), 2.0f * 0.5f * 2.0f);
  // An animation no list knows does not start: the speed stays.
  camera->playMotion(0, 0.0f, "ev_cam_unknown", 0.0f, 3.0f, 0.0f, -1.0f, false, false);
  EXPECT_FLOAT_EQ(camera->motionSpeed(), 2.0f);
  for (int i = 0; i < 100 && task_->getState() != Event3dTask::kStatePrepared; ++i) sceneFrame();
  // At the end of the scene the camera unit is gone, so its handle no longer resolves.
  EXPECT_FALSE(getCameraUnit(camera->unit()));
  // The task goes before the animation pool it played from. The second reset in TearDown then
  // finds an empty pointer and does nothing.
  task_.reset();
  ovn::XscaPool::destroy();
}

TEST_F(Event3dHeroTest, WithoutTheSpecialSkillControlTheEnemyGroupOnlyKeepsItsVisibility) {
  load({{{"name", "Enemy"}}, {{"name", "Enemy"}, {"target", "y"}}}, "HERO_A");
  auto* enemies = dynamic_cast<Event3dActorEnemy*>(actorAt(0));
  ASSERT_NE(enemies, nullptr);
  // As with the camera, a target makes no second actor: both sequences share the one enemy group.
  EXPECT_EQ(actorAt(1), enemies);
  EXPECT_TRUE(enemies->isVisible());
  enemies->setVisible(false);
  EXPECT_FALSE(enemies->isVisible());
  // These three calls have no special-skill control to reach and must simply return.
  enemies->reactStagger();
  enemies->reactWave({}, {});
  enemies->endReactWave();
  enemies->begin(Vector4{1.0f, 2.0f, 3.0f, 0.0f}, {});
  // Hidden above, visible again after begin(), which also keeps its first argument as the
  // placement.
  EXPECT_TRUE(enemies->isVisible());
  EXPECT_FLOAT_EQ(enemies->placement().z, 3.0f);
}

}  // namespace
}  // namespace vask::test
