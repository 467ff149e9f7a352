// The room sequence in its in-room state (29) under a scripted peer: the
// bytes are a list of packets, each a selector byte (its value modulo 5
// picks "Room", "Member", "Team", "RoomCount" or "RoomForceStart"; its value
// / 5 modulo 8 the sending member), a 16-bit length (little-endian) and
// that many payload bytes, delivered through the event packet layer.
// Between packets the room sequence runs frames (600 in all, 90 past the
// last packet), this machine being the guest member 1 of a room of three
// hosted by member 0, or the host when the first byte is odd; an online
// menu with its room page stands by.
//
// Whatever the bytes: the room state stays within 0 to 45, the values the
// room reads from peers stay within their ranges, and no index leaves its
// table (the sanitizers watch the reads).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/unicode_helper.h"
#include "engine/online/packet_manager.h"
#include "fuzz/check.h"
#include "game/flow/multi_game_task.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_task.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/ui/common_dialog.h"
#include "tests/support/matching_stub.h"

namespace {

using ovn::fuzz::require;

constexpr std::int32_t kFrames = 600;
constexpr std::int32_t kSettleFrames = 90;
constexpr std::uint16_t kTypes[5] = {6, 10, 11, 8, 9};

struct World {
  World() {
    ovn::UnicodeHelper::create();
    system = vask::message::MessageSystem::create(&root);
    vask::CommonFrexibleDialog::createInstance(&root, 0);
    net = vask::NetTask::create(&root);
    vask::MultiGameTask::createInstance(net);
    ovn::PacketManager::createInstance(1024, false);
    vask::EventPacketManager::createInstance();
    match = vask::NetMatching::createInstance();
    room = vask::NetworkRoomTask::createInstance(&root);
  }
  ~World() {
    root.destroyChildren();
    vask::NetMatching::destroyInstance();
    vask::EventPacketManager::destroyInstance();
    ovn::UnicodeHelper::destroy();
  }
  void reset(bool host) {
    session.setHostRole(host ? 0 : 1);
    session.start(host);
    session.setConnected(true);
    session.setInRoom(true, true);
    session.clearError(~0u);
    net->setHostFlag(host);
    net->setQuickMatch(false);
    match->ownRecord().flags = 0;
    room->setDialogStep(0);
    room->setRoomTimer(300.0f);
    room->enterState(vask::NetworkRoomTask::kRoomInRoom);
  }
  void frame() {
    room->updateScene(1.0f / 30.0f);
    vask::EventPacketManager::deliverQueued();
    system->dispatchImmediate(0.0f);
    system->dispatchMain(0.0f);
    if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->clearQueues();
    const std::int32_t state = room->state();
    require(state >= 0 && state <= vask::NetworkRoomTask::kRoomWaitShutdown);
    require(vask::NetworkRoomTask::roomPlayerCount() >= 0 && vask::NetworkRoomTask::roomPlayerCount() <= 8);
    require(vask::NetworkRoomTask::roomStage() >= 0 && vask::NetworkRoomTask::roomStage() <= 4);
    require(vask::NetworkRoomTask::sharedCursor() >= 0 && vask::NetworkRoomTask::sharedCursor() <= 7);
    require(room->viewMode() >= 0 && room->viewMode() <= 4);
  }

  ovn::test::MatchingStub session{1, 0, {0, 1, 2}};
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::message::MessageSystem* system = nullptr;
  vask::NetTask* net = nullptr;
  vask::NetMatching* match = nullptr;
  vask::NetworkRoomTask* room = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  world.reset(size > 0 && (data[0] & 1) != 0);
  std::size_t at = 0;
  std::int32_t frames = 0;
  // Past the last packet the room runs on a while (its dialogs and waits
  // end), not to the full count.
  std::int32_t last = kFrames;
  while (frames < kFrames && frames < last) {
    if (at + 3 > size && last == kFrames) last = frames + kSettleFrames;
    if (at + 3 <= size) {
      const std::uint8_t selector = data[at];
      std::size_t length = static_cast<std::size_t>(data[at + 1] | data[at + 2] << 8);
      at += 3;
      if (length > size - at) length = size - at;
      // An exact copy: a read past the payload is a read past the buffer.
      std::vector<std::uint8_t> payload(data + at, data + at + length);
      at += length;
      vask::EventPacketManager::dispatch(kTypes[selector % 5], (selector / 5) % 8, payload.data(),
                                         static_cast<std::uint32_t>(payload.size()));
    }
    for (int i = 0; i < 10 && frames < kFrames; ++i, ++frames) world.frame();
  }
  return 0;
}
