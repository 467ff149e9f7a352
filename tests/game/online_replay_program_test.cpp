// Two processes of the game's program, each fed its own replay, meet over
// the store stand-in's hub from the sequence debug menu through the online
// menu: one quick match played to the battle's result
// (tests/data/replays/online-host.replay and online-guest.replay), and one
// custom room whose host fills a slot with an AI hero and swaps the guest's
// side (custom-room-host.replay and custom-room-guest.replay); and two meet
// in a room on the local network, over loopback, and play its battle to the
// result (lan-room-host.replay and lan-room-guest.replay). One process
// alone reads the hub's leaderboard on the ranking page
// (online-ranking.replay). Each runs
// over the build's sample tree with a user folder and a store user of its
// own; once both have shown what is checked, both are asked to close and
// exit 0. Each draws every 60th frame of its run at the default 1600 x 900,
// and the frames must hold as a run (tests/support/frame_run_check.h) but
// on the screens still being mended, named by their steps; the screens a
// test stores (its Shot list) are each compared with their picture in
// tests/images as tests/support/expected_image.h compares (OVN_UPDATE_IMAGES=1
// rewrites them: look at each before committing it).

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/window/png.h"
#include "tests/game/known_draw_errors.h"
#include "tests/support/child_process.h"
#include "tests/support/expected_image.h"
#include "tests/support/frame_run_check.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;

const std::string kReplays = std::string(VASK_SOURCE_DIR) + "/tests/data/replays/";
// Past the result whatever the two processes' paces: the test ends both
// once they have shown it.
constexpr const char* kFrameLimit = "90000";
// A pair's waits end on the games' own lines, or on their ends (each game
// stops itself at its frame limit), never on a time of their own: the
// time a pair takes is the two games' pace, which a sanitized build on a
// loaded machine makes many times the default build's (a quick match is
// mostly its battle's 600 s of game time at the unpaced frames of a
// replay). The backstop, for a game that hangs, comes a minute before the
// pairs' CTest time-out (tests/game/CMakeLists.txt), so that the games'
// output shows.
constexpr auto kBackstop = std::chrono::seconds(VASK_TWO_PROGRAM_TIMEOUT) - 60s;

std::chrono::steady_clock::time_point backstop() { return std::chrono::steady_clock::now() + kBackstop; }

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

// Every kFrameStep-th frame of a run is drawn and checked. A sanitized
// build draws every fifth of those only: there a frame drawn costs over a
// second of a core (each of the rasterizer's texel accesses is
// instrumented), which at the default build's step was most of a quick
// match's time; the default build checks the run at the finer step.
constexpr std::uint64_t kFrameStep = test::kSanitizedBuild ? 300 : 60;

// The screens the online pairs pass that are still being mended, which
// fail the run check today, each named by the step that brings it up and
// the step that takes it away (the frames of a step differ between the
// two programs and between runs): each goes when its screen is mended, and
// the goal is none. A run prints "the screen ... looks right now" for each
// one met whose frames all pass: take it off the list.
const std::vector<test::ScreenSteps> kScreensBeingMended = {};

// A stored picture: player's (0 the host, 1 the guest) frame of a capture
// list step entry (STEP+N: N frames after the program printed STEP, so that
// the picture stays on its screen whatever the two paces), compared with
// tests/images/<image>.png. A shot with a kept rectangle {x, y, width,
// height} is compared with all but that part made black (the part stands
// over a scene that the heroes' start, which varies, moves).
struct Shot {
  std::size_t player;
  const char* step;
  const char* image;
  std::uint32_t keep[4] = {0, 0, 0, 0};
};

struct Player {
  const char* role;
  const char* user;
  const char* persona;
};

const Player kPlayers[2] = {{"host", "76561198000000401", "Hosting"}, {"guest", "76561198000000402", "Guest"}};

// The store stand-in's hub on a socket in scratch, served on a thread of
// its own until the end of the test; fill, when given, sets the hub up
// before it serves (its leaderboards).
class HubRun {
public:
  explicit HubRun(const test::TempDirectory& scratch, const std::function<void(platform::store::Hub&)>& fill = {})
      : socket_(scratch.join("hub.sock")) {
    if (fill) fill(hub_);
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

// The step entries of player's shots, in their order (so that the K-th is
// captured as shot_KK.png), then every kFrameStep-th frame up to frames.
std::string captureList(const char* frames, const std::vector<Shot>& shots, std::ptrdiff_t player) {
  const std::uint64_t last = std::strtoull(frames, nullptr, 10);
  std::string list;
  for (const Shot& shot : shots) {
    if (static_cast<std::ptrdiff_t>(shot.player) != player) continue;
    if (!list.empty()) list += ',';
    list += shot.step;
  }
  for (std::uint64_t frame = kFrameStep; frame <= last; frame += kFrameStep) {
    if (!list.empty()) list += ',';
    list += std::to_string(frame);
  }
  return list;
}

// The host's and the guest's game, each on replay prefix + role, a user
// folder and a store user of its own. The guest starts once the host has
// shown its room (its first slots line), so that the guest's search finds
// it whatever the two paces; empty when the host does not show it by
// deadline.
std::vector<std::unique_ptr<ChildProcess>> startGames(test::TempDirectory& scratch, const HubRun& hub,
                                                     const std::string& prefix, const char* frames,
                                                     std::chrono::steady_clock::time_point deadline,
                                                     const std::vector<std::string>& moreEnvironment = {},
                                                     const std::vector<Shot>& shots = {}) {
  std::vector<std::unique_ptr<ChildProcess>> games;
  for (const Player& player : kPlayers) {
    const std::string role = player.role;
    EXPECT_TRUE(scratch.makeDirectory("users-" + role));
    std::vector<std::string> environment{std::string(platform::store::kHubSocketVariable) + "=" + hub.socket(),
                                         "OVN_STORE_USER_ID=" + std::string(player.user),
                                         "OVN_STORE_PERSONA=" + std::string(player.persona),
                                         "OVN_USER_DATA_DIR=" + scratch.join("users-" + role), "DISPLAY=",
                                         "OVN_CAPTURE_DIR=" + scratch.join("frames-" + role),
                                         "OVN_CAPTURE_FRAMES=" + captureList(frames, shots, &player - kPlayers)};
    EXPECT_TRUE(scratch.makeDirectory("frames-" + role));
    environment.insert(environment.end(), moreEnvironment.begin(), moreEnvironment.end());
    games.push_back(std::make_unique<ChildProcess>(
        VASK_PROGRAM,
        std::vector<std::string>{"--debug-sequence", "SequenceDebugMenu", "--quiet", "--debug-input", "--replay",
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

// Both asked to close; both exit 0. In a battle the guest goes first: a
// guest whose host has gone reports the lost connection.
void endGames(const std::vector<std::unique_ptr<ChildProcess>>& games, bool guestFirst = false) {
  for (std::size_t n = 0; n < games.size(); ++n) {
    const std::size_t i = guestFirst ? games.size() - 1 - n : n;
    games[i]->signal(SIGTERM);
    int code = -1;
    EXPECT_TRUE(games[i]->waitForExit(test::sanitizerScaled(60s), &code));
    EXPECT_EQ(code, 0) << kPlayers[i].role;
  }
}

// Reads every game's output until each has printed its line (at any point
// of its run; "" awaits nothing of that game) or ended, at most until
// deadline. The games are read in turn, so that none stalls on a full pipe
// while another is awaited. A game that has not printed its line fails the
// test, with its output.
void waitForLines(const std::vector<std::unique_ptr<ChildProcess>>& games, const std::vector<std::string>& lines,
                  std::chrono::steady_clock::time_point deadline) {
  std::vector<std::size_t> seen(games.size(), 0);
  std::vector<bool> shown;
  for (const std::string& line : lines) shown.push_back(line.empty());
  for (;;) {
    bool waiting = false;
    for (std::size_t i = 0; i < games.size(); ++i) {
      const std::vector<ChildProcess::Line>& printed = games[i]->output();
      for (; !shown[i] && seen[i] < printed.size(); ++seen[i]) {
        shown[i] = printed[seen[i]].text.find(lines[i]) != std::string::npos;
      }
      waiting = waiting || (!shown[i] && !games[i]->ended());
    }
    if (!waiting || std::chrono::steady_clock::now() >= deadline) break;
    for (const std::unique_ptr<ChildProcess>& game : games) {
      if (!game->ended()) game->read(20ms);
    }
  }
  for (std::size_t i = 0; i < games.size(); ++i) {
    EXPECT_TRUE(shown[i]) << kPlayers[i].role << (games[i]->ended() ? " ended" : " still ran at the backstop")
                          << " without \"" << lines[i] << "\":\n"
                          << text(games[i]->output()) << text(games[i]->errors());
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

// The steps a game printed, from its input listing ("input: frame F step
// LINE").
std::vector<test::PrintedStep> printedSteps(const ChildProcess& game) {
  const std::string head = "input: frame ";
  std::vector<test::PrintedStep> steps;
  for (const ChildProcess::Line& line : game.output()) {
    if (line.text.compare(0, head.size(), head) != 0) continue;
    char* end = nullptr;
    const std::uint64_t frame = std::strtoull(line.text.c_str() + head.size(), &end, 10);
    const std::string rest = end;
    if (rest.compare(0, 6, " step ") == 0) steps.push_back({frame, rest.substr(6)});
  }
  return steps;
}

// Each game's frames (in scratch's frames-<role>) hold as a run, the
// frames of the screens being mended exempt.
void checkFrames(const std::vector<std::unique_ptr<ChildProcess>>& games, const test::TempDirectory& scratch) {
  namespace fs = std::filesystem;
  for (std::size_t i = 0; i < games.size(); ++i) {
    const std::string role = kPlayers[i].role;
    std::vector<test::FrameLook> looks;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.join("frames-" + role), error)) {
      const std::string name = entry.path().filename().string();
      if (name.compare(0, 6, "frame_") != 0) continue;
      platform::window::Picture picture;
      ASSERT_TRUE(platform::window::readPng(entry.path().string(), &picture)) << name;
      looks.push_back(test::lookAtFrame(std::strtoull(name.c_str() + 6, nullptr, 10), picture));
    }
    std::sort(looks.begin(), looks.end(),
              [](const test::FrameLook& a, const test::FrameLook& b) { return a.frame < b.frame; });
    EXPECT_GT(looks.size(), 10u) << role << " drew too few frames";
    const std::vector<test::PrintedStep> steps = printedSteps(*games[i]);
    std::set<std::uint64_t> known;
    for (const test::ScreenSteps& screen : kScreensBeingMended) {
      bool met = false;
      bool right = true;
      for (const auto& [first, last] : test::framesOfScreen(steps, screen, UINT64_MAX)) {
        for (const test::FrameLook& look : looks) {
          if (look.frame < first || look.frame > last) continue;
          met = true;
          right = right && !look.blank() && !look.white();
          known.insert(look.frame);
        }
      }
      if (met && right) {
        std::printf("%s: the screen from \"%s\" to \"%s\" looks right now\n", role.c_str(), screen.opens.c_str(),
                    screen.closes.c_str());
      }
    }
    for (const std::string& fault : test::frameRunFaults(looks, known, nullptr)) ADD_FAILURE() << role << ": " << fault;
  }
}

// Each shot's frame shows more than its background and matches its stored
// picture.
void checkShots(const std::vector<Shot>& shots, const test::TempDirectory& scratch) {
  std::size_t places[2] = {0, 0};
  for (const Shot& shot : shots) {
    char name[32];
    std::snprintf(name, sizeof name, "shot_%02zu.png", ++places[shot.player]);
    const std::string path = scratch.join("frames-" + std::string(kPlayers[shot.player].role) + "/" + name);
    platform::window::Picture picture;
    if (!platform::window::readPng(path, &picture)) {
      ADD_FAILURE() << "no frame for " << shot.image << " (its step " << shot.step << " never printed?)";
      continue;
    }
    if (shot.keep[2] != 0) {
      for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
          const bool kept = x >= shot.keep[0] && x - shot.keep[0] < shot.keep[2] && y >= shot.keep[1] &&
                            y - shot.keep[1] < shot.keep[3];
          if (kept) continue;
          std::uint8_t* pixel = picture.rgba.data() + 4 * (std::size_t{y} * picture.width + x);
          pixel[0] = pixel[1] = pixel[2] = 0;
          pixel[3] = 255;
        }
      }
    } else {
      EXPECT_GT(test::offBackgroundShare(picture), 0.02) << shot.image;
    }
    EXPECT_TRUE(test::matchesExpectedImage(shot.image, picture));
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

// Both loaded the same stage, and agree on the winner: one machine's
// result is won where the other's is lost.
void expectOneWonWhereTheOtherLost(const ChildProcess& host, const ChildProcess& guest) {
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

TEST(OnlineReplayProgram, TwoProgramsPlayAQuickMatchOverTheHub) {
  test::TempDirectory scratch;
  HubRun hub(scratch);
  ASSERT_TRUE(hub.listening());
  const auto deadline = backstop();
  // The host holding the arena's capture point (its hero walks in 3000
  // frames after the start): its team's gauge and its bar of the area
  // gauge filling, the other team's empty, and the member panels (the
  // gauge's timer, which the two paces set, and the scene below made
  // black). The host's result once it has played in: its team's table
  // under the victory banner, no HUD over it; the guest's at the same time,
  // where the battle's end banner stands: nothing over its result (the rows
  // above, whose best combo differs from run to run, made black).
  // The host's stage introduction, three seconds into the battle: the
  // stage's name, its rule and tips and both teams over the veiled arena
  // (the map beside them, which follows the arena's state, left out).
  const std::vector<Shot> shots = {{0, "stage: start st001+90", "online_stage_intro_frame", {0, 80, 1000, 580}},
                                   {0, "stage: start st001+3300", "online_hold_frame", {0, 20, 695, 130}},
                                   {0, "result: online shown+30", "online_result_frame"},
                                   {1, "result: online shown+30", "online_guest_result_frame", {0, 380, 1600, 520}}};
  const std::vector<std::unique_ptr<ChildProcess>> games =
      startGames(scratch, hub, "online-", kFrameLimit, deadline, {}, shots);
  ASSERT_EQ(games.size(), 2u);
  // Each shows its result and closes it.
  waitForLines(games, {"result: closed", "result: closed"}, deadline);
  endGames(games);
  checkLines(games, "online-");
  checkFrames(games, scratch);
  checkShots(shots, scratch);
  expectOneWonWhereTheOtherLost(*games[0], *games[1]);
}

// The online ranking over the hub, whose board holds twelve entries: one
// game goes from the sequence debug menu to the online menu's top page,
// opens the ranking (online-ranking.replay), whose own line names the
// store's user, scrolls it a row and goes back to the top page; then opens
// the player's page, turns its record pages, wears two words of its title
// select and goes back.
TEST(OnlineReplayProgram, OneProgramReadsTheRankingOverTheHub) {
  constexpr const char* kRankingFrameLimit = "3200";
  test::TempDirectory scratch;
  HubRun hub(scratch, [](platform::store::Hub& served) {
    for (const char* board : {"Vyre Kaverne Vask Battle Ranking", "Vyre Kaverne Vask Battle Ranking Test"}) {
      for (std::int32_t i = 0; i < 12; ++i) {
        // The details: 1, the hero kind and the two titles (of the sample
        // tree's three).
        served.addBoardEntry(board, 76561198000000600 + static_cast<std::uint64_t>(i), "Rival " + std::to_string(i + 1),
                             3000 - 100 * i, {1, i % 16 + 1, i % 3, (i + 1) % 3});
      }
    }
  });
  ASSERT_TRUE(hub.listening());
  ASSERT_TRUE(scratch.makeDirectory("users"));
  ASSERT_TRUE(scratch.makeDirectory("frames"));
  // The ranking once it has played in, before the Down. The player's page
  // once it has played in: its two buttons, the summary of the player's
  // record in the record window under them, the player's card beside it
  // and the hero's picture.
  const std::vector<std::string> environment{
      std::string(platform::store::kHubSocketVariable) + "=" + hub.socket(),
      "OVN_STORE_USER_ID=76561198000000501",
      "OVN_STORE_PERSONA=Rowan",
      "OVN_USER_DATA_DIR=" + scratch.join("users"),
      "DISPLAY=",
      "OVN_CAPTURE_DIR=" + scratch.join("frames"),
      "OVN_CAPTURE_FRAMES=online room: state 14+280,online user info: own record with 6 record pages+120"};
  ChildProcess game(VASK_PROGRAM,
                    {"--debug-sequence", "SequenceDebugMenu", "--quiet", "--debug-input", "--replay",
                     kReplays + "online-ranking.replay", "--seed", "1", "--frames", kRankingFrameLimit},
                    scratch.path(), environment);
  ASSERT_TRUE(game.started());
  int code = -1;
  ASSERT_TRUE(game.waitForExit(kBackstop, &code)) << text(game.output()) << text(game.errors());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(missingLine(game.output(), expectedLines(kReplays + "online-ranking.lines")), "") << text(game.output());
  for (const ChildProcess::Line& line : game.errors()) EXPECT_TRUE(isKnownNotice(line.text)) << line.text;
  platform::window::Picture picture;
  ASSERT_TRUE(platform::window::readPng(scratch.join("frames/shot_01.png"), &picture)) << text(game.output());
  EXPECT_TRUE(test::matchesExpectedImage("online_ranking_replay_frame", picture));
  ASSERT_TRUE(platform::window::readPng(scratch.join("frames/shot_02.png"), &picture)) << text(game.output());
  EXPECT_TRUE(test::matchesExpectedImage("online_player_page_frame", picture));
}

// The arena's magic bases in a quick match: the rules' first wave starts
// both as bases that stay neutral, which the minimap shows in green panels,
// and stops them; the second starts them as bases of the attack-power buff
// and the host's hero strikes the pair until the one of its class falls to
// its team. The host relays the fall, and its buff bar names the buff;
// the guest sees the base taken. Neither plays the match to its end.
TEST(OnlineReplayProgram, TwoProgramsShowTheMagicBasesOverTheHub) {
  constexpr const char* kBaseFrameLimit = "30000";
  test::TempDirectory scratch;
  HubRun hub(scratch);
  ASSERT_TRUE(hub.listening());
  const auto deadline = backstop();
  // The host's battle HUD a second after the first wave's bases show: the
  // member panels, the area gauge's bars and the bases' panels beside the
  // minimap (the strip under the gauge's timer, which the two paces set,
  // above the scene); its buff bar on the right edge, a second after it
  // shows.
  const std::vector<Shot> shots = {
      {0, "minimap: magic base panel green for class 0#1+30", "online_battle_hud_frame", {0, 118, 1220, 122}},
      {0, "buff bar: buff 10 shown for team 0#1+30", "online_buff_bar_frame", {1160, 562, 430, 50}}};
  const std::vector<std::unique_ptr<ChildProcess>> games =
      startGames(scratch, hub, "magic-base-", kBaseFrameLimit, deadline, {}, shots);
  ASSERT_EQ(games.size(), 2u);
  // The guest hears each base's fall in its own relay: it waits for the
  // one its lines name.
  const char* const shown[2] = {"buff bar: buff 10 shown for team ", "magic base: base_north taken by team "};
  waitForLines(games, {shown[0], shown[1]}, deadline);
  // The host's mark after its buff bar's picture.
  waitForLines(games, {" press Keypad9", ""}, deadline);
  endGames(games, true);
  checkLines(games, "magic-base-");
  checkShots(shots, scratch);
  // The guest learns the new owner from the host's relay: the team the
  // host's buff bar names.
  const std::string bar = lineWith(games[0]->output(), shown[0]);
  ASSERT_NE(bar, "");
  const std::string team = bar.substr(bar.rfind(' ') + 1);
  EXPECT_NE(lastLineWith(games[1]->output(), "magic base: base_").find(" taken by team " + team), std::string::npos)
      << text(games[1]->output());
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
  const std::string swapped = "online room: slots 0:19 2:ai1 1:19 3:- 4:- 5:- 6:- 7:-";
  // The network-kind question as the online part starts (its second
  // loading screen closed), the cursor on the local network; the first of
  // the online menu's first-visit tutorials over the top page; the top page
  // with the player's card once the last has gone; the room as the guest
  // first sees it with both members, neither ready yet.
  // The host's AI hero choice once its list has played in: the heroes'
  // grid in front of the room and its player's card (the room's timer at
  // the right edge, which counts from the room's making, made black).
  const std::vector<Shot> shots = {
      {0, "loading screen: closed#2+45", "online_network_question_frame"},
      {0, "tutorial: 101 opens+30", "online_tutorial_frame"},
      {0, "tutorial: 103 opens+140", "online_top_page_frame"},
      {0, "online custom room: phase 6+70", "online_custom_room_ai_frame", {0, 0, 1400, 900}},
      {1, "online room: slots 0:19 1:19 2:- 3:- 4:- 5:- 6:- 7:-+60", "online_room_frame"}};
  test::TempDirectory scratch;
  HubRun hub(scratch);
  ASSERT_TRUE(hub.listening());
  const auto deadline = backstop();
  const std::vector<std::unique_ptr<ChildProcess>> games =
      startGames(scratch, hub, "custom-room-", kCustomFrameLimit, deadline, {}, shots);
  ASSERT_EQ(games.size(), 2u);
  waitForLines(games, {swapped, swapped}, deadline);
  // The same slot order and heroes on both, as the host last sent them
  // (read before either leaves: the other then shows the leaver's slot as
  // an AI hero's).
  const std::string hostSlots = lastLineWith(games[0]->output(), "online room: slots ");
  const std::string guestSlots = lastLineWith(games[1]->output(), "online room: slots ");
  endGames(games);
  checkLines(games, "custom-room-");
  checkFrames(games, scratch);
  checkShots(shots, scratch);
  EXPECT_EQ(hostSlots, swapped);
  EXPECT_EQ(guestSlots, hostSlots);
}

// The local network: the host makes a room of its rule preset; the guest
// hears its hellos over loopback, picks it on the room select page and
// joins; both get ready and the host starts the match: the battle starts on
// both, each hero at its team's start, and plays to its result on both,
// as the quick match over the hub does. Neither needs the hub for it. The
// ports are this test's own, so that other tests' sessions on the machine
// do not meet it.
TEST(OnlineReplayProgram, TwoProgramsPlayAMatchOverTheLocalNetwork) {
  const std::string started[2] = {"hero: team 0 starts at ", "hero: team 1 starts at "};
  const std::string portBase = std::to_string(30000 + ::getpid() % 20000);
  const std::vector<std::string> lan = {"OVN_LAN_HELLO_ADDRESS=127.0.0.1", "OVN_LAN_OWN_ADDRESS=127.0.0.1",
                                        "OVN_LAN_PORT_BASE=" + portBase};
  test::TempDirectory scratch;
  HubRun hub(scratch);
  ASSERT_TRUE(hub.listening());
  const auto deadline = backstop();
  const std::vector<std::unique_ptr<ChildProcess>> games =
      startGames(scratch, hub, "lan-room-", kFrameLimit, deadline, lan);
  ASSERT_EQ(games.size(), 2u);
  waitForLines(games, {started[0], started[1]}, deadline);
  // The two members in the first two slots (the lines), then, as the match
  // starts, computer heroes in the free ones: the same slots on both.
  const std::string hostSlots = lastLineWith(games[0]->output(), "online room: slots ");
  const std::string guestSlots = lastLineWith(games[1]->output(), "online room: slots ");
  // Each shows its result and closes it.
  waitForLines(games, {"result: closed", "result: closed"}, deadline);
  endGames(games);
  checkLines(games, "lan-room-");
  checkFrames(games, scratch);
  EXPECT_EQ(hostSlots.rfind("online room: slots 0:19 1:19 2:ai", 0), 0u) << hostSlots;
  EXPECT_EQ(guestSlots, hostSlots);
  expectOneWonWhereTheOtherLost(*games[0], *games[1]);
}

}  // namespace
}  // namespace ovn
