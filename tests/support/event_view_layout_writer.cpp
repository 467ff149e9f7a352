#include "tests/support/event_view_layout_writer.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"

namespace ovn::test {
namespace {

// A frame object (type 2) of that name, clear (the sample tree's screen
// frame has no picture to show), at depth 0 and blend 1, shown for 60
// frames.
D2bObject partObject(std::uint16_t id, const std::string& name) {
  D2bObject o;
  o.type = 2;
  o.uniqueId = id;
  o.nameId = crc32String(name.c_str());
  o.dispEnd = 60.0f;
  const float box[5] = {0.0f, 0.0f, 16.0f, 16.0f, 0.0f};
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(box[c]);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(c == 0 ? 0.0f : 255.0f);
  o.blend = d2bValue(1.0f);
  return o;
}

}  // namespace

std::vector<std::uint8_t> writeTheaterFrameLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
  D2bObject part = d2bReference(1, "event_p_frame_00", "event_p_frame_00");
  part.dispEnd = 60.0f;
  for (int c = 0; c < 5; ++c) part.pos[c] = d2bValue(c == 2 || c == 3 ? 1.0f : 0.0f);
  for (int c = 0; c < 4; ++c) part.color[c] = d2bValue(255.0f);
  layout.objects = {part};
  return writeD2b(layout);
}

std::vector<std::uint8_t> writeTheaterFramePartLayout() {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 30}};
  std::vector<std::string> names = {"t_frame_00"};
  for (int i = 0; i < 6; ++i) names.push_back("t_frame_add_0" + std::to_string(i));
  for (int n = 0; n < 3; ++n) {
    for (const char* side : {"right", "left"}) {
      names.push_back("t_num_0" + std::to_string(n) + "_" + side + "_anim");
      names.push_back("t_mask_num_0" + std::to_string(n) + "_" + side);
    }
  }
  std::uint16_t id = 1;
  for (const std::string& name : names) layout.objects.push_back(partObject(id++, name));
  return writeD2b(layout);
}

std::vector<std::uint8_t> writeMessageWindowLayout(const char* textName) {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};
  D2bObject text;
  text.type = 1;
  text.uniqueId = 1;
  text.nameId = crc32String(textName);
  text.dispEnd = 40.0f;
  for (auto& channel : text.pos) channel = d2bValue(10.0f);
  for (auto& channel : text.color) channel = d2bValue(255.0f);
  text.text.push_back({0, u"", 0});
  layout.objects = {text};
  return writeD2b(layout);
}

namespace {
const std::vector<D2bSection> kPromptSections = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};
}  // namespace

std::vector<std::uint8_t> writeSkipPromptLayout() {
  D2bLayout layout;
  layout.sections = kPromptSections;
  std::uint16_t id = 1;
  for (const char* part : {"com_p_skip_00", "com_p_skip_auto_00"}) {
    D2bObject reference = d2bReference(id++, part, part);
    reference.dispEnd = 40.0f;
    for (int c = 0; c < 5; ++c) reference.pos[c] = d2bValue(c == 2 || c == 3 ? 1.0f : 0.0f);
    for (int c = 0; c < 4; ++c) reference.color[c] = d2bValue(255.0f);
    layout.objects.push_back(reference);
  }
  return writeD2b(layout);
}

// The prompts stand at the screen's top right (1920 x 1080): the skip
// prompt's dark plate with the skip key's cap (its cell of the key-help
// sheet, which the prompt sets) and the text at its right.
std::vector<std::uint8_t> writeSkipPromptPartLayout() {
  D2bLayout layout;
  layout.sections = kPromptSections;
  D2bObject plate = d2bTexture(3, "t_bg_skip_00", "sys_white", 1640.0f, 40.0f, 240.0f, 60.0f);
  plate.dispEnd = 40.0f;
  const float dark[4] = {210.0f, 16.0f, 22.0f, 40.0f};
  for (int c = 0; c < 4; ++c) plate.color[c] = d2bValue(dark[c]);
  D2bObject text = d2bKeyed(1, 1, "m_skip_00", 1712.0f, 54.0f, 32.0f, 32.0f, 40.0f);
  layout.objects = {plate, d2bKeyed(0, 2, "t_key_00", 1652.0f, 46.0f, 48.0f, 48.0f, 40.0f), text};
  return writeD2b(layout);
}

std::vector<std::uint8_t> writeFastForwardPromptPartLayout() {
  D2bLayout layout;
  layout.sections = kPromptSections;
  // Right of the skip prompt's plate, which may show with it.
  D2bObject arrow = d2bKeyed(0, 1, "t_arrow_00", 1820.0f, 46.0f, 48.0f, 48.0f, 40.0f);
  arrow.texName = kFastForwardArrowTexture;
  const float firstCell[4] = {0.0f, 0.0f, 0.5f, 0.5f};  // until the game picks a cell
  for (int c = 0; c < 4; ++c) arrow.uv[c] = d2bValue(firstCell[c]);
  layout.objects = {arrow};
  return writeD2b(layout);
}

std::vector<std::uint8_t> writeFastForwardArrowPicture() {
  constexpr std::uint32_t kSize = 32;
  constexpr std::uint32_t kCell = 16;
  DdsFile file = makeDds2D(kSize, kSize, 1, 28);
  std::fill(file.pixels.begin(), file.pixels.end(), std::uint8_t{0});
  for (std::uint32_t cell = 0; cell < 3; ++cell) {
    const std::uint32_t left = (cell % 2) * kCell;
    const std::uint32_t top = (cell / 2) * kCell;
    for (std::uint32_t y = 0; y < kCell; ++y) {
      // Distance from the cell's middle row: each head narrows to its tip.
      const std::uint32_t off = y < kCell / 2 ? kCell / 2 - 1 - y : y - kCell / 2;
      for (std::uint32_t x = 0; x < kCell; ++x) {
        const bool first = y >= 2 && y < kCell - 2 && x >= 1 && x < 7 && x - 1 + off < 7;
        const std::uint32_t reach = 3 + 2 * cell;  // the second head grows
        const bool second = y >= 2 && y < kCell - 2 && x >= 8 && x < 8 + reach && x - 8 + off < reach;
        if (!first && !second) continue;
        std::uint8_t* texel = file.pixels.data() + 4 * ((top + y) * kSize + left + x);
        texel[0] = texel[1] = texel[2] = texel[3] = 0xFF;
      }
    }
  }
  return file.bytes();
}

std::vector<std::uint8_t> writeEncounterCaptionLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"in_stay", 10, 20}, {"fix_loop", 20, 50}};
  std::uint16_t id = 1;
  // The band across the lower third: a dark translucent strip, its light a
  // fainter blue one over it, the boss mark a small red square at its left.
  // Drawn first, so the name stands on it.
  const float colours[3][4] = {{190.0f, 12.0f, 16.0f, 36.0f}, {70.0f, 110.0f, 140.0f, 210.0f},
                               {230.0f, 200.0f, 50.0f, 40.0f}};
  for (std::size_t p = 0; p < std::size(kEncounterCaptionPictures); ++p) {
    const bool mark = p == 2;
    D2bObject picture = d2bKeyed(0, id++, kEncounterCaptionPictures[p], mark ? 8.0f : 0.0f, mark ? 616.0f : 600.0f,
                                 mark ? 48.0f : 1920.0f, mark ? 48.0f : 80.0f, 60.0f);
    picture.texName = "sys_white";
    for (int c = 0; c < 4; ++c) picture.color[c] = d2bValue(colours[p][c]);
    layout.objects.push_back(picture);
  }
  // Each text's place and glyph size: the class and the nickname (the
  // boss's warning in its place) over the band, the name on it (whole, or
  // its two halves one over the other), the sub-line under it. A shadow
  // stands three pixels down and right of its text, drawn before it in a
  // translucent black; the warning is red.
  struct Place {
    float x, y, size;
  };
  const auto placeOf = [](const std::string& name) -> Place {
    if (name.rfind("m_class_", 0) == 0) return {120.0f, 560.0f, 28.0f};
    if (name.rfind("m_caption_", 0) == 0 || name.rfind("m_warning_", 0) == 0) return {120.0f, 516.0f, 32.0f};
    if (name.rfind("m_name_text_up_01", 0) == 0 || name.rfind("m_name_shadow_up_01", 0) == 0)
      return {120.0f, 600.0f, 36.0f};
    if (name.rfind("m_name_text_under_", 0) == 0 || name.rfind("m_name_shadow_under_", 0) == 0)
      return {120.0f, 640.0f, 36.0f};
    if (name.rfind("m_text_small_", 0) == 0) return {120.0f, 692.0f, 24.0f};
    return {120.0f, 612.0f, 56.0f};  // the whole name, the boss's name
  };
  for (const bool shadows : {true, false}) {
    for (const char* text : kEncounterCaptionTexts) {
      const std::string name = text;
      const bool shadow = name.find("_shadow_") != std::string::npos;
      if (shadow != shadows) continue;
      const Place place = placeOf(name);
      const float offset = shadow ? 3.0f : 0.0f;
      D2bObject object = d2bKeyed(1, id++, name, place.x + offset, place.y + offset, place.size, place.size, 60.0f);
      const bool warning = name.rfind("m_warning_text_", 0) == 0;
      const float colour[4] = {shadow ? 160.0f : 255.0f, shadow ? 0.0f : 255.0f,
                               shadow || warning ? 0.0f : 255.0f, shadow || warning ? 0.0f : 255.0f};
      for (int c = 0; c < 4; ++c) object.color[c] = d2bValue(colour[c]);
      layout.objects.push_back(object);
    }
  }
  return writeD2b(layout);
}

}  // namespace ovn::test
