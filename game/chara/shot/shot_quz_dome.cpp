/*
 * Places a weapon gate at the lock-on target or against a wall and fires bursts of weapons from
 * the model's gates. onStart sets the position once; after that each burst picks gates through
 * chooseSourceJoint, which enters them in gatesInFlight_ until onWeaponDone takes them out.
 * Launches are only recorded in gateEffects_, and afterWeaponsHook, run after the weapons in the
 * same frame, starts and times the effects. firstBurst_ selects the gate order, timing and effect
 * of the opening burst.
 */
#include "game/chara/shot/shot_quz_dome.h"

#include <cmath>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

const std::uint32_t kDomeModel = ovn::crc32String("ch008_w33_00.mdl");
const std::uint32_t kFirstGateEffect = ovn::crc32String("xb_sv1600_act_000_01");
const std::uint32_t kGateEffect = ovn::crc32String("xb_ch008_act_103_01");
const std::uint32_t kWaist = ovn::crc32String("Waist");
constexpr std::uint16_t kShotQuzDomeStageMask = 3;
constexpr float kFirstBurstTimer = 0.2f;

// The gate joints of each sector, by row and column.
struct Sector {
  std::int32_t count;
  std::int32_t gates[4];
};
// count must match the filled gates: the rest of the array is 0, which the spawn code reads as no
// gate.
constexpr Sector kSectors[3][3] = {
    {{3, {2, 3, 4}}, {2, {4, 5}}, {3, {7, 8, 9}}},
    {{3, {9, 10, 11}}, {4, {12, 13, 14, 15}}, {3, {16, 17, 18}}},
    {{4, {19, 20, 21, 22}}, {4, {23, 24, 25, 26}}, {4, {27, 28, 29, 30}}},
};

std::int32_t gateOf(std::int32_t row, std::int32_t column) {
  const Sector& sector = kSectors[row][column];
  return sector.gates[ovn::randomInt(sector.count - 1)];
}

float shotQuzDomeYawOf(Vector4 d) {
  math::directionToAngles(d);
  return d.y;
}

}  // namespace

Shot_QuzDome::Shot_QuzDome(ovn::TaskBase* parent, const char* name, const ShotLaunchParam& request)
    : Shot_QuzBase(parent, name, request) {
  if (const ShotData data = row()) {
    followTarget_ = data.kindParam(0) > 0.1f;
    // Parameter 1 is both switch and distance: 12 limits to 12, while 0.1 or less accepts a target
    // at any distance.
    limitDistance_ = data.kindParam(1) > 0.1f;
    probeAlways_ = data.kindParam(2) > 0.1f;
    weaponSpeed_ = data.kindParam(3);
    maxDistance_ = data.kindParam(1);
  }
  // A speed that is not a number would carry NaN into the weapons' joints
  // and effects.
  if (!std::isfinite(weaponSpeed_)) weaponSpeed_ = 50.0f;
  burstTimer_ = kFirstBurstTimer;
}

Shot_QuzDome::~Shot_QuzDome() = default;

std::uint32_t Shot_QuzDome::weaponModelName() const { return kDomeModel; }

// ---- Placement ----------------------------------------------------------------------------------------

void Shot_QuzDome::onStart() {
  Vector4 offset;
  Vector4 found;
  const bool onTarget = followTarget_ && targetOffset(found);
  if (onTarget) offset = found;
  const bool zero = offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f;
  // A wall hit replaces the target's offset and is not added to it, as both are measured from the
  // unmoved position_.
  if ((probeAlways_ || zero) && wallOffset(found)) offset = found;
  position_ = position_ + Vector4{offset.x, offset.y, offset.z, 0.0f};
}

bool Shot_QuzDome::targetOffset(Vector4& offset) const {
  const auto* owner = dynamic_cast<const ActorMajor*>(ownerActor());
  if (!owner) return false;
  const ActorBase* target = nullptr;
  if (owner->isNetworkDriven()) {
    const ActorManager* manager = ActorManager::getInstance();
    target = manager ? manager->findHeroByNameHash(owner->getLockTargetNameHash()) : nullptr;
  } else {
    target = owner->getLockOnTarget();
  }
  if (!target) return false;
  const math::Matrix4 m = math::makeRotationFromAngles(owner->getRotation());
  const Vector4 g = math::transform3x3(attachOffset_, m);
  // The shot's position with the launch offset, turned into world axes, taken back.
  const Vector4 anchor = position_ - g;
  Vector4 h = target->getPosition() - anchor;
  h.y = 0.0f;
  h.w = 0.0f;
  // Beyond the limit the dome keeps its launch distance and only swings toward the target: with g
  // (0, 0, 10), the owner facing +z and the target along +x, the offset is (10, 0, -10), which
  // puts the dome at anchor + (10, 0, 0).
  if (limitDistance_ && math::vectorLength3(h) > maxDistance_) {
    Vector4 forward = m.row[2];
    forward.y = 0.0f;
    const float u = math::wrapAngle(shotQuzDomeYawOf(h) - shotQuzDomeYawOf(forward));
    offset = math::transform3x3(g, math::makeRotationY(u)) - g;
  } else {
    offset = target->getPosition() - position_;
  }
  offset.w = 0.0f;
  return true;
}

bool Shot_QuzDome::wallOffset(Vector4& offset) const {
  ActorBase* owner = ownerActor();
  jux::CollisionManager* world = jux::CollisionManager::instance_;
  if (!owner || !world) return false;
  const math::Matrix4 m = math::makeRotationFromAngles(owner->getRotation());
  Vector4 waist = position_;
  getModelNodePosition(owner->getModel(-1), kWaist, waist);
  Vector4 from = position_ - math::transform3x3(attachOffset_, m);
  Vector4 to = position_;
  // Both ends at one height make the ray level, and the offset leaves y at 0, so a wall never
  // raises or lowers the dome.
  from.y = waist.y;
  to.y = waist.y;
  jux::CollisionHitList hits;
  if (!world->rayTestNearest(from, to, kShotQuzDomeStageMask, nullptr, &hits)) return false;
  const Vector4 hit = hits.at(0).position;
  offset = Vector4{hit.x - position_.x, 0.0f, hit.z - position_.z, 0.0f};
  return true;
}

// ---- Bursts -------------------------------------------------------------------------------------------

std::int32_t Shot_QuzDome::chooseSourceJoint(std::int32_t& extra, std::int32_t index) {
  std::int32_t n = 0;
  if (firstBurst_) {
    // Index 5 gives row 2, column 1: rows change fastest. extra grows with the row and becomes the
    // weapon's wait.
    const std::int32_t r = index % 3;
    n = gateOf(r, (index / 3) % 3);
    extra = n == 2 ? 0 : r + 1;
  } else {
    // Each try must leave both the last row and the last column. The fifth skips the history, so
    // the loop ends with a gate even if each draw was recent.
    for (int attempt = 1; attempt <= 5; ++attempt) {
      std::int32_t r = ovn::randomRange(0, 2);
      while (r == lastRow_) r = ovn::randomRange(0, 2);
      std::int32_t c = ovn::randomRange(0, 2);
      while (c == lastColumn_) c = ovn::randomRange(0, 2);
      lastRow_ = r;
      lastColumn_ = c;
      n = gateOf(r, c);
      bool recent = false;
      for (std::int32_t k = 0; attempt < 5 && k < 7; ++k) recent = recent || gateHistory_[k] == n;
      if (!recent) break;
    }
  }
  // A gate still in use is swapped for the lowest free one; with none free, 0 makes spawnWeapon
  // add nothing.
  for (std::int32_t gate : gatesInFlight_) {
    if (gate != n) continue;
    n = 0;
    for (std::int32_t free = kFirstGate; free <= kLastGate && n == 0; ++free) {
      bool taken = false;
      for (std::int32_t g : gatesInFlight_) taken = taken || g == free;
      if (!taken) n = free;
    }
    if (n == 0) return 0;
    break;
  }
  for (std::int32_t k = 0; k + 1 < kHistory; ++k) gateHistory_[k] = gateHistory_[k + 1];
  gateHistory_[kHistory - 1] = n;
  gatesInFlight_.push(n);
  return n;
}

void Shot_QuzDome::burst() {
  float t = ovn::randomFloatRange(0.05f, 0.1f);
  std::int32_t count = ovn::randomRange(1, 5);
  // Folds 5 into 1, so a single weapon comes from two of the five draws.
  if (count == 5) count = 1;
  const bool first = firstBurst_ != 0;
  if (first) {
    t += 1.5f;
    count = kFirstBurstSpawns;
  }
  for (std::int32_t i = 0; i < count; ++i) spawnWeapon(first ? i : 0);
  // Cleared only after the loop, as spawnWeapon and chooseSourceJoint read it.
  firstBurst_ = 0;
  burstTimer_ = t;
}

bool Shot_QuzDome::spawnWeapon(std::int32_t index) {
  QuzWeapon w;
  std::int32_t extra = 0;
  if (!claimWeaponSpawn(w, extra, index)) return false;
  const std::int32_t r = ovn::randomInt(2);
  w.state = QuzWeapon::kWaiting;
  w.flightEffectId = weaponFlightEffect();
  // The time to cover 5 units at the base speed: 50 gives 0.1 seconds. The drawn speed can be up
  // to 10 higher, so such a weapon travels about 5 to 6 units.
  w.flightLimit = weaponSpeed_ > 0.0f ? (50.0f / weaponSpeed_) * 0.1f : 0.0f;
  w.speed = ovn::randomFloatRange(weaponSpeed_, weaponSpeed_ + 10.0f);
  // With copies, the first copy carries the launch hook in place of the original, so the gate gets
  // one effect.
  w.noLaunchHook = r != 0 ? 1 : 0;
  w.launchEffectId = firstBurst_ ? kFirstGateEffect : kGateEffect;
  w.delay = 0.2f;
  if (firstBurst_) {
    // An extra of 3 waits 0.5 seconds; the delay, counted after the wait, is then 1.2 to 1.7
    // seconds.
    w.wait = static_cast<float>(extra) / 6.0f;
    w.delay = 0.2f + ovn::randomFloatMax(0.5f) + 0.5f + w.wait;
  }
  weapons_.push(w);
  for (std::int32_t u = 1; u <= r; ++u) {
    const std::int32_t k = takeJoint();
    if (k < 1) break;
    // Copied from the local w, because takeJoint may have set the limit of its entry in weapons_
    // to 0.
    QuzWeapon copy = w;
    copy.joint = k;
    copy.delay = w.delay + static_cast<float>(u) * 0.02f;
    if (u == 1) copy.noLaunchHook = 0;
    weapons_.push(copy);
  }
  return true;
}

// ---- Gates --------------------------------------------------------------------------------------------

void Shot_QuzDome::onWeaponLaunch(std::int32_t gate, std::uint32_t effectId, const Vector4& world) {
  QuzGateEffect e;
  e.effectId = effectId;
  e.gate = gate;
  e.position = world;
  e.timer = effectId == kFirstGateEffect ? 2.2f : 1.1f;
  gateEffects_.push(e);
}

void Shot_QuzDome::onWeaponDone(const QuzWeapon& weapon) {
  // Finding no entry is normal: copies share one sourceJoint, which was entered once.
  for (std::uint32_t i = 0; i < gatesInFlight_.count(); ++i) {
    if (gatesInFlight_[i] == weapon.sourceJoint) {
      gatesInFlight_.eraseAt(i);
      return;
    }
  }
}

void Shot_QuzDome::afterWeaponsHook(float dt) {
  AnimatedModel* m = weaponModel();
  for (std::uint32_t i = 0; i < gateEffects_.count();) {
    QuzGateEffect& e = gateEffects_[i];
    attachEffect(e.handle, e.effectId, e.position, e.gate, m);
    e.timer -= dt;
    if (e.timer < 0.0f) {
      stopEffect(this, e.handle);
      gateEffects_.eraseAt(i);
      continue;
    }
    ++i;
  }
}

void Shot_QuzDome::onEndHook() {
  // The dome ends once its gate effects ran out; a forced end stops them.
  for (QuzGateEffect& e : gateEffects_) stopEffect(this, e.handle);
  gateEffects_.clear();
}

}  // namespace vask
