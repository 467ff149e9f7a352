#include "tests/support/name_input_layout_writer.h"

#include <string>

#include "tests/support/d2b_writer.h"
#include "tests/support/event_log_layout_writer.h"
#include "tests/support/gender_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/stage_widget_layout_writer.h"

namespace ovn::test {
namespace {

constexpr float kNameInputLayoutWriterLength = 60.0f;
const std::vector<D2bSection> kNameInputLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

D2bObject nameInputLayoutWriterReference(std::uint16_t id, const std::string& file, float x, float y) {
  D2bObject o = d2bReference(id, file, file);
  o.dispEnd = kNameInputLayoutWriterLength;
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(c == 0 ? x : c == 1 ? y : c == 4 ? 0.0f : 1.0f);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(255.0f);
  return o;
}

D2bObject nameInputLayoutWriterFrame(std::uint16_t id, const std::string& name, float x, float y) {
  return d2bKeyed(2, id, name, x, y, 1.0f, 1.0f, kNameInputLayoutWriterLength);
}

D2bObject nameInputLayoutWriterMessage(std::uint16_t id, const std::string& name, float w, float h) {
  D2bObject o = d2bKeyed(1, id, name, 0.0f, 0.0f, w, h, kNameInputLayoutWriterLength);
  o.window[0] = w;
  o.window[1] = h;
  return o;
}

D2bLayout nameInputLayoutWriterLayoutOf(std::vector<D2bSection> sections, std::vector<D2bObject> objects) {
  D2bLayout layout;
  layout.sections = std::move(sections);
  layout.objects = std::move(objects);
  return layout;
}

std::vector<std::uint8_t> nameInputLayoutWriterTextBox(const std::string& cell, int perRow) {
  std::vector<D2bObject> objects = {nameInputLayoutWriterFrame(1, "_root_", 0, 0)};
  std::uint16_t id = 2;
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < perRow; ++i) {
      objects.push_back(nameInputLayoutWriterReference(id++, cell, kNameCellStep * static_cast<float>(i),
                                                       kNameRowStep * static_cast<float>(row)));
    }
  }
  for (int row = 0; row < 2; ++row)
    objects.push_back(
        nameInputLayoutWriterReference(id++, "com_g_cursor_00", 0, kNameRowStep * static_cast<float>(row)));
  return writeD2b(nameInputLayoutWriterLayoutOf(kNameInputLayoutWriterInLoopOut, objects));
}

}  // namespace

std::vector<TheaterLayoutFile> nameInputLayoutFiles(bool standalone) {
  std::vector<TheaterLayoutFile> files;
  auto add = [&files](const std::string& name, std::vector<std::uint8_t> bytes, const std::string& parent) {
    files.push_back({name + ".d2b", std::move(bytes), parent.empty() ? parent : parent + ".d2b"});
  };
  const char* groups[2] = {"story_g_name_m_00", "story_g_name_f_00"};
  const char* boards[2] = {"story_l_name_m_00", "story_l_name_f_00"};
  for (std::int32_t gender = 0; gender < 2; ++gender) {
    add(boards[gender],
        writeD2b(nameInputLayoutWriterLayoutOf(
            kNameInputLayoutWriterInLoopOut,
            {nameInputLayoutWriterFrame(1, "n_attach_parts_00", kNameAttachX, kNameAttachY),
             nameInputLayoutWriterMessage(2, "m_name_input_00", 600, 40),
             nameInputLayoutWriterMessage(3, "m_caption_00", 600, 40),
             nameInputLayoutWriterReference(4, "com_g_deco_delta_00", 0, 0),
             nameInputLayoutWriterReference(5, groups[gender], 0, 0)})),
        "");
    add(groups[gender], masterGroupLayout(gender), boards[gender]);
  }
  add("story_g_name_short_00", nameInputLayoutWriterTextBox("com_p_input_msg_wide_00", 4), "");
  add("story_g_name_long_00", nameInputLayoutWriterTextBox("com_p_input_msg_narrow_00", 12), "");
  add("com_p_caret_00",
      writeD2b(nameInputLayoutWriterLayoutOf({{"loop", 0, 20}}, {nameInputLayoutWriterFrame(1, "_root_", 0, 0),
                                                                 nameInputLayoutWriterFrame(2, "t_caret_00", 0, 0)})),
      "");
  if (!standalone) return files;
  // What the board shares with other screens of the tree.
  for (TheaterLayoutFile& file : decoDeltaLayoutFiles(boards[0] + std::string(".d2b"))) files.push_back(std::move(file));
  for (std::int32_t gender = 0; gender < 2; ++gender) {
    for (TheaterLayoutFile& file : masterPartLayoutFiles(gender, groups[gender] + std::string(".d2b"))) {
      files.push_back(std::move(file));
    }
  }
  MenuLayoutOptions options;
  options.standKinds = {301, 302};
  for (MenuLayoutFile& file : menuLayoutFiles(options)) {
    if (file.name.rfind("charapic_", 0) == 0) files.push_back({file.name, std::move(file.bytes), ""});
  }
  for (TheaterLayoutFile& file : selectionLayoutFiles()) {
    if (file.name.rfind("com_", 0) == 0) files.push_back(std::move(file));
  }
  for (StageWidgetLayoutFile& file : textInputLayoutFiles()) files.push_back({file.name, std::move(file.bytes), ""});
  for (StageWidgetLayoutFile& file : stageButtonLayoutFiles()) {
    if (file.name == "com_g_cursor_00.d2b" || file.name == "com_p_cursor_00.d2b") {
      files.push_back({file.name, std::move(file.bytes), ""});
    }
  }
  // A file two writers share is kept once, the first.
  std::vector<TheaterLayoutFile> unique;
  for (TheaterLayoutFile& file : files) {
    bool seen = false;
    for (const TheaterLayoutFile& kept : unique) seen = seen || kept.name == file.name;
    if (!seen) unique.push_back(std::move(file));
  }
  return unique;
}

}  // namespace ovn::test
