/*
 * Writes the arguments, the counted name and then the text.
 */
#include "tests/support/tactical_arguments_writer.h"

#include <algorithm>

#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeTacticalArguments(const std::vector<TacticalArgument>& arguments,
                                                 const std::u16string& name, const std::u16string& text) {
  ByteWriter out;
  // 15 is the most the harness's 4 bits can hold; the loop uses the same capped count, so 20
  // arguments give 15 entries.
  const std::size_t count = std::min<std::size_t>(arguments.size(), 15);
  out.u8(static_cast<std::uint8_t>(count));
  for (std::size_t i = 0; i < count; ++i) out.i32(arguments[i].kind).i32(arguments[i].value).u8(arguments[i].prefix);
  const std::size_t nameLength = std::min<std::size_t>(name.size(), 0xFFFF);
  out.u16(static_cast<std::uint16_t>(nameLength));
  for (std::size_t i = 0; i < nameLength; ++i) out.u16(name[i]);
  // No length precedes the text, so it must come last.
  for (char16_t c : text) out.u16(c);
  return out.bytes();
}

}  // namespace ovn::test
