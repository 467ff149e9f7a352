#pragma once
// The input of the tactical substitution harness (fuzz/game/hud): a
// request's arguments, the names the text database gives characters 1 and
// 2, and the text they are applied to, for tests and fuzz seeds.
// Little-endian:
//
//   u8 count        arguments (the harness takes the low 4 bits)
//   per argument    i32 kind, i32 value, u8 prefix flag
//   u16 nameLength  then that many UTF-16 units: the short name of
//                   character 1 (character 2's is the same name reversed)
//   the rest        UTF-16 units: the text (an odd last byte is dropped)
//
// An argument or a name that runs past the end of the input ends it.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct TacticalArgument {
  std::int32_t kind = 0;
  std::int32_t value = 0;
  std::uint8_t prefix = 0;
};

// At most 15 arguments are written.
std::vector<std::uint8_t> writeTacticalArguments(const std::vector<TacticalArgument>& arguments,
                                                 const std::u16string& name, const std::u16string& text);

}  // namespace ovn::test
