#pragma once
// The 3D cut scenes' table of the floors above the event runtime, over
// the actor manager and the special-skill control: the actors over the
// stage's characters, the battle's fighters and the event camera, and the
// main actor a scene plays for. The composition root installs it
// (setEvent3dServices).
//
// Threads: the creators run where the scene's document is read (the
// loader's thread) and only construct; the rest on the task tree's thread.

namespace vask {

struct Event3dServices;

const Event3dServices& event3dGameServices();

}  // namespace vask
