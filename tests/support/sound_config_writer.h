#pragma once
// Writes the game's sound configuration "soundconfig.bin" (a keyed table
// file of the record layout) for tests, fuzz seeds and the sample tree:
//   "DATA" 32-byte rows {i32 sheet id; text file name at 8; text bank name
//     at 16; i32 residency at 24},
//   "DECAY" 16-byte rows (two 8-byte columns, zero),
//   "CATE_VOL" 104-byte rows {first column; i32 category at 8; f32[11]
//     volumes at 12; f32[11] fade times at 56; padding},
//   "BGM" 8-byte rows {text name}, "ultimateBgm" 16-byte rows {text cue;
//     text character code at 8}, "PATCH" 8-byte rows {text sheet name},
// in that order; a table named in omit is left out. An empty text (file
// name, code) is written as none (null).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ovn::test {

struct SoundDataRow {
  std::int32_t id = 0;
  std::string file;
  std::string bank;
  std::int32_t residency = 0;
};

struct SoundCategoryRow {
  std::int32_t category = 0;
  float volumes[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  float fadeTimes[11] = {};
};

struct SoundUltimateRow {
  std::string cue;
  std::string code;
};

struct SoundConfig {
  std::vector<SoundDataRow> data;
  std::vector<SoundCategoryRow> categories;
  std::vector<std::string> bgm;
  std::vector<SoundUltimateRow> ultimate;
  std::vector<std::string> patch;
  std::set<std::string> omit;
};

std::vector<std::uint8_t> writeSoundConfig(const SoundConfig& config);

// The sample tree's configuration: the resident system, action, stage and
// title-theme banks (files "system", "action", "stage", "maintheme"), a
// BUSSFX row and a character row that are not loaded at start-up, two
// categories, BGM names, ultimate rows and a patch.
SoundConfig sampleSoundConfig();

}  // namespace ovn::test
