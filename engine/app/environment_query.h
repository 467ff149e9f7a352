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

// One candidate.
struct EqsItem {
  float position_[4] = {};
  float score_ = 0.0f;  // ring fraction from the generator, the running score during a query
  float angle_ = 0.0f;  // the candidate's angle on its ring
  std::uint8_t valid_ = 0;  // false when the filter rejected it
  std::uint32_t useCount_ = 0;  // how many group leaders chose this point
};

// Filled by the generator; the caller provides it.
struct EqsItemList {
  static constexpr std::uint32_t kCapacity = 300;
  std::uint64_t count_ = 0;
  EqsItem items_[kCapacity];
};

// A metric whose weight_ is exactly 0 is neither prepared nor scored (a NaN
// weight counts as non-zero).
class EqsMetric {
public:
  virtual ~EqsMetric() = default;
  virtual void prepare(const float origin[4], const float centre[4]) {
    (void)origin;
    (void)centre;
  }
  // 0 to 1.
  virtual float score(const EqsItem& item, std::uint32_t index, const float origin[4]) = 0;
  virtual const char* name() const = 0;

  float weight_ = 1.0f;
};

// The item's running score.
class MetricDefault final : public EqsMetric {
public:
  float score(const EqsItem& item, std::uint32_t, const float*) override {
    return invert_ ? 1.0f - item.score_ : item.score_;
  }
  const char* name() const override { return "MetricDefault"; }

  bool invert_ = false;
};

// 1 within radius_ of the origin; otherwise the squared distance to the origin
// placed in the band of margin_ around the origin's distance to the centre.
class MetricDistanceToRadial final : public EqsMetric {
public:
  void prepare(const float origin[4], const float centre[4]) override;
  float score(const EqsItem& item, std::uint32_t index, const float origin[4]) override;
  const char* name() const override { return "MetricDistanceToRadial"; }

  float radius_ = 0.0f;
  bool invert_ = false;
  float innerLimit_ = 0.0f;  // kept for the caller; the score does not read it
  float margin_ = 1.0f;
  float inner_ = 0.0f;  // working values of prepare
  float outer_ = 1.0f;
  float centre_[4] = {};
};

// Items lying along direction_ and on the origin's side of the centre score
// highest; every direction is flattened to the horizontal plane.
class MetricAngleToVector final : public EqsMetric {
public:
  void prepare(const float origin[4], const float centre[4]) override;
  float score(const EqsItem& item, std::uint32_t index, const float origin[4]) override;
  const char* name() const override { return "MetricAngleToVector"; }

  bool invert_ = false;
  float direction_[4] = {};  // normalised and flattened by prepare
  bool limitByDistance_ = false;  // 0 everywhere when the origin is farther than limitDistance_ from the centre
  float limitDistance_ = 0.0f;
  float centre_[4] = {};        // working values of prepare
  float towardOrigin_[4] = {};  // centre to origin, flattened and normalised
};

// Uniform in [0, 1] from the shared generator, one draw per scored item.
class MetricRandom final : public EqsMetric {
public:
  float score(const EqsItem&, std::uint32_t, const float*) override;
  const char* name() const override { return "MetricRandom"; }
};

// The item's data word (index 0, its use count) over maxValue_; 0 when
// maxValue_ is not above 0 or the index names no data word.
class MetricPointData final : public EqsMetric {
public:
  float score(const EqsItem& item, std::uint32_t, const float*) override;
  const char* name() const override { return "MetricPointData"; }

  bool invert_ = false;
  std::int32_t dataIndex_ = 0;
  float maxValue_ = 0.0f;
};

class EqsRingGenerator {
public:
  // Regenerates the ring points when flagged, then writes them into list
  // offset by centre, the middle of the rings.
  void generate(const float centre[4], EqsItemList& list);

  // Each setter flags the points for regeneration only when it changes a
  // value. Radii are taken only when inner is above 0 and at most outer.
  void setRingRadii(float inner, float outer);
  void setSpacing(float spacing);
  // Taken only when above 0.
  void setOuterSpacingFactor(float factor);
  // Clamped to 1 to the list's capacity.
  void setMaxPoints(std::int32_t count);

  float innerRadius_ = 0.0f;
  float outerRadius_ = 10.0f;
  float spacing_ = 1.0f;
  float outerSpacingFactor_ = 2.0f;
  bool dirty_ = true;
  std::uint32_t maxPoints_ = 250;
  std::uint32_t pointCount_ = 0;
  EqsItem points_[EqsItemList::kCapacity];

private:
  void regeneratePoints();
};

class EqsDirectionProbe {
public:
  static constexpr float kRaise = 1.5f;
  static constexpr std::uint16_t kCollisionMask = 8195;
  static constexpr std::uint32_t kMaxDirections = 20;

  // directionCount_ rays (at most kMaxDirections) around point raised by
  // kRaise; squared distances to the first hit, rayLength_^2 + 1 where
  // nothing is hit. Without a collision world every direction is free.
  void probe(const float point[4]);

  std::uint32_t directionCount_ = kMaxDirections;
  float rayLength_ = 0.0f;
  std::uint32_t measuredCount_ = 0;
  float hitDistanceSq_[kMaxDirections] = {};
};

class EqsFreeSpaceFilter {
public:
  struct Circle {
    float center[4] = {};
    float radius = 0.0f;
  };

  // Probes from the query's origin, unless the probe's owner measures it.
  void prepare(const float origin[4], const float centre[4]);
  // True when the item is free. A probe measured at prepare is read from
  // the origin; one its owner measures, from the centre.
  bool test(const EqsItem& item, const float origin[4], const float centre[4]) const;

  EqsDirectionProbe* probe = nullptr;
  // The owner refreshes the probe itself (around the point the candidates
  // ring), so prepare leaves it alone.
  bool ownerMeasures = false;
  SimpleVector<Circle> avoid;  // blocked strictly inside the radius
  // The gate ends of the owner's area: blocked up to and at the radius.
  SimpleVector<Circle> gateEnds_;
};

class EqsQuery {
public:
  static constexpr std::uint32_t kMetricCapacity = 10;

  virtual ~EqsQuery() = default;
  // The generator fills list around centre, the filter marks the valid items
  // and the metrics add their weighted scores; the scores of valid items are
  // then scaled to 0..1 over every running score met. bestIndex gets the item
  // that first reached the highest running score (0 when none passed 0).
  virtual void evaluate(const float origin[4], const float centre[4], std::uint32_t* bestIndex, EqsItemList& list);

  EqsRingGenerator* generator_ = nullptr;
  std::uint64_t metricCount_ = 0;
  EqsMetric* metrics_[kMetricCapacity] = {};
  EqsFreeSpaceFilter* filter_ = nullptr;  // null: every item is valid
};

}  // namespace ovn
