#pragma once
// Writes json2bin documents (magic "json2bin") for the tests and fuzz seeds.
//
// Layout written: "json2bin", 8 zero bytes; for header kind 2 the record
// count at 16 and 12 zero bytes; the header records (each padded or cut to
// the record size); then, each at the next multiple of 4, the block section
// (an unread word, then per block its 16-byte head {unread word, element
// size, element count, extra length}, the extra bytes and the elements), the
// string pool and the wide string pool (an unread word and a count each).
// Nothing follows the last pool, so any shorter prefix is a cut document.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct Json2BinBlockSpec {
  std::uint32_t elementSize = 0;
  std::uint32_t elementCount = 0;
  std::vector<std::uint8_t> extra;
  // Written only when size and count are both non-zero, padded with zeros or
  // cut to size x count bytes.
  std::vector<std::uint8_t> elements;
};

struct Json2BinSpec {
  // 0: no records written; 1: the first record only (zeros when none is
  // given); 2: the count and every record.
  std::int32_t headerKind = 0;
  std::uint32_t headerRecordSize = 0;
  std::vector<std::vector<std::uint8_t>> headerRecords;
  std::vector<Json2BinBlockSpec> blocks;
  std::vector<std::string> strings;
  std::vector<std::u16string> wideStrings;
};

// Where the writer put each part, for tests that check or damage them.
struct Json2BinLayout {
  std::uint64_t headerRecords = 0;        // first record
  std::uint64_t blockSection = 0;         // the section's unread word
  std::vector<std::uint64_t> blockHeads;  // each block's 16-byte head
  std::vector<std::uint64_t> elements;    // each block's first element
  std::uint64_t stringPool = 0;           // the pool's unread word; count at + 4
  std::vector<std::uint64_t> strings;
  std::uint64_t widePool = 0;             // the pool's unread word; count at + 4
  std::vector<std::uint64_t> wideStrings;
};

std::vector<std::uint8_t> writeJson2Bin(const Json2BinSpec& spec, Json2BinLayout* layout = nullptr);

// Little-endian 8-byte fields of a record, the way owners store element and
// text indices.
std::vector<std::uint8_t> json2binRecord(const std::vector<std::uint64_t>& fields);

}  // namespace ovn::test
