#pragma once
// The actors that borrow an object of the running stage for the scene:
// Event3dActorGameObject (the common layer; no kind word makes it),
// Event3dActorChara and its Event3dActorHero ("Player", kind 0), and
// Event3dActorGadget ("Gimmick", "Gadget", "Joint" with a target that is no
// ".mdl" file, kind 2).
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
  // Handles on the borrowed object and its actor; empty while none is held.
  virtual ovn::WeakHandle getObjectHandle() const = 0;
  virtual ovn::WeakHandle getActorHandle() const = 0;
};

class Event3dActorChara : public Event3dActorGameObject {
public:
  using Event3dActorGameObject::Event3dActorGameObject;

  ovn::WeakHandle getObjectHandle() const override { return {}; }
  ovn::WeakHandle getActorHandle() const override { return {}; }
};

// Shared by the "Player" sequences of the same target name id and id.
class Event3dActorHero : public Event3dActorChara {
public:
  Event3dActorHero(Event3dTask* task, std::int32_t id, const char* target)
      : Event3dActorChara(task, kKindPlayer), id_(id), target_(target), targetNameId_(ovn::crc32String(target_.c_str())) {}

  bool matches(const char* kindWord, const char* target, const char* /*file*/, const char* /*file2*/,
               const char* /*file3*/, std::int32_t id) const override {
    return event3dTextEquals(kindWord, "Player") && ovn::crc32String(target ? target : "") == targetNameId_ &&
           id == id_;
  }

  std::int32_t id() const { return id_; }
  const ovn::SimpleString& target() const { return target_; }
  std::uint32_t targetNameId() const { return targetNameId_; }

protected:
  std::int32_t id_ = 0;
  ovn::SimpleString target_;
  std::uint32_t targetNameId_ = 0;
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
  ovn::WeakHandle getObjectHandle() const override { return {}; }
  ovn::WeakHandle getActorHandle() const override { return {}; }

  const ovn::SimpleString& target() const { return target_; }
  // Made from a "Joint" sequence.
  bool isJoint() const { return joint_; }

protected:
  ovn::SimpleString target_;
  bool joint_ = false;
};

}  // namespace vask
