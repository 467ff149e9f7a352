#pragma once
// Parts of the stage-select layouts in the binary D2a form.
//
// The day part: labels "loop" 0-30, "count_up" 30-40 and "coount_down"
// 40-50; the message objects "m_number_00", "m_number_01", "m_days_00" and
// their "_us" twins.
//
// The difficulty record: a layout (its file named by the caller) with one
// reference to "com_p_detail_header_00" ("m_header_00") and rows references
// to "com_p_info_difficulty_00" ("m_difficulty_00", "m_rank_00"), one under
// the other below the header.
//
// The caption "com_p_detail_header_00" the screens share: "m_header_00" in
// 28-unit glyphs on a band ("n_header_band_00", 420 x 44).

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct StageSelectPartFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> commonDaysLayout();
std::vector<std::uint8_t> detailHeaderLayout();
// The record file first, then its two child layouts.
std::vector<StageSelectPartFile> difficultyRecordFiles(const std::string& name, std::int32_t rows = 4);

}  // namespace ovn::test
