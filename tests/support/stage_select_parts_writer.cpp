#include "tests/support/stage_select_parts_writer.h"

#include <utility>

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

// Messages in 26-unit glyphs, each at its x.
std::vector<std::uint8_t> placedMessages(const std::vector<std::pair<const char*, float>>& names, float length) {
  D2bLayout layout;
  layout.sections = {{"loop", 0, static_cast<std::uint32_t>(length)}};
  std::uint16_t id = 1;
  for (const auto& [name, x] : names) {
    D2bObject text = d2bKeyed(1, id++, name, x, 6.0f, 26.0f, 26.0f, length);
    text.window[0] = 260.0f;
    text.window[1] = 36.0f;
    layout.objects.push_back(text);
  }
  return writeD2b(layout);
}

}  // namespace

// A caption on a band, its text in 28-unit glyphs.
std::vector<std::uint8_t> detailHeaderLayout() {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 30}};
  D2bObject band = d2bKeyed(2, 2, "n_header_band_00", 0.0f, 0.0f, 420.0f, 44.0f, 30.0f);
  const float bandColour[4] = {230.0f, 40.0f, 60.0f, 110.0f};
  for (int c = 0; c < 4; ++c) band.color[c] = d2bValue(bandColour[c]);
  band.pos[4] = d2bValue(1.0f);
  D2bObject text = d2bKeyed(1, 1, "m_header_00", 16.0f, 8.0f, 28.0f, 28.0f, 30.0f);
  text.window[0] = 400.0f;
  text.window[1] = 40.0f;
  layout.objects = {text, band};
  return writeD2b(layout);
}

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
  // The header at the record's top, at its own scale and opaque, as the
  // rows are (a reference's parts take its scale and alpha).
  D2bObject header = d2bReference(id++, "com_p_detail_header_00", "com_p_detail_header_00");
  const float headerPlace[5] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
  for (int c = 0; c < 5; ++c) header.pos[c] = d2bValue(headerPlace[c]);
  for (D2bChannel& channel : header.color) channel = d2bValue(255.0f);
  layout.objects.push_back(header);
  // The rows under the header, one a difficulty: its name and best rank.
  for (std::int32_t row = 0; row < rows; ++row) {
    D2bObject line = d2bReference(id++, "com_p_info_difficulty_00", "com_p_info_difficulty_00");
    const float place[5] = {0.0f, 52.0f + 36.0f * static_cast<float>(row), 1.0f, 1.0f, 0.0f};
    for (int c = 0; c < 5; ++c) line.pos[c] = d2bValue(place[c]);
    for (D2bChannel& channel : line.color) channel = d2bValue(255.0f);
    layout.objects.push_back(line);
  }
  for (D2bObject& object : layout.objects) object.dispEnd = 30.0f;
  return {{name, writeD2b(layout)},
          {"com_p_detail_header_00.d2b", detailHeaderLayout()},
          {"com_p_info_difficulty_00.d2b", placedMessages({{"m_difficulty_00", 16.0f}, {"m_rank_00", 300.0f}}, 30.0f)}};
}

}  // namespace ovn::test
