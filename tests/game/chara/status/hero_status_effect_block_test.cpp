// The hero's status-effect block: the nineteen queries over the running
// slots, the per-character visuals and tints of a start, the acts of a
// slot's end, and the slot-29 aura's levels with their camera-effect
// messages.
#include "game/chara/status/hero_status_effect_block.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "game/chara/status/chara_status.h"

namespace vask {
namespace {

// One record shape serves both lists of the fake. An added visual fills every field, while a
// removed one fills only the kind and the instance and leaves the rest 0, so a test must not read
// anything else from a removal.
struct Visual {
  std::int32_t kind;
  std::uint32_t effectId;
  std::int32_t instance;
  std::uint32_t soundId;
  std::int32_t tintMode;
  std::uint32_t flags;
};

// Plays both owner roles the block asks for, so a test hands the same object over twice. The
// public fields have two uses: some are answers a test sets before it drives the block (kind,
// alive, paused, distance), the others record what the block called. Nothing resets the records
// between steps, so counts run on within a test unless it clears them.
class FakeHero final : public StatusEffectOwner, public HeroStatusEffectOwner {
public:
  FakeHero() {
    // The handle is taken from a reference to a dummy integer, and ref_ holds that reference as
    // long as the fake lives.
    ovn::makeShared(ref_, new int(0));
    ref_.weakHandle(handle_);
    status_.setMaxHp(100.0f);
    status_.reset();
  }
  // StatusEffectOwner
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  CharaStatus* getStatus() override { return &status_; }
  std::int32_t getNetIndex() const override { return 0; }
  bool statusEffectOwnerInPlay() const override { return true; }
  void attachStatusEffect(std::int32_t, std::uint32_t, std::int32_t, std::int32_t) override {}
  void detachStatusEffect(std::int32_t, std::int32_t) override {}
  void showAddedEffects() override {}
  // HeroStatusEffectOwner
  std::int32_t statusEffectKind() const override { return kind; }
  bool statusEffectOwnerAlive() const override { return alive; }
  bool statusEffectOwnerNetworkDriven() const override { return false; }
  bool statusEffectOwnerPaused() const override { return paused; }
  bool statusEffectOwnerIsPlayer() const override { return isPlayer; }
  bool statusEffectAuraVisible() const override { return true; }
  bool allyPlayerDistanceSq(float* out) const override {
    // Only a negative distance means that there is no ally. It returns false and leaves the output
    // untouched, so 0 remains a valid distance.
    if (distanceSq < 0.0f) return false;
    *out = distanceSq;
    return true;
  }
  void addStatusEffectVisual(std::int32_t k, std::uint32_t effectId, std::int32_t, std::int32_t instance,
                             std::uint32_t soundId, const StatusEffectTint& tint, std::uint32_t flags) override {
    // Of the tint only the mode is kept, and the unnamed third argument is dropped, so no test
    // here can check either the tint's colours or that argument.
    added.push_back({k, effectId, instance, soundId, tint.mode, flags});
  }
  void removeStatusEffectVisual(std::int32_t k, std::int32_t instance, bool) override {
    removed.push_back({k, 0, instance, 0, 0, 0});
  }
  void setStatusEffectVisualState(std::int32_t, std::int32_t state, std::int32_t) override { lastState = state; }
  void setStatusEffectVisualIntensity(std::int32_t k, float value, std::int32_t) override {
    intensityKind = k;
    intensity = value;
  }
  void hideStatusEffectVisuals() override { ++hidden; }
  void playStatusEffect(const char* name) override { effects.emplace_back(name); }
  void playStatusEffectEndCue() override { ++endCues; }
  // A true entry shows that both arguments were true. A false entry would not tell which of them
  // was missing.
  void setGuardianStopped(bool withdraw, bool send) override { guardian.push_back(withdraw && send); }
  void setMimicEnded(bool ended) override { mimic.push_back(ended); }
  void onStatusEffectEnded(std::int32_t slot) override { endedSlots.push_back(slot); }

  CharaStatus& status() { return status_; }

  std::int32_t kind = 1;
  bool alive = true;
  bool paused = false;
  bool isPlayer = false;
  float distanceSq = -1.0f;  // negative: no player on the team
  std::vector<Visual> added;
  std::vector<Visual> removed;
  std::vector<std::string> effects;
  std::vector<bool> guardian;
  std::vector<bool> mimic;
  std::vector<std::int32_t> endedSlots;
  std::int32_t endCues = 0;
  // The -1 here and in the two intensity fields means that no call has come yet. Tests rely on it
  // to show that the block stayed silent.
  std::int32_t lastState = -1;
  std::int32_t intensityKind = -1;
  float intensity = -1.0f;
  std::int32_t hidden = 0;

private:
  ovn::SharedRef ref_;
  ovn::WeakHandle handle_;
  CharaStatus status_{nullptr};
};

// A copy of what the tests compare from one message: its code, the first integer of the first list
// as the effect, and the whole second list.
struct CameraMessage {
  std::int32_t code;
  std::uint32_t effectId;
  std::vector<std::int32_t> values;
};

// The block is driven through start(), clear() and update(), and FakeHero records its direct
// calls. Camera effects take a longer way: they go through the message system, whose dispatch in
// deliver() runs the subscription that fills camera_. A test therefore calls deliver() before it
// reads camera_.
class HeroStatusEffectBlockTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(&root_);
    ASSERT_NE(messages_, nullptr);
    // The first integer is read without looking at the size, so a message that comes through this
    // subscription must carry at least one.
    subscription_ = std::make_unique<message::MessageSubscription>(0x200, [this](const message::messageData& m) {
      CameraMessage record{m.code, static_cast<std::uint32_t>(m.data.intsA.at(0)), {}};
      for (std::uint32_t i = 0; i < m.data.intsB.size(); ++i) record.values.push_back(m.data.intsB.at(i));
      camera_.push_back(record);
    });
  }
  // The block and the subscription go first, while the task tree that was handed to the message
  // system still stands.
  void TearDown() override {
    block_.reset();
    subscription_.reset();
    root_.destroyChildren();
  }
  // The list pairs a value index with its value, and an index left out keeps the request's
  // default. Starting a slot does not clear the others, so slots pile up within a test.
  void start(std::int32_t slot, std::initializer_list<std::pair<std::int32_t, float>> values = {},
             float duration = 10.0f) {
    StatusEffectRequest r;
    r.slot = slot;
    r.duration = duration;
    for (const auto& [k, value] : values) r.values[k] = value;
    block_->apply(r, 0);
  }
  void deliver() { messages_->dispatchMain(0.0f); }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  std::unique_ptr<message::MessageSubscription> subscription_;
  std::vector<CameraMessage> camera_;
  FakeHero hero_;
  // Declared after hero_ because its initialiser takes that address. Member initialisers run
  // before SetUp, so the block is built before the message system exists.
  std::unique_ptr<HeroStatusEffectBlock> block_ = std::make_unique<HeroStatusEffectBlock>(&hero_, &hero_);
};

// Rates rest at 1 and bonuses at 0, so that a caller can multiply or add them without asking
// whether a slot runs.
TEST_F(HeroStatusEffectBlockTest, IdleSlotsGiveTheNeutralModifiers) {
  EXPECT_FLOAT_EQ(block_->damageDealtRate(), 1.0f);
  EXPECT_FLOAT_EQ(block_->damageTakenRate(), 1.0f);
  EXPECT_FLOAT_EQ(block_->attackBonus(), 0.0f);
  EXPECT_FLOAT_EQ(block_->boostRate8(), 1.0f);
  EXPECT_FLOAT_EQ(block_->motionSpeedRate(), 1.0f);
  EXPECT_FLOAT_EQ(block_->residueGainRate(), 1.0f);
  EXPECT_FLOAT_EQ(block_->pointsRate(), 1.0f);
  EXPECT_FLOAT_EQ(block_->itemRate(), 1.0f);
  EXPECT_FLOAT_EQ(block_->maxValue12(), 0.0f);
  EXPECT_EQ(block_->boostCount6(), 0);
  EXPECT_FALSE(block_->boostFlag13());
  EXPECT_FALSE(block_->hasSlot10());
}

TEST_F(HeroStatusEffectBlockTest, QueriesCombineTheRunningSlots) {
  // A skill slot at V(4) = 2.0 gives 1.6, not 2.0.
  start(15, {{4, 2.0f}});
  EXPECT_FLOAT_EQ(block_->motionSpeedRate(), 1.6f);
  block_->clear(15, false);
  // Three slots at 0.5 are expected to give 1.0, which is neither their product (0.125) nor the
  // lowest of them (0.5).
  start(15, {{4, 0.5f}});
  start(25, {{0, 0.5f}});
  start(13, {{0, 0.5f}});
  EXPECT_FLOAT_EQ(block_->motionSpeedRate(), 1.0f);

  // S(27) with V(27, 0) = 0 gives 3.0; a value in between stands.
  start(27, {{0, 0.0f}});
  EXPECT_FLOAT_EQ(block_->boostRate8(), 3.0f);
  block_->clear(27, false);
  start(27, {{0, 2.5f}});
  EXPECT_FLOAT_EQ(block_->boostRate8(), 2.5f);
  // Slot 27 still runs with its 2.5, yet slot 9 lifts the result to 3.0 without any value of its
  // own.
  start(9);
  EXPECT_FLOAT_EQ(block_->boostRate8(), 3.0f);

  // V(1, 11) = -2 counts as -2; a skill slot's V(6) = -2 as nothing.
  start(1, {{11, -2.0f}, {1, 4.0f}, {10, 0.5f}, {8, 7.0f}});
  start(16, {{6, -2.0f}, {1, 1.5f}});
  start(17, {{6, 3.7f}, {3, 5.0f}, {9, 1.0f}});
  // Slot 1 counts -2, slot 16 counts nothing, and slot 17's 3.7 is cut to 3, so the sum is 1.
  EXPECT_EQ(block_->boostCount6(), 1);
  // The values at index 1 of slots 1 and 16 add up: 4.0 + 1.5 = 5.5.
  EXPECT_FLOAT_EQ(block_->attackBonus(), 5.5f);
  EXPECT_FLOAT_EQ(block_->boostRate4(), 1.5f);
  // Slot 1's 7.0 stands alone. Slot 17's 5.0 is not added to it.
  EXPECT_FLOAT_EQ(block_->boostValue5(), 7.0f);
  start(12, {{0, 6.0f}});
  EXPECT_FLOAT_EQ(block_->maxValue12(), 6.0f);
  EXPECT_TRUE(block_->boostFlag13());

  start(23, {{0, 1.25f}});
  start(24, {{0, 0.75f}});
  start(26, {{0, -1.0f}});  // not above 0: the base stays 1
  // Slot 6 adds to a base of 1, so 0.5 gives 1.5 and 0.25 gives 1.25. Slots 23 and 24 instead give
  // their value as the rate itself.
  start(6, {{4, 0.5f}, {5, 0.25f}});
  EXPECT_FLOAT_EQ(block_->damageDealtRate(), 1.25f);
  EXPECT_FLOAT_EQ(block_->damageTakenRate(), 0.75f);
  EXPECT_FLOAT_EQ(block_->residueGainRate(), 1.0f);
  EXPECT_FLOAT_EQ(block_->pointsRate(), 1.5f);
  EXPECT_FLOAT_EQ(block_->itemRate(), 1.25f);
  // The fake's kind is 1 by default. Slots 15, 16 and 17 are already running and do not count
  // here; slot 18 does, and only for the argument 1.
  EXPECT_FALSE(block_->hasKindOneBoost(1));
  start(18);
  EXPECT_TRUE(block_->hasKindOneBoost(1));
  EXPECT_FALSE(block_->hasKindOneBoost(2));
}

TEST_F(HeroStatusEffectBlockTest, AStartTakesTheCharactersVisualsAndTints) {
  // The kind has to be set before the start, as the visual is chosen when the slot is applied.
  hero_.kind = 29;
  start(20);
  ASSERT_EQ(hero_.added.size(), 1u);
  EXPECT_EQ(hero_.added[0].kind, 60);
  EXPECT_EQ(hero_.added[0].effectId, ovn::crc32String("xb_ch029_act_037_00"));
  EXPECT_EQ(hero_.added[0].soundId, ovn::crc32String("CH029_BIGFIRE_LP"));
  EXPECT_EQ(hero_.added[0].flags, 0x81u);

  // Kind 11's slot 18: its own tint and the allies' glow (kind 38, instance 3).
  hero_.added.clear();
  hero_.kind = 11;
  start(18);
  ASSERT_EQ(hero_.added.size(), 2u);
  EXPECT_EQ(hero_.added[0].flags, 0x84u);
  EXPECT_EQ(hero_.added[0].tintMode, 8);
  EXPECT_EQ(hero_.added[1].kind, 38);
  EXPECT_EQ(hero_.added[1].instance, 3);

  // The aura is kind 39; regeneration holds at one hit point.
  hero_.added.clear();
  // The order of these two starts matters, because the checks find the aura's visual at index 0
  // and slot 28's at index 1. Slot 28 takes effect even with a duration of 0.
  start(29);
  start(28, {{0, 1.0f}}, 0.0f);
  EXPECT_EQ(hero_.added[0].kind, 39);
  EXPECT_EQ(hero_.added[1].effectId, ovn::crc32String("xb_cord_tresure_000_00"));
  EXPECT_TRUE(hero_.status().holdAtOne());

  // A defeated hero gets nothing.
  hero_.added.clear();
  hero_.alive = false;
  start(11);
  EXPECT_TRUE(hero_.added.empty());
}

TEST_F(HeroStatusEffectBlockTest, SlotEndsActByCharacterAndForwardToTheHero) {
  hero_.kind = 24;
  start(14);
  block_->clear(14, false);
  // Comparing the whole vector also proves that the call came exactly once.
  EXPECT_EQ(hero_.guardian, std::vector<bool>{true});
  EXPECT_EQ(hero_.endCues, 1);
  EXPECT_EQ(hero_.endedSlots, std::vector<std::int32_t>{14});
  ASSERT_EQ(hero_.removed.size(), 2u);
  EXPECT_EQ(hero_.removed[0].kind, 54);

  hero_.kind = 9;
  hero_.paused = true;  // no effect and no cue while paused
  start(19);
  block_->clear(19, false);
  EXPECT_TRUE(hero_.effects.empty());
  // Still the one cue from slot 14 above, so the paused end added none.
  EXPECT_EQ(hero_.endCues, 1);
  hero_.paused = false;
  start(19);
  block_->clear(19, false);
  EXPECT_EQ(hero_.effects, std::vector<std::string>{"xb_ch009_act_014_02"});

  start(22);
  block_->clear(22, false);
  EXPECT_EQ(hero_.mimic, std::vector<bool>{false});

  // The clear has to release the hold that the start put on the status; otherwise the hero would
  // keep it after the slot is gone.
  start(28, {{0, 1.0f}}, 0.0f);
  block_->clear(28, false);
  EXPECT_FALSE(hero_.status().holdAtOne());
}

TEST_F(HeroStatusEffectBlockTest, TheAuraLevelFollowsTheAllysDistance) {
  const std::uint32_t nearId = ovn::crc32String(HeroStatusEffectBlock::kAuraNear);
  const std::uint32_t farId = ovn::crc32String(HeroStatusEffectBlock::kAuraFar);
  start(29);
  // The fake gives squared metres, so 64 is the outer edge of level 2 and shows that the edge
  // itself still belongs to the level.
  hero_.distanceSq = 64.0f;  // exactly 8 m: level 2
  block_->update(0.1f);
  deliver();
  EXPECT_EQ(block_->slot(29).stateByte, 2);
  EXPECT_FLOAT_EQ(block_->getValues(29)[1], 1.0f);
  ASSERT_EQ(camera_.size(), 2u);
  // A change of level sends a pair: 180088 for the effect now shown and 180089 for the other one.
  EXPECT_EQ(camera_[0].code, 180088);
  EXPECT_EQ(camera_[0].effectId, farId);
  EXPECT_EQ(camera_[0].values, (std::vector<std::int32_t>{1, 0x10000}));
  EXPECT_EQ(camera_[1].code, 180089);
  EXPECT_EQ(camera_[1].effectId, nearId);
  EXPECT_EQ(hero_.intensityKind, 39);
  // 9 / 64 is 0.140625, and 0.9 times that is about 0.127. The ally at 3 m below gets the full
  // 0.9.
  EXPECT_FLOAT_EQ(hero_.intensity, (1.0f - 55.0f / 64.0f) * 0.9f);

  // The same level sends nothing more.
  camera_.clear();
  block_->update(0.1f);
  deliver();
  EXPECT_TRUE(camera_.empty());

  hero_.distanceSq = 9.0f;
  block_->update(0.1f);
  deliver();
  EXPECT_EQ(block_->slot(29).stateByte, 1);
  EXPECT_FLOAT_EQ(hero_.intensity, 0.9f);
  ASSERT_EQ(camera_.size(), 2u);
  EXPECT_EQ(camera_[0].effectId, nearId);

  camera_.clear();
  // At 20 m no level applies, so neither effect is shown and both messages of the pair are stops.
  hero_.distanceSq = 400.0f;
  block_->update(0.1f);
  deliver();
  EXPECT_EQ(block_->slot(29).stateByte, 0);
  EXPECT_FLOAT_EQ(block_->getValues(29)[1], 0.0f);
  ASSERT_EQ(camera_.size(), 2u);
  EXPECT_EQ(camera_[0].code, 180089);
  EXPECT_EQ(camera_[1].code, 180089);
}

TEST_F(HeroStatusEffectBlockTest, EndingAnAuraNeverShownStillStopsBothEffects) {
  start(29);
  block_->clear(29, false);
  deliver();
  ASSERT_EQ(camera_.size(), 2u);
  EXPECT_EQ(camera_[0].code, 180089);
  EXPECT_EQ(camera_[1].code, 180089);
  // Two stops for the same effect would pass the checks on the codes, so the ids must differ as
  // well.
  EXPECT_NE(camera_[0].effectId, camera_[1].effectId);

  // stopAura of a running, shown aura resets it.
  camera_.clear();
  start(29);
  hero_.distanceSq = 1.0f;
  block_->update(0.1f);
  block_->stopAura();
  deliver();
  EXPECT_EQ(block_->slot(29).stateByte, 0);
  // Two messages come from the update that reached a level and two from stopAura. Both pairs wait
  // for the single deliver().
  EXPECT_EQ(camera_.size(), 4u);
}

TEST_F(HeroStatusEffectBlockTest, TheAllyGlowFadesByDistanceAndForThePlayerNearTheEnd) {
  hero_.kind = 21;
  start(15, {}, 10.0f);
  hero_.distanceSq = 16.0f;
  block_->update(0.1f);
  EXPECT_EQ(hero_.hidden, 1);
  EXPECT_EQ(hero_.intensityKind, 38);
  EXPECT_FLOAT_EQ(hero_.intensity, 0.4f);

  hero_.isPlayer = true;
  block_->update(7.0f);  // 2.9 s left: whole seconds 2 / 10 is 0.2, not below
  // -1 is the fake's starting value, so the first update, made before the hero became the player,
  // set no state either.
  EXPECT_EQ(hero_.lastState, -1);
  block_->update(1.0f);  // 1 / 10
  EXPECT_EQ(hero_.lastState, 9);
}

}  // namespace
}  // namespace vask
