#pragma once
// The minimap's outer-info column: short message panels beside the map,
// each on a line of the column and joined to its target (a unit, a sector
// or a gadget) on the map.
//
// The panels are MinimapOuterInfoPanel objects (see the kinds): the column
// places them by their type (0 character, 1 or 2 shadow hero, 3 area, 4
// gadget), their kind (0 for the message panels, 1..35 for the kinds),
// their message, key (a unit, sector or gadget id), row, enabled flag and
// closing state, and by their row position (the left position with any
// pending slide applied) and right position (the target point), both in
// screen units.
//
// MinimapOuterInfoColumn works on a set's panel list (in creation order;
// the list owns nothing of the column): line n sits at (s x -254, n x 62 +
// s x -76) from the origin, s the map's display scale; a new panel takes
// the line of the highest panel whose target is not before it in screen
// cell order, pushing that one and those below down; relayout runs five
// passes (align duplicates onto one line, leave the last visible duplicate
// shown, separate panels sharing a line, exchange lines of crossing
// connectors, close empty lines).
//
// Threads: the minimap's passes.

#include <cstdint>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/simple_vector.h"
#include "game/hud/minimap/minimap_outer_info_panel.h"

namespace vask {

class IconCharaBase;
class IconCharaHero;
class IconGadgetBase;
class IconSectorColor;

using MinimapOuterInfoList = ovn::SimpleVector<MinimapOuterInfoPanel*>;

class MinimapOuterInfoColumn {
public:
  static constexpr float kLineX = 1430.0f - 1684.0f;  // -254
  static constexpr float kLineY = 200.0f - 276.0f;    // -76
  static constexpr float kCellWidth = 100.0f;         // a quarter of 400
  static constexpr float kCellHeight = 120.0f;        // a quarter of 480
  // The line search's start without a graphics context.
  static constexpr float kDefaultRenderHeight = 1080.0f;
  // The badge of a master's panel.
  static constexpr std::int32_t kMasterBadgeKind = 8;

  // panels: the current set's list; origin: the minimap's position_;
  // scale: its mapScale_.
  MinimapOuterInfoColumn(MinimapOuterInfoList& panels, const float origin[2], float scale);

  // The cell 0..15 of the 4 x 4 split of the plane around the origin.
  std::int32_t getScreenCell(float x, float y) const;

  // Lookups: the first match in list order, null without one. All but
  // findOuterInfo consider only the message panels (kind 0); a message
  // argument matches the panel's message.
  MinimapOuterInfoPanel* findOuterInfo(std::int32_t key, std::uint32_t type) const;
  MinimapOuterInfoPanel* findCharaOuterInfo(std::int32_t unitId) const;
  MinimapOuterInfoPanel* findCharaOuterInfo(std::int32_t unitId, std::int32_t message) const;
  MinimapOuterInfoPanel* findUnitOuterInfo(std::int32_t unitId) const;
  MinimapOuterInfoPanel* findUnitOuterInfo(std::int32_t unitId, std::int32_t message) const;
  MinimapOuterInfoPanel* findSectorOuterInfo(std::int32_t sectorId) const;
  MinimapOuterInfoPanel* findSectorOuterInfo(std::int32_t sectorId, std::int32_t message) const;

  // Closers mark the found panel removable; the update removes it.
  void closeSectorOuterInfo(std::int32_t sectorId);
  void closeCharaOuterInfo(std::int32_t unitId);
  void closeCharaOuterInfo(std::int32_t unitId, std::int32_t message);
  void closeUnitOuterInfo(std::int32_t unitId, std::int32_t message);
  // Every panel of types 0, 1 and 2 of the unit.
  void closeUnitOuterInfos(std::int32_t unitId);

  void getOuterInfoLinePosition(std::int32_t line, float out[2]) const;
  bool isOuterInfoLineFree(std::int32_t line) const;
  // Every panel below line moves up one line (nothing for a negative line).
  void shiftOuterInfosUp(std::int32_t line);
  // Every panel on line or below moves down one line.
  void shiftOuterInfosDown(std::int32_t line);
  // The line for a new panel whose target point is (x, y), the panels from
  // it down moved down.
  std::int32_t allocateOuterInfoLine(float x, float y);

  // The sector's area panel of a message (persistent: the sector's
  // escortOn), closing by itself; none without the sector's icon (null).
  MinimapOuterInfoPanel* showOuterInfoForArea(const IconSectorColor* sector, std::int32_t sectorId,
                                              std::int32_t message, bool escort);
  // The area kind panel of requests 1..14 (request 3 makes kind 4, 4 kind
  // 3), closing by itself for requests 1, 2, 8 and 11 to 14; a sector
  // without an icon targets (0, 0). Another request makes nothing.
  MinimapOuterInfoPanel* showAreaKindOuterInfo(std::int32_t areaKind, const IconSectorColor* sector,
                                               std::int32_t sectorId);
  // A hero's panel for an info kind (the unit's first hero icon; nothing
  // without one, nor for a hostile hero in a jammed sector). Shadow heroes
  // (kinds 290..299) get a shadow panel closing by itself (info kind 0
  // none; 2, 13, 14 and 16 messages 0, 1, 2 and 5, any other 3); the others
  // a character panel of the info kind as its message (19 becomes 18 for an
  // ally, else 20 for a second-team hero); a master's shows badge 8 and its
  // gauge, the others the gauge with the arrow flag, and info kinds 8 and 9
  // the badge of a shrunk icon.
  MinimapOuterInfoPanel* showOuterInfo(const IconCharaHero* icon, std::int32_t unitId, std::int32_t infoKind,
                                       bool arrow);
  // The unit's character panel takes the info kind as its message (and the
  // badge of a shrunk icon, kind 8 for a master); without one a new panel
  // as showOuterInfo without arrow.
  MinimapOuterInfoPanel* showOrUpdateUnitOuterInfo(const IconCharaHero* icon, std::int32_t unitId,
                                                   std::int32_t infoKind);
  // A plant's shadow panel: an existing one takes the message; else a new
  // one from the unit's first plant icon (none without one or while its
  // sector is jammed).
  MinimapOuterInfoPanel* showPlantOuterInfo(const IconCharaBase* icon, std::int32_t unitId, std::int32_t message);
  // A character kind panel (requests 500..518, kinds 15..33) of a unit with
  // a character icon, at the icon while it shows, else at the minimap's
  // default place; an existing one of that kind only takes the shrunk
  // badge. Kind 27 names the character, closing by itself for shadow heroes
  // and character 605.
  MinimapOuterInfoPanel* showCommonOuterInfoChara(const IconCharaBase* icon, std::int32_t infoKind,
                                                  std::int32_t unitId, std::int32_t characterKind);
  // A gadget's kind panel (1000, kind 34: its owner side, whether that is
  // the player's, which needs a player, and its class; 1001, kind 35) at
  // the icon's place times the scale; another request, or no icon or
  // record, makes none.
  MinimapOuterInfoPanel* showCommonOuterInfoGadget(const IconGadgetBase* icon, std::int32_t infoKind,
                                                   std::int32_t handle);

  // A panel made by make (block, row position, row) on the row allocated
  // for target (from the origin), appended (the list's owner deletes it)
  // and the column relayouted; null when memory is exhausted.
  template <class Panel, class Make>
  Panel* createPanel(const char* tag, const float target[2], Make make) {
    void* block = ovn::memory::allocateAligned(alignof(Panel), sizeof(Panel), tag, 0);
    if (!block) return nullptr;
    const std::int32_t line = allocateOuterInfoLine(target[0], target[1]);
    float place[2];
    getOuterInfoLinePosition(line, place);
    Panel* panel = make(block, place, line);
    panels_.setGrowth(2.0f);
    panels_.push(panel);
    relayoutOuterInfos();
    return panel;
  }

  // The kind 27 panels give way to any duplicate.
  static constexpr std::int32_t kYieldingKind = 27;

  // The five layout passes in order.
  void relayoutOuterInfos();
  void alignDuplicateOuterInfos();
  void dedupeOuterInfos();
  void separateOuterInfoLines();
  void resolveOuterInfoOverlaps();
  void compactOuterInfoLines();

private:
  MinimapOuterInfoPanel* findBasic(std::int32_t key, std::uint32_t typeLow, std::uint32_t typeHigh,
                                   bool anyMessage, std::int32_t message) const;
  // The indexes of the panels grouped by type and key, each group in
  // list order.
  std::vector<std::uint32_t> groupedByTarget() const;
  // Moves p by lines (positive down), one line at a time; an animated move
  // slides.
  static void moveLines(MinimapOuterInfoPanel& p, std::int32_t lines, bool animated);
  std::uint32_t count() const { return panels_.count(); }
  MinimapOuterInfoPanel* at(std::uint32_t i) const { return panels_[i]; }

  MinimapOuterInfoList& panels_;
  float origin_[2];
  float scale_;
};

}  // namespace vask
