#pragma once
// WinConfig: the player's window and quality settings as "win_config.ini"
// stores them in the working directory.
//
// The file is lines of a key, a tab and a value, ended by CR LF, read with
// the tab, CR, double-quote reader of engine/core/delimited_text.h. Keys
// compare exactly; an unknown key skips its line; a later line overwrites an
// earlier one. Values:
// - "WindowMode": a decimal number; 1, 2 and 3 are kept, anything else
//   (another number, text, a number out of the 32-bit range) gives 0;
// - "ScreenWidth", "ScreenHeight": decimal numbers as parseInt
//   (engine/core/text_parse.h) reads them, without its 32-bit wrap-around. A
//   pair outside 1..16384 in either direction gives the default 1600 x 900:
//   the size becomes the window, the swap chain and every render target, so
//   a zero, negative or huge size from a damaged or edited file must not
//   reach them;
// - "FXAA", "LowQualityModel", "LowQualityTexture",
//   "EnableBackgroundInput": on exactly when the value is "on".
// A missing, empty or unreadable file leaves the defaults and reports
// nothing.
//
// Writing always produces exactly seven lines in this order (not the record
// order): WindowMode, ScreenWidth, ScreenHeight, FXAA, LowQualityModel,
// LowQualityTexture, EnableBackgroundInput, each "key\tvalue\r\n" with the
// switches written "on" or "off".
//
// Threads: a record has no lock of its own; WindowSettings guards the one it
// owns.

#include <cstdint>

namespace ovn {

struct WinConfig {
  static constexpr const char* kFileName = "win_config.ini";
  // Screen sizes outside this range (either direction) fall back to the
  // default size.
  static constexpr std::int32_t kMinScreenSize = 1;
  static constexpr std::int32_t kMaxScreenSize = 16384;
  static constexpr std::int32_t kDefaultScreenWidth = 1600;
  static constexpr std::int32_t kDefaultScreenHeight = 900;
  // Window modes.
  static constexpr std::int32_t kModeWindow = 0;                // captioned window
  static constexpr std::int32_t kModeFullScreen = 1;            // exclusive full screen
  static constexpr std::int32_t kModeBorderless = 2;            // borderless window
  static constexpr std::int32_t kModeBorderlessFullScreen = 3;  // borderless window covering its monitor
  static constexpr std::int32_t kModeCount = 4;
  // Bytes that always hold the formatted file.
  static constexpr std::uint64_t kTextCapacity = 7 * 256;
  // The largest file read: seven settings lines and room for comments.
  static constexpr std::uint64_t kMaxFileSize = 1ull << 20;

  std::int32_t windowMode = kModeWindow;
  std::int32_t screenWidth = kDefaultScreenWidth;
  std::int32_t screenHeight = kDefaultScreenHeight;
  bool lowQualityTexture = false;
  bool lowQualityModel = false;
  bool fxaa = true;
  bool enableBackgroundInput = true;

  bool operator==(const WinConfig&) const = default;

  static bool isValidScreenSize(std::int32_t width, std::int32_t height);

  // Applies size bytes of file text (need not be terminated); a null text
  // or a size below 1 changes nothing.
  void parse(const char* text, std::int32_t size);

  // Writes the seven lines into out and terminates them; returns their
  // length, or 0 (out empty when capacity allows) when capacity is below
  // what they need. kTextCapacity always suffices.
  std::uint64_t format(char* out, std::uint64_t capacity) const;
};

// Reads the file at path and parses it into config. False, with nothing
// changed, when it cannot be opened or read or is empty; also when it is
// larger than WinConfig::kMaxFileSize, which is refused before it is read,
// with the notice "LoadError: <path> (<reason>)".
bool readWinConfig(WinConfig& config, const char* path);
// Creates or truncates the file at path and writes config's seven lines.
// False when it cannot be created or fully written.
bool writeWinConfig(const WinConfig& config, const char* path);

}  // namespace ovn
