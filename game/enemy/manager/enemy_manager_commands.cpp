// The commands events, stage rules, controllers and debug pages give the
// enemies through the manager (by unit name, by area and camp, or all at
// once), the defeat counters, the landing-point search and the read-only
// queries over the battle units.
#include <algorithm>
#include <cmath>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/byte_order.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/chara/status/chara_status.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/area/enemy_sub_area.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/rules/territory_manager.h"
#include "game/rules/territory_sector.h"
#include "game/stage/step_echo.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {

namespace {

// The AI controller's kind: the heroes the area commands reach.
constexpr std::int32_t kAiControllerKind = 2;
// State ids given to changeState or compared with the current state. Enemies and heroes number
// their states apart: the same drop is state 35 for an enemy and 6 for a hero, so an id must go
// with the right kind of actor.
constexpr std::uint32_t kWaitState = 2;
constexpr std::uint32_t kHeroDefeatState = 24;
constexpr std::uint32_t kHeroWithdrawState = 34;
constexpr std::uint32_t kEnemyDropState = 35;
constexpr std::uint32_t kHeroDropState = 6;
// Stop bits of the holds.
constexpr std::uint8_t kHoldBit = 0x2;
// A bit of its own beside kHoldBit, so that a hold and a pause can overlap. With both on the flags
// hold 0x6, and ending the pause leaves 0x2, which keeps the hold.
constexpr std::uint8_t kPauseBit = 0x4;
// flags3 of a hero that withdraws rather than falls.
constexpr std::uint32_t kHeroWithdraws = 1u << 28;
// The actor flag a paused enemy loses.
constexpr std::uint32_t kPausedClears = 0x4;
// The ray filter of the landing-point search.
constexpr std::uint16_t kManagerCommandsRayMask = 3;

// 0 (no unit matches, unnamed ones included) for no name.
std::uint32_t managerCommandsNameIdOf(const char* name) { return name && name[0] ? ovn::crc32String(name) : 0; }

bool isDying(const ActorBase& actor) { return actor.hasActorFlag(ActorBase::kActorDefeated); }
bool isShown(const ActorBase& actor) { return actor.hasActorFlag(ActorBase::kActorActive); }

// Null both for a null actor and for an actor of another type, so the callers test the result
// before they use it.
Actor_EnemyBase* asEnemy(ActorBase* actor) { return dynamic_cast<Actor_EnemyBase*>(actor); }

// Reads the flags, changes the one bit and writes them back, so the other stop bits survive.
// Clearing 0x4 in 0x6 gives 0x6 & ~0x4 = 0x2; setting a bit that is already set changes nothing.
void setStopBit(ActorBase& actor, std::uint8_t bit, bool on) {
  const std::uint8_t bits = actor.getStopFlags();
  actor.setStopFlags(static_cast<std::uint8_t>(on ? bits | bit : bits & ~bit));
}

// The unit's members as they stand: the operations below may change the
// list while they walk it.
std::vector<ActorBase*> membersOf(const EnemyUnitBase& unit) {
  std::vector<ActorBase*> members;
  for (std::int32_t i = 0; i < unit.getMemberCount(); ++i) {
    // Null slots are left out here, so the callers can dereference every entry of the copy.
    if (ActorBase* member = unit.getMember(i)) members.push_back(member);
  }
  return members;
}

// Every member leaves the unit (pooled or not).
void releaseUnitMembers(const EnemyUnitBase& unit, bool pool) {
  for (ActorBase* member : membersOf(unit)) {
    // Members that are not Actor_EnemyBase are passed over and stay in the unit.
    if (Actor_EnemyBase* enemy = asEnemy(member)) enemy->leaveUnit(pool);
  }
}

// An actor's HP (a hero's or a member's) as the group ratio sets it.
void applyHpRatio(ActorBase& actor, float ratio) {
  // Only ever asks for less HP, never more. With a maximum of 200 and a ratio of 0.5, an actor at
  // 150 goes down to 100, while one at 80 (0.4, already at or below the ratio) loses a single
  // point and goes to 79.
  CharaStatus* status = actor.getStatus();
  if (!status) return;
  const float maximum = status->getMaxHp();
  // Keeps the division below from running on a zero maximum.
  if (maximum <= 0.0f) return;
  if (status->getHp() / maximum <= ratio) {
    status->setHp(status->getHp() - 1.0f, 0);
  } else {
    status->setHp(maximum * ratio, 0);
  }
}

// The actor takes its own HP again (the HP set that ends a lingering
// revival) and changes to state id.
void fallWithHp(ActorBase& actor, std::uint32_t id) {
  // An actor without a status still changes state; just the HP write is left out. Where there is a
  // status, the write has to come first, before the new state starts.
  if (CharaStatus* status = actor.getStatus()) status->setHp(status->getHp(), 0);
  actor.changeState(id, true, 0);
}

// A hero's maximum HP times scale, its gauge following.
void scaleMaxHp(ActorBase& hero, float scale) {
  // The current HP is capped but not scaled. With a maximum of 1000, HP at 900 and a scale of 0.5,
  // both end at 500; with a scale of 2 the maximum becomes 2000 and the HP stays at 900. The
  // factor applies to the maximum as it stands now, so two calls at 0.5 leave a quarter.
  CharaStatus* status = hero.getStatus();
  if (!status) return;
  status->setMaxHp(status->getMaxHp() * scale);
  if (status->getHp() > status->getMaxHp()) status->setHp(status->getMaxHp(), 0);
  if (auto* major = dynamic_cast<ActorMajor*>(&hero)) {
    if (MdlEnemyHP* gauge = major->getHpBar()) {
      // The gauge gets the new maximum before the value, so the value is set against the range it
      // belongs to.
      gauge->setMaxHp(status->getMaxHp());
      gauge->setValueImmediate(status->getHp());
    }
  }
}

// The actor moved (with its bodies) to height, airborne, in state id.
void dropTo(ActorBase& actor, float height, std::uint32_t id) {
  // Height is an absolute world y, not an offset: an actor at (5, 2, 7) dropped to 30 lands at (5,
  // 30, 7). The airborne flag goes on before the state change, so the new state starts with it
  // set.
  ovn::math::Vector4 position = actor.getPosition();
  position.y = height;
  actor.warpTo(position);
  actor.addActorFlags(ActorBase::kActorAirborne);
  actor.changeState(id, true, 0);
}

}  // namespace

// ---- Defeat counters ----

std::int32_t EnemyManager::defeatSlotOfKind(std::int32_t kind) {
  // The index in this table is the slot, so its order is also the numbering that setDefeatCountAt
  // and getDefeatCountAt use. Kind 501 gives 0 and 605 gives 10; every hero id shares the last
  // slot, 11. A kind found in neither gives -1. The table has to stay full, because a missing
  // entry would be filled with 0 and match kind 0.
  static constexpr std::int32_t kSlotKinds[kDefeatSlotCount - 1] = {501, 502, 503, 602, 601, 606,
                                                                    505, 603, 504, 604, 605};
  for (std::int32_t slot = 0; slot < kDefeatSlotCount - 1; ++slot) {
    if (kSlotKinds[slot] == kind) return slot;
  }
  return isHeroCharaId(kind) ? kDefeatSlotCount - 1 : -1;
}

// This total is separate from the slots by kind: countDefeat does not add to it and
// clearDefeatCounts does not reset it.
void EnemyManager::countEnemyDefeat() {
  // Stops at INT32_MAX, since going past it would overflow a signed integer, which is undefined.
  if (enemyDefeatCount_ < INT32_MAX) ++enemyDefeatCount_;
  echoStep("defeat: %d of %d", static_cast<int>(enemyDefeatCount_), static_cast<int>(stageEnemyCount_));
}

void EnemyManager::countDefeat(std::int32_t kind) {
  const std::int32_t slot = defeatSlotOfKind(kind);
  // A kind without a slot is dropped silently. The test of slot has to come first, as -1 would
  // index before the array.
  if (slot >= 0 && defeatCounts_[slot] < INT32_MAX) ++defeatCounts_[slot];
}

std::int32_t EnemyManager::getDefeatCount(std::int32_t kind) const {
  const std::int32_t slot = defeatSlotOfKind(kind);
  // A kind that is not counted reads as 0, the same as one with no defeats yet; getDefeatCountAt
  // is the call that tells the two apart, with -1.
  return slot >= 0 ? defeatCounts_[slot] : 0;
}

void EnemyManager::clearDefeatCounts() { std::fill(std::begin(defeatCounts_), std::end(defeatCounts_), 0); }

std::int32_t EnemyManager::setDefeatCount(std::int32_t kind, std::int32_t value) {
  // Returns the slot written, or -1 when the kind has none and nothing was stored. Since all
  // heroes share one slot, setting the count for one hero id sets it for every hero id.
  const std::int32_t slot = defeatSlotOfKind(kind);
  if (slot >= 0) defeatCounts_[slot] = value;
  return slot;
}

void EnemyManager::setDefeatCountAt(std::int32_t slot, std::int32_t value) {
  if (slot >= 0 && slot < kDefeatSlotCount) defeatCounts_[slot] = value;
}

std::int32_t EnemyManager::getDefeatCountAt(std::int32_t slot) const {
  // -1 marks a slot outside 0 to 11, so it can't be confused with a count of 0 unless a caller
  // stored a negative value itself.
  return slot >= 0 && slot < kDefeatSlotCount ? defeatCounts_[slot] : -1;
}

// ---- Hero removal ----

void EnemyManager::removeHero(ActorBase* hero, bool pooled) {
  // A pooled removal first offers the hero to the removeFromBattle hook. If the hook answers true,
  // nothing else happens here and the actor stays with the actor manager. Otherwise, and whenever
  // pooled is false, the manager lets go of the hero first and the actor manager removes the actor
  // after that.
  if (!hero) return;
  const HeroUnitHooks* hooks = getHeroUnitHooks();
  if (pooled && hooks && hooks->removeFromBattle && hooks->removeFromBattle(*hero)) return;
  removeHeroActor(hero);
  if (ActorManager* actors = ActorManager::getInstance()) actors->removeActor(hero);
}

// ---- Commands by unit name ----

namespace {

// The units named id, in list order, as they stand.
std::vector<EnemyUnitBase*> unitsNamed(const std::vector<EnemyUnitBase*>& units, std::uint32_t id) {
  std::vector<EnemyUnitBase*> named;
  // Id 0 means that no name was given. Without this exit, a command with a null or empty name
  // would reach every unit whose own name id is 0. The list returned is a copy, so the callers may
  // remove units while they walk it.
  if (id == 0) return named;
  for (EnemyUnitBase* unit : units) {
    if (unit->getNameId() == id) named.push_back(unit);
  }
  return named;
}

}  // namespace

// Arms the units of that name and lifts option bit 0, the bit that clearRespawnByName sets. It
// does not give back the respawns which that command took away.
void EnemyManager::activateUnitsByNameId(std::uint32_t nameId, bool extra) {
  for (EnemyUnitBase* unit : unitsNamed(battleUnits_, nameId)) {
    unit->addStatusBits(EnemyUnitBase::kStatusArmed);
    // Spawn requests are armed only by the call that actually clears bit 0. Repeating the command
    // on the same unit finds the bit clear and does not arm them a second time.
    if (unit->hasOptionBit(0)) {
      unit->clearOptionBit(0);
      if (unit->getStatusBits() & EnemyUnitBase::kStatusSingleRespawn) {
        armSpawnRequests(unit->getAreaId(), static_cast<std::int32_t>(unit->getSubAreaMask()), true);
      }
    }
    // Bit 23 is only ever added here: a later call with extra false leaves it set.
    if (extra) unit->setOptionBit(23);
  }
}

void EnemyManager::activateUnitsByName(const char* name) {
  activateUnitsByNameId(managerCommandsNameIdOf(name), false);
}

void EnemyManager::clearRespawnByName(const char* name) {
  for (EnemyUnitBase* unit : unitsNamed(battleUnits_, managerCommandsNameIdOf(name))) {
    // Both steps are needed to undo this later: activateUnitsByNameId clears the option bit, but
    // the respawn count has to be set again by other means.
    unit->setRespawnsLeft(0);
    unit->setOptionBit(0);
  }
}

void EnemyManager::setUnitPositionByName(const char* name, const ovn::math::Vector4& position) {
  // Each unit that bears the name gets the same position, so units sharing a name are all sent to
  // one place.
  for (EnemyUnitBase* unit : unitsNamed(battleUnits_, managerCommandsNameIdOf(name))) unit->moveMembersTo(position);
}

void EnemyManager::setUnitDirectionByName(const char* name, const ovn::math::Vector4& direction) {
  for (EnemyUnitBase* unit : unitsNamed(battleUnits_, managerCommandsNameIdOf(name)))
    unit->setMembersDirection(direction);
}

void EnemyManager::setUnitCommandByName(const char* name, std::int32_t mode) {
  for (EnemyUnitBase* unit : unitsNamed(battleUnits_, managerCommandsNameIdOf(name)))
    unit->orderMembers(mode, true, 1.0f);
}

void EnemyManager::defeatUnitsByName(const char* name) {
  // The second argument is where defeatAreaCamp passes its credit flag, so defeats ordered by name
  // are credited, while withdrawMembersByName passes false for its own.
  for (EnemyUnitBase* unit : unitsNamed(battleUnits_, managerCommandsNameIdOf(name))) unit->defeatMembers(false, true);
}

void EnemyManager::withdrawMembersByName(const char* name) {
  for (EnemyUnitBase* unit : unitsNamed(battleUnits_, managerCommandsNameIdOf(name))) unit->withdrawMembers(false);
}

void EnemyManager::setHpScaleByName(const char* name, float percent) {
  const std::uint32_t id = managerCommandsNameIdOf(name);
  // Turns the percentage into a factor: 50 becomes 0.5. Units take it through setMembersHp, while
  // for heroes it multiplies the maximum HP.
  const float scale = percent * 0.01f;
  for (EnemyUnitBase* unit : unitsNamed(battleUnits_, id)) unit->setMembersHp(scale);
  // unitsNamed has already answered an empty list for id 0; this exit guards the hero loop, where
  // heroes with a name hash of 0 would otherwise match.
  if (id == 0) return;
  for (ActorBase* hero : heroActors_) {
    if (hero->getNameHash() == id) scaleMaxHp(*hero, scale);
  }
}

void EnemyManager::removeUnitsByName(const char* name) {
  const std::uint32_t id = managerCommandsNameIdOf(name);
  if (id == 0) return;
  const std::vector<EnemyUnitBase*> named = unitsNamed(battleUnits_, id);
  // Goes from the last unit to the first. For each one the members leave for the pool, then its
  // pending requests are dropped, and the unit itself goes last, because its area and unit ids are
  // still read for the requests.
  for (auto it = named.rbegin(); it != named.rend(); ++it) {
    EnemyUnitBase* unit = *it;
    releaseUnitMembers(*unit, true);
    dropUnitRequests(unit->getAreaId(), unit->getUnitId());
    removeBattleUnit(unit);
  }
  // The heroes are gathered before any is removed, because a removal that changed heroActors_
  // would invalidate the loop over it.
  std::vector<ActorBase*> heroes;
  for (ActorBase* hero : heroActors_) {
    if (hero->getNameHash() == id) heroes.push_back(hero);
  }
  for (ActorBase* hero : heroes) {
    // Called here as well as inside removeHero, so the manager lets go of the hero even when the
    // hook takes it and removeHero returns early. When the hook does not take it, removeHeroActor
    // runs twice for the same hero.
    removeHeroActor(hero);
    removeHero(hero, true);
  }
}

// ---- Commands by area and camp ----

namespace {

// Returns a copy in list order, so a caller may remove or defeat units, and thereby change the
// battle list, while it walks the result.
std::vector<EnemyUnitBase*> unitsOfArea(const std::vector<EnemyUnitBase*>& units, std::int32_t area) {
  std::vector<EnemyUnitBase*> found;
  for (EnemyUnitBase* unit : units) {
    if (unit->getAreaId() == area) found.push_back(unit);
  }
  return found;
}

}  // namespace

void EnemyManager::defeatAreaCamp(std::int32_t area, std::int32_t camp, bool credit, bool clearRespawns,
                                  bool sectorUnits, bool heroes) {
  for (EnemyUnitBase* unit : unitsOfArea(battleUnits_, area)) {
    if (unit->getCamp() != camp) continue;
    // Units with option bit 15 or 17 take part only when sectorUnits is set.
    if (!sectorUnits && (unit->hasOptionBit(15) || unit->hasOptionBit(17))) continue;
    // Bit 19 has to go before the defeat below, and only on units that also have bit 6; on the
    // others it stays as it is.
    if (unit->hasOptionBit(19) && unit->hasOptionBit(6)) unit->clearOptionBit(19);
    unit->defeatMembers(true, credit);
    // Units with option bit 4 keep their respawns even when clearRespawns is set.
    if (clearRespawns && !unit->hasOptionBit(4)) unit->setRespawnsLeft(0);
  }
  if (!heroes) return;
  // Walks a copy, because a change of state may lead to heroes leaving the list. Only heroes run
  // by the AI controller fall; one under another kind of controller is left alone even if its area
  // and camp match.
  for (ActorBase* hero : std::vector<ActorBase*>(heroActors_)) {
    if (hero->getAreaId() == area && hero->getTeam() == camp && hero->getControllerKind() == kAiControllerKind) {
      fallWithHp(*hero, kHeroDefeatState);
    }
  }
}

// The ratio is a fraction of the maximum HP, 0.5 for half, not a percentage as in
// setHpScaleByName. Unlike defeatAreaCamp, it has no exception for units with option bit 15 or 17.
void EnemyManager::setGroupHpRatio(std::int32_t area, std::int32_t camp, float ratio) {
  for (EnemyUnitBase* unit : unitsOfArea(battleUnits_, area)) {
    if (unit->getCamp() != camp) continue;
    for (ActorBase* member : membersOf(*unit)) applyHpRatio(*member, ratio);
  }
  for (ActorBase* hero : heroActors_) {
    if (hero->getAreaId() == area && hero->getTeam() == camp && hero->getControllerKind() == kAiControllerKind) {
      applyHpRatio(*hero, ratio);
    }
  }
}

// Clears the area in steps: units with their members, enemies still waiting in delayedSpawns_,
// enemies left in enemies_, pending requests, and the heroes last. Enemies leave towards the pool,
// and heroes are offered to the removal hook first.
void EnemyManager::removeAreaEnemies(std::int32_t area) {
  const std::vector<EnemyUnitBase*> units = unitsOfArea(battleUnits_, area);
  for (auto it = units.rbegin(); it != units.rend(); ++it) {
    releaseUnitMembers(**it, true);
    removeBattleUnit(*it);
  }
  // Runs from the end, so erasing entry i does not disturb the indices still to be visited. An
  // entry whose handle is dead gives a null enemy and stays in the list, since its area can't be
  // read.
  for (std::uint32_t i = delayedSpawns_.count(); i-- > 0;) {
    Actor_EnemyBase* enemy =
        delayedSpawns_[i].isAlive() ? asEnemy(delayedSpawns_[i].get<ActorBase>()) : nullptr;
    if (!enemy || enemy->getAreaId() != area) continue;
    // The enemy pointer was read out above, so the handle can be released and its entry erased
    // before the enemy leaves its unit.
    delayedSpawns_[i].release();
    delayedSpawns_.eraseAt(i);
    enemy->leaveUnit(true);
  }
  // Collects the enemies of the area that are still listed once the units are gone. They are
  // copied first because leaveUnit may change enemies_.
  std::vector<Actor_EnemyBase*> inArea;
  for (Actor_EnemyBase* enemy : enemies_) {
    if (enemy->getAreaId() == area) inArea.push_back(enemy);
  }
  for (Actor_EnemyBase* enemy : inArea) enemy->leaveUnit(true);
  dropAreaRequests(area);
  std::vector<ActorBase*> heroes;
  for (ActorBase* hero : heroActors_) {
    if (hero->getAreaId() == area) heroes.push_back(hero);
  }
  for (auto it = heroes.rbegin(); it != heroes.rend(); ++it) removeHero(*it, true);
}

void EnemyManager::withdrawAreaMembers(std::int32_t area, bool credit) {
  for (EnemyUnitBase* unit : unitsOfArea(battleUnits_, area)) unit->withdrawMembers(credit);
}

void EnemyManager::applyHpScale(std::int32_t area) {
  for (EnemyUnitBase* unit : unitsOfArea(battleUnits_, area)) {
    // The scale comes from the sector, so a unit that is bound to none keeps its HP.
    const TerritorySector* sector = unit->getSector();
    if (!sector) continue;
    const bool sectorAlly = unit->hasOptionBit(15) && unit->hasOptionBit(7);
    const bool plant = unit->getUnitKind() == 605 && !unit->hasOptionBit(7);
    // Units qualify in two ways: with option bits 15 and 7 together, or as kind 605 without bit 7.
    // The floor of 0.1 keeps a scale of 0 from wiping out their HP: 0 becomes 0.1, while 0.75
    // stays 0.75.
    if (sectorAlly || plant) unit->setMembersHp(std::max(sector->scales[0], 0.1f));
  }
  // A hero is bound to the sector of its name, as a sector unit is.
  const TerritoryManager* territory = TerritoryManager::instance();
  if (!territory) return;
  for (ActorBase* hero : heroActors_) {
    if (hero->getAreaId() != area) continue;
    // Neither camp nor controller is looked at: a hero of the area is scaled as soon as a sector
    // bears its name.
    if (const TerritorySector* sector = territory->findSectorByName(hero->getNameHash())) {
      scaleMaxHp(*hero, std::max(sector->scales[0], 0.1f));
    }
  }
}

void EnemyManager::removeTargetsByName(std::uint32_t nameId) {
  if (nameId == 0) return;
  // The name is recorded before the targeting systems and the AIs restart, so isTargetRemoved
  // already answers true when they choose again. The test keeps each name in the list once.
  if (!isTargetRemoved(nameId)) removedTargetNames_.push_back(nameId);
  for (TargetingSystem& targeting : targetingSystems_) targeting.restart();
  ActorManager* actors = ActorManager::getInstance();
  if (!actors) return;
  for (std::int32_t category : {ActorBase::kCategoryHero, ActorBase::kCategoryEnemy}) {
    const std::int32_t count = actors->getActorCount(category);
    for (std::int32_t i = 0; i < count; ++i) {
      ActorBase* actor = actors->getActor(category, i, false);
      // The actor's own area is passed, so just the units and heroes in the same area as the actor
      // let go of it.
      if (actor && actor->getNameHash() == nameId) releaseTarget(actor->getAreaId(), actor);
    }
  }
}

bool EnemyManager::isTargetRemoved(std::uint32_t nameId) const {
  return nameId != 0 &&
         std::find(removedTargetNames_.begin(), removedTargetNames_.end(), nameId) != removedTargetNames_.end();
}

// Makes the units and AI heroes of the area drop this one actor as their target; those aiming at
// something else are not disturbed. Units that are not active are skipped, as are heroes that are
// hidden or suspended.
void EnemyManager::releaseTarget(std::int32_t area, ActorBase* actor) {
  if (!actor) return;
  for (EnemyUnitBase* unit : unitsOfArea(battleUnits_, area)) {
    if (!(unit->getStatusBits() & EnemyUnitBase::kStatusActive) || unit->getTarget() != actor) continue;
    ovn::WeakHandle handle = actor->getSelfHandle();
    unit->onTargetReleased(handle);
  }
  for (ActorBase* hero : heroActors_) {
    if (hero->getAreaId() != area || !isShown(*hero) || hero->isSuspended()) continue;
    ControllerBase* ai = hero->findController(kAiControllerKind);
    const ovn::WeakHandle* target = ai ? &ai->getTarget() : nullptr;
    // The handle is tested for life before it is read, so a target that is already gone is not
    // compared.
    if (!target || !target->isAlive() || target->get<ActorBase>() != actor) continue;
    // The AI's reset lets its target go; its restart has it choose again.
    ai->reset();
    ai->restart();
  }
}

// Removes the side that no longer fits. Units are judged by option bit 7 alone and heroes by camp.
// With camp 1 and hostile true, units with bit 7 and heroes of team 1 go; with hostile false,
// units without bit 7 and heroes of other teams go. Without a player or an area manager nothing
// happens.
void EnemyManager::setFactionHostile(std::int32_t camp, bool hostile) {
  const ActorManager* actors = ActorManager::getInstance();
  ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  if (!player || !areas) return;
  for (EnemyUnitBase* unit : std::vector<EnemyUnitBase*>(battleUnits_)) {
    // Only units with option bit 4 or 6 are concerned, and of those just the ones whose sub areas
    // the player stands in, as tested below.
    if (!unit->hasOptionBit(4) && !unit->hasOptionBit(6)) continue;
    if (unit->hasOptionBit(7) != hostile) continue;
    if (!areas->isPlayerInSubAreas(unit->getAreaId(), static_cast<std::int32_t>(unit->getSubAreaMask()), false)) {
      continue;
    }
    unit->defeatMembers(!hostile, false);
  }
  for (ActorBase* hero : std::vector<ActorBase*>(heroActors_)) {
    if (hero->getAreaId() != player->getAreaId() || hero->getControllerKind() != kAiControllerKind) continue;
    // The second test skips heroes on the side that stays. For camp 1 and hostile true, a hero of
    // team 2 gives true == true and is kept, while one of team 1 gives false == true and falls.
    if (isDying(*hero) || (hero->getTeam() != camp) == hostile) continue;
    fallWithHp(*hero, (hero->getFlags3() & kHeroWithdraws) ? kHeroWithdrawState : kHeroDefeatState);
  }
}

// ---- Global switches ----

void EnemyManager::setEnemiesHold(bool on) {
  // The bits below reach only the actors listed at this moment; enemyStop_ keeps the state of the
  // switch itself.
  enemyStop_ = on ? 1 : 0;
  for (Actor_EnemyBase* enemy : enemies_) setStopBit(*enemy, kHoldBit, on);
  for (ActorBase* hero : heroActors_) setStopBit(*hero, kHoldBit, on);
}

void EnemyManager::setEnemiesPaused(bool on) {
  for (Actor_EnemyBase* enemy : std::vector<Actor_EnemyBase*>(enemies_.begin(), enemies_.end())) {
    // Release comes before the test for dying on purpose of order: a pause skips dying enemies,
    // but its end clears the bit on all, so an enemy that began to die while paused does not keep
    // it.
    if (!on) {
      setStopBit(*enemy, kPauseBit, false);
      continue;
    }
    if (isDying(*enemy)) continue;
    setStopBit(*enemy, kPauseBit, true);
    // An enemy held by an event, or already in the wait state, is not sent back to idle, so its
    // current state is not interrupted. The loop walks a copy because this call may affect the
    // list.
    if (!enemy->isOnEventHold() && enemy->getCurrentStateId() != kWaitState) enemy->returnToIdle();
    // The end of the pause does not put this flag back; the release path above touches only the
    // stop bit.
    enemy->removeActorFlags(kPausedClears);
  }
  for (ActorBase* hero : heroActors_) setStopBit(*hero, kPauseBit, on);
}

void EnemyManager::setUnitMembersAiByFaction(bool on, std::int32_t faction) {
  for (EnemyUnitBase* unit : std::vector<EnemyUnitBase*>(battleUnits_)) {
    if (!(unit->getStatusBits() & EnemyUnitBase::kStatusActive)) continue;
    if (unit->getUnitMode() == EnemyUnitBase::MODE_SPAWN_WAIT) continue;
    // Faction 1 keeps the units with option bit 7 and 2 keeps those without it. Any other value,
    // such as the 0 that setUnitMembersAi passes, filters nothing.
    if (faction == 1 && !unit->hasOptionBit(7)) continue;
    if (faction == 2 && unit->hasOptionBit(7)) continue;
    for (ActorBase* member : membersOf(*unit)) {
      if (Actor_EnemyBase* enemy = asEnemy(member)) enemy->setAwake(on);
    }
  }
  aiOffAll_ = on ? 0 : 1;
}

void EnemyManager::setUnitsVisible(bool visible, std::int32_t filter) {
  for (EnemyUnitBase* unit : std::vector<EnemyUnitBase*>(battleUnits_)) {
    // Units of type 1 are never touched by this switch. Unlike the AI switch, it does reach units
    // that still wait to spawn, provided they are active.
    if (!(unit->getStatusBits() & EnemyUnitBase::kStatusActive) || unit->getUnitType() == 1) continue;
    if (filter == 1 && !unit->hasOptionBit(7)) continue;
    if (filter == 2 && unit->hasOptionBit(7)) continue;
    for (ActorBase* member : membersOf(*unit)) member->setPresent(visible);
  }
  unitsHidden_ = visible ? 0 : 1;
}

void EnemyManager::setUnitMembersAi(bool on) { setUnitMembersAiByFaction(on, 0); }

// Empties the manager without filling the pools again: members and enemies leave with pool false,
// and heroes are removed with pooled false, which skips the hook. The free lists and the hero pool
// are emptied only afterwards.
void EnemyManager::removeAllEnemies() {
  const std::vector<EnemyUnitBase*> units(battleUnits_);
  for (auto it = units.rbegin(); it != units.rend(); ++it) {
    releaseUnitMembers(**it, false);
    removeBattleUnit(*it);
  }
  for (Actor_EnemyBase* enemy : std::vector<Actor_EnemyBase*>(enemies_.begin(), enemies_.end())) {
    enemy->leaveUnit(false);
  }
  for (ActorBase* hero : std::vector<ActorBase*>(heroActors_)) removeHero(hero, false);
  ActorManager* actors = ActorManager::getInstance();
  for (auto& list : freeLists_) {
    for (std::uint32_t i = list.count(); i-- > 0;) {
      Actor_EnemyBase* enemy = list[i];
      // The entry goes before the actor does, so the list does not hold a pointer to a removed
      // actor. Without an actor manager the lists are still emptied, but no actor is removed.
      list.eraseAt(i);
      if (actors) actors->removeActor(enemy);
    }
  }
  for (std::size_t i = heroPool_.size(); i-- > 0;) {
    ActorBase* hero = heroPool_[i];
    // Erases from the back, so no other entry has to move and the indices still to come stay
    // valid.
    heroPool_.erase(heroPool_.begin() + static_cast<std::ptrdiff_t>(i));
    if (actors) actors->removeActor(hero);
  }
  spawnRequests_.clear();
  // Each handle is released before the list is cleared, the same order as in removeAreaEnemies.
  for (ovn::WeakHandle& handle : delayedSpawns_) handle.release();
  delayedSpawns_.clear();
}

void EnemyManager::dropEnemiesToHeight(float height) {
  for (Actor_EnemyBase* enemy : std::vector<Actor_EnemyBase*>(enemies_.begin(), enemies_.end())) {
    // Actors that are not shown keep their position and state. The lists are copied because the
    // state change may alter them.
    if (!isShown(*enemy)) continue;
    dropTo(*enemy, height, kEnemyDropState);
  }
  for (ActorBase* hero : std::vector<ActorBase*>(heroActors_)) {
    if (isShown(*hero)) dropTo(*hero, height, kHeroDropState);
  }
}

// ---- The fake blow-off ----

namespace {

// Hashed by blowOff into the reaction id, so changing a letter here changes the reaction that is
// asked for.
constexpr const char* kFakeBlowOffName = "fakeBlowOff";
constexpr std::uint8_t kFakeBlowOffKind = 4;
constexpr float kFakeBlowOffSpeed = 120.0f;
constexpr float kFakeBlowOffTilt = 20.0f;
// Enemies and heroes get different attack flags for the same blow-off, so the two values can't be
// swapped or merged.
constexpr std::uint32_t kEnemyBlowOffFlags = 0x20000;
constexpr std::uint32_t kHeroBlowOffFlags = 33;
constexpr std::int32_t kAllPeers = 8;

// Builds a hit in which the target is its own attacker: rotation, hit point and attack position
// are all its own, so no other actor is needed. Both reaction ids are the same, so either one
// leads to the same reaction.
void blowOff(const ActorManager& actors, ActorBase& target, std::uint32_t flags) {
  HitInfo hit;
  hit.attacker = &target;
  hit.target = &target;
  hit.ownerRotation = target.getRotation();
  hit.hitPoint = target.getPosition();
  hit.attackPosition = target.getPosition();
  hit.attackFlags = flags;
  hit.hitByte3 = kFakeBlowOffKind;
  hit.reactionId = ovn::crc32String(kFakeBlowOffName);
  hit.altReactionId = hit.reactionId;
  hit.speedPercent = kFakeBlowOffSpeed;
  hit.tiltRange = kFakeBlowOffTilt;
  actors.deliverHitRequest(hit);
}

}  // namespace

void EnemyManager::fakeBlowOff(std::int32_t camp, std::int32_t area) {
  ActorManager* actors = ActorManager::getInstance();
  // Without a player actor nothing is sent and nobody is blown off.
  if (!actors || !actors->getPlayerActor(false)) return;
  const NetTask* net = NetTask::getInstance();
  if (net && (net->onlineFlag() || net->getSessionFlag())) {
    std::uint32_t mask = 0;
    const std::int32_t count = actors->getActorCount(ActorBase::kCategoryHero);
    for (std::int32_t i = 0; i < count; ++i) {
      const ActorBase* hero = actors->getActor(ActorBase::kCategoryHero, i, true);
      const std::int32_t index = hero ? NetMatching::netIndexOf(hero) : -1;
      // The receivers read a member bit for each of 16 members (bit 16 and
      // above say what kind of blow-off it is).
      if (index < 0 || index > 15 || hero->getTeam() != camp || hero->getAreaId() != area) continue;
      // One bit for each matching hero: those with indices 0 and 3 give 1 + 8 = 9. Index 15 is the
      // highest let through, giving 0x8000, so bits 16 and above stay clear.
      mask |= 1u << index;
    }
    std::uint8_t packet[4];
    // The bytes are laid out in a fixed order whatever the machine: a mask of 9 is sent as 09 00
    // 00 00. The packet goes out even when no hero matched and the mask is 0.
    ovn::storeLittleEndian32(packet, mask);
    EventPacketManager::send(kAllPeers, kFakeBlowOffPacket, sizeof packet, packet);
  }
  // The local blow-off below runs whether or not a packet was sent. It reaches only shown actors,
  // and works on copies because a hit may change the lists.
  for (Actor_EnemyBase* enemy : std::vector<Actor_EnemyBase*>(enemies_.begin(), enemies_.end())) {
    if (isShown(*enemy) && enemy->getAreaId() == area && enemy->getTeam() == camp) {
      blowOff(*actors, *enemy, kEnemyBlowOffFlags);
    }
  }
  for (ActorBase* hero : std::vector<ActorBase*>(heroActors_)) {
    if (isShown(*hero) && hero->getAreaId() == area && hero->getTeam() == camp) {
      blowOff(*actors, *hero, kHeroBlowOffFlags);
    }
  }
}

// ---- Further unit operations ----

void EnemyManager::releaseNoSpawnByKind(std::int32_t area, std::int32_t kind) {
  for (EnemyUnitBase* unit : unitsOfArea(battleUnits_, area)) {
    if (unit->getUnitKind() != kind) continue;
    // Makes the same two changes as activateUnitsByNameId, clearing bit 0 and arming the unit, but
    // does not arm the spawn requests of single-respawn units.
    unit->clearOptionBit(0);
    unit->addStatusBits(EnemyUnitBase::kStatusArmed);
  }
}

void EnemyManager::markUnitlessEnemies(std::int32_t area, bool flag) {
  for (Actor_EnemyBase* enemy : enemies_) {
    // The flag picks which of two bits is added, and neither call clears the other one, so calls
    // with both values leave both bits set.
    if (enemy->getAreaId() == area && !enemy->getUnit()) enemy->addFlags4(flag ? 0x8u : 0x4u);
  }
}

// Every unit is asked, not just the one the actor names as its own, so removeMember is also called
// on units that never held it.
void EnemyManager::removeMemberFromUnits(ActorBase* actor) {
  if (!actor) return;
  for (EnemyUnitBase* unit : std::vector<EnemyUnitBase*>(battleUnits_)) unit->removeMember(actor);
}

// More than a query: when it answers true it also marks every battle unit active, and when it
// answers false it changes nothing. It needs every hero to have the set-up flag and no spawn
// request to be waiting, so with no heroes and no requests it succeeds at once.
bool EnemyManager::isEverythingSettled() {
  constexpr std::uint32_t kHeroSetUp = 0x20;
  for (const ActorBase* hero : heroActors_) {
    if (!(hero->getFlags2() & kHeroSetUp)) return false;
  }
  if (!spawnRequests_.empty()) return false;
  for (EnemyUnitBase* unit : battleUnits_) unit->addStatusBits(EnemyUnitBase::kStatusActive);
  return true;
}

bool EnemyManager::hasUnitOrHeroNamed(const char* name) const {
  const std::uint32_t id = managerCommandsNameIdOf(name);
  // Answers false for a null or empty name, which would otherwise match units and heroes whose id
  // is 0.
  if (id == 0) return false;
  for (const EnemyUnitBase* unit : battleUnits_) {
    if (unit->getNameId() == id) return true;
  }
  for (const ActorBase* hero : heroActors_) {
    if (hero->getNameHash() == id) return true;
  }
  return false;
}

// ---- The landing point ----

bool EnemyManager::findLandingPoint(std::int32_t area, const ovn::math::Vector4& position,
                                    const ovn::math::Vector4& direction, ovn::math::Vector4& out) const {
  constexpr float kPi = 3.14159265358979f;
  // Half the width of the spread in radians: 0.425 × 90° is 38.25°, about 0.668, to either side of
  // the given direction.
  constexpr float kSpread = 0.425f * kPi / 2.0f;
  // The heading is measured from +z towards +x, which is why the sine goes to x and the cosine to
  // z below. Direction (1, 0, 0) gives a quarter turn and a point further along +x. The y of the
  // direction plays no part, and a zero direction counts as +z.
  const float heading = std::atan2(direction.x, direction.z) + ovn::randomFloatRange(-kSpread, kSpread);
  // Gives a distance from 10 to 24. Each call makes a single random try, so after a false answer
  // another call may still find a point.
  const float distance = 17.0f + ovn::randomFloatRange(-7.0f, 7.0f);
  ovn::math::Vector4 candidate{position.x + std::sin(heading) * distance, position.y,
                               position.z + std::cos(heading) * distance, position.w};
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (collision) {
    jux::CollisionHitList hits;
    // Both ends are raised by 0.9, so the ray runs above the ground instead of along it. A hit in
    // between refuses the point; without a collision manager this test is skipped.
    const ovn::math::Vector4 from{position.x, position.y + 0.9f, position.z, 0.0f};
    const ovn::math::Vector4 to{candidate.x, candidate.y + 0.9f, candidate.z, 0.0f};
    if (collision->rayTestNearest(from, to, kManagerCommandsRayMask, nullptr, &hits)) return false;
  }
  // The area's map answers first; without its answer a ray looks for the
  // ground below.
  float ground = candidate.y;
  if (!vask::probeGroundHeight(area, candidate, 0.9f, -3.1f, ground, false) &&
      !vask::probeGroundHeight(area, candidate, 0.9f, -3.1f, ground, true)) {
    return false;
  }
  candidate.y = ground + 0.1f;
  // Written before the gate test below, so out may have changed even when the answer is false. It
  // counts as a landing point only when the answer is true.
  out = candidate;
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  return !(areas && areas->isNearAreaGateEnd(area, candidate, 1.3f));
}

// ---- Queries ----

std::int32_t EnemyManager::countUnitsByName(std::int32_t area, std::uint32_t mask, std::int32_t mode,
                                            std::uint32_t nameId) const {
  // The mask needs only one bit in common with the unit: a unit with mask 0x6 matches 0x2. The
  // name id is compared as it is, so 0 counts the units without a name here, while the commands by
  // name ignore them.
  std::int32_t count = 0;
  for (const EnemyUnitBase* unit : battleUnits_) {
    count += unit->getAreaId() == area && (unit->getSubAreaMask() & mask) != 0 && unit->getUnitMode() == mode &&
                     unit->getNameId() == nameId
                 ? 1
                 : 0;
  }
  return count;
}

bool EnemyManager::hasAttackOpening(std::int32_t area, std::uint32_t mask, std::int32_t kind, bool bit9Only) const {
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  const EnemySubArea* subArea = areas ? areas->findSubAreaByMask(area, mask) : nullptr;
  // Without an area manager or a matching sub area there is no limit to apply, so the answer is
  // yes.
  if (!subArea) return true;
  std::int32_t attacking = 0;
  for (const EnemyUnitBase* unit : battleUnits_) {
    // The mask only picks the sub area whose limit applies; the units are counted over the whole
    // area. With a limit of 2, one attacking unit leaves an opening and the second closes it.
    if (unit->getAreaId() != area || unit->getUnitKind() != kind) continue;
    if (!(unit->getStatusBits() & EnemyUnitBase::kStatusActive) || unit->getUnitMode() != EnemyUnitBase::MODE_ATTACK) {
      continue;
    }
    if (bit9Only && !unit->hasOptionBit(9)) continue;
    if (++attacking >= subArea->attackingUnitLimit) return false;
  }
  // Reached when the loop did not hit the limit. It still has to compare, because with a limit of
  // 0 and nobody attacking the loop never returns, and 0 < 0 correctly gives no opening.
  return attacking < subArea->attackingUnitLimit;
}

namespace {

// Needs option bit 4 set and bit 5 clear, so no unit is counted both here and in
// countUnitsWithOptionBits45, which wants both bits.
bool isStandby(const EnemyUnitBase& unit, std::int32_t area, std::uint32_t mask) {
  return unit.getAreaId() == area && (unit.getSubAreaMask() & mask) != 0 && unit.hasOptionBit(4) &&
         !unit.hasOptionBit(5) && unit.getUnitMode() == EnemyUnitBase::MODE_SPAWN_WAIT;
}

// The unit id of a standby unit of area and mask that eligible accepts,
// drawn uniformly; -1 when none.
template <typename Eligible>
std::int32_t pickStandbyUnit(const std::vector<EnemyUnitBase*>& units, std::int32_t area, std::uint32_t mask,
                             Eligible eligible) {
  std::vector<const EnemyUnitBase*> candidates;
  for (const EnemyUnitBase* unit : units) {
    if (isStandby(*unit, area, mask) && eligible(*unit)) candidates.push_back(unit);
  }
  // Has to come before the draw, since an empty list would make the upper bound -1. Three
  // candidates give a draw from 0 to 2.
  if (candidates.empty()) return -1;
  const auto last = static_cast<std::int32_t>(candidates.size()) - 1;
  return candidates[static_cast<std::size_t>(ovn::randomRange(0, last))]->getUnitId();
}

template <typename Matches>
std::int32_t countUnits(const std::vector<EnemyUnitBase*>& units, Matches matches) {
  return static_cast<std::int32_t>(
      std::count_if(units.begin(), units.end(), [&](const EnemyUnitBase* unit) { return matches(*unit); }));
}

}  // namespace

std::int32_t EnemyManager::countStandbyUnits(std::int32_t area, std::uint32_t mask) const {
  std::int32_t count = 0;
  for (const EnemyUnitBase* unit : battleUnits_) count += isStandby(*unit, area, mask) ? 1 : 0;
  return count;
}

std::int32_t EnemyManager::pickRandomStandbyUnit(std::int32_t area, std::uint32_t mask) const {
  return pickStandbyUnit(battleUnits_, area, mask, [](const EnemyUnitBase&) { return true; });
}

std::int32_t EnemyManager::pickRandomStandbyUnitExcept(std::int32_t area, std::uint32_t mask,
                                                       std::span<const StandbyExclusion> excluded) const {
  return pickStandbyUnit(battleUnits_, area, mask, [excluded](const EnemyUnitBase& unit) {
    // A variant of 0 or more stands in for the level of the members, and a negative one means they
    // share the unit's level. At unit level 30, variant 12 gives 12 and variant -1 gives 30.
    const std::int32_t memberLevel = unit.getVariant() >= 0 ? unit.getVariant() : unit.getLevel();
    return std::none_of(excluded.begin(), excluded.end(), [&](const StandbyExclusion& entry) {
      // An entry rules a unit out only when all three values agree, so the same kind at another
      // level stays eligible. An empty list rules out nothing.
      return entry.kind == unit.getUnitKind() && entry.level == unit.getLevel() && entry.memberLevel == memberLevel;
    });
  });
}

std::int32_t EnemyManager::pickRandomStandbyUnitExceptIds(std::int32_t area, std::uint32_t mask,
                                                          std::span<const std::int32_t> excludedIds) const {
  return pickStandbyUnit(battleUnits_, area, mask, [excludedIds](const EnemyUnitBase& unit) {
    return std::find(excludedIds.begin(), excludedIds.end(), unit.getUnitId()) == excludedIds.end();
  });
}

std::int32_t EnemyManager::countUnitsWithOptionBits45(std::int32_t area, std::uint32_t mask) const {
  return countUnits(battleUnits_, [&](const EnemyUnitBase& unit) {
    return unit.getAreaId() == area && (unit.getSubAreaMask() & mask) != 0 && unit.hasOptionBit(4) &&
           unit.hasOptionBit(5);
  });
}

std::int32_t EnemyManager::countSingleRespawnUnits(std::int32_t area, std::uint32_t mask) const {
  return countUnits(battleUnits_, [&](const EnemyUnitBase& unit) {
    return unit.getAreaId() == area && (unit.getSubAreaMask() & mask) != 0 &&
           (unit.getStatusBits() & EnemyUnitBase::kStatusSingleRespawn) != 0;
  });
}

std::int32_t EnemyManager::countApproachingUnitsOutside(std::int32_t area, std::uint32_t mask,
                                                        std::int32_t moveType) const {
  return countUnits(battleUnits_, [&](const EnemyUnitBase& unit) {
    // Outside means that no bit is shared with the mask, so a unit whose own sub area mask is 0
    // counts as outside too.
    return unit.getAreaId() == area && (unit.getSubAreaMask() & mask) == 0 &&
           unit.getUnitMode() == EnemyUnitBase::MODE_APPROACH && unit.getMoveType() == moveType;
  });
}

namespace {

// The first n members of a unit in battle, n its shown members.
void appendShownMembers(const EnemyUnitBase& unit, std::vector<ActorBase*>& out) {
  std::int32_t shown = 0;
  for (std::int32_t i = 0; i < unit.getMemberCount(); ++i) {
    const ActorBase* member = unit.getMember(i);
    shown += member && isShown(*member) ? 1 : 0;
  }
  for (std::int32_t i = 0; i < shown && i < unit.getMemberCount(); ++i) {
    if (ActorBase* member = unit.getMember(i)) out.push_back(member);
  }
}

// Active status alone is not enough: a unit that still waits to spawn, or is already wiped out,
// does not count as in battle.
bool isUnitInBattle(const EnemyUnitBase& unit, std::int32_t area) {
  return unit.getAreaId() == area && (unit.getStatusBits() & EnemyUnitBase::kStatusActive) &&
         unit.getUnitMode() != EnemyUnitBase::MODE_SPAWN_WAIT && unit.getUnitMode() != EnemyUnitBase::MODE_WIPED_OUT;
}

// The local player's area while the player stands in a sub area; -1 else.
std::int32_t playerBattleArea() {
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  // Answers -1 as well when there is no actor manager or no player, and the collectors below then
  // add nothing.
  return player && player->getAreaMask() != 0 ? player->getAreaId() : -1;
}

}  // namespace

void EnemyManager::collectBattleEnemies(std::vector<ActorBase*>& out) const {
  // Cleared before the area is looked up, so the caller gets an empty list, not an old one, when
  // the player is in no sub area.
  out.clear();
  const std::int32_t area = playerBattleArea();
  if (area < 0) return;
  for (const EnemyUnitBase* unit : battleUnits_) {
    if (!isUnitInBattle(*unit, area) || !(unit->hasOptionBit(15) || unit->hasOptionBit(17))) continue;
    appendShownMembers(*unit, out);
  }
}

void EnemyManager::collectBattleEnemiesOfKind(std::int32_t kind, std::vector<ActorBase*>& out, bool clear) const {
  // With clear false the members are added to what is already there, so a caller can gather
  // several kinds in successive calls. Old entries then stay even when there is no battle area.
  if (clear) out.clear();
  const std::int32_t area = playerBattleArea();
  if (area < 0) return;
  for (const EnemyUnitBase* unit : battleUnits_) {
    if (!isUnitInBattle(*unit, area) || unit->hasOptionBit(7)) continue;
    // Kind -1 accepts every kind; units with option bit 7 have already been left out above.
    if (kind != -1 && unit->getUnitKind() != kind) continue;
    appendShownMembers(*unit, out);
  }
}


std::int32_t EnemyManager::countShownMembers(std::int32_t area, std::int32_t subArea) const {
  std::int32_t count = 0;
  for (const EnemyUnitBase* unit : battleUnits_) {
    if (unit->getAreaId() != area) continue;
    // A negative subArea takes the whole area. Otherwise the unit's mask has to be equal, not just
    // overlap: 2 matches a unit with mask 2 but not one with mask 6.
    if (subArea >= 0 && unit->getSubAreaMask() != static_cast<std::uint32_t>(subArea)) continue;
    for (std::int32_t i = 0; i < unit->getMemberCount(); ++i) {
      const ActorBase* member = unit->getMember(i);
      count += member && isShown(*member) ? 1 : 0;
    }
  }
  return count;
}

namespace {

// Calls visit with every member of an ally unit that is not dying, until
// visit answers false.
template <typename Visit>
void forLivingAllyMembers(const std::vector<EnemyUnitBase*>& units, Visit visit) {
  for (const EnemyUnitBase* unit : units) {
    if (!unit->hasOptionBit(7)) continue;
    for (std::int32_t i = 0; i < unit->getMemberCount(); ++i) {
      ActorBase* member = unit->getMember(i);
      // Null and dying members are passed over without ending the walk; only a false from visit
      // does, and it leaves both loops at once.
      if (member && !isDying(*member) && !visit(*member)) return;
    }
  }
}

}  // namespace

std::int32_t EnemyManager::countLivingAllyMembers() const {
  std::int32_t count = 0;
  // The count is above 0 after each step, so the visitor answers true each time and the walk
  // covers every member.
  forLivingAllyMembers(battleUnits_, [&](ActorBase&) { return ++count > 0; });
  return count;
}

ActorBase* EnemyManager::getFirstLivingAllyMember() const {
  ActorBase* first = nullptr;
  forLivingAllyMembers(battleUnits_, [&](ActorBase& member) {
    first = &member;
    // Ends the walk at the first hit, in the order of the battle list and then of the members.
    // Without any living ally member the result stays null.
    return false;
  });
  return first;
}

void EnemyManager::collectMembersOfKinds(std::span<const std::int32_t> kinds, std::vector<ActorBase*>& out) const {
  // Cleared before the player is looked up, so without a player the list comes back empty. Members
  // are taken whether or not they are shown or dying.
  out.clear();
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!player) return;
  for (const EnemyUnitBase* unit : battleUnits_) {
    if (unit->getAreaId() != player->getAreaId() || !(unit->getStatusBits() & EnemyUnitBase::kStatusActive)) continue;
    if (std::find(kinds.begin(), kinds.end(), unit->getUnitKind()) == kinds.end()) continue;
    for (std::int32_t i = 0; i < unit->getMemberCount(); ++i) {
      if (ActorBase* member = unit->getMember(i)) out.push_back(member);
    }
  }
}

void EnemyManager::handPlayerToWaitingActors() {
  constexpr std::uint32_t kWaitsForTarget = 0x40;  // flags2
  const ActorManager* actors = ActorManager::getInstance();
  ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!player) return;
  const ovn::WeakHandle handle = player->getSelfHandle();
  // Enemies take the target directly, while a hero takes it through its AI controller, and one
  // that has no such controller is passed over. The flag itself is not cleared here, so the
  // manager would hand the player over again on another call while it stays set.
  for (Actor_EnemyBase* enemy : enemies_) {
    if (enemy->getFlags2() & kWaitsForTarget) enemy->setTarget(handle);
  }
  for (ActorBase* hero : heroActors_) {
    if (!(hero->getFlags2() & kWaitsForTarget)) continue;
    if (ControllerBase* ai = hero->findController(kAiControllerKind)) ai->setTarget(handle);
  }
}

}  // namespace vask
