#pragma once
// StageTestTask: the stage test launcher, a debug list scene that picks any
// record of the stage set database and leaves the scene with it: first a
// category (the record name's prefix, lower-cased: "basecamp", "st0",
// "st1", "st2", "event", "evt", "myroom", "ch", the rest in the last row),
// then a record of that category (sorted by name), then the start line
// that names the hero the player would use.
//
// The choice goes to the flow when the scene ends (selectNext): a battle
// record starts its battle (the stage of the stage list whose battle set it
// is, or the set's own name), an event record its event, a home-base record
// its visit, each with the record's hero; the way back (the category list's
// last row or a cancel) and a room record (refused with "Myroom cannot
// open") return to the sequence debug menu.
//
// The three cursor positions (category, stage, start) are remembered for
// the life of the process.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/debug/test/debug_list_sequence.h"
#include "tools/debug/test/stage_list_match.h"

namespace ovn {

struct StageTestEntry {
  std::string setName;
};

// A record as the launcher sees it: its set name and kind (SetPartKind).
struct StageTestRecord {
  const char* name;
  std::int32_t kind;
};


class StageTestTask final : public DebugListSequence {
public:
  static constexpr const char* kName = "StageTestTask";
  static constexpr std::int32_t kCategoryCount = stage_list::kCategoryCount;
  // The longest part of a name that the prefixes and exclusions see.
  static constexpr std::size_t kMatchLength = stage_list::kMatchLength;

  enum State : std::int32_t { kConstructed = 0, kCategories = 1, kStages = 2, kStart = 3, kLeaving = 4 };

  static StageTestTask* create(TaskBase* parent);
  static SequenceTask* createUnit(SequenceController* controller);
  // The remembered rows back to 0 (a fresh process).
  static void resetRemembered();
  static StageTestCategory* categories();
  // The records listed: the stage set database's unless a list is set
  // (null goes back to the database); the list must outlive its use.
  static void setRecordSource(const std::vector<StageTestRecord>* records);

  // The set names of names that belong to a category, sorted by unsigned
  // bytes (a name before a longer one it begins): with a prefix, those that
  // begin with it (lower-cased) and contain none of the exclusion list's
  // fields; without (null), those that no category's prefix begins.
  static std::vector<std::string> collectStages(const char* prefix, const char* exclusions,
                                                const std::vector<const char*>& names);
  // Which category row (0..8) a name counts in.
  static std::int32_t categoryOf(const char* name);

  ~StageTestTask() override;

  void start() override;
  bool loadStep() override { return true; }
  void updateScene(float dt) override;
  void draw(float dt) override;
  void onApplyUserData(vask::UserOptions& options, vask::UserSlotData& record) override;
  void selectNext(NextSequenceInfo& info) override;

  // The category counts from the set database (rows 0..7 cleared first).
  void countCategories();
  void showList(std::int32_t kind);
  void buildList(std::int32_t kind);
  void collectStages(const char* prefix, const char* exclusions);
  void onCategoryChosen(bool cancelled);
  void onStageChosen(bool cancelled);
  void onStartChosen(bool cancelled);
  void finish();

  std::int32_t state() const { return state_; }
  const std::vector<StageTestEntry>& entries() const { return entries_; }
  const std::string& chosenSetName() const { return chosenSetName_; }
  const std::string& eventName() const { return eventName_; }
  const std::string& basecampName() const { return basecampName_; }
  bool returnRequested() const { return returnRequested_; }
  std::int32_t playerHeroId() const { return playerHeroId_; }
  std::int32_t startMode() const { return startMode_; }
  bool endRequested() const { return endRequested_; }

private:
  explicit StageTestTask(TaskBase* parent);

  std::int32_t state_ = kConstructed;
  std::vector<StageTestEntry> entries_;
  std::string chosenSetName_;
  // The chosen record's name by its kind: an event, a home-base visit.
  std::string eventName_;
  std::string basecampName_;
  bool returnRequested_ = false;
  std::int32_t playerHeroId_ = -1;
  std::int32_t playerCostume_ = 0;
  std::int32_t startMode_ = -1;
  bool endRequested_ = false;
};

}  // namespace ovn
