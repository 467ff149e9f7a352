// The lean pose under the stick, character 24's guardian part and its
// packets, and the follow mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/actor/actor_packets.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/parts/parts_guardian_bits.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/online_enemy_table.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/game/net/net_matching_fixture.h"

namespace vask::test {
namespace {

// Calls hero methods directly on heroes of a small test world, with no frame loop running, and
// reads the result after each call. The lean tests write the stick into the controller's command
// input, which updateLeanPose then uses. The packet tests hand raw bytes to
// EventPacketManager::dispatch with a sender number and a length, after raising the session flag
// and switching on the hero's event receivers. Refused packets go out before or around one good
// packet, so the final state or count shows which of them got through.
constexpr float kLeanStep = 1.0f / 30.0f;

class HeroLeanTest : public ::testing::Test {
protected:
  // The receivers are switched through a static call and not tied to one hero, so they would stay
  // on for the next test. TearDown runs before world_ is destroyed, and also after a failed
  // ASSERT.
  void TearDown() override { Hero::setEventReceivers(false); }
  // Holds the stick at heading yaw (full deflection).
  static void holdStick(Hero* hero, float yaw) {
    // The input is a reference into the controller, so the stick stays held over later updates
    // until a test overwrites it. The yaw is in radians and goes into the heading's y component.
    InputRecord& input = hero->getController()->getCommandInput();
    input.stickAmount = 1.0f;
    input.stickHeading = ovn::math::Vector4{0.0f, yaw, 0.0f, 0.0f};
  }
  // Character 24 with its parts 0 to 22 built.
  Hero* guardianHero() {
    Hero* hero = world_.hero(24, 0);
    // The descriptors go into slot 0 before createPartsFor is called. The tests later look parts
    // up by these ids, such as 2 for the carrier and 3, 14 and 15 for the swords check.
    for (std::int32_t id = 0; id <= 22; ++id) {
      PartsDescriptor definition;
      definition.id = id;
      hero->slotAt(0)->attachments.push(definition);
    }
    hero->createPartsFor(24, 0);
    return hero;
  }
  static GuardianBitController* carrierOf(Hero* hero) {
    // The cast gives null when part 2 is absent or of another class, so callers assert the result
    // before using it.
    return dynamic_cast<GuardianBitController*>(hero->getPart(2, -1));
  }

  HeroManagerWorld world_;
};

TEST_F(HeroLeanTest, TheLeanFollowsTheStickAtThreePerSecondAndHoldsWithoutIt) {
  Hero* hero = world_.hero(1, 0);
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(hero->getController(), nullptr);
  // Not running: nothing moves.
  holdStick(hero, ovn::math::kPi * 0.5f);
  hero->updateLeanPose(kLeanStep);
  EXPECT_FLOAT_EQ(hero->getLean(), 0.0f);

  // Owner motion 0 sets the lean pose running; the stick set above is still held.
  hero->playOwnerMotion(0);
  EXPECT_TRUE(hero->isLeanPoseRunning());
  // A right angle to the facing: a full lean after a third of a second.
  for (int i = 0; i < 5; ++i) hero->updateLeanPose(kLeanStep);
  // Five steps of 1/30 s at 3 per second make 5 x 0.1 = 0.5. A stick at positive yaw leans to the
  // negative side.
  EXPECT_NEAR(hero->getLean(), -0.5f, 1e-4f);
  for (int i = 0; i < 5; ++i) hero->updateLeanPose(kLeanStep);
  EXPECT_NEAR(hero->getLean(), -1.0f, 1e-4f);
  // An eleventh step would reach -1.1 without the limit at a full lean.
  hero->updateLeanPose(kLeanStep);
  EXPECT_FLOAT_EQ(hero->getLean(), -1.0f);
  // The stick let go: the lean stays.
  hero->getController()->getCommandInput().stickAmount = 0.0f;
  hero->updateLeanPose(kLeanStep);
  EXPECT_FLOAT_EQ(hero->getLean(), -1.0f);
  // The other side, beyond a right angle, is still a full lean.
  holdStick(hero, -ovn::math::kPi * 0.75f);
  // From -1 to 1 is a way of 2, which takes exactly these 20 steps of 0.1. A lean taken from the
  // sine of the 135 degree heading would stop near 0.71.
  for (int i = 0; i < 20; ++i) hero->updateLeanPose(kLeanStep);
  EXPECT_NEAR(hero->getLean(), 1.0f, 1e-4f);
  hero->stopLeanPose();
  EXPECT_FALSE(hero->isLeanPoseRunning());
}

TEST_F(HeroLeanTest, TheGuardianPartAppearsFiresPausesAndWithdraws) {
  Hero* hero = guardianHero();
  GuardianBitController* carrier = carrierOf(hero);
  ASSERT_NE(carrier, nullptr);
  hero->setGuardianStopped(false, true);
  EXPECT_EQ(carrier->state(), GuardianBitController::kAppearRequested);
  hero->fireGuardian(true);
  hero->fireGuardian(true);
  // Each shot moves the next bit on by one. No update has run since the appear request, so shots
  // count before the appearance has played.
  EXPECT_EQ(carrier->nextBit(), 2);
  hero->setGuardianPaused(true, true);
  EXPECT_TRUE(carrier->isPaused());
  // The withdrawal is asked for while the carrier is still paused, and the pause must not hold it
  // back.
  hero->setGuardianStopped(true, true);
  EXPECT_EQ(carrier->state(), GuardianBitController::kDisappearRequested);
  hero->drawGuardianSwords();
  // Parts 3 and 14 show after the draw while 15 stays hidden, although the hero has parts up to
  // 22.
  EXPECT_TRUE(hero->getPart(3, -1)->isVisible());
  EXPECT_TRUE(hero->getPart(14, -1)->isVisible());
  EXPECT_FALSE(hero->getPart(15, -1)->isVisible());

  // Another kind has no guardian: nothing happens.
  Hero* other = world_.hero(1, 0);
  // No expectation follows: the calls only have to return on a hero that has no carrier.
  other->setGuardianStopped(false, true);
  other->fireGuardian(true);
  other->drawGuardianSwords();
}

TEST_F(HeroLeanTest, GuardianPacketsAreTakenOnlyFromTheMemberWhoseHeroItIs) {
  NetTask::create(world_.root)->setSessionFlag(true);
  Hero::setEventReceivers(true);
  Hero* hero = guardianHero();
  // The synced flag, the member index and the network controller are all set before the check that
  // the hero is network driven. Member 2 becomes the sender whose packets it takes.
  hero->addActorFlags(ActorBase::kActorNetworkSynced);
  hero->setNetIndices(2, 0);
  hero->changeController(CON_NETWORK);
  ASSERT_TRUE(hero->isNetworkDriven());
  GuardianBitController* carrier = carrierOf(hero);
  ASSERT_NE(carrier, nullptr);
  // The payload is a four-byte integer with the flag's value: 0 in the guardian packet asks for
  // the appearance, as setGuardianStopped(false) does.
  const std::int32_t shown = 0;
  const std::int32_t paused = 1;
  // Another member, a short packet, a long one: nothing.
  EventPacketManager::dispatch(Hero::kEventTypeGuardian, 3, &shown, sizeof shown);
  EventPacketManager::dispatch(Hero::kEventTypeGuardian, 2, &shown, 3);
  // Five zero bytes begin with a valid appear request, so only an exact length check refuses them.
  const std::uint8_t longer[5] = {};
  EventPacketManager::dispatch(Hero::kEventTypeGuardian, 2, longer, sizeof longer);
  EventPacketManager::dispatch(Hero::kEventTypeGuardian, -1, &shown, sizeof shown);
  EXPECT_EQ(carrier->state(), GuardianBitController::kIdle);
  EventPacketManager::dispatch(Hero::kEventTypeGuardian, 2, &shown, sizeof shown);
  EXPECT_EQ(carrier->state(), GuardianBitController::kAppearRequested);
  EventPacketManager::dispatch(Hero::kEventTypeGuardianAttack, 5, &shown, sizeof shown);
  EventPacketManager::dispatch(Hero::kEventTypeGuardianAttack, 2, &shown, sizeof shown);
  // Had the packet of member 5 been taken too, the next bit would be 2.
  EXPECT_EQ(carrier->nextBit(), 1);
  EventPacketManager::dispatch(Hero::kEventTypeGuardianPause, 2, &paused, sizeof paused);
  EXPECT_TRUE(carrier->isPaused());
}

// A part that records the motion records it is given.
class RecordingPart final : public CharaPartsModel {
public:
  explicit RecordingPart(const PartsDescriptor& descriptor) : CharaPartsModel(descriptor) {}
  // The base class is not called, so a record is only noted and no motion plays.
  void applyMotionRecord(const PartsMotionRecord& record) override { applied.push_back(record.motion); }
  std::vector<std::uint16_t> applied;
};

// An actor standing in for a network enemy: counts the motion events it
// is handed.
class MotionEventActor final : public ActorBase {
public:
  explicit MotionEventActor(ovn::TaskBase* parent) : ActorBase(parent, "ENEMY", kCategoryEnemy) {}
  void registerStates() override {}
  bool readSyncMotionB(const std::uint8_t* event) override {
    // The motion number is read low byte first from bytes 4 and 5: 0x2C, 0x01 gives 300. The event
    // comes without a length, so it must hold at least six bytes.
    motions.push_back(static_cast<std::uint16_t>(event[4] | event[5] << 8));
    return true;
  }
  std::vector<std::uint16_t> motions;
};

TEST_F(HeroLeanTest, APartMotionNamingANetworkEnemyGoesToTheEnemyRegisteredUnderIt) {
  NetTask::create(world_.root)->setSessionFlag(true);
  NetMatching::createInstance();
  // Member 2 hosts and drives the network enemies.
  const ovn::test::MatchingStub room(1, 2, {1, 2, 3});
  Hero::setEventReceivers(true);
  auto* enemy = new ("MotionEventActor") MotionEventActor(world_.root);
  test::registerNetEnemiesUpTo(*NetMatching::getInstance(), 20);
  // The record's net index 20 leads to this actor through the table; 21 is left without an enemy
  // for the last packet.
  OnlineEnemyTable::registerEnemy(enemy->getSelfHandle(), 20);
  PartsMotionRecord record;
  record.netIndex = 20;
  record.partId = 255;
  record.motion = 4;
  std::uint8_t payload[kPartsMotionRecordSize + 1] = {};
  writePartsMotionRecord(payload, record);
  EventPacketManager::dispatch(kEventTypeActorMotionEx, 2, payload, kPartsMotionRecordSize + 1);
  EventPacketManager::dispatch(kEventTypeActorMotionEx, 3, payload, kPartsMotionRecordSize);  // not the host
  EventPacketManager::dispatch(kEventTypeActorMotionEx, 2, payload, kPartsMotionRecordSize);
  // Byte 0 of the written record is the net index, so this changes the target and leaves the rest
  // valid.
  payload[0] = 21;  // no enemy there
  EventPacketManager::dispatch(kEventTypeActorMotionEx, 2, payload, kPartsMotionRecordSize);
  // The refused packets carry motion 4 as well, so one taken wrongly would add a second entry.
  EXPECT_EQ(enemy->motions, std::vector<std::uint16_t>{4});
  // An ASSERT that failed above would return before this line and leave the instance to the next
  // test; the checks here are EXPECTs for which the test runs on.
  NetMatching::destroyInstance();
}

TEST_F(HeroLeanTest, PartMotionsAndHeldReleasesAreTakenOnlyFromTheDrivingMemberAtTheirLength) {
  NetTask::create(world_.root)->setSessionFlag(true);
  Hero::setEventReceivers(true);
  Hero* hero = world_.hero(1, 0);
  // Held while it was driven here (a network-driven hero holds nothing).
  Hero* caught = world_.hero(2, 1);
  ASSERT_NE(caught, nullptr);
  hero->holdActor(caught);
  ASSERT_EQ(hero->getHeldActorCount(), 1u);
  hero->addActorFlags(ActorBase::kActorNetworkSynced);
  hero->setNetIndices(2, 0);
  hero->changeController(CON_NETWORK);
  ASSERT_TRUE(hero->isNetworkDriven());
  PartsDescriptor descriptor;
  descriptor.id = 6;
  auto* part = new ("SM_PARTS") RecordingPart(descriptor);
  // The part is put straight into slot 0, where a record with part id 6 finds it by its
  // descriptor's id.
  hero->slotAt(0)->parts.push(part);

  PartsMotionRecord record;
  record.netIndex = 2;
  record.partId = 6;
  record.motion = 9;
  std::uint8_t payload[kPartsMotionRecordSize + 1] = {};
  writePartsMotionRecord(payload, record);
  // Short, long, another member, and a member naming another's hero.
  EventPacketManager::dispatch(kEventTypeActorMotionEx, 2, payload, kPartsMotionRecordSize - 1);
  EventPacketManager::dispatch(kEventTypeActorMotionEx, 2, payload, kPartsMotionRecordSize + 1);
  EventPacketManager::dispatch(kEventTypeActorMotionEx, 3, payload, kPartsMotionRecordSize);
  payload[0] = 3;
  // Sender and net index agree here, but the hero belongs to member 2, so its part must get
  // nothing.
  EventPacketManager::dispatch(kEventTypeActorMotionEx, 3, payload, kPartsMotionRecordSize);
  // A part the hero lacks.
  record.partId = 7;
  // Writing the record again also puts net index 2 back into byte 0, which leaves the part id as
  // the only mismatch.
  writePartsMotionRecord(payload, record);
  EventPacketManager::dispatch(kEventTypeActorMotionEx, 2, payload, kPartsMotionRecordSize);
  EXPECT_TRUE(part->applied.empty());
  record.partId = 6;
  writePartsMotionRecord(payload, record);
  EventPacketManager::dispatch(kEventTypeActorMotionEx, 2, payload, kPartsMotionRecordSize);
  EXPECT_EQ(part->applied, std::vector<std::uint16_t>{9});

  // Packet 39: the sender's hero lets go of what it holds.
  const std::uint8_t clear[kClearHeldPacketSize + 1] = {};
  EventPacketManager::dispatch(kEventTypeClearHeld, 3, clear, kClearHeldPacketSize);
  EventPacketManager::dispatch(kEventTypeClearHeld, 2, clear, kClearHeldPacketSize + 1);
  // The first packet has the wrong sender and the second is one byte too long; either one taken
  // would have emptied the list.
  EXPECT_EQ(hero->getHeldActorCount(), 1u);
  EventPacketManager::dispatch(kEventTypeClearHeld, 2, clear, kClearHeldPacketSize);
  EXPECT_EQ(hero->getHeldActorCount(), 0u);
}

TEST_F(HeroLeanTest, TheFollowModeOnlyFlagsAHeroAndHandsAMasterOver) {
  Hero* hero = world_.hero(1, 0);
  // For an ordinary hero the call only raises or clears the request flag, and the mode stays 0.
  hero->setFollowMode(true, 0, 0);
  EXPECT_TRUE(hero->getFlags5() & Hero::kFollowRequested);
  EXPECT_EQ(hero->getFollowMode(), 0);
  hero->setFollowMode(false, 0, 0);
  EXPECT_FALSE(hero->getFlags5() & Hero::kFollowRequested);

  Hero* master = world_.hero(301, 0);
  ASSERT_NE(master, nullptr);
  // Character 301 is a master: following sets mode 1 and hands it to the AI, and ending it brings
  // back the gadget controller.
  master->setFollowMode(true, 0, 0);
  EXPECT_EQ(master->getFollowMode(), 1);
  EXPECT_EQ(master->getControllerKind(), CON_AI);
  master->setFollowMode(false, 0, 0);
  EXPECT_EQ(master->getFollowMode(), 0);
  EXPECT_EQ(master->getControllerKind(), CON_MASTER_GADGET);
  // Ending the follow when it is already off leaves the gadget controller in place.
  master->setMasterFollow(false, false);
  EXPECT_EQ(master->getControllerKind(), CON_MASTER_GADGET);
  master->setMasterFollow(true, false);
  EXPECT_EQ(master->getControllerKind(), CON_AI);
}

}  // namespace
}  // namespace vask::test
