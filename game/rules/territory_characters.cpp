// The territory's special characters as a whole: their creation from the
// stage setup, placement, swaps and withdrawals, the lookups the rest of
// the game asks, the watched-target notices and the relay (one target sent
// turn by turn against a list of candidates).
#include <algorithm>
#include <cstring>

#include "engine/core/name_id.h"
#include "game/database/minion_param.h"
#include "game/database/stage_data.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_enemy_link.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/rules/territory_post.h"
#include "game/sound/sound_manager.h"

namespace vask {

namespace {

using MainAreaInfo = TerritoryManager::MainAreaInfo;
using message::appendData;

constexpr std::int32_t kTerritoryCharactersCodeActorPlace = 180012;
constexpr std::int32_t kCodeDuelReady = 180083;
constexpr std::int32_t kCodeFloorOrder = 200063;
constexpr std::int32_t kTerritoryCharactersCodeEscortStarted = 200078;
// Also a case of onCharaMessage, which turns it into a place call, so both ends must agree on the
// order of the integers: character first, then area.
constexpr std::int32_t kCodePlaceOrder = 200043;
constexpr std::int32_t kTerritoryCharactersCodeEscortCleared = 200071;
constexpr std::int32_t kTerritoryCharactersCodeAreaSummons = 200052;
constexpr std::int32_t kAnswerAttackArea = 200129;
constexpr std::int32_t kAnswerRelayDue = 200085;
constexpr std::int32_t kAnswerRelayPicked = 200087;
constexpr std::int32_t kAnswerRelayFinished = 200089;
constexpr std::int32_t kNoticeCharaOpen = 220038;
constexpr std::int32_t kNoticeCharaDone = 220039;
constexpr std::int32_t kNoticeAreaOpen = 220013;
constexpr std::int32_t kNoticeAreaDone = 220014;
constexpr std::int32_t kNoticeSummary = 220081;
// The floor a relay target is held at while it fights (defeat mode 2).
constexpr float kRelayFloor = 0.1f;

// Ids are unsigned in the class but travel as signed integers in payloads. The casts keep all 32
// bits, so an id of 0x80000000 is sent as -2147483648 and compares equal again after the way back.
std::uint32_t territoryCharactersU32(std::int32_t value) { return static_cast<std::uint32_t>(value); }
std::int32_t territoryCharactersI32(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// Both ranges include their ends: 30 and 299 pass, 31 and 289 do not. Unit creation and the relay
// both depend on this test.
bool territoryCharactersIsHeroNumber(std::int32_t n) { return (n >= 1 && n <= 30) || (n >= 290 && n <= 299); }
bool isEnemyNumber(std::int32_t n) { return (n >= 500 && n <= 606) || n == 701; }

void postIds(std::int32_t code, std::int32_t a, std::int32_t b) {
  appendData data;
  data.pushInt(a);
  data.pushInt(b);
  territory::post(code, data);
}

// The mode goes out unchanged: duelSetUp sends 1 and relayPick sends 2, both with kRelayFloor.
void postFloorOrder(std::uint32_t charaId, std::int32_t mode, float ratio) {
  appendData data;
  data.pushInt(territoryCharactersI32(charaId));
  data.pushInt(mode);
  data.pushFloat(ratio);
  territory::post(kCodeFloorOrder, data);
}

}  // namespace

// ---- Creation and placement ----

SpCharaInfo* TerritoryManager::addSpCharaInfo(const char* name, std::int32_t number, bool sideOne,
                                              bool isUncontrolled, float travelTime, std::uint32_t areaId,
                                              std::uint32_t spawnPoint) {
  // The character is parked in the unplaced list first because place looks for it there. With area
  // 0 it simply stays in that list until a later place call names it. The returned pointer is
  // valid either way, even when the area is unknown and place does nothing.
  auto* chara = new ("SpCharaInfo") SpCharaInfo(name);
  chara->setup(name, number, sideOne ? 1 : 2, isUncontrolled, travelTime);
  addUnplaced(chara);
  if (areaId != 0) place(areaId, chara->charaId, spawnPoint, true, 1.0f);
  return chara;
}

SpCharaInfo* TerritoryManager::addSummonSpCharaInfo(const char* name, std::int32_t callValue, float travelTime,
                                                    std::uint32_t areaId) {
  // Takes the same route as addSpCharaInfo, but with fixed choices: number -1, side 2, controlled,
  // and no spawn point. callValue is stored before setup runs.
  auto* chara = new ("SummonSpCharaInfo") SummonSpCharaInfo(name);
  chara->callValue = callValue;
  chara->setup(name, -1, 2, false, travelTime);
  addUnplaced(chara);
  if (areaId != 0) place(areaId, chara->charaId, 0, true, 1.0f);
  return chara;
}

void TerritoryManager::addSetCharacters(const StageData& set) {
  for (std::uint32_t i = 0; i < set.charaCount(); ++i) {
    const CharaData* entry = set.charaAt(i);
    // Empty records are skipped, so gaps in the stage data create nothing.
    if (!entry || entry->charaName[0] == '\0') continue;
    // The name is a fixed field of the record: never read past it.
    char name[sizeof(entry->charaName) + 1] = {};
    // The buffer is zeroed and one byte longer than the field, so a name that fills the whole
    // field still ends in a terminator.
    std::memcpy(name, entry->charaName, sizeof(entry->charaName));
    const std::int32_t slot = entry->charaListIndex_;
    const float travelTime = entry->defaultFightTime_;
    // The list slot decides what is made. Slots 50 to 59 become summons, which ignore the record's
    // own number and spawn point.
    if (slot >= 50 && slot <= 59) {
      addSummonSpCharaInfo(name, -1, travelTime, entry->initArea);
      continue;
    }
    // Slots 0 to 9 and 40 to 49 go to side one and all others to side two; 20 to 29 are also
    // uncontrolled. Slot 45 therefore gives a side one character, and slot 25 an uncontrolled one
    // of side two.
    const bool sideOne = (slot >= 0 && slot <= 9) || (slot >= 40 && slot <= 49);
    addSpCharaInfo(name, entry->charaId_, sideOne, slot >= 20 && slot <= 29, travelTime, entry->initArea,
                   entry->initSpawnPoint);
  }
}

// Walks the whole unit table and creates the units of the rows whose sector name hashes to the
// area's id. Without an installed link or a table it creates nothing. Sound sheets are only
// requested here; the caller loads them once all areas are done.
void TerritoryManager::createFromUnitTable(std::uint32_t areaNameId, MainAreaInfo& area, bool loadSounds) {
  TerritoryEnemyLink* link = TerritoryEnemyLink::installed();
  const MinionSectorTable* table = link ? link->unitTable() : nullptr;
  if (!table) return;
  SoundManager* sound = loadSounds ? SoundManager::getInstance() : nullptr;
  for (std::int32_t row = 0; row < table->rows(); ++row) {
    const char* sector = table->cellText(MinionSectorTable::kSectorId, row);
    if (!sector || ovn::crc32String(sector) != areaNameId) continue;
    std::int32_t unitKind = 0;
    std::int32_t unitClass = 0;
    if (table->cellInt(MinionSectorTable::kUnitKind, row, &unitKind)) unitKindFromCode(unitKind, &unitClass, nullptr);
    std::int32_t number = minionEquipmentValue(unitClass);
    if (number < 0) continue;
    const std::int32_t value = link->unitTableValue(row);
    // 501 lies inside isEnemyNumber's range, so a row with a negative table value leaves the hero
    // branch and takes its count from the table. Rows whose own number is negative have already
    // been skipped and never get this substitute.
    if (value < 0) number = 501;
    std::int32_t count = 1;
    if (!territoryCharactersIsHeroNumber(number)) {
      // A number in neither range makes no unit, but its sound sheet is still requested. Number
      // 100, for example, ends here.
      if (!isEnemyNumber(number)) {
        if (sound) sound->requestCharacterSheet(number);
        continue;
      }
      table->cellInt(MinionSectorTable::kUnitCount, row, &count);
      // The count is data: a row never makes more than a stage could hold.
      count = std::min(count, kMaxUnitsPerRow);
    }
    std::int32_t type = 0;
    table->cellInt(MinionSectorTable::kCreateTiming, row, &type);
    // Only these timings create units now. A row with another timing falls through the loop with
    // nothing made, yet still requests its sheet below if its count is above zero.
    const bool creates = type == 1 || type == 2 || type == 4 || type == 8 || type == 9 || type == 11;
    for (std::int32_t i = 0; creates && i < count; ++i) {
      char buffer[64];
      auto* chara = new ("SpCharaInfo") SpCharaInfo(SpCharaInfo::tableName(*table, row, number, buffer));
      chara->setupFromTable(type, number, value, *table, row);
      area.addCharacter(chara);
      // The unit stands for its sector: the battle unit of its name binds
      // to it.
      chara->sector = addSector(chara->charaId);
      // The area's record is made with its first unit and shared by the later ones, so this must
      // not run again once it is set.
      if (!area.sectorRecord()) area.setSectorRecord(addRecord());
      // The check keeps one summoner entry per character id, even if several units were to carry
      // the same id.
      if (chara->kind == 4 && !hasSummoner(chara->charaId)) {
        Summoner summoner;
        summoner.charaId = chara->charaId;
        summoner.areaId = area.id();
        summoners_.push(summoner);
      }
    }
    if (sound && count > 0) sound->requestCharacterSheet(number);
  }
}

void TerritoryManager::createAreaCharacters() {
  SoundManager* sound = SoundManager::getInstance();
  // Old requests are cleared before any area adds its own, and the load comes after the last area,
  // so one load covers the sheets of all of them. Without a sound manager the units are still
  // created.
  if (sound) sound->clearCharacterSheetRequests();
  for (MainAreaInfo* area : mainAreas_) {
    if (area->loadState() == 2) createFromUnitTable(area->id(), *area, true);
  }
  if (sound) sound->loadCharacterCueSheets();
}

void TerritoryManager::loadAreaEnemyData() {
  TerritoryEnemyLink* link = TerritoryEnemyLink::installed();
  if (!link) return;
  for (const MainAreaInfo* area : mainAreas_) {
    if (area->loadState() == 2) link->takeAreaData(area->dataRoot(), area->id());
  }
}

// Brings a character into an area from wherever it is: out of the unplaced list, or over from
// another area. An absent one is then made to appear, while one already present only has a pending
// position request sent. Returns null if the area or the character is unknown.
SpCharaInfo* TerritoryManager::place(std::uint32_t areaId, std::uint32_t charaId, std::uint32_t spawnPoint,
                                     bool atStart, float ratio) {
  MainAreaInfo* area = findMainArea(areaId);
  if (!area) return nullptr;
  SpCharaInfo* chara = nullptr;
  for (std::uint32_t i = 0; i < unplacedCharas_.count(); ++i) {
    if (unplacedCharas_[i]->charaId == charaId) {
      chara = unplacedCharas_[i];
      // Erasing shifts the later entries down, which does no harm because the loop ends right
      // after.
      unplacedCharas_.eraseAt(i);
      area->addCharacter(chara);
      break;
    }
  }
  if (!chara) {
    chara = findInAreas(charaId);
    if (!chara) return nullptr;
    if (chara->area != area) moveCharacter(*chara->area, *chara, *area);
  }
  if (!chara->isPresent()) {
    // A negative ratio leaves the health as it was. Otherwise the character's floor wins over a
    // lower value: ratio 0.05 with a floor of 0.1 gives 0.1. Both ratios are set together, so the
    // placement leaves no difference between them.
    if (ratio >= 0.0f) chara->hpRatio = chara->previousRatio = std::max(ratio, chara->floorRatio);
    if (spawnPoint != 0) chara->spawnPoints.add(spawnPoint);
    // At the start only a flag is set; otherwise the character appears within this call.
    if (atStart) {
      chara->appearAtStart = true;
    } else {
      chara->appearNow(false);
    }
  } else if (chara->positionRequested) {
    // The character is already on the field, so health and spawn points stay untouched and only
    // the requested point is sent. The request is cleared afterwards so that the next place call
    // does not send it again.
    appendData data;
    data.pushInt(territoryCharactersI32(chara->charaId));
    data.pushInt(territoryCharactersI32(area->id()));
    data.pushInt(territoryCharactersI32(chara->requestedPoint));
    data.pushBool(false);
    data.pushFloat(chara->hpRatio);
    territory::post(kTerritoryCharactersCodeActorPlace, data);
    chara->clearRequestedPosition();
  }
  return chara;
}

void TerritoryManager::setRequestedPosition(std::uint32_t charaId, const ovn::math::Vector4& position,
                                            std::uint32_t point) {
  // Unplaced characters are searched first, then the areas. For a character already present, the
  // request waits until the next place call sends it out.
  SpCharaInfo* chara = findUnplaced(charaId);
  if (!chara) chara = findInAreas(charaId);
  if (chara) chara->setRequestedPosition(position, point);
}

void TerritoryManager::swap(std::uint32_t oldId, std::uint32_t newId, bool fullHealth) {
  SpCharaInfo* old = findInAreas(oldId);
  if (!old) return;
  // Read before the old character retires, so the newcomer inherits the health the old one had
  // when the swap began. With 0.4 left and fullHealth false, an absent newcomer starts at 0.4, or
  // at its own floor if that is higher.
  const float ratio = old->hpRatio;
  old->retire(true);
  place(old->area->id(), newId, 0, false, fullHealth ? 1.0f : ratio);
  // Whoever followed the old character now follows the new one. Unplaced characters are redirected
  // too, so they do not arrive later still following the retired one.
  auto follow = [oldId, newId](SpCharaInfo* chara) {
    if (chara->followedCharaId == oldId) chara->followedCharaId = newId;
  };
  for (MainAreaInfo* area : mainAreas_) {
    for (SpCharaInfo* chara : area->charas()) follow(chara);
  }
  for (SpCharaInfo* chara : unplacedCharas_) follow(chara);
}

void TerritoryManager::withdrawCharacter(std::uint32_t charaId, bool reevaluate) {
  SpCharaInfo* chara = findInAreas(charaId);
  // A character that is not present is left alone, so a repeated withdrawal has no effect.
  if (!chara || !chara->isPresent()) return;
  chara->withdraw();
  // The area is marked for a recheck only for controllable characters, and it is told which camp
  // lost one.
  if (reevaluate && chara->isControllable()) {
    chara->area->setRecheckCamp(chara->camp);
    chara->area->markRecheck();
  }
}

void TerritoryManager::handOver(std::uint32_t fromAreaId, std::uint32_t charaId, std::uint32_t toAreaId) {
  MainAreaInfo* from = findMainArea(fromAreaId);
  MainAreaInfo* to = findMainArea(toAreaId);
  // Both areas must exist before anything moves. The character may be absent from the field, but
  // it has to belong to the first area.
  if (!from || !to) return;
  if (SpCharaInfo* chara = from->findById(charaId, false)) moveCharacter(*from, *chara, *to);
}

bool TerritoryManager::defeatByActor(SpCharaInfo* chara) {
  if (!chara) return false;
  // Remaining health drops to the floor, not below it, before the defeat is carried out: a floor
  // of 0.1 leaves 0.1. A ratio already at zero is not raised to the floor.
  if (chara->hpRatio > 0.0f) chara->setHpRatio(std::max(chara->floorRatio, 0.0f));
  chara->defeat(false);
  return true;
}

void TerritoryManager::setSightingSuppressed(std::uint32_t charaId, bool value) {
  // Sets the flag on every placed match rather than stopping at the first. Unplaced characters are
  // not touched.
  for (MainAreaInfo* area : mainAreas_) {
    for (SpCharaInfo* chara : area->charas()) {
      if (chara->charaId == charaId) chara->sightingSuppressed = value;
    }
  }
}

// ---- Lookups ----

SpCharaInfo* TerritoryManager::findByNetId(std::int32_t netId) const {
  for (const MainAreaInfo* area : mainAreas_) {
    for (SpCharaInfo* chara : area->charas()) {
      if (chara->netId == netId) return chara;
    }
  }
  return nullptr;
}

bool TerritoryManager::isWatchedCharacter(std::uint32_t charaId) const {
  const SpCharaInfo* chara = findCharacter(charaId);
  if (!chara) return false;
  // Notices of kind 0 hold the hash of a character's name, not its charaId, so the name has to be
  // hashed before comparing. A notice marked for removal still counts here until updateNotices
  // erases it.
  const std::uint32_t nameId = ovn::crc32String(chara->name.empty() ? "" : chara->name.c_str());
  for (const TargetNotice& notice : notices_) {
    if (notice.kind == 0 && notice.id == nameId) return true;
  }
  return false;
}

std::uint32_t TerritoryManager::areaOfCharacter(std::uint32_t charaId, bool presentOnly) const {
  for (const MainAreaInfo* area : mainAreas_) {
    if (area->findById(charaId, presentOnly)) return area->id();
  }
  // Zero stands for no area. hasCharaAnywhere relies on this, so no area may have the id 0.
  return 0;
}

std::int32_t TerritoryManager::campInArea(std::uint32_t areaId, std::uint32_t charaId) const {
  const MainAreaInfo* area = findMainArea(areaId);
  const SpCharaInfo* chara = area ? area->findById(charaId, false) : nullptr;
  return chara ? chara->camp : -1;
}

std::int32_t TerritoryManager::effectiveOwner(std::uint32_t areaId) const {
  const MainAreaInfo* area = findMainArea(areaId);
  // An unknown area gives -1 here but 0 from areaState and areaCountValue, so callers cannot test
  // all of these results in the same way.
  return area ? area->effectiveOwner() : -1;
}

std::int32_t TerritoryManager::areaState(std::uint32_t areaId) const {
  const MainAreaInfo* area = findMainArea(areaId);
  return area ? area->lastStatus() : 0;
}

std::int32_t TerritoryManager::areaCountValue(std::uint32_t areaId, std::int32_t camp) const {
  const MainAreaInfo* area = findMainArea(areaId);
  return area ? area->countCamp(camp, false) : 0;
}

void TerritoryManager::setAreaRatio(std::uint32_t areaId, float a, float b) {
  MainAreaInfo* area = findMainArea(areaId);
  if (!area) return;
  area->setCampRatio(area->getOwner(), a);
  // The second ratio is dropped if there is no opposite side or if it equals the owner; otherwise
  // it would overwrite the value just set.
  if (const std::int32_t opposite = area->oppositeOwner(); opposite != 0 && opposite != area->getOwner()) {
    area->setCampRatio(opposite, b);
  }
}

bool TerritoryManager::hasNumberInArea(std::uint32_t areaId, std::int32_t number, bool presentOnly) const {
  const MainAreaInfo* area = findMainArea(areaId);
  if (!area) return false;
  for (const SpCharaInfo* chara : area->charas()) {
    if (chara->charaNumber == number && (!presentOnly || chara->isPresent())) return true;
  }
  return false;
}

bool TerritoryManager::hasCharaInArea(std::uint32_t areaId, std::uint32_t charaId, bool presentOnly) const {
  const MainAreaInfo* area = findMainArea(areaId);
  return area && area->findById(charaId, presentOnly);
}

bool TerritoryManager::hasCharaInOwnedArea(std::int32_t owner, std::uint32_t charaId, bool presentOnly) const {
  for (const MainAreaInfo* area : mainAreas_) {
    if (area->getOwner() == owner && area->findById(charaId, presentOnly)) return true;
  }
  return false;
}

bool TerritoryManager::hasNumberAnywhere(std::int32_t number, bool presentOnly) const {
  for (const MainAreaInfo* area : mainAreas_) {
    if (hasNumberInArea(area->id(), number, presentOnly)) return true;
  }
  return false;
}

bool TerritoryManager::hasCharaAnywhere(std::uint32_t charaId, bool presentOnly) const {
  return areaOfCharacter(charaId, presentOnly) != 0;
}

bool TerritoryManager::hasCharacter(std::int32_t number, bool onlyAlive) const {
  for (const MainAreaInfo* area : mainAreas_) {
    for (const SpCharaInfo* chara : area->charas()) {
      // Alive means health above zero, not presence on the field, so an absent character with
      // health left still counts.
      if (chara->charaNumber == number && (!onlyAlive || chara->hpRatio > 0.0f)) return true;
    }
  }
  return false;
}

void TerritoryManager::setAutoStartSuppressed(std::uint32_t nameId, bool suppressed) {
  for (const MainAreaInfo* area : mainAreas_) {
    for (SpCharaInfo* chara : area->charas()) {
      // The id is compared with charaId, and only characters in an area are reached.
      if (chara->charaId == nameId) chara->autoStartSuppressed = suppressed ? 1 : 0;
    }
  }
}

std::int32_t TerritoryManager::areaIndex(std::uint32_t areaId) const {
  for (std::uint32_t i = 0; i < mainAreas_.count(); ++i) {
    if (mainAreas_[i]->id() == areaId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::uint32_t TerritoryManager::areaIdAt(std::int32_t index) const {
  // The sign is checked before the cast, since -1 would turn into 4294967295. This makes the -1
  // that areaIndex returns for an unknown area map to id 0.
  const MainAreaInfo* area = index < 0 ? nullptr : areaAt(static_cast<std::uint32_t>(index));
  return area ? area->id() : 0;
}

std::int32_t TerritoryManager::countOwnedByAnySide() const {
  std::int32_t count = 0;
  for (const MainAreaInfo* area : mainAreas_) {
    const std::int32_t owner = area->getOwner();
    count += owner >= 1 && owner <= 3 ? 1 : 0;
  }
  return count;
}

void TerritoryManager::markOwnedAreas(std::uint32_t& bits, const ovn::SimpleVector<std::uint32_t>& areaIds,
                                      bool sideOne) const {
  const std::int32_t side = sideOne ? 1 : 2;
  // Bit i belongs to areaIds[i]. The limit of 32 matters because a wider shift is undefined. Bits
  // past the end of the list keep their old value. With three areas owned by 1, 2 and 1 and
  // sideOne true, the low three bits become 101.
  for (std::uint32_t i = 0; i < areaIds.count() && i < 32; ++i) {
    const std::uint32_t bit = 1u << i;
    if (getAreaOwner(areaIds[i]) == side) {
      bits |= bit;
    } else {
      bits &= ~bit;
    }
  }
}

std::int32_t TerritoryManager::otherSide(std::int32_t side) {
  switch (side) {
    case 1: return 2;
    case 2: return 1;
    // Side 3 is its own opposite, and anything outside 1 to 3 gives 0.
    case 3: return 3;
    default: return 0;
  }
}

std::int32_t TerritoryManager::countEscorts(std::uint32_t targetId) const {
  std::int32_t count = 0;
  auto escorting = [targetId](const SpCharaInfo* chara) {
    // Escorts that have ended no longer count, but those of unplaced characters do.
    return chara->escort.targetId == targetId && !chara->escort.ended ? 1 : 0;
  };
  for (const MainAreaInfo* area : mainAreas_) {
    for (const SpCharaInfo* chara : area->charas()) count += escorting(chara);
  }
  for (const SpCharaInfo* chara : unplacedCharas_) count += escorting(chara);
  return count;
}

void TerritoryManager::setEscortValues(std::uint32_t targetId, std::int32_t a, std::int32_t b) {
  auto set = [targetId, a, b](SpCharaInfo* chara) {
    // Unlike countEscorts, this also reaches escorts that have ended.
    if (chara->escort.targetId != targetId) return;
    chara->escort.valueA = a;
    chara->escort.valueB = b;
  };
  for (MainAreaInfo* area : mainAreas_) {
    for (SpCharaInfo* chara : area->charas()) set(chara);
  }
  for (SpCharaInfo* chara : unplacedCharas_) set(chara);
}

void TerritoryManager::prepareSuccessor(const messageData& message) {
  const appendData& in = message.data;
  // The payload holds the escort target at index 1 and the successor at index 2. Without the
  // successor nothing is changed or posted.
  SpCharaInfo* successor = findCharacter(territoryCharactersU32(in.intsA.at(2)));
  if (!successor) return;
  SpCharaEscort& escort = successor->escort;
  escort.kind = 0;
  escort.escortLocked = true;
  escort.mode = 0;
  escort.targetId = territoryCharactersU32(in.intsA.at(1));
  escort.endRatio = -1.0f;
  escort.ended = false;
  escort.successorId = 0;
  postIds(kTerritoryCharactersCodeEscortStarted, in.intsA.at(1), territoryCharactersI32(escort.ownId));
  // Clears what is left of an earlier life, so a character that was defeated or withdrawn before
  // can take over with full health.
  successor->decayTarget = -1.0f;
  successor->withdrawOnOwnArea = true;
  successor->aliveCount = 0;
  successor->defeated = successor->defeatArg = successor->withdrawn = false;
  successor->hpRatio = successor->previousRatio = 1.0f;
}

// ---- Watched-target notices ----

bool TerritoryManager::noticeSatisfied(const TargetNotice& notice) const {
  // Tested before the latch, so a notice being removed is never satisfied, even one that had
  // latched.
  if (notice.remove) return false;
  // A latched notice stays satisfied once it has been so, even if the area is lost again later.
  if (notice.latch && notice.satisfied) return true;
  // Kind 1 watches an area by the hash of its name and is satisfied while owner 1 holds it.
  if (notice.kind == 1) {
    for (const MainAreaInfo* area : mainAreas_) {
      if (ovn::crc32String(area->name().empty() ? "" : area->name().c_str()) == notice.id) {
        return area->getOwner() == 1;
      }
    }
    return false;
  }
  if (notice.kind != 0) return false;
  const SpCharaInfo* found = nullptr;
  auto byName = [&notice](const SpCharaInfo* chara) {
    return ovn::crc32String(chara->name.empty() ? "" : chara->name.c_str()) == notice.id;
  };
  // The first character with the name wins, and those in areas come before unplaced ones.
  for (const MainAreaInfo* area : mainAreas_) {
    for (const SpCharaInfo* chara : area->charas()) {
      if (!found && byName(chara)) found = chara;
    }
  }
  for (const SpCharaInfo* chara : unplacedCharas_) {
    if (!found && byName(chara)) found = chara;
  }
  if (!found) return false;
  if (found->defeated) return true;
  if (found->isPresent()) return false;
  // Absent and called by a summoner that is itself gone: it never comes.
  for (const Summoner& summoner : summoners_) {
    bool listed = false;
    for (const Summoner::Entry& entry : summoner.entries) listed = listed || entry.charaId == found->charaId;
    if (!listed) continue;
    const SpCharaInfo* own = findCharacter(summoner.charaId);
    // A summoner that cannot be found counts as gone, just like a defeated one.
    if (!own || own->defeated) return true;
  }
  return false;
}

// Works in three steps whose order matters: send what changed, erase the removed notices, then
// count. The summary thus covers only the notices that remain.
void TerritoryManager::updateNotices() {
  bool sent = false;
  for (TargetNotice& notice : notices_) {
    const bool now = noticeSatisfied(notice);
    const bool forced = notice.sendNow || notice.remove;
    // A notice is sent when its result changes, or once when sendNow or remove forces it.
    // Unchanged ones stay silent.
    if (!forced && now == notice.satisfied) continue;
    // A removed notice always closes.
    const bool open = !notice.remove && !now;
    appendData data;
    data.pushInt(territoryCharactersI32(notice.id));
    data.pushInt(1);
    data.pushBool(true);
    if (notice.kind == 0) {
      territory::post(open ? kNoticeCharaOpen : kNoticeCharaDone, data);
    } else {
      territory::post(open ? kNoticeAreaOpen : kNoticeAreaDone, data);
    }
    notice.sendNow = false;
    notice.satisfied = now;
    sent = true;
  }
  // The index advances only when nothing is erased, because the next entry moves into the freed
  // place.
  for (std::uint32_t i = 0; i < notices_.count();) {
    if (notices_[i].remove) {
      notices_.eraseAt(i);
    } else {
      ++i;
    }
  }
  // Carries the satisfied count and the total. If one of three notices was just removed and one of
  // the other two is satisfied, it sends 1 and 2.
  if (sent && noticesActive_) {
    std::int32_t satisfied = 0;
    for (const TargetNotice& notice : notices_) satisfied += notice.satisfied ? 1 : 0;
    postIds(kNoticeSummary, satisfied, static_cast<std::int32_t>(notices_.count()));
  }
}

// ---- Relay ----

void TerritoryManager::relayUpdate(float dt) {
  // The clock stands still while a pick is fighting; relayFinish clears the pick and lets it run
  // again.
  if (!relay_.active || relay_.currentPick != 0) return;
  // The due answer repeats on each update until a pick is made, since elapsed is not reset here.
  // With interval 5.0, elapsed 4.9 and a step of 0.2, this update only reaches 5.1 and the next
  // one answers.
  if (relay_.elapsed >= relay_.interval) {
    appendData data;
    data.pushInt(territoryCharactersI32(relay_.target));
    data.pushInt(relay_.tries);
    data.pushInt(relay_.successes);
    answers_.answer(kAnswerRelayDue, data);
  } else {
    relay_.elapsed += dt;
  }
}

void TerritoryManager::relayPick() {
  if (relay_.candidates.count() == 0) return;
  TargetRelay::Candidate* pick = nullptr;
  // First round: candidates take their turn in list order, each marked as used so that it is not
  // taken again here.
  for (TargetRelay::Candidate& candidate : relay_.candidates) {
    if (!candidate.used) {
      candidate.used = true;
      pick = &candidate;
      break;
    }
  }
  // Once all have had a turn, the first one not marked done is taken again. relayFinish marks a
  // candidate done when its try fails, so one that succeeded can return.
  if (!pick) {
    for (TargetRelay::Candidate& candidate : relay_.candidates) {
      if (!candidate.done) {
        pick = &candidate;
        break;
      }
    }
  }
  if (pick && pick->charaId != 0) {
    relay_.currentPick = territoryCharactersU32(pick->charaId);
    appendData data;
    data.pushInt(territoryCharactersI32(relay_.target));
    data.pushInt(relay_.tries);
    data.pushInt(relay_.successes);
    answers_.answer(kAnswerRelayPicked, data);
  }
  postFloorOrder(relay_.target, 2, kRelayFloor);
  // Sends the target to the area of the picked candidate. No ratio is included, and the handler of
  // this code reads a missing one as 1.0.
  postIds(kCodePlaceOrder, territoryCharactersI32(relay_.target),
          territoryCharactersI32(areaOfCharacter(relay_.currentPick, false)));
}

void TerritoryManager::relayCancel() {
  if (!relay_.active) return;
  // The withdrawal comes first because relayFinish may reset the target to 0. A cancelled turn
  // counts as a failed try.
  if (findInAreas(relay_.target)) withdrawCharacter(relay_.target, true);
  relayFinish(false);
}

void TerritoryManager::relayOnDefeat(std::uint32_t charaId, std::int32_t number, std::int32_t camp) {
  if (!relay_.active) return;
  if (charaId == relay_.target) {
    relayFinish(true);
  } else if (relay_.currentPick == 0 && camp == 2 && territoryCharactersIsHeroNumber(number)) {
    // Filling the clock makes the next turn due on the following update instead of after the full
    // interval. This happens only between turns, and only for a camp 2 character whose number
    // passes the hero test; number 500, for example, changes nothing.
    relay_.elapsed = relay_.interval;
  }
}

// Closes one try and decides whether the relay goes on. With maxTries 3 and maxSuccesses 1, a
// failed first try answers with tries 0 and successes 0, then tries becomes 1 and the clock
// restarts. A success on the next try ends the relay.
void TerritoryManager::relayFinish(bool success) {
  if (success) {
    ++relay_.successes;
  } else {
    for (TargetRelay::Candidate& candidate : relay_.candidates) {
      if (territoryCharactersU32(candidate.charaId) == relay_.currentPick) candidate.done = true;
    }
  }
  appendData cleared;
  cleared.pushInt(territoryCharactersI32(relay_.currentPick));
  territory::post(kTerritoryCharactersCodeEscortCleared, cleared);
  appendData data;
  data.pushInt(territoryCharactersI32(relay_.target));
  data.pushInt(relay_.tries);
  data.pushInt(relay_.successes);
  data.pushBool(success);
  answers_.answer(kAnswerRelayFinished, data);
  // Counted after the answer, so the answer carries the zero-based number of this try while its
  // successes already include the result.
  ++relay_.tries;
  if (relay_.successes < relay_.maxSuccesses && relay_.tries < relay_.maxTries) {
    relay_.elapsed = 0.0f;
  } else {
    relay_.active = false;
    relay_.target = 0;
    relay_.interval = relay_.elapsed = 0.0f;
    relay_.successes = relay_.maxSuccesses = relay_.tries = relay_.maxTries = 0;
  }
  // Cleared last, because the loop and the first message above still need the id. Until it is 0,
  // relayUpdate does not run the clock.
  relay_.currentPick = 0;
}

void TerritoryManager::relayAddCandidate(std::uint32_t charaId) {
  // A full list drops the newcomer without notice. Ids are not compared, so one added twice takes
  // two places.
  if (relay_.candidates.count() >= TargetRelay::kMaxCandidates) return;
  relay_.candidates.push(TargetRelay::Candidate{territoryCharactersI32(charaId), false, false});
}

// Sets up the escort data of both sides from one message: candidate at index 0, target at index 1,
// and a flag that says there is no candidate. The ready message goes out at the end even if
// neither character was found.
void TerritoryManager::duelSetUp(const messageData& message) {
  const appendData& in = message.data;
  const std::uint32_t candidateId = territoryCharactersU32(in.intsA.at(0));
  const std::uint32_t targetId = territoryCharactersU32(in.intsA.at(1));
  const bool noCandidate = in.bools.at(0) != 0;
  if (!noCandidate) {
    // Joins the relay list even if no such character is found; only the escort set-up below needs
    // the character itself.
    relayAddCandidate(candidateId);
    if (SpCharaInfo* candidate = findCharacter(candidateId)) {
      SpCharaEscort& escort = candidate->escort;
      escort.kind = 0;
      escort.escortLocked = false;
      escort.mode = 1;
      // The candidate is its own escort target and names the duel's target as successor. Its end
      // ratio is 0, while the target's is kRelayFloor.
      escort.targetId = candidate->charaId;
      escort.endRatio = 0.0f;
      escort.successorId = targetId;
      escort.valueA = in.intsA.at(2);
      escort.valueB = 0;
      candidate->decayTarget = 0.0f;
      postIds(kTerritoryCharactersCodeEscortStarted, territoryCharactersI32(candidate->charaId),
              territoryCharactersI32(candidate->charaId));
    }
  }
  SpCharaInfo* target = findCharacter(targetId);
  if (target) {
    SpCharaEscort& escort = target->escort;
    escort.kind = 0;
    escort.escortLocked = true;
    escort.mode = 2;
    // The target is tied to the candidate, or to itself when there is none.
    escort.targetId = noCandidate ? target->charaId : candidateId;
    escort.endRatio = kRelayFloor;
    escort.successorId = candidateId;
    postFloorOrder(targetId, 1, kRelayFloor);
    postIds(kTerritoryCharactersCodeEscortStarted, territoryCharactersI32(escort.targetId),
            territoryCharactersI32(targetId));
    target->decayTarget = kRelayFloor;
  }
  postIds(kCodeDuelReady, territoryCharactersI32(targetId), 1);
}

void TerritoryManager::attackOrder(const messageData& message) {
  const appendData& in = message.data;
  const SpCharaInfo* chara = findCharacter(territoryCharactersU32(in.intsA.at(0)));
  const std::int32_t number = chara ? chara->charaNumber : -1;
  appendData data;
  data.pushInt(in.intsA.at(1));
  // Number 28 sends 2, number 22 sends 1 and all others 0, including the -1 used for an unknown
  // character.
  data.intsB.push(number == 28 ? 2 : number == 22 ? 1 : 0);
  data.intsB.push(1);
  data.pushFloat(in.floats.at(0));
  territory::post(kTerritoryCharactersCodeAreaSummons, data, 0);
  appendData area;
  // The area is that of the character at index 1, not of the one giving the order; it is 0 if that
  // character is in no area.
  area.pushInt(territoryCharactersI32(areaOfCharacter(territoryCharactersU32(in.intsA.at(1)), false)));
  territory::post(kAnswerAttackArea, area);
}

// Returns true for each code listed here even when the character it names is not found. False
// means only that the code is not one of these.
bool TerritoryManager::onCharaMessage(const messageData& message) {
  const appendData& in = message.data;
  switch (message.code) {
    case 200013:
      if (SpCharaInfo* chara = findCharacter(territoryCharactersU32(in.intsA.at(0)))) chara->setRoute(in);
      return true;
    case 200014:
      withdrawCharacter(territoryCharactersU32(in.intsA.at(0)), in.bools.at(0) != 0);
      return true;
    case 200029:
      swap(territoryCharactersU32(in.intsA.at(0)), territoryCharactersU32(in.intsA.at(1)), true);
      return true;
    case 200030:
      // The swap depends on the old character being in an area, but the relay is cancelled in
      // either case.
      if (findInAreas(territoryCharactersU32(in.intsA.at(0))))
        swap(territoryCharactersU32(in.intsA.at(0)), territoryCharactersU32(in.intsA.at(1)), in.bools.at(0) != 0);
      relayCancel();
      return true;
    case 200043:
      // The payload names the character before the area, while place takes the area first, so the
      // indices are crossed on purpose. A missing float means full health.
      place(territoryCharactersU32(in.intsA.at(1)), territoryCharactersU32(in.intsA.at(0)),
            territoryCharactersU32(in.intsA.at(2)), false, in.floats.size() == 0 ? 1.0f : in.floats.at(0));
      return true;
    case 200044:
      if (SpCharaInfo* chara = findInAreas(territoryCharactersU32(in.intsA.at(0)))) chara->retire(true);
      return true;
    case 200069:
      setEscortValues(territoryCharactersU32(in.intsA.at(0)), in.intsA.at(1), in.intsA.at(2));
      return true;
    case 200081:
      duelSetUp(message);
      return true;
    case 200082:
      relayPick();
      return true;
    case 200083:
      relay_.target = territoryCharactersU32(in.intsA.at(0));
      // The clock starts full, so the first turn is due on the next update rather than after a
      // whole interval.
      relay_.interval = relay_.elapsed = in.floats.at(0);
      relay_.maxTries = in.intsA.at(1);
      relay_.maxSuccesses = in.intsA.at(2);
      relay_.tries = relay_.successes = 0;
      relay_.active = true;
      relay_.currentPick = 0;
      return true;
    case 200128:
      attackOrder(message);
      return true;
    default:
      return false;
  }
}

}  // namespace vask
