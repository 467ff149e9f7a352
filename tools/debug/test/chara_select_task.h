#pragma once
// CharaSelectTask: the character select test, a debug scene that picks the
// hero the player uses and one of its costumes, and writes both into the
// current user record when the flow saves at the scene's end. Every
// character of the hero database is a row of a circular list of 15 visible
// rows with the costume chosen for it; up and down move the cursor
// (wrapping), SELECT steps the row's costume, CIRCLE (or Enter) decides on
// a character that has a default costume ("NO CHARACTER ... id:%d"
// otherwise), START decides without that check.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/game_sequence_base.h"

namespace ovn {

class CharaSelectTask final : public vask::GameSequenceBase {
public:
  static constexpr const char* kName = "CharaSelectTask";
  static constexpr std::int32_t kVisibleRows = 15;
  static constexpr std::int32_t kUpperMargin = 3;
  static constexpr std::int32_t kLowerMargin = 11;

  struct CostumeChoice {
    std::int32_t selected = 0;
    std::int32_t count = 0;
    std::vector<std::uint64_t> costumes;  // id hash (low 32 bits), flags (high)
  };

  static CharaSelectTask* create(TaskBase* parent);
  static SequenceTask* createUnit(SequenceController* controller);

  void start() override;
  bool loadStep() override { return true; }
  void updateScene(float dt) override;
  void draw(float dt) override;
  bool wantsAutoSave() const override { return true; }
  void onWriteUserData(vask::UserSlotData& record) override;

  // The input step's parts (also what a check drives).
  void moveCursor(std::int32_t step);
  void stepCostume();
  // CIRCLE (check the default costume) or START (no check).
  void decide(bool checkCostume);
  // The costume line of a row: "%d/%d %s" or "--NONE--", at most 31
  // characters.
  std::string costumeText(std::int32_t row) const;
  // The rows drawn from the first visible one, in order.
  std::vector<std::int32_t> visibleRows() const;
  // A "now loading" line at the screen's bottom right with one letter in
  // upper case; the letter moves right every third call, over the eleven
  // letters and round again, for the life of the process.
  static void drawNowLoading();

  std::int32_t state() const { return state_; }
  std::int32_t cursor() const { return cursor_; }
  std::int32_t rowCount() const { return rowCount_; }
  std::int32_t firstVisibleRow() const { return firstVisibleRow_; }
  std::int32_t idAt(std::int32_t row) const;
  const CostumeChoice& choice(std::int32_t row) const { return choices_[static_cast<std::size_t>(row)]; }

private:
  explicit CharaSelectTask(TaskBase* parent);
  void scroll();

  std::int32_t state_ = 0;
  std::int32_t cursor_ = 0;
  std::int32_t rowCount_ = 0;
  float cursorTextSize_ = 30.0f;
  float slideInTime_ = 0.0f;
  std::vector<CostumeChoice> choices_;
  std::vector<std::int32_t> ids_;
  std::int32_t firstVisibleRow_ = 0;
  std::int32_t lastMove_ = 0;
  bool moved_ = false;
};

}  // namespace ovn
