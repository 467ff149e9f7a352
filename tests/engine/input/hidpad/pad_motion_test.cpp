// Motion calibration factors, warm-up and the gyro bias estimator.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/input/hidpad/pad_motion.h"
#include "engine/input/hidpad/pad_port.h"
#include "engine/input/hidpad/pad_reports.h"

namespace {

using namespace ovn::libpad;

PadCalibration makeCalibration() {
  PadCalibration c{};
  c.gyroBias[0] = 10;
  c.gyroBias[1] = -20;
  c.gyroBias[2] = 0;
  c.gyroXPlus = 1010;
  c.gyroXMinus = -990;
  c.gyroYPlus = 980;
  c.gyroYMinus = -1020;
  c.gyroZPlus = 500;
  c.gyroZMinus = -500;
  c.ratePlus = 500;
  c.rateMinus = 500;
  c.accelXPlus = 8200;
  c.accelXMinus = -8000;
  c.accelYPlus = 8192;
  c.accelYMinus = -8192;
  c.accelZPlus = 8000;
  c.accelZMinus = -8400;
  return c;
}

std::unique_ptr<PadPort> zeroPort() {
  auto port = std::make_unique<PadPort>();
  std::memset(port.get(), 0, sizeof(PadPort));
  return port;
}

PadSample sampleWith(std::int16_t gx, std::int16_t gy, std::int16_t gz, std::int16_t ax, std::int16_t ay,
                     std::int16_t az) {
  PadSample s{};
  s.gyro[0] = gx;
  s.gyro[1] = gy;
  s.gyro[2] = gz;
  s.accel[0] = ax;
  s.accel[1] = ay;
  s.accel[2] = az;
  return s;
}

TEST(PadMotion, ZeroGyroRangeLeavesThePortUncalibrated) {
  auto port = zeroPort();
  PadCalibration c = makeCalibration();
  c.gyroXPlus = c.gyroXMinus = c.gyroBias[0];
  EXPECT_EQ(computeCalibration(*port, c), kCalibrationBadRange);
  EXPECT_EQ(port->motion.calibrated, 0);
  EXPECT_EQ(port->motion.gyroScale[1], 0.0f);
  EXPECT_EQ(port->motion.gyroBias[1], 0.0f);
}

TEST(PadMotion, FactorsConvertToRadiansAndGravity) {
  auto port = zeroPort();
  const PadCalibration c = makeCalibration();
  ASSERT_EQ(computeCalibration(*port, c), 0);
  EXPECT_EQ(port->motion.calibrated, 1);
  // rate 500 deg/s over half the range 1000 counts.
  const float rate = 500.0f * 0.017453292f;
  EXPECT_FLOAT_EQ(port->motion.gyroScale[0], rate / 1000.0f);
  EXPECT_FLOAT_EQ(port->motion.gyroScale[2], rate / 500.0f);

  port->motion.sampleCount = kWarmUpSamples;
  PadRingEntry e{};
  applyMotionCalibration(*port, e, sampleWith(1010, -20, -500, 8200, -8192, 8000));
  EXPECT_FLOAT_EQ(e.angularVelocity[0], rate);
  EXPECT_FLOAT_EQ(e.angularVelocity[1], 0.0f);
  EXPECT_FLOAT_EQ(e.angularVelocity[2], -rate);
  // The plus word reads +1 g, the minus word -1 g.
  EXPECT_FLOAT_EQ(e.acceleration[0], 1.0f);
  EXPECT_FLOAT_EQ(e.acceleration[1], -1.0f);
  EXPECT_FLOAT_EQ(e.acceleration[2], 1.0f);
  applyMotionCalibration(*port, e, sampleWith(0, 0, 0, -8000, 0, -8400));
  EXPECT_FLOAT_EQ(e.acceleration[0], -1.0f);
  EXPECT_FLOAT_EQ(e.acceleration[2], -1.0f);
}

TEST(PadMotion, ZeroAccelerometerRangeReadsZeroInsteadOfInfinity) {
  auto port = zeroPort();
  PadCalibration c = makeCalibration();
  c.accelYPlus = c.accelYMinus = 0;
  ASSERT_EQ(computeCalibration(*port, c), 0);
  port->motion.sampleCount = kWarmUpSamples;
  PadRingEntry e{};
  applyMotionCalibration(*port, e, sampleWith(0, 0, 0, 0, 1234, 0));
  EXPECT_EQ(e.acceleration[1], 0.0f);
}

TEST(PadMotion, FirstTenSamplesAreRestingValues) {
  auto port = zeroPort();
  ASSERT_EQ(computeCalibration(*port, makeCalibration()), 0);
  port->motion.orientation[0] = 0.5f;
  for (int i = 0; i < kWarmUpSamples; ++i) {
    PadRingEntry e{};
    applyMotionCalibration(*port, e, sampleWith(3000, 3000, 3000, 100, 100, 100));
    EXPECT_EQ(e.angularVelocity[0], 0.0f) << i;
    EXPECT_EQ(e.acceleration[0], 0.0f);
    EXPECT_EQ(e.acceleration[1], 1.0f);
    EXPECT_EQ(e.orientation[3], 1.0f);
    EXPECT_EQ(port->motion.orientation[0], 0.0f);
  }
  PadRingEntry eleventh{};
  applyMotionCalibration(*port, eleventh, sampleWith(1010, -20, 0, 8200, 0, 0));
  EXPECT_GT(eleventh.angularVelocity[0], 8.0f);
  EXPECT_FLOAT_EQ(eleventh.acceleration[0], 1.0f);
  EXPECT_EQ(eleventh.orientation[3], 0.0f);  // nothing integrates the gyro
}

// Sensitivity 0.5 count per deg/s: step 3 counts, threshold 0.5.
GyroBiasEstimator configuredEstimator() {
  GyroBiasEstimator estimator{};
  estimator.configure(0, 0, 0, 50, 50, 50, 100, 100);
  return estimator;
}

TEST(PadMotion, RestingWindowMovesTheBiasOneStepAtATime) {
  GyroBiasEstimator estimator = configuredEstimator();
  ASSERT_EQ(estimator.enabled, 1);
  EXPECT_FLOAT_EQ(estimator.step[0], 3.0f);
  EXPECT_FLOAT_EQ(estimator.threshold[0], 0.5f);
  float bias[3] = {};
  for (int window = 1; window <= 4; ++window) {
    for (int i = 0; i < GyroBiasEstimator::kWindow - 1; ++i) ASSERT_EQ(estimator.update(10, -10, 0, bias), 0);
    ASSERT_EQ(estimator.update(10, -10, 0, bias), 1) << window;
    EXPECT_FLOAT_EQ(bias[0], std::min(3.0f * window, 10.0f));
    EXPECT_FLOAT_EQ(bias[1], -std::min(3.0f * window, 10.0f));
    EXPECT_FLOAT_EQ(bias[2], 0.0f);
  }
  EXPECT_EQ(estimator.count, 0);
}

TEST(PadMotion, OneMovingAxisChangesNoAxis) {
  GyroBiasEstimator estimator = configuredEstimator();
  float bias[3] = {};
  for (int i = 0; i < GyroBiasEstimator::kWindow; ++i) {
    EXPECT_EQ(estimator.update(10, 10, i % 2 ? 1 : -1, bias), 0);
  }
  EXPECT_EQ(estimator.bias[0], 0.0f);
  EXPECT_EQ(estimator.count, 0);  // the window starts again
  EXPECT_EQ(estimator.sum[0], 0);
}

TEST(PadMotion, ZeroRateLeavesTrackingOffButCalibrationOn) {
  GyroBiasEstimator estimator{};
  estimator.configure(0, 0, 0, 50, 50, 50, 0, 100);
  EXPECT_EQ(estimator.enabled, 0);
  float bias[3] = {};
  for (int i = 0; i < 600; ++i) EXPECT_EQ(estimator.update(10, 10, 10, bias), 0);

  auto port = zeroPort();
  PadCalibration c = makeCalibration();
  c.ratePlus = 0;
  EXPECT_EQ(computeCalibration(*port, c), 0);
  EXPECT_EQ(port->motion.calibrated, 1);
}

TEST(PadMotion, NegativeRateStillBoundsTheStep) {
  GyroBiasEstimator estimator{};
  estimator.configure(0, 0, 0, 50, 50, 50, -100, -100);
  float bias[3] = {};
  for (int i = 0; i < GyroBiasEstimator::kWindow; ++i) estimator.update(10, 10, 10, bias);
  EXPECT_FLOAT_EQ(bias[0], 3.0f);
}

TEST(PadMotion, TrackingAppliesTheNewBiasToTheSampleThatEndsTheWindow) {
  auto port = zeroPort();
  PadCalibration c = makeCalibration();
  c.gyroBias[0] = c.gyroBias[1] = 0;
  ASSERT_EQ(computeCalibration(*port, c), 0);
  port->motion.estimator.configure(0, 0, 0, 50, 50, 50, 100, 100);
  port->options = kOptionBiasTracking;
  port->motion.sampleCount = kWarmUpSamples;
  PadRingEntry e{};
  for (int i = 0; i < GyroBiasEstimator::kWindow; ++i) applyMotionCalibration(*port, e, sampleWith(10, 0, 0, 0, 0, 0));
  EXPECT_FLOAT_EQ(port->motion.gyroBias[0], 3.0f);
  EXPECT_FLOAT_EQ(e.angularVelocity[0], 7.0f * port->motion.gyroScale[0]);

  // Without the option the bias stays.
  port->options = 0;
  for (int i = 0; i < GyroBiasEstimator::kWindow; ++i) applyMotionCalibration(*port, e, sampleWith(10, 0, 0, 0, 0, 0));
  EXPECT_FLOAT_EQ(port->motion.gyroBias[0], 3.0f);
}

}  // namespace
