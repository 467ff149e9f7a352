#include "tests/support/name_input_layout_writer.h"

#include <string>

#include "tests/support/d2b_writer.h"
#include "tests/support/event_log_layout_writer.h"
#include "tests/support/gender_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/stage_widget_layout_writer.h"
#include "tests/support/ui_layout_parts.h"
#include "tests/support/ui_picture_writer.h"

namespace ovn::test {
namespace {

constexpr float kNameInputLayoutWriterLength = 60.0f;
// The board's plate, right of the figure, about the two rows of twelve
// cells and, under them, the text input box the IME draws while a name is
// typed.
constexpr float kNamePlateWidth = kNameCellStep * 12 + 120;
constexpr float kNamePlateHeight = kNameRowsAbove + kNameTypingBoxBelow + 40;
constexpr const char* kNamePlatePicture = "ui_story_plate_name_00_00";
const std::vector<D2bSection> kNameInputLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

D2bObject nameInputLayoutWriterReference(std::uint16_t id, const std::string& file, float x, float y) {
  D2bObject o = d2bReference(id, file, file);
  o.dispEnd = kNameInputLayoutWriterLength;
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(c == 0 ? x : c == 1 ? y : c == 4 ? 0.0f : 1.0f);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(255.0f);
  return o;
}

D2bLayout nameInputLayoutWriterLayoutOf(std::vector<D2bSection> sections, std::vector<D2bObject> objects) {
  D2bLayout layout;
  layout.sections = std::move(sections);
  layout.objects = std::move(objects);
  return layout;
}

std::vector<std::uint8_t> nameInputLayoutWriterTextBox(const std::string& cell, int perRow) {
  std::vector<D2bObject> objects = {uiAnchor(1, "_root_", 0, 0, kNameInputLayoutWriterLength)};
  std::uint16_t id = 2;
  // The rows centred on the attach point and above it, clear of the text
  // input box that stands kImeOffsetY below it while a name is typed.
  const float left = -kNameCellStep * static_cast<float>(perRow) / 2.0f;
  const float top = -kNameRowsAbove;
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < perRow; ++i) {
      objects.push_back(nameInputLayoutWriterReference(id++, cell, left + kNameCellStep * static_cast<float>(i),
                                                       top + kNameRowStep * static_cast<float>(row)));
    }
  }
  // Each field's frame: the shared cursor (a 600 x 40 bar) over the row's
  // cells, shown while the field is the one chosen.
  for (int row = 0; row < 2; ++row) {
    D2bObject frame = nameInputLayoutWriterReference(id++, "com_g_cursor_00", left - 4,
                                                     top + kNameRowStep * static_cast<float>(row) - 2);
    frame.pos[2] = d2bValue((kNameCellStep * static_cast<float>(perRow) + 4) / 600.0f);
    frame.pos[3] = d2bValue(64.0f / 40.0f);
    objects.push_back(frame);
  }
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
    // The header and the instruction at the top, the master's figure on the
    // left and the two name fields on a plate to its right.
    add(boards[gender],
        writeD2b(nameInputLayoutWriterLayoutOf(
            kNameInputLayoutWriterInLoopOut,
            {uiAnchor(1, "n_attach_parts_00", kNameAttachX, kNameAttachY, kNameInputLayoutWriterLength),
             uiText(2, "m_name_input_00", 124, 218, 32, 1680, kNameInputLayoutWriterLength),
             uiText(3, "m_caption_00", 120, 150, 52, 1680, kNameInputLayoutWriterLength),
             nameInputLayoutWriterReference(4, "com_g_deco_delta_00", 0, 0),
             nameInputLayoutWriterReference(5, groups[gender], kNameGroupX, kGenderGroupY),
             uiPicture(6, "t_bg_name_00", kNamePlatePicture, kNameAttachX - kNamePlateWidth / 2,
                       kNameAttachY - kNameRowsAbove - 20, kNamePlateWidth,
                       kNamePlateHeight, kNameInputLayoutWriterLength, 20.0f)})),
        "");
    add(groups[gender], masterGroupLayout(gender), boards[gender]);
  }
  add("story_g_name_short_00", nameInputLayoutWriterTextBox("com_p_input_msg_wide_00", 4), "");
  add("story_g_name_long_00", nameInputLayoutWriterTextBox("com_p_input_msg_narrow_00", 12), "");
  // The caret: a bar at the left edge of its cell that blinks.
  D2bObject caret = uiBar(2, "t_caret_00", 2, 4, 4, 52, {255, 240, 220, 120}, kNameInputLayoutWriterLength);
  uiAlphaKeys(caret, {{0, 255.0f}, {10, 255.0f}, {11, 0.0f}, {20, 0.0f}});
  add("com_p_caret_00",
      writeD2b(nameInputLayoutWriterLayoutOf(
          {{"loop", 0, 20}}, {uiAnchor(1, "_root_", 0, 0, kNameInputLayoutWriterLength), caret})),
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

std::vector<TheaterLayoutFile> nameInputPictureFiles() {
  // 512 texels across the plate's 696 units: a rim of two texels is under
  // three units wide on every side.
  const auto height = static_cast<std::uint32_t>(512.0f * kNamePlateHeight / kNamePlateWidth);
  return {{std::string(kNamePlatePicture) + ".dds",
           makeUiPlateDds(512, height, {22, 30, 58, 215}, {120, 150, 210, 255}).bytes(), ""}};
}

}  // namespace ovn::test
