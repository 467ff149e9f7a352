// The enemy's removal: the request (event packet 48 online, the flags
// only offline, the first request's effect choice holds), the post-update
// that carries it out (quick before instant), the death hook and the
// movement target that follows the aim node; and, in the same online room,
// the host's sector members starting their regeneration.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/online/packet_manager.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/actor/movement_target.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask::test::actor_enemy_removal_test {

// The defeats the post-update asks for, recorded instead of run.
class RemovedEnemy final : public Actor_EnemyBase {
public:
  explicit RemovedEnemy(ovn::TaskBase* parent) : Actor_EnemyBase(parent, "ENEMY") {}
  void defeat(std::uint32_t reasonId, bool effect) override { defeats.push_back({reasonId, effect}); }
  struct Defeat {
    std::uint32_t reasonId;
    bool effect;
  };
  std::vector<Defeat> defeats;
};

class EnemyRemovalTest : public EnemyManagerFixture {
protected:
  void TearDown() override {
    EventPacketManager::destroyInstance();
    ovn::PacketManager::destroyInstance();
    session_.reset();
    EnemyManagerFixture::TearDown();
  }
  RemovedEnemy* make() { return new ("RemovedEnemy") RemovedEnemy(root_); }
  // An online room of members 0 (this machine, the host) and 1.
  void goOnline() {
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    session_ = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1});
    EventPacketManager::createInstance();
    NetTask::create(root_)->setSessionFlag(true);
  }
  std::unique_ptr<ovn::test::MatchingStub> session_;
};

TEST_F(EnemyRemovalTest, OnlineARemovalRequestQueuesPacket48ForTheOtherMembers) {
  goOnline();
  RemovedEnemy* enemy = make();
  enemy->setNetIndices(3, 0);
  enemy->requestRemoval(true);
  const auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].type, Actor_EnemyBase::kRemovalPacket);
  EXPECT_EQ(queued[0].mask, 0x2u);  // member 1, every member but this one
  EXPECT_EQ(queued[0].payload, (std::vector<std::uint8_t>{3, 0, 0x01, 0x00}));
  EXPECT_TRUE(enemy->isInstantRemoval());
  EXPECT_TRUE(enemy->isRemovalWithEffect());

  // A later request is ignored, with its effect choice and its packet.
  enemy->requestRemoval(false);
  EXPECT_TRUE(enemy->isRemovalWithEffect());
  EXPECT_EQ(ovn::test::queuedPackets().size(), 1u);

  // Without a network index nothing is sent.
  RemovedEnemy* local = make();
  local->setNetIndices(-1, 0);
  local->requestRemoval(false);
  EXPECT_EQ(ovn::test::queuedPackets().size(), 1u);
  EXPECT_TRUE(local->isInstantRemoval());
  EXPECT_FALSE(local->isRemovalWithEffect());
}

TEST_F(EnemyRemovalTest, OnTheHostAWornSectorMemberStartsRegenerating) {
  const struct {
    bool online;
    std::uint32_t mark;
    float hp;
    bool regenerating;
  } cases[] = {
      {true, Actor_EnemyBase::kLifeUnitMark1, 70.0f, true},
      {true, Actor_EnemyBase::kLifeUnitMark3, 71.0f, false},  // above 70 %
      {true, 0, 10.0f, false},                                // no sector unit
      {false, Actor_EnemyBase::kLifeUnitMark1, 10.0f, false},
  };
  for (const auto& c : cases) {
    if (c.online && !session_) goOnline();
    if (!c.online && session_) {
      NetTask::getInstance()->setSessionFlag(false);
      session_.reset();
    }
    NetTask* net = NetTask::getInstance();
    if (net) net->setHostFlag(true);
    RemovedEnemy* enemy = make();
    enemy->setActive(true);
    enemy->addLifeFlags(c.mark);
    enemy->setUpStatus(100.0f, 0);
    enemy->applyHpDamage(100.0f - c.hp, 0);
    enemy->preUpdate(1.0f / 30.0f);
    EXPECT_EQ(enemy->hasLifeFlag(Actor_EnemyBase::kLifeRegenerating), c.regenerating) << c.hp << " " << c.online;
  }
}

TEST_F(EnemyRemovalTest, OfflineARemovalRequestOnlySetsTheFlags) {
  ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
  EventPacketManager::createInstance();
  RemovedEnemy* enemy = make();
  enemy->setNetIndices(2, 0);
  enemy->requestRemoval(false);
  EXPECT_TRUE(ovn::test::queuedPackets().empty());
  EXPECT_TRUE(enemy->isInstantRemoval());
  EXPECT_FALSE(enemy->isRemovalWithEffect());
}

TEST_F(EnemyRemovalTest, ThePostUpdateCarriesOutTheQuickRemovalBeforeTheInstantOne) {
  const std::uint32_t quick = ovn::crc32String("Actor_EnemyBase::postUpdate, quick");
  const std::uint32_t instant = ovn::crc32String("Actor_EnemyBase::postUpdate, instant");
  const struct {
    bool quick;
    bool instant;
    bool withEffect;
    std::uint32_t reason;  // 0: no defeat
    bool effect;
  } cases[] = {
      {true, true, false, quick, true},  // only the quick path, always with the effect
      {false, true, false, instant, false},
      {false, true, true, instant, true},
      {false, false, false, 0, false},
  };
  for (const auto& c : cases) {
    RemovedEnemy* enemy = make();
    if (c.quick) enemy->setQuickRemoval(true);
    if (c.instant) enemy->requestRemoval(c.withEffect);
    enemy->postUpdate(1.0f / 30.0f);
    if (c.reason == 0) {
      EXPECT_TRUE(enemy->defeats.empty());
      continue;
    }
    ASSERT_EQ(enemy->defeats.size(), 1u);
    EXPECT_EQ(enemy->defeats[0].reasonId, c.reason);
    EXPECT_EQ(enemy->defeats[0].effect, c.effect);
    EXPECT_EQ(enemy->isQuickRemoval(), c.quick);  // the flags stay for the pool's reset
  }
}

TEST_F(EnemyRemovalTest, DeathMarksTheEnemyDefeatedAndDamageIsNeverIntercepted) {
  RemovedEnemy* enemy = make();
  enemy->setUpStatus(10.0f, 0);
  EXPECT_EQ(enemy->applyHpDamage(4.0f, CharaStatus::kHitLethal), CharaStatus::kAlive);
  EXPECT_FALSE(enemy->hasActorFlag(ActorBase::kActorDefeated));
  enemy->applyHpDamage(6.0f, CharaStatus::kHitLethal);
  EXPECT_TRUE(enemy->hasActorFlag(ActorBase::kActorDefeated));
}

TEST_F(EnemyRemovalTest, TheMovementTargetFollowsTheEnemy) {
  RemovedEnemy* enemy = make();
  enemy->query();  // the set-up's first step makes the movement target
  MovementTarget* target = enemy->getMovementTarget();
  ASSERT_NE(target, nullptr);
  enemy->setPosition(ovn::math::Vector4{1.0f, 2.0f, 3.0f, 1.0f});
  enemy->setRotation(ovn::math::Vector4{0.0f, 0.5f, 0.0f, 0.0f});
  // The model's post-step; kind 602 aims at "Head", which a modelless
  // enemy lacks: the position stays its aim.
  enemy->setCharaKind(602);
  static_cast<ActorBase&>(*enemy).hook161();
  EXPECT_FLOAT_EQ(target->position.y, 2.0f);
  EXPECT_FLOAT_EQ(target->position.z, 3.0f);
  EXPECT_FLOAT_EQ(target->rotation.y, 0.5f);
}

}  // namespace vask::test::actor_enemy_removal_test
