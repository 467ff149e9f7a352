#pragma once
// The D2a layouts of the events' message backlog and choices, in the binary
// form. The backlog: the
// window "event_l_backlog_00.d2b" ("in" 0-10, "loop" 10-20, "out" 20-30)
// with its origin "n_attach_log" at (kBacklogOriginX, kBacklogOriginY), its
// scroll bar "com_p_scrollbar_00" (frames 0-100) and its background
// "event_p_backlog_bg_00" ("loop"); the row "event_g_backlog_log_00.d2b"
// ("loop", "exe_active_btndown", "exe_active_btnup") with its icon, voice
// mark, texts, names and bars, its highlight "event_p_backlog_msg_00" (the
// four active/passive labels) and its cursor "com_g_cursor_01" with the part
// "com_p_cursor_01". The choices: the button "event_g_btn_select_00.d2b"
// ("in" 0-10, "out" 10-20; clear at frame 0 and at the end of "out",
// opaque from frame 6 to 12) with its text "m_msg_00_anim", its highlight
// "event_p_btn_select_00" (the six active/passive/press labels) and two
// effects "com_g_eff_cyber_00" with their layers "com_p_eff_cyber_00" and
// "_01". The sample tree and the tests use them.

#include <vector>

#include "tests/support/theater_layout_writer.h"

namespace ovn::test {

inline constexpr float kBacklogOriginX = 200.0f;
inline constexpr float kBacklogOriginY = 70.0f;
// The row's metrics as the list measures them: "n_upper" of the highlight
// at y 20, "n_upper" and "n_lower" of the row 100 apart, a line space of 40
// on the words: rows are kBacklogRowBase + lines x kBacklogLinePitch high.
inline constexpr float kBacklogUpperOffset = 20.0f;
inline constexpr float kBacklogLinePitch = 20.0f;
inline constexpr float kBacklogBaseHeight = 40.0f;
inline constexpr float kBacklogRowBase = kBacklogBaseHeight + kBacklogUpperOffset;

// The picture of the row's marks, whose cells the log shows by the line's
// kind and for a voice (makeUiBacklogIconAtlasDds).
inline constexpr const char* kBacklogMarksPicture = "ui_event_backlog_icon_00";

// The backlog's layouts; withSharedParts adds the scroll bar, which the
// sample tree already holds for the list windows.
std::vector<TheaterLayoutFile> backlogLayoutFiles(bool withSharedParts);
std::vector<TheaterLayoutFile> selectionLayoutFiles();

}  // namespace ovn::test
