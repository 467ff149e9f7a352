#pragma once
// The actors of which a scene has one, shared by every sequence of their
// kind word: Event3dActorSound ("Sound", kind 4, the sound channels, in
// event3d_actor_sound.h), Event3dGlobal ("BG", "Global", "PlaySpeed", kind 5, the scene-wide
// settings) and Event3dActorController ("Controller", kind 10, the pad).
// The enemies' and the camera's ("Enemy", "Camera") drive the stage from
// game/event/actor.
//
// Threads: as Event3dActor.

#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_actor_sound.h"

namespace vask {

class Event3dGlobal : public Event3dActor {
public:
  explicit Event3dGlobal(Event3dTask* task) : Event3dActor(task, kKindGlobal) {}
  bool matches(const char* kindWord, const char*, const char*, const char*, const char*,
               std::int32_t) const override {
    return event3dTextEquals(kindWord, "BG") || event3dTextEquals(kindWord, "Global") ||
           event3dTextEquals(kindWord, "PlaySpeed");
  }
};

class Event3dActorController : public Event3dActor {
public:
  explicit Event3dActorController(Event3dTask* task) : Event3dActor(task, kKindController) {}
  bool matches(const char* kindWord, const char*, const char*, const char*, const char*,
               std::int32_t) const override {
    return event3dTextEquals(kindWord, "Controller");
  }
};

}  // namespace vask
