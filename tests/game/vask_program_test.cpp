// The game's program as the README runs it, driven by its own output
// (status lines on standard output, notices on standard error) with bounded
// waits. It runs from a link of its own in a scratch folder (no working-
// directory file beside it) over a scratch copy of the sample tree.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/text/text_database_system.h"
#include "platform/store/user.h"
#include "platform/window/png.h"
#include "tests/game/known_draw_errors.h"
#include "tests/support/child_process.h"
#include "tests/support/frame_run_check.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/sample_tree.h"
#include "tests/support/stuck_pipes.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::sanitizerScaled;

bool hasLine(const std::vector<ChildProcess::Line>& lines, const std::string& text) {
  for (const ChildProcess::Line& line : lines) {
    if (line.text == text) return true;
  }
  return false;
}

// A status line of the running boot, not of the finished one.
bool isBootLine(const std::string& text) { return text.find(", boot: ") != std::string::npos; }
// A status line (the others are the steps of the game's flow).
bool isStatusLine(const std::string& text) { return text.rfind("frame ", 0) == 0; }

// A first boot's two notices (no save data) wait for the player's decide
// key: the replay answering them, kept in tests/data/replays.
const std::string kStartNotices = std::string(VASK_SOURCE_DIR) + "/tests/data/replays/start-notices.replay";
// Where no engine sound manager is made, the first cue played (the decide
// of the first notice) notes itself once.
constexpr const char* kNoSoundDevice = "[SoundManager]cue SYS_SELECT not played: no sound device";

class VaskProgram : public ::testing::Test {
protected:
  void SetUp() override {
    // The game's save file goes to a user folder of this test's own.
    const char* before = std::getenv("OVN_USER_DATA_DIR");
    userDataBefore_ = before ? before : "";
    ::setenv("OVN_USER_DATA_DIR", dir_.join("user").c_str(), 1);
    ASSERT_TRUE(dir_.makeDirectory("bin"));
    program_ = dir_.join("bin/vask");
    // A hard link is free; the file system may refuse it, then a symbolic
    // link would lead the program back to the build's working-directory file.
    if (::link(VASK_PROGRAM, program_.c_str()) != 0) {
      std::error_code error;
      ASSERT_TRUE(std::filesystem::copy_file(VASK_PROGRAM, program_, error)) << error.message();
    }
    files_ = test::buildSampleTree();
    std::string error;
    ASSERT_TRUE(test::writeSampleTree(files_, dir_.join("data"), &error)) << error;
  }

  void TearDown() override { ::setenv("OVN_USER_DATA_DIR", userDataBefore_.c_str(), 1); }

  std::string data(const std::string& relative) const { return dir_.join("data/" + relative); }

  test::TempDirectory dir_;
  std::string userDataBefore_;
  std::string program_;
  std::vector<test::SampleFile> files_;
};

// A pipe at every file the boot reads (and at the window settings), a
// folder and a device at two of them: nothing holds the game up, the files
// of each kind the loader reads during the boot's steps are load errors, and
// one SIGTERM ends it.
TEST_F(VaskProgram, NothingTheBootReadsHoldsItUp) {
  test::StuckPipes pipes(120s);  // the bounded waits below decide
  const std::string folder = "resource/common/database/gallery/gallery.bin";
  const std::string device = "resource/common/font/font_config_jp.csv";
  for (const test::SampleFile& file : files_) {
    if (file.use == test::SampleUse::kNamed) continue;
    ASSERT_EQ(::unlink(data(file.path).c_str()), 0) << file.path;
    if (file.path == folder) {
      ASSERT_TRUE(dir_.makeDirectory("data/" + file.path));
    } else if (file.path == device) {
      ASSERT_EQ(::symlink("/dev/zero", data(file.path).c_str()), 0);
    } else {
      ASSERT_TRUE(pipes.mkpipe(data(file.path))) << file.path;
    }
  }
  ASSERT_TRUE(pipes.mkpipe(data("win_config.ini")));
  const std::string reported[] = {folder,
                                  device,
                                  "resource/common/database/item/item_data.bin",
                                  "resource/common/database/motion/motiondb.json",
                                  "resource/common/database/texture/TEXTURE_DATABASE.lua",
                                  "resource/target/win/script/common.luac",
                                  "resource/target/win/texture/haze.dds"};

  ChildProcess game(program_, {}, dir_.join("data"));
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.waitForOutput("boot: steps done", sanitizerScaled(60s)));
  for (const std::string& path : reported) EXPECT_TRUE(hasLine(game.errors(), "LoadError: " + path)) << path;
  ASSERT_TRUE(game.signal(SIGTERM));
  int code = -1;
  ASSERT_TRUE(game.waitForExit(sanitizerScaled(10s), &code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(pipes.rescued());
}

// One SIGINT or SIGTERM ends the game in any scene, also while the first
// boot's two notices wait under the loading screen for an answer nobody
// gives (no replay, no window): within 5 s, with exit code 0, before the
// flow's first scene.
TEST_F(VaskProgram, OneSignalEndsTheGameWhileTheFirstBootsNoticesWait) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    ChildProcess game(program_, {}, dir_.join("data"));
    ASSERT_TRUE(game.started());
    // The first notice shows as the load result is printed.
    ASSERT_TRUE(game.waitForOutput("save data: load result 2", sanitizerScaled(60s)));
    ASSERT_TRUE(game.signal(signal));
    const ChildProcess::Clock::time_point sent = ChildProcess::Clock::now();
    int code = -1;
    ASSERT_TRUE(game.waitForExit(sanitizerScaled(10s), &code));
    EXPECT_EQ(code, 0);
    EXPECT_LE(game.endedAt() - sent, 5s);
    EXPECT_FALSE(hasLine(game.output(), "sequence: Lounch")) << "the notices were answered";
  }
}

// Without a request the game runs through its boot into its flow of scenes
// and on, once the player has answered the first boot's two notices (the
// replay does); a SIGINT then ends it with exit code 0. Beside its status
// lines it prints each step of the flow: the start-up result of the save
// data (2: a fresh tree has no save file), each notice as it takes keys,
// then each scene it starts, the launch scene and the title, where it
// waits, and each movie the title plays; the status line names the running scene and the title's states.
// The frame limit lies far beyond the run. Every 60th frame is drawn at the
// default 1600 x 900, and the frames hold as a run (no three blank frames in
// a row, no white block held over two: tests/support/frame_run_check.h).
TEST_F(VaskProgram, RunsThroughTheBootToTheTitleAndASigintEndsTheGame) {
  ASSERT_TRUE(dir_.makeDirectory("frames"));
  std::string every60th;
  for (int frame = 60; frame <= 6000; frame += 60) every60th += (every60th.empty() ? "" : ",") + std::to_string(frame);
  ChildProcess game(program_, {"--frames", "100000", "--replay", kStartNotices, "--seed", "1"}, dir_.join("data"),
                    {"OVN_CAPTURE_DIR=" + dir_.join("frames"), "OVN_CAPTURE_FRAMES=" + every60th});
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.waitForOutput("title: movie title_op", sanitizerScaled(60s)))
      << "the game ended or stalled before its title's opening movie";
  ASSERT_TRUE(game.waitForOutput("boot finished, sequence: Title", sanitizerScaled(10s)))
      << "no status line of the title";
  std::vector<std::string> steps;
  std::vector<std::string> loadingScreen;
  bool bootFinished = false;
  for (const ChildProcess::Line& line : game.output()) {
    if (line.text.rfind("loading screen: ", 0) == 0) {
      loadingScreen.push_back(line.text);
    } else if (!isStatusLine(line.text)) {
      steps.push_back(line.text);
    } else if (line.text.find("boot finished") != std::string::npos) {
      bootFinished = true;
    } else {
      EXPECT_FALSE(bootFinished) << line.text;
      EXPECT_TRUE(isBootLine(line.text)) << line.text;
    }
  }
  // The first boot saves the fresh record once; the save's end is logged
  // when its storage thread has written the file, which other lines may
  // precede.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "save data: save result 1"), 1);
  std::erase(steps, std::string("save data: save result 1"));
  // The title logs each change of movie; its status lines name the title's
  // and the movie's states.
  ASSERT_GE(steps.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 6),
            (std::vector<std::string>{"save data: load result 2", "save data: notice takes keys",
                                      "save data: notice takes keys", "sequence: Lounch", "sequence: Title",
                                      "title: movie title_op"}));
  for (std::size_t i = 6; i < steps.size(); ++i) EXPECT_EQ(steps[i], "title: movie title_loop") << i;
  // The boot's loading screen: no tips, the 3D rows (it closes once the
  // title has loaded, which may come after the status line above).
  ASSERT_FALSE(loadingScreen.empty());
  EXPECT_EQ(loadingScreen[0], "loading screen: mode 1, tips off, 3D rows playing");
  ASSERT_TRUE(game.waitForOutput("boot finished, sequence: Title (title state 0, movie state ", sanitizerScaled(10s)))
      << "the game did not run on in the title";
  // The frames checked below run to the title's first movie (frame 480).
  // The status line comes once a second of real time, so a slower build
  // (a sanitized one runs the title at a few dozen frames a second) prints
  // its first title line earlier in frames: the run goes on until a status
  // line has passed the last frame checked.
  constexpr long kLastCheckedFrame = 480;
  auto statusFrame = [&] {
    for (auto line = game.output().rbegin(); line != game.output().rend(); ++line) {
      if (isStatusLine(line->text)) return std::stol(line->text.substr(6));
    }
    return 0L;
  };
  for (int line = 0; line < 60 && statusFrame() < kLastCheckedFrame; ++line) {
    ASSERT_TRUE(game.waitForOutput("frame ", sanitizerScaled(10s))) << "the title stopped before frame 480";
  }
  ASSERT_GE(statusFrame(), kLastCheckedFrame);
  ASSERT_TRUE(game.signal(SIGINT));
  int code = -1;
  ASSERT_TRUE(game.waitForExit(sanitizerScaled(10s), &code));
  EXPECT_EQ(code, 0);
  // The status line comes once a second: a title line printed between the
  // last one and the end (the opening movie giving way to the loop, which
  // the slower sanitized builds reach later) may follow it.
  const auto last = std::find_if(game.output().rbegin(), game.output().rend(),
                                 [](const ChildProcess::Line& line) { return isStatusLine(line.text); });
  ASSERT_NE(last, game.output().rend());
  EXPECT_LT(std::stol(last->text.substr(6)), 100000) << last->text;
  // No notice but the sound device's and the known draw errors.
  for (const ChildProcess::Line& line : game.errors()) {
    if (line.text != kNoSoundDevice && !vask::test::isKnownDrawError(line.text)) ADD_FAILURE() << line.text;
  }
  std::vector<test::FrameLook> looks;
  for (int frame = 60; frame <= 6000; frame += 60) {
    char name[32];
    std::snprintf(name, sizeof name, "frames/frame_%06d.png", frame);
    platform::window::Picture picture;
    if (platform::window::readPng(dir_.join(name), &picture)) looks.push_back(test::lookAtFrame(frame, picture));
  }
  // The notices and the title's first movie at least.
  EXPECT_GE(looks.size(), 8u);
  for (const std::string& fault : test::frameRunFaults(looks, {}, nullptr)) ADD_FAILURE() << fault;
}

// The save data lives in the store's remote storage, in the user's folder:
// a first run over an empty folder finds no save file (load result 2) and
// saves once the player has answered its notices; a second run over the
// same folder loads that file (load result 1) and goes to its title without
// a notice.
TEST_F(VaskProgram, SecondRunLoadsTheSaveTheFirstRunWrote) {
  const std::string saveFile =
      dir_.join("user/" + std::to_string(platform::store::kDefaultUserId) + "/savedata/VASKSAVEDATA.bin");
  auto saved = [&] {
    std::error_code error;
    return std::filesystem::file_size(saveFile, error) == 2001680u;
  };
  {
    ChildProcess game(program_, {"--frames", "100000", "--replay", kStartNotices, "--seed", "1"}, dir_.join("data"));
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForOutput("sequence: Title", sanitizerScaled(60s))) << "the first run did not reach its title";
    EXPECT_TRUE(hasLine(game.output(), "save data: load result 2"));
    for (int line = 0; line < 60 && !saved(); ++line) ASSERT_TRUE(game.waitForOutput("frame ", sanitizerScaled(10s)));
    ASSERT_TRUE(saved()) << "the first run saved nothing";
    ASSERT_TRUE(game.signal(SIGINT));
    int code = -1;
    ASSERT_TRUE(game.waitForExit(sanitizerScaled(10s), &code));
    EXPECT_EQ(code, 0);
  }
  ChildProcess game(program_, {"--frames", "100000", "--seed", "1"}, dir_.join("data"));
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.waitForOutput("sequence: Title", sanitizerScaled(60s))) << "the second run did not reach its title";
  EXPECT_TRUE(hasLine(game.output(), "save data: load result 1"));
  EXPECT_FALSE(hasLine(game.output(), "save data: load result 2"));
  ASSERT_TRUE(game.signal(SIGINT));
  int code = -1;
  ASSERT_TRUE(game.waitForExit(sanitizerScaled(10s), &code));
  EXPECT_EQ(code, 0);
}

// A save with one changed bit anywhere (here its very last byte, outside the
// checksum's range) is found damaged; the player is told, and once the two
// notices are answered the damaged file is kept beside the fresh save under
// a dated name (standard error names it).
TEST_F(VaskProgram, ADamagedSaveIsKeptBesideTheNewOne) {
  const std::string folder = dir_.join("user/" + std::to_string(platform::store::kDefaultUserId) + "/savedata");
  const std::string saveFile = folder + "/VASKSAVEDATA.bin";
  {
    ChildProcess game(program_, {"--frames", "100000", "--replay", kStartNotices, "--seed", "1"}, dir_.join("data"));
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForOutput("save data: save result 1", sanitizerScaled(60s))) << "the first run saved nothing";
    ASSERT_TRUE(game.signal(SIGINT));
    int code = -1;
    ASSERT_TRUE(game.waitForExit(sanitizerScaled(10s), &code));
  }
  std::string bytes;
  {
    std::ifstream in(saveFile, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_EQ(bytes.size(), 2001680u);
  bytes.back() = static_cast<char>(bytes.back() ^ 0x01);
  {
    std::ofstream out(saveFile, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ChildProcess game(program_, {"--frames", "100000", "--replay", kStartNotices, "--seed", "1"}, dir_.join("data"));
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.waitForOutput("sequence: Title", sanitizerScaled(60s)))
      << "the run over the damaged save did not reach its title";
  EXPECT_TRUE(hasLine(game.output(), "save data: load result 4"));
  ASSERT_TRUE(hasLine(game.output(), "save data: save result 1") ||
              game.waitForOutput("save data: save result 1", sanitizerScaled(30s)))
      << "no fresh save was written";
  ASSERT_TRUE(game.signal(SIGINT));
  int code = -1;
  ASSERT_TRUE(game.waitForExit(sanitizerScaled(10s), &code));
  EXPECT_EQ(code, 0);
  std::string kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("VASKSAVEDATA-damaged-", 0) == 0) kept = entry.path().string();
  }
  ASSERT_FALSE(kept.empty()) << "no damaged copy beside the save";
  std::ifstream in(kept, std::ios::binary);
  const std::string copy{std::istreambuf_iterator<char>(in), {}};
  EXPECT_TRUE(copy == bytes) << "the kept copy is not the damaged file";
  EXPECT_EQ(std::filesystem::file_size(saveFile), 2001680u);
  bool named = false;
  for (const ChildProcess::Line& line : game.errors()) {
    named = named || line.text.find("SaveNotice: the damaged save data is kept as savedata/VASKSAVEDATA-damaged-") == 0;
  }
  EXPECT_TRUE(named);
}

// Files made all zeros, each in a run of its own along the road that loads
// it: each is named on standard error ("LoadError: " and its path), and the
// game goes on. Without its text database the first play still reaches its
// first battle (the texts show as missing; nothing waits for them).
TEST_F(VaskProgram, ZeroedFilesAlongTheRoadAreNamedAndTheGameGoesOn) {
  const std::string replays = std::string(VASK_SOURCE_DIR) + "/tests/data/replays/";
  struct Case {
    const char* file;
    const char* replay;
    std::int32_t frames;
  } cases[] = {
      {"resource/common/database/text/jp/TarvisTextDB.bin", "first-play.replay", 1500},
      {"resource/common/d2anime/hud_l_victory_00.d2b", "first-play.replay", 3000},
      {"resource/common/d2anime/story_p_stage_locator_00.d2b", "first-play.replay", 3000},
      {"resource/common/event/de_ch301.event", "whole-road.replay", 9522},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = data(c.file);
    std::string original;
    {
      std::ifstream in(path, std::ios::binary);
      original.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(original.empty());
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      const std::string zeros(original.size(), '\0');
      out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    std::filesystem::remove_all(dir_.join("user"));
    ChildProcess game(program_,
                      {"--quiet", "--replay", replays + c.replay, "--seed", "1", "--frames", std::to_string(c.frames)},
                      dir_.join("data"));
    ASSERT_TRUE(game.started());
    int code = -1;
    // The whole road's run takes some 8 s of the default build, and ten to
    // fifty times that under a sanitizer on a loaded machine.
    ASSERT_TRUE(game.waitForExit(sanitizerScaled(300s), &code));
    EXPECT_EQ(code, 0);
    bool named = false;
    for (const ChildProcess::Line& line : game.errors()) {
      named = named || (line.text.rfind("LoadError: ", 0) == 0 && line.text.find(c.file) != std::string::npos);
    }
    EXPECT_TRUE(named) << "no notice names the file";
    EXPECT_TRUE(hasLine(game.output(), "stage: start st000"));
    std::ofstream restore(path, std::ios::binary | std::ios::trunc);
    restore.write(original.data(), static_cast<std::streamsize>(original.size()));
  }
}

// A replay is read before anything starts: a bad one ends the program with
// exit code 2 and a line naming the file and the fault; a good one plays.
TEST_F(VaskProgram, BadReplayIsRefusedWithItsFaultAndCode2) {
  ASSERT_TRUE(dir_.writeFile("bad.replay", "# the title\n10 Enter press\n20 Jump down\n"));
  ASSERT_TRUE(dir_.writeFile("good.replay", "10 Enter press\n"));
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir_.join("bad.replay"), "line 3: no key is named \"Jump\""},
      {dir_.join("missing.replay"), "cannot be read (or is no regular file)"},
      {dir_.join("data"), "cannot be read (or is no regular file)"},
  };
  for (const Case& c : cases) {
    ChildProcess game(program_, {"--replay", c.path, "--frames", "1"}, dir_.join("data"));
    ASSERT_TRUE(game.started());
    int code = -1;
    ASSERT_TRUE(game.waitForExit(sanitizerScaled(10s), &code)) << c.path;
    EXPECT_EQ(code, 2) << c.path;
    ASSERT_EQ(game.errors().size(), 1u) << c.path;
    EXPECT_EQ(game.errors()[0].text, program_ + ": replay " + c.path + ": " + c.error);
    EXPECT_TRUE(game.output().empty()) << c.path;
  }
  ChildProcess game(program_, {"--quiet", "--replay", dir_.join("good.replay"), "--seed", "7", "--frames", "20"},
                    dir_.join("data"));
  int code = -1;
  ASSERT_TRUE(game.waitForExit(sanitizerScaled(60s), &code));
  EXPECT_EQ(code, 0);
}

// The audio kit steps once a frame by the frame's time, so the mix written
// to OVN_AUDIO_DUMP lasts as long as the frames that ran at 30 a second (the
// first few, before the sound manager exists, step nothing): what a device
// fed from it plays in real time.
TEST_F(VaskProgram, TheMixLastsAsLongAsTheFrames) {
  const std::string wav = dir_.join("mix.wav");
  ChildProcess game(program_, {"--quiet", "--replay", kStartNotices, "--seed", "1", "--frames", "120"},
                    dir_.join("data"), {"OVN_AUDIO_DUMP=" + wav});
  int code = -1;
  ASSERT_TRUE(game.waitForExit(sanitizerScaled(60s), &code));
  EXPECT_EQ(code, 0);
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(wav, error);
  ASSERT_FALSE(error) << error.message();
  const double seconds = static_cast<double>(bytes - 44) / (48000.0 * 4.0);
  EXPECT_GT(seconds, 100.0 / 30.0);
  EXPECT_LE(seconds, 120.0 / 30.0);
}

// The first play through the title: the mix written twice is the same file
// (it depends on the frames alone, never on the mixing thread's timing), and
// the title's theme is heard (some second of it above 0.01 of full scale).
TEST_F(VaskProgram, TheFirstPlaysMixIsTheSameEachRunAndTheTitleIsHeard) {
  const std::string replay = std::string(VASK_SOURCE_DIR) + "/tests/data/replays/first-play.replay";
  std::vector<char> mixes[2];
  for (int run = 0; run < 2; ++run) {
    const std::string wav = dir_.join("first-play-" + std::to_string(run) + ".wav");
    // Each run starts without save data.
    ChildProcess game(program_, {"--quiet", "--replay", replay, "--seed", "1", "--frames", "700"}, dir_.join("data"),
                      {"OVN_AUDIO_DUMP=" + wav, "OVN_USER_DATA_DIR=" + dir_.join("user-" + std::to_string(run))});
    int code = -1;
    ASSERT_TRUE(game.waitForExit(sanitizerScaled(120s), &code));
    ASSERT_EQ(code, 0);
    std::ifstream file(wav, std::ios::binary);
    mixes[run].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    ASSERT_GT(mixes[run].size(), 44u);
  }
  EXPECT_TRUE(mixes[0] == mixes[1]);
  const std::size_t samples = (mixes[0].size() - 44) / 2;
  const auto sample = [&](std::size_t i) {
    const auto low = static_cast<std::uint8_t>(mixes[0][44 + i * 2]);
    const auto high = static_cast<std::uint8_t>(mixes[0][44 + i * 2 + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8)) / 32768.0;
  };
  double loudest = 0.0;
  constexpr std::size_t kSecond = 48000 * 2;
  for (std::size_t at = 0; at + kSecond <= samples; at += kSecond / 2) {
    double sum = 0.0;
    for (std::size_t i = at; i < at + kSecond; ++i) sum += sample(i) * sample(i);
    loudest = std::max(loudest, std::sqrt(sum / kSecond));
  }
  EXPECT_GT(loudest, 0.01);
}

// The input listing's frame of a line "input: frame F TEXT" whose TEXT
// begins with what; -1 for any other line.
long long inputFrameOf(const std::string& line, const std::string& what) {
  const std::string head = "input: frame ";
  if (line.rfind(head, 0) != 0) return -1;
  std::size_t end = head.size();
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  if (end == head.size() || line.compare(end, 1, " ") != 0 || line.compare(end + 1, what.size(), what) != 0) return -1;
  return std::stoll(line.substr(head.size(), end - head.size()));
}

// A press of the input listing and its answer: a null press is another
// answer to the press before.
struct KeyAnswer {
  const char* press;
  const char* answer;
  long long within = 2;
};

// Each press in turn, from where the last left off, and the first line of
// its answer after it, within its frames; where the listing was left.
std::size_t expectAnswers(const std::vector<ChildProcess::Line>& lines, const std::vector<KeyAnswer>& answers) {
  std::size_t at = 0;
  long long pressed = -1;
  for (const KeyAnswer& expected : answers) {
    SCOPED_TRACE(std::string(expected.press ? expected.press : "(the same press)") + ", " + expected.answer);
    if (expected.press) {
      pressed = -1;
      for (; at < lines.size() && pressed < 0; ++at) pressed = inputFrameOf(lines[at].text, expected.press);
    }
    if (pressed < 0) {
      ADD_FAILURE() << "the press was not read";
      return lines.size();
    }
    long long answered = -1;
    for (std::size_t i = at; i < lines.size() && answered < 0; ++i) answered = inputFrameOf(lines[i].text, expected.answer);
    if (answered < 0) {
      ADD_FAILURE() << "no answer";
      return lines.size();
    }
    EXPECT_LE(answered - pressed, expected.within);
  }
  return at;
}

// The keys-answer replay (played in CI as well) with the input listing: each
// press of the table is answered within 2 frames of the frame it was read
// on, in the scene it was meant for, by a step, an answer or the page's
// sound: the notices close, Enter skips the title's movie, the title's and
// the main menu's cursors move and Enter decides, the gender page takes
// its choice, Enter types into the name page's first name, F1 asks its
// question, Enter answers it, Enter
// shows a talk's line whole, Escape closes the tutorial, Tab in battle
// opens the pause menu and shows its top page
// (its pages loaded while the battle ran) and Escape on that page starts
// its close. A key a page does not take is refused with "SYS_WARN": the
// main menu's Left, Enter between two of the prologue's lines, Enter while
// the narration's page types, Enter on the tutorial's only page. A press
// that comes while a page shows but does not take keys yet is kept (the
// tutorial's Enter, the name page's Enter while the page opens, which
// types into its first name as it takes keys, and its Enter while the
// board does not yet read the typing, which ends it): the main menu's Down while the page fades in moves its
// cursor as it takes keys, an Escape while the pause menu's top page plays
// itself in closes it once it has opened.
TEST_F(VaskProgram, EachKeyIsAnsweredWithinTwoFrames) {
  const std::string replay = std::string(VASK_SOURCE_DIR) + "/tests/data/replays/keys-answer.replay";
  ChildProcess game(program_, {"--quiet", "--debug-input", "--replay", replay, "--seed", "1", "--frames", "1900"},
                    dir_.join("data"));
  ASSERT_TRUE(game.started());
  int code = -1;
  ASSERT_TRUE(game.waitForExit(sanitizerScaled(900s), &code));
  EXPECT_EQ(code, 0);
  // The main menu's Down comes while its page still fades in and plays
  // itself in: kept, it moves the cursor as the page takes keys (dropped,
  // the first answer would be the Up's, 45 frames on).
  const std::vector<KeyAnswer> answers = {{"press Enter", "sound SYS_SELECT"},  // the first boot's two notices
                            {"press Enter", "sound SYS_SELECT"},
                            {"press Enter", "answer title: movie skipped"},
                            {"press Down", "answer title: cursor "},
                            {"press Up", "answer title: cursor "},
                            {"press Enter", "sound SYS_SELECT"},
                            {"press Down", "answer main menu: cursor 4", 20},
                            {"press Up", "answer main menu: cursor 0"},
                            {"press Left", "sound SYS_WARN"},  // the entries stand in one column
                            {"press Enter", "sound SYS_SELECT_MENU"},
                            {"press Enter", "step gender page: gender 0"},
                            // Kept while the name page opens, taken as it
                            // takes keys.
                            {"press Enter", "answer name page: typing field 0", 10},
                            {"press Enter", "answer name page: typing ended"},
                            {"press Enter", "answer name page: typing field 0"},
                            // Kept while the board does not yet read the
                            // typing (its six frames), taken as they end.
                            {"press Enter", "answer name page: typing ended", 6},
                            {"press F1", "step name page: question"},
                            {"press Enter", "sound SYS_SELECT"},  // yes
                            {"press Enter", "answer event 2d: line shown whole"},
                            {"press Enter", "sound SYS_PAGE"},
                            {"press Enter", "sound SYS_PAGE"},
                            {"press Enter", "sound SYS_WARN"},  // between two lines
                            {"press Enter", "sound SYS_WARN"},  // the narration's page still types
                            {"press Enter", "sound SYS_PAGE"},
                            {"press Enter", "sound SYS_WARN"},
                            {"press Enter", "sound SYS_PAGE"},
                            {"press Enter", "sound SYS_SELECT"},  // the first answer
                            // Kept while the tutorial plays in (about 7
                            // frames), refused on its only page.
                            {"press Enter", "sound SYS_WARN", 10},
                            {"press Escape", "sound SYS_CANCEL"},  // the tutorial closes
                            {"press Tab", "step pause menu: open"},
                            {nullptr, "step pause page: 55"},
                            {"press Escape", "answer pause page: 55 closing"}};
  const std::vector<ChildProcess::Line>& lines = game.output();
  std::size_t at = expectAnswers(lines, answers);
  long long escape = -1;
  long long opened = -1;
  long long closing = -1;
  for (; at < lines.size() && opened < 0; ++at) opened = inputFrameOf(lines[at].text, "step pause page: 55");
  for (; at < lines.size() && escape < 0; ++at) escape = inputFrameOf(lines[at].text, "press Escape");
  for (; at < lines.size() && closing < 0; ++at) closing = inputFrameOf(lines[at].text, "answer pause page: 55 closing");
  ASSERT_GE(opened, 0) << "the second opening did not come";
  ASSERT_GE(closing, 0) << "the Escape pressed while the top page opened was dropped";
  // Pressed while the page plays itself in (about 10 frames), answered as
  // soon as it takes keys.
  EXPECT_GE(escape, opened);
  EXPECT_LT(closing - opened, 15);
}

// The keys-answer-menus replay over a played record: the title's cursor,
// the load page, the main menu (its Right refused), the options' top page
// and a page's rows, the stage select's tutorial and its cursor over the
// stages of two pages, and its question to go back.
TEST_F(VaskProgram, EachMenuKeyIsAnsweredWithinTwoFrames) {
  {
    ChildProcess record(SAVE_RECORD_PROGRAM, {"--open", "st201", dir_.join("user")}, dir_.join("data"));
    ASSERT_TRUE(record.started());
    int code = -1;
    ASSERT_TRUE(record.waitForExit(sanitizerScaled(60s), &code));
    ASSERT_EQ(code, 0);
  }
  const std::string replay = std::string(VASK_SOURCE_DIR) + "/tests/data/replays/keys-answer-menus.replay";
  ChildProcess game(program_, {"--quiet", "--debug-input", "--replay", replay, "--seed", "1", "--frames", "2000"},
                    dir_.join("data"));
  ASSERT_TRUE(game.started());
  int code = -1;
  ASSERT_TRUE(game.waitForExit(sanitizerScaled(900s), &code));
  EXPECT_EQ(code, 0);
  const std::vector<KeyAnswer> answers = {{"press Enter", "answer title: movie skipped"},
                                          {"press Up", "answer title: cursor 0"},  // from Load to New Game
                                          {"press Down", "answer title: cursor 1"},
                                          {"press Enter", "step save/load page: load, row 1", 30},  // the page slides in
                                          {"press Enter", "sound SYS_SELECT"},
                                          {"press Up", "answer main menu: cursor 4"},
                                          {"press Right", "sound SYS_WARN"},
                                          {"press Enter", "sound SYS_SELECT_MENU"},
                                          {"press Down", "sound SYS_CURSOLE"},  // the options' top page
                                          {"press Up", "sound SYS_CURSOLE"},
                                          {"press Enter", "sound SYS_SELECT"},
                                          {nullptr, "step options: page 41", 20},
                                          {"press Down", "sound SYS_CURSOLE"},  // the game page's rows
                                          {"press Right", "sound SYS_CURSOLE"},
                                          {"press Left", "sound SYS_CURSOLE"},
                                          {"press Escape", "sound SYS_CANCEL"},
                                          {"press Escape", "sound SYS_CANCEL"},
                                          {"press Down", "answer main menu: cursor 0"},
                                          {"press Enter", "sound SYS_SELECT_MENU"},
                                          {"press Right", "sound SYS_CURSOLE"},  // the tutorial's next page
                                          {"press Escape", "sound SYS_CANCEL"},
                                          {"press Right", "answer stage select: page 1, st201"},
                                          {"press Left", "answer stage select: page 0, st000"},
                                          {"press Down", "answer stage select: page 0, st001"},
                                          {"press Up", "answer stage select: page 0, st000"},
                                          {"press Right", "answer stage select: page 1, st201"},
                                          {"press Escape", "sound SYS_CANCEL"},
                                          {"press Enter", "sound SYS_SELECT"}};
  expectAnswers(game.output(), answers);
  EXPECT_TRUE(hasLine(game.output(), "sequence: Main Menu"));
}

// A page of the menus and how a walk over it goes: the listing's line that
// shows it open (a step, or the press that opened it), whether Tab is one
// of the keys that stay on it, and the key that moves on.
struct PageWalk {
  const char* opened;
  bool withTab;
  const char* moveOn;
};

// The keys of the README's table that do not leave a menu page, in the
// order the walks press them.
constexpr const char* kWalkKeys[] = {"Up", "Down", "Left", "Right", "W", "S",
                                     "A", "D", "Space", "Tab", "MouseLeft", "MouseRight"};

// The listing's press of exactly that key ("press S" is no "press Space").
long long pressFrameOf(const std::string& line, const std::string& key) {
  const std::string press = "press " + key;
  const long long frame = inputFrameOf(line, press);
  return frame >= 0 && line.size() >= press.size() && line.compare(line.size() - press.size(), press.size(), press) == 0
             ? frame
             : -1;
}

// Whether a listing line answers a press: an answer, a step or an
// interface sound, but not one of the result screen's count cues
// ("SYS_RSLT_..."), which play on the screen's own clock.
bool answersPress(const std::string& line) {
  return inputFrameOf(line, "answer ") >= 0 || inputFrameOf(line, "step ") >= 0 ||
         (inputFrameOf(line, "sound ") >= 0 && line.find("sound SYS_RSLT_") == std::string::npos);
}

// Each page in turn, from the press that moved on from the page before:
// the line that shows it open, then each walk key and the key that moves
// on, each press answered within 2 frames of the frame it was read on,
// and a press that is refused not answered otherwise as well.
void expectPagesAnswer(const std::vector<ChildProcess::Line>& lines, const std::vector<PageWalk>& pages) {
  std::size_t at = 0;
  for (const PageWalk& page : pages) {
    SCOPED_TRACE(page.opened);
    while (at < lines.size() && inputFrameOf(lines[at].text, page.opened) < 0) ++at;
    if (at == lines.size()) {
      ADD_FAILURE() << "the page did not open";
      return;
    }
    std::vector<std::string> keys;
    for (const char* key : kWalkKeys) {
      if (page.withTab || std::string(key) != "Tab") keys.push_back(key);
    }
    keys.push_back(page.moveOn);
    for (const std::string& key : keys) {
      SCOPED_TRACE(key);
      long long pressed = -1;
      for (++at; at < lines.size() && pressed < 0; ++at) pressed = pressFrameOf(lines[at].text, key);
      if (pressed < 0) {
        ADD_FAILURE() << "the press was not read";
        return;
      }
      --at;
      // Its answers up to the next press: a refusal comes alone.
      int answers = 0;
      bool refused = false;
      for (std::size_t i = at + 1; i < lines.size(); ++i) {
        const long long frame = inputFrameOf(lines[i].text, "");
        if (frame > pressed + 2 || inputFrameOf(lines[i].text, "press ") >= 0) break;
        if (frame < 0 || !answersPress(lines[i].text)) continue;
        ++answers;
        refused = refused || inputFrameOf(lines[i].text, "sound SYS_WARN") >= 0;
      }
      EXPECT_GT(answers, 0) << "frame " << pressed << ": no answer within 2 frames";
      EXPECT_FALSE(refused && answers > 1) << "frame " << pressed << ": refused and answered";
    }
  }
}

// Every page of the menus a player meets, walked with every key of the
// README's table that stays on it and then the key that moves on
// (keys-walk-menus, keys-walk-base and keys-walk-battle.replay): each
// press acts or is refused with "SYS_WARN" within 2 frames; no page takes
// a key silently. The title and its load page, the main menu, the
// options' top page and each of its pages, the gallery's pages and the
// another battle's page; the stage select's tutorial, the stage select,
// its question to go back and its large view, the home base's pause menu,
// its briefing (where Tab opens the pause menu over the page, and the page
// comes back when the pause closes) and its difficulty dialog; a new
// record's gender and name pages and the name's question, the battle's
// pause pages, the result screen's rows and its last confirmation, and the
// save question.
TEST_F(VaskProgram, EveryMenuPageAnswersEveryKey) {
  struct Walk {
    const char* replay;
    bool record;
    const char* frames;
    std::vector<PageWalk> pages;
  };
  const std::vector<Walk> walks = {
      {"keys-walk-menus", true, "8900",
       {{"step title: movie title_loop", true, "Enter"},
        {"step save/load page: load, row 1", true, "Enter"},
        {"step main menu: page 1", true, "Up"},
        {"step main menu: page 40", true, "Enter"},
        {"step options: page 41", true, "Escape"},
        {"step options: page 42", true, "Escape"},
        {"step options: page 43", true, "Escape"},
        {"step options: page 46", true, "Escape"},
        {"step options: page 50", true, "Escape"},
        {"step options: page 47", true, "Escape"},
        {"step options: page 48", true, "Escape"},
        {"step save/load page: save, row 1", true, "Escape"},
        {"step save/load page: load, row 1", true, "Escape"},
        {"step main menu: page 5", true, "Enter"},
        {"step main menu: page 8", true, "Enter"},
        {"step main menu: page 15", true, "Enter"},
        {"step main menu: page 16", true, "Escape"},
        {"step main menu: page 17", true, "Escape"},
        {"step main menu: page 18", true, "Escape"},
        {"step main menu: page 9", true, "Escape"},
        {"step main menu: page 10", true, "Escape"},
        {"step main menu: page 11", true, "Escape"},
        {"step main menu: page 13", true, "Escape"},
        {"step main menu: page 14", true, "Escape"},
        {"step main menu: page 3", true, "Escape"}}},
      {"keys-walk-base", true, "3150",
       {{"step tutorial: 69 opens", true, "Escape"},  // the stage select's tutorial
        {"press Escape", true, "Escape"},              // its small map, the tutorial closed
        {"press Escape", true, "Escape"},  // the question to go back
        {"step stage select: st201 chosen", true, "Enter"},
        {"step pause menu: open", false, "Down"},
        {"step home base: page 31", false, "Tab"},
        {"step tutorial: 67 opens", true, "Enter"}}},  // the difficulty dialog
      {"keys-walk-battle", false, "5000",
       {{"step main menu: page 6", true, "Enter"},  // the gender page
        {"step main menu: page 7", true, "F1"},     // the name page
        {"step name page: question", true, "Enter"},
        {"step pause page: 55", false, "Enter"},
        {"step pause page: 56", false, "Tab"},
        {"step pause page: 57", false, "Tab"},
        {"step pause page: 58", false, "Escape"},
        {"step pause page: 59", false, "Backspace"},
        {"step pause page: 60", false, "Escape"},
        {"step stage: result st000", true, "Enter"},
        {"press Enter", true, "Enter"},  // the last confirmation
        {"step save prompt: question", true, "Down"}}},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.replay);
    const std::string user = dir_.join(std::string("user-") + walk.replay);
    if (walk.record) {
      ChildProcess record(SAVE_RECORD_PROGRAM, {"--open", "st201", user}, dir_.join("data"));
      ASSERT_TRUE(record.started());
      int code = -1;
      ASSERT_TRUE(record.waitForExit(sanitizerScaled(60s), &code));
      ASSERT_EQ(code, 0);
    }
    const std::string replay = std::string(VASK_SOURCE_DIR) + "/tests/data/replays/" + walk.replay + ".replay";
    ChildProcess game(program_, {"--quiet", "--debug-input", "--replay", replay, "--seed", "1", "--frames", walk.frames},
                      dir_.join("data"), {"OVN_USER_DATA_DIR=" + user});
    ASSERT_TRUE(game.started());
    int code = -1;
    ASSERT_TRUE(game.waitForExit(sanitizerScaled(900s), &code));
    EXPECT_EQ(code, 0);
    expectPagesAnswer(game.output(), walk.pages);
  }
}

// The home-base replay with the input listing over its record: in the
// resident's two-line room talk Enter turns the first line, an Enter
// pressed before the second line shows is refused with "SYS_WARN" (a talk
// blocks nothing, but nothing takes the key then), and Enter turns the
// second line.
TEST_F(VaskProgram, AnEnterBetweenTheLinesOfAHomeBaseTalkIsRefused) {
  {
    ChildProcess record(SAVE_RECORD_PROGRAM, {"--camp", "--open", "st201", dir_.join("user")}, dir_.join("data"));
    ASSERT_TRUE(record.started());
    int code = -1;
    ASSERT_TRUE(record.waitForExit(sanitizerScaled(60s), &code));
    ASSERT_EQ(code, 0);
  }
  const std::string replay = std::string(VASK_SOURCE_DIR) + "/tests/data/replays/home-base.replay";
  ChildProcess game(program_, {"--quiet", "--debug-input", "--replay", replay, "--seed", "1", "--frames", "8600"},
                    dir_.join("data"));
  ASSERT_TRUE(game.started());
  int code = -1;
  ASSERT_TRUE(game.waitForExit(sanitizerScaled(900s), &code));
  EXPECT_EQ(code, 0);
  const std::vector<ChildProcess::Line>& lines = game.output();
  std::size_t talk = 0;
  while (talk < lines.size() && inputFrameOf(lines[talk].text, "step event 2d: talk of 2 lines") < 0) ++talk;
  ASSERT_LT(talk, lines.size()) << "the two-line talk did not begin";
  const std::vector<ChildProcess::Line> after(lines.begin() + static_cast<std::ptrdiff_t>(talk), lines.end());
  expectAnswers(after, {{"press Enter", "sound SYS_PAGE"},
                        {"press Enter", "sound SYS_WARN"},
                        {"press Enter", "sound SYS_PAGE"}});
  EXPECT_TRUE(hasLine(after, "event 2d: talk ended"));
}

// The home-base replay with the input listing over its record, through the
// active and install skill pages: each edit a press makes on them answers
// that press, and none of their presses is refused with "SYS_WARN" (the
// install skills' slot decisions play no sound of their own: their steps
// answer them).
TEST_F(VaskProgram, TheSkillPagesEditsAnswerTheirPresses) {
  {
    ChildProcess record(SAVE_RECORD_PROGRAM, {"--camp", "--open", "st201", dir_.join("user")}, dir_.join("data"));
    ASSERT_TRUE(record.started());
    int code = -1;
    ASSERT_TRUE(record.waitForExit(sanitizerScaled(60s), &code));
    ASSERT_EQ(code, 0);
  }
  const std::string replay = std::string(VASK_SOURCE_DIR) + "/tests/data/replays/home-base.replay";
  ChildProcess game(program_, {"--quiet", "--debug-input", "--replay", replay, "--seed", "1", "--frames", "5600"},
                    dir_.join("data"));
  ASSERT_TRUE(game.started());
  int code = -1;
  ASSERT_TRUE(game.waitForExit(sanitizerScaled(900s), &code));
  EXPECT_EQ(code, 0);
  const std::vector<ChildProcess::Line>& lines = game.output();
  std::size_t first = 0;
  while (first < lines.size() && inputFrameOf(lines[first].text, "step home base: page 23") < 0) ++first;
  std::size_t last = first;
  while (last < lines.size() && inputFrameOf(lines[last].text, "step home base: page 25") < 0) ++last;
  ASSERT_LT(last, lines.size()) << "the road did not pass the skill pages";
  const std::vector<ChildProcess::Line> pages(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                              lines.begin() + static_cast<std::ptrdiff_t>(last));
  for (const ChildProcess::Line& line : pages) EXPECT_LT(inputFrameOf(line.text, "sound SYS_WARN"), 0) << line.text;
  const std::size_t install = expectAnswers(pages, {{"press Backspace", "step active skills: set 0 0 12 0"},
                                                    {"press C", "sound SYS_CURSOLE"},
                                                    {"press Enter", "sound SYS_SELECT"},
                                                    {"press Escape", "sound SYS_CANCEL"},
                                                    {"press Enter", "sound SYS_SELECT"},
                                                    {"press Enter", "step install skills: slot 0 takes 31"},
                                                    {"press Enter", "step install skills: slot 0 picked"},
                                                    {"press Enter", "step install skills: slot 0 takes 31"},
                                                    {"press Backspace", "step install skills: slot 0 emptied"},
                                                    {"press Enter", "step install skills: slot 0 picked"}});
  EXPECT_LT(install, pages.size());
}

}  // namespace
}  // namespace ovn
