/*
 * Holds the single manager in a file-local pointer and its costumes in a flat list that is
 * searched from the front. addCostume hashes the id text and refuses an id already present, so a
 * lookup has at most one match. The character and id text lookups both go through find, and the
 * preload pass is just an index moved along the same list.
 */
#include "game/chara/costume_manager.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

CostumeManager* instance = nullptr;

}  // namespace

void CostumeManager::createInstance() {
  if (instance) return;
  void* block = ovn::memory::allocate(sizeof(CostumeManager), "COSTUME_MAN", 0);
  // A failed allocation leaves instance null, so getInstance can return null even after this call.
  if (block) instance = new (block) CostumeManager();
}

void CostumeManager::destroyInstance() {
  CostumeManager* manager = instance;
  if (!manager) return;
  instance = nullptr;
  manager->~CostumeManager();
  ovn::memory::release(manager);
}

CostumeManager* CostumeManager::getInstance() { return instance; }

void CostumeManager::addCostume(std::int32_t chara, const CostumeRecord& record) {
  const std::uint32_t id = ovn::crc32String(record.idText);
  for (const CostumeRecord& costume : costumes_) {
    // The first registration wins; a later record with the same id text is dropped whole.
    if (costume.costumeId == id) return;
  }
  costumes_.push(record);
  CostumeRecord& added = costumes_[costumes_.count() - 1];
  added.charaNumber = chara;
  added.costumeId = id;
}

void CostumeManager::beginPreload() { preloadIndex_ = 0; }

bool CostumeManager::updatePreload() {
  // Nothing to prepare per costume yet: one costume a step.
  if (preloadIndex_ >= costumes_.count()) return false;
  // With three costumes the pass returns true three times and false on the fourth call.
  ++preloadIndex_;
  return true;
}

const CostumeRecord* CostumeManager::costumeAt(std::int32_t index) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || static_cast<std::uint32_t>(index) >= costumes_.count()) return nullptr;
  return &costumes_[static_cast<std::uint32_t>(index)];
}

std::uint32_t CostumeManager::getCostumeIdAt(std::int32_t index) const {
  const CostumeRecord* costume = costumeAt(index);
  return costume ? costume->costumeId : 0;
}

const CostumeRecord* CostumeManager::find(std::uint32_t costumeId) const {
  // 0 is the "no costume" answer of getCostumeIdAt, so it never matches an entry.
  if (costumeId == 0) return nullptr;
  for (const CostumeRecord& costume : costumes_) {
    if (costume.costumeId == costumeId) return &costume;
  }
  return nullptr;
}

std::int32_t CostumeManager::getCostumeCharaId(std::uint32_t costumeId) const {
  const CostumeRecord* costume = find(costumeId);
  return costume ? costume->charaNumber : -1;
}

const char* CostumeManager::getCostumeIdText(std::uint32_t costumeId) const {
  const CostumeRecord* costume = find(costumeId);
  return costume ? costume->idText : nullptr;
}

}  // namespace vask
