#pragma once
// The D2a layouts of the master's name entry board, in the binary form: the
// boards "story_l_name_m_00.d2b" and "story_l_name_f_00.d2b" ("in" 0-10,
// "loop" 10-40, "out" 40-50) with the clear attach point
// "n_attach_parts_00" at (kNameAttachX, kNameAttachY) on a plate, the
// instruction "m_name_input_00" and the header "m_caption_00" at the top,
// the decoration "com_g_deco_delta_00" and the master's figure group
// ("story_g_name_m_00" or "story_g_name_f_00", the gender writer's group of
// that gender) at (kNameGroupX, kGenderGroupY); the text boxes
// "story_g_name_short_00.d2b" (8 cells "com_p_input_msg_wide_00") and
// "story_g_name_long_00.d2b" (24 cells "com_p_input_msg_narrow_00"), each
// with two field frames "com_g_cursor_00" over its rows;
// the caret "com_p_caret_00.d2b" ("loop": a bar that blinks).
// The files the board shares with other screens (the decoration, the
// group's parts, the stand pictures and effects, the cells, the field
// frames and the text input box's own layout) come with standalone only.

#include <vector>

#include "tests/support/gender_layout_writer.h"
#include "tests/support/theater_layout_writer.h"

namespace ovn::test {

// The attach point is the middle of the name fields: the rows stand above
// it and the text input box the IME draws while a name is typed is centred
// on it, its top kImeOffsetY (45) below it.
inline constexpr float kNameAttachX = 1168.0f;
inline constexpr float kNameAttachY = 460.0f;
// Where the board places the master's figure group (kGenderGroupY down).
inline constexpr float kNameGroupX = 400.0f;
// Horizontal step between two cells of a row; the lower row is kNameRowStep
// below the upper.
inline constexpr float kNameCellStep = 48.0f;
inline constexpr float kNameRowStep = 80.0f;
// The upper row's top above the attach point: the lower row's 60-unit
// cells end 20 above it.
inline constexpr float kNameRowsAbove = kNameRowStep + 80.0f;
// Below the attach point, the text input box: 45 down, 56 tall.
inline constexpr float kNameTypingBoxBelow = 45.0f + 56.0f;

std::vector<TheaterLayoutFile> nameInputLayoutFiles(bool standalone);
// The board's plate picture ("ui_story_plate_name_00_00.dds"): the gender
// cards' plate in the board plate's own proportions, so that its rim, drawn
// at the plate's size, is as thin at the sides as at the top and bottom.
std::vector<TheaterLayoutFile> nameInputPictureFiles();

}  // namespace ovn::test
