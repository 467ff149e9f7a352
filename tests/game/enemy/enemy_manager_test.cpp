// The enemy manager's instance, and the pulse values it hands to the
// colour pulses of actors' added effects while it exists.
#include "game/enemy/enemy_manager.h"

#include <gtest/gtest.h>

#include "game/resource/animated_model.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;

class EnemyManagerTest : public test::ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    list_ = ActorAddEffect::createInstance(root_);
    actor_ = makeReady(ActorBase::kCategoryEnemy, "PULSING");
    actor_->model = &model_;
  }
  // A pulse of kind 3 fully in (fade speed 10), its colour (0.5, 0.5, 0.5).
  void addPulse() {
    ColourFadeDesc desc;
    desc.fadeKind = 3;
    desc.target = Vector4{0.5f, 0.5f, 0.5f, 1.0f};
    desc.extra = 2.0f;
    desc.fadeSpeed = 10.0f;
    AddEffectRequest request;
    request.kind = 27;
    request.actor = actor_;
    request.entryFlags = ActorAddEffect::kColourFade;
    request.fade = &desc;
    ASSERT_NE(list_->add(request), 0);
  }

  ActorAddEffect* list_ = nullptr;
  test::RecordingActor* actor_ = nullptr;
  AnimatedModel model_{AnimatedModel::kFlagNoDebugItems};
};

TEST_F(EnemyManagerTest, OneInstanceUntilItIsDestroyed) {
  EXPECT_EQ(EnemyManager::create(nullptr), nullptr);
  EnemyManager* manager = EnemyManager::create(root_);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(EnemyManager::create(root_), manager);
  EXPECT_EQ(EnemyManager::getInstance(), manager);
  EnemyManager::destroy();
  EXPECT_EQ(EnemyManager::getInstance(), nullptr);
  EXPECT_TRUE(manager->isDead());
}

TEST_F(EnemyManagerTest, PulsesReadTheManagersValuesWhileItExists) {
  addPulse();
  list_->postExecute(0.1f);  // no enemy manager: the model keeps its colours
  EXPECT_EQ(model_.getModelColour().x, 1.0f);
  EXPECT_EQ(model_.getModelLight().w, 1.0f);

  EnemyManager* manager = EnemyManager::create(root_);
  manager->setPulseSettings({2.0f, 1.0f, 0.5f});
  list_->postExecute(0.1f);
  // Fully in (e 1): the colour at the full scale, the light at the colour
  // scale with the pulse height less 0.9 of it times |sin(elapsed pi)|.
  EXPECT_FLOAT_EQ(model_.getModelColour().x, 1.0f);  // 0.5 x 2.0
  EXPECT_FLOAT_EQ(model_.getModelLight().x, 0.25f);
  EXPECT_FLOAT_EQ(model_.getModelLightIntensity(), 1.0f);
  list_->postExecute(0.5f);  // half a second into the hold
  EXPECT_NEAR(model_.getModelLight().w, 2.0f - 0.9f * 2.0f, 1e-5f);

  EnemyManager::destroy();
  manager_->removeActor(actor_);
}

}  // namespace
}  // namespace vask
