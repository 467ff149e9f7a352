/*
 * Offers the game's lobby, peer-to-peer and leaderboard calls on top of one HubClient. Requests
 * that expect an answer return a call number; the answers come in when drain runs, where take
 * turns events into queued deliveries and datagrams go to the session queues or wait for a
 * session. deliverLobbyEvents later hands the deliveries to the listeners, on its caller's thread
 * and outside the lock. The calls work on one State guarded by its mutex, and the helpers that
 * take a State& expect the caller to hold it.
 */
#include "platform/store/matchmaking.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/leaderboards.h"
#include "platform/store/user.h"

namespace platform::store {
namespace {

constexpr std::size_t kChatEntriesKept = 64;
constexpr std::size_t kNamesKept = 1024;
constexpr std::size_t kPendingKept = 4096;

struct ChatEntry {
  std::uint32_t id = 0;
  std::uint64_t lobby = 0;
  std::uint64_t user = 0;
  std::int32_t type = 0;
  std::vector<std::uint8_t> data;
};

struct Packet {
  std::uint64_t from = 0;
  std::int32_t channel = 0;
  std::vector<std::uint8_t> data;
};

using Delivery = std::function<void(LobbyListener&)>;
using BoardDelivery = std::function<void(LeaderboardListener&)>;

constexpr std::size_t kDownloadsKept = 8;
constexpr std::size_t kBoardsKept = 256;

struct Downloaded {
  LeaderboardEntry entry;
  std::vector<std::int32_t> details;
};
struct Download {
  std::uint64_t handle = 0;
  std::vector<Downloaded> entries;
};

// The mutex is recursive because SendP2PPacket calls AcceptP2PSessionWithUser while holding it.
// Datagrams in held are not part of packetCount and have their own limit, kMaxHeldPackets.
struct State {
  std::recursive_mutex mutex;
  HubClient client;
  std::vector<LobbyListener*> listeners;
  std::deque<Delivery> pending;
  std::deque<ChatEntry> chat;
  std::uint32_t nextChatId = 1;
  // From users with a session, one queue per channel; packetCount counts
  // them all.
  std::map<std::int32_t, std::deque<Packet>> packets;
  std::size_t packetCount = 0;
  std::uint64_t packetsDropped = 0;
  std::deque<Packet> held;     // from others
  std::set<std::uint64_t> sessions;
  // Stays within the size of held: a user is put in with its first held datagram and leaves when
  // AcceptP2PSessionWithUser or CloseP2PSessionWithUser takes its datagrams out.
  std::set<std::uint64_t> requested;  // a session request was raised
  std::set<std::uint64_t> dataAsked;
  std::map<std::uint64_t, std::string> names;
  std::vector<LeaderboardListener*> boardListeners;
  std::deque<BoardDelivery> boardPending;
  std::map<std::uint64_t, std::string> boardNames;
  std::map<std::uint64_t, std::int32_t> boardCounts;
  // Entries come one message each and gather here until kEntriesDownloaded with the same call
  // moves them into downloads.
  std::map<std::uint32_t, std::vector<Downloaded>> collecting;  // by call
  std::deque<Download> downloads;
  std::uint64_t nextDownload = 1;
  std::int32_t lastRangeStart = 0;
  std::int32_t lastRangeEnd = 0;
};

State& state() {
  static State s;
  return s;
}

// When 4,096 deliveries wait, a new one is dropped and the older ones stay, so a process that
// stops running its callbacks does not pile them up without end.
void queue(State& s, Delivery d) {
  if (s.pending.size() < kPendingKept) s.pending.push_back(std::move(d));
}

void queueBoard(State& s, BoardDelivery d) {
  if (s.boardPending.size() < kPendingKept) s.boardPending.push_back(std::move(d));
}

// When the cache is full a new user is refused, but a known user's name can still change.
void keepName(State& s, std::uint64_t user, const std::string& name) {
  if (user != 0 && !name.empty() && (s.names.size() < kNamesKept || s.names.count(user) > 0)) s.names[user] = name;
}

void keepBoardCount(State& s, std::uint64_t board, std::int32_t count) {
  if (board != 0 && (s.boardCounts.size() < kBoardsKept || s.boardCounts.count(board) > 0)) {
    s.boardCounts[board] = count < 0 ? 0 : count;
  }
}

// Connects on first need, and again once the client is no longer connected. With a user id of 0 no
// connection is tried.
bool ensureConnected(State& s) {
  if (s.client.connected()) return true;
  std::uint64_t id = userId();
  if (id == 0) return false;
  return s.client.connect(id, personaName());
}

// Deliveries capture a small result struct by value, because they run later, when m is gone. What
// a listener may look up in response, such as chat entries, names and downloads, is stored before
// the delivery is queued.
void take(State& s, HubMessage&& m) {
  switch (m.kind) {
    case HubKind::kLobbyCreated: {
      LobbyCreated r{m.call, m.a, m.a == kResultOK ? m.lobby : 0};
      queue(s, [r](LobbyListener& l) { l.onLobbyCreated(r); });
      return;
    }
    case HubKind::kLobbyList: {
      LobbyMatchList r{m.call, static_cast<std::uint32_t>(m.ids.size())};
      queue(s, [r](LobbyListener& l) { l.onLobbyMatchList(r); });
      return;
    }
    case HubKind::kLobbyEnter: {
      LobbyEnter r{m.call, m.lobby, static_cast<std::uint32_t>(m.a)};
      queue(s, [r](LobbyListener& l) { l.onLobbyEnter(r); });
      return;
    }
    case HubKind::kLobbySnapshot: {
      // A snapshot raises an update in two cases: our own id is in the client's member list for
      // the lobby, or RequestLobbyData asked for it. Other snapshots, such as those sent ahead of
      // a lobby list, are passed over.
      bool member = s.client.lobbyMemberCount(m.lobby) > 0 &&
                    [&] {
                      for (std::int32_t i = 0; i < s.client.lobbyMemberCount(m.lobby); ++i) {
                        if (s.client.lobbyMemberByIndex(m.lobby, i) == s.client.user()) return true;
                      }
                      return false;
                    }();
      // Erased before the test, so one request accounts for one update and a member's snapshot
      // uses it up too.
      bool asked = s.dataAsked.erase(m.lobby) > 0;
      if (!member && !asked) return;
      LobbyDataUpdate r{m.lobby, m.lobby, true};
      queue(s, [r](LobbyListener& l) { l.onLobbyDataUpdate(r); });
      return;
    }
    case HubKind::kChatMessage: {
      ChatEntry e{s.nextChatId++, m.lobby, m.user, m.a, std::move(m.data)};
      // r copies its fields from e before the next line moves e away. The listener gets the id and
      // fetches the bytes with GetLobbyChatEntry, which works while the entry is among the last
      // 64.
      LobbyChatMsg r{e.lobby, e.user, e.type, e.id};
      s.chat.push_back(std::move(e));
      while (s.chat.size() > kChatEntriesKept) s.chat.pop_front();
      queue(s, [r](LobbyListener& l) { l.onLobbyChatMsg(r); });
      return;
    }
    case HubKind::kLeaderboardFound: {
      if (m.lobby != 0 && (s.boardNames.size() < kBoardsKept || s.boardNames.count(m.lobby) > 0)) {
        s.boardNames[m.lobby] = m.name;
      }
      keepBoardCount(s, m.lobby, m.b);
      LeaderboardFindResult r{m.call, m.lobby, m.lobby != 0, false};
      queueBoard(s, [r](LeaderboardListener& l) { l.onLeaderboardFindResult(r); });
      return;
    }
    case HubKind::kScoreUploaded: {
      keepBoardCount(s, m.lobby, m.b);
      LeaderboardScoreUploaded r{m.call, m.a == 1, false, m.lobby, 0, m.user2 != 0};
      queueBoard(s, [r](LeaderboardListener& l) { l.onLeaderboardScoreUploaded(r); });
      return;
    }
    case HubKind::kLeaderboardEntry: {
      // The list is made on the call's first entry. A refused entry (too many, a data length that
      // is not a multiple of 4, or over 64 details) is left out and the rest of the download goes
      // on.
      auto& list = s.collecting[m.call];
      if (list.size() >= static_cast<std::size_t>(Hub::kMaxDownload) || m.data.size() % 4 != 0 ||
          m.data.size() / 4 > static_cast<std::size_t>(kMaxLeaderboardDetails)) {
        return;
      }
      Downloaded d;
      d.entry = LeaderboardEntry{m.user, m.a, m.b, static_cast<std::int32_t>(m.data.size() / 4)};
      // Little-endian: the bytes 2C 01 00 00 give 0x12C = 300, and 8 bytes of data give two
      // details.
      for (std::size_t i = 0; i < m.data.size(); i += 4) {
        d.details.push_back(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(m.data[i]) | static_cast<std::uint32_t>(m.data[i + 1]) << 8 |
            static_cast<std::uint32_t>(m.data[i + 2]) << 16 | static_cast<std::uint32_t>(m.data[i + 3]) << 24));
      }
      keepName(s, m.user, m.name);
      list.push_back(std::move(d));
      return;
    }
    case HubKind::kEntriesDownloaded: {
      keepBoardCount(s, m.lobby, m.b);
      Download d;
      d.handle = s.nextDownload++;
      auto it = s.collecting.find(m.call);
      if (it != s.collecting.end()) {
        d.entries = std::move(it->second);
        s.collecting.erase(it);
      }
      // entryCount is the number kept here rather than the hub's own count, so the indexes below
      // it are valid in GetDownloadedLeaderboardEntry. It is read before d is moved away.
      LeaderboardScoresDownloaded r{m.call, false, m.lobby, d.handle, static_cast<std::int32_t>(d.entries.size())};
      s.downloads.push_back(std::move(d));
      while (s.downloads.size() > kDownloadsKept) s.downloads.pop_front();
      queueBoard(s, [r](LeaderboardListener& l) { l.onLeaderboardScoresDownloaded(r); });
      return;
    }
    case HubKind::kChatUpdate: {
      if (m.a == static_cast<std::int32_t>(kChatMemberEntered)) keepName(s, m.user, m.name);
      LobbyChatUpdate r{m.lobby, m.user, m.user2, static_cast<std::uint32_t>(m.a)};
      queue(s, [r](LobbyListener& l) { l.onLobbyChatUpdate(r); });
      return;
    }
    default:
      return;
  }
}

// Queues a datagram of a session. The queues together hold at most
// HubClient::kMaxQueued: when they are full, the longest queue loses its
// oldest datagram, so that a channel nobody reads, or a sender flooding
// one, cannot crowd the datagrams of the channels that are read out.
void queuePacket(State& s, Packet&& p) {
  // With 5 datagrams on channel 0 and 2 on channel 1, channel 0 loses its oldest even if the new
  // one is for channel 1. On a tie the lowest channel loses, as a later queue must be strictly
  // longer to replace it.
  if (s.packetCount >= HubClient::kMaxQueued) {
    auto longest = s.packets.end();
    for (auto it = s.packets.begin(); it != s.packets.end(); ++it) {
      if (longest == s.packets.end() || it->second.size() > longest->second.size()) longest = it;
    }
    if (longest == s.packets.end()) return;
    ++s.packetsDropped;
    longest->second.pop_front();
    // Empty queues leave the map, so it holds no more channels than datagrams, whatever channel
    // numbers the senders use.
    if (longest->second.empty()) s.packets.erase(longest);
    --s.packetCount;
  }
  s.packets[p.channel].push_back(std::move(p));
  ++s.packetCount;
}

// Reads what the hub sent: events into the pending deliveries, datagrams
// into the session queues.
void drain(State& s) {
  if (!s.client.connected()) return;
  s.client.poll(0);
  HubMessage m;
  while (s.client.nextEvent(&m)) take(s, std::move(m));
  while (s.client.nextPacket(&m)) {
    Packet p{m.user, m.a, std::move(m.data)};
    if (s.sessions.count(p.from) > 0) {
      queuePacket(s, std::move(p));
      continue;
    }
    // Tested before the request is raised, so a datagram dropped for lack of room raises none, and
    // a later one from the same user still can.
    if (s.held.size() >= kMaxHeldPackets) continue;
    // insert().second is true for the user's first waiting datagram, so ten datagrams raise one
    // request until the session is accepted or closed.
    if (s.requested.insert(p.from).second) {
      P2PSessionRequest r{p.from};
      queue(s, [r](LobbyListener& l) { l.onP2PSessionRequest(r); });
    }
    s.held.push_back(std::move(p));
  }
}

}  // namespace

void addLobbyListener(LobbyListener* listener) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (listener != nullptr &&
      std::find(s.listeners.begin(), s.listeners.end(), listener) == s.listeners.end()) {
    s.listeners.push_back(listener);
  }
}

void removeLobbyListener(LobbyListener* listener) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.listeners.erase(std::remove(s.listeners.begin(), s.listeners.end(), listener),
                    s.listeners.end());
}

bool isHubRunning() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (!ensureConnected(s)) return false;
  drain(s);
  return s.client.connected();
}

bool isLoggedOn() { return isSignedIn() && isHubRunning(); }

// Drops what came over this connection, including sessions and undelivered events. Listeners stay
// registered. nextChatId and nextDownload keep counting, so an id or handle from before does not
// match a newer entry. A later call that goes through ensureConnected connects anew.
void disconnectHub() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.client.disconnect();
  s.pending.clear();
  s.chat.clear();
  s.packets.clear();
  s.packetCount = 0;
  s.held.clear();
  s.sessions.clear();
  s.requested.clear();
  s.dataAsked.clear();
  s.names.clear();
  s.boardPending.clear();
  s.boardNames.clear();
  s.boardCounts.clear();
  s.collecting.clear();
  s.downloads.clear();
}

// Returns the client's call number at once; the outcome arrives as onLobbyCreated with that number
// when deliverLobbyEvents runs. RequestLobbyList and JoinLobby work the same way with their own
// events.
SteamAPICall CreateLobby(std::int32_t lobbyType, std::int32_t maxMembers) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (!ensureConnected(s)) return kInvalidAPICall;
  return s.client.createLobby(lobbyType, maxMembers);
}

void AddRequestLobbyListNumericalFilter(const char* key, std::int32_t value,
                                        std::int32_t comparison) {
  if (key == nullptr) return;
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.client.addListFilter(key, value, comparison);
}

void AddRequestLobbyListDistanceFilter(std::int32_t) {}

SteamAPICall RequestLobbyList() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (!ensureConnected(s)) return kInvalidAPICall;
  return s.client.requestLobbyList();
}

std::uint64_t GetLobbyByIndex(std::int32_t index) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.client.listedLobby(index);
}

SteamAPICall JoinLobby(std::uint64_t lobby) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (!ensureConnected(s)) return kInvalidAPICall;
  return s.client.joinLobby(lobby);
}

void LeaveLobby(std::uint64_t lobby) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.client.leaveLobby(lobby);
}

std::string GetLobbyData(std::uint64_t lobby, const char* key) {
  if (key == nullptr) return "";
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.client.lobbyData(lobby, key);
}

bool SetLobbyData(std::uint64_t lobby, const char* key, const char* value) {
  if (key == nullptr || value == nullptr) return false;
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.client.setLobbyData(lobby, key, value);
}

std::int32_t GetNumLobbyMembers(std::uint64_t lobby) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.client.lobbyMemberCount(lobby);
}

std::int32_t GetLobbyMemberLimit(std::uint64_t lobby) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.client.lobbyMemberLimit(lobby);
}

std::uint64_t GetLobbyMemberByIndex(std::uint64_t lobby, std::int32_t index) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.client.lobbyMemberByIndex(lobby, index);
}

std::uint64_t GetLobbyOwner(std::uint64_t lobby) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.client.lobbyOwner(lobby);
}

bool SetLobbyJoinable(std::uint64_t lobby, bool joinable) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  // Anyone but the owner is refused here. True means that the request went to the client, not that
  // the hub has applied it.
  if (!s.client.connected() || s.client.lobbyOwner(lobby) != s.client.user()) return false;
  s.client.setLobbyJoinable(lobby, joinable);
  return true;
}

bool RequestLobbyData(std::uint64_t lobby) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (lobby == 0 || !ensureConnected(s)) return false;
  // Noted before the request goes out, so that take can tell the reply from an unasked snapshot. A
  // lobby that does not exist gets no reply and its note stays, which is why the set has a limit.
  // Over the limit the request is still sent.
  if (s.dataAsked.size() < kNamesKept) s.dataAsked.insert(lobby);
  s.client.requestLobbyData(lobby);
  return true;
}

bool SendLobbyChatMsg(std::uint64_t lobby, const void* data, std::int32_t size) {
  if (size <= 0) return false;
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.client.sendLobbyChat(lobby, data, static_cast<std::size_t>(size));
}

// Copies without removing the entry, so several listeners can read the same message. The return
// value is the number of bytes that fit: 10 for a 25-byte message and a capacity of 10. An entry
// that is unknown or has been pushed out gives 0.
std::int32_t GetLobbyChatEntry(std::uint64_t lobby, std::uint32_t chatId, std::uint64_t* user,
                               void* data, std::int32_t capacity, std::int32_t* entryType) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  for (const ChatEntry& e : s.chat) {
    if (e.id != chatId || e.lobby != lobby) continue;
    if (user != nullptr) *user = e.user;
    if (entryType != nullptr) *entryType = e.type;
    std::size_t n = capacity > 0 ? std::min(static_cast<std::size_t>(capacity), e.data.size()) : 0;
    if (n > 0 && data != nullptr) std::memcpy(data, e.data.data(), n);
    return static_cast<std::int32_t>(n);
  }
  return 0;
}

// Our own name comes from personaName, without the lock. Other names are learned when a user
// enters a lobby or appears in a leaderboard download.
std::string GetFriendPersonaName(std::uint64_t user) {
  if (user != 0 && user == userId()) return personaName();
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  auto it = s.names.find(user);
  return it == s.names.end() ? "" : it->second;
}

void postGameLobbyJoinRequested(std::uint64_t lobby, std::uint64_t friendId) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  GameLobbyJoinRequested r{lobby, friendId};
  queue(s, [r](LobbyListener& l) { l.onGameLobbyJoinRequested(r); });
}

bool SendP2PPacket(std::uint64_t to, const void* data, std::uint32_t size, std::int32_t,
                   std::int32_t channel) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  // Sending counts as consent: the first successful send opens the session, and
  // AcceptP2PSessionWithUser releases what the user had waiting in held. For a user already in
  // sessions that walk is skipped, since drain puts such datagrams straight into the queues.
  if (to == 0 || !s.client.sendP2P(to, data, size, channel)) return false;
  if (s.sessions.insert(to).second) AcceptP2PSessionWithUser(to);
  return true;
}

bool IsP2PPacketAvailable(std::uint32_t* size, std::int32_t channel) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  drain(s);
  auto queue = s.packets.find(channel);
  if (queue == s.packets.end() || queue->second.empty()) return false;
  if (size != nullptr) *size = static_cast<std::uint32_t>(queue->second.front().data.size());
  return true;
}

bool ReadP2PPacket(void* data, std::uint32_t capacity, std::uint32_t* size, std::uint64_t* remote,
                   std::int32_t channel) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  drain(s);
  auto queue = s.packets.find(channel);
  if (queue == s.packets.end() || queue->second.empty()) return false;
  const Packet& p = queue->second.front();
  // A datagram longer than capacity is cut and its rest is lost, because it leaves the queue
  // below: 100 bytes with a capacity of 60 give 60.
  std::size_t n = std::min<std::size_t>(capacity, p.data.size());
  if (n > 0 && data != nullptr) std::memcpy(data, p.data.data(), n);
  if (size != nullptr) *size = static_cast<std::uint32_t>(n);
  if (remote != nullptr) *remote = p.from;
  // p refers into the queue, so its fields must be copied out before this line.
  queue->second.pop_front();
  if (queue->second.empty()) s.packets.erase(queue);
  --s.packetCount;
  return true;
}

std::uint64_t p2pPacketsDropped() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.packetsDropped;
}

bool AcceptP2PSessionWithUser(std::uint64_t remote) {
  if (remote == 0) return false;
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.sessions.insert(remote);
  s.requested.erase(remote);
  for (auto it = s.held.begin(); it != s.held.end();) {
    if (it->from == remote) {
      queuePacket(s, std::move(*it));
      it = s.held.erase(it);
    } else {
      ++it;
    }
  }
  return true;
}

// Also removes the user's unread datagrams, waiting or queued. True means a session was open, so
// turning down a mere request gives false. Because requested is cleared as well, the user's next
// datagram raises a new request.
bool CloseP2PSessionWithUser(std::uint64_t remote) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  bool had = s.sessions.erase(remote) > 0;
  s.requested.erase(remote);
  auto from = [remote](const Packet& p) { return p.from == remote; };
  s.held.erase(std::remove_if(s.held.begin(), s.held.end(), from), s.held.end());
  for (auto it = s.packets.begin(); it != s.packets.end();) {
    std::deque<Packet>& queue = it->second;
    const std::size_t before = queue.size();
    queue.erase(std::remove_if(queue.begin(), queue.end(), from), queue.end());
    // A queue going from 5 to 3 lowers the count by 2. A count left too high would make
    // queuePacket drop datagrams early.
    s.packetCount -= before - queue.size();
    it = queue.empty() ? s.packets.erase(it) : std::next(it);
  }
  return had;
}

void addLeaderboardListener(LeaderboardListener* listener) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (listener != nullptr &&
      std::find(s.boardListeners.begin(), s.boardListeners.end(), listener) == s.boardListeners.end()) {
    s.boardListeners.push_back(listener);
  }
}

void removeLeaderboardListener(LeaderboardListener* listener) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.boardListeners.erase(std::remove(s.boardListeners.begin(), s.boardListeners.end(), listener),
                         s.boardListeners.end());
}

SteamAPICall FindLeaderboard(const char* name) {
  if (name == nullptr || *name == '\0' || std::strlen(name) > kHubMaxName) return kInvalidAPICall;
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (!ensureConnected(s)) return kInvalidAPICall;
  HubMessage m;
  m.kind = HubKind::kFindLeaderboard;
  m.name = name;
  return s.client.sendCall(std::move(m));
}

std::string GetLeaderboardName(std::uint64_t leaderboard) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  auto it = s.boardNames.find(leaderboard);
  return it == s.boardNames.end() ? "" : it->second;
}

std::int32_t GetLeaderboardEntryCount(std::uint64_t leaderboard) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  drain(s);
  auto it = s.boardCounts.find(leaderboard);
  return it == s.boardCounts.end() ? 0 : it->second;
}

SteamAPICall UploadLeaderboardScore(std::uint64_t leaderboard, std::int32_t method, std::int32_t score,
                                    const std::int32_t* details, std::int32_t detailCount) {
  if (leaderboard == 0 || detailCount < 0 || detailCount > kMaxLeaderboardDetails ||
      (detailCount > 0 && details == nullptr)) {
    return kInvalidAPICall;
  }
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (!ensureConnected(s)) return kInvalidAPICall;
  HubMessage m;
  m.kind = HubKind::kUploadScore;
  m.lobby = leaderboard;
  m.a = score;
  m.b = method;
  for (std::int32_t i = 0; i < detailCount; ++i) {
    const auto u = static_cast<std::uint32_t>(details[i]);
    // Lowest byte first, the order take uses for received details: 300 becomes 2C 01 00 00. At 64
    // details this is 256 bytes, well under kHubMaxData.
    for (int k = 0; k < 4; ++k) m.data.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
  }
  return s.client.sendCall(std::move(m));
}

SteamAPICall DownloadLeaderboardEntries(std::uint64_t leaderboard, std::int32_t request,
                                        std::int32_t rangeStart, std::int32_t rangeEnd) {
  if (leaderboard == 0 || request != kDataRequestGlobal) return kInvalidAPICall;
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  // Recorded before the connection is tried, so a request made without a hub shows in
  // lastRangeRequest; one refused above does not.
  s.lastRangeStart = rangeStart;
  s.lastRangeEnd = rangeEnd;
  if (!ensureConnected(s)) return kInvalidAPICall;
  HubMessage m;
  m.kind = HubKind::kDownloadEntries;
  m.lobby = leaderboard;
  m.a = rangeStart;
  m.b = rangeEnd;
  return s.client.sendCall(std::move(m));
}

SteamAPICall DownloadLeaderboardEntriesForUsers(std::uint64_t leaderboard, const std::uint64_t* users,
                                                std::int32_t userCount) {
  if (leaderboard == 0 || users == nullptr || userCount < 1 || userCount > 100) return kInvalidAPICall;
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (!ensureConnected(s)) return kInvalidAPICall;
  HubMessage m;
  m.kind = HubKind::kDownloadForUsers;
  m.lobby = leaderboard;
  m.ids.assign(users, users + userCount);
  return s.client.sendCall(std::move(m));
}

bool GetDownloadedLeaderboardEntry(std::uint64_t entries, std::int32_t index, LeaderboardEntry* out,
                                   std::int32_t* details, std::int32_t detailsMax) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  for (const Download& d : s.downloads) {
    if (d.handle != entries) continue;
    if (index < 0 || static_cast<std::size_t>(index) >= d.entries.size()) return false;
    const Downloaded& e = d.entries[static_cast<std::size_t>(index)];
    if (out != nullptr) *out = e.entry;
    if (details != nullptr) {
      // A negative detailsMax counts as 0. With 3 details and a detailsMax of 2, two are copied
      // while out->details still says 3, so the caller can tell that some are missing.
      const std::size_t n = std::min<std::size_t>(detailsMax > 0 ? static_cast<std::size_t>(detailsMax) : 0,
                                                   e.details.size());
      std::copy(e.details.begin(), e.details.begin() + static_cast<std::ptrdiff_t>(n), details);
    }
    return true;
  }
  return false;
}

void lastRangeRequest(std::int32_t* start, std::int32_t* end) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (start != nullptr) *start = s.lastRangeStart;
  if (end != nullptr) *end = s.lastRangeEnd;
}

// Takes the queues by swap under the lock and runs the listeners without it, so a slow listener
// does not block other threads. Events queued meanwhile wait for the next call. Leaderboard
// results go out before lobby events, whatever order they arrived in.
void deliverLobbyEvents() {
  State& s = state();
  std::deque<Delivery> due;
  std::vector<LobbyListener*> listeners;
  std::deque<BoardDelivery> boardDue;
  std::vector<LeaderboardListener*> boardListeners;
  {
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    drain(s);
    due.swap(s.pending);
    // A copy, since a listener may add or remove listeners while the loops below walk the list;
    // one added meanwhile hears nothing from this batch.
    listeners = s.listeners;
    boardDue.swap(s.boardPending);
    boardListeners = s.boardListeners;
  }
  for (BoardDelivery& d : boardDue) {
    for (LeaderboardListener* l : boardListeners) {
      // The copied list can hold a listener that has since been removed and perhaps destroyed, so
      // its registration is looked up again before the call.
      bool still = false;
      {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        still = std::find(s.boardListeners.begin(), s.boardListeners.end(), l) != s.boardListeners.end();
      }
      if (still) d(*l);
    }
  }
  for (Delivery& d : due) {
    for (LobbyListener* l : listeners) {
      // A listener removed by an earlier delivery hears no more.
      bool still = false;
      {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        still = std::find(s.listeners.begin(), s.listeners.end(), l) != s.listeners.end();
      }
      if (still) d(*l);
    }
  }
}

}  // namespace platform::store
