#include "tests/support/name_input_layout_writer.h"

#include <string>

#include "tests/support/d2b_writer.h"
#include "tests/support/stage_widget_layout_writer.h"

namespace ovn::test {
namespace {

constexpr float kLength = 60.0f;
const std::vector<D2bSection> kInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

D2bObject reference(std::uint16_t id, const std::string& file, float x, float y) {
  D2bObject o = d2bReference(id, file, file);
  o.dispEnd = kLength;
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(c == 0 ? x : c == 1 ? y : c == 4 ? 0.0f : 1.0f);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(255.0f);
  return o;
}

D2bObject frame(std::uint16_t id, const std::string& name, float x, float y) {
  return d2bKeyed(2, id, name, x, y, 1.0f, 1.0f, kLength);
}

D2bObject message(std::uint16_t id, const std::string& name, float w, float h) {
  D2bObject o = d2bKeyed(1, id, name, 0.0f, 0.0f, w, h, kLength);
  o.window[0] = w;
  o.window[1] = h;
  return o;
}

D2bLayout layoutOf(std::vector<D2bSection> sections, std::vector<D2bObject> objects) {
  D2bLayout layout;
  layout.sections = std::move(sections);
  layout.objects = std::move(objects);
  return layout;
}

std::vector<std::uint8_t> textBox(const std::string& cell, int perRow) {
  std::vector<D2bObject> objects = {frame(1, "_root_", 0, 0)};
  std::uint16_t id = 2;
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < perRow; ++i) {
      objects.push_back(reference(id++, cell, kNameCellStep * static_cast<float>(i), kNameRowStep * static_cast<float>(row)));
    }
  }
  for (int row = 0; row < 2; ++row) objects.push_back(reference(id++, "com_g_cursor_00", 0, kNameRowStep * static_cast<float>(row)));
  return writeD2b(layoutOf(kInLoopOut, objects));
}

}  // namespace

std::vector<TheaterLayoutFile> nameInputLayoutFiles(bool cellAndFrameFiles) {
  std::vector<TheaterLayoutFile> files;
  auto add = [&files](const std::string& name, std::vector<std::uint8_t> bytes, const std::string& parent) {
    files.push_back({name + ".d2b", std::move(bytes), parent.empty() ? parent : parent + ".d2b"});
  };
  const std::vector<std::string> circuits = {"com_p_deco_circuit_left_00", "com_p_deco_circuit_left_01",
                                             "com_p_deco_circuit_right_00", "com_p_deco_circuit_right_01"};
  for (const char* board : {"story_l_name_m_00", "story_l_name_f_00"}) {
    add(board,
        writeD2b(layoutOf(kInLoopOut, {frame(1, "n_attach_parts_00", kNameAttachX, kNameAttachY),
                                       message(2, "m_name_input_00", 600, 40), message(3, "m_caption_00", 600, 40),
                                       reference(4, "com_g_deco_delta_00", 0, 0)})),
        "");
  }
  std::vector<D2bObject> deco = {frame(1, "n_deco", 0, 0), reference(2, "com_p_deco_delta_01", 0, 0)};
  std::uint16_t id = 3;
  for (const std::string& circuit : circuits) deco.push_back(reference(id++, circuit, 0, 0));
  add("com_g_deco_delta_00", writeD2b(layoutOf(kInLoopOut, deco)), "story_l_name_m_00");
  add("com_p_deco_delta_01", writeD2b(layoutOf(kInLoopOut, {frame(1, "n_delta", 0, 0)})), "com_g_deco_delta_00");
  for (const std::string& circuit : circuits) {
    add(circuit, writeD2b(layoutOf({{"loop_A", 0, 20}, {"loop_B", 20, 40}}, {frame(1, "n_line", 0, 0)})),
        "com_g_deco_delta_00");
  }
  add("story_g_name_short_00", textBox("com_p_input_msg_wide_00", 4), "");
  add("story_g_name_long_00", textBox("com_p_input_msg_narrow_00", 12), "");
  add("com_p_caret_00", writeD2b(layoutOf({{"loop", 0, 20}}, {frame(1, "_root_", 0, 0), frame(2, "t_caret_00", 0, 0)})),
      "");
  if (cellAndFrameFiles) {
    for (StageWidgetLayoutFile& file : textInputLayoutFiles()) {
      files.push_back({file.name, std::move(file.bytes), ""});
    }
    for (StageWidgetLayoutFile& file : stageButtonLayoutFiles()) {
      if (file.name == "com_g_cursor_00.d2b" || file.name == "com_p_cursor_00.d2b") {
        files.push_back({file.name, std::move(file.bytes), ""});
      }
    }
  }
  return files;
}

}  // namespace ovn::test
