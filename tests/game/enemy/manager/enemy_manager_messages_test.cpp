// The enemy manager's messages: the codes that act on named units, the
// gadget drain, the model variants, the area outcome with its camp mark
// and 80021, members spawned at a point, the frozen display and the boss
// gauges; and a peer's forwarded message reaching the handler.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/kind/d2a_boss_robo_hud.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"
#include "tests/support/matching_stub.h"

namespace vask {
namespace enemy_manager_messages_test {

// Drives the enemy manager by message code and checks what changes in its units, their members,
// the area and the boss HUD. The tests build a payload, pass it straight to the manager's handler
// and read the result at once; two of them rebuild the manager after a message system exists and
// let dispatchMain deliver posted or injected messages. Messages address a unit by the hash of its
// name, so a unit must be named before one can find it. Units and enemies start in one area on
// camp and team 1, and the player stands there on team 0.
constexpr std::int32_t kArea = 7;

// An enemy that stands ready for area messages as soon as it is built: active, present, in kArea
// and on team 1. Tests that need an ally or an enemy of the pool change just that one property
// afterwards.
class MessageEnemy final : public Actor_EnemyBase {
public:
  MessageEnemy(ovn::TaskBase* parent, std::int32_t kind) : Actor_EnemyBase(parent, "MESSAGED") {
    charaId_ = kind;
    applyKindFlags();
    addActorFlags(kActorActive | kActorPresent);
    setArea(kArea, 0x1);
    setTeam(1);
  }
  // Records the requested slot and does not call the base, so the worn slot never changes. That is
  // why variant 0 still counts as already worn after a request for slot 2.
  void changeModelSlot(std::int32_t index, bool, bool) override { slots.push_back(index); }
  std::vector<std::int32_t> slots;
};

// The default initialisers let a test name only the lists it needs. Designated initialisers must
// follow the order of declaration: intsA, intsB, floats, vectors, bools.
struct Payload {
  std::vector<std::int32_t> intsA = {};
  std::vector<std::int32_t> intsB = {};
  std::vector<float> floats = {};
  std::vector<ovn::math::Vector4> vectors = {};
  std::vector<bool> bools = {};
};

// Copies list by list and keeps the order within each, since the handler reads values by their
// position: in a spawn message intsB {1, 9} is a count of 1 and then the value 9.
message::appendData toData(const Payload& payload) {
  message::appendData data;
  for (std::int32_t v : payload.intsA) data.intsA.push(v);
  for (std::int32_t v : payload.intsB) data.intsB.push(v);
  for (float v : payload.floats) data.floats.push(v);
  for (const ovn::math::Vector4& v : payload.vectors) data.vectors.push(v);
  for (bool v : payload.bools) data.pushBool(v);
  return data;
}

// The payload carries signed integers, so a hash above 2^31 - 1 turns negative here with its bits
// unchanged.
std::int32_t nameId(const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name)); }

class EnemyManagerMessagesTest : public test::EnemyManagerFixture {
protected:
  // The base runs first because it supplies root_. The area must be registered before a test runs,
  // as findArea(kArea) is dereferenced without a null check.
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    areas = EnemyAreaManager::createInstance(root_);
    ASSERT_NE(areas, nullptr);
    areas->setSubArea(kArea);
    areas->addSubArea(kArea, 0);
  }
  // Undoes SetUp in reverse, so the area manager goes while the base fixture still stands.
  void TearDown() override {
    EnemyAreaManager::destroy();
    EnemyManagerFixture::TearDown();
  }
  // Calls the handler directly, with no queue between, so a test can check the effect on the next
  // line.
  void send(std::int32_t code, const Payload& payload = {}) {
    message::messageData message;
    message.code = code;
    message.data = toData(payload);
    manager->onMessage(message);
  }
  // Returns a unit of camp 1 and kind 501 with the given number of fresh enemies. With 0 members
  // the unit exists for its own counters and bits alone. A refused member fails the test but does
  // not stop it.
  EnemyUnitBase* namedUnit(const char* name, std::int32_t members) {
    EnemyUnitBase* unit = manager->createBattleUnit(kArea, 1, 1);
    unit->setName(name);
    unit->setCamp(1);
    unit->setUnitKind(501);
    for (std::int32_t i = 0; i < members; ++i) EXPECT_TRUE(unit->addMember(enemy()));
    return unit;
  }
  // The enemy hangs under a container of manager_, which is not the enemy manager held in manager.
  // Tests keep the plain pointer and never delete it.
  MessageEnemy* enemy(std::int32_t kind = 501) {
    return new ("MessageEnemy") MessageEnemy(manager_->container(0), kind);
  }
  // The player hero in kArea.
  test::RecordingActor* player() {
    GameTask* game = GameTask::createInstance(root_);
    test::RecordingActor* hero = makeReady(ActorBase::kCategoryHero, "PLAYER");
    hero->setArea(kArea, 0x1);
    hero->setTeam(0);
    game->setPlayer(hero);
    return hero;
  }
  // The cast gives null for an empty slot or an actor that is no enemy. Callers use the result
  // unchecked, so ask only for members the test added itself.
  Actor_EnemyBase* member(const EnemyUnitBase& unit, std::int32_t index) {
    return dynamic_cast<Actor_EnemyBase*>(unit.getMember(index));
  }

  EnemyAreaManager* areas = nullptr;
};

TEST_F(EnemyManagerMessagesTest, NamedUnitCodesRemoveWakeHideAndSetRespawns) {
  EnemyUnitBase* removed = namedUnit("removed", 2);
  EnemyUnitBase* woken = namedUnit("woken", 0);
  EnemyUnitBase* hidden = namedUnit("hidden", 1);
  EnemyUnitBase* plain = namedUnit("plain", 0);
  EnemyUnitBase* single = namedUnit("single", 0);
  single->addStatusBits(EnemyUnitBase::kStatusSingleRespawn);
  manager->queueSpawnRequest(kArea, 1, single->getUnitId(), 501, 1, 1, -1, 1, false);
  // Both fields start at 0 so that the first round, which switches on, has to raise them.
  manager->getSpawnRequest(0)->armed = 0;
  manager->getSpawnRequest(0)->allowed = 0;
  // Fetched before the removal, because the unit must not be used to reach its member afterwards.
  Actor_EnemyBase* leaving = member(*removed, 0);
  const std::int32_t units = manager->getBattleUnitCount();

  // A name that no unit bears leaves the count as it was.
  send(EnemyManager::kMessageRemoveUnit, {.intsA = {nameId("nobody")}});
  EXPECT_EQ(manager->getBattleUnitCount(), units);
  send(EnemyManager::kMessageRemoveUnit, {.intsA = {nameId("removed")}});
  EXPECT_EQ(manager->getBattleUnitCount(), units - 1);
  EXPECT_EQ(leaving->getUnit(), nullptr);

  woken->clearStatusBits(EnemyUnitBase::kStatusActive | EnemyUnitBase::kStatusArmed);
  send(EnemyManager::kMessageWakeUnit, {.intsA = {nameId("woken")}});
  EXPECT_EQ(woken->getStatusBits() & 0x11u, 0x11u);

  send(EnemyManager::kMessageHideUnit, {.intsA = {nameId("hidden")}});
  EXPECT_FALSE(member(*hidden, 0)->isPresent());
  EXPECT_NE(member(*hidden, 0)->getStateByte() & EnemyManager::kDisplayFrozen, 0);

  // On gives -1 and off gives 0. The on case comes first, so the off case then has to take the
  // request's fields from 1 back to 0.
  const struct {
    bool on;
    std::int32_t respawns;
  } cases[] = {{true, -1}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.on);
    // Both units return to 5 each round, so a result cannot be left over from the round before.
    plain->setRespawnsLeft(5);
    single->setRespawnsLeft(5);
    send(EnemyManager::kMessageUnitRespawns, {.intsA = {nameId("plain")}, .bools = {c.on}});
    send(EnemyManager::kMessageUnitRespawns, {.intsA = {nameId("single")}, .bools = {c.on}});
    EXPECT_EQ(plain->getRespawnsLeft(), c.respawns);
    // A unit of single respawns arms or disarms its requests instead.
    EXPECT_EQ(single->getRespawnsLeft(), 5);
    EXPECT_EQ(manager->getSpawnRequest(0)->armed, c.on ? 1 : 0);
    EXPECT_EQ(manager->getSpawnRequest(0)->allowed, c.on ? 1 : 0);
  }
}

TEST_F(EnemyManagerMessagesTest, TheDrainOfGadgetUnitsStopsAtTheFloor) {
  EnemyUnitBase* bound = namedUnit("bound", 3);
  // Option bit 15 is what sets this unit apart from the free one, whose member keeps its 50.
  bound->setOptionBit(15);
  EnemyUnitBase* free = namedUnit("free", 1);
  const float start[] = {35.0f, 25.0f, 80.0f};
  // The floats are shares of the maximum of 100: a drain of 0.1 takes 10 and the floor of 0.3 lies
  // at 30. So 35 stops at 30 instead of 25, 80 falls to 70, and 25, already under the floor, is
  // neither drained nor raised.
  const float drained[] = {30.0f, 25.0f, 70.0f};
  for (std::int32_t i = 0; i < 3; ++i) {
    member(*bound, i)->getStatus()->setMaxHp(100.0f);
    member(*bound, i)->getStatus()->setHp(start[i], 0);
  }
  member(*free, 0)->getStatus()->setMaxHp(100.0f);
  member(*free, 0)->getStatus()->setHp(50.0f, 0);
  send(EnemyManager::kMessageDrainGadgetUnits, {.intsA = {kArea}, .floats = {0.1f, 0.3f}});
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(member(*bound, i)->getStatus()->getHp(), drained[i]) << i;
  EXPECT_FLOAT_EQ(member(*free, 0)->getStatus()->getHp(), 50.0f);
}

TEST_F(EnemyManagerMessagesTest, AVariantAbove2ChangesNothingAndOthersAreStoredAndSwitched) {
  player();
  EnemyArea* area = areas->findArea(kArea);
  // Variant 3 is refused before anything is stored, so the area keeps 0 and no switch begins.
  send(EnemyManager::kMessageModelVariant, {.intsA = {kArea, 3}});
  EXPECT_EQ(area->modelVariant, 0);
  EXPECT_FALSE(manager->isKindSwitchPending());
  send(EnemyManager::kMessageModelVariant, {.intsA = {kArea + 1, 1}});  // no such area
  EXPECT_FALSE(manager->isKindSwitchPending());
  // With the player in the area the pooled enemies switch gradually...
  send(EnemyManager::kMessageModelVariant, {.intsA = {kArea, 2}});
  EXPECT_EQ(area->modelVariant, 2);
  EXPECT_TRUE(manager->isKindSwitchPending());
  // The message itself sets the starting chance; no frame has run yet.
  EXPECT_FLOAT_EQ(manager->getSwitchChance(), 0.05f);
  // ...and the area's stored variant applies at once.
  send(EnemyManager::kMessageAreaVariant, {.intsA = {kArea}});
  EXPECT_FALSE(manager->isKindSwitchPending());

  // For kind 501 the variants reach 104 and end before 105. In the lookups below, -1 means there
  // is no model to change to, as for variant 0 of kind 601.
  EXPECT_TRUE(EnemyManager::hasModelVariants(501, 104));
  EXPECT_FALSE(EnemyManager::hasModelVariants(501, 105));
  EXPECT_EQ(EnemyManager::getVariantModel(501, 200, 1), 105);
  EXPECT_EQ(EnemyManager::getVariantModel(601, 305, 2), 306);
  EXPECT_EQ(EnemyManager::getVariantModel(601, 305, 0), -1);
  EXPECT_EQ(EnemyManager::getVariantModel(602, 300, 1), -1);
}

TEST_F(EnemyManagerMessagesTest, TheAreaEnemiesOfCamp1WithVariantsTakeTheModelSlot) {
  MessageEnemy* variant = enemy();
  variant->setLevel(102);
  MessageEnemy* plain = enemy();  // level 0: no variants
  MessageEnemy* ally = enemy();
  ally->setLevel(102);
  // The player's own team is passed over, though kind and level match.
  ally->setTeam(0);
  MessageEnemy* pooledOnly = enemy();
  pooledOnly->setLevel(102);
  // This flag alone keeps the enemy out of the direct switch.
  pooledOnly->addFlags5(EnemyManager::kEnemyPooledOnly);
  // Without a player nobody switches.
  send(EnemyManager::kMessageModelVariant, {.intsA = {kArea, 1}});
  EXPECT_TRUE(variant->slots.empty());
  player();
  send(EnemyManager::kMessageModelVariant, {.intsA = {kArea, 2}});
  EXPECT_EQ(variant->slots, std::vector<std::int32_t>{2});
  for (const MessageEnemy* e : {plain, ally, pooledOnly}) EXPECT_TRUE(e->slots.empty());
  // Variant 0 is the slot the enemy wears already.
  send(EnemyManager::kMessageModelVariant, {.intsA = {kArea, 0}});
  EXPECT_EQ(variant->slots, std::vector<std::int32_t>{2});
}

TEST_F(EnemyManagerMessagesTest, TheGradualSwitchGrowsItsChanceEachFrameAndEndsWithoutAPlayer) {
  test::RecordingActor* hero = player();
  // The pool is filled before the message, so the switch has enemies left to work on over several
  // frames.
  manager->preparePool(501, 100, 2);
  for (std::int32_t i = 0; i < manager->getEnemyCount(); ++i) manager->getEnemy(i)->setTeam(1);
  send(EnemyManager::kMessageModelVariant, {.intsA = {kArea, 1}});
  // The pooled enemies have no models to wear, so some always remain until
  // the chance reaches 1.
  float chance = manager->getSwitchChance();
  // Each frame multiplies the chance by 1.025: 0.05 becomes 0.05125, and after ten frames it is
  // about 0.064, still far from 1.
  for (int frame = 0; frame < 10 && manager->isKindSwitchPending(); ++frame) {
    manager->execute(0.0f);
    if (!manager->isKindSwitchPending()) break;
    EXPECT_FLOAT_EQ(manager->getSwitchChance(), chance * 1.025f);
    chance = manager->getSwitchChance();
  }
  // Sent again with another variant, so a switch is pending here even if the loop above saw the
  // first one end.
  send(EnemyManager::kMessageModelVariant, {.intsA = {kArea, 2}});
  ASSERT_TRUE(manager->isKindSwitchPending());
  // Without a player the next frame drops the switch, whatever enemies are still waiting for it.
  GameTask::getInstance()->clearPlayer(hero);
  manager->execute(0.0f);
  EXPECT_FALSE(manager->isKindSwitchPending());
}

TEST_F(EnemyManagerMessagesTest, AnAreaOutcomeSendsUnitsBackMarksTheCampAndPosts80021) {
  // create returns the existing instance, so the old manager must be destroyed first. Units are
  // made after this point because they belong to the new one.
  EnemyManager::destroy();
  message::MessageSystem* messages = message::MessageSystem::create(root_);
  ASSERT_NE(messages, nullptr);
  manager = EnemyManager::create(root_);
  std::vector<std::int32_t> marked;
  // The lambda holds marked by reference, so the subscription has to end before this test returns.
  const std::int32_t handler = messages->subscribe(0x10, [&](const message::messageData& m) {
    if (m.code == EnemyManager::kMessageOutcomeMarked) marked.push_back(m.data.tag);
  });
  EnemyUnitBase* lost = namedUnit("lost", 0);
  EnemyUnitBase* kept = namedUnit("kept", 0);
  // Bit 4 here and bit 17 below each spare a unit the loss of its respawns; both keep 3 while the
  // lost unit drops to 0.
  kept->setOptionBit(4);
  EnemyUnitBase* bound = namedUnit("bound", 0);
  bound->setOptionBit(17);
  for (EnemyUnitBase* unit : {lost, kept, bound}) unit->setRespawnsLeft(3);
  lost->setOptionBit(19);
  lost->setOptionBit(6);
  // An enemy without a unit is reached too: a lost outcome gives it flag 0x4, a won one 0x8.
  Actor_EnemyBase* loose = enemy();

  send(EnemyManager::kMessageAreaOutcome, {.intsA = {kArea, 1}, .bools = {false}});
  EXPECT_EQ(lost->getRespawnsLeft(), 0);
  EXPECT_FALSE(lost->hasOptionBit(19));
  EXPECT_EQ(kept->getRespawnsLeft(), 3);
  EXPECT_EQ(bound->getRespawnsLeft(), 3);
  EXPECT_NE(loose->getFlags4() & 0x4u, 0u);
  EXPECT_EQ(manager->getCampMark().mode, 1);
  EXPECT_EQ(manager->getCampMark().area, kArea);
  EXPECT_FLOAT_EQ(manager->getCampMark().seconds, 1.0f);
  // The posted message arrives with this dispatch and carries the area id as its tag.
  messages->dispatchMain(0.0f);
  EXPECT_EQ(marked, std::vector<std::int32_t>{kArea});
  // A second later the mark is gone; a won outcome marks mode 2.
  manager->execute(1.0f);
  EXPECT_EQ(manager->getCampMark().mode, 0);
  send(EnemyManager::kMessageAreaOutcome, {.intsA = {kArea, 1}, .bools = {true}});
  EXPECT_EQ(manager->getCampMark().mode, 2);
  EXPECT_NE(loose->getFlags4() & 0x8u, 0u);
  messages->unsubscribe(handler);
}

TEST_F(EnemyManagerMessagesTest, SpawningAtAPointTakesItsCountWithinTheMemberLimit) {
  EnemyUnitBase* unit = namedUnit("spawned", 2);
  const ovn::math::Vector4 point{3.0f, 0.0f, 4.0f, 1.0f};
  const std::int32_t enemies = manager->getEnemyCount();
  // Counts over the manager's whole enemy list, so reused members and newly made enemies both
  // show.
  const auto spawnedByMessage = [&] {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < manager->getEnemyCount(); ++i) {
      if (manager->getEnemy(i)->getFlags5() & EnemyManager::kMessageSpawned) ++count;
    }
    return count;
  };
  // A count of 0 spawns nobody, even though the unit is found and has members to reuse.
  send(EnemyManager::kMessageSpawnMembers, {.intsA = {nameId("spawned")}, .intsB = {0}});
  EXPECT_EQ(spawnedByMessage(), 0);
  // Kept hidden, a reused member takes the point but stays unshown.
  member(*unit, 0)->setPresent(false);
  send(EnemyManager::kMessageSpawnMembers, {.intsA = {nameId("spawned")},
                                            .intsB = {1, 9},
                                            .floats = {2.5f},
                                            .vectors = {point, {0.0f, 0.0f, 1.0f, 0.0f}},
                                            .bools = {true, true}});
  Actor_EnemyBase* first = member(*unit, 0);
  EXPECT_EQ(spawnedByMessage(), 1);
  EXPECT_FLOAT_EQ(first->messageSpawn().position.x, 3.0f);
  EXPECT_FLOAT_EQ(first->messageSpawn().value, 2.5f);
  EXPECT_EQ(first->messageSpawn().intValue, 9);
  EXPECT_TRUE(first->messageSpawn().noDelay);
  // The hidden member is not put into the wait state, unlike the shown member 1 after the next
  // message.
  EXPECT_NE(first->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  // A reused member is marked as spawned but not as taken; enemies made for the message carry both
  // marks, and unfreezing treats the two differently.
  EXPECT_EQ(first->getFlags5() & EnemyManager::kMessageTaken, 0u);
  // A peer's count of 2^31 - 1 stops at the member limit: the other
  // member, then three made through the spawn requests.
  unit->setMemberLimit(4);
  send(EnemyManager::kMessageSpawnMembers, {.intsA = {nameId("spawned")}, .intsB = {INT32_MAX}});
  // The limit of 4 covers member 1 and three new enemies. Member 0 still bears its mark from the
  // earlier message, which makes five.
  EXPECT_EQ(spawnedByMessage(), 1 + 4);
  EXPECT_EQ(manager->getEnemyCount(), enemies + 3);
  EXPECT_EQ(member(*unit, 1)->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  // Relies on new enemies being appended, so the last one in the list is one the message made.
  Actor_EnemyBase* made = manager->getEnemy(manager->getEnemyCount() - 1);
  EXPECT_NE(made->getFlags5() & EnemyManager::kMessageTaken, 0u);
  send(EnemyManager::kMessageSpawnMembers, {.intsA = {nameId("nobody")}, .intsB = {3}});
  EXPECT_EQ(manager->getEnemyCount(), enemies + 3);
}

TEST_F(EnemyManagerMessagesTest, FrozenEnemiesHideAndOnUnfreezeATakenOneLeavesItsUnit) {
  EnemyUnitBase* unit = namedUnit("frozen", 3);
  EnemyUnitBase* parked = namedUnit("parked", 1);
  // Option bit 26 makes the difference on unfreezing: the member of this unit ends up suspended
  // and inactive instead of returning to play.
  parked->setOptionBit(26);
  Actor_EnemyBase* taken = member(*unit, 0);
  Actor_EnemyBase* spawned = member(*unit, 1);
  Actor_EnemyBase* untouched = member(*unit, 2);
  Actor_EnemyBase* suspended = member(*parked, 0);
  // The four enemies cover the cases in turn: spawned and taken, only spawned, neither, and
  // spawned in the parked unit.
  taken->addFlags5(EnemyManager::kMessageSpawned | EnemyManager::kMessageTaken);
  spawned->addFlags5(EnemyManager::kMessageSpawned);
  suspended->addFlags5(EnemyManager::kMessageSpawned);

  send(EnemyManager::kMessageFreeze);
  EXPECT_TRUE(manager->isFrozen());
  for (Actor_EnemyBase* e : {taken, spawned, untouched, suspended}) {
    EXPECT_FALSE(e->isPresent());
    EXPECT_EQ(e->getStateByte() & 0x6u, 0x6u);
  }
  send(EnemyManager::kMessageUnfreeze);
  EXPECT_FALSE(manager->isFrozen());
  EXPECT_EQ(taken->getUnit(), nullptr);
  // Leaving shortens the member list from 3 to 2, so indices taken earlier no longer hold; the
  // test keeps pointers for that reason.
  EXPECT_EQ(unit->getMemberCount(), 2);
  EXPECT_EQ(spawned->getUnit(), unit);
  EXPECT_EQ(spawned->getFlags5() & EnemyManager::kMessageSpawned, 0u);
  EXPECT_EQ(spawned->getStateByte() & 0x6u, 0u);
  // An enemy no message spawned keeps the held bit until its own spawn.
  EXPECT_EQ(untouched->getStateByte() & 0x6u, EnemyManager::kDisplayHeld);
  EXPECT_FALSE(suspended->isActorActive());
  EXPECT_TRUE(suspended->isSuspended());
}

TEST_F(EnemyManagerMessagesTest, TheBossGaugeOfAUnitShowsAndTheHudHidesWithItsLastGauge) {
  send(EnemyManager::kMessageBossGauge, {.intsA = {nameId("boss")}, .bools = {true}});  // no HUD yet
  D2aBossRoboHud* hud = D2aBossRoboHud::createInstance(root_);
  ASSERT_NE(hud, nullptr);
  hud->isReady();  // hidden, as the HUD manager's ready step leaves it
  // This name leads to gauge part 1, while the unit named boss gets part 0.
  EnemyUnitBase* second = namedUnit("118_BB1_002", 1);
  namedUnit("boss", 1);

  send(EnemyManager::kMessageBossGauge, {.intsA = {nameId("118_BB1_002")}, .bools = {true}});
  EXPECT_TRUE(hud->getVisible());
  EXPECT_TRUE(hud->isPartVisible(1));
  EXPECT_FALSE(hud->isPartVisible(0));
  EXPECT_EQ(hud->getResetCount(), 1);
  // The gauge follows the unit's first member, so the unit needs one before the message is sent.
  EXPECT_EQ(hud->getPartSource(1), second->getMember(0));
  send(EnemyManager::kMessageBossGauge, {.intsA = {nameId("boss")}, .bools = {true}});
  EXPECT_TRUE(hud->isPartVisible(0));

  // Hiding one part leaves the HUD up as long as the other is visible; only the second message
  // takes it down.
  send(EnemyManager::kMessageBossGauge, {.intsA = {nameId("118_BB1_002")}, .bools = {false}});
  EXPECT_FALSE(hud->isPartVisible(1));
  EXPECT_TRUE(hud->getVisible());
  send(EnemyManager::kMessageBossGauge, {.intsA = {nameId("boss")}, .bools = {false}});
  EXPECT_FALSE(hud->getVisible());
}

TEST_F(EnemyManagerMessagesTest, APeersForwardedMessageReachesTheHandler) {
  // The manager is rebuilt after the message system, as in the outcome test, since this message
  // comes by dispatch and not through send.
  EnemyManager::destroy();
  message::MessageSystem* messages = message::MessageSystem::create(root_);
  ASSERT_NE(messages, nullptr);
  manager = EnemyManager::create(root_);
  ovn::test::PeerSimulator room(0, 0, {0, 1});
  EnemyUnitBase* unit = namedUnit("remote", 0);
  unit->setRespawnsLeft(4);
  // Sent as peer 1 of a room of 0 and 1. Nothing is checked until the dispatch below, which
  // handles both injected messages.
  room.inject(1, {0x10, EnemyManager::kMessageUnitRespawns, -1},
              toData({.intsA = {nameId("remote")}, .bools = {true}}));
  // A short payload reads zeros: no unit of name id 0, nothing happens.
  room.inject(1, {0x10, EnemyManager::kMessageSpawnMembers, -1});
  messages->dispatchMain(0.0f);
  // The switch to on replaces the 4 by -1, the same result as for a message handed over directly.
  EXPECT_EQ(unit->getRespawnsLeft(), -1);
}

}  // namespace enemy_manager_messages_test
}  // namespace vask
