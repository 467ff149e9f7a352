#include "platform/store/hub.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::store {
namespace {

void setNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

const std::string* findData(const std::vector<std::pair<std::string, std::string>>& data,
                            const std::string& key) {
  for (const auto& [k, v] : data) {
    if (k == key) return &v;
  }
  return nullptr;
}

// A queued message's kind is its first two bytes.
bool isDatagram(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 2 &&
         (bytes[0] | bytes[1] << 8) == static_cast<int>(HubKind::kP2PPacket);
}

// A lobby value as a number: decimal text, optionally signed; false for
// anything else, or a value outside 32 bits.
bool numberOf(const std::string& text, std::int64_t* out) {
  if (text.empty() || text.size() > 11) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size()) return false;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = v;
  return true;
}

}  // namespace

std::uint64_t hubLobbyId(std::uint32_t counter) {
  return (1ull << 56) | (8ull << 52) | (0x40000ull << 32) | counter;
}

Hub::Hub() {
  if (::pipe(wakeFds_) == 0) {
    setNonBlocking(wakeFds_[0]);
    setNonBlocking(wakeFds_[1]);
  }
}

Hub::~Hub() {
  for (auto& c : connections_) ::close(c->fd);
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(path_.c_str());
  }
  for (int fd : wakeFds_) {
    if (fd >= 0) ::close(fd);
  }
}

bool Hub::listen(const std::string& path) {
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof(address.sun_path) || listenFd_ >= 0) return false;
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // A socket file left by a killed hub is replaced; anything else at the
  // path (a live hub answers) stays.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      ::close(fd);
      return false;
    }
    int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    bool live = probe >= 0 &&
                ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (probe >= 0) ::close(probe);
    if (live) {
      ::close(fd);
      return false;
    }
    ::unlink(path.c_str());
  }
  mode_t old = ::umask(0077);
  int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  ::umask(old);
  if (bound != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return false;
  }
  setNonBlocking(fd);
  listenFd_ = fd;
  path_ = path;
  return true;
}

void Hub::stop() {
  stopped_.store(true);
  if (wakeFds_[1] >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFds_[1], &b, 1);
  }
}

void Hub::serve() {
  while (listenFd_ >= 0 && !stopped_.load()) serveOnce(-1);
}

void Hub::serveOnce(int timeoutMs) {
  if (listenFd_ < 0) return;
  std::vector<pollfd> fds;
  fds.push_back({listenFd_, POLLIN, 0});
  fds.push_back({wakeFds_[0], POLLIN, 0});
  for (auto& c : connections_) {
    short events = POLLIN;
    if (!c->out.empty()) events |= POLLOUT;
    fds.push_back({c->fd, events, 0});
  }
  if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  if (fds[1].revents != 0) {
    char buffer[64];
    while (::read(wakeFds_[0], buffer, sizeof(buffer)) > 0) {
    }
  }
  // Connections by fd: handling one may drop others.
  std::vector<std::pair<int, short>> ready;
  for (std::size_t i = 2; i < fds.size(); ++i) {
    if (fds[i].revents != 0) ready.push_back({fds[i].fd, fds[i].revents});
  }
  for (auto [fd, revents] : ready) {
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [fd = fd](const auto& c) { return c->fd == fd; });
    if (it == connections_.end()) continue;
    Connection* c = it->get();
    if (revents & POLLOUT) flush(c);
    if (revents & (POLLIN | POLLHUP | POLLERR)) receive(c);
  }
  if (fds[0].revents & POLLIN) accept();
}

void Hub::accept() {
  while (true) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    ucred cred{};
    socklen_t length = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || cred.uid != ::getuid()) {
      ::close(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    connections_.push_back(std::move(c));
  }
}

void Hub::receive(Connection* c) {
  std::vector<std::uint8_t> buffer(kHubMaxMessage + 1);
  for (int budget = 64; budget > 0; --budget) {
    ssize_t n = ::recv(c->fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
      drop(c);
      return;
    }
    HubMessage m;
    // A message the reader refuses, or one cut short by the buffer, ends
    // the peer: its stream can no longer be trusted.
    if (static_cast<std::size_t>(n) > kHubMaxMessage ||
        !readHubMessage(buffer.data(), static_cast<std::size_t>(n), &m)) {
      drop(c);
      return;
    }
    handle(c, m);
    // handle may have dropped c.
    if (std::none_of(connections_.begin(), connections_.end(),
                     [c](const auto& p) { return p.get() == c; })) {
      return;
    }
  }
}

Hub::Connection* Hub::findUser(std::uint64_t user) {
  if (user == 0) return nullptr;
  for (auto& c : connections_) {
    if (c->user == user) return c.get();
  }
  return nullptr;
}

void Hub::send(Connection* c, const HubMessage& m) {
  if (c == nullptr) return;
  std::vector<std::uint8_t> bytes;
  if (!writeHubMessage(m, &bytes)) return;
  const bool datagram = m.kind == HubKind::kP2PPacket;
  const std::size_t queued = datagram ? c->queuedDatagrams : c->out.size() - c->queuedDatagrams;
  if (queued >= kMaxQueuedMessages) return;  // a peer that stopped reading loses them
  if (datagram) ++c->queuedDatagrams;
  c->out.push_back(std::move(bytes));
  flush(c);
}

void Hub::flush(Connection* c) {
  while (!c->out.empty()) {
    const auto& bytes = c->out.front();
    ssize_t n = ::send(c->fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) return;  // full (or gone: its hang-up comes through receive)
    if (isDatagram(bytes)) --c->queuedDatagrams;
    c->out.pop_front();
  }
}

void Hub::sendToUser(std::uint64_t user, const HubMessage& m) { send(findUser(user), m); }

void Hub::sendSnapshot(std::uint64_t lobbyId, const Lobby& lobby, Connection* to) {
  HubMessage m;
  m.kind = HubKind::kLobbySnapshot;
  m.lobby = lobbyId;
  m.user2 = lobby.owner;
  m.a = lobby.limit;
  m.b = lobby.joinable ? 1 : 0;
  m.ids = lobby.members;
  m.pairs = lobby.data;
  send(to, m);
}

void Hub::sendSnapshotToMembers(std::uint64_t lobbyId, const Lobby& lobby) {
  for (std::uint64_t member : lobby.members) sendSnapshot(lobbyId, lobby, findUser(member));
}

void Hub::removeMember(std::uint64_t lobbyId, std::uint64_t user, std::int32_t change) {
  auto it = lobbies_.find(lobbyId);
  if (it == lobbies_.end()) return;
  Lobby& lobby = it->second;
  auto at = std::find(lobby.members.begin(), lobby.members.end(), user);
  if (at == lobby.members.end()) return;
  lobby.members.erase(at);
  if (lobby.members.empty()) {
    lobbies_.erase(it);
    return;
  }
  if (lobby.owner == user) lobby.owner = lobby.members.front();
  HubMessage update;
  update.kind = HubKind::kChatUpdate;
  update.lobby = lobbyId;
  update.user = user;
  update.user2 = user;
  update.a = change;
  sendSnapshotToMembers(lobbyId, lobby);
  for (std::uint64_t member : lobby.members) sendToUser(member, update);
}

void Hub::drop(Connection* c) {
  std::uint64_t user = c->user;
  auto it = std::find_if(connections_.begin(), connections_.end(),
                         [c](const auto& p) { return p.get() == c; });
  if (it == connections_.end()) return;
  ::close(c->fd);
  connections_.erase(it);
  if (user == 0) return;
  std::vector<std::uint64_t> joined;
  for (const auto& [id, lobby] : lobbies_) {
    if (std::find(lobby.members.begin(), lobby.members.end(), user) != lobby.members.end()) {
      joined.push_back(id);
    }
  }
  // A process that went away without leaving is out of its lobbies all the
  // same: the members that remain hear that it left (2), the one change a
  // session takes about another member (disconnected, kicked and banned
  // concern only the user they name, who is gone).
  for (std::uint64_t id : joined) removeMember(id, user, 2);
}

bool Hub::matches(const Lobby& lobby, const std::vector<HubFilter>& filters) const {
  for (const HubFilter& f : filters) {
    const std::string* text = findData(lobby.data, f.key);
    std::int64_t v = 0;
    if (text == nullptr || !numberOf(*text, &v)) return false;
    bool ok = false;
    switch (f.comparison) {
      case -2: ok = v <= f.value; break;
      case -1: ok = v < f.value; break;
      case 0: ok = v == f.value; break;
      case 1: ok = v > f.value; break;
      case 2: ok = v >= f.value; break;
      case 3: ok = v != f.value; break;
      default: ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

std::uint64_t Hub::findBoard(const std::string& name) {
  for (std::size_t i = 0; i < boards_.size(); ++i) {
    if (boards_[i].name == name) return i + 1;
  }
  if (boards_.size() >= kMaxBoards || name.size() > kHubMaxName) return 0;
  boards_.push_back(Board{name, {}});
  return boards_.size();
}

Hub::Board* Hub::board(std::uint64_t handle) {
  return handle >= 1 && handle <= boards_.size() ? &boards_[handle - 1] : nullptr;
}

bool Hub::upload(Board* b, std::uint64_t user, const std::string& persona, std::int32_t score,
                 std::int32_t method, const std::vector<std::int32_t>& details, bool* changed) {
  *changed = false;
  if (method != 1 && method != 2) return false;
  if (details.size() > kMaxDetails) return false;
  auto at = std::find_if(b->entries.begin(), b->entries.end(),
                         [&](const BoardEntry& e) { return e.user == user; });
  if (at != b->entries.end()) {
    if (method == 1 && at->score >= score) return true;
    b->entries.erase(at);
  } else if (b->entries.size() >= kMaxBoardEntries) {
    return false;
  }
  // After every entry of at least this score: equal scores keep their order.
  auto place = std::find_if(b->entries.begin(), b->entries.end(),
                            [&](const BoardEntry& e) { return e.score < score; });
  b->entries.insert(place, BoardEntry{user, persona, score, details});
  *changed = true;
  return true;
}

bool Hub::addBoardEntry(const std::string& name, std::uint64_t user, const std::string& persona,
                        std::int32_t score, const std::vector<std::int32_t>& details) {
  Board* b = board(findBoard(name));
  bool changed = false;
  return b && user != 0 && upload(b, user, persona.substr(0, kHubMaxName), score, 1, details, &changed);
}

void Hub::sendEntry(Connection* c, std::uint32_t call, const BoardEntry& entry, std::int32_t rank) {
  HubMessage m;
  m.kind = HubKind::kLeaderboardEntry;
  m.call = call;
  m.user = entry.user;
  m.a = rank;
  m.b = entry.score;
  m.name = entry.persona;
  for (std::int32_t v : entry.details) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) m.data.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
  }
  send(c, m);
}

void Hub::handle(Connection* c, const HubMessage& m) {
  if (m.kind == HubKind::kHello) {
    // One hello per connection, a user on one connection at a time.
    if (c->user != 0 || m.user == 0 || findUser(m.user) != nullptr) {
      drop(c);
      return;
    }
    c->user = m.user;
    c->name = m.name;
    return;
  }
  if (c->user == 0) {
    drop(c);
    return;
  }
  switch (m.kind) {
    case HubKind::kCreateLobby: {
      HubMessage reply;
      reply.kind = HubKind::kLobbyCreated;
      reply.call = m.call;
      if (m.b < 1 || m.b > kMaxLobbyMembers || m.a < 0 || m.a > 3) {
        reply.a = 8;  // invalid parameter
      } else if (lobbies_.size() >= kMaxLobbies) {
        reply.a = 25;  // limit exceeded
      } else {
        std::uint64_t id = hubLobbyId(static_cast<std::uint32_t>(nextLobby_++));
        Lobby& lobby = lobbies_[id];
        lobby.owner = c->user;
        lobby.type = m.a;
        lobby.limit = m.b;
        lobby.members.push_back(c->user);
        reply.a = 1;
        reply.lobby = id;
        sendSnapshot(id, lobby, c);
      }
      send(c, reply);
      return;
    }
    case HubKind::kSetLobbyData: {
      auto it = lobbies_.find(m.lobby);
      if (it == lobbies_.end() || it->second.owner != c->user || m.name.empty()) return;
      Lobby& lobby = it->second;
      auto at = std::find_if(lobby.data.begin(), lobby.data.end(),
                             [&](const auto& p) { return p.first == m.name; });
      if (at != lobby.data.end()) {
        at->second = m.text;
      } else if (lobby.data.size() < kHubMaxPairs) {
        lobby.data.push_back({m.name, m.text});
      } else {
        return;
      }
      sendSnapshotToMembers(m.lobby, lobby);
      return;
    }
    case HubKind::kRequestLobbyList: {
      HubMessage reply;
      reply.kind = HubKind::kLobbyList;
      reply.call = m.call;
      for (const auto& [id, lobby] : lobbies_) {
        if (reply.ids.size() >= kHubMaxIds) break;
        if (lobby.type != 2 || !lobby.joinable || !matches(lobby, m.filters)) continue;
        reply.ids.push_back(id);
        sendSnapshot(id, lobby, c);
      }
      send(c, reply);
      return;
    }
    case HubKind::kJoinLobby: {
      HubMessage reply;
      reply.kind = HubKind::kLobbyEnter;
      reply.call = m.call;
      reply.lobby = m.lobby;
      auto it = lobbies_.find(m.lobby);
      if (it == lobbies_.end()) {
        reply.a = 2;
        send(c, reply);
        return;
      }
      Lobby& lobby = it->second;
      bool member = std::find(lobby.members.begin(), lobby.members.end(), c->user) !=
                    lobby.members.end();
      if (!member && !lobby.joinable) {
        reply.a = 3;
      } else if (!member && static_cast<std::int32_t>(lobby.members.size()) >= lobby.limit) {
        reply.a = 4;
      } else {
        reply.a = 1;
        if (!member) lobby.members.push_back(c->user);
      }
      if (reply.a == 1) sendSnapshotToMembers(m.lobby, lobby);
      send(c, reply);
      if (reply.a == 1 && !member) {
        HubMessage update;
        update.kind = HubKind::kChatUpdate;
        update.lobby = m.lobby;
        update.user = c->user;
        update.user2 = c->user;
        update.a = 1;
        update.name = c->name;
        for (std::uint64_t other : lobby.members) {
          if (other != c->user) sendToUser(other, update);
        }
      }
      return;
    }
    case HubKind::kRequestLobbyData: {
      auto it = lobbies_.find(m.lobby);
      if (it != lobbies_.end()) sendSnapshot(m.lobby, it->second, c);
      return;
    }
    case HubKind::kLeaveLobby:
      removeMember(m.lobby, c->user, 2);
      return;
    case HubKind::kSetJoinable: {
      auto it = lobbies_.find(m.lobby);
      if (it == lobbies_.end() || it->second.owner != c->user) return;
      it->second.joinable = m.a != 0;
      sendSnapshotToMembers(m.lobby, it->second);
      return;
    }
    case HubKind::kSendChat: {
      auto it = lobbies_.find(m.lobby);
      if (it == lobbies_.end() || m.data.empty() || m.data.size() > kHubChatBytes) return;
      const Lobby& lobby = it->second;
      if (std::find(lobby.members.begin(), lobby.members.end(), c->user) == lobby.members.end()) {
        return;
      }
      HubMessage chat;
      chat.kind = HubKind::kChatMessage;
      chat.lobby = m.lobby;
      chat.user = c->user;
      chat.a = 1;
      chat.data = m.data;
      for (std::uint64_t member : lobby.members) sendToUser(member, chat);
      return;
    }
    case HubKind::kFindLeaderboard: {
      HubMessage reply;
      reply.kind = HubKind::kLeaderboardFound;
      reply.call = m.call;
      if (!m.name.empty()) reply.lobby = findBoard(m.name);
      if (const Board* b = board(reply.lobby)) {
        reply.name = b->name;
        reply.b = static_cast<std::int32_t>(b->entries.size());
      }
      send(c, reply);
      return;
    }
    case HubKind::kUploadScore: {
      HubMessage reply;
      reply.kind = HubKind::kScoreUploaded;
      reply.call = m.call;
      reply.lobby = m.lobby;
      Board* b = board(m.lobby);
      std::vector<std::int32_t> details;
      bool wellFormed = m.data.size() % 4 == 0 && m.data.size() / 4 <= kMaxDetails;
      for (std::size_t i = 0; wellFormed && i < m.data.size(); i += 4) {
        details.push_back(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(m.data[i]) | static_cast<std::uint32_t>(m.data[i + 1]) << 8 |
            static_cast<std::uint32_t>(m.data[i + 2]) << 16 | static_cast<std::uint32_t>(m.data[i + 3]) << 24));
      }
      bool changed = false;
      if (b && wellFormed && upload(b, c->user, c->name, m.a, m.b, details, &changed)) reply.a = 1;
      reply.user2 = changed ? 1 : 0;
      if (b) reply.b = static_cast<std::int32_t>(b->entries.size());
      send(c, reply);
      return;
    }
    case HubKind::kDownloadEntries:
    case HubKind::kDownloadForUsers: {
      HubMessage done;
      done.kind = HubKind::kEntriesDownloaded;
      done.call = m.call;
      done.lobby = m.lobby;
      if (const Board* b = board(m.lobby)) {
        const std::int32_t count = static_cast<std::int32_t>(b->entries.size());
        if (m.kind == HubKind::kDownloadEntries) {
          // Both ends count; ranks begin at 1.
          const std::int64_t first = std::max<std::int64_t>(1, m.a);
          const std::int64_t last = std::min<std::int64_t>({static_cast<std::int64_t>(m.b), count,
                                                            first + kMaxDownload - 1});
          for (std::int64_t rank = first; rank <= last; ++rank) {
            sendEntry(c, m.call, b->entries[static_cast<std::size_t>(rank - 1)],
                      static_cast<std::int32_t>(rank));
            ++done.a;
          }
        } else {
          for (std::uint64_t user : m.ids) {
            for (std::size_t i = 0; i < b->entries.size(); ++i) {
              if (b->entries[i].user != user) continue;
              sendEntry(c, m.call, b->entries[i], static_cast<std::int32_t>(i + 1));
              ++done.a;
              break;
            }
          }
        }
        done.b = count;
      }
      send(c, done);
      return;
    }
    case HubKind::kSendP2P: {
      Connection* to = findUser(m.user);
      if (to == nullptr || m.data.empty()) return;
      HubMessage packet;
      packet.kind = HubKind::kP2PPacket;
      packet.user = c->user;
      packet.a = m.a;
      packet.data = m.data;
      send(to, packet);
      return;
    }
    default:
      // Kinds the hub itself sends are not taken from peers.
      drop(c);
      return;
  }
}

}  // namespace platform::store
