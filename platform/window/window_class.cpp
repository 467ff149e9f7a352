/*
 * Keeps one process-wide registry of window classes and live windows, with the text, procedure and
 * focus state that Window itself does not hold. A class is registered first; createWindow then
 * copies its procedure into a record keyed by the new window's address, and later queries go
 * through that record until destroyWindow erases it. One non-recursive mutex guards the registry,
 * so messages and display updates go out after it is released: a window procedure may call back
 * into these functions.
 */
#include "platform/window/window_class.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/window/display.h"
#include "platform/window/message.h"

namespace platform::window {
namespace {

struct WindowRecord {
  std::string className;
  std::string title;
  // Copied from the class at creation, so unregistering the class leaves existing windows with
  // their procedure.
  WindowProc procedure = nullptr;
  std::uint32_t mouseLeaveTracks = 0;
};

struct Registry {
  std::mutex mutex;
  // Keyed by the lower-case name.
  std::map<std::string, WindowClass> classes;
  // Keyed by address alone: a lookup compares pointers without reading the window, so isWindow can
  // take a pointer whose window is gone.
  std::map<const Window*, WindowRecord> windows;
  Window* focus = nullptr;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// Folds only ASCII A to Z, whatever the locale; other bytes stay as they are. The text must not be
// null.
std::string lowerCase(const char* text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Returns the full length even when the copy is cut, so a null out or zero capacity asks for the
// length alone. With capacity 4, "hello" is stored as "hel" plus the terminator and 5 is returned.
std::size_t copyText(const std::string& text, char* out, std::size_t capacity) {
  if (out && capacity > 0) {
    const std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
  }
  return text.size();
}

// The frame size (window minus client) a window of style has.
void frameSize(std::uint32_t style, std::int32_t* width, std::int32_t* height) {
  const Rect frame = Window::frameOf(style);
  *width = frame.left + frame.right;
  *height = frame.top + frame.bottom;
}

}  // namespace

bool registerClass(const WindowClass& windowClass) {
  if (!windowClass.name || windowClass.name[0] == '\0' || !windowClass.procedure) return false;
  if (std::strlen(windowClass.name) > kMaxClassName) return false;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const std::string key = lowerCase(windowClass.name);
  // Names differing only in case collide: after "Main", "MAIN" is refused and the first
  // registration stays.
  if (r.classes.count(key) != 0) return false;
  WindowClass stored = windowClass;
  stored.name = nullptr;  // the caller's text is not kept
  r.classes.emplace(key, stored);
  return true;
}

bool unregisterClass(const char* name) {
  if (!name) return false;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.classes.erase(lowerCase(name)) != 0;
}

Window* createWindow(std::uint32_t exStyle, const char* className, const char* title, std::uint32_t style,
                     std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Window* /*parent*/,
                     void* /*menu*/, void* /*param*/) {
  if (!className) return nullptr;
  WindowRecord record;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto found = r.classes.find(lowerCase(className));
    if (found == r.classes.end()) return nullptr;
    record.procedure = found->second.procedure;
  }
  record.className = className;
  if (title) record.title.assign(title, strnlen(title, kMaxTitle));
  // A default x discards the given y too, as a default width does the height below.
  if (x == kUseDefault) x = 0, y = 0;
  if (width == kUseDefault) width = 0, height = 0;
  std::int32_t frameWidth = 0;
  std::int32_t frameHeight = 0;
  frameSize(style, &frameWidth, &frameHeight);
  // The caller gives the outer size, while Window takes the client size. A captioned 800 x 600
  // window has a frame of 8 + 8 by 31 + 8, leaving a client area of 784 x 561.
  Window* window = new Window(x, y, width - frameWidth, height - frameHeight, style);
  window->setExStyle(exStyle);
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.windows.emplace(window, std::move(record));
  return window;
}

bool destroyWindow(Window* window) {
  if (!isWindow(window)) return false;
  // Sent while the record and the window still exist, so the procedure can still query both.
  sendMessage(window, kWmDestroy, 0, 0);
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.windows.erase(window) == 0) return false;  // destroyed from its own WM_DESTROY
    // Cleared before the delete so that focusWindow cannot return the deleted window.
    if (r.focus == window) r.focus = nullptr;
  }
  delete window;
  return true;
}

bool isWindow(const Window* window) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return window && r.windows.count(window) != 0;
}

WindowProc windowProcedure(const Window* window) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto found = r.windows.find(window);
  return found == r.windows.end() ? nullptr : found->second.procedure;
}

// An unknown window reads as an empty title with length 0, the same as a window without one.
std::size_t windowTitle(const Window* window, char* out, std::size_t capacity) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto found = r.windows.find(window);
  return copyText(found == r.windows.end() ? std::string() : found->second.title, out, capacity);
}

bool setWindowTitle(Window* window, const char* title) {
  if (!title) return false;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto found = r.windows.find(window);
    if (found == r.windows.end()) return false;
    found->second.title.assign(title, strnlen(title, kMaxTitle));
  }
  if (window->onDisplay()) detail::windowChanged(window);
  return true;
}

std::size_t windowClassName(const Window* window, char* out, std::size_t capacity) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto found = r.windows.find(window);
  return copyText(found == r.windows.end() ? std::string() : found->second.className, out, capacity);
}

// Every command except kShowHide sets the visible bit. The result is the earlier visibility, so
// false means either hidden before or not a registered window.
bool showWindow(Window* window, std::int32_t command) {
  if (!isWindow(window)) return false;
  const std::uint32_t style = window->style();
  const bool wasVisible = (style & kStyleVisible) != 0;
  window->setStyle(command == kShowHide ? (style & ~kStyleVisible) : (style | kStyleVisible));
  return wasVisible;
}

Window* setFocus(Window* window) {
  Window* previous = nullptr;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    previous = r.focus;
    // Focusing the window that already has focus sends no message.
    if (previous == window) return previous;
    r.focus = window;
  }
  // The new window learns which one had focus before, possibly null; the previous window is sent
  // nothing here. A null window just clears the focus.
  if (window) sendMessage(window, kWmSetFocus, reinterpret_cast<WParam>(previous), 0);
  return previous;
}

Window* focusWindow() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.focus;
}

bool setWindowPos(Window* window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::uint32_t flags) {
  if (!window) return false;
  // Taken before any change, since the size message below depends on the client size differing.
  const Rect clientBefore = window->clientRect();
  if ((flags & kSwpNoMove) == 0) window->move(x, y);
  if ((flags & kSwpNoSize) == 0) {
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    frameSize(window->style(), &frameWidth, &frameHeight);
    // The frame comes from the current style, so a style set earlier takes effect here. A
    // frameless 800 x 600 window made captioned and given 800 x 600 again shrinks its client area
    // to 784 x 561, and kWmSize is sent although the outer size is the same.
    window->setClientSize((width > 0 ? width : 0) - frameWidth, (height > 0 ? height : 0) - frameHeight);
  }
  const Rect client = window->clientRect();
  if (client.width() != clientBefore.width() || client.height() != clientBefore.height()) {
    sendMessage(window, kWmSize, 0, makeLParam(client.width(), client.height()));
  }
  return true;
}

// Only counts the request in the window's record; mouseLeaveTrackCount reads the total back.
bool trackMouseLeave(Window* window) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto found = r.windows.find(window);
  if (found == r.windows.end()) return false;
  ++found->second.mouseLeaveTracks;
  return true;
}

std::uint32_t mouseLeaveTrackCount(const Window* window) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto found = r.windows.find(window);
  return found == r.windows.end() ? 0 : found->second.mouseLeaveTracks;
}

}  // namespace platform::window
