#pragma once
// Writes character definition texts (".chr": TAB between fields, CR LF
// after each line) for tests, fuzz seeds and benchmarks, and makes keyword
// texts for keywords known only by their name id.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

// A text whose name id (crc32String) is id: "K", a letter, and four bytes
// solved for the id, none of them TAB, CR, LF, '"', ';', NUL or a
// two-byte lead byte (0x80-0x9F).
std::string keywordWithId(std::uint32_t id);

// Lines of fields joined by TAB, each line ended by CR LF (character
// definitions, motion lists).
std::string writeTabLines(const std::vector<std::vector<std::string>>& lines);

}  // namespace ovn::test
