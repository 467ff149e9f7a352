// What the free camera reads and does to the characters through the actor
// manager's lists: kind, name, yaw, the warp, and an actor without a model.

#include "game/actor/actor_free_camera_world.h"

#include <gtest/gtest.h>

#include "tests/game/actor/actor_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

class FreeCameraWorldTest : public ActorFixture {};

TEST_F(FreeCameraWorldTest, ListsAndWorksTheManagersActors) {
  ActorFreeCameraWorld world;
  RecordingActor* enemy = makeReady(ActorBase::kCategoryEnemy, "EN600");
  enemy->setCharaId(600);
  makeReady(ActorBase::kCategoryEnemy, "EN601");
  EXPECT_EQ(world.getActorCount(ActorBase::kCategoryEnemy), 2);
  EXPECT_EQ(world.getActorCount(ActorBase::kCategoryMob), 0);

  ovn::WeakHandle handle;
  world.getActorHandle(handle, ActorBase::kCategoryEnemy, 0);
  ASSERT_TRUE(handle.isAlive());
  EXPECT_EQ(world.getKindId(handle), 600);
  EXPECT_STREQ(world.getName(handle), "EN600");
  world.setYaw(handle, 1.25f);
  EXPECT_EQ(enemy->getRotation().y, 1.25f);
  EXPECT_EQ(world.getYaw(handle), 1.25f);
  world.place(handle, Vector4{1, 2, 3, 0});
  EXPECT_EQ(enemy->getPosition().z, 3.0f);
  // No model: no node tree.
  EXPECT_EQ(world.getNodeCount(handle), -1);
  EXPECT_EQ(world.findNode(handle, "Neck"), -1);
  Vector4 node;
  EXPECT_FALSE(world.getNodePosition(handle, 0, node));
  EXPECT_STREQ(world.getNodeName(handle, 0), "");

  world.getActorHandle(handle, 99, 0);  // no such category
  EXPECT_FALSE(handle.isAlive());
  ovn::SimpleVector<CameraUnitFREE::Gadget> gadgets;
  world.getGadgets(0, 2, gadgets);
  EXPECT_EQ(gadgets.count(), 0u);
}

}  // namespace
}  // namespace vask::test
