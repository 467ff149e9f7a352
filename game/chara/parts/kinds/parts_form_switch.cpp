/*
 * Shows the weapon parts that fit the owner's current form and plays the matching effects: aura
 * and switch effect on the owner, the glow on its own part. PartsFormSwitch::update compares the
 * owner's form with form_ and, on a difference, calls setVisible, which spreads the change over
 * parts 1 to 3 and ends in updateEffects. An effect is stopped by the pair of owner key and id, so
 * both must match the ones it was played with. PartsGlow::update polls visibility and the owner's
 * state, and glowOn_ keeps it from starting the glow twice.
 */
#include "game/chara/parts/kinds/parts_form_switch.h"

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_base.h"
#include "game/actor/effect_request.h"
#include "game/chara/parts/kinds/parts_effect_kinds.h"
#include "game/chara/status/status_effect_block.h"

namespace vask {

namespace {

// Bits of the owner's classBits and flags words the two kinds test.
constexpr std::uint32_t kMobClass = ActorBase::kClassMob;
constexpr std::uint32_t kActiveAndVisible = ActorBase::kActorActive | ActorBase::kActorControllable;
// flags2: the owner's parts show no glow while it is set.
constexpr std::uint32_t kGlowQuiet = 0x4000;
// flags5: the owner's second form.
constexpr std::uint32_t kSecondForm = 0x40;

// Null for a missing owner and also for an owner that is not an ActorBase, so callers need one
// null test for both cases.
ActorBase* actorOf(PartsOwner* owner) { return owner ? dynamic_cast<ActorBase*>(owner) : nullptr; }

// Active, targetable and visible: what both kinds ask of the owner before
// they show their effects.
bool isInPlay(const ActorBase& actor) {
  // Compared with the whole mask, as a plain nonzero test would pass with just one of the two bits
  // set.
  return (actor.getActorFlags() & kActiveAndVisible) == kActiveAndVisible && actor.isTargetable();
}

}  // namespace

// ---- PartsFormSwitch ------------------------------------------------------------------------

PartsFormSwitch::~PartsFormSwitch() {
  // Its own two effects only: the owner's others (status effects, skills)
  // outlive a weapon part that is rebuilt with a model change.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance(); effects && ownerEffects_) {
    effects->stop(ownerEffects_, kAuraId, false);
    effects->stop(ownerEffects_, kSwitchId, false);
  }
  auraOn_ = 0;
}

void PartsFormSwitch::attach(const ovn::WeakHandle& owner, PartsOwner* view, std::int32_t argument,
                             std::int32_t slot) {
  CharaPartsModel::attach(owner, view, argument, slot);
  const ActorBase* actor = ownerActor();
  // Stays null when the owner is not an actor; the destructor then stops nothing.
  ownerEffects_ = actor ? actor->effectOwner() : nullptr;
}

ActorBase* PartsFormSwitch::ownerActor() const { return actorOf(liveOwner()); }

bool PartsFormSwitch::isOwnerUp() const {
  const ActorBase* actor = ownerActor();
  return actor && !actor->isSuspended() && actor->isPresent() &&
         (actor->getActorFlags() & kActiveAndVisible) == kActiveAndVisible && !(actor->getClassBits() & kMobClass);
}

// The running status effect wins over the flag: with slot 18 active the form is 1 even while
// flags5 lacks 0x40.
std::uint8_t PartsFormSwitch::ownerForm() const {
  ActorBase* actor = ownerActor();
  if (!actor) return 0;
  if (const StatusEffectBlock* block = actor->getStatusEffectBlock()) {
    if (block->isActive(kFormSlot)) return 1;
  }
  return (actor->getFlags5() & kSecondForm) ? 1 : 0;
}

// In the second form this part's own bit is clear, so part 2 answers for the weapon. The test
// against this ends the recursion should this part itself be the owner's part 2.
bool PartsFormSwitch::isVisible() const {
  if (flags_ & kFlagVisible) return true;
  PartsOwner* owner = liveOwner();
  const CharaPartsModel* second = owner ? owner->partsOwnerPart(2) : nullptr;
  return second && second != this && second->isVisible();
}

// Touches no other part and plays nothing, so setVisible and draw can use it without setting off
// the whole switch again.
void PartsFormSwitch::setOwnVisible(bool on) {
  if (on) {
    flags_ |= kFlagVisible;
  } else {
    flags_ &= ~kFlagVisible;
  }
  setPhysicsOff(!on);
}

void PartsFormSwitch::setVisible(bool visible, bool /*force*/, std::int32_t slot) {
  // Read before any part changes, since the answer depends on this part's bit and on part 2, both
  // rewritten below.
  const bool before = isVisible();
  const std::uint8_t form = ownerForm();
  PartsOwner* owner = liveOwner();
  const auto show = [&](std::int32_t id, bool on) {
    CharaPartsModel* part = owner ? owner->partsOwnerPart(id) : nullptr;
    if (part && part != this) part->setVisible(on, false, slot);
  };
  if (visible) {
    // The first form's weapon is this part with part 1; the second form's
    // parts 2 and 3.
    const bool first = form == 0;
    setOwnVisible(first);
    show(1, first);
    show(2, !first);
    show(3, !first);
    // True just when the weapon appears, which holds back the switch effect. For a form change
    // from 0 to 1 on a shown weapon, before and visible are both true, so false is passed and the
    // effect of leaving form 0 plays.
    updateEffects(visible != before);
    return;
  }
  if (before) playSwitchEffect(form);
  setOwnVisible(false);
  for (const std::int32_t id : {1, 2, 3}) show(id, false);
}

void PartsFormSwitch::updateEffects(bool changed) {
  if (!isOwnerUp()) return;
  // Restarts the aura when it is off or belongs to the other form; repeated calls in the same form
  // leave it running.
  if (auraForm_ != form_ || !auraOn_) {
    stopAura();
    playOnOwner(auraEffect(form_), kAuraId);
    auraOn_ = 1;
    auraForm_ = form_;
  }
  if (!changed && form_ != switchForm_) {
    // The effect of the form being left.
    playSwitchEffect(switchForm_);
    switchForm_ = form_;
  }
}

void PartsFormSwitch::playSwitchEffect(std::uint8_t form) {
  if (switchEnabled_ && isOwnerUp()) playOnOwner(switchEffect(form), kSwitchId);
}

void PartsFormSwitch::playOnOwner(const char* effect, std::int32_t id) {
  ActorBase* actor = ownerActor();
  if (!actor) return;
  EffectRequest request;
  request.effect = ovn::crc32String(effect);
  request.key = static_cast<std::uint32_t>(id);
  request.attach = EffectRequest::kAttachModel;
  // Each machine's copy of the part plays its own: the play is not echoed.
  request.effectFlags = actor->getEffectFlags() | EffectRequest::kEffectReplayed;
  actor->playAttachedEffect(request);
}

void PartsFormSwitch::stopAura() {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  const ActorBase* actor = ownerActor();
  if (effects && actor) effects->stop(actor->effectOwner(), kAuraId, true);
}

void PartsFormSwitch::update(float dt) {
  CharaPartsModel::update(dt);
  const ActorBase* actor = ownerActor();
  if (actor && isInPlay(*actor) && isVisible()) {
    const std::uint8_t form = ownerForm();
    if (form != form_) {
      // Stored before setVisible, because updateEffects there picks the aura and the switch effect
      // from form_, while the parts are chosen by a fresh ownerForm().
      form_ = form;
      setVisible(isVisible(), false, ownerSlot_);
    }
    return;
  }
  stopAura();
  // With this cleared, the next updateEffects that finds the owner up plays the aura again even if
  // the form is the same.
  auraOn_ = 0;
}

void PartsFormSwitch::draw(float dt, bool visible) {
  const ActorBase* actor = ownerActor();
  if (actor && actor->isNetworkDriven() && visible != isVisible()) {
    // Sets the own bit alone: going through setVisible would also change the sibling parts and
    // play effects from within a draw.
    setOwnVisible(visible);
    if (!visible) return;
  }
  if (visible && isOwnersSlotCurrent()) CharaPartsModel::draw(dt, visible);
}

// ---- PartsGlow ------------------------------------------------------------------------------

PartsGlow::~PartsGlow() {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, kGlowId, false);
}

void PartsGlow::update(float dt) {
  CharaPartsModel::update(dt);
  PartsOwner* owner = liveOwner();
  const ActorBase* actor = actorOf(owner);
  // Also true when there is no actor, so the *owner below is reached only with a live owner.
  const bool quiet = !(actor && isInPlay(*actor) && !(actor->getFlags2() & kGlowQuiet));
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (glowOn_) {
    if (!isVisible() || quiet) {
      if (effects) effects->stop(this, kGlowId, false);
      glowOn_ = 0;
    }
    return;
  }
  if (!isVisible() || quiet) return;
  static const std::uint32_t kGlow = ovn::crc32String(glowEffect());
  playPartEffect(*this, *owner, kGlow, &model_, kGlowId);
  // Has to follow the play, as it advances the instance just started: 35 steps of 1/30 s put the
  // glow about 1.17 s in.
  if (effects) effects->forwardFrames(this, kGlowId, kLeadSteps, 1.0f / 30.0f);
  // Set even if the pool had no such effect, so a missing glow is not requested again each frame.
  glowOn_ = 1;
}

// Stops whatever plays under this part as owner, not just the glow. With glowOn_ at 0, the next
// update starts the glow again if the part still shows and the owner is in play.
void PartsGlow::cancel() {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(this, ovn::EffectManager::kAllIds, false);
  }
  glowOn_ = 0;
}

}  // namespace vask
