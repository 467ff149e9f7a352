/*
 * Keeps a model's tint, opacity, emission and rim light in its own fields and pushes them to
 * lighting_, so that changing one value can resend the stored others with it.
 */
#include "game/resource/animated_model.h"

namespace vask {

using ovn::math::Vector4;

void AnimatedModel::setModelColour(float r, float g, float b) {
  colour_ = Vector4{r, g, b, 1.0f};
  lighting_.setAlbedoAlpha(Vector4{r, g, b, opacity_});
}

void AnimatedModel::setModelOpacity(float opacity) {
  if (opacity < 1.0f) {
    translucent_ = true;
    if (opacity < 0.0f) {
      opacity = 0.0f;
      model_.drawEnabled_ = false;
    }
  } else {
    translucent_ = false;
    model_.drawEnabled_ = true;
  }
  opacity_ = opacity;
  lighting_.setAlbedoAlpha(Vector4{colour_.x, colour_.y, colour_.z, opacity});
}

void AnimatedModel::setModelEmission(const Vector4& emission) {
  emission_ = emission;
  lighting_.setEmissive(emission);
}

void AnimatedModel::setModelLight(const Vector4& light) {
  // The unscaled light is stored, so repeated intensity changes do not compound: x of 0.5 at
  // intensity 2 sends 1.0, and intensity 3 afterwards sends 1.5.
  light_ = light;
  lighting_.setRim(Vector4{light.x * lightIntensity_, light.y * lightIntensity_, light.z * lightIntensity_, light.w});
}

void AnimatedModel::setModelLightIntensity(float intensity) {
  lightIntensity_ = intensity;
  setModelLight(light_);
}

}  // namespace vask
