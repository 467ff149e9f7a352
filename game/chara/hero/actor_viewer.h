#pragma once
// Actor_Viewer (tag "Actor_Viewer"): a hero that shows one character model
// on its own under pad control. It is the whole Hero with kind id 10003
// (no kind row, so no model name: the screen that makes it gives it its
// model), camp 0 and spawn flags 1, plus one more pad controller that is
// current from the start.
//
// Its model update only steps the motion-command player, places the model
// with its "Reference" joint held at the identity, runs the model's frame
// and post-update and steps the slot's ready physics; it has no rest form
// for its weapons.
//
// Threads: the task tree's thread (an actor).

#include "game/chara/hero/hero.h"

namespace vask {

class Actor_Viewer : public Hero {
public:
  static constexpr const char* kTag = "Actor_Viewer";
  static constexpr std::int32_t kKindId = 10003;
  static constexpr std::uint32_t kSpawnFlags = 1;

  Actor_Viewer(ovn::TaskBase* parent, const char* name);
  ~Actor_Viewer() override;

  void updateModel(float dt) override;
  // No rest form: the parts stay as they are.
  void queryPartsShown(std::int32_t value) override;
  // The live and control-enabled flags; true.
  virtual bool enableViewerFlags();
};

// A viewer under parent; null for a null parent (nothing is made).
Actor_Viewer* createActorViewer(ovn::TaskBase* parent);

}  // namespace vask
