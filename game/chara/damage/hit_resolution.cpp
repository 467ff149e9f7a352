// Hit resolution: what an attack's shape overlaps, whether the attack may
// hit the actor that owns it, and the calls that hand the hit to the struck
// actor and back to the attacker and its shot.
//
// The receivers may add attacks to this list, launch shots or remove actors
// while checkHits runs: entries are reached by index on every step (the
// array may move), the overlap list is copied before any receiver runs,
// and entries leave the list only in the purge at the end.
#include <cstring>

#include "engine/collision/physics/collision_shape.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/attack_packets.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/damage/collision_shape_pool.h"
#include "game/chara/damage/damage_reaction_data.h"
#include "game/chara/damage/hit_actor_ops.h"
#include "game/database/hero_db.h"
#include "game/net/event_packet_manager.h"

namespace vask {
namespace {

namespace math = ovn::math;

// Class bits and flag bits hit resolution tests.
constexpr std::uint32_t kHero = 0x1;
constexpr std::uint32_t kEnemy = 0x2;
constexpr std::uint32_t kShot = 0x4;
constexpr std::uint32_t kMajor = 0x800;
constexpr std::uint32_t kHitResolutionAirborne = 0x1;  // flags
constexpr std::uint32_t kActive = 0x80;        // flags
constexpr std::uint32_t kHitStopRunning = 0x20000;  // flags2

constexpr std::int32_t kCategoryHero = 1;
constexpr std::int32_t kCategoryEnemy = 2;
constexpr std::int32_t kCategoryDecoy = 4;
constexpr std::int32_t kCategoryGadget = 5;

// Half the vertical extent of a shape, for the flat attacks' window.
float halfHeightOf(const jux::CollisionShapeBase* shape) {
  if (const auto* sphere = dynamic_cast<const jux::CollisionShapeSphere*>(shape)) return sphere->getRadius();
  if (const auto* capsule = dynamic_cast<const jux::CollisionShapeCapsule*>(shape)) {
    // The capsule's height is its cylinder part, so the cap radius is added to half of it: radius
    // 0.5 and height 1 reach 1.0 above and below the centre.
    return capsule->getRadius() + capsule->getHeight() * 0.5f;
  }
  if (const auto* box = dynamic_cast<const jux::CollisionShapeBox*>(shape)) {
    float extents[3];
    box->getExtents(extents);
    // The extents are full edge lengths, so a box 2 high reaches 1 either way.
    return extents[1] * 0.5f;
  }
  return AttackList::kDefaultHalfHeight;
}

// A copy of one hit list element, so that walking the overlaps does not depend on the collision's
// own list staying unchanged while receivers run.
struct Overlap {
  math::Vector4 point;
  math::Vector4 normal;
  jux::CollisionObjectBase* object;
};

}  // namespace

HitAilment HitInfo::ailment() const {
  // The alignment fields hold the bits of floats in integers. Copying the bytes restores the
  // value, where a cast would convert the integer's number instead.
  const auto asFloat = [](std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  };
  HitAilment out;
  out.kind = attribute;
  out.chance = asFloat(alignmentRate);
  out.strength = asFloat(alignmentValue2);
  out.interval = asFloat(alignmentValue3);
  out.amount = asFloat(alignmentValue4);
  return out;
}

void HitInfo::toDamageInfo(DamageInfo& d, std::uint32_t reaction) const {
  // The old handles are let go before the record is overwritten, so a DamageInfo that was already
  // filled can be passed in again.
  d.releaseHandles();
  d = DamageInfo{};
  const HitActorOps* ops = HitActorOps::get();
  d.reactionId = reaction;
  d.hitFloat4 = hitFloat4;
  d.hitFloat5 = hitFloat5;
  d.hitPoint = hitPoint;
  d.attackPosition = attackPosition;
  // A null actor, or no installed operations, leaves that handle empty, as the reset above made
  // it. Receivers are told through these handles, so an empty one means nobody to tell.
  if (ops && target) d.target = ops->selfHandle(*target);
  if (ops && attacker) d.attacker = ops->selfHandle(*attacker);
  if (ops && shot) d.shot = ops->selfHandle(*shot);
  d.attackFlags = attackFlags;
  d.attribute = attribute;
  d.hitByte2 = static_cast<std::int16_t>(hitByte2);
  d.hitInt2 = hitInt2;
  d.hitByte3 = hitByte3;
  d.hitShort1 = static_cast<std::int16_t>(hitShort1);
  d.extraInt2 = extraInt2;
  d.hitFloat3 = hitFloat3;
  d.hitInt1 = hitInt1;
}

// Runs in three stages: a cheap scan for work, the resolution of each enabled attack's overlaps
// through canHit and the handler for the target's category, and the purge of the entries flagged
// for removal. An early return is possible only when the scan finds neither an overlap nor a
// flagged entry.
void AttackList::checkHits() {
  const HitActorOps* ops = HitActorOps::get();
  // The owner's hit stop is asked only of a list with something to check:
  // most lists of a frame overlap nothing.
  bool overlapping = false;
  bool removing = false;
  // The scan ends at the first attack with overlaps, so removing may miss flagged entries further
  // on. That does no harm, because an overlap alone is enough to reach the purge.
  for (std::uint32_t i = 0; i < entries_.count() && !overlapping; ++i) {
    const AttackEntry& e = entries_[i];
    removing = removing || e.removeFlag;
    overlapping = !e.removeFlag && isAttackEnabled(e.collision) && e.collision->hits_.count() > 0;
  }
  // Nothing to check and nothing to purge.
  if (!overlapping && !removing) return;
  ActorBase* owner = overlapping ? ownerActor() : nullptr;
  // Resolution is skipped while a major owner that is not a shot has its hit stop running; the
  // overlaps are then left unresolved in this call, but the purge still happens. A list without an
  // owner passes this test, and the handlers return early for it.
  if (overlapping && ops &&
      !(owner && (ops->flagWord(*owner, 0) & kShot) == 0 && (ops->flagWord(*owner, 0) & kMajor) &&
        (ops->flagWord(*owner, 2) & kHitStopRunning))) {
    // The overlaps of one attack, copied before any receiver runs: in place
    // up to kKeptOverlaps, beyond that on the heap.
    constexpr std::uint32_t kKeptOverlaps = 16;
    Overlap kept[kKeptOverlaps];
    ovn::SimpleVector<Overlap> more;
    // The count is read again on each round, so attacks that a receiver appends are looked at in
    // this same pass if they already have overlaps.
    for (std::uint32_t i = 0; i < entries_.count(); ++i) {
      std::uint32_t count = 0;
      {
        const AttackEntry& e = entries_[i];
        // The reference to the entry lives only in this inner block, which ends before any
        // receiver can run and move the array.
        if (e.removeFlag || !isAttackEnabled(e.collision) || e.collision->hits_.count() == 0) continue;
        const jux::CollisionHitList& hits = e.collision->hits_;
        count = hits.count();
        // The heap list is shared by all attacks of the pass, so it is emptied before the next one
        // fills it. With 20 overlaps, 0 to 15 go to kept and 16 to 19 become more[0] to more[3].
        more.clear();
        for (std::uint32_t h = 0; h < count; ++h) {
          const jux::CollisionHit& hit = hits.at(h);
          if (h < kKeptOverlaps) {
            kept[h] = Overlap{hit.position, hit.normal, hit.object};
          } else {
            more.push(Overlap{hit.position, hit.normal, hit.object});
          }
        }
      }
      for (std::uint32_t h = 0; h < count; ++h) {
        const Overlap& overlap = h < kKeptOverlaps ? kept[h] : more[h - kKeptOverlaps];
        // A receiver called for an earlier overlap may have flagged this attack, so the flag is
        // tested again before the next target.
        if (entries_[i].removeFlag) break;
        jux::CollisionObjectBase* other = overlap.object;
        if (!other) continue;
        const auto* ref = static_cast<const CollisionOwnerRef*>(other->owner_);
        // Shapes without an owner record, of another kind or without an actor cannot be struck.
        if (!ref || ref->kind != 1 || !ref->actor) continue;
        ActorBase& target = *ref->actor;
        if (!canHit(target, entries_[i], *other)) continue;
        math::Vector4 attackPosition;
        // The position is taken before the handler runs, so it is where the attack stood at the
        // moment of the hit.
        entries_[i].collision->getPosition(attackPosition);
        switch (ops->category(target)) {
          case kCategoryHero:
          case kCategoryEnemy:
            hitCharacter(target, entries_[i], overlap.point, overlap.normal, ovn::crc32String(other->name_),
                         attackPosition);
            break;
          case kCategoryDecoy:
            hitDecoy(target, entries_[i], overlap.point, overlap.normal);
            break;
          case kCategoryGadget:
            hitGadget(target, entries_[i], overlap.point, overlap.normal);
            break;
          default:
            break;
        }
        // The owner is looked up again because a receiver may have removed it. The record is added
        // even when the handler turned the hit down or the category has no handler, so canHit
        // refuses the same name id, hit serial and attacker id from then on.
        if (ownerActor()) {
          CollisionShapePool::addHitRecord(static_cast<std::int32_t>(ops->nameId(target)), entries_[i].hitSerial,
                                           entries_[i].attackerId);
        }
        // A single-hit attack ends at the first target that passes canHit, whatever the handler
        // made of it. It is only flagged here, as erasing it would shift the indices of the
        // running loop.
        if (entries_[i].singleHit) {
          entries_[i].removeFlag = 1;
          break;
        }
      }
    }
  }
  purge();
}

// Decides whether an overlap counts, as a chain of refusals where the first that applies ends it.
// The owner may be null: tests about the attacker are then skipped, and the target's own state
// decides. For a shot, both the shot and its launcher are examined.
bool AttackList::canHit(ActorBase& target, const AttackEntry& e, const jux::CollisionObjectBase& targetShape) {
  const HitActorOps* ops = HitActorOps::get();
  if (!ops) return false;
  // Every test below only reads, so their order leaves the answer as it is:
  // the hit record (6) first, as an attack overlaps what it hit for many
  // frames after.
  if (CollisionShapePool::hasHitRecord(static_cast<std::int32_t>(ops->nameId(target)), e.hitSerial, e.attackerId)) {
    return false;
  }
  ActorBase* a = ownerActor();
  const bool aIsShot = a && (ops->flagWord(*a, 0) & kShot);
  ActorBase* x = aIsShot ? ops->shotLauncher(*a) : nullptr;
  const std::uint32_t tBits = ops->flagWord(target, 0);
  const std::uint32_t tFlags = ops->flagWord(target, 1);
  const auto heroBlocked = [ops](const ActorBase& actor) {
    return (ops->flagWord(actor, 0) & kHero) && (ops->flagWord(actor, 3) & 0x4000000);
  };
  // 1
  if (a) {
    // Identity is compared by serial number. The next test keeps a network-driven owner from
    // hitting a target that has a player index.
    if (ops->serial(*a) == ops->serial(target)) return false;
    if (ops->isNetworkDriven(*a) && ops->playerIndex(target) >= 0) return false;
  }
  // 2
  if (tBits & kHero) {
    // With this bit set in word 5 a hero is struck only by attacks carrying 0x800; invincibility
    // below has no such exception.
    if ((ops->flagWord(target, 5) & 0x10000000) && !(e.attackFlags & 0x800)) return false;
    if (ops->isInvincible(target)) return false;
  }
  // 3
  if (aIsShot) {
    // When the launcher is gone its tests fall away, but the shot's own hit phase still counts.
    if (x) {
      if (ops->isNetworkDriven(*x) && ops->playerIndex(target) >= 0) return false;
      if (ops->isUpdateStopped(*x) || heroBlocked(*x)) return false;
    }
    const std::int32_t phase = ops->shotHitPhase(*a);
    // Of the phases from 0 up, just 0 and 2 let the shot hit.
    if (phase == 1 || phase >= 3) return false;
  }
  // 4, 5
  if (a && heroBlocked(*a)) return false;
  if (tFlags & 0x400) return false;
  if (a && ops->isUpdateStopped(*a)) return false;
  // 7
  if (!(tFlags & kActive) || (tFlags & (0x4 | 0x8 | 0x10))) return false;
  // 8
  ActorBase* asker = x ? x : a;
  // The launcher answers for its shot while it exists, otherwise the shot answers itself. An
  // attack without an owner has nobody to ask and goes on.
  if (asker && !ops->canAttack(*asker, target, e.attackFlags, e.attackerId)) return false;
  // 9
  if ((tBits & kEnemy) && !(ops->flagWord(target, 3) & 0x80000)) return false;
  // 10
  if (tBits & kMajor) {
    std::int32_t attackerGroup = -1;
    if (a && !aIsShot) {
      attackerGroup = ops->group(*a);
    } else if (a) {
      ActorBase* launcher = ops->shotLauncher(*a);
      if (launcher) attackerGroup = (ops->flagWord(*launcher, 0) & 0x8) ? ops->group2(*launcher) : ops->group(*launcher);
    }
    const std::int32_t targetGroup = ops->group(target);
    if (targetGroup != -1 && attackerGroup != -1 && targetGroup != attackerGroup) return false;
  }
  // 11
  if (e.flatRatio > 0.0f && e.flatRatio < 1.0f && e.collision) {
    const float h = e.radius * e.flatRatio;
    math::Vector4 at;
    e.collision->getPosition(at);
    math::Vector4 position;
    targetShape.getPosition(position);
    const float halfHeight = halfHeightOf(targetShape.shape_);
    if (at.y - h > position.y + halfHeight || position.y - halfHeight > at.y + h) return false;
  }
  // 12, 13
  if ((tBits & 0x100) || !aIsShot) return true;
  // A shot spares its launcher and the actor in its second handle, unless the target has class bit
  // 0x100. A null launcher never equals the target, so it spares nobody.
  return &target != ops->shotLauncher(*a) && &target != ops->shotSecondActor(*a);
}

// Copies what the attack carries and the geometry of the hit. The attacker, the shot and the shape
// name are left at their defaults for the caller to set, and callers replace attackFlags
// afterwards where a shot adds its own bits.
void AttackList::fillHitInfo(HitInfo& hit, ActorBase& target, const AttackEntry& e, const math::Vector4& hitPoint,
                             const math::Vector4& hitNormal, const math::Vector4& attackPosition) {
  hit.target = &target;
  hit.ownerRotation = e.ownerRotation;
  hit.hitPoint = hitPoint;
  hit.hitNormal = hitNormal;
  hit.attackPosition = attackPosition;
  hit.radius = e.radius;
  hit.attackFlags = e.attackFlags;
  hit.hitFloat4 = e.hitFloat4;
  hit.hitFloat5 = e.hitFloat5;
  hit.hitInt2 = e.hitInt2;
  hit.hitByte3 = e.hitByte3;
  hit.hitByte2 = e.hitByte2;
  hit.hitFloat6 = e.hitFloat6;
  hit.hitShort1 = e.hitShort1;
  hit.reactionId = e.reactionId;
  hit.altReactionId = e.altReactionId;
  hit.hitSide = e.hitSide;
  hit.hitFloat3 = e.hitFloat3;
  hit.hitInt1 = e.hitInt1;
  hit.hitSerial = e.hitSerial;
  hit.attackerId = e.attackerId;
  hit.attribute = e.attribute;
  hit.alignmentId = e.alignmentId;
  // The bits are copied unchanged because ailment reads them back as a float. Assigning a float of
  // 0.5 to the integer field would store 0.
  std::memcpy(&hit.alignmentRate, &e.alignmentRate, sizeof(hit.alignmentRate));
  hit.alignmentValue2 = e.alignmentValue2;
  hit.alignmentValue3 = e.alignmentValue3;
  hit.alignmentValue4 = e.alignmentValue4;
  hit.tiltRange = e.tiltRange;
  hit.speedPercent = e.speedPercent;
}

// Resolves a hit on a hero or enemy: a network-driven target gets a packet instead, otherwise the
// target's onDamage runs first and its answer is passed to the attacker and the shot. The entry is
// not read after onDamage, because the receiver may add attacks and move the array it lies in.
void AttackList::hitCharacter(ActorBase& target, AttackEntry& entry, const math::Vector4& hitPoint,
                              const math::Vector4& hitNormal, std::uint32_t shapeNameId,
                              const math::Vector4& attackPosition) {
  const HitActorOps* ops = HitActorOps::get();
  ActorBase* owner = ownerActor();
  if (!ops || !owner) return;
  // Nothing is applied here for a network-driven target unless the attack has 0x100000, which
  // makes it resolve on this machine.
  if (ops->isNetworkDriven(target) && !(entry.attackFlags & 0x100000)) {
    sendNetworkHit(*owner, target, entry, hitPoint, hitNormal, shapeNameId, attackPosition);
    return;
  }
  const std::uint32_t tBits = ops->flagWord(target, 0);
  if ((tBits & kHero) && (entry.attackFlags & 0x1000)) return;
  if ((tBits & kEnemy) && ops->hitLock(target)) return;
  const bool isShot = (ops->flagWord(*owner, 0) & kShot) != 0;
  // A shot's own flags are joined to the attack's, so the 0x400 test below and the struck actor
  // see both. The hero test above looks at the attack's flags alone.
  std::uint32_t flags = entry.attackFlags | (isShot ? ops->shotFlags(*owner) : 0u);
  ActorBase* attacker = isShot ? ops->shotLauncher(*owner) : owner;
  ActorBase* shot = isShot ? owner : nullptr;
  // With 0x400 the attack passes over targets in action modes 1, 12 and 13.
  if (flags & 0x400) {
    const std::int32_t mode = ops->actionMode(target);
    if (mode == 12 || mode == 13 || mode == 1) return;
  }
  // Both class bits are required: a target with just one of them can still be hit by shots.
  if (isShot && (tBits & 0x8) && (tBits & 0x40)) return;

  HitInfo hit;
  fillHitInfo(hit, target, entry, hitPoint, hitNormal, attackPosition);
  hit.attacker = attacker;
  hit.shot = shot;
  hit.shapeNameId = shapeNameId;
  hit.attackFlags = flags;
  HitResult result;
  // This is only the proposed reaction, the alternative one for an airborne target. onDamage
  // receives the result by reference and may replace it, and the value left there is what the
  // attacker and the shot are told.
  result.reactionId = (ops->flagWord(target, 1) & kHitResolutionAirborne) ? entry.altReactionId : entry.reactionId;
  ops->onDamage(target, hit, result);
  DamageInfo damage;
  hit.toDamageInfo(damage, result.reactionId);
  // The struck actor's reaction may have removed the attacker or the shot.
  if (attacker && damage.attacker.isAlive()) ops->onHit(*attacker, damage, result);
  // The shot is told separately, so it still hears of the hit when its launcher is gone.
  if (shot && damage.shot.isAlive()) ops->onHit(*shot, damage, result);
  damage.releaseHandles();
}

void AttackList::hitGadget(ActorBase& target, AttackEntry& entry, const math::Vector4& hitPoint,
                           const math::Vector4& hitNormal) {
  const HitActorOps* ops = HitActorOps::get();
  ActorBase* owner = ownerActor();
  // A gadget is left alone when the attack's reaction id has no reaction data.
  if (!ops || !owner || !DamageReactionData::find(entry.reactionId)) return;
  const bool isShot = (ops->flagWord(*owner, 0) & kShot) != 0;
  const std::uint32_t flags = entry.attackFlags | (isShot ? ops->shotFlags(*owner) : 0u);
  if (flags & 0x400) {
    const std::int32_t mode = ops->actionMode(target);
    if (mode == 12 || mode == 13 || mode == 1) return;
  }
  sideHit(target, entry, hitPoint, hitNormal, flags, false);
}

void AttackList::hitDecoy(ActorBase& target, AttackEntry& entry, const math::Vector4& hitPoint,
                          const math::Vector4& hitNormal) {
  if (!HitActorOps::get() || !ownerActor()) return;
  // A decoy gets no attack flags at all, neither the attack's nor the shot's.
  sideHit(target, entry, hitPoint, hitNormal, 0, true);
  entry.hitInt1 = 0;
}

// The shared path for gadgets and decoys. Unlike hitCharacter it dereferences the operations and
// the owner without testing them, so callers must have checked both.
void AttackList::sideHit(ActorBase& target, const AttackEntry& entry, const math::Vector4& hitPoint,
                         const math::Vector4& hitNormal, std::uint32_t flags, bool decoy) {
  const HitActorOps* ops = HitActorOps::get();
  ActorBase* owner = ownerActor();
  const bool isShot = (ops->flagWord(*owner, 0) & kShot) != 0;
  ActorBase* attacker = isShot ? ops->shotLauncher(*owner) : owner;
  ActorBase* shot = isShot ? owner : nullptr;
  HitInfo hit;
  math::Vector4 attackPosition;
  if (entry.collision) entry.collision->getPosition(attackPosition);
  fillHitInfo(hit, target, entry, hitPoint, hitNormal, attackPosition);
  hit.attacker = attacker;
  hit.shot = shot;
  hit.attackFlags = flags;
  // These targets see no hitFloat5, hit serial or attacker id; the values in the entry itself stay
  // as they are for the hit record.
  hit.hitFloat5 = 0.0f;
  hit.hitSerial = 0;
  hit.attackerId = 0;
  HitResult result;
  ops->onDamage(target, hit, result);
  DamageInfo damage;
  hit.toDamageInfo(damage, entry.reactionId);
  // The struck actor's reaction may have removed the attacker or the shot.
  for (ActorBase* told : {attacker, shot}) {
    // For a null attacker this picks the attacker's handle, and the null test on the next line
    // then skips the round.
    const ovn::WeakHandle& handle = told == attacker ? damage.attacker : damage.shot;
    if (!told || !handle.isAlive()) continue;
    // The attacker and the shot hear of a decoy through onImpact and of a gadget through
    // onHitCheck.
    if (decoy) {
      ops->onImpact(*told, damage, result);
    } else {
      ops->onHitCheck(*told, damage, result);
    }
  }
  damage.releaseHandles();
}

void AttackList::sendNetworkHit(ActorBase& owner, ActorBase& target, const AttackEntry& entry,
                                const math::Vector4& hitPoint, const math::Vector4& hitNormal,
                                std::uint32_t shapeNameId, const math::Vector4& attackPosition) {
  const HitActorOps* ops = HitActorOps::get();
  if (!ops) return;
  const bool isShot = (ops->flagWord(owner, 0) & kShot) != 0;
  ActorBase* launcher = isShot ? ops->shotLauncher(owner) : nullptr;
  ActorBase& side = launcher ? *launcher : owner;
  // The hit is sent only where the attacking side is local, so machines that merely mirror the
  // attacker send nothing. When a shot's launcher is gone, the shot itself stands as the side.
  if (!ops->isNetworkLocal(side)) return;
  HitInfo hit;
  fillHitInfo(hit, target, entry, hitPoint, hitNormal, attackPosition);
  hit.shapeNameId = shapeNameId;
  // The flags are joined before writing, since the packet is built from this record.
  hit.attackFlags = entry.attackFlags | (isShot ? ops->shotFlags(owner) : 0u);
  // A shot's hits travel under its own serial number (the launcher stands as
  // the attacker), so the peer keeps one record per shot and hit serial.
  if (isShot) hit.attackerId = static_cast<std::int32_t>(ops->serial(owner));
  std::uint8_t packet[kAttackHitPacketSize];
  // The target's position on this machine goes along with the hit.
  writeAttackHitPacket(packet, ops->netIndex(target), ops->netIndex(side), hit, ops->position(target));
  EventPacketManager::send(8, kEventTypeAttackHit, sizeof(packet), packet);
}

// Applies a ready hit record by rebuilding an attack entry from it and running hitCharacter.
// canHit is not asked and no hit record is added here, so the caller answers for both. The
// record's attacker and shot are ignored: they are derived again from this list's owner, without
// which nothing happens.
void AttackList::directHit(const HitInfo& hit) {
  if (!hit.target) return;
  AttackEntry entry;
  entry.ownerRotation = hit.ownerRotation;
  entry.radius = hit.radius;
  entry.attackFlags = hit.attackFlags;
  entry.hitFloat4 = hit.hitFloat4;
  entry.hitFloat5 = hit.hitFloat5;
  entry.hitInt2 = hit.hitInt2;
  entry.hitByte3 = hit.hitByte3;
  entry.hitByte2 = hit.hitByte2;
  entry.hitFloat6 = hit.hitFloat6;
  entry.hitShort1 = hit.hitShort1;
  entry.reactionId = hit.reactionId;
  entry.altReactionId = hit.altReactionId;
  entry.hitSide = hit.hitSide;
  entry.hitFloat3 = hit.hitFloat3;
  entry.hitInt1 = hit.hitInt1;
  entry.hitSerial = hit.hitSerial;
  entry.attackerId = hit.attackerId;
  entry.attribute = hit.attribute;
  entry.alignmentId = hit.alignmentId;
  entry.tiltRange = hit.tiltRange;
  entry.speedPercent = hit.speedPercent;
  entry.trackPrev = 1;
  entry.active = 1;
  // The four alignment values are not copied from the hit, so the look-up comes after alignmentId
  // is set and before the entry is used.
  lookUpAlignment(entry);
  // The network branch still applies: for a network-driven target the record needs 0x100000 in its
  // attack flags to be resolved here instead of being sent.
  hitCharacter(*hit.target, entry, hit.hitPoint, hit.hitNormal, hit.shapeNameId, hit.attackPosition);
}

}  // namespace vask
