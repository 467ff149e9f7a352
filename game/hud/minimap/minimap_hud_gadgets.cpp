// MinimapHud: gadget icons (their creation from the gadget manager's
// records, lookups and markers) and the ultimate alerts over players.

#include <new>
#include <utility>

#include "engine/core/memory.h"
#include "game/hud/minimap/icon_gadget.h"
#include "game/hud/minimap/icon_gadget_capture_point.h"
#include "game/hud/minimap/icon_ultimate_alert.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_hud_casts.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

constexpr float kOwnTeamColour[4] = {0.0f, 0.5f, 1.0f, 1.0f};
constexpr float kOtherTeamColour[4] = {1.0f, 0.0f, 0.0f, 1.0f};

// Builds a gadget icon in an aligned block of its own. The placement new runs after the null
// check, so exhausted memory gives a null icon and no constructor call. The record is handed over
// by address.
template <class T>
IconGadgetBase* newGadget(const char* tag, const GadgetStateRecord& record, const ovn::Texture* texture) {
  void* block = ovn::memory::allocateAligned(alignof(T), sizeof(T), tag, 0);
  return block ? new (block) T(&record, texture) : nullptr;
}

template <class Visit>
void forEachGadget(const MinimapIconSet& set, Visit visit) {
  for (MinimapIcon* icon : set.objects) {
    if (IconGadgetBase* gadget = minimapIconAs<IconGadgetBase>(icon, MinimapIcon::kCategoryGadget)) visit(*gadget);
  }
}

}  // namespace

// Picks the icon class by the record's kind. A null result means either that the kind has no icon
// or that memory ran out, and the caller treats both the same way.
IconGadgetBase* MinimapHud::newGadgetIcon(const GadgetStateRecord& record, const ovn::Texture* texture) {
  switch (record.kind) {
    case 1:
      return newGadget<IconGadgetWall>("minimapGadgetWall", record, texture);
    case 4:
      return newGadget<IconGadgetWarpHole>("minimapGadgetWarpHole", record, texture);
    case 16:
      return newGadget<IconGadgetCapturePoint>("minimapGadgetCapturePoint", record, texture);
    case 23:
      return newGadget<IconGadgetMagicBase>("minimapGadgetMagicBase", record, texture);
    case 25:
      return newGadget<IconGadgetVirusSprinkler>("minimapGadgetVirusSprinkler", record, texture);
    case 26:
      return newGadget<IconGadgetFireWall>("minimapGadgetFireWall", record, texture);
    case 50:
      // Kind 50 is decided by its state as well: 3 gives the folder icon, 5 the black box, and any
      // other state no icon.
      if (record.state == 3) return newGadget<IconGadgetItemFolder>("minimapGadgetItemFolder", record, texture);
      if (record.state == 5) return newGadget<IconGadgetBlackBox>("minimapGadgetItemFolder", record, texture);
      return nullptr;
    case 101:
      return newGadget<IconGadgetMarker>("minimapGadgetMarker", record, texture);
    default:
      return nullptr;
  }
}

// Makes a separate icon for each set from the same record, so the sets never share an icon object.
// Without a gadget manager nothing is created.
void MinimapHud::createGadgetIcons() {
  const GadgetManager* gadgets = GadgetManager::getInstance();
  if (!gadgets) return;
  for (const GadgetStateRecord& record : gadgets->gadgetStates()) {
    // Kind 16 takes texture 15 and every other kind texture 0. Without a pool the texture is null
    // and the icon is still made.
    const ovn::Texture* texture = pool_ ? pool_->getIconTexture(record.kind == 16 ? 15 : 0) : nullptr;
    for (std::int32_t set = 0; set < kIconSetCount; ++set) {
      IconGadgetBase* icon = newGadgetIcon(record, texture);
      // Kind and state are the same for both the first and later sets, so a record without an icon
      // class would fail again; the walk moves on to the next record.
      if (!icon) break;
      icon->createMarkersAtGadget();
      float at[2];
      // The world position is converted to map coordinates before the icon joins its set, so it is
      // already placed when the set first holds it.
      worldToMap(record.position.x, record.position.y, record.position.z, at);
      icon->setPosition(at);
      addIcon(set, icon);
    }
  }
}

// Searches the current set by the entry's messageValue, while findGadgetIconByHandle searches by
// actorId. The two ids are not interchangeable. Icons without an entry are passed over, and the
// first match wins.
IconGadgetBase* MinimapHud::findGadgetIcon(std::int32_t gadgetId) const {
  for (MinimapIcon* icon : currentIconSet().objects) {
    IconGadgetBase* gadget = minimapIconAs<IconGadgetBase>(icon, MinimapIcon::kCategoryGadget);
    if (gadget && gadget->getEntry() && gadget->getEntry()->messageValue == gadgetId) return gadget;
  }
  return nullptr;
}

IconGadgetBase* MinimapHud::findGadgetIconByHandle(std::int32_t handle) const {
  for (MinimapIcon* icon : currentIconSet().objects) {
    IconGadgetBase* gadget = minimapIconAs<IconGadgetBase>(icon, MinimapIcon::kCategoryGadget);
    // The signed handle is compared as unsigned, so a handle of -1 stands for 0xFFFFFFFF.
    if (gadget && gadget->getEntry() && gadget->getEntry()->actorId == static_cast<std::uint32_t>(handle)) {
      return gadget;
    }
  }
  return nullptr;
}

void MinimapHud::startGadgetMarker(std::int32_t gadgetId, std::int32_t slot) {
  // Slots other than 0 and 1 are refused here, before the value is cast to unsigned, where -1
  // would become a huge slot number.
  if (slot < 0 || slot > 1) return;
  forEachGadget(currentIconSet(), [&](IconGadgetBase& icon) {
    // Every icon with this messageValue gets the marker, not just the first one found.
    if (icon.getEntry() && icon.getEntry()->messageValue == gadgetId) icon.startMarker(static_cast<std::uint64_t>(slot), 0);
  });
}

void MinimapHud::stopGadgetMarker(std::int32_t gadgetId, std::int32_t slot) {
  if (slot < 0 || slot > 1) return;
  forEachGadget(currentIconSet(), [&](IconGadgetBase& icon) {
    if (icon.getEntry() && icon.getEntry()->messageValue == gadgetId) icon.stopMarker(static_cast<std::uint64_t>(slot));
  });
}

// Places an alert at the position last stored in the unit's player marker. It needs that marker, a
// local player to compare teams with, and room for the icon; all three are tested before memory is
// taken, so an early return leaves nothing behind.
IconUltimateAlert* MinimapHud::showUltimateAlert(std::int32_t unitId, float strength, std::int32_t team) {
  const MinimapPlayerMarker* marker = nullptr;
  for (std::uint32_t i = 0; i < playerCount_ && !marker; ++i) {
    if (players_[i].unitId == unitId) marker = &players_[i];
  }
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (!marker || !player || !canAddPanels()) return nullptr;
  float centre[2];
  worldToMap(marker->position[0], marker->position[1], marker->position[2], centre);
  // The colour is relative to the local player: the same team number can show in either colour on
  // different machines.
  const float* colour = team == player->getPlayerTeam() ? kOwnTeamColour : kOtherTeamColour;
  void* block = ovn::memory::allocateAligned(alignof(IconUltimateAlert), sizeof(IconUltimateAlert),
                                             "MinimapHud::showUltimateAlert", 0);
  if (!block) return nullptr;
  auto* alert = new (block) IconUltimateAlert(unitId, centre, colour);
  alert->setStrength(strength);
  // When appendIcon returns false the caller gets null instead of the pointer.
  return appendIcon(alert) ? alert : nullptr;
}

// Kind 4 shows the alert at strength 1.0 and kind 5 at 0.5; other kinds show nothing.
void MinimapHud::showAlertOfKind(std::int32_t kind, std::int32_t unitId, std::int32_t team) {
  if (kind == 4) showUltimateAlert(unitId, 1.0f, team);
  if (kind == 5) showUltimateAlert(unitId, 0.5f, team);
}

void MinimapHud::endAlertOfKind(std::int32_t kind, std::int32_t unitId) {
  if (kind != 4 && kind != 5) return;
  // The kind is not compared with the icon, so kind 4 also ends an alert started as kind 5 for the
  // same unit. Alerts are flagged as finished and not removed here, which keeps the list unchanged
  // during the walk.
  for (MinimapIcon* icon : currentIconSet().objects) {
    auto* alert = minimapIconAs<IconUltimateAlert>(icon, MinimapIcon::kCategoryUltimateAlert);
    if (alert && alert->getUnitId() == unitId) alert->setFinished(true);
  }
}

}  // namespace vask
