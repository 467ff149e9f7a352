// The game databases over arbitrary bytes: the same bytes serve as the
// hero parameter file, stage.bin and the difficulty file; each database
// loads through the loader and its load steps, then every lookup runs with
// a spread of arguments (numbers past every range, ids and texts from the
// file). Records and texts handed out must lie inside the loaded bytes, and
// the load steps must end.
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/keyed_table.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_db.h"
#include "game/database/stage_list.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

// One spread serves as hero number, row, level, experience and stage id alike, so a value ordinary
// for one lookup is out of range for another. The two extremes expose index arithmetic that would
// overflow.
constexpr std::int32_t kNumbers[] = {INT_MIN, -11, -1, 0, 1, 2, 3, 4, 5, 7, 9, 12, 17, 21, 100, 149, 150, 151,
                                     290, 291, 294, 301, 302, 505, 601, 701, 1 << 20, INT_MAX};
// No flag, five single bits, and all sixteen at once, so that overlapping flags are tried as well.
constexpr std::uint16_t kFlags[] = {0, 1 << 4, 1 << 5, 1 << 6, 1 << 9, 1 << 12, 0xFFFF};

using ovn::fuzz::settle;

// The block describes the bytes behind the file's handle, so the file must have finished loading
// before this call and stay loaded while the block is in use.
ovn::fuzz::BuiltBlock blockOf(const ovn::DbBinaryFile& file) {
  ovn::fuzz::BuiltBlock block;
  block.set(file.handle().getData(), file.handle().getSize());
  return block;
}

// Runs the load steps and the loader in turn until updateLoading returns false. A load still
// running after 1000 frames fails the check.
template <class Db>
void loadAll(Db& db, ovn::Loader& loader) {
  bool loading = true;
  for (int frame = 0; loading && frame < 1000; ++frame) {
    loading = db.updateLoading();
    settle(loader);
  }
  require(!loading);
}

// At least one hero is required even when the bytes are no valid parameter file, so the count must
// not depend on a good load.
void heroLookups(const ovn::fuzz::BuiltBlock& file) {
  const vask::HeroDB* db = vask::HeroDB::getInstance();
  require(db && db->getHeroCount() >= 1);
  volatile std::int64_t sink = 0;
  for (std::int32_t n : kNumbers) {
    for (std::int32_t form : {0, 1, -1}) {
      // The record size is passed along so that the whole record has to fit: one that starts
      // inside the file but runs over its end fails.
      file.inside(db->findTextRecord(n, form), vask::HeroDB::kParameterRecordSize);
      file.inside(db->findModelRecord(n, form), vask::HeroDB::kPathRecordSize);
      sink = sink + db->getComboCount(n, form);
      // Rows are asked for below zero, within the usual range and far past it, without consulting
      // getComboCount first, so getComboRow has to check the index itself.
      for (std::int32_t i : {-1, 0, 1, 9, INT_MAX}) file.inside(db->getComboRow(n, i, form), vask::HeroDB::kComboRecordSize);
    }
    sink = sink + db->findCharaIndex(n) + db->heroIdAt(n) + db->textRecordInt(n);
    // The profile helpers take a hero number and an index, and either may be out of range. The
    // results are only summed, as the calls have to return and nothing more.
    for (std::int32_t i : {-1, 0, 5, 7, 8, INT_MAX}) {
      sink = sink + vask::heroProfileValue(n, i) + vask::heroProfileParam(n, i) + vask::heroEncyclopediaTermId(n, i) +
             vask::heroProfileRating(n, i);
    }
    sink = sink + vask::heroProfileCount(n) + vask::heroProfileGender(n) + vask::heroProfileEntryCount(n);
  }
}

// The block is unused because a stage record keeps its name in an array of its own. The check is
// therefore that the name ends within that array.
void stageLookups(const ovn::fuzz::BuiltBlock&) {
  const vask::StageList* list = vask::StageList::getInstance();
  require(list != nullptr);
  volatile std::int64_t sink = 0;
  for (std::uint32_t i = 0; i < list->count(); ++i) {
    const vask::StageRecord* record = list->recordAt(i);
    require(record != nullptr && std::memchr(record->name, '\0', sizeof record->name) != nullptr);
    // The count is checked against the capacity before firstFixedHero reads the list.
    require(record->fixedHeroes.count <= vask::StageRecord::kHeroPairs);
    sink = sink + list->indexOf(record->id) + list->idAt(static_cast<std::int32_t>(i)) + record->firstFixedHero();
    sink = sink + list->hasNoIndexByName(record->name) + (list->findById(record->id) != nullptr);
  }
  for (std::int32_t n : kNumbers) {
    // The casts turn negative numbers into large ids, -1 becoming 0xFFFFFFFF, so the id lookups
    // also see values from the top of their range.
    sink = sink + list->idAt(n) + list->indexOf(static_cast<std::uint32_t>(n)) + vask::stageIndexHook(static_cast<std::uint32_t>(n));
  }
}

// The class column depends on the kind and flags alone, not on the file:
// checked once a process.
void classColumnsInRange() {
  // Tries 28 kinds with 7 flag sets and 3 column sets, 588 combinations in all. Each must give a
  // column from 0 to 18, even for kinds that do not exist.
  for (std::int32_t n : kNumbers) {
    for (std::uint16_t flags : kFlags) {
      for (std::int32_t set : {0, 1, 2}) {
        const std::int32_t column = vask::paramClassIndex(n, flags, set);
        require(column >= 0 && column < 19);
      }
    }
  }
}

void difficultyLookups(const ovn::fuzz::BuiltBlock& file) {
  // The static's initializer runs on the first call only. The comma operator calls the check,
  // discards its void result and stores true.
  static const bool columnsChecked = (classColumnsInRange(), true);
  (void)columnsChecked;
  const vask::DifficultyDB* db = vask::DifficultyDB::getInstance();
  require(db != nullptr);
  volatile float sinkF = 0.0f;
  volatile std::int64_t sink = 0;
  // The last two places are filled from the file below, so the search by name also meets names
  // that really occur. The others cover null, an empty text and fixed names.
  const char* stages[] = {nullptr, "", "st000", "PTDEBUG_DEBUGSTAGE", "stXYZ", nullptr, nullptr};
  stages[5] = db->stageName(0);
  // With no rows this asks for index -1, so stageName must handle an index below zero. Its result
  // may be null, which findBattleStageRow is then given.
  stages[6] = db->stageName(db->rowCount() - 1);
  for (std::int32_t n : kNumbers) {
    sink = sink + db->levelFromExp(n) + db->expForLevel(n) + db->stageLevel(n) + db->dropTable(n) +
           db->rowDifficultyKind(n) + db->groupOfRow(n) + db->isExRow(n) + db->expReward(n, n);
    // n & 1 gives the second argument as 0 or 1, and so alternates with the number: 4 gives 0 and
    // 5 gives 1.
    sinkF = sinkF + db->attrRateForLevel(n) + db->attrResistForLevel(n) + db->ratioOffset(n) + db->strengthRate(n) +
            db->heroExpBase(n, n & 1);
    file.inside(db->findRateRow(n), 24);
    const char* name = db->stageName(n);
    // A row may have no name. For one that has, only its first byte is checked to lie in the file.
    if (name) file.inside(name, 1);
    sink = sink + db->stageDifficultyKind(static_cast<std::uint32_t>(n));
    // The levels are taken from around the ends of the range: -1, 1, 150 and 151.
    for (std::int32_t level : {-1, 1, 150, 151}) {
      sink = sink + db->hpForLevel(n, level, true) + db->attackForLevel(n, level, true) + db->defenseForLevel(n, level, false);
    }
    for (std::uint16_t flags : kFlags) {
      // The number doubles as kind and level here, so unusual kinds meet unusual levels under each
      // flag set.
      sinkF = sinkF + db->damageTakenRate(n, n, flags, true) + db->damageDealtRate(n, 0, flags, false) +
              db->scaledHp(n, flags) + db->scaledAttack(n, flags) + db->scaledDefense(n, flags);
    }
  }
  for (std::int32_t difficulty : {-1, 0, 1, 2, 3, 4}) {
    for (const char* stage : stages) {
      const std::int32_t row = db->findBattleStageRow(difficulty, stage);
      // The search must return a usable row and not a negative miss. Row 0 is accepted even when
      // the table is empty, so a caller cannot take the result as proof that the row exists.
      require(row >= 0 && (row < db->rowCount() || row == 0));
    }
  }
  sink = sink + db->currentRow() + db->vsModeHp() + db->vsModeAttack() + db->vsModeDefense();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // All three files get the same bytes, and they must be registered before the first load step
  // asks for them.
  for (const char* path : {vask::HeroDB::kParameterPath, vask::StageList::kPath, vask::DifficultyDB::kPath}) {
    platform::file::addMemoryFile(path, data, size);
  }
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  // Each database is loaded fully before the next is created, and all three are ready before any
  // lookup starts.
  vask::HeroDB::createInstance();
  loadAll(*vask::HeroDB::getInstance(), *loader);
  vask::StageList::createInstance();
  loadAll(*vask::StageList::getInstance(), *loader);
  vask::DifficultyDB::createInstance();
  loadAll(*vask::DifficultyDB::getInstance(), *loader);

  // The bytes a database holds, through a handle of the same (shared)
  // file: every record it hands out lies inside them.
  ovn::DbBinaryFile heroFile;
  ovn::DbBinaryFile difficultyFile;
  // These loads only complete once the loader has run, so settle must come before blockOf takes
  // the address and size.
  heroFile.load(vask::HeroDB::kParameterPath);
  difficultyFile.load(vask::DifficultyDB::kPath);
  settle(*loader);
  heroLookups(blockOf(heroFile));
  // An empty block will do, since stageLookups does not use it.
  stageLookups(ovn::fuzz::BuiltBlock{});
  difficultyLookups(blockOf(difficultyFile));
  // The extra handles are released only after the lookups, whose blocks describe their bytes, and
  // before the loader is destroyed.
  heroFile.release(false);
  difficultyFile.release(false);

  // Databases are destroyed in reverse order of creation, then the loader and the error messages.
  // Clearing the memory files leaves no bytes behind for the next input.
  vask::DifficultyDB::destroyInstance();
  vask::StageList::destroyInstance();
  vask::HeroDB::destroyInstance();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
