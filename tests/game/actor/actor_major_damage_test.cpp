// The major actor's damage and status helpers: the damage state of each
// damage kind, the reaction yaw, knock-back scaling, the hit spark's kind,
// the status-effect rules and their visuals, the area effects of field
// shots; and the rest of the major actor: inflicted damage, spawn values,
// the status-effect block's frame step and the shared fake float state.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/message/message_system.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/send_state_manager.h"
#include "game/actor/state_base.h"
#include "game/chara/control/hero_ai_control.h"
#include "game/chara/status/chara_status.h"
#include "game/chara/status/status_effect_block.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// A kind-2 controller that keeps what the actor hands it from a spawn request.
class SpawnAi final : public ControllerBase, public HeroAiControl {
public:
  explicit SpawnAi(ControllerOwner* owner) : ControllerBase(owner, CON_AI) {}
  void setAiLevel(std::int32_t value) override { level = value; }
  void setStartInPlace(std::int32_t value) override { startInPlace = value; }
  void addThreat(ovn::WeakHandle& actor, bool) override { actor.release(); }
  void clearThreats() override {}
  bool isPressureOver() const override { return false; }
  bool ignoresAirHits() const override { return false; }
  void setKnockBack(const ovn::math::Vector4&) override {}
  void addSpecialAttackHits(float) override {}
  bool isSpecialAttackBroken() const override { return false; }
  bool endForm(bool) override { return false; }
  void resetForm() override {}
  void changeAction(std::int32_t) override {}
  bool leaveForm() override { return false; }
  std::int32_t level = 0;
  std::int32_t startInPlace = 1;
};

class DamageMajor final : public ActorMajor {
public:
  DamageMajor(ovn::TaskBase* parent, const char* name, std::int32_t team)
      : ActorMajor(parent, name, team, kCategoryEnemy, 0, nullptr) {
    status.setMaxHp(100.0f);
    status.reset();
  }
  void registerStates() override { ActorMajor::registerStates(); }
  CharaStatus* getStatus() override { return &status; }
  StatusEffectBlock* getStatusEffectBlock() override { return block; }
  float getExtraAttackBonus() const override { return extraBonus; }
  void onDamage(const HitInfo& hit, HitResult& /*result*/) override { hits.push_back(hit); }
  void setClassBits(std::uint32_t bits) { classBits_ = bits; }
  void setCharaId(std::int32_t id) { charaId_ = id; }
  void addStates(std::initializer_list<std::uint32_t> ids) {
    for (std::uint32_t id : ids) addState(new ("StateBase") StateBase(this, "STATE_TEST", id));
  }
  bool active(std::int32_t kind) const { return status.ailment(kind).active != 0; }
  float remaining(std::int32_t kind) const { return status.ailment(kind).remaining; }
  using ActorMajor::timeFactor_;
  CharaStatus status{this};
  StatusEffectBlock* block = nullptr;
  float extraBonus = 0.0f;
  std::vector<HitInfo> hits;
};

// A block whose running slots add a fixed attack bonus.
class BonusBlock final : public StatusEffectBlock {
public:
  BonusBlock() : StatusEffectBlock(nullptr, nullptr, nullptr) {}
  float attackBonus() const override { return bonus; }
  float bonus = 0.0f;
};

// The reaction rows of the tests: id 1 a full cone, 2 no cone, 3 a cone of
// 0.5 with a yaw offset of 0.25; the axis scale (2, 1, 0.5).
bool findRow(std::int32_t id, float& yawOffset, float& cone) {
  if (id < 1 || id > 3) return false;
  yawOffset = id == 3 ? 0.25f : 0.0f;
  cone = id == 1 ? 6.2799f : (id == 2 ? 0.0f : 0.5f);
  return true;
}
bool axisScale(const ActorMajor&, Vector4& scale) {
  scale = Vector4{2.0f, 1.0f, 0.5f, 0.0f};
  return true;
}
const ActorMajor::DamageReactionSource kReactions{&findRow, &axisScale};

std::vector<ActorMajor::FieldShotEntry>* fieldShots = nullptr;
void collectShots(const ActorMajor&, ovn::SimpleVector<ActorMajor::FieldShotEntry>& out) {
  for (const ActorMajor::FieldShotEntry& entry : *fieldShots) out.push(entry);
}
const ActorMajor::FieldShotSource kFieldShots{&collectShots, nullptr};

StateBase* makeFakeFloat(ActorMajor* owner, std::uint32_t id) {
  return new ("State_Fake_FloatDamage") StateBase(owner, "State_Fake_FloatDamage", id);
}

class ActorMajorDamageTest : public test::ActorFixture {
protected:
  void TearDown() override {
    ActorMajor::setDamageReactionSource(nullptr);
    ActorMajor::setFieldShotSource(nullptr);
    ActorMajor::setFakeFloatDamageCreator(nullptr);
    fieldShots = nullptr;
    test::ActorFixture::TearDown();
  }
  DamageMajor* major(const char* name = "MAJOR", std::int32_t team = 1) {
    auto* actor = new ("DamageMajor") DamageMajor(root_, name, team);
    actor->setActive(true);
    return actor;
  }
};

TEST_F(ActorMajorDamageTest, EachDamageKindStartsItsState) {
  DamageMajor* actor = major();
  actor->addStates({22, 23, 24, 25, 26, 27, 28, 30, 31, 45});
  struct Case {
    std::int32_t kind;
    std::uint32_t state;
  };
  for (const Case c : {Case{1, 23}, Case{6, 23}, Case{2, 24}, Case{3, 25}, Case{10, 25}, Case{13, 25}, Case{4, 26},
                       Case{5, 27}, Case{7, 30}, Case{8, 31}, Case{9, 45}, Case{11, 28}, Case{12, 22}, Case{0, 22},
                       Case{99, 22}}) {
    actor->startDamageReaction(c.kind, -3, nullptr);
    EXPECT_EQ(actor->getCurrentStateId(), c.state) << c.kind;
    EXPECT_EQ(actor->getDamageKind(), static_cast<std::uint16_t>(c.kind));
    EXPECT_EQ(actor->getDamageValue(), -3);
  }
}

// The major actor itself absorbs no hit.
TEST_F(ActorMajorDamageTest, NoHitIsAbsorbed) {
  DamageMajor* actor = major();
  float damage = 40.0f;
  EXPECT_FALSE(actor->absorbsHit(nullptr, damage));
  EXPECT_EQ(damage, 40.0f);
}

TEST_F(ActorMajorDamageTest, TheReactionYawFollowsTheRowsCone) {
  DamageMajor* actor = major();
  DamageMajor* attacker = major("ATTACKER", 0);
  attacker->setRotation(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  HitInfo hit;
  hit.attacker = attacker;
  hit.hitPoint = Vector4{0.0f, 0.0f, -1.0f, 0.0f};  // the actor stands at the origin: d = (0, 0, 1)
  EXPECT_FLOAT_EQ(actor->computeReactionYaw(hit, 1), 0.0f);  // no rows installed
  ActorMajor::setDamageReactionSource(&kReactions);
  EXPECT_FLOAT_EQ(actor->computeReactionYaw(hit, 9), 0.0f);  // no such row
  EXPECT_NEAR(actor->computeReactionYaw(hit, 1), 0.0f, 1e-6f);  // full cone: away from the source
  EXPECT_FLOAT_EQ(actor->computeReactionYaw(hit, 2), 1.0f);  // no cone: the attacker's yaw
  // Cone 0.5 around yaw 1.25: d lies 1.25 away, outside; turned by
  // 0.5 x 1.25 / 3.1415 towards d.
  EXPECT_NEAR(actor->computeReactionYaw(hit, 3), 1.25f - 0.5f * 1.25f / 3.1415f, 1e-5f);
  attacker->setRotation(Vector4{0.0f, -0.1f, 0.0f, 0.0f});  // 0.15 from d: inside the cone
  EXPECT_NEAR(actor->computeReactionYaw(hit, 3), 0.0f, 1e-6f);
}

TEST_F(ActorMajorDamageTest, KnockBackScalesByTheAxisTableUnlessDeadOrAsked) {
  DamageMajor* actor = major();
  Vector4 v{1.0f, 2.0f, 4.0f, 0.0f};
  actor->scaleKnockBack(v, true);  // no table: speed factor 1 only
  EXPECT_FLOAT_EQ(v.z, 4.0f);
  ActorMajor::setDamageReactionSource(&kReactions);
  actor->scaleKnockBack(v, false);
  EXPECT_FLOAT_EQ(v.x, 1.0f);
  actor->scaleKnockBack(v, true);
  EXPECT_FLOAT_EQ(v.x, 2.0f);
  EXPECT_FLOAT_EQ(v.z, 2.0f);
  actor->addActorFlags(ActorBase::kActorDefeated);
  actor->scaleKnockBack(v, true);
  EXPECT_FLOAT_EQ(v.x, 2.0f);
  // The random speed spread scales only a vector that has a length.
  actor->getDamageRecord().speedPercent = 150.0f;
  Vector4 tiny{0.0005f, 0.0f, 0.0f, 0.0f};
  actor->scaleKnockBack(tiny, false);
  EXPECT_FLOAT_EQ(tiny.x, 0.0005f);
}

TEST_F(ActorMajorDamageTest, TheHitSparkKindComesFromTheFlagsTheAttributeAndTheAttacker) {
  DamageMajor* actor = major();
  DamageMajor* enemy = major("ENEMY", 0);
  enemy->setClassBits(ActorBase::kClassEnemy | ActorBase::kClassMajor);
  enemy->setPosition(Vector4{0.0f, 0.0f, 3.0f, 0.0f});
  struct Case {
    std::uint32_t hitFlags;
    std::int16_t attribute;
    bool byEnemy;
    std::int16_t kind;
  };
  for (const Case c : {Case{0x1, 0, false, 12}, Case{0x2, 0, false, 13}, Case{0x3, 0, false, 13},
                       Case{0x5, 0, false, 20}, Case{0, 1, false, 2}, Case{0, 10, false, 37},
                       Case{0x8, 1, false, 36}, Case{0x10, 0, false, 35}, Case{0, 0, false, 0},
                       Case{0, 0, true, 21}, Case{0, 3, true, 5}}) {
    HitInfo hit;
    hit.attribute = c.attribute;
    hit.attacker = c.byEnemy ? enemy : nullptr;
    hit.hitPoint = Vector4{0.0f, 1.5f, 0.0f, 0.0f};
    hit.hitShort1 = 7;
    actor->spawnHitEffect(hit, c.hitFlags);
    EXPECT_EQ(actor->getReactionId(), c.kind) << c.hitFlags << " " << c.attribute;
    EXPECT_FLOAT_EQ(actor->getHitHeight(), 1.5f);
    EXPECT_EQ(actor->getHitKind(), 7);
  }
  actor->setCharaId(603);
  HitInfo hit;
  hit.attacker = enemy;
  actor->spawnHitEffect(hit, 0);
  EXPECT_EQ(actor->getReactionId(), 22);
}

TEST_F(ActorMajorDamageTest, StatusEffectRules) {
  DamageMajor* actor = major();
  // Kind 2 while kind 2 runs: true, nothing changes.
  EXPECT_TRUE(actor->applyStatusEffect(2, 4.0f, 0.0f, 0.0f));
  EXPECT_TRUE(actor->applyStatusEffect(2, 9.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(actor->remaining(2), 4.0f);
  // Another kind ends kind 2.
  EXPECT_FALSE(actor->applyStatusEffect(3, 2.0f, 1.0f, 5.0f));
  EXPECT_FALSE(actor->active(2));
  EXPECT_TRUE(actor->active(3));
  // A duration of 0 starts nothing, yet ends what the kind excludes.
  EXPECT_FALSE(actor->applyStatusEffect(4, 0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(actor->active(4));
  EXPECT_FALSE(actor->active(3));
  // While kind 5 runs nothing starts and nothing ends.
  EXPECT_TRUE(actor->applyStatusEffect(5, 3.0f, 0.0f, 0.0f));
  actor->applyStatusEffect(1, 3.0f, 1.0f, 2.0f);
  EXPECT_FALSE(actor->applyStatusEffect(6, 3.0f, 0.0f, 0.0f));
  EXPECT_FALSE(actor->active(6));
  EXPECT_TRUE(actor->active(5));
  EXPECT_FALSE(actor->active(1));
  actor->endStatusEffect(5, true);
  // Kinds 6 to 10 end 3, 2 and 5; the player's character gets half of a
  // kind 3 or 4.
  actor->addActorFlags(ActorBase::kActorPlayer);
  actor->applyStatusEffect(4, 6.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(actor->remaining(4), 3.0f);
  EXPECT_TRUE(actor->applyStatusEffect(7, 2.0f, 0.0f, 0.0f));
  EXPECT_TRUE(actor->active(7));
  actor->applyStatusEffect(11, 2.0f, 0.0f, 1.0f);
  actor->applyStatusEffect(1, 2.0f, 1.0f, 1.0f);
  EXPECT_FALSE(actor->applyStatusEffect(12, 2.0f, 0.0f, 0.0f));  // no such kind
  // A landing hit ends 2 and 5 to 10 only.
  actor->endEffectsOnHit();
  EXPECT_FALSE(actor->active(7));
  EXPECT_TRUE(actor->active(4));
  EXPECT_TRUE(actor->active(11));
  EXPECT_TRUE(actor->active(1));
  actor->holdStatusEffects(true);
  EXPECT_EQ(actor->status.ailment(4).paused, 1);
  actor->clearStatusEffects();
  EXPECT_FALSE(actor->active(4));
}

TEST_F(ActorMajorDamageTest, StatusVisualsFollowTheRunningEntries) {
  ActorAddEffect* registry = ActorAddEffect::createInstance(root_);
  ASSERT_NE(registry, nullptr);
  DamageMajor* actor = major();
  actor->applyStatusEffect(3, 2.0f, 0.0f, 0.0f);
  actor->postUpdate(0.0f);
  EXPECT_TRUE(registry->has(actor, 12, 0));
  actor->postUpdate(0.0f);  // shown once
  EXPECT_EQ(registry->getEntryCount(), 1u);
  actor->endStatusEffect(3, true);
  actor->postUpdate(0.0f);
  EXPECT_EQ(registry->getState(actor, 12, 0) & 1, 0);
}

TEST_F(ActorMajorDamageTest, AreaEffectsApplyTheStrongestFieldShotPerFrame) {
  DamageMajor* actor = major("MAJOR", 1);
  std::vector<ActorMajor::FieldShotEntry> shots(2);
  shots[0].team = 0;
  shots[0].priority = 1;
  shots[0].effectKind = 3;  // slow
  shots[0].percent = 40.0f;
  shots[1].team = 0;
  shots[1].priority = 2;
  shots[1].effectKind = 4;  // damage
  shots[1].percent = 5.0f;
  shots[1].active = 1;
  fieldShots = &shots;
  actor->applyAreaEffects();
  EXPECT_FLOAT_EQ(actor->status.getHp(), 100.0f);  // no source installed
  ActorMajor::setFieldShotSource(&kFieldShots);
  actor->applyAreaEffects();
  actor->applyAreaEffects();
  EXPECT_FLOAT_EQ(actor->status.getHp(), 90.0f);  // 5 % of 100 each frame
  EXPECT_FLOAT_EQ(actor->timeFactor_, 1.0f);
  shots[1].priority = 0;
  actor->applyAreaEffects();
  EXPECT_FLOAT_EQ(actor->timeFactor_, 0.4f);
  // A heal only from the own team, and not above the maximum.
  shots[0].effectKind = 5;
  shots[0].active = 1;
  actor->applyAreaEffects();
  EXPECT_FLOAT_EQ(actor->status.getHp(), 90.0f);
  shots[0].team = 1;
  shots[0].percent = 4.0f;
  actor->applyAreaEffects();
  EXPECT_FLOAT_EQ(actor->status.getHp(), 94.0f);
  shots[0].percent = 40.0f;
  actor->applyAreaEffects();
  EXPECT_FLOAT_EQ(actor->status.getHp(), 100.0f);
  // Nothing for an actor that is not active, and the factor is back to 1.
  actor->timeFactor_ = 0.5f;
  actor->setActive(false);
  shots[0].effectKind = 4;
  shots[0].team = 0;
  actor->applyAreaEffects();
  EXPECT_FLOAT_EQ(actor->status.getHp(), 100.0f);
  EXPECT_FLOAT_EQ(actor->timeFactor_, 1.0f);
}

TEST_F(ActorMajorDamageTest, InflictedDamageGoesToTheTargetAtTheTurnedOffset) {
  DamageMajor* actor = major();
  DamageMajor* target = major("TARGET", 0);
  actor->setPosition(Vector4{1.0f, 0.0f, 1.0f, 0.0f});
  actor->setRotation(Vector4{0.0f, ovn::math::kPi / 2.0f, 0.0f, 0.0f});  // facing +x
  actor->inflictDamage(target, 3, 25.0f, Vector4{0.0f, 1.0f, 2.0f, 0.0f}, false);
  ASSERT_EQ(target->hits.size(), 1u);
  const HitInfo& hit = target->hits[0];
  EXPECT_EQ(hit.attacker, actor);
  EXPECT_NEAR(hit.hitPoint.x, 3.0f, 1e-5f);
  EXPECT_NEAR(hit.hitPoint.y, 1.0f, 1e-5f);
  EXPECT_NEAR(hit.hitPoint.z, 1.0f, 1e-5f);
  EXPECT_EQ(hit.hitInt1, 3);
  EXPECT_FLOAT_EQ(hit.hitFloat4, 25.0f);
  actor->inflictDamage(target, 3, 25.0f, Vector4{5.0f, 0.0f, 0.0f, 0.0f}, true);
  EXPECT_FLOAT_EQ(target->hits[1].hitPoint.x, 5.0f);
  // A target in action mode 1 takes nothing; without target the actor itself.
  target->setActionMode(1);
  actor->inflictDamage(target, 3, 25.0f, Vector4{}, true);
  EXPECT_EQ(target->hits.size(), 2u);
  actor->inflictDamage(nullptr, 3, 25.0f, Vector4{}, true);
  ASSERT_EQ(actor->hits.size(), 1u);
  EXPECT_EQ(actor->hits[0].attacker, nullptr);
}

TEST_F(ActorMajorDamageTest, SpawnValuesTheBlocksStepAndTheSharedFakeFloatState) {
  DamageMajor* actor = major();
  actor->applyAiLevel(300);  // no AI controller: nothing
  auto* ai = new ("AIControllerPad") SpawnAi(actor);
  actor->addController(ai);
  actor->applyAiLevel(300);
  actor->applyStartInPlace(0);
  EXPECT_EQ(ai->level, 300);
  EXPECT_EQ(ai->startInPlace, 0);

  StatusEffectBlock block(actor, nullptr, nullptr);
  StatusEffectRequest effect;
  effect.slot = 2;
  effect.duration = 1.0f;
  ASSERT_TRUE(block.apply(effect, 0));
  actor->block = &block;
  actor->updateBody(0.25f);
  EXPECT_FLOAT_EQ(block.slot(2).remaining, 0.75f);
  actor->block = nullptr;

  actor->registerStates();
  EXPECT_EQ(actor->getStateCount(), 0u);  // no creator installed
  ActorMajor::setFakeFloatDamageCreator(&makeFakeFloat);
  actor->registerStates();
  ASSERT_EQ(actor->getStateCount(), 1u);
  EXPECT_TRUE(actor->changeState(ActorMajor::kStateFakeFloatDamage, true, 0));
}

}  // namespace
}  // namespace vask

namespace vask {
namespace {

// The attack bonus sums the block's share and the actor's own, within 0 and
// the cap (2 without the hero table).
TEST_F(ActorMajorDamageTest, TheAttackBonusAddsTheBlocksShareWithinItsCap) {
  DamageMajor* actor = major();
  BonusBlock block;
  struct Case {
    bool withBlock;
    float blockBonus;
    float extra;
    float expected;
  };
  for (const Case& c : {Case{false, 0.0f, 0.0f, 0.0f}, Case{true, 0.75f, 0.0f, 0.75f}, Case{true, 0.5f, 0.25f, 0.75f},
                        Case{true, 1.5f, 1.0f, 2.0f}, Case{true, -1.0f, 0.5f, 0.0f}, Case{false, 0.0f, 0.5f, 0.5f}}) {
    block.bonus = c.blockBonus;
    actor->block = c.withBlock ? &block : nullptr;
    actor->extraBonus = c.extra;
    EXPECT_FLOAT_EQ(actor->getAttackBonus(), c.expected) << c.blockBonus << " + " << c.extra;
  }
  actor->block = nullptr;
}

TEST_F(ActorMajorDamageTest, HeroesAndNamedUnitsReportTheirMarkers) {
  message::MessageSystem* system = message::MessageSystem::create(root_);
  ASSERT_NE(system, nullptr);
  GameTask* game = GameTask::createInstance(root_);
  DamageMajor* player = major("PLAYER", 0);
  player->setClassBits(ActorBase::kClassHero | ActorBase::kClassMajor);
  game->setPlayer(player);
  DamageMajor* hero = major("HERO", 0);
  hero->setClassBits(ActorBase::kClassHero | ActorBase::kClassMajor);
  hero->addActorFlags(ActorBase::kActorPlayer);
  hero->addFlags3(ActorMajor::kReportMarker);
  DamageMajor* named = major("NAMED", 1);
  named->addFlags2(ActorMajor::kNamedUnitA);
  named->setClassBits(ActorBase::kClassMajor);  // not an enemy: reported from any area
  DamageMajor* quiet = major("QUIET", 1);        // neither
  for (DamageMajor* actor : {player, hero, named, quiet}) actor->updateBody(0.0f);
  sendStateManager::getInstance()->postExecute(0.0f);

  const ActorManager* manager = ActorManager::getInstance();
  ActorStateRecord record;
  ASSERT_TRUE(manager->findStateRecord(0, hero->getNameHash(), record));
  EXPECT_EQ(record.playerFlag, 1);
  EXPECT_EQ(record.padControlled, 0);
  ASSERT_TRUE(manager->findStateRecord(0, named->getNameHash(), record));
  EXPECT_EQ(record.playerFlag, 0);
  EXPECT_FALSE(manager->findStateRecord(0, quiet->getNameHash(), record));
  EXPECT_FALSE(manager->findStateRecord(0, player->getNameHash(), record));
  game->setPlayer(nullptr);
}

}  // namespace
}  // namespace vask
