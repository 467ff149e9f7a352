// The soul sword on a model with its armour joints: which hits reach its
// reaction, its core effects once a frame, the damage group its shift
// motion lifts, and its two deaths that break the armour into pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/effect_request.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/database/motion_table.h"
#include "game/enemy/kind/actor_soul_sword.h"
#include "game/enemy/kind/soul_sword_states.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/resource/animated_model.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/support/loaded_damage_reactions.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/scene_stream_writer.h"

namespace vask::test::enemy_soul_sword_test {

using ovn::math::Vector4;

// The sword's skeleton: a chain from "Reference" through the core and
// every joint the armour pieces and their groups name.
std::vector<std::string> swordJoints() {
  // The order matters because chainModel links the joints in list order. "Reference" is the root,
  // so moving an early joint carries every later one along.
  std::vector<std::string> names{"Reference", "Hips", "Core", "LeftHand", "RightHand",
                                 "Shield01_all", "Shield02_all", "Sword_all"};
  // Several pieces may name the same joint, and a piece may name one already listed above. Each
  // name is added once, so a lookup by name can match a single joint only.
  for (const SoulSwordPieceJoints& piece : kSoulSwordPieces) {
    if (std::find(names.begin(), names.end(), piece.joint) == names.end()) names.push_back(piece.joint);
  }
  return names;
}

Bytes swordModel(const std::vector<std::string>& names) { return chainModel("sword", names, 0.1f); }

// A soul sword of 100 hit points in a unit that records its effects.
class Sword final : public Actor_SoulSword {
public:
  // The base always gets level 1. The damage shape id is only stored here and reaches the actor
  // later, in registerStates. A null unit and a shape id of 0 give a bare sword that serves as the
  // attacker of a hit.
  Sword(ovn::TaskBase* parent, EnemyUnitBase* unit, const char* setup, std::uint32_t damageShapes)
      : Actor_SoulSword(parent, "SWORD", 1), damageShapes_(damageShapes) {
    setModelFile(setup, 0);
    setUnit(unit);
  }
  // The damage shapes are there when the states register.
  void registerStates() override {
    damageCollisionId_ = damageShapes_;
    Actor_SoulSword::registerStates();
  }
  // Nothing is played; the request is copied in the order of arrival. Setup and earlier frames may
  // leave entries behind, so a test clears the list just before the step it wants to observe.
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back(request);
    return 0;
  }
  void setAction(std::int32_t code) { setActionMode(code); }
  void setBehaviour(std::int32_t behaviour) { groupBehaviour_ = behaviour; }
  // An attached part in the current model slot (the actor owns it).
  CharaPartsModel* addPart() {
    // The actor frees the part, so a test may hold the returned pointer only while its sword
    // lives. Parts keep the order in which they are added, which the awake test relies on.
    auto* part = new ("SM_PARTS") CharaPartsModel(PartsDescriptor{});
    slots_[currentSlot_].parts.push(part);
    return part;
  }
  // Keeps order and repeats, so comparing the result with a whole list also proves that no further
  // effect was asked for.
  std::vector<std::uint32_t> keys() const {
    std::vector<std::uint32_t> out;
    for (const EffectRequest& e : effects) out.push_back(e.key);
    return out;
  }
  std::vector<EffectRequest> effects;

private:
  std::uint32_t damageShapes_;
};

// The fixture prepares everything a sword looks up by name: motions, model setups, collision
// shapes and reactions. Each has to be in place before makeSword runs, since that call creates the
// models and registers the states.
class SoulSwordTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    ovn::JsonDocument table;
    table.parse("{\"BASE_MOTION\": [\"MOT_0001\", \"MOT_1042\"], \"PARTS_MOTION\": []}");
    MotionTable::build(table.root());
    addFile("sword.mdl", swordModel(swordJoints()));
    // Both setups share motions and size and differ in the model alone. "bare" points at hero.mdl,
    // which lacks the armour joints. The name is wrapped in std::string because comparing two char
    // pointers would compare addresses, not text.
    for (const char* name : {"sword", "bare"}) {
      ovn::test::ModelSetupSpec setup;
      setup.modelFile = std::string(name) == "sword" ? "sword.mdl" : "hero.mdl";
      setup.motions = {{"m0.mtb", "MOT_0001"}, {"m1.mtb", "MOT_1042"}};
      setup.radius = 0.5f;
      setup.height = 2.0f;
      addFile(std::string(name) + ".msr", ovn::test::writeModelSetup(setup));
    }
    // Shapes 0 and 1 (groups 0 and 1) have no damage level; shape 2 (the
    // shifted group 2) has one.
    const std::string shapes = R"([{"node_name": "Hips", "radius": 0.5, "height": 1.0, "damage_lv": -1, "mark": 0},
                                   {"node_name": "Core", "radius": 0.3, "height": 0.3, "damage_lv": -1, "mark": 1},
                                   {"node_name": "Sword_a", "radius": 0.2, "height": 1.0, "damage_lv": 0, "mark": 2,
                                    "offset": [0.0, 0.5, 0.0]}])";
    // makeSword hashes this same file name to pick the shapes, so the two names must stay equal.
    platform::file::addMemoryFile("sword.json", shapes.data(), shapes.size());
    enemies_ = EnemyManager::create(root_);
    ASSERT_NE(enemies_, nullptr);
    // The request is only queued at first; settle() lets it finish, so that the shapes are there
    // when a sword registers its states.
    enemies_->requestCollisionData("sword.json");
    settle();
    // hitOn hashes these row names into the reaction id of a hit. A new reaction used by a test
    // needs its row here under the same name.
    reactions_ = std::make_unique<LoadedDamageReactions>(std::vector<ovn::test::DbRecord>{
        ovn::test::damageReactionRow("plain", 1), ovn::test::damageReactionRow("none", 10)});
  }
  void TearDown() override {
    // The swords hold a pointer to unit_, so they let go of it while both still exist. Attackers
    // made inside the tests have no unit and need no such step. Actors go next, then the reaction
    // table and the manager they may still consult while being destroyed.
    for (Sword* sword : swords_) sword->setUnit(nullptr);
    destroyActors();
    reactions_.reset();
    EnemyManager::destroy();
    ModelActorFixture::TearDown();
  }
  // Builds a sword that is ready to be hit: models first, then the fixture's setUp, then active
  // with 100 hit points. The check is an EXPECT because a gtest ASSERT returns without a value and
  // so cannot stand in a function that returns a pointer.
  Sword* makeSword(const char* setup = "sword.msr") {
    auto* sword = new ("Sword") Sword(root_, &unit_, setup, ovn::crc32String("sword.json"));
    sword->createModels(1, -1);
    EXPECT_TRUE(setUp(sword));
    sword->setActive(true);
    sword->setUpStatus(100.0f, 0);
    // Bone positions come from the joint matrices, so these are computed once here; a test that
    // moves the sword must compute them again.
    if (AnimatedModel* model = sword->getModel(-1)) model->computeJointMatrices();
    swords_.push_back(sword);
    return sword;
  }
  // The name of damage shape index.
  static std::uint32_t shapeOf(std::int32_t index) {
    // Adding the index to '0' gives one digit, so this works for 0 to 9 only. Index 2 gives the
    // hash of "DamageCollisionMulti2".
    return ovn::crc32String((std::string("DamageCollisionMulti") + static_cast<char>('0' + index)).c_str());
  }
  // By default a weak, ordinary hit: attack level 1, no flags and a damage of 1. Against 100 hit
  // points a test can land several without killing the sword by accident.
  static HitInfo hitOn(std::uint32_t shape, const char* reaction, std::uint8_t level = 1, std::uint32_t flags = 0) {
    HitInfo hit;
    hit.shapeNameId = shape;
    hit.reactionId = ovn::crc32String(reaction);
    hit.hitFloat4 = 1.0f;
    hit.hitByte3 = level;
    hit.attackFlags = flags;
    return hit;
  }
  static std::size_t count(const std::vector<std::uint32_t>& keys, std::uint32_t key) {
    return static_cast<std::size_t>(std::count(keys.begin(), keys.end(), key));
  }

  EnemyManager* enemies_ = nullptr;
  std::unique_ptr<LoadedDamageReactions> reactions_;
  EnemyUnitBase unit_{1};
  // Remembers the swords so that TearDown can detach them from unit_; it does not own them.
  std::vector<Sword*> swords_;
};

TEST_F(SoulSwordTest, TheFactoryMakesItFromItsClassWithItsOwnStates) {
  Actor_EnemyBase* made = enemies_->createEnemyOfKind(Actor_SoulSword::kKind, 3);
  ASSERT_NE(dynamic_cast<Actor_SoulSword*>(made), nullptr);
  EXPECT_EQ(made->getLevel(), 3);
  EXPECT_TRUE(made->isBigEnemy());

  Sword* sword = makeSword();
  // The four ids only have to be registered. The casts below go further and show that states 1 and
  // 24 are the sword's own classes and not the general enemy ones.
  for (const std::uint32_t id : {1u, 24u, 36u, 38u}) EXPECT_NE(sword->findState(id), nullptr) << id;
  EXPECT_NE(dynamic_cast<State_SoulSword_Spawn*>(sword->findState(1)), nullptr);
  EXPECT_NE(dynamic_cast<State_SoulSword_Dead*>(sword->findState(24)), nullptr);
  EXPECT_NE(sword->getFlags3() & Actor_SoulSword::kSoulSwordMark, 0u);
}

// Each row sends one hit and expects one of two outcomes: it reaches the reaction and the core
// stays dark, or it is turned away and the core lights up once. Rows one and two strike shape 1,
// which has no damage level, with the switch off, so only the reaction or the flag can have let
// them through.
TEST_F(SoulSwordTest, OnlySomeHitsReachTheReactionAndThoseShowNoCoreEffect) {
  Sword* sword = makeSword();
  ASSERT_NE(sword->getDamageCollision(), nullptr);
  const struct {
    const char* what;
    bool partSwitch;
    HitInfo hit;
    bool reaches;
  } cases[] = {
      {"no reaction", false, hitOn(shapeOf(1), "none"), true},
      {"unlocalised", false, hitOn(shapeOf(1), "plain", 1, 0x800), true},
      {"ordinary, switch off", false, hitOn(shapeOf(0), "plain"), false},
      {"part with a level", true, hitOn(shapeOf(2), "plain"), true},
      {"part without a level", true, hitOn(shapeOf(1), "plain"), false},
      {"part without a level, attack level 2", true, hitOn(shapeOf(1), "plain", 2), true},
  };
  for (const auto& c : cases) {
    // A reaction in the previous row may have left another action mode and a hit still waiting to
    // be shown. One frame in mode 2 uses that up before the effects are cleared, which keeps the
    // rows independent.
    sword->setAction(2);
    sword->updateBody(0.0f);
    c.partSwitch ? sword->addFlags5(1) : sword->removeFlags5(1);
    sword->effects.clear();
    // A copy, so the table row stays as written whatever receiveHit does to its argument.
    HitInfo hit = c.hit;
    HitResult result;
    const std::int32_t armour = sword->getArmorLevel();
    EXPECT_EQ(sword->receiveHit(hit, result), c.reaches) << c.what;
    // A part hit passes as a strong hit without arming the sword for later ones.
    EXPECT_EQ(sword->getArmorLevel(), armour) << c.what;
    // The core effect is not shown by receiveHit itself but by the next updateBody. The mode is
    // set back first, because a hit that got through may have changed it.
    sword->setAction(2);
    sword->updateBody(0.0f);
    // The core shows only what the armour turned away.
    EXPECT_EQ(count(sword->keys(), Actor_SoulSword::kCoreHitEffect), c.reaches ? 0u : 1u) << c.what;
  }
}

// The hits differ in shape and attacker, so the result tells which of them was kept. The first
// strikes group 0 from z = 2, the second group 1 from x = 10, and both are turned away.
TEST_F(SoulSwordTest, TwoHitsInOneFrameShowTheCoreEffectsOnceForTheLastHit) {
  Sword* sword = makeSword();
  sword->setBehaviour(1);
  sword->addFlags5(1);
  sword->updateBody(0.0f);
  sword->effects.clear();
  auto* near = new ("Sword") Sword(root_, nullptr, "sword.msr", 0);
  near->setPosition(Vector4{0.0f, 0.0f, 2.0f, 1.0f});
  auto* far = new ("Sword") Sword(root_, nullptr, "sword.msr", 0);
  far->setPosition(Vector4{10.0f, 0.0f, 0.0f, 1.0f});
  HitInfo first = hitOn(shapeOf(0), "plain", 1);
  first.attacker = near;
  HitInfo second = hitOn(shapeOf(1), "plain", 1);
  second.attacker = far;
  HitResult result;
  EXPECT_FALSE(sword->receiveHit(first, result));
  EXPECT_FALSE(sword->receiveHit(second, result));
  EXPECT_EQ(sword->getHitGroup(), 1);
  // Even an attacker whose hit was turned away gets this flag.
  EXPECT_NE(far->getActorFlags() & 0x100, 0u);
  sword->updateBody(0.0f);
  // The second frame must add nothing: the pending hit is used up by the first. If it were not,
  // the list below would hold four keys.
  sword->updateBody(0.0f);
  ASSERT_EQ(sword->keys(), (std::vector<std::uint32_t>{Actor_SoulSword::kCoreHitEffect, 10}));
  // Group 1 of behaviour 1, and the flash 70% of the way toward the last hit.
  EXPECT_EQ(sword->effects[0].effect, ovn::crc32String("xb_mb0200_act_000_40"));
  Vector4 core;
  Vector4 angles;
  ASSERT_TRUE(sword->bonePositionByName("Core", core, angles));
  // The attacker stands at height 0, so going 70% of the way leaves 30% of the core's height. With
  // the core at x = 0 the flash would sit at x = 7.
  EXPECT_NEAR(sword->effects[1].offset.x, core.x + (10.0f - core.x) * 0.7f, 1e-4f);
  EXPECT_NEAR(sword->effects[1].offset.y, core.y * 0.3f, 1e-4f);
}

// The shift needs two things at once, the motion MOT_1042 and an attacking action mode. The test
// takes away first the mode and then the motion, and each alone must be enough to keep the shift
// off.
TEST_F(SoulSwordTest, DuringTheShiftMotionInAnAttackGroup2SitsOneUnitHigher) {
  Sword* sword = makeSword();
  CharaDamageCollision* body = sword->getDamageCollision();
  ASSERT_NE(body, nullptr);
  // Read before any frame has run, so it is the unshifted offset that later values are measured
  // against.
  const Vector4 base = body->offsetOfMark(2);
  EXPECT_FLOAT_EQ(sword->getGroup2Base().y, base.y);
  AnimatedModel* model = sword->getModel(-1);
  const std::int32_t shift = MotionTable::findIndex("MOT_1042");
  const std::int32_t other = MotionTable::findIndex("MOT_0001");
  model->changeMotion(0, shift, 0.0f, true, true);
  // Without this check a motion that failed to start would let the "no shift" part below pass for
  // the wrong reason.
  ASSERT_EQ(model->getMotionId(0), shift);

  sword->setAction(2);  // not attacking: no shift
  sword->updateBody(0.0f);
  EXPECT_FALSE(sword->isShiftOn());
  sword->setAction(10);
  // Two frames show that the offset is set from the stored base and not added to each time. With a
  // base of 0.5 both frames read 1.5, where adding would reach 2.5 in the second.
  for (int frame = 0; frame < 2; ++frame) {
    sword->updateBody(0.0f);
    EXPECT_TRUE(sword->isShiftOn());
    EXPECT_FLOAT_EQ(body->offsetOfMark(2).y, base.y + 1.0f);
  }
  // The other groups stay where they are; shape 1 has no offset in its data.
  EXPECT_FLOAT_EQ(body->offsetOfMark(1).y, 0.0f);
  // The action mode is still 10 here, so it is the change of motion alone that ends the shift and
  // puts the base offset back.
  model->changeMotion(0, other, 0.0f, true, true);
  sword->updateBody(0.0f);
  EXPECT_FALSE(sword->isShiftOn());
  EXPECT_FLOAT_EQ(body->offsetOfMark(2).y, base.y);
}

TEST_F(SoulSwordTest, EngagedItWearsThreeAurasAndTwoMoreForGroupBehaviours1And2) {
  Sword* sword = makeSword();
  const struct {
    std::int32_t behaviour;
    std::vector<std::uint32_t> keys;
    const char* extra;
  } cases[] = {{0, {6740, 6741, 6742}, nullptr},
               {1, {6740, 6741, 6742, 6743, 6744}, "xb_mb0230_act_000_01"},
               {2, {6740, 6741, 6742, 6743, 6744}, "xb_mb0220_act_000_01"},
               {3, {6740, 6741, 6742}, nullptr}};
  for (const auto& c : cases) {
    sword->setBehaviour(c.behaviour);
    sword->effects.clear();
    sword->onEngaged();
    EXPECT_EQ(sword->keys(), c.keys) << c.behaviour;
    if (c.extra) {
      // Index 4 is the request with key 6744, the last of the five. Behaviours 1 and 2 use the
      // same keys, and this effect is what tells them apart.
      EXPECT_EQ(sword->effects[4].effect, ovn::crc32String(c.extra)) << c.behaviour;
    }
  }
}

// The state is updated directly, not through the actor, so the test decides each time step. The
// first update enters phase 1 and hands out the delays; the clock t starts after it.
TEST_F(SoulSwordTest, ThePlainDeathBreaksPieceZeroFirstAndTheRestWithinTheirSteps) {
  Sword* sword = makeSword();
  ASSERT_TRUE(sword->changeState(State_SoulSword_Dead::kId, true, 0));
  auto* dead = dynamic_cast<State_SoulSword_Dead*>(sword->getCurrentState());
  ASSERT_NE(dead, nullptr);
  sword->effects.clear();
  const float dt = 0.01f;
  dead->update(dt);
  ASSERT_EQ(dead->getPhase(), 1);
  EXPECT_NE(sword->getActorFlags() & 0x20000, 0u);
  std::vector<float> delays;
  // Piece 0 is left out because it breaks at once. The delays are sorted since the test fixes
  // their values, 0.35, 0.42, 0.49 and so on, but not which piece gets which.
  for (std::int32_t i = 1; i < kSoulSwordPieceCount; ++i) delays.push_back(dead->piece(i).delay);
  std::sort(delays.begin(), delays.end());
  for (std::size_t i = 0; i < delays.size(); ++i) EXPECT_NEAR(delays[i], 0.35f + 0.07f * i, 1e-5f) << i;

  // A value of -1 means the piece is still whole, so only the first step that finds it inactive is
  // recorded.
  std::vector<float> brokenAt(kSoulSwordPieceCount, -1.0f);
  float t = 0.0f;
  // The 300 steps make 3 seconds, a stop for a death that never finishes; the check after the loop
  // then fails instead of the test hanging.
  for (int step = 0; step < 300 && !dead->isFinished(); ++step) {
    t += dt;
    dead->update(dt);
    for (std::int32_t i = 0; i < kSoulSwordPieceCount; ++i) {
      if (brokenAt[i] < 0.0f && !dead->piece(i).active) brokenAt[i] = t;
    }
    if (step == 0) {
      // The model's joints follow the pieces: the broken one is gone below.
      sword->getModel(-1)->computeJointMatrices();
      Vector4 at;
      Vector4 angles;
      ASSERT_TRUE(sword->bonePositionByIndex(dead->piece(0).joint, at, angles));
      // A broken piece is moved far down to get it out of sight. Float rounding grows with the
      // size of the number, so the tolerance is 1 here but 0.001 for the piece still in place.
      EXPECT_NEAR(at.y, dead->piece(0).position.y, 1.0f);
      EXPECT_LT(at.y, -1000.0f);
      ASSERT_TRUE(sword->bonePositionByIndex(dead->piece(1).joint, at, angles));
      EXPECT_NEAR(at.y, dead->piece(1).position.y, 1e-3f);
    }
  }
  EXPECT_TRUE(dead->isFinished());
  EXPECT_FALSE(sword->isActorActive());
  ASSERT_EQ(sword->effects.size(), static_cast<std::size_t>(kSoulSwordPieceCount));
  EXPECT_EQ(sword->effects[0].effect, ovn::crc32String("xb_mb0200_act_000_50"));
  EXPECT_FLOAT_EQ(brokenAt[0], dt);
  // Two orders meet in this loop: effects[i] is the break that came i-th, while brokenAt[i]
  // belongs to piece i. That works because all the later breaks ask for the same effect and key.
  // The limit of 1.4 has two steps added for the coarseness of the clock.
  for (std::int32_t i = 1; i < kSoulSwordPieceCount; ++i) {
    EXPECT_EQ(sword->effects[i].key, 1300u);
    EXPECT_EQ(sword->effects[i].effect, ovn::crc32String("xb_mb0200_act_000_60"));
    EXPECT_GT(brokenAt[i], brokenAt[0]) << i;
    EXPECT_LE(brokenAt[i], 1.4f + 2 * dt) << i;
  }
}

// With no joints to move there are no pieces to wait for, so both deaths must finish within three
// short updates. The effects are not cleared beforehand: the list must be empty from the start.
TEST_F(SoulSwordTest, ADeathOnAModelWithoutTheArmourJointsRemovesTheSwordAtOnce) {
  for (const std::uint32_t id : {State_SoulSword_Dead::kId, State_SoulSword_SmashDead::kId}) {
    Sword* sword = makeSword("bare.msr");
    ASSERT_TRUE(sword->changeState(id, true, 0)) << id;
    StateBase* state = sword->getCurrentState();
    ASSERT_NE(state, nullptr);
    for (int step = 0; step < 3 && !state->isFinished(); ++step) state->update(0.01f);
    EXPECT_TRUE(state->isFinished()) << id;
    EXPECT_FALSE(sword->isActorActive()) << id;
    EXPECT_TRUE(sword->effects.empty()) << id;
  }
}

TEST_F(SoulSwordTest, ASmashDeathEndsWithinTwoSecondsEvenAbovePieceGround) {
  Sword* sword = makeSword();
  // The order counts: position, then model transform, then joint matrices, then the death.
  // Otherwise the joints would still be at the old height when the pieces start from them.
  sword->setPosition(Vector4{0.0f, 50.0f, 0.0f, 1.0f});
  sword->applyModelTransform(-1);
  sword->getModel(-1)->computeJointMatrices();
  ASSERT_TRUE(sword->changeState(State_SoulSword_SmashDead::kId, true, 0));
  auto* smash = dynamic_cast<State_SoulSword_SmashDead*>(sword->getCurrentState());
  ASSERT_NE(smash, nullptr);
  sword->effects.clear();
  const float dt = 1.0f / 30.0f;
  float t = 0.0f;
  // Runs to 3 seconds so that a late end is measured and reported by the check of 2 seconds below,
  // not cut off by the loop.
  while (t < 3.0f && !smash->isFinished()) {
    t += dt;
    smash->update(dt);
  }
  EXPECT_TRUE(smash->isFinished());
  EXPECT_LE(t, 2.0f + 2 * dt);
  EXPECT_FALSE(sword->isActorActive());
  // One effect for each piece, so those still in the air when the time is up break as well and do
  // not just vanish.
  ASSERT_EQ(sword->effects.size(), static_cast<std::size_t>(kSoulSwordPieceCount));
  // The first shield wobbles half a second, then breaks.
  EXPECT_EQ(std::count_if(sword->effects.begin(), sword->effects.end(),
                          [](const EffectRequest& e) { return e.effect == ovn::crc32String("xb_mb0200_act_000_50"); }),
            1);
}

TEST_F(SoulSwordTest, TheAppearanceHoldsItsTurnUntilSpawnHasPlayedAndWithoutSpawnItWaits) {
  Sword* sword = makeSword();
  auto* motions = new FakeMotionRuntime();
  sword->setMotionCommand(motions);
  // The heading must be set before the state is entered: this is the one the spawn state holds,
  // and the 2.5 given later must not replace it.
  sword->setRotation(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  ASSERT_TRUE(sword->changeState(State_SoulSword_Spawn::kId, true, 0));
  StateBase* spawn = sword->getCurrentState();
  EXPECT_EQ(sword->getActionMode(), 2);
  EXPECT_EQ(motions->current, "SPAWN");
  // Turned from outside while it appears, it turns back each frame.
  sword->setRotation(Vector4{0.0f, 2.5f, 0.0f, 0.0f});
  spawn->update(0.1f);
  EXPECT_FLOAT_EQ(sword->getRotation().y, 1.0f);
  EXPECT_FALSE(spawn->isFinished());
  // The state finishes on the end of the motion, not after some time, so the update before this
  // one had to leave it running.
  motions->markEnded();
  spawn->update(0.1f);
  EXPECT_TRUE(spawn->isFinished());

  // A set without "SPAWN", or no set at all: the sword waits at once.
  motions->missing = {ovn::crc32String("SPAWN")};
  sword->changeState(State_SoulSword_Spawn::kId, true, 0);
  EXPECT_EQ(sword->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  sword->setMotionCommand(nullptr);
  sword->changeState(State_SoulSword_Spawn::kId, true, 0);
  EXPECT_EQ(sword->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
}

TEST_F(SoulSwordTest, AwakeShowsItsFirstTwoPartsAndAsleepHidesThem) {
  Sword* sword = makeSword();
  // Three parts, so that the third can show where the rule stops.
  CharaPartsModel* parts[] = {sword->addPart(), sword->addPart(), sword->addPart()};
  sword->setAwake(true);
  EXPECT_TRUE(parts[0]->isVisible());
  EXPECT_TRUE(parts[1]->isVisible());
  EXPECT_FALSE(parts[2]->isVisible());
  EXPECT_TRUE(sword->hasActorFlag(ActorBase::kActorPresent));
  sword->setAwake(false);
  EXPECT_FALSE(parts[0]->isVisible());
  EXPECT_FALSE(parts[1]->isVisible());
  EXPECT_FALSE(sword->hasActorFlag(ActorBase::kActorPresent));
}

TEST_F(SoulSwordTest, AResetSendsItToRelaxAndForgetsTheHitOfThatFrame) {
  Sword* sword = makeSword();
  sword->addFlags5(1);
  sword->updateBody(0.0f);
  auto* attacker = new ("Sword") Sword(root_, nullptr, "sword.msr", 0);
  attacker->setPosition(Vector4{10.0f, 0.0f, 0.0f, 1.0f});
  HitInfo hit = hitOn(shapeOf(0), "plain");
  hit.attacker = attacker;
  HitResult result;
  sword->receiveHit(hit, result);
  // Makes sure the hit was recorded, so that the 0 expected after the reset means something.
  ASSERT_FLOAT_EQ(sword->getLastHitFrom().x, 10.0f);
  // No frame runs between the hit and the reset, so the core effects of that hit are still pending
  // at this point.
  sword->reset();
  EXPECT_EQ(sword->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_RELAX));
  EXPECT_NE(dynamic_cast<State_EnemyBase_BigEnemyRelax*>(sword->getCurrentState()), nullptr);
  EXPECT_FLOAT_EQ(sword->getLastHitFrom().x, 0.0f);
  // The hit before the reset shows no core effects afterwards.
  sword->effects.clear();
  sword->updateBody(0.0f);
  EXPECT_EQ(count(sword->keys(), Actor_SoulSword::kCoreHitEffect), 0u);
}

// Registration leaves the body off; the spawn puts it on while the sword
// lies hidden in relax (its controller's emergence switches it on again).
TEST_F(SoulSwordTest, SpawnedItLiesHiddenInRelaxAndCanBeHit) {
  Sword* sword = makeSword();
  CharaDamageCollision* body = sword->getDamageCollision();
  ASSERT_NE(body, nullptr);
  // Two switches are checked, the actor's own collision and the damage shapes. Being active, as
  // makeSword leaves the sword, turns on neither.
  EXPECT_FALSE(sword->isCollisionEnabled());
  EXPECT_FALSE(body->isActive());
  sword->spawn(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Vector4{}, 0.0f, false);
  EXPECT_EQ(sword->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_RELAX));
  EXPECT_TRUE(sword->isCollisionEnabled());
  EXPECT_TRUE(body->isActive());
}

}  // namespace vask::test::enemy_soul_sword_test
