// The game's program as the README runs it, in a scratch working folder
// without game data, driven by its own output (status lines on standard
// output, notices on standard error) with bounded waits.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/stuck_pipes.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;

bool hasLine(const std::vector<ChildProcess::Line>& lines, const std::string& text) {
  for (const ChildProcess::Line& line : lines) {
    if (line.text == text) return true;
  }
  return false;
}

// A status line of the running boot, not of the finished one.
bool isBootLine(const std::string& text) { return text.find(", boot: ") != std::string::npos; }

// Pipes, a directory and a device where the boot reads each kind of file:
// the window settings and the boot configuration (read whole before the
// loader runs), a texture and tables (the loader's checks and reads), the
// font configuration. None may hold the game up: each is a load error, and
// three close requests end the game.
TEST(VaskProgram, NothingTheBootReadsHoldsItUp) {
  test::TempDirectory dir;
  test::StuckPipes pipes;
  for (const char* folder : {"resource", "resource/common", "resource/common/database",
                             "resource/common/database/item", "resource/common/database/gallery",
                             "resource/common/font", "resource/target", "resource/target/win",
                             "resource/target/win/texture"}) {
    ASSERT_TRUE(dir.makeDirectory(folder));
  }
  for (const char* path : {"win_config.ini", "resource/common/boot_config.ini",
                           "resource/common/database/item/item_data.bin", "resource/target/win/texture/haze.dds"}) {
    ASSERT_TRUE(pipes.mkpipe(dir.join(path)));
  }
  ASSERT_TRUE(dir.makeDirectory("resource/common/database/gallery/gallery.bin"));
  ASSERT_EQ(::symlink("/dev/zero", dir.join("resource/common/font/font_config_jp.csv").c_str()), 0);

  ChildProcess game(VASK_PROGRAM, {}, dir.path());
  ASSERT_TRUE(game.started());
  // The item table is read in the boot's sixth step.
  ASSERT_TRUE(game.waitForError("LoadError: resource/common/database/item/item_data.bin", 30s));
  for (const char* path : {"resource/target/win/texture/haze.dds", "resource/common/database/gallery/gallery.bin",
                           "resource/common/font/font_config_jp.csv"}) {
    EXPECT_TRUE(hasLine(game.errors(), std::string("LoadError: ") + path)) << path;
  }
  // One request a status line: signals sent at once may merge into one.
  for (int request = 0; request < 3; ++request) {
    ASSERT_TRUE(game.waitForOutput("frame ", 10s));
    ASSERT_TRUE(game.signal(SIGTERM));
  }
  int code = -1;
  ASSERT_TRUE(game.waitForExit(10s, &code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(pipes.rescued());
}

// A close request during the boot is kept until the boot has finished, then
// honoured: the game ends within 2 s of the boot's end. The boot plays its
// logos for about 12 s, which this test has to wait for.
TEST(VaskProgram, CloseRequestDuringTheBootEndsTheGameWhenTheBootEnds) {
  test::TempDirectory dir;
  ChildProcess game(VASK_PROGRAM, {}, dir.path());
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.waitForOutput(", boot: ", 10s));
  ASSERT_TRUE(game.signal(SIGINT));
  const std::size_t sent = game.output().size();
  int code = -1;
  ASSERT_TRUE(game.waitForExit(60s, &code));
  EXPECT_EQ(code, 0);
  // The boot went on after the request, and the last of its status lines
  // (one a second) came at most 3 s before the end.
  ASSERT_GT(game.output().size(), sent);
  ChildProcess::Clock::time_point lastBootLine{};
  for (const ChildProcess::Line& line : game.output()) {
    if (isBootLine(line.text)) lastBootLine = line.at;
  }
  EXPECT_TRUE(isBootLine(game.output()[sent].text)) << game.output()[sent].text;
  EXPECT_LE(game.endedAt() - lastBootLine, 3s);
}

}  // namespace
}  // namespace ovn
