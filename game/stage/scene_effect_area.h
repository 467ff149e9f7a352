#pragma once
// vask::SceneEffectArea: the task that blends the scene effects of the areas
// the camera is in, one instance among the system tasks of the top-priority
// task.
//
// Built so far: the singleton task and the published values that the
// character lights and model wind read (their defaults until the hand-over,
// dimming and wind steps write them). Area selection, blends, the
// background blur fade, dimming, state effects and wind come with the scene
// effect Parts.
//
// Threads: the task tree's thread.

#include "engine/app/task_base.h"
#include "engine/core/vector_math.h"

namespace ovn {
class Texture;
}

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

  // ---- Published values (written in the swap while the render thread is
  // idle, read by the render side in the next frame) ----
  // "sh_light_power", "ibl_intensity_bg", "ibl_intensity_chara",
  // "skin_light_intensity" of the current set.
  float publishedLightIntensities_[4] = {1.0f, 1.0f, 1.0f, 0.4f};
  // Normalised directional light direction (w 0).
  ovn::math::Vector4 publishedLightDirection_{0.0f, -1.0f, 0.0f, 0.0f};
  // Background and character light colours (RGB, w 0).
  ovn::math::Vector4 publishedBgLightColor_{1.0f, 1.0f, 1.0f, 0.0f};
  ovn::math::Vector4 publishedCharaLightColor_{1.0f, 1.0f, 1.0f, 0.0f};
  // Character dimming factor (1 undimmed) and FOV factor.
  float charaDimmingFactor_ = 1.0f;
  float fovFactor_ = 1.0f;
  // Wind: curve-offset and wave intensity, and the world direction (w 0).
  float windCurveOffsetIntensity_ = 0.2f;
  float windWaveIntensity_ = 0.1f;
  ovn::math::Vector4 windDirection_{1.0f, 0.0f, 0.0f, 0.0f};
  // The IBL textures chosen at the last hand-over (not owned; null: none).
  ovn::Texture* specularIblInUse_ = nullptr;
  ovn::Texture* fogIblInUse_ = nullptr;

private:
  explicit SceneEffectArea(ovn::TaskBase* parent);
};

}  // namespace vask
