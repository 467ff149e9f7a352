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

// The same files as the game's sample shows them on the 1920 x 1080 screen
// of the message layouts: on a dark panel along the bottom, the speaker's
// face (100 x 100) and name plate at (420, 875), the message (30-unit
// characters, wrapped at 950 units) beside the face from (546, 920), all of
// it clear at rest and shown over "in" to "out"; the caption has no
// sub-window (the sample's messages have no sub text or icon); the anchors
// and markers these layouts only place draw nothing, the default face is
// clear and the strips' pictures are framed panels.
std::vector<SeamlessMessageFile> seamlessMessageSceneFiles();
// The effect over the window ("hud_message_CH_eff_01.d2b"): a glow behind
// the panel that swells and fades once a pass of its label "loop" (frames
// 0-30).
std::vector<std::uint8_t> seamlessOverlaySceneLayout();

}  // namespace ovn::test
