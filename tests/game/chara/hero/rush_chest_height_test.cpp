// The rush's chest heights on heroes with a skeleton: a Spine0 node higher
// than the lowest chest above a hero's feet keeps its real height.
#include <gtest/gtest.h>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/rush_manager.h"
#include "game/resource/animated_model.h"
#include "tests/game/actor/model_actor_fixture.h"

namespace vask::test {
namespace rush_chest_height_test {
namespace {

class RushChestHeightTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    messages_ = message::MessageSystem::create(root_);
    rush_ = RushManager::createInstance(root_);
    ASSERT_NE(rush_, nullptr);
  }
  // A hero of the body of four joints standing on ground 2 up, Spine0 1.0
  // above its feet, posed.
  Hero* bodyHero(const char* name, std::int32_t kind, std::int32_t camp) {
    auto* hero = new ("Hero") Hero(root_, name, camp, 0, kind, SpawnDescription{});
    hero->createModels(1, -1);
    hero->setModelFile("hero.msr", 0);
    EXPECT_TRUE(setUp(hero));
    hero->setActive(true);
    hero->setPosition(ovn::math::Vector4{0.0f, 2.0f, 3.0f * static_cast<float>(camp), 0.0f});
    hero->applyModelTransform(0);
    AnimatedModel* model = hero->getModel(-1);
    EXPECT_NE(model, nullptr);
    if (model) {
      model->animate(1.0f / 30.0f);
      model->computeJointMatrices();
    }
    return hero;
  }

  message::MessageSystem* messages_ = nullptr;
  RushManager* rush_ = nullptr;
};

TEST_F(RushChestHeightTest, ASpineAboveTheLowestChestKeepsItsHeight) {
  Hero* first = bodyHero("FIRST", 1, 0);
  Hero* second = bodyHero("SECOND", 2, 1);
  // The first hero's chest sits lower, still above the lowest chest.
  AnimatedModel* model = first->getModel(-1);
  ovn::math::Matrix4* spine = model->controller()->getJointMatrix(model->controller()->findJoint("Spine0"));
  ASSERT_NE(spine, nullptr);
  EXPECT_FLOAT_EQ(spine->row[3].y, 3.0f);
  spine->row[3].y = 2.75f;

  message::appendData data;
  data.pushId(first->getNameHash());
  data.pushId(second->getNameHash());
  data.intsB.push(RushManager::kModeRush);
  message::sendMessage({1, RushManager::kMessageRequest, -1}, message::ROUTE_LOCAL, false, data);
  messages_->dispatchMain(0.0f);
  rush_->execute(0.0f);
  ASSERT_EQ(rush_->getSecondId(), second->getNameHash());
  rush_->measureChestHeights();
  EXPECT_FLOAT_EQ(rush_->getFirstChestHeight(), 0.75f);
  EXPECT_FLOAT_EQ(rush_->getSecondChestHeight(), 1.0f);
}

}  // namespace
}  // namespace rush_chest_height_test
}  // namespace vask::test
