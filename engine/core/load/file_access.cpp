/*
 * Blocking file calls on POSIX descriptors, most of which first build the rooted path in a stack
 * buffer and fail if it does not fit. Whole-file reading is done in syncLoadInto, which syncLoad
 * calls without a buffer so that one is allocated. Loading and sizing localise the path; the
 * writing, directory, rename and delete calls use it unchanged. Reads and writes share
 * transferAll, which turns partial transfers into all or nothing for the caller.
 */
#include "engine/core/load/file_access.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "platform/file/file.h"

namespace ovn {
namespace {

using platform::file::openRegular;

constexpr std::uint64_t kPathCapacity = Loader::kPathCapacity;

// root + path; false when it does not fit.
bool fullPath(char (&dst)[kPathCapacity], const char* path) {
  return path && Loader::makeFullPath(dst, sizeof(dst), path);
}

// root + path with its placeholders replaced. The root is kept out of the
// localisation: a root such as "/home/xxx/" holds '/' separators that
// localizePath would take for a placeholder.
bool localisedFullPath(char (&dst)[kPathCapacity], const char* path) {
  // The length is checked first because the copy below includes the terminator. A copy is needed
  // since localisation edits the string in place.
  if (!path || std::strlen(path) >= kPathCapacity) return false;
  char localised[kPathCapacity];
  std::memcpy(localised, path, std::strlen(path) + 1);
  localizePath(localised);
  localizeFileName(localised);
  return fullPath(dst, localised);
}

std::int64_t fileSize(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

// Moves exactly size bytes with read or write, resuming after partial
// transfers; false on an error or when the file ends early.
template <class Byte, class Transfer>
bool transferAll(int fd, Byte* bytes, std::uint64_t size, Transfer transfer) {
  std::uint64_t done = 0;
  while (done < size) {
    const ssize_t n = transfer(fd, bytes + done, size - done);
    // An interrupted call moved nothing and is repeated. A result of 0 must end the loop: a file
    // that shrank after it was sized would otherwise keep it running forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool readAll(int fd, void* buffer, std::uint64_t size) {
  return transferAll(fd, static_cast<char*>(buffer), size, ::read);
}

// An odd last byte stays where it is: bytes 1 2 3 4 5 become 2 1 4 3 5.
void swapPairs(void* buffer, std::uint64_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  for (std::uint64_t i = 0; i + 1 < size; i += 2) {
    const unsigned char first = bytes[i];
    bytes[i] = bytes[i + 1];
    bytes[i + 1] = first;
  }
}

}  // namespace

bool writeAll(int fd, const void* buffer, std::uint64_t size) {
  return transferAll(fd, static_cast<const char*>(buffer), size, ::write);
}

void* syncLoad(const char* path, std::uint32_t* size, bool swap16, std::uint64_t maxSize, std::uint64_t* tooLarge) {
  return syncLoadInto(path, nullptr, size, swap16, maxSize, tooLarge);
}

void* syncLoadInto(const char* path, void* buffer, std::uint32_t* size, bool swap16, std::uint64_t maxSize,
                   std::uint64_t* tooLarge) {
  // Cleared before the first exit, so a nonzero value can only come from the maxSize test.
  if (tooLarge) *tooLarge = 0;
  if (!path || (buffer && !size)) return nullptr;
  char full[kPathCapacity];
  // A rooted path that is too long also ends as -1 here, so the path as given still gets its try.
  int fd = localisedFullPath(full, path) ? openRegular(full, O_RDONLY) : -1;
  if (fd < 0) fd = openRegular(path, O_RDONLY);
  if (fd < 0) return nullptr;

  const std::int64_t length = fileSize(fd);
  // The sign is tested before the cast, which would turn -1 into a huge size. This test precedes
  // the capacity test, so *tooLarge is set even when the caller's buffer is too small as well.
  if (length >= 0 && static_cast<std::uint64_t>(length) > maxSize) {
    if (tooLarge) *tooLarge = static_cast<std::uint64_t>(length);
    ::close(fd);
    return nullptr;
  }
  if (length < 0 || length > 0xFFFFFFFFll || (buffer && static_cast<std::uint64_t>(length) > *size)) {
    ::close(fd);
    return nullptr;
  }
  const std::uint64_t bytes = static_cast<std::uint64_t>(length);
  void* out = buffer;
  // An empty file skips allocation and reading but still counts as success: *size becomes 0 and
  // out stays the caller's buffer or null.
  if (bytes != 0) {
    if (!out) out = memory::allocateFrom(bytes, "SyncLoad", memory::getCurrentAllocator());
    if (!out || !readAll(fd, out, bytes)) {
      // Only a buffer allocated here is released. The caller's own stays with the caller, possibly
      // partly overwritten.
      if (out != buffer) memory::release(out);
      ::close(fd);
      return nullptr;
    }
  }
  ::close(fd);
  if (swap16 && out) swapPairs(out, bytes);
  if (size) *size = static_cast<std::uint32_t>(bytes);
  return out;
}

void syncFree(void* buffer) { memory::release(buffer); }

bool getFileSizeSync(const char* path, std::int32_t& size) {
  size = 0;
  char full[kPathCapacity];
  // Unlike syncLoad, there is no second try with the path as given.
  if (!localisedFullPath(full, path)) return false;
  const int fd = openRegular(full, O_RDONLY);
  if (fd < 0) return false;
  const std::int64_t length = fileSize(fd);
  ::close(fd);
  if (length < 0 || length > 0x7FFFFFFFll) return false;
  size = static_cast<std::int32_t>(length);
  return true;
}

bool createDirectory(const char* path) {
  char full[kPathCapacity];
  if (!fullPath(full, path)) return false;
  if (::mkdir(full, 0777) == 0) return true;
  // EEXIST is also set when a file has the name, so stat decides whether it is a directory.
  if (errno != EEXIST) return false;
  struct stat info;
  return ::stat(full, &info) == 0 && S_ISDIR(info.st_mode);
}

bool fileExists(const char* path) {
  char full[kPathCapacity];
  // F_OK asks only for existence, so a directory counts here, while fileExistsAsGiven needs a
  // regular file it can open for reading.
  return fullPath(full, path) && ::access(full, F_OK) == 0;
}

bool writeFile(const char* path, const void* buffer, std::uint32_t byteCount, bool append, bool createIfMissing,
               bool truncate) {
  char full[kPathCapacity];
  if (!fullPath(full, path)) return false;
  int flags = O_WRONLY;
  if (truncate) {
    flags |= O_CREAT | O_TRUNC;
  } else if (createIfMissing) {
    flags |= O_CREAT;
  }
  const int fd = openRegular(full, flags, 0666);
  if (fd < 0) return false;
  bool written = true;
  // Without append or truncate, writing starts at byte 0 and keeps the tail: 4 bytes written to a
  // 10-byte file leave its last 6. A failed seek skips the write but still reaches the close.
  if (append && ::lseek(fd, 0, SEEK_END) < 0) written = false;
  if (written && buffer) written = writeAll(fd, buffer, byteCount);
  // A write the kernel defers can still fail at the close (a full disk).
  if (::close(fd) != 0) written = false;
  return written;
}

bool touchFile(const char* path) {
  char full[kPathCapacity];
  if (!fullPath(full, path)) return false;
  // Without O_TRUNC, the contents of an existing file are kept.
  const int fd = openRegular(full, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool deleteFile(const char* path) {
  char full[kPathCapacity];
  return fullPath(full, path) && ::unlink(full) == 0;
}

bool renameFile(const char* from, const char* to) {
  char fullFrom[kPathCapacity];
  char fullTo[kPathCapacity];
  return fullPath(fullFrom, from) && fullPath(fullTo, to) && std::rename(fullFrom, fullTo) == 0;
}

bool fileExistsAsGiven(const char* path) {
  if (!path) return false;
  const int fd = openRegular(path, O_RDONLY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace ovn
