// The lock-on arrow on a written model: hiding near a target in front,
// the fade, the spin's wrap, the search interval and the targets it picks
// without a lock-on.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/model/model_draw.h"
#include "game/chara/parts/kinds/lockon_arrow.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "tests/game/chara/parts/parts_world.h"

namespace vask::test::lockon_arrow_test {
namespace {

using ovn::math::Vector4;

// The player's character, with a lock-on target the test sets.
class ArrowPlayer final : public ActorMajor {
public:
  explicit ArrowPlayer(ovn::TaskBase* parent) : ActorMajor(parent, "PLAYER", 0, kCategoryHero, 0, nullptr) {
    classBits_ |= kClassHero;
  }
  void registerStates() override {}
  bool hasLockOnTarget() const override { return lockOn != nullptr; }
  ActorBase* getLockOnTarget() const override { return lockOn; }
  ActorBase* lockOn = nullptr;
};

// An enemy with a model the test loaded (or none).
class ArrowEnemy final : public Actor_EnemyBase {
public:
  explicit ArrowEnemy(ovn::TaskBase* parent) : Actor_EnemyBase(parent, "EN") {}
  AnimatedModel* getModel(std::int32_t) override { return shown; }
  AnimatedModel* shown = nullptr;
};

class LockonArrowTest : public PartsWorldTest {
protected:
  void SetUp() override {
    PartsWorldTest::SetUp();
    ovn::ModelDraw::create(false);
    addResolvedFile(LockonArrow::kModelPath, ovn::test::writePackBlocks({ovn::test::onePrimitiveScene("UI10")}));
    body_ = std::make_unique<AnimatedModel>(CharaPartsModel::kModelFlags);
    body_->loadModel("device.mdl", 0);
    for (int pass = 0; pass < 1000 && body_->update(); ++pass) settle();
    ASSERT_TRUE(body_->isReady());

    player_ = new ("ArrowPlayer") ArrowPlayer(world_->root);
    player_->setActive(true);
    player_->setTeam(0);
    player_->setArea(1, 1);
    world_->game->setPlayer(player_);
    enemies_ = EnemyManager::create(world_->root);
    ASSERT_NE(enemies_, nullptr);

    arrow_ = createLockonArrow(world_->root);
    ASSERT_NE(arrow_, nullptr);
    for (int pass = 0; pass < 1000 && !arrow_->query(); ++pass) settle();
    ASSERT_TRUE(arrow_->isReady());
  }
  void TearDown() override {
    world_->game->clearPlayer(player_);
    body_.reset();
    ovn::ModelDraw::destroy();
    PartsWorldTest::TearDown();
  }

  // An active enemy of team 1 in area 1 at position (its model loaded
  // unless withModel is false).
  ArrowEnemy* enemy(const Vector4& at, std::int32_t kind = 0, std::int32_t variant = 0, bool withModel = true) {
    auto* made = new ("ArrowEnemy") ArrowEnemy(world_->root);
    made->setActive(true);
    made->setTeam(1);
    made->setArea(1, 1);
    made->setPosition(at);
    if (kind) made->setCharaKind(kind);
    made->setVariant(variant);
    if (withModel) made->shown = body_.get();
    return made;
  }
  // Battle units of area 1 whose members the lock-on may take: sector
  // units, one for each member.
  void units(const std::vector<ActorBase*>& members) {
    for (ActorBase* member : members) {
      EnemyUnitBase* made = enemies_->createBattleUnit(1, 1, 0);
      made->setAreaId(1);
      made->setOptionBits(EnemyUnitBase::kOptionLockOnA);
      made->addMember(member);
    }
  }
  // Frames of dt until the arrow searched (its timer back at 0).
  void untilSearch(float dt = kFrameSeconds) {
    for (int frame = 0; frame < 100; ++frame) {
      arrow_->execute(dt);
      if (arrow_->searchTimer() == 0.0f) return;
    }
    ADD_FAILURE() << "no search";
  }

  std::unique_ptr<AnimatedModel> body_;
  ArrowPlayer* player_ = nullptr;
  EnemyManager* enemies_ = nullptr;
  LockonArrow* arrow_ = nullptr;
};

TEST_F(LockonArrowTest, AParentIsNeeded) { EXPECT_EQ(createLockonArrow(nullptr), nullptr); }

TEST_F(LockonArrowTest, ATargetCloseInFrontFadesItOutUntilItIsFartherThanThreeAndAHalf) {
  ArrowEnemy* target = enemy(Vector4{0.0f, 0.0f, 5.0f, 0.0f});
  player_->lockOn = target;
  untilSearch();
  ASSERT_EQ(arrow_->target(), target);
  EXPECT_TRUE(arrow_->isLocked());
  EXPECT_EQ(arrow_->targetKind(), LockonArrow::kLockOnTarget);
  for (int frame = 0; frame < 5; ++frame) arrow_->execute(kFrameSeconds);
  ASSERT_TRUE(arrow_->isShown());
  ASSERT_FLOAT_EQ(arrow_->alpha(), 1.0f);
  // The arrow stands one unit (and the bob) towards the target.
  EXPECT_NEAR(arrow_->position().z, 1.0f + arrow_->bob(), 1e-5f);

  target->setPosition(Vector4{0.0f, 0.0f, 2.5f, 0.0f});
  arrow_->execute(kFrameSeconds);
  EXPECT_TRUE(arrow_->isHiddenNear());
  EXPECT_FALSE(arrow_->isShown());
  float previous = arrow_->alpha();
  EXPECT_LT(previous, 1.0f);
  for (int frame = 0; frame < 5; ++frame) {
    arrow_->execute(kFrameSeconds);
    EXPECT_LE(arrow_->alpha(), previous);
    previous = arrow_->alpha();
  }
  EXPECT_FLOAT_EQ(arrow_->alpha(), 0.0f);
  // Farther than 3.0 is not enough; beyond 3.5 it shows again from the
  // frame after.
  target->setPosition(Vector4{0.0f, 0.0f, 3.4f, 0.0f});
  arrow_->execute(kFrameSeconds);
  EXPECT_TRUE(arrow_->isHiddenNear());
  target->setPosition(Vector4{0.0f, 0.0f, 3.6f, 0.0f});
  arrow_->execute(kFrameSeconds);
  EXPECT_FALSE(arrow_->isHiddenNear());
  EXPECT_FALSE(arrow_->isShown());
  arrow_->execute(kFrameSeconds);
  EXPECT_TRUE(arrow_->isShown());
  EXPECT_GT(arrow_->alpha(), 0.0f);
}

TEST_F(LockonArrowTest, ATargetCloseBehindOrOutOfViewKeepsItShownAndDrawn) {
  const struct {
    Vector4 at;
    bool withModel;
  } cases[] = {{Vector4{0.0f, 0.0f, -2.5f, 0.0f}, true}, {Vector4{0.0f, 0.0f, 2.5f, 0.0f}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.z);
    ArrowEnemy* target = enemy(c.at, 0, 0, c.withModel);
    player_->lockOn = target;
    untilSearch();
    ASSERT_EQ(arrow_->target(), target);
    arrow_->execute(kFrameSeconds);
    EXPECT_FALSE(arrow_->isHiddenNear());
    EXPECT_TRUE(arrow_->isShown());
    EXPECT_FLOAT_EQ(arrow_->alphaTarget(), 1.0f);
    const std::uint32_t drawn = ovn::ModelDraw::getInstance()->countedModels();
    arrow_->draw(kFrameSeconds);
    EXPECT_EQ(ovn::ModelDraw::getInstance()->countedModels(), drawn + 1);
  }
  // A defeated target is not shown, and the arrow is not drawn.
  player_->lockOn->addActorFlags(ActorBase::kActorDefeated);
  arrow_->execute(kFrameSeconds);
  EXPECT_FALSE(arrow_->isActive());
  const std::uint32_t drawn = ovn::ModelDraw::getInstance()->countedModels();
  arrow_->draw(kFrameSeconds);
  EXPECT_EQ(ovn::ModelDraw::getInstance()->countedModels(), drawn);
}

TEST_F(LockonArrowTest, TheSpinWrapsOnceItReaches314BySubtracting628) {
  player_->lockOn = enemy(Vector4{0.0f, 0.0f, 10.0f, 0.0f});
  untilSearch();
  const float start = arrow_->spin();
  // One step to 3.141: past 3.14, short of pi.
  const float dt = (3.141f - start) / 4.0f;
  arrow_->execute(dt);
  EXPECT_NEAR(arrow_->spin(), 3.141f - 6.28f, 1e-4f);
  EXPECT_NEAR(arrow_->angles().z, arrow_->spin(), 1e-6f);
}

TEST_F(LockonArrowTest, TheTargetChangesOnlyAtASearchEveryTenthOfASecond) {
  ArrowEnemy* first = enemy(Vector4{0.0f, 0.0f, 10.0f, 0.0f});
  ArrowEnemy* second = enemy(Vector4{5.0f, 0.0f, 10.0f, 0.0f});
  // Frames of 0.04 s: the third passes 0.1 s.
  constexpr float kStep = 0.04f;
  player_->lockOn = first;
  untilSearch(kStep);
  ASSERT_EQ(arrow_->target(), first);
  player_->lockOn = second;
  int frames = 0;
  while (arrow_->target() == first && frames < 10) {
    arrow_->execute(kStep);
    ++frames;
  }
  EXPECT_EQ(arrow_->target(), second);
  EXPECT_EQ(frames, 3);
}

TEST_F(LockonArrowTest, WithoutALockOnItPicksAFarPreferredKind605MemberThenAMarkedOpponentThenTheNearest) {
  ArrowEnemy* nearLow = enemy(Vector4{0.0f, 0.0f, 5.0f, 0.0f}, 605, 100);
  ArrowEnemy* farHigh = enemy(Vector4{0.0f, 0.0f, 40.0f, 0.0f}, 605, 250);
  ArrowEnemy* nearOther = enemy(Vector4{0.0f, 0.0f, 4.0f, 0.0f}, 510);
  units({nearOther, nearLow, farHigh});
  untilSearch();
  EXPECT_EQ(arrow_->target(), farHigh);
  EXPECT_EQ(arrow_->targetKind(), LockonArrow::kPickedTarget);
  EXPECT_FALSE(arrow_->isLocked());

  // Of the same standing the nearer: the far one drops to variant 100.
  farHigh->setVariant(100);
  untilSearch();
  EXPECT_EQ(arrow_->target(), nearLow);

  // Without kind-605 members: a marked opponent over a nearer one.
  nearLow->setCharaKind(510);
  farHigh->setCharaKind(510);
  farHigh->addFlags2(0x40000000);
  untilSearch();
  EXPECT_EQ(arrow_->target(), farHigh);
  farHigh->removeFlags2(0x40000000);
  untilSearch();
  EXPECT_EQ(arrow_->target(), nearOther);

  // The player's own team is never picked; a lock-on is taken first.
  for (ArrowEnemy* e : {nearLow, nearOther, farHigh}) e->setTeam(0);
  untilSearch();
  EXPECT_EQ(arrow_->target(), nearOther);
  player_->lockOn = farHigh;
  untilSearch();
  EXPECT_EQ(arrow_->target(), farHigh);
  EXPECT_TRUE(arrow_->isLocked());
}

TEST_F(LockonArrowTest, ADefeatedOrSkillingPlayerOrTheEventModeHidesIt) {
  player_->lockOn = enemy(Vector4{0.0f, 0.0f, 10.0f, 0.0f});
  untilSearch();
  arrow_->execute(kFrameSeconds);
  ASSERT_TRUE(arrow_->isShown());
  ActorManager* actors = world_->manager;
  const std::function<void(bool)> cases[] = {
      [&](bool on) {
        if (on) {
          player_->addActorFlags(ActorBase::kActorDefeated);
        } else {
          player_->removeActorFlags(ActorBase::kActorDefeated);
        }
      },
      [&](bool on) {
        if (on) {
          player_->addFlags4(0x1000000);
        } else {
          player_->removeFlags4(0x1000000);
        }
      },
      [&](bool on) { actors->setEndOfBattleSwitch(on ? 1 : 0); },
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    cases[i](true);
    arrow_->execute(kFrameSeconds);
    EXPECT_FALSE(arrow_->isShown());
    EXPECT_FLOAT_EQ(arrow_->alphaTarget(), 0.0f);
    cases[i](false);
    arrow_->execute(kFrameSeconds);
    EXPECT_TRUE(arrow_->isShown());
  }
}

}  // namespace
}  // namespace vask::test::lockon_arrow_test
