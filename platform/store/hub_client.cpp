#include "platform/store/hub_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::store {

HubClient::~HubClient() { disconnect(); }

bool HubClient::connect(std::uint64_t user, const std::string& name, const std::string& path) {
  disconnect();
  std::string where = path;
  if (where.empty()) {
    const char* env = std::getenv(kHubSocketVariable);
    if (env != nullptr) where = env;
  }
  sockaddr_un address{};
  if (user == 0 || where.empty() || where.size() >= sizeof(address.sun_path)) return false;
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, where.c_str(), where.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  user_ = user;
  HubMessage hello;
  hello.kind = HubKind::kHello;
  hello.user = user;
  hello.name = name.substr(0, kHubMaxName);
  if (!sendMessage(hello)) {
    disconnect();
    return false;
  }
  return true;
}

void HubClient::disconnect() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  user_ = 0;
  filters_.clear();
  listed_.clear();
  lobbies_.clear();
  events_.clear();
  packets_.clear();
}

bool HubClient::sendMessage(const HubMessage& m) {
  if (fd_ < 0) return false;
  std::vector<std::uint8_t> bytes;
  if (!writeHubMessage(m, &bytes)) return false;
  while (true) {
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n >= 0) return true;
    if (errno != EINTR) return false;
  }
}

bool HubClient::poll(int timeoutMs) {
  if (fd_ < 0) return false;
  std::vector<std::uint8_t> buffer(kHubMaxMessage + 1);
  int wait = timeoutMs;
  while (true) {
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return true;
    wait = 0;
    ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    HubMessage m;
    // The hub is another process: a message it cannot have meant ends the
    // link, as a hang-up does.
    if (n <= 0 || static_cast<std::size_t>(n) > kHubMaxMessage ||
        !readHubMessage(buffer.data(), static_cast<std::size_t>(n), &m) ||
        static_cast<std::uint16_t>(m.kind) < 100) {
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    take(std::move(m));
  }
}

void HubClient::take(HubMessage&& m) {
  switch (m.kind) {
    case HubKind::kLobbySnapshot: {
      const bool known = lobbies_.count(m.lobby) != 0;
      Lobby& lobby = lobbies_[m.lobby];
      // The owner is the only writer of the data and its copy changes at
      // once: a snapshot taken before its later writes must not undo them.
      const bool ownData = known && lobby.owner == user_ && m.user2 == user_;
      lobby.owner = m.user2;
      lobby.limit = m.a;
      lobby.joinable = m.b != 0;
      lobby.members = m.ids;
      if (!ownData) lobby.data = m.pairs;
      m.ids.clear();
      m.pairs.clear();
      break;
    }
    case HubKind::kLobbyList:
      listed_ = m.ids;
      break;
    case HubKind::kP2PPacket:
      if (packets_.size() < kMaxQueued) packets_.push_back(std::move(m));
      return;
    default:
      break;
  }
  if (events_.size() < kMaxQueued) events_.push_back(std::move(m));
}

std::uint32_t HubClient::createLobby(std::int32_t type, std::int32_t maxMembers) {
  HubMessage m;
  m.kind = HubKind::kCreateLobby;
  m.call = nextCall_++;
  m.a = type;
  m.b = maxMembers;
  return sendMessage(m) ? m.call : 0;
}

void HubClient::addListFilter(const std::string& key, std::int32_t value,
                              std::int32_t comparison) {
  if (filters_.size() >= kHubMaxFilters || key.size() > kHubMaxName) return;
  filters_.push_back({key, value, comparison});
}

std::uint32_t HubClient::requestLobbyList() {
  HubMessage m;
  m.kind = HubKind::kRequestLobbyList;
  m.call = nextCall_++;
  m.filters.swap(filters_);
  return sendMessage(m) ? m.call : 0;
}

std::uint32_t HubClient::joinLobby(std::uint64_t lobby) {
  HubMessage m;
  m.kind = HubKind::kJoinLobby;
  m.call = nextCall_++;
  m.lobby = lobby;
  return sendMessage(m) ? m.call : 0;
}

void HubClient::leaveLobby(std::uint64_t lobby) {
  HubMessage m;
  m.kind = HubKind::kLeaveLobby;
  m.lobby = lobby;
  sendMessage(m);
  lobbies_.erase(lobby);
}

void HubClient::requestLobbyData(std::uint64_t lobby) {
  HubMessage m;
  m.kind = HubKind::kRequestLobbyData;
  m.lobby = lobby;
  sendMessage(m);
}

bool HubClient::setLobbyData(std::uint64_t lobby, const std::string& key,
                             const std::string& value) {
  if (key.empty() || key.size() > kHubMaxName || value.size() > kHubMaxValue) return false;
  auto it = lobbies_.find(lobby);
  if (it == lobbies_.end() || it->second.owner != user_) return false;
  HubMessage m;
  m.kind = HubKind::kSetLobbyData;
  m.lobby = lobby;
  m.name = key;
  m.text = value;
  if (!sendMessage(m)) return false;
  auto& data = it->second.data;
  auto at = std::find_if(data.begin(), data.end(), [&](const auto& p) { return p.first == key; });
  if (at != data.end()) {
    at->second = value;
  } else if (data.size() < kHubMaxPairs) {
    data.push_back({key, value});
  }
  return true;
}

void HubClient::setLobbyJoinable(std::uint64_t lobby, bool joinable) {
  HubMessage m;
  m.kind = HubKind::kSetJoinable;
  m.lobby = lobby;
  m.a = joinable ? 1 : 0;
  sendMessage(m);
}

bool HubClient::sendLobbyChat(std::uint64_t lobby, const void* data, std::size_t size) {
  if (data == nullptr || size == 0 || size > kHubChatBytes) return false;
  HubMessage m;
  m.kind = HubKind::kSendChat;
  m.lobby = lobby;
  const auto* p = static_cast<const std::uint8_t*>(data);
  m.data.assign(p, p + size);
  return sendMessage(m);
}

bool HubClient::sendP2P(std::uint64_t to, const void* data, std::size_t size,
                        std::int32_t channel) {
  if (data == nullptr || size == 0 || size > kHubMaxData) return false;
  HubMessage m;
  m.kind = HubKind::kSendP2P;
  m.user = to;
  m.a = channel;
  const auto* p = static_cast<const std::uint8_t*>(data);
  m.data.assign(p, p + size);
  return sendMessage(m);
}

std::uint32_t HubClient::sendCall(HubMessage m) {
  m.call = nextCall_++;
  return sendMessage(m) ? m.call : 0;
}

const HubClient::Lobby* HubClient::findLobby(std::uint64_t lobby) const {
  auto it = lobbies_.find(lobby);
  return it == lobbies_.end() ? nullptr : &it->second;
}

std::string HubClient::lobbyData(std::uint64_t lobby, const std::string& key) const {
  const Lobby* l = findLobby(lobby);
  if (l == nullptr) return "";
  for (const auto& [k, v] : l->data) {
    if (k == key) return v;
  }
  return "";
}

std::int32_t HubClient::lobbyMemberCount(std::uint64_t lobby) const {
  const Lobby* l = findLobby(lobby);
  return l == nullptr ? 0 : static_cast<std::int32_t>(l->members.size());
}

std::int32_t HubClient::lobbyMemberLimit(std::uint64_t lobby) const {
  const Lobby* l = findLobby(lobby);
  return l == nullptr ? 0 : l->limit;
}

std::uint64_t HubClient::lobbyMemberByIndex(std::uint64_t lobby, std::int32_t index) const {
  const Lobby* l = findLobby(lobby);
  if (l == nullptr || index < 0 || static_cast<std::size_t>(index) >= l->members.size()) return 0;
  return l->members[static_cast<std::size_t>(index)];
}

std::uint64_t HubClient::lobbyOwner(std::uint64_t lobby) const {
  const Lobby* l = findLobby(lobby);
  return l == nullptr ? 0 : l->owner;
}

std::uint64_t HubClient::listedLobby(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= listed_.size()) return 0;
  return listed_[static_cast<std::size_t>(index)];
}

bool HubClient::nextEvent(HubMessage* out) {
  if (events_.empty()) return false;
  *out = std::move(events_.front());
  events_.pop_front();
  return true;
}

bool HubClient::nextPacket(HubMessage* out) {
  if (packets_.empty()) return false;
  *out = std::move(packets_.front());
  packets_.pop_front();
  return true;
}

bool HubClient::p2pAvailable(std::size_t* size, std::int32_t channel) const {
  for (const HubMessage& m : packets_) {
    if (m.a == channel) {
      if (size != nullptr) *size = m.data.size();
      return true;
    }
  }
  return false;
}

bool HubClient::readP2P(void* data, std::size_t capacity, std::size_t* size, std::uint64_t* from,
                        std::int32_t channel) {
  for (auto it = packets_.begin(); it != packets_.end(); ++it) {
    if (it->a != channel) continue;
    std::size_t n = std::min(capacity, it->data.size());
    if (n > 0 && data != nullptr) std::memcpy(data, it->data.data(), n);
    if (size != nullptr) *size = n;
    if (from != nullptr) *from = it->user;
    packets_.erase(it);
    return true;
  }
  return false;
}

}  // namespace platform::store
