/*
 * Builds a panel that consists only of references and returns it together with the layout files
 * those references name.
 */
#include "tests/support/support_hero_layout_writer.h"

#include "tests/support/d2b_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/stage_select_parts_writer.h"

namespace ovn::test {

std::vector<SupportHeroLayoutFile> supportHeroLayoutFiles(const std::string& name, bool withHeader) {
  D2bLayout panel;
  panel.sections = {{"loop", 0, 30}};
  std::uint16_t id = 1;
  // Taking the id only here keeps the ids gapless: the icons get 2 and 3 with the header, 1 and 2
  // without.
  if (withHeader) panel.objects.push_back(d2bReference(id++, "com_p_detail_header_00", "com_p_detail_header_00"));
  // Both references name one layout, so its file is returned once.
  for (int i = 0; i < 2; ++i) panel.objects.push_back(d2bReference(id++, "com_g_icon_chara_00", "com_g_icon_chara_00"));
  for (D2bObject& object : panel.objects) object.dispEnd = 30.0f;
  std::vector<SupportHeroLayoutFile> files = {{name, writeD2b(panel)},
                                              {"com_g_icon_chara_00.d2b", heroIconFrameLayout()}};
  if (withHeader) files.push_back({"com_p_detail_header_00.d2b", detailHeaderLayout()});
  return files;
}

}  // namespace ovn::test
