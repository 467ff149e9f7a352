/*
 * Builds the profile screens' layouts in memory and returns each as a file name with its bytes.
 * The object lists of the two screens are put together first, since their rows repeat, and the
 * other layouts are written inline in the returned list. One helper lays out the timeline sections
 * for all but the scroll bar. References give a layout's name without the .d2b that its entry in
 * the result carries, so a rename has to change both.
 */
#include "tests/support/player_profile_layout_writer.h"

#include <initializer_list>

#include "tests/support/d2b_widget_layout.h"

namespace ovn::test {
namespace {

// Places the labels end to end, so their order sets the timing: "in", "loop", "out" become frames
// 0 to 10, 10 to 20 and 20 to 30.
std::vector<D2bSection> playerProfileLayoutWriterSections(std::initializer_list<const char*> labels) {
  std::vector<D2bSection> out;
  std::uint32_t start = 0;
  for (const char* label : labels) {
    out.push_back({label, start, start + 10});
    start += 10;
  }
  return out;
}

// Copying an initializer_list copies no elements; at namespace scope the array behind it lives as
// long as the list, so passing it by value is enough.
const std::initializer_list<const char*> kButtonLabels = {"to_active", "loop_active", "to_passive", "loop_passive"};

}  // namespace

// sideTags sets only how many side tags the list screen refers to; at 0 the tag's own layout is
// still returned.
std::vector<ProfileLayoutFile> playerProfileLayoutFiles(std::uint32_t sideTags) {
  std::vector<D2bWidgetObject> profile;
  for (int i = 0; i < 9; ++i) profile.push_back(d2bWidgetRef("hud_vaskage_player_listtag_A", {100.0f, 60.0f * i}));
  profile.push_back(d2bWidgetRef("hud_vaskage_player_listtag_B", {100.0f, 600.0f}));
  profile.push_back("t_master_m");
  profile.push_back("t_master_f");

  std::vector<D2bWidgetObject> list = {d2bWidgetRef("hud_eff_bubble"), d2bWidgetRef("hud_charmskill_scroll"),
                                       d2bWidgetRef("hud_keyhelp_lr", {20.0f, 500.0f}),
                                       d2bWidgetRef("hud_keyhelp_lr", {900.0f, 500.0f})};
  for (int i = 0; i < 9; ++i) list.push_back(d2bWidgetRef("hud_vaskage_prof_list_listtag", {100.0f, 50.0f * i}));
  for (std::uint32_t i = 0; i < sideTags; ++i) {
    // With the default of 8 tags, y runs from 0 to 420.
    list.push_back(d2bWidgetRef("hud_vaskage_prof_list_listtag_r", {700.0f, 60.0f * static_cast<float>(i)}));
  }
  for (const char* name : {"m_title", "m_sort", "m_sort_number", "m_sort_number_max", "m_sort_slash",
                           "m_sort_number_title", "t_master_m", "t_master_mask_m", "t_master_f", "t_master_mask_f"}) {
    list.push_back(name);
  }

  return {
      {"hud_vaskage_player_prof.d2b",
       writeD2bWidgetLayout(playerProfileLayoutWriterSections({"in", "loop", "out"}), profile)},
      {"hud_vaskage_player_listtag_A.d2b",
       writeD2bWidgetLayout(
           playerProfileLayoutWriterSections(kButtonLabels),
           {"m_title", "m_subject_r1", "m_subject_r2", "n_grd", d2bWidgetRef("hud_ss_yajirushilist", {-20.0f, 0.0f}),
            d2bWidgetRef("hud_ss_yajirushilist", {320.0f, 0.0f})})},
      {"hud_vaskage_player_listtag_B.d2b",
       writeD2bWidgetLayout(playerProfileLayoutWriterSections({"loop"}), {"n_base"})},
      {"hud_ss_yajirushilist.d2b",
       writeD2bWidgetLayout(playerProfileLayoutWriterSections({"in", "loop", "not_ready_loop"}), {"t_arrow"})},
      {"hud_vaskage_prof_list.d2b",
       writeD2bWidgetLayout(playerProfileLayoutWriterSections({"in", "loop", "out"}), list)},
      {"hud_eff_bubble.d2b", writeD2bWidgetLayout(playerProfileLayoutWriterSections({"loop"}), {"t_bubble"})},
      {"hud_charmskill_scroll.d2b", writeD2bWidgetLayout({{"bar", 0, 100}}, {"n_all", "n_handle_anim"})},
      {"hud_keyhelp_lr.d2b",
       writeD2bWidgetLayout(playerProfileLayoutWriterSections({"loop", "input"}), {"t_keyhelp_lr_1"})},
      {"hud_vaskage_prof_list_listtag.d2b",
       writeD2bWidgetLayout(playerProfileLayoutWriterSections(kButtonLabels), {"m_name", "t_base_grd"})},
      {"hud_vaskage_prof_list_listtag_r.d2b",
       writeD2bWidgetLayout(playerProfileLayoutWriterSections({"loop"}), {"m_title", "m_name", "t_base_grd"})},
  };
}

}  // namespace ovn::test
