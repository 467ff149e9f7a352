#pragma once
// slowEffect: the slow-motion requests sent by message, and the game timer's
// slow-down that they drive. While any request runs, the timer's slow-down
// is active with the smallest requested scale as its floor; when the last
// one ends, the slow-down is switched off and the timer climbs back at its
// own rate.
//
// Messages (category mask 33):
// - 74 request: int 0 id, float 0 scale, float 1 seconds (0: until ended);
//   a known id takes the new scale and time;
// - 75 end: int 0 id; id 0 ends every request;
// - 100001 suspend: switches the slow-down off at once and stops the
//   requests' clocks; 100005 resumes them.
//
// One instance at a time, made with the battle's subsystems.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/instance_task.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_vector.h"

namespace vask {

struct SlowRequest {
  std::int32_t id = 0;
  float timeLeft = 0.0f;  // seconds; 0 or less never runs out
  float scale = 0.0f;
};

class slowEffect final : public ovn::InstanceTask<slowEffect> {
public:
  static constexpr const char* kTag = "slowEffect";
  static constexpr std::int32_t kCategoryMask = 33;
  static constexpr std::int32_t kMessageRequest = 74;
  static constexpr std::int32_t kMessageEnd = 75;
  static constexpr std::int32_t kMessageSuspend = 100001;
  static constexpr std::int32_t kMessageResume = 100005;

  static slowEffect* create(ovn::TaskBase* parent) { return createOnce(parent); }
  ~slowEffect() override;

  void execute(float dt) override;
  void handleMessage(const message::messageData& message);

  const ovn::SimpleVector<SlowRequest>& requests() const { return requests_; }
  bool suspended() const { return suspended_ != 0; }

private:
  friend class ovn::InstanceTask<slowEffect>;
  explicit slowEffect(ovn::TaskBase* parent);

  void update(float dt);

  ovn::SimpleVector<SlowRequest> requests_;
  std::uint8_t suspended_ = 0;
  message::MessageSubscription subscription_;
};

}  // namespace vask
