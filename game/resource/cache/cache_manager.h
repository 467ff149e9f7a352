#pragma once
// CacheManager: keeps the characters the player is about to use loaded in
// memory. It owns one cache controller per purpose as its child tasks
// (player, support heroes, stage actors, multiplayer actors, stage areas,
// and a sixth slot it leaves empty), forwards selection changes to them,
// tells them to drop their caches and answers whether any still loads. It
// hears the player's and the support heroes' selections as messages 96 and
// 97 of category 1.
//
// The game task creates it at start-up; its own phases do nothing.
//
// Threads: the task tree's thread (messages are delivered there too).

#include <cstdint>
#include <memory>

#include "engine/app/task_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class CacheController;
class MultiActorCacheController;
class UserSlotData;
struct UserOptions;

class CacheManager : public ovn::TaskBase {
public:
  static constexpr std::uint64_t kControllerCount = 6;
  static constexpr std::int32_t kMessageCategory = 1;
  static constexpr std::int32_t kMessageSetHero = 96;
  static constexpr std::int32_t kMessageSetHeroes = 97;

  // Creates the manager under parent (tag "CacheManager") unless it exists
  // or parent is null; returns the instance (null without one). The five
  // controllers are created in order, then the actor manager's cache
  // container (when it exists) is enabled.
  static CacheManager* createInstance(ovn::TaskBase* parent);
  static CacheManager* getInstance();

  ~CacheManager() override;

  // True at the first controller that still loads.
  bool isAnyCaching() const;
  void clearAll();
  void updateFromUserData(const UserOptions& options, const UserSlotData& userData);
  // onStageChanged (value) on every controller.
  void notifyAll(std::int32_t value);
  void setHeroAll(std::int32_t heroId, std::int32_t costume);
  void setHeroesAll(std::int32_t heroA, std::int32_t costumeA, std::int32_t heroB, std::int32_t costumeB);
  // clear on the sixth slot, which the manager never fills.
  void clearSixth();
  // Forwarded to the multiplayer controller.
  void setMultiHero(std::int32_t playerIndex, std::int32_t heroId, std::int32_t costume);
  void clearMulti();
  void setMultiValue(std::int32_t value);

  // Category 1 messages: 96 sets the player's hero (hero from the second
  // int list, costume from the first), 97 the two support heroes (first
  // and second values of the same lists); missing values read 0.
  void onMessage(const message::messageData& message);

  std::uint64_t controllerCount() const { return controllerCount_; }
  // Slot index 0 to 5; null for an empty slot or an index out of range.
  CacheController* controller(std::uint64_t index) const;

private:
  explicit CacheManager(ovn::TaskBase* parent);
  MultiActorCacheController* multi() const;

  std::uint64_t controllerCount_ = kControllerCount;
  CacheController* controllers_[kControllerCount] = {};
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
