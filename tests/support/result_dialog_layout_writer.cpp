#include "tests/support/result_dialog_layout_writer.h"

#include <cstdio>
#include <utility>

#include "tests/support/d2b_widget_layout.h"
#include "tests/support/ui_picture_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"

namespace ovn::test {
namespace {

const std::vector<D2bSection> kDialog = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

}  // namespace

std::vector<ResultDialogLayoutFile> resultDialogLayoutFiles() {
  std::vector<ResultDialogLayoutFile> files;
  auto add = [&files](const char* name, std::vector<std::uint8_t> bytes) {
    files.push_back({std::string(name) + ".d2b", std::move(bytes)});
  };

  add("result_l_dialog_askill_00", writeD2bWidgetLayout(kDialog, {"m_caption_00",
                                                                  "m_page_00",
                                                                  d2bWidgetRef("askill_g_detail_00"),
                                                                  d2bWidgetRef("result_p_eff_askill_cross_00"),
                                                                  d2bWidgetRef("result_p_eff_askill_cross_01"),
                                                                  {"n_askill_new", {100.0f, 200.0f}},
                                                                  {"n_attach_eff_get_star", {300.0f, 220.0f}},
                                                                  {"n_attach_eff_get_power", {320.0f, 300.0f}},
                                                                  {"n_attach_eff_get_cooldown", {320.0f, 340.0f}}}));
  add("result_p_eff_askill_cross_00", writeD2bWidgetLayout({{"loop_A", 0, 60}}, {"t_eff_00"}));
  add("result_p_eff_askill_cross_01", writeD2bWidgetLayout({{"loop_B", 0, 60}}, {"t_eff_00"}));
  add("result_p_eff_get_ripple_00", writeD2bWidgetLayout({{"in", 0, 12}}, {"t_eff_00"}));

  std::vector<D2bWidgetObject> iskill = {"m_caption_00", "m_page_00"};
  for (int i = 0; i < 8; ++i) iskill.push_back(d2bWidgetRef("list_g_item_grid_00"));
  for (int i = 0; i < 8; ++i) {
    char name[16];
    std::snprintf(name, sizeof(name), "n_list_%02d", i);
    iskill.push_back(
        {name, {100.0f + 200.0f * static_cast<float>(i % 4), 300.0f + 150.0f * static_cast<float>(i / 4)}});
  }
  add("result_l_dialog_iskill_00", writeD2bWidgetLayout(kDialog, iskill));

  // The judging dialog's loop lasts as long as a slide between two orders.
  // A dark panel in the middle of the screen (1920 x 1080 units) under its
  // caption and a rule: the received orders below them, the judged order's
  // item (a side-mission row, 1240 wide) at the foot.
  D2bWidgetObject back = d2bWidgetColoured("t_bg_00", {kSidemisDialogX, kSidemisDialogY, kSidemisDialogW,
                                                       kSidemisDialogH, 10.0f},
                                           {235, 14, 20, 44});
  back.untextured = true;
  D2bWidgetObject rule = d2bWidgetColoured("t_line_00", {kSidemisDialogX + 40.0f, kSidemisDialogY + 76.0f,
                                                         kSidemisDialogW - 80.0f, 3.0f, 5.0f},
                                           {255, 120, 150, 210});
  rule.untextured = true;
  // The item's host stands at the origin of a group at the foot: the slide
  // between two orders moves the host itself.
  D2bWidgetObject itemPlace("n_item_00", {kSidemisItemX, kSidemisItemY, 1.0f, 1.0f});
  itemPlace.group = true;
  itemPlace.children = {"sidemis_g_list_vertical_00"};
  add("result_l_dialog_sidemis_00",
      writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 16}, {"out", 16, 26}},
                           {back, rule, {"m_caption_00", {kSidemisDialogX + 40.0f, kSidemisDialogY + 24.0f, 36.0f, 36.0f}},
                            d2bWidgetRef("sidemis_g_received_order_00",
                                         {kSidemisOrdersX, kSidemisOrdersY, 1.0f, 1.0f}),
                            itemPlace, d2bWidgetRef("sidemis_g_list_vertical_00")}));
  // The received orders (the briefing shows them too): a caption, then
  // five hero icons in a row, each with its completion effect and, under
  // it, the progress message's place.
  std::vector<D2bWidgetObject> order = {{"m_header_00", {8.0f, 4.0f, 28.0f, 28.0f}}};
  for (int i = 0; i < 5; ++i) {
    const float x = 84.0f * static_cast<float>(i);
    order.push_back(d2bWidgetRef("com_g_icon_chara_00", {x, 44.0f}));
    order.push_back(d2bWidgetRef("result_p_eff_sidemis_complete_00", {x, 44.0f}));
    order.push_back(d2bWidgetColoured("result_p_msg_sidemis_progress_00", {x, 112.0f, 1.0f, 1.0f}, {0, 255, 255, 255}));
  }
  add("sidemis_g_received_order_00", writeD2bWidgetLayout({{"loop", 0, 30}}, order));
  // The completion: a gold glow over the icon that flares over "in".
  D2bWidgetObject glow("t_eff_00", {0.0f, 0.0f, 64.0f, 64.0f});
  glow.texture = kSidemissionGlowPicture;
  glow.alphaKeys = {{0, 0.0f}, {5, 220.0f}, {10, 0.0f}, {30, 0.0f}};
  add("result_p_eff_sidemis_complete_00", writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 30}}, {glow}));
  // A judged order's mark under its hero: the word in green or red over a
  // bar of its colour.
  D2bWidgetObject complete = d2bWidgetColoured("m_complete_00", {0.0f, 0.0f, 18.0f, 18.0f}, {255, 150, 235, 170});
  D2bWidgetObject failure = d2bWidgetColoured("m_failure_00", {0.0f, 0.0f, 18.0f, 18.0f}, {255, 240, 130, 120});
  D2bWidgetObject bar = d2bWidgetColoured("t_icon_00", {0.0f, 26.0f, 64.0f, 3.0f}, {255, 200, 190, 150});
  bar.untextured = true;
  add("result_p_msg_sidemis_progress_00",
      writeD2bWidgetLayout({{"in", 0, 8}, {"loop", 8, 20}}, {complete, failure, bar}));
  return files;
}

std::vector<ResultDialogLayoutFile> resultDialogPictureFiles() {
  return {{std::string(kSidemissionGlowPicture) + ".dds", makeUiGlowDds(32, 32, {240, 200, 90, 255}).bytes()}};
}

std::vector<ResultDialogLayoutFile> resultDialogFilesWithParts() {
  std::vector<ResultDialogLayoutFile> files;
  for (auto& [name, bytes] : listLayoutFiles()) files.push_back({name, std::move(bytes)});
  for (std::vector<MenuLayoutFile> group : {heroIconLayoutFiles(), sidemissionLayoutFiles(), activeSkillLayoutFiles()}) {
    for (MenuLayoutFile& file : group) files.push_back({file.name, std::move(file.bytes)});
  }
  for (ResultDialogLayoutFile& file : resultDialogLayoutFiles()) files.push_back(std::move(file));
  return files;
}

}  // namespace ovn::test
