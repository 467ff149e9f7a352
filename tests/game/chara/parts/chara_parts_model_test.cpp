// The parts base on a hero: hidden until shown, the default motion, the
// light colour, the reset of layer 0, the joint carried onto the model's
// current placement, and the attacks timed on the part's own motion.
#include <gtest/gtest.h>

#include "engine/core/matrix.h"
#include "tests/game/chara/parts/parts_world.h"

namespace vask::test::chara_parts_model_test {
namespace {

using ovn::math::Vector4;

class CharaPartsModelTest : public PartsWorldTest {};

TEST_F(CharaPartsModelTest, APartIsHiddenUntilShownPlaysItsDefaultMotionAndTakesItsColour) {
  Hero* hero = heroWithPart(1, 0);
  CharaPartsModel* part = hero->getPart(0, -1);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->flags(), CharaPartsModel::kFlagFollowsJoint);
  EXPECT_FALSE(part->isVisible());
  part->setVisible(true, false, 0);
  EXPECT_TRUE(part->isVisible());

  AnimatedModel& model = part->model();
  model.setBlendTime(0.3f);
  part->playDefaultMotion();
  EXPECT_EQ(model.getMotionId(0), MotionTable::findPartsIndex("WEP_0001"));
  EXPECT_EQ(model.getBlendTime(), 0.0f);
  // Playing it already: it goes on where it is.
  model.setMotionFrame(0, 12.0f);
  part->playDefaultMotion();
  EXPECT_FLOAT_EQ(model.getMotionFrame(0), 12.0f);

  // The light takes the colour times the intensity; its alpha stays.
  part->setColour(Vector4{0.5f, 0.25f, 1.0f, 0.7f}, 2.0f);
  EXPECT_EQ(model.getModelLight().x, 0.5f);
  EXPECT_EQ(model.getModelLight().w, 0.7f);
  EXPECT_EQ(model.getModelLightIntensity(), 2.0f);

  // Reset empties layer 0's record: no motion, looping, frame 0; the speed
  // stays for the next motion.
  model.setMotionSpeed(0, 1.5f);
  part->reset();
  EXPECT_EQ(model.getMotionId(0), -1);
  EXPECT_EQ(model.getMotionFrame(0), 0.0f);
  EXPECT_TRUE(model.isMotionLoop(0));
  EXPECT_FLOAT_EQ(model.getMotionSpeed(0), 1.5f);
}

TEST_F(CharaPartsModelTest, AJointIsCarriedFromThePreviousPlacementOntoTheCurrentOne) {
  Hero* hero = heroWithPart(1, 0);
  CharaPartsModel* part = hero->getPart(0, -1);
  AnimatedModel& model = part->model();
  const std::int32_t head = model.controller()->findJoint("Head");
  ASSERT_GE(head, 0);
  model.setWorldMatrix(ovn::math::translationMatrix(Vector4{1.0f, 0.0f, 0.0f, 0.0f}));
  model.computeJointMatrices();
  model.setWorldMatrix(ovn::math::translationMatrix(Vector4{3.0f, 0.0f, 0.0f, 0.0f}));
  const ovn::math::Matrix4 joint = part->jointWorldMatrix(model, head);
  EXPECT_NEAR(joint.row[3].x, 3.0f, 1e-4f);
  EXPECT_NEAR(joint.row[3].y, 1.5f, 1e-4f);
  // An index the controller lacks gives the identity.
  EXPECT_EQ(part->jointWorldMatrix(model, 99).row[3].x, 0.0f);
}

TEST_F(CharaPartsModelTest, ATimedAttackEndsPastItsEndFrameAndOneWithoutRunsUntilRelease) {
  Hero* hero = heroWithPart(1, 0);
  CharaPartsModel* part = hero->getPart(0, -1);
  part->model().playMotion(0, MotionTable::findPartsIndex("WEP_0001"), 1.0f, 0.0f, -1.0f, false, true);
  part->addTimedAttack(AttackFixture::requestOf(*hero, 1, 0.5f), 5.0f, 10.0f);
  part->addTimedAttack(AttackFixture::requestOf(*hero, 2, 0.5f), 5.0f, -1.0f);
  const AttackSet& set = hero->getAttackSet();
  struct Step {
    float frame;
    bool first;
    bool second;
    std::size_t records;
  };
  // At its start frame an attack still waits; at its end frame it still
  // runs; past it, it ends and its record goes.
  const Step steps[] = {{5.0f, false, false, 2}, {5.5f, true, true, 2}, {10.0f, true, true, 2},
                        {10.5f, false, true, 1}, {29.0f, false, true, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.frame);
    part->model().setMotionFrame(0, step.frame);
    part->updateTimedAttacks(0.0f);
    EXPECT_EQ(set.slot(1).attackId >= 0, step.first);
    EXPECT_EQ(set.slot(2).attackId >= 0, step.second);
    EXPECT_EQ(part->timedAttacks().size(), step.records);
  }
  part->release();
  EXPECT_EQ(set.slot(2).attackId, -1);
  EXPECT_TRUE(part->timedAttacks().empty());
  EXPECT_FALSE(part->isVisible());
}

}  // namespace
}  // namespace vask::test::chara_parts_model_test
