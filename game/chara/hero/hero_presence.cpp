// The hero's presence on the field: leaving it, coming back when players
// enter its area, going away when they leave, leaving the battle for good,
// the owner's leave in an online match, and the area jump a peer's hero
// makes (event packet 31).
#include <cmath>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/actor/enemy_side.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/hero.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"

namespace vask {

namespace {

// flags: hits are ignored while the hero is on its way off the field (or
// its owner left the match); flags 0x8 is the away mark a return clears.
constexpr std::uint32_t kLeaveUntouchable = 0x4;
constexpr std::uint32_t kPresenceAwayMark = 0x8;
constexpr std::uint32_t kResidentHeld = 0x8000;
// flags4: an overdrive the hero carries into the field.
constexpr std::uint32_t kPresenceCarriedOverdrive = 0x10 | 0x20;
// flags6: the owner of the hero left the match.
constexpr std::uint32_t kNetworkLeft = 0x10;
// flags2: the set-up finished.
constexpr std::uint32_t kSetUp = 0x20;
constexpr std::int32_t kRemovedActionClass = 2;

constexpr const char* kVanishEffect = "xb_common_enm_003_00";
constexpr std::int32_t kVanishAttachKind = 240;

// Packet 31: member (u8), leave flag (u8), two bytes kept, then the
// position as three little-endian floats.
constexpr std::size_t kJumpMember = 0;
constexpr std::size_t kJumpLeave = 1;
constexpr std::size_t kJumpPosition = 4;
// No stage reaches this far: a position beyond it is not a place.
constexpr float kFarthestPlace = 1.0e6f;

Hero::ItemDropper itemDropper = nullptr;

}  // namespace

void Hero::setItemDropper(ItemDropper dropper) { itemDropper = dropper; }

bool Hero::requestLeaveField() {
  if (isActorSuspended()) {
    flags3_ &= ~kLeavingField;
    leaveField();
    return true;
  }
  if (!(flags3_ & kWithdrawing)) {
    flags3_ |= kLeavingField;
    flags_ |= kLeaveUntouchable;
  }
  return false;
}

void Hero::leaveField() {
  flags3_ &= ~kWithdrawing;
  if (ControllerBase* controller = getController(); controller && controller->isAutonomous()) {
    controller->setLeaveMarker();
  }
  setPosition(ovn::math::Vector4{});
  setRotation(ovn::math::Vector4{});
  suspend();
  setActive(false);
  setArea(-1, getAreaMask());
  setPhysicsOff(true, -1);
  setCollisionEnabled(false);
  setMoveCollisionEnabled(false);
  flags_ &= ~kLeaveUntouchable;
}

void Hero::onPlayerPresence(std::int32_t area, std::int32_t players) {
  // A hero that holds a territory entry first stands up again: its move
  // collision on, hits taken, back to idle.
  if (getTerritoryEntry()) {
    setMoveCollisionEnabled(true);
    flags_ &= ~kLeaveUntouchable;
    resetToIdle(false);
    territoryTimer_ = 0.0f;
  }
  if (area == areaId_ && players > 0) {
    setCollisionEnabled(true);
    flags_ &= ~kPresenceAwayMark;
    setPhysicsOff(false, -1);
    setActive(true);
    setPresent(true);
    resume();
    changeController(isNetworkDriven() ? CON_NETWORK : (isMaster() ? CON_MASTER_GADGET : CON_AI));
    if (flags4_ & kPresenceCarriedOverdrive) {
      setOverdriveForm(true);
      const float max = gaugeMax(HeroStatus::kGaugeDrive);
      setGaugeValue(HeroStatus::kGaugeDrive, gaugeValue(HeroStatus::kGaugeDrive) + max);
    }
    territoryTimer_ = 0.0f;
    return;
  }
  if (isActorSuspended()) return;
  setCollisionEnabled(false);
  setPhysicsOff(true, -1);
  setActive(false);
  setPresent(false);
  suspend();
}

void Hero::setActive(bool on) {
  if (isActorActive() == on) return;
  ActorMajor::setActive(on);
  setMovementActive(on);
}

void Hero::removeFromBattle() {
  if ((flags2_ & kDropsItem) && itemDropper) {
    itemDropper(position_, charaId_, dropItemId_, areaId_, areaMask_);
  }
  suspend();
  setActive(false);
  holdsTerritoryEntry_ = 0;
  setActionMode(kRemovedActionClass);
  // Nameless: the empty name's id is 0.
  setName("");
  setCollisionEnabled(false);
  status_.reset(true, 100.0f);
  flags_ &= ~kResidentHeld;
  stopBodyEffects();
  resetActionState();
  if (flags2_ & kSetUp) setPhysicsOff(true, -1);

  enemyManagerRemoveHero(this);
  if (enemyManagerPoolHero(this)) return;
  // The actor manager lets go of the hero; it is killed, not deleted here.
  if (ActorManager* actors = ActorManager::getInstance()) actors->removeActor(this);
}

void Hero::removeWithEffect() {
  removeFromBattle();
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(ovn::crc32String(kVanishEffect), found) || !found.container) return;
  const float at[4] = {position_.x, position_.y, position_.z, position_.w};
  const float rotation[4] = {rotation_.x, rotation_.y, rotation_.z, rotation_.w};
  // Where the hero stood, owned by no one and with the hero's sound banks:
  // a hero the actor manager let go is deleted at the frame's end, and the
  // effects it owns stop with it.
  found.container->playWithOffsetForSoundActor(static_cast<std::uint32_t>(found.index), this, nullptr, nullptr, at,
                                               rotation, 1.0f, kVanishAttachKind,
                                               static_cast<std::uint32_t>(getEffectFlags()), 1.0f);
}

void Hero::markNetworkLeave() {
  flags6_ |= kNetworkLeft;
  if (NetMatching* matching = NetMatching::getInstance()) {
    matching->setPlayerLeaveFlags(NetMatching::netIndexOf(this), true, true);
  }
  flags_ |= kLeaveUntouchable;
}

// ---- Event packet 31 --------------------------------------------------------------------------------

void Hero::packAreaJumpPacket(std::uint8_t* out, std::int32_t member, bool leave,
                              const ovn::math::Vector4& position) {
  std::memset(out, 0, kAreaJumpPacketSize);
  out[kJumpMember] = static_cast<std::uint8_t>(member);
  out[kJumpLeave] = leave ? 1 : 0;
  ovn::storeLittleEndianFloat(out + kJumpPosition, position.x);
  ovn::storeLittleEndianFloat(out + kJumpPosition + 4, position.y);
  ovn::storeLittleEndianFloat(out + kJumpPosition + 8, position.z);
}

void Hero::receiveAreaJumpPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (!payload || length != kAreaJumpPacketSize) return;
  const auto* bytes = static_cast<const std::uint8_t*>(payload);
  // Only the member whose hero it is moves it.
  if (sender < 0 || bytes[kJumpMember] != sender) return;
  const ovn::math::Vector4 position{ovn::loadLittleEndianFloat(bytes + kJumpPosition),
                                    ovn::loadLittleEndianFloat(bytes + kJumpPosition + 4),
                                    ovn::loadLittleEndianFloat(bytes + kJumpPosition + 8), 0.0f};
  const bool leave = bytes[kJumpLeave] != 0;
  for (const float v : {position.x, position.y, position.z}) {
    if (!leave && !(std::fabs(v) < kFarthestPlace)) return;
  }
  Hero* hero = heroOfMember(sender);
  if (!hero) return;
  if (leave) {
    hero->setCollisionEnabled(false);
    hero->setMoveCollisionEnabled(false);
    return;
  }
  hero->setCollisionEnabled(true);
  hero->setMoveCollisionEnabled(true);
  hero->warpTo(position);
}

void Hero::setPresenceReceivers(bool on) {
  EventPacketManager::setQueuedReceiver(kEventTypeAreaJump, on ? &receiveAreaJumpPacket : nullptr);
}

}  // namespace vask
