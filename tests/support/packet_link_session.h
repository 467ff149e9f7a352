#pragma once
// An in-memory session for the packet layer's tests, fuzz targets and
// benchmarks. Header-only.
//
// LoopbackSession is the active Matching session of a room of eight slots with
// the given members present; every datagram the packet layer sends is kept
// in sent (or passed to the outbox callback when one is set, as it is sent)
// instead of leaving the process. reflect() turns a datagram this machine sent to
// member m into the one m would have sent back to it (sender bytes
// rewritten, trailer resealed): fed to the receive callback as coming from
// m, it lets one process play both ends of a link, since the packet layer
// keeps separate send and receive numbers per member channel.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/online/matching.h"
#include "engine/online/packet_record.h"

namespace ovn::test {

class LoopbackSession : public Matching {
public:
  struct Sent {
    std::int32_t member;
    std::vector<std::uint8_t> bytes;
  };
  using Outbox = void (*)(std::int32_t member, const std::uint8_t* data, std::uint32_t length, void* user);

  LoopbackSession(std::int32_t own, std::int32_t host, std::initializer_list<std::int32_t> members) {
    createMemberTable();
    memberMask_ = 0xFF;
    setOwnIndex(own);
    hostIndex_ = host;
    host_ = own == host;
    inRoom_ = true;
    selfRegistered_ = true;
    for (std::int32_t i : members) memberSlot(i)->info.memberIndex = i;
    setInstance(this);
  }

  // With an outbox each datagram goes to it as it is sent, without a stop
  // on the member's send list (a node made and freed for every datagram).
  void sendToRecord(MemberSlot* slot, const void* data, std::uint32_t length) override {
    if (!outbox_) {
      Matching::sendToRecord(slot, data, length);
      return;
    }
    if (!slot || slot->info.memberIndex == ownIndex_ || (length > 0 && !data)) return;
    lock();
    outbox_(slot->info.memberIndex, static_cast<const std::uint8_t*>(data), length, outboxUser_);
    unlock();
    bytesSent_ += length;
  }
  void flushMember(MemberSlot* slot) override {
    while (multiplay::List::Node* n = slot->sendList.head()) {
      const auto length = static_cast<std::uint32_t>(n->length);
      if (outbox_) {
        outbox_(slot->info.memberIndex, n->data(), length, outboxUser_);
      } else {
        sent.push_back({slot->info.memberIndex, std::vector<std::uint8_t>(n->data(), n->data() + length)});
      }
      slot->sendList.remove(n);
    }
  }
  void removeMember(std::int32_t index, bool) override {
    if (!isMemberPresent(index)) return;
    if (leftCallback_) leftCallback_(index, leftUser_);
    clearMember(index);
  }

  void setOutbox(Outbox outbox, void* user) {
    outbox_ = outbox;
    outboxUser_ = user;
  }
  void setPresent(std::int32_t index, bool present) {
    if (MemberSlot* slot = memberSlot(index)) slot->info.memberIndex = present ? index : -1;
  }
  void setInRoomFlag(bool on) { inRoom_ = on; }
  void addBytesSent(std::uint64_t bytes) { bytesSent_ += bytes; }
  void advanceTime(float dt) { sessionTime_ += dt; }

  // The datagram member would send back for bytes this machine sent it.
  static std::vector<std::uint8_t> reflect(std::vector<std::uint8_t> bytes, std::int32_t member) {
    reflectInPlace(bytes.data(), bytes.size(), member);
    return bytes;
  }
  // The same over size bytes in place (nothing for fewer than 9).
  static void reflectInPlace(std::uint8_t* bytes, std::size_t size, std::int32_t member) {
    if (size < 9) return;
    const std::size_t body = size - 8;
    std::size_t at = 0;
    while (at + 8 <= body) {
      std::uint8_t* record = bytes + at;
      const std::uint16_t recordSize = packet_record::size(record);
      if (recordSize < 8 || at + recordSize > body) break;
      packet_record::setSender(record, static_cast<std::int8_t>(member));
      at += recordSize;
    }
    packet_record::setSequence(bytes + body, packet_record::byteSum(bytes, body));
  }

  std::vector<Sent> sent;

private:
  Outbox outbox_ = nullptr;
  void* outboxUser_ = nullptr;
};

}  // namespace ovn::test
