#pragma once
// HeroStatus: the status of a hero, constructed with the hero as owner.
//
// Least form: the character status, the four gauges (0 drive, 1 guard,
// 2 ultimate, 3 damage) and the online battle's two counters (heroes this
// one defeated, times it was defeated; at most 99 each, raised by the
// hero's code); experience, combo and the other kill counts join with the
// hero status's own work.
//
// Threads: the owner's (the task tree's).

#include "game/chara/status/chara_status.h"

namespace vask {

class HeroStatus : public CharaStatus {
public:
  static constexpr std::int32_t kGaugeDrive = 0;
  static constexpr std::int32_t kGaugeGuard = 1;
  static constexpr std::int32_t kGaugeUltimate = 2;
  static constexpr std::int32_t kGaugeDamage = 3;
  static constexpr std::int32_t kGaugeCount = 4;

  explicit HeroStatus(StatusOwner* owner) : CharaStatus(owner) {}

  // Gauges outside 0 to 3 read 0 and ignore writes.
  float gauge(std::int32_t index) const { return validGauge(index) ? gauges_[index] : 0.0f; }
  void setGauge(std::int32_t index, float value) {
    if (validGauge(index)) gauges_[index] = value;
  }

  static constexpr std::uint8_t kNetCountCap = 99;
  std::uint8_t netKills() const { return netKills_; }
  std::uint8_t netDeaths() const { return netDeaths_; }
  void setNetKills(std::uint8_t count) { netKills_ = count < kNetCountCap ? count : kNetCountCap; }
  void setNetDeaths(std::uint8_t count) { netDeaths_ = count < kNetCountCap ? count : kNetCountCap; }

private:
  static bool validGauge(std::int32_t index) { return index >= 0 && index < kGaugeCount; }
  float gauges_[kGaugeCount] = {};
  std::uint8_t netKills_ = 0;
  std::uint8_t netDeaths_ = 0;
};

}  // namespace vask
