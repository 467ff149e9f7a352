/*
 * Puts a hero on show with a pad controller made current in its constructor, and replaces the
 * hero's model update with a shorter one: motion commands step first, then the model is posed, and
 * the slot's physics steps last, after the joint matrices are computed.
 */
#include "game/chara/hero/actor_viewer.h"

#include "engine/animation/animation_controller.h"
#include "engine/animation/joint_transform.h"
#include "game/chara/control/controller_pad.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

constexpr const char* kReferenceJoint = "Reference";

}  // namespace

Actor_Viewer::Actor_Viewer(ovn::TaskBase* parent, const char* name)
    : Hero(parent, name, 0, kSpawnFlags, kKindId, SpawnDescription{}) {
  addController(new ("ControllerPad") ControllerPad(this, CON_PAD));
  changeController(CON_PAD);
}

Actor_Viewer::~Actor_Viewer() = default;

void Actor_Viewer::updateModel(float dt) {
  if (MotionCommandRuntime* motion = getMotionCommand()) motion->step(dt);
  modelPattern* slot = slotAt(-1);
  AnimatedModel* model = getModel(-1);
  if (model) {
    if (model->isReady() && isActorActive()) {
      applyModelTransform(-1);
      if (jux::animation::AnimationController* controller = model->controller()) {
        controller->setTrackPoseByName(kReferenceJoint, jux::animation::identityJointTransform());
      }
      model->animate(dt);
      model->computeJointMatrices();
      model->postUpdate(0, dt, 0);
    }
  }
  // Stands outside the ready and active test, so physics keeps stepping for an inactive actor as
  // long as its slot has a model and ready physics.
  if (slot && slot->model && physicsReady(*slot)) slot->physics.update(dt, *slot->model);
}

void Actor_Viewer::queryPartsShown(std::int32_t) {}

bool Actor_Viewer::enableViewerFlags() {
  // The qualified calls go straight to ActorBase and bypass any override in between.
  ActorBase::setPresent(true);
  ActorBase::setControllable(true);
  return true;
}

Actor_Viewer* createActorViewer(ovn::TaskBase* parent) {
  if (!parent) return nullptr;
  return new (Actor_Viewer::kTag) Actor_Viewer(parent, Actor_Viewer::kTag);
}

}  // namespace vask
