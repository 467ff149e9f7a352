/*
 * Turns the icon table of a database file into rows and answers lookups of draw depth and list
 * priority by kind index, by (category, sub-kind) pair or by identifier id. Loading starts in the
 * constructor, and parse() has to run once the file has loaded, since before that the lookups find
 * no rows. Both file layouts end in append(), so the lookups don't depend on which one was read.
 * Pairs are first translated to an identifier id and then searched among the rows, while depths by
 * kind index come from an array that parse() refills.
 */
#include "game/hud/minimap/minimap_data.h"

#include "engine/core/name_id.h"
#include "game/database/db_record_table.h"

namespace vask {

namespace {
using ovn::crc32Constant;

// Wraps the array in a struct because a function can't return a plain array, and makeKindTable()
// has to return it as a constant expression.
struct KindTable {
  MinimapData::KindEntry entries[MinimapData::kKindCount];
};
constexpr KindTable makeKindTable() {
  KindTable table{};
  for (std::int32_t i = 0; i < MinimapData::kKindCount; ++i) {
    table.entries[i] = {i, crc32Constant(MinimapData::kKindNames[i])};
  }
  return table;
}
constexpr KindTable kKindTable = makeKindTable();
}  // namespace

const MinimapData::KindEntry* const MinimapData::minimapIconKindTable = kKindTable.entries;

// The names are hashed as spelled here, so each must match the file's identifier letter for
// letter. Pairs (3, 9) and (3, 11) share one identifier and therefore one row. Some kinds, such as
// ICON_GADGT_WARP, have no pair and are reached by kind index or id.
const MinimapData::PairEntry MinimapData::minimapIconPairTable[kPairCount] = {
    {0, 0, crc32Constant("ICON_MAP_BASE")},
    {1, 0, crc32Constant("ICON_SECTOR")},
    {2, 1, crc32Constant("ICON_CHARA_PLAYER")},
    {2, 2, crc32Constant("ICON_CHARA_HERO")},
    {2, 3, crc32Constant("ICON_CHARA_PLANT")},
    {2, 4, crc32Constant("ICON_CHARA_AGGRESSOR")},
    {2, 5, crc32Constant("ICON_CHARA_SUMMON_SOLDIER")},
    {2, 6, crc32Constant("ICON_CHARA_GONDEN_RECON")},
    {3, 7, crc32Constant("ICON_GADGT_VIRUS_SPRINKLER")},
    {3, 8, crc32Constant("ICON_GADGET_SHIELD")},
    {3, 9, crc32Constant("ICON_GADGT_ITEM_FOLDER")},
    {3, 10, crc32Constant("ICON_GADGT_BLACK_BOX")},
    {3, 11, crc32Constant("ICON_GADGT_ITEM_FOLDER")},
    {5, 0, crc32Constant("ICON_TALK_BALLOON")},
    {6, 0, crc32Constant("ICON_VERSUS")},
    {7, 0, crc32Constant("ICON_LONG_RANGE_BOMB")},
    {9, 0, crc32Constant("ICON_JAMMING")},
    {10, 0, crc32Constant("ICON_OUTER_INFO")},
    {11, 0, crc32Constant("ICON_ZOC_EFFECT")},
    {12, 0, crc32Constant("ICON_INVASION")},
};

namespace {

// Returned by reference when a lookup misses, so it has to outlive the callers' references.
const MinimapIconDataRow kEmptyRow{};

constexpr std::uint32_t kRecordSize = 24;
constexpr std::uint32_t kIdentifierOffset = 0;
constexpr std::uint32_t kDrawPriOffset = 8;
constexpr std::uint32_t kListPriOffset = 12;
constexpr std::uint32_t kNameCrcOffset = 16;

}  // namespace

MinimapData::MinimapData() { dbFile.load(kPath); }

MinimapData::~MinimapData() { dbFile.release(false); }

void MinimapData::parse() {
  const std::uint8_t* table = dbFile.findTable(crc32Constant("IconData"));
  // Returning before the clear keeps the earlier rows together with the depths worked out from
  // them.
  if (!table) return;
  rows.clear();
  if (dbFile.hasRelocations()) {
    parseRecords(table);
  } else {
    parseCells(table);
  }
  // Has to follow the row reading, as it searches the new rows. A kind that lost its row goes back
  // to 0.0 here.
  for (std::int32_t i = 0; i < kKindCount; ++i) kindDepths_[i] = getIconDepthById(kKindTable.entries[i].nameId);
}

void MinimapData::parseCells(const std::uint8_t* table) {
  const std::int32_t identifier = dbFile.findColumn(table, crc32Constant("identifier"));
  const std::int32_t drawPri = dbFile.findColumn(table, crc32Constant("drawPri"));
  const std::int32_t listPri = dbFile.findColumn(table, crc32Constant("listPri"));
  const std::int32_t nameCrc = dbFile.findColumn(table, crc32Constant("nameCrc"));
  // Every getter is checked against the grid, so a column missing (-1) or a
  // row count larger than the cells read as empty cells.
  const std::int32_t count = dbFile.getRowCount(table);
  for (std::int32_t row = 0; row < count; ++row) {
    append(dbFile.getString(table, identifier, row), dbFile.getFloat(table, drawPri, row),
           dbFile.getInt(table, listPri, row), dbFile.getStringId(table, nameCrc, row));
  }
}

void MinimapData::parseRecords(const std::uint8_t* table) {
  // The listed offsets are those of the two text fields; the numbers at 8 and 12 are read
  // directly.
  const DbRecordTable records(dbFile, table, kRecordSize, {kIdentifierOffset, kNameCrcOffset});
  for (std::int32_t row = 0; row < records.rows(); ++row) {
    const char* name = records.text(row, kNameCrcOffset);
    append(records.text(row, kIdentifierOffset), records.f32(row, kDrawPriOffset), records.i32(row, kListPriOffset),
           name ? ovn::crc32String(name) : 0);
  }
}

void MinimapData::append(const char* identifier, float drawPri, std::int32_t listPri, std::uint32_t nameCrc) {
  MinimapIconDataRow row;
  const char* text = identifier ? identifier : "";
  if (text[0] != '\0') row.identifier.assignCStr(text);
  row.identifierId = ovn::crc32String(text);
  // Negated so that a higher drawPri gives a lower depth: drawPri 4 is stored as -4 and
  // getIconDepthById() returns -5004.
  row.depthKey = -drawPri;
  row.listPri = listPri;
  row.nameCrc = nameCrc;
  rows.push(row);
}

const MinimapIconDataRow* MinimapData::rowOf(std::uint32_t identifierId) const {
  // Id 0 is what getIdentifierIdByPair() gives for an unknown pair, so such a pair ends here
  // without a row. Among duplicate identifiers the first row wins.
  if (identifierId == 0) return nullptr;
  for (const MinimapIconDataRow& row : rows) {
    if (row.identifierId == identifierId) return &row;
  }
  return nullptr;
}

float MinimapData::getIconDepth(std::int32_t kindIndex) const {
  return kindIndex >= 0 && kindIndex < kKindCount ? kindDepths_[kindIndex] : 0.0f;
}

std::uint32_t MinimapData::getIdentifierIdByPair(std::int32_t category, std::int32_t subKind) {
  for (const PairEntry& entry : minimapIconPairTable) {
    if (entry.category == category && entry.subKind == subKind) return entry.nameId;
  }
  return 0;
}

std::int32_t MinimapData::getListPriority(std::int32_t category, std::int32_t subKind) const {
  const MinimapIconDataRow* row = rowOf(getIdentifierIdByPair(category, subKind));
  // A result of 0 can mean a missing row or a listPri of 0; isListed() tells the two apart.
  return row ? row->listPri : 0;
}

bool MinimapData::isListed(std::int32_t category, std::int32_t subKind) const {
  const MinimapIconDataRow* row = rowOf(getIdentifierIdByPair(category, subKind));
  return row && row->listPri >= 0;
}

const MinimapIconDataRow& MinimapData::findRow(std::uint32_t identifierId) const {
  const MinimapIconDataRow* row = rowOf(identifierId);
  return row ? *row : kEmptyRow;
}

float MinimapData::getIconDepthById(std::uint32_t identifierId) const {
  const MinimapIconDataRow* row = rowOf(identifierId);
  // The -5000 offset applies to found rows alone, so a miss gives plain 0.0 and not -5000.
  return row ? row->depthKey - 5000.0f : 0.0f;
}

const MinimapIconDataRow& MinimapData::getRow(std::uint32_t index) const {
  return index < rows.count() ? rows[index] : kEmptyRow;
}

}  // namespace vask
