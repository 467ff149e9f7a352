// Sounds at an actor: who may make sound, the cue sheet, 2D or 3D, the
// distance mode, and the echo of a network-local sound to the other
// players. Checked as the requests the game sound manager received.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/name_id.h"
#include "engine/online/packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using test::ActorFixture;
using test::RecordingActor;

class ActorSoundTest : public ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    sound_ = SoundManager::createInstance(root_);
    game_ = GameTask::createInstance(root_);
  }
  // The request count after a play, and whether that play gave a request.
  bool played(RecordingActor* actor, std::uint32_t flags = 0, const Vector4* at = nullptr) {
    const std::uint32_t before = sound_->requestCount();
    EXPECT_TRUE(actor->playSound(-1, 77, at, 0.75f, flags).isEmpty());
    return sound_->requestCount() == before + 1;
  }

  SoundManager* sound_ = nullptr;
  GameTask* game_ = nullptr;
};

TEST_F(ActorSoundTest, OnlyPresentActiveUnsuspendedActorsSound) {
  RecordingActor* actor = makeReady();
  actor->setCues(4, 5);
  EXPECT_TRUE(played(actor));
  actor->setPresent(false);
  EXPECT_FALSE(played(actor));
  actor->setPresent(true);
  actor->suspend();
  EXPECT_FALSE(played(actor));
  actor->resume();
  actor->setActive(false);
  EXPECT_FALSE(played(actor));
}

TEST_F(ActorSoundTest, HeroesInAnotherAreaThanTheActivePlayerAreSilent) {
  RecordingActor* player = makeReady(ActorBase::kCategoryHero);
  game_->setPlayer(player);
  EXPECT_TRUE(player->hasActorFlag(ActorBase::kActorPlayer));
  player->setArea(1, 1);
  RecordingActor* hero = makeReady(ActorBase::kCategoryHero);
  hero->setClassBits(ActorBase::kClassHero);
  hero->setCues(4, 5);
  hero->setArea(2, 1);
  EXPECT_FALSE(played(hero));
  hero->setArea(1, 2);  // the area id decides, not the bits
  EXPECT_TRUE(played(hero));
  hero->setArea(2, 1);
  player->setActive(false);
  EXPECT_TRUE(played(hero));
  // Not a hero: any area.
  player->setActive(true);
  hero->setClassBits(ActorBase::kClassEnemy);
  EXPECT_TRUE(played(hero));
}

TEST_F(ActorSoundTest, ThePlayersActorPlaysIn2DAndOthersAtAPosition) {
  RecordingActor* player = makeReady(ActorBase::kCategoryHero);
  player->setCues(4, 5);
  game_->setPlayer(player);
  const Vector4 at{1, 2, 3, 0};
  ASSERT_TRUE(played(player, 0, &at));
  EXPECT_FALSE(sound_->lastRequest().hasPosition);
  EXPECT_EQ(sound_->lastRequest().sheet, 4);
  EXPECT_EQ(sound_->lastRequest().cueId, 77u);
  EXPECT_EQ(sound_->lastRequest().volume, 0.75f);

  RecordingActor* other = makeReady();
  other->setCues(4, 5);
  other->setPosition(Vector4{7, 8, 9, 0});
  ASSERT_TRUE(played(other));
  EXPECT_TRUE(sound_->lastRequest().hasPosition);
  EXPECT_EQ(sound_->lastRequest().position[0], 7.0f);
  ASSERT_TRUE(played(other, 0, &at));
  EXPECT_EQ(sound_->lastRequest().position[0], 1.0f);
  ASSERT_TRUE(played(other, 0x1, &at));  // asked for 2D
  EXPECT_FALSE(sound_->lastRequest().hasPosition);

  // Voices by name, from the second cue sheet.
  EXPECT_TRUE(other->playVoice(-2, "VO_HELLO", nullptr, 1.0f, 0).isEmpty());
  EXPECT_EQ(sound_->lastRequest().sheet, 5);
  EXPECT_STREQ(sound_->lastRequest().name, "VO_HELLO");
  // A cue sheet of its own is taken as given; no sheet plays nothing.
  EXPECT_TRUE(other->playSound(9, 1, nullptr, 1.0f, 0).isEmpty());
  EXPECT_EQ(sound_->lastRequest().sheet, 9);
  other->setCues(-1, -1);
  EXPECT_FALSE(played(other));
}

TEST_F(ActorSoundTest, EnemiesDropDistantSoundsExceptTheLargeKinds) {
  RecordingActor* actor = makeReady();
  actor->setCues(4, 5);
  struct Case {
    std::uint32_t classBits;
    std::int32_t charaId;
    std::uint32_t flags;
    std::uint32_t mode;
  };
  const Case cases[] = {
      {ActorBase::kClassEnemy, 603, 0, 0}, {ActorBase::kClassEnemy, 604, 0, 0}, {ActorBase::kClassEnemy, 605, 0, 0},
      {ActorBase::kClassEnemy, 701, 0, 0}, {ActorBase::kClassEnemy, 501, 0, 1}, {ActorBase::kClassEnemy, 606, 0, 1},
      {0, 501, 0, 0},                      {ActorBase::kClassEnemy, 501, 0x4, 2}, {0, 1, 0x4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charaId);
    actor->setClassBits(c.classBits);
    actor->setCharaId(c.charaId);
    ASSERT_TRUE(played(actor, c.flags));
    EXPECT_EQ(sound_->lastRequest().flags, c.mode);
  }
}

TEST_F(ActorSoundTest, ANetworkLocalSoundIsSentToTheOtherPlayers) {
  ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
  ovn::test::MatchingStub session(0, 0, {0, 1});
  OnetimePacketManager::createInstance();
  NetMatching* matching = NetMatching::createInstance();
  NetTask* net = NetTask::create(root_);

  RecordingActor* actor = makeReady();
  actor->setCues(4, 5);
  actor->addActorFlags(ActorBase::kActorNetworkSynced);
  actor->netIndex = 3;
  matching->attachPlayerActor(actor->getSelfHandle(), 3);
  EXPECT_TRUE(played(actor));  // offline: nothing sent
  EXPECT_TRUE(ovn::test::queuedPackets().empty());

  net->setSessionFlag(true);
  ASSERT_TRUE(actor->isNetworkLocal());
  const Vector4 at{1.5f, 0, -2, 0};
  EXPECT_TRUE(played(actor, 0x1, &at));
  EXPECT_TRUE(actor->playVoice(-2, "VO_A", nullptr, 1.0f, 0).isEmpty());
  EXPECT_TRUE(played(actor, 0x2));  // played here only
  auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].type, OnetimePacketManager::kTypeActorPlaySe);
  ASSERT_EQ(queued[0].payload.size(), 20u);
  const std::vector<std::uint8_t>& p = queued[0].payload;
  EXPECT_EQ(p[0], 3);     // net index
  EXPECT_EQ(p[1], 0x1);   // the sound flags
  EXPECT_EQ(p[2], 0xFF);  // cue-sheet argument -1, unchanged
  EXPECT_EQ(p[3], 0xFF);
  EXPECT_EQ(p[4], 77);
  float x = 0.0f;
  std::memcpy(&x, &p[8], 4);
  EXPECT_EQ(x, 1.5f);
  // A voice travels as its name id, without a position: bit 0 set, zeros.
  const std::vector<std::uint8_t>& v = queued[1].payload;
  EXPECT_EQ(v[1], 0x1);
  EXPECT_EQ(v[2], 0xFE);
  std::uint32_t cue = 0;
  std::memcpy(&cue, &v[4], 4);
  EXPECT_EQ(cue, ovn::crc32String("VO_A"));
  EXPECT_EQ(std::vector<std::uint8_t>(v.begin() + 8, v.end()), std::vector<std::uint8_t>(12, 0));

  // Driven by the network controller: not this machine's to echo.
  actor->addController(new ("ControllerNone") ControllerBase(actor, CON_NETWORK));
  actor->changeController(CON_NETWORK);
  EXPECT_TRUE(played(actor));
  EXPECT_EQ(ovn::test::queuedPackets().size(), 2u);

  NetMatching::destroyInstance();
  OnetimePacketManager::destroyInstance();
  ovn::PacketManager::destroyInstance();
}

}  // namespace
}  // namespace vask
