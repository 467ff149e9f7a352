#pragma once
// CameraEffect: the screen-attached particle effects that status effects,
// skills and scripts ask for by message. An effect that already runs is
// counted rather than played twice, so several holders share one visible
// instance; the stop that releases the last holder ends it. A request may
// give a lifetime, after which its holders are released one a time.
//
// Messages (category mask 545):
// - 180088 start: int 0 name id; second list: 0 tag, 1 play flags (0x10000:
//   no second holder); floats: 0 lifetime in seconds (0 or less: until
//   stopped);
// - 180089 stop: int 0 name id; byte 0 immediate: the last holder's stop
//   lets the instance's live particles expire (otherwise, as when a
//   lifetime runs out, the instance goes at once).
//
// While the battle's effects are hidden (effects_hidden.h) the instances
// are hidden too and their lifetimes stand still.
//
// One instance at a time, made with the battle's subsystems.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/instance_task.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_vector.h"

namespace vask {

struct CameraEffectEntry {
  std::uint32_t effectIndex = 0;  // in its resident container
  std::int32_t instanceId = 0;    // the instance's id under the manager
  std::int32_t tag = 0;           // given with the request; not read
  std::uint32_t nameId = 0;       // the effect's name id: the key
  std::int32_t refCount = 0;      // holders
  std::uint8_t hidden = 0;
  float lifetime = 0.0f;  // seconds; 0 or less: until stopped
};

class CameraEffect final : public ovn::InstanceTask<CameraEffect> {
public:
  static constexpr const char* kTag = "CameraEffect";
  static constexpr std::int32_t kCategoryMask = 545;
  static constexpr std::int32_t kMessageStart = 180088;
  static constexpr std::int32_t kMessageStop = 180089;
  // Play flag of a start: an effect already running gains no holder.
  static constexpr std::uint32_t kFlagSingleHolder = 0x10000;
  static constexpr std::int32_t kSerialStep = 16;

  static CameraEffect* create(ovn::TaskBase* parent) { return createOnce(parent); }
  ~CameraEffect() override;

  // True when a new instance started; false when the effect runs already
  // (one holder more unless flags has kFlagSingleHolder) or is not
  // resident.
  bool start(std::uint32_t nameId, std::int32_t tag, std::uint32_t flags, float lifetime);
  // One holder less for the first entry of nameId; the last one ends its
  // instance. Unknown ids are ignored.
  void stop(std::uint32_t nameId, bool immediate);

  void postExecute(float dt) override;
  void handleMessage(const message::messageData& message);

  const ovn::SimpleVector<CameraEffectEntry>& entries() const { return entries_; }

private:
  friend class ovn::InstanceTask<CameraEffect>;
  friend struct CameraEffectSerialAccess;  // tests: the wrap of the serial
  explicit CameraEffect(ovn::TaskBase* parent);

  void update(float dt);
  // Un-hides and stops the entry's instance (soft: its live particles
  // expire), then erases the entry.
  void end(std::uint32_t index, bool soft);

  ovn::SimpleVector<CameraEffectEntry> entries_;
  // The last instance id handed out; unsigned so that it wraps, and 0 is
  // skipped.
  std::uint32_t serial_ = 0;
  message::MessageSubscription subscription_;
};

}  // namespace vask
