#pragma once
// The enemy manager's tuning record and the EQS record of a minion.
//
// EnemyUnitParam: 156 four-byte values, each of a fixed type (an integer or a
// float), addressed by index. The manager fills the defaults when it is made
// and replaces a few from the minion config table once its files are in;
// every other part of the enemy side reads them by index or through the
// named getters below.
//
// EqsParam: the 17 values of one MINION_EQS row (the environment queries'
// ranges and weights); values 4 and 11 are integers, the others floats.
//
// Threads: the task tree's thread.

#include <array>
#include <cstdint>
#include <cstring>

namespace vask {

// A fixed count of four-byte values, each read as the type its index holds.
template <std::size_t N>
class FourByteValues {
public:
  static constexpr std::int32_t kCount = static_cast<std::int32_t>(N);

  // 0 outside 0 to kCount - 1.
  std::int32_t getInt(std::int32_t index) const {
    std::int32_t value = 0;
    if (index >= 0 && index < kCount) std::memcpy(&value, &bits_[index], sizeof value);
    return value;
  }
  float getFloat(std::int32_t index) const {
    float value = 0.0f;
    if (index >= 0 && index < kCount) std::memcpy(&value, &bits_[index], sizeof value);
    return value;
  }
  // Ignored outside 0 to kCount - 1.
  void setInt(std::int32_t index, std::int32_t value) {
    if (index >= 0 && index < kCount) std::memcpy(&bits_[index], &value, sizeof value);
  }
  void setFloat(std::int32_t index, float value) {
    if (index >= 0 && index < kCount) std::memcpy(&bits_[index], &value, sizeof value);
  }

private:
  std::array<std::uint32_t, N> bits_{};
};

class EnemyUnitParam : public FourByteValues<156> {
public:
  // The defaults; values 31 to 33 (the show limit and the two member
  // budgets) are lower while an online session is active.
  void setDefaults(bool online);

  std::int32_t engageSlots() const { return getInt(0); }
  std::int32_t quadTreeDepth() const { return getInt(1); }
  std::int32_t guardMembers() const { return getInt(13); }
  std::int32_t escortMembers() const { return getInt(14); }
  std::int32_t guardVariant() const { return getInt(16); }
  std::int32_t escortVariant() const { return getInt(17); }
  float engageInterval() const { return getFloat(22); }
  float respawnDelayMax() const { return getFloat(25); }
  std::int32_t respawnCrowdLow() const { return getInt(26); }
  std::int32_t respawnCrowdHigh() const { return getInt(27); }
  std::int32_t setupBudgetMs() const { return getInt(35); }
  float cullingInterval() const { return getFloat(43); }
  float pointReserveRadiusSq() const { return getFloat(136); }
};

class EqsParam : public FourByteValues<17> {
public:
  // Values 0 to 14 at their defaults; 15 and 16 keep what they held.
  void setDefaults();
};

}  // namespace vask
