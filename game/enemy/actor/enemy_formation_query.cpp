/*
 * Counts how many lead slots already name each formation point, then scores the points and returns
 * the index of the chosen one. The counts are kept in the generator's own points, so the counting
 * has to run before the query on the same buffer, and the highest count it returns goes in as
 * maxUseCount. The query is put together on the stack from the settings' weights and keeps nothing
 * between calls.
 */
#include "game/enemy/actor/enemy_formation_query.h"

#include "game/enemy/manager/enemy_unit_param.h"

namespace vask {
namespace {

// The settings' values read by the query.
constexpr std::int32_t kDefaultWeight = 5;
constexpr std::int32_t kNearRadius = 6;
constexpr std::int32_t kRadialWeight = 7;
constexpr std::int32_t kAngleWeight = 8;
constexpr std::int32_t kRandomWeight = 9;
constexpr std::int32_t kPointDataWeight = 10;

}  // namespace

float countFormationUses(ovn::EqsRingGenerator& buffer, const std::int32_t* leadSlots, std::int32_t count) {
  const std::uint32_t points =
      buffer.pointCount_ < ovn::EqsItemList::kCapacity ? buffer.pointCount_ : ovn::EqsItemList::kCapacity;
  for (std::uint32_t i = 0; i < points; ++i) buffer.points_[i].useCount_ = 0;
  std::uint32_t highest = 0;
  // A null leadSlots ends the loop at once, after the counts were cleared. With 4 points and the
  // slots {2, 2, -1, 5}, point 2 ends at 2, the -1 and the 5 are skipped, and 2 is returned.
  for (std::int32_t i = 0; leadSlots && i < count; ++i) {
    const std::int32_t slot = leadSlots[i];
    if (slot < 0 || static_cast<std::uint32_t>(slot) >= points) continue;
    const std::uint32_t uses = ++buffer.points_[slot].useCount_;
    if (uses > highest) highest = uses;
  }
  return static_cast<float>(highest);
}

std::uint32_t runFormationQuery(const EqsParam& settings, ovn::EqsRingGenerator* buffer,
                                ovn::EqsFreeSpaceFilter* probe, const ovn::math::Vector4& view, float maxUseCount,
                                const ovn::math::Vector4& origin, const ovn::math::Vector4& centre,
                                ovn::EqsItemList& list) {
  const float innerRadius = buffer ? buffer->innerRadius_ : 0.0f;
  const float outerRadius = buffer ? buffer->outerRadius_ : 0.0f;

  ovn::MetricDefault running;
  running.weight_ = settings.getFloat(kDefaultWeight);
  running.invert_ = true;
  ovn::MetricDistanceToRadial distance;
  distance.weight_ = settings.getFloat(kRadialWeight);
  distance.radius_ = settings.getFloat(kNearRadius);
  distance.invert_ = true;
  distance.innerLimit_ = innerRadius;
  distance.margin_ = outerRadius;
  ovn::MetricAngleToVector facing;
  facing.weight_ = settings.getFloat(kAngleWeight);
  facing.direction_[0] = view.x;
  facing.direction_[1] = view.y;
  facing.direction_[2] = view.z;
  facing.limitByDistance_ = true;
  facing.limitDistance_ = outerRadius;
  ovn::MetricRandom random;
  random.weight_ = settings.getFloat(kRandomWeight);
  ovn::MetricPointData uses;
  uses.weight_ = settings.getFloat(kPointDataWeight);
  uses.invert_ = true;
  uses.maxValue_ = maxUseCount;

  ovn::EqsQuery query;
  query.generator_ = buffer;
  query.filter_ = probe;
  // The query holds plain addresses of these locals, so it must not outlive this call.
  ovn::EqsMetric* const metrics[] = {&running, &distance, &facing, &random, &uses};
  for (ovn::EqsMetric* metric : metrics) query.metrics_[query.metricCount_++] = metric;

  const float from[4] = {origin.x, origin.y, origin.z, origin.w};
  const float around[4] = {centre.x, centre.y, centre.z, centre.w};
  // Starting from 0 means that 0 also comes back when evaluate sets no index.
  std::uint32_t best = 0;
  query.evaluate(from, around, &best, list);
  return best;
}

}  // namespace vask
