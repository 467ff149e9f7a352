// Window settings file: arbitrary bytes parsed as win_config.ini. The record
// must come out valid (a mode of 0 to 3, a size within 1..16384 in both
// directions), and writing it and reading the text back must give the same
// record.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/app/win_config.h"
#include "fuzz/check.h"

namespace {

using ovn::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x7FFFFFFFu) return 0;
  // An exact copy, so that a read past the end is caught by the sanitizer.
  std::vector<char> text(data, data + size);

  ovn::WinConfig config;
  config.parse(text.data(), static_cast<std::int32_t>(text.size()));
  require(config.windowMode >= 0 && config.windowMode < ovn::WinConfig::kModeCount);
  require(ovn::WinConfig::isValidScreenSize(config.screenWidth, config.screenHeight));

  char saved[ovn::WinConfig::kTextCapacity];
  const std::uint64_t length = config.format(saved, sizeof saved);
  require(length > 0 && length < sizeof saved);
  ovn::WinConfig back;
  back.fxaa = !config.fxaa;  // every field must come from the text
  back.enableBackgroundInput = !config.enableBackgroundInput;
  back.lowQualityModel = !config.lowQualityModel;
  back.lowQualityTexture = !config.lowQualityTexture;
  std::vector<char> exact(saved, saved + length);
  back.parse(exact.data(), static_cast<std::int32_t>(exact.size()));
  require(config == back);
  return 0;
}
