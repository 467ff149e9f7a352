// An enemy struck by hits: the per-frame damage cap, the boss that falls
// only to the player, the counter that damage builds up, the forced kill
// and the player-hit flag around it, the clash of an attack on a decoy, and
// the hit reaction: the big
// enemies' own knockbacks, the untouchable enemy and the hit stop.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/actor_add_effect.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"
#include "engine/online/packet_manager.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/sound/sound_manager.h"
#include "tests/support/loaded_damage_reactions.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask::test::actor_enemy_damage_test {

using ovn::math::Vector4;

// An enemy that can be struck as soon as it is constructed. It opens the protected counter, push
// and collision fields to the tests and notes the dead camera flag at each death.
class HitEnemy final : public Actor_EnemyBase {
public:
  HitEnemy(ovn::TaskBase* parent, std::int32_t kind, float hp) : Actor_EnemyBase(parent, "ENEMY") {
    setCharaKind(kind);
    setUpStatus(hp, 0);
    // An inactive enemy takes no damage and does not move, so the tests need it active from the
    // start.
    setActive(true);
  }
  // The ratio is a share of the enemy's health: 0.2 of 1000 puts the threshold at 200.
  void setCounter(float ratio, float window) {
    counterRatio_ = ratio;
    counterWindow_ = window;
  }
  // Whether the battle scene counted the drain as the player's hit.
  void onDeath(std::uint32_t damageFlags) override {
    const ActionPartTask* battle = ActionPartTask::getInstance();
    // Sampled before the base handles the death, so it shows the flag as the kill left it. Without
    // a battle scene the entry is false.
    armedAtDeath.push_back(battle && battle->battleState().isDeadCameraArmed());
    Actor_EnemyBase::onDeath(damageFlags);
  }
  // A state of id the tests watch.
  void addWatchedState(std::uint32_t id, test::Log& log) { addState(new ("RecordingState") test::RecordingState(this, id, log)); }
  // Both pushes are plain offsets that applyMovement adds whole, not velocities scaled by the time
  // step.
  void setPushes(const Vector4& spacing, const Vector4& overlap) {
    spacingPush_ = spacing;
    overlapPush_ = overlap;
  }
  // Just makes the id non-zero. The test that uses it never calls createBodyCollisions, so no data
  // has to be loaded under it.
  void setDamageCollisionData() { damageCollisionId_ = 1; }
  // One entry for each call of onDeath, so the length tells how often the enemy died as well as
  // with which flag.
  std::vector<bool> armedAtDeath;
};

class EnemyDamageTest : public EnemyManagerFixture {
protected:
  HitEnemy* make(std::int32_t kind, float hp) { return new ("HitEnemy") HitEnemy(root_, kind, hp); }
  // Builds a hit with just a damage value and an optional attacker. With no attacker the hit
  // belongs to nobody, so it is never the player's own.
  static HitInfo hitOf(float damage, ActorBase* attacker = nullptr) {
    HitInfo hit;
    hit.attacker = attacker;
    hit.hitFloat4 = damage;
    return hit;
  }
};

// modifyDamage returns what a hit adds above the strongest one so far in the frame. For 10, 25 and
// 20 that is 10, then 25 - 10 = 15, then 0, which makes 25 in all.
TEST_F(EnemyDamageTest, HitsOfOneFrameCountAsTheStrongestOfThem) {
  HitEnemy* enemy = make(501, 100.0f);
  std::uint16_t result = 0;
  // The elements of a braced list are evaluated from left to right, so the three hits arrive in
  // the written order, on which the expected values depend.
  const float dealt[] = {enemy->modifyDamage(hitOf(10.0f), -1.0f), enemy->modifyDamage(hitOf(25.0f), -1.0f),
                         enemy->modifyDamage(hitOf(20.0f), -1.0f)};
  EXPECT_FLOAT_EQ(dealt[0], 10.0f);
  EXPECT_FLOAT_EQ(dealt[1], 15.0f);
  EXPECT_FLOAT_EQ(dealt[2], 0.0f);
  // The next frame starts over; a given value replaces the hit's.
  enemy->updateBody(0.0f);
  EXPECT_FLOAT_EQ(enemy->modifyDamage(hitOf(10.0f), 4.0f), 4.0f);
  // Starts a new frame without letting time pass. Otherwise damage already counted would be taken
  // off the next hit.
  enemy->updateBody(0.0f);
  // The 30 is dealt whole and the 40 adds only 10, so 100 falls to 60. The return value 0 says
  // that neither hit killed.
  EXPECT_EQ(enemy->applyDamage(hitOf(30.0f), result, -1.0f), 0);
  EXPECT_EQ(enemy->applyDamage(hitOf(40.0f), result, -1.0f), 0);
  EXPECT_FLOAT_EQ(enemy->getEnemyStatus().getHp(), 60.0f);
}

// A lethal hit from anyone but the local player is refused entirely. The boss keeps its 50 and is
// not left at some last point of health. Hits that do not kill are taken from any source.
TEST_F(EnemyDamageTest, TheBossFallsOnlyToThePlayersOwnHit) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  test::RecordingActor* player = makeReady(ActorBase::kCategoryHero, "PLAYER");
  test::RecordingActor* other = makeReady(ActorBase::kCategoryHero, "OTHER");
  player->markAsPlayer();
  other->markAsPlayer();  // a player's character, but not the local player
  // Both heroes carry the player mark, so this call is what sets them apart: the boss compares the
  // attacker with the game's player, not with the mark.
  game->setPlayer(player);
  HitEnemy* boss = make(701, 50.0f);
  std::uint16_t result = 0;
  EXPECT_EQ(boss->applyDamage(hitOf(80.0f, other), result, -1.0f), 0);
  EXPECT_FLOAT_EQ(boss->getEnemyStatus().getHp(), 50.0f);
  // Opens a new frame, so the refused 80 cannot swallow the 30 that follows under the cap of one
  // frame.
  boss->updateBody(0.0f);
  EXPECT_EQ(boss->applyDamage(hitOf(30.0f), result, -1.0f), 0);  // not lethal: taken
  EXPECT_FLOAT_EQ(boss->getEnemyStatus().getHp(), 20.0f);
  boss->updateBody(0.0f);
  EXPECT_EQ(boss->applyDamage(hitOf(80.0f, player), result, -1.0f), 1);
  EXPECT_TRUE(boss->hasActorFlag(ActorBase::kActorDefeated));
  EXPECT_FLOAT_EQ(boss->getEnemyStatus().getHp(), 0.0f);
  // Drops the game's pointer to the player before the fixture takes the actors down.
  game->setPlayer(nullptr);
}

// The threshold is 0.2 * 1000 = 200 and has to be exceeded: 150 + 50 only reaches it, and another
// 0.5 passes it. Damage is ignored while the state runs, and its end sets the sum back to 0.
TEST_F(EnemyDamageTest, DamagePastTheCounterRatioStartsTheCounterStateForFiveSeconds) {
  HitEnemy* enemy = make(603, 1000.0f);
  enemy->setCounter(0.2f, 10.0f);
  enemy->accumulateCounterDamage(150.0f);
  enemy->accumulateCounterDamage(50.0f);
  EXPECT_FALSE(enemy->isInCounterState());  // 200 is not above a fifth of 1000
  enemy->accumulateCounterDamage(0.5f);
  ASSERT_TRUE(enemy->isInCounterState());
  EXPECT_FLOAT_EQ(enemy->getCounterTimer(), 5.0f);
  enemy->accumulateCounterDamage(300.0f);  // nothing counts while it runs
  EXPECT_FLOAT_EQ(enemy->getCounterDamage(), 200.5f);
  // The timer goes from 5 to 0.1 and the state holds. The next 0.2 seconds take it past zero.
  enemy->updateBody(4.9f);
  EXPECT_TRUE(enemy->isInCounterState());
  enemy->updateBody(0.2f);
  EXPECT_FALSE(enemy->isInCounterState());
  EXPECT_FLOAT_EQ(enemy->getCounterDamage(), 0.0f);

  // Without a ratio, or under a timed modifier, damage builds nothing.
  HitEnemy* none = make(603, 1000.0f);
  // A negative ratio switches the counter off, even for 900 damage on 1000 health.
  none->setCounter(-1.0f, 10.0f);
  none->accumulateCounterDamage(900.0f);
  EXPECT_FALSE(none->isInCounterState());
  HitEnemy* held = make(603, 1000.0f);
  held->setCounter(0.2f, 10.0f);
  held->setStatusModifierActive(3, true);
  held->accumulateCounterDamage(900.0f);
  // The sum itself stays at 0, so the modifier blocks the building up and not merely the start of
  // the state.
  EXPECT_FLOAT_EQ(held->getCounterDamage(), 0.0f);
}

// The forced kill clears the dead camera flag while the enemy dies and then puts the old value
// back. Both starting values are tried, since a kill that simply left the flag cleared would pass
// with false alone.
TEST_F(EnemyDamageTest, AForcedKillIsNoPlayersHitAndLeavesThePlayerHitFlagAsItWas) {
  // The forced kill needs a battle scene. Without one it stays pending.
  ActionPartTask* battle = ActionPartTask::createInstance(root_, ActionPartSequenceParam());
  ASSERT_NE(battle, nullptr);
  for (const bool armed : {true, false}) {
    HitEnemy* enemy = make(501, 40.0f);
    battle->battleState().setDeadCameraArmed(armed);
    enemy->forceKill();
    EXPECT_TRUE(enemy->getEnemyStatus().getFlags() & CharaStatus::kDead) << armed;
    // Exactly one entry, and false: onDeath ran once, with the flag off even when it had been
    // armed before.
    EXPECT_EQ(enemy->armedAtDeath, (std::vector<bool>{false})) << armed;
    EXPECT_EQ(battle->battleState().isDeadCameraArmed(), armed);
    EXPECT_FALSE(enemy->hasUpdateFlag(Actor_EnemyBase::kUpdatePendingKill));
    EXPECT_FALSE(enemy->hasLifeFlag(Actor_EnemyBase::kLifeDropsItems)) << armed;  // nobody's hit: no drops
  }

  // Asked while spawning, the kill waits and then removes the drained enemy.
  HitEnemy* spawning = make(501, 40.0f);
  spawning->setActionMode(kEnemyClassSpawning);
  // While the enemy is spawning, the call only records the request in the update flags and leaves
  // the health at 40.
  spawning->forceKill();
  EXPECT_FLOAT_EQ(spawning->getEnemyStatus().getHp(), 40.0f);
  EXPECT_TRUE(spawning->hasUpdateFlag(Actor_EnemyBase::kUpdatePendingKill | Actor_EnemyBase::kUpdateKillAfterDown));
  spawning->setActionMode(kEnemyClassStanding);
  // Asked again outside spawning, the kill goes through. The earlier request turns it into an
  // instant removal, and the kill-after-down flag is used up.
  spawning->forceKill();
  EXPECT_FLOAT_EQ(spawning->getEnemyStatus().getHp(), 0.0f);
  EXPECT_TRUE(spawning->isInstantRemoval());
  EXPECT_FALSE(spawning->hasUpdateFlag(Actor_EnemyBase::kUpdateKillAfterDown));
}

// Without an ActionPartTask there is no flag to put aside and restore. The request is therefore
// kept, and the enemy loses no health.
TEST_F(EnemyDamageTest, AnEnemyWithoutABattleSceneKeepsItsForcedKillPending) {
  HitEnemy* enemy = make(501, 40.0f);
  enemy->forceKill();
  EXPECT_FLOAT_EQ(enemy->getEnemyStatus().getHp(), 40.0f);
  EXPECT_TRUE(enemy->hasUpdateFlag(Actor_EnemyBase::kUpdatePendingKill));
}

TEST_F(EnemyDamageTest, AKillingHitMarksTheResidueItLeaves) {
  // The numbers in the names do not run in parallel: residue request 4 gives mark kind 2, request
  // 2 gives kind 4, and only 3 matches 3. Requests 2 and 3 together leave both marks.
  const struct {
    std::uint32_t flags;
    std::uint32_t marks;
  } cases[] = {
      {0, 0},
      {Actor_EnemyBase::kRequestStaggers, Actor_EnemyBase::kLifeResidueKind1},
      {Actor_EnemyBase::kRequestResidue4, Actor_EnemyBase::kLifeResidueKind2},
      {Actor_EnemyBase::kRequestResidue3, Actor_EnemyBase::kLifeResidueKind3},
      {Actor_EnemyBase::kRequestResidue2 | Actor_EnemyBase::kRequestResidue3,
       Actor_EnemyBase::kLifeResidueKind4 | Actor_EnemyBase::kLifeResidueKind3},
      // The staggering mark wins over the others; a quiet hit marks nothing.
      {Actor_EnemyBase::kRequestStaggers | Actor_EnemyBase::kRequestResidue4, Actor_EnemyBase::kLifeResidueKind1},
      {Actor_EnemyBase::kRequestQuiet | Actor_EnemyBase::kRequestStaggers, 0},
  };
  // Limits the comparison to the residue marks, because a killing hit also sets other life flags,
  // such as the one for drops.
  constexpr std::uint32_t kAllMarks = Actor_EnemyBase::kLifeResidueKind1 | Actor_EnemyBase::kLifeResidueKind2 |
                                      Actor_EnemyBase::kLifeResidueKind3 | Actor_EnemyBase::kLifeResidueKind4;
  for (const auto& c : cases) {
    HitEnemy* enemy = make(501, 10.0f);
    HitInfo hit = hitOf(20.0f);
    hit.attackFlags = c.flags;
    std::uint16_t result = 0;
    EXPECT_EQ(enemy->applyDamage(hit, result, -1.0f), 1) << c.flags;
    EXPECT_EQ(enemy->getLifeFlags() & kAllMarks, c.marks) << c.flags;
    // The killing hit earns the drops, unless it is a quiet one.
    EXPECT_EQ(enemy->hasLifeFlag(Actor_EnemyBase::kLifeDropsItems), !(c.flags & Actor_EnemyBase::kRequestQuiet))
        << c.flags;
    // A hit that leaves the enemy standing marks nothing.
    HitEnemy* standing = make(501, 100.0f);
    // The same 20 damage against 100 health does not kill, so neither the marks nor the drops may
    // appear.
    standing->applyDamage(hit, result, -1.0f);
    EXPECT_EQ(standing->getLifeFlags() & kAllMarks, 0u) << c.flags;
    EXPECT_FALSE(standing->hasLifeFlag(Actor_EnemyBase::kLifeDropsItems)) << c.flags;
  }
}

// Here the enemy is the attacker and learns that its attack was guarded. Kind 501 goes to state
// 12, while the big kind 603 stays in state 0. Both still take the hit stop and count the attack
// as landed.
TEST_F(EnemyDamageTest, AGuardedAttackRepelsAnEnemyThatIsNotBig) {
  for (const std::int32_t kind : {501, 603}) {
    test::Log log;
    HitEnemy* enemy = make(kind, 100.0f);
    // State 12 is added to both kinds, so kind 603 staying in state 0 is its own choice and not
    // the lack of a state to enter.
    enemy->addWatchedState(12, log);
    DamageInfo damage;
    damage.hitFloat3 = 0.1f;
    HitResult result;
    result.flags = Actor_EnemyBase::kResultGuarded;
    EXPECT_TRUE(enemy->onHit(damage, result));
    EXPECT_EQ(enemy->getCurrentStateId(), kind == 501 ? 12u : 0u) << kind;
    EXPECT_FLOAT_EQ(enemy->getHitStopTime(), 0.1f);
    EXPECT_TRUE(enemy->hasLandedHit());
  }
}

// Hit resolution hands an attack that struck a decoy back through the
// decoy slot: for an enemy that is the clash, whose slash impact plays at
// the hit's point on the action sheet.
TEST_F(EnemyDamageTest, AnAttackOnADecoyClashesWithTheSlashImpactAtItsPoint) {
  SoundManager* sound = SoundManager::createInstance(root_);
  ASSERT_NE(sound, nullptr);
  HitEnemy* enemy = make(501, 100.0f);
  DamageInfo damage;
  damage.hitPoint = Vector4{1.0f, 2.0f, 3.0f, 0.0f};
  HitResult result;
  // Calling through the base type reaches the enemy's reaction by way of the virtual slot that
  // every actor shares.
  ActorBase& slots = *enemy;
  // Counted beforehand, so requests made during setup do not matter and the clash has to add
  // exactly one.
  const std::uint32_t before = sound->requestCount();
  EXPECT_TRUE(slots.onImpact(damage, result));
  EXPECT_EQ(sound->requestCount(), before + 1);
  EXPECT_STREQ(sound->lastRequest().name, "ACT_IMP_SLASH_S");
  EXPECT_EQ(sound->lastRequest().sheet, SoundManager::kActionSheet);
  ASSERT_TRUE(sound->lastRequest().hasPosition);
  EXPECT_FLOAT_EQ(sound->lastRequest().position[2], 3.0f);
}

// In a step of 0.5 the velocity 2 moves x by 1, from 1 to 2. The displacement adds its full 1 to
// y, and the pushes add 0.5 + 0.25 to z, giving 1.75. Only the velocity is scaled by time.
TEST_F(EnemyDamageTest, TheMovementAddsTheKnockAndTheSeparationPushes) {
  HitEnemy* enemy = make(501, 100.0f);
  enemy->setPosition(Vector4{1.0f, 0.0f, 1.0f, 1.0f});
  enemy->knockBackVelocity() = Vector4{2.0f, 0.0f, 0.0f, 0.0f};
  enemy->knockDisplacement() = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  enemy->setPushes(Vector4{0.0f, 0.0f, 0.5f, 0.0f}, Vector4{0.0f, 0.0f, 0.25f, 0.0f});
  enemy->applyMovement(0.5f);
  EXPECT_FLOAT_EQ(enemy->getPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(enemy->getPosition().y, 1.0f);
  EXPECT_FLOAT_EQ(enemy->getPosition().z, 1.75f);
  // The displacement goes once; in a hit stop it is left out.
  enemy->knockBackVelocity() = Vector4{};
  // With the velocity and the pushes cleared, a displacement left over from the first step would
  // be the only thing able to move y.
  enemy->setPushes(Vector4{}, Vector4{});
  enemy->applyMovement(0.5f);
  EXPECT_FLOAT_EQ(enemy->getPosition().y, 1.0f);
  enemy->knockDisplacement() = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  enemy->startHitStop(0.2f);
  enemy->applyMovement(0.5f);
  EXPECT_FLOAT_EQ(enemy->getPosition().y, 1.0f);
  // An inactive enemy ignores even a fresh velocity: x stays at 2 where an active one would have
  // gone on to 3.
  enemy->setActive(false);
  enemy->knockBackVelocity() = Vector4{2.0f, 0.0f, 0.0f, 0.0f};
  enemy->applyMovement(0.5f);
  EXPECT_FLOAT_EQ(enemy->getPosition().x, 2.0f);
}

// Three enemies ask to send, but just one packet is queued: the first is offline and the last has
// the net index -1.
TEST_F(EnemyDamageTest, OnlineAnEnemyGoingDownSendsPacket5ToEveryMember) {
  ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
  EventPacketManager::createInstance();
  HitEnemy* offline = make(501, 10.0f);
  offline->setNetIndices(4, 0);
  offline->sendNetworkState();
  EXPECT_TRUE(ovn::test::queuedPackets().empty());
  {
    // The stub lives only in this block, so the session ends before the packet managers are
    // destroyed.
    ovn::test::MatchingStub session(0, 0, {0, 1});
    NetTask::create(root_)->setSessionFlag(true);
    HitEnemy* enemy = make(501, 10.0f);
    enemy->setNetIndices(4, 0);
    enemy->sendNetworkState();
    HitEnemy* unlisted = make(501, 10.0f);
    unlisted->setNetIndices(-1, 0);
    unlisted->sendNetworkState();
    const auto queued = ovn::test::queuedPackets();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, Actor_EnemyBase::kDownPacket);
    // The payload is four bytes long and begins with the enemy's net index, 4.
    EXPECT_EQ(queued[0].payload, (std::vector<std::uint8_t>{4, 0, 0, 0}));
    // The session flag is taken back while the stub still exists.
    NetTask::getInstance()->setSessionFlag(false);
  }
  // Taken down in the reverse order of creation, the event packets before the packet manager.
  EventPacketManager::destroyInstance();
  ovn::PacketManager::destroyInstance();
}

// Each row changes one thing on an otherwise ready enemy, so every condition has to be enough by
// itself. Being attackable and being open to lock-on are expected to agree in all rows.
TEST_F(EnemyDamageTest, OnlyAnEnemyInPlayThatIsNotReactingCanBeAttackedOrLockedOn) {
  enum Change { kNone, kInactive, kDefeated, kFrozen, kReacting, kDying, kSpecialAttack };
  const struct {
    Change change;
    bool attackable;
  } cases[] = {{kNone, true},     {kInactive, false}, {kDefeated, false},     {kFrozen, false},
               {kReacting, false}, {kDying, false},    {kSpecialAttack, false}};
  ActionPartTask* battle = ActionPartTask::createInstance(root_, ActionPartSequenceParam());
  ASSERT_NE(battle, nullptr);
  for (const auto& c : cases) {
    HitEnemy* enemy = make(501, 10.0f);
    if (c.change == kInactive) enemy->setActive(false);
    if (c.change == kDefeated) enemy->addActorFlags(ActorBase::kActorDefeated);
    if (c.change == kFrozen) enemy->addFlags2(Actor_EnemyBase::kFreezeSecond);
    if (c.change == kReacting) enemy->setLifePhase(kLifeReacting);
    if (c.change == kDying) enemy->setLifePhase(kLifeDefeated);
    // This freeze belongs to the battle and not to the enemy, yet it blocks the enemy just as its
    // own flags do.
    if (c.change == kSpecialAttack) battle->battleState().setFreezeBits(BattleState::kFreezeSpecialAttack);
    EXPECT_EQ(enemy->isAttackable(), c.attackable) << c.change;
    EXPECT_EQ(enemy->canBeLockedOn(), c.attackable) << c.change;
    // The battle state is shared by all rows, so the bit is cleared in each pass and cannot reach
    // a later enemy.
    battle->battleState().clearFreezeBits(BattleState::kFreezeSpecialAttack);
  }
}

// Adds what onDamage needs for a full reaction: a loaded reaction table and a unit for the enemy
// to belong to.
class EnemyReactionTest : public EnemyDamageTest {
protected:
  void SetUp() override {
    EnemyDamageTest::SetUp();
    // Kind codes 1, 12, 5, 14 and 17 are the reaction kinds 1, 5, 3, 4 and 7.
    reactions_ = std::make_unique<LoadedDamageReactions>(std::vector<ovn::test::DbRecord>{
        ovn::test::damageReactionRow("hitA", 1), ovn::test::damageReactionRow("twister", 17),
        ovn::test::damageReactionRow("otherMiddleEnemyKnockback", 12),
        ovn::test::damageReactionRow("SoulSwordKnockback", 5), ovn::test::damageReactionRow("GeneratorKnockback", 14)});
  }
  // Undoes the setup backwards: the enemies leave the unit, the reaction table goes, and then the
  // base fixture takes down the tasks.
  void TearDown() override {
    for (HitEnemy* enemy : inUnit_) enemy->setUnit(nullptr);
    reactions_.reset();
    EnemyDamageTest::TearDown();
  }
  // An enemy without a unit gets no reaction and loses no health in onDamage, so the reaction
  // tests create theirs here. The list lets TearDown detach each of them.
  HitEnemy* makeInUnit(std::int32_t kind, float hp) {
    HitEnemy* enemy = make(kind, hp);
    enemy->setUnit(&unit_);
    inUnit_.push_back(enemy);
    return enemy;
  }
  static HitInfo reactionHit(const char* reaction, std::uint8_t level, float damage) {
    HitInfo hit;
    // Both ids name the same reaction, so the result does not depend on which of the two the enemy
    // looks up.
    hit.reactionId = hit.altReactionId = ovn::crc32String(reaction);
    hit.hitByte3 = level;
    hit.hitFloat4 = damage;
    return hit;
  }

  std::unique_ptr<LoadedDamageReactions> reactions_;
  EnemyUnitBase unit_{1};
  // Borrowed pointers, kept only for detaching. The enemies are created under the fixture's root
  // task.
  std::vector<HitEnemy*> inUnit_;
};

TEST_F(EnemyReactionTest, BigEnemiesTakeTheirOwnKnockbacks) {
  // The last column is the reaction kind, not the code in the table row: code 12 is expected as
  // kind 5. Hits of level 1 bring kinds 604 and 605 their own knockbacks, and the remaining big
  // rows fall back to kind 5.
  const struct {
    std::int32_t kind;
    const char* reaction;
    std::uint8_t level;
    std::int32_t expectedKind;
  } cases[] = {
      {501, "hitA", 3, 1},      // not big: the hit's own reaction
      {603, "hitA", 0, 5},      // level 0: "otherMiddleEnemyKnockback" for every big kind
      {604, "hitA", 0, 5},
      {605, "hitA", 0, 5},
      {604, "hitA", 1, 3},      // "SoulSwordKnockback"
      {605, "hitA", 1, 4},      // "GeneratorKnockback"
      {605, "twister", 2, 5},   // a reaction of kind 7 is no generator knockback
      {701, "hitA", 4, 5},
  };
  for (const auto& c : cases) {
    HitEnemy* enemy = makeInUnit(c.kind, 100.0f);
    HitResult result;
    enemy->onDamage(reactionHit(c.reaction, c.level, 10.0f), result);
    EXPECT_EQ(enemy->getDamageKind(), c.expectedKind) << c.kind << " " << c.reaction << " " << int(c.level);
    EXPECT_TRUE(result.flags & Actor_EnemyBase::kResultLanded) << c.kind;
    // Replacing the reaction does not touch the damage: 100 - 10 = 90 for every kind.
    EXPECT_FLOAT_EQ(enemy->getEnemyStatus().getHp(), 90.0f) << c.kind;
  }
}

TEST_F(EnemyReactionTest, AnUntouchableEnemyTakesOnlyHitsThatPassUntouchableTargets) {
  HitEnemy* enemy = makeInUnit(501, 100.0f);
  enemy->addActorFlags(Actor_EnemyBase::kUntouchable);
  HitResult result;
  enemy->onDamage(reactionHit("hitA", 1, 10.0f), result);
  EXPECT_FLOAT_EQ(enemy->getEnemyStatus().getHp(), 100.0f);
  // A refused hit leaves no flag at all, so the attacker cannot take it for a landed one.
  EXPECT_EQ(result.flags, 0);
  HitInfo through = reactionHit("hitA", 1, 10.0f);
  through.attackFlags = Actor_EnemyBase::kRequestThroughUntouchable;
  // This follows in the same frame and still deals its full 10, so the refused hit was not counted
  // towards the frame's cap.
  enemy->onDamage(through, result);
  EXPECT_FLOAT_EQ(enemy->getEnemyStatus().getHp(), 90.0f);

  // An inactive enemy takes nothing either; one without a unit no reaction.
  HitEnemy* inactive = makeInUnit(501, 100.0f);
  inactive->setActive(false);
  inactive->onDamage(reactionHit("hitA", 1, 10.0f), result);
  EXPECT_FLOAT_EQ(inactive->getEnemyStatus().getHp(), 100.0f);
  // Active and touchable, but in no unit: the hit neither lands nor costs health.
  HitEnemy* loose = make(501, 100.0f);
  HitResult looseResult;
  loose->onDamage(reactionHit("hitA", 1, 10.0f), looseResult);
  EXPECT_FALSE(looseResult.flags & Actor_EnemyBase::kResultLanded);
  EXPECT_FLOAT_EQ(loose->getEnemyStatus().getHp(), 100.0f);
}

TEST_F(EnemyReactionTest, AHitWithoutHitStopLeavesTheHitStopAlone) {
  HitEnemy* enemy = makeInUnit(501, 100.0f);
  enemy->startHitStop(0.3f);
  HitResult result;
  enemy->onDamage(reactionHit("hitA", 1, 10.0f), result);
  EXPECT_FLOAT_EQ(enemy->getHitStopTime(), 0.3f);
  HitInfo stopping = reactionHit("hitA", 1, 10.0f);
  // The newer hit stop replaces the running one even though 0.12 is shorter than 0.3. Only a hit
  // with no stop of its own leaves the old value.
  stopping.hitFloat3 = 0.12f;
  // Needed for the landed flag: in the same frame a second hit of 10 would add nothing above the
  // first, and a hit that deals nothing does not count as landed.
  enemy->updateBody(0.0f);
  enemy->onDamage(stopping, result);
  EXPECT_FLOAT_EQ(enemy->getHitStopTime(), 0.12f);
  EXPECT_TRUE(result.flags & Actor_EnemyBase::kResultLanded);
  // A hit that deals nothing reacts but does not count as landed.
  enemy->updateBody(0.0f);
  HitResult empty;
  enemy->onDamage(reactionHit("hitA", 1, 0.0f), empty);
  EXPECT_FALSE(empty.flags & Actor_EnemyBase::kResultLanded);
}

// The hit that empties the health reports the kill. Later hits report only that the target was
// already dead, so one enemy cannot be counted as two kills.
TEST_F(EnemyReactionTest, TheKillingHitIsReportedOnceAndAQuietOneDefeatsQuietly) {
  HitEnemy* enemy = makeInUnit(501, 10.0f);
  HitInfo hit = reactionHit("hitA", 1, 15.0f);
  hit.attackFlags = Actor_EnemyBase::kRequestQuiet;
  HitResult result;
  enemy->onDamage(hit, result);
  EXPECT_TRUE(result.flags & Actor_EnemyBase::kResultKilled);
  EXPECT_TRUE(enemy->hasLifeFlag(Actor_EnemyBase::kLifeQuietDefeat));
  enemy->updateBody(0.0f);
  HitResult again;
  enemy->onDamage(reactionHit("hitA", 1, 15.0f), again);
  EXPECT_FALSE(again.flags & Actor_EnemyBase::kResultKilled);
  EXPECT_TRUE(again.flags & Actor_EnemyBase::kResultWasDead);
  // Kind 501 is not big, so a hit on its corpse leaves no corpse knock.
  EXPECT_FALSE(enemy->hasHitMark(Actor_EnemyBase::kHitMarkCorpseKnock));

  // A big enemy's corpse is knocked about for 5 seconds.
  HitEnemy* big = makeInUnit(603, 10.0f);
  // The killing hit does not start the corpse knock itself. It takes a further hit on the dead
  // enemy, in the next frame.
  big->onDamage(reactionHit("hitA", 1, 15.0f), result);
  EXPECT_FALSE(big->hasHitMark(Actor_EnemyBase::kHitMarkCorpseKnock));
  big->updateBody(0.0f);
  big->onDamage(reactionHit("hitA", 1, 15.0f), result);
  EXPECT_TRUE(big->hasHitMark(Actor_EnemyBase::kHitMarkCorpseKnock));
  EXPECT_FLOAT_EQ(big->getCountdown(), 5.0f);
}

// Armour holds only against levels below its own: with armour 2, level 1 is absorbed and level 2
// already brings the reaction.
TEST_F(EnemyReactionTest, AHitBelowTheArmourLevelLeavesTheEnemyStanding) {
  HitEnemy* enemy = makeInUnit(501, 100.0f);
  enemy->setArmorLevel(2);
  HitResult result;
  enemy->onDamage(reactionHit("hitA", 1, 10.0f), result);
  // Kind 0 stands for no reaction, and the life phase stays normal with it.
  EXPECT_EQ(enemy->getDamageKind(), 0);
  EXPECT_EQ(enemy->getLifePhase(), kLifeNormal);
  EXPECT_TRUE(enemy->hasHitMark(Actor_EnemyBase::kHitMarkArmourHit));
  EXPECT_FLOAT_EQ(enemy->getHitStopTime(), 0.08f);  // the stagger hit stop, tuning value 36
  EXPECT_FLOAT_EQ(enemy->getEnemyStatus().getHp(), 90.0f);  // the damage is dealt all the same
  enemy->updateBody(0.0f);
  enemy->onDamage(reactionHit("hitA", 2, 10.0f), result);
  EXPECT_EQ(enemy->getDamageKind(), 1);
  EXPECT_EQ(enemy->getLifePhase(), kLifeReacting);
}

// The attackers are heroes other than the local player. The first one becomes the forced target,
// and that flag keeps the second from taking its place.
TEST_F(EnemyReactionTest, AnAllyOfThePlayerProvokesTheEnemyOnce) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  test::RecordingActor* player = makeReady(ActorBase::kCategoryHero, "PLAYER");
  test::RecordingActor* first = makeReady(ActorBase::kCategoryHero, "FIRST");
  test::RecordingActor* second = makeReady(ActorBase::kCategoryHero, "SECOND");
  player->markAsPlayer();
  game->setPlayer(player);
  HitEnemy* enemy = makeInUnit(501, 100.0f);
  HitResult result;
  // A damage of 1 keeps the enemy alive through both hits.
  HitInfo hit = reactionHit("hitA", 1, 1.0f);
  hit.attacker = first;
  enemy->onDamage(hit, result);
  ovn::WeakHandle target;
  ASSERT_TRUE(enemy->getTarget(target));
  EXPECT_EQ(target.get<ActorBase>(), first);
  EXPECT_TRUE(enemy->hasBehaviourFlag(Actor_EnemyBase::kBehaviourForcedTarget));
  // Provoked, it keeps its target.
  enemy->updateBody(0.0f);
  hit.attacker = second;
  enemy->onDamage(hit, result);
  ASSERT_TRUE(enemy->getTarget(target));
  EXPECT_EQ(target.get<ActorBase>(), first);
  game->setPlayer(nullptr);
}

// With armour 2, the level 1 hit is held and gives effect 30, while level 3 breaks through and
// gives effect 27. Each hit must show one of them and not the other.
TEST_F(EnemyReactionTest, AMidBossFlashesRedWhenStaggeredAndYellowWhenItsArmourHolds) {
  ASSERT_NE(ActorAddEffect::createInstance(root_), nullptr);
  test::RecordingActor* attacker = makeReady(ActorBase::kCategoryHero, "HERO");
  attacker->setPosition(Vector4{0.0f, 0.0f, 5.0f, 1.0f});
  const struct {
    std::uint8_t level;
    bool staggered;
  } cases[] = {{1, false}, {3, true}};
  for (const auto& c : cases) {
    // A new boss for each row, so the effect of the first hit cannot still be running when the
    // second is examined.
    HitEnemy* boss = makeInUnit(603, 100.0f);
    boss->setDamageCollisionData();
    boss->setArmorLevel(2);
    HitInfo hit = reactionHit("hitA", c.level, 10.0f);
    hit.attacker = attacker;
    HitResult result;
    boss->onDamage(hit, result);
    EXPECT_EQ(ActorMajor::hasActorAddEffect(boss, 27, 0), c.staggered) << int(c.level);
    EXPECT_EQ(ActorMajor::hasActorAddEffect(boss, 30, 0), !c.staggered) << int(c.level);
    // Level 3 on kind 603 brings the big enemies' knockback, kind 5, in place of the hit's own
    // kind 1. A held hit leaves 0.
    EXPECT_EQ(boss->getDamageKind(), c.staggered ? 5 : 0) << int(c.level);
    EXPECT_EQ(boss->getLifePhase(), c.staggered ? kLifeReacting : kLifeNormal) << int(c.level);
  }
}

}  // namespace vask::test::actor_enemy_damage_test
