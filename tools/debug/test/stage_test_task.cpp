/*
 * Runs three list screens, one after the other, and turns the final choice into the parameters of
 * the next sequence. start() counts the categories and shows the first list; updateScene() then
 * passes input to the handler of the current state, which rebuilds the list for the next or
 * previous screen or ends the scene. The kind of the chosen record decides which member is filled,
 * and selectNext() reads those members. The remembered cursors, the record source and the category
 * table are file-level state that outlives a task.
 */
#include "tools/debug/test/stage_test_task.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/error_message.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/stage_list.h"
#include "game/database/stage_set.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/save/user_slot_data.h"
#include "game/stage/step_echo.h"
#include "tools/debug/test/debug_text.h"
#include "tools/debug/test/sequence_debug_menu.h"

namespace ovn {
namespace {

StageTestCategory* const table = stage_list::categories();
constexpr std::int32_t kLastCategory = StageTestTask::kCategoryCount - 1;

// Where each list's cursor was left, for the life of the process.
std::int32_t rememberedCategory = 0;
std::int32_t rememberedStage = 0;
std::int32_t rememberedStart = 0;

constexpr std::uint32_t kEnabledColor = 0xFFC0C0C0u;
constexpr std::uint32_t kDisabledColor = 0xFF808080u;

const std::vector<StageTestRecord>* recordSource = nullptr;

// The pointers are borrowed from the records, so the result must be used while those live. A
// nameless record becomes an empty string, which no prefix begins, so it is both counted and
// listed in the last row; a null would be counted by categoryOf but skipped by collect.
std::vector<const char*> setNames() {
  std::vector<const char*> names;
  if (recordSource) {
    for (const StageTestRecord& record : *recordSource) names.push_back(record.name ? record.name : "");
  } else if (const vask::Set* set = vask::Set::getInstance()) {
    for (std::uint32_t i = 0; i < set->count(); ++i) {
      const vask::StageData* record = set->recordAt(i);
      names.push_back(record && record->name_ ? record->name_ : "");
    }
  }
  return names;
}

// The kind of the first record named name; false when none is.
bool kindOf(const std::string& name, std::int32_t& kind) {
  // Once a list is set it is the sole source: a name missing from it is not looked up in the
  // database.
  if (recordSource) {
    for (const StageTestRecord& record : *recordSource) {
      if (record.name && name == record.name) {
        kind = record.kind;
        return true;
      }
    }
    return false;
  }
  const vask::Set* set = vask::Set::getInstance();
  const vask::StageData* record = set ? set->findStageData(name.c_str()) : nullptr;
  if (!record) return false;
  kind = record->kind_;
  return true;
}

// The stage of the stage list whose battle (or home-base) set is name.
const vask::StageRecord* stageWith(const std::string& name, bool battle) {
  const vask::StageList* stages = vask::StageList::getInstance();
  if (!stages) return nullptr;
  // The first record that matches wins when several stages share a set.
  for (std::uint32_t i = 0; i < stages->count(); ++i) {
    const vask::StageRecord* record = stages->recordAt(i);
    if (record && name == (battle ? record->battleSetName : record->basecampSetName)) return record;
  }
  return nullptr;
}

}  // namespace

StageTestCategory* StageTestTask::categories() { return table; }

void StageTestTask::setRecordSource(const std::vector<StageTestRecord>* records) { recordSource = records; }

void StageTestTask::resetRemembered() {
  rememberedCategory = 0;
  rememberedStage = 0;
  rememberedStart = 0;
}

StageTestTask* StageTestTask::create(TaskBase* parent) {
  if (!parent) return nullptr;
  return new (kName) StageTestTask(parent);
}

SequenceTask* StageTestTask::createUnit(SequenceController* controller) { return create(controller); }

StageTestTask::StageTestTask(TaskBase* parent) : DebugListSequence(parent, kName) {}

StageTestTask::~StageTestTask() = default;

std::int32_t StageTestTask::categoryOf(const char* name) { return stage_list::categoryOf(name); }

void StageTestTask::countCategories() {
  // Every row, the last too: a count left from an earlier set of records
  // would open an empty category.
  for (std::int32_t row = 0; row < kCategoryCount; ++row) table[row].count = 0;
  for (const char* name : setNames()) ++table[categoryOf(name)].count;
}

void StageTestTask::start() {
  countCategories();
  // The counts must be ready before this call, because buildList picks the colour of a category
  // row from its count.
  showList(1);
  state_ = kCategories;
}

void StageTestTask::showList(std::int32_t kind) {
  buildList(kind);
  resetCursor();
  const std::int32_t remembered = kind == 1 ? rememberedCategory : kind == 2 ? rememberedStage : rememberedStart;
  // A remembered row past the end of the new list is ignored, and the cursor stays where
  // resetCursor() put it. With 5 records the stage list has 6 rows, so a remembered 7 is dropped.
  if (remembered >= 0 && remembered < rowCount()) setCursor(remembered);
}

void StageTestTask::buildList(std::int32_t kind) {
  clearItems();
  if (kind == 1) {
    for (std::int32_t i = 0; i < kCategoryCount; ++i) {
      const StageTestCategory& row = table[i];
      // A grey row can still be under the cursor; onCategoryChosen is what refuses it.
      addItem(row.label, row.count != 0 && row.enabled ? kEnabledColor : kDisabledColor);
    }
    // This row lands at index kCategoryCount, which onCategoryChosen takes as the way back.
    addItem("<-デバッグメニューへ", kEnabledColor);
  } else if (kind == 2) {
    // One more than the records, for the row that leads back.
    reserveItems(static_cast<std::uint32_t>(entries_.size() + 1));
    for (const StageTestEntry& entry : entries_) addItem(entry.setName.c_str(), kEnabledColor);
    addItem("<-カテゴリ選択へ", kEnabledColor);
  } else if (kind == 3) {
    char line[96];
    // If the list is built before any user data has arrived, the id is still -1; onApplyUserData
    // rebuilds the line later.
    std::snprintf(line, sizeof line, "現在のキャラで開始(プレイヤー=SV%02d)", playerHeroId_);
    addItem(line, kEnabledColor);
    addItem("<-ステージ選択へ", kEnabledColor);
  }
}

std::vector<std::string> StageTestTask::collectStages(const char* prefix, const char* exclusions,
                                                      const std::vector<const char*>& names) {
  return stage_list::collect(prefix, exclusions, names);
}

void StageTestTask::collectStages(const char* prefix, const char* exclusions) {
  entries_.clear();
  // collect() returns its own copies of the names, so the entries stay valid after the borrowed
  // pointers from setNames() are gone.
  for (std::string& name : collectStages(prefix, exclusions, setNames())) entries_.push_back({std::move(name)});
}

void StageTestTask::updateScene(float dt) {
  if (state_ >= kCategories && state_ <= kStart) {
    // Input is not polled until the slide-in reports that it is done.
    if (!stepSlideIn(dt)) return;
    const std::int32_t result = pollInput();
    if (result == 0) return;
    // A result of 2 means cancel; any other non-zero result is taken as a confirmed row.
    const bool cancelled = result == 2;
    if (state_ == kCategories) {
      onCategoryChosen(cancelled);
    } else if (state_ == kStages) {
      onStageChosen(cancelled);
    } else {
      onStartChosen(cancelled);
    }
  } else if (state_ == kLeaving) {
    // An accepted record sets kLeaving in one update and the end is requested here in the next
    // one.
    finish();
  }
}

void StageTestTask::onCategoryChosen(bool cancelled) {
  // The rows remembered for the lower lists belong to the old category's records, so a different
  // category starts both at 0.
  if (cursor() != rememberedCategory) {
    rememberedStage = 0;
    rememberedStart = 0;
  }
  rememberedCategory = cursor();
  if (cursor() >= kCategoryCount || cancelled) {
    // This flag outranks any chosen name in selectNext, which then goes to the debug menu.
    returnRequested_ = true;
    finish();
    return;
  }
  const StageTestCategory& row = table[cursor()];
  // The state is left alone here, so the category list stays up.
  if (row.count == 0 || !row.enabled) return;
  // The entries must be collected before showList(2), which makes its rows from them.
  collectStages(row.prefix, row.exclusions);
  vask::echoStep("stage test: category %d, %d records", cursor(), static_cast<int>(entries_.size()));
  state_ = kStages;
  showList(2);
}

void StageTestTask::onStageChosen(bool cancelled) {
  if (cursor() != rememberedStage) rememberedStart = 0;
  rememberedStage = cursor();
  // The back row sits at index entries_.size(): with 5 records, rows 0 to 4 are records and row 5
  // goes back to the categories.
  if (!cancelled && cursor() < static_cast<std::int32_t>(entries_.size())) {
    chosenSetName_ = entries_[static_cast<std::size_t>(cursor())].setName;
    vask::echoStep("stage test: %s", chosenSetName_.c_str());
    state_ = kStart;
    showList(3);
  } else {
    state_ = kCategories;
    showList(1);
  }
}

void StageTestTask::onStartChosen(bool cancelled) {
  rememberedStart = cursor();
  // The start list has two rows, so cursor 1 is the way back.
  if (cursor() == rowCount() - 1 || cancelled) {
    state_ = kStages;
    showList(2);
    return;
  }
  std::int32_t kind = 0;
  // If the record is no longer found, the state stays kStart, finish() runs at the end of this
  // call, and selectNext finds nothing to start.
  if (kindOf(chosenSetName_, kind)) {
    switch (kind) {
      case vask::EVENT_PART:
        eventName_ = chosenSetName_;
        state_ = kLeaving;
        break;
      case vask::BASECAMP_PART:
        basecampName_ = chosenSetName_;
        state_ = kLeaving;
        break;
      // A room does not set kLeaving, so the scene ends within this same update.
      case vask::MY_ROOM_NEXT_BATTLE:
      case vask::MY_ROOM_NEXT_REST:
        if (ErrorMessage* list = ErrorMessage::instance_) list->add("Myroom cannot open", false, false);
        returnRequested_ = true;
        break;
      default:
        // Any kind not named above is started as a battle; 2 is the value selectNext tests for.
        startMode_ = 2;
        state_ = kLeaving;
        break;
    }
  }
  if (state_ != kLeaving) finish();
}

void StageTestTask::finish() {
  // updateScene calls this on every update while leaving, so the guard keeps the sequence end from
  // being requested twice.
  if (endRequested_) return;
  vask::requestSequenceEnd();
  endRequested_ = true;
}

void StageTestTask::draw(float dt) {
  if (state_ < kCategories || state_ > kStart) return;
  drawTitle("--- SELECT STATE ---");
  drawList(dt);
}

void StageTestTask::onApplyUserData(vask::UserOptions&, vask::UserSlotData& record) {
  playerHeroId_ = record.selectedHeroId();
  // A record that has selected no hero yet (before its first new game)
  // plays the hero a new game selects: a battle needs a player to stand at
  // the stage's start and to carry the camera.
  if (!vask::isHeroCharaId(playerHeroId_)) playerHeroId_ = vask::UserSlotData::kNewGameHero;
  // Looked up after the fallback above, so the costume belongs to the hero that will really be
  // played.
  playerCostume_ = record.heroCostume(playerHeroId_);
  // The start line names the hero as soon as it is known.
  if (state_ == kStart) buildList(3);
}

void StageTestTask::selectNext(NextSequenceInfo& info) {
  // The branches are tried in order, and each one requires that no return was requested.
  if (!returnRequested_ && startMode_ == 2) {
    vask::ActionPartSequenceParam battle;
    const vask::StageRecord* stage = stageWith(chosenSetName_, true);
    // With no stage in the list for this set, the set's own name stands in as the stage name.
    battle.stageName.assignCStr(stage ? stage->name : chosenSetName_.c_str());
    battle.setName.assignCStr(chosenSetName_.c_str());
    // The start line's hero is the one the battle plays.
    if (playerHeroId_ >= 0) battle.setCharacter(playerHeroId_, playerCostume_);
    info.setSingle(battle);
  } else if (!returnRequested_ && !eventName_.empty()) {
    vask::EventSequenceParam event;
    event.stageName.assignCStr(eventName_.c_str());
    event.setName.assignCStr(eventName_.c_str());
    info.setSingle(event);
  } else if (!returnRequested_ && !basecampName_.empty()) {
    vask::BasecampSequenceParam visit;
    const vask::StageRecord* stage = stageWith(basecampName_, false);
    visit.stageName.assignCStr(stage ? stage->name : basecampName_.c_str());
    visit.setName.assignCStr(basecampName_.c_str());
    // The home-base stage also names its battle set; without a stage record the third name is left
    // as it was.
    if (stage) visit.thirdName.assignCStr(stage->battleSetName);
    info.setSingle(visit);
  } else {
    // The way back, a refused room and a record the database lost: the
    // sequence debug menu (the first scene when it is not a unit).
    info.setSingle(vask::UnitSequenceParam(SequenceDebugMenu::kName));
  }
}

}  // namespace ovn
