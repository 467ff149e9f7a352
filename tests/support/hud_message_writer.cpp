#include "tests/support/hud_message_writer.h"

#include <algorithm>
#include <cstring>

namespace ovn::test {

namespace {

template <class T>
void append(std::vector<std::uint8_t>& out, const T& value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

std::uint8_t countOf(std::size_t size) { return static_cast<std::uint8_t>(std::min<std::size_t>(size, 15)); }

}  // namespace

std::vector<std::uint8_t> writeHudMessages(const HudMessageScript& script) {
  std::vector<std::uint8_t> out;
  out.push_back(static_cast<std::uint8_t>((script.online ? 1 : 0) | (script.overrideSet ? 2 : 0)));
  for (const HudMessage& m : script.messages) {
    std::uint8_t category = 0;
    std::uint16_t offset = 0;
    for (std::uint8_t i = 0; i < 4; ++i) {
      const std::int32_t first = kHudMessageFirstCodes[i];
      if (m.code >= first && m.code < first + 20000) {
        category = i;
        offset = static_cast<std::uint16_t>(m.code - first);
      }
    }
    out.push_back(m.frames);
    out.push_back(category);
    append(out, offset);
    const std::uint8_t a = countOf(m.intsA.size());
    const std::uint8_t b = countOf(m.intsB.size());
    const std::uint8_t bools = countOf(m.bools.size());
    out.push_back(static_cast<std::uint8_t>(a | (b << 4)));
    out.push_back(bools);
    for (std::uint8_t i = 0; i < a; ++i) append(out, m.intsA[i]);
    for (std::uint8_t i = 0; i < b; ++i) append(out, m.intsB[i]);
    for (std::uint8_t i = 0; i < bools; ++i) out.push_back(m.bools[i]);
  }
  return out;
}

}  // namespace ovn::test
