/*
 * Picks positions around a centre by generating candidates, filtering them and scoring the rest.
 * EqsQuery::evaluate drives it: the ring generator fills the list, metrics and filter prepare for
 * the current origin and centre, the filter marks items valid or not, and the weighted metric
 * scores are added up and rescaled. Generator and direction probe use the same angle convention,
 * sine for x and cosine for z, which lets the filter match an item's angle to a measured ray.
 * Prepare must run before score or test, since it stores what they read.
 */
#include "engine/app/environment_query.h"

#include <cmath>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/random.h"
#include "engine/core/vector_math.h"

namespace ovn {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kLargest = 3.4028235e38f;

// Callers compare this with squared radii, which saves the root. Height counts, and the fourth
// component is ignored.
float distanceSquared(const float a[4], const float b[4]) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// b - a with the vertical part removed, normalised; zero when too short.
void flatDirection(const float a[4], const float b[4], float out[4]) {
  float x = b[0] - a[0], z = b[2] - a[2];
  const float length = std::sqrt(x * x + z * z);
  if (length > 0.0f) {
    x /= length;
    z /= length;
  } else {
    x = z = 0.0f;
  }
  out[0] = x;
  out[1] = 0.0f;
  out[2] = z;
  out[3] = 0.0f;
}

}  // namespace

bool isNearlyZero(float x) { return std::fabs(x) < 1e-6f; }

// ---- metrics --------------------------------------------------------------------

void MetricDistanceToRadial::prepare(const float origin[4], const float centre[4]) {
  for (int i = 0; i < 4; ++i) centre_[i] = centre[i];
  const float d = std::sqrt(distanceSquared(origin, centre));
  // The band is the range of distances from the origin to points within margin_ of the centre.
  // Distance 10 and margin 3 give 7 to 13; distance 2 and margin 3 would start below zero, so it
  // becomes 0 to 5.
  if (margin_ >= d) {
    inner_ = 0.0f;
    outer_ = margin_ + d;
  } else {
    inner_ = d - margin_;
    outer_ = d + margin_;
  }
}

float MetricDistanceToRadial::score(const EqsItem& item, std::uint32_t, const float origin[4]) {
  const float s2 = distanceSquared(origin, item.position_);
  float value = 1.0f;
  // Items nearer to the origin than radius_ take the full value 1 before inversion. Others are
  // placed in the band by squared distance: with a band of 7 to 13, an item at distance 10 gets
  // (100 - 49) / (169 - 49) = 0.425.
  if (!(radius_ * radius_ > s2)) {
    const float span = outer_ * outer_ - inner_ * inner_;
    if (span == 0.0f) {
      value = 0.0f;
    } else {
      const float t = (s2 - inner_ * inner_) / span;
      value = t >= 1.0f ? 1.0f : (t > 0.0f ? t : 0.0f);
    }
  }
  return invert_ ? 1.0f - value : value;
}

void MetricAngleToVector::prepare(const float origin[4], const float centre[4]) {
  for (int i = 0; i < 4; ++i) centre_[i] = centre[i];
  const float zero[4] = {};
  // direction_ is both source and result, so its flat part is copied first. Normalising it again
  // on a later prepare leaves its direction unchanged.
  const float flat[4] = {direction_[0], 0.0f, direction_[2], 0.0f};
  flatDirection(zero, flat, direction_);
  flatDirection(centre_, origin, towardOrigin_);
}

float MetricAngleToVector::score(const EqsItem& item, std::uint32_t, const float origin[4]) {
  float value = 0.0f;
  if (!limitByDistance_ || !(distanceSquared(origin, centre_) > limitDistance_ * limitDistance_)) {
    float u[4];
    flatDirection(centre_, item.position_, u);
    const float a = towardOrigin_[0] * u[0] + towardOrigin_[2] * u[2];
    const float d = direction_[0] * u[0] + direction_[2] * u[2];
    // Each cosine is mapped from -1..1 to 0..1 and the two are multiplied. An item straight along
    // direction_ but at right angles to the origin's side scores 1 * 0.5 = 0.5; an item exactly at
    // the centre has no direction and scores 0.25.
    value = (d * 0.5f + 0.5f) * (a * 0.5f + 0.5f);
  }
  return invert_ ? 1.0f - value : value;
}

float MetricRandom::score(const EqsItem&, std::uint32_t, const float*) { return randomFloat(); }

float MetricPointData::score(const EqsItem& item, std::uint32_t, const float*) {
  // An item has a single data word; another index reads as no data.
  float value = 0.0f;
  if (dataIndex_ == 0 && maxValue_ > 0.0f) value = static_cast<float>(item.useCount_) / maxValue_;
  return invert_ ? 1.0f - value : value;
}

// ---- generator --------------------------------------------------------------------

void EqsRingGenerator::setRingRadii(float inner, float outer) {
  // The negated comparisons also turn away NaN. A refused pair leaves the old radii in use, while
  // equal radii are accepted and describe a single ring.
  if (!(inner > 0.0f) || !(inner <= outer)) return;
  if (inner == innerRadius_ && outer == outerRadius_) return;
  innerRadius_ = inner;
  outerRadius_ = outer;
  dirty_ = true;
}

void EqsRingGenerator::setSpacing(float spacing) {
  // No range check here: regeneratePoints refuses a spacing that is not positive.
  if (spacing == spacing_) return;
  spacing_ = spacing;
  dirty_ = true;
}

void EqsRingGenerator::setOuterSpacingFactor(float factor) {
  if (!(factor > 0.0f) || factor == outerSpacingFactor_) return;
  outerSpacingFactor_ = factor;
  dirty_ = true;
}

void EqsRingGenerator::setMaxPoints(std::int32_t count) {
  // The points array bounds the count whatever a table row asks for.
  const std::int32_t capacity = static_cast<std::int32_t>(EqsItemList::kCapacity);
  const std::uint32_t clamped = static_cast<std::uint32_t>(count < 1 ? 1 : count > capacity ? capacity : count);
  if (clamped == maxPoints_) return;
  maxPoints_ = clamped;
  dirty_ = true;
}

void EqsRingGenerator::regeneratePoints() {
  pointCount_ = 0;
  const std::uint32_t limit = maxPoints_ < EqsItemList::kCapacity ? maxPoints_ : EqsItemList::kCapacity;
  // Leaves zero points and dirty_ still set, so the next generate tries again.
  if (!(spacing_ > 0.0f) || !(outerRadius_ >= innerRadius_)) return;
  dirty_ = false;
  const float band = outerRadius_ - innerRadius_;
  // Every ring adds at least one point, so the limit ends the loop even when the spacing is tiny
  // compared with the radii.
  for (float c = innerRadius_; c <= outerRadius_ && pointCount_ < limit;) {
    const float f = band > 0.0f ? (c - innerRadius_) / band : 0.0f;
    // The spacing runs linearly from spacing_ at the inner radius to spacing_ times the factor at
    // the outer one: spacing 1 and factor 3 give 2 halfway.
    float l = spacing_ + (spacing_ * outerSpacingFactor_ - spacing_) * f;
    // A spacing that is not positive (a negative factor) would never leave
    // the ring: use the base spacing.
    if (!(l > 0.0f)) l = spacing_;
    // Only as many points of a ring as there is room for become integers:
    // radii read from a file can make the count too large for any integer.
    float perRing = std::floor(kTwoPi * c / l);
    if (!(perRing >= 1.0f)) perRing = 1.0f;
    const std::uint32_t room = limit - pointCount_;
    // At radius 2 and spacing 1, perRing is floor(12.57) = 12. With room for only 5, five points
    // are made, still a twelfth of a turn apart, so the last ring may cover just an arc.
    const std::uint32_t n = perRing < static_cast<float>(room) ? static_cast<std::uint32_t>(perRing) : room;
    // A random start angle for each ring keeps the points of neighbouring rings from lining up.
    const float offset = randomFloat() * kTwoPi;
    for (std::uint32_t j = 0; j < n; ++j) {
      const float t = kTwoPi / perRing * static_cast<float>(j) + offset;
      EqsItem& point = points_[pointCount_++];
      point = EqsItem();
      point.position_[0] = c * std::sin(t);
      point.position_[2] = c * std::cos(t);
      point.score_ = f;
      point.angle_ = t;
      point.valid_ = 1;
    }
    c += l;
  }
}

void EqsRingGenerator::generate(const float centre[4], EqsItemList& list) {
  // The points are kept relative to the centre and reused until a setter changes a parameter, so a
  // moving centre costs only the copy and the shift.
  if (dirty_) regeneratePoints();
  list.count_ = pointCount_;
  for (std::uint32_t i = 0; i < pointCount_; ++i) {
    list.items_[i] = points_[i];
    for (int k = 0; k < 3; ++k) list.items_[i].position_[k] += centre[k];
  }
}

// ---- probe and filter ----------------------------------------------------------

void EqsDirectionProbe::probe(const float point[4]) {
  if (directionCount_ > kMaxDirections) directionCount_ = kMaxDirections;
  // Larger than the square of any hit within the ray's length, so it marks a direction without a
  // hit. A length of 10 gives 101.
  const float free = rayLength_ * rayLength_ + 1.0f;
  jux::CollisionManager* world = jux::CollisionManager::instance_;
  const math::Vector4 from{point[0], point[1] + kRaise, point[2], 0.0f};
  for (std::uint32_t i = 0; i < directionCount_; ++i) {
    const float angle = kTwoPi / static_cast<float>(directionCount_) * static_cast<float>(i);
    const math::Vector4 to{from.x + std::sin(angle) * rayLength_, from.y, from.z + std::cos(angle) * rayLength_, 0.0f};
    jux::CollisionHitList hits;
    float distance = free;
    if (world && world->rayTestNearest(from, to, kCollisionMask, nullptr, &hits) && hits.count() > 0) {
      const math::Vector4& at = hits.at(0).position;
      const float dx = at.x - from.x, dy = at.y - from.y, dz = at.z - from.z;
      distance = dx * dx + dy * dy + dz * dz;
    }
    hitDistanceSq_[i] = distance;
  }
  // Recorded so that the filter can tell whether the distances belong to the present
  // directionCount_; after a change of the count it ignores them until the next probe.
  measuredCount_ = directionCount_;
}

void EqsFreeSpaceFilter::prepare(const float origin[4], const float*) {
  // With ownerMeasures set, the probe is run elsewhere, and test then measures distances from the
  // centre instead of the origin.
  if (probe && !ownerMeasures) probe->probe(origin);
}

bool EqsFreeSpaceFilter::test(const EqsItem& item, const float origin[4], const float centre[4]) const {
  if (probe && probe->directionCount_ > 0 && probe->directionCount_ <= EqsDirectionProbe::kMaxDirections &&
      probe->measuredCount_ == probe->directionCount_) {
    const std::int64_t n = probe->directionCount_;
    // A negative angle still names a direction: the remainder is taken
    // non-negative.
    std::int64_t index = std::llround(item.angle_ / kTwoPi * static_cast<float>(n)) % n;
    if (index < 0) index += n;
    const float* from = ownerMeasures ? centre : origin;
    // An item at or behind the hit is refused. In a free direction the limit is the marker value:
    // for length 10, an item at 10 passes (100 < 101) and one at 11 does not.
    if (probe->hitDistanceSq_[index] <= distanceSquared(from, item.position_)) return false;
  }
  for (const Circle& circle : avoid) {
    if (distanceSquared(circle.center, item.position_) < circle.radius * circle.radius) return false;
  }
  for (const Circle& end : gateEnds_) {
    // Unlike the avoid circles, whose edge is allowed, an item exactly on the edge is refused
    // here.
    if (distanceSquared(end.center, item.position_) <= end.radius * end.radius) return false;
  }
  return true;
}

// ---- query ------------------------------------------------------------------------

void EqsQuery::evaluate(const float origin[4], const float centre[4], std::uint32_t* bestIndex, EqsItemList& list) {
  if (generator_) generator_->generate(centre, list);
  // A list filled beyond its room is read only as far as its room.
  const std::uint64_t count = list.count_ < EqsItemList::kCapacity ? list.count_ : EqsItemList::kCapacity;
  const std::uint64_t metrics = metricCount_ < kMetricCapacity ? metricCount_ : kMetricCapacity;
  for (std::uint64_t m = 0; m < metrics; ++m) {
    // The scoring loop skips a null or zero-weight metric by the same test, so no metric scores
    // without having been prepared.
    if (metrics_[m] && metrics_[m]->weight_ != 0.0f) metrics_[m]->prepare(origin, centre);
  }
  if (filter_) filter_->prepare(origin, centre);
  for (std::uint64_t i = 0; i < count; ++i) {
    EqsItem& item = list.items_[i];
    item.valid_ = (!filter_ || filter_->test(item, origin, centre)) ? 1 : 0;
    // Rejected items keep this lowest value: both later loops pass over them, so they rank below
    // every valid item.
    item.score_ = item.valid_ ? 0.0f : -kLargest;
  }
  std::uint32_t best = 0;
  float bestScore = 0.0f, minimum = kLargest, maximum = -kLargest;
  for (std::uint64_t m = 0; m < metrics; ++m) {
    EqsMetric* metric = metrics_[m];
    if (!metric || metric->weight_ == 0.0f) continue;
    for (std::uint64_t i = 0; i < count; ++i) {
      EqsItem& item = list.items_[i];
      if (!item.valid_) continue;
      const float s = metric->score(item, static_cast<std::uint32_t>(i), origin) * metric->weight_ + item.score_;
      item.score_ = s;
      if (s > bestScore) {
        bestScore = s;
        best = static_cast<std::uint32_t>(i);
      }
      if (s < minimum) minimum = s;
      if (s > maximum) maximum = s;
    }
  }
  // Equal extremes would divide by zero, so the scores then stay as they are. Otherwise sums of 2,
  // 3 and 6 become 0, 0.25 and 1.
  if (maximum != minimum) {
    for (std::uint64_t i = 0; i < count; ++i) {
      EqsItem& item = list.items_[i];
      if (item.valid_) item.score_ = (item.score_ - minimum) / (maximum - minimum);
    }
  }
  // The index is 0 also when no score rose above zero or the list is empty, so a caller must check
  // the item's valid_ and the list's count.
  if (bestIndex) *bestIndex = best;
}

}  // namespace ovn
