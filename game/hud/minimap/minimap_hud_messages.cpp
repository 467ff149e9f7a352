// MinimapHud: the message handler. Arguments are read by index from the
// message's lists; an index past a list's end reads 0, so a short or empty
// list is never read past.

#include <cmath>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_system.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/send_state_manager.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_gadget.h"
#include "game/hud/minimap/icon_invasion.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_hud_casts.h"
#include "game/net/net_task.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

constexpr float kTimedWarningSeconds = 60.0f;
constexpr std::int32_t kMinimapMessagesAggressorAlertCell = 4;
constexpr std::int32_t kMinimapMessagesAggressorAltCell = 6;
constexpr std::int32_t kAggressorCell = 3;
constexpr std::int32_t kShrunkCell = 11;
constexpr std::int32_t kHeroCell = 1;
constexpr float kShrunkScale = 0.8f;

// The message's arguments under their handler names.
struct Args {
  // Keeps a reference to the message data and copies nothing, so an Args must not outlive the
  // message it was built from.
  explicit Args(const message::appendData& d) : data(d) {}
  std::int32_t a(std::uint32_t i) const { return data.intsA.at(i); }
  std::int32_t b(std::uint32_t i) const { return data.intsB.at(i); }
  std::uint32_t id(std::uint32_t i) const { return message::intToId(data.intsA.at(i)); }
  float f(std::uint32_t i) const { return data.floats.at(i); }
  bool y() const { return data.bools.at(0) != 0; }
  const message::appendData& data;
};

// Replaces NaN and both infinities, so a bad float from a message doesn't reach a marker's size.
float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// 605 is left out of the range on purpose of the dispatch: placeStateBatch sends that kind to
// placePlantIcon instead.
bool isAggressorKind(std::int32_t kind) { return (kind >= 601 && kind <= 604) || kind == 606; }

// The local player's actor, null without one.
const PlayerActor* localPlayer() {
  const GameTask* game = GameTask::getInstance();
  return game ? game->getPlayer() : nullptr;
}

}  // namespace

// Visits the character icons of the current set. The visitor must not add or remove icons, since
// the list is being walked.
template <class Visit>
void MinimapHud::forEachCharaIcon(Visit visit) const {
  for (MinimapIcon* icon : currentIconSet().objects) {
    if (IconCharaBase* chara = minimapIconAs<IconCharaBase>(icon, MinimapIcon::kCategoryChara)) visit(*chara);
  }
}

// Routes a message by its code to the sector, character, gadget and panel methods. Codes not
// listed are ignored. Most cases tolerate ids that match nothing, since the lookups return null
// and the case then does nothing.
void MinimapHud::handleMessage(const message::messageData& message) {
  const Args m(message.data);
  switch (message.code) {
    case 5:
      disable();
      return;
    case 80025: {
      MinimapSector* sector = findSectorRecord(m.id(0));
      if (!sector) return;
      // Values 1 and 2 switch the alert on, and any other value, including a missing one read as
      // 0, switches it off.
      const bool on = m.a(1) == 1 || m.a(1) == 2;
      sector->alertOn = on;
      if (IconSectorColor* icon = findSectorIcon(m.id(0))) icon->setSummonIconVisible(on);
      forEachCharaIcon([&](IconCharaBase& icon) {
        // The aggressors in the sector follow its alert: cell 4 while it is on, then back to cell
        // 6 for icons with the alternative flag or cell 3 for the rest.
        if (icon.getIconState() != IconCharaBase::kStateAggressor || icon.getSectorId() != m.a(0)) return;
        icon.setAtlasCell(on                 ? kMinimapMessagesAggressorAlertCell
                          : icon.isAltCell() ? kMinimapMessagesAggressorAltCell
                                             : kAggressorCell);
      });
      return;
    }
    case 180026:
    case 180027:
    case 220046:
    case 220047:
      // The unit id sits at index 1 in the 180026 and 180027 messages and at index 0 in the 220046
      // and 220047 ones. The first code of each pair hides the icon, the second brings it back.
      if (IconCharaBase* icon = findCharaIcon(m.a(message.code < 200000 ? 1 : 0))) {
        icon->setHidden(message.code == 180026 || message.code == 220046);
      }
      return;
    case 180118:
      placeStateBatch(m.b(0), m.b(1));
      return;
    case 200061:
    case 220021:
      setJammingAreaActive(m.id(0), false);
      return;
    case 220020:
      setJammingAreaActive(m.id(0), true);
      return;
    case 200094:
      handleSectorEvent(m.a(0), m.id(1), m.b(0), m.f(0), m.f(1));
      return;
    case 200097:
      handleUnitEvent(m.a(0), m.id(1), m.a(3), m.b(1), m.f(0));
      return;
    case 200098:
      handleUnitMarkerEvent(m.a(0), m.id(1), m.a(3), m.b(1));
      return;
    case 200099:
      if (message.data.intsA.size() > 0 && m.a(0) == 13) {
        if (IconCharaBase* icon = findCharaIcon(m.a(1))) {
          icon->setMarkerColour(IconCharaBase::kMarkerGeneral, 3);
          icon->startMarker(IconCharaBase::kMarkerGeneral, false, false, false);
        }
      }
      return;
    case 200058:
      startSectorBombing(m.id(0), true);
      return;
    case 200095:
      handleSectorChange(m.a(0), m.id(1), m.b(0));
      return;
    case 200096:
      // Applies the same condition as handleSectorChange does for kinds 3 and 4: the alert starts
      // for side 1.
      if ((m.a(0) == 3 || m.a(0) == 4) && m.b(0) == 1) startSectorAlert(m.id(1));
      return;
    case 200105:
      // Invasion icons already held for this unit are removed first, so the new one replaces them
      // instead of adding to them.
      if (findInvasionIcon(m.a(0))) removeInvasionIcons(m.a(0));
      createInvasionIcon(m.a(0), m.id(1));
      return;
    case 220013:
      setSectorMarker(m.id(0), IconSectorColor::kMarkerTarget, m.a(1), m.y());
      return;
    case 220014:
      stopSectorMarker(IconSectorColor::kMarkerTarget, m.id(0));
      return;
    case 220015: {
      const std::int32_t owner = getSectorOwner(m.id(0));
      // The owner chooses the colour row: owner 1 gives row 2, owner 2 gives row 3, and any other
      // owner gives row 0.
      setSectorMarker(m.id(0), IconSectorColor::kMarkerGeneral, owner == 1 ? 2 : owner == 2 ? 3 : 0, false);
      return;
    }
    case 220016: {
      MinimapSector* sector = findSectorRecord(m.id(0));
      if (!sector) return;
      // Once a master has been in the sector, handleUnitEvent has set masterVisited and the marker
      // is no longer started. The escort flag and the persistent panel are still set.
      if (!sector->masterVisited) {
        setSectorMarker(m.id(0), IconSectorColor::kMarkerEscort, sector->owner == 2 ? 3 : 2, true);
      }
      sector->escortOn = true;
      if (MinimapOuterInfoPanel* panel = column().findSectorOuterInfo(m.a(0))) panel->setPersistent(true);
      return;
    }
    case 220017:
      stopSectorMarker(IconSectorColor::kMarkerEscort, m.id(0));
      if (MinimapSector* sector = findSectorRecord(m.id(0))) sector->escortOn = false;
      // Undoes what 220016 did to the panel, so it is no longer held open as persistent.
      if (MinimapOuterInfoPanel* panel = column().findSectorOuterInfo(m.a(0))) panel->setPersistent(false);
      return;
    case 220050:
      setSectorMarkerFlag(IconSectorColor::kMarkerTarget, m.id(0), true);
      return;
    case 200104:
      setSectorLevel(m.id(0), m.b(1));
      return;
    case 200106:
      if (IconInvasion* invasion = findInvasionIcon(m.a(0), m.id(1))) {
        const float rate = m.f(0);
        // A rate that isn't finite is shown as no progress.
        invasion->setProgress(std::isfinite(rate) ? rate : 0.0f);
      }
      return;
    case 200107:
      removeInvasionIcon(m.a(0), m.id(1));
      return;
    case 200129:
      sectorWarnings_.setTimedWarning(m.id(0), kTimedWarningSeconds);
      return;
    case 220024:
      if (IconCharaBase* icon = findCharaIcon(m.a(0))) icon->setForcedVisible(m.y());
      return;
    case 220025:
      if (IconCharaBase* icon = findCharaIcon(m.a(0))) {
        const ovn::math::Vector4 p = message.data.vectors.at(0);
        float at[2];
        worldToMap(p.x, p.y, p.z, at);
        icon->setPosition(at);
      }
      return;
    case 220027:
      // An unknown sector stops the message before the aggressor walk, which compares raw sector
      // numbers and could otherwise match icons there.
      if (!hasSector(m.id(0))) return;
      if (IconSectorColor* icon = findSectorIcon(m.id(0))) icon->setSummonMarker(m.y());
      forEachCharaIcon([&](IconCharaBase& icon) {
        if (icon.getIconState() != IconCharaBase::kStateAggressor || icon.getSectorId() != m.a(0)) return;
        if (m.y()) {
          icon.startMarker(IconCharaBase::kMarkerGeneral, true, false, false);
          icon.setMarkerColour(IconCharaBase::kMarkerGeneral, 3);
        } else {
          icon.stopMarker(IconCharaBase::kMarkerGeneral);
        }
      });
      return;
    case 220028:
      // Other modes are dropped because the map mode serves as an index into the icon sets.
      if (m.a(0) == 0 || m.a(0) == 1) setMapMode(m.a(0), m.y());
      return;
    case 220029:
      ignoreEventHud_ = m.y() ? 1 : 0;
      return;
    case 220038:
      setCharaMarker(m.a(0), IconCharaBase::kMarkerTarget, m.a(1), m.y(), false);
      // The panel of kind 512 is opened in offline play, and its character kind comes from the
      // icon, so a unit without an icon gets none. Message 220039 closes the same kind.
      if (!NetTask::isOnlineActive()) {
        if (const IconCharaBase* icon = findCharaIcon(m.a(0))) {
          showCommonOuterInfoChara(512, m.a(0), icon->getCharacterKind());
        }
      }
      return;
    case 220039:
      stopCharaMarker(IconCharaBase::kMarkerTarget, m.a(0));
      closeCommonOuterInfo(m.a(0), 512, false);
      return;
    case 200103:
      showPlantOuterInfo(m.a(0), 4);
      // The plant panel belongs to the unit in argument 0, while the panels closed here belong to
      // the unit in argument 1.
      for (std::int32_t variant : {18, 19, 20}) column().closeCharaOuterInfo(m.a(1), variant);
      column().closeUnitOuterInfo(m.a(1), 3);
      return;
    case 220005:
    case 220007:
      showAreaKindOuterInfo(m.a(0), m.id(1));
      return;
    case 220006:
      // The arguments arrive as panel kind, then key, and closeCommonOuterInfo takes them the
      // other way round.
      closeCommonOuterInfo(m.a(1), m.a(0), true);
      return;
    case 220008:
    case 220010:
    case 220012:
      closeCommonOuterInfo(m.a(1), m.a(0), false);
      return;
    case 220009:
      showCommonOuterInfoChara(m.a(0), m.a(1), m.b(0));
      return;
    case 220011:
      showCommonOuterInfoGadget(m.a(0), m.a(1));
      return;
    case 220022:
    case 220023:
      if (IconGadgetBase* icon = findGadgetIconOfType(IconGadgetBase::kMarker, m.a(0))) {
        // getEntry needs no null check here, because findGadgetIconOfType passes over icons
        // without an entry.
        const std::int32_t id = icon->getEntry()->messageValue;
        if (message.code == 220023) {
          stopGadgetMarker(id, IconGadgetBase::kMarkerTarget);
          return;
        }
        startGadgetMarker(id, IconGadgetBase::kMarkerTarget);
        // The size is applied after the marker has been started, and to the icon found above,
        // while startGadgetMarker starts it on every icon with this id.
        const float size[2] = {finiteOr(m.f(0), 0.0f), finiteOr(m.f(1), 0.0f)};
        if (EmphasisMarker* target = icon->marker(IconGadgetBase::kMarkerTarget)) target->setSize(size);
      }
      return;
    case 220026:
      // A colour row outside the marker colours 0..3 is ignored.
      if (m.a(1) < 0 || m.a(1) > 3) return;
      // A type of -1 accepts any gadget icon type.
      if (IconGadgetBase* icon = findGadgetIconOfType(-1, m.a(0))) {
        icon->startMarker(IconGadgetBase::kMarkerGeneral, static_cast<std::uint32_t>(m.a(1)));
      }
      return;
    case 220036:
      // Panel 518 is for other units in online play; the local player's own unit is left out. The
      // kind is passed as -1.
      if (NetTask::isOnlineActive() && !isPlayerUnit(m.a(0))) showCommonOuterInfoChara(518, m.a(0), -1);
      return;
    case 220037:
      if (NetTask::isOnlineActive()) closeCommonOuterInfo(m.a(0), 518, true);
      return;
    case 220043:
    case 220044:
    case 220045: {
      // 220045 starts slot 0, 220043 starts slot 1 and 220044 stops slot 1.
      const std::int32_t slot = message.code == 220045 ? 0 : 1;
      if (message.code == 220044) {
        stopGadgetMarker(m.a(0), slot);
      } else {
        startGadgetMarker(m.a(0), slot);
      }
      return;
    }
    case 220040:
      if (const IconCharaBase* icon = findCharaIcon(m.a(0))) {
        // A plant gets row 3, an allied hero row 2 and any other hero row 3. Icons in other states
        // keep row 0.
        std::int32_t row = 0;
        if (icon->getIconState() == IconCharaBase::kStatePlant) row = 3;
        if (icon->getIconState() == IconCharaBase::kStateHero) row = icon->isAlly() ? 2 : 3;
        setCharaMarker(m.a(0), IconCharaBase::kMarkerGeneral, row, false, false);
      }
      return;
    case 220041:
    case 220042:
      if (IconCharaBase* icon = findCharaIconOfState(m.a(0), IconCharaBase::kStateHero)) {
        // 220041 sets cell 11, scale 0.8 and the shrunk flag, and 220042 restores cell 1, scale
        // 1.0 and no flag. The three belong together, so a change to one direction needs its
        // counterpart in the other.
        const bool shrink = message.code == 220041;
        icon->setAtlasCell(shrink ? kShrunkCell : kHeroCell);
        icon->setBaseIconScale(shrink ? kShrunkScale : 1.0f);
        icon->setShrunk(shrink);
      }
      return;
    case 220051:
      setCharaMarkerFlag(IconCharaBase::kMarkerTarget, m.a(0), true);
      return;
    case 220052:
      stopAllSectorMarkers(IconSectorColor::kMarkerTarget);
      stopAllCharaMarkers(IconCharaBase::kMarkerTarget);
      return;
    case 220054:
      postSectorAnchor(m.id(0));
      return;
    case 220113:
      openTalkBalloons(m.b(0), m.y());
      return;
    case 220114:
      closeTalkBalloons(m.b(0), m.y());
      return;
    default:
      return;
  }
}

// Reads one of two state buffers and sends each record to the placement method for its kind of
// unit. Without the managers, or with a buffer other than 0 or 1, it does nothing.
void MinimapHud::placeStateBatch(std::int32_t buffer, std::int32_t count) {
  if (!ActorManager::getInstance()) return;
  const sendStateManager* states = sendStateManager::getInstance();
  if (!states || buffer < 0 || buffer > 1) return;
  // The count is held to the records the batch holds.
  const std::uint32_t held = states->getRecordCount(buffer);
  // With 4 records held, a count of 10 reads 4, a count of 3 reads 3 and a count of -1 reads none.
  // The negative case is caught before the cast, which would turn it into a huge number.
  const std::uint32_t n = count < 0 ? 0u : static_cast<std::uint32_t>(count) < held ? static_cast<std::uint32_t>(count) : held;
  for (std::uint32_t i = 0; i < n; ++i) {
    ActorStateRecord record;
    // A record that can't be read is skipped, and the rest of the batch is still placed.
    if (!states->getRecord(buffer, static_cast<std::int32_t>(i), record)) continue;
    const std::int32_t unit = static_cast<std::int32_t>(record.nameHash);
    const float world[4] = {record.position.x, record.position.y, record.position.z, record.position.w};
    // The player flag is tested before the character id, so a player using a hero character
    // updates a player marker and not a hero icon.
    if (record.playerFlag) {
      setPlayerMarker(unit, record.charaId, world, record.rotation.y, true, record.team, record.padControlled != 0);
    } else if (isHeroCharaId(record.charaId) || isMasterCharaId(record.charaId)) {
      placeHeroIcon(unit, world);
    } else if (isAggressorKind(record.charaId)) {
      // Unlike the hero and plant calls, this one may create the icon.
      placeAggressorIcon(unit, world);
    } else if (record.charaId == 605) {
      placePlantIcon(unit, world);
    }
  }
}

// Visits allied hero icons by the sector number stored in them. setHeroSector writes that number,
// so heroes not yet given this sector are missed.
template <class Visit>
void MinimapHud::forEachAlliedHero(std::uint32_t sectorId, Visit visit) const {
  forEachCharaIcon([&](IconCharaBase& icon) {
    if (icon.getIconState() == IconCharaBase::kStateHero && icon.isAlly() &&
        static_cast<std::uint32_t>(icon.getSectorId()) == sectorId) {
      visit(icon);
    }
  });
}

// Returns the first gadget icon in the current set whose entry carries the name id. A negative
// iconType matches every type, and a returned icon has an entry.
IconGadgetBase* MinimapHud::findGadgetIconOfType(std::int32_t iconType, std::int32_t nameId) const {
  for (MinimapIcon* object : currentIconSet().objects) {
    auto* icon = minimapIconAs<IconGadgetBase>(object, MinimapIcon::kCategoryGadget);
    if (!icon || !icon->getEntry() || icon->getEntry()->messageValue != nameId) continue;
    if (iconType < 0 || icon->getIconType() == iconType) return icon;
  }
  return nullptr;
}

bool MinimapHud::isPlayerUnit(std::int32_t unitId) const {
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* actor = actors ? actors->findActorByNameHash(1, static_cast<std::uint32_t>(unitId)) : nullptr;
  const PlayerActor* player = localPlayer();
  // The cast is made to compare the two pointers, and nothing is read through it. Without an actor
  // or a local player the answer is false.
  return actor && player && static_cast<const PlayerActor*>(actor) == player;
}

void MinimapHud::handleSectorEvent(std::int32_t event, std::uint32_t sectorId, std::int32_t side, float rate,
                                   float subRate) {
  // The record may be null for an unknown sector. The cases that write to it test it first, and
  // the others pass on the id.
  MinimapSector* sector = findSectorRecord(sectorId);
  switch (event) {
    case 1: {
      setSectorOwner(sectorId, side);
      // Side 2 leads to the panel alone, because the next test returns for every side but 1 and
      // the alert below stays as it was.
      if (side == 2) showOuterInfoForArea(sectorId, 2);
      const PlayerActor* player = localPlayer();
      if (side != 1 || !player) return;
      // With the player in the sector the sector's own panel 3 is shown. Otherwise every allied
      // hero there gets panel 6.
      if (player->getPlayerAreaId() == static_cast<std::int32_t>(sectorId)) {
        showOuterInfoForArea(sectorId, 3);
      } else {
        forEachAlliedHero(sectorId, [&](IconCharaBase& hero) { showOuterInfo(hero.getUnitId(), 6, false); });
      }
      if (sector) sector->alertOn = false;
      if (IconSectorColor* icon = findSectorIcon(sectorId)) icon->setSummonIconVisible(false);
      return;
    }
    case 2: {
      const PlayerActor* player = localPlayer();
      if (side != 1 || !player || player->getPlayerAreaId() == static_cast<std::int32_t>(sectorId)) return;
      bool first = true;
      forEachAlliedHero(sectorId, [&](IconCharaBase& hero) {
        // The visit can't be stopped early, so the flag limits the panel to the first allied hero
        // while the rest are passed over.
        if (first) showOuterInfo(hero.getUnitId(), 7, false);
        first = false;
      });
      return;
    }
    case 7:
    case 8: {
      // Event 7 begins the versus display and event 8 ends it. Side matters at the start, where
      // side 1 also gives the allied heroes in the sector panel 3.
      const bool on = event == 7;
      if (on) {
        startSectorVersus(sectorId);
        if (side == 1) {
          forEachAlliedHero(sectorId, [&](IconCharaBase& hero) { showOrUpdateUnitOuterInfo(hero.getUnitId(), 3); });
        }
      } else {
        stopSectorVersus(sectorId);
      }
      if (sector) sector->outerInfoOn = on;
      MinimapOuterInfoPanel* panel = column().findSectorOuterInfo(static_cast<std::int32_t>(sectorId));
      // Panels that close by themselves follow the event; any other panel keeps its visibility.
      if (panel && panel->isAutoClose()) panel->setVisible(on);
      return;
    }
    case 9:
    case 10:
      setHeroSectorState(sectorId, event == 9 ? 0 : 1);
      return;
    case 11:
      if (sector) sector->rate = rate;
      return;
    case 12:
      if (sector) sector->subRate = subRate;
      return;
    case 13:
      sectorWarnings_.addWarnedSector(sectorId);
      return;
    case 14:
      // Event 14 starts the bombing with false where message 200058 passes true, and it also
      // enters the sector in the bombed list.
      startSectorBombing(sectorId, false);
      sectorWarnings_.addBombedSector(sectorId);
      return;
    case 15:
      sectorWarnings_.removeWarnedSector(sectorId);
      return;
    default:
      return;
  }
}

// Handles what happens to a unit: entering a sector, its panels, its invasion icons and its gauge.
// Markers for the same event numbers are handled by handleUnitMarkerEvent, which a separate
// message calls.
void MinimapHud::handleUnitEvent(std::int32_t event, std::uint32_t sectorId, std::int32_t unitId,
                                 std::int32_t characterKind, float rate) {
  IconCharaBase* icon = findCharaIcon(unitId);
  switch (event) {
    case 7:
    case 8: {
      MinimapSector* sector = findSectorRecord(sectorId);
      if (isHeroCharaId(characterKind)) {
        setHeroSector(characterKind, unitId, sectorId, event == 8);
      } else if (characterKind == 605) {
        float at[2];
        getSectorPosition(sectorId, at);
        if (sector) showPlantIcon(unitId, sectorId, at);
      } else if (characterKind == 603) {
        // Kind 603 is shown here only if its icon has the alternative flag; an icon is never
        // created for it at this point.
        if (icon && icon->isAltCell() && sector) {
          float at[2];
          getSectorPosition(sectorId, at);
          icon->setVisible(true);
          icon->setPosition(at);
        }
      } else if (isMasterCharaId(characterKind)) {
        setHeroSector(characterKind, unitId, sectorId, false);
        // This flag makes message 220016 skip the escort marker for the sector from now on.
        if (sector) sector->masterVisited = true;
      }
      // The icon is looked up again because showPlantIcon may have given the unit one since the
      // start of the method, when the first lookup found nothing.
      if (IconCharaBase* now = findCharaIcon(unitId)) now->setRate(rate);
      return;
    }
    case 9:
    case 10:
    case 11:
      removeInvasionIcons(unitId);
      if (const IconCharaBase* now = findCharaIcon(unitId)) {
        if (now->getIconState() == IconCharaBase::kStateHero) {
          // Event 9 gives variant 12 for an ally and 13 otherwise. Event 10 gives 14 and event 11
          // gives 17, whatever the side.
          const std::int32_t variant = event == 9 ? (now->isAlly() ? 12 : 13) : event == 10 ? 14 : 17;
          showOrUpdateUnitOuterInfo(unitId, variant);
        } else if (now->getIconState() == IconCharaBase::kStatePlant) {
          // For a plant, event 9 gives variant 1, and events 10 and 11 share variant 2.
          showPlantOuterInfo(unitId, event == 9 ? 1 : 2);
        }
      }
      return;
    case 12:
      if (icon) icon->setVisible(false);
      column().closeUnitOuterInfos(unitId);
      return;
    case 17:
      if (const IconCharaBase* hero = findCharaIconOfState(unitId, IconCharaBase::kStateHero)) {
        showOrUpdateUnitOuterInfo(unitId, hero->isAlly() ? 5 : 2);
      }
      return;
    case 18: {
      const IconCharaBase* hero = findCharaIconOfState(unitId, IconCharaBase::kStateHero);
      if (hero && hero->isAlly()) showOrUpdateUnitOuterInfo(unitId, 4);
      return;
    }
    case 21:
      removeInvasionIcons(unitId);
      if (IconCharaBase* hero = findCharaIconOfState(unitId, IconCharaBase::kStateHero)) {
        // The icon is dimmed here and stays on the map. Event 21 of handleUnitMarkerEvent later
        // clears the dimming and hides it.
        hero->setDimmed(true);
        showOrUpdateUnitOuterInfo(unitId, hero->isAlly() ? 15 : 16);
      }
      return;
    case 22:
      if (!icon) return;
      icon->setRate(rate);
      // The icon takes the rate in any state, but panel gauges are updated for heroes alone.
      // canAddPanels is asked before the map mode is used as an index below.
      if (icon->getIconState() != IconCharaBase::kStateHero || !canAddPanels()) return;
      for (MinimapOuterInfoPanel* panel : iconSets_[mapMode_].outerInfos) {
        // Type and key are both compared, as a panel of another type could carry the same number
        // as its key.
        if (panel && panel->getType() == MinimapOuterInfoPanel::kTypeChara && panel->getKey() == unitId) {
          panel->setGaugeRate(rate);
        }
      }
      return;
    case 23:
      sectorWarnings_.addWarnedUnit(static_cast<std::uint32_t>(unitId));
      return;
    case 24:
      sectorWarnings_.removeWarnedUnit(static_cast<std::uint32_t>(unitId));
      return;
    default:
      return;
  }
}

// Starts and ends markers for the event numbers handleUnitEvent uses for panels. Both lookups may
// give null, and the helpers below test for that, so a unit without an icon gets no marker.
void MinimapHud::handleUnitMarkerEvent(std::int32_t event, std::uint32_t sectorId, std::int32_t unitId,
                                       std::int32_t characterKind) {
  IconCharaBase* icon = findCharaIcon(unitId);
  const IconCharaBase* hero = findCharaIconOfState(unitId, IconCharaBase::kStateHero);
  const auto heroMarker = [&](bool once) {
    // The once argument separates a marker for an ending event from the plain start used by events
    // 7, 8, 17 and 18.
    if (hero) setCharaMarker(unitId, IconCharaBase::kMarkerGeneral, hero->isAlly() ? 2 : 3, false, once);
  };
  const auto general = [&](std::uint32_t colour, bool once) {
    if (!icon) return;
    // The row is written before the start, in the same order as setCharaMarker.
    icon->setMarkerColour(IconCharaBase::kMarkerGeneral, colour);
    icon->startMarker(IconCharaBase::kMarkerGeneral, false, once, false);
  };
  switch (event) {
    case 1:
    case 2:
      if (hero && hero->isAlly()) general(2, false);
      return;
    case 7:
    case 8:
      if (isHeroCharaId(characterKind)) {
        heroMarker(false);
      } else if (characterKind == 605 && hasSector(sectorId) &&
                 findCharaIconOfState(unitId, IconCharaBase::kStatePlant)) {
        // A plant needs a known sector and an icon already claimed by showPlantIcon, so a marker
        // message that comes before the claim has no effect.
        general(3, false);
      }
      return;
    case 9:
    case 10:
    case 11:
      if (!icon) return;
      // Clears four character panel variants of the unit before its marker starts; panels of other
      // variants stay.
      for (std::int32_t variant : {9, 11, 8, 10}) column().closeCharaOuterInfo(unitId, variant);
      if (icon->getIconState() == IconCharaBase::kStateHero) {
        setCharaMarker(unitId, IconCharaBase::kMarkerGeneral, icon->isAlly() ? 2 : 3, false, true);
      } else if (icon->getIconState() == IconCharaBase::kStatePlant) {
        general(3, true);
      }
      return;
    case 17:
    case 18:
      heroMarker(false);
      return;
    case 21:
      if (icon) {
        // The dimming is cleared along with the visibility, so the icon isn't still dimmed if it
        // is shown again later.
        icon->setDimmed(false);
        icon->setVisible(false);
      }
      column().closeUnitOuterInfos(unitId);
      return;
    default:
      return;
  }
}

// Kind 1 redraws the sector, marks it and links it to its neighbours. Kinds 3 and 4 raise the
// alert for side 1, and any other kind is ignored.
void MinimapHud::handleSectorChange(std::int32_t kind, std::uint32_t sectorId, std::int32_t side) {
  if (kind == 1) {
    refreshSectorIcon(sectorId);
    setSectorMarker(sectorId, IconSectorColor::kMarkerGeneral, 0, false);
    const MinimapSector* sector = findSectorRecord(sectorId);
    if (!sector) return;
    // Copied first: creating effects never touches the records, but the
    // walk must not depend on that.
    const ovn::SimpleVector<std::int32_t> paired = sector->neighbours;
    for (std::int32_t index : paired) {
      // Neighbours are indices into sectors_, not sector ids. Negative entries are skipped, while
      // an index past the end stops the walk.
      if (index < 0) continue;
      if (static_cast<std::uint32_t>(index) >= sectors_.count()) break;
      const MinimapSector& other = sectors_[static_cast<std::uint32_t>(index)];
      // Effects go from this sector to neighbours with owner 2, never to itself. The last argument
      // is false for side 1 and true for any other side. With neighbours owned by 1, 2 and 2, two
      // effects are created.
      if (other.id != sectorId && other.owner == 2) createZocEffect(sectorId, other.id, side != 1);
    }
    return;
  }
  if ((kind == 3 || kind == 4) && side == 1) startSectorAlert(sectorId);
}

void MinimapHud::startSectorAlert(std::uint32_t sectorId) {
  if (IconSectorColor* icon = findSectorIcon(sectorId)) {
    // Row 2 is set before the marker starts. A sector without an icon is passed over.
    icon->setMarkerColor(IconSectorColor::kMarkerGeneral, 2);
    icon->startMarker(IconSectorColor::kMarkerGeneral, false);
  }
}

// Answers message 220054 by posting a local message with the sector's screen anchor. Without a
// message system nothing is sent.
void MinimapHud::postSectorAnchor(std::uint32_t sectorId) {
  message::MessageSystem* system = message::MessageSystem::getInstance();
  if (!system) return;
  const MinimapSector& sector = findSector(sectorId);
  message::appendData data;
  data.routing = message::ROUTE_LOCAL;
  // The anchor fills the first two components and the last two are zero, so a receiver reads x and
  // y from vector 0.
  data.pushVector(ovn::math::Vector4{sector.screenAnchor[0], sector.screenAnchor[1], 0.0f, 0.0f});
  system->post(kAnchorReplyCategory, kAnchorReplyCode, &data, 0, 0);
}

}  // namespace vask
