#pragma once
// GimmickBasecampDoor: a door of the home base that leads to one of its
// rooms. It has a model and collision shapes like any gadget and two duties:
//
// - From each actor-state batch (180118) it tells the home-base task
//   whether the player stands in front of it (within twice the placement's
//   size x, horizontally, with the door in the front half of the player's
//   facing): 100050 {intsB: room; bools: near}, sent only when the answer
//   changed.
// - When the home-base task moves the player's two characters into a room
//   (40080 {intsB: room; intsA: first, second character}), the door of that
//   room places them at its two arrival points (180016 each).
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>

#include "engine/core/vector_math.h"
#include "game/stage/gadget/gimmick_gadget_base.h"

namespace vask {

struct GadgetListField;

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class GimmickBasecampDoor : public GimmickGadgetBase {
public:
  static constexpr std::int32_t kCodeRoomEntry = 40080;
  static constexpr std::int32_t kCodeNear = 100050;
  static constexpr std::int32_t kCodeCharacterPlace = 180016;
  static constexpr std::int32_t kCodeStateBatch = 180118;
  // Categories 40,000-59,999 and 180,000-199,999.
  static constexpr std::int32_t kCategoryMask = 0x204;
  static constexpr std::int32_t kNoRoom = -1;

  // Record fields (160 bytes; texts relocated to pointers) after the head
  // and the four lists of the kind's layout (two shape lists, two
  // arrival-point lists of 48-byte elements: offset, a vector not used,
  // rotation in degrees): the label, the hidden-at-start byte and the room.
  static constexpr std::uint32_t kLabelText = 128;
  static constexpr std::uint32_t kHiddenAtStart = 136;
  static constexpr std::uint32_t kRoomText = 144;

  // "NO_ROOM" -1, "MASTER_ROOM" 0, "MEETING_ROOM" 1, "SARVANT_ROOM" 2; an
  // empty or unknown name -1.
  static std::int32_t roomNumberOf(const char* name);

  // Reads the placement record; a null record names nothing and leaves the
  // door at the origin in no room.
  GimmickBasecampDoor(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                      const std::uint8_t* record, std::uint32_t dataId);
  ~GimmickBasecampDoor() override;

  // The base's loading, then the placement: shown and ready unless hidden
  // at start.
  bool query() override;
  // The base's, while gadgets are not halted and the door is enabled in an
  // active area.
  void execute(float dt) override;
  // The area test; the model's frame while active, else its effects stop.
  void draw(float dt) override;

  void onMessage(const message::messageData& message);

  // A player at position facing rotation stands in front of the door.
  bool isPlayerNear(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation) const;
  // Stores the approach test; true when the flag changed.
  bool updatePlayerNear(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation);
  // Tells the home-base task the current flag (100050).
  void notifyPlayerNear() const;

  ovn::math::Vector4 arrivalPosition1() const { return getPosition() + arrivalOffset1_; }
  ovn::math::Vector4 arrivalPosition2() const { return getPosition() + arrivalOffset2_; }
  const ovn::math::Vector4& arrivalRotation1() const { return arrivalRotation1_; }
  const ovn::math::Vector4& arrivalRotation2() const { return arrivalRotation2_; }
  std::int32_t roomNumber() const { return roomNumber_; }
  bool playerNear() const { return playerNear_ != 0; }

private:
  void readRecord(const std::uint8_t* record);
  // The first element of an arrival list, when it has one: the offset
  // turned by the door's yaw (height kept), the rotation added to the door's.
  void readArrival(const std::uint8_t* record, const GadgetListField& list, ovn::math::Vector4& offset,
                   ovn::math::Vector4& rotation) const;
  void sendArrival(std::int32_t character, const ovn::math::Vector4& position,
                   const ovn::math::Vector4& rotation) const;

  std::unique_ptr<message::MessageSubscription> subscription_;
  std::int32_t roomNumber_ = kNoRoom;
  std::uint8_t playerNear_ = 0;
  ovn::math::Vector4 arrivalOffset1_;
  ovn::math::Vector4 arrivalRotation1_;
  ovn::math::Vector4 arrivalOffset2_;
  ovn::math::Vector4 arrivalRotation2_;
};

}  // namespace vask
