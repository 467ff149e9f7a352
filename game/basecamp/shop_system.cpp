/*
 * Keeps the one shop object behind a file-level pointer and owns the memory of its dress entries.
 * Each entry and its item copy are separate tagged allocations: addDressEntry makes the pair, and
 * the destructor frees all pairs through releaseDressEntries.
 */
#include "game/basecamp/shop_system.h"

#include "engine/core/tagged_object.h"

namespace vask {
namespace {

ShopSystem* instance = nullptr;

}  // namespace

ShopSystem* ShopSystem::createInstance() {
  if (!instance) {
    instance = ovn::memory::createTagged<ShopSystem>("ShopSystem::instance_", ovn::memory::getCurrentAllocator());
  }
  return instance;
}

ShopSystem* ShopSystem::getInstance() { return instance; }

void ShopSystem::destroyInstance() {
  // The local copy goes to the deleter; the destructor itself resets the shared pointer.
  ShopSystem* shop = instance;
  ovn::memory::destroyTagged(shop);
}

ShopSystem::ShopSystem() {
  currencyCounts_.resize(kCurrencyCount);
  for (std::int32_t& count : currencyCounts_) count = 0;
  itemSlots_.clear();
  for (std::int32_t i = 0; i < kMaterialCount; ++i) materialSlots_.push(-1);
}

ShopSystem::~ShopSystem() {
  releaseDressEntries();
  if (instance == this) instance = nullptr;
}

void ShopSystem::addDressEntry(const ItemRecord& item, std::int32_t dressIndex) {
  ovn::memory::MemoryAllocatorVirtual* allocator = ovn::memory::getCurrentAllocator();
  ItemRecord* copy = ovn::memory::createTagged<ItemRecord>("ShopSystem::setupDress", allocator, item);
  DressEntry* entry = ovn::memory::createTagged<DressEntry>("ShopSystem::setupDress", allocator);
  // Either allocation can fail alone, so both are released and the list never receives an entry
  // without its item.
  if (!copy || !entry) {
    ovn::memory::destroyTagged(copy);
    ovn::memory::destroyTagged(entry);
    return;
  }
  entry->item = copy;
  entry->dressIndex = dressIndex;
  dressEntries_.push(entry);
}

void ShopSystem::releaseDressEntries() {
  for (DressEntry*& entry : dressEntries_) {
    // The item goes first, since its pointer is reachable only through the entry.
    ovn::memory::destroyTagged(entry->item);
    ovn::memory::destroyTagged(entry);
  }
  dressEntries_.clear();
}

}  // namespace vask
