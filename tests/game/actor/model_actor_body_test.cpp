// A model actor with a move collision in a physics world: the model update
// hands the body the frame's position, the world step resolves it, and the
// post-update takes the feet: an actor dropped above the ground falls onto
// it and stands; a switched-off body leaves the actor where it is asked to
// be.
#include <gtest/gtest.h>

#include <memory>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "game/chara/damage/chara_collision.h"
#include "tests/game/actor/model_actor_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

class BodyModelActor final : public TestModelActor {
public:
  BodyModelActor(ovn::TaskBase* parent) : TestModelActor(parent, "BODY", 0, "hero.msr") {}
  ~BodyModelActor() override { delete body; }
  CharaMoveCollision* getMoveCollision() const override { return body; }
  CharaMoveCollisionNormal* body = nullptr;
};

class ModelActorBodyTest : public ModelActorFixture {
protected:
  void SetUp() override {
    jux::CollisionManager::create();
    ModelActorFixture::SetUp();
    ground_ = std::make_unique<jux::CollisionShapeBox>(20.0f, 1.0f, 20.0f);
    stage_ = std::make_unique<jux::CollisionObjectStatic>(ground_.get(), jux::CollisionFilter{1, 0xffff, 0}, nullptr);
    stage_->setPosition(Vector4{0.0f, -0.5f, 0.0f, 0.0f});
    jux::CollisionManager::instance_->addObject(stage_.get());
  }
  void TearDown() override {
    ModelActorFixture::TearDown();
    jux::CollisionManager::instance_->removeObject(stage_.get());
    stage_.reset();
    ground_.reset();
    jux::CollisionManager::destroy();
  }
  // One frame with the world stepped between execute and post-execute.
  void worldFrame(ActorSimpleModel* actor) {
    const float dt = 1.0f / 30.0f;
    actor->execute(dt);
    jux::CollisionManager::instance_->step(dt);
    actor->animate(dt);
    actor->postExecute(dt);
  }

  std::unique_ptr<jux::CollisionShapeBox> ground_;
  std::unique_ptr<jux::CollisionObjectStatic> stage_;
};

TEST_F(ModelActorBodyTest, TheBodyCarriesTheActorDownOntoTheGround) {
  auto* actor = new ("BodyModelActor") BodyModelActor(root_);
  actor->createModels(1, -1);
  ASSERT_TRUE(setUp(actor));
  actor->setActive(true);
  actor->setFlags(ovn::TaskBase::kFlagActive);
  actor->setPosition(Vector4{1.0f, 3.0f, 0.0f, 0.0f});
  CollisionDesc desc;
  desc.filterGroup = 4;
  desc.filterMask = 15;
  desc.radius = 0.4f;
  desc.height = 2.0f;
  desc.probeRadius = 0.001f;
  actor->body = new ("moveCollision") CharaMoveCollisionNormal(actor, desc);
  EXPECT_FALSE(actor->isOnGround());

  worldFrame(actor);
  EXPECT_TRUE(actor->getActorFlags() & ActorBase::kActorAirborne);
  for (int i = 0; i < 90 && !actor->isOnGround(); ++i) worldFrame(actor);
  ASSERT_TRUE(actor->isOnGround());
  EXPECT_NEAR(actor->getPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(actor->getPosition().x, 1.0f, 1e-3f);
  worldFrame(actor);
  EXPECT_NEAR(actor->getPosition().y, 0.0f, 1e-3f);

  // Switched off, the body no longer moves the actor.
  actor->body->setActive(false);
  actor->setPosition(Vector4{1.0f, 5.0f, 0.0f, 0.0f});
  worldFrame(actor);
  EXPECT_FLOAT_EQ(actor->getPosition().y, 5.0f);
}

}  // namespace
}  // namespace vask::test
