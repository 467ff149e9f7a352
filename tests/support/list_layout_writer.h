#pragma once
// The layouts of the list windows in the binary form: the list item, its
// cursor frame and the cursor's content, the window with its caption, its
// two tab key-help buttons and its scroll bar. Every object has each of
// its position and colour channels keyed at frame 0, so the setters of the
// game reach them; the positions are stated by each function.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

// "list_g_item_vertical_00.d2b": the labels "loop_passive" 0-10,
// "to_active" 10-20, "loop_active" 20-30, "exe_active_btndown" 30-35,
// "exe_active_btnup" 35-40, "to_passive" 40-50, "to_disable" 50-55,
// "loop_disable" 55-60, "disable_to_passive" 60-65, "loop_blank" 65-70;
// the row centred on its origin: "c_btn_00" (0, -20, 600, 40), "n_bg",
// "n_disable_anim", "n_attach_icon" at (16, 0), "m_name_00_anim",
// "m_date_00_anim", "t_flash_00" and the reference "com_g_cursor_00"; for
// the typed lists "m_num_00_anim_a", "n_icon" at x -356, "n_msg_name" at
// x 60, "n_msg_qp" at x 480, "m_qp_number_00_anim" and "m_qp_00_anim" (80
// and 40 wide); for the active-skill list "n_class_icon" at (540, -20) at
// scale 1.
std::vector<std::uint8_t> listItemLayout();
// "com_p_icon_dataselect_00.d2b", the save-data slot mark: "in" 0-10,
// "loop_num" 10-20, "loop_autosave" 20-30, "loop_network" 30-40,
// "to_disable" 40-45, "loop_disable" 45-55, "disable_to_active" 55-60.
std::vector<std::uint8_t> saveSlotIconLayout();
// "list_g_item_multi_room_00.d2b": the item labels of the vertical item;
// "c_btn_00", "n_icon_rock" at (540, 4, 24, 24), "m_name_00_anim",
// "m_room_id_00_anim", "m_comment_00_anim", "m_participant_00_anim", the
// frame "com_p_icon_list_00", the references "com_p_icon_list_friend_00"
// (a list icon part) and "com_g_cursor_00".
std::vector<std::uint8_t> multiRoomItemLayout();
// "com_g_icon_list_00.d2b": "in" 0-10, "loop" 10-40, "out" 40-50; the
// references "com_p_icon_equip_00", "com_p_icon_new_00" and
// "com_p_icon_list_00".
std::vector<std::uint8_t> listIconLayout();
// "com_p_icon_list_00.d2b": "to_passive", "loop_passive", "to_active",
// "loop_active", "to_disable", "loop_disable", "disable_to_passive"; the
// untextured "t_icon_00".
std::vector<std::uint8_t> listIconPartLayout();
// "com_p_icon_equip_00.d2b": "loop_active", "to_disable", "loop_disable",
// "disable_to_active". "com_p_icon_new_00.d2b": "in", then those four.
std::vector<std::uint8_t> iconEquipLayout();
std::vector<std::uint8_t> iconNewLayout();
// "list_g_item_grid_00.d2b": the item labels of the vertical item;
// "c_btn_00" (0, -50, 160, 100), "n_attach_icon" at x 20, "m_name_00_anim",
// the references "com_g_icon_iskill_00" and "com_g_cursor_00".
std::vector<std::uint8_t> gridItemLayout();
// "com_g_icon_iskill_00.d2b": "in", "loop", "to_disable", "loop_disable",
// "disable_to_active"; "m_plus_00_anim" and the references
// "com_p_icon_iskill_00", "com_p_icon_equip_00", "com_p_icon_new_00".
std::vector<std::uint8_t> skillIconLayout();
// "com_p_icon_iskill_00.d2b": "to_active", "to_add_slot", "add_slot",
// "loop_active", "to_disable", "loop_passive", "loop_disable",
// "disable_to_active"; the untextured "t_icon_iskill_00_anim" and
// "_01_anim", "n_eff_kai_anim", "n_eff_shin", "t_eff_active_flash_00".
std::vector<std::uint8_t> skillSlotLayout();
// "com_g_icon_mcode_00.d2b": "in" 0-10, "loop" 10-40; the references
// "com_p_icon_mcode_00", "com_p_icon_equip_00" and "com_p_icon_new_00".
std::vector<std::uint8_t> itemIconLayout();
// "com_p_icon_mcode_00.d2b": "in", "loop_active", "to_disable",
// "loop_disable", "disable_to_active"; the untextured
// "t_icon_mcode_00_anim".
std::vector<std::uint8_t> itemCodeLayout();
// "com_g_cursor_00.d2b": "in" 0-10, "out" 10-20 and the reference
// "com_p_cursor_00".
std::vector<std::uint8_t> listCursorLayout();
// "com_p_cursor_00.d2b": "loop_active" 0-10, "to_disable" 10-15,
// "loop_disable" 15-25, "disable_to_active" 25-30.
std::vector<std::uint8_t> listCursorContentLayout();
// "list_g_window_00.d2b": "in" 0-10 (the alpha of "n_list_window_anim"
// rising 0 to 255), "loop" 10-40, "out" 40-50 (the alpha of "n_frame_anim"
// falling 255 to 0) over a ground kListWindowGroundHeight tall;
// "n_caption" at x 100, "n_keyhelp" at x 700, "m_caption_00" 600 wide,
// "n_vertical_00" at (40, kListRowsFirstMark), "n_vertical_01" 40 below
// it, "n_grid_00" at (40, 36), "n_grid_01" at x 200, "n_grid_02" 100
// below it (a grid's first cells' tops kGridFirstCellTop down), the references "list_p_btn_keyhelp_00" (twice, at x 820),
// "list_p_caption_00" and "com_p_scrollbar_00" at x 800 beside the rows.
std::vector<std::uint8_t> listWindowLayout();
// "list_p_btn_keyhelp_00.d2b": "loop", "exe_active_btndown",
// "exe_active_btnup", "disable"; "m_msg_00".
std::vector<std::uint8_t> listKeyHelpLayout();
// "list_p_caption_00.d2b": "loop"; "t_bg_00" and "t_line_00" 674 wide,
// "m_caption_00".
std::vector<std::uint8_t> listCaptionLayout();
// "com_p_scrollbar_00.d2b": 100 frames, "n_all" and "n_handle_anim": a
// track kScrollBarTrack long at "n_all"'s scale 1 and its handle.
inline constexpr float kScrollBarTrack = 800.0f;
std::vector<std::uint8_t> scrollBarLayout();

// Every file above by its name ("list_g_window_00.d2b" ...).
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> listLayoutFiles();

// Half the height of a row of "list_g_item_vertical_00.d2b": the row is
// drawn from this far above its item's origin to this far below it, and the
// window's "n_vertical_00" and "n_vertical_01" mark the first two rows'
// middles, less kListRowsBelowMark. Other layouts whose rows hang from
// those marks lift them by it.
inline constexpr float kListRowHalfHeight = 20.0f;
// The list window lays its first row this far below "n_vertical_00",
// which stands kListRowsFirstMark below the window's top.
inline constexpr float kListRowsBelowMark = 74.0f;
inline constexpr float kListRowsFirstMark = 40.0f;
// The window's ground ("n_list_window_anim"): under its 48-unit caption
// band the fourteen rows a list shows by default, 40 apart from 94 down,
// and 20 units below the last.
inline constexpr float kListWindowGroundHeight = 680.0f;
// Half the height of a cell of "list_g_item_grid_00.d2b", which stands
// centred on its item's origin as a row does; the window's "n_grid_00" to
// "n_grid_02" mark cells' middles.
inline constexpr float kGridCellHalfHeight = 50.0f;
// The top of a grid's first row of cells below the window's top: 12 under
// the 48-unit caption band.
inline constexpr float kGridFirstCellTop = 60.0f;
// Half the height of the icons that hang on a row ("com_g_icon_list_00",
// "com_g_icon_mcode_00": 32 units; "com_g_icon_iskill_00": 64 units). A
// list places an icon on its row's middle line, so each stands centred on
// its origin; a layout that places one by its top puts it this far lower.
inline constexpr float kListIconHalfHeight = 16.0f;
inline constexpr float kSkillIconHalfHeight = 32.0f;

// The item code icon's picture ("com_p_icon_mcode_00" reads cells of a 4 x
// 4 atlas): cells 0 to 14 badges, cell 15 clear, which the icon shows
// until it is given a code kind it has a cell for.
inline constexpr const char* kItemCodePicture = "ui_com_icon_mcode_00_00";

// The list items' icon picture ("com_p_icon_list_00" reads cells of a 4 x
// 4 atlas by the item's kind, 1 to 9 from the first cell): white marks on a
// clear ground (ui_picture_writer's makeUiMarkAtlasDds), which the icon
// tints gold.
inline constexpr const char* kListIconPicture = "ui_com_icon_list_00_00";

// The install-skill slot's picture ("com_p_icon_iskill_00" reads cells of a
// 4 x 4 atlas by the skill's group and type): each cell a plate with a mark
// of its own, cell 3 (a skill of no kind, or none) a plate alone, which the
// slot shows until it is given a skill, and cell 15 (no kind's) a rim about
// a clear middle, which frames the icon in the skill's group colour.
inline constexpr const char* kSkillSlotPicture = "ui_com_icon_iskill_00_00";
inline constexpr std::uint32_t kSkillSlotPlainCell = 3;
inline constexpr std::uint32_t kSkillSlotFrameCell = 15;

}  // namespace ovn::test
