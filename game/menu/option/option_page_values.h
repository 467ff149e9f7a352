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

#include "engine/core/simple_array.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/menu/option/option_setting_data.h"

namespace vask {

struct UserCameraOptions;
struct UserOptions;

namespace option_values {

inline constexpr std::int32_t kGamePage = 41;
inline constexpr std::int32_t kCameraPage = 42;
inline constexpr std::int32_t kSoundPage = 46;
inline constexpr std::int32_t kBarMax = 10;
// The difficulty choices with and without the hardest one.
inline constexpr std::int32_t kDifficulties = 4;
inline constexpr std::int32_t kGameChoices = 4;

// ---- The options block ----
// The record's option values from the block (the profiles stay).
void importOptions(const UserOptions& block, OptionSettingData& record);
// The record's option values into the block; the rest of the block stays.
void exportOptions(const OptionSettingData& record, UserOptions& block);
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

// The sample voice cue of a hero kind (which 0 the first, else the
// second); kinds without lines of their own take kind 24's.
const char* voiceSampleCue(std::int32_t heroKind, std::int32_t which);

}  // namespace option_values
}  // namespace vask
