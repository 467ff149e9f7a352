#pragma once
// StageSelectTask: the story's stage select, the scene of unit "Stage
// Select". One instance at a time.
//
// The player moves a cursor over the stages of eight pages (chapters) on the
// small map, then sees the chosen stage in the large view and confirms it;
// the scene then rebuilds the next-sequence list (a stage-select step, the
// stage's steps, the step to return to) and leaves at the start point the
// player chose. Backing out through the return dialog leaves to the main
// menu.
//
// States: 0 enter, 1 small map set up, 2 new marks, 3 focus, 4 small map
// input, 5 small map closing, 6 large view set up, 8 large view (no 7: the
// large view never returns to the small map).
//
// It runs the load steps, the states, the pages and their cursor, the keys
// and both dialogs, the hand-over, the save data it reads and writes, the
// sky ball's motion (StageSelectSkyBall), the screen's effects (the
// resident list "StageSelectEffect", the once-played mode effect of each
// screen mode) and the scene look of each mode (base set 4 on the small
// map, 3 in the large view; back to 1 at the end). The ball is a model
// gadget ("ACS_SKY_BALL") whose joints are its locators: it takes the
// motion's pose every frame, in front of the screen's fixed camera unit
// "StageSelect", and carries the ball's effects (the chosen area's, the
// screen mode's), which draw their randoms from the effects' own sequence
// and stop before the task lets it go. The info scroll
// shows no texts.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "game/camera/camera_unit.h"
#include "game/flow/game_sequence_base.h"
#include "game/flow/stage_select_sky_ball.h"
#include "game/save/user_slot_data.h"

namespace vask {

class D2aStageSelectExpansion;
class D2aStageSelectReduction;
class GadgetBase;
class StageSelectSequenceParam;
struct StageSelectRecord;

class StageSelectTask final : public GameSequenceBase {
public:
  static constexpr std::int32_t kPageCount = 8;
  // The text the stage select writes into the menus' help bar (D2AScrollInfo).
  static constexpr std::uint32_t kHelpBarText = ovn::crc32Constant("SYS_MENU_1-3-1_INFO");
  // Where the chosen stage's list starts (the start-point dialog's answer).
  enum StartMode : std::int32_t { kStartFirst = 1, kStartBasecamp = 2, kStartBattle = 3, kStartAfterBattle = 4 };

  // Allocates the scene (tag "StageSelectTask") under parent; null without
  // one.
  static StageSelectTask* createInstance(ovn::TaskBase* parent, const StageSelectSequenceParam& param);
  static StageSelectTask* getInstance();
  ~StageSelectTask() override;

  bool flag() const { return flag_; }

  // ---- The scene base's hooks ----
  bool loadStep() override;
  // The screen's record is uploaded when it ends.
  bool wantsAutoSave() const override { return true; }
  void updateScene(float dt) override;
  // Copies the record and the start-point option.
  void onApplyUserData(UserOptions& options, UserSlotData& record) override;
  void onWriteUserData(UserSlotData& record) override;
  // The hand-over: to the main menu when nothing was decided, else the
  // chosen stage's list.
  void selectNext(NextSequenceInfo& info) override;

  // ---- What the views ask ----
  // The best rank of the stage at a difficulty in the screen's record.
  std::int32_t stageResultAt(std::uint32_t stageId, std::int32_t difficulty) const {
    return userData_.stageResult(stageId, difficulty);
  }
  std::int32_t difficultyValue() const { return userData_.difficulty(); }
  bool isTurnNearlyDone() const { return ball_.isTurnNearlyDone(); }
  // The world point of the chosen area that the large view projects: the
  // motion's anchor while the ball turns; once the turn is done, the area's
  // joint where the ball's model holds it (the motion's anchor without a
  // drawn ball).
  ovn::math::Vector4 selectionScreenAnchor() const;
  bool hasSelectionLocator() const { return ball_.hasLocator(selectionAreaId()); }
  // The ball's gadget (null before load step 1, without a gadget manager or
  // once it is gone).
  GadgetBase* skyBallGadget() const;
  // The screen's camera unit, kind 2D, "StageSelect".
  const CameraUnitPtr& cameraUnit() const { return cameraUnit_; }
  static constexpr const char* kCameraName = "StageSelect";
  static constexpr const char* kSkyBallName = "ACS_SKY_BALL";
  static constexpr const char* kSkyBallRecordName = "StageSelectSkyBall";
  const StageSelectSkyBall& skyBall() const { return ball_; }
  StageSelectSkyBall& skyBall() { return ball_; }

  // ---- Effects ----
  static constexpr const char* kEffectListName = "StageSelectEffect";
  // The scene looks (SceneEffectArea base sets) of the two screen modes,
  // and the one the screen leaves behind.
  static constexpr std::int32_t kLookLargeView = 3;
  static constexpr std::int32_t kLookSmallMap = 4;
  static constexpr std::int32_t kLookAfter = 1;
  static constexpr float kLookBlendSeconds = 0.75f;
  // The resident list's id (0 before it is registered or without a pool).
  std::uint32_t effectListId() const { return effectListId_; }
  // The files of the resident list, in order: the five area effects, the
  // small map's and the large view's once-played effects, then the two
  // mode effects attached to the ball.
  void registerEffects();
  // The screen mode's effects and look: every effect the task owns stops,
  // the scene look becomes the mode's (blended from the other mode's, else
  // at once), the mode's effect is attached to the ball in place of the
  // other mode's and its once-played effect plays at the origin.
  void enterReductionMode();
  void enterExpansionMode();

  // ---- Queries ----
  std::int32_t state() const { return state_; }
  std::int32_t page() const { return page_; }
  std::int32_t position() const { return position_; }
  // The stage under the cursor (0 none).
  std::uint32_t selectedStage() const { return selectionId_; }
  bool isDecided() const { return decided_; }
  std::int32_t startMode() const { return startMode_; }
  const UserSlotData& userData() const { return userData_; }
  D2aStageSelectReduction* reductionView() const { return reductionView_; }
  D2aStageSelectExpansion* expansionView() const { return expansionView_; }

  // ---- Navigation over the pages (also the tests' way in) ----
  // page += step, wrapping past 7 to 0 (below 0 to 7), until the page holds
  // an unlocked stage (any stage when !requireUnlocked); at most eight
  // pages are tried.
  void nextPage(std::int32_t step, bool requireUnlocked);
  void previousPage(std::int32_t step, bool requireUnlocked);
  // position += step within the page, wrapping, until a selectable stage or
  // the start.
  void nextInPage(std::int32_t step);
  void previousInPage(std::int32_t step);
  // position + 1, wrapping, until a selectable stage (at most the page's
  // count).
  void settleSelection();
  // Takes the selectable stage at (page, position) as the selection; false
  // when there is none. Page indices outside 0-7 hold nothing.
  bool findSelectionRecord(std::int32_t page, std::int32_t position);
  // Moves to the stage; (0, 0) when it is not selectable.
  void focusStage(std::uint32_t stageId);
  void selectUnlockedOnPage();
  // Stages on a page (StageList order; "st000" belongs to page 0).
  std::int32_t pageCount(std::int32_t page) const;
  std::uint32_t stageAt(std::int32_t page, std::int32_t position) const;

  // ---- Area groups ----
  static constexpr std::int32_t kAreaGroupCount = 5;
  // The stage-select area effect of each group.
  static constexpr auto& kAreaEffects = StageSelectSkyBall::kAreaEffects;
  // The group of a stage record's area name: "roma_01".."roma_10" 0,
  // "heian_*" 1, "mirsel_*" 2, "kodai_*" 3, "teito_*" 4 (the first match
  // wins); an empty, null or unknown name 0.
  static std::int32_t areaGroupOf(const char* areaName);

private:
  StageSelectTask(ovn::TaskBase* parent, const StageSelectSequenceParam& param);

  void setupCamera();
  // Load step 1: the ball's gadget, once the gadget manager has loaded;
  // false while it still loads.
  bool spawnSkyBall();
  // Load step 2: the ball drawn wherever the screen puts it, turned about
  // y, then x, then z, and its joints taken as the locators; false while
  // the ball still sets up.
  bool setUpSkyBall();
  // The motion's pose (and the model's rotation offset) onto the ball.
  void poseSkyBall();
  void buildPages();
  bool pageHasStage(std::int32_t page, bool requireUnlocked) const;
  void stepPage(std::int32_t step, bool requireUnlocked);
  void stepInPage(std::int32_t step);
  bool isFinalCleared() const;
  void markSeen(std::uint32_t stageId);

  void enterSelect();
  void enterScreenMode(std::int32_t look, std::int32_t otherLook, const char* onceEffect, const char* ballEffect);
  void setInfoCaption(std::int32_t mode, bool open);
  std::uint32_t findNewlyCleared() const;
  std::uint32_t findNewlyUnlocked() const;
  void showPendingMarks();
  void focusPendingStage();
  void updateReductionInput();
  void readReductionKeys();
  void changePageKeepingSlot(bool forward);
  void leaveReduction();
  void waitReductionClosed();
  void updateExpansion(float dt);
  // The selection's area on the ball (0 and "" without a selection).
  std::uint32_t selectionAreaId() const;
  const char* selectionAreaKey() const;
  void fadeOut(float seconds);
  static const char* stageName(std::uint32_t stageId);
  void echoOpenStages();

  D2aStageSelectReduction* reductionView_ = nullptr;
  D2aStageSelectExpansion* expansionView_ = nullptr;
  std::int32_t loadState_ = 0;
  std::int32_t state_ = 0;
  std::int32_t position_ = 0;
  std::int32_t page_ = 0;
  std::uint32_t selectionId_ = 0;
  const StageSelectRecord* selection_ = nullptr;
  std::uint32_t lastSmallMapStage_ = 0;
  bool decided_ = false;
  bool ending_ = false;
  std::int32_t startMode_ = kStartFirst;
  bool startDialogOpen_ = false;
  // The start-point dialog decided (its select sound was played on opening).
  bool usedStartDialog_ = false;
  // The last dialog opened for real (else no window exists to answer it).
  bool isDialogOpenedOnce_ = false;
  bool returnDialogOpen_ = false;
  // The return dialog answered yes: the small map closes, then the scene ends.
  bool returning_ = false;
  bool startDialogOption_ = true;
  bool flag_;
  UserSlotData userData_;
  ovn::SimpleVector<std::uint32_t> pages_[kPageCount];
  // The ball's effects play on its gadget, while it is there.
  class SkyBallEffects final : public StageSelectBallEffects {
  public:
    explicit SkyBallEffects(const StageSelectTask& task) : task_(task) {}
    bool hasBall() const override { return task_.skyBallGadget() != nullptr; }
    void attach(const char* name, std::int32_t kind) override;
    void stop(std::int32_t kind) override;

  private:
    const StageSelectTask& task_;
  };
  StageSelectSkyBall ball_;
  SkyBallEffects ballEffects_{*this};
  // The ball's gadget actor.
  ovn::WeakHandle skyBall_;
  // The ball's effect owner, whose effects draw from the effects' own random
  // sequence while the screen lasts (null: no ball).
  const void* ballEffectOwner_ = nullptr;
  CameraUnitPtr cameraUnit_;
  bool openStagesEchoed_ = false;
  std::uint32_t effectListId_ = 0;
  message::MessageSubscription subscription_;
};

}  // namespace vask
