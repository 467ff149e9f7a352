#pragma once
// Event3dActorFactory: makes the actors of a 3D cut scene while its
// document is read, one per sequence unless an actor already made says
// (matches) that it is the thing the sequence describes; owns every actor
// it made, for the scene's lifetime, and runs the per-frame passes that
// concern all of them, in creation order.
//
// Kind words (the sequence's "name") and what they make:
//   "Player" Event3dActorHero (0); "Enemy" Event3dActorEnemy (1);
//   (these two and the camera come from the installed Event3dServices;
//   without them plain actors of their kinds);
//   "Gimmick", "Gadget", "Joint" Event3dModel (6) when the target's
//   extension is "mdl", else Event3dActorGadget (2); "Model" Event3dModel
//   (6); "BG", "Global", "PlaySpeed" Event3dGlobal (5); "Sound"
//   Event3dActorSound (4); "Camera" Event3dActorCamera (7); "UI"
//   Event3dActorEncounterTelop (9) for the targets "ENCOUNT" (normal style)
//   and "BOSS_APPEAR" (boss style), else Event3dActorD2a (8); "Controller"
//   Event3dActorController (10); "SH_IBL" Event3dActorSHIBL (11); any other
//   word a plain Event3dActor (12).
//
// Threads: create on the thread that reads the document (the loader's);
// the rest on the task tree's thread, after the document was read.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/event/runtime/event_allocated.h"

namespace vask {

class Event3dActor;
class Event3dTask;

class Event3dActorFactory : public EventAllocated {
public:
  Event3dActorFactory();
  // Deletes every actor, in creation order.
  ~Event3dActorFactory();
  Event3dActorFactory(const Event3dActorFactory&) = delete;
  Event3dActorFactory& operator=(const Event3dActorFactory&) = delete;

  // The shared actor these attributes describe, else a new one (appended);
  // null when the allocation fails. Null texts read as empty; the caller
  // clamps a negative id to 0.
  Event3dActor* create(Event3dTask* task, const char* kindWord, const char* target, const char* file,
                       const char* file2, const char* file3, std::int32_t id);

  void updateAlways(float dt);
  void drawAlways(float dt);

  std::uint32_t count() const { return actors_.count(); }
  // Null out of range.
  Event3dActor* at(std::uint32_t index) const { return index < actors_.count() ? actors_[index] : nullptr; }

private:
  Event3dActor* make(Event3dTask* task, const char* kindWord, const char* target, const char* file,
                     const char* file2, const char* file3, std::int32_t id);

  ovn::SimpleVector<Event3dActor*> actors_;  // owned
};

}  // namespace vask
