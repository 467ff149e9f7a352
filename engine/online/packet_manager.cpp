#include "engine/online/packet_manager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/atomic_counter.h"
#include "engine/core/error_message.h"
#include "engine/core/kept_block.h"
#include "engine/core/memory.h"
#include "engine/online/matching.h"
#include "engine/online/matching_adhoc.h"
#include "engine/online/packet_record.h"
#include "engine/online/send_data.h"
#include "engine/online/sync_packet.h"

namespace ovn {

namespace {
PacketManager* packetManagerInstance = nullptr;
// The block of the last instance that went: the channels' number bitmaps
// make an instance a few hundred kilobytes, made at every start of a match.
memory::KeptBlock keptInstance(sizeof(PacketManager));

void* takeBlock() {
  void* block = keptInstance.take();
  return block ? block : memory::allocate(sizeof(PacketManager), "PacketManager", 0);
}

void keepBlock(void* block) {
  if (!keptInstance.keep(block)) memory::release(block);
}
std::int32_t resendHistogram[16] = {};

// Type bit of external event records: sent once to the whole mask.
constexpr std::uint16_t kExternalTypeBit = 0x8000;
constexpr float kAckInterval = 1.0f;
constexpr float kLongestInterval = 10.0f;
constexpr std::uint16_t kStartNext[3] = {0x4001, 0x8001, 0x8801};
constexpr std::uint16_t kStartLast[3] = {0x4000, 0x8000, 0x8800};

// The sequence class of a record of kind and type.
PacketManager::SequenceClass classOf(std::uint8_t kind, std::uint16_t type) {
  if ((kind & KIND_EVENT) != 0 && (type & kExternalTypeBit) != 0) return PacketManager::kExternal;
  return (kind & KIND_RELIABLE) != 0 ? PacketManager::kReliable : PacketManager::kUnreliable;
}

std::uint32_t packetManagerBitOf(std::int32_t member) { return member >= 0 && member < 32 ? 1u << member : 0; }

// A member record of a system payload names a member 0 to 7 (or -1 where
// allowed) and carries terminated names.
bool validMember(const MemberInfo& info, bool allowAll) {
  if (!(info.memberIndex >= 0 && info.memberIndex < Matching::kMemberSlots) && !(allowAll && info.memberIndex == -1)) {
    return false;
  }
  return std::memchr(info.name, 0, sizeof info.name) && std::memchr(info.userId.name, 0, sizeof info.userId.name);
}

// n bytes from from to to (nothing for 0). Most records of the game carry
// 4 or 8 bytes: those are copied in fixed sizes, which a sanitizer build
// checks in place, where a copy of any other size is a call of its own.
void copyBytes(std::uint8_t* to, const std::uint8_t* from, std::uint64_t n) {
  if (n == 4) {
    std::memcpy(to, from, 4);
  } else if (n == 8) {
    std::memcpy(to, from, 8);
  } else if (n > 0) {
    std::memcpy(to, from, n);
  }
}

void report(const char* text) {
  if (ErrorMessage::instance_) ErrorMessage::instance_->add(text, false, false);
}

void receiveTrampoline(std::int32_t member, const void* data, std::uint32_t length, void*) {
  PacketManager::binaryReceiveCallback(member, data, length);
}
// The local-network session (not its internet variant) announces members
// it learns of and activates channels without resetting them.
bool isLanSession(const Matching* session) { return session && session == MatchingAdhoc::getAdhocInstance(); }

void joinedTrampoline(std::int32_t member, void*) { PacketManager::memberJoinedCallback(member); }
void leftTrampoline(std::int32_t member, void*) { PacketManager::memberLeftCallback(member); }
}  // namespace

PacketManager::PacketManager() {
  for (std::int32_t i = 0; i < kChannels; ++i) resetMember(i);
}

PacketManager* PacketManager::createInstance(std::uint64_t imageSize, bool relayMode) {
  if (packetManagerInstance) return packetManagerInstance;
  void* block = takeBlock();
  if (!block) return nullptr;
  // Every member starts from its initialiser, whatever the block held.
  auto* manager = new (block) PacketManager();
  if (imageSize > 0) {
    manager->sendImage_ = static_cast<std::uint8_t*>(memory::allocate(imageSize, "SendImageBuffer", 0));
    if (!manager->sendImage_) {
      manager->~PacketManager();
      keepBlock(block);
      return nullptr;
    }
  }
  manager->imageSize_ = imageSize;
  manager->relayMode_ = relayMode;
  std::memset(resendHistogram, 0, sizeof resendHistogram);
  packetManagerInstance = manager;
  if (Matching* session = Matching::getInstance()) {
    session->setReceiveCallback(&receiveTrampoline, nullptr);
    session->setJoinedCallback(&joinedTrampoline, nullptr);
    session->setLeftCallback(&leftTrampoline, nullptr);
  }
  return manager;
}

void PacketManager::destroyInstance() {
  if (!packetManagerInstance) return;
  // Take and release the lock once, so that no other thread is inside.
  packetManagerInstance->lock();
  packetManagerInstance->unlock();
  if (Matching* session = Matching::getInstance()) {
    session->setReceiveCallback(nullptr, nullptr);
    session->setJoinedCallback(nullptr, nullptr);
    session->setLeftCallback(nullptr, nullptr);
  }
  PacketManager* manager = packetManagerInstance;
  packetManagerInstance = nullptr;
  manager->~PacketManager();
  keepBlock(manager);
}

PacketManager* PacketManager::getInstance() { return packetManagerInstance; }

PacketManager::~PacketManager() {
  clearQueues();
  freeSpareSlabs();
  freeSpareHeld();
  memory::release(sendImage_);
}

// The session view is used under the session's lock only: it goes stale
// each time this layer takes the lock first or gives it back last.
void PacketManager::lock() {
  if (Matching* session = Matching::getInstance()) {
    session->lock();
    if (sessionLockDepth_++ == 0) markSessionChanged();
  }
  atomicIncrement(&lockDepth_);
}

void PacketManager::unlock() {
  atomicDecrement(&lockDepth_);
  if (Matching* session = Matching::getInstance()) {
    if (sessionLockDepth_ > 0 && --sessionLockDepth_ == 0) markSessionChanged();
    session->unlock();
  }
}

namespace {
constexpr std::uint32_t kSlotBits = (1u << Matching::kMemberSlots) - 1;
// The member slots below count.
std::uint32_t slotsBelow(std::int32_t count) {
  return count <= 0 ? 0 : count >= Matching::kMemberSlots ? kSlotBits : (1u << count) - 1;
}
}  // namespace

std::uint32_t PacketManager::viewPresentOf(const Matching* session, std::uint32_t members) {
  for (std::uint32_t rest = members & ~view_.presentAsked; rest != 0; rest &= rest - 1) {
    if (session->isMemberPresent(std::countr_zero(rest))) view_.present |= rest & (0u - rest);
  }
  view_.presentAsked |= members;
  return view_.present & members;
}

bool PacketManager::askPresent(const Matching* session, std::int32_t member) {
  if (static_cast<std::uint32_t>(member) >= 32) return session->isMemberPresent(member);
  const std::uint32_t bit = 1u << member;
  view_.presentAsked |= bit;
  if (session->isMemberPresent(member)) view_.present |= bit;
  return (view_.present & bit) != 0;
}

void PacketManager::freeEntry(QueueEntry* entry) {
  --queueLength_;
  if (entry->awaitMember_ >= 0) stopAwaiting(entry);
  if (entry->shared_) --sharedReliable_;
  if (entry->recordSize_ <= kSmallRecord) {
    entry->~QueueEntry();
    giveSlot(entry);
    return;
  }
  memory::release(entry);
}

// ---- entry slabs ----

namespace {
void poison(void* bytes, std::uint64_t size) {
#if defined(OVN_KEPT_BLOCK_ASAN)
  ASAN_POISON_MEMORY_REGION(bytes, size);
#else
  (void)bytes;
  (void)size;
#endif
}
void unpoison(void* bytes, std::uint64_t size) {
#if defined(OVN_KEPT_BLOCK_ASAN)
  ASAN_UNPOISON_MEMORY_REGION(bytes, size);
#else
  (void)bytes;
  (void)size;
#endif
}
// A slab: its header, then its slots.
constexpr std::uint64_t kSlabHeader = 64;
std::uint8_t* slotsOf(void* slab) { return static_cast<std::uint8_t*>(slab) + kSlabHeader; }
}  // namespace

void PacketManager::openSlab(EntrySlab* slab) {
  slab->prev = nullptr;
  slab->next = openSlabs_;
  if (openSlabs_) openSlabs_->prev = slab;
  openSlabs_ = slab;
}

void PacketManager::closeSlab(EntrySlab* slab) {
  (slab->prev ? slab->prev->next : openSlabs_) = slab->next;
  if (slab->next) slab->next->prev = slab->prev;
  slab->next = slab->prev = nullptr;
}

// The slot's entry and record bytes are usable; the rest of the slot (the
// record's unused bytes and a guard word) stays poisoned in a sanitizer
// build, so that a write past the record is caught.
void* PacketManager::takeSlot(std::uint64_t recordSize) {
  static_assert(sizeof(EntrySlab) <= kSlabHeader);
  EntrySlab* slab = openSlabs_;
  if (!slab && spareSlabs_) {
    // A spare's slots are all poisoned, as every slot given back is.
    slab = spareSlabs_;
    spareSlabs_ = slab->next;
    --spareSlabCount_;
    slab->~EntrySlab();
    slab = new (slab) EntrySlab();
    ++slabCount_;
    openSlab(slab);
  } else if (!slab) {
    void* block = memory::allocate(kSlabHeader + kSlabSlots * kSlotSize, "multiplay::List", 0);
    if (!block) return nullptr;
    slab = new (block) EntrySlab();
    poison(slotsOf(slab), kSlabSlots * kSlotSize);
    ++slabCount_;
    openSlab(slab);
  }
  std::uint8_t* slot;
  if (slab->freeSlots) {
    slot = static_cast<std::uint8_t*>(slab->freeSlots);
    unpoison(slot, sizeof(void*) + sizeof(QueueEntry) + recordSize);
    std::memcpy(&slab->freeSlots, slot, sizeof(void*));
  } else {
    slot = slotsOf(slab) + slab->carved++ * kSlotSize;
    unpoison(slot, sizeof(void*) + sizeof(QueueEntry) + recordSize);
  }
  if (++slab->live == kSlabSlots) closeSlab(slab);
  std::memcpy(slot, &slab, sizeof slab);
  return slot + sizeof(void*);
}

void PacketManager::giveSlot(void* entry) {
  std::uint8_t* slot = static_cast<std::uint8_t*>(entry) - sizeof(void*);
  EntrySlab* slab = nullptr;
  std::memcpy(&slab, slot, sizeof slab);
  if (slab->live-- == kSlabSlots) openSlab(slab);
  std::memcpy(slot, &slab->freeSlots, sizeof(void*));
  slab->freeSlots = slot;
  poison(slot, kSlotSize);
  // An empty slab goes, unless it is the only one with room.
  if (slab->live == 0 && (slab->prev || slab->next)) releaseSlab(slab);
}

void PacketManager::releaseSlab(EntrySlab* slab) {
  closeSlab(slab);
  --slabCount_;
  if (spareSlabCount_ < kSpareSlabs) {
    slab->next = spareSlabs_;
    spareSlabs_ = slab;
    ++spareSlabCount_;
    return;
  }
  unpoison(slab, kSlabHeader + kSlabSlots * kSlotSize);
  slab->~EntrySlab();
  memory::release(slab);
}

void PacketManager::freeSpareSlabs() {
  while (EntrySlab* slab = spareSlabs_) {
    spareSlabs_ = slab->next;
    unpoison(slab, kSlabHeader + kSlabSlots * kSlotSize);
    slab->~EntrySlab();
    memory::release(slab);
  }
  spareSlabCount_ = 0;
}

void PacketManager::releaseEmptySlabs() {
  for (EntrySlab* slab = openSlabs_; slab;) {
    EntrySlab* next = slab->next;
    if (slab->live == 0) releaseSlab(slab);
    slab = next;
  }
}

void PacketManager::freeQueue() {
  QueueEntry* entry = queueHead_;
  while (entry) {
    QueueEntry* next = entry->next_;
    freeEntry(entry);
    entry = next;
  }
  queueHead_ = nullptr;
  queueTail_ = nullptr;
  dueHead_ = nullptr;
  dueTail_ = nullptr;
  dueMask_ = 0;
  queuedMask_ = 0;
}

// The entry's fields are written one by one: a copy of a whole entry is a
// call of its own in a sanitizer build.
void PacketManager::log(LogEntry* entries, std::uint32_t& index, std::int32_t member,
                        const packet_record::Header& header, float time) {
  // Keep-alives (0x1210 and 0x1211) are not logged.
  static_assert((SYS_KEEP_ALIVE | 1) == SYS_KEEP_ALIVE_PLAYING);
  if (header.size == 0 || ((header.kind & KIND_SYSTEM) != 0 && (header.type | 1) == SYS_KEEP_ALIVE_PLAYING)) return;
  const std::uint32_t at = index;
  LogEntry& entry = entries[at];
  std::memcpy(&entry.time, &time, sizeof entry.time);
  entry.member = member;
  entry.sequence = header.sequence;
  entry.type = header.type;
  entry.kind = header.kind;
  entry.size = header.size;
  index = (at + 1) % kLogEntries;
}

packet_record::Header PacketManager::QueueEntry::pack(std::uint8_t* image, std::uint16_t (&next)[3]) {
  std::uint8_t* bytes = record();
  std::uint8_t header[kRecordHeaderSize];
  std::memcpy(header, bytes, sizeof header);
  if (packet_record::sequence(header) == 0) {
    std::uint16_t& number = next[static_cast<std::uint8_t>(sequenceClass_)];
    packet_record::setSequence(header, number);
    number = advance(number);
    std::memcpy(bytes, header, sizeof header);
  }
  std::memcpy(image, header, sizeof header);
  copyBytes(image + kRecordHeaderSize, bytes + kRecordHeaderSize, recordSize_ - kRecordHeaderSize);
  return packet_record::header(header);
}

void PacketManager::markDue(QueueEntry* entry) {
  dueMask_ |= entry->endDueList();
  (dueTail_ ? dueTail_->dueNext_ : dueHead_) = entry;
  dueTail_ = entry;
}

void PacketManager::awaitAcknowledgement(std::int32_t member, QueueEntry* entry) {
  if (member < 0 || member >= kChannels || entry->mask_ != packetManagerBitOf(member)) {
    entry->shared_ = true;
    ++sharedReliable_;
    return;
  }
  Channel& channel = channels_[member];
  const std::uint32_t bucket = awaitBucket(entry->sequence());
  entry->awaitMember_ = static_cast<std::int8_t>(member);
  entry->awaitPrev_ = channel.awaitTail[bucket];
  entry->awaitNext_ = nullptr;
  if (channel.awaitTail[bucket]) {
    channel.awaitTail[bucket]->awaitNext_ = entry;
  } else {
    channel.awaitHead[bucket] = entry;
  }
  channel.awaitTail[bucket] = entry;
}

void PacketManager::stopAwaiting(QueueEntry* entry) {
  if (entry->awaitMember_ < 0) return;
  Channel& channel = channels_[entry->awaitMember_];
  const std::uint32_t bucket = awaitBucket(entry->sequence());
  (entry->awaitPrev_ ? entry->awaitPrev_->awaitNext_ : channel.awaitHead[bucket]) = entry->awaitNext_;
  (entry->awaitNext_ ? entry->awaitNext_->awaitPrev_ : channel.awaitTail[bucket]) = entry->awaitPrev_;
  entry->awaitNext_ = entry->awaitPrev_ = nullptr;
  entry->awaitMember_ = -1;
}

// The first sent reliable record for sender numbered sequence whose
// acknowledgement is outstanding. Records not yet sent, and other kinds,
// are not acknowledged: a stray acknowledgement cannot drop them unsent.
PacketManager::QueueEntry* PacketManager::findAcknowledged(std::int32_t sender, std::uint16_t sequence) {
  const std::uint32_t bit = packetManagerBitOf(sender);
  if (sender >= 0 && sender < kChannels) {
    for (QueueEntry* e = channels_[sender].awaitHead[awaitBucket(sequence)]; e; e = e->awaitNext_) {
      if (e->sequence() == sequence && (e->mask_ & bit) != 0) return e;
    }
  }
  if (sharedReliable_ == 0) return nullptr;
  for (QueueEntry* e = queueHead_; e; e = e->next_) {
    if (e->shared_ && e->sequence() == sequence && (e->mask_ & bit) != 0) return e;
  }
  return nullptr;
}

void PacketManager::clearQueues() {
  freeQueue();
  releaseEmptySlabs();
  clearSync();
  for (std::int32_t i = 0; i < Matching::kMemberSlots; ++i) clearHeld(i);
}

// ---- sync streams ----

// The list work shared by the sender and the receiver lists.
struct SyncListAccess {
  template <class Node>
  static Node* findBlock(Node* head, const void* block) {
    while (head && head->block_ != block) head = head->next_;
    return head;
  }
  template <class Node>
  static Node* findStream(Node* head, std::uint16_t streamId) {
    while (head && head->streamId_ != streamId) head = head->next_;
    return head;
  }
  template <class Node, class Callback>
  static bool add(Node*& head, void* block, std::uint16_t streamId, std::uint32_t blockSize, Callback callback,
                  void* user) {
    if (findStream(head, streamId)) return false;
    void* memoryBlock = memory::allocate(sizeof(Node), "multiplay::List", 0);
    if (!memoryBlock) return false;
    Node* node = new (memoryBlock) Node(block, streamId, blockSize, callback, user);
    node->next_ = head;
    head = node;
    return true;
  }
  template <class Node>
  static bool unlink(Node*& head, Node* node) {
    for (Node** link = &head; *link; link = &(*link)->next_) {
      if (*link == node) {
        *link = node->next_;
        node->next_ = nullptr;
        return true;
      }
    }
    return false;
  }
  // Out of the list; freed now, or once its running callback returns.
  template <class Node>
  static void remove(Node*& head, Node* node, const Node* busy) {
    unlink(head, node);
    if (node == busy) {
      node->removed_ = true;
    } else {
      destroy(node);
    }
  }
  template <class Node>
  static void destroy(Node* node) {
    node->~Node();
    memory::release(node);
  }
};

bool PacketManager::addSyncSender(void* block, std::uint16_t streamId, std::uint32_t blockSize, SyncFillCallback fill,
                                  void* user) {
  lock();
  const bool added = SyncListAccess::add(syncSenders_, block, streamId, blockSize, fill, user);
  if (added) ++syncGeneration_;
  unlock();
  return added;
}

bool PacketManager::addSyncReceiver(void* block, std::uint16_t streamId, std::uint32_t blockSize,
                                    SyncArrivalCallback arrival, void* user) {
  lock();
  const bool added = SyncListAccess::add(syncReceivers_, block, streamId, blockSize, arrival, user);
  unlock();
  return added;
}

SyncPacketSender* PacketManager::findSyncSender(const void* block) const {
  return SyncListAccess::findBlock(syncSenders_, block);
}

SyncPacketReceiver* PacketManager::findSyncReceiver(const void* block) const {
  return SyncListAccess::findBlock(syncReceivers_, block);
}

void PacketManager::detachSyncSender(SyncPacketSender* sender) {
  if (SyncListAccess::unlink(syncSenders_, sender)) ++syncGeneration_;
}

void PacketManager::detachSyncReceiver(SyncPacketReceiver* receiver) {
  SyncListAccess::unlink(syncReceivers_, receiver);
}

void PacketManager::removeSync(const void* block) {
  lock();
  if (SyncPacketSender* sender = findSyncSender(block)) {
    ++syncGeneration_;
    SyncListAccess::remove(syncSenders_, sender, steppingSender_);
  }
  if (SyncPacketReceiver* receiver = findSyncReceiver(block)) {
    SyncListAccess::remove(syncReceivers_, receiver, arrivingReceiver_);
  }
  unlock();
}

void PacketManager::clearSync() {
  if (syncSenders_) ++syncGeneration_;
  while (syncSenders_) SyncListAccess::remove(syncSenders_, syncSenders_, steppingSender_);
  while (syncReceivers_) SyncListAccess::remove(syncReceivers_, syncReceivers_, arrivingReceiver_);
}

void PacketManager::stepSyncSenders(float dt) {
  // A fill callback may register and unregister streams: after a change the
  // walk starts again at the head and skips the senders this step has run.
  const std::uint32_t step = ++syncStep_;
  SyncPacketSender* sender = syncSenders_;
  while (sender) {
    if (sender->stepStamp_ == step) {
      sender = sender->next_;
      continue;
    }
    sender->stepStamp_ = step;
    const std::uint32_t generation = syncGeneration_;
    SyncPacketSender* const outer = steppingSender_;
    steppingSender_ = sender;
    markSessionChanged();
    sender->step(dt);
    markSessionChanged();
    steppingSender_ = outer;
    SyncPacketSender* next = generation == syncGeneration_ ? sender->next_ : syncSenders_;
    if (sender->removed_) SyncListAccess::destroy(sender);
    sender = next;
  }
}

void PacketManager::receiveSync(std::int32_t sender, const std::uint8_t* record) {
  const std::uint16_t streamId = packet_record::type(record);
  SyncPacketReceiver* receiver = SyncListAccess::findStream(syncReceivers_, streamId);
  if (!receiver) return;
  // A copy shorter than the block would leave part of it stale: dropped.
  const std::uint32_t length = packet_record::size(record) - kRecordHeaderSize;
  if (length < receiver->blockSize_) return;
  std::memcpy(receiver->block_, packet_record::payload(record), receiver->blockSize_);
  SyncPacketReceiver* const outer = arrivingReceiver_;
  arrivingReceiver_ = receiver;
  if (receiver->arrival_) receiver->arrival_(streamId, sender, receiver->block_, receiver->user_);
  arrivingReceiver_ = outer;
  if (receiver->removed_) {
    SyncListAccess::destroy(receiver);
    return;
  }
  const Matching* session = Matching::getInstance();
  receiver->sessionTime_ = session ? session->sessionTime() : 0.0f;
}

bool PacketManager::queueEntry(std::uint32_t mask, const void* data, std::uint32_t length, std::uint8_t kind,
                               std::uint16_t type, std::uint16_t presetSequence, float resendInterval,
                               std::int32_t sender) {
  const std::uint64_t recordSize = packet_record::sizeForPayload(length);
  void* block = recordSize <= kSmallRecord ? takeSlot(recordSize)
                                           : memory::allocate(sizeof(QueueEntry) + recordSize, "multiplay::List", 0);
  if (!block) return false;
  auto* entry = new (block) QueueEntry(mask, resendInterval, static_cast<std::uint32_t>(recordSize),
                                      static_cast<std::int8_t>(classOf(kind, type)));
  std::uint8_t header[kRecordHeaderSize];
  packet_record::setSize(header, static_cast<std::uint16_t>(recordSize));
  packet_record::setSequence(header, presetSequence);
  packet_record::setKind(header, kind);
  packet_record::setSender(header, static_cast<std::int8_t>(sender));
  packet_record::setType(header, type);
  std::uint8_t* record = entry->record();
  std::memcpy(record, header, sizeof header);
  // The payload, then zeros up to the record's size.
  std::uint8_t* payload = packet_record::payload(record);
  copyBytes(payload, static_cast<const std::uint8_t*>(data), length);
  if (const std::uint64_t padding = recordSize - kRecordHeaderSize - length; padding > 0) {
    std::memset(payload + length, 0, padding);
  }
  if (queueTail_) {
    queueTail_->next_ = entry;
  } else {
    queueHead_ = entry;
  }
  queueTail_ = entry;
  ++queueLength_;
  queuedMask_ |= mask;
  markDue(entry);
  return true;
}

void PacketManager::enqueue(std::uint32_t mask, const void* data, std::uint32_t length, std::uint8_t kind,
                            std::uint16_t type, std::uint16_t presetSequence, float resendInterval) {
  Matching* session = Matching::getInstance();
  if (!session || session->getOwnIndex() == -1) return;
  if (length > 0 && !data) return;
  if (packet_record::sizeForPayload(length) + kTrailerSize > imageSize_) return;

  lock();
  const std::int32_t own = viewOwn(session);
  const std::uint32_t allMembers = viewAllMembers(session);
  if (mask == allMembers && (type & kExternalTypeBit) != 0) {
    queueEntry(mask, data, length, kind, type, presetSequence, resendInterval, own);
  } else if (!relayMode_ || viewHost(session)) {
    // One entry per addressee, in member order; an index takes part while
    // its bit is below the room's member mask, one bit per member slot.
    const std::uint32_t below = allMembers <= 1 ? 0 : (std::bit_floor(allMembers - 1) << 1) - 1;
    for (std::uint32_t rest = mask & below & ~packetManagerBitOf(own); rest != 0; rest &= rest - 1) {
      const std::int32_t i = std::countr_zero(rest);
      if (viewPresent(session, i)) queueEntry(1u << i, data, length, kind, type, presetSequence, resendInterval, own);
    }
  }
  // A client in relay mode would queue one relay record for the host; this
  // program runs the packet layer with relay mode off.
  unlock();
}

// What enqueue does for the acknowledgement of a record from sender, inside
// receive, which holds the lock: one entry addressed to sender, when it is
// a member of the room other than this machine.
void PacketManager::acknowledge(const Matching* session, std::int32_t sender, std::uint16_t sequence) {
  if (sender < 0 || sender >= 32) return;
  const std::int32_t own = viewOwn(session);
  if (own == -1 || packet_record::sizeForPayload(0) + kTrailerSize > imageSize_) return;
  if (relayMode_ && !viewHost(session)) return;
  const std::uint32_t bit = 1u << sender;
  if (bit >= viewAllMembers(session) || sender == own || !viewPresent(session, sender)) return;
  queueEntry(bit, nullptr, 0, KIND_ACK, 0, sequence, kAckInterval, own);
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

// ---- flush ----

void PacketManager::closeDatagram(std::int32_t member, std::uint32_t used) {
  const std::uint16_t sum = packet_record::byteSum(sendImage_, used);
  std::uint8_t* trailer = sendImage_ + used;
  packet_record::setSize(trailer, 0);
  packet_record::setSequence(trailer, sum);
  trailer[4] = 0x00;
  trailer[5] = 0xFF;
  packet_record::setType(trailer, static_cast<std::uint16_t>(used));
  if (Matching* session = Matching::getInstance()) {
    markSessionChanged();
    session->sendToMember(member, sendImage_, used + kTrailerSize);
    markSessionChanged();
    bytesSent_.fetch_add(used + kTrailerSize, std::memory_order_relaxed);
  }
}

void PacketManager::flushMember(std::int32_t member) {
  Matching* session = Matching::getInstance();
  if (!session || !sendImage_ || member < 0 || member >= kChannels) return;
  const std::uint32_t bit = member == Matching::kAllMembers ? session->memberMask(member) : packetManagerBitOf(member);
  if ((dueMask_ & bit) == 0) return;
  lock();
  const std::uint32_t allMembers = viewAllMembers(session);
  const bool broadcastOnly = member != Matching::kAllMembers && viewBroadcast(session);
  Channel& channel = channels_[member];
  std::uint32_t used = 0;
  // A broadcast member's flush leaves the records to all members out.
  const std::uint32_t skip = broadcastOnly ? allMembers : 0;
  for (QueueEntry* entry = dueHead_; entry; entry = entry->dueNext_) {
    const std::uint32_t size = entry->sizeFor(bit, skip);
    if (size == 0) continue;
    // A record that does not fit after those packed closes the datagram;
    // one that never fits is left (the queue takes none).
    if (used + size + kTrailerSize >= imageSize_) {
      if (used > 0) {
        closeDatagram(member, used);
        used = 0;
      }
      if (size + kTrailerSize > imageSize_) continue;
    }
    const packet_record::Header header = entry->pack(sendImage_ + used, channel.nextSend);
    used += size;
    log(sentLog_, sentIndex_, member, header, viewTime(session));
    if (entry->sequenceClass_ != kReliable) {
      entry->mask_ &= ~bit & allMembers;
    } else {
      const bool first = entry->transmissions_ == 0;
      if (first) awaitAcknowledgement(member, entry);
      float wait = 0.0f;
      if (entry->awaitMember_ == member) {
        // A record sent again went unacknowledged for its wait: the
        // member's records wait longer until a round trip is measured.
        if (!first) {
          const float backoff = static_cast<float>(1u << std::min(entry->transmissions_, 10));
          channel.backoff = std::max(channel.backoff, backoff);
        }
        wait = resendWait(channel);
      }
      ++resendHistogram[entry->transmit(kLongestInterval, wait, clock_)];
      if (!first) ++resendCount_;
    }
  }
  if (used > 0) closeDatagram(member, used);
  unlock();
}

// ---- update ----

void PacketManager::ageQueue(float dt) {
  Matching* session = Matching::getInstance();
  // Only the members some entry is addressed to are asked: every other bit
  // is clear in every mask.
  const std::uint32_t present =
      viewPresentOf(session, queuedMask_ & kSlotBits & ~packetManagerBitOf(viewOwn(session)));
  QueueEntry* previous = nullptr;
  QueueEntry* entry = queueHead_;
  dueHead_ = nullptr;
  dueTail_ = nullptr;
  dueMask_ = 0;
  std::uint32_t queued = 0;
  while (entry) {
    QueueEntry* next = entry->next_;
    const std::uint32_t mask = entry->age(dt, present);
    if (mask == 0) {
      if (previous) {
        previous->next_ = next;
      } else {
        queueHead_ = next;
      }
      if (queueTail_ == entry) queueTail_ = previous;
      freeEntry(entry);
    } else {
      previous = entry;
      queued |= mask;
      if (entry->due()) markDue(entry);
    }
    entry = next;
  }
  queuedMask_ = queued;
}

void PacketManager::watchStalls(float dt) {
  Matching* session = Matching::getInstance();
  // Nothing in the walk changes the session's answers.
  const std::uint32_t members = slotsBelow(viewMaxMembers(session)) & ~packetManagerBitOf(viewOwn(session));
  for (std::uint32_t rest = members; rest != 0; rest &= rest - 1) {
    const std::int32_t i = std::countr_zero(rest);
    Channel& channel = channels_[i];
    // A channel that holds nothing and has not stalled stays as it is,
    // present or not.
    if (channel.held.empty() && channel.stallTime == 0.0f) continue;
    if (!viewPresent(session, i)) continue;
    if (channel.held.empty()) {
      channel.stallTime = 0.0f;
      continue;
    }
    channel.stallTime += dt;
    const float timeout = session->silenceTimeout();
    if (!session->isTimeoutEnabled() || channel.stallTime < timeout) continue;
    if (session->isHost() || session->isHostIndex(i) ||
        channel.stallTime - static_cast<float>((i & 3) + 3) >= timeout) {
      MemberSlot* slot = session->getMember(i);
      if (slot && slot->silence < 30.0f) slot->silence += 30.0f;
    }
  }
}

void PacketManager::countJunk(Matching* session, std::int32_t member) {
  ++datagramsDropped_;
  if (member < 0 || member >= Matching::kMemberSlots) return;
  if (++junk_[member] != kJunkPerSecond + 1) return;
  junkedMask_ |= packetManagerBitOf(member);
  MemberSlot* slot = session->getMember(member);
  if (!slot) return;
  // Past the longest wait any member index gets (timeout + 3 to 6 s).
  const float gone = session->silenceTimeout() + 7.0f;
  if (slot->silence < gone) slot->silence = gone;
  // The session is asked directly, not at its next silence check: the host
  // drops the member, a guest loses its host.
  if (session->isHost()) {
    session->kickMember(member);
  } else if (session->isHostIndex(member)) {
    session->raiseError(Matching::kErrorContactLost);
  }
  report("*** PacketManager::binaryReceiveCallback *** a member's datagrams keep failing their check: it is dropped.\n");
  std::fprintf(stderr, "online: member %d dropped: more than %u of its datagrams failed their check in a second\n",
               static_cast<int>(member), static_cast<unsigned>(kJunkPerSecond));
}

float PacketManager::resendWait(const Channel& channel) const {
  if (!channel.roundTripKnown) return 0.0f;
  return (channel.roundTrip + std::max(frame_, 4.0f * channel.roundTripDeviation)) * channel.backoff;
}

void PacketManager::measureRoundTrip(Channel& channel, double sentAt) {
  const float sample = static_cast<float>(std::max(0.0, clock_ - sentAt));
  if (!channel.roundTripKnown) {
    channel.roundTrip = sample;
    channel.roundTripDeviation = sample / 2.0f;
    channel.roundTripKnown = true;
  } else {
    channel.roundTripDeviation = 0.75f * channel.roundTripDeviation + 0.25f * std::fabs(channel.roundTrip - sample);
    channel.roundTrip = 0.875f * channel.roundTrip + 0.125f * sample;
  }
  channel.backoff = 1.0f;
}

void PacketManager::update(float dt) {
  // A frame's time that is not a positive number moves no clock.
  if (dt > 0.0f && dt < 3600.0f) {
    clock_ += dt;
    frame_ = dt;
  }
  if (clearRequest_) {
    lock();
    clearQueues();
    clearRequest_ = false;
    unlock();
  }
  junkWindow_ += dt;
  if (junkWindow_ >= 1.0f) {
    junkWindow_ = 0.0f;
    std::memset(junk_, 0, sizeof junk_);
  }
  Matching* session = Matching::getInstance();
  if (!session || !session->isInRoom()) return;
  lock();
  stepSyncSenders(dt);
  // The present members below the room's size, in member order; a member
  // no due entry is addressed to has nothing to flush. Asked again after
  // each flush (its sends run the session's code, which may queue more).
  for (std::int32_t from = 0;;) {
    const std::uint32_t rest = dueMask_ & slotsBelow(viewMaxMembers(session)) & ~slotsBelow(from);
    if (rest == 0) break;
    const std::int32_t i = std::countr_zero(rest);
    from = i + 1;
    if (viewPresent(session, i)) flushMember(i);
  }
  if (session->getBroadcastMember()) flushMember(Matching::kAllMembers);
  if (redeliveryRequest_) {
    redeliveryRequest_ = false;
    deliverHeld();
  }
  ageQueue(dt);
  watchStalls(dt);
  unlock();
}

// ---- receive ----

bool PacketManager::isStale(std::uint16_t number, std::uint16_t last) {
  const std::uint32_t m = number;
  const std::uint32_t n = last;
  return (n >= m && n <= m + 4095) || (n < m && n + 4095 <= m);
}

void PacketManager::binaryReceiveCallback(std::int32_t member, const void* datagram, std::uint32_t size) {
  if (!packetManagerInstance || !datagram) return;
  packetManagerInstance->receive(member, static_cast<const std::uint8_t*>(datagram), size);
}

void PacketManager::receive(std::int32_t member, const std::uint8_t* datagram, std::uint32_t size) {
  Matching* session = Matching::getInstance();
  if (!session) return;
  lock();
  const bool fromMember =
      viewPresent(session, member) || (member == Matching::kAllMembers && viewBroadcast(session));
  if (!fromMember) {
    ++datagramsDropped_;
    unlock();
    return;
  }
  if (size < kMinDatagram || size > kMaxDatagram) {
    countJunk(session, member);
    unlock();
    return;
  }
  const std::uint32_t body = size - kTrailerSize;
  const std::uint8_t* trailer = datagram + body;
  const std::uint16_t sum = packet_record::byteSum(datagram, body);
  if (packet_record::type(trailer) != body || packet_record::sequence(trailer) != sum) {
    countJunk(session, member);
    unlock();
    return;
  }
  std::uint32_t offset = 0;
  while (offset + kRecordHeaderSize <= body) {
    const std::uint8_t* record = datagram + offset;
    const packet_record::Header header = packet_record::header(record);
    if (header.size < kRecordHeaderSize || header.size % 4 != 0 || header.size > body - offset) break;
    offset += header.size;
    receiveRecord(member, record, header);
  }
  unlock();
}

bool PacketManager::isHeld(const Channel& channel, std::uint16_t sequence) {
  return (channel.heldNumbers[sequence >> 6] >> (sequence & 63) & 1) != 0;
}

void PacketManager::markHeld(Channel& channel, std::uint16_t sequence, bool held) {
  const std::uint64_t bit = std::uint64_t{1} << (sequence & 63);
  channel.heldNumbers[sequence >> 6] = held ? channel.heldNumbers[sequence >> 6] | bit
                                            : channel.heldNumbers[sequence >> 6] & ~bit;
}

bool PacketManager::appendHeld(Channel& channel, const std::uint8_t* record, std::uint16_t size) {
  if (size > kSmallRecord) return channel.held.append(record, size) != nullptr;
  multiplay::List::Node* node = spareHeld_;
  if (node) {
    spareHeld_ = node->next;
    --spareHeldCount_;
  } else {
    node = static_cast<multiplay::List::Node*>(
        memory::allocate(sizeof(multiplay::List::Node) + kSmallRecord, "multiplay::List", 0));
    if (!node) return false;
    poison(node->data(), kSmallRecord);
  }
  // A spare's bytes are poisoned in a sanitizer build; the record's are
  // usable again, the rest of the room stays poisoned.
  unpoison(node->data(), size);
  node->length = size;
  std::memcpy(node->data(), record, size);
  channel.held.link(node);
  return true;
}

void PacketManager::releaseHeld(multiplay::List::Node* node) {
  if (node->length > kSmallRecord || spareHeldCount_ >= kMaxHeld) {
    unpoison(node->data(), kSmallRecord);
    multiplay::List::freeNode(node);
    return;
  }
  poison(node->data(), kSmallRecord);
  node->next = spareHeld_;
  spareHeld_ = node;
  ++spareHeldCount_;
}

void PacketManager::freeSpareHeld() {
  while (multiplay::List::Node* node = spareHeld_) {
    spareHeld_ = node->next;
    unpoison(node->data(), kSmallRecord);
    multiplay::List::freeNode(node);
  }
  spareHeldCount_ = 0;
}

bool PacketManager::hold(Channel& channel, const std::uint8_t* record) {
  const packet_record::Header header = packet_record::header(record);
  const std::uint16_t sequence = header.sequence;
  const std::uint16_t size = header.size;
  if (isHeld(channel, sequence)) {
    for (multiplay::List::Node* n = channel.held.head(); n; n = n->next) {
      if (packet_record::sequence(n->data()) != sequence) continue;
      // A resend is the same record. A different one under the number held
      // is a later word for that number: it takes the place of the held
      // copy (a stray or garbled record that came first does not stand in
      // for the sender's own record).
      if (n->length == size && std::memcmp(n->data(), record, size) == 0) return true;
      if (!appendHeld(channel, record, size)) return true;
      channel.held.detach(n);
      releaseHeld(n);
      return true;
    }
  }
  if (channel.heldCount >= kMaxHeld) return false;
  if (!appendHeld(channel, record, size)) return false;
  ++channel.heldCount;
  heldChannels_ |= 1u << (&channel - channels_);
  markHeld(channel, sequence, true);
  return true;
}

void PacketManager::receiveRecord(std::int32_t member, const std::uint8_t* record,
                                  const packet_record::Header& header) {
  Matching* session = Matching::getInstance();
  std::int32_t sender = header.sender;
  // The sender byte must name a member, and the member the datagram came
  // from (any member through the broadcast member).
  if (sender < 0 || sender >= Matching::kMemberSlots) return;
  if (member != Matching::kAllMembers && sender != member) return;
  if (relayMode_ && session->isClient()) sender = session->getHostIndex();
  // One time for both logs: nothing between them changes the session.
  const float time = viewTime(session);
  log(receivedLog_, receivedIndex_, member, header, time);

  const std::uint8_t kind = header.kind;
  const bool welcome = (kind & KIND_SYSTEM) != 0 && header.type == SYS_WELCOME;
  if (!viewRegistered(session) && !welcome) return;
  if (!welcome && (!viewPresent(session, sender) || !channels_[member].active)) return;

  if ((kind & KIND_ACK) != 0) {
    if (QueueEntry* entry = findAcknowledged(sender, header.sequence)) {
      entry->mask_ &= ~packetManagerBitOf(sender);
      if (entry->awaitMember_ == sender) {
        // Only a record sent once tells whose copy was acknowledged.
        if (entry->transmissions_ == 1) measureRoundTrip(channels_[sender], entry->sentAt_);
        stopAwaiting(entry);
      }
    }
    return;
  }

  Channel& channel = channels_[sender];
  const SequenceClass sequenceClass = classOf(kind, header.type);
  const std::uint16_t sequence = header.sequence;
  const bool ordered = (kind & KIND_ORDERED) != 0;
  if (sequenceClass == kReliable) {
    // A record that would wait for its turn while the held list is full is
    // left unacknowledged: its sender sends it again.
    const bool next = sequence == advance(channel.lastDelivered[kReliable]);
    if (ordered && !next && !isStale(sequence, channel.lastDelivered[kReliable]) &&
        channel.heldCount >= kMaxHeld && !isHeld(channel, sequence)) {
      return;
    }
    acknowledge(session, sender, sequence);
  }
  // An ordered reliable record is a duplicate when it is stale or held, as
  // those tests tell; the ring serves the others. Were its number marked
  // as seen before its turn, a stray record bearing a number still to come
  // (a garbled or forged one) would make the real record a "duplicate":
  // taken, acknowledged and dropped, and the ordered stream would wait for
  // it for ever.
  if (sequenceClass != kUnreliable && (kind & KIND_RELIABLE) != 0 && !(ordered && sequenceClass == kReliable)) {
    DuplicateRing& ring = sequenceClass == kReliable ? channel.reliableRing : channel.externalRing;
    if (ring.contains(sequence)) return;
    ring.add(sequence);
  }

  if (ordered) {
    std::uint16_t& last = channel.lastDelivered[sequenceClass];
    if (sequenceClass == kExternal) {
      if (isStale(sequence, last)) {
        report("*** PacketManager::binaryReceiveCallback *** external reliable packet is discarded.\n");
        return;
      }
      const std::uint16_t acceptBit = static_cast<std::uint16_t>(1u << sender);
      const bool first = (externalAccepted_ & acceptBit) == 0;
      if (!first && sequence != advance(last)) {
        report("*** PacketManager::binaryReceiveCallback *** external reliable packet is out of order.\n");
        return;
      }
      externalAccepted_ = static_cast<std::uint16_t>(externalAccepted_ | acceptBit);
    } else if (isStale(sequence, last)) {
      return;
    } else if (sequenceClass == kReliable && sequence != advance(last)) {
      hold(channel, record);
      return;
    }
  }

  log(deliveredLog_, deliveredIndex_, sender, header, time);
  if (deliver(sender, record)) {
    // An unordered reliable record shares the ordered stream's numbers: it
    // moves the stream on only in its turn, so that one out of turn (a
    // stray number) cannot make the stream's next records stale.
    if (ordered || (sequenceClass == kReliable && sequence == advance(channel.lastDelivered[kReliable]))) {
      channel.lastDelivered[sequenceClass] = sequence;
    }
    if (sequenceClass == kReliable) deliverHeld();
  } else if (sequenceClass == kReliable) {
    hold(channel, record);
  }
}

bool PacketManager::deliver(std::int32_t sender, const std::uint8_t* record) {
  Matching* session = Matching::getInstance();
  if (!session || !viewPresent(session, sender)) return true;
  const std::uint8_t kind = packet_record::kind(record);
  // Relayed records are forwarded by a host in relay mode, which this
  // program never runs; they count as consumed.
  if ((kind & KIND_RELAY) != 0 && viewHost(session)) return true;
  // The handlers may change anything.
  markSessionChanged();
  const std::uint32_t length = packet_record::size(record) - kRecordHeaderSize;
  const std::uint16_t type = packet_record::type(record);
  bool consumed = true;
  if ((kind & KIND_SYSTEM) != 0) {
    consumed = handleSystem(sender, record);
  } else if ((kind & KIND_EVENT) != 0) {
    if (eventHandler_) consumed = eventHandler_(type, sender, packet_record::payload(record), length);
  } else if ((kind & KIND_ONETIME) != 0) {
    if (onetimeHandler_) consumed = onetimeHandler_(type, sender, packet_record::payload(record), length);
  } else if ((kind & KIND_SYNC) != 0) {
    receiveSync(sender, record);
  } else if (receiveHandler_) {
    consumed = receiveHandler_(record, receiveUser_);
  }
  markSessionChanged();
  if (!consumed) redeliveryRequest_ = true;
  return consumed;
}

bool PacketManager::handleSystem(std::int32_t sender, const std::uint8_t* record) {
  Matching* session = Matching::getInstance();
  const std::uint16_t type = packet_record::type(record);
  const std::uint8_t* payload = packet_record::payload(record);
  const std::uint32_t length = packet_record::size(record) - kRecordHeaderSize;
  // Member, welcome and mark packets are the host's to send.
  const bool fromHost = session->isHostIndex(sender);
  MemberInfo info;
  switch (type) {
    case SYS_MEMBER_INFO:
    case SYS_MEMBER_LEAVE: {
      if (!fromHost || length < kMemberPayloadSize) return true;
      std::memcpy(&info, payload + 8, sizeof info);
      if (!validMember(info, false)) return true;
      if (type == SYS_MEMBER_INFO) {
        session->addMember(info.memberIndex, &info);
        if (isLanSession(session)) session->announceMember(info.memberIndex, &info);
      } else {
        unlock();
        session->removeMember(info.memberIndex, false);
        lock();
      }
      return true;
    }
    case SYS_WELCOME: {
      if (!fromHost || length < kWelcomePayloadSize) return true;
      MemberInfo host;
      std::memcpy(&info, payload + 8, sizeof info);
      std::memcpy(&host, payload + 296, sizeof host);
      if (!validMember(info, false) || !validMember(host, false) || host.memberIndex == info.memberIndex) return true;
      session->addMember(host.memberIndex, &host);
      session->setOwnIndex(info.memberIndex);
      session->addMember(info.memberIndex, &info);
      if (isLanSession(session)) session->announceMember(info.memberIndex, &info);
      return true;
    }
    case SYS_MATCHING_OPTION: {
      std::int32_t optionLength = 0;
      if (length < sizeof optionLength) return true;
      std::memcpy(&optionLength, payload, sizeof optionLength);
      if (optionLength < 0 || static_cast<std::uint32_t>(optionLength) > length - sizeof optionLength) return true;
      MemberSlot* slot = session->getMember(sender);
      if (!slot) return true;
      auto* copy = static_cast<std::uint8_t*>(
          memory::allocate(optionLength > 0 ? static_cast<std::uint64_t>(optionLength) : 1, "MatchingOption", 0));
      if (!copy) return true;
      if (optionLength > 0) std::memcpy(copy, payload + sizeof optionLength, static_cast<std::size_t>(optionLength));
      memory::release(slot->option);
      slot->option = copy;
      slot->optionLength = optionLength;
      slot->hasOption = true;
      return true;
    }
    case SYS_KEEP_ALIVE:
    case SYS_KEEP_ALIVE_PLAYING: {
      if (MemberSlot* slot = session->getMember(sender)) {
        const Channel& channel = channels_[sender];
        const float timeout = session->silenceTimeout();
        const bool stalled = session->isTimeoutEnabled() && channel.stallTime >= timeout &&
                             (session->isHost() || session->isHostIndex(sender) ||
                              channel.stallTime - static_cast<float>((sender & 3) + 3) >= timeout);
        if (!stalled && (junkedMask_ & packetManagerBitOf(sender)) == 0) slot->silence = 0.0f;
      }
      if (fromHost) session->setHostPlaying(type == SYS_KEEP_ALIVE_PLAYING);
      return true;
    }
    case SYS_BULK_OFFER:
    case SYS_BULK_BLOCK:
    case SYS_BULK_DONE:
    case SYS_BULK_CANCEL: {
      // Without a send data manager they are asked for again.
      SendDataManager* transfers = SendDataManager::getInstance();
      if (!transfers) return false;
      if (type == SYS_BULK_OFFER) return transfers->receiveOffer(sender, payload, length);
      if (type == SYS_BULK_BLOCK) return transfers->receiveBlock(sender, payload, length);
      if (type == SYS_BULK_DONE) return transfers->receiveDone(sender, payload, length);
      return transfers->receiveCancel(sender, payload, length);
    }
    case SYS_MEMBER_MARK:
    case SYS_MEMBER_UNMARK: {
      if (!fromHost || length < kMemberPayloadSize) return true;
      std::memcpy(&info, payload, sizeof info);
      if (!validMember(info, true)) return true;
      if (type == SYS_MEMBER_MARK) {
        session->markMember(info.memberIndex, payload);
      } else {
        session->unmarkMember(info.memberIndex);
      }
      return true;
    }
    default:
      return true;
  }
}

void PacketManager::deliverHeld() {
  // The members' channels that hold records, in member order; a handler may
  // hold or clear records of any channel, so the mask is read again after
  // each.
  constexpr std::uint32_t kSlots = (1u << Matching::kMemberSlots) - 1;
  for (std::uint32_t rest = heldChannels_ & kSlots; rest != 0;) {
    const std::int32_t i = std::countr_zero(rest);
    Channel& channel = channels_[i];
    for (;;) {
      const std::uint16_t wanted = advance(channel.lastDelivered[kReliable]);
      if (!isHeld(channel, wanted)) break;
      multiplay::List::Node* node = channel.held.head();
      while (node && packet_record::sequence(node->data()) != wanted) node = node->next;
      if (!node) break;
      // Out of the list before the handler runs: it may reset this channel.
      channel.held.detach(node);
      if (--channel.heldCount == 0) heldChannels_ &= ~(1u << i);
      markHeld(channel, wanted, false);
      log(deliveredLog_, deliveredIndex_, i, node->data());
      channel.stallTime = 0.0f;
      const bool consumed = deliver(packet_record::sender(node->data()), node->data());
      if (consumed) {
        channel.lastDelivered[kReliable] = wanted;
        releaseHeld(node);
        continue;
      }
      hold(channel, node->data());
      releaseHeld(node);
      break;
    }
    rest = heldChannels_ & kSlots & ~((2u << i) - 1);
  }
}

// ---- member channels ----

void PacketManager::memberJoinedCallback(std::int32_t member) {
  Matching* session = Matching::getInstance();
  if (!packetManagerInstance || !session) return;
  if (isLanSession(session)) {
    // The local network resets every channel when its room opens.
    if (!(session->isHost() && session->isHostIndex(member))) packetManagerInstance->setMemberActive(member, true);
  } else if (session->isClient() && session->isHostIndex(member)) {
    packetManagerInstance->setMemberActive(member, true);
  } else {
    packetManagerInstance->activateMember(member);
  }
}

void PacketManager::memberLeftCallback(std::int32_t member) {
  Matching* session = Matching::getInstance();
  if (!packetManagerInstance || !session) return;
  packetManagerInstance->lock();
  packetManagerInstance->deactivateMember(member);
  if (session->isOwnIndex(member)) {
    packetManagerInstance->freeQueue();
    packetManagerInstance->clearSync();
  }
  packetManagerInstance->unlock();
}

void PacketManager::setMemberActive(std::int32_t member, bool active) {
  if (member >= 0 && member < kChannels) channels_[member].active = active;
}

bool PacketManager::isMemberActive(std::int32_t member) const {
  return member >= 0 && member < kChannels && channels_[member].active;
}

void PacketManager::activateMember(std::int32_t member) {
  setMemberActive(member, true);
  resetMember(member);
}

void PacketManager::deactivateMember(std::int32_t member) {
  setMemberActive(member, false);
  resetMember(member);
}

void PacketManager::DuplicateRing::add(std::uint16_t number) {
  std::uint16_t& slot = numbers[index];
  if (slot == 0) {
    --zeros;
  } else {
    present[slot >> 6] &= ~(std::uint64_t{1} << (slot & 63));
  }
  slot = number;
  if (number == 0) {
    ++zeros;
  } else {
    present[number >> 6] |= std::uint64_t{1} << (number & 63);
  }
  index = static_cast<std::int32_t>((static_cast<std::uint32_t>(index) + 1) % kDuplicateRing);
}

void PacketManager::DuplicateRing::clear() {
  // The bits set are those of the ring's numbers: clearing theirs clears
  // all, and a ring of zeros has none (a channel reset at every start of a
  // room resets rings that hold nothing).
  if (zeros != kDuplicateRing) {
    for (std::uint16_t& number : numbers) {
      if (number != 0) present[number >> 6] &= ~(std::uint64_t{1} << (number & 63));
      number = 0;
    }
  }
  index = 0;
  zeros = kDuplicateRing;
}

void PacketManager::deactivateMembers(std::int32_t count) {
  lock();
  for (std::int32_t i = 0; i < count && i < Matching::kMemberSlots; ++i) deactivateMember(i);
  unlock();
}

void PacketManager::resetMember(std::int32_t member) {
  if (member < 0 || member >= kChannels) return;
  lock();
  Channel& channel = channels_[member];
  for (std::int32_t c = 0; c < 3; ++c) {
    channel.nextSend[c] = kStartNext[c];
    channel.lastDelivered[c] = kStartLast[c];
  }
  if (member < 16) externalAccepted_ = static_cast<std::uint16_t>(externalAccepted_ & ~(1u << member));
  junkedMask_ &= ~packetManagerBitOf(member);
  junk_[member] = 0;
  const Matching* session = Matching::getInstance();
  if (welcomeReserved_ && session && session->isHost()) {
    channel.nextSend[kReliable] = advance(channel.nextSend[kReliable]);
  }
  std::uint8_t reset[kRecordHeaderSize] = {};
  packet_record::setSize(reset, kRecordHeaderSize);
  packet_record::setSequence(reset, channel.nextSend[kReliable]);
  packet_record::setKind(reset, session && session->isHost() ? 1 : 0);
  log(sentLog_, sentIndex_, member, reset);
  clearHeld(member);
  channel.stallTime = 0.0f;
  channel.reliableRing.clear();
  channel.externalRing.clear();
  channel.roundTrip = 0.0f;
  channel.roundTripDeviation = 0.0f;
  channel.backoff = 1.0f;
  channel.roundTripKnown = false;
  unlock();
}

void PacketManager::clearHeld(std::int32_t member) {
  if (member < 0 || member >= kChannels) return;
  Channel& channel = channels_[member];
  while (multiplay::List::Node* n = channel.held.head()) {
    markHeld(channel, packet_record::sequence(n->data()), false);
    channel.held.detach(n);
    releaseHeld(n);
  }
  channel.heldCount = 0;
  heldChannels_ &= ~(1u << member);
}

std::uint32_t PacketManager::heldCount(std::int32_t member) const {
  return member >= 0 && member < kChannels ? channels_[member].heldCount : 0;
}

std::uint16_t PacketManager::nextSequence(std::int32_t member, SequenceClass sequenceClass) const {
  return member >= 0 && member < kChannels ? channels_[member].nextSend[sequenceClass] : 0;
}

std::uint16_t PacketManager::lastDelivered(std::int32_t member, SequenceClass sequenceClass) const {
  return member >= 0 && member < kChannels ? channels_[member].lastDelivered[sequenceClass] : 0;
}

// ---- diagnostics ----

void PacketManager::getResendHistogram(std::int32_t* out) const {
  if (out) std::memcpy(out, resendHistogram, sizeof resendHistogram);
}

void PacketManager::log(LogEntry* entries, std::uint32_t& index, std::int32_t member, const std::uint8_t* record) {
  const Matching* session = Matching::getInstance();
  log(entries, index, member, record, session ? viewTime(session) : 0.0f);
}

void PacketManager::log(LogEntry* entries, std::uint32_t& index, std::int32_t member, const std::uint8_t* record,
                        float time) {
  log(entries, index, member, packet_record::header(record), time);
}

// ---- free send operations ----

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
std::uint16_t systemPresetSequence(std::uint16_t type) { return type == PacketManager::SYS_WELCOME ? 0x8001 : 0; }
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
