/*
 * Turns a launch request into shots. launchShot looks up the row, then either creates and fires
 * the whole volley in one loop or leaves a burst to a ShotLauncher, whose execute fires at most
 * one shot a frame. Both take the same steps: ShotSpread gives the next yaw or side offset,
 * fanDirection makes a direction of the yaw, shotRequest copies the volley with that shot's place
 * and heading, and createShot picks the class. createShot does not start the shot, so the caller
 * must call fire on it.
 */
#include "game/chara/shot/shot_launcher.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/hit_actor_ops.h"
#include "game/chara/damage/hit_serial.h"
#include "game/chara/shot/shot_base.h"
#include "game/chara/shot/shot_boomelang.h"
#include "game/chara/shot/shot_crawling.h"
#include "game/chara/shot/shot_follow.h"
#include "game/chara/shot/shot_ground.h"
#include "game/chara/shot/shot_homing.h"
#include "game/chara/shot/shot_lightning.h"
#include "game/chara/shot/shot_normal.h"
#include "game/chara/shot/shot_parabola.h"
#include "game/chara/shot/shot_quz_dome.h"
#include "game/chara/shot/shot_quz_gatling.h"
#include "game/chara/shot/shot_ray.h"
#include "game/chara/shot/shot_screw.h"
#include "game/chara/shot/shot_soldier.h"
#include "game/chara/shot/shot_soldier_counter.h"
#include "game/chara/shot/shot_spear.h"
#include "game/chara/shot/shot_toss_laser.h"
#include "game/chara/shot/shot_uruvan.h"
#include "game/database/shot_parameter_db.h"
#include "game/stage/step_echo.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

constexpr float kShotLauncherDegrees = 2.0f * math::kPi / 360.0f;
// Launch points are raised a little so that shots fired at ground level
// start above it.
constexpr float kLaunchLift = 0.006f;
constexpr std::int8_t kPatternFan = 0;
constexpr std::int8_t kPatternLine = 1;

Vector4 shotLauncherRadians(const Vector4& degrees) {
  return Vector4{degrees.x * kShotLauncherDegrees, degrees.y * kShotLauncherDegrees, degrees.z * kShotLauncherDegrees,
                 0.0f};
}

Vector4 shotLauncherTurned(const Vector4& v, const Vector4& angles) {
  return math::transform3x3(v, math::makeRotationFromAngles(angles));
}

// The request of one shot of a volley: the volley's with the shot's place
// and direction d, following no node.
ShotLaunchParam shotRequest(const ShotLaunchParam& volley, const Vector4& position, const Vector4& d) {
  ShotLaunchParam r = volley;
  r.position = position;
  Vector4 angles = d;
  math::directionToAngles(angles);
  r.rotation = Vector4{angles.x, angles.y, 0.0f, 0.0f};
  r.modelSlot = -1;
  r.nodeId = 0;
  return r;
}

// The direction of yaw a about y, then turned by angles.
Vector4 fanDirection(float a, const Vector4& angles) {
  // Yaw 0 is +z and a quarter turn is +x. The yaw is applied before angles, so a pitched launch
  // tilts the whole fan.
  return shotLauncherTurned(Vector4{std::sin(a), 0.0f, std::cos(a), 0.0f}, angles);
}

}  // namespace

// ---- The spread ------------------------------------------------------------------------------------

ShotSpread::ShotSpread(std::int32_t count, float step, std::int32_t order) : step_(step), order_(order) {
  // An even count has no middle shot, so its values sit half a step off the centre. With order 1
  // and step 10, four shots start at 5 + 10 = 15 and go 15, 5, -5, -15; five start at 20 and end
  // at -20.
  const bool even = (count % 2) == 0;
  const float h = static_cast<float>((count - 1) >> 1);
  switch (order) {
    case 1:
      value_ = (even ? step / 2.0f : 0.0f) + h * step;
      break;
    case 2:
      value_ = (even ? -step / 2.0f : 0.0f) - h * step;
      break;
    default:
      order_ = 0;
      accum_ = step;
      sign_ = even ? 1.0f : -1.0f;
      value_ = even ? -step / 2.0f : 0.0f;
      break;
  }
}

void ShotSpread::advance() {
  switch (order_) {
    case 1:
      value_ -= step_;
      break;
    case 2:
      value_ += step_;
      break;
    default:
      // Each change crosses the centre and is one step longer than the last. Three shots of step
      // 10 start at 0, go 10 down to -10, then 20 up to 10.
      value_ += sign_ * accum_;
      accum_ += step_;
      sign_ = -sign_;
      break;
  }
}

// ---- The factory and the launch ----------------------------------------------------------------------

ShotBase* createShot(std::int32_t kind, ovn::TaskBase* parent, const ShotLaunchParam& request) {
  // The kinds join the table as they are built.
  switch (kind) {
    // These codes are the row's kinds, not the getType values: kind 16 makes a Shot_Crawling,
    // whose type is 26. A code without a case, such as 4, gives null.
    case 0:
    case 6:
    case 10:
      return new ("Shot_Normal") Shot_Normal(parent, "Shot_Normal", request);
    case 1:
      return new ("Shot_Homing") Shot_Homing(parent, "Shot_Homing", request);
    case 2:
      return new ("Shot_Follow") Shot_Follow(parent, "Shot_Follow", request);
    case 3:
      return new ("Shot_Parabola") Shot_Parabola(parent, "Shot_Parabola", request);
    case 5:
      return new ("Shot_Uruvan") Shot_Uruvan(parent, "Shot_Uruvan", request);
    case 7:
      return new ("Shot_Lightning") Shot_Lightning(parent, "Shot_Lightning", request);
    case 8:
      return new ("Shot_Spear") Shot_Spear(parent, "Shot_Spear", request);
    case 9:
      return new ("Shot_Boomelang") Shot_Boomelang(parent, "Shot_Boomelang", request);
    case 11:
      return new ("Shot_Soldier") Shot_Soldier(parent, "Shot_Soldier", request);
    case 12:
      return new ("Shot_QuzDome") Shot_QuzDome(parent, "Shot_QuzDome", request);
    case 13:
      return new ("Shot_TossLaser") Shot_TossLaser(parent, "Shot_TossLaser", request);
    case 14:
      return new ("Shot_QuzGatling") Shot_QuzGatling(parent, "Shot_QuzGatling", request);
    case 15:
      return new ("Shot_Screw") Shot_Screw(parent, "Shot_Screw", request);
    case 16:
      return new ("Shot_Crawling") Shot_Crawling(parent, "Shot_Crawling", request);
    case 17:
      return new ("Shot_SoldierCounter") Shot_SoldierCounter(parent, "Shot_SoldierCounter", request);
    case 18:
      return new ("Shot_Ray") Shot_Ray(parent, "Shot_Ray", request);
    case 19:
      return new ("Shot_Ground") Shot_Ground(parent, "Shot_Ground", request);
    default:
      return nullptr;
  }
}

ShotBase* launchShot(const ShotLaunchParam& request) {
  ActorManager* manager = ActorManager::getInstance();
  const std::int32_t rowIndex = shotIndex(request.shotId);
  const ShotData data = shotParameter(rowIndex);
  if (rowIndex < 0 || !data || !manager) return nullptr;
  ShotLaunchParam volley = request;
  // Serial 0 counts as none given. One is drawn here, before the volley is split, so that its
  // shots carry the same serial, in a burst too.
  if (volley.hitSerial == 0) volley.hitSerial = nextHitSerial();
  const std::int32_t count = data.count();
  // Each volley is a step of the flow: the row fired and how many of it.
  const char* name = shotName(request.shotId);
  if (!name) name = "?";
  // A burst returns null although its shots are still to come, so null does not tell the caller
  // that the launch failed. A single shot is fired directly, whatever its interval.
  if (count > 1 && data.burstInterval() > 0.0f) {
    new ("ShotLauncher") ShotLauncher(manager->shotContainer(), "ShotLauncher", volley);
    echoStep("shot: %s, a burst of %d", name, static_cast<int>(count));
    return nullptr;
  }
  const float spread = data.spread();
  // The spread that the pattern does not choose keeps value and step 0. Advancing it changes
  // nothing, so the loop can use both without asking for the pattern.
  ShotSpread fan;
  ShotSpread line;
  if (data.pattern() == kPatternFan) fan = ShotSpread(count, spread * kShotLauncherDegrees, 0);
  if (data.pattern() == kPatternLine) line = ShotSpread(count, spread, 0);
  const Vector4 angles = volley.rotation + shotLauncherRadians(data.launchAngles());
  Vector4 offset = data.launchOffset();
  offset.y += kLaunchLift;
  const Vector4 point = volley.position + shotLauncherTurned(offset, volley.rotation);
  const Vector4 side = math::makeRotationFromAngles(volley.rotation).row[0];
  ShotBase* last = nullptr;
  for (std::int32_t i = 0; i < count; ++i) {
    const Vector4 d = fanDirection(fan.value(), angles);
    // The line offset shifts a shot along side, while launchDistance pushes it along its own
    // direction, so a fan starts on an arc. A line of three with spread 2 starts at 0, -2 and 2
    // along side.
    const ShotLaunchParam r = shotRequest(volley, point + side * line.value() + d * data.launchDistance(), d);
    if (ShotBase* shot = createShot(data.kind(), manager->shotContainer(), r)) {
      shot->fire();
      last = shot;
    }
    fan.advance();
    line.advance();
  }
  if (last) echoStep("shot: %s, %d fired", name, static_cast<int>(count));
  return last;
}

// ---- The burst ---------------------------------------------------------------------------------------

ShotLauncher::ShotLauncher(ovn::TaskBase* parent, const char* name, const ShotLaunchParam& request)
    : TaskBase(parent, name, 0, 0), request_(request), modelSlot_(request.modelSlot), nodeId_(request.nodeId) {
  rowIndex_ = shotIndex(request.shotId);
  const ShotData data = shotParameter(rowIndex_);
  remaining_ = data.count();
  launchAngles_ = shotLauncherRadians(data.launchAngles());
  launchOffset_ = data.launchOffset();
  launchOffset_.y += kLaunchLift;
  // Taken once from the launch rotation: a burst that follows a node still spreads its line along
  // this axis.
  side_ = math::makeRotationFromAngles(request.rotation).row[0];
  if (data.pattern() == kPatternFan)
    fan_ = ShotSpread(remaining_, data.spread() * kShotLauncherDegrees, data.burstOrder());
  if (data.pattern() == kPatternLine) line_ = ShotSpread(remaining_, data.spread(), data.burstOrder());
}

ShotLauncher::~ShotLauncher() {
  request_.owner.release();
  request_.target.release();
}

void ShotLauncher::execute(float dt) {
  ActorBase* owner = request_.owner.isAlive() ? request_.owner.get<ActorBase>() : nullptr;
  if (!owner || owner->hasActorFlag(ActorBase::kActorDefeated)) {
    kill();
    return;
  }
  // A stopped owner pauses the burst: neither the interval nor the count runs, and both go on from
  // there afterwards.
  if (owner->isUpdateStopped()) return;
  // A burst of child shots ends once the shots are too many (see
  // ShotBase::kMaxShotsForChildren).
  if (request_.childDepth > 0 && !ShotBase::childRoomLeft()) {
    kill();
    return;
  }
  // The frame that uses up the interval does not fire; the next one does. With interval 0.25 and
  // dt 0.125 a shot comes every third frame. interval_ starts at 0, so the first shot does not
  // wait.
  if (interval_ > 0.0f) {
    interval_ -= dt;
    return;
  }
  const ShotData data = shotParameter(rowIndex_);
  interval_ = data.burstInterval();
  remaining_ -= 1;

  Vector4 angles = request_.rotation + launchAngles_;
  Vector4 point = request_.position + shotLauncherTurned(launchOffset_, angles);
  // The node is read anew for each shot, so the burst moves with the model. When the model or node
  // is not found, the angles and point worked out above from the request stay in use.
  if (data.burstFollowsNode()) {
    const HitActorOps* ops = HitActorOps::get();
    std::int32_t joint = -1;
    AnimatedModel* model = ops ? ops->findNode(*owner, modelSlot_, nodeId_, joint) : nullptr;
    Vector4 nodePosition;
    Vector4 nodeAngles;
    if (model && getModelNodePosAngles(model, joint, nodePosition, nodeAngles)) {
      angles = nodeAngles + launchAngles_;
      point = nodePosition + shotLauncherTurned(launchOffset_, angles);
    }
  }
  const Vector4 d = fanDirection(fan_.value(), angles);
  const ShotLaunchParam r = shotRequest(request_, point + side_ * line_.value() + d * data.launchDistance(), d);
  // Made under the launcher's own parent, so the shots are its siblings and not its children.
  if (ShotBase* shot = createShot(data.kind(), parent(), r)) {
    shot->fire();
    fan_.advance();
    line_.advance();
  }
  if (remaining_ < 1) kill();
}

}  // namespace vask
