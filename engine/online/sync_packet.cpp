/*
 * Times and sends the blocks of sync streams, and gives callers free functions that find a stream
 * by its block's address. step stamps the session time into the block, lets the fill callback
 * write the rest, then passes the block to the packet manager for all members. A sender is
 * constructed disabled, and step sends only while it is enabled.
 */
#include "engine/online/sync_packet.h"

#include <cstring>

#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"

namespace ovn {

namespace {
constexpr std::uint8_t kSyncKind = KIND_ORDERED | KIND_SYNC;
constexpr float kSyncResendInterval = 1.0f;
}  // namespace

SyncPacketSender::~SyncPacketSender() {
  if (PacketManager* packets = PacketManager::getInstance()) packets->detachSyncSender(this);
}

SyncPacketReceiver::~SyncPacketReceiver() {
  if (PacketManager* packets = PacketManager::getInstance()) packets->detachSyncReceiver(this);
}

void SyncPacketSender::step(float dt) {
  timer_ -= dt;
  if (timer_ > 0.0f) return;
  // Time past zero is dropped, so a late or long-disabled sender sends once and does not catch up.
  // At an interval of 0.0667 and steps of 0.02, the fourth step sends, 0.08 seconds after the
  // last.
  timer_ = 0.0f;
  if (!enabled_) return;
  const Matching* session = Matching::getInstance();
  const float now = session ? session->sessionTime() : 0.0f;
  std::memcpy(block_, &now, sizeof now);
  if (fill_) fill_(streamId_, block_, user_);
  // The caller may free its block once it is unregistered, so the block must not be read after
  // this point.
  if (removed_) return;  // the callback unregistered it
  if (PacketManager* packets = PacketManager::getInstance()) {
    packets->sendToMember(Matching::kAllMembers, block_, blockSize_, kSyncKind, streamId_, kSyncResendInterval);
  }
  timer_ = interval_;
}

bool registerSyncSender(void* block, std::uint16_t streamId, std::uint32_t blockSize, SyncFillCallback fill,
                        void* user) {
  PacketManager* packets = PacketManager::getInstance();
  // A shorter block would let the 4-byte time stamp in step write past its end.
  if (!packets || !block || blockSize < kMinSyncBlock) return false;
  if (packet_record::sizeForPayload(blockSize) + PacketManager::kTrailerSize > packets->imageSize()) return false;
  return packets->addSyncSender(block, streamId, blockSize, fill, user);
}

bool registerSyncReceiver(void* block, std::uint16_t streamId, std::uint32_t blockSize, SyncArrivalCallback arrival,
                          void* user) {
  PacketManager* packets = PacketManager::getInstance();
  if (!packets || !block || blockSize < kMinSyncBlock) return false;
  return packets->addSyncReceiver(block, streamId, blockSize, arrival, user);
}

void unregisterSync(void* block) {
  if (PacketManager* packets = PacketManager::getInstance()) packets->removeSync(block);
}

bool hasSyncSender(const void* block) {
  const PacketManager* packets = PacketManager::getInstance();
  return packets && packets->findSyncSender(block) != nullptr;
}

bool hasSyncReceiver(const void* block) {
  const PacketManager* packets = PacketManager::getInstance();
  return packets && packets->findSyncReceiver(block) != nullptr;
}

void setSyncInterval(void* block, float seconds) {
  PacketManager* packets = PacketManager::getInstance();
  if (!packets) return;
  // The lock covers both the lookup and the change, because the packet manager owns the node and
  // may delete it when the stream is removed.
  packets->lock();
  if (SyncPacketSender* sender = packets->findSyncSender(block)) {
    sender->interval_ = seconds;
    // With 0.5 seconds left, a new interval of 0.1 cuts the wait to 0.1; a longer interval takes
    // effect after the next send.
    if (seconds < sender->timer_) sender->timer_ = seconds;
  }
  packets->unlock();
}

void setSyncEnabled(void* block, bool on) {
  PacketManager* packets = PacketManager::getInstance();
  if (!packets) return;
  packets->lock();
  // The timer keeps running down while disabled, so a sender enabled after it reached 0 sends on
  // its next step.
  if (SyncPacketSender* sender = packets->findSyncSender(block)) sender->enabled_ = on;
  packets->unlock();
}

bool isSyncEnabled(const void* block) {
  const PacketManager* packets = PacketManager::getInstance();
  const SyncPacketSender* sender = packets ? packets->findSyncSender(block) : nullptr;
  return sender && sender->isEnabled();
}

float getSyncAge(const void* block) {
  const PacketManager* packets = PacketManager::getInstance();
  const SyncPacketReceiver* receiver = packets ? packets->findSyncReceiver(block) : nullptr;
  const Matching* session = Matching::getInstance();
  // A missing session also gives 0, so 0 alone does not prove a fresh copy.
  if (!receiver || !session) return 0.0f;
  return session->sessionTime() - receiver->sessionTime();
}

}  // namespace ovn
