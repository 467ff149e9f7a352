#pragma once
// An online room for tests: the packet manager, a matching stub of the
// members present (this machine member own, which also hosts) and the
// event packet layer, made together and destroyed in reverse order.
// Header-only, for test programs that link vask_net.

#include <initializer_list>
#include <memory>

#include "engine/online/packet_manager.h"
#include "game/net/event_packet_manager.h"
#include "tests/support/matching_stub.h"

namespace vask::test {

class OnlineRoom {
public:
  OnlineRoom(std::int32_t own, std::initializer_list<std::int32_t> present) {
    ovn::PacketManager::createInstance(1024, false);
    matching_ = std::make_unique<ovn::test::MatchingStub>(own, own, present);
    EventPacketManager::createInstance();
  }
  ~OnlineRoom() {
    EventPacketManager::destroyInstance();
    matching_.reset();
    ovn::PacketManager::destroyInstance();
  }
  OnlineRoom(const OnlineRoom&) = delete;
  OnlineRoom& operator=(const OnlineRoom&) = delete;

private:
  std::unique_ptr<ovn::test::MatchingStub> matching_;
};

}  // namespace vask::test
