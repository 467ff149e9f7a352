// What a model actor launches and looks up at its joints and parts: shots
// from a joint with the actor's shot values (and their echo to the other
// players), the part and setup lookups, and the sounds kept at joints.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/core/name_id.h"
#include "engine/online/packet_manager.h"
#include "game/actor/actor_geometry.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/resource/animated_model.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "game/database/alignment_color_table.h"
#include "tests/support/chr_writer.h"
#include "tests/support/item_table_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// Drives a model actor's joint and part services on real set-up models, with the shot launcher
// replaced by a recorder so that a launch leaves its parameters behind instead of a shot. The
// launcher is a plain function with no context argument, so this pointer leads it to the running
// test's vector; SetUp points it there and TearDown clears it. Tests pose the actor before reading
// joints, then compare each service with values read separately from the model. The packet test
// also brings up the network managers, which TearDown removes again.
std::vector<ShotLaunchParam>* launches = nullptr;
// Copies the request, so its values can still be read after the launching call returns. It answers
// null, so the launching code also runs with no shot object to work on.
ShotBase* recordLaunch(const ShotLaunchParam& request) {
  if (launches) launches->push_back(request);
  return nullptr;
}

class ModelShotsTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    launches = &launched_;
    ShotLaunchParam::setLauncher(&recordLaunch);
    ovn::test::ModelSetupSpec spec;
    spec.modelFile = "hero.mdl";
    spec.motions = {{"m0.mtb", "MOT_0001"}};
    spec.setupBytes[0] = 5;
    spec.setupBytes[3] = 8;
    spec.setupCount = -3;
    // Both parts reuse the body's model file; only their ids differ. Id 1 lands at position 0 and
    // id 33 at position 1, so a lookup that confuses ids with positions gives a wrong answer.
    ovn::test::ModelSetupAttachmentSpec part;
    part.modelName = "hero.mdl";
    part.attachJoint = "Head";
    part.id = 1;
    spec.attachments.push_back(part);
    part.id = 33;
    spec.attachments.push_back(part);
    addFile("parts.msr", ovn::test::writeModelSetup(spec));
  }
  // The launcher is taken out before the actors are torn down, so nothing fired during teardown
  // reaches the vector.
  void TearDown() override {
    ShotLaunchParam::setLauncher(nullptr);
    launches = nullptr;
    launched_.clear();
    ModelActorFixture::TearDown();
    // The session stub doubles as the mark that the packet test ran. Its objects go in the reverse
    // order of their creation: event packets, session, packet manager.
    if (session_) {
      EventPacketManager::destroyInstance();
      session_.reset();
      ovn::PacketManager::destroyInstance();
    }
  }

  // Set up, placed and posed once (its joint matrices are the world's).
  TestModelActor* posed(const char* path = "hero.msr") {
    TestModelActor* actor = makeReady(path);
    actor->setPosition(Vector4{1.0f, 0.0f, 2.0f, 0.0f});
    // The shot test and the packet test both expect this yaw of 0.5 back, so a change here must be
    // made there too.
    actor->setRotation(Vector4{0.0f, 0.5f, 0.0f, 0.0f});
    frame(actor);
    return actor;
  }

  std::vector<ShotLaunchParam> launched_;
  std::unique_ptr<ovn::test::MatchingStub> session_;
};

TEST_F(ModelShotsTest, AShotFromAJointCarriesTheJointAndTheActorsShotValues) {
  TestModelActor* actor = posed();
  // The values differ from one another, so two swapped fields would show in the checks below.
  actor->setAttackId(7);
  actor->setAttackKind(3);
  actor->setAttackPower2(1.5f);
  actor->setAttackPower(2.5f);
  actor->setAttackValue3(3.5f);
  actor->setAttackCount(4);
  actor->setAttackCount2(9);
  const std::uint32_t head = ovn::crc32String("Head");
  std::int32_t index = -1;
  AnimatedModel* model = actor->findJointModel(head, index, -1);
  ASSERT_EQ(model, actor->getModel(-1));
  Vector4 jointAt;
  Vector4 jointAngles;
  // The expected place comes from the model's own node lookup and not from the launch, so two
  // separate paths have to agree.
  ASSERT_TRUE(getModelNodePosAngles(model, index, jointAt, jointAngles));

  actor->launchShotAtJoint(0x1234, head, -1, 0x10, 77, 1);
  ASSERT_EQ(launched_.size(), 1u);
  const ShotLaunchParam& shot = launched_[0];
  EXPECT_EQ(shot.shotId, 0x1234u);
  EXPECT_EQ(shot.owner.get<ActorBase>(), actor);
  EXPECT_EQ(shot.nodeId, head);
  EXPECT_EQ(shot.modelSlot, -1);
  EXPECT_FLOAT_EQ(shot.position.y, jointAt.y);
  EXPECT_FLOAT_EQ(shot.position.x, jointAt.x);
  // Without the keep flag the shot flies along the actor's facing.
  EXPECT_FLOAT_EQ(shot.rotation.y, 0.5f);
  EXPECT_EQ(shot.hitMask, actor->getHostileTeams());
  EXPECT_EQ(shot.hitSerial, 77u);
  EXPECT_EQ(shot.extraWord, 1);
  EXPECT_EQ(shot.attackFlags, 0x10u);
  // Setter and field names do not line up: setAttackPower2 arrives in hitFloat6, setAttackPower in
  // hitFloat4, setAttackValue3 in hitFloat5, and the 9 from setAttackCount2 becomes the alignment
  // id.
  EXPECT_EQ(shot.hitInt2, 7);
  EXPECT_EQ(shot.hitByte3, 3);
  EXPECT_FLOAT_EQ(shot.hitFloat6, 1.5f);
  EXPECT_FLOAT_EQ(shot.hitFloat4, 2.5f);
  EXPECT_FLOAT_EQ(shot.hitFloat5, 3.5f);
  EXPECT_EQ(shot.hitByte2, 4);
  EXPECT_EQ(shot.alignmentId, 9);

  // The keep flag takes the joint's angles; a negative flag word the
  // joint's negative first axis.
  actor->launchShotAtJoint(1, head, -1, 0x40000000, 0, 0);
  ASSERT_EQ(launched_.size(), 2u);
  EXPECT_FLOAT_EQ(launched_[1].rotation.y, jointAngles.y);
  EXPECT_FLOAT_EQ(launched_[1].rotation.x, jointAngles.x);
  // Only the sign bit is set here, not the keep flag 0x40000000, so it is the sign alone that
  // picks the joint's axis.
  actor->launchShotAtJoint(1, head, -1, static_cast<std::int32_t>(0x80000000u), 0, 0);
  ASSERT_EQ(launched_.size(), 3u);
  const ovn::math::Matrix4* joint = model->controller()->getJointMatrix(index);
  // Row 0 of the joint matrix is its first axis. It is negated with w at 0, as a direction, and
  // directionToAngles then overwrites it with the angles, of which y is the yaw.
  Vector4 back{-joint->row[0].x, -joint->row[0].y, -joint->row[0].z, 0.0f};
  ovn::math::directionToAngles(back);
  EXPECT_FLOAT_EQ(launched_[2].rotation.y, back.y);

  // A joint that no model has, or no joint, fires nothing.
  actor->launchShotAtJoint(1, ovn::crc32String("Tail"), -1, 0, 0, 0);
  actor->launchShotAtJoint(1, 0, -1, 0, 0, 0);
  actor->launchShotAtJoint(1, head, 7, 0, 0, 0);  // no part 7
  // Still the three shots from above: the unknown joint, the zero hash and the missing part each
  // returned before the launcher was called.
  EXPECT_EQ(launched_.size(), 3u);
}

TEST_F(ModelShotsTest, WithoutALauncherNothingIsFired) {
  // Has to come after the fixture's SetUp, which installs the recorder.
  ShotLaunchParam::setLauncher(nullptr);
  TestModelActor* actor = posed();
  actor->launchShotAtJoint(1, ovn::crc32String("Head"), -1, 0, 0, 0);
  EXPECT_TRUE(launched_.empty());
  ShotLaunchParam request;
  EXPECT_EQ(request.launch(), nullptr);
}

TEST_F(ModelShotsTest, ANetworkLocalActorSendsItsShotAsEventPacket24) {
  ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
  session_ = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1});
  EventPacketManager::createInstance();
  NetTask* net = NetTask::create(root_);
  TestModelActor* actor = posed();
  actor->setAttackId(7);
  actor->setAttackPower2(1.5f);
  // A negative count shows that the packet keeps the sign in its 16 bits.
  actor->setAttackCount2(-2);
  const std::uint32_t head = ovn::crc32String("Head");
  actor->launchShotAtJoint(0x55, head, -1, 0x10, 77, 3);  // offline: nothing sent
  EXPECT_TRUE(ovn::test::queuedPackets().empty());

  // The synced flag, the net indices and the session flag are all in place before the actor is
  // asked whether it is network local.
  actor->addActorFlags(ActorBase::kActorNetworkSynced);
  actor->setNetIndices(1, 0);
  net->setSessionFlag(true);
  ASSERT_TRUE(actor->isNetworkLocal());
  actor->launchShotAtJoint(0x55, head, -1, 0x10, 77, 3);
  // Both calls fired here, offline and online: the packet is sent in addition to the local shot,
  // not instead of it.
  EXPECT_EQ(launched_.size(), 2u);
  const auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].type, 24);
  ASSERT_EQ(queued[0].payload.size(), 64u);
  const std::vector<std::uint8_t>& p = queued[0].payload;
  // Reads four bytes, lowest first. The top byte is widened to unsigned before the shift, because
  // as an int a value of 128 or more moved up by 24 would run into the sign bit.
  const auto u32 = [&p](std::size_t at) {
    return static_cast<std::uint32_t>(p[at] | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24);
  };
  EXPECT_EQ(p[0], 0xFF);  // part -1 as i16
  EXPECT_EQ(p[1], 0xFF);
  EXPECT_EQ(u32(4), head);
  EXPECT_EQ(u32(8), 0x55u);
  EXPECT_EQ(u32(12), 0x10u);
  EXPECT_EQ(u32(16), 77u);
  EXPECT_EQ(u32(20), 7u);
  EXPECT_EQ(p[24] | p[25] << 8, 150);   // 1.5 in hundredths
  EXPECT_EQ(p[28] | p[29] << 8, 0xFFFE);  // -2
  EXPECT_EQ(p[32], 3);
  EXPECT_EQ(p[35], 1);  // net index
  EXPECT_EQ(u32(36), 0u);
  float yaw;
  // Copied byte by byte, since a position inside a byte vector may not be read through a float
  // pointer.
  std::memcpy(&yaw, &p[56], 4);
  EXPECT_FLOAT_EQ(yaw, 0.5f);
}

TEST_F(ModelShotsTest, PartAndSetupLookups) {
  TestModelActor* bare = posed();
  EXPECT_EQ(bare->getSetupByteCount(), 4);
  EXPECT_EQ(bare->getSetupByte(0), 0);

  TestModelActor* actor = posed("parts.msr");
  ASSERT_EQ(actor->getPartCount(-1), 2u);
  struct Case {
    std::int32_t index;
    std::uint8_t expected;
  };
  // Index 1 is in range but was not set in the record, so it reads 0. Indices 4 and -1 lie outside
  // the four bytes and read 1, so the fallback differs from an unset byte.
  for (const Case c : {Case{0, 5}, Case{1, 0}, Case{3, 8}, Case{4, 1}, Case{-1, 1}}) {
    EXPECT_EQ(actor->getSetupByte(c.index), c.expected) << c.index;
  }
  EXPECT_EQ(actor->getSetupCount(), -3);
  EXPECT_EQ(actor->partIndexById(33), 1);
  EXPECT_EQ(actor->partIndexById(9), -1);
  // getPartModel takes a part id and getPartModelAt a position: position 0 is the part with id 1.
  // Unknown ids, positions past the end and a slot without a model all give null.
  EXPECT_EQ(actor->getPartModel(33, -1), &actor->getPart(33, -1)->model());
  EXPECT_EQ(actor->getPartModelAt(0, -1), &actor->getPart(1, -1)->model());
  EXPECT_EQ(actor->getPartModel(9, -1), nullptr);
  EXPECT_EQ(actor->getPartModelAt(2, -1), nullptr);
  EXPECT_EQ(actor->getPartModel(1, 3), nullptr);

  EXPECT_FALSE(actor->isPartVisible(1, -1));
  actor->setPartShownById(true, 1, -1);
  EXPECT_TRUE(actor->isPartVisible(1, -1));
  // This 1 is a position, so it shows the part with id 33, while the call above used 1 as an id.
  // Hiding position 0 below therefore hides id 1.
  actor->setPartShownAt(true, 1, -1);
  EXPECT_TRUE(actor->isPartVisible(33, -1));
  actor->setPartShownAt(false, 0, -1);
  EXPECT_FALSE(actor->isPartVisible(1, -1));
  EXPECT_FALSE(actor->isPartVisible(9, -1));

  // Starts at a stale 5, so the later check for -1 proves that a failed lookup overwrites the
  // index.
  std::int32_t index = 5;
  EXPECT_EQ(actor->findJointModel(ovn::crc32String("Head"), index, 3), nullptr);
  EXPECT_EQ(actor->findJointModel(0, index, -1), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(actor->findJointModelByName("Head", index), actor->getModel(-1));
  EXPECT_GE(index, 0);
  EXPECT_EQ(actor->findJointModelByName("Tail", index), nullptr);
  EXPECT_EQ(index, -1);
}

TEST_F(ModelShotsTest, AnEffectAtAJointTakesTheJointsPlaceAndAngles) {
  TestModelActor* actor = posed();
  const std::uint32_t head = ovn::crc32String("Head");
  std::int32_t index = -1;
  AnimatedModel* model = actor->findJointModel(head, index, -1);
  ASSERT_NE(model, nullptr);
  const ovn::math::Matrix4& joint = *model->controller()->getJointMatrix(index);
  EffectRequest request;
  request.joint = head;
  // The request's part is unsigned, so the body model's -1 is passed as all ones.
  request.part = static_cast<std::uint32_t>(-1);
  request.offset = Vector4{0.0f, 0.5f, 0.0f, 0.0f};
  request.direction = Vector4{0.0f, 0.25f, 0.0f, 0.0f};
  request.attach = EffectRequest::kAttachNone;
  // Offset and direction are in-out arguments: they go in with the request's values and come back
  // in the world.
  Vector4 offset = request.offset;
  Vector4 direction = request.direction;
  actor->getEffectTransform(request, offset, direction);
  // The w of 1 makes the transform add the joint's position; the request's own offset has w 0.
  const Vector4 expected = ovn::math::transform(Vector4{0.0f, 0.5f, 0.0f, 1.0f}, joint);
  EXPECT_FLOAT_EQ(offset.x, expected.x);
  EXPECT_FLOAT_EQ(offset.y, expected.y);
  EXPECT_FLOAT_EQ(direction.y, ovn::math::matrixToEulerAngles(joint).y + 0.25f);

  // Attach 5 places at its joint itself; joint 0 or an unknown part changes nothing.
  for (const auto& change : {std::pair<std::uint32_t, std::int32_t>{head, EffectRequest::kAttachJoint},
                             std::pair<std::uint32_t, std::int32_t>{0u, EffectRequest::kAttachNone}}) {
    request.joint = change.first;
    request.attach = change.second;
    // Reloaded on each pass, because an earlier call has already moved the offset. The direction
    // is not reloaded, as it is no longer checked.
    offset = request.offset;
    actor->getEffectTransform(request, offset, direction);
    EXPECT_FLOAT_EQ(offset.y, 0.5f);
  }
  request.joint = head;
  request.attach = EffectRequest::kAttachNone;
  request.part = 7;
  offset = request.offset;
  actor->getEffectTransform(request, offset, direction);
  EXPECT_FLOAT_EQ(offset.y, 0.5f);
}

TEST_F(ModelShotsTest, ASlotCollectsItsCharactersAlignmentEffectsAtSetUp) {
  const char* path = "/resource/common/character/enemy01.chr";
  // A character definition, as a costume names it.
  const std::string definition = ovn::test::writeTabLines({{"MODEL", "hero.mdl"}, {"MOTION", "m0.mtb", "MOT_0001"}});
  addFile(path + 1, std::vector<std::uint8_t>(definition.begin(), definition.end()));  // read without the leading '/'
  const auto row = [](const char* who, const char* effect, std::int8_t copies) {
    return ovn::test::itemTableRecord("FIRE").text(0, who).text(16, effect).i8(24, copies);
  };
  addFile(AlignmentColorTable::kPath,
          ovn::test::writeKeyedRecordFile(
              10, {ovn::test::itemRecordTable("FIRE", {row("enemy01", "eff_enemy", 2), row("enemy02", "eff_x", 1)})})
              .bytes);
  AlignmentColorTable::reset();
  // Runs until the table reports no more loading, with 100 passes as a limit against hanging. It
  // must be done before the actor is set up, since that is when the effects are collected.
  for (int frame = 0; frame < 100 && AlignmentColorTable::updateLoading(); ++frame) settle();

  TestModelActor* actor = makeReady(path);
  const ovn::SimpleVector<AlignmentEffect>& list = actor->getAlignmentEffects(-1);
  // One matching row with a copy count of 2 makes two entries; the row for enemy02 adds none.
  ASSERT_EQ(list.count(), 2u);
  EXPECT_EQ(list[0].effectId, ovn::crc32String("eff_enemy"));
  // Set up again, the slot collects anew.
  actor->collectAlignmentEffects(0, -1);
  // Two and not four: collecting replaces the earlier entries instead of adding to them.
  EXPECT_EQ(actor->getAlignmentEffects(0).count(), 2u);
  AlignmentColorTable::release();
}

TEST_F(ModelShotsTest, JointSoundsStopByIdOrAllKeepingTheOrder) {
  TestModelActor* actor = posed();
  const std::uint32_t head = ovn::crc32String("Head");
  actor->addJointSound(1, -1, head, -1, 10);
  actor->addJointSound(2, -1, head, -1, 11);
  actor->addJointSound(1, 7, head, -1, 12);  // a part it lacks: kept at the origin
  ASSERT_EQ(actor->getJointSoundCount(), 3u);
  frame(actor);  // they follow their joints
  // Both sounds with id 1 go, the first and the last in the list, and the one with id 2 between
  // them stays.
  actor->stopJointSounds(1);
  EXPECT_EQ(actor->getJointSoundCount(), 1u);
  actor->addJointSound(3, -1, head, -1, 13);
  // As an id, -1 means every sound, here those with ids 2 and 3.
  actor->stopJointSounds(-1);
  EXPECT_EQ(actor->getJointSoundCount(), 0u);
}

}  // namespace
}  // namespace vask::test
