#include "tests/support/basecamp_widget_layout_writer.h"

#include <algorithm>
#include <cstdio>

#include "tests/support/d2b_widget_layout.h"
#include "tests/support/data_select_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/stage_select_parts_writer.h"
#include "tests/support/tutorial_layout_writer.h"

namespace ovn::test {
namespace {

const std::vector<D2bSection> kLoop = {{"loop", 0, 10}};
const std::vector<D2bSection> kLoopDisable = {{"loop", 0, 10}, {"disable", 10, 20}};

// An install skill's entry: its icon, the name beside it and the detail
// under the name.
void addSkillEntry(BasecampWidgetLayoutFiles& files) {
  files.emplace_back("basecamp_p_disassemble_item_iskill_00.d2b",
                     writeD2bWidgetLayout(kLoopDisable, {D2bWidgetObject("m_name_00", {84.0f, 6.0f, 28.0f, 28.0f}),
                                                         D2bWidgetObject("m_detail_00", {84.0f, 48.0f, 22.0f, 22.0f}),
                                                         d2bWidgetRef("com_g_icon_iskill_00", {0.0f, kSkillIconHalfHeight})}));
}

D2bWidgetObject plainPanel(std::string name, std::vector<float> box, std::vector<float> colour);

// A texture showing a picture of the tree in its own colours.
D2bWidgetObject picturePart(std::string name, std::vector<float> box, const char* picture) {
  D2bWidgetObject part(std::move(name), std::move(box));
  part.texture = picture;
  return part;
}

// The arrow from the dress list to the craft it shows: the common side
// arrow, pointing right, in a warm tint.
D2bWidgetObject arrowPart() {
  D2bWidgetObject arrow = picturePart("t_arrow_00", {0.0f, 0.0f, 24.0f, 24.0f}, kSideArrowPicture);
  arrow.colour = {255.0f, 232.0f, 200.0f, 80.0f};
  return arrow;
}

// The charm-skill icon and its button, which holds the picture: the cell of
// the skill's icon in the charm-skill icon sheet (4 x 8 badges), which the
// code picks.
void addCcastIcon(BasecampWidgetLayoutFiles& files) {
  files.emplace_back(
      "com_g_icon_ccast_00.d2b",
      writeD2bWidgetLayout(
          {{"loop_active", 0, 10}, {"to_disable", 10, 15}, {"loop_disable", 15, 25}, {"disable_to_active", 25, 30}},
          {d2bWidgetRef("com_p_icon_ccast_00")}));
  files.emplace_back("com_p_icon_ccast_00.d2b", writeD2bWidgetLayout({{"to_active", 0, 5},
                                                                      {"loop_active", 5, 15},
                                                                      {"to_passive", 15, 20},
                                                                      {"loop_passive", 20, 30},
                                                                      {"exe_active_btndown", 30, 35},
                                                                      {"exe_active_btnup", 35, 40},
                                                                      {"to_disable", 40, 45},
                                                                      {"loop_disable", 45, 55}},
                                                                     {picturePart("t_icon_00_anim", {0, -4, 24, 24},
                                                                                  "ui_com_icon_ccast_00_00")}));
}

// A panel of its colour alone (it asks for no picture).
D2bWidgetObject plainPanel(std::string name, std::vector<float> box, std::vector<float> colour) {
  D2bWidgetObject panel = d2bWidgetColoured(std::move(name), std::move(box), std::move(colour));
  panel.untextured = true;
  return panel;
}

// Shown in "loop_active" (0-10), clear in "none" (10-20).
D2bWidgetObject activeOnly(D2bWidgetObject object) {
  object.alphaKeys = {{0, 255.0f}, {9, 255.0f}, {10, 0.0f}, {20, 0.0f}};
  return object;
}

// A buff line: the group "n_buff_%02d" (which code shows and hides) with
// its text "m_buff_%02d" in it.
std::vector<D2bWidgetObject> buffLine(int n, float x, float y) {
  char group[16];
  char text[16];
  std::snprintf(group, sizeof group, "n_buff_%02d", n);
  std::snprintf(text, sizeof text, "m_buff_%02d", n);
  D2bWidgetObject line(group, {x, y, 1.0f, 1.0f});
  line.children = {text};
  D2bWidgetObject words(text, {0.0f, 0.0f, 22.0f, 22.0f});
  words.lineWidth = 300.0f;
  return {activeOnly(line), activeOnly(words)};
}

// The parts of an install-skill detail row right of its skill's cell: the
// boost row (its caption and count) under the description, and the buff
// row (the description, then its two effects side by side or joined on
// one line); both clear while "none".
void addIskillDetailRows(BasecampWidgetLayoutFiles& files) {
  const std::vector<D2bSection> activeNone = {{"loop_active", 0, 10}, {"none", 10, 20}};
  files.emplace_back("list_p_iskill_boost_00.d2b",
                     writeD2bWidgetLayout(activeNone, {activeOnly(D2bWidgetObject("m_boost_00", {420.0f, 72.0f, 20.0f, 20.0f})),
                                                       activeOnly(D2bWidgetObject("m_num_boost", {560.0f, 72.0f, 20.0f, 20.0f}))}));
  D2bWidgetObject detail("m_detail_00", {0.0f, 4.0f, 22.0f, 22.0f});
  detail.lineWidth = 640.0f;
  std::vector<D2bWidgetObject> objects = {activeOnly(detail)};
  for (const auto& [n, x] : {std::pair{0, 0.0f}, std::pair{1, 320.0f}, std::pair{2, 0.0f}}) {
    for (D2bWidgetObject& object : buffLine(n, x, 44.0f)) objects.push_back(std::move(object));
  }
  files.emplace_back("list_p_iskill_detail_00.d2b", writeD2bWidgetLayout(activeNone, objects));
}

// A counter's row, 560 units wide: its word and the need at its left, the
// player's amount under its caption and colon at its right.
D2bWidgetObject counterText(const char* name, float x, float size = 26.0f) {
  return D2bWidgetObject(name, {x, 0.0f, size, size});
}

void addCounters(BasecampWidgetLayoutFiles& files) {
  files.emplace_back("basecamp_p_craft_item_qp_00.d2b",
                     writeD2bWidgetLayout(kLoopDisable, {counterText("m_qp_00", 44.0f),
                                                         counterText("m_qp_have_00", 260.0f, 22.0f),
                                                         counterText("m_qp_coron_00", 400.0f),
                                                         counterText("m_qp_number_00", 424.0f),
                                                         counterText("m_qp_need_number_00", 120.0f)}));
  files.emplace_back(
      "basecamp_p_craft_item_resource_00.d2b",
      writeD2bWidgetLayout(kLoop, {counterText("m_resource_x_00", 44.0f),
                                   counterText("m_resource_have_00", 260.0f, 22.0f),
                                   counterText("m_resource_coron_00", 400.0f),
                                   counterText("m_resource_number_00", 424.0f),
                                   counterText("m_resource_need_number_00", 120.0f),
                                   picturePart("t_icon_resource_craft_00", {0.0f, -2.0f, 32.0f, 32.0f},
                                               "ui_com_icon_resource_craft_00_00")}));
}

// The needs of a craft on a dark panel: the captions, then the QP row and
// three material rows.
std::vector<std::uint8_t> craftNeedsLayout() {
  std::vector<D2bWidgetObject> parts = {plainPanel("t_bg_needs_00", {-16.0f, -12.0f, 600.0f, 300.0f, 10.0f},
                                                   {200, 16, 24, 48}),
                                        D2bWidgetObject("m_caption_page_00", {0.0f, 0.0f, 26.0f, 26.0f}),
                                        D2bWidgetObject("m_caption_00", {300.0f, 4.0f, 22.0f, 22.0f}),
                                        d2bWidgetRef("basecamp_p_craft_item_qp_00", {0.0f, 60.0f})};
  for (int n = 0; n < 3; ++n) {
    parts.push_back(d2bWidgetRef("basecamp_p_craft_item_resource_00", {0.0f, 110.0f + 50.0f * n}));
  }
  return writeD2bWidgetLayout(kLoop, parts);
}

// The last craft date: its title, colon and date on the band "t_bg_00",
// which the game widens leftwards for a longer title.
std::vector<std::uint8_t> craftDateLayout() {
  return writeD2bWidgetLayout(kLoop, {{"m_date_title_00", {412.0f, 8.0f, 24.0f, 24.0f}},
                                      {"m_date_coron_00", {524.0f, 8.0f, 24.0f, 24.0f}},
                                      {"m_date_00", {544.0f, 8.0f, 24.0f, 24.0f}},
                                      plainPanel("t_bg_00", {400.0f, 0.0f, 300.0f, 40.0f, 5.0f}, {200, 16, 24, 48})});
}

}  // namespace

BasecampWidgetLayoutFiles dressPanelLayoutFiles() {
  BasecampWidgetLayoutFiles files;
  // The panel's ground: a dark panel under its two groups (it asks for no
  // picture). Each group stands under its header: the charm skills (their
  // icons at the left of the names, the numbers at the right) and, below,
  // the install skills (a small icon and the name).
  D2bWidgetObject ground = d2bWidgetColoured("t_bg_00", {-20.0f, -10.0f, 480.0f, 436.0f, 10.0f}, {200, 16, 24, 48});
  ground.untextured = true;
  files.emplace_back("com_g_mcode_custom_00.d2b",
                     writeD2bWidgetLayout({{"loop", 0, 30}},
                                          {ground, d2bWidgetRef("com_p_detail_header_00", {0.0f, 0.0f}),
                                           d2bWidgetRef("com_g_mcode_custom_setlist_00", {0.0f, 56.0f}),
                                           d2bWidgetRef("com_p_detail_header_00", {0.0f, 216.0f})}));
  std::vector<D2bWidgetObject> setList;
  char name[32];
  // The dress's slots 0 to 3 take layout positions 3, 1, 0, 2: each
  // position's row is its slot's, so the slots read down in order.
  constexpr float kRowOfPosition[4] = {2.0f, 1.0f, 3.0f, 0.0f};
  for (int n = 0; n < 4; ++n) {
    std::snprintf(name, sizeof name, "m_name_%02d", n);
    setList.push_back(D2bWidgetObject(name, {44.0f, 40.0f * kRowOfPosition[n], 26.0f, 26.0f}));
    std::snprintf(name, sizeof name, "m_number_%02d", n);
    setList.push_back(D2bWidgetObject(name, {380.0f, 40.0f * kRowOfPosition[n], 26.0f, 26.0f}));
  }
  for (int n = 0; n < 4; ++n) setList.push_back(d2bWidgetRef("com_g_icon_ccast_00", {8.0f, 40.0f * kRowOfPosition[n]}));
  for (int n = 0; n < 4; ++n) {
    setList.push_back(d2bWidgetRef("com_g_mcode_custom_iskill_00", {8.0f, 216.0f + 40.0f * n}));
  }
  files.emplace_back("com_g_mcode_custom_setlist_00.d2b", writeD2bWidgetLayout({{"loop", 0, 20}}, setList));
  // The install skill's icon at half its size (32 units), the name beside.
  files.emplace_back("com_g_mcode_custom_iskill_00.d2b",
                     writeD2bWidgetLayout(kLoop, {D2bWidgetObject("m_name_00", {36.0f, 2.0f, 26.0f, 26.0f}),
                                                  d2bWidgetRef("com_g_icon_iskill_00", {0.0f, 0.5f * kSkillIconHalfHeight, 0.5f, 0.5f})}));
  files.emplace_back("com_p_detail_header_00.d2b", detailHeaderLayout());
  addCcastIcon(files);
  return files;
}

BasecampWidgetLayoutFiles craftCostLayoutFiles() {
  BasecampWidgetLayoutFiles files;
  addCounters(files);
  files.emplace_back(
      "test_craft_cost_00.d2b",
      writeD2bWidgetLayout(
          kLoop, {"m_caption_page_00", "m_caption_00", d2bWidgetRef("basecamp_p_craft_item_qp_00"),
                  d2bWidgetRef("basecamp_p_craft_item_resource_00"), d2bWidgetRef("basecamp_p_craft_item_resource_00"),
                  d2bWidgetRef("basecamp_p_craft_item_resource_00")}));
  files.emplace_back("test_mcode_panel_00.d2b",
                     writeD2bWidgetLayout(kLoop, {"m_name_00", "m_caption_00",
                                                  d2bWidgetRef("com_g_icon_mcode_00", {0.0f, kListIconHalfHeight})}));
  files.emplace_back("test_date_panel_00.d2b",
                     writeD2bWidgetLayout(kLoop, {{"m_date_title_00", {0.0f, 0.0f, 24.0f, 24.0f}},
                                                  "m_date_coron_00",
                                                  "m_date_00",
                                                  {"t_bg_00", {400.0f, 0.0f, 300.0f, 40.0f}}}));
  return files;
}

BasecampWidgetLayoutFiles craftPanelLayoutFiles() {
  BasecampWidgetLayoutFiles files;
  addCounters(files);
  addSkillEntry(files);
  files.emplace_back(
      "test_disassemble_skill_00.d2b",
      writeD2bWidgetLayout(kLoop, {"m_caption_00", d2bWidgetRef("basecamp_p_disassemble_item_iskill_00")}));
  files.emplace_back("basecamp_p_craft_item_iskill_00.d2b",
                     writeD2bWidgetLayout({{"loop_passive", 0, 10},
                                           {"to_active", 10, 15},
                                           {"loop_active", 15, 25},
                                           {"exe_active_btndown", 25, 30},
                                           {"exe_active_btnup", 30, 35},
                                           {"to_passive", 35, 40},
                                           {"to_disable", 40, 45},
                                           {"loop_disable", 45, 55},
                                           {"disable_to_passive", 55, 60},
                                           {"loop_blank", 60, 70}},
                                          {D2bWidgetObject("m_name_00_anim", {84.0f, 6.0f, 28.0f, 28.0f}),
                                           d2bWidgetRef("com_g_icon_iskill_00", {0.0f, kSkillIconHalfHeight})}));
  // A material row: the item (its icon and name) over the player's
  // possession and equipped counts. The grey cover shows over a material
  // that cannot be used ("disable").
  D2bWidgetObject grayout = plainPanel("t_grayout_00", {-8.0f, -6.0f, 580.0f, 96.0f, -1.0f}, {150, 0, 0, 0});
  grayout.alphaKeys = {{0, 0.0f}, {9, 0.0f}, {10, 150.0f}, {20, 150.0f}};
  files.emplace_back("basecamp_g_craft_item_iskill_00.d2b",
                     writeD2bWidgetLayout(kLoopDisable,
                                          {D2bWidgetObject("m_resource_have_00", {84.0f, 48.0f, 22.0f, 22.0f}),
                                           D2bWidgetObject("m_resource_have_01", {320.0f, 48.0f, 22.0f, 22.0f}),
                                           grayout, d2bWidgetRef("basecamp_p_craft_item_iskill_00")}));
  files.emplace_back(
      "test_craft_material_00.d2b",
      writeD2bWidgetLayout(
          kLoop, {"m_caption_page_00", "m_caption_00", d2bWidgetRef("basecamp_g_craft_item_iskill_00"),
                  d2bWidgetRef("basecamp_g_craft_item_iskill_00"), d2bWidgetRef("basecamp_p_craft_item_qp_00")}));
  files.emplace_back("test_qp_panel_00.d2b",
                     writeD2bWidgetLayout(kLoop, {"m_caption_00", d2bWidgetRef("basecamp_p_craft_item_qp_00")}));
  files.emplace_back("com_g_mcode_custom_00.d2b", writeD2bWidgetLayout(kLoop, {"t_bg_00"}));
  // A dress's entry: its mark, the name beside it and its dress panel
  // under them.
  files.emplace_back("basecamp_p_disassemble_item_mcode_00.d2b",
                     writeD2bWidgetLayout(kLoop, {D2bWidgetObject("m_name_00", {84.0f, 6.0f, 28.0f, 28.0f}),
                                                  d2bWidgetRef("com_g_mcode_custom_00", {0.0f, 80.0f}),
                                                  d2bWidgetRef("com_g_icon_mcode_00", {0.0f, kListIconHalfHeight})}));
  files.emplace_back("test_disassemble_item_00.d2b",
                     writeD2bWidgetLayout(kLoop, {"m_caption_page_00", "m_caption_00",
                                                  d2bWidgetRef("basecamp_p_disassemble_item_mcode_00"),
                                                  d2bWidgetRef("basecamp_p_disassemble_item_iskill_00")}));
  files.emplace_back(
      "test_master_profile_00.d2b",
      writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}},
                           {"m_msg_master_00", "m_caption_name_00", "m_caption_gender_00", "m_caption_height_00",
                            "m_caption_weight_00", "m_colon_00", "m_colon_01", "m_colon_02", "m_colon_03",
                            "m_name_master_00", "m_gender_00", "m_height_number_00", "m_weight_number_00"}));
  return files;
}

namespace {

// The carousel: five anchors each side of the front, the check boxes'
// anchors by them, the back anchors and the front. On the screen
// (onScreen) the front stands at the screen's middle at nine tenths of its
// size and the others smaller, one behind the other to either side; else
// at the small places the card tests measure.
std::vector<std::uint8_t> carouselLayout(bool onScreen) {
  std::vector<D2bWidgetObject> carousel;
  char name[48];
  for (int side = 0; side < 2; ++side) {
    const char* which = side == 0 ? "left" : "right";
    const float sign = side == 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 5; ++i) {
      const float alpha = side == 0 ? (i == 0 ? 128.0f : 200.0f) : 255.0f;
      const float step = static_cast<float>(i);
      std::snprintf(name, sizeof name, "n_attach_%s_%02d", which, i);
      if (onScreen) {
        const float x = side == 0 ? -200.0f - 150.0f * step : 380.0f + 150.0f * step;
        carousel.push_back(d2bWidgetColoured(name, {x, 60.0f + 20.0f * step, 0.55f, 0.55f},
                                             {200.0f - 20.0f * step, 255.0f, 255.0f, 255.0f}));
      } else {
        carousel.push_back(d2bWidgetColoured(name, {sign * 100.0f * (step + 1.0f), 10.0f * step, 0.5f, 0.6f},
                                             {alpha, 255.0f, 255.0f, 255.0f}));
      }
      std::snprintf(name, sizeof name, "n_attach_chackbox_%s_%02d", which, i);
      carousel.emplace_back(name, std::vector<float>{4.0f, 6.0f});
    }
  }
  const std::vector<float> front = onScreen ? std::vector<float>{kHeroSelectFront[0], kHeroSelectFront[1]}
                                            : std::vector<float>{0.0f, 30.0f};
  carousel.emplace_back("n_back_left_anim", onScreen ? front : std::vector<float>{-1000.0f, 50.0f});
  carousel.emplace_back("n_back_right_anim", onScreen ? front : std::vector<float>{1000.0f, 50.0f});
  carousel.emplace_back("n_front_anim", front);
  carousel.emplace_back("n_attach_chackbox_center_00", std::vector<float>{0.0f, 80.0f, 1.5f, 1.5f});
  carousel.push_back(d2bWidgetRef("com_p_bg_shadow_lower_00"));
  carousel.push_back(d2bWidgetRef("basecamp_g_select_chara_00"));
  return writeD2bWidgetLayout(
      {{"in", 0, 10}, {"loop", 10, 40}, {"slide_to_left", 40, 50}, {"slide_to_right", 50, 60}, {"out", 60, 70}},
      carousel);
}

// The card's root, which the screen places, scales and tints: a group, so
// that it draws nothing itself (as a frame it drew a white box at every
// card's place).
D2bWidgetObject cardRoot() {
  D2bWidgetObject root("_root_");
  root.group = true;
  return root;
}

// The card's ground: it has no size (the stand shows the hero), a dark
// panel of its colour alone, so the card waits for no picture but its
// class's.
D2bWidgetObject cardGround() {
  D2bWidgetObject ground("t_bg_00", {0.0f, 0.0f, 0.0f, 0.0f});
  ground.colour = {235.0f, 24.0f, 32.0f, 60.0f};
  ground.untextured = true;
  return ground;
}

// The carousel's parts but the carousel itself: its shadow, effect view,
// effects and the card.
void addCarouselParts(BasecampWidgetLayoutFiles& files, bool onScreen) {
  files.emplace_back("com_p_bg_shadow_lower_00.d2b", writeD2bWidgetLayout({{"loop", 0, 30}}, {"n_shadow"}));
  std::vector<D2bWidgetObject> view = {
      {"n_chara_anim", onScreen ? std::vector<float>{0.0f, 0.0f, 0.9f, 0.9f} : std::vector<float>{200.0f, 300.0f, 2.0f, 3.0f}},
      // On the screen the anchor has no size: a frame draws its box in its colour.
      d2bWidgetColoured("n_attach_charapic", onScreen ? std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f} : std::vector<float>{10.0f, 20.0f},
                        {onScreen ? 255.0f : 102.0f, 51.0f, 255.0f, 255.0f}),
      d2bWidgetRef("basecamp_p_eff_select_chara_00")};
  for (int n = 0; n < 8; ++n)
    view.push_back(d2bWidgetRef("com_g_eff_cyber_00", {0.0f, 0.0f, n < 6 ? 1.0f : -1.0f, 1.0f}));
  files.emplace_back("basecamp_g_select_chara_00.d2b", writeD2bWidgetLayout({{"in", 0, 10},
                                                                             {"loop", 10, 20},
                                                                             {"exe_active_btndown", 20, 30},
                                                                             {"slide_to_left", 30, 40},
                                                                             {"slide_to_right", 40, 50}},
                                                                            view));
  files.emplace_back("basecamp_p_eff_select_chara_00.d2b", writeD2bWidgetLayout({{"to_active", 0, 10}}, {"n_flash"}));
  files.emplace_back("com_g_eff_cyber_00.d2b",
                     writeD2bWidgetLayout({{"to_active", 0, 10}}, {"n_cyber", d2bWidgetRef("com_p_eff_cyber_00")}));
  files.emplace_back("com_p_eff_cyber_00.d2b", writeD2bWidgetLayout({{"to_active", 0, 10}}, {"n_cyber"}));
  // The card: the stand shows the hero, so the card's ground and class
  // picture have no size.
  files.emplace_back("basecamp_p_select_card_00.d2b",
                     writeD2bWidgetLayout({{"loop_active", 0, 10}, {"loop_passive", 10, 20}},
                                          {cardRoot(), {"n_card", {0.0f, 50.0f, 2.0f, 2.0f}}, cardGround(),
                                           D2bWidgetObject("t_card_00", {0.0f, 0.0f, 0.0f, 0.0f})}));
}

}  // namespace

BasecampWidgetLayoutFiles cardViewLayoutFiles() {
  BasecampWidgetLayoutFiles files;
  files.emplace_back("test_card_carousel_00.d2b", carouselLayout(false));
  addCarouselParts(files, false);
  files.emplace_back("test_hero_list_00.d2b",
                     writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}},
                                          {"list_p_caption_00",
                                           "m_name_00",
                                           "m_detail_00",
                                           "t_icon_00",
                                           {"n_list", {100.0f, 200.0f}},
                                           {"n_attach_list", {10.0f, 20.0f}},
                                           {"n_attach_scrollbar", {500.0f, 5.0f}},
                                           d2bWidgetColoured("n_item_anime_a", {}, {64.0f, 255.0f, 128.0f, 0.0f})}));
  return files;
}

namespace {

// The support window's mark beside the support hero's name: a gold square,
// the white picture in its colour, hidden until the window names a hero.
D2bWidgetObject supportMark() {
  D2bWidgetObject mark("t_icon_00", {-24.0f, 28.0f, 16.0f, 16.0f});
  mark.colour = {255.0f, 240.0f, 196.0f, 70.0f};
  mark.texture = "sys_white";
  mark.hidden = true;
  return mark;
}

// The team setting's skill list lays its rows from the support window's
// name and its scroll bar at its detail: the first row under the list
// window's caption, and the skill's description at the screen's right,
// above the side hero, its lines within the screen.
D2bWidgetObject supportDetail() {
  D2bWidgetObject detail("m_detail_00", {1300.0f, 90.0f, 22.0f, 22.0f});
  detail.lineWidth = 400.0f;
  return detail;
}

}  // namespace

BasecampWidgetLayoutFiles heroSelectScreenLayoutFiles() {
  BasecampWidgetLayoutFiles files;
  const std::vector<D2bSection> inLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
  files.emplace_back("basecamp_l_select_chara_00.d2b",
                     writeD2bWidgetLayout(inLoopOut, {{"n_pos_support", {kSupportWindowAt[0], kSupportWindowAt[1]}},
                                                      d2bWidgetRef("com_p_bg_shadow_side_00"),
                                                      // The side arrows, at the row's ends level with the heroes.
                                                      d2bWidgetRef("com_g_cursor_side_00", {150.0f, 520.0f, -1.0f, 1.0f}),
                                                      d2bWidgetRef("com_g_cursor_side_00", {1770.0f, 520.0f}),
                                                      d2bWidgetRef("basecamp_xy_select_chara_00"),
                                                      d2bWidgetRef("com_g_detail_svnt_00", {1220.0f, 700.0f}),
                                                      d2bWidgetRef("basecamp_g_support_chara_00"),
                                                      d2bWidgetRef("list_g_window_support_00",
                                                                   {kSupportWindowAt[0], kSupportWindowAt[1]})}));
  files.emplace_back("com_p_bg_shadow_side_00.d2b", writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}}, {"n_shadow"}));
  files.emplace_back("com_g_cursor_side_00.d2b", writeD2bWidgetLayout({{"in", 0, 10}, {"out", 10, 20}},
                                                                       {d2bWidgetRef("com_p_cursor_side_00")}));
  // The common side arrows: the carousel's states, then the option rows'.
  files.emplace_back("com_p_cursor_side_00.d2b",
                     writeD2bWidgetLayout({{"loop_active", 0, 10},
                                           {"to_disable", 10, 15},
                                           {"loop_disable", 15, 25},
                                           {"disable_to_active", 25, 30},
                                           {"loop", 30, 40},
                                           {"loop_passive", 40, 50},
                                           {"to_loop", 50, 55},
                                           {"to_passive", 55, 60},
                                           {"active", 60, 65},
                                           {"active_1", 65, 70}},
                                          {"n_cursor"}));
  files.emplace_back("basecamp_xy_select_chara_00.d2b", carouselLayout(true));
  addCarouselParts(files, true);
  files.emplace_back("list_g_window_support_00.d2b",
                     writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}},
                                          {"list_p_caption_00", {"m_name_00", {56.0f, 90.0f}},
                                           supportDetail(), supportMark()}));
  files.emplace_back("basecamp_p_icon_new_select_chara_00.d2b", writeD2bWidgetLayout(inLoopOut, {"m_new"}));
  return files;
}

std::vector<std::uint8_t> iskillDetailRowLayout() {
  // The skill's cell (its icon, level and name) at nine tenths, its left
  // edge on the row's, its top on the row's top; the description and the
  // effects right of it.
  return writeD2bWidgetLayout(kLoop, {d2bWidgetRef("list_g_item_grid_00", {0.0f, 0.9f * kGridCellHalfHeight, 0.9f, 0.9f}),
                                      d2bWidgetRef("list_p_iskill_boost_00", {170.0f, 0.0f}),
                                      d2bWidgetRef("list_p_iskill_detail_00", {170.0f, 0.0f})});
}

BasecampWidgetLayoutFiles detailRowLayoutFiles() {
  BasecampWidgetLayoutFiles files;
  const std::vector<D2bSection> activeNone = {{"loop_active", 0, 10}, {"none", 10, 20}};
  files.emplace_back("test_ccast_row_00.d2b", writeD2bWidgetLayout({{"loop_passive", 0, 10}, {"loop_blank", 10, 20}},
                                                                   {"m_name_ccast_00", "m_detail_ccast_00",
                                                                    d2bWidgetRef("com_g_icon_ccast_00")}));
  addCcastIcon(files);
  addIskillDetailRows(files);
  files.emplace_back("test_iskill_item_00.d2b", writeD2bWidgetLayout(kLoop, {d2bWidgetRef("list_g_item_grid_00"),
                                                                             d2bWidgetRef("list_p_iskill_boost_00"),
                                                                             d2bWidgetRef("list_p_iskill_detail_00")}));
  files.emplace_back("test_hero_caption_00.d2b",
                     writeD2bWidgetLayout(kLoop, {"m_name_caption_00", "m_bond_caption_00", "m_class_caption_00",
                                                  "m_name_00", "m_num_00", "m_class_000"}));
  files.emplace_back("test_skill_row_00.d2b",
                     writeD2bWidgetLayout({{"to_active", 0, 5},
                                           {"loop_active", 5, 15},
                                           {"to_passive", 15, 20},
                                           {"loop_passive", 20, 30},
                                           {"exe_active_btndown", 30, 35},
                                           {"exe_active_btnup", 35, 40}},
                                          {d2bWidgetRef("list_p_skill_00"), d2bWidgetRef("list_p_skill_01"),
                                           d2bWidgetRef("list_p_skill_bonus_00"), d2bWidgetRef("com_g_cursor_00")}));
  files.emplace_back("list_p_skill_00.d2b",
                     writeD2bWidgetLayout({{"loop", 0, 10}, {"loop_passive", 10, 20}}, {"m_name_00_anim"}));
  files.emplace_back("list_p_skill_01.d2b", writeD2bWidgetLayout({{"loop", 0, 10}, {"none", 10, 20}}, {"m_rank_00"}));
  files.emplace_back(
      "list_p_skill_bonus_00.d2b",
      writeD2bWidgetLayout({{"loop_active", 0, 10}, {"loop_passive", 10, 20}, {"none", 20, 30}}, {"n_bonus"}));
  return files;
}

BasecampWidgetLayoutFiles dressScreenLayoutFiles() {
  BasecampWidgetLayoutFiles files = dressPanelLayoutFiles();
  const std::vector<D2bSection> inLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
  const float x = kPlayerResourceX;
  const float y = kPlayerResourceY;
  std::vector<D2bWidgetObject> resources = {D2bWidgetObject("m_qp_00", {x, y}), D2bWidgetObject("m_qp_number_00", {x, y})};
  char name[32];
  for (int i = 0; i < 3; ++i) {
    std::snprintf(name, sizeof name, "m_resource_number_%02d", i);
    resources.push_back(D2bWidgetObject(name, {x + 40.0f * (i + 1), y}));
    std::snprintf(name, sizeof name, "m_resource_x_%02d", i);
    resources.push_back(D2bWidgetObject(name, {x + 40.0f * (i + 1), y + 20.0f}));
  }
  files.emplace_back("com_p_resource_player_00.d2b",
                     writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}, {"loop_short", 50, 60}},
                                          resources));
  // The dress customise screen right of the list (which takes the left up
  // to x 950 of the 1920 x 1080 screen): the equipped dress (its mark, name
  // and rank over its panel) beside the preview of the dress under the
  // cursor, each panel at nine tenths of its 480 units, the resources under
  // the equipped one.
  files.emplace_back("basecamp_l_mcode_custom_00.d2b",
                     writeD2bWidgetLayout(inLoopOut, {d2bWidgetRef("com_p_resource_player_00", {990.0f - x, 640.0f - y}),
                                                      d2bWidgetRef("basecamp_g_mcode_equip_00", {990.0f, 110.0f, 0.9f, 0.9f}),
                                                      d2bWidgetRef("com_g_mcode_custom_00", {1450.0f, 164.0f, 0.9f, 0.9f})}));
  files.emplace_back("basecamp_g_mcode_equip_00.d2b",
                     writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 30}},
                                          {D2bWidgetObject("m_name_00", {44.0f, 8.0f, 28.0f, 28.0f}),
                                           D2bWidgetObject("t_icon_equip_00", {0.0f, 8.0f, 30.0f, 30.0f}),
                                           d2bWidgetRef("com_g_icon_mcode_00", {400.0f, kListIconHalfHeight}),
                                           d2bWidgetRef("com_g_mcode_custom_00", {0.0f, 60.0f})}));
  // The dress detail window, over the page's dimmed screen: a dark panel
  // right of the page's list (which takes the left up to x 950 of the
  // 1920 x 1080 screen, its cursor on the dress shown), the dress's rank
  // and name at its top, then the charm skills under their caption band (each its icon,
  // name and description on a line) and the install skills under theirs
  // (each its cell, the description and the effects beside it).
  constexpr float kDetailLeft = 970.0f;
  constexpr float kDetailTop = 110.0f;
  constexpr float kDetailWidth = 920.0f;
  constexpr float kRowsLeft = kDetailLeft + 40.0f;
  constexpr float kCcastTop = 290.0f;
  constexpr float kCcastPitch = 56.0f;
  constexpr float kIskillCaption = 520.0f;
  constexpr float kIskillTop = 570.0f;
  constexpr float kIskillPitch = 96.0f;
  D2bWidgetObject dressName("m_name_00", {kRowsLeft + 50.0f, kDetailTop + 34.0f, 34.0f, 34.0f});
  dressName.lineWidth = 780.0f;
  std::vector<D2bWidgetObject> detail = {
      plainPanel("t_bg_00", {kDetailLeft, kDetailTop, kDetailWidth, 860.0f, 10.0f}, {255, 16, 22, 46}),
      plainPanel("t_line_00", {kDetailLeft, kDetailTop, kDetailWidth, 3.0f, 9.0f}, {255, 140, 170, 225}),
      d2bWidgetRef("com_g_icon_mcode_00", {kRowsLeft + 10.0f, kDetailTop + 52.0f}),
      dressName,
      plainPanel("t_caption_bg_00", {kRowsLeft - 10.0f, kCcastTop - 60.0f, kDetailWidth - 60.0f, 44.0f, 8.0f}, {255, 38, 58, 112}),
      D2bWidgetObject("m_caption_00", {kRowsLeft + 6.0f, kCcastTop - 52.0f, 28.0f, 28.0f}),
      plainPanel("t_caption_bg_01", {kRowsLeft - 10.0f, kIskillCaption, kDetailWidth - 60.0f, 44.0f, 8.0f}, {255, 38, 58, 112}),
      D2bWidgetObject("m_caption_01", {kRowsLeft + 6.0f, kIskillCaption + 8.0f, 28.0f, 28.0f})};
  for (int n = 0; n < 4; ++n) {
    detail.push_back(d2bWidgetRef("list_g_item_detail_ccast_00", {kRowsLeft, kCcastTop + kCcastPitch * n}));
  }
  for (int n = 0; n < 4; ++n) {
    detail.push_back(d2bWidgetRef("list_g_item_detail_iskill_00", {kRowsLeft, kIskillTop + kIskillPitch * n}));
  }
  files.emplace_back("basecamp_l_mcode_detail_00.d2b", writeD2bWidgetLayout(inLoopOut, detail));
  // A charm-skill row: the icon, the name and, right of it, the
  // description (its cool-down written in).
  D2bWidgetObject ccastDetail("m_detail_ccast_00", {250.0f, 2.0f, 22.0f, 22.0f});
  ccastDetail.lineWidth = 580.0f;
  files.emplace_back("list_g_item_detail_ccast_00.d2b",
                     writeD2bWidgetLayout({{"loop_passive", 0, 10}, {"loop_blank", 10, 20}},
                                          {d2bWidgetRef("com_g_icon_ccast_00", {4.0f, 8.0f}),
                                           D2bWidgetObject("m_name_ccast_00", {44.0f, 0.0f, 26.0f, 26.0f}),
                                           ccastDetail}));
  files.emplace_back("list_g_item_detail_iskill_00.d2b", iskillDetailRowLayout());
  addIskillDetailRows(files);
  // The dress craft screen right of the list (which takes the left up to
  // x 950 of the 1920 x 1080 screen): the recipe's dress with its panel,
  // the needs under it, the resources at the top right with the last craft
  // date under them, and the arrow from the list.
  addCounters(files);
  files.emplace_back("basecamp_l_craft_mcode_00.d2b",
                     writeD2bWidgetLayout(inLoopOut,
                                          {d2bWidgetRef("basecamp_g_craft_mcode_resource_00", {1000.0f, 690.0f}),
                                           d2bWidgetRef("basecamp_g_craft_mcode_00", {1000.0f, 120.0f}),
                                           d2bWidgetRef("com_p_resource_player_00", {1500.0f - x, 120.0f - y}),
                                           d2bWidgetRef("basecamp_p_craft_date_00", {1100.0f, 320.0f}),
                                           d2bWidgetRef("com_p_icon_arrow_00", {962.0f, 380.0f})}));
  files.emplace_back("basecamp_g_craft_mcode_resource_00.d2b", craftNeedsLayout());
  files.emplace_back("basecamp_g_craft_mcode_00.d2b",
                     writeD2bWidgetLayout(kLoop, {"m_name_00", "m_caption_00",
                                                  d2bWidgetRef("com_g_icon_mcode_00", {0.0f, kListIconHalfHeight}),
                                                  d2bWidgetRef("com_g_mcode_custom_00", {0.0f, 60.0f})}));
  files.emplace_back("basecamp_p_craft_date_00.d2b", craftDateLayout());
  files.emplace_back("com_p_icon_arrow_00.d2b",
                     writeD2bWidgetLayout(kLoop, {arrowPart()}));
  return files;
}

}  // namespace ovn::test
