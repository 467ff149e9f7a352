// Mobs: what the actor manager fills for them, the model source, the event-
// state gate, the end-of-battle hooks and the deferred release.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/app/boot_pools.h"
#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_effect.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_mob.h"
#include "game/actor/enemy_side.h"
#include "game/chara/kind/costume_manager.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/resource/effect_pool.h"
#include "tests/game/actor/model_actor_fixture.h"

namespace vask::test {
namespace {

class MobTest : public ModelActorFixture {
protected:
  // Tests that need costumes create the manager themselves. It is destroyed here in every case,
  // after the actors.
  void TearDown() override {
    destroyActors();
    CostumeManager::destroyInstance();
    ModelActorFixture::TearDown();
  }
  // An empty handle gives a null pointer, which the cast keeps, so callers can check the result.
  Actor_Mob* mob(const ovn::WeakHandle& handle) { return static_cast<Actor_Mob*>(handle.get<ActorBase>()); }
  // Makes a mob of character 40 from a model file, runs its set-up to the end and switches it on.
  // It checks with EXPECT because ASSERT cannot be used in a function that returns a value.
  Actor_Mob* readyMob(const char* name = "CAST") {
    ovn::WeakHandle handle;
    manager_->createMob(handle, name, "hero.msr", nullptr, 40, 0);
    Actor_Mob* actor = mob(handle);
    EXPECT_NE(actor, nullptr);
    EXPECT_TRUE(setUp(actor));
    actor->setActive(true);
    return actor;
  }
  // A state the mob can enter: the event states themselves come later.
  class EventState final : public StateBase {
  public:
    using StateBase::StateBase;
  };
};

TEST_F(MobTest, TheManagerFillsTheDescription) {
  ovn::WeakHandle handle;
  manager_->createMob(handle, "EVENT_CAST_01", "hero.msr", "bin_cast.mcb", 40, 0x800);
  Actor_Mob* first = mob(handle);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), manager_->container(ActorManager::kMobContainer));
  EXPECT_EQ(first->getCategory(), ActorBase::kCategoryMob);
  EXPECT_EQ(first->getClassBits() & (ActorBase::kClassMob | ActorBase::kClassCharaVariant),
            ActorBase::kClassMob | ActorBase::kClassCharaVariant);
  EXPECT_EQ(first->getType(), 0x11);
  EXPECT_STREQ(first->getName(), "EVENT_CAST_01");
  EXPECT_EQ(first->getCharaId(), 40);
  EXPECT_EQ(first->getModelFlags(), 0x800u);
  // createMob() takes no enemy variant and leaves it at -1, while createMobForChara() below passes
  // one on.
  EXPECT_EQ(first->getEnemyVariant(), -1);
  EXPECT_EQ(first->getCostume(), 0);
  EXPECT_STREQ(first->getModelFile(0)->path, "hero.msr");
  EXPECT_STREQ(first->getMotionCommandFile(), "bin_cast.mcb");
  EXPECT_TRUE(first->getFlags2() & Actor_Mob::kHasMotionCommandFile);
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryMob), 1);

  // Character 16 takes model flag 0x1 on top of the caller's; others do not.
  struct Case {
    std::int32_t charaId;
    std::uint32_t flags;
    std::uint32_t expected;
  };
  // The flag is or-ed in: 0x800 becomes 0x801 for character 16, and a caller's 0x1 stays 0x1.
  // Character 15 shows that the neighbouring id is left alone.
  for (const Case& c : {Case{16, 0x800, 0x801}, Case{15, 0x800, 0x800}, Case{16, 0x1, 0x1}}) {
    ovn::WeakHandle forChara;
    manager_->createMobForChara(forChara, "CAST", c.charaId, 0, c.flags, nullptr, 3);
    ASSERT_NE(mob(forChara), nullptr);
    EXPECT_EQ(mob(forChara)->getModelFlags(), c.expected) << c.charaId;
    EXPECT_EQ(mob(forChara)->getEnemyVariant(), 3);
    EXPECT_FALSE(mob(forChara)->getFlags2() & Actor_Mob::kHasMotionCommandFile);
  }
  // Without a parent no mob is made, and the caller gets null back.
  EXPECT_EQ(Actor_Mob::create(nullptr, MobSpawnDescription{}), nullptr);
}

// The cases together give the order of the sources: the enemy side's file, then a costume, then
// the caller's file, then the character's default costume. When none applies, the path is empty
// and the set-up still succeeds.
TEST_F(MobTest, TheModelComesFromTheCostumeTheFileOrTheDefault) {
  auto addCostume = [](std::int32_t charaId, const char* idText, const char* path, bool isDefault) {
    CostumeEntry entry;
    std::snprintf(entry.idText, sizeof(entry.idText), "%s", idText);
    std::snprintf(entry.chrPath, sizeof(entry.chrPath), "%s", path);
    entry.flags = isDefault ? CostumeManager::kFlagDefault : 0;
    // createInstance() is called for each costume and must keep an existing table, since both
    // entries are found later on.
    CostumeManager::createInstance()->addEntry(charaId, entry);
    return ovn::crc32String(idText);
  };
  const std::uint32_t defaultCostume = addCostume(3, "ch003_c00", "ch003.msr", true);
  const std::uint32_t other = addCostume(3, "ch003_c01", "ch003_c01.msr", false);

  ovn::WeakHandle handle;
  // A costume wins over the caller's file.
  MobSpawnDescription description;
  description.charaId = 3;
  // A costume is named by the hash of its id text. The field is signed, so the hash is cast here
  // and again where it is compared.
  description.costume = static_cast<std::int32_t>(other);
  description.modelFile = "hero.msr";
  Actor_Mob* byCostume = Actor_Mob::create(root_, description);
  EXPECT_STREQ(byCostume->getModelFile(0)->path, "ch003_c01.msr");
  // A hero is aimed at through its target point.
  EXPECT_TRUE(byCostume->getTargetRef().isAlive());
  // No costume: the file, costume 0.
  manager_->createMob(handle, "FILE", "hero.msr", nullptr, 3, 0);
  EXPECT_STREQ(mob(handle)->getModelFile(0)->path, "hero.msr");
  EXPECT_EQ(mob(handle)->getCostume(), 0);
  // Neither: the default costume, kept.
  manager_->createMobForChara(handle, "DEFAULT", 3, 0, 0, nullptr, -1);
  EXPECT_STREQ(mob(handle)->getModelFile(0)->path, "ch003.msr");
  EXPECT_EQ(mob(handle)->getCostume(), static_cast<std::int32_t>(defaultCostume));
  // An enemy without its files sets up without a model.
  manager_->createMobForChara(handle, "ENEMY", 701, 0, 0, nullptr, 0);
  EXPECT_STREQ(mob(handle)->getModelFile(0)->path, "");
  EXPECT_FALSE(mob(handle)->getTargetRef().isAlive());
  EXPECT_TRUE(setUp(mob(handle)));
  // With the enemy side: the character file of its kind at its variant,
  // over a costume.
  EnemySide side;
  // A path exists for kind 501 at level 2 alone. The mob with variant 3 gets null from it and ends
  // with an empty path.
  side.chrFileOfKind = [](std::int32_t kind, std::int32_t level) -> const char* {
    return kind == 501 && level == 2 ? "enemy/soldier.chr" : nullptr;
  };
  setEnemySide(&side);
  // A costume is passed as well, to show that the enemy file goes before it.
  manager_->createMobForChara(handle, "SOLDIER", 501, static_cast<std::int32_t>(other), 0, nullptr, 2);
  EXPECT_STREQ(mob(handle)->getModelFile(0)->path, "enemy/soldier.chr");
  manager_->createMobForChara(handle, "SOLDIER_3", 501, 0, 0, nullptr, 3);
  EXPECT_STREQ(mob(handle)->getModelFile(0)->path, "");
  // The side is a local object, so the global pointer is cleared before the test returns.
  setEnemySide(nullptr);
}

TEST_F(MobTest, OnlyTheEventStatesChange) {
  Actor_Mob* actor = readyMob();
  for (std::uint32_t id : {46u, 47u, 48u, 49u, 50u, 51u}) {
    actor->addState(new ("EventState") EventState(actor, "EVENT", id));
  }
  // Tornado and spiral are registered, yet never entered; nor is any state
  // outside the event ones.
  for (std::uint32_t id : {48u, 49u, 1u, 0u}) {
    // changeState() answers true for a refused state too, even with its second argument set.
    // Callers have to read the current state id to know whether the change took place.
    EXPECT_TRUE(actor->changeState(id, true, 0)) << id;
    EXPECT_EQ(actor->getCurrentStateId(), 0u) << id;
  }
  for (std::uint32_t id : {46u, 47u, 50u, 51u}) {
    EXPECT_TRUE(actor->changeState(id, false, 0));
    EXPECT_EQ(actor->getCurrentStateId(), id);
  }
}

TEST_F(MobTest, EventHundredIsTheActionEventOfSlot0sPart0) {
  struct CountingPart final : CharaPartsModel {
    using CharaPartsModel::CharaPartsModel;
    void onActionEvent() override { ++events; }
    int events = 0;
  };
  Actor_Mob* actor = readyMob();
  PartsDescriptor descriptor;
  descriptor.id = 1;
  // The part with id 1 is pushed first, so a choice by order of arrival would count the event on
  // the wrong part. The id decides.
  auto* other = new ("SM_PARTS") CountingPart(descriptor);
  descriptor.id = 0;
  auto* first = new ("SM_PARTS") CountingPart(descriptor);
  actor->slotAt(0)->parts.push(other);
  actor->slotAt(0)->parts.push(first);
  EXPECT_TRUE(actor->onActorEvent(100));
  EXPECT_EQ(first->events, 1);
  EXPECT_EQ(other->events, 0);
}

TEST_F(MobTest, AtTheBattleEndAMobIsUpdatedButNotShown) {
  Actor_Mob* actor = readyMob();
  // The mob starts switched off and suspended, so eventHide() has to undo both before the checks
  // can pass.
  actor->setActive(false);
  actor->suspend();
  actor->eventHide();
  EXPECT_TRUE(actor->isActorActive());
  EXPECT_FALSE(actor->isSuspended());
  EXPECT_FALSE(actor->isPresent());
  EXPECT_FALSE(actor->hasActorFlag(ActorBase::kActorControllable));

  // The effect runs against the name: eventShow() ends the updates and suspends the mob again, and
  // eventHide() is the call that keeps it updated.
  actor->eventShow();
  EXPECT_FALSE(actor->isActorActive());
  EXPECT_TRUE(actor->isSuspended());

  // hook75() answers false until hook74() has been called.
  EXPECT_FALSE(actor->hook75());
  actor->hook74();
  EXPECT_TRUE(actor->hook75());
}

TEST_F(MobTest, AReleaseWaitsSixUpdatesAndARepeatStartsOver) {
  Actor_Mob* actor = readyMob();
  // The set-up loaded the resources.
  ASSERT_TRUE(actor->isResourceReady());
  actor->requestResources(0);  // loaded: nothing to ask again
  EXPECT_FALSE(actor->isResourceLoading(0.0f));

  // With false the release is only noted and counted down by the updates; with true, as at the end
  // of this test, it happens within the call.
  actor->releaseResources(false);
  for (int update = 1; update <= 3; ++update) frame(actor);
  // Three updates have passed. Without a restart the release would fall due on the third update
  // below; with it the resources last through five more and go on the sixth, nine updates after
  // the first request.
  actor->releaseResources(false);  // the count starts again
  for (int update = 1; update <= 5; ++update) {
    frame(actor);
    EXPECT_TRUE(actor->isResourceReady()) << update;
  }
  frame(actor);
  EXPECT_FALSE(actor->isResourceReady());
  EXPECT_FALSE(actor->isReleasePending());
  EXPECT_EQ(actor->getModel(0), nullptr);
  // Nothing loaded: nothing to wait for.
  EXPECT_TRUE(actor->releaseResources(false));
  EXPECT_FALSE(actor->isReleasePending());

  // Asked again, the slot comes back; asked at once, it goes at once.
  actor->requestResources(0);
  EXPECT_TRUE(actor->isResourceLoading(0.0f));
  // A request only starts the loading. stepResources() carries it on and returns true while work
  // is left.
  for (int pass = 0; pass < 2000 && actor->stepResources(); ++pass) settle();
  ASSERT_TRUE(actor->isResourceReady());
  EXPECT_NE(actor->getModel(0), nullptr);
  frame(actor);
  actor->releaseResources(true);
  EXPECT_FALSE(actor->isResourceReady());
  EXPECT_EQ(actor->getModel(0), nullptr);
}

TEST_F(MobTest, AskedAgainWhileAReleaseWaitsTheMobKeepsItsResources) {
  Actor_Mob* actor = readyMob();
  ASSERT_TRUE(actor->isResourceReady());
  actor->releaseResources(false);
  for (int update = 1; update <= 3; ++update) frame(actor);
  // The scene wants the mob back before the release came due.
  actor->requestResources(0);
  EXPECT_FALSE(actor->isReleasePending());
  // Ten updates go well past the six a release waits, so a countdown still running would show.
  for (int update = 1; update <= 10; ++update) frame(actor);
  EXPECT_TRUE(actor->isResourceReady());
  EXPECT_NE(actor->getModel(0), nullptr);
  EXPECT_FALSE(actor->isResourceLoading(0.0f));
}

TEST_F(MobTest, TheResourcesHoldTheMotionCommandFileAndAReleaseLetsItGo) {
  // The pool must outlive the mob, which gives its entry back when it is destroyed. Hence
  // destroyActors() comes before the pool's own end.
  ovn::MotionCommandPool::create();
  ovn::WeakHandle handle;
  // Model flag 0x800 without an effect pool: no container, the set-up goes on.
  manager_->createMob(handle, "CAST", "hero.msr", "bin_cast.mcb", 40, Actor_Mob::kLoadEffectContainer);
  Actor_Mob* actor = mob(handle);
  ASSERT_TRUE(setUp(actor));
  EXPECT_TRUE(actor->isResourceReady());
  // -1 records that the container was asked for and not obtained. After a release the field is 0,
  // so the two cases can be told apart.
  EXPECT_EQ(actor->getEffectContainerId(), -1);
  ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  ASSERT_EQ(pool->count(), 1u);
  // The mob keeps the bare file name, and the folder is put in front of it when the file is
  // loaded.
  EXPECT_STREQ(pool->entryAt(0).path, "resource/common/database/hero/bin_cast.mcb");
  EXPECT_EQ(actor->getMotionCommandDataId(), pool->entryAt(0).id);

  actor->releaseResources(true);
  EXPECT_EQ(pool->count(), 0u);
  EXPECT_EQ(actor->getMotionCommandDataId(), 0u);
  EXPECT_EQ(actor->getEffectContainerId(), 0);
  actor->requestResources(0);
  for (int pass = 0; pass < 2000 && actor->stepResources(); ++pass) settle();
  EXPECT_EQ(pool->count(), 1u);
  // This time no release is asked for: destroying the mob alone must empty the pool.
  destroyActors();
  EXPECT_EQ(pool->count(), 0u);
  ovn::MotionCommandPool::destroy();
}

TEST_F(MobTest, AnotherCharactersMobHoldsItsOwnEffectContainerUntilReleased) {
  EffectPool::createInstance();
  EffectPool* pool = EffectPool::getInstance();
  // Counts are compared with this start value, so containers already in the pool do not matter.
  const std::uint32_t before = pool->residentCount();
  // The boss robot's container has a name id with the top bit set (negative
  // in the mob's signed field): it is held and let go like the other.
  struct Case {
    std::int32_t charaId;
    const char* container;
  };
  // Follows the count that should stand between the rounds. From a start of n, the first mob takes
  // it to n+1, back to n and to n+1 again; the second goes to n+2, n+1 and n+2. It also serves as
  // the index of the newest container.
  std::uint32_t held = before;
  for (const Case& c : {Case{301, "MASTER_MALE_mob"}, Case{701, "BOSS_ROBO_mob"}}) {
    ovn::WeakHandle handle;
    manager_->createMob(handle, "CAST", "hero.msr", nullptr, c.charaId, Actor_Mob::kLoadEffectContainer);
    Actor_Mob* actor = mob(handle);
    ASSERT_TRUE(setUp(actor));
    ASSERT_EQ(pool->residentCount(), held + 1) << c.container;
    EXPECT_STREQ(pool->resident(held).name, c.container);
    EXPECT_EQ(static_cast<std::uint32_t>(actor->getEffectContainerId()), ovn::crc32String(c.container));
    actor->releaseResources(true);
    EXPECT_EQ(pool->residentCount(), held) << c.container;
    // Asked again it is held again, until the mob goes (below).
    actor->requestResources(0);
    for (int pass = 0; pass < 2000 && actor->stepResources(); ++pass) settle();
    EXPECT_EQ(pool->residentCount(), ++held) << c.container;
  }
  destroyActors();
  EXPECT_EQ(pool->residentCount(), before);
  // Keeps the second case meaningful: if the name were changed to one whose hash is below
  // 0x80000000, the negative id would no longer be tested.
  EXPECT_GE(ovn::crc32String("BOSS_ROBO_mob"), 0x80000000u);
  EffectPool::destroyInstance();
}

TEST_F(MobTest, WithoutModelsTheSetUpSkipsTheResources) {
  ovn::WeakHandle handle;
  manager_->createMob(handle, "CAST", "hero.msr", nullptr, 40, ActorSimpleModel::kModelNoSetupRecord);
  Actor_Mob* actor = mob(handle);
  ASSERT_TRUE(setUp(actor));
  // A finished set-up does not mean loaded resources. With this model flag the first is true and
  // the second stays false.
  EXPECT_TRUE(actor->getFlags2() & ActorSimpleModel::kSetupDone);
  EXPECT_FALSE(actor->isResourceReady());
}

TEST_F(MobTest, AFootEventTakesTheGroundUnderTheMob) {
  Actor_Mob* actor = readyMob();
  ActorEffect* effects = ActorEffect::getInstance();
  ASSERT_NE(effects, nullptr);
  const std::uint32_t right = ovn::crc32String("RIGHT_FOOT");
  // Without a collision world there is no ground to find, so the event is dropped and the count
  // stays 0.
  actor->onFootEvent(right, false);  // no collision world
  EXPECT_EQ(effects->footEventCount(), 0);

  jux::CollisionManager::create();
  // Ground of attribute 0x80 whose top is at height 0.
  auto* box = new jux::CollisionShapeBox(20.0f, 2.0f, 20.0f);
  auto* ground = new jux::CollisionObjectStatic(box, {jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0x80}, nullptr);
  // The box is 2 high and centred at -1, which puts its top at 0. The heights of the mob below are
  // then its distances from the ground.
  ground->setPosition(ovn::math::Vector4{0.0f, -1.0f, 0.0f, 0.0f});
  jux::CollisionManager::instance_->addObject(ground);

  // Within 2 m above the ground: one event; higher up: none.
  actor->warpTo(ovn::math::Vector4{0.0f, 1.5f, 0.0f, 0.0f});
  actor->onFootEvent(right, true);
  EXPECT_EQ(effects->footEventCount(), 1);
  actor->warpTo(ovn::math::Vector4{0.0f, 2.5f, 0.0f, 0.0f});
  actor->onFootEvent(right, true);
  EXPECT_EQ(effects->footEventCount(), 1);

  // The world goes first, as it still refers to the ground object, and the shape goes last, as the
  // ground object was built on it.
  jux::CollisionManager::destroy();
  delete ground;
  delete box;
  // The effects are a shared instance, so the counted foot event is cleared for whoever uses it
  // next.
  effects->reset();
}

}  // namespace
}  // namespace vask::test
