/*
 * Writes a rule record by appending every field to one growing byte vector, so the order of the
 * statements is the byte layout.
 */
#include "tests/support/room_rule_record_writer.h"

namespace ovn::test {
namespace {

// Units past 65535 are dropped, so the count equals the units that follow; 258 units give the
// count bytes 02 01.
void putText(std::vector<std::uint8_t>& out, const std::u16string& text) {
  const auto count = static_cast<std::uint16_t>(text.size() > 0xFFFF ? 0xFFFF : text.size());
  out.push_back(static_cast<std::uint8_t>(count & 0xFF));
  out.push_back(static_cast<std::uint8_t>(count >> 8));
  for (std::uint16_t i = 0; i < count; ++i) {
    out.push_back(static_cast<std::uint8_t>(text[i] & 0xFF));
    out.push_back(static_cast<std::uint8_t>(text[i] >> 8));
  }
}

}  // namespace

std::vector<std::uint8_t> roomRuleRecordBytes(const RoomRuleFields& fields) {
  std::vector<std::uint8_t> out;
  for (const std::int32_t choice : {fields.choice38, fields.choice39, fields.choice41, fields.choice42}) {
    const auto bits = static_cast<std::uint32_t>(choice);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
  putText(out, fields.ruleName);
  putText(out, fields.extraText);
  out.push_back(fields.withCaption ? 1 : 0);
  // Without the flag nothing follows, not even a zero count.
  if (fields.withCaption) putText(out, fields.caption);
  return out;
}

}  // namespace ovn::test
