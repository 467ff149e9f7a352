#pragma once
// The actors that borrow an object of the running stage for the scene:
// Event3dActorGameObject (the common layer; no kind word makes it) and
// Event3dActorGadget ("Gimmick", "Gadget", "Joint" with a target that is no
// ".mdl" file, kind 2). The characters' layer over it, Event3dActorChara
// and Event3dActorHero ("Player"), drives the characters from
// game/event/actor.
//
// Threads: as Event3dActor.

#include <cstdint>

#include "engine/core/name_id.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"
#include "game/event/event3d/event3d_actor.h"

namespace vask {

class Event3dActorGameObject : public Event3dActor {
public:
  using Event3dActor::Event3dActor;

  bool isGameObject() const override { return true; }
  // Placed (warp, rotation, physics reset), shown, then captured: the
  // capture holds the placed state.
  void begin(const Vector4& position, const Vector4& rotation) override {
    warp(position);
    setRotation(rotation);
    resetPhysics();
    Event3dActor::begin(position, rotation);
  }
  // Copies of the handle on the borrowed object and its actor; empty while
  // none is held.
  virtual ovn::WeakHandle getObjectHandle() const { return objectHandle_; }
  virtual ovn::WeakHandle getActorHandle() const { return objectHandle_; }

protected:
  ovn::WeakHandle objectHandle_;
};

// Shared by the "Gadget" sequences of the same target (byte for byte).
class Event3dActorGadget : public Event3dActorGameObject {
public:
  Event3dActorGadget(Event3dTask* task, const char* target, bool joint)
      : Event3dActorGameObject(task, kKindGadget), target_(target), joint_(joint) {}

  bool matches(const char* kindWord, const char* target, const char* /*file*/, const char* /*file2*/,
               const char* /*file3*/, std::int32_t /*id*/) const override {
    return event3dTextEquals(kindWord, "Gadget") && event3dTextEquals(target, target_.c_str());
  }
  // The gadget is never bound: its placement and visibility reach no
  // object.
  void begin(const Vector4& position, const Vector4& rotation) override {
    savedVisible_ = isVisible();
    Event3dActorGameObject::begin(position, rotation);
  }
  void end(bool restore) override {
    Event3dActorGameObject::end(restore);
    setVisible(savedVisible_);
  }

  const ovn::SimpleString& target() const { return target_; }
  // Made from a "Joint" sequence.
  bool isJoint() const { return joint_; }

protected:
  ovn::SimpleString target_;
  bool savedVisible_ = false;
  bool joint_ = false;
};

}  // namespace vask
