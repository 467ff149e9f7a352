#include "tests/support/skill_customize_layout_writer.h"

#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/d2b_widget_layout.h"

namespace ovn::test {

SkillCustomizeLayoutFiles activeSkillCustomizeLayoutFiles() {
  SkillCustomizeLayoutFiles files;
  files.push_back({"basecamp_l_askill_custom_00.d2b",
                   writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}},
                                        {d2bWidgetRef("askill_g_detail_00", {1000.0f, 120.0f}),
                                         d2bWidgetRef("askill_g_set_00", {1000.0f, 470.0f}),
                                         D2bWidgetObject("list_g_window_00", {600.0f, 100.0f, 400.0f, 500.0f})})});
  // The set: its title over the four slots on a dark panel, each slot's key
  // at its left.
  D2bWidgetObject ground = d2bWidgetColoured("t_bg_00", {0.0f, 0.0f, 820.0f, 350.0f, 10.0f}, {200, 16, 24, 48});
  ground.untextured = true;
  files.push_back({"askill_g_set_00.d2b",
                   writeD2bWidgetLayout({{"loop", 0, 30}},
                                        {ground, D2bWidgetObject("m_name_00", {24.0f, 16.0f, 28.0f, 28.0f}),
                                         d2bWidgetRef("askill_g_set_setlist_00", {100.0f, 70.0f})})});
  return files;
}

SkillCustomizeLayoutFiles installSkillCustomizeLayoutFiles() {
  SkillCustomizeLayoutFiles files;
  // Right of the list (which takes the left up to x 870 of the 1920 x 1080
  // screen): the circuit of eight slots (about 650 x 400 units) and under
  // it the skill's name and description on a dark panel.
  files.push_back({"basecamp_l_iskill_custom_00.d2b",
                   writeD2bWidgetLayout({{"in", 0, 10}, {"out", 10, 20}},
                                        {d2bWidgetRef("com_p_bg_shadow_right_00"),
                                         d2bWidgetRef("com_p_detail_iskill_00", {1000.0f, 720.0f}),
                                         d2bWidgetRef("basecamp_g_circuit_00", {1040.0f, 150.0f})})});
  D2bWidgetObject ground = d2bWidgetColoured("t_bg_00", {0.0f, 0.0f, 780.0f, 180.0f, 10.0f}, {200, 16, 24, 48});
  ground.untextured = true;
  files.push_back({"com_p_detail_iskill_00.d2b",
                   writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}},
                                        {ground, D2bWidgetObject("m_name_00", {24.0f, 20.0f, 30.0f, 30.0f}),
                                         D2bWidgetObject("m_detail_00", {24.0f, 90.0f, 26.0f, 26.0f})})});
  return files;
}

SkillCustomizeLayoutFiles installSkillDetailLayoutFiles() {
  SkillCustomizeLayoutFiles files;
  // Over the page's dimmed screen (1920 x 1080) a dark panel with two
  // columns: at the left the hero (name, class and bond level) over the
  // caption band of the hero's eight skills, one 58-unit row each; at the
  // right the caption band of the install skills (the third caption at its
  // end) over the eight slots' rows, 100 units apart, each
  // the skill's cell with its description and effects beside it.
  const auto panel = [](const char* name, std::vector<float> box, std::vector<float> colour) {
    D2bWidgetObject part = d2bWidgetColoured(name, std::move(box), std::move(colour));
    part.untextured = true;
    return part;
  };
  constexpr float kLeft = 60.0f;
  constexpr float kTop = 96.0f;
  constexpr float kWidth = 1800.0f;
  constexpr float kHeroColumn = 100.0f;
  constexpr float kSkillCaption = 262.0f;
  constexpr float kSkillTop = 322.0f;
  constexpr float kSkillPitch = 58.0f;
  constexpr float kSlotColumn = 820.0f;
  constexpr float kSlotCaption = 120.0f;
  constexpr float kSlotTop = 180.0f;
  constexpr float kSlotPitch = 100.0f;
  // The window's tree stands a unit in front of the filter that dims the
  // page (and its list's rows) behind it: the panel and the bands lie less
  // than a unit behind the window's texts and rows.
  const std::vector<float> band = {255.0f, 38.0f, 58.0f, 112.0f};
  std::vector<D2bWidgetObject> objects = {
      panel("t_bg_00", {kLeft, kTop, kWidth, 888.0f, 0.8f}, {255.0f, 16.0f, 22.0f, 46.0f}),
      panel("t_line_00", {kLeft, kTop, kWidth, 3.0f, 0.7f}, {255.0f, 140.0f, 170.0f, 225.0f}),
      d2bWidgetRef("com_p_detail_status_00", {kHeroColumn, 124.0f}),
      panel("t_caption_bg_00", {kHeroColumn - 10.0f, kSkillCaption, 660.0f, 44.0f, 0.6f}, band),
      D2bWidgetObject("m_caption_skill_00", {kHeroColumn + 6.0f, kSkillCaption + 8.0f, 28.0f, 28.0f}),
      panel("t_caption_bg_01", {kSlotColumn - 10.0f, kSlotCaption, 1010.0f, 44.0f, 0.6f}, band),
      D2bWidgetObject("m_caption_equip_00", {kSlotColumn + 6.0f, kSlotCaption + 8.0f, 28.0f, 28.0f}),
      D2bWidgetObject("m_caption_bonus_00", {kSlotColumn + 740.0f, kSlotCaption + 10.0f, 24.0f, 24.0f})};
  for (int i = 0; i < 8; ++i) {
    objects.push_back(d2bWidgetRef("list_g_item_detail_iskill_00", {kSlotColumn, kSlotTop + kSlotPitch * i, 1, 1}));
  }
  for (int i = 0; i < 8; ++i) {
    objects.push_back(d2bWidgetRef("list_g_skill_00", {kHeroColumn, kSkillTop + kSkillPitch * i, 1, 1}));
  }
  files.push_back({"basecamp_l_iskill_detail_00.d2b",
                   writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}, objects)});
  // The hero: each caption beside its text, in three lines.
  files.push_back({"com_p_detail_status_00.d2b",
                   writeD2bWidgetLayout({{"loop", 0, 30}},
                                        {D2bWidgetObject("m_name_caption_00", {0.0f, 4.0f, 22.0f, 22.0f}),
                                         D2bWidgetObject("m_name_00", {170.0f, 0.0f, 30.0f, 30.0f}),
                                         D2bWidgetObject("m_class_caption_00", {0.0f, 48.0f, 22.0f, 22.0f}),
                                         D2bWidgetObject("m_class_000", {170.0f, 46.0f, 26.0f, 26.0f}),
                                         D2bWidgetObject("m_bond_caption_00", {0.0f, 92.0f, 22.0f, 22.0f}),
                                         D2bWidgetObject("m_num_00", {170.0f, 90.0f, 26.0f, 26.0f})})});
  files.push_back({"list_g_item_detail_iskill_00.d2b", iskillDetailRowLayout()});
  // The install-skill rows' boost and buff parts, as the detail screens'
  // row writer makes them.
  for (auto& [name, bytes] : detailRowLayoutFiles()) {
    if (name == "list_p_iskill_boost_00.d2b" || name == "list_p_iskill_detail_00.d2b") {
      files.push_back({name, std::move(bytes)});
    }
  }
  return files;
}

}  // namespace ovn::test
