#pragma once
// JobTypeTable: the job types a mission script gives a character, each with
// the two texts of its over-model panel and the panel's style. A text is
// the name id of a text key or of one of the markers "DEFAULT" (the
// panel's own text) and "NONE" (no text line).
//
// Threads: any (constant data).

#include <cstdint>

#include "engine/core/name_id.h"

namespace vask {

struct JobTypeRow {
  std::int32_t jobType = 0;
  std::uint32_t firstText = 0;
  std::uint32_t secondText = 0;
  std::int32_t style = 0;
};

class JobTypeTable {
public:
  static constexpr std::uint32_t kDefault = ovn::crc32Constant("DEFAULT");
  static constexpr std::uint32_t kNone = ovn::crc32Constant("NONE");
  static constexpr std::uint32_t kRows = 8;

  // The row of the job type; null when the table has none.
  static const JobTypeRow* find(std::int32_t jobType);
  static const JobTypeRow* rows() { return kTable; }

private:
  static constexpr JobTypeRow kTable[kRows] = {
      {501, kNone, ovn::crc32Constant("SYS_PN_jobname_messenger"), 0},
      {505, kDefault, ovn::crc32Constant("SYS_MES_outer_info_magic_buff"), 0},
      {506, kDefault, ovn::crc32Constant("SYS_MES_outer_info_magic_buff"), 0},
      {508, ovn::crc32Constant("SYS_MES_outer_info_mimic"), kNone, 0},
      {511, kDefault, ovn::crc32Constant("SYS_MES_outer_info_escort_target"), 1},
      {515, kDefault, ovn::crc32Constant("SYS_MES_outer_info_weakening"), 0},
      {516, kNone, ovn::crc32Constant("SYS_MES_outer_info_key"), 0},
      {517, kNone, ovn::crc32Constant("SYS_MES_outer_info_engineer"), 0},
  };
};

inline const JobTypeRow* JobTypeTable::find(std::int32_t jobType) {
  for (const JobTypeRow& row : kTable) {
    if (row.jobType == jobType) return &row;
  }
  return nullptr;
}

}  // namespace vask
