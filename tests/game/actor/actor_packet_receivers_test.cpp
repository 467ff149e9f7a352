// What a peer's actor packets do to the actors here: the receivers the actor
// manager installs find the actor by its network index and replay the
// motion layer, the hold, the effect and the sound; packets for an actor
// that is gone, of the wrong class, out of range, or (for battle packets)
// outside a battle change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/byte_order.h"
#include "game/actor/actor_packet_receivers.h"
#include "game/actor/actor_packets.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/status/chara_status.h"
#include "game/net/actor_motion_packet.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/matching_stub.h"

namespace vask {
namespace {

using test::ActorFixture;
using test::RecordingActor;

// An actor that records the replays it is asked for.
class ReplayTargetActor final : public RecordingActor {
public:
  using RecordingActor::RecordingActor;
  // The stored number is the little-endian 16-bit value at bytes 4 and 5, so the receiver has to
  // hand over the packet from its start, not a pointer to the motion field.
  bool readSyncMotionA(const std::uint8_t* packet) override {
    motions.push_back(ovn::loadLittleEndian16(packet + 4));
    return true;
  }
  // Keeps only whether a position was given, not where it was. The empty handle returned means no
  // sound is really started.
  ovn::sound::SoundHandle playSound(std::int32_t, std::uint32_t cue, const ovn::math::Vector4* position,
                                    float parameter, std::uint32_t flags) override {
    sounds.push_back({cue, flags, position != nullptr, parameter});
    return {};
  }
  // Stores a copy of the request, so a test can look at it after the dispatch has returned.
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back(request);
    return 0;
  }

  struct Sound {
    std::uint32_t cue;
    std::uint32_t flags;
    bool positioned;
    float volume;
  };
  std::vector<std::uint16_t> motions;
  std::vector<Sound> sounds;
  std::vector<EffectRequest> effects;
};

class ActorPacketReceiversTest : public ActorFixture {
protected:
  // The base comes first because root_ and log_ are used below. The session flag is left off, so a
  // test starts outside a battle until it calls setSessionFlag(true). Members 0 and 1 get an
  // actor; member 2 is in the session without one, which leaves its place free for the tests that
  // attach their own model actor.
  void SetUp() override {
    ActorFixture::SetUp();
    session_ = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1, 2});
    net_ = NetTask::create(root_);
    net_->setOnlineFlag(0, true);
    match_ = NetMatching::createInstance();
    for (std::int32_t member = 0; member < 2; ++member) {
      players_[member] = new ("ReplayTargetActor") ReplayTargetActor(root_, "PEER", ActorBase::kCategoryHero, log_);
      // The actor's own index and the member it is attached under must agree, since packets name
      // an actor by that number.
      players_[member]->netIndex = member;
      match_->attachPlayerActor(players_[member]->getSelfHandle(), member);
    }
  }
  // NetMatching is created without a parent task, so it is destroyed here by hand. The session
  // stub goes last, after the base has taken down the actors and tasks that were set up while it
  // existed.
  void TearDown() override {
    NetMatching::destroyInstance();
    ActorFixture::TearDown();
    session_.reset();
  }
  // Feeds the bytes straight to the dispatcher as if the sender's packet had just arrived. The
  // result does not tell whether an actor took the packet: a motion sent outside a battle also
  // returns true, so tests judge by what the actors recorded.
  static bool event(std::int32_t type, std::int32_t sender, const std::vector<std::uint8_t>& bytes) {
    return EventPacketManager::dispatch(static_cast<std::uint16_t>(type), sender, bytes.data(),
                                        static_cast<std::uint32_t>(bytes.size()));
  }
  static void onetime(std::int32_t type, std::int32_t sender, const std::vector<std::uint8_t>& bytes) {
    OnetimePacketManager::dispatch(type, sender, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  // The buffer is sized before writing because the writer gets only a bare pointer. Fields other
  // than the index and the motion keep the packet's defaults.
  static std::vector<std::uint8_t> motionPacket(std::uint8_t netIndex, std::uint16_t motion) {
    ActorMotionPacket packet;
    packet.netIndex = netIndex;
    packet.motion = motion;
    std::vector<std::uint8_t> bytes(kActorMotionPacketSize);
    writeActorMotionPacket(bytes.data(), packet);
    return bytes;
  }

  std::unique_ptr<ovn::test::MatchingStub> session_;
  NetTask* net_ = nullptr;
  NetMatching* match_ = nullptr;
  // Indexed by member, which is also the net index. The actors are made under root_ and are not
  // deleted here.
  ReplayTargetActor* players_[2] = {};
};

// Each packet that must be dropped differs from the good one in one respect, and most carry a
// motion number of their own, so a wrongly accepted one would show up in the recorded list.
TEST_F(ActorPacketReceiversTest, AMotionLayerReachesTheNamedActorWhileTheBattleRuns) {
  EXPECT_TRUE(event(kEventTypeActorMotion, 1, motionPacket(1, 44)));  // no battle yet
  EXPECT_TRUE(players_[1]->motions.empty());
  net_->setSessionFlag(true);
  event(kEventTypeActorMotion, 1, motionPacket(1, 44));
  event(kEventTypeActorMotion, 1, motionPacket(5, 45));   // nobody at index 5
  event(kEventTypeActorMotion, 1, motionPacket(16, 46));  // no enemy 0
  // One byte less than the full size. The index and the motion are still intact, so only a check
  // of the length can turn it down.
  std::vector<std::uint8_t> shortPacket = motionPacket(1, 47);
  shortPacket.pop_back();
  event(kEventTypeActorMotion, 1, shortPacket);
  // Exactly one 44: had the packet sent before the battle been replayed or kept for later, the
  // list would read 44, 44.
  EXPECT_EQ(players_[1]->motions, std::vector<std::uint16_t>{44});
  EXPECT_TRUE(players_[0]->motions.empty());
}

// The four bytes carry only the holder. The held actor is the sender's own, here member 1's, so a
// peer can offer no one but its own hero.
TEST_F(ActorPacketReceiversTest, AHoldNamesItsHolderWithinTheRoom) {
  net_->setSessionFlag(true);
  struct Case {
    std::uint32_t holder;
    std::uint32_t held;
  };
  // Member 1's hero is held by member 0's; holders outside 0 to 7, or with
  // no hero, hold nothing.
  const Case cases[] = {{8, 0}, {0xFFFFFFFFu, 0}, {255, 0}, {5, 0}, {0, 1}};
  // The accepted case has to stay last. The hold is not undone between rounds, so a rejected case
  // after it would still count 1.
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(4);
    ovn::storeLittleEndian32(bytes.data(), c.holder);
    event(38, 1, bytes);
    EXPECT_EQ(players_[0]->getHeldActorCount(), c.held) << c.holder;
  }
  EXPECT_EQ(players_[0]->getHeldActor(0).get<ActorBase>(), players_[1]);
}

// The same bytes are sent three times; only the session flag and then the class bits change in
// between, so each of the two conditions is shown to block the replay by itself.
TEST_F(ActorPacketReceiversTest, AnEffectPlaysAgainOnlyOnAModelActorInABattle) {
  EffectRequest request;
  request.effect = 0xBEEF;
  std::vector<std::uint8_t> bytes(kEffectPlayPacketSize);
  writeEffectPlayPacket(bytes.data(), 1, request);
  onetime(OnetimePacketManager::kTypeActorEffectPlay, 1, bytes);  // no battle
  net_->setSessionFlag(true);
  onetime(OnetimePacketManager::kTypeActorEffectPlay, 1, bytes);  // not a model actor
  EXPECT_TRUE(players_[1]->effects.empty());
  players_[1]->setClassBits(ActorBase::kClassModel);
  onetime(OnetimePacketManager::kTypeActorEffectPlay, 1, bytes);
  ASSERT_EQ(players_[1]->effects.size(), 1u);
  EXPECT_EQ(players_[1]->effects[0].effect, 0xBEEFu);
  EXPECT_EQ(players_[1]->effects[0].effectFlags & EffectRequest::kEffectReplayed, EffectRequest::kEffectReplayed);
}

// The session flag is never set here. The sender is member 1 while the packet names actor 0, so
// the two need not match for a sound.
TEST_F(ActorPacketReceiversTest, ASoundPlaysHereOnlyAlsoWithoutABattle) {
  ActorSoundPacket sound;
  sound.netIndex = 0;
  sound.cue = 77;
  sound.hasPosition = true;
  std::vector<std::uint8_t> bytes(kActorSoundPacketSize);
  writeActorSoundPacket(bytes.data(), sound);
  onetime(OnetimePacketManager::kTypeActorPlaySe, 1, bytes);
  // A position that is not a number plays nothing.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::uint8_t> bad = bytes;
  // Byte 8 is where the position starts. Only its first float is replaced, which shows that one
  // bad coordinate is enough to drop the whole sound.
  std::memcpy(bad.data() + 8, &nan, 4);
  onetime(OnetimePacketManager::kTypeActorPlaySe, 1, bad);
  ASSERT_EQ(players_[0]->sounds.size(), 1u);
  EXPECT_EQ(players_[0]->sounds[0].cue, 77u);
  EXPECT_EQ(players_[0]->sounds[0].flags & 0x2u, 0x2u);  // not echoed again
  EXPECT_TRUE(players_[0]->sounds[0].positioned);
  // The payload is filled by index, flags, cue sheet, cue and three floats (1 + 1 + 2 + 4 + 12 =
  // 20 bytes). No volume travels, so the replay plays at 1.
  EXPECT_EQ(players_[0]->sounds[0].volume, 1.0f);
}

// A model actor that records the shots it launches.
class LaunchingModelActor final : public ActorSimpleModel {
public:
  explicit LaunchingModelActor(ovn::TaskBase* parent) : ActorSimpleModel(parent, "SHOOTER", kCategoryHero, 0, nullptr) {}
  void registerStates() override {}
  std::int32_t getNetIndex() const override { return 2; }
  // The last three recorded values are read from the actor, not from the arguments. They are right
  // only if the receiver stores the packet's shot values on the actor before it calls launchShot.
  void launchShot(std::int32_t kind, const ovn::math::Vector4& position, const ovn::math::Vector4&, std::uint32_t joint,
                  std::int32_t part, std::int32_t flags, std::int32_t, std::int32_t) override {
    launches.push_back({kind, joint, part, flags, position.y, getValue148(), getFloat154(), getValue160()});
  }
  struct Launch {
    std::int32_t kind;
    std::uint32_t joint;
    std::int32_t part;
    std::int32_t flags;
    float y;
    std::int32_t attackId;
    float power;
    std::int32_t count2;
  };
  std::vector<Launch> launches;
};

TEST_F(ActorPacketReceiversTest, AShotLaunchIsReplayedWithItsValuesByAModelActorInABattle) {
  auto* shooter = new ("LaunchingModelActor") LaunchingModelActor(root_);
  match_->attachPlayerActor(shooter->getSelfHandle(), 2);
  ShotLaunchPacket shot;
  shot.netIndex = 2;
  shot.kind = 14;
  shot.joint = 0xABCD;
  shot.part = 3;
  shot.flags = 0x10;
  shot.position = ovn::math::Vector4{1.0f, 2.0f, 3.0f, 0.0f};
  shot.shotValue1 = 77;
  shot.shotValue4 = 1.5f;
  shot.shotValue7 = -4;
  std::vector<std::uint8_t> bytes(kShotLaunchPacketSize);
  writeShotLaunchPacket(bytes.data(), shot);
  event(kEventTypeShotLaunch, 2, bytes);  // no battle
  net_->setSessionFlag(true);
  // Works on a copy so that the good bytes can be sent unchanged afterwards and prove that the
  // infinite value alone was the reason for the refusal.
  std::vector<std::uint8_t> away = bytes;
  const float inf = std::numeric_limits<float>::infinity();
  std::memcpy(away.data() + 44, &inf, 4);
  event(kEventTypeShotLaunch, 2, away);  // not a place
  ASSERT_TRUE(shooter->launches.empty());
  event(kEventTypeShotLaunch, 2, bytes);
  ASSERT_EQ(shooter->launches.size(), 1u);
  const LaunchingModelActor::Launch& launch = shooter->launches[0];
  EXPECT_EQ(launch.kind, 14);
  EXPECT_EQ(launch.joint, 0xABCDu);
  EXPECT_EQ(launch.part, 3);
  // The packet's 0x10 arrives with 0x40000 added by the replay: 0x10 | 0x40000 = 0x40010.
  EXPECT_EQ(launch.flags, 0x40010);
  EXPECT_EQ(launch.y, 2.0f);
  EXPECT_EQ(launch.attackId, 77);
  EXPECT_FLOAT_EQ(launch.power, 1.5f);
  EXPECT_EQ(launch.count2, -4);
}

// A model actor that records the parts it is asked to stand free.
class PlacingModelActor final : public ActorSimpleModel {
public:
  explicit PlacingModelActor(ovn::TaskBase* parent) : ActorSimpleModel(parent, "PLACER", kCategoryHero, 0, nullptr) {}
  void registerStates() override {}
  std::int32_t getNetIndex() const override { return 2; }
  void placePartAtSpecialPosition(std::int32_t key, std::int32_t positionId) override {
    placed.emplace_back(key, positionId);
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> placed;
};

// Every packet has its own key, 11 to 17, so the recorded list tells exactly which ones got
// through.
TEST_F(ActorPacketReceiversTest, APartPlacementReachesTheNamedPlayersCopyFromItsDriver) {
  auto* placer = new ("PlacingModelActor") PlacingModelActor(root_);
  match_->attachPlayerActor(placer->getSelfHandle(), 2);
  // Three little-endian 32-bit values: member, key, position id. They are written by hand so that
  // the member's upper bytes can be filled too, as in 0x102.
  auto placement = [](std::uint32_t member, std::int32_t key, std::int32_t position) {
    std::vector<std::uint8_t> bytes(kPartPlacementPacketSize);
    ovn::storeLittleEndian32(bytes.data(), member);
    ovn::storeLittleEndian32(bytes.data() + 4, static_cast<std::uint32_t>(key));
    ovn::storeLittleEndian32(bytes.data() + 8, static_cast<std::uint32_t>(position));
    return bytes;
  };
  event(kEventTypePartPlacement, 2, placement(2, 11, 1));  // no battle
  net_->setSessionFlag(true);
  event(kEventTypePartPlacement, 1, placement(2, 12, 1));    // neither its member nor the host
  event(kEventTypePartPlacement, 2, placement(0x102, 13, 1));  // byte 0 is 2, the rest is padding
  event(kEventTypePartPlacement, 2, placement(8, 14, 1));    // no player 8
  event(kEventTypePartPlacement, 0, placement(0, 15, 1));    // not a model actor
  // Member 1 was refused for the same hero with key 12; making it the host is what lets key 16
  // through.
  session_->setHostRole(1);
  event(kEventTypePartPlacement, 1, placement(2, 16, 7));  // the host drives an empty slot's hero
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{13, 1}, {16, 7}};
  EXPECT_EQ(placer->placed, expected);
  // A hero driven here is never a peer's to place.
  placer->addActorFlags(ActorBase::kActorNetworkSynced);
  // Without this the last packet would prove nothing: member 2 may place its own hero, as key 13
  // showed, so only the actor being local can stop key 17.
  ASSERT_TRUE(placer->isNetworkLocal());
  event(kEventTypePartPlacement, 2, placement(2, 17, 1));
  EXPECT_EQ(placer->placed, expected);
}

// Outside the test because the gauge callback captures nothing and needs somewhere to write. It
// outlives a test run, hence the clear at the start.
std::vector<std::pair<std::int32_t, float>> gaugesMoved;

TEST_F(ActorPacketReceiversTest, HitPointsFollowTheLossAndMoveTheGaugeAlsoForAGoneActor) {
  gaugesMoved.clear();
  setHitPointGauge([](std::int32_t netIndex, float ratio) { gaugesMoved.emplace_back(netIndex, ratio); });
  CharaStatus status(players_[1]);
  status.setMaxHp(100.0f);
  status.reset();
  // The actor gets a plain pointer to a local object. It is set back to null at the end of the
  // test, before the status is destroyed and the fixture takes the actor down.
  players_[1]->status = &status;
  auto setHp = [](std::uint8_t netIndex, float hp, float maxHp, float loss) {
    std::vector<std::uint8_t> bytes(kStatusSyncPacketSize);
    writeStatusSyncPacket(bytes.data(), netIndex, false, hp, maxHp, loss);
    event(kEventTypeStatusSync, 1, bytes);
  };
  session_->setHostRole(1);
  setHp(1, 80.0f, 100.0f, 30.0f);  // a guest outside a battle
  EXPECT_TRUE(gaugesMoved.empty());
  net_->setSessionFlag(true);
  // With an actor present the sent 80 is not used: 100 - 30 = 70, and the gauge gets 70 / 100 =
  // 0.7.
  setHp(1, 80.0f, 100.0f, 30.0f);  // the receiver's own 100 less 30
  EXPECT_FLOAT_EQ(status.getHp(), 70.0f);
  setHp(1, 80.0f, 100.0f, 500.0f);  // never below 0
  EXPECT_EQ(status.getHp(), 0.0f);
  // With no status to subtract from, the gauge is the sent ratio, 80 / 100 = 0.8; the loss of 30
  // plays no part.
  setHp(5, 80.0f, 100.0f, 30.0f);   // no actor: the sent hit points
  setHp(16, 10.0f, 0.0f, 30.0f);    // no maximum: an empty gauge
  setHp(1, std::numeric_limits<float>::infinity(), 100.0f, 0.0f);  // not taken
  // 50 of 100 is a mark: the next packet's own ratio is 1, so a status that wrongly took it could
  // not still read 50.
  status.setHp(50.0f, 0x40);
  setHp(1, 1e-30f, 1e-30f, 0.0f);  // the gauge moves, no status takes a maximum below 1
  EXPECT_EQ(status.getMaxHp(), 100.0f);
  EXPECT_EQ(status.getHp(), 50.0f);
  // Six packets were sent in the battle but five entries are expected, because the infinite one
  // moves no gauge.
  const std::vector<std::pair<std::int32_t, float>> expected = {{1, 0.7f}, {1, 0.0f}, {5, 0.8f}, {16, 0.0f},
                                                                 {1, 1.0f}};
  ASSERT_EQ(gaugesMoved.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(gaugesMoved[i].first, expected[i].first) << i;
    EXPECT_FLOAT_EQ(gaugesMoved[i].second, expected[i].second) << i;
  }
  // The host takes it also outside a battle.
  session_->setHostRole(0);
  net_->setSessionFlag(false);
  status.setHp(100.0f, 0x40);
  // The maximum is taken from the packet, the hit points again from the loss: 100 - 10 = 90 of
  // 120, not the sent 80.
  setHp(1, 80.0f, 120.0f, 10.0f);
  EXPECT_FLOAT_EQ(status.getHp(), 90.0f);
  EXPECT_FLOAT_EQ(status.getMaxHp(), 120.0f);
  players_[1]->status = nullptr;
  // The callback is not tied to the fixture, so it would stay installed for later tests.
  setHitPointGauge(nullptr);
}

}  // namespace
}  // namespace vask
