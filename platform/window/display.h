#pragma once
// The display: the windows of the stand-in shown as real windows of an X
// server, when the environment names one (DISPLAY) and it can be reached.
// Without one nothing here does anything and the stand-in stays headless.
//
// A window given to the display (showOnDisplay; the graphics device gives
// it its main window) gets an X window that follows it: mapped while the
// window has kStyleVisible, decorated while it has a caption, at its client
// area's position and size (which the user cannot change), with its title;
// full screen (the window manager's full-screen state) while its client
// area covers the whole screen. Every frame presented to it is drawn in the
// X window, fitted to the X window's size when the sizes differ (as large
// as fits with its aspect kept, centred between black bars, the nearest
// texel for each pixel), and drawn again when the X server asks
// (exposure). A window manager that sizes the X window all the same gets
// the next frame fitted to the new size, and pointer positions mapped back
// through the same fit into the client area; the window itself keeps its
// size. While windows
// are on the display the desktop has one monitor and one display mode: the
// X screen.
//
// What happens in the X windows comes back as the stand-in's messages and
// device state, when the message queue is read (peekMessage runs the
// display's events whenever the queue is empty, on the pumping thread):
// - the window manager's close request: WM_CLOSE posted;
// - focus: the window becomes the foreground window (the user's choice is
//   not subject to the foreground rule) and gets WM_ACTIVATE (WA_ACTIVE)
//   and WM_SETFOCUS, sent; losing it: WM_ACTIVATE (WA_INACTIVE), the
//   window stops being the foreground window and every key and button of
//   the display counts as released;
// - minimise and restore (the window manager unmaps or iconifies it, or
//   maps it again): WM_SIZE with kSizeMinimized (size 0) or kSizeRestored
//   (the client size), sent;
// - keys: WM_KEYDOWN / WM_KEYUP posted (virtual key; scan code, extended
//   bit, previous state and transition in LParam, as the system packs
//   them), the key's slot in the display's keyboard state (keymap.h maps
//   the symbols), and the text the key types: ASCII and control characters
//   as WM_CHAR, other characters as their UTF-16 units in the IME's
//   character report (kWmImeReportChar with LParam 255), so that the text
//   input box takes any character. Delete types nothing. Held keys repeat
//   as further WM_KEYDOWN (and characters) without releases between;
// - the mouse: WM_MOUSEMOVE, the button messages (left, right, middle) and
//   WM_MOUSEWHEEL (120 a notch, screen position) posted, WM_MOUSELEAVE when
//   it leaves; the cursor position (desktop.h) follows it, and the
//   display's mouse state adds up its movement, wheel and buttons 0..4
//   (left, right, middle, back, forward).
// platform/input's keyboard and mouse read the display's state beside the
// virtual board's (readDisplayKeys, takeDisplayMouse).
//
// The pointer is hidden over the windows on the display while the cursor's
// display count (desktop.h) is below 0; it is not moved by the desktop's
// cursor position (the game's recentring), whose moves it does not report.
//
// A display that goes away (the X server ends) takes its windows off
// quietly: each gets WM_CLOSE posted, as if its close box had been used.
//
// Threads: every function may be called from any thread; the display's
// lock serialises every X call and is never held while a window procedure
// runs or a message is posted.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/window/png.h"
#include "platform/window/window.h"

namespace platform::window {

// Connects to the display that DISPLAY names, once; true while connected.
// An unset DISPLAY or an unreachable server answers false (a server that
// cannot be reached is reported once on standard error).
bool connectDisplay();
bool isDisplayConnected();
// Takes every window off the display and closes the connection; the next
// connectDisplay reads DISPLAY again. Windows stay, headless.
void disconnectDisplay();

// The display's refresh rate in Hz: the X screen's as RandR reports it, or
// kDefaultRefreshHz where it reports none (no display, no RandR, a rate of
// 0).
inline constexpr std::int32_t kDefaultRefreshHz = 60;
std::int32_t refreshRateHz();

// Gives window an X window (connecting first); false without a display.
bool showOnDisplay(Window* window);
// The X window of a window on the display (for tests: screenshots and
// synthetic events), 0 for any other.
std::uint64_t displayWindowId(const Window* window);
// Frames whose drawing in the window's X window has begun, and those the X
// server has taken (drawn). Read drawn, look at the X window, then read
// begun: when the two readings are equal, what was seen is frame number
// drawn (every frame the window shows is drawn, from the first one it
// showed on the display). width and height are the size of the area the
// frame last drawn filled: the X window's size as the window last heard it,
// which lags a resize until its notice is read.
struct DisplayedFrames {
  std::uint64_t begun = 0;
  std::uint64_t drawn = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
DisplayedFrames displayedFrames(const Window* window);

// The display's keyboard state: ORs 0x80 into the slot (256 of them, by
// scan code) of every key held in a window on the display, and of every
// key pressed there since the last call (a press and release between two
// reads is read once as held).
void readDisplayKeys(std::uint8_t* keys);
// The display's mouse: movement and wheel since the last call, buttons as
// they are now or pressed since the last call (0x80 = down).
struct DisplayMouse {
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  std::int32_t wheel = 0;
  std::uint8_t buttons[8] = {};
};
DisplayMouse takeDisplayMouse();

namespace detail {
// Called by the window stand-in for windows on the display.
void windowChanged(Window* window);
void windowGone(Window* window);
void showFrame(Window* window, const Picture& picture);
// Shows a frame of width x height whose pixels its presenter writes
// straight into the X window's (write gets them as 0x00RRGGBB words, the
// first of each row pitch words after the one before): where the X window
// is that size and its visual takes such words. False, and nothing
// shown, otherwise (the frame then goes through showFrame).
bool showFramePixels(Window* window, std::uint32_t width, std::uint32_t height,
                     const std::function<void(std::uint32_t* pixels, std::size_t pitch)>& write);
// Called by the desktop when the cursor's display count crosses 0.
void showPointer(bool shown);
}  // namespace detail

}  // namespace platform::window
