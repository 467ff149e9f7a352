#pragma once
// D2AMissionTime: the mission timer of time-limited stages, four digits
// (minutes and seconds) of the layout "hud_mission_tl.d2b" that count a
// mission time down and turn red in the last minute (redThreshold_
// seconds), ticking "SYS_COUNTDOWN" once a whole second while red and
// "SYS_COUNTDOWN_ZERO" at zero. It is driven only by messages: 220048
// (category 2048) starts a count with the first value of its float list;
// once the count has run out and the window's "out" has played, it posts
// 220049 (category 2048, no data; routing 1 on the host or offline, else
// 2). One at a time (createInstance); the battle scene makes it with the
// HUD root, so every stage answers a rule's start-timer command.
//
// Phases: -1 idle, 0 appearing ("in"), 1 counting, 2 closing ("out").
// While an event hides the HUD the count stands still, except while
// closing or while the in-battle pause menu task exists.
//
// The digits: the child layout "hud_mission_tl_suji" holds three texture
// objects per digit, each a strip of ten cells 0 to 9 from left to right;
// its "loop" and "red_loop" colour the digits white and red.
//
// Threads: the task tree's serial phases (execute, draw) and the message
// dispatch; no locks.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

namespace d2a_states {
inline constexpr D2aStateRule kMissionDigits[] = {{"loop", D2aStateRule::kGo, 0}, {"red_loop", D2aStateRule::kGo, 1}};
}  // namespace d2a_states

// 0 "loop" (white digits), 1 "red_loop"; either replays itself.
class D2aObjMissionDigits : public D2aObjStateTable<d2a_states::kMissionDigits> {
public:
  enum State : std::int32_t { kWhite = 0, kRed = 1 };
  using D2aObjStateTable::D2aObjStateTable;
};

class D2AMissionTime final : public D2AManualBaseTask {
public:
  static constexpr const char* kTag = "D2AMissionTime";
  static constexpr const char* kLayoutFile = "hud_mission_tl.d2b";
  static constexpr const char* kDigitsLayout = "hud_mission_tl_suji";
  static constexpr std::int32_t kCategory = 2048;
  static constexpr std::int32_t kCodeStart = 220048;
  static constexpr std::int32_t kCodeFinished = 220049;
  static constexpr std::int32_t kLayer = 27;
  static constexpr std::int32_t kMaxShownSeconds = 5999;
  static constexpr std::int32_t kSoundCountdown = 16;
  static constexpr std::int32_t kSoundCountdownZero = 17;
  // The pause task's bit under which the timer is not drawn.
  static constexpr std::uint32_t kHidingPauseBit = 32;
  // The texture objects of each digit: minutes ones, minutes tens, seconds
  // ones, seconds tens.
  static const char* const kDigitObjects[4][3];

  enum Phase : std::int32_t { kIdle = -1, kAppearing = 0, kCounting = 1, kClosing = 2 };

  // The instance; a new one under parent when there is none.
  static D2AMissionTime* createInstance(ovn::TaskBase* parent);
  static D2AMissionTime* getInstance();
  ~D2AMissionTime() override;

  // Starts a count of seconds: refused (false, with a notice on the error
  // list) while a count runs and for a time that is not finite or not above
  // 0. The window plays "in"; the digits are red from the start at or
  // below redThreshold_.
  bool start(float seconds);
  // Ends a running count: the window plays "out" unless it closes already;
  // false when no count runs.
  bool stop();
  void setActive(bool active) override { shown_ = active; }

  // True once the layout has loaded; the objects are bound then.
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  // The digit a digit slot (0 minutes ones, 1 minutes tens, 2 seconds
  // ones, 3 seconds tens) shows; -1 before any was set.
  std::int32_t shownDigit(std::int32_t slot) const { return slot >= 0 && slot < 4 ? shownDigits_[slot] : -1; }
  float remaining() const { return remaining_; }
  std::int32_t phase() const { return phase_; }
  bool isShown() const { return shown_; }
  bool isRunning() const { return running_; }
  bool isRed() const { return red_; }
  ovn::D2aTask* layout() const { return d2anime_; }
  const D2aObjMissionDigits& digits() const { return digits_; }
  const D2aObjSimpleInLoopOut2& window() const { return window_; }

private:
  explicit D2AMissionTime(ovn::TaskBase* parent);

  void onMessage(const message::messageData& message);
  bool gateOpen() const;
  void updateView(float dt);
  // Shows whole seconds (clamped to 0..5999) on the four digits.
  void showSeconds(std::int32_t seconds);
  void setDigit(std::int32_t slot, std::int32_t digit);
  void finish();

  ovn::D2aTask* d2anime_ = nullptr;
  float remaining_ = 0.0f;
  float previous_ = 0.0f;
  bool shown_ = false;
  bool running_ = false;
  bool red_ = false;
  std::int32_t phase_ = kIdle;
  std::int32_t redThreshold_ = 60;
  D2aObjMissionDigits digits_;
  D2aObjSimpleInLoopOut2 window_;
  bool bound_ = false;
  std::int32_t shownDigits_[4] = {-1, -1, -1, -1};
  message::MessageSubscription subscription_;
};

}  // namespace vask
