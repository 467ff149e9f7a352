#pragma once
// Window classes and the windows made from them: the stand-in for class
// registration, window creation with a stored window procedure, destruction,
// showing, focus and placement.
//
// A window made by createWindow is an ordinary Window (window.h) that also
// has a class, a title and the class's window procedure; messages sent to it
// (message.h) call that procedure. Windows built directly with the Window
// constructor have no procedure.
//
// Threads: every function may be called from any thread; the registry is
// guarded by one lock that is never held while a window procedure runs.

#include <cstddef>
#include <cstdint>

#include "platform/window/window.h"

namespace platform::window {

// The parameter and result words of a message.
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// A window procedure: the window, the message number and its two words.
using WindowProc = LResult (*)(Window* window, std::uint32_t message, WParam wParam, LParam lParam);

// Class style: one device context per window (has no further effect here).
inline constexpr std::uint32_t kClassStyleOwnDc = 0x20;
// A position or size left to the system: 0.
inline constexpr std::int32_t kUseDefault = static_cast<std::int32_t>(0x80000000u);
// Longest class name and title kept, in bytes (terminator excluded); longer
// ones are refused (class) or cut (title).
inline constexpr std::size_t kMaxClassName = 255;
inline constexpr std::size_t kMaxTitle = 255;

struct WindowClass {
  const char* name = nullptr;
  WindowProc procedure = nullptr;
  std::uint32_t style = 0;
};

// False for a null, empty or too long name, a null procedure, or a name
// already registered (names compare without regard to ASCII letter case).
bool registerClass(const WindowClass& windowClass);
// False when no class has that name.
bool unregisterClass(const char* name);

// A window of a registered class, null for an unknown class. x, y, width and
// height are the window rectangle (frame included) as the style gives it;
// kUseDefault positions at (0, 0) and sizes to 0. The window belongs to the
// calling thread. parent, menu and param are not used.
Window* createWindow(std::uint32_t exStyle, const char* className, const char* title, std::uint32_t style,
                     std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Window* parent,
                     void* menu, void* param);
// Sends WM_DESTROY to the window's procedure, then deletes the window. False
// for a window createWindow did not make (or that is already destroyed).
bool destroyWindow(Window* window);
// True while the window made by createWindow exists.
bool isWindow(const Window* window);
// The window's procedure, null for a window createWindow did not make.
WindowProc windowProcedure(const Window* window);
// Copies the title (cut to capacity - 1 bytes, always terminated); returns
// its full length, 0 for an unknown window (out then holds the empty text).
std::size_t windowTitle(const Window* window, char* out, std::size_t capacity);
// Replaces the title (cut to kMaxTitle bytes); false for an unknown window
// or a null title.
bool setWindowTitle(Window* window, const char* title);
// Copies the class name as windowTitle does.
std::size_t windowClassName(const Window* window, char* out, std::size_t capacity);

// showWindow commands.
inline constexpr std::int32_t kShowHide = 0;
inline constexpr std::int32_t kShowNormal = 1;
inline constexpr std::int32_t kShow = 5;
// Shows or hides the window (the kStyleVisible bit); returns whether it was
// visible before. False for an unknown window.
bool showWindow(Window* window, std::int32_t command);

// Gives the keyboard focus to window (null: to none) and sends it
// WM_SETFOCUS with the previous focus window as WParam when the focus
// changes. Returns the previous focus window.
Window* setFocus(Window* window);
Window* focusWindow();

// setWindowPos flags.
inline constexpr std::uint32_t kSwpNoSize = 0x1;
inline constexpr std::uint32_t kSwpNoMove = 0x2;
inline constexpr std::uint32_t kSwpNoZOrder = 0x4;
// Moves (unless kSwpNoMove) and sizes (unless kSwpNoSize) the window
// rectangle (frame included, negative sizes count as 0). When the client
// size changes, sends WM_SIZE (WParam 0, LParam client width | height << 16)
// to the window's procedure. False for a null window.
bool setWindowPos(Window* window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::uint32_t flags);

// Mouse-leave tracking (the flag of the system's mouse-event tracking); each
// request is counted per window. False for a window createWindow did not
// make.
bool trackMouseLeave(Window* window);
std::uint32_t mouseLeaveTrackCount(const Window* window);

}  // namespace platform::window
