#pragma once
// MagicResidue: the glowing orbs a defeated enemy leaves. They rise, curve
// and fly to the player's hero (or to an attractor a stage gimmick placed)
// and fill one of the hero's gauges on arrival: the drive gauge ("MD"), or
// with the variant the ultimate gauge ("HG").
//
// The amount of an enemy's residue comes from the player's hero (its
// text-table row, residue grade, bonus and status effects); fractions are
// carried to the next defeat. A spawn of a whole amount below 3 makes that
// many orbs of 1, larger amounts two orbs of half each.
//
// Messages handled (category mask 545):
// - 5, 100001: every orb is collected at once (silently);
// - 53: an attractor: int 0 id, vector 0 position, float 0 radius, byte 0
//   enabled; a known id is updated, a new one added while fewer than 32;
// - 180090 / 180091 with int 0 the player's actor id: new orbs start from
//   the player's position of that moment / from their spawn point again.
// Messages sent: 54 (local) with (attractor id in the ints, amount in the
// floats) pairs for residue delivered to attractors; 220115 with 2 (intsA)
// and the whole amount collected (intsB), after a frame that collected orbs.
//
// One instance at a time, made with the battle's subsystems; the orbs move
// in the post-execute phase.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/instance_task.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

class StatusEffectBlock;

// What the residue asks of the player's hero (the hero implements it; the
// residue finds it as the game task's player).
class ResidueReceiver {
public:
  // The hero takes no residue: its drive-gauge gain is blocked.
  virtual bool isDriveGainBlocked() const = 0;
  // Bonus rate: an amount gains amount x bonus.
  virtual float residueBonus() const = 0;
  // The drive ("MD") and ultimate ("HG") gauges; force: gains while the
  // scene holds the actors too.
  virtual void addDriveGauge(float amount, bool force) = 0;
  virtual void addUltimateGauge(float amount, bool force) = 0;
  // The character whose text-table rows hold the residue rates, and its
  // grade, which picks the rows' column.
  virtual std::int32_t residueChara() const = 0;
  virtual std::int32_t grade() const = 0;
  // The hero's status-effect block, or null.
  virtual const StatusEffectBlock* residueEffects() const = 0;
  // The actor id the skill messages carry, and the hero's position.
  virtual std::uint32_t residueActorId() const = 0;
  virtual const ovn::math::Vector4& residuePosition() const = 0;
  // This machine drives the hero.
  virtual bool residueIsLocal() const = 0;

protected:
  ~ResidueReceiver() = default;
};

struct ResidueAttractor {
  std::uint8_t enabled = 0;
  std::int32_t id = 0;
  ovn::math::Vector4 position;
  float radius = 0.0f;
};

struct ResidueOrb {
  ovn::math::Vector4 position;
  float timer = 0.0f;        // rising: time left; flying: flight time
  float delay = 0.0f;        // seconds flying to the waypoint first
  std::int32_t attractorId = 0;  // 0: the player's hero
  ovn::math::Vector4 waypoint;
  ovn::math::Vector4 direction;  // unit
  float speed = 0.0f;            // units per second
  float acceleration = 0.0f;     // per second
  std::uint32_t effectId = 0;    // 0: none
  std::int32_t kind = 0;         // 1 to 5; 0 gives nothing
  std::int32_t state = 0;        // kRising, kFlying, kArrived
  float zigzagTimer = 0.0f;
  std::int32_t zigzagStep = 0;
  std::uint8_t toHgGauge = 0;
  std::int32_t value = 0;
  float amount = 0.0f;
};

class MagicResidue final : public ovn::InstanceTask<MagicResidue> {
public:
  static constexpr const char* kTag = "MagicResidue";
  static constexpr std::int32_t kCategoryMask = 545;
  static constexpr std::int32_t kMessageCollectAll = 5;
  static constexpr std::int32_t kMessageCollectAllEvent = 100001;
  static constexpr std::int32_t kMessageAttractor = 53;
  static constexpr std::int32_t kMessageFollow = 180090;
  static constexpr std::int32_t kMessageUnfollow = 180091;
  static constexpr std::int32_t kMessageDelivered = 54;
  static constexpr std::int32_t kMessageCollected = 220115;
  static constexpr std::uint32_t kMaxAttractors = 32;
  static constexpr float kMaxFlightTime = 10.0f;
  enum OrbState : std::int32_t { kRising = 0, kFlying = 1, kArrived = 2 };

  static MagicResidue* create(ovn::TaskBase* parent) { return createOnce(parent); }
  ~MagicResidue() override;

  // The residue of a defeated actor at position; kind 1 to 5, variant: to
  // the ultimate gauge.
  void spawn(const void* actor, const ovn::math::Vector4& position, std::int32_t kind, std::int32_t value,
             bool variant);
  // The gauge amount of one residue of kind for the player's hero (0
  // without one, and for kind 0).
  static float amountOf(std::int32_t kind, bool variant);
  void collectAll();

  void postExecute(float dt) override;
  void handleMessage(const message::messageData& message);

  const ovn::SimpleVector<ResidueOrb>& orbs() const { return orbs_; }
  float carry() const { return carry_; }
  std::uint32_t attractorCount() const { return attractorCount_; }
  const ResidueAttractor& attractor(std::uint32_t index) const { return attractors_[index]; }

private:
  friend class ovn::InstanceTask<MagicResidue>;
  explicit MagicResidue(ovn::TaskBase* parent);

  void update(float dt);
  ovn::math::Vector4 targetOf(const ResidueOrb& orb) const;
  void setWaypoint(ResidueOrb& orb, const ovn::math::Vector4& from) const;
  float move(ResidueOrb& orb, float dt) const;
  void steer(ResidueOrb& orb) const;
  // Delivers the orb's amount; the amount handed over.
  float collect(const ResidueOrb& orb, bool silent);
  // The index of the attractor of id, or -1.
  std::int32_t attractorIndex(std::int32_t id) const;

  ovn::SimpleVector<ResidueOrb> orbs_;
  std::int32_t effectSerial_ = 11;
  std::int32_t collectedCount_ = 0;
  std::int32_t collectedTotal_ = 0;
  std::int32_t mode_ = 0;
  float carry_ = 0.0f;
  ResidueAttractor attractors_[kMaxAttractors];
  std::uint32_t attractorCount_ = 0;
  std::uint8_t followPlayer_ = 0;
  ovn::math::Vector4 followPosition_;
  float showRate_ = 100.0f;
  float showAccumulator_ = 0.0f;
  message::MessageSubscription subscription_;
};

}  // namespace vask
