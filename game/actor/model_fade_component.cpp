#include "game/actor/model_fade_component.h"

#include "game/actor/actor_base.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

// The owner's current model, null when the owner is gone or has none.
AnimatedModel* currentModel(const ActorComponent& component) {
  const ovn::WeakHandle owner = component.getOwner();
  ActorBase* actor = owner.isAlive() ? owner.get<ActorBase>() : nullptr;
  return actor ? actor->getModel(-1) : nullptr;
}

}  // namespace

void ModelFadeComponent::start(float from, float to, float duration) {
  const AnimatedModel* model = currentModel(*this);
  if (!model || !model->isReady()) return;
  fading_ = 1;
  opacity_ = from;
  from_ = from;
  to_ = to;
  duration_ = duration;
  progress_ = 0.0f;
}

void ModelFadeComponent::reset() {
  fading_ = 0;
  from_ = 1.0f;
  to_ = 1.0f;
  opacity_ = 1.0f;
}

void ModelFadeComponent::update(float dt) {
  if (!fading_) return;
  AnimatedModel* model = currentModel(*this);
  if (!model) return;
  // A zero duration makes the step infinite (or NaN with a zero dt): either
  // way the fade is over.
  const float step = duration_ > 0.0f ? dt / duration_ : 1.0f;
  progress_ += step;
  if (progress_ >= 1.0f) {
    progress_ = 1.0f;
    opacity_ = to_;
    fading_ = 0;
  } else {
    opacity_ = (to_ - from_) * progress_ + from_;
  }
  model->setModelOpacity(opacity_);
}

}  // namespace vask
