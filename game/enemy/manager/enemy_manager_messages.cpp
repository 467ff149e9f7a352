// The enemy manager's messages: stage rules, mission scripts, gadgets and
// the area logic freeze the enemies, remove, wake and hide battle units,
// spawn members at a point, drain gadget-bound units, switch model
// variants, raise or lower zone levels and show the boss gauges. The same
// codes arrive from peers as forwarded messages, so every value read here
// is outside input: counts and level walks are bounded before they drive
// a loop.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/enemy_control.h"
#include "game/database/minion_param.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/area/enemy_sub_area.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/kind/d2a_boss_robo_hud.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/net/net_task.h"

namespace vask {

namespace {

constexpr std::uint32_t kEffectHidden = 4;
constexpr std::uint32_t kZoneReleased = 0x400000;  // flags4 of a zone unit's members

// Either option bit is enough. markAreaOutcome skips these units and drainGadgetUnitHp takes no
// others, so an area's outcome and the gadget drain work on separate sets of units.
bool managerMessagesIsGadgetBound(const EnemyUnitBase& unit) {
  return (unit.getOptionBits() & (EnemyUnitBase::kOptionLockOnA | EnemyUnitBase::kOptionLockOnB)) != 0;
}

// Null comes back both for a null actor and for a member of some other actor class, so callers can
// pass an empty member slot straight in and need one test.
Actor_EnemyBase* managerMessagesAsEnemy(ActorBase* actor) { return dynamic_cast<Actor_EnemyBase*>(actor); }

ActorBase* managerMessagesLocalPlayer() {
  const ActorManager* actors = ActorManager::getInstance();
  return actors ? actors->getPlayerActor(false) : nullptr;
}

void setEffectsHidden(const ActorBase& actor, bool hidden) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  if (hidden) {
    effects->setFlags(actor.effectOwner(), ovn::EffectManager::kAllIds, kEffectHidden);
  } else {
    effects->clearFlags(actor.effectOwner(), ovn::EffectManager::kAllIds, kEffectHidden);
  }
}

// The sub areas of the area that have the player inside, as a mask.
std::uint32_t playerSubAreaMask(std::int32_t areaId) {
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  const EnemyArea* area = areas ? areas->findArea(areaId) : nullptr;
  if (!area) return 0;
  std::uint32_t mask = 0;
  for (const EnemySubAreaList::Entry& entry : area->subAreaList.entries()) {
    // The index bound keeps the shift inside the 32-bit mask; a sub area numbered 32 or more is
    // left out. With the player inside sub areas 0 and 3 the mask is 1 + 8 = 9.
    if (entry.subArea && entry.subArea->playerInside && entry.index < 32) mask |= 1u << entry.index;
  }
  return mask;
}

// The highest level n of a "zoc<n>" setting in the stage's sector table; 0
// without one.
std::int32_t highestZoneSetting(const EnemyAreaManager& areas) {
  const MinionSectorTable& table = areas.sectorTable();
  std::int32_t highest = 0;
  for (std::int32_t row = 0; row < table.rows(); ++row) {
    const char* text = table.cellText(MinionSectorTable::kSettingId, row);
    // The prefix test runs first, so text[3] is at worst the terminator. The digit test then keeps
    // out what strtol would take by itself, such as a sign or leading blanks: "zoc-1" and "zoc 2"
    // are skipped.
    if (!text || std::strncmp(text, "zoc", 3) != 0 || text[3] < '0' || text[3] > '9') continue;
    char* end = nullptr;
    const long level = std::strtol(text + 3, &end, 10);
    // Text left after the digits rejects the cell, so "zoc3" counts as 3 and "zoc3a" does not
    // count. A level beyond 32 bits is dropped here instead of being narrowed to a wrong value
    // below.
    if (*end != '\0' || level > INT32_MAX) continue;
    highest = std::max(highest, static_cast<std::int32_t>(level));
  }
  return highest;
}

// The three model-variant tables: (kind, level) to a model number. Table
// 0 holds nothing.
struct VariantRange {
  std::int32_t kind;
  std::int32_t firstLevel;
  std::int32_t lastLevel;
  std::int32_t models[2];  // tables 1 and 2
};
// Both level ends are inclusive and the ranges of one kind do not overlap, so their order does not
// matter to the search. Kind 601 at level 302 gives 305 from table 1 and 306 from table 2; at
// level 306 it has no variant.
constexpr VariantRange kVariantRanges[] = {
    {501, 100, 104, {105, 106}},
    {501, 200, 204, {105, 106}},
    {601, 300, 305, {305, 306}},
};

const VariantRange* findVariantRange(std::int32_t kind, std::int32_t level) {
  for (const VariantRange& range : kVariantRanges) {
    if (range.kind == kind && level >= range.firstLevel && level <= range.lastLevel) return &range;
  }
  return nullptr;
}

}  // namespace

// ---- The handler ----

void EnemyManager::onMessage(const message::messageData& message) {
  const message::appendData& in = message.data;
  // The name is read when a case calls this, so the codes that put an area or another value in the
  // first integer are not misread as naming a unit. Each caller tests the result for null before
  // using it.
  const auto unitNamed = [&] { return findBattleUnitByName(static_cast<std::uint32_t>(in.intsA.at(0))); };
  switch (message.code) {
    case kMessagePlayerEntered: {
      ActorBase* player = managerMessagesLocalPlayer();
      if (!player) return;
      // The message carries nothing that is used here: the area and its sub-area mask come from
      // the local player's own position.
      startEngageTimers(player->getAreaId(), playerSubAreaMask(player->getAreaId()), player, true);
      return;
    }
    case kMessageDrainGadgetUnits:
      drainGadgetUnitHp(in.intsA.at(0), in.floats.at(0), in.floats.at(1));
      return;
    case kMessageAreaOutcome:
      markAreaOutcome(in.intsA.at(0), in.intsA.at(1), in.bools.at(0) != 0);
      return;
    case kMessageRemoveUnit: {
      EnemyUnitBase* unit = unitNamed();
      if (!unit) return;
      // Members leave before the unit is removed, as the unit is not to be touched after that. The
      // walk runs from the last member down, so a member dropping out of the unit's list does not
      // move those still to visit.
      for (std::int32_t i = unit->getMemberCount() - 1; i >= 0; --i) {
        if (Actor_EnemyBase* member = managerMessagesAsEnemy(unit->getMember(i))) member->leaveUnit(true);
      }
      removeBattleUnit(unit);
      return;
    }
    case kMessageWakeUnit: {
      EnemyUnitBase* unit = unitNamed();
      if (!unit) return;
      // The bits go on before the refill, which is told the area and not the unit, and so can tell
      // that this unit is awake just by its state.
      unit->addStatusBits(EnemyUnitBase::kStatusActive | EnemyUnitBase::kStatusArmed);
      refillBattleUnits(unit->getAreaId());
      return;
    }
    case kMessageModelVariant:
      switchModelVariant(in.intsA.at(0), in.intsA.at(1), false);
      return;
    case kMessageSpawnMembers:
      if (EnemyUnitBase* unit = unitNamed()) {
        // The arguments do not follow the order of the message's arrays: bools 0 is noDelay and
        // bools 1 is keepHidden, while intsB 0 is the count, which spawnMembersAt bounds, and
        // intsB 1 the value stored with the enemy.
        spawnMembersAt(*unit, in.vectors.at(0), in.vectors.at(1), in.bools.at(0) != 0, in.intsB.at(0),
                       in.bools.at(1) != 0, in.floats.at(0), in.intsB.at(1));
      }
      return;
    case kMessageHideUnit: {
      EnemyUnitBase* unit = unitNamed();
      if (!unit) return;
      // This does not set the shown-at-freeze mark, so a later unfreezeEnemies does not bring a
      // member back on account of having been hidden here. Members that are not enemies have no
      // state byte and just lose their presence and effects.
      for (std::int32_t i = 0; i < unit->getMemberCount(); ++i) {
        ActorBase* member = unit->getMember(i);
        if (!member) continue;
        member->setPresent(false);
        if (Actor_EnemyBase* enemy = managerMessagesAsEnemy(member)) {
          enemy->setStateByte(static_cast<std::uint8_t>(enemy->getStateByte() | kDisplayFrozen));
        }
        setEffectsHidden(*member, true);
      }
      return;
    }
    case kMessageUnitRespawns: {
      EnemyUnitBase* unit = unitNamed();
      if (!unit) return;
      const bool on = in.bools.at(0) != 0;
      // Units with this status are refilled through their spawn requests, so the switch arms or
      // disarms those. The others go by a respawn count, set to -1 for on and 0 for off.
      if (unit->getStatusBits() & EnemyUnitBase::kStatusSingleRespawn) {
        armUnitRequests(*unit, on);
      } else {
        unit->setRespawnsLeft(on ? -1 : 0);
      }
      return;
    }
    case kMessageBossGauge:
      showBossGauge(static_cast<std::uint32_t>(in.intsA.at(0)), in.bools.at(0) != 0);
      return;
    case kMessageUnfreeze:
      unfreezeEnemies();
      return;
    case kMessageFreeze:
      freezeEnemies();
      return;
    case kMessageZoneLevel:
      changeZoneLevel(in.intsA.at(0), in.intsB.at(0), in.intsB.at(1));
      return;
    case kMessageAreaVariant: {
      const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
      // findSubArea is given an area id and returns the area record. This case applies the variant
      // already stored there, at once and to the pool as well, where kMessageModelVariant brings a
      // new variant that may spread gradually.
      const EnemyArea* area = areas ? areas->findSubArea(in.intsA.at(0)) : nullptr;
      if (area) switchModelVariant(in.intsA.at(0), area->modelVariant, true);
      return;
    }
    default:
      return;
  }
}

// ---- Freezing ----

void EnemyManager::freezeEnemies() {
  // A second freeze finds every enemy hidden by the first: the marks stay.
  const bool first = !frozen_;
  frozen_ = 1;
  for (Actor_EnemyBase* enemy : enemies_) {
    if (!enemy) continue;
    // The mark has to be taken before setPresent(false) below, and just on the first freeze. A
    // second freeze would read every enemy as hidden, and the unfreeze would then leave them all
    // hidden.
    if (first) enemy->setShownAtFreeze(enemy->hasActorFlag(ActorBase::kActorPresent));
    enemy->setPresent(false);
    enemy->setStateByte(static_cast<std::uint8_t>(enemy->getStateByte() | kDisplayFrozen | kDisplayHeld));
    setEffectsHidden(*enemy, true);
  }
}

void EnemyManager::unfreezeEnemies() {
  frozen_ = 0;
  // The index is tested before it is decremented, so an empty list does not enter the loop and the
  // unsigned counter does not wrap inside it.
  for (std::uint32_t i = enemies_.count(); i-- > 0;) {
    Actor_EnemyBase* enemy = enemies_[i];
    if (!enemy) continue;
    enemy->setStateByte(static_cast<std::uint8_t>(enemy->getStateByte() & ~kDisplayFrozen));
    setEffectsHidden(*enemy, false);
    // The freeze hid every enemy: those it found shown come back (a hidden
    // enemy's motion and root movement stand still, so one left hidden
    // would never finish its down or its walk). An enemy that fell or went
    // out of play meanwhile stays as it is.
    if (enemy->wasShownAtFreeze()) {
      // The mark is used up here, so an unfreeze that comes without a new freeze does not show an
      // enemy that was hidden for another reason since.
      enemy->setShownAtFreeze(false);
      if (enemy->isActorActive() && !enemy->hasActorFlag(ActorBase::kActorDefeated)) enemy->setPresent(true);
    }
    // What follows undoes spawnMembersAt. Enemies that were not spawned by message are finished at
    // this point.
    if (!(enemy->getFlags5() & kMessageSpawned)) continue;
    enemy->setStateByte(static_cast<std::uint8_t>(enemy->getStateByte() & ~kDisplayHeld));
    // With the flag gone the enemy can serve again: spawnMembersAt passes over pooled enemies and
    // members that still carry it.
    enemy->removeFlags5(kMessageSpawned);
    const EnemyUnitBase* unit = enemy->getUnit();
    // An enemy that spawnMembersAt took from the pool or had made is given up again. A member the
    // unit already had stays in it, and is either put to sleep (option bit 26) or handed back to
    // its control in mode 1.
    if (enemy->getFlags5() & kMessageTaken) {
      enemy->removeFlags5(kMessageTaken);
      // Leaving may take the enemy out of the list: the walk runs from the
      // end, so the entries still to visit stay where they are.
      enemy->leaveUnit(true);
    } else if (unit && unit->hasOptionBit(26)) {
      enemy->setActive(false);
      enemy->suspend();
    } else if (EnemyControl* control = enemy->enemyControl()) {
      control->setMode(1);
    }
  }
}

// ---- Boss gauges ----

void EnemyManager::showBossGauge(std::uint32_t unitNameId, bool shown) {
  D2aBossRoboHud* hud = D2aBossRoboHud::getInstance();
  if (!hud) return;
  const std::int32_t gauge = Actor_BossRobo::isSecondGaugeStage(unitNameId) ? 1 : 0;
  if (shown) {
    hud->applyVisible(true);
    hud->setPartVisible(gauge, true);
    hud->reset();
    // The source is set after the reset. When no unit has the name, the gauge is still shown but
    // gets no new source; otherwise it follows the unit's first member.
    if (const EnemyUnitBase* unit = findBattleUnitByName(unitNameId)) hud->setPartSource(gauge, unit->getMember(0));
    return;
  }
  hud->setPartVisible(gauge, false);
  // The two gauges share one HUD, so hiding one takes the whole HUD down just when the other is
  // off too.
  if (!hud->isPartVisible(0) && !hud->isPartVisible(1)) {
    hud->applyVisible(false);
  }
}

// ---- Area outcome and zone levels ----

void EnemyManager::markAreaOutcome(std::int32_t area, std::int32_t camp, bool won) {
  for (EnemyUnitBase* unit : battleUnits_) {
    // Camp and area must both match, so the other camp's units in the same area go on untouched.
    if (!unit || unit->getAreaId() != area || unit->getCamp() != camp || managerMessagesIsGadgetBound(*unit)) continue;
    if (unit->hasOptionBit(19) && unit->hasOptionBit(6)) unit->clearOptionBit(19);
    unit->withdrawMembers(!won);
    // Option bit 4 lets a unit keep its respawns past the outcome; the others have none left after
    // this.
    if (!unit->hasOptionBit(4)) unit->setRespawnsLeft(0);
  }
  // The area's fighters drop to a tenth of their hit points (a won area
  // only online) and are blown off; the unit-less enemies take the mark.
  const NetTask* net = NetTask::getInstance();
  if (!won || (net && net->getSessionFlag())) setGroupHpRatio(area, camp, 0.1f);
  fakeBlowOff(camp, area);
  markUnitlessEnemies(area, won);
  setCampMark(won ? 2 : 1, area, 1.0f);
  // Sent last, so a receiver that handles it at once finds the units withdrawn and the camp mark
  // set.
  message::sendMessageData(message::MessageHeader{0x10, kMessageOutcomeMarked, area});
}

void EnemyManager::changeZoneLevel(std::int32_t area, std::int32_t from, std::int32_t to) {
  EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  if (from == to || !areas) return;
  // The level is stored before any unit is made, and stored in full even when the sector table has
  // settings for fewer levels.
  areas->setZoneLevel(area, to);
  if (from < to) {
    // Only the levels the sector table has settings for make units; level
    // 0 is the "default" setting.
    const std::int32_t last = std::min(to, highestZoneSetting(*areas));
    // Going from 1 to 5 with "zoc3" as the highest setting makes the units of levels 2 and 3. A
    // negative start begins at 0. The counter is 64 bits wide because stepping past a last level
    // of INT32_MAX would overflow 32.
    for (std::int64_t level = std::max<std::int64_t>(std::int64_t{from} + 1, 0); level <= last; ++level) {
      areas->createZoneUnits(area, static_cast<std::int32_t>(level));
    }
    return;
  }
  for (std::size_t i = battleUnits_.size(); i-- > 0;) {
    EnemyUnitBase* unit = battleUnits_[i];
    // Lowering from 4 to 2 releases the units of levels 3 and 4 and keeps those up to 2. The from
    // value does not matter here: whatever lies above the new level goes.
    if (!unit || unit->getAreaId() != area || unit->sectorRow().zoneLevel <= to) continue;
    unit->withdrawMembers(true);
    for (std::int32_t m = 0; m < unit->getMemberCount(); ++m) {
      if (ActorBase* member = unit->getMember(m)) member->addFlags4(kZoneReleased);
    }
    // The unit is not erased here; it stays in the list with its members while they withdraw, and
    // this bit marks it for release once it is empty.
    unit->addStatusBits(EnemyUnitBase::kStatusReleaseWhenEmpty);
  }
}

// ---- Gadget-bound units ----

void EnemyManager::drainGadgetUnitHp(std::int32_t area, float drain, float floor) {
  for (EnemyUnitBase* unit : battleUnits_) {
    if (!unit || unit->getAreaId() != area || !managerMessagesIsGadgetBound(*unit)) continue;
    for (std::int32_t i = 0; i < unit->getMemberCount(); ++i) {
      ActorBase* member = unit->getMember(i);
      if (!member || member->hasActorFlag(ActorBase::kActorDefeated)) continue;
      CharaStatus* status = member->getStatus();
      if (!status) continue;
      const float most = status->getMaxHp();
      const float hp = status->getHp();
      // A member already below the floor is left alone; without this test the max below would
      // raise its hit points to the floor.
      if (most * floor > hp) continue;
      // Both rates are fractions of the maximum. With 1000 at most, a drain of 0.1 and a floor of
      // 0.2, a member at 800 drops to 700 and one at 250 stops at 200.
      status->setHp(std::max(most * floor, hp - most * drain), 0);
    }
  }
}

// ---- Spawning by message ----

void EnemyManager::spawnMembersAt(EnemyUnitBase& unit, const ovn::math::Vector4& position,
                                  const ovn::math::Vector4& direction, bool noDelay, std::int32_t count,
                                  bool keepHidden, float value, std::int32_t intValue) {
  // The inner max keeps the upper bound from going below the lower one, which std::clamp requires.
  // A count of 99 for a unit limited to 4 gives 4, and a negative count gives none.
  const std::int32_t repeats = std::clamp(count, 0, std::max(0, unit.getMemberLimit()));
  for (std::int32_t repeat = 0; repeat < repeats; ++repeat) {
    // Sources are tried in order: a resting pooled enemy, a member the unit already has, then a
    // newly created one. The flag passed here keeps an enemy from being picked again before an
    // unfreeze has cleared its earlier message spawn.
    Actor_EnemyBase* enemy = findUsablePooled(unit.getUnitKind(), unit.getLevel(), kMessageSpawned);
    bool reused = false;
    if (enemy) {
      enemy->removeActorFlags(ActorBase::kActorDefeated);
      enemy->addActorFlags(kEnemyReused);
      enemy->resume();
      enemy->setArea(unit.getAreaId(), enemy->getAreaMask());
      enemy->addFlags4(kEnemyInUse);
      enemy->setUnitNumber(unit.getUnitId());
      if (enemy->getLevel() != unit.getLevel()) enemy->setLevel(unit.getLevel());
      if (unit.getCamp() >= 0) enemy->setTeam(unit.getCamp());
      enemy->addFlags5(kMessageSpawned);
      // Stored ahead of prepareSpawn so that the value is in place while the spawn is prepared;
      // the full record is written further down for all three sources.
      enemy->messageSpawn().intValue = intValue;
      enemy->reloadMotionCommands();
      enemy->prepareSpawn(false, true);
      // The freeze and unfreeze walk the enemy list and not the pool, so a pooled enemy has to be
      // listed to be reached by them.
      relist(*enemy);
    } else {
      for (std::int32_t i = 0; i < unit.getMemberCount() && !enemy; ++i) {
        Actor_EnemyBase* member = managerMessagesAsEnemy(unit.getMember(i));
        // The flag set below marks a member as used, so the next repeat moves on to the next
        // member instead of picking the same one.
        if (member && !(member->getFlags5() & kMessageSpawned)) enemy = member;
      }
      reused = enemy != nullptr;
    }
    if (!enemy) {
      SpawnRequest request;
      request.armed = 1;
      request.allowed = 1;
      request.area = unit.getAreaId();
      request.subAreaMask = unit.getSubAreaMask();
      request.unit = unit.getUnitId();
      request.charaKind = unit.getUnitKind();
      request.level = unit.getLevel();
      request.side = unit.getCamp();
      // The request is served on the spot and not queued. A positive count sends spawnEnemy to the
      // free list and the factory, as the pool has just been found empty.
      request.count = 1;
      enemy = createMemberForRequest(request, true, false);
      if (!enemy) return;
    }

    enemy->addFlags5(kMessageSpawned);
    // The enemy is shown during a freeze, so the frozen bit goes, while the held bit stays on
    // until unfreezeEnemies takes it off.
    enemy->setStateByte(static_cast<std::uint8_t>((enemy->getStateByte() & ~kDisplayFrozen) | kDisplayHeld));
    enemy->messageSpawn() = Actor_EnemyBase::MessageSpawn{position, direction, value, noDelay, intValue};
    enemy->setPresent(true);
    enemy->setStopFlags(enemy->getStopFlags() & ~ActorBase::kStopModelUpdate);
    enemy->resume();
    enemy->setActive(true);

    if (!reused) {
      enemy->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
      // Marks an enemy that was not a member before, so that unfreezeEnemies makes it leave the
      // unit. A reused member lacks the mark and stays.
      enemy->addFlags5(kMessageTaken);
    } else {
      setEffectsHidden(*enemy, false);
      // With keepHidden the member is already present and its effects are back, but it keeps its
      // state and its place, and spawnAtUnit is not called for it.
      if (keepHidden) continue;
      enemy->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
      ovn::math::Vector4 point = position;
      // Members of a larger unit are spread so that they do not stand on one point. With a scatter
      // of 2, an x of 10 becomes something from 8 to 12; the height stays as given.
      if (unit.getMemberCount() > 1) {
        const float scatter = unit.getSpawnScatter();
        point.x += ovn::randomFloatRange(-scatter, scatter);
        point.z += ovn::randomFloatRange(-scatter, scatter);
      }
      enemy->setPosition(point);
    }
    enemy->spawnAtUnit(noDelay ? 0.0f : ovn::randomFloatRange(0.0f, 3.0f));
  }
}

// ---- Model variants ----

bool EnemyManager::hasModelVariants(std::int32_t kind, std::int32_t level) {
  return findVariantRange(kind, level) != nullptr;
}

std::int32_t EnemyManager::getVariantModel(std::int32_t kind, std::int32_t level, std::int32_t table) {
  const VariantRange* range = findVariantRange(kind, level);
  // Table 0 has no models, so it gives -1 like an unknown table or a level outside the ranges.
  // Tables 1 and 2 map to array places 0 and 1.
  if (!range || (table != 1 && table != 2)) return -1;
  return range->models[table - 1];
}

void EnemyManager::switchModelVariant(std::int32_t areaId, std::int32_t variant, bool immediate) {
  EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  EnemyArea* area = areas ? areas->findSubArea(areaId) : nullptr;
  // The variant may come straight from a message, so it is checked before it is stored; later
  // switches read the stored value back without checking it.
  if (variant < 0 || variant > 2 || !area) return;
  area->modelVariant = variant;
  const ActorBase* player = managerMessagesLocalPlayer();
  // The gradual switch compares with the variant of the player's area, so it is started just for a
  // change there. It begins with a chance of one in twenty for each pooled enemy.
  if (!immediate && player && player->getAreaId() == areaId) {
    kindSwitchPending_ = 1;
    switchChance_ = 0.05f;
  }
  if (immediate) {
    kindSwitchPending_ = 0;
    // Pooled enemies are switched whatever area they carry, as one may be placed in this area
    // next.
    for (auto& [key, bucket] : enemyPool_) {
      for (Actor_EnemyBase* enemy : bucket) {
        if (enemy && enemy->getTeam() == 1) switchEnemyModelVariant(*enemy, variant);
      }
    }
  }
  for (Actor_EnemyBase* enemy : enemies_) {
    // The area's listed enemies switch at once in either mode. Those still marked as pool-only are
    // left to the pool walk above or to runModelVariantSwitch.
    if (!enemy || (enemy->getFlags5() & kEnemyPooledOnly) || enemy->getAreaId() != areaId) continue;
    if (enemy->getTeam() == 1) switchEnemyModelVariant(*enemy, variant);
  }
}

void EnemyManager::switchEnemyModelVariant(Actor_EnemyBase& enemy, std::int32_t variant) {
  const ActorBase* player = managerMessagesLocalPlayer();
  if (!player || player->getTeam() == enemy.getTeam()) return;
  if (!hasModelVariants(enemy.getCharaKind(), enemy.getLevel()) || enemy.getModelSlot() == variant) return;
  enemy.changeModelSlot(variant, true, true);
}

void EnemyManager::runModelVariantSwitch() {
  const ActorBase* player = managerMessagesLocalPlayer();
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  const EnemyArea* area = player && areas ? areas->findSubArea(player->getAreaId()) : nullptr;
  if (!player) {
    kindSwitchPending_ = 0;
    return;
  }
  // Without an area the switch stays pending and is tried again on a later run, whereas a missing
  // player ends it.
  if (!area) return;
  std::int32_t remaining = 0;
  for (auto& [key, bucket] : enemyPool_) {
    for (Actor_EnemyBase* enemy : bucket) {
      if (!enemy || enemy->getTeam() != 1 || enemy->getModelSlot() == area->modelVariant) continue;
      // An enemy that wins the roll is not counted as remaining, even if switchEnemyModelVariant
      // then refuses it. The switch ends with the first run in which no roll fails.
      if (ovn::randomFloat() <= switchChance_) {
        switchEnemyModelVariant(*enemy, area->modelVariant);
      } else {
        ++remaining;
      }
    }
  }
  if (remaining > 0) {
    // The chance grows by a fortieth per run, from 0.05 to 0.05125 and so on. It passes 1 after
    // 122 such steps, so with rolls between 0 and 1 the switch comes to an end.
    switchChance_ *= 1.025f;
  } else {
    kindSwitchPending_ = 0;
  }
}

}  // namespace vask
