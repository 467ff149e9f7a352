#pragma once
// BasecampTask: the home-base scene, a stage scene started from a
// BasecampSequenceParam. One instance at a time.
//
// The scene and its instance, and what it keeps of its
// parameter (the stage scene's part and the set of the battle that follows
// the visit), and which room's door the player stands before, as the doors
// report it (100050 {intsB: room; bools: near}). Its child, the talk
// sequencer (Event2DManager), plays the talks the home base's screens post.
// It loads at once and then waits: the home base has no population or
// menus.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <memory>

#include "engine/core/simple_string.h"
#include "game/flow/stage_sequence_base.h"

namespace vask {

class BasecampSequenceParam;

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class BasecampTask final : public StageSequenceBase {
public:
  // Allocates the scene (tag "BasecampTask") under parent; null without
  // one.
  static BasecampTask* createInstance(ovn::TaskBase* parent, const BasecampSequenceParam& param);
  static BasecampTask* getInstance();
  ~BasecampTask() override;

  static constexpr std::int32_t kCodeDoorNear = 100050;
  static constexpr std::int32_t kRoomCount = 3;

  const ovn::SimpleString& getBattleSetName() const { return battleSetName_; }
  // The last report of the door of room (0 to 2): the player stands before
  // it. False for any other room.
  bool isPlayerNearRoom(std::int32_t room) const;

private:
  BasecampTask(ovn::TaskBase* parent, const BasecampSequenceParam& param);
  void onMessage(const message::messageData& message);

  ovn::SimpleString battleSetName_;
  std::uint8_t roomNear_[kRoomCount] = {};
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
