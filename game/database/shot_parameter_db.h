#pragma once
// ShotParameterDB: the shot table ("ShotData" of shot_parameter.bin, record
// layout, 384-byte rows, kept loaded) and the pool of ready-loaded shot
// models.
//
// The pool holds model types (a path, a model count, a type id and an owner;
// ownerless types come from the table at boot, owned ones from actors whose
// character definitions list extra shot models) and one entry per pooled
// model. Shots reserve a free model by the name id of its path and give it
// back; an owner's types are marked for release and their models deleted
// five frames later, never while a shot still holds one.
//
// Models are made and loaded through a ShotModelSource (the game installs
// the one of shot_model_source.h at boot): without one the entries hold no
// model and count as loaded (state 5) at once. Model paths go through the
// loader's path resolver before they load; the name id shots reserve by is
// that of the path as registered.
//
// Threads: everything runs on the thread that walks the task tree; the file
// and the models load on the loader's threads and are only polled here.

#include <cstdint>

#include "engine/core/id_index.h"
#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"
#include "game/database/shot_data.h"

namespace vask {

class AnimatedModel;
class LH_Chr;

// What the pool reads of a loaded character definition: its model path and
// the length of its motion list (texts in pairs: entry 2k is the file of
// motion slot k; ShotModelSource::chrMotion reads them).
struct ShotChrDefinition {
  const char* modelPath = nullptr;
  std::int32_t motionCount = 0;
};

// How the pool makes, loads and deletes its models and character handles.
class ShotModelSource {
public:
  virtual ~ShotModelSource() = default;
  // A model built with flags, allocated under tag; null when none is made.
  virtual AnimatedModel* createModel(std::uint32_t flags, const char* tag) = 0;
  virtual void deleteModel(AnimatedModel* model) = 0;
  virtual void loadModel(AnimatedModel* model, const char* path) = 0;
  // True while the model, its resources or a motion slot still load.
  virtual bool updateModel(AnimatedModel* model) = 0;
  virtual void loadMotion(AnimatedModel* model, std::int32_t slot, const char* path) = 0;
  virtual bool isMotionLoading(AnimatedModel* model) = 0;
  // A character handle whose load of path has started; null when none.
  virtual LH_Chr* startChr(const char* path) = 0;
  virtual bool isChrLoading(LH_Chr* chr) = 0;
  // False when the definition is missing, failed or not parsed.
  virtual bool chrDefinition(LH_Chr* chr, ShotChrDefinition& out) = 0;
  // Entry of the loaded definition's motion list; null outside
  // 0..motionCount-1 or without a definition.
  virtual const char* chrMotion(LH_Chr* chr, std::int32_t entry) = 0;
  virtual void deleteChr(LH_Chr* chr) = 0;
};

struct ShotModelType {
  ovn::SimpleString path;
  std::int32_t count = 0;
  std::uint32_t typeId = 0;
  const void* owner = nullptr;  // compared by identity; null for table types
};

struct ShotModelEntry {
  ovn::SimpleString path;    // as loaded: through the loader's path resolver
  std::uint32_t nameId = 0;  // crc32String of the type's path as registered
  bool inUse = false;
  std::uint32_t typeId = 0;
  std::uint32_t modelId = 0;
  const void* owner = nullptr;
  AnimatedModel* model = nullptr;  // owned
  LH_Chr* chr = nullptr;           // owned; null for ".mdl" paths
  std::int32_t loadState = 0;      // 1 definition, 2 model, 3 motions, 4 motions loading, 5 done
  std::int8_t releaseCounter = 0;  // 0 while live
};

class ShotParameterDB {
public:
  static constexpr const char* kPath = "resource/common/database/shot/shot_parameter.bin";
  static constexpr std::uint32_t kRecordSize = 384;
  // Row fields the pool reads (the shots read rows through ShotData).
  static constexpr std::uint32_t kName = 0;
  static constexpr std::uint32_t kModelCount = 52;
  static constexpr std::uint32_t kSecondModel = 264;
  // Model counts read from the table are kept inside 0..kMaxTableModels.
  static constexpr std::int32_t kMaxTableModels = 64;
  // Paths of this many characters or more (after the path resolver) are
  // refused.
  static constexpr std::uint32_t kPathBuffer = 256;
  static constexpr std::uint32_t kChrFlags = 0x202;
  static constexpr std::uint32_t kModelFlags = 1;

  // The one instance, built at program start.
  static ShotParameterDB& instance();

  // The boot load step: true while busy, false once finished.
  static bool updateLoading();
  // Back to step 0 (the boot's start action and the shutdown).
  static void resetLoadState();
  // The shutdown: clears the database, releases the file, resets the load.
  static void shutdown();

  static std::uint32_t registerModelType(const void* owner, const char* path, std::int32_t count);
  static bool updateModelLoading(std::uint32_t typeId);
  static void releaseTypeModels(std::uint32_t typeId);
  static void releaseOwnedTypes();
  static void updateRelease(float frameTime);
  // Deletes every pooled model and handle, empties both lists and frees the
  // name ids.
  static void clear();

  // Installs the maker of models (null: entries hold no model).
  static void setModelSource(ShotModelSource* source);

  const DbRecordTable& table() const { return table_; }
  const ovn::SimpleVector<ShotModelType>& types() const { return types_; }
  const ovn::SimpleVector<ShotModelEntry>& pool() const { return pool_; }
  std::int32_t rowCount() const { return nameIdCount_; }
  std::uint32_t rowNameId(std::int32_t row) const;
  // The id counters; tests set them to check the wrap past 0xFFFFFFFF.
  void setLastIds(std::uint32_t modelId, std::uint32_t typeId) {
    lastModelId_ = modelId;
    lastTypeId_ = typeId;
  }

  static constexpr std::uint32_t kPoolReserve = 256;

  ShotParameterDB();
  // The shutdown clears it first: the heaps end before static objects.
  ~ShotParameterDB() = default;
  ShotParameterDB(const ShotParameterDB&) = delete;
  ShotParameterDB& operator=(const ShotParameterDB&) = delete;

private:
  friend ShotData shotParameter(std::int32_t index);
  friend std::int32_t shotIndex(std::uint32_t nameId);
  friend std::uint32_t acquireShotModel(const void* owner, std::uint32_t nameId);
  friend void releaseShotModel(std::uint32_t modelId);
  friend AnimatedModel* shotModel(std::uint32_t modelId);

  void parse(const ovn::DbBinaryFile& file);
  bool registerTableModel(const char* path, std::int32_t count);
  std::uint32_t createModelsAt(std::int32_t index);
  bool createModels(std::uint32_t typeId);
  void startLoad(ShotModelEntry& entry, bool chr);
  void deleteEntry(ShotModelEntry& entry);
  void freeNameIds();
  std::uint32_t nextTypeId();
  std::uint32_t nextModelId();

  ovn::SimpleVector<ShotModelType> types_;
  ovn::SimpleVector<ShotModelEntry> pool_;
  const ovn::DbBinaryFile* file_ = nullptr;
  std::uint32_t* nameIds_ = nullptr;  // tag "DB_SHOT"
  std::int32_t nameIdCount_ = 0;
  ovn::IdIndex rowOfNameId_;  // the first row of each name id, built with nameIds_
  DbRecordTable table_;
  std::uint32_t lastModelId_ = 0;
  std::uint32_t lastTypeId_ = 0;
  ShotModelSource* source_ = nullptr;
};

// Rows (first match of a name wins): no row (false) or -1 without a table
// or outside it.
ShotData shotParameter(std::int32_t index);
ShotData shotParameterByNameId(std::uint32_t nameId);
ShotData shotParameterByName(const char* name);
const char* shotName(std::uint32_t nameId);
std::int32_t shotIndex(std::uint32_t nameId);
std::int32_t shotIndexByName(const char* name);

// Reserves a free pooled model of nameId, an owner's own before an
// ownerless one; its model id, or 0 when none is free.
std::uint32_t acquireShotModel(const void* owner, std::uint32_t nameId);
void releaseShotModel(std::uint32_t modelId);
// Null for 0, an unknown id and a model marked for release.
AnimatedModel* shotModel(std::uint32_t modelId);

}  // namespace vask
