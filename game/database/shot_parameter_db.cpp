/*
 * Loads the shot table and runs the pool of shot models built from it. The boot load reads the
 * file, gives each row a name id, registers a model type for rows that name a model file, then
 * makes and loads the models one type at a time. Shots afterwards reserve an entry by name id,
 * reach its model by model id and give it back, while updateRelease deletes marked entries. All of
 * it works on the file-level database and loadState. The model source has to be installed before
 * models are made, since an entry made without one never gets a model later.
 */
#include "game/database/shot_parameter_db.h"

#include <cstring>
#include <new>

#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

// Byte offsets of the text fields in a row, the same ones ShotData reads through text(): 208, for
// instance, is its 0xd0.
constexpr std::uint32_t kShotTexts[] = {0, 16, 208, 216, 224, 232, 256, 264, 296, 304, 312, 320, 328, 336, 360, 376};

// The boot load of the table, beside the database.
struct ShotLoadState {
  std::int32_t step = 0;  // 0 request, 1 reading, 2 next type, 3 loading a type, 4 finished
  std::int32_t typeIndex = 0;
  bool done = false;
  // The database keeps a pointer to this file after parse, so it stays loaded until shutdown.
  ovn::DbBinaryFile file;
  std::uint32_t typeId = 0;
};

ShotLoadState loadState;
ShotParameterDB database;

// The text after the last '.', or null without one.
const char* extensionOf(const char* path) {
  const char* dot = std::strrchr(path, '.');
  return dot ? dot + 1 : nullptr;
}

// The match is exact and case-sensitive: "a.mdl" has the extension "mdl", "a.MDL" has not.
bool hasExtension(const char* path, const char* extension) {
  const char* ext = extensionOf(path);
  return ext && std::strcmp(ext, extension) == 0;
}

}  // namespace

ShotParameterDB& ShotParameterDB::instance() { return database; }

ShotParameterDB::ShotParameterDB() {
  types_.setGrowth(2.0f);
  pool_.setGrowth(2.0f);
}

void ShotParameterDB::setModelSource(ShotModelSource* source) { database.source_ = source; }

// Skips 0 when the counter wraps, because 0 stands for no type: after 0xFFFFFFFF comes 1.
std::uint32_t ShotParameterDB::nextTypeId() {
  ++lastTypeId_;
  if (lastTypeId_ == 0) lastTypeId_ = 1;
  return lastTypeId_;
}

// Skips 0 in the same way; acquireShotModel answers 0 for no free model.
std::uint32_t ShotParameterDB::nextModelId() {
  ++lastModelId_;
  if (lastModelId_ == 0) lastModelId_ = 1;
  return lastModelId_;
}

void ShotParameterDB::freeNameIds() {
  if (nameIds_) ovn::memory::release(nameIds_);
  nameIds_ = nullptr;
  nameIdCount_ = 0;
  // The index goes with the array, as its row numbers are only meaningful for the name ids just
  // freed.
  rowOfNameId_.clear();
}

std::uint32_t ShotParameterDB::rowNameId(std::int32_t row) const {
  return row >= 0 && row < nameIdCount_ ? nameIds_[row] : 0;
}

// ---- boot load ----

void ShotParameterDB::resetLoadState() {
  // The file itself is not touched here; shutdown releases it separately.
  loadState.step = 0;
  loadState.typeIndex = 0;
  loadState.done = false;
  loadState.typeId = 0;
}

// Each call does one small step and returns. With two types, the first is made and polled over
// several calls, the call that finds it finished moves typeIndex on, and the next call makes the
// second.
bool ShotParameterDB::updateLoading() {
  ShotLoadState& s = loadState;
  ShotParameterDB& db = database;
  auto finish = [&] {
    s.step = 4;
    s.done = true;
    return false;
  };
  // Moves to the following type and answers true once the last one is passed.
  auto nextType = [&] {
    ++s.typeIndex;
    return s.typeIndex >= static_cast<std::int32_t>(db.types_.count());
  };
  if (s.done) return false;
  switch (s.step) {
    case 0:
      s.file.load(kPath, 1);
      s.step = 1;
      return true;
    case 1:
      if (s.file.isLoading()) return true;
      // Parsing and the first type share one call, by the fallthrough below.
      db.parse(s.file);
      s.step = 2;
      [[fallthrough]];
    case 2:
      if (s.typeIndex >= static_cast<std::int32_t>(db.types_.count())) return finish();
      // An id comes back even when the type's path was refused. Step 3 then finds no entries of
      // that type, so the load moves on instead of hanging.
      if (std::uint32_t id = db.createModelsAt(s.typeIndex)) {
        s.typeId = id;
        s.step = 3;
        return true;
      }
      if (nextType()) return finish();
      return true;
    case 3:
      if (updateModelLoading(s.typeId)) return true;
      if (nextType()) return finish();
      s.step = 2;
      return true;
    default:
      return false;
  }
}

void ShotParameterDB::shutdown() {
  // The table and file_ refer to the file, so they are dropped before it is released.
  clear();
  loadState.file.release(true);
  resetLoadState();
}

void ShotParameterDB::parse(const ovn::DbBinaryFile& file) {
  // Any models of an earlier parse are deleted: the lists are rebuilt.
  for (ShotModelEntry& entry : pool_) deleteEntry(entry);
  types_.clear();
  while (pool_.count()) pool_.eraseAt(pool_.count() - 1);
  file_ = &file;
  freeNameIds();
  table_ = DbRecordTable(file, file.findTable(ovn::crc32String("ShotData")), kRecordSize, kShotTexts,
                         static_cast<std::uint32_t>(sizeof(kShotTexts) / sizeof(kShotTexts[0])));
  const std::int32_t rows = table_.rows();
  if (rows > 0) {
    nameIds_ = static_cast<std::uint32_t*>(
        ovn::memory::allocate(sizeof(std::uint32_t) * static_cast<std::uint64_t>(rows), "DB_SHOT", 0));
    if (!nameIds_) {
      // Without name ids the table is dropped too, so that rowCount() and the table agree on 0
      // rows.
      table_ = DbRecordTable();
      return;
    }
    nameIdCount_ = rows;
  }
  // When the index cannot be built, shotIndex falls back to scanning nameIds_, so a failure here
  // costs speed, not results.
  const bool indexed = rowOfNameId_.reset(static_cast<std::uint32_t>(nameIdCount_), "DB_SHOT");
  for (std::int32_t row = 0; row < rows; ++row) {
    const char* name = table_.text(row, kName);
    nameIds_[row] = name ? ovn::crc32String(name) : 0;
    if (indexed) rowOfNameId_.add(nameIds_[row], row);
    // Only registers the type; updateLoading makes the models later. Two rows naming the same file
    // with counts 2 and 3 give two types and five entries, which shots share because they reserve
    // by the path's name id.
    registerTableModel(table_.text(row, kSecondModel), table_.i32(row, kModelCount));
  }
}

// The answer tells whether the path names a model file, not whether a type was added: a count of 0
// answers true and adds none.
bool ShotParameterDB::registerTableModel(const char* path, std::int32_t count) {
  if (!path || !(hasExtension(path, "mdl") || hasExtension(path, "chr"))) return false;
  // A file's count is kept to a sane pool size (a negative count makes none).
  if (count < 0) count = 0;
  // A stored count of 200 becomes 64.
  if (count > kMaxTableModels) count = kMaxTableModels;
  if (count != 0) {
    ShotModelType type;
    type.path.assignCStr(path);
    type.count = count;
    type.typeId = nextTypeId();
    types_.push(type);
  }
  return true;
}

std::uint32_t ShotParameterDB::createModelsAt(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(types_.count())) return 0;
  const ShotModelType& type = types_[static_cast<std::uint32_t>(index)];
  if (type.count == 0) return 0;
  const std::uint32_t id = type.typeId;
  createModels(id);
  return id;
}

bool ShotParameterDB::createModels(std::uint32_t typeId) {
  const ShotModelType* type = nullptr;
  for (const ShotModelType& t : types_) {
    if (t.typeId == typeId) {
      type = &t;
      break;
    }
  }
  if (!type) return false;
  // A type that already has entries is refused, so the pool cannot hold more than its count.
  for (const ShotModelEntry& entry : pool_) {
    if (entry.typeId == typeId) return false;
  }
  // The loaded path is the resolver's form, which must fit the loader's
  // path buffer; one that does not makes no models rather than a cut path
  // naming another file. Shots still find the models by the registered name.
  const char* registered = type->path.c_str();
  static_assert(kPathBuffer == ovn::Loader::kPathCapacity);
  char path[kPathBuffer];
  if (!registered || !ovn::Loader::resolvePath(path, registered)) return false;
  // Taken from the registered path, not the resolved one, because that is the id shots ask for.
  const std::uint32_t nameId = ovn::crc32String(registered);
  const bool chr = hasExtension(path, "chr");
  const std::uint32_t flags = chr ? kChrFlags : kModelFlags;
  const ShotModelType copy = *type;
  // Reserved on first use: the heaps do not exist before main.
  if (pool_.capacity() == 0) pool_.reserve(kPoolReserve);
  for (std::int32_t i = 0; i < copy.count; ++i) {
    ShotModelEntry entry;
    entry.path.assignCStr(path);
    entry.nameId = nameId;
    entry.typeId = typeId;
    entry.modelId = nextModelId();
    entry.owner = copy.owner;
    entry.model = source_ ? source_->createModel(flags, "SHOTMDL") : nullptr;
    pool_.push(entry);
    // The load starts on the pool's own element, since startLoad writes the handle and state into
    // it and the local entry is gone after this pass.
    startLoad(pool_[pool_.count() - 1], chr);
  }
  return true;
}

// A model exists only if a source made it, so the first branch also covers the case without a
// source.
void ShotParameterDB::startLoad(ShotModelEntry& entry, bool chr) {
  if (!entry.model) {
    // State 5 makes updateModelLoading pass over the entry, so a type without models still
    // finishes.
    entry.loadState = 5;
  } else if (chr) {
    entry.chr = source_->startChr(entry.path.c_str());
    entry.loadState = 1;
  } else {
    source_->loadModel(entry.model, entry.path.c_str());
    entry.loadState = 2;
  }
}

// Both pointers are nulled, so a second call on the same entry deletes nothing twice.
void ShotParameterDB::deleteEntry(ShotModelEntry& entry) {
  if (entry.model && source_) source_->deleteModel(entry.model);
  if (entry.chr && source_) source_->deleteChr(entry.chr);
  entry.model = nullptr;
  entry.chr = nullptr;
}

// ---- the pool ----

std::uint32_t ShotParameterDB::registerModelType(const void* owner, const char* path, std::int32_t count) {
  ShotParameterDB& db = database;
  if (!path) return 0;
  ShotModelType type;
  type.path.assignCStr(path);
  // The kMaxTableModels limit is for counts read from the table; here only a negative count is
  // changed.
  type.count = count < 0 ? 0 : count;
  type.typeId = db.nextTypeId();
  type.owner = owner;
  const std::uint32_t id = type.typeId;
  // Pushed first because createModels looks the type up by id in this list. The id is returned
  // even if no models were made, and updateModelLoading then answers false at once.
  db.types_.push(type);
  db.createModels(id);
  return id;
}

// Advances the first unfinished entry of the type by at most one state per call and answers true;
// false means every entry has reached state 5. An ".mdl" entry goes from 2 to 5, a ".chr" entry
// with motions through 1, 2, 3, 4 and 5.
bool ShotParameterDB::updateModelLoading(std::uint32_t typeId) {
  ShotParameterDB& db = database;
  ShotModelSource* source = db.source_;
  for (ShotModelEntry& entry : db.pool_) {
    if (entry.typeId != typeId || entry.loadState == 5) continue;
    ShotChrDefinition definition;
    switch (entry.loadState) {
      case 1:
        if (entry.chr && source->isChrLoading(entry.chr)) break;
        // A missing or failed definition ends the entry's load, so one bad file does not hold up
        // the rest of its type.
        if (!entry.chr || !source->chrDefinition(entry.chr, definition) || !definition.modelPath) {
          entry.loadState = 5;
          break;
        }
        source->loadModel(entry.model, definition.modelPath);
        entry.loadState = 2;
        break;
      case 2:
        if (source->updateModel(entry.model)) break;
        // Motions wait until the model has finished loading. An entry without a character handle,
        // or with an empty motion list, is done here.
        entry.loadState =
            entry.chr && source->chrDefinition(entry.chr, definition) && definition.motionCount > 0 ? 3 : 5;
        break;
      case 3:
        if (entry.chr && source->chrDefinition(entry.chr, definition)) {
          // Only the even entries are files: a motionCount of 6 loads entries 0, 2 and 4 into
          // slots 0, 1 and 2. A null path leaves its slot alone.
          for (std::int32_t k = 0; k < definition.motionCount; k += 2) {
            if (const char* motion = source->chrMotion(entry.chr, k)) source->loadMotion(entry.model, k / 2, motion);
          }
        }
        entry.loadState = 4;
        break;
      case 4:
        if (!source->isMotionLoading(entry.model)) entry.loadState = 5;
        break;
      default:
        break;
    }
    // Also true when the entry has just finished; the next call goes on to the next one.
    return true;
  }
  return false;
}

void ShotParameterDB::releaseTypeModels(std::uint32_t typeId) {
  for (ShotModelEntry& entry : database.pool_) {
    // An entry already counting is left alone, so a second mark does not restart its countdown.
    if (entry.typeId == typeId && entry.releaseCounter == 0) entry.releaseCounter = 1;
  }
}

void ShotParameterDB::releaseOwnedTypes() {
  ShotParameterDB& db = database;
  for (std::uint32_t t = 0; t < db.types_.count();) {
    if (!db.types_[t].owner) {
      ++t;
      continue;
    }
    // Entries carry their own type id and owner, so they can count down after their type is
    // erased. The index stays put after an erase, as another type may now stand there.
    releaseTypeModels(db.types_[t].typeId);
    db.types_.eraseAt(t);
  }
}

void ShotParameterDB::updateRelease(float) {
  ShotParameterDB& db = database;
  for (std::uint32_t i = 0; i < db.pool_.count();) {
    ShotModelEntry& entry = db.pool_[i];
    if (entry.releaseCounter == 0) {
      ++i;
      continue;
    }
    // Counted down to the fifth frame after the mark; a model a shot still
    // holds waits there until it is given back.
    if (entry.releaseCounter <= 5) ++entry.releaseCounter;
    // Marked at 1, the counter reaches 6 on the fifth call and the entry is deleted then. It stops
    // at 6, so however long a shot holds the model the 8-bit counter cannot overflow.
    if (entry.releaseCounter <= 5 || entry.inUse) {
      ++i;
      continue;
    }
    db.deleteEntry(entry);
    db.pool_.eraseAt(i);
  }
}

// The id counters and the model source are kept, so new models do not take up the ids handed out
// before the clear until the counter wraps.
void ShotParameterDB::clear() {
  ShotParameterDB& db = database;
  for (ShotModelEntry& entry : db.pool_) db.deleteEntry(entry);
  db.pool_.clear();
  db.types_.clear();
  db.freeNameIds();
  db.table_ = DbRecordTable();
  db.file_ = nullptr;
}

std::uint32_t acquireShotModel(const void* owner, std::uint32_t nameId) {
  ovn::SimpleVector<ShotModelEntry>& pool = database.pool_;
  for (int pass = 0; pass < 2; ++pass) {
    const void* wanted = pass == 0 ? owner : nullptr;
    if (pass == 1 && owner == nullptr) break;  // the first pass already took ownerless ones
    for (ShotModelEntry& entry : pool) {
      // An actor gets its own models first, then ownerless ones, never another owner's. Entries
      // marked for release are passed over, so their use can only end.
      if (entry.owner == wanted && entry.nameId == nameId && !entry.inUse && entry.releaseCounter == 0) {
        entry.inUse = true;
        return entry.modelId;
      }
    }
  }
  return 0;
}

void releaseShotModel(std::uint32_t modelId) {
  if (modelId == 0) return;
  for (ShotModelEntry& entry : database.pool_) {
    if (entry.modelId == modelId) {
      // Marked entries are given back here too, which is what lets updateRelease delete them.
      entry.inUse = false;
      return;
    }
  }
}

AnimatedModel* shotModel(std::uint32_t modelId) {
  if (modelId == 0) return nullptr;
  for (ShotModelEntry& entry : database.pool_) {
    // A shot that still holds its id gets null as soon as the model is marked, so the result has
    // to be tested on each use.
    if (entry.modelId == modelId) return entry.releaseCounter == 0 ? entry.model : nullptr;
  }
  return nullptr;
}

// ---- rows ----

ShotData shotParameter(std::int32_t index) { return ShotData(&database.table_, index); }

std::int32_t shotIndex(std::uint32_t nameId) {
  const ShotParameterDB& db = database;
  // Both ways give the first row of a repeated name, and -1 for an unknown one.
  if (db.rowOfNameId_.ready()) return db.rowOfNameId_.find(nameId);
  for (std::int32_t row = 0; row < db.nameIdCount_; ++row) {
    if (db.nameIds_[row] == nameId) return row;
  }
  return -1;
}

std::int32_t shotIndexByName(const char* name) { return name ? shotIndex(ovn::crc32String(name)) : -1; }

// An unknown id passes on as row -1, which gives a ShotData that tests false.
ShotData shotParameterByNameId(std::uint32_t nameId) { return shotParameter(shotIndex(nameId)); }

ShotData shotParameterByName(const char* name) { return name ? shotParameterByNameId(ovn::crc32String(name)) : ShotData(); }

const char* shotName(std::uint32_t nameId) {
  const std::int32_t row = shotIndex(nameId);
  return shotParameter(row).name();
}

}  // namespace vask
