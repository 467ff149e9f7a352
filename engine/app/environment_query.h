#pragma once
// Environment query scoring: enemy battle units choose positions around a
// point. A ring generator samples candidates, an optional free-space filter
// rejects blocked ones (directions probed with collision rays, avoided
// circles), and weighted metrics score the rest; the best candidate wins.
// Also the program-wide near-zero test for floats.
//
// Positions are (x, y, z, w) with y vertical; angles are radians about the
// vertical axis, direction (sin t, 0, cos t).
//
// Threads: the caller's (the battle unit's task code).

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace ovn {

// |x| < 1e-6.
bool isNearlyZero(float x);

struct EqsCandidate {
  float position[4] = {};
  float value = 0.0f;  // ring fraction from the generator, the score after evaluation
  float angle = 0.0f;
  std::uint8_t valid = 0;
  std::uint32_t pointData = 0;
};

struct EqsCandidateList {
  static constexpr std::uint32_t kCapacity = 300;
  std::uint32_t count = 0;
  EqsCandidate items[kCapacity];
};

class EqsMetric {
public:
  virtual ~EqsMetric() = default;
  virtual void prepare(const float origin[4], const float context[4]) {
    (void)origin;
    (void)context;
  }
  // 0 to 1.
  virtual float score(const EqsCandidate& candidate, std::uint32_t index, const float origin[4]) = 0;
  virtual const char* name() const = 0;

  float weight = 1.0f;
  bool invert = false;  // the score becomes 1 - score
};

class MetricDefault final : public EqsMetric {
public:
  float score(const EqsCandidate& candidate, std::uint32_t, const float*) override { return candidate.value; }
  const char* name() const override { return "MetricDefault"; }
};

class MetricDistanceToRadial final : public EqsMetric {
public:
  void prepare(const float origin[4], const float context[4]) override;
  float score(const EqsCandidate& candidate, std::uint32_t index, const float origin[4]) override;
  const char* name() const override { return "MetricDistanceToRadial"; }

  float bandRadius = 0.0f;
  float nearRadius = 0.0f;
  float inner = 0.0f;
  float outer = 0.0f;
};

class MetricAngleToVector final : public EqsMetric {
public:
  void prepare(const float origin[4], const float context[4]) override;
  float score(const EqsCandidate& candidate, std::uint32_t index, const float origin[4]) override;
  const char* name() const override { return "MetricAngleToVector"; }

  float direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  bool rangeCheck = false;
  float range = 0.0f;
  float center[4] = {};
  float along[4] = {};   // the metric's direction, flattened and normalised
  float toward[4] = {};  // centre to origin, flattened and normalised
};

class MetricRandom final : public EqsMetric {
public:
  float score(const EqsCandidate&, std::uint32_t, const float*) override;
  const char* name() const override { return "MetricRandom"; }
};

class MetricPointData final : public EqsMetric {
public:
  float score(const EqsCandidate& candidate, std::uint32_t, const float*) override;
  const char* name() const override { return "MetricPointData"; }

  float maximum = 0.0f;
};

class EqsRingGenerator {
public:
  // Regenerates the ring points when flagged, then writes them into list
  // offset by origin.
  void generate(const float origin[4], EqsCandidateList& list);

  float innerRadius = 0.0f;
  float outerRadius = 0.0f;
  float spacing = 1.0f;
  float outerSpacingFactor = 1.0f;
  bool regenerate = true;
  std::uint32_t maxCount = EqsCandidateList::kCapacity;
  std::uint32_t pointCount = 0;
  EqsCandidate points[EqsCandidateList::kCapacity];

private:
  void regeneratePoints();
};

class EqsDirectionProbe {
public:
  static constexpr float kRaise = 1.5f;
  static constexpr std::uint16_t kCollisionMask = 8195;

  // N rays around point raised by kRaise; free distances squared, range^2 + 1
  // where nothing is hit. Without a collision world every direction is free.
  void probe(const float point[4]);

  std::uint32_t directionCount = 8;
  float range = 10.0f;
  std::uint32_t completed = 0;
  SimpleVector<float> freeDistances;
};

class EqsFreeSpaceFilter {
public:
  struct Circle {
    float center[4] = {};
    float radius = 0.0f;
  };

  // Probes from the query's origin.
  void prepare(const float origin[4], const float context[4]);
  // True when the candidate is free.
  bool test(const EqsCandidate& candidate, const float origin[4]) const;

  EqsDirectionProbe* probe = nullptr;
  SimpleVector<Circle> avoid;
};

class EqsQuery {
public:
  static constexpr std::uint32_t kMetricCapacity = 10;

  // Fills list, filters and scores it; outIndex gets the best candidate (0
  // when none is valid).
  void evaluate(const float origin[4], const float context[4], std::uint32_t* outIndex, EqsCandidateList& list);

  EqsRingGenerator* generator = nullptr;
  EqsMetric* metrics[kMetricCapacity] = {};
  std::uint32_t metricCount = 0;
  EqsFreeSpaceFilter* filter = nullptr;
};

}  // namespace ovn
