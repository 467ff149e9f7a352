// The enemy's network synchronisation: layer 0 of its current model in the
// animation record and in the motion event (event packet 47), and its
// regeneration, healing and status modifiers in the status record.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/core/byte_order.h"
#include "game/chara/status/chara_status.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/net/actor_motion_packet.h"
#include "game/net/event_packet_manager.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

// Destination 8: every other member of the session.
constexpr std::int32_t kNetSyncAllMembers = 8;
// The animation record's first layer entry: the word, then the speed.
constexpr std::size_t kLayerWord = 4;
// The word fills bytes 4 to 7 and the speed bytes 8 to 11, so a record must hold at least 12
// bytes. The motion functions get no length and rely on the caller for that.
constexpr std::size_t kLayerSpeed = 8;
// The motion takes bits 0 to 11, the loop flag bit 12 and the encoded frame the 19 bits above.
// Motion 5, looping, at encoded frame 2 packs to 5 + 4096 + 16384 = 20485.
constexpr std::uint32_t kMotionBits = 0xFFF;
constexpr std::uint32_t kLayerFlagBit = 1u << 12;
constexpr std::uint32_t kFrameShift = 13;
// The status record's word.
constexpr std::size_t kStatusWord = 4;
// Ailments follow these two bits, with ailment k at bit 1 + k. Regenerating with ailment 3 active
// gives 1 + 16 = 17.
constexpr std::uint32_t kStatusRegenerating = 0x1;
constexpr std::uint32_t kStatusHealing = 0x2;
// layerChanges_: bit 0 a motion was started on the layer this frame.
constexpr std::uint32_t kLayerStarted = 0x1;

}  // namespace

// The answer is the loop flag, not success: false can mean that nothing was written or that a
// motion without loop was. An id above 4095 is refused because it would spill into the flag bit.
bool Actor_EnemyBase::writeMotionState(std::uint8_t* record) {
  AnimatedModel* model = getModel(-1);
  if (!record || !isNetworkLocal() || !model) return false;
  const std::int32_t motion = model->getMotionId(0);
  if (motion < 0 || static_cast<std::uint32_t>(motion) > kMotionBits) return false;
  const bool layerFlag = model->isMotionLoop(0);
  const std::uint32_t word = static_cast<std::uint32_t>(motion) | (layerFlag ? kLayerFlagBit : 0u) |
                             encodeNetFrame(model->getMotionFrame(0)) << kFrameShift;
  ovn::storeLittleEndian32(record + kLayerWord, word);
  ovn::storeLittleEndianFloat(record + kLayerSpeed, model->getMotionSpeed(0));
  return layerFlag;
}

void Actor_EnemyBase::applyMotionState(const std::uint8_t* record) {
  AnimatedModel* model = getModel(-1);
  if (!record || !isNetworkDriven() || isSuspended() || !isAwakeAndEngaged() || !model) return;
  const std::uint32_t word = ovn::loadLittleEndian32(record + kLayerWord);
  const auto motion = static_cast<std::int32_t>(word & kMotionBits);
  // A motion already playing is left alone, so repeated records do not pull its frame or speed
  // about.
  if (motion == model->getMotionId(0)) return;
  const float speed = ovn::loadLittleEndianFloat(record + kLayerSpeed);
  const float frame = decodeNetFrame(word >> kFrameShift);
  // A peer's record is outside input: no motion of another model and no
  // speed that would run the layer's clock away.
  if (!model->hasMotion(motion) || !std::isfinite(speed) || !std::isfinite(frame)) return;
  // Frame and speed are set after the change so that they apply to the new motion.
  model->changeMotion(0, motion, 1.0f, (word & kLayerFlagBit) != 0, false);
  model->setMotionFrame(0, frame);
  model->setMotionSpeed(0, speed);
}

void Actor_EnemyBase::writeStatusBits(std::uint8_t* record) {
  if (!record || !isNetworkLocal()) return;
  std::uint32_t word = (isRegenerating() ? kStatusRegenerating : 0u) | (isHealing() ? kStatusHealing : 0u);
  for (std::int32_t k = 1; k < CharaStatus::kAilmentCount; ++k) {
    if (status_.ailment(k).active) word |= 1u << (1 + k);
  }
  ovn::storeLittleEndian32(record + kStatusWord, word);
}

// Takes only a record of the exact size, and ignores it for an enemy that is not driven by a peer,
// is defeated, or is being removed at once.
void Actor_EnemyBase::applyStatusBits(const std::uint8_t* record, std::size_t length) {
  if (!record || length != kSyncStatusSize) return;
  if (!isNetworkDriven() || hasActorFlag(kActorDefeated) || isSuspended() || !isAwakeAndEngaged() ||
      isInstantRemoval()) {
    return;
  }
  const std::uint32_t word = ovn::loadLittleEndian32(record + kStatusWord);
  (word & kStatusHealing) ? addLifeFlags(kLifeHealing) : clearLifeFlags(kLifeHealing);
  setRegenerating((word & kStatusRegenerating) != 0);
  // Uses the same shift as writeStatusBits, so the two must change together. A clear bit switches
  // its ailment off, and bits beyond the last ailment are ignored.
  for (std::int32_t k = 1; k < CharaStatus::kAilmentCount; ++k) status_.setAilmentActive(k, (word >> (1 + k)) & 1u);
  // The modifiers' effects start and stop with their flags.
  syncStatusEffectVisuals();
}

// Accepts every record without reading it.
bool Actor_EnemyBase::acceptPoseRecord(const std::uint8_t*) { return true; }

// True also covers events deliberately ignored, as when this side drives the enemy or it is
// suspended. False means there is no model, the packet could not be read, or its values do not fit
// the model.
bool Actor_EnemyBase::applyMotionEvent(const std::uint8_t* packet, std::size_t length) {
  if (!isNetworkDriven()) return true;
  AnimatedModel* model = getModel(-1);
  if (!model) return false;
  if (isSuspended() || !isAwakeAndEngaged()) return true;
  PartsMotionRecord event;
  if (!readPartsMotionRecord(packet, length, event)) return false;
  const std::int32_t motion = event.motion;
  // The event carries hundredths: 150 stands for 1.5.
  const float frame = event.frame / 100.0f;
  const float speed = event.speed / 100.0f;
  const float blend = event.blendTime / 100.0f;
  if (!model->hasMotion(motion) || !std::isfinite(frame) || !std::isfinite(speed) || !std::isfinite(blend)) {
    return false;
  }
  // With keep set and the same motion playing, only the speed changes and the frame runs on. If
  // another motion is playing, keep is ignored and the full change below brings the enemy back in
  // step.
  if (event.keep && model->getMotionId(0) == motion) {
    model->setMotionSpeed(0, speed);
    return true;
  }
  model->changeMotion(0, motion, 1.0f, event.layerFlag != 0, true);
  model->setMotionFrame(0, frame);
  model->setMotionSpeed(0, speed);
  model->setBlendTime(blend);
  return true;
}

// No length arrives here, so the caller must supply at least kPartsMotionRecordSize bytes.
bool Actor_EnemyBase::readSyncMotionB(const std::uint8_t* event) {
  return applyMotionEvent(event, kPartsMotionRecordSize);
}

void Actor_EnemyBase::sendMotionEvent() {
  AnimatedModel* model = getModel(-1);
  if (!isNetworkLocal() || !model || !model->controller() || model->getMotionId(0) < 0) return;
  PartsMotionRecord event;
  EventPacketManager::buildActorMotionEx(event, getNetIndex(), kMotionEventSelector, model->getMotionId(0),
                                         model->isMotionLoop(0), model->getMotionFrame(0), model->getMotionSpeed(0),
                                         model->getBlendTime());
  // A motion started this frame goes out with keep 0, which makes the receiver restart it. Any
  // other change goes out with keep 1, so a receiver already playing that motion adjusts only its
  // speed.
  event.keep = (model->layerChanges_[0] & kLayerStarted) ? 0 : 1;
  std::uint8_t packet[kPartsMotionRecordSize];
  writePartsMotionRecord(packet, event);
  EventPacketManager::send(kNetSyncAllMembers, kEventTypeActorMotionEx, kPartsMotionRecordSize, packet);
}

void Actor_EnemyBase::sendSyncMotion() {
  AnimatedModel* model = getModel(-1);
  // Any change bit on layer 0 sends the event, not just a start; without one no packet goes out.
  if (model && model->layerChanges_[0]) sendMotionEvent();
}

}  // namespace vask
