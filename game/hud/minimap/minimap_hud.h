#pragma once
// MinimapHud: the in-battle minimap, a HUD element (kind 0x400) with one
// instance at a time. It shows the stage's square map texture inside a
// framed window centred on its map position, the jamming layer over it,
// and owns the minimap's icon data, its texture pool (allocated under
// "MinimapHud::pool_"), the jamming layer and the sector records.
//
// Loading (query, every frame until true): step 0 waits for the owner's
// request (requestRefresh), the data file and the pool; step 1 builds the
// map and the sector records from the running stage and the jamming layer
// (step 2 is the home base's variant); a stage without a map texture name
// disables the element for good (query still answers true, nothing updates
// or draws); step 3 waits for the textures, then creates the icons; step 4
// waits for the icons; step 5 fills the frame and answers true.
//
// Drawing (render layer 27): unless the pause screen shows the map, the
// frame (432 x 512 x mapScale at depth -5000, white at alpha 64/255) and a
// black backdrop (400 x 480 x mapScale, alpha 64/255) one unit in front of
// the map base depth; then the map square two units in front of it, whose
// top-right corner meets that of the W x H map area; a map texture that
// failed to load draws with size 0. The icons of the current map mode's
// set follow in list order (display mode 2: only sector icons), then the
// jamming layer. The minimap owns its icons; they update with it.
//
// Threads: constructed and destroyed by task code in serial phases; the
// update and draw run on the collision-parallel HUD pass (or the home
// base's task), one of them per frame; nothing is locked.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/resource/texture.h"
#include "game/hud/minimap/minimap_data.h"
#include "game/hud/minimap/minimap_icon.h"
#include "game/hud/minimap/minimap_jamming_layer.h"
#include "game/hud/minimap/minimap_resource_pool.h"
#include "game/ui/hud_base.h"

namespace vask {

class StageData;

// One sector of the stage as the minimap shows it. Positions and sizes are
// map units times the map's scale factor; textures load in the map set-up.
struct MinimapSector {
  ovn::SimpleString name;
  std::uint32_t id = 0;  // name id of name
  ovn::SimpleString textureName;
  float rotation = 0.0f;  // degrees
  float mapPosition[2] = {};
  float screenAnchor[2] = {};
  float size[2] = {};
  std::int32_t team = 0;
  ovn::SimpleVector<std::int32_t> neighbours;  // sector indices, at most 20
  ovn::Texture texture;
  ovn::Texture texture01;  // may stay unloaded
  ovn::Texture texture02;  // may stay unloaded
  std::int32_t level = 0;
  std::int32_t owner = 0;
  float rate = 1.0f;
  float subRate = 0.0f;
  bool jammed = false;
  bool escortOn = false;
  bool alertOn = false;
  bool masterVisited = false;
  bool outerInfoOn = false;
};

// The icons of one map mode, owned by the minimap.
struct MinimapIconSet {
  ovn::SimpleVector<MinimapIcon*> objects;
};

class MinimapHud final : public HudInstance<MinimapHud> {
public:
  static constexpr const char* kTag = "MinimapHud";
  static constexpr std::uint32_t kKind = 0x400;
  static constexpr const char* kSquareLineName = "ui_com_square_line_00_00.dds";
  static constexpr const char* kSquareName = "ui_com_square_00_00.dds";
  static constexpr float kDefaultPosition[2] = {1684.0f, 276.0f};
  static constexpr float kFrameSize[2] = {432.0f, 512.0f};
  static constexpr float kWindowSize[2] = {400.0f, 480.0f};
  static constexpr float kFrameDepth = -5000.0f;
  static constexpr std::uint32_t kFrameColor = 0x40FFFFFFu;
  static constexpr std::uint32_t kBackdropColor = 0x40000000u;
  static constexpr std::int32_t kMaxSectors = 16;
  static constexpr std::int32_t kIconSetCount = 2;
  static constexpr std::uint32_t kMaxNeighbours = 20;
  // The pause bits under which the icons keep updating.
  static constexpr std::uint32_t kPauseUpdateBits[2] = {0x20u, 0x120u};
  static constexpr std::uint32_t kPauseHideBit = 0x40u;
  enum LoadStep : std::int32_t { kWaitData, kBuildBattle, kBuildBasecamp, kWaitTextures, kWaitIcons, kReady };

  // The instance; a new one under parent when there is none (a second call
  // ignores its arguments; null without one and without a parent).
  // distinctMasters: masters keep their own character kind on their icons.
  static MinimapHud* createInstance(ovn::TaskBase* parent, bool distinctMasters) {
    return createOnce(parent, distinctMasters);
  }
  // The owner's load request; nothing without an instance.
  static void requestRefresh() {
    if (MinimapHud* hud = getInstance()) hud->loadRequested_ = 1;
  }

  ~MinimapHud() override;
  bool query() override;
  void collisionParallelUpdate(float dt) override;
  // The icons advance only while the pause bits are exactly 0x20 or 0x120.
  void collisionParallelUpdatePaused(float dt) override;
  void collisionParallelPostUpdate(float dt) override;

  // The pool's step, then while the update mode is 1 the icons (seconds);
  // nothing while disabled.
  void updateIcons(float dt);
  void setUpdateMode(std::int32_t mode) { updateMode_ = mode; }
  // The draw pass (seconds), when canDraw; the HUD pass (or the home
  // base's task) calls it, never the task tree's draw phase.
  void drawPass(float dt);
  bool canDraw() const;
  bool isEventHudAllowed() const;

  // Map set-up from the running stage's data; false without a running
  // stage (nothing changed).
  bool buildBattleMap();
  // The map values and sector records of stage, sides 1 and 2 swapped when
  // localTeam is not 0.
  void buildMap(const StageData& stage, std::int32_t localTeam);
  // The map position (u x + W / 2, u z - H / 2) of a world position.
  void worldToMap(float x, float y, float z, float out[2]) const;

  bool hasDistinctMasters() const { return distinctMasters_ != 0; }
  bool isLoadRequested() const { return loadRequested_ != 0; }
  std::int32_t getLoadStep() const { return loadStep_; }
  // The loading steps have ended (also for a disabled minimap).
  bool isSetUp() const { return loadStep_ == kReady; }
  const MinimapData& getData() const { return data_; }
  MinimapResourcePool* getPool() const { return pool_; }
  MinimapJammingLayer& getJammingLayer() { return jamming_; }
  const ovn::SimpleVector<MinimapSector>& getSectors() const { return sectors_; }
  const ovn::NineSliceDesc& getFrame() const { return frame_; }
  const ovn::Texture& getMapTexture() const { return mapTexture_; }
  const ovn::Texture& getSquareTexture() const { return squareTexture_; }
  const ovn::Texture& getSquareLineTexture() const { return squareLineTexture_; }
  // The depth of the icon pair's row (-drawPri - 5000); 0.0 without one.
  float getIconDepthByPair(std::int32_t category, std::int32_t subKind) const {
    return data_.getIconDepthById(MinimapData::getIdentifierIdByPair(category, subKind));
  }
  // The screen position of the map window's centre.
  const float* getMapPosition() const { return mapPosition_; }
  void setMapPosition(float x, float y) {
    mapPosition_[0] = x;
    mapPosition_[1] = y;
  }
  static const float* getDefaultPosition() { return kDefaultPosition; }
  float getMapScale() const { return mapScale_; }
  void setMapScale(float scale) { mapScale_ = scale; }
  std::int32_t getDisplayMode() const { return displayMode_; }
  void setDisplayMode(std::int32_t mode) { displayMode_ = mode; }
  void setPauseView(bool on) { pauseView_ = on ? 1 : 0; }
  void setPauseViewShown(bool on) { pauseViewShown_ = on ? 1 : 0; }
  void setIgnoreEventHud(bool on) { ignoreEventHud_ = on ? 1 : 0; }
  // Takes icon into the set of map mode (0 or 1); another mode or a null
  // icon is refused (false; the icon is deleted).
  bool addIcon(std::int32_t mode, MinimapIcon* icon);
  // The current map mode's set; an empty one for a mode other than 0, 1.
  const MinimapIconSet& currentIconSet() const;
  std::int32_t getMapMode() const { return mapMode_; }
  void setMapMode(std::int32_t mode) { mapMode_ = mode; }
  // Frames whose update pass advanced the icons, and draw passes that drew.
  std::int32_t getUpdatedFrames() const { return updatedFrames_; }
  std::int32_t getDrawnFrames() const { return drawnFrames_; }

private:
  friend class HudInstance<MinimapHud>;
  MinimapHud(ovn::TaskBase* parent, bool distinctMasters);

  // The map texture's name from data_: empty disables the minimap, else it
  // starts loading.
  void startMapTexture();
  bool areTexturesLoading();
  void createIcons();
  void finishLoading();
  void clearSectors();
  void destroyIconSets();

  std::int32_t mapMode_ = 0;
  std::int32_t displayMode_ = 1;
  std::uint8_t pauseViewShown_ = 1;
  std::uint8_t loadRequested_ = 0;
  std::uint8_t iconsCreated_ = 0;
  std::uint8_t pauseView_ = 0;
  std::uint8_t basecampMode_ = 0;
  std::uint8_t distinctMasters_;
  std::uint8_t ignoreEventHud_ = 0;
  std::int32_t loadStep_ = kWaitData;
  std::int32_t updateMode_ = 1;
  float mapPosition_[2] = {kDefaultPosition[0], kDefaultPosition[1]};
  ovn::NineSliceDesc frame_;
  ovn::Texture squareLineTexture_;
  ovn::Texture mapTexture_;
  ovn::Texture squareTexture_;
  MinimapResourcePool* pool_ = nullptr;
  MinimapData data_;
  ovn::SimpleVector<MinimapSector> sectors_;
  MinimapJammingLayer jamming_;
  MinimapIconSet iconSets_[kIconSetCount];
  float layoutTimer_ = 0.0f;
  float mapScale_ = 1.0f;
  std::int32_t updatedFrames_ = 0;
  std::int32_t drawnFrames_ = 0;
};

}  // namespace vask
