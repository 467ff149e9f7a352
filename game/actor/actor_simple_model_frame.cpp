// The per-frame work of ActorSimpleModel: time factor, animation of the
// current slot, root motion from the "Reference" joint onto the actor,
// placement of the model, physics switches, scale blends and the side tint.
#include <cmath>

#include "engine/animation/animation_controller.h"
#include "engine/app/config.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/model_fade_component.h"
#include "game/net/net_task.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/net/net_task.h"
#include "game/resource/animated_model.h"
#include "game/stage/battle_state.h"

namespace vask {

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

const Vector4 kDown{0.0f, -1.0f, 0.0f, 0.0f};
// Scale components up to this size are treated as zero when applyModelTransform divides by them.
constexpr float kTinyScale = 1.1920929e-07f;
// The ground probe: below the feet, and the stage geometry's mask.
constexpr float kProbeDrop = 0.01f;
constexpr float kProbeReach = 0.5f;
// Compared with a squared length, so a move shorter than about 0.032 counts as standing still. The
// probe drop alone, 0.01, stays well below that.
constexpr float kProbeStill = 0.001f;
// For a unit normal this accepts slopes up to about 37 degrees.
constexpr float kFloorNormalY = 0.8f;
constexpr float kProbeLift = 0.001f;
constexpr std::uint16_t kSimpleModelFrameStageMask = 3;

// Shared by all actors. While it is null, applyTint decides by team instead.
ActorSimpleModel::BattleUnitLookup battleUnitLookup = nullptr;

// The tilt of an actor whose down vector is down.
Matrix4 tiltOf(const Vector4& down) { return ovn::math::matrixFromQuaternion(ovn::math::quaternionFromTo(kDown, down)); }

// (pitch, yaw, 0) of the forward row of a rotation quaternion.
Vector4 forwardAngles(const Vector4& q) {
  // Only the forward direction is kept. Roll about it is lost, so root rotation turns the actor in
  // pitch and yaw alone.
  Vector4 forward = ovn::math::matrixFromQuaternion(q).row[2];
  forward.w = 0.0f;
  ovn::math::directionToAngles(forward);
  return Vector4{forward.x, forward.y, 0.0f, 0.0f};
}

}  // namespace

void ActorSimpleModel::setBattleUnitLookup(BattleUnitLookup lookup) { battleUnitLookup = lookup; }

// ---- Time -------------------------------------------------------------------------------------

void ActorSimpleModel::updateTimeScale(float dt) {
  ActorBase::updateTimeScale(dt);
  const ActorManager* manager = ActorManager::getInstance();
  // Without a manager, or once the end-of-battle switch is set, motions run at plain speed and all
  // the factors are ignored.
  if (!manager || manager->getEndOfBattleSwitch()) {
    timeFactor_ = 1.0f;
    return;
  }
  // Action modes 12 and 13 leave out the motion's base speed but still obey the other two factors.
  // Otherwise a base of 1.5, a speed factor of 1 and a manager factor of 0.5 give 0.75.
  const float speed = isActionMode12or13() ? 1.0f : motionSpeedBase_;
  timeFactor_ = speed * speedFactor_ * manager->getTimeFactor();
}

// ---- Execute ----------------------------------------------------------------------------------

void ActorSimpleModel::update(float dt) {
  const float scaled = dt * frameTimeScale_;
  // Remembers the last area the actor had on the ground. An airborne actor does not overwrite it
  // unless nothing is remembered yet, and -1, no area, is not stored.
  if (areaId_ != -1 && (!(flags_ & kActorAirborne) || rememberedArea_ == -1)) rememberedArea_ = areaId_;
  ActorBase::update(scaled);
  updateModelEffects(scaled);
  stepScaleBlend(scaled);
  updateJointSounds();
}

void ActorSimpleModel::animate(float dt) {
  const float scaled = dt * frameTimeScale_;
  updateMotionCommand(scaled);
  // While physics drives the model, updateModel does the root motion, placement and joint matrices
  // instead, so that they run just ahead of the physics step.
  if (!isPhysicsDriving()) {
    if (isPresent()) {
      extractRootMotion(scaled);
    } else {
      // Clears the last step, since updateModel adds these deltas to the actor and would otherwise
      // repeat an old one.
      rootDeltaTranslation_ = Vector4{};
      rootDeltaRotation_ = Vector4{};
    }
    // With kPlaceInPostUpdate the model is placed in postUpdate instead, after position_ has taken
    // the body's result.
    if (!(flags2_ & kPlaceInPostUpdate)) applyModelTransform(-1);
    AnimatedModel* model = getModel(-1);
    if (isPresent() && model) model->computeJointMatrices();
  }
  if (const modelPattern* s = slotAt(-1)) {
    for (CharaPartsModel* part : s->parts) part->animate(scaled);
  }
}

void ActorSimpleModel::extractRootMotion(float dt) {
  // Cleared before any early return, so a missing model or reference joint means no root movement
  // this frame.
  rootDeltaTranslation_ = Vector4{};
  rootDeltaRotation_ = Vector4{};
  modelPattern* s = slotAt(-1);
  AnimatedModel* model = s ? s->model : nullptr;
  if (!model) return;
  for (std::int32_t i = 0; i < 4; ++i) {
    LayerRamp& ramp = layerRamps_[i];
    // Ramp i drives layer 3 + i. With weight 0, target 1, rate 4 and steps of 0.1, the weight goes
    // 0.4, 0.8 and then 1, where it is clamped and the ramp ends. Ramps use dt without the time
    // factor and keep running while the animation is frozen.
    if (ramp.mode == kRampRunning) {
      ramp.weight += ramp.rate * dt;
      if ((ramp.rate > 0.0f && ramp.weight >= ramp.target) || (ramp.rate < 0.0f && ramp.weight <= ramp.target)) {
        ramp.weight = ramp.target;
        ramp.mode = kRampIdle;
      }
      model->setLayerWeight(3 + i, ramp.weight);
    } else if (ramp.mode == kRampSetOnce) {
      model->setLayerWeight(3 + i, ramp.weight);
      ramp.mode = kRampIdle;
    }
  }
  const bool frozen = (flags2_ & kAnimationFrozen) || isUpdateStopped();
  // A frozen actor is still animated, with a step of zero, so the pose is evaluated without moving
  // on.
  model->animate(frozen ? 0.0f : dt * getTimeFactor());

  jux::animation::AnimationController* controller = model->controller();
  jux::animation::JointTransform* entry =
      controller ? controller->getJointMotion(controller->trackOfJoint(s->referenceJoint)) : nullptr;
  if (!entry) return;
  const Vector4 q = entry->rotation;
  // Scaled by the slot's scale so that the step fits the model's size: at scale 2, a root step of
  // 1 moves the actor by 2.
  const Vector4 t = ovn::math::multiply(ovn::math::clearW(entry->translation), ovn::math::clearW(s->scale));
  const Vector4 scale = entry->scale;

  // lastMotionId_ comes from the previous postUpdate, so a motion change is noticed on its first
  // frame. The flag asks for one restart and is used up here.
  bool restart = (flags2_ & kRootRestart) != 0 || model->getMotionId(0) != lastMotionId_;
  flags2_ &= ~kRootRestart;
  if (!(flags_ & kRootNotGiven)) {
    const float frame = model->getMotionFrame(0);
    const float speed = model->getMotionSpeed(0);
    // A loop (or a new start) puts the frame back: no step from end to start.
    if ((speed < 0.0f && frame > lastMotionFrame_) || (speed >= 0.0f && frame < lastMotionFrame_)) restart = true;
    if (restart) {
      // Making the previous values equal the current ones turns this frame's deltas into zero.
      previousRootRotation_ = q;
      previousRootTranslation_ = t;
      previousRootScale_ = scale;
    }
    if (flags_ & kRootTranslation) {
      rootDeltaTranslation_ = ovn::math::clearW(ovn::math::subtract(t, previousRootTranslation_));
      if ((flags_ & kRootRotation) && !restart) {
        // Expressed in the previous root frame: by its inverse (transpose).
        const Matrix4 previous = ovn::math::matrixFromQuaternion(previousRootRotation_);
        // Takes the previous root's turn out of the step, because updateModel applies the actor's
        // own rotation to it. The transpose serves as the inverse only because the matrix is a
        // pure rotation.
        rootDeltaTranslation_ = ovn::math::transform3x3(rootDeltaTranslation_, ovn::math::transpose(previous));
      }
    }
    if (flags_ & kRootRotation) {
      rootDeltaRotation_ = ovn::math::subtract(forwardAngles(q), forwardAngles(previousRootRotation_));
    }
    // Takes the scale of the step before, except after a restart, when the previous scale is
    // already the current one.
    if (flags_ & kRootScale) rootScale_ = ovn::math::clearW(previousRootScale_);
  }
  // Stored whatever the root flags say, so that switching root motion on later measures one step
  // and not the whole distance since it was off.
  previousRootRotation_ = q;
  previousRootTranslation_ = t;
  previousRootScale_ = scale;
  // The skeleton stays at the model's origin: the root's motion is the
  // actor's.
  *entry = jux::animation::identityJointTransform();
}

// Turns the frame's root motion into actor movement. The motion command is stepped even when no
// model is ready; the rest needs a ready model and an active actor. The results are written from
// the angles and position copied right after move, so move's changes must be complete by then.
void ActorSimpleModel::updateModel(float dt) {
  const float scaled = dt * frameTimeScale_;
  if (motionCommand_) motionCommand_->step(scaled);
  AnimatedModel* model = getModel(-1);
  if (!model || !model->isReady() || !isActorActive()) return;
  move(scaled);
  const Vector4 angles = rotation_;
  const Vector4 position = position_;
  const bool physics = isPhysicsDriving();
  // animate skipped this while physics drives, so it must happen before the deltas are read below.
  if (physics) extractRootMotion(scaled);
  // The root step is in the actor's own space; this matrix turns it by the actor's angles and then
  // by the tilt of its down vector.
  const Matrix4 turn = ovn::math::matrixMultiply(ovn::math::makeRotationFromAngles(angles), tiltOf(downVector_));
  const Vector4 delta = ovn::math::transform3x3(ovn::math::clearW(rootDeltaTranslation_), turn);
  if (motionCommand_) {
    Vector4 landingPoint;
    motionCommand_->checkLandCancel(scaled, landingPoint);
  }
  rotation_ = ovn::math::add(angles, rootDeltaRotation_);
  CharaMoveCollision* body = getMoveCollision();
  if (body && body->isActive() && collisionMoves_) {
    // The body carries the actor there; postUpdate takes where it ended.
    body->update(scaled, scaled, ovn::math::add(position, delta));
  } else {
    position_ = ovn::math::add(position, delta);
  }
  if (physics) {
    modelPattern& s = slots_[currentSlot_];
    // The order matters: the joint matrices need the placed model, updateIK works on the computed
    // joints, and physics takes the finished pose as its input. The simulated result reaches the
    // skeleton in postUpdate.
    applyModelTransform(-1);
    model->computeJointMatrices();
    if ((flags_ & kActorPlayer) || (classBits_ & (kClassPadMaster | kClassMaster))) model->updateIK();
    s.physics.update(scaled, *model);
  }
}

void ActorSimpleModel::applyModelTransform(std::int32_t slot) {
  modelPattern* s = slotAt(slot);
  if (!s || !s->model) return;
  const Matrix4 turn = ovn::math::matrixMultiply(ovn::math::makeRotationFromAngles(rotation_), tiltOf(downVector_));
  // The three scales multiply: a slot scale of 2, an actor scale of 1.5 and a root scale of 1 draw
  // the model at 3.
  const Vector4 scale = ovn::math::multiply(ovn::math::multiply(s->scale, actorScale_), rootScale_);
  Matrix4 world;
  world.row[0] = ovn::math::clearW(turn.row[0] * scale.x);
  world.row[1] = ovn::math::clearW(turn.row[1] * scale.y);
  world.row[2] = ovn::math::clearW(turn.row[2] * scale.z);
  world.row[3] = Vector4{position_.x, position_.y, position_.z, 1.0f};
  if (flags2_ & kUseAttachMatrix) {
    Matrix4 rows = world;
    // Clears the translation so that the attach matrix affects only the three axes; the place
    // comes from position_ and attachOffset_.
    rows.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const Matrix4 attached = ovn::math::matrixMultiply(rows, attachMatrix_);
    for (int r = 0; r < 3; ++r) world.row[r] = attached.row[r];
    // A vanishing scale component takes no part of the offset (no division
    // by zero).
    const auto part = [](float offset, float s) { return std::fabs(s) <= kTinyScale ? 0.0f : offset / s; };
    // The offset is divided by the scale, so an offset of 6 at scale 2 moves the model by 3. It is
    // added along the world axes, not turned with the actor.
    world.row[3] = Vector4{position_.x + part(attachOffset_.x, scale.x), position_.y + part(attachOffset_.y, scale.y),
                           position_.z + part(attachOffset_.z, scale.z), 1.0f};
  }
  onModelTransform(world);
  s->model->setWorldMatrix(world);
}

// ---- Post-execute and draw ------------------------------------------------------------------

bool ActorSimpleModel::isOnGround() const {
  const CharaMoveCollision* body = getMoveCollision();
  return body && body->isActive() ? body->isOnGround() : ActorBase::isOnGround();
}

// Unlike isOnGround, this has no fallback: without an active body the answer is false.
bool ActorSimpleModel::moveComponentTest() const {
  const CharaMoveCollision* body = getMoveCollision();
  return body && body->isActive() && body->isOnGround();
}

void ActorSimpleModel::setMoveCollisionSwitch(bool on) {
  if (CharaMoveCollision* body = getMoveCollision()) body->setSnapOn(on);
}

void ActorSimpleModel::setMoveCollisionEnabled(bool on) {
  constexpr std::uint32_t kEnemyBodyHeld = 0x4000000;  // flags5
  // Only switching on is refused for such an enemy; switching off always goes through.
  if (on && (classBits_ & kClassEnemy) && (flags5_ & kEnemyBodyHeld)) return;
  if (CharaMoveCollision* body = getMoveCollision()) body->setActive(on);
}

void ActorSimpleModel::setCollisionEnabled(bool on) { setMovementActive(on); }

void ActorSimpleModel::setMovementActive(bool on) {
  setMoveCollisionEnabled(on);
  // The damage body is switched even when setMoveCollisionEnabled refused to switch the movement
  // body on.
  if (CharaDamageCollision* body = getDamageCollision()) body->setActive(on);
}

// Takes over where the movement body ended, then brings the damage shapes and the model to that
// place. An actor under network control keeps its own position_, and its damage shapes follow that
// instead.
void ActorSimpleModel::postUpdate(float dt) {
  const CharaMoveCollision* body = getMoveCollision();
  const bool networkDriven = getControllerKind() == CON_NETWORK;
  const bool bodyMoves = body && body->isActive() && !networkDriven;
  if (bodyMoves) position_ = *body->getResolvedPosition();
  // The damage shapes stand where the body ended its frame, so that the
  // attacks of the next physics step meet them there.
  CharaDamageCollision* damage = getDamageCollision();
  if (damage && body && damage->isActive() && !(flags2_ & kKeepDamageCollision)) {
    damage->update(bodyMoves ? *body->getResolvedPosition() : position_);
  }
  hook161();
  if (AnimatedModel* model = getModel(-1)) {
    // Recorded after the frame's animation, as the values extractRootMotion compares with next
    // frame to detect a loop or a changed motion.
    lastMotionFrame_ = model->getMotionFrame(0);
    lastMotionId_ = model->getMotionId(0);
    if (isPresent() && isPhysicsDriving()) {
      // updateModel placed the model before the body's result was taken, so this class is placed
      // again before the physics result goes onto the skeleton.
      if (classBits_ & kClassMob) applyModelTransform(-1);
      slots_[currentSlot_].physics.applyToSkeleton(*model);
    } else if (flags2_ & kPlaceInPostUpdate) {
      applyModelTransform(-1);
      // The joint matrices computed in animate came before this placement, so heroes get them
      // computed again.
      if ((classBits_ & kClassHero) && isPresent()) model->computeJointMatrices();
    }
  }
  // The player's parts get this pass here, ahead of drawing; for other actors drawBody makes the
  // same call, so the two conditions must stay opposites.
  if (flags_ & kActorPlayer) updateParts(dt, true);
}

void ActorSimpleModel::drawBody(float dt) {
  if (!(flags_ & kActorPlayer)) updateParts(dt, true);
  updateParts(dt, false);
  AnimatedModel* model = getModel(-1);
  if (!model || !model->isReady()) return;
  bool visible = isPresent() && (flags_ & kActorControllable) && model->getModelOpacity() > 0.0f;
  if (drawsModel()) {
    model->postUpdate(0, dt, 0);
    model->draw(0.0f);
  }
  // Overrides presence, control and opacity for the parts, but the actor must still be active, and
  // a missing or unready main model has already ended the method.
  if (flags2_ & kAlwaysDrawParts) visible = true;
  if (isActorActive() && visible) drawParts(dt);
}

// The config switch hides the model only. drawBody works out the parts' visibility without it.
bool ActorSimpleModel::drawsModel() {
  const AnimatedModel* model = getModel(-1);
  return model && model->isReady() && isActorActive() && isPresent() && (flags_ & kActorControllable) &&
         model->getModelOpacity() > 0.0f && ovn::Config::isSwitchOn(ovn::Config::kDrawChara);
}

void ActorSimpleModel::updatePaused(float) {
  // A zero step keeps physics evaluated during a pause without moving it on. isPhysicsDriving has
  // already checked that the model exists.
  if (isPhysicsDriving()) slots_[currentSlot_].physics.update(0.0f, *slots_[currentSlot_].model);
}

void ActorSimpleModel::postUpdatePaused(float) {
  // The physics result is applied on paused frames too, just as postUpdate does on running ones.
  if (isPresent() && isPhysicsDriving()) slots_[currentSlot_].physics.applyToSkeleton(*slots_[currentSlot_].model);
}

// ---- Physics ------------------------------------------------------------------------------------

bool ActorSimpleModel::physicsReady(const modelPattern& slot) {
  return slot.physics.setUpState() == ModelPhysics::kSetUpDone;
}

// Physics drives only with a model, a ready slot, finished setup and no suspension. animate,
// updateModel and postUpdate all branch on this, so a change between them in one frame moves work
// from one path to the other.
bool ActorSimpleModel::isPhysicsDriving() const {
  const modelPattern& s = slots_[currentSlot_];
  return s.model && s.ready && physicsReady(s) && !s.physics.isSuspended();
}

bool ActorSimpleModel::isPhysicsReady(std::int32_t slot) const {
  if (slot < 0) slot = currentSlot_;
  if (slot >= kSlotCount) return false;
  return slots_[slot].ready && physicsReady(slots_[slot]);
}

bool ActorSimpleModel::isPhysicsOff(std::int32_t slot) const {
  if (slot < 0) slot = currentSlot_;
  // Not the opposite of isPhysicsDriving: a slot whose physics is not ready is neither off nor
  // driving. The ready test also rejects slots past the end before the array is read.
  return isPhysicsReady(slot) && slots_[slot].physics.isSuspended();
}

void ActorSimpleModel::setPhysicsOff(bool off, std::int32_t slot) {
  // A mirror of another machine's actor never switches its physics back on
  // while the battle runs.
  const ActorManager* manager = ActorManager::getInstance();
  if (isNetworkDriven() && manager && !manager->getEndOfBattleSwitch() && !off) return;
  if (slot < 0) slot = currentSlot_;
  if (isPhysicsReady(slot)) slots_[slot].physics.setSuspended(off);
}

void ActorSimpleModel::setCollisionAndPhysics(bool enable) {
  setPhysicsOff(!enable, -1);
  // The pose is reset whether physics was switched on or off, provided it is ready.
  restartPhysicsSettling();
}

void ActorSimpleModel::restartPhysicsSettling() {
  if (isPhysicsReady(-1)) slots_[currentSlot_].physics.resetPose();
}

// ---- Scale --------------------------------------------------------------------------------------

std::int32_t ActorSimpleModel::setSlotScale(const Vector4& scale, std::int32_t slot) {
  if (slot < 0) slot = currentSlot_;
  if (slot < kSlotCount) slots_[slot].scale = scale;
  return slot;
}

void ActorSimpleModel::startScaleBlend(const Vector4& from, const Vector4& to, float duration) {
  // A running blend is not replaced; the new request is dropped until it ends or stopScaleBlend is
  // called.
  if (scaleBlendActive_) return;
  scaleBlendFrom_ = from;
  scaleBlendTo_ = to;
  scaleBlendDuration_ = duration;
  scaleBlendElapsed_ = 0.0f;
  scaleBlendActive_ = 1;
}

void ActorSimpleModel::stepScaleBlend(float dt) {
  if (!scaleBlendActive_) return;
  scaleBlendElapsed_ += dt;
  float t = 1.0f;
  // Going from 1 to 2 over 0.5 seconds, the scale is 1.5 after 0.25. A duration of zero or less
  // skips the division and lands on the target in the first step.
  if (scaleBlendElapsed_ < scaleBlendDuration_) {
    t = scaleBlendElapsed_ / scaleBlendDuration_;
  } else {
    scaleBlendActive_ = 0;
  }
  const Vector4 span = ovn::math::subtract(scaleBlendTo_, scaleBlendFrom_);
  actorScale_ = Vector4{scaleBlendFrom_.x + t * span.x, scaleBlendFrom_.y + t * span.y, scaleBlendFrom_.z + t * span.z,
                        scaleBlendFrom_.w};
}

void ActorSimpleModel::stopScaleBlend() {
  scaleBlendActive_ = 0;
  scaleBlendElapsed_ = 0.0f;
  scaleBlendDuration_ = 0.0f;
  scaleBlendFrom_ = Vector4{};
  scaleBlendTo_ = Vector4{};
  // Stopping returns the actor to normal size and does not hold the scale reached so far.
  actorScale_ = Vector4{1.0f, 1.0f, 1.0f, 0.0f};
}

void ActorSimpleModel::setLayerRamp(std::int32_t index, const LayerRamp& ramp) {
  if (index >= 0 && index < 4) layerRamps_[index] = ramp;
}

// ---- Tint ---------------------------------------------------------------------------------------

void ActorSimpleModel::applyTint(std::int32_t side) {
  AnimatedModel* model = getModel(-1);
  if (!model) return;
  // Only slot 0 carries the side tint; other slots get neutral values, keeping just the w of the
  // light already set.
  if (currentSlot_ != 0) {
    model->setModelColour(1.0f, 1.0f, 1.0f);
    model->setModelEmission(Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    model->setModelLight(Vector4{0.0f, 0.0f, 0.0f, model->getModelLight().w});
    model->setModelLightIntensity(1.0f);
    return;
  }
  const BattleState* scene = BattleState::getInstance();
  const std::int32_t localSide = scene ? scene->getTeam() : 0;
  // With a lookup and no side given, the unit entry of the actor's area decides, and an area
  // without an entry gets variant 0. Offline, variant 1 goes only to the opposing team of the pair
  // 0 and 1, so a team of 2 gets variant 0. Online, the entry's kind decides.
  if (side == -1 && battleUnitLookup) {
    BattleUnitEntryView entry;
    if (!battleUnitLookup(areaId_, entry)) {
      tintVariant_ = 0;
    } else if (!NetTask::isOnlineActive()) {
      const std::int32_t other = localSide == 0 ? 1 : 0;
      tintVariant_ = team_ == other ? 1 : 0;
    } else {
      tintVariant_ = entry.kind == 1 ? 0 : 1;
    }
  } else {
    if (side == -1) side = team_;
    // If the team is negative too, the variant chosen earlier stays.
    if (side >= 0) tintVariant_ = side == localSide ? 0 : 1;
  }
  const modelPattern& s = slots_[currentSlot_];
  // The mask keeps the index inside the two stored variants.
  const std::int32_t v = tintVariant_ & 1;
  model->setModelColour(s.tintColour[v].x, s.tintColour[v].y, s.tintColour[v].z);
  model->setModelEmission(s.tintLightA[v]);
  model->setModelLight(s.tintLightB[v]);
  model->setModelLightIntensity(s.tintLightB[v].w);
}

void ActorSimpleModel::setTint(std::int32_t variant, const Vector4& colour, const Vector4& lightA, const Vector4& lightB) {
  // Stores the values for the current slot only; the model shows them after the next applyTint.
  if (currentSlot_ < 0 || variant < 0 || variant > 1) return;
  modelPattern& s = slots_[currentSlot_];
  s.tintColour[variant] = colour;
  s.tintLightA[variant] = lightA;
  s.tintLightB[variant] = lightB;
}

// ---- Ground -------------------------------------------------------------------------------------

bool ActorSimpleModel::probeGroundBelow(Vector4& out, bool onlyWhenFalling) {
  // Here true means only that no probe was needed: out is not written, so the caller must not rely
  // on it being set.
  if (onlyWhenFalling && !(flags_ & kActorAirborne)) return true;
  // The ray starts at the previous position, so a fast fall cannot pass through a floor between
  // frames. Falling straight down from y 10 to 8, it ends at 7.99 less the reach of 0.5, which is
  // 7.49.
  const Vector4 end{position_.x, position_.y - kProbeDrop, position_.z, 0.0f};
  const Vector4 d = ovn::math::clearW(ovn::math::subtract(end, previousPosition_));
  Vector4 direction = kDown;
  float vertical = 0.0f;
  if (ovn::math::dot3Scalar(d, d) > kProbeStill) {
    vertical = d.y;
    direction = ovn::math::normalize3(d);
  }
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return false;
  const Vector4 target = ovn::math::add(end, direction * kProbeReach);
  jux::CollisionHitList hits;
  const Vector4 from = ovn::math::clearW(previousPosition_);
  if (!collision->rayTestNearest(from, target, kSimpleModelFrameStageMask, nullptr, &hits) || hits.count() == 0)
    return false;
  const jux::CollisionHit& hit = hits.at(0);
  // The surface must be flat enough and the move downward. For an actor that counted as still,
  // vertical is 0 and the probe fails.
  if (hit.normal.y >= kFloorNormalY && vertical < 0.0f) {
    // The lift puts the result just above the surface and not exactly on it.
    out = Vector4{hit.position.x, hit.position.y + kProbeLift, hit.position.z, 0.0f};
    return true;
  }
  return false;
}

// ---- Parts' view of the actor ---------------------------------------------------------------

bool ActorSimpleModel::partsOwnerAnimationStopped() const {
  // Wider than the freeze test in extractRootMotion: a stopped model update also stops the parts.
  return (flags2_ & kAnimationFrozen) != 0 || isUpdateStopped() || (stopFlags_ & kStopModelUpdate) != 0;
}

bool ActorSimpleModel::partsOwnerJointsFinal() const {
  return isPhysicsDriving() || (flags_ & (0x1u | 0x4000u)) != 0;
}

bool ActorSimpleModel::partsOwnerDrivenLocally() const { return NetTask::isOnlineActive() && isNetworkLocal(); }

void ActorSimpleModel::partsOwnerPlaySound(const char* cue) { playVoice(-1, cue, nullptr, 1.0f, 0); }

// Shared by launchShot and the parts, so both kinds of shot carry the same values. hitByte3 and
// hitInt2 are not covered; launchShot sets them itself.
void ActorSimpleModel::partsOwnerAttackValues(ShotLaunchParam& request) const {
  // The values the actor's own shots carry too (launchShot takes them here).
  request.hitMask = hostileTeams_;
  request.hitFloat4 = getFloat154();
  request.hitFloat6 = getFloat152();
  request.hitFloat5 = getFloat156();
  request.alignmentId = static_cast<std::int16_t>(getValue160());
  request.hitByte2 = static_cast<std::int8_t>(getValue158());
}

float ActorSimpleModel::partsOwnerFade() const {
  // The parts fade with the model while the actor's fade runs.
  const auto* fade = dynamic_cast<const ModelFadeComponent*>(components_.find(ModelFadeComponent::kKind, 0));
  // The -1 lies outside any opacity and tells the parts that no fade is running; a missing
  // component gives the same answer.
  return fade && fade->isFading() ? fade->getOpacity() : -1.0f;
}

}  // namespace vask
