#pragma once
// PartsOwner: what a character part reads of the actor that owns it. The
// model actor implements it (the actor framework sits above the parts).
// A part reaches it only while the owner's handle holds a live actor.
//
// Threads: the owner's phases.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class AnimatedModel;
class AttackSet;
class CharaPartsModel;
struct ShotLaunchParam;

class PartsOwner {
public:
  // The owner's current model slot.
  virtual std::int32_t partsOwnerSlot() const = 0;
  // The owner's current engine model (null without one).
  virtual AnimatedModel* partsOwnerModel() = 0;
  // What the owner applies to its frame time this frame (the slow-down
  // its time channel has not applied already).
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

  // ---- What the part kinds with shots, effects and sounds ask ----
  // World position and rotation angles (radians: pitch, yaw, roll).
  virtual ovn::math::Vector4 partsOwnerPosition() const = 0;
  virtual ovn::math::Vector4 partsOwnerRotation() const = 0;
  // Plays the named cue of the owner's own cue sheet at the owner (volume
  // 1.0, no flags).
  virtual void partsOwnerPlaySound(const char* cue) = 0;
  // The flags the owner's own effects play with.
  virtual std::int32_t partsOwnerEffectFlags() const = 0;
  // The part of that id in the owner's current model slot; null when none.
  virtual CharaPartsModel* partsOwnerPart(std::int32_t id) = 0;
  // A hero's form (0 the first); -1 for an owner that is not a hero.
  virtual std::int32_t partsOwnerHeroForm() const = 0;
  // The owner's action flags (a hero's: kActionFlagA 0x1, kActionFlagB 0x2
  // set by its motions' events); none for other owners.
  virtual std::uint32_t partsOwnerActionFlags() const { return 0; }
  virtual void partsOwnerClearActionFlags(std::uint32_t /*bits*/) {}
  // A riding hero (its riding bit, flags5 0x100) is drawn shifted by its
  // ride offset (local: z ahead, y up), which the part it rides writes
  // every frame; other owners do not ride.
  virtual void partsOwnerSetRiding(bool /*riding*/) {}
  virtual void partsOwnerSetRideOffset(const ovn::math::Vector4& /*offset*/) {}
  // A hero takes the attack values of its action index (0 to 9); other
  // owners have none to take.
  virtual void partsOwnerSetActionValues(std::int32_t index) = 0;
  // The owner's side of a shot a part launches: its hit mask and its
  // current attack values (hitFloat4, hitFloat6, hitFloat5, alignmentId,
  // hitByte2).
  virtual void partsOwnerAttackValues(ShotLaunchParam& request) const = 0;

protected:
  ~PartsOwner() = default;
};

}  // namespace vask
