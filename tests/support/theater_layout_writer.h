#pragma once
// The D2a layouts of the theater talk window, in the binary form: the
// window "event_g_talk_00.d2b" with its words, cursor and two balloon parts,
// the background "event_p_bg_msg_00.d2b", the name plate
// "event_g_chname_00.d2b" with its part, the reference positions
// "theater_p_reference_00.d2b" and the speaker acts "theater_g_act_00.d2b"
// with their parts. The sample tree and the theater tests use them.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct TheaterLayoutFile {
  std::string name;  // with ".d2b"
  std::vector<std::uint8_t> bytes;
  // The layout whose reference loads this part (with ".d2b"); empty for the
  // layouts the window loads itself.
  std::string parent;
};

// The attach object "n_ch_attach_81.5%" of the reference layout: y and the
// two scales at frame 0.
inline constexpr float kTheaterAttachY = 12.0f;
inline constexpr float kTheaterAttachScaleX = 0.75f;
inline constexpr float kTheaterAttachScaleY = 0.75f;
// The act part "theater_p_act_in_00": label "in" 0-10 whose
// "n_top_act_anim" goes from (0, 0) alpha 0 to (kTheaterActX, kTheaterActY)
// alpha 255; "loop" 10-20 holds it.
inline constexpr float kTheaterActX = 30.0f;
inline constexpr float kTheaterActY = -6.0f;

// The talk window's place on the 1920 x 1080 screen (its background), the
// words' corner and glyph size, and the name plate's glyph size.
inline constexpr float kTheaterWindowX = 260.0f;
inline constexpr float kTheaterWindowY = 790.0f;
inline constexpr float kTheaterWindowWidth = 1400.0f;
inline constexpr float kTheaterWindowHeight = 230.0f;
inline constexpr float kTheaterWordsX = kTheaterWindowX + 60.0f;
inline constexpr float kTheaterWordsY = kTheaterWindowY + 48.0f;
inline constexpr float kTheaterWordsSize = 36.0f;
inline constexpr float kTheaterNameSize = 32.0f;

// Window: "in" 0-10, "loop" 10-20, "out" 20-30, references
// "event_p_msg_words_00" (the message "m_text_00_mtag"), "event_p_cursor_00"
// (the nodes "t_cursor_00" and "n_all") and twice "event_p_baloon_00", each part "in" 0-10, "loop" 10-20,
// "out" 20-30. Name plate: the part "event_p_chname_00" (the message
// "m_text_00_mtag_anim") with "in" 0-10, "loop" 10-20, "out" 20-30,
// "change" 30-40. Acts: "theater_p_act_in_00", "theater_p_act_out_00"
// ("out" 0-10, alpha 255 to 0), "theater_p_act_fadein_00" ("fade_in" 0-10,
// alpha 0 to 255) and "theater_p_act_fadeout_00" ("fade_out" 0-10, alpha
// 255 to 0).
std::vector<TheaterLayoutFile> theaterLayoutFiles();

// The stage-direction text's message "m_text_00_mtag": at (x, y), glyphs
// of size x height (a Latin character advances size / 2), in a box of the
// width and height with the line space; the window's "t_base_middle"
// stands at (base x, base y).
inline constexpr float kTogakiTextX = 100.0f;
inline constexpr float kTogakiTextY = 60.0f;
inline constexpr float kTogakiTextSize = 32.0f;
inline constexpr float kTogakiTextHeight = 32.0f;
inline constexpr float kTogakiBoxWidth = 1100.0f;
inline constexpr float kTogakiBoxHeight = 140.0f;
inline constexpr float kTogakiLineSpace = 8.0f;
inline constexpr float kTogakiBaseX = 40.0f;
inline constexpr float kTogakiBaseY = 20.0f;

// The stage-direction windows "event_l_novel_msgwindow_00.d2b" and
// "event_l_novel_msgwindow_01.d2b" ("in" 0-10, "loop" 10-20, "out" 20-30,
// the node "t_base_middle"), each with the bubble part
// "event_p_novel_buble_00" ("loop" 0-10) and its text part
// "event_p_novel_msg_white_00" or "event_p_novel_msg_black_00" ("in",
// "loop", "out" as the window) holding the message; the cursor
// "event_p_cursor_00.d2b" of the talk window (its node "n_all") is the
// stage direction's cursor too.
std::vector<TheaterLayoutFile> togakiLayoutFiles();

// Every layout of theaterLayoutFiles and togakiLayoutFiles as a memory file
// of its name (platform/file), where the loader finds it.
void addTalkLayoutMemoryFiles();

}  // namespace ovn::test
