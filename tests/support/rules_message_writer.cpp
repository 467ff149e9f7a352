/*
 * Turns a script of messages into one flat byte vector. Each message gives a fixed ten-byte header
 * and then its five lists, whose lengths stand in the header because nothing among the values
 * marks where a list ends.
 */
#include "tests/support/rules_message_writer.h"

#include <algorithm>
#include <cstring>

namespace ovn::test {

namespace {

// Copies the value's bytes in host order, which is little-endian only on such a host; T must be
// trivially copyable.
template <class T>
void rulesMessageWriterAppend(std::vector<std::uint8_t>& out, const T& value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

std::uint8_t rulesMessageWriterCountOf(std::size_t size) {
  return static_cast<std::uint8_t>(std::min<std::size_t>(size, 255));
}

}  // namespace

std::vector<std::uint8_t> writeRulesMessages(const std::vector<RulesMessage>& messages) {
  std::vector<std::uint8_t> out;
  for (const RulesMessage& m : messages) {
    // The first match wins: 200094 stands in the table twice and is written as 48, its earlier
    // place. With 251 entries, each index fits a byte.
    const auto* found = std::find(std::begin(kRulesMessageCodes), std::end(kRulesMessageCodes), m.code);
    const auto index = found == std::end(kRulesMessageCodes) ? 0 : found - std::begin(kRulesMessageCodes);
    out.push_back(m.frames);
    out.push_back(static_cast<std::uint8_t>(index));
    out.push_back(static_cast<std::uint8_t>(m.tag));
    out.push_back(m.sender);
    out.push_back(m.routing);
    // The header and the loops share these capped counts: a list of 300 is announced as 255 and
    // writes its first 255 entries.
    const std::uint8_t counts[5] = {
        rulesMessageWriterCountOf(m.intsA.size()), rulesMessageWriterCountOf(m.intsB.size()),
        rulesMessageWriterCountOf(m.floats.size()), rulesMessageWriterCountOf(m.vectors.size()),
        rulesMessageWriterCountOf(m.bools.size())};
    out.insert(out.end(), counts, counts + 5);
    for (std::uint8_t i = 0; i < counts[0]; ++i) rulesMessageWriterAppend(out, m.intsA[i]);
    for (std::uint8_t i = 0; i < counts[1]; ++i) rulesMessageWriterAppend(out, m.intsB[i]);
    for (std::uint8_t i = 0; i < counts[2]; ++i) rulesMessageWriterAppend(out, m.floats[i]);
    for (std::uint8_t i = 0; i < counts[3]; ++i) {
      for (float f : m.vectors[i]) rulesMessageWriterAppend(out, f);
    }
    for (std::uint8_t i = 0; i < counts[4]; ++i) out.push_back(m.bools[i]);
  }
  return out;
}

}  // namespace ovn::test
