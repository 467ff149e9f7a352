// The quick match of two processes of the game's program over the store
// stand-in's hub (online-host.replay and online-guest.replay), with a proxy
// of the test's own between the guest and the hub: it relays every message
// both ways and, from the host's stage start on, adds junk datagrams to the
// host under the guest's name: random ones (1 to 8,192 bytes, channels 0 to
// 7, three for each datagram the guest sends), one-byte zeros on channel 0,
// or a flood of 100,000 small ones sent all at once. Before the store's
// queues kept the channels apart, the random junk's unread channels filled
// them and the host took the guest for gone. Whatever the junk, both games
// end the match within its time, and agree: one won where the other lost,
// or the host dropped the guest for its junk and ended the match with its
// result, and the guest shows the lost connection. A dropped guest's hero
// plays on under the computer, which may take the arena's capture point
// before the host's hero holds it: the host's result is then a loss.
//
// Two more hostile peers: a program of the test's own that speaks only the
// hub's protocol joins the host's room and says nothing else (the host
// never starts a match with it, drops it, and then plays the match with a
// real guest); and a guest that stops mid-battle (SIGSTOP: its process and
// its connection to the hub stay, its datagrams stop), which its host drops
// by its silence and ends the match with its result, as for a guest that
// went away (its hero, under the computer, plays on for its team).

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/hub.h"
#include "platform/store/hub_message.h"
#include "tests/support/child_process.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace online_junk_test {

using namespace std::chrono_literals;
using test::ChildProcess;
namespace store = platform::store;

const std::string kReplays = std::string(VASK_SOURCE_DIR) + "/tests/data/replays/";
constexpr const char* kFrameLimit = "90000";
// The waits end on the games' own lines, or on their ends (each game stops
// itself at its frame limit, long past its battle's time limit of 600 s of
// game time), never on a time of their own: the time a match takes is the
// two games' pace, which a sanitized build on a loaded machine makes many
// times the default build's. The backstop, for a game that hangs, comes a
// minute before the tests' CTest time-out (tests/game/CMakeLists.txt), so
// that the games' output shows.
constexpr auto kBackstop = std::chrono::seconds(VASK_TWO_PROGRAM_TIMEOUT) - 60s;

std::chrono::steady_clock::time_point backstop() { return std::chrono::steady_clock::now() + kBackstop; }

// What is left of the time to deadline (at least a moment).
std::chrono::milliseconds left(std::chrono::steady_clock::time_point deadline) {
  const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return rest > 1ms ? rest : 1ms;
}
// The notice (on standard error) of a guest whose host went away
// mid-battle.
const std::string kLost = "The connection to the other players was lost.";

enum class JunkMode { kRandom, kZero, kFlood };

int listenAt(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int connectTo(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool sendWhole(int fd, const std::vector<std::uint8_t>& bytes) {
  while (true) {
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

// The proxy: one thread, every connection it accepts relayed to a
// connection of its own to the hub. Armed, it adds its junk (count
// datagrams in all) behind the datagrams its clients send.
class JunkProxy {
public:
  JunkProxy(const std::string& path, const std::string& hub, JunkMode mode, std::size_t count)
      : hub_(hub), mode_(mode), count_(count), listen_(listenAt(path)) {
    if (listen_ >= 0) thread_ = std::thread([this] { run(); });
  }
  ~JunkProxy() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (const Link& link : links_) {
      ::close(link.game);
      ::close(link.hub);
    }
    if (listen_ >= 0) ::close(listen_);
  }
  bool listening() const { return listen_ >= 0; }
  void arm() { armed_ = true; }
  std::size_t sent() const { return sent_; }

private:
  struct Link {
    int game;
    int hub;
  };

  void run() {
    std::vector<std::uint8_t> buffer(store::kHubMaxMessage + 1);
    while (!stop_) {
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (const Link& link : links_) {
        fds.push_back({link.game, POLLIN, 0});
        fds.push_back({link.hub, POLLIN, 0});
      }
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      if ((fds[0].revents & POLLIN) != 0) {
        const int game = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        const int hub = game >= 0 ? connectTo(hub_) : -1;
        if (hub >= 0) {
          links_.push_back({game, hub});
        } else if (game >= 0) {
          ::close(game);
        }
        continue;
      }
      for (std::size_t i = 0; i < links_.size(); ++i) {
        for (int side = 0; side < 2; ++side) {
          if ((fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
          const int from = side == 0 ? links_[i].game : links_[i].hub;
          const int to = side == 0 ? links_[i].hub : links_[i].game;
          const ssize_t n = ::recv(from, buffer.data(), buffer.size(), MSG_DONTWAIT);
          if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
          if (n <= 0) {
            // One end went: the other is ended too, as the hub ends it.
            ::shutdown(to, SHUT_RDWR);
            ::shutdown(from, SHUT_RDWR);
            continue;
          }
          const std::vector<std::uint8_t> bytes(buffer.begin(), buffer.begin() + n);
          sendWhole(to, bytes);
          store::HubMessage m;
          if (side == 0 && armed_ && store::readHubMessage(bytes.data(), bytes.size(), &m) &&
              m.kind == store::HubKind::kSendP2P) {
            addJunk(to, m.user);
          }
        }
      }
    }
  }

  void addJunk(int hub, std::uint64_t to) {
    const std::size_t batch = mode_ == JunkMode::kFlood ? count_ : 3;
    store::HubMessage junk;
    junk.kind = store::HubKind::kSendP2P;
    junk.user = to;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < batch && sent_ < count_; ++i) {
      if (mode_ == JunkMode::kZero) {
        junk.a = 0;
        junk.data.assign(1, 0);
      } else {
        const std::size_t size = mode_ == JunkMode::kFlood ? 1 + random_() % 64 : 1 + random_() % store::kHubMaxData;
        junk.a = static_cast<std::int32_t>(random_() % 8);
        junk.data.resize(size);
        for (std::uint8_t& b : junk.data) b = static_cast<std::uint8_t>(random_());
      }
      bytes.clear();
      if (!store::writeHubMessage(junk, &bytes) || !sendWhole(hub, bytes)) return;
      sent_ = sent_ + 1;
    }
  }

  std::string hub_;
  JunkMode mode_;
  std::size_t count_;
  int listen_ = -1;
  std::vector<Link> links_;
  std::mt19937 random_{1};
  std::atomic<bool> armed_{false};
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> sent_{0};
  std::thread thread_;
};

std::string text(const std::vector<ChildProcess::Line>& lines) {
  std::string all;
  for (const ChildProcess::Line& line : lines) all += line.text + "\n";
  return all;
}

std::string lineWith(const std::vector<ChildProcess::Line>& printed, const std::string& prefix) {
  for (const ChildProcess::Line& line : printed) {
    if (line.text.compare(0, prefix.size(), prefix) == 0) return line.text;
  }
  return "";
}

struct Player {
  const char* role;
  const char* user;
  const char* persona;
};
const Player kPlayers[2] = {{"host", "76561198000000411", "Hosting"}, {"guest", "76561198000000412", "Guest"}};

std::unique_ptr<ChildProcess> startGame(test::TempDirectory& scratch, const Player& player, const std::string& socket) {
  const std::string role = player.role;
  scratch.makeDirectory("users-" + role);
  return std::make_unique<ChildProcess>(
      VASK_PROGRAM,
      std::vector<std::string>{"--debug-sequence", "SequenceDebugMenu", "--quiet", "--replay",
                               kReplays + "online-" + role + ".replay", "--seed", "1", "--frames", kFrameLimit},
      scratch.path(),
      std::vector<std::string>{std::string(store::kHubSocketVariable) + "=" + socket,
                               "OVN_STORE_USER_ID=" + std::string(player.user),
                               "OVN_STORE_PERSONA=" + std::string(player.persona),
                               "OVN_USER_DATA_DIR=" + scratch.join("users-" + role), "DISPLAY="});
}

// A peer with no game: it says hello to the hub, joins the first lobby the
// hub lists and then only reads what comes, noting a kick the lobby's chat
// names it in. It never leaves the lobby on its own.
class HubOnlyPeer {
public:
  HubOnlyPeer(const std::string& hub, std::uint64_t user) : user_(user), fd_(connectTo(hub)) {
    if (fd_ >= 0) thread_ = std::thread([this] { run(); });
  }
  ~HubOnlyPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  bool joined() const { return joined_; }
  bool kicked() const { return kicked_; }

private:
  bool send(store::HubMessage m) {
    std::vector<std::uint8_t> bytes;
    return store::writeHubMessage(m, &bytes) && sendWhole(fd_, bytes);
  }

  void run() {
    store::HubMessage hello;
    hello.kind = store::HubKind::kHello;
    hello.user = user_;
    hello.name = "NoGame";
    if (!send(hello)) return;
    std::vector<std::uint8_t> buffer(store::kHubMaxMessage + 1);
    auto nextList = std::chrono::steady_clock::now();
    std::uint32_t call = 1;
    while (!stop_) {
      if (!joined_ && !joining_ && std::chrono::steady_clock::now() >= nextList) {
        store::HubMessage list;
        list.kind = store::HubKind::kRequestLobbyList;
        list.call = call++;
        send(list);
        nextList = std::chrono::steady_clock::now() + 200ms;
      }
      pollfd fd{fd_, POLLIN, 0};
      if (::poll(&fd, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (n <= 0) {
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        return;
      }
      store::HubMessage m;
      if (!store::readHubMessage(buffer.data(), static_cast<std::size_t>(n), &m)) continue;
      if (m.kind == store::HubKind::kLobbyList && !joined_ && !joining_ && !m.ids.empty()) {
        store::HubMessage join;
        join.kind = store::HubKind::kJoinLobby;
        join.call = call++;
        join.lobby = m.ids.front();
        joining_ = send(join);
      } else if (m.kind == store::HubKind::kLobbyEnter) {
        joining_ = false;
        joined_ = m.a == 1;
      } else if (m.kind == store::HubKind::kChatMessage) {
        const std::string chat(m.data.begin(), m.data.end());
        if (chat.rfind("kick ", 0) == 0) kicked_ = true;
      }
    }
  }

  std::uint64_t user_;
  int fd_ = -1;
  bool joining_ = false;
  std::atomic<bool> joined_{false};
  std::atomic<bool> kicked_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Serves a hub on a socket of scratch for the test's length.
struct ServedHub {
  explicit ServedHub(test::TempDirectory& scratch) : path(scratch.join("hub.sock")) {
    listening = hub.listen(path);
    if (listening) server = std::thread([this] { hub.serve(); });
  }
  ~ServedHub() {
    if (!listening) return;
    hub.stop();
    server.join();
  }
  store::Hub hub;
  std::string path;
  bool listening = false;
  std::thread server;
};

// Waits (at most until deadline, and while the game runs) for game's result
// line or the notice of the lost connection; true when one came.
bool waitForEnd(ChildProcess& game, std::chrono::steady_clock::time_point deadline) {
  for (bool running = true; running && std::chrono::steady_clock::now() < deadline;) {
    running = !game.ended();
    game.waitForOutput("result: online ", 100ms);
    game.waitForError(kLost, 100ms);
    if (!lineWith(game.output(), "result: online ").empty() || !lineWith(game.errors(), kLost).empty()) return true;
  }
  return false;
}

void endGames(ChildProcess& host, ChildProcess& guest) {
  for (ChildProcess* game : {&host, &guest}) {
    game->signal(SIGTERM);
    int code = -1;
    EXPECT_TRUE(game->waitForExit(test::sanitizerScaled(60s), &code));
    EXPECT_EQ(code, 0) << (game == &host ? "host" : "guest");
  }
}

bool won(const std::string& line) { return line.rfind("result: online won, ", 0) == 0; }
bool lost(const std::string& line) { return line.rfind("result: online lost, ", 0) == 0; }

TEST(OnlineHostileProgram, APeerThatSpeaksOnlyTheHubsProtocolNeverStartsAMatchAndARealGuestStillPlays) {
  test::TempDirectory scratch;
  ServedHub hub(scratch);
  ASSERT_TRUE(hub.listening);
  const auto deadline = backstop();
  std::unique_ptr<ChildProcess> host = startGame(scratch, kPlayers[0], hub.path);
  ASSERT_TRUE(host->started());
  ASSERT_TRUE(host->waitForOutput("online room: slots ", left(deadline))) << text(host->output());
  {
    HubOnlyPeer peer(hub.path, 76561198000000499u);
    // The host lists it, never takes it for ready, and drops it once it has
    // been in the room 15 s of the host's game time without its record
    // (before the session's silence time-out of 30 s would).
    while (!peer.kicked() && !host->ended() && std::chrono::steady_clock::now() < deadline) {
      host->waitForOutput("online room: ", 100ms);
    }
    EXPECT_TRUE(peer.joined());
    EXPECT_TRUE(peer.kicked()) << text(host->output()) << text(host->errors());
    EXPECT_FALSE(lineWith(host->errors(), "online: member 1 dropped: it never sent the room its member record").empty())
        << text(host->errors());
    for (const char* never : {"online room: ready 1", "online room: ready 0 1", "stage: start "}) {
      EXPECT_TRUE(lineWith(host->output(), never).empty()) << never << "\n" << text(host->output());
    }
  }
  // A real guest joins the room the peer left a seat in and plays the match.
  std::unique_ptr<ChildProcess> guest = startGame(scratch, kPlayers[1], hub.path);
  ASSERT_TRUE(guest->started());
  ASSERT_TRUE(host->waitForOutput("stage: start ", left(deadline))) << text(host->output()) << text(guest->output());
  for (ChildProcess* game : {host.get(), guest.get()}) {
    EXPECT_TRUE(waitForEnd(*game, deadline)) << text(game->output()) << text(game->errors());
  }
  endGames(*host, *guest);
  const std::string hostResult = lineWith(host->output(), "result: online ");
  const std::string guestResult = lineWith(guest->output(), "result: online ");
  EXPECT_TRUE((won(hostResult) && lost(guestResult)) || (lost(hostResult) && won(guestResult)))
      << hostResult << "\n" << guestResult;
}

TEST(OnlineHostileProgram, AGuestWhoseDatagramsStopIsDroppedAndBothEndTheMatch) {
  test::TempDirectory scratch;
  ServedHub hub(scratch);
  ASSERT_TRUE(hub.listening);
  const auto deadline = backstop();
  std::unique_ptr<ChildProcess> host = startGame(scratch, kPlayers[0], hub.path);
  ASSERT_TRUE(host->started());
  ASSERT_TRUE(host->waitForOutput("online room: slots ", left(deadline))) << text(host->output());
  std::unique_ptr<ChildProcess> guest = startGame(scratch, kPlayers[1], hub.path);
  ASSERT_TRUE(guest->started());
  ASSERT_TRUE(host->waitForOutput("stage: start ", left(deadline))) << text(host->output()) << text(guest->output());
  ASSERT_TRUE(guest->waitForOutput("stage: start ", left(deadline))) << text(guest->output());
  // The guest stops where it is: its connection to the hub stays open, so
  // the hub reports nothing; only its silence tells.
  ASSERT_TRUE(guest->signal(SIGSTOP));
  const bool hostEnded = waitForEnd(*host, deadline);
  guest->signal(SIGCONT);
  EXPECT_TRUE(hostEnded) << text(host->output()) << text(host->errors());
  // By the silence bound, not by the battle's time limit.
  EXPECT_FALSE(lineWith(host->errors(), "online: member 1 dropped: nothing heard from it for ").empty())
      << text(host->errors());
  // Going on, the guest finds itself dropped: it ends too.
  EXPECT_TRUE(waitForEnd(*guest, deadline))
      << text(guest->output()) << text(guest->errors());
  endGames(*host, *guest);
  // The host ends with its result, as over a guest that went away: a win,
  // or a loss when the dropped guest's hero, played on by the computer,
  // took the arena's capture point first. The guest shows the lost
  // connection (or, had its result come first, that result).
  const std::string hostResult = lineWith(host->output(), "result: online ");
  EXPECT_TRUE(won(hostResult) || lost(hostResult)) << text(host->output());
  const std::string guestResult = lineWith(guest->output(), "result: online ");
  EXPECT_TRUE(!lineWith(guest->errors(), kLost).empty() || won(guestResult) || lost(guestResult))
      << text(guest->output()) << text(guest->errors());
}

struct JunkCase {
  const char* name;
  JunkMode mode;
  std::size_t count;
};

class OnlineJunkProgram : public ::testing::TestWithParam<JunkCase> {};

TEST_P(OnlineJunkProgram, BothGamesEndTheMatchWithAgreeingResults) {
  const JunkCase& junk = GetParam();
  test::TempDirectory scratch;
  ServedHub hub(scratch);
  ASSERT_TRUE(hub.listening);
  const std::string& hubPath = hub.path;
  JunkProxy proxy(scratch.join("proxy.sock"), hubPath, junk.mode, junk.count);
  ASSERT_TRUE(proxy.listening());

  const auto deadline = backstop();
  std::vector<std::unique_ptr<ChildProcess>> games;
  for (const Player& player : kPlayers) {
    games.push_back(startGame(scratch, player, &player == &kPlayers[0] ? hubPath : scratch.join("proxy.sock")));
    ASSERT_TRUE(games.back()->started());
    // The guest starts once the host shows its room, so that its search
    // finds it.
    if (&player == &kPlayers[0]) {
      ASSERT_TRUE(games[0]->waitForOutput("online room: slots ", left(deadline))) << text(games[0]->output());
    }
  }
  ChildProcess& host = *games[0];
  ChildProcess& guest = *games[1];
  ASSERT_TRUE(host.waitForOutput("stage: start ", left(deadline))) << text(host.output()) << text(guest.output());
  proxy.arm();
  // Each ends with its result, or with the notice of the other's
  // disconnection.
  for (ChildProcess* game : {&host, &guest}) {
    EXPECT_TRUE(waitForEnd(*game, deadline)) << (game == &host ? "host" : "guest") << " after " << proxy.sent()
                                             << " junk datagrams:\n" << text(game->output()) << text(game->errors());
  }
  endGames(host, guest);
  const std::string hostResult = lineWith(host.output(), "result: online ");
  const std::string guestResult = lineWith(guest.output(), "result: online ");
  std::printf("%s: %zu junk datagrams\nhost %s\nguest %s\n", junk.name, proxy.sent(), hostResult.c_str(),
              guestResult.c_str());
  for (const ChildProcess::Line& line : host.errors()) {
    if (line.text.rfind("online: ", 0) == 0) std::printf("host: %s\n", line.text.c_str());
  }
  // Dropped for its junk, the guest shows the lost connection and no result,
  // while the host ends the match with its result as over a guest that went
  // away: a win, or a loss when the guest's hero, played on by the
  // computer, took the capture point first.
  const bool guestDropped = !lineWith(guest.errors(), kLost).empty() && guestResult.empty();
  EXPECT_TRUE((won(hostResult) && lost(guestResult)) || (lost(hostResult) && won(guestResult)) ||
              ((won(hostResult) || lost(hostResult)) && guestDropped))
      << hostResult << "\n" << guestResult << "\nhost:\n" << text(host.output()) << text(host.errors())
      << "\nguest:\n" << text(guest.output()) << text(guest.errors());
}

INSTANTIATE_TEST_SUITE_P(Junk, OnlineJunkProgram,
                         ::testing::Values(JunkCase{"Random", JunkMode::kRandom, 5000},
                                           JunkCase{"Zero", JunkMode::kZero, 5000},
                                           JunkCase{"Flood", JunkMode::kFlood, 100000}),
                         [](const ::testing::TestParamInfo<JunkCase>& info) { return std::string(info.param.name); });

}  // namespace online_junk_test
}  // namespace ovn
