// The model actor's network sync: the transform record with the part
// states, the motion record of six layers, and the motion packet (event
// type 30) of a layer that changed this frame.
#include <cmath>
#include <cstring>

#include "engine/core/byte_order.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/control/controller_network.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/net/actor_motion_packet.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Carries a model actor's transform, part states and layer motions between peers as fixed-offset
// byte records. The write methods fill records from an actor this side drives, and the read
// methods apply them to the matching actor under network control. isSyncing gates both directions,
// and a skip byte in each record tells the reader that the rest was not written. Beside the motion
// record, sendSyncMotion sends a packet for each changed layer and readSyncMotionA applies it, so
// the two paths must agree on how motions, loops and frames are set.
constexpr std::int32_t kSimpleModelSyncAllMembers = 8;
// Six floats of position and rotation fill bytes 4 to 27, which puts the snap byte at 4 + 6 * 4 =
// 28. Three part states of four bytes follow from 32.
constexpr std::size_t kSnap = 28;
constexpr std::size_t kTransformSkip = 29;
constexpr std::size_t kPartStates = 32;
constexpr std::int32_t kPartStateCount = 3;
constexpr std::uint8_t kNoPart = 255;
constexpr std::size_t kLayerRecords = 4;
// Six layer records of 12 bytes starting at byte 4 end at 76, where the layer mode is stored.
// Adding a synced layer therefore moves kLayerMode and kMotionSkip.
constexpr std::size_t kLayerRecordSize = 12;
constexpr std::size_t kLayerMode = 76;
constexpr std::size_t kMotionSkip = 77;
constexpr std::int32_t kSyncedLayers[] = {0, 1, 3, 4, 5, 6};
// The low 12 bits hold the motion id, and all ones means no motion, so 4095 cannot be sent as an
// id. Motion 5, looping, with an encoded frame of 2 packs to 5 + 4096 + 16384 = 20485.
constexpr std::uint32_t kMotionBits = 0xFFF;
constexpr std::uint32_t kLoopBit = 1u << 12;
constexpr std::uint32_t kFrameShift = 13;
// The most layers a model mode names.
constexpr std::int32_t kLayerModeLimit = 9;
// The largest speed or weight the motion packet's hundredths carry.
constexpr float kSyncValueLimit = 327.67f;
// layerChanges_: bit 0 a motion was started on the layer.
constexpr std::uint32_t kLayerStarted = 0x1;

}  // namespace

bool ActorSimpleModel::isSyncing() const {
  return (flags_ & kActorNetworkSynced) && !isSyncSuppressed();
}

void ActorSimpleModel::writeSyncTransform(std::uint8_t* record) {
  const bool skip = isSuspended() || !isActorActive() || !isSyncing();
  record[kTransformSkip] = skip ? 1 : 0;
  // The rest of a skipped record is left as it was, so readers must test the skip byte before
  // anything else.
  if (skip) return;
  ActorBase::writeSyncTransform(record);
  record[kSnap] = syncPending_;
  // The snap request goes out in one record only; clearing it before that write would lose it.
  syncPending_ = 0;
  std::uint8_t* state = record + kPartStates;
  for (std::int32_t i = 0; i < kPartStateCount; ++i) {
    // Unused entries are marked first, since fewer than three synced parts may follow. The reader
    // sees 255 as -1 and passes over it.
    state[4 * i] = kNoPart;
    state[4 * i + 1] = state[4 * i + 2] = state[4 * i + 3] = 0;
  }
  const modelPattern* s = slotAt(-1);
  if (!s) return;
  std::int32_t filled = 0;
  for (CharaPartsModel* part : s->parts) {
    // Only the first three synced parts in list order fit in the record.
    if (filled == kPartStateCount) break;
    if (!part->isNetworkSynced()) continue;
    state[4 * filled] = static_cast<std::uint8_t>(part->getId());
    state[4 * filled + 1] = part->networkState();
    state[4 * filled + 2] = part->takeNetworkEvent();
    ++filled;
  }
}

void ActorSimpleModel::readSyncTransform(const std::uint8_t* record) {
  if (!isSyncing() || record[kTransformSkip]) return;
  if (ControllerBase* controller = findController(CON_NETWORK)) {
    float values[6];
    for (std::int32_t i = 0; i < 6; ++i) {
      // All six values are read and tested before any is used, so a bad one drops the whole
      // record, part states included.
      values[i] = ovn::loadLittleEndianFloat(record + 4 + 4 * i);
      // A peer's record is outside input: nothing that is not a number
      // reaches the actor.
      if (!std::isfinite(values[i])) return;
    }
    const Vector4 position{values[0], values[1], values[2], 0.0f};
    const Vector4 rotation{values[3], values[4], values[5], 0.0f};
    const bool snap = record[kSnap] != 0;
    if (auto* network = dynamic_cast<Controller_NETWORK*>(controller)) network->receiveState(position, rotation, snap);
    // A snap moves the actor at once, in addition to handing the state to the network controller.
    if (snap) {
      rotation_ = rotation;
      warpTo(position);
    }
  } else {
    ActorBase::readSyncTransform(record);
  }
  const modelPattern* s = slotAt(-1);
  if (!s) return;
  const std::uint8_t* state = record + kPartStates;
  for (CharaPartsModel* part : s->parts) {
    for (std::int32_t i = 0; i < kPartStateCount; ++i) {
      // The id is read as a signed byte, so only part ids 0 to 127 can match.
      const auto id = static_cast<std::int8_t>(state[4 * i]);
      if (id >= 0 && id == part->getId()) part->applyNetworkEvent(state[4 * i + 2], state[4 * i + 1]);
    }
  }
}

void ActorSimpleModel::writeSyncMotion(std::uint8_t* record) {
  ActorManager* manager = ActorManager::getInstance();
  AnimatedModel* model = getModel(-1);
  const bool skip = !manager || !manager->isHeroWithin100m(this) || !isSyncing() ||
                    getControllerKind() == CON_NETWORK || !model;
  record[kMotionSkip] = skip ? 1 : 0;
  if (skip) return;
  const std::int32_t mode = model->getBlendLayerCount();
  // The count is clamped to fit a byte: -1 is written as 0 and 300 as 255.
  record[kLayerMode] = static_cast<std::uint8_t>(mode < 0 ? 0 : mode > 255 ? 255 : mode);
  std::uint8_t* layerRecord = record + kLayerRecords;
  for (std::int32_t layer : kSyncedLayers) {
    const std::int32_t id = model->getMotionId(layer);
    const std::uint32_t motion = id < 0 ? kMotionBits : static_cast<std::uint32_t>(id) & kMotionBits;
    // The shift binds tighter than the bitwise or, so the encoded frame moves above the loop bit
    // before the fields are joined.
    const std::uint32_t packed =
        motion | (model->isMotionLoop(layer) ? kLoopBit : 0) | encodeNetFrame(model->getMotionFrame(layer)) << kFrameShift;
    ovn::storeLittleEndian32(layerRecord, packed);
    ovn::storeLittleEndianFloat(layerRecord + 4, model->getMotionSpeed(layer));
    ovn::storeLittleEndianFloat(layerRecord + 8, model->getLayerWeight(layer));
    layerRecord += kLayerRecordSize;
  }
}

void ActorSimpleModel::readSyncMotion(const std::uint8_t* record) {
  AnimatedModel* model = getModel(-1);
  if (getControllerKind() != CON_NETWORK || !isSyncing() || record[kMotionSkip] || !model) return;
  // A mode past the model's layers is no record a peer of ours writes.
  if (record[kLayerMode] > kLayerModeLimit) return;
  model->setBlendLayerCount(record[kLayerMode]);
  const std::uint8_t* layerRecord = record + kLayerRecords;
  for (std::int32_t layer : kSyncedLayers) {
    const std::uint32_t packed = ovn::loadLittleEndian32(layerRecord);
    const float speed = ovn::loadLittleEndianFloat(layerRecord + 4);
    const float weight = ovn::loadLittleEndianFloat(layerRecord + 8);
    // The step to the next record comes before the checks, so a layer that is refused does not
    // shift the layers after it.
    layerRecord += kLayerRecordSize;
    // Beyond what the motion packet can carry is no value of ours: a peer's
    // 1e30 would run the layer's clock to infinity until its next change.
    if (!(std::fabs(speed) <= kSyncValueLimit) || !(std::fabs(weight) <= kSyncValueLimit)) continue;
    const std::uint32_t motion = packed & kMotionBits;
    const bool none = motion == kMotionBits;
    const auto id = static_cast<std::int32_t>(motion);
    // A motion already on the layer keeps its own frame and only takes the speed, so repeated
    // records do not make it jump.
    if (!none && id == model->getMotionId(layer)) {
      model->setMotionSpeed(layer, speed);
    } else if (none) {
      // Layer 0 keeps its motion: only the speed follows.
      if (layer == 0) {
        model->setMotionSpeed(layer, speed);
      } else {
        model->stopMotion(layer);
      }
    } else if (model->hasMotion(id)) {
      model->changeMotion(layer, id, weight, (packed & kLoopBit) != 0, false);
      model->setMotionFrame(layer, decodeNetFrame(packed >> kFrameShift));
      model->setMotionSpeed(layer, speed);
    }
  }
}

bool ActorSimpleModel::readSyncMotionA(const std::uint8_t* packet) {
  // False means that this actor is not network-controlled. Once it is, the answer is true even for
  // a packet that is refused.
  if (getControllerKind() != CON_NETWORK) return false;
  AnimatedModel* model = getModel(-1);
  ActorMotionPacket motion;
  if (!isSyncing() || !model || !readActorMotionPacket(packet, kActorMotionPacketSize, motion)) return true;
  // Layers, modes and motions this model does not have are refused whole.
  if (motion.layer >= AnimatedModel::kLayerCount || motion.layerMode > kLayerModeLimit ||
      !model->hasMotion(motion.motion)) {
    return true;
  }
  model->setBlendLayerCount(motion.layerMode);
  // If the sender only changed values but this side plays another motion, the short path does not
  // apply and the full change below brings the layer in line.
  if (motion.sameMotion && model->getMotionId(motion.layer) == motion.motion) {
    model->setMotionSpeed(motion.layer, motion.speed);
    model->setLayerWeight(motion.layer, motion.weight);
    return true;
  }
  model->changeMotion(motion.layer, motion.motion, motion.weight, motion.loop, false);
  model->setMotionFrame(motion.layer, motion.frame);
  model->setMotionSpeed(motion.layer, motion.speed);
  model->setBlendTime(motion.blendTime);
  return true;
}

void ActorSimpleModel::sendSyncMotion() {
  if (!NetTask::isOnlineActive() || getNetIndex() == -1 || getControllerKind() == CON_NETWORK || !isSyncing()) {
    return;
  }
  ActorManager* manager = ActorManager::getInstance();
  AnimatedModel* model = getModel(-1);
  if (!manager || !manager->isHeroWithin100m(this) || !model) return;
  const std::int32_t mode = model->getBlendLayerCount();
  // Higher layers are not sent, which matches the limit the receiver checks the layer mode
  // against.
  const std::int32_t layers = mode < kLayerModeLimit ? mode : kLayerModeLimit;
  for (std::int32_t layer = 0; layer < layers; ++layer) {
    const std::uint32_t changes = model->layerChanges_[layer];
    if (!changes) continue;
    ActorMotionPacket motion;
    motion.netIndex = static_cast<std::uint8_t>(getNetIndex());
    motion.layerMode = static_cast<std::uint8_t>(mode);
    motion.loop = model->isMotionLoop(layer);
    // A change without the started bit concerns values of the running motion, so the receiver may
    // keep its frame.
    motion.sameMotion = (changes & kLayerStarted) == 0;
    motion.layer = static_cast<std::uint8_t>(layer);
    motion.motion = static_cast<std::uint16_t>(model->getMotionId(layer));
    motion.blendTime = model->getBlendTime();
    motion.frame = model->getMotionFrame(layer);
    motion.speed = model->getMotionSpeed(layer);
    motion.weight = model->getLayerWeight(layer);
    std::uint8_t packet[kActorMotionPacketSize];
    writeActorMotionPacket(packet, motion);
    EventPacketManager::send(kSimpleModelSyncAllMembers, kEventTypeActorMotion, kActorMotionPacketSize, packet);
  }
}

void ActorSimpleModel::onTeamChanged() {
  // The group is derived from team_, so team_ must already hold the new team when this is called.
  if (CharaDamageCollision* body = getDamageCollision()) body->setGroup(CharaDamageCollision::sideMask(team_));
}

}  // namespace vask
