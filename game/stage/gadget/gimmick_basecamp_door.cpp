/*
 * Builds a door from its placement record and then lets messages drive it. The constructor
 * subscribes and reads label, room, shapes and arrival points; query finishes the placement once
 * the base has loaded, and execute and draw do the frame work. A room-entry message makes the door
 * with the matching room number send two character placements. An actor-state batch repeats the
 * approach test and leads to a notice only when playerNear_ changes.
 */
#include "game/stage/gadget/gimmick_basecamp_door.h"

#include <cmath>
#include <cstring>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/actor/send_state_manager.h"
#include "game/resource/animated_model.h"
#include "game/stage/gadget/gadget_kind.h"

namespace vask {

namespace {

using ovn::math::Vector4;

struct Room {
  const char* name;
  std::int32_t number;
};

// "SARVANT_ROOM" is the placement files' own spelling.
constexpr Room kRooms[] = {
    {"NO_ROOM", GimmickBasecampDoor::kNoRoom}, {"MASTER_ROOM", 0}, {"MEETING_ROOM", 1}, {"SARVANT_ROOM", 2}};

// The player must have the door in the front half of the facing: the
// cosine between facing and direction above 1 - 180 x 0.5 / 90.
constexpr float kFacingCosine = 1.0f - 180.0f * 0.5f / 90.0f;

// Turns a null text into an empty one, so callers can copy or hash the result without a check.
const char* recordText(const std::uint8_t* record, std::uint32_t offset) {
  const char* text = gadgetRecordText(record, offset);
  return text ? text : "";
}

// The elements and count of a relocated list field (no elements: 0).
std::uint32_t listAt(const std::uint8_t* record, const GadgetListField& list, const std::uint8_t*& elements) {
  // The record holds the pointer as raw bytes at an offset; memcpy reads it without relying on
  // alignment.
  std::memcpy(&elements, record + list.referenceOffset, sizeof elements);
  return elements ? gadgetRecordValue<std::uint32_t>(record, list.countOffset) : 0;
}

}  // namespace

std::int32_t GimmickBasecampDoor::roomNumberOf(const char* name) {
  if (!name || !name[0]) return kNoRoom;
  // Names are compared by CRC-32. "NO_ROOM" ends in the same -1 as a name that matches nothing.
  const std::uint32_t id = ovn::crc32String(name);
  for (const Room& room : kRooms) {
    if (ovn::crc32String(room.name) == id) return room.number;
  }
  return kNoRoom;
}

GimmickBasecampDoor::GimmickBasecampDoor(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                         std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : GimmickGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  readRecord(record);
}

// subscription_ is the first member declared and would be destroyed last, so it is dropped here
// while the members its handler reaches through this still exist.
GimmickBasecampDoor::~GimmickBasecampDoor() { subscription_.reset(); }

void GimmickBasecampDoor::readRecord(const std::uint8_t* record) {
  readRecordHead(record);
  if (!record) return;
  label_.assignCStr(recordText(record, kLabelText));
  labelId_ = label_.c_str()[0] ? ovn::crc32String(label_.c_str()) : 0;
  hiddenAtStart_ = record[kHiddenAtStart];
  roomNumber_ = roomNumberOf(recordText(record, kRoomText));
  // The layout the factory relocated the record by: two shape lists, then
  // the two arrival-point lists.
  const GadgetListField* lists = gadgetRecordLayout(kGadgetBasecampDoor)->lists;
  // kind selects the layout's list and is also the shape kind handed to addShapes.
  for (std::int32_t kind = 0; kind < 2; ++kind) {
    const std::uint8_t* elements = nullptr;
    const std::uint32_t count = listAt(record, lists[kind], elements);
    addShapes(elements, count, kind);
  }
  // Offset and rotation are fixed here from the door's rotation at this moment, whereas
  // arrivalPosition1 and arrivalPosition2 add the door's position when they are called.
  readArrival(record, lists[2], arrivalOffset1_, arrivalRotation1_);
  readArrival(record, lists[3], arrivalOffset2_, arrivalRotation2_);
}

void GimmickBasecampDoor::readArrival(const std::uint8_t* record, const GadgetListField& list, Vector4& offset,
                                      Vector4& rotation) const {
  const std::uint8_t* elements = nullptr;
  // An empty list leaves both outputs untouched.
  if (listAt(record, list, elements) == 0) return;
  const Vector4 at = gadgetRecordValue<Vector4>(elements, 0);
  const Vector4 degrees = gadgetRecordValue<Vector4>(elements, 2 * 16);
  // The offset turns with the door's yaw; its height stays.
  const ovn::math::Matrix4 yaw = rotationMatrixInOrder({0.0f, getRotation().y, 0.0f, 0.0f}, 0);
  const Vector4 turned = ovn::math::transform3x3({at.x, 0.0f, at.z, 0.0f}, yaw);
  offset = {turned.x, at.y, turned.z, 0.0f};
  const Vector4 own = getRotation();
  rotation = {own.x + degrees.x * ovn::math::kDegreesToRadians, own.y + degrees.y * ovn::math::kDegreesToRadians,
              own.z + degrees.z * ovn::math::kDegreesToRadians, 0.0f};
}

bool GimmickBasecampDoor::query() {
  if (!GimmickGadgetBase::query()) return false;
  setUpPlacement();
  // For a door hidden at start enabled_ is 0, which makes execute return early.
  ready_ = enabled_ = hiddenAtStart_ == 0 ? 1 : 0;
  return true;
}

void GimmickBasecampDoor::execute(float dt) {
  if (isHalted() || !enabled_ || !areaActive_) return;
  GimmickGadgetBase::execute(dt);
}

void GimmickBasecampDoor::draw(float dt) {
  // Comes before the early return, so an inactive door still gets its area test on each draw.
  updateAreaTest();
  if (!isActive()) {
    stopAllEffects();
    return;
  }
  if (model_ && model_->isReady()) {
    model_->postUpdate(0, dt, 0);
    model_->draw(fadeDrawKey());
  }
}

bool GimmickBasecampDoor::isPlayerNear(const Vector4& position, const Vector4& rotation) const {
  const float dx = getPosition().x - position.x;
  const float dz = getPosition().z - position.z;
  const float distance = std::sqrt(dx * dx + dz * dz);
  // A player on the door's spot has no direction to it.
  if (!(distance < 2.0f * scale_.x) || distance <= 0.0f) return false;
  const Vector4 facing = rotationMatrixInOrder(rotation, 3).row[2];
  // dx and dz run from the player to the door, so for a level facing the quotient is the cosine
  // between them. kFacingCosine works out to 1 - 90 / 90 = 0: a door straight ahead gives 1 and
  // passes, one exactly sideways gives 0 and fails.
  return (dx * facing.x + dz * facing.z) / distance > kFacingCosine;
}

bool GimmickBasecampDoor::updatePlayerNear(const Vector4& position, const Vector4& rotation) {
  const std::uint8_t near = isPlayerNear(position, rotation) ? 1 : 0;
  // The flag starts at 0, so a player first seen far away causes no message.
  if (near == playerNear_) return false;
  playerNear_ = near;
  return true;
}

void GimmickBasecampDoor::notifyPlayerNear() const {
  message::appendData data;
  data.intsB.push(roomNumber_);
  data.pushBool(playerNear_ != 0);
  message::sendMessage({32, kCodeNear}, message::ROUTE_LOCAL, false, data);
}

void GimmickBasecampDoor::sendArrival(std::int32_t character, const Vector4& position, const Vector4& rotation) const {
  message::appendData data;
  data.pushInt(character);
  data.pushVector(position);
  data.pushVector(rotation);
  // This code lies in a range the door's own mask covers; onMessage has no case for it and ignores
  // it.
  message::sendMessage({0x200, kCodeCharacterPlace}, message::ROUTE_LOCAL, false, data);
}

void GimmickBasecampDoor::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case kCodeRoomEntry:
      // A missing room counts as room 0, a missing character as id 0.
      if (data.intsB.at(0) != roomNumber_) return;
      sendArrival(data.intsA.at(0), arrivalPosition1(), arrivalRotation1_);
      sendArrival(data.intsA.at(1), arrivalPosition2(), arrivalRotation2_);
      return;
    case kCodeStateBatch: {
      const ActorManager* actors = ActorManager::getInstance();
      ActorStateRecord state;
      // Without a state for this player the flag keeps its last value and nothing is sent.
      if (!actors || !actors->findPlayerState(state, data.intsB.at(0))) return;
      if (updatePlayerNear(state.position, state.rotation)) notifyPlayerNear();
      return;
    }
    default:
      return;
  }
}

}  // namespace vask
