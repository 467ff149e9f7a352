#pragma once
// Character codes: "ch" and three digits name each playable character and
// master (the "ch001" of "ch001_m01_00.chr"). A fixed table turns the name
// id of a code into its character number.
//
// Threads: the table is built once, thread-safely, on first use and is
// read-only afterwards; every function may be called on any thread.

#include <cstdint>

namespace ovn {

class SimpleString;

struct CharacterCodeEntry {
  std::uint32_t id;     // name id of the code's text
  std::int32_t number;  // character number
};

struct CharacterCodeTable {
  static constexpr std::int32_t kSize = 29;
  CharacterCodeEntry entries[kSize];
  std::int32_t count;  // always kSize
};

// "ch001" to "ch017" (1 to 17), "ch021" to "ch030" (21 to 30), "ch301" and
// "ch302" (301, 302), in that order. There are no codes 18 to 20.
const CharacterCodeTable& characterCodeTable();

// The table's size, 29.
std::int32_t characterCodeCount();

// The number of the first entry with this name id; -1 when none has it.
std::int32_t characterNumberOfId(std::uint32_t id);

// The number of the n-th (from 0) recognised code inside a data name whose
// parts are joined by '_'. A part counts only when a '_' follows it, so the
// text after the last '_' is never looked up, and codes compare exactly
// (case-sensitive). -1 when there is none, or text is null or empty.
std::int32_t characterNumberInName(const char* text, std::int32_t n);

// True when the string ends in the two characters "_f".
bool endsWithUnderscoreF(const SimpleString& text);

}  // namespace ovn
