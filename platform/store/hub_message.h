#pragma once
// The hub's messages: one message is one datagram of the hub's socket
// (SOCK_SEQPACKET), in this one layout for every kind, all numbers
// little-endian:
//
//   u16 kind, u16 zero, u32 call, u64 lobby, u64 user, u64 user2, i32 a, i32 b
//   u16 length + bytes      name   (persona name or lobby data key)
//   u16 length + bytes      text   (lobby data value)
//   u16 length + bytes      data   (chat message or datagram)
//   u16 count + u64s        ids    (members or listed lobbies)
//   u16 count + pairs       pairs  (u16 length + key, u16 length + value)
//   u16 count + filters     filters (u16 length + key, i32 value, i32 comparison)
//
// Both ends read every message with readHubMessage: the bytes come from
// another process, so every length is checked against the limits below and
// against the bytes received, and a message of an unknown kind or with
// bytes left over is refused whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::store {

enum class HubKind : std::uint16_t {
  // Process to hub.
  kHello = 1,            // user: own id; name: persona name
  kCreateLobby = 2,      // call; a: lobby type; b: member limit
  kSetLobbyData = 3,     // lobby; name: key; text: value
  kRequestLobbyList = 4, // call; filters; a: distance filter
  kJoinLobby = 5,        // call; lobby
  kLeaveLobby = 6,       // lobby
  kSetJoinable = 7,      // lobby; a: joinable (0 or 1)
  kSendChat = 8,         // lobby; data: the message
  kSendP2P = 9,          // user: the receiver; a: channel; data: the datagram
  kRequestLobbyData = 10,  // lobby: its snapshot is sent back (none for no lobby)
  kFindLeaderboard = 11,   // call; name: the board (made when it does not exist)
  kUploadScore = 12,       // call; lobby: board; a: score; b: method (1 keep best,
                           // 2 replace); data: up to 64 detail i32s
  kDownloadEntries = 13,   // call; lobby: board; a, b: first and last global rank
  kDownloadForUsers = 14,  // call; lobby: board; ids: the users
  // Hub to process.
  kLobbyCreated = 101,   // call; a: result (1 done); lobby
  kLobbyList = 102,      // call; ids: the lobbies (their snapshots came first)
  kLobbyEnter = 103,     // call; lobby; a: response (1 entered)
  kLobbySnapshot = 104,  // lobby; user2: owner; a: member limit; b: joinable;
                         // ids: members; pairs: lobby data
  kChatMessage = 105,    // lobby; user: sender; a: entry type (1); data
  kChatUpdate = 106,     // lobby; user: changed user; user2: who made it;
                         // a: change (1 entered, 2 left, 4 disconnected);
                         // name: the changed user's persona name
  kP2PPacket = 107,      // user: the sender; a: channel; data
  kLeaderboardFound = 108,  // call; lobby: board (0 none); b: entry count; name
  kScoreUploaded = 109,     // call; lobby: board; a: success; b: entry count;
                            // user2: 1 when the score changed
  kLeaderboardEntry = 110,  // call; user: entry's user; a: global rank; b: score;
                            // name: the user's persona name; data: detail i32s
  kEntriesDownloaded = 111, // call; lobby: board; a: entries sent before it;
                            // b: the board's entry count
};

struct HubFilter {
  std::string key;
  std::int32_t value = 0;
  std::int32_t comparison = 0;  // -2 <=, -1 <, 0 ==, 1 >, 2 >=, 3 !=
};

struct HubMessage {
  HubKind kind = HubKind::kHello;
  std::uint32_t call = 0;
  std::uint64_t lobby = 0;
  std::uint64_t user = 0;
  std::uint64_t user2 = 0;
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::string name;
  std::string text;
  std::vector<std::uint8_t> data;
  std::vector<std::uint64_t> ids;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<HubFilter> filters;
};

// Limits of one message; the hub keeps its lobbies within them too.
constexpr std::size_t kHubMaxName = 255;        // names and keys
constexpr std::size_t kHubMaxValue = 512;       // lobby data values
constexpr std::size_t kHubMaxData = 8192;       // datagrams
constexpr std::size_t kHubChatBytes = 4096;     // a chat message, at most
constexpr std::size_t kHubMaxIds = 256;
constexpr std::size_t kHubMaxPairs = 64;
constexpr std::size_t kHubMaxFilters = 16;
constexpr std::size_t kHubMaxMessage = 65536;   // bytes of one datagram

// True for the kinds above.
bool isHubKind(std::uint16_t kind);

// Appends the message's bytes to out; false (out unchanged) when a field is
// over its limit or the kind is unknown.
bool writeHubMessage(const HubMessage& message, std::vector<std::uint8_t>* out);

// Reads one whole message; false (out in an unspecified state) for a short,
// long, over-limit or unknown message.
bool readHubMessage(const std::uint8_t* bytes, std::size_t size, HubMessage* out);

}  // namespace platform::store
