#pragma once
// Texts of database rows: name ids and copies into fixed fields.

#include <cstddef>
#include <cstdint>

namespace vask {

// The name id of text; 0 for a null or empty text.
std::uint32_t nameIdOrZero(const char* text);

// Copies text and its terminator into a field of capacity bytes (a null
// text gives an empty field). A text of capacity characters or more is cut
// to capacity - 1 and the answer is false: the field no longer holds it.
bool copyTextCut(char* field, std::size_t capacity, const char* text);

}  // namespace vask
