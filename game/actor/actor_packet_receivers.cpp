/*
 * Replays what peers report on the local copies of their actors. installActorPacketReceivers
 * registers the functions here with the event and one-time packet managers, which call them with
 * the sender's index and the raw payload. A receiver decodes little-endian fields at fixed
 * offsets, resolves the actor through packetReceiversActorOf, checks what the action needs and
 * then calls the actor; a packet that fails a check is dropped by a plain return. The offsets must
 * match the writers in actor_packets.cpp. The only state kept here is the gauge callback, which is
 * set separately from the receivers.
 */
#include "game/actor/actor_packet_receivers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/effect/effect_manager.h"
#include "engine/online/matching.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_packets.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/status/chara_status.h"
#include "game/chara/status/word_effect.h"
#include "game/net/actor_motion_packet.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

// Upper bound for payload fields that name a member; network enemies have higher indices and are
// refused there.
constexpr std::int32_t kMembers = 8;
// Sent by the held character's damage state (State_IronMaidenDamage).
constexpr std::int32_t kEventTypeCaught = 38;
// The receiver plays a peer's sound here only.
constexpr std::uint32_t kPacketReceiversSoundNoEcho = 0x2;

// A missing network task counts as no battle, so callers need no null check of their own.
bool battleRunning() {
  const NetTask* net = NetTask::getInstance();
  return net && net->getSessionFlag() != 0;
}

// The live actor of a network index, or null.
ActorBase* packetReceiversActorOf(std::int32_t netIndex) {
  const NetMatching* matching = NetMatching::getInstance();
  if (!matching) return nullptr;
  // The handle is tested anew for each packet, and the receivers use the pointer only within their
  // own call, so an actor that has gone away is not reached through a stale one.
  const ovn::WeakHandle handle = matching->netActor(netIndex);
  return handle.isAlive() ? handle.get<ActorBase>() : nullptr;
}

// Every bit of the mask must be present: a mask of 0x3 fails on an actor that has only 0x1.
bool hasClass(const ActorBase* actor, std::uint32_t bits) { return (actor->getClassBits() & bits) == bits; }

// Null until a gauge is installed; receiveStatusSync tests it before each call.
HitPointGauge hitPointGauge = nullptr;

// A task flag that keeps the sync from the actor's status.
constexpr std::uint32_t kTaskSkipSync = 0x4;
constexpr float kLeastMaxHp = 1.0f;
// setHp's flag that clears the down state.
constexpr std::uint32_t kClearDown = 0x40;

// Applies a reported loss of hit points. The gauge is served first and needs no live actor; the
// status is written only if the actor still has one.
void receiveStatusSync(std::int32_t, const void* payload, std::uint32_t) {
  const ovn::Matching* session = ovn::Matching::getInstance();
  if (!battleRunning() && !(session && session->isHost())) return;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  const float sentHp = ovn::loadLittleEndianFloat(in + 4);
  const float maxHp = ovn::loadLittleEndianFloat(in + 8);
  const float loss = ovn::loadLittleEndianFloat(in + 12);
  // NaN or infinity would spread into the gauge and the status. A maximum of exactly 0 passes and
  // gives an empty gauge.
  if (!std::isfinite(sentHp) || !std::isfinite(maxHp) || !std::isfinite(loss) || maxHp < 0.0f) return;
  ActorBase* actor = packetReceiversActorOf(in[0]);
  CharaStatus* status = actor ? actor->getStatus() : nullptr;
  // Subtracting the loss lets reports from several peers add up instead of overwriting each other.
  // With 80 here, a loss of 30 and a sent value of 60, the result is 50; the sent value counts
  // only without a status.
  float hp = status ? status->getHp() - loss : sentHp;
  // Written as a negation so that NaN also ends up as 0.
  if (!(hp > 0.0f)) hp = 0.0f;
  // With 50 of 200 hit points the gauge gets 0.25. The cap keeps the ratio within 1 when the local
  // hit points exceed the sent maximum.
  if (hitPointGauge) hitPointGauge(in[0], maxHp > 0.0f ? std::min(hp / maxHp, 1.0f) : 0.0f);
  // No character has a maximum below one hit point: a smaller one would
  // turn every later ratio of its hit points into a division by nearly 0.
  if (!status || actor->hasFlags(kTaskSkipSync) || maxHp < kLeastMaxHp) return;
  // The maximum goes first, so the hit points, already capped to it, are set against the new
  // value.
  status->setMaxHp(maxHp);
  // The down state is cleared only while hit points remain; at 0 the flag is left out.
  status->setHp(std::min(hp, maxHp), hp > 0.0f ? kClearDown : 0u);
}

// Reads signed hundredths, the counterpart of packCenti: the bytes 0x38 0xFF are -200 and give
// -2.0. The range is -327.68 to 327.67.
float centi(const std::uint8_t* p) { return static_cast<std::int16_t>(ovn::loadLittleEndian16(p)) / 100.0f; }

// Reads twelve bytes; w is not part of the packets and becomes 0.
ovn::math::Vector4 vec3(const std::uint8_t* p) {
  return ovn::math::Vector4{ovn::loadLittleEndianFloat(p), ovn::loadLittleEndianFloat(p + 4),
                            ovn::loadLittleEndianFloat(p + 8), 0.0f};
}

bool finite3(const ovn::math::Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The mark of a shot launched for a peer.
constexpr std::int32_t kLaunchFromNetwork = 0x40000;

// Rebuilds a peer's shot from the layout of writeShotLaunchPacket. The attack values must be on
// the actor before launchShot is called.
void receiveShotLaunch(std::int32_t, const void* payload, std::uint32_t) {
  if (!battleRunning()) return;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  // The cast passes null through, so a missing actor and one of another type are both caught by
  // the next test.
  auto* actor = dynamic_cast<ActorSimpleModel*>(packetReceiversActorOf(in[35]));
  // A launch of an actor driven here is never a peer's to replay.
  if (!actor || !hasClass(actor, ActorBase::kClassModel) || actor->isNetworkLocal()) return;
  const ovn::math::Vector4 position = vec3(in + 40);
  const ovn::math::Vector4 angles = vec3(in + 52);
  // Checked before the first setter, so a dropped packet leaves the actor's attack values as they
  // were.
  if (!finite3(position) || !finite3(angles)) return;
  // The attack id first: 0 clears the other six.
  actor->setAttackId(static_cast<std::int32_t>(ovn::loadLittleEndian32(in + 20)));
  actor->setAttackKind(in[33]);
  actor->setAttackPower2(centi(in + 24));
  actor->setAttackPower(centi(in + 26));
  // Offset 30 is read before 28 because the setters do not follow the byte order of the packet.
  actor->setAttackValue3(centi(in + 30));
  actor->setAttackCount(in[34]);
  actor->setAttackCount2(static_cast<std::int16_t>(ovn::loadLittleEndian16(in + 28)));
  // Goes through a signed 16-bit type so that a negative part keeps its sign: 0xFFFF becomes -1,
  // not 65535.
  const auto part = static_cast<std::int16_t>(ovn::loadLittleEndian16(in));
  const auto kind = static_cast<std::int32_t>(ovn::loadLittleEndian32(in + 8));
  const auto flags = static_cast<std::int32_t>(ovn::loadLittleEndian32(in + 12));
  actor->launchShot(kind, position, angles, ovn::loadLittleEndian32(in + 4), part, flags | kLaunchFromNetwork,
                    static_cast<std::int32_t>(ovn::loadLittleEndian32(in + 16)), in[32]);
}

void receiveActorMotion(std::int32_t, const void* payload, std::uint32_t) {
  if (!battleRunning()) return;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  // The whole payload goes on, index byte included; the actor decodes the rest itself.
  if (ActorBase* actor = packetReceiversActorOf(in[0])) actor->readSyncMotionA(in);
}

// The payload names only the holder. The held hero is the sender's own, so a member reports this
// for itself.
void receiveHeld(std::int32_t sender, const void* payload, std::uint32_t) {
  if (!battleRunning()) return;
  const auto holder = static_cast<std::int32_t>(ovn::loadLittleEndian32(static_cast<const std::uint8_t*>(payload)));
  // The value is signed on the wire, so both ends of the range are tested before the lookup.
  if (holder < 0 || holder >= kMembers) return;
  ActorBase* held = packetReceiversActorOf(sender);
  ActorBase* holding = packetReceiversActorOf(holder);
  if (held && holding) holding->holdActor(held);
}

// A peer's motion command stood a weapon part of its hero free: the copy
// here does the same. Byte 0 names a member's player (0 to 7); its own
// member drives a hero, the host the heroes of empty slots.
void receivePartPlacement(std::int32_t sender, const void* payload, std::uint32_t) {
  if (!battleRunning()) return;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  const std::int32_t member = in[0];
  const ovn::Matching* session = ovn::Matching::getInstance();
  // The byte cannot be negative, so the upper bound is enough. Member 2 may place parts for
  // itself; for member 5 its packet counts only if the session says index 2 is the host.
  if (member >= kMembers || (sender != member && !(session && session->isHostIndex(sender)))) return;
  auto* model = dynamic_cast<ActorSimpleModel*>(packetReceiversActorOf(member));
  if (!model || !hasClass(model, ActorBase::kClassModel) || model->isNetworkLocal()) return;
  model->placePartAtSpecialPosition(static_cast<std::int32_t>(ovn::loadLittleEndian32(in + 4)),
                                    static_cast<std::int32_t>(ovn::loadLittleEndian32(in + 8)));
}

void receiveEffectPlay(std::int32_t, const void* payload, std::uint32_t) {
  if (!battleRunning()) return;
  std::uint8_t netIndex = 0;
  EffectRequest request;
  // The reader also marks the request as replayed, so it reaches the actor with that flag set.
  if (!readEffectPlayPacket(static_cast<const std::uint8_t*>(payload), kEffectPlayPacketSize, netIndex, request)) {
    return;
  }
  ActorBase* actor = packetReceiversActorOf(netIndex);
  if (actor && hasClass(actor, ActorBase::kClassModel)) actor->playAttachedEffect(request);
}

// Takes one of two routes: a model actor goes through its own stop, while anything else is stopped
// directly at the effect manager under the actor's owner key.
void receiveEffectStop(std::int32_t, const void* payload, std::uint32_t) {
  if (!battleRunning()) return;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  ActorBase* actor = packetReceiversActorOf(in[0]);
  if (!actor) return;
  const auto id = static_cast<std::int32_t>(ovn::loadLittleEndian32(in + 4));
  // Any non-zero byte counts as true; the writer sends 0 or 1.
  const bool mode = in[1] != 0;
  if (hasClass(actor, ActorBase::kClassModel)) {
    actor->stopEffectSynced(id, mode);
  } else if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(actor->effectOwner(), id, mode);
  }
}

void receiveEffectSpeed(std::int32_t, const void* payload, std::uint32_t) {
  if (!battleRunning()) return;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  ActorBase* actor = packetReceiversActorOf(in[0]);
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!actor || !effects || !hasClass(actor, ActorBase::kClassModel)) return;
  // Low byte first, then read as signed: 0x96 0x00 is 150, a speed of 1.5.
  const auto centi = static_cast<std::int16_t>(in[2] | (in[3] << 8));
  const auto id = static_cast<std::int32_t>(ovn::loadLittleEndian32(in + 4));
  effects->setSpeed(actor->effectOwner(), id, centi / 100.0f);
}

// Has no battle check, unlike the effect receivers, so sounds also play outside a battle.
void receiveSound(std::int32_t, const void* payload, std::uint32_t) {
  ActorSoundPacket sound;
  if (!readActorSoundPacket(static_cast<const std::uint8_t*>(payload), kActorSoundPacketSize, sound)) return;
  // The coordinates matter only when the packet says it has a position; otherwise they are ignored
  // and null is passed on.
  if (sound.hasPosition &&
      !(std::isfinite(sound.position.x) && std::isfinite(sound.position.y) && std::isfinite(sound.position.z))) {
    return;
  }
  ActorBase* actor = packetReceiversActorOf(sound.netIndex);
  if (!actor) return;
  // The handle goes at once: a peer's sound is not steered from here.
  actor->playSound(sound.cueSheet, sound.cue, sound.hasPosition ? &sound.position : nullptr, 1.0f,
                   sound.flags | kPacketReceiversSoundNoEcho);
}

void receiveDamageLog(std::int32_t sender, const void* payload, std::uint32_t) {
  // The hero comes from the sender's index, not the payload, which holds just the two floats.
  ActorBase* hero = packetReceiversActorOf(sender);
  wordEffect* words = wordEffect::getInstance();
  if (!hero || !words || !hasClass(hero, ActorBase::kClassHero)) return;
  const GameTask* game = GameTask::getInstance();
  // Either the game task or its player may be absent; both cases end as null and drop the number.
  const auto* player = game && game->getPlayer() ? static_cast<const ActorBase*>(game->getPlayer()) : nullptr;
  if (!player || player->getTeam() != hero->getTeam()) return;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  const float amount = ovn::loadLittleEndianFloat(in);
  const float ratio = ovn::loadLittleEndianFloat(in + 4);
  if (!std::isfinite(amount) || !std::isfinite(ratio)) return;
  words->showDamage(hero->getSelfHandle(), amount, ratio, 0xFFFFFFu);
}

}  // namespace

// Replaces the previous callback. Null is allowed and simply stops the gauge updates.
void setHitPointGauge(HitPointGauge gauge) { hitPointGauge = gauge; }

// Passing false stores null for the same types, so every receiver added here needs both outcomes.
// Event and one-time types go to separate managers, each with its own type constants. The gauge
// callback is left untouched.
void installActorPacketReceivers(bool on) {
  EventPacketManager::setReceiver(kEventTypeStatusSync, on ? &receiveStatusSync : nullptr);
  EventPacketManager::setReceiver(kEventTypeShotLaunch, on ? &receiveShotLaunch : nullptr);
  EventPacketManager::setReceiver(kEventTypeActorMotion, on ? &receiveActorMotion : nullptr);
  EventPacketManager::setReceiver(kEventTypeCaught, on ? &receiveHeld : nullptr);
  EventPacketManager::setReceiver(kEventTypePartPlacement, on ? &receivePartPlacement : nullptr);
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeActorEffectPlay, on ? &receiveEffectPlay : nullptr);
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeActorEffectStop, on ? &receiveEffectStop : nullptr);
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeActorEffectSpeed, on ? &receiveEffectSpeed : nullptr);
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeActorPlaySe, on ? &receiveSound : nullptr);
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeDamageLog, on ? &receiveDamageLog : nullptr);
}

}  // namespace vask
