#pragma once
// D2aCommonDetail: the small status panel of one hero beside hero lists
// and rooms: the long name, level, bond level, sorties and three gauges
// (experience to the next level, attack, defence) with a caption, a number
// and a bar each. It drives a layout its owner hands in (not owned): its
// bond-level part "com_p_icon_bondlv_00" and its three gauge parts
// "com_p_detail_svnt_gauge_00" (0 experience, 1 attack, 2 defence).
//
// States: 0 hidden, 1 in, 2 loop (once "in" has ended on the layout and
// the bond part), 3 out. A bar is channel 2 (w) of "t_gauge_00_anim": the
// fraction, clamped to 0 to 1, times 164.
//
// Without a layout every operation does nothing and isStateDone answers
// true; a missing part's texts and bars are skipped.
//
// Threads: the owning menu's task thread.

#include <cstdint>

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aCommonDetail {
public:
  static constexpr float kBarWidth = 164.0f;
  static constexpr std::int32_t kGaugeCount = 3;
  // The level at which the attack and defence maxima are taken.
  static constexpr std::int32_t kMaxLevel = 150;

  // One hero's record in a record list.
  struct Record {
    std::int32_t hero = -1;
    std::int32_t experience = 0;
    std::int32_t sorties = 0;
    std::int32_t bondLevel = 0;
  };

  D2aCommonDetail(ovn::D2aTask* layout, bool withCaptions);

  void update(float dt);
  void draw();
  void setState(std::int32_t state);
  // The animation of a state without recording it (the room select brings
  // the panel out or hides it while its state stays).
  void playStep(std::int32_t state);
  bool isStateDone(std::int32_t state) const;

  void setAll(std::int32_t hero, std::int32_t experience, std::int32_t bondLevel, std::int32_t sorties);
  // The hero's record among count records, else the default record.
  void setFromRecord(std::int32_t hero, const Record* records, std::int32_t count, const Record& fallback);
  void setStats(std::int32_t hero, std::int32_t experience);

  void setCharaName(std::int32_t hero);
  void setName(const char16_t* text);
  void clearName();
  void setLevel(std::int32_t level);
  void setLevelText(const char16_t* text);
  void clearLevel();
  void setLevelCaption(const char16_t* text);
  void setSortieCount(std::int32_t count);
  void setSortieCountText(const char16_t* text);
  void clearSortieCount();
  void setSortieCaption(const char16_t* text);
  void setGaugeCaption(std::int32_t gauge, const char16_t* text);
  void setGaugeNumber(std::int32_t gauge, std::int32_t value);
  void setGaugeNumberText(std::int32_t gauge, const char16_t* text);
  void setGaugeFill(std::int32_t gauge, float fraction);
  void clearGauge(std::int32_t gauge);
  void setBondCaption(const char16_t* text);
  void setBondLevel(std::int32_t level);
  void setBondLevelText(const char16_t* text);
  void clearBondLevel();

  std::int32_t state() const { return state_; }
  std::int32_t attackMaximum() const { return attackMaximum_; }
  std::int32_t defenseMaximum() const { return defenseMaximum_; }
  ovn::D2aTask* layout() const { return layout_; }
  ovn::D2aTask* bondPart() const { return bond_; }
  ovn::D2aTask* gaugePart(std::int32_t gauge) const {
    return gauge >= 0 && gauge < kGaugeCount ? gauges_[gauge] : nullptr;
  }

private:
  void fillCaptions();
  void setExperienceGauge(std::int32_t experience, std::int32_t level);
  void setStatGauge(std::int32_t gauge, std::int32_t value, std::int32_t maximum);

  std::int32_t state_ = 0;
  bool sortiePending_ = false;
  bool sortiePositionSet_ = false;
  float sortieWidth_ = 0.0f;
  float sortieX_ = 0.0f;
  ovn::D2aTask* layout_ = nullptr;
  ovn::D2aTask* bond_ = nullptr;
  ovn::D2aTask* gauges_[kGaugeCount] = {};
  std::int32_t attackMaximum_ = 0;
  std::int32_t defenseMaximum_ = 0;
};

}  // namespace vask
