// The hero's body effects: its effect groups stopped, paused and resumed
// with it; the added effects that mark the overdrive, the special-running
// mark, the home-area regeneration and the guard aura; and the entry into a
// 3D event.
#include <algorithm>

#include "engine/effect/effect_manager.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/status/status_effect_block.h"
#include "game/net/net_task.h"
#include "game/sound/bgm.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

// Stop, pause and resume all walk this one list, so a group missing here would be skipped by all
// three.
constexpr std::int32_t kEffectGroups[] = {1, 128, 144, 160, 176, 240, 256, 272, 192, 208, 224};
// The play flags that pause an effect.
constexpr std::uint32_t kPausedFlags = 6;
// The group the 3D event stops at once.
constexpr std::int32_t kEventStoppedGroup = 272;

// Added-effect kinds.
constexpr std::int32_t kOverdriveAura = 1;
// A second entry beside the aura, added only for the current player's hero.
constexpr std::int32_t kOverdriveScreen = 2;
constexpr std::int32_t kStrengthKind = 3;
constexpr std::int32_t kAuraKind = 6;
constexpr std::int32_t kRegenerationKind = 7;
constexpr std::int32_t kStateMarkKind = 21;
// Entry flags: the effect plays; the aura's entry also stays unique.
constexpr std::int32_t kPlays = 1;
constexpr std::int32_t kScreen = 2;
// 33 is 32 + 1: the kPlays bit plus one more bit.
constexpr std::int32_t kAuraEntry = 33;

// flags4: the home regeneration waits while either is set.
constexpr std::uint32_t kRegenerationHeld = 0x8000000 | 0x10000000;
// The hit flag the regeneration's heal carries to the owner.
constexpr std::uint32_t kRegenerationHitFlags = 0x10;
// The 3D event's marks: flags 0x1000, flags4 0x100000.
constexpr std::uint32_t kEventActor = 0x1000;
constexpr std::uint32_t kEventControl = 0x100000;
constexpr std::uint32_t kStateSpecialAttack = 16;

// One past the last real level, so it never equals a clamped level of 0 to 2 and the next aura
// update has to add the effect again.
constexpr std::int32_t kNoAura = 3;
// The aura by level 0 to 2.
constexpr const char* kAuraEffects[] = {"xb_common_any_010_02", "xb_common_any_010_01", "xb_common_any_010_00"};
// While this status effect runs the hero shows no strength.
constexpr std::int32_t kStrengthHiddenEffect = 29;

}  // namespace

// The pause flags are cleared before the stop, so a group paused earlier does not enter the stop
// still marked as paused.
void Hero::stopEffectGroups(bool keep) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  for (const std::int32_t group : kEffectGroups) {
    effects->clearFlags(effectOwner(), group, kPausedFlags);
    effects->stop(effectOwner(), group, keep);
  }
}

// Sets the same flag mask that resumeEffectGroups clears. No count is kept here, so pauses do not
// nest.
void Hero::pauseEffectGroups() {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    for (const std::int32_t group : kEffectGroups) effects->setFlags(effectOwner(), group, kPausedFlags);
  }
}

void Hero::resumeEffectGroups() {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    for (const std::int32_t group : kEffectGroups) effects->clearFlags(effectOwner(), group, kPausedFlags);
  }
}

// Compares the wanted state with the registry on each call and adds or removes only the
// difference, so repeated calls do not stack entries.
void Hero::updateOverdriveEffects() {
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  if (!registry) return;
  const bool eventMode = ActorManager::inEventMode();
  const bool shown = isInOverdrive() && !isActionLocked() && !eventMode && isPresent() && isActorActive() &&
                     !isSuspended();
  const bool player = isCurrentPlayer();
  if (shown) {
    if (!registry->has(this, kOverdriveAura, 0)) {
      // In an online session every hero gets the player variant; offline it depends on
      // isPlayerHero.
      const bool own = isPlayerHero() || NetTask::isOnlineActive();
      addActorAddEffect(this, kOverdriveAura, kPlays, own ? "xb_common_ply_003_02" : "xb_common_enm_012_00", 0);
    }
    if (player && !registry->has(this, kOverdriveScreen, 0)) {
      addActorAddEffect(this, kOverdriveScreen, kScreen, "xb_common_prd_004_00", 0);
    }
    return;
  }
  if (registry->has(this, kOverdriveAura, 0)) registry->removeFor(this, kOverdriveAura, 0, eventMode);
  if (player && registry->has(this, kOverdriveScreen, 0)) registry->removeFor(this, kOverdriveScreen, 0, eventMode);
}

void Hero::updateStateMark() {
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  if (!registry) return;
  // Driven by the flag alone: enterEventControl clears it, and the mark then goes at the next call
  // here.
  if (!(flags4_ & kSpecialRunning)) {
    registry->removeFor(this, kStateMarkKind, 0, false);
  } else if (!registry->has(this, kStateMarkKind, 0)) {
    addActorAddEffect(this, kStateMarkKind, kPlays, isPlayerHero() ? "xb_common_any_014_00" : "xb_common_any_026_00",
                      0);
  }
}

void Hero::updateHomeRegeneration(float dt) {
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  // Tested before the hold below, so leaving the area removes the effect even while the
  // regeneration is held.
  if (!NetTask::isOnlineActive() || !standsInHomeArea()) {
    if (registry) registry->removeFor(this, kRegenerationKind, 0, false);
    return;
  }
  // A hold only pauses the healing: an effect already shown stays in place.
  if (flags4_ & kRegenerationHeld) return;
  const float maximum = status_.getMaxHp();
  if (status_.getHp() < maximum) {
    if (registry && !registry->has(this, kRegenerationKind, 0)) {
      addActorAddEffect(this, kRegenerationKind, kPlays, "xb_common_any_020_00", 0);
    }
    // Negative damage heals, at half the maximum per unit of dt: with a maximum of 1000 and a dt
    // of 0.02 the call passes -10.
    status_.applyDamage(-(maximum * 0.5f * dt), kRegenerationHitFlags);
    return;
  }
  if (registry) registry->removeFor(this, kRegenerationKind, 0, false);
}

void Hero::refreshAuraLevel() {
  // For a network-controlled hero the level is not derived from the local gauge; auraLevel_ keeps
  // the value it has.
  if (getControllerKind() == CON_NETWORK) return;
  const float maximum = gaugeMax(HeroStatus::kGaugeGuard);
  const float value = gaugeValue(HeroStatus::kGaugeGuard);
  // A zero maximum or a negative value counts as an empty gauge, which also avoids dividing by
  // zero.
  const float share = maximum != 0.0f && value >= 0.0f ? value / maximum : 0.0f;
  // Each bound belongs to the lower level: of a maximum of 1000, a value of 250 gives 0, 500 gives
  // 1 and 700 gives 2.
  auraLevel_ = share <= 0.3f ? 0 : share <= 0.6f ? 1 : 2;
}

void Hero::resetAuraLevel() {
  // While the guard effect already runs the call changes nothing, so repeated calls do not restart
  // the aura.
  if (flags4_ & kGuardEffect) return;
  auraShownLevel_ = kNoAura;
  refreshAuraLevel();
  flags4_ |= kGuardEffect;
}

void Hero::updateAuraEffect() {
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  if (!registry) return;
  if (!(flags4_ & kGuardEffect)) {
    if (auraShownLevel_ != kNoAura) registry->removeFor(this, kAuraKind, 0, false);
    auraShownLevel_ = kNoAura;
    return;
  }
  refreshAuraLevel();
  // The level indexes kAuraEffects, so it is kept within the table's three entries.
  const std::int32_t level = std::clamp(auraLevel_, 0, 2);
  // The registry is asked too, so an aura that was removed elsewhere is added again at an
  // unchanged level.
  if (level == auraShownLevel_ && registry->has(this, kAuraKind, 0)) return;
  registry->removeFor(this, kAuraKind, 0, true);
  addActorAddEffect(this, kAuraKind, kAuraEntry, kAuraEffects[level], 0);
  auraShownLevel_ = level;
}

// Acts only when the level changes. Level 1 has its own effect, 2 and 3 share one, and any other
// level just removes the old entry.
void Hero::updateStrengthEffect() {
  const bool hidden = statusEffects_ && statusEffects_->isActive(kStrengthHiddenEffect);
  const std::int32_t level = hidden ? 0 : effectiveStrengthRank();
  if (level == strengthEffectLevel_) return;
  strengthEffectLevel_ = level;
  removeActorAddEffect(this, kStrengthKind, 0, false);
  if (level == 1) {
    addActorAddEffect(this, kStrengthKind, kPlays, "xb_common_enm_006_00", 0);
  } else if (level == 2 || level == 3) {
    addActorAddEffect(this, kStrengthKind, kPlays, "xb_common_enm_006_10", 0);
  }
}

// Resetting the remembered level matters: otherwise updateStrengthEffect would see an unchanged
// rank and not add the effect again.
void Hero::removeStrengthEffect() {
  removeActorAddEffect(this, kStrengthKind, 0, false);
  strengthEffectLevel_ = 0;
}

void Hero::enterEventControl(const char* bgm) {
  // A running special attack refuses the event before any flag, gauge or music is touched.
  if (getCurrentStateId() == kStateSpecialAttack) return;
  if (getCharaId() == kMimicChara && getModelSlot() != 0) {
    setMimicEnded(true);
    playBaseMotion("MOT_1261");
  }
  flags4_ &= ~kSpecialRunning;
  if (BattleState* scene = BattleState::getInstance()) scene->setUltimateActor(this);
  if (bgm) playBgm(bgm, 10, 4, 1, 1.0f, 1.0f, 1.0f, 0);
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(effectOwner(), kEventStoppedGroup, false);
  }
  // Both marks are set before the state change, so code run by changeState already sees the hero
  // under event control.
  flags_ |= kEventActor;
  flags4_ |= kEventControl;
  setGaugeValue(HeroStatus::kGaugeUltimate, 0.0f);
  // A hero already in the event state is not made to enter it a second time.
  if (getCurrentStateId() != kStateEvent) changeState(kStateEvent, false, 0);
}

}  // namespace vask
