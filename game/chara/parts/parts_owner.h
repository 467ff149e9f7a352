#pragma once
// PartsOwner: what a character part reads of the actor that owns it. The
// model actor implements it (the actor framework sits above the parts).
// A part reaches it only while the owner's handle holds a live actor.
//
// Threads: the owner's phases.

#include <cstdint>

namespace vask {

class AnimatedModel;
class AttackSet;

class PartsOwner {
public:
  // The owner's current model slot.
  virtual std::int32_t partsOwnerSlot() const = 0;
  // The owner's current engine model (null without one).
  virtual AnimatedModel* partsOwnerModel() = 0;
  // The owner's time scale of this frame.
  virtual float partsOwnerTimeScale() const = 0;
  // The owner's animation does not advance (what also stops its own model).
  virtual bool partsOwnerAnimationStopped() const = 0;
  // The owner's joint matrices are final world matrices already (its
  // physics drives them, or its flag word says so).
  virtual bool partsOwnerJointsFinal() const = 0;
  // The opacity parts take while the owner fades; negative while it does
  // not.
  virtual float partsOwnerFade() const = 0;
  // The attack set that starts and ends the parts' timed attacks; null for
  // an owner without one.
  virtual AttackSet* partsOwnerAttackSet() = 0;
  // The owner's network index (-1 without one).
  virtual std::int32_t partsOwnerNetIndex() const = 0;
  // Online, and the owner is driven on this machine (its parts report their
  // motions to the peers).
  virtual bool partsOwnerDrivenLocally() const = 0;

protected:
  ~PartsOwner() = default;
};

}  // namespace vask
