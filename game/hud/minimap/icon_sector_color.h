#pragma once
// IconSectorColor: a capturable sector on the minimap (kind "ICON_SECTOR",
// category 1, sub-kind 0). The sector's texture masks the minimap's square
// texture into the sector's shape, its texture01 outlines it; both are
// rotated by the sector's angle and coloured by the holder (neutral grey,
// ally blue, enemy red by level). Over it: three emphasis markers (0
// general, 1 target, 2 escort; only when a minimap exists), the crossed
// blades while the sector is contested, an embedded summoned-soldier icon
// and an embedded long-range bombing alert.
//
// Positions: position_ is the sector record's map position (map units
// times the map's scale factor, from the map's top-left); the map's x axis
// runs right to left on screen, so the screen position is
// origin + M x (W / 2 - x, y - H / 2) with M the display scale.
//
// The image always draws at depth -5004. A jammed sector draws its markers
// (hidden) but not its image; while bombingOnly is set the sector shows
// only while its bombing alert is visible. In online play a sector that is
// not among the running set's three sectors is neutral.
//
// IconSectorColorSimple: the pause-menu minimaps' reduced form, with its
// own origin and scale, drawing only the image.
//
// Threads: the minimap's passes (or the owning menu's). The icon owns its
// markers (shared with nobody else), its blades and its embedded icons.

#include <cstdint>
#include <memory>
#include <optional>

#include "game/hud/minimap/emphasis_marker.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_long_range_bombing.h"
#include "game/hud/minimap/minimap_icon.h"
#include "game/hud/minimap/minimap_versus_marker.h"

namespace ovn {
class Texture;
}

namespace vask {

// What the minimap hands a sector icon (sizes and positions in map units
// times the map's scale factor; textures not owned, each may be null).
struct IconSectorColorSetup {
  const ovn::Texture* baseTexture = nullptr;      // the minimap's square texture
  const ovn::Texture* maskTexture = nullptr;      // the sector's texture
  const ovn::Texture* outlineTexture = nullptr;   // its texture01
  const ovn::Texture* emphasisTexture = nullptr;  // its texture02, for the general marker
  float mapSize[2] = {};                          // W, H
  float mapPosition[2] = {};
  float screenAnchor[2] = {};
  float sectorSize[2] = {};
  float imageSize[2] = {};  // S
  float boundsExtent[2] = {};
  float anchorOffset[2] = {};
  float rotation = 0.0f;  // radians
  std::uint32_t level = 0;
  std::int32_t sectorId = 0;
  std::int32_t owner = 0;  // 1 ally, 2 enemy, any other value neutral
};

class IconSectorColor : public MinimapIcon {
public:
  enum MarkerSlot : std::int32_t { kMarkerGeneral = 0, kMarkerTarget = 1, kMarkerEscort = 2, kMarkerCount = 3 };
  static constexpr float kImageDepth = -5004.0f;
  static constexpr float kFillAlpha = 0.85f;
  // Emphasis colour rows (emphasisColorTable).
  static constexpr std::uint32_t kRowAmber = 2;
  static constexpr std::uint32_t kRowBlue = 3;

  explicit IconSectorColor(const IconSectorColorSetup& setup);
  ~IconSectorColor() override;

  bool isLoading() override { return bombingIcon_.isLoading(); }
  void update(float dt) override;
  void draw(float dt) override;
  // The sector is jammed; false without a minimap.
  bool isFiltered() const override;
  void getScreenPosition(float out[2]) const override;
  // A plant of the sector attacks (MinimapHud::isPlantAttacking); false
  // without a minimap.
  virtual bool isHighlighted() const;

  // Stores both and colours the sector by the table; an enemy level outside
  // 0..2 keeps both colours as they are.
  void setOwnerAndLevel(std::int32_t owner, std::uint32_t level);
  // Marker 0 in blue when (the sector is allied) equals flag, else amber,
  // started for the owners' lifetime without loop.
  void startGeneralMarker(bool flag);
  // Markers 0..2; a larger index is ignored (false).
  void startMarker(std::uint32_t index, bool loop);
  void restartMarker(std::uint32_t index, bool loop);
  void stopMarker(std::uint32_t index);
  void setMarkerColor(std::uint32_t index, std::uint32_t row);
  bool isMarkerActive(std::uint32_t index) const;
  EmphasisMarker* marker(std::uint32_t index) const;
  void setEscortVariant(std::int32_t variant);
  void startVersus();
  void stopVersus();
  bool isVersusActive() const { return versusActive_ != 0; }
  void setSummonIconVisible(bool visible);
  bool isSummonIconVisible() const;
  // On starts the soldier's general marker (looping), off stops it; its
  // colour becomes blue either way.
  void setSummonMarker(bool on);
  bool isSummonMarkerActive() const;
  void showBombingIcon() { bombingIcon_.show(); }
  void hideBombingIcon() { bombingIcon_.hide(); }
  bool isBombingIconVisible() const { return bombingIcon_.isVisible(); }

  // Geometry (M = getScale, O = getOrigin).
  // (M (W / 2 - x), M (y - H / 2)).
  void getMapOffset(float out[2]) const;
  // getScreenPosition + M x sector size / 2.
  void getScreenCentre(float out[2]) const;
  // getMapOffset + M x sector size / 2.
  void getMapCentre(float out[2]) const;
  // getScreenPosition + bounds extent / 2.
  void getDrawCentre(float out[2]) const;
  // The axis-aligned extent of the rotated image (M x S) and the anchor
  // offset of its quarter: (0, 0), (R.x, 0), (R.x, R.y), (0, R.y) for
  // quarters 0..3, R = M x sector size - extent. A rotation that is not
  // finite or beyond the integer range counts as quarter 0.
  void updateBounds();
  // The quarter 0..3 of a rotation in radians (whole degrees truncated,
  // divided by 90 toward zero; negative quarters mirrored, odd ones plus 2).
  static std::int32_t rotationQuarter(float radians);

  std::int32_t getSectorId() const { return sectorId_; }
  std::int32_t getOwner() const { return owner_; }
  std::uint32_t getLevel() const { return level_; }
  float getSectorRotation() const { return sectorRotation_; }
  const float* getFillColour() const { return fillColour_; }
  const float* getOutlineColour() const { return outlineColour_; }
  const float* getBoundsExtent() const { return boundsExtent_; }
  const float* getAnchorOffset() const { return anchorOffset_; }
  const float* getSectorSize() const { return sectorSize_; }
  const float* getImageSize() const { return imageSize_; }
  bool isBombingOnly() const { return bombingOnly_ != 0; }
  void setBombingOnly(bool on) { bombingOnly_ = on ? 1 : 0; }
  bool isShowDetails() const { return showDetails_ != 0; }
  void setShowDetails(bool on) { showDetails_ = on ? 1 : 0; }
  const MinimapVersusMarker& versusEffect() const { return versusEffect_; }
  const IconCharaSummonSoldier& summonIcon() const { return *summonIcon_; }
  IconCharaSummonSoldier& summonIcon() { return *summonIcon_; }
  const IconLongRangeBombing& bombingIcon() const { return bombingIcon_; }

protected:
  // The fill and the outline at the draw centre, when their textures are
  // ready.
  // clip: the HUD minimap's window for its own icons; null for a menu
  // minimap's, which its owner places and frames.
  void drawImage(const ovn::ClipRect* clip) const;
  // Shown by the update and draw rules: either visibility flag, and the
  // bombing alert visible while bombingOnly is set.
  bool isActiveForFrame() const;
  // The neutral fill and the grey outline.
  void applyNeutralColours();
  void repackColours();

  const ovn::Texture* baseTexture_;
  const ovn::Texture* maskTexture_;
  const ovn::Texture* outlineTexture_;
  float mapSize_[2];
  float screenAnchor_[2];
  float sectorSize_[2];
  float imageSize_[2];
  float anchorOffset_[2];
  float boundsExtent_[2];
  float fillColour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float outlineColour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // The two colours as the draws take them, packed whenever they change.
  std::uint32_t packedFill_ = 0xFFFFFFFFu;
  std::uint32_t packedOutline_ = 0xFFFFFFFFu;
  std::uint8_t bombingOnly_ = 0;
  float sectorRotation_;
  std::uint32_t level_;
  std::int32_t sectorId_;
  std::int32_t owner_;
  std::uint8_t versusActive_ = 0;
  std::uint8_t showDetails_ = 1;
  std::shared_ptr<EmphasisMarker> markers_[kMarkerCount];
  MinimapVersusMarker versusEffect_;
  std::optional<IconCharaSummonSoldier> summonIcon_;
  IconLongRangeBombing bombingIcon_;

private:
  // The running set's three sectors; a sector not among them is neutral.
  void applyOnlineColors();
};

class IconSectorColorSimple final : public IconSectorColor {
public:
  explicit IconSectorColorSimple(const IconSectorColorSetup& setup);

  // updateBounds only.
  void update(float dt) override;
  // The fill and outline only, never markers, blades or embedded icons.
  void draw(float dt) override;
  // origin_ + getMapOffset.
  void getScreenPosition(float out[2]) const override;
  float getScale() const override { return scale_; }

  // Written by the owning menu minimap.
  float* origin() { return origin_; }
  void setScale(float scale) { scale_ = scale; }

private:
  float origin_[2] = {};
  float scale_ = 1.0f;
};

}  // namespace vask
