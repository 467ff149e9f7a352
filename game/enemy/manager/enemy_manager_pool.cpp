// The enemy manager's enemies: the list of every enemy, the factory by
// kind, the per-kind free lists of released enemies, the (kind, level)
// pool buckets, the placing of a unit's members and the spawn requests
// that place them a few per frame.
#include <algorithm>

#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/kind/actor_drone.h"
#include "game/enemy/kind/actor_enemy_generic.h"
#include "game/enemy/kind/actor_gate_keeper.h"
#include "game/enemy/kind/actor_queen_drone.h"
#include "game/enemy/kind/actor_sniper.h"
#include "game/enemy/kind/actor_soul_sword.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/net/net_task.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/rules/territory_sector.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

using EnemyMaker = Actor_EnemyBase* (*)(ovn::TaskBase* parent, const char* name, std::int32_t level);

// Each kind's class under the name it is made by (also its allocation tag).
template <class Kind>
Actor_EnemyBase* make(ovn::TaskBase* parent, const char* name, std::int32_t level) {
  return new (name) Kind(parent, name, level);
}
Actor_EnemyBase* makeSniper(ovn::TaskBase* parent, const char* name, std::int32_t level) {
  return new (name) Actor_Sniper(parent, name, level);
}
Actor_EnemyBase* makeBossRobo(ovn::TaskBase* parent, const char* name, std::int32_t level) {
  return new (name) Actor_BossRobo(parent, name, level);
}

struct KindEntry {
  std::int32_t kind;
  const char* name;
  EnemyMaker make;
};

// One class can serve two kinds: 501 and 601 share Actor_EnemyA1, 504 and 606 the sniper. The
// class therefore does not tell the kind, and createEnemyOfKind stores it on the enemy.
constexpr KindEntry kKinds[] = {
    {501, "Enemy_A1", make<Actor_EnemyA1>},
    {502, "Enemy_A2", make<Actor_EnemyA2>},
    {503, "Enemy_A3", make<Actor_EnemyA3>},
    {504, "Enemy_F1", makeSniper},
    {505, "Enemy_C1", make<Actor_Drone>},
    {601, "Enemy_B2", make<Actor_EnemyA1>},
    {602, "Enemy_B1", make<Actor_EnemyB1>},
    {603, "Enemy_D1", make<Actor_GateKeeper>},
    {604, "Enemy_SS", make<Actor_SoulSword>},
    {605, "Enemy_Plant", make<Actor_QueenDrone>},
    {606, "Enemy_B3", makeSniper},
    {701, "Enemy_Robo", makeBossRobo},
};

const KindEntry* findKind(std::int32_t kind) {
  for (const KindEntry& entry : kKinds) {
    if (entry.kind == kind) return &entry;
  }
  return nullptr;
}

// The kinds placed through the pool and the free lists; 604, 605 and 701
// are placed as bosses.
bool isOrdinaryKind(std::int32_t kind) {
  // Together with isBossKind this covers the whole kind table. A kind added to the table must be
  // added to one of the two as well, or createMemberForRequest places nothing for it.
  return (kind >= 501 && kind <= 505) || (kind >= 601 && kind <= 603) || kind == 606;
}
bool isBossKind(std::int32_t kind) { return kind == 604 || kind == 605 || kind == 701; }

std::uint64_t poolKey(std::int32_t kind, std::int32_t level) {
  // The kind fills the high half and the level the low one. Both pass through an unsigned 32-bit
  // type first, as a negative level would otherwise sign-extend over the kind: level -1 gives a
  // low half of 0xFFFFFFFF.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(kind)) << 32) | static_cast<std::uint32_t>(level);
}

// Removes every occurrence, the others keeping their order.
void eraseAll(ovn::SimpleVector<Actor_EnemyBase*>& list, const Actor_EnemyBase* enemy) {
  // Walking from the end keeps the indices still to visit valid after an erase. Pointers are
  // compared and not followed, so the enemy may already be in the middle of its destruction.
  for (std::uint32_t i = list.count(); i-- > 0;) {
    if (list[i] == enemy) list.eraseAt(i);
  }
}

std::uint32_t managerPoolNameIdOf(const char* text) { return text ? ovn::crc32String(text) : 0; }

// The placement as the actor's spawn pair: the spawn point in the low
// half, the use-point switch in the high one.
std::uint64_t packSpawnPair(const EnemyManager::SpawnPlacement& placement) {
  // The unsigned cast keeps a negative point out of the high half. Point 5 in use packs to
  // 0x100000005, and point -1 not in use to 0xFFFFFFFF.
  return static_cast<std::uint32_t>(placement.spawnPoint) |
         (static_cast<std::uint64_t>(placement.usePoint ? 1u : 0u) << 32);
}

// Option bits of a unit the processing reads.
constexpr std::uint64_t kOptionAccept0x10000 = 0x10000;
constexpr std::uint64_t kOptionOwnedOnly = 0x200000;
constexpr std::uint64_t kOptionOwnedNeedsMark = 0x100000;
constexpr std::uint64_t kOptionMemberOption = 0x40;
constexpr std::uint64_t kOptionAppearAnywhere = 0x1;
constexpr std::uint64_t kOptionGadgetBoundA = 0x8000;
constexpr std::uint64_t kOptionGadgetBoundB = 0x20000;
// Units that follow the area's member budget (status bit 9).
constexpr std::uint32_t kUnitBudgeted = EnemyUnitBase::kStatusSingleRespawn;
// The heroes' spawn-word bit that counts their area as a boss hero's.
constexpr std::uint32_t kHeroBossArea = 0x4000000;

bool managerPoolIsGadgetBound(const EnemyUnitBase& unit) {
  return (unit.getOptionBits() & (kOptionGadgetBoundA | kOptionGadgetBoundB)) != 0;
}
// A unit without a sector has no standing gadget, so the gadget rules in acceptsNewMember do not
// apply to it.
bool gadgetStands(const EnemyUnitBase& unit) {
  return unit.getSector() && unit.getSector()->hasDurability();
}

}  // namespace

// ---- The enemy list ----

bool EnemyManager::addEnemy(Actor_EnemyBase* enemy) {
  if (!enemy) return false;
  enemies_.push(enemy);
  // The count has to equal the enemy's occurrences in the list, because removeLiveEnemy decides by
  // it without looking. No duplicate test is made here; relist is the way to add an enemy that may
  // be listed already.
  ++enemy->listings_;
  return true;
}

bool EnemyManager::removeEnemy(Actor_EnemyBase* enemy) {
  for (std::uint32_t i = 0; i < enemies_.count(); ++i) {
    // The address is compared before anything is read from the enemy, so a pointer that is not in
    // the list is not followed. Just the first occurrence goes.
    if (enemies_[i] == enemy) {
      // Listed, so alive (a destroyed enemy leaves the list).
      if (enemy->listings_ > 0) --enemy->listings_;
      enemies_.eraseAt(i);
      return true;
    }
  }
  return false;
}

bool EnemyManager::removeLiveEnemy(Actor_EnemyBase& enemy) {
  // This reads the enemy itself, so it must be alive, unlike the argument of removeEnemy. A count
  // of 0 saves the walk through the list.
  if (enemy.listings_ == 0) return false;
  // An enemy listed once and standing last can be cut off the end without a search. With a higher
  // count the general path runs, as it lowers the count by one.
  if (enemy.listings_ == 1 && enemies_.count() > 0 && enemies_[enemies_.count() - 1] == &enemy) {
    enemies_.truncate(enemies_.count() - 1);
    enemy.listings_ = 0;
    return true;
  }
  return removeEnemy(&enemy);
}

void EnemyManager::relist(Actor_EnemyBase& enemy) {
  // An enemy listed once or not at all ends up listed once, at the end. Adding without removing
  // first would make the list walks handle it twice.
  removeLiveEnemy(enemy);
  addEnemy(&enemy);
}

void EnemyManager::forgetEnemy(Actor_EnemyBase* enemy) {
  // The enemy can be in the list, in a pool bucket and in a free list, and a pointer left in one
  // of them would dangle after its destruction. Nothing is read from or written to the enemy, its
  // listing count included.
  eraseAll(enemies_, enemy);
  for (auto& bucket : enemyPool_) eraseAll(bucket.second, enemy);
  for (auto& list : freeLists_) eraseAll(list, enemy);
}

Actor_EnemyBase* EnemyManager::getEnemy(std::int32_t index) const {
  return index >= 0 && static_cast<std::uint32_t>(index) < enemies_.count() ? enemies_[index] : nullptr;
}

std::int32_t EnemyManager::countEnemiesOfUnit(std::int32_t area, std::int32_t unit) const {
  std::int32_t count = 0;
  for (const Actor_EnemyBase* enemy : enemies_) {
    if (enemy->getAreaId() != area) continue;
    // A negative unit number counts the whole area.
    if (unit < 0 || enemy->getUnitNumber() == unit) ++count;
  }
  return count;
}

std::int32_t EnemyManager::countActiveEnemies(std::int32_t area) const {
  constexpr std::uint32_t kUnitSingleRespawn = 0x200;
  std::int32_t count = 0;
  for (const Actor_EnemyBase* enemy : enemies_) {
    if (enemy->getAreaId() != area || !enemy->hasActorFlag(ActorBase::kActorActive) || enemy->isSuspended()) continue;
    // An enemy whose task is active counts just when it also carries kEnemyCounted; one whose task
    // flag is off passes this test without it.
    if ((enemy->flags() & ovn::TaskBase::kFlagActive) && !(enemy->getFlags3() & kEnemyCounted)) continue;
    const EnemyUnitBase* unit = enemy->getUnit();
    // Members of these units are left out because processSpawnRequests subtracts this count from
    // the cap to find what remains for such a unit.
    if (unit && (unit->getStatusBits() & kUnitSingleRespawn)) continue;
    ++count;
  }
  return count;
}

ActorBase* EnemyManager::getMemberByIndex(std::int32_t index) const {
  if (index < 0) return nullptr;
  for (const auto& unit : battleUnits_) {
    // The index runs through the units as if their members stood in one row. With units of 3 and 2
    // members, index 4 skips the first and becomes member 1 of the second.
    if (index < unit->getMemberCount()) return unit->getMember(index);
    index -= unit->getMemberCount();
  }
  return nullptr;
}

ActorBase* EnemyManager::getMember(std::int32_t unitIndex, std::int32_t memberIndex) const {
  const EnemyUnitBase* unit = getBattleUnit(unitIndex);
  return unit ? unit->getMember(memberIndex) : nullptr;
}

ActorBase* EnemyManager::findActorByName(std::uint32_t nameId) const {
  // Heroes come first, so a hero wins over a unit with the same name. For a unit the name must
  // also be non-zero, which keeps an unnamed unit from answering to 0, and its first member stands
  // for it.
  for (ActorBase* hero : heroActors_) {
    if (hero->getNameHash() == nameId) return hero;
  }
  for (const auto& unit : battleUnits_) {
    if (unit->getNameId() == nameId && nameId != 0) return unit->getMember(0);
  }
  return nullptr;
}

// ---- The factory and the free lists ----

const char* EnemyManager::enemyKindName(std::int32_t kind) {
  const KindEntry* entry = findKind(kind);
  return entry ? entry->name : nullptr;
}

Actor_EnemyBase* EnemyManager::createEnemyOfKind(std::int32_t kind, std::int32_t level) {
  const KindEntry* entry = findKind(kind);
  ActorManager* actors = ActorManager::getInstance();
  if (!entry || !actors) return nullptr;
  // The actor manager has no container of the enemies' own: they go
  // with the player's.
  ovn::TaskBase* parent = actors->container(0);
  if (!parent) return nullptr;
  Actor_EnemyBase* enemy = entry->make(parent, entry->name, level);
  if (!enemy) return nullptr;
  enemy->setLevel(level);
  // Kind and level are set for every new enemy here, as the free lists and the model lookup later
  // go by them.
  enemy->setCharaKind(kind);
  return enemy;
}

// The slot order is not the order of the kinds (602 comes before 601) and it must match the limit
// table in freeListLimit. Kind 701 has no slot, so it is not kept for reuse and is made anew each
// time.
std::int32_t EnemyManager::freeListSlot(std::int32_t kind) {
  switch (kind) {
    case 501: return 0;
    case 502: return 1;
    case 503: return 2;
    case 602: return 3;
    case 601: return 4;
    case 606: return 5;
    case 505: return 6;
    case 603: return 7;
    case 504: return 8;
    case 604: return 9;
    case 605: return 10;
    default: return -1;
  }
}

std::int32_t EnemyManager::freeListLimit(std::int32_t slot) const {
  // Slots 3 to 5 share one value; the others follow in order from value 4.
  static constexpr std::int32_t kLimitValue[kFreeListCount] = {2, 4, 5, 6, 6, 6, 7, 8, 9, 10, 11};
  // The table turns a slot into the number of the parameter holding its limit: kind 502 is slot 1
  // and reads value 4, kind 505 is slot 6 and reads value 7. An unknown slot has a limit of 0.
  return slot >= 0 && slot < kFreeListCount ? unitParam_.getInt(kLimitValue[slot]) : 0;
}

std::int32_t EnemyManager::getFreeCount(std::int32_t kind) const {
  const std::int32_t slot = freeListSlot(kind);
  return slot < 0 ? 0 : static_cast<std::int32_t>(freeLists_[slot].count());
}

bool EnemyManager::releaseToFreeList(Actor_EnemyBase* enemy) {
  if (!enemy) return false;
  const std::int32_t slot = freeListSlot(enemy->getCharaKind());
  // An enemy still being set up is refused, since whoever takes it from the list resumes it
  // straight away. On false the enemy has not been taken over and remains the caller's to deal
  // with.
  if (slot < 0 || !enemy->isSetupComplete()) return false;
  ovn::SimpleVector<Actor_EnemyBase*>& list = freeLists_[slot];
  // The limit is compared before adding, so a limit of 0 keeps nothing of that kind.
  if (static_cast<std::int32_t>(list.count()) >= freeListLimit(slot)) return false;
  // Listed twice, one enemy would be taken for two members.
  if (std::find(list.begin(), list.end(), enemy) != list.end()) return false;
  list.push(enemy);
  return true;
}

Actor_EnemyBase* EnemyManager::takeFreeEnemy(std::int32_t kind, std::int32_t level) {
  const std::int32_t slot = freeListSlot(kind);
  if (slot < 0) return nullptr;
  // An enemy's model is that of its kind and level.
  const std::uint32_t wanted = managerPoolNameIdOf(getChrFileOfKind(kind, level));
  ovn::SimpleVector<Actor_EnemyBase*>& list = freeLists_[slot];
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    Actor_EnemyBase* enemy = list[i];
    // The same level has the same model; another may share it.
    if (enemy->getLevel() != level && managerPoolNameIdOf(getChrFileOfKind(kind, enemy->getLevel())) != wanted)
      continue;
    // The earliest released match is taken. Erasing inside the loop does not upset the index, as
    // the method returns right after.
    list.eraseAt(i);
    enemy->resume();
    enemy->removeActorFlags(ActorBase::kActorDefeated);
    // placeSpawnedEnemy goes by this flag to tell an enemy that needs preparing again from one
    // just made.
    enemy->addActorFlags(kEnemyReused);
    return enemy;
  }
  return nullptr;
}

// ---- The pool ----

void EnemyManager::preparePool(std::int32_t kind, std::int32_t level, std::int32_t count) {
  const std::uint64_t key = poolKey(kind, level);
  // A bucket is filled once. A later call with a larger count adds nothing, and a bucket that came
  // out empty still counts as prepared.
  if (enemyPool_.count(key)) return;
  ovn::SimpleVector<Actor_EnemyBase*>& bucket = enemyPool_[key];
  for (std::int32_t i = 0; i < count; ++i) {
    Actor_EnemyBase* enemy = createEnemyOfKind(kind, level);
    if (!enemy) continue;
    enemy->addFlags5(kEnemyPooledOnly);
    // Pooled enemies rest suspended, and findUsablePooled takes no others. They stay in the bucket
    // while they serve, so their flags and not their presence tell whether they are free.
    enemy->suspend();
    bucket.push(enemy);
  }
}

bool EnemyManager::hasPoolBucket(std::int32_t kind, std::int32_t level) const {
  return enemyPool_.count(poolKey(kind, level)) != 0;
}

Actor_EnemyBase* EnemyManager::findUsablePooled(std::int32_t kind, std::int32_t level,
                                                std::uint32_t skipFlags5) const {
  const auto found = enemyPool_.find(poolKey(kind, level));
  if (found == enemyPool_.end()) return nullptr;
  for (Actor_EnemyBase* enemy : found->second) {
    // Nothing is reserved by the search: until the caller marks the enemy as in use or resumes it,
    // another call can return the same one.
    if ((enemy->getFlags4() & kEnemyInUse) || (enemy->getFlags5() & skipFlags5)) continue;
    if ((enemy->getFlags4() & kEnemyDyingMark) && enemy->hasActorFlag(ActorBase::kActorDefeated)) continue;
    // An enemy in its spawn state, or one that is awake, is still busy even without the in-use
    // flag.
    if (enemy->getCurrentStateId() == STATE_ENEMY_BASE_SPAWN || !enemy->isSuspended()) continue;
    return enemy;
  }
  return nullptr;
}

Actor_EnemyBase* EnemyManager::spawnEnemy(std::int32_t area, std::int32_t unit, std::int32_t kind,
                                          std::int32_t level, const SpawnPlacement& placement, bool pool) {
  Actor_EnemyBase* enemy = nullptr;
  if (pool) {
    enemy = findUsablePooled(kind, level);
    // An exhausted pool places nothing. There is no fall back to the free list or the factory, so
    // the request has to wait for a pooled enemy to come free.
    if (!enemy) return nullptr;
    // A pooled enemy may still belong to the unit it last served, so it leaves that one before it
    // is given the new number.
    enemy->leaveUnit(true);
    enemy->removeActorFlags(ActorBase::kActorDefeated);
    enemy->addActorFlags(kEnemyReused);
    enemy->resume();
  } else {
    enemy = takeFreeEnemy(kind, level);
    if (!enemy && isOrdinaryKind(kind)) enemy = createEnemyOfKind(kind, level);
    if (!enemy) return nullptr;
  }
  enemy->addFlags4(kEnemyInUse);
  placeSpawnedEnemy(*enemy, area, unit, level, placement);
  enemy->setCollisionEnabled(false);
  return enemy;
}

void EnemyManager::placeSpawnedEnemy(Actor_EnemyBase& enemy, std::int32_t area, std::int32_t unit,
                                     std::int32_t level, const SpawnPlacement& placement) {
  // No sector record of the area manager (or the sub-area bit it gives) is
  // read here.
  enemy.setArea(area, enemy.getAreaMask());
  enemy.setUnitNumber(unit);
  // A newly made enemy is done once it has its area and unit number. The steps below reset one
  // that has lived before.
  if (!enemy.hasActorFlag(kEnemyReused)) return;
  if (level != enemy.getLevel()) {
    // The motion commands are reloaded after the level is stored, so that they are those of the
    // new level.
    enemy.setLevel(level);
    enemy.reloadMotionCommands();
  }
  enemy.setSpawnPair(packSpawnPair(placement));
  // An enemy is listed once, though its first spawn may come after it was
  // listed as it was made.
  relist(enemy);
  enemy.prepareSpawn(false, true);
}

Actor_EnemyBase* EnemyManager::spawnBossEnemy(std::int32_t area, std::int32_t unit, std::int32_t kind,
                                              std::int32_t level, const SpawnPlacement& placement) {
  // Bosses do not go through the pool: one comes from the free list or is made. Unlike spawnEnemy,
  // this neither sets the in-use flag nor turns the collision off.
  Actor_EnemyBase* enemy = takeFreeEnemy(kind, level);
  if (!enemy && isBossKind(kind)) enemy = createEnemyOfKind(kind, level);
  if (!enemy) return nullptr;
  placeSpawnedEnemy(*enemy, area, unit, level, placement);
  return enemy;
}

// ---- What an enemy's spawn and defeat ask ----

bool EnemyManager::isUnitWaitingToAppear(std::int32_t area, std::int32_t unit) const {
  const EnemyUnitBase* found = findBattleUnit(area, unit);
  // Bit 6 must be set and bit 7 clear. Bit 4 then rules the unit out unless bit 5 is set as well,
  // so bits 4 and 6 alone give false and bits 4, 5 and 6 give true.
  return found && !found->hasOptionBit(7) && found->hasOptionBit(6) &&
         (!found->hasOptionBit(4) || found->hasOptionBit(5));
}

float EnemyManager::getRespawnDelay(std::int32_t area) const {
  std::int32_t members = 0;
  for (const auto& unit : battleUnits_) {
    if (unit->getAreaId() == area) members += unit->getMemberCount();
  }
  const std::int32_t low = unitParam_.respawnCrowdLow();
  const std::int32_t high = unitParam_.respawnCrowdHigh();
  // An area at or below the low mark gives -1, which callers must keep apart from a delay in
  // seconds.
  if (members <= low) return -1.0f;
  if (members < high && high > low) {
    // The delay rises in a straight line between the two marks. With marks of 10 and 30 and a
    // maximum of 5, 20 members give 10 * 5 / 20 = 2.5; from 30 members on it is the full 5.
    return static_cast<float>(members - low) * unitParam_.respawnDelayMax() / static_cast<float>(high - low);
  }
  return unitParam_.respawnDelayMax();
}

bool EnemyManager::canUnitAccept(std::int32_t area, std::int32_t unit, ActorBase* actor) const {
  EnemyUnitBase* found = findBattleUnit(area, unit);
  if (!found) return false;
  // A member that comes back (a respawn, a kept member) is in the list.
  const auto* enemy = dynamic_cast<const Actor_EnemyBase*>(actor);
  if (enemy && enemy->getUnit() == found) return true;
  // The question also does the adding: a true answer here means the actor now belongs to the unit.
  // The test above returns first for a present member, which would otherwise be added again.
  return found->addMember(actor);
}

void EnemyManager::armSpawnRequests(std::int32_t area, std::int32_t mask, bool armed) {
  if (area == -1) return;
  for (SpawnRequest& request : spawnRequests_) {
    if (request.area != area) continue;
    // A negative mask means the whole area. Otherwise one shared sub-area bit is enough, and a
    // mask of 0 matches no request.
    if (mask >= 0 && (request.subAreaMask & static_cast<std::uint32_t>(mask)) == 0) continue;
    request.armed = armed ? 1 : 0;
    if (!armed) continue;
    EnemyUnitBase* unit = findBattleUnit(request.area, request.unit);
    // Arming also wakes a sleeping unit. The active bit is set before the event, so further
    // requests of the same unit in this loop do not fire it again.
    if (unit && unit->getUnitMode() != EnemyUnitBase::MODE_SPAWN_WAIT && !(unit->getStatusBits() & EnemyUnitBase::kStatusActive)) {
      unit->addStatusBits(EnemyUnitBase::kStatusActive);
      unit->fireEvent(EnemyUnitBase::EVENT_RESPAWN);
    }
  }
}

// ---- Spawn requests ----

void EnemyManager::queueSpawnRequest(std::int32_t area, std::uint32_t mask, std::int32_t unit,
                                     std::int32_t charaKind, std::int32_t count, std::int32_t level,
                                     std::int32_t point, std::int32_t side, bool mustPlace) {
  SpawnRequest request;
  request.armed = 1;
  request.allowed = 1;
  if (const TerritoryManager* territory = TerritoryManager::instance()) {
    const TerritoryManager::MainAreaInfo* main = territory->findMainArea(static_cast<std::uint32_t>(area));
    // The request is still queued when the area's owner is 3, but processSpawnRequests passes over
    // it as long as it is not allowed.
    if (main && main->getOwner() == 3) request.allowed = 0;
  }
  request.area = area;
  request.subAreaMask = mask;
  // Mode 0 marks a member that must be placed: processSpawnRequests skips the area cap and the
  // member budget for it. Mode 2 is subject to both.
  request.placeMode = mustPlace ? 0 : 2;
  request.unit = unit;
  request.charaKind = charaKind;
  request.level = level;
  request.spawnPoint = point;
  // A negative point means that no particular point is used; the number itself is still kept in
  // the request.
  request.usePoint = point >= 0 ? 1 : 0;
  request.side = side;
  request.count = count;
  spawnRequests_.push_back(request);
}

EnemyManager::SpawnRequest* EnemyManager::getSpawnRequest(std::int32_t index) {
  // The pointer leads into the request list, so it must not be kept across queueSpawnRequest or
  // processSpawnRequests, which add and erase entries.
  return index >= 0 && static_cast<std::size_t>(index) < spawnRequests_.size() ? &spawnRequests_[index] : nullptr;
}

Actor_EnemyBase* EnemyManager::createMemberForRequest(const SpawnRequest& request, bool placing, bool option) {
  const SpawnPlacement placement{request.spawnPoint, request.usePoint != 0};
  Actor_EnemyBase* enemy = nullptr;
  if (isOrdinaryKind(request.charaKind)) {
    // The sign of the count picks the source: a negative one takes from the pool, a positive one
    // from the free list or the factory. Boss kinds ignore it.
    enemy = spawnEnemy(request.area, request.unit, request.charaKind, request.level, placement, request.count < 0);
  } else if (isBossKind(request.charaKind)) {
    enemy = spawnBossEnemy(request.area, request.unit, request.charaKind, request.level, placement);
  }
  if (!enemy) return nullptr;
  // A new member's set-up shares the frame's set-up budget.
  if (!enemy->isSetupComplete()) enemy->setSetupLimited(true);
  if (placing) enemy->addFlags3(kEnemyPlaced);
  if (option) enemy->addFlags3(kEnemyUnitOption);
  if (request.placeMode == 0) enemy->addFlags4(kEnemyMustPlace);
  // The battle scene notes the boss robot's presence.
  if (BattleState* scene = BattleState::getInstance()) scene->noteEnemySpawned(enemy);
  return enemy;
}

// The caller tests just the sign: 0 and above accept, below 0 refuses, and the different numbers
// tell which rule decided. The order matters, as a budgeted unit online is accepted before its
// gadget or options are looked at.
std::int32_t EnemyManager::acceptsNewMember(const EnemyUnitBase& unit, bool marked, bool owned,
                                            bool bossHero) const {
  const std::uint64_t options = unit.getOptionBits();
  const bool online = NetTask::isOnlineActive();
  const bool budgeted = (unit.getStatusBits() & kUnitBudgeted) != 0;
  if (online && budgeted) return 5;
  // A bound gadget lets its unit's members through once.
  if (managerPoolIsGadgetBound(unit) && gadgetStands(unit) && unit.getGadgetSpawnCount() > 0) return -2;
  if (!(options & kOptionAccept0x10000)) {
    // An owned-only unit is decided by ownership alone. Without that option an area that is not
    // owned accepts straight away, and the mark and boss rules below concern owned areas.
    if (options & kOptionOwnedOnly) return owned ? 2 : -1;
    if (!owned) return 0;
    if (online || !(options & kOptionOwnedNeedsMark)) return 3;
    if (bossHero && budgeted) return 4;
    // Reached offline for an owned area whose unit needs the mark. Without a mark, and without a
    // boss hero for a budgeted unit, the answer is -1.
    return marked ? 3 : -1;
  }
  if (marked) return 1;
  if (!owned && (options & kOptionGadgetBoundB) && gadgetStands(unit)) return 1;
  return -1;
}

void EnemyManager::processSpawnRequests(bool placing) {
  if (const NetTask* net = NetTask::getInstance()) {
    // Online without the session flag this side places nothing, and the requests stay queued as
    // they are.
    if (net->onlineFlag() && !net->getSessionFlag()) return;
  }
  // The areas of the heroes with the boss flag, and of those whose spawn
  // word counts them as such.
  std::vector<std::int32_t> bossHeroAreas;
  std::vector<std::int32_t> markedHeroAreas;
  for (const ActorBase* hero : heroActors_) {
    if (hero->isBoss()) bossHeroAreas.push_back(hero->getAreaId());
    if (hero->getFlags5() & kHeroBossArea) markedHeroAreas.push_back(hero->getAreaId());
  }
  const auto occurs = [](const std::vector<std::int32_t>& areas, std::int32_t area) {
    return std::find(areas.begin(), areas.end(), area) != areas.end();
  };
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  const TerritoryManager* territory = TerritoryManager::instance();
  std::int32_t created = 0;
  std::size_t index = 0;
  // A request served and put back at the end is not visited again in this
  // run.
  std::size_t toVisit = spawnRequests_.size();
  // The index moves on past a skipped request but not after a served one, since the erase brings
  // the next request to the same place. Together with the visit count this looks at each request
  // at most once per run.
  for (; toVisit > 0 && index < spawnRequests_.size() && created < kSpawnsPerRun; --toVisit) {
    SpawnRequest& request = spawnRequests_[index];
    if (!request.armed || !request.allowed || battleUnits_.empty()) {
      ++index;
      continue;
    }
    EnemyUnitBase* unit = findBattleUnit(request.area, request.unit);
    if (!unit || (managerPoolIsGadgetBound(*unit) && !unit->getSector())) {
      // The request stays armed, so it is tried again on the next run, when its unit or the unit's
      // sector may be there.
      ++index;
      continue;
    }
    bool owned = false;
    bool marked = false;
    if (territory) {
      const TerritoryManager::MainAreaInfo* main = territory->findMainArea(static_cast<std::uint32_t>(request.area));
      // The main areas' marker values are not read: an owned area is not
      // marked.
      if (main && main->getOwner() == 1) owned = true;
    }
    const bool budgeted = (unit->getStatusBits() & kUnitBudgeted) != 0;
    const bool playerHere = player && player->getAreaId() == unit->getAreaId();
    if (budgeted && !playerHere) {
      ++index;
      continue;
    }
    const bool bossHero = occurs(bossHeroAreas, request.area) || occurs(markedHeroAreas, request.area);
    bool allowed = acceptsNewMember(*unit, marked, owned, bossHero) >= 0;
    if (allowed && request.placeMode != 0 && budgeted) {
      allowed = playerHere && !(unit->getOptionBits() & kOptionAppearAnywhere);
    }
    if (!allowed) {
      // A budgeted unit keeps asking.
      if (!budgeted) request.armed = 0;
      ++index;
      continue;
    }
    bool option = false;
    if (request.placeMode != 0) {
      option = !budgeted && (unit->getOptionBits() & kOptionMemberOption) != 0;
      const std::int32_t cap = bossHero ? unitParam_.getInt(33) : unitParam_.getInt(32);
      if (!budgeted) {
        std::int32_t inArea = 0;
        for (const Actor_EnemyBase* enemy : enemies_) {
          if (enemy->getAreaId() == request.area) ++inArea;
        }
        // This counts the area's listed enemies in whatever state they are. With a cap of 20 and
        // 20 listed, the request is disarmed and not just put off.
        if (inArea >= cap) {
          request.armed = 0;
          ++index;
          continue;
        }
      } else {
        // With a cap of 20 and 15 active enemies of other units the budget is 5: a unit of 4
        // members may grow and one of 5 waits. The lower bound of 0 covers an area already over
        // the cap.
        const std::int32_t budget = std::max(cap - countActiveEnemies(request.area), 0);
        const std::int32_t members = unit->getMemberCount();
        // The pool is just probed here and nothing is taken. The request stays armed, so the unit
        // grows as soon as an enemy comes free.
        if (!findUsablePooled(unit->getUnitKind(), unit->getLevel()) || unit->getMemberLimit() <= members ||
            budget <= members) {
          ++index;
          continue;
        }
      }
    }
    if (!createMemberForRequest(request, placing, option)) {
      ++index;
      continue;
    }
    ++created;
    // Once this count is above 0 and the gadget stands, acceptsNewMember refuses the unit's
    // further requests.
    if (managerPoolIsGadgetBound(*unit)) unit->countGadgetSpawn();
    // A request taking pooled members (a negative count) counts up to 0.
    SpawnRequest served = request;
    // A count of 3 becomes 2 and one of -3 becomes -2, so the sign, and with it the source of the
    // members, is kept until the request is used up.
    served.count = served.count > 0 ? served.count - 1 : served.count + 1;
    spawnRequests_.erase(spawnRequests_.begin() + static_cast<std::ptrdiff_t>(index));
    // What remains goes to the back, so that requests take turns. With 2 members asked by one unit
    // and 1 by the next, both get one before the first gets its second.
    if (served.count != 0) spawnRequests_.push_back(served);
  }
}

}  // namespace vask
