#pragma once
// Window messages: the message numbers the engine's window procedure
// handles, sending a message to a window's procedure, the message queue the
// application pumps (post, peek, translate, dispatch, the quit message), the
// default window procedure, and dropped files.
//
// There is one message queue for the process: the application pumps it on
// its first thread, and tests inject messages either with sendMessage (the
// procedure runs at once, as for a message the system sends) or with
// postMessage and the pump.
//
// The default window procedure logs every message that reaches it (see
// defaultLog) and, like the system's, destroys a window on WM_CLOSE; a
// WM_SYSCOMMAND that reaches it with SC_SCREENSAVE or SC_MONITORPOWER counts
// as the screen saver or the display power-off having started.
//
// Threads: every function may be called from any thread; no lock is held
// while a window procedure runs.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window/window_class.h"

namespace platform::window {

// Message numbers.
inline constexpr std::uint32_t kWmNull = 0x0000;
inline constexpr std::uint32_t kWmDestroy = 0x0002;
inline constexpr std::uint32_t kWmSize = 0x0005;
inline constexpr std::uint32_t kWmActivate = 0x0006;
inline constexpr std::uint32_t kWmSetFocus = 0x0007;
inline constexpr std::uint32_t kWmClose = 0x0010;
inline constexpr std::uint32_t kWmQuit = 0x0012;
inline constexpr std::uint32_t kWmInputLangChange = 0x0051;
inline constexpr std::uint32_t kWmKeyDown = 0x0100;
inline constexpr std::uint32_t kWmKeyUp = 0x0101;
inline constexpr std::uint32_t kWmChar = 0x0102;
inline constexpr std::uint32_t kWmImeStartComposition = 0x010D;
inline constexpr std::uint32_t kWmImeEndComposition = 0x010E;
inline constexpr std::uint32_t kWmImeComposition = 0x010F;
inline constexpr std::uint32_t kWmCommand = 0x0111;
inline constexpr std::uint32_t kWmSysCommand = 0x0112;
inline constexpr std::uint32_t kWmMouseMove = 0x0200;
inline constexpr std::uint32_t kWmLButtonDown = 0x0201;
inline constexpr std::uint32_t kWmLButtonUp = 0x0202;
inline constexpr std::uint32_t kWmLButtonDblClk = 0x0203;
inline constexpr std::uint32_t kWmRButtonDown = 0x0204;
inline constexpr std::uint32_t kWmRButtonUp = 0x0205;
inline constexpr std::uint32_t kWmRButtonDblClk = 0x0206;
inline constexpr std::uint32_t kWmMButtonDown = 0x0207;
inline constexpr std::uint32_t kWmMButtonUp = 0x0208;
inline constexpr std::uint32_t kWmMButtonDblClk = 0x0209;
inline constexpr std::uint32_t kWmMouseWheel = 0x020A;
inline constexpr std::uint32_t kWmDeviceChange = 0x0219;
inline constexpr std::uint32_t kWmDropFiles = 0x0233;
inline constexpr std::uint32_t kWmImeSetContext = 0x0281;
inline constexpr std::uint32_t kWmImeNotify = 0x0282;
inline constexpr std::uint32_t kWmMouseLeave = 0x02A3;
// The IME's private character report of the engine's text entry.
inline constexpr std::uint32_t kWmImeReportChar = 0x040A;

// WM_ACTIVATE states (the low word of WParam).
inline constexpr std::uint32_t kWaInactive = 0;
inline constexpr std::uint32_t kWaActive = 1;
inline constexpr std::uint32_t kWaClickActive = 2;

// WM_SIZE kinds (WParam).
inline constexpr std::uint32_t kSizeRestored = 0;
inline constexpr std::uint32_t kSizeMinimized = 1;

// Key and button state of the mouse messages (WParam), and the wheel's
// notch (WM_MOUSEWHEEL carries notches x kWheelDelta in WParam's high word).
inline constexpr std::uint32_t kMkLButton = 0x01;
inline constexpr std::uint32_t kMkRButton = 0x02;
inline constexpr std::uint32_t kMkShift = 0x04;
inline constexpr std::uint32_t kMkControl = 0x08;
inline constexpr std::uint32_t kMkMButton = 0x10;
inline constexpr std::int32_t kWheelDelta = 120;

// WM_SYSCOMMAND commands (WParam; its low four bits are the system's own).
inline constexpr std::uint32_t kScCommandMask = 0xFFF0;
inline constexpr std::uint32_t kScScreenSave = 0xF140;
inline constexpr std::uint32_t kScMonitorPower = 0xF170;
inline constexpr std::uint32_t kScMinimize = 0xF020;

// The low and high 16 bits of a word.
inline constexpr std::uint32_t loWord(std::uintptr_t value) { return static_cast<std::uint32_t>(value & 0xFFFF); }
inline constexpr std::uint32_t hiWord(std::uintptr_t value) {
  return static_cast<std::uint32_t>((value >> 16) & 0xFFFF);
}
// Two 16-bit halves packed into an LParam (low first), as a position is.
inline constexpr LParam makeLParam(std::int32_t low, std::int32_t high) {
  return static_cast<LParam>(static_cast<std::uint32_t>(low & 0xFFFF) |
                             (static_cast<std::uint32_t>(high & 0xFFFF) << 16));
}

struct Message {
  Window* window = nullptr;  // null: a message to the thread (WM_QUIT)
  std::uint32_t message = kWmNull;
  WParam wParam = 0;
  LParam lParam = 0;
};

// Calls the window's procedure now and returns its result; 0 when the window
// has no procedure.
LResult sendMessage(Window* window, std::uint32_t message, WParam wParam, LParam lParam);

// Appends the message to the queue. False when the queue holds
// kMaxQueuedMessages already (the message is dropped, as a full system queue
// drops it).
inline constexpr std::size_t kMaxQueuedMessages = 10000;
bool postMessage(Window* window, std::uint32_t message, WParam wParam, LParam lParam);
// Posts WM_QUIT with the exit code as WParam.
void postQuitMessage(std::int32_t exitCode);
// The oldest queued message into out, removing it when remove is true; false
// (out untouched) when the queue is empty after the message sources ran.
bool peekMessage(Message* out, bool remove);
// Turns key messages into character messages. There is no keyboard layout
// here, so nothing is translated: character messages are injected directly.
// Always false.
bool translateMessage(const Message& message);
// Calls the procedure of the message's window; 0 for thread messages and
// windows without a procedure.
LResult dispatchMessage(const Message& message);
// Empties the queue (tests).
void clearMessageQueue();

// A source of messages from outside the process (the display's events,
// the pads' devices): peekMessage runs every installed source, on its own
// thread, whenever the queue is empty, and looks again. A source posts or
// sends what it has and returns at once; it is never run while a lock of
// the queue is held. Adding a source twice keeps one; false for a null
// source or when kMaxMessageSources are installed.
using MessageSource = void (*)();
inline constexpr std::size_t kMaxMessageSources = 8;
bool addMessageSource(MessageSource source);
void removeMessageSource(MessageSource source);

// The default handling of a message (see the top of this file); returns 0.
LResult defWindowProc(Window* window, std::uint32_t message, WParam wParam, LParam lParam);
// Every message that reached defWindowProc, oldest first (the newest 4,096).
std::vector<Message> defaultLog();
void clearDefaultLog();
// Counts of system commands that reached defWindowProc and so started the
// screen saver or powered the display off.
std::uint32_t screenSaverStartCount();
std::uint32_t monitorPowerOffCount();

// Dropped files: the handle WM_DROPFILES carries in WParam.
struct DropFiles;
using DropHandle = DropFiles*;
// A handle holding copies of the paths (null entries count as empty paths).
DropHandle createDropFiles(const char* const* paths, std::uint32_t count);
// index 0xFFFFFFFF: the file count. Otherwise the length of path index
// (terminator excluded) when buffer is null; else copies the path, cut to
// capacity - 1 bytes and terminated, and returns the bytes copied. 0 for a
// null handle or an index past the end.
std::uint32_t dragQueryFile(DropHandle drop, std::uint32_t index, char* buffer, std::uint32_t capacity);
// Frees the handle; null is ignored.
void dragFinish(DropHandle drop);

}  // namespace platform::window
