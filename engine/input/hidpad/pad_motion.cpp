/*
 * Turns raw gyro and accelerometer samples into calibrated values and follows the slow drift of
 * the gyro's zero point. computeCalibration derives offsets and scales from the device's
 * calibration record, and applyMotionCalibration uses them on each sample once the warm-up is
 * over. With bias tracking on, each sample also feeds the estimator, which hands back a new bias
 * after a full window in which the pad lay still.
 */
#include "engine/input/hidpad/pad_motion.h"

#include <cmath>
#include <cstring>

#include "engine/core/vector_math.h"
#include "engine/input/hidpad/pad_port.h"
#include "engine/input/hidpad/pad_reports.h"

namespace ovn::libpad {
namespace {

using ovn::math::kDegreesToRadians;

void setVector(float* out, float x, float y, float z) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

void setIdentity(float q[4]) {
  q[0] = q[1] = q[2] = 0.0f;
  q[3] = 1.0f;
}

}  // namespace

// ---------------------------------------------------------------- estimator

void GyroBiasEstimator::configure(std::int16_t biasX, std::int16_t biasY, std::int16_t biasZ, std::int16_t xPlus,
                                  std::int16_t yPlus, std::int16_t zPlus, std::int16_t ratePlus,
                                  std::int16_t rateMinus) {
  // ratePlus is the divisor below; when either rate is 0 the estimator is left as it was.
  if (ratePlus == 0 || rateMinus == 0) return;
  enabled = 1;
  use = 1;
  setVector(bias, static_cast<float>(biasX), static_cast<float>(biasY), static_cast<float>(biasZ));
  window = kWindow;
  factor = 1.0f;
  const float rate = ratePlus;
  // Counts per unit of rate: with xPlus 8010, biasX 10 and ratePlus 500 this is 8000 / 500 = 16,
  // so step becomes 96 and threshold 512.
  sensitivity[0] = std::fabs(static_cast<float>(xPlus) - biasX) / rate;
  sensitivity[1] = std::fabs(static_cast<float>(yPlus) - biasY) / rate;
  sensitivity[2] = std::fabs(static_cast<float>(zPlus) - biasZ) / rate;
  for (int i = 0; i < 3; ++i) {
    step[i] = 6.0f * sensitivity[i];
    threshold[i] = 2.0f * sensitivity[i] * sensitivity[i];
  }
}

std::int32_t GyroBiasEstimator::update(std::int32_t x, std::int32_t y, std::int32_t z, float biasOut[3]) {
  if (!enabled) return 0;
  const std::int32_t value[3] = {x, y, z};
  ++count;
  for (int i = 0; i < 3; ++i) {
    sum[i] += value[i];
    // The first sample sets both ends; the zeros left by the reset would otherwise count as a
    // reading.
    if (count == 1) {
      min[i] = max[i] = value[i];
    } else {
      if (value[i] < min[i]) min[i] = value[i];
      if (value[i] > max[i]) max[i] = value[i];
    }
  }
  if (count != window) return 0;

  float mean[3];
  float spreads[3];
  windowMean(mean);
  spread(mean, spreads);
  std::int32_t result = 0;
  // All three axes must be quiet. Samples that reach one sensitivity to either side of the mean
  // give exactly the threshold and already fail, as the test is strict.
  if (spreads[0] < threshold[0] && spreads[1] < threshold[1] && spreads[2] < threshold[2] && (use & 1)) {
    float moved[3];
    for (int i = 0; i < 3; ++i) moved[i] = bias[i] - clampedStep(i, mean);
    setBias(moved);
    std::memcpy(biasOut, bias, sizeof(bias));
    result = 1;
  }
  // Also done after a window that was refused, so windows never overlap.
  resetAccumulators();
  return result;
}

// This clears enabled as well, so update does nothing until configure has run again.
void GyroBiasEstimator::clear() { std::memset(this, 0, sizeof(*this)); }

void GyroBiasEstimator::windowMean(float mean[3]) const {
  for (int i = 0; i < 3; ++i) mean[i] = count ? static_cast<float>(sum[i]) / count : 0.0f;
}

void GyroBiasEstimator::spread(const float mean[3], float out[3]) const {
  for (int i = 0; i < 3; ++i) {
    const float low = mean[i] - static_cast<float>(min[i]);
    const float high = static_cast<float>(max[i]) - mean[i];
    out[i] = low * low + high * high;
  }
}

// The result is subtracted from the bias and so moves it toward the mean: bias 10, mean 200 and
// step 96 give -190, held to -96, and the new bias is 106.
float GyroBiasEstimator::clampedStep(std::int32_t axis, const float mean[3]) const {
  // A device that reports a negative rate gives a negative step: the bound
  // is its size either way.
  const float limit = std::fabs(step[axis]);
  const float d = bias[axis] - mean[axis];
  return d > limit ? limit : (d < -limit ? -limit : d);
}

void GyroBiasEstimator::recomputeThresholds() {
  for (int i = 0; i < 3; ++i) {
    // A factor of 1 gives the thresholds that configure sets; 2 makes them four times as large.
    const float s = factor * sensitivity[i];
    threshold[i] = 2.0f * s * s;
  }
}

void GyroBiasEstimator::resetAccumulators() {
  count = 0;
  for (int i = 0; i < 3; ++i) sum[i] = min[i] = max[i] = 0;
}

void GyroBiasEstimator::setBias(const float value[3]) { std::memcpy(bias, value, sizeof(bias)); }

// ---------------------------------------------------------------- port

std::int32_t computeCalibration(PadPort& port, const PadCalibration& c) {
  float bias[3];
  for (int i = 0; i < 3; ++i) bias[i] = c.gyroBias[i];
  const std::int16_t plus[3] = {c.gyroXPlus, c.gyroYPlus, c.gyroZPlus};
  const std::int16_t minus[3] = {c.gyroXMinus, c.gyroYMinus, c.gyroZMinus};
  float range[3];
  for (int i = 0; i < 3; ++i) {
    range[i] = std::fabs(plus[i] - bias[i]) + std::fabs(minus[i] - bias[i]);
    // Returns before anything in the port is changed, so an earlier calibration stays in use.
    if (range[i] == 0.0f) return kCalibrationBadRange;
  }
  PadMotion& m = port.motion;
  std::memcpy(m.gyroBias, bias, sizeof(bias));
  const float rate = (static_cast<float>(c.ratePlus) + c.rateMinus) * 0.5f * kDegreesToRadians;
  // With both rates 500 and a range of 16000, one count is 500 / 8000 = 0.0625 degrees, stored in
  // radians.
  for (int i = 0; i < 3; ++i) m.gyroScale[i] = rate / (range[i] * 0.5f);

  const std::int16_t accelPlus[3] = {c.accelXPlus, c.accelYPlus, c.accelZPlus};
  const std::int16_t accelMinus[3] = {c.accelXMinus, c.accelYMinus, c.accelZMinus};
  for (int i = 0; i < 3; ++i) {
    const float r = std::fabs(static_cast<float>(accelPlus[i])) + std::fabs(static_cast<float>(accelMinus[i]));
    // The midpoint of the two readings: 8200 and -8000 give r = 16200 and offset 100, so a sample
    // of 8200 becomes 8100 * 2 / 16200 = 1.
    m.accelOffset[i] = accelPlus[i] - r * 0.5f;
    // A zero range would scale every sample to infinity: that axis reads 0.
    m.accelScale[i] = r == 0.0f ? 0.0f : 2.0f / r;
  }
  m.calibrated = 1;
  return 0;
}

void applyMotionCalibration(PadPort& port, PadRingEntry& entry, const PadSample& sample) {
  PadMotion& m = port.motion;
  const bool warm = m.sampleCount < kWarmUpSamples;
  if ((port.options & kOptionBiasTracking) && !warm) {
    float bias[3];
    if (m.estimator.update(sample.gyro[0], sample.gyro[1], sample.gyro[2], bias)) {
      // Replaced before the conversion below, so the sample that completes a window already uses
      // the new bias.
      std::memcpy(m.gyroBias, bias, sizeof(bias));
    }
  }
  if (warm) {
    // Until warm-up ends the entry reports a pad at rest: no rotation, 1 on the y axis and the
    // identity orientation.
    setVector(entry.angularVelocity, 0, 0, 0);
    setVector(entry.acceleration, 0, 1, 0);
    setIdentity(entry.orientation);
    setIdentity(m.orientation);
    ++m.sampleCount;
    return;
  }
  for (int i = 0; i < 3; ++i) {
    entry.angularVelocity[i] = (sample.gyro[i] - m.gyroBias[i]) * m.gyroScale[i];
    entry.acceleration[i] = (sample.accel[i] - m.accelOffset[i]) * m.accelScale[i];
  }
}

}  // namespace ovn::libpad
