/*
 * Turns enemy defeats into orbs that steer to a target and hand over a gauge amount. spawn adds
 * the computed gain to a carried fraction and fills orbs_; update then takes each orb through
 * rising, flying and arrived, turning it with steer before move advances it. Arrival, flight
 * timeout and collectAll all end in collect, which pays out and adds to the totals that the next
 * update reports in one message. Targets are looked up again on each use, so an orb follows a
 * moving hero or an attractor whose position a message changes.
 */
#include "game/chara/status/magic_residue.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_manager.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/hero_db.h"
#include "game/net/net_task.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr float kStepLimit = 0.048f;
constexpr float kArriveDistanceSq = 1.21f;
// Compared with squared lengths, in unit and in move, so no square root is needed before the test.
constexpr float kSmall = 1.1920929e-7f;

Vector4 make(float x, float y, float z, float w = 0.0f) {
  Vector4 v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.w = w;
  return v;
}
// plus, minus and scaled work on x, y and z only and keep the first operand's w, so operand order
// matters for w.
Vector4 plus(const Vector4& a, const Vector4& b) { return make(a.x + b.x, a.y + b.y, a.z + b.z, a.w); }
Vector4 minus(const Vector4& a, const Vector4& b) { return make(a.x - b.x, a.y - b.y, a.z - b.z, a.w); }
Vector4 scaled(const Vector4& a, float s) { return make(a.x * s, a.y * s, a.z * s, a.w); }
float dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector4 cross(const Vector4& a, const Vector4& b) {
  return make(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// The unit vector of v; fallback when v is almost zero.
Vector4 unit(const Vector4& v, const Vector4& fallback) {
  const float lengthSq = dot(v, v);
  // The negated comparison also sends a NaN length to the fallback; lengthSq <= kSmall would let
  // it through.
  if (!(lengthSq > kSmall)) return fallback;
  return scaled(v, 1.0f / std::sqrt(lengthSq));
}

// Looked up on each use and not stored, so the residue holds no pointer to a hero that has gone.
// The result is null without a game task, without a player, or when the player is no
// ResidueReceiver; callers must test it.
ResidueReceiver* player() {
  GameTask* game = GameTask::getInstance();
  return game ? dynamic_cast<ResidueReceiver*>(game->getPlayer()) : nullptr;
}

// The effect of a residue kind; kind 4 always takes the variant's.
const char* effectNameOf(std::int32_t kind, bool& variant) {
  switch (kind) {
    case 1:
      return variant ? "xb_common_any_023_01" : "xb_common_any_024_01";
    case 2:
    case 3:
      return variant ? "xb_common_any_023_00" : "xb_common_any_024_00";
    case 4:
      // Written through the reference, so the caller's later steps (session test, amount, choice
      // of gauge) also treat kind 4 as the variant.
      variant = true;
      return "xb_common_any_023_00";
    case 5:
      return "xb_common_any_024_00";
    default:
      return nullptr;
  }
}

// Float number index of a hero text-table record.
float recordFloat(const std::uint8_t* record, std::int32_t index) {
  const auto offset = static_cast<std::uint32_t>(index) * 4;
  // A negative index wraps in offset, so it is tested on its own; the second test keeps all four
  // bytes inside the record.
  if (index < 0 || offset + 4 > HeroDB::kParameterRecordSize) return 0.0f;
  float value;
  std::memcpy(&value, record + offset, sizeof(value));
  return value;
}

}  // namespace

MagicResidue::MagicResidue(ovn::TaskBase* parent)
    : InstanceTask(parent),
      subscription_(kCategoryMask, [this](const message::messageData& message) { handleMessage(message); }) {}

// Orbs still in flight pay out here, so destroying the task does not lose their amounts.
MagicResidue::~MagicResidue() { collectAll(); }

// Multiplies the grade's base by the kind's rate and the status-effect rate, then adds the bonus
// share. With base 4, rate 0.5, effect rate 1 and bonus 0.25: 4 x 0.5 = 2, then 0.25 x 2 + 2 =
// 2.5. spawn adds the result to carry_, where a NaN would stay for good.
float MagicResidue::amountOf(std::int32_t kind, bool variant) {
  // The rate column of each kind beside the grade's base.
  static constexpr std::int32_t kKindColumn[6] = {0, 1, 2, 0, 3, 4};
  ResidueReceiver* hero = player();
  HeroDB* db = HeroDB::getInstance();
  if (!hero || !db || kind < 1 || kind > 5) return 0.0f;
  const std::uint8_t* row = db->findTextRecord(hero->residueChara(), variant ? 1 : 0);
  if (!row) return 0.0f;
  float c = recordFloat(row, 39 + db->residueColumn(hero->grade()));
  c *= recordFloat(row, 34 + kKindColumn[kind]);
  if (const StatusEffectBlock* effects = hero->residueEffects()) c *= effects->residueGainRate();
  const float amount = hero->residueBonus() * c + c;
  // The rates come from a file: what is not a finite gain gives nothing.
  return std::isfinite(amount) && amount > 0.0f ? amount : 0.0f;
}

void MagicResidue::spawn(const void* /*actor*/, const Vector4& position, std::int32_t kind, std::int32_t value,
                         bool variant) {
  ResidueReceiver* hero = player();
  if (hero && hero->isDriveGainBlocked()) return;
  // Must come before the session test and amountOf, since it may turn variant on. An unknown kind
  // gives no name and ends the spawn with carry_ untouched.
  const char* effectName = effectNameOf(kind, variant);
  if (!effectName) return;
  if (variant && NetTask::isSessionActive()) return;
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(ovn::crc32String(effectName), found)) return;

  // One carry serves both gauges: a fraction left by a drive spawn can complete a whole unit for
  // the ultimate gauge, and the reverse.
  const float total = amountOf(kind, variant) + carry_;
  if (total < 1.0f) {
    carry_ = total;
    return;
  }
  const float whole = std::floor(total);
  carry_ = total - whole;
  // A total of 2.6 gives two orbs of 1 and carries 0.6; 7.4 gives two orbs of 3.5 and carries 0.4.
  // Only values below 3 are cast, so a huge total cannot overflow the integer.
  const std::int32_t n = whole < 3.0f ? static_cast<std::int32_t>(whole) : 2;
  const float amount = whole < 3.0f ? 1.0f : whole * 0.5f;

  Vector4 start = position;
  // While following, orbs start at the hero's present position; the stored followPosition_ serves
  // only when there is no player.
  if (followPlayer_) start = hero ? hero->residuePosition() : followPosition_;
  for (std::int32_t i = 0; i < n; ++i) {
    ResidueOrb orb;
    orb.timer = 0.5f;
    orb.delay = ovn::randomFloat() * 0.5f;
    orb.zigzagStep = ovn::randomInt(1);
    const float r1 = ovn::randomFloat();
    const float r2 = ovn::randomFloat();
    const float r3 = ovn::randomFloat();
    orb.direction = unit(make(2.0f * r1 - 1.0f, 0.3f * r2 + 0.7f, 2.0f * r3 - 1.0f), make(0.0f, 1.0f, 0.0f));
    effectSerial_ += 10;
    orb.speed = 10.0f + 5.0f * ovn::randomFloat();
    orb.acceleration = -(2.0f + 2.0f * ovn::randomFloat());
    orb.state = kRising;
    orb.kind = kind;
    orb.value = value;
    orb.toHgGauge = variant ? 1 : 0;
    orb.amount = amount;
    orb.position = start;
    // The nearest enabled attractor whose reach holds the start point.
    float nearest = 0.0f;
    for (std::uint32_t a = 0; a < attractorCount_; ++a) {
      const ResidueAttractor& attractor = attractors_[a];
      const Vector4 to = minus(attractor.position, start);
      const float distanceSq = dot(to, to);
      if (!attractor.enabled || !(distanceSq <= attractor.radius * attractor.radius)) continue;
      // Id 0 stands for the player, so here it also means that no attractor has been chosen yet
      // and the first one in reach is taken whatever its distance.
      if (orb.attractorId == 0 || distanceSq < nearest) {
        orb.attractorId = attractor.id;
        nearest = distanceSq;
      }
    }
    setWaypoint(orb, position);
    // At the default rate of 100 each orb passes the threshold and shows an effect; at 50 every
    // second one would. An orb without an effect keeps effectId 0 but still flies and pays out.
    showAccumulator_ += showRate_;
    if (showAccumulator_ > 99.999f) {
      showAccumulator_ -= 100.0f;
      static constexpr float kNoTurn[4] = {};
      const float at[4] = {start.x, start.y, start.z, start.w};
      found.container->playWithOffset(static_cast<std::uint32_t>(found.index), this, nullptr, at, kNoTurn, 1.0f,
                                      effectSerial_, 0, 1.0f, -1, -1);
      orb.effectId = static_cast<std::uint32_t>(effectSerial_);
    }
    orbs_.push(orb);
  }
}

std::int32_t MagicResidue::attractorIndex(std::int32_t id) const {
  for (std::uint32_t i = 0; i < attractorCount_; ++i) {
    if (attractors_[i].id == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// An attractor disabled after the spawn still draws the orbs already bound to it, as enabled is
// not tested here. For the player the aim is one unit above the hero's position.
Vector4 MagicResidue::targetOf(const ResidueOrb& orb) const {
  if (orb.attractorId != 0) {
    const std::int32_t index = attractorIndex(orb.attractorId);
    return index >= 0 ? attractors_[index].position : Vector4{};
  }
  if (const ResidueReceiver* hero = player()) return plus(hero->residuePosition(), make(0.0f, 1.0f, 0.0f));
  return Vector4{};
}

void MagicResidue::setWaypoint(ResidueOrb& orb, const Vector4& from) const {
  const Vector4 target = targetOf(orb);
  const Vector4 forward = unit(minus(target, from), make(0.0f, 0.0f, 1.0f));
  // When the target lies straight above or below, the cross product vanishes and the x axis stands
  // in as the sideways direction.
  const Vector4 right = unit(cross(make(0.0f, 1.0f, 0.0f), forward), make(1.0f, 0.0f, 0.0f));
  const Vector4 up = cross(forward, right);
  const Vector4 mid = scaled(plus(from, target), 0.5f);
  const float dx = target.x - from.x;
  const float dz = target.z - from.z;
  const float h = dx * dx + dz * dz;
  // h is a squared horizontal distance, so the limits are 5 and 15 units. At 10 units h is 100 and
  // the spread 10: the waypoint lies up to 5 to either side of the midpoint and up to 2.5 along
  // up.
  const float spread = h < 25.0f ? 3.0f : (h < 225.0f ? 10.0f : 40.0f);
  const float r1 = ovn::randomFloat();
  const float r2 = ovn::randomFloat();
  orb.waypoint = plus(plus(mid, scaled(right, r1 * spread - spread * 0.5f)), scaled(up, r2 * spread * 0.25f));
  orb.waypoint.w = mid.w;
}

float MagicResidue::move(ResidueOrb& orb, float dt) const {
  // A frame without time must not count as an arrival, so the distance returned is far above
  // kArriveDistanceSq.
  if (dt == 0.0f) return 99999.0f;
  const Vector4 aim = orb.delay > 0.0f ? orb.waypoint : targetOf(orb);
  // Only the motion is capped; the callers' timers run on the full dt. A frame of 0.1 s moves the
  // orb by 0.048 s of flight.
  const float step = dt < kStepLimit ? dt : kStepLimit;
  const Vector4 from = orb.position;
  Vector4 to = plus(from, scaled(orb.direction, orb.speed * step));
  to.w = from.w;
  if (orb.acceleration != 0.0f) {
    float speed = orb.speed + orb.acceleration * step;
    if (speed < 0.0f) speed = 0.0f;
    orb.speed = speed > 500.0f ? 500.0f : speed;
  }
  orb.position = to;
  const Vector4 moved = minus(to, from);
  // Keeps fast orbs from jumping over the arrival radius. A step from 0 to 4.8 past an aim at 3,
  // 0.5 to the side, is measured at 3 and returns 0.25, which counts as arrived; the end point
  // alone would give 3.49.
  Vector4 measured = to;
  if (dot(moved, moved) > kSmall) {
    // A step that passed the aim measures from where it passed it.
    const Vector4 n = unit(moved, moved);
    const float ahead = dot(n, minus(aim, from));
    if (ahead > 0.0f && dot(n, minus(aim, to)) < 0.0f) measured = plus(from, scaled(n, ahead));
  }
  const Vector4 gap = minus(aim, measured);
  return dot(gap, gap);
}

void MagicResidue::steer(ResidueOrb& orb) const {
  const Vector4 aim = orb.delay > 0.0f ? orb.waypoint : targetOf(orb);
  const Vector4 to = minus(aim, orb.position);
  const Vector4 d = unit(to, orb.direction);
  float blend = 0.3f;
  if (orb.delay <= 0.0f) {
    float f = (to.x * to.x + to.z * to.z) / 25.0f;
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    // The turn sharpens as the horizontal distance falls below 5 units: 0.3 at 5 or more, 0.825 at
    // 2.5, and 1, straight at the aim, when directly above or below it.
    blend = ((1.0f - f) * 2.3333333f + 1.0f) * 0.3f;
    if (blend > 0.98f) blend = 1.0f;
  }
  // After three seconds of flight the turn is forced up, to 0.5 at four seconds and 1 from five
  // on, so an orb cannot circle its target for long.
  if (orb.timer > 3.0f) {
    const float late = (orb.timer - 3.0f) * 0.5f;
    const float pull = late < 1.0f ? late : 1.0f;
    if (pull > blend) blend = pull;
  }
  const Vector4 turned = plus(orb.direction, scaled(minus(d, orb.direction), blend));
  Vector4 direction = unit(turned, orb.direction);
  direction.w = orb.direction.w;
  orb.direction = direction;
}

float MagicResidue::collect(const ResidueOrb& orb, bool silent) {
  // Comes before the kind test so that an orb that gives nothing still has its effect stopped.
  if (orb.effectId != 0) {
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
      effects->stop(this, static_cast<std::int32_t>(orb.effectId), false);
    }
  }
  if (orb.kind == 0) return 0.0f;
  if (orb.attractorId == 0) {
    if (ResidueReceiver* hero = player()) {
      if (orb.toHgGauge) {
        hero->addUltimateGauge(orb.amount, silent);
      } else {
        hero->addDriveGauge(orb.amount, silent);
      }
      SoundManager* sound = SoundManager::getInstance();
      if (!silent && sound && hero->residueIsLocal()) sound->playActionSe(orb.toHgGauge ? "ACT_HG_GAIN" : "ACT_MD_GAIN");
    }
  } else if (!silent) {
    message::appendData data;
    data.pushInt(orb.attractorId);
    data.pushFloat(orb.amount);
    message::sendMessage({1, kMessageDelivered, -1}, message::ROUTE_LOCAL, false, data);
  }
  ++collectedCount_;
  const std::int32_t whole = ovn::math::truncateSaturated(orb.amount);
  // Tested by subtraction because the sum itself could overflow; the total stays at INT32_MAX
  // instead.
  collectedTotal_ = whole > INT32_MAX - collectedTotal_ ? INT32_MAX : collectedTotal_ + whole;
  return orb.amount;
}

void MagicResidue::collectAll() {
  message::appendData delivered;
  for (const ResidueOrb& orb : orbs_) {
    collect(orb, true);
    // Attractors hear of all of it in one message.
    if (orb.attractorId != 0 && orb.kind != 0 && orb.amount > 0.0f) {
      delivered.pushInt(orb.attractorId);
      delivered.pushFloat(orb.amount);
    }
  }
  orbs_.clear();
  if (delivered.intsA.size() > 0) {
    message::sendMessage({1, kMessageDelivered, -1}, message::ROUTE_LOCAL, false, delivered);
  }
}

void MagicResidue::handleMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case kMessageCollectAll:
    case kMessageCollectAllEvent:
      collectAll();
      break;
    case kMessageAttractor: {
      const std::int32_t id = data.intsA.at(0);
      std::int32_t index = attractorIndex(id);
      if (index < 0) {
        // With the table full a new id is dropped, while known ids can still be updated. Entries
        // are not removed, only disabled.
        if (attractorCount_ >= kMaxAttractors) break;
        index = static_cast<std::int32_t>(attractorCount_++);
        attractors_[index].id = id;
      }
      ResidueAttractor* attractor = &attractors_[index];
      attractor->position = data.vectors.at(0);
      attractor->radius = data.floats.at(0);
      attractor->enabled = data.bools.at(0);
      break;
    }
    case kMessageFollow:
    case kMessageUnfollow: {
      const ResidueReceiver* hero = player();
      if (!hero || static_cast<std::uint32_t>(data.intsA.at(0)) != hero->residueActorId()) break;
      followPlayer_ = message.code == kMessageFollow ? 1 : 0;
      if (followPlayer_) followPosition_ = hero->residuePosition();
      break;
    }
    default:
      break;
  }
}

void MagicResidue::postExecute(float dt) { update(dt); }

void MagicResidue::update(float dt) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (std::uint32_t i = 0; i < orbs_.count();) {
    ResidueOrb& orb = orbs_[i];
    bool done = false;
    if (orb.state == kRising) {
      move(orb, dt);
      orb.timer -= dt;
      if (orb.timer < 0.0f) {
        orb.timer = 0.0f;
        // The rise slows the orb down; from here a strong positive acceleration drives it until
        // move's limit of 500.
        orb.acceleration = 60.0f + 60.0f * ovn::randomFloat();
        orb.state = kFlying;
      }
    } else if (orb.state == kFlying) {
      bool mayArrive = true;
      if (orb.delay > 0.0f) {
        orb.delay -= dt;
        // Until the delay has run out the orb aims at its waypoint, and coming near that must not
        // count as arrival. The frame that uses up the delay is excluded too.
        mayArrive = false;
      }
      steer(orb);
      const Vector4 old = orb.position;
      const float distanceSq = move(orb, dt);
      if (distanceSq < kArriveDistanceSq && mayArrive) {
        const Vector4 target = orb.delay > 0.0f ? orb.waypoint : targetOf(orb);
        // Stops the orb one unit short of the target, on the side it came from. It is drawn there
        // for this frame and collected in the next update.
        Vector4 at = minus(target, unit(minus(target, old), Vector4{}));
        at.w = orb.position.w;
        orb.position = at;
        orb.state = kArrived;
      } else {
        orb.timer += dt;
        if (orb.timer > kMaxFlightTime) {
          // An orb that does not arrive within kMaxFlightTime still pays its full amount.
          collect(orb, false);
          done = true;
        }
      }
    } else {
      collect(orb, false);
      done = true;
    }
    if (done) {
      orbs_.eraseAt(i);
      // i stays put because after the erase another orb may occupy this index; orb must not be
      // used past this point.
      continue;
    }
    if (effects && orb.effectId != 0) effects->setPosition(this, static_cast<std::int32_t>(orb.effectId), orb.position);
    ++i;
  }
  // Also reports orbs taken by collectAll since the last update, so the counters are cleared only
  // after sending.
  if (collectedCount_ != 0) {
    message::appendData data;
    data.pushInt(2);
    data.intsB.push(collectedTotal_);
    message::sendMessage({2048, kMessageCollected, -1}, message::ROUTE_LOCAL, false, data);
    collectedCount_ = 0;
    collectedTotal_ = 0;
  }
}

}  // namespace vask
