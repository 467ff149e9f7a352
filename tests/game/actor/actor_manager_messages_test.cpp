// The actor manager's messages, its defeat watch and its load requests,
// driven through the message system: each test posts what a script or a
// peer would and reads what the manager answers.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "game/actor/actor_loader.h"
#include "game/actor/defeat_watch.h"
#include "game/actor/enemy_side.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/damage/chara_collision.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask {
namespace {

using message::appendData;
using message::messageData;
using ovn::math::Vector4;
using test::RecordingActor;

// One received message, copied out of its payload lists so that a test can compare it whole after
// the message itself is gone. The fields follow the order of the brace initialiser in the
// listener.
struct Seen {
  std::int32_t code;
  std::vector<std::int32_t> ints;
  std::vector<std::int32_t> ints2;
  std::vector<bool> bytes;
  std::int32_t tag;
};

// A payload built from initialiser lists: ints, ints2, floats, bytes.
appendData payload(std::initializer_list<std::int32_t> ints, std::initializer_list<std::int32_t> ints2 = {},
                   std::initializer_list<float> floats = {}, std::initializer_list<bool> bytes = {}) {
  // The second list goes straight into intsB, apart from the first. Handlers read the two by
  // position: {7}, {5} sends key 7 in one list and its value 5 in the other.
  appendData data;
  for (std::int32_t v : ints) data.pushInt(v);
  for (std::int32_t v : ints2) data.intsB.push(v);
  for (float v : floats) data.pushFloat(v);
  for (bool v : bytes) data.pushBool(v);
  return data;
}

class ActorMessagesTest : public test::ActorFixture {
protected:
  void SetUp() override {
    // Everything below hangs off this root, and the order of creation counts: message system,
    // manager, listener, then the game task.
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    // The message system first: the manager subscribes when it is made.
    system_ = message::MessageSystem::create(root_);
    manager_ = ActorManager::createInstance(root_);
    ASSERT_NE(manager_, nullptr);
    // The listener keeps what arrives under any code it is handed; seen() filters by code later.
    // It captures this, so it must not outlive the fixture.
    listener_ = std::make_unique<message::MessageSubscription>(0x7FFFFFFF, [this](const messageData& m) {
      Seen seen{m.code, {}, {}, {}, m.data.tag};
      for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) seen.ints.push_back(m.data.intsA.at(i));
      for (std::uint32_t i = 0; i < m.data.intsB.size(); ++i) seen.ints2.push_back(m.data.intsB.at(i));
      for (std::uint32_t i = 0; i < m.data.bools.size(); ++i) seen.bytes.push_back(m.data.bools.at(i) != 0);
      seen_.push_back(seen);
    });
    // Made after the listener, so that messages posted while it starts up are recorded too. The
    // dispatch below empties the queue before the test body begins.
    game_ = GameTask::createInstance(root_);
    dispatch();
  }
  void TearDown() override {
    // Dropped first, while the message system it is subscribed to still exists and before seen_
    // goes away.
    listener_.reset();
    // The enemy side is global state. Left set, it would carry one test's callbacks over into the
    // next.
    setEnemySide(nullptr);
    ActorFixture::TearDown();
    // Some tests create the error log and some don't, so this also runs when there is none. It
    // comes after the base teardown, when the actors are done with it.
    ovn::ErrorMessage::destroy();
  }
  // Returns with the message handled and the direct replies already in seen_, so a test can check
  // right after the call. The tag is what a requester uses to recognise its answer.
  void send(std::int32_t code, const appendData& data, std::int32_t tag = -1) {
    message::sendMessage(message::MessageHeader{0x200, code, tag}, message::ROUTE_LOCAL, false, data);
    dispatch();
  }
  // Two dispatches: the message, then what the handlers posted.
  void dispatch() {
    system_->dispatchMain(0.0f);
    system_->dispatchMain(0.0f);
  }
  // Returns copies in order of arrival, counted from the start of the test or the last
  // seen_.clear(). Tests that send twice without clearing read the newest answer with back().
  std::vector<Seen> seen(std::int32_t code) const {
    std::vector<Seen> out;
    for (const Seen& s : seen_) {
      if (s.code == code) out.push_back(s);
    }
    return out;
  }
  // A major hero of team named name.
  RecordingActor* hero(const char* name, std::int32_t team, std::int32_t area) {
    // Pass -1 as area for a hero who stands in none. The area mask is 1 even then, so a test that
    // checks the mask has to reset it first.
    RecordingActor* actor = makeReady(ActorBase::kCategoryHero, name);
    actor->setClassBits(ActorBase::kClassHero | ActorBase::kClassMajor);
    actor->setTeam(team);
    actor->setArea(area, 1);
    return actor;
  }
  // Messages go out once, after the last frame, so an answer raised in any of the frames shows up
  // when this returns. frames(30, 1.0f / 30) is one second of game time.
  void frames(int count, float dt) {
    for (int i = 0; i < count; ++i) manager_->execute(dt);
    dispatch();
  }

  message::MessageSystem* system_ = nullptr;
  GameTask* game_ = nullptr;
  std::unique_ptr<message::MessageSubscription> listener_;
  std::vector<Seen> seen_;
};

TEST_F(ActorMessagesTest, SwitchesAndTagTables) {
  send(180001, appendData());  // an empty bytes list reads false
  EXPECT_EQ(manager_->getDrawSwitch(), 0);
  send(180001, payload({}, {}, {}, {true}));
  EXPECT_EQ(manager_->getDrawSwitch(), 1);

  // The second int decides: with -1 the pause byte stays 0, with 0 it becomes 1.
  send(180003, payload({4, -1}));
  EXPECT_EQ(manager_->getPauseByte(), 0);
  send(180003, payload({4, 0}));
  EXPECT_EQ(manager_->getPauseByte(), 1);
  send(180011, appendData());
  EXPECT_EQ(manager_->getPauseByte(), 0);

  // A second value for the same key replaces the first, so 7 reads 9 and not 5. After -1 is sent,
  // the key reads the same as one that was never set.
  send(200042, payload({7}, {5}));
  send(200042, payload({7}, {9}));
  EXPECT_EQ(manager_->getTagValue(7), 9);
  send(200042, payload({7}, {-1}));
  EXPECT_EQ(manager_->getTagValue(7), -1);

  // The 2 is no count of the two sends: id 163 below is sent once and reads 2 as well.
  send(200036, payload({3}));
  send(200036, payload({3}));
  EXPECT_EQ(manager_->getTagState(3), 2);
  // Emptying the table matters for the capacity check that follows. With id 3 still in it, 163
  // would be the 65th entry instead of the 64th.
  send(200037, appendData());
  EXPECT_EQ(manager_->getTagState(3), -1);
  // A full table ignores a 65th entry, with one notice.
  ovn::ErrorMessage::create();
  // Ids 100 to 164 make 65 entries: 163 takes the last of the 64 places and 164 finds none, so it
  // reads as unknown.
  for (std::int32_t id = 100; id < 165; ++id) send(200036, payload({id}));
  EXPECT_EQ(manager_->getTagState(163), 2);
  EXPECT_EQ(manager_->getTagState(164), -1);
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), 1u);

  send(180110, appendData());
  EXPECT_EQ(seen(180111).size(), 1u);
  send(20007, payload({42}));
  EXPECT_EQ(manager_->getValue20007(), 42);
}

TEST_F(ActorMessagesTest, RollCallReportsTheNamedHeroWithKindFive) {
  RecordingActor* named = hero("NAMED", 1, 4);
  hero("ALLY", 1, 4);
  RecordingActor* enemy = hero("ENEMY", 2, 4);
  hero("ELSEWHERE", 2, 5);
  // The ints are area 4, team 1 and the named hero. ALLY gets no call, being on that team without
  // being named, and ELSEWHERE gets none, standing in area 5. That leaves NAMED and ENEMY.
  send(180002, payload({4, 1, static_cast<std::int32_t>(named->getNameHash())}, {}, {}, {false}));
  const std::vector<Seen> calls = seen(220039);
  ASSERT_EQ(calls.size(), 2u);
  // The named hero is expected first and the enemy second, so this also pins the order of the
  // calls.
  EXPECT_EQ(calls[0].ints, (std::vector<std::int32_t>{static_cast<std::int32_t>(named->getNameHash()), 5, 1}));
  EXPECT_EQ(calls[0].ints2, (std::vector<std::int32_t>{4}));
  EXPECT_EQ(calls[1].ints[0], static_cast<std::int32_t>(enemy->getNameHash()));
  EXPECT_EQ(calls[1].ints[1], 0);
  EXPECT_TRUE(seen(220038).empty());
}

TEST_F(ActorMessagesTest, AreaCheckOfAPlayerOutsideTheArea) {
  RecordingActor* player = hero("PLAYER", 1, 3);
  game_->setPlayer(player);
  // The player stands in area 3 and is asked about area 9, so just the first of the four answer
  // flags is set. Tag 77 has to come back unchanged, as it ties the answer to the request.
  send(180030, payload({static_cast<std::int32_t>(player->getNameHash()), 9, 2}), 77);
  const std::vector<Seen> answers = seen(180031);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].ints[0], static_cast<std::int32_t>(player->getNameHash()));
  EXPECT_EQ(answers[0].bytes, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(answers[0].tag, 77);

  // In the area, the named player with a hostile there.
  hero("FOE", 2, 3);
  // Now the area matches, which sets the second flag, and the foe sets the fourth. back() skips
  // the answer to the first request, which is still in seen_.
  send(180030, payload({static_cast<std::int32_t>(player->getNameHash()), 3, 2}));
  EXPECT_EQ(seen(180031).back().bytes, (std::vector<bool>{true, true, false, true}));
}

TEST_F(ActorMessagesTest, AppearanceWithoutASpawnPointLeavesANotice) {
  // Static, because the pointer stays installed until TearDown, which runs after the locals of the
  // test body are gone. The spawn point callback, the sixth entry, is null here, so no place can
  // be found.
  static const EnemySide side{
      [] { return true; }, nullptr, nullptr, nullptr, [] { return true; }, nullptr, nullptr, nullptr, nullptr,
      nullptr,             nullptr, nullptr, nullptr};
  ovn::ErrorMessage::create();
  RecordingActor* appearing = hero("APPEAR", 1, -1);
  // Without the enemy side nothing happens at all.
  send(180012, payload({static_cast<std::int32_t>(appearing->getNameHash()), 0x1234, 0}));
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), 0u);
  setEnemySide(&side);
  send(180012, payload({static_cast<std::int32_t>(appearing->getNameHash()), 0x1234, 0}));
  ASSERT_EQ(ovn::ErrorMessage::instance_->count(), 1u);
  EXPECT_STREQ(ovn::ErrorMessage::instance_->entry(0)->text,
               "[ActorManager >> ACTOR_REQUEST_APPEAR_HERO_IN_AREA] Failed to spawn character in area 0x1234\n");
  // A failed appearance leaves the hero where he was, in no area.
  EXPECT_EQ(appearing->getAreaId(), -1);
}

TEST_F(ActorMessagesTest, AppearanceAtASpawnPointTakesItsAreaBit) {
  static const EnemySide side{
      [] { return true; },
      nullptr,
      nullptr,
      nullptr,
      [] { return true; },
      [](std::int32_t, std::int32_t point, Vector4& at, std::int32_t& bit) {
        at = Vector4{1, 2, 3, 0};
        // Point 7 gives 37, and 37 & 31 = 5, hence mask 1 << 5. Point 8 gives -4, whose low five
        // bits would be 28; the mask staying at 1 << 5 shows that the sign is checked before the
        // bits are cut.
        bit = point == 7 ? 37 : -4;  // 37 keeps its low five bits; a negative bit picks none
        return true;
      },
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  setEnemySide(&side);
  RecordingActor* appearing = hero("APPEAR", 1, -1);
  // hero() leaves area mask 1. Cleared here, so that the bit checked below can come from the spawn
  // point alone.
  appearing->setArea(-1, 0);
  send(180012, payload({static_cast<std::int32_t>(appearing->getNameHash()), 6, 7}));
  EXPECT_EQ(appearing->getAreaId(), 6);
  EXPECT_EQ(appearing->getAreaMask(), 1u << 5);
  EXPECT_EQ(appearing->getPosition().x, 1.0f);
  send(180012, payload({static_cast<std::int32_t>(appearing->getNameHash()), 6, 8}));
  EXPECT_EQ(appearing->getAreaMask(), 1u << 5);
}

TEST_F(ActorMessagesTest, CountWatchReportsTheThirdDefeatWithinTheWindow) {
  send(ActorManager::kRequestCount, payload({3}), 55);
  // Defeat bit 0x100 makes mask bit 8, which the count watch asks for.
  RecordingActor* a = hero("A", 2, 1);
  RecordingActor* b = hero("B", 2, 1);
  RecordingActor* c = hero("C", 2, 1);
  manager_->onActorDefeated(a, 0x102);
  // One second passes between the first defeat and the second, and none before the third, so all
  // three lie well within the window.
  frames(30, 1.0f / 30);
  manager_->onActorDefeated(b, 0x102);
  dispatch();
  EXPECT_TRUE(seen(ActorManager::kAnswerCount).empty());
  manager_->onActorDefeated(c, 0x102);
  dispatch();
  ASSERT_EQ(seen(ActorManager::kAnswerCount).size(), 1u);
  EXPECT_EQ(seen(ActorManager::kAnswerCount)[0].tag, 55);

  // Spread over more than the window: nothing.
  seen_.clear();
  // Drops the defeats recorded so far, which would otherwise help to fill the new request's count
  // of three.
  manager_->defeatWatch().clear();
  send(ActorManager::kRequestCount, payload({3}));
  for (RecordingActor* actor : {a, b, c}) {
    manager_->onActorDefeated(actor, 0x102);
    // Two seconds after each defeat: when the third falls, the first is four seconds old and no
    // longer counts.
    frames(60, 1.0f / 30);
  }
  EXPECT_TRUE(seen(ActorManager::kAnswerCount).empty());
  // A defeat without bit 0x2, or of the player's team, does not count.
  game_->setPlayer(hero("PLAYER", 2, 1));
  // These three fall with no time between them, which would meet the count. What holds the answer
  // back is that the player now belongs to their team, 2.
  manager_->onActorDefeated(a, 0x102);
  manager_->onActorDefeated(b, 0x102);
  manager_->onActorDefeated(c, 0x102);
  dispatch();
  EXPECT_TRUE(seen(ActorManager::kAnswerCount).empty());
}

TEST_F(ActorMessagesTest, AllListedWatchAnswersOnceWhenItSettles) {
  RecordingActor* a = hero("A", 2, 1);
  RecordingActor* b = hero("B", 2, 1);
  send(ActorManager::kRequestAllDefeated,
       payload({static_cast<std::int32_t>(a->getNameHash()), static_cast<std::int32_t>(b->getNameHash())}));
  // One of the two listed is down, so there is no answer yet. The watch waits for the other or for
  // the time to run out.
  manager_->onActorDefeated(a, 0x2);
  dispatch();
  EXPECT_TRUE(seen(ActorManager::kAnswerAllDefeated).empty());
  frames(120, 1.0f / 30);  // 4 s: the defeat settles the watch once
  // Another four seconds, to show that the settled watch does not answer again.
  frames(120, 1.0f / 30);
  const std::vector<Seen> answers = seen(ActorManager::kAnswerAllDefeated);
  ASSERT_EQ(answers.size(), 1u);
  // 2 is the answer when time ran out with just part of the list down; 1, further below, is the
  // answer when all of it fell in time.
  EXPECT_EQ(answers[0].ints, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(answers[0].bytes, (std::vector<bool>{true}));

  // All listed down within the window: answered with 1.
  send(ActorManager::kRequestAllDefeated,
       payload({static_cast<std::int32_t>(a->getNameHash()), static_cast<std::int32_t>(b->getNameHash())}));
  manager_->onActorDefeated(a, 0x2);
  manager_->onActorDefeated(b, 0x2);
  dispatch();
  EXPECT_EQ(seen(ActorManager::kAnswerAllDefeated).back().ints, (std::vector<std::int32_t>{1}));
}

TEST(DefeatWatch, ActorWatchesNeedHeroesAndFrozenScenesStopTheClock) {
  DefeatWatch watch;
  ASSERT_TRUE(watch.addActorWatch(5, 0x2));
  EXPECT_EQ(watch.onDefeat(5, 0x2, false), 0u);  // not a hero: never
  EXPECT_EQ(watch.onDefeat(5, 0x1, true), 0u);   // the mask fails
  // 0x3 shares bit 0x2 with the watch's mask, while 0x1 above shares none. One common bit is
  // enough.
  EXPECT_EQ(watch.onDefeat(5, 0x3, true), DefeatWatch::kActorDefeated);

  int settled = 0;
  watch.setSettledCallback([&](std::int32_t, const ovn::SimpleVector<std::uint32_t>&, std::uint32_t) { ++settled; });
  watch.age(10.0f, true);  // frozen: nothing ages
  EXPECT_EQ(settled, 0);
  // The two defeats that matched nothing are recorded as well, so three are held. The frozen ten
  // seconds, far beyond the window, removed none of them.
  EXPECT_EQ(watch.defeats().count(), 3u);
  watch.age(3.5f, false);
  EXPECT_EQ(settled, 1);  // once, although three events name it
  // Brings the running time to 4.5 s, by which the old defeats are dropped. The frozen time is not
  // part of that sum.
  watch.age(1.0f, false);
  EXPECT_EQ(watch.defeats().count(), 0u);

  // At most 64 watches.
  watch.clear();
  // Equal watches are not merged: each of the 64 takes its own place. The clear() above is needed,
  // since the actor watch would hold one of them.
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(watch.addCountWatch(1));
  EXPECT_FALSE(watch.addCountWatch(1));
}

class ActorLoaderTest : public ActorMessagesTest {};

// An enemy whose models load over a few steps.
class LoadingActor final : public RecordingActor {
public:
  using RecordingActor::RecordingActor;
  // Just counts the calls, so that a test can tell which actors the loader let go. Neither steps
  // nor ready changes.
  bool releaseResources(bool) override {
    ++releases;
    return true;
  }
  // Two steps of loading from here. An actor whose steps stay 0 right after a request was never
  // asked to load.
  void requestResources(std::uint32_t) override { steps = 2; }
  bool stepResources() override {
    if (steps > 0) --steps;
    return true;
  }
  bool isResourceLoading(float) const override { return steps > 0; }
  // Set by the test and independent of steps. E2 below finishes loading with ready still false,
  // and the loader answers all the same.
  bool isResourceReady() const override { return ready; }
  int steps = 0;
  int releases = 0;
  bool ready = false;
};

// Global because the enemy side's callbacks are used without captures and cannot reach the
// fixture. The pointers are borrowed: the actors are made under root_, so the list is cleared
// before the fixture takes them down.
std::vector<LoadingActor*> gEnemies;

TEST_F(ActorLoaderTest, RequestsLoadAndReleaseThePlacedActors) {
  static const EnemySide side{
      [] { return true; },
      [] { return static_cast<std::int32_t>(gEnemies.size()); },
      [](std::int32_t i) -> ActorBase* { return gEnemies[static_cast<std::size_t>(i)]; },
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  // Without an enemy manager: 180077 at once, not busy.
  send(180076, payload({1}));
  ASSERT_EQ(seen(ActorLoader::kMessageLoaded).size(), 1u);
  // The request went out with the default tag -1, yet the answer carries 0: this answer does not
  // echo the requester's tag.
  EXPECT_EQ(seen(ActorLoader::kMessageLoaded)[0].tag, 0);
  EXPECT_EQ(manager_->loader()->isBusy(), 0u);

  setEnemySide(&side);
  manager_->setLoadHold(1);
  gEnemies.clear();
  const char* names[] = {"E1", "E2", "SHADOW"};
  for (const char* name : names) {
    gEnemies.push_back(new ("LoadingActor") LoadingActor(root_, name, ActorBase::kCategoryEnemy, log_));
  }
  ActorLoader::Placement placements[3];
  const std::int32_t charas[] = {500, 501, 295};
  for (int i = 0; i < 3; ++i) {
    // Word 1 is the character number and word 20 the name hash, which links a requested name to
    // its character: SHADOW leads to 295.
    placements[i].words[1] = static_cast<std::uint32_t>(charas[i]);
    placements[i].words[20] = gEnemies[static_cast<std::size_t>(i)]->getNameHash();
  }
  manager_->setPlacementTables(placements, 3, names, 3);

  // Already loaded: answered at once.
  gEnemies[0]->ready = true;
  seen_.clear();
  send(180076, payload({static_cast<std::int32_t>(gEnemies[0]->getNameHash())}, {}, {}, {true}));
  EXPECT_EQ(seen(ActorLoader::kMessageLoaded).size(), 1u);
  EXPECT_EQ(gEnemies[1]->releases, 0);  // keep-others

  // E2 loads over two steps; the others (but the shadow) are released.
  gEnemies[0]->ready = false;
  seen_.clear();
  // No flag is sent this time, which reads as false, so actors outside the request are released:
  // E1 once. SHADOW is named in the request and stays untouched.
  send(180076, payload({static_cast<std::int32_t>(gEnemies[1]->getNameHash()),
                        static_cast<std::int32_t>(gEnemies[2]->getNameHash())}));
  EXPECT_EQ(manager_->loader()->isBusy(), 1u);
  EXPECT_EQ(gEnemies[0]->releases, 1);
  EXPECT_EQ(gEnemies[2]->releases, 0);
  EXPECT_EQ(gEnemies[2]->steps, 0);  // 290 to 299 are never loaded
  // The first step takes E2 from 2 to 1, still loading, so the loader stays silent. The second
  // reaches 0, and the answer and the idle state come together.
  manager_->postExecute(0.1f);
  dispatch();
  EXPECT_TRUE(seen(ActorLoader::kMessageLoaded).empty());
  manager_->postExecute(0.1f);
  dispatch();
  EXPECT_EQ(seen(ActorLoader::kMessageLoaded).size(), 1u);
  EXPECT_EQ(manager_->loader()->isBusy(), 0u);
  // Every answer has scope 0: the mission script's load request steps,
  // whose scope that is, wait for it.
  EXPECT_EQ(seen(ActorLoader::kMessageLoaded)[0].tag, 0);
  gEnemies.clear();
}

}  // namespace
}  // namespace vask

namespace vask {
namespace {

TEST_F(ActorMessagesTest, StateRecordsMobStatesAndTheAreaNotice) {
  ActorStateRecord record;
  record.nameHash = 11;
  manager_->postState(record);
  record.nameHash = 12;
  record.playerFlag = 1;
  manager_->postState(record);
  // Run by hand, as this test runs no frames. The posted records are looked up after it.
  sendStateManager::getInstance()->postExecute(0.0f);
  ActorStateRecord found;
  ASSERT_TRUE(manager_->findPlayerState(found, 0));
  // The record with hash 11 was posted without the player flag, so the lookup passes over it and
  // finds 12.
  EXPECT_EQ(found.nameHash, 12u);
  EXPECT_FALSE(manager_->findPadControlledState(found, 0));
  EXPECT_FALSE(manager_->findPlayerState(found, 7));

  RecordingActor* mob = makeReady(ActorBase::kCategoryMob, "MOB");
  // The state has to exist on the mob before the manager can switch to it by name hash.
  mob->addRecordingState(50);
  manager_->setMobState50(mob->getNameHash());
  EXPECT_EQ(mob->getCurrentStateId(), 50u);

  manager_->sendAreaNotice(1, 2, 3, Vector4{1, 2, 3, 4});
  // The notice was posted by the manager directly and not through send(), so the test has to
  // dispatch it.
  dispatch();
  ASSERT_EQ(seen(180053).size(), 1u);
  EXPECT_EQ(seen(180053)[0].ints, (std::vector<std::int32_t>{1, 2, 3}));
}

// A hero with a move collision body.
class BodyHero final : public ActorSimpleModel {
public:
  BodyHero(ovn::TaskBase* parent, const char* name)
      : ActorSimpleModel(parent, name, kCategoryHero, 0, nullptr),
        body(new ("moveCollision") CharaMoveCollisionNormal(this, CollisionDesc{})) {
    // The same class bits that hero() sets, needed here because this actor is built directly.
    classBits_ |= kClassHero | kClassMajor;
  }
  void registerStates() override {}
  // Lends the body out; the hero keeps ownership through the unique_ptr.
  CharaMoveCollision* getMoveCollision() const override { return body.get(); }
  std::unique_ptr<CharaMoveCollisionNormal> body;
};

TEST_F(ActorMessagesTest, AHeroSwapMovesTheBodyOverToTheNewHero) {
  auto* old = new ("BodyHero") BodyHero(root_, "OLD");
  auto* next = new ("BodyHero") BodyHero(root_, "NEXT");
  // Switched off beforehand, so that finding it active later proves that the swap did it.
  next->body->setActive(false);
  old->setArea(3, 1);
  old->setPosition(Vector4{1, 2, 3, 0});
  // Order matters: first the hero who leaves, then the one who takes his place. The second
  // inherits area 3 and the first ends up in none, -1.
  send(180013, payload({static_cast<std::int32_t>(old->getNameHash()), static_cast<std::int32_t>(next->getNameHash())}));
  EXPECT_FALSE(old->body->isActive());
  EXPECT_TRUE(next->body->isActive());
  EXPECT_EQ(next->getAreaId(), 3);
  EXPECT_EQ(old->getAreaId(), -1);
  EXPECT_EQ(seen(180014).size(), 1u);
}

}  // namespace
}  // namespace vask
