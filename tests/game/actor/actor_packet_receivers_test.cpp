// What a peer's actor packets do to the actors here: the receivers the actor
// manager installs find the actor by its network index and replay the
// motion layer, the hold, the effect and the sound; packets for an actor
// that is gone, of the wrong class, out of range, or (for battle packets)
// outside a battle change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/byte_order.h"
#include "game/actor/actor_packets.h"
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
  bool readSyncMotionA(const std::uint8_t* packet) override {
    motions.push_back(ovn::loadLittleEndian16(packet + 4));
    return true;
  }
  ovn::sound::SoundHandle playSound(std::int32_t, std::uint32_t cue, const ovn::math::Vector4* position,
                                    float parameter, std::uint32_t flags) override {
    sounds.push_back({cue, flags, position != nullptr, parameter});
    return {};
  }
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
  void SetUp() override {
    ActorFixture::SetUp();
    session_ = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1, 2});
    net_ = NetTask::create(root_);
    net_->setOnlineFlag(0, true);
    match_ = NetMatching::createInstance();
    for (std::int32_t member = 0; member < 2; ++member) {
      players_[member] = new ("ReplayTargetActor") ReplayTargetActor(root_, "PEER", ActorBase::kCategoryHero, log_);
      players_[member]->netIndex = member;
      match_->attachPlayerActor(players_[member]->getSelfHandle(), member);
    }
  }
  void TearDown() override {
    NetMatching::destroyInstance();
    ActorFixture::TearDown();
    session_.reset();
  }
  static bool event(std::int32_t type, std::int32_t sender, const std::vector<std::uint8_t>& bytes) {
    return EventPacketManager::dispatch(static_cast<std::uint16_t>(type), sender, bytes.data(),
                                        static_cast<std::uint32_t>(bytes.size()));
  }
  static void onetime(std::int32_t type, std::int32_t sender, const std::vector<std::uint8_t>& bytes) {
    OnetimePacketManager::dispatch(type, sender, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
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
  ReplayTargetActor* players_[2] = {};
};

TEST_F(ActorPacketReceiversTest, AMotionLayerReachesTheNamedActorWhileTheBattleRuns) {
  EXPECT_TRUE(event(kEventTypeActorMotion, 1, motionPacket(1, 44)));  // no battle yet
  EXPECT_TRUE(players_[1]->motions.empty());
  net_->setSessionFlag(true);
  event(kEventTypeActorMotion, 1, motionPacket(1, 44));
  event(kEventTypeActorMotion, 1, motionPacket(5, 45));   // nobody at index 5
  event(kEventTypeActorMotion, 1, motionPacket(16, 46));  // no enemy 0
  std::vector<std::uint8_t> shortPacket = motionPacket(1, 47);
  shortPacket.pop_back();
  event(kEventTypeActorMotion, 1, shortPacket);
  EXPECT_EQ(players_[1]->motions, std::vector<std::uint16_t>{44});
  EXPECT_TRUE(players_[0]->motions.empty());
}

TEST_F(ActorPacketReceiversTest, AHoldNamesItsHolderWithinTheRoom) {
  net_->setSessionFlag(true);
  struct Case {
    std::uint32_t holder;
    std::uint32_t held;
  };
  // Member 1's hero is held by member 0's; holders outside 0 to 7, or with
  // no hero, hold nothing.
  const Case cases[] = {{8, 0}, {0xFFFFFFFFu, 0}, {255, 0}, {5, 0}, {0, 1}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(4);
    ovn::storeLittleEndian32(bytes.data(), c.holder);
    event(38, 1, bytes);
    EXPECT_EQ(players_[0]->getHeldActorCount(), c.held) << c.holder;
  }
  EXPECT_EQ(players_[0]->getHeldActor(0).get<ActorBase>(), players_[1]);
}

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
  std::memcpy(bad.data() + 8, &nan, 4);
  onetime(OnetimePacketManager::kTypeActorPlaySe, 1, bad);
  ASSERT_EQ(players_[0]->sounds.size(), 1u);
  EXPECT_EQ(players_[0]->sounds[0].cue, 77u);
  EXPECT_EQ(players_[0]->sounds[0].flags & 0x2u, 0x2u);  // not echoed again
  EXPECT_TRUE(players_[0]->sounds[0].positioned);
  EXPECT_EQ(players_[0]->sounds[0].volume, 1.0f);
}

}  // namespace
}  // namespace vask
