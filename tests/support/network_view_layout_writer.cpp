#include "tests/support/network_view_layout_writer.h"

#include "tests/support/d2b_widget_layout.h"

namespace ovn::test {
namespace {

const std::vector<D2bSection> kNetworkViewLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

MenuLayoutFile networkViewLayoutWriterFile(const char* name, const std::vector<D2bSection>& sections,
                                           const std::vector<D2bWidgetObject>& objects) {
  return {std::string(name) + ".d2b", writeD2bWidgetLayout(sections, objects)};
}

D2bWidgetObject statusClockGroup() {
  D2bWidgetObject group("n_pos_num");
  group.children = {"m_num_min_00", "m_num_colon_00", "m_num_sec_00"};
  return group;
}

}  // namespace

std::vector<MenuLayoutFile> networkStatusLayoutFiles() {
  return {networkViewLayoutWriterFile(
              "multi_g_status_network_00",
              {{"in", 0, 10},
               {"loop", 10, 40},
               {"to_count", 40, 50},
               {"loop_count", 50, 80},
               {"out_count", 80, 90},
               {"out", 90, 100}},
              // The status at the right of the screen's header, over its
              // shadow, and the room's clock under it.
              {D2bWidgetObject("m_status_network_00", {1380.0f, 28.0f, 28.0f, 28.0f, -1.0f}),
               d2bWidgetColoured("m_status_network_01", {1382.0f, 30.0f, 28.0f, 28.0f}, {160.0f, 0.0f, 0.0f, 0.0f}),
               d2bWidgetRef("multi_p_status_count_00", {1700.0f, 110.0f})}),
          // The clock's minutes, colon and seconds hang under its number
          // group, which hides them together outside a room.
          networkViewLayoutWriterFile("multi_p_status_count_00", {{"loop", 0, 30}},
                                      {statusClockGroup(), "m_num_min_00",
                                       D2bWidgetObject("m_num_colon_00", {20.0f, 0.0f}),
                                       D2bWidgetObject("m_num_sec_00", {32.0f, 0.0f})})};
}

std::vector<MenuLayoutFile> networkRoomLayoutFiles() {
  // The caption under the screen's header. The online menu's buttons (at
  // the left) and the player's card (beside them) stand over the room's
  // pages too: the room's name goes on its band above the card, and the
  // two teams' columns below both, the blue team's at the left and the red
  // team's at the right, each at kRoomScale of kMenuLayoutWriterRoomSlot.
  constexpr float kRoomScale = 0.75f;
  constexpr float kTeamsTop = 668.0f;
  const std::vector<D2bWidgetObject> view = {D2bWidgetObject("m_caption_00", {120.0f, 112.0f, 34.0f, 34.0f}),
                                             "com_l_btn_menu_00", "multi_g_setting_00",
                                             d2bWidgetRef("multi_g_room_00")};
  const float right = 1920.0f - 120.0f - kMenuLayoutWriterRoomSlot[0] * kRoomScale;
  return {networkViewLayoutWriterFile("multi_l_room_match_00", kNetworkViewLayoutWriterInLoopOut, view),
          networkViewLayoutWriterFile("multi_l_dialog_setting_team_00", kNetworkViewLayoutWriterInLoopOut, view),
          networkViewLayoutWriterFile(
              "multi_g_room_00", kNetworkViewLayoutWriterInLoopOut,
              {d2bWidgetRef("multi_g_room_info_00", {660.0f, 118.0f}),
               d2bWidgetRef("multi_g_room_team_blue_00", {120.0f, kTeamsTop, kRoomScale, kRoomScale}),
               d2bWidgetRef("multi_g_room_team_red_00", {right, kTeamsTop, kRoomScale, kRoomScale})})};
}

std::vector<MenuLayoutFile> networkHeroCustomizeLayoutFiles() {
  const std::vector<D2bSection> loop = {{"loop", 0, 30}};
  // The circuit hangs in this group at its scale and colour.
  D2bWidgetObject circuitAttach("n_attach_iskill", {40.0f, 60.0f, 1.0f, 1.0f});
  circuitAttach.group = true;
  // A detail part shows only while its row is chosen: its objects are
  // clear until it plays in and again once it has played out. The
  // circuit's alpha follows "n_iskill_anim", a group.
  const auto detail = [](std::vector<D2bWidgetObject> objects) {
    for (D2bWidgetObject& object : objects) object.alphaKeys = {{0, 0.0f}, {10, 255.0f}, {40, 255.0f}, {50, 0.0f}};
    return objects;
  };
  D2bWidgetObject installAnim("n_iskill_anim", {0.0f, 0.0f, 1.0f, 1.0f});
  installAnim.group = true;
  const float detailX = kNetworkHeroCustomizeDetailAt[0];
  const float detailY = kNetworkHeroCustomizeDetailAt[1];
  // The setting column (the player's card and its rows) at the left under
  // the header; the chosen row's detail part right of it, the rule list
  // (placed from "n_rule" and the rule caption) there too; the hero's
  // picture at the screen's right edge, past the detail column, where the
  // preset pages' list (over the setting column) leaves it clear.
  return {
      networkViewLayoutWriterFile(
          "multi_l_custom_svnt_00", kNetworkViewLayoutWriterInLoopOut,
          {"n_charapic", D2bWidgetObject("n_rule", {300.0f, 200.0f + kNetworkHeroCustomizeRuleOverlayAt[1]}),
           "com_p_detail_costume_00",
           d2bWidgetRef("com_g_charapic_menu_00", {kNetworkHeroCustomizePictureAt[0], kNetworkHeroCustomizePictureAt[1]}),
           d2bWidgetRef("multi_g_setting_left_00", {60.0f, 150.0f}),
           d2bWidgetRef("multi_g_detail_askill_00", {detailX, detailY}),
           d2bWidgetRef("multi_g_detail_iskill_00", {detailX, detailY}),
           d2bWidgetRef("multi_g_detail_mcode_00", {detailX, detailY}),
           d2bWidgetRef("multi_g_detail_rule_overlay_00",
                        {kNetworkHeroCustomizeRuleOverlayAt[0], kNetworkHeroCustomizeRuleOverlayAt[1]})}),
      networkViewLayoutWriterFile("multi_g_setting_left_00", kNetworkViewLayoutWriterInLoopOut,
                                  {d2bWidgetRef("multi_g_setting_00")}),
      networkViewLayoutWriterFile("multi_g_detail_askill_00", kNetworkViewLayoutWriterInLoopOut,
                                  detail({"m_caption_page_00", d2bWidgetRef("com_g_askill_custom_00", {0.0f, 60.0f})})),
      networkViewLayoutWriterFile("com_g_askill_custom_00", loop,
                                  {"n_askill", d2bWidgetRef("askill_g_set_setlist_00")}),
      networkViewLayoutWriterFile(
          "multi_g_detail_iskill_00", kNetworkViewLayoutWriterInLoopOut,
          detail({"m_caption_page_00", installAnim, D2bWidgetObject("n_pos_iskill", {0.0f, 50.0f}),
                  d2bWidgetRef("com_p_iskill_custom_00")})),
      networkViewLayoutWriterFile("com_p_iskill_custom_00", loop, {circuitAttach}),
      networkViewLayoutWriterFile("multi_g_detail_mcode_00", kNetworkViewLayoutWriterInLoopOut,
                                  detail({"m_caption_page_00", d2bWidgetRef("com_g_mcode_custom_00", {0.0f, 60.0f})})),
      networkViewLayoutWriterFile("com_g_mcode_custom_00", loop, {"t_bg_00"})};
}

std::vector<MenuLayoutFile> networkRoomListLayoutFiles() {
  std::vector<D2bWidgetObject> group = {"m_caption_00", d2bWidgetRef("multi_p_icon_rock_00")};
  for (int n = 0; n < 4; ++n) {
    group.push_back(d2bWidgetRef("multi_g_room_player_left_00", {0.0f, 60.0f * static_cast<float>(n)}));
    group.push_back(d2bWidgetRef("multi_g_room_player_right_00", {300.0f, 60.0f * static_cast<float>(n)}));
  }
  const std::vector<D2bSection> player = {
      {"loop_passive", 0, 30}, {"loop_blank", 30, 60}, {"passive_to_blank", 60, 70}, {"blank_to_passive", 70, 80}};
  const std::vector<D2bWidgetObject> row = {"m_psn_id_00", "m_title_00", d2bWidgetRef("com_g_icon_chara_00")};
  return {networkViewLayoutWriterFile("multi_l_room_list_00", kNetworkViewLayoutWriterInLoopOut,
                                      {d2bWidgetRef("multi_g_room_list_00")}),
          networkViewLayoutWriterFile("multi_g_room_list_00", {{"loop", 0, 30}}, group),
          networkViewLayoutWriterFile("multi_p_icon_rock_00", kNetworkViewLayoutWriterInLoopOut, {"t_icon_rock_00"}),
          networkViewLayoutWriterFile("multi_g_room_player_left_00", player, row),
          networkViewLayoutWriterFile("multi_g_room_player_right_00", player, row)};
}

std::vector<MenuLayoutFile> networkStageIntroLayoutFiles() {
  // Over a veil across the arena: the stage's name on the header band, the
  // rule with its caption and mark and the tips under it, both teams'
  // columns side by side below them (each at kTeamScale of
  // kMenuLayoutWriterRoomSlot, its side's caption above it), and the
  // stage's map right of the teams, centred where the two map keys add up
  // to.
  constexpr float kLeft = 120.0f;
  constexpr float kTeamScale = 0.6f;
  constexpr float kTeamWidth = kMenuLayoutWriterRoomSlot[0] * kTeamScale;
  const auto panel = [](const char* name, std::vector<float> box, std::vector<float> colour) {
    D2bWidgetObject o = d2bWidgetColoured(name, std::move(box), std::move(colour));
    o.untextured = true;
    return o;
  };
  const auto text = [](const char* name, std::vector<float> box, std::vector<float> colour, float width) {
    D2bWidgetObject o = d2bWidgetColoured(name, std::move(box), std::move(colour));
    o.lineWidth = width;
    return o;
  };
  const std::vector<float> white = {255.0f, 255.0f, 255.0f, 255.0f};
  const std::vector<float> pale = {255.0f, 190.0f, 205.0f, 235.0f};
  return {networkViewLayoutWriterFile(
              "multi_l_intro_stage_00", kNetworkViewLayoutWriterInLoopOut,
              {panel("t_bg_00", {0.0f, 0.0f, 1920.0f, 1080.0f, 5020.0f}, {190.0f, 6.0f, 10.0f, 26.0f}),
               panel("t_bg_header_00", {0.0f, 110.0f, 1920.0f, 110.0f}, {235.0f, 24.0f, 36.0f, 82.0f}),
               d2bWidgetRef("multi_p_intro_stage_name_00", {kLeft, 132.0f}),
               d2bWidgetRef("multi_p_intro_stage_rule_00", {kLeft, 260.0f}),
               d2bWidgetRef("multi_p_intro_stage_tips_00", {kLeft, 380.0f}),
               d2bWidgetRef("multi_g_room_intro_stage_00", {kLeft, 460.0f}),
               D2bWidgetObject("n_pos_intro_stage_map", {1520.0f, 560.0f}),
               D2bWidgetObject("n_attach_map", {40.0f, 20.0f})}),
          networkViewLayoutWriterFile(
              "multi_g_room_intro_stage_00", kNetworkViewLayoutWriterInLoopOut,
              {text("m_side_blue_00", {0.0f, 0.0f, 30.0f, 30.0f}, {255.0f, 120.0f, 180.0f, 255.0f}, kTeamWidth),
               text("m_side_red", {kTeamWidth + 60.0f, 0.0f, 30.0f, 30.0f}, {255.0f, 255.0f, 120.0f, 120.0f}, kTeamWidth),
               d2bWidgetRef("multi_g_room_team_blue_00", {0.0f, 50.0f, kTeamScale, kTeamScale}),
               d2bWidgetRef("multi_g_room_team_red_00", {kTeamWidth + 60.0f, 50.0f, kTeamScale, kTeamScale})}),
          networkViewLayoutWriterFile(
              "multi_p_intro_stage_rule_00", kNetworkViewLayoutWriterInLoopOut,
              {text("m_caption_00", {40.0f, 0.0f, 26.0f, 26.0f}, pale, 600.0f),
               panel("t_icon_rule_00", {0.0f, 4.0f, 24.0f, 24.0f}, {255.0f, 240.0f, 200.0f, 90.0f}),
               text("m_regulation_00", {0.0f, 44.0f, 38.0f, 38.0f}, white, 1200.0f),
               text("m_rule_00", {0.0f, 44.0f, 38.0f, 38.0f}, white, 1200.0f)}),
          networkViewLayoutWriterFile("multi_p_intro_stage_name_00", kNetworkViewLayoutWriterInLoopOut,
                                      {text("m_stage_00", {0.0f, 0.0f, 52.0f, 52.0f}, white, 1400.0f)}),
          networkViewLayoutWriterFile("multi_p_intro_stage_tips_00", kNetworkViewLayoutWriterInLoopOut,
                                      {text("m_tips_00", {0.0f, 0.0f, 28.0f, 28.0f}, pale, 1200.0f)})};
}

std::vector<MenuLayoutFile> selectPlayerLayoutFiles() {
  std::vector<MenuLayoutFile> files = {
      // The hero list's dialog centred on the list's place (the hero
      // select menu lays its grid out there).
      networkViewLayoutWriterFile(
          "multi_l_select_player_00", kNetworkViewLayoutWriterInLoopOut,
          {D2bWidgetObject("n_select_chara_00_anim", {kHeroListPlace[0], kHeroListPlace[1]}),
           d2bWidgetRef("multi_g_setting_00"),
           d2bWidgetRef("multi_g_select_player_00", {kHeroListPlace[0] - kHeroDialogSize[0] * 0.5f,
                                                     kHeroListPlace[1] - kHeroDialogSize[1] * 0.5f, 1.0f, 1.0f})}),
      networkViewLayoutWriterFile("multi_g_select_player_00", kNetworkViewLayoutWriterInLoopOut,
                                  {D2bWidgetObject("n_dialog_select_player", {0.0f, kHeroDialogNodeY}),
                                   d2bWidgetRef("multi_g_dialog_select_player_00", {0.0f, kHeroDialogNodeY, 1.0f, 1.0f})})};
  for (MenuLayoutFile& layout : heroSelectLayoutFiles()) {
    if (layout.name == "multi_g_dialog_select_player_00.d2b") files.push_back(std::move(layout));
  }
  return files;
}

}  // namespace ovn::test
