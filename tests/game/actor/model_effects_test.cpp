// The effects a model actor's setup record names: registered as added
// effects while their part shows, moved with the current slot, removed by
// their flags, and never more than 32 of them; and the owner-based effect
// helpers.
#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_effect_helpers.h"
#include "game/actor/actor_effect.h"
#include "game/actor/actor_simple_model.h"
#include "game/resource/animated_model.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask {
namespace {

// A model actor whose slots' setup records the test writes, with parts made
// from bare descriptors.
class EffectModelActor final : public ActorSimpleModel {
public:
  // Marks the slots ready at construction, since no model is loaded here and a slot that isn't
  // ready holds no effects. Tests that need the other case clear the mark through setReady.
  explicit EffectModelActor(ovn::TaskBase* parent) : ActorSimpleModel(parent, "FX", kCategoryNone, 0, nullptr) {
    for (modelPattern& s : slots_) s.ready = 1;
  }
  void registerStates() override {}
  // Answers null both for a slot out of range and for a record with no effects. An untouched
  // record therefore counts as no record at all, and a test brings a slot to life just by pushing
  // an entry into it.
  const ModelSetupRecord* setupRecord(std::int32_t slot) override {
    return slot >= 0 && slot < kSlotCount && records[slot].effects.count() > 0 ? &records[slot] : nullptr;
  }
  // Only the id is filled in, because that is what an effect entry's partId is matched against.
  // The part is returned so that the test can show and hide it.
  CharaPartsModel* addPart(std::int32_t slot, std::int32_t id) {
    PartsDescriptor descriptor;
    descriptor.id = id;
    auto* part = new ("SM_PARTS") CharaPartsModel(descriptor);
    slots_[slot].parts.push(part);
    return part;
  }
  // Every slot answers a bare model, so slots can be switched.
  AnimatedModel* getModel(std::int32_t) override { return &bare; }
  void setCurrent(std::int32_t slot) { currentSlot_ = slot; }
  void setReady(std::int32_t slot, bool ready) { slots_[slot].ready = ready ? 1 : 0; }
  // An id of 0 means the entry is not registered at the moment.
  std::int32_t effectId(std::int32_t slot, std::int32_t entry) const { return slots_[slot].effectIds[entry]; }
  ModelSetupRecord records[kSlotCount];
  AnimatedModel bare{AnimatedModel::kFlagNoDebugItems};
};

// With the default part of -1 the entry is bound to no part, so showing or hiding parts doesn't
// affect it. The effect id is the hash of "aura", the name the fixture's table supplies as
// "aura.efp".
ModelSetupEffect entry(std::uint8_t flagA, std::uint8_t flagB, std::int32_t part = -1) {
  ModelSetupEffect effect;
  effect.flagA = flagA;
  effect.flagB = flagB;
  effect.effectId = ovn::crc32String("aura");
  effect.partId = part;
  return effect;
}

// Set-up goes from the bottom up: the effect table is written before the pool boots, the table is
// added to the pool as loaded, and only then are the add-effect list and the actor made on the
// root task.
class ModelEffectsTest : public test::ActorFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    setUpPool();
    writeTables({effectTable("ActorFx", {ovn::test::KeyedCell::string("aura.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "ActorFx");
    list_ = ActorAddEffect::createInstance(root_);
    ASSERT_NE(list_, nullptr);
    actor_ = new ("EffectModelActor") EffectModelActor(root_);
    actor_->setActive(true);
  }
  // Reverses the set-up order, so the actor side is torn down while the effect pool is still
  // there.
  void TearDown() override {
    ActorFixture::TearDown();
    tearDownPool();
  }
  // Counts the non-zero ids of the current slot only. After a slot switch it says nothing about
  // ids left in the old slot, so those tests also look at the list's own entry count.
  std::uint32_t registered() const {
    std::uint32_t count = 0;
    for (std::int32_t i = 0; i < 32; ++i) count += actor_->effectId(actor_->getModelSlot(), i) != 0;
    return count;
  }

  ActorAddEffect* list_ = nullptr;
  EffectModelActor* actor_ = nullptr;
};

TEST_F(ModelEffectsTest, WithoutRegistryRecordOrPresenceNothingRegisters) {
  EXPECT_FALSE(actor_->registerModelEffects(0));  // no record
  actor_->records[0].effects.push(entry(0, 0));
  // Slot 0 has an entry by now, so this shows that -1 is refused here and not read as the current
  // slot.
  EXPECT_FALSE(actor_->registerModelEffects(-1));
  // Refused whether or not slot 3 exists: setupRecord gives null for a slot out of range and for
  // an empty record alike.
  EXPECT_FALSE(actor_->registerModelEffects(3));
  actor_->setEffectsSuppressed(true);
  EXPECT_FALSE(actor_->registerModelEffects(0));
  actor_->setEffectsSuppressed(false);
  actor_->setPresent(false);
  EXPECT_FALSE(actor_->registerModelEffects(0));
  // Checked before the call that succeeds, to prove that the refused calls left nothing behind in
  // the list.
  EXPECT_EQ(list_->getEntryCount(), 0u);
  actor_->setPresent(true);
  EXPECT_TRUE(actor_->registerModelEffects(0));
  EXPECT_EQ(list_->getEntryCount(), 1u);
}

// Of the three entries only the one bound to part 4 reacts to that part, so the count runs 3, 2, 3
// and then 0 once the actor is no longer present.
TEST_F(ModelEffectsTest, AnEffectBoundToAPartLeavesWhileThePartHidesAndComesBack) {
  CharaPartsModel* part = actor_->addPart(0, 4);
  actor_->records[0].effects.push(entry(1, 1));
  actor_->records[0].effects.push(entry(1, 1, 4));
  actor_->records[0].effects.push(entry(1, 1, 9));  // no such part: always on
  part->setVisible(true, true, 0);
  actor_->updateModelEffects(0.1f);
  EXPECT_EQ(actor_->getEffectsSlot(), 0);
  EXPECT_EQ(registered(), 3u);
  // Kept in a local because hiding the part zeroes the slot's copy, and the list still has to be
  // asked about the old id.
  const std::int32_t first = actor_->effectId(0, 1);
  EXPECT_TRUE(list_->has(actor_, ActorSimpleModel::kModelEffectKind, first));

  part->setVisible(false, true, 0);
  actor_->updateModelEffects(0.1f);
  EXPECT_EQ(actor_->effectId(0, 1), 0);
  EXPECT_FALSE(list_->has(actor_, ActorSimpleModel::kModelEffectKind, first));
  EXPECT_EQ(registered(), 2u);
  part->setVisible(true, true, 0);
  actor_->updateModelEffects(0.1f);
  // Checks only for a non-zero id: the entry is registered afresh, and nothing here relies on it
  // getting its earlier id back.
  EXPECT_NE(actor_->effectId(0, 1), 0);
  EXPECT_EQ(registered(), 3u);

  // Not present: every one goes.
  actor_->setPresent(false);
  actor_->updateModelEffects(0.1f);
  EXPECT_EQ(registered(), 0u);
  EXPECT_EQ(actor_->getEffectsSlot(), -1);
  EXPECT_EQ(list_->getEntryCount(), 0u);
}

TEST_F(ModelEffectsTest, EntriesFrom32OnAreNeverRegistered) {
  for (int i = 0; i < 40; ++i) actor_->records[0].effects.push(entry(0, 0));
  // Succeeds even though 8 of the 40 entries are left out; going past the limit is not reported as
  // a failure.
  EXPECT_TRUE(actor_->registerCurrentModelEffects());
  EXPECT_EQ(registered(), 32u);
  EXPECT_EQ(list_->getEntryCount(), 32u);
  actor_->removeModelEffects(0, true, false, false);
  EXPECT_EQ(list_->getEntryCount(), 0u);
}

// The entries cover three flag pairs (A, B): (0, 1), (1, 0) and (1, 1). Mode 0 takes just the
// first; mode 1 takes the first two and leaves the last.
TEST_F(ModelEffectsTest, RemovalByFlagsKeepsTheOthers) {
  actor_->records[0].effects.push(entry(0, 1));
  actor_->records[0].effects.push(entry(1, 0));
  actor_->records[0].effects.push(entry(1, 1));
  ASSERT_TRUE(actor_->registerCurrentModelEffects());
  actor_->removeCurrentModelEffects(0);  // flag A 0 only
  EXPECT_EQ(actor_->effectId(0, 0), 0);
  EXPECT_NE(actor_->effectId(0, 1), 0);
  // The effects slot reads -1 although entries 1 and 2 are still registered, so -1 alone doesn't
  // prove that the ids are all zero.
  EXPECT_EQ(actor_->getEffectsSlot(), -1);
  ASSERT_TRUE(actor_->registerCurrentModelEffects());
  actor_->removeCurrentModelEffects(1);  // flag A or flag B 0
  EXPECT_EQ(registered(), 1u);
  EXPECT_NE(actor_->effectId(0, 2), 0);
}

// Slot 0 has one entry and slot 1 has two, so the list's count tells whose effects are live. Had
// the old one stayed after the move, the count would be 3 instead of 2.
TEST_F(ModelEffectsTest, TheEffectsFollowTheCurrentSlot) {
  actor_->records[0].effects.push(entry(0, 0));
  actor_->records[1].effects.push(entry(0, 0));
  actor_->records[1].effects.push(entry(0, 0));
  actor_->updateModelEffects(0.1f);
  ASSERT_EQ(actor_->getEffectsSlot(), 0);
  // Writes the slot number directly, without changeModelSlot, so the move can come only from
  // updateModelEffects noticing the difference.
  actor_->setCurrent(1);
  actor_->updateModelEffects(0.1f);  // the next frame moves them
  EXPECT_EQ(actor_->getEffectsSlot(), 1);
  EXPECT_EQ(actor_->effectId(0, 0), 0);
  EXPECT_EQ(list_->getEntryCount(), 2u);
  // A slot that is not ready holds none.
  actor_->setReady(1, false);
  actor_->updateModelEffects(0.1f);
  EXPECT_EQ(actor_->getEffectsSlot(), -1);
  EXPECT_EQ(list_->getEntryCount(), 0u);
}

TEST_F(ModelEffectsTest, ASlotSwitchThatMovesEffectsMovesThemAtOnce) {
  actor_->records[0].effects.push(entry(0, 0));
  actor_->records[1].effects.push(entry(0, 0));
  actor_->records[1].effects.push(entry(0, 0));
  actor_->updateModelEffects(0.1f);
  ASSERT_EQ(actor_->getEffectsSlot(), 0);
  // The second argument decides when the effects move: true moves them inside this call, false
  // leaves them on the old slot until the next update.
  actor_->changeModelSlot(1, true, false);
  EXPECT_EQ(actor_->getEffectsSlot(), 1);
  EXPECT_EQ(actor_->effectId(0, 0), 0);
  EXPECT_EQ(list_->getEntryCount(), 2u);
  actor_->changeModelSlot(0, false, false);  // not moved: the next frame does it
  EXPECT_EQ(actor_->getEffectsSlot(), 1);
  actor_->updateModelEffects(0.1f);
  EXPECT_EQ(actor_->getEffectsSlot(), 0);
  EXPECT_EQ(list_->getEntryCount(), 1u);
}

// Each kind bit has its own source: 0x8000 gives 0x1, 0x800000 gives 0x4 and a player actor gives
// 0x8, while 0x200 adds nothing. For the last case that makes 0x1 + 0x4 + 0x8 = 0xD, and with the
// caller's 0x100 the entry holds 0x10D.
TEST_F(ModelEffectsTest, AHitSparkRequestCarriesTheKindBits) {
  ActorEffect* service = ActorEffect::getInstance();
  ASSERT_NE(service, nullptr);
  struct Case {
    std::uint32_t flags;
    bool player;
    std::uint32_t kindBits;
  };
  // Requests take the service's entries in order from 0, and nothing here frees one in between, so
  // the running index finds the entry just added.
  std::uint32_t index = 0;
  for (const Case c : {Case{0x8000, false, 0x1}, Case{0x800000, false, 0x4}, Case{0x200, false, 0x0},
                       Case{0x200, true, 0x8}, Case{0x808200, true, 0xD}}) {
    if (c.player) {
      actor_->addActorFlags(ActorBase::kActorPlayer);
    } else {
      actor_->removeActorFlags(ActorBase::kActorPlayer);
    }
    addHitEffect(actor_, ovn::math::Vector4{1.0f, 2.0f, 3.0f, 0.0f}, ovn::math::Vector4{}, 4, 5, false, c.flags, 0x100);
    const HitEffectEntry& hit = service->entry(index++);
    EXPECT_EQ(hit.flags, 0x100u | c.kindBits) << c.flags;
    EXPECT_EQ(hit.effectKind, 4);
    EXPECT_EQ(hit.impactSoundKind, 5);
    EXPECT_EQ(hit.soundsOnPlayer, c.player ? 1 : 0);
  }
  actor_->removeActorFlags(ActorBase::kActorPlayer);
  // With the player flag gone, the sixth argument alone is enough to set soundsOnPlayer.
  addHitEffect(actor_, ovn::math::Vector4{}, ovn::math::Vector4{}, 4, 5, true, 0, 0);
  EXPECT_EQ(service->entry(index).soundsOnPlayer, 1);
}

TEST_F(ModelEffectsTest, AClashSparkIsAHitSparkOfItsKindAndSound) {
  ActorEffect* service = ActorEffect::getInstance();
  ASSERT_NE(service, nullptr);
  ClashSpark spark;
  spark.position = ovn::math::Vector4{1.0f, 2.0f, 3.0f, 0.0f};
  // Must come first: entry 0 staying free is what lets the spark with an owner land there below.
  spawnClashSpark(spark);  // no owner: nothing
  EXPECT_EQ(service->entry(0).state, HitEffectEntry::kFree);
  spark.owner = actor_;
  spark.sparkKind = 13;
  spark.impactSound = 21;
  spark.hitFlags = 0x8000;
  spark.soundsOnPlayer = true;
  spawnClashSpark(spark);
  const HitEffectEntry& hit = service->entry(0);
  EXPECT_EQ(hit.state, HitEffectEntry::kWaiting);
  EXPECT_EQ(hit.effectKind, 13);
  EXPECT_EQ(hit.impactSoundKind, 21);
  // The spark's 0x8000 goes through the same mapping as a hit's flags and becomes 0x1, with no
  // further bits added.
  EXPECT_EQ(hit.flags, 0x1u);
  EXPECT_EQ(hit.soundsOnPlayer, 1);
  EXPECT_EQ(hit.position.z, 3.0f);
}

TEST_F(ModelEffectsTest, OwnerHelpersAddRemoveAndStop) {
  AddEffectRequest request;
  request.entryFlags = ActorAddEffect::kPlaysEffect;
  request.effectId = ovn::crc32String("aura");
  const std::int32_t value = addActorEffect(actor_, 5, request);
  ASSERT_NE(value, 0);
  EXPECT_TRUE(list_->has(actor_, 5, value));
  removeActorEffect(actor_, 5, value);
  EXPECT_FALSE(list_->has(actor_, 5, 0));

  ColourFadeDesc fade;
  request.entryFlags = ActorAddEffect::kColourFade;
  request.fade = &fade;
  ASSERT_NE(addActorEffect(actor_, 6, request), 0);
  // The fade was added under kind 6, yet kind 0 removes it.
  removeActorEffect(actor_, 0, 0);  // kind 0: the colour fades
  EXPECT_EQ(list_->getEntryCount(), 0u);

  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  const std::int32_t instance = actor_->playEffectOnModel(actor_, ovn::crc32String("aura"), 77, -1, 1.0f,
                                                          ovn::math::Vector4{}, ovn::math::Vector4{}, 0);
  // The instance number is the caller's own, handed back on success; it is also the key for
  // finding, pausing and stopping the request. Failure gives -1.
  EXPECT_EQ(instance, 77);
  EXPECT_NE(effects->findRequest(actor_, 77), nullptr);
  EXPECT_EQ(actor_->playEffectOnModel(actor_, ovn::crc32String("missing"), 78, -1, 1.0f, ovn::math::Vector4{},
                                      ovn::math::Vector4{}, 0),
            -1);
  EXPECT_EQ(actor_->playEffectOnModel(actor_, ovn::crc32String("aura"), 79, 4, 1.0f, ovn::math::Vector4{},
                                      ovn::math::Vector4{}, 0),
            -1);  // no part 4
  pauseEffect(actor_, 77, true);
  stopEffect(actor_, 77, false);  // soft: the request runs out
  EXPECT_NE(effects->findRequest(actor_, 77), nullptr);
  // The hard stop drops the request at once, where the soft one left it to be found.
  stopEffect(actor_, 77, true);
  EXPECT_EQ(effects->findRequest(actor_, 77), nullptr);
}

// Bit 0x1 stands while the effects are active and goes with kEffectsInactive; the player flag adds
// 0x100, giving 0x101.
TEST_F(ModelEffectsTest, EffectFlagsTellShownPlayerAndShadowHero) {
  EXPECT_EQ(actor_->getEffectFlags(), 0x1);
  actor_->addFlags2(ActorSimpleModel::kEffectsInactive);
  EXPECT_EQ(actor_->getEffectFlags(), 0);
  actor_->removeFlags2(ActorSimpleModel::kEffectsInactive);
  actor_->addActorFlags(ActorBase::kActorPlayer);
  EXPECT_EQ(actor_->getEffectFlags(), 0x101);
}

}  // namespace
}  // namespace vask
