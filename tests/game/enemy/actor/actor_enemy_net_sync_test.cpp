// The enemy's network synchronisation between the machine that drives it
// and a mirror under the network controller, in one process over the
// loopback room: the motion event of layer 0 (event packet 47), the
// animation record's first layer entry, the status record's word, and what
// a mirror refuses of what a peer sends.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "game/actor/actor_sync_apply.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/net/actor_motion_packet.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/net/online_enemy_table.h"
#include "game/resource/animated_model.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/support/actor_sync_writer.h"
#include "tests/support/enemy_sync_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"
#include "tests/game/net/net_matching_fixture.h"

namespace vask::test::actor_enemy_net_sync_test {

using ovn::test::EnemyMotionEventFields;

// This machine is member 1; member 0 hosts and drives the network enemies.
constexpr std::int32_t kHost = 0;
// The enemy under 16 is driven by this machine: it writes and sends state, and a peer's events and
// records must leave it alone.
constexpr std::int32_t kLocalIndex = 16;
// The enemy under 17 runs under the network controller: it takes state from the host and must
// write and send nothing.
constexpr std::int32_t kMirrorIndex = 17;
// A motion id the test model does not have.
constexpr std::uint16_t kMissingMotion = 77;

// Keeps both ends in one process: a locally driven enemy and a mirror share one root and one
// packet queue. Tests either read what the local enemy queued, or build bytes themselves and hand
// them to the receiving function, so no queued packet has to travel between the two.
class EnemyNetSyncTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    // The packet manager comes first and goes last among the network objects; TearDown destroys
    // them in the reverse of this order.
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    // The stub makes this machine member 1 of a two-member room hosted by member 0. Without a host
    // other than this machine, the sender checks below could not tell the host from ourselves.
    session_ = std::make_unique<ovn::test::MatchingStub>(1, kHost, std::initializer_list<std::int32_t>{0, 1});
    EventPacketManager::createInstance();
    // Must exist before makeEnemy runs, which skips registering the network enemies when there is
    // no instance.
    NetMatching::createInstance();
    net_ = NetTask::create(root_);
    net_->setOnlineFlag(0, true);
    local_ = makeEnemy(kLocalIndex, false);
    mirror_ = makeEnemy(kMirrorIndex, true);
    ASSERT_TRUE(local_->isNetworkLocal());
    ASSERT_TRUE(mirror_->isNetworkDriven());
  }
  void TearDown() override {
    // Actors go before the managers they were registered with, so no enemy outlives the matching
    // or packet objects.
    destroyActors();
    NetMatching::destroyInstance();
    EventPacketManager::destroyInstance();
    session_.reset();
    ovn::PacketManager::destroyInstance();
    ModelActorFixture::TearDown();
  }
  // An awake enemy on the fixture's model, registered under netIndex and
  // driven here or, driven, under the network controller.
  Actor_EnemyBase* makeEnemy(std::int32_t netIndex, bool driven, const char* model = "hero.msr") {
    // The enemy hangs under root_, and the returned pointer is for the test's use only: no test
    // deletes it, since TearDown clears the actors.
    auto* enemy = new ("Actor_EnemyBase") Actor_EnemyBase(root_, "ENEMY", model);
    // A null model gives an enemy without any model, which the refusal test needs to show that
    // such an enemy cannot take a motion event.
    if (model) {
      enemy->createModels(1, -1);
      EXPECT_TRUE(setUp(enemy));
    }
    enemy->setActive(true);
    enemy->setAwake(true);
    enemy->addActorFlags(ActorBase::kActorNetworkSynced);
    enemy->setNetIndices(netIndex, 0);
    if (driven) enemy->changeController(CON_NETWORK);
    if (NetMatching* match = NetMatching::getInstance()) test::registerNetEnemiesUpTo(*match, netIndex);
    // The table takes the enemy's handle under its network index. A packet carries just that
    // index, so an enemy left out of the table could not be found by applyEnemyMotionEvent.
    OnlineEnemyTable::registerEnemy(enemy->getSelfHandle(), netIndex);
    return enemy;
  }
  // The type-47 packets queued since the last call.
  std::vector<std::vector<std::uint8_t>> motionEvents() {
    std::vector<std::vector<std::uint8_t>> out;
    const auto queued = ovn::test::queuedPackets();
    // The queue is read as a whole on each call, and seen_ marks where the last call stopped. With
    // seen_ at 2 and 5 packets queued, entries 2, 3 and 4 are looked at and seen_ becomes 5.
    // Packets of other types are passed over but still counted as seen.
    for (std::size_t i = seen_; i < queued.size(); ++i) {
      if (queued[i].kind == ovn::kEventPacketKind && queued[i].type == kEventTypeActorMotionEx) {
        out.push_back(queued[i].payload);
      }
    }
    seen_ = queued.size();
    return out;
  }
  AnimatedModel* playing(Actor_EnemyBase* enemy, std::int32_t motion, float frame, float speed) {
    AnimatedModel* model = enemy->getModel(-1);
    // The motion is changed first, and frame and speed are set afterwards, so that starting the
    // motion cannot overwrite the values the test asked for.
    model->changeMotion(0, motion, 1.0f, true, true);
    model->setMotionFrame(0, frame);
    model->setMotionSpeed(0, speed);
    return model;
  }

  std::unique_ptr<ovn::test::MatchingStub> session_;
  NetTask* net_ = nullptr;
  Actor_EnemyBase* local_ = nullptr;
  Actor_EnemyBase* mirror_ = nullptr;
  std::size_t seen_ = 0;
};

// Frame and speed travel as hundredths in whole numbers: 12.5 becomes 1250, while 400 would be
// 40000 and is held at 32767, the largest signed 16-bit value.
TEST_F(EnemyNetSyncTest, TheDrivingMachineSendsLayerZeroAsAClampedTwelveByteMotionEvent) {
  AnimatedModel* model = local_->getModel(-1);
  // Clears the change marks left by building the enemy, so the event that follows comes from the
  // motion started here.
  local_->resetModelFlags();
  // The result is dropped on purpose: the call moves seen_ past whatever SetUp queued, so the
  // count of 1 below covers this send alone.
  motionEvents();
  playing(local_, kMot0002, 12.5f, 400.0f);
  local_->sendSyncMotion();
  auto events = motionEvents();
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].size(), kPartsMotionRecordSize);
  EnemyMotionEventFields fields;
  ASSERT_TRUE(ovn::test::readEnemyMotionEvent(events[0], fields));
  EXPECT_EQ(fields.netIndex, kLocalIndex);
  EXPECT_EQ(fields.selector, 255);
  EXPECT_EQ(fields.layerFlag, 1);
  EXPECT_EQ(fields.keep, 0);
  EXPECT_EQ(fields.motion, kMot0002);
  EXPECT_EQ(fields.frame, 1250);
  EXPECT_EQ(fields.speed, 32767);  // 400 is past what 16 bits carry

  // Nothing changed: nothing sent. A speed change alone continues the
  // motion.
  local_->resetModelFlags();
  // The marks were reset after the first send, so the same motion still playing gives
  // sendSyncMotion nothing to report.
  local_->sendSyncMotion();
  EXPECT_TRUE(motionEvents().empty());
  // -400 would be -40000 in hundredths and is held at -32768. The motion itself was not restarted,
  // so the event carries the continue flag this time.
  model->setMotionSpeed(0, -400.0f);
  local_->sendSyncMotion();
  events = motionEvents();
  ASSERT_EQ(events.size(), 1u);
  ASSERT_TRUE(ovn::test::readEnemyMotionEvent(events[0], fields));
  EXPECT_EQ(fields.keep, 1);
  EXPECT_EQ(fields.speed, -32768);

  // The mirror never sends.
  playing(mirror_, kMot0001, 1.0f, 1.0f);
  // The mirror has just been given a new motion, so there is a change it could report; it stays
  // silent because it is network driven.
  mirror_->sendSyncMotion();
  EXPECT_TRUE(motionEvents().empty());
}

// With the flag set and the same motion playing, the sent frame of 2000 (20.0) is ignored and the
// frame stays at 3.0, while the speed of 50 becomes 0.5. A restart takes everything: frame 500 is
// 5.0, speed 200 is 2.0 and blend time 20 is 0.2.
TEST_F(EnemyNetSyncTest, AMotionEventRestartsLayerZeroOrWithTheContinueFlagOnlyCorrectsItsSpeed) {
  AnimatedModel* copy = playing(mirror_, kMot0001, 3.0f, 1.0f);
  EnemyMotionEventFields fields;
  fields.netIndex = kMirrorIndex;
  fields.motion = kMot0001;
  fields.keep = 1;
  fields.frame = 2000;
  fields.speed = 50;
  std::vector<std::uint8_t> bytes = ovn::test::writeEnemyMotionEvent(fields);
  EXPECT_TRUE(applyEnemyMotionEvent(kHost, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  EXPECT_EQ(copy->getMotionId(0), kMot0001);
  EXPECT_EQ(copy->getMotionFrame(0), 3.0f);
  EXPECT_EQ(copy->getMotionSpeed(0), 0.5f);

  // The flag with another motion, and no flag with the same one, restart.
  struct Case {
    std::uint8_t keep;
    std::uint16_t motion;
  };
  // The order of the cases matters. The first finds kMot0001 playing, so its flag comes with
  // another motion; it leaves kMot0002 playing, which makes the second case the same motion
  // without the flag.
  for (const Case c : {Case{1, kMot0002}, Case{0, kMot0002}}) {
    // Moves the frame away from 5.0 before each event. Otherwise the second case would find 5.0
    // left over from the first and pass without any restart.
    copy->setMotionFrame(0, 9.0f);
    fields.keep = c.keep;
    fields.motion = c.motion;
    fields.frame = 500;
    fields.speed = 200;
    fields.blendTime = 20;
    bytes = ovn::test::writeEnemyMotionEvent(fields);
    EXPECT_TRUE(applyEnemyMotionEvent(kHost, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    EXPECT_EQ(copy->getMotionId(0), c.motion) << int(c.keep);
    EXPECT_FLOAT_EQ(copy->getMotionFrame(0), 5.0f) << int(c.keep);
    EXPECT_FLOAT_EQ(copy->getMotionSpeed(0), 2.0f) << int(c.keep);
    EXPECT_FLOAT_EQ(copy->getBlendTime(), 0.2f) << int(c.keep);
  }
}

TEST_F(EnemyNetSyncTest, AMotionEventIsRefusedUnlessWholeFromTheHostRegisteredAndOfAMotionTheModelHas) {
  AnimatedModel* copy = playing(mirror_, kMot0001, 3.0f, 1.0f);
  // The locally driven enemy is watched as well, so an event that lands on the wrong enemy is
  // noticed too.
  AnimatedModel* own = playing(local_, kMot0001, 3.0f, 1.0f);
  // The values differ from what both enemies play (motion, 5.0 against frame 3.0, 2.0 against
  // speed 1.0), so an event wrongly accepted shows up in the checks.
  EnemyMotionEventFields good;
  good.netIndex = kMirrorIndex;
  good.motion = kMot0002;
  good.frame = 500;
  good.speed = 200;
  struct Case {
    const char* what;
    std::int32_t sender;
    std::uint8_t netIndex;
    std::uint16_t motion;
    std::int32_t sizeChange;
  };
  // Each case spoils one thing in an otherwise good event. The size changes turn the 12 bytes into
  // 11, 13 and 0.
  const Case cases[] = {{"short", kHost, kMirrorIndex, kMot0002, -1},
                        {"long", kHost, kMirrorIndex, kMot0002, 1},
                        {"empty", kHost, kMirrorIndex, kMot0002, -12},
                        {"from a member not hosting", 1, kMirrorIndex, kMot0002, 0},
                        {"from no member", -1, kMirrorIndex, kMot0002, 0},
                        {"unregistered index", kHost, 30, kMot0002, 0},
                        {"a member's index", kHost, 1, kMot0002, 0},
                        {"the enemy driven here", kHost, kLocalIndex, kMot0002, 0},
                        {"a motion not loaded", kHost, kMirrorIndex, kMot0003, 0},
                        {"a motion of no model", kHost, kMirrorIndex, kMissingMotion, 0}};
  // The enemies are not reset between cases, so once one event is wrongly accepted the later cases
  // fail as well; the first name reported is the one to look at.
  for (const Case& c : cases) {
    EnemyMotionEventFields fields = good;
    fields.netIndex = c.netIndex;
    fields.motion = c.motion;
    std::vector<std::uint8_t> bytes = ovn::test::writeEnemyMotionEvent(fields);
    // The sum is done in signed numbers because sizeChange can be negative; the added byte of the
    // long case is zero.
    bytes.resize(static_cast<std::size_t>(static_cast<std::int32_t>(bytes.size()) + c.sizeChange), 0);
    // The empty case passes a null pointer with length 0, so the length has to be refused before
    // any byte is read. The return value is not checked here, just the state of the two enemies.
    applyEnemyMotionEvent(c.sender, bytes.empty() ? nullptr : bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(copy->getMotionId(0), kMot0001) << c.what;
    EXPECT_EQ(copy->getMotionFrame(0), 3.0f) << c.what;
    EXPECT_EQ(own->getMotionId(0), kMot0001) << c.what;
    EXPECT_EQ(own->getMotionSpeed(0), 1.0f) << c.what;
  }
  // A whole event of a motion the model lacks is refused by the enemy too.
  EnemyMotionEventFields missing = good;
  missing.motion = kMissingMotion;
  // Calls the enemy directly, past the sender and index checks of applyEnemyMotionEvent, so the
  // refusal is the enemy's own. The temporary vector lives until the end of the full expression,
  // so its data stays valid during the call.
  EXPECT_FALSE(mirror_->applyMotionEvent(ovn::test::writeEnemyMotionEvent(missing).data(), kPartsMotionRecordSize));

  // Asleep or suspended the event is taken and nothing changes; an enemy
  // without a model cannot take it.
  const std::vector<std::uint8_t> bytes = ovn::test::writeEnemyMotionEvent(good);
  // The result says whether the event could be taken, not whether it was played: true while asleep
  // or suspended, with kMot0001 still playing afterwards, and false for the enemy without a model.
  mirror_->setAwake(false);
  EXPECT_TRUE(mirror_->applyMotionEvent(bytes.data(), bytes.size()));
  mirror_->setAwake(true);
  mirror_->suspend();
  EXPECT_TRUE(mirror_->applyMotionEvent(bytes.data(), bytes.size()));
  mirror_->resume();
  EXPECT_EQ(copy->getMotionId(0), kMot0001);
  Actor_EnemyBase* bare = makeEnemy(18, true, nullptr);
  ASSERT_TRUE(bare->isNetworkDriven());
  EXPECT_FALSE(bare->applyMotionEvent(bytes.data(), bytes.size()));
}

TEST_F(EnemyNetSyncTest, TheAnimationRecordCarriesLayerZeroAndTheMirrorPlaysANewMotionOnly) {
  playing(local_, kMot0002, 12.5f, 1.5f);
  // The 0xAB fill shows which bytes the writer leaves alone. The sampled offsets lie on both sides
  // of the first layer entry: 0 and 3 before it, 12, 40 and 77 after it.
  std::vector<std::uint8_t> record(ActorBase::kSyncMotionSize, 0xAB);
  EXPECT_TRUE(local_->writeMotionState(record.data()));
  // Only the first layer entry is the enemy's.
  for (std::size_t i : {std::size_t{0}, std::size_t{3}, std::size_t{12}, std::size_t{40}, std::size_t{77}}) {
    EXPECT_EQ(record[i], 0xAB) << i;
  }
  ovn::test::SyncMotionFields fields;
  ASSERT_TRUE(ovn::test::readSyncMotionRecord(record, fields));
  EXPECT_EQ(fields.layers[0].motion, kMot0002);
  EXPECT_TRUE(fields.layers[0].loop);
  // The frame is packed and has to be decoded, while the speed is compared as it stands. 12.5
  // survives the packing exactly, so no tolerance is needed.
  EXPECT_EQ(decodeNetFrame(fields.layers[0].frameBits), 12.5f);
  EXPECT_EQ(fields.layers[0].speed, 1.5f);
  // The mirror writes nothing.
  std::vector<std::uint8_t> untouched(ActorBase::kSyncMotionSize, 0xAB);
  // A false return goes with an untouched buffer, so a caller can tell that there is nothing from
  // this enemy in it.
  EXPECT_FALSE(mirror_->writeMotionState(untouched.data()));
  EXPECT_EQ(untouched, std::vector<std::uint8_t>(ActorBase::kSyncMotionSize, 0xAB));

  AnimatedModel* copy = playing(mirror_, kMot0001, 3.0f, 1.0f);
  // The record names kMot0002 while the mirror plays kMot0001, so motion, frame and speed are all
  // taken over.
  mirror_->readSyncMotion(record.data());
  EXPECT_EQ(copy->getMotionId(0), kMot0002);
  EXPECT_EQ(copy->getMotionFrame(0), 12.5f);
  EXPECT_EQ(copy->getMotionSpeed(0), 1.5f);
  // The playing motion: neither frame nor speed follow.
  copy->setMotionFrame(0, 4.0f);
  // Frame 4.0 and speed 0.5 differ from the record's 12.5 and 1.5, so reading the same record
  // again would show any correction it made.
  copy->setMotionSpeed(0, 0.5f);
  mirror_->readSyncMotion(record.data());
  EXPECT_EQ(copy->getMotionFrame(0), 4.0f);
  EXPECT_EQ(copy->getMotionSpeed(0), 0.5f);

  // A motion the model lacks, a speed that is no number, or an enemy asleep
  // change nothing.
  struct Case {
    const char* what;
    std::uint16_t motion;
    float speed;
    bool awake;
  };
  // The last two cases name kMot0001, which the model has and is not playing. It would start if
  // the speed or the sleep did not stop it, so each case tests its own reason.
  const Case cases[] = {{"missing motion", kMissingMotion, 1.0f, true},
                        {"no number", kMot0001, std::numeric_limits<float>::quiet_NaN(), true},
                        {"asleep", kMot0001, 1.0f, false}};
  for (const Case& c : cases) {
    ovn::test::SyncMotionFields sent;
    sent.layers[0].motion = c.motion;
    sent.layers[0].speed = c.speed;
    mirror_->setAwake(c.awake);
    // Goes to applyMotionState directly, where the checks above went through readSyncMotion.
    mirror_->applyMotionState(ovn::test::writeSyncMotionRecord(sent).data());
    EXPECT_EQ(copy->getMotionId(0), kMot0002) << c.what;
    EXPECT_EQ(copy->getMotionSpeed(0), 0.5f) << c.what;
  }
  // The enemy takes no pose record of the framework's.
  mirror_->setAwake(true);
  ovn::test::MotionPacketFields pose;
  pose.motion = kMot0001;
  // The record is reported as read although nothing is played from it: kMot0002 goes on.
  EXPECT_TRUE(mirror_->readSyncMotionA(ovn::test::writeMotionPacket(pose).data()));
  EXPECT_EQ(copy->getMotionId(0), kMot0002);
}

// Twelve bits hold ids up to 4095. The motion is really loaded and built under 5000, so the
// refusal comes from the size of the id and not from a missing motion.
TEST_F(EnemyNetSyncTest, AMotionIdPastTwelveBitsLeavesTheRecordAsItWas) {
  AnimatedModel* model = local_->getModel(-1);
  model->loadMotion(5000, "m0.mtb", false);
  ASSERT_TRUE(build(*model));
  ASSERT_TRUE(model->hasMotion(5000));
  playing(local_, kMot0002, 2.0f, 1.0f);
  std::vector<std::uint8_t> record(ActorBase::kSyncMotionSize, 0);
  // Puts a valid record for kMot0002 into the buffer first. The second write uses the same buffer,
  // so a half-written entry would show as a difference.
  local_->writeMotionState(record.data());
  const std::vector<std::uint8_t> written = record;
  // 5000 cut to 12 bits would be motion 904.
  playing(local_, 5000, 7.0f, 2.0f);
  EXPECT_FALSE(local_->writeMotionState(record.data()));
  EXPECT_EQ(record, written);
}

// Bit 0 of the word is regeneration, bit 1 is healing, and modifier k sits at bit k + 1. Modifiers
// 3 and 11 therefore land on bits 4 and 12, and with regeneration the word is 0x1011.
TEST_F(EnemyNetSyncTest, TheStatusWordCarriesRegenerationHealingAndModifiers) {
  local_->setRegenerating(true);
  local_->setStatusModifierActive(3, true);
  local_->setStatusModifierActive(11, true);
  // Starting from all ones shows that the writer replaces the whole word and clears the bits that
  // do not apply. The second value must come through unchanged.
  std::vector<std::uint8_t> record = ovn::test::writeEnemyStatusRecord(0xFFFFFFFFu, 0x01020304u);
  local_->writeStatusBits(record.data());
  EXPECT_EQ(record, ovn::test::writeEnemyStatusRecord(0x1u | 1u << 4 | 1u << 12, 0x01020304u));
  std::vector<std::uint8_t> untouched = ovn::test::writeEnemyStatusRecord(7);
  mirror_->writeSyncStatus(untouched.data());
  EXPECT_EQ(untouched, ovn::test::writeEnemyStatusRecord(7));

  // The word is 0x87: regeneration, healing, and bits 2 and 7 for the modifiers.
  const std::uint32_t word = 0x1u | 0x2u | 1u << 2 | 1u << 7;  // modifiers 1 and 6
  std::vector<std::uint8_t> sent = ovn::test::writeEnemyStatusRecord(word);
  mirror_->readSyncStatus(sent.data(), sent.size());
  EXPECT_TRUE(mirror_->isRegenerating());
  EXPECT_TRUE(mirror_->isHealing());
  // Starts at 1 because index 0 would fall on bit 1 by the k + 1 rule, and that bit is healing's.
  for (std::int32_t k = 1; k < CharaStatus::kAilmentCount; ++k) {
    EXPECT_EQ(mirror_->getEnemyStatus().ailment(k).active != 0, k == 1 || k == 6) << k;
  }
  sent = ovn::test::writeEnemyStatusRecord(0);
  // A zero word switches everything off again: the record carries the full state, not just what
  // was added.
  mirror_->readSyncStatus(sent.data(), sent.size());
  EXPECT_FALSE(mirror_->isRegenerating());
  EXPECT_FALSE(mirror_->isHealing());
  EXPECT_EQ(mirror_->getEnemyStatus().ailment(1).active, 0);
}

TEST_F(EnemyNetSyncTest, AStatusRecordIsIgnoredByADefeatedOrLeavingEnemyAndAtAnotherLength) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*prepare)(Actor_EnemyBase&);
    std::size_t length;
  };
  const Case cases[] = {
      {"defeated", [](Actor_EnemyBase& e) { e.addActorFlags(ActorBase::kActorDefeated); }, ActorBase::kSyncStatusSize},
      {"removal pending", [](Actor_EnemyBase& e) { e.setInstantRemoval(false); }, ActorBase::kSyncStatusSize},
      {"asleep", [](Actor_EnemyBase& e) { e.setAwake(false); }, ActorBase::kSyncStatusSize},
      {"suspended", [](Actor_EnemyBase& e) { e.suspend(); }, ActorBase::kSyncStatusSize},
      {"short", [](Actor_EnemyBase&) {}, ActorBase::kSyncStatusSize - 1},
  };
  // The word 0xA asks for healing and modifier 2, the two things checked after each case.
  const std::vector<std::uint8_t> sent = ovn::test::writeEnemyStatusRecord(0x2u | 1u << 3);
  for (const Case& c : cases) {
    // Each case gets a fresh enemy, since marks such as defeated or pending removal would carry
    // over into the next. They share one index, which does no harm here because the record is
    // handed to the enemy itself and not looked up.
    Actor_EnemyBase* enemy = makeEnemy(kMirrorIndex, true);
    c.prepare(*enemy);
    // The buffer has its full length in the short case too; just the stated length is one less, so
    // the refusal rests on that number.
    enemy->applyStatusBits(sent.data(), c.length);
    EXPECT_FALSE(enemy->isHealing()) << c.what;
    EXPECT_EQ(enemy->getEnemyStatus().ailment(2).active, 0) << c.what;
  }
  // The enemy driven here takes no record either.
  local_->applyStatusBits(sent.data(), sent.size());
  EXPECT_FALSE(local_->isHealing());
}

// A copy that records its death effects instead of playing them.
class DeathEffectEnemy final : public Actor_EnemyBase {
public:
  explicit DeathEffectEnemy(ovn::TaskBase* parent) : Actor_EnemyBase(parent, "ENEMY", nullptr) {}
  // The base is not called, so these copies neither play nor send anything. What the base sends is
  // checked at the end of the test, with mirror_ and local_.
  void playDeathEffect(bool forPeer) override { plays.push_back(forPeer); }
  std::vector<bool> plays;
};

// Removal and death effect are separate packets through separate managers, and a copy takes them
// under the same conditions: a battle running, the host as sender, and the copy still in play.
TEST_F(EnemyNetSyncTest, AMinionsRemovalAndDeathEffectReachItsCopyOnlyFromTheHostInABattle) {
  OnetimePacketManager::createInstance();
  // Switched on after both packet managers exist, and switched off at the end before the one-time
  // manager is destroyed.
  Actor_EnemyBase::setNetworkReceivers(true);
  constexpr std::uint8_t kCopyIndex = 18;
  // Built by hand because makeEnemy creates the plain enemy class; the steps for flags, index,
  // controller and table are the same.
  auto* copy = new ("DeathEffectEnemy") DeathEffectEnemy(root_);
  copy->setActive(true);
  copy->addActorFlags(ActorBase::kActorNetworkSynced);
  copy->setNetIndices(kCopyIndex, 0);
  copy->changeController(CON_NETWORK);
  test::registerNetEnemiesUpTo(*NetMatching::getInstance(), kCopyIndex);
  OnlineEnemyTable::registerEnemy(copy->getSelfHandle(), kCopyIndex);
  ASSERT_TRUE(copy->isNetworkDriven());
  const std::size_t queuedBefore = ovn::test::queuedPackets().size();
  // Hands both packets to their managers as if they had come in from sender. Byte 0 of each is the
  // network index of the enemy meant.
  auto arrive = [](std::int32_t sender, std::uint8_t netIndex) {
    const std::uint8_t removal[4] = {netIndex, 0, 1, 0};
    const std::uint8_t effect[4] = {netIndex, 0, 0, 0};
    EventPacketManager::dispatch(Actor_EnemyBase::kRemovalPacket, sender, removal, sizeof removal);
    OnetimePacketManager::dispatch(Actor_EnemyBase::kDeathEffectPacket, sender, effect, sizeof effect);
  };
  arrive(kHost, kCopyIndex);  // no battle
  // From here on a battle is running, so the next arrival can be refused for its sender alone.
  // Both refusals are checked together below.
  net_->setSessionFlag(true);
  arrive(1, kCopyIndex);  // not from the host
  EXPECT_FALSE(copy->isInstantRemoval());
  EXPECT_TRUE(copy->plays.empty());
  // The host's hit points reached the copy first (the status stream marks
  // it defeated): still in play, it takes the removal, which takes it out.
  copy->addActorFlags(ActorBase::kActorDefeated);
  arrive(kHost, kCopyIndex);
  EXPECT_TRUE(copy->isInstantRemoval());
  EXPECT_FALSE(copy->isRemovalWithEffect());  // the effect came as its own packet
  // Exactly one entry shows that neither earlier arrival played the effect, and its value true
  // marks it as played for a peer's packet.
  EXPECT_EQ(copy->plays, std::vector<bool>{true});
  // A copy already out of play takes none.
  constexpr std::uint8_t kGoneIndex = 19;
  auto* gone = new ("DeathEffectEnemy") DeathEffectEnemy(root_);
  gone->addActorFlags(ActorBase::kActorNetworkSynced);
  gone->setNetIndices(kGoneIndex, 0);
  gone->changeController(CON_NETWORK);
  test::registerNetEnemiesUpTo(*NetMatching::getInstance(), kGoneIndex);
  OnlineEnemyTable::registerEnemy(gone->getSelfHandle(), kGoneIndex);
  // The copy is fully registered and then made inactive, so the lookup can find it and its being
  // out of play is what stops the removal.
  gone->setActive(false);
  arrive(kHost, kGoneIndex);
  EXPECT_FALSE(gone->isInstantRemoval());
  // The enemy driven here is never a peer's to remove, and the receivers
  // send nothing.
  arrive(kHost, kLocalIndex);
  EXPECT_FALSE(local_->isInstantRemoval());
  EXPECT_EQ(ovn::test::queuedPackets().size(), queuedBefore);

  // The driving machine tells the others of its enemy's death effect; a
  // copy, or a play for a peer's packet, sends nothing.
  mirror_->playDeathEffect(false);
  local_->playDeathEffect(true);
  EXPECT_EQ(ovn::test::queuedPackets().size(), queuedBefore);
  // Driven here and not played for a peer: the one combination of the three that queues a packet.
  // If a play for a peer's packet sent one too, machines could answer each other's effects.
  local_->playDeathEffect(false);
  const auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), queuedBefore + 1);
  EXPECT_EQ(queued.back().type, Actor_EnemyBase::kDeathEffectPacket);
  // The payload has the same layout as the effect bytes built in arrive: the index 16 first, then
  // three zeros.
  EXPECT_EQ(queued.back().payload, (std::vector<std::uint8_t>{kLocalIndex, 0, 0, 0}));
  Actor_EnemyBase::setNetworkReceivers(false);
  OnetimePacketManager::destroyInstance();
}

}  // namespace vask::test::actor_enemy_net_sync_test
