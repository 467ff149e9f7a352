#pragma once
// The byte form in which the confirm dialog's fuzz target and tests take a
// custom-match room's rule record (a peer's data): the four choice indices
// of option items 38, 39, 41 and 42 (32-bit, little-endian), then the rule
// name and the extra text, each a 16-bit unit count and its UTF-16 units
// (low byte first), then a byte whose bit 0 gives a caption, followed by
// the caption in the same text form.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct RoomRuleFields {
  std::int32_t choice38 = 0;
  std::int32_t choice39 = 0;
  std::int32_t choice41 = 0;
  std::int32_t choice42 = 0;
  std::u16string ruleName;
  std::u16string extraText;
  bool withCaption = false;
  std::u16string caption;
};

std::vector<std::uint8_t> roomRuleRecordBytes(const RoomRuleFields& fields);

}  // namespace ovn::test
