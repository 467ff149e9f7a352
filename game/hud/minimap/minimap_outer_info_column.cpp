/*
 * Creates, finds and lays out the information panels listed beside the minimap, each holding a
 * numbered line and pointing at a target on the map. The show methods choose a panel class from
 * the request and build it through createPanel; the find and close methods search the shared list
 * by key, type, kind and message. allocateOuterInfoLine picks a new panel's line from its target's
 * place and pushes the panels from there on down. relayoutOuterInfos then runs five passes in a
 * fixed order that merge duplicates, spread shared lines, uncross connectors and close gaps. The
 * column works on a list it holds by reference, and entries of that list may be null.
 */
#include "game/hud/minimap/minimap_outer_info_column.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/render/device/graphics_context.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_gadget.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_outer_info_kinds.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/game_task.h"
#include "game/ui/hud_utility.h"

namespace vask {

namespace {

// The passes that move panels until nothing changes stop after this many
// moves: a list the column did not lay out itself (lines far apart or
// crossing in cycles) must not keep a frame.
constexpr std::int32_t kMaxMoves = 4096;

using Panel = MinimapOuterInfoPanel;

bool isShadowType(std::uint32_t type) { return type == Panel::kTypeShadow || type == Panel::kTypeShadowPlant; }

}  // namespace

// ---- MinimapOuterInfoColumn -----------------------------------------------------------

MinimapOuterInfoColumn::MinimapOuterInfoColumn(MinimapOuterInfoList& panels, const float origin[2], float scale)
    : panels_(panels), origin_{origin[0], origin[1]}, scale_(scale) {}

// The cells form a 4 x 4 grid around the origin, numbered row after row from 0 to 15, with the
// outer columns and rows open-ended. A point exactly on the origin has dx = dy = 0, so column 2,
// row 2 and cell 2 + 4 x 2 = 10. A point on a border belongs to the cell after it.
std::int32_t MinimapOuterInfoColumn::getScreenCell(float x, float y) const {
  const float dx = x - origin_[0];
  const float dy = y - origin_[1];
  const std::int32_t column = dx < -kCellWidth ? 0 : dx < 0.0f ? 1 : dx < kCellWidth ? 2 : 3;
  const std::int32_t row = dy < -kCellHeight ? 0 : dy < 0.0f ? 1 : dy < kCellHeight ? 2 : 3;
  return column + 4 * row;
}

// Unlike findBasic this does not look at the kind, so panels of the showCommon methods can match
// as well.
MinimapOuterInfoPanel* MinimapOuterInfoColumn::findOuterInfo(std::int32_t key, std::uint32_t type) const {
  for (MinimapOuterInfoPanel* p : panels_) {
    if (p && p->getType() == type && p->getKey() == key) return p;
  }
  return nullptr;
}

MinimapOuterInfoPanel* MinimapOuterInfoColumn::findBasic(std::int32_t key, std::uint32_t typeLow,
                                                         std::uint32_t typeHigh, bool anyMessage,
                                                         std::int32_t message) const {
  // Panels of a kind other than 0 are skipped, even with the same key and type. Both type bounds
  // are inclusive, message is ignored when anyMessage is set, and the first match in list order
  // wins. A closing panel still matches.
  for (MinimapOuterInfoPanel* p : panels_) {
    if (!p || p->getKind() != 0 || p->getKey() != key) continue;
    if (p->getType() < typeLow || p->getType() > typeHigh) continue;
    if (anyMessage || p->getMessage() == message) return p;
  }
  return nullptr;
}

MinimapOuterInfoPanel* MinimapOuterInfoColumn::findCharaOuterInfo(std::int32_t unitId) const {
  return findBasic(unitId, Panel::kTypeChara, Panel::kTypeChara, true, 0);
}
MinimapOuterInfoPanel* MinimapOuterInfoColumn::findCharaOuterInfo(std::int32_t unitId, std::int32_t message) const {
  return findBasic(unitId, Panel::kTypeChara, Panel::kTypeChara, false, message);
}
MinimapOuterInfoPanel* MinimapOuterInfoColumn::findUnitOuterInfo(std::int32_t unitId) const {
  // The range covers both shadow types, so the two constants have to stay neighbours in this
  // order: a type value placed between them would match too.
  return findBasic(unitId, Panel::kTypeShadow, Panel::kTypeShadowPlant, true, 0);
}
MinimapOuterInfoPanel* MinimapOuterInfoColumn::findUnitOuterInfo(std::int32_t unitId, std::int32_t message) const {
  return findBasic(unitId, Panel::kTypeShadow, Panel::kTypeShadowPlant, false, message);
}
MinimapOuterInfoPanel* MinimapOuterInfoColumn::findSectorOuterInfo(std::int32_t sectorId) const {
  return findBasic(sectorId, Panel::kTypeArea, Panel::kTypeArea, true, 0);
}
MinimapOuterInfoPanel* MinimapOuterInfoColumn::findSectorOuterInfo(std::int32_t sectorId,
                                                                   std::int32_t message) const {
  return findBasic(sectorId, Panel::kTypeArea, Panel::kTypeArea, false, message);
}

void MinimapOuterInfoColumn::closeSectorOuterInfo(std::int32_t sectorId) {
  // Sets the finished flag on the first match and leaves the panel in the list; with no match
  // nothing happens.
  if (MinimapOuterInfoPanel* p = findSectorOuterInfo(sectorId)) p->setFinished(true);
}
void MinimapOuterInfoColumn::closeCharaOuterInfo(std::int32_t unitId) {
  if (MinimapOuterInfoPanel* p = findCharaOuterInfo(unitId)) p->setFinished(true);
}
void MinimapOuterInfoColumn::closeCharaOuterInfo(std::int32_t unitId, std::int32_t message) {
  if (MinimapOuterInfoPanel* p = findCharaOuterInfo(unitId, message)) p->setFinished(true);
}
void MinimapOuterInfoColumn::closeUnitOuterInfo(std::int32_t unitId, std::int32_t message) {
  if (MinimapOuterInfoPanel* p = findUnitOuterInfo(unitId, message)) p->setFinished(true);
}
void MinimapOuterInfoColumn::closeUnitOuterInfos(std::int32_t unitId) {
  for (MinimapOuterInfoPanel* p : panels_) {
    if (!p || p->getKey() != unitId) continue;
    // Keys of different types can be the same number (an area panel's key is a sector id), so the
    // type has to be tested too. The loop goes on after a match, since a unit can have several
    // panels.
    if (p->getType() == Panel::kTypeChara || isShadowType(p->getType())) p->setFinished(true);
  }
}

// ---- Lines ------------------------------------------------------------------------------

void MinimapOuterInfoColumn::getOuterInfoLinePosition(std::int32_t line, float out[2]) const {
  out[0] = scale_ * kLineX;
  out[1] = static_cast<float>(line) * MinimapOuterInfoPanel::kRowPitch + scale_ * kLineY;
}

bool MinimapOuterInfoColumn::isOuterInfoLineFree(std::int32_t line) const {
  for (const MinimapOuterInfoPanel* p : panels_) {
    // A panel that is closing or not placed still holds its line here, whereas
    // compactOuterInfoLines counts placed panels alone.
    if (p && p->getRow() == line) return false;
  }
  return true;
}

void MinimapOuterInfoColumn::shiftOuterInfosUp(std::int32_t line) {
  if (line < 0) return;
  for (MinimapOuterInfoPanel* p : panels_) {
    if (p && p->getRow() > line) p->removeLine(true);
  }
}

void MinimapOuterInfoColumn::shiftOuterInfosDown(std::int32_t line) {
  for (MinimapOuterInfoPanel* p : panels_) {
    if (p && p->getRow() >= line) p->addLine(true);
  }
}

std::int32_t MinimapOuterInfoColumn::allocateOuterInfoLine(float x, float y) {
  const std::int32_t cell = getScreenCell(x, y);
  // When no panel's target comes after the new one, the line is the list's length, below the
  // others of a compact list.
  std::int32_t line = static_cast<std::int32_t>(count());
  // Starting from the render height keeps a panel anchored below the screen from giving its line.
  float best = kDefaultRenderHeight;
  if (ovn::GraphicsContext::getInstance()) {
    best = static_cast<float>(ovn::readSetting(ovn::GraphicsContext::getSettings().renderHeight));
  }
  for (const MinimapOuterInfoPanel* p : panels_) {
    if (!p) continue;
    float target[2];
    p->getRightPosition(target);
    // A target of exactly (0, 0) ends the scan, so panels later in the list have no say in the
    // line. showAreaKindOuterInfo passes that target when it has no sector.
    if (target[0] == 0.0f && target[1] == 0.0f) break;
    const std::int32_t other = getScreenCell(target[0], target[1]);
    // A panel with the same cell and the same y is not skipped, so the new panel goes above it.
    if (other < cell || (other == cell && target[1] < y)) continue;
    float anchor[2];
    p->getRowPosition(anchor);
    if (anchor[1] <= best) {
      line = p->getRow();
      best = anchor[1];
    }
  }
  // The line is emptied before it is returned, so calling this without then placing a panel there
  // leaves a gap.
  shiftOuterInfosDown(line);
  return line;
}

// ---- Entry points ---------------------------------------------------------------------

MinimapOuterInfoPanel* MinimapOuterInfoColumn::showOuterInfoForArea(const IconSectorColor* sector,
                                                                    std::int32_t sectorId, std::int32_t message,
                                                                    bool escort) {
  if (!sector) return nullptr;
  float target[2];
  sector->getMapCentre(target);
  // The lambda constructs the panel in the block createPanel hands it, at the place and line given
  // with it. It captures locals by reference, so it must not be kept beyond this call; the same
  // holds for the other show methods.
  return createPanel<MinimapOuterInfoAreaPanel>(
      "MinimapHud::showOuterInfoForArea", target, [&](void* block, const float place[2], std::int32_t line) {
        return new (block) MinimapOuterInfoAreaPanel(place, target, sectorId, line, message, true, escort, false);
      });
}

MinimapOuterInfoPanel* MinimapOuterInfoColumn::showAreaKindOuterInfo(std::int32_t areaKind,
                                                                     const IconSectorColor* sector,
                                                                     std::int32_t sectorId) {
  const std::int32_t kind = MinimapOuterInfoAreaKind::kindOfRequest(areaKind);
  if (kind == 0) return nullptr;
  // A null sector is accepted here, unlike in showOuterInfoForArea: the panel is then made with
  // target (0, 0).
  float target[2] = {0.0f, 0.0f};
  if (sector) sector->getMapCentre(target);
  // Requests 1, 2, 8 and everything from 11 up close by themselves: 7 gives false, 12 gives true.
  const bool autoClose = areaKind == 1 || areaKind == 2 || areaKind == 8 || areaKind >= 11;
  return createPanel<MinimapOuterInfoAreaKind>(
      "MinimapHud::showOuterInfoForArea", target, [&](void* block, const float place[2], std::int32_t line) {
        return new (block) MinimapOuterInfoAreaKind(kind, place, target, line, sectorId, autoClose);
      });
}

MinimapOuterInfoPanel* MinimapOuterInfoColumn::showOuterInfo(const IconCharaHero* icon, std::int32_t unitId,
                                                             std::int32_t infoKind, bool arrow) {
  // An allied icon gets its panel even while filtered; any other icon gets none then.
  if (!icon || (!icon->isAlly() && icon->isFiltered())) return nullptr;
  const char* tag = "MinimapHud::showOuterInfo";
  const std::int32_t kind = icon->getCharacterKind();
  const float* at = icon->getPosition();
  if (isShadowHeroId(kind)) {
    if (infoKind == 0) return nullptr;
    // Shadow panels number their messages differently: 2, 13, 14 and 16 become 0, 1, 2 and 5, and
    // the rest become 3, so a request of 8 shows message 3.
    const std::int32_t message =
        infoKind == 2 ? 0 : infoKind == 13 ? 1 : infoKind == 14 ? 2 : infoKind == 16 ? 5 : 3;
    return createPanel<MinimapOuterInfoShadowPanel>(tag, at, [&](void* block, const float place[2], std::int32_t line) {
      return new (block) MinimapOuterInfoShadowPanel(place, at, unitId, line, message, true, false, kind);
    });
  }
  // Request 19 depends on the icon: 18 for an ally, else 20 with the second flag set, else 19.
  // This has to come before createPanel, whose lambda reads infoKind by reference.
  if (infoKind == 19) infoKind = icon->isAlly() ? 18 : icon->getSecondFlag() ? 20 : 19;
  MinimapOuterInfoPanel* panel =
      createPanel<MinimapOuterInfoCharaPanel>(tag, at, [&](void* block, const float place[2], std::int32_t line) {
        return new (block) MinimapOuterInfoCharaPanel(place, at, unitId, line, infoKind, icon->isAlly(), false, false,
                                                      kind, icon->getUnitFlag());
      });
  if (!panel) return nullptr;
  // A master character gets the badge and the gauge whatever arrow says; for the others arrow
  // decides on the gauge.
  if (isMasterCharaId(kind)) {
    panel->setBadgeVisible(true);
    panel->setBadgeKind(kMasterBadgeKind);
    panel->setGaugeVisible(true);
  } else if (arrow) {
    panel->setGaugeVisible(true);
  }
  if ((infoKind == 8 || infoKind == 9) && icon->isShrunk()) panel->setBadgeVisible(true);
  return panel;
}

MinimapOuterInfoPanel* MinimapOuterInfoColumn::showOrUpdateUnitOuterInfo(const IconCharaHero* icon,
                                                                         std::int32_t unitId, std::int32_t infoKind) {
  if (MinimapOuterInfoPanel* panel = findCharaOuterInfo(unitId)) {
    // An existing panel is updated even with a null icon, which a new panel does need. The badge
    // is switched on here but not off, so it stays after the icon stops being shrunk.
    panel->setMessage(infoKind);
    if (icon && icon->isShrunk()) {
      panel->setBadgeVisible(true);
      if (isMasterCharaId(icon->getCharacterKind())) panel->setBadgeKind(kMasterBadgeKind);
    }
    return panel;
  }
  return showOuterInfo(icon, unitId, infoKind, false);
}

MinimapOuterInfoPanel* MinimapOuterInfoColumn::showPlantOuterInfo(const IconCharaBase* icon, std::int32_t unitId,
                                                                  std::int32_t message) {
  // The search ignores the message, so one plant panel per unit is reused and takes the new
  // message, even when the icon is null or filtered.
  if (MinimapOuterInfoPanel* panel = findUnitOuterInfo(unitId)) {
    panel->setMessage(message);
    return panel;
  }
  // A plant icon is never allied: a jammed sector hides it.
  if (!icon || icon->isFiltered()) return nullptr;
  const float* at = icon->getPosition();
  const std::int32_t kind = icon->getCharacterKind();
  return createPanel<MinimapOuterInfoShadowPanel>(
      "MinimapHud::showOuterInfo", at, [&](void* block, const float place[2], std::int32_t line) {
        return new (block) MinimapOuterInfoShadowPanel(place, at, unitId, line, message, true, false, kind);
      });
}

MinimapOuterInfoPanel* MinimapOuterInfoColumn::showCommonOuterInfoChara(const IconCharaBase* icon,
                                                                        std::int32_t infoKind, std::int32_t unitId,
                                                                        std::int32_t characterKind) {
  if (!icon || infoKind < 500 || infoKind > 518) return nullptr;
  // Requests 500 to 518 map onto kinds 15 to 33, so 512 gives kind 27 and 518 gives kind 33, the
  // two with classes of their own below.
  const std::int32_t kind = infoKind - 485;
  for (MinimapOuterInfoPanel* p : panels_) {
    // A repeated request for the same unit and kind keeps the panel and its line, and refreshes
    // the badge alone.
    if (p && p->getKey() == unitId && p->getKind() == kind) {
      p->setBadgeVisible(icon->isShrunk());
      return p;
    }
  }
  // An icon that is not shown still gets a panel, which points at the minimap's default position.
  float target[2] = {MinimapHud::kDefaultPosition[0], MinimapHud::kDefaultPosition[1]};
  if (icon->isShown()) {
    target[0] = icon->getPosition()[0];
    target[1] = icon->getPosition()[1];
  }
  // 502 sets the flag for any icon, 500, 501 and 518 clear it for any icon, and the remaining
  // requests set it for allies.
  const bool flag = infoKind == 502 || (infoKind != 500 && infoKind != 501 && infoKind != 518 && icon->isAlly());
  const char* tag = "MinimapHud::showCommonOuterInfoChara";
  MinimapOuterInfoPanel* panel = nullptr;
  if (kind == 27) {
    const bool autoClose = isShadowHeroId(characterKind) || characterKind == 605;
    panel = createPanel<MinimapOuterInfoCharaNameKind>(
        tag, target, [&](void* block, const float place[2], std::int32_t line) {
          return new (block) MinimapOuterInfoCharaNameKind(place, target, line, unitId, flag, autoClose,
                                                           characterKind, icon->getUnitFlag());
        });
  } else if (kind == 33) {
    panel = createPanel<MinimapOuterInfoUltimateAlertKind>(
        tag, target, [&](void* block, const float place[2], std::int32_t line) {
          return new (block) MinimapOuterInfoUltimateAlertKind(place, target, line, unitId, characterKind);
        });
  } else {
    panel = createPanel<MinimapOuterInfoCharaKind>(
        tag, target, [&](void* block, const float place[2], std::int32_t line) {
          return new (block) MinimapOuterInfoCharaKind(kind, place, target, line, unitId, flag, false, characterKind);
        });
  }
  if (panel) panel->setBadgeVisible(icon->isShrunk());
  return panel;
}

MinimapOuterInfoPanel* MinimapOuterInfoColumn::showCommonOuterInfoGadget(const IconGadgetBase* icon,
                                                                         std::int32_t infoKind, std::int32_t handle) {
  // The entry is tested here because it is dereferenced on the next line, for either request.
  if (!icon || !icon->getEntry() || (infoKind != 1000 && infoKind != 1001)) return nullptr;
  const GadgetStateRecord& entry = *icon->getEntry();
  // Gadget positions are multiplied by the display scale here, while the character methods pass
  // the icon's position as it is.
  const float target[2] = {icon->getPosition()[0] * scale_, icon->getPosition()[1] * scale_};
  const char* tag = "MinimapHud::showCommonOuterInfoGadget";
  // Handled before the player is looked up, so a portal panel appears without a game or a player.
  if (infoKind == 1001) {
    return createPanel<MinimapOuterInfoPortalKind>(tag, target,
                                                   [&](void* block, const float place[2], std::int32_t line) {
                                                     return new (block)
                                                         MinimapOuterInfoPortalKind(place, target, line, handle);
                                                   });
  }
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (!player) return nullptr;
  const std::int32_t side = entry.team;
  // Side -1 never counts as the player's, even if the player's own team is -1.
  const bool playerSide = side != -1 && side == player->getPlayerTeam();
  // The class number (0 to 7) a magic base exports in the third word of
  // the record's extra bytes; the record's kind is the gadget kind.
  std::int32_t classNumber = 0;
  // Copying the bytes reads the number whatever the alignment of extra, which a pointer cast would
  // not allow.
  std::memcpy(&classNumber, entry.extra + 8, sizeof classNumber);
  return createPanel<MinimapOuterInfoMagicBaseKind>(
      tag, target, [&](void* block, const float place[2], std::int32_t line) {
        return new (block) MinimapOuterInfoMagicBaseKind(place, target, line, handle, side, playerSide, classNumber);
      });
}

// ---- Layout ---------------------------------------------------------------------------
//
// Every pass gives what its plain form (each panel against every other,
// rescanning after every move) gives, without the quadratic scans: panels
// of one kind and target are grouped by sorting, lines are kept in ordered
// buckets, and the line closing works from the sorted placed lines.

void MinimapOuterInfoColumn::moveLines(MinimapOuterInfoPanel& p, std::int32_t lines, bool animated) {
  // Positive counts move down and negative ones up, one line per call, so at most one of the loops
  // runs. addLine and removeLine take the opposite of animated: moveLines(p, -2, true) calls
  // removeLine(false) twice.
  for (; lines > 0; --lines) p.addLine(!animated);
  for (; lines < 0; ++lines) p.removeLine(!animated);
}

// The order matters. Aligning puts duplicates on one line and can leave gaps, and dedupe chooses
// which of them stay enabled. Separation then gives placed panels lines of their own, and the
// overlap pass exchanges lines between two panels, so it keeps that. Compaction comes last because
// it closes gaps without changing the order of the placed panels.
void MinimapOuterInfoColumn::relayoutOuterInfos() {
  alignDuplicateOuterInfos();
  dedupeOuterInfos();
  separateOuterInfoLines();
  resolveOuterInfoOverlaps();
  compactOuterInfoLines();
}

std::vector<std::uint32_t> MinimapOuterInfoColumn::groupedByTarget() const {
  std::vector<std::uint32_t> order;
  order.reserve(count());
  for (std::uint32_t i = 0; i < count(); ++i) {
    if (at(i)) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [this](std::uint32_t x, std::uint32_t y) {
    const MinimapOuterInfoPanel& a = *at(x);
    const MinimapOuterInfoPanel& b = *at(y);
    if (a.getType() != b.getType()) return a.getType() < b.getType();
    if (a.getKey() != b.getKey()) return a.getKey() < b.getKey();
    // The list index breaks ties, so the order is the same on every run and the members of a group
    // stand in list order, which dedupeOuterInfos relies on. Null entries are left out, so the
    // callers dereference at() without a test.
    return x < y;
  });
  return order;
}

void MinimapOuterInfoColumn::alignDuplicateOuterInfos() {
  // Each placed panel pulls every other not closing panel of its group that
  // sits lower up onto its line, in list order: the group ends with every
  // not closing member on at most the highest placed member's line.
  const std::vector<std::uint32_t> order = groupedByTarget();
  for (std::size_t begin = 0; begin < order.size();) {
    std::size_t end = begin + 1;
    while (end < order.size() && at(order[begin])->sameTarget(*at(order[end]))) ++end;
    bool placed = false;
    std::int32_t top = 0;
    for (std::size_t k = begin; k < end; ++k) {
      const MinimapOuterInfoPanel& p = *at(order[k]);
      if (p.isPlaced() && (!placed || p.getRow() < top)) top = p.getRow();
      placed = placed || p.isPlaced();
    }
    if (placed && end - begin > 1) {
      for (std::size_t k = begin; k < end; ++k) {
        MinimapOuterInfoPanel& p = *at(order[k]);
        if (!p.isClosing() && p.getRow() > top) moveLines(p, top - p.getRow(), true);
      }
    }
    begin = end;
  }
}

void MinimapOuterInfoColumn::dedupeOuterInfos() {
  // Only panels of one group see each other: each group runs the scan of
  // its members in list order.
  const std::vector<std::uint32_t> order = groupedByTarget();
  for (std::size_t begin = 0; begin < order.size();) {
    std::size_t end = begin + 1;
    while (end < order.size() && at(order[begin])->sameTarget(*at(order[end]))) ++end;
    for (std::size_t x = begin; x < end; ++x) {
      const std::uint32_t i = order[x];
      MinimapOuterInfoPanel* a = at(i);
      if (a->isClosing()) {
        a->setEnabled(false);
        continue;
      }
      // d is the member that ends enabled in this pass. It starts as the panel itself, so one that
      // is alone in its group is enabled.
      std::uint32_t d = i;
      for (std::size_t y = begin; y < end; ++y) {
        const std::uint32_t j = order[y];
        MinimapOuterInfoPanel* b = at(j);
        if (j == i || b->isClosing()) continue;
        // An enabled panel of the yielding kind hands over to the first other open member, even
        // one earlier in the list. With a normal panel 3 and a yielding panel 9, both visible, the
        // pass for 3 enables 9 and the pass for 9 then disables it and enables 3.
        if (a->isEnabled() && a->getKind() == kYieldingKind) {
          a->setEnabled(false);
          d = j;
        } else if (b->isEitherVisible() && j > d) {
          // Later visible members take over from earlier ones: among visible panels 3, 5 and 9 of
          // other kinds, the pass for 3 hands on to 5 and then to 9.
          at(d)->setEnabled(false);
          d = j;
        }
      }
      at(d)->setEnabled(true);
    }
    begin = end;
  }
}

void MinimapOuterInfoColumn::separateOuterInfoLines() {
  // The scan from the first panel finds, each time, the line whose first
  // placed panel comes first among the lines holding two or more, and
  // moves that line's last placed panel down one line.
  std::map<std::int32_t, std::set<std::uint32_t>> lines;
  for (std::uint32_t i = 0; i < count(); ++i) {
    if (at(i) && at(i)->isPlaced()) lines[at(i)->getRow()].insert(i);
  }
  std::set<std::pair<std::uint32_t, std::int32_t>> shared;  // (first panel, line)
  for (const auto& [line, members] : lines) {
    if (members.size() > 1) shared.insert({*members.begin(), line});
  }
  std::int32_t moves = 0;
  while (!shared.empty() && moves < kMaxMoves) {
    const std::int32_t line = shared.begin()->second;
    std::set<std::uint32_t>& from = lines[line];
    const std::uint32_t last = *from.rbegin();
    from.erase(last);
    // The set's key stays right without an update: the removed panel was the last of at least two,
    // so the line's first panel is unchanged.
    if (from.size() < 2) shared.erase(shared.begin());
    at(last)->addLine(false);
    ++moves;
    // This may insert a new line into the map, which leaves the reference from valid, as std::map
    // does not move its elements.
    std::set<std::uint32_t>& to = lines[line + 1];
    // The old entry goes before the panel is added, because the newcomer may come first on its new
    // line, and the entry under the former first panel could then no longer be found.
    if (to.size() > 1) shared.erase({*to.begin(), line + 1});
    to.insert(last);
    if (to.size() > 1) shared.insert({*to.begin(), line + 1});
  }
}

void MinimapOuterInfoColumn::resolveOuterInfoOverlaps() {
  // Every pair is tested in list order against the lines as they are then;
  // the connectors are computed once and again only for the two panels an
  // exchange moves.
  struct Connector {
    float line[2];
    float target[2];
  };
  // Entries of null or unplaced panels stay zero and are not read, since both loops below skip
  // those panels.
  std::vector<Connector> connectors(count());
  const auto refresh = [&](std::uint32_t i) {
    at(i)->getRowPosition(connectors[i].line);
    at(i)->getRightPosition(connectors[i].target);
  };
  for (std::uint32_t i = 0; i < count(); ++i) {
    if (at(i) && at(i)->isPlaced()) refresh(i);
  }
  std::int32_t swaps = 0;
  for (std::uint32_t i = 0; i < count(); ++i) {
    MinimapOuterInfoPanel* a = at(i);
    if (!a || !a->isPlaced()) continue;
    for (std::uint32_t j = i + 1; j < count() && swaps < kMaxMoves; ++j) {
      MinimapOuterInfoPanel* b = at(j);
      if (!b || !b->isPlaced()) continue;
      const Connector& ca = connectors[i];
      const Connector& cb = connectors[j];
      if (!hudUtility::segmentsIntersect(ca.line, ca.target, cb.line, cb.target)) continue;
      MinimapOuterInfoPanel* upper = a->getRow() < b->getRow() ? a : b;
      MinimapOuterInfoPanel* lower = upper == a ? b : a;
      // The two panels exchange lines: with the upper on 2 and the lower on 5, one moves down 3
      // and the other up 3. Two panels on the same line give 0 and do not move.
      const std::int32_t lines = lower->getRow() - upper->getRow();
      moveLines(*upper, lines, false);
      moveLines(*lower, -lines, false);
      // ca and cb refer into connectors, so later pairs are tested against the exchanged lines.
      refresh(i);
      refresh(j);
      ++swaps;
    }
  }
}

void MinimapOuterInfoColumn::compactOuterInfoLines() {
  // Line n, from 0 up to the number of panels, closes when no placed panel
  // is on it then: every panel below it moves up one line. Which steps
  // close follows from the placed lines in order; a panel of line L then
  // moves up once at each closing step until its line is no longer below
  // the step's.
  const auto last = static_cast<std::int32_t>(count());
  std::vector<std::int32_t> placed;
  for (const MinimapOuterInfoPanel* p : panels_) {
    if (p && p->isPlaced()) placed.push_back(p->getRow());
  }
  std::sort(placed.begin(), placed.end());
  // closed[n]: the closing steps before step n.
  std::vector<std::int32_t> closed(static_cast<std::size_t>(last) + 2, 0);
  // placed[k] - shifts is the line a panel has reached by step n, so the sorted lines are walked
  // once without moving a panel.
  std::size_t k = 0;
  std::int32_t shifts = 0;
  for (std::int32_t n = 0; n <= last; ++n) {
    closed[static_cast<std::size_t>(n)] = shifts;
    while (k < placed.size() && placed[k] - shifts < n) ++k;
    if (k < placed.size() && placed[k] - shifts == n) {
      while (k < placed.size() && placed[k] - shifts == n) ++k;
    } else {
      ++shifts;
    }
  }
  // The extra entry holds the total, for panels that still lie below the last step's line.
  closed[static_cast<std::size_t>(last) + 1] = shifts;
  if (shifts == 0) return;
  for (MinimapOuterInfoPanel* p : panels_) {
    if (!p || p->getRow() <= 0) continue;
    const std::int32_t line = p->getRow();
    // The first step n whose line the panel no longer lies below:
    // line - closed[n] - n falls as n grows.
    std::int32_t lo = 0;
    std::int32_t hi = last + 1;
    while (lo < hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (line - closed[static_cast<std::size_t>(mid)] <= mid) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    moveLines(*p, -closed[static_cast<std::size_t>(lo)], false);
  }
}

}  // namespace vask
