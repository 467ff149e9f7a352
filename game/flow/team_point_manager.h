#pragma once
// TeamPointManager: the clock of an online battle. It counts the elapsed
// time up to the match's time limit (0: no limit, the clock counts up for
// ever), shows it on the match clock gauge (the online battle services),
// warns five seconds before the end and announces the end; the host keeps
// the other members' clocks in step with one-time packet 13 once a second
// (8 bytes: f32 elapsed, u32 time limit), which the others take only from
// the host, whole, with a finite elapsed time not below 0.
//
// Messages (mask 2081): 220060 starts the clock (the stage rules post it
// when the battle starts); 220073 ends a limited clock at its next advance;
// 1 closes the gauge; 100015 and 180008 hide it, 100016 and 180010 show it.
// Sent: {2048, 220061} with L0 [5] once, five seconds before the limit;
// {1, 35} once when the limit is reached (routing 1 on the host, else 2),
// both only while a network battle runs.
//
// The task is named "PlayerInfoManager" and allocated under the tag
// "SymbolChatManager", as the online battle's panel is.
//
// Threads: the task tree's thread only.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"

namespace vask {

class TeamPointManager : public ovn::TaskBase {
public:
  static constexpr std::int32_t kCategoryMask = 2081;
  static constexpr std::uint32_t kPacketSize = 8;
  static constexpr float kSyncInterval = 1.0f;
  static constexpr float kWarningSeconds = 5.0f;

  // States.
  static constexpr std::int32_t kHidden = 0;
  static constexpr std::int32_t kOpening = 1;
  static constexpr std::int32_t kRunning = 2;
  static constexpr std::int32_t kClosing = 3;

  // Creates the instance under parent with the match's time limit in
  // seconds unless one exists; returns the instance (null without a parent).
  static TeamPointManager* create(ovn::TaskBase* parent, std::uint32_t timeLimit);
  static TeamPointManager* getInstance();
  ~TeamPointManager() override;

  float elapsed() const { return elapsed_; }
  std::uint32_t timeLimit() const { return timeLimit_; }
  std::int32_t state() const { return state_; }
  bool shown() const { return shown_; }
  bool visible() const { return visible_; }
  bool timeUpSent() const { return timeUpSent_; }
  bool warned() const { return warned_; }
  // The team that holds the area point, -1 while none does; the area
  // gauge reads it on the members that do not host.
  std::int32_t holderTeam() const { return holderTeam_; }
  void setHolderTeam(std::int32_t team) { holderTeam_ = team; }

  // A received clock packet; false (nothing changed) unless sender hosts
  // the session and the payload is whole and sound.
  bool applyClock(std::int32_t sender, const void* payload, std::uint32_t length);

  bool query() override;
  void execute(float dt) override;
  void executePaused(float dt) override;
  void onMessage(const message::messageData& message);

private:
  TeamPointManager(ovn::TaskBase* parent, std::uint32_t timeLimit);

  // The clock sync and the gauge's time, paused or not.
  void syncAndShow(float dt);
  void advance(float dt);

  std::int32_t loadState_ = 0;
  std::int32_t state_ = kHidden;
  float syncAccumulator_ = 0.0f;
  float elapsed_ = 0.0f;
  std::uint32_t timeLimit_ = 0;
  bool shown_ = false;
  bool visible_ = true;
  bool running_ = true;
  bool timeUpSent_ = false;
  bool forceEnd_ = false;
  bool warned_ = false;
  std::int32_t holderTeam_ = -1;
  message::MessageSubscription subscription_;
};

}  // namespace vask
