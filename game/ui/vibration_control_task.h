#pragma once
// VibrationControlTask: the one owner of controller vibration. One instance
// for the whole program, made at boot; callers test for it, as it may not
// exist.
//
// It plays the patterns of the vibration table ("VIBTABLE" of
// "resource/common/database/system/vibration.bin", rows keyed by the
// pattern's name id) on the five pad slots: NUM pulses of TIME seconds
// with the motors at HPOW and LPOW (their low bytes), INTERVAL seconds
// apart; NUM of 0 or 1 is one pulse. A time that is not a number or below
// zero counts as 0 and a negative NUM as one pulse. Only the player's
// setting (off until set) or a forced request lets a pattern reach the
// motors; with the keyboard as the active input no motor is touched while
// the slots still advance. A frame of no time silences the motors and the
// pulse resumes when time runs again.
//
// The task becomes active once the table has loaded; requests before that,
// for a pattern no row has or a slot outside 0 to 4 start nothing.
//
// Threads: requests may come from any thread (the collision phase's hit
// reactions run in parallel): each slot keeps its latest request under a
// lock and the pattern starts at the next execute, before that frame's
// update (a later request replaces an earlier one of the same frame, as it
// would replace its pattern). Everything else runs on the task tree's
// thread.

#include <cstdint>
#include <mutex>

#include "engine/app/task_base.h"
#include "engine/core/keyed_table.h"

namespace vask {

class VibrationControlTask : public ovn::TaskBase {
public:
  static constexpr const char* kTablePath = "resource/common/database/system/vibration.bin";
  static constexpr std::int32_t kPadSlots = 5;
  enum SlotState : std::int32_t { kIdle = 0, kPulseOn = 1, kPause = 2 };

  // A pad slot's pattern.
  struct Slot {
    std::int32_t state = kIdle;
    std::int32_t pulseCount = 0;
    float elapsed = 0.0f;
    std::int32_t firstPower = 0;
    std::int32_t secondPower = 0;
    float pulseTime = 0.0f;
    std::int32_t pulseNumber = 0;
    float interval = 0.0f;
    bool force = false;
  };

  // The instance; created (tag "VibrationControlTask") under parent when
  // none exists and a parent is given.
  static VibrationControlTask* createInstance(ovn::TaskBase* parent);
  static VibrationControlTask* getInstance();
  // Stops every slot while the input controller exists.
  ~VibrationControlTask() override;

  // Loads the table; ready once it has loaded (or failed to).
  bool query() override;
  // The queued requests start, then every slot advances by dt.
  void execute(float dt) override;

  // The player's vibration setting; a pattern in progress keeps playing,
  // silent from its next pulse unless forced.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Asks for the pattern of that row id on pad slot (0 to 4); nothing for
  // another slot (-1: the actor has no pad). A new pattern replaces what
  // the slot plays, from its first pulse.
  void requestVibration(std::int32_t slot, std::uint32_t rowId, bool force);
  // The row last asked for on slot (whether the table holds it or not); 0
  // for none, after stopAll, or for another slot.
  std::uint32_t requestedRow(std::int32_t slot) const;
  // Every slot idle (pending requests dropped) and, unless the keyboard is
  // the active input, its motors at 0.
  void stopAll();
  // Sets the two motors of pad slot (0 to 4) to first and second at once,
  // without a pattern, unless the keyboard is the active input; only with
  // the player's setting on or force. Nothing for another slot.
  void setVibration(std::int32_t slot, std::int32_t first, std::int32_t second, bool force);
  // The motors last set on slot (first, second); 0 for none or another
  // slot.
  std::uint8_t motorPower(std::int32_t slot, std::int32_t motor) const;
  // How often the motors of slot were set (by patterns, stops and
  // setVibration); 0 for another slot.
  std::uint32_t motorCallCount(std::int32_t slot) const;
  const Slot& slot(std::int32_t index) const;
  std::int32_t loadStep() const { return loadStep_; }

private:
  struct Request {
    std::int32_t slot = -1;  // -1: none pending
    std::uint32_t rowId = 0;
    bool force = false;
  };

  explicit VibrationControlTask(ovn::TaskBase* parent) : TaskBase(parent, "VibrationControlTask", 0, 0) {}
  void startPattern(const Request& request);
  // The motors of slot, unless the keyboard is the active input; with
  // gated, only while the setting is on or the slot was forced.
  void setMotors(std::int32_t slot, std::int32_t first, std::int32_t second, bool gated);
  void update(float dt);

  std::int32_t loadStep_ = 0;
  ovn::DbBinaryFile files_[2];
  std::int32_t loadIndex_ = 0;
  std::int32_t activeIndex_ = 0;
  Slot slots_[kPadSlots];
  bool enabled_ = false;
  std::uint8_t motors_[kPadSlots][2] = {};
  std::uint32_t motorCalls_[kPadSlots] = {};
  mutable std::mutex requestLock_;
  Request pending_[kPadSlots];
  std::uint32_t rows_[kPadSlots] = {};
};

}  // namespace vask
