// The gadget manager's message handler under forwarded messages: the bytes
// are a run of forwarded-message payloads (event packet type 49, 160 bytes
// each, from member 1 of a room this machine hosts) with any category, code
// and list lengths; each is delivered and followed by a frame of the
// manager, its groups and gadgets (a lost matrix, an item folder, a marker,
// the support barrage) and the colour fade. A fresh world per input, over the shared battle base
// (fuzz/game/battle_base.h), keeps runs repeatable.
#include <cstddef>
#include <cstdint>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "fuzz/check.h"
#include "fuzz/game/battle_base.h"
#include "game/actor/actor_manager.h"
#include "game/database/gadget_db.h"
#include "game/net/event_packet_manager.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "tests/support/matching_stub.h"
#include "tests/support/task_frames.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr std::size_t kPacketBytes = 160;
constexpr std::size_t kMaxPackets = 64;

vask::GadgetData record(std::int32_t type, std::int32_t kind) {
  vask::GadgetData data;
  data.type = type;
  data.kind = kind;
  return data;
}

struct World {
  World() {
    system = vask::fuzz::BattleBase::get().messages();
    ovn::ErrorMessage::create();
    fade = ovn::ColorFadeTask::create(root);
    manager = vask::GadgetManager::createInstance(root);
    vask::GadgetGroup* group = manager->addGroup("AREA_1");
    add(group, &matrix, "m");
    add(group, &folder, "7");
    add(group, &marker, "event_0");
    manager->addSupportBarrage(nullptr);
  }
  ~World() {
    vask::fuzz::BattleBase::get().endInput();
    ovn::ErrorMessage::destroy();
  }
  void add(vask::GadgetGroup* group, const vask::GadgetData* data, const char* label) {
    auto* gadget = new ("Gadget") vask::GadgetBase(group, label, 5, group->id(), 1);
    gadget->gadgetData_ = data;
    gadget->label_.assignCStr(label);
  }
  void frame() {
    system->dispatchMain(kFrame);
    ovn::test::runExecuteFrame(vask::fuzz::BattleBase::get().root(), kFrame);
    fade->postExecute(kFrame);
  }

  ovn::test::MatchingStub session{0, 0, {0, 1}};
  ovn::TaskBase* root = vask::fuzz::BattleBase::get().input();
  vask::message::MessageSystem* system = nullptr;
  ovn::ColorFadeTask* fade = nullptr;
  vask::GadgetManager* manager = nullptr;
  const vask::GadgetData matrix = record(vask::GadgetGroup::kTypeGimmick, vask::GadgetGroup::kKindLostMatrix);
  const vask::GadgetData folder = record(vask::GadgetGroup::kTypeGimmick, vask::GadgetGroup::kKindItemFolder);
  const vask::GadgetData marker = record(vask::GadgetGroup::kTypeParmanent, vask::GadgetGroup::kKindMarker);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World world;
  world.frame();
  for (std::size_t i = 0; i < kMaxPackets && i * kPacketBytes < size; ++i) {
    const std::size_t left = size - i * kPacketBytes;
    const auto length = static_cast<std::uint32_t>(left < kPacketBytes ? left : kPacketBytes);
    vask::EventPacketManager::dispatch(49, 1, data + i * kPacketBytes, length);
    world.frame();
  }
  // The cooldown never goes negative, and the halt and event switches are
  // plain flags.
  ovn::fuzz::require(world.manager->sharedCooldown() >= 0.0f);
  ovn::fuzz::require(world.manager->groupCount() >= 1);
  return 0;
}
