// Character 24's guardian bits: the fire order and the guards of the
// controller's orders on bare parts; on written models and motions the
// appearance at the carrier's joints, the launch frame, the fly-out, the
// shot and the flight with their effects, and the return; the guardian's
// orders as event packets 41 to 43.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/name_id.h"
#include "game/chara/parts/parts_guardian_bits.h"
#include "game/database/hero_db.h"
#include "game/database/motion_table.h"
#include "tests/game/chara/parts/parts_kinds_world.h"
#include "tests/game/chara/stage_boxes.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test::guardian_bits_test {
namespace {

using ovn::math::Vector4;

constexpr float kFrame = 1.0f / 30.0f;
constexpr std::int32_t kSkill = 77;
const std::int32_t kBits[] = {19, 20, 21, 22};

// The collision world with stage boxes, for the length of a test.
struct Stage {
  Stage() { jux::CollisionManager::create(); }
  ~Stage() {
    boxes.reset();
    jux::CollisionManager::destroy();
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;
  std::unique_ptr<StageBoxes> boxes = std::make_unique<StageBoxes>();
};

class GuardianBitsTest : public PartsKindsWorld {
protected:
  std::vector<std::string> effectNames() const override {
    return {"xb_ch024_act_100_00", "xb_ch024_act_100_01", "xb_ch024_act_100_20", "xb_ch024_act_100_21",
            "xb_ch024_act_101_10", "xb_ch024_act_101_11", "xb_ch024_act_101_00", "xb_ch024_act_101_01",
            "xb_ch024_act_101_02", "xb_ch024_act_101_03"};
  }
  void SetUp() override {
    PartsKindsWorld::SetUp();
    ovn::JsonDocument table;
    table.parse("{\"BASE_MOTION\": [\"MOT_0001\"],"
                " \"PARTS_MOTION\": [\"WEP_0001\", \"WEP_1201\", \"WEP_1202\", \"WEP_1203\", \"WEP_1204\"]}");
    MotionTable::build(table.root());
  }
  void TearDown() override {
    HeroDB::destroyInstance();
    MotionTable::destroy();
    PartsKindsWorld::TearDown();
  }

  // Character 24 with its carrier (the third row, id 2) and the four bits.
  Hero* guardianHero(const char* bitModel = "") {
    std::vector<PartsDescriptor> rows = {partRow(0), partRow(1), partRow(2, bitModel[0] ? "carrier.mdl" : "", "Hips")};
    for (const std::int32_t id : kBits) rows.push_back(partRow(id, bitModel, "Head"));
    hero_ = heroWithParts(24, rows);
    return hero_;
  }
  GuardianBitController* carrier() const { return dynamic_cast<GuardianBitController*>(hero_->getPart(2, -1)); }
  GuardianBit* bit(std::int32_t id) const { return dynamic_cast<GuardianBit*>(hero_->getPart(id, -1)); }
  // One frame of the carrier and the bits, in the slot's order.
  void frame(float dt = kFrame) {
    carrier()->update(dt);
    for (const std::int32_t id : kBits) bit(id)->update(dt);
  }
  // The bits in state 5, by id.
  std::vector<std::int32_t> firing() const {
    std::vector<std::int32_t> ids;
    for (const std::int32_t id : kBits) {
      if (bit(id)->state() == GuardianBit::kFireRequested) ids.push_back(id);
    }
    return ids;
  }

  Hero* hero_ = nullptr;
};

TEST_F(GuardianBitsTest, FireOrdersGoToTheBitsInTheirOrderAndOnlyBitsInPlayTakeThem) {
  guardianHero();
  ASSERT_NE(carrier(), nullptr);
  // Parked bits ignore an order.
  bit(19)->requestFire();
  EXPECT_EQ(bit(19)->state(), GuardianBit::kParked);
  carrier()->appear();
  frame();
  for (const std::int32_t id : kBits) ASSERT_EQ(bit(id)->state(), GuardianBit::kWaitingLaunch) << id;

  const std::vector<std::int32_t> order = {19, 21, 20, 22};
  std::vector<std::int32_t> fired;
  for (int i = 0; i < 4; ++i) {
    carrier()->fireNext();
    for (const std::int32_t id : firing()) {
      if (std::find(fired.begin(), fired.end(), id) == fired.end()) fired.push_back(id);
    }
  }
  EXPECT_EQ(fired, order);
  // They fly out; the fifth order is 19's again.
  frame();
  EXPECT_TRUE(firing().empty());
  carrier()->fireNext();
  EXPECT_EQ(firing(), std::vector<std::int32_t>{19});

  // Withdrawn: the carrier goes idle in two frames, the bits park hidden
  // and take no order.
  carrier()->disappear();
  EXPECT_EQ(carrier()->shotCharaId(), 0);
  for (int i = 0; i < 2; ++i) frame();
  EXPECT_EQ(carrier()->state(), GuardianBitController::kIdle);
  for (const std::int32_t id : kBits) {
    EXPECT_EQ(bit(id)->state(), GuardianBit::kParked) << id;
    EXPECT_FALSE(bit(id)->isVisible()) << id;
  }
  carrier()->fireNext();
  EXPECT_TRUE(firing().empty());
  carrier()->disappear();  // ignored when idle
  EXPECT_EQ(carrier()->state(), GuardianBitController::kIdle);
}

TEST_F(GuardianBitsTest, APauseToTheCurrentValueDoesNothingAndAResumeBringsTheBitsHome) {
  guardianHero();
  carrier()->appear();
  frame();
  carrier()->setPaused(false);  // the current value
  for (const std::int32_t id : kBits) {
    EXPECT_FALSE(bit(id)->isPaused()) << id;
    EXPECT_FALSE(bit(id)->effectPending()) << id;
  }
  carrier()->setPaused(true);
  for (const std::int32_t id : kBits) {
    EXPECT_TRUE(bit(id)->isPaused()) << id;
    EXPECT_TRUE(bit(id)->effectPending()) << id;  // the vanish effect
  }
  // The vanish plays after its delay; the same pause again changes nothing.
  frame();
  ASSERT_NE(effect(bit(19), GuardianBit::kAppearChannel), nullptr);
  EXPECT_EQ(effect(bit(19), GuardianBit::kAppearChannel)->package, package("xb_ch024_act_100_20"));
  EXPECT_EQ(effect(bit(21), GuardianBit::kAppearChannel)->package, package("xb_ch024_act_100_21"));
  carrier()->setPaused(true);
  EXPECT_FALSE(bit(19)->effectPending());
  carrier()->setPaused(false);
  EXPECT_FALSE(bit(19)->isPaused());
  EXPECT_TRUE(bit(19)->effectPending());  // the appear effect
  EXPECT_EQ(bit(19)->motionEntry(), 0);
}

TEST_F(GuardianBitsTest, BitsHangAtTheCarriersJointsLaunchAtTheirFrameFlyOutShootAndComeBack) {
  // The carrier and the bits on the small body; the bits' motions: the
  // appear motion 1 s (frames 0 to 30), the fly-out 0.5 s.
  addBodyModel("carrier.mdl");
  addBodyModel("bit.mdl");
  // Target area: no width, 6 ahead, a flight of 0.5 s; the skill row.
  const ovn::test::DbRecord area =
      ovn::test::DbRecord(96).text(0, "CH024_AS1").f32(40, 6.0f).f32(44, 0.5f);
  addFile(HeroDB::kAdjustPath,
          ovn::test::writeKeyedRecordFile(10, {ovn::test::dbRecordTable("HeroAdjustParameter", 96, {0}, {area})}).bytes);
  auto skill = ovn::test::activeSkillRow(kSkill, "ch024", 1, 1, 1).i32(112, 40).i32(152, 30).i32(192, 20);
  skill.i8(52, 3).i8(62, 2);
  addFile(HeroDB::kParameterPath, ovn::test::writeKeyedRecordFile(10, {ovn::test::heroTable("activeskill", {skill})}).bytes);
  HeroDB::createInstance();
  for (int pass = 0; pass < 1000 && HeroDB::getInstance()->updateLoading(); ++pass) settle();
  ASSERT_NE(HeroDB::getInstance()->findRecord(kSkill), nullptr);

  guardianHero("bit.mdl");
  // The carrier hangs on a body standing at (2, 0, 3) facing +x.
  addBodyModel("body.mdl");
  AnimatedModel& body = make();
  body.loadModel("body.mdl", 0);
  ASSERT_TRUE(build(body));
  hero_->warpTo(Vector4{2.0f, 0.0f, 3.0f, 0.0f});
  hero_->setRotation(Vector4{0.0f, ovn::math::kPi / 2.0f, 0.0f, 0.0f});
  ovn::math::Matrix4 place = ovn::math::matrixIdentity();
  place.row[3] = Vector4{2.0f, 0.0f, 3.0f, 1.0f};
  body.setWorldMatrix(place);
  body.setWorldMatrix(place);
  body.computeJointMatrices();
  carrier()->setFollowModel(&body);
  const std::pair<std::int32_t, const char*> motions[] = {{1, "w1201.mtb"}, {2, "w1202.mtb"}, {3, "w1203.mtb"}, {4, "w1204.mtb"}};
  const float seconds[] = {1.0f, 2.0f, 0.5f, 2.0f};
  for (int i = 0; i < 4; ++i) addResolvedFile(motions[i].second, hipsMotion(0.5f, seconds[i]));
  for (const std::int32_t id : kBits) {
    for (const auto& motion : motions) bit(id)->model().loadMotion(motion.first, motion.second, false);
    ASSERT_TRUE(build(bit(id)->model())) << id;
  }
  // The carrier takes its place on the body's hips (0.5 up) first; its head
  // joint is 1.5 above that.
  frame();
  carrier()->appear();
  carrier()->setShotCharaId(kSkill);
  frame();
  const Vector4 home{2.0f, 2.0f, 3.0f, 0.0f};
  GuardianBit* first = bit(19);
  EXPECT_TRUE(first->isVisible());
  EXPECT_NEAR(first->position().x, home.x, 1e-4f);
  EXPECT_NEAR(first->position().y, home.y, 1e-4f);
  EXPECT_NEAR(first->position().z, home.z, 1e-4f);
  EXPECT_FALSE(first->isLaunched());

  // Bits 19 and 20 launch past frame 10 of their motion, 21 and 22 four
  // frames later past 14, each with its group's appear effect.
  int toFirst = 0;
  while (!bit(19)->isLaunched() && toFirst < 60) {
    frame();
    ++toFirst;
  }
  EXPECT_EQ(toFirst, 11);
  EXPECT_TRUE(bit(20)->isLaunched());
  EXPECT_FALSE(bit(21)->isLaunched());
  ASSERT_NE(effect(bit(19), GuardianBit::kAppearChannel), nullptr);
  EXPECT_EQ(effect(bit(19), GuardianBit::kAppearChannel)->package, package("xb_ch024_act_100_00"));
  EXPECT_EQ(effect(bit(19), GuardianBit::kAppearChannel)->target, &bit(19)->model());
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_TRUE(bit(21)->isLaunched());
  EXPECT_TRUE(bit(22)->isLaunched());
  EXPECT_EQ(effect(bit(21), GuardianBit::kAppearChannel)->package, package("xb_ch024_act_100_01"));

  // Fire: bit 19 flies out towards its hover point, 1 to the hero's right
  // (facing +x: -z) and 1.5 up, ...
  carrier()->fireNext();
  int frames = 0;
  while (first->state() != GuardianBit::kBack && frames < 60) {
    frame();
    ++frames;
  }
  ASSERT_EQ(first->state(), GuardianBit::kBack);
  EXPECT_LT(first->position().z, home.z - 0.3f);
  EXPECT_GT(first->position().y, home.y + 0.5f);
  // ... and shoots from there at the area 6 ahead of the hero.
  ASSERT_EQ(launched_.size(), 1u);
  const ShotLaunchParam& shot = launched_[0];
  EXPECT_EQ(shot.shotId, ovn::crc32String("CH24_AS_1_1"));
  EXPECT_LT(shot.position.z, home.z - 0.3f);
  EXPECT_GT(shot.position.y, home.y + 0.5f);
  EXPECT_EQ(shot.hitFloat4, 40.0f);
  EXPECT_EQ(shot.hitFloat6, 30.0f);
  EXPECT_EQ(shot.hitFloat5, 20.0f);
  EXPECT_EQ(shot.alignmentId, 2);
  EXPECT_EQ(shot.hitInt2, 3);
  EXPECT_EQ(shot.hitByte3, kSkill);
  EXPECT_EQ(shot.extraWord, 2);
  EXPECT_NE(shot.hitSerial, 0u);
  EXPECT_EQ(first->flightMode(), GuardianBit::kFlying);
  const Vector4 target{8.0f, 0.0f, 3.0f, 0.0f};
  const Vector4 path = target - shot.position;
  const float distance = std::sqrt(path.x * path.x + path.y * path.y + path.z * path.z);
  EXPECT_NEAR(first->flightSpeed(), distance / 0.5f, 1e-3f);
  ASSERT_NE(effect(first, GuardianBit::kTrailChannel), nullptr);
  EXPECT_EQ(effect(first, GuardianBit::kTrailChannel)->package, package("xb_ch024_act_101_10"));

  // The flight arrives when its 0.5 s are up, then waits a second landed.
  int flown = 1;
  while (first->flightMode() == GuardianBit::kFlying && flown < 60) {
    frame();
    ++flown;
  }
  EXPECT_NEAR(static_cast<float>(flown), 15.0f, 1.0f);
  EXPECT_EQ(first->flightMode(), GuardianBit::kLanded);
  const float step = first->flightSpeed() * kFrame;
  EXPECT_NEAR(first->position().x, target.x, step);
  EXPECT_NEAR(first->position().y, target.y, step);
  EXPECT_NEAR(first->position().z, target.z, step);
  for (int i = 0; i < 29; ++i) frame();
  EXPECT_EQ(first->flightMode(), GuardianBit::kLanded);
  for (int i = 0; i < 2; ++i) frame();
  EXPECT_EQ(first->flightMode(), GuardianBit::kAtHome);
  EXPECT_NEAR(first->position().x, home.x, 1e-3f);
  EXPECT_NEAR(first->position().y, home.y, 1e-3f);
  EXPECT_EQ(first->motionEntry(), 0);
  // Without a skill row the next bit flies but shoots nothing; a wall 2
  // ahead stops it with the wall impact of its group and the landing wait.
  Stage stage;
  stage.boxes->add(Vector4{4.5f, 6.0f, 3.0f, 0.0f}, 1.0f, 6.0f, 10.0f);
  carrier()->setShotCharaId(0);
  carrier()->fireNext();
  GuardianBit* second = bit(21);
  for (int i = 0; i < 60 && second->state() != GuardianBit::kBack; ++i) frame();
  EXPECT_EQ(launched_.size(), 1u);
  for (int i = 0; i < 30 && second->flightMode() == GuardianBit::kFlying; ++i) frame();
  EXPECT_EQ(second->flightMode(), GuardianBit::kLanded);
  EXPECT_NEAR(second->position().x, 4.0f, 1e-3f);
  EXPECT_FLOAT_EQ(second->flightTime(), 1.0f);
  ASSERT_NE(effect(second, GuardianBit::kImpactChannel), nullptr);
  EXPECT_EQ(effect(second, GuardianBit::kImpactChannel)->package, package("xb_ch024_act_101_03"));
  // The trail was let expire.
  ASSERT_NE(effect(second, GuardianBit::kTrailChannel), nullptr);
  EXPECT_EQ(effect(second, GuardianBit::kTrailChannel)->currentFrame, ovn::EffectPlayRequest::kExpiring);
}

TEST_F(GuardianBitsTest, APartOnTheMovingCarrierStandsAtItsJointOfTheSameFrame) {
  // The hidden carrier hangs on a body's hips (0.5 up); a shown part hangs
  // on the carrier's head joint (1.5 above that). The body walks 1 along x
  // each frame, placed after its joint pass (its joints one placement
  // behind) or before it; the hero's own two passes update the parts.
  addBodyModel("carrier.mdl");
  addBodyModel("bit.mdl");
  addBodyModel("body.mdl");
  for (const bool placedFirst : {false, true}) {
    SCOPED_TRACE(placedFirst);
    hero_ = heroWithParts(24, {partRow(0), partRow(1), partRow(2, "carrier.mdl", "Hips"), partRow(3, "bit.mdl", "Head")});
    CharaPartsModel* hanging = hero_->getPart(3, -1);
    ASSERT_NE(carrier(), nullptr);
    ASSERT_NE(hanging, nullptr);
    ASSERT_TRUE(hanging->follows(carrier()->model()));
    hanging->setVisible(true, false, 0);
    AnimatedModel& body = make();
    body.loadModel("body.mdl", 0);
    ASSERT_TRUE(build(body));
    carrier()->setFollowModel(&body);
    const std::int32_t head = carrier()->model().controller()->findJoint("Head");
    ASSERT_GE(head, 0);
    for (int i = 0; i < 3; ++i) {
      const ovn::math::Matrix4 place = ovn::math::translationMatrix(Vector4{static_cast<float>(i), 0.0f, 3.0f, 0.0f});
      if (placedFirst) body.setWorldMatrix(place);
      body.computeJointMatrices();
      if (!placedFirst) body.setWorldMatrix(place);
      hero_->updateParts(kFrame, true);
      hero_->updateParts(kFrame, false);
      const Vector4 joint = carrier()->model().controller()->getJointMatrix(head)->row[3];
      EXPECT_NEAR(joint.x, static_cast<float>(i), 1e-4f) << i;
      EXPECT_NEAR(joint.y, 2.0f, 1e-4f) << i;
      EXPECT_NEAR(hanging->position().x, joint.x, 1e-4f) << i;
      EXPECT_NEAR(hanging->position().y, joint.y, 1e-4f) << i;
      EXPECT_NEAR(hanging->position().z, 3.0f, 1e-4f) << i;
    }
  }
}

TEST_F(GuardianBitsTest, TheGuardiansOrdersTravelAsFourBytePackets) {
  goOnline();
  guardianHero();
  hero_->addActorFlags(ActorBase::kActorNetworkSynced);
  hero_->setNetIndices(0, 0);
  ASSERT_TRUE(hero_->isNetworkLocal());
  struct Case {
    std::int32_t type;
    std::int32_t value;
  };
  const auto expectSent = [](const std::vector<Case>& cases) {
    std::vector<Case> sent;
    for (const ovn::test::QueuedPacket& q : ovn::test::queuedPackets()) {
      ASSERT_EQ(q.payload.size(), 4u);
      const std::int32_t value = q.payload[0] | q.payload[1] << 8 | q.payload[2] << 16 | q.payload[3] << 24;
      // One to each of the two other members.
      if (sent.empty() || sent.back().type != q.type || sent.back().value != value) sent.push_back({q.type, value});
    }
    ASSERT_EQ(sent.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(sent[i].type, cases[i].type) << i;
      EXPECT_EQ(sent[i].value, cases[i].value) << i;
    }
    ovn::PacketManager::getInstance()->clearQueues();
  };
  hero_->setGuardianStopped(false, true);
  hero_->fireGuardian(true);
  hero_->setGuardianPaused(true, true);
  expectSent({{Hero::kEventTypeGuardian, 0}, {Hero::kEventTypeGuardianAttack, 0}, {Hero::kEventTypeGuardianPause, 1}});
  // A pause to the paused value is no order; the peers' copies send nothing.
  hero_->setGuardianPaused(true, true);
  hero_->setGuardianStopped(true, false);
  expectSent({});
}

}  // namespace
}  // namespace vask::test::guardian_bits_test
