// The actor manager: its lists by category and their lookups, the names it
// gives heroes, the costumes it chooses, the player's character, scene end
// and stage reset, the parallel animation pass, actors' lifetimes under it,
// and the cache actors: held by the manager alone (their self handles die
// with its reference), run only while the cache container is enabled, and
// step through their load stages.
#include "game/actor/actor_manager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/parallel_tasks.h"
#include "engine/app/root_task.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_cache_model.h"
#include "game/actor/event_state_requests.h"
#include "game/actor/state_base.h"
#include "game/actor/hit_helper.h"
#include "game/chara/kind/costume_manager.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"
#include "tests/engine/app/task_frame.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

using test::Log;
using test::RecordingActor;

// What the manager's hero class makes in these tests: a recording actor of
// the hero category that keeps what the manager handed it.
class TestHero final : public RecordingActor {
public:
  // The category is fixed to hero, and the class bit and character id are set here because the
  // manager's searches go by them.
  TestHero(ovn::TaskBase* parent, const char* name, std::int32_t value, std::uint32_t flags, std::int32_t charaId,
           Log& log)
      : RecordingActor(parent, name, kCategoryHero, log), heroFlags(flags), value(value), log_(log) {
    setClassBits(kClassHero);
    setCharaId(charaId);
  }
  void setCostume(std::int32_t c) override { costume = c; }
  std::int32_t getCostume() const override { return costume; }
  // Written to the log as text so that a test can check both that the manager called it and with
  // which value.
  void hook212(bool flag) override { log_.push_back(flag ? "hook212 1" : "hook212 0"); }
  bool isBoss() const override { return boss; }

  std::uint32_t heroFlags;
  std::int32_t value;
  std::int32_t costume = 0;
  bool boss = false;
  // Weak handles: a hero doesn't keep its supports alive. testSupport hands their addresses to the
  // manager.
  ovn::WeakHandle supports[2];

private:
  Log& log_;
};

// The hero class is a table of plain function pointers with no place for context, so the current
// test's log reaches createTestHero through this variable. It must be set before any hero is made.
Log* heroLog = nullptr;

ActorBase* createTestHero(ovn::TaskBase* parent, const char* name, std::int32_t value, std::uint32_t flags,
                          std::int32_t charaId, const SpawnDescription&) {
  return new ("Hero") TestHero(parent, name, value, flags, charaId, *heroLog);
}

// Returns an address inside the hero, valid as long as the hero is. Any other kind of actor, a
// null one or a slot other than 0 and 1 gives null.
const ovn::WeakHandle* testSupport(ActorBase* hero, std::int32_t slot) {
  auto* test = dynamic_cast<TestHero*>(hero);
  return test && (slot == 0 || slot == 1) ? &test->supports[slot] : nullptr;
}

// A constant with static storage, so the pointer handed to setHeroClass stays valid between tests.
constexpr ActorManager::HeroClass kTestHeroClass{&createTestHero, &testSupport, nullptr};

class ActorManagerTest : public test::ActorFixture {
protected:
  // The base comes first because it provides manager_. The log is in place before the hero class
  // is installed, so no hero can be made with a null log.
  void SetUp() override {
    ActorFixture::SetUp();
    heroLog = &log_;
    ActorManager::setHeroClass(&kTestHeroClass);
    manager_->resetForStage();  // the counters are process-wide
  }
  // Undone in the opposite order: the class is withdrawn before the log. The costume manager is
  // destroyed too, or the costumes one test adds would still be there in the next.
  void TearDown() override {
    ActorManager::setHeroClass(nullptr);
    heroLog = nullptr;
    CostumeManager::destroyInstance();
    ActorFixture::TearDown();
  }

  // The cast holds because the installed hero class makes nothing but TestHero. With no class
  // installed createHero returns null, which passes through the cast unchanged.
  TestHero* hero(std::int32_t charaId, std::uint32_t flags = 0, std::int32_t costume = 0,
                 std::int32_t member = -1) {
    return static_cast<TestHero*>(manager_->createHero(charaId, 0, 0, flags, costume, member, SpawnDescription{}));
  }
  int framesUntilIdle(const ActorCacheModel* actor) {
    return ovn::test::framesWhile(root_, [actor] { return actor->isLoading(); });
  }
  void runFrame() { ovn::test::runExecuteFrame(root_); }
  // Costume id text of character charaId's costume n ("ch003_c01").
  static std::uint32_t costumeId(std::int32_t charaId, int n) {
    // The id is the hash of the text, and the padding is part of it: character 3 with costume 1
    // hashes "ch003_c01".
    char text[32];
    std::snprintf(text, sizeof(text), "ch%03d_c%02d", charaId, n);
    return ovn::crc32String(text);
  }
  // Builds the text with the same pattern as costumeId, so the hashes computed by the tests match
  // the entries added here.
  static void addCostume(std::int32_t charaId, int n, bool isDefault) {
    CostumeEntry entry;
    std::snprintf(entry.idText, sizeof(entry.idText), "ch%03d_c%02d", charaId, n);
    entry.flags = isDefault ? CostumeManager::kFlagDefault : 0;
    CostumeManager::createInstance()->addEntry(charaId, entry);
  }
};

// ---- lists and lookups ----

TEST_F(ActorManagerTest, OneInstanceWithItsCompanionsUnderAParent) {
  // A second request returns the existing manager and doesn't make another.
  EXPECT_EQ(ActorManager::createInstance(root_), manager_);
  int children = 0;
  for (ovn::TaskBase* child = manager_->firstChild(); child; child = child->nextSibling()) ++children;
  EXPECT_EQ(children, ActorManager::kContainerCount + 3);  // the small effects, the hit helper, the state sender
  EXPECT_EQ(HitHelper::getInstance()->parent(), manager_);
  EXPECT_EQ(sendStateManager::getInstance()->parent(), manager_);
  for (std::int32_t i = 0; i < ActorManager::kContainerCount; ++i) {
    EXPECT_EQ(manager_->container(i)->parent(), manager_);
    EXPECT_EQ(manager_->container(i)->parallelMask(), 8u);  // the actors draw on the distribution threads
  }
  EXPECT_EQ(manager_->shotContainer(), manager_->container(ActorManager::kShotContainer));
  // One past the last index gives null, so callers can probe an index without checking it first.
  EXPECT_EQ(manager_->container(ActorManager::kContainerCount), nullptr);
}

TEST_F(ActorManagerTest, CategoriesOutsideOneToEightAreRefusedByTheLookups) {
  RecordingActor* viewer = make(ActorBase::kCategoryNone, "VIEWER");
  // A refused category answers -1, which keeps it apart from a valid category whose list is empty
  // and counts 0.
  EXPECT_EQ(manager_->getActorCount(0), -1);
  EXPECT_EQ(manager_->getActorCount(9), -1);
  EXPECT_EQ(manager_->getActor(0, 0, true), nullptr);
  EXPECT_EQ(manager_->findActorByNameHash(0, viewer->getNameHash()), nullptr);
  // Starts out as the viewer's own handle so that the lookup has something to clear; an empty one
  // would prove nothing.
  ovn::WeakHandle handle = viewer->getSelfHandle();
  manager_->getActorHandle(handle, 0, 0);
  EXPECT_EQ(handle.block(), nullptr);  // emptied, not the viewer's
  manager_->getActorHandle(handle, 42, 0);
  EXPECT_EQ(handle.block(), nullptr);
  EXPECT_TRUE(viewer->getSelfHandle().isAlive());  // registered all the same
  // Categories outside the named range fall back to "NONE", negative ones included.
  EXPECT_STREQ(ActorManager::getCategoryName(0), "NONE");
  EXPECT_STREQ(ActorManager::getCategoryName(3), "BULLET");
  EXPECT_STREQ(ActorManager::getCategoryName(8), "CACHE");
  EXPECT_STREQ(ActorManager::getCategoryName(-5), "NONE");

  // An actor of a category without a list is not held at all.
  RecordingActor* stray = make(12, "STRAY");
  // Category 12 has no list, so the actor never gets a self handle; contrast the viewer, whose
  // category lookups refuse it but whose handle is alive.
  EXPECT_EQ(stray->getSelfHandle().block(), nullptr);
  manager_->removeActor(stray);  // ignored
}

// Removal closes the gap without reordering: C moves from index 2 to 1, and index 2 becomes empty.
TEST_F(ActorManagerTest, RemovingTheSecondOfThreeKeepsTheOthersInOrder) {
  RecordingActor* a = make(ActorBase::kCategoryHero, "A");
  RecordingActor* b = make(ActorBase::kCategoryHero, "B");
  RecordingActor* c = make(ActorBase::kCategoryHero, "C");
  manager_->removeActor(b);
  ASSERT_EQ(manager_->getActorCount(ActorBase::kCategoryHero), 2);
  EXPECT_EQ(manager_->getActor(ActorBase::kCategoryHero, 0, true), a);
  EXPECT_EQ(manager_->getActor(ActorBase::kCategoryHero, 1, true), c);
  EXPECT_EQ(manager_->getActor(ActorBase::kCategoryHero, 2, true), nullptr);
  EXPECT_EQ(manager_->getActor(ActorBase::kCategoryHero, -1, true), nullptr);

  ovn::WeakHandle handle;
  manager_->getActorHandle(handle, ActorBase::kCategoryHero, 1);
  EXPECT_EQ(handle.get<ActorBase>(), c);
  // Suspending doesn't take an actor out of the list or shift indices. The last argument of
  // getActor decides whether a suspended actor is returned or null takes its place.
  c->suspend();
  EXPECT_EQ(manager_->getActor(ActorBase::kCategoryHero, 1, false), nullptr);
  EXPECT_EQ(manager_->getActor(ActorBase::kCategoryHero, 1, true), c);
}

// Membership is per actor and per list: A enters list 0 twice and counts once, while B is in lists
// 0 and 2 at the same time.
TEST_F(ActorManagerTest, NumberedListsHoldEachActorOnceUntilItLeavesOrGoes) {
  RecordingActor* a = make(ActorBase::kCategoryEnemy, "A");
  RecordingActor* b = make(ActorBase::kCategoryEnemy, "B");
  manager_->enterList(a, 0);
  manager_->enterList(a, 0);
  manager_->enterList(b, 0);
  manager_->enterList(b, 2);
  // Null actors and bits outside 0 to 2 change nothing.
  manager_->enterList(nullptr, 1);
  manager_->enterList(a, 3);
  manager_->enterList(a, -1);
  manager_->leaveList(nullptr, 0);
  // A and B, in spite of three calls for this list.
  EXPECT_EQ(manager_->getListCount(0), 2);
  EXPECT_EQ(manager_->getListCount(1), 0);
  EXPECT_EQ(manager_->getListCount(2), 1);
  EXPECT_EQ(manager_->getListCount(3), 0);
  EXPECT_FALSE(manager_->isInList(a, 3));

  manager_->leaveList(a, 0);
  EXPECT_FALSE(manager_->isInList(a, 0));
  EXPECT_TRUE(manager_->isInList(b, 0));
  // An actor the manager lets go leaves every list with its handle.
  manager_->removeActor(b);
  // B was the last one in both lists, so both are empty after the one removal.
  EXPECT_EQ(manager_->getListCount(0), 0);
  EXPECT_EQ(manager_->getListCount(2), 0);
  manager_->enterList(a, 2);
  EXPECT_EQ(manager_->getListCount(2), 1);
}

// Two heroes share a name, so the result depends on list order, on the suspended filter and on the
// player flag, which are changed one at a time.
TEST_F(ActorManagerTest, SearchesTakeTheFirstMatchInListOrder) {
  RecordingActor* first = make(ActorBase::kCategoryHero, "TWIN");
  RecordingActor* second = make(ActorBase::kCategoryHero, "TWIN");
  RecordingActor* enemy = make(ActorBase::kCategoryEnemy, "FOE");
  const std::uint32_t twin = ovn::crc32String("TWIN");
  EXPECT_EQ(manager_->findHeroByNameHash(twin), first);
  // Serials differ even where names are the same, but the search still stays within the category
  // given.
  EXPECT_EQ(manager_->findActorBySerial(ActorBase::kCategoryHero, second->getSerial()), second);
  EXPECT_EQ(manager_->findActorBySerial(ActorBase::kCategoryEnemy, second->getSerial()), nullptr);
  EXPECT_EQ(manager_->findHeroOrEnemyByNameHash(ovn::crc32String("FOE"), false), enemy);
  first->suspend();
  // With true the suspended first twin is passed over and the second is found; with false list
  // order decides again.
  EXPECT_EQ(manager_->findHeroOrEnemyByNameHash(twin, true), second);
  EXPECT_EQ(manager_->findHeroOrEnemyByNameHash(twin, false), first);
  // The name matches two heroes, but neither has the player flag yet.
  EXPECT_EQ(manager_->findPlayerHeroByNameHash(twin, false), nullptr);
  second->addActorFlags(ActorBase::kActorPlayer);
  EXPECT_EQ(manager_->findPlayerHeroByNameHash(twin, false), second);
  EXPECT_EQ(manager_->getTotalActorCount(), 3);

  manager_->removeActor(first);
  EXPECT_EQ(manager_->findHeroByNameHash(twin), second);
}

// A mob with the event states a team's commands enter: float damage (its
// request block) and dead.
class TeamMob final : public RecordingActor {
public:
  TeamMob(ovn::TaskBase* parent, const char* name, std::int32_t category, Log& log)
      : RecordingActor(parent, name, category, log) {
    // Called from this constructor because a virtual call made while the base is being constructed
    // would not reach this override.
    registerStates();
  }
  class FloatState final : public StateBase {
  public:
    explicit FloatState(ActorBase* owner) : StateBase(owner, "FloatState", kEventFloatDamageState) {}
    // The manager fills in the request through this untyped pointer, so it must point at an
    // EventFloatRequest.
    void* getWork() override { return &request; }
    EventFloatRequest request;
  };
  void registerStates() override {
    addState(new ("FloatState") FloatState(this));
    addState(new ("DeadState") StateBase(this, "DeadState", 50));
  }
  // Reads the request back through the state table. If the state isn't registered, a default
  // request is returned, so a test can compare values without a null check. The cast relies on
  // FloatState being the one registered under this id.
  const EventFloatRequest& request() const {
    static const EventFloatRequest none;
    const auto* state = static_cast<const FloatState*>(findState(kEventFloatDamageState));
    return state ? state->request : none;
  }
};

// The calls go by name hash within the mob category. OTHER differs in name and the enemy in
// category, while the suspended mob must be reached like the first.
TEST_F(ActorManagerTest, TeamCallsReachEveryMobOfTheNameAndOnlyThose) {
  auto* first = new ("TeamMob") TeamMob(root_, "TEAM", ActorBase::kCategoryMob, log_);
  auto* suspended = new ("TeamMob") TeamMob(root_, "TEAM", ActorBase::kCategoryMob, log_);
  auto* other = new ("TeamMob") TeamMob(root_, "OTHER", ActorBase::kCategoryMob, log_);
  auto* enemy = new ("TeamMob") TeamMob(root_, "TEAM", ActorBase::kCategoryEnemy, log_);
  // Right name and category but no registered states, so the command has nothing to enter and must
  // leave it without a current state.
  RecordingActor* stateless = make(ActorBase::kCategoryMob, "TEAM");
  suspended->suspend();
  const std::uint32_t team = ovn::crc32String("TEAM");

  // The 4 becomes the upward launch velocity, the 9 the gravity and the 2 the motion speed, as the
  // checks in the loop show.
  manager_->teamFloatDamage(team, {1.0f, 2.0f, 3.0f, 0.0f}, 4.0f, 9, 2);
  for (TeamMob* mob : {first, suspended}) {
    SCOPED_TRACE(mob == first ? "first" : "suspended");
    EXPECT_EQ(mob->getCurrentStateId(), kEventFloatDamageState);
    EXPECT_EQ(mob->request().sourcePosition.z, 3.0f);
    EXPECT_EQ(mob->request().launchVelocity.y, 4.0f);
    EXPECT_EQ(mob->request().gravity, 9.0f);
    EXPECT_EQ(mob->request().motionSpeed, 2.0f);
  }
  // Neither was addressed, so the requests keep their initial launch velocity of 0.
  for (TeamMob* mob : {other, enemy}) EXPECT_EQ(mob->request().launchVelocity.y, 0.0f);
  EXPECT_EQ(stateless->getCurrentState(), nullptr);

  // Also moves the two mobs out of float damage, the state they are in at this point.
  manager_->teamChangeState(team, 50);
  EXPECT_EQ(first->getCurrentStateId(), 50u);
  EXPECT_EQ(suspended->getCurrentStateId(), 50u);
  EXPECT_NE(other->getCurrentStateId(), 50u);
  EXPECT_NE(enemy->getCurrentStateId(), 50u);
}

// The index of names and serials follows the list through removals at its
// head and in its middle, a rename and a registration after them, both
// while it is stale and after the manager's step has built it again.
TEST_F(ActorManagerTest, LookupsFollowRemovalsRenamesAndNewActors) {
  constexpr std::int32_t kEnemy = ActorBase::kCategoryEnemy;
  std::vector<RecordingActor*> actors;
  std::vector<std::uint32_t> serials;
  // Actors 0, 2 and 4 are EVEN; 1, 3 and 5 are ODD.
  for (int i = 0; i < 6; ++i) {
    actors.push_back(make(kEnemy, i % 2 != 0 ? "ODD" : "EVEN"));
    serials.push_back(actors.back()->getSerial());
  }
  const std::uint32_t even = ovn::crc32String("EVEN");
  const std::uint32_t odd = ovn::crc32String("ODD");
  const std::uint32_t renamed = ovn::crc32String("RENAMED");
  // Mirrors which actors the manager still holds. It grows together with actors and serials, as
  // check reads all three by the same index.
  std::vector<bool> held(6, true);
  // Captures by reference, so each call sees the vectors as they are then. It tests each name's
  // first match, that the hero list stays empty of them, and each serial, with null expected for a
  // removed actor.
  const auto check = [&](const char* when, ActorBase* firstEven, ActorBase* firstOdd, ActorBase* firstRenamed) {
    EXPECT_EQ(manager_->findActorByNameHash(kEnemy, even), firstEven) << when;
    EXPECT_EQ(manager_->findActorByNameHash(kEnemy, odd), firstOdd) << when;
    EXPECT_EQ(manager_->findActorByNameHash(kEnemy, renamed), firstRenamed) << when;
    EXPECT_EQ(manager_->findActorByNameHash(ActorBase::kCategoryHero, even), nullptr) << when;
    for (std::size_t i = 0; i < serials.size(); ++i) {
      EXPECT_EQ(manager_->findActorBySerial(kEnemy, serials[i]), held[i] ? actors[i] : nullptr) << when << " " << i;
    }
  };
  check("made", actors[0], actors[1], nullptr);
  // Taking the head away makes actor 2 the first EVEN. Actor 3 was a later ODD, so the first ODD
  // is still actor 1.
  manager_->removeActor(actors[0]);
  manager_->removeActor(actors[3]);
  held[0] = held[3] = false;
  check("removed", actors[2], actors[1], nullptr);
  // A step of no time: it rebuilds the index without moving timers, and the answers must be the
  // same as while it was stale.
  manager_->execute(0.0f);
  check("built again", actors[2], actors[1], nullptr);
  actors[1]->setName("RENAMED");
  // Actor 1 has left the ODD name and actor 3 is gone, so the first ODD is now actor 5.
  check("renamed", actors[2], actors[5], actors[1]);
  // Comes after actor 1 in the list, so the first RENAMED must not change although the newcomer
  // has the same name.
  actors.push_back(make(kEnemy, "RENAMED"));
  serials.push_back(actors.back()->getSerial());
  held.push_back(true);
  check("registered while stale", actors[2], actors[5], actors[1]);
  manager_->execute(0.0f);
  check("built after the rename", actors[2], actors[5], actors[1]);
  // This one is registered right after a rebuild, the other case to cover; the first ODD remains
  // actor 5.
  actors.push_back(make(kEnemy, "ODD"));
  serials.push_back(actors.back()->getSerial());
  held.push_back(true);
  check("registered", actors[2], actors[5], actors[1]);
}

TEST_F(ActorManagerTest, BossesMastersCursorsAndGroupCalls) {
  TestHero* boss = hero(5);
  TestHero* master = hero(302);
  RecordingActor* enemy = make(ActorBase::kCategoryEnemy, "FOE");
  EXPECT_FALSE(manager_->hasBossHero(5));
  // The id alone isn't enough for hasBossHero; the hero has to say that it is a boss.
  boss->boss = true;
  EXPECT_TRUE(manager_->hasBossHero(5));
  EXPECT_FALSE(manager_->hasBossHero(302));
  EXPECT_EQ(manager_->findMasterHero(), master);
  master->suspend();
  // The only master is suspended, so the search finds none.
  EXPECT_EQ(manager_->findMasterHero(), nullptr);

  // Fighters from the last: the enemies, then the heroes.
  std::vector<ActorBase*> order;
  ActorBase* fighter = nullptr;
  // The cursor's position is kept by the manager, so begin has to come before the first next call,
  // and again for a new pass.
  ASSERT_TRUE(manager_->beginFighterCursor());
  while (manager_->nextFighter(fighter)) order.push_back(fighter);
  // Within the heroes the last made comes first. The master is suspended at this point and is
  // still visited, unlike in findMasterHero.
  EXPECT_EQ(order, (std::vector<ActorBase*>{enemy, master, boss}));
  ASSERT_TRUE(manager_->beginHeroCursor());
  order.clear();
  while (manager_->nextHero(fighter)) order.push_back(fighter);
  EXPECT_EQ(order, (std::vector<ActorBase*>{master, boss}));

  for (TestHero* h : {boss, master}) h->addActorFlags(0x4000);
  manager_->clearFlag4000(ActorBase::kCategoryHero);
  EXPECT_FALSE(boss->hasActorFlag(0x4000));
  EXPECT_TRUE(master->hasActorFlag(0x4000));  // suspended: kept
}

// ---- heroes ----

TEST_F(ActorManagerTest, HeroNamesFollowTheirKind) {
  // One counter numbers all the heroes made in this test, whatever their character or kind. The
  // two supports take 1 and 2, so the plain hero is 3; the named member and the hero in the room
  // use up 4 and 5 without showing them, which leaves 6 for the next support and 7 for the last
  // KAIREN.
  TestHero* support1 = hero(1, ActorManager::kHeroSupportFlags);
  TestHero* support2 = hero(1, ActorManager::kHeroSupportFlags);
  TestHero* offline = hero(9);
  EXPECT_STREQ(support1->getName(), "CORVIA_SUP_1");
  EXPECT_STREQ(support2->getName(), "CORVIA_SUP_2");
  EXPECT_STREQ(offline->getName(), "HALDORAN_3");
  EXPECT_STREQ(hero(9, 0, 0, 5)->getName(), "HALDORAN_N5");  // a member number given
  EXPECT_EQ(support1->getCategory(), ActorBase::kCategoryHero);
  EXPECT_EQ(support1->parent(), manager_->container(0));
  EXPECT_EQ(support1->heroFlags, ActorManager::kHeroSupportFlags);

  {
    // The room lasts to the end of this block. Inside it a plain hero gets the N form of name even
    // without a member number, while a support keeps its SUP form.
    ovn::test::MatchingStub room(2, 0, {0, 1, 2});
    EXPECT_STREQ(hero(13)->getName(), "KAIREN_N2");
    EXPECT_STREQ(hero(13, ActorManager::kHeroSupportFlags)->getName(), "KAIREN_SUP_6");
  }
  // The room is gone, so the name is numbered by the counter again.
  EXPECT_STREQ(hero(13)->getName(), "KAIREN_7");

  // Containers 1 to 3 hold heroes of that index; the others take none.
  ActorBase* inThird = manager_->createHeroWithoutSetup(2, 3, 1, 0, 0);
  ASSERT_NE(inThird, nullptr);
  EXPECT_EQ(inThird->parent(), manager_->container(3));
  // The value argument arrives at the hero unchanged.
  EXPECT_EQ(static_cast<TestHero*>(inThird)->value, 1);
  // An index with no place for heroes gives null, and so does a negative one.
  EXPECT_EQ(manager_->createHeroWithoutSetup(2, 4, 0, 0, 0), nullptr);
  EXPECT_EQ(manager_->createHeroWithoutSetup(2, -1, 0, 0, 0), nullptr);
  ActorManager::setHeroClass(nullptr);
  // Without a hero class the manager has nothing to make heroes with and returns null.
  EXPECT_EQ(hero(2), nullptr);
}

TEST_F(ActorManagerTest, AfterAStageResetTheCountersStartAtOne) {
  hero(1);
  hero(1);
  manager_->resetForStage();
  TestHero* first = hero(4);
  // The counter is at 1 again although two heroes were made before the reset.
  EXPECT_STREQ(first->getName(), "IRMELINE_1");
  EXPECT_EQ(first->getSerial(), 1u);
  // Serials continue from one actor to the next and aren't kept per character: the hero took 1, so
  // this actor gets 2.
  EXPECT_EQ(make()->getSerial(), 2u);
}

// A requested costume is used if it belongs to the character. Otherwise the character's default is
// taken, and 0 if it has none. A request of 0 first looks at the loaded settings unless the keep
// flag is given.
TEST_F(ActorManagerTest, CostumesComeFromTheSettingsOrTheDefault) {
  addCostume(3, 0, true);
  addCostume(3, 1, false);
  addCostume(16, 0, true);
  addCostume(16, 1, false);
  UserSlotData user;
  user.setHeroCostume(3, static_cast<std::int32_t>(costumeId(3, 1)));
  // Character 9 has no costumes of its own, so this saved one fails the check and the last case in
  // the table ends up at 0.
  user.setHeroCostume(9, static_cast<std::int32_t>(costumeId(3, 1)));  // another character's costume
  manager_->loadCharaSettings(user);
  EXPECT_EQ(manager_->getCharaCostume(3), static_cast<std::int32_t>(costumeId(3, 1)));
  EXPECT_EQ(manager_->getCharaSetting(3), user.bondLevel(3));  // the hero summary's bond level
  // A character id without settings answers 0.
  EXPECT_EQ(manager_->getCharaCostume(600), 0);
  EXPECT_FALSE(manager_->isCharaCounterFull(0));
  EXPECT_FALSE(manager_->isCharaCounterFull(7));

  struct Case {
    std::int32_t charaId;
    std::uint32_t flags;
    std::uint32_t costume;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {3, 0, 0, costumeId(3, 1)},                                    // 0: the settings' costume
      {3, ActorManager::kHeroKeepCostume, 0, costumeId(3, 0)},       // 0 kept, and 0 is no costume: the default
      {3, 0, costumeId(3, 0), costumeId(3, 0)},                      // a valid one stays
      {3, 0, costumeId(16, 1), costumeId(3, 0)},                     // another character's: the default
      {9, 0, 0, 0},                                                  // no costume anywhere
  };
  for (const Case& c : cases) {
    TestHero* made = hero(c.charaId, c.flags, static_cast<std::int32_t>(c.costume));
    EXPECT_EQ(static_cast<std::uint32_t>(made->costume), c.expected) << c.charaId << " " << c.costume;
    // The flags must come back untouched here; the alternate form flag is added just for character
    // 16 below.
    EXPECT_EQ(made->heroFlags, c.flags);
  }
  // Character 16 in a default costume is its alternate form (hero flag 0x1).
  EXPECT_EQ(hero(16)->heroFlags, ActorManager::kHeroAlternateForm);
  // The same character in costume 1, which isn't a default, gets no alternate form flag.
  EXPECT_EQ(hero(16, 0, static_cast<std::int32_t>(costumeId(16, 1)))->heroFlags, 0u);

  // The loaded settings go with the scene, so the costume chosen for character 3 is back to 0.
  manager_->clearForSceneEnd();
  EXPECT_EQ(manager_->getCharaCostume(3), 0);
}

// Replaces the player again and again and checks after each step who is left. Weak handles are
// taken beforehand, since the old actors must not be touched through their pointers afterwards.
TEST_F(ActorManagerTest, ThePlayerIsReplacedWithItsSupportHeroes) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  const std::uint32_t name = manager_->spawnPlayerActor(1, 0, 0, SpawnDescription{}, true, false);
  auto* player = static_cast<TestHero*>(manager_->getPlayerActor(false));
  ASSERT_NE(player, nullptr);
  // spawnPlayerActor returns the name hash of the actor it made, or 0 when it makes none.
  EXPECT_EQ(name, player->getNameHash());
  EXPECT_EQ(player->heroFlags, ActorManager::kHeroPlayerFlags);
  EXPECT_TRUE(player->hasActorFlag(ActorBase::kActorPlayer));
  EXPECT_EQ(log_.back(), "hook212 1");
  EXPECT_EQ(manager_->findPlayerHeroByNameHash(name, true), player);
  // The player hero comes with its decoy, named "DECOY" and owned by it.
  ASSERT_EQ(manager_->getActorCount(ActorBase::kCategoryDecoy), 1);
  ActorBase* decoy = manager_->getActor(ActorBase::kCategoryDecoy, 0, true);
  EXPECT_EQ(std::string(decoy->getName()), "DECOY");
  EXPECT_EQ(decoy->getNameHash(), ovn::crc32String("DECOY"));
  EXPECT_EQ(decoy->getType(), 17);
  EXPECT_EQ(decoy->getOwnerHandle().get<ActorBase>(), player);
  const ovn::WeakHandle decoyHandle = decoy->getSelfHandle();

  TestHero* support = hero(2, ActorManager::kHeroSupportFlags);
  TestHero* bystander = hero(3);
  // The link is what condemns the support: the manager finds it through the hero's support slots.
  // The bystander isn't linked and must stay.
  player->supports[1] = support->getSelfHandle();
  const ovn::WeakHandle playerHandle = player->getSelfHandle();
  player->suspend();
  // With true a suspended player counts as absent; with false it is still returned, which is how
  // the replacement can find it.
  EXPECT_EQ(manager_->getPlayerActor(true), nullptr);
  EXPECT_EQ(manager_->getPlayerActor(false), player);

  // A new player: the old one and its supports go, other heroes stay.
  const std::uint32_t next = manager_->spawnPlayerActor(4, 0, 0, SpawnDescription{}, false, true);
  EXPECT_FALSE(playerHandle.isAlive());
  // Its decoy went with it; the new player has its own.
  EXPECT_FALSE(decoyHandle.isAlive());
  ASSERT_EQ(manager_->getActorCount(ActorBase::kCategoryDecoy), 1);
  EXPECT_EQ(manager_->getActor(ActorBase::kCategoryDecoy, 0, true)->getOwnerHandle().get<ActorBase>(),
            manager_->getPlayerActor(false));
  // The bystander and the new player; the old player and its linked support are gone.
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryHero), 2);
  EXPECT_EQ(manager_->getActor(ActorBase::kCategoryHero, 0, true), bystander);
  EXPECT_EQ(manager_->getPlayerActor(false)->getNameHash(), next);

  // A master without forceHero takes the pad-driven master form; -1 only
  // removes.
  const std::uint32_t master = manager_->spawnPlayerActor(301, 0, 0, SpawnDescription{}, false, false);
  ActorBase* form = manager_->getPlayerActor(false);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->getNameHash(), master);
  EXPECT_EQ(std::string(form->getName()), std::string("BC_NPC_") + charaIdName(301));
  EXPECT_EQ(form->getType(), 19);
  // The form is a master and not a hero, so it isn't counted in the hero list, and it has no
  // decoy.
  EXPECT_EQ(form->getCategory(), ActorBase::kCategoryMaster);
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryDecoy), 0);
  // The same character with forceHero set is made as a hero, which gives the following -1 call a
  // player to remove.
  EXPECT_NE(manager_->spawnPlayerActor(301, 0, 0, SpawnDescription{}, false, true), 0u);
  EXPECT_EQ(manager_->spawnPlayerActor(-1, 0, 0, SpawnDescription{}, false, false), 0u);
  EXPECT_EQ(manager_->getPlayerActor(false), nullptr);
  // Just the bystander is left after all the replacements.
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryHero), 1);
}

// ---- scenes and frames ----

TEST_F(ActorManagerTest, SceneEndKeepsOnlyTheCacheActors) {
  // Made first so that the clearing has something it must spare; the hero and the viewer stand for
  // what it must take.
  ActorCacheModel* cache = manager_->createCacheActor("CACHED");
  make(ActorBase::kCategoryHero, "H");
  make(ActorBase::kCategoryNone, "VIEWER");
  ASSERT_NE(HitHelper::getInstance(), nullptr);
  // A point that would stay until removed, so its absence below shows that the hit helper is
  // cleared along with the actors.
  const std::uint32_t point = HitHelper::getInstance()->addFixedPoint({}, {});
  // The switches are moved off their resting values here, so the checks after the clearing can
  // tell a reset from an untouched value. The draw switch rests at 1 and not 0.
  manager_->setDrawSwitch(0);
  manager_->setHint(3, 2.0f);
  manager_->setValue20007(7);
  manager_->clearForSceneEnd();
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryHero), 0);
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryCache), 1);
  // The handle is checked as well as the count: an actor that is still listed must also still be
  // alive.
  EXPECT_TRUE(cache->getSelfHandle().isAlive());
  EXPECT_FALSE(HitHelper::getInstance()->hasPoint(point));
  EXPECT_EQ(manager_->getDrawSwitch(), 1);
  EXPECT_EQ(manager_->getHintByte(), 0);
  EXPECT_EQ(manager_->getValue20007(), 0);
}

// Every switch is given a value other than its resting one before the reset, so each check would
// fail if its switch were left out.
TEST_F(ActorManagerTest, StageResetClearsTheStagesSwitches) {
  manager_->setEndOfBattleSwitch(1);
  manager_->setHoldMask(1);
  manager_->setBulletHoldMask(6);
  manager_->setInputLockTimer(3.0f);
  manager_->setPauseByte(1);
  manager_->setCutInFlag(1);
  manager_->setHint(2, 1.0f);
  manager_->notifyStageBoss();
  EXPECT_TRUE(manager_->hasStageBossAppeared());
  manager_->resetForStage();
  EXPECT_FALSE(manager_->hasStageBossAppeared());
  EXPECT_EQ(manager_->getEndOfBattleSwitch(), 0);
  EXPECT_EQ(manager_->getHoldMask(), 0u);
  EXPECT_EQ(manager_->getBulletHoldMask(), 0u);
  EXPECT_EQ(manager_->getInputLockTimer(), 0.0f);
  EXPECT_EQ(manager_->getPauseByte(), 0);
  EXPECT_EQ(manager_->getCutInFlag(), 0);
  EXPECT_EQ(manager_->getHintByte(), 0);
}

// The lock of 0.15 runs out in the second step of 0.1 and the hint of 0.25 in the third, which
// shows that the two timers run independently.
TEST_F(ActorManagerTest, TheFrameRunsTheTimersAndFindsTheDecoy) {
  manager_->setHint(4, 0.25f);
  manager_->setInputLockTimer(0.15f);
  manager_->setFreezeStep(3);
  RecordingActor* decoy = make(ActorBase::kCategoryDecoy, "DECOY");
  EXPECT_TRUE(manager_->query());
  // query alone drops the freeze step from 3 to 0, before any execute.
  EXPECT_EQ(manager_->getFreezeStep(), 0);
  manager_->execute(0.1f);
  EXPECT_EQ(manager_->getCurrentDecoy(), decoy);
  EXPECT_EQ(manager_->getHintByte(), 4);
  manager_->execute(0.1f);
  // Exactly 0: the timer is stopped there and not left at -0.05.
  EXPECT_EQ(manager_->getInputLockTimer(), 0.0f);
  EXPECT_EQ(manager_->getHintByte(), 4);
  manager_->execute(0.1f);
  // The hint byte goes back to 0 when its timer ends, so no one has to clear it.
  EXPECT_EQ(manager_->getHintByte(), 0);
  EXPECT_EQ(manager_->getHintTimer(), 0.0f);
  decoy->suspend();
  manager_->execute(0.1f);
  // The decoy is looked up again in each step, so a suspended one is forgotten at the next.
  EXPECT_EQ(manager_->getCurrentDecoy(), nullptr);
}

class AnimatedActor final : public RecordingActor {
public:
  using RecordingActor::RecordingActor;
  // Adds up the time, so 0.5 after a pass of 0.5 also means that the actor was animated just once.
  void animate(float dt) override { animated += dt; }
  float animated = 0.0f;
};

TEST_F(ActorManagerTest, TheParallelPassAnimatesRunningActorsWhileTheManagerExists) {
  auto* running = new ("AnimatedActor") AnimatedActor(root_, "RUN", ActorBase::kCategoryHero, log_);
  auto* inactive = new ("AnimatedActor") AnimatedActor(root_, "OFF", ActorBase::kCategoryMob, log_);
  auto* suspended = new ("AnimatedActor") AnimatedActor(root_, "SUS", ActorBase::kCategoryMob, log_);
  auto* paused = new ("AnimatedActor") AnimatedActor(root_, "PAU", ActorBase::kCategoryNone, log_);
  // OFF is left out and so isn't active. SUS and PAU are active, which makes the suspension and
  // the pause flag the reasons why they are skipped.
  for (AnimatedActor* actor : {running, suspended, paused}) actor->setFlags(ovn::TaskBase::kFlagActive);
  suspended->suspend();
  paused->setFlags(ovn::TaskBase::kFlagPaused);

  ovn::TaskBase* top = new ("Top") ovn::TaskBase(root_, "Top", 0, 0);
  ovn::CollisionParallelTask* parallel = ovn::CollisionParallelTask::create(top);
  parallel->postExecute(0.5f);
  EXPECT_EQ(running->animated, 0.5f);
  EXPECT_EQ(inactive->animated, 0.0f);
  EXPECT_EQ(suspended->animated, 0.0f);
  EXPECT_EQ(paused->animated, 0.0f);

  manager_->destroyNow();  // the slot is emptied with the manager
  // The manager has been destroyed, so the fixture's pointer must not be left aimed at it.
  manager_ = nullptr;
  // There is nothing to check afterwards: the pass just has to return with no manager to call.
  parallel->postExecute(0.5f);
}

// ---- lifetimes ----

TEST_F(ActorManagerTest, ARemovedActorIsDeletedAtTheThirdDeletePass) {
  manager_->enableContainers();
  TestHero* h = hero(1);
  // All copies refer to the same actor and must die at the moment of removal, long before the
  // actor's memory is freed.
  const ovn::WeakHandle copies[3] = {h->getSelfHandle(), h->getSelfHandle(), h->getSelfHandle()};
  manager_->removeActor(h);
  for (const ovn::WeakHandle& copy : copies) EXPECT_FALSE(copy.isAlive());
  EXPECT_TRUE(h->isDead());
  ovn::TaskBase* container = manager_->container(0);
  // The actor must still be the container's first child before each pass, so deletion one pass
  // early fails here with the pass number.
  for (int pass = 1; pass <= ovn::TaskBase::kDeleteCountdown; ++pass) {
    ASSERT_EQ(container->firstChild(), h) << "deleted before pass " << pass;
    container->deleteDeadChildren();
  }
  EXPECT_EQ(container->firstChild(), nullptr);
}

// Frames run just once in 50 cycles, so removed actors pile up and wait for deletion side by side
// while new ones are made.
TEST_F(ActorManagerTest, ManySpawnAndRemoveCyclesLeaveNothingBehind) {
  manager_->enableContainers();
  for (int cycle = 0; cycle < 1000; ++cycle) {
    TestHero* h = hero(1 + cycle % 30);
    ASSERT_NE(h, nullptr);
    manager_->removeActor(h);
    if (cycle % 50 == 0) runFrame();
  }
  // The actors removed last still have their whole countdown ahead, so one frame more than the
  // countdown is run before checking.
  for (int pass = 0; pass < ovn::TaskBase::kDeleteCountdown + 1; ++pass) runFrame();
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryHero), 0);
  EXPECT_EQ(manager_->container(0)->firstChild(), nullptr);
}

// Counts its draws; each actor is drawn by one distribution thread a frame.
class DrawnActor final : public ActorBase {
public:
  DrawnActor(ovn::TaskBase* parent, std::int32_t index)
      : ActorBase(parent, ("DRAWN_" + std::to_string(index)).c_str(), kCategoryHero) {}
  void registerStates() override {}
  void drawBody(float) override { ++draws; }
  int draws = 0;
};

// Builds its own root instead of using the fixture, since the distribution threads have to be
// started before the tree exists and released after it is gone.
TEST(ActorManagerFrames, TwoHundredActorsDrawOnTheDistributionThreads) {
  ovn::startTaskDistThreads();
  ovn::RootTask* root = ovn::RootTask::create();
  ActorManager* manager = ActorManager::createInstance(root);
  ASSERT_NE(manager, nullptr);
  manager->enableContainers();
  std::vector<DrawnActor*> actors;
  for (int i = 0; i < 200; ++i) {
    // Spreads the actors evenly, 50 to each of four containers.
    actors.push_back(new ("DrawnActor") DrawnActor(manager->container(i % 4), i));
  }
  // With the third query making an actor ready, the first two frames draw nothing: 300 - 2 leaves
  // the 298 draws expected of each actor. A higher or lower number would mean a draw done twice or
  // skipped.
  for (int frame = 0; frame < 300; ++frame) ovn::test::runTaskFrame(*root, 1.0f / 30.0f);
  // An actor's set-up takes three queries, one a frame; it draws from the
  // frame whose query finds it ready.
  for (const DrawnActor* actor : actors) ASSERT_EQ(actor->draws, 298) << actor->getName();
  root->destroyNow();
  ovn::releaseTaskDistThreads();
  // The manager is a child of the root, so destroying the root also clears the instance.
  EXPECT_EQ(ActorManager::getInstance(), nullptr);
}

// ---- cache actors ----

TEST_F(ActorManagerTest, CacheActorsLiveWhileTheManagerHoldsThem) {
  ActorCacheModel* actor = manager_->createCacheActor("A");
  // A weak handle doesn't hold the actor, so it shows when the manager lets go.
  ovn::WeakHandle handle = actor->getSelfHandle();
  EXPECT_EQ(actor->parent(), manager_->container(ActorManager::kCacheContainer));
  EXPECT_EQ(actor->getCategory(), ActorBase::kCategoryCache);
  EXPECT_TRUE(actor->getClassBits() & ActorCacheModel::kClassCacheActor);
  ASSERT_TRUE(handle.isAlive());
  EXPECT_EQ(handle.get<ActorBase>(), actor);

  manager_->releaseAll(false);  // cache actors stay
  EXPECT_TRUE(handle.isAlive());
  manager_->removeActor(actor);
  EXPECT_FALSE(handle.isAlive());
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryCache), 0);
  // The pointer may still be passed here because the actor stays in the tree until its delete
  // countdown has run.
  manager_->removeActor(actor);  // no longer held: ignored
  for (int i = 0; i < ovn::TaskBase::kDeleteCountdown + 1; ++i) runFrame();
  EXPECT_EQ(manager_->container(ActorManager::kCacheContainer)->firstChild(), nullptr);

  // An actor the tree destroys leaves the list.
  ActorCacheModel* second = manager_->createCacheActor("B");
  ovn::WeakHandle secondHandle = second->getSelfHandle();
  // Goes the other way round from removeActor: the tree destroys the actor first, and the
  // manager's list must follow.
  second->destroyNow();
  EXPECT_FALSE(secondHandle.isAlive());
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryCache), 0);
}

TEST_F(ActorManagerTest, CacheActorsStepOnlyWhileTheirContainerIsEnabled) {
  ActorCacheModel* actor = manager_->createCacheActor("A");
  actor->setCharaAndCostume(3, 0);
  // Three frames pass with the container still disabled, and the load must not leave stage 0.
  for (int frame = 0; frame < 3; ++frame) runFrame();
  EXPECT_EQ(actor->loadStage(), 0);
  manager_->setCacheContainerEnabled(true);
  // Runs frames until the load is over; the checks that follow then see a finished set-up.
  framesUntilIdle(actor);
  EXPECT_FALSE(actor->isLoading());
  EXPECT_TRUE(actor->getFlags2() & ActorSimpleModel::kSetupDone);
  manager_->setCacheContainerEnabled(false);
  actor->requestUnload();
  runFrame();
  // The request is still waiting after a frame, because the actor doesn't step and so can't act on
  // it while the container is disabled.
  EXPECT_TRUE(actor->unloadRequested());
}

}  // namespace
}  // namespace vask
