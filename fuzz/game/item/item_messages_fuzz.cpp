// The item handlers fed forwarded messages: the bytes are the payload of an
// event packet of type 49 from member 1 of a room this machine (member 0)
// hosts; what it posts reaches the item drop manager (drop bursts 55, the
// host's pick-up decisions 40040) with whatever list lengths it carries.
// The manager is made afresh for every input, so boxes do not pile up.
#include <cstddef>
#include <cstdint>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/load/loader.h"
#include "game/item/item_drop_manager.h"
#include "game/net/event_packet_manager.h"
#include "tests/support/matching_stub.h"

namespace {

struct Setup {
  Setup() : session(0, 0, {0, 1}) {
    ovn::Loader::create();
    system = vask::message::MessageSystem::create(&root);
  }
  ovn::test::MatchingStub session;
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::message::MessageSystem* system = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  vask::ItemDropManager* drops = vask::ItemDropManager::createInstance(&setup.root);
  const auto length = static_cast<std::uint32_t>(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size);
  vask::EventPacketManager::dispatch(49, 1, data, length);
  setup.system->dispatchMain(0.0f);
  // A second round delivers what the handlers posted (gifts, answers).
  setup.system->dispatchMain(0.0f);
  if (drops) drops->destroyNow();
  return 0;
}
