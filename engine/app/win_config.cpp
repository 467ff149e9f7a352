#include "engine/app/win_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/delimited_text.h"
#include "engine/core/error_message.h"
#include "engine/core/load/file_access.h"
#include "engine/core/memory.h"
#include "engine/core/text_parse.h"
#include "platform/file/file.h"

namespace ovn {
namespace {

bool winConfigEquals(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool isOn(const char* value) { return winConfigEquals(value, "on"); }

const char* onOff(bool on) { return on ? "on" : "off"; }

// The C library's decimal conversion, kept within the 32-bit range: text
// that is not a number gives 0, and a number beyond the range gives a value
// that is no window mode.
std::int32_t parseDecimal(const char* text) {
  errno = 0;
  const long value = std::strtol(text, nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return -1;
  return static_cast<std::int32_t>(value);
}

// parseInt, read in 64 bits so that a number beyond 32 bits cannot wrap
// into a plausible size; such a number gives -1, which no size is.
std::int32_t parseSize(const char* text) {
  const std::int64_t value = parseInt64(text);
  return value < INT32_MIN || value > INT32_MAX ? -1 : static_cast<std::int32_t>(value);
}

}  // namespace

bool WinConfig::isValidScreenSize(std::int32_t width, std::int32_t height) {
  return width >= kMinScreenSize && width <= kMaxScreenSize && height >= kMinScreenSize && height <= kMaxScreenSize;
}

void WinConfig::parse(const char* text, std::int32_t size) {
  if (!text || size < 1) return;
  CsvBase<char, 9, 13, 34> reader(text, size);
  std::int32_t width = screenWidth;
  std::int32_t height = screenHeight;
  do {
    // The key is compared before the value overwrites the field buffer.
    const char* key = reader.nextField();
    if (winConfigEquals(key, "WindowMode")) {
      const std::int32_t mode = parseDecimal(reader.nextField());
      windowMode = mode >= kModeFullScreen && mode < kModeCount ? mode : kModeWindow;
    } else if (winConfigEquals(key, "ScreenWidth")) {
      width = parseSize(reader.nextField());
    } else if (winConfigEquals(key, "ScreenHeight")) {
      height = parseSize(reader.nextField());
    } else if (winConfigEquals(key, "FXAA")) {
      fxaa = isOn(reader.nextField());
    } else if (winConfigEquals(key, "LowQualityModel")) {
      lowQualityModel = isOn(reader.nextField());
    } else if (winConfigEquals(key, "LowQualityTexture")) {
      lowQualityTexture = isOn(reader.nextField());
    } else if (winConfigEquals(key, "EnableBackgroundInput")) {
      enableBackgroundInput = isOn(reader.nextField());
    }
  } while (reader.nextLine());
  if (isValidScreenSize(width, height)) {
    screenWidth = width;
    screenHeight = height;
  } else {
    screenWidth = kDefaultScreenWidth;
    screenHeight = kDefaultScreenHeight;
  }
}

bool readWinConfig(WinConfig& config, const char* path) {
  if (!path) return false;
  const int fd = platform::file::openRegular(path, O_RDONLY);
  if (fd < 0) return false;
  bool done = false;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    // Nothing to read.
  } else if (static_cast<std::uint64_t>(info.st_size) > WinConfig::kMaxFileSize) {
    const std::string reason = tooLargeReason(static_cast<std::uint64_t>(info.st_size), WinConfig::kMaxFileSize);
    ErrorMessage::reportLoadError((std::string(path) + " (" + reason + ")").c_str());
  } else if (info.st_size > 0) {
    const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    char* buffer = static_cast<char*>(memory::allocateFrom(size, "win_config.ini", memory::getCurrentAllocator()));
    if (buffer) {
      std::uint64_t got = 0;
      while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::uint64_t>(n);
      }
      // A file that shrank while being read is parsed as far as it was read.
      if (got > 0) {
        config.parse(buffer, static_cast<std::int32_t>(got));
        done = true;
      }
      memory::release(buffer);
    }
  }
  ::close(fd);
  return done;
}

std::uint64_t WinConfig::format(char* out, std::uint64_t capacity) const {
  if (!out) return 0;
  const int n = std::snprintf(out, capacity,
                              "WindowMode\t%d\r\nScreenWidth\t%d\r\nScreenHeight\t%d\r\nFXAA\t%s\r\n"
                              "LowQualityModel\t%s\r\nLowQualityTexture\t%s\r\nEnableBackgroundInput\t%s\r\n",
                              windowMode, screenWidth, screenHeight, onOff(fxaa), onOff(lowQualityModel),
                              onOff(lowQualityTexture), onOff(enableBackgroundInput));
  // A cut text would be a damaged file: none at all instead.
  if (n < 0 || static_cast<std::uint64_t>(n) >= capacity) {
    if (capacity > 0) out[0] = '\0';
    return 0;
  }
  return static_cast<std::uint64_t>(n);
}

bool writeWinConfig(const WinConfig& config, const char* path) {
  if (!path) return false;
  char text[WinConfig::kTextCapacity];
  const std::uint64_t length = config.format(text, sizeof text);
  // Written whole beside the file, then renamed over it: another run
  // starting over the same tree, or the next start after a crash mid-write,
  // finds the old file or the new one, never half of one.
  // Something that is no regular file at the path (a pipe, a folder) is not
  // replaced: it counts as a file that cannot be written.
  struct stat existing {};
  if (::lstat(path, &existing) == 0 && !S_ISREG(existing.st_mode)) return false;
  const std::string temporary = std::string(path) + ".tmp" + std::to_string(::getpid());
  const int fd = platform::file::openRegular(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool written = writeAll(fd, text, length);
  if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace ovn
