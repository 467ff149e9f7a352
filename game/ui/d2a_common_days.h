#pragma once
// Two small widgets of the stage-select screens, each bound to a part of
// its owner's layout (the owner finds the part, hands it in, and updates
// and draws the widget every frame; neither owns its task):
//
// D2aCommonDays: the story day (0 to 7) as a rolling number. The part has
// two number slots, "m_number_00" (slot 0: the number shown before a count
// up and after a count down) and "m_number_01" (slot 1), the caption
// "m_days_00", each with an "_us" twin, and the labels "loop" (resting),
// "count_up" (slot 0 rolls to slot 1) and "coount_down" (slot 1 rolls to
// slot 0). Day 7 to day 1 counts up, like the turn of a week.
//
// D2aCommonDifficulityRecord: a table of four difficulties with the rank
// reached on each; the header child "com_p_detail_header_00"
// ("m_header_00") and the four row children "com_p_info_difficulty_00"
// ("m_difficulty_00", "m_rank_00").
//
// Texts come from the text database (nothing is written without it). In
// the language of index 1 a text goes to the "_us" twin and the plain
// object is emptied; in the others the reverse.
//
// Threads: the owner's (the main thread).

#include <cstdint>

namespace ovn {
class D2aTask;
}  // namespace ovn

namespace vask {

class D2aCommonDays {
public:
  enum CountState : std::int32_t { kNone = -1, kResting = 1, kCountingUp = 2, kCountingDown = 3 };
  // A change within this time of the previous one counts at kQuickSpeed.
  static constexpr float kQuickTime = 0.12f;
  static constexpr float kQuickSpeed = 5.0f;

  // Shows day at rest on "loop"; the task (may be null) is rewound and
  // left disabled.
  D2aCommonDays(ovn::D2aTask* task, std::int32_t day);

  // dt in seconds. Steps the task (enabled only around its update) and,
  // when a count label has reached its end, rests on the current day.
  void update(float dt);
  // Draws the task when it is shown.
  void draw();
  // Shows day in both slots at once.
  void setDay(std::int32_t day);
  // Rolls to day; nothing without a task or for the day shown.
  void changeDay(std::int32_t day);
  // The number text of day (0 to 7) into slot 0 or 1; nothing otherwise.
  void setDigitText(std::int32_t day, std::int32_t slot);
  void startCount(std::int32_t state);
  void onLabelEnd(std::int32_t state);
  // The caption, "%ls"-copied into 64 wide characters.
  void setDayText(const char16_t* text);
  // "loop", "count_up", "coount_down"; "" for another state.
  static const char* countLabelName(std::int32_t state);

  std::int32_t day() const { return day_; }
  std::int32_t countState() const { return countState_; }
  bool labelEnded() const { return labelEnded_; }
  float quickTimer() const { return quickTimer_; }

private:
  void rest();
  // The caption of the "_cn" and "_tw" languages: the day's own text.
  void setOwnDayCaption(std::int32_t day);

  ovn::D2aTask* task_ = nullptr;
  std::int32_t day_ = 0;
  std::int32_t countState_ = kNone;
  bool labelEnded_ = false;
  float quickTimer_ = 0.0f;
};

class D2aCommonDifficulityRecord {
public:
  static constexpr std::int32_t kRows = 4;

  // Writes the header and fills the table for mode; the task (may be null)
  // is rewound and left disabled.
  D2aCommonDifficulityRecord(ovn::D2aTask* task, std::int32_t mode);

  void update(float dt);
  void draw();
  // 0: every cell hidden; 1: the four difficulty names (ranks untouched);
  // 2: as 1 with row 3 hidden; 3: "extra" on row 0, the others hidden
  // (difficulty column only). Another mode changes nothing.
  void setMode(std::int32_t mode);
  // Rank 0 to 3 (ex, a, b, c), any other the hidden text, into the rank of
  // row 0 to 3; nothing for another row.
  void setRank(std::int32_t rank, std::int32_t row);
  // Row 3's difficulty and rank hidden.
  void hideLastRow();

private:
  ovn::D2aTask* row(std::int32_t n) const;

  ovn::D2aTask* task_ = nullptr;
};

}  // namespace vask
