#pragma once
// HeroStatus: the status of a hero, constructed with the hero as owner.
//
// Least form: the character status, the four gauges (0 drive, 1 guard,
// 2 ultimate, 3 damage; each a value, a maximum and a base maximum) with
// their gains, and the online battle's two counters (heroes this one
// defeated, times it was defeated; at most 99 each, raised by the hero's
// code); experience, combo, the gauges' own per-frame refill and drain and
// the other kill counts join with the hero status's own work.
//
// Threads: the owner's (the task tree's).

#include "game/chara/status/chara_status.h"

namespace vask {

// What the gauges ask of the hero that owns them.
class HeroGaugeOwner {
public:
  // The gain and loss factors of the drive and ultimate gauges.
  struct GaugeRates {
    float driveGain = 1.0f;
    float driveLoss = 1.0f;
    float ultimateGain = 1.0f;
    float ultimateLoss = 1.0f;
  };
  virtual GaugeRates gaugeRates() const = 0;
  // The parameter block in use (0 normal, 1 the second form).
  virtual std::int32_t getForm() const = 0;
  virtual bool gaugeOwnerNetworkDriven() const = 0;
  // The game's current player character.
  virtual bool gaugeOwnerIsPlayer() const = 0;
  // Drive-gauge change per second in the second form (0 or negative).
  virtual float formGaugeDrain() const = 0;

protected:
  ~HeroGaugeOwner() = default;
};

class HeroStatus : public CharaStatus {
public:
  static constexpr std::int32_t kGaugeDrive = 0;
  static constexpr std::int32_t kGaugeGuard = 1;
  static constexpr std::int32_t kGaugeUltimate = 2;
  static constexpr std::int32_t kGaugeDamage = 3;
  static constexpr std::int32_t kGaugeCount = 4;

  // addGauge's results.
  static constexpr std::int32_t kGaugeChanged = 0;
  static constexpr std::int32_t kGaugeEmptied = 1;
  static constexpr std::int32_t kGaugeFilled = 2;
  // The maximum of every gauge until the hero's data sets it.
  static constexpr float kDefaultGaugeMax = 100.0f;
  static constexpr std::int32_t kMessageDriveGaugeFull = 180101;

  struct Gauge {
    float value = 0.0f;
    float max = kDefaultGaugeMax;
    float baseMax = kDefaultGaugeMax;
  };

  explicit HeroStatus(StatusOwner* owner, HeroGaugeOwner* gaugeOwner = nullptr)
      : CharaStatus(owner), gaugeOwner_(gaugeOwner) {}

  // The ailments, then, in the owner's second form, the drive gauge's
  // drain. The other gauges' refill and drain come with the status's
  // own work.
  void update(float dt) override;

  // Gauges outside 0 to 3 read 0 and ignore writes.
  float gauge(std::int32_t index) const { return validGauge(index) ? gauges_[index].value : 0.0f; }
  float gaugeMax(std::int32_t index) const { return validGauge(index) ? gauges_[index].max : 0.0f; }
  // The value as given (no clamping).
  void setGauge(std::int32_t index, float value) {
    if (validGauge(index)) gauges_[index].value = value;
  }
  // The maximum and base maximum; the value is held to the new maximum.
  void setGaugeMax(std::int32_t index, float max);
  // Adds amount to the gauge, clamped to 0..maximum: 2 when it reached the
  // maximum from below, 1 when it ended at 0 or below, 0 otherwise (also
  // for an unknown gauge). The owner's gain and loss rates scale the drive
  // and ultimate gauges; a network-driven owner in its second form gains
  // nothing on the drive gauge.
  std::int32_t addGauge(std::int32_t index, float amount);
  // The value = the maximum; for the drive gauge of the player's hero also
  // posts 180101 (no data).
  void fillGauge(std::int32_t index);

  static constexpr std::uint8_t kNetCountCap = 99;
  std::uint8_t netKills() const { return netKills_; }
  std::uint8_t netDeaths() const { return netDeaths_; }
  void setNetKills(std::uint8_t count) { netKills_ = count < kNetCountCap ? count : kNetCountCap; }
  void setNetDeaths(std::uint8_t count) { netDeaths_ = count < kNetCountCap ? count : kNetCountCap; }

  // The experience (the hero keeps it within 0 to 99,999,999).
  std::int32_t getExp() const override { return experience_; }
  std::int32_t getExperience() const { return experience_; }
  void setExperience(std::int32_t value) { experience_ = value; }

private:
  static bool validGauge(std::int32_t index) { return index >= 0 && index < kGaugeCount; }
  HeroGaugeOwner* gaugeOwner_ = nullptr;
  Gauge gauges_[kGaugeCount];
  std::uint8_t netKills_ = 0;
  std::uint8_t netDeaths_ = 0;
  std::int32_t experience_ = 0;
};

}  // namespace vask
