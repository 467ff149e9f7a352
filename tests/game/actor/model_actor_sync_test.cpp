// The model actor's network sync between an actor driven here and its
// mirror (network controller) in the same process: motion packets (event
// type 30) and motion records of layers, transform records with part
// states, and what neither side may do.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "game/chara/control/controller_network.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/net/actor_motion_packet.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/resource/animated_model.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/support/actor_sync_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// A part that syncs: it sends its values and records what it is given.
class SyncPart final : public CharaPartsModel {
public:
  explicit SyncPart(const PartsDescriptor& descriptor) : CharaPartsModel(descriptor) {}
  bool isNetworkSynced() const override { return true; }
  std::uint8_t takeNetworkEvent() override { return event; }
  std::uint8_t networkState() override { return state; }
  void applyNetworkEvent(std::uint8_t a, std::uint8_t b) override { applied.push_back({a, b}); }

  std::uint8_t event = 0;
  std::uint8_t state = 0;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> applied;
};

class ModelSyncTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    session_ = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1});
    EventPacketManager::createInstance();
    net_ = NetTask::create(root_);
    net_->setOnlineFlag(0, true);
    sender_ = makeReady();
    sender_->addActorFlags(ActorBase::kActorNetworkSynced);
    sender_->setNetIndices(1, 0);
    mirror_ = makeReady();
    mirror_->addActorFlags(ActorBase::kActorNetworkSynced);
    mirror_->setNetIndices(1, 0);
    mirror_->addController(new ("Controller_NETWORK") Controller_NETWORK(mirror_));
    mirror_->changeController(CON_NETWORK);
    ASSERT_EQ(mirror_->getControllerKind(), CON_NETWORK);
  }
  void TearDown() override {
    destroyActors();
    EventPacketManager::destroyInstance();
    session_.reset();
    ovn::PacketManager::destroyInstance();
    ModelActorFixture::TearDown();
  }
  static SyncPart* addPart(ActorSimpleModel* actor, std::int32_t id) {
    PartsDescriptor descriptor;
    descriptor.id = id;
    auto* part = new ("SM_PARTS") SyncPart(descriptor);
    actor->slotAt(0)->parts.push(part);
    return part;
  }
  // The type-30 packets queued since the last call.
  std::vector<std::vector<std::uint8_t>> motionPackets() {
    std::vector<std::vector<std::uint8_t>> out;
    const auto queued = ovn::test::queuedPackets();
    for (std::size_t i = seen_; i < queued.size(); ++i) {
      if (queued[i].kind == ovn::kEventPacketKind && queued[i].type == kEventTypeActorMotion) {
        out.push_back(queued[i].payload);
      }
    }
    seen_ = queued.size();
    return out;
  }

  // The type-47 packets queued since the last call.
  std::vector<std::vector<std::uint8_t>> partMotionPackets() {
    std::vector<std::vector<std::uint8_t>> out;
    const auto queued = ovn::test::queuedPackets();
    for (std::size_t i = seenParts_; i < queued.size(); ++i) {
      if (queued[i].kind == ovn::kEventPacketKind && queued[i].type == kEventTypeActorMotionEx) {
        out.push_back(queued[i].payload);
      }
    }
    seenParts_ = queued.size();
    return out;
  }
  // A part of id 4 with the hero model and motions 0 and 1, attached.
  CharaPartsModel* motionPart(ActorSimpleModel* actor) {
    PartsDescriptor descriptor;
    descriptor.id = 4;
    std::snprintf(descriptor.modelName, sizeof descriptor.modelName, "hero.mdl");
    auto* part = new ("SM_PARTS") CharaPartsModel(descriptor);
    actor->slotAt(0)->parts.push(part);
    for (int pass = 0; pass < 1000 && part->setupStep(); ++pass) settle();
    part->model().loadMotion(0, "m0.mtb", false);
    part->model().loadMotion(1, "m1.mtb", false);
    EXPECT_TRUE(build(part->model()));
    actor->attachParts(0);
    return part;
  }

  std::unique_ptr<ovn::test::MatchingStub> session_;
  NetTask* net_ = nullptr;
  std::size_t seenParts_ = 0;
  TestModelActor* sender_ = nullptr;
  TestModelActor* mirror_ = nullptr;
  std::size_t seen_ = 0;
};

TEST_F(ModelSyncTest, AChangedLayerTravelsAsAMotionPacketThatTheMirrorPlays) {
  AnimatedModel* model = sender_->getModel(-1);
  ASSERT_NE(model, nullptr);
  model->setBlendLayerCount(3);
  sender_->resetModelFlags();
  motionPackets();
  model->changeMotion(1, kMot0002, 0.5f, true, true);
  model->setMotionFrame(1, 12.5f);
  model->setMotionSpeed(1, 1.5f);
  sender_->sendSyncMotion();
  const auto packets = motionPackets();
  ASSERT_EQ(packets.size(), 1u);
  ovn::test::MotionPacketFields fields;
  ASSERT_TRUE(ovn::test::readMotionPacket(packets[0], fields));
  EXPECT_EQ(fields.netIndex, 1);
  EXPECT_EQ(fields.layer, 1);
  EXPECT_EQ(fields.layerMode, 3);
  EXPECT_EQ(fields.motion, kMot0002);
  EXPECT_TRUE(fields.loop);
  EXPECT_FALSE(fields.sameMotion);
  EXPECT_EQ(fields.frame, 1250);
  EXPECT_EQ(fields.speed, 150);

  EXPECT_TRUE(mirror_->readSyncMotionA(packets[0].data()));
  AnimatedModel* copy = mirror_->getModel(-1);
  EXPECT_EQ(copy->getMotionId(1), kMot0002);
  EXPECT_EQ(copy->getMotionSpeed(1), 1.5f);
  EXPECT_EQ(copy->getBlendLayerCount(), 3);

  // Nothing changed this frame: nothing sent. The mirror never sends; the
  // machine that drives the actor never applies a packet.
  sender_->resetModelFlags();
  sender_->sendSyncMotion();
  copy->changeMotion(0, kMot0001, 1.0f, true, true);
  mirror_->sendSyncMotion();
  EXPECT_TRUE(motionPackets().empty());
  EXPECT_FALSE(sender_->readSyncMotionA(packets[0].data()));
}

TEST_F(ModelSyncTest, APacketForALayerModeOrMotionTheModelLacksChangesNothing) {
  AnimatedModel* copy = mirror_->getModel(-1);
  copy->changeMotion(1, kMot0001, 1.0f, true, true);
  copy->setBlendLayerCount(2);
  ovn::test::MotionPacketFields fields;
  fields.layerMode = 2;
  fields.motion = kMot0002;
  struct Case {
    std::uint8_t layer;
    std::uint8_t mode;
    std::uint16_t motion;
  };
  for (const Case& c : {Case{9, 2, kMot0002}, Case{200, 2, kMot0002}, Case{1, 10, kMot0002}, Case{1, 2, 77}}) {
    fields.layer = c.layer;
    fields.layerMode = c.mode;
    fields.motion = c.motion;
    EXPECT_TRUE(mirror_->readSyncMotionA(ovn::test::writeMotionPacket(fields).data()));
    EXPECT_EQ(copy->getMotionId(1), kMot0001) << int(c.layer);
    EXPECT_EQ(copy->getBlendLayerCount(), 2) << int(c.mode);
  }
  // The same motion with the update-only bit: speed and weight only.
  fields = {};
  fields.layerMode = 2;
  fields.layer = 1;
  fields.motion = kMot0001;
  fields.sameMotion = true;
  fields.frame = 2000;
  fields.speed = 50;
  fields.weight = 25;
  const float frame = copy->getMotionFrame(1);
  mirror_->readSyncMotionA(ovn::test::writeMotionPacket(fields).data());
  EXPECT_EQ(copy->getMotionSpeed(1), 0.5f);
  EXPECT_EQ(copy->getLayerWeight(1), 0.25f);
  EXPECT_EQ(copy->getMotionFrame(1), frame);
}

TEST_F(ModelSyncTest, AStoppedLayerTravelsAs0xFFFAndStopsItExceptLayer0) {
  AnimatedModel* model = sender_->getModel(-1);
  model->setBlendLayerCount(4);
  model->changeMotion(1, kMot0002, 1.0f, false, true);
  model->setMotionFrame(1, 7.0f);
  std::vector<std::uint8_t> record(ActorBase::kSyncMotionSize);
  sender_->writeSyncMotion(record.data());
  ovn::test::SyncMotionFields fields;
  ASSERT_TRUE(ovn::test::readSyncMotionRecord(record, fields));
  EXPECT_EQ(fields.skip, 0);
  EXPECT_EQ(fields.layerMode, 4);
  EXPECT_EQ(fields.layers[0].motion, 0xFFF);  // layer 0 has nothing
  EXPECT_EQ(fields.layers[1].motion, kMot0002);
  EXPECT_FALSE(fields.layers[1].loop);
  EXPECT_EQ(decodeNetFrame(fields.layers[1].frameBits), 7.0f);
  EXPECT_EQ(fields.layers[2].motion, 0xFFF);  // layer 3

  AnimatedModel* copy = mirror_->getModel(-1);
  copy->changeMotion(0, kMot0001, 1.0f, true, true);
  copy->changeMotion(3, kMot0001, 1.0f, true, true);
  fields.layers[0].speed = 2.0f;
  mirror_->readSyncMotion(record.data());
  mirror_->readSyncMotion(ovn::test::writeSyncMotionRecord(fields).data());
  EXPECT_EQ(copy->getMotionId(0), kMot0001);
  EXPECT_EQ(copy->getMotionSpeed(0), 2.0f);
  EXPECT_EQ(copy->getMotionId(1), kMot0002);
  EXPECT_EQ(copy->getMotionFrame(1), 7.0f);
  EXPECT_EQ(copy->getMotionId(3), -1);
  EXPECT_EQ(copy->getBlendLayerCount(), 4);

  // The sender never applies; a mirror never writes; a mode above 9 and a
  // record with skip set are refused.
  sender_->readSyncMotion(ovn::test::writeSyncMotionRecord(ovn::test::SyncMotionFields{}).data());
  EXPECT_EQ(model->getMotionId(1), kMot0002);
  mirror_->writeSyncMotion(record.data());
  EXPECT_EQ(record[77], 1);
  fields.layerMode = 10;
  fields.layers[1].motion = kMot0001;
  mirror_->readSyncMotion(ovn::test::writeSyncMotionRecord(fields).data());
  fields.layerMode = 4;
  fields.skip = 1;
  mirror_->readSyncMotion(ovn::test::writeSyncMotionRecord(fields).data());
  EXPECT_EQ(copy->getMotionId(1), kMot0002);

  // A speed or weight no packet of ours carries (a peer's 1e30 would run the
  // layer's clock to infinity) leaves the layer as it was.
  fields.skip = 0;
  fields.layers[1].motion = kMot0002;
  for (const float bad : {1e30f, -1e30f, 400.0f, std::numeric_limits<float>::quiet_NaN()}) {
    fields.layers[0].speed = bad;
    fields.layers[1].speed = 1.0f;
    fields.layers[1].weight = bad;
    mirror_->readSyncMotion(ovn::test::writeSyncMotionRecord(fields).data());
    EXPECT_EQ(copy->getMotionSpeed(0), 2.0f) << bad;
    EXPECT_EQ(copy->getLayerWeight(1), 1.0f) << bad;
  }
}

TEST_F(ModelSyncTest, TheTransformRecordCarriesSnapAndPartStatesAndNoPartIsIgnored) {
  net_->setSessionFlag(true);  // a running match: received states are smoothed
  SyncPart* sent = addPart(sender_, 5);
  sent->event = 7;
  sent->state = 3;
  sender_->setPosition(Vector4{4.0f, 0.0f, 2.0f, 0.0f});
  std::vector<std::uint8_t> record(ActorBase::kSyncTransformSize);
  sender_->writeSyncTransform(record.data());
  ovn::test::SyncTransformFields fields;
  ASSERT_TRUE(ovn::test::readSyncTransformRecord(record, fields));
  EXPECT_EQ(fields.skip, 0);
  EXPECT_EQ(fields.parts[0].id, 5);
  EXPECT_EQ(fields.parts[0].valueA, 7);
  EXPECT_EQ(fields.parts[0].valueB, 3);
  EXPECT_EQ(fields.parts[1].id, -1);
  EXPECT_EQ(record[32 + 4], 255);

  SyncPart* copy = addPart(mirror_, 5);
  SyncPart* other = addPart(mirror_, 6);
  fields.parts[1] = {6, 1, 2};
  fields.parts[1].id = -1;  // no part: not even part 6 of another id
  fields.snap = 1;
  mirror_->readSyncTransform(ovn::test::writeSyncTransformRecord(fields).data());
  ASSERT_EQ(copy->applied.size(), 1u);
  EXPECT_EQ(copy->applied[0], (std::pair<std::uint8_t, std::uint8_t>{7, 3}));
  EXPECT_TRUE(other->applied.empty());
  // A snap warps the mirror; its controller keeps the transform.
  EXPECT_EQ(mirror_->getPosition().x, 4.0f);
  auto* network = static_cast<Controller_NETWORK*>(mirror_->getController());
  EXPECT_EQ(network->getInterpolator().targetPosition().z, 2.0f);

  // Without a snap the controller takes it; the mirror stays. Skipped or
  // suspended records change nothing.
  fields.snap = 0;
  fields.position[0] = 8.0f;
  mirror_->readSyncTransform(ovn::test::writeSyncTransformRecord(fields).data());
  EXPECT_EQ(mirror_->getPosition().x, 4.0f);
  EXPECT_EQ(network->getInterpolator().targetPosition().x, 8.0f);
  fields.skip = 1;
  fields.position[0] = 9.0f;
  mirror_->readSyncTransform(ovn::test::writeSyncTransformRecord(fields).data());
  EXPECT_EQ(network->getInterpolator().targetPosition().x, 8.0f);
  sender_->suspend();
  sender_->writeSyncTransform(record.data());
  EXPECT_EQ(record[29], 1);
}

TEST_F(ModelSyncTest, OnlineEveryActorButThisMachinesPlayerPlaysItsEffectsAsOnline) {
  constexpr std::int32_t kOnline = 0x80;
  GameTask* game = GameTask::createInstance(root_);
  game->setPlayer(sender_);
  // Both carry the player flag, as every member's hero does.
  sender_->addActorFlags(ActorBase::kActorPlayer);
  mirror_->addActorFlags(ActorBase::kActorPlayer);
  EXPECT_EQ(sender_->getEffectFlags() & kOnline, 0);
  EXPECT_EQ(mirror_->getEffectFlags() & kOnline, kOnline);
  net_->setOnlineFlag(0, false);
  EXPECT_EQ(mirror_->getEffectFlags() & kOnline, 0);
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

TEST_F(ModelSyncTest, APartsChangedMotionTravelsClampedAndThePeersPartPlaysIt) {
  CharaPartsModel* part = motionPart(sender_);
  CharaPartsModel* copy = motionPart(mirror_);
  partMotionPackets();
  // No change on layer 0 this frame: no packet.
  part->endFrame();
  EXPECT_TRUE(partMotionPackets().empty());

  part->model().changeMotion(0, 1, 1.0f, true, true);
  part->model().setMotionFrame(0, 500.0f);
  part->model().setMotionSpeed(0, -400.0f);
  part->model().setBlendTime(0.25f);
  part->endFrame();
  auto packets = partMotionPackets();
  ASSERT_EQ(packets.size(), 1u);
  ASSERT_EQ(packets[0].size(), kPartsMotionRecordSize);
  PartsMotionRecord record;
  ASSERT_TRUE(readPartsMotionRecord(packets[0].data(), packets[0].size(), record));
  EXPECT_EQ(record.netIndex, 1);
  EXPECT_EQ(record.partId, 4);
  EXPECT_EQ(record.layerFlag, 1);
  EXPECT_EQ(record.keep, 0);
  EXPECT_EQ(record.motion, 1);
  EXPECT_EQ(record.blendTime, 25);
  // Beyond what 16 bits hold: clamped, never wrapped.
  EXPECT_EQ(record.frame, 32767);
  EXPECT_EQ(record.speed, -32768);
  // The words were cleared: the next frame sends nothing.
  part->endFrame();
  EXPECT_TRUE(partMotionPackets().empty());
  // The mirror's part never reports.
  copy->model().changeMotion(0, 0, 1.0f, true, true);
  copy->endFrame();
  EXPECT_TRUE(partMotionPackets().empty());

  record.speed = 150;
  record.frame = 1250;
  copy->applyMotionRecord(record);
  EXPECT_EQ(copy->model().getMotionId(0), 1);
  EXPECT_FLOAT_EQ(copy->model().getMotionSpeed(0), 1.5f);
  EXPECT_FLOAT_EQ(copy->model().getMotionFrame(0), 12.5f);
  EXPECT_FLOAT_EQ(copy->model().getBlendTime(), 0.25f);
  // Keep with the motion playing: only the speed; a motion the model lacks
  // changes nothing.
  record.keep = 1;
  record.speed = 50;
  record.frame = 0;
  copy->applyMotionRecord(record);
  EXPECT_FLOAT_EQ(copy->model().getMotionSpeed(0), 0.5f);
  EXPECT_FLOAT_EQ(copy->model().getMotionFrame(0), 12.5f);
  record.keep = 0;
  record.motion = 40;
  copy->applyMotionRecord(record);
  EXPECT_EQ(copy->model().getMotionId(0), 1);
}

}  // namespace
}  // namespace vask::test
