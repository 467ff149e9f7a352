#include "tests/support/briefing_layout_writer.h"

#include "tests/support/d2b_widget_layout.h"

namespace ovn::test {

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> briefingLayoutFiles() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  const std::vector<D2bSection> loop = {{"loop", 0, 30}};
  files.emplace_back("basecamp_g_briefing_top_00.d2b",
                     writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}},
                                          {{"t_bg_stage_00", {0.0f, 0.0f, 1920.0f, 1080.0f}},
                                           d2bWidgetRef("basecamp_p_briefing_stage_00", {600.0f, 100.0f}),
                                           d2bWidgetRef("com_p_detail_header_00", {600.0f, 60.0f}),
                                           d2bWidgetRef("basecamp_g_briefing_chara_00", {600.0f, 500.0f}),
                                           d2bWidgetRef("sidemis_g_received_order_00", {1400.0f, 500.0f}),
                                           d2bWidgetRef("com_g_info_difficulty_00", {600.0f, 300.0f}),
                                           d2bWidgetRef("com_p_caption_days_00", {1400.0f, 100.0f}),
                                           {"n_attach_map", {1200.0f, 300.0f}}}));
  files.emplace_back("basecamp_p_briefing_stage_00.d2b",
                     writeD2bWidgetLayout(loop, {"m_stage_title_00", "m_difficulty_00", "m_number_rec_00",
                                                 "m_lv_rec_00", "m_lv_rec_01"}));
  files.emplace_back("basecamp_g_briefing_chara_00.d2b",
                     writeD2bWidgetLayout(loop, {d2bWidgetRef("com_p_icon_chara_large_00"), "m_name_00",
                                                 "m_number_chara_00",
                                                 d2bWidgetRef("basecamp_g_support_chara_00", {0.0f, 200.0f})}));
  files.emplace_back("com_p_icon_chara_large_00.d2b",
                     writeD2bWidgetLayout(loop, {{"t_icon_chara", {0.0f, 0.0f, 256.0f, 256.0f}}}));
  files.emplace_back("com_p_caption_days_00.d2b",
                     writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 30}},
                                          {"m_number_00", "m_number_00_us", "m_days_00", "m_days_00_us"}));
  return files;
}

}  // namespace ovn::test
