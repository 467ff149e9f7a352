#pragma once
// BloodDrop: hit points given back to a hero in a visible way. Glowing drops
// burst out of a point, arc outwards, then home in on their hero and heal
// it when they arrive (or when their flight time runs out). Each hero owns
// one as a child task (tag "ADDBUF") with itself as owner; the hero's own
// code spawns the drops. The drops are effects that this task moves every
// frame (effect owner: this task); the task itself draws nothing.
//
// A drop heals by posting 180059 (category 0x200: float 0 the amount, int
// 0 the owner's name id), which the owner's message handler applies. A
// drop whose effect is not resident ends at its start and still heals; one
// whose owner has gone ends without a message; the owner dead or inactive
// ends every drop at once.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;

struct BloodDropParticle {
  enum State : std::int32_t { kEnded = 0, kWaiting = 1, kFlying = 2 };
  std::int32_t state = kWaiting;
  std::uint32_t effectId = 0;
  // The start delay while waiting; the flight time left while flying.
  float timer = 0.0f;
  ovn::math::Vector4 position;
  ovn::math::Vector4 direction{0.0f, 0.0f, 1.0f, 0.0f};  // unit
  ovn::math::Vector4 spare;
  float speed = 0.0f;         // metres a second
  float acceleration = 0.0f;  // metres a second squared
  std::uint32_t instanceId = 0;
  float homingDelay = 0.0f;  // seconds before the drop steers
  float amount = 0.0f;       // hit points it gives
};

class BloodDrop final : public ovn::TaskBase {
public:
  static constexpr const char* kTag = "ADDBUF";
  static constexpr const char* kTaskName = "BloodDrop";
  static constexpr std::int32_t kMessageCategory = 0x200;
  static constexpr std::int32_t kMessageHeal = 180059;
  static constexpr std::int32_t kMaxBurst = 20;
  static constexpr float kStartInterval = 0.016f;  // between the drops of a burst
  static constexpr float kFlightTime = 3.0f;
  static constexpr float kArrivalDistanceSq = 1.21f;

  explicit BloodDrop(ovn::TaskBase* parent);
  // Finishes every drop left (their amounts still reach a live owner).
  ~BloodDrop() override;

  // The hero the drops fly to and heal (its self handle).
  void setOwner(const ActorBase* actor);
  // min(count, 20) drops out of position, the i-th starting after i x
  // 0.016 s; together they give min(percent x count, capPercent) percent of
  // the owner's maximum hit points. Nothing without a live owner or with a
  // count of 0 or less.
  void spawnBurst(std::uint32_t effectId, std::int32_t count, const ovn::math::Vector4& position, float percent,
                  float capPercent);
  // One drop at once giving percent of the owner's maximum hit points.
  void spawnOne(std::uint32_t effectId, const ovn::math::Vector4& position, float percent);

  bool query() override { return true; }
  // Moves every drop; ends, heals with and removes those that are done.
  void postExecute(float dt) override;
  void draw(float) override {}

  const ovn::SimpleVector<BloodDropParticle>& getDrops() const { return drops_; }
  std::int32_t getBurstSize() const { return burstSize_; }

private:
  ActorBase* liveOwner() const;
  void add(std::uint32_t effectId, const ovn::math::Vector4& position, float delay, float amount);
  // Launches a waiting drop; false when its effect is not resident.
  bool start(BloodDropParticle& drop);
  // Moves a flying drop by dt; the squared distance left to the owner's
  // target point (99999 with dt 0, 0 without an owner).
  float move(BloodDropParticle& drop, float dt) const;
  // Posts the drop's heal while the owner is held, then stops its effect.
  void finish(const BloodDropParticle& drop) const;

  ovn::SimpleVector<BloodDropParticle> drops_;
  std::int32_t burstSize_ = 0;
  ovn::WeakHandle owner_;
  std::int32_t nextInstanceId_ = 11;
};

}  // namespace vask
