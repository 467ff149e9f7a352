#pragma once
// EventSequenceDB: the story events ("EventSetList") and the event
// sequences ("EventSequenceData", a name and up to seven step names) of
// set/event.bin, both in file order: the save data stores positions in these
// lists, so the row order is part of what a save means. Texts are copied
// once both lists are built; the file stays held until releaseFile, so that
// the stage set's event list (Set, stage_set.h) shares this read instead of
// reading the file again.
//
// Threads: created, loaded and destroyed on the main thread. The two index
// lookups may be called from the save thread; they answer -1 until the load
// has published its end (release/acquire). The other lookups read the lists
// as they stand, which are empty until then.

#include <atomic>
#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/database/named_text.h"

namespace vask {

struct EventSequenceEntry {
  static constexpr std::uint32_t kSteps = 7;
  ovn::SimpleString name;
  std::uint64_t stepCount = kSteps;
  // An empty step has no text.
  ovn::SimpleString steps[kSteps];
};

class EventSequenceDB {
public:
  static constexpr const char* kPath = "resource/common/database/set/event.bin";
  static constexpr std::uint32_t kRecordSize = 64;

  // Allocates (tag "EventSequenceDB", heap 0) when absent and requests the
  // file.
  static void createInstance();
  static void destroyInstance();
  static EventSequenceDB* getInstance();

  ~EventSequenceDB();

  // One load step: true while loading, false once built (and afterwards).
  bool updateLoading();
  // Lets go of the file once the stage set's event list holds it (or when
  // no one else will read it); nothing when already let go.
  void releaseFile();

  // True when some sequence's name has this name id.
  bool containsEvent(std::uint32_t nameId) const;
  // Steps of the first sequence with this id before its first empty step.
  std::uint32_t countSteps(std::uint32_t nameId) const;
  std::uint32_t countStepsByName(const char* name) const;
  // Step index of the first sequence with this id ("" when empty); null for
  // index 7 or more or when there is no such sequence.
  const char* getStepText(std::uint32_t nameId, std::uint32_t index) const;
  // Copies step index of the first sequence whose name is the text (or has
  // the id) and whose step index is set; out stays unchanged otherwise.
  void getStepByName(ovn::SimpleString& out, const char* name, std::uint32_t index) const;
  void getStepById(ovn::SimpleString& out, std::uint32_t nameId, std::uint32_t index) const;
  // Replaces out by copies of all seven steps of the first sequence named
  // text; nothing when there is none.
  void copySteps(const char* name, ovn::SimpleVector<ovn::SimpleString>& out) const;
  // Name of sequence index ("" when empty); null past the count.
  const char* getSequenceName(std::uint32_t index) const;
  // The record at the index of the first event set with this id in a
  // caller's array parallel to the event sets; null when absent or not ready.
  template <class Record>
  Record* findEventSetEntry(Record* base, std::uint32_t nameId) const {
    const std::int32_t index = eventSetIndexOf(nameId);
    return index < 0 || !base ? nullptr : base + index;
  }

  // Index of the first event set / sequence with this id; -1 when absent,
  // not ready, or when no database exists. The save data's callbacks.
  static std::int32_t findEventSetIndex(std::uint32_t nameId);
  static std::int32_t findSequenceIndex(std::uint32_t nameId);

  std::uint32_t eventSetCount() const { return eventSets_.count(); }
  std::uint32_t sequenceCount() const { return sequences_.count(); }

private:
  EventSequenceDB();
  bool ready() const { return step_.load(std::memory_order_acquire) == 3; }
  std::int32_t eventSetIndexOf(std::uint32_t nameId) const;
  std::int32_t sequenceIndexOf(std::uint32_t nameId) const;
  const EventSequenceEntry* firstSequence(std::uint32_t nameId) const;
  void parse();

  std::atomic<std::int32_t> step_{0};
  ovn::DbBinaryFile file_;
  ovn::SimpleVector<NamedText> eventSets_;
  ovn::SimpleVector<EventSequenceEntry> sequences_;
};

}  // namespace vask
