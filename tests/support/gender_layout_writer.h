#pragma once
// The D2a layouts of the master figure groups and the gender selection
// board, in the binary form, and the pictures they show.
//
// A figure group (any file name; its gender's parts as references): "in"
// 0-10, "loop_passive" 10-20, "to_active" 20-25, "exe_active_btndown"
// 25-30, "to_passive" 30-35, "out" 35-45, fading in over "in" and out over
// "out"; the clear effect positions "n_pos_eff_01".."08" down both sides of
// its plate and "n_pos_eff_mark_01".."04" beside its icon. Its parts: the
// icon "story_p_icon_gender_m_00" ("_f_" for gender 1: the gender's mark
// and its name), the stand plate "story_p_standpic_gender_m_00" (the
// button labels "to_active" 0-5, "loop_active" 5-15, "to_passive" 15-20,
// "loop_passive" 20-30, "exe_active_btndown" 30-35, "exe_active_btnup"
// 35-40; a plate kMasterPlateWidth x kMasterPlateHeight with the stand
// picture "charapic_g_stand_ch301_m01_00" or "_ch302_" at half its size and
// a gold frame lit while the plate is active), and the side light
// "story_p_eff_sidelight_00" ("to_active" 0-5, "loop_active" 5-15,
// "to_passive" 15-20, "loop_passive" 20-30, a glow under the active
// figure).
//
// The board "story_l_gender_00.d2b" ("in" 0-10, "loop" 10-40, "out"
// 40-50): the header "m_caption_00" and the instruction
// "m_gender_select_00" at the top, the groups "story_g_gender_m_00" and
// "story_g_gender_f_00" side by side at (kGenderGroupX, kGenderGroupY) and
// the decoration "com_g_deco_delta_00" ("in" 0-10, "loop" 10-40, "out"
// 40-50, with "com_p_deco_delta_01", a rule under the header, and the four
// circuits "com_p_deco_circuit_left_00", "_left_01", "_right_00",
// "_right_01", lines down the screen's sides: "loop_A" 0-20, "loop_B"
// 20-40).
//
// The stand pictures and the effect "com_g_eff_cyber_00.d2b" are the menu
// and choice writers'.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/theater_layout_writer.h"

namespace ovn::test {

inline constexpr float kMasterPlateWidth = 320.0f;
inline constexpr float kMasterPlateHeight = 600.0f;
inline constexpr float kGenderGroupX[2] = {560.0f, 1040.0f};
inline constexpr float kGenderGroupY = 300.0f;

std::vector<std::uint8_t> masterGroupLayout(std::int32_t gender);
// The group's parts of a gender, named by the group file parent (with
// ".d2b").
std::vector<TheaterLayoutFile> masterPartLayoutFiles(std::int32_t gender, const std::string& parent);
// The decoration and its parts, the decoration named by parent.
std::vector<TheaterLayoutFile> decoDeltaLayoutFiles(const std::string& parent);
// The board, both groups with their parts and the decoration.
std::vector<TheaterLayoutFile> genderSelectLayoutFiles();
// The pictures the groups show (".dds" names, no parent): the plate, its
// frame, the side light and each gender's mark.
std::vector<TheaterLayoutFile> masterPictureFiles();

}  // namespace ovn::test
