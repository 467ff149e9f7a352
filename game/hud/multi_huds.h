#pragma once
// The multiplayer HUD views of an online battle, made by the online battle
// scene through the online battle services (game_start.cpp) and fed by its
// managers:
// - HudMultiIconLog: the battle log, its queue of lines and five rows;
// - HudMultiPlayerInfo: the player panel's eight slots (name, state, three
//   values, two marks, the last quick-chat symbol) and how many show;
// - HudMultiKohGauge: the match clock's gauge (open, its own state, time).
// The team point gauges are D2aPaladCanonGauge (d2a_palad_canon_gauge.h).
//
// The panel and the gauge keep what they are handed; they load no layout
// and do not draw.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>

#include "engine/app/instance_task.h"
#include "engine/render/resource/texture.h"
#include "game/ui/hud_utility.h"
#include "game/ui/progress_timer.h"

namespace vask {

// The battle log at the lower left: lines queue (16 at most; a line that
// finds the queue full is dropped) and play one by one: the panel fades in
// (1/6 s), each line scrolls in (1/6 s) and holds (3 s), then the panel
// fades out (1/6 s) and its rows clear. Row 0 is the newest of five; each
// row has a text element ("hud_m_common_00.d2b") and an optional icon from
// "ui_hud_multi_icon_log_00_00.dds" (id 1 or 2; 0 none). A task under the
// online battle scene: its query runs the load steps and enables it, its
// execute updates and its draw draws.
class HudMultiIconLog final : public ovn::InstanceTask<HudMultiIconLog> {
public:
  static constexpr const char* kTag = "HudMultiIconLog";
  static constexpr const char* kAtlasFile = "ui_hud_multi_icon_log_00_00.dds";
  static constexpr std::int32_t kMaxEntries = 16;
  static constexpr std::int32_t kRows = 5;
  static constexpr std::int32_t kTextLength = 128;  // wide characters with the terminator
  static constexpr float kFadeTime = 1.0f / 6.0f;
  static constexpr float kHoldTime = 3.0f;
  enum Phase : std::int32_t { kIdle = 0, kFadeIn = 1, kHold = 2, kScroll = 3, kFadeOut = 4 };
  struct Entry {
    std::int32_t iconId = 0;
    std::u16string text;  // at most kTextLength - 1 units, cut on a code point
  };

  static HudMultiIconLog* create(ovn::TaskBase* parent) { return createOnce(parent); }
  ~HudMultiIconLog() override;

  // 0 to 3; true once 3 is reached.
  bool loadStep();
  // Queues a line; ignored for a null text or when 16 are queued.
  void addEntry(std::int32_t iconId, const char16_t* text);
  void setEnabled(bool on) { enabled_ = on; }
  void update(float dt);
  void drawLog();

  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  std::int32_t phase() const { return phase_; }
  float alpha() const { return alpha_; }
  std::int32_t queuedCount() const { return queueCount_; }
  // Oldest first; index 0 for one outside the queue.
  const Entry& queued(std::int32_t index) const;
  // Row 0 to 4 (row 0 for others).
  const Entry& row(std::int32_t index) const { return rows_[rowIndex(index)].entry; }
  bool rowShown(std::int32_t index) const;
  hudUtility& rowText(std::int32_t index) { return rows_[rowIndex(index)].text; }
  // The six vertices of a row's icon: positions (x, y), UVs and colours
  // (alpha in the top byte, red in the low byte).
  const float (*iconPositions(std::int32_t index) const)[4] { return &positions_[6 * rowIndex(index)]; }
  const float (*iconUvs(std::int32_t index) const)[4] { return &uvs_[6 * rowIndex(index)]; }
  const std::uint32_t* iconColours(std::int32_t index) const { return &colours_[6 * rowIndex(index)]; }

private:
  friend class ovn::InstanceTask<HudMultiIconLog>;
  explicit HudMultiIconLog(ovn::TaskBase* parent);
  static std::int32_t rowIndex(std::int32_t index) { return index >= 0 && index < kRows ? index : 0; }
  void insertFirstQueued();
  void clearRows();
  void placeRows();

  struct Row {
    Entry entry;
    hudUtility text;
  };
  std::int32_t loadState_ = 0;
  std::int32_t phase_ = kIdle;
  bool enabled_ = false;
  ovn::Texture iconAtlas_;
  float positions_[6 * kRows][4] = {};
  float uvs_[6 * kRows][4] = {};
  std::uint32_t colours_[6 * kRows] = {};
  Row rows_[kRows];
  Entry queue_[kMaxEntries];
  std::int32_t queueCount_ = 0;
  float alpha_ = 1.0f;
  ProgressTimer phaseTimer_{1.0f};
  ProgressTimer scrollTimer_{1.0f};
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
