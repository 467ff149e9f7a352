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

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/resource/texture.h"
#include "game/hud/minimap/minimap_data.h"
#include "game/hud/minimap/minimap_icon.h"
#include "game/hud/minimap/minimap_jamming_layer.h"
#include "game/hud/minimap/minimap_outer_info_column.h"
#include "game/hud/minimap/minimap_resource_pool.h"
#include "game/hud/minimap/minimap_sector_warnings.h"
#include "game/ui/hud_base.h"

namespace vask {

class StageData;
struct CharaData;
class IconCharaBase;
class IconInvasion;
class IconSectorColor;
class IconGadgetBase;
class IconUltimateAlert;
struct GadgetStateRecord;
struct ActorStateRecord;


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

struct IconSectorColorSetup;

// Places a sector's picture, imageWidth x imageHeight on the map after its
// scale, on the sector: the map's size, the sector's place, anchor and
// size, the bounds of the picture turned by theta, and the slack the
// rotation's quarter anchors it by. Textures, level, id and owner are the
// caller's.
void placeSectorPicture(IconSectorColorSetup& setup, const MinimapSector& sector, float mapWidth, float mapHeight,
                        float imageWidth, float imageHeight, float theta, std::int32_t quarter);

// The icons of one map mode, owned by the minimap, in creation order.
struct MinimapIconSet {
  ovn::SimpleVector<MinimapIcon*> objects;
  MinimapOuterInfoList outerInfos;
};

// A caller's fixed list of character icons (collectUnitsInSector).
struct MinimapUnitList {
  static constexpr std::uint32_t kCapacity = 32;
  std::uint64_t count = 0;
  IconCharaBase* entries[kCapacity] = {};
};

// A player the minimap shows: world position, RGBA colour (0..1), yaw in
// radians.
struct MinimapPlayerMarker {
  std::int32_t unitId = 0;
  std::int32_t characterKind = -1;
  float position[4] = {};
  float colour[4] = {};
  float yaw = 0.0f;
  std::uint8_t visible = 0;
  std::uint8_t haloOn = 0;
  float iconScale = 1.0f;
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

  // The pool's step, then while the update mode is 1 the update (seconds);
  // nothing while disabled.
  void updateIcons(float dt);
  // Player icons, objects, the jamming layer (seconds).
  void update(float dt);
  // The update at dt 0 without the player icons (the pause pages' close).
  void refresh();
  // Every object of the current set: its own update, then the minimap's
  // rules by category; finished effects and alerts are removed; then the
  // timed warnings count down.
  void updateObjects(float dt);
  // Scout aggressors (603, variant 300) follow their enemy's visibility;
  // hostile scouts (505, variants 300 and 301) in the player's area are
  // drawn as 4 x 4 squares at depth -5007. Nothing without a player, the
  // enemy manager or a DrawHelper.
  void drawEnemyMarkers();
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
  // The list priority (listPri) of the row of the icon's (category, subkind)
  // pair; 0 for a pair outside the kind table or without a row.
  std::int32_t getIconListPriority(const MinimapIcon& icon) const {
    return data_.getListPriority(icon.getCategory(), icon.getSubKind());
  }
  // The screen position of the map window's centre.
  const float* getMapPosition() const { return mapPosition_; }
  // The map window (kWindowSize x the map scale about the map position) as
  // a 2D clip, or a disabled one without an instance. The icons and the
  // outer panels' leader lines are cut by it: a mark or a line that
  // reaches past the window shows only inside it, not over the screen
  // around the map. In the pause look with a page frame set, the frame
  // is the clip instead: a page whose frame is smaller than the window
  // shows the map only inside its frame.
  static ovn::ClipRect windowClip();
  // The pause page's map frame (left, top, right, bottom, screen units);
  // null clears it. Leaving the pause look clears it too.
  void setPageFrame(const float rect[4]);
  void setMapPosition(float x, float y) {
    mapPosition_[0] = x;
    mapPosition_[1] = y;
    placeWindowClip();
  }
  static const float* getDefaultPosition() { return kDefaultPosition; }
  float getMapScale() const { return mapScale_; }
  void setMapScale(float scale) {
    mapScale_ = scale;
    placeWindowClip();
  }
  std::int32_t getDisplayMode() const { return displayMode_; }
  void setDisplayMode(std::int32_t mode) { displayMode_ = mode; }
  void setPauseView(bool on) {
    pauseView_ = on ? 1 : 0;
    if (!on) pageFrame_.enable = 0;
  }
  void setPauseViewShown(bool on) { pauseViewShown_ = on ? 1 : 0; }
  void setIgnoreEventHud(bool on) { ignoreEventHud_ = on ? 1 : 0; }
  // Takes icon into the set of map mode (0 or 1); another mode or a null
  // icon is refused (false; the icon is deleted).
  bool addIcon(std::int32_t mode, MinimapIcon* icon);
  // The current map mode's set; an empty one for a mode other than 0, 1.
  const MinimapIconSet& currentIconSet() const;
  // Takes icon into the current set; refused (false, the icon deleted)
  // while the map mode is not 0 or 1, or for a null icon.
  bool appendIcon(MinimapIcon* icon) { return addIcon(mapMode_, icon); }
  std::int32_t getMapMode() const { return mapMode_; }

  // ---- Lookups in the current set (first match in list order) ----
  IconCharaBase* findCharaIcon(std::int32_t unitId) const;
  IconCharaBase* findCharaIconOfState(std::int32_t unitId, std::int32_t state) const;
  // The sector id of the unit's first character icon; 0 without one.
  std::uint32_t findUnitSector(std::int32_t unitId) const;
  // Collectors append to the caller's list; shown means either visibility
  // flag is set.
  void collectPlayerIcons(ovn::SimpleVector<IconCharaBase*>& out) const;
  // Shown heroes whose own isShown holds.
  void collectHeroIcons(ovn::SimpleVector<IconCharaBase*>& out) const;
  void collectPlantIcons(ovn::SimpleVector<IconCharaBase*>& out) const;
  void collectAggressorIcons(ovn::SimpleVector<IconCharaBase*>& out) const;
  // Shown heroes, plants and aggressors.
  void collectUnitIcons(ovn::SimpleVector<IconCharaBase*>& out) const;
  void collectObjects(ovn::SimpleVector<MinimapIcon*>& out) const;
  // Shown allied heroes in the sector, at most 32 (the list's room).
  void collectUnitsInSector(MinimapUnitList& out, std::uint32_t sectorId) const;
  // Sets the hidden flag of findCharaIcon's icon; returns it (null: none).
  IconCharaBase* setCharaHidden(std::int32_t unitId, bool hidden);
  // Clear the first visibility flag of every character icon of the unit
  // (aggressor and plant icons only for the latter two).
  void hideCharaIcons(std::int32_t unitId);
  void hideAggressorIcons(std::int32_t unitId);
  void hidePlantIcons(std::int32_t unitId);
  // Writes the sector state of every allied hero icon in the sector.
  void setHeroSectorState(std::uint32_t sectorId, std::uint8_t state);

  // ---- Gadget icons ----
  // The gadget icon for a record's type (and item state for type 50); null
  // for a type without one.
  static IconGadgetBase* newGadgetIcon(const GadgetStateRecord& record, const ovn::Texture* texture);
  // One icon per set for every gadget of the gadget manager with one.
  void createGadgetIcons();
  // By the record's message value (the id the rules name a gadget by).
  IconGadgetBase* findGadgetIcon(std::int32_t gadgetId) const;
  // By the record's actor (its name hash).
  IconGadgetBase* findGadgetIconByHandle(std::int32_t handle) const;
  // Slots 0 (general, colour row 0) and 1 (target) of every gadget icon of
  // the id.
  void startGadgetMarker(std::int32_t gadgetId, std::int32_t slot);
  void stopGadgetMarker(std::int32_t gadgetId, std::int32_t slot);

  // ---- Alerts ----
  // The ultimate alert at the player marker of the unit, blue for the
  // player's team, else red; null without the marker or a player.
  IconUltimateAlert* showUltimateAlert(std::int32_t unitId, float strength, std::int32_t team);
  // Kinds 4 (strength 1.0) and 5 (0.5); others nothing.
  void showAlertOfKind(std::int32_t kind, std::int32_t unitId, std::int32_t team);
  // Kinds 4 and 5: the unit's alerts finish.
  void endAlertOfKind(std::int32_t kind, std::int32_t unitId);

  // ---- Outer-info panels of the current set ----
  // The column over the current set's panels (an empty list while the map
  // mode is not 0 or 1: nothing can be added to it then).
  MinimapOuterInfoColumn column();
  const MinimapOuterInfoList& currentPanels() const;
  bool canAddPanels() const { return mapMode_ == 0 || mapMode_ == 1; }
  void collectOuterInfoPanels(ovn::SimpleVector<MinimapOuterInfoPanel*>& out) const;
  // The message of the first panel of the key; 0 without one.
  std::int32_t getOuterInfoMessage(std::int32_t key) const;
  // The anchor of a panel row of the side column (scaled, from the origin).
  void getRowPosition(std::int32_t row, float out[2]) const;
  // A character of kind 605 whose name hash is the key stands in state 200;
  // false without the actor or enemy manager.
  bool isKind605State200(std::int32_t key) const;
  // The info-kind index of a common kind (0 for an unlisted one).
  static std::int32_t commonKindIndex(std::int32_t kind);
  // The first panel of the target whose index is the kind's; nonZeroOnly
  // skips panels of index 0.
  void closeCommonOuterInfo(std::int32_t targetId, std::int32_t kind, bool nonZeroOnly);
  MinimapOuterInfoPanel* showOuterInfoForArea(std::uint32_t sectorId, std::int32_t variant);
  MinimapOuterInfoPanel* showAreaKindOuterInfo(std::int32_t areaKind, std::uint32_t sectorId);
  MinimapOuterInfoPanel* showOuterInfo(std::int32_t unitId, std::int32_t infoKind, bool arrow);
  MinimapOuterInfoPanel* showOrUpdateUnitOuterInfo(std::int32_t unitId, std::int32_t infoKind);
  MinimapOuterInfoPanel* showPlantOuterInfo(std::int32_t unitId, std::int32_t variant);
  MinimapOuterInfoPanel* showCommonOuterInfoChara(std::int32_t infoKind, std::int32_t unitId,
                                                  std::int32_t characterKind);
  MinimapOuterInfoPanel* showCommonOuterInfoGadget(std::int32_t infoKind, std::int32_t handle);
  // Every panel: its update, removal of finished ones, lines of closing
  // ones, targets and looks from their icons; then the relayout at once
  // after a change, else once more than a second has gone by.
  void updatePanels(float dt);
  // The heroes' rate panels of a sector and the sector's own.
  void updateCharaOuterInfo(const MinimapSector& sector);
  float getLayoutTimer() const { return layoutTimer_; }

  // ---- Sector icons (first icon of the id in list order) ----
  IconSectorColor* findSectorIcon(std::uint32_t sectorId) const;
  // The icon's map centre; false (out untouched) without the icon.
  bool getSectorMapCentre(std::uint32_t sectorId, float out[2]) const;
  // The map centre, else the record's map position, else (0, 0).
  void getSectorPosition(std::uint32_t sectorId, float out[2]) const;
  // False without the icon.
  bool isSectorVersusActive(std::uint32_t sectorId) const;
  // Markers 0..2; false for another slot or without the icon.
  bool isSectorMarkerActive(std::uint32_t sectorId, std::int32_t slot) const;
  // The icon's bombingOnly flag; false without it.
  bool getSectorIconFlag(std::uint32_t sectorId) const;
  // The icon's screen centre; (0, 0) without it.
  void getSectorIconPosition(std::uint32_t sectorId, float out[2]) const;
  // The show-details flag of every sector icon.
  void setSectorIconsValue(bool on);
  // Owner and level (clamped to 0..2) of the record onto its icon; nothing
  // when either is missing.
  void refreshSectorIconOf(std::uint32_t sectorId);
  // The same with the level as it is.
  void refreshSectorIcon(std::uint32_t sectorId);
  void refreshSectorIcons();
  // The rotation's quarter 0..3 (whole degrees, toward zero, negative
  // quarters mirrored: -90 is 3); 0 for one that is not finite or huge.
  static std::int32_t sectorQuarter(float degrees);
  // One icon per set for every record whose texture loaded.
  void createSectorIcons();
  void setSectorMarker(std::uint32_t sectorId, std::int32_t slot, std::int32_t mode, bool loop);
  void setSectorMarkerFlag(std::int32_t slot, std::uint32_t sectorId, bool loop);
  void stopSectorMarker(std::int32_t slot, std::uint32_t sectorId);
  void stopAllSectorMarkers(std::int32_t slot);
  void startSectorVersus(std::uint32_t sectorId);
  void stopSectorVersus(std::uint32_t sectorId);
  // The bombing icon and the general marker; bombingOnly sets the flag.
  void startSectorBombing(std::uint32_t sectorId, bool bombingOnly);
  // An effect from one sector's centre to the other's; false without both
  // icons (or while no set is current).
  bool createZocEffect(std::uint32_t from, std::uint32_t to, bool flag);

  // ---- Sector records ----
  std::uint32_t getSectorCount() const { return sectors_.count(); }
  // 0 outside 0 .. count - 1.
  std::uint32_t getSectorIdAt(std::int32_t index) const;
  bool hasSector(std::uint32_t sectorId) const { return findSectorRecord(sectorId) != nullptr; }
  // The record of the id; for an unknown id a shared record cleared to
  // zero on every miss (its writes are lost on the next miss).
  MinimapSector& findSector(std::uint32_t sectorId);
  // The record of the id, null when none.
  MinimapSector* findSectorRecord(std::uint32_t sectorId);
  const MinimapSector* findSectorRecord(std::uint32_t sectorId) const;
  std::int32_t getSectorOwner(std::uint32_t sectorId);
  float getSectorRate(std::uint32_t sectorId);
  float getSectorSubRate(std::uint32_t sectorId);
  std::int32_t getSectorLevel(std::uint32_t sectorId);
  bool isSectorJammedFlag(std::uint32_t sectorId);
  bool isSectorRateMiddle(std::uint32_t sectorId) { return isRateMiddle(getSectorRate(sectorId)); }
  bool isSectorRateLow(std::uint32_t sectorId) { return isRateLow(getSectorRate(sectorId)); }
  // Clears list, then copies the record's neighbours (sector indices).
  void getSectorAdjacency(std::uint32_t sectorId, ovn::SimpleVector<std::int32_t>& list);
  // Setters of an unknown sector do nothing.
  void setSectorLevel(std::uint32_t sectorId, std::int32_t level);
  // Sets the owner and resets the level to 0.
  void setSectorOwner(std::uint32_t sectorId, std::int32_t owner);

  // ---- Rates ----
  // 0.45 < rate <= 0.75.
  static bool isRateMiddle(float rate) { return rate > 0.45f && rate <= 0.75f; }
  static bool isRateLow(float rate) { return rate <= 0.45f; }
  // The icon's rate (100 until first set); 1.0 without icon.
  float getCharaRate(std::int32_t unitId) const;
  // False without icon.
  bool isCharaRateMiddle(std::int32_t unitId) const;
  bool isCharaRateLow(std::int32_t unitId) const;
  // The screen rectangle (left, right, top, bottom) of a world rectangle.
  void worldRectToScreen(float x0, float z0, float x1, float z1, float out[4]) const;

  // ---- Icon creation and player markers ----
  static constexpr std::int32_t kPlayerIconCount = 8;
  static constexpr std::uint32_t kMaxPlayerMarkers = 16;
  static constexpr float kLocalColour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  static constexpr float kAllyColour[4] = {0.2f, 0.5568628f, 0.6745098f, 1.0f};
  static constexpr float kEnemyColour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  static constexpr float kOtherPlayerScale = 0.6f;
  // Both sets: 8 free player icons, the heroes and plants, then the flag.
  void createIcons();
  // A free player icon (unit id 0, hidden) in each set; nothing without
  // the pool.
  void initialize();
  void createHeroIcons();
  // The heroes of a unit list, one icon per set.
  void createHeroIcons(const ovn::SimpleVector<CharaData>& units);
  void createPlantIcons();
  // Shows the aggressor icon of the unit at the map place of a world
  // position, creating it when there is none.
  void placeAggressorIcon(std::int32_t unitId, const float world[4]);
  // A hidden aggressor icon for the category-2 actor of the unit, in the
  // current set; null (nothing allocated) without the actor.
  IconCharaBase* createAggressorIcon(std::int32_t unitId, const float world[4]);
  void placeHeroIcon(std::int32_t unitId, const float world[4]);
  void placePlantIcon(std::int32_t unitId, const float world[4]);
  // The unit's hero icon joins the sector and shows at its map centre.
  void setHeroSector(std::int32_t characterKind, std::int32_t unitId, std::uint32_t sectorId, bool flag);
  // A free plant icon takes the unit in the sector; false without one.
  bool showPlantIcon(std::int32_t unitId, std::uint32_t sectorId, const float mapPosition[2]);
  // Records or moves a player's marker; a 17th player is refused (false).
  bool setPlayerMarker(std::int32_t unitId, std::int32_t characterKind, const float world[4], float yaw, bool visible,
                       std::int32_t team, bool halo);
  IconCharaBase* assignFreePlayerIcon(std::int32_t unitId, const float colour[4], bool haloOn, float iconScale);
  // Gives markers free icons, then places, shows or hides the player icons.
  void updatePlayerIcons();
  std::uint32_t getPlayerMarkerCount() const { return playerCount_; }
  const MinimapPlayerMarker& getPlayerMarker(std::uint32_t index) const { return players_[index < kMaxPlayerMarkers ? index : 0]; }
  bool areIconsCreated() const { return iconsCreated_ != 0; }
  void setBasecampMode(bool on) { basecampMode_ = on ? 1 : 0; }

  // ---- Alerts, markers and jamming (slots: 0 general, 1 target, 2 escort) ----
  // Colour mode 0..3 sets the marker colour, any other keeps it.
  void setCharaMarker(std::int32_t unitId, std::int32_t slot, std::int32_t mode, bool loop, bool once);
  void setCharaMarkerFlag(std::int32_t slot, std::int32_t unitId, bool loop);
  void stopCharaMarker(std::int32_t slot, std::int32_t unitId);
  void stopAllCharaMarkers(std::int32_t slot);
  // Character icons of the kind: the player's (state 0) when player is set,
  // the others when clear.
  void openTalkBalloons(std::int32_t characterKind, bool player);
  void closeTalkBalloons(std::int32_t characterKind, bool player);
  // The group's flag and the jammed flag of every sector record it lists.
  void setJammingAreaActive(std::uint32_t areaId, bool active);
  void activateJammingArea(std::uint32_t areaId) { setJammingAreaActive(areaId, true); }
  void deactivateJammingArea(std::uint32_t areaId) { setJammingAreaActive(areaId, false); }
  void activateAllJammingAreas();
  bool isJammingAreaActive(std::uint32_t areaId) const { return jamming_.isGroupActive(areaId); }
  bool isSectorJammed(std::uint32_t sectorId) const { return jamming_.isSectorJammed(sectorId); }
  // A character icon of the sector is a plant (605) attacking (state 200);
  // false without the actor or enemy manager.
  bool isPlantAttacking(std::uint32_t sectorId) const;

  // ---- Invasions and map modes ----
  // From the unit's hero or plant icon to the target sector's centre. A
  // unit without a character icon starts from the centre of the sector of
  // the area its territory record stands in (a hostile invasion). Null
  // when there is no source (an icon of another state, no record, a record
  // outside the areas, an area without a sector icon) or no target.
  IconInvasion* createInvasionIcon(std::int32_t unitId, std::uint32_t targetSectorId);
  IconInvasion* findInvasionIcon(std::int32_t unitId) const;
  IconInvasion* findInvasionIcon(std::int32_t unitId, std::uint32_t targetSectorId) const;
  // Delete the unit's invasion icons (of the target sector).
  void removeInvasionIcons(std::int32_t unitId);
  void removeInvasionIcon(std::int32_t unitId, std::uint32_t targetSectorId);
  // Per-frame visibility and end points of an invasion icon.
  void updateInvasionIcon(IconInvasion& icon);
  // The current set becomes mode's (any value; only 0 and 1 hold icons);
  // reset clears its markers, invasions and zone-of-control effects; then
  // the characters' places and visibility carry over from the set before.
  void setMapMode(std::int32_t mode, bool reset = false);
  bool isFullDisplay() const { return displayMode_ != 2; }
  bool isDrawnInDisplayMode(const MinimapIcon* icon) const {
    return displayMode_ != 2 || (icon && icon->getCategory() == MinimapIcon::kCategorySector);
  }
  MinimapSectorWarnings& getSectorWarnings() { return sectorWarnings_; }

  // ---- Messages ----
  static constexpr std::int32_t kMessageMask = 3605;
  static constexpr std::int32_t kAnchorReplyCategory = 2048;
  static constexpr std::int32_t kAnchorReplyCode = 220055;
  // The subscribed handler: one delivered message, on the message
  // system's thread. Codes it does not know change nothing.
  void handleMessage(const message::messageData& message);
  // The minimap's own event gate (the ignore flag, then the event manager).
  bool isAllowedByEvent() const override { return isEventHudAllowed(); }
  bool isEventHudIgnored() const { return ignoreEventHud_ != 0; }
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
  void finishLoading();
  // The sector a panel's target stands in (0 when unknown).
  std::uint32_t panelSector(const MinimapOuterInfoPanel& panel) const;
  // The actor state batch of 180118 (its count held to the batch).
  void placeStateBatch(std::int32_t buffer, std::int32_t count);
  void handleSectorEvent(std::int32_t event, std::uint32_t sectorId, std::int32_t side, float rate, float subRate);
  void handleUnitEvent(std::int32_t event, std::uint32_t sectorId, std::int32_t unitId, std::int32_t characterKind,
                       float rate);
  void handleUnitMarkerEvent(std::int32_t event, std::uint32_t sectorId, std::int32_t unitId,
                             std::int32_t characterKind);
  // The per-frame rules of a sector icon (details, summoned soldiers).
  void updateSectorIcon(IconSectorColor& icon);
  // 200095: a sector's colour change and its zone-of-control effects.
  void handleSectorChange(std::int32_t kind, std::uint32_t sectorId, std::int32_t side);
  void startSectorAlert(std::uint32_t sectorId);
  // 220055 with the sector's screen anchor (x, y, 0, 0).
  void postSectorAnchor(std::uint32_t sectorId);
  template <class Visit>
  void forEachCharaIcon(Visit visit) const;
  template <class Visit>
  void forEachAlliedHero(std::uint32_t sectorId, Visit visit) const;
  // The first gadget icon of the type (any type for -1) whose record's
  // message value is nameId.
  IconGadgetBase* findGadgetIconOfType(std::int32_t iconType, std::int32_t nameId) const;
  // The category-1 actor of the unit is the local player's.
  bool isPlayerUnit(std::int32_t unitId) const;
  // Deletes the current set's objects for which drop holds; the rest keep
  // their order.
  template <class Drop>
  void removeObjects(Drop drop);
  void clearSectors();
  void destroyIconSets();

  std::int32_t mapMode_ = 0;
  std::int32_t displayMode_ = 1;
  std::uint8_t pauseViewShown_ = 1;
  std::uint8_t loadRequested_ = 0;
  std::uint8_t iconsCreated_ = 0;
  std::uint8_t pauseView_ = 0;
  ovn::ClipRect pageFrame_;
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
  std::uint32_t playerCount_ = 0;
  MinimapPlayerMarker players_[kMaxPlayerMarkers];
  float layoutTimer_ = 0.0f;
  float mapScale_ = 1.0f;
  // The map window's clip as the position and scale give it, made again
  // whenever either is set (every icon's draw asks for it).
  ovn::ClipRect mapWindowClip_;
  void placeWindowClip();
  MinimapSectorWarnings sectorWarnings_;
  MinimapSector missSector_;
  // The panel list of a map mode other than 0 and 1: always empty.
  MinimapOuterInfoList emptyPanels_;
  message::MessageSubscription subscription_;
  std::int32_t updatedFrames_ = 0;
  std::int32_t drawnFrames_ = 0;
  // The shown allied heroes of the current icon set in its order, with
  // their sectors, as collectUnitsInSector last found them; taken again
  // when the set, its list of objects (compared whole: others edit it) or
  // the icons' roster edits changed since.
  struct UnitRoster {
    const MinimapIconSet* set = nullptr;
    std::uint64_t edits = 0;
    ovn::SimpleVector<MinimapIcon*> objects;
    ovn::SimpleVector<IconCharaBase*> heroes;
    ovn::SimpleVector<std::uint32_t> sectors;
    std::uint8_t valid = 0;
  };
  const UnitRoster& unitRoster() const;
  mutable UnitRoster roster_;
};

template <class Drop>
void MinimapHud::removeObjects(Drop drop) {
  if (mapMode_ < 0 || mapMode_ >= kIconSetCount) return;
  ovn::SimpleVector<MinimapIcon*>& objects = iconSets_[mapMode_].objects;
  std::uint32_t kept = 0;
  const std::uint32_t count = objects.count();
  for (std::uint32_t i = 0; i < count; ++i) {
    MinimapIcon* icon = objects[i];
    if (icon && drop(*icon)) {
      delete icon;
      continue;
    }
    objects[kept++] = icon;
  }
  while (objects.count() > kept) objects.eraseAt(objects.count() - 1);
}

}  // namespace vask
