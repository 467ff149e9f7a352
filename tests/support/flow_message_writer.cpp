/*
 * Writes each message as a five-byte header and its values, records back to back with no
 * separator, so a reader finds the next record only through the three counts.
 */
#include "tests/support/flow_message_writer.h"

#include <algorithm>
#include <cstring>

namespace ovn::test {
namespace {

void appendInt(std::vector<std::uint8_t>& out, std::int32_t value) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

// Saturates instead of wrapping: 300 entries count as 255, where a plain cast would give 44.
std::uint8_t countOf(std::size_t size) { return static_cast<std::uint8_t>(std::min<std::size_t>(size, 255)); }

}  // namespace

std::vector<std::uint8_t> writeFlowMessages(const std::vector<FlowMessage>& messages) {
  std::vector<std::uint8_t> out;
  for (const FlowMessage& m : messages) {
    const auto* found = std::find(std::begin(kFlowMessageCodes), std::end(kFlowMessageCodes), m.code);
    const auto index = found == std::end(kFlowMessageCodes) ? 0 : found - std::begin(kFlowMessageCodes);
    out.push_back(m.frames);
    out.push_back(static_cast<std::uint8_t>(index));
    const std::uint8_t counts[3] = {countOf(m.intsA.size()), countOf(m.intsB.size()), countOf(m.bools.size())};
    out.insert(out.end(), counts, counts + 3);
    // These loops run to the written counts, not the list sizes, so header and values agree for a
    // cut list too.
    for (std::uint8_t i = 0; i < counts[0]; ++i) appendInt(out, m.intsA[i]);
    for (std::uint8_t i = 0; i < counts[1]; ++i) appendInt(out, m.intsB[i]);
    for (std::uint8_t i = 0; i < counts[2]; ++i) out.push_back(m.bools[i]);
  }
  return out;
}

}  // namespace ovn::test
