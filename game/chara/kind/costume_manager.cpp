/*
 * Registers costumes, completes them with model file names and answers lookups by costume id or by
 * character. addEntry appends to entries_ and records the position in two indexes, which the
 * lookups use when ready and replace by a scan when not. Two loaders advance one step per call:
 * registerContents queues packages and loads their texts, while stepModelScan reads one character
 * definition at a time and stores its names through addModelName. The scan visits the registered
 * entries in order, and mapModelName finds names only for costumes it has completed.
 */
#include "game/chara/kind/costume_manager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/text_database_system.h"
#include "game/resource/add_content_manager.h"
#include "game/resource/chr_loader.h"

namespace vask {
namespace {

CostumeManager* costumeManagerInstance = nullptr;
CostumeManager::VoiceCueSource voiceCueSource = nullptr;

void notice(const char* what, const char* text) {
  if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
    errors->addFormat("[CostumeManager]%s cut: %.64s", what, text);
  }
}

// A text field whose end is missing is cut at its last byte.
template <std::size_t N>
void terminate(char (&field)[N], const char* what) {
  // memchr stays within the N bytes even when the field has no end. A 32-byte field without a zero
  // byte loses its last byte and keeps 31 characters.
  if (std::memchr(field, '\0', N)) return;
  field[N - 1] = '\0';
  notice(what, field);
}

// The text after the last directory separator.
const char* fileNameOf(const char* path) {
  // The result points into path and lives no longer than it. "a/b/c.bin" gives "c.bin", a path
  // without a separator is returned whole, and one that ends in a separator gives an empty text.
  const char* name = path;
  for (const char* c = path; *c; ++c) {
    if (*c == '/' || *c == '\\') name = c + 1;
  }
  return name;
}

// The unlock-kind table; null for a kind without a text.
const char* unlockKindText(std::int32_t kind) {
  // The position is the UnlockKind value, so the null at 3 must stay to keep "STAGE" at 4. The
  // empty text at 5 is a kind that can match; null is not.
  static constexpr const char* kKindTexts[] = {"-", "TARVISDATA", "KIZUNA", nullptr, "STAGE", ""};
  if (kind < 0 || kind >= static_cast<std::int32_t>(sizeof kKindTexts / sizeof kKindTexts[0])) return nullptr;
  return kKindTexts[kind];
}

}  // namespace

CostumeManager* CostumeManager::createInstance() {
  if (costumeManagerInstance) return costumeManagerInstance;
  void* block = ovn::memory::allocate(sizeof(CostumeManager), "COSTUME_MAN", 0);
  if (block) costumeManagerInstance = new (block) CostumeManager();
  return costumeManagerInstance;
}

void CostumeManager::destroyInstance() {
  CostumeManager* manager = costumeManagerInstance;
  if (!manager) return;
  costumeManagerInstance = nullptr;
  manager->~CostumeManager();
  ovn::memory::release(manager);
}

CostumeManager* CostumeManager::getInstance() { return costumeManagerInstance; }

CostumeManager::CostumeManager() {
  entries_.setGrowth(2.0f);
  entries_.reserve(8);
}

CostumeManager::~CostumeManager() {
  // A scan may be left while a definition is still held. The object was built by placement new in
  // allocated memory, so destroying it and releasing the block are separate steps.
  if (chrHandle_) {
    chrHandle_->~LH_Chr();
    ovn::memory::release(chrHandle_);
  }
}

bool CostumeManager::registerPackage(const char* folder, std::int32_t number) {
  if (!folder || number < 0) return false;
  Package package;
  // snprintf returns the length it wanted to write. The table name has 15 characters, so a folder
  // of 239 gives 255 and fits with its end; one of 240 gives 256 and is refused.
  const int written = std::snprintf(package.table, sizeof package.table, "%s/%s", folder, kPackageTable);
  // A cut path would name another file.
  if (written < 0 || static_cast<std::size_t>(written) >= sizeof package.table) return false;
  package.number = number;
  packages_.push(package);
  return true;
}

std::int32_t CostumeManager::getPackageNumberAt(std::int32_t index) const {
  return index >= 0 && index < getPackageCount() ? packages_[static_cast<std::uint32_t>(index)].number : -1;
}

bool CostumeManager::stepPackageLoad() {
  // packageIndex_ is not reset at the end, so a package registered later is picked up by the next
  // call without loading the earlier ones again.
  if (packageIndex_ >= getPackageCount()) return false;
  const Package& package = packages_[static_cast<std::uint32_t>(packageIndex_)];
  switch (packageStep_) {
    case 0:
      packageTable_.load(package.table);
      packageStep_ = 1;
      return true;
    case 1:
      if (!packageTable_.isLoading()) packageStep_ = 2;
      return true;
    default: {
      ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
      // A false answer means the texts are not finished: the step stays at 2 and the same call is
      // repeated next time. The table is therefore released only afterwards. Without a text
      // database the package is passed over.
      if (texts && !texts->loadDlcText(&packageTable_, package.number)) return true;
      packageTable_.release(false);
      packageStep_ = 0;
      ++packageIndex_;
      return packageIndex_ < getPackageCount();
    }
  }
}

bool CostumeManager::registerContents() {
  // State 0 repeats until the list has loaded, then registers every available content in one call.
  // It returns true even if nothing was queued; the package loader first runs on the following
  // call.
  if (contentState_ == 0) {
    AddContentManager* contents = AddContentManager::getInstance();
    if (!contents) {
      contentState_ = 2;
      return false;
    }
    if (contents->isLoading()) return true;
    contents->parse();
    const std::int32_t firstOfKindOne = AddContentManager::getFirstIndexOfKind(1);
    for (std::int32_t i = 0; i < contents->getContentCount(); ++i) {
      // The refresh comes first so that isAvailable and getPath answer from the refreshed state.
      contents->refresh(i);
      char folder[256];
      if (!contents->isAvailable(i) || !contents->getPath(i, folder, sizeof folder)) continue;
      // With the first index of kind 1 at 3, content 5 gets number 2. Content 1 lies before it, so
      // its number comes from its cell instead.
      std::int32_t number = i - firstOfKindOne;
      if (i < firstOfKindOne) {
        // The value is the content's 8-byte cell: an integer cell holds
        // its type in the low word and the number in the high one.
        const auto cell = static_cast<std::uint64_t>(contents->getValue(i));
        if (static_cast<std::int32_t>(cell & 0xFFFFFFFFu) != ovn::kDbCellInt) {
          if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
            errors->addFormat("[CostumeManager]content %d (%.64s): its value is no package number", i, folder);
          }
          continue;
        }
        // A high word of 7 gives package 7. The cast can also give a negative number, which
        // registerPackage refuses and the notice below reports.
        number = static_cast<std::int32_t>(cell >> 32);
      }
      if (!registerPackage(folder, number) && ovn::ErrorMessage::instance_) {
        ovn::ErrorMessage::instance_->addFormat("[CostumeManager]content %d (%.64s): package %d not registered", i,
                                                folder, number);
      }
    }
    contentState_ = 1;
    return true;
  }
  // When the loader has nothing left, control falls through to state 2, from which each further
  // call answers false at once.
  if (contentState_ == 1 && stepPackageLoad()) return true;
  contentState_ = 2;
  return false;
}

// The lookup is kept outside the object, so it can be installed before createInstance and is still
// there after destroyInstance.
void CostumeManager::setVoiceCueSource(VoiceCueSource source) { voiceCueSource = source; }

void CostumeManager::addEntry(std::int32_t charaId, const CostumeEntry& entry) {
  // The texts are fixed fields: a text that fills its field is cut at its
  // last byte, so that every reader finds its end.
  CostumeEntry copy = entry;
  terminate(copy.chrPath, "chrPath");
  terminate(copy.nameTextId, "nameTextId");
  terminate(copy.descTextId, "descTextId");
  terminate(copy.idText, "idText");
  terminate(copy.unlockKind, "unlockKind");
  terminate(copy.unlockParam, "unlockParam");
  // Hashed only after terminate, since crc32String needs the text's end; the id of a text that was
  // cut is thus the id of its cut form.
  copy.id = ovn::crc32String(copy.idText);
  // The id 0 (an empty id text) matches no lookup: such a costume could
  // only be listed, never chosen.
  if (copy.id == 0 || findEntry(copy.id)) return;
  copy.charaId = charaId;
  entries_.push(copy);
  // The indexes store positions, not addresses, so they stay right if the vector moves its
  // storage. They rely on entries_ being only appended to: removing or reordering entries would
  // make them point at the wrong costumes.
  const auto position = static_cast<std::int32_t>(entries_.count() - 1);
  idIndex_.append(copy.id, position, "CostumeIndex");
  // Only default costumes enter; the first of a character keeps its place.
  if (copy.flags & kFlagDefault) defaultIndex_.append(static_cast<std::uint32_t>(charaId), position, "CostumeIndex");
}

void CostumeManager::beginModelScan() {
  scanStep_ = 0;
  scanIndex_ = 0;
}

bool CostumeManager::stepModelScan() {
  const std::int32_t count = static_cast<std::int32_t>(entries_.count());
  if (scanStep_ == 0) {
    const std::uint32_t id = getCostumeIdAt(scanIndex_);
    scanId_ = id;
    // Past the last costume (an empty registry) there is nothing to load.
    if (id == 0) return false;
    // findEntry cannot miss here, because the id was just read from a registered entry. A costume
    // that has names already still uses up one call.
    if (findEntry(id)->modelNames.count() > 0) {
      ++scanIndex_;
      return scanIndex_ < count;
    }
    startChrLoad();
    scanStep_ = 1;
    return true;
  }
  // If startChrLoad could not create a handle, pollChrLoad answers true at once: the costume stays
  // without names and the scan goes on instead of waiting forever.
  if (!pollChrLoad()) return true;
  ++scanIndex_;
  scanStep_ = 0;
  return scanIndex_ < count;
}

void CostumeManager::startChrLoad() {
  const CostumeEntry* entry = findEntry(scanId_);
  // Only one definition is held at a time; replacing a live handle here would leak it.
  if (!entry || chrHandle_) return;
  void* block = ovn::memory::allocate(sizeof(LH_Chr), "ChrLoader", 0);
  if (!block) return;
  chrHandle_ = new (block) LH_Chr();
  chrHandle_->load(entry->chrPath, 1);
}

bool CostumeManager::pollChrLoad() {
  if (!chrHandle_) return true;
  if (chrHandle_->isLoading()) return false;
  if (const ChrData* chr = chrHandle_->record()) {
    // A path that ends in a separator names no file: left out like an
    // empty one.
    const auto add = [this](std::int32_t modelId, const std::string& path) {
      const char* name = fileNameOf(path.c_str());
      if (*name) addModelName(scanId_, modelId, name);
    };
    add(-1, chr->modelPath);
    for (const ChrAttachment& attachment : chr->attachments) add(attachment.id, attachment.modelPath);
  }
  // addModelName has copied the names into the entry by now, so the record they came from can go.
  chrHandle_->~LH_Chr();
  ovn::memory::release(chrHandle_);
  chrHandle_ = nullptr;
  return true;
}

void CostumeManager::addModelName(std::uint32_t id, std::int32_t modelId, const char* name) {
  // The cast only removes the const that findEntry adds for its callers; the entry belongs to this
  // object, which is not const here.
  CostumeEntry* entry = const_cast<CostumeEntry*>(findEntry(id));
  if (!entry || !name) return;
  CostumeModelName item;
  item.id = modelId;
  // A name of 64 characters returns 64, so 63 are kept and the notice is given. The hash below is
  // taken from the kept text, not from the full name.
  if (std::snprintf(item.name, sizeof item.name, "%s", name) >= static_cast<int>(sizeof item.name)) {
    notice("model name", name);
  }
  item.nameHash = ovn::crc32String(item.name);
  entry->modelNames.push(item);
}

const CostumeEntry* CostumeManager::findEntry(std::uint32_t id) const {
  if (id == 0) return nullptr;
  // Both ways give the same entry, since addEntry keeps ids unique. The pointer leads into
  // entries_, so it should not be held across addEntry, whose push may move the storage.
  if (idIndex_.ready()) {
    const std::int32_t at = idIndex_.find(id);
    return at < 0 ? nullptr : &entries_[static_cast<std::uint32_t>(at)];
  }
  for (const CostumeEntry& entry : entries_) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

void CostumeManager::listCostumesByUnlock(std::int32_t charaId, std::int32_t kind,
                                          ovn::SimpleVector<std::uint32_t>& out) const {
  // Cleared before the kind is checked, so a kind without a text leaves an empty list and not the
  // caller's old one.
  out.clear();
  const char* text = unlockKindText(kind);
  if (!text) return;
  for (const CostumeEntry& entry : entries_) {
    if (entry.charaId == charaId && std::strcmp(entry.unlockKind, text) == 0) out.push(entry.id);
  }
}

bool CostumeManager::matchesUnlock(std::uint32_t id, std::int32_t kind, const char* param) const {
  const char* text = unlockKindText(kind);
  const CostumeEntry* entry = findEntry(id);
  if (!text || !entry || std::strcmp(entry->unlockKind, text) != 0) return false;
  // A costume without a parameter matches only a null param; passing an empty text does not match
  // it.
  if (entry->unlockParam[0] == '\0') return param == nullptr;
  return param && std::strcmp(entry->unlockParam, param) == 0;
}

std::int32_t CostumeManager::getCostumeCharaId(std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  return entry ? entry->charaId : -1;
}

const char* CostumeManager::getCostumeIdText(std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  return entry ? entry->idText : nullptr;
}

const char* CostumeManager::getCostumeName(std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  // Points at the registry's own field, not a copy. Null means an unknown id, while a known
  // costume without a name text gives an empty string.
  return entry ? entry->nameTextId : nullptr;
}

const char* CostumeManager::getCostumeDescription(std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  return entry ? entry->descTextId : nullptr;
}

const char* CostumeManager::getUnlockParam(std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  return entry ? entry->unlockParam : nullptr;
}

std::int32_t CostumeManager::getSeType(std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  // 0 is also a possible type of a registered costume, so it does not prove that the id is
  // unknown.
  return entry ? entry->seType : 0;
}

bool CostumeManager::isDefaultCostume(std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  return entry && (entry->flags & kFlagDefault);
}

bool CostumeManager::isAdditionalCostume(std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  return entry && (entry->flags & kFlagAdditional);
}

bool CostumeManager::isCostumeUnlocked(std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  return entry && (entry->flags & kFlagUnlocked);
}

const char* CostumeManager::getCostumeVoiceCue(std::uint32_t id, std::int32_t variant) const {
  const CostumeEntry* entry = findEntry(id);
  if (!voiceCueSource || !entry || entry->voiceNumbers.count() == 0) return nullptr;
  const std::int32_t count = static_cast<std::int32_t>(entry->voiceNumbers.count());
  // A single voice number is taken without a draw, which leaves the random sequence untouched.
  const std::int32_t index = count == 1 ? 0 : ovn::randomRange(0, count - 1);
  return voiceCueSource(entry->charaId, variant, entry->voiceNumbers[static_cast<std::uint32_t>(index)]);
}

std::int32_t CostumeManager::countCostumes(std::int32_t charaId) const {
  std::int32_t count = 0;
  for (const CostumeEntry& entry : entries_) count += entry.charaId == charaId ? 1 : 0;
  return count;
}

void CostumeManager::listCostumes(std::int32_t charaId, ovn::SimpleVector<CostumeItem>& out,
                                  bool includeLocked) const {
  out.clear();
  // The default costume goes first even when it is locked. With A unlocked, B default but locked
  // and C locked, the result is B, A, and with includeLocked B, A, C. Without a default costume
  // first is 0, which no entry has as its id, so the loop below skips none.
  const std::uint32_t first = getDefaultCostume(charaId);
  if (const CostumeEntry* entry = findEntry(first)) out.push({entry->id, entry->flags});
  for (const CostumeEntry& entry : entries_) {
    if (entry.charaId != charaId || entry.id == first) continue;
    if (includeLocked || (entry.flags & kFlagUnlocked)) out.push({entry.id, entry.flags});
  }
}

std::uint32_t CostumeManager::findCostumeByUnlock(std::int32_t charaId, std::int32_t kind, const char* param) const {
  for (const CostumeEntry& entry : entries_) {
    // The character is compared first, which spares the lookup by id that matchesUnlock makes for
    // each entry.
    if (entry.charaId == charaId && matchesUnlock(entry.id, kind, param)) return entry.id;
  }
  return 0;
}

const char* CostumeManager::mapModelName(const char* name, std::int32_t charaId, std::uint32_t costumeId) const {
  // The name is turned into a model id through the default costume, then that id into the other
  // costume's name. If the default has 4 as "b.bin" and the other has 4 as "d.bin", "b.bin" gives
  // "d.bin". Names must match exactly, including case.
  const CostumeEntry* base = findEntry(getDefaultCostume(charaId));
  if (!base || !name) return nullptr;
  const CostumeModelName* used = nullptr;
  for (const CostumeModelName& item : base->modelNames) {
    if (std::strcmp(item.name, name) == 0) {
      used = &item;
      break;
    }
  }
  if (!used || used->id == -2) return nullptr;
  const CostumeEntry* other = findEntry(costumeId);
  if (!other) return nullptr;
  for (const CostumeModelName& item : other->modelNames) {
    if (item.id == used->id) return item.name;
  }
  return nullptr;
}

std::uint32_t CostumeManager::getDefaultCostume(std::int32_t charaId) const {
  if (defaultIndex_.ready()) {
    // The character id is cast just as addEntry does when it appends, so a negative id would still
    // find the same key.
    const std::int32_t at = defaultIndex_.find(static_cast<std::uint32_t>(charaId));
    return at < 0 ? 0 : entries_[static_cast<std::uint32_t>(at)].id;
  }
  for (const CostumeEntry& entry : entries_) {
    if (entry.charaId == charaId && (entry.flags & kFlagDefault)) return entry.id;
  }
  return 0;
}

bool CostumeManager::hasCostume(std::int32_t charaId, std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  return entry && entry->charaId == charaId;
}

std::uint32_t CostumeManager::getCostumeIdAt(std::int32_t index) const {
  // Registered ids are never 0, so stepModelScan can take 0 as the end of the registry.
  if (index < 0 || static_cast<std::uint32_t>(index) >= entries_.count()) return 0;
  return entries_[static_cast<std::uint32_t>(index)].id;
}

const CostumeEntry* CostumeManager::findWithPictures(std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  // Requiring at least one picture lets getEventBodyTexture read element 0 and keeps
  // getEventFaceCount from going below 0 for a costume that has pictures.
  if (!entry || !(entry->flags & kFlagEventPictures) || entry->eventPictures.count() == 0) return nullptr;
  return entry;
}

const char* CostumeManager::getEventBodyTexture(std::uint32_t id) const {
  const CostumeEntry* entry = findWithPictures(id);
  return entry ? entry->eventPictures[0].name.c_str() : nullptr;
}

std::int32_t CostumeManager::getEventFaceCount(std::uint32_t id) const {
  const CostumeEntry* entry = findWithPictures(id);
  // Three pictures are one body and two faces, giving 2. A body alone gives 0, which differs from
  // the -1 for no event pictures.
  return entry ? static_cast<std::int32_t>(entry->eventPictures.count()) - 1 : -1;
}

const CostumeEventPicture* CostumeManager::facePicture(std::uint32_t id, std::int32_t face) const {
  const CostumeEntry* entry = findWithPictures(id);
  // A negative face must stop here: -1 cast to unsigned and increased by 1 wraps to 0, which would
  // return the body as a face.
  if (!entry || face < 0) return nullptr;
  // Face 0 is picture 1. With three pictures, faces 0 and 1 exist, and face 2 gives index 3 and
  // null.
  const std::uint32_t index = static_cast<std::uint32_t>(face) + 1;
  return index < entry->eventPictures.count() ? &entry->eventPictures[index] : nullptr;
}

std::int32_t CostumeManager::getEventFaceType(std::uint32_t id, std::int32_t face) const {
  const CostumeEventPicture* picture = facePicture(id, face);
  // -1 is also the initial type of a picture, so only a null from getEventFaceTexture shows that
  // the face does not exist.
  return picture ? picture->type : -1;
}

const char* CostumeManager::getEventFaceTexture(std::uint32_t id, std::int32_t face) const {
  const CostumeEventPicture* picture = facePicture(id, face);
  return picture ? picture->name.c_str() : nullptr;
}

}  // namespace vask
