#include "engine/app/window_settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/input/game_keyboard.h"
#include "engine/input/keyboard.h"
#include "engine/render/device/graphics_context.h"
#include "platform/window/desktop.h"
#include "tests/support/delimited_text_writer.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

namespace win = platform::window;

// Modes 0 and 1 are expected to have this style, and modes 2 and 3 the one below without a
// caption.
constexpr std::uint32_t kCaptioned = win::kStylePopup | win::kStyleCaption | win::kStyleSystemMenu | win::kStyleVisible;
constexpr std::uint32_t kBorderless = win::kStylePopup | win::kStyleVisible;
// A thread id no test thread gets.
constexpr std::uint32_t kOtherThread = 0x7FFF0000u;

// The pad callback is a plain function with no object to count in, hence a global. SetUp zeroes it
// because tests in one process share it.
std::int32_t padUpdates = 0;
void countPadUpdate() { ++padUpdates; }

// A game window on the stand-in desktop (one 1920 x 1080 monitor), the
// graphics context at a 1600 x 900 render size, and the render thread's side
// of the requests played by present().
class WindowSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, but TearDown still runs, possibly with the
    // window and the settings still null.
    ASSERT_FALSE(dir_.path().empty());
    path_ = dir_.join("win_config.ini");
    win::resetDesktop();
    ASSERT_TRUE(GraphicsContext::create());
    context_ = GraphicsContext::getInstance();
    context_->renderWidth_ = 1600;
    context_->renderHeight_ = 900;
    window_ = std::make_unique<win::Window>(100, 100, 1600, 900, kCaptioned);
    padUpdates = 0;
  }
  void TearDown() override {
    // The settings were given a raw pointer to the window, so they go before it. The pad callback
    // further down is static and would otherwise carry over into the next test.
    settings_.reset();
    window_.reset();
    GraphicsContext::destroy();
    GameKeyboard::destroy();
    Keyboard::destroy();
    WindowSettings::setPadUpdate(nullptr);
    win::resetDesktop();
  }

  void writeSetting(const test::DelimitedTextWriter& text) {
    ASSERT_TRUE(dir_.writeFile("win_config.ini", text.text()));
  }
  std::string fileText() const {
    std::string text;
    // The result is ignored on purpose: a missing file gives an empty text, which the tests read
    // as "nothing was written".
    dir_.readFile("win_config.ini", text);
    return text;
  }
  bool fileSaysMode(std::int32_t mode) const {
    // The line end is part of the search, so the number must match whole.
    return fileText().find("WindowMode\t" + std::to_string(mode) + "\r\n") != std::string::npos;
  }

  WindowSettings& attach(bool bigPicture = false) {
    // The new object is built before the assignment destroys the old one, so loops that attach
    // again reset settings_ first and keep one instance alive at a time. The returned reference is
    // dead after that reset.
    settings_ = std::make_unique<WindowSettings>(path_.c_str());
    settings_->attachWindow(window_.get(), bigPicture);
    return *settings_;
  }

  // The render thread after a present: the swap chain's state is read into
  // fullscreen_ before a requested switch is made (so the context sees it one
  // present later); in full screen the window covers the first monitor; a
  // display-mode change sizes the window's client area and the render size.
  void present() {
    context_->fullscreen_ = swapChainFullScreen_ ? 1 : 0;
    // The exchange takes the request and clears it in one step, so one request flips the swap
    // chain once, and a request made right after it waits for the next present.
    if (context_->fullscreenTogglePending_.exchange(0)) {
      swapChainFullScreen_ = !swapChainFullScreen_;
      if (swapChainFullScreen_) window_->move(0, 0);
    }
    // This is independent of the switch above, and both can happen in one present. The display
    // size goes to the window and the requested render size to the context; the two may differ, as
    // in mode 3 with a 1920 x 1080 window and a 1600 x 900 render size.
    if (context_->modeChangePending_.exchange(0)) {
      window_->setClientSize(static_cast<std::int32_t>(context_->displayWidth_.load()),
                             static_cast<std::int32_t>(context_->displayHeight_.load()));
      context_->renderWidth_ = context_->requestedRenderWidth_.load();
      context_->renderHeight_ = context_->requestedRenderHeight_.load();
    }
  }
  // Idle passes of the entry point, one present after each.
  void run(int passes = 6) {
    // One pass is too few for full screen. If update() asks for the switch in pass 1, that pass's
    // present flips the swap chain, fullscreen_ shows it after pass 2, and update() can first act
    // on it in pass 3.
    for (int i = 0; i < passes; ++i) {
      settings_->update();
      present();
    }
  }
  void pressAltEnter(std::uint16_t alt = 0x38) {
    GameKeyboard* keyboard = GameKeyboard::getInstance();
    // Alt is only held, while Enter is also marked as newly pressed. GameKeyboard::create() must
    // have run before this.
    keyboard->tables_[GameKeyboard::kHeld][alt] = 0x80;
    keyboard->tables_[GameKeyboard::kHeld][0x1C] = 0x80;
    keyboard->tables_[GameKeyboard::kPressed][0x1C] = 0x80;
  }

  test::TempDirectory dir_;
  std::string path_;
  // The context belongs to GraphicsContext, which TearDown tells to destroy it, so this pointer is
  // not freed here.
  GraphicsContext* context_ = nullptr;
  std::unique_ptr<win::Window> window_;
  std::unique_ptr<WindowSettings> settings_;
  // The state of the display itself, which fullscreen_ trails by one present. Tests clear it
  // directly to play the loss of full screen.
  bool swapChainFullScreen_ = false;
};

// ---- invalid input -----------------------------------------------------------------

TEST_F(WindowSettingsTest, NoFileGivesDefaultsAndWritesOnlyOnChange) {
  WindowSettings& settings = attach();
  EXPECT_EQ(WindowSettings::getInstance(), &settings);
  EXPECT_EQ(settings.getWindowMode(), 0);
  EXPECT_EQ(settings.getScreenWidth(), 1600);
  EXPECT_EQ(settings.getScreenHeight(), 900);
  EXPECT_TRUE(settings.getFXAA());
  EXPECT_FALSE(settings.getLowQualityModel());
  EXPECT_FALSE(settings.getLowQualityTexture());
  EXPECT_TRUE(settings.getEnableBackgroundInput());
  EXPECT_EQ(settings.getRequestedMode(), 0);

  run();  // mode 0 requests nothing, so nothing is applied or written
  EXPECT_EQ(fileText(), "");
  EXPECT_EQ(window_->style(), kCaptioned);

  settings.setFXAA(false);
  // One update is enough to save and no present is needed. The whole file is written, not just the
  // changed line.
  settings.update();
  EXPECT_EQ(fileText(),
            "WindowMode\t0\r\nScreenWidth\t1600\r\nScreenHeight\t900\r\nFXAA\toff\r\nLowQualityModel\toff\r\n"
            "LowQualityTexture\toff\r\nEnableBackgroundInput\ton\r\n");
  settings_.reset();
  EXPECT_EQ(WindowSettings::getInstance(), nullptr);
}

TEST_F(WindowSettingsTest, OutOfRangeModesAndSizesAreRefused) {
  WindowSettings& settings = attach();
  settings.requestMode(7);
  settings.requestMode(-1);
  settings.requestMode(4);
  // The accepted modes are 0 to 3; a refused request leaves the earlier one standing.
  EXPECT_EQ(settings.getRequestedMode(), 0);
  run();
  EXPECT_EQ(settings.getCurrentMode(), 0);

  EXPECT_FALSE(settings.setScreenSize(0, 900));
  // One direction out of range refuses the pair, although 1920 alone would be accepted.
  EXPECT_FALSE(settings.setScreenSize(1920, 16385));
  EXPECT_FALSE(settings.setScreenSize(-1920, -1080));
  run(1);
  EXPECT_EQ(fileText(), "");  // nothing was marked dirty
  EXPECT_TRUE(settings.setScreenSize(16384, 1));
  EXPECT_EQ(settings.getScreenWidth(), 16384);
  EXPECT_EQ(settings.getScreenHeight(), 1);
}

TEST_F(WindowSettingsTest, AnUnwritableFileLosesTheChangeOnce) {
  // The path has to change before attach(), which passes it to the constructor.
  path_ = dir_.join("missing/win_config.ini");
  WindowSettings& settings = attach();
  settings.setLowQualityModel(true);
  settings.update();
  // With the directory in place a second write could succeed, so a file that is still missing
  // proves that update() did not try again. The new value stays in memory, while the one in effect
  // remains that of the start.
  ASSERT_TRUE(dir_.makeDirectory("missing"));
  settings.update();  // the dirty flag was cleared all the same
  std::string text;
  EXPECT_FALSE(dir_.readFile("missing/win_config.ini", text));
  EXPECT_TRUE(settings.getLowQualityModel());
  EXPECT_FALSE(settings.getLowQualityModelInEffect());
}

// ---- stated values -----------------------------------------------------------------

TEST_F(WindowSettingsTest, StartModeComesFromTheFileOrBigPicture) {
  struct Case {
    const char* fileMode;
    bool bigPicture;
    std::int32_t requested;
  };
  // Big picture asks for mode 1 whatever the file says, even over mode 3. Mode 7 is out of range
  // and gives the default 0.
  const Case cases[] = {{"0", false, 0}, {"0", true, 1}, {"1", false, 1},
                        {"2", false, 2}, {"3", false, 3}, {"3", true, 1}, {"7", false, 0}};
  for (const Case& c : cases) {
    test::DelimitedTextWriter text;
    text.line("WindowMode", c.fileMode).line("LowQualityTexture", "on");
    writeSetting(text);
    WindowSettings& settings = attach(c.bigPicture);
    EXPECT_EQ(settings.getRequestedMode(), c.requested) << c.fileMode << " " << c.bigPicture;
    // Attaching only records the request; the mode changes in later passes.
    EXPECT_EQ(settings.getCurrentMode(), 0);
    EXPECT_TRUE(settings.getLowQualityTextureInEffect());
    settings_.reset();
  }
}

TEST_F(WindowSettingsTest, ResolutionListFitsTheDisplayModes) {
  struct Case {
    std::vector<win::DisplayMode> modes;
    std::uint32_t count;
    WindowSettings::Resolution largest;
  };
  // The largest entry has to fit a display mode in both directions: 1366 x 768 leaves 1280 x 720,
  // and 1920 x 1200 leaves 1920 x 1080. When nothing fits, as with no modes or only 800 x 600, the
  // list still holds 960 x 540.
  const Case cases[] = {
      {{{1366, 768}}, 5, {1280, 720}},
      {{}, 1, {960, 540}},
      {{{800, 600}}, 1, {960, 540}},
      {{{1280, 1024}, {1920, 1200}, {1024, 768}}, 11, {1920, 1080}},
      {{{7680, 4320}}, 19, {7680, 4320}},
  };
  for (const Case& c : cases) {
    win::setDisplayModes(c.modes.data(), static_cast<std::uint32_t>(c.modes.size()));
    WindowSettings& settings = attach();
    const SimpleVector<WindowSettings::Resolution>& list = settings.getResolutions();
    // This must stop the test on a mismatch, because the checks below index the list by the
    // expected count.
    ASSERT_EQ(list.count(), c.count) << c.largest.width;
    EXPECT_EQ(list[0].width, 960u);
    EXPECT_EQ(list[0].height, 540u);
    EXPECT_EQ(list[c.count - 1].width, c.largest.width);
    EXPECT_EQ(list[c.count - 1].height, c.largest.height);
    settings_.reset();
  }
}

TEST_F(WindowSettingsTest, NearestResolutionComparesPixelCounts) {
  {
    WindowSettings unattached(path_.c_str());
    EXPECT_EQ(unattached.findNearestResolution(1920, 1080), 0);  // empty list
  }

  const win::DisplayMode mode{1920, 1080};
  win::setDisplayModes(&mode, 1);
  WindowSettings& settings = attach();
  struct Case {
    std::int32_t width, height, index;
  };
  // The first case wants 1,764,000 pixels. Entry 9 has 1,679,616, and entry 10 has 2,073,600,
  // which is 309,600 away, so 9 wins. A negative product such as -5 x 100 is nearest to the
  // smallest entry, and 16384 x 16384 to the largest.
  const Case cases[] = {
      {1680, 1050, 9},     // 1728 x 972, 84,384 pixels away
      {1920, 1080, 10},    {960, 540, 0},    {0, 0, 0},   {-5, 100, 0},
      {16384, 16384, 10},  {1600, 900, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings.findNearestResolution(c.width, c.height), c.index) << c.width << "x" << c.height;
  }

  // Any list: sizes whose pixel counts need all 64 bits, and a wanted size
  // below zero, compare without overflow.
  ovn::SimpleVector<WindowSettings::Resolution> any;
  any.push({0xFF000000u, 0xFFFFFFFFu});
  any.push({960, 540});
  any.push({0xFFFFFFFFu, 0xFFFFFFFFu});
  EXPECT_EQ(WindowSettings::findNearestResolution(any, 1600, 900), 1);
  EXPECT_EQ(WindowSettings::findNearestResolution(any, -5, 100), 1);
  // The wanted count is about -4.61e18, so the distance to entry 0 is about 2.30e19, more than 64
  // bits hold. Wrapped, it would be about 4.54e18, less than the distance to 960 x 540, and entry
  // 0 would win wrongly.
  EXPECT_EQ(WindowSettings::findNearestResolution(any, INT32_MIN, INT32_MAX), 1);

  // Applying an entry asks for its render size at once; outside the list
  // nothing is asked.
  context_->modeChangePending_.store(0);
  EXPECT_FALSE(settings.applyResolution(-1));
  EXPECT_FALSE(settings.applyResolution(static_cast<std::int32_t>(settings.getResolutions().count())));
  EXPECT_EQ(context_->modeChangePending_.load(), 0);
  ASSERT_TRUE(settings.applyResolution(0));
  EXPECT_EQ(context_->requestedRenderWidth_.load(), 960u);
  EXPECT_EQ(context_->requestedRenderHeight_.load(), 540u);
  EXPECT_EQ(context_->modeChangePending_.load(), 1);
}

// ---- scenarios ---------------------------------------------------------------------

TEST_F(WindowSettingsTest, WindowFollowsTheFourDisplayModes) {
  struct Step {
    std::int32_t mode;
    std::uint32_t style;
    std::uint32_t exStyle;
    bool fullScreen;
    win::Rect client;  // client rectangle, or only its size when at (0, 0) with checkPosition false
    bool checkPosition;
    std::uint32_t displayWidth, displayHeight;
  };
  // The steps run on one window, so each starts from the mode before it. For mode 2 the corner is
  // (1920 - 1600) / 2 = 160 and (1080 - 900) / 2 = 90.
  const Step steps[] = {
      {2, kBorderless, 0, false, {160, 90, 1760, 990}, true, 1600, 900},  // centred on the monitor
      {3, kBorderless, 0, false, {0, 0, 1920, 1080}, true, 1920, 1080},   // covers the monitor
      {1, kCaptioned, win::kExStyleTopmost, true, {0, 0, 1920, 1080}, false, 1920, 1080},
      {0, kCaptioned, 0, false, {0, 0, 1600, 900}, false, 1600, 900},
      {1, kCaptioned, win::kExStyleTopmost, true, {0, 0, 1920, 1080}, false, 1920, 1080},
      {2, kBorderless, 0, false, {160, 90, 1760, 990}, true, 1600, 900},  // straight out of full screen
      {0, kCaptioned, 0, false, {0, 0, 1600, 900}, false, 1600, 900},
  };
  WindowSettings& settings = attach();
  for (const Step& s : steps) {
    settings.requestMode(s.mode);
    run();
    EXPECT_EQ(settings.getCurrentMode(), s.mode);
    EXPECT_EQ(settings.getWindowMode(), s.mode);
    EXPECT_TRUE(fileSaysMode(s.mode)) << s.mode;
    EXPECT_EQ(window_->style(), s.style) << s.mode;
    // The topmost flag must come and go with full screen; left behind, it would keep the window
    // above others in the windowed modes.
    EXPECT_EQ(window_->exStyle(), s.exStyle) << s.mode;
    EXPECT_EQ(swapChainFullScreen_, s.fullScreen) << s.mode;
    const win::Rect client = window_->clientRect();
    if (s.checkPosition) {
      EXPECT_EQ(client, s.client) << s.mode;
    } else {
      EXPECT_EQ(client.width(), s.client.width()) << s.mode;
      EXPECT_EQ(client.height(), s.client.height()) << s.mode;
    }
    EXPECT_EQ(context_->displayWidth_.load(), s.displayWidth) << s.mode;
    EXPECT_EQ(context_->displayHeight_.load(), s.displayHeight) << s.mode;
    // The render size stays at the chosen 1600 x 900 in all four modes, even where the display
    // size is 1920 x 1080.
    EXPECT_EQ(context_->requestedRenderWidth_.load(), 1600u) << s.mode;
    EXPECT_EQ(context_->requestedRenderHeight_.load(), 900u) << s.mode;
  }
}

TEST_F(WindowSettingsTest, BorderlessModesUseTheWindowsMonitor) {
  const win::Rect monitors[] = {{0, 0, 1920, 1080}, {1920, 0, 4480, 1440}};
  win::setMonitors(monitors, 2);
  struct Case {
    std::int32_t x, y;  // window position before the change
    std::int32_t mode;
    win::Rect client;
  };
  // The second monitor is 2560 x 1440, so a centred window is inset by (2560 - 1600) / 2 = 480 and
  // (1440 - 900) / 2 = 270. At x = 1000 the window has 920 of its width on the first monitor and
  // only about 680 on the second.
  const Case cases[] = {
      {2000, 100, 3, {1920, 0, 4480, 1440}},
      {2000, 100, 2, {1920 + 480, 270, 1920 + 480 + 1600, 270 + 900}},
      {1000, 100, 3, {0, 0, 1920, 1080}},        // more of it on the first monitor
      {-5000, -5000, 3, {0, 0, 1920, 1080}},     // on no monitor: the first
  };
  for (const Case& c : cases) {
    window_->move(c.x, c.y);
    WindowSettings& settings = attach();
    settings.requestMode(c.mode);
    run();
    EXPECT_EQ(window_->clientRect(), c.client) << c.x << " mode " << c.mode;
    // Going back to mode 0 restores the captioned 1600 x 900 window, so the next case does not
    // start from a window that fills a monitor.
    settings.requestMode(0);
    run();
    settings_.reset();
  }
}

TEST_F(WindowSettingsTest, LostFullScreenFallsBackAndReturnsOnActivation) {
  WindowSettings& settings = attach();
  settings.requestMode(1);
  run();
  ASSERT_TRUE(swapChainFullScreen_);
  ASSERT_EQ(settings.getWindowMode(), 1);

  swapChainFullScreen_ = false;  // another program took the display
  run();
  EXPECT_EQ(settings.getCurrentMode(), 3);
  // The request moves to 3 together with the current mode; if it stayed at 1, the passes would
  // keep trying to take the display back.
  EXPECT_EQ(settings.getRequestedMode(), 3);
  EXPECT_EQ(settings.getWindowMode(), 3);
  EXPECT_TRUE(fileSaysMode(3));
  EXPECT_EQ(window_->style(), kBorderless);
  EXPECT_EQ(window_->clientRect(), (win::Rect{0, 0, 1920, 1080}));

  WindowSettings::onActivate(nullptr, 0x0006, 0, 0);  // deactivation
  EXPECT_EQ(settings.getRequestedMode(), 3);
  WindowSettings::onActivate(window_.get(), 0x0006, 1, 0);
  // Activation only puts the request back to 1. The switch itself waits for the passes that
  // follow.
  EXPECT_EQ(settings.getRequestedMode(), 1);
  run();
  EXPECT_TRUE(swapChainFullScreen_);
  EXPECT_EQ(settings.getWindowMode(), 1);
  WindowSettings::onActivate(window_.get(), 0x0007, 0, 0);  // the flag was used up
  EXPECT_EQ(settings.getRequestedMode(), 1);
}

TEST_F(WindowSettingsTest, FullScreenRaisesTheWindowOverAnotherThreadsWindow) {
  win::Window other(0, 0, 640, 480, kCaptioned, kOtherThread);
  ASSERT_TRUE(win::setForegroundWindow(&other));
  // This refusal shows that a plain call is not enough, so the window can only get in front below
  // by what the mode change does.
  EXPECT_FALSE(win::setForegroundWindow(window_.get()));  // the lock holds without the detour
  WindowSettings& settings = attach();
  settings.requestMode(1);
  run();
  EXPECT_EQ(win::foregroundWindow(), window_.get());
  // Getting in front must leave no trace: the lock timeout reads 200000 again and the two threads'
  // input is not left attached.
  EXPECT_EQ(win::foregroundLockTimeout(), 200000u);
  EXPECT_FALSE(win::isThreadInputAttached(window_->threadId(), kOtherThread));
}

TEST_F(WindowSettingsTest, CursorIsHeldInTheMiddleUnlessFree) {
  WindowSettings& settings = attach();
  ASSERT_TRUE(win::setForegroundWindow(window_.get()));
  run(1);
  // The cursor is visible while this count is 0 or more and hidden below 0.
  EXPECT_GE(win::cursorDisplayCount(), 0);  // mode 0, free by default

  settings.setCursorFree(false);
  run(1);
  EXPECT_LT(win::cursorDisplayCount(), 0);
  std::int32_t x = 0, y = 0;
  win::cursorPosition(&x, &y);
  const win::Rect rect = window_->windowRect();
  // The middle of the 1600 x 900 window: from its corner at (100, 100) the cursor is expected at
  // (900, 550).
  EXPECT_EQ(x, rect.left + 800);
  EXPECT_EQ(y, rect.top + 450);

  // This window belongs to the test's own thread, so bringing it to the front is not refused as it
  // is for another thread's window.
  win::Window other(0, 0, 640, 480, kCaptioned);
  ASSERT_TRUE(win::setForegroundWindow(&other));
  run(1);
  EXPECT_GE(win::cursorDisplayCount(), 0);  // shown while another window is in front

  settings.setCursorFree(true);
  settings.requestMode(1);
  run();
  EXPECT_EQ(win::foregroundWindow(), window_.get());
  EXPECT_LT(win::cursorDisplayCount(), 0);  // hidden in exclusive full screen even when free
  EXPECT_EQ(win::cursorDisplayCount(), -1);  // hidden once, not once per pass
}

TEST_F(WindowSettingsTest, AltEnterTogglesFullScreenOnce) {
  Keyboard::create();
  GameKeyboard::create();
  WindowSettings::setPadUpdate(&countPadUpdate);
  WindowSettings& settings = attach();

  struct Case {
    bool leftAlt, rightAlt, enter, enabled;
    std::int32_t requested;
  };
  const Case cases[] = {
      {true, false, true, true, 1},  {false, true, true, true, 1}, {false, false, true, true, 0},
      {true, false, false, true, 0}, {true, false, true, false, 0},
  };
  GameKeyboard* keyboard = GameKeyboard::getInstance();
  for (const Case& c : cases) {
    // No pass runs in this loop, so the mode stays 0 and only the request left by the previous
    // case has to be undone.
    settings.requestMode(0);
    std::memset(keyboard->tables_, 0, sizeof keyboard->tables_);
    keyboard->enabled_ = c.enabled ? 1 : 0;
    if (c.leftAlt) keyboard->tables_[GameKeyboard::kHeld][0x38] = 0x80;
    if (c.rightAlt) keyboard->tables_[GameKeyboard::kHeld][0xB8] = 0x80;
    if (c.enter) keyboard->tables_[GameKeyboard::kPressed][0x1C] = 0x80;
    settings.checkFullScreenShortcut();
    EXPECT_EQ(settings.getRequestedMode(), c.requested) << c.leftAlt << c.rightAlt << c.enter << c.enabled;
  }
  // Two of the five cases are accepted, so the callback runs for a handled shortcut and not for
  // every check.
  EXPECT_EQ(padUpdates, 2);
  keyboard->enabled_ = 1;

  // The press is gone once handled: the copy was refreshed from the keyboard.
  settings.requestMode(0);
  pressAltEnter();
  settings.checkFullScreenShortcut();
  EXPECT_EQ(keyboard->tables_[GameKeyboard::kPressed][0x1C], 0);
  // After one pass the swap chain has flipped but fullscreen_ does not show it yet, so the switch
  // is still under way. Taking the second press now would turn the request back to 0.
  run(1);
  pressAltEnter();
  settings.checkFullScreenShortcut();  // still pending: nothing
  EXPECT_EQ(settings.getRequestedMode(), 1);
  run();
  ASSERT_TRUE(swapChainFullScreen_);

  pressAltEnter(0xB8);
  settings.checkFullScreenShortcut();
  EXPECT_EQ(settings.getRequestedMode(), 0);
  run();
  EXPECT_FALSE(swapChainFullScreen_);
  EXPECT_EQ(settings.getWindowMode(), 0);
}

TEST_F(WindowSettingsTest, SettersSaveOnTheNextIdlePassButNotAtDestruction) {
  WindowSettings& settings = attach();
  EXPECT_TRUE(settings.setScreenSize(1920, 1080));
  settings.setFXAA(false);
  settings.setLowQualityModel(true);
  settings.setLowQualityTexture(true);
  settings.setEnableBackgroundInput(false);
  // A new size or quality takes effect at the next start only.
  EXPECT_FALSE(settings.getLowQualityModelInEffect());
  EXPECT_FALSE(settings.getLowQualityTextureInEffect());
  settings.update();
  EXPECT_EQ(fileText(),
            "WindowMode\t0\r\nScreenWidth\t1920\r\nScreenHeight\t1080\r\nFXAA\toff\r\nLowQualityModel\ton\r\n"
            "LowQualityTexture\ton\r\nEnableBackgroundInput\toff\r\n");

  // No update() follows this change, so it is lost with the object and the file keeps "off".
  settings.setFXAA(true);
  settings_.reset();
  EXPECT_NE(fileText().find("FXAA\toff"), std::string::npos);

  // This object is never attached: the constructor alone loads the file and puts the saved quality
  // switches into effect.
  WindowSettings next(path_.c_str());
  EXPECT_EQ(next.getScreenWidth(), 1920);
  EXPECT_FALSE(next.getFXAA());
  EXPECT_TRUE(next.getLowQualityModelInEffect());
  EXPECT_TRUE(next.getLowQualityTextureInEffect());
  EXPECT_FALSE(next.getEnableBackgroundInput());
}

TEST_F(WindowSettingsTest, OptionScreensChangeSettingsDuringIdlePasses) {
  WindowSettings& settings = attach();
  std::atomic<bool> done{false};
  std::thread optionScreens([&] {
    // The windowed modes only: full screen switches wait for presents.
    const std::int32_t modes[] = {0, 2, 3};
    for (std::int32_t i = 0; i < 300; ++i) {
      settings.setFXAA(i % 2 == 0);
      settings.setScreenSize(960 + i, 540 + i);
      settings.requestMode(modes[i % 3]);
      settings.setCursorFree(i % 3 == 0);
      // No keyboard is created in this test, so the call has to manage without one and must not
      // disturb the requested mode.
      settings.checkFullScreenShortcut();
      EXPECT_GE(settings.getScreenWidth(), 960);
      EXPECT_GE(settings.getWindowMode(), 0);
    }
    settings.requestMode(0);
    done.store(true);
  });
  while (!done.load()) run(1);
  // The thread uses settings and done by reference, so it has to end before they go away.
  optionScreens.join();
  // The last request may arrive after the last update() of the loop, so more passes are needed to
  // settle. The final round is i = 299: FXAA is off because 299 is odd, and the size is 960 + 299
  // = 1259 by 540 + 299 = 839.
  run();
  EXPECT_EQ(settings.getCurrentMode(), 0);
  EXPECT_FALSE(settings.getFXAA());
  EXPECT_EQ(fileText(),
            "WindowMode\t0\r\nScreenWidth\t1259\r\nScreenHeight\t839\r\nFXAA\toff\r\nLowQualityModel\toff\r\n"
            "LowQualityTexture\toff\r\nEnableBackgroundInput\ton\r\n");
}

}  // namespace
}  // namespace ovn
