#pragma once
// The layouts of the common menu in the binary form (.d2b), small enough to
// read in a test: the menu "com_l_menu_top_00" (its button area
// "com_l_btn_menu_00" with buttonCount buttons "com_g_btn_menu_00" in a column
// from (80, 190), 84 apart, placed by the area itself; the
// shadow, the picture holder "com_g_charapic_menu_00" and the detail panel
// "com_g_detail_svnt_00"), the network menu "multi_l_top_00" with the
// player-setting panel "multi_g_setting_00" (settingRows rows), a button's
// parts and the stand pictures of the given kinds (model 1) with their
// blink/lip parts. Every position, colour and text channel a widget sets
// is keyed at frame 0; objects show 10 frames past the last label, so a
// label played by jumping the frame runs its whole range.
//
// Button "com_g_btn_menu_00": "in" 0-10, "loop" 10-40, "out" 40-50,
// "exe_active_btndown" 50-55, "exe_active_btnup" 55-60. Face
// "com_p_btn_menu_00": "loop_passive" 0-10, "to_passive" 10-15,
// "to_active" 15-20, "loop_active" 20-30, "exe_active_btndown" 30-35,
// "exe_active_btnup" 35-40, "to_disable" 40-45, "loop_disable" 45-55.
// Cursor: "in" 0-5, "loop" 5-20, "out" 20-25; effect "to_active" 0-8.
// Menus, panels and stands: "in" 0-10, "loop" 10-40, "out" 40-50 (stands
// also their state labels).

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct MenuLayoutFile {
  std::string name;  // file name with ".d2b"
  std::vector<std::uint8_t> bytes;
};

struct MenuLayoutOptions {
  std::int32_t buttonCount = 9;
  std::int32_t settingRows = 5;
  // Stand pictures "charapic_g_stand_ch%03d_m01_00" for these kinds; the
  // fallback (kind 1) and the holder's placeholder (kind 3) are always
  // written.
  std::vector<std::int32_t> standKinds;
};

// A stand picture shows its kind's figure (standBodyPicture) in the box at
// (kStandBodyX, kStandBodyY), kStandBodyWidth wide and twice as tall, and
// its face layer the eyes and mouth on the figure's head.
inline constexpr float kStandBodyX = 60.0f;
inline constexpr float kStandBodyY = 60.0f;
inline constexpr float kStandBodyWidth = 400.0f;

std::vector<MenuLayoutFile> menuLayoutFiles(const MenuLayoutOptions& options = {});
// The bare name of the figure picture a kind's stand picture shows.
std::string standBodyPicture(std::int32_t kind);

// The menu buttons' icon picture (a button shows the cell of its entry in
// a 4 x 4 atlas): white marks on a clear ground (ui_picture_writer's
// makeUiMarkAtlasDds), which the face tints gold.
inline constexpr const char* kMenuIconPicture = "ui_com_icon_menu_00_00";

// The main menu's button "mainmenu_g_btn_00" (the common button's labels),
// holding its face "mainmenu_p_btn_00" (the common face with its "new"
// counter "com_p_icon_new_number_00") and the common cursor and highlight,
// which menuLayoutFiles writes with the counter.
std::vector<MenuLayoutFile> mainMenuButtonLayoutFiles();

// The character icon "com_p_icon_chara_00" (its icon-state labels, from
// "in" 0-10 to "exe_active_btnup" 75-80, and "t_bg_00_anim") and its
// pattern part "com_p_icon_chara_pattern_00" ("in_passive" 0-40, then
// "loop_passive", "loop_active", "loop_disable", "loop_blank" of 10 frames
// each; "t_icon_chara_00").
// Also the marks "com_p_icon_checkbox_00" (an empty box, its tick while
// checked), "com_p_icon_favorite_00" and "com_p_icon_friend_00" (their
// state labels of 5 or 10 frames each; their pictures heroIconPictureFiles
// writes).
std::vector<MenuLayoutFile> heroIconLayoutFiles();
// The common hero icon's size (its ground and picture) and the pictures its
// ground, bond heart and level band show (heroIconPictureFiles, ".dds"
// names).
inline constexpr float kHeroIconSize = 64.0f;
inline constexpr const char* kHeroIconGroundPicture = "ui_com_icon_chara_ground_00_00";
inline constexpr const char* kHeroIconHeartPicture = "ui_com_icon_heart_00_00";
inline constexpr const char* kHeroIconBandPicture = "ui_com_icon_lv_band_00_00";
// The marks' pictures: the check box's empty box and its tick
// (kCheckBoxSize square), the favourite's diamond and the friend's ring.
inline constexpr float kCheckBoxSize = 40.0f;
inline constexpr const char* kCheckBoxPicture = "ui_com_icon_checkbox_00_00";
inline constexpr const char* kCheckMarkPicture = "ui_com_icon_check_00_00";
inline constexpr const char* kFavoriteMarkPicture = "ui_com_icon_favorite_00_00";
inline constexpr const char* kFriendMarkPicture = "ui_com_icon_friend_00_00";
std::vector<MenuLayoutFile> heroIconPictureFiles();
// A frame of the common hero icon: "in" 0-10, "loop" 10-40, the
// placeholder "com_p_icon_chara_00", the level and bond-level objects and
// the four marks (the new badge "com_p_icon_new_00" is not written here).
std::vector<std::uint8_t> heroIconFrameLayout();
// The side-mission screen: its window "sidemis_l_list_00" ("in", "loop",
// "out"; "n_bg_sidemis" at (0, 0), the two count texts, their captions, the
// list window's key-help buttons, caption and scroll bar), its row
// "sidemis_g_list_vertical_00" (the list item's labels; the cursor, a
// common hero icon frame "com_g_icon_chara_00", the check box, the progress
// part "sidemis_p_icon_progress_00" ("loop", "loop_progress") and the bonus
// mark "sidemis_p_icon_bonus_00").
std::vector<MenuLayoutFile> sidemissionLayoutFiles();
// The active-skill parts: the icon "askill_p_icon_00" and class mark
// "askill_p_icon_class_00" ("in", "loop_active", "to_disable",
// "loop_disable", "disable_to_active"), the parameter row
// "askill_p_param_00", the stars "askill_p_star_00" in "askill_g_star_00",
// a panel "askill_g_detail_00" (icon, two rows, the stars; "loop" 0-30 and
// the result card's looks "loop_active" 30-40, "to_passive" 40-45,
// "loop_passive" 45-55, "to_active" 55-60; "n_all" and
// "t_askill_title_bg_00"), the slot
// "askill_p_list_vertical_00" (its nine labels, cursor, icon, class mark),
// the slot list "askill_g_list_vertical_00", the key mark
// "askill_p_ctrlkey_00" ("t_btn_00"), the set list
// "askill_g_set_setlist_00" (four key marks, the slot list) and a layout
// holding it, "askill_l_setlist_00"; the active-skill list's row icon
// "askill_g_icon_00" ("in", "loop", "to_disable", "loop_disable",
// "disable_to_active"; the icon, the equip and new marks).
std::vector<MenuLayoutFile> activeSkillLayoutFiles();
// The active skills' class badges: a 4 x 2 atlas, a badge of its own
// colour and mark for each of the eight classes (bare name).
inline constexpr const char* kActiveSkillClassPicture = "ui_askill_icon_class_00_00";
// The online user info views: the record list "multi_l_info_user_00"
// ("in", "loop", "out"; the menu buttons, the setting panel and its record
// part "multi_g_info_user_00" with the row origin objects "n_pos_info",
// "n_info_anim", "n_list_slide", the list window and the row object), the
// record row "list_g_item_multi_info_user_00" ("loop" 0-30,
// "in_from_left", "out_to_right", "in_from_right" of 10 frames, then
// "out_to_left" 60-80; the label, the two values, the slash and the
// record mark), and the title overlay "multi_l_custom_nickname_overlay_00"
// ("loop"; the list positions, "m_unlock_00" and the unlock panel
// "multi_p_nickname_unlock_00", "in" 0-30 and "loop" 30-60 with
// "m_unlock_caption_00").
std::vector<MenuLayoutFile> userInfoLayoutFiles();

// The online room's parts (the cursor "com_g_cursor_00" is the list
// window's, list_layout_writer.h): the player button
// "multi_g_btn_player_00" (the ten full-button labels of 5 frames each
// from "loop_passive" 0-5 to "loop_blank" 45-50; "n_account", "n_icon",
// "t_flash_00" and the references "multi_p_player_account_00",
// "multi_p_icon_baloon_00", "multi_p_icon_host_00", "com_g_cursor_00",
// "com_g_icon_chara_00", the hero icon frame heroIconFrameLayout), the
// account plate ("loop_account" 0-10,
// "loop_other" 10-20), the balloon ("in" 0-5, "loop_progress" 5-15,
// "to_readiness" 15-20, "loop_readiness" 20-30, "out" 30-35), the host and
// lock marks ("in" 0-10, "loop" 10-40, "out" 40-50), the team columns
// "multi_g_room_team_blue_00" and "_red_00" (four buttons each) and the
// room information "multi_g_room_info_00" ("loop_id_key" 0-10, "loop_key"
// 10-20; "n_msg_room_00" and "_01" 560 wide, as their bands). A button is
// kMenuLayoutWriterRoomSlot wide and high: the hero's icon, the name over
// the title on the plate, the host mark and the balloon at its right end;
// a team's buttons stand one under the other.
inline constexpr float kMenuLayoutWriterRoomSlot[2] = {800.0f, 96.0f};
std::vector<MenuLayoutFile> roomLayoutFiles();
// A room "test_g_room_00" (in, loop, out; both teams and the room
// information) and the stage introduction's "test_g_both_teams_00" (both
// teams, "m_side_blue_00", "m_side_red").
std::vector<MenuLayoutFile> roomTestLayoutFiles();

// The hero select dialog: its list's place on the screen, the size of its
// ground "t_bg_00" (which centres the dialog there) and the ground's top
// in the dialog, the height of "n_dialog_select_player" in the menu, the
// first cell "n_list_00" and the steps to the cell right of it and below.
// The grid's five columns and four rows stand inside the list window.
inline constexpr float kHeroListPlace[2] = {960.0f, 540.0f};
inline constexpr float kHeroDialogSize[2] = {840.0f, 510.0f};
inline constexpr float kHeroDialogGroundTop = -110.0f;
inline constexpr float kHeroDialogNodeY = -15.0f;
inline constexpr float kHeroGridOrigin[2] = {66.0f, 0.0f};
inline constexpr float kHeroGridStep[2] = {170.0f, 100.0f};
// The hero select list's item "list_g_item_multi_chara_00" (the list
// item's labels, "t_flash_00", "m_name_00_anim", the cursor
// "com_g_cursor_00" framing the icon "com_g_icon_chara_00"), and for
// tests the dialog part "multi_g_dialog_select_player_00" (the ground, the
// three cells, which draw nothing, and the template item) inside a menu
// "test_g_hero_select_00" whose "n_dialog_select_player" stands at
// kHeroDialogNodeY.
std::vector<MenuLayoutFile> heroSelectLayoutFiles();
// The custom room's AI hero choice: "multi_l_select_ai_chara_overlay_00"
// ("loop"; "n_pos_select_chara" at kHeroListPlace) showing
// "multi_g_select_player_00" (in, loop, out; "n_dialog_select_player" and
// the dialog part "multi_g_dialog_select_player_00" of
// heroSelectLayoutFiles), placed so that the dialog centres on the place.
std::vector<MenuLayoutFile> aiHeroOverlayLayoutFiles();

// The online ranking page (its list window is the AI hero choice's
// overlay, aiHeroOverlayLayoutFiles): the ranking "multi_l_ranking_00" ("n_ranking_anim_a", "n_list_ranking" at
// (300, 128), the own line's icon and texts) and the row
// "list_p_ranking_00" (the list item's labels, its four texts and unit,
// the cursor and the hero icon frame "com_g_icon_chara_00"). The scroll bar
// is the list window's (list_layout_writer.h).
std::vector<MenuLayoutFile> rankingLayoutFiles();

}  // namespace ovn::test
