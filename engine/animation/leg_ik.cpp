/*
 * Fits the legs and pelvis of an animated figure to the ground found by ray casts. update() stores
 * the time step and commits the working state as the saved one; solve() then starts from that
 * saved state and edits the world matrices of eight joints. Within solve() the order matters: the
 * probes read the animated pose, the pelvis is tilted and shifted next, and the legs are bent last
 * from the positions this leaves. Offsets, normals and fade states carry over between solves so
 * that changes are spread over time, while a pending reset makes the next solve jump straight to
 * its targets.
 */
#include "engine/animation/leg_ik.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_controller.h"
#include "engine/animation/skeleton.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/name_id.h"

namespace jux::animation {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

constexpr float kMaxSlope = 0.523599f;  // 30 degrees
constexpr float kDegrees = 57.29578f;

const Vector4 kUp{0.0f, 1.0f, 0.0f, 0.0f};

// The translation row with w cleared, so that sums and differences of positions stay plain
// three-component vectors; rotateJoint() puts the w of 1 back.
Vector4 position(const JointNode* node) {
  const Vector4& t = node->world->row[3];
  return Vector4{t.x, t.y, t.z, 0.0f};
}
float length3(const Vector4& v) { return std::sqrt(ovn::math::dot3Scalar(v, v)); }
// Unit vector, or zero for a vector of no length.
Vector4 unit(const Vector4& v) {
  const float l = length3(v);
  return l > 0.0f ? Vector4{v.x / l, v.y / l, v.z / l, 0.0f} : Vector4{};
}
float angleBetween(const Vector4& a, const Vector4& b) {
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN, hence
  // the clamp. A zero vector gives a dot of 0 and so an angle of 90 degrees.
  return std::acos(std::clamp(ovn::math::dot3Scalar(unit(a), unit(b)), -1.0f, 1.0f));
}

// Spherical interpolation between unit vectors.
Vector4 slerpVectors(const Vector4& a, const Vector4& b, float t) {
  const float angle = angleBetween(a, b);
  const float s = std::sin(angle);
  // For parallel or opposite vectors the sine is near 0 and the division below would blow up, so a
  // normalised linear blend stands in.
  if (s < 1e-6f) return unit(a * (1.0f - t) + b * t);
  return a * (std::sin((1.0f - t) * angle) / s) + b * (std::sin(t * angle) / s);
}

// Conjugate over the squared length; zero for a quaternion of squared
// length at most 2^-23.
Vector4 quaternionInverse(const Vector4& q) {
  const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (n <= 1.1920929e-7f) return Vector4{};
  return Vector4{-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// The joint's world turned by q about the world axes, placed at `at`.
void rotateJoint(JointNode* node, const Vector4& q, const Vector4& at) {
  Matrix4& world = *node->world;
  // Vectors are rows, so the factor on the right is applied last, about the world axes. It also
  // swings the translation row around the world origin, which is why that row is rewritten
  // afterwards.
  world = ovn::math::matrixMultiply(world, ovn::math::matrixFromQuaternion(q));
  world.row[3] = Vector4{at.x, at.y, at.z, 1.0f};
}

Vector4 fromTo(const Vector4& a, const Vector4& b) { return ovn::math::quaternionFromTo(unit(a), unit(b)); }

// Knee position for hip h, knee k, foot f and goal g, bending towards b.
Vector4 twoBoneKnee(const Vector4& h, const Vector4& k, const Vector4& f, const Vector4& g, const Vector4& b) {
  // A goal equal to the foot leaves the animated knee untouched, so an unmoved leg picks up no
  // iteration error.
  if (g.x == f.x && g.y == f.y && g.z == f.z) return k;
  const float shin = length3(f - k);
  const float thigh = length3(k - h);
  const float total = shin + thigh;
  if (!(total > 0.0f)) return k;
  Vector4 d = g - h;
  float dist = length3(d);
  if (dist > total) {
    d = unit(d) * total;
    dist = total;
  }
  // First guess: split the hip-goal line in the ratio of the bone lengths and push out along b by
  // the mean of the two triangle heights. With thigh and shin 0.5 and a distance of 0.8, along is
  // 0.4, both heights are 0.3, and the guess lies 0.3 off the middle of the line.
  const float along = thigh / total * dist;
  auto root = [](float v) { return v > 0.001f ? std::sqrt(v) : 0.0f; };
  const float hThigh = root(thigh * thigh - along * along);
  const float hShin = root(shin * shin - (dist - along) * (dist - along));
  Vector4 q = h + d * (thigh / total) + b * ((hThigh + hShin) * 0.5f);
  // Each pass averages the nearest point at thigh length from the hip with the nearest at shin
  // length from the goal. The result is approximate for unequal bones, so solve() keeps just its
  // direction and sets the thigh length again.
  for (int i = 0; i < 5; ++i) {
    const Vector4 fromHip = h + unit(q - h) * thigh;
    const Vector4 fromGoal = g + unit(q - g) * shin;
    q = (fromHip + fromGoal) * 0.5f;
  }
  return q;
}

// A state already off or fading out is left alone, so this can be called on each solve without
// restarting a fade.
std::int32_t fadeOut(std::int32_t state, bool snap) {
  if (snap) return HumanLegIK::kOff;
  return (state == HumanLegIK::kBlendingIn || state == HumanLegIK::kOn) ? HumanLegIK::kBlendingOut : state;
}
std::int32_t fadeIn(std::int32_t state, bool snap) {
  if (snap) return HumanLegIK::kOn;
  return (state == HumanLegIK::kOff || state == HumanLegIK::kBlendingOut) ? HumanLegIK::kBlendingIn : state;
}
// Meant for the two blending states: anything other than kBlendingIn ends as kOff, even kOn, so
// callers test the state first.
std::int32_t arrive(std::int32_t state) {
  return state == HumanLegIK::kBlendingIn ? HumanLegIK::kOn : HumanLegIK::kOff;
}

}  // namespace

HumanLegIK::HumanLegIK(AnimationController* controller) : BaseIK(controller) {
  thighDirection_[0] = thighDirection_[1] = ovn::math::vectorUnitZ();
  saved_.footNormal[0] = saved_.footNormal[1] = saved_.pelvisNormal = kUp;
  working_ = saved_;
}

bool HumanLegIK::initialise() {
  if (!allocatePoseCopy() || !buildNodes()) return false;
  // The order is relied on by solve(): thigh, knee and foot of leg n sit at 3n, 3n + 1 and 3n + 2,
  // then the reference at 6 and the hips at 7.
  const std::uint32_t ids[8] = {kLeftThigh, kLeftKnee, ovn::crc32String("LeftFoot"), kRightThigh, kRightKnee,
                                ovn::crc32String("RightFoot"), ovn::crc32String("Reference"), ovn::crc32String("Hips")};
  for (int r = 0; r < 8; ++r) {
    joints_[r] = nullptr;
    for (std::int32_t i = 0; i < nodeCount_ && !joints_[r]; ++i) {
      if (nodes_[i].joint->nameHash == ids[r]) joints_[r] = nodes_ + i;
    }
    // The solver moves all eight joints: without one of them it cannot run.
    if (!joints_[r]) return false;
  }
  hipHeight_ = joints_[7]->joint->translation.y;
  // These fields are turned in place from fractions of the hip height into lengths, so this must
  // run once. The failing returns all come before it, which lets update() try again on a later
  // call.
  lowHipsMin_ *= hipHeight_;
  lowHipsMax_ *= hipHeight_;
  ankleHeight_ *= hipHeight_;
  reset();
  initialised_ = true;
  return true;
}

void HumanLegIK::reset() {
  refreshModelWorld();
  refreshNodeCaches();
  // Both copies are cleared because solve() reads saved_ and update() overwrites saved_ with
  // working_; clearing one would let old offsets return through the other.
  for (LegState* s : {&saved_, &working_}) {
    s->footOffset[0] = s->footOffset[1] = Vector4{};
    s->footNormal[0] = s->footNormal[1] = s->pelvisNormal = kUp;
    s->pelvisOffset = 0.0f;
    s->footState[0] = s->footState[1] = s->pelvisState = kOff;
  }
  resetPending_ = true;
}

void HumanLegIK::update(float dt) {
  deltaTime_ = dt;
  if (!initialised_ && !initialise()) return;
  if (!enabled_) return;
  // The commit happens here and not in solve(), so a second solve without an update between begins
  // from the same LegState instead of advancing it by another step.
  saved_ = working_;
}

// The outputs are written on a hit alone; with no collision manager or no hit they keep what the
// caller put there.
bool HumanLegIK::castRay(const Vector4& from, const Vector4& to, Vector4& hitPosition, Vector4& hitNormal) const {
  CollisionManager* world = CollisionManager::instance_;
  if (!world) return false;
  CollisionHitList hits;
  if (!world->rayTestNearest(from, to, kRayMask, nullptr, &hits) || hits.count() == 0) return false;
  hitPosition = ovn::math::clearW(hits.at(0).position);
  hitNormal = ovn::math::clearW(hits.at(0).normal);
  return true;
}

void HumanLegIK::solve() {
  if (!initialised_ || !enabled_) return;
  const float H = hipHeight_;
  const float dt = deltaTime_;
  const bool snap = resetPending_;
  LegState& w = working_;
  // 1. Every solve starts from the state the last update committed.
  w = saved_;
  refreshModelWorld();
  refreshNodeCaches();
  JointNode* reference = joints_[6];
  JointNode* hipsNode = joints_[7];

  // 2. Pelvis probe.
  const float h = ovn::math::matrixMultiply(*hipsNode->world, inverseModelWorld_).row[3].y;
  Vector4 hips = position(hipsNode);
  // The hips' first axis is level at tilt 0 and vertical at 1. The height limit slides between the
  // two bounds with it: a tilt of 0.5 gives 1.2 times their midpoint.
  const float tilt = std::fabs(unit(hipsNode->world->row[0]).y);
  const bool low = h <= 1.2f * (lowHipsMin_ + (lowHipsMax_ - lowHipsMin_) * tilt);
  Vector4 pelvisTarget = hips;
  Vector4 pelvisGroundNormal = kUp;
  bool pelvisHit = false;
  if (low) {
    Vector4 p, n;
    pelvisHit = castRay(hips, hips - Vector4{0.0f, 0.5f * H, 0.0f, 0.0f}, p, n);
    if (pelvisHit && n.y > 0.0f) {
      // Puts the hips as far above the ground that was hit as the animation holds them above the
      // model's origin.
      pelvisTarget = p + Vector4{0.0f, h, 0.0f, 0.0f};
      pelvisGroundNormal = n;
    }
  }

  // 3. Foot probes.
  Vector4 footTarget[2], groundNormal[2], groundAnkle[2], foot[2], legDirection[2];
  float thighLength[2], reach0[2], shinLength[2];
  bool footHigh[2], footHit[2];
  for (int leg = 0; leg < 2; ++leg) {
    const JointNode* thighNode = joints_[3 * leg];
    const JointNode* kneeNode = joints_[3 * leg + 1];
    const JointNode* footNode = joints_[3 * leg + 2];
    const Vector4 T = position(thighNode), K = position(kneeNode), F = position(footNode);
    foot[leg] = F;
    const float z = ovn::math::matrixMultiply(*footNode->world, inverseModelWorld_).row[3].y;
    thighLength[leg] = length3(K - T);
    shinLength[leg] = length3(F - K);
    reach0[leg] = length3(F - T);
    legDirection[leg] = unit(F - T);
    const Vector4 toes = ovn::math::clearW(footNode->world->row[2]);
    // Ankle clearance grows as the foot's third axis dips: level gives ankleHeight_, straight down
    // gives twice that.
    const float a = length3(toes) > 0.0f ? ankleHeight_ * (1.0f + std::max(0.0f, -unit(toes).y)) : 0.0f;
    footHigh[leg] = z > 2.0f * a;
    const Vector4 floor = F - Vector4{0.0f, z, 0.0f, 0.0f};
    footTarget[leg] = floor;
    groundNormal[leg] = kUp;
    groundAnkle[leg] = floor;
    Vector4 p, n;
    // The ray starts above the floor point by the distance from there to the thigh, so that ground
    // higher than the animated floor is found too, and ends half a hip height below.
    footHit[leg] = castRay(floor + Vector4{0.0f, length3(floor - T), 0.0f, 0.0f},
                           floor - Vector4{0.0f, 0.5f * H, 0.0f, 0.0f}, p, n);
    if (footHit[leg] && n.y > 0.0f) {
      n = unit(n);
      const float angle = angleBetween(kUp, n);
      // Leans steep normals back to the limit. A 60 degree slope gives t = 0.5 and so a normal at
      // 30 degrees.
      if (angle >= kMaxSlope) n = unit(slerpVectors(kUp, n, kMaxSlope / angle));
      groundAnkle[leg] = p + n * a;
      if (footHigh[leg]) {
        // A raised foot reacts to the ground only where the ground would cut into it; otherwise it
        // keeps its animated place and counts as having no hit.
        if (p.y > F.y - a) {
          footTarget[leg] = groundAnkle[leg];
        } else {
          footTarget[leg] = F;
          footHit[leg] = false;
        }
      } else {
        Vector4 offset = n * a;
        // On level ground with a = 0.1 and z = 0.15, offset.y becomes 0.05 + 0.1, so the foot
        // stays 0.15 above the hit.
        if (z > a) offset.y = (z - a) + a * n.y;  // the animation's lift of the foot stays
        footTarget[leg] = p + offset;
        groundNormal[leg] = n;
      }
    }
  }

  // 4. Pelvis state and normal.
  if (!low || !pelvisHit) {
    w.pelvisState = fadeOut(w.pelvisState, snap);
  } else {
    w.pelvisState = fadeIn(w.pelvisState, snap);
  }
  Vector4 delta = pelvisGroundNormal - w.pelvisNormal;
  // While fading, the normal moves by at most dt per solve and the fade ends once the rest fits in
  // one step. In the settled states the whole difference is applied at once.
  if (!snap && (w.pelvisState == kBlendingIn || w.pelvisState == kBlendingOut)) {
    const float l = length3(delta);
    if (l == 0.0f || l <= dt) {
      w.pelvisState = arrive(w.pelvisState);
    } else {
      delta = unit(delta) * dt;
    }
  }
  w.pelvisNormal = unit(w.pelvisNormal + delta);

  // 5. The pelvis never stays more than 0.1 below a foot's target.
  for (int leg = 0; leg < 2; ++leg) hips.y = std::max(hips.y, footTarget[leg].y - 0.1f);

  // 6. Pelvis rotation; the feet on the ground keep their orientation (7).
  const Vector4 q = ovn::math::quaternionFromTo(kUp, w.pelvisNormal);
  rotateJoint(hipsNode, q, hips);
  propagate(hipsNode, true, true);
  // Turning a grounded foot by the inverse cancels the pelvis tilt that propagate() handed down;
  // raised feet keep the tilt.
  const Vector4 qi = quaternionInverse(q);
  for (int leg = 0; leg < 2; ++leg) {
    if (footHigh[leg]) continue;
    JointNode* footNode = joints_[3 * leg + 2];
    rotateJoint(footNode, qi, position(footNode));
    propagate(footNode, true, true);
  }

  // 8. How far the body must come down for each foot to reach.
  float lower[2];
  for (int leg = 0; leg < 2; ++leg) {
    lower[leg] = 0.0f;
    const Vector4 T = position(joints_[3 * leg]);
    // The leg may stretch to 95% of its full length, or to its animated reach if that is longer.
    // For a vertical leg of length 1 with reach0 0.9 and a target 0.2 below the foot, lower is
    // -0.2 + 0.05 = -0.15.
    const float reach = std::max(reach0[leg], 0.95f * (thighLength[leg] + shinLength[leg]));
    if (length3(footTarget[leg] - T) > reach) {
      lower[leg] = footTarget[leg].y - foot[leg].y;
      // A leg pointing sideways (no downward part) has no vertical slack.
      if (reach > reach0[leg] && -legDirection[leg].y > 1e-6f) lower[leg] += (reach - reach0[leg]) / -legDirection[leg].y;
    }
  }

  // 9. Foot states.
  if (footHit[0] || footHit[1]) {
    for (int leg = 0; leg < 2; ++leg) {
      if (footHit[leg]) {
        // A raised foot over a hit is held in kBlendingIn, and the leg step does not let it
        // arrive, so its offset stays rate limited.
        w.footState[leg] = footHigh[leg] ? kBlendingIn : fadeIn(w.footState[leg], snap);
      } else {
        w.footState[leg] = fadeOut(w.footState[leg], snap);
      }
    }
  } else {
    for (int leg = 0; leg < 2; ++leg) {
      lower[leg] = 0.0f;
      footTarget[leg] = foot[leg];
      groundNormal[leg] = kUp;
      w.footState[leg] = fadeOut(w.footState[leg], snap);
    }
  }

  // 10. Pelvis offset.
  float target = (low && pelvisHit) ? pelvisTarget.y - hips.y : std::min(lower[0], lower[1]);
  target = std::clamp(target, -0.5f * H, 0.5f * H);
  float step = target - w.pelvisOffset;
  // Down is faster than up: with H = 1 and dt = 0.02 the offset may fall 0.03 or rise 0.02.
  // Neither dt nor H may be negative, since std::clamp needs its bounds in order.
  if (!snap) step = std::clamp(step, -1.5f * dt * H, dt * H);
  w.pelvisOffset += step;
  reference->world->row[3].y += w.pelvisOffset;
  propagate(reference, true, true);

  // 11. Legs.
  for (int leg = 0; leg < 2; ++leg) {
    JointNode* thighNode = joints_[3 * leg];
    JointNode* kneeNode = joints_[3 * leg + 1];
    JointNode* footNode = joints_[3 * leg + 2];
    // Read again because the pelvis tilt and offset have moved the legs since the probes;
    // footOffset is measured from these positions.
    const Vector4 T = position(thighNode), K = position(kneeNode), F = position(footNode);
    const Vector4 oldThigh = unit(K - T), oldShin = unit(F - K);

    Vector4 u = footTarget[leg] - (F + w.footOffset[leg]);
    std::int32_t& state = w.footState[leg];
    if (!snap && (state == kBlendingIn || state == kBlendingOut)) {
      // Fading out is quicker than fading in: with H = 1 and dt = 0.02 the offset moves up to 0.07
      // against 0.03.
      const float limit = dt * H * (state == kBlendingIn ? 1.5f : 3.5f);
      const bool limited = length3(u) > limit;
      if (limited) u = unit(u) * limit;
      // The speed limit could leave the foot under the ground for several solves, so the height is
      // raised to the ankle's resting point at once.
      if (footHit[leg] && F.y + w.footOffset[leg].y + u.y < groundAnkle[leg].y) {
        u.y = groundAnkle[leg].y - (F.y + w.footOffset[leg].y);
      }
      if (!limited && !footHigh[leg]) state = arrive(state);
    }
    w.footOffset[leg] = ovn::math::clearW(w.footOffset[leg] + u);
    Vector4 footGoal = F + w.footOffset[leg];

    if (!snap) {
      Vector4 v = groundNormal[leg] - w.footNormal[leg];
      // Limits the turn of the foot in every state, fading or settled; a reset alone skips it.
      if (length3(v) > 2.0f * dt) v = unit(v) * (2.0f * dt);
      w.footNormal[leg] = unit(w.footNormal[leg] + v);
    } else {
      w.footNormal[leg] = unit(groundNormal[leg]);
    }

    Vector4 knee = K;
    if (std::fabs(F.y - hips.y) >= 0.5f) {
      knee = twoBoneKnee(T, K, F, footGoal, ovn::math::clearW(kneeNode->world->row[2]));
    } else {
      footGoal = F;  // crouching: the animated foot stays
    }
    Vector4 thigh = unit(knee - T);
    const float angle = angleBetween(thighDirection_[leg], thigh) * kDegrees;
    if (angle < 50.0f) {
      // Damps knee jitter by pulling the thigh towards its direction in the previous solve. At 25
      // degrees the pull is 0.8 * 0.5 = 0.4; from 50 degrees on there is none, so large moves are
      // followed at once.
      const float blend = angle < 10.0f ? 0.8f : 0.8f * (1.0f - angle / 50.0f);
      thigh = unit(thigh + (thighDirection_[leg] - thigh) * blend);
    }
    thighDirection_[leg] = thigh;
    // Smoothing moved the knee off the solved point, so it is placed again at the exact thigh
    // length, and the shin is aimed from there at the goal.
    knee = T + thigh * thighLength[leg];
    const Vector4 shin = unit(footGoal - knee);

    // oldThigh and oldShin were taken before any joint of this leg was turned. Work goes from the
    // hip downwards, so each joint's final position is written after its parent has been
    // propagated.
    rotateJoint(thighNode, fromTo(oldThigh, thigh), T);
    propagate(thighNode, false, true);
    rotateJoint(kneeNode, fromTo(oldShin, shin), knee);
    propagate(kneeNode, false, true);
    rotateJoint(footNode, fromTo(kUp, w.footNormal[leg]), footGoal);
    propagate(footNode, true, true);
  }

  // 12.
  resetPending_ = false;
  resultConverted_ = false;
}

}  // namespace jux::animation
