#pragma once
// HeroAiControl: what code below the hero AI reaches of a hero's AI
// controller (kind 2). The actor framework hands it a spawn request's AI
// level, which picks the rows of the character's AI tables, and the
// start-in-place value, which keeps the first decision from walking to a
// wait point (ActorMajor::applyAiLevel, applyStartInPlace). The hero's
// damage handling feeds it the attackers, the knock vector and the special
// attack's hit meter and asks whether the pressure is over; the hero and
// the enemy manager end its form sequence and empty its threats; the
// hero's messages give it its orders. The
// controller itself drives heroes through the actor-level classes and sits
// above the actors.
//
// Threads: the owner's (the task tree's).

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;

class HeroAiControl {
public:
  virtual void setAiLevel(std::int32_t level) = 0;
  virtual void setStartInPlace(std::int32_t value) = 0;
  // An attacker hit the hero (raised to the top score with max); the
  // handle is released.
  virtual void addThreat(ovn::WeakHandle& actor, bool max) = 0;
  virtual void clearThreats() = 0;
  // While true the hero ignores hits; in the air also while the AI
  // recovers with an obstacle behind the hero.
  virtual bool isPressureOver() const = 0;
  virtual bool ignoresAirHits() const = 0;
  // The air recovery jumps clear (an obstacle stands behind the hero).
  virtual bool recoversByJump() const { return false; }
  virtual void setKnockBack(const ovn::math::Vector4& knock) = 0;
  // The hero is hit: true when the AI guards the hit.
  virtual bool onDamaged() { return false; }
  virtual void addSpecialAttackHits(float hits) = 0;
  virtual bool isSpecialAttackBroken() const = 0;
  // A hit cancels a hold order (the mission hears of it).
  virtual void cancelHold() {}
  // The form sequence: aborted (true when it ran), reset to the first
  // form, or left with the gauge emptied.
  virtual bool endForm(bool neutral) = 0;
  virtual void resetForm() = 0;
  // Enters action n of the AI's action machine.
  virtual void changeAction(std::int32_t n) = 0;
  virtual bool leaveForm() = 0;
  // The orders the hero's messages give: hold the position (with the
  // wait for the player and the leave after the next attack), wait for the
  // player within radius (0 or less: until ended), follow an actor.
  virtual void startHold(std::int32_t /*value*/, bool /*waitForPlayer*/, bool /*leaveField*/) {}
  virtual void startWaitForPlayer(float /*radius*/) {}
  virtual void endWaitForPlayer() {}
  virtual void startFollowActor(ActorBase* /*actor*/) {}
  virtual void endFollowActor() {}

protected:
  ~HeroAiControl() = default;
};

}  // namespace vask
