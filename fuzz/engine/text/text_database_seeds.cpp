/*
 * Builds whole database files as seeds, from no entries up to twelve, so that mutation starts from
 * tables the loader can index.
 */
#include "fuzz/seeds.h"
#include "tests/support/text_database_writer.h"

using ovn::test::TextDbEntry;
using ovn::test::writeTextDatabase;

OVN_FUZZ_SEEDS(text_database) {
  std::vector<TextDbEntry> lines;
  for (int i = 0; i < 12; ++i) {
    // Keys differ only in the number: i = 3 gives "BTS_CH3_fri_defeated_0" with charaId 3.
    lines.push_back({.key = "BTS_CH" + std::to_string(i) + "_fri_defeated_0", .charaId = static_cast<std::int16_t>(i)});
  }
  return {
      writeTextDatabase({}),
      writeTextDatabase({{.key = "SYS_MES_info_lose_area", .text = u"lost", .voice = "v_001"}}),
      writeTextDatabase(lines),
      // A stored id whose key hashes otherwise, beside the real key.
      writeTextDatabase({{.key = "FAKE", .keyIdOverride = 42}, {.key = "X", .text = u""}}),
  };
}
