// The parts of a model actor's slots: made from the setup record's
// attachment records during set-up, attached and shown by their own state,
// their shown states kept per id bit for network play, and placed at their
// joint.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/name_id.h"
#include "game/actor/actor_add_effect.h"
#include "game/chara/control/controller_base.h"
#include "game/database/hero_db.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

class ModelPartsTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    ovn::test::ModelSetupSpec spec;
    spec.modelFile = "hero.mdl";
    spec.motions = {{"m0.mtb", "MOT_0001"}};
    const auto part = [](std::int32_t id, const char* model) {
      ovn::test::ModelSetupAttachmentSpec a;
      a.id = id;
      a.modelName = model;
      a.attachJoint = "Head";
      a.offset[1] = 0.25f;
      return a;
    };
    // A repeated id and a blank name are left out.
    spec.attachments = {part(1, "hero.mdl"), part(33, "hero.mdl"), part(-2, "hero.mdl"), part(1, "hero.mdl"),
                        part(5, "   ")};
    addFile("parts.msr", ovn::test::writeModelSetup(spec));
  }
};

TEST_F(ModelPartsTest, PartsComeFromTheRecordAndIdsOutsideTheMaskHaveNoBit) {
  TestModelActor* actor = makeReady("parts.msr");
  ASSERT_EQ(actor->getPartCount(-1), 3u);
  CharaPartsModel* one = actor->getPart(1, -1);
  CharaPartsModel* other = actor->getPart(33, -1);
  CharaPartsModel* negative = actor->getPart(-2, -1);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(one->setupStepIndex(), 7);
  EXPECT_STREQ(one->modelLabel(), "hero.mdl");
  EXPECT_FALSE(one->isVisible());  // attached hidden
  EXPECT_EQ(ActorSimpleModel::partBit(31), 0x80000000u);
  EXPECT_EQ(ActorSimpleModel::partBit(32), 0u);
  EXPECT_EQ(ActorSimpleModel::partBit(33), 0u);
  EXPECT_EQ(ActorSimpleModel::partBit(-2), 0u);

  // Hidden parts clear their bit; the negative id has none to clear.
  actor->updateParts(1.0f / 30.0f, false);
  EXPECT_EQ(actor->getPartVisibleMask(), ~0x2u);
  // Part 1 shown sets the bit; part 33 (hidden) leaves it alone.
  one->setVisible(true, false, 0);
  actor->updateParts(1.0f / 30.0f, true);
  EXPECT_EQ(actor->getPartVisibleMask(), 0xFFFFFFFFu);
  actor->updateParts(1.0f / 30.0f, false);
  EXPECT_EQ(actor->getPartVisibleMask(), 0xFFFFFFFFu);

  // Driven by the network, the actor records nothing: the mask is the peer's.
  actor->addController(new ("ControllerBase") ControllerBase(actor, CON_NETWORK));
  actor->changeController(CON_NETWORK);
  actor->hook232(0x2u);
  actor->updateParts(1.0f / 30.0f, false);
  actor->updateParts(1.0f / 30.0f, true);
  EXPECT_EQ(actor->getPartVisibleMask(), 0x2u);
}

TEST_F(ModelPartsTest, TheHighlightMarksTheModelsOfEverySlotAndPart) {
  TestModelActor* actor = make("parts.msr", 2);
  actor->setModelFile("hero.msr", 1);
  ASSERT_TRUE(setUp(actor));
  ASSERT_EQ(actor->getPartCount(0), 3u);
  actor->setHighlight(7, true, 0);
  for (const std::int32_t slot : {0, 1}) {
    EXPECT_EQ(actor->getModel(slot)->markerValue_, 7) << slot;
    EXPECT_TRUE(actor->getModel(slot)->markerFlag_) << slot;
  }
  for (std::uint32_t i = 0; i < actor->getPartCount(0); ++i) {
    EXPECT_EQ(actor->getPartAt(static_cast<std::int32_t>(i), 0)->model().markerValue_, 7) << i;
    EXPECT_TRUE(actor->getPartAt(static_cast<std::int32_t>(i), 0)->model().markerFlag_) << i;
  }
  actor->setHighlight(0, false, 0);
  EXPECT_EQ(actor->getPartAt(0, 0)->model().markerValue_, 0);
  EXPECT_FALSE(actor->getModel(1)->markerFlag_);
}

TEST_F(ModelPartsTest, APartFollowsItsJointWithItsOffset) {
  TestModelActor* actor = makeReady("parts.msr");
  actor->setPosition(Vector4{2, 0, 0, 0});
  CharaPartsModel* one = actor->getPart(1, -1);
  one->setVisible(true, false, 0);
  // Shown parts of an actor that is not the player update in its draw.
  for (int i = 0; i < 3; ++i) {
    frame(actor);
    actor->drawBody(1.0f / 30.0f);
  }
  AnimatedModel* body = actor->getModel(-1);
  const ovn::math::Matrix4* head = body->controller()->getJointMatrix(body->controller()->findJoint("Head"));
  ASSERT_NE(head, nullptr);
  // The joint moved onto the body's current placement, plus the offset.
  EXPECT_NEAR(one->model().worldMatrix().row[3].x, 2.0f, 1e-4f);
  EXPECT_NEAR(one->model().worldMatrix().row[3].y, head->row[3].y + 0.25f, 1e-4f);
  EXPECT_EQ(actor->getPartModel(1, -1), &one->model());
  EXPECT_EQ(actor->getPartModel(7, -1), nullptr);
  // The parts go with their slot.
  actor->destroyParts(0);
  EXPECT_EQ(actor->getPartCount(0), 0u);
}

class SpecialPositionTest : public ModelPartsTest {
protected:
  void SetUp() override {
    ModelPartsTest::SetUp();
    // Offset (0, 1, 2), turned 90 degrees about y.
    const ovn::test::DbRecord record =
        ovn::test::DbRecord(96).text(0, "CH001_AS1").f32(8, 0.0f).f32(12, 1.0f).f32(16, 2.0f).f32(24, 90.0f);
    addFile(HeroDB::kAdjustPath,
            ovn::test::writeKeyedRecordFile(10, {ovn::test::dbRecordTable("HeroAdjustParameter", 96, {0}, {record})})
                .bytes);
    HeroDB::createInstance();
    HeroDB* heroes = HeroDB::getInstance();
    ASSERT_NE(heroes, nullptr);
    for (int pass = 0; pass < 1000 && heroes->updateLoading(); ++pass) settle();
  }
  void TearDown() override {
    HeroDB::destroyInstance();
    ModelPartsTest::TearDown();
  }
};

TEST_F(SpecialPositionTest, APartNamedByItsKeyStandsAtTheRecordTurnedWithTheActor) {
  TestModelActor* actor = makeReady("parts.msr");
  actor->warpTo(Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  actor->setRotation(Vector4{0.0f, ovn::math::kPi / 2.0f, 0.0f, 0.0f});
  // "SUB_WEAPON" is weapon 1 of every character.
  const auto key = static_cast<std::int32_t>(ovn::crc32String("SUB_WEAPON"));
  const auto position = static_cast<std::int32_t>(ovn::crc32String("CH001_AS1"));

  // Keys naming no part of the slot ("MAIN_WEAPON" is weapon 0) or no
  // weapon, and positions without a record, change nothing.
  for (const char* other : {"MAIN_WEAPON", "NO_WEAPON"}) {
    actor->placePartAtSpecialPosition(static_cast<std::int32_t>(ovn::crc32String(other)), position);
  }
  actor->placePartAtSpecialPosition(key, static_cast<std::int32_t>(ovn::crc32String("CH001_AS2")));
  CharaPartsModel* part = actor->getPart(1, -1);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->placementId(), 0u);
  EXPECT_NE(part->flags() & CharaPartsModel::kFlagFollowsJoint, 0u);

  actor->placePartAtSpecialPosition(key, position);
  EXPECT_EQ(part->placementId(), static_cast<std::uint32_t>(position));
  EXPECT_EQ(part->flags() & CharaPartsModel::kFlagFollowsJoint, 0u);
  EXPECT_EQ(part->position().x, 5.0f);
  EXPECT_EQ(part->placementOffset().z, 2.0f);
  // The offset turned with the actor: forward (z) becomes x.
  EXPECT_NEAR(part->extraOffset().x, 2.0f, 1e-5f);
  EXPECT_NEAR(part->extraOffset().y, 1.0f, 1e-5f);
  EXPECT_NEAR(part->extraOffset().z, 0.0f, 1e-5f);
  // Facing x (the record's 90 degrees), turned 90 more: facing -z.
  EXPECT_NEAR(std::fabs(part->angles().y), ovn::math::kPi, 1e-4f);
  EXPECT_EQ(actor->getPart(33, -1)->placementId(), 0u);
}

TEST_F(ModelPartsTest, AColourFadeEndingRestoresThePartsToo) {
  TestModelActor* actor = makeReady("parts.msr");
  ActorAddEffect* registry = ActorAddEffect::createInstance(root_);
  ASSERT_NE(registry, nullptr);
  ColourFadeDesc fade;
  fade.target = Vector4{1, 0, 0, 1};
  AddEffectRequest request;
  request.kind = 5;
  request.actor = actor;
  request.entryFlags = ActorAddEffect::kColourFade;
  request.fade = &fade;
  ASSERT_NE(registry->add(request), 0);
  for (std::uint32_t i = 0; i < actor->getPartCount(0); ++i) {
    actor->getPartAt(static_cast<std::int32_t>(i), 0)->model().setModelColour(0.5f, 0.25f, 0.0f);
  }
  registry->removeFor(actor, 5, 0, true);
  for (std::uint32_t i = 0; i < actor->getPartCount(0); ++i) {
    const Vector4 colour = actor->getPartAt(static_cast<std::int32_t>(i), 0)->model().getModelColour();
    EXPECT_EQ(colour.x, 1.0f) << i;
    EXPECT_EQ(colour.z, 1.0f) << i;
  }
}

}  // namespace
}  // namespace vask::test
