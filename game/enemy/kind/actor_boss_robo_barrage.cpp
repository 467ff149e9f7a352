// The robot boss's barrage and what its strike attacks share: marks on the
// ground under the strike slots and the shots fired at them.
#include <algorithm>
#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/effect_request.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/shot/shot_base.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Runs a barrage in waves of strikes, each strike a mark on the ground followed after a delay by a
// shot. startBarrage arms it, and updateBarrage then has to be called with the elapsed time: it
// moves the wave through its phases and afterwards steps the strikes, which are small state
// machines of their own. Both work on barrageStrikes_: the wave phases fill it, and a wave is over
// once stepBarrageStrike has brought every entry to kDone. endBarrage cuts a running wave short
// and drops the waves still to come.
constexpr float kBossRoboBarrageTwoPi = 6.28318531f;

const char* const kBarrageMark = "xb_ch701_act_110_01";
const char* const kScatterShot = "CH701_0";
const char* const kCentreShot = "CH701_8_1";
const char* const kBurstShot = "CH701_8_2";

// Bounds strikes per wave and waves alike: 0 or a negative count becomes 1, and more than
// kMaxStrikes is cut to it.
std::int32_t strikeCount(std::int32_t count) { return std::clamp(count, 1, Actor_BossRobo::kMaxStrikes); }

}  // namespace

Vector4 Actor_BossRobo::groundBelow(const Vector4& point) const {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies ? enemies->probeGroundHeight(getAreaId(), point, false) : point;
}

void Actor_BossRobo::playStrikeMark(const char* effect, std::int32_t index, const Vector4& point) {
  EffectRequest request;
  request.effect = ovn::crc32String(effect);
  // The key follows the strike's index, so marks with different indexes do not share one.
  request.key = static_cast<std::uint32_t>(kStrikeMarkSlot + index);
  request.attach = EffectRequest::kAttachNone;
  request.offset = Vector4{point.x, point.y, point.z, 1.0f};
  request.requestFlags = EffectRequest::kRequestPlay;
  playAttachedEffect(request);
}

ShotBase* Actor_BossRobo::launchStrike(const char* shot, const Vector4& from, const Vector4& rotation) {
  ShotLaunchParam request;
  request.shotId = ovn::crc32String(shot);
  request.owner.assign(getSelfHandle());
  request.hitMask = getHostileTeams();
  request.position = from;
  request.rotation = rotation;
  request.hitFloat4 = getFloat154();
  request.hitFloat6 = getFloat152();
  request.hitByte2 = static_cast<std::int8_t>(getValue158());
  request.alignmentId = static_cast<std::int16_t>(getValue160());
  return request.launch();
}

void Actor_BossRobo::startBarrage(const BossRoboBarrageValues& values) {
  // A copy, because its wave count is used up as the waves end.
  barrage_ = values;
  barrage_.waveStrikes = strikeCount(values.waveStrikes);
  barrage_.waves = strikeCount(values.waves);
  barrageOn_ = 1;
  resetBarrage();
}

void Actor_BossRobo::resetBarrage() {
  barragePhase_ = kBarrageStartWave;
  barrageTimer_ = 0.0f;
  strikesLeft_ = 0;
  barrageStrikes_.clear();
}

// Marks are stopped before the list is cleared, since their indexes are kept only there. With
// barrageOn_ at 0 the start phase idles until startBarrage; shots already fired are not touched.
void Actor_BossRobo::endBarrage() {
  barrageOn_ = 0;
  barragePhase_ = kBarrageStartWave;
  for (std::uint32_t i = 0; i < barrageStrikes_.count(); ++i) stopStrikeMark(barrageStrikes_[i].index);
  barrageStrikes_.clear();
}

void Actor_BossRobo::updateBarrage(float dt) {
  const BattleState* scene = BattleState::getInstance();
  const EnemyManager* enemies = EnemyManager::getInstance();
  if ((scene && scene->isUltimateActive()) || (enemies && enemies->isFrozen())) {
    // Only a wave under way is cancelled. In the pause between waves barrageOn_ is 0, so the pause
    // merely stands still and goes on afterwards.
    if (barrageOn_) endBarrage();
    return;
  }

  switch (barragePhase_) {
    case kBarrageStartWave: {
      if (!barrageOn_) break;
      ovn::WeakHandle target;
      const ActorBase* actor = getTarget(target) ? target.get<ActorBase>() : nullptr;
      if (!actor) {
        // No one to aim at: the wave is over before it began.
        barragePhase_ = kBarrageWaiting;
        break;
      }
      strikesLeft_ = barrage_.waveStrikes;
      barrageTimer_ = 0.0f;
      // Taken once per wave: all its strikes fall on or around this point, even if the target
      // moves on.
      groundPoint_ = groundBelow(actor->getPosition());
      barragePhase_ = kBarrageSpawning;
      break;
    }
    case kBarrageSpawning:
      // The timer starts at 0, so the first strike comes on the first update here and the others
      // strikeInterval apart, at most one per update.
      barrageTimer_ -= dt;
      if (barrageTimer_ <= 0.0f) {
        barrageTimer_ = barrage_.strikeInterval;
        --strikesLeft_;
        spawnBarrageStrike();
      }
      if (strikesLeft_ <= 0) barragePhase_ = kBarrageWaiting;
      break;
    case kBarrageWaiting: {
      bool done = true;
      // An empty list counts as done, so a wave that found no target passes straight through and
      // still uses up one of the waves.
      for (std::uint32_t i = 0; i < barrageStrikes_.count(); ++i) done = done && barrageStrikes_[i].state == BossRoboBarrageStrike::kDone;
      if (!done) break;
      // Also clears a centre mark whose linger outlasts centreDuration.
      for (std::uint32_t i = 0; i < barrageStrikes_.count(); ++i) stopStrikeMark(barrageStrikes_[i].index);
      stopStrikeMark(0);
      barragePhase_ = kBarragePause;
      barrageOn_ = 0;
      barrageStrikes_.clear();
      --barrage_.waves;
      barrageTimer_ = barrage_.wavePause;
      break;
    }
    case kBarragePause:
      // Tested before the timer, so the last wave is not followed by a wavePause. With 2 waves the
      // count reads 1 after the first, which waits, and 0 after the second, which finishes.
      if (barrage_.waves <= 0) {
        barragePhase_ = kBarrageFinished;
        break;
      }
      barrageTimer_ -= dt;
      if (barrageTimer_ <= 0.0f) {
        // The next wave aims at where the target stands then.
        barrageOn_ = 1;
        resetBarrage();
      }
      break;
    default:
      break;
  }

  // Comes after the phases: a strike spawned in this update gets its mark at once, while one that
  // finishes here is noticed by the waiting phase on the next update.
  for (std::uint32_t i = 0; i < barrageStrikes_.count(); ++i) stepBarrageStrike(barrageStrikes_[i], dt);
}

void Actor_BossRobo::spawnBarrageStrike() {
  BossRoboBarrageStrike strike;
  strike.timer = barrage_.fireDelay;
  // The pair counts as one strike: waveStrikes of 5 gives 6 entries, the pair and 4 scattered
  // ones. The centre must go in ahead of the burst, so that it is stepped first.
  if (barrageStrikes_.count() == 0) {
    // A wave opens with its centre and its burst, both on the centre.
    strike.point = groundPoint_;
    strike.kind = BossRoboBarrageStrike::kCentre;
    barrageStrikes_.push(strike);
    strike.kind = BossRoboBarrageStrike::kBurst;
    barrageStrikes_.push(strike);
    return;
  }
  const float yaw = ovn::randomFloat() * kBossRoboBarrageTwoPi;
  const float distance = ovn::randomFloatMax(barrage_.scatterRadius);
  const Vector4 around{groundPoint_.x + std::sin(yaw) * distance, groundPoint_.y,
                       groundPoint_.z + std::cos(yaw) * distance, groundPoint_.w};
  strike.kind = BossRoboBarrageStrike::kScatter;
  // The opening pair fills two entries, so scattered strikes are numbered from 2.
  strike.index = static_cast<std::int32_t>(barrageStrikes_.count());
  strike.point = groundBelow(around);
  barrageStrikes_.push(strike);
}

void Actor_BossRobo::stepBarrageStrike(BossRoboBarrageStrike& strike, float dt) {
  switch (strike.state) {
    case BossRoboBarrageStrike::kNew:
      playStrikeMark(kBarrageMark, strike.index, strike.point);
      strike.state = BossRoboBarrageStrike::kMarked;
      break;
    case BossRoboBarrageStrike::kMarked: {
      strike.timer -= dt;
      if (strike.timer > 0.0f) break;
      const char* shot = strike.kind == BossRoboBarrageStrike::kCentre  ? kCentreShot
                         : strike.kind == BossRoboBarrageStrike::kBurst ? kBurstShot
                                                                        : kScatterShot;
      const ShotBase* fired = launchStrike(shot, strike.point, Vector4{});
      strike.shot.release();
      // A failed launch leaves the handle released, and the strike runs on by its timers
      // regardless.
      if (fired) strike.shot.assign(fired->getSelfHandle());
      if (strike.kind == BossRoboBarrageStrike::kCentre) {
        strike.timer = barrage_.centreDuration;
        strike.state = BossRoboBarrageStrike::kCentreRunning;
      } else if (strike.kind == BossRoboBarrageStrike::kBurst) {
        strike.timer = barrage_.burstInterval;
        strike.state = BossRoboBarrageStrike::kBurstRunning;
      } else {
        strike.state = BossRoboBarrageStrike::kFired;
      }
      // The burst shares the centre's index, so the centre alone times their mark.
      if (strike.kind != BossRoboBarrageStrike::kBurst) strike.lingerTimer = barrage_.markerLinger;
      break;
    }
    case BossRoboBarrageStrike::kFired:
      strike.lingerTimer -= dt;
      if (strike.lingerTimer > 0.0f) break;
      stopStrikeMark(strike.index);
      strike.state = BossRoboBarrageStrike::kDone;
      break;
    case BossRoboBarrageStrike::kCentreRunning: {
      // Still marked: lingering, or on its first frame here (a linger of 0).
      const bool lingering = strike.lingerTimer > 0.0f || strike.timer >= barrage_.centreDuration;
      strike.timer -= dt;
      strike.lingerTimer -= dt;
      // The mark goes once its linger has run out (stopped once).
      if (lingering && strike.lingerTimer <= 0.0f) stopStrikeMark(strike.index);
      if (strike.timer > 0.0f) break;
      strike.state = BossRoboBarrageStrike::kDone;
      // A burst never ends by itself, and the wave would wait forever without this. Being stepped
      // after the centre, it fires no more in this update.
      for (std::uint32_t i = 0; i < barrageStrikes_.count(); ++i) {
        if (barrageStrikes_[i].kind == BossRoboBarrageStrike::kBurst) barrageStrikes_[i].state = BossRoboBarrageStrike::kDone;
      }
      break;
    }
    case BossRoboBarrageStrike::kBurstRunning:
      strike.timer -= dt;
      if (strike.timer > 0.0f) break;
      // With burstInterval 0.3 and centreDuration 1.0, shots come at about 0, 0.3, 0.6 and 0.9
      // seconds before the centre ends them.
      strike.timer = barrage_.burstInterval;
      launchStrike(kBurstShot, strike.point, Vector4{});
      break;
    default:
      break;
  }
}

}  // namespace vask
