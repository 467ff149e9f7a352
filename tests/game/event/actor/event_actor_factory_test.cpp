// The event actor factory: which kinds it makes, the shared identities and
// their counts, setup and update by frames, collection at count 0, and the
// invoker's way to it through the side table.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/actor/event_actor_simple_model.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_invoker.h"
#include "game/stage/game_task.h"
#include "tests/game/event/actor/event_actor_fixture.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace {

// Drives the factory mostly by hand, with no invoker. A create either finds the entry of an
// identity and raises its count or adds a new entry; release lowers the count; update does the
// rest, setting up entries that are not ready and collecting those at count 0 while releaseOnZero_
// is set. Because of that split, the tests place their update calls with care: what is checked
// before an update differs from what is checked after it. The last tests take the same path
// through the invoker, which needs the side table installed first.
class EventActorFactoryTest : public EventActorFixture {
protected:
  // Destroyed with the fixture object, which gtest does after TearDown, so actors still listed
  // outlive the characters and the error list that TearDown destroys.
  EventActorFactory factory_;
};

TEST_F(EventActorFactoryTest, KindsWithoutAnActorGiveNullAndListNothing) {
  for (std::int32_t kind : {6, 11, 13, 15, -1, 99}) {
    EXPECT_EQ(factory_.create(kind, "X", 0, 0), nullptr) << kind;
  }
  // A refused create leaves no empty entry behind, so the release and the find below miss as well
  // and answer null.
  EXPECT_EQ(factory_.entryCount(), 0u);
  EXPECT_EQ(factory_.release(11, "X", 0), nullptr);
  EXPECT_EQ(factory_.find(0, ovn::crc32String("X"), 0), nullptr);
}

TEST_F(EventActorFactoryTest, PlayerIsOneActorOfIndexMinusOne) {
  EventActor* first = factory_.create(0, "PLAYER", 3, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->index(), -1);
  EXPECT_EQ(first->kind(), 0);
  // Both indices fold to -1 (3 above, 7 here), so the second create meets the same identity and
  // raises its count from 1 to 2 instead of adding an entry.
  EXPECT_EQ(factory_.create(0, "PLAYER", 7, 0), first);
  ASSERT_EQ(factory_.entryCount(), 1u);
  EXPECT_EQ(factory_.entryAt(0)->count, 2);
  // Another index of another name is another actor.
  EventActor* other = factory_.create(1, "SOMEONE", 2, 0);
  EXPECT_NE(other, first);
  EXPECT_EQ(other->index(), 2);
}

TEST_F(EventActorFactoryTest, ThePlayersOwnHeroNameIsThePlayer) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  TestChara* hero = makeChara("CH002_N0", ActorBase::kCategoryHero, ActorBase::kClassHero);
  makeChara("CH003_N1", ActorBase::kCategoryHero, ActorBase::kClassHero);
  // This call is what makes the hero the player. CH003_N1 has the same category and class, yet
  // keeps its own name below.
  game->setPlayer(hero);
  // By its name, or by its name id given as the index; kind 14 too.
  for (const auto& [kind, name, index] :
       {std::tuple{0, "CH002_N0", 4}, std::tuple{14, "CH002_N0", 0},
        std::tuple{0, "SOMEONE", static_cast<std::int32_t>(ovn::crc32String("CH002_N0"))}}) {
    // A new factory for each case, because the cases lead to the same PLAYER identity and a shared
    // one could answer a later case with the actor of an earlier one.
    EventActorFactory factory;
    EventActor* actor = factory.create(kind, name, index, 0);
    ASSERT_NE(actor, nullptr);
    EXPECT_STREQ(actor->name().c_str(), "PLAYER") << name;
    // The index given (4, 0 or the name hash) is not kept.
    EXPECT_EQ(actor->index(), -1);
    EXPECT_EQ(static_cast<EventActorSimpleModel*>(actor)->object(), hero) << name;
  }
  {
    // The name itself is the player's hero.
    EventActorFactory factory;
    auto* player = static_cast<EventActorSimpleModel*>(factory.create(14, "PLAYER", -1, 0));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->object(), hero);
    // Kind 14 was asked for, but the actor carries kind 0.
    EXPECT_EQ(player->kind(), 0);
  }
  // Another hero, or kind 1, keeps its name.
  EXPECT_STREQ(factory_.create(0, "CH003_N1", 0, 0)->name().c_str(), "CH003_N1");
  EXPECT_STREQ(factory_.create(1, "CH002_N0", 0, 0)->name().c_str(), "CH002_N0");
}

TEST_F(EventActorFactoryTest, KindTwoSpawnsAMobOfTheIndexAsCharacter) {
  auto* actor = static_cast<EventActorSimpleModel*>(factory_.create(2, "EVT_MOB", 5, 3));
  ASSERT_NE(actor, nullptr);
  // The 5 is used as the character id, so the identity takes index -1, and the release below has
  // to pass -1 to find the entry.
  EXPECT_EQ(actor->index(), -1);
  EXPECT_EQ(actor->spawnCharaId(), 5);
  EXPECT_EQ(actor->spawnValue(), 3);
  EXPECT_TRUE(actor->spawned());
  // The mob stands under the actor's name as soon as create returns; no update has run yet.
  ActorBase* mob = manager_->findActorByNameHash(ActorBase::kCategoryMob, ovn::crc32String("EVT_MOB"));
  ASSERT_NE(mob, nullptr);
  EXPECT_EQ(mob->getCharaId(), 5);
  EXPECT_TRUE(actor->isValid());
  // The spawned mob goes with its actor.
  factory_.release(2, "EVT_MOB", -1);
  // The release only brings the count to 0. The update collects the entry, and the mob goes with
  // it.
  factory_.update(kFrame);
  EXPECT_EQ(factory_.entryCount(), 0u);
  EXPECT_EQ(manager_->findActorByNameHash(ActorBase::kCategoryMob, ovn::crc32String("EVT_MOB")), nullptr);
}

TEST_F(EventActorFactoryTest, ReacquiredInOneFrameBindsAndSetsUpAgain) {
  TestChara* hero = makeChara("HERO_A", ActorBase::kCategoryHero, ActorBase::kClassHero);
  // With the character's model set up beforehand, a single update is enough to make the actor
  // ready.
  ASSERT_TRUE(setUp(hero));
  EventActor* actor = factory_.create(0, "HERO_A", 0, 0);
  factory_.update(kFrame);
  ASSERT_EQ(factory_.entryAt(0)->ready, 1);
  EXPECT_TRUE(actor->isValid());
  // The count goes from 1 to 0, but the entry stays listed until the next update, which leaves the
  // gap that this test uses.
  factory_.release(0, "HERO_A", 0);
  // Made again before the update collects it: the same object, bound again
  // (to the character that now stands under the name) and not ready.
  hero->setName("HERO_GONE");
  // The first hero was renamed before this one is made, so only one character stands under HERO_A
  // when the actor binds again.
  TestChara* second = makeChara("HERO_A", ActorBase::kCategoryHero, ActorBase::kClassHero);
  ASSERT_TRUE(setUp(second));
  EXPECT_EQ(factory_.create(0, "HERO_A", 0, 0), actor);
  EXPECT_EQ(factory_.entryAt(0)->ready, 0);
  EXPECT_EQ(static_cast<EventActorSimpleModel*>(actor)->object(), second);
  factory_.update(kFrame);
  EXPECT_EQ(factory_.entryAt(0)->ready, 1);
  // The second create raised the count to 1 again, so the update above had nothing to collect.
  EXPECT_EQ(factory_.entryCount(), 1u);
}

TEST_F(EventActorFactoryTest, OneUpdateRemovesTheMiddleEntryAndStillSetsUpTheThird) {
  EventActor* a = factory_.create(1, "A", 0, 0);
  factory_.create(1, "B", 0, 0);
  EventActor* c = factory_.create(1, "C", 0, 0);
  factory_.release(1, "B", 0);
  // One pass must both remove B and set up A and C. Removing position 1 moves C there from
  // position 2, so a pass that stepped on regardless would skip C and leave it not ready.
  factory_.update(kFrame);
  ASSERT_EQ(factory_.entryCount(), 2u);
  EXPECT_EQ(factory_.entryAt(0)->actor, a);
  EXPECT_EQ(factory_.entryAt(1)->actor, c);
  EXPECT_EQ(factory_.entryAt(1)->ready, 1);
  EXPECT_TRUE(factory_.areAllReady());
  // Held while the flag is clear, collected once it is set again.
  factory_.releaseOnZero_ = 0;
  factory_.release(1, "A", 0);
  factory_.update(kFrame);
  EXPECT_EQ(factory_.entryCount(), 2u);
  factory_.releaseOnZero_ = 1;
  // No second release is needed: A still stands at count 0, and the flag alone decides whether the
  // update takes it.
  factory_.update(kFrame);
  EXPECT_EQ(factory_.entryCount(), 1u);
}

TEST_F(EventActorFactoryTest, EmptyFactoryIsReadyAndValidAndANewActorIsNotReady) {
  // With no entries, nothing can fail either check, so both answer true.
  EXPECT_TRUE(factory_.areAllReady());
  EXPECT_TRUE(factory_.areAllValid());
  factory_.create(0, "NOBODY", 0, 0);
  // A new entry waits for its first update, even when there is no character to load.
  EXPECT_FALSE(factory_.areAllReady());
  // A name that finds no character: ready at once, never valid.
  factory_.update(kFrame);
  EXPECT_TRUE(factory_.areAllReady());
  EXPECT_FALSE(factory_.areAllValid());
}

TEST_F(EventActorFactoryTest, ReleaseBelowZeroStaysAtZeroWithANoticeAndIsCollected) {
  factory_.releaseOnZero_ = 0;
  factory_.create(1, "A", 0, 0);
  factory_.release(1, "A", 0);
  // Taken after the first, proper release, so that only the notice of the second one is counted.
  const std::uint64_t before = noticeCount();
  // No update has run since the count reached 0, so the entry is still there and its actor is
  // returned.
  ASSERT_NE(factory_.release(1, "A", 0), nullptr);
  EXPECT_EQ(factory_.entryAt(0)->count, 0);
  EXPECT_EQ(noticeCount(), before + 1);
  factory_.releaseOnZero_ = 1;
  factory_.update(kFrame);
  EXPECT_EQ(factory_.entryCount(), 0u);
}

TEST_F(EventActorFactoryTest, ClearEmptiesTheListForNewActors) {
  factory_.create(1, "A", 0, 0);
  factory_.create(1, "B", 0, 0);
  // Both entries have count 1 here: clear drops them without waiting for their releases.
  factory_.clear();
  EXPECT_EQ(factory_.entryCount(), 0u);
  EXPECT_EQ(factory_.find(1, ovn::crc32String("A"), 0), nullptr);
  factory_.update(kFrame);
  EventActor* again = factory_.create(1, "A", 0, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(factory_.entryCount(), 1u);
  // The count starts at 1 again, so nothing of the dropped entry carries over.
  EXPECT_EQ(factory_.entryAt(0)->count, 1);
}

TEST_F(EventActorFactoryTest, TalkReachesTheActorsOfTheCharacterAndTheName) {
  makeChara("TALK_A", ActorBase::kCategoryHero, ActorBase::kClassHero, 7);
  makeChara("TALK_B", ActorBase::kCategoryHero, ActorBase::kClassHero, 7);
  makeChara("TALK_C", ActorBase::kCategoryHero, ActorBase::kClassHero, 8);
  // No update follows, so the talk calls below reach actors that create has bound but that are not
  // yet set up.
  for (const char* name : {"TALK_A", "TALK_B", "TALK_C"}) factory_.create(0, name, 0, 0);
  // Name hash 0 leaves the name open: character id 7 matches TALK_A and TALK_B, giving 2. The hash
  // of TALK_B narrows that to 1, and id 9 belongs to none of them.
  EXPECT_EQ(factory_.notifyTalkStart(7, 1, 0, 0), 2);
  EXPECT_EQ(factory_.notifyTalkStart(7, 1, 0, ovn::crc32String("TALK_B")), 1);
  EXPECT_EQ(factory_.notifyTalkStart(9, 1, 0, 0), 0);
}

// The invoker reaches the factory only through the installed table.
class EventActorInvokerTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    // Installed before the base SetUp and taken out after the base TearDown, so the table is there
    // for the whole life of the base fixture.
    setEventActorSide(&EventActorFactory::invokerSide());
    EventRuntimeTest::SetUp();
  }
  void TearDown() override {
    EventRuntimeTest::TearDown();
    // The table is shared by the whole process. Left installed, it would break the test below that
    // expects the invoker to have none.
    setEventActorSide(nullptr);
  }
};

TEST_F(EventActorInvokerTest, FindsMakesAndReleasesThroughTheTable) {
  // The lookup by hash makes nothing; findActor below makes the actor when it is missing.
  EXPECT_EQ(invoker_->findActorByHash(1, ovn::crc32String("A"), 0), nullptr);
  EventActor* actor = invoker_->findActor(1, "A", 0, 0);
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(invoker_->findActorByHash(1, ovn::crc32String("A"), 0), actor);
  EXPECT_FALSE(invoker_->areAllActorsReady());
  EXPECT_NE(invoker_->findActor(EventInvoker::kCameraActorKind, "CAMERA", -1, 0), nullptr);  // the shared camera
  // An empty event list will do: the frame itself updates the factory and sets the actors up.
  loadEvents({});
  frame(kFrame);
  EXPECT_TRUE(invoker_->areAllActorsReady());
  invoker_->releaseActor(1, "A", 0);
  // As with the factory alone, the released actor goes at the next update, here run by the frame.
  frame(kFrame);
  EXPECT_EQ(invoker_->findActorByHash(1, ovn::crc32String("A"), 0), nullptr);
}

// The answers match those of an empty factory, so a wait for the actors ends at once.
TEST_F(EventRuntimeTest, WithoutTheTableEveryActorIsReadyAndNoneIsMade) {
  EXPECT_EQ(invoker_->findActor(0, "PLAYER", -1, 0), nullptr);
  EXPECT_TRUE(invoker_->areAllActorsReady());
  EXPECT_TRUE(invoker_->areAllActorsValid());
  EXPECT_TRUE(invoker_->actorReleaseFlag());
}

}  // namespace
}  // namespace vask::test
