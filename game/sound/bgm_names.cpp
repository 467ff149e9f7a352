/*
 * Holds the fixed BGM tables and turns a cue name into the name of the stream that carries it.
 * streamFolderName tests its rules in order and the first match wins, so kind 3 outranks the name
 * and the "evt_" prefix outranks kind 4.
 */
#include "game/sound/bgm_names.h"

#include <cstdio>
#include <cstring>

namespace vask {

// Entry i belongs to resume point i of the sound manager, which registers the names by index.
const char* const kBgmResumePointNames[kBgmResumePointCount] = {
    "BGM_STAGE_ROME",   "BGM_STAGE_IMPERIAL", "BGM_STAGE_MIRTHAVEL", "BGM_STAGE_TEMPLE",  "BGM_STAGE_PALAD",
    "BGM_STAGE_OSKERRA", "BGM_COMMON_HARD",   "BGM_COMMON_CRISIS",   "BGM_COMMON_ATTACK", "BGM_COMMON_HEROIC",
    "BGM_COMMON_UNREST", "BGM_BOSS_HERO",     "BGM_BOSS_LAST",       "M22_BGM_HERO_08",   "M26_BGM_BRANNOC",
    "M18_BGM_BOSS",      "M25_BGM_HERO_01",
};

const char* bossBgmName(std::int32_t kind) {
  struct Row {
    std::int32_t kind;
    const char* cue;
  };
  static constexpr Row kRows[] = {
      {1, "M24_BGM_HERO_00"}, {2, "M25_BGM_HERO_01"}, {6, "M21_BGM_HERO_03"},  {4, "M22_BGM_HERO_08"},
      {8, "M23_BGM_UVAN"},    {3, "M26_BGM_BRANNOC"}, {16, "M20_BGM_MORWEN"}, {30, "BGM_BOSS_TEBB"},
      {701, "BGM_BOSS_LAST"},
  };
  for (const Row& row : kRows) {
    if (row.kind == kind) return row.cue;
  }
  return "M18_BGM_BOSS";
}

void streamFolderName(const char* name, char* out, std::uint32_t size, std::int32_t kind) {
  if (!name || !out) return;
  if (size == 0) return;
  // A name that no rule below matches leaves this empty string.
  out[0] = '\0';
  const std::size_t n = std::strlen(name);
  // "ch" and count characters of the name from first (all within n).
  const auto character = [&](std::size_t first, int count) {
    std::snprintf(out, size, "ch%.*s", count, name + first);
  };
  if (kind == 3) {
    std::snprintf(out, size, "bgm");
    return;
  }
  if (n >= 4 && std::strncmp(name, "evt_", 4) == 0) {
    std::snprintf(out, size, "evt");
    return;
  }
  const bool ch = n >= 2 && name[0] == 'C' && name[1] == 'H';
  if (kind == 4) {
    // "CH5010AP" gives "ch501": three characters from index 2.
    if (n == 8 && ch && name[6] == 'A' && name[7] == 'P') {
      character(2, 3);
    } else if (n == 9 && ch && name[6] == 'N' && name[7] == 'P' && name[8] == '2') {
      character(2, 3);
    } else if (n < 6) {
      std::snprintf(out, size, "env");
    } else if (name[0] == 'S' && name[1] == 'V') {
      // "SV0171_A" gives "ch0171"; names under six characters went to "env" above, so indices 2 to
      // 5 exist.
      character(2, 4);
    } else {
      std::snprintf(out, size, "env");
    }
    return;
  }
  if (n >= 3 && std::strncmp(name, "st_", 3) == 0) {
    std::snprintf(out, size, "stage");
  } else if (n >= 3 && std::strncmp(name, "ev_", 3) == 0) {
    std::snprintf(out, size, "event");
  } else if (n >= 3 && std::strncmp(name, "bc_", 3) == 0) {
    std::snprintf(out, size, "basecamp");
  } else if (n >= 10 && ch && std::strncmp(name + 6, "_AV_", 4) == 0) {
    // The underscore at index 2 shifts the number: "CH_017_AV_1" gives "ch017", "CH0171_AV_1"
    // gives "ch0171".
    if (name[2] == '_') {
      character(3, 3);
    } else {
      character(2, 4);
    }
  } else if (n >= 6) {
    // "ch_017_act_00180" gives "ch017"; six characters are needed to reach index 5.
    character(3, 3);
  }
}

}  // namespace vask
