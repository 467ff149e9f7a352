#include "tests/support/data_select_layout_writer.h"

#include <cstdio>
#include <string>

#include "tests/support/d2b_writer.h"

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

D2bObject text(std::uint16_t id, const std::string& name, float y) { return d2bKeyed(1, id, name, 0, y, 400, 40, kLength); }

}  // namespace

std::vector<MenuLayoutFile> dataSelectLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  files.push_back({"startup_l_dataselect_00.d2b",
                   dataSelectLayoutWriterLayout(dataSelectLayoutWriterInLoopOut(),
                                                {ref(0, "startup_g_list_dataselect_00"),
                                                 ref(1, "startup_g_detail_dataselect_00", 1100.0f, 180.0f)})});
  files.push_back(
      {"startup_g_list_dataselect_00.d2b",
       dataSelectLayoutWriterLayout(
           dataSelectLayoutWriterInLoopOut(),
           {d2bKeyed(2, 0, "n_pos_vertical", kDataSelectListX, kDataSelectListY, 1, 1, kLength),
            d2bKeyed(2, 1, "n_list_dataselect_anim", 0, 0, 1, 1, kLength),
            ref(2, "list_g_dataselect_vertical_00", 0, 60), ref(3, "list_g_dataselect_vertical_00", 0, 900)})});
  files.push_back({"list_g_dataselect_vertical_00.d2b",
                   dataSelectLayoutWriterLayout(
                       {{"loop", 0, 10}}, {text(0, "m_caption_00", 0), ref(1, "list_g_item_vertical_00", 0, 40)})});
  files.push_back({"startup_g_detail_dataselect_00.d2b",
                   dataSelectLayoutWriterLayout(
                       dataSelectLayoutWriterInLoopOut(),
                       {text(0, "m_caption_data_00", 0), ref(1, "startup_p_detail_dataselect_00", 0, 60)})});

  std::vector<D2bObject> detail;
  std::uint16_t id = 0;
  detail.push_back(text(id++, "m_msg_day_00", 0));
  detail.push_back(text(id++, "m_msg_name_data_00", 40));
  char name[64];
  for (int line = 0; line < 4; ++line) {
    std::snprintf(name, sizeof name, "m_msg_list_data_%02d_left_00", line);
    detail.push_back(text(id++, name, 100.0f + 60.0f * line));
    for (int column = 0; column < 3; ++column) {
      std::snprintf(name, sizeof name, "m_msg_list_data_%02d_right_%02d", line, column);
      detail.push_back(text(id++, name, 100.0f + 60.0f * line));
    }
  }
  detail.push_back(d2bKeyed(0, id++, "t_icon_gender_00", 300, 0, 40, 40, kLength));
  detail.push_back(d2bKeyed(0, id++, "t_charaicon_00", 350, 0, 128, 128, kLength));
  detail.push_back(ref(id++, "com_p_resource_player_00", 0, 400));
  files.push_back({"startup_p_detail_dataselect_00.d2b", dataSelectLayoutWriterLayout({{"loop", 0, 10}}, detail)});

  std::vector<D2bObject> resources;
  id = 0;
  resources.push_back(text(id++, "m_qp_00", 0));
  resources.push_back(text(id++, "m_qp_number_00", 0));
  for (int i = 0; i < 3; ++i) {
    std::snprintf(name, sizeof name, "m_resource_number_%02d", i);
    resources.push_back(text(id++, name, 40.0f * (i + 1)));
    std::snprintf(name, sizeof name, "m_resource_x_%02d", i);
    resources.push_back(text(id++, name, 40.0f * (i + 1)));
  }
  files.push_back({"com_p_resource_player_00.d2b",
                   dataSelectLayoutWriterLayout(
                       {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}, {"loop_short", 50, 60}}, resources)});
  return files;
}

}  // namespace ovn::test
