/*
 * Keeps one boot configuration object behind an atomic pointer and fills it from a tab-separated
 * text file. Loading reads the whole file into a buffer, hands it to the parser and frees it; the
 * parser overwrites a field when its key turns up, so absent keys keep their defaults. The
 * instance has to be created before anything loads into it, and its memory comes from the engine
 * allocator, not from plain new.
 */
#include "engine/app/boot_config.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/delimited_text.h"
#include "engine/core/error_message.h"
#include "engine/core/load/file_access.h"
#include "engine/core/memory.h"
#include "engine/core/text_parse.h"
#include "engine/core/text_util.h"

namespace ovn {

namespace {

// The release store in createInstance pairs with the acquire load in getInstance: a thread that
// sees the pointer also sees the constructed defaults behind it.
std::atomic<BootConfig*> bootConfigInstance{nullptr};

bool equals(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace

void BootConfig::createInstance() {
  if (bootConfigInstance.load(std::memory_order_acquire)) return;
  void* block = memory::allocate(sizeof(BootConfig), "BootConfig", 0);
  if (!block) return;
  bootConfigInstance.store(new (block) BootConfig(), std::memory_order_release);
}

void BootConfig::destroyInstance() {
  // Taking the pointer out first makes getInstance answer null before the destructor runs, and a
  // second call finds nothing to destroy.
  BootConfig* config = bootConfigInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!config) return;
  config->~BootConfig();
  memory::release(config);
}

BootConfig* BootConfig::getInstance() { return bootConfigInstance.load(std::memory_order_acquire); }

bool BootConfig::load(const char* path) {
  if (!path) return false;
  std::uint32_t size = 0;
  std::uint64_t tooLarge = 0;
  void* buffer = syncLoad(path, &size, false, kMaxFileSize, &tooLarge);
  if (!buffer) {
    // The defaults stay; the missing file is reported like any other, an
    // oversized one with both sizes.
    if (tooLarge) {
      ErrorMessage::reportLoadError((std::string(path) + " (" + tooLargeReason(tooLarge, kMaxFileSize) + ")").c_str());
    } else {
      ErrorMessage::reportLoadError(path);
    }
    return false;
  }
  // The size limit of 1 MiB keeps this cast within the signed 32-bit range.
  parse(static_cast<const char*>(buffer), static_cast<std::int32_t>(size));
  syncFree(buffer);
  return true;
}

void BootConfig::parse(const char* text, std::int32_t size) {
  CsvBase<char, 9, 13, 34> reader(text, size);
  if (reader.size() <= 0) return;
  do {
    // The key is compared before the value overwrites the field buffer.
    const char* key = reader.nextField();
    if (equals(key, "FPS")) {
      frameRate_ = parseInt(reader.nextField());
    } else if (equals(key, "PowerMode")) {
      // Any other text, "On" included, switches the flag off, so a later line can undo an earlier
      // one.
      powerMode_ = equals(reader.nextField(), "on");
    } else if (equals(key, "ScreenShot")) {
      screenShot_ = equals(reader.nextField(), "true");
    } else if (equals(key, "ScreenShotOverlay")) {
      screenShotOverlay_ = equals(reader.nextField(), "true");
    } else if (equals(key, "CaptureMode")) {
      captureMode_ = equals(reader.nextField(), "true");
    } else if (equals(key, "RegionType")) {
      // Read once and compared four times: another nextField here would move on to the following
      // field.
      const char* value = reader.nextField();
      if (equals(value, "jp")) {
        region_ = kRegionJapan;
      } else if (equals(value, "us")) {
        region_ = kRegionNorthAmerica;
      } else if (equals(value, "eu")) {
        region_ = kRegionEurope;
      } else if (equals(value, "as")) {
        region_ = kRegionAsia;
      }
    } else if (equals(key, "Version")) {
      setVersion(reader.nextField());
    }
  } while (reader.nextLine());
}

void BootConfig::setVersion(const char* value) {
  // "major.minor", split at the first '.'; no '.' or nothing after it gives
  // minor 0. Each number keeps its low 8 bits.
  char major[CsvBase<char, 9, 13, 34>::kFieldCapacity];
  // The split writes a terminator over the '.', so it works on a copy. "2.13" becomes "2" and
  // "13", which getVersion joins as 2 * 256 + 13 = 525.
  copyTruncated(major, sizeof major, value);
  const char* minor = "";
  if (char* dot = std::strchr(major, '.')) {
    *dot = '\0';
    minor = dot + 1;
  }
  // A number above 255 wraps: 300 is stored as 44.
  versionMajor_ = static_cast<std::uint8_t>(parseInt(major));
  versionMinor_ = static_cast<std::uint8_t>(parseInt(minor));
}

void BootConfig::applyCommandLine(std::int32_t argc, char** argv) {
  (void)argc;
  (void)argv;
}

}  // namespace ovn
