/*
 * Moves a camera record along timed tracks and computes shake and sway offsets for the view. The
 * start functions only store goals and reset times; CameraMoveComponent::apply then advances each
 * running track by dt and writes into the record's params, in an order where later steps build on
 * earlier ones. CameraShake::update and CameraSway::update also advance one frame per call, but
 * keep their results in their own fields. Character chases resolve ids through one finder shared
 * by the components.
 */
#include "game/camera/camera_components.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_ease.h"
#include "game/camera/camera_geometry.h"
#include "game/camera/camera_params.h"
#include "game/camera/camera_target_owner.h"
#include "game/camera/target_point.h"
#include "game/database/camera_db.h"

namespace vask {

using ovn::math::kSmallNumber;
using ovn::math::kTwoPi;
using ovn::math::Vector4;

namespace {

CameraCharacterFinder characterFinder = nullptr;

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float distanceSquared(const Vector4& a, const Vector4& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

// fmod by 2 pi, then into [-pi, pi].
float wrapPhase(float phase) { return ovn::math::wrapAngleToPi(phase); }

}  // namespace

void setCameraCharacterFinder(CameraCharacterFinder finder) { characterFinder = finder; }
CameraCharacterFinder cameraCharacterFinder() { return characterFinder; }

// ---- Tracks -------------------------------------------------------------------------------------

void CameraVectorTrack::advance(float dt) {
  elapsed += dt;
  // Time stops exactly at duration, so the last step can land on the goal. Callers must still
  // evaluate the track after this call, although running is already false. A duration of 0 ends on
  // the first step.
  if (elapsed >= duration) {
    elapsed = duration;
    running = false;
  }
}

Vector4 CameraVectorTrack::value() const { return easeVector(curve, start, goal, elapsed, duration); }

void CameraScalarTrack::advance(float dt) {
  elapsed += dt;
  if (elapsed >= duration) {
    elapsed = duration;
    running = false;
  }
}

// ---- Move component -----------------------------------------------------------------------------

CameraMoveComponent::CameraMoveComponent() { turn.scale = 1.0f; }

// The start is taken from the record at the call, so a move restarted halfway continues from where
// the eye is instead of jumping back.
void CameraMoveComponent::moveEye(const CameraRecord& record, float seconds, const Vector4& goal, std::int32_t curve) {
  eyeMove.running = true;
  eyeMove.goal = goal;
  eyeMove.start = record.params.eye;
  eyeMove.duration = seconds;
  eyeMove.curve = curve;
  eyeMove.elapsed = 0.0f;
}

void CameraMoveComponent::moveTarget(const CameraRecord& record, float seconds, const Vector4& goal,
                                     std::int32_t curve) {
  targetMove.running = true;
  targetMove.goal = goal;
  targetMove.start = record.params.target;
  targetMove.duration = seconds;
  targetMove.curve = curve;
  targetMove.elapsed = 0.0f;
}

void CameraMoveComponent::turnTo(const CameraRecord& record, float seconds, const Vector4& angles, float distance) {
  // Both sets of angles become directions by rotating +z: second holds the present one, goal the
  // wanted one. No target point is stored, so the turn also works while the eye moves.
  const Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
  const Vector4 current = viewAngles(record.params.eye, record.params.target);
  turn.second = ovn::math::transform3x3(forward, ovn::math::makeRotationFromAngles(current));
  turn.goal = ovn::math::transform3x3(forward, ovn::math::makeRotationFromAngles(angles));
  turn.duration = seconds;
  turn.elapsed = 0.0f;
  turn.scale = distance;
  turn.running = true;
}

void CameraMoveComponent::startRoll(const CameraRecord& record, float seconds, float angleDegrees) {
  roll.goal = angleDegrees;
  roll.duration = seconds;
  roll.elapsed = 0.0f;
  // A roll under way keeps its angle and base up vector. Capturing up again would take the already
  // rolled vector as the base and apply the angle twice.
  if (!roll.running) {
    roll.value = 0.0f;
    roll.running = true;
    rollBaseUp = record.params.up;
  }
}

void CameraMoveComponent::endRoll(float seconds) {
  if (!roll.running) return;
  roll.goal = 0.0f;
  roll.duration = seconds;
  roll.elapsed = 0.0f;
}

void CameraMoveComponent::startFov(float seconds, float fovDegrees, std::int32_t curve) {
  fov.goal = fovDegrees;
  fov.duration = seconds;
  fov.curve = curve;
  fov.elapsed = 0.0f;
  fov.running = true;
}

// A goal of 0 is the marker that apply replaces with fov2, so startFov cannot ask for 0 degrees.
void CameraMoveComponent::endFov(float seconds, std::int32_t curve) { startFov(seconds, 0.0f, curve); }

void CameraMoveComponent::startDistanceOffset(float seconds, float offset, std::int32_t curve) {
  distanceOffset.goal = offset;
  distanceOffset.duration = seconds;
  distanceOffset.curve = curve;
  distanceOffset.elapsed = 0.0f;
  // A running offset keeps its value and eases on from there; only an idle one starts at 0.
  if (!distanceOffset.running) {
    distanceOffset.value = 0.0f;
    distanceOffset.running = true;
  }
}

void CameraMoveComponent::endDistanceOffset(float seconds, std::int32_t curve) {
  if (!distanceOffset.running) return;
  distanceOffset.goal = 0.0f;
  distanceOffset.duration = seconds;
  distanceOffset.curve = curve;
  distanceOffset.elapsed = 0.0f;
}

float CameraMoveComponent::distanceOffsetProgress() const {
  if (!distanceOffset.running) return 0.0f;
  if (distanceOffset.duration <= 0.0f) return 1.0f;
  // Stays at 1 while a reached offset is held, and runs from 0 to 1 again after endDistanceOffset.
  return distanceOffset.elapsed / distanceOffset.duration;
}

void CameraMoveComponent::startEyeSpring(CameraRecord& record, float stiffness, float damping) {
  // apply reads the spring's position from rememberedEye each frame, so it must hold a valid eye
  // before the first step.
  record.rememberedEye = record.params.eye;
  spring.stiffness = stiffness;
  spring.damping = damping;
  spring.running = true;
  spring.velocity = Vector4{};
}

void CameraMoveComponent::setTargetChase(float factor) {
  targetChase.running = true;
  targetChase.factor = clamp01(factor);
}

void CameraMoveComponent::setCharacterChase(std::uint32_t characterId, float factor) {
  characterChase.running = true;
  characterChase.factor = clamp01(factor);
  characterChase.characterId = characterId;
}

void CameraMoveComponent::apply(CameraRecord& record, float dt) {
  CameraParams& p = record.params;
  const Vector4 eye0 = p.eye;
  const Vector4 target0 = p.target;

  if (eyeMove.running) {
    eyeMove.advance(dt);
    p.eye = eyeMove.value();
  }
  if (targetMove.running) {
    targetMove.advance(dt);
    p.target = targetMove.value();
  }
  if (spring.running) {
    spring.input = p.eye;
    spring.position = record.rememberedEye;
    // The step is capped because a long explicit step can make a stiff spring overshoot and grow;
    // on slower frames the spring lags instead. Velocity is updated first and then moves the
    // position: with stiffness 100, stretch 1, velocity 0 and h 0.016, velocity becomes -1.6 and
    // the position shifts by -0.0256.
    const float h = dt < 0.032f ? dt : 0.032f;
    const Vector4 stretch = spring.position - spring.input;
    spring.velocity = spring.velocity + h * (-spring.stiffness * stretch - spring.damping * spring.velocity);
    spring.position = spring.position + h * spring.velocity;
    p.eye = spring.position;
  }
  if (turn.running) {
    // Runs after the eye steps because the target is placed scale units in front of the final eye.
    // It overwrites what targetMove wrote.
    turn.advance(dt);
    const Vector4 dir = slerpDirection(turn.second, turn.goal, turn.elapsed, turn.duration);
    p.target = Vector4{p.eye.x + turn.scale * dir.x, p.eye.y + turn.scale * dir.y, p.eye.z + turn.scale * dir.z, p.eye.w};
  }
  if (fov.running) {
    const float goal = fov.goal == 0.0f ? p.fov2 : fov.goal;
    fov.advance(dt);
    // The record's present fov is passed as the start, since the track stores none. Once finished,
    // the track stops writing the fov, unlike a held roll.
    p.fov = easeScalar(fov.curve, p.fov, goal, fov.elapsed, fov.duration);
  }
  if (targetChase.running) {
    ovn::SharedRef held;
    // Without a reference the chase skips this frame and stays on. The pull is per call, not
    // scaled by dt: a factor of 0.1 leaves 0.9 of the gap each time, about 35 % after ten calls
    // with a still point.
    if (held.assignFromWeak(record.targetRef)) {
      const Vector4 point = held.get<TargetPoint>()->getPoint(1.0f);
      p.target = p.target + (point - p.target) * targetChase.factor;
    }
  }
  if (characterChase.running) {
    const CameraTargetOwner* character = characterFinder ? characterFinder(characterChase.characterId) : nullptr;
    ovn::SharedRef held;
    if (!character || !held.assignFromWeak(character->getTargetRef())) {
      // Unlike the target chase, this one ends when its character or reference is not available
      // and needs setCharacterChase to run again.
      characterChase.running = false;
    } else {
      const Vector4 point = held.get<TargetPoint>()->getPoint(0.5f);
      const Vector4 step = (point - p.target) * characterChase.factor;
      // 0.001 is a squared distance, about 0.032 units. Skipping a step that ends closer to the
      // eye keeps the chase from triggering the check below, which would stop it.
      if (distanceSquared(p.eye, p.target + step) > 0.001f) p.target = p.target + step;
    }
  }
  if (roll.running) {
    roll.advance(dt);
    roll.value = easeScalar(roll.curve, roll.value, roll.goal, roll.elapsed, roll.duration);
    // advance clears running when time is up, but a held angle must be applied every frame. A roll
    // to 30 degrees therefore stays on until endRoll brings the value to exactly 0.
    if (roll.value != 0.0f) roll.running = true;
    // The axis needs the final eye and target, so roll follows all steps that move them. Rotating
    // the stored base up keeps the angle from adding up frame by frame.
    const Vector4 axis = directionOrForward(p.eye, p.target);
    p.up = ovn::math::clearW(
        ovn::math::transform3x3(rollBaseUp, ovn::math::matrixFromAxisAngle(axis, roll.value * kTwoPi / 360.0f)));
  }
  if (distanceOffset.running) {
    distanceOffset.advance(dt);
    distanceOffset.value = easeScalar(distanceOffset.curve, distanceOffset.value, distanceOffset.goal,
                                      distanceOffset.elapsed, distanceOffset.duration);
    if (distanceOffset.value != 0.0f) distanceOffset.running = true;
  }
  // The negated comparison also catches NaN positions. Only the position tracks and chases stop;
  // roll, fov and distance offset carry on.
  if (!(distanceSquared(p.eye, p.target) > kSmallNumber)) {
    p.eye = eye0;
    p.target = target0;
    eyeMove.running = false;
    targetMove.running = false;
    spring.running = false;
    turn.running = false;
    targetChase.running = false;
    characterChase.running = false;
  }
}

// ---- Shake --------------------------------------------------------------------------------------

float shakeFadeWeight(float elapsed, float duration, float fadeIn, float fadeOut) {
  const float remaining = duration - elapsed;
  if (remaining <= 0.0f) return 0.0f;
  // The fade-out wins where both fades overlap. With duration 2 and fadeOut 0.5, elapsed 1.75
  // leaves 0.25 and gives 0.5.
  if (fadeOut > 0.0f && fadeOut >= remaining) return remaining / fadeOut;
  if (fadeIn > 0.0f && fadeIn >= elapsed) return elapsed / fadeIn;
  return 1.0f;
}

void CameraShake::start(float amp, const float freq[2], float seconds, float in, float out, std::uint8_t bits) {
  amplitude = amp;
  frequency[0] = freq ? freq[0] : 0.0f;
  frequency[1] = freq ? freq[1] : 0.0f;
  duration = seconds;
  running = true;
  elapsed = 0.0f;
  phaseA[0] = phaseA[1] = phaseB[0] = phaseB[1] = 0.0f;
  paused = false;
  holdTime = false;
  fadeIn = in;
  // A negative out spreads the fade over the whole shake, so the fade-in never takes effect: at
  // 0.5 of 2 seconds the weight is 1.5 / 2 = 0.75. Passing 0 gives no fade-out.
  fadeOut = out < 0.0f ? seconds : out;
  flags = bits;
}

void CameraShake::startShakeById(std::uint32_t id) {
  const CameraDB* db = CameraDB::getInstance();
  const std::uint8_t* row = db ? db->findShakeById(id) : nullptr;
  if (!row) return;
  const CameraShakeEntry entry = CameraDB::shakeOf(row);
  start(entry.amplitude, entry.frequency, entry.duration, -1.0f, -1.0f, kShakeTarget);
}

void CameraShake::startShakeByName(const char* name) {
  const CameraDB* db = CameraDB::getInstance();
  const std::uint8_t* row = db ? db->findShakeByName(name) : nullptr;
  if (!row) return;
  const CameraShakeEntry entry = CameraDB::shakeOf(row);
  start(entry.amplitude, entry.frequency, entry.duration, -1.0f, -1.0f, kShakeTarget);
}

void CameraShake::startShake(float amp, const float freq[2], float seconds, std::uint8_t bits) {
  start(amp, freq, seconds, -1.0f, -1.0f, bits);
}

void CameraShake::startShakeFull(float amp, const float freq[2], float seconds, float in, float out,
                                 std::uint8_t bits) {
  start(amp, freq, seconds, in, out, bits);
}

void CameraShake::startShakeAtById(std::uint32_t id, const Vector4& at) {
  const CameraDB* db = CameraDB::getInstance();
  const std::uint8_t* row = db ? db->findShakeById(id) : nullptr;
  if (!row) return;
  const CameraShakeEntry entry = CameraDB::shakeOf(row);
  startShakeAtFull(at, entry.amplitude, entry.frequency, entry.duration, -1.0f, -1.0f,
                   kShakeTarget | kShakeDistanceFade);
}

void CameraShake::startShakeAtByName(const char* name, const Vector4& at) {
  const CameraDB* db = CameraDB::getInstance();
  const std::uint8_t* row = db ? db->findShakeByName(name) : nullptr;
  if (!row) return;
  const CameraShakeEntry entry = CameraDB::shakeOf(row);
  startShakeAtFull(at, entry.amplitude, entry.frequency, entry.duration, -1.0f, -1.0f,
                   kShakeTarget | kShakeDistanceFade);
}

void CameraShake::startShakeAt(float amp, const float freq[2], float seconds, const Vector4& at, std::uint8_t bits) {
  startShakeAtFull(at, amp, freq, seconds, -1.0f, -1.0f, bits);
}

void CameraShake::startShakeAtFull(const Vector4& at, float amp, const float freq[2], float seconds, float in,
                                   float out, std::uint8_t bits) {
  start(amp, freq, seconds, in, out, bits);
  // start leaves source alone, so a distance-fading shake begun through startShake uses the last
  // source stored.
  source = at;
}

bool CameraShake::update(float dt, const Vector4& eye, const Vector4& target) {
  // An idle shake writes nothing: after stopShake the offset fields keep their last values, so
  // callers must go by the result.
  if (!running) return true;
  // The ending frame still runs through. Its weight is 0, so the offsets selected by flags are
  // written as zero as the result turns true.
  if (elapsed >= duration) {
    elapsed = duration;
    running = false;
  }
  float w = shakeFadeWeight(elapsed, duration, fadeIn, fadeOut);
  if (flags & kShakeDistanceFade) {
    float nearDistance = 10.0f;
    float farDistance = 50.0f;
    if (const CameraController* controller = CameraController::getInstance()) {
      nearDistance = controller->commonParameters().shakeFalloffNear;
      farDistance = controller->commonParameters().shakeFalloffFar;
    }
    const float n2 = nearDistance * nearDistance;
    const float f2 = farDistance * farDistance;
    float d2 = distanceSquared(source, eye);
    // The fade is linear in the squared distance: with 10 and 50, a distance of 30 gives 1 - 800 /
    // 2400, about 0.67 rather than 0.5.
    d2 = d2 < n2 ? n2 : (d2 > f2 ? f2 : d2);
    // Equal fall-off distances leave no band to fade across: full strength
    // up to them, nothing beyond.
    w *= f2 > n2 ? 1.0f - (d2 - n2) / (f2 - n2) : (d2 > n2 ? 0.0f : 1.0f);
  }
  const float k = w * amplitude * 0.01f;
  // The sines are read before the phases advance, so the first frame after start has no
  // displacement. phaseA drives the world offsets, phaseB the screen offset.
  const float s1 = std::sin(phaseA[0]) * k;
  const float s2 = std::sin(phaseA[1]) * k;
  const float s3 = std::sin(phaseB[0]) * k;
  const float s4 = std::sin(phaseB[1]) * k;
  if (!paused) {
    for (int lane = 0; lane < 2; ++lane) {
      phaseA[lane] = wrapPhase(phaseA[lane] + dt * frequency[lane]);
      phaseB[lane] = wrapPhase(phaseB[lane] + dt * frequency[lane]);
    }
  }
  Vector4 from = eye;
  Vector4 to = target;
  if (ovn::RenderManager* render = ovn::RenderManager::getInstance()) {
    if (const ovn::RenderCamera* camera = render->getCamera(0, -1)) {
      from = camera->eye_;
      to = camera->target_;
    }
  }
  const Vector4 d = ovn::math::normalize3(ovn::math::clearW(to - from));
  const Vector4 right = ovn::math::normalize3(ovn::math::cross3(d, Vector4{0.0f, 1.0f, 0.0f, 0.0f}));
  const Vector4 up = ovn::math::normalize3(ovn::math::cross3(d, right));
  if (flags & kShakeScreen) {
    screenShake[0] = s3;
    screenShake[1] = s4;
  }
  const Vector4 offset = ovn::math::clearW(right * s1 + up * s2);
  if (flags & kShakeTarget) targetShake = offset;
  if (flags & kShakeEye) eyeShake = offset;
  // Time moves last, so the first frame is computed at 0 and the end is noticed by the following
  // update. Under holdTime the shake does not run out by itself.
  if (!paused && !holdTime) elapsed += dt;
  return !running;
}

// ---- Sway ---------------------------------------------------------------------------------------

void CameraSway::setSwayEnabled(bool on) {
  enabled = on;
  if (on) return;
  offset[0] = offset[1] = goal[0] = goal[1] = velocity[0] = velocity[1] = 0.0f;
}

void CameraSway::update(float dt) {
  if (!enabled) {
    // The decay is per call, whatever dt is.
    offset[0] *= 0.95f;
    offset[1] *= 0.95f;
    if (std::sqrt(offset[0] * offset[0] + offset[1] * offset[1]) <= 0.003f) offset[0] = offset[1] = 0.0f;
    return;
  }
  const float u = unitScale;
  const float gx = goal[0] - offset[0];
  const float gy = goal[1] - offset[1];
  if (std::sqrt(gx * gx + gy * gy) <= arriveDistance * u) {
    // Goals alternate between a random point and the centre. The first update finds offset and
    // goal both at 0 and picks a point at once, by default within 0.02 sideways and 0.004
    // vertically; it counts as reached from 0.005 away.
    if (goal[0] == 0.0f && goal[1] == 0.0f) {
      goal[1] = ovn::randomFloatRange(-range[1], range[1]) * u;
      goal[0] = ovn::randomFloatRange(-range[0], range[0]) * u;
    } else {
      goal[0] = goal[1] = 0.0f;
    }
  }
  const float rate = followRate * u;
  for (int lane = 0; lane < 2; ++lane) {
    // Velocity closes a fixed share of its gap to the remaining distance per call, 0.005 by
    // default, which gives a soft start: from rest with a goal 0.02 away it becomes 0.0001. Only
    // the position step uses dt.
    velocity[lane] += (goal[lane] - offset[lane] - velocity[lane]) * rate;
    offset[lane] += dt * velocity[lane];
  }
}

Vector4 CameraSway::swayOffset(const Vector4& eye, const Vector4& target, float fovRadians) const {
  const Vector4 v = ovn::math::clearW(target - eye);
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  const Vector4 d = ovn::math::normalize3(v);
  const Vector4 right = ovn::math::normalize3(ovn::math::cross3(d, Vector4{0.0f, 1.0f, 0.0f, 0.0f}));
  // The operands are in the opposite order to the shake's up vector; for a view along +z this one
  // points to +y.
  const Vector4 across = ovn::math::normalize3(ovn::math::cross3(right, d));
  // Scaling by distance and field of view keeps the drift about equally large on screen. At
  // distance 10 and a field of view equal to referenceFov, an offset of 0.02 becomes 0.2 units; at
  // half that field of view, 0.1.
  const float scale = length * fovRadians / referenceFov;
  return ovn::math::clearW((across * offset[1] + right * offset[0]) * scale);
}

}  // namespace vask
