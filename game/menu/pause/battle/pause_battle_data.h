#pragma once
// What the battle pause pages show, taken from the minimap HUD and the
// pause menu task: the sector records of the battle details and the sector
// details, their status codes and names, the looks of the sector list's
// rows and character icons, the map legend, the zone-of-control lines, and
// the top page's clock and mission counters. Plain data and functions, so
// the pages and their views only write the results into their layouts.
//
// Everything read here is outside input (stage data, battle messages):
// an index at or past a record count is skipped, never read; a rate that
// is not finite counts 0 before it is clamped; a time that is not finite
// shows 59:59.
//
// Threads: the pause pages' task thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/menu/pause/ingame_pause_menu_task.h"

namespace vask {

class MinimapHud;

// One sector as the detail pages show it.
struct SectorDetailEntry {
  std::int32_t sectorIndex = 0;
  ovn::SimpleStringWide name;
  std::int32_t level = 0;
  std::uint8_t inBattle = 0;
  std::uint8_t masked = 0;
  std::int32_t owner = 1;
  std::uint8_t destination = 0;
  std::uint8_t escort = 0;
  float rate = 1.0f;
  float enemyRate = 1.0f;
  std::int32_t statusA = 0;
  std::int32_t statusB = 0;
  float mapPosition[2] = {0.0f, 0.0f};
  ovn::SimpleVector<PauseUnitEntry> allies;
  ovn::SimpleVector<PauseUnitEntry> enemies;
};

namespace pauseBattle {

inline constexpr std::int32_t kNamedSectors = 14;
inline constexpr float kRateLow = 0.45f;
inline constexpr float kRateMiddle = 0.75f;

// A rate for the gauges and tests: not finite counts 0, then [0, 1].
float clampRate(float rate);
// Status codes 0 none, 1 in battle, 2 struggling, 3 pinch, 4 fall, from
// the entry's in-battle flag, rates, owner and mask.
void computeStatus(SectorDetailEntry& entry);
// "SYS_COMMON_index_inbattle" .. "SYS_COMMON_index_fall" for 1 .. 4; null
// for any other code (an empty text).
const char* statusTextKey(std::int32_t code);
// The name key of a sector: "SYS_COMMON_index_sector_num_a" .. "_n" for 0
// to 13, "SYS_COMMON_unknown_1" for a masked sector whose icon is not
// marked closed (when unknownWhenMasked); null (text id 0) otherwise.
const char* sectorNameKey(std::int32_t index, bool maskedNotClosed);
// The outer-info text that names a character by its role (the minimap's
// outer-info message of its unit id): 16, 23, 28, 29, 31 and 32; null for
// any other role (the character keeps its own name).
const char* roleTextKey(std::int32_t role);
// The game task's player character's life over its maximum (0 when the
// maximum is not positive or not finite); false, ratio untouched, without a
// game task, a player or a status record of it.
bool readPlayerLife(float& ratio);

// Where the characters of the detail pages come from.
struct CharacterSources {
  const IngamePauseMenuTask* pause = nullptr;
  // The sector details page: special units not shown go to these lists
  // (the battle details page leaves them out: both null).
  ovn::SimpleVector<PauseUnitEntry>* hiddenAllies = nullptr;
  ovn::SimpleVector<PauseUnitEntry>* hiddenEnemies = nullptr;
  // The sector details page's player life ratio; null: not read.
  float* playerLife = nullptr;
  // The player character with a status record exists (the sector details
  // page stops after the player's records without one).
  bool playerHasStatus = true;
};

// The record of sector index n of the minimap: false (entry untouched)
// for an index at or past the sector count. masked hides the owner side,
// level and rates (owner 1, rates 1); the characters of the sector follow
// (sources), then the status codes. The name is left to the caller.
bool readSector(MinimapHud& hud, std::int32_t n, const CharacterSources& sources, SectorDetailEntry& entry);
// Every sector of the minimap in order (the battle details' snapshot).
void gatherSectors(MinimapHud* hud, const IngamePauseMenuTask* pause, ovn::SimpleVector<SectorDetailEntry>& out);

// ---- The sector list's looks ----

struct SectorRowLook {
  bool rankShown = false;
  bool gaugeShown[3] = {false, false, false};
  float gaugeFrame[3] = {25.0f, 25.0f, 25.0f};
  bool statusShown = false;
  std::int32_t status[2] = {0, 0};
  bool markShown = false;
  const char* markKey = nullptr;
  std::uint32_t markColour = 0;        // packed ARGB
  std::uint32_t rowColour = 0;         // packed ARGB
  std::uint32_t ownGaugeColour = 0;    // gauges 0 and 2
  std::uint32_t otherGaugeColour = 0;  // gauge 1
};
SectorRowLook rowLook(const SectorDetailEntry& entry);

struct SectorIconLook {
  bool baseIcon = false;      // the minimap's base icon image, else a character icon
  std::int32_t textureIndex = 0;  // base icon index or character kind
  std::int32_t atlasCell = -1;    // -1: the whole image
  float size = 48.0f;
  std::uint32_t colour = 0xFFFFFFFFu;
  bool frameShown = true;
  bool unchanged = false;     // the layout keeps what it shows
};
// The battle details list (sizeScale 1: 48 and 96) and the sector details
// rows (64 and 128 sizes pass their own).
SectorIconLook enemyIconLook(std::int32_t kind, float normalSize, float largeSize);
SectorIconLook allyIconLook(std::int32_t kind, float normalSize, bool detailsRow);

// ---- The map legend ----

struct IconLegendEntry {
  std::int32_t category = 0;
  ovn::SimpleStringWide name;
  std::int32_t atlasCell = 20;
  float uv[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::uint8_t pair = 0;
  std::uint8_t altAtlas = 0;
  std::uint32_t colour = 0xFFFFFFFFu;
};
inline constexpr std::int32_t kLegendCategories = 18;
inline constexpr std::int32_t kLegendRows = 14;
// The legend of the minimap's current icons and named markers, sorted by
// category; empty without the minimap or the text database.
void buildLegend(const MinimapHud* hud, ovn::SimpleVector<IconLegendEntry>& out);
void atlasRect(std::int32_t cell, float out[4]);

// ---- Zone of control ----

struct ZocSectorRecord {
  std::int32_t sectorIndex = 0;
  std::uint32_t sectorId = 0;
  float mapPosition[2] = {0.0f, 0.0f};
  std::uint8_t ownSide = 0;
  std::int32_t level = 0;
  std::uint8_t visible = 0;
};
struct ZocLinePair {
  std::int32_t first = 0;
  std::int32_t second = 0;
};
inline constexpr float kZocRedDepth = -10010.0f;
inline constexpr float kZocBlueDepth = -10012.0f;
inline constexpr float kZocBadgeDepth = -10020.0f;
void readZocRecord(MinimapHud& hud, std::int32_t index, ZocSectorRecord& out);
// One line per neighbouring pair (first < second), only for neighbours
// that name a record; a neighbour index at or past the count is skipped.
void buildZocPairs(MinimapHud& hud, const ovn::SimpleVector<ZocSectorRecord>& records,
                   ovn::SimpleVector<ZocLinePair>& out);
bool isZocLineBlue(const ZocSectorRecord& a, const ZocSectorRecord& b);

// ---- The top page ----

// Whole seconds capped at 3599 (59:59); not finite or beyond shows 59:59,
// below 0 shows 00:00.
void clockOf(float seconds, std::int32_t& minutes, std::int32_t& secondsOut);

struct MissionCounterLook {
  bool shown = false;
  bool pairShown = false;    // left, slash, right
  bool remainShown = false;  // the number
  bool remainCaption = false;
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t remain = 0;
};
MissionCounterLook missionCounters(std::int32_t kind, std::int32_t countA, std::int32_t countB);

}  // namespace pauseBattle
}  // namespace vask
