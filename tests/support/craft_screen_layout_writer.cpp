#include "tests/support/craft_screen_layout_writer.h"

#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/d2b_widget_layout.h"

namespace ovn::test {
namespace {

const std::vector<D2bSection> kCraftScreenLayoutWriterLoop = {{"loop", 0, 10}};
const std::vector<D2bSection> kCraftScreenLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

void add(CraftScreenLayoutFiles& files, const std::string& name, const std::vector<D2bSection>& sections,
         const std::vector<D2bWidgetObject>& objects) {
  files.emplace_back(name + ".d2b", writeD2bWidgetLayout(sections, objects));
}

}  // namespace

CraftScreenLayoutFiles craftScreenLayoutFiles() {
  CraftScreenLayoutFiles files;
  // The workshop panels under their own names (the test panels left out).
  for (auto& [name, bytes] : craftPanelLayoutFiles()) {
    if (name.rfind("test_", 0) != 0) files.emplace_back(name, std::move(bytes));
  }
  add(files, "com_p_icon_arrow_00", kCraftScreenLayoutWriterInLoopOut, {"t_arrow_00"});
  add(files, "basecamp_p_craft_date_00", kCraftScreenLayoutWriterLoop, {"m_date_00"});
  add(files, "basecamp_g_craft_iskill_resource_00", kCraftScreenLayoutWriterLoop,
      {"m_caption_page_00", "m_caption_00", d2bWidgetRef("basecamp_g_craft_item_iskill_00"),
       d2bWidgetRef("basecamp_g_craft_item_iskill_00"), d2bWidgetRef("basecamp_p_craft_item_qp_00"),
       d2bWidgetRef("basecamp_p_craft_date_00")});
  add(files, "basecamp_l_craft_iskill_00", kCraftScreenLayoutWriterInLoopOut,
      {d2bWidgetRef("com_p_resource_player_00"), d2bWidgetRef("basecamp_g_craft_iskill_resource_00"),
       d2bWidgetRef("basecamp_g_craft_iskill_result_00"), d2bWidgetRef("com_p_icon_arrow_00")});
  add(files, "basecamp_g_disassemble_resource_00", kCraftScreenLayoutWriterLoop,
      {"m_caption_page_00", "m_caption_00", d2bWidgetRef("basecamp_p_disassemble_item_mcode_00"),
       d2bWidgetRef("basecamp_p_disassemble_item_iskill_00")});
  add(files, "basecamp_g_disassemble_qp_00", kCraftScreenLayoutWriterLoop,
      {"m_caption_00", d2bWidgetRef("basecamp_p_craft_item_qp_00")});
  add(files, "basecamp_l_disassemble_00", kCraftScreenLayoutWriterInLoopOut,
      {d2bWidgetRef("basecamp_g_disassemble_resource_00"), d2bWidgetRef("basecamp_g_disassemble_qp_00"),
       d2bWidgetRef("com_p_icon_arrow_00"), d2bWidgetRef("com_p_resource_player_00")});
  add(files, "com_p_detail_master_00", kCraftScreenLayoutWriterInLoopOut,
      {"m_msg_master_00", "m_caption_name_00", "m_caption_gender_00", "m_caption_height_00", "m_caption_weight_00",
       "m_colon_00", "m_colon_01", "m_colon_02", "m_colon_03", "m_name_master_00", "m_gender_00", "m_height_number_00",
       "m_weight_number_00"});
  add(files, "basecamp_l_craft_top_00", {{"loop", 0, 40}},
      {d2bWidgetRef("com_p_detail_master_00"), d2bWidgetRef("com_p_resource_player_00")});
  return files;
}

}  // namespace ovn::test
