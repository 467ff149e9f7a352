#pragma once
// HudChallengeMission: the challenge-mission HUD of offline battles (kind
// 0x40000, task name "HudChallengeMission", the HUD manager's last element):
// a panel in the upper left with the row of mission icons, the current
// mission's text, a remaining-time box and an achieved-count box, and a
// banner over the panel that announces each mission's start and its clear
// or failure. At most one exists (seTask).
//
// It talks with the stage's ChallengeMissionManager only through messages
// of category 0x800: 220064 (second 32-bit list: mission index, mission
// count) shows the panel while idle and otherwise starts the mission of
// the index; 220065 (index, result kind: 1 cleared, 2 failed) shows a
// result; 220066 closes the panel. It answers 220067 once a mission's
// information is up and 220068 once a result has been shown. It reads the
// current mission's text, time and counts through the battle scene's
// manager each frame (none without one). A start banner lasts
// 1/3 + 3 + 1/3 s, a clear or failure banner 1/3 + 5 + 1/3 s.
//
// HUD states: 0 idle (nothing drawn), 1 panel entering, 2 mission starting,
// 3 mission running, 4 result shown, 5 result acknowledged, 6 waiting for
// the next mission, 7 closing. Panel states: 0 hidden, 1 entering, 2
// leaving, 3 information appearing, 4 waiting for the icon row, 5
// information disappearing, 6 shown and idle.
//
// Hidden (still updated) by code 1 until 4, for good by 5, by event mode
// (100001 until 100005) and by an ultimate sequence (180008 until 180010).
//
// Threads: the query and the collision-parallel pass run in the phases the
// HUD manager drives, the message handler in the message dispatch, one call
// at a time for this object. No locks.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "game/hud/challenge_mission_widgets.h"
#include "game/ui/hud_base.h"
#include "game/ui/hud_utility.h"
#include "game/ui/progress_timer.h"

namespace vask {

class ChallengeMissionPanel {
public:
  static constexpr const char* kTexture = "ui_hud_bg_challenge_00_00.dds";
  static constexpr float kHome[2] = {243.0f, 161.0f};
  enum State : std::int32_t { kHidden, kEntering, kLeaving, kInfoIn, kWaitIcons, kInfoOut, kShown };

  ChallengeMissionPanel();
  // Steps the loads; true once every part has loaded and the title is set
  // up.
  bool load();
  void show(std::int32_t count);
  void update(float dt);
  void draw();

  std::int32_t loadState_ = 0;
  std::int32_t state_ = kHidden;
  HudNineSlice background_;
  ChallengeCounterBoxes boxes_;
  hudUtility title_;
  ChallengeHeader header_;
  ProgressTimer timer_;
  bool active_ = false;

private:
  void setTitleColor(const float tween[4]);

  // The state whose timer runs; a state entered anew restarts it.
  std::int32_t timedState_ = kHidden;
};

class ChallengeMissionBanner {
public:
  enum Phase : std::int32_t { kHidden, kIn, kHold, kOut };
  enum Kind : std::int32_t { kStart, kClear, kFailed };
  static constexpr float kStartHold = 3.0f;
  static constexpr float kResultHold = 5.0f;
  static constexpr float kFadeTime = 1.0f / 3.0f;

  ChallengeMissionBanner();
  bool load();
  // Shows texts_[kind] for 1/3 s in, hold seconds, 1/3 s out.
  void open(std::int32_t kind, float hold);
  void update(float dt);
  void draw();

  std::int32_t loadState_ = 0;
  HudNineSlice background_;
  hudUtility text_;
  ovn::SimpleStringWide texts_[3];
  bool bannerVisible_ = false;
  std::int32_t phase_ = kHidden;
  std::int32_t bannerKind_ = kStart;
  ProgressTimer timer_;
  float holdTime_ = 0.0f;
};

class HudChallengeMission final : public HudInstance<HudChallengeMission> {
public:
  static constexpr const char* kTag = "HudChallengeMission::seTask";
  static constexpr std::uint32_t kKind = 0x40000;
  static constexpr std::int32_t kCategoryMask = 0xB21;
  static constexpr std::int32_t kCodeShow = 220064;
  static constexpr std::int32_t kCodeResult = 220065;
  static constexpr std::int32_t kCodeClose = 220066;
  static constexpr std::int32_t kCodeInfoUp = 220067;
  static constexpr std::int32_t kCodeResultShown = 220068;
  static constexpr std::int32_t kLayer = 27;
  static constexpr std::int32_t kSoundStart = 48;
  static constexpr std::int32_t kSoundClear = 49;
  enum State : std::int32_t { kIdle, kEntering, kStarting, kRunning, kResult, kAcknowledged, kWaiting, kClosing };

  // The instance; a new one under parent when there is none.
  static HudChallengeMission* seTask(ovn::TaskBase* parent) { return createOnce(parent); }

  bool query() override;
  void collisionParallelUpdate(float dt) override;
  // The update, while the in-battle pause menu is open.
  void collisionParallelUpdatePaused(float dt) override;
  void collisionParallelPostUpdate(float dt) override;

  std::int32_t state() const { return state_; }
  std::int32_t missionIndex() const { return missionIndex_; }
  bool isHidden() const { return hiddenByRequest_ || hiddenByEvent_ || hiddenByMessage_ || disabled_; }
  const ChallengeMissionPanel& panel() const { return panel_; }
  const ChallengeMissionBanner& banner() const { return banner_; }
  // The frames that drew something.
  std::int32_t drawnFrames() const { return drawnFrames_; }

private:
  friend class HudInstance<HudChallengeMission>;
  explicit HudChallengeMission(ovn::TaskBase* parent);

  void onMessage(const message::messageData& message);
  void update(float dt);
  void start(std::int32_t index);
  void showResult(std::int32_t kind);
  void readMission();

  std::int32_t queryState_ = 0;
  std::int32_t state_ = kIdle;
  ChallengeMissionPanel panel_;
  ChallengeMissionBanner banner_;
  std::int32_t missionIndex_ = 0;
  bool hiddenByRequest_ = false;
  bool hiddenByEvent_ = false;
  bool hiddenByMessage_ = false;
  bool disabled_ = false;
  std::int32_t drawnFrames_ = 0;
  message::MessageSubscription subscription_;
};

}  // namespace vask
