#pragma once
// MinimapData: the per-kind drawing data of the minimap's icons, read from
// the keyed table file "resource/common/database/minimap/minimap_data.bin"
// (table "IconData": one row per icon kind), and the map layout values the
// minimap writes while it sets up a stage.
//
// Icon kinds are named by identifiers ("ICON_SECTOR" ...), known to the
// program in two forms: a kind index (0 to 26) and the (category,
// sub-kind) pair that every icon carries; both map to the name id of the
// identifier that keys the rows. The file may be of the cell layout
// (columns "identifier", "drawPri", "listPri", "nameCrc") or of the record
// layout (records of 24 bytes: identifier text at 0, f32 drawPri at 8, i32
// listPri at 12, nameCrc text at 16).
//
// Depths: an icon of a kind draws at -drawPri - 5000; a kind without a row
// (or any lookup before parse, or of a file that failed) at 0.0.
//
// Threads: the minimap's (the task tree's thread).

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace vask {

struct MinimapIconDataRow {
  ovn::SimpleString identifier;
  std::uint32_t identifierId = 0;  // name id of identifier
  float depthKey = 0.0f;           // -drawPri
  std::int32_t listPri = 0;        // negative: the kind is not listed
  std::uint32_t nameCrc = 0;
};

// One record of the minimap's per-area table; its content is the minimap's.
struct MinimapAreaRecord {
  std::uint8_t bytes[128] = {};
};

class MinimapData {
public:
  static constexpr const char* kPath = "resource/common/database/minimap/minimap_data.bin";
  static constexpr std::int32_t kKindCount = 27;
  static constexpr std::int32_t kPairCount = 20;
  // The kinds' identifiers by kind index.
  static constexpr const char* kKindNames[kKindCount] = {
      "ICON_MAP_BASE",        "ICON_SECTOR",          "ICON_CHARA_PLAYER",         "ICON_CHARA_HERO",
      "ICON_CHARA_PLANT",     "ICON_CHARA_AGGRESSOR", "ICON_CHARA_SUMMON_SOLDIER", "ICON_CHARA_GONDEN_RECON",
      "ICON_GADGT_VIRUS_SPRINKLER", "ICON_GADGET_SHIELD", "ICON_GADGT_ITEM_FOLDER", "ICON_GADGT_BLACK_BOX",
      "ICON_GADGT_WARP",      "ICON_EMPHASIS_GENERAL", "ICON_EMPHASIS_TARGET",     "ICON_JAMMING_GENERATE_AREA",
      "ICON_EMPHASIS_ESCORT", "ICON_MASTER_BASE",     "ICON_MAGIA_BASE",           "ICON_BLOODY_TEMPLE",
      "ICON_TALK_BALLOON",    "ICON_VERSUS",          "ICON_LONG_RANGE_BOMB",      "ICON_JAMMING",
      "ICON_OUTER_INFO",      "ICON_ZOC_EFFECT",      "ICON_INVASION"};
  struct KindEntry {
    std::int32_t kindIndex;
    std::uint32_t nameId;
  };
  struct PairEntry {
    std::int32_t category;
    std::int32_t subKind;
    std::uint32_t nameId;
  };
  // The kind indices and pairs with the name ids of their identifiers,
  // fixed when the program is built.
  static const KindEntry* const minimapIconKindTable;  // kKindCount entries
  static const PairEntry minimapIconPairTable[kPairCount];

  // Starts loading the file.
  MinimapData();
  virtual ~MinimapData();
  MinimapData(const MinimapData&) = delete;
  MinimapData& operator=(const MinimapData&) = delete;

  // DbBinaryFile::isLoading: true while the file loads, and once more after.
  bool isLoading() { return dbFile.isLoading(); }
  // Replaces the rows by those of table "IconData"; leaves them as they are
  // when the table is missing (a file that did not load has none).
  void parse();

  // -drawPri - 5000 of the kind's row; 0.0 for an index outside 0..26 or a
  // kind without a row.
  float getIconDepth(std::int32_t kindIndex) const;
  // The name id of the pair's identifier; 0 for a pair not in the table.
  static std::uint32_t getIdentifierIdByPair(std::int32_t category, std::int32_t subKind);
  // listPri of the pair's row; 0 without one.
  std::int32_t getListPriority(std::int32_t category, std::int32_t subKind) const;
  // The pair's row has listPri >= 0; false without one.
  bool isListed(std::int32_t category, std::int32_t subKind) const;
  // The first row of that identifier id, else an empty row (all 0).
  const MinimapIconDataRow& findRow(std::uint32_t identifierId) const;
  // depthKey - 5000 of that row; 0.0 without one.
  float getIconDepthById(std::uint32_t identifierId) const;

  std::uint32_t getRowCount() const { return rows.count(); }
  const MinimapIconDataRow& getRow(std::uint32_t index) const;

  ovn::DbBinaryFile dbFile;
  // Written by the minimap's stage set-up.
  ovn::SimpleString mapTextureName;
  float mapWidth = 0.0f;
  float mapHeight = 0.0f;
  float mapFrameSize = 0.0f;
  float mapScale = 1.0f;
  ovn::SimpleVector<MinimapAreaRecord> areaRecords;

private:
  // The first row of the id, or null; id 0 (no identifier) has none.
  const MinimapIconDataRow* rowOf(std::uint32_t identifierId) const;
  void parseCells(const std::uint8_t* table);
  void parseRecords(const std::uint8_t* table);
  void append(const char* identifier, float drawPri, std::int32_t listPri, std::uint32_t nameCrc);

  ovn::SimpleVector<MinimapIconDataRow> rows;
  // getIconDepth of each kind index, worked out whenever the rows are read
  // (the draws ask for it every frame).
  float kindDepths_[kKindCount] = {};
};

}  // namespace vask
