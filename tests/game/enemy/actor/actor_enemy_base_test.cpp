// The enemy actor base: a model actor of the enemy category, its kind and
// type code, the enemy controller it hands out only while one is current,
// the state byte's effect bits, and the heavy steps of the heavy kinds.
#include "game/enemy/actor/actor_enemy_base.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/actor/actor_effect.h"
#include "game/actor/actor_manager.h"
#include "game/sound/sound_manager.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {
namespace {

// A controller of an enemy kind, carrying the enemy bit as every enemy
// controller does.
class EnemyKindController final : public ControllerBase {
public:
  // Registers under CON_AI_NORMAL, the value the test later passes to changeController to make
  // this controller the current one.
  explicit EnemyKindController(ControllerOwner* owner) : ControllerBase(owner, CON_AI_NORMAL) {
    // The bit is added to the mask the base constructor left, so the bits already set for the kind
    // are kept.
    kindMask_ |= kMaskEnemy;
  }
};

// Walks the current controller from none, to one without the enemy bit, to one with it. Only the
// last is handed out, so a caller must expect null from an enemy that has controllers.
TEST(ActorEnemyBase, IsAnEnemyWhoseEnemyControllerIsTheCurrentOne) {
  ovn::TaskBase root(nullptr, "Root", 0, 0);
  ActorManager* manager = ActorManager::createInstance(&root);
  ASSERT_NE(manager, nullptr);
  auto* enemy = new ("Actor_EnemyBase") Actor_EnemyBase(&root, "EN");
  EXPECT_EQ(enemy->getCategory(), ActorBase::kCategoryEnemy);
  EXPECT_NE(enemy->getClassBits() & ActorBase::kClassEnemy, 0u);
  EXPECT_NE(enemy->getClassBits() & ActorBase::kClassModel, 0u);
  EXPECT_EQ(enemy->getModelFlags(), ActorSimpleModel::kModelPhysics);
  EXPECT_EQ(enemy->getCharaId(), Actor_EnemyBase::kBaseKind);
  EXPECT_EQ(enemy->getType(), Actor_EnemyBase::kTypeCode);
  EXPECT_EQ(manager->getActorCount(ActorBase::kCategoryEnemy), 1);

  EXPECT_EQ(enemy->activeController(), nullptr);  // ControllerNone
  enemy->addController(new ("ControllerBase") ControllerBase(enemy, CON_NETWORK));
  auto* own = new ("EnemyKindController") EnemyKindController(enemy);
  enemy->addController(own);
  // The enemy controller is already added here but not current. The null answer shows that owning
  // one is not enough.
  enemy->changeController(CON_NETWORK);
  EXPECT_EQ(enemy->activeController(), nullptr);
  enemy->changeController(CON_AI_NORMAL);
  EXPECT_EQ(enemy->activeController(), own);

  // Each bit is set alone, so each has to hide the effects by itself. Bit 0x2 below is the one
  // that does not.
  for (std::uint8_t bits : {0x1, 0x4, 0x8}) {
    enemy->setStateByte(bits);
    EXPECT_TRUE(enemy->hidesRuntimeEffects()) << int{bits};
  }
  enemy->setStateByte(0x2);
  EXPECT_FALSE(enemy->hidesRuntimeEffects());
  root.destroyChildren();
}

// An enemy kind of a chosen character.
class KindEnemy final : public Actor_EnemyBase {
public:
  // The kind is written over the base constructor's before the models are created, so model
  // creation already runs with the chosen kind.
  KindEnemy(ovn::TaskBase* parent, std::int32_t charaId) : Actor_EnemyBase(parent, "ENEMY") {
    charaId_ = charaId;
    createModels(1, -1);
  }
};

// Both kinds get the same left foot event, so the kind alone decides between the heavy and the
// ordinary cue.
TEST(ActorEnemyBase, HeavyKindsStepHeavily) {
  ovn::TaskBase root(nullptr, "Root", 0, 0);
  ASSERT_NE(ActorManager::createInstance(&root), nullptr);
  SoundManager* sound = SoundManager::createInstance(&root);
  ActorEffect* service = ActorEffect::getInstance();
  ASSERT_NE(service, nullptr);
  struct Case {
    std::int32_t charaId;
    const char* cue;
  };
  const Case cases[] = {{604, "FT_HVY_DIRT_RUN_L"}, {501, "FT_DIRT_RUN_L"}};
  for (const Case& c : cases) {
    auto* enemy = new ("KindEnemy") KindEnemy(&root, c.charaId);
    enemy->setActive(true);
    service->addFootEvent(enemy, ovn::crc32String("LEFT_FOOT"), 0x40, true);
    service->collisionParallelUpdate(1.0f / 30.0f);
    // lastRequest holds just the newest request, so the cue is compared within the pass, before
    // the next enemy steps.
    EXPECT_STREQ(sound->lastRequest().name, c.cue) << c.charaId;
  }
  root.destroyChildren();
}

TEST(ActorEnemyBase, SituationBitsFollowKindStateAndTeam) {
  ovn::TaskBase root(nullptr, "Root", 0, 0);
  ASSERT_NE(ActorManager::createInstance(&root), nullptr);
  // The bits add up: 0x8 is in every row. Kind 505 adds 0x20 in state 300 but not in state 2. Kind
  // 701 has 0x10 in all its states, plus 0x80 in state 100 (0x98) or 0x400 in state 101 (0x418).
  const struct {
    std::int32_t charaId;
    std::uint32_t state;
    std::uint16_t bits;
  } cases[] = {{501, 300, 0x8}, {505, 300, 0x28}, {505, 2, 0x8}, {701, 100, 0x98}, {701, 101, 0x418}, {701, 2, 0x18}};
  for (const auto& c : cases) {
    auto* enemy = new ("KindEnemy") KindEnemy(&root, c.charaId);
    enemy->changeState(c.state, true, 0);
    // Declared inside the loop, so no bits carry over from the row before.
    DamageFacts facts;
    enemy->getDamageFacts(facts);
    EXPECT_EQ(facts.situationBits, c.bits) << c.charaId << " " << c.state;
    EXPECT_EQ(facts.kind, c.charaId);
    EXPECT_NE(facts.typeFlags & ActorBase::kClassEnemy, 0u);
  }
  root.destroyChildren();
}

TEST(ActorEnemyBase, AnswersItsMoveCollisionFromItsPlacementAndTheRaisedGround) {
  ovn::TaskBase root(nullptr, "Root", 0, 0);
  ActorManager::createInstance(&root);
  auto* enemy = new ("KindEnemy") KindEnemy(&root, 505);
  // Until a placement is set there is no home, and the enemy counts as outside it wherever it
  // stands.
  EXPECT_EQ(enemy->groundPlacement(), nullptr);
  EXPECT_FALSE(enemy->isWithinHome(1.0f));
  EnemyPlacement placement;
  placement.home = ovn::math::Vector4{10.0f, 0.0f, 0.0f, 0.0f};
  placement.homeRadius = 2.0f;
  enemy->setPlacement(placement);
  ASSERT_NE(enemy->groundPlacement(), nullptr);
  // Home is at x 10, so 12.05 is 2.05 away and inside, while 12.2 is 2.2 away and outside. The
  // last two rows are 1 away, which leaves the height to decide, and 0.3 itself still counts.
  struct Case {
    float x, y;
    bool within;
  };
  // Within 2 + 0.1 horizontally; kind 505 also within 0.3 vertically.
  for (const Case& c : {Case{12.05f, 0.0f, true}, Case{12.2f, 0.0f, false}, Case{11.0f, 0.3f, true},
                        Case{11.0f, 0.5f, false}}) {
    enemy->setPosition(ovn::math::Vector4{c.x, c.y, 0.0f, 0.0f});
    EXPECT_EQ(enemy->isWithinHome(1.0f), c.within) << c.x << " " << c.y;
  }
  float height = 0.0f;
  EXPECT_FALSE(enemy->floorHeightAt(placement.home, height));  // no area loader

  EXPECT_EQ(enemy->raisedGroundDistance(placement.home, false), -1.0f);  // no gadget manager
  GadgetManager* gadgets = GadgetManager::createInstance(&root);
  // The enemy's group has to equal the last value of the raised ground for a distance to be given.
  enemy->group_ = 7;
  gadgets->setRaisedGround(GadgetManager::RaisedGround{ovn::math::Vector4{13.0f, 5.0f, 4.0f, 0.0f}, 1, 7});
  // From (10, 0, 0) to (13, 5, 4) the horizontal offsets are 3 and 4, hence 5. With the height
  // difference of 5 counted it would be about 7.07.
  EXPECT_FLOAT_EQ(enemy->raisedGroundDistance(placement.home, false), 5.0f);  // horizontal
  EXPECT_EQ(enemy->raisedGroundDistance(placement.home, true), -1.0f);      // no such gadget group
  // This replaces the ground of group 7. The new one has a position too, so the -1 comes from the
  // group mismatch and not from an absent ground.
  gadgets->setRaisedGround(GadgetManager::RaisedGround{ovn::math::Vector4{}, 1, 8});
  EXPECT_EQ(enemy->raisedGroundDistance(placement.home, false), -1.0f);  // another group's

  // The first argument chooses the flag word: 4 is read back through getFlags4 and 5 through
  // getFlags5.
  enemy->addEnemyFlags(4, 0x8000);
  enemy->addEnemyFlags(5, 0x400);
  EXPECT_EQ(enemy->getFlags4() & 0x8000, 0x8000u);
  EXPECT_EQ(enemy->getFlags5() & 0x400, 0x400u);
  root.destroyChildren();
}

}  // namespace
}  // namespace vask
