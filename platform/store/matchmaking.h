#pragma once
// Store-client stand-in: lobbies (matchmaking), lobby chat and P2P
// datagrams, carried by the machine's store hub (hub.h) for the signed-in
// user (user.h).
//
// The first call that needs the hub connects to it at $OVN_STORE_HUB; with
// no hub there, isHubRunning is false and the calls do nothing (calls
// answer kInvalidAPICall). The lobby reads answer from what the hub last
// told this process about the lobby (the lobbies it is in, listed or asked
// data of). Call results and events are delivered to the listeners inside
// runCallbacks (store.h), in arrival order; datagrams are read directly.
//
// P2P sessions: datagrams from a user this process has no session with
// are held (at most kMaxHeldPackets) and raise one P2PSessionRequest;
// AcceptP2PSessionWithUser releases them, sending to a user opens the
// session, CloseP2PSessionWithUser ends it and drops what it holds.
//
// Threads: every call is safe from any thread (one lock); listeners run on
// the thread of runCallbacks, without the lock held.

#include <cstdint>
#include <string>

#include "platform/store/remote_storage.h"

namespace platform::store {

// Lobby types and comparisons of list filters.
constexpr std::int32_t kLobbyTypePrivate = 0;
constexpr std::int32_t kLobbyTypeFriendsOnly = 1;
constexpr std::int32_t kLobbyTypePublic = 2;
constexpr std::int32_t kLobbyTypeInvisible = 3;
// Chat member state changes.
constexpr std::uint32_t kChatMemberEntered = 1;
constexpr std::uint32_t kChatMemberLeft = 2;
constexpr std::uint32_t kChatMemberDisconnected = 4;
constexpr std::uint32_t kChatMemberKicked = 8;
constexpr std::uint32_t kChatMemberBanned = 16;
constexpr std::int32_t kChatEntryTypeChatMsg = 1;
constexpr std::uint32_t kChatRoomEnterSuccess = 1;
constexpr std::size_t kMaxHeldPackets = 256;

struct LobbyCreated {
  SteamAPICall call = kInvalidAPICall;
  std::int32_t result = kResultFail;
  std::uint64_t lobby = 0;
};
struct LobbyMatchList {
  SteamAPICall call = kInvalidAPICall;
  std::uint32_t lobbiesMatching = 0;
};
struct LobbyEnter {
  SteamAPICall call = kInvalidAPICall;
  std::uint64_t lobby = 0;
  std::uint32_t response = 0;
};
struct LobbyChatMsg {
  std::uint64_t lobby = 0;
  std::uint64_t user = 0;
  std::int32_t entryType = 0;
  std::uint32_t chatId = 0;
};
struct LobbyChatUpdate {
  std::uint64_t lobby = 0;
  std::uint64_t userChanged = 0;
  std::uint64_t makingChange = 0;
  std::uint32_t change = 0;
};
struct LobbyDataUpdate {
  std::uint64_t lobby = 0;
  std::uint64_t member = 0;  // the lobby itself: its data changed
  bool success = false;
};
struct P2PSessionRequest {
  std::uint64_t remote = 0;
};
struct P2PSessionConnectFail {
  std::uint64_t remote = 0;
  std::int32_t error = 0;
};
struct GameLobbyJoinRequested {
  std::uint64_t lobby = 0;
  std::uint64_t friendId = 0;
};

// Receives what runCallbacks delivers; each method does nothing unless
// overridden. Call results carry their call; a listener ignores calls it
// no longer waits for.
class LobbyListener {
 public:
  virtual ~LobbyListener() = default;
  virtual void onLobbyCreated(const LobbyCreated&) {}
  virtual void onLobbyMatchList(const LobbyMatchList&) {}
  virtual void onLobbyEnter(const LobbyEnter&) {}
  virtual void onLobbyChatMsg(const LobbyChatMsg&) {}
  virtual void onLobbyChatUpdate(const LobbyChatUpdate&) {}
  virtual void onLobbyDataUpdate(const LobbyDataUpdate&) {}
  virtual void onP2PSessionRequest(const P2PSessionRequest&) {}
  virtual void onP2PSessionConnectFail(const P2PSessionConnectFail&) {}
  virtual void onGameLobbyJoinRequested(const GameLobbyJoinRequested&) {}
};

void addLobbyListener(LobbyListener* listener);
void removeLobbyListener(LobbyListener* listener);

// ---- The hub ----
// Connects when not connected; true while the hub answers.
bool isHubRunning();
// Signed in (user.h) with the hub connected.
bool isLoggedOn();
// Leaves the hub: every lobby, session and queued event goes.
void disconnectHub();

// ---- Lobbies ----
SteamAPICall CreateLobby(std::int32_t lobbyType, std::int32_t maxMembers);
void AddRequestLobbyListNumericalFilter(const char* key, std::int32_t value,
                                        std::int32_t comparison);
// Every lobby is on this machine: the filter has no effect.
void AddRequestLobbyListDistanceFilter(std::int32_t filter);
SteamAPICall RequestLobbyList();
// The index-th lobby of the last list; 0 outside it.
std::uint64_t GetLobbyByIndex(std::int32_t index);
SteamAPICall JoinLobby(std::uint64_t lobby);
void LeaveLobby(std::uint64_t lobby);
// "" when absent or unknown; null key or lobby 0 reads "".
std::string GetLobbyData(std::uint64_t lobby, const char* key);
// The owner only; false for others, a null or empty key, or a key or value
// over the hub's limits.
bool SetLobbyData(std::uint64_t lobby, const char* key, const char* value);
std::int32_t GetNumLobbyMembers(std::uint64_t lobby);
std::int32_t GetLobbyMemberLimit(std::uint64_t lobby);
std::uint64_t GetLobbyMemberByIndex(std::uint64_t lobby, std::int32_t index);
std::uint64_t GetLobbyOwner(std::uint64_t lobby);
bool SetLobbyJoinable(std::uint64_t lobby, bool joinable);
// A LobbyDataUpdate follows when the lobby exists.
bool RequestLobbyData(std::uint64_t lobby);
// 1 to 4,096 bytes to every member of the lobby.
bool SendLobbyChatMsg(std::uint64_t lobby, const void* data, std::int32_t size);
// Copies at most capacity bytes of a chat entry (one of the last 64
// received) into data; the bytes copied, 0 for an unknown entry.
std::int32_t GetLobbyChatEntry(std::uint64_t lobby, std::uint32_t chatId, std::uint64_t* user,
                               void* data, std::int32_t capacity, std::int32_t* entryType);
// The persona name of this user or of one seen entering a lobby; "" else.
std::string GetFriendPersonaName(std::uint64_t user);
// Queues the event the overlay raises when the user accepts an invitation
// (debug commands and tests).
void postGameLobbyJoinRequested(std::uint64_t lobby, std::uint64_t friendId);

// ---- P2P ----
// sendType has no effect on one machine: datagrams arrive whole and in order.
bool SendP2PPacket(std::uint64_t to, const void* data, std::uint32_t size, std::int32_t sendType,
                   std::int32_t channel);
bool IsP2PPacketAvailable(std::uint32_t* size, std::int32_t channel);
// The next datagram of the channel from a user with a session: at most
// capacity bytes are copied (the rest is lost); false when none.
bool ReadP2PPacket(void* data, std::uint32_t capacity, std::uint32_t* size, std::uint64_t* remote,
                   std::int32_t channel);
// Datagrams of sessions dropped since the start because the queues were
// full (each time the oldest of the longest channel's queue).
std::uint64_t p2pPacketsDropped();
bool AcceptP2PSessionWithUser(std::uint64_t remote);
bool CloseP2PSessionWithUser(std::uint64_t remote);

// Reads the hub and delivers the queued results and events (runCallbacks).
void deliverLobbyEvents();

}  // namespace platform::store
