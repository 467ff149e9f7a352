/*
 * Runs three attacks of the robot boss. Motion events reach a listener, which raises a start flag
 * and stores the attack's numbers; the attack's state polls that flag in its update. Attacks 6 and
 * 7 share a base state that adds strikes on an interval and steps each through marked, fired and
 * unmarked, while the subclass decides where a strike lands and how its shot is launched. Attack 9
 * hands its values to the boss once. Entry must reset the listener, since a flag left from the
 * last use would start the attack at once.
 */
#include "game/enemy/state/boss_robo_strike_states.h"

#include <algorithm>
#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/state/enemy_attack_states.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr float kBossRoboStrikeStatesDegrees = 3.14159265358979f / 180.0f;
constexpr std::int32_t kBossRoboStrikeStatesStopMode = 1;
// The most values a strike listener takes from event 711.
constexpr std::int32_t kValueSlots = 10;

const char* const kAimedMark = "xb_ch701_act_107_03";
const char* const kFanMark = "xb_ch701_act_108_03";
const char* const kAimedShot = "CH701_0";
const char* const kFanShot = "CH701_7_1";

// Zero and negative counts become 1, and large ones stop at kMaxStrikes. The barrage's wave count
// goes through here too.
std::int32_t strikeCountOf(std::int32_t integer) { return std::clamp(integer, 1, Actor_BossRobo::kMaxStrikes); }

Vector4 bossRoboStrikeStatesForwardOfYaw(float yaw) { return Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f}; }

// The current attack's motion; without it back to wait (false).
bool playAttackMotion(Actor_EnemyBase& e) {
  // A missing runtime counts as a failed play. The calling enter then stops before it touches its
  // run data.
  MotionCommandRuntime* commands = e.getMotionCommand();
  if (commands && commands->playById(e.getCurrentAttackId(), kBossRoboStrikeStatesStopMode, true, false)) return true;
  e.returnToIdle();
  return false;
}

ActorBase* bossRoboStrikeStatesTargetOf(Actor_EnemyBase& e) {
  ovn::WeakHandle handle;
  return e.getTarget(handle) ? handle.get<ActorBase>() : nullptr;
}

}  // namespace

// ---- The listeners --------------------------------------------------------------------------

void BossRoboStrikeListener::onMotionEvent(std::int32_t event, Actor_EnemyBase& actor) {
  if (event == kBossEventStrikeStart) {
    started = 1;
  } else if (event == kBossEventValue) {
    // A NaN or infinite interval would keep the test intervalTimer <= 0 false for ever, and that
    // timer even outlives the state's use, so such values become 0.
    const float value = actor.getMotionCommandValueB();
    takeValue(valueCount, actor.getMotionCommandValueA(), std::isfinite(value) ? value : 0.0f);
    // The count stops at 10, one past the last index that a listener knows, so an eleventh value
    // falls into takeValue's default case instead of overwriting a parameter.
    if (valueCount < kValueSlots) ++valueCount;
  } else {
    BossRoboMotionListener::onMotionEvent(event, actor);
  }
}

// With the count back at 0 the next value fills parameter 0 again; otherwise a second use of the
// attack would carry on where the first stopped.
void BossRoboStrikeListener::restoreDefaults() {
  started = 0;
  valueCount = 0;
  restoreValues();
}

void BossRoboAimedStrikeListener::restoreValues() {
  strikeInterval = kStrikeInterval;
  fireDelay = kFireDelay;
  markerLinger = kMarkerLinger;
  strikeCount = kStrikeCount;
}

void BossRoboAimedStrikeListener::takeValue(std::int32_t n, std::int32_t integer, float value) {
  switch (n) {
    case 0: strikeInterval = value; break;
    case 1: fireDelay = value; break;
    case 2: markerLinger = value; break;
    case 3: strikeCount = strikeCountOf(integer); break;
    default: break;
  }
}

// The spread is 0 in the class and gets its 30 degrees, about 0.524 radians, here; the state's
// constructor therefore resets the listener.
void BossRoboFanStrikeListener::restoreValues() {
  spreadAngle = kSpreadDegrees * kBossRoboStrikeStatesDegrees;
  nearDistance = kNearDistance;
  farDistance = kFarDistance;
  strikeInterval = kStrikeInterval;
  fireDelay = kFireDelay;
  markerLinger = kMarkerLinger;
}

void BossRoboFanStrikeListener::takeValue(std::int32_t n, std::int32_t, float value) {
  switch (n) {
    case 0:
      spreadAngle = value * kBossRoboStrikeStatesDegrees;
      break;
    case 1: nearDistance = value; break;
    case 2: farDistance = value; break;
    case 3: strikeInterval = value; break;
    case 4: fireDelay = value; break;
    case 5: markerLinger = value; break;
    default: break;
  }
}

// The defaults are those declared with BossRoboBarrageValues, so they are changed there.
void BossRoboBarrageListener::restoreValues() { values = BossRoboBarrageValues{}; }

void BossRoboBarrageListener::takeValue(std::int32_t n, std::int32_t integer, float value) {
  switch (n) {
    case 0: values.waveStrikes = strikeCountOf(integer); break;
    case 1: values.strikeInterval = value; break;
    case 2: values.fireDelay = value; break;
    case 3: values.markerLinger = value; break;
    case 4: values.scatterRadius = value; break;
    case 5: values.spare = value; break;
    case 6: values.centreDuration = value; break;
    case 7: values.burstInterval = value; break;
    case 8: values.waves = strikeCountOf(integer); break;
    case 9: values.wavePause = value; break;
    default: break;
  }
}

// ---- Attacks 6 and 7 ------------------------------------------------------------------------

BossRoboStrikeState::BossRoboStrikeState(Actor_EnemyBase* owner, const char* name, std::uint32_t id,
                                         std::int32_t strikes, const char* mark)
    : BossRoboState(owner, name, id), strikes_(strikes), mark_(mark) {}

void BossRoboStrikeState::enter(std::int32_t) {
  if (!enterAttack() || !playAttackMotion(enemy())) return;
  listener().resetParams();
  echoEnemyAttack(enemy());
  Run& r = run();
  // Attack 7 keeps this number, since the base strikeCount returns remaining; attack 6 replaces it
  // with its listener's count at the start.
  r.remaining = strikes_;
  r.phase = 0;
  r.strikes.clear();
  r.weaponCycle = 0;
}

// The switch drives the series, then the loop at the end advances each strike on its own timer.
// Strikes overlap: with attack 7's defaults one lives about 0.6 + 0.45 = 1.05 while a new one
// comes every 0.4, so three can be in progress together.
void BossRoboStrikeState::update(float dt) {
  Actor_EnemyBase& e = enemy();
  Actor_BossRobo* robo = boss();
  BossRoboStrikeListener& l = listener();
  l.turnStep(e, dt);
  l.trackStep(e);
  Run& r = run();
  switch (r.phase) {
    case 0:
      if (l.started) {
        // Read once, so a count that arrives later changes nothing. The interval and the linger
        // are read from the listener whenever they are needed.
        r.remaining = strikeCount();
        r.phase = 1;
      } else if (isLabelFinished()) {
        // The motion gave no start: nothing was marked.
        setFinished(true);
      }
      break;
    case 1:
      r.intervalTimer -= dt;
      if (r.intervalTimer <= 0.0f) {
        // Set, not added to, so a long frame gives one strike and no catching up. With attack 6's
        // defaults the sixth strike comes about 5 * 0.75 = 3.75 after the first.
        r.intervalTimer = times().strikeInterval;
        // Spent even when spawn adds nothing, as in attack 6 without a target; otherwise a lost
        // target would hold the attack in this phase.
        --r.remaining;
        if (robo) spawn(*robo);
      }
      if (r.remaining <= 0) r.phase = 2;
      break;
    default: {
      bool done = true;
      // An empty list counts as done. The test sees the states of the previous update, because the
      // strikes are stepped after it.
      for (std::uint32_t i = 0; i < r.strikes.count(); ++i) done = done && r.strikes[i].state >= BossRoboStrike::kDone;
      if (done && isLabelFinished()) setFinished(true);
      break;
    }
  }
  if (!robo) return;
  for (std::uint32_t i = 0; i < r.strikes.count(); ++i) step(*robo, r.strikes[i], dt);
}

// Makes at most one state change per call. The one timer is first the fire delay, set by spawn,
// and then the linger, set on firing.
void BossRoboStrikeState::step(Actor_BossRobo& robo, BossRoboStrike& strike, float dt) {
  switch (strike.state) {
    case BossRoboStrike::kNew:
      robo.playStrikeMark(mark_, strike.index, strike.point);
      strike.state = BossRoboStrike::kMarked;
      break;
    case BossRoboStrike::kMarked:
      strike.timer -= dt;
      if (strike.timer > 0.0f) break;
      fire(robo, strike);
      strike.timer = times().markerLinger;
      strike.state = BossRoboStrike::kFired;
      break;
    case BossRoboStrike::kFired:
      strike.timer -= dt;
      if (strike.timer > 0.0f) break;
      robo.stopStrikeMark(strike.index);
      strike.state = BossRoboStrike::kDone;
      break;
    default:
      break;
  }
}

void BossRoboStrikeState::exit(std::uint32_t) {
  exitAttack();
  Actor_BossRobo* robo = boss();
  Run& r = run();
  if (!robo) return;
  // Marks still waiting for their shot go with the attack.
  for (std::uint32_t i = 0; i < r.strikes.count(); ++i) robo->stopStrikeMark(r.strikes[i].index);
}

State_BossRobo_v1_Attack_6::State_BossRobo_v1_Attack_6(Actor_EnemyBase* owner)
    : BossRoboStrikeState(owner, "State_BossRobo_v1_Attack_6", STATE_BOSSROBO_V1_ATTACK_6,
                          BossRoboAimedStrikeListener::kStrikeCount, kAimedMark) {
  work_.listener.resetParams();
}

BossRoboStrikeState::Times State_BossRobo_v1_Attack_6::times() {
  const BossRoboAimedStrikeListener& l = work_.listener;
  return Times{l.strikeInterval, l.fireDelay, l.markerLinger};
}

void State_BossRobo_v1_Attack_6::spawn(Actor_BossRobo& robo) {
  const ActorBase* target = bossRoboStrikeStatesTargetOf(robo);
  if (!target) return;
  BossRoboStrike strike;
  // The length before the push, so a skipped strike leaves no gap and each mark has its own index.
  strike.index = static_cast<std::int32_t>(work_.run.strikes.count());
  strike.timer = work_.listener.fireDelay;
  // Fixed now: the shot lands here after the delay even if the target has moved on.
  strike.point = robo.groundBelow(target->getPosition());
  work_.run.strikes.push(strike);
}

void State_BossRobo_v1_Attack_6::fire(Actor_BossRobo& robo, BossRoboStrike& strike) {
  robo.launchStrike(kAimedShot, strike.point, Vector4{});
}

State_BossRobo_v1_Attack_7::State_BossRobo_v1_Attack_7(Actor_EnemyBase* owner)
    : BossRoboStrikeState(owner, "State_BossRobo_v1_Attack_7", STATE_BOSSROBO_V1_ATTACK_7, kStrikes, kFanMark) {
  work_.listener.resetParams();
}

const char* State_BossRobo_v1_Attack_7::weaponJoint(std::int32_t weapon) {
  static const char* const joints[] = {"RightWeapon3", "RightWeapon2", "RightWeapon1"};
  return weapon >= 0 && weapon < 3 ? joints[weapon] : joints[0];
}

BossRoboStrikeState::Times State_BossRobo_v1_Attack_7::times() {
  const BossRoboFanStrikeListener& l = work_.listener;
  return Times{l.strikeInterval, l.fireDelay, l.markerLinger};
}

// Needs no target. Position and yaw are read anew for each strike, so the fan follows a boss that
// turns during the series.
void State_BossRobo_v1_Attack_7::spawn(Actor_BossRobo& robo) {
  const BossRoboFanStrikeListener& l = work_.listener;
  Run& r = work_.run;
  const auto n = static_cast<std::int32_t>(r.strikes.count());
  // Four near, then the far ones, each row spread evenly across the fan.
  const bool far = n >= kNearStrikes;
  const std::int32_t e = far ? n - kNearStrikes : n;
  // The gaps divide the spread: four strikes have three, six have five. At 30 degrees the near row
  // stands at -15, -5, 5 and 15 from the boss's yaw, the far row at -15, -9, -3, 3, 9 and 15.
  const float stepAngle = l.spreadAngle / (far ? 5.0f : 3.0f);
  const float yaw = robo.getRotation().y - l.spreadAngle / 2.0f + stepAngle * static_cast<float>(e);
  const float distance = far ? l.farDistance : l.nearDistance;
  const Vector4 from = robo.getPosition();
  const Vector4 forward = bossRoboStrikeStatesForwardOfYaw(yaw);
  BossRoboStrike strike;
  strike.index = n;
  strike.timer = l.fireDelay;
  strike.weapon = r.weaponCycle;
  strike.point = robo.groundBelow(Vector4{from.x + forward.x * distance, from.y, from.z + forward.z * distance, 1.0f});
  r.strikes.push(strike);
  // Runs on across both rows: the fourth near strike is weapon 0 and the first far one weapon 1.
  r.weaponCycle = (r.weaponCycle + 1) % 3;
}

void State_BossRobo_v1_Attack_7::fire(Actor_BossRobo& robo, BossRoboStrike& strike) {
  const ovn::math::Matrix4* joint =
      ActorBase::jointMatrix(robo.getModel(-1), ovn::crc32String(weaponJoint(strike.weapon)));
  // Row 3 is the joint's position, row 1 its second axis. Both are read at the shot, as the joint
  // may have moved since the mark was set.
  strike.muzzle = joint ? Vector4{joint->row[3].x + joint->row[1].x * kMuzzleReach,
                                  joint->row[3].y + joint->row[1].y * kMuzzleReach,
                                  joint->row[3].z + joint->row[1].z * kMuzzleReach, 1.0f}
                        : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  strike.direction = Vector4{strike.point.x - strike.muzzle.x, strike.point.y - strike.muzzle.y,
                             strike.point.z - strike.muzzle.z, 0.0f};
  Vector4 angles = strike.direction;
  ovn::math::directionToAngles(angles);
  robo.launchStrike(kFanShot, strike.muzzle, angles);
}

// ---- Attack 9 -------------------------------------------------------------------------------

State_BossRobo_v1_Attack_9::State_BossRobo_v1_Attack_9(Actor_EnemyBase* owner)
    : BossRoboState(owner, "State_BossRobo_v1_Attack_9", STATE_BOSSROBO_V1_ATTACK_9) {
  work_.listener.resetParams();
}

void State_BossRobo_v1_Attack_9::enter(std::int32_t) {
  if (!enterAttack() || !playAttackMotion(enemy())) return;
  work_.listener.resetParams();
  work_.step = 0;
  echoEnemyAttack(enemy());
}

void State_BossRobo_v1_Attack_9::update(float dt) {
  Actor_EnemyBase& e = enemy();
  work_.listener.turnStep(e, dt);
  work_.listener.trackStep(e);
  // The listener's flag stays up until its reset, so step is what keeps the barrage from starting
  // again on the next update.
  if (work_.step == 0 && work_.listener.started) {
    if (Actor_BossRobo* robo = boss()) robo->startBarrage(work_.listener.values);
    work_.step = 1;
  }
  // Tested after the start, so a flag that comes in the motion's last update still launches the
  // barrage.
  if (isLabelFinished()) setFinished(true);
}

void State_BossRobo_v1_Attack_9::exit(std::uint32_t) { exitAttack(); }

}  // namespace vask
