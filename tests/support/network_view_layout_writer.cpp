#include "tests/support/network_view_layout_writer.h"

#include "tests/support/d2b_widget_layout.h"

namespace ovn::test {
namespace {

const std::vector<D2bSection> kInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

MenuLayoutFile file(const char* name, const std::vector<D2bSection>& sections,
                    const std::vector<D2bWidgetObject>& objects) {
  return {std::string(name) + ".d2b", writeD2bWidgetLayout(sections, objects)};
}

}  // namespace

std::vector<MenuLayoutFile> networkStatusLayoutFiles() {
  return {file("multi_g_status_network_00",
               {{"in", 0, 10}, {"loop", 10, 40}, {"to_count", 40, 50}, {"loop_count", 50, 80}, {"out_count", 80, 90},
                {"out", 90, 100}},
               {"m_status_network_00", "m_status_network_01", d2bWidgetRef("multi_p_status_count_00")}),
          file("multi_p_status_count_00", {{"loop", 0, 30}},
               {"n_pos_num", "m_num_min_00", "m_num_colon_00", "m_num_sec_00"})};
}

std::vector<MenuLayoutFile> networkRoomLayoutFiles() {
  const std::vector<D2bWidgetObject> view = {"m_caption_00", "com_l_btn_menu_00", "multi_g_setting_00",
                                             d2bWidgetRef("multi_g_room_00")};
  return {file("multi_l_room_match_00", kInLoopOut, view), file("multi_l_dialog_setting_team_00", kInLoopOut, view),
          file("multi_g_room_00", kInLoopOut,
               {d2bWidgetRef("multi_g_room_info_00"), d2bWidgetRef("multi_g_room_team_blue_00"),
                d2bWidgetRef("multi_g_room_team_red_00")})};
}

}  // namespace ovn::test
