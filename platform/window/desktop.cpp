/*
 * Models one process-wide desktop as fixed arrays and counters behind a single mutex. Each list is
 * valid up to its count, and entries beyond it are leftovers. The foreground pointer is borrowed:
 * setForegroundWindow and activateWindow set it, and forgetWindow has to clear it before the
 * window dies, because the foreground rule reads a thread id through it. Thread ids come from an
 * atomic counter outside the lock.
 */
#include "platform/window/desktop.h"

#include "platform/window/display.h"

#include <atomic>
#include <mutex>

namespace platform::window {
namespace {

constexpr std::uint32_t kMaxAttachments = 64;

// An unordered pair of thread ids: lookups match it in both directions, so attaching 1 to 2 also
// attaches 2 to 1.
struct Attachment {
  std::uint32_t a;
  std::uint32_t b;
};

struct Desktop {
  std::mutex mutex;
  Rect monitors[kMaxMonitors];
  std::uint32_t monitorCount = 0;
  DisplayMode modes[kMaxDisplayModes];
  std::uint32_t modeCount = 0;
  Window* foreground = nullptr;
  std::uint32_t refusedForeground = 0;
  Attachment attachments[kMaxAttachments];
  std::uint32_t attachmentCount = 0;
  std::uint32_t lockTimeout = 0;
  std::int32_t cursorCount = 0;
  std::int32_t cursorX = 0;
  std::int32_t cursorY = 0;

  // Runs without the mutex, which is fine here because the static in desktop() is constructed by
  // one thread while others wait for it.
  Desktop() { resetLocked(); }

  void resetLocked() {
    monitors[0] = Rect{0, 0, 1920, 1080};
    monitorCount = 1;
    modes[0] = DisplayMode{1920, 1080};
    modeCount = 1;
    foreground = nullptr;
    refusedForeground = 0;
    attachmentCount = 0;
    lockTimeout = 200000;
    cursorCount = 0;
    cursorX = 0;
    cursorY = 0;
  }

  bool attachedLocked(std::uint32_t a, std::uint32_t b) const {
    for (std::uint32_t i = 0; i < attachmentCount; ++i) {
      const Attachment& entry = attachments[i];
      if ((entry.a == a && entry.b == b) || (entry.a == b && entry.b == a)) return true;
    }
    return false;
  }
};

Desktop& desktop() {
  static Desktop instance;
  return instance;
}

// Starts at 1 so that 0 can mean no thread; attachThreadInput refuses 0 for that reason.
std::atomic<std::uint32_t> nextThreadId{1};

}  // namespace

void resetDesktop() {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.resetLocked();
}

void setMonitors(const Rect* monitors, std::uint32_t count) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.monitorCount = 0;
  // A null array leaves the count at 0, which describes a desktop without monitors.
  for (std::uint32_t i = 0; monitors && i < count && i < kMaxMonitors; ++i) d.monitors[d.monitorCount++] = monitors[i];
}

std::uint32_t monitorCount() {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.monitorCount;
}

bool monitor(std::uint32_t index, Rect* out) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (index >= d.monitorCount || !out) return false;
  *out = d.monitors[index];
  return true;
}

void setDisplayModes(const DisplayMode* modes, std::uint32_t count) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.modeCount = 0;
  for (std::uint32_t i = 0; modes && i < count && i < kMaxDisplayModes; ++i) d.modes[d.modeCount++] = modes[i];
}

bool displayMode(std::uint32_t index, DisplayMode* out) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (index >= d.modeCount || !out) return false;
  *out = d.modes[index];
  return true;
}

std::uint32_t currentThreadId() {
  // Initialised once per thread, at its first call. Relaxed order suffices, as the ids need to be
  // distinct but publish no other data.
  thread_local const std::uint32_t id = nextThreadId.fetch_add(1, std::memory_order_relaxed);
  return id;
}

Window* foregroundWindow() {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.foreground;
}

bool setForegroundWindow(Window* window) {
  if (!window) return false;
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  // The tests run left to right, so the foreground window's thread id is read after the null check
  // has passed.
  const bool allowed = !d.foreground || d.foreground->threadId() == window->threadId() ||
                       d.attachedLocked(d.foreground->threadId(), window->threadId()) || d.lockTimeout == 0;
  if (!allowed) {
    ++d.refusedForeground;
    return false;
  }
  d.foreground = window;
  return true;
}

void activateWindow(Window* window) {
  if (!window) return;
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.foreground = window;
}

std::uint32_t refusedForegroundCount() {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.refusedForeground;
}

void forgetWindow(Window* window) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  // Destroying a background window must not take the foreground from another one, hence the
  // comparison.
  if (d.foreground == window) d.foreground = nullptr;
}

bool attachThreadInput(std::uint32_t a, std::uint32_t b, bool attach) {
  if (a == 0 || b == 0 || a == b) return false;
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  for (std::uint32_t i = 0; i < d.attachmentCount; ++i) {
    const Attachment& entry = d.attachments[i];
    if ((entry.a == a && entry.b == b) || (entry.a == b && entry.b == a)) {
      // A pair is stored once however often it is attached, so a single detach undoes repeated
      // attaches.
      if (attach) return true;
      // The last entry fills the gap, so order is not kept: removing entry 0 of 3 copies entry 2
      // into it and leaves a count of 2.
      d.attachments[i] = d.attachments[--d.attachmentCount];
      return true;
    }
  }
  if (!attach || d.attachmentCount == kMaxAttachments) return false;
  d.attachments[d.attachmentCount++] = Attachment{a, b};
  return true;
}

bool isThreadInputAttached(std::uint32_t a, std::uint32_t b) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.attachedLocked(a, b);
}

std::uint32_t foregroundLockTimeout() {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.lockTimeout;
}

void setForegroundLockTimeout(std::uint32_t milliseconds) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.lockTimeout = milliseconds;
}

std::int32_t showCursor(bool show) {
  Desktop& d = desktop();
  std::int32_t count;
  {
    // The lock covers just the count and is released before showPointer, which takes the display's
    // lock. showOnDisplay holds that lock while it calls setMonitors, so nesting them the other
    // way round here could deadlock.
    std::lock_guard<std::mutex> lock(d.mutex);
    // Calls add up: two hides from 0 give -2, and it takes two shows to make the cursor visible
    // again.
    d.cursorCount += show ? 1 : -1;
    count = d.cursorCount;
  }
  // The windows on a display show the pointer as the count says.
  if (isDisplayConnected()) detail::showPointer(count >= 0);
  return count;
}

std::int32_t cursorDisplayCount() {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.cursorCount;
}

void setCursorPosition(std::int32_t x, std::int32_t y) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.cursorX = x;
  d.cursorY = y;
}

void cursorPosition(std::int32_t* x, std::int32_t* y) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (x) *x = d.cursorX;
  if (y) *y = d.cursorY;
}

}  // namespace platform::window
