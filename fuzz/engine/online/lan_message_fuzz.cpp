// The local-network session's messages from other machines, from raw bytes.
// The first byte picks the reader:
// 0: a hello datagram (readHello): a hello it takes is in range;
// 1: a join reply (JoinReply): the next byte gives the room's slots (low 4
//    bits) and the size of the pieces the rest arrives in (high 4 bits,
//    +1), as reads of the join connection would cut it; an accepted record
//    names a slot of the room other than the host's;
// 2: a game datagram's sender byte (Socket::datagramSender).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/online/lan_message.h"
#include "engine/online/socket.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ovn::lan_message;
  using ovn::fuzz::require;
  if (size < 1) return 0;
  const std::uint8_t selector = data[0];
  ++data;
  --size;
  if (selector == 0) {
    Hello hello;
    if (!readHello(data, size, &hello)) return 0;
    require(size == kHelloSize && hello.room == data + 4);
    require(hello.maxMembers >= 1 && hello.maxMembers <= 8);
    require(hello.memberCount <= hello.maxMembers && hello.reservedSlots <= hello.maxMembers);
    require(hello.hostIndex >= 0 && hello.hostIndex < hello.maxMembers);
  } else if (selector == 1) {
    if (size < 1) return 0;
    const std::int32_t maxMembers = data[0] & 0x0F;
    const std::size_t piece = static_cast<std::size_t>(data[0] >> 4) + 1;
    ++data;
    --size;
    JoinReply reply(maxMembers, 0);
    JoinReply::Result result = JoinReply::Result::kPending;
    for (std::size_t at = 0; at < size; at += piece) {
      result = reply.feed(data + at, size - at < piece ? size - at : piece);
    }
    require(reply.received() <= kJoinReplySize && reply.received() <= size);
    if (result == JoinReply::Result::kAccepted) {
      const std::uint8_t* member = reply.member();
      require(member != nullptr && reply.received() == kJoinReplySize);
      std::int32_t index;
      std::memcpy(&index, member + kMemberIndex, 4);
      require(index > 0 && index < maxMembers);
      require(std::memchr(member + kMemberName, 0, kNameSize) != nullptr);
      require(std::memchr(member + kMemberUserName, 0, kNameSize) != nullptr);
    } else {
      require(reply.member() == nullptr);
    }
  } else if (selector == 2) {
    const std::int32_t sender = ovn::Socket::datagramSender(data, size);
    require(sender == -1 || (size >= 6 && sender == static_cast<std::int8_t>(data[5]) && sender < 8));
  }
  return 0;
}
