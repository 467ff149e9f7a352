#pragma once
// The single-player result screen's layouts (StageResultView, StageResult):
// the screen "result_l_result_00.d2b" ("in" 0-45, "loop" 45-90, "out"
// 90-100) with its caption, its two panel anchors and one reference per
// part: the four rank rows, the clear row, the level, QP and crafting-item
// rows, the install-skill row, the left backdrop and the stage detail.
// Rank rows play "in" 0-10, "loop" 10-40, "out" 40-50; the clear row's "in"
// starts at frame 20 and the gain rows' at 30 (so they start while the
// screen opens). The rank icon ("in" 0-24, holding the sound frame 20,
// "loop" 24-54, "out" 54-64) and the get effect ("in" 0-30) layouts, and
// the dimmer behind the dialogs ("result_p_filter_00.d2b": "in", "loop",
// "out"; a dark veil over the screen). Objects sit at fixed
// places (kResultPanelX/Y, kResultRowStep, kResultIconX/Y) so that the
// icons' placement can be checked. The clear row shows the overall rank's
// EX or other picture at its icon place, under rank icon 4. And the four
// rank pictures, 8 x 8, and the rank icons' own picture, a light ring.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

inline constexpr float kResultRankPanelX = 100.0f;
inline constexpr float kResultRankPanelY = 200.0f;
inline constexpr float kResultGetPanelX = 1000.0f;
inline constexpr float kResultGetPanelY = 200.0f;
// Row n's reference sits at (0, n x kResultRowStep) in its panel.
inline constexpr float kResultRowStep = 80.0f;
// A row's icon anchor ("n_attach_icon") and get anchor ("n_attach_eff_get").
inline constexpr float kResultIconX = 600.0f;
inline constexpr float kResultIconY = 10.0f;
// The rank icons' picture before a rank row sets its rank's (the file adds
// ".dds").
inline constexpr const char* kResultRankRing = "ui_result_icon_rank_ring_00_00";

struct ResultLayoutFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The layouts above, file names with ".d2b".
std::vector<ResultLayoutFile> resultLayoutFiles();
// The rank pictures "ui_result_icon_rank_{ex,a,b,c}_00_00.dds" and the ring.
std::vector<ResultLayoutFile> resultRankTextures();

}  // namespace ovn::test
