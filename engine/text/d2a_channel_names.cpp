/*
 * Maps channel suffixes and kind words to their position in fixed tables by linear, case-sensitive
 * comparison. The FromName lookups cut the suffix off a full name first, the FromKey lookups match
 * the key directly, and both end in find, which reports a miss as the table's entry count.
 */
#include "engine/text/d2a_channel_names.h"

#include <cstring>

namespace ovn {
namespace {

struct Table {
  const char* const* entries;
  std::int32_t count;
};

// The order of the entries is the result, and it matches the order in which D2aCommon reads its
// position values.
constexpr const char* kPos[] = {".x", ".y", ".w", ".h", ".pri"};
constexpr const char* kUv[] = {".u0", ".v0", ".u1", ".v1"};
// Alpha comes first, as in the colour groups D2aCommon reads.
constexpr const char* kColor[] = {".a", ".r", ".g", ".b"};
constexpr const char* kVal[] = {".val"};
constexpr const char* kParam[] = {".param0", ".param1", ".param2", ".param3"};
constexpr const char* kKinds[] = {"float", "pos", "uv", "color", "string", "int"};

constexpr Table kPosTable{kPos, 5};
constexpr Table kUvTable{kUv, 4};
constexpr Table kColorTable{kColor, 4};
constexpr Table kValTable{kVal, 1};
constexpr Table kParamTable{kParam, 4};

// skip drops leading characters of the entries, not of text: with skip 1, "pri" matches ".pri" and
// gives 4, while ".pri" itself matches nothing.
std::int32_t find(const Table& table, const char* text, std::size_t skip) {
  if (text) {
    for (std::int32_t i = 0; i < table.count; ++i) {
      if (std::strcmp(text, table.entries[i] + skip) == 0) return i;
    }
  }
  return table.count;
}

std::int32_t fromName(const Table& table, const char* name) {
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  return dot ? find(table, dot, 0) : table.count;
}

}  // namespace

std::int32_t posChannelFromName(const char* name) { return fromName(kPosTable, name); }
std::int32_t uvChannelFromName(const char* name) { return fromName(kUvTable, name); }
std::int32_t colorChannelFromName(const char* name) { return fromName(kColorTable, name); }
std::int32_t valChannelFromName(const char* name) { return fromName(kValTable, name); }
std::int32_t paramChannelFromName(const char* name) { return fromName(kParamTable, name); }
std::int32_t posChannelFromKey(const char* key) { return find(kPosTable, key, 1); }
std::int32_t uvChannelFromKey(const char* key) { return find(kUvTable, key, 1); }
std::int32_t colorChannelFromKey(const char* key) { return find(kColorTable, key, 1); }
std::int32_t valChannelFromKey(const char* key) { return find(kValTable, key, 1); }
std::int32_t paramChannelFromKey(const char* key) { return find(kParamTable, key, 1); }

std::int32_t variableKindFromName(const char* word) { return find(Table{kKinds, 6}, word, 0); }

// The limits 5, 4 and 4 are the table counts, that is "not found", and must change with the
// tables. "cursor.u1" misses the positions (5), is UV entry 2 and so gives 2. A ".val" or
// ".param0" name gives 6.
std::int32_t channelVariableKind(const char* name) {
  if (!name || !std::strchr(name, '.')) return 0;
  if (posChannelFromName(name) < 5) return 1;
  if (uvChannelFromName(name) < 4) return 2;
  if (colorChannelFromName(name) < 4) return 3;
  return 6;
}

}  // namespace ovn
