#pragma once
// ShopSystem: the home base's shop and crafting data between the user data
// and the basecamp screens: the shop list, the dress entries, the player's
// items, money and three further counts, the item slot table, the
// per-character slot records, the install-skill tables and the two material
// choices. One instance at a time.
//
// Only construction and destruction: the members are not loaded from the
// user data or written back, and there are no shop or crafting operations.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/ui/item_slot_table.h"

namespace vask {

class ShopSystem {
public:
  // An entry of the list the shop screen shows.
  struct ShopListEntry {
    std::int32_t itemIndex = -1;
    std::int32_t kind = 0;
  };
  // The user data's item record, copied whole.
  struct ItemRecord {
    std::uint8_t bytes[112] = {};
  };
  // A dress offered: its item record (owned) and its dress index.
  struct DressEntry {
    ItemRecord* item = nullptr;
    std::int32_t dressIndex = 0;
  };
  // A dress's state: a flag (0: not offered), a value, and a date of three
  // u16.
  struct DressRecord {
    std::uint8_t flag = 0;
    std::uint8_t value = 0;
    std::uint16_t date[3] = {};
  };
  // A character's slots: eight pairs, the second of each an index into the
  // item slot table, then one further value.
  struct HeroSlotRecord {
    std::int32_t pairs[8][2] = {};
    std::int32_t extra = 0;
  };
  // An install skill's state: a flag (0: not listed) and a value.
  struct SkillRecord {
    std::uint8_t flag = 0;
    std::int32_t value = 0;
  };

  static constexpr std::int32_t kCurrencyCount = 3;
  static constexpr std::int32_t kMaterialCount = 2;

  // Creates the instance (tag "ShopSystem::instance_") unless one exists;
  // returns it.
  static ShopSystem* createInstance();
  static ShopSystem* getInstance();
  // Deletes the instance (nothing without one).
  static void destroyInstance();

  ShopSystem();
  virtual ~ShopSystem();
  ShopSystem(const ShopSystem&) = delete;
  ShopSystem& operator=(const ShopSystem&) = delete;

  // Adds a dress entry (tag "ShopSystem::setupDress") owning a copy of
  // item.
  void addDressEntry(const ItemRecord& item, std::int32_t dressIndex);

  ovn::SimpleVector<ShopListEntry> shopList_;
  ovn::SimpleVector<DressEntry*> dressEntries_;
  ovn::SimpleVector<ItemRecord> ownedItems_;
  ovn::SimpleVector<DressRecord> dressStates_;
  std::int32_t money_ = 0;
  ovn::SimpleVector<std::int32_t> currencyCounts_;
  std::int32_t selectedItemIndex_ = 0;
  ItemSlotTable itemSlots_;
  ovn::SimpleVector<HeroSlotRecord> heroSlots_;
  ovn::SimpleVector<SkillRecord> skillStates_;
  ovn::SimpleVector<std::int32_t> skillList_;
  ovn::SimpleVector<std::int32_t> materialSlots_;
  DressRecord defaultDressState_;
  std::uint16_t defaultDate_[3] = {};

private:
  void releaseDressEntries();
};

}  // namespace vask
