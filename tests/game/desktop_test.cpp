// The game played on a desktop: an X server of the test's own (Xvfb), the
// test's connection to it acting as the player and the window manager. The
// game booted in this process shows its frames in its window (the same
// pixels the frame capture writes) and takes keys and typed text from it;
// the game's program opens its window, skips the logos on a held key and
// ends with exit code 0 when the window manager asks the window to close.
#include <gtest/gtest.h>
#include <X11/keysym.h>
#include <stdlib.h>

#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/text_input.h"
#include "engine/input/keyboard.h"
#include "engine/render/device/graphics_device.h"
#include "platform/window/desktop.h"
#include "platform/window/display.h"
#include "platform/window/message.h"
#include "platform/window/png.h"
#include "tests/game/sample_boot.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/display/display_client.h"
#include "tests/support/display/xvfb.h"
#include "tests/support/sample_tree.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace win = platform::window;
using namespace std::chrono_literals;
using ovn::test::DisplayClient;
using ovn::test::eventually;
using ovn::test::XvfbServer;

// A small window keeps the frames the device draws cheap.
constexpr const char* kWinConfig = "ScreenWidth\t64\r\nScreenHeight\t36\r\n";

class Desktop : public ::testing::Test {
protected:
  void SetUp() override {
    if (XvfbServer::program().empty()) GTEST_SKIP() << "no Xvfb program (scripts/install-deps.sh installs it)";
    server_ = std::make_unique<XvfbServer>(320, 240);
    ASSERT_TRUE(server_->started()) << server_->failure();
    std::string error;
    ASSERT_TRUE(ovn::test::writeSampleTree(ovn::test::buildSampleTree(), tree_.path(), &error)) << error;
    ASSERT_TRUE(tree_.writeFile("win_config.ini", kWinConfig));
    client_ = std::make_unique<DisplayClient>(server_->name());
    ASSERT_TRUE(client_->connected());
  }

  void TearDown() override {
    client_.reset();
    server_.reset();
  }

  // The window thread's part, as the game's pump does it.
  static void pump() {
    win::Message message;
    while (win::peekMessage(&message, true)) win::dispatchMessage(message);
  }

  // The program's own save folder: a game it starts saves there, not in
  // this test program's folder, which later tests of the program boot over.
  std::string usersEntry() const { return "OVN_USER_DATA_DIR=" + users_.path(); }

  ovn::test::TempDirectory tree_;
  ovn::test::TempDirectory users_;
  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<DisplayClient> client_;
};

// The game in this process, its window on the test's display for its life.
class DisplayedBoot {
public:
  DisplayedBoot(const XvfbServer& server, const std::string& tree) {
    ::setenv("DISPLAY", server.name().c_str(), 1);
    boot_ = std::make_unique<SampleBoot>(tree);
  }
  ~DisplayedBoot() {
    boot_.reset();
    win::disconnectDisplay();
    ::unsetenv("DISPLAY");
  }
  SampleBoot& boot() { return *boot_; }
  win::Window* window() const {
    ovn::GraphicsDevice* device = ovn::GraphicsDevice::getInstance();
    return device ? device->window_ : nullptr;
  }

private:
  std::unique_ptr<SampleBoot> boot_;
};

TEST_F(Desktop, TheGameShowsTheFramesItCaptures) {
  ovn::test::TempDirectory captures;  // outlives the game that writes into it
  DisplayedBoot game(*server_, tree_.path());
  ASSERT_TRUE(game.boot().started());
  win::Window* window = game.window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->onDisplay());
  window->setCapture(captures.path(), 1);
  const std::uint64_t id = win::displayWindowId(window);
  ASSERT_TRUE(eventually([&] { return client_->isViewable(id); }));
  EXPECT_EQ(client_->title(id), ovn::GraphicsDevice::kWindowTitle);

  game.boot().runFrames(8);
  // What the display shows is the frame of the number it was drawn under,
  // read while no other frame was being drawn; its capture is written just
  // after it is drawn.
  std::uint64_t number = 0;
  win::Picture shot;
  win::Picture captured;
  ASSERT_TRUE(eventually([&] {
    const std::uint64_t drawn = win::displayedFrames(window).drawn;
    shot = client_->screenshot(id);
    if (drawn == 0 || win::displayedFrames(window).begun != drawn) return false;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(drawn));
    number = drawn;
    return win::readPng(captures.join(name), &captured);
  }));
  EXPECT_GE(number, 7u);
  EXPECT_EQ(shot.width, 64u);
  EXPECT_EQ(shot.height, 36u);
  EXPECT_EQ(shot.rgba, captured.rgba) << "frame " << number;

  // The player (or the window manager) makes the window larger and taller
  // than the frame's aspect: the frame fills its width, twice its size,
  // between black bars 4 rows high. Read from a frame whose corners are
  // not black (the boot's pages are framed in a light colour), so that the
  // frame's edges show where they are.
  client_->resize(id, 128, 80);
  const auto lit = [](const win::Picture& p, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* texel = &p.rgba[(std::size_t{y} * p.width + x) * 4];
    return texel[0] + texel[1] + texel[2] > 0;
  };
  const std::int32_t limit = 100000;
  ASSERT_LT(game.boot().runUntilStepsDone(limit), limit);
  ASSERT_TRUE(eventually([&] {
    pump();
    game.boot().runFrames(1);
    // The frame must have been drawn over the resized area: one drawn
    // before the resize's notice was read fills only the old corner of the
    // already larger X window.
    const win::DisplayedFrames before = win::displayedFrames(window);
    const std::uint64_t drawn = before.drawn;
    shot = client_->screenshot(id);
    if (before.width != 128 || before.height != 80) return false;
    if (shot.width != 128 || win::displayedFrames(window).begun != drawn) return false;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(drawn));
    number = drawn;
    return win::readPng(captures.join(name), &captured) && captured.width == 64 && captured.height == 36 &&
           lit(captured, 0, 0) && lit(captured, 63, 35);
  }));
  ASSERT_EQ(shot.height, 80u);
  ASSERT_EQ(captured.width, 64u);
  for (std::uint32_t y = 0; y < 80; ++y) {
    for (std::uint32_t x = 0; x < 128; ++x) {
      const std::uint8_t* at = &shot.rgba[(std::size_t{y} * 128 + x) * 4];
      const bool bar = y < 4 || y >= 76;
      const std::uint8_t* want = bar ? nullptr : &captured.rgba[(std::size_t{(y - 4) / 2} * 64 + x / 2) * 4];
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(at[c], bar ? 0 : want[c]) << "frame " << number << " at (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(window->clientRect().width(), 64);
}

TEST_F(Desktop, KeysReachTheKeyboardAndTypedTextTheTextInputBox) {
  DisplayedBoot game(*server_, tree_.path());
  ASSERT_TRUE(game.boot().started());
  // The pad layer reads the keyboard once the boot's steps have set up the
  // tasks that run it.
  const std::int32_t limit = 100000;
  ASSERT_LT(game.boot().runUntilStepsDone(limit), limit);
  win::Window* window = game.window();
  const std::uint64_t id = win::displayWindowId(window);
  ASSERT_TRUE(eventually([&] { return client_->isViewable(id); }));
  client_->focus(id);
  ASSERT_TRUE(eventually([&] {
    pump();
    return win::foregroundWindow() == window;
  }));

  // W held: the keyboard device's state (the first frame in front acquires
  // the keyboard and reads nothing yet).
  ovn::Keyboard* keyboard = ovn::Keyboard::getInstance();
  ASSERT_NE(keyboard, nullptr);
  client_->key(XK_w, true);
  pump();
  game.boot().runFrames(2);
  EXPECT_TRUE(keyboard->isDown(0, 0x0F11));
  client_->key(XK_w, false);
  pump();
  game.boot().runFrames(1);
  EXPECT_FALSE(keyboard->isDown(0, 0x0F11));

  // Typed text reaches the box through the window's procedure.
  ovn::TextInput text;
  text.setActive(true, nullptr, 16);
  client_->key(XK_Shift_L, true);
  client_->tap(XK_h);
  client_->key(XK_Shift_L, false);
  client_->tap(XK_i);
  client_->tap(XK_x);
  client_->tap(XK_BackSpace);
  client_->key(XK_Shift_L, true);
  client_->tap(XK_1);
  client_->key(XK_Shift_L, false);
  ASSERT_TRUE(eventually([&] {
    pump();
    return std::u16string(text.getText()) == u"Hi!";
  })) << "the text is \"" << std::string(text.getText(), text.getText() + std::char_traits<char16_t>::length(text.getText())) << "\"";
  client_->tap(XK_Return);  // Enter ends the input
  ASSERT_TRUE(eventually([&] {
    pump();
    return !text.isActive();
  }));
}

// The program as a player runs it on a desktop. About 5 s: closing is
// refused until the boot has finished, and the boot's four logos fade in
// and out (half a second each way) even when a key skips them.
TEST_F(Desktop, TheProgramOpensItsWindowAndTheWindowManagersCloseEndsIt) {
  // From a link of its own, without the build's working-directory file
  // beside it: it boots over the test's tree, its working directory.
  ovn::test::TempDirectory bin;
  const std::string program = bin.join("vask");
  if (::link(VASK_PROGRAM, program.c_str()) != 0) {
    std::error_code error;
    ASSERT_TRUE(std::filesystem::copy_file(VASK_PROGRAM, program, error)) << error.message();
  }
  // Quiet: the test reads nothing of its output.
  ovn::test::ChildProcess game(program, {"--frames", "1000000", "--quiet"}, tree_.path(),
                               {"DISPLAY=" + server_->name(), usersEntry()});
  ASSERT_TRUE(game.started());
  std::uint64_t id = 0;
  ASSERT_TRUE(eventually([&] {
    id = client_->findWindow(ovn::GraphicsDevice::kWindowTitle);
    return id != 0 && client_->isViewable(id);
  })) << "the game's window never showed";
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(client_->geometry(id, &x, &y, &width, &height));
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 36);

  // A key held in the window skips the logos. The window manager's close
  // request is refused until the boot has finished, which waits for the
  // first boot's two notices: the player answers them with Enter and
  // requests the close, once a second until the game ends.
  client_->focus(id);
  client_->key(XK_space, true);
  int code = -1;
  bool ended = false;
  // Enter is held for half a second and let go for another: a tap's press
  // and release can both fall between two of the game's input samples. A
  // sanitized build's boot on a loaded machine takes over a minute.
  for (int attempt = 0; attempt < 60 * ovn::test::kSanitizerSlowdown && !ended; ++attempt) {
    client_->key(XK_Return, true);
    ended = game.waitForExit(500ms, &code);
    client_->key(XK_Return, false);
    client_->requestClose(id);
    if (!ended) ended = game.waitForExit(500ms, &code);
  }
  client_->key(XK_space, false);
  ASSERT_TRUE(ended) << "the game never ended";
  std::string errors;
  for (const ovn::test::ChildProcess::Line& line : game.errors()) errors += line.text + "\n";
  EXPECT_EQ(code, 0) << errors;
}

// The program as a player first starts it at a desktop, in its default
// window of 1600 x 900 with every frame drawn: its title shows within 15 s
// of the start and its status line tells at least 25 frames a second on the
// title's menu, on a quiet machine. The player answers the first boot's two
// notices and skips the title's opening with Enter, once a second. A loaded
// machine stretches both figures, so the waits are bounded generously and
// the test prints the two (also as the test's properties) beside their goals
// rather than failing on them; a game that never reaches its menu or draws
// no frame there fails.
TEST_F(Desktop, TheProgramsTitleAtItsDefaultWindowSizePrintsItsTimeAndFrameRate) {
  client_.reset();
  server_ = std::make_unique<XvfbServer>(1920, 1080);
  ASSERT_TRUE(server_->started()) << server_->failure();
  client_ = std::make_unique<DisplayClient>(server_->name());
  ASSERT_TRUE(client_->connected());
  std::filesystem::remove(tree_.join("win_config.ini"));
  ovn::test::TempDirectory bin;
  const std::string program = bin.join("vask");
  if (::link(VASK_PROGRAM, program.c_str()) != 0) {
    std::error_code error;
    ASSERT_TRUE(std::filesystem::copy_file(VASK_PROGRAM, program, error)) << error.message();
  }
  const auto start = ovn::test::ChildProcess::Clock::now();
  ovn::test::ChildProcess game(program, {"--frames", "1000000"}, tree_.path(),
                               {"DISPLAY=" + server_->name(), usersEntry()});
  ASSERT_TRUE(game.started());
  std::uint64_t id = 0;
  ASSERT_TRUE(eventually([&] {
    id = client_->findWindow(ovn::GraphicsDevice::kWindowTitle);
    return id != 0 && client_->isViewable(id);
  })) << "the game's window never showed";
  client_->focus(id);
  // The title's state in a status line of the title, -1 in any other line.
  const auto titleState = [](const std::string& line) {
    const std::string title = "sequence: Title (title state ";
    const std::size_t at = line.find(title);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + title.size());
  };
  double shown = -1.0;
  bool menu = false;
  std::size_t seen = 0;
  // Enter answers the notices until the title shows, then skips its opening
  // (state 0) once, pressed again only after three title lines still in the
  // opening: the skip's fade keeps state 0 for a while, and an Enter that
  // reached the menu (state 2) before a status line told of it would choose
  // its first entry. A slow machine may draw a few frames a second.
  int lastState = -1;
  int titleLinesSincePress = 0;
  for (int attempt = 0; attempt < 180 * ovn::test::kSanitizerSlowdown && !menu; ++attempt) {
    const bool press = lastState < 0 || (lastState == 0 && titleLinesSincePress >= 3);
    if (press) {
      client_->key(XK_Return, true);
      titleLinesSincePress = 0;
    }
    game.waitForOutput(" fps", 500ms);
    if (press) client_->key(XK_Return, false);
    game.waitForOutput(" fps", 500ms);
    for (; seen < game.output().size() && !menu; ++seen) {
      const ovn::test::ChildProcess::Line& line = game.output()[seen];
      const int state = titleState(line.text);
      if (state < 0) continue;
      if (shown < 0.0) shown = std::chrono::duration<double>(line.at - start).count();
      lastState = state;
      ++titleLinesSincePress;
      menu = state == 2;
    }
  }
  const std::string last = game.output().empty() ? std::string() : game.output().back().text;
  ASSERT_TRUE(menu) << "the title's menu never showed; last line: " << last;
  // The rate of the next status lines on the menu (the first one's second
  // may still hold the menu's appearance).
  std::vector<double> rates;
  for (int i = 0; i < 3 && game.waitForOutput("sequence: Title (title state 2,", ovn::test::sanitizerScaled(30s)); ++i) {
    const std::string& line = game.output().back().text;
    const std::size_t comma = line.find(", ");
    ASSERT_NE(comma, std::string::npos) << line;
    rates.push_back(std::strtod(line.c_str() + comma + 2, nullptr));
  }
  ASSERT_FALSE(rates.empty()) << "no further status line on the title's menu";
  std::sort(rates.begin(), rates.end());
  const double fps = rates[rates.size() / 2];
  std::printf("[ figures  ] the title %.1f s after the start (goal 15 s), %.1f frames a second on its menu (goal 25)\n",
              shown, fps);
  RecordProperty("title_seconds", std::to_string(shown));
  RecordProperty("title_menu_fps", std::to_string(fps));
  EXPECT_GT(fps, 0.0);
  ASSERT_TRUE(game.signal(SIGINT));
  int code = -1;
  ASSERT_TRUE(game.waitForExit(ovn::test::sanitizerScaled(30s), &code));
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace vask::test
