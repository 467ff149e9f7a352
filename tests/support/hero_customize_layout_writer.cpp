#include "tests/support/hero_customize_layout_writer.h"

#include "tests/support/d2b_widget_layout.h"

namespace ovn::test {

HeroCustomizeLayoutFiles heroCustomizeLayoutFiles() {
  HeroCustomizeLayoutFiles files;
  // The costume's detail under the list (whose window takes the left of
  // the 1920 x 1080 screen down to y 790) and clear of it, above the help
  // bar's foot line: its name, then how it is unlocked, on a dark panel.
  files.push_back({"basecamp_l_costume_00.d2b",
                   writeD2bWidgetLayout({{"in", 0, 10}, {"out", 10, 20}},
                                        {d2bWidgetRef("com_p_detail_costume_00", {75.0f, 800.0f})})});
  D2bWidgetObject ground = d2bWidgetColoured("t_bg_00", {0.0f, 0.0f, 790.0f, 190.0f, 10.0f}, {200, 16, 24, 48});
  ground.untextured = true;
  files.push_back({"com_p_detail_costume_00.d2b",
                   writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}},
                                        {ground, D2bWidgetObject("m_costume_name_00", {24.0f, 16.0f, 30.0f, 30.0f}),
                                         D2bWidgetObject("m_release_name_00", {24.0f, 76.0f, 24.0f, 24.0f}),
                                         D2bWidgetObject("m_release_detail_00", {24.0f, 120.0f, 24.0f, 24.0f})})});
  files.push_back({"basecamp_l_levelup_00.d2b",
                   writeD2bWidgetLayout({{"loop", 0, 30}}, {d2bWidgetRef("hud_p_item_level_00", {480.0f, 270.0f})})});
  files.push_back({"hud_p_item_level_00.d2b", writeD2bWidgetLayout({{"in", 0, 20}}, {"n_flash_00"})});
  return files;
}

}  // namespace ovn::test
