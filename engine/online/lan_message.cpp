/*
 * Checks and decodes the hello datagram and the join reply of a local-network session. Both go
 * through isValidMember for the member record they carry. readHello judges one complete buffer,
 * while JoinReply gathers pieces through feed until it can settle on a result, which then holds
 * until reset.
 */
#include "engine/online/lan_message.h"

#include <algorithm>
#include <cstring>

namespace ovn::lan_message {

namespace {

// Assembling single bytes gives the same value on any host byte order and needs no alignment.
std::uint32_t readU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool terminated(const std::uint8_t* text) { return std::memchr(text, 0, kNameSize) != nullptr; }

}  // namespace

bool isValidMember(const std::uint8_t* record, std::int32_t maxMembers) {
  if (record == nullptr) return false;
  // The signed cast turns 0xFFFFFFFF into -1, which the lower bound refuses.
  const auto index = static_cast<std::int32_t>(readU32(record + kMemberIndex));
  return index >= 0 && index < maxMembers && index < kMaxMembers && terminated(record + kMemberName) &&
         terminated(record + kMemberUserName);
}

bool readHello(const std::uint8_t* data, std::size_t length, Hello* out) {
  // The exact length is tested before any byte is read and covers every later access: the host
  // record at 384 plus its 288 bytes ends at 672, the end of the room.
  if (data == nullptr || out == nullptr || length != kHelloSize || std::memcmp(data, "OVNM", 4) != 0) {
    return false;
  }
  const std::uint8_t* room = data + 4;
  const std::int32_t maxMembers = room[kRoomMaxMembers];
  const std::int32_t memberCount = room[kRoomMemberCount];
  const std::int32_t reservedSlots = room[kRoomReservedSlots];
  if (maxMembers < 1 || maxMembers > kMaxMembers || memberCount > maxMembers || reservedSlots > maxMembers) {
    return false;
  }
  const std::uint8_t* host = room + kRoomHostMember;
  if (!isValidMember(host, maxMembers)) return false;
  out->room = room;
  out->maxMembers = maxMembers;
  out->memberCount = memberCount;
  out->reservedSlots = reservedSlots;
  out->modeValue = readU32(room + kRoomModeValue);
  out->formerHost = readU32(room + kRoomFormerHost);
  out->hostIndex = static_cast<std::int32_t>(readU32(host + kMemberIndex));
  return true;
}

void JoinReply::reset(std::int32_t maxMembers, std::int32_t hostIndex) {
  std::memset(bytes_, 0, sizeof(bytes_));
  received_ = 0;
  maxMembers_ = maxMembers;
  hostIndex_ = hostIndex;
  result_ = Result::kPending;
}

JoinReply::Result JoinReply::feed(const std::uint8_t* data, std::size_t length) {
  if (result_ != Result::kPending || data == nullptr) return result_;
  // The copy never passes the reply's end: after 200 bytes, another 200 contribute only 96.
  const std::size_t take = std::min(length, kJoinReplySize - received_);
  std::memcpy(bytes_ + received_, data, take);
  received_ += take;
  if (received_ < 4) return result_;
  // The host closes the connection after a refusal; its record is zero and
  // nothing in it is needed.
  if (std::memcmp(bytes_, "CNNG", 4) == 0) return result_ = Result::kRefused;
  if (std::memcmp(bytes_, "CNOK", 4) != 0) return result_ = Result::kInvalid;
  // Only "CNOK" gets this far, and its record is judged once all 296 bytes are in.
  if (received_ < kJoinReplySize) return result_;
  const std::uint8_t* member = bytes_ + 8;
  const auto index = static_cast<std::int32_t>(readU32(member + kMemberIndex));
  result_ = isValidMember(member, maxMembers_) && index != hostIndex_ ? Result::kAccepted : Result::kInvalid;
  return result_;
}

}  // namespace ovn::lan_message
