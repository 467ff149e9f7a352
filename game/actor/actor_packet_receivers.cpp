#include "game/actor/actor_packet_receivers.h"

#include <cmath>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_packets.h"
#include "game/chara/status/word_effect.h"
#include "game/net/actor_motion_packet.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

constexpr std::int32_t kMembers = 8;
// Sent by the held character's damage state (State_IronMaidenDamage).
constexpr std::int32_t kEventTypeCaught = 38;
// The receiver plays a peer's sound here only.
constexpr std::uint32_t kSoundNoEcho = 0x2;

bool battleRunning() {
  const NetTask* net = NetTask::getInstance();
  return net && net->getSessionFlag() != 0;
}

// The live actor of a network index, or null.
ActorBase* actorOf(std::int32_t netIndex) {
  const NetMatching* matching = NetMatching::getInstance();
  if (!matching) return nullptr;
  const ovn::WeakHandle handle = matching->netActor(netIndex);
  return handle.isAlive() ? handle.get<ActorBase>() : nullptr;
}

bool hasClass(const ActorBase* actor, std::uint32_t bits) { return (actor->getClassBits() & bits) == bits; }

void receiveActorMotion(std::int32_t, const void* payload, std::uint32_t) {
  if (!battleRunning()) return;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  if (ActorBase* actor = actorOf(in[0])) actor->readSyncMotionA(in);
}

void receiveHeld(std::int32_t sender, const void* payload, std::uint32_t) {
  if (!battleRunning()) return;
  const auto holder = static_cast<std::int32_t>(ovn::loadLittleEndian32(static_cast<const std::uint8_t*>(payload)));
  if (holder < 0 || holder >= kMembers) return;
  ActorBase* held = actorOf(sender);
  ActorBase* holding = actorOf(holder);
  if (held && holding) holding->holdActor(held);
}

void receiveEffectPlay(std::int32_t, const void* payload, std::uint32_t) {
  if (!battleRunning()) return;
  std::uint8_t netIndex = 0;
  EffectRequest request;
  if (!readEffectPlayPacket(static_cast<const std::uint8_t*>(payload), kEffectPlayPacketSize, netIndex, request)) {
    return;
  }
  ActorBase* actor = actorOf(netIndex);
  if (actor && hasClass(actor, ActorBase::kClassModel)) actor->playAttachedEffect(request);
}

void receiveEffectStop(std::int32_t, const void* payload, std::uint32_t) {
  if (!battleRunning()) return;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  ActorBase* actor = actorOf(in[0]);
  if (!actor) return;
  const auto id = static_cast<std::int32_t>(ovn::loadLittleEndian32(in + 4));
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
  ActorBase* actor = actorOf(in[0]);
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!actor || !effects || !hasClass(actor, ActorBase::kClassModel)) return;
  const auto centi = static_cast<std::int16_t>(in[2] | (in[3] << 8));
  const auto id = static_cast<std::int32_t>(ovn::loadLittleEndian32(in + 4));
  effects->setSpeed(actor->effectOwner(), id, centi / 100.0f);
}

void receiveSound(std::int32_t, const void* payload, std::uint32_t) {
  ActorSoundPacket sound;
  if (!readActorSoundPacket(static_cast<const std::uint8_t*>(payload), kActorSoundPacketSize, sound)) return;
  if (sound.hasPosition &&
      !(std::isfinite(sound.position.x) && std::isfinite(sound.position.y) && std::isfinite(sound.position.z))) {
    return;
  }
  ActorBase* actor = actorOf(sound.netIndex);
  if (!actor) return;
  // The handle goes at once: a peer's sound is not steered from here.
  actor->playSound(sound.cueSheet, sound.cue, sound.hasPosition ? &sound.position : nullptr, 1.0f,
                   sound.flags | kSoundNoEcho);
}

void receiveDamageLog(std::int32_t sender, const void* payload, std::uint32_t) {
  ActorBase* hero = actorOf(sender);
  wordEffect* words = wordEffect::getInstance();
  if (!hero || !words || !hasClass(hero, ActorBase::kClassHero)) return;
  const GameTask* game = GameTask::getInstance();
  const auto* player = game && game->getPlayer() ? static_cast<const ActorBase*>(game->getPlayer()) : nullptr;
  if (!player || player->getTeam() != hero->getTeam()) return;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  const float amount = ovn::loadLittleEndianFloat(in);
  const float ratio = ovn::loadLittleEndianFloat(in + 4);
  if (!std::isfinite(amount) || !std::isfinite(ratio)) return;
  words->showDamage(hero->getSelfHandle(), amount, ratio, 0xFFFFFFu);
}

}  // namespace

void installActorPacketReceivers(bool on) {
  EventPacketManager::setReceiver(kEventTypeActorMotion, on ? &receiveActorMotion : nullptr);
  EventPacketManager::setReceiver(kEventTypeCaught, on ? &receiveHeld : nullptr);
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeActorEffectPlay, on ? &receiveEffectPlay : nullptr);
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeActorEffectStop, on ? &receiveEffectStop : nullptr);
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeActorEffectSpeed, on ? &receiveEffectSpeed : nullptr);
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeActorPlaySe, on ? &receiveSound : nullptr);
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeDamageLog, on ? &receiveDamageLog : nullptr);
}

}  // namespace vask
