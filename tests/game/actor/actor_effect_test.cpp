// Effects on an actor: the resident lookup, where each attach kind plays,
// the after-steps of a request, the online echo (one-time packet 2) and
// plays replayed from a peer. Checked as the effect manager's requests and
// the queued packets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/app/timer.h"
#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_manager.h"
#include "engine/online/packet_manager.h"
#include "game/actor/actor_packets.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/actor_packet_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using test::ActorFixture;
using test::RecordingActor;

// Owner and key together name a running effect, so this key goes into the requests, the lookups
// and the stops alike. A test that changed it in one place would look for the wrong effect.
constexpr std::uint32_t kKey = 5;

// Runs an actor against a real effect pool whose one resident container, "ActorFx", holds the
// single effect "spark". The tests call playAttachedEffect and then read the outcome from the
// effect manager's request list, not from the actor.
class ActorEffectTest : public ActorFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    setUpPool();
    writeTables({effectTable("ActorFx", {ovn::test::KeyedCell::string("spark.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "ActorFx");
    effects_ = ovn::EffectManager::getInstance();
    actor_ = makeReady();
    // The actor's position and its yaw of 0.25 differ from the offset (0.5, 0, 0) and yaw 1.0 that
    // spark() puts in a request. The numbers of a played effect therefore tell which of the two
    // transforms it took.
    actor_->setPosition(Vector4{1, 2, 3, 0});
    actor_->setRotation(Vector4{0, 0.25f, 0, 0});
  }
  // The actors and their tree go first and the pool after them, the reverse of SetUp.
  void TearDown() override {
    ActorFixture::TearDown();
    tearDownPool();
  }

  // The request flags stay at their defaults, with which the effect plays. Tests that want only
  // some steps set requestFlags themselves.
  EffectRequest spark(std::int32_t attach) const {
    EffectRequest request;
    request.effect = ovn::crc32String("spark");
    request.key = kKey;
    request.attach = attach;
    request.value = 2.0f;
    request.speed = 1.5f;
    request.offset = Vector4{0.5f, 0, 0, 0};
    request.direction = Vector4{0, 1.0f, 0, 0};
    return request;
  }
  // Null when nothing runs for this actor under kKey, which the replay test uses as its sign that
  // a play was refused.
  const ovn::EffectPlayRequest* played() const { return effects_->findRequest(actor_, static_cast<std::int32_t>(kKey)); }
  // A request of the actor's key that is not the effect's own, to watch
  // what the after-steps apply.
  void seedKeyedRequest() {
    EffectPool::Found found;
    ASSERT_TRUE(EffectPool::getInstance()->find(ovn::crc32String("spark"), found));
    // The lookup gives a container and an index into it. The package to play belongs to the file
    // of that entry.
    const ovn::EfpHandle& package = found.container->entry(static_cast<std::uint32_t>(found.index)).file->package();
    // Played straight through the manager, past the actor's own code, with speed 1.0. A later
    // speed other than 1.0 can then only come from an after-step. A result of 0 would mean that no
    // request was made.
    ASSERT_NE(effects_->play(&package, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, actor_,
                             static_cast<std::int32_t>(kKey), 0, -1, -1),
              0u);
  }

  ovn::EffectManager* effects_ = nullptr;
  RecordingActor* actor_ = nullptr;
};

TEST_F(ActorEffectTest, AnEffectInNoResidentContainerGivesZero) {
  seedKeyedRequest();
  EffectRequest missing = spark(EffectRequest::kAttachPosition);
  missing.effect = ovn::crc32String("nothing");
  missing.requestFlags = EffectRequest::kRequestPlay | EffectRequest::kRequestApplySpeed;
  missing.speed = 4.0f;
  // With a model the request stops there; without one its after-steps run.
  const int model = 0;
  // The address of an int takes the place of a model, so the code on this path may only compare
  // the pointer with null. Reading through it would be undefined, which is why the pointer is
  // cleared again before the second play.
  actor_->model = reinterpret_cast<AnimatedModel*>(const_cast<int*>(&model));
  EXPECT_EQ(actor_->playAttachedEffect(missing), 0);
  // The seeded speed of 1.0 is untouched, so the request ended before its after-steps.
  EXPECT_EQ(played()->speed, 1.0f);
  actor_->model = nullptr;
  EXPECT_EQ(actor_->playAttachedEffect(missing), 0);
  // Now the speed of 4.0 has reached the seeded request. The count below is still 1: the play flag
  // was set, but an unknown effect adds no request.
  EXPECT_EQ(played()->speed, 4.0f);
  EXPECT_EQ(effects_->requestCount(), 1u);
}

TEST_F(ActorEffectTest, RequestFlagsWithoutPlayOnlyApplyTheirAfterSteps) {
  seedKeyedRequest();
  EffectRequest request = spark(EffectRequest::kAttachPosition);
  request.requestFlags = EffectRequest::kRequestApplySpeed | EffectRequest::kRequestApplyUserBits;
  request.speed = 3.0f;
  request.userBits = 0x80000005u;
  // The result reports a play, not a change: it is 0 although both after-steps take effect on the
  // seeded request.
  EXPECT_EQ(actor_->playAttachedEffect(request), 0);
  EXPECT_EQ(effects_->requestCount(), 1u);  // nothing new played
  EXPECT_EQ(played()->speed, 3.0f);
  // All 32 user bits arrive in the skip mask when applied locally, bit 31 included. The online
  // packet carries only the lower 16.
  EXPECT_EQ(played()->skipMask, 0x80000005u);
}

TEST_F(ActorEffectTest, AttachKindsDecideWhereTheEffectPlays) {
  struct Case {
    std::int32_t attach;
    Vector4 position;
    Vector4 rotation;
  };
  const Case cases[] = {
      {EffectRequest::kAttachPosition, {1, 2, 3, 0}, {0, 0.25f, 0, 0}},  // the actor's transform
      {EffectRequest::kAttachNone, {0.5f, 0, 0, 0}, {0, 1.0f, 0, 0}},     // the offset as given
      {EffectRequest::kAttachModel, {0.5f, 0, 0, 0}, {0, 1.0f, 0, 0}},    // relative to its model (none here)
      {EffectRequest::kAttachJoint, {0.5f, 0, 0, 0}, {0, 1.0f, 0, 0}},    // no joint: at the offset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attach);
    // Ends the play of the previous row, so that played() can only find the one made for this row.
    // In the first row there is nothing to stop.
    effects_->stop(actor_, static_cast<std::int32_t>(kKey), false);
    // A successful play returns the request's key, here 5.
    EXPECT_EQ(actor_->playAttachedEffect(spark(c.attach)), static_cast<std::int32_t>(kKey));
    const ovn::EffectPlayRequest* request = played();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->position[0], c.position.x);
    EXPECT_EQ(request->position[2], c.position.z);
    EXPECT_EQ(request->rotation[1], c.rotation.y);
    EXPECT_EQ(request->speed, 1.5f);
    EXPECT_EQ(request->speedFactor, 1.0f);
    EXPECT_EQ(request->currentFrame, -1.0f);  // not run ahead
  }
}

TEST_F(ActorEffectTest, AdvanceReachesTheKeysEffectsAndSlowMotionAddsNoFactor) {
  ActionPartTask::createInstance(root_, ActionPartSequenceParam());
  ovn::Timer::create(30);
  ovn::Timer::getInstance()->slowDownActive_ = true;
  // If the time scale were also multiplied into the request, the speed factor checked below would
  // be 0.5 instead of 1.0.
  ovn::Timer::getInstance()->timeScale_ = 0.5f;
  EffectRequest request = spark(EffectRequest::kAttachPosition);
  request.advance = 3.0f;
  actor_->playAttachedEffect(request);
  // Three forced steps of 1/30 s: the timeline's beginning and three frames.
  EXPECT_EQ(played()->currentFrame, 3.0f);
  // The slow-down reaches the effect through its scaled frame time only: a
  // factor would slow it twice, and for the rest of its life.
  EXPECT_EQ(played()->speedFactor, 1.0f);
  // The timer is a singleton with its slow-down switched on, so it must not outlive this test.
  ovn::Timer::destroy();
}

TEST_F(ActorEffectTest, OnAFortyFiveDegreeRampTheGroundEffectPointsDownhill) {
  jux::CollisionManager::create();
  // A slab tilted 45 degrees about x: its top faces (0, c, s), and the
  // actor's position lies on it.
  const float c = std::cos(ovn::math::kQuarterPi);
  const float s = std::sin(ovn::math::kQuarterPi);
  auto* slab = new jux::CollisionShapeBox(20.0f, 2.0f, 20.0f);
  auto* ramp = new jux::CollisionObjectStatic(slab, {jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0}, nullptr);
  ramp->setRotation(ovn::math::matrixFromAxisAngle(Vector4{1, 0, 0, 0}, ovn::math::kQuarterPi));
  // The slab is 2 thick, so its top lies 1 from its centre along the normal (0, c, s). With c and
  // s about 0.707 the centre is (1, 1.293, 2.293), and adding the normal gives the actor's
  // position (1, 2, 3).
  ramp->setPosition(Vector4{1.0f, 2.0f - c, 3.0f - s, 0});
  jux::CollisionManager::instance_->addObject(ramp);

  actor_->playAttachedEffect(spark(EffectRequest::kAttachGround));
  const ovn::EffectPlayRequest* request = played();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->position[1], 2.0f);
  // Downhill is (0, -s, c): pitched down a quarter turn of pi, no yaw.
  EXPECT_NEAR(request->rotation[0], ovn::math::kQuarterPi, 1e-3f);
  EXPECT_NEAR(request->rotation[1], 0.0f, 1e-3f);

  // Flat ground: the actor's forward; no ground: the zero direction.
  ramp->setRotation(ovn::math::matrixIdentity());
  // Untilted, with its centre at height 1 and half its thickness above that, the slab has its top
  // at height 2, again right under the actor.
  ramp->setPosition(Vector4{1.0f, 1.0f, 3.0f, 0});
  effects_->stop(actor_, static_cast<std::int32_t>(kKey), false);
  actor_->playAttachedEffect(spark(EffectRequest::kAttachGround));
  EXPECT_NEAR(played()->rotation[1], 0.25f, 1e-3f);
  EXPECT_NEAR(played()->rotation[0], 0.0f, 1e-3f);

  // The ramp is still registered here, so the manager goes before it. The ramp refers to the slab,
  // so the slab is deleted last.
  jux::CollisionManager::destroy();
  delete ramp;
  delete slab;
}

// Adds what a play needs to be echoed to peers: a packet queue, a session, a net task with its
// session flag set, and an actor with a net index. The tests take away one of these conditions at
// a time.
class ActorEffectOnlineTest : public ActorEffectTest {
protected:
  void SetUp() override {
    ActorEffectTest::SetUp();
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    session_ = new ovn::test::MatchingStub(0, 0, {0, 1});
    OnetimePacketManager::createInstance();
    NetMatching::createInstance()->attachPlayerActor(actor_->getSelfHandle(), 2);
    net_ = NetTask::create(root_);
    net_->setSessionFlag(true);
    // The index given to NetMatching above and the actor's own index are set separately and have
    // to agree. This one appears as byte 0 of the packet.
    actor_->netIndex = 2;
  }
  // Takes the online objects down in the reverse order of their creation, before the base class
  // removes the actor. The net task is not deleted here, as it was created under the root task.
  void TearDown() override {
    NetMatching::destroyInstance();
    OnetimePacketManager::destroyInstance();
    delete session_;
    ovn::PacketManager::destroyInstance();
    ActorEffectTest::TearDown();
  }

  ovn::test::MatchingStub* session_ = nullptr;
  NetTask* net_ = nullptr;
};

TEST_F(ActorEffectOnlineTest, APlayIsEchoedAsOneTimePacketTwo) {
  EffectRequest request = spark(EffectRequest::kAttachJoint);
  request.joint = 0x11223344u;
  request.part = 7;
  // In hundredths this would be 40000, more than a signed 16-bit field can hold, so 32767 is sent.
  request.speed = 400.0f;  // beyond the hundredths' range
  request.advance = -1.0f;
  request.userBits = 0x12345678u;
  request.requestFlags = EffectRequest::kRequestPlay;
  actor_->playAttachedEffect(request);
  auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].type, OnetimePacketManager::kTypeActorEffectPlay);
  ASSERT_EQ(queued[0].payload.size(), 48u);
  const std::vector<std::uint8_t>& p = queued[0].payload;
  EXPECT_EQ(p[0], 2);  // net index
  EXPECT_EQ(p[1], 7);  // part
  EXPECT_EQ(p[2], EffectRequest::kAttachJoint);
  EXPECT_EQ(p[3], EffectRequest::kRequestPlay);
  std::uint32_t word = 0;
  // The payload is a plain byte array, so wider fields are copied out instead of being read
  // through a cast pointer, which would break the alignment and aliasing rules.
  std::memcpy(&word, &p[4], 4);
  EXPECT_EQ(word, ovn::crc32String("spark"));
  std::memcpy(&word, &p[8], 4);
  EXPECT_EQ(word, 0x11223344u);
  float f = 0.0f;
  std::memcpy(&f, &p[16], 4);  // direction at 12: its y
  EXPECT_EQ(f, 1.0f);
  std::memcpy(&f, &p[24], 4);  // offset at 24: its x
  EXPECT_EQ(f, 0.5f);
  std::memcpy(&word, &p[36], 4);
  EXPECT_EQ(word, kKey);
  std::int16_t hundredths[3];
  std::memcpy(hundredths, &p[40], 6);
  EXPECT_EQ(hundredths[0], 200);    // value 2.0
  EXPECT_EQ(hundredths[1], -100);   // advance -1.0
  EXPECT_EQ(hundredths[2], 32767);  // speed 400 clamped
  // Only the lower half of 0x12345678 is sent, low byte first: 0x5678 becomes 0x78, 0x56.
  EXPECT_EQ(p[46], 0x78);
  EXPECT_EQ(p[47], 0x56);
}

TEST_F(ActorEffectOnlineTest, NoEchoForReplaysNetworkDrivenActorsOrActorsWithoutAnIndex) {
  EffectRequest replayed = spark(EffectRequest::kAttachPosition);
  replayed.effectFlags = EffectRequest::kEffectReplayed;
  actor_->playAttachedEffect(replayed);
  actor_->netIndex = -1;
  actor_->playAttachedEffect(spark(EffectRequest::kAttachPosition));
  // Each condition is restored before the next is broken, so that every play has just one reason
  // not to be echoed.
  actor_->netIndex = 2;
  net_->setSessionFlag(false);
  actor_->playAttachedEffect(spark(EffectRequest::kAttachPosition));
  net_->setSessionFlag(true);
  // The network controller comes last because it is not undone afterwards.
  actor_->addController(new ("ControllerBase") ControllerBase(actor_, CON_NETWORK));
  actor_->changeController(CON_NETWORK);
  actor_->playAttachedEffect(spark(EffectRequest::kAttachPosition));
  EXPECT_TRUE(ovn::test::queuedPackets().empty());
  // Each still played here.
  EXPECT_NE(played(), nullptr);
}

TEST_F(ActorEffectOnlineTest, AReplayedPlayNeedsFiniteValuesAndItsPartOrJoint) {
  std::uint8_t payload[kEffectPlayPacketSize];
  EffectRequest sent = spark(EffectRequest::kAttachPosition);
  sent.speed = 400.0f;
  writeEffectPlayPacket(payload, 2, sent);
  std::uint8_t netIndex = 0;
  EffectRequest replayed;
  // One byte short of the 48 is refused.
  EXPECT_FALSE(readEffectPlayPacket(payload, 47, netIndex, replayed));
  ASSERT_TRUE(readEffectPlayPacket(payload, sizeof(payload), netIndex, replayed));
  EXPECT_EQ(netIndex, 2);
  // The packet has no field for the effect flags; the reader sets this one itself. It keeps a
  // received play from being sent out again.
  EXPECT_EQ(replayed.effectFlags, EffectRequest::kEffectReplayed);
  // The clamp loses the original speed for good: 400 was sent as 32767 hundredths and comes back
  // as 327.67.
  EXPECT_EQ(replayed.speed, 327.67f);
  EXPECT_EQ(replayed.value, 2.0f);

  struct Case {
    const char* what;
    std::int32_t attach;
    float directionY;
    bool plays;
  };
  // The first row is the control: the same request plays when its values are finite. The joint row
  // differs from a local play, where a missing joint only means playing at the offset.
  const Case cases[] = {
      {"finite", EffectRequest::kAttachPosition, 1.0f, true},
      {"NaN direction", EffectRequest::kAttachNone, std::numeric_limits<float>::quiet_NaN(), false},
      {"infinite direction", EffectRequest::kAttachNone, std::numeric_limits<float>::infinity(), false},
      {"a part the actor lacks", EffectRequest::kAttachPart, 1.0f, false},
      {"a joint the actor lacks", EffectRequest::kAttachJoint, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    effects_->stop(actor_, static_cast<std::int32_t>(kKey), false);
    EffectRequest request = replayed;
    request.attach = c.attach;
    // The bad value is put in after the packet was read, so it is playAttachedEffect that has to
    // refuse it.
    request.direction.y = c.directionY;
    actor_->playAttachedEffect(request);
    EXPECT_EQ(played() != nullptr, c.plays);
  }
  EXPECT_TRUE(ovn::test::queuedPackets().empty());  // replays are never echoed
}

TEST(ActorPackets, TheWritersLayOutTheFieldsAtTheirOffsets) {
  // Direction at byte 12 and offset at 24, as the fixture writer has them.
  EffectRequest request;
  request.part = 4;
  request.attach = EffectRequest::kAttachPart;
  request.requestFlags = 0x9;
  request.effect = 0x01020304u;
  request.joint = 0x0A0B0C0Du;
  request.direction = Vector4{1.0f, 2.0f, 3.0f, 0};
  request.offset = Vector4{-1.0f, -2.0f, -3.0f, 0};
  request.key = 77;
  request.value = -1.25f;
  request.advance = 0.5f;
  request.speed = 2.0f;
  request.userBits = 0xFFFF1234u;
  std::uint8_t payload[kEffectPlayPacketSize];
  writeEffectPlayPacket(payload, 16, request);
  // The expected fields are given as they travel, already scaled and cut: -1.25 is -125, 0.5 is
  // 50, 2.0 is 200, and of the user bits 0xFFFF1234 only 0x1234 remains.
  ovn::test::EffectPlayPacketFields fields{.netIndex = 16, .part = 4, .attach = 4, .requestFlags = 0x9,
                                           .effect = 0x01020304u, .joint = 0x0A0B0C0Du,
                                           .direction = {1.0f, 2.0f, 3.0f}, .offset = {-1.0f, -2.0f, -3.0f},
                                           .key = 77, .value = -125, .advance = 50, .speed = 200,
                                           .userBits = 0x1234};
  EXPECT_EQ(std::vector<std::uint8_t>(payload, payload + sizeof(payload)), ovn::test::writeEffectPlayPacket(fields));

  ActorSoundPacket sound;
  sound.netIndex = 3;
  sound.flags = 0x4;
  sound.cueSheet = -1;
  sound.cue = 99;
  std::uint8_t soundPayload[kActorSoundPacketSize];
  // Bit 0 marks a missing position and is added to the caller's flags, so 0x4 goes out as 0x5.
  writeActorSoundPacket(soundPayload, sound);  // no position: bit 0 and zeros
  EXPECT_EQ(std::vector<std::uint8_t>(soundPayload, soundPayload + sizeof(soundPayload)),
            ovn::test::writeActorSoundPacket({.netIndex = 3, .flags = 0x5, .cueSheet = -1, .cue = 99}));
}

TEST(ActorPackets, SoundPacketsReadBackAndRefuseOtherSizes) {
  ActorSoundPacket sound;
  sound.netIndex = 17;
  sound.flags = 0x4;
  // A negative cue sheet has to keep its sign through the packet.
  sound.cueSheet = -2;
  sound.cue = 0xABCDEF01u;
  sound.hasPosition = true;
  sound.position = Vector4{1, 2, 3, 0};
  std::uint8_t payload[kActorSoundPacketSize];
  writeActorSoundPacket(payload, sound);
  ActorSoundPacket read;
  // A wrong length and a null payload both make the reader return false.
  EXPECT_FALSE(readActorSoundPacket(payload, 21, read));
  EXPECT_FALSE(readActorSoundPacket(nullptr, 20, read));
  ASSERT_TRUE(readActorSoundPacket(payload, sizeof(payload), read));
  EXPECT_EQ(read.netIndex, 17);
  EXPECT_EQ(read.cueSheet, -2);
  EXPECT_EQ(read.cue, 0xABCDEF01u);
  EXPECT_TRUE(read.hasPosition);
  EXPECT_EQ(read.position.z, 3.0f);
  struct Case {
    float value;
    std::int16_t hundredths;
  };
  // The conversion cuts toward zero instead of rounding: 1.234 gives 123, and -0.015, or -1.5
  // hundredths, gives -1. Values out of range, infinity among them, stop at the 16-bit limits. NaN
  // needs a result of its own, 0, because C++ leaves its conversion to an integer undefined.
  const Case cases[] = {{400.0f, 32767}, {-400.0f, -32768}, {1.234f, 123}, {-0.015f, -1},
                        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 32767}};
  for (const Case& c : cases) EXPECT_EQ(ovn::math::packCenti(c.value), c.hundredths) << c.value;
}

}  // namespace
}  // namespace vask
