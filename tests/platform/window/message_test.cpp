/*
 * Exercises the window layer through a fixture that registers one class whose procedure records
 * what it is sent. Tests create a window, drive it with calls such as setWindowPos or sendMessage,
 * and then read the shared `received` vector, which is emptied for each fixture test. Posted
 * messages reach that vector only when a test takes them from the queue and dispatches them, while
 * sent ones arrive during the call. The drop-file test stands apart and needs neither the fixture
 * nor a window.
 */
#include "platform/window/message.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/window_class.h"

namespace platform::window {
namespace {

// What the test procedure saw, in order.
std::vector<Message> received;

// Records first, then answers. Close and system commands go on to the default procedure, so its
// effects can be tested; other messages return their number plus 1000, a value that shows the
// reply came from here.
LResult recordingProcedure(Window* window, std::uint32_t message, WParam wParam, LParam lParam) {
  received.push_back(Message{window, message, wParam, lParam});
  if (message == kWmClose || message == kWmSysCommand) return defWindowProc(window, message, wParam, lParam);
  return static_cast<LResult>(message) + 1000;
}

// kStyleVisible is left out, so a new window starts hidden and the first showWindow reports false.
constexpr std::uint32_t kCaptioned = kStylePopup | kStyleCaption | kStyleSystemMenu;

class WindowMessageTest : public ::testing::Test {
protected:
  // The queue, the default log and `received` outlive a single test, so they are emptied before
  // the class is registered.
  void SetUp() override {
    received.clear();
    clearMessageQueue();
    clearDefaultLog();
    WindowClass windowClass;
    windowClass.name = "TestWindow";
    windowClass.procedure = &recordingProcedure;
    ASSERT_TRUE(registerClass(windowClass));
  }
  // The window goes before its class. A test that never made a window, or whose window is already
  // closed, skips the destroy step.
  void TearDown() override {
    if (isWindow(window_)) destroyWindow(window_);
    unregisterClass("TestWindow");
    clearMessageQueue();
  }

  // The default outer size gives a client area of 800 x 600: 816 less two 8-pixel frame edges, and
  // 639 less 39 for caption and bottom frame.
  Window* make(std::int32_t width = 816, std::int32_t height = 639) {
    window_ = createWindow(0, "TestWindow", "Title", kCaptioned, kUseDefault, kUseDefault, width, height, nullptr,
                           nullptr, nullptr);
    return window_;
  }

  Window* window_ = nullptr;
};

// ---- Invalid input ----

TEST_F(WindowMessageTest, ClassRegistrationRefusesBadAndDuplicateNames) {
  WindowClass windowClass;
  windowClass.procedure = &recordingProcedure;
  EXPECT_FALSE(registerClass(windowClass));  // no name
  windowClass.name = "";
  EXPECT_FALSE(registerClass(windowClass));
  // SetUp already holds "TestWindow", so this is refused as a duplicate.
  windowClass.name = "testwindow";  // the same name in other letter case
  EXPECT_FALSE(registerClass(windowClass));
  // One character over the limit, the shortest name that is too long.
  const std::string longName(kMaxClassName + 1, 'c');
  windowClass.name = longName.c_str();
  EXPECT_FALSE(registerClass(windowClass));
  // The name is acceptable here, which leaves the null procedure as the reason for refusal.
  windowClass.name = "NoProcedure";
  windowClass.procedure = nullptr;
  EXPECT_FALSE(registerClass(windowClass));
  EXPECT_FALSE(unregisterClass("Unknown"));
  EXPECT_EQ(createWindow(0, "Unknown", "t", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(createWindow(0, nullptr, "t", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowMessageTest, UnknownWindowsAreRefusedQuietly) {
  Window plain(0, 0, 10, 10, 0);  // built directly: no procedure
  EXPECT_FALSE(isWindow(&plain));
  EXPECT_FALSE(destroyWindow(&plain));
  EXPECT_EQ(sendMessage(&plain, kWmChar, 'x', 0), 0);
  EXPECT_EQ(sendMessage(nullptr, kWmChar, 'x', 0), 0);
  // Starts with text so that the empty result shows the failed query wrote a terminator.
  char title[8] = "junk";
  EXPECT_EQ(windowTitle(&plain, title, sizeof(title)), 0u);
  EXPECT_STREQ(title, "");
  EXPECT_FALSE(trackMouseLeave(&plain));
  EXPECT_FALSE(showWindow(nullptr, kShow));
  EXPECT_TRUE(received.empty());
}

TEST(DropFiles, QueriesStayInsideTheCallersBuffer) {
  const char* paths[] = {"/data/resource/a.dds", nullptr};
  DropHandle drop = createDropFiles(paths, 2);
  // The index 0xFFFFFFFF asks for the number of paths; the null entry counts too, hence 2.
  EXPECT_EQ(dragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
  // A null buffer asks for the path's length without its terminator, 20 characters here.
  EXPECT_EQ(dragQueryFile(drop, 0, nullptr, 0), 20u);
  char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  // Eight bytes hold seven characters and the terminator, and the return value is the number
  // copied, not the full length.
  EXPECT_EQ(dragQueryFile(drop, 0, buffer, sizeof(buffer)), 7u);
  EXPECT_STREQ(buffer, "/data/r");
  // A real buffer of size 0 yields 0, unlike the null buffer above, which yields the length.
  EXPECT_EQ(dragQueryFile(drop, 0, buffer, 0), 0u);
  EXPECT_EQ(dragQueryFile(drop, 1, nullptr, 0), 0u);  // a null path is empty
  EXPECT_EQ(dragQueryFile(drop, 2, buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(dragQueryFile(nullptr, 0, buffer, sizeof(buffer)), 0u);
  dragFinish(drop);
  dragFinish(nullptr);
}

// ---- Scenarios ----

TEST_F(WindowMessageTest, CreatedWindowsKeepTheirProcedureTitleAndRectangle) {
  Window* window = make();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(isWindow(window));
  EXPECT_EQ(windowProcedure(window), &recordingProcedure);
  char text[4];
  EXPECT_EQ(windowTitle(window, text, sizeof(text)), 5u);  // full length; the copy is cut
  EXPECT_STREQ(text, "Tit");
  // kUseDefault places the window at 0, 0.
  EXPECT_EQ(window->windowRect(), (Rect{0, 0, 816, 639}));
  EXPECT_EQ(window->clientRect().width(), 816 - 2 * kFrameWidth);
  EXPECT_EQ(window->clientRect().height(), 639 - kCaptionHeight - kFrameWidth);
  EXPECT_EQ(sendMessage(window, kWmChar, 'q', 7), kWmChar + 1000);
  // A count of one also shows that creating the window sent nothing to the procedure.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].window, window);
  EXPECT_EQ(received[0].wParam, static_cast<WParam>('q'));
  EXPECT_EQ(received[0].lParam, 7);
}

TEST_F(WindowMessageTest, SizingSendsWmSizeOnlyWhenTheClientAreaChanges) {
  Window* window = make();
  // kSwpNoSize makes the two zero sizes ignored, so this only moves the window.
  setWindowPos(window, 50, 60, 0, 0, kSwpNoSize);
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(window->windowRect().left, 50);
  // kSwpNoMove keeps 50, 60, so the right edge becomes 50 + 1016 = 1066 and the bottom 60 + 839 =
  // 899. The client area of 1000 x 800 travels in the low and high words of lParam.
  setWindowPos(window, 0, 0, 1016, 839, kSwpNoMove);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, kWmSize);
  EXPECT_EQ(loWord(static_cast<std::uintptr_t>(received[0].lParam)), 1000u);
  EXPECT_EQ(hiWord(static_cast<std::uintptr_t>(received[0].lParam)), 800u);
  EXPECT_EQ(window->windowRect(), (Rect{50, 60, 1066, 899}));
  setWindowPos(window, 0, 0, 1016, 839, kSwpNoMove);
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(WindowMessageTest, FocusAndShowing) {
  Window* window = make();
  // showWindow returns whether the window was visible before the call, not whether it succeeded.
  EXPECT_FALSE(showWindow(window, kShow));
  EXPECT_TRUE(showWindow(window, kShow));
  EXPECT_NE(window->style() & kStyleVisible, 0u);
  // Drops the focus and earlier messages first, so that the next setFocus is a real change and its
  // message is counted alone.
  setFocus(nullptr);
  received.clear();
  EXPECT_EQ(setFocus(window), nullptr);
  EXPECT_EQ(setFocus(window), window);  // no change: no second message
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, kWmSetFocus);
  EXPECT_EQ(focusWindow(), window);
  EXPECT_TRUE(showWindow(window, kShowHide));
  EXPECT_EQ(window->style() & kStyleVisible, 0u);
}

TEST_F(WindowMessageTest, QueueDeliversInOrderAndQuitIsAThreadMessage) {
  Window* window = make();
  postMessage(window, kWmChar, 'a', 0);
  postMessage(window, kWmChar, 'b', 0);
  postQuitMessage(3);
  Message message;
  ASSERT_TRUE(peekMessage(&message, false));  // looking does not remove
  EXPECT_EQ(message.wParam, static_cast<WParam>('a'));
  std::vector<std::uint32_t> order;
  while (peekMessage(&message, true)) {
    translateMessage(message);
    if (message.message == kWmQuit) {
      EXPECT_EQ(message.window, nullptr);
      EXPECT_EQ(message.wParam, 3u);
      // With no window there is no procedure to call, so dispatch answers 0 and `received` stays
      // at the two characters.
      EXPECT_EQ(dispatchMessage(message), 0);
    } else {
      dispatchMessage(message);
    }
    order.push_back(message.message);
  }
  EXPECT_EQ(order, (std::vector<std::uint32_t>{kWmChar, kWmChar, kWmQuit}));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].wParam, static_cast<WParam>('b'));
}

TEST_F(WindowMessageTest, AFullQueueDropsFurtherPosts) {
  // Fills the queue exactly to its limit; the next post must then fail.
  for (std::size_t i = 0; i < kMaxQueuedMessages; ++i) ASSERT_TRUE(postMessage(nullptr, kWmNull, i, 0));
  EXPECT_FALSE(postMessage(nullptr, kWmNull, 0, 0));
  clearMessageQueue();
  Message message;
  EXPECT_FALSE(peekMessage(&message, true));
}

TEST_F(WindowMessageTest, DefaultProcedureClosesWindowsAndStartsTheScreenSaver) {
  Window* window = make();
  const std::uint32_t saver = screenSaverStartCount();
  // The added 0x2 checks that the low bits of the command do not stop it from being recognised.
  sendMessage(window, kWmSysCommand, kScScreenSave | 0x2, 0);
  EXPECT_EQ(screenSaverStartCount(), saver + 1);
  sendMessage(window, kWmClose, 0, 0);
  EXPECT_FALSE(isWindow(window));  // closed by the default procedure, WM_DESTROY sent first
  // Keeps TearDown from being handed the pointer of a closed window.
  window_ = nullptr;
  // System command, close, then the destroy message sent while the close was being handled. The
  // log holds only two because the recording procedure does not forward the destroy message.
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[2].message, kWmDestroy);
  const std::vector<Message> log = defaultLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].message, kWmClose);
}

TEST_F(WindowMessageTest, MouseLeaveRequestsAreCounted) {
  Window* window = make();
  EXPECT_TRUE(trackMouseLeave(window));
  EXPECT_TRUE(trackMouseLeave(window));
  EXPECT_EQ(mouseLeaveTrackCount(window), 2u);
}

}  // namespace
}  // namespace platform::window
