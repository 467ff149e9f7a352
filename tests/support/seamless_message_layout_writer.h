#pragma once
// The battle message window's files, in the binary form: the window
// "hud_btl_msg_chara.d2b" with its speaker area "hud_message_name.d2b" and
// face area "hud_message_chara.d2b", the caption "hud_btl_caption.d2b" with
// its sub-window "hud_btl_msg_chara_sub.d2b" and icon
// "hud_msg_chara_sub_ico.d2b", and the window's four pictures (DDS files
// served for their ".gxt" requests). The window and event tests use them.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct SeamlessMessageFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Where the window's anchor "n_message_01" stands at frame 0 (x, y, w, h,
// depth); at frame 20 it stands elsewhere.
inline constexpr float kSeamlessAnchor[5] = {120.0f, 640.0f, 1.5f, 0.5f, 3.0f};
// Where each face object stands at frame 0 (x, y, w, h); at frame 20 it
// has moved.
inline constexpr float kSeamlessFacePlace[4] = {4.0f, 6.0f, 64.0f, 48.0f};

// Labels of the window: "in" 0-10, "loop" 10-20, "out" 20-30 (timeline
// 40). The speaker area and the sub-icon: "player_in", "player_loop",
// "player_out" 0-30 and "enemy_in" .. "enemy_out" 30-60 in steps of 10
// (timeline 70). The face areas: "player_loop" 0-10, "player_lose_loop"
// 10-20, "enemy_loop" 20-30, "enemy_lose_loop" 30-40 (timeline 50). The
// sub-window: "good_s_in" .. "good_s_out" 0-30, "bad_s_in" ..
// "bad_s_out" 30-60, "_s_in" .. "_s_out" 60-90 (timeline 100).
// withSubWindow false leaves the caption without its sub-window.
std::vector<SeamlessMessageFile> seamlessMessageFiles(bool withSubWindow = true);
// The files as memory files.
void addSeamlessMessageMemoryFiles(bool withSubWindow = true);

}  // namespace ovn::test
