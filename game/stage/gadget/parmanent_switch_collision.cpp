/*
 * Turns the player's contact with a placed volume into a message, and places characters at or
 * around the switch on request. readPlacement maps the record's texts to a trigger type, which
 * steers the rest: a box or sphere gets a check volume whose hits postExecute polls, DISTANCE is
 * measured when a state batch arrives, and a switch of no known type has its on/off state reported
 * to the gadget manager. query builds the volume in steps before setUpSwitchPlacement shapes it.
 * Placement requests find their switch by labelId_, the hash of the record's label.
 */
#include "game/stage/gadget/parmanent_switch_collision.h"

#include <cmath>
#include <cstring>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/actor/send_state_manager.h"
#include "game/chara/damage/collision_shape_pool.h"
#include "game/database/gadget_db.h"
#include "game/stage/gadget/gadget_collision.h"
#include "game/stage/gadget/gadget_kind.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

namespace {

using ovn::math::Vector4;

struct NamedValue {
  const char* name;
  std::int32_t value;
};

// A text that matches no row becomes kTriggerNone in readPlacement, which makes the switch report
// its state to the gadget manager.
constexpr NamedValue kTriggerTypes[] = {{"BOX", Parmanent_SwitchCollision::kTriggerBox},
                                        {"SPHERE", Parmanent_SwitchCollision::kTriggerSphere},
                                        {"DISTANCE", Parmanent_SwitchCollision::kTriggerDistance},
                                        {"SPAWN", Parmanent_SwitchCollision::kTriggerSpawn}};
// "ONECE" is the placement files' own spelling.
constexpr NamedValue kTriggerModes[] = {{"NORMAL", Parmanent_SwitchCollision::kModeNormal},
                                        {"ONECE", Parmanent_SwitchCollision::kModeOnce}};
// -1 serves both as TEAM_NONE and as the fallback for unknown texts, so either leaves the switch
// without a team.
constexpr NamedValue kTeams[] = {{"TEAM_NONE", -1}, {"TEAM_0", 0}, {"TEAM_1", 1}, {"TEAM_2", 2}};

// Compares hashes instead of characters; the first matching row wins, and an unknown text gives
// the fallback.
template <std::size_t N>
std::int32_t valueOf(const NamedValue (&table)[N], const char* text, std::int32_t fallback) {
  const std::uint32_t id = ovn::crc32String(text);
  for (const NamedValue& entry : table) {
    if (ovn::crc32String(entry.name) == id) return entry.value;
  }
  return fallback;
}

// Copied byte by byte because a float vector inside a raw record need not be aligned.
Vector4 parmanentSwitchCollisionLoadVector(const std::uint8_t* at) {
  Vector4 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// Turns a missing text into "", so callers can hash or copy the result without a null check.
const char* parmanentSwitchCollisionRecordText(const std::uint8_t* record, std::uint32_t offset) {
  const char* text = gadgetRecordText(record, offset);
  return text ? text : "";
}

bool allZero(const float (&v)[4]) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f && v[3] == 0.0f; }

}  // namespace

Parmanent_SwitchCollision::Parmanent_SwitchCollision(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                                     std::uint32_t groupId, const std::uint8_t* record,
                                                     std::uint32_t dataId)
    : GadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  readPlacement(record);
}

// The handler captures this, so it is removed before any member goes away.
Parmanent_SwitchCollision::~Parmanent_SwitchCollision() { subscription_.reset(); }

// A null record gives an empty name and leaves every other field as it was.
void Parmanent_SwitchCollision::readPlacement(const std::uint8_t* record) {
  setGadgetName(record ? parmanentSwitchCollisionRecordText(record, 0) : "");
  if (!record) return;
  label_.assignCStr(parmanentSwitchCollisionRecordText(record, kLabelText));
  // Id 0 marks a switch without a label; postExecute sends no contact message for it.
  labelId_ = label_.c_str()[0] ? ovn::crc32String(label_.c_str()) : 0;
  std::memcpy(&placementValue_, record + kPlacementValue, sizeof placementValue_);
  hiddenAtStart_ = record[kHiddenAtStart];
  areaMode_ = record[kAreaMode];
  Vector4 position = parmanentSwitchCollisionLoadVector(record + kHeadPosition);
  if (gadgetData_) {
    position.x += gadgetData_->mdl_offset[0];
    position.y += gadgetData_->mdl_offset[1];
    position.z += gadgetData_->mdl_offset[2];
  }
  setPosition(position);
  const Vector4 degrees = parmanentSwitchCollisionLoadVector(record + kHeadRotation);
  setRotation({degrees.x * ovn::math::kDegreesToRadians, degrees.y * ovn::math::kDegreesToRadians,
               degrees.z * ovn::math::kDegreesToRadians, 0.0f});
  scale_ = parmanentSwitchCollisionLoadVector(record + kHeadSize);
  keyText_.assignCStr(parmanentSwitchCollisionRecordText(record, kKeyText));
  triggerType_ = valueOf(kTriggerTypes, parmanentSwitchCollisionRecordText(record, kTriggerTypeText), kTriggerNone);
  triggerMode_ = valueOf(kTriggerModes, parmanentSwitchCollisionRecordText(record, kTriggerModeText), kModeNormal);
  // A team text outside the table leaves the switch in no team.
  setTeam(-1);
  const std::int32_t team = valueOf(kTeams, parmanentSwitchCollisionRecordText(record, kTeamText), -1);
  if (team != -1) setTeam(team);
}

// Each call moves on by at most one stage, except that a finished collision load goes straight on
// to the placement. From step 3 on the base query is no longer asked.
bool Parmanent_SwitchCollision::query() {
  if (switchStep_ < 3 && !GadgetBase::query()) return false;
  switch (switchStep_) {
    case 0:
      // A data row whose col_size is all zero has no volume to build, so steps 1 and 2 are
      // skipped. Without a data row the set is still made.
      switchStep_ = gadgetData_ && allZero(gadgetData_->col_size) ? 3 : 1;
      return false;
    case 1:
      // The switch's own set replaces the one the base loading made.
      collision_ = std::make_shared<GadgetCollision>(this);
      switchStep_ = 2;
      return false;
    case 2:
      if (!collision_->update()) return false;
      switchStep_ = 3;
      [[fallthrough]];
    case 3:
      setUpSwitchPlacement();
      switchStep_ = 4;
      return true;
    default:
      return true;
  }
}

// Needs the collision set loaded, since the check volume is created in it.
void Parmanent_SwitchCollision::setUpSwitchPlacement() {
  setUpPlacement();
  if (collision_ && gadgetData_) {
    const float* size = gadgetData_->col_size;
    // Only BOX and SPHERE get a shape; DISTANCE, SPAWN and unknown types do not trigger by
    // contact.
    const std::uint32_t shape = triggerType_ == kTriggerBox      ? GadgetCollision::kBox
                                : triggerType_ == kTriggerSphere ? GadgetCollision::kSphere
                                                                 : GadgetCollision::kNone;
    collision_->createCheck({size[0], size[1], size[2], size[3]}, {}, {}, shape);
  }
  setCollisionEnabled(hiddenAtStart_ == 0);
  ready_ = 0;
  // Adds the entry that postExecute then keeps up to date, using the same type test and the same
  // on/off expression.
  if (triggerType_ == kTriggerNone) {
    if (GadgetManager* manager = GadgetManager::getInstance()) manager->addGadgetState(*this, enabled_ && areaActive_);
  }
}

void Parmanent_SwitchCollision::postExecute(float dt) {
  // Comes before the early return below, so a switch that is disabled or out of its area is still
  // reported, as off.
  if (triggerType_ == kTriggerNone) {
    if (GadgetManager* manager = GadgetManager::getInstance()) {
      manager->updateGadgetState(*this, enabled_ && areaActive_);
    }
  }
  if (!enabled_ || !areaActive_ || isHalted()) return;
  GadgetBase::postExecute(dt);
  // In NORMAL mode the message goes out on every call while the contact lasts, not just on entry.
  if (hasPlayerContact()) {
    if (labelId_ != 0) {
      message::appendData data;
      data.pushId(labelId_);
      data.pushBool(true);
      // Scope key 0, which the mission scripts' collision trigger listens for.
      message::sendMessage({4, kCodeContact, 0}, message::ROUTE_LOCAL, false, data);
    }
    // Switching the volume off makes the first contact the last one reported until something
    // enables it again. This applies to unlabelled switches too.
    if (triggerMode_ == kModeOnce) setCollisionEnabled(false);
  }
  drawHook();
}

// True as soon as one hit belongs to an actor that is both active and the player; other characters
// and stage objects are passed over.
bool Parmanent_SwitchCollision::hasPlayerContact() const {
  const jux::CollisionObjectBase* check = collision_ ? collision_->checkObject() : nullptr;
  // A switched-off volume reports nothing, even before the physics world
  // has cleared the contacts of its last step.
  if (!check || !check->enabled_) return false;
  constexpr std::uint32_t kPlayerInPlay = ActorBase::kActorActive | ActorBase::kActorPlayer;
  for (std::uint32_t i = 0; i < check->hits_.count(); ++i) {
    const jux::CollisionObjectBase* other = check->hits_.at(i).object;
    const auto* owner = other ? static_cast<const CollisionOwnerRef*>(other->owner_) : nullptr;
    if (!owner || owner->kind != 1 || !owner->actor) continue;
    // Compared with the full mask, because a plain non-zero test would accept an actor with only
    // one of the two flags.
    if ((owner->actor->getActorFlags() & kPlayerInPlay) == kPlayerInPlay) return true;
  }
  return false;
}

// Slot index of count on a circle round the switch, slot 0 being set by the switch's own heading.
// With 4 slots, radius 2 and heading 0, slot 1 has theta = pi/2, lies 2 units towards -x and gets
// pi/2 as its heading.
void Parmanent_SwitchCollision::ringSlot(std::int32_t index, std::int32_t count, float radius, Vector4& position,
                                         Vector4& rotation) const {
  position = getPosition();
  rotation = getRotation();
  // A lone character stands on the switch itself; this also keeps a count of 0 out of the
  // division.
  if (count < 2) return;
  const float theta = static_cast<float>(index) * (ovn::math::kTwoPi / static_cast<float>(count)) + rotation.y;
  position.x -= std::sin(theta) * radius;
  position.z -= std::cos(theta) * radius;
  rotation.y = theta;
}

// Position is pushed before rotation; both are vectors, so the receiver can tell them apart only
// by their order.
void Parmanent_SwitchCollision::sendPlacement(std::int32_t character, const Vector4& position,
                                              const Vector4& rotation) const {
  message::appendData data;
  data.pushInt(character);
  data.pushVector(position);
  data.pushVector(rotation);
  message::sendMessage({0x200, kCodeCharacterPlace}, message::ROUTE_LOCAL, false, data);
}

// playerNear_ needs the player within reach and facing the switch, both judged on the ground
// plane. If no player state is found, the previous value stays.
void Parmanent_SwitchCollision::measureDistance(std::int32_t buffer) {
  const ActorManager* actors = ActorManager::getInstance();
  ActorStateRecord state;
  if (!actors || !actors->findPlayerState(state, buffer)) return;
  // The offset points from the player to the switch. With the switch 3 and 4 units away, length is
  // 5, and a player facing straight along z gets a cosine of 4 / 5 = 0.8 to compare with
  // kFacingCosine.
  const float dx = getPosition().x - state.position.x;
  const float dz = getPosition().z - state.position.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  bool near = false;
  // A player standing on the switch has no direction to it.
  if (length <= kDistanceReach && length > 0.0f) {
    const Vector4 facing = rotationMatrixInOrder(state.rotation, 3).row[2];
    near = (dx * facing.x + dz * facing.z) / length > kFacingCosine;
  }
  playerNear_ = near ? 1 : 0;
}

// In the placement requests intsA[0] is the label and intsA[1] the character to place.
void Parmanent_SwitchCollision::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  if (message.code == kCodeStateBatch) {
    // Handled before the label is read, since a state batch is meant for every switch and not for
    // one label.
    if (triggerType_ == kTriggerDistance) measureDistance(data.intsB.at(0));
    return;
  }
  const bool addressed = message::intToId(data.intsA.at(0)) == labelId_;
  switch (message.code) {
    case kCodeWhereIs: {
      // The team is optional: without intsB any switch with the label answers, otherwise only one
      // of that team.
      if (!addressed || (data.intsB.size() > 0 && data.intsB.at(0) != getTeam())) return;
      message::appendData answer;
      answer.pushId(groupId_);
      answer.pushVector(getPosition());
      // The label id goes out as the scope key, so the asker can tell which label the answer
      // belongs to.
      message::sendMessage({4, kCodeWhereIsAnswer, message::idToInt(labelId_)}, message::hostRouting(), false,
                           answer);
      return;
    }
    case kCodePlace: {
      const std::uint32_t group = message::intToId(data.intsA.at(2));
      // Group 0 accepts any group; otherwise only the switch of that group responds, which
      // separates switches sharing a label.
      if (!addressed || (group != 0 && group != groupId_)) return;
      sendPlacement(data.intsA.at(1), getPosition(), getRotation());
      // The extra message goes out only on request, after the placement itself.
      if (data.bools.size() > 0 && data.bools.at(0) != 0) {
        message::sendMessage({4, kCodePlaced}, message::ROUTE_LOCAL, false, {});
      }
      return;
    }
    case kCodeRingPlace: {
      if (!addressed) return;
      Vector4 position, rotation;
      // Here intsB holds the slot index and the slot count; the team variant below has the team in
      // front of them.
      ringSlot(data.intsB.at(0), data.intsB.at(1), kRingRadius, position, rotation);
      sendPlacement(data.intsA.at(1), position, rotation);
      return;
    }
    case kCodeTeamRingPlace: {
      if (!addressed || data.intsB.at(0) != getTeam()) return;
      const float radius = data.floats.size() > 0 ? data.floats.at(0) : kRingRadius;
      Vector4 position, rotation;
      ringSlot(data.intsB.at(1), data.intsB.at(2), radius, position, rotation);
      // The ring's heading is dropped: each character takes the switch's own rotation, so the
      // whole team faces the same way.
      sendPlacement(data.intsA.at(1), position, getRotation());
      return;
    }
    default:
      return;
  }
}

}  // namespace vask
