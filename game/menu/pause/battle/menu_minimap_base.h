#pragma once
// MenuMinimapBase: a self-drawn map of a stage for a screen that is not the
// battle HUD (the home base's briefing, the another-battle list, the online
// stage introduction). It loads the stage's minimap picture, lays out one
// sector icon per map part (the minimap HUD's sector records and icons),
// may add a player icon, and draws it all on render layer 27. The owner
// sets active, calls loadStep every frame until it answers false, then
// places the map each frame (setCenter, which also moves the HUD minimap
// there), updates it and draws it.
//
// Loading advances one state a call and answers true while it still loads:
// 0 loads the stage's jamming layer; 1 sets the map up (setupFromStage) and
// starts loading its picture, or, when the stage names none, clears visible
// and goes straight to 3; 2 waits for the picture, the square texture, the
// jamming layer and every sector texture, then makes the icons
// (createIcons), switches every jamming group on at depth -5010, and a
// picture that failed to load gets square side 0; 3 loaded (false).
//
// Stage data is outside input: at most 16 map parts are read, a map part
// pairs with the area record of its index only while both exist, and a
// neighbour list stops at its first -1 or at 20 entries.
//
// Variants: BasecampBriefingMinimap (the player icon and the sector icons
// of the running stage, the home base's: findRunningStage), StageIntroMinimap
// (the sector icons of the running stage), AnotherBattleMinimap (a stage handed
// in by its owner, with the reduced sector icons and a short delay when the
// stage changes).
//
// Threads: the owner's task thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_jamming_layer.h"

namespace vask {

class MinimapIcon;
class StageData;
struct IconSectorColorSetup;

class MenuMinimapBase {
public:
  // The map frame (pixels) that the stage's map is fitted into.
  static constexpr float kFrameSize[2] = {400.0f, 480.0f};
  static constexpr std::int32_t kRenderLayer = 27;
  static constexpr float kBackgroundDepth = -5000.0f;
  static constexpr float kJammingDepth = -5010.0f;
  static constexpr float kPlayerDepth = -5020.0f;
  static constexpr float kPlayerColour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  static constexpr std::uint32_t kMaxMapParts = 16;
  static constexpr const char* kSquareTexture = "ui_com_square_00_00.dds";
  enum LoadState : std::int32_t { kLoadStart, kLoadSetUp, kLoadWait, kLoaded };

  // Starts loading the square texture.
  MenuMinimapBase();
  virtual ~MenuMinimapBase();
  MenuMinimapBase(const MenuMinimapBase&) = delete;
  MenuMinimapBase& operator=(const MenuMinimapBase&) = delete;

  // One state further (see above); true while still loading.
  virtual bool loadStep(float dt);
  // While drawable: every icon's update, then the jamming layer's.
  virtual void update(float dt);
  // While drawable: the picture as a square of side a (the square side) at
  // depth -5000 centred at (cx + (w - a) / 2, cy + (a - h) / 2) for the
  // centre (cx, cy) and the map's size w x h, every icon in list order and
  // the jamming layer, all on layer 27; the DrawHelper's layer is restored.
  virtual void draw(float dt);
  // The variant's icons (addPlayerIcon, createSectorIcons).
  virtual void createIcons() = 0;
  // False for null. Otherwise fits the stage's map (metres; an extent of
  // magnitude below 1e-6 counts as 1) into the frame: the scale (pixels a
  // metre), the map's size in pixels, the side of its square picture (512
  // texels when both extents are at most 512 m, else 1024) and the
  // picture's name; then one sector record per map part (at most 16) that
  // has an area record of the same index, whose three textures start
  // loading (main, and "_01" / "_02" in place of the first "_00").
  virtual bool setupFromStage(const StageData* stage);
  // One IconSectorColor per sector record whose main texture is ready.
  virtual void createSectorIcons(const StageData* stage);

  // Stores the centre and moves the HUD minimap there, when it exists.
  void setCenter(const float center[2]);
  // (x * scale + w / 2, z * scale - h / 2); the height is ignored.
  void worldToMap(const float world[4], float out[2]) const;
  // A player icon (base icon 0 of the HUD minimap's pool) at the stage's
  // start, green, at depth -5020, turned by pi minus the start's yaw;
  // nothing without the HUD minimap's pool.
  void addPlayerIcon(const StageData* stage);
  // Textures released, icons deleted, the jamming layer cleared.
  void clearAll();
  // A picture that is not ready draws with square side 0.
  void checkBackground();
  // Active, visible, loaded, and a DrawHelper with its layer table.
  bool isDrawable() const;

  void setActive(bool active) { active_ = active ? 1 : 0; }
  bool isActive() const { return active_ != 0; }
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
  const ovn::SimpleVector<MinimapSector>& sectors() const { return sectors_; }
  const ovn::SimpleVector<MinimapIcon*>& icons() const { return icons_; }
  MinimapJammingLayer& jamming() { return jamming_; }

  // Quarter 0..3 of a rotation in degrees: whole degrees / 90 toward zero,
  // a negative quarter mirrored (plus 2 when odd), modulo 4.
  static std::int32_t quarterOf(float degrees);
  // The size factor of a sector texture: 0.25 for a name containing
  // "large" (0.5 with the low-quality setting), else 1.
  static float textureFactor(const char* textureFile, bool lowQuality);

protected:
  // States 0 to 2 for stage (null: nothing to load, the states still
  // advance); true while loading.
  bool loadStage(const StageData* stage);
  // The picture, the square texture, the jamming layer or a sector texture
  // still loads.
  bool anyLoading();
  void deleteIcons();
  // The IconSectorColor set-up of a sector record with a ready texture.
  void sectorSetup(const MinimapSector& sector, IconSectorColorSetup& setup) const;

  std::uint8_t active_ = 0;
  std::int32_t loadState_ = kLoadStart;
  std::uint8_t visible_ = 1;
  ovn::SimpleVector<MinimapIcon*> icons_;
  ovn::SimpleVector<MinimapSector> sectors_;
  float center_[2] = {0.0f, 0.0f};
  ovn::Texture background_;
  ovn::Texture square_;
  ovn::SimpleString mapTextureName_;
  float mapWidth_ = 0.0f;
  float mapHeight_ = 0.0f;
  float squareSide_ = 0.0f;
  float scale_ = 0.0f;
  MinimapJammingLayer jamming_;
};

// The home base's briefing map: the running sequence's stage, a player
// icon and the sector icons.
class BasecampBriefingMinimap final : public MenuMinimapBase {
public:
  ~BasecampBriefingMinimap() override = default;
  bool loadStep(float dt) override;
  void createIcons() override;

private:
  const StageData* stage_ = nullptr;
};

// The online stage introduction's map: the running stage's sector icons.
class StageIntroMinimap final : public MenuMinimapBase {
public:
  ~StageIntroMinimap() override = default;
  bool loadStep(float dt) override;
  void createIcons() override;

private:
  const StageData* stage_ = nullptr;
};

// The another-battle list's map of the selected stage. setStage loads it
// (state 0); changeStage hides the map at once (state 4), counts 5
// updates, clears everything on the next (5 to 6) and restarts on the one
// after (6 to 0). Draws only in state 3.
class AnotherBattleMinimap final : public MenuMinimapBase {
public:
  static constexpr std::int32_t kSwitchUpdates = 5;
  enum SwitchState : std::int32_t { kCountdown = 4, kClear = 5, kRestart = 6 };

  ~AnotherBattleMinimap() override = default;
  bool loadStep(float dt) override;
  void update(float dt) override;
  void draw(float dt) override;
  void createIcons() override;
  // IconSectorColorSimple icons around the current centre.
  void createSectorIcons(const StageData* stage) override;
  // Not owned; null is ignored.
  void setStage(const StageData* stage);
  void changeStage(const StageData* stage);
  std::int32_t countdown() const { return countdown_; }

private:
  const StageData* stage_ = nullptr;
  std::int32_t countdown_ = kSwitchUpdates;
};

}  // namespace vask
