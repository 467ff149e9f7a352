// The packets of an online battle in the booted game: the game started in
// this process over the sample tree, an online battle of a sample stage in a
// room of two members (this machine hosting, member 1 on the other team,
// simulated over the message bus), and what member 1's machine sends handed
// to the packet layers' dispatch as the packet manager hands it over: its
// hero's hit points, a forwarded message, a room packet and one-time
// packets reach their receivers here.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/byte_order.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_packets.h"
#include "game/chara/status/chara_status.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/network_action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/onetime_packet_manager.h"
#include "game/stage/game_task.h"
#include "platform/clock/clock.h"
#include "tests/game/sample_boot.h"
#include "tests/support/matching_stub.h"
#include "tests/support/message_packet_writer.h"
#include "tests/support/sample_tree.h"
#include "tests/game/net/net_matching_fixture.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;

class OnlineBattlePacketsProgram : public SampleTreeTest {
protected:
  static GameSequenceController* waitForController(SampleBoot& boot) {
    GameSequenceController* controller = nullptr;
    const bool came = boot.runUntil(
        [&controller] {
          controller = GameSequenceController::getInstance();
          return controller && controller->isActive() && GameTask::getInstance() && ActorManager::getInstance();
        },
        3000);
    return came ? controller : nullptr;
  }
};

TEST_F(OnlineBattlePacketsProgram, AMembersPacketsReachItsHeroAndTheRoomHere) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  ovn::test::PeerSimulator peers(0, 0, {0, 1});
  NetMatching* match = NetMatching::createInstance();
  for (std::int32_t m = 0; m < 2; ++m) {
    match->listMember(m, m);
    storeMemberRecord(*match, m, 0, 0, m == 0 ? "host" : "guest");
    match->setMemberReady(m, true);
  }
  NetworkActionPartSequenceParam battle;
  battle.firstValue = 0;
  battle.secondValue = 300;
  battle.stageName.assignCStr(sample::kStages[0].id);
  battle.setName.assignCStr(sample::kStages[0].setName);
  battle.setCharacter(sample::kHeroes[0].chara, 0);
  controller->nextInfo().setSingle(battle);
  ovn::SequenceController::start();
  NetworkActionPartTask* scene = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&scene] {
        scene = NetworkActionPartTask::getInstance();
        return scene && scene->loadState() == 5;
      },
      3000))
      << "the online battle never started";
  const ovn::WeakHandle guestHandle = scene->getMemberActor(1);
  ASSERT_TRUE(guestHandle.isAlive());
  auto* guest = guestHandle.get<ActorBase>();
  ASSERT_EQ(NetMatching::netIndexOf(guest), 1);
  CharaStatus* status = guest->getStatus();
  ASSERT_NE(status, nullptr);

  // Member 1's hero lost 25 hit points on its machine.
  const float before = status->getHp();
  std::uint8_t setHp[kStatusSyncPacketSize];
  writeStatusSyncPacket(setHp, 1, false, before - 25.0f, status->getMaxHp(), 25.0f);
  EXPECT_TRUE(EventPacketManager::dispatch(kEventTypeStatusSync, 1, setHp, sizeof setHp));
  EXPECT_FLOAT_EQ(status->getHp(), before - 25.0f);
  // The same from a member outside the room, or cut short, changes nothing.
  EXPECT_TRUE(EventPacketManager::dispatch(kEventTypeStatusSync, 9, setHp, sizeof setHp));
  EXPECT_TRUE(EventPacketManager::dispatch(kEventTypeStatusSync, 1, setHp, sizeof setHp - 1));
  EXPECT_FLOAT_EQ(status->getHp(), before - 25.0f);

  // A message member 1's machine forwarded arrives here as a local one.
  std::vector<std::int32_t> forwarded;
  message::MessageSubscription listener(0x800, [&forwarded](const message::messageData& m) {
    if (m.code == 220999) forwarded.push_back(m.data.routing * 1000 + m.data.sender * 100 + m.data.intsA.at(0));
  });
  const std::vector<std::uint8_t> packet =
      ovn::test::writeMessagePacket({.category = 0x800, .code = 220999, .intsA = {7}});
  EXPECT_TRUE(EventPacketManager::dispatch(49, 1, packet.data(), static_cast<std::uint32_t>(packet.size())));
  ASSERT_TRUE(boot.runUntil([&forwarded] { return !forwarded.empty(); }, 10));
  EXPECT_EQ(forwarded, std::vector<std::int32_t>{1107});  // routing 1, sender 1, the int 7

  // A guest may not lock the host's room.
  std::uint8_t lock[4];
  ovn::storeLittleEndian32(lock, 1);
  EXPECT_TRUE(EventPacketManager::dispatch(16, 1, lock, 4));
  EXPECT_FALSE(match->lockFlag());

  // One-time packets: the keep-alive, type 1 and unknown types are
  // consumed; a sound of member 1's hero plays here.
  const std::uint8_t zeros[4] = {};
  EXPECT_TRUE(OnetimePacketManager::dispatch(0, 1, zeros, 4));
  EXPECT_TRUE(OnetimePacketManager::dispatch(1, 1, zeros, 4));
  EXPECT_TRUE(OnetimePacketManager::dispatch(14, 1, zeros, 4));
  ActorSoundPacket sound;
  sound.netIndex = 1;
  sound.cue = 1;
  std::uint8_t soundBytes[kActorSoundPacketSize];
  writeActorSoundPacket(soundBytes, sound);
  EXPECT_TRUE(OnetimePacketManager::dispatch(OnetimePacketManager::kTypeActorPlaySe, 1, soundBytes, sizeof soundBytes));
  boot.runFrames(10);
  EXPECT_TRUE(boot.unexpectedNotices().empty()) << boot.unexpectedNotices().front();
}

}  // namespace
}  // namespace vask::test
