/*
 * Answers the free camera's questions about actors by resolving a weak handle afresh on each call
 * and forwarding to the actor or to its current model's skeleton. No pointer is kept between
 * calls, so an actor that disappears between two of them is simply seen as gone by the second. For
 * such a handle the queries give neutral values (-1, an empty name, 0 or false) and the two
 * writers, setYaw and place, do nothing.
 */
#include "game/actor/actor_free_camera_world.h"

#include "engine/animation/animation_controller.h"
#include "engine/animation/skeleton.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/resource/animated_model.h"

namespace vask {

using ovn::math::Vector4;

namespace {

// The actor behind a handle of the actor manager's lists (null once gone).
ActorBase* actorOf(const ovn::WeakHandle& handle) {
  return handle.isAlive() ? static_cast<ActorBase*>(handle.object()) : nullptr;
}

jux::animation::AnimationController* skeletonOf(const ovn::WeakHandle& handle) {
  // Handle, actor, model in the current slot and controller are followed in turn. A break at any
  // link gives null, so the node queries below need just one check.
  ActorBase* actor = actorOf(handle);
  AnimatedModel* model = actor ? actor->getModel(actor->getModelSlot()) : nullptr;
  return model ? model->controller() : nullptr;
}

}  // namespace

std::int32_t ActorFreeCameraWorld::getActorCount(std::int32_t category) const {
  const ActorManager* actors = ActorManager::getInstance();
  return actors ? actors->getActorCount(category) : 0;
}

void ActorFreeCameraWorld::getActorHandle(ovn::WeakHandle& out, std::int32_t category, std::int32_t index) const {
  // Released first, so that without an actor manager the caller does not keep the handle it passed
  // in.
  out.release();
  if (const ActorManager* actors = ActorManager::getInstance()) actors->getActorHandle(out, category, index);
}

std::int32_t ActorFreeCameraWorld::getKindId(const ovn::WeakHandle& actor) const {
  const ActorBase* a = actorOf(actor);
  return a ? a->getCharaId() : -1;
}

std::int32_t ActorFreeCameraWorld::getAreaIndex(const ovn::WeakHandle& actor) const {
  const ActorBase* a = actorOf(actor);
  return a ? a->getAreaId() : -1;
}

const char* ActorFreeCameraWorld::getName(const ovn::WeakHandle& actor) const {
  const ActorBase* a = actorOf(actor);
  return a ? a->getName() : "";
}

float ActorFreeCameraWorld::getYaw(const ovn::WeakHandle& actor) const {
  const ActorBase* a = actorOf(actor);
  return a ? a->getRotation().y : 0.0f;
}

void ActorFreeCameraWorld::setYaw(const ovn::WeakHandle& actor, float yaw) {
  if (ActorBase* a = actorOf(actor)) {
    // The whole rotation is read and written back so that pitch and roll survive a change of yaw.
    Vector4 rotation = a->getRotation();
    rotation.y = yaw;
    a->setRotation(rotation);
  }
}

void ActorFreeCameraWorld::place(const ovn::WeakHandle& actor, const Vector4& position) {
  if (ActorBase* a = actorOf(actor)) a->warpTo(position);
}

std::int32_t ActorFreeCameraWorld::getNodeCount(const ovn::WeakHandle& actor) const {
  const jux::animation::AnimationController* skeleton = skeletonOf(actor);
  // -1 tells an actor without a skeleton from a skeleton with 0 joints.
  return skeleton ? skeleton->getJointCount() : -1;
}

const char* ActorFreeCameraWorld::getNodeName(const ovn::WeakHandle& actor, std::int32_t node) const {
  const jux::animation::AnimationController* skeleton = skeletonOf(actor);
  const jux::animation::JointRecord* joint = skeleton ? skeleton->getJointInfo(node) : nullptr;
  return joint ? joint->name : "";
}

bool ActorFreeCameraWorld::getNodePosition(const ovn::WeakHandle& actor, std::int32_t node, Vector4& out) const {
  jux::animation::AnimationController* skeleton = skeletonOf(actor);
  const ovn::math::Matrix4* matrix = skeleton ? skeleton->getJointMatrix(node) : nullptr;
  // out is untouched on failure, so the caller may keep an earlier position in it.
  if (!matrix) return false;
  // Row 3 of the joint matrix is its translation; w is set to 0.
  out = Vector4{matrix->row[3].x, matrix->row[3].y, matrix->row[3].z, 0.0f};
  return true;
}

std::int32_t ActorFreeCameraWorld::findNode(const ovn::WeakHandle& actor, const char* name) const {
  const jux::animation::AnimationController* skeleton = skeletonOf(actor);
  return skeleton ? skeleton->findJoint(name) : -1;
}

// The vector is not cleared: entries the caller already has in it stay.
void ActorFreeCameraWorld::getGadgets(std::int32_t, std::int32_t, ovn::SimpleVector<CameraUnitFREE::Gadget>&) const {}

}  // namespace vask
