#pragma once
// EventActorObjectBase: an event actor over an actor of the actor
// framework, held by a weak handle: the actor is used only while the
// handle is alive (a character removed during an event makes the event
// actor invalid and every forwarding operation a no-op). It implements the
// operations that are the same for every wrapped actor: position,
// rotation, state, controller mode and flags.
//
// Bits read of the wrapped actor: its class bits (0x1 hero, 0x200 area
// tracked, 0x400 model) and its flags (0x40 defeated, 0x80 active, 0x100
// present and 0x200 controllable, the two visibility bits, 0x10
// invincible, 0x1000000 the player).
//
// Threads: the task tree's thread only.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "game/event/runtime/event_actor.h"

namespace vask {

class ActorBase;

class EventActorObjectBase : public EventActor {
public:
  EventActorObjectBase(std::int32_t kind, const char* name, std::int32_t index);

  bool isValid() const override { return object_.isAlive(); }
  // Stores the position (time ignored); an area-tracked actor takes the
  // enemy area that contains the point.
  void setPosition(const Vector4& position, float time) override;
  // Degrees unless inRadians (w becomes 0 when converted).
  void setRotation(const Vector4& angles, bool inRadians) override;
  // Both visibility bits.
  void setVisible(bool visible) override;
  // 0 no controller, 1 kind 1, 2 kind 2 for a hero only; others nothing.
  void setControllerMode(std::int32_t mode) override;
  void changeState(std::int32_t stateId) override;
  Vector4 getPosition() const override;
  Vector4 getRotation() const override;
  bool isVisible() const override;
  // 0, 1 or 2; -1 for another controller kind or without the actor.
  std::int32_t getControllerMode() const override;
  std::int32_t getStateId() const override;
  // The dead bit; for a character other than the player that the
  // territory holds a unit of, whether that unit has no strength left.
  bool isDefeated() const override;
  std::uint32_t getNameId() const override;
  void setInvincible(bool on) override;
  // A hero's function 0 halves its hit points, one at least; other
  // functions and characters nothing.
  void generalFunction(std::int32_t value) override;

  // The actor's warp (controllers and physics move too), then the area as
  // setPosition takes it.
  void warpTo(const Vector4& position) override;
  // The scale of the current model slot.
  void setScale(const Vector4& scale) override;

  // ---- Own operations ----
  virtual void actorHook() {}
  virtual ovn::WeakHandle getObjectHandle() { return object_; }
  virtual ovn::WeakHandle getObjectHandleConst() const { return object_; }

  // The wrapped actor while the handle is alive, else null.
  ActorBase* object() const;

protected:
  void updateArea(const Vector4& position);

  ovn::WeakHandle object_;
};

}  // namespace vask
