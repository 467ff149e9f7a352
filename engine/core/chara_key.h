#pragma once
// Character codes inside keys: the database keys that name characters by
// their code text ("ch001", "ch302"), found by the code's name id.

#include <cstdint>

namespace ovn {

class SimpleString;

// The character number of the name id of one of the 29 character codes
// ("ch001" to "ch017", "ch021" to "ch030", "ch301", "ch302"); -1 for any
// other id.
std::int32_t charaNumberOfNameId(std::uint32_t id);

// The character number of the index-th character code among the tokens of
// key split at '_' (from 0); only tokens followed by a '_' count, tokens
// that are no character code are skipped. -1 without one (also for a null
// or empty key).
std::int32_t findCharaNumberInKey(const char* key, std::int32_t index);

// The text ends in "_f".
bool hasFSuffix(const SimpleString& text);

}  // namespace ovn
