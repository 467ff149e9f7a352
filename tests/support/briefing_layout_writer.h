#pragma once
// The home base's briefing screen in the binary D2a form (.d2b), the files
// it adds to those of the other writers: the screen
// "basecamp_g_briefing_top_00" ("in" 0-10, "loop" 10-40, "out" 40-50; the
// map picture "t_bg_stage_00" in kBriefingMapBox, the clear map anchor
// "n_attach_map" in its top left corner, two dark grounds and references to
// its parts, right of the page's button column), the stage panel
// "basecamp_p_briefing_stage_00" (title, difficulty, recommended level and
// the two record captions), the character panel
// "basecamp_g_briefing_chara_00" (the large icon
// "com_p_icon_chara_large_00" with "t_icon_chara", "m_name_00",
// "m_number_chara_00", a reference to the support panel) and the day
// caption "com_p_caption_days_00" ("in" 0-10, "loop" 10-30; the day number
// and caption with their "_us" twins).
//
// The screen also refers to files of other writers: the caption bar
// "com_p_detail_header_00" and the rank record "com_g_info_difficulty_00"
// (difficultyRecordFiles), the received orders
// "sidemis_g_received_order_00" (resultDialogLayoutFiles), the support
// panel "basecamp_g_support_chara_00" (pauseLayoutFiles) and, through the
// support panel and the orders, the icon frame "com_g_icon_chara_00"
// (heroIconLayoutFiles).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

// The map's box (x, y, w, h) on the 1920 x 1080 screen, and the large
// icon's picture until the page gives it the hero's.
inline constexpr float kBriefingMapBox[4] = {640.0f, 580.0f, 500.0f, 380.0f};
inline constexpr const char* kBriefingIconPicture = "ui_com_icon_chara_large_blank_00_00";

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> briefingLayoutFiles();
// The pictures (".dds" names) the screen shows of its own.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> briefingPictureFiles();

}  // namespace ovn::test
