#pragma once
// SequenceVaskData: the small record that an ending scene leaves for the
// next one through the next-sequence list: the basecamp fills it, the
// battle reads its entries as side missions {character id, value, flag}
// and its two values as support characters.
//
// Threads: the task tree's thread.

#include <cstddef>
#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class SequenceVaskData {
public:
  struct Entry {
    std::int32_t first = -1;
    std::int32_t second = 0;
    bool flag = false;
  };
  static constexpr std::int32_t kValueCount = 2;

  // Tagged allocation ("SequenceVaskData", heap 0).
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  SequenceVaskData() = default;
  // A copy holds exactly the source's entries (count and values) and its
  // growth factor.
  SequenceVaskData(const SequenceVaskData& other) { *this = other; }
  SequenceVaskData& operator=(const SequenceVaskData& other);

  ovn::SimpleVector<Entry> entries;

  // -1 for an index outside 0-1; a write outside is ignored.
  std::int32_t value(std::int32_t index) const;
  void setValue(std::int32_t index, std::int32_t value);

private:
  std::int32_t values_[kValueCount] = {-1, -1};
};

}  // namespace vask
