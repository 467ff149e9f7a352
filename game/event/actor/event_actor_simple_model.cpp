/*
 * Drives a character model for an event: binding, motions, gaze, circle walks, effects and the
 * return to normal play. bind finds the character or creates a mob, setup waits until the model is
 * ready, onEventStart turns event mode on, update advances the motions and the walk, and finish
 * undoes the event's settings. currentMotion_ and idleMotion_ link the motion methods: update
 * falls back to the idle once the current motion has ended. Calls reach the character through
 * getCharacter or object, which give null once it is removed.
 */
#include "game/event/actor/event_actor_simple_model.h"

#include <cmath>
#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/effect_request.h"
#include "game/actor/event_state_requests.h"
#include "game/actor/model_fade_component.h"
#include "game/actor/state_base.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/database/motion_table.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/service/event_config_file.h"
#include "game/resource/animated_model.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/battle_state.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr float kHalfPi = 1.5707964f;
constexpr const char* kRootJoint = "N_ALL";
constexpr std::uint32_t kDeadState = 50;
constexpr std::int32_t kCameraKind = 6;
constexpr const char* kEventIdle = "SV_EV_IDL2_L";
constexpr const char* kIdleCorrection = "SV_AD_COR_";

jux::animation::AnimationController* controllerOf(AnimatedModel* model) {
  return model ? model->controller() : nullptr;
}

// v turned about y by angle (the quaternion (0, sin(a/2), 0, cos(a/2))).
Vector4 turnAboutY(const Vector4& v, float angle) {
  // A quaternion holds half the angle: a quarter turn of 1.5708 gives sin and cos of 0.7854, about
  // 0.7071 each.
  const float half = angle * 0.5f;
  const Matrix4 turn = ovn::math::matrixFromQuaternion(Vector4{0.0f, std::sin(half), 0.0f, std::cos(half)});
  return ovn::math::transform3x3(v, turn);
}

// The gadget that marks the centre of the area holding actor: the first of
// the gadget group of its area (a name id; without one, the area the area
// loader finds at its position). Null when any of them is missing.
const ActorBase* areaCentreGadget(const ActorBase& actor) {
  std::uint32_t areaId = static_cast<std::uint32_t>(actor.getAreaId());
  // -1 means the actor has no area of its own; the cast value above is then replaced by the name
  // id of the area at its position.
  if (actor.getAreaId() == -1) {
    const AreaLoader* loader = AreaLoader::instance();
    const std::int32_t index = loader ? loader->findAreaAt(actor.getPosition(), 1.0f) : -1;
    if (index < 0) return nullptr;
    areaId = loader->getAreaNameId(index);
  }
  const GadgetManager* gadgets = GadgetManager::getInstance();
  const GadgetGroup* group = gadgets ? gadgets->findGroup(areaId) : nullptr;
  if (!group) return nullptr;
  const GadgetGroup::GadgetList list = group->getGadgets();
  return list.count() > 0 ? static_cast<const ActorBase*>(list[0]) : nullptr;
}

bool isPlayingAnywhere(const AnimatedModel& model, std::int32_t motion) {
  for (std::int32_t layer = 0; layer < AnimatedModel::kLayerCount; ++layer) {
    if (model.isLayerPlaying(layer) && model.getMotionId(layer) == motion) return true;
  }
  return false;
}

}  // namespace

EventActorSimpleModel::EventActorSimpleModel(std::int32_t kind, const char* name)
    : EventActorObjectBase(kind, name, -1) {}

// Kind 2 is the one kind for which bind creates a character when none is found, using this
// character id.
EventActorSimpleModel::EventActorSimpleModel(const char* name, std::int32_t charaId)
    : EventActorObjectBase(2, name, -1), spawnCharaId_(charaId) {}

EventActorSimpleModel::~EventActorSimpleModel() {
  // Only a mob that bind created is removed; a character found in the world is not this actor's to
  // destroy. The handle is released last because getCharacter needs it.
  if (spawned_) {
    ActorManager* manager = ActorManager::getInstance();
    if (ActorSimpleModel* mob = getCharacter(); mob && manager) manager->removeActor(mob);
  }
  object_.release();
}

ActorSimpleModel* EventActorSimpleModel::getCharacter() const {
  ActorBase* actor = object();
  // The class bit guards the static_cast: an actor without it is alive and valid, yet yields null
  // here, so the model operations skip it.
  if (!actor || (actor->getClassBits() & ActorBase::kClassModel) == 0) return nullptr;
  return static_cast<ActorSimpleModel*>(actor);
}

// Searches in order of preference, and the first hit settles the kind: 0 for a hero or the player,
// 1 for an enemy, 2 for a mob. The index plays no part. Without a hit the kind is -1 and the
// result null, which bind uses to leave its own kind alone.
ActorBase* EventActorSimpleModel::resolveCharacter(std::uint32_t nameId, std::int32_t, std::int32_t* kindOut) {
  std::int32_t kind = -1;
  ActorBase* found = nullptr;
  if (const ActorManager* manager = ActorManager::getInstance()) {
    // Function statics: each name is hashed once, on the first call that finds a manager.
    static const std::uint32_t playerId = ovn::crc32String("PLAYER");
    static const std::uint32_t playerMobId = ovn::crc32String(kPlayerMobName);
    if (nameId == playerId) {
      // For the name PLAYER this mob wins over the player's own actor and is reported as kind 0
      // although it sits in the mob category.
      found = manager->findActorByNameHash(ActorBase::kCategoryMob, playerMobId);
      if (found) kind = 0;
    }
    if (!found) {
      found = manager->findHeroOrEnemyByNameHash(nameId, false);
      if (found) kind = (found->getClassBits() & ActorBase::kClassHero) ? 0 : 1;
    }
    // The factory names the player's own hero "PLAYER": that name is the
    // game's player wherever no character carries it.
    if (!found && nameId == playerId) {
      found = manager->getPlayerActor(false);
      if (found) kind = 0;
    }
    if (!found) {
      found = manager->findActorByNameHash(ActorBase::kCategoryMob, nameId);
      if (found) kind = 2;
    }
  }
  if (kindOut) *kindOut = kind;
  return found;
}

void EventActorSimpleModel::bind() {
  ActorManager* manager = ActorManager::getInstance();
  ActorBase* found = nullptr;
  switch (kind_) {
    case 0: found = resolveCharacter(nameId_, index_, nullptr); break;
    case 1:
      if (manager) found = manager->findHeroOrEnemyByNameHash(nameId_, true);
      break;
    case 2:
      if (!manager) break;
      found = manager->findActorByNameHash(ActorBase::kCategoryMob, nameId_);
      if (!found) {
        // Set even when creation fails; the destructor and setup test for the character as well,
        // so a failed spawn then has nothing to remove or start.
        spawned_ = 1;
        ovn::WeakHandle made;
        manager->createMobForChara(made, name_.c_str(), spawnCharaId_, spawnValue_, 1, nullptr, 0);
        found = made.isAlive() ? made.get<ActorBase>() : nullptr;
      }
      break;
    case 14: {
      std::int32_t kind = -1;
      found = resolveCharacter(nameId_, index_, &kind);
      // Kind 14 accepts a character of any kind and is narrowed to the kind found, which a later
      // bind and matches then use. It stays 14 after a failed search, so bind can try again.
      if (kind != -1) kind_ = kind;
      break;
    }
    default: break;
  }
  if (found) object_ = found->getSelfHandle();
}

bool EventActorSimpleModel::setup() {
  if (ready_) return true;
  ActorSimpleModel* character = getCharacter();
  // Returns true without setting ready_, so a character bound later is still checked.
  if (!character) return true;
  if ((character->getFlags2() & ActorSimpleModel::kSetupDone) == 0) return false;
  if (spawned_) {
    // Activation comes first because setVisible(false) deactivates an actor whose active flag is
    // clear. The new mob then stays hidden until setVisible(true).
    character->setActive(true);
    setVisible(false);
    character->restartPhysicsSettling();
  }
  ready_ = 1;
  return true;
}

void EventActorSimpleModel::onCameraCut() {
  if (currentMotion_.empty()) playIdleMotion();
}

void EventActorSimpleModel::update(float dt) {
  EventActor::update(dt);
  // An ended motion gives way to the idle. The idle itself is excluded, since playIdleMotion would
  // return at once for it.
  if (!currentMotion_.empty() && !currentMotion_.equals(idleMotion_.c_str()) &&
      !isMotionPlaying(currentMotion_.c_str())) {
    playIdleMotion();
  }
  if (circleActive_) {
    stepCircle(dt);
    // Position goes through setPosition so that the enemy area follows the walk.
    setPosition(circlePosition_, 0.0f);
    // A walk of speed 0 has no direction: the character keeps its own
    // rotation rather than the walk's zero result.
    if (circleSpeed_ != 0.0f) setRotation(circleRotation_, true);
    setMotionSpeed(0, circleMotionRate_);
  }
  if (getCharaId() == 1) correctEventIdle();
}

void EventActorSimpleModel::stepCircle(float dt) {
  // The angle is measured from the start offset and grows without wrapping: at circleSpeed_ 0.5
  // and dt 0.1, each step adds 0.05 radians. Turning the original offset each time keeps rounding
  // errors from building up in the radius.
  circleAngle_ += dt * circleSpeed_;
  const Vector4 turned = turnAboutY(circleOffset_, circleAngle_);
  circlePosition_ = Vector4{circleCentre_.x + turned.x, circleCentre_.y + turned.y, circleCentre_.z + turned.z,
                            circleCentre_.w + turned.w};
  if (circleSpeed_ == 0.0f) return;
  // A quarter turn from the radius gives the tangent, and the sign of the speed picks the way
  // round, so the character faces where it walks.
  Vector4 direction = turnAboutY(turned, circleSpeed_ > 0.0f ? kHalfPi : -kHalfPi);
  ovn::math::directionToAngles(direction);
  circleRotation_ = direction;
}

void EventActorSimpleModel::correctEventIdle() {
  AnimatedModel* model = getAnimatedModel(-1);
  if (!model) return;
  const std::int32_t idle = MotionTable::findIndex(kEventIdle);
  const std::int32_t correction = MotionTable::findIndex(kIdleCorrection);
  // A missing motion gives a negative index, which must not be searched for or played.
  if (idle < 0 || correction < 0) return;
  const bool idlePlays = isPlayingAnywhere(*model, idle);
  const bool correctionPlays = isPlayingAnywhere(*model, correction);
  // The correction follows the idle: it starts when the idle plays alone and stops when it is left
  // alone. When both or neither play, nothing changes, so the call can run on each update without
  // restarting it.
  if (idlePlays && !correctionPlays) {
    model->playMotion(kFirstAdditionalLayer, correction, 1.0f, 0.0f, -1.0f, true, false);
  } else if (!idlePlays && correctionPlays) {
    model->stopMotion(kFirstAdditionalLayer);
  }
}

bool EventActorSimpleModel::finish() {
  // These steps need the actor; the calls below the block test for the character themselves, so
  // they may run without one.
  if (isValid()) {
    if (AnimatedModel* model = getAnimatedModel(-1)) {
      for (std::int32_t i = 0; i < kAdditionalLayerCount; ++i) model->stopMotion(kFirstAdditionalLayer + i);
    }
    playIdleMotion();
    const ActorBase* actor = object();
    // An actor with the mob bit is hidden when the event ends; others keep their visibility.
    if (actor && (actor->getClassBits() & ActorBase::kClassMob)) setVisible(false);
    setGravity(true);
    setEnableCollision(true);
  }
  eyeAimControlOff(0.0f);
  sightControlOff(0.0f);
  setEventMode(false, -1);
  return true;
}

bool EventActorSimpleModel::matches(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const {
  if (kind == kind_ && nameId == nameId_ && index == index_) return true;
  if (kind != 0 && kind != 1 && kind != 2 && kind != 14) return false;
  if (nameId == nameId_) return true;
  // Two names can mean one character, such as PLAYER and the hero's own name, so both are resolved
  // and the actors compared. asked must not be null, or two unknown names would match each other.
  const ActorBase* asked = resolveCharacter(nameId, index, nullptr);
  return asked && asked == resolveCharacter(nameId_, index_, nullptr);
}

void EventActorSimpleModel::setVisible(bool visible) {
  EventActorObjectBase::setVisible(visible);
  ActorSimpleModel* character = isValid() ? getCharacter() : nullptr;
  if (!character) return;
  // The player is never suspended here, only hidden with collision and physics off.
  if (!character->hasActorFlag(ActorBase::kActorPlayer)) {
    if (visible) {
      character->resume();
    } else {
      character->suspend();
    }
  }
  character->setCollisionEnabled(visible);
  character->setPhysicsOff(!visible, -1);
  // Only an actor without the active flag is touched: showing it activates it, while hiding an
  // active one leaves it active.
  if (!character->hasActorFlag(ActorBase::kActorActive)) character->setActive(visible);
}

EventActor::Vector4 EventActorSimpleModel::getNodePosition(const char* node) const {
  const ActorBase* actor = object();
  // The area centre is not a joint, so it is handled before the model lookup and works for an
  // actor without a model.
  if (node && actor && std::strcmp(node, EventActorSimpleModel::kAreaCentreNode) == 0) {
    const ActorBase* centre = areaCentreGadget(*actor);
    return centre ? centre->getPosition() : Vector4{};
  }
  AnimatedModel* model = getAnimatedModel(-1);
  jux::animation::AnimationController* controller = controllerOf(model);
  if (!node || !actor || !controller) return {};
  const std::int32_t joint = controller->findJoint(node);
  const Matrix4* jointMatrix = controller->getJointMatrix(joint);
  if (!jointMatrix) return {};
  const Matrix4* root = controller->getJointMatrix(controller->findJoint(kRootJoint));
  const Vector4 rootAt = root ? root->row[3] : Vector4{};
  // Measured from the root joint, which takes out the motion's own displacement: a joint at (1, 3,
  // 0) with the root at (1, 1, 0) leaves (0, 2, 0). Without a root joint the joint's own position
  // is used.
  const Vector4 offset{jointMatrix->row[3].x - rootAt.x, jointMatrix->row[3].y - rootAt.y,
                       jointMatrix->row[3].z - rootAt.z, 1.0f};
  Vector4 angles = actor->getRotation();
  if (root) {
    const Vector4 rootAngles = ovn::math::matrixToEulerAngles(*root);
    // The root's angles are taken off the actor's axis by axis: an actor at y 1.5 with the root at
    // y 0.5 turns the offset by 1.0.
    angles = Vector4{angles.x - rootAngles.x, angles.y - rootAngles.y, angles.z - rootAngles.z, 0.0f};
  }
  const Vector4 turned = ovn::math::transform3x3(offset, ovn::math::makeRotationFromAngles(angles));
  const Vector4 at = actor->getPosition();
  return Vector4{at.x + turned.x, at.y + turned.y, at.z + turned.z, at.w};
}

EventActor::Vector4 EventActorSimpleModel::getNodeRotation(const char* node) const {
  const ActorBase* actor = object();
  if (node && actor && std::strcmp(node, EventActorSimpleModel::kAreaCentreNode) == 0) {
    const ActorBase* centre = areaCentreGadget(*actor);
    return centre ? centre->getRotation() : Vector4{};
  }
  const Matrix4* joint = findNode(node);
  return joint ? ovn::math::matrixToEulerAngles(*joint) : Vector4{};
}

const EventActor::Matrix4* EventActorSimpleModel::findNode(const char* node) const {
  jux::animation::AnimationController* controller = controllerOf(getAnimatedModel(-1));
  if (!node || !controller) return nullptr;
  return controller->getJointMatrix(controller->findJoint(node));
}

bool EventActorSimpleModel::hasNode(const char* node) const {
  const jux::animation::AnimationController* controller = controllerOf(getAnimatedModel(-1));
  return node && controller && controller->findJoint(node) >= 0;
}

std::int32_t EventActorSimpleModel::getCharaId() const {
  const ActorBase* actor = object();
  return actor ? actor->getCharaId() : -1;
}

std::int32_t EventActorSimpleModel::getModelPattern() const {
  const ActorBase* actor = object();
  return actor ? actor->getModelSlot() : -1;
}

AnimatedModel* EventActorSimpleModel::getAnimatedModel(std::int32_t slot) const {
  ActorSimpleModel* character = getCharacter();
  return character ? character->getModel(slot) : nullptr;
}

void EventActorSimpleModel::sightControlOn(float blend, const EventActor* target, const char* node,
                                           const Vector4& offset, std::int32_t mode) {
  // The base call runs even without a character or target; only the model's part is skipped then.
  EventActor::sightControlOn(blend, target, node, offset, mode);
  ActorSimpleModel* character = getCharacter();
  if (!character || !target) return;
  if (target->kind() == kCameraKind) {
    character->startLookAtCamera(blend, offset, mode);
    return;
  }
  // wrapsObject is what permits the cast below: EventActorObjectBase sets it in its constructor,
  // while a place such as WORLD has no handle to follow.
  if (!target->wrapsObject()) return;
  const ovn::WeakHandle handle = static_cast<const EventActorObjectBase*>(target)->getObjectHandleConst();
  character->startLookAtActor(blend, handle, node, offset, 0, mode);
}

void EventActorSimpleModel::sightControlOff(float blend) {
  EventActor::sightControlOff(blend);
  ActorSimpleModel* character = getCharacter();
  if (!character) return;
  character->releaseLookAt(blend);
  character->restoreSightJoints();
}

void EventActorSimpleModel::setSightJoint(std::int32_t mode) {
  ActorSimpleModel* character = getCharacter();
  if (!character) return;
  if (mode == 0) {
    character->restoreSightJoints();
    return;
  }
  if (mode != 1) return;
  // Mode 1 replaces the sight joints rather than adding to them, hence the clear before the new
  // joint is set.
  character->clearSightJoints();
  std::uint32_t joint = ovn::crc32String("Head");
  if (const EventManager* manager = EventManager::getInstance()) {
    const EventConfigCharacter* config =
        manager->findCharaConfig(character->getCharaId(), character->getControllerKind(), 0);
    // A head node in the character's configuration overrides Head; an id of 0 means none is given.
    if (config && config->headNodeName != 0) joint = config->headNodeName;
  }
  character->setSightJoint(joint, 1.0f, 1.0f, 0.0f);
}

ovn::WeakHandle EventActorSimpleModel::getTargetHandle() const {
  const ActorSimpleModel* character = getCharacter();
  return character ? character->getTargetRef() : ovn::WeakHandle{};
}

void EventActorSimpleModel::setCircleWalk(const Vector4& centre, const Vector4& start, float speed, float rate) {
  circleCentre_ = centre;
  circleOffset_ = Vector4{start.x - centre.x, start.y - centre.y, start.z - centre.z, start.w - centre.w};
  // The rate scales both the walk and its motion so that the steps keep pace: speed 0.5 at rate 2
  // turns at 1.0 radian per time unit with the motion at rate 2.
  circleSpeed_ = speed * rate;
  circleAngle_ = 0.0f;
  circlePosition_ = Vector4{};
  circleRotation_ = Vector4{};
  circleMotionRate_ = rate;
}

void EventActorSimpleModel::startCircleWalk(const char* motion) {
  // A second start is ignored, its motion included. setCircleWalk has to come first, since the
  // walk uses the centre, offset and speed it stores.
  if (circleActive_) return;
  circleActive_ = 1;
  playMotion(motion);
}

void EventActorSimpleModel::stopCircleWalk() {
  if (!circleActive_) return;
  circleActive_ = 0;
  playIdleMotion();
}

void EventActorSimpleModel::playMotion(const char* name) {
  const ActorBase* actor = object();
  MotionCommandRuntime* commands = actor ? actor->getMotionCommand() : nullptr;
  if (!commands || !name) return;
  // Recorded only when the command accepts the name, so a refused one leaves currentMotion_ naming
  // the earlier motion.
  if (commands->playByName(name, 0, true, false)) currentMotion_.assignCStr(name);
}

void EventActorSimpleModel::playIdleMotion() {
  if (!isValid()) return;
  // Goes by the recorded name, not by what is playing: when the idle is already current it is not
  // restarted.
  if (currentMotion_.equals(idleMotion_.c_str())) return;
  const ovn::SimpleString idle = idleMotion_;
  playMotion(idle.c_str());
}

bool EventActorSimpleModel::isMotionPlaying(const char* name) const {
  const ActorBase* actor = object();
  const MotionCommandRuntime* commands = actor ? actor->getMotionCommand() : nullptr;
  return commands && name && commands->isPlayingList(name);
}

bool EventActorSimpleModel::hasMotionCommand(const char* name) const {
  const ActorBase* actor = object();
  const MotionCommandRuntime* commands = actor ? actor->getMotionCommand() : nullptr;
  return commands && name && commands->rowHasList(ovn::crc32String(name), 0);
}

void EventActorSimpleModel::setMotionSpeed(std::int32_t layer, float rate) {
  if (AnimatedModel* model = getAnimatedModel(-1)) model->setMotionSpeed(layer, rate);
}

EventActor::Matrix4 EventActorSimpleModel::getMatrix() const {
  const ActorBase* actor = object();
  if (!actor || !getAnimatedModel(-1)) return ovn::math::matrixIdentity();
  Matrix4 m = ovn::math::makeRotationFromAngles(actor->getRotation());
  const Vector4& at = actor->getPosition();
  // w is 1 so that the row acts as a translation; no scale enters the matrix, which getModelScale
  // gives separately.
  m.row[3] = Vector4{at.x, at.y, at.z, 1.0f};
  return m;
}

void EventActorSimpleModel::resetPhysics() {
  if (ActorSimpleModel* character = getCharacter()) character->restartPhysicsSettling();
}

void EventActorSimpleModel::disablePhysics(bool disabled) {
  if (ActorSimpleModel* character = getCharacter()) character->setPhysicsOff(disabled, -1);
}

EventActor::Vector4 EventActorSimpleModel::getModelScale() const {
  ActorSimpleModel* character = getCharacter();
  const ActorSimpleModel::modelPattern* slot = character ? character->slotAt(-1) : nullptr;
  return slot ? slot->scale : Vector4{1.0f, 1.0f, 1.0f, 0.0f};
}

void EventActorSimpleModel::playAdditionalMotion(const char* name, float blend, std::int32_t layer) {
  AnimatedModel* model = getCharacter() ? getAnimatedModel(-1) : nullptr;
  if (!model || !name) return;
  const std::int32_t motion = MotionTable::findIndex(name);
  std::int32_t target = -1;
  // A layer from 0 up to kAdditionalLayerCount - 1 counts from kFirstAdditionalLayer. -1 takes the
  // first one that is not playing; if each is busy, target stays -1 and nothing starts.
  if (layer >= 0 && layer < kAdditionalLayerCount) {
    target = kFirstAdditionalLayer + layer;
  } else if (layer == -1) {
    for (std::int32_t i = 0; i < kAdditionalLayerCount && target < 0; ++i) {
      if (!model->isLayerPlaying(kFirstAdditionalLayer + i)) target = kFirstAdditionalLayer + i;
    }
  }
  if (motion < 0 || target < 0) return;
  if (model->isLayerPlaying(target)) model->stopMotion(target);
  model->playMotion(target, motion, blend, 0.0f, -1.0f, false, false);
}

void EventActorSimpleModel::stopAdditionalMotion(std::int32_t layer) {
  AnimatedModel* model = getAnimatedModel(-1);
  if (!model) return;
  if (layer >= 0 && layer < kAdditionalLayerCount) {
    model->stopMotion(kFirstAdditionalLayer + layer);
  } else if (layer == -1) {
    // -1 means every additional layer here, where playAdditionalMotion reads it as any free one.
    for (std::int32_t i = 0; i < kAdditionalLayerCount; ++i) model->stopMotion(kFirstAdditionalLayer + i);
  }
}

void EventActorSimpleModel::setEnableCollision(bool on) {
  if (ActorSimpleModel* character = getCharacter()) character->setCollisionEnabled(on);
}

void EventActorSimpleModel::setCampColor(bool on) {
  ActorSimpleModel* character = getCharacter();
  if (!character) return;
  const BattleState* battle = BattleState::getInstance();
  const std::int32_t playerCamp = battle ? battle->getPlayerCamp() : 0;
  // On gives the opposing camp and off the player's own: with player camp 0, on yields 1 and off
  // 0; with 1 they swap.
  const std::int32_t camp = on ? (playerCamp == 0 ? 1 : 0) : playerCamp;
  character->setTeam(camp);
  character->applyTint(camp);
}

void EventActorSimpleModel::setModelType(std::int32_t type) {
  ActorSimpleModel* character = getCharacter();
  if (!character || type < 0 || type > 2) return;
  // Types 0 and 1 share slot 0; type 2 shows slot 1.
  character->changeModelSlot(type == 2 ? 1 : 0, true, false);
  // The parts of the slot now shown start again from their rest.
  if (character->isActorActive()) character->resetParts(-1);
}

void EventActorSimpleModel::resetMovement() {
  if (ActorSimpleModel* character = getCharacter()) character->resetMovement();
}

void EventActorSimpleModel::deadStart() {
  if (ActorSimpleModel* character = getCharacter()) character->changeState(kDeadState, true, 0);
}

void EventActorSimpleModel::setWeaponVisible(const char* name, bool visible) {
  ActorSimpleModel* character = getCharacter();
  if (!character || !name) return;
  static const std::uint32_t mainWeapon = ovn::crc32String("MAIN_WEAPON");
  static const std::uint32_t subWeapon = ovn::crc32String("SUB_WEAPON");
  const std::uint32_t id = ovn::crc32String(name);
  if (id == mainWeapon) {
    character->setPartShown(visible, 0);
  } else if (id == subWeapon) {
    character->setPartShown(visible, 1);
  }
}

void EventActorSimpleModel::setWeaponVisibleByIndex(std::int32_t weapon, bool visible, bool throughModel) {
  ActorSimpleModel* character = getCharacter();
  if (!character) return;
  if (throughModel) {
    character->setPartShownById(visible, weapon, -1);
  } else {
    character->setPartShown(visible, weapon);
  }
}

void EventActorSimpleModel::startTalk(std::uint8_t flag, std::int32_t value) {
  ActorSimpleModel* character = getCharacter();
  if (!character) return;
  // Each call starts the talk again; talking_ only keeps the step echo to one line per change.
  character->startTalk(character->getModelSlot(), flag != 0, value);
  if (!talking_) echoStep("event character: %s talks", name().c_str());
  talking_ = true;
}

void EventActorSimpleModel::stopTalk() {
  if (ActorSimpleModel* character = getCharacter()) character->stopMouth();
  if (talking_) echoStep("event character: %s stops talking", name().c_str());
  // Cleared even when the character is gone, so the flag and the echo stay paired.
  talking_ = false;
}

void EventActorSimpleModel::setModelOption(bool on) {
  if (ActorSimpleModel* character = getCharacter()) character->setModelOption(on ? 1 : 0, -1);
}

void EventActorSimpleModel::playAttachedEffect(const char* effect, std::int32_t attach, const Vector4& offset,
                                               const Vector4& direction, std::int32_t part) {
  ActorBase* actor = object();
  if (!actor || !effect) return;
  EffectRequest request;
  request.effect = ovn::crc32String(effect);
  request.attach = attach;
  request.offset = offset;
  request.direction = direction;
  request.part = static_cast<std::uint32_t>(part);
  actor->playAttachedEffect(request);
}

void EventActorSimpleModel::setStatusFlag(std::int32_t item, bool on) {
  if (ActorSimpleModel* character = getCharacter()) character->setStatus(item, !on);
}

void EventActorSimpleModel::onEventStart() { setEventMode(true, -1); }

void EventActorSimpleModel::setGravity(bool on) {
  ActorSimpleModel* character = getCharacter();
  if (CharaMoveCollision* body = character ? character->getMoveCollision() : nullptr) body->setGravityOn(on);
}

bool EventActorSimpleModel::isGravityEnabled() const {
  const ActorSimpleModel* character = getCharacter();
  const CharaMoveCollision* body = character ? character->getMoveCollision() : nullptr;
  return body && body->isGravityOn();
}

void EventActorSimpleModel::setPartsVisible(const char* name, bool visible) {
  ActorBase* actor = object();
  if (actor && name) actor->setModelSwitchByName(name, visible);
}

void EventActorSimpleModel::setTransparency(float time, float start, float end) {
  ActorBase* actor = object();
  if (!actor) return;
  auto* fade =
      static_cast<ModelFadeComponent*>(actor->getComponents().find(ModelFadeComponent::kKind, 0));
  // The order differs from this method's own: start and end values first, then the time.
  if (fade) fade->start(start, end, time);
}

bool EventActorSimpleModel::characterQuery() {
  ActorSimpleModel* character = getCharacter();
  return character && character->query();
}

void EventActorSimpleModel::changeFace(std::int32_t face) {
  ActorSimpleModel* character = getCharacter();
  // Faces are set for heroes and mobs only; an actor with neither bit is left alone.
  if (!character || (character->getClassBits() & (ActorBase::kClassHero | ActorBase::kClassMob)) == 0) return;
  character->setExpression(face, 1.0f);
}

void EventActorSimpleModel::floatDamageStart(const Vector4& point, float speed, std::int32_t gravity,
                                             std::int32_t motionSpeed) {
  if (ActorSimpleModel* character = getCharacter()) enterEventFloatDamage(*character, point, speed, gravity, motionSpeed);
}

void EventActorSimpleModel::eventFloatDamage(const Vector4& source, float upward, float backward, float gravity) {
  ActorSimpleModel* character = isValid() ? getCharacter() : nullptr;
  StateBase* state = character ? character->findState(kEventFloatDamageState) : nullptr;
  auto* request = state ? static_cast<EventFloatRequest*>(state->getWork()) : nullptr;
  if (!request) return;
  // The request is filled before changeState, so that the values are in place when the state is
  // entered.
  request->sourcePosition = source;
  // Upward goes to y and backward to z: 3 and 2 give (0, 3, 2, 0).
  request->launchVelocity = Vector4{0.0f, upward, backward, 0.0f};
  request->gravity = gravity;
  request->yawOffset = 0.0f;
  request->motionSpeed = 1.0f;
  character->changeState(kEventFloatDamageState, true, 0);
}

void EventActorSimpleModel::setEventMode(bool on, std::int32_t value) {
  ActorSimpleModel* character = getCharacter();
  if (!character) return;
  character->setEventMode(on, value);
  // Both switches move together, so leaving event mode also undoes the weapon mode.
  character->setEventWeaponMode(2, on);
}

void EventActorSimpleModel::eyeAimControlOn(float time, const EventActor* target, const char* node,
                                            const Vector4& offset, std::int32_t option) {
  ActorSimpleModel* character = getCharacter();
  // Unlike sightControlOn, a camera target is refused here: the eyes can follow only a wrapped
  // actor's handle.
  if (!character || !target || target->kind() == kCameraKind || !target->wrapsObject()) return;
  const ovn::WeakHandle handle = static_cast<const EventActorObjectBase*>(target)->getObjectHandleConst();
  character->lookAtFace(handle, node, offset, static_cast<std::uint32_t>(option), time);
}

void EventActorSimpleModel::removeFromEnemyTargets() {
  const ActorBase* actor = object();
  EnemyManager* enemies = EnemyManager::getInstance();
  // Removal goes by name hash, not by handle, so it is the name that decides which entries go.
  if (actor && enemies) enemies->removeTargetsByName(actor->getNameHash());
}

void EventActorSimpleModel::eyeAimControlOff(float speed) {
  if (ActorSimpleModel* character = getCharacter()) character->stopEyeLook(speed);
}

}  // namespace vask
