// The next-sequence list of the game sequence controller, and the data
// record it carries from scene to scene.

#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"
#include "game/database/event_sequence_db.h"
#include "game/database/gallery.h"
#include "game/database/stage_list.h"
#include "game/flow/flow_services.h"
#include "game/flow/game_sequence_base.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/sequence_vask_data.h"
#include "game/save/save_load_process.h"
#include "game/save/user_slot_data.h"

namespace vask {
namespace {

using NextSequenceInfo = GameSequenceController::NextSequenceInfo;

// One null result stands for both a missing controller and a controller without a save process, so
// callers test a single pointer.
SaveLoadProcess* controllerSaveLoad() {
  const GameSequenceController* controller = GameSequenceController::getInstance();
  return controller ? controller->saveLoadProcess() : nullptr;
}

}  // namespace

// ---- SequenceVaskData ----------------------------------------------------------------

void* SequenceVaskData::operator new(std::size_t size) {
  return ovn::memory::allocate(size, "SequenceVaskData", 0);
}
void SequenceVaskData::operator delete(void* block) { ovn::memory::release(block); }

SequenceVaskData& SequenceVaskData::operator=(const SequenceVaskData& other) {
  if (this == &other) return *this;
  entries = other.entries;
  // The growth setting is copied explicitly, so both arrays end with the same one whatever the
  // array's own assignment does with it.
  entries.setGrowth(other.entries.growth());
  for (std::int32_t i = 0; i < kValueCount; ++i) values_[i] = other.values_[i];
  return *this;
}

// An index outside the table reads as -1, which a caller cannot tell from a stored -1.
std::int32_t SequenceVaskData::value(std::int32_t index) const {
  return index >= 0 && index < kValueCount ? values_[index] : -1;
}

// A write outside the table is dropped without a sign to the caller.
void SequenceVaskData::setValue(std::int32_t index, std::int32_t value) {
  if (index >= 0 && index < kValueCount) values_[index] = value;
}

// ---- Building ------------------------------------------------------------------------

NextSequenceInfo::NextSequenceInfo() : sequenceData_(new SequenceVaskData()) {}

NextSequenceInfo::~NextSequenceInfo() {
  deleteEntries();
  delete sequenceData_;
}

// The list owns its entries, so pointers obtained from at() are dead after this. Emptying the
// array at once keeps a second call, such as the destructor's after clear(), from deleting them
// again.
void NextSequenceInfo::deleteEntries() {
  for (ISequenceParam* entry : entries_) delete entry;
  entries_.clear();
}

// Replaces the data record as well as the entries, so a reference to the old record must not be
// kept across this call.
void NextSequenceInfo::clear() {
  deleteEntries();
  current_ = 0;
  direction_ = 0;
  target_ = -1;
  recordsProgress_ = false;
  delete sequenceData_;
  sequenceData_ = new SequenceVaskData();
}

// Null for an index outside the list is a normal answer here: leave(), findNext() and advance()
// use it to notice that they have left the list.
ISequenceParam* NextSequenceInfo::at(std::int32_t index) const {
  return index >= 0 && index < count() ? entries_[static_cast<std::uint32_t>(index)] : nullptr;
}

// Takes ownership of param, which must be non-null and allocated with new, since deleteEntries()
// deletes it. The result is its index: 2 when two entries were there before.
std::int32_t NextSequenceInfo::append(ISequenceParam* param, std::int32_t addFlag) {
  param->addFlag = addFlag;
  entries_.push(param);
  return count() - 1;
}

void NextSequenceInfo::pushCode(std::int32_t code, std::int32_t addFlag) {
  append(new CodeSequenceParam(code), addFlag);
}

void NextSequenceInfo::setNextCode(std::int32_t code) {
  clear();
  pushCode(code, 0);
}

// Builds a list of one entry. The data is copied after clear(), because clear() puts a fresh
// record in place; data must therefore not be this list's own record. Progress is recorded only
// when data was passed too.
void NextSequenceInfo::placeSingle(ISequenceParam* param, const SequenceVaskData* data, bool recordProgress) {
  clear();
  if (data) *sequenceData_ = *data;
  recordsProgress_ = data && recordProgress;
  placedSingle_ = true;
  append(param, 1);
  current_ = 0;
  // Facing forward from the only entry, the next move reaches index 1, which is outside the list,
  // so advance() returns false and current_ stays 0.
  direction_ = 1;
}

// Appends one event entry per step of the named list and returns the result of the last add. It
// returns 0 when nothing was added, which looks the same as index 0.
std::int32_t NextSequenceInfo::addEventList(const char* listName, const StageRecord& stage, bool hasDifficulty,
                                            std::int32_t difficulty, bool recordProgress) {
  const EventSequenceDB* events = EventSequenceDB::getInstance();
  if (!events || !listName) return 0;
  const std::uint32_t steps = events->countStepsByName(listName);
  const std::uint32_t listId = ovn::crc32String(listName);
  std::int32_t last = 0;
  for (std::uint32_t i = 0; i < steps; ++i) {
    ovn::SimpleString name;
    events->getStepByName(name, listName, i);
    EventSequenceParam event;
    event.stageName.assignCStr(stage.name);
    event.setName = name;
    event.eventId = static_cast<std::int32_t>(name.empty() ? 0u : ovn::crc32String(name.c_str()));
    // The steps share the id of their list; onEventListLeave() reads it from the entry to know
    // what to unlock.
    event.listId = static_cast<std::int32_t>(listId);
    if (hasDifficulty) event.setDifficulty(difficulty);
    if (recordProgress) event.setProgress(static_cast<std::int32_t>(ovn::crc32String(stage.name)));
    // Just the last step gets the callback, so the list is unlocked when its end is left and not
    // at each step. With 3 steps that is i = 2.
    if (i + 1 == steps) event.onLeave = &NextSequenceInfo::onEventListLeave;
    last = add(event);
  }
  return last;
}

void NextSequenceInfo::buildStageChain(std::uint32_t stageNumber, bool recordProgress) {
  buildChain(stageNumber, false, 0, recordProgress);
}

void NextSequenceInfo::buildStageChain(std::uint32_t stageNumber, std::int32_t difficulty, bool recordProgress) {
  buildChain(stageNumber, true, difficulty, recordProgress);
}

// Appends in playing order: events before the basecamp, basecamp, events before the battle,
// battle, events after it. Parts the record lacks are left out, but the battle is always added.
// Two opening events, a basecamp and a battle take indices 0 to 3 in an empty list, and the
// battle's back index is 2.
void NextSequenceInfo::buildChain(std::uint32_t stageNumber, bool hasDifficulty, std::int32_t difficulty,
                                  bool recordProgress) {
  const StageList* stages = StageList::getInstance();
  const StageRecord* record = stages ? stages->findById(stageNumber) : nullptr;
  if (!record) {
    // An unknown stage replaces the whole list with a single entry of code 0, so the list is not
    // left empty.
    setNextCode(0);
    return;
  }
  if (record->eventBeforeBasecampId != 0) {
    addEventList(record->eventBeforeBasecamp, *record, hasDifficulty, difficulty, recordProgress);
  }
  // Without a basecamp this stays 0, and going back from the battle leads to the first entry.
  std::int32_t backIndex = 0;
  if (record->basecampSetName[0] != '\0') {
    BasecampSequenceParam basecamp;
    basecamp.stageName.assignCStr(record->name);
    basecamp.setName.assignCStr(record->basecampSetName);
    basecamp.thirdName.assignCStr(record->battleSetName);
    if (hasDifficulty) basecamp.setDifficulty(difficulty);
    if (count() > 0) basecamp.origin = originOfKind(entries_[0]->kind());
    backIndex = add(basecamp);
  }
  if (record->eventBeforeBattleId != 0) {
    // These events pass false, so they carry no progress id even when the caller asks for
    // recording.
    addEventList(record->eventBeforeBattle, *record, hasDifficulty, difficulty, false);
  }
  ActionPartSequenceParam battle;
  battle.stageName.assignCStr(record->name);
  battle.setName.assignCStr(record->battleSetName);
  battle.backIndex = backIndex;
  battle.setProgress(static_cast<std::int32_t>(record->id));
  if (hasDifficulty) battle.setDifficulty(difficulty);
  // Looked up before the battle is added: if the battle is going to be entry 0, at() gives null
  // and the origin keeps its default.
  if (const ISequenceParam* back = at(backIndex)) battle.origin = originOfKind(back->kind());
  add(battle);
  if (record->eventAfterBattleId != 0) {
    // Stays null without a controller, and the normal ending is then chosen.
    const UserSlotData* user = nullptr;
    if (const GameSequenceController* controller = GameSequenceController::getInstance()) {
      user = controller->currentRecord();
    }
    // The alternative ending, once the record has opened it (extra kind 8).
    const bool alternative = record->eventAfterBattleAlt[0] != '\0' && user && user->isExtraUnlocked(8);
    addEventList(alternative ? record->eventAfterBattleAlt : record->eventAfterBattle, *record, hasDifficulty,
                 difficulty, recordProgress);
  }
  // A chain of a single entry is not marked.
  if (count() > 1) entries_[entries_.count() - 1]->isChainEnd = true;
  if (auto announce = flowServices().announceSet) announce(record->battleSetNameId);
}

// An index outside the list selects entry 0. With direction 0 the next advance() stays on the
// selected entry and just runs its onEnter.
void NextSequenceInfo::setCurrent(std::int32_t index) {
  direction_ = 0;
  current_ = index >= 0 && index < count() ? index : 0;
}

std::int32_t NextSequenceInfo::indexOfKind(std::int32_t kind) const {
  for (std::int32_t i = 0; i < count(); ++i) {
    if (entries_[static_cast<std::uint32_t>(i)]->kind() == kind) return i;
  }
  return -1;
}

// Code 0 or a code no entry has leaves the target at -1, so the next move takes the nearest
// available entry. The first match wins. The direction is forward, so a target at or before the
// current entry is not reached: the search runs off the end and advance() does not move.
void NextSequenceInfo::selectBranch(std::int32_t code) {
  direction_ = 1;
  target_ = -1;
  if (code == 0) return;
  for (std::int32_t i = 0; i < count(); ++i) {
    if (entries_[static_cast<std::uint32_t>(i)]->branchId() == code) {
      target_ = i;
      return;
    }
  }
}

// ---- Moving --------------------------------------------------------------------------

void NextSequenceInfo::handSequenceDataTo(GameSequenceBase& scene) { scene.receiveSequenceData(*sequenceData_); }

void NextSequenceInfo::leave(GameSequenceBase& scene) {
  if (ISequenceParam* entry = at(current_)) {
    // A copy: the callback may not outlive a change of the list it makes.
    const ISequenceParam::Callback onLeave = entry->onLeave;
    if (onLeave) onLeave(*entry, false);
  }
  // The member is read after the callback, so if the callback calls clear(), the scene gets the
  // new record and not the deleted one.
  scene.storeSequenceData(*sequenceData_);
}

// Steps from from by the move, at most once per entry, and stops at the
// first index an entry holds that is available (every entry is without a
// controller or save process) and is the target (any, without one). Moving
// back takes an entry's back index when it lies before it, else the entry
// before. Returns the index reached, which may lie outside the list.
std::int32_t NextSequenceInfo::findNext(std::int32_t from, std::int32_t direction, std::int32_t target) const {
  const std::int32_t n = count();
  if (from < 0 || from >= n) return 0;
  SaveLoadProcess* saveLoad = controllerSaveLoad();
  std::int32_t index = from;
  // The step limit ends the search when direction is 0 or no entry qualifies. Moving forward, the
  // index keeps counting past the end: from 1 in a list of 3 with entry 2 unavailable it returns
  // 4, which advance() takes as no move.
  for (std::int32_t step = 0; step < n; ++step) {
    if (direction > 0) {
      ++index;
    } else if (direction < 0) {
      // The first entry is where moving back ends, whether or not it is available.
      if (index == 0) return 0;
      const ISequenceParam* entry = at(index);
      const std::int32_t back = entry ? entry->backIndex : -1;
      // The index must shrink with each step back. From 4, a back index of 2 leads to 2, while -1,
      // 4 or 6 leads to 3.
      index = back < 0 || back >= index ? index - 1 : back;
    }
    ISequenceParam* entry = at(index);
    if (!entry) continue;
    const bool available = !saveLoad || entry->isAvailable(saveLoad->currentSlot(), true);
    if (available && (target < 0 || target == index)) break;
  }
  return index;
}

// Performs the move prepared by setCurrent(), selectBranch() or placeSingle(). True means that the
// save marker was set or cleared, not that the move succeeded: a move that records nothing also
// returns false.
bool NextSequenceInfo::advance() {
  const std::int32_t n = count();
  const std::int32_t next = findNext(current_, direction_, target_);
  // A search that ended outside the list changes nothing: current_ stays and no callback runs.
  if (current_ < 0 || current_ >= n || next < 0 || next >= n) return false;
  const std::int32_t old = current_;
  current_ = next;
  if (next != old) {
    const std::int32_t low = next < old ? next : old;
    const std::int32_t high = next < old ? old : next;
    // Entries jumped over get both callbacks with true, the mark of a skip. From 1 to 4 these are
    // 2 and 3, in ascending order even when moving back. The two ends are excluded: leave()
    // handles the old entry, and the code below enters the new one.
    for (std::int32_t i = low + 1; i < high; ++i) {
      ISequenceParam* skipped = at(i);
      if (!skipped) break;
      const ISequenceParam::Callback onEnter = skipped->onEnter;
      if (onEnter) onEnter(*skipped, true);
      const ISequenceParam::Callback onLeave = skipped->onLeave;
      if (onLeave) onLeave(*skipped, true);
    }
  }
  if (ISequenceParam* arrived = at(current_)) {
    const ISequenceParam::Callback onEnter = arrived->onEnter;
    if (onEnter) onEnter(*arrived, false);
  }
  // Moving back or staying does not touch the marker.
  if (next <= old || !recordsProgress_) return false;
  SaveLoadProcess* saveLoad = controllerSaveLoad();
  bool changed = false;
  const ISequenceParam* left = at(old);
  if (left && left->recordsProgress && saveLoad) {
    // The id comes from the entry just left, the index from the one reached: going from 0 to 1
    // stores 1.
    saveLoad->setMarker(left->progressId, current_);
    changed = true;
  }
  // Reaching the last entry clears the marker, including one set just above, so a chain at its end
  // leaves none behind.
  if (current_ == count() - 1 && saveLoad) {
    saveLoad->clearMarker();
    return true;
  }
  return changed;
}

void NextSequenceInfo::onEventListLeave(ISequenceParam& entry, bool) {
  // The kind check must come before the cast below, as only event entries have a list id. The skip
  // flag is ignored, so a skipped list end unlocks as well.
  if (entry.kind() != kSequenceEvent) return;
  SaveLoadProcess* saveLoad = controllerSaveLoad();
  if (!saveLoad) return;
  const auto listId = static_cast<std::uint32_t>(static_cast<EventSequenceParam&>(entry).listId);
  unlockEventAndAnnounce(*saveLoad, listId);
}

}  // namespace vask
