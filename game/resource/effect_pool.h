#pragma once
// EffectPool: the singleton through which game code keeps effect files
// loaded. It holds resident containers (effect_file_container.h), each a
// named set of effect files kept while anybody holds a reference to it,
// found again by the name id of its name; effects inside them are found by
// the name id of the effect file name. The pool also owns the effect table
// file "resource/common/database/effect/effecttbl.bin", whose tables (one per
// container name) list the files of each set.
//
// At start-up the boot sequence polls updateLoading until the eight boot
// groups ("System", "AttackCommon", "ActionCommon", "StageCommon",
// "EventCommon", "Gadget", "Enemy", "SoulSword") are resident and loaded.
// While it exists the pool is the colour fade's effect source: the fade
// becomes ready once the boot groups have loaded and plays its transition
// effects from the containers.
//
// Residents are filled from the table of their name, from a file list
// built by game code, or from a JSON effect list file (keyed by its path).
// A name that does not fit a resident's 255 characters is refused with a
// notice and makes no resident.
//
// Threads: residents and files change only through the calls below, which
// must not run on two threads at once (the task tree's thread).

#include <atomic>
#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "game/resource/effect_file_container.h"

namespace vask {

class EffectPool {
public:
  static constexpr const char* kTablePath = "resource/common/database/effect/effecttbl.bin";
  static constexpr std::int32_t kBootGroupCount = 8;
  static constexpr const char* kBootGroups[kBootGroupCount] = {"System",      "AttackCommon", "ActionCommon",
                                                               "StageCommon", "EventCommon",  "Gadget",
                                                               "Enemy",       "SoulSword"};
  // Steps of updateLoading.
  enum Loading : std::int32_t {
    kLoadingTable = 0,      // waiting for the table file
    kLoadingAddGroup = 1,   // add the next boot group
    kLoadingWaitGroup = 2,  // wait for that group
    kLoadingDone = 3,
  };

  struct Resident {
    EffectFileContainer* container = nullptr;  // owned
    std::uint32_t nameId = 0;
    std::int32_t refCount = 0;
    char name[EffectFile::kNameCapacity] = {};
    std::uint8_t boot = 0;
  };
  // Where find found an effect: its container and entry index.
  struct Found {
    EffectFileContainer* container = nullptr;
    std::int32_t index = -1;
  };

  // Creates the pool (tag "EffectPool") unless it exists; the pool starts
  // loading the table file and installs itself as the colour fade's effect
  // source.
  static void createInstance();
  // Releases the boot groups, then deletes the pool.
  static void destroyInstance();
  static EffectPool* getInstance();

  // The container of name (filled from the table of that name), or one more
  // reference to it when it is resident already; returns its name id.
  std::uint32_t addResident(const char* name, bool boot);
  // The same, a new container filled from list (EffectFileContainer::
  // loadFromList).
  std::uint32_t addResidentFromList(const char* name, const EffectFileList& list);
  // The same, keyed by the path's name id; a new container loads the JSON
  // effect list file at path and fills itself once it has loaded (polled
  // through isLoading).
  std::uint32_t addResidentFromJson(const char* path);
  // Polls the loading of resident id; true while it still loads (false when
  // absent or done).
  bool isLoading(std::uint32_t id);
  // One reference less to the first resident with id; the container goes
  // with the last. Unknown ids are ignored.
  void releaseResident(std::uint32_t id);
  // The first entry, in resident then entry order, whose name id is
  // effectId; false (null, -1) when none holds it.
  bool find(std::uint32_t effectId, Found& out) const;
  bool findByName(const char* name, Found& out) const;
  // The boot step; true while work remains.
  bool updateLoading();
  // Lets go of the boot groups loaded so far.
  void releaseBootGroups();
  // All eight boot groups have loaded.
  bool isBootDone() const { return bootDone_ != 0; }

  // The effect table: the table of a container name (null when none), its
  // row count, and the "effect" text of a row (null when missing).
  const std::uint8_t* findTable(const char* name) const;
  std::int32_t getRowCount(const std::uint8_t* table) const;
  // The table has an "effect" column (a table of the cell layout).
  bool hasEffectColumn(const std::uint8_t* table) const { return column(table, "effect") >= 0; }
  const char* getEffectName(const std::uint8_t* table, std::int32_t row) const;
  // The first row, in row order, whose "effect" cell carries the name id
  // effectId (the id stored with its text); -1 when none.
  std::int32_t findEffectRow(const std::uint8_t* table, std::uint32_t effectId) const;
  // The sound of a row: its "sound" cue name (null when missing); the cue
  // sheet of its "bank" text (SoundManager::sheetIndexByName, -1 when
  // unknown or missing), where a '/' ends the bank name and sets
  // noPosition (the sound plays without a position); its "delay" in seconds
  // (0 when missing or not a number).
  const char* getSoundName(const std::uint8_t* table, std::int32_t row) const;
  std::int32_t getSoundBank(const std::uint8_t* table, std::int32_t row, bool& noPosition) const;
  float getSoundDelay(const std::uint8_t* table, std::int32_t row) const;
  // By names: the sound bank (-1 when no table, row or bank) and the cue
  // name (null) of the effect's row in the table of that name.
  std::int32_t getSoundBankByName(const char* tableName, const char* effectName) const;
  const char* getSoundNameByName(const char* tableName, const char* effectName) const;
  // Says once per pool that a play's sound had nowhere to go (no effect
  // sequencer): "[EffectFileContainer]sound <cue> not queued: no effect
  // sequencer".
  void noteNoSoundQueue(const char* cueName);

  std::uint32_t residentCount() const { return residents_.count(); }
  const Resident& resident(std::uint32_t index) const { return residents_[index]; }
  ovn::SimpleVector<EffectFile*>& files() { return files_; }

private:
  EffectPool();
  // Destroys every container regardless of counts, then every file left,
  // then closes the table.
  ~EffectPool();
  EffectPool(const EffectPool&) = delete;
  EffectPool& operator=(const EffectPool&) = delete;

  Resident* findResident(std::uint32_t id);
  enum class Fill { kTable, kList, kJson };
  // The shared half of the three adds: a new resident of key (named name)
  // filled as fill says, or one more reference to the existing one.
  std::uint32_t add(const char* name, bool boot, Fill fill, const EffectFileList* list);
  // The index of the table's column of that name, or -1.
  std::int32_t column(const std::uint8_t* table, const char* name) const;

  std::int32_t loading_ = kLoadingTable;
  ovn::SimpleVector<Resident> residents_;
  ovn::SimpleVector<EffectFile*> files_;
  ovn::DbBinaryFile table_;
  std::uint32_t bootGroupIds_[32] = {};
  std::int32_t bootGroupIndex_ = 0;
  std::uint8_t bootDone_ = 0;
  std::atomic<bool> noSoundQueueNoted_{false};
};

}  // namespace vask
