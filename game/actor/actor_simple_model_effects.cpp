// What ActorSimpleModel attaches to its models: the setup record's effects
// (registered while their part shows), sounds kept at joints, effects on the
// model or a part, shots from the actor or a joint, the alignment effects of
// the character, and the part and joint lookups all of these use.
#include <cmath>

#include "engine/animation/animation_controller.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_packets.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr std::int32_t kSimpleModelEffectsAllMembers = 8;
constexpr float kSimpleModelEffectsEffectStep = 1.0f / 30.0f;
// Compared with a squared length, so an axis shorter than about 0.00035 counts as having no
// direction.
constexpr float kTinyLengthSq = 1.1920929e-07f;
// Effect flags (getEffectFlags).
constexpr std::int32_t kEffectShown = 0x1;
constexpr std::int32_t kEffectOnline = 0x80;
constexpr std::int32_t kEffectPlayer = 0x100;
constexpr std::int32_t kEffectShadowHero = 0x200;
// Launch flag: keep the joint's angles.
constexpr std::int32_t kLaunchKeepAngles = 0x40000000;

// The added-effect value entry index is registered under (its key).
std::int32_t entryTag(std::uint32_t index) { return static_cast<std::int32_t>(index * 32 + 1); }

// Keeps indices into a slot's effectIds below kModelEffectCapacity; entries the record lists
// beyond that are ignored by registration and removal alike.
std::uint32_t entryLimit(const ModelSetupRecord& record) {
  const std::uint32_t count = record.effects.count();
  return count < ActorSimpleModel::kModelEffectCapacity ? count : ActorSimpleModel::kModelEffectCapacity;
}

}  // namespace

// ---- Setup-record effects ----------------------------------------------------------------------

bool ActorSimpleModel::registerModelEffects(std::int32_t slot) {
  // Brings the slot's registrations in line with what its parts show now. A nonzero effectIds[i]
  // marks entry i as registered, so repeated calls add nothing twice, and updateModelEffects can
  // call this each frame.
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  if (effectsSuppressed_ || !isPresent() || !registry || slot < 0 || slot >= kSlotCount || isDead()) return false;
  const ModelSetupRecord* record = setupRecord(slot);
  if (!record || record->effects.count() == 0) return false;
  modelPattern& s = slots_[slot];
  for (std::uint32_t i = 0; i < entryLimit(*record); ++i) {
    const ModelSetupEffect& entry = record->effects[i];
    // A negative partId ties the entry to no part. Such an entry, like one whose part is not
    // found, is registered without a visibility test.
    CharaPartsModel* part = entry.partId < 0 ? nullptr : getPart(entry.partId, slot);
    if (s.effectIds[i] == 0) {
      if (part && !part->isVisible()) continue;
      AddEffectRequest request;
      request.kind = kModelEffectKind;
      request.actor = this;
      // The tag depends on the index alone and is not zero for any usable entry: entry 0 gives 1,
      // entry 3 gives 97.
      request.value = entryTag(i);
      request.entryFlags = ActorAddEffect::kPlaysEffect;
      request.effectId = entry.effectId;
      // If add returns 0, the entry still counts as unregistered and the next call tries it again.
      s.effectIds[i] = registry->add(request);
    } else if (part && !part->isVisible()) {
      registry->removeFor(this, kModelEffectKind, s.effectIds[i], false);
      // Clearing the id lets the entry be registered anew once its part shows again.
      s.effectIds[i] = 0;
    }
  }
  // True means the record was gone through, even if hidden parts kept all its entries out.
  return true;
}

// Takes out all registered entries, or just those whose flagA or flagB is zero, as the switches
// ask. With both switches on, an entry stays only if both its flags are nonzero.
void ActorSimpleModel::removeModelEffects(std::int32_t slot, bool all, bool byFlagA, bool byFlagB) {
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  if (!registry || slot < 0 || slot >= kSlotCount) return;
  const ModelSetupRecord* record = setupRecord(slot);
  if (!record || record->effects.count() == 0) return;
  modelPattern& s = slots_[slot];
  for (std::uint32_t i = 0; i < entryLimit(*record); ++i) {
    if (s.effectIds[i] == 0) continue;
    const ModelSetupEffect& entry = record->effects[i];
    if (all || (byFlagA && entry.flagA == 0) || (byFlagB && entry.flagB == 0)) {
      registry->removeFor(this, kModelEffectKind, s.effectIds[i], false);
      s.effectIds[i] = 0;
    }
  }
  // Forgets the slot even when some entries were kept. The next updateModelEffects then registers
  // the current slot again, and that pass adds only entries whose id is 0.
  effectsSlot_ = -1;
}

void ActorSimpleModel::dropModelEffects(std::int32_t slot) {
  if (slot >= 0) removeModelEffects(slot, true, false, false);
  // Needed here as well, because removeModelEffects can return early without resetting the slot.
  effectsSlot_ = -1;
}

// Mode 1 removes entries with either flag at zero; other modes go by flagA alone.
void ActorSimpleModel::removeCurrentModelEffects(std::int32_t mode) {
  removeModelEffects(currentSlot_, false, true, mode == 1);
}

bool ActorSimpleModel::registerCurrentModelEffects() { return registerModelEffectsOf(currentSlot_); }

// The slot is remembered only on success. After a failure, such as an actor that is not present,
// effectsSlot_ still differs from the current slot and the next update tries again.
bool ActorSimpleModel::registerModelEffectsOf(std::int32_t slot) {
  if (!registerModelEffects(slot)) return false;
  effectsSlot_ = slot;
  return true;
}

// Follows slot changes and presence. When the current slot differs from the registered one, the
// old entries go before the new ones are added, in the same frame. An actor that disappears drops
// its entries and leaves effectsSlot_ at -1, so every later frame retries the registration until
// it is present again.
void ActorSimpleModel::updateModelEffects(float /*dt*/) {
  const std::int32_t registered = effectsSlot_;
  if (!slots_[currentSlot_].ready) {
    dropModelEffects(registered);
    return;
  }
  if (registered != currentSlot_) {
    dropModelEffects(registered);
    registerModelEffectsOf(currentSlot_);
    return;
  }
  if (isPresent()) {
    // Same slot as before: this pass only adds or drops entries whose part changed visibility.
    registerModelEffects(currentSlot_);
  } else {
    dropModelEffects(currentSlot_);
  }
}

// ---- Joints ------------------------------------------------------------------------------------

AnimatedModel* ActorSimpleModel::findJointModel(std::uint32_t jointHash, std::int32_t& index, std::int32_t slot) {
  // Looks in the slot's main model first and then in its parts in list order, so a joint name they
  // share resolves to the main model. A negative slot means the current one, and a hash of 0 means
  // no joint. On failure the result is null and index is -1.
  index = -1;
  if (slot < 0) slot = currentSlot_;
  if (slot >= kSlotCount || jointHash == 0) return nullptr;
  modelPattern& s = slots_[slot];
  if (s.model && s.model->controller()) {
    index = s.model->controller()->findJointByHash(jointHash);
    if (index >= 0) return s.model;
  }
  for (CharaPartsModel* part : s.parts) {
    AnimatedModel& model = part->model();
    const std::int32_t joint = model.controller() ? model.controller()->findJointByHash(jointHash) : -1;
    if (joint >= 0) {
      index = joint;
      return &model;
    }
  }
  index = -1;
  return nullptr;
}

AnimatedModel* ActorSimpleModel::findJointModelByName(const char* name, std::int32_t& index) {
  // A null name becomes hash 0, which findJointModel answers with null and index -1.
  return findJointModel(name ? ovn::crc32String(name) : 0u, index, -1);
}

// A negative part searches the main model and all parts; otherwise only the named part is
// searched, with no fallback to the others. A failed search hands getModelNodePosAngles a null
// model or index -1, and its result tells the caller whether the joint was found.
bool ActorSimpleModel::jointPosAngles(std::uint32_t jointHash, std::int32_t part, Vector4& position,
                                      Vector4& angles) {
  std::int32_t index = -1;
  AnimatedModel* model = nullptr;
  if (part < 0) {
    model = findJointModel(jointHash, index, -1);
  } else {
    model = getPartModel(part, -1);
    index = model && model->controller() ? model->controller()->findJointByHash(jointHash) : -1;
  }
  return getModelNodePosAngles(model, index, position, angles);
}

// ---- Joint sounds -------------------------------------------------------------------------------

void ActorSimpleModel::addJointSound(std::int32_t id, std::int32_t part, std::uint32_t jointHash,
                                     std::int32_t cueSheet, std::uint32_t cue) {
  // Without the joint the sound plays at the origin and stays listed: its
  // joint may come (a part showing its model).
  Vector4 position;
  Vector4 angles;
  jointPosAngles(jointHash, part, position, angles);
  JointSound sound;
  sound.id = id;
  sound.part = part;
  sound.jointHash = jointHash;
  // The handle is kept in the list so that updateJointSounds can move the sound and
  // stopJointSounds can end it.
  sound.handle = playSound(cueSheet, cue, &position, 1.0f, 0);
  jointSounds_.push(sound);
}

void ActorSimpleModel::updateJointSounds() {
  for (JointSound& sound : jointSounds_) {
    // Declared anew for each sound, so a joint that is not found cannot inherit the place of the
    // sound before it.
    Vector4 position;
    Vector4 angles;
    jointPosAngles(sound.jointHash, sound.part, position, angles);
    const float at[4] = {position.x, position.y, position.z, 0.0f};
    sound.handle.setPosition(at);
  }
}

// Stops the sounds with this id, or all of them for a negative id, and closes the gaps in one pass
// that keeps the order. With ids 5, 7, 5 and a stop of 5, the 7 moves to index 0, kept ends at 1
// and the two tail entries are erased.
void ActorSimpleModel::stopJointSounds(std::int32_t id) {
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < jointSounds_.count(); ++i) {
    JointSound& sound = jointSounds_[i];
    if (id < 0 || sound.id == id) {
      // The handle must be stopped before its entry is overwritten or erased, since the list holds
      // the handle used to reach the sound.
      sound.handle.stop(0.0f, false);
      continue;
    }
    if (kept != i) jointSounds_[kept] = sound;
    ++kept;
  }
  while (jointSounds_.count() > kept) jointSounds_.eraseAt(jointSounds_.count() - 1);
}

// ---- Effects on the model --------------------------------------------------------------------

std::int32_t ActorSimpleModel::getEffectFlags() const {
  // The bits add up: another member's hero, present and online, gets 0x1 + 0x100 + 0x80 = 0x181,
  // while this machine's own player gets 0x101.
  std::int32_t flags = 0;
  if (isPresent() && !(flags2_ & kEffectsInactive)) flags |= kEffectShown;
  if (flags_ & kActorPlayer) flags |= kEffectPlayer;
  if (isShadowHeroId(getCharaId())) flags |= kEffectShadowHero;
  // Online, every actor but this machine's player: another member's hero
  // carries the player flag too, so the game task names the player.
  const GameTask* game = GameTask::getInstance();
  // Without a game task the player flag is the only evidence left, so it decides.
  const bool localPlayer = game ? game->isPlayer(this) : (flags_ & kActorPlayer) != 0;
  if (NetTask::isOnlineActive() && !localPlayer) flags |= kEffectOnline;
  return flags;
}

// Returns the instance, or -1 when the effect has no container or the named part is missing. A
// negative part means the actor's main model.
std::int32_t ActorSimpleModel::playEffectOnModel(const void* owner, std::uint32_t effectId, std::int32_t id,
                                                 std::int32_t part, float startValue, const Vector4& rotation,
                                                 const Vector4& position, std::int32_t forward) {
  const std::int32_t flags = getEffectFlags();
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(effectId, found) || !found.container) return -1;
  AnimatedModel* model = part < 0 ? getModel(-1) : getPartModel(part, -1);
  // Only a named part is required to have a model; for the main model a null is passed on.
  if (part >= 0 && !model) return -1;
  const float at[4] = {position.x, position.y, position.z, position.w};
  const float turn[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
  const std::int32_t instance = found.container->playWithOffset(static_cast<std::uint32_t>(found.index), owner, model,
                                                                at, turn, startValue, id, static_cast<std::uint32_t>(flags),
                                                                1.0f, -1, -1);
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return instance;
  // No slow-motion speed factor: the effects' frame time is the scaled
  // time channel, which carries the slow-down already (and a factor would
  // outlast it).
  if (forward > 0) effects->forwardFrames(owner, instance, forward, kSimpleModelEffectsEffectStep);
  return instance;
}

// Turns a joint-relative request into a fixed place and direction, for effects that do not stay
// attached to the joint. Every early return leaves offset and direction as they came, so the
// caller must fill them beforehand.
void ActorSimpleModel::getEffectTransform(const EffectRequest& request, Vector4& offset, Vector4& direction) {
  if (request.joint == 0 || request.attach == EffectRequest::kAttachJoint) return;
  std::int32_t index = -1;
  const auto part = static_cast<std::int32_t>(request.part);
  AnimatedModel* model = part < 0 ? findJointModel(request.joint, index, -1) : getPartModel(part, -1);
  if (!model || !model->controller()) return;
  if (part >= 0) index = model->controller()->findJointByHash(request.joint);
  const Matrix4* joint = index >= 0 ? model->controller()->getJointMatrix(index) : nullptr;
  if (!joint) return;
  // The w of 1 makes the joint's translation count: an offset of (0, 1, 0) at an unrotated,
  // unscaled joint at (5, 2, 0) gives (5, 3, 0).
  const Vector4 at = ovn::math::transform(Vector4{request.offset.x, request.offset.y, request.offset.z, 1.0f}, *joint);
  offset = Vector4{at.x, at.y, at.z, 0.0f};
  // The requested direction is added to the joint's angles component by component, not composed as
  // a rotation.
  direction = ovn::math::add(ovn::math::matrixToEulerAngles(*joint), request.direction);
}

// ---- Shots -------------------------------------------------------------------------------------

void ActorSimpleModel::launchShot(std::int32_t kind, const Vector4& position, const Vector4& direction,
                                  std::uint32_t valueA, std::int32_t valueB, std::int32_t flags, std::int32_t valueC,
                                  std::int32_t valueD) {
  std::int32_t extra = 0;
  Vector4 at = position;
  Vector4 turn = direction;
  // Works on copies, so the adjustment reaches this request only. launchShotAtJoint still holds
  // the unadjusted position and angles for its packet.
  if (classBits_ & kClassMajor) adjustShotLaunch(extra, at, turn);
  ShotLaunchParam request;
  request.shotId = static_cast<std::uint32_t>(kind);
  request.owner.assign(selfHandle_);
  request.position = at;
  request.rotation = turn;
  request.modelSlot = valueB;
  request.nodeId = valueA;
  // Fills the values that shots from the actor's parts share; the fields set below are particular
  // to this path.
  partsOwnerAttackValues(request);
  request.hitSerial = static_cast<std::uint32_t>(valueC);
  request.attackFlags = static_cast<std::uint32_t>(flags | extra);
  request.extraWord = valueD;
  request.hitByte3 = static_cast<std::uint8_t>(getValue150());
  request.hitInt2 = getValue148();
  request.launch();
}

void ActorSimpleModel::launchShotAtJoint(std::int32_t kind, std::uint32_t jointHash, std::int32_t part,
                                         std::int32_t flags, std::int32_t valueE, std::int32_t valueF) {
  // Starts from the actor's own place; the joint lookup below supplies the joint's position.
  Vector4 position = position_;
  Vector4 angles;
  std::int32_t index = -1;
  AnimatedModel* model = nullptr;
  if (part < 0) {
    model = findJointModel(jointHash, index, -1);
  } else {
    model = getPartModel(part, -1);
    index = model && model->controller() ? model->controller()->findJointByHash(jointHash) : -1;
  }
  // No shot follows a joint of its owner: a launch without a model finds no
  // shot to start from and fires nothing.
  if (!model) return;
  const bool found = getModelNodePosAngles(model, index, position, angles);
  if (!found) angles = rotation_;
  // A negative value means the top bit is set. This case is tested first, so it wins over
  // kLaunchKeepAngles when both bits are set and the joint was found. With neither bit, the shot
  // takes the actor's rotation.
  if (flags < 0 && found) {
    // Along the joint's negative first axis.
    const Matrix4* joint = model->controller()->getJointMatrix(index);
    Vector4 axis{-joint->row[0].x, -joint->row[0].y, -joint->row[0].z, 0.0f};
    // A joint scaled to almost nothing gives no usable axis; the angles from the lookup then
    // stand.
    if (ovn::math::dot3Scalar(axis, axis) > kTinyLengthSq) {
      ovn::math::directionToAngles(axis);
      angles = axis;
    }
  } else if (!(flags & kLaunchKeepAngles)) {
    angles = rotation_;
  }
  launchShot(kind, position, angles, jointHash, part, flags, valueE, valueF);
  // The shot has already been fired here. Only the machine that owns the actor reports it, so a
  // mirrored actor does not send the same shot again.
  if (!isNetworkLocal()) return;
  ShotLaunchPacket packet;
  packet.netIndex = static_cast<std::uint8_t>(getNetIndex());
  packet.kind = kind;
  packet.joint = jointHash;
  packet.part = part;
  packet.flags = flags;
  packet.valueC = valueE;
  packet.valueD = valueF;
  packet.position = position;
  packet.angles = angles;
  packet.shotValue1 = getValue148();
  packet.shotValue2 = getValue150();
  packet.shotValue3 = getFloat152();
  packet.shotValue4 = getFloat154();
  packet.shotValue5 = getFloat156();
  packet.shotValue6 = getValue158();
  packet.shotValue7 = getValue160();
  std::uint8_t payload[kShotLaunchPacketSize];
  writeShotLaunchPacket(payload, packet);
  // The size sent is the size of the buffer the packet was written into; the two must change
  // together.
  EventPacketManager::send(kSimpleModelEffectsAllMembers, kEventTypeShotLaunch, kShotLaunchPacketSize, payload);
}

// ---- Alignment effects ---------------------------------------------------------------------------

void ActorSimpleModel::collectAlignmentEffects(std::int32_t slot, std::int32_t charaId) {
  if (slot < 0 || slot >= kSlotCount) return;
  // A slot set up again collects anew.
  slots_[slot].alignmentEffects.clear();
  AlignmentColorTable::findForChara(slots_[slot].alignmentEffects, modelFiles_[slot].pathHash, charaId);
}

// ---- Part and setup lookups -----------------------------------------------------------------------

std::int32_t ActorSimpleModel::partIndexById(std::int32_t id) const {
  // Searches the current slot only and returns the first match. The index is a list position, good
  // for getPartAt only while that list stays unchanged.
  const ovn::SimpleVector<CharaPartsModel*>& parts = slots_[currentSlot_].parts;
  for (std::uint32_t i = 0; i < parts.count(); ++i) {
    if (parts[i]->getId() == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

AnimatedModel* ActorSimpleModel::getPartModel(std::int32_t id, std::int32_t slot) {
  CharaPartsModel* part = getPart(id, slot);
  return part ? &part->model() : nullptr;
}

AnimatedModel* ActorSimpleModel::getPartModelAt(std::int32_t index, std::int32_t slot) {
  CharaPartsModel* part = getPartAt(index, slot);
  return part ? &part->model() : nullptr;
}

// A part that does not exist counts as not visible here, whereas registerModelEffects treats a
// missing part as no obstacle.
bool ActorSimpleModel::isPartVisible(std::int32_t id, std::int32_t slot) {
  CharaPartsModel* part = getPart(id, slot);
  return part && part->isVisible();
}

void ActorSimpleModel::setPartShownById(bool flag, std::int32_t id, std::int32_t slot) {
  if (CharaPartsModel* part = getPart(id, slot)) part->setVisible(flag, false, 0);
}

void ActorSimpleModel::setPartShownAt(bool flag, std::int32_t index, std::int32_t slot) {
  if (CharaPartsModel* part = getPartAt(index, slot)) part->setVisible(flag, false, 0);
}

void ActorSimpleModel::partsHookC() {
  for (CharaPartsModel* part : slots_[currentSlot_].parts) part->onActionEvent();
}

void ActorSimpleModel::partsHookD() {
  for (CharaPartsModel* part : slots_[currentSlot_].parts) part->onFormChange();
}

// Reads the record of slot 0 whichever slot is current. Without a record, or for an index outside
// 0 to 3, the answer is 1.
std::uint8_t ActorSimpleModel::getSetupByte(std::int32_t i) {
  const ModelSetupRecord* record = setupRecord(0);
  if (!record || i < 0 || i > 3) return 1;
  return record->setupBytes[i];
}

// Matches the index range getSetupByte accepts.
std::int32_t ActorSimpleModel::getSetupByteCount() { return setupRecord(0) ? 4 : 0; }

std::int32_t ActorSimpleModel::getSetupCount() {
  const ModelSetupRecord* record = setupRecord(0);
  return record ? record->setupCount : 0;
}

}  // namespace vask
