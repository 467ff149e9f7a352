// The hero's side of the command spells: when the menu may open, the
// command filter, the guard test, the restore and down spells, the warp
// request and its payment, and the placement on the ground at a revival.
#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "game/actor/actor_manager.h"
#include "game/actor/gadget_side.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/reijyu.h"
#include "game/net/net_task.h"
#include "game/sound/sound_stream.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr std::uint32_t kStateDown = 36;
constexpr std::int32_t kActionDamaged = 12;
constexpr std::int32_t kSpellsCommandOverdrive = 13;
constexpr std::int32_t kSpellsCommandUltimate = 9;
// flags3: away from the field (leaving, withdrawn, returning).
constexpr std::uint32_t kFieldTransition = 0x100000 | 0x200000 | 0x400000;
constexpr std::int32_t kCodeResume = 4;
constexpr std::int32_t kCodeLastHeroDown = 220118;
// The ground probe of a revival: from above the point down to below it.
constexpr float kProbeAbove = 0.5f;
constexpr float kProbeLength = 5.0f;
constexpr float kGroundLift = 0.006f;
constexpr std::uint16_t kGroundMask = 3;

bool gadgetsBusy() { return gadgetFadeBusy(); }

// Without a battle state nothing is held, so callers need no null test of their own.
bool sceneHolds() {
  const BattleState* scene = BattleState::getInstance();
  return scene && scene->isHolding();
}

bool actorsHeld() {
  const ActorManager* manager = ActorManager::getInstance();
  return manager && manager->getHoldMask() != 0;
}

}  // namespace

bool Hero::reijyuActive() const { return reijyu_ && reijyu_->getMenuState() != 0; }

std::uint8_t Hero::reijyuClosing() const { return reijyu_ ? reijyu_->isClosing() : 0; }

// Stricter than canUseCommandSpells(): the hero must be driven by a pad, on the ground, and clear
// of a warp, a pending overdrive and a scene hold.
bool Hero::canOpenCommandSpellMenu() const {
  if (!isPlayerHero() || getControllerKind() != CON_PAD || isBusy()) return false;
  if ((flags4_ & kFreeOverdrive) || (flags5_ & kWarpSequence)) return false;
  if (gadgetsBusy() || getCurrentStateId() == kStateWarp || sceneHolds()) return false;
  if (getControllerKind() == CON_NONE || isAirborne() || (flags4_ & kSpellHolds)) return false;
  if (const BattleState* scene = BattleState::getInstance();
      scene && (scene->isDeadCameraActive() || scene->isUltimateActive(nullptr))) {
    return false;
  }
  return !reijyuActive();
}

// Rewrites both arguments in place, and the order sets the priority: a forced overdrive overrides
// an open menu, a forced ultimate overrides the overdrive, and the final clearing overrides them
// all. Dropped commands leave before any of this.
void Hero::filterCommand(std::int32_t& command, std::uint32_t& input) {
  if (flags5_ & kCommandsDropped) {
    command = 0;
    input = 0;
    return;
  }
  if (reijyu_) {
    // Must read the input before the open menu zeroes it below, or the menu would never see the
    // button held.
    reijyu_->setInputHeld((input & kButtonAction27Pressed) != 0);
    if (reijyu_->getMenuState() != 0) {
      command = 0;
      input = 0;
    }
  }
  if (flags4_ & kFreeOverdrive) {
    if (ControllerBase* controller = getController()) controller->clearInput();
    command = kSpellsCommandOverdrive;
    input = 0;
  }
  if (flags4_ & kForcedUltimate) {
    command = kSpellsCommandUltimate;
    input = 0;
  }
  // With kFreeOverdrive set while actors are held, the command becomes 13 and then 0. The flag
  // itself is not cleared here, so the overdrive is forced again on the next call after the hold
  // ends.
  const bool cleared = actorsHeld() || (flags3_ & kFieldTransition) || (flags_ & kActorDefeated) || isHitExempt() ||
                       (flags4_ & kSpellHolds) || (flags5_ & kWarpSequence) || gadgetsBusy() ||
                       getCurrentStateId() == kStateWarp;
  if (cleared) {
    command = 0;
    input = 0;
  }
}

// Refuses under the same holds that make filterCommand() clear the input, so a new hold has to go
// into both. It reads the guard button from the controller itself and answers true only in the
// damaged class.
bool Hero::guardCheck() const {
  if ((flags5_ & kCommandsDropped) || reijyuActive() || actorsHeld()) return false;
  if ((flags3_ & kFieldTransition) || (flags_ & kActorDefeated) || isHitExempt()) return false;
  if ((flags4_ & kSpellHolds) || (flags5_ & kWarpSequence) || gadgetsBusy() || getCurrentStateId() == kStateWarp) {
    return false;
  }
  const ControllerBase* controller = getController();
  return getActionMode() == kActionDamaged && controller &&
         (controller->getCommandInput().getButtons() & kButtonGuard) != 0;
}

void Hero::applyRestoreSpell(std::int32_t strength, float, std::int32_t) {
  if (getCurrentStateId() == kStateDown) {
    // The revive lets the hero go: the closing mark the defeat set would
    // keep it held (flags4 kBusy) through the resume and the recovery.
    if (reijyu_) reijyu_->setClosing(false);
    // The resume message and recover() belong to a fallen hero only; one still standing just has
    // its hit points filled.
    message::sendMessageData({0x1, kCodeResume, -1});
    recover(0, 1.0f, true);
  } else {
    // A positive value also clears the dead mark.
    status_.setHp(status_.getMaxHp(), 0);
    if (reijyu_) reijyu_->setClosing(false);
  }
  // Strength 0 restores hit points for one spell. Any other strength costs three and also fills
  // the drive gauge, plus the ultimate gauge outside online play.
  if (strength == 0) {
    spendSpells(1);
    return;
  }
  if (!NetTask::isOnlineActive()) status_.fillGauge(HeroStatus::kGaugeUltimate);
  status_.fillGauge(HeroStatus::kGaugeDrive);
  spendSpells(3);
}

void Hero::applyDownSpell(std::int32_t, float, std::int32_t) {
  // A hero that is no longer down only has its lock bit released; the overdrive and the last-hero
  // message are left alone.
  if (getCurrentStateId() != kStateDown) {
    if (reijyu_) reijyu_->clearLockBits(Reijyu::kLockDown);
    return;
  }
  if (isInOverdrive()) {
    // The sound stream is shared, so only the player's own pad-driven hero switches its overdrive
    // off.
    if (isPlayerHero() && getControllerKind() == CON_PAD) {
      if (SoundStream* stream = SoundStream::getInstance()) stream->setOverdriveOff();
    }
    setOverdriveForm(false);
  }
  ActorManager* manager = ActorManager::getInstance();
  if (manager && manager->isOnlyPlayerCharacterOfTeam(this)) {
    message::sendMessageData({0x800, kCodeLastHeroDown, -1});
  }
}

void Hero::placeOnGround(const Vector4& position, const Vector4& rotation, float) {
  Vector4 target = position;
  if (jux::CollisionManager* collision = jux::CollisionManager::instance_) {
    const Vector4 from{position.x, position.y + kProbeAbove, position.z, 0.0f};
    // For a point at height 10 the ray runs from 10.5 down to 5.5.
    const Vector4 to{position.x, from.y - kProbeLength, position.z, 0.0f};
    jux::CollisionHitList hits;
    if (collision->rayTestNearest(from, to, kGroundMask, nullptr, &hits) && hits.count() > 0) {
      // Ground hit at 9.2 places the hero at 9.206, just above the surface. With no hit, or no
      // collision manager, the given height stands.
      target.y = hits.at(0).position.y + kGroundLift;
    }
  }
  setRotation(rotation);
  warpTo(target);
  resetMotionFlags();
}

void Hero::requestWarp(std::int32_t area, std::int32_t value, std::int32_t paid) {
  // A sequence already under way refuses a second request, which would otherwise overwrite the
  // first one's target and payment mark.
  if (ActorManager::inEventMode() || (flags5_ & kWarpSequence) || sceneHolds() || isActionLocked()) return;
  // From here filterCommand() clears the hero's commands and guardCheck() refuses, for as long as
  // the flag is set.
  flags5_ |= kWarpSequence;
  // The payment mark is only stored here; the spell is spent when payWarp() runs.
  warpFields_ = {area, value, paid};
  setWarpTarget(area, value);
}

// Covers the requested sequence, the gadget fade and the warp state, so it stays true across the
// change from one to the next.
bool Hero::isWarping() const {
  return (flags5_ & kWarpSequence) || gadgetsBusy() || getCurrentStateId() == kStateWarp;
}

void Hero::payWarp() {
  if (warpFields_.paid != 0) {
    spendSpells(1);
    if (reijyu_) reijyu_->setClosing(false);
  }
  // Clearing the mark makes a repeated call free, so one warp is charged once.
  warpFields_.paid = 0;
}

void Hero::spendSpells(std::int32_t count) {
  // A hero without a reijyu_ spends nothing, and the spell's other effects still apply.
  if (reijyu_) reijyu_->useStrokes(count);
}

}  // namespace vask
