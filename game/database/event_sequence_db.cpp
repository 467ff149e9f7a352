/*
 * Builds two in-memory lists from one binary file, the event sets and the named sequences with
 * their steps, and answers lookups on them by position, by name id or by text. The constructor
 * requests the file, repeated updateLoading calls wait for it, and parse then copies the rows in
 * file order. Storing the last step publishes the lists, and the two index lookups check that step
 * before they read. Searches run from the front, so among rows with equal names the earliest comes
 * first.
 */
#include "game/database/event_sequence_db.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/database/db_record_table.h"

namespace vask {
namespace {

EventSequenceDB* eventSequenceDbInstance = nullptr;

// Unnamed rows get id 0 instead of a hash, so asking for id 0 finds the first row without a name.
std::uint32_t idOf(const ovn::SimpleString& text) { return text.empty() ? 0 : ovn::crc32String(text.c_str()); }

}  // namespace

void EventSequenceDB::createInstance() {
  if (eventSequenceDbInstance) return;
  void* block = ovn::memory::allocate(sizeof(EventSequenceDB), "EventSequenceDB", 0);
  if (block) eventSequenceDbInstance = new (block) EventSequenceDB();
}

void EventSequenceDB::destroyInstance() {
  // The shared pointer is cleared before the destructor runs, so getInstance no longer hands out
  // an object being torn down. The block came from memory::allocate with placement new, hence the
  // explicit destructor call and release.
  EventSequenceDB* db = eventSequenceDbInstance;
  if (!db) return;
  eventSequenceDbInstance = nullptr;
  db->~EventSequenceDB();
  ovn::memory::release(db);
}

EventSequenceDB* EventSequenceDB::getInstance() { return eventSequenceDbInstance; }

EventSequenceDB::EventSequenceDB() { file_.load(kPath, 1); }

EventSequenceDB::~EventSequenceDB() = default;

bool EventSequenceDB::updateLoading() {
  // Steps run 0, 2, 3. The first call only moves on to waiting, so loading takes at least two
  // calls.
  switch (step_.load(std::memory_order_relaxed)) {
    case 0:
      step_.store(2, std::memory_order_relaxed);
      return true;
    case 2:
      if (file_.isLoading()) return true;
      parse();
      // The release store must follow parse: it pairs with the acquire load in ready, so a thread
      // that sees 3 also sees the filled lists.
      step_.store(3, std::memory_order_release);
      return false;
    default:
      return false;
  }
}

void EventSequenceDB::releaseFile() { file_.release(false); }

void EventSequenceDB::parse() {
  const DbRecordTable sets(file_, file_.findTable(ovn::crc32String("EventSetList")), kRecordSize, {0});
  for (std::int32_t r = 0; r < sets.rows(); ++r) eventSets_.push(NamedText(sets.text(r, 0)));

  const DbRecordTable rows(file_, file_.findTable(ovn::crc32String("EventSequenceData")), kRecordSize,
                           {0, 8, 16, 24, 32, 40, 48, 56});
  for (std::int32_t r = 0; r < rows.rows(); ++r) {
    sequences_.push(EventSequenceEntry());
    // The entry is pushed empty and filled in place. The reference is taken afresh for each row
    // because a later push may move the storage.
    EventSequenceEntry& entry = sequences_[sequences_.count() - 1];
    entry.name.assignCStr(rows.text(r, 0));
    // The name is at offset 0 and step s at 8 + 8 * s, so step 6 is read at 56, the last of the
    // eight columns declared above.
    for (std::uint32_t s = 0; s < EventSequenceEntry::kSteps; ++s) entry.steps[s].assignCStr(rows.text(r, 8 + 8 * s));
  }
}

const EventSequenceEntry* EventSequenceDB::firstSequence(std::uint32_t nameId) const {
  for (std::uint32_t i = 0; i < sequences_.count(); ++i) {
    if (idOf(sequences_[i].name) == nameId) return &sequences_[i];
  }
  return nullptr;
}

bool EventSequenceDB::containsEvent(std::uint32_t nameId) const { return firstSequence(nameId) != nullptr; }

std::uint32_t EventSequenceDB::countSteps(std::uint32_t nameId) const {
  const EventSequenceEntry* entry = firstSequence(nameId);
  if (!entry) return 0;
  // Counting stops at the first gap: steps "a", "b", "", "d" give 2, although getStepText still
  // reaches "d" at index 3.
  std::uint32_t n = 0;
  while (n < EventSequenceEntry::kSteps && !entry->steps[n].empty()) ++n;
  return n;
}

std::uint32_t EventSequenceDB::countStepsByName(const char* name) const {
  return countSteps(name && *name ? ovn::crc32String(name) : 0);
}

const char* EventSequenceDB::getStepText(std::uint32_t nameId, std::uint32_t index) const {
  const EventSequenceEntry* entry = firstSequence(nameId);
  if (!entry || index >= EventSequenceEntry::kSteps) return nullptr;
  return entry->steps[index].c_str();
}

void EventSequenceDB::getStepByName(ovn::SimpleString& out, const char* name, std::uint32_t index) const {
  if (!name || !*name || index >= EventSequenceEntry::kSteps) return;
  for (std::uint32_t i = 0; i < sequences_.count(); ++i) {
    const EventSequenceEntry& entry = sequences_[i];
    // An empty step does not end the search: a later sequence of the same name can still supply
    // it, unlike in getStepText, which stays with the first one.
    if (!entry.name.empty() && entry.name.equals(name) && !entry.steps[index].empty()) {
      out = entry.steps[index];
      return;
    }
  }
}

void EventSequenceDB::getStepById(ovn::SimpleString& out, std::uint32_t nameId, std::uint32_t index) const {
  if (index >= EventSequenceEntry::kSteps) return;
  for (std::uint32_t i = 0; i < sequences_.count(); ++i) {
    const EventSequenceEntry& entry = sequences_[i];
    if (idOf(entry.name) == nameId && !entry.steps[index].empty()) {
      out = entry.steps[index];
      return;
    }
  }
}

void EventSequenceDB::copySteps(const char* name, ovn::SimpleVector<ovn::SimpleString>& out) const {
  if (!name || !*name) return;
  for (std::uint32_t i = 0; i < sequences_.count(); ++i) {
    const EventSequenceEntry& entry = sequences_[i];
    if (entry.name.empty() || !entry.name.equals(name)) continue;
    // Cleared only after a match, so an unknown name leaves the caller's list as it was.
    out.clear();
    for (const ovn::SimpleString& step : entry.steps) out.push(step);
    return;
  }
}

const char* EventSequenceDB::getSequenceName(std::uint32_t index) const {
  return index < sequences_.count() ? sequences_[index].name.c_str() : nullptr;
}

std::int32_t EventSequenceDB::eventSetIndexOf(std::uint32_t nameId) const {
  // Checked before the list is touched, since parse may still be pushing rows on the main thread.
  if (!ready()) return -1;
  for (std::uint32_t i = 0; i < eventSets_.count(); ++i) {
    if (eventSets_[i].nameId == nameId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t EventSequenceDB::sequenceIndexOf(std::uint32_t nameId) const {
  if (!ready()) return -1;
  for (std::uint32_t i = 0; i < sequences_.count(); ++i) {
    if (idOf(sequences_[i].name) == nameId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t EventSequenceDB::findEventSetIndex(std::uint32_t nameId) {
  return eventSequenceDbInstance ? eventSequenceDbInstance->eventSetIndexOf(nameId) : -1;
}

std::int32_t EventSequenceDB::findSequenceIndex(std::uint32_t nameId) {
  return eventSequenceDbInstance ? eventSequenceDbInstance->sequenceIndexOf(nameId) : -1;
}

}  // namespace vask
