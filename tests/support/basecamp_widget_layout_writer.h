#pragma once
// The layouts of the home base's small widgets in the binary form (.d2b),
// small enough to read in a test: the craft cost, talisman and date panels,
// the workshop's craft and disassembly panels and the master profile. Every
// position, colour and text channel is keyed at frame 0 (a reference at
// scale 1); objects show 10 frames past the last label. Names starting
// "m_" are messages, "t_" textures, the others frames; references are
// named for the file they load. The icons they hold are the list writer's
// (listLayoutFiles).
//
// Counters, each a row 560 units wide (its word and need at the left, the
// player's amount under its caption at the right):
// "basecamp_p_craft_item_qp_00" ("loop" 0-10, "disable" 10-20; the five
// "m_qp_*" texts) and "basecamp_p_craft_item_resource_00" ("loop" 0-10; the
// five "m_resource_*" texts and the mark "t_icon_resource_craft_00").
// Panels ("loop" 0-10 unless stated): "test_craft_cost_00" (the two
// captions, the QP counter, three resource counters), "test_mcode_panel_00"
// ("m_name_00", "m_caption_00", "com_g_icon_mcode_00"),
// "test_date_panel_00" ("m_date_title_00" of text size 24,
// "m_date_coron_00", "m_date_00", "t_bg_00" at x 400, 300 wide),
// "basecamp_p_disassemble_item_iskill_00" ("loop", "disable"; "m_name_00",
// "m_detail_00", "com_g_icon_iskill_00"), "test_disassemble_skill_00",
// "basecamp_p_craft_item_iskill_00" (the ten labels of the full button;
// "m_name_00_anim", "com_g_icon_iskill_00"),
// "basecamp_g_craft_item_iskill_00" ("loop", "disable"; the two
// "m_resource_have_0*", "t_grayout_00", the item),
// "test_craft_material_00" (two rows and the QP counter),
// "test_qp_panel_00", "com_g_mcode_custom_00" ("t_bg_00"),
// "basecamp_p_disassemble_item_mcode_00" ("m_name_00", the frame, the
// talisman icon), "test_disassemble_item_00" and "test_master_profile_00"
// ("in" 0-10, "loop" 10-40, "out" 40-50; its captions, colons and values).
//
// Hero select: the carousel "test_card_carousel_00" ("in" 0-10, "loop"
// 10-40, "slide_to_left" 40-50, "slide_to_right" 50-60, "out" 60-70):
// side i (0 to 4) has "n_attach_left_%02d" at (-100 (i + 1), 10 i) at
// scale (0.5, 0.6), alpha 200 (left 0: 128), "n_attach_chackbox_left_%02d"
// at (4, 6) and the same on the right at (+100 (i + 1), 10 i) with alpha
// 255; "n_back_left_anim" at (-1000, 50), "n_back_right_anim" at (1000,
// 50), "n_front_anim" at (0, 30), "n_attach_chackbox_center_00" at (0, 80)
// scale (1.5, 1.5), the shadow "com_p_bg_shadow_lower_00" ("loop" 0-30)
// and the effect view "basecamp_g_select_chara_00" (the five labels of 10
// frames: "in", "loop", "exe_active_btndown", "slide_to_left",
// "slide_to_right"; "n_chara_anim" at (200, 300) scale (2, 3),
// "n_attach_charapic" at (10, 20) with red 51 and alpha 102, the flash
// "basecamp_p_eff_select_chara_00" ("to_active" 0-10) and eight
// "com_g_eff_cyber_00" ("to_active" 0-10 with "com_p_eff_cyber_00"), the
// last two mirrored (x scale -1)). The card "basecamp_p_select_card_00"
// ("loop_active" 0-10, "loop_passive" 10-20; "_root_", "n_card" at y 50
// scale 2, "t_bg_00", "t_card_00"). The hero list "test_hero_list_00"
// ("in", "loop"; "list_p_caption_00", "m_name_00", "m_detail_00",
// "t_icon_00", "n_list" at (100, 200), "n_attach_list" at (10, 20),
// "n_attach_scrollbar" at (500, 5), "n_item_anime_a" with alpha 64).
//
// Detail rows: "test_ccast_row_00" ("loop_passive", "loop_blank"; its two
// texts and "com_g_icon_ccast_00"), "list_p_iskill_boost_00" and
// "list_p_iskill_detail_00" ("loop_active" 0-10, "none" 10-20; "m_boost_00",
// "m_num_boost"; "m_detail_00", "n_buff_0*" and "m_buff_0*"),
// "test_iskill_item_00" (the grid item of listLayoutFiles and both rows),
// "test_hero_caption_00" (captions and texts), "test_skill_row_00" (the
// button labels; "list_p_skill_00" ("loop", "loop_passive";
// "m_name_00_anim"), "list_p_skill_01" ("loop", "none"; "m_rank_00"),
// "list_p_skill_bonus_00" ("loop_active", "loop_passive", "none") and the
// list writer's "com_g_cursor_00").

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

using BasecampWidgetLayoutFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// The craft cost and info panels with their counters.
BasecampWidgetLayoutFiles craftCostLayoutFiles();
// The workshop panels (with the counters and the talisman frame).
BasecampWidgetLayoutFiles craftPanelLayoutFiles();
// The hero select carousel, its effect view, a card and the hero list.
BasecampWidgetLayoutFiles cardViewLayoutFiles();
// The hero select screen "basecamp_l_select_chara_00" ("in" 0-10, "loop"
// 10-40, "out" 40-50; "n_pos_support" at (600, 100)) with its side shadow
// "com_p_bg_shadow_side_00" ("in", "loop"), two side cursors
// "com_g_cursor_side_00" ("in", "out"; the part "com_p_cursor_side_00"), the
// carousel "basecamp_xy_select_chara_00" (the test carousel's anchors and
// parts, placed on the screen: the front at kHeroSelectFront at scale 0.9,
// the sides at scale 0.55 150 apart to its left and right), the detail
// panel at (1220, 700), the support window "list_g_window_support_00"
// ("in", "loop"; "m_name_00", "m_detail_00", "t_icon_00") and the new mark
// "basecamp_p_icon_new_select_chara_00" ("in", "loop", "out"; "m_new"). Its
// detail panel, support panel and check box are the menu, briefing and
// hero icon writers'.
inline constexpr float kHeroSelectFront[2] = {726.0f, 150.0f};
// The support window's place ("n_pos_support" and the window's reference):
// at the left under the header, where the team setting's list window (626
// wide) stands between the left arrow and the front hero.
inline constexpr float kSupportWindowAt[2] = {200.0f, 100.0f};
BasecampWidgetLayoutFiles heroSelectScreenLayoutFiles();
// The detail screens' rows.
BasecampWidgetLayoutFiles detailRowLayoutFiles();
// An install-skill detail row "list_g_item_detail_iskill_00" ("loop"; the
// list writer's "list_g_item_grid_00" at nine tenths, 144 x 90 from the
// row's top left, the boost row "list_p_iskill_boost_00" and the buff row
// "list_p_iskill_detail_00" right of it, 96 units high in all), which the
// dress detail window and the install-skill detail window share.
std::vector<std::uint8_t> iskillDetailRowLayout();
// The dress panel "com_g_mcode_custom_00" ("loop" 0-30; "t_bg_00", two
// "com_p_detail_header_00" ("m_header_00") around the set list
// "com_g_mcode_custom_setlist_00" ("loop" 0-20; "m_name_00".."_03",
// "m_number_00".."_03", four charm-skill icons and four install-skill slots
// "com_g_mcode_custom_iskill_00" ("m_name_00" and the list writer's
// "com_g_icon_iskill_00")). The charm-skill icon "com_g_icon_ccast_00" (its
// four labels) holds its button "com_p_icon_ccast_00" (the eight button
// labels; "t_icon_00_anim"), as in detailRowLayoutFiles. The first header
// stands over the charm skills, the second between them and the install
// skills, about 460 x 430 units in all.
BasecampWidgetLayoutFiles dressPanelLayoutFiles();
// The dress screens with their parts (the dress panel's files included):
// the player's resources "com_p_resource_player_00" ("in", "loop", "out",
// "loop_short"; "m_qp_00", "m_qp_number_00", "m_resource_number_0*",
// "m_resource_x_0*"); the dress customise screen "basecamp_l_mcode_custom_00"
// ("in" 0-10, "loop" 10-40, "out" 40-50; the resources, the equip panel
// "basecamp_g_mcode_equip_00" ("in", "loop"; "m_name_00", "t_icon_equip_00",
// the list writer's "com_g_icon_mcode_00" and a dress panel) and a dress
// panel); the detail window "basecamp_l_mcode_detail_00" ("in", "loop",
// "out"; "m_name_00", "m_caption_00", "m_caption_01", the rank icon, four
// "list_g_item_detail_ccast_00" ("loop_passive", "loop_blank"; the charm
// skill's texts and icon) and four "list_g_item_detail_iskill_00" (the list
// writer's "list_g_item_grid_00" and the boost and buff rows)); the dress
// craft screen "basecamp_l_craft_mcode_00" ("in", "loop", "out"; the needs
// "basecamp_g_craft_mcode_resource_00" (its captions, QP counter and three
// resource counters), the recipe's dress "basecamp_g_craft_mcode_00"
// ("m_name_00", "m_caption_00", the rank icon and a dress panel), the
// resources, the date "basecamp_p_craft_date_00" and the arrow
// "com_p_icon_arrow_00").
BasecampWidgetLayoutFiles dressScreenLayoutFiles();

}  // namespace ovn::test
