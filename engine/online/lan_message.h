#pragma once
// The local-network session's two messages from other machines, read
// without trusting them:
// - the hello: "OVNM" then the host's 672-byte room description, one UDP
//   datagram on the hello port;
// - the join reply: "CNOK" or "CNNG", 4 bytes not interpreted, then a
//   288-byte member record ("CNOK": the record the host assigned; "CNNG":
//   zero), 296 bytes on the join connection, which may arrive in pieces.
// Integers are little-endian; addresses are IPv4 in network byte order.
// Layouts (offsets in the room description and the member record):
//   room:   0 u8 maxMembers, 1 u8 memberCount, 2 u8 reservedSlots,
//           4 u32 modeValue, 356 f32 lifetime, 368 u32 former host name id,
//           384 the host's member record
//   member: 0 u32 address, 8 i32 memberIndex, 12 char[128] name,
//           148 char[128] user name
// A reader takes a message whole or refuses it.

#include <cstddef>
#include <cstdint>

namespace ovn::lan_message {

inline constexpr std::size_t kMemberInfoSize = 288;
inline constexpr std::size_t kRoomInfoSize = 672;
inline constexpr std::size_t kHelloSize = 4 + kRoomInfoSize;       // 676
inline constexpr std::size_t kJoinReplySize = 8 + kMemberInfoSize;  // 296
inline constexpr std::size_t kNameSize = 128;
inline constexpr std::int32_t kMaxMembers = 8;

inline constexpr std::size_t kMemberAddress = 0;
inline constexpr std::size_t kMemberIndex = 8;
inline constexpr std::size_t kMemberName = 12;
inline constexpr std::size_t kMemberUserName = 148;

inline constexpr std::size_t kRoomMaxMembers = 0;
inline constexpr std::size_t kRoomMemberCount = 1;
inline constexpr std::size_t kRoomReservedSlots = 2;
inline constexpr std::size_t kRoomModeValue = 4;
inline constexpr std::size_t kRoomLifetime = 356;
inline constexpr std::size_t kRoomFormerHost = 368;
inline constexpr std::size_t kRoomHostMember = 384;

// True when the 288 bytes at record name a member 0 to maxMembers - 1 and
// both names end within their 128 bytes.
bool isValidMember(const std::uint8_t* record, std::int32_t maxMembers);

// A hello that passed readHello. room points into the datagram read.
struct Hello {
  const std::uint8_t* room = nullptr;  // kRoomInfoSize bytes
  std::int32_t maxMembers = 0;         // 1 to 8
  std::int32_t memberCount = 0;        // 0 to maxMembers
  std::int32_t reservedSlots = 0;      // 0 to maxMembers
  std::uint32_t modeValue = 0;
  std::uint32_t formerHost = 0;
  std::int32_t hostIndex = -1;  // the host record's member index
};

// A datagram of exactly kHelloSize bytes that begins with "OVNM" and whose
// room has 1 to 8 member slots, no more members or reserved slots than
// that, and a valid host record. False (out untouched) for anything else.
bool readHello(const std::uint8_t* data, std::size_t length, Hello* out);

// The join reply gathered across reads of the connection.
class JoinReply {
public:
  enum class Result {
    kPending,   // more bytes are needed
    kAccepted,  // "CNOK" with a valid member record: member() holds it
    kRefused,   // "CNNG"
    kInvalid,   // another tag, or a record that names no valid slot
  };

  // A reply for a room of maxMembers slots whose host is member hostIndex:
  // the slot the host assigns must be another one below maxMembers.
  explicit JoinReply(std::int32_t maxMembers = kMaxMembers, std::int32_t hostIndex = 0) {
    reset(maxMembers, hostIndex);
  }
  void reset(std::int32_t maxMembers, std::int32_t hostIndex);

  // Takes the next bytes read; bytes past the reply are ignored. Once the
  // result is not kPending it stays.
  Result feed(const std::uint8_t* data, std::size_t length);
  Result result() const { return result_; }
  std::size_t received() const { return received_; }
  // The assigned member record (kMemberInfoSize bytes) once accepted, else null.
  const std::uint8_t* member() const { return result_ == Result::kAccepted ? bytes_ + 8 : nullptr; }

private:
  std::uint8_t bytes_[kJoinReplySize] = {};
  std::size_t received_ = 0;
  std::int32_t maxMembers_ = kMaxMembers;
  std::int32_t hostIndex_ = 0;
  Result result_ = Result::kPending;
};

}  // namespace ovn::lan_message
