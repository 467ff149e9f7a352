#pragma once
// The battle pause menu's pages and their views.
//
// IngamePauseTop (55): seven buttons (battle details 56, player detail 60,
// side missions 61 (only with side missions), tutorials 62, options 40,
// one always disabled, and return) beside D2aPauseTop, the summary of the
// stage, the time, the hero, the mission and the win and defeat conditions
// (switched with the tab keys), over the HUD minimap in its menu mode. It
// shows the time, level, mission and conditions that the pause menu
// gathered from the battle's messages; the return button asks in the
// common dialog before it leaves the stage.
//
// IngamePauseBattleDetails (56): D2aSectorDetailScreen, the list of every
// sector (D2aSectorDetailList: name, rank, gauges, statuses, objective mark
// and the character icons of both sides) with a pointer on the map.
// Deciding a row opens the sector details (58), menu key 3 the legend
// (57), menu key 10 the zone of control (59), cancel the top page.
//
// IngamePauseIconDetail (57): D2aIconDetailScreen, the legend of the
// minimap's icons beside the enlarged (1.5) HUD minimap.
// IngamePauseSectorDetails (58): D2aSectorDetailInfo, one sector with up
// to seven characters a side as panels and six icons a side.
// IngamePauseZocDetail (59): D2aZocDetail, rank badges and the lines
// between neighbouring sectors over the enlarged HUD minimap.
// IngamePausePlayerDetail (60): D2aPausePlayerDetail, the player's
// character, level, bond level, active skills and install-skill circuit.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/menu/pause/battle/battle_pause_page.h"
#include "game/menu/pause/battle/pause_battle_data.h"
#include "game/menu/pause/battle/pause_layout.h"
#include "game/menu/pause/ingame_pause_minimap_manager.h"
#include "game/menu/pause/pause_player_snapshot.h"
#include "game/ui/install_skills.h"
#include "game/ui/d2a_flexible_list_menu.h"

namespace vask {

class D2aObjActiveSkillSetList;
class D2aObjInstallSkillCircuit;
class D2aObjMcodeCustom;
class D2aObjPlayerResource;

class D2aSupportHero;

// ---- The top page ----

struct PauseMissionInfo {
  std::int32_t kind = 0;
  ovn::SimpleStringWide text;
  ovn::SimpleStringWide second;
  std::int32_t timeLimit = -1;
  std::int32_t countA = -1;
  std::int32_t countB = -1;
};

struct PauseConditionTexts {
  ovn::SimpleStringWide winCaption;
  ovn::SimpleStringWide defeatCaption;
  std::uint8_t winSet = 0;
  std::uint8_t defeatSet = 0;
  ovn::SimpleStringWide winText;
  ovn::SimpleStringWide defeatText;
};

class D2aPauseTop {
public:
  static constexpr const char* kLayoutFile = "pause_g_top_00.d2b";

  static constexpr const char* kSupportPanel = "basecamp_g_support_chara_00";

  D2aPauseTop();
  ~D2aPauseTop();
  D2aPauseTop(const D2aPauseTop&) = delete;
  D2aPauseTop& operator=(const D2aPauseTop&) = delete;
  // The layout, then the support panel made on its child with the two
  // support ids (none without the child), then the panel's icons.
  bool isLoading();
  void update(float dt);
  void draw();
  // "in" on the layout and the time part, the minimap into menu mode and
  // shown; "out" and the minimap no longer shown.
  void showIn();
  void showOut();
  bool isPlayingIn() const;
  bool isPlayingOut() const;
  void setContents(std::uint32_t classNameId, std::int32_t level, float elapsed, const PauseMissionInfo& mission,
                   const PauseConditionTexts& conditions);
  // Odd presses show the win pair, even ones the defeat pair.
  void toggleConditions();
  void leaveMenuMode();
  PauseLayout& layout() { return layout_; }
  IngamePauseMinimapManager& minimap() { return minimap_; }
  void setSupport(std::int32_t first, std::int32_t second) {
    support_[0] = first;
    support_[1] = second;
  }
  // The hero's icon ("ui_ch%03d_m%02d_charaicon_00_00.dds" with the hero's
  // event model number) and long name.
  void setHero(std::int32_t heroId);
  // A support icon (index 0 or 1) shows the character and its value.
  void setSupportIcon(std::int32_t index, std::int32_t charaId, std::int32_t value);
  D2aSupportHero* supportPanel() const { return supportPanel_; }
  std::int32_t shownMinutes() const { return minutes_; }
  std::int32_t shownSeconds() const { return seconds_; }
  const pauseBattle::MissionCounterLook& counters() const { return counters_; }
  bool conditionsToggled() const { return toggled_ != 0; }
  bool closeRequested = false;

private:
  void placeMinimap();

  PauseLayout layout_;
  IngamePauseMinimapManager minimap_;
  PauseConditionTexts conditions_;
  D2aSupportHero* supportPanel_ = nullptr;
  std::uint8_t supportMade_ = 0;
  std::int32_t support_[2] = {-1, -1};
  std::uint8_t minimapActive_ = 0;
  std::uint8_t toggled_ = 0;
  std::int32_t minutes_ = 0;
  std::int32_t seconds_ = 0;
  pauseBattle::MissionCounterLook counters_;
};

class IngamePauseTop final : public BattlePausePage {
public:
  static constexpr std::int32_t kPageId = 55;
  static constexpr std::int32_t kButtons = 7;
  static constexpr const char* kDefaultDialog = "SYS_MENU_3-1_dialog_01";

  IngamePauseTop(ovn::TaskBase* parent, std::uint32_t returnTextId, std::uint32_t infoTextId,
                 std::uint32_t dialogTextId);
  ~IngamePauseTop() override;

  // A battle message into the pause menu's record of the page's data
  // (IngamePauseMenuTask::applyTopPageMessage), then read back.
  void onMessage(const message::messageData& message);
  void setSupportHeroes(std::int32_t first, std::int32_t second);
  void showView();
  void hideView();
  void markViewClosing();
  void closeView();
  void setSideMissionsEnabled(bool on) { sideMissions_ = on ? 1 : 0; }
  // Side missions are open when the record's side-mission flag is set.
  void receiveSnapshot(const PausePlayerSnapshot& snapshot) override;

  void setupButtons() override;
  void onOpen() override;
  void pageInput() override;
  bool isSwitching() const override { return returnRequested_ || dialogOpen_; }
  void onStartClose() override;
  bool isViewClosed() override;
  bool canSwitch(float dt) override;
  void onLeavePause() override;
  void close() override;
  bool isViewLoading(float dt) override;
  void updateView(float dt) override;
  void draw(float dt) override;
  void drawView(float dt) override;

  D2aPauseTop& view() { return *view_; }
  const PauseMissionInfo& mission() const { return mission_; }
  const PauseConditionTexts& conditions() const { return conditions_; }
  float elapsed() const { return elapsed_; }
  std::int32_t level() const { return level_; }
  bool isViewShown() const { return shown_ != 0; }
  bool isDialogOpen() const { return dialogOpen_ != 0; }
  bool isButtonEnabled(std::int32_t i) const;
  std::int32_t buttonTarget(std::int32_t i) const;
  // The stage part of the view from the pause menu (once).
  void fillView();

private:
  void pollDialog();
  // The pause menu's record of the battle's messages into the page.
  void readRecord();

  std::uint32_t classNameId_ = 0;
  std::int32_t level_ = 0;
  float elapsed_ = 0.0f;
  PauseMissionInfo mission_;
  PauseConditionTexts conditions_;
  D2aPauseTop* view_ = nullptr;
  std::uint32_t returnTextId_;
  std::uint32_t infoTextId_;
  std::uint32_t dialogTextId_;
  std::uint8_t sideMissions_ = 1;
  std::uint8_t supportSet_ = 0;
  std::uint8_t levelReplaced_ = 0;
  std::uint8_t viewFilled_ = 0;
  std::uint8_t shown_ = 0;
  std::uint8_t dialogOpen_ = 0;
  std::uint8_t returnRequested_ = 0;
  std::uint8_t minimapHidden_ = 0;  // hidden under an open backlog
  std::uint8_t backlogDone_ = 0;    // this opening suspended the backlog
  std::int32_t decidedButton_ = -1;
  // The HUD minimap's place and scale when the pause opened.
  std::uint8_t minimapSaved_ = 0;
  float savedPosition_[2] = {0.0f, 0.0f};
  float savedScale_ = 1.0f;
};

// ---- Battle details ----

// A character icon layout ("pause_p_icon_margin_info_00") shows the look:
// the minimap's character or base icon on "t_icon_00" at the look's size
// and cell, the frame cell on "t_bg_icon_00" (red on the enemy side);
// nothing for a layout not ready or a look that keeps what it shows.
void applySectorIconLook(PauseLayout& layout, const pauseBattle::SectorIconLook& look, bool enemy);

// A status layout ("pause_p_msg_status_00") shows the code's text (1 in
// battle, 2 struggling, 3 pinch, 4 fall, others none): pinch and fall red
// over a red shadow, the others yellow over a dark one, the shadow 1.5
// off.
void setSectorStatusText(ovn::D2aTask* status, std::int32_t code);
// A sector row ("pause_g_list_sector_vertical_00") shows the entry by its
// look: the name, the rank block (an enemy sector's), the three gauges
// (the two sides' while fought over, the whole one otherwise; stopped on
// their frames), the two statuses while fought over, the objective mark
// and the colours. Each part's own display flag is set, not its tree's.
void fillSectorRow(ovn::D2aTask* row, const SectorDetailEntry& entry, const pauseBattle::SectorRowLook& look);

// The rows and character icons of the battle details (6 rows shown).
class D2aSectorDetailList final : public D2aFlexibleListMenu {
public:
  static constexpr const char* kRowFile = "pause_g_list_sector_vertical_00.d2b";
  static constexpr const char* kIconFile = "pause_p_icon_margin_info_00.d2b";
  static constexpr std::int32_t kRows = 6;
  static constexpr float kIconStep = 48.0f;
  static constexpr float kIconDepth = -10000.0f;
  static constexpr std::int32_t kIconLayer = 30;

  D2aSectorDetailList();
  ~D2aSectorDetailList() override;

  void createList() override {}
  bool isBuildingList() override;
  void setParams(const FlexibleListMenuParams& params) override;
  void createListItems() override;
  void moveList(std::int32_t kind) override;
  std::int32_t getPageKey() override;
  void onAction(std::int32_t kind) override;
  std::int32_t getCurrentId() const override { return cursor_; }
  void applyItemWidth() override {}
  // The window's step (while it has its layout), then the rows and icons.
  void update(float dt) override;
  void draw() override;

  void setEntries(const ovn::SimpleVector<SectorDetailEntry>& entries);
  // One icon layout per character record of every entry.
  void buildIconLayouts();
  void setCursor(std::int32_t row);
  std::int32_t firstVisible() const { return first_; }
  // The looks applied to the entries shown.
  const pauseBattle::SectorRowLook* rowLook(std::int32_t entry) const;
  std::int32_t iconTaskCount() const;
  // The icon layouts that have loaded.
  std::int32_t loadedIconCount() const;
  // The layout of enemy or ally j of an entry; null past the records.
  PauseLayout* iconLayout(std::int32_t entry, bool enemy, std::int32_t j) const {
    if (entry < 0 || static_cast<std::uint32_t>(entry) >= icons_.count() || j < 0) return nullptr;
    const ovn::SimpleVector<IconTask>& list = enemy ? icons_[entry].enemies : icons_[entry].allies;
    return static_cast<std::uint32_t>(j) < list.count() ? list[j].layout : nullptr;
  }
  // The icon look of enemy or ally j of an entry; null past the records.
  const pauseBattle::SectorIconLook* iconLook(std::int32_t entry, bool enemy, std::int32_t j) const;
  // Entry e gets its icons drawn (it lies within six rows of the first).
  bool iconsShown(std::int32_t entry) const;
  const ovn::SimpleVector<SectorDetailEntry>& entries() const { return entries_; }
  // Every icon layout (enemies first, then allies) is clipped to the rows'
  // visible range, from half a pitch above the first row's centre over the
  // rows, across the whole render width, and draws in kIconLayer; the
  // enemies' frames are red. Each frame and at opening; a layout is written
  // again only when the range or the layer changed since it was last
  // written (or it has loaded since), as nothing else writes them.
  void updateClipRects();
  // The visible range's top and bottom.
  void visibleRange(std::int32_t& top, std::int32_t& bottom) const;
  // Row layout i (row i of the view shows entry firstVisible() + i); null
  // past the rows.
  PauseLayout* rowLayout(std::uint32_t i) const { return i < rowLayouts_.count() ? rowLayouts_[i] : nullptr; }
  void refreshRows();

private:
  struct IconTask {
    PauseLayout* layout = nullptr;
    pauseBattle::SectorIconLook look;
    // What was last written into the layout (written again only when it
    // changes).
    float placed[3] = {-1.0f, -1.0f, -1.0f};
    float alpha = -1.0f;
    std::uint8_t lookApplied = 0;
    // The clip, layer and frame colour of updateClipRects are in place.
    std::uint8_t clipApplied = 0;
  };
  struct EntryIcons {
    ovn::SimpleVector<IconTask> enemies;
    ovn::SimpleVector<IconTask> allies;
  };
  void destroyIcons();
  // Each loaded icon layout not yet given its look gets it.
  void applyIconLooks();
  // The first row's centre on the screen and the rows' pitch.
  void rowPlacement(float origin[2], float& pitch) const;

  ovn::SimpleVector<SectorDetailEntry> entries_;
  ovn::SimpleVector<pauseBattle::SectorRowLook> looks_;
  ovn::SimpleVector<PauseLayout*> rowLayouts_;
  // The entry each row layout was last filled with (-1: none since the
  // entries were set or the row was hidden).
  ovn::SimpleVector<std::int32_t> rowEntries_;
  ovn::SimpleVector<EntryIcons> icons_;
  std::int32_t cursor_ = 0;
  std::int32_t first_ = 0;
  // What updateClipRects last wrote into the icons marked clipApplied.
  ovn::ClipRect iconClip_;
  const ovn::LayerListElement* iconLayer_ = nullptr;
};

class D2aSectorDetailScreen {
public:
  static constexpr const char* kLayoutFile = "pause_l_battle_detail_top_00.d2b";
  static constexpr const char* kPointerFile = "pause_p_map_pointer_00.d2b";

  explicit D2aSectorDetailScreen(std::int32_t ownerValue);
  virtual ~D2aSectorDetailScreen();

  bool isReady();
  void clearEntries() { entries_.clear(); }
  void addEntry(const SectorDetailEntry& entry) { entries_.push(entry); }
  void commitEntries();
  virtual void buildListItems();
  void update(float dt);
  void draw(float dt);
  void setDisplayState(std::int32_t state);
  bool isDisplayStateDone(std::int32_t state) const;
  bool checkDecided();
  bool isDecided() const { return decided_ != 0; }
  std::int32_t getSelectedSectorIndex() const;
  std::int32_t displayState() const { return displayState_; }
  std::int32_t selectedRow() const { return selectedRow_; }
  bool isPointerShown() const { return pointerShown_ != 0; }
  D2aSectorDetailList& list() { return list_; }
  const ovn::SimpleVector<SectorDetailEntry>& entries() const { return entries_; }

private:
  std::int32_t selectedRow_ = 0;
  std::int32_t displayState_ = 0;
  PauseLayout layout_;
  PauseLayout pointer_;
  D2aSectorDetailList list_;
  FlexibleListRecords listItems_;
  ovn::SimpleVector<SectorDetailEntry> entries_;
  std::int32_t lastPointedRow_ = -1;
  std::uint8_t decided_ = 0;
  std::uint8_t decidePending_ = 0;
  std::uint8_t pointerShown_ = 0;
  std::uint8_t listReady_ = 0;
};

class IngamePauseBattleDetails final : public BattlePausePage {
public:
  static constexpr std::int32_t kPageId = 56;

  explicit IngamePauseBattleDetails(ovn::TaskBase* parent);
  ~IngamePauseBattleDetails() override;

  std::int32_t getParentPage() const override { return 55; }
  void onCancel() override;
  bool isViewLoading(float dt) override;
  void updateView(float dt) override;
  void drawView(float dt) override;
  void pageInput() override;
  void handleInput() override;
  bool isSwitching() const override;
  void onOpen() override;
  bool canSwitch(float dt) override;
  void onStartClose() override;
  bool isViewClosed() override;
  D2aSectorDetailScreen& view() { return *view_; }

private:
  D2aSectorDetailScreen* view_ = nullptr;
  std::uint8_t toIconDetail_ = 0;
  std::uint8_t toZocDetail_ = 0;
  std::uint8_t toSectorDetails_ = 0;
  std::uint8_t gathered_ = 0;
};

// ---- The map legend ----

class D2aIconDetailList final : public D2aFlexibleListMenu {
public:
  static constexpr const char* kRowFile = "pause_p_list_icon_vertical_00.d2b";
  static constexpr float kPairSize = 34.666668f;
  static constexpr float kSingleSize = 104.0f;
  static constexpr float kRowPitch = 60.0f;

  D2aIconDetailList();
  ~D2aIconDetailList() override;
  void createList() override {}
  void setParams(const FlexibleListMenuParams& params) override;
  void createListItems() override;
  // Up and down never move the legend's cursor.
  void moveList(std::int32_t) override {}
  void onAction(std::int32_t kind) override;
  std::int32_t getCurrentId() const override { return 0; }
  void applyItemWidth() override {}
  // The legend's window is a display: no caption (its band, line and text
  // hidden), no tab keys, the scroll bar at x 580.
  void layoutWindow() override;
  void update(float dt) override;
  void draw() override;
  void setLegend(const ovn::SimpleVector<pauseBattle::IconLegendEntry>& legend);
  // The rows shown (at most 14).
  std::int32_t shownRows() const;
  // The icon size of a row's entry (two small icons for a pair).
  static float iconSize(const pauseBattle::IconLegendEntry& entry) { return entry.pair ? kPairSize : kSingleSize; }
  const ovn::SimpleVector<pauseBattle::IconLegendEntry>& legend() const { return legend_; }

private:
  ovn::SimpleVector<pauseBattle::IconLegendEntry> legend_;
  ovn::SimpleVector<PauseLayout*> rowLayouts_;
};

class D2aIconDetailScreen {
public:
  static constexpr const char* kLayoutFile = "pause_l_battle_detail_icon_00.d2b";

  explicit D2aIconDetailScreen(std::int32_t ownerValue);
  virtual ~D2aIconDetailScreen() = default;
  bool isReady();
  void update(float dt);
  void draw(float dt);
  void setDisplayState(std::int32_t state);
  void buildLegend();
  virtual void buildListItems() {}
  void restoreMinimap();
  void endMinimap();
  bool isClosed() const { return layout_.isClosed(); }
  bool isEnlarged() const { return enlarged_ != 0; }
  float savedScale() const { return savedScale_; }
  bool restoreOnLeave = false;
  IngamePauseMinimapManager& minimap() { return minimap_; }
  D2aIconDetailList& list() { return list_; }

private:
  IngamePauseMinimapManager minimap_;
  PauseLayout layout_;
  D2aIconDetailList list_;
  ovn::SimpleVector<pauseBattle::IconLegendEntry> legend_;
  std::uint8_t enlarged_ = 0;
  std::uint8_t listReady_ = 0;
  float savedScale_ = 0.0f;
};

class IngamePauseIconDetail final : public BattlePausePage {
public:
  static constexpr std::int32_t kPageId = 57;
  explicit IngamePauseIconDetail(ovn::TaskBase* parent);
  ~IngamePauseIconDetail() override;
  void close() override;
  std::int32_t getParentPage() const override { return 56; }
  void onLeavePause() override;
  bool isViewLoading(float dt) override;
  void updateView(float dt) override;
  void drawView(float dt) override;
  void pageInput() override;
  void onOpen() override;
  void onStartClose() override;
  bool isViewClosed() override;
  D2aIconDetailScreen& view() { return *view_; }

private:
  D2aIconDetailScreen* view_ = nullptr;
  std::uint8_t backRequested_ = 0;
  std::uint8_t leavingPause_ = 0;
};

// ---- Sector details ----

// One character panel of the sector details.
struct SectorCharaPanel {
  std::uint8_t right = 0;
  // Where the panel stands, from the view's "n_detail_anim".
  float position[2] = {0.0f, 0.0f};
  std::uint8_t shown = 0;
  std::int32_t kind = 0;
  std::int32_t iconFlags = 0;
  float life = 1.0f;
  std::int32_t emphasis = 0;
  std::int32_t status = 0;
  ovn::SimpleStringWide name;
  const char* nameKey = nullptr;  // the text the name came from, when one did
  PauseLayout* layout = nullptr;
  // The status line beside the life gauge ("pause_p_msg_status_00").
  PauseLayout* statusLayout = nullptr;
};

class D2aSectorDetailInfo {
public:
  static constexpr const char* kLayoutFile = "pause_l_battle_detail_sector_00.d2b";
  static constexpr const char* kPointerFile = "pause_p_map_pointer_00.d2b";
  static constexpr std::int32_t kPanels = 7;
  static constexpr std::int32_t kRowIcons = 6;
  static constexpr float kPanelPitch = 110.0f;
  static constexpr float kIconStep = 48.0f;
  static constexpr const char* kRowFile = "pause_g_list_sector_vertical_00";
  static constexpr const char* kStatusFile = "pause_p_msg_status_00.d2b";
  // The status line's place from the panel's life gauge.
  static constexpr float kStatusOffset[2] = {75.0f, 8.0f};

  D2aSectorDetailInfo();
  ~D2aSectorDetailInfo();
  bool isReady();
  void update(float dt);
  void draw(float dt);
  void setState(std::int32_t state);
  bool isStateDone(std::int32_t state) const;
  void refresh(bool withPanels);
  void setSector(const SectorDetailEntry& entry) { sector_ = entry; }
  const SectorDetailEntry& sector() const { return sector_; }
  ovn::SimpleVector<PauseUnitEntry>& hiddenAllies() { return hiddenAllies_; }
  ovn::SimpleVector<PauseUnitEntry>& hiddenEnemies() { return hiddenEnemies_; }
  float playerLife = 1.0f;
  const SectorCharaPanel& panel(bool right, std::int32_t k) const { return right ? right_[k] : left_[k]; }
  // The row icons shown (at most six a side).
  std::int32_t shownIcons(bool enemyRow) const;
  const pauseBattle::SectorIconLook& rowIcon(bool enemyRow, std::int32_t k) const {
    return enemyRow ? enemyIcons_[k] : allyIcons_[k];
  }
  bool isPointerShown() const { return pointerShown_ != 0; }
  // The sector's row in the main layout; null before it has loaded.
  ovn::D2aTask* sectorRow() const;

private:
  // sideOneColumn: the column of side 1's characters (the icon's flag);
  // cyan: the panel takes the first colour set.
  void fillPanel(SectorCharaPanel& panel, const PauseUnitEntry* main, const PauseUnitEntry* hidden, bool sideOneColumn,
                 bool cyan);

  PauseLayout layout_;
  PauseLayout pointer_;
  SectorDetailEntry sector_;
  ovn::SimpleVector<PauseUnitEntry> hiddenAllies_;
  ovn::SimpleVector<PauseUnitEntry> hiddenEnemies_;
  SectorCharaPanel left_[kPanels];
  SectorCharaPanel right_[kPanels];
  pauseBattle::SectorIconLook enemyIcons_[kRowIcons];
  pauseBattle::SectorIconLook allyIcons_[kRowIcons];
  PauseLayout* iconRows_[2][kRowIcons] = {};
  std::int32_t shown_[2] = {0, 0};
  std::uint8_t pointerShown_ = 0;
  std::uint8_t loaded_ = 0;
};

class IngamePauseSectorDetails final : public BattlePausePage {
public:
  static constexpr std::int32_t kPageId = 58;
  explicit IngamePauseSectorDetails(ovn::TaskBase* parent);
  ~IngamePauseSectorDetails() override;
  std::int32_t getParentPage() const override { return 56; }
  bool isViewLoading(float dt) override;
  void updateView(float dt) override;
  void drawView(float dt) override;
  void onOpen() override;
  bool canSwitch(float dt) override;
  void onStartClose() override;
  bool isViewClosed() override;
  // The selected sector of the pause menu read into the view; false (the
  // view unchanged) without the minimap or for an index past its sectors.
  bool gather();
  D2aSectorDetailInfo& view() { return *view_; }

private:
  D2aSectorDetailInfo* view_ = nullptr;
};

// ---- Zone of control ----

struct ZocLine {
  PauseLayout* layout = nullptr;
  std::int32_t first = 0;
  std::int32_t second = 0;
  float from[2] = {0.0f, 0.0f};
  float to[2] = {0.0f, 0.0f};
  std::uint8_t blue = 0;
  std::uint8_t shown = 0;
  float depth = 0.0f;
  float angle = 0.0f;
  float length = 0.0f;
};

class D2aZocDetail {
public:
  static constexpr const char* kLayoutFile = "pause_l_zoc_detail_00.d2b";
  static constexpr const char* kBadgeFile = "pause_g_zoc_rank_sector_00.d2b";
  static constexpr const char* kLineFile = "pause_g_zoc_liner_00.d2b";

  D2aZocDetail();
  ~D2aZocDetail();
  bool isReady();
  // The main layout loaded (its sectors are read at the opening).
  bool isLayoutLoaded() { return layout_.isLoaded(); }
  // The sectors' badges and lines dropped: the next isReady reads the
  // minimap again.
  void resetSectors();
  void update(float dt);
  void draw(float dt);
  void setState(std::int32_t state);
  void restoreMinimap();
  bool isClosed() const { return layout_.isClosed(); }
  bool isEnlarged() const { return enlarged_ != 0; }
  const ovn::SimpleVector<ZocLine>& lines() const { return lines_; }
  const ovn::SimpleVector<pauseBattle::ZocSectorRecord>& records() const { return records_; }
  bool isBadgeShown(std::int32_t j) const;
  IngamePauseMinimapManager& minimap() { return minimap_; }

private:
  void refreshRecords();

  IngamePauseMinimapManager minimap_;
  std::int32_t loadState_ = 0;
  PauseLayout layout_;
  ovn::SimpleVector<PauseLayout*> badges_;
  ovn::SimpleVector<ZocLine> lines_;
  ovn::SimpleVector<pauseBattle::ZocSectorRecord> records_;
  // Per record: its middle lies inside the map's window.
  ovn::SimpleVector<std::uint8_t> onMap_;
  std::uint8_t enlarged_ = 0;
  float savedScale_ = 0.0f;
};

class IngamePauseZocDetail final : public BattlePausePage {
public:
  static constexpr std::int32_t kPageId = 59;
  explicit IngamePauseZocDetail(ovn::TaskBase* parent);
  ~IngamePauseZocDetail() override;
  std::int32_t getParentPage() const override { return 56; }
  bool isViewLoading(float dt) override;
  void updateView(float dt) override;
  void drawView(float dt) override;
  void pageInput() override;
  void onOpen() override;
  void onStartClose() override;
  bool isViewClosed() override;
  void close() override;
  D2aZocDetail& view() { return *view_; }

private:
  D2aZocDetail* view_ = nullptr;
};

// ---- Player detail ----

// The circuit the player detail shows: the open-slot value, the eight
// {item index (-1 empty), value} pairs, a further value and the two bond
// values.
struct PlayerCircuitRecord {
  std::int32_t openValue = 1;
  SkillLoadout::Pair pairs[kLoadoutPairCount];
  std::int32_t further = -1;
  std::int32_t bondLevel = 1;
  std::int32_t bondValue = 1;
};

class D2aPausePlayerDetail {
public:
  static constexpr const char* kLayoutFile = "pause_l_info_player_00.d2b";
  static constexpr const char* kCircuitFile = "basecamp_g_circuit_00.d2b";
  static constexpr std::int32_t kDressValues = PausePlayerSnapshot::kDressValues;

  D2aPausePlayerDetail();
  ~D2aPausePlayerDetail();
  D2aPausePlayerDetail(const D2aPausePlayerDetail&) = delete;
  D2aPausePlayerDetail& operator=(const D2aPausePlayerDetail&) = delete;

  // Both layouts loaded; the first time, the widgets are bound to their sub
  // layouts and the captions set.
  bool isLoaded();
  // The layouts and widgets; the circuit placed in "n_attach_iskill",
  // clipped to the frame, shown from the panel's frame 5.
  void update(float dt);
  // Nothing before the panel is first opened nor once its "out" has ended.
  void draw(float dt);
  // 0 "in", 1 "loop", 2 "out" (forced); "in" also starts the widgets.
  void setState(std::int32_t state);
  void refresh();
  void setNameHidden(bool hidden);
  void setMasked(bool masked) { masked_ = masked ? 1 : 0; }
  void show(bool shown) { layout_.setDisplay(shown); }
  void setCharacter(std::int32_t id, std::int32_t level) {
    character_ = id;
    level_ = level;
  }
  void setBondLevel(std::int32_t bond) { bond_ = bond; }
  void setSkills(const std::int32_t ids[4]) {
    for (int i = 0; i < 4; ++i) skills_[i] = ids[i];
  }
  // The QP amount and the three material amounts.
  void setResources(std::int32_t leading, const std::int32_t values[3]);
  void setDress(const std::int32_t values[kDressValues]);
  void setCostumeSlots(const std::int32_t values[4]);
  // The circuit widget shows the loadout of record over items for hero,
  // settled: every slot, connection and boost as they stand.
  void setCircuit(const ItemSlotTable& items, const PlayerCircuitRecord& record, std::int32_t hero);

  // Slot i shows skill (order 1, 0, 2, 3); 0 shows the hidden text,
  // disabled.
  std::int32_t slotSkill(std::int32_t slot) const;
  bool isSlotDisabled(std::int32_t slot) const { return slotSkill(slot) == 0; }
  bool isCircuitShown() const { return circuitShown_ != 0; }
  bool isNameHidden() const { return nameHidden_ != 0; }
  bool isClosed() const { return layout_.isClosed(); }
  const ovn::SimpleStringWide& shownName() const { return name_; }
  std::int32_t character() const { return character_; }
  std::int32_t level() const { return level_; }
  std::int32_t bondLevel() const { return bond_; }
  std::int32_t resourceLeading() const { return resourceLeading_; }
  const ovn::SimpleVector<std::int32_t>& resources() const { return resources_; }
  std::int32_t costumeSlot(std::int32_t i) const { return i >= 0 && i < 4 ? costumeSlots_[i] : 0; }
  std::int32_t dressValue(std::int32_t i) const { return i >= 0 && i < kDressValues ? dress_[i] : 0; }
  const InstallSlotAssignment& circuitSlots() const { return circuitSlots_; }
  // The bound widgets (null before the first setup or without their
  // layout).
  D2aObjActiveSkillSetList* skillList() const { return skillList_; }
  D2aObjInstallSkillCircuit* circuitWidget() const { return circuitWidget_; }
  D2aObjPlayerResource* resourceWidget() const { return resourceWidget_; }
  D2aObjMcodeCustom* costumeWidget() const { return costumeWidget_; }
  PauseLayout& layout() { return layout_; }
  PauseLayout& circuitLayout() { return circuit_; }

private:
  void setUp();
  void placeCircuit();

  PauseLayout layout_;
  PauseLayout circuit_;
  D2aObjPlayerResource* resourceWidget_ = nullptr;
  D2aObjMcodeCustom* costumeWidget_ = nullptr;
  D2aObjActiveSkillSetList* skillList_ = nullptr;
  std::int32_t resourceLeading_ = 0;
  ovn::SimpleVector<std::int32_t> resources_;
  std::int32_t dress_[kDressValues] = {};
  std::int32_t costumeSlots_[4] = {};
  std::int32_t character_ = 0;
  std::int32_t level_ = 0;
  std::int32_t bond_ = 1;
  std::int32_t skills_[4] = {};
  D2aObjInstallSkillCircuit* circuitWidget_ = nullptr;
  InstallSlotAssignment circuitSlots_;
  ItemSlotTable circuitItems_;
  std::int32_t circuitHero_ = -1;
  std::uint8_t masked_ = 0;
  std::uint8_t nameHidden_ = 0;
  std::uint8_t circuitShown_ = 0;
  std::uint8_t setUp_ = 0;
  ovn::SimpleStringWide name_;
};

class IngamePausePlayerDetail final : public BattlePausePage {
public:
  static constexpr std::int32_t kPageId = 60;
  explicit IngamePausePlayerDetail(ovn::TaskBase* parent);
  ~IngamePausePlayerDetail() override;
  bool isViewLoading(float dt) override;
  void updateView(float dt) override;
  void drawView(float dt) override;
  void onOpen() override;
  void onStartClose() override;
  bool isViewClosed() override;
  void receiveSnapshot(const PausePlayerSnapshot& snapshot) override;
  D2aPausePlayerDetail& view() { return *view_; }
  const PlayerCircuitRecord& circuitRecord() const { return circuit_; }

private:
  D2aPausePlayerDetail* view_ = nullptr;
  ItemSlotTable items_;
  PlayerCircuitRecord circuit_;
};

}  // namespace vask
