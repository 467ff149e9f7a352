/*
 * Packs attack starts, attack ends and hits into fixed-size little-endian packets and unpacks them
 * again. Each writer clears its buffer and stores fields at fixed offsets; the matching reader
 * must use the same offsets, accepts only the exact length, and sets its outputs only on success.
 * The three receivers unpack a packet, check that the sending member drives the actor it speaks
 * for, and pass the result to that actor's AttackSet or to onDamage. installAttackPacketReceivers
 * connects them to the event packets, while the forwarded hit has only its writer and reader here.
 */
#include "game/chara/damage/attack_packets.h"

#include <cmath>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/value_packing.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/damage/collision_shape_pool.h"
#include "game/chara/damage/hit_actor_ops.h"
#include "game/chara/damage/hit_info.h"
#include "game/net/event_packet_manager.h"

namespace vask {
namespace {

namespace math = ovn::math;

// Many floats travel as signed hundredths in 16 bits, which saves space but limits them to two
// decimals and to -327.68 to 327.67.
std::uint16_t c16(float value) { return static_cast<std::uint16_t>(math::packCenti(value)); }

float fromC16(const std::uint8_t* p) {
  // The cast to a signed type must come before the scaling: 0xFF9C is -100 and gives -1.0, where
  // an unsigned reading would give 654.36.
  return static_cast<float>(static_cast<std::int16_t>(ovn::loadLittleEndian16(p))) * 0.01f;
}

void put16(std::uint8_t* out, std::uint32_t offset, std::uint32_t v) {
  ovn::storeLittleEndian16(out + offset, static_cast<std::uint16_t>(v));
}
void put32(std::uint8_t* out, std::uint32_t offset, std::uint32_t v) { ovn::storeLittleEndian32(out + offset, v); }
void putFloat(std::uint8_t* out, std::uint32_t offset, float v) {
  std::uint32_t bits;
  // Copies the bits unchanged, so NaN and infinity survive the trip. That is why the readers test
  // the full floats they take in.
  std::memcpy(&bits, &v, sizeof(bits));
  put32(out, offset, bits);
}
// Takes 12 bytes; w is not sent, and getVector sets it to 0.
void putVector(std::uint8_t* out, std::uint32_t offset, const math::Vector4& v) {
  putFloat(out, offset, v.x);
  putFloat(out, offset + 4, v.y);
  putFloat(out, offset + 8, v.z);
}

std::uint32_t get32(const std::uint8_t* in, std::uint32_t offset) { return ovn::loadLittleEndian32(in + offset); }
std::int32_t getI32(const std::uint8_t* in, std::uint32_t offset) { return static_cast<std::int32_t>(get32(in, offset)); }
std::int16_t getI16(const std::uint8_t* in, std::uint32_t offset) {
  return static_cast<std::int16_t>(ovn::loadLittleEndian16(in + offset));
}
float getFloat(const std::uint8_t* in, std::uint32_t offset) {
  const std::uint32_t bits = get32(in, offset);
  float v;
  std::memcpy(&v, &bits, sizeof(v));
  return v;
}
math::Vector4 getVector(const std::uint8_t* in, std::uint32_t offset) {
  return math::Vector4{getFloat(in, offset), getFloat(in, offset + 4), getFloat(in, offset + 8), 0.0f};
}
bool finite(const math::Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The hits that came over the network carry this mark.
constexpr std::uint32_t kNetworkHit = 0x40000;

// The actor of a packet's net index, when sender drives it and it is a
// copy driven from there.
ActorBase* peerActor(const HitActorOps& ops, std::int32_t sender, std::int32_t netIndex) {
  // Keeps a member from acting through an actor that another member, or this machine, drives.
  if (ops.drivingMember(netIndex) != sender) return nullptr;
  ActorBase* actor = ops.actorOfNetIndex(netIndex);
  return actor && ops.isNetworkDriven(*actor) ? actor : nullptr;
}

void receiveAttackStart(std::int32_t sender, const void* payload, std::uint32_t length) {
  const HitActorOps* ops = HitActorOps::get();
  std::uint8_t netIndex = 0;
  AttackRequest request;
  if (!ops || !readAttackStartPacket(static_cast<const std::uint8_t*>(payload), length, netIndex, request)) return;
  ActorBase* actor = peerActor(*ops, sender, netIndex);
  AttackSet* set = actor ? ops->attackSetOf(*actor) : nullptr;
  // The packet names its attacker twice, by net index and by name id. If the two disagree, for
  // instance because the index now belongs to another actor, the start is dropped.
  if (!set || static_cast<std::uint32_t>(request.attackerId) != ops->nameId(*actor)) return;
  set->startAttack(request, false);
}

void receiveAttackEnd(std::int32_t sender, const void* payload, std::uint32_t length) {
  const HitActorOps* ops = HitActorOps::get();
  std::uint8_t netIndex = 0;
  std::int32_t slot = -1;
  if (!ops || !readAttackEndPacket(static_cast<const std::uint8_t*>(payload), length, netIndex, slot)) return;
  ActorBase* actor = peerActor(*ops, sender, netIndex);
  AttackSet* set = actor ? ops->attackSetOf(*actor) : nullptr;
  if (set) set->endAttack(slot, false);
}

void receiveAttackHit(std::int32_t sender, const void* payload, std::uint32_t length) {
  const HitActorOps* ops = HitActorOps::get();
  std::uint8_t targetIndex = 0;
  std::uint8_t attackerIndex = 0;
  HitInfo hit;
  if (!ops || !readAttackHitPacket(static_cast<const std::uint8_t*>(payload), length, targetIndex, attackerIndex, hit)) {
    return;
  }
  // The sender must drive the attacker, not the target: hits are reported from the attacking side
  // and applied on the target's side.
  if (ops->drivingMember(attackerIndex) != sender) return;
  ActorBase* target = ops->actorOfNetIndex(targetIndex);
  // Only the member that drives the target applies the hit.
  if (!target || ops->isNetworkDriven(*target)) return;
  ActorBase* attacker = ops->actorOfNetIndex(attackerIndex);
  // Bit 0 of flag word 0 adds two conditions: the target must not be invincible, and an attacker
  // known here must be of its group. An attacker with no actor here skips the group test.
  if (ops->flagWord(*target, 0) & 0x1) {
    if (ops->isInvincible(*target)) return;
    if (attacker && ops->group(*attacker) != ops->group(*target)) return;
  }
  const std::int32_t targetId = static_cast<std::int32_t>(ops->nameId(*target));
  // One hit counts once per target, attack serial and attacker, so a packet that arrives twice
  // does no damage the second time. The record is added before the damage is applied.
  if (CollisionShapePool::hasHitRecord(targetId, hit.hitSerial, hit.attackerId)) return;
  CollisionShapePool::addHitRecord(targetId, hit.hitSerial, hit.attackerId);
  hit.attacker = attacker;
  hit.target = target;
  // Set on this side after unpacking, so it is present whatever flags the sender wrote.
  hit.attackFlags |= kNetworkHit;
  // The alignment values travel as their row's key.
  AttackEntry alignment;
  alignment.alignmentId = hit.alignmentId;
  lookUpAlignment(alignment);
  // Moves the rate bit for bit, with no numeric conversion.
  std::memcpy(&hit.alignmentRate, &alignment.alignmentRate, sizeof(hit.alignmentRate));
  hit.alignmentValue2 = alignment.alignmentValue2;
  hit.alignmentValue3 = alignment.alignmentValue3;
  hit.alignmentValue4 = alignment.alignmentValue4;
  HitResult result;
  // Bit 0 of flag word 1 on the target selects the alternative reaction.
  result.reactionId = (ops->flagWord(*target, 1) & 0x1) ? hit.altReactionId : hit.reactionId;
  ops->onDamage(*target, hit, result);
}

}  // namespace

// The array bound in the parameter is not enforced by the language, so the caller must really
// supply kAttackStartPacketSize bytes.
void writeAttackStartPacket(std::uint8_t out[kAttackStartPacketSize], std::int32_t netIndex,
                            const AttackRequest& r) {
  std::memset(out, 0, kAttackStartPacketSize);
  // One byte holds the net index, so only 0 to 255 come through unchanged.
  out[0] = static_cast<std::uint8_t>(netIndex);
  out[1] = static_cast<std::uint8_t>(r.slot);
  put16(out, 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(r.modelSlot)));
  put32(out, 4, static_cast<std::uint32_t>(r.sourceId));
  put32(out, 8, r.nodeId);
  putVector(out, 12, r.offset);
  put16(out, 24, c16(r.radius));
  put16(out, 26, c16(r.flatRatio));
  put32(out, 28, r.reactionId);
  put32(out, 32, r.altReactionId);
  put16(out, 36, c16(r.tiltRange));
  put16(out, 38, c16(r.speedPercent));
  put16(out, 40, static_cast<std::uint16_t>(static_cast<std::int16_t>(r.hitSide)));
  put16(out, 42, c16(r.hitFloat3));
  // Widened with its sign to 32 bits: -1 is sent as 0xFFFFFFFF, and the reader cuts it back to 16
  // bits.
  put32(out, 44, static_cast<std::uint32_t>(static_cast<std::int32_t>(r.hitShort1)));
  put32(out, 48, static_cast<std::uint32_t>(r.hitInt1));
  put16(out, 52, c16(r.hitFloat4));
  put16(out, 54, c16(r.hitFloat5));
  put16(out, 56, c16(r.hitFloat6));
  put32(out, 60, static_cast<std::uint32_t>(r.hitInt2));
  put16(out, 64, static_cast<std::uint16_t>(r.alignmentId));
  out[66] = static_cast<std::uint8_t>(r.hitByte2);
  out[67] = r.hitByte3;
  put32(out, 68, static_cast<std::uint32_t>(r.hitGroup));
  put32(out, 72, r.hitSerial);
  put32(out, 76, static_cast<std::uint32_t>(r.attackerId));
  put32(out, 80, r.attackFlags);
  out[84] = static_cast<std::uint8_t>(r.attribute);
  // Two fields share this byte: campIndex in bits 0 and 1, hitMask in bits 2 to 4. Camp 2 with
  // mask 5 gives 2 + 20 = 22, which the reader splits into 22 & 3 = 2 and 22 >> 2 = 5. Higher bits
  // of either value are lost.
  out[85] = static_cast<std::uint8_t>((r.campIndex & 0x3) | ((r.hitMask & 0x7) << 2));
}

bool readAttackStartPacket(const std::uint8_t* in, std::size_t length, std::uint8_t& netIndex, AttackRequest& out) {
  // The exact length is the only size check, and it covers all the fixed offsets read below.
  if (!in || length != kAttackStartPacketSize) return false;
  AttackRequest r;
  // Read as signed, so a slot of -1 sent as 0xFF is -1 again.
  r.slot = static_cast<std::int8_t>(in[1]);
  r.modelSlot = getI16(in, 2);
  r.sourceId = getI32(in, 4);
  r.nodeId = get32(in, 8);
  r.offset = getVector(in, 12);
  // Only the offset needs this test. The other floats come from 16-bit integers and can't be NaN
  // or infinite.
  if (!finite(r.offset)) return false;
  r.radius = fromC16(in + 24);
  r.flatRatio = fromC16(in + 26);
  r.reactionId = get32(in, 28);
  r.altReactionId = get32(in, 32);
  r.tiltRange = fromC16(in + 36);
  r.speedPercent = fromC16(in + 38);
  r.hitSide = static_cast<std::int8_t>(getI16(in, 40));
  r.hitFloat3 = fromC16(in + 42);
  r.hitShort1 = static_cast<std::int16_t>(getI32(in, 44));
  r.hitInt1 = getI32(in, 48);
  r.hitFloat4 = fromC16(in + 52);
  r.hitFloat5 = fromC16(in + 54);
  r.hitFloat6 = fromC16(in + 56);
  r.hitInt2 = getI32(in, 60);
  r.alignmentId = getI16(in, 64);
  r.hitByte2 = static_cast<std::int8_t>(in[66]);
  r.hitByte3 = in[67];
  r.hitGroup = getI32(in, 68);
  r.hitSerial = get32(in, 72);
  r.attackerId = getI32(in, 76);
  r.attackFlags = get32(in, 80);
  r.attribute = static_cast<std::int8_t>(in[84]);
  r.campIndex = in[85] & 0x3;
  r.hitMask = (in[85] >> 2) & 0x7;
  netIndex = in[0];
  // Copied out only here, after the checks, so a refused packet leaves the caller's request
  // untouched.
  out = r;
  return true;
}

void writeAttackEndPacket(std::uint8_t out[kAttackEndPacketSize], std::int32_t netIndex, std::int32_t slot) {
  std::memset(out, 0, kAttackEndPacketSize);
  out[0] = static_cast<std::uint8_t>(netIndex);
  out[1] = static_cast<std::uint8_t>(slot);
}

bool readAttackEndPacket(const std::uint8_t* in, std::size_t length, std::uint8_t& netIndex, std::int32_t& slot) {
  if (!in || length != kAttackEndPacketSize) return false;
  netIndex = in[0];
  slot = in[1];
  return true;
}

// The two net indices come from the caller because HitInfo holds its actors as pointers, which
// mean nothing on another machine.
void writeAttackHitPacket(std::uint8_t out[kAttackHitPacketSize], std::int32_t targetNetIndex,
                          std::int32_t attackerNetIndex, const HitInfo& h, const math::Vector4& targetPosition) {
  std::memset(out, 0, kAttackHitPacketSize);
  out[0] = static_cast<std::uint8_t>(targetNetIndex);
  out[1] = static_cast<std::uint8_t>(attackerNetIndex);
  out[3] = static_cast<std::uint8_t>(h.hitSide);
  put32(out, 4, h.shapeNameId);
  putVector(out, 8, h.ownerRotation);
  put32(out, 20, static_cast<std::uint32_t>(h.hitInt2));
  putVector(out, 24, h.hitPoint);
  putVector(out, 36, h.hitNormal);
  putVector(out, 48, h.attackPosition);
  put32(out, 60, h.attackFlags);
  put16(out, 64, c16(h.radius));
  put16(out, 66, c16(h.hitFloat4));
  put16(out, 68, c16(h.hitFloat5));
  put16(out, 70, c16(h.hitFloat6));
  out[72] = h.hitByte3;
  out[73] = static_cast<std::uint8_t>(h.hitByte2);
  put32(out, 76, static_cast<std::uint32_t>(h.hitShort1));
  put32(out, 80, h.reactionId);
  put32(out, 84, h.altReactionId);
  put32(out, 88, static_cast<std::uint32_t>(h.hitInt1));
  put32(out, 92, static_cast<std::uint32_t>(h.attackerId));
  put32(out, 96, h.hitSerial);
  put16(out, 100, c16(h.hitFloat3));
  // Only the key of the alignment row is sent; receiveAttackHit looks the values up again.
  put16(out, 102, static_cast<std::uint16_t>(h.alignmentId));
  put16(out, 104, static_cast<std::uint16_t>(h.attribute));
  put16(out, 108, c16(h.tiltRange));
  put16(out, 110, c16(h.speedPercent));
  putVector(out, 112, targetPosition);
}

bool readAttackHitPacket(const std::uint8_t* in, std::size_t length, std::uint8_t& targetNetIndex,
                         std::uint8_t& attackerNetIndex, HitInfo& out) {
  if (!in || length != kAttackHitPacketSize) return false;
  HitInfo h;
  h.hitSide = static_cast<std::int8_t>(in[3]);
  h.shapeNameId = get32(in, 4);
  h.ownerRotation = getVector(in, 8);
  h.hitInt2 = getI32(in, 20);
  h.hitPoint = getVector(in, 24);
  h.hitNormal = getVector(in, 36);
  h.attackPosition = getVector(in, 48);
  // One bad component in any of the four vectors drops the whole hit before it can reach positions
  // or directions in the game.
  if (!finite(h.ownerRotation) || !finite(h.hitPoint) || !finite(h.hitNormal) || !finite(h.attackPosition)) {
    return false;
  }
  h.attackFlags = get32(in, 60);
  h.radius = fromC16(in + 64);
  h.hitFloat4 = fromC16(in + 66);
  h.hitFloat5 = fromC16(in + 68);
  h.hitFloat6 = fromC16(in + 70);
  h.hitByte3 = in[72];
  h.hitByte2 = static_cast<std::int8_t>(in[73]);
  h.hitShort1 = getI32(in, 76);
  h.reactionId = get32(in, 80);
  h.altReactionId = get32(in, 84);
  h.hitInt1 = getI32(in, 88);
  h.attackerId = getI32(in, 92);
  h.hitSerial = get32(in, 96);
  h.hitFloat3 = fromC16(in + 100);
  h.alignmentId = getI16(in, 102);
  h.attribute = getI16(in, 104);
  h.tiltRange = fromC16(in + 108);
  h.speedPercent = fromC16(in + 110);
  targetNetIndex = in[0];
  attackerNetIndex = in[1];
  out = h;
  return true;
}

// Carries a hit together with its outcome: the reaction chosen and the HitResult's flags and value
// go along with the hit's own fields.
void writeHitForwardPacket(std::uint8_t out[kHitForwardPacketSize], std::int32_t heroNetIndex,
                           std::int32_t attackerNetIndex, const HitInfo& h, std::uint32_t reactionId,
                           const HitResult& result) {
  std::memset(out, 0, kHitForwardPacketSize);
  out[0] = static_cast<std::uint8_t>(heroNetIndex);
  out[1] = static_cast<std::uint8_t>(attackerNetIndex);
  out[2] = static_cast<std::uint8_t>(h.hitSide);
  out[3] = h.hitByte3;
  put32(out, 4, h.attackFlags);
  // The reaction given by the caller is sent in place of the hit's own pair of ids.
  put32(out, 8, reactionId);
  put32(out, 12, static_cast<std::uint32_t>(h.hitInt2));
  putVector(out, 16, h.hitPoint);
  // A full float here, though the hit packet sends the same field in hundredths. The reader has to
  // match this and test it for NaN and infinity.
  putFloat(out, 28, h.hitFloat4);
  put16(out, 32, c16(h.hitFloat6));
  put16(out, 34, c16(h.hitFloat5));
  put16(out, 36, c16(h.hitFloat3));
  out[38] = static_cast<std::uint8_t>(h.hitByte2);
  put32(out, 40, static_cast<std::uint32_t>(h.hitInt1));
  put32(out, 44, static_cast<std::uint32_t>(h.hitShort1));
  put32(out, 48, h.hitSerial);
  put32(out, 52, static_cast<std::uint32_t>(h.attackerId));
  put16(out, 56, result.flags);
  putFloat(out, 60, result.value);
}

bool readHitForwardPacket(const std::uint8_t* in, std::size_t length, std::uint8_t& heroNetIndex,
                          std::uint8_t& attackerNetIndex, HitInfo& out, HitResult& result) {
  if (!in || length != kHitForwardPacketSize) return false;
  HitInfo h;
  h.hitSide = static_cast<std::int8_t>(in[2]);
  h.hitByte3 = in[3];
  h.attackFlags = get32(in, 4);
  h.reactionId = get32(in, 8);
  // Both ids get the one reaction that was sent, so choosing between them by the target's flags
  // can't change the outcome.
  h.altReactionId = h.reactionId;
  h.hitInt2 = getI32(in, 12);
  h.hitPoint = getVector(in, 16);
  h.hitFloat4 = getFloat(in, 28);
  HitResult r;
  // Joins two bytes, low one first: 0x34 and 0x12 give 0x1234.
  r.flags = static_cast<std::uint16_t>(in[56] | (in[57] << 8));
  r.value = getFloat(in, 60);
  // The result's hit stop freezes the hero's copy: no longer than the
  // hit's own hit stop can say (a c16).
  constexpr float kLongestHitStop = 327.67f;
  // The finite tests are needed beside the limit, because a NaN compares false with everything and
  // would pass the last test alone.
  if (!finite(h.hitPoint) || !std::isfinite(h.hitFloat4) || !std::isfinite(r.value) ||
      r.value > kLongestHitStop) {
    return false;
  }
  h.hitFloat6 = fromC16(in + 32);
  h.hitFloat5 = fromC16(in + 34);
  h.hitFloat3 = fromC16(in + 36);
  h.hitByte2 = static_cast<std::int8_t>(in[38]);
  h.hitInt1 = getI32(in, 40);
  h.hitShort1 = getI32(in, 44);
  h.hitSerial = get32(in, 48);
  h.attackerId = getI32(in, 52);
  // The result repeats the reaction, since it has no bytes of its own in the packet.
  r.reactionId = h.reactionId;
  heroNetIndex = in[0];
  attackerNetIndex = in[1];
  out = h;
  result = r;
  return true;
}

void installAttackPacketReceivers(bool on) {
  // Passing null takes the receiver out again, so one function serves for both setting up and
  // shutting down.
  EventPacketManager::setReceiver(kEventTypeAttackHit, on ? &receiveAttackHit : nullptr);
  EventPacketManager::setReceiver(kEventTypeAttackStart, on ? &receiveAttackStart : nullptr);
  EventPacketManager::setReceiver(kEventTypeAttackEnd, on ? &receiveAttackEnd : nullptr);
}

}  // namespace vask
