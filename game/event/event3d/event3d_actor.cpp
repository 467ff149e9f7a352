/*
 * Implements the model-backed defaults of an actor and two nested save and restore pairs:
 * onEventStart and onEventEnd keep the lighting for the scene, begin and end the transform and
 * visibility for one sequence. The model is fetched again through getModel in each operation
 * rather than kept, so a kind can supply it late or not at all. Effects go from a name to a pool
 * entry, are placed at a node and played; the returned id, together with this actor, is what later
 * moves or stops them.
 */
#include "game/event/event3d/event3d_actor.h"

#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/effect/effect_manager.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_pool.h"

namespace vask {

bool event3dTextEquals(const char* a, const char* b) {
  return std::strcmp(a ? a : "", b ? b : "") == 0;
}

bool getJointPose(AnimatedModel* model, const char* joint, ovn::math::Vector4& position,
                  ovn::math::Vector4& rotation) {
  if (!model) return false;
  // The world matrix serves only a null name. A named joint that is not found, or a model without
  // a controller, gives false and leaves both outputs untouched instead of falling back to it.
  const ovn::math::Matrix4* matrix = &model->worldMatrix();
  if (joint) {
    jux::animation::AnimationController* controller = model->controller();
    const std::int32_t index = controller ? controller->findJoint(joint) : -1;
    matrix = index >= 0 ? controller->getJointMatrix(index) : nullptr;
    if (!matrix) return false;
  }
  position = matrix->row[3];
  position.w = 0.0f;
  rotation = ovn::math::matrixToEulerAngles(*matrix);
  return true;
}

Event3dActor::Event3dActor(Event3dTask* task, std::int32_t kind) : kind_(kind), task_(task) {}

Event3dActor::~Event3dActor() = default;

void Event3dActor::release() { stopEffect(kAllEffects, true); }

void Event3dActor::begin(const Vector4& /*position*/, const Vector4& /*rotation*/) {
  setVisible(true);
  // The state is -1 outside a scene, 0 once the scene has started and 1 from the first begin on.
  // end does not set it back, so begun_ is what tells whether a sequence is running.
  sequenceState_ = 1;
  savedState_.position = getPosition();
  savedState_.rotation = getRotation();
  savedState_.scale = getScale();
  savedState_.target = getTarget();
  savedState_.visible = isVisible();
  savedState_.valid = true;
  begun_ = true;
}

void Event3dActor::end(bool restore) {
  // Comes before the restore, so that the captured visibility has the last word; without a restore
  // the actor stays hidden.
  setVisible(false);
  if (restore && savedState_.valid) {
    setPosition(savedState_.position);
    setRotation(savedState_.rotation);
    setScale(savedState_.scale);
    setTarget(savedState_.target);
    setVisible(savedState_.visible);
    // A capture is put back once: a second end(true) without a begin between them only hides the
    // actor. end(false) leaves the capture valid.
    savedState_.valid = false;
  }
  begun_ = false;
  // With both names emptied, a later pause in place plays no motion until a name is set again.
  pauseMotion_.assign(nullptr, 0);
  pauseAddMotion_.assign(nullptr, 0);
}

void Event3dActor::pause(std::uint32_t flags) {
  AnimatedModel* model = getModel();
  if (!model) return;
  // The order matters: a pause in place takes just the first two entries, layers 0 and 8. Layers
  // 1, 2 and 7 are not frozen here, and their saved speed stays -1.
  static constexpr std::int32_t kAllLayers[] = {0, 8, 3, 4, 5, 6};
  const bool inPlace = (flags & kPauseInPlace) != 0;
  const std::int32_t layerCount = inPlace ? 2 : 6;
  for (std::int32_t i = 0; i < layerCount; ++i) {
    const std::int32_t layer = kAllLayers[i];
    // Read before the layer is zeroed, otherwise savedLayerSpeed would report 0.
    savedLayerSpeeds_[layer] = model->getMotionSpeed(layer);
    model->setMotionSpeed(layer, 0.0f);
  }
  if (!inPlace) {
    setFacialFlag2(false);
    setFacialFlag1(false);
  } else if (!pauseMotion_.empty()) {
    // Runs after the loop because layer 0 has just been frozen; the pause motion is started there
    // with its own speed of 1, looping and forced.
    playMotion(0, 1.0f, pauseMotion_.c_str(), 0.0f, 1.0f, 0.0f, -1.0f, true, true);
  }
}

void Event3dActor::resume(std::uint32_t flags) {
  // The layer speeds stay as they are: the cut's actions restart the
  // motions they own.
  if ((flags & kPauseInPlace) != 0) return;
  setFacialFlag2(true);
  setFacialFlag1(true);
}

void Event3dActor::setMotionFrame(std::int32_t layer, float frame) {
  if (AnimatedModel* model = getModel()) model->setMotionFrame(layer, frame);
}

void Event3dActor::setMotionSpeed(std::int32_t layer, float speed) {
  if (AnimatedModel* model = getModel()) model->setMotionSpeed(layer, speed);
}

void Event3dActor::setRimColor(const Vector4& colour) {
  if (AnimatedModel* model = getModel()) model->setModelLight(colour);
}

void Event3dActor::setRimIntensity(float intensity) {
  if (AnimatedModel* model = getModel()) model->setModelLightIntensity(intensity);
}

void Event3dActor::setMaterialColor(const Vector4& colour) {
  if (AnimatedModel* model = getModel()) model->setModelColour(colour.x, colour.y, colour.z);
}

void Event3dActor::setGlowColor(const Vector4& colour) {
  if (AnimatedModel* model = getModel()) model->setModelEmission(colour);
}

Event3dActor::Vector4 Event3dActor::getRimColor() const {
  const AnimatedModel* model = getModelConst();
  return model ? model->getModelLight() : Vector4{};
}

float Event3dActor::getRimIntensity() const {
  const AnimatedModel* model = getModelConst();
  return model ? model->getModelLightIntensity() : 0.0f;
}

void Event3dActor::getMaterialColor(Vector4& out) const {
  if (const AnimatedModel* model = getModelConst()) out = model->getModelColour();
}

void Event3dActor::getGlowColor(Vector4& out) const {
  if (const AnimatedModel* model = getModelConst()) out = model->getModelEmission();
}

void Event3dActor::setNodeVisible(const char* node, bool visible) {
  if (AnimatedModel* model = getModel()) model->model().setVisibilitySwitchByName(node, visible);
}

bool Event3dActor::isNodeVisible(const char* node) const {
  const AnimatedModel* model = getModelConst();
  // False can mean a hidden node or no model at all; callers cannot tell the two apart.
  return model && model->model().visibilitySwitchState(node);
}

void Event3dActor::stopEffect(std::int32_t id, bool atOnce) {
  // The flag is inverted on the way: the manager is told whether to fade out, so atOnce true
  // becomes false.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, id, !atOnce);
}

void Event3dActor::onEventStart() {
  // Taken over before the captures, so the colours saved below are those the actor has afterwards.
  // Without a model the saved material colour keeps its earlier value, initially white, and the
  // rim values become zero.
  takeOver();
  setVisible(false);
  sequenceState_ = 0;
  getMaterialColor(savedMaterialColor_);
  getGlowColor(savedGlowColor_);
  savedRimColor_ = getRimColor();
  savedRimIntensity_ = getRimIntensity();
}

void Event3dActor::onEventEnd() {
  // Hidden first: what giveBack puts back (a borrowed character's own
  // visibility) stays.
  sequenceState_ = -1;
  setVisible(false);
  giveBack();
  setMaterialColor(savedMaterialColor_);
  setGlowColor(savedGlowColor_);
  setRimColor(savedRimColor_);
  setRimIntensity(savedRimIntensity_);
}

void Event3dActor::playLayerMotion(const char* name, std::int32_t layer, float blend, float poseBlendTime,
                                   float speed, float firstFrame, float lastFrame, bool force, bool loop) {
  // The two bools change places here: playMotion takes loop before force. A mix-up would compile
  // without a warning.
  playMotion(layer, blend, name, poseBlendTime, speed, firstFrame, lastFrame, loop, force);
}

void Event3dActor::playAdditiveMotion(const char* name, float blend, float poseBlendTime, float speed,
                                      float firstFrame, float lastFrame, bool loop, bool force) {
  playMotion(kAdditiveLayer, blend, name, poseBlendTime, speed, firstFrame, lastFrame, loop, force);
}

void Event3dActor::stopModelMotion(std::int32_t layer) {
  // Goes straight to the model and not through the virtual stopMotion, which does nothing in the
  // base.
  if (AnimatedModel* model = getModel()) model->stopMotion(layer);
}

void Event3dActor::setModelLayerWeight(std::int32_t layer, float weight) {
  if (AnimatedModel* model = getModel()) model->setLayerWeight(layer, weight);
}

namespace {

// The pool's entry of an effect name, its extension dropped.
bool findPoolEffect(const char* effect, EffectPool::Found& found) {
  // An entry without a container counts as not found, so callers may use found.container without a
  // test once this returns true.
  const EffectPool* pool = EffectPool::getInstance();
  ovn::SimpleString name;
  Event3dManager::makeResourceName(4, name, ovn::SimpleString(effect ? effect : ""));
  return pool && pool->findByName(name.c_str(), found) && found.container;
}

// The offsets placed at a node of model (null node: its world matrix); a
// node the model lacks leaves them as they are.
void placeAtNode(AnimatedModel* model, const char* node, ovn::math::Vector4& position,
                 ovn::math::Vector4& rotation) {
  if (!model) return;
  ovn::math::Vector4 at;
  ovn::math::Vector4 angles;
  if (!getJointPose(model, node, at, angles)) return;
  // The offset is turned by the node's angles and then moved to the node: with the node at (10, 0,
  // 0) turned half a circle about y, an offset of (1, 0, 0) lands at (9, 0, 0). The angles are
  // then added component by component, not composed as rotations.
  position = at + ovn::math::transform3x3(position, ovn::math::makeRotationFromAngles(angles));
  position.w = 1.0f;
  rotation = rotation + angles;
}

}  // namespace

std::int32_t Event3dActor::playEffectAtNode(const char* effect, const char* node, const Vector4& position,
                                            const Vector4& rotation, float /*firstFrame*/, bool /*oneShot*/) {
  // Copies, because placeAtNode changes its arguments in place. When there is no model or no such
  // node they stay as given, and the offsets serve as the final position and angles.
  Vector4 at = position;
  Vector4 turn = rotation;
  placeAtNode(getModel(), node, at, turn);
  return playPoolEffect(effect, at, turn, 1.0f);
}

std::int32_t Event3dActor::playPoolEffect(const char* effect, const Vector4& position, const Vector4& rotation,
                                          float scale) {
  EffectPool::Found found;
  if (!findPoolEffect(effect, found)) return -1;
  const float atValues[4] = {position.x, position.y, position.z, position.w};
  const float turnValues[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
  // The actor passed here is the one stopEffect and moveEffectToNode name to the effect manager
  // along with the returned id.
  return found.container->playWithOffset(static_cast<std::uint32_t>(found.index), this, nullptr, atValues,
                                         turnValues, scale, 0, EffectFileContainer::kPlaySound, 1.0f, -1, -1);
}

void Event3dActor::moveEffectToNode(std::int32_t id, const char* node, const Vector4& position,
                                    const Vector4& rotation) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  // Starts from the given offsets on each call, not from where the effect is now, so repeated
  // calls follow the node without adding up.
  Vector4 at = position;
  Vector4 turn = rotation;
  placeAtNode(getModel(), node, at, turn);
  effects->setPosition(this, id, at);
  effects->setRotation(this, id, turn);
}

bool Event3dActor::isEffectLooping(const char* effect) const {
  EffectPool::Found found;
  return findPoolEffect(effect, found) && found.container->isLooping(found.index);
}

std::int32_t Event3dActor::findModelJoint(const char* joint) {
  AnimatedModel* model = getModel();
  // A null name is no joint here, unlike in getJointPose, where it selects the model's world
  // matrix.
  if (!model || !model->controller() || !joint) return -1;
  return model->controller()->findJoint(joint);
}

bool Event3dActor::getModelJointPosition(const char* joint, Vector4& out) {
  // An unknown joint gives index -1, which getModelJointMatrix turns into null, so one test covers
  // a missing model, controller and joint.
  const Matrix4* matrix = getModelJointMatrix(findModelJoint(joint));
  if (!matrix) return false;
  out = matrix->row[3];
  out.w = 0.0f;
  return true;
}

const Event3dActor::Matrix4* Event3dActor::getModelJointMatrix(std::int32_t index) {
  AnimatedModel* model = getModel();
  // Only negative indices are stopped here; one past the last joint is left to the controller.
  if (!model || !model->controller() || index < 0) return nullptr;
  return model->controller()->getJointMatrix(index);
}

const jux::animation::JointRecord* Event3dActor::getModelJointRecord(std::int32_t index) {
  AnimatedModel* model = getModel();
  if (!model || !model->controller() || index < 0) return nullptr;
  return model->controller()->getJointInfo(index);
}

}  // namespace vask
