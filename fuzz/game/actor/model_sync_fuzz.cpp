// What a peer's sync data makes a mirror model actor do: the first byte
// picks the reader, the rest is its input. 0: a motion packet (event type
// 30) of any length, decoded, and when it is 16 bytes read by
// readSyncMotionA; 1: a sync motion record (78 bytes) for readSyncMotion;
// 2: a sync transform record (44 bytes) with part states for
// readSyncTransform. Other sizes are refused as the receivers refuse them.
// The mirror's model has a few motion slots, its slot one part.
#include <cstddef>
#include <cstdint>

#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/control/controller_network.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/net/actor_motion_packet.h"
#include "game/resource/animated_model.h"

namespace {

class Mirror final : public vask::ActorSimpleModel {
public:
  explicit Mirror(ovn::TaskBase* parent) : ActorSimpleModel(parent, "MIRROR", kCategoryHero, 0, nullptr) {
    for (std::int32_t id = 0; id < 4; ++id) model.motionSlot(id);
    addActorFlags(kActorNetworkSynced);
    addController(new ("Controller_NETWORK") vask::Controller_NETWORK(this));
    changeController(vask::CON_NETWORK);
    vask::PartsDescriptor descriptor;
    descriptor.id = 2;
    slotAt(0)->parts.push(new ("SM_PARTS") vask::CharaPartsModel(descriptor));
  }
  void registerStates() override {}
  vask::AnimatedModel* getModel(std::int32_t) override { return &model; }
  vask::AnimatedModel model{vask::AnimatedModel::kFlagNoDebugItems};
};

struct Setup {
  Setup() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    mirror = new ("Mirror") Mirror(root);
    mirror->setActive(true);
  }
  ovn::TaskBase* root = nullptr;
  Mirror* mirror = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  if (size < 1) return 0;
  const std::uint8_t* payload = data + 1;
  const std::size_t length = size - 1;
  switch (data[0] % 3) {
    case 0: {
      vask::ActorMotionPacket packet;
      if (vask::readActorMotionPacket(payload, length, packet)) setup.mirror->readSyncMotionA(payload);
      break;
    }
    case 1:
      if (length == vask::ActorBase::kSyncMotionSize) setup.mirror->readSyncMotion(payload);
      break;
    default:
      if (length == vask::ActorBase::kSyncTransformSize) setup.mirror->readSyncTransform(payload);
      break;
  }
  return 0;
}
