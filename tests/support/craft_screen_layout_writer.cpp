#include "tests/support/craft_screen_layout_writer.h"

#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/d2b_widget_layout.h"
#include "tests/support/data_select_layout_writer.h"

namespace ovn::test {
namespace {

const std::vector<D2bSection> kCraftScreenLayoutWriterLoop = {{"loop", 0, 10}};
const std::vector<D2bSection> kCraftScreenLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

// The craft top's parts in the screen's 1920 x 1080 units: the menu's
// buttons take the left up to x 600, the master's standing picture the
// right from x 1300; the resources sit under the master's profile.
constexpr float kCraftTopMasterX = 700.0f;
constexpr float kCraftTopMasterY = 190.0f;
constexpr float kCraftTopResourceX = 730.0f;
constexpr float kCraftTopResourceY = 600.0f;
// The other workshop screens' resources, at the top right.
constexpr float kCraftResourceX = 1500.0f;
constexpr float kCraftResourceY = 120.0f;

// The resources' reference at (x, y): their texts are placed from their
// own point (kPlayerResourceX, kPlayerResourceY).
D2bWidgetObject resourcesAt(float x, float y) {
  return d2bWidgetRef("com_p_resource_player_00", {x - kPlayerResourceX, y - kPlayerResourceY});
}

// A panel's dark ground (it asks for no picture).
D2bWidgetObject panelGround(std::vector<float> box) {
  D2bWidgetObject ground = d2bWidgetColoured("t_bg_panel_00", std::move(box), {200, 16, 24, 48});
  ground.untextured = true;
  return ground;
}

D2bWidgetObject text(const char* name, float x, float y, float size) {
  return D2bWidgetObject(name, {x, y, size, size});
}

// The master's profile: the master's words over a dark panel, then the
// name, gender, height and weight, each a caption, a colon and its value.
// It fades in over "in" and out over "out".
std::vector<D2bWidgetObject> masterProfile() {
  const std::vector<float> caption = {255, 170, 190, 230};
  std::vector<D2bWidgetObject> parts = {
      d2bWidgetColoured("t_bg_00", {0, 0, 640, 330, 10}, {220, 20, 28, 58}),
      d2bWidgetColoured("m_msg_master_00", {28, 24, 26, 26}, {255, 255, 240, 200})};
  parts.front().untextured = true;
  const char* captions[] = {"m_caption_name_00", "m_caption_gender_00", "m_caption_height_00", "m_caption_weight_00"};
  const char* colons[] = {"m_colon_00", "m_colon_01", "m_colon_02", "m_colon_03"};
  const char* values[] = {"m_name_master_00", "m_gender_00", "m_height_number_00", "m_weight_number_00"};
  for (int row = 0; row < 4; ++row) {
    const float y = 110.0f + 52.0f * static_cast<float>(row);
    parts.push_back(d2bWidgetColoured(captions[row], {28, y, 26, 26}, caption));
    parts.push_back(d2bWidgetColoured(colons[row], {200, y, 26, 26}, caption));
    parts.push_back(d2bWidgetColoured(values[row], {230, y, 26, 26}, {255, 255, 255, 255}));
  }
  for (D2bWidgetObject& part : parts) {
    const float alpha = part.colour[0];
    part.alphaKeys = {{0, 0.0f}, {10, alpha}, {40, alpha}, {50, 0.0f}};
  }
  return parts;
}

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
  // The materials of an install-skill craft on a dark panel: the captions,
  // two material rows, the QP row and the last craft date.
  add(files, "basecamp_g_craft_iskill_resource_00", kCraftScreenLayoutWriterLoop,
      {panelGround({-16, -12, 600, 390, 10}), text("m_caption_page_00", 0, 0, 26), text("m_caption_00", 300, 4, 22),
       d2bWidgetRef("basecamp_g_craft_item_iskill_00", {0, 60}),
       d2bWidgetRef("basecamp_g_craft_item_iskill_00", {0, 160}), d2bWidgetRef("basecamp_p_craft_item_qp_00", {0, 270}),
       d2bWidgetRef("basecamp_p_craft_date_00", {-400, 320})});
  // The screen right of the list (which takes the left up to x 950 of the
  // 1920 x 1080 screen): the materials, the arrow to the skill they make
  // under them on a dark panel, the resources at the top right.
  add(files, "basecamp_l_craft_iskill_00", kCraftScreenLayoutWriterInLoopOut,
      {panelGround({984, 788, 780, 206, 10}),
       resourcesAt(kCraftResourceX, kCraftResourceY),
       d2bWidgetRef("basecamp_g_craft_iskill_resource_00", {1000, 320}),
       d2bWidgetRef("basecamp_g_craft_iskill_result_00", {1000, 800}),
       d2bWidgetRef("com_p_icon_arrow_00", {962, 380})});
  // The item to break down (a dress or an install skill) on a dark panel
  // under its captions, and the QP it returns.
  add(files, "basecamp_g_disassemble_resource_00", kCraftScreenLayoutWriterLoop,
      {panelGround({-16, -12, 500, 640, 10}), text("m_caption_page_00", 0, 0, 26), text("m_caption_00", 300, 4, 22),
       d2bWidgetRef("basecamp_p_disassemble_item_mcode_00", {0, 60}),
       d2bWidgetRef("basecamp_p_disassemble_item_iskill_00", {0, 60})});
  add(files, "basecamp_g_disassemble_qp_00", kCraftScreenLayoutWriterLoop,
      {panelGround({-16, -12, 500, 110, 10}), text("m_caption_00", 0, 0, 26),
       d2bWidgetRef("basecamp_p_craft_item_qp_00", {0, 50})});
  add(files, "basecamp_l_disassemble_00", kCraftScreenLayoutWriterInLoopOut,
      {d2bWidgetRef("basecamp_g_disassemble_resource_00", {1000, 120}),
       d2bWidgetRef("basecamp_g_disassemble_qp_00", {1000, 800}), d2bWidgetRef("com_p_icon_arrow_00", {962, 380}),
       resourcesAt(kCraftResourceX, kCraftResourceY)});
  add(files, "com_p_detail_master_00", kCraftScreenLayoutWriterInLoopOut, masterProfile());
  // The craft top: the master's profile beside the menu's buttons, the
  // player's resources at the top right.
  add(files, "basecamp_l_craft_top_00", {{"loop", 0, 40}},
      {d2bWidgetRef("com_p_detail_master_00", {kCraftTopMasterX, kCraftTopMasterY}),
       resourcesAt(kCraftTopResourceX, kCraftTopResourceY)});
  return files;
}

}  // namespace ovn::test
