// The packet layer's receive path: the bytes are a datagram from member 1 of
// a room this machine (member 0) hosts, with members 1 and 2 present and
// both channels active; every handler consumes what it gets, bulk records go
// to a send data manager made for the run and sync records of stream 9 to a
// 16-byte block. Each run flushes what the datagram queued
// (acknowledgements, completion notices), reports the transfers and drops
// the rest.
#include <cstddef>
#include <cstdint>

#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "engine/online/send_data.h"
#include "engine/online/sync_packet.h"

namespace {

class FixtureSession : public ovn::Matching {
public:
  FixtureSession() {
    createMemberTable();
    memberMask_ = 0xFF;
    setOwnIndex(0);
    inRoom_ = true;
    selfRegistered_ = true;
    for (std::int32_t i : {0, 1, 2}) memberSlot(i)->info.memberIndex = i;
    setInstance(this);
  }
  void flushMember(ovn::MemberSlot* slot) override { slot->sendList.clear(); }
  // Keeps the room as it is, so that every run starts from the same members.
  void removeMember(std::int32_t, bool) override {}
};

std::uint32_t checksum = 0;
std::uint8_t syncBlock[16] = {};
void onSync(std::uint16_t, std::int32_t sender, void* block, void*) {
  checksum += static_cast<const std::uint8_t*>(block)[4] + static_cast<std::uint32_t>(sender);
}
void onTransfer(std::int32_t transferId, std::int32_t event, std::int32_t sender, const void*, std::int32_t,
                void*) {
  const ovn::SendDataManager* transfers = ovn::SendDataManager::getInstance();
  const std::uint8_t* buffer = transfers->receiveBuffer(transferId);
  const std::int32_t size = transfers->receiveSize(transferId);
  if (buffer && size > 0) checksum += buffer[size - 1];
  checksum += static_cast<std::uint32_t>(event + sender);
}
bool consume(std::uint16_t type, std::int32_t sender, const void* payload, std::uint32_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(payload);
  for (std::uint32_t i = 0; i < length; ++i) checksum += bytes[i];
  checksum += type + static_cast<std::uint32_t>(sender);
  return true;
}

struct Setup {
  Setup() {
    manager = ovn::PacketManager::createInstance(1024, false);
    manager->setEventHandler(&consume);
    manager->setOnetimeHandler(&consume);
  }
  FixtureSession session;
  ovn::PacketManager* manager = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  setup.manager->activateMember(1);
  setup.manager->activateMember(2);
  ovn::SendDataManager* transfers = ovn::SendDataManager::createInstance();
  transfers->setCallback(&onTransfer, nullptr);
  ovn::registerSyncReceiver(syncBlock, 9, sizeof syncBlock, &onSync, nullptr);
  const auto length = static_cast<std::uint32_t>(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size);
  ovn::PacketManager::binaryReceiveCallback(1, data, length);
  transfers->update(0.016f);
  setup.manager->update(0.016f);
  ovn::SendDataManager::destroyInstance();
  setup.manager->clearQueues();
  return 0;
}
