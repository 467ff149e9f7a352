/*
 * Assigns set names to the rows of one fixed table by how they begin, and builds the sorted name
 * list for a row. Prefix and exclusion tests run on the copy lowered() makes, while collected
 * lists keep the original spelling. The table is one shared, writable array: categories() hands
 * out a pointer to it, so a change made through that pointer is seen by every later lookup.
 */
#include "tools/debug/test/stage_list_match.h"

#include <algorithm>
#include <cstring>

#include "engine/core/delimited_text.h"

namespace ovn::stage_list {
namespace {

// The first matching row wins, so a prefix that begins another one must come after it. The last
// row keeps a null prefix, which categoryOf stops short of and so does not pass to strlen.
StageTestCategory table[kCategoryCount] = {
    {"basecamp", "BASECAMPXX(ベースキャンプ)", 0, true, ""},
    {"st0", "st0_メインストーリー", 0, true, "test0"},
    {"st1", "st1_アナザーステージ", 0, true, "test1"},
    {"st2", "st2_対戦マップ", 0, true, "test2"},
    {"event", "EVENTXX(イベント)", 0, true, ""},
    {"evt", "EVT_旧イベント", 0, true, ""},
    {"myroom", "MYROOM_旧マイルーム", 0, true, ""},
    {"ch", "CH_旧ステージ", 0, true, "evt,myroom,battlemap"},
    {nullptr, "テスト&その他", 0, true, ""},
};
constexpr std::int32_t kLast = kCategoryCount - 1;

std::string lowered(const char* name) {
  std::string out;
  if (!name) return out;
  for (std::size_t i = 0; name[i] && i < kMatchLength; ++i) {
    const char c = name[i];
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

bool beginsWith(const std::string& name, const char* prefix) {
  const std::size_t length = std::strlen(prefix);
  return name.size() >= length && name.compare(0, length, prefix) == 0;
}

bool excluded(const std::string& name, const char* exclusions) {
  if (!exclusions || !exclusions[0]) return false;
  // The clamp keeps the length within what the signed 32-bit cast can hold.
  const std::size_t length = std::min<std::size_t>(std::strlen(exclusions), 0x7FFFFFFF);
  Csv reader(exclusions, static_cast<std::int32_t>(length));
  for (;;) {
    const char* field = reader.nextField();
    if (!field || !field[0]) return false;
    if (name.find(field) != std::string::npos) return true;
  }
}

bool byUnsignedBytes(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  const int order = std::memcmp(a.data(), b.data(), n);
  // When the shared bytes are equal the shorter name goes first: "st0_a" comes before "st0_ab".
  return order != 0 ? order < 0 : a.size() < b.size();
}

}  // namespace

StageTestCategory* categories() { return table; }

std::int32_t categoryOf(const char* name) {
  const std::string low = lowered(name);
  for (std::int32_t row = 0; row < kLast; ++row) {
    if (beginsWith(low, table[row].prefix)) return row;
  }
  return kLast;
}

std::vector<std::string> collect(const char* prefix, const char* exclusions, const std::vector<const char*>& names) {
  std::vector<std::string> taken;
  for (const char* name : names) {
    if (!name) continue;
    // Without a prefix the exclusions are not looked at.
    const bool take = prefix ? beginsWith(lowered(name), prefix) && !excluded(lowered(name), exclusions)
                             : categoryOf(name) == kLast;
    if (take) taken.emplace_back(name);
  }
  // A vector of any length: a category is not capped at a fixed number of
  // records.
  std::stable_sort(taken.begin(), taken.end(), byUnsignedBytes);
  return taken;
}

}  // namespace ovn::stage_list
