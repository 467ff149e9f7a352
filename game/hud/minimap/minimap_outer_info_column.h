#pragma once
// The minimap's outer-info column: short message panels beside the map,
// each on a line of the column and joined to its target (a unit, a sector
// or a gadget) on the map.
//
// MinimapOuterInfoPanel holds what the column places by: the panel's kind
// (0 character, 1 or 2 unit, 3 sector, 4 gadget), its common variant (0
// for the basic panels, 1..35 for the info-kind panels), variant, target
// id, line (-1 once closing), line offset (62 units a line moved), the
// closing, shown and jammed flags, and three anchors in screen units: the
// left anchor (the minimap's origin plus the panel's place, which is
// already scaled), the line anchor (the left anchor moved down by the line
// offset) and the target anchor (the origin plus the target point). Its
// look (texts, line art, animation) is not drawn here.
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

#include "engine/core/simple_vector.h"
#include "game/hud/minimap/minimap_icon.h"

namespace vask {

class IconCharaBase;
class IconCharaHero;
class IconGadgetBase;
class IconSectorColor;

class MinimapOuterInfoPanel : public MinimapIcon {
public:
  enum Kind : std::int32_t { kKindChara = 0, kKindUnit = 1, kKindUnitAlt = 2, kKindSector = 3, kKindGadget = 4 };
  static constexpr float kLineHeight = 62.0f;
  // The variant that gives way to any duplicate.
  static constexpr std::int32_t kYieldingVariant = 27;

  // place: the line's position (scaled, from the minimap's origin);
  // target: the target point (from the origin); shown from the start.
  MinimapOuterInfoPanel(std::int32_t kind, const float place[2], const float target[2], std::int32_t targetId,
                        std::int32_t line, std::int32_t variant, std::int32_t commonVariant = 0);

  // One line down (animated or not): line and offset grow.
  void addLine(bool animated);
  // One line up while the line is above 0.
  void removeLine(bool animated);
  // Leaves its line (-1) and hides.
  void close();

  void getLeftAnchor(float out[2]) const;
  void getLineAnchor(float out[2]) const;
  void getTargetAnchor(float out[2]) const;
  void setTargetPosition(const float target[2]) {
    target_[0] = target[0];
    target_[1] = target[1];
  }
  bool isEitherVisible() const { return visible_ != 0 || forcedVisible_ != 0; }
  // Shown, visible and not closing: the panels the layout passes arrange.
  bool isPlaced() const { return shown_ != 0 && isEitherVisible() && closing_ == 0; }
  bool sameTarget(const MinimapOuterInfoPanel& other) const {
    return kind_ == other.kind_ && targetId_ == other.targetId_;
  }

  std::int32_t getKind() const { return kind_; }
  std::int32_t getCommonVariant() const { return commonVariant_; }
  std::int32_t getVariant() const { return variant_; }
  void setVariant(std::int32_t variant) { variant_ = variant; }
  std::int32_t getTargetId() const { return targetId_; }
  std::int32_t getLine() const { return line_; }
  float getLineOffset() const { return lineOffset_; }
  bool isClosing() const { return closing_ != 0; }
  bool isShownFlag() const { return shown_ != 0; }
  void setShownFlag(bool on) { shown_ = on ? 1 : 0; }
  bool isJammed() const { return jammed_ != 0; }
  void setJammed(bool on) { jammed_ = on ? 1 : 0; }
  bool isHighlighted() const { return highlight_ != 0; }
  void setHighlight(bool on) { highlight_ = on ? 1 : 0; }
  std::int32_t getColourIndex() const { return colourIndex_; }
  void setColourIndex(std::int32_t index) { colourIndex_ = index; }
  bool hasArrow() const { return arrow_ != 0; }
  void setArrow(bool on) { arrow_ = on ? 1 : 0; }
  // The escort flag of sector panels, the flag argument of the area panels.
  bool getFlag() const { return flag_ != 0; }
  void setFlag(bool on) { flag_ = on ? 1 : 0; }
  bool getEscort() const { return escort_ != 0; }
  void setEscort(bool on) { escort_ = on ? 1 : 0; }
  // The last line move was animated.
  bool wasMoveAnimated() const { return moveAnimated_ != 0; }
  std::int32_t getCharacterKind() const { return characterKind_; }
  void setCharacterKind(std::int32_t kind) { characterKind_ = kind; }
  // Character panels: the unit's rate (0..1) and its display flag.
  float getRate() const { return rate_; }
  void setRate(float rate) { rate_ = rate; }
  bool getUnitFlag() const { return unitFlag_ != 0; }
  void setUnitFlag(bool on) { unitFlag_ = on ? 1 : 0; }
  // Gadget panels: the gadget's team values the panel shows.
  std::int32_t getTeamValue(std::uint32_t i) const { return teamValues_[i < 2 ? i : 0]; }
  void setTeamValues(std::int32_t a, std::int32_t b) {
    teamValues_[0] = a;
    teamValues_[1] = b;
  }

private:
  std::int32_t kind_;
  std::int32_t commonVariant_;
  std::int32_t variant_;
  std::int32_t targetId_;
  std::int32_t line_;
  float lineOffset_ = 0.0f;
  float target_[2];
  std::uint8_t closing_ = 0;
  std::uint8_t shown_ = 1;
  std::uint8_t jammed_ = 0;
  std::uint8_t highlight_ = 0;
  std::int32_t colourIndex_ = 0;
  std::uint8_t arrow_ = 0;
  std::uint8_t flag_ = 0;
  std::uint8_t escort_ = 0;
  std::uint8_t moveAnimated_ = 0;
  std::int32_t characterKind_ = -1;
  float rate_ = 1.0f;
  std::uint8_t unitFlag_ = 0;
  std::int32_t teamValues_[2] = {};
};

using MinimapOuterInfoList = ovn::SimpleVector<MinimapOuterInfoPanel*>;

class MinimapOuterInfoColumn {
public:
  static constexpr float kLineX = 1430.0f - 1684.0f;  // -254
  static constexpr float kLineY = 200.0f - 276.0f;    // -76
  static constexpr float kCellWidth = 100.0f;         // a quarter of 400
  static constexpr float kCellHeight = 120.0f;        // a quarter of 480
  // The line search's start without a graphics context.
  static constexpr float kDefaultRenderHeight = 1080.0f;
  // The colour row of a master's highlight.
  static constexpr std::int32_t kMasterColourIndex = 8;

  // panels: the current set's list; origin: the minimap's position_;
  // scale: its mapScale_.
  MinimapOuterInfoColumn(MinimapOuterInfoList& panels, const float origin[2], float scale);

  // The cell 0..15 of the 4 x 4 split of the plane around the origin.
  std::int32_t getScreenCell(float x, float y) const;

  // Lookups: the first match in list order, null without one. All but
  // findOuterInfo consider only the basic panels (common variant 0).
  MinimapOuterInfoPanel* findOuterInfo(std::int32_t targetId, std::int32_t kind) const;
  MinimapOuterInfoPanel* findCharaOuterInfo(std::int32_t unitId) const;
  MinimapOuterInfoPanel* findCharaOuterInfo(std::int32_t unitId, std::int32_t variant) const;
  MinimapOuterInfoPanel* findUnitOuterInfo(std::int32_t unitId) const;
  MinimapOuterInfoPanel* findUnitOuterInfo(std::int32_t unitId, std::int32_t variant) const;
  MinimapOuterInfoPanel* findSectorOuterInfo(std::int32_t sectorId) const;
  MinimapOuterInfoPanel* findSectorOuterInfo(std::int32_t sectorId, std::int32_t variant) const;

  // Closers mark the found panel finished; the update removes it.
  void closeSectorOuterInfo(std::int32_t sectorId);
  void closeCharaOuterInfo(std::int32_t unitId);
  void closeCharaOuterInfo(std::int32_t unitId, std::int32_t variant);
  void closeUnitOuterInfo(std::int32_t unitId, std::int32_t variant);
  // Every panel of kinds 0, 1 and 2 of the unit.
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

  // The sector's panel of a variant (escort: the sector's escortOn); none
  // without the sector's icon (null).
  MinimapOuterInfoPanel* showOuterInfoForArea(const IconSectorColor* sector, std::int32_t sectorId,
                                              std::int32_t variant, bool escort);
  // The area panel of kinds 1..14 (kind 3 makes variant 4, kind 4 variant
  // 3, the info-kind index that is also its common variant; the flag for
  // kinds 1, 2, 8, 11 to 14); a sector without an icon targets (0, 0).
  // Another kind makes nothing.
  MinimapOuterInfoPanel* showAreaKindOuterInfo(std::int32_t areaKind, const IconSectorColor* sector,
                                               std::int32_t sectorId);
  // A hero's panel for an info kind (the unit's first hero icon; nothing
  // without one, nor for a hostile hero in a jammed sector). Shadow heroes
  // (kinds 290..299) get a unit panel (info kind 0 none; 2, 13, 14 and 16
  // variants 0, 1, 2 and 5, any other 3); the others a character panel of
  // the info kind (19 becomes 18 for an ally, else 20 for a second-team
  // hero); a master's is highlighted in colour 8 with its arrow, the others
  // take the arrow flag, and info kinds 8 and 9 highlight a shrunk icon.
  MinimapOuterInfoPanel* showOuterInfo(const IconCharaHero* icon, std::int32_t unitId, std::int32_t infoKind,
                                       bool arrow);
  // The unit's character panel takes the info kind as its variant (and the
  // highlight of a shrunk icon, colour 8 for a master); without one a new
  // panel as showOuterInfo without arrow.
  MinimapOuterInfoPanel* showOrUpdateUnitOuterInfo(const IconCharaHero* icon, std::int32_t unitId,
                                                   std::int32_t infoKind);
  // A plant's unit panel: an existing one takes the variant; else a new one
  // from the unit's first plant icon (none without one or while its sector
  // is jammed).
  MinimapOuterInfoPanel* showPlantOuterInfo(const IconCharaBase* icon, std::int32_t unitId, std::int32_t variant);
  // An info-kind panel (500..518, variants 15..33) of a unit with a
  // character icon, at the icon while it shows, else at the minimap's
  // default place; an existing one of that variant only takes the shrunk
  // highlight. Kind 512 is a character panel, the others unit panels.
  MinimapOuterInfoPanel* showCommonOuterInfoChara(const IconCharaBase* icon, std::int32_t infoKind,
                                                  std::int32_t unitId, std::int32_t characterKind);
  // A gadget's info-kind panel (1000, index 34: its team and whether that
  // is the player's, which needs a player; 1001, index 35) at the icon's
  // place times the scale; another kind, or no icon or record, makes none.
  MinimapOuterInfoPanel* showCommonOuterInfoGadget(const IconGadgetBase* icon, std::int32_t infoKind,
                                                   std::int32_t handle);

  // A panel of kind on the line allocated for target (from the origin),
  // placed at that line's position, appended (the list's owner deletes it)
  // and the column relayouted; null when memory is exhausted.
  MinimapOuterInfoPanel* createPanel(const char* tag, std::int32_t kind, const float target[2],
                                     std::int32_t targetId, std::int32_t variant, std::int32_t commonVariant);

  // The five layout passes in order.
  void relayoutOuterInfos();
  void alignDuplicateOuterInfos();
  void dedupeOuterInfos();
  void separateOuterInfoLines();
  void resolveOuterInfoOverlaps();
  void compactOuterInfoLines();

private:
  MinimapOuterInfoPanel* findBasic(std::int32_t targetId, std::int32_t kindLow, std::int32_t kindHigh,
                                   bool anyVariant, std::int32_t variant) const;
  // The indexes of the panels grouped by kind and target, each group in
  // list order.
  std::vector<std::uint32_t> groupedByTarget() const;
  // Moves p by lines (positive down), one line at a time.
  static void moveLines(MinimapOuterInfoPanel& p, std::int32_t lines, bool animated);
  std::uint32_t count() const { return panels_.count(); }
  MinimapOuterInfoPanel* at(std::uint32_t i) const { return panels_[i]; }

  MinimapOuterInfoList& panels_;
  float origin_[2];
  float scale_;
};

}  // namespace vask
