#include "platform/store/remote_storage.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/store/user.h"

namespace platform::store {
namespace {

struct Faults {
  std::atomic<bool> unavailable{false};
  std::atomic<bool> failWrite{false};
  std::atomic<bool> dropCompletions{false};
  std::atomic<std::uint32_t> chunkLimit{0};
  std::atomic<std::int32_t> crashStep{0};
};

Faults& faults() {
  static Faults f;
  return f;
}

std::mutex& directoryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& setDirectory() {
  static std::string directory;
  return directory;
}

struct Call {
  bool completed = false;
  RemoteStorageFileWriteAsyncComplete result;
  WriteAsyncHandler handler;
};

std::mutex& callMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<SteamAPICall, Call>& calls() {
  static std::map<SteamAPICall, Call> table;
  return table;
}

std::atomic<SteamAPICall> nextCall{1};

// OVN_STORE_WRITE_CRASH="N:STEP" arms the crash for the process's Nth
// crash-safe write (from 1) at STEP (a WriteStep from 1 to 6), so that a
// test can stop the program itself in the middle of a save; anything else
// arms nothing.
struct CrashEnvironment {
  std::int64_t write = 0;
  std::int32_t step = 0;
  CrashEnvironment() {
    const char* text = std::getenv("OVN_STORE_WRITE_CRASH");
    if (text == nullptr) return;
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 10);
    if (end == text || *end != ':' || n < 1) return;
    const char* stepText = end + 1;
    const long s = std::strtol(stepText, &end, 10);
    if (end == stepText || *end != '\0' || s < static_cast<long>(WriteStep::kTemporaryOpened) ||
        s > static_cast<long>(WriteStep::kFolderSynced)) {
      return;
    }
    write = n;
    step = static_cast<std::int32_t>(s);
  }
};

void armCrashOfEnvironment() {
  static const CrashEnvironment environment;
  static std::atomic<std::int64_t> writes{0};
  if (environment.write != 0 && writes.fetch_add(1) + 1 == environment.write) faults().crashStep.store(environment.step);
}

void crashAt(WriteStep step) {
  if (faults().crashStep.load() == static_cast<std::int32_t>(step)) ::kill(::getpid(), SIGKILL);
}

// Creates every missing folder of path (absolute or relative).
bool makeFolders(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  ::close(fd);
  return rc == 0;
}

// Every byte of data, through short writes and interrupted calls.
bool writeAll(int fd, const std::uint8_t* data, std::uint32_t size) {
  const std::uint32_t limit = faults().chunkLimit.load();
  std::uint32_t done = 0;
  bool halfSeen = false;
  while (done < size) {
    std::uint32_t chunk = size - done;
    if (limit != 0 && chunk > limit) chunk = limit;
    const ssize_t n = ::write(fd, data + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += static_cast<std::uint32_t>(n);
    if (!halfSeen && done >= size / 2) {
      halfSeen = true;
      crashAt(WriteStep::kHalfWritten);
    }
  }
  return true;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

std::string temporaryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".tmp";
}

// The crash-safe write: temporary file, every byte, sync, rename, folder
// sync; true only when all of them succeeded.
bool writeFileSafely(const std::string& path, const void* data, std::uint32_t size) {
  armCrashOfEnvironment();
  const std::string folder = folderOf(path);
  if (!makeFolders(folder)) return false;
  const std::string temporary = temporaryOf(path);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  crashAt(WriteStep::kTemporaryOpened);
  bool ok = writeAll(fd, static_cast<const std::uint8_t*>(data), size);
  if (ok) crashAt(WriteStep::kWritten);
  if (ok) {
    int rc;
    do {
      rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    ok = rc == 0;
  }
  if (::close(fd) != 0) ok = false;
  if (ok) crashAt(WriteStep::kSynced);
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  crashAt(WriteStep::kRenamed);
  if (!syncFolder(folder)) return false;
  crashAt(WriteStep::kFolderSynced);
  return true;
}

int openForRead(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void removeTemporariesIn(const std::string& folder, int depth) {
  if (depth > 8) return;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> subfolders;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      subfolders.push_back(path);
    } else if (S_ISREG(info.st_mode) && name.size() > 5 && name[0] == '.' &&
               name.compare(name.size() - 4, 4, ".tmp") == 0) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(dir);
  for (const std::string& sub : subfolders) removeTemporariesIn(sub, depth + 1);
}

}  // namespace

void setUserDataDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> lock(directoryMutex());
  setDirectory() = directory;
}

std::string userDataDirectory() {
  {
    std::lock_guard<std::mutex> lock(directoryMutex());
    if (!setDirectory().empty()) return setDirectory();
  }
  if (const char* dir = std::getenv("OVN_USER_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/vask";
  if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.local/share/vask";
  return {};
}

std::string userFolder() {
  std::string directory = userDataDirectory();
  if (directory.empty()) return {};
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory + "/" + std::to_string(userId());
}

bool isValidRemoteName(const char* name) {
  if (!name) return false;
  const std::size_t length = std::strlen(name);
  if (length == 0 || length > kMaxNameLength) return false;
  bool partStart = true;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '\\') return false;
    if (c == '/') {
      if (partStart) return false;  // absolute, or an empty part
      partStart = true;
      continue;
    }
    if (partStart && c == '.') return false;  // ".", "..", hidden names and temporaries
    partStart = false;
  }
  return !partStart;
}

std::string remotePath(const char* name) {
  if (!isValidRemoteName(name)) return {};
  const std::string folder = userFolder();
  if (folder.empty()) return {};
  return folder + "/" + name;
}

bool isRemoteStorageAvailable() { return !faults().unavailable.load() && !userDataDirectory().empty(); }

SteamAPICall FileWriteAsync(const char* name, const void* data, std::uint32_t size) {
  if (!isRemoteStorageAvailable() || !data || size > static_cast<std::uint32_t>(kMaxFileSize)) return kInvalidAPICall;
  const std::string path = remotePath(name);
  if (path.empty()) return kInvalidAPICall;
  const SteamAPICall call = nextCall.fetch_add(1);
  const bool ok = !faults().failWrite.load() && writeFileSafely(path, data, size);
  if (faults().dropCompletions.load()) return call;
  std::lock_guard<std::mutex> lock(callMutex());
  Call& entry = calls()[call];
  entry.completed = true;
  entry.result.call = call;
  entry.result.result = ok ? kResultOK : kResultFail;
  return call;
}

bool FileExists(const char* name) {
  if (!isRemoteStorageAvailable()) return false;
  const std::string path = remotePath(name);
  if (path.empty()) return false;
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::int32_t GetFileSize(const char* name) {
  if (!isRemoteStorageAvailable()) return 0;
  const std::string path = remotePath(name);
  if (path.empty()) return 0;
  const int fd = openForRead(path);
  if (fd < 0) return 0;
  struct stat info;
  const bool ok = ::fstat(fd, &info) == 0;
  ::close(fd);
  if (!ok || info.st_size < 0) return 0;
  return info.st_size > kMaxFileSize ? kMaxFileSize : static_cast<std::int32_t>(info.st_size);
}

std::int32_t FileRead(const char* name, void* data, std::int32_t size) {
  if (!isRemoteStorageAvailable() || !data || size <= 0) return 0;
  const std::string path = remotePath(name);
  if (path.empty()) return 0;
  const int fd = openForRead(path);
  if (fd < 0) return 0;
  auto* bytes = static_cast<std::uint8_t*>(data);
  std::int32_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, bytes + done, static_cast<std::size_t>(size - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      done = 0;
      break;
    }
    if (n == 0) break;
    done += static_cast<std::int32_t>(n);
  }
  ::close(fd);
  return done;
}

bool FileDelete(const char* name) {
  if (!isRemoteStorageAvailable()) return false;
  const std::string path = remotePath(name);
  if (path.empty()) return false;
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (::unlink(path.c_str()) != 0) return false;
  syncFolder(folderOf(path));
  return true;
}

bool FileRename(const char* from, const char* to) {
  if (!isRemoteStorageAvailable()) return false;
  const std::string source = remotePath(from);
  const std::string target = remotePath(to);
  if (source.empty() || target.empty() || source == target) return false;
  struct stat info;
  if (::lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // A kept file is never replaced: link fails where the target exists.
  if (::link(source.c_str(), target.c_str()) != 0) return false;
  if (::unlink(source.c_str()) != 0) {
    ::unlink(target.c_str());
    return false;
  }
  syncFolder(folderOf(target));
  if (folderOf(target) != folderOf(source)) syncFolder(folderOf(source));
  return true;
}

void removeStaleTemporaries() {
  const std::string folder = userFolder();
  if (!folder.empty()) removeTemporariesIn(folder, 0);
}

void registerCallResult(SteamAPICall call, WriteAsyncHandler handler) {
  if (call == kInvalidAPICall) return;
  std::lock_guard<std::mutex> lock(callMutex());
  calls()[call].handler = std::move(handler);
}

void unregisterCallResult(SteamAPICall call) {
  std::lock_guard<std::mutex> lock(callMutex());
  calls().erase(call);
}

void deliverCallResults() {
  std::vector<std::pair<WriteAsyncHandler, RemoteStorageFileWriteAsyncComplete>> due;
  {
    std::lock_guard<std::mutex> lock(callMutex());
    for (auto it = calls().begin(); it != calls().end();) {
      if (it->second.completed && it->second.handler) {
        due.emplace_back(std::move(it->second.handler), it->second.result);
        it = calls().erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& [handler, result] : due) handler(result, false);
}

void setRemoteStorageAvailable(bool available) { faults().unavailable.store(!available); }
void setFailWrite(bool fail) { faults().failWrite.store(fail); }
void setDropWriteCompletions(bool drop) { faults().dropCompletions.store(drop); }
void setWriteChunkLimit(std::uint32_t bytes) { faults().chunkLimit.store(bytes); }
void setWriteCrashStep(WriteStep step) { faults().crashStep.store(static_cast<std::int32_t>(step)); }

void resetRemoteStorage() {
  setRemoteStorageAvailable(true);
  setFailWrite(false);
  setDropWriteCompletions(false);
  setWriteChunkLimit(0);
  setWriteCrashStep(WriteStep::kNone);
  std::lock_guard<std::mutex> lock(callMutex());
  calls().clear();
}

}  // namespace platform::store
