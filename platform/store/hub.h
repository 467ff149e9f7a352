#pragma once
// The store's hub: the one place on a machine that keeps lobbies (their
// data, members and owner), lists them by numerical filters, carries lobby
// chat and carries datagrams between the signed-in users of every game
// process. Processes reach it over a Unix-domain socket (hub_client.h).
//
// Threads: one thread runs serve; stop may be called from any thread.
// Peers: only processes of this user may connect (the socket is made with
// mode 0600 and every peer's credentials are checked); everything a peer
// sends is read with readHubMessage and checked against its connection
// (a peer speaks only as the user it said hello as).

#include <cstdint>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/hub_message.h"

namespace platform::store {

class Hub {
 public:
  static constexpr std::size_t kMaxLobbies = 1024;
  static constexpr std::int32_t kMaxLobbyMembers = 250;
  // Messages queued for one connection that does not read, at most: its
  // datagrams and the rest (lobby news, answers) each up to this many, so
  // that a flood of datagrams to a process cannot cost it the news of a
  // member that left.
  static constexpr std::size_t kMaxQueuedMessages = 4096;
  // Leaderboards: boards by name (made by their first find), entries of one
  // user each, ranked by score (higher first, earlier upload first among
  // equal scores) from 1.
  static constexpr std::size_t kMaxBoards = 256;
  static constexpr std::size_t kMaxBoardEntries = 100000;
  static constexpr std::size_t kMaxDetails = 64;
  // Entries of one range download, at most (each is one message).
  static constexpr std::int32_t kMaxDownload = 1024;

  Hub();
  ~Hub();
  Hub(const Hub&) = delete;
  Hub& operator=(const Hub&) = delete;

  // Binds and listens at path (removing a stale socket file first); false
  // when the path is too long or the socket cannot be made.
  bool listen(const std::string& path);

  // Serves until stop; returns at once when not listening.
  void serve();
  // Serves what is ready within timeoutMs (tests that run the hub beside
  // their clients on one thread).
  void serveOnce(int timeoutMs);
  void stop();

  // Tests, before serve runs or on its thread: user's keep-best upload to
  // the board of that name (made when absent); false when it cannot be kept.
  bool addBoardEntry(const std::string& board, std::uint64_t user, const std::string& persona,
                     std::int32_t score, const std::vector<std::int32_t>& details);

  std::size_t lobbyCount() const { return lobbies_.size(); }
  std::size_t connectionCount() const { return connections_.size(); }

 private:
  struct Connection {
    int fd = -1;
    std::uint64_t user = 0;  // 0 until hello
    std::string name;
    std::deque<std::vector<std::uint8_t>> out;
    std::size_t queuedDatagrams = 0;  // of out
  };
  struct Lobby {
    std::uint64_t owner = 0;
    std::int32_t type = 2;
    std::int32_t limit = 0;
    bool joinable = true;
    std::vector<std::uint64_t> members;
    std::vector<std::pair<std::string, std::string>> data;
  };

  struct BoardEntry {
    std::uint64_t user = 0;
    std::string persona;
    std::int32_t score = 0;
    std::vector<std::int32_t> details;
  };
  struct Board {
    std::string name;
    std::vector<BoardEntry> entries;  // in rank order
  };

  void accept();
  // The board's handle (its index + 1), made when absent; 0 when full.
  std::uint64_t findBoard(const std::string& name);
  Board* board(std::uint64_t handle);
  // Keeps the upload (method 1 keeps the better score, 2 replaces it);
  // whether the board's entry of user changed.
  bool upload(Board* board, std::uint64_t user, const std::string& persona, std::int32_t score,
              std::int32_t method, const std::vector<std::int32_t>& details, bool* kept);
  void sendEntry(Connection* c, std::uint32_t call, const BoardEntry& entry, std::int32_t rank);
  void receive(Connection* c);
  void handle(Connection* c, const HubMessage& m);
  void flush(Connection* c);
  void send(Connection* c, const HubMessage& m);
  void sendToUser(std::uint64_t user, const HubMessage& m);
  void sendSnapshot(std::uint64_t lobbyId, const Lobby& lobby, Connection* to);
  void sendSnapshotToMembers(std::uint64_t lobbyId, const Lobby& lobby);
  void removeMember(std::uint64_t lobbyId, std::uint64_t user, std::int32_t change);
  void drop(Connection* c);
  Connection* findUser(std::uint64_t user);
  bool matches(const Lobby& lobby, const std::vector<HubFilter>& filters) const;

  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::string path_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::map<std::uint64_t, Lobby> lobbies_;
  std::vector<Board> boards_;
  std::uint64_t nextLobby_ = 1;
  std::atomic<bool> stopped_{false};
};

// A lobby id of the hub: a valid id of the chat kind (account type 8,
// universe 1, the lobby instance flag) with the counter as its account id.
std::uint64_t hubLobbyId(std::uint32_t counter);

}  // namespace platform::store
