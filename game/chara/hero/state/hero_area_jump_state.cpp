/*
 * Carries a hero along a copied polyline as a phase machine that update advances: start, leap,
 * glide, drop, landed. enter has to run first, because it fills the points, segment lengths and
 * total length that the progress calculations rely on. Progress is a fraction of the total length
 * from 0 to 1; glide raises it and turns it into a position, a heading, a bank and a camera pose.
 * beginDrop then fixes the landing point and the fall, and exit takes back the marks that enter
 * set. A path that cannot be run selects the refused phase, which bypasses the flight and the
 * clean-up in exit.
 */
#include "game/chara/hero/state/hero_area_jump_state.h"

#include <algorithm>
#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_effect_helpers.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_state_common.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/step_echo.h"

namespace vask::hero {
namespace {

using ovn::math::Vector4;

// Indices of the actor manager's tuning values.
enum Tuning : std::int32_t {
  // Angles among these values are in degrees and are converted where they are read. The bank limit
  // is an angle, the turn and bank rates are degrees per second, and the bank return is degrees
  // per second squared, since it raises a rate that in turn lowers the bank.
  kTuneLeapTime = 0,
  kTuneTopSpeed = 1,
  kTuneRampTime = 2,
  kTuneEyeOffset = 3,
  kTuneTargetOffset = 4,
  kTuneCameraValue = 5,
  kTuneTurnRate = 6,
  kTuneDropTime = 7,
  kTuneBankLimit = 8,
  kTuneBankRate = 9,
  kTuneBankHold = 10,
  kTuneBankReturn = 11,
  kTuneCameraDistance = 12,
  kTuneWideEyeOffset = 15,
  kTuneWideTargetOffset = 16,
  kTuneWideCameraDistance = 17,
};
// The character whose camera stands farther back.
constexpr std::int32_t kWideCameraChara = 14;
constexpr std::int32_t kFallingEffectChara = 27;
constexpr const char* kFallingEffect = "xb_ch027_act_010_01";
constexpr std::uint32_t kFallingEffectKey = 432;

constexpr std::int32_t kSoundSheetAction = 3;
constexpr std::uint32_t kSoundNotPositioned = 0x1;
constexpr const char* kStartCue = "ACT_ETC_SECTORJUMP_START";
constexpr const char* kWarpCue = "ACT_ETC_SECTORJUMP_WARPING";
constexpr const char* kEndCue = "ACT_ETC_SECTORJUMP_END";
constexpr float kWarpCueFade = 1.0f;

constexpr std::int32_t kCameraPriority = 9;
constexpr float kCameraBlend = 0.2f;
constexpr float kCameraFollowRate = 0.9f;
constexpr float kCameraZoomBlend = 0.5f;
constexpr float kCameraBehind = 6.0f;
constexpr float kCameraLift = 0.5f;
constexpr float kCameraLookAhead = 0.05f;
// Share of the way from the camera's present direction to the path's direction, applied once per
// update and not scaled by the time step.
constexpr float kCameraDirectionBlend = 0.19f;

constexpr float kSwayAmplitude = 0.5f;
constexpr float kSwaySpeed = 2.0f;
constexpr float kBankPull = 0.2f;
constexpr float kLookAhead = 5.0f;
// Radians of yaw within one update, not a rate. At the default 180 degrees per second and a step
// of 1/60 s, a full turning step is about 0.052, so only clear turns build up bank.
constexpr float kTurnThreshold = 0.01f;
constexpr float kLandingProbe = 10.0f;
constexpr std::uint32_t kCollisionMask = 3;

// flags3: the flying mark (also the mark of a running area jump); the jump
// mark. flags5: the hero AI's sector-jump request.
constexpr std::uint32_t kFlyingMark = Hero::kMoveFlying;
constexpr std::uint32_t kJumpMark = Hero::kMoveJumping;
constexpr std::uint32_t kSectorJumpRequest = 0x10;
constexpr std::int32_t kAllMembers = 8;

float degrees(float d) { return d * ovn::math::kPi / 180.0f; }

bool finite3(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float length3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The unit vector along v; zero for a vector without a finite length.
Vector4 unit(const Vector4& v) {
  const float l = length3(v);
  // The negated comparison also catches NaN, which a plain test for zero or less would let
  // through.
  if (!(l > 0.0f) || !std::isfinite(l)) return Vector4{};
  return Vector4{v.x / l, v.y / l, v.z / l, 0.0f};
}

Vector4 horizontal(const Vector4& v) { return Vector4{v.x, 0.0f, v.z, 0.0f}; }

// Brings an angle into the range from -pi up to, but not including, pi. For example 3.5 becomes
// 6.64, fmod leaves 0.36, and the result is -2.78. fmod keeps the sign of its argument, hence the
// correction for negative values. An angle that is not finite gives 0, which approachAngle takes
// as no turn.
float wrapPi(float a) {
  if (!std::isfinite(a)) return 0.0f;
  a = std::fmod(a + ovn::math::kPi, ovn::math::kTwoPi);
  if (a < 0.0f) a += ovn::math::kTwoPi;
  return a - ovn::math::kPi;
}

// Moves from toward to by at most step (angles, the short way round).
float approachAngle(float from, float to, float step) {
  // Wrapping the difference picks the short way across the seam: from 3.0 to -3.0 the raw
  // difference is -6.0, the wrapped one 0.28, so a step of 0.1 gives 3.1. The result itself is not
  // wrapped. step must not be negative, because std::clamp needs ordered bounds.
  const float delta = wrapPi(to - from);
  return from + std::clamp(delta, -step, step);
}

// A positive pitch points downwards, as the minus sign on y shows. Yaw 0 faces +z and a yaw of 90
// degrees faces +x.
Vector4 angleForward(float pitch, float yaw) {
  return Vector4{std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw), 0.0f};
}

void setFollowing(Hero& hero, bool on) {
  if (CharaMoveCollision* body = hero.getMoveCollision()) body->setGravityOn(on);
}

void postCameraEffectStop() {
  message::appendData data;
  data.pushId(ovn::crc32String(State_AREAJUMP::kCameraEffect));
  message::postMessageWithData({0x200, State_AREAJUMP::kMessageCameraEffectStop, -1}, data);
}

}  // namespace

// A NaN coordinate makes the total NaN, which fails the comparison with 0, and an infinite one
// fails isfinite. Single segments of zero length are allowed as long as the total is positive, so
// the code that walks the segments must cope with them.
bool State_AREAJUMP::usablePath(const ovn::SimpleVector<Vector4>* points) {
  if (!points || points->count() < 2) return false;
  float total = 0.0f;
  for (std::uint32_t i = 1; i < points->count(); ++i) total += length3((*points)[i] - (*points)[i - 1]);
  return total > 0.0f && std::isfinite(total);
}

State_AREAJUMP::State_AREAJUMP(Hero* owner) : StateBase(owner, "STATE_AREAJUMP", kId), hero_(*owner) {}

// The camera unit outlives a single flight: startCamera creates it once and later flights use it
// again, so it is released here and not in exit.
State_AREAJUMP::~State_AREAJUMP() {
  warpCue_.stop(0.0f, false);
  releaseCameraUnit(camera_);
}

float State_AREAJUMP::tuning(std::int32_t index, float fallback) const {
  const ActorManager* manager = ActorManager::getInstance();
  return manager ? manager->getAreaJumpTuning(index) : fallback;
}

Vector4 State_AREAJUMP::pointAt(float progress) const {
  const std::uint32_t count = points_.count();
  if (count == 0) return hero_.getPosition();
  float along = std::clamp(progress, 0.0f, 1.0f) * totalLength_;
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    const float length = segments_[i];
    if (along <= length || i + 2 == count) {
      const float t = length > 0.0f ? std::clamp(along / length, 0.0f, 1.0f) : 0.0f;
      return points_[i] + (points_[i + 1] - points_[i]) * t;
    }
    along -= length;
  }
  return points_[count - 1];
}

Vector4 State_AREAJUMP::directionAt(float progress) const {
  const std::uint32_t count = points_.count();
  float along = std::clamp(progress, 0.0f, 1.0f) * totalLength_;
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    // The strict comparison gives a corner the direction of the segment that follows it and steps
    // over segments of zero length, which have no direction of their own. pointAt can use the
    // inclusive form, since both segments meet in the same point there.
    if (along < segments_[i] || i + 2 == count) return unit(points_[i + 1] - points_[i]);
    along -= segments_[i];
  }
  return startDirection_;
}

// Finds the nearest path point, then projects the hero onto the segment that starts there; the
// segment before that point is not tried. With segments of 10 and 30, nearest point 1 and a
// projection halfway along, the entry progress is (10 + 15) / 40 = 0.625. The projected point
// becomes the leap's target.
void State_AREAJUMP::findEntry() {
  const Vector4 at = hero_.getPosition();
  const std::uint32_t count = points_.count();
  std::uint32_t nearest = 0;
  float best = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Vector4 d = points_[i] - at;
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    if (i == 0 || squared < best) {
      nearest = i;
      best = squared;
    }
  }
  // The last point starts no segment, so it falls back to the one that ends there. The subtraction
  // needs at least two points, which usablePath has ensured before enter calls this.
  const std::uint32_t first = std::min(nearest, count - 2);
  const Vector4 a = points_[first];
  const Vector4 along = points_[first + 1] - a;
  const float length = segments_[first];
  float t = 0.0f;
  if (length > 0.0f) {
    const Vector4 d = at - a;
    // Dividing by the squared length turns the dot product into a fraction of the segment.
    // Clamping keeps the entry on the segment when the hero stands before its start or beyond its
    // end.
    t = (d.x * along.x + d.y * along.y + d.z * along.z) / (length * length);
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
  }
  float before = 0.0f;
  for (std::uint32_t i = 0; i < first; ++i) before += segments_[i];
  entryProgress_ = std::min((before + t * length) / totalLength_, 1.0f);
  if (!std::isfinite(entryProgress_)) entryProgress_ = 0.0f;
  leapTarget_ = a + along * t;
  leapTarget_.w = 0.0f;
}

void State_AREAJUMP::enter(std::int32_t) {
  reverse_ = hero_.getJumpPointKind() != 0;
  pathId_ = hero_.getJumpPointIndex();
  const AreaLoader* loader = AreaLoader::instance();
  const ovn::SimpleVector<Vector4>* path = loader ? loader->getPathPoints(pathId_) : nullptr;
  points_.clear();
  segments_.clear();
  totalLength_ = 0.0f;
  progress_ = 0.0f;
  // The refusal comes before any mark is set on the hero, so exit has nothing to undo for it.
  if (!usablePath(path)) {
    // Nothing to run along: no length to divide by, no last segment.
    phase_ = kRefused;
    return;
  }
  for (std::uint32_t i = 0; i < path->count(); ++i) {
    Vector4 p = (*path)[reverse_ ? path->count() - 1 - i : i];
    p.w = 0.0f;
    points_.push(p);
  }
  for (std::uint32_t i = 1; i < points_.count(); ++i) {
    segments_.push(length3(points_[i] - points_[i - 1]));
    totalLength_ += segments_[i - 1];
  }
  glideTime_ = glideSpeed_ = 0.0f;
  bankAngle_ = bankHold_ = bankRate_ = 0.0f;
  leapTime_ = dropTime_ = 0.0f;
  // Both starting phases have a sine of 0, so the sway begins without a jump in position; the
  // random choice only decides to which side it swings first.
  swayPhase_ = ovn::randomRange(0, 1) == 0 ? -ovn::math::kPi : 0.0f;

  // exit takes back the invincible and flying marks and turns collision and leg IK on again.
  // Anything added here that must not outlast the flight needs its counterpart there.
  hero_.addActorFlags(Hero::kInvincibleMark);
  hero_.removeFlags5(kSectorJumpRequest);
  hero_.setActionMode(kActionClass);
  hero_.addFlags3(kFlyingMark);
  hero_.setCollisionEnabled(false);
  hero_.setLegIk(false);

  const std::uint32_t last = points_.count() - 1;
  startDirection_ = unit(points_[1] - points_[0]);
  endDirection_ = unit(points_[last] - points_[last - 1]);
  // The glide ends where the last segment starts; a two-point path run
  // backwards glides to its end.
  endProgress_ = (totalLength_ - segments_[last - 1]) / totalLength_;
  if (reverse_ && points_.count() <= 2) endProgress_ = 1.0f;
  pathEnd_ = points_[last];
  // Needs the points, the segments and the total length to be complete. With segments of 10, 20
  // and 10 the glide ends at progress 0.75; an entry beyond that still leaps onto the path and
  // then drops at the first glide step.
  findEntry();
  progress_ = entryProgress_;
  pathPosition_ = leapTarget_;

  // Set before startCamera so that a hero without a flight camera, or a camera that could not be
  // created, leaves nothing for restoreCamera to switch back.
  cameraRestored_ = true;
  if (hero_.isPlayerHero()) startCamera();
  phase_ = kStart;
  sendPosition(true);
}

void State_AREAJUMP::startCamera() {
  CameraController* cameras = CameraController::getInstance();
  if (!cameras) return;
  if (!camera_ && !cameras->createUnit(camera_, "AREAJUMP", kCameraXsca, kCameraPriority, 0, 0)) return;
  const Vector4 start = points_[0];
  setCameraUnitTargetPosition(camera_, start);
  hero_.setJumpDestination(start);
  activateCameraUnit(camera_, true, kCameraBlend);
  CameraParams record;
  if (getCameraUnitRecord(camera_, record)) {
    // The eye starts 6 units behind the first path point, against the run direction, but its
    // height comes from the hero and not from the path. startDirection_ must therefore be set
    // before this runs.
    record.eye = start - startDirection_ * kCameraBehind;
    record.eye.y = hero_.getPosition().y + kCameraLift;
    record.eye.w = 0.0f;
    record.target = start;
    setCameraUnitRecord(camera_, record);
  }
  activateCameraUnit(hero_.getOwnCameraUnit(), false, 0.0f);
  camera_.setFollowRate(kCameraFollowRate);
  cameraRestored_ = false;
}

void State_AREAJUMP::restoreCamera() {
  // beginDrop and exit both call this. The flag makes the second call do nothing, while a flight
  // cut short before its drop still gets the hero's own camera back from exit.
  if (cameraRestored_) return;
  cameraRestored_ = true;
  activateCameraUnit(camera_, false, 0.0f);
  activateCameraUnit(hero_.getOwnCameraUnit(), true, kCameraBlend);
}

void State_AREAJUMP::followCamera() {
  const Vector4 p = pointAt(progress_);
  // Without a flight camera the path position still follows the progress, so getPathPosition stays
  // meaningful for heroes the player does not control.
  if (!camera_ || cameraRestored_) {
    pathPosition_ = p;
    return;
  }
  const bool wide = hero_.getCharaId() == kWideCameraChara;
  const float eyeOffset = tuning(wide ? kTuneWideEyeOffset : kTuneEyeOffset, wide ? 2.5f : 1.2f);
  const float targetOffset = tuning(wide ? kTuneWideTargetOffset : kTuneTargetOffset, wide ? 2.5f : 1.0f);
  const float distance = tuning(wide ? kTuneWideCameraDistance : kTuneCameraDistance, wide ? 10.0f : 5.0f);
  const float limit = degrees(tuning(kTuneBankLimit, 30.0f));
  const float b = limit > 0.0f ? std::fabs(bankAngle_) / limit : 0.0f;
  const Vector4 d = unit(pointAt(std::min(progress_ + kCameraLookAhead, 1.0f)) - p);
  const Vector4 c = getCameraUnitDirection(camera_);
  const float pitch = hero_.getRotation().x;
  // World up turned by the hero's pitch about its side axis.
  const Vector4 up = angleForward(pitch - ovn::math::kHalfPi, hero_.getRotation().y);
  // The eye trails the path position by the set distance along a direction that leans towards the
  // path ahead. At full bank the eye's offset grows by a tenth and the target's by a twentieth,
  // for example from 1.2 to 1.32 and from 1.0 to 1.05 with the defaults.
  const Vector4 v = (c + (d - c) * kCameraDirectionBlend) * distance;
  Vector4 eye = p - v + up * (eyeOffset * (1.0f + 0.1f * b));
  eye.w = 0.0f;
  if (finite3(eye)) setCameraUnitEye(camera_, eye);
  pathPosition_ = p + up * (targetOffset * (1.0f + 0.05f * b));
  pathPosition_.w = 0.0f;
}

void State_AREAJUMP::turnToward(const Vector4& direction, float dt, bool bank) {
  Vector4 angles = direction;
  // A zero direction has no angles. glide produces one at the very end of the path, where the
  // point ahead is the point itself; the rotation and the bank then stay as they are.
  if (!finite3(angles) || length3(angles) == 0.0f) return;
  ovn::math::directionToAngles(angles);
  Vector4 rotation = hero_.getRotation();
  const float step = degrees(tuning(kTuneTurnRate, 180.0f)) * dt;
  const float before = rotation.y;
  rotation.x = approachAngle(rotation.x, angles.x, step);
  rotation.y = approachAngle(rotation.y, angles.y, step);
  if (bank) {
    const float turned = wrapPi(rotation.y - before);
    const float limit = degrees(tuning(kTuneBankLimit, 30.0f));
    // A turn to positive yaw banks negative and the other way round. While turning, the bank grows
    // at a steady rate up to the limit, and the hold time and return rate start over.
    if (std::fabs(turned) > kTurnThreshold) {
      const float sign = turned > 0.0f ? -1.0f : 1.0f;
      bankAngle_ = std::clamp(bankAngle_ + sign * degrees(tuning(kTuneBankRate, 90.0f)) * dt, -limit, limit);
      bankHold_ = 0.0f;
      bankRate_ = 0.0f;
    } else if ((bankHold_ += dt) >= tuning(kTuneBankHold, 0.0f)) {
      // The return speeds up: at 90 degrees per second squared and steps of 0.1 s, the first step
      // takes off 0.9 degrees and the second 1.8. The max and min against 0 stop it at level
      // instead of swinging over to the other side.
      bankRate_ += degrees(tuning(kTuneBankReturn, 90.0f)) * dt;
      bankAngle_ = bankAngle_ > 0.0f ? std::max(bankAngle_ - bankRate_ * dt, 0.0f)
                                     : std::min(bankAngle_ + bankRate_ * dt, 0.0f);
    }
    rotation.z = bankAngle_;
  }
  hero_.setRotation(rotation);
}

void State_AREAJUMP::glide(float dt) {
  const float ramp = tuning(kTuneRampTime, kRampTime);
  glideTime_ = std::min(glideTime_ + dt, ramp);
  const float share = ramp > 0.0f ? glideTime_ / ramp : 1.0f;
  // Squaring the share makes the start gentle: halfway through the 0.3 s ramp the speed is a
  // quarter of 80, that is 20. A ramp time of 0 gives full speed at once.
  glideSpeed_ = tuning(kTuneTopSpeed, kTopSpeed) * share * share;
  // The speed is in units per second, so dividing by the total length gives progress per second. A
  // result that is not finite is set to 1, which ends the glide instead of leaving the hero stuck
  // on the path.
  progress_ = std::min(progress_ + glideSpeed_ / totalLength_ * dt, 1.0f);
  if (!std::isfinite(progress_)) progress_ = 1.0f;
  const Vector4 p = pointAt(progress_);
  const Vector4 along = directionAt(progress_);
  swayPhase_ = wrapPi(swayPhase_ + kSwaySpeed * dt);
  const Vector4 side = unit(ovn::math::cross3(Vector4{0.0f, 1.0f, 0.0f, 0.0f}, along));
  const float limit = degrees(tuning(kTuneBankLimit, 30.0f));
  const float bankShare = limit > 0.0f ? bankAngle_ / limit : 0.0f;
  Vector4 at = p + side * (kSwayAmplitude * std::sin(swayPhase_)) + along * (kBankPull * bankShare);
  at.w = 0.0f;
  if (finite3(at)) hero_.setPosition(at);
  const float ahead = glideSpeed_ / kTopSpeed * kLookAhead * dt;
  turnToward(pointAt(std::min(progress_ + ahead / totalLength_, 1.0f)) - p, dt, true);
  if (camera_ && !cameraRestored_) {
    // The camera's roll follows the hero's banked up vector.
    const Vector4 forward = angleForward(hero_.getRotation().x, hero_.getRotation().y);
    const Vector4 right = unit(ovn::math::cross3(Vector4{0.0f, 1.0f, 0.0f, 0.0f}, forward));
    const Vector4 up = Vector4{0.0f, std::cos(bankAngle_), 0.0f, 0.0f} + right * std::sin(bankAngle_);
    setCameraUnitUp(camera_, up);
    camera_.setRoll(bankAngle_);
  }
  followCamera();
  if (progress_ >= endProgress_) beginDrop();
}

// Aims for the first hit within 10 units below the path's end, or a point 1 unit below that end
// when the ray finds nothing. Pitch and roll are cleared and yaw is kept, so the hero falls
// upright.
void State_AREAJUMP::beginDrop() {
  landingPoint_ = pathEnd_ - Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  if (jux::CollisionManager* collision = jux::CollisionManager::instance_) {
    jux::CollisionHitList hits;
    const Vector4 below = pathEnd_ - Vector4{0.0f, kLandingProbe, 0.0f, 0.0f};
    if (collision->rayTestNearest(pathEnd_, below, kCollisionMask, nullptr, &hits) && hits.count() > 0) {
      landingPoint_ = hits.at(0).position;
    }
  }
  landingPoint_.w = 0.0f;
  Vector4 rotation = hero_.getRotation();
  rotation.x = 0.0f;
  rotation.z = 0.0f;
  hero_.setRotation(rotation);
  postCameraEffectStop();
  playMotion(hero_, "FALL");
  if (hero_.getCharaId() == kFallingEffectChara) playModelEffect(hero_, kFallingEffect, kFallingEffectKey);
  warpCue_.stop(kWarpCueFade, false);
  hero_.playVoice(kSoundSheetAction, kEndCue, nullptr, 1.0f, kSoundNotPositioned);
  // Whatever the height to fall, the drop takes the same time.
  const float time = tuning(kTuneDropTime, kDropTime);
  dropStart_ = hero_.getPosition();
  const Vector4 flat = horizontal(landingPoint_ - dropStart_);
  dropVelocity_ = time > 0.0f ? flat * (1.0f / time) : Vector4{};
  // Chosen so that half the acceleration times the squared time equals the height. A fall of 1.444
  // in 0.38 s needs 2 * 1.444 / 0.1444 = 20, and the drop phase gets 1.444 back from it at the
  // end.
  dropVelocity_.y = time > 0.0f ? -2.0f * (landingPoint_.y - dropStart_.y) / (time * time) : 0.0f;
  dropTime_ = 0.0f;
  restoreCamera();
  phase_ = kDrop;
}

void State_AREAJUMP::update(float dt) {
  switch (phase_) {
    case kRefused:
      hero_.resetToIdle(false);
      return;
    case kStart:
      playMotion(hero_, "JUMP");
      hero_.removeFlags3(kJumpMark);
      hero_.removeActorFlags(Hero::kActorRising);
      hero_.playVoice(kSoundSheetAction, kStartCue, nullptr, 1.0f, kSoundNotPositioned);
      startPosition_ = hero_.getPosition();
      // Gravity goes off before the first leap step, as the leap, glide and drop set the position
      // themselves.
      setFollowing(hero_, false);
      // The player's leap onto a path and its landing are steps of the
      // flow.
      if (hero_.isPlayerHero()) {
        const AreaLoader* loader = AreaLoader::instance();
        const PathInfo* path = loader ? loader->getPath(pathId_) : nullptr;
        echoStep("hero: sector jump along %s%s", path ? path->name : "?", reverse_ ? ", from its end" : "");
      }
      phase_ = kLeap;
      break;
    case kLeap: {
      turnToward(startDirection_, dt, false);
      const float time = tuning(kTuneLeapTime, kLeapTime);
      // The clamp puts the last leap step exactly on the target. With steps of 0.05 s the hero
      // covers a third, two thirds and then the whole distance; only that last step goes on to
      // start the glide.
      leapTime_ = std::min(leapTime_ + dt, time);
      const float t = time > 0.0f ? leapTime_ / time : 1.0f;
      Vector4 at = startPosition_ + (leapTarget_ - startPosition_) * t;
      at.w = 0.0f;
      if (finite3(at)) hero_.setPosition(at);
      if (leapTime_ < time) break;
      setFollowing(hero_, false);
      camera_.setBlendAndZoom(kCameraZoomBlend, tuning(kTuneCameraValue, 60.0f));
      playMotion(hero_, "GLIDE");
      playModelEffect(hero_, kGlideEffect, kGlideEffectKey);
      if (hero_.isPlayerHero()) {
        message::appendData data;
        data.pushId(ovn::crc32String(kCameraEffect));
        data.intsB.push(0);
        data.intsB.push(hero_.getEffectFlags());
        message::postMessageWithData({0x200, kMessageCameraEffect, -1}, data);
      }
      // The handle is kept because the cue has to end with the flight: beginDrop fades it out,
      // while exit and the destructor cut it at once.
      warpCue_ = hero_.playVoice(kSoundSheetAction, kWarpCue, nullptr, 1.0f, kSoundNotPositioned);
      phase_ = kGlide;
      break;
    }
    case kGlide:
      glide(dt);
      break;
    case kDrop: {
      const float time = tuning(kTuneDropTime, kDropTime);
      dropTime_ += dt;
      // The position uses the clamped time, so a long last step does not carry the hero below the
      // landing point; the unclamped time decides when the drop is over.
      const float t = std::min(dropTime_, time);
      Vector4 at = dropStart_ + horizontal(dropVelocity_) * t;
      at.y = dropStart_.y - 0.5f * dropVelocity_.y * t * t;
      at.w = 0.0f;
      if (finite3(at)) hero_.setPosition(at);
      turnToward(horizontal(endDirection_), dt, false);
      if (dropTime_ < time) break;
      hero_.removeFlags3(kFlyingMark);
      setFollowing(hero_, true);
      hero_.setCollisionEnabled(true);
      if (finite3(landingPoint_)) hero_.warpTo(landingPoint_);
      // Landed, the hero stands: the air control of its start jump (kind 2
      // drives it forward at its own speed) ends with the velocity, or it
      // would carry the hero on over the ground for good.
      hero_.removeFlags3(Hero::kMoveAirControl | Hero::kMoveBoosted | Hero::kMoveVelocity);
      hero_.setDirectMove(Vector4{});
      hero_.setSectorArrival(landingPoint_);
      if (hero_.isPlayerHero()) {
        // A ground hit a hair below 0 reads as 0, not -0.0.
        const auto tenths = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0 + 0.0; };
        echoStep("hero: sector jump lands at (%.1f, %.1f, %.1f)", tenths(landingPoint_.x), tenths(landingPoint_.y),
                 tenths(landingPoint_.z));
      }
      phase_ = kLanded;
      break;
    }
    default:
      break;
  }
  // Checked after the switch, so a hero that touches the ground in the update that ends the drop
  // changes state at once. Otherwise the landed phase waits here, with gravity back on, until the
  // ground is reached.
  if (phase_ == kLanded && hero_.isOnGround()) {
    hero_.changeState(Hero::kStateLanding, false, 0);
    return;
  }
  if (hero_.isAirborne() && camera_ && !cameraRestored_) setCameraUnitTargetPosition(camera_, pathPosition_);
}

void State_AREAJUMP::exit(std::uint32_t) {
  if (phase_ == kRefused) return;
  hero_.removeFlags3(kFlyingMark | kJumpMark);
  hero_.removeActorFlags(Hero::kInvincibleMark);
  warpCue_.stop(0.0f, false);
  stopEffect(&hero_, static_cast<std::int32_t>(kGlideEffectKey), false);
  postCameraEffectStop();
  hero_.setCollisionEnabled(true);
  // The flight moved the hero by setting positions while collision was off, so the collision
  // body's feet are put at the place where the hero now is.
  if (CharaMoveCollision* body = hero_.getMoveCollision()) body->setFeet(hero_.getPosition());
  restoreCamera();
  hero_.setLegIk(true);
  sendPosition(false);
}

void State_AREAJUMP::sendPosition(bool leave) const {
  // A hero driven from the network is skipped, so that peers get the message from the side that
  // controls it and not from its copies.
  if (!NetTask::isOnlineActive() || hero_.isNetworkDriven()) return;
  std::uint8_t packet[Hero::kAreaJumpPacketSize];
  Hero::packAreaJumpPacket(packet, hero_.getNetIndex(), leave, hero_.getPosition());
  EventPacketManager::send(kAllMembers, Hero::kEventTypeAreaJump, sizeof packet, packet);
}

}  // namespace vask::hero
