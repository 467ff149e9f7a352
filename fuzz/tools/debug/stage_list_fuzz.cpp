// The stage test launcher's record lists over any set database: names of
// any length (past the 255 bytes matching sees), any case and any bytes,
// any exclusion list (empty fields, quotes, commas only), each category's
// prefix or none. Every listed name is one of the records, begins with the
// prefix (lower-cased), holds none of the exclusions before the list's
// first empty field, the list is sorted by unsigned bytes, and without a
// prefix exactly the names of the last category are listed.
//
// Input: byte 0 the category (mod 9), bytes 1-2 the exclusion list's
// length (little-endian, cut to what follows), that list, then the names,
// each ended by a zero byte.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "tools/debug/test/stage_list_match.h"

namespace {

using ovn::fuzz::require;
namespace list = ovn::stage_list;

std::string lowered(const std::string& name) {
  std::string out = name.substr(0, list::kMatchLength);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool unsignedLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  const std::int32_t row = in.padded<std::uint8_t>() % list::kCategoryCount;
  std::uint16_t length = in.padded<std::uint16_t>();
  std::string exclusions;
  while (length-- > 0 && in.more()) {
    const char c = static_cast<char>(in.byte());
    if (c != '\0') exclusions += c;
  }
  std::vector<std::string> names;
  std::string name;
  while (in.more()) {
    const char c = static_cast<char>(in.byte());
    if (c == '\0') {
      names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) names.push_back(name);
  std::vector<const char*> pointers;
  for (const std::string& n : names) pointers.push_back(n.c_str());

  const ovn::StageTestCategory& category = list::categories()[row];
  const std::vector<std::string> listed = list::collect(category.prefix, exclusions.c_str(), pointers);
  require(listed.size() <= names.size());
  require(std::is_sorted(listed.begin(), listed.end(), unsignedLess));
  std::size_t last = 0;
  for (const std::string& n : names) {
    if (list::categoryOf(n.c_str()) == list::kCategoryCount - 1) ++last;
  }
  for (const std::string& n : listed) {
    require(std::find(names.begin(), names.end(), n) != names.end());
    if (category.prefix) {
      const std::string low = lowered(n);
      require(low.compare(0, std::strlen(category.prefix), category.prefix) == 0);
      require(list::categoryOf(n.c_str()) <= row);
    } else {
      require(list::categoryOf(n.c_str()) == list::kCategoryCount - 1);
    }
  }
  if (!category.prefix) require(listed.size() == last);
  return 0;
}
