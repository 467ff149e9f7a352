#pragma once
// SoundTester: the debug scene for listening to the game's audio. Four
// pages, each a five-row list around a cursor: "BGM PLAY" (the BGM table's
// names; CIRCLE streams one, CROSS stops it), "SEFILE SELECT" (the cue
// sheets but the first whose name holds "BUSS"; CIRCLE loads one into the
// tester's slot 99), "SE PLAY" (the loaded sheet's cues; CIRCLE plays one,
// L held on the pad speaker, CROSS stops everything) and "TEXT PLAY" (the
// text database's keys, sorted; CIRCLE plays the entry's voice). LEFT and
// RIGHT turn the pages (the cue page is skipped while it has no cues, the
// text page while there are no keys); UP and DOWN move the row cursor by 1,
// by 100 with L2 held (more than 100 rows), by 10 or 1000 with R2,
// wrapping. A new sheet's cues replace the old ones once it has loaded,
// the cue cursor kept inside them. One tester exists at a time.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound/sound_handle.h"
#include "game/flow/game_sequence_base.h"

namespace ovn {

class SoundTester final : public vask::GameSequenceBase {
public:
  static constexpr const char* kName = "SoundTester";
  static constexpr std::int32_t kSlot = 99;
  static constexpr std::int32_t kPages = 4;

  // The existing tester when one exists or the parent is null (which may
  // be null); else a new one.
  static SoundTester* create(TaskBase* parent);
  static SequenceTask* createUnit(SequenceController* controller);
  static SoundTester* getInstance();

  ~SoundTester() override;
  bool loadStep() override;
  void updateScene(float dt) override;
  void draw(float dt) override;

  // The row step for a page of rows with L2 / R2 held.
  static std::int32_t rowStep(std::int32_t rows, bool l2, bool r2);
  // The cursor moved by step (negative: up), wrapped once.
  static std::int32_t moveRow(std::int32_t cursor, std::int32_t rows, std::int32_t step);
  // The page after LEFT or RIGHT.
  static std::int32_t pageLeft(std::int32_t page, std::int32_t cues, std::int32_t texts);
  static std::int32_t pageRight(std::int32_t page, std::int32_t cues);
  // The names less the first that holds "BUSS".
  static void dropFirstBuss(std::vector<const char*>& names);

  // What the page step reads and does (also what a check drives).
  void setLists(std::vector<const char*> bgm, std::vector<const char*> sheets, std::vector<const char*> texts);
  void setCues(std::vector<const char*> names, std::vector<std::int32_t> ids);
  void navigate(bool left, bool right, bool up, bool down, bool l2, bool r2);

  std::int32_t page() const { return page_; }
  std::int32_t rowCursor(std::int32_t page) const { return rowCursors_[page]; }
  std::int32_t rowCount(std::int32_t page) const;
  std::int32_t state() const { return state_; }
  const std::vector<const char*>& sheetNames() const { return sheets_; }

private:
  explicit SoundTester(TaskBase* parent);
  void pageStep();
  void pageAction();
  void loadWait();
  void stopEverything();
  void drawList(const std::vector<const char*>& names, std::int32_t cursor, float x, float y, float dt);

  std::int32_t state_ = 1;
  sound::SoundHandle played_;
  bool playing_ = false;
  float markerTimer_ = 0.0f;
  std::int32_t page_ = 0;
  std::int32_t rowCursors_[kPages] = {};
  std::string chosenSheet_;
  std::vector<const char*> cueNames_;
  std::vector<std::int32_t> cueIds_;
  std::vector<const char*> bgm_;
  std::vector<const char*> sheets_;
  std::vector<const char*> texts_;
  bool loaded_ = false;
};

}  // namespace ovn
