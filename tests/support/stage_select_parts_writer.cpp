#include "tests/support/stage_select_parts_writer.h"

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

std::vector<std::uint8_t> messages(const std::vector<const char*>& names, float length) {
  D2bLayout layout;
  layout.sections = {{"loop", 0, static_cast<std::uint32_t>(length)}};
  std::uint16_t id = 1;
  // Texts in 26-unit glyphs, side by side within 200 units each.
  float x = 0.0f;
  for (const char* name : names) {
    D2bObject text = d2bKeyed(1, id++, name, x, 0.0f, 26.0f, 26.0f, length);
    text.window[0] = 200.0f;
    text.window[1] = 36.0f;
    layout.objects.push_back(text);
    x += 220.0f;
  }
  return writeD2b(layout);
}

}  // namespace

std::vector<std::uint8_t> commonDaysLayout() {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 30}, {"count_up", 30, 40}, {"coount_down", 40, 50}};
  std::uint16_t id = 1;
  // "Day" and then its number, in 32-unit glyphs (a message's w and h
  // scale its text).
  for (const char* name : {"m_number_00", "m_number_01", "m_days_00", "m_number_00_us", "m_number_01_us", "m_days_00_us"}) {
    const float x = name[2] == 'n' ? 80.0f : 0.0f;
    layout.objects.push_back(d2bKeyed(1, id++, name, x, 0.0f, 32.0f, 32.0f, 50.0f));
  }
  return writeD2b(layout);
}

std::vector<StageSelectPartFile> difficultyRecordFiles(const std::string& name, std::int32_t rows) {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 30}};
  std::uint16_t id = 1;
  layout.objects.push_back(d2bReference(id++, "com_p_detail_header_00", "com_p_detail_header_00"));
  for (std::int32_t row = 0; row < rows; ++row)
    layout.objects.push_back(d2bReference(id++, "com_p_info_difficulty_00", "com_p_info_difficulty_00"));
  for (D2bObject& object : layout.objects) object.dispEnd = 30.0f;
  return {{name, writeD2b(layout)},
          {"com_p_detail_header_00.d2b", messages({"m_header_00"}, 30.0f)},
          {"com_p_info_difficulty_00.d2b", messages({"m_difficulty_00", "m_rank_00"}, 30.0f)}};
}

}  // namespace ovn::test
