#pragma once
// The gallery views' layouts in the binary form (.d2b), small enough to read
// in a test. Windows and panels play "in" 0-10, "loop" 10-40, "out" 40-50;
// buttons their state labels; every object shows until 10 frames past the
// last label, so a label played by jumping the frame runs its whole range.
//
// - the completion badge "gallery_p_percent_00": its background "t_bg_00"
//   (x 0, width kGalleryBadgeWidth), caption "m_release_00" (x
//   kGalleryBadgeCaptionX), number "m_number_00" and its "%" sign;
// - the top view "gallery_l_top_00" (badge, cube "gallery_p_cube_00", the
//   decorations "n_bg_anim", "n_cube", "n_fade_anim", the menu buttons
//   "com_l_btn_menu_00", the gradient "t_bg_gradation_00") and the
//   standalone badge view "gallery_g_percent_00";
// - the list views' layouts "gallery_l_encyclopedia_00" (with the entry
//   panel "gallery_p_encyclopedia_00": "in", "loop", "change", "out") and
//   "gallery_l_voice_00" (stand picture holder "com_g_charapic_menu_00" of
//   the common menu, badge), "gallery_l_mcode_00" (the dress caption
//   "basecamp_g_craft_mcode_00": "m_name_00", "m_caption_00", the icon
//   "com_g_icon_mcode_00" and the dress panel "com_g_mcode_custom_00") and
//   "gallery_l_iskill_00" (the skill result
//   "basecamp_g_craft_iskill_result_00": "loop", "disable", caption, name,
//   detail and the icon "com_g_icon_iskill_00"), both with the craft date
//   object "basecamp_p_craft_date_00" and the badge;
// - the hero detail view "gallery_l_profile_00" (the profile panel
//   "gallery_g_profile_00" with four captions, the name tab, eight skill
//   rows "list_g_skill_00", the ultimate tab and "n_pos_hougu"; the common
//   menu's picture holder and detail box) and its overlay
//   "gallery_l_backstory_overlay_00" ("gallery_p_backstory_00": the clip
//   corner "n_contents" at (100, 200), its centre
//   "n_contents_center_anim" at (960, 540), title, ruby title, contents);
// - the sound player "hud_gal_so": the list base with its two arrows, ten
//   rows "hud_gal_so_listtag" (row states, the stripe "t_base_grd", the
//   name part "hud_gal_so_listname" with "m_name1" and "m_name2"), the
//   share texts "m_00" to "m_02"; the play panel "hud_gal_so_play"
//   ("t_clearicon", "m_title", "m_play", the repeat and time marks with
//   their labels "passive" and "active") and the equaliser "hud_gal_so_eq";
// - the hero menu "hud_gal_herotop" ("t_chara", three entries
//   "hud_selectD_1").
// The shared parts they refer to (the cursor "com_g_cursor_00", the list
// window, the picture holder, the detail box, the item icons and the dress
// panel) come from list_layout_writer.h, menu_layout_writer.h and
// network_view_layout_writer.h.

#include <vector>

#include "tests/support/menu_layout_writer.h"

namespace ovn::test {

// The caption's authored 100 units end 16 units inside the plate's right
// edge, clear of its rim: the badge widens the plate and moves the caption
// left by what a caption is wider.
inline constexpr float kGalleryBadgeWidth = 256.0f;
inline constexpr float kGalleryBadgeCaptionX = 140.0f;
// Where the top view and the hero select show the badge: under the
// screen's header at its right.
inline constexpr float kGalleryBadgePlace[2] = {1500.0f, 110.0f};

// Where the charm-skill and install-skill pages show the entry under the
// list's cursor: right of the list.
inline constexpr float kGalleryEntryPlace[2] = {1000.0f, 200.0f};
// The hero profile's panel: where the page shows it, its entries' pitch
// and what the page adds to the rows' height to place the ultimate.
inline constexpr float kGalleryProfilePlace[2] = {110.0f, 130.0f};
inline constexpr float kGalleryProfileRow = 58.0f;
inline constexpr float kGalleryProfileUltimateGap = 332.0f;
// How far below the screen's top the profile shows the hero's picture.
inline constexpr float kGalleryProfileStandY = 16.0f;

std::vector<MenuLayoutFile> galleryLayoutFiles();
// The pictures (".dds" names) of the badge's plate and the top view's
// gradient.
inline constexpr const char* kGalleryBadgePicture = "ui_gallery_percent_bg_00_00";
inline constexpr const char* kGalleryGradationPicture = "ui_gallery_bg_gradation_00_00";
std::vector<MenuLayoutFile> galleryPictureFiles();

}  // namespace ovn::test
