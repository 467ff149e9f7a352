/*
 * Holds the shared half of an online session: the member table, the marks of who takes part in a
 * match, the datagram queues, the time-outs and the request flags. Room and lifecycle calls mostly
 * record what is wanted, and a derived transport acts on it in its update. Outgoing data goes onto
 * a slot's send list and is flushed by the transport; incoming data is queued with a delay stamp
 * and handed to the receive callback later. A slot counts as present only while its member index
 * is not -1, and nearly every lookup here rests on that test. The session lock guards the lists,
 * and delivery lets go of it around the callback.
 */
#include "engine/online/matching.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/atomic_counter.h"
#include "engine/core/memory.h"
#include "engine/core/random.h"
#include "engine/online/packet_manager.h"

namespace ovn {

namespace {
// Not an owner: setInstance stores the pointer, and the destructor clears it only when it still
// names the session being destroyed.
Matching* activeSession = nullptr;

constexpr float kSystemResendInterval = 1.0f;
// A frame longer than this counts as 0 for the time-outs.
constexpr float kLongFrame = 0.1999f;

// The upper bound keeps loops over maxMembers inside the table; the lower one rules out a room
// with an empty member mask.
bool validMemberCount(std::int32_t count) { return count >= 1 && count <= Matching::kMemberSlots; }
// Bit index of a mask word (also bit 8 for the broadcast member).
std::uint32_t bitOf(std::int32_t index) { return index >= 0 && index < 32 ? 1u << index : 0; }
}  // namespace

// ---- multiplay::List ----

namespace multiplay {

// Overwrites node->next, so the node must not be in another list at the time.
void List::link(Node* node) {
  node->next = nullptr;
  if (tail_) {
    tail_->next = node;
  } else {
    head_ = node;
  }
  tail_ = node;
}

List::Node* List::append(const void* data, std::uint64_t length) {
  // The data part is rounded up to a multiple of 4: a length of 5 takes 16 + 8 = 24 bytes.
  const std::uint64_t bytes = sizeof(Node) + ((length + 3) & ~std::uint64_t{3});
  // A length near the 64-bit limit wraps the sum round to a small number; without this test a tiny
  // block would be allocated and then overrun by the copy.
  if (bytes < length) return nullptr;
  void* block = memory::allocate(bytes, "multiplay::List", 0);
  if (!block) return nullptr;
  Node* node = static_cast<Node*>(block);
  node->next = nullptr;
  // Keeps the exact length, not the rounded one, so the padding never counts as data.
  node->length = length;
  if (length > 0) {
    if (data) {
      std::memcpy(node->data(), data, length);
    } else {
      std::memset(node->data(), 0, length);
    }
  }
  link(node);
  return node;
}

// The links run one way, so the walk from the head is what finds the predecessor; the cost grows
// with the list.
bool List::detach(Node* node) {
  Node* previous = nullptr;
  for (Node* n = head_; n; previous = n, n = n->next) {
    if (n != node) continue;
    if (previous) {
      previous->next = n->next;
    } else {
      head_ = n->next;
    }
    // Removing the last node moves the tail back to its predecessor; for a sole node both ends
    // become null, which link() reads as an empty list.
    if (tail_ == n) tail_ = previous;
    n->next = nullptr;
    return true;
  }
  return false;
}

void List::remove(Node* node) {
  // A node that is not in this list is left alone, not freed.
  if (detach(node)) freeNode(node);
}

void List::freeNode(Node* node) { memory::release(node); }

void List::clear() {
  Node* n = head_;
  while (n) {
    // The link must be read before the node holding it is freed.
    Node* next = n->next;
    freeNode(n);
    n = next;
  }
  head_ = tail_ = nullptr;
}

std::uint32_t List::count() const {
  std::uint32_t n = 0;
  for (const Node* node = head_; node; node = node->next) ++n;
  return n;
}

}  // namespace multiplay

// ---- instance, construction ----

Matching* Matching::getInstance() { return activeSession; }

void Matching::setInstance(Matching* session) { activeSession = session; }

Matching::Matching() = default;

Matching::~Matching() {
  freeMemberTable();
  memory::release(optionData_);
  optionData_ = nullptr;
  if (activeSession == this) activeSession = nullptr;
}

// The table is raw memory, so slots are built with placement new and destroyed by hand. Calling
// this again keeps the allocation and rebuilds the slots in it.
bool Matching::createMemberTable() {
  if (!memberTable_) {
    void* block = memory::allocate(sizeof(MemberSlot) * kMemberSlots, "memberTable_", 0);
    if (!block) return false;
    memberTable_ = static_cast<MemberSlot*>(block);
  } else {
    for (std::int32_t i = 0; i < kMemberSlots; ++i) {
      // The slot's destructor frees its two lists but not option, a plain pointer, so that block
      // has to go first.
      memory::release(memberTable_[i].option);
      memberTable_[i].~MemberSlot();
    }
  }
  // A new slot has member index -1, so the whole table starts out with nobody present.
  for (std::int32_t i = 0; i < kMemberSlots; ++i) new (memberTable_ + i) MemberSlot();
  return true;
}

void Matching::freeMemberTable() {
  if (!memberTable_) return;
  for (std::int32_t i = 0; i < kMemberSlots; ++i) {
    memory::release(memberTable_[i].option);
    memberTable_[i].~MemberSlot();
  }
  memory::release(memberTable_);
  memberTable_ = nullptr;
}

MemberSlot* Matching::memberSlot(std::int32_t index) {
  // May be null, since the broadcast member exists only in some sessions; callers test the result.
  if (index == kAllMembers) return broadcastMember_;
  if (!memberTable_ || index < 0 || index >= kMemberSlots) return nullptr;
  return memberTable_ + index;
}

const MemberSlot* Matching::memberSlot(std::int32_t index) const {
  return const_cast<Matching*>(this)->memberSlot(index);
}

// ---- requests ----

void Matching::start(bool asHost) {
  if (PacketManager* packets = PacketManager::getInstance()) packets->requestClearQueues();
  startRequest_ = true;
  stopRequest_ = false;
  started_ = true;
  leaveRequest_ = false;
  setUserFlag(false);
  host_ = asHost;
  // A client start leaves joinable_ as it was.
  if (asHost) joinable_ = true;
}

void Matching::stop() {
  if (!started_) return;
  startRequest_ = false;
  stopRequest_ = true;
  leaveRequest_ = true;
  started_ = false;
  // As playing_ is true here, the own-index test in unmarkMember cannot stop the call, even when
  // ownIndex_ is still -1 and so equals the index passed.
  if (playing_) unmarkMember(-1);
}

// Raises both requests and leaves started_ alone, whereas stop() withdraws a waiting start.
void Matching::restart(bool asHost) {
  startRequest_ = true;
  stopRequest_ = true;
  host_ = asHost;
}

// Reads and clears in one go, so one join is reported to one caller only.
bool Matching::takeMemberJoined() {
  const bool joined = memberJoined_;
  memberJoined_ = false;
  return joined;
}

void Matching::createRoom(std::int32_t maxMembers, const void* option, std::int32_t optionLength) {
  if (!host_ || inRoom_ || !validMemberCount(maxMembers)) return;
  leaveRequest_ = false;
  createRequest_ = true;
  maxMembers_ = maxMembers;
  // One bit per seat: 4 members give 10000b - 1 = 1111b.
  memberMask_ = (1u << maxMembers) - 1;
  setUserFlag(false);
  // A null option keeps the block set earlier.
  if (option) setOptionData(option, optionLength);
  for (std::int32_t i = 0; i < maxMembers; ++i) {
    // Empties the seats left from an earlier room but spares this machine's own slot.
    if (i != ownIndex_) clearMember(i);
  }
}

void Matching::joinRoom(const RoomInfo* room, const void* option, std::int32_t optionLength, std::uint8_t value) {
  if (host_ || !room || !validMemberCount(room->maxMembers)) return;
  joinValue_ = value;
  joinRequest_ = true;
  leaveRequest_ = false;
  setUserFlag(false);
  // The copy makes the request independent of the caller's entry, which may belong to a room list
  // that changes before the transport acts.
  std::memcpy(&currentRoom_, room, sizeof(RoomInfo));
  if (option) setOptionData(option, optionLength);
}

void Matching::leaveRoom() {
  if (!inRoom_) return;
  // Withdraws a create or join that is still waiting, so that it cannot follow the leave.
  createRequest_ = false;
  joinRequest_ = false;
  leaveRequest_ = true;
  if (playing_) unmarkMember(-1);
}

void Matching::kickMember(std::int32_t index) {
  if (!inRoom_ || !host_ || leaveRequest_) return;
  // There is room for one index: a second kick before the next applyPendingKick replaces the
  // first.
  pendingKick_ = index;
}

void Matching::applyPendingKick() {
  if (pendingKick_ == -1) return;
  const std::int32_t index = pendingKick_;
  // Dropped also when the slot is empty, so it never acts on a later member.
  pendingKick_ = -1;
  // Index 8 never counts as present, so a kick aimed at all members ends here without effect.
  if (isMemberPresent(index) && !isOwnIndex(index)) removeMember(index, true);
}

// ---- rooms and attributes ----

RoomInfo* Matching::getRoom(std::int32_t index) {
  // The sign is tested before the cast, which would turn -1 into a huge unsigned index.
  if (index < 0 || static_cast<std::uint32_t>(index) >= roomList_.count()) return nullptr;
  return &roomList_[static_cast<std::uint32_t>(index)];
}

// The result tells only the role: a host gets true even for an index that setAttribute ignores.
bool Matching::setRoomAttribute(std::int32_t index, std::int32_t value) {
  if (host_) setAttribute(index, value);
  return host_;
}

void Matching::setAttribute(std::int32_t index, std::int32_t value) {
  if (index >= 0 && index < 7) attributes_[index] = value;
}

void Matching::setAttributeComparison(std::int32_t index, std::uint8_t kind) {
  if (index >= 0 && index < 7) comparisons_[index] = kind;
}

void Matching::setRoomBinary(const void* data, std::uint32_t length) {
  // Clearing first keeps the tail of a longer earlier value from showing behind a shorter new one.
  std::memset(roomBinary_, 0, sizeof roomBinary_);
  // Cuts rather than refuses: 100 bytes are stored as 64, and null data as 0 whatever length says.
  const std::uint32_t n = data ? (length < sizeof roomBinary_ ? length : sizeof roomBinary_) : 0;
  if (n > 0) std::memcpy(roomBinary_, data, n);
  roomBinaryLength_ = static_cast<std::int32_t>(n);
}

void Matching::setRoomExtBinary(const void* data, std::uint32_t length) {
  std::memset(roomExtBinary_, 0, sizeof roomExtBinary_);
  const std::uint32_t n = data ? (length < sizeof roomExtBinary_ ? length : sizeof roomExtBinary_) : 0;
  if (n > 0) std::memcpy(roomExtBinary_, data, n);
  roomExtBinaryLength_ = static_cast<std::int32_t>(n);
}

bool Matching::setReservedSlots(std::int32_t count) {
  if (host_) reservedSlots_ = count;
  return host_;
}

bool Matching::setReservation(std::int32_t count, bool flag) {
  if (host_) {
    reservedSlots_ = count;
    reservationFlag_ = flag;
  }
  return host_;
}

void Matching::setJoinable(bool joinable, bool ownerGrant) {
  joinable_ = joinable;
  ownerGrant_ = ownerGrant;
}

// A null room is "not full", so hasRoomSpace(nullptr) answers true; callers check for null
// themselves.
bool Matching::isRoomFull(const RoomInfo* room) const {
  return room && room->memberCount >= room->maxMembers;
}

// ---- members ----

bool Matching::isMemberPresent(std::int32_t index) const {
  // The table is read once: in a sanitizer build each member read of this
  // polymorphic class checks its dynamic type.
  const MemberSlot* table = memberTable_;
  // Seats at or above getMaxMembers() count as absent even if their slot still holds a record.
  if (index < 0 || index >= kMemberSlots || !table || index >= getMaxMembers()) return false;
  return table[index].info.memberIndex != -1;
}

std::uint32_t Matching::presentMembers() const {
  const MemberSlot* table = memberTable_;
  if (!table) return 0;
  const std::int32_t seats = std::min(getMaxMembers(), kMemberSlots);
  std::uint32_t present = 0;
  // With slots 0 and 2 taken the result is 101b, or 5.
  for (std::int32_t i = 0; i < seats; ++i) present |= static_cast<std::uint32_t>(table[i].info.memberIndex != -1) << i;
  return present;
}

bool Matching::isMemberMarked(std::int32_t index) const {
  return isMemberPresent(index) && memberTable_[index].marked;
}

MemberSlot* Matching::getMember(std::int32_t index) {
  return isMemberPresent(index) ? memberTable_ + index : nullptr;
}

std::uint32_t Matching::getMemberAddress2(std::int32_t index) const {
  return isMemberPresent(index) ? memberTable_[index].info.address2 : 0;
}

void Matching::setOwnIndex(std::int32_t index) {
  // The index is kept twice, here and in this machine's own record; changing one alone would make
  // them disagree.
  ownIndex_ = index;
  ownMember_.memberIndex = index;
}

std::int32_t Matching::findMemberByUserId(const UserInfo* id) const {
  if (!id || !memberTable_) return -1;
  for (std::int32_t i = 0; i < kMemberSlots; ++i) {
    // Compares all 136 bytes, including those after the name's terminator, so both records need
    // the same fill there to match.
    if (isMemberPresent(i) && std::memcmp(&memberTable_[i].info.userId, id, sizeof(UserInfo)) == 0) return i;
  }
  return -1;
}

std::int32_t Matching::findMemberByAddress(const std::uint32_t* address) const {
  if (!address || !memberTable_) return -1;
  for (std::int32_t i = 0; i < kMemberSlots; ++i) {
    // The first match wins, so members that share an address cannot be told apart this way.
    if (isMemberPresent(i) && memberTable_[i].info.address == *address) return i;
  }
  return -1;
}

std::int32_t Matching::findMemberByPlatformId(std::uint64_t id) const {
  if (!memberTable_) return -1;
  for (std::int32_t i = 0; i < kMemberSlots; ++i) {
    if (isMemberPresent(i) && memberTable_[i].info.platformId == id) return i;
  }
  return -1;
}

std::int32_t Matching::countMembers() {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < maxMembers_ && i < kMemberSlots; ++i) count += isMemberPresent(i) ? 1 : 0;
  // Refreshes the count in the hosted room's record as a side effect, so it is not a pure query.
  ownRoom_.memberCount = static_cast<std::uint8_t>(count);
  return count;
}

// Resets what decides presence, marking and queues. The name, the addresses and the adhoc fields
// keep their old values, so test presence before reading them.
void Matching::clearMember(std::int32_t index) {
  lock();
  if (MemberSlot* slot = memberSlot(index)) {
    slot->info.memberIndex = -1;
    slot->info.platformId = 0;
    slot->marked = slot->hasOption = slot->announced = slot->joinNotified = false;
    slot->silence = 0.0f;
    slot->clearedWord = 0;
    slot->sendList.clear();
    slot->receiveList.clear();
    memory::release(slot->option);
    slot->option = nullptr;
    slot->optionLength = 0;
  }
  unlock();
  // Done even when no slot was found, so the mask cannot keep a bit for an index without a slot.
  markedMask_ &= ~bitOf(index);
}

// ---- masks ----

std::uint32_t Matching::memberMask(std::int32_t index) const {
  // Must come first: 8 would otherwise pass the range test and give 1 << 8 instead of the mask of
  // the room. bitOf() does give bit 8.
  if (index == kAllMembers) return memberMask_;
  if (index < 0 || index > 31) return 0;
  return 1u << index;
}

std::uint32_t Matching::markedMaskOf(std::int32_t index) const {
  if (index == kAllMembers) return markedMask_;
  return isMemberMarked(index) ? memberMask(index) : 0;
}

std::uint32_t Matching::markedMaskWithout(std::int32_t index) const {
  // Marks 1011b without member 1 leave 1001b; an unmarked index, or 8, returns the mask unchanged.
  return isMemberMarked(index) ? markedMask_ & ~memberMask(index) : markedMask_;
}

MemberSlot* Matching::getMemberIfMarked(std::int32_t index) {
  return isMemberMarked(index) ? memberTable_ + index : nullptr;
}

// ---- marking ----

void Matching::markSlot(std::int32_t index) {
  MemberSlot* slot = memberSlot(index);
  if (!slot) return;
  // Flag and mask are set before the callback, so it already sees the member as marked. Marking a
  // marked slot runs the callback again.
  slot->marked = true;
  markedMask_ |= bitOf(index);
  if (markedCallback_) markedCallback_(index, markedUser_);
}

void Matching::buildMarkPayload(std::int32_t index, std::uint8_t* payload) {
  MemberInfo record;
  const MemberSlot* slot = index != -1 ? memberSlot(index) : nullptr;
  if (slot) record = slot->info;
  // Written after the slot's record is copied, so an empty slot or -1 still tells the receiver
  // which index is meant.
  record.memberIndex = index;
  std::memset(payload, 0, kMarkPayloadSize);
  std::memcpy(payload, &record, sizeof record);
  // The mask lands at offset 288, right behind the record, and markMember reads it from there on a
  // client. The last 4 of the 296 bytes stay zero.
  std::memcpy(payload + sizeof record, &markedMask_, sizeof markedMask_);
}

void Matching::markMember(std::int32_t index, const void* payload) {
  if (host_) {
    if (index == -1) {
      // Drops bits of members who have left; markSlot then sets those of present members again.
      markedMask_ = 0;
      for (std::int32_t i = 0; i < maxMembers_ && i < kMemberSlots; ++i) {
        if (isMemberPresent(i)) markSlot(i);
      }
    } else if (index == kAllMembers ? broadcastMember_ != nullptr : isMemberPresent(index)) {
      markSlot(index);
    }
    std::uint8_t body[kMarkPayloadSize];
    // Built after marking, so the packet carries the new mask.
    buildMarkPayload(index, body);
    sendSystemPacket(body, kAllMembers, kPacketMark, kMarkPayloadSize, true, kSystemResendInterval);
    return;
  }
  if (!payload) return;
  std::uint32_t mask = 0;
  // Copied bytewise because the payload comes as an untyped pointer with no promise of alignment.
  std::memcpy(&mask, static_cast<const std::uint8_t*>(payload) + sizeof(MemberInfo), sizeof mask);
  // Set before any callback runs, so a callback that reads the mask sees the host's view.
  markedMask_ = mask;
  if (index == -1) {
    for (std::int32_t i = 0; i < maxMembers_ && i < kMemberSlots; ++i) {
      // With mask 101b slots 0 and 2 are marked if present; a bit for a member not yet in the
      // table marks no slot.
      if ((mask & (1u << i)) != 0 && isMemberPresent(i)) markSlot(i);
    }
    // A callback may have changed the mask during the loop; the host's value has the last word.
    markedMask_ = mask;
  } else if (isMemberPresent(index)) {
    markSlot(index);
  }
}

void Matching::unmarkMember(std::int32_t index) {
  if (!inRoom_) return;
  // Outside a match this machine cannot unmark itself. Index -1 stops here too while the own index
  // is unknown.
  if (isOwnIndex(index) && !playing_) return;
  if (host_) {
    std::uint8_t body[kMarkPayloadSize];
    // Built before the slots change, so the mask in this packet is the one from before the
    // unmarking.
    buildMarkPayload(index, body);
    sendSystemPacket(body, kAllMembers, kPacketUnmark, kMarkPayloadSize, true, kSystemResendInterval);
  }
  if (index == -1) {
    for (std::int32_t i = 0; i < maxMembers_ && i < kMemberSlots; ++i) {
      if (!isMemberMarked(i)) continue;
      // The reverse of markSlot's order: the callback runs while the member still counts as
      // marked.
      if (unmarkedCallback_) unmarkedCallback_(i, unmarkedUser_);
      memberTable_[i].marked = false;
    }
    return;
  }
  if (MemberSlot* slot = getMember(index)) {
    if (unmarkedCallback_) unmarkedCallback_(index, unmarkedUser_);
    slot->marked = false;
  }
  markedMask_ &= ~bitOf(index);
}

// ---- datagrams ----

void Matching::sendToMember(std::int32_t index, const void* data, std::uint32_t length) {
  if (isMemberPresent(index)) {
    sendToRecord(memberTable_ + index, data, length);
  } else if (index == kAllMembers && broadcastEnabled_ && broadcastMember_) {
    // The broadcast record is not in the table, so it never passes the presence test and needs its
    // own switch and null check.
    sendToRecord(broadcastMember_, data, length);
  }
}

void Matching::sendToRecord(MemberSlot* slot, const void* data, std::uint32_t length) {
  // Nothing is sent to this machine itself, and a null pointer is accepted only with length 0.
  if (!slot || slot->info.memberIndex == ownIndex_ || (length > 0 && !data)) return;
  lock();
  const bool queued = slot->sendList.append(data, length) != nullptr;
  // Runs under the same lock as the append, so datagrams of two threads stay in queue order. It
  // also runs when the append failed, as older nodes may still wait.
  flushMember(slot);
  unlock();
  // Counts what was queued, whether or not the transport managed to send it.
  if (queued) bytesSent_ += length;
}

void Matching::sendToMask(std::uint32_t mask, const void* data, std::uint32_t length) {
  for (std::int32_t i = 0; i < kMemberSlots; ++i) {
    // One send per bit: mask 110b on member 1 reaches only member 2. Bits from 8 up are ignored.
    if ((mask & (1u << i)) != 0 && isMemberPresent(i) && !isOwnIndex(i)) sendToMember(i, data, length);
  }
}

bool Matching::queueReceived(MemberSlot* slot, const void* data, std::uint32_t length) {
  if (!slot || (length > 0 && !data)) return false;
  lock();
  // Added in 64 bits, as 4 plus a length near the 32-bit limit would wrap. Null data reserves a
  // zeroed node that is filled in two steps below.
  multiplay::List::Node* node = slot->receiveList.append(nullptr, sizeof(float) + std::uint64_t{length});
  if (node) {
    // Each datagram draws its own delay, so a later one can be due before an earlier one.
    const float delay = delayJitter_ != 0.0f ? randomFloatMax(1.0f) * delayJitter_ + delayBase_ : delayBase_;
    std::memcpy(node->data(), &delay, sizeof delay);
    if (length > 0) std::memcpy(node->data() + sizeof delay, data, length);
  }
  unlock();
  return node != nullptr;
}

void Matching::deliverReceived(MemberSlot* slot, float dt) {
  // Without a callback the datagrams stay queued and do not age.
  if (!receiveCallback_ || !slot) return;
  const bool delayed = delayBase_ + delayJitter_ != 0.0f;
  // First age every node that waits; then hand out the ready ones from the
  // head. Each node leaves the list before the callback runs (the callback
  // may send, clear the member or let the transport queue more), and the
  // walk starts again from the head afterwards; nodes queued meanwhile wait
  // for the next pass.
  std::uint32_t budget = 0;
  // Also counts the nodes, which bounds the pass: a callback that keeps causing new arrivals
  // cannot hold it here forever.
  for (multiplay::List::Node* n = slot->receiveList.head(); n; n = n->next) {
    if (delayed) {
      float delay = 0.0f;
      std::memcpy(&delay, n->data(), sizeof delay);
      delay -= dt;
      std::memcpy(n->data(), &delay, sizeof delay);
    }
    ++budget;
  }
  while (budget > 0) {
    multiplay::List::Node* node = slot->receiveList.head();
    // With delays on, takes the first node that is due, not the head, so datagrams can overtake
    // each other; with delays off this is plain arrival order.
    while (node && delayed) {
      float delay = 0.0f;
      std::memcpy(&delay, node->data(), sizeof delay);
      if (delay <= 0.0f) break;
      node = node->next;
    }
    if (!node) break;
    --budget;
    slot->receiveList.detach(node);
    // Loss is decided on delivery, not on arrival: a rate of 0.25 discards about one in four. A
    // dropped node uses up budget and is freed like the rest.
    const bool deliver = dropRate_ == 0.0f || !(dropRate_ > randomFloatMax(1.0f));
    if (deliver && node->length >= sizeof(float)) {
      const std::uint32_t length = static_cast<std::uint32_t>(node->length - sizeof(float));
      bytesDelivered_ += length;
      // Read before unlocking, since the slot may be cleared once the lock is free.
      const std::int32_t member = slot->info.memberIndex;
      // Gives back one level of a re-entrant lock, so the caller must hold exactly one; with more,
      // the mutex would stay taken during the callback.
      unlock();
      receiveCallback_(member, node->data() + sizeof(float), length, receiveUser_);
      lock();
    }
    // The data dies here, so a receiver copies what it wants to keep.
    multiplay::List::freeNode(node);
  }
}

void Matching::deliverAllReceived(float dt) {
  lock();
  for (std::int32_t i = 0; i < kMemberSlots; ++i) {
    // Presence is tested anew on each turn, because a callback may have removed a later member.
    if (isMemberPresent(i) && !isOwnIndex(i)) deliverReceived(memberTable_ + i, dt);
  }
  unlock();
}

// ---- time-outs ----

void Matching::updateTimeouts(float dt) {
  // After a stall of, say, 5 s nobody could be heard, so the frame adds no silence instead of
  // dropping members.
  if (dt > kLongFrame) dt = 0.0f;
  for (std::int32_t i = 0; i <= kMemberSlots; ++i) {
    // Index 8 is always at or past maxMembers_ and needs the exception to be looked at.
    if (i >= maxMembers_ && i != kAllMembers) continue;
    MemberSlot* slot = i == kAllMembers ? broadcastMember_ : getMember(i);
    if (!slot || slot->info.memberIndex == -1 || isOwnIndex(i)) continue;
    // Grows even while time-outs are off, so switching them on can trip the limit at once.
    slot->silence += dt;
    if (!timeoutEnabled_ || slot->silence < silenceTimeout_) continue;
    if (host_) {
      std::fprintf(stderr, "online: member %d dropped: nothing heard from it for %.0f s\n", static_cast<int>(i),
                   static_cast<double>(slot->silence));
      // Restarts the count, so the message and the request do not repeat every frame; the kick
      // itself waits for applyPendingKick.
      slot->silence = 0.0f;
      kickMember(i);
    } else if (isHostIndex(i) || slot->silence - static_cast<float>((i & 3) + 3) >= silenceTimeout_) {
      // The host's silence counts at the plain limit. Another member gets (i & 3) + 3 s more: with
      // a limit of 30 s, member 1 has 34 s, member 4 has 33 s and member 7 has 36 s. That leaves
      // the host time to drop it first.
      std::fprintf(stderr, "online: member %d silent for %.0f s: the connection is lost\n", static_cast<int>(i),
                   static_cast<double>(slot->silence));
      slot->silence = 0.0f;
      raiseError(kErrorContactLost);
    }
  }
  sendKeepAlive(dt);
}

void Matching::sendKeepAlive(float dt) {
  // Repeated here because the method can also be called without updateTimeouts.
  if (dt > kLongFrame) dt = 0.0f;
  keepAliveTimer_ += dt;
  if (keepAliveTimer_ > keepAliveInterval_) {
    // Restarts from 0 rather than carrying the excess over, so two keep-alives are always more
    // than one interval apart.
    keepAliveTimer_ = 0.0f;
    const std::uint8_t byte = 0;
    sendSystemPacket(&byte, kAllMembers, playing_ ? kPacketKeepAlivePlaying : kPacketKeepAlive, 1, false,
                     kSystemResendInterval);
  }
}

// ---- option data ----

bool Matching::setOptionData(const void* data, std::int32_t length) {
  // The old block goes before the arguments are checked, so a failed call leaves no block, and
  // data must not point into the old one.
  memory::release(optionData_);
  optionData_ = nullptr;
  optionLength_ = 0;
  if (length < 0 || (length > 0 && !data)) return false;
  if (length == 0) return true;
  optionData_ = static_cast<std::uint8_t*>(memory::allocate(static_cast<std::uint64_t>(length), "OptionData", 0));
  if (!optionData_) return false;
  std::memcpy(optionData_, data, static_cast<std::size_t>(length));
  // Set last, so a non-zero length always means that a block exists.
  optionLength_ = length;
  return true;
}

void Matching::sendOptionData(std::int32_t index) {
  if (!optionData_) return;
  // The packet is a 4-byte length followed by the data: a block of 10 bytes makes 14. An empty
  // block is never stored, so nothing is sent for it.
  const std::uint64_t size = sizeof(std::int32_t) + static_cast<std::uint64_t>(optionLength_);
  auto* buffer = static_cast<std::uint8_t*>(memory::allocate(size, "MatchingOption", 0));
  if (!buffer) return;
  std::memcpy(buffer, &optionLength_, sizeof optionLength_);
  std::memcpy(buffer + sizeof optionLength_, optionData_, static_cast<std::size_t>(optionLength_));
  sendSystemPacket(buffer, index, kPacketOption, static_cast<std::uint32_t>(size), true, kSystemResendInterval);
  // Nothing may keep a pointer into the buffer once sendSystemPacket has returned.
  memory::release(buffer);
}

// ---- callbacks, failures, simulation ----

void Matching::setReceiveCallback(ReceiveCallback fn, void* user) {
  receiveCallback_ = fn;
  receiveUser_ = user;
}
void Matching::setJoinedCallback(MemberCallback fn, void* user) {
  joinedCallback_ = fn;
  joinedUser_ = user;
}
void Matching::setLeftCallback(MemberCallback fn, void* user) {
  leftCallback_ = fn;
  leftUser_ = user;
}
void Matching::setAppJoinedCallback(MemberCallback fn, void* user) {
  appJoinedCallback_ = fn;
  appJoinedUser_ = user;
}
void Matching::setAppLeftCallback(MemberCallback fn, void* user) {
  appLeftCallback_ = fn;
  appLeftUser_ = user;
}
void Matching::setMarkedCallback(MemberCallback fn, void* user) {
  markedCallback_ = fn;
  markedUser_ = user;
}
void Matching::setUnmarkedCallback(MemberCallback fn, void* user) {
  unmarkedCallback_ = fn;
  unmarkedUser_ = user;
}
void Matching::setStartCallback(StartCallback fn, void* user) {
  startCallback_ = fn;
  startUser_ = user;
}

void Matching::setSessionText(const char* text) {
  std::memset(sessionText_, 0, sizeof sessionText_);
  // Copies at most 31 characters; the cleared last byte ends the text even when it is cut.
  if (text) std::strncpy(sessionText_, text, sizeof sessionText_ - 1);
}

void Matching::raiseError(std::uint32_t bits) {
  // Bits add up until clearError removes them, so several failures can stand at once.
  errorFlags_ |= bits;
  errorDetail_ = 0;
}

// Setting both delay values to 0 also releases datagrams already waiting: the next pass ignores
// their remaining delay.
void Matching::setSimulation(float dropRate, float delayBase, float delayJitter) {
  dropRate_ = dropRate;
  delayBase_ = delayBase;
  delayJitter_ = delayJitter;
}

// ---- lock ----

void Matching::lock() {
  // Counted before the mutex is taken, so the depth includes threads that are still waiting for
  // it.
  atomicIncrement(&lockDepth_);
  mutex_.lock();
}

void Matching::unlock() {
  // The mirror of lock(): the count drops only after the mutex is free, so it never falls below
  // the levels really held.
  mutex_.unlock();
  atomicDecrement(&lockDepth_);
}

std::int32_t Matching::lockDepth() const {
  // The atomic view needs a non-const object, hence the cast; the value is only read.
  return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(lockDepth_)).load();
}

}  // namespace ovn
