// Two processes of the game's program, each fed its own replay, meet over
// the store stand-in's hub from the sequence debug menu through the online
// menu: one quick match played to the battle's result
// (tests/data/replays/online-host.replay and online-guest.replay), and one
// custom room whose host fills a slot with an AI hero and swaps the guest's
// side (custom-room-host.replay and custom-room-guest.replay); and two meet
// in a room on the local network, over loopback (lan-room-host.replay and
// lan-room-guest.replay). Each runs
// over the build's sample tree with a user folder and a store user of its
// own; once both have shown what is checked, both are asked to close and
// exit 0.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "tests/game/known_draw_errors.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;

const std::string kReplays = std::string(VASK_SOURCE_DIR) + "/tests/data/replays/";
// Past the result whatever the two processes' paces: the test ends both
// once they have shown it.
constexpr const char* kFrameLimit = "90000";
// The match's wall time, mostly the battle's time limit (600 s of game
// time) at the unpaced frames of a replay: the host starts the match once
// both are ready rather than wait out the room timer.
constexpr auto kMatchLimit = 240s;

// The lines of a .lines file ('#' lines and empty lines left out).
std::vector<std::string> expectedLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// The first expected line that does not come, in order, among the printed
// ones; "" when all come.
std::string missingLine(const std::vector<ChildProcess::Line>& printed, const std::vector<std::string>& expected) {
  std::size_t next = 0;
  for (const ChildProcess::Line& line : printed) {
    if (next < expected.size() && line.text == expected[next]) ++next;
  }
  return next < expected.size() ? expected[next] : std::string();
}

// The first printed line that begins with prefix, or "".
std::string lineWith(const std::vector<ChildProcess::Line>& printed, const std::string& prefix) {
  for (const ChildProcess::Line& line : printed) {
    if (line.text.compare(0, prefix.size(), prefix) == 0) return line.text;
  }
  return "";
}

std::string text(const std::vector<ChildProcess::Line>& lines) {
  std::string all;
  for (const ChildProcess::Line& line : lines) all += line.text + "\n";
  return all;
}

// What a machine without sound or saved encyclopedia prints on standard
// error, and what the sample tree's screens cannot draw today, and nothing
// else.
bool isKnownNotice(const std::string& line) {
  return line.rfind("audio: no audio ", 0) == 0 || line == "[D2ANowLoading] encyclopedia open count 0" ||
         vask::test::isKnownDrawError(line);
}

struct Player {
  const char* role;
  const char* user;
  const char* persona;
};

const Player kPlayers[2] = {{"host", "76561198000000401", "Hosting"}, {"guest", "76561198000000402", "Guest"}};

// The store stand-in's hub on a socket in scratch, served on a thread of
// its own until the end of the test.
class HubRun {
public:
  explicit HubRun(const test::TempDirectory& scratch) : socket_(scratch.join("hub.sock")) {
    listening_ = hub_.listen(socket_);
    if (listening_) server_ = std::thread([this] { hub_.serve(); });
  }
  ~HubRun() {
    hub_.stop();
    if (server_.joinable()) server_.join();
  }
  bool listening() const { return listening_; }
  const std::string& socket() const { return socket_; }

private:
  platform::store::Hub hub_;
  std::string socket_;
  bool listening_ = false;
  std::thread server_;
};

// The host's and the guest's game, each on replay prefix + role, a user
// folder and a store user of its own. The guest starts once the host has
// shown its room (its first slots line), so that the guest's search finds
// it whatever the two paces; empty when the host does not show it by
// deadline.
std::vector<std::unique_ptr<ChildProcess>> startGames(test::TempDirectory& scratch, const HubRun& hub,
                                                     const std::string& prefix, const char* frames,
                                                     std::chrono::steady_clock::time_point deadline,
                                                     const std::vector<std::string>& moreEnvironment = {}) {
  std::vector<std::unique_ptr<ChildProcess>> games;
  for (const Player& player : kPlayers) {
    const std::string role = player.role;
    EXPECT_TRUE(scratch.makeDirectory("users-" + role));
    std::vector<std::string> environment{std::string(platform::store::kHubSocketVariable) + "=" + hub.socket(),
                                         "OVN_STORE_USER_ID=" + std::string(player.user),
                                         "OVN_STORE_PERSONA=" + std::string(player.persona),
                                         "OVN_USER_DATA_DIR=" + scratch.join("users-" + role), "DISPLAY="};
    environment.insert(environment.end(), moreEnvironment.begin(), moreEnvironment.end());
    games.push_back(std::make_unique<ChildProcess>(
        VASK_PROGRAM,
        std::vector<std::string>{"--debug-sequence", "SequenceDebugMenu", "--quiet", "--replay",
                                 kReplays + prefix + role + ".replay", "--seed", "1", "--frames", frames},
        scratch.path(), environment));
    ChildProcess& game = *games.back();
    if (!game.started()) return {};
    if (&player == &kPlayers[0]) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (!game.waitForOutput("online room: slots ", left > 0ms ? left : 1ms)) {
        ADD_FAILURE() << "host shows no room:\n" << text(game.output()) << text(game.errors());
        return {};
      }
    }
  }
  return games;
}

// Both asked to close; both exit 0.
void endGames(const std::vector<std::unique_ptr<ChildProcess>>& games) {
  for (std::size_t i = 0; i < games.size(); ++i) {
    games[i]->signal(SIGTERM);
    int code = -1;
    EXPECT_TRUE(games[i]->waitForExit(60s, &code));
    EXPECT_EQ(code, 0) << kPlayers[i].role;
  }
}

// Each game's .lines in order, and no standard error line but the known
// notices.
void checkLines(const std::vector<std::unique_ptr<ChildProcess>>& games, const std::string& prefix) {
  for (std::size_t i = 0; i < games.size(); ++i) {
    const ChildProcess& game = *games[i];
    const std::string role = kPlayers[i].role;
    EXPECT_EQ(missingLine(game.output(), expectedLines(kReplays + prefix + role + ".lines")), "")
        << role << ":\n" << text(game.output());
    for (const ChildProcess::Line& line : game.errors()) EXPECT_TRUE(isKnownNotice(line.text)) << role << ": " << line.text;
  }
}

// The last printed line that begins with prefix, or "".
std::string lastLineWith(const std::vector<ChildProcess::Line>& printed, const std::string& prefix) {
  std::string last;
  for (const ChildProcess::Line& line : printed) {
    if (line.text.compare(0, prefix.size(), prefix) == 0) last = line.text;
  }
  return last;
}

TEST(OnlineReplayProgram, TwoProgramsPlayAQuickMatchOverTheHub) {
  test::TempDirectory scratch;
  HubRun hub(scratch);
  ASSERT_TRUE(hub.listening());
  const auto deadline = std::chrono::steady_clock::now() + kMatchLimit;
  const std::vector<std::unique_ptr<ChildProcess>> games = startGames(scratch, hub, "online-", kFrameLimit, deadline);
  ASSERT_EQ(games.size(), 2u);
  ChildProcess& host = *games[0];
  ChildProcess& guest = *games[1];
  // Each shows its result and closes it; the other keeps running meanwhile
  // (its output waits in its pipes).
  for (ChildProcess* game : {&host, &guest}) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    EXPECT_TRUE(game->waitForOutput("result: closed", left > 0ms ? left : 1ms))
        << (game == &host ? "host" : "guest") << ":\n" << text(game->output()) << text(game->errors());
  }
  endGames(games);
  checkLines(games, "online-");
  // Both loaded the same stage, and agree on the winner: one machine's
  // result is won where the other's is lost.
  const std::string hostStart = lineWith(host.output(), "stage: start ");
  EXPECT_NE(hostStart, "");
  EXPECT_EQ(hostStart, lineWith(guest.output(), "stage: start "));
  const std::string hostResult = lineWith(host.output(), "result: online ");
  const std::string guestResult = lineWith(guest.output(), "result: online ");
  std::printf("host %s\nguest %s\n", hostResult.c_str(), guestResult.c_str());
  const auto won = [](const std::string& line) { return line.rfind("result: online won, ", 0) == 0; };
  const auto lost = [](const std::string& line) { return line.rfind("result: online lost, ", 0) == 0; };
  EXPECT_TRUE((won(hostResult) && lost(guestResult)) || (lost(hostResult) && won(guestResult)))
      << hostResult << "\n" << guestResult;
}

// The custom room: the host makes it from its rule preset, the guest
// searches, picks it on the room select page and joins; the host fills a
// slot with an AI hero and swaps the guest to its own side. Both show the
// same slot order and heroes: the guest (member 1) at position 2, the AI
// hero at position 1, no battle needed.
TEST(OnlineReplayProgram, TwoProgramsShareACustomRoomsSlotsOverTheHub) {
  // Past the side swap whatever the two paces (each waits for the steps of
  // the other it answers).
  constexpr const char* kCustomFrameLimit = "60000";
  constexpr auto kRoomLimit = 150s;
  const std::string swapped = "online room: slots 0:0 2:ai1 1:0 3:- 4:- 5:- 6:- 7:-";
  test::TempDirectory scratch;
  HubRun hub(scratch);
  ASSERT_TRUE(hub.listening());
  const auto deadline = std::chrono::steady_clock::now() + kRoomLimit;
  const std::vector<std::unique_ptr<ChildProcess>> games =
      startGames(scratch, hub, "custom-room-", kCustomFrameLimit, deadline);
  ASSERT_EQ(games.size(), 2u);
  for (std::size_t i = 0; i < games.size(); ++i) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    EXPECT_TRUE(games[i]->waitForOutput(swapped, left > 0ms ? left : 1ms))
        << kPlayers[i].role << ":\n" << text(games[i]->output()) << text(games[i]->errors());
  }
  // The same slot order and heroes on both, as the host last sent them
  // (read before either leaves: the other then shows the leaver's slot as
  // an AI hero's).
  const std::string hostSlots = lastLineWith(games[0]->output(), "online room: slots ");
  const std::string guestSlots = lastLineWith(games[1]->output(), "online room: slots ");
  endGames(games);
  checkLines(games, "custom-room-");
  EXPECT_EQ(hostSlots, swapped);
  EXPECT_EQ(guestSlots, hostSlots);
}

// The local network: the host makes a room of its rule preset; the guest
// hears its hellos over loopback, picks it on the room select page and
// joins; both get ready. Neither needs the hub for it. The ports are this
// test's own, so that other tests' sessions on the machine do not meet it.
TEST(OnlineReplayProgram, TwoProgramsShareARoomOverTheLocalNetwork) {
  constexpr const char* kLanFrameLimit = "60000";
  constexpr auto kRoomLimit = 150s;
  const std::string bothReady = "online room: ready 0 1";
  const std::string portBase = std::to_string(30000 + ::getpid() % 20000);
  const std::vector<std::string> lan = {"OVN_LAN_HELLO_ADDRESS=127.0.0.1", "OVN_LAN_OWN_ADDRESS=127.0.0.1",
                                        "OVN_LAN_PORT_BASE=" + portBase};
  test::TempDirectory scratch;
  HubRun hub(scratch);
  ASSERT_TRUE(hub.listening());
  const auto deadline = std::chrono::steady_clock::now() + kRoomLimit;
  const std::vector<std::unique_ptr<ChildProcess>> games =
      startGames(scratch, hub, "lan-room-", kLanFrameLimit, deadline, lan);
  ASSERT_EQ(games.size(), 2u);
  for (std::size_t i = 0; i < games.size(); ++i) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    EXPECT_TRUE(games[i]->waitForOutput(bothReady, left > 0ms ? left : 1ms))
        << kPlayers[i].role << ":\n" << text(games[i]->output()) << text(games[i]->errors());
  }
  const std::string hostSlots = lastLineWith(games[0]->output(), "online room: slots ");
  const std::string guestSlots = lastLineWith(games[1]->output(), "online room: slots ");
  endGames(games);
  checkLines(games, "lan-room-");
  EXPECT_EQ(hostSlots, "online room: slots 0:0 1:0 2:- 3:- 4:- 5:- 6:- 7:-");
  EXPECT_EQ(guestSlots, hostSlots);
}

}  // namespace
}  // namespace ovn
