#pragma once
// SimpleStringVector: the growable array of std::string that the debug
// tools and several loaders share. Its reserve and push are SimpleVector's:
// the first push reserves 8, a full vector grows by its factor (at least
// one slot), and the buffer is one array of capacity strings under the tag
// "SimpleVector", every one of them destroyed when the array goes.

#include <string>

#include "engine/core/simple_vector.h"

namespace ovn {

using SimpleStringVector = SimpleVector<std::string>;

// Destroys and frees the strings and leaves the vector empty (count and
// capacity 0), ready for reuse; nothing for a vector without a buffer.
// Its count is cleared with the buffer: a count left over freed strings
// would index them.
inline void destroyStringVector(SimpleStringVector& vector) {
  if (vector.data()) vector.clear();
}

}  // namespace ovn
