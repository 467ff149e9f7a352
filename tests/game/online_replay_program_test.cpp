// Two processes of the game's program, each fed its own replay, play one
// quick match over the store stand-in's hub from the sequence debug menu
// through the online menu and the room to the battle's result
// (tests/data/replays/online-host.replay and online-guest.replay). Each
// runs over the build's sample tree with a user folder and a store user of
// its own; once both have shown and closed their result, both are asked to
// close and exit 0.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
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
// The match's wall time: the host's room timer (300 s of game time) and
// the battle's time limit (600 s) at the unpaced frames of a replay.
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
// error, and nothing else.
bool isKnownNotice(const std::string& line) {
  return line.rfind("audio: no audio ", 0) == 0 || line == "[D2ANowLoading] encyclopedia open count 0";
}

struct Player {
  const char* role;
  const char* user;
  const char* persona;
};

TEST(OnlineReplayProgram, TwoProgramsPlayAQuickMatchOverTheHub) {
  test::TempDirectory scratch;
  platform::store::Hub hub;
  const std::string socket = scratch.join("hub.sock");
  ASSERT_TRUE(hub.listen(socket));
  std::thread server([&] { hub.serve(); });
  struct Stop {
    platform::store::Hub& hub;
    std::thread& server;
    ~Stop() {
      hub.stop();
      server.join();
    }
  } stop{hub, server};

  const Player players[2] = {{"host", "76561198000000401", "Hosting"}, {"guest", "76561198000000402", "Guest"}};
  std::vector<std::unique_ptr<ChildProcess>> games;
  for (const Player& player : players) {
    const std::string role = player.role;
    ASSERT_TRUE(scratch.makeDirectory("users-" + role));
    games.push_back(std::make_unique<ChildProcess>(
        VASK_PROGRAM,
        std::vector<std::string>{"--debug-sequence", "SequenceDebugMenu", "--quiet", "--replay",
                                 kReplays + "online-" + role + ".replay", "--seed", "1", "--frames", kFrameLimit},
        scratch.path(),
        std::vector<std::string>{std::string(platform::store::kHubSocketVariable) + "=" + socket,
                                 "OVN_STORE_USER_ID=" + std::string(player.user),
                                 "OVN_STORE_PERSONA=" + std::string(player.persona),
                                 "OVN_USER_DATA_DIR=" + scratch.join("users-" + role), "DISPLAY="}));
    ASSERT_TRUE(games.back()->started());
  }
  ChildProcess& host = *games[0];
  ChildProcess& guest = *games[1];
  // Each shows its result and closes it; the other keeps running meanwhile
  // (its output waits in its pipes).
  const auto deadline = std::chrono::steady_clock::now() + kMatchLimit;
  for (ChildProcess* game : {&host, &guest}) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    EXPECT_TRUE(game->waitForOutput("result: closed", left > 0ms ? left : 1ms))
        << (game == &host ? "host" : "guest") << ":\n" << text(game->output()) << text(game->errors());
  }
  for (ChildProcess* game : {&host, &guest}) {
    game->signal(SIGTERM);
    int code = -1;
    EXPECT_TRUE(game->waitForExit(60s, &code));
    EXPECT_EQ(code, 0) << (game == &host ? "host" : "guest");
  }

  for (std::size_t i = 0; i < 2; ++i) {
    const ChildProcess& game = *games[i];
    const std::string role = players[i].role;
    EXPECT_EQ(missingLine(game.output(), expectedLines(kReplays + "online-" + role + ".lines")), "")
        << role << ":\n" << text(game.output());
    for (const ChildProcess::Line& line : game.errors()) EXPECT_TRUE(isKnownNotice(line.text)) << role << ": " << line.text;
  }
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

}  // namespace
}  // namespace ovn
