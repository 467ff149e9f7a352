// The hero units: the AI-driven heroes of a stage (rivals that pursue the
// player from area to area, bosses, helpers loaded later), their records,
// their placement into areas, the pursuit of the player, the event
// commands' settings and the bounds check that brings a hero fallen out of
// its area back to a spawn point.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/status/chara_status.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

// One table for the whole program, held by pointer and not copied, so it must outlive its use
// here. While it is null, the event-command setters below change the records and leave the actors
// as they are.
const EnemyManager::HeroUnitHooks* heroHooks = nullptr;

// Tuning: the seconds between two pursuit steps.
constexpr std::int32_t kPursuitDelayValue = 24;
// A hero created without a flag byte is made with this creation flag.
constexpr std::uint32_t kHeroUnitCreateFlag = 4096;
// flags2: the hero finished its set-up (its battle-ready test).
constexpr std::uint32_t kHeroSetUp = 0x20;
// flags4: the hero is one of the enemy side's hero units.
constexpr std::uint32_t kHeroUnitMark = 0x8;
// flags1 bits a hero leaving play drops.
constexpr std::uint32_t kHeroLeaveFlags = 0x8 | 0x10000;
// Units of an area that go when its hero unit leaves it.
constexpr std::int32_t kOptionDissolveWithHero = 21;
// Units bound to a gadget whose members the bounds check brings back, and
// the option that exempts them.
constexpr std::uint64_t kOptionBoundsExempt = 0x4000000;
// flags2 of a member the bounds check watches.
constexpr std::uint32_t kBoundsWatched = 0x1000000 | 0x4000000;
// The action kind of a character that is down.
constexpr std::int32_t kManagerHeroesActionDown = 13;
constexpr float kGroundProbeSpan = 50.0f;
// Added to the probed ground height when a hero is placed, so that it starts slightly above the
// floor: ground at 3.0 gives 3.2.
constexpr float kGroundRaise = 0.2f;
constexpr const char* kLeaveEffect = "xb_common_any_011_01";
constexpr std::int32_t kLeaveEffectFlags = 0x220;

ActorBase* localPlayer() {
  const ActorManager* actors = ActorManager::getInstance();
  return actors ? actors->getPlayerActor(false) : nullptr;
}

// Difficulty 0 and any value outside 1 to 3 give 100. As stageDifficulty answers 0 without the
// game task, heroes made then get the lowest level.
std::int32_t aiLevelOfDifficulty(std::int32_t difficulty) {
  switch (difficulty) {
    case 1: return 200;
    case 2: return 300;
    case 3: return 400;
    default: return 100;
  }
}

// The player's difficulty setting; 0 without the game task.
std::int32_t stageDifficulty() {
  const GameTask* game = GameTask::getInstance();
  return game ? game->getDifficulty() : 0;
}

// At most capacity - 1 characters of from, which need not end within them.
void copyText(char* to, std::size_t capacity, const char* from, std::size_t fromCapacity) {
  // The scan for the end stops at fromCapacity, so an unterminated source field is not overrun.
  // With a capacity of 8, a name of 12 characters is cut to 7 plus the terminator. A null source
  // gives an empty text; capacity must be at least 1, or the subtraction wraps.
  const std::size_t length = from ? std::min(strnlen(from, fromCapacity), capacity - 1) : 0;
  if (length) std::memcpy(to, from, length);
  to[length] = '\0';
}

// The hero back on the ground of its area at point, in its wait state.
void putBackOnSpawnPoint(ActorBase& actor) {
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  if (!areas) return;
  const EnemyAreaManager::HeightRange range = areas->getAreaHeightRange(actor.getAreaId());
  const float height = actor.getPosition().y;
  // Only the height is tested, with both limits counted as inside. In a range of 0 to 20, an actor
  // at 20 is left alone and one at -3 is moved; one that strayed sideways at a normal height is
  // not noticed.
  if (height <= range.high && height >= range.low) return;
  const EnemySpawnPoint* point = areas->findNearestSpawnPoint(actor.getAreaId(), actor.getPosition());
  // Without a spawn point the actor stays where it is and is tried again at the next bounds check.
  if (!point) return;
  actor.warpTo(point->position);
  actor.resetToIdle(true);
}

}  // namespace

void EnemyManager::setHeroUnitHooks(const HeroUnitHooks* hooks) { heroHooks = hooks; }

const EnemyManager::HeroUnitHooks* EnemyManager::getHeroUnitHooks() { return heroHooks; }

// ---- Records ----

void EnemyManager::createHeroUnits(std::span<const CharaData> entries, std::span<const SpawnDescription> placements,
                                   std::span<const std::uint8_t> flags) {
  // Both lists start anew, so record indices kept from an earlier call no longer hold. Each entry
  // adds exactly one record, even if its actor cannot be made, so afterwards record i belongs to
  // entry i.
  heroUnits_.clear();
  heroActors_.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The placements and flags may be shorter than the entries: a missing placement is a default
    // one and a missing flag counts as 0.
    const SpawnDescription placement = i < placements.size() ? placements[i] : SpawnDescription{};
    const std::uint8_t flag = i < flags.size() ? flags[i] : 0;
    // The byte works in reverse: 0 sets the creation flag, any other value leaves it out.
    createHeroFromEntry(entries[i], placement, flag == 0 ? kHeroUnitCreateFlag : 0);
  }
}

std::int32_t EnemyManager::createHeroFromEntry(const CharaData& entry, const SpawnDescription& placement,
                                               std::uint32_t createFlags) {
  HeroUnitRecord record;
  record.charaId = entry.charaId_;
  copyText(record.unitName, sizeof record.unitName, entry.charaName, sizeof entry.charaName);
  // Hashed from the copied name, which may have been shortened, and not from the entry. The actor
  // gets the same text through setName, so record and actor can be matched by one name hash.
  record.nameId = ovn::crc32String(record.unitName);
  record.createFlags = static_cast<std::int32_t>(createFlags);
  record.aiLevel = aiLevelOfDifficulty(stageDifficulty());
  record.fastAttack = false;
  const std::int32_t number = entry.charaListIndex_;
  // The list index sorts heroes by range: 7 and 45 are placed at once, 25 is a boss, and 15 is
  // neither. A boss is never placed at once, since 20 to 29 lies outside both other ranges.
  record.spawnNow = number < 10 || (number >= 40 && number <= 49);
  record.isBoss = number >= 20 && number <= 29;
  // Starts at a full delay, but startHeroPursuit sets it to zero, so the first step of a pursuit
  // does not wait.
  record.pursuitTimer = unitParam_.getFloat(kPursuitDelayValue);
  if (record.isBoss && ovn::getLanguageIndex() != 1) {
    std::snprintf(record.hpTextId, sizeof record.hpTextId, "SYS_PN_char_name_short_1002");
  }
  // The id is padded to four digits, so chara id 45 gives a text id ending in 0045.
  std::snprintf(record.hpTextId2, sizeof record.hpTextId2, "SYS_PN_char_name_short_%04d",
                static_cast<int>(entry.charaId_));
  // Registered before the actor is made, so the index is valid even when creation fails. The list
  // holds a copy: changes to the local record after this line would not reach it.
  const std::int32_t index = registerHeroRecord(record);

  std::int32_t side = 0;
  SpawnDescription setup = placement;
  if (const BattleState* scene = BattleState::getInstance()) {
    // Heroes placed at once join the scene's own team, the others the opposing one. Without a
    // battle state the side stays 0.
    side = record.spawnNow ? scene->getTeam() : scene->getOtherTeam();
  }
  // A hero that is not placed at once drops the given placement; moveHeroToArea picks its position
  // later.
  if (!record.spawnNow) setup = SpawnDescription{};
  ActorManager* actors = ActorManager::getInstance();
  ActorBase* hero = actors ? actors->createHero(record.charaId, 1, side, createFlags, 0, -1, setup) : nullptr;
  if (!hero) return index;
  hero->setName(record.unitName);
  // Only the AI level goes to the hero AI; its command index and
  // quick-attack flag are not handed to its controller.
  if (auto* major = dynamic_cast<ActorMajor*>(hero)) major->applyAiLevel(record.aiLevel);
  if (record.isBoss) {
    hero->addFlags2(ActorMajor::kBoss);
  } else {
    hero->removeFlags2(ActorMajor::kBoss);
  }
  // From here the hero is put away: no controller, suspended, inactive and not present.
  // moveHeroToArea undoes each of these when the hero enters an area, so a new step added here
  // needs its counterpart there.
  hero->changeController(CON_NONE);
  hero->addFlags4(kHeroUnitMark);
  hero->suspend();
  hero->setActive(false);
  hero->setPresent(false);
  heroActors_.push_back(hero);
  return index;
}

// Records are only appended here, so existing indices stay good, but growing the list can move it
// in memory. Pointers from getHeroRecord must not be kept across this call.
std::int32_t EnemyManager::registerHeroRecord(const HeroUnitRecord& record) {
  heroUnits_.push_back(record);
  return static_cast<std::int32_t>(heroUnits_.size()) - 1;
}

// Both the id and the name must match; of several matching records the first is returned, and -1
// if there is none.
std::int32_t EnemyManager::findHeroRecord(std::int32_t charaId, std::uint32_t nameId) const {
  for (std::size_t i = 0; i < heroUnits_.size(); ++i) {
    if (heroUnits_[i].charaId == charaId && heroUnits_[i].nameId == nameId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t EnemyManager::findHeroRecordByName(std::uint32_t nameId) const {
  for (std::size_t i = 0; i < heroUnits_.size(); ++i) {
    if (heroUnits_[i].nameId == nameId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

EnemyManager::HeroUnitRecord* EnemyManager::getHeroRecord(std::int32_t index) {
  // Takes any index, including the -1 of the find methods, and turns it into null, so a lookup can
  // be passed straight in and checked once.
  return index >= 0 && index < getHeroRecordCount() ? &heroUnits_[static_cast<std::size_t>(index)] : nullptr;
}

bool EnemyManager::findHeroActor(std::int32_t charaKind, std::uint32_t nameId) const {
  return std::any_of(heroActors_.begin(), heroActors_.end(), [&](const ActorBase* hero) {
    return hero->getCharaId() == charaKind && hero->getNameHash() == nameId;
  });
}

bool EnemyManager::isNoHeroActive() const {
  // Also true when no heroes are listed.
  return std::none_of(heroActors_.begin(), heroActors_.end(),
                      [](const ActorBase* hero) { return (hero->getFlags2() & kHeroSetUp) != 0; });
}

// ---- Placement ----

void EnemyManager::moveHeroToArea(std::int32_t areaId, std::int32_t recordIndex) {
  HeroUnitRecord* record = getHeroRecord(recordIndex);
  if (!record) return;
  const std::int32_t oldArea = record->areaId;
  // The record is updated before the actor is looked up, so it holds the new area even when the
  // hero has no actor yet.
  record->areaId = areaId;
  // A hero placed again in the same area keeps the units there; it still gets a new spawn point
  // below.
  if (oldArea != areaId) {
    // The units that came with the hero into its old area go with it; the
    // walk is from the last, as the removal shifts the list.
    for (std::size_t i = battleUnits_.size(); i-- > 0;) {
      EnemyUnitBase* unit = battleUnits_[i];
      if (unit->getAreaId() != oldArea || !unit->hasOptionBit(kOptionDissolveWithHero)) continue;
      while (unit->getMemberCount() > 0) {
        ActorBase* member = unit->getMember(0);
        const std::int32_t before = unit->getMemberCount();
        if (auto* enemy = dynamic_cast<Actor_EnemyBase*>(member)) enemy->leaveUnit(true);
        // A member that did not leave (or is no enemy) is taken off, so
        // the walk always ends.
        if (unit->getMemberCount() == before) unit->removeMember(member);
      }
      // The requests are dropped first because the call needs the unit's ids, and the unit is not
      // touched after its removal.
      dropUnitRequests(unit->getAreaId(), unit->getUnitId());
      removeBattleUnit(unit);
    }
  }
  EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  if (EnemyArea* area = areas ? areas->findArea(areaId) : nullptr) {
    // The live counts of the new area's sub-areas go back to zero before the spawn requests are
    // armed at the end.
    for (const EnemySubAreaList::Entry& entry : area->subAreaList.entries()) entry.subArea->liveUnitCount = 0;
  }
  const EnemySpawnPoint* point = areas ? areas->pickRandomSpawnPoint(areaId) : nullptr;
  if (point) {
    ovn::math::Vector4 position = point->position;
    float ground = 0.0f;
    // If the probe finds no ground, the spawn point keeps its own height.
    if (vask::probeGroundHeight(areaId, position, kGroundProbeSpan, kGroundProbeSpan, ground, false)) {
      position.y = ground + kGroundRaise;
    }
    record->position = position;
    record->subAreaIndex = point->subAreaIndex;
  } else {
    // Without an area manager or a spawn point the hero is placed at the origin in sub-area 0.
    record->position = ovn::math::Vector4{};
    record->subAreaIndex = 0;
  }
  const ActorManager* actors = ActorManager::getInstance();
  if (ActorBase* hero = actors ? actors->findHeroByNameHash(record->nameId) : nullptr) {
    // Brings back a hero that was put away at creation or by removeHeroFromPlay. The controller
    // changes to AI after the area and position are set, so the AI starts in the right place.
    hero->resume();
    hero->setActive(true);
    hero->setPresent(true);
    // Sub-area 5 gives bit 5, a mask of 32. An index outside 0 to 31 gives no bit, as a shift that
    // wide is undefined. The bit is added to the mask the hero already has, not put in its place.
    const std::uint32_t bit =
        record->subAreaIndex >= 0 && record->subAreaIndex < 32 ? 1u << record->subAreaIndex : 0u;
    hero->setArea(areaId, hero->getAreaMask() | bit);
    hero->warpTo(record->position);
    hero->changeController(CON_AI);
    hero->showModel(true);
    hero->setStopFlags(hero->getStopFlags() & ~ActorBase::kStopModelUpdate);
  }
  // Area -1 means no area, so there is nothing to arm.
  if (areaId != -1) armSpawnRequests(areaId, -1, true);
}

// Takes the hero out of its area but keeps the record and the actor in their lists for a later
// moveHeroToArea. The pursuing mark is left alone, so a hero still in pursuit comes back when its
// timer runs out; call stopHeroPursuit as well to keep it away.
void EnemyManager::removeHeroFromPlay(std::uint32_t nameId) {
  if (HeroUnitRecord* record = getHeroRecord(findHeroRecordByName(nameId))) {
    record->areaId = -1;
    record->subAreaIndex = -1;
    record->position = ovn::math::Vector4{};
    record->rotation = ovn::math::Vector4{};
  }
  const auto it = std::find_if(heroActors_.begin(), heroActors_.end(),
                               [&](const ActorBase* hero) { return hero->getNameHash() == nameId; });
  if (it == heroActors_.end()) return;
  ActorBase* hero = *it;
  // Presence and position are read before the lines below overwrite them; the leave effect needs
  // both.
  const bool shown = hero->isPresent();
  const ovn::math::Vector4 was = hero->getPosition();
  hero->setArea(-1, hero->getAreaMask() & ~1u);
  hero->warpTo(ovn::math::Vector4{});
  hero->removeActorFlags(kHeroLeaveFlags);
  hero->setPresent(false);
  hero->setActive(false);
  hero->suspend();
  // A hero that was not visible leaves without an effect. The effect is attached to nothing and
  // its offset is the old position, since the hero itself already stands at the origin.
  if (shown) {
    EffectRequest puff;
    puff.effect = ovn::crc32String(kLeaveEffect);
    puff.offset = was;
    puff.attach = EffectRequest::kAttachNone;
    puff.effectFlags = kLeaveEffectFlags;
    hero->playAttachedEffect(puff);
  }
}

// ---- Pursuit ----

void EnemyManager::startHeroPursuit(std::uint32_t nameId) {
  for (HeroUnitRecord& record : heroUnits_) {
    if (record.nameId != nameId) continue;
    record.pursuing = true;
    // With the timer at zero the next updateHeroPursuit moves the hero without a delay.
    record.pursuitTimer = 0.0f;
    if (record.isBoss) bossPursuing_ = true;
  }
}

void EnemyManager::stopHeroPursuit(std::uint32_t nameId) {
  for (HeroUnitRecord& record : heroUnits_) {
    // The hero stays where it is; it just no longer follows the player into the next area.
    if (record.nameId == nameId) record.pursuing = false;
  }
}

bool EnemyManager::isAnyHeroPursuing() const {
  return std::any_of(heroUnits_.begin(), heroUnits_.end(), [](const HeroUnitRecord& r) { return r.pursuing; });
}

bool EnemyManager::isPursuingInArea(std::int32_t areaId) const {
  return std::any_of(heroUnits_.begin(), heroUnits_.end(),
                     [&](const HeroUnitRecord& r) { return r.pursuing && r.areaId == areaId; });
}

void EnemyManager::updateHeroPursuit(float dt) {
  // An event stop, a running ultimate or a missing player freezes the whole pursuit, the timers
  // and the loading steps below included.
  if (eventStop_) return;
  const BattleState* scene = BattleState::getInstance();
  if (scene && scene->isUltimateActive()) return;
  const ActorBase* player = localPlayer();
  if (!player) return;
  const std::int32_t playerArea = player->getAreaId();
  for (std::size_t i = 0; i < heroUnits_.size(); ++i) {
    HeroUnitRecord& record = heroUnits_[i];
    if (!record.pursuing || player->getAreaMask() == 0) continue;
    // While the hero is in the player's area its timer stands still at the full delay. When the
    // player moves on, it runs down first: with a delay of 10 seconds and updates of 0.5, the hero
    // follows on the twentieth.
    if (record.areaId == playerArea && record.pursuitArrived) continue;
    record.pursuitTimer -= dt;
    if (record.pursuitTimer > 0.0f) continue;
    record.pursuitArrived = true;
    record.pursuitTimer = unitParam_.getFloat(kPursuitDelayValue);
    moveHeroToArea(playerArea, static_cast<std::int32_t>(i));
    applyHpScale(playerArea);
    // The step and area are shared by all pursuing heroes. A new move starts the sequence again at
    // 1 with the new area, also when an earlier one was still waiting for files.
    pursuitStep_ = 1;
    pursuitArea_ = playerArea;
  }
  // Without the area manager there is nothing to wait for.
  EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  // Step 1 waits for the area, step 2 for the guardee files. The else means one step at most per
  // update, so the files are asked for in one update and checked in a later one at the earliest.
  if (pursuitStep_ == 1 && (!areas || areas->isAreaReady(pursuitArea_))) {
    pursuitStep_ = 2;
    if (areas) areas->requestGuardeeFiles(pursuitArea_);
  } else if (pursuitStep_ == 2 && (!areas || areas->areGuardeeFilesReady(pursuitArea_))) {
    pursuitStep_ = 0;
    if (pursuitArea_ != -1) {
      // The requests are armed first and then allowed, once the files they may need are ready.
      armSpawnRequests(pursuitArea_, -1, true);
      allowSpawnRequests(pursuitArea_, -1, true);
    }
  }
}

// ---- Bounds ----

void EnemyManager::recoverOutOfBounds(float dt) {
  boundsTimer_ += dt;
  if (boundsTimer_ < kBoundsCheckSeconds) return;
  // Set to zero rather than reduced by the interval, so a long frame causes one check and not
  // several in a row.
  boundsTimer_ = 0.0f;
  for (ActorBase* hero : heroActors_) {
    // Heroes that were put away are skipped; they stand outside any area, and warping them to a
    // spawn point would be wrong.
    if (!hero->isActorActive() || hero->isActorSuspended() || hero->getAreaId() == -1) continue;
    putBackOnSpawnPoint(*hero);
  }
  for (EnemyUnitBase* unit : battleUnits_) {
    const std::uint64_t options = unit->getOptionBits();
    if (!(unit->getStatusBits() & EnemyUnitBase::kStatusActive) || unit->isSuspended()) continue;
    // A unit is watched when it has at least one of the two lock-on options and is not exempt. Its
    // members are then tested one by one for the watch flags.
    if (!(options & (EnemyUnitBase::kOptionLockOnA | EnemyUnitBase::kOptionLockOnB)) ||
        (options & kOptionBoundsExempt)) {
      continue;
    }
    for (std::int32_t i = 0; i < unit->getMemberCount(); ++i) {
      ActorBase* member = unit->getMember(i);
      if (!member || !(member->getFlags2() & kBoundsWatched) || member->getAreaId() == -1) continue;
      putBackOnSpawnPoint(*member);
    }
  }
}

// ---- Event-command settings ----

void EnemyManager::setHeroRampageLevel(std::uint32_t nameId, std::int32_t level, bool add) {
  for (HeroUnitRecord& record : heroUnits_) {
    if (record.nameId != nameId) continue;
    // Summed in 64 bits, so a large step cannot overflow before the clamp. The record stays within
    // 0 to 2: level 1 plus 5 gives 2, and level 1 minus 4 gives 0.
    const std::int64_t wanted = add ? std::int64_t{record.rampageLevel} + level : level;
    record.rampageLevel = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, 2));
  }
  if (!heroHooks || !heroHooks->setRampageLevel) return;
  for (ActorBase* hero : heroActors_) {
    if (hero->getNameHash() != nameId) continue;
    std::int64_t wanted = level;
    // For the actor, the step is added to the level the hook reports, not to the record's. Without
    // a getter the level is taken as absolute even when add is set, and the result is clamped to
    // the 32-bit range only.
    if (add && heroHooks->getRampageLevel) wanted += heroHooks->getRampageLevel(*hero);
    heroHooks->setRampageLevel(*hero, static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, INT32_MIN, INT32_MAX)));
  }
}

void EnemyManager::setHeroDamageLockHp(std::uint32_t nameId, float percentage) {
  for (HeroUnitRecord& record : heroUnits_) {
    // Stored in the record even when no hook is set to pass it on to the actors.
    if (record.nameId == nameId) record.damageLockHp = percentage;
  }
  if (!heroHooks || !heroHooks->setDamageLockHp) return;
  for (ActorBase* hero : heroActors_) {
    if (hero->getNameHash() == nameId) heroHooks->setDamageLockHp(*hero, percentage);
  }
}

void EnemyManager::setHeroPowerUpRender(std::uint32_t nameId, bool shown, std::int32_t value, bool setDefault,
                                        bool apply) {
  // These settings belong to the manager and not to one hero, so the last call counts whatever
  // name it was given. With apply off, nothing else changes.
  powerUpRender_.shown = shown;
  powerUpRender_.value = value;
  if (setDefault) powerUpRender_.defaultShown = shown;
  if (!apply) return;
  // Shown and hidden map to 2 and 0, the two ends of the range that setHeroRampageLevel allows for
  // the record.
  const std::int32_t level = shown ? 2 : 0;
  for (HeroUnitRecord& record : heroUnits_) {
    if (record.nameId == nameId) record.rampageLevel = level;
  }
  if (!heroHooks || !heroHooks->setRampageLevel) return;
  for (ActorBase* hero : heroActors_) {
    if (hero->getNameHash() == nameId) heroHooks->setRampageLevel(*hero, level);
  }
}

void EnemyManager::unloadHeroes(std::uint32_t nameId) {
  // Each hero leaves the list before the actor manager removes it, so the
  // list is read again after every removal.
  for (;;) {
    const auto it = std::find_if(heroActors_.begin(), heroActors_.end(),
                                 [&](const ActorBase* hero) { return hero->getNameHash() == nameId; });
    if (it == heroActors_.end()) break;
    ActorBase* hero = *it;
    removeHeroActor(hero);
    if (ActorManager* actors = ActorManager::getInstance()) actors->removeActor(hero);
  }
  for (HeroUnitRecord& record : heroUnits_) {
    // The records stay, marked as not loaded, and callNoLoadHeroes looks for this mark to bring
    // the heroes back.
    if (record.nameId == nameId) record.notLoaded = true;
  }
}

void EnemyManager::callNoLoadHeroes(std::uint32_t nameId) {
  EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  // By index: placing a hero lists it, and the records stay where they are.
  for (std::size_t i = 0; i < heroUnits_.size(); ++i) {
    HeroUnitRecord& record = heroUnits_[i];
    // A record that was never unloaded is skipped, so calling this twice does not place a hero
    // twice.
    if (record.nameId != nameId || !record.notLoaded) continue;
    record.notLoaded = false;
    const EnemyArea* area = areas ? areas->findArea(record.areaId) : nullptr;
    // The record's index tells the area manager which hero to place, and the area's transform says
    // where.
    if (area) areas->spawnUnitMembersNow(static_cast<std::int32_t>(i), area->transform);
  }
}

// ---- Other users ----

void EnemyManager::collectHostileHeroes(std::vector<ActorBase*>& out, bool includeSameCamp) const {
  const ActorBase* player = localPlayer();
  // The results are appended to out, which is not emptied here. Without a player, or with a
  // suspended one, it is left as it was.
  if (!player || player->isActorSuspended()) return;
  for (ActorBase* hero : heroActors_) {
    if (!hero->isActorActive() || hero->hasActorFlag(ActorBase::kActorDefeated)) continue;
    if (hero->isExcludedFromTargeting(0) || hero->getAreaId() != player->getAreaId()) continue;
    // Heroes on the player's own team are listed only when the caller asks for them.
    if (!includeSameCamp && hero->getTeam() == player->getTeam()) continue;
    out.push_back(hero);
  }
}

void EnemyManager::setHeroesAiEnabled(bool on) {
  for (ActorBase* hero : heroActors_) {
    if (!hero->isActorActive() || hero->getActionKind() == kManagerHeroesActionDown) continue;
    const bool running = hero->getControllerKind() == CON_AI;
    // The controller is changed only when the state differs, so an AI already running is not
    // started anew. Switching off leaves a hero with some other controller alone, while switching
    // on replaces that controller by the AI.
    if (running != on) hero->changeController(on ? CON_AI : CON_NONE);
  }
}

ActorBase* EnemyManager::takePooledHero(std::int32_t charaKind) {
  const auto it = std::find_if(heroPool_.begin(), heroPool_.end(),
                               [&](const ActorBase* hero) { return hero->getCharaId() == charaKind; });
  if (it == heroPool_.end()) return nullptr;
  // The pointer is copied out before the erase, which invalidates the iterator. Once off the pool
  // list, the hero cannot be handed out a second time.
  ActorBase* hero = *it;
  heroPool_.erase(it);
  hero->resume();
  // Modifiers left from the hero's earlier use are cleared before it is used again.
  if (CharaStatus* status = hero->getStatus()) status->resetModifiers();
  hero->addActorFlags(kEnemyReused);
  return hero;
}

ActorBase* EnemyManager::spawnUnitHero(std::uint32_t nameId) {
  const std::int32_t index = findHeroRecordByName(nameId);
  const HeroUnitRecord* record = getHeroRecord(index);
  if (!record) return nullptr;
  // Heroes come from the pool only; if it holds none with this chara id the result is null and no
  // actor is created.
  ActorBase* hero = takePooledHero(record->charaId);
  if (!hero) return nullptr;
  hero->setName(record->unitName);
  if (auto* major = dynamic_cast<ActorMajor*>(hero)) {
    major->setUnitIndex(index, 0);
    major->applyAiLevel(record->aiLevel);
  }
  if (record->isBoss) {
    hero->addFlags2(ActorMajor::kBoss);
  } else {
    // A pooled hero may still carry the boss flag from an earlier use, so it is removed
    // explicitly.
    hero->removeFlags2(ActorMajor::kBoss);
  }
  hero->changeController(CON_NONE);
  hero->addFlags4(kHeroUnitMark);
  // Listed once only, or the loops over heroActors_ would treat the same hero twice. It has no
  // controller yet; moveHeroToArea gives it the AI.
  if (std::find(heroActors_.begin(), heroActors_.end(), hero) == heroActors_.end()) heroActors_.push_back(hero);
  return hero;
}

bool EnemyManager::setUnitMarker(std::uint32_t nameId, std::int32_t kind, bool on) const {
  const EnemyUnitBase* unit = findBattleUnitByName(nameId);
  if (!unit) return false;
  // The marks of the actor manager's markers, a unit's members being
  // characters of the other side.
  std::int32_t effect = -1;
  switch (kind) {
    case 0: effect = kUnitMarkerEnemy; break;
    case 1: effect = kUnitMarkerFirst; break;
    case 2: effect = kUnitMarkerSecond; break;
    default: break;
  }
  // The result says whether the unit exists, not whether a marker changed: kind 3 leaves the
  // effect at -1 and still answers true.
  if (effect < 0) return true;
  for (std::int32_t i = 0; i < unit->getMemberCount(); ++i) {
    ActorBase* member = unit->getMember(i);
    if (!member) continue;
    if (on) {
      member->addStatusEffect(effect, 0);
    } else {
      member->removeStatusEffect(effect, 0);
    }
  }
  return true;
}

}  // namespace vask
