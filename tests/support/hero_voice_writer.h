#pragma once
// The four record tables of hero_voice.bin for tests and fuzz seeds, each
// laid out with its record size and text fields:
//   "voiceTable" (136 bytes, texts at 0, 8, ... 128), "masterVoiceTable" and
//   "masterCueList" (16 bytes, texts at 0 and 8), "supportVoice" (40 bytes,
//   texts at 0, 8, 16, 24, i32 at 32 and 36).

#include <string>
#include <vector>

#include "tests/support/database_record_writer.h"

namespace ovn::test {

// A table of the voice file by its name; an unknown name gives a table of
// 8-byte records without texts.
KeyedRecordTable heroVoiceTable(const std::string& name, const std::vector<DbRecord>& rows);
// An empty record of the named table's size.
DbRecord heroVoiceRecord(const std::string& name);

}  // namespace ovn::test
