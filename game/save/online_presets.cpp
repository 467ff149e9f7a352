#include "game/save/online_presets.h"

#include <cstddef>
#include <type_traits>

#include "engine/core/random.h"

namespace vask {
namespace {

// The password's characters: one-unit texts of the full-width digits.
struct FullWidthDigits {
  char16_t texts[10][2] = {};
  FullWidthDigits() {
    for (std::int32_t i = 0; i < 10; ++i) texts[i][0] = static_cast<char16_t>(0xFF10 + i);
  }
};

// The passwords draw from a generator state of their own, started from the
// engine's state when first used: building a record draws 56 digits, and
// drawing them from the engine's state would shift every later draw of the
// game (recorded plays replay the game's draws).
std::int32_t drawDigit() {
  static std::uint32_t state = ovn::randomSeed.load(std::memory_order_relaxed);
  return ovn::randomInt(&state, 9);
}

const FullWidthDigits& digits() {
  static const FullWidthDigits table;
  return table;
}

}  // namespace

const char16_t* fullWidthDigit(std::int32_t i) { return digits().texts[i >= 0 && i < 10 ? i : 0]; }

CustomRulePreset::CustomRulePreset() {
  static_assert(std::is_trivially_copyable_v<CustomRulePreset> && std::is_standard_layout_v<CustomRulePreset>);
  static_assert(offsetof(CustomRulePreset, settings) == 32 && offsetof(CustomRulePreset, passwordUnits) == 48 &&
                offsetof(CustomRulePreset, name) == 58);
  static_assert(offsetof(InstallSkillPreset, name) == 68);
  reset();
}

void CustomRulePreset::reset() {
  for (char16_t& unit : shortComment) unit = u'\0';
  settings[0] = 0;
  settings[1] = kRoomOpen;
  settings[2] = 1;
  settings[3] = 1;
  char16_t password[kPasswordUnits] = {};
  for (std::int32_t i = 0; i < kPasswordUnits - 1; ++i) password[i] = fullWidthDigit(drawDigit())[0];
  writePassword(password);
  name.write(nullptr);
}

std::int32_t CustomRulePreset::setting(std::int32_t position) const {
  return position >= 0 && position < 4 ? settings[position] : 0;
}

void CustomRulePreset::setSetting(std::int32_t position, std::int32_t value) {
  if (position >= 0 && position < 4) settings[position] = value;
}

const char16_t* CustomRulePreset::password() const {
  for (char16_t unit : passwordUnits) {
    if (unit == u'\0') return passwordUnits;
  }
  return u"";
}

void CustomRulePreset::writePassword(const char16_t* text) {
  std::int32_t n = 0;
  for (; text && text[n] && n < kPasswordUnits - 1; ++n) passwordUnits[n] = text[n];
  for (std::int32_t i = n; i < kPasswordUnits; ++i) passwordUnits[i] = u'\0';
}

}  // namespace vask
