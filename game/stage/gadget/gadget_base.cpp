/*
 * Carries a gadget from its record to the screen. readRecordHead finds the database row and the
 * local placement, query then loads what the row names one step per call, and setUpPlacement moves
 * the gadget into the world under its group. Each frame execute steps commands, collision and
 * fade, postExecute rebuilds the model matrix after a change, and draw repeats the area test
 * before showing anything. The group and the managers are looked up at each use, so their absence
 * is an ordinary case throughout.
 */
#include "game/stage/gadget/gadget_base.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/boot_pools.h"
#include "engine/app/config.h"
#include "engine/app/motion_command_container.h"
#include "engine/core/byte_order.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/effect_request.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/database/gadget_db.h"
#include "game/database/motion_table.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/gadget/gadget_collision.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_kind.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/gadget/gadget_occlusion.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {
// Shared by all gadgets. While it is null, query attaches no motion command runtime, which is why
// users of getMotionCommand() test for null.
GadgetBase::MotionCommandMaker gMotionCommandMaker = nullptr;
}  // namespace

void GadgetBase::setMotionCommandMaker(MotionCommandMaker make) { gMotionCommandMaker = make; }

GadgetBase::GadgetBase(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                       std::uint32_t dataId)
    : ActorBase(parent, name, category), groupId_(groupId), dataId_(dataId), motionSetHandle_(&MotionTable::findIndex) {
  // Identity means that a gadget without a group keeps its local placement as its world placement.
  ovn::math::matrixIdentity(parentTransform_);
  setActive(false);
  // asGadget casts on the strength of this bit, so it has to be set for every gadget.
  classBits_ |= kClassGadget;
  team_ = -1;
  onTeamChanged();
}

GadgetBase::~GadgetBase() {
  gadgetData_ = nullptr;
  motionSetHandle_.release(false);
  // The pool may already be gone when the gadget is destroyed, and an id of 0 means that no
  // commands were loaded.
  if (ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance(); pool && motionCommandId_)
    pool->release(motionCommandId_);
}

// A state machine that does at most one step per call and returns true from step 11 on. Without a
// data row it goes 0, 1, 11 and reports done on the third call. The model comes before the motion
// set because bindMotionSet applies the motions to it. Without a model the motion steps are
// skipped, and without a motion set the motion commands are skipped too; both paths rejoin at the
// collision in step 9.
bool GadgetBase::query() {
  switch (loadingStep_) {
    case 0:
      if (gMotionCommandMaker) setMotionCommand(gMotionCommandMaker(*this));
      loadingStep_ = 1;
      return false;
    case 1:
      loadingStep_ = gadgetData_ ? 2 : 11;
      return false;
    case 2:
      registerEffects(gadgetData_->wakeup_effect, 1);
      registerEffects(gadgetData_->wait_effect, 1);
      registerEffects(gadgetData_->break_effect, 1);
      registerEffects(gadgetData_->ext_effect, 1);
      loadingStep_ = 3;
      return false;
    case 3:
      if (!loadModel()) {
        loadingStep_ = 9;
        return false;
      }
      // No motion set means that nothing will animate the joints, so the model can become static,
      // unless keepSkeleton_ forbids it.
      if (!gadgetData_->motion_set_list[0]) markModelStatic();
      loadingStep_ = 4;
      return false;
    case 4:
      // This poll also drives the load, since isModelLoading calls the model's update.
      if (!isModelLoading()) loadingStep_ = 5;
      return false;
    case 5:
      loadingStep_ = loadMotionSet() ? 6 : 9;
      return false;
    case 6:
      if (motionSetHandle_.isLoading()) return false;
      bindMotionSet();
      loadingStep_ = 7;
      return false;
    case 7:
      loadingStep_ = loadMotionCommands() ? 8 : 9;
      return false;
    case 8:
      if (isMotionCommandLoading()) return false;
      if (MotionCommandRuntime* player = getMotionCommand()) player->setContainerId(motionCommandId_);
      loadingStep_ = 9;
      return false;
    case 9:
      loadingStep_ = createCollision() ? 10 : 11;
      return false;
    case 10:
      // The collision is updated once per call until it returns true; a gadget that has lost its
      // collision does not wait.
      if (!collision_ || collision_->update()) loadingStep_ = 11;
      return false;
    default:
      return true;
  }
}

// True means that a load was started, not that it has finished; query polls for the end. The row
// holds the name without its extension.
bool GadgetBase::loadModel() {
  if (!gadgetData_ || !gadgetData_->mdl_name[0]) return false;
  model_ = std::make_shared<AnimatedModel>(kModelFlags | (gadgetData_->shadow ? AnimatedModel::kFlagShadow : 0u));
  model_->load((std::string(gadgetData_->mdl_name) + ".mdl").c_str());
  return true;
}

bool GadgetBase::createCollision() {
  if (!gadgetData_) return false;
  const std::int32_t type = gadgetData_->col_type;
  // A collision of the file type counts only with a file name. Other types must lie in the range
  // from BOX to CUPSULE, and anything else makes query skip step 10.
  const bool named = type == static_cast<std::int32_t>(GadgetCollisionType::FILE) && gadgetData_->col_name[0];
  if (!named && (type < static_cast<std::int32_t>(GadgetCollisionType::BOX) ||
                 type > static_cast<std::int32_t>(GadgetCollisionType::CUPSULE)))
    return false;
  collision_ = std::make_shared<GadgetCollision>(this);
  return true;
}

void GadgetBase::setCollisionEnabled(bool on) {
  if (!collision_) return;
  collision_->setEnabled(on);
  // Recorded only when there is a collision, so a request made before createCollision leaves no
  // trace.
  collisionEnabled_ = on;
}

bool GadgetBase::isCollisionEnabled() const { return collision_ && collision_->isEnabled(); }

bool GadgetBase::loadMotionSet() {
  if (!gadgetData_ || !gadgetData_->motion_set_list[0]) return false;
  motionSetHandle_.load((std::string(kDataFolder) + gadgetData_->motion_set_list).c_str());
  return true;
}

bool GadgetBase::loadMotionCommands() {
  ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  if (!pool || !gadgetData_ || !gadgetData_->motion_command_list[0]) return false;
  motionCommandId_ = pool->load((std::string(kDataFolder) + gadgetData_->motion_command_list).c_str());
  return true;
}

bool GadgetBase::bindMotionSet() {
  if (model_) motionSetHandle_.applyMotions(*model_);
  return true;
}

// Calls update on the model, so it advances the load as well as reporting on it; false without a
// model.
bool GadgetBase::isModelLoading() { return model_ && model_->update(); }

bool GadgetBase::isMotionCommandLoading() const {
  const ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  return pool && motionCommandId_ && pool->isLoading(motionCommandId_);
}

void GadgetBase::markModelStatic() {
  if (model_ && !keepSkeleton_) model_->markStatic();
}

std::int32_t GadgetBase::getDataType() const { return gadgetData_ ? gadgetData_->type : -1; }

std::int32_t GadgetBase::getDataKind() const { return gadgetData_ ? gadgetData_->kind : -1; }

// Parameters are keyed by the CRC-32 of their name. Without a data row the three getters give an
// empty text, 0 and 0.0, so a caller cannot tell a missing row from such a value.
const char* GadgetBase::getParamText(const char* name) const {
  return gadgetData_ ? gadgetData_->paramText(ovn::crc32String(name)) : "";
}

std::int32_t GadgetBase::getParamInt(const char* name) const {
  return gadgetData_ ? gadgetData_->paramInt(ovn::crc32String(name)) : 0;
}

float GadgetBase::getParamFloat(const char* name) const {
  return gadgetData_ ? gadgetData_->paramFloat(ovn::crc32String(name)) : 0.0f;
}

namespace {

// Appends the first characters of part (at most budget, none for a budget
// of 0 or less) reversed; returns how many.
std::int64_t appendReversed(std::string& out, const char* part, std::int64_t budget) {
  // A negative budget becomes 0 here, so a caller may subtract the lengths already used without
  // checking the result.
  const std::int64_t length =
      std::min<std::int64_t>(static_cast<std::int64_t>(std::strlen(part)), std::max<std::int64_t>(budget, 0));
  for (std::int64_t i = length; i > 0; --i) out += part[i - 1];
  return length;
}

// Falls in a straight line: timer 0 gives 1, 0.125 gives 0.625, 0.25 gives 0.25, and from a third
// upwards the clamp holds it at 0. A timer slightly below 0 still gives 1.
float fadeAlpha(float timer) { return std::clamp((1.0f - 4.0f * timer) * 0.75f + 0.25f, 0.0f, 1.0f); }

}  // namespace

// Sets the data row, then builds the actor name from group name, gadget name, counter and data id,
// each reversed. Group "ABC", gadget "box", counter 2 and data id 7 give "CBAxob27". An unknown
// name leaves gadgetData_ null, and query then loads nothing.
void GadgetBase::setGadgetName(const char* name) {
  gadgetName_.assignCStr(name ? name : "");
  const Gadget* database = Gadget::getInstance();
  gadgetData_ = database ? database->findByName(gadgetName_.c_str()) : nullptr;
  ++recordChanges_;
  GadgetGroup* group = getGroup();
  char counter[16];
  std::snprintf(
      counter, sizeof counter, "%u",
      group ? static_cast<std::uint32_t>(group->nextCounter(
                  static_cast<std::int32_t>(ovn::crc32String(gadgetName_.c_str())), static_cast<std::int32_t>(dataId_)))
            : 0u);
  char dataId[16];
  std::snprintf(dataId, sizeof dataId, "%u", dataId_);
  std::string actorName;
  // The limits are running totals of 13, 18, 21 and 31 characters, so a short part leaves room for
  // the next ones. With a group name of 3 characters the gadget name may use 15. A part that is
  // too long keeps its first characters, so counter 1234 with 3 places left becomes "321".
  const std::int64_t c1 = appendReversed(actorName, group ? group->getName() : "NO_GROUP", 13);
  const std::int64_t c2 = appendReversed(actorName, gadgetName_.c_str(), 18 - c1);
  const std::int64_t c3 = appendReversed(actorName, counter, 21 - c1 - c2);
  appendReversed(actorName, dataId, 31 - c1 - c2 - c3);
  setName(actorName.c_str());
}

// Searched by id at each call rather than held, so a group that has been removed shows up as null
// instead of a stale pointer.
GadgetGroup* GadgetBase::getGroup() const {
  GadgetManager* manager = GadgetManager::getInstance();
  return manager ? manager->findGroup(groupId_) : nullptr;
}

void GadgetBase::stepFade(float dt, bool occluding) {
  if (occluding) {
    // The timer can pass either end by part of a step. The next call in the same direction sets it
    // to the exact limit, and fadeAlpha clamps in the meantime.
    fadeTimer_ = fadeTimer_ < kFadeTime ? fadeTimer_ + dt : kFadeTime;
  } else {
    fadeTimer_ = fadeTimer_ > 0.0f ? fadeTimer_ - dt : 0.0f;
  }
  applyFade();
}

void GadgetBase::applyFade() {
  const float alpha = fadeAlpha(fadeTimer_);
  // Skips the model call while the opacity stands still, which is the usual case at both ends of
  // the fade.
  if (std::fabs(alpha - alpha_) < FLT_EPSILON) return;
  if (model_) model_->setModelOpacity(alpha);
  alpha_ = alpha;
}

float GadgetBase::fadeDrawKey() const { return fadeAlpha(fadeTimer_) < 1.0f ? kFadeDrawKey : 0.0f; }

bool GadgetBase::isHalted() const {
  const GadgetManager* manager = GadgetManager::getInstance();
  return manager && manager->isHalted();
}

bool GadgetBase::isEventBlocked() const {
  const GadgetManager* manager = GadgetManager::getInstance();
  return manager && manager->isEventBlocked();
}

bool GadgetBase::isGroupLoading() const {
  const GadgetGroup* group = getGroup();
  // A gadget whose group cannot be found counts as not loading, so a missing group does not hold
  // it inactive.
  return group && group->loadState() != GadgetGroup::kReady;
}

// Stricter than the task's own active flag, which execute sets from enabled_ and areaActive_
// alone. Drawing, postExecute and the volume of new sounds follow this test, while animate follows
// the task flag.
bool GadgetBase::isActive() const {
  return !isGroupLoading() && areaActive_ && ovn::Config::isSwitchOn(ovn::Config::kDrawGadget) && ready_ &&
         !isHalted() && !isEventBlocked() && !outOfArea_ && enabled_ && !suspended_;
}

// Takes the current position and rotation as local to the group and replaces them with world
// values. It is meant to run once per placement: a second run would read the world position as
// local and apply the group again. With an unturned group at (100, 0, 0), a local (5, 0, 2)
// becomes (105, 0, 2).
void GadgetBase::setUpPlacement() {
  // Saved before anything is converted, because refreshPlacement starts again from this local
  // position.
  initialPosition_ = getPosition();
  initialRotation_ = getRotation();
  initialScale_ = scale_;
  if (const GadgetGroup* group = getGroup()) parentTransform_ = group->transform_;
  ovn::math::Vector4 angles = parentTransform_.row[2];
  ovn::math::directionToAngles(angles);
  const ovn::math::Vector4& origin = parentTransform_.row[3];
  const ovn::math::Vector4 position = getPosition();
  ovn::math::Vector4 world = ovn::math::transform3x3(position, rotationMatrixInOrder(angles, 0));
  world = {world.x + origin.x, world.y + origin.y, world.z + origin.z, position.w};
  const ovn::math::Vector4 local = getRotation();
  // The model takes the local transform; the next post-execute sees the
  // moved position and rebuilds it from the world values.
  updateModelTransform();
  setPosition(world);
  // The group's angles and the local ones are added component by component, not combined as
  // matrices.
  setRotation({angles.x + local.x, angles.y + local.y, angles.z + local.z, angles.w + local.w});
  prevScale_ = scale_;
  initStatus();
  enabled_ = hiddenAtStart_ == 0;
}

void GadgetBase::initStatus() {
  status_.setOwner(this);
  status_.setLevel(1);
  status_.setMaxHp(1.0f);
  // Has to follow setMaxHp, since it fills up to the maximum read back here.
  status_.setHp(status_.getMaxHp(), 0);  // a positive value clears dead
}

ModelObject* GadgetBase::getModelObject(std::int32_t) { return model_.get(); }

void GadgetBase::drawModelFaded(float dt, AnimatedModel* model) const {
  if (model) model->updateAndDraw(dt, fadeDrawKey());
}

void GadgetBase::setModelSwitchByName(const char* name, bool on) {
  setModelSwitchById(ovn::crc32String(name ? name : ""), on);
}

void GadgetBase::setModelSwitchById(std::uint32_t nameId, bool on) {
  if (model_) model_->model().setVisibilitySwitch(nameId, on);
}

// Plays an attached effect the actor's way and a detached one at the group's origin, turned by the
// group's direction. The detached path uses neither the gadget's own position nor the request's
// offset. A name that was never registered counts as attached.
std::int32_t GadgetBase::playAttachedEffect(const EffectRequest& request) {
  if (isEffectAttached(request.effect)) return ActorBase::playAttachedEffect(request);
  EffectPool::Found found;
  const EffectPool* pool = EffectPool::getInstance();
  if (!pool || !pool->find(request.effect, found) || !found.container) return 0;
  ovn::math::Vector4 angles = parentTransform_.row[2];
  ovn::math::directionToAngles(angles);
  const ovn::math::Vector4& origin = parentTransform_.row[3];
  const float at[4] = {origin.x, origin.y, origin.z, 0.0f};
  const float rotation[4] = {angles.x, angles.y, angles.z, 0.0f};
  // Flags of 0 in the request mean that the gadget's own effect flags apply.
  const std::int32_t flags = request.effectFlags ? request.effectFlags : getEffectFlags();
  const std::int32_t id = found.container->playWithOffsetForActor(
      static_cast<std::uint32_t>(found.index), this, nullptr, at, rotation, request.value,
      static_cast<std::int32_t>(request.key), static_cast<std::uint32_t>(flags), 1.0f);
  // Negative ids become 0, the value also returned when the effect is not found, so callers have
  // one failure value to test.
  return id < 0 ? 0 : id;
}

void GadgetBase::getEffectTransform(const EffectRequest& request, ovn::math::Vector4& offset,
                                    ovn::math::Vector4& direction) {
  // Without a joint, or when its matrix is not found, offset and direction keep the values the
  // caller put in.
  if (!request.joint) return;
  const ovn::math::Matrix4* joint = jointMatrix(model_.get(), request.joint);
  if (!joint) return;
  // The w of 1 makes the joint's translation count, so the offset ends up at the joint and not
  // merely turned by it.
  offset = ovn::math::transform({request.offset.x, request.offset.y, request.offset.z, 1.0f}, *joint);
  direction = ovn::math::matrixToEulerAngles(*joint) + request.direction;
}

namespace {

EffectRequest gadgetEffectRequest(const char* name, std::int32_t effectId, float scale, std::int32_t attach) {
  EffectRequest request;
  request.effect = ovn::crc32String(name ? name : "");
  request.part = static_cast<std::uint32_t>(-1);
  request.value = scale;
  request.key = static_cast<std::uint32_t>(effectId);
  request.attach = attach;
  return request;
}

}  // namespace

std::int32_t GadgetBase::playEffectAt(const char* name, const ovn::math::Vector4& offset,
                                      const ovn::math::Vector4& rotation, float scale, std::int32_t effectId,
                                      std::int32_t flags) {
  EffectRequest request = gadgetEffectRequest(name, effectId, scale, EffectRequest::kAttachNone);
  request.offset = offset;
  request.direction = rotation;
  request.effectFlags = flags;
  // The actor base's form: the override's group-transform play serves the
  // requests of the motion commands and the actor framework only.
  return ActorBase::playAttachedEffect(request);
}

// The shorter forms below end here: playEffectName adds id 0, playEffectValue scale 1 and
// playEffectFollow attachment to the model. Like playEffectAt, it calls the actor base directly
// and so bypasses the override above.
std::int32_t GadgetBase::playEffect(const char* name, std::int32_t effectId, float scale, std::int32_t attach) {
  return ActorBase::playAttachedEffect(gadgetEffectRequest(name, effectId, scale, attach));
}

std::int32_t GadgetBase::playEffectFollow(const char* name, std::int32_t effectId, float scale) {
  return playEffect(name, effectId, scale, EffectRequest::kAttachModel);
}

std::int32_t GadgetBase::playEffectValue(const char* name, std::int32_t effectId) {
  return playEffectFollow(name, effectId, 1.0f);
}

std::int32_t GadgetBase::playEffectName(const char* name) { return playEffectValue(name, 0); }

void GadgetBase::stopEffects(std::int32_t effectId, bool expire) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(effectOwner(), effectId, expire);
}

void GadgetBase::stopAllEffects() { stopEffects(ovn::EffectManager::kAllIds, false); }

void GadgetBase::stopEffectRequest(std::uint32_t serial) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stopRequest(serial, false);
}

ovn::sound::SoundHandle GadgetBase::playSound(std::int32_t cueSheet, std::uint32_t cueId,
                                              const ovn::math::Vector4* position, float volume, std::uint32_t) {
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) return {};
  const ovn::math::Vector4 at = position ? *position : getPosition();
  // An inactive gadget still starts the cue, at volume 0, instead of returning an empty handle;
  // playVoice does the same. The volume is chosen at the start, so becoming active later does not
  // raise it here.
  return sound->playMappedCue(cueSheet, cueId, &at.x, 0, isActive() ? volume : 0.0f);
}

ovn::sound::SoundHandle GadgetBase::playVoice(std::int32_t cueSheet, const char* cueName,
                                              const ovn::math::Vector4* position, float volume, std::uint32_t) {
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) return {};
  const ovn::math::Vector4 at = position ? *position : getPosition();
  return sound->playCueByName(cueSheet, cueName, &at.x, 0, isActive() ? volume : 0.0f);
}

bool GadgetBase::playMotionCommand(const char* name, std::int32_t value, bool flag) {
  MotionCommandRuntime* player = getMotionCommand();
  // Refuses a name the runtime has no list for, so the current command goes on undisturbed and the
  // caller gets false.
  if (!player || !name || !player->rowHasList(ovn::crc32String(name), 0)) return false;
  player->playByName(name, value, !flag, false);
  return true;
}

bool GadgetBase::playMotionCommandByIndex(std::int32_t index) {
  const ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  const ovn::MotionCommandContainer* commands = pool ? pool->find(motionCommandId_) : nullptr;
  // Valid indices run from 0 to the entry count less one: with 3 entries, index 3 yields no name
  // and the call returns false. A container that is not found ends the same way.
  const char* name = commands && index >= 0 && index < commands->getEntryCount() ? commands->getEntryName(index)
                                                                                  : nullptr;
  if (!model_ || !name) return false;
  return playMotionCommand(name, 0, true);
}

void GadgetBase::stopMotionCommand() {
  if (MotionCommandRuntime* player = getMotionCommand()) player->stop(1, false, 0);
}

void GadgetBase::playGadgetMotion(std::int32_t motion, float start, float blend, bool loop, bool force,
                                  float speed) {
  if (!model_) return;
  model_->playMotion(0, motion, blend < 0.0f ? 0.0f : blend, start, -1.0f, loop, force);
  // The speed is set on every start because stopGadgetMotion halts a motion by setting it to 0;
  // otherwise a new motion could begin frozen.
  model_->setMotionSpeed(0, speed);
}

void GadgetBase::stopGadgetMotion() {
  if (model_) model_->setMotionSpeed(0, 0.0f);
}

const ovn::math::Matrix4* GadgetBase::getModelNode() const {
  // Points into the model, so the result must not be kept beyond the model's life. It is null
  // until the model is ready.
  return model_ && model_->isReady() ? &model_->worldMatrix() : nullptr;
}

void GadgetBase::holdMotionCommand() {
  if (MotionCommandRuntime* player = getMotionCommand()) player->markEnded();
}

bool GadgetBase::isCurrentMotionCommand(const char* name) const {
  const MotionCommandRuntime* player = getMotionCommand();
  const char* current = player ? player->currentListName() : nullptr;
  return current && current[0] && name && std::strcmp(current, name) == 0;
}

bool GadgetBase::isMotionCommandDone(const char* name) const {
  const MotionCommandRuntime* player = getMotionCommand();
  // Also true when another list is current or there is no runtime. A caller that waits for a
  // command which never started is therefore released at once.
  return !(isCurrentMotionCommand(name) && player && !player->isEnded());
}

void GadgetBase::applyModelTransform(AnimatedModel* model, const ovn::math::Vector4& position,
                                     const ovn::math::Vector4& rotation, const ovn::math::Vector4& scale) {
  ovn::math::Matrix4 world = rotationMatrixInOrder(rotation, rotationOrder_);
  const float factors[3] = {scale.x, scale.y, scale.z};
  // Scaling the rows after the rotation stretches the model along its own axes, not the world's.
  for (int i = 0; i < 3; ++i) world.row[i] = ovn::math::multiply(world.row[i], ovn::math::broadcast(factors[i]));
  world.row[3] = {position.x, position.y, position.z, 1.0f};
  if (!model) return;
  model->setWorldMatrix(world);
  // Follows setWorldMatrix so that the joints are computed from the new placement.
  model->computeJointMatrices();
}

void GadgetBase::updateModelTransform() {
  const ovn::math::Vector4 rotation = getRotation();
  // rotationOffset_ turns the model alone. The actor's rotation, and what reads it, such as the
  // occlusion test, stay without it.
  applyModelTransform(model_.get(), getPosition(),
                      {rotation.x + rotationOffset_.x, rotation.y + rotationOffset_.y,
                       rotation.z + rotationOffset_.z, rotation.w + rotationOffset_.w},
                      scale_);
}

void GadgetBase::execute(float dt) {
  // Refreshes the task flag from the two switches each time; halts, event blocks and the area test
  // are left to the stricter isActive().
  setActive(enabled_ && areaActive_);
  if (MotionCommandRuntime* player = getMotionCommand()) player->step(dt);
  if (flags_ & kActorTimedFlag) {
    flagTimer_ -= dt;
    // The flag ends in the step that uses up the timer, and the timer returns to 0 so that no
    // remainder carries over into the next use.
    if (flagTimer_ <= 0.0f) {
      flags_ &= ~kActorTimedFlag;
      flagTimer_ = 0.0f;
    }
  }
  if (collision_ && collision_->isEnabled()) collision_->updateTransform();
  // Outside the shown area the fade stands still and resumes from the same timer value.
  if (!outOfArea_) stepFade(dt, isOccludingPlayer());
}

void GadgetBase::draw(float dt) {
  // Comes before isActive(), which reads the outOfArea_ written here. Later calls of execute and
  // animate use this result until it is tested again.
  updateAreaTest();
  if (!isActive()) return;
  // The animation pass animated the model; the draw finishes its frame.
  if (model_ && model_->isReady()) {
    model_->postUpdate(0, dt, 0);
    model_->draw(fadeDrawKey());
  }
  drawHook();
}

void GadgetBase::animate(float dt) {
  // Asks for the task flag and not isActive(), so a halted manager or a blocking event does not by
  // itself stop the animation here.
  if (!ovn::TaskBase::isActive() || outOfArea_) return;
  if (MotionCommandRuntime* player = getMotionCommand()) player->postStep(dt);
  if (model_ && model_->isReady()) {
    model_->animate(dt);
    model_->computeJointMatrices();
  }
}

void GadgetBase::updateAreaTest() {
  // With culling off, outOfArea_ keeps whatever was set elsewhere, for example by
  // updateOutOfAreaByCamera.
  if (!areaCulling_) return;
  outOfArea_ = 0;
  const AreaLoader* loader = AreaLoader::instance();
  // Without an area loader the gadget counts as inside, because the flag was cleared just above.
  if (!loader) return;
  const auto valid = [loader](std::int32_t index) {
    return index >= 0 && static_cast<std::uint32_t>(index) < loader->areaCount();
  };
  // The index is searched for only while it is not valid. A gadget that moves to another area
  // therefore keeps its first one until areaIndex_ is reset. The group's index goes before a
  // search by position.
  if (!valid(areaIndex_)) {
    const GadgetGroup* group = getGroup();
    areaIndex_ = group && valid(group->areaIndex_) ? group->areaIndex_ : loader->findAreaAt(getPosition(), 1.0f);
  }
  outOfArea_ = !loader->isAreaShown(areaIndex_, areaMode_ == 0);
}

namespace {

// One of the loader's areas of the id holds point.
bool isPointInAreaOf(const AreaLoader& loader, const ovn::math::Vector4& point, std::uint32_t areaId) {
  for (std::uint32_t i = 0; i < loader.areaCount(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    // Several areas may carry the same id, so a name match whose regions miss the point does not
    // end the search.
    if (loader.getAreaNameId(index) == areaId && loader.testAreaRegions(index, point, 1.0f)) return true;
  }
  return false;
}

}  // namespace

bool GadgetBase::isCameraInArea(std::uint32_t areaId) const {
  const CameraController* camera = CameraController::getInstance();
  const AreaLoader* loader = AreaLoader::instance();
  return camera && loader && isPointInAreaOf(*loader, camera->getViewEye(0), areaId);
}

void GadgetBase::updateOutOfAreaByCamera() {
  outOfArea_ = 0;
  const CameraController* camera = CameraController::getInstance();
  const AreaLoader* loader = AreaLoader::instance();
  // The group id doubles as the area's name id here. When areaCulling_ is on, the next draw
  // replaces this result with that of updateAreaTest.
  if (camera && loader) outOfArea_ = !isPointInAreaOf(*loader, camera->getViewEye(0), groupId_);
}

bool GadgetBase::isGroupAreaShown() const {
  const AreaLoader* loader = AreaLoader::instance();
  return loader && loader->isAreaShown(loader->findAreaIndex(groupId_), false);
}

bool GadgetBase::isOccludingPlayer() const {
  const GameTask* game = GameTask::getInstance();
  const CameraController* camera = CameraController::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (!player || !camera) return false;
  bool anyShape = false;
  // Shapes of another kind do not hide the player, so a gadget without kind 0 leaves before the
  // camera and matrix work.
  for (const GadgetShape& shape : shapes_) anyShape = anyShape || shape.kind == 0;
  if (!anyShape) return false;
  const auto* playerActor = dynamic_cast<const ActorBase*>(player);
  // Tests against the view of the player's own camera unit, or view 0 when the player is not an
  // actor.
  const std::int32_t view = playerActor ? getCameraUnitViewIndex(playerActor->getCameraUnit()) : 0;
  const ovn::math::Vector4 eye = camera->getViewCamera(view).eye_;
  const ovn::math::Vector4& target = player->getPlayerPosition();
  const ovn::math::Vector4& position = getPosition();
  const ovn::math::Vector4& rotation = getRotation();
  for (const GadgetShape& shape : shapes_) {
    if (shape.kind != 0) continue;
    const ovn::math::Vector4 size = shape.size * scale_;
    ovn::math::Matrix4 basis = rotationMatrixInOrder(rotation + shape.rotation, rotationOrder_);
    // Scaling the axes also scales the shape's offset: an offset of 1 along x with a scale x of 2
    // puts the centre 2 units away.
    basis.row[0] = basis.row[0] * scale_.x;
    basis.row[1] = basis.row[1] * scale_.y;
    basis.row[2] = basis.row[2] * scale_.z;
    const ovn::math::Vector4 centre = position + ovn::math::transform3x3(shape.offset, basis);
    const float half = size.x * 0.5f;
    const ovn::math::Vector4 a{centre.x, centre.y + half, centre.z, 0.0f};
    const ovn::math::Vector4 b{centre.x + basis.row[1].x, centre.y + basis.row[1].y + half + size.y,
                               centre.z + basis.row[1].z, 0.0f};
    if (capsuleHidesPlayer(eye, target, a, b, shape.size.x * 0.5f)) return true;
  }
  return false;
}

void GadgetBase::postExecute(float) {
  // Leaves before the commit below, so a move made while inactive still differs from the stored
  // values and rebuilds the matrix on the first active call.
  if (!isActive()) return;
  const auto differs = [](const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w;
  };
  // Compared exactly, without a tolerance, so even a tiny drift counts. transformDirty_ may
  // already be set, which forces a rebuild without any change.
  if (differs(getPosition(), getPreviousPosition()) || differs(getRotation(), prevRotation_) ||
      differs(scale_, prevScale_))
    transformDirty_ = 1;
  if (transformDirty_) {
    updateModelTransform();
    transformDirty_ = 0;
  }
  // Has to follow the comparison; committed earlier, the stored values would equal the current
  // ones and no move would be noticed.
  commitPreviousTransform();
}

void GadgetBase::commitPreviousTransform() {
  previousPosition_ = getPosition();
  savedPosition_ = getPosition();
  prevRotation_ = getRotation();
  prevScale_ = scale_;
}

void GadgetBase::addShapes(const std::uint8_t* elements, std::uint32_t count, std::int32_t kind) {
  if (!elements) return;
  using ovn::math::kDegreesToRadians;
  const auto vectorAt = [](const std::uint8_t* at, float factor) {
    return ovn::math::Vector4{
        ovn::loadLittleEndianFloat(at) * factor, ovn::loadLittleEndianFloat(at + 4) * factor,
        ovn::loadLittleEndianFloat(at + 8) * factor, ovn::loadLittleEndianFloat(at + 12) * factor};
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    // An element is 48 bytes: offset, size and rotation, each of four floats. Element 2 starts at
    // byte 96, with its size at 112 and its rotation at 128. The 64-bit product keeps a large
    // index from wrapping.
    const std::uint8_t* element = elements + std::uint64_t{i} * 48;
    GadgetShape shape;
    shape.kind = kind;
    shape.offset = vectorAt(element, 1.0f);
    shape.size = vectorAt(element + 16, 1.0f);
    // Records hold degrees and the matrices take radians, so 90 becomes about 1.571.
    shape.rotation = vectorAt(element + 32, kDegreesToRadians);
    shapes_.push(shape);
  }
}

void GadgetBase::readRecordHead(const std::uint8_t* record, bool withPlacement) {
  const char* name = record ? gadgetRecordText(record, 0) : nullptr;
  // Comes first because it finds the data row whose model offset is added below. A null record
  // still names the gadget, with an empty text.
  setGadgetName(name ? name : "");
  if (!record || !withPlacement) return;
  const auto vector = [record](std::uint32_t offset) {
    ovn::math::Vector4 v;
    // Copied bytewise, so the record needs no particular alignment.
    std::memcpy(&v, record + offset, sizeof v);
    return v;
  };
  ovn::math::Vector4 position = vector(kHeadPosition);
  if (gadgetData_) {
    // Added while the position is still local, so setUpPlacement later turns the offset along with
    // the group.
    position.x += gadgetData_->mdl_offset[0];
    position.y += gadgetData_->mdl_offset[1];
    position.z += gadgetData_->mdl_offset[2];
  }
  setPosition(position);
  const ovn::math::Vector4 degrees = vector(kHeadRotation);
  setRotation({degrees.x * ovn::math::kDegreesToRadians, degrees.y * ovn::math::kDegreesToRadians,
               degrees.z * ovn::math::kDegreesToRadians, 0.0f});
  scale_ = vector(kHeadSize);
}

void GadgetBase::addShapesFromRecord(const std::uint8_t* record) {
  if (!record) return;
  for (std::int32_t kind = 0; kind < 2; ++kind) {
    const GadgetListField& list = kGadgetShapeLists[kind];
    const std::uint8_t* elements = nullptr;
    // The field is read as a ready address in memory, so references inside the record must have
    // been resolved before this call.
    std::memcpy(&elements, record + list.referenceOffset, sizeof elements);
    addShapes(elements, ovn::loadLittleEndian32(record + list.countOffset), kind);
  }
}

void GadgetBase::registerEffects(const char* list, std::uint8_t attached) {
  for (const std::string& name : splitGadgetNameList(list)) {
    // The splitter returns an empty name for two commas in a row; such names are dropped here.
    // Repeated names are kept.
    if (!name.empty())
      effects_.push(GadgetEffectEntry{ovn::SimpleString(name.c_str()), ovn::crc32String(name.c_str()), attached});
  }
}

void GadgetBase::registerEffectsFromParam(const char* name) { registerEffects(getParamText(name), 1); }

bool GadgetBase::isEffectAttached(std::uint32_t nameId) const {
  for (const GadgetEffectEntry& effect : effects_) {
    // The first entry with the id decides, so registering a name again with another attached value
    // has no effect on this answer.
    if (effect.nameId == nameId) return effect.attached != 0;
  }
  // Unregistered effects count as attached, which sends them through the actor's own play.
  return true;
}

// Splits at commas and drops quotes and white space wherever they stand, so "big fire" becomes
// "bigfire". An empty piece before a comma is kept, but one at the end is not: "a,,b," gives "a",
// "" and "b".
std::vector<std::string> splitGadgetNameList(const char* list) {
  std::vector<std::string> names;
  if (!list) return names;
  std::string name;
  for (const char* at = list; *at; ++at) {
    if (*at == ',') {
      names.push_back(name);
      name.clear();
    } else if (!std::strchr("\t\n\r \"", *at)) {
      name += *at;
    }
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

// Builds one matrix per axis and multiplies them in the chosen order, which matters as soon as two
// angles are not 0. With a single angle, such as the yaw of a footprint, the orders agree. Values
// other than 1, 2 and 3 fall back to x, y, z.
ovn::math::Matrix4 rotationMatrixInOrder(const ovn::math::Vector4& angles, std::int32_t order) {
  const ovn::math::Matrix4 x = ovn::math::matrixFromAngles({angles.x, 0.0f, 0.0f, 0.0f});
  const ovn::math::Matrix4 y = ovn::math::matrixFromAngles({0.0f, angles.y, 0.0f, 0.0f});
  const ovn::math::Matrix4 z = ovn::math::matrixFromAngles({0.0f, 0.0f, angles.z, 0.0f});
  using ovn::math::matrixMultiply;
  switch (order) {
    case 1: return matrixMultiply(matrixMultiply(y, x), z);
    case 2: return matrixMultiply(matrixMultiply(x, z), y);
    case 3: return matrixMultiply(matrixMultiply(z, x), y);
    default: return matrixMultiply(matrixMultiply(x, y), z);
  }
}

GadgetBase* asGadget(ActorBase* actor) {
  // The class bit stands in for a run-time type check, so setting it on an actor not derived from
  // GadgetBase would make this cast invalid. A null actor gives null.
  return actor && (actor->getClassBits() & ActorBase::kClassGadget) ? static_cast<GadgetBase*>(actor) : nullptr;
}

}  // namespace vask
