// MinimapHud: creating the icons of both sets, the player markers and the
// aggressor icons made on demand.

#include <cmath>
#include <new>
#include <utility>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/database/stage_data.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/flow/stage_sequence_base.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_hud_casts.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

constexpr float kMinimapIconsPi = 3.14159265f;
constexpr std::int32_t kMasterAtlasCell = 14;
constexpr std::int32_t kAggressorAlertCell = 4;
constexpr std::int32_t kAggressorAltCell = 6;
constexpr std::int32_t kScoutVariant = 300;
constexpr std::int32_t kPlantKind = 605;
constexpr std::uint32_t kPlantAttackState = 200;
constexpr std::int32_t kActorCategoryChara = 2;

// An icon in its tagged block; null when memory is exhausted.
template <class T, class... Args>
T* newIcon(const char* tag, Args&&... args) {
  void* block = ovn::memory::allocateAligned(alignof(T), sizeof(T), tag, 0);
  return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// Shared by the hero icons' atlas cell, the master panel in setHeroSector and the base camp search
// in setPlayerMarker, so a change to these ids reaches all three.
bool isMasterKind(std::int32_t kind) { return kind == 301 || kind == 302; }

void copyColour(const float from[4], float to[4]) {
  for (int i = 0; i < 4; ++i) to[i] = from[i];
}

}  // namespace

// Runs initialize once per player icon wanted, since one call adds a single spare icon to each
// set. iconsCreated_ is raised last, when all the creation steps have run.
void MinimapHud::createIcons() {
  for (std::int32_t i = 0; i < kPlayerIconCount; ++i) initialize();
  createHeroIcons();
  createPlantIcons();
  createGadgetIcons();
  createSectorIcons();
  iconsCreated_ = 1;
}

// Adds one hidden player icon per set with unit id 0. That id marks it as spare:
// assignFreePlayerIcon looks for 0 and writes the real unit id over it. Without a pool no icons
// are made.
void MinimapHud::initialize() {
  if (!pool_) return;
  for (std::int32_t set = 0; set < kIconSetCount; ++set) {
    IconCharaPlayer* icon = newIcon<IconCharaPlayer>("MinimapHud::initialize", IconCharaSource{pool_->getIconTexture(0), 0});
    // A failed allocation costs this set its icon, and the next set is still tried.
    if (!icon) continue;
    icon->setVisible(false);
    addIcon(set, icon);
  }
}

void MinimapHud::createHeroIcons() {
  // The home base hands its units over through createHeroIcons (units).
  if (basecampMode_) return;
  const StageSequenceBase* sequence = StageSequenceBase::getInstance();
  const StageData* stage = sequence ? sequence->getSetRecord() : nullptr;
  // Without a stage sequence or its record there is no unit list, so no hero icons are made.
  if (!stage) return;
  const GameTask* game = GameTask::getInstance();
  ovn::SimpleVector<CharaData> units;
  // The player's character kind is passed to the stage data, or -1 when no game task exists.
  stage->appendBattleCharaData(units, game ? game->getPlayerCharaKind() : -1, distinctMasters_ != 0);
  createHeroIcons(units);
}

// Makes a hidden icon per unit and set. The icons stay hidden until setHeroSector gives them a
// sector and shows them.
void MinimapHud::createHeroIcons(const ovn::SimpleVector<CharaData>& units) {
  const ovn::Texture* texture = pool_ ? pool_->getIconTexture(0) : nullptr;
  for (const CharaData& unit : units) {
    const char* name = unit.charaName;
    // The scan is bounded by the array size, so a name that fills the field without a terminator
    // is hashed whole and not read past.
    std::size_t length = 0;
    while (length < sizeof(unit.charaName) && name[length] != '\0') ++length;
    // The CRC of the name becomes the unit id. Later calls and actor lookups by name hash use the
    // same number, so the hash must match theirs.
    const IconCharaSource source{texture, static_cast<std::int32_t>(ovn::crc32Buffer(name, length))};
    const std::int32_t slot = unit.charaListIndex_;
    // List slots below 10 and slots 40 to 49 count as allies. For example, slot 5 and slot 45 are
    // allies, slot 25 is not an ally but sets the second flag, and slot 30 has neither.
    const bool ally = slot < 10 || (slot >= 40 && slot <= 49);
    const bool second = slot >= 20 && slot <= 29;
    for (std::int32_t set = 0; set < kIconSetCount; ++set) {
      IconCharaHero* icon = newIcon<IconCharaHero>("IconCharaHero", source, unit.charaId_, ally, second);
      if (!icon) continue;
      icon->setVisible(false);
      if (isMasterKind(unit.charaId_)) icon->setAtlasCell(kMasterAtlasCell);
      icon->setUnitFlag(unit.initAppearType_);
      addIcon(set, icon);
    }
  }
}

// Prepares one plant icon per sector in each set, hidden and with unit id 0. showPlantIcon later
// claims a spare one, so the number of sectors limits how many plants can be shown.
void MinimapHud::createPlantIcons() {
  const ovn::Texture* texture = pool_ ? pool_->getIconTexture(0) : nullptr;
  for (const MinimapSector& sector : sectors_) {
    for (std::int32_t set = 0; set < kIconSetCount; ++set) {
      IconCharaQDrone* icon = newIcon<IconCharaQDrone>("IconCharaQDrone", IconCharaSource{texture, 0});
      if (!icon) continue;
      icon->setVisible(false);
      icon->setCharacterKind(kPlantKind);
      // The sector icons come later: the plant starts at the record's place.
      icon->setPosition(sector.mapPosition);
      addIcon(set, icon);
    }
  }
}

// Makes an icon in the current set for a unit whose actor exists, and returns null if there is no
// such actor, the map mode is out of range or memory runs out.
IconCharaBase* MinimapHud::createAggressorIcon(std::int32_t unitId, const float world[4]) {
  // The actor first: an icon for a unit without one would be dropped.
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* actor =
      actors ? actors->findActorByNameHash(kActorCategoryChara, static_cast<std::uint32_t>(unitId)) : nullptr;
  if (!actor || mapMode_ < 0 || mapMode_ >= kIconSetCount) return nullptr;
  const ovn::Texture* texture = pool_ ? pool_->getIconTexture(0) : nullptr;
  IconCharaAggressor* icon = newIcon<IconCharaAggressor>("IconCharaAggressor", IconCharaSource{texture, unitId});
  if (!icon) return nullptr;
  // The icon starts hidden. placeAggressorIcon returns straight after creating it, so a later
  // placement of the same unit is what shows it.
  icon->setVisible(false);
  icon->setSectorId(actor->getAreaId());
  float at[2];
  worldToMap(world[0], world[1], world[2], at);
  icon->setPosition(at);
  const auto* enemy = dynamic_cast<const Actor_EnemyBase*>(actor);
  // Kind 603 with variant 300 takes the alternative cell even when its sector is on alert. The
  // flag is stored too, so that message 80025 can go back to this cell when an alert ends.
  if (enemy && enemy->getCharaKind() == 603 && enemy->getVariant() == kScoutVariant) {
    icon->setAltCell(true);
    icon->setAtlasCell(kAggressorAltCell);
  } else {
    // The alert may have begun before this icon existed, so the sector's stored flag is consulted
    // instead of waiting for the next alert message.
    const MinimapSector* sector = findSectorRecord(static_cast<std::uint32_t>(actor->getAreaId()));
    if (sector && sector->alertOn) icon->setAtlasCell(kAggressorAlertCell);
  }
  appendIcon(icon);
  return icon;
}

// Moves the unit's aggressor icon, or creates it on the first call. Every later call also shows it
// and restarts its count of unplaced frames.
void MinimapHud::placeAggressorIcon(std::int32_t unitId, const float world[4]) {
  IconCharaBase* icon = findCharaIconOfState(unitId, IconCharaBase::kStateAggressor);
  if (!icon) {
    createAggressorIcon(unitId, world);
    return;
  }
  // An icon that is forced visible keeps its own visible flag untouched.
  if (!icon->isVisible() && !icon->isForcedVisible()) icon->setVisible(true);
  if (auto* placed = dynamic_cast<IconCharaAggressor*>(icon)) placed->resetUnplacedFrames();
  float at[2];
  worldToMap(world[0], world[1], world[2], at);
  icon->setPosition(at);
}

// Moves a hero icon without showing it; a unit without a hero icon is ignored.
void MinimapHud::placeHeroIcon(std::int32_t unitId, const float world[4]) {
  if (IconCharaBase* icon = findCharaIconOfState(unitId, IconCharaBase::kStateHero)) {
    float at[2];
    worldToMap(world[0], world[1], world[2], at);
    icon->setPosition(at);
  }
}

void MinimapHud::placePlantIcon(std::int32_t unitId, const float world[4]) {
  IconCharaBase* icon = findCharaIconOfState(unitId, IconCharaBase::kStatePlant);
  // A plant that is neither visible nor forced visible keeps its old place. showPlantIcon sets a
  // position when it shows the icon, so nothing is lost.
  if (!icon || (!icon->isVisible() && !icon->isForcedVisible())) return;
  float at[2];
  worldToMap(world[0], world[1], world[2], at);
  icon->setPosition(at);
}

// Ties a hero icon to a sector, moves it to the sector's position and shows it. Panels are raised
// on the change from hidden to shown, so repeated calls for a visible hero move the icon without
// raising them again.
void MinimapHud::setHeroSector(std::int32_t characterKind, std::int32_t unitId, std::uint32_t sectorId, bool flag) {
  IconCharaBase* found = findCharaIconOfState(unitId, IconCharaBase::kStateHero);
  if (!found) return;
  auto* icon = dynamic_cast<IconCharaHero*>(found);
  if (!icon) return;
  icon->setSectorId(static_cast<std::int32_t>(sectorId));
  float at[2];
  getSectorPosition(sectorId, at);
  icon->setPosition(at);
  if (!icon->isVisible() && !icon->isForcedVisible()) {
    if (!icon->getSecondFlag()) {
      // Kinds 290 to 299 get panel variant 0 with the flag and 19 without it. From
      // handleUnitEvent, event 8 on kind 295 gives 0 and event 7 gives 19.
      if (characterKind >= 290 && characterKind <= 299) showOrUpdateUnitOuterInfo(unitId, flag ? 0 : 19);
      if (isMasterKind(characterKind)) showOrUpdateUnitOuterInfo(unitId, 1);
    }
    icon->setVisible(true);
  }
  icon->setOuterInfoShown(true);
}

// Claims a spare plant icon for the unit. Returns false, with no panel shown, when no icon with id
// 0 is left.
bool MinimapHud::showPlantIcon(std::int32_t unitId, std::uint32_t sectorId, const float mapPosition[2]) {
  IconCharaBase* icon = findCharaIconOfState(0, IconCharaBase::kStatePlant);
  if (!icon) return false;
  // Writing the unit id takes the icon out of the spares, so the next call finds a different one.
  icon->setUnitId(unitId);
  icon->setVisible(true);
  icon->setSectorId(static_cast<std::int32_t>(sectorId));
  icon->setPosition(mapPosition);
  showPlantOuterInfo(unitId, 3);
  return true;
}

// Finds or adds the unit's marker record, then stores its position and yaw. Icons are not placed
// here; updatePlayerIcons does that from the records.
bool MinimapHud::setPlayerMarker(std::int32_t unitId, std::int32_t characterKind, const float world[4], float yaw,
                                 bool visible, std::int32_t team, bool halo) {
  MinimapPlayerMarker* match = nullptr;
  for (std::uint32_t i = 0; i < playerCount_ && !match; ++i) {
    MinimapPlayerMarker& entry = players_[i];
    if (basecampMode_) {
      // In base camp mode the first record of a master kind is reused whatever its unit id, so a
      // change of character takes over the record instead of adding another.
      if (!isMasterKind(entry.characterKind)) continue;
      match = &entry;
      if (entry.unitId != unitId) {
        // Icon and record change ids together, and neither changes if the icon isn't found. With
        // differing ids updatePlayerIcons would find no record for the icon and hide it.
        if (IconCharaBase* icon = findCharaIconOfState(entry.unitId, IconCharaBase::kStatePlayer)) {
          icon->setUnitId(unitId);
          icon->setCharacterKind(characterKind);
          entry.unitId = unitId;
          entry.characterKind = characterKind;
        }
      }
    } else if (entry.unitId == unitId && entry.visible == (visible ? 1 : 0)) {
      match = &entry;
    }
  }
  if (!match) {
    // With the list full a new unit is refused, and the existing records stay as they are.
    if (playerCount_ >= kMaxPlayerMarkers) return false;
    match = &players_[playerCount_++];
    *match = MinimapPlayerMarker{};
    match->unitId = unitId;
    match->characterKind = characterKind;
    match->visible = visible ? 1 : 0;
    // Offline play and a requested halo both give the local look: halo on, local colour and full
    // scale. Otherwise the colour follows the team, and without a stage sequence the unit counts
    // as an ally.
    if (!NetTask::isOnlineActive() || halo) {
      match->haloOn = 1;
      copyColour(kLocalColour, match->colour);
      match->iconScale = 1.0f;
    } else {
      const StageSequenceBase* sequence = StageSequenceBase::getInstance();
      const bool ally = !sequence || team == sequence->getTeam();
      match->haloOn = 0;
      copyColour(ally ? kAllyColour : kEnemyColour, match->colour);
      match->iconScale = kOtherPlayerScale;
    }
  }
  // Position and yaw are refreshed for found and new records alike, while halo, colour and scale
  // keep the values from when the record was added.
  for (int i = 0; i < 4; ++i) match->position[i] = world[i];
  match->yaw = yaw;
  return true;
}

// Hands a spare player icon to the unit and returns null when none is left. Position and
// visibility are left to the second half of updatePlayerIcons.
IconCharaBase* MinimapHud::assignFreePlayerIcon(std::int32_t unitId, const float colour[4], bool haloOn,
                                                float iconScale) {
  IconCharaBase* icon = findCharaIconOfState(0, IconCharaBase::kStatePlayer);
  if (!icon) return nullptr;
  icon->setUnitId(unitId);
  icon->setColour(colour);
  icon->setHaloOn(haloOn);
  icon->setIconScale(iconScale);
  return icon;
}

// Works in two passes: first visible records without an icon claim a spare, then every player icon
// is matched to its record. In this order an icon claimed now is also placed in the same call.
void MinimapHud::updatePlayerIcons() {
  for (std::uint32_t i = 0; i < playerCount_; ++i) {
    const MinimapPlayerMarker& entry = players_[i];
    if (!entry.visible || findCharaIconOfState(entry.unitId, IconCharaBase::kStatePlayer)) continue;
    assignFreePlayerIcon(entry.unitId, entry.colour, entry.haloOn != 0, entry.iconScale);
  }
  for (MinimapIcon* object : currentIconSet().objects) {
    auto* icon = minimapIconAs<IconCharaBase>(object, MinimapIcon::kCategoryChara);
    if (!icon || icon->getIconState() != IconCharaBase::kStatePlayer) continue;
    const MinimapPlayerMarker* entry = nullptr;
    for (std::uint32_t i = 0; i < playerCount_ && !entry; ++i) {
      if (players_[i].unitId == icon->getUnitId()) entry = &players_[i];
    }
    // Icons whose unit id has no record are hidden, which covers spares with id 0 as long as no
    // record uses that id.
    if (!entry) {
      icon->setVisible(false);
      continue;
    }
    icon->setVisible(true);
    float at[2];
    worldToMap(entry->position[0], entry->position[1], entry->position[2], at);
    icon->setPosition(at);
    // The map turns opposite to the yaw with a half-turn offset: yaw 0 gives about 3.14, and yaw 1
    // about 2.14.
    icon->setRotation(kMinimapIconsPi - entry->yaw);
    icon->setCharacterKind(entry->characterKind);
  }
}

// Joins two lists: the icons of the sector give unit ids, and the enemies with those name hashes
// are tested for the plant kind and the attack state. One match is enough.
bool MinimapHud::isPlantAttacking(std::uint32_t sectorId) const {
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!ActorManager::getInstance() || !enemies) return false;
  for (MinimapIcon* object : currentIconSet().objects) {
    const auto* icon = minimapIconAs<IconCharaBase>(object, MinimapIcon::kCategoryChara);
    // Spare icons with unit id 0 are skipped because they stand for no unit.
    if (!icon || static_cast<std::uint32_t>(icon->getSectorId()) != sectorId || icon->getUnitId() == 0) continue;
    for (std::int32_t i = 0; i < enemies->getEnemyCount(); ++i) {
      const Actor_EnemyBase* enemy = enemies->getEnemy(i);
      if (enemy && enemy->getCharaKind() == kPlantKind &&
          enemy->getNameHash() == static_cast<std::uint32_t>(icon->getUnitId()) &&
          enemy->getCurrentStateId() == kPlantAttackState) {
        return true;
      }
    }
  }
  return false;
}

// Applies the same enemy test as isPlantAttacking, but to a given name hash, so it doesn't depend
// on an icon or a sector.
bool MinimapHud::isKind605State200(std::int32_t key) const {
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!ActorManager::getInstance() || !enemies) return false;
  for (std::int32_t i = 0; i < enemies->getEnemyCount(); ++i) {
    const Actor_EnemyBase* enemy = enemies->getEnemy(i);
    if (enemy && enemy->getCharaKind() == kPlantKind && enemy->getNameHash() == static_cast<std::uint32_t>(key) &&
        enemy->getCurrentStateId() == kPlantAttackState) {
      return true;
    }
  }
  return false;
}

}  // namespace vask
