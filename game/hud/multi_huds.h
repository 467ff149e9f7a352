#pragma once
// The multiplayer HUD views of an online battle, made by the online battle
// scene through the online battle services (game_start.cpp) and fed by its
// managers:
// - HudMultiIconLog: the battle log, a queue of at most 16 entries of
//   which the newest 5 rows show;
// - HudMultiPlayerInfo: the player panel's eight slots (name, state, three
//   values, two marks, the last quick-chat symbol) and how many show;
// - HudMultiKohGauge: the match clock's gauge (open, its own state, time).
// The team point gauges are D2aPaladCanonGauge (d2a_palad_canon_gauge.h).
//
// Each keeps what it is handed; none loads a layout, fades or draws.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>

#include "engine/app/instance_task.h"

namespace vask {

class HudMultiIconLog final : public ovn::InstanceTask<HudMultiIconLog> {
public:
  static constexpr const char* kTag = "HudMultiIconLog";
  static constexpr std::int32_t kMaxEntries = 16;
  static constexpr std::int32_t kRows = 5;
  struct Entry {
    std::int32_t kind = 0;
    std::u16string text;
  };
  static HudMultiIconLog* create(ovn::TaskBase* parent) { return createOnce(parent); }
  // Queues an entry; the oldest goes when 16 are queued.
  void addEntry(std::int32_t kind, const char16_t* text);
  std::int32_t entryCount() const { return count_; }
  // Entry index, oldest first (index 0 for one outside the queue).
  const Entry& entry(std::int32_t index) const;
  // The rows shown: the newest five at most.
  std::int32_t rowCount() const { return count_ < kRows ? count_ : kRows; }

private:
  friend class ovn::InstanceTask<HudMultiIconLog>;
  explicit HudMultiIconLog(ovn::TaskBase* parent) : InstanceTask(parent) {}

  Entry entries_[kMaxEntries];
  std::int32_t first_ = 0;
  std::int32_t count_ = 0;
};

class HudMultiPlayerInfo final : public ovn::InstanceTask<HudMultiPlayerInfo> {
public:
  static constexpr const char* kTag = "HudMultiPlayerInfo";
  static constexpr std::int32_t kSlots = 8;
  struct Slot {
    std::u16string name;
    std::int32_t state = 0;
    std::int32_t values[3] = {};
    bool marks[2] = {};
    std::int32_t symbol = -1;
    std::int32_t charaId = -1;  // the icon
  };
  static HudMultiPlayerInfo* create(ovn::TaskBase* parent) { return createOnce(parent); }
  // Slot 0 to 7; others are ignored (slot 0 is read for them).
  Slot& slot(std::int32_t index) { return slots_[index >= 0 && index < kSlots ? index : 0]; }
  const Slot& slot(std::int32_t index) const { return slots_[index >= 0 && index < kSlots ? index : 0]; }
  static bool validSlot(std::int32_t index) { return index >= 0 && index < kSlots; }
  std::int32_t shownSlots() const { return shown_; }
  void showSlots(std::int32_t count) { shown_ = count < 0 ? 0 : count > kSlots ? kSlots : count; }
  // The eight position marks.
  bool positionMark(std::int32_t index) const { return validSlot(index) && positionMarks_[index]; }
  void setPositionMarks(const bool (&marks)[kSlots]) {
    for (std::int32_t i = 0; i < kSlots; ++i) positionMarks_[i] = marks[i];
  }

private:
  friend class ovn::InstanceTask<HudMultiPlayerInfo>;
  explicit HudMultiPlayerInfo(ovn::TaskBase* parent) : InstanceTask(parent) {}

  Slot slots_[kSlots];
  std::int32_t shown_ = 0;
  bool positionMarks_[kSlots] = {};
};

class HudMultiKohGauge final : public ovn::InstanceTask<HudMultiKohGauge> {
public:
  static constexpr const char* kTag = "HudMultiKohGauge";
  static HudMultiKohGauge* create(ovn::TaskBase* parent) { return createOnce(parent); }
  // Opening and closing end at once without a layout: its state is 2 open,
  // 0 closed.
  void open(bool on) { state_ = on ? 2 : 0; }
  std::int32_t state() const { return state_; }
  void setTime(float seconds) { time_ = seconds; }
  float time() const { return time_; }

private:
  friend class ovn::InstanceTask<HudMultiKohGauge>;
  explicit HudMultiKohGauge(ovn::TaskBase* parent) : InstanceTask(parent) {}

  std::int32_t state_ = 0;
  float time_ = 0.0f;
};

}  // namespace vask
