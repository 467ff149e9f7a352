#include "tests/support/gallery_layout_writer.h"

#include <string>

#include "tests/support/d2b_widget_layout.h"
#include "tests/support/ui_picture_writer.h"

namespace ovn::test {
namespace {

const std::vector<D2bSection> kGalleryLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
const std::vector<D2bSection> kActivePassiveButton = {{"to_active", 0, 5},   {"loop_active", 5, 15},
                                                      {"to_passive", 15, 20}, {"loop_passive", 20, 30},
                                                      {"exe_active_btndown", 30, 35}, {"exe_active_btnup", 35, 40}};
// The states of the plain row button (D2aObjPlainButton) a list row plays.
const std::vector<D2bSection> kRowButton = {
    {"to_active", 0, 5},         {"loop_active", 5, 15},       {"to_passive", 15, 20},
    {"loop_passive", 20, 30},    {"active_set", 30, 35},       {"active_set_loop", 35, 45},
    {"not_ready_loop", 45, 55},  {"not_ready_active_loop", 55, 65}, {"to_not_ready_active", 65, 70}};

void galleryLayoutWriterAdd(std::vector<MenuLayoutFile>& files, const std::string& name,
                            const std::vector<D2bSection>& sections, const std::vector<D2bWidgetObject>& objects) {
  files.push_back({name + ".d2b", writeD2bWidgetLayout(sections, objects)});
}

void addTopLayouts(std::vector<MenuLayoutFile>& files) {
  // The badge: a plate behind its number and caption.
  D2bWidgetObject badge("t_bg_00", {0, 0, kGalleryBadgeWidth, 40, 1});
  badge.texture = kGalleryBadgePicture;
  D2bWidgetObject percent("m_percent_00", {68, 2, 28, 28});
  percent.text = std::u16string(1, u'%');
  galleryLayoutWriterAdd(files, "gallery_p_percent_00", kGalleryLayoutWriterInLoopOut,
                         {badge, D2bWidgetObject("m_release_00", {kGalleryBadgeCaptionX, 2, 28, 28}),
                          D2bWidgetObject("m_number_00", {20, 2, 28, 28}), percent});
  galleryLayoutWriterAdd(files, "gallery_p_cube_00", kGalleryLayoutWriterInLoopOut, {"n_cube_anim"});
  // The gradient darkens the menu's background towards the screen's foot.
  D2bWidgetObject gradation("t_bg_gradation_00", {0, 0, 1920, 1080});
  gradation.texture = kGalleryGradationPicture;
  galleryLayoutWriterAdd(files, "gallery_l_top_00", kGalleryLayoutWriterInLoopOut,
                         {"n_bg_anim", "n_cube", "n_fade_anim", "com_l_btn_menu_00", gradation,
                          d2bWidgetRef("gallery_p_cube_00"), d2bWidgetRef("gallery_p_percent_00", {kGalleryBadgePlace[0], kGalleryBadgePlace[1]})});
  galleryLayoutWriterAdd(files, "gallery_g_percent_00", kGalleryLayoutWriterInLoopOut,
                         {d2bWidgetRef("gallery_p_percent_00", {kGalleryBadgePlace[0], kGalleryBadgePlace[1]})});
}

void addListLayouts(std::vector<MenuLayoutFile>& files) {
  // The entry under the cursor, right of the list: its title, the title's
  // reading above it and its text under it.
  galleryLayoutWriterAdd(files, "gallery_p_encyclopedia_00",
                         {{"in", 0, 10}, {"loop", 10, 40}, {"change", 40, 50}, {"out", 50, 60}},
                         {{"m_title_00", {0, 0, 36, 36}}, {"m_title_ruby_00", {0, -30, 20, 20}},
                          {"m_contents_00", {0, 70, 28, 28}}});
  galleryLayoutWriterAdd(files, "gallery_l_encyclopedia_00", {{"loop", 0, 40}},
                         {d2bWidgetRef("gallery_p_encyclopedia_00", {1000, 200}), d2bWidgetRef("gallery_p_percent_00", {kGalleryBadgePlace[0], kGalleryBadgePlace[1]})});
  galleryLayoutWriterAdd(files, "gallery_l_voice_00", kGalleryLayoutWriterInLoopOut,
                         {d2bWidgetRef("com_g_charapic_menu_00", {1300, 0}), d2bWidgetRef("gallery_p_percent_00", {kGalleryBadgePlace[0], kGalleryBadgePlace[1]})});
  // A dress: its caption over its name, its rank mark at the right and its
  // dress panel under them.
  galleryLayoutWriterAdd(files, "basecamp_g_craft_mcode_00", {{"loop", 0, 40}},
                         {{"m_name_00", {0, 32, 30, 30}}, {"m_caption_00", {0, 0, 22, 22}},
                          d2bWidgetRef("com_g_icon_mcode_00", {420, 8}),
                          d2bWidgetRef("com_g_mcode_custom_00", {0, 100})});
  galleryLayoutWriterAdd(
      files, "gallery_l_mcode_00", kGalleryLayoutWriterInLoopOut,
      {"basecamp_p_craft_date_00", d2bWidgetRef("basecamp_g_craft_mcode_00"), d2bWidgetRef("gallery_p_percent_00", {kGalleryBadgePlace[0], kGalleryBadgePlace[1]})});
  galleryLayoutWriterAdd(files, "basecamp_g_craft_iskill_result_00", {{"loop", 0, 40}, {"disable", 40, 50}},
                         {"m_caption_00", "m_name_00", "m_detail_00", d2bWidgetRef("com_g_icon_iskill_00")});
  galleryLayoutWriterAdd(files, "gallery_l_iskill_00", kGalleryLayoutWriterInLoopOut,
                         {"basecamp_p_craft_date_00", d2bWidgetRef("basecamp_g_craft_iskill_result_00"),
                          d2bWidgetRef("gallery_p_percent_00", {kGalleryBadgePlace[0], kGalleryBadgePlace[1]})});
}

void addHeroDetailLayouts(std::vector<MenuLayoutFile>& files) {
  galleryLayoutWriterAdd(files, "gallery_p_profile_caption_00", {{"loop", 0, 10}, {"loop_passive", 10, 20}},
                         {"m_caption_equip_00", "n_top_caption_profile"});
  galleryLayoutWriterAdd(files, "gallery_g_name_00", kActivePassiveButton,
                         {"m_name_00", d2bWidgetRef("com_g_cursor_00")});
  galleryLayoutWriterAdd(files, "gallery_g_hougu_00", kActivePassiveButton,
                         {"m_hougu_00", d2bWidgetRef("com_g_cursor_00")});
  galleryLayoutWriterAdd(
      files, "list_g_skill_00", kActivePassiveButton,
      {"t_flash_00", "n_pos_cursor", d2bWidgetRef("list_p_skill_00"), d2bWidgetRef("list_p_skill_01"),
       d2bWidgetRef("list_p_skill_bonus_00"), d2bWidgetRef("com_g_cursor_00")});
  galleryLayoutWriterAdd(files, "list_p_skill_00", {{"loop", 0, 10}, {"loop_passive", 10, 20}}, {"m_name_00_anim"});
  galleryLayoutWriterAdd(files, "list_p_skill_01", {{"loop", 0, 10}, {"none", 10, 20}}, {"m_rank_00"});
  galleryLayoutWriterAdd(files, "list_p_skill_bonus_00", {{"loop_active", 0, 10}, {"loop_passive", 10, 20}},
                         {"n_bonus"});
  std::vector<D2bWidgetObject> panel = {D2bWidgetObject("n_pos_hougu", {0, 400, 1, 1})};
  for (int i = 0; i < 4; ++i) panel.push_back(d2bWidgetRef("gallery_p_profile_caption_00"));
  panel.push_back(d2bWidgetRef("gallery_g_name_00"));
  for (int i = 0; i < 8; ++i) panel.push_back(d2bWidgetRef("list_g_skill_00", {0, 100.0f + 58.0f * i, 1, 1}));
  panel.push_back(d2bWidgetRef("gallery_g_hougu_00"));
  galleryLayoutWriterAdd(files, "gallery_g_profile_00", {{"in", 0, 10}, {"loop", 10, 40}}, panel);
  galleryLayoutWriterAdd(files, "gallery_l_profile_00", kGalleryLayoutWriterInLoopOut,
                         {d2bWidgetRef("gallery_g_profile_00"), d2bWidgetRef("com_g_charapic_menu_00"),
                          d2bWidgetRef("com_g_detail_svnt_00")});
  galleryLayoutWriterAdd(
      files, "gallery_p_backstory_00", kGalleryLayoutWriterInLoopOut,
      {D2bWidgetObject("n_contents", {100, 200, 1, 1}), D2bWidgetObject("n_contents_center_anim", {960, 540, 1, 1}),
       "m_title_00", "m_title_ruby_00", D2bWidgetObject("m_contents_00", {100, 200, 28, 28})});
  galleryLayoutWriterAdd(files, "gallery_l_backstory_overlay_00", {{"loop", 0, 10}},
                         {d2bWidgetRef("gallery_p_backstory_00")});
}

void addSoundLayouts(std::vector<MenuLayoutFile>& files) {
  galleryLayoutWriterAdd(files, "hud_gal_so_listname", kRowButton, {"m_name1", "m_name2"});
  galleryLayoutWriterAdd(files, "hud_gal_so_listtag", kRowButton, {"t_base_grd", d2bWidgetRef("hud_gal_so_listname")});
  galleryLayoutWriterAdd(files, "hud_ss_yajirushilist", {{"in", 0, 10}, {"loop", 10, 40}}, {"t_arrow"});
  std::vector<D2bWidgetObject> base = {"m_00", "m_01", "m_02", d2bWidgetRef("hud_ss_yajirushilist"),
                                       d2bWidgetRef("hud_ss_yajirushilist")};
  for (int i = 0; i < 10; ++i) base.push_back(d2bWidgetRef("hud_gal_so_listtag", {0, 40.0f * i, 1, 1}));
  galleryLayoutWriterAdd(files, "hud_gal_so_listbase", {{"in", 0, 10}, {"loop", 10, 40}}, base);
  galleryLayoutWriterAdd(files, "hud_gal_so_play_repeat", {{"passive", 0, 10}, {"active", 10, 20}}, {"t_repeat"});
  galleryLayoutWriterAdd(files, "hud_gal_so_play_time", {{"passive", 0, 10}, {"active", 10, 20}}, {"t_time"});
  galleryLayoutWriterAdd(files, "hud_gal_so_play_timeab", {{"loop", 0, 10}}, {d2bWidgetRef("hud_gal_so_play_time")});
  galleryLayoutWriterAdd(files, "hud_gal_so_play", kGalleryLayoutWriterInLoopOut,
                         {"t_clearicon", "m_title", "m_play", d2bWidgetRef("hud_gal_so_play_repeat"),
                          d2bWidgetRef("hud_gal_so_play_timeab")});
  galleryLayoutWriterAdd(files, "hud_gal_so_eq", kGalleryLayoutWriterInLoopOut, {"t_eq"});
  galleryLayoutWriterAdd(
      files, "hud_gal_so", kGalleryLayoutWriterInLoopOut,
      {d2bWidgetRef("hud_gal_so_listbase"), d2bWidgetRef("hud_gal_so_play"), d2bWidgetRef("hud_gal_so_eq")});
}

void addHeroMenuLayouts(std::vector<MenuLayoutFile>& files) {
  galleryLayoutWriterAdd(files, "hud_selectD_1", kRowButton, {"m_name", "m_sub"});
  galleryLayoutWriterAdd(files, "hud_gal_herotop", kGalleryLayoutWriterInLoopOut,
                         {D2bWidgetObject("t_chara", {5, 5, 400, 800, 7}), d2bWidgetRef("hud_selectD_1"),
                          d2bWidgetRef("hud_selectD_1"), d2bWidgetRef("hud_selectD_1")});
}

}  // namespace

std::vector<MenuLayoutFile> galleryLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  addTopLayouts(files);
  addListLayouts(files);
  addHeroDetailLayouts(files);
  addSoundLayouts(files);
  addHeroMenuLayouts(files);
  return files;
}

std::vector<MenuLayoutFile> galleryPictureFiles() {
  return {{std::string(kGalleryBadgePicture) + ".dds",
           makeUiPlateDds(32, 16, {24, 32, 64, 230}, {120, 150, 210, 255}).bytes()},
          {std::string(kGalleryGradationPicture) + ".dds", makeUiShadeDds(4, 64, {8, 10, 28, 150}).bytes()}};
}

}  // namespace ovn::test
