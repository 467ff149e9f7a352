// The effects the robot boss and the soul sword play by name, in a world of
// the sample tree with the effect pool booted: the sword's stay resident in
// the boot groups, the boss's come with the effect container its minion rows
// name, and a play of either finds its effect and runs under its slot; the
// common enemy effects both play through the enemy manager are resident.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/resource_path_resolver.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_package.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/kind/actor_soul_sword.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "tests/game/enemy/manager/enemy_loader_fixture.h"
#include "tests/support/sample_tree.h"

namespace vask::test::enemy_effects_sample_tree_test {

namespace sample = ovn::test::sample;

constexpr std::int32_t kBossMinionType = 12;

class EnemyEffectsSampleTreeTest : public SampleTreeEnemyFixture {
protected:
  void SetUp() override {
    SampleTreeEnemyFixture::SetUp();
    ovn::EffectManager::create(1024, 4096, 384, false);
    EffectPool::createInstance();
    pool_ = EffectPool::getInstance();
    ASSERT_NE(pool_, nullptr);
    // The boot sequence's step once a frame, the loader in between.
    ASSERT_TRUE(pumpUntil([this] { return !pool_->updateLoading(); })) << "the boot groups never loaded";
  }
  void TearDown() override {
    // The pool and the manager go first; the actors then let go of nothing.
    EffectPool::destroyInstance();
    ovn::EffectManager::destroyInstance();
    SampleTreeEnemyFixture::TearDown();
  }
  // The effect of that name is in a resident container as a package (what
  // an actor's attached play starts) whose node's effect has loaded.
  bool loaded(const char* name) const {
    EffectPool::Found found;
    if (!pool_->find(ovn::crc32String(name), found)) return false;
    EffectFile* file = found.container->entry(static_cast<std::uint32_t>(found.index)).file;
    const ovn::EfpPackage* package = file ? file->package().handle().getEfpData() : nullptr;
    return package && package->nodes.count() == 1 && package->nodes[0].effect.handle().getEffectData() != nullptr;
  }
  static bool running(const ActorBase* actor, std::int32_t slot) {
    return ovn::EffectManager::getInstance()->isPlaying(actor->effectOwner(), slot);
  }
  static void expectNoNotice() {
    for (const std::string& notice : notices()) ADD_FAILURE() << notice;
  }

  EffectPool* pool_ = nullptr;
};

TEST_F(EnemyEffectsSampleTreeTest, TheRobotBossLoadsItsEffectsAsItSetsUpAndPlaysThemUnderItsSlots) {
  // Only a boss brings its container.
  for (const char* name : sample::kBossRoboEffects) EXPECT_FALSE(loaded(name)) << name;
  for (const std::int32_t form : sample::kBossRoboForms) {
    SCOPED_TRACE(form);
    auto* boss = dynamic_cast<Actor_BossRobo*>(memberFor(Actor_BossRobo::kKind, kBossMinionType, form));
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(pumpUntil([boss] { return boss->query(); })) << "the set-up never ended";
    // Its set-up waited for the container: every effect it plays is there.
    for (const char* name : sample::kBossRoboEffects) EXPECT_TRUE(loaded(name)) << name;

    boss->spawn(ovn::math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, ovn::math::Vector4{}, 0.0f, false);
    // The second form wears its two auras from the spawn on.
    EXPECT_EQ(running(boss, Actor_BossRobo::kSlotFormAura), !boss->isFirstForm());
    EXPECT_EQ(running(boss, Actor_BossRobo::kSlotFormAura2), !boss->isFirstForm());
    // A part hit's spark on the head core's joint, the down's glow on the
    // model.
    EXPECT_FALSE(running(boss, Actor_BossRobo::kSlotPartHit));
    boss->playPartEffect(0);
    EXPECT_TRUE(running(boss, Actor_BossRobo::kSlotPartHit));
    boss->playPartEffect(12);
    EXPECT_TRUE(running(boss, Actor_BossRobo::kSlotDown));
  }
  expectNoNotice();
}

TEST_F(EnemyEffectsSampleTreeTest, TheCommonEnemyEffectsOfEveryKindStayResident) {
  // Appearance dust (plain and big), the event appearance (both), the
  // defeat bursts (plain, the queen drone's, the gate keeper's and in an
  // event) and the hit: each starts and joins its kind's list (kind 8 has
  // no effect).
  auto* sword = new ("Sword") Actor_SoulSword(root_, "SWORD", 1);
  const ovn::math::Vector4 at{0.0f, 0.0f, 0.0f, 1.0f};
  for (const std::int32_t kind : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
    SCOPED_TRACE(kind);
    EXPECT_GE(enemies_->playEnemyEffect(kind, at, sword, false, ovn::math::Vector4{}), 0);
    EXPECT_EQ(enemies_->getEffectEntryCount(kind), 1);
  }
  expectNoNotice();
}

// A sword that plays its effects without a model, where it stands.
class Sword final : public Actor_SoulSword {
public:
  explicit Sword(ovn::TaskBase* parent) : Actor_SoulSword(parent, "SWORD", 1) {}
  void setBehaviour(std::int32_t behaviour) { groupBehaviour_ = behaviour; }
};

TEST_F(EnemyEffectsSampleTreeTest, TheSoulSwordsEffectsStayResidentAndItsAurasRun) {
  const char* const names[] = {"xb_mb0200_act_000_00", "xb_mb0200_act_000_01", "xb_mb0200_act_000_20",
                               "xb_mb0200_act_000_30", "xb_mb0200_act_000_40", "xb_mb0200_act_000_50",
                               "xb_mb0200_act_000_60", "xb_mb0220_act_000_01", "xb_mb0230_act_000_01",
                               "xb_common_any_002_50"};
  for (const char* name : names) EXPECT_TRUE(loaded(name)) << name;
  // Each group behaviour's auras: the pair of the sword, and the pair of
  // its group's extra aura.
  for (const std::int32_t behaviour : {0, 1, 2}) {
    SCOPED_TRACE(behaviour);
    auto* sword = new ("Sword") Sword(root_);
    sword->setBehaviour(behaviour);
    sword->onEngaged();
    const std::int32_t last = behaviour == 0 ? Actor_SoulSword::kAuraEffect + 2 : Actor_SoulSword::kAuraEffect + 4;
    for (std::int32_t slot = Actor_SoulSword::kAuraEffect; slot <= last; ++slot) {
      EXPECT_TRUE(running(sword, slot)) << slot;
    }
    EXPECT_FALSE(running(sword, last + 1));
  }
  expectNoNotice();
}

}  // namespace vask::test::enemy_effects_sample_tree_test
