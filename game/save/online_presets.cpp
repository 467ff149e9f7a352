/*
 * Gives presets their default names and contents. Names are built from localized base texts plus a
 * number, and need the text database; without it they stay as they were. Custom rule presets also
 * get a random password of full-width digits, drawn when the preset is constructed or reset.
 */
#include "game/save/online_presets.h"

#include <cstddef>
#include <type_traits>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "game/save/playable_chara.h"
#include "game/save/user_slot_data.h"

namespace vask {
namespace {

// The password's characters: one-unit texts of the full-width digits.
struct FullWidthDigits {
  // The second unit stays zero and ends the text, so each row can be handed out as a string.
  char16_t texts[10][2] = {};
  FullWidthDigits() {
    // U+FF10 is the full-width zero and the digits follow in order, so 7 becomes U+FF17.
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

constexpr const char* kInstallSkillBase = "SYS_COMMON_net_install_skill_preset";
constexpr const char* kCustomRuleBase = "SYS_COMMON_net_custom_rule_preset";
constexpr const char* kActiveSkillBase = "SYS_COMMON_net_active_skill_preset";
constexpr const char* kDefaultPreset = "SYS_MENU_6-4_Defpreset";

ovn::SimpleStringWide textOf(const ovn::TextDatabaseSystem& texts, const char* key) {
  ovn::SimpleStringWide text;
  texts.getString(ovn::crc32String(key), text, true);
  return text;
}

// base followed by k, with a space before a one-digit number.
void writeNumbered(PresetName& name, const ovn::SimpleStringWide& base, std::int32_t k) {
  char16_t units[32] = {};
  std::int32_t n = 0;
  const char16_t* text = base.c_str();
  // Writing stops at 31 units so that the last of the 32 stays zero; a base text that is too long
  // is cut, and the number may be lost with it.
  for (; text && text[n] && n < 31; ++n) units[n] = text[n];
  if (k < 10 && n < 31) units[n++] = u' ';
  char digits[12] = {};
  std::int32_t count = 0;
  // Digits come out lowest first and are copied back in reverse: 12 is stored as 2, 1 and written
  // as 12. The count test makes 0 yield one digit, and a negative number is treated as 0.
  for (std::int32_t v = k < 0 ? 0 : k; count == 0 || v > 0; v /= 10) digits[count++] = static_cast<char>('0' + v % 10);
  while (count > 0 && n < 31) units[n++] = static_cast<char16_t>(digits[--count]);
  name.write(units);
}

void nameActiveSkillPresets(UserSlotData& record, std::int32_t charaId, const ovn::TextDatabaseSystem& texts) {
  // Tested before record.hero is called, as not every character id has a hero record.
  if (!UserSlotData::hasHeroRecord(charaId)) return;
  const ovn::SimpleStringWide base = textOf(texts, kActiveSkillBase);
  HeroRecord& hero = record.hero(charaId);
  hero.activePresets[0].name.write(textOf(texts, kDefaultPreset).c_str());
  // Preset 0 carries the default name, so numbering starts at 2 for the second preset.
  for (std::int32_t j = 1; j < kActiveSkillPresetCount; ++j) writeNumbered(hero.activePresets[j].name, base, j + 1);
}

}  // namespace

void resetPresetNames(UserSlotData& record) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  const ovn::SimpleStringWide install = textOf(*texts, kInstallSkillBase);
  // Numbers shown to the player start at 1, positions in the record at 0.
  for (std::int32_t k = 1; k <= kInstallSkillPresetCount; ++k) {
    writeNumbered(record.installSkillPreset(k - 1).name, install, k);
  }
  const ovn::SimpleStringWide rule = textOf(*texts, kCustomRuleBase);
  for (std::int32_t k = 1; k <= kCustomRulePresetCount; ++k) writeNumbered(record.customRulePreset(k - 1).name, rule, k);
  for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) nameActiveSkillPresets(record, playableCharaIdAt(i), *texts);
}

void nameActiveSkillPresets(UserSlotData& record, std::int32_t charaId) {
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    nameActiveSkillPresets(record, charaId, *texts);
  }
}

// An index outside 0 to 9 gives the zero digit, so the result is never null.
const char16_t* fullWidthDigit(std::int32_t i) { return digits().texts[i >= 0 && i < 10 ? i : 0]; }

CustomRulePreset::CustomRulePreset() {
  static_assert(std::is_trivially_copyable_v<CustomRulePreset> && std::is_standard_layout_v<CustomRulePreset>);
  // The password takes the 10 bytes from 48 to 58: five units, which are four digits and the
  // terminator.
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
  // The last unit is left zero, which writePassword relies on to find the end.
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

// Stored units may lack a terminator, and a reader would then run on into the name that follows;
// in that case an empty text is returned. Otherwise the pointer leads into this preset and lives
// only as long as it does.
const char16_t* CustomRulePreset::password() const {
  for (char16_t unit : passwordUnits) {
    if (unit == u'\0') return passwordUnits;
  }
  return u"";
}

void CustomRulePreset::writePassword(const char16_t* text) {
  std::int32_t n = 0;
  for (; text && text[n] && n < kPasswordUnits - 1; ++n) passwordUnits[n] = text[n];
  // Clearing the rest removes older digits: writing two characters over a four-digit password
  // leaves those two and three zeros. A null text clears the password, and a longer one is cut to
  // four units.
  for (std::int32_t i = n; i < kPasswordUnits; ++i) passwordUnits[i] = u'\0';
}

}  // namespace vask
