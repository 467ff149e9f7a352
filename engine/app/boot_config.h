#pragma once
// BootConfig: the values of "resource/common/boot_config.ini", the start-up
// configuration shipped with the game data, fixed for the whole run: region,
// data version, capture and screenshot behaviour, and whether the loader may
// look for loose files.
//
// The file is a tab-separated table read with the tab, CR, double-quote
// reader of engine/core/delimited_text.h: one key and its value per line,
// lines ended by CR LF. Keys compare exactly; an unknown key is skipped with
// the rest of its line; later lines overwrite earlier ones. A missing, empty
// or unreadable file leaves every default in place and reports nothing.
//
// The application creates the instance, then loads the file, before it
// mounts the pack archive, and applies the values itself: the region index
// (setRegion) after NetConfig is built, the negated pack-only flag as the
// loader's loose-file mode, the capture flag to the model drawer and the
// render size, the screenshot and power settings to the system service.
// The frame rate is stored and read by nothing.
//
// Threads: created, loaded and destroyed on the application's first thread
// before the other threads start and after they end; read-only in between.

#include <cstdint>

namespace ovn {

class BootConfig {
public:
  // Region codes of "RegionType"; 3 is never produced by the file.
  static constexpr std::int32_t kRegionJapan = 0;
  static constexpr std::int32_t kRegionNorthAmerica = 1;
  static constexpr std::int32_t kRegionEurope = 2;
  static constexpr std::int32_t kRegionAsia = 4;

  static constexpr const char* kPath = "resource/common/boot_config.ini";
  // A few settings lines: a larger file is refused with a load error.
  static constexpr std::uint64_t kMaxFileSize = 1ull << 20;

  // Nothing when the instance exists; otherwise allocates it (tag
  // "BootConfig", heap 0) with its defaults. The instance stays null when the
  // allocation fails.
  static void createInstance();
  static void destroyInstance();
  // The instance, or null.
  static BootConfig* getInstance();

  // Reads the file through syncLoad (the localised and resolved path first,
  // then the path as given) and parses it. False, with nothing changed, when
  // the file is missing, empty, unreadable or larger than kMaxFileSize; each
  // is reported as "LoadError: " and the path (an oversized file with its
  // size and kMaxFileSize, as the loader reports one).
  bool load(const char* path);
  // Parses size bytes of boot configuration text (size below 1, or a null
  // text, changes nothing). The text need not be terminated.
  void parse(const char* text, std::int32_t size);
  // The command-line override step the application offers: changes nothing.
  void applyCommandLine(std::int32_t argc, char** argv);

  // "FPS", default 30.
  std::int32_t frameRate() const { return frameRate_; }
  // "Version", default 1.0, each number kept in 8 bits.
  std::uint8_t versionMajor() const { return versionMajor_; }
  std::uint8_t versionMinor() const { return versionMinor_; }
  // major * 256 + minor.
  std::uint16_t getVersion() const { return static_cast<std::uint16_t>(versionMajor_ << 8 | versionMinor_); }
  // Set only by code, default on: the loader reads from the packs only.
  bool isPackOnly() const { return packOnly_; }
  void setPackOnly(bool on) { packOnly_ = on; }
  // "PowerMode": exactly "on".
  bool isPowerMode() const { return powerMode_; }
  // "ScreenShot", "ScreenShotOverlay", "CaptureMode": exactly "true".
  bool isScreenShot() const { return screenShot_; }
  bool isScreenShotOverlay() const { return screenShotOverlay_; }
  bool isCaptureMode() const { return captureMode_; }
  // "RegionType": "jp" 0, "us" 1, "eu" 2, "as" 4; other text leaves it.
  std::int32_t region() const { return region_; }

private:
  BootConfig() = default;
  ~BootConfig() = default;
  BootConfig(const BootConfig&) = delete;
  BootConfig& operator=(const BootConfig&) = delete;

  void setVersion(const char* value);

  std::int32_t frameRate_ = 30;
  std::uint8_t versionMajor_ = 1;
  std::uint8_t versionMinor_ = 0;
  bool packOnly_ = true;
  bool powerMode_ = false;
  bool screenShot_ = false;
  bool screenShotOverlay_ = false;
  bool captureMode_ = false;
  std::int32_t region_ = kRegionJapan;
};

}  // namespace ovn
