#include "game/chara/kind/costume_manager.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

CostumeManager* instance = nullptr;

// The unlock-kind table; null for a kind without a text.
const char* unlockKindText(std::int32_t kind) {
  static constexpr const char* kKindTexts[] = {"-", "TARVISDATA", "KIZUNA", nullptr, "STAGE", ""};
  if (kind < 0 || kind >= static_cast<std::int32_t>(sizeof kKindTexts / sizeof kKindTexts[0])) return nullptr;
  return kKindTexts[kind];
}

}  // namespace

CostumeManager* CostumeManager::createInstance() {
  if (instance) return instance;
  void* block = ovn::memory::allocate(sizeof(CostumeManager), "COSTUME_MAN", 0);
  if (block) instance = new (block) CostumeManager();
  return instance;
}

void CostumeManager::destroyInstance() {
  CostumeManager* manager = instance;
  if (!manager) return;
  instance = nullptr;
  manager->~CostumeManager();
  ovn::memory::release(manager);
}

CostumeManager* CostumeManager::getInstance() { return instance; }

CostumeManager::CostumeManager() { entries_.setGrowth(2.0f); }

void CostumeManager::addCostume(std::int32_t charaId, const CostumeEntry& entry) {
  // The texts are fixed fields: a text that fills its field is cut at its
  // last byte, so that every reader finds its end.
  CostumeEntry copy = entry;
  copy.chrPath[sizeof(copy.chrPath) - 1] = '\0';
  copy.nameTextId[sizeof(copy.nameTextId) - 1] = '\0';
  copy.descTextId[sizeof(copy.descTextId) - 1] = '\0';
  copy.idText[sizeof(copy.idText) - 1] = '\0';
  copy.unlockKind[sizeof(copy.unlockKind) - 1] = '\0';
  copy.unlockParam[sizeof(copy.unlockParam) - 1] = '\0';
  copy.id = ovn::crc32String(copy.idText);
  if (findEntry(copy.id)) return;
  copy.charaId = charaId;
  entries_.push(copy);
}

void CostumeManager::beginPreload() { preloadIndex_ = 0; }

bool CostumeManager::updatePreload() {
  if (preloadIndex_ >= entries_.count()) return false;
  ++preloadIndex_;
  return true;
}

const CostumeEntry* CostumeManager::findEntry(std::uint32_t id) const {
  if (id == 0) return nullptr;
  for (const CostumeEntry& entry : entries_) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

void CostumeManager::listCostumesByUnlock(std::int32_t charaId, std::int32_t kind,
                                          ovn::SimpleVector<std::uint32_t>& out) const {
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

bool CostumeManager::isDefaultCostume(std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  return entry && (entry->flags & kFlagDefault);
}

std::uint32_t CostumeManager::getDefaultCostume(std::int32_t charaId) const {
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
  if (index < 0 || static_cast<std::uint32_t>(index) >= entries_.count()) return 0;
  return entries_[static_cast<std::uint32_t>(index)].id;
}

const CostumeEntry* CostumeManager::findWithPictures(std::uint32_t id) const {
  const CostumeEntry* entry = findEntry(id);
  if (!entry || !(entry->flags & kFlagEventPictures) || entry->eventPictures.count() == 0) return nullptr;
  return entry;
}

const char* CostumeManager::getEventBodyTexture(std::uint32_t id) const {
  const CostumeEntry* entry = findWithPictures(id);
  return entry ? entry->eventPictures[0].name.c_str() : nullptr;
}

std::int32_t CostumeManager::getEventFaceCount(std::uint32_t id) const {
  const CostumeEntry* entry = findWithPictures(id);
  return entry ? static_cast<std::int32_t>(entry->eventPictures.count()) - 1 : -1;
}

const CostumeEventPicture* CostumeManager::facePicture(std::uint32_t id, std::int32_t face) const {
  const CostumeEntry* entry = findWithPictures(id);
  if (!entry || face < 0) return nullptr;
  const std::uint32_t index = static_cast<std::uint32_t>(face) + 1;
  return index < entry->eventPictures.count() ? &entry->eventPictures[index] : nullptr;
}

std::int32_t CostumeManager::getEventFaceType(std::uint32_t id, std::int32_t face) const {
  const CostumeEventPicture* picture = facePicture(id, face);
  return picture ? picture->type : -1;
}

const char* CostumeManager::getEventFaceTexture(std::uint32_t id, std::int32_t face) const {
  const CostumeEventPicture* picture = facePicture(id, face);
  return picture ? picture->name.c_str() : nullptr;
}

}  // namespace vask
