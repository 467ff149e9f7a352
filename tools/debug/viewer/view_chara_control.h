#pragma once
// ViewCharaControl (tag "ViewCharaControl"): a character of the viewer tools
// that the user drives with the pad. It is an Actor_Viewer (a hero of kind
// 10003 whose current controller is the pad), plus a second animated model
// that the chord L + R + TRIANGLE shows in the character's place (it then
// follows the character's placement and pose, without animating itself),
// and two queries of stick 0 relative to the camera.
//
// It has no panel, no settings and no place in the viewer's list. A host
// that wants a pad-driven character creates it under a task of its choice.
// The second model and the data handle are empty as constructed (showing
// the second model then shows nothing); a host may load into them before
// the actor becomes ready: the ready query waits for both.
//
// Threads: the task tree's thread, inside the task walk.

#include <cstdint>

#include "engine/core/load/load_handle.h"
#include "engine/core/vector_math.h"
#include "game/chara/hero/actor_viewer.h"
#include "game/resource/animated_model.h"

namespace ovn {

class ViewCharaControl : public vask::Actor_Viewer {
public:
  static constexpr const char* kTag = "ViewCharaControl";
  static constexpr std::uint32_t kSecondModelFlags = 2;

  // Null for a null parent; otherwise a new actor, the parent's last child.
  static ViewCharaControl* create(TaskBase* parent);

  explicit ViewCharaControl(TaskBase* parent);
  ~ViewCharaControl() override;

  // The hero's set-up (asked until it first answers true), then the second
  // model's set-up step and the data handle: true once none is loading.
  bool query() override;
  // The actor's frame (its pad controller reads the pad), the chord, and
  // the second model placed at the character's model while it is shown.
  void execute(float dt) override;
  // Nothing: the hero's post-update never runs for this character.
  void postExecute(float dt) override;
  // The second model while it is shown, otherwise the character.
  void draw(float dt) override;

  // Angles (pitch, camera yaw - stick yaw, 0, 0) that face the direction of
  // stick 0 of the current pad relative to the camera of kind 0 of the
  // calling thread's screen (its yaw counts as 0 without one). Returns out.
  virtual math::Vector4& getStickAngles(math::Vector4& out);
  // sqrt(x * x + y * y) of stick 0's two axes on the current pad; 0 without
  // the pad controller.
  virtual float getStickMagnitude();

  bool isSecondModelShown() const { return showSecondModel_ != 0; }
  vask::AnimatedModel& secondModel() { return secondModel_; }
  LH_Binary& dataHandle() { return dataHandle_; }

private:
  LH_Binary dataHandle_;
  std::uint8_t showSecondModel_ = 0;
  vask::AnimatedModel secondModel_{kSecondModelFlags};
  std::uint8_t baseReady_ = 0;
};

}  // namespace ovn
