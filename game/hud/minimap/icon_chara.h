#pragma once
// Character icons of the minimap (category 2): the player (sub-kind 1),
// heroes (2; allied blue, hostile red), plants (3), aggressors (4) and
// summoned soldiers (5). Each shows a 64-unit square cut from the icon
// atlas at its screen position and the kind's depth, owns three emphasis
// markers (0 general, 1 target, 2 escort) and a talk balloon; while a
// marker runs, heroes and plants draw a white pulse one unit in front of
// the icon that grows and fades in over 1/3 s and back.
//
// An icon in a jammed sector is filtered: hostile heroes then show only
// their talk balloon; allied heroes are drawn. Aggressors hide five
// unpaused frames after their last placement (the count stands still under
// pause bit 0x20). The general marker may play once: started with `once`
// it does not start again until resetGeneralMarkerOnce.
//
// Threads: the minimap's passes. The icon owns its markers.

#include <cstdint>
#include <memory>

#include "game/hud/minimap/emphasis_marker.h"
#include "game/hud/minimap/minimap_icon.h"
#include "game/hud/minimap/minimap_talk_balloon.h"
#include "game/ui/progress_timer.h"

namespace ovn {
class Texture;
}

namespace vask {

// What the minimap hands every character icon: a pool texture and a unit.
struct IconCharaSource {
  const ovn::Texture* texture = nullptr;
  std::int32_t unitId = 0;
};

class IconCharaBase : public MinimapIcon {
public:
  IconCharaBase* asCharaIcon() override { return this; }
  const IconCharaBase* asCharaIcon() const override { return this; }
  enum IconState : std::int32_t { kStatePlayer = 0, kStateHero = 2, kStatePlant = 3, kStateAggressor = 4 };
  enum MarkerSlot : std::int32_t { kMarkerGeneral = 0, kMarkerTarget = 1, kMarkerEscort = 2, kMarkerCount = 3 };
  static constexpr float kIconSize = 64.0f;

  ~IconCharaBase() override;

  // Markers, then an active talk balloon.
  void update(float dt) override;
  void draw(float dt) override;
  bool isShown() const override;
  // The icon's sector is jammed; false without a minimap.
  bool isFiltered() const override;
  virtual bool isAlly() const { return false; }
  virtual void setColour(const float[4]) {}
  virtual void setHaloOn(bool) {}
  virtual void setIconScale(float) {}
  virtual bool getUnitFlag() const { return false; }
  virtual void setShrunk(bool shrunk) { shrunk_ = shrunk ? 1 : 0; }
  virtual bool isShrunk() const { return shrunk_ != 0; }

  // Cells 0..19 of the icon atlas; a larger cell changes nothing.
  void setAtlasCell(std::int32_t cell);
  bool hasActiveMarker() const;
  // False for a slot above 2 or an empty one.
  bool isMarkerActive(std::int32_t slot) const;
  // Starts the marker for the owners' lifetime. The general marker starts
  // only while it has not been played once; once marks it play-once.
  void startMarker(std::int32_t slot, bool loop, bool once, bool skipIntro);
  // startMarker (slot, loop, false, false) for a running marker.
  void restartMarker(std::int32_t slot, bool loop);
  void stopMarker(std::int32_t slot);
  void setMarkerColour(std::int32_t slot, std::uint32_t colourIndex);
  void resetGeneralMarkerOnce();
  bool isGeneralMarkerDone() const;
  EmphasisMarker* marker(std::int32_t slot) const;
  void openTalkBalloon() { talkBalloon_.show(); }
  void closeTalkBalloon() { talkBalloon_.hide(); }
  const MinimapTalkBalloon& talkBalloon() const { return talkBalloon_; }

  void setHidden(bool hidden) { hidden_ = hidden ? 1 : 0; }
  bool isHidden() const { return hidden_ != 0; }
  std::int32_t getIconState() const { return iconState_; }
  std::int32_t getUnitId() const { return unitId_; }
  // The minimap hands free player and plant icons to units (0: free).
  void setUnitId(std::int32_t id) { unitId_ = id; }
  void setCharacterKind(std::int32_t kind) { characterKind_ = kind; }
  std::uint8_t getSectorState() const { return sectorState_; }
  void setSectorState(std::uint8_t state) { sectorState_ = state; }
  float getBaseIconScale() const { return iconScale_; }
  void setBaseIconScale(float scale) { iconScale_ = scale; }
  std::int32_t getSectorId() const { return sectorId_; }
  void setSectorId(std::int32_t id) {
    if (id != sectorId_) noteRosterEdit();
    sectorId_ = id;
  }
  float getRate() const { return rate_; }
  void setRate(float rate) { rate_ = rate; }
  std::int32_t getCharacterKind() const { return characterKind_; }
  const float* getUvRect() const { return uvRect_; }
  float getPulseScale() const { return pulseScale_; }
  const float* getPulseColour() const { return pulseColour_; }
  void setDimmed(bool dimmed) {
    dimmed_ = dimmed ? 1 : 0;
    if (!dimmed) dimValue_ = 0;
  }
  bool isDimmed() const { return dimmed_ != 0; }
  void setAltCell(bool on) { altCell_ = on ? 1 : 0; }
  bool isAltCell() const { return altCell_ != 0; }

protected:
  IconCharaBase(const IconCharaSource& source, std::int32_t subKind, std::int32_t iconState);
  // The highlight pulse, only while a marker runs.
  void updatePulse(float dt);
  // The active markers, then an active talk balloon: the base draw of an
  // icon its caller found shown. True when a marker still runs after its
  // draw (drawPulse's condition).
  bool drawShown(float dt);
  // The icon quad at the kind's depth in colour (packed as the draws take it).
  void drawIcon(std::uint32_t colour) const;
  // The pulse overlay one unit in front of the icon, while a marker runs
  // (marked: drawShown's answer).
  void drawPulse(bool marked) const;
  bool eitherVisible() const { return visible_ != 0 || forcedVisible_ != 0; }

  const ovn::Texture* texture_;
  float uvRect_[4] = {};
  float iconScale_ = 1.0f;
  std::int32_t characterKind_ = -1;
  std::int32_t iconState_;
  std::int32_t unitId_;
  std::int32_t sectorId_ = 0;
  std::unique_ptr<EmphasisMarker> markers_[kMarkerCount];
  MinimapTalkBalloon talkBalloon_;
  float rate_ = 100.0f;
  std::uint8_t sectorState_ = 0;
  float pulseScale_ = 1.0f;
  float pulseColour_[4] = {1.0f, 1.0f, 1.0f, 128.0f / 255.0f};
  ProgressTimer pulseTimer_{1.0f / 3.0f};
  std::int32_t pulseReverse_ = 0;
  std::uint8_t shrunk_ = 0;
  std::uint8_t dimmed_ = 0;
  std::int32_t dimValue_ = 0;
  std::uint8_t hidden_ = 0;
  std::uint8_t altCell_ = 0;
};

// The player's halo and icon: the halo swells from half to 1.8 times the
// icon twice in each 1.5 s, fading in and out each time.
class IconCharaPlayerAnimation {
public:
  explicit IconCharaPlayerAnimation(const ovn::Texture* texture);
  virtual ~IconCharaPlayerAnimation() = default;
  void update(float dt);
  void draw(float x, float y, float depth, float size, float rotation, float scale, float alpha) const;

  float minValue = 0.0f;
  float maxValue = 255.0f;
  float value = 0.0f;
  float haloColour[4] = {126.0f / 255.0f, 1.0f, 81.0f / 255.0f, 1.0f};
  float haloScale = 0.5f;
  float periodFrames = 45.0f;
  float elapsed = 0.0f;
  const ovn::Texture* texture;
  float iconUv[4];
  float haloUv[4];
  float iconColour[4] = {};
  float iconScale = 1.0f;
  bool haloOn = true;
};

class IconCharaPlayer final : public IconCharaBase {
public:
  explicit IconCharaPlayer(const IconCharaSource& source);
  void update(float dt) override;
  void draw(float dt) override;
  void setColour(const float rgba[4]) override;
  void setHaloOn(bool on) override;
  void setIconScale(float scale) override;
  const IconCharaPlayerAnimation* animation() const { return pIconAnimation_.get(); }
  float getIconDepth() const { return depth_; }
  // The menu minimaps draw their player icon in front of their own map.
  void setIconDepth(float depth) { depth_ = depth; }

private:
  std::unique_ptr<IconCharaPlayerAnimation> pIconAnimation_;
  float depth_;
};

class IconCharaHero final : public IconCharaBase {
public:
  IconCharaHero(const IconCharaSource& source, std::int32_t characterKind, bool ally, bool secondFlag);
  void update(float dt) override;
  void draw(float dt) override;
  bool isShown() const override;
  bool isAlly() const override { return ally_ != 0; }
  bool getUnitFlag() const override { return unitFlag_ != 0; }
  void setUnitFlag(bool on) { unitFlag_ = on ? 1 : 0; }
  bool getSecondFlag() const { return secondFlag_ != 0; }
  bool isOuterInfoShown() const { return outerInfoShown_ != 0; }
  void setOuterInfoShown(bool on) { outerInfoShown_ = on ? 1 : 0; }

private:
  std::uint8_t ally_;
  std::uint8_t secondFlag_;
  std::uint8_t outerInfoShown_ = 0;
  std::uint8_t unitFlag_ = 0;
};

class IconCharaQDrone final : public IconCharaBase {
public:
  explicit IconCharaQDrone(const IconCharaSource& source);
  void update(float dt) override;
  void draw(float dt) override;
  bool isShown() const override;
};

class IconCharaAggressor final : public IconCharaBase {
public:
  static constexpr std::int32_t kUnplacedFrames = 5;
  explicit IconCharaAggressor(const IconCharaSource& source);
  void update(float dt) override;
  void draw(float dt) override;
  bool isShown() const override;
  // The minimap placed the icon this frame.
  void resetUnplacedFrames() { framesUnplaced_ = 0; }
  std::int32_t getUnplacedFrames() const { return framesUnplaced_; }

private:
  std::int32_t framesUnplaced_ = 0;
};

class IconCharaSummonSoldier final : public IconCharaBase {
public:
  // Without a source: no texture, unit 0, no atlas cell, invisible.
  IconCharaSummonSoldier();
  explicit IconCharaSummonSoldier(const IconCharaSource& source);
  void draw(float dt) override;
};

}  // namespace vask
