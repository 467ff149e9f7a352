#pragma once
// The two views of the story stage select.
//
// D2aStageSelectReduction ("story_l_stage_small_00.d2b"): the small map,
// the 28 story stages as a tree of nodes joined by lines (the stage tree
// table below), a cursor on the chosen stage, the master's icon on the
// master's stage, a detail panel for the chosen stage, an unlock panel for
// a locked one and the day counter. Its owner opens it, lets it celebrate
// newly cleared stages (playCompletion) and reveal newly opened ones
// (revealStage) one at a time while it is idle (subState 0), moves the
// master's icon and closes it.
//
// D2aStageSelectExpansion ("story_l_stage_large_00.d2b"): the large view,
// which shows the chosen stage's thumbnail, a locator line from its panel
// to the stage's place on the globe, the panel, the clear ranks and the day
// while the globe turns to the stage.
//
// Both are tasks of the owner (the stage-select scene), which writes the
// chosen stage, its day and the record it reads (the scene's copy of the
// user slot record) into them every frame. The scene sits above the menus:
// the views reach its camera and the menu background through the
// StageSelectViewServices table that the game installs at start-up; without
// it the camera counts as settled and there is no background.
//
// A stage that is not one of the tree table's 28 rows (an id from save data,
// index -1 or past 27) never indexes a node: the small map's operations on
// nodes ignore it, while its detail panel and day counter still show it
// (revealed when it is open and its map value is not 0); the large view,
// which has no nodes, shows it as any other.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/vector_math.h"
#include "game/ui/progress_timer.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aCommonDays;
class D2aCommonDifficulityRecord;
class D2aObjActiveDisable;
class D2aObjActivePassiveDisableButton;
class D2aObjInLoopActiveDisable;
class D2aObjInLoopOutDayChange;
class D2aObjSimpleInLoopOut2;
class D2aObjSimpleInOut;
class D2aObjSimpleLoop2;
class D2aObjStageThumbnail;
class D2aStageButton;
class D2aStageSelectLocator;
class UserSlotData;
class d2a_obj_master_locator;

// What the views ask of the stage-select scene and the menu background.
// Any entry may be null.
struct StageSelectViewServices {
  // A stage-select scene runs.
  bool (*hasScene)() = nullptr;
  // The globe camera has (nearly) finished turning to the chosen stage.
  bool (*isCameraSettled)() = nullptr;
  // World position of the chosen stage on the globe.
  ovn::math::Vector4 (*stagePosition)() = nullptr;
  // That position is a point of the drawn globe (one of its locators);
  // without this entry it is taken to be.
  bool (*isStagePositionDrawn)() = nullptr;
  // The menu background in mode at depth on a render layer, or taken out.
  void (*showMenuBackground)(std::int32_t mode, float depth, std::int32_t layer) = nullptr;
  void (*hideMenuBackground)() = nullptr;
};
// Installed by the game at start-up (null removes it).
void setStageSelectViewServices(const StageSelectViewServices* services);
const StageSelectViewServices* stageSelectViewServices();

// One row of the stage tree table.
struct StageTreeNode {
  static constexpr std::int32_t kMaxNext = 4;
  std::uint32_t stageId;  // name id of the stage name
  std::int32_t lane;      // map row the node stands in
  std::uint32_t line;     // line object shown when the node is revealed
  std::uint32_t exitLine; // shown when the stage is cleared and a next stage revealed
  std::uint32_t next[kMaxNext];
  std::int32_t nextCount;
  bool extraRoute;  // hidden until "st025" or "st026" is cleared
};

// The 28 rows, in map order.
inline constexpr std::int32_t kStageTreeRows = 28;
const StageTreeNode& stageTreeRow(std::int32_t row);
// The row of a stage; -1 when the table has none.
std::int32_t stageTreeRowOf(std::uint32_t stageId);

class D2aStageSelectReduction final : public ovn::TaskBase {
public:
  static constexpr const char* kLayout = "story_l_stage_small_00.d2b";
  static constexpr const char* kAllocationTag = "D2aStageSelectReduction";
  enum ViewState : std::int32_t { kHidden = 0, kOpening = 1, kClosing = 2, kShown = 3, kOpened = 4 };
  enum SubState : std::int32_t { kIdle = 0, kRevealing = 1, kCompletion = 2, kMasterMoving = 3 };
  struct NextStages {
    std::uint32_t ids[StageTreeNode::kMaxNext] = {};
    std::int32_t count = 0;
  };

  // Starts loading the layout and the master's icon.
  explicit D2aStageSelectReduction(ovn::TaskBase* parent);
  ~D2aStageSelectReduction() override;
  D2aStageSelectReduction(const D2aStageSelectReduction&) = delete;
  D2aStageSelectReduction& operator=(const D2aStageSelectReduction&) = delete;

  // Ready once the layouts have loaded, the parts are built and the detail
  // panel's hero icons have loaded.
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  void open();
  void close();
  // The selected node plays its press; with decided the view closes once it
  // has played out.
  void pressSelected(bool decided);
  void playCompletion(std::uint32_t stageId);
  void revealStage(std::uint32_t stageId);
  void startMasterMove();
  void showCursor();
  // The master's icon stands on that stage's node (unchanged for a stage
  // not in the table).
  void setMasterIndexForStage(std::uint32_t stageId);
  // The master's picture (301, or 302 with secondMaster), applied once the
  // icon's layout has loaded.
  void setMasterPicture(bool secondMaster);

  // The tree table's answers; -1, 0, 0 and none for a stage not in it.
  static std::int32_t laneOf(std::uint32_t stageId);
  static std::int32_t nextStageCount(std::uint32_t stageId);
  static std::uint32_t firstNextStage(std::uint32_t stageId);
  static NextStages nextStages(std::uint32_t stageId);

  // ---- Written by the owner ----
  std::uint32_t selectedStage = 0;
  std::int32_t day = 0;
  bool extraRouteShown = false;
  bool difficultyFlag = false;
  // The record the map shows (not owned; null shows every stage locked).
  const UserSlotData* userData = nullptr;

  // ---- Queries ----
  std::int32_t viewState() const { return viewState_; }
  std::int32_t subState() const { return subState_; }
  bool isIdle() const { return subState_ == kIdle; }
  bool decided() const { return decided_; }
  bool closedAfterDecision() const { return closedAfterDecision_; }
  // -1 while the chosen stage has no node.
  std::int32_t selectedIndex() const { return selectedIndex_; }
  std::int32_t previousIndex() const { return previousIndex_; }
  std::int32_t masterIndex() const { return masterIndex_; }
  bool isRevealed(std::int32_t row) const { return row >= 0 && row < kStageTreeRows && revealed_[row]; }
  bool unlockPanelShown() const { return unlockPanelShown_; }
  bool cursorPending() const { return cursorPending_; }
  float effectTimer() const { return effectTimer_; }
  std::int32_t effectIndex() const { return effectIndex_; }
  ovn::D2aTask* layout() const { return layout_; }
  // The tree layout ("story_g_stage_small_tree_00"); null until built.
  ovn::D2aTask* treeLayout() const;
  const D2aStageButton* detail() const { return detail_; }
  const D2aCommonDays* days() const { return days_; }
  const D2aObjSimpleInOut* cursorGroup(std::int32_t row) const {
    return row >= 0 && row < kStageTreeRows ? cursorGroups_[row] : nullptr;
  }
  const d2a_obj_master_locator* masterIcon() const { return masterIcon_; }
  const D2aObjActivePassiveDisableButton* node(std::int32_t row) const;
  const D2aObjInLoopActiveDisable* completeIcon(std::int32_t row) const;
  const D2aObjSimpleInLoopOut2* unlockPanel() const { return unlockPanel_; }

private:
  void buildParts();
  void showLines();
  void refreshDetail();
  void placeMasterOnNode(std::int32_t row, bool withPosition);
  bool nodeAttachPoint(std::int32_t row, float out[5]) const;
  void setNodeRest(std::int32_t row);
  bool isCleared(std::uint32_t stageId) const;
  bool isOpen(std::uint32_t stageId) const;
  std::int32_t mapValue(std::uint32_t stageId) const;
  void applySelection();
  void updateMasterMove(float dt);

  ovn::D2aTask* layout_ = nullptr;
  d2a_obj_master_locator* masterIcon_ = nullptr;
  D2aObjSimpleInLoopOut2* window_ = nullptr;
  D2aStageButton* detail_ = nullptr;
  D2aObjSimpleInLoopOut2* unlockPanel_ = nullptr;
  D2aObjSimpleLoop2* tree_ = nullptr;
  D2aCommonDays* days_ = nullptr;
  D2aCommonDifficulityRecord* rankRecord_ = nullptr;
  D2aObjActivePassiveDisableButton* nodes_[kStageTreeRows] = {};
  D2aObjInLoopActiveDisable* newIcons_[kStageTreeRows] = {};
  D2aObjInLoopActiveDisable* completeIcons_[kStageTreeRows] = {};
  D2aObjSimpleInOut* cursorGroups_[kStageTreeRows] = {};
  D2aObjActiveDisable* cursorParts_[kStageTreeRows] = {};
  std::int32_t loadStep_ = 0;
  std::int32_t viewState_ = kHidden;
  std::int32_t selectedIndex_ = 0;
  std::int32_t previousIndex_ = -1;
  std::int32_t masterIndex_ = 0;
  bool decided_ = false;
  bool closedAfterDecision_ = false;
  std::uint32_t lastSelectedStage_ = 0xffffffffu;
  bool revealed_[kStageTreeRows] = {};
  std::int32_t effectIndex_ = 0;
  bool cursorPending_ = false;
  std::int32_t subState_ = kIdle;
  float effectTimer_ = 0.0f;
  float moveDelay_ = -0.1f;
  bool unlockPanelShown_ = false;
  // The master's picture waits for the icon's layout (-1 none asked).
  std::int32_t pendingPicture_ = -1;
};

class D2aStageSelectExpansion final : public ovn::TaskBase {
public:
  static constexpr const char* kLayout = "story_l_stage_large_00.d2b";
  static constexpr const char* kAllocationTag = "D2aStageSelectExpansion";
  static constexpr std::int32_t kPanels = 5;
  enum ViewState : std::int32_t {
    kHidden = 0,
    kOpening = 1,
    kWaitCamera = 2,
    kLocatorIn = 3,
    kClosing = 4,
    kHolding = 5,
    kShown = 6,
  };
  // From the stage's projected place to the locator's end point, and from
  // there to the thumbnail.
  static constexpr float kEndOffset[2] = {944.0f, 450.0f};
  static constexpr float kThumbnailOffset[2] = {140.0f, -140.0f};
  // The thumbnail's place, beside the chosen stage's panel, while the
  // stage's position is no point of a drawn globe: the locator, whose line
  // would point at nothing, stays hidden then.
  static constexpr float kUnpointedThumbnailPlace[2] = {236.0f, -260.0f};
  static constexpr float kStartY = -142.0f;

  explicit D2aStageSelectExpansion(ovn::TaskBase* parent);
  ~D2aStageSelectExpansion() override;
  D2aStageSelectExpansion(const D2aStageSelectExpansion&) = delete;
  D2aStageSelectExpansion& operator=(const D2aStageSelectExpansion&) = delete;

  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  void open();
  void close();
  // Panel 0 plays its press; with decided the view closes once it has
  // played out.
  void pressSelected(bool decided);
  void playCompletion(std::uint32_t stageId);
  void markOpened(std::uint32_t stageId);
  // The base of the globe's turn while this view shows (seconds).
  float moveTime() const { return 1.0f; }

  // ---- Written by the owner ----
  std::uint32_t selectedStage = 0;
  std::int32_t day = 0;
  bool difficultyFlag = false;
  const UserSlotData* userData = nullptr;

  // ---- Queries ----
  std::int32_t viewState() const { return viewState_; }
  bool decided() const { return decided_; }
  bool closedAfterDecision() const { return closedAfterDecision_; }
  std::int32_t effectIndex() const { return effectIndex_; }
  std::int32_t effectKind() const { return effectKind_; }
  float effectTimer() const { return effectTimer_; }
  ovn::D2aTask* layout() const { return layout_; }
  const D2aStageSelectLocator* locator() const { return locator_; }
  const D2aStageButton* panel(std::int32_t n) const { return n >= 0 && n < kPanels ? panels_[n] : nullptr; }
  const D2aObjStageThumbnail* thumbnail() const { return thumbnail_; }
  const d2a_obj_master_locator* masterIcon() const { return masterIcon_; }
  // The locator's two points and the thumbnail's place, as last set.
  const float* locatorStart() const { return locatorStart_; }
  const float* locatorEnd() const { return locatorEnd_; }
  const float* thumbnailPlace() const { return thumbnailPlace_; }

private:
  void buildParts();
  void refreshPanel();
  // The panel's texts, day and icons, once the camera has settled.
  void fillPanel();
  void showLocator();
  bool isLocatorReady() const;
  void placeLocator();
  void placeMasterIcon();
  // The panel of a stage: its position among the open stages of the day
  // in stage-list order; -1 past the fifth or when absent.
  std::int32_t panelOf(std::uint32_t stageId) const;

  ovn::D2aTask* layout_ = nullptr;
  d2a_obj_master_locator* masterIcon_ = nullptr;
  D2aObjInLoopOutDayChange* window_ = nullptr;
  D2aObjStageThumbnail* thumbnail_ = nullptr;
  D2aCommonDays* days_ = nullptr;
  D2aCommonDifficulityRecord* rankRecord_ = nullptr;
  D2aStageSelectLocator* locator_ = nullptr;
  D2aStageButton* panels_[kPanels] = {};
  std::int32_t loadStep_ = 0;
  std::int32_t viewState_ = kHidden;
  std::int32_t shownStage_ = -1;
  std::int32_t shownDay_ = -1;
  // The panel's texts were written since the last open.
  bool panelFilled_ = false;
  // The locator shows the place name of this background index (written
  // since the last open).
  bool placeNameShown_ = false;
  std::int32_t placeNameIndex_ = 0;
  std::int32_t listIndex_ = 0;
  bool decided_ = false;
  bool closedAfterDecision_ = false;
  std::int32_t effectIndex_ = 0;
  std::int32_t effectKind_ = 0;
  float effectTimer_ = 0.0f;
  ProgressTimer timer_{1.0f};
  float locatorStart_[2] = {};
  float locatorEnd_[2] = {};
  float thumbnailPlace_[2] = {};
};

}  // namespace vask
