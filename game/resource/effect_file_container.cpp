/*
 * Loads effect files for containers and plays them through the effect manager, with an optional
 * sound. A fill (table, list, names or JSON) allocates the entry block and gives each accepted
 * name a file from the list behind files_, so entries with the same name share one load and one
 * use count. Owners then poll update() until it returns false, because a play needs the data that
 * polling takes. Package plays all end in playPackage, while playEffectFile starts plain effects.
 * Releasing an entry gives up its use, and the last use destroys the file.
 */
#include "game/resource/effect_file_container.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/thread.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_package.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_actor.h"
#include "game/resource/effect_file_list.h"
#include "game/resource/effect_pool.h"

namespace vask {
namespace {

// Serialises the loads and releases of every effect file.
ovn::thread::Mutex& fileLock() {
  // Built on the first call, so it exists however early an effect file is made; C++ lets only one
  // thread build it.
  static ovn::thread::Mutex lock("EffectFileLock");
  return lock;
}

// Held from a play's effect manager call to its last draw-layer call.
ovn::thread::Mutex& playLock() {
  static ovn::thread::Mutex lock("EffectPlayLock");
  return lock;
}

constexpr std::int16_t kSlowDrawLayer = 16;
constexpr std::int16_t kLayer21 = 21;
constexpr std::int16_t kLayer22 = 22;
// Request flags a play ORs in, by play flag.
constexpr std::uint32_t kRequestBit4 = 4;
// Unlike the other two bits, this one is set by default: kPlayNoRequestBit8 leaves it out.
constexpr std::uint32_t kRequestBit8 = 8;
constexpr std::uint32_t kRequestBit16 = 16;

// Copies text into a buffer of capacity bytes, keeping at most capacity - 1
// characters.
void copyName(char* to, std::uint64_t capacity, const char* text, std::uint64_t length) {
  // One byte is kept for the NUL: with capacity 8, a length of 5 copies 5 bytes, and a length of 8
  // or more copies 7.
  const std::uint64_t kept = length < capacity ? length : capacity - 1;
  std::memcpy(to, text, kept);
  to[kept] = '\0';
}

// The handle is loading, or holds loaded data.
template <class Handle>
bool isBusy(const Handle& handle) {
  // READY alone is not enough: a handle that finished without data counts as free, so a failed
  // load can be started again and does not block the other kind.
  return handle.handle().isLoading() || (handle.handle().getState() == ovn::LOAD_STATE_READY && handle.data());
}

// Loads kind (the handle mine, with extension) unless other holds the other
// kind; the shared half of loadEffect and loadPackage. Every entry that asks
// counts as one user of the file, whatever becomes of its load: the file's
// creation counted the first. A later entry that starts a load (after an
// earlier one failed) counts too, so no entry's file goes while it still
// points at it.
template <class Mine, class Other>
bool loadKind(const char* name, const char* extension, Mine& mine, const Other& other,
              std::atomic<std::int32_t>& refCount, std::atomic<bool>& creatorCounted) {
  // The first caller finds false and adds nothing; three entries sharing a file take the count
  // through 1, 2 and 3. The exchange is one atomic step, so two threads cannot both pass as the
  // creator.
  if (creatorCounted.exchange(true)) refCount.fetch_add(1);
  if (isBusy(other)) {
    if (ovn::ErrorMessage::instance_) {
      char text[EffectFile::kNameCapacity + 64];
      std::snprintf(text, sizeof(text), "[EffectFileContainer]%s.%s can't add to container.", name, extension);
      ovn::ErrorMessage::instance_->add(text, false, false);
    }
    // False means only that the other kind holds the file. The caller has been counted all the
    // same, so its entry must still be released.
    return false;
  }
  // The busy test is made under the lock, so two entries that want the same file do not both start
  // its load; the second finds it busy and shares the first one's data.
  ovn::thread::ScopedLock hold(fileLock());
  if (!isBusy(mine)) {
    char path[ovn::Loader::kPathCapacity];
    const int length = std::snprintf(path, sizeof(path), "%s.%s", name, extension);
    // snprintf returns the length the whole path needs, so sizeof(path) or more means that it was
    // cut, and a negative value that it failed.
    if (length > 0 && static_cast<std::uint64_t>(length) < sizeof(path)) {
      mine.load(path);
      // The answer is dropped; the call is made for its polling, which takes the data if the file
      // has already finished.
      mine.isLoading();
    } else {
      // Cut, the path would name another file.
      ovn::ErrorMessage::reportLoadError(name);
    }
  }
  return true;
}

// One queue function for all containers, null until setSoundQueue is called. It is atomic because
// plays may read it while another thread sets it.
std::atomic<EffectFileContainer::SoundQueue> soundQueue{nullptr};

}  // namespace

// ---- EffectFile -----------------------------------------------------------------

EffectFile::EffectFile(const char* name) {
  if (name) copyName(name_, sizeof(name_), name, std::strlen(name));
  // Hashed from the stored copy, so the id belongs to name_ even when a long name was cut.
  nameId_ = ovn::crc32String(name_);
}

EffectFile::~EffectFile() { release(true); }

bool EffectFile::loadEffect() { return loadKind(name_, "eff", effect_, package_, refCount_, creatorCounted_); }

bool EffectFile::loadPackage() { return loadKind(name_, "efp", package_, effect_, refCount_, creatorCounted_); }

// Gives up one use and drops the data when no use is left; with force the data goes whatever the
// count. A true result to an unforced call tells the caller that the file has no user and may be
// destroyed.
bool EffectFile::release(bool force) {
  ovn::thread::ScopedLock hold(fileLock());
  std::int32_t left = refCount_.fetch_sub(1) - 1;
  // releaseEntry destroys a file after its last release, and the destructor then releases once
  // more: the count goes from 1 to 0 to -1 and is put back to 0 here.
  if (left < 0) {
    refCount_.store(0);
    left = 0;
  }
  if (left != 0 && !force) return false;
  // The last user went: whatever loaded goes with it (a failed or refused
  // load holds nothing).
  effect_.release();
  package_.release();
  return true;
}

// ---- EffectFileContainer -------------------------------------------------------------

EffectFileContainer::EffectFileContainer(ovn::SimpleVector<EffectFile*>* files) : files_(files) {}

EffectFileContainer::~EffectFileContainer() {
  for (std::uint32_t i = 0; i < count_; ++i) releaseEntry(entries_[i]);
  ovn::memory::release(entries_);
}

// Finds the file by name in the shared list instead of going through entry.file, so a file that is
// no longer listed is left alone. The entry keeps its name and id: findIndex still returns it, but
// a play on it fails for want of a file. A second release of the same entry does nothing, so no
// use is given up twice.
void EffectFileContainer::releaseEntry(Entry& entry) {
  if (!entry.file || !files_) return;
  entry.file = nullptr;
  // The entry's name is its file's name.
  for (std::uint32_t f = 0; f < files_->count(); ++f) {
    EffectFile* listed = (*files_)[f];
    if (listed->nameId() != entry.nameId || std::strcmp(listed->name(), entry.name) != 0) continue;
    if (listed->release(false)) {
      // getOrCreateFile built the file in a raw block, so it is destroyed and freed by hand. Its
      // pointer must leave the list as well, or the next search would read freed memory.
      listed->~EffectFile();
      ovn::memory::release(listed);
      files_->eraseAt(f);
    }
    return;
  }
}

// Releases the first entry of that name that still has a file, so a name listed twice needs two
// calls. True means that an entry was released, not that the file is gone, as other users may keep
// it. The text is compared too, because two names can share a CRC.
bool EffectFileContainer::releaseFile(const char* name) {
  if (!name) return false;
  const std::uint32_t id = ovn::crc32String(name);
  for (std::uint32_t i = 0; i < count_; ++i) {
    Entry& entry = entries_[i];
    if (!entry.file || entry.nameId != id || std::strcmp(entry.name, name) != 0) continue;
    releaseEntry(entry);
    return true;
  }
  return false;
}

// Refuses a long name, since a cut one would ask for another file. The NUL needs a byte: with
// capacity 32, 31 characters fit and 32 do not. On refusal the target is left unchanged.
bool EffectFileContainer::copyNameChecked(char* to, std::uint64_t capacity, const char* text,
                                          std::uint64_t length) {
  if (length < capacity) {
    copyName(to, capacity, text, length);
    return true;
  }
  if (ovn::ErrorMessage::instance_) {
    char notice[ovn::ErrorMessageEntry::kMaxLength + 1];
    std::snprintf(notice, sizeof(notice), "[EffectFileContainer]name too long: %.48s", text);
    ovn::ErrorMessage::instance_->add(notice, false, false);
  }
  return false;
}

// Makes the block that the fills write into. It is zeroed, so an entry that is never filled has no
// file, an empty name and id 0, and polling and releasing pass over it. When no block can be made,
// the container goes straight to the loaded state and the fill must stop.
bool EffectFileContainer::allocateEntries(std::int32_t count) {
  if (count > 0) {
    entries_ = static_cast<Entry*>(ovn::memory::allocateZeroed(static_cast<std::uint32_t>(count), sizeof(Entry),
                                                                "SimpleArray", 0));
  }
  if (!entries_) {
    state_ = kStateLoaded;
    return false;
  }
  count_ = static_cast<std::uint32_t>(count);
  return true;
}

// False means only that the name was refused; nothing in the entry has changed then, so it can
// take another name. An entry whose file could not be made, or whose load was refused, still
// counts as filled.
bool EffectFileContainer::fillEntry(Entry& entry, const char* name, std::uint64_t length, bool isPackage,
                                    bool slow) {
  if (!copyNameChecked(entry.name, sizeof(entry.name), name, length)) return false;
  entry.isPackage = isPackage ? 1 : 0;
  entry.slow = slow ? 1 : 0;
  entry.nameId = ovn::crc32String(entry.name);
  entry.file = getOrCreateFile(entry.name);
  if (entry.file) {
    if (isPackage) {
      entry.file->loadPackage();
    } else {
      entry.file->loadEffect();
    }
  }
  return true;
}

// The name ends at the first dot, but the kind comes from the text after the last one: "fire.eff"
// is the effect "fire", "a.b.eff" the effect "a". Anything else is a package, including "fire"
// without a dot and "fire.EFF", as the comparison is case-sensitive.
bool EffectFileContainer::fillEntryFromFileName(Entry& entry, const char* text) {
  const char* firstDot = std::strchr(text, '.');
  const char* lastDot = std::strrchr(text, '.');
  const bool isPackage = !(lastDot && std::strcmp(lastDot + 1, "eff") == 0);
  return fillEntry(entry, text, firstDot ? static_cast<std::uint64_t>(firstDot - text) : std::strlen(text), isPackage,
                   false);
}

void EffectFileContainer::loadFromTable(const char* tableName) {
  EffectPool* pool = EffectPool::getInstance();
  const std::uint8_t* table = pool && tableName ? pool->findTable(tableName) : nullptr;
  // Rows are read through their "effect" cells. A table without that column
  // has nothing to load, and its row count is not trusted: a record-layout
  // table's count is bounded by nothing in the file, yet would size the
  // entry block.
  const std::int32_t rows = pool && pool->hasEffectColumn(table) ? pool->getRowCount(table) : 0;
  if (rows <= 0) {
    state_ = kStateLoaded;
    return;
  }
  // Kept because queueSound looks the table up again by this name when a play wants its sound.
  copyNameChecked(name_, sizeof(name_), tableName, std::strlen(tableName));
  if (!allocateEntries(rows)) return;
  std::uint32_t next = 0;
  for (std::int32_t row = 0; row < rows; ++row) {
    const char* text = pool->getEffectName(table, row);
    // A row without text, or with text that begins with '/', takes no entry. Rows and entries can
    // therefore drift apart: if row 1 of 4 is skipped, row 2 fills entry 1 and entry 3 stays
    // empty. This is why a row must be found by name id and not by entry index.
    if (!text || text[0] == '/') continue;
    // Entries are packed from the front; a refused name leaves its entry
    // for the next row.
    if (fillEntryFromFileName(entries_[next], text)) ++next;
  }
  state_ = kStateFilesLoading;
}

void EffectFileContainer::loadFromList(const EffectFileList& list) {
  const std::int32_t items = list.count();
  if (items <= 0) {
    state_ = kStateLoaded;
    return;
  }
  if (list.name()[0]) copyNameChecked(name_, sizeof(name_), list.name(), std::strlen(list.name()));
  if (!allocateEntries(items)) return;
  for (std::int32_t i = 0; i < items; ++i) {
    // Entry i is always item i: a refused name leaves a hole instead of moving later items up, so
    // a list index is also a play index. This is the only fill that can mark an entry slow.
    fillEntry(entries_[i], list.itemName(i), list.itemNameLength(i), list.isPackage(i), list.isSlow(i));
  }
  state_ = kStateFilesLoading;
}

// Entries keep the index of their name, and a null name leaves its entry empty. The loaded state
// is set here for the case of null names, where allocateEntries is not reached.
void EffectFileContainer::loadFromNames(std::int32_t count, const char* const* names) {
  if (!names || !allocateEntries(count)) {
    state_ = kStateLoaded;
    return;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    if (names[i]) fillEntryFromFileName(entries_[i], names[i]);
  }
  state_ = kStateFilesLoading;
}

// Each array item should be an object with "effname" for a plain effect or "efpname" for a
// package; "effname" wins when both are there. An item of another shape leaves its entry empty, so
// the rest keep their array index.
void EffectFileContainer::loadFromJson(const ovn::JsonElement* list) {
  const ovn::JsonArray* items = list ? list->asArray() : nullptr;
  if (!items || !allocateEntries(static_cast<std::int32_t>(items->count()))) {
    state_ = kStateLoaded;
    return;
  }
  for (std::uint32_t i = 0; i < count_; ++i) {
    const ovn::JsonElement* item = items->getItem(i);
    if (!item || !item->asObject()) continue;
    const ovn::JsonElement* name = item->getMember("effname");
    const bool isPackage = name == nullptr;
    if (isPackage) name = item->getMember("efpname");
    if (!name) continue;
    const std::string_view text = name->getString();
    // The name is its text up to any NUL, as every other fill reads it.
    fillEntry(entries_[i], text.data(), std::strlen(text.data()), isPackage, false);
  }
  state_ = kStateFilesLoading;
}

// Only starts the load. The entries are made by update() once the list has arrived, so nothing can
// be found or played before that.
void EffectFileContainer::requestList(const char* path) {
  list_.load(path);
  state_ = kStateListLoading;
}

// Drives the loading one step and returns true while the owner must go on polling. Waiting for a
// list leads to waiting for its files, then to loaded; fills that start from names enter at the
// second step.
bool EffectFileContainer::update() {
  switch (state_) {
    case kStateFilesLoading:
      if (isAnyFileLoading()) return true;
      // Loaded means that nothing is pending, not that every file arrived: a file that failed
      // shows only when a play on it reports failure.
      state_ = kStateLoaded;
      return false;
    case kStateListLoading:
      if (list_.isLoading()) return true;
      // A list that failed to load, or without a root, fills nothing.
      loadFromJson(list_.root() ? list_.root()->getMember("effectlist") : nullptr);
      // True even if the list filled nothing: the state that loadFromJson set is read on the next
      // call, which polls the files or returns false.
      return true;
    case kStateLoaded:
    case kStateEmpty:
      return false;
    default:
      return true;
  }
}

bool EffectFileContainer::isAnyFileLoading() {
  bool loading = false;
  for (std::uint32_t i = 0; i < count_; ++i) {
    EffectFile* file = entries_[i].file;
    if (!file) continue;
    // Every entry is polled: polling takes the data of a finished file.
    loading |= entries_[i].isPackage ? file->package().isLoading() : file->effect().isLoading();
  }
  return loading;
}

// Returns the first entry with this id, so of two equal names the later one is reached only by
// index. The text is not compared, and released entries are still found.
std::int32_t EffectFileContainer::findIndex(std::uint32_t effectId) const {
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (entries_[i].nameId == effectId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

const char* EffectFileContainer::findName(std::uint32_t effectId) const {
  const std::int32_t index = findIndex(effectId);
  // The text lies in the entry block, so the pointer must not outlive the container.
  return index < 0 ? nullptr : entries_[index].name;
}

// Looks for the name in the shared list first, which is how entries come to use one load. The CRC
// rejects most other names cheaply, and strcmp keeps two names with an equal CRC apart. Null comes
// back without a list or when memory runs out.
EffectFile* EffectFileContainer::getOrCreateFile(const char* name) {
  if (!files_ || !name) return nullptr;
  const std::uint32_t id = ovn::crc32String(name);
  for (EffectFile* file : *files_) {
    if (file->nameId() == id && std::strcmp(file->name(), name) == 0) return file;
  }
  void* block = ovn::memory::allocate(sizeof(EffectFile), "EffectFileContainer", 0);
  if (!block) return nullptr;
  EffectFile* file = new (block) EffectFile(name);
  files_->push(file);
  return file;
}

bool EffectFileContainer::isLooping(std::int32_t index) const {
  // Takes a signed index so that the -1 of findIndex can be passed straight in. An empty entry, a
  // plain effect and a package that has not arrived also give false.
  if (index < 0 || static_cast<std::uint32_t>(index) >= count_ || !entries_[index].file) return false;
  const ovn::EfpPackage* package = entries_[index].file->package().data();
  return package && (package->loopStart > 0 || package->loopEnd > 0);
}

// A package has no end when one of its nodes has end frame 0 or when it loops. False may also mean
// that the package is not loaded, so ask after loading.
bool EffectFileContainer::isEndless(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= count_ || !entries_[index].file) return false;
  const ovn::EfpPackage* package = entries_[index].file->package().data();
  if (!package) return false;
  for (const ovn::EfpNode& node : package->nodes) {
    if (node.endFrame == 0) return true;
  }
  return isLooping(index);
}

// Puts a 16-bit serial in the upper half of the id: serial 1 gives 65536, serial 2 gives 131072.
// After 65535 the serial wraps to 0, which is skipped, so the id is never 0; with its low half
// clear it is never the failure value -1 either. When another thread takes the number first, the
// failed exchange reloads serial and the loop tries the next.
std::int32_t EffectFileContainer::makeInstanceId() {
  std::uint16_t serial = instanceSerial_.load();
  std::uint16_t next;
  do {
    next = static_cast<std::uint16_t>(serial + 1);
    if (next == 0) next = 1;
  } while (!instanceSerial_.compare_exchange_weak(serial, next));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(next) << 16);
}

std::int32_t EffectFileContainer::playWithOffset(std::uint32_t index, const void* owner, AnimatedModel* model,
                                                 const float position[4], const float rotation[4], float startValue,
                                                 std::int32_t id, std::uint32_t flags, float speed,
                                                 std::int32_t bankA, std::int32_t bankB) {
  return playPackage(index, owner, model, position, rotation, startValue, id, flags, speed, bankA, bankB, true);
}

std::int32_t EffectFileContainer::play(std::uint32_t index, const void* owner, AnimatedModel* model, std::int32_t id,
                                       std::uint32_t flags, float speed, std::int32_t bankA, std::int32_t bankB) {
  static constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  return playPackage(index, owner, model, kOrigin, kOrigin, 1.0f, id, flags, speed, bankA, bankB, false);
}

// The nodes follow the matrix, but a sound gets no position, since playPackage takes one only from
// a model or an offset.
std::int32_t EffectFileContainer::playWithMatrix(std::uint32_t index, const void* owner,
                                                 const ovn::math::Matrix4* matrix, std::int32_t id,
                                                 std::uint32_t flags, float speed, std::int32_t bankA,
                                                 std::int32_t bankB) {
  static constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  return playPackage(index, owner, nullptr, kOrigin, kOrigin, 1.0f, id, flags, speed, bankA, bankB, false, matrix);
}

std::int32_t EffectFileContainer::playSerial(std::uint32_t index, const void* owner, AnimatedModel* model,
                                             std::int32_t id, std::uint32_t flags, float speed, std::int32_t bankA,
                                             std::int32_t bankB) {
  // The flag also changes the failure value from -1 to 0.
  return play(index, owner, model, id, flags | kPlayReturnSerial, speed, bankA, bankB);
}

std::int32_t EffectFileContainer::playWithOffsetSerial(std::uint32_t index, const void* owner, AnimatedModel* model,
                                                       const float position[4], const float rotation[4],
                                                       float startValue, std::int32_t id, std::uint32_t flags,
                                                       float speed, std::int32_t bankA, std::int32_t bankB) {
  return playWithOffset(index, owner, model, position, rotation, startValue, id, flags | kPlayReturnSerial, speed,
                        bankA, bankB);
}

std::int32_t EffectFileContainer::playById(std::uint32_t effectId, const void* owner, AnimatedModel* model,
                                           std::int32_t id, std::uint32_t flags, float speed, std::int32_t bankA,
                                           std::int32_t bankB) {
  const std::int32_t index = findIndex(effectId);
  // An unknown id gives -1 whatever the flags are, because the play that would read them is not
  // reached.
  if (index < 0) return -1;
  return play(static_cast<std::uint32_t>(index), owner, model, id, flags, speed, bankA, bankB);
}

std::int32_t EffectFileContainer::playWithOffsetById(std::uint32_t effectId, const void* owner, AnimatedModel* model,
                                                     const float position[4], const float rotation[4],
                                                     float startValue, std::int32_t id, std::uint32_t flags,
                                                     float speed, std::int32_t bankA, std::int32_t bankB) {
  const std::int32_t index = findIndex(effectId);
  if (index < 0) return -1;
  return playWithOffset(static_cast<std::uint32_t>(index), owner, model, position, rotation, startValue, id, flags,
                        speed, bankA, bankB);
}

std::int32_t EffectFileContainer::playPackage(std::uint32_t index, const void* owner, const AnimatedModel* model,
                                              const float position[4],
                                              const float rotation[4], float startValue, std::int32_t id,
                                              std::uint32_t flags, float speed, std::int32_t bankA,
                                              std::int32_t bankB, bool withOffset, const ovn::math::Matrix4* follow) {
  const bool returnSerial = (flags & kPlayReturnSerial) != 0;
  // A negative index passed as unsigned is larger than any real count: -1 becomes 4294967295 and
  // is refused here.
  if (index >= count_) return returnSerial ? 0 : -1;
  if (id <= 0) id = makeInstanceId();
  const Entry& entry = entries_[index];
  EffectFile* file = entry.file;
  if (!file || (!file->package().data() && !file->effect().data())) return returnSerial ? 0 : -1;
  // Id callers get their id back although nothing was started, so the result does not prove that
  // an effect runs; playEffectFile is the entry for this kind.
  if (!file->package().data()) return returnSerial ? 0 : id;  // a plain effect is not played here

  std::uint32_t serial = 0;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (effects) {
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The effects' lock waits for the work item's turn at the generator:
    // taken first, before the lock held around it.
    ovn::randomTakeItemTurn();
    ovn::thread::ScopedLock hold(playLock());
    // The nodes follow the matrix, else the model (the world without
    // either), seen by camera 0.
    serial = effects->play(&file->package(), model, follow, position, rotation, startValue, kWhite, 1, owner, id,
                           (flags & kPlayOption) ? 1 : 0, -1, -1);
    // The request bits go by the serial that play returned, so they must follow it; layers and
    // speed go by owner and id.
    if (flags & kPlayRequestBit4) effects->setRequestCategory(serial, kRequestBit4);
    if (!(flags & kPlayNoRequestBit8)) effects->setRequestCategory(serial, kRequestBit8);
    if (flags & kPlayRequestBit16) effects->setRequestCategory(serial, kRequestBit16);
    // The last layer set wins; layer 22 belongs to the play with an offset,
    // where it also keeps flag 0x004 from setting 16.
    const bool layer22 = withOffset && (flags & kPlayLayer22);
    // With flags for 16 and 21 both set, 16 is written and then replaced by 21. A slow entry
    // played with an offset and the flag for 22 ends on 22.
    if (entry.slow || ((flags & kPlayLayer16) && !layer22)) effects->setDrawLayer(owner, id, kSlowDrawLayer);
    if (flags & kPlayLayer21) effects->setDrawLayer(owner, id, kLayer21);
    if (layer22) effects->setDrawLayer(owner, id, kLayer22);
  }
  if (effects) effects->setSpeed(owner, id, speed);
  // The sound does not depend on the effect manager: without one it is still queued, with serial
  // 0.
  if (flags & kPlaySound) {
    // At the model's translation (plus the offset), else at the offset
    // alone; a play at the origin without a model has no position.
    float at[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (model) {
      const ovn::math::Vector4& translation = model->worldMatrix().row[3];
      at[0] = translation.x;
      at[1] = translation.y;
      at[2] = translation.z;
    }
    // The offset is added along the world axes, not turned by the model: a model at (10, 0, 5)
    // with offset (1, 2, 0) sounds at (11, 2, 5).
    for (int i = 0; withOffset && i < 3; ++i) at[i] += position[i];
    // The array is a local, so the queue function may use the pointer only during the call.
    queueSound(entry, owner, id, serial, flags, model || withOffset ? at : nullptr, bankA, bankB);
  }
  return returnSerial ? static_cast<std::int32_t>(serial) : id;
}

// Starts a plain effect and returns its serial, or 0 when the entry holds a package, has no data
// or there is no manager. The id is passed on as given, none is made for 0, and no sound is
// queued: the two bank arguments are ignored.
std::uint32_t EffectFileContainer::playEffectFile(std::uint32_t index, const void* owner, const float matrix[16],
                                                  std::int32_t id, std::uint32_t flags, float speed, std::int32_t,
                                                  std::int32_t) {
  if (index >= count_ || !matrix) return 0;
  const Entry& entry = entries_[index];
  EffectFile* file = entry.file;
  if (!file || file->package().data() || !file->effect().data()) return 0;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return 0;
  std::uint32_t result = 0;
  {
    // The effects' lock waits for the work item's turn at the generator:
    // taken first, before the lock held around it.
    ovn::randomTakeItemTurn();
    ovn::thread::ScopedLock hold(playLock());
    ovn::thread::ScopedLock holdEffects(effects->lock());
    ovn::EffectEmitterSystem& emitters = effects->emitterSystem();
    // The switches belong to the emitter system that all plays share, so they are set and used
    // under one hold of the effects' lock. Each is written on or off every time, so nothing is
    // left over from the previous play.
    emitters.setSelectionSwitch(2, (flags & kPlayRequestBit4) != 0);
    emitters.setSelectionSwitch(3, (flags & kPlayNoRequestBit8) == 0);
    emitters.setSelectionSwitch(4, (flags & kPlayRequestBit16) != 0);
    // Attached to the given matrix (kind 6), whole, never detached.
    result = effects->playEffect(&file->effect(), -1, 6, matrix, nullptr, nullptr, 1.0f, nullptr, owner, id,
                                 (flags & kPlayOption) ? 1 : 0, 0, -1);
    if (entry.slow || (flags & kPlayLayer16)) effects->setDrawLayer(owner, id, kSlowDrawLayer);
    if (flags & kPlayLayer21) effects->setDrawLayer(owner, id, kLayer21);
  }
  effects->setSpeed(owner, id, speed);
  return result;
}

namespace {

const void* ownerOf(const EffectActor* actor) { return actor ? actor->effectOwner() : nullptr; }
// Without an actor both banks are -1, so a table sound that wants the actor's bank is dropped,
// while one with its own bank still plays.
std::int32_t soundEffectBankOf(const EffectActor* actor) { return actor ? actor->soundEffectBank() : -1; }
std::int32_t voiceBankOf(const EffectActor* actor) { return actor ? actor->voiceBank() : -1; }

}  // namespace

std::int32_t EffectFileContainer::playForActor(std::uint32_t index, const EffectActor* actor, AnimatedModel* model,
                                               std::int32_t id, std::uint32_t flags, float speed) {
  return play(index, ownerOf(actor), model, id, flags, speed, soundEffectBankOf(actor), voiceBankOf(actor));
}

std::int32_t EffectFileContainer::playWithOffsetForActor(std::uint32_t index, const EffectActor* actor,
                                                         AnimatedModel* model, const float position[4],
                                                         const float rotation[4], float startValue, std::int32_t id,
                                                         std::uint32_t flags, float speed) {
  return playWithOffset(index, ownerOf(actor), model, position, rotation, startValue, id, flags, speed,
                        soundEffectBankOf(actor), voiceBankOf(actor));
}

std::uint32_t EffectFileContainer::playEffectFileForActor(std::uint32_t index, const EffectActor* actor,
                                                          const float matrix[16], std::int32_t id,
                                                          std::uint32_t flags, float speed) {
  return playEffectFile(index, ownerOf(actor), matrix, id, flags, speed, soundEffectBankOf(actor), voiceBankOf(actor));
}

std::int32_t EffectFileContainer::playWithOffsetForActorSerial(std::uint32_t index, const EffectActor* actor,
                                                               AnimatedModel* model, const float position[4],
                                                               const float rotation[4], float startValue,
                                                               std::int32_t id, std::uint32_t flags, float speed) {
  return playWithOffsetForActor(index, actor, model, position, rotation, startValue, id, flags | kPlayReturnSerial,
                                speed);
}

// The instances go under owner while the sound banks come from another actor. It returns the
// serial, with 0 for failure, even if the caller did not set that flag.
std::int32_t EffectFileContainer::playWithOffsetForSoundActor(std::uint32_t index, const EffectActor* soundActor,
                                                              const void* owner, AnimatedModel* model,
                                                              const float position[4], const float rotation[4],
                                                              float startValue, std::int32_t id, std::uint32_t flags,
                                                              float speed) {
  return playWithOffset(index, owner, model, position, rotation, startValue, id, flags | kPlayReturnSerial, speed,
                        soundEffectBankOf(soundActor), voiceBankOf(soundActor));
}

void EffectFileContainer::setSoundQueue(SoundQueue queue) { soundQueue.store(queue); }

// Finds the sound in the table that carries the container's name, in the row of the entry's
// effect. A missing pool, row or cue name ends the call quietly, since an effect need not have a
// sound.
void EffectFileContainer::queueSound(const Entry& entry, const void* owner, std::int32_t id, std::uint32_t serial,
                                     std::uint32_t flags, const float position[4], std::int32_t bankA,
                                     std::int32_t bankB) const {
  EffectPool* pool = EffectPool::getInstance();
  if (!pool) return;
  const std::uint8_t* table = pool->findTable(name_);
  const std::int32_t row = pool->findEffectRow(table, entry.nameId);
  const char* cueName = row >= 0 ? pool->getSoundName(table, row) : nullptr;
  if (!cueName) return;
  bool noPosition = false;
  std::int32_t bank = pool->getSoundBank(table, row, noPosition);
  // A bank of 0 or more in the table is used as it is. With bankA 7 and bankB -1, a table value of
  // -1 becomes 7, and -2 becomes -1 and drops the sound.
  if (bank == -1) {
    bank = bankA;
  } else if (bank == -2) {
    bank = bankB;
  }
  if (bank < 0) return;
  if (noPosition || (flags & (kPlayLayer16 | kPlayLayer21))) flags |= kSoundNoPosition;
  // Read once, so the pointer tested is the pointer called even if setSoundQueue changes it in
  // between.
  const SoundQueue queue = soundQueue.load();
  if (!queue) {
    pool->noteNoSoundQueue(cueName);
    return;
  }
  queue(owner, id, static_cast<std::int32_t>(serial), pool->getSoundDelay(table, row), flags, position, bank,
        cueName);
}

}  // namespace vask
