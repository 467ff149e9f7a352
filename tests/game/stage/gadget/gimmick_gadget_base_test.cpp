// The gimmick intermediate class: its actor bit, break requests reaching a
// kind's put-down with the explosion, and the group's area side.

#include "game/stage/gadget/gimmick_gadget_base.h"

#include "game/database/stage_data.h"
#include "tests/game/stage/gadget/gadget_fixture.h"

namespace vask::test {
namespace {

// Records putDown calls instead of acting on them: the count tells one break from several, and
// exploded holds the argument of the latest call.
class PutDownGimmick : public GimmickGadgetBase {
public:
  using GimmickGadgetBase::GimmickGadgetBase;
  void putDown(bool explode) override {
    ++putDowns;
    exploded = explode;
  }
  int putDowns = 0;
  bool exploded = false;
};

class GimmickGadgetBaseTest : public GadgetFixture {
protected:
  // Each gimmick gets the same name and so the same name hash. A test that addresses one of two by
  // hash has to rename the other first.
  PutDownGimmick* addGimmick(GadgetGroup* group) {
    return new ("Gadget") PutDownGimmick(group, "gimmick", ActorBase::kCategoryGadget, group->id(), 1);
  }
  // Outlives the manager, which keeps a pointer to it.
  StageData stage_;
};

TEST_F(GimmickGadgetBaseTest, MarksItsActorsAndForwardsBreakToPutDown) {
  GadgetGroup* group = manager_->addGroup("G1");
  ASSERT_NE(group, nullptr);
  PutDownGimmick* gimmick = addGimmick(group);
  EXPECT_TRUE(gimmick->getClassBits() & ActorBase::kClassGimmick);
  EXPECT_FALSE(gimmick->hasActorFlag(ActorBase::kActorInvincible));  // attacks reach it
  EXPECT_EQ(gimmick->getKindFlag(), 0);
  EXPECT_TRUE(gimmick->soundHandle_.isEmpty());

  // The request goes in through the base pointer, as from a caller that knows only GadgetBase, so
  // it has to reach the override by virtual dispatch.
  GadgetBase* asBase = gimmick;
  asBase->requestBreak();
  EXPECT_EQ(gimmick->putDowns, 1);
  EXPECT_TRUE(gimmick->exploded);
}

TEST_F(GimmickGadgetBaseTest, GroupAreaValueIsTheSideOfTheGroupsArea) {
  GadgetGroup* group = manager_->addGroup("A7");
  ASSERT_NE(group, nullptr);
  PutDownGimmick* gimmick = addGimmick(group);
  EXPECT_EQ(gimmick->groupAreaValue(), -1);  // no stage data

  // Areas are matched by the CRC of the group's name, so slot 3 answers for A7. The gimmick was
  // built before this data arrived, so its side cannot be fixed at construction.
  stage_.areas[3].resourceId = ovn::crc32String("A7");
  stage_.areas[3].areaSide_ = 2;
  stage_.areas[19].resourceId = ovn::crc32String("A9");
  stage_.areas[19].areaSide_ = 1;
  manager_->addSupportBarrage(&stage_);
  EXPECT_EQ(gimmick->groupAreaValue(), 2);

  PutDownGimmick* other = addGimmick(manager_->addGroup("A9"));
  EXPECT_EQ(other->groupAreaValue(), 1);  // the last of the 20 entries
  PutDownGimmick* none = addGimmick(manager_->addGroup("B1"));
  EXPECT_EQ(none->groupAreaValue(), -1);
}

TEST_F(GimmickGadgetBaseTest, HealthPacketsSetTheNamedGadgetsHealth) {
  GadgetGroup* group = manager_->addGroup("G1");
  ASSERT_NE(group, nullptr);
  PutDownGimmick* gimmick = addGimmick(group);
  PutDownGimmick* other = addGimmick(group);
  other->setName("other");
  // Current health comes first and the maximum second, here 30 of 80. The gimmick renamed above
  // has another hash and keeps its maximum of 1.
  GimmickGadgetBase::applyHealthPacket(30.0f, 80.0f, gimmick->getNameHash());
  EXPECT_EQ(gimmick->getStatus()->getMaxHp(), 80.0f);
  EXPECT_EQ(gimmick->getStatus()->getHp(), 30.0f);
  EXPECT_EQ(other->getStatus()->getMaxHp(), 1.0f);

  GimmickGadgetBase::applyHealthPacket(5.0f, 5.0f, ovn::crc32String("nobody"));  // no such gadget
  EXPECT_EQ(gimmick->getStatus()->getHp(), 30.0f);
}

}  // namespace
}  // namespace vask::test
