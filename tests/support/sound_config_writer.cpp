/*
 * Builds the sound configuration file from plain structs. writeSoundConfig turns each table not
 * named in omit into fixed-size records and passes the tables on in the order they were pushed, so
 * the blocks below must stay in file order. sampleSoundConfig fills such a struct with a small set
 * of rows.
 */
#include "tests/support/sound_config_writer.h"

#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeSoundConfig(const SoundConfig& config) {
  std::vector<KeyedRecordTable> tables;
  const auto wanted = [&](const char* name) { return config.omit.count(name) == 0; };
  if (wanted("DATA")) {
    std::vector<DbRecord> rows;
    for (const SoundDataRow& row : config.data) {
      DbRecord record(32);
      record.i32(0, row.id).i32(24, row.residency);
      // Leaving the column unset is what makes an empty text come out as none.
      if (!row.file.empty()) record.text(8, row.file);
      if (!row.bank.empty()) record.text(16, row.bank);
      rows.push_back(record);
    }
    // 8 and 16 are the text columns and must match the offsets given to text() above.
    tables.push_back(dbRecordTable("DATA", 32, {8, 16}, rows));
  }
  // SoundConfig has no field for this table, so it gets one blank row.
  if (wanted("DECAY")) tables.push_back(dbRecordTable("DECAY", 16, {}, {DbRecord(16)}));
  if (wanted("CATE_VOL")) {
    std::vector<DbRecord> rows;
    for (const SoundCategoryRow& row : config.categories) {
      DbRecord record(104);
      record.i32(8, row.category);
      // Volumes fill bytes 12 to 55 and fade times 56 to 99, which leaves the last 4 of the 104 as
      // padding.
      for (std::uint32_t i = 0; i < 11; ++i) record.f32(12 + 4 * i, row.volumes[i]).f32(56 + 4 * i, row.fadeTimes[i]);
      rows.push_back(record);
    }
    tables.push_back(dbRecordTable("CATE_VOL", 104, {}, rows));
  }
  // BGM and PATCH share this row shape of a single text column.
  const auto names = [](const char* table, const std::vector<std::string>& list) {
    std::vector<DbRecord> rows;
    for (const std::string& name : list) {
      DbRecord record(8);
      if (!name.empty()) record.text(0, name);
      rows.push_back(record);
    }
    return dbRecordTable(table, 8, {0}, rows);
  };
  if (wanted("BGM")) tables.push_back(names("BGM", config.bgm));
  if (wanted("ultimateBgm")) {
    std::vector<DbRecord> rows;
    for (const SoundUltimateRow& row : config.ultimate) {
      DbRecord record(16);
      if (!row.cue.empty()) record.text(0, row.cue);
      if (!row.code.empty()) record.text(8, row.code);
      rows.push_back(record);
    }
    tables.push_back(dbRecordTable("ultimateBgm", 16, {0, 8}, rows));
  }
  if (wanted("PATCH")) tables.push_back(names("PATCH", config.patch));
  return writeKeyedRecordFile(10, tables).bytes;
}

SoundConfig sampleSoundConfig() {
  SoundConfig config;
  config.data = {
      {1, "bussfx", "BUSSFX", 1},           {10, "system", "BANK_SYSTEM", 1}, {13, "action", "BANK_ACTION", 2},
      {12, "stage", "BANK_STAGE", 1},       {20, "maintheme", "BANK_MAINTHEME", 1},
      {200, "ch501", "BANK_CH501", 0},      {202, "ch601", "BANK_CH601", 0},
  };
  // Slots not set here keep the defaults of SoundCategoryRow: volume 1 and fade time 0.
  SoundCategoryRow bgm;
  bgm.category = 1;
  bgm.volumes[3] = 0.0f;  // SILENT
  bgm.fadeTimes[3] = 0.5f;
  bgm.volumes[2] = 0.3f;  // PAUSE
  SoundCategoryRow se;
  se.category = 2;
  se.volumes[3] = 0.0f;
  config.categories = {bgm, se};
  config.bgm = {"BGM_MAINTHEME", "BGM_MENU", "BGM_EVENT_STRATEGY"};
  // Both rows name the same cue and differ just in the character code.
  config.ultimate = {{"M55_BGM_HOUGU", "ch001"}, {"M55_BGM_HOUGU", "any"}};
  config.patch = {"system"};
  return config;
}

}  // namespace ovn::test
