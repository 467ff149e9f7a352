#pragma once
// The multiplayer HUD views of an online battle, made by the online battle
// scene through the online battle services (game_start.cpp) and fed by its
// managers:
// - HudMultiIconLog: the battle log, its queue of lines and five rows;
// - HudMultiPlayerInfo: the eight member panels;
// - HudMultiKohGauge: the area gauge the match clock owns (its timer and
//   the two teams' bars).
// The team point gauges are D2aPaladCanonGauge (d2a_palad_canon_gauge.h).
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>

#include "engine/app/instance_task.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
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

// One part of a player panel slot, bound to a child layout of the slot
// (none: every call does nothing). States name labels; play shows the part
// and plays its label once from the start; stop hides it at frame 0.
class HudMultiPlayerPart {
public:
  virtual ~HudMultiPlayerPart() = default;
  void bind(ovn::D2aTask* task) { task_ = task; }
  virtual void reset();
  virtual bool isBusy() const { return false; }
  virtual bool loadStep() { return true; }
  virtual void update(float) {}
  virtual void play(std::int32_t state);
  void replay() { play(partState_); }
  void stop();
  virtual const char* labelName(std::int32_t) const { return nullptr; }
  const char* currentLabel() const { return labelName(partState_); }
  std::int32_t partState() const { return partState_; }
  ovn::D2aTask* task() const { return task_; }

protected:
  bool ended() const;
  bool shown() const;
  ovn::D2aTask* task_ = nullptr;
  std::int32_t partState_ = 0;
};

// The class icon: its atlas cell by class number, a team's loop with or
// without the tower mark.
class HudMultiClassIconPart final : public HudMultiPlayerPart {
public:
  const char* labelName(std::int32_t state) const override;
  void update(float dt) override;
  void setClassNo(std::int32_t classNo);
  std::int32_t team_ = 0;
  std::int32_t classNo_ = -1;
};

// The character icon: its picture ("ui_ch%03d_m01_charaicon_00_10.dds"),
// circle colour and its passive / disabled states.
class HudMultiCharaIconPart final : public HudMultiPlayerPart {
public:
  ~HudMultiCharaIconPart() override;
  void reset() override;
  bool isBusy() const override { return loadStep_ != 3; }
  bool loadStep() override;
  void update(float dt) override;
  const char* labelName(std::int32_t state) const override;
  void applyCircleColour();
  void load(std::int32_t charaId);
  std::int32_t loadStep_ = 3;
  ovn::Texture texture_;
  std::int32_t circleKind_ = 0;
  std::int32_t charaId_ = -1;
};

// The attack and defence marks (bit 0, bit 1).
class HudMultiBuffPart final : public HudMultiPlayerPart {
public:
  const char* labelName(std::int32_t state) const override;
  void update(float dt) override;
  std::int32_t buffFlags_ = 0;
};

// The quick-chat balloon: "in", at least 3 s of "loop", "out"; a chat that
// arrives meanwhile waits for the "out" (only the latest waits).
class HudMultiChatPart final : public HudMultiPlayerPart {
public:
  static constexpr float kLoopTime = 3.0f;
  const char* labelName(std::int32_t state) const override;
  void update(float dt) override;
  void setChat(std::int32_t chatId);
  std::int32_t chatId_ = -1;
  std::int32_t pendingChat_ = -1;
  float chatTimer_ = 0.0f;
};

struct HudMultiPlayerSlot {
  ovn::D2aTask* slotTask_ = nullptr;
  bool active_ = false;
  std::int32_t slotState_ = 0;
  HudMultiCharaIconPart charaIcon_;
  HudMultiClassIconPart classIcon_;
  HudMultiBuffPart buff_;
  HudMultiChatPart chat_;
};

// The eight member panels of an online battle ("hud_multi_l_info_player_00.d2b",
// a slot per reference "hud_multi_g_info_player_00"). The player info
// manager pushes each member's data by slot through the online battle
// services; a task under the scene: its query runs the load steps, its
// execute updates and its draw draws. Slot indices outside 0..7 and slots
// without a layout are ignored.
class HudMultiPlayerInfo final : public ovn::InstanceTask<HudMultiPlayerInfo> {
public:
  static constexpr const char* kTag = "HudMultiPlayerInfo";
  static constexpr const char* kLayoutFile = "hud_multi_l_info_player_00.d2b";
  static constexpr std::int32_t kSlots = 8;
  // The name field holds "<olfont>" name "</olfont>" in 64 wide characters.
  static constexpr std::int32_t kNameBuffer = 64;
  static constexpr std::int32_t kMaxNameUnits = 43;

  static HudMultiPlayerInfo* create(ovn::TaskBase* parent) { return createOnce(parent); }
  ~HudMultiPlayerInfo() override;
  static bool validSlot(std::int32_t index) { return index >= 0 && index < kSlots; }

  bool loadStep();
  bool isBusy();
  void update(float dt);
  void drawPanel();
  void show();
  void hide() { shown_ = false; }
  void setEnabled(bool on) { enabled_ = on; }
  void showSlot(std::int32_t i);
  void hideSlot(std::int32_t i);
  // Peer names are outside input: at most 43 units, cut on a code point,
  // '<' and '>' as their full-width forms so that no tag reaches the text.
  void setName(std::int32_t i, const char16_t* text);
  void setChara(std::int32_t i, std::int32_t charaId);
  void setTeam(std::int32_t i, std::int32_t team);
  void setScores(std::int32_t i, std::int32_t points, std::int32_t kills, std::int32_t deaths);
  void setBuffs(std::int32_t i, std::int32_t flags);
  void setCharaEnabled(std::int32_t i, bool on);
  void setChat(std::int32_t i, std::int32_t chatId);
  void updateTowerMarks(const bool (&flags)[kSlots]);

  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  // The name text "<olfont>...</olfont>" of a name.
  static std::u16string formatName(const char16_t* text);
  bool isShown() const { return shown_; }
  HudMultiPlayerSlot& slot(std::int32_t i) { return slots_[validSlot(i) ? i : 0]; }
  ovn::D2aTask& layout() { return layout_; }

private:
  friend class ovn::InstanceTask<HudMultiPlayerInfo>;
  explicit HudMultiPlayerInfo(ovn::TaskBase* parent);
  HudMultiPlayerSlot* slotWithLayout(std::int32_t i);
  void updateSlot(HudMultiPlayerSlot& slot, float dt);

  ovn::D2aTask layout_;
  std::int32_t loadState_ = 0;
  bool shown_ = false;
  bool enabled_ = true;
  HudMultiPlayerSlot slots_[kSlots];
};

// A team's bar of the area gauge, bound to a child layout (none: the bar
// does nothing). States: 1 "stop", 2 "in_flash", 3 "loop_flash",
// 4 "out_flash", 5 "loop"; ratios 0 to 1.
struct KohTeamBar {
  ovn::D2aTask* layout_ = nullptr;
  std::int32_t barState_ = 0;
  float lastRatio_ = 0.0f;
  float ratio_ = 0.0f;
  bool holding_ = false;
};

// The gauge's timer, bound to a child layout. States: 1 "in", 2 "loop",
// 3 "out".
struct KohTimerPart {
  ovn::D2aTask* layout_ = nullptr;
  std::int32_t state_ = 0;
};

// The area gauge of the area-point battle ("hud_multi_l_koh_gauge_00.d2b"):
// the area's name, the battle timer and one bar per team filled with its
// point ratio (PointMamager). The gaining team's bar flashes; the gauge
// loops blue while the own team gains, red while the other does, still
// while none does. Gaining is read on the host from the ratios' changes,
// elsewhere from the area's holder team (TeamPointManager::holderTeam).
//
// A task under the online battle scene; its owner is the match clock
// (TeamPointManager), which opens and closes it and passes the time
// through the online battle services: the gauge updates while the clock is
// shown and visible, gets its paused update in the clock's states 1 to 3
// (only while the pause menu is open) and draws while the clock is shown
// and visible in those states, its own state is not 0 and it is shown.
class HudMultiKohGauge final : public ovn::InstanceTask<HudMultiKohGauge> {
public:
  static constexpr const char* kTag = "HudMultiKohGauge";
  static constexpr const char* kLayoutFile = "hud_multi_l_koh_gauge_00.d2b";
  static constexpr const char* kAreaNameKey = "SYS_COMMON_net_area_point";
  // The fill marker's x: kEmptyX at ratio 0, 0 at ratio 1.
  static constexpr float kEmptyX = -712.0f;
  enum GaugeState : std::int32_t { kIn = 1, kLoopStop = 2, kLoopBlue = 3, kLoopRed = 4, kOut = 5 };
  enum BarState : std::int32_t { kBarStop = 1, kBarInFlash = 2, kBarLoopFlash = 3, kBarOutFlash = 4, kBarLoop = 5 };
  enum TimerState : std::int32_t { kTimerIn = 1, kTimerLoop = 2, kTimerOut = 3 };

  static HudMultiKohGauge* create(ovn::TaskBase* parent) { return createOnce(parent); }
  ~HudMultiKohGauge() override;

  // 0 to 3; true once 3 is reached.
  bool loadStep();
  void update(float dt);
  // update, only while the in-battle pause menu is open.
  void updatePaused(float dt);
  void open();
  void close();
  // Seconds rounded up to a whole second, as minutes and seconds ("%02d");
  // a negative or non-finite time shows 0, minutes stop at 99999.
  void setTime(float seconds);
  void drawGauge();

  bool query() override { return loadStep(); }
  void execute(float dt) override;
  void executePaused(float dt) override;
  void draw(float dt) override;

  std::int32_t gaugeState() const { return gaugeState_; }
  bool isShown() const { return shown_; }
  const KohTeamBar& ownBar() const { return ownBar_; }
  const KohTeamBar& otherBar() const { return otherBar_; }
  const KohTimerPart& timer() const { return timer_; }
  ovn::D2aTask& layout() { return layout_; }

private:
  friend class ovn::InstanceTask<HudMultiKohGauge>;
  explicit HudMultiKohGauge(ovn::TaskBase* parent);
  void setUp();
  void refresh();
  void playGauge(std::int32_t state);
  void updateParts();
  void updateBar(KohTeamBar& bar, bool host);

  std::int32_t loadState_ = 0;
  std::int32_t gaugeState_ = 0;
  bool shown_ = false;
  ovn::D2aTask layout_;
  KohTeamBar ownBar_;
  KohTeamBar otherBar_;
  KohTimerPart timer_;
  float lastOwnRatio_ = 0.0f;
  float lastOtherRatio_ = 0.0f;
};

}  // namespace vask
