#pragma once
// The online presets a slot record keeps: custom match rule presets (with a
// room password; their room comments lie apart in the slot record) and
// install-skill presets. Both have a fixed layout inside the record
// (little-endian, no pointers). A hero's active-skill presets are in its
// hero record (hero_record.h).
//
// Threads: plain values.

#include <cstdint>

#include "game/save/user_values.h"

namespace vask {

class UserSlotData;

// A custom match rule preset, 124 bytes.
struct CustomRulePreset {
  static constexpr std::int32_t kPasswordUnits = 5;
  // Room kinds.
  static constexpr std::int32_t kRoomOpen = 0;
  static constexpr std::int32_t kRoomFriends = 1;
  static constexpr std::int32_t kRoomPassword = 2;

  // Zero name, then reset.
  CustomRulePreset();
  // Short comment, first setting and room kind zero; third and fourth
  // settings 1; a password of four random full-width digits; name zero.
  void reset();

  // The settings at 32 to 44 by position 0 to 3 (0 / nothing outside).
  std::int32_t setting(std::int32_t position) const;
  void setSetting(std::int32_t position, std::int32_t value);
  // The password, always terminated inside its field.
  const char16_t* password() const;
  void writePassword(const char16_t* text);

  char16_t shortComment[16] = {};
  std::int32_t settings[4] = {};
  char16_t passwordUnits[kPasswordUnits] = {};
  PresetName name;
  std::uint8_t padding[2] = {};
};

// An install-skill preset, 132 bytes.
struct InstallSkillPreset {
  static constexpr std::int32_t kOpenSlots = 8;

  InstallSkillPreset() { loadout.openSlots = kOpenSlots; }
  // Open slots 8, pairs (-1, 0), name zero.
  void reset() { *this = InstallSkillPreset(); }

  SkillLoadout loadout;
  PresetName name;
};

static_assert(sizeof(CustomRulePreset) == 124 && sizeof(InstallSkillPreset) == 132);

// The full-width digit U+FF10 + i as a one-unit text (i 0 to 9; digit 0
// outside).
const char16_t* fullWidthDigit(std::int32_t i);

// The presets' default names in the player's language, from the text
// database (nothing without it): install-skill presets "<base> 1" to
// "<base>28", custom-rule presets likewise to 14, and every playable hero's
// active-skill presets: 0 the default-preset text, 1 to 13 "<base> 2" to
// "<base>14". Names are cut to 31 code units.
void resetPresetNames(UserSlotData& record);
// The active-skill preset names of one character.
void nameActiveSkillPresets(UserSlotData& record, std::int32_t charaId);

}  // namespace vask
