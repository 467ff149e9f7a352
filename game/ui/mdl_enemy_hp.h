#pragma once
// MdlEnemyHP: the HP bar drawn over a character: a gauge, a name line and a
// job line (text or job icon), a status mark and the lock-on marker. The
// character that owns it creates it as its child task and tells it each
// frame what to show through the display flag word:
//   1 gauge, 2 job line, 4 bar, 8 only in the player's area, 0x10 boss,
//   0x20 job line wanted (at creation) / named unit (on reuse), 0x40 the
//   lock-on marker shows (set and cleared by the marker calls), 0x80 the
//   part gauge's mark, 0x100 the part gauge's label shows.
//
// It keeps the state the owners set and read (flags, hit points with the
// previous value, the gauge entry, texts, job icon, labels, marker, status
// mark, position and distance); it loads no layout, draws nothing and
// animates no gauge. With no job icon table, every job icon id 0 or more
// counts as known and a negative one clears the job text.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/vector_math.h"

namespace vask {

class MdlEnemyHP final : public ovn::TaskBase {
public:
  enum DisplayFlag : std::uint32_t {
    kShowGauge = 0x1,
    kShowJob = 0x2,
    kShowBar = 0x4,
    kPlayerAreaOnly = 0x8,
    kBoss = 0x10,
    kJobWanted = 0x20,
    kLockOnMarker = 0x40,
    kPartMark = 0x80,
    kPartLabel = 0x100,
  };
  static constexpr float kNearRangeSq = 2500.0f;
  static constexpr float kFarRangeSq = 250000.0f;

  // The gauge entry the bar shows.
  struct GaugeEntry {
    std::int32_t gaugeType = 0;
    std::int32_t textMode = 0;
    std::int32_t gaugeStyle = -1;
    ovn::SimpleStringWide text;
  };

  // A new bar under parent (the owning character, tag "MdlEnemyHP"); bit
  // 0x10 from boss and 0x20 from jobWanted. Null without a parent.
  static MdlEnemyHP* create(ovn::TaskBase* parent, std::int32_t charaId, std::int32_t gaugeType,
                            std::int32_t textMode, const char16_t* jobText, const char16_t* nameText, bool boss,
                            bool jobWanted);

  // Clears the values and the flags (the gauge entry's type and mode stay).
  void reset();
  void setCharaId(std::int32_t charaId) { charaId_ = charaId; }
  std::int32_t getCharaId() const { return charaId_; }
  // A known icon replaces the job text; an unknown one (negative) clears it.
  void setJobIcon(std::int32_t id);
  std::int32_t getJobIcon() const { return jobIcon_; }
  void setJobText(const char16_t* text);
  void setNameText(const char16_t* text);
  const ovn::SimpleStringWide& getJobText() const { return entry_.text; }
  const ovn::SimpleStringWide& getNameText() const { return nameText_; }
  // The former value becomes the previous (displayed) one, so the gauge
  // drains from it.
  void setValue(float value);
  // The owner writes the maximum directly.
  void setMaxHp(float value) { maxHp_ = value; }
  // The value and the displayed one at once: no loss is shown draining.
  void setValueImmediate(float value) {
    hp_ = value;
    previousHp_ = value;
  }
  float getHp() const { return hp_; }
  float getPreviousHp() const { return previousHp_; }
  float getMaxHp() const { return maxHp_; }
  void setPosition(const ovn::math::Vector4& position) { position_ = position; }
  const ovn::math::Vector4& getPosition() const { return position_; }
  void setDistanceToPlayerSq(float distanceSq) { distanceToPlayerSq_ = distanceSq; }
  // The way a part gauge faces (0 as made; a boss's part gauges set 1).
  void setDirection(std::int32_t direction) { direction_ = direction; }
  std::int32_t getDirection() const { return direction_; }
  float getDistanceToPlayerSq() const { return distanceToPlayerSq_; }

  std::uint32_t getDisplayFlags() const { return displayFlags_; }
  void setDisplayFlags(std::uint32_t bits, bool on) { displayFlags_ = on ? (displayFlags_ | bits) : (displayFlags_ & ~bits); }
  bool hasDisplayFlags(std::uint32_t bits) const { return (displayFlags_ & bits) == bits; }
  GaugeEntry& currentEntry() { return entry_; }
  // The entry shown is the first (the bar has one until its layout exists).
  bool isFirstEntry() const { return true; }
  std::uint8_t getStatusMark() const { return statusMark_; }
  void setStatusMark(std::uint8_t mark) { statusMark_ = mark; }

  // Bit 0x40; showing starts the marker's "in" animation.
  void showLockOnMarker();
  void hideLockOnMarker() { displayFlags_ &= ~kLockOnMarker; }
  std::uint32_t markerShowCount() const { return markerShows_; }

  // The extra labels of scripted gauges: two switches, two texts, a style.
  void setLabels(bool first, bool second, const char16_t* text1, const char16_t* text2, std::int32_t style);
  void labelsOff() { labelsOn_ = false; }
  bool areLabelsOn() const { return labelsOn_; }
  bool labelSwitch(std::int32_t i) const { return i == 0 ? labelFirst_ : (i == 1 && labelSecond_); }
  const ovn::SimpleStringWide& labelText(std::int32_t i) const { return i == 0 ? labelText1_ : labelText2_; }
  std::int32_t labelStyle() const { return labelStyle_; }

  // A hero's HUD text (its caption) and the mark that the hero's rush is
  // over.
  void setCaption(const char16_t* text) { caption_.assignCStr(text); }
  const ovn::SimpleStringWide& getCaption() const { return caption_; }
  void setRushEnded(bool on) { rushEnded_ = on; }
  bool isRushEnded() const { return rushEnded_; }

  // The timed show: the owner keeps the bar shown for a time, counted down
  // by the bar's execute; the show mark goes when the time runs out. A
  // pinned bar shows anyway: it takes the time but no mark.
  void setShowTime(float seconds) { showTime_ = seconds; }
  float getShowTime() const { return showTime_; }
  void setShowMarked(bool on) { showMarked_ = on; }
  bool isShowMarked() const { return showMarked_; }
  void setPinned(bool on) { pinned_ = on; }
  bool isPinned() const { return pinned_; }
  void execute(float dt) override;

  // The squared display range: 2500 for mode 2, else 250000.
  static float displayRangeSq(std::int32_t mode) { return mode == 2 ? kNearRangeSq : kFarRangeSq; }

private:
  explicit MdlEnemyHP(ovn::TaskBase* parent);

  std::int32_t charaId_ = -1;
  std::int32_t jobIcon_ = -1;
  GaugeEntry entry_;
  ovn::SimpleStringWide nameText_;
  float hp_ = 0.0f;
  float previousHp_ = 0.0f;
  float maxHp_ = 0.0f;
  ovn::math::Vector4 position_;
  float distanceToPlayerSq_ = 0.0f;
  std::int32_t direction_ = 0;
  std::uint32_t displayFlags_ = 0;
  std::uint8_t statusMark_ = 0;
  std::uint32_t markerShows_ = 0;
  bool labelsOn_ = false;
  bool labelFirst_ = false;
  bool labelSecond_ = false;
  ovn::SimpleStringWide labelText1_;
  ovn::SimpleStringWide labelText2_;
  std::int32_t labelStyle_ = -1;
  ovn::SimpleStringWide caption_;
  bool rushEnded_ = false;
  float showTime_ = 0.0f;
  bool showMarked_ = false;
  bool pinned_ = false;
};

}  // namespace vask
