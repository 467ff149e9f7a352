/*
 * Opens files for positioned reads behind an issue-and-poll interface, serving the bytes from disk
 * or from registered memory copies and applying test faults on the way. openRead resolves the path
 * against the fault rules and memory files and fixes both in the handle; readAsync does the whole
 * read at once and stores the outcome in the Overlapped, which poll then reveals. One mutex guards
 * both tables, while the counters and the disk switch are relaxed atomics.
 */
#include "platform/file/file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::file {

// Exactly one source is in use: fd stays -1 when memory is set. The fault is a copy, so
// clearFaults does not change handles already open.
struct File {
  int fd = -1;
  std::shared_ptr<const std::vector<std::uint8_t>> memory;  // set for a memory file
  Fault fault;
};

namespace {

struct Rule {
  std::string pattern;
  Fault fault;
};

std::mutex& tableMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<Rule>& rules() {
  static std::vector<Rule> list;
  return list;
}
std::vector<std::pair<std::string, std::shared_ptr<const std::vector<std::uint8_t>>>>& memoryFiles() {
  static std::vector<std::pair<std::string, std::shared_ptr<const std::vector<std::uint8_t>>>> list;
  return list;
}

std::atomic<std::int64_t> opens{0};
std::atomic<std::int64_t> reads{0};
std::atomic<std::int64_t> openHandles{0};
std::atomic<bool> disk{true};

}  // namespace

int openRegular(const char* path, int flags, unsigned mode) {
  if (!path) return -1;
  if (!disk.load(std::memory_order_relaxed)) {
    errno = ENOENT;
    return -1;
  }
  int fd;
  // O_NONBLOCK keeps the open of a pipe from waiting for its other end; it
  // is cleared again once the file is known to be regular.
  do {
    fd = ::open(path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info;
  // Directories, pipes and devices are refused here, after the open, so the check applies to the
  // very file that was opened.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

Handle openRead(const char* path) {
  if (!path || !*path) return kInvalidHandle;
  Fault fault;
  std::shared_ptr<const std::vector<std::uint8_t>> memory;
  {
    std::lock_guard<std::mutex> lock(tableMutex());
    for (const Rule& rule : rules()) {
      // The pattern is a plain substring of the path, an empty one matches every path, and the
      // first rule added wins.
      if (rule.pattern.empty() || std::strstr(path, rule.pattern.c_str())) {
        fault = rule.fault;
        break;
      }
    }
    for (const auto& entry : memoryFiles()) {
      if (entry.first == path) {
        // Sharing ownership keeps these bytes alive for the handle when the entry is later
        // replaced or cleared.
        memory = entry.second;
        break;
      }
    }
  }
  if (fault.failOpen) return kInvalidHandle;

  int fd = -1;
  // A memory file hides a disk file of the same path and opens even while the disk is disabled.
  if (!memory) {
    fd = openRegular(path, O_RDONLY);
    if (fd < 0) return kInvalidHandle;
  }
  auto* file = new (std::nothrow) File;
  if (!file) {
    if (fd >= 0) ::close(fd);
    return kInvalidHandle;
  }
  file->fd = fd;
  file->memory = std::move(memory);
  file->fault = fault;
  opens.fetch_add(1, std::memory_order_relaxed);
  openHandles.fetch_add(1, std::memory_order_relaxed);
  return file;
}

std::int64_t size(Handle file) {
  if (!file) return -1;
  if (file->memory) return static_cast<std::int64_t>(file->memory->size());
  struct stat info;
  if (::fstat(file->fd, &info) != 0) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

bool readAsync(Handle file, void* buffer, std::uint32_t length, Overlapped* overlapped) {
  if (!file || !overlapped || (!buffer && length > 0) || file->fault.failIssue) return false;
  reads.fetch_add(1, std::memory_order_relaxed);
  overlapped->issued = true;
  // A negative setting counts as no delay.
  overlapped->pollsLeft = file->fault.pendingPolls > 0 ? file->fault.pendingPolls : 0;
  overlapped->transferred = 0;
  overlapped->error = 0;
  // The read still counts as issued and returns true; the error appears only when poll gets past
  // its pending answers.
  if (file->fault.failRead) {
    overlapped->error = EIO;
    return true;
  }

  std::uint64_t done = 0;
  if (file->memory) {
    const std::vector<std::uint8_t>& bytes = *file->memory;
    // Starting at or beyond the end is a successful read of 0 bytes. Otherwise the copy is cut at
    // the end: 100 bytes asked at offset 80 of 120 give 40.
    if (overlapped->offset < bytes.size()) {
      std::uint64_t available = bytes.size() - overlapped->offset;
      done = available < length ? available : length;
      std::memcpy(buffer, bytes.data() + overlapped->offset, done);
    }
  } else {
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (done < length) {
      // pread takes its position from the arguments, so reads do not disturb one another through a
      // shared file offset. It may return less than asked, hence the loop.
      ssize_t got = ::pread(file->fd, out + done, length - done, static_cast<off_t>(overlapped->offset + done));
      if (got < 0) {
        if (errno == EINTR) continue;
        overlapped->error = errno;
        return true;
      }
      if (got == 0) break;  // end of file
      done += static_cast<std::uint64_t>(got);
    }
  }
  std::int64_t cut = file->fault.shortBy > 0 ? file->fault.shortBy : 0;
  // Lowers only the reported count, not what was copied: 100 bytes with shortBy 30 report 70. A
  // cut of 100 or more gives 0 instead of wrapping the unsigned difference.
  done = static_cast<std::uint64_t>(cut) >= done ? 0 : done - static_cast<std::uint64_t>(cut);
  overlapped->transferred = static_cast<std::uint32_t>(done);
  return true;
}

PollResult poll(Handle file, Overlapped* overlapped, std::uint32_t* transferred) {
  if (!file || !overlapped || !overlapped->issued) return PollResult::kFailed;
  // With pollsLeft at 2, two calls answer kPending and the third gives the result.
  if (overlapped->pollsLeft > 0) {
    --overlapped->pollsLeft;
    return PollResult::kPending;
  }
  if (overlapped->error != 0) return PollResult::kFailed;
  if (transferred) *transferred = overlapped->transferred;
  return PollResult::kComplete;
}

void close(Handle file) {
  if (!file) return;
  if (file->fd >= 0) ::close(file->fd);
  delete file;
  openHandles.fetch_sub(1, std::memory_order_relaxed);
}

void addFault(const char* pattern, const Fault& fault) {
  std::lock_guard<std::mutex> lock(tableMutex());
  rules().push_back({pattern ? pattern : "", fault});
}

void clearFaults() {
  std::lock_guard<std::mutex> lock(tableMutex());
  rules().clear();
}

void addMemoryFile(const char* path, const void* data, std::uint64_t size) {
  if (!path) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Null data makes an empty file whatever the size. The copy is made before the lock is taken, to
  // keep the locked part short.
  auto copy = std::make_shared<const std::vector<std::uint8_t>>(bytes, bytes + (data ? size : 0));
  std::lock_guard<std::mutex> lock(tableMutex());
  for (auto& entry : memoryFiles()) {
    if (entry.first == path) {
      entry.second = std::move(copy);
      return;
    }
  }
  memoryFiles().emplace_back(path, std::move(copy));
}

void clearMemoryFiles() {
  std::lock_guard<std::mutex> lock(tableMutex());
  memoryFiles().clear();
}

// Checked only when a file is opened; handles already open keep reading.
void setDiskEnabled(bool enabled) { disk.store(enabled, std::memory_order_relaxed); }
bool diskEnabled() { return disk.load(std::memory_order_relaxed); }

// Counts successful opens, whereas readCount also includes issued reads that end in an error.
std::int64_t openCount() { return opens.load(std::memory_order_relaxed); }
std::int64_t readCount() { return reads.load(std::memory_order_relaxed); }
std::int64_t openHandleCount() { return openHandles.load(std::memory_order_relaxed); }

}  // namespace platform::file
