// The enemy's small effects: the regeneration of a worn sector member near
// a friendly hero (online, on the host), the status effects that follow the
// lock-on marks, the attack values cleared before an attack, and the
// reaction shot a hit makes the enemy fire and carry until the reaction
// ends.
#include <cstdint>

#include "game/actor/actor_manager.h"
#include "game/chara/shot/shot_base.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/game_rule_db.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/state/enemy_states.h"
#include "game/event/runtime/event_manager.h"
#include "game/net/net_task.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr const char* kRegenerationEffect = "xb_common_any_019_00";
constexpr const char* kHealingEffect = "xb_common_any_020_01";
constexpr const char* kMarkOtherTeamEffect = "xb_cord_tresure_000_00";
constexpr const char* kMarkSpecialEffect = "xg_com_201_00";
// The added effects are attached as entry flags 1, under a new key.
constexpr std::int32_t kAddedEffectEntry = 1;
// An area whose main area has this owner shows no regeneration effect.
constexpr std::int32_t kQuietOwner = 2;
// The event modes that hold the regeneration (normal and quick).
constexpr std::int32_t kEventModeNormal = 0;
constexpr std::int32_t kEventModeQuick = 2;
// The status's healing: a negative damage with the lethal hit flag.
constexpr std::uint32_t kHealFlags = 0x1;
// The reaction shot's launch mode, and the end a finished held shot takes
// (the shots' end of an expired shot).
constexpr std::int8_t kReactionLaunchMode = 2;
constexpr std::int32_t kShotEndExpired = 0;

const Actor_EnemyBase::HeldShotOperations* gHeldShot = nullptr;

bool isHostOfSession() {
  const NetTask* net = NetTask::getInstance();
  return NetTask::isSessionActive() && net && net->hostFlag();
}

}  // namespace

// ---- Regeneration -------------------------------------------------------------------------

void Actor_EnemyBase::setRegenerating(bool on) {
  if (!on) {
    stopRegenerating();
    return;
  }
  if (hasLifeFlag(kLifeRegenerating)) return;
  addLifeFlags(kLifeRegenerating);
  const TerritoryManager* territory = TerritoryManager::instance();
  const TerritoryManager::MainAreaInfo* main =
      territory ? territory->findMainArea(static_cast<std::uint32_t>(getAreaId())) : nullptr;
  if (main && main->getOwner() == kQuietOwner) return;
  addActorAddEffect(this, kRegenerationEffectKind, kAddedEffectEntry, kRegenerationEffect, 0);
}

void Actor_EnemyBase::stopRegenerating() {
  if (!hasLifeFlag(kLifeRegenerating)) return;
  clearLifeFlags(kLifeRegenerating | kLifeHealing);
  removeActorAddEffect(this, kRegenerationEffectKind, 0, false);
}

void Actor_EnemyBase::updateRegeneration(float dt) {
  const EventManager* events = EventManager::getInstance();
  if (events && (events->isEventPlayingByMode(kEventModeNormal) || events->isEventPlayingByMode(kEventModeQuick))) {
    return;
  }
  if (hasLifeFlag(kLifeRegenerating) && isHostOfSession()) {
    const bool inPlay = (flags_ & (kActorActive | kActorDefeated)) == kActorActive;
    const bool sector = hasLifeFlag(kLifeUnitMark1 | kLifeUnitMark3);
    const bool leaving = (flags3_ & (kQuickRemoval | kInstantRemoval)) != 0;
    ActorManager* actors = ActorManager::getInstance();
    // A friendly hero: one not of the side opposite the enemy's.
    const std::int32_t opposite = getTeam() == 0 ? 1 : 0;
    const ActorBase* hero = inPlay && sector && !leaving && actors
                                ? actors->findNearestHeroInArea(getAreaId(), getPosition(), opposite,
                                                                kRegenerationRangeSq)
                                : nullptr;
    if (!hero) {
      clearLifeFlags(kLifeHealing);
    } else {
      const float limit = status_.getMaxHp() * kRegenerationLimit;
      if (status_.getHp() < limit) {
        status_.applyDamage(-(limit * kRegenerationShare * dt), kHealFlags);
        addLifeFlags(kLifeHealing);
      }
      if (status_.getHp() >= limit) stopRegenerating();
    }
  }
  if (hasLifeFlag(kLifeHealing) && isAwake() && isActorActive()) {
    addActorAddEffect(this, kHealingEffectKind, kAddedEffectEntry, kHealingEffect, 0);
  } else {
    removeActorAddEffect(this, kHealingEffectKind, 0, false);
  }
}

// ---- Marks ----------------------------------------------------------------------------------

void Actor_EnemyBase::onMarked(std::int32_t markId, std::int32_t /*kind*/) {
  if (!statusEffects_ || (markId != kMarkOtherTeam && markId != kMarkSpecial)) return;
  const GameRuleDB* rules = GameRuleDB::getInstance();
  const GameRuleBuf::Values* listed = rules ? rules->findMarkValues(markId) : nullptr;
  float values[2] = {listed ? listed->value : 0.0f, listed ? listed->secondValue : 0.0f};
  if (markId == kMarkOtherTeam) {
    // A share of the maximum a second (slot 28 takes it from the hit points).
    values[0] = -(status_.getMaxHp() * values[0] * 0.01f);
    statusEffects_->applySimple(kMarkOtherTeamSlot, -1.0f, values, kMarkOtherTeamEffect, -1,
                                StatusEffectBlock::kRefresh);
  } else {
    statusEffects_->applySimple(kMarkSpecialSlot, -1.0f, values, kMarkSpecialEffect, -1, StatusEffectBlock::kRefresh);
  }
}

void Actor_EnemyBase::onUnmarked(std::int32_t markId, std::int32_t /*kind*/) {
  if (!statusEffects_) return;
  if (markId == kMarkOtherTeam) {
    statusEffects_->clear(kMarkOtherTeamSlot, false);
  } else if (markId == kMarkSpecial) {
    statusEffects_->clear(kMarkSpecialSlot, false);
  }
}

void Actor_EnemyBase::resetAttackValues(std::int32_t /*counter*/, std::int32_t /*attribute*/) {
  ActorMajor::setAttackKind(0);
  ActorMajor::setAttackValue3(0.0f);
}

// ---- The held reaction shot -------------------------------------------------------------------

void Actor_EnemyBase::setHeldShotOperations(const HeldShotOperations* operations) { gHeldShot = operations; }

ovn::math::Vector4 Actor_EnemyBase::shotSource(const ActorBase& shot) {
  const std::int32_t kind = gHeldShot && gHeldShot->kind ? gHeldShot->kind(shot) : -1;
  if ((kind == 6 || kind == 13) && gHeldShot->origin) return gHeldShot->origin(shot);
  return shot.getPosition();
}

void Actor_EnemyBase::launchReactionShot(std::uint32_t shotId, const Vector4& position, const Vector4& rotation) {
  if (hasAttachedShot_) return;
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  attachedShot_.release();
  if (!player) return;
  ShotLaunchParam request;
  request.shotId = shotId;
  request.owner.assign(getSelfHandle());
  request.position = position;
  request.rotation = rotation;
  // The shot strikes what the player strikes.
  request.hitMask = player->getHostileTeams();
  request.hitByte2 = kReactionLaunchMode;
  // Only the actor is kept: the shots' own operations are installed.
  if (const ActorBase* shot = request.launch()) {
    attachedShot_.assign(shot->getSelfHandle());
    hasAttachedShot_ = true;
  }
}

void Actor_EnemyBase::moveHeldShot(const Vector4& position) {
  if (!hasAttachedShot_) return;
  if (attachedShot_.isAlive()) {
    attachedShot_.get<ActorBase>()->setPosition(position);
  } else if (getActionMode() != kEnemyClassDamaged) {
    attachedShot_.release();
    hasAttachedShot_ = false;
  }
}

bool Actor_EnemyBase::finishHeldShot() {
  if (!hasAttachedShot_) return false;
  endReaction(false, kShotEndExpired);
  return true;
}

std::int32_t Actor_EnemyBase::heldShotValue() const {
  if (!hasAttachedShot_ || !attachedShot_.isAlive() || !gHeldShot || !gHeldShot->kind) return -1;
  return gHeldShot->kind(*attachedShot_.get<ActorBase>());
}

void Actor_EnemyBase::endReaction(bool silent, std::int32_t endKind) {
  if (hasAttachedShot_ && attachedShot_.isAlive() && gHeldShot && gHeldShot->end) {
    gHeldShot->end(*attachedShot_.get<ActorBase>(), silent, endKind);
  }
}

}  // namespace vask
