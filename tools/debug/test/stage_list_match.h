#pragma once
// The stage test launcher's record matching, apart from the scene: the
// nine categories (a lower-case name prefix each, the last row without),
// which category a set name counts in, and the sorted list of a category's
// names less those holding one of its exclusions. Matching sees a name
// lower-cased and cut to its first 255 bytes; lists keep the names as
// written.
//
// Threads: any; the category table's counts are the launcher's (task tree
// thread).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovn {

struct StageTestCategory {
  const char* prefix;      // lower case; null for the last row
  const char* label;       // UTF-8
  std::int32_t count;
  bool enabled;
  const char* exclusions;  // comma-separated substrings
};

namespace stage_list {

inline constexpr std::int32_t kCategoryCount = 9;
inline constexpr std::size_t kMatchLength = 255;

StageTestCategory* categories();
// Which category row (0..8) a name counts in.
std::int32_t categoryOf(const char* name);
// With a prefix: the names that begin with it (lower-cased) and contain
// none of the exclusion list's fields (read with the comma reader up to its
// first empty field); without (null): the names no category's prefix
// begins. Sorted by unsigned bytes, a name before a longer one it begins.
std::vector<std::string> collect(const char* prefix, const char* exclusions, const std::vector<const char*>& names);

}  // namespace stage_list
}  // namespace ovn
