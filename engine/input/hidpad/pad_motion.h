#pragma once
// Motion calibration of a pad port: the factors that turn raw gyro and
// accelerometer words into radians per second and units of gravity, and the
// running estimator that moves the gyro bias towards the resting mean.
//
// Threads: everything here runs under the port table lock of its caller
// (pushSample, attachDevice); nothing locks by itself.

#include <cstdint>

namespace ovn::libpad {

struct PadCalibration;
struct PadPort;
struct PadRingEntry;
struct PadSample;

// Internal result: a gyro range of zero.
constexpr std::int32_t kCalibrationBadRange = static_cast<std::int32_t>(0x80010002u);

// All zero = disabled.
struct GyroBiasEstimator {
  static constexpr std::uint16_t kWindow = 250;

  std::int32_t enabled;
  float sensitivity[3];  // raw counts per degree per second
  float bias[3];         // raw counts
  std::int32_t use;      // bit 0: estimates are applied
  float step[3];         // largest bias change per window
  float threshold[3];    // largest spread of a resting window
  float factor;          // scales the thresholds when they are recomputed
  std::int32_t max[3];
  std::int32_t min[3];
  std::int32_t sum[3];
  std::uint16_t window;
  std::uint16_t count;

  // Stays cleared (disabled) when either rate is 0.
  void configure(std::int16_t biasX, std::int16_t biasY, std::int16_t biasZ, std::int16_t xPlus,
                 std::int16_t yPlus, std::int16_t zPlus, std::int16_t ratePlus, std::int16_t rateMinus);
  // Adds one raw sample; at the end of a resting window writes the new
  // bias to biasOut and returns 1, else 0.
  std::int32_t update(std::int32_t x, std::int32_t y, std::int32_t z, float biasOut[3]);
  void clear();

  // The steps of update, offered singly.
  void windowMean(float mean[3]) const;
  void spread(const float mean[3], float out[3]) const;
  float clampedStep(std::int32_t axis, const float mean[3]) const;
  void recomputeThresholds();
  void resetAccumulators();
  void setBias(const float value[3]);
};

// Per-port motion fields.
struct PadMotion {
  std::uint8_t calibrated;
  float gyroBias[3];
  float gyroScale[3];    // radians per second per raw count
  float accelOffset[3];  // raw word that maps to 0 g
  float accelScale[3];   // g per raw count
  std::int32_t sampleCount;
  float orientation[4];  // x, y, z, w; reset by warm-up, read by nothing
  GyroBiasEstimator estimator;
};

// Samples after binding that give the resting values.
constexpr std::int32_t kWarmUpSamples = 10;

// Fills the port's factors; kCalibrationBadRange (port untouched) when a
// gyro range is zero.
std::int32_t computeCalibration(PadPort& port, const PadCalibration& calibration);
// Writes angular velocity, acceleration and orientation of the ring entry
// for one sample.
void applyMotionCalibration(PadPort& port, PadRingEntry& entry, const PadSample& sample);

}  // namespace ovn::libpad
