#pragma once
// MenuMinimapBase: a self-drawn map of a stage for a screen that is not the
// battle HUD (a menu page or a view). The owner calls loadStep every frame
// until it answers false, then places the map each frame (setCenter, which
// also moves the HUD minimap there), updates it and draws it.
//
// Loading advances one state a call and answers true while it still loads:
// 0 starts; 1 sets the map up for the running stage (findRunningStage) and
// starts loading its minimap picture, or, when the stage names none (or no
// stage runs), clears visible and goes straight to 3; 2 waits for the
// picture, whose square side becomes 0 when it failed to load; 3 loaded,
// answering false.
//
// The HUD minimap sits on a floor above the menus: setCenter reaches it
// through the pause minimap table (PauseMinimapServices::setPosition, the
// one IngamePauseMinimapManager uses), which the game's start-up installs;
// without the table only the map's own centre moves.
//
// Threads: the owner's task thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/render/resource/texture.h"

namespace vask {

class StageData;

class MenuMinimapBase {
public:
  // The map frame (pixels) that the stage's map is fitted into.
  static constexpr float kFrameSize[2] = {400.0f, 480.0f};
  static constexpr std::int32_t kRenderLayer = 27;
  static constexpr float kBackgroundDepth = -5000.0f;
  enum LoadState : std::int32_t { kLoadStart, kLoadSetUp, kLoadWait, kLoaded };

  MenuMinimapBase() = default;
  virtual ~MenuMinimapBase();
  MenuMinimapBase(const MenuMinimapBase&) = delete;
  MenuMinimapBase& operator=(const MenuMinimapBase&) = delete;

  // One state further (see above); true while still loading.
  virtual bool loadStep(float dt);
  // Steps what the map shows while it is drawable; the picture itself
  // does not move.
  virtual void update(float dt);
  // While drawable: the picture as a square of side a (the square side) on
  // layer 27 at depth -5000, centred at (cx + (w - a) / 2, cy + (a - h) / 2)
  // for the centre (cx, cy) and the map's size w x h; the DrawHelper's layer
  // is restored afterwards.
  virtual void draw(float dt);
  // False for null. Otherwise fits the stage's map (metres; an extent of
  // magnitude below 1e-6 counts as 1) into the frame: the scale (pixels a
  // metre), the map's size in pixels, the side of its square picture (512
  // texels when both extents are at most 512 m, else 1024) and the
  // picture's name.
  virtual bool setupFromStage(const StageData* stage);

  // Stores the centre and moves the HUD minimap there, when it exists.
  void setCenter(const float center[2]);
  // Visible, loaded, and a DrawHelper with its layer table to draw with.
  bool isDrawable() const;

  void setVisible(bool visible) { visible_ = visible ? 1 : 0; }
  bool isVisible() const { return visible_ != 0; }
  std::int32_t loadState() const { return loadState_; }
  const float* center() const { return center_; }
  float scale() const { return scale_; }
  float mapWidth() const { return mapWidth_; }
  float mapHeight() const { return mapHeight_; }
  float squareSide() const { return squareSide_; }
  const ovn::SimpleString& mapTextureName() const { return mapTextureName_; }
  const ovn::Texture& backgroundTexture() const { return background_; }

protected:
  std::int32_t loadState_ = kLoadStart;
  std::uint8_t visible_ = 1;
  float center_[2] = {0.0f, 0.0f};
  ovn::Texture background_;
  ovn::SimpleString mapTextureName_;
  float mapWidth_ = 0.0f;
  float mapHeight_ = 0.0f;
  float squareSide_ = 0.0f;
  float scale_ = 0.0f;
};

}  // namespace vask
