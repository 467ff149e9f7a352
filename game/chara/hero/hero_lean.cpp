// The hero's lean pose (two motion layers weighted by the stick), character
// 24's guardian part with its packets, the peers' part motions and held-actor
// releases, and the follow mode that hands a
// master between the AI and the master-gadget controllers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/byte_order.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_packets.h"
#include "game/actor/actor_sync_apply.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/hero/hero.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/chara/parts/parts_guardian_bits.h"
#include "game/database/motion_table.h"
#include "game/net/actor_motion_packet.h"
#include "game/net/event_packet_manager.h"
#include "game/net/mirror_packet.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"

namespace vask {

namespace {

using ovn::math::Vector4;

constexpr std::int32_t kGuardianKind = 24;
constexpr std::int32_t kGuardianPart = 2;
constexpr std::int32_t kGuardianLevelSlot = 14;
// Passed as the receiver when sending to everyone. It is one past the last member index, since
// members run from 0 to 7.
constexpr std::int32_t kLeanAllMembers = 8;
// Upper bound for member indexes in heroOfMember.
constexpr std::int32_t kLeanMembers = 8;
// The lean follows the stick at most this much per second.
constexpr float kLeanRate = 3.0f;
// The stick angle at which the lean is full; larger angles are cut to it.
constexpr float kHalfPi = ovn::math::kPi * 0.5f;

// Character 24's guardian part (part 2, the bits' carrier); null for other
// kinds.
GuardianBitController* guardianPart(Hero& hero) {
  if (hero.getCharaKind() != kGuardianKind) return nullptr;
  // The cast gives null when the part is absent or of another type, so callers must test the
  // result.
  return dynamic_cast<GuardianBitController*>(hero.getPart(kGuardianPart, -1));
}

// Only the machine that controls the hero sends. The packet receivers pass send as false, which
// keeps a received change from being sent on again.
bool sendsPackets(const Hero& hero, bool send) { return send && NetTask::isOnlineActive() && hero.isNetworkLocal(); }

// The guardian's packets carry one little-endian 32-bit value.
bool readFlagPacket(const void* payload, std::uint32_t length, std::int32_t& value) {
  // The length must match exactly; shorter and longer payloads are both refused and value is left
  // untouched.
  if (!payload || length != Hero::kGuardianPacketSize) return false;
  value = static_cast<std::int32_t>(ovn::loadLittleEndian32(static_cast<const std::uint8_t*>(payload)));
  return true;
}

void sendFlag(std::int32_t type, std::int32_t value) {
  std::uint8_t payload[Hero::kGuardianPacketSize];
  ovn::storeLittleEndian32(payload, static_cast<std::uint32_t>(value));
  EventPacketManager::send(kLeanAllMembers, type, sizeof payload, payload);
}

}  // namespace

// ---- Lean pose --------------------------------------------------------------------------------

std::int32_t Hero::playOwnerMotion(std::int32_t /*motionId*/) { return startLeanPose(); }

// Starts both layers at weight 0; updateLeanPose then shares the weight between them. The flags
// are set and the base motion id is returned even when there is no model.
std::int32_t Hero::startLeanPose() {
  lean_ = 0.0f;
  const std::int32_t base = MotionTable::findIndex("MOT_1242");
  const std::int32_t side = MotionTable::findIndex("MOT_1243");
  AnimatedModel* model = getModel(-1);
  if (model) {
    model->setBlendLayerCount(2);
    model->playMotion(0, base, lean_, 0.0f, -1.0f, true, true);
    model->playMotion(1, side, lean_, 0.0f, -1.0f, true, true);
  }
  flags2_ |= kExtraLayers;
  flags5_ |= kLeanPoseRunning;
  if (model) {
    model->setMotionFrame(0, 0.0f);
    model->setMotionFrame(1, 0.0f);
  }
  if (MotionCommandRuntime* runtime = getMotionCommand(); runtime && model) {
    const float speed = runtime->speedScale();
    // Both layers get the same speed and start at frame 0, so they stay in step while blended. The
    // motion range is taken from layer 0 alone.
    model->setMotionSpeed(0, speed);
    model->setMotionSpeed(1, speed);
    runtime->setMotionRange(0.0f, model->getMotionEndFrame(0));
  }
  return base;
}

void Hero::updateLeanPose(float dt) {
  // Online, a network-driven hero is left out: its stick is not read here and its layer weights
  // are not changed.
  if ((isNetworkDriven() && NetTask::isOnlineActive()) || !isLeanPoseRunning()) return;
  if (const ControllerBase* controller = getController()) {
    const InputRecord& input = controller->getCommandInput();
    // With the stick released the lean keeps its last value; it does not return to the middle.
    if (input.stickAmount > 0.0f) {
      // Turns the heading into a ground direction with x as sine and z as cosine, so it can be
      // compared with the hero's forward vector.
      Vector4 stick{std::sin(input.stickHeading.y), 0.0f, std::cos(input.stickHeading.y), 0.0f};
      Vector4 forward = getForward();
      const float angle = std::clamp(signedAngleBetween(forward, stick), -kHalfPi, kHalfPi);
      const float target = -angle / kHalfPi;
      const float step = kLeanRate * dt;
      // For an angle of +45 degrees the target is -0.5. With dt 0.1 the step is 0.3, so a lean of
      // 0 moves to -0.3, and the next call reaches -0.5 without overshooting.
      lean_ = std::clamp(lean_ + std::clamp(target - lean_, -step, step), -1.0f, 1.0f);
    }
  }
  AnimatedModel* model = getModel(-1);
  // Layer 1 exists only while the model has more than one blend layer, so the rest is skipped if
  // the pose's layers are gone.
  if (!model || model->getBlendLayerCount() <= 1) return;
  const float weight = std::fabs(lean_);
  model->setLayerWeight(0, weight);
  // A lean of exactly 0 counts as the MOT_1243 side, the motion startLeanPose begins with.
  const std::int32_t side = MotionTable::findIndex(lean_ < 0.0f ? "MOT_1244" : "MOT_1243");
  // Played only when the side changes; playing it on each update would keep restarting the motion.
  if (side != model->getMotionId(1)) {
    // The other side's pose takes over where the first one was.
    const float frame = model->getMotionFrame(1);
    // Frame and speed are read before playMotion replaces the layer's motion, and written back
    // after it.
    const float speed = model->getMotionSpeed(1);
    model->playMotion(1, side, 1.0f - weight, 0.0f, -1.0f, true, true);
    model->setMotionFrame(1, frame);
    model->setMotionSpeed(1, speed);
  }
  // The two weights add up to 1: a lean of -0.3 gives layer 0 a weight of 0.3 and layer 1 a weight
  // of 0.7.
  model->setLayerWeight(1, 1.0f - weight);
}

// Only ends the updates. The layers, their weights and the kExtraLayers flag stay as they are.
void Hero::stopLeanPose() { flags5_ &= ~kLeanPoseRunning; }

// ---- Guardian part ------------------------------------------------------------------------------

void Hero::setGuardianStopped(bool stopped, bool send) {
  // Returns before the packet as well, so other kinds neither change nor send anything.
  if (getCharaKind() != kGuardianKind) return;
  if (GuardianBitController* guardian = guardianPart(*this)) {
    if (stopped) {
      guardian->disappear();
    } else {
      guardian->appear();
      // The bits' shots take the values of the character the guardian
      // effect was started with.
      if (statusEffects_) guardian->setShotCharaId(statusEffects_->slot(kGuardianLevelSlot).requestTag);
    }
  }
  if (sendsPackets(*this, send)) sendFlag(kEventTypeGuardian, stopped ? 1 : 0);
}

void Hero::fireGuardian(bool send) {
  // Fires here first, then tells the peers, whose copy of the hero fires through
  // receiveGuardianAttackPacket.
  if (GuardianBitController* guardian = guardianPart(*this)) guardian->fireNext();
  if (sendsPackets(*this, send)) sendFlag(kEventTypeGuardianAttack, 0);
}

void Hero::setGuardianPaused(bool paused, bool send) {
  if (GuardianBitController* guardian = guardianPart(*this)) {
    // A repeated request stops here, so no packet goes out for a state the guardian already has.
    if (guardian->isPaused() == paused) return;
    guardian->setPaused(paused);
  }
  if (sendsPackets(*this, send)) sendFlag(kEventTypeGuardianPause, paused ? 1 : 0);
}

void Hero::drawGuardianSwords() {
  if (getCharaKind() != kGuardianKind) return;
  for (std::int32_t id = 3; id <= 14; ++id) setPartShown(true, id);
}

Hero* Hero::heroOfMember(std::int32_t member) {
  const ActorManager* manager = ActorManager::getInstance();
  // The range test covers sender numbers from packets; one outside 0 to 7 finds no hero.
  if (!manager || member < 0 || member >= kLeanMembers) return nullptr;
  const std::int32_t count = manager->getActorCount(kCategoryHero);
  for (std::int32_t i = 0; i < count; ++i) {
    auto* hero = dynamic_cast<Hero*>(manager->getActor(kCategoryHero, i, true));
    // Only a network-driven hero matches, so a packet cannot steer a hero controlled on this
    // machine.
    if (hero && hero->getNetIndex() == member && hero->isNetworkDriven()) return hero;
  }
  return nullptr;
}

void Hero::receiveGuardianPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  std::int32_t stopped = 0;
  // The hero is found from the sender, not from the payload. A malformed packet or an unknown
  // sender gives null and is dropped.
  Hero* hero = readFlagPacket(payload, length, stopped) ? heroOfMember(sender) : nullptr;
  if (hero) hero->setGuardianStopped(stopped != 0, false);
}

void Hero::receiveGuardianAttackPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  std::int32_t unused = 0;
  // The value has no use for an attack, but the packet must still have the right size to be
  // accepted.
  Hero* hero = readFlagPacket(payload, length, unused) ? heroOfMember(sender) : nullptr;
  if (hero) hero->fireGuardian(false);
}

void Hero::receiveGuardianPausePacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  std::int32_t paused = 0;
  Hero* hero = readFlagPacket(payload, length, paused) ? heroOfMember(sender) : nullptr;
  if (hero) hero->setGuardianPaused(paused != 0, false);
}

void Hero::receiveMotionExPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  PartsMotionRecord record;
  if (!readPartsMotionRecord(payload, length, record)) return;
  // Network enemies (16 on) send their own motion events of this type.
  if (record.netIndex >= NetMatching::kFirstEnemyIndex) {
    // Enemy events get the raw payload and are handled before the sender comparison, since their
    // index is not a member's.
    applyEnemyMotionEvent(sender, payload, length);
    return;
  }
  // For heroes the index in the record must equal the sender, so a member can only move the parts
  // of its own hero.
  if (record.netIndex != sender) return;
  Hero* hero = heroOfMember(sender);
  if (CharaPartsModel* part = hero ? hero->getPart(record.partId, -1) : nullptr) part->applyMotionRecord(record);
}

void Hero::receiveClearHeldPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (!payload || length != kClearHeldPacketSize) return;
  if (Hero* hero = heroOfMember(sender)) hero->clearHeldActors(false);
}

// Each line sets or removes one receiver, so a call with false takes away exactly what a call with
// true registered. A new packet type needs its line here to be received.
void Hero::setEventReceivers(bool on) {
  EventPacketManager::setReceiver(kEventTypeActorMotionEx, on ? &receiveMotionExPacket : nullptr);
  EventPacketManager::setReceiver(kEventTypeClearHeld, on ? &receiveClearHeldPacket : nullptr);
  EventPacketManager::setReceiver(kEventTypeHandShots, on ? &receiveHandShotPacket : nullptr);
  EventPacketManager::setReceiver(kEventTypeIronMaiden, on ? &receiveIronMaidenPacket : nullptr);
  EventPacketManager::setReceiver(kEventTypeMirror, on ? &receiveMirrorPacket : nullptr);
  EventPacketManager::setReceiver(kEventTypePartsScrew, on ? &receivePartsScrewPacket : nullptr);
  EventPacketManager::setReceiver(kEventTypeGuardian, on ? &receiveGuardianPacket : nullptr);
  EventPacketManager::setReceiver(kEventTypeGuardianAttack, on ? &receiveGuardianAttackPacket : nullptr);
  EventPacketManager::setReceiver(kEventTypeGuardianPause, on ? &receiveGuardianPausePacket : nullptr);
  EventPacketManager::setReceiver(kEventTypeMimic, on ? &receiveMimicPacket : nullptr);
}

// ---- Follow mode ----------------------------------------------------------------------------------

void Hero::setFollowMode(bool on, std::int32_t a, std::int32_t /*b*/) {
  if (on) {
    // The request is noted for any hero, but only the master changes controller now, and it does
    // so even if it is already in that mode.
    flags5_ |= kFollowRequested;
  } else {
    flags5_ &= ~kFollowRequested;
  }
  if (isMaster()) handOverMaster(on, a);
}

void Hero::setMasterFollow(bool on, bool force) {
  // Unlike setFollowMode, this skips a mode that is already active unless force is set, and leaves
  // the request flag alone.
  if (on == (followMode_ != 0) && !force) return;
  handOverMaster(on, 0);
}

void Hero::handOverMaster(bool on, std::int32_t a) {
  if (on) {
    // The state is changed before the controller in both directions, and followMode_ is updated
    // last. The value a is used only when following starts.
    resetToIdle(a != 0);
    changeController(CON_AI);
  } else {
    changeState(kStateMasterWait, true, 0);
    changeController(CON_MASTER_GADGET);
  }
  followMode_ = on ? 1 : 0;
}

}  // namespace vask
