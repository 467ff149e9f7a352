/*
 * Writes two-column "StageCacheNum" tables as seeds, some with cells of unexpected types.
 */
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/keyed_table_writer.h"

using ovn::test::KeyedCell;

namespace {

ovn::fuzz::Seed cacheList(const std::vector<KeyedCell>& cells) {
  std::vector<std::string> rows;
  // Cells alternate name and count, so two make a row: six cells give r0 to r2.
  for (std::size_t r = 0; r < cells.size() / 2; ++r) rows.push_back("r" + std::to_string(r));
  return ovn::test::writeKeyedCellFile(9, {{"StageCacheNum", {"name", "count"}, rows, cells}}).bytes;
}

}  // namespace

OVN_FUZZ_SEEDS(stage_cache_list) {
  std::vector<KeyedCell> many;
  // 130 rows exceed the 128 entries the list may keep; the counts cycle through 0 to 39.
  for (int r = 0; r < 130; ++r) {
    many.push_back(KeyedCell::string("stage" + std::to_string(r)));
    many.push_back(KeyedCell::integer(r % 40));
  }
  return {cacheList({KeyedCell::string("s1"), KeyedCell::integer(0), KeyedCell::raw(3, 0x7FFFFFF0u),
                     KeyedCell::integer(9), KeyedCell::string("s2"), KeyedCell::integer(40)}),
          cacheList({KeyedCell::string(""), KeyedCell::integer(5), KeyedCell::integer(7), KeyedCell::string("x")}),
          cacheList(many)};
}
