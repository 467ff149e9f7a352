/*
 * Turns attack requests into pooled capsule shapes that follow model nodes, and keeps sixteen
 * numbered slots pointing at them by shape id. A start runs from startAttack through addAttack,
 * which borrows a shape and records an entry; each update then sweeps the shape from the entry's
 * prevPos to its new target. Ending happens in two stages: remove only marks an entry, and purge
 * later returns its shape and erases it, while clear does both at once. Slots and list are
 * separate state, so emptying a slot does not by itself end the attack it held.
 */
#include "game/chara/damage/attack_set.h"

#include <cmath>
#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/attack_packets.h"
#include "game/chara/damage/damage_reaction_data.h"
#include "game/chara/damage/hit_actor_ops.h"
#include "game/database/hero_db.h"
#include "game/net/event_packet_manager.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

namespace math = ovn::math;

constexpr float kStillDistance = 0.01f;
constexpr float kFlatHeight = 0.001f;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
// A quarter turn in radians, about 1.5708.
constexpr float kQuarterTurn = kTwoPi / 360.0f * 90.0f;

// The joint's world matrix of model; null without a controller or joint.
const math::Matrix4* jointMatrixOf(AnimatedModel* model, std::int32_t index) {
  jux::animation::AnimationController* controller = model ? model->controller() : nullptr;
  if (!controller || index < 0 || index >= controller->getJointCount()) return nullptr;
  return controller->getJointMatrix(index);
}

// Node position + the node's rotation applied to offset (w 0).
bool nodePosition(AnimatedModel* model, std::int32_t index, const math::Vector4& offset, math::Vector4& out) {
  const math::Matrix4* node = jointMatrixOf(model, index);
  if (!node) return false;
  const auto zero = [](const math::Vector4& row) { return row.x == 0.0f && row.y == 0.0f && row.z == 0.0f; };
  // A basis whose three rows are all zero holds no direction to take angles from, so it counts as
  // unturned.
  const math::Vector4 angles = zero(node->row[0]) && zero(node->row[1]) && zero(node->row[2])
                                   ? math::Vector4{}
                                   : math::matrixToEulerAngles(*node);
  const math::Matrix4 rotation = math::makeRotationFromAngles(angles);
  const math::Vector4 turned = math::transform(math::Vector4{offset.x, offset.y, offset.z, 1.0f}, rotation);
  out = math::Vector4{node->row[3].x + turned.x, node->row[3].y + turned.y, node->row[3].z + turned.z, 0.0f};
  return true;
}

}  // namespace

// The values are zeroed before the lookup, so an entry without a database, an id or a row never
// keeps earlier ones. Id 0 means no alignment and is not looked up.
void lookUpAlignment(AttackEntry& entry) {
  entry.alignmentRate = 0.0f;
  entry.alignmentValue2 = entry.alignmentValue3 = entry.alignmentValue4 = 0;
  const HeroDB* db = HeroDB::getInstance();
  const std::uint8_t* row = db && entry.alignmentId != 0 ? db->findShortRecord(entry.alignmentId) : nullptr;
  if (!row) return;
  // After the 16-bit key and its padding: four 32-bit values.
  std::uint32_t values[4];
  // Copying the bytes avoids reading the raw row through a wider pointer; the first value is then
  // reinterpreted as a float, the others stay integers.
  std::memcpy(values, row + 4, sizeof(values));
  float rate;
  std::memcpy(&rate, &values[0], sizeof(rate));
  // The row holds a percentage: 250 becomes a rate of 2.5.
  entry.alignmentRate = rate * 0.01f;
  entry.alignmentValue2 = values[1];
  entry.alignmentValue3 = values[2];
  entry.alignmentValue4 = values[3];
}

// An explicit group wins over the camp. Camp 1 gives 16 << 1 = 32; a camp outside 0 to 2 gives 0,
// and the range test also keeps the shift valid.
std::uint32_t attackGroupOf(std::int32_t campIndex, std::uint32_t group) {
  if (group != 0) return group;
  return campIndex >= 0 && campIndex <= 2 ? 16u << campIndex : 0u;
}

// The hit mask counts only when no explicit mask is given: hit mask 0x5 gives 0x80 | 0x200 | 0x400
// = 0x680, while an explicit 0x80 gives 0x480 whatever the hit mask says.
std::uint32_t attackMaskOf(std::uint32_t hitMask, std::uint32_t mask) {
  if (mask == 0) {
    if (hitMask & 0x1) mask |= 0x80;
    if (hitMask & 0x2) mask |= 0x100;
    if (hitMask & 0x4) mask |= 0x200;
  }
  return mask | 0x400;
}

// Each keyword is hashed and compared until one matches. Since the bit is ORed in, a caller can
// gather several keywords into one flags value, which must start out initialised.
bool parseAttackFlag(std::uint32_t nameId, std::uint32_t& flags) {
  struct Row {
    const char* text;
    std::uint32_t bit;
  };
  static constexpr Row kRows[] = {
      {"IGNORE_GUARD", 0x1},        {"IGNORE_DEAD_VANISH", 0x2}, {"GUARD_BREAK", 0x4},
      {"ENABLE_CANCEL_GUARD", 0x8}, {"IGNORE_KNOCKBACK", 0x10},  {"IGNORE_PASSIVE", 0x20},
      {"IGNORE_REPELL", 0x40},      {"KIYURA_SP", 0x200000},     {"KAVERNE_MANEUVER", 0x4000},
      {"RUSH_FINISH", 0x4000000},   {"SHOT_ROTATION_NODE_FORCE", 0x40000000},
      {"SHOT_ROTATION_SWAP_XZ", 0x80000000u}, {"DRAIN_HP", 0x100}, {"FLASH", 0x200},
      {"POISON_EX", 0x10000000},
  };
  for (const Row& row : kRows) {
    if (ovn::crc32String(row.text) == nameId) {
      flags |= row.bit;
      return true;
    }
  }
  return false;
}

void sweepShape(AttackEntry& entry, const math::Vector4& from, const math::Vector4& to) {
  const math::Vector4 d{to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  math::Vector4 centre = to;
  float height = kFlatHeight;
  // A step from (0, 0, 0) to (0, 0, 2) has length 2, so the capsule gets height 2 and centre (0,
  // 0, 1). A step under the threshold keeps the centre at to and the flat height.
  if (length >= kStillDistance) {
    centre = math::Vector4{(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f, (from.z + to.z) * 0.5f, 0.0f};
    height = length;
  }
  if (entry.collision) {
    // The turn is d's alone: a shape swept by the same step as the last
    // frame's takes the last turn.
    const math::Matrix4& turn = entry.sweptTurn.get(d, [](const math::Vector4& step) {
      const float stepLength = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
      math::Vector4 angles;
      // Too short a step has no dependable direction to normalise, so the default angles are kept.
      if (stepLength >= kStillDistance) {
        angles = math::normalize3(step);
        math::directionToAngles(angles);
        // The capsule's long axis is its y axis: the pitch gets a quarter turn.
        float pitch = std::fmod(angles.x + kQuarterTurn, kTwoPi);
        // Brings the pitch back to the range -pi to pi: a pitch of 2 plus the quarter turn is
        // 3.5708, which becomes about -2.7124.
        if (pitch > kPi) pitch -= kTwoPi;
        if (pitch < -kPi) pitch += kTwoPi;
        angles = math::Vector4{pitch, angles.y, 0.0f, 0.0f};
      }
      return math::makeRotationFromAngles(angles);
    });
    entry.collision->setPosition(centre);
    entry.collision->setRotation(turn);
  }
  if (entry.shape) entry.shape->capsule.setSize(entry.radius, height);
  // The next sweep begins where this one ended, leaving no gap between frames. With trackPrev at 0
  // the start stays put and the shape spans the whole way from it.
  if (entry.trackPrev) entry.prevPos = to;
}

// ---- AttackList ---------------------------------------------------------------------------------------

AttackList::AttackList(const CollisionOwnerRef* owner) : owner_(owner) { entries_.reserve(16); }

AttackList::~AttackList() { clear(); }

std::int32_t AttackList::addAttack(const AttackRequest& request, const math::Vector4& basePos,
                                   const math::Vector4& baseRotation, AnimatedModel* model, std::int32_t nodeIndex,
                                   std::uint32_t group, std::uint32_t mask) {
  PooledShape* shape = CollisionShapePool::acquire();
  if (!shape) return -1;
  // The shape is already borrowed here, so this exit has to give it back or the pool would lose
  // one for every unknown reaction.
  if (!DamageReactionData::find(request.reactionId)) {
    CollisionShapePool::release(shape->shapeId, false);
    return -1;
  }
  AttackEntry entry;
  entry.alignmentId = request.alignmentId;
  lookUpAlignment(entry);
  math::Vector4 start = basePos;
  // A node that cannot be resolved does not fail the attack: it starts at basePos, without the
  // offset.
  if (nodeIndex >= 0 && !nodePosition(model, nodeIndex, request.offset, start)) start = basePos;

  entry.inUse = 1;
  entry.shapeId = shape->shapeId;
  entry.shape = shape;
  // This points into the pooled shape, so it is only meaningful while the shape is on loan to this
  // entry.
  entry.collision = &shape->phantom;
  entry.sourceId = request.sourceId;
  entry.slot = request.slot;
  entry.radius = request.radius;
  entry.flatRatio = request.flatRatio;
  entry.model = model;
  entry.nodeIndex = nodeIndex;
  // The first sweep starts from the spawn point; a default position here would stretch the first
  // capsule from there to the node.
  entry.prevPos = start;
  entry.offset = request.offset;
  entry.ownerRotation = baseRotation;
  entry.hitInt2 = request.hitInt2;
  entry.hitByte3 = request.hitByte3;
  entry.hitFloat4 = request.hitFloat4;
  entry.hitFloat5 = request.hitFloat5;
  entry.hitByte2 = request.hitByte2;
  entry.hitFloat6 = request.hitFloat6;
  entry.attribute = request.attribute;
  entry.attackFlags = request.attackFlags;
  entry.reactionId = request.reactionId;
  entry.altReactionId = request.altReactionId;
  entry.hitSide = request.hitSide;
  entry.hitShort1 = request.hitShort1;
  entry.hitFloat3 = request.hitFloat3;
  entry.hitInt1 = request.hitInt1;
  entry.hitSerial = request.hitSerial;
  entry.attackerId = request.attackerId;
  entry.trackPrev = 1;
  entry.removeFlag = 0;
  entry.singleHit = 0;
  entry.active = 1;
  entry.tiltRange = request.tiltRange;
  entry.speedPercent = request.speedPercent;
  lastRadius_ = request.radius;
  entries_.push(entry);

  jux::CollisionObjectPhantom& phantom = shape->phantom;
  // The phantom's owner field is not const, hence the cast. releaseShape relies on this value
  // later.
  phantom.owner_ = const_cast<CollisionOwnerRef*>(owner_);
  phantom.setGroup(attackGroupOf(request.campIndex, group));
  phantom.mask_ = attackMaskOf(request.hitMask, mask);
  phantom.setPosition(start);
  // The upright basis setRotation would make of the zero angles, made once.
  static const math::Matrix4 kUpright = [] {
    math::Matrix4 m = math::makeRotationFromAngles(math::Vector4{});
    math::orthonormalizeKeepZ(m);
    return m;
  }();
  phantom.setTransform(kUpright);
  shape->capsule.setSize(request.radius, kFlatHeight);
  // Activation comes last, once the owner, filter, placement and size are set, so the shape is not
  // enabled with a former borrower's settings.
  phantom.setActive(true);
  return shape->shapeId;
}

// Only marks the entry, so nothing shifts in the list and the shape stays borrowed until purge or
// clear.
void AttackList::remove(std::int32_t shapeId) {
  if (shapeId < 0) return;
  for (AttackEntry& e : entries_) {
    if (e.shapeId == shapeId) {
      e.removeFlag = 1;
      return;
    }
  }
}

void AttackList::removeAll() {
  for (AttackEntry& e : entries_) e.removeFlag = 1;
}

void AttackList::releaseShape(const AttackEntry& entry) const {
  // After the pool took every shape back (all actors removed) a shape may
  // have been lent again: only a shape still lent to this list goes back.
  if (entry.shape && entry.shape->inUse && entry.shape->phantom.owner_ == owner_) {
    CollisionShapePool::release(entry.shapeId, false);
  }
}

void AttackList::purge() {
  // The index advances only past a kept entry, because erasing moves the next one into place i.
  // With entries 0 and 1 of three marked, i stays 0 for both erasures and then steps over the
  // survivor.
  for (std::uint32_t i = 0; i < entries_.count();) {
    if (entries_[i].removeFlag) {
      releaseShape(entries_[i]);
      entries_.eraseAt(i);
    } else {
      ++i;
    }
  }
}

void AttackList::clear() {
  // Shapes go back before the entries are dropped, since the entries hold the only record here of
  // which shapes were borrowed. Marked and unmarked attacks are treated alike.
  for (const AttackEntry& e : entries_) releaseShape(e);
  entries_.clear();
}

void AttackList::updatePositions(const math::Vector4& basePos, float extension) {
  for (AttackEntry& e : entries_) {
    // The removal mark is not consulted, so a marked attack whose shape is still enabled keeps
    // following its node until purged.
    if (!isAttackEnabled(e.collision) || !e.active) continue;
    math::Vector4 target = basePos;
    if (e.nodeIndex >= 0) {
      if (const math::Matrix4* node = jointMatrixOf(e.model, e.nodeIndex)) {
        // The w of 1 brings in the node's translation, so the result is a world position. Without
        // a usable node the target stays at basePos and neither offset nor extension applies.
        target = math::transform(math::Vector4{e.offset.x, e.offset.y, e.offset.z, 1.0f}, *node);
        target.w = 0.0f;
        // The row is not normalised, so a scaled node scales the reach too: extension 1.5 along a
        // row of (0, 0, 1) moves the target 1.5 in z. The sum can carry the row's w, so w is
        // cleared again afterwards.
        if (extension > 0.0f) target = target + node->row[2] * extension;
        target.w = 0.0f;
      }
    }
    sweepShape(e, e.prevPos, target);
  }
}

void AttackList::setRadius(float radius) {
  for (AttackEntry& e : entries_) {
    if (!isAttackEnabled(e.collision)) continue;
    // Changes only when at least one attack is enabled; otherwise lastRadius keeps its earlier
    // value.
    lastRadius_ = radius;
    e.radius = radius;
    // The sphere lasts until the next sweep, which sets the height again from the distance
    // covered.
    if (e.shape) e.shape->capsule.setSize(radius, kFlatHeight);
  }
}

bool AttackSet::hasAttackWithSerial(std::uint32_t hitSerial) const {
  for (std::uint32_t i = 0; i < list_.count(); ++i) {
    const AttackEntry& e = list_.at(i);
    // Marked attacks are skipped, unlike in findBySerial, which returns an entry even when it
    // awaits removal.
    if (e.hitSerial == hitSerial && !e.removeFlag) return true;
  }
  return false;
}

// The pointer leads into the list's own storage, so do not hold it across an add, purge or clear.
AttackEntry* AttackList::findBySerial(std::uint32_t hitSerial) {
  for (AttackEntry& e : entries_) {
    if (e.hitSerial == hitSerial) return &e;
  }
  return nullptr;
}

const AttackEntry* AttackList::findLive(std::int32_t shapeId) const {
  if (shapeId < 0) return nullptr;
  for (const AttackEntry& e : entries_) {
    if (e.shapeId == shapeId) return e.removeFlag ? nullptr : &e;
  }
  return nullptr;
}

// ---- AttackSet --------------------------------------------------------------------------------------

void AttackSet::setOwner(ActorBase* actor) {
  const HitActorOps* ops = HitActorOps::get();
  ownerActor_ = actor;
  // The handle decides whether the owner counts as alive. Without an actor or the operations table
  // it is released, and ownerActor() then gives null whatever the raw pointer holds.
  if (actor && ops) {
    owner_.assign(ops->selfHandle(*actor));
  } else {
    owner_.release();
  }
}

std::int32_t AttackSet::startAttack(const AttackRequest& source, bool local) {
  ActorBase* owner = ownerActor();
  const HitActorOps* ops = HitActorOps::get();
  if (!owner || !ops || source.slot < 0 || source.slot >= kSlotCount) return -1;
  // Works on a copy, so the local changes below reach the packet and the new entry but not the
  // caller's request.
  AttackRequest request = source;
  if (local) {
    request.attackerId = static_cast<std::int32_t>(ops->nameId(*owner));
    // A hero's installed skills give its attacks their alignment.
    static constexpr std::int16_t kAlignmentRows[5] = {0, 1001, 1003, 1004, 1002};
    // The alignment is asked for only when both the flag bit and the action mode match; otherwise
    // 0 leaves the request's own attribute and alignment id in place.
    const std::int32_t alignment = (ops->flagWord(*owner, 0) & 0x1) && ops->actionMode(*owner) == 10
                                       ? ops->attackAlignment(*owner)
                                       : 0;
    if (alignment >= 1 && alignment <= 4) {
      request.attribute = static_cast<std::int8_t>(alignment);
      // The table is indexed by alignment, and its ids do not run in order: 2 gives 1003 and 4
      // gives 1002.
      request.alignmentId = kAlignmentRows[alignment];
    }
    // Sent after the changes above, so the peers receive the final attacker id and alignment.
    sendAttackStart(request);
  }
  std::int32_t index = -1;
  AnimatedModel* model = ops->findNode(*owner, request.modelSlot, request.nodeId, index);
  AttackSlot& s = slots_[request.slot];
  // The old attack is only marked, so it still holds its shape while the new one is added, and the
  // two have different ids. A slot holding -1 is ignored by remove.
  list_.remove(s.attackId);
  s.elapsed = 0.0f;
  // A failed add stores -1, which leaves the slot empty even though its previous attack has been
  // ended.
  s.attackId = list_.addAttack(request, ops->position(*owner), ops->rotation(*owner), model, index, 0, 0);
  return s.attackId;
}

void AttackSet::endAttack(std::int32_t slot, bool sendEnd) {
  // The range test must come first, as it guards the array access after it.
  if (slot < 0 || slot >= kSlotCount || slots_[slot].attackId < 0) return;
  if (sendEnd) sendAttackEnd(slot);
  list_.remove(slots_[slot].attackId);
  slots_[slot] = AttackSlot{};
}

void AttackSet::endAll(std::int32_t count) {
  const std::int32_t n = slotCount(count);
  for (std::int32_t i = 0; i < n; ++i) {
    if (slots_[i].attackId < 0) continue;
    // Called for every occupied slot; sendAttackEnd itself stays silent unless the owner is driven
    // locally.
    sendAttackEnd(i);
    list_.remove(slots_[i].attackId);
  }
  for (std::int32_t i = 0; i < n; ++i) slots_[i] = AttackSlot{};
}

void AttackSet::resetSlots(std::int32_t count) {
  // The list is not touched: an attack started from one of these slots lives on, but endAttack and
  // endAll can no longer reach it.
  for (std::int32_t i = 0; i < slotCount(count); ++i) slots_[i] = AttackSlot{};
}

void AttackSet::update(const math::Vector4& basePos, float dt, float extension) {
  for (AttackSlot& s : slots_) {
    // Time is added before the attacks move, and empty slots do not count.
    if (s.attackId >= 0) s.elapsed += dt;
  }
  list_.updatePositions(basePos, extension);
}

void AttackSet::clear() {
  // Shapes return to the pool at once rather than at the next purge, and no end packets are sent.
  list_.clear();
  for (AttackSlot& s : slots_) s = AttackSlot{};
}

void AttackSet::sendAttackStart(const AttackRequest& request) const {
  const ActorBase* owner = ownerActor();
  const HitActorOps* ops = HitActorOps::get();
  // Only the machine driving the owner reports the attack, so a copy started from a received
  // packet is not sent back out.
  if (!owner || !ops || !ops->isNetworkLocal(*owner)) return;
  std::uint8_t packet[kAttackStartPacketSize];
  writeAttackStartPacket(packet, ops->netIndex(*owner), request);
  EventPacketManager::send(8, kEventTypeAttackStart, sizeof(packet), packet);
}

void AttackSet::sendAttackEnd(std::int32_t slot) const {
  const ActorBase* owner = ownerActor();
  const HitActorOps* ops = HitActorOps::get();
  // Same rule as for starts; a dead or missing owner also means nothing is sent.
  if (!owner || !ops || !ops->isNetworkLocal(*owner)) return;
  std::uint8_t packet[kAttackEndPacketSize];
  writeAttackEndPacket(packet, ops->netIndex(*owner), slot);
  EventPacketManager::send(8, kEventTypeAttackEnd, sizeof(packet), packet);
}

}  // namespace vask
