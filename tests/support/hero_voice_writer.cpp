/*
 * One lookup by table name drives both public functions, so a record made here has the size its
 * table is written with as long as both calls pass the same name.
 */
#include "tests/support/hero_voice_writer.h"

#include <cstdint>

namespace ovn::test {
namespace {

struct Layout {
  std::uint32_t size;
  std::vector<std::uint32_t> texts;
};

Layout layoutOf(const std::string& name) {
  if (name == "voiceTable") {
    Layout layout{136, {}};
    // The bound is inclusive: 0 to 128 in steps of 8 gives 17 offsets, and 128 + 8 is the 136-byte
    // record size.
    for (std::uint32_t at = 0; at <= 128; at += 8) layout.texts.push_back(at);
    return layout;
  }
  if (name == "masterVoiceTable" || name == "masterCueList") return {16, {0, 8}};
  if (name == "supportVoice") return {40, {0, 8, 16, 24}};
  return {8, {}};
}

}  // namespace

KeyedRecordTable heroVoiceTable(const std::string& name, const std::vector<DbRecord>& rows) {
  const Layout layout = layoutOf(name);
  return dbRecordTable(name, layout.size, layout.texts, rows);
}

DbRecord heroVoiceRecord(const std::string& name) { return DbRecord(layoutOf(name).size); }

}  // namespace ovn::test
