#pragma once
// GameSequenceBase: the base of every scene task the game sequence
// controller runs (launch, title, menus, stage select, the multiplayer room,
// a battle, the basecamp, an event). It gives every scene:
// - a loading state machine (the task's query): the loading screen while the
//   scene loads, the fades around its start, then the scene runs;
// - a pause switch (messages 46 / 49) and a play-time clock (100001 stops,
//   100005 runs it again);
// - the save-data exchange: the controller hands the scene the options block
//   and the current record, and the scene writes its play time and the
//   tutorials it showed back into them;
// - a tutorial handler that shows each tutorial once per user record;
// - the save/load menu at the end of the scene, when asked for;
// - the hook through which the controller asks where the game goes next.
//
// ProgressSequenceBase is the base of the stage-based scenes: its exit
// requests move the next-sequence list forward, back, to its start, to its
// end or to a branch, and it owns the save/load menu.
//
// Load states: 0 -> 1 -> (2 -> 3 ->) 4 -> 5; the scene's update runs from 5
// on. Save menu states: 0 idle, 1 requested, 2 open.
//
// The loading screen, the colour fades, the tutorial service, the gallery
// and tutorial databases, the game task and the sound manager are used when
// they exist; a missing one is skipped and the states go on.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/sequence_controller.h"
#include "engine/core/simple_vector.h"
#include "game/flow/game_sequence_controller.h"
#include "game/menu/option/option_setting_data.h"
#include "game/save/play_time.h"

namespace vask {

class SaveLoadMenuTask;
class SequenceVaskData;
class UserSlotData;
struct UserOptions;

class GameSequenceBase : public ovn::SequenceTask {
public:
  using NextSequenceInfo = GameSequenceController::NextSequenceInfo;
  using messageData = message::messageData;

  static constexpr std::int32_t kCodePause = 46;
  static constexpr std::int32_t kCodeResume = 49;
  static constexpr std::int32_t kCodeClockStop = 100001;
  static constexpr std::int32_t kCodeClockRun = 100005;
  // Both carry the tutorial id as the first value of intsB (the request its
  // pause flag in bools); a tutorial id is tracked as seen, unless the
  // controller turns tracking off, once it comes on screen (at its request,
  // or at its end for one that waited in the queue).
  static constexpr std::int32_t kCodeTutorialRequest = 100013;
  static constexpr std::int32_t kCodeTutorialEnded = 100014;
  static constexpr std::int32_t kCodeTutorialClosed = 220120;
  static constexpr float kFadeSeconds = 0.5f;

  GameSequenceBase(ovn::TaskBase* parent, const char* name);
  ~GameSequenceBase() override;

  // ---- Task operations: loading and the per-frame update ----
  bool query() override { return updateLoad(); }
  void execute(float dt) override { update(dt); }
  bool updateLoad();
  void update(float dt);

  // ---- What the controller calls ----
  // Right after the controller created the scene: uncovers the screen's
  // first fade channel at once and its second over 0.5 s, resets the music
  // request state, runs the clock.
  void onLaunched() override;
  // The scene reported its end: the help bar hides at once and the sound
  // manager's named slots stop.
  void onFinish(std::int32_t exitCode) override;
  // 46, 49, 100001 and 100005 as above; then onSceneMessage.
  void onMessage(const messageData& message) override;
  void applyUserData(UserOptions& options, UserSlotData& record);
  void applySlot(std::int32_t index, UserSlotData& record);
  // The record's play time becomes the scene's record clock plus the play
  // time it had when applied; the tutorials shown are flagged in it.
  void writeUserData(UserSlotData& record);
  // The total play time the same way; an option record the options handed
  // back (takeOptionRecord) goes into the block's option fields.
  void writeOptions(UserOptions& options);

  // ---- The option record ----
  // The save's options and the profiles of the current and the ten save
  // slots as the option pages work on them, imported each time the
  // controller applies the save data (applyUserData, applySlot).
  const OptionSettingData& optionRecord() const { return optionRecord_; }
  // The record the options wrote back: the scene's saves write its option
  // fields into the block and its edited profile into the current record
  // until the save data is applied again.
  void takeOptionRecord(const OptionSettingData& record);
  bool isOptionRecordEdited() const { return optionRecordEdited_; }
  // The scene the controller last applied the save data to (null once it
  // ends): the options of its menus start from its record.
  static GameSequenceBase* userDataScene();

  // ---- Hooks (defaults in brackets) ----
  // The scene has loaded [every child task is active].
  virtual bool loadStep() { return areChildrenActive(); }
  // Once loading and fading are done.
  virtual void start() {}
  virtual bool skipsLoadingScreen() const { return false; }
  // The loading screen's two flags, as the load passes them to
  // NowLoadingTask::show (kind 2, loadingScreenVariant(), showsLoading3d()
  // && loadingTipsAllowed()): the variant (non-zero) is the screen's tips
  // flag, showsLoading3d its 3D-scene flag, which follows showsLoadingTips
  // unless a scene decides it itself. Stage scenes show tips; the title
  // shows none, and its first load shows no 3D scene.
  virtual std::int32_t loadingScreenVariant() const { return 0; }
  virtual bool showsLoadingTips() const { return true; }
  virtual bool showsLoading3d() const { return showsLoadingTips(); }
  virtual bool skipsFadeIn() const { return false; }
  // The controller saves when the scene ends.
  virtual bool wantsAutoSave() const { return false; }
  virtual void updateScene(float) {}
  virtual void onApplyUserData(UserOptions&, UserSlotData&) {}
  virtual void onApplySlot(std::int32_t, UserSlotData&) {}
  virtual void onWriteUserData(UserSlotData&) {}
  virtual void onWriteOptions(UserOptions&) {}
  // Data the previous scene left / data for the next one.
  virtual void receiveSequenceData(SequenceVaskData&) {}
  virtual void storeSequenceData(SequenceVaskData&) {}
  // Every message, after onMessage has handled its own codes.
  virtual void onSceneMessage(const messageData&) {}
  // Steers the list when the scene ends [the single code 0].
  virtual void selectNext(NextSequenceInfo& info);

  // ---- Queries ----
  float getSceneSeconds() const { return sceneSeconds_; }
  bool isClockRunning() const { return clockRunning_; }
  // Uncovers the fade channels 1, then 0, black, over seconds.
  void fadeIn(float seconds);
  // 1 unless already requested or open.
  void requestSaveMenu();
  bool isSaveMenuBusy() const { return saveMenuState_ != 0; }
  bool getWantsSaveMenu() const { return wantsSaveMenu_; }
  std::int32_t loadState() const { return loadState_; }
  std::int32_t saveMenuState() const { return saveMenuState_; }
  bool isPausedByMessage() const { return paused_; }
  const PlayTime& sceneClock() const { return sceneClock_; }
  const PlayTime& recordClock() const { return recordClock_; }
  bool loadingTipsAllowed() const { return loadingTipsAllowed_; }
  bool hasSeenTutorial(std::int32_t id) const;

protected:
  OptionSettingData optionRecord_;
  bool optionRecordEdited_ = false;
  // Set by ProgressSequenceBase; not owned (a single task).
  SaveLoadMenuTask* saveLoadMenu_ = nullptr;
  bool wantsSaveMenu_ = false;

private:
  SaveLoadMenuTask* saveMenu() const;
  void onTutorialMessage(const messageData& message);
  void showLoadingScreen();
  void closeLoadingScreen();
  void updateSaveMenu();

  std::int32_t loadState_ = 0;
  PlayTime sceneClock_;
  PlayTime recordClock_;
  PlayTime recordPlayTimeBase_;
  PlayTime totalPlayTimeBase_;
  float sceneSeconds_ = 0.0f;
  bool paused_ = false;
  bool loadingTipsAllowed_ = true;
  ovn::SimpleVector<std::int32_t> seenTutorials_;
  message::MessageSubscription tutorialSubscription_;
  std::int32_t saveMenuState_ = 0;
  bool clockRunning_ = true;
};

class ProgressSequenceBase : public GameSequenceBase {
public:
  static constexpr std::int32_t kSaveMenuPage = 52;
  enum ExitKind : std::int32_t { kExitNone = 0, kExitForward = 1, kExitBack = 2, kExitRestart = 3, kExitToEnd = 4 };

  // Creates the save/load menu (page 52) unless it exists.
  ProgressSequenceBase(ovn::TaskBase* parent, const char* name, bool isChainEnd);

  // Each exit request stores its kind and posts the end message {1, 6}.
  // Forward; at a chain's end the save menu is wanted too.
  void finishToNext();
  void finishToBranch(std::int32_t code);
  void finishBack();
  void finishRestart();
  void finishToEnd(bool openSaveMenu);

  void updateScene(float dt) override { updateStage(dt); }
  void onSceneMessage(const messageData& message) override { onStageMessage(message); }
  // Applies the exit request to the list.
  void selectNext(NextSequenceInfo& info) override;

  virtual void updateStage(float) {}
  virtual void onStageMessage(const messageData&) {}

  std::int32_t exitKind() const { return exitKind_; }
  std::int32_t exitCode() const { return exitCode_; }
  bool isChainEnd() const { return isChainEnd_; }

private:
  void requestExit(std::int32_t kind, std::int32_t code);

  std::int32_t exitKind_ = kExitNone;
  std::int32_t exitCode_ = 0;
  bool isChainEnd_;
};

}  // namespace vask
