#pragma once
// A game process's link to the store's hub (hub.h): the lobby and P2P
// calls of the store client, over the hub's Unix-domain socket.
//
// Threads: one thread (the frame loop's) owns a client. Sends go out at
// once; poll reads what the hub sent, keeps the lobbies it describes
// (data, members, owner, limit) for the synchronous reads below and queues
// call results, lobby events and datagrams until they are taken.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/store/hub_message.h"

namespace platform::store {

// The environment variable with the hub's socket path.
constexpr const char* kHubSocketVariable = "OVN_STORE_HUB";

class HubClient {
 public:
  HubClient() = default;
  ~HubClient();
  HubClient(const HubClient&) = delete;
  HubClient& operator=(const HubClient&) = delete;

  // Connects to the hub at path (empty: $OVN_STORE_HUB) and says hello as
  // user; false when there is no hub or the user id is 0.
  bool connect(std::uint64_t user, const std::string& name, const std::string& path = "");
  void disconnect();
  bool connected() const { return fd_ >= 0; }
  std::uint64_t user() const { return user_; }

  // Reads what the hub sent, waiting at most timeoutMs for the first
  // message (0: only what is there). False when the link is lost.
  bool poll(int timeoutMs);

  // Calls; each returns its call id (0 when not connected or refused here),
  // whose result comes as a kLobbyCreated, kLobbyList or kLobbyEnter event.
  std::uint32_t createLobby(std::int32_t type, std::int32_t maxMembers);
  void addListFilter(const std::string& key, std::int32_t value, std::int32_t comparison);
  std::uint32_t requestLobbyList();
  std::uint32_t joinLobby(std::uint64_t lobby);
  void leaveLobby(std::uint64_t lobby);
  // Asks for the lobby's snapshot (a kLobbySnapshot event when it exists).
  void requestLobbyData(std::uint64_t lobby);
  // Owner only (the hub ignores others); the local copy changes at once.
  bool setLobbyData(std::uint64_t lobby, const std::string& key, const std::string& value);
  void setLobbyJoinable(std::uint64_t lobby, bool joinable);
  // 1 to 4,096 bytes to every member, the sender too.
  bool sendLobbyChat(std::uint64_t lobby, const void* data, std::size_t size);
  bool sendP2P(std::uint64_t to, const void* data, std::size_t size, std::int32_t channel);
  // Sends a call of another kind (the leaderboards') with the next call id;
  // the id, 0 when not connected or the message is refused.
  std::uint32_t sendCall(HubMessage m);

  // Lobbies the hub described (joined or listed).
  std::string lobbyData(std::uint64_t lobby, const std::string& key) const;  // "" when absent
  std::int32_t lobbyMemberCount(std::uint64_t lobby) const;
  std::int32_t lobbyMemberLimit(std::uint64_t lobby) const;
  std::uint64_t lobbyMemberByIndex(std::uint64_t lobby, std::int32_t index) const;  // 0 outside
  std::uint64_t lobbyOwner(std::uint64_t lobby) const;
  std::uint64_t listedLobby(std::int32_t index) const;  // of the last list; 0 outside

  // Events in arrival order (call results, chat, chat updates and
  // kLobbySnapshot as the lobby data update); false when none.
  bool nextEvent(HubMessage* out);
  // The next datagram of any channel, removed; false when none.
  bool nextPacket(HubMessage* out);
  // Datagrams of a channel, in arrival order.
  bool p2pAvailable(std::size_t* size, std::int32_t channel) const;
  // Copies the next datagram of the channel into data (at most capacity
  // bytes; the rest is lost, as on the store) and removes it.
  bool readP2P(void* data, std::size_t capacity, std::size_t* size, std::uint64_t* from,
               std::int32_t channel);

  static constexpr std::size_t kMaxQueued = 4096;  // events, datagrams

 private:
  struct Lobby {
    std::uint64_t owner = 0;
    std::int32_t limit = 0;
    bool joinable = true;
    std::vector<std::uint64_t> members;
    std::vector<std::pair<std::string, std::string>> data;
  };

  bool sendMessage(const HubMessage& m);
  void take(HubMessage&& m);
  const Lobby* findLobby(std::uint64_t lobby) const;

  int fd_ = -1;
  std::uint64_t user_ = 0;
  std::uint32_t nextCall_ = 1;
  std::vector<HubFilter> filters_;
  std::vector<std::uint64_t> listed_;
  std::map<std::uint64_t, Lobby> lobbies_;
  std::deque<HubMessage> events_;
  std::deque<HubMessage> packets_;
};

}  // namespace platform::store
