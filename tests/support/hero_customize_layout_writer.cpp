#include "tests/support/hero_customize_layout_writer.h"

#include "tests/support/d2b_widget_layout.h"

namespace ovn::test {

HeroCustomizeLayoutFiles heroCustomizeLayoutFiles() {
  HeroCustomizeLayoutFiles files;
  files.push_back({"basecamp_l_costume_00.d2b",
                   writeD2bWidgetLayout({{"in", 0, 10}, {"out", 10, 20}}, {d2bWidgetRef("com_p_detail_costume_00")})});
  files.push_back({"com_p_detail_costume_00.d2b",
                   writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}},
                                        {"m_costume_name_00", "m_release_name_00", "m_release_detail_00"})});
  files.push_back({"basecamp_l_levelup_00.d2b",
                   writeD2bWidgetLayout({{"loop", 0, 30}}, {d2bWidgetRef("hud_p_item_level_00", {480.0f, 270.0f})})});
  files.push_back({"hud_p_item_level_00.d2b", writeD2bWidgetLayout({{"in", 0, 20}}, {"n_flash_00"})});
  return files;
}

}  // namespace ovn::test
