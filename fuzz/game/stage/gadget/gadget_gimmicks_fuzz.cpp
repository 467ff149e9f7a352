// The play gadgets under what other machines send: forwarded messages (event
// packet type 49, 160 bytes) with any category, code and list lengths, and
// the gadget one-time packets (capture state, type 7; a base's health, type
// 8) of any length and bytes, each followed by a frame of a capture point
// with heroes inside, a magic base, a four-barrelled cannon obstacle and a
// pillar cannon. The first byte chooses whether this machine hosts the
// room (bit 0) and whether the point starts captured (bit 1); then each
// record is a kind byte, a length byte and up to that many payload bytes:
// kind % 3 picks message, capture or health packet, and kind / 3 % 3 the
// sending member (0 hosts). A fresh world per input, over the battle base
// (fuzz/game/battle_base.h), keeps runs repeatable.
//
// Heavy input: one input sets up a stage's gimmicks over frames of the task
// tree and runs a frame of it for each of up to 64 records.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/app/message/message_system.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/online/packet_manager.h"
#include "fuzz/check.h"
#include "fuzz/game/stage/gadget/online_fuzz_room.h"
#include "game/actor/actor_manager.h"
#include "game/net/event_packet_manager.h"
#include "game/net/gadget_packets.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/database/gadget_db.h"
#include "game/stage/gadget/gimmick_capture_point.h"
#include "game/stage/gadget/gimmick_magic_base.h"
#include "game/stage/gadget/gimmick_obstacle.h"
#include "game/stage/gadget/gimmick_pillar_cannon.h"
#include "tests/support/matching_stub.h"
#include "tests/support/task_frames.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr std::size_t kMaxRecords = 64;

class Hero final : public vask::ActorBase {
public:
  Hero(ovn::TaskBase* parent, const char* name, std::int32_t team, std::uint32_t area) : ActorBase(parent, name, 1) {
    setTeam(team);
    setArea(static_cast<std::int32_t>(area), 1);
  }
  void registerStates() override {}
  void execute(float) override {}
};

struct World {
  explicit World(bool host)
      : session(host ? 0 : 1, 0, {0, 1, 2}) {
    system = vask::fuzz_room::open(root, host, kFrame);
    vask::CapturePacketReceiver::install(&vask::Gimmick_CapturePoint::applyCapturePacket);
    vask::HealthPacketReceiver::install(&vask::GimmickGadgetBase::applyHealthPacket);
    manager = vask::GadgetManager::createInstance(&root);
    vask::GadgetGroup* group = manager->addGroup("AREA_1");
    std::memcpy(record + 0, &kName, sizeof kName);
    std::memcpy(record + 32, kSize, sizeof kSize);
    std::memcpy(record + 64, &kLabel, sizeof kLabel);
    std::memcpy(record + 80, &kShape, sizeof kShape);
    point = new ("Gadget") vask::Gimmick_CapturePoint(group, kName, 5, group->id(), record, 1);
    point->setName(kName);  // the packets of the seeds name it so
    base = place<vask::Gimmick_MagicBase>(group, kBaseName, kBaseLabel, 120, "", baseRecord, 23);
    cannon = place<vask::Gimmick_Obstacle>(group, "OB_FUZZ", kCannonLabel, 120, "", cannonRecord, 24);
    pillar = place<vask::Gimmick_PillarCannon>(group, "PC_FUZZ", kPillarLabel, 112, "ACTIVE", pillarRecord, 27);
    new ("Hero") Hero(&root, "hero_a", 0, group->id());
    new ("Hero") Hero(&root, "hero_b", 1, group->id());
  }
  ~World() {
    root.destroyChildren();
    vask::fuzz::BattleBase::get().endInput();
    vask::CapturePacketReceiver::install(nullptr);
    vask::HealthPacketReceiver::install(nullptr);
    vask::fuzz_room::close();
  }
  // A gimmick of a 128-byte record with the label, its kind's text and a
  // data row of the kind; the frames set it up.
  template <class Kind>
  Kind* place(vask::GadgetGroup* group, const char* name, const char* label, std::uint32_t textOffset,
              const char* text, std::uint8_t (&bytes)[128], std::int32_t kind) {
    std::memcpy(bytes + 0, &name, sizeof name);
    std::memcpy(bytes + 96, &label, sizeof label);
    std::memcpy(bytes + textOffset, &text, sizeof text);
    vask::GadgetData& row = rows[rowCount++];
    row.kind = kind;
    auto* gimmick = new ("Gadget") Kind(group, name, 5, group->id(), bytes, 1);
    gimmick->gadgetData_ = &row;
    gimmick->setName(name);
    return gimmick;
  }
  void frame() {
    system->dispatchMain(kFrame);
    ovn::test::runExecuteFrame(vask::fuzz::BattleBase::get().root(), kFrame);
    point->draw(kFrame);
    base->draw(kFrame);
    cannon->draw(kFrame);
    pillar->draw(kFrame);
    if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->clearQueues();
  }

  static constexpr const char* kName = "CP_FUZZ";
  static constexpr const char* kLabel = "cp";
  static constexpr const char* kShape = "BOX";
  static constexpr float kSize[4] = {1000.0f, 1.0f, 1000.0f, 1.0f};
  static constexpr const char* kBaseName = "MB_FUZZ";
  static constexpr const char* kBaseLabel = "mb";
  static constexpr const char* kCannonLabel = "ob";
  static constexpr const char* kPillarLabel = "pc";
  ovn::test::MatchingStub session;
  // A child of the battle base's root, which keeps the actor manager.
  ovn::TaskBase root{vask::fuzz::BattleBase::get().root(), "root", 0, 0};
  vask::message::MessageSystem* system = nullptr;
  vask::GadgetManager* manager = nullptr;
  vask::Gimmick_CapturePoint* point = nullptr;
  std::uint8_t record[96] = {};
  std::uint8_t baseRecord[128] = {};
  std::uint8_t cannonRecord[128] = {};
  std::uint8_t pillarRecord[128] = {};
  vask::GadgetData rows[3];
  int rowCount = 0;
  vask::Gimmick_MagicBase* base = nullptr;
  vask::Gimmick_Obstacle* cannon = nullptr;
  vask::Gimmick_PillarCannon* pillar = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  World world((data[0] & 1) != 0);
  world.frame();
  if (data[0] & 2) {
    vask::message::appendData start;
    start.pushId(world.point->labelId_);
    world.system->post(4, vask::Gimmick_CapturePoint::kCodeStart, &start, 0, -1);
    world.frame();
  }
  std::size_t at = 1;
  for (std::size_t n = 0; n < kMaxRecords && at + 2 <= size; ++n) {
    const std::uint8_t kind = data[at];
    const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    const std::uint8_t* payload = data + at + 2;
    const std::int32_t sender = kind / 3 % 3;
    at += 2 + length;
    const auto bytes = static_cast<std::uint32_t>(length);
    switch (kind % 3) {
      case 0: vask::EventPacketManager::dispatch(49, sender, payload, bytes); break;
      case 1: vask::OnetimePacketManager::dispatch(vask::OnetimePacketManager::kTypeCaptureState, sender, payload, bytes); break;
      default: vask::OnetimePacketManager::dispatch(vask::OnetimePacketManager::kTypeBaseHealth, sender, payload, bytes); break;
    }
    world.frame();
  }
  // Whatever arrived, the capturer is a team or nobody and the health a
  // sound number.
  const std::int32_t capturer = world.point->capturer();
  ovn::fuzz::require(capturer >= -1 && capturer <= 2);
  const float hp = world.point->getStatus()->getHp();
  ovn::fuzz::require(std::isfinite(hp) && hp >= 0.0f);
  const float baseHp = world.base->getStatus()->getHp();
  ovn::fuzz::require(std::isfinite(baseHp) && baseHp >= 0.0f);
  ovn::fuzz::require(std::isfinite(world.cannon->getRotation().y) && std::isfinite(world.pillar->yaw()));
  return 0;
}
