#include "tests/support/data_select_layout_writer.h"

#include <cstdio>
#include <string>

#include "tests/support/d2b_writer.h"
#include "tests/support/list_layout_writer.h"

namespace ovn::test {
namespace {

constexpr float kLength = 80.0f;

D2bObject ref(std::uint16_t id, const std::string& file, float x = 0.0f, float y = 0.0f) {
  D2bObject o = d2bReference(id, file, file);
  const float place[5] = {x, y, 1.0f, 1.0f, 0.0f};
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(place[c]);
  for (D2bChannel& channel : o.color) channel = d2bValue(255.0f);
  o.dispEnd = kLength;
  return o;
}

std::vector<std::uint8_t> dataSelectLayoutWriterLayout(std::vector<D2bSection> sections,
                                                       std::vector<D2bObject> objects) {
  D2bLayout l;
  l.sections = std::move(sections);
  l.objects = std::move(objects);
  return writeD2b(l);
}

std::vector<D2bSection> dataSelectLayoutWriterInLoopOut() { return {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}; }

// A message at (x, y) in glyphs of size, its line width wide.
D2bObject text(std::uint16_t id, const std::string& name, float x, float y, float size = 26.0f, float width = 300.0f) {
  D2bObject o = d2bKeyed(1, id, name, x, y, size, size, kLength);
  o.window[0] = width;
  o.window[1] = size * 1.4f;
  return o;
}

// A frame of one colour (alpha, red, green, blue) behind the detail's texts.
D2bObject panel(std::uint16_t id, const std::string& name, float x, float y, float w, float h, const float argb[4]) {
  D2bObject o = d2bKeyed(2, id, name, x, y, w, h, kLength);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(argb[c]);
  o.pos[4] = d2bValue(5.0f);
  return o;
}

}  // namespace

std::vector<MenuLayoutFile> dataSelectLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  files.push_back({"startup_l_dataselect_00.d2b",
                   dataSelectLayoutWriterLayout(dataSelectLayoutWriterInLoopOut(),
                                                {ref(0, "startup_g_list_dataselect_00"),
                                                 ref(1, "startup_g_detail_dataselect_00", 1160.0f, 180.0f)})});
  files.push_back(
      {"startup_g_list_dataselect_00.d2b",
       dataSelectLayoutWriterLayout(
           dataSelectLayoutWriterInLoopOut(),
           {d2bKeyed(2, 0, "n_pos_vertical", kDataSelectListX, kDataSelectListY, 1, 1, kLength),
            d2bKeyed(2, 1, "n_list_dataselect_anim", 0, 0, 1, 1, kLength),
            // The group's row stands 40 + a row's half height under its
            // origin, its middle on the auto-save row's line.
            ref(2, "list_g_dataselect_vertical_00", kDataSelectAutoRowX,
                kDataSelectAutoRowY - 40.0f - kListRowHalfHeight),
            ref(3, "list_g_dataselect_vertical_00", kDataSelectAutoRowX, 900)})});
  files.push_back({"list_g_dataselect_vertical_00.d2b",
                   dataSelectLayoutWriterLayout({{"loop", 0, 10}}, {text(0, "m_caption_00", 8, 4, 26, 600),
                                                                    ref(1, "list_g_item_vertical_00", 0, 40 + kListRowHalfHeight)})});
  // The detail panel: its caption over a dark ground kDataSelectDetailWidth
  // wide, the save's day and name, the hero's icon and gender mark on the
  // right, four lines of a label and three values, and the resources.
  const float ground[4] = {205.0f, 16.0f, 24.0f, 50.0f};
  const float band[4] = {230.0f, 40.0f, 60.0f, 110.0f};
  files.push_back({"startup_g_detail_dataselect_00.d2b",
                   dataSelectLayoutWriterLayout(
                       dataSelectLayoutWriterInLoopOut(),
                       {panel(2, "t_bg_detail_00", 0, 0, kDataSelectDetailWidth, 640, ground),
                        panel(3, "t_bg_caption_00", 0, 0, kDataSelectDetailWidth, 52, band),
                        text(0, "m_caption_data_00", 20, 10, 30, kDataSelectDetailWidth - 40),
                        ref(1, "startup_p_detail_dataselect_00", 0, 60)})});

  std::vector<D2bObject> detail;
  std::uint16_t id = 0;
  detail.push_back(text(id++, "m_msg_day_00", 24, 12, 26, 420));
  detail.push_back(text(id++, "m_msg_name_data_00", 24, 52, 32, 420));
  char name[64];
  // The values: a name or date, then (the hero's line) "Lv" and the level.
  const float valueX[3] = {220.0f, 490.0f, 545.0f};
  const float valueWidth[3] = {260.0f, 50.0f, 90.0f};
  for (int line = 0; line < 4; ++line) {
    const float y = 170.0f + 56.0f * static_cast<float>(line);
    std::snprintf(name, sizeof name, "m_msg_list_data_%02d_left_00", line);
    detail.push_back(text(id++, name, 24, y, 26, 190));
    for (int column = 0; column < 3; ++column) {
      std::snprintf(name, sizeof name, "m_msg_list_data_%02d_right_%02d", line, column);
      detail.push_back(text(id++, name, valueX[column], y + 2, 24, valueWidth[column]));
    }
  }
  // The gender mark shows one half of its picture (left male, right
  // female), the hero's icon the hero's picture.
  D2bObject gender = d2bTexture(id++, "t_icon_gender_00", kDataSelectGenderPicture, 440, 12, 48, 48);
  gender.dispEnd = kLength;
  gender.flags |= 0x10;
  detail.push_back(gender);
  D2bObject icon = d2bTexture(id++, "t_charaicon_00", kDataSelectBlankIconPicture, 510, 0, 128, 128);
  icon.dispEnd = kLength;
  icon.flags |= 0x10;
  detail.push_back(icon);
  detail.push_back(ref(id++, "com_p_resource_player_00", 24 - kPlayerResourceX, 410 - kPlayerResourceY));
  files.push_back({"startup_p_detail_dataselect_00.d2b", dataSelectLayoutWriterLayout({{"loop", 0, 10}}, detail)});

  // The resources: the QP, then one row per material (the amounts' order:
  // EX, A, B), each named by its own fixed caption before its "x" and
  // amount, which code writes.
  std::vector<D2bObject> resources;
  id = 0;
  const float x = kPlayerResourceX;
  const float top = kPlayerResourceY;
  resources.push_back(text(id++, "m_qp_00", x, top, 26, 160));
  resources.push_back(text(id++, "m_qp_number_00", x + 210, top, 26, 200));
  const char16_t* const materials[3] = {u"Material EX", u"Material A", u"Material B"};
  for (int i = 0; i < 3; ++i) {
    const float y = top + 40.0f * static_cast<float>(i + 1);
    std::snprintf(name, sizeof name, "m_resource_name_%02d", i);
    D2bObject caption = text(id++, name, x, y, 26, 160);
    caption.text = {{0, materials[i], 0}};
    resources.push_back(caption);
    std::snprintf(name, sizeof name, "m_resource_number_%02d", i);
    resources.push_back(text(id++, name, x + 210, y, 26, 200));
    std::snprintf(name, sizeof name, "m_resource_x_%02d", i);
    resources.push_back(text(id++, name, x + 170, y, 26, 40));
  }
  files.push_back({"com_p_resource_player_00.d2b",
                   dataSelectLayoutWriterLayout(
                       {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}, {"loop_short", 50, 60}}, resources)});
  return files;
}

}  // namespace ovn::test
