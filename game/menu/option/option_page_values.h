#pragma once
// The option pages' values: the options block of the save image into the
// option working record and back, and each list page's entries filled from
// the record and written back into it. The pages call these from their
// loadValues and storeValues; applying the values to the running game is
// the pages' own.
//
// Every value from the block is held to its kind: a switch byte becomes 0
// or 1, a choice past its count the last choice, a volume or camera value
// outside 0 to 1 its nearest end, a number that is no number (or infinite)
// the record's own initial value. So the bars always show 0 to 10, and a
// record exported and imported again comes back unchanged.
//
// Bars: a camera value v shows as bar (v + 0.05) x 10 truncated, a volume
// as v x 10 truncated; either stores bar / 10. The controller's stick
// value shows as number v x 10 (0 to 10) and stores number / 10.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/window_settings.h"
#include "engine/core/simple_array.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/menu/option/key_assign_model.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/menu/option/option_setting_data.h"

namespace vask {

struct UserCameraOptions;
struct UserOptions;
class UserSlotData;

namespace option_values {

inline constexpr std::int32_t kGamePage = 41;
inline constexpr std::int32_t kCameraPage = 42;
inline constexpr std::int32_t kControllerPage = 43;
inline constexpr std::int32_t kSoundPage = 46;
inline constexpr std::int32_t kProfilePage = 47;
inline constexpr std::int32_t kDisplayPage = 50;
inline constexpr std::int32_t kBarMax = 10;
// The difficulty choices with and without the hardest one.
inline constexpr std::int32_t kDifficulties = 4;
inline constexpr std::int32_t kGameChoices = 4;
// The slot flags the profile carries.
inline constexpr std::int32_t kHardestFlag = 3;
inline constexpr std::int32_t kItem8ShownFlag = 6;

// ---- The options block ----
// The record's option values from the block (the profiles stay).
void importOptions(const UserOptions& block, OptionSettingData& record);
// The record's option values into the block; the rest of the block stays.
void exportOptions(const OptionSettingData& record, UserOptions& block);
// The profile of a save slot from its record: left reset for a slot not in
// use (no play time); the difficulty, the master's gender and names, the
// profile flag, the hardest difficulty's flag (3), item 8's shown flag (6)
// and item 8 itself (the slot's free hero selection), the play time. A
// stored difficulty outside 0 to 3 reads as 0.
void importSlotProfile(const UserSlotData& slot, SlotProfileData& profile);
// What the option pages edit of a profile back into the slot's record: the
// difficulty (held to 0 to 3); item 8 while the profile shows it; for an
// entered profile also the master's gender and names.
void exportSlotProfile(const SlotProfileData& profile, UserSlotData& slot);
// The camera controller's record of the camera block.
UserCameraOptions cameraOptionsOf(const OptionCameraBlock& camera);

// ---- Conversions ----
// A camera value's bar (0 to 10); fallback's when value is no finite number.
std::uint32_t cameraBar(float value, float fallback);
// A volume's bar (0 to 10); fallback's when value is no finite number.
std::uint32_t volumeBar(float value, float fallback);
// The value a bar stores (bars past 10 store 1.0).
float barValue(std::uint32_t bar);
// The volume the sound page sets while the bar moves: bar / 10 + 0.01,
// held at 1.0.
float liveVolume(std::uint32_t bar);
// Two stick values that show as the same tenth ((v + 0.05) x 10 truncated).
bool sameStickTenth(float a, float b);
// The choice a value shows with count choices: past the count the last.
std::uint32_t clampChoice(std::uint32_t value, std::int32_t count);

// ---- The list pages ----
// The game page (41): entries built for the page, then item 9 dropped
// under language index 0 and item 8 dropped when the profile does not show
// it; item 0 is greyed in modes 2 and 3 and offers three choices without
// the hardest difficulty (a stored 3 then shows as 1); item 8 greyed in
// modes 3 and 4.
void loadGameValues(ovn::SimpleArray<OptionListEntry>& entries, const OptionSettingData& record,
                    std::int32_t languageIndex, std::int32_t mode);
// Every entry present written back (a dropped item keeps its value).
void storeGameValues(const ovn::SimpleArray<OptionListEntry>& entries, OptionSettingData& record);
// The camera page (42).
void loadCameraValues(ovn::SimpleArray<OptionListEntry>& entries, const OptionSettingData& record);
void storeCameraValues(const ovn::SimpleArray<OptionListEntry>& entries, OptionSettingData& record);
// The sound page (46).
void loadSoundValues(ovn::SimpleArray<OptionListEntry>& entries, const OptionSettingData& record);
void storeSoundValues(const ovn::SimpleArray<OptionListEntry>& entries, OptionSettingData& record);

// ---- The controller page (43) ----
// The values the controller page keeps while its screen edits them.
struct ControllerValues {
  std::uint8_t keyTable[OptionSettingData::kKeyTableSize] = {};
  std::uint8_t vibration = 1;
  std::uint8_t cameraSwitch = 1;
  // In tenths (0 to 10): the record's stickValueA x 10.
  float stickValue = 5.0f;
  std::uint8_t backgroundInput = 1;
};
// The record's values, and the window settings' background-input switch.
ControllerValues loadControllerValues(const OptionSettingData& record, bool backgroundInput);
// The page's rows for the top page's preview: the page's items without
// its buttons (17, 20, 21, 22, in that order).
void loadControllerEntries(ovn::SimpleArray<OptionListEntry>& entries, const ControllerValues& values);
// What the controller screen loads from (item 21 in the save's scale), and
// what the page takes back from what the screen stored (item 21 in tenths,
// as the screen stores it).
ControllerOptionRecord screenRecordOf(const ControllerValues& values);
ControllerValues valuesOfScreen(const ControllerOptionRecord& screen);
// Any value differs; two stick values of the same tenth count as equal.
bool controllerChanged(const ControllerValues& page, const ControllerValues& screen);
// The values into the record (both stick values take stickValue / 10).
void storeControllerValues(const ControllerValues& values, OptionSettingData& record);

// ---- The display page (50) ----
// The window settings the display page shows.
struct DisplayValues {
  std::int32_t windowMode = 0;
  std::int32_t screenWidth = 1600;
  std::int32_t screenHeight = 900;
  bool lowQualityTexture = false;
  bool lowQualityModel = false;
  bool fxaa = true;
  ovn::SimpleVector<ovn::WindowSettings::Resolution> resolutions;
};
// The settings' values (the defaults and no resolutions without them).
DisplayValues displayValuesOf(const ovn::WindowSettings* settings);
// The resolution row's choices: one per listed size, each the format with
// "[width_param]" and "[height_param]" replaced by the size ("%d").
void buildResolutionChoices(ovn::SimpleArray<OptionListEntry>& entries,
                            const ovn::SimpleVector<ovn::WindowSettings::Resolution>& resolutions,
                            const ovn::SimpleStringWide& format);
// Entries built for the page (with the resolution choices) and filled:
// brightness greyed when locked, the resolution the listed size nearest
// the screen's (the first of equals).
void loadDisplayValues(ovn::SimpleArray<OptionListEntry>& entries, const OptionSettingData& record,
                       const DisplayValues& display, const ovn::SimpleStringWide& resolutionFormat,
                       bool brightnessLocked);
// Brightness into the record; the resolution and the three switches into
// the settings when there are any (saved to their file by them).
void storeDisplayValues(const ovn::SimpleArray<OptionListEntry>& entries, OptionSettingData& record,
                        ovn::WindowSettings* settings);

// ---- The profile page (47) ----
// The name as the profile shows it: language 1 first, " ", second; 15
// second, " ", first; any other second directly followed by first; then
// wrapped for the outline font that can show any character.
void composeName(const ovn::SimpleStringWide& first, const ovn::SimpleStringWide& second,
                 std::int32_t languageIndex, ovn::SimpleStringWide& out);
// The profile before the page's edits.
struct ProfileBefore {
  ovn::SimpleStringWide firstName;
  ovn::SimpleStringWide secondName;
  std::int32_t gender = 0;
};
ProfileBefore profileBeforeOf(const SlotProfileData& profile);
// Entries built for the page: the name row's text (value 4), the gender;
// in mode 3 both greyed.
void loadProfileValues(ovn::SimpleArray<OptionListEntry>& entries, const SlotProfileData& profile,
                       std::int32_t languageIndex, std::int32_t mode);
// The gender or the shown name differs from before.
bool profileChanged(const ovn::SimpleArray<OptionListEntry>& entries, const ProfileBefore& before,
                    std::int32_t languageIndex);
// How the profile page was left.
struct ProfileLeave {
  bool keptOrCancelled = false;  // menu key 6 or cancel
  bool cancelled = false;
  bool fromNamePage = false;  // handed over to the name page since loading
  std::int32_t nextPage = -1;
};
// Left by cancel the names (unless handed over) and the gender go back;
// kept, the gender row's value; handed over, the row's value only while
// the name page is next.
void storeProfileValues(const ovn::SimpleArray<OptionListEntry>& entries, const ProfileBefore& before,
                        const ProfileLeave& leave, SlotProfileData& profile);

// ---- Applying ----
// Every part of the game a missing instance names is skipped.
// The four volumes and the voice switch to the sound manager.
void applySoundValues(const OptionSettingData& record);
// A volume bar while it moves: category's volume = liveVolume(bar).
void applyLiveVolume(std::int32_t category, std::uint32_t bar);
// The key table to the pad layer (a table it refuses leaves its own), the
// vibration switch to the vibration task, the camera block to the camera
// controller.
void applyControllerValues(const OptionSettingData& record);
// The background-input switch to the input devices and the window settings.
void applyBackgroundInput(bool on);
// The scene effects' brightness.
void applyBrightness(float brightness);
// The render configuration's FXAA switch.
void applyFxaa(bool on);

// The sample voice cue of a hero kind (which 0 the first, else the
// second); kinds without lines of their own take kind 24's.
const char* voiceSampleCue(std::int32_t heroKind, std::int32_t which);

}  // namespace option_values
}  // namespace vask
