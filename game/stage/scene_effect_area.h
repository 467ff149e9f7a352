#pragma once
// vask::SceneEffectArea: the task that blends the scene effects of the areas
// the camera is in, one instance among the system tasks of the top-priority
// task.
//
// Built so far: the singleton task. Area selection, blends, the background
// blur fade, dimming, state effects and wind come with the scene effect
// Parts.
//
// Threads: the task tree's thread.

#include "engine/app/task_base.h"

namespace vask {

class SceneEffectArea final : public ovn::TaskBase {
public:
  // Creates the task (tag "SceneEffectArea") under parent unless it exists or
  // parent is null; returns the instance (null without one).
  static SceneEffectArea* createInstance(ovn::TaskBase* parent);
  static SceneEffectArea* getInstance();

  ~SceneEffectArea() override;
  bool query() override { return true; }
  // While paused, area selection and blends stand still.
  void executePaused(float) override {}

private:
  explicit SceneEffectArea(ovn::TaskBase* parent);
};

}  // namespace vask
