#pragma once
// The desktop of the headless window stand-in: the monitors, the display
// modes of the display device, the foreground window with the rules that
// guard it, thread input attachment, and the mouse cursor.
//
// One desktop per process, as the system has. Tests describe it with the
// setters and restore it with resetDesktop: one monitor (0, 0, 1920, 1080),
// one display mode 1920 x 1080, no foreground window, the cursor shown
// (display count 0) at (0, 0), foreground-lock time-out 200,000 ms, no
// attached threads.
//
// Threads: every function may be called from any thread; each call is
// atomic.

#include <cstdint>

#include "platform/window/window.h"

namespace platform::window {

struct DisplayMode {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

void resetDesktop();

// Monitors in enumeration order (at most kMaxMonitors; more are dropped).
inline constexpr std::uint32_t kMaxMonitors = 16;
void setMonitors(const Rect* monitors, std::uint32_t count);
std::uint32_t monitorCount();
// False when index is past the last monitor.
bool monitor(std::uint32_t index, Rect* out);

// Display modes of the current display device, in enumeration order (at most
// kMaxDisplayModes; more are dropped).
inline constexpr std::uint32_t kMaxDisplayModes = 256;
void setDisplayModes(const DisplayMode* modes, std::uint32_t count);
// The mode at index; false past the last one (how enumeration ends).
bool displayMode(std::uint32_t index, DisplayMode* out);

// A small nonzero id of the calling thread, fixed for its life.
std::uint32_t currentThreadId();

// The foreground window, or null.
Window* foregroundWindow();
// Makes window the foreground window when the foreground rule allows it (no
// foreground window; the same thread; attached input; lock time-out 0);
// false, counted, otherwise. Null is refused.
bool setForegroundWindow(Window* window);
std::uint32_t refusedForegroundCount();
// The user brought window to the front (its display gave it the focus): it
// becomes the foreground window whatever the foreground rule says. Null is
// ignored.
void activateWindow(Window* window);
// Called by ~Window: the window is no longer foreground.
void forgetWindow(Window* window);

// Attaches (or detaches) the input of thread a to thread b. False when
// either id is 0 or they are equal, or when detaching a pair that is not
// attached.
bool attachThreadInput(std::uint32_t a, std::uint32_t b, bool attach);
bool isThreadInputAttached(std::uint32_t a, std::uint32_t b);

std::uint32_t foregroundLockTimeout();
void setForegroundLockTimeout(std::uint32_t milliseconds);

// Adds 1 (show) or -1 (hide) to the cursor's display count and returns the
// new count; the cursor is visible while the count is 0 or more.
std::int32_t showCursor(bool show);
std::int32_t cursorDisplayCount();
void setCursorPosition(std::int32_t x, std::int32_t y);
void cursorPosition(std::int32_t* x, std::int32_t* y);

}  // namespace platform::window
