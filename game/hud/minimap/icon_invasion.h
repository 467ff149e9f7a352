#pragma once
// IconInvasion: a unit's invasion of another sector on the minimap (kind
// "ICON_INVASION", category 12): a dotted trail of squares from the source
// to the target sector, a bar growing along it with the invasion's
// progress and a square head at the bar's tip whose colour pulses towards
// white and back every 1/3 s (red for an enemy invasion, cyan otherwise).
//
// End points are screen offsets from the minimap's origin. The trail has
// one cell every 12 units (1 to 99 cells, a length that is not finite
// counting as 0) plus the target cell; it is rebuilt only by setEndpoints,
// while the bar and head follow the minimap's scale every update. Pool
// icon 1 carries the trail, bar and head pictures side by side.
//
// Threads: the minimap's passes.

#include <cstdint>

#include "game/hud/minimap/minimap_icon.h"

namespace ovn {
class Texture;
}

namespace vask {

class IconInvasion final : public MinimapIcon {
public:
  static constexpr std::int32_t kMaxCells = 99;
  static constexpr std::int32_t kMaxTrailVertices = (kMaxCells + 1) * 6;
  static constexpr std::int32_t kHeadVertices = 12;
  static constexpr float kCellSpacing = 12.0f;
  static constexpr float kFlashPeriod = 1.0f / 3.0f;

  IconInvasion(bool enemy, std::int32_t sourceUnitId, std::int32_t sourceSectorId, std::int32_t targetSectorId,
               const float source[2], const float target[2]);

  void update(float dt) override;
  void draw(float dt) override;
  // The source sector is jammed; false without a minimap.
  bool isFiltered() const override;
  // The kind's depth ("ICON_INVASION"); 0 without a minimap.
  float getDepth() const override;

  void setEndpoints(const float source[2], const float target[2]);
  // rate of the whole length covered.
  void setProgress(float rate) { progress_ = rate * length_; }
  // The icon's own visibility, which the minimap writes every frame.
  void setShown(bool shown) { shown_ = shown ? 1 : 0; }
  bool getShown() const { return shown_ != 0; }

  std::int32_t getCellCount() const { return cellCount_; }
  std::int32_t getTrailVertexCount() const { return (cellCount_ + 1) * 6; }
  float getLength() const { return length_; }
  float getAngle() const { return angle_; }
  float getProgress() const { return progress_; }
  bool isFriendly() const { return friendly_ != 0; }
  std::int32_t getSourceUnitId() const { return sourceUnitId_; }
  std::int32_t getSourceSectorId() const { return sourceSectorId_; }
  std::int32_t getTargetSectorId() const { return targetSectorId_; }
  const float (*getTrailPositions() const)[4] { return trailPositions_; }
  const float (*getHeadPositions() const)[4] { return headPositions_; }
  std::uint32_t getHeadColour() const { return headColours_[0]; }

private:
  void computeGeometry();
  void build(bool enemy);
  void rebuildTrail();
  void rebuildHead(std::uint32_t colour);
  std::uint32_t flashColour() const;

  float headPositions_[kHeadVertices][4] = {};
  float headUvs_[kHeadVertices][4] = {};
  std::uint32_t headColours_[kHeadVertices] = {};
  float trailPositions_[kMaxTrailVertices][4] = {};
  float trailUvs_[kMaxTrailVertices][4] = {};
  std::uint32_t trailColours_[kMaxTrailVertices] = {};
  std::int32_t flashDirection_ = 0;
  float source_[2];
  float target_[2];
  float progress_ = 0.0f;
  float length_ = 0.0f;
  float angle_ = 0.0f;
  float step_[2] = {};
  const ovn::Texture* texture_ = nullptr;
  float baseColour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float flashTimer_ = 0.0f;
  std::int32_t cellCount_ = 1;
  std::int32_t sourceUnitId_;
  std::int32_t sourceSectorId_;
  std::int32_t targetSectorId_;
  std::uint8_t friendly_ = 0;
  std::uint8_t shown_ = 1;
};

}  // namespace vask
