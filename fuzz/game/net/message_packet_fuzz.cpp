// The forwarded-message receiver: the bytes are the payload of an event
// packet of type 49 from member 1 of a room this machine (member 0) hosts;
// whatever it posts is delivered to a handler that reads every list.
#include <cstddef>
#include <cstdint>

#include "engine/app/message/message_system.h"
#include "game/net/event_packet_manager.h"
#include "tests/support/matching_stub.h"

namespace {

struct Setup {
  Setup() : session(0, 0, {0, 1}) {
    system = vask::message::MessageSystem::create(nullptr);
    system->subscribe(-1, [this](const vask::message::messageData& m) {
      const auto& d = m.data;
      for (std::uint32_t i = 0; i <= d.intsA.size(); ++i) checksum += static_cast<std::uint32_t>(d.intsA.at(i));
      for (std::uint32_t i = 0; i <= d.intsB.size(); ++i) checksum += static_cast<std::uint32_t>(d.intsB.at(i));
      for (std::uint32_t i = 0; i <= d.floats.size(); ++i) checksum += d.floats.at(i) > 0.0f ? 1u : 0u;
      for (std::uint32_t i = 0; i <= d.vectors.size(); ++i) checksum += d.vectors.at(i).x > 0.0f ? 1u : 0u;
      for (std::uint32_t i = 0; i <= d.bools.size(); ++i) checksum += d.bools.at(i);
      checksum += static_cast<std::uint32_t>(m.category ^ m.code ^ d.tag ^ d.sender);
    });
  }
  ~Setup() { system->destroyNow(); }
  ovn::test::MatchingStub session;
  vask::message::MessageSystem* system = nullptr;
  std::uint32_t checksum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  const auto length = static_cast<std::uint32_t>(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size);
  vask::EventPacketManager::dispatch(49, 1, data, length);
  setup.system->dispatchMain(0.0f);
  return 0;
}
