#include "engine/online/packet_manager.h"

#include <cstring>
#include <new>

#include "engine/core/atomic_counter.h"
#include "engine/core/memory.h"
#include "engine/online/matching.h"
#include "engine/online/packet_record.h"

namespace ovn {

namespace {
PacketManager* instance = nullptr;

// A record and the datagram trailer after it must fit in the send image.
constexpr std::uint64_t kTrailerSize = 8;
// Type bit of external event records: sent once to the whole mask.
constexpr std::uint16_t kExternalTypeBit = 0x8000;
}  // namespace

PacketManager* PacketManager::createInstance(std::uint64_t imageSize, bool relayMode) {
  if (instance) return instance;
  void* block = memory::allocate(sizeof(PacketManager), "PacketManager", 0);
  if (!block) return nullptr;
  auto* manager = new (block) PacketManager();
  if (imageSize > 0) {
    manager->sendImage_ = static_cast<std::uint8_t*>(memory::allocate(imageSize, "SendImageBuffer", 0));
    if (!manager->sendImage_) {
      manager->~PacketManager();
      memory::release(block);
      return nullptr;
    }
  }
  manager->imageSize_ = imageSize;
  manager->relayMode_ = relayMode;
  instance = manager;
  return manager;
}

void PacketManager::destroyInstance() {
  if (!instance) return;
  // Take and release the lock once, so that no other thread is inside.
  instance->lock();
  instance->unlock();
  PacketManager* manager = instance;
  instance = nullptr;
  manager->~PacketManager();
  memory::release(manager);
}

PacketManager* PacketManager::getInstance() { return instance; }

PacketManager::~PacketManager() {
  clearQueues();
  memory::release(sendImage_);
}

void PacketManager::lock() {
  if (Matching* session = Matching::getInstance()) session->lock();
  atomicIncrement(&lockDepth_);
}

void PacketManager::unlock() {
  atomicDecrement(&lockDepth_);
  if (Matching* session = Matching::getInstance()) session->unlock();
}

void PacketManager::clearQueues() {
  QueueEntry* entry = queueHead_;
  while (entry) {
    QueueEntry* next = entry->next_;
    memory::release(entry);
    entry = next;
  }
  queueHead_ = nullptr;
  queueTail_ = nullptr;
}

bool PacketManager::queueEntry(std::uint32_t mask, const void* data, std::uint32_t length, std::uint8_t kind,
                               std::uint16_t type, std::uint16_t presetSequence, float resendInterval,
                               std::int32_t sender) {
  const std::uint64_t recordSize = packet_record::sizeForPayload(length);
  void* block = memory::allocate(sizeof(QueueEntry) + recordSize, "multiplay::List", 0);
  if (!block) return false;
  auto* entry = new (block) QueueEntry();
  entry->mask_ = mask;
  entry->resendInterval_ = resendInterval;
  entry->recordSize_ = static_cast<std::uint32_t>(recordSize);
  std::uint8_t* record = entry->record();
  std::memset(record, 0, recordSize);
  packet_record::setSize(record, static_cast<std::uint16_t>(recordSize));
  packet_record::setSequence(record, presetSequence);
  packet_record::setKind(record, kind);
  packet_record::setSender(record, static_cast<std::int8_t>(sender));
  packet_record::setType(record, type);
  if (length > 0) std::memcpy(packet_record::payload(record), data, length);
  if (queueTail_) {
    queueTail_->next_ = entry;
  } else {
    queueHead_ = entry;
  }
  queueTail_ = entry;
  return true;
}

void PacketManager::enqueue(std::uint32_t mask, const void* data, std::uint32_t length, std::uint8_t kind,
                            std::uint16_t type, std::uint16_t presetSequence, float resendInterval) {
  Matching* session = Matching::getInstance();
  if (!session || session->getOwnIndex() == -1) return;
  if (length > 0 && !data) return;
  if (packet_record::sizeForPayload(length) + kTrailerSize > imageSize_) return;

  lock();
  const std::int32_t own = session->getOwnIndex();
  const std::uint32_t allMembers = session->memberMask(Matching::kAllMembers);
  if (mask == allMembers && (type & kExternalTypeBit) != 0) {
    queueEntry(mask, data, length, kind, type, presetSequence, resendInterval, own);
  } else if (!relayMode_ || session->isHost()) {
    // One entry per addressee; the indices run while their bit is below the
    // room's member mask, one bit per member slot.
    for (std::int32_t i = 0; i < 32 && (1u << i) < allMembers; ++i) {
      if ((mask & (1u << i)) == 0 || session->isOwnIndex(i) || !session->isMemberPresent(i)) continue;
      queueEntry(1u << i, data, length, kind, type, presetSequence, resendInterval, own);
    }
  }
  // A client in relay mode would queue one relay record for the host; this
  // program runs the packet layer with relay mode off.
  unlock();
}

void PacketManager::sendToMember(std::int32_t member, const void* data, std::uint32_t length, std::uint8_t kind,
                                 std::uint16_t type, float resendInterval) {
  Matching* session = Matching::getInstance();
  if (!session) return;
  enqueue(session->memberMask(member), data, length, kind, type, 0, resendInterval);
}

void PacketManager::send(std::uint32_t mask, const void* data, std::uint32_t length, std::uint8_t kind,
                         std::uint16_t type, float resendInterval) {
  enqueue(mask, data, length, kind, type, 0, resendInterval);
}

void sendEventPacket(const void* data, std::int32_t member, std::uint16_t type, std::uint32_t length,
                     float resendInterval) {
  if (PacketManager* manager = PacketManager::getInstance()) {
    manager->sendToMember(member, data, length, kEventPacketKind, type, resendInterval);
  }
}

void sendEventPacketToMask(const void* data, std::uint32_t mask, std::uint16_t type, std::uint32_t length,
                           float resendInterval) {
  if (PacketManager* manager = PacketManager::getInstance()) {
    manager->send(mask, data, length, kEventPacketKind, type, resendInterval);
  }
}

namespace {
std::uint8_t systemKind(bool reliable) {
  return static_cast<std::uint8_t>(reliable ? KIND_SYSTEM | KIND_ORDERED | KIND_RELIABLE : KIND_SYSTEM);
}
std::uint16_t systemPresetSequence(std::uint16_t type) { return type == 0x1030 ? 0x8001 : 0; }
}  // namespace

void sendSystemPacket(const void* data, std::int32_t member, std::uint16_t type, std::uint32_t length, bool reliable,
                      float resendInterval) {
  PacketManager* manager = PacketManager::getInstance();
  Matching* session = Matching::getInstance();
  if (!manager || !session) return;
  manager->enqueue(session->memberMask(member), data, length, systemKind(reliable), type,
                   systemPresetSequence(type), resendInterval);
}

void sendSystemPacketToMask(const void* data, std::uint32_t mask, std::uint16_t type, std::uint32_t length,
                            bool reliable, float resendInterval) {
  PacketManager* manager = PacketManager::getInstance();
  if (!manager || !Matching::getInstance()) return;
  manager->enqueue(mask, data, length, systemKind(reliable), type, systemPresetSequence(type), resendInterval);
}

void sendOnetimePacket(const void* data, std::int32_t member, std::uint16_t type, std::uint32_t length) {
  if (PacketManager* manager = PacketManager::getInstance()) {
    manager->sendToMember(member, data, length, KIND_ONETIME, type, kOnetimeResendInterval);
  }
}

void sendOnetimePacketToMask(const void* data, std::uint32_t mask, std::uint16_t type, std::uint32_t length) {
  if (PacketManager* manager = PacketManager::getInstance()) {
    manager->send(mask, data, length, KIND_ONETIME, type, kOnetimeResendInterval);
  }
}

}  // namespace ovn
