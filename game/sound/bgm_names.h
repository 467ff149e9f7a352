#pragma once
// The naming rules and fixed BGM lists of the game's streamed sound: which
// stream (cue sheet with its wave bank) holds a cue, which BGMs remember
// where they stopped, and which BGM a boss fight uses.
//
// Threads: any; the functions read only their arguments and fixed tables.

#include <cstdint>

namespace vask {

// The BGMs whose stream channels keep a resume point, in the order of the
// game sound manager's resume-point slots.
inline constexpr std::int32_t kBgmResumePointCount = 17;
extern const char* const kBgmResumePointNames[kBgmResumePointCount];

// The BGM cue of a boss fight by the boss's character kind; "M18_BGM_BOSS"
// for a kind without its own.
const char* bossBgmName(std::int32_t kind);

// The stream name of cue name into out (size bytes, always terminated within
// them when size > 0): kind 3 "bgm"; "evt_..." "evt"; kind 4 (sub-BGM and
// positioned streams) "chNNN" for a character's "CHNNN..AP" or "CHNNN.NP2"
// cue, "chNNNN" for "SVNNNN...", else "env"; other kinds (6: voices)
// "stage", "event", "basecamp" for "st_", "ev_", "bc_", "chNNN" for a
// character cue ("CH_NNN_AV_..." or "CHNNNN_AV_..."), else "ch" and
// characters 3 to 5 of a name of six or more, else empty. Nothing at all
// for a null name or output.
void streamFolderName(const char* name, char* out, std::uint32_t size, std::int32_t kind);

}  // namespace vask
