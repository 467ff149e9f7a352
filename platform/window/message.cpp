/*
 * Keeps one process-wide message queue, filled by postMessage and drained by peekMessage, and
 * hands messages to window procedures through sendMessage and dispatchMessage. When a peek finds
 * the queue empty it runs the installed sources, which may post, and looks once more.
 * defWindowProc shares the queue's mutex for its log and counters. Neither the queue's lock nor
 * the sources' lock is held while a procedure or a source runs, so both may post, peek or change
 * the sources.
 */
#include "platform/window/message.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace platform::window {

struct DropFiles {
  std::vector<std::string> paths;
};

namespace {

constexpr std::size_t kMaxDefaultLog = 4096;

// One mutex guards all the fields, the default log and its counters as well as the messages.
struct Queue {
  std::mutex mutex;
  std::deque<Message> messages;
  std::deque<Message> defaultLog;
  std::uint32_t screenSaverStarts = 0;
  std::uint32_t monitorPowerOffs = 0;
};

Queue& queue() {
  static Queue instance;
  return instance;
}

struct Sources {
  std::mutex mutex;
  MessageSource sources[kMaxMessageSources] = {};
  // Read without the lock: a pump without sources costs nothing more.
  std::atomic<std::size_t> count{0};
};

Sources& sources() {
  static Sources instance;
  return instance;
}

// The sources are copied under the lock and called after it is released, so a source may add or
// remove sources without blocking on its own caller. A source removed while a copy is being run
// can therefore still be called once from that copy.
void runSources() {
  Sources& s = sources();
  if (s.count.load(std::memory_order_acquire) == 0) return;
  MessageSource copy[kMaxMessageSources];
  std::size_t n = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    n = s.count.load(std::memory_order_relaxed);
    std::copy_n(s.sources, n, copy);
  }
  for (std::size_t i = 0; i < n; ++i) copy[i]();
}

}  // namespace

LResult sendMessage(Window* window, std::uint32_t message, WParam wParam, LParam lParam) {
  WindowProc procedure = windowProcedure(window);
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

bool postMessage(Window* window, std::uint32_t message, WParam wParam, LParam lParam) {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  if (q.messages.size() >= kMaxQueuedMessages) return false;
  q.messages.push_back(Message{window, message, wParam, lParam});
  return true;
}

void postQuitMessage(std::int32_t exitCode) {
  // The cast through 32 bits fixes how a negative code is carried: -1 arrives as 0xFFFFFFFF,
  // without sign extension into a wider WParam.
  postMessage(nullptr, kWmQuit, static_cast<WParam>(static_cast<std::uint32_t>(exitCode)), 0);
}

bool peekMessage(Message* out, bool remove) {
  Queue& q = queue();
  // The first pass looks, then runs the sources if nothing was queued; the second only looks. A
  // source that posts nothing thus ends the call with false instead of a loop.
  for (int pass = 0; pass < 2; ++pass) {
    {
      std::lock_guard<std::mutex> lock(q.mutex);
      if (!q.messages.empty()) {
        if (out) *out = q.messages.front();
        if (remove) q.messages.pop_front();
        return true;
      }
    }
    if (pass == 0) runSources();
  }
  return false;
}

bool translateMessage(const Message& /*message*/) { return false; }

LResult dispatchMessage(const Message& message) {
  if (!message.window) return 0;
  return sendMessage(message.window, message.message, message.wParam, message.lParam);
}

void clearMessageQueue() {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.messages.clear();
}

bool addMessageSource(MessageSource source) {
  if (!source) return false;
  Sources& s = sources();
  std::lock_guard<std::mutex> lock(s.mutex);
  const std::size_t n = s.count.load(std::memory_order_relaxed);
  if (std::find(s.sources, s.sources + n, source) != s.sources + n) return true;
  if (n == kMaxMessageSources) return false;
  s.sources[n] = source;
  s.count.store(n + 1, std::memory_order_release);
  return true;
}

void removeMessageSource(MessageSource source) {
  Sources& s = sources();
  std::lock_guard<std::mutex> lock(s.mutex);
  const std::size_t n = s.count.load(std::memory_order_relaxed);
  // std::remove closes the gap and keeps the order of the others. Slots from the new count on may
  // hold stale pointers, which the count keeps out of reach.
  const std::size_t left = static_cast<std::size_t>(std::remove(s.sources, s.sources + n, source) - s.sources);
  s.count.store(left, std::memory_order_release);
}

LResult defWindowProc(Window* window, std::uint32_t message, WParam wParam, LParam lParam) {
  {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.defaultLog.size() >= kMaxDefaultLog) q.defaultLog.pop_front();
    q.defaultLog.push_back(Message{window, message, wParam, lParam});
    if (message == kWmSysCommand) {
      // The low four bits are masked off before comparing, so 0xF142 counts as kScScreenSave
      // (0xF140).
      const std::uint32_t command = static_cast<std::uint32_t>(wParam) & kScCommandMask;
      if (command == kScScreenSave) ++q.screenSaverStarts;
      if (command == kScMonitorPower) ++q.monitorPowerOffs;
    }
  }
  // Runs after the block above has released the mutex: it is not recursive, and anything reached
  // from here that posts or logs a message would block on it.
  if (message == kWmClose) destroyWindow(window);
  return 0;
}

std::vector<Message> defaultLog() {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return std::vector<Message>(q.defaultLog.begin(), q.defaultLog.end());
}

void clearDefaultLog() {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.defaultLog.clear();
}

std::uint32_t screenSaverStartCount() {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.screenSaverStarts;
}

std::uint32_t monitorPowerOffCount() {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.monitorPowerOffs;
}

DropHandle createDropFiles(const char* const* paths, std::uint32_t count) {
  DropFiles* drop = new DropFiles;
  // A null array gives a handle with no files, whatever count says.
  for (std::uint32_t i = 0; paths && i < count; ++i) drop->paths.emplace_back(paths[i] ? paths[i] : "");
  return drop;
}

std::uint32_t dragQueryFile(DropHandle drop, std::uint32_t index, char* buffer, std::uint32_t capacity) {
  if (!drop) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<std::uint32_t>(drop->paths.size());
  if (index >= drop->paths.size()) return 0;
  const std::string& path = drop->paths[index];
  if (!buffer) return static_cast<std::uint32_t>(path.size());
  if (capacity == 0) return 0;
  // Capacity 0 has returned already, so capacity - 1 cannot wrap. With capacity 4, "abcdef" copies
  // 3 bytes, puts the terminator at index 3 and returns 3.
  const std::size_t n = path.size() < capacity - 1 ? path.size() : capacity - 1;
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return static_cast<std::uint32_t>(n);
}

void dragFinish(DropHandle drop) { delete drop; }

}  // namespace platform::window
