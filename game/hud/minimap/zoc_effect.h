#pragma once
// ZocEffect: the zone-of-control wave of the minimap (kind
// "ICON_ZOC_EFFECT", category 11): marks 8 units apart start one after
// another every 1/6 s from two steps beyond the first sector's icon towards
// the second's; each shrinks from full size to nothing over 0.8333333 s
// (phase 0), then waits 1/3 s unseen while it fades (phase 1). Marks grow
// from about 1.02 to 1.70 times their size as more of them have started.
// The effect asks the minimap to remove it (its finished flag) when the
// last started mark ends phase 1, and at once when the sectors are under 16
// units apart (no mark fits between them).
//
// Positions are offsets from the minimap's origin, taken at creation; the
// side flag colours the marks cyan (true) or red (false).
//
// Threads: the minimap's passes.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/hud/minimap/minimap_icon.h"

namespace ovn {
class Texture;
}

namespace vask {

class ZocEffect final : public MinimapIcon {
public:
  static constexpr std::uint32_t kMaxMarks = 70;
  static constexpr float kMarkSpacing = 8.0f;
  static constexpr float kShrinkSeconds = 0.8333333f;
  static constexpr float kFadeSeconds = 0.33333334f;
  static constexpr float kStartSeconds = 0.16666667f;
  static constexpr std::int32_t kZocKind = 25;

  struct Mark {
    float time;
    std::int32_t phase;
  };

  ZocEffect(std::int32_t fromSectorId, std::int32_t toSectorId, const float fromPosition[2],
            const float toPosition[2], bool sideFlag);

  // dt in seconds; a negative or not finite dt advances nothing.
  void update(float dt) override;
  void draw(float dt) override;
  // The depth of "ICON_ZOC_EFFECT"; 0 without a minimap.
  float getDepth() const override;

  std::int32_t getSectorA() const { return fromSectorId_; }
  std::int32_t getSectorB() const { return toSectorId_; }
  bool getSideFlag() const { return sideFlag_; }
  std::uint32_t getMarkCount() const { return markCount_; }
  std::int32_t getStartedCount() const { return startedCount_; }
  const Mark& getMark(std::uint32_t i) const { return marks_[i]; }
  const float* getVertexPosition(std::uint32_t v) const { return vertexPositions_[v]; }
  std::uint32_t getVertexColor(std::uint32_t v) const { return vertexColors_[v]; }
  // The growth factor of the last rebuild.
  float getGrowth() const { return growth_; }

private:
  static constexpr std::uint32_t kVertexCount = kMaxMarks * 6;

  void setupGeometry();
  void buildMarks();
  void rebuild();
  std::uint32_t sideColor(std::uint32_t alpha) const;

  float vertexPositions_[kVertexCount][4] = {};
  float vertexUvs_[kVertexCount][4] = {};
  std::uint32_t vertexColors_[kVertexCount] = {};
  float from_[2];
  float to_[2];
  float step_[2] = {};
  float distance_ = 0.0f;
  ovn::Texture* texture_ = nullptr;
  ovn::SimpleVector<Mark> marks_;
  std::uint32_t markCount_ = 0;
  std::int32_t startedCount_ = 1;
  std::int32_t fromSectorId_;
  std::int32_t toSectorId_;
  bool sideFlag_;
  float growth_ = 0.0f;
};

}  // namespace vask
