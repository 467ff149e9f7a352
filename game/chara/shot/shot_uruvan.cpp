/*
 * Flies a volley of weapons around a moving shot by writing joint translations and rotations into
 * one pooled model. The first postUpdate builds the weapon list and takes the model; each call
 * that finds the model ready then advances the weapons, moves their trail effects and sets a world
 * matrix. newFlight picks the path, both for a fresh weapon and for one that has passed its
 * target. Ending runs through two marks on each weapon: stopWeapons sets them, flyWeapons obeys
 * them, and end and endAtSurface reach the base only once stopWeapons answers true.
 */
#include "game/chara/shot/shot_uruvan.h"

#include <cmath>

#include "engine/animation/animation_controller.h"
#include "engine/core/error_message.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/database/shot_parameter_db.h"
#include "game/resource/animated_model.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

// The weapons share one model, so a finished one is put out of sight by moving its joint far away
// while the others fly on.
constexpr Vector4 kShotUruvanHidden{10000.0f, -10000.0f, 10000.0f, 0.0f};
constexpr const char* kModelNames[2] = {"ch008_w32_00.mdl", "ch008_w33_00.mdl"};
const std::uint32_t kShotUruvanTrailEffect = ovn::crc32String("xb_sv1600_act_000_40");
// Weapons by the density below this take the smaller model.
constexpr float kManyByDensity = 20.0f;

float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

// A point uniform over the disc of radius r (x, y).
Vector4 discPoint(float r) {
  // The square root makes the area uniform, not the radius. For r = 2 the draw is 0 to 2, doubled
  // to 0 to 4, so rho is 0 to 2 and half the points lie beyond 1.41.
  const float rho = std::sqrt(ovn::randomFloatRange(0.0f, r * r * 0.5f) * 2.0f);
  const float theta = ovn::randomFloatRange(0.0f, 2.0f * math::kPi);
  return Vector4{rho * std::cos(theta), rho * std::sin(theta), 0.0f, 0.0f};
}

// The writable motion entry of a joint, or null without a model or controller or when the joint is
// outside the skeleton.
jux::animation::JointTransform* jointEntry(AnimatedModel* m, std::int32_t joint) {
  jux::animation::AnimationController* c = m ? m->controller() : nullptr;
  if (!c || joint < 0 || joint >= c->getJointCount()) return nullptr;
  return c->getJointMotion(c->trackOfJoint(joint));
}

Vector4 shotUruvanScaled(const Vector4& v, const Vector4& scale) {
  return Vector4{v.x * scale.x, v.y * scale.y, v.z * scale.z, 0.0f};
}

}  // namespace

Shot_Uruvan::Shot_Uruvan(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : ShotBase(parent, tag, request) {
  for (int i = 0; i < 2; ++i) modelTypes_[i] = ovn::crc32String(kModelNames[i]);
}

Shot_Uruvan::~Shot_Uruvan() { releaseGateModel(); }

AnimatedModel* Shot_Uruvan::gateModel() const { return gateModelId_ ? shotModel(gateModelId_) : nullptr; }

void Shot_Uruvan::releaseGateModel() {
  // The pooled model goes back drawing its own pose.
  if (AnimatedModel* m = gateModel()) m->setJointOverride(false);
  // The id is zeroed after the release, so the destructor finds nothing left to give back when an
  // ending has already run.
  if (gateModelId_) releaseShotModel(gateModelId_);
  gateModelId_ = 0;
}

void Shot_Uruvan::move(float dt) {
  Vector4 d = forward_ * (dt * speed_);
  d.w = 0.0f;
  if (!isFinite3(d)) d = Vector4{};
  displacement_ = d;
  // Short steps keep the previous rotation, as their direction is unreliable. The limit is a step
  // of about 0.032: at 60 frames a second, speed 1 moves 0.017 and keeps it, speed 3 moves 0.05
  // and turns the shot.
  if (math::dot3Scalar(d, d) > 0.001f) {
    Vector4 angles = math::normalize3(d);
    math::directionToAngles(angles);
    rotation_ = Vector4{angles.x, angles.y, 0.0f, 0.0f};
  }
}

// Start and target share one disc point and differ only in depth, so the flights run parallel.
// Both are turned by the draw rotation of this moment; a later turn of the shot shows only in
// flights begun after it.
void Shot_Uruvan::newFlight(VolleyWeapon& w) {
  const math::Matrix4 m = math::makeRotationFromAngles(drawRotation_);
  const Vector4 p = discPoint(finiteOr0(kindParam(1)));
  w.start = math::transform3x3(p, m);
  w.target = math::transform3x3(Vector4{p.x, p.y, finiteOr0(kindParam(0)), 0.0f}, m);
  // A disc too wide for floats puts the weapon at the shot.
  if (!isFinite3(w.start) || !isFinite3(w.target)) w.start = w.target = Vector4{};
  // The speed counts whole flights per second, whatever the depth: 3 takes a third of a second,
  // and over a depth of 30 metres that is 90 metres per second.
  w.speed = ovn::randomFloatRange(3.0f, 15.0f);
}

// With radius 2, density 10 gives 10 * 0.1 * 4 * pi = 12.6, so few weapons; density 20 gives 25.1,
// so many. The same choice picks the model, which must have a joint for each weapon: 2 to 20 or 2
// to 58.
void Shot_Uruvan::makeWeapons() {
  const float r = finiteOr0(kindParam(1));
  const float density = std::fmax(0.0f, finiteOr0(kindParam(2)));
  // Compared before the integer part is taken: a huge value stays many.
  const bool many = density * 0.1f * r * r * math::kPi >= kManyByDensity;
  weaponCount_ = many ? kManyWeapons : kFewWeapons;
  const std::int32_t type = many ? 1 : 0;
  weapons_.reserve(static_cast<std::uint32_t>(weaponCount_));
  for (std::int32_t i = 0; i < weaponCount_; ++i) {
    VolleyWeapon w;
    newFlight(w);
    // Staggered starts keep the first flights from leaving in step.
    w.delay = ovn::randomFloatRange(-0.2f, 0.0f);
    w.rotation = drawRotation_;
    w.rotation.z += ovn::randomFloatRange(-math::kPi, math::kPi);
    w.joint = kFirstJoint + i;
    weapons_.push(w);
  }
  gateModelId_ = acquireShotModel(ownerActor(), modelTypes_[type]);
  // The override lets the entries written by flyWeapons set the pose. Without a model the shot
  // still travels, and only the weapons are missing.
  if (AnimatedModel* m = gateModel()) {
    m->setJointOverride(true);
  } else if (ovn::ErrorMessage::instance_) {
    ovn::ErrorMessage::instance_->addFormat("[ERROR][Shot_Uruvan]Can't Get Model Index: %.200s", kModelNames[type]);
  }
}

void Shot_Uruvan::postUpdate(float dt) {
  if (isFrozen()) dt = 0.0f;
  if (firstFrame_) {
    makeWeapons();
    firstFrame_ = 0;
  }
  // The base poses no model: the weapons are this shot's.
  const std::uint32_t hasModel = flags2_ & kShotHasModel;
  // The bit is hidden only during the base's call and then restored with an or, so a bit that was
  // clear stays clear and the base's other flag changes survive.
  flags2_ &= ~kShotHasModel;
  ShotBase::postUpdate(dt);
  flags2_ |= hasModel;
  AnimatedModel* m = gateModel();
  if (!m || !m->isReady()) return;
  flyWeapons(m, dt);
  math::Matrix4 world;
  // Scale and position only: the weapons' points already carry the draw rotation, and a rotation
  // here would turn them twice.
  math::matrixIdentity(world);
  world.row[0].x = modelScale_.x;
  world.row[1].y = modelScale_.y;
  world.row[2].z = modelScale_.z;
  world.row[3] = Vector4{position_.x, position_.y, position_.z, 1.0f};
  m->setWorldMatrix(world);
  m->update();
}

void Shot_Uruvan::flyWeapons(AnimatedModel* m, float dt) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (VolleyWeapon& w : weapons_) {
    // The call that brings the delay to 0 or above still skips the weapon; its flight begins on
    // the next one.
    if (w.delay < 0.0f) {
      w.delay += dt;
      continue;
    }
    jux::animation::JointTransform* entry = jointEntry(m, w.joint);
    if (w.finished && entry) {
      entry->translation = Vector4{kShotUruvanHidden.x, kShotUruvanHidden.y, kShotUruvanHidden.z, 1.0f};
      if (w.effectId && effects) effects->stop(this, static_cast<std::int32_t>(w.effectId), false);
      w.effectId = 0;
      continue;
    }
    // A weapon told to stop keeps its progress above 1, which is what stopWeapons looks for. The
    // others start over with the same trail effect, so its rotation has to be set again.
    if (w.progress > 1.0f && !w.stopping) {
      w.progress = 0.0f;
      newFlight(w);
      w.rotation = drawRotation_;
      w.rotation.z += ovn::randomFloatRange(-math::kPi, math::kPi);
      if (w.effectId && effects) effects->setRotation(this, static_cast<std::int32_t>(w.effectId), w.rotation);
    }
    const Vector4 c = w.start + (w.target - w.start) * w.progress;
    if (entry) {
      entry->translation = Vector4{c.x, c.y, c.z, 1.0f};
      entry->rotation = math::quaternionFromMatrix(math::makeRotationFromAngles(w.rotation));
      // The joint takes the unscaled point because the world matrix scales and moves it. The
      // effect lives outside the model, so the same scale and position are applied by hand.
      const Vector4 at = shotUruvanScaled(c, modelScale_) + position_;
      if (!w.effectId) {
        w.effectId = playEffect(kShotUruvanTrailEffect, nullptr, at, w.rotation, modelScale_.x);
      } else if (effects) {
        effects->setPosition(this, static_cast<std::int32_t>(w.effectId), at);
      }
    }
    w.progress += dt * w.speed;
  }
}

// Meant to be called repeatedly: each call marks the weapons and collects those past their target.
// A weapon still in its delay has progress 0, so it waits and flies once before it counts as
// finished.
bool Shot_Uruvan::stopWeapons() {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  bool allDone = true;
  for (VolleyWeapon& w : weapons_) {
    if (!w.finished) {
      w.stopping = 1;
      if (w.progress > 1.0f) w.finished = 1;
    }
    if (w.finished) {
      if (w.effectId && effects) effects->stop(this, static_cast<std::int32_t>(w.effectId), false);
      w.effectId = 0;
    } else {
      allDone = false;
    }
  }
  // Without a ready model the weapons never fly: nothing to wait for.
  const AnimatedModel* m = gateModel();
  return allDone || !m || !m->isReady();
}

void Shot_Uruvan::end(bool silent, std::int32_t endKind) {
  // While weapons are in flight the request is dropped, not stored, so the caller has to ask
  // again.
  if (isDead() || (flags2_ & kShotEnding) || !stopWeapons()) return;
  releaseGateModel();
  ShotBase::end(silent, endKind);
}

void Shot_Uruvan::endAtSurface(const Vector4& point, const Vector4& normal, bool silent, std::int32_t endKind) {
  if (isDead() || (flags2_ & kShotEnding) || !stopWeapons()) return;
  releaseGateModel();
  ShotBase::endAtSurface(point, normal, silent, endKind);
}

void Shot_Uruvan::onHandleReleased() {
  // The trails are stopped here because this path doesn't go through stopWeapons and waits for no
  // flight.
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (VolleyWeapon& w : weapons_) {
    if (w.effectId && effects) effects->stop(this, static_cast<std::int32_t>(w.effectId), false);
    w.effectId = 0;
  }
  releaseGateModel();
  ShotBase::onHandleReleased();
}

void Shot_Uruvan::draw(float dt) {
  if (isPaused() || isDead()) return;
  if (isFrozen()) dt = 0.0f;
  if (AnimatedModel* m = gateModel()) m->draw(dt);
}

}  // namespace vask
