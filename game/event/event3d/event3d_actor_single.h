#pragma once
// The actors of which a scene has one, shared by every sequence of their
// kind word: Event3dActorSound ("Sound", kind 4, the sound channels, in
// event3d_actor_sound.h), Event3dGlobal ("BG", "Global", "PlaySpeed", kind
// 5, the scene-wide settings) and Event3dActorController ("Controller",
// kind 10, the pad), in event3d_actor_global.h. The enemies' and the
// camera's ("Enemy", "Camera") drive the stage from game/event/actor.
//
// Threads: as Event3dActor.

#include "game/event/event3d/event3d_actor_global.h"
#include "game/event/event3d/event3d_actor_sound.h"
