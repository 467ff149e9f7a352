// Small operations of the enemy: placing it at its own spawn point, the ray
// probes for walls and free directions around it, its difficulty class, its
// model colours from the minion row, whether its defeat is announced, the
// attack values from its unit, the turn toward the target while attacking,
// and the lock-on entries of its part list.
#include <cmath>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/manager/minion_param_columns.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/database/minion_param.h"
#include "game/resource/animated_model.h"
#include "game/rules/territory_sector.h"

namespace vask {
namespace {

using ovn::math::kTwoPi;
using ovn::math::Vector4;

// The kind that floats at the height it is given.
constexpr std::int32_t kKindFloating = 605;
constexpr std::int32_t kPlacementKindBoss = 701;
constexpr std::int32_t kKindSeries505 = 505;
// The stage's collision: ground and walls.
constexpr std::uint16_t kStageFilter = 3;
constexpr float kDefaultProbeLength = 2.0f;
// The added effects of the model colours.
constexpr std::int32_t kColourEffectGroup = 4;
// Territory entries of the kind whose loss announces a defeat.
constexpr std::int32_t kAnnouncedEntryValue = 2;

std::int32_t clampedRayCount(std::int32_t count) { return count < 3 ? 3 : (count > 10 ? 10 : count); }

// One probe ray: false when it hits nothing; else the hit point's offset.
bool castProbeRay(const Vector4& from, const Vector4& offset, Vector4& hitOffset) {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  jux::CollisionHitList hits;
  if (!collision || !collision->rayTestNearest(from, from + offset, kStageFilter, nullptr, &hits) ||
      hits.count() == 0) {
    return false;
  }
  const Vector4 at = hits.at(0).position;
  hitOffset = Vector4{at.x - from.x, at.y - from.y, at.z - from.z, 0.0f};
  return true;
}

float squaredLength(const Vector4& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// The walk over the rays both probes share: visit (offset, hit, hitOffset)
// for each ray until it answers false.
template <class Visit>
void walkProbeRays(const Vector4& from, std::int32_t count, float length, Visit&& visit) {
  const std::int32_t n = clampedRayCount(count);
  const float reach = length > 0.0f ? length : kDefaultProbeLength;
  const float start = ovn::randomFloatRange(-kTwoPi, kTwoPi);
  const float step = kTwoPi / static_cast<float>(n);
  for (std::int32_t i = 0; i < n; ++i) {
    const float a = start + static_cast<float>(i) * step;
    const Vector4 offset{reach * std::sin(a), 0.0f, reach * std::cos(a), 0.0f};
    Vector4 hitOffset;
    const bool hit = castProbeRay(from, offset, hitOffset);
    if (!visit(offset, hit, hitOffset)) return;
  }
}

}  // namespace

void addLockonPartEntry(ovn::SimpleVector<AttachPoint>& parts, const char* name, const Vector4& position) {
  if (!name) return;
  AttachPoint part;
  part.used = 1;
  part.jointHash = ovn::crc32String(name);
  part.offset = position;
  parts.push(part);
}

void Actor_EnemyBase::placeAtSpawnPoint() {
  Vector4 offset{};
  if (unit_ && unit_->getMemberCount() > 1) {
    const float r = ownSpawnScatter_ > 0.0f ? ownSpawnScatter_ : unit_->getSpawnScatter();
    offset.x = ovn::randomFloatRange(-r, r);
    offset.z = ovn::randomFloatRange(-r, r);
  }
  Vector4 p{ownSpawnPoint_.x + offset.x, ownSpawnPoint_.y, ownSpawnPoint_.z + offset.z, ownSpawnPoint_.w};
  std::int32_t area = getAreaId();
  if (const EnemyAreaManager* areas = EnemyAreaManager::getInstance()) {
    std::int32_t found = -1;
    std::int32_t subArea = -1;
    if (areas->findSubAreaAt(p, found, subArea)) area = found;
  }
  if (charaId_ != kKindFloating) {
    if (const EnemyManager* enemies = EnemyManager::getInstance()) p = enemies->probeGroundHeight(area, p, false);
  }
  warpTo(p);
  setHomePosition(p);
  Vector4 facing{ownSpawnLookAt_.x - ownSpawnPoint_.x, 0.0f, ownSpawnLookAt_.z - ownSpawnPoint_.z, 0.0f};
  // A look-at point on the spawn point gives no direction: the facing the
  // enemy has is kept rather than one tipped over.
  if (facing.x != 0.0f || facing.z != 0.0f) {
    ovn::math::directionToAngles(facing);
    setRotation(facing);
  }
}

Vector4& Actor_EnemyBase::probeNearestWall(Vector4& out, std::int32_t count, float length, bool& allHit) {
  const Vector4 from = getPosition();
  bool freeFound = false;
  float nearest = -1.0f;
  walkProbeRays(from, count, length, [&](const Vector4& offset, bool hit, const Vector4& hitOffset) {
    if (!hit) {
      out = offset;
      freeFound = true;
      return false;
    }
    const float d = squaredLength(hitOffset);
    if (nearest < 0.0f || d < nearest) {
      nearest = d;
      out = hitOffset;
    }
    return true;
  });
  allHit = !freeFound;
  return out;
}

Actor_EnemyBase::FreeDirectionProbe& Actor_EnemyBase::probeFreeDirection(FreeDirectionProbe& out, std::int32_t count,
                                                                          float length) {
  const Vector4 from = getPosition();
  out.anyHit = false;
  bool freeFound = false;
  float nearest = -1.0f;
  Vector4 nearestOffset{};
  Vector4 lastFree{};
  walkProbeRays(from, count, length, [&](const Vector4& offset, bool hit, const Vector4& hitOffset) {
    if (!hit) {
      lastFree = offset;
      freeFound = true;
      return true;
    }
    out.anyHit = true;
    const float d = squaredLength(hitOffset);
    if (nearest < 0.0f || d < nearest) {
      nearest = d;
      nearestOffset = hitOffset;
    }
    return true;
  });
  Vector4 d = freeFound ? lastFree : nearestOffset;
  const float len = std::sqrt(squaredLength(d));
  // A hit on the enemy's own position has no direction to give.
  out.direction = len > 0.0f ? Vector4{d.x / len, d.y / len, d.z / len, 0.0f} : Vector4{};
  return out;
}

std::uint16_t& Actor_EnemyBase::difficultyClassFlags(std::uint16_t& out) const {
  std::uint32_t flags = 0x8;
  if (isPlayerCamp()) flags |= 0x4;
  if (getFlags4() & kColumn27Flag) flags |= 0x2;
  if (charaId_ == kKindSeries505 && (level_ == 300 || level_ == 301)) flags |= 0x20;
  if (isBoss() || charaId_ == kPlacementKindBoss) flags |= 0x10;
  if (charaId_ == kPlacementKindBoss && level_ == 100) flags |= 0x10 | 0x80;
  if (charaId_ == kPlacementKindBoss && level_ == 101) flags |= 0x10 | 0x400;
  out = static_cast<std::uint16_t>(flags);
  return out;
}

void Actor_EnemyBase::applyMinionColours() {
  if (!unit_) return;
  ActorMajor::removeActorAddEffect(this, kColourEffectGroup, 0, true);
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return;
  const std::int32_t row = enemies->getMinionParamTable().findRow(minionEquipmentKind(charaId_), unit_->getLevel());
  if (row < 0) return;
  const MinionParamColumns param = enemies->getMinionParams();
  const auto colour = [&](std::int32_t set, std::int32_t which) {
    const auto channel = [&](std::int32_t c) {
      return static_cast<float>(param.colourChannel(row, set, which, c)) / 255.0f;
    };
    return Vector4{channel(0), channel(1), channel(2), channel(3)};
  };
  const Vector4 third{0.0f, 0.0f, 0.0f, 1.0f};
  for (std::int32_t set = 0; set < 2; ++set) setTint(set, colour(set, 0), colour(set, 1), third);
}

bool Actor_EnemyBase::isDefeatAnnounced() const {
  if (charaId_ == kKindFloating) return true;
  const TerritorySector* gadget =
      unit_ && (unit_->getOptionBits() & EnemyUnitBase::kOptionGadgetBound) ? unit_->getSector() : nullptr;
  if (gadget && gadget->record) return gadget->record->countAlive(kAnnouncedEntryValue, true) < 2;
  return false;
}

void Actor_EnemyBase::applyUnitAttackSettings() {
  modelSetting_ = 10.0f;
  modelValues_[0] = unit_ ? unit_->displayValues[0] : 2;
  modelValues_[1] = unit_ ? unit_->displayValues[1] : 3;
}

void Actor_EnemyBase::turnToTargetDuringAttack(float dt) {
  ovn::WeakHandle handle;
  if (!getTarget(handle)) return;
  const ActorBase* target = handle.get<ActorBase>();
  if (!target || target->hasActorFlag(kActorDefeated)) return;
  const AnimatedModel* model = getModel(-1);
  if (!model) return;
  const std::int32_t playing = model->getMotionId(0);
  for (const std::int32_t motion : lookTargetMotions_) {
    if (motion != playing) continue;
    // The frame's cached point, or one computed as the cache computes it.
    const Vector4 point =
        target == cachedTargetActor_ ? cachedTargetPoint_ : EnemyManager::getTargetPosition(*this, *target, true);
    turnTowards(dt, point, lookTargetRotRate_);
    return;
  }
}

}  // namespace vask
