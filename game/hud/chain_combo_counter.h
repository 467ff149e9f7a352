#pragma once
// The chain-combo HUD's two number displays, each driving one D2a layout
// through its labels (plays at speed 1, never looping):
// - ComboCounter: the current combo ("hud_g_counter_combo_00.d2b"): states
//   0 hidden, 1 in, 2 count, 3 instant in; it stays until close, which
//   hides it at once. Numbers above 99999 show 99999.
// - SkillKillCounter: the sum of skill kills
//   ("hud_g_counter_skill_kill_00.d2b"): states 0 hidden, 1 in, 2 loop, 3
//   count, 4 out; it closes 3 s after the last push, telling the chain-combo
//   HUD (playInstantIn) on every update from then until "out" has ended.
//   The total stops at 9999.
// The layouts belong to the chain-combo HUD; a counter only points at its
// layout (null accepted: nothing is set). Only an active counter updates and
// draws. A forced play restarts the label on the layout and its children; an
// unforced one plays on the layout alone.
//
// Threads: the chain-combo HUD's passes (one thread at a time).

#include <cstdint>

namespace ovn {
class D2aTask;
}  // namespace ovn

namespace vask {

class ChainComboCounter {
public:
  explicit ChainComboCounter(ovn::D2aTask* layout) : layout_(layout) {}
  virtual ~ChainComboCounter() { layout_ = nullptr; }
  ChainComboCounter(const ChainComboCounter&) = delete;
  ChainComboCounter& operator=(const ChainComboCounter&) = delete;

  // The value as a plain decimal in the text object textId of the first
  // child layout childId; nothing without either.
  virtual void setNumber(std::uint32_t childId, std::uint32_t textId, std::int32_t value);
  // dt in seconds.
  virtual void update(float dt) = 0;
  // The layout, while active.
  virtual void draw() = 0;
  virtual void pushValue(std::int32_t value) = 0;
  virtual void close() = 0;
  // "_root_" at (x, y), key 0.
  void setPosition(float x, float y);

  bool isActive() const { return active_; }
  ovn::D2aTask* layout() const { return layout_; }

protected:
  // Restarts label on the layout and its children.
  void playForced(const char* label);
  // Plays label on the layout alone.
  void playUnforced(const char* label);
  // The layout holds its frame.
  void stop();
  void setPlaying();
  bool labelEndReached(const char* label) const;
  void drawLayout();

  ovn::D2aTask* layout_;
  bool active_ = false;
};

class SkillKillCounter final : public ChainComboCounter {
public:
  static constexpr std::int32_t kHidden = 0;
  static constexpr std::int32_t kIn = 1;
  static constexpr std::int32_t kLoop = 2;
  static constexpr std::int32_t kCount = 3;
  static constexpr std::int32_t kOut = 4;
  static constexpr float kShowTime = 3.0f;
  static constexpr std::int32_t kMaxCount = 9999;
  static constexpr const char* kLayoutFile = "hud_g_counter_skill_kill_00.d2b";
  static constexpr const char* kNumberChild = "hud_p_skill_kill_num_00";
  static constexpr const char* kNumberText = "m_num_skill_kill_00";

  explicit SkillKillCounter(ovn::D2aTask* layout) : ChainComboCounter(layout) {}
  void update(float dt) override;
  void draw() override { drawLayout(); }
  // Adds n (the total restarts after an "out") and shows it.
  void pushValue(std::int32_t n) override;
  // The total back to 0 and "out" plays.
  void close() override;

  std::int32_t state() const { return state_; }
  float timer() const { return timer_; }
  std::int32_t count() const { return count_; }

private:
  void showCount();

  std::int32_t state_ = kHidden;
  float timer_ = 0.0f;
  std::int32_t count_ = 0;
};

class ComboCounter final : public ChainComboCounter {
public:
  static constexpr std::int32_t kHidden = 0;
  static constexpr std::int32_t kIn = 1;
  static constexpr std::int32_t kCount = 2;
  static constexpr std::int32_t kInstantIn = 3;
  static constexpr std::int32_t kMaxValue = 99999;
  static constexpr const char* kLayoutFile = "hud_g_counter_combo_00.d2b";
  static constexpr const char* kNumberChild = "hud_p_combo_num_00";
  static constexpr const char* kNumberText = "m_num_combo_00";
  static constexpr const char* kUnitText = "m_combo_unit_00";
  static constexpr const char* kUnitKey = "SYS_MES_combo_info_count";

  // The unit text from the text database (with a layout and a database).
  explicit ComboCounter(ovn::D2aTask* layout);
  void update(float dt) override;
  void draw() override { drawLayout(); }
  // Shows min(value, 99999).
  void pushValue(std::int32_t value) override;
  // Hidden at once, the number "0".
  void close() override;
  // "instant_in" (the chain-combo HUD asks it of an active counter).
  void instantIn();

  std::int32_t state() const { return state_; }

private:
  std::int32_t state_ = kHidden;
};

}  // namespace vask
