#pragma once
// Emphasis markers: short animated highlights the minimap draws over an
// icon. Icons own them, move them to their screen position every frame,
// update and draw them while active, and start and stop them.
// - EmphasisTargetChara, EmphasisTargetGadget: a nine-slice frame (pool
//   icon 12) that zooms, closes on the icon and then flashes (fade, glow)
//   until its life ends; a looping one flashes on until stopped.
// - EmphasisTargetSector: four frames (pool icon 11) converging on a
//   sector every 19/30 s for 5 s, then resting at the plain size.
// - EmphasisGeneralChara, EmphasisGeneralGadget, EmphasisGeneralSector:
//   two rings grow out of the icon seven times (cycles of 23/30 s), then
//   the marker stops, whatever its lifetime.
// - EmphasisEscortChara, EmphasisEscortSector: a disc (pool icon 0) drops
//   onto the icon twelve times, then flashes every 1/6 s until stopped.
//
// Times are seconds. Colours are RGBA in 0..1, rows of emphasisColorTable;
// a row index outside 0..3 is ignored. Depths: the kind
// "ICON_EMPHASIS_TARGET"; the highlight-aware markers (sector kinds) use
// "ICON_JAMMING_GENERATE_AREA" while highlighted; -5020 without a minimap,
// whose pool also gives the textures (none without one).
//
// Threads: the owning icon's (the minimap's passes). Markers allocate
// nothing after construction.

#include <cstdint>

#include "engine/render/draw/draw_helper.h"
#include "game/item/tween_key_table.h"
#include "game/ui/progress_timer.h"

namespace ovn {
class Texture;
}

namespace vask {

inline constexpr float emphasisColorTable[4][4] = {
    {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 220.0f / 255.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};

class EmphasisMarker {
public:
  // The lifetime every owner passes to start.
  static constexpr float kOwnerLifetime = 6.3333335f;
  static constexpr float kNoMinimapDepth = -5020.0f;

  EmphasisMarker(const float position[2], const float size[2], float lifetime);
  virtual ~EmphasisMarker() = default;
  EmphasisMarker(const EmphasisMarker&) = delete;
  EmphasisMarker& operator=(const EmphasisMarker&) = delete;

  virtual void update(float) {}
  virtual void draw(float) {}
  // Timers reset (phase 1/3 s, life lifetime), no cycle, running.
  virtual void start(float lifetime, bool loop, bool skipIntro);
  virtual void stop();
  // Rows 0..3 of emphasisColorTable; another index changes nothing.
  virtual void setColorIndex(std::uint32_t index);
  virtual void setPosition(const float[2]) {}
  virtual void setSize(const float[2]) {}
  virtual void setVariant(std::int32_t) {}
  void setHidden(bool hidden) { hidden_ = hidden ? 1 : 0; }
  bool isHidden() const { return hidden_ != 0; }
  void setHighlighted(bool on) { highlighted_ = on ? 1 : 0; }
  bool isHighlighted() const { return highlighted_ != 0; }
  virtual float getDepth() const;

  bool isActive() const { return active_ != 0; }
  bool isLooping() const { return loop_ != 0; }
  std::int32_t getCycleCount() const { return cycleCount_; }
  std::uint32_t getColorIndex() const { return colourIndex_; }
  const float* getColor() const { return colour_; }
  const float* getSize() const { return size_; }

  // The texture of pool icon n of the running minimap; null without one.
  static const ovn::Texture* poolTexture(std::uint32_t n);
  // The depth of kind index kind; -5020 without a minimap.
  static float kindDepth(std::int32_t kind);
  // RGBA in 0..1 as the draw helper's 0xAARRGGBB.
  static std::uint32_t packColor(const float rgba[4]);
  // The running minimap's display scale; 1 without one.
  static float minimapScale();

protected:
  virtual void onPhaseEnd() {}
  // The target kind's depth, or while highlighted the jamming area's.
  float highlightAwareDepth() const;

  float size_[2];
  float colour_[4];
  std::uint32_t colourIndex_ = 0;
  ProgressTimer phaseTimer_;
  ProgressTimer lifeTimer_;
  std::int32_t cycleCount_ = 0;
  std::uint8_t active_ = 0;
  std::uint8_t loop_ = 0;
  std::uint8_t hidden_ = 0;
  std::uint8_t highlighted_ = 0;
};

// The closing frame of characters and gadgets.
class EmphasisTargetBase : public EmphasisMarker {
public:
  enum Phase : std::int32_t { kIdle, kZoom, kClose, kFade, kGlow };

  void update(float dt) override;
  void draw(float dt) override;
  void start(float lifetime, bool loop, bool skipIntro) override;
  void setColorIndex(std::uint32_t index) override;
  void setPosition(const float position[2]) override;
  void setSize(const float size[2]) override;

  std::int32_t getPhase() const { return phase_; }
  const ovn::NineSliceDesc& getSprite() const { return sprite_; }

protected:
  EmphasisTargetBase(const float position[2], const float size[2], float lifetime);
  void onPhaseEnd() override;
  // The closed or animated size at scale, borders shrinking with a frame
  // narrower than both of them.
  void applyScale(float scale);
  void repack(float alpha);

  ovn::NineSliceDesc sprite_;
  std::int32_t phase_ = kIdle;
  float zoomScales_[3] = {};
};

class EmphasisTargetChara final : public EmphasisTargetBase {
public:
  EmphasisTargetChara(const float position[2], const float size[2], float lifetime);
  void start(float lifetime, bool loop, bool skipIntro) override;
};

class EmphasisTargetGadget final : public EmphasisTargetBase {
public:
  EmphasisTargetGadget(const float position[2], const float size[2], float lifetime);
  void start(float lifetime, bool loop, bool skipIntro) override;
};

class EmphasisTargetSector final : public EmphasisMarker {
public:
  enum State : std::int32_t { kIdle, kSteady, kAnimating };
  static constexpr std::uint64_t kPieceCount = 4;

  EmphasisTargetSector(const float position[2], const float size[2], float lifetime);
  void update(float dt) override;
  void draw(float dt) override;
  void start(float lifetime, bool loop, bool skipIntro) override;
  void setPosition(const float position[2]) override;
  void setSize(const float size[2]) override;
  float getDepth() const override { return highlightAwareDepth(); }

  std::int32_t getState() const { return state_; }
  const ovn::NineSliceDesc& getPiece(std::uint32_t i) const { return pieces_[i < kPieceCount ? i : 0]; }

private:
  std::uint64_t pieceCount_ = kPieceCount;
  ovn::NineSliceDesc pieces_[kPieceCount];
  std::int32_t state_ = kIdle;
  ProgressTimer holdTimer_;
};

// Two rings growing out of an icon.
class EmphasisGeneralBase : public EmphasisMarker {
public:
  static constexpr std::int32_t kCycles = 7;

  void start(float lifetime, bool loop, bool skipIntro) override;
  void stop() override;
  void setColorIndex(std::uint32_t index) override;
  void setPosition(const float position[2]) override;

  std::int32_t getRing1Phase() const { return ring1Phase_; }
  std::int32_t getRing2Phase() const { return ring2Phase_; }
  const float* getRing1Size() const { return ring1Size_; }
  const float* getRing2Size() const { return ring2Size_; }

protected:
  EmphasisGeneralBase(const float position[2], const float size[2], float lifetime);
  // The general update (seconds).
  void updateRings(float dt);
  // The rings' sizes from their scales; a negative scale leaves that
  // ring's size as it is.
  virtual void setRingSizes(float ring1Scale, float ring2Scale);
  // Called when the seventh cycle has stopped the marker.
  virtual void onCyclesDone() {}
  void drawRings() const;

  const ovn::Texture* texture_ = nullptr;
  float position_[2] = {};
  float ring1Size_[2] = {};
  float ring2Size_[2] = {};
  float ring2Colour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::int32_t ring1Phase_ = 0;
  std::int32_t ring2Phase_ = 0;
  ProgressTimer ring2Timer_;
  float ring1Scales_[3] = {};
  float ring2Scales_[3] = {};
};

class EmphasisGeneralChara final : public EmphasisGeneralBase {
public:
  EmphasisGeneralChara(const float position[2], const float size[2], float lifetime);
  void update(float dt) override;
  void draw(float dt) override;
  void start(float lifetime, bool loop, bool skipIntro) override;
  // A play-once marker reports played once its seventh cycle ends.
  void setPlayOnce(bool on) { playOnce_ = on ? 1 : 0; }
  bool isPlayOnce() const { return playOnce_ != 0; }
  bool isPlayed() const { return played_ != 0; }
  void clearPlayed() { playOnce_ = played_ = 0; }

private:
  void onCyclesDone() override { played_ = playOnce_; }
  std::uint8_t playOnce_ = 0;
  std::uint8_t played_ = 0;
};

class EmphasisGeneralGadget final : public EmphasisGeneralBase {
public:
  EmphasisGeneralGadget(const float position[2], const float size[2], float lifetime);
  void update(float dt) override;
  void draw(float dt) override;
};

class EmphasisGeneralSector final : public EmphasisGeneralBase {
public:
  // The sector icon's shape texture and geometry; size is its image size.
  EmphasisGeneralSector(const ovn::Texture* texture, const float position[2], const float sectorSize[2],
                        const float boundsExtent[2], const float anchorOffset[2], const float size[2],
                        float rotation, float lifetime);
  void update(float dt) override;
  void draw(float dt) override;
  float getDepth() const override { return highlightAwareDepth(); }
  float getRing1Scale() const { return ring1Scale_; }

private:
  void setRingSizes(float ring1Scale, float ring2Scale) override;

  float anchorOffset_[2];
  float sectorSize_[2];
  float boundsExtent_[2];
  float rotation_;
  float ring1Scale_ = 1.0f;
  float ring2Scale_ = 1.0f;
};

// A disc dropping onto an icon.
class EmphasisEscortBase : public EmphasisMarker {
public:
  enum Phase : std::int32_t { kOff, kIntro, kGrow, kDrop, kDim, kBrighten };
  static constexpr std::int32_t kDrops = 12;
  static constexpr float kUnitSize = 72.0f;

  void update(float dt) override;
  void draw(float dt) override;
  void start(float lifetime, bool loop, bool skipIntro) override;
  void stop() override;
  void setPosition(const float position[2]) override;

  std::int32_t getPhase() const { return phase_; }
  const float* getDiscSize() const { return discSize_; }
  const float* getUv() const { return uv_; }

protected:
  EmphasisEscortBase(const float position[2], const float size[2], float lifetime, std::uint32_t blendKind);
  void onPhaseEnd() override;

  const ovn::Texture* texture_ = nullptr;
  float position_[2] = {};
  float discSize_[2] = {};
  float uv_[4] = {};
  std::int32_t phase_ = kOff;
  float discScales_[3] = {1.8f, 2.0f, 1.0f};
  std::uint32_t blendKind_;
};

class EmphasisEscortChara final : public EmphasisEscortBase {
public:
  // Drawn 24 units right of and 24 above the icon, always in (1/3, 1, 1).
  EmphasisEscortChara(const float position[2], const float size[2], float lifetime);
  void setColorIndex(std::uint32_t) override {}
  void setPosition(const float position[2]) override;
};

class EmphasisEscortSector final : public EmphasisEscortBase {
public:
  EmphasisEscortSector(const float position[2], const float size[2], float lifetime);
  // 0: atlas cell 11; 1: cell 14; another value changes nothing.
  void setVariant(std::int32_t variant) override;
  float getDepth() const override { return highlightAwareDepth(); }
};

}  // namespace vask
