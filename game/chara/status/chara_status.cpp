/*
 * Keeps a character's hit points, its down and dead flags and its timed ailments consistent, and
 * tells the owner about damage and death. Ailment ticks go through applyDamage like other hits, so
 * the owner's hooks see them too. applyDamage and setHp are the two ways to die here, and both use
 * the dead flag to report a death once. The remaining methods edit or copy ailment records without
 * calling the owner.
 */
#include "game/chara/status/chara_status.h"

namespace vask {

void CharaStatus::update(float dt) {
  for (std::int32_t k = 1; k < kAilmentCount; ++k) {
    StatusAilment& a = ailments_[k];
    if (a.paused || !a.active) continue;
    if (a.remaining >= 0.0f) {
      a.remaining -= dt;
      // Expiry is tested before the tick, so a tick due in the same update is lost: duration 3 and
      // interval 1 with steps of 0.5 tick twice, at 1 and 2.
      if (a.remaining <= 0.0f) {
        a.active = 0;
        a.remaining = 0.0f;
        continue;
      }
    }
    if (a.tickInterval > 0.0f) {
      a.tickTimer -= dt;
      if (a.tickTimer <= 0.0f) {
        // A tick leaves at least one hit point: ailments never kill.
        applyDamage(a.tickAmount, kHitLeaveOne | kHitTick);
        // The timer restarts at the full interval without carrying the overshoot, so there is at
        // most one tick per update: interval 1 with steps of 0.3 ticks at 1.2 and 2.4.
        a.tickTimer = a.tickInterval;
      }
    }
  }
}

void CharaStatus::reset() {
  flags_ = 0;
  hp_ = getMaxHp();
  clearAilments();
  holdAtOne_ = 0;
}

// The order matters: the owner hears the amount first, then its floor hook may take over while the
// hit points can still be below 0, and only after that are they set to 0 and death decided.
std::int32_t CharaStatus::applyDamage(float amount, std::uint32_t hitFlags) {
  if (owner_ && owner_->statusOwnerUndying()) hitFlags &= ~kHitLethal;
  if (flags_ & kDown) return kIgnored;
  const float old = hp_;
  hp_ = old - amount;
  bool healedToMax = false;
  if (hp_ >= getMaxHp()) {
    hp_ = getMaxHp();
    healedToMax = true;
  }
  if (((hitFlags & kHitLeaveOne) || holdAtOne_) && hp_ <= 0.0f) {
    hp_ = 1.0f;
    // With 30 hit points and a hit of 50, the result is 1 and the owner is told 29, the loss that
    // really took place.
    amount = old - 1.0f;
  }
  if (owner_) owner_->onDamageApplied(amount, hitFlags);
  if (healedToMax) return kHealedToMax;
  if (owner_ && owner_->hpFloorHook(old, hitFlags)) return kFloorTookOver;
  if (hp_ > 0.0f) {
    flags_ &= ~kDead;
    return kAlive;
  }
  hp_ = 0.0f;
  // A hit that isn't lethal leaves the character at 0 without the down flag, so a later lethal hit
  // can still kill.
  if (!(hitFlags & kHitLethal)) return kAlive;
  flags_ |= kDown;
  // Dead can already be set when only down was cleared, for instance by clearDown; the owner isn't
  // told of that death again.
  if (flags_ & kDead) return kDied;
  flags_ |= kDead;
  if (owner_) owner_->onDeath(hitFlags);
  return kDied;
}

// The value is stored as given, without a limit at the maximum. A positive value without the
// revive bit leaves down set, and applyDamage goes on ignoring hits.
void CharaStatus::setHp(float value, std::uint32_t hitFlags) {
  hp_ = value;
  if (hitFlags & kHitRevive) flags_ &= ~kDown;
  if (value > 0.0f) {
    flags_ &= ~kDead;
    return;
  }
  if (flags_ & kDead) return;
  flags_ |= kDown | kDead;
  if (owner_) owner_->onDeath(hitFlags);
}

void CharaStatus::setAilment(std::int32_t k, float duration, float interval, float amount) {
  if (!valid(k)) return;
  StatusAilment& a = ailments_[k];
  const bool wasActive = a.active != 0;
  const float previous = a.tickAmount;
  a.remaining = duration;
  a.tickTimer = interval;
  a.paused = 0;
  a.active = 1;
  a.tickInterval = 0.0f;
  a.tickAmount = 0.0f;
  if (amount > 0.0f) {
    a.tickInterval = interval;
    // With a maximum of 2000, an amount of 5 becomes 100 hit points per tick, fixed now even if
    // the maximum changes later.
    a.tickAmount = interval <= 0.0f ? amount : getMaxHp() / 100.0f * amount;
  }
  // Burns and poison keep the stronger of two running effects.
  if ((k == 1 || k == 3) && wasActive && previous > a.tickAmount) a.tickAmount = previous;
}

float CharaStatus::getAilmentRemaining(std::int32_t k) const {
  return valid(k) && ailments_[k].active ? ailments_[k].remaining : 0.0f;
}

// Runs only the time down: no ticks, and the paused flag isn't looked at.
void CharaStatus::tickAilmentTime(std::int32_t k, float dt) {
  if (!valid(k)) return;
  StatusAilment& a = ailments_[k];
  if (!a.active || a.remaining < 0.0f) return;
  a.remaining -= dt;
  if (a.remaining <= 0.0f) {
    a.active = 0;
    a.remaining = 0.0f;
  }
}

void CharaStatus::endAilment(std::int32_t k, bool end) {
  if (!valid(k) || !end) return;
  ailments_[k].active = 0;
  ailments_[k].remaining = 0.0f;
}

void CharaStatus::setAilmentPaused(std::int32_t k, std::uint8_t paused) {
  if (valid(k)) ailments_[k].paused = paused;
}

void CharaStatus::setAllAilmentsPaused(std::uint8_t paused) {
  for (std::int32_t k = 1; k < kAilmentCount; ++k) ailments_[k].paused = paused;
}

void CharaStatus::resetModifiers() {
  for (std::int32_t k = 1; k < kAilmentCount; ++k) endAilment(k, true);
}

void CharaStatus::clearAilments() {
  for (std::int32_t k = 1; k < kAilmentCount; ++k) ailments_[k] = StatusAilment{};
}

void CharaStatus::clearModifierTimes() {
  for (std::int32_t k = 1; k < kAilmentCount; ++k) {
    const std::uint8_t paused = ailments_[k].paused;
    ailments_[k] = StatusAilment{};
    ailments_[k].paused = paused;
  }
}

bool CharaStatus::getAilment(std::int32_t k, StatusAilment* out) const {
  if (k < 0 || k >= kAilmentCount || !out) return false;
  *out = ailments_[k];
  return out->active != 0;
}

void CharaStatus::putAilment(std::int32_t k, const StatusAilment& ailment) {
  if (k < 0 || k >= kAilmentCount) return;
  ailments_[k] = ailment;
  // The given active flag is overridden: a negative remaining time is stored switched off, and 0
  // is stored active until the next update ends it.
  ailments_[k].active = ailment.remaining >= 0.0f ? 1 : 0;
}

// Plain assignments, so a copied death doesn't reach onDeath. A field added to the class has to be
// added here by hand.
void CharaStatus::copyStatusRecord(const CharaStatus& from, bool keepModifiers) {
  flags_ = from.flags_;
  level_ = from.level_;
  hp_ = from.hp_;
  maxHp_ = from.maxHp_;
  attackBase_ = from.attackBase_;
  defenceBase_ = from.defenceBase_;
  holdAtOne_ = from.holdAtOne_;
  attackSeal_ = from.attackSeal_;
  protection_ = from.protection_;
  counterKind_ = from.counterKind_;
  aiModeValue_ = from.aiModeValue_;
  aiHold_[0] = from.aiHold_[0];
  aiHold_[1] = from.aiHold_[1];
  aiSpecial_ = from.aiSpecial_;
  if (!keepModifiers) {
    for (std::int32_t k = 0; k < kAilmentCount; ++k) ailments_[k] = from.ailments_[k];
  }
}

}  // namespace vask
