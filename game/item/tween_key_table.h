#pragma once
// Tween key tables: up to 20 time segments, each blending a 2D position, a
// 2D scale and an RGBA colour linearly from its start key to its end key;
// outside every segment the table's default segment's start key holds. The
// HUD code builds its tables once and only reads them afterwards; the unit
// of time is the caller's (a phase ratio or seconds).
//
// Beside them, the corners of a quad drawn as the two triangles (0, 1, 2)
// and (3, 4, 5), and the ratios the HUD animations take.
//
// Threads: any; a table is read-only once built.

#include <cstdint>

#include "game/ui/progress_timer.h"

namespace vask {

struct Float2 {
  float x = 0.0f;
  float y = 0.0f;
};

struct Float4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

struct TweenKey {
  Float2 position_;
  Float2 scale_;
  Float4 color_;
};

struct TweenSegment {
  // Both times -1: a segment without a time range.
  float startTime_ = -1.0f;
  float endTime_ = -1.0f;
  TweenKey start_;
  TweenKey end_;

  TweenSegment() = default;
  // A default segment: no time range, start key only (end colour 0).
  explicit TweenSegment(const TweenKey& key) : start_(key) {}
  TweenSegment(float startTime, const TweenKey& start, float endTime, const TweenKey& end)
      : startTime_(startTime), endTime_(endTime), start_(start), end_(end) {}
};

class TweenKeyTable {
public:
  static constexpr std::uint64_t kCapacity = 20;

  TweenKeyTable() = default;
  explicit TweenKeyTable(const TweenSegment& defaultSegment) : defaultSegment_(defaultSegment) {}
  static TweenKeyTable initWith2Keys(const TweenSegment& defaultSegment, const TweenSegment& s1);
  static TweenKeyTable initWith3Keys(const TweenSegment& defaultSegment, const TweenSegment& s1,
                                     const TweenSegment& s2);
  static TweenKeyTable initWith4Keys(const TweenSegment& defaultSegment, const TweenSegment& s1,
                                     const TweenSegment& s2, const TweenSegment& s3);

  // Appends segment; a full table (20 segments) refuses it (false).
  bool addSegment(const TweenSegment& segment);
  // The first segment, in order, with startTime_ <= t <= endTime_; the
  // default segment when none has.
  const TweenSegment& findSegment(float t) const;
  Float4 colorAt(float t) const;
  Float2 positionAt(float t) const;
  Float2 scaleAt(float t) const;

  std::uint64_t count() const { return count_; }

private:
  // The segment's blend ratio at t; false when its start key holds.
  bool ratioIn(const TweenSegment& segment, float t, float& ratio) const;

  std::uint64_t count_ = 0;
  TweenSegment segments_[kCapacity];
  TweenSegment defaultSegment_;
};

// Corner offset of vertex k of a unit quad: 0 (-0.5, -0.5); 1 and 3
// (0.5, -0.5); 2 and 5 (-0.5, 0.5); 4 (0.5, 0.5); any other (0, 0).
Float2 unitQuadCorner(std::int32_t k);
// Corner number of vertex k: 0; 1 for 1 and 3; 2 for 2 and 5; 3 for 4; -1
// for any other.
std::int32_t quadVertexCorner(std::int32_t k);
// Corner of rect {left, top, right, bottom}: 0 (left, top), 1 (right, top),
// 2 (left, bottom), 3 (right, bottom); out unchanged for another corner.
void rectCorner(const Float4& rect, std::int32_t corner, Float2& out);
// rectCorner at quadVertexCorner(k); out unchanged for k outside 0..5.
void rectCornerForVertex(const Float4& rect, std::int32_t k, Float2& out);
// (t - start) / (end - start) of range {start, end}; 1 when the range is
// nearly empty.
float rangeRatio(float t, const Float2& range);
// 1 - elapsed / duration; 0 for a nearly zero duration.
float remainingRatio(const ProgressTimer& timer);

}  // namespace vask
