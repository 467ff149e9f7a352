/*
 * Evaluates keyed animations and supplies the corner and ratio arithmetic that goes with them. A
 * table is filled through the init functions or addSegment; each sampling call then finds the
 * segment for its time, turns the time into a ratio and blends one property between the segment's
 * two keys. Sampling changes nothing in the table, so position, scale and colour can be read in
 * any order. The quad and ratio helpers at the end keep no state and do not use the table.
 */
#include "game/item/tween_key_table.h"

#include "engine/app/environment_query.h"

namespace vask {

namespace {

// r is not clamped here; ratioIn keeps it within 0 to 1 for a segment that findSegment chose. From
// 10 to 20, r = 0.25 gives 12.5.
Float2 blend(const Float2& a, const Float2& b, float r) { return {a.x + (b.x - a.x) * r, a.y + (b.y - a.y) * r}; }

Float4 blend(const Float4& a, const Float4& b, float r) {
  return {a.x + (b.x - a.x) * r, a.y + (b.y - a.y) * r, a.z + (b.z - a.z) * r, a.w + (b.w - a.w) * r};
}

}  // namespace

// The default segment is not counted among the stored ones: the table starts with count 1, and the
// longer variants build on this one.
TweenKeyTable TweenKeyTable::initWith2Keys(const TweenSegment& defaultSegment, const TweenSegment& s1) {
  TweenKeyTable table(defaultSegment);
  table.addSegment(s1);
  return table;
}

TweenKeyTable TweenKeyTable::initWith3Keys(const TweenSegment& defaultSegment, const TweenSegment& s1,
                                           const TweenSegment& s2) {
  TweenKeyTable table = initWith2Keys(defaultSegment, s1);
  table.addSegment(s2);
  return table;
}

TweenKeyTable TweenKeyTable::initWith4Keys(const TweenSegment& defaultSegment, const TweenSegment& s1,
                                           const TweenSegment& s2, const TweenSegment& s3) {
  TweenKeyTable table = initWith3Keys(defaultSegment, s1, s2);
  table.addSegment(s3);
  return table;
}

bool TweenKeyTable::addSegment(const TweenSegment& segment) {
  if (count_ >= kCapacity) return false;
  segments_[count_++] = segment;
  return true;
}

const TweenSegment& TweenKeyTable::findSegment(float t) const {
  for (std::uint64_t i = 0; i < count_; ++i) {
    // Both ends are inclusive, so the order of adding decides a shared boundary: with [0, 1] and
    // [1, 2], t = 1 gives the end key of the first.
    if (segments_[i].startTime_ <= t && t <= segments_[i].endTime_) return segments_[i];
  }
  return defaultSegment_;
}

bool TweenKeyTable::ratioIn(const TweenSegment& segment, float t, float& ratio) const {
  // The default segment, and a segment without times, hold their start key.
  if (&segment == &defaultSegment_ || segment.startTime_ < 0.0f || segment.endTime_ < 0.0f) return false;
  const float span = segment.endTime_ - segment.startTime_;
  // A segment of almost no length goes straight to its end key instead of dividing by zero. From 2
  // to 4, t = 3 gives 0.5.
  ratio = ovn::isNearlyZero(span) ? 1.0f : (t - segment.startTime_) / span;
  return true;
}

Float4 TweenKeyTable::colorAt(float t) const {
  const TweenSegment& segment = findSegment(t);
  float r = 0.0f;
  return ratioIn(segment, t, r) ? blend(segment.start_.color_, segment.end_.color_, r) : segment.start_.color_;
}

Float2 TweenKeyTable::positionAt(float t) const {
  const TweenSegment& segment = findSegment(t);
  float r = 0.0f;
  return ratioIn(segment, t, r) ? blend(segment.start_.position_, segment.end_.position_, r) : segment.start_.position_;
}

Float2 TweenKeyTable::scaleAt(float t) const {
  const TweenSegment& segment = findSegment(t);
  float r = 0.0f;
  return ratioIn(segment, t, r) ? blend(segment.start_.scale_, segment.end_.scale_, r) : segment.start_.scale_;
}

// Vertices 1 and 3, and 2 and 5, are the ends of the diagonal both triangles share.
// quadVertexCorner pairs the same vertices, so a change to one needs the other.
Float2 unitQuadCorner(std::int32_t k) {
  switch (k) {
    case 0: return {-0.5f, -0.5f};
    case 1:
    case 3: return {0.5f, -0.5f};
    case 2:
    case 5: return {-0.5f, 0.5f};
    case 4: return {0.5f, 0.5f};
    default: return {};
  }
}

std::int32_t quadVertexCorner(std::int32_t k) {
  switch (k) {
    case 0: return 0;
    case 1:
    case 3: return 1;
    case 2:
    case 5: return 2;
    case 4: return 3;
    default: return -1;
  }
}

void rectCorner(const Float4& rect, std::int32_t corner, Float2& out) {
  switch (corner) {
    case 0: out = {rect.x, rect.y}; break;
    case 1: out = {rect.z, rect.y}; break;
    case 2: out = {rect.x, rect.w}; break;
    case 3: out = {rect.z, rect.w}; break;
    default: break;
  }
}

void rectCornerForVertex(const Float4& rect, std::int32_t k, Float2& out) {
  const std::int32_t corner = quadVertexCorner(k);
  if (corner >= 0) rectCorner(rect, corner, out);
}

float rangeRatio(float t, const Float2& range) {
  const float span = range.y - range.x;
  // Not clamped: for the range {2, 4}, t = 5 gives 1.5.
  return ovn::isNearlyZero(span) ? 1.0f : (t - range.x) / span;
}

float remainingRatio(const ProgressTimer& timer) {
  // An elapsed time of 0.5 out of 2 leaves 0.75; a time beyond the duration gives a negative
  // ratio.
  return ovn::isNearlyZero(timer.duration) ? 0.0f : 1.0f - timer.elapsed / timer.duration;
}

}  // namespace vask
