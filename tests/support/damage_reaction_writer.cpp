/*
 * Fills fixed-size records field by field at byte offsets and wraps them as tables of one keyed
 * record file; row sizes here must match those given to dbRecordTable.
 */
#include "tests/support/damage_reaction_writer.h"

namespace ovn::test {

DbRecord damageReactionRow(const std::string& name, std::int8_t kindCode) {
  DbRecord row(64);
  // An empty name writes no text, leaving the field as the new record has it.
  if (!name.empty()) row.text(0, name);
  row.i16(48, 1).i8(50, kindCode);
  return row;
}

DbRecord damageReactionCommonRow(float x, float y, float z, std::int8_t targetClass) {
  DbRecord row(16);
  row.f32(0, x).f32(4, y).f32(8, z).i8(12, targetClass);
  return row;
}

std::vector<std::uint8_t> damageReactionFile(const std::vector<DbRecord>& rows,
                                             const std::vector<DbRecord>& commonRows) {
  std::vector<KeyedRecordTable> tables = {dbRecordTable("DamageReaction", 64, {0, 8}, rows)};
  if (!commonRows.empty()) tables.push_back(dbRecordTable("DamageReactionCommon", 16, {}, commonRows));
  return writeKeyedRecordFile(10, tables).bytes;
}

}  // namespace ovn::test
