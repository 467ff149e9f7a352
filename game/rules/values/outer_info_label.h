#pragma once
// Outer-information labels: for eight job types of special characters the
// two-line label over the character (name line, job line) keeps its
// ordinary text ("DEFAULT"), shows a fixed text or is hidden ("NONE").
// requestOuterInfoLabel turns a job type into the label request for the
// actors (180114), or the return to the ordinary label (180115).
//
// Threads: any (the table is built once, on first use).

#include <cstdint>

namespace vask {

struct OuterInfoLabel {
  std::int32_t jobType = 0;
  std::uint32_t nameText = 0;  // text id or a marker id
  std::uint32_t jobText = 0;
  std::int32_t labelFlag = 0;
};

inline constexpr std::uint32_t outerInfoLabelCount = 8;

// The marker ids: crc32String("DEFAULT") and crc32String("NONE").
std::uint32_t labelTextDefault();
std::uint32_t labelTextNone();
// The row of the job type, or null.
const OuterInfoLabel* findOuterInfoLabel(std::int32_t jobType);
inline bool isDefaultLabelText(std::uint32_t id) { return id == labelTextDefault(); }
inline bool isNoneLabelText(std::uint32_t id) { return id == labelTextNone(); }
// Posts {2048, 220009} [jobType, character] for the minimap, then the
// label request {512, 180114} of the job type's row, or {512, 180115} when
// it has none.
void requestOuterInfoLabel(std::int32_t jobType, std::uint32_t character);

}  // namespace vask
