#pragma once
// goldDropManager: the gold showers of territory events. When the territory
// rules announce an event (message 80020) for the area the local player
// stands in, it drops the stage's share of gold pieces around the player in
// bursts of 5 to 15 every 0 to 0.1 s, each burst one drop request (message
// 55) to the item drop manager, which spawns the pieces as bouncing boxes.
// The tier of the shower (gold kinds 18, 19, 20, 40) is drawn from the
// item database's tier chances of the stage's row.
//
// One instance per offline battle stage, created by the battle scene's
// set-up; the instance pointer is cleared by the destructor.
//
// Threads: the task tree's thread (execute, message dispatch).

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"

namespace vask {

class goldDropManager final : public ovn::TaskBase {
public:
  static constexpr const char* kTag = "goldDropManager";
  static constexpr std::int32_t kShowerCode = 80020;
  static constexpr std::int32_t kGoldKinds[4] = {18, 19, 20, 40};

  // The instance under parent unless one exists; null without a parent.
  static goldDropManager* createInstance(ovn::TaskBase* parent);
  static goldDropManager* getInstance() { return instance_; }
  ~goldDropManager() override;

  bool query() override { return true; }
  // The bursts of the running shower.
  void execute(float dt) override;
  void draw(float) override {}

  // 80020 for the player's area starts a shower with the running stage's
  // gold row (0, which has no gold, without a battle).
  void onMessage(const message::messageData& message);
  // A new shower in areaId with the tier chances of gold row tableRow
  // (counted from 1); needs the player.
  void startShower(std::int32_t areaId, std::int32_t tableRow);

  std::int32_t remaining() const { return remaining_; }
  std::int32_t tier() const { return tier_; }
  std::int32_t areaId() const { return areaId_; }

private:
  explicit goldDropManager(ovn::TaskBase* parent);
  goldDropManager(const goldDropManager&) = delete;
  goldDropManager& operator=(const goldDropManager&) = delete;

  void dropBurst();

  static inline goldDropManager* instance_ = nullptr;

  std::int32_t remaining_ = 0;  // pieces still to drop; 0 idle
  std::int32_t tableRow_ = 0;
  float dropHeight_ = 0.0f;
  std::int32_t areaId_ = -1;
  std::int32_t tier_ = 0;
  message::MessageSubscription subscription_;
  float timer_ = 0.0f;  // seconds to the next burst
  float scatter_ = 5.0f;
  std::int32_t burstMin_ = 5;
  std::int32_t burstMax_ = 15;
};

}  // namespace vask
