// Bytes as event packet 47 (a peer's part motion) or 39 (a peer's hero lets
// its held actors go): bit 0 of the first byte picks the type, bits 1-3 the
// sender (-1 to 6), the rest is the payload. Whatever the bytes, a record is
// read only at its exact length, only the part of the sender's own hero
// named by the record takes it, and only that hero lets go.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/task_base.h"
#include "fuzz/check.h"
#include "fuzz/game/chara/hero/online_hero_stage.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_packets.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/net/actor_motion_packet.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"

namespace {

constexpr std::int32_t kMember = 2;
constexpr std::int32_t kPartId = 6;

class RecordingPart final : public vask::CharaPartsModel {
public:
  explicit RecordingPart(const vask::PartsDescriptor& descriptor) : CharaPartsModel(descriptor) {}
  void applyMotionRecord(const vask::PartsMotionRecord&) override { ++applied; }
  std::int32_t applied = 0;
};

// Member 2's hero with part 6, a hero of no member with part 6, and a third
// hero both hold.
struct World : ovn::fuzz::OnlineHeroStage {
  World() {
    vask::Hero::setEventReceivers(true);
    member = hero(kMember, memberPart);
    stranger = hero(-1, strangerPart);
    held = dynamic_cast<vask::Hero*>(manager->createHeroWithoutSetup(1, 0, 1, 0, 0));
    held->setActive(true);
  }
  vask::Hero* hero(std::int32_t net, RecordingPart*& part) {
    auto* made = dynamic_cast<vask::Hero*>(manager->createHeroWithoutSetup(1, 0, 0, 0, 0));
    made->setActive(true);
    vask::PartsDescriptor descriptor;
    descriptor.id = kPartId;
    part = new ("SM_PARTS") RecordingPart(descriptor);
    made->slotAt(0)->parts.push(part);
    if (net >= 0) {
      ownKind = made->getControllerKind();
      made->addActorFlags(vask::ActorBase::kActorNetworkSynced);
      made->setNetIndices(net, 0);
      made->changeController(vask::CON_NETWORK);
    }
    return made;
  }
  vask::Hero* member = nullptr;
  vask::Hero* stranger = nullptr;
  vask::Hero* held = nullptr;
  RecordingPart* memberPart = nullptr;
  RecordingPart* strangerPart = nullptr;
  std::int32_t ownKind = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size < 1) return 0;
  const bool motion = (data[0] & 0x1) == 0;
  const std::int32_t type = motion ? vask::kEventTypeActorMotionEx : vask::kEventTypeClearHeld;
  const std::int32_t sender = static_cast<std::int32_t>((data[0] >> 1) & 0x7) - 1;
  const std::vector<std::uint8_t> payload(data + 1, data + size);
  const std::uint8_t* p = payload.empty() ? nullptr : payload.data();
  const auto length = static_cast<std::uint32_t>(payload.size());

  vask::PartsMotionRecord record;
  if (vask::readPartsMotionRecord(p, length, record)) {
    std::uint8_t again[vask::kPartsMotionRecordSize];
    vask::writePartsMotionRecord(again, record);
    ovn::fuzz::require(std::vector<std::uint8_t>(again, again + sizeof again) == payload);
  }
  if (world.member->getHeldActorCount() == 0) {
    // A network-driven hero takes no captive: hold while driven here.
    world.member->changeController(world.ownKind);
    world.member->holdActor(world.held);
    world.member->changeController(vask::CON_NETWORK);
  }
  if (world.stranger->getHeldActorCount() == 0) world.stranger->holdActor(world.held);
  ovn::fuzz::require(world.member->getHeldActorCount() == 1 && world.member->isNetworkDriven());
  const std::int32_t appliedBefore = world.memberPart->applied;

  vask::EventPacketManager::dispatch(static_cast<std::uint16_t>(type), sender, p, length);

  const bool mine = sender == kMember;
  const bool applied = world.memberPart->applied != appliedBefore;
  ovn::fuzz::require(!applied || (motion && mine && length == vask::kPartsMotionRecordSize &&
                                  payload[0] == kMember && payload[1] == kPartId));
  ovn::fuzz::require(world.strangerPart->applied == 0);
  const bool released = world.member->getHeldActorCount() == 0;
  ovn::fuzz::require(!released || (!motion && mine && length == vask::kClearHeldPacketSize));
  ovn::fuzz::require(world.stranger->getHeldActorCount() == 1);
  return 0;
}
