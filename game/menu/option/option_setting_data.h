#pragma once
// OptionSettingData: the option working record, one in each menu task that
// can open the options (the main menu, the pause menus, the online menu,
// the save/load menu); the option top page edits a copy and writes it
// back. It carries the values of the option items (their places in the
// save image's options block noted beside them), the controller's key
// table, the profile of the slot being played and the summaries of the ten
// save slots. Its own initial values stand until the game flow imports a
// save image into it.
//
// SlotProfileData: one save slot's summary and profile, reset until it is
// imported from a slot in use. A slot whose play time is zero or less
// counts as empty everywhere in the option pages.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_array.h"
#include "engine/core/simple_string_wide.h"

namespace vask {

struct SlotProfileData {
  static constexpr std::int32_t kPresetCount = 3;
  // The hero taken when the stored one is not valid.
  static constexpr std::int32_t kFallbackHero = 24;

  SlotProfileData() { presetValues.resize(kPresetCount); }

  // Every field back to its reset value.
  void reset() { *this = SlotProfileData(); }
  // Play time of zero or less (hours x 3600 + minutes x 60 + seconds).
  bool isEmpty() const {
    return static_cast<double>(playHours) * 3600.0 + static_cast<double>(playMinutes) * 60.0 +
               static_cast<double>(playSeconds) <=
           0.0;
  }

  std::int32_t profileSet = 0;
  std::int32_t heroKind = -1;
  std::uint32_t heroCostume = 0;
  ovn::SimpleStringWide firstName;
  ovn::SimpleStringWide secondName;
  std::int32_t gender = 0;  // 0 male, 1 female (profile item 36)
  std::int32_t selectedHero = 1;
  std::int64_t selectedCostume = 1;
  std::uint32_t heroValue = 0;
  // The slot's date and time, laid out as the save image's time stamp.
  std::uint8_t saveDate[16] = {};
  std::uint16_t playHours = 0;
  std::uint16_t playMinutes = 0;
  float playSeconds = 0.0f;
  std::uint32_t presetSelection = 0;
  ovn::SimpleArray<std::int32_t> presetValues;
  // Saved under the current language; otherwise the names read are the
  // default names.
  std::uint8_t sameLanguage = 1;
  std::int32_t difficulty = 1;  // game item 0
  // Without it the difficulty item offers three choices.
  std::uint8_t hardestUnlocked = 0;
  std::uint8_t gameItem8 = 0;
  // Without it game item 8 is hidden.
  std::uint8_t gameItem8Shown = 0;
};

// The camera and controller items, taken by the camera controller at once.
struct OptionCameraBlock {
  std::uint8_t invertX = 0;
  std::uint8_t invertY = 0;
  std::uint8_t spare[2] = {};
  float stickValueA = 0.5f;
  float stickValueB = 0.5f;
  std::uint8_t cameraSwitch = 1;
  std::uint8_t spare2[3] = {};
  float camera1 = 0.5f;
  float camera2 = 0.5f;
  float camera3 = 0.5f;
  float camera4 = 0.7f;
};
static_assert(sizeof(OptionCameraBlock) == 32, "the camera block is 32 bytes");

struct OptionSettingData {
  static constexpr std::int32_t kSlotCount = 10;
  static constexpr std::int32_t kKeyTableSize = 260;

  OptionSettingData() { slotProfiles.resize(kSlotCount); }

  // The profile of slot 0 to 9; null outside.
  SlotProfileData* slotProfile(std::int32_t slot) {
    return slot >= 0 && slot < kSlotCount ? &slotProfiles[static_cast<std::uint32_t>(slot)] : nullptr;
  }
  const SlotProfileData* slotProfile(std::int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? &slotProfiles[static_cast<std::uint32_t>(slot)] : nullptr;
  }

  std::uint8_t gameSwitch1 = 1;   // game item 1 (+16)
  std::uint8_t gameSwitch2 = 1;   // game item 2 (+17)
  std::uint8_t gameSwitch3 = 1;   // game item 3 (+18)
  std::int32_t gameChoice = 1;    // game item 4 (+20)
  std::uint8_t autosave = 1;      // game item 5 (+7152)
  std::uint8_t gameSwitch6 = 0;   // game item 6 (+24)
  std::uint8_t gameSwitch7 = 0;   // game item 7 (+25)
  std::uint8_t gameSwitch9 = 1;   // game item 9 (1 when +7154 is 0)
  OptionCameraBlock camera;       // +28 to +56
  std::uint8_t vibration = 1;     // controller item 17 (+60)
  std::uint8_t keyTable[kKeyTableSize] = {};  // +64 to +323
  // "EnableBackgroundInput" between the controller page and its screen;
  // not in the options block.
  std::int32_t backgroundInput = 1;
  float volume0 = 0.5f;  // sound item 24 (+324)
  float volume3 = 0.5f;  // sound item 25 (+328)
  float volume1 = 0.5f;  // sound item 26 (+332)
  float volume2 = 0.5f;  // sound item 27 (+336)
  // Sound item 28 (1 when the i32 at +340 is 0); set by the import only.
  std::uint8_t voiceSwitch = 0;
  float brightness = 5.0f;  // display item 29 (+344)
  SlotProfileData currentProfile;
  ovn::SimpleArray<SlotProfileData> slotProfiles;
};

}  // namespace vask
