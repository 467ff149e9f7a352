// Bringing a pooled, set-up enemy into play: the preparation from its
// battle unit (respawn gate, admission, name, camp, territory rules, hit
// points), the spawn itself, spawning at or inside the unit, and the choice
// of a spawn point.
#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/database/difficulty_db.h"
#include "game/database/minion_param.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/event/runtime/event_invoker.h"
#include "game/net/net_task.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/rules/territory_post.h"
#include "game/rules/territory_sector.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

static_assert(Actor_EnemyBase::kSpawnedFlag == EnemyManager::kEnemyCounted,
              "the manager counts the enemies spawn marks as in play");

// The unit tells the territory that its sector's member appeared.
constexpr std::int32_t kMessageSectorMemberShown = 80029;
constexpr const char* kStageBossName = "st027_BB1_002";
// The kind that wakes by its own controller without the spawn state.
constexpr std::int32_t kSpawnKindSoulSword = 604;
// The running event mode in which spawned enemies belong to the event.
constexpr std::int32_t kSeamlessEventMode = 1;

bool seamlessEventRuns() {
  const EventInvoker* events = EventInvoker::getInstance();
  return events && events->currentMode() == kSeamlessEventMode;
}

// Point snapped to the ground found from it down to 10 below.
ovn::math::Vector4 snapDown(const ovn::math::Vector4& point, std::int32_t area) {
  ovn::math::Vector4 out = point;
  float height = 0.0f;
  if (probeGroundHeight(area, point, 0.0f, -10.0f, height, false)) out.y = height;
  return out;
}

}  // namespace

EnemyPlacement Actor_EnemyBase::placementOf(const EnemyUnitBase& unit) {
  EnemyPlacement placement;
  placement.flags = unit.getStatusBits();
  placement.flags2 = static_cast<std::uint32_t>(unit.getOptionBits());
  placement.kind = minionEquipmentKind(unit.getUnitKind());
  placement.home = unit.getHomePosition();
  placement.homeRadius = unit.getRadius();
  placement.mapPartId = static_cast<std::uint32_t>(unit.getAreaId());
  return placement;
}

void Actor_EnemyBase::prepareSpawn(bool territoryRules, bool first) {
  // An enemy placed for no unit (a pool bucket's before it is taken, one a
  // tool or a kind made on its own) has nothing to prepare from: it stays
  // as it is rather than being sent back.
  if (unitNumber_ < 0) return;
  EnemyManager* enemies = EnemyManager::getInstance();
  // 1. The respawn gate parks a respawning enemy for the manager's delay.
  if (first && hasLifeFlag(kLifeRespawning) && enemies) {
    float delay = -1.0f;
    if (enemies->isRespawnHeld()) {
      delay = 0.0f;
    } else if (enemies->isUnitWaitingToAppear(getAreaId(), unitNumber_)) {
      const float wait = enemies->getRespawnDelay(getAreaId());
      if (wait > 0.0f) delay = wait;
    }
    if (delay >= 0.0f) {
      suspend();
      respawnDelay_ = delay;
      ovn::WeakHandle handle = getSelfHandle();
      enemies->addDelayedSpawn(handle);
      return;
    }
  }
  // 2. Admission by the unit.
  if (enemies && !enemies->canUnitAccept(getAreaId(), unitNumber_, this)) {
    leaveUnit(true);
    return;
  }
  // 3. The name: a sector unit's own, else "u<unit>_<kind>_<serial>".
  applySpawnName(unit_ && unit_->getSector() && unit_->getName()[0] ? unit_->getName() : nullptr);
  // 4. Camp and placement marks from the unit, which is also the placement
  // record the move collision stands the enemy on the ground by.
  if (unit_) {
    setPlacement(placementOf(*unit_));
    setPosition(unit_->getSpawnPoint());
    setRotation(unit_->getSpawnRotation());
    if (unit_->getCamp() >= 0) setTeam(unit_->getCamp());
    applyMinionColours();
    const bool ally = unit_->hasOptionBit(7);
    if ((!ally && hasLifeFlag(kLifePlacedFirst)) || (ally && hasLifeFlag(kLifePlacedSecond))) {
      leaveUnit(true);
      return;
    }
    refreshHpBar();
    clearLifeFlags(kLifePlacedFirst | kLifePlacedSecond);
    if (getFlags4() & kColumn27Flag) {
      unit_->setOptionBit(9);
      unit_->setOptionBit(25);
    }
    // The damage group follows the unit's side.
    createBodyCollisions();
  }
  // 5. The territory's rules.
  const TerritoryManager* territory = TerritoryManager::instance();
  const NetTask* net = NetTask::getInstance();
  const bool deciding = !NetTask::isOnlineActive() || (net && net->hostFlag());
  const TerritoryManager::MainAreaInfo* main =
      territoryRules && deciding && territory ? territory->findMainArea(static_cast<std::uint32_t>(getAreaId()))
                                              : nullptr;
  if (main) {
    bool heroPresent = false;
    if (const ActorManager* actors = ActorManager::getInstance()) {
      for (std::int32_t i = 0; i < actors->getActorCount(kCategoryHero) && !heroPresent; ++i) {
        const ActorBase* hero = actors->getActor(kCategoryHero, i, false);
        heroPresent = hero && hero->isPresentQuery() && hero->getAreaId() == getAreaId();
      }
    }
    const std::int32_t owner = main->getOwner();
    const bool contested = main->isFightRunning();
    bool refused = false;
    if (isPlayerCamp()) {
      refused = owner == 2;
    } else if (!unit_) {
      refused = true;
    } else {
      const bool b4 = unit_->hasOptionBit(4);
      const bool b16 = unit_->hasOptionBit(16);
      const bool b17 = unit_->hasOptionBit(17);
      const bool b20 = unit_->hasOptionBit(20);
      const bool b21 = unit_->hasOptionBit(21);
      refused = (b21 && owner != 1) || (!b21 && !b4 && b20 && !contested && owner == 1 && !heroPresent) ||
                (!b21 && !b4 && !b20 && b16 && !b17 && (!contested || owner != 1));
    }
    if (refused) {
      leaveUnit(true);
      return;
    }
  }
  // 6. to 8. A fresh status: drops off, hit points, attack and defence.
  clearLifeFlags(kLifeDropsItems);
  status_.resetModifiers();
  difficultyClassFlags(difficultyClassFlags_);
  if (const DifficultyDB* difficulty = DifficultyDB::getInstance()) {
    float hp = difficulty->scaledHp(charaId_, difficultyClassFlags_);
    if (hp > 0.0f) {
      if (isPlayerCamp() && !(unit_ && unit_->hasOptionBit(15))) hp *= 0.1f;
      status_.setMaxHp(hp);
      status_.setHp(hp, CharaStatus::kHitRevive);
      status_.setProtection(0);
    }
    status_.setBases(difficulty->scaledAttack(charaId_, difficultyClassFlags_),
                     difficulty->scaledDefense(charaId_, difficultyClassFlags_));
  }
  counterWindowTimer_ = 0.0f;
  counterDamage_ = 0.0f;
  setLastAttackerId(0);
  // 9. and 10.
  if (unit_ && unit_->hasOptionBit(6) && (!unit_->hasOptionBit(4) || unit_->hasOptionBit(5))) {
    addLifeFlags(kLifeInsideUnit);
  } else {
    clearLifeFlags(kLifeInsideUnit);
  }
  if (hasLifeFlag(kLifeReapplyKind)) applyKindFlags();
  // 11. Placement, or the wait for the unit.
  if (hasLifeFlag(kLifeRespawning)) {
    addLifeFlags(kLifeRespawned);
    if (spawnAtUnit_) {
      spawnInUnit(0.0f);
    } else if (unit_) {
      spawn(unit_->getSpawnPoint(), getRotation(), 0.0f, true);
    }
  } else if (hasLifeFlag(kLifeInsideUnit)) {
    spawnInUnit(0.0f);
  } else {
    suspend();
  }
  areaCheckTimer_ = ovn::randomFloatRange(5.0f, 15.0f);
}

bool Actor_EnemyBase::isPlayerCamp() const {
  const GameTask* game = GameTask::getInstance();
  if (game && game->getPlayer()) return game->isPlayerTeam(team_);
  return team_ == 0;
}

void Actor_EnemyBase::spawn(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation, float value,
                            bool face) {
  if (!isSetupComplete()) return;
  applyMinionColours();
  reset();
  requestFormationSlot(formationMode_);
  const bool respawning = hasLifeFlag(kLifeRespawning);
  EnemyManager* enemies = EnemyManager::getInstance();
  if (respawning) {
    // A warp, so the bodies come along from wherever the last life ended.
    placeAtSpawnPoint();
    setActive(true);
    setAwake(true);
  } else {
    ovn::math::Vector4 at = position;
    if (!(unit_ && (unit_->hasOptionBit(2) || unit_->hasOptionBit(4)))) {
      const float r = unit_ ? unit_->getSpawnScatter() : 0.0f;
      at.x += ovn::randomFloatRange(-r, r);
      at.z += ovn::randomFloatRange(-r, r);
    }
    if (enemies) at = enemies->probeGroundHeight(getAreaId(), at, false);
    warpTo(at);
    setHomePosition(at);
    ovn::math::Vector4 turned = rotation;
    if (face) {
      const ActorManager* actors = ActorManager::getInstance();
      const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
      if (player) {
        const ovn::math::Vector4& to = player->getPosition();
        turned.y = std::atan2(to.x - at.x, to.z - at.z);
      } else {
        turned.y += ovn::randomFloatRange(0.0f, ovn::math::kTwoPi);
      }
    }
    setRotation(turned);
  }
  // The model variant of the enemy's area (a respawning enemy keeps the
  // one it was given, when it was given one).
  if (const EnemyAreaManager* areas = EnemyAreaManager::getInstance(); areas && enemies) {
    const EnemyArea* area = areas->findArea(getAreaId());
    const bool kept = respawning && modelVariantOverride_ != -1;
    if (kept || area) {
      const std::int32_t variant = kept ? modelVariantOverride_ : area->modelVariant;
      if (variant != getModelSlot()) enemies->switchEnemyModelVariant(*this, variant);
    }
  }
  spawnPosition_ = getPosition();
  spawnYaw_ = getRotation().y;
  spawnValue_ = value;
  setLifePhase(kLifeNormal);
  setCollisionEnabled(true);
  // A flier spawns with its body's gravity off, a walker with it on.
  if (CharaMoveCollision* body = getMoveCollision()) body->setGravityOn(!isFlying());
  setActive(true);
  if (respawning) {
    changeState(STATE_ENEMY_BASE_SPAWN, false, 0);
    setAwake(true);
  } else if (charaId_ != kSpawnKindSoulSword) {
    changeState(STATE_ENEMY_BASE_SPAWN, false, 0);
    setAwake(false);
  }
  setEngaged(true);
  if (enemies) enemies->countSpawn();
  addFlags3(kSpawnedFlag);
  addLifeFlags(kLifeSecondSpawn);
  resume();
  if (seamlessEventRuns() || respawning) addLifeFlags(kLifeEventSpawned);
  clearLifeFlags(kLifeLeaving);
  addLifeFlags(kLifeSpawnedOnce);
  if (hasActorFlag(kActorDefeated)) {
    defeat(ovn::crc32String("Actor_EnemyBase::spawn"), false);
    return;
  }
  if (unit_ && unit_->getSector()) {
    message::sendMessageWithInt({territory::categoryOf(kMessageSectorMemberShown), kMessageSectorMemberShown, -1},
                                message::ROUTE_LOCAL, false, static_cast<std::int32_t>(unit_->getNameId()));
  }
  if (getNameHash() == ovn::crc32String(kStageBossName)) {
    if (ActorManager* actors = ActorManager::getInstance()) actors->notifyStageBoss();
  }
}

void Actor_EnemyBase::spawnAtUnit(float value) {
  if (unit_) spawn(unit_->getSpawnPoint(), getRotation(), value, true);
}

void Actor_EnemyBase::spawnInUnit(float value) {
  if (!unit_) return;
  if (unit_->getCamp() >= 0) setTeam(unit_->getCamp());
  // A unit of type 1 spawns its members itself; one already spawning them
  // (it asked this member) lets the member take its own place.
  if (unit_->getUnitType() == 1 && !unit_->isSpawningMembers()) {
    if (!unit_->hasOptionBit(2)) {
      unit_->spawnMembers(value);
    } else {
      unit_->spawnInLine(value);
      unit_->setMembersDirection(unit_->getDirection());
    }
    return;
  }
  ovn::math::Vector4 at = unit_->getSpawnPoint();
  chooseSpawnPoint(at, -1.0f);
  spawn(at, getRotation(), value, true);
  // spawn may have defeated the enemy again, which took it out of its unit.
  if (!unit_) return;
  if (unit_->getUnitMode() == 12) {
    unit_->fireEvent(12);
    unit_->setActive(true);
  }
  // The nearest opposing actor of the area becomes the target.
  if (const ActorManager* actors = ActorManager::getInstance()) {
    const ActorBase* nearest = nullptr;
    float best = 0.0f;
    for (std::int32_t category = kCategoryHero; category <= kCategoryEnemy; ++category) {
      for (std::int32_t i = 0; i < actors->getActorCount(category); ++i) {
        const ActorBase* other = actors->getActor(category, i, false);
        if (!other || other == this || other->getAreaId() != getAreaId() || other->getTeam() == team_) continue;
        if (!other->isActorActive() || other->hasActorFlag(kActorDefeated) || other->isSuspended()) continue;
        if (other->getControllerKind() == CON_SUPPORT_HERO || other->hasActorFlag(0x2000000)) continue;
        const ovn::math::Vector4 d = other->getPosition() - getPosition();
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        if (!nearest || d2 < best) {
          nearest = other;
          best = d2;
        }
      }
    }
    if (nearest) setTarget(nearest->getSelfHandle());
  }
  resume();
  addFlags3(kSpawnedFlag);
  if (seamlessEventRuns()) addLifeFlags(kLifeEventSpawned);
}

void Actor_EnemyBase::chooseSpawnPoint(ovn::math::Vector4& point, float scatter) {
  if (!spawnPointGroup_) {
    point = snapDown(point, getAreaId());
    return;
  }
  // The enemy's own group, also for a single-respawn unit: the sub areas
  // keep their spawn points as area records, not as a spawn-point group.
  if (spawnPointGroup_->count() != 0 && !(unit_ && unit_->hasOptionBit(7))) {
    std::uint32_t enabled = 0;
    for (const SpawnPointEntry& entry : *spawnPointGroup_) enabled += entry.enabled ? 1 : 0;
    if (enabled > 0) {
      const std::uint32_t pick = static_cast<std::uint32_t>(ovn::randomRange(0, static_cast<std::int32_t>(enabled) - 1));
      std::uint32_t k = 0;
      for (const SpawnPointEntry& entry : *spawnPointGroup_) {
        if (!entry.enabled) continue;
        if (k++ == pick) {
          point = entry.position;
          break;
        }
      }
    }
  }
  if (scatter <= 0.0f) {
    point = snapDown(point, getAreaId());
    return;
  }
  ovn::math::Vector4 scattered = point;
  scattered.x += ovn::randomFloatRange(-scatter, scatter);
  scattered.z += ovn::randomFloatRange(-scatter, scatter);
  scattered = snapDown(scattered, getAreaId());
  ovn::math::Vector4 raised = scattered;
  raised.y += 0.2f;
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  jux::CollisionHitList hits;
  // Nothing may stand between the point and the scattered one.
  if (collision && collision->rayTestNearest(point, raised, 3, nullptr, &hits)) {
    point = snapDown(point, getAreaId());
  } else {
    point = scattered;
  }
}

}  // namespace vask
