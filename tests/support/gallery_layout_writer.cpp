#include "tests/support/gallery_layout_writer.h"

#include <string>

#include "tests/support/d2b_widget_layout.h"
#include "tests/support/list_layout_writer.h"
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

// A panel of one colour (a texture that asks for no picture).
D2bWidgetObject galleryLayoutWriterPanel(const char* name, std::vector<float> box, std::vector<float> argb) {
  D2bWidgetObject o = d2bWidgetColoured(name, std::move(box), std::move(argb));
  o.untextured = true;
  return o;
}

// A message of size-unit glyphs at (x, y) in its colour, lineWidth wide.
D2bWidgetObject galleryLayoutWriterText(const char* name, float x, float y, float size, float lineWidth,
                                        std::vector<float> argb = {255, 255, 255, 255}) {
  D2bWidgetObject o(name, {x, y, size, size});
  o.colour = std::move(argb);
  o.lineWidth = lineWidth;
  return o;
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
  D2bWidgetObject contents = galleryLayoutWriterText("m_contents_00", 0, 70, 28, 720);
  contents.lineSpace = 10.0f;
  galleryLayoutWriterAdd(files, "gallery_p_encyclopedia_00",
                         {{"in", 0, 10}, {"loop", 10, 40}, {"change", 40, 50}, {"out", 50, 60}},
                         {galleryLayoutWriterText("m_title_00", 0, 0, 36, 720), {"m_title_ruby_00", {0, -30, 20, 20}},
                          contents});
  // The entry on a dark panel right of the list.
  galleryLayoutWriterAdd(files, "gallery_l_encyclopedia_00", {{"loop", 0, 40}},
                         {galleryLayoutWriterPanel("t_bg_00", {kGalleryEntryPlace[0] - 24, kGalleryEntryPlace[1] - 40, 780, 420, 5},
                                                   {220, 20, 28, 58}),
                          d2bWidgetRef("gallery_p_encyclopedia_00", {kGalleryEntryPlace[0], kGalleryEntryPlace[1]}),
                          d2bWidgetRef("gallery_p_percent_00", {kGalleryBadgePlace[0], kGalleryBadgePlace[1]})});
  galleryLayoutWriterAdd(files, "gallery_l_voice_00", kGalleryLayoutWriterInLoopOut,
                         {d2bWidgetRef("com_g_charapic_menu_00", {1300, 0}), d2bWidgetRef("gallery_p_percent_00", {kGalleryBadgePlace[0], kGalleryBadgePlace[1]})});
  // A dress: its caption over its name, its rank mark at the right and its
  // dress panel under them.
  galleryLayoutWriterAdd(files, "basecamp_g_craft_mcode_00", {{"loop", 0, 40}},
                         {{"m_name_00", {0, 32, 30, 30}}, {"m_caption_00", {0, 0, 22, 22}},
                          d2bWidgetRef("com_g_icon_mcode_00", {420, 8 + kListIconHalfHeight}),
                          d2bWidgetRef("com_g_mcode_custom_00", {0, 100})});
  // The list takes the screen's left up to x 950: the entry under its
  // cursor stands right of it.
  galleryLayoutWriterAdd(
      files, "gallery_l_mcode_00", kGalleryLayoutWriterInLoopOut,
      {"basecamp_p_craft_date_00", d2bWidgetRef("basecamp_g_craft_mcode_00", {kGalleryEntryPlace[0], kGalleryEntryPlace[1]}),
       d2bWidgetRef("gallery_p_percent_00", {kGalleryBadgePlace[0], kGalleryBadgePlace[1]})});
  // An install skill: its caption over its icon and name, its detail
  // under them; the gallery shows it on a dark panel.
  galleryLayoutWriterAdd(files, "basecamp_g_craft_iskill_result_00", {{"loop", 0, 40}, {"disable", 40, 50}},
                         {"m_caption_00", galleryLayoutWriterText("m_name_00", 96, 58, 32, 600),
                          galleryLayoutWriterText("m_detail_00", 0, 150, 26, 700),
                          d2bWidgetRef("com_g_icon_iskill_00", {0, 48 + kSkillIconHalfHeight})});
  galleryLayoutWriterAdd(files, "gallery_l_iskill_00", kGalleryLayoutWriterInLoopOut,
                         {galleryLayoutWriterPanel("t_bg_00", {kGalleryEntryPlace[0] - 24, kGalleryEntryPlace[1] - 20, 780, 320, 5},
                                                   {220, 20, 28, 58}),
                          "basecamp_p_craft_date_00",
                          d2bWidgetRef("basecamp_g_craft_iskill_result_00", {kGalleryEntryPlace[0], kGalleryEntryPlace[1]}),
                          d2bWidgetRef("gallery_p_percent_00", {kGalleryBadgePlace[0], kGalleryBadgePlace[1]})});
}

// The profile's entries (the 1920 x 1080 screen's units): a column of
// 640-unit bars kGalleryProfileRow apart under their captions. The skill
// rows hang in slots, rows 0 and 1 under the skills' caption and rows 2
// to 7 under the second group's caption (caption 2): the page moves a row
// by a caption's height when the first group holds more or fewer than two,
// and caption 2's title with the first group's end. The ultimate's caption
// and tab hang in "n_pos_hougu", which the page puts under the last row.
void addHeroDetailLayouts(std::vector<MenuLayoutFile>& files) {
  constexpr float kRow = kGalleryProfileRow;
  constexpr float kCaption = 76.0f;
  constexpr float kRowsTop = 2.0f * kCaption + kRow;
  // The caption: its title over a rule, both in "n_top_caption_profile".
  D2bWidgetObject captionGroup("n_top_caption_profile", {0, 0, 1, 1});
  captionGroup.children = {"m_caption_equip_00", "t_line_00"};
  galleryLayoutWriterAdd(files, "gallery_p_profile_caption_00", {{"loop", 0, 10}, {"loop_passive", 10, 20}},
                         {captionGroup, galleryLayoutWriterText("m_caption_equip_00", 4, 24, 26, 600, {255, 170, 200, 255}),
                          galleryLayoutWriterPanel("t_line_00", {0, 62, 640, 2}, {255, 110, 140, 210})});
  // An entry's bar, its text and the list cursor; the bar flashes as the
  // entry is pressed.
  const auto bar = [] { return galleryLayoutWriterPanel("t_bg_00", {0, 0, 640, kRow - 6, 3}, {210, 26, 36, 74}); };
  const auto cursor = [] { return d2bWidgetRef("com_g_cursor_00", {20, 6}); };
  galleryLayoutWriterAdd(files, "gallery_g_name_00", kActivePassiveButton,
                         {bar(), galleryLayoutWriterText("m_name_00", 44, 12, 28, 560), cursor()});
  galleryLayoutWriterAdd(files, "gallery_g_hougu_00", kActivePassiveButton,
                         {bar(), galleryLayoutWriterText("m_hougu_00", 44, 12, 28, 560, {255, 255, 225, 150}), cursor()});
  D2bWidgetObject flash = galleryLayoutWriterPanel("t_flash_00", {0, 0, 640, kRow - 6}, {255, 255, 255, 255});
  flash.alphaKeys = {{0, 0.0f}, {30, 0.0f}, {33, 110.0f}, {40, 0.0f}};
  galleryLayoutWriterAdd(files, "list_g_skill_00", kActivePassiveButton,
                         {bar(), flash, D2bWidgetObject("n_pos_cursor", {0, 0, 1, 1}),
                          d2bWidgetRef("list_p_skill_00", {44, 12}), d2bWidgetRef("list_p_skill_01", {560, 12}),
                          d2bWidgetRef("list_p_skill_bonus_00", {600, 12}), cursor()});
  galleryLayoutWriterAdd(files, "list_p_skill_00", {{"loop", 0, 10}, {"loop_passive", 10, 20}},
                         {galleryLayoutWriterText("m_name_00_anim", 0, 0, 28, 480)});
  // The rank reads only in "loop".
  D2bWidgetObject rank = galleryLayoutWriterText("m_rank_00", 0, 0, 28, 80, {255, 240, 210, 120});
  rank.alphaKeys = {{0, 255.0f}, {9, 255.0f}, {10, 0.0f}};
  galleryLayoutWriterAdd(files, "list_p_skill_01", {{"loop", 0, 10}, {"none", 10, 20}}, {rank});
  galleryLayoutWriterAdd(files, "list_p_skill_bonus_00", {{"loop_active", 0, 10}, {"loop_passive", 10, 20}},
                         {"n_bonus"});

  std::vector<D2bWidgetObject> panel = {
      galleryLayoutWriterPanel("t_bg_profile_00", {-30, -20, 700, 660, 6}, {235, 14, 20, 46}),
      d2bWidgetRef("gallery_p_profile_caption_00"), d2bWidgetRef("gallery_g_name_00", {0, kCaption}),
      d2bWidgetRef("gallery_p_profile_caption_00", {0, kCaption + kRow}),
      d2bWidgetRef("gallery_p_profile_caption_00", {0, kRowsTop + 2.0f * kRow})};
  for (int j = 0; j < 8; ++j) {
    const float y = kRowsTop + kRow * static_cast<float>(j) + (j >= 2 ? kCaption : 0.0f);
    D2bWidgetObject slot("n_slot_skill_0" + std::to_string(j), {0, y, 1, 1});
    slot.children = {"list_g_skill_00#" + std::to_string(j)};
    panel.push_back(slot);
  }
  for (int j = 0; j < 8; ++j) panel.push_back(d2bWidgetRef("list_g_skill_00"));
  D2bWidgetObject ultimate("n_pos_hougu", {0, 10.0f * kRow, 1, 1});
  ultimate.children = {"gallery_p_profile_caption_00#3", "gallery_g_hougu_00"};
  panel.push_back(ultimate);
  panel.push_back(d2bWidgetRef("gallery_p_profile_caption_00", {0, kRowsTop + kCaption - kGalleryProfileUltimateGap}));
  panel.push_back(d2bWidgetRef("gallery_g_hougu_00", {0, kRowsTop + 2.0f * kCaption - kGalleryProfileUltimateGap}));
  galleryLayoutWriterAdd(files, "gallery_g_profile_00", {{"in", 0, 10}, {"loop", 10, 40}}, panel);
  // The profile at the left under the header, the hero's picture and the
  // detail box at the right; all fade out over "out". The picture stands
  // low enough that its head stays under the header's rule and under the
  // backstory sheet's top edge.
  std::vector<D2bWidgetObject> page = {d2bWidgetRef("gallery_g_profile_00", {kGalleryProfilePlace[0], kGalleryProfilePlace[1]}),
                                       d2bWidgetRef("com_g_charapic_menu_00", {1300, kGalleryProfileStandY}),
                                       d2bWidgetRef("com_g_detail_svnt_00", {1220, 700})};
  for (D2bWidgetObject& part : page) part.alphaKeys = {{0, 255.0f}, {40, 255.0f}, {50, 0.0f}};
  galleryLayoutWriterAdd(files, "gallery_l_profile_00", kGalleryLayoutWriterInLoopOut, page);

  // The backstory: a dark sheet between the header and the help bar, over
  // all the page shows, with the entry's title
  // over a rule and its text, which wraps inside the clip box (its corner
  // "n_contents", its centre "n_contents_center_anim"); it fades in over
  // "in" and out over "out".
  std::vector<D2bWidgetObject> story = {
      galleryLayoutWriterPanel("t_bg_00", {0, 100, 1920, 906, 5}, {245, 16, 22, 50}),
      galleryLayoutWriterPanel("t_line_00", {100, 186, 1720, 2}, {255, 110, 140, 210}),
      D2bWidgetObject("n_contents", {100, 210, 1, 1}), D2bWidgetObject("n_contents_center_anim", {960, 560, 1, 1}),
      galleryLayoutWriterText("m_title_00", 100, 132, 38, 1700), galleryLayoutWriterText("m_title_ruby_00", 100, 132, 38, 1700),
      galleryLayoutWriterText("m_contents_00", 100, 220, 30, 1700)};
  story.back().lineSpace = 12.0f;
  for (D2bWidgetObject& part : story) {
    // The clip box's corner and centre stay clear.
    if (part.name.rfind("n_", 0) == 0) continue;
    const float alpha = part.colour[0];
    part.alphaKeys = {{0, 0.0f}, {10, alpha}, {40, alpha}, {50, 0.0f}};
  }
  galleryLayoutWriterAdd(files, "gallery_p_backstory_00", kGalleryLayoutWriterInLoopOut, story);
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
           // A rim a few units thin at the plate's 256 x 40 units.
           makeUiPlateDds(128, 20, {24, 32, 64, 230}, {120, 150, 210, 255}).bytes()},
          {std::string(kGalleryGradationPicture) + ".dds", makeUiShadeDds(4, 64, {8, 10, 28, 150}).bytes()}};
}

}  // namespace ovn::test
