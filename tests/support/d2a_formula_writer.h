#pragma once
// Builds formula blocks of D2a layouts in their stored form (big-endian, as
// a ".d2b" file holds them): value records, variable records by index (0
// none, 0xFFFFFFFF the input, n the n-th user float variable), operators
// and end bytes, appended in order.

#include <cstdint>
#include <vector>

#include "tests/support/byte_writer.h"

namespace ovn::test {

class StoredFormulaWriter {
public:
  StoredFormulaWriter& value(float v) {
    bytes_.u8(0).f32(v);
    return *this;
  }
  StoredFormulaWriter& variable(std::uint32_t index) {
    bytes_.u8(1).u32(index);
    return *this;
  }
  // 2 +, 3 -, 4 *, 5 /, 6 MAX, 7 MIN, 8 POW, 9 MOD, 16 INT, or any byte.
  StoredFormulaWriter& op(std::uint8_t code) {
    bytes_.u8(code);
    return *this;
  }
  StoredFormulaWriter& end() { return op(0xFF); }
  std::vector<std::uint8_t> bytes() const { return bytes_.bytes(); }

private:
  ByteWriter bytes_{true};
};

// The stored block of "MAX(this*2,v1)+INT(v2/2)" for user float variables
// 1 and 2, then "this", then an empty formula.
std::vector<std::uint8_t> writeSampleFormulaBlock();

}  // namespace ovn::test
