#pragma once
// masterEffect: the marker effect on the master (a hero-category actor of a
// master character id) while the master is in play in the player's stage
// area, and the areas the stage gadgets report, which the master's wait
// state learns about. The battle scene creates the one instance as its
// child when it starts.
//
// Messages (category mask 0x400): 200094 from the gadgets: int 0 the
// operation, int 1 an area id (0 when missing). Operation 7 lists the area
// (once), 8 unlists it; others are ignored.
//
// Every frame (post-execute), while the master and the player's actor are
// in play: the wait state's work record (state id 3) learns whether the
// master's area is listed (a change raises its one-shot request), and when
// both stand in the same area the marker ("xg_com_211_04", added-effect
// kind 23) is kept on the master. In every other case the marker goes.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/instance_task.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

// The work record of the master's wait state (getWork of state id 3).
struct MasterWaitWork {
  // A one-shot effect request; raised when the battle flag changes.
  bool oneShot = false;
  // The master's area is one the gadgets listed: the battle stance.
  bool battle = false;
  ovn::math::Vector4 shake;
};

class masterEffect final : public ovn::InstanceTask<masterEffect> {
public:
  static constexpr const char* kTag = "masterEffect";
  static constexpr std::int32_t kCategoryMask = 0x400;
  static constexpr std::int32_t kMessageGadgetArea = 200094;
  static constexpr std::int32_t kOperationAdd = 7;
  static constexpr std::int32_t kOperationRemove = 8;
  static constexpr std::int32_t kMarkerKind = 23;
  static constexpr const char* kMarkerEffect = "xg_com_211_04";
  static constexpr std::uint32_t kWaitStateId = 3;

  static masterEffect* create(ovn::TaskBase* parent) { return createOnce(parent); }
  ~masterEffect() override;

  void handleMessage(const message::messageData& message);
  void postExecute(float dt) override;

  // In insertion order, each once.
  const ovn::SimpleVector<std::int32_t>& getListedAreas() const { return areas_; }
  bool isListed(std::int32_t areaId) const;

private:
  friend class ovn::InstanceTask<masterEffect>;
  explicit masterEffect(ovn::TaskBase* parent);

  ovn::SimpleVector<std::int32_t> areas_;
  message::MessageSubscription subscription_;
};

}  // namespace vask
