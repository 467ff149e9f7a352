#pragma once
// ShopSystem: the model behind the home base's craft and disassembly pages,
// one instance at a time. It holds a working copy of what those pages
// change: QP and the three materials, the owned dresses (200 slots, id 0
// empty), the owned install skills (the item table), every hero's
// install-skill equipment, and the dress and install-skill recipe states. A
// page copies the state in from the basecamp data when it opens and back
// when it stores; a store writes each recipe's state and last craft date,
// never the first date the record keeps with it.
//
// From the copy it builds the two craft lists (the dresses and install
// skills the player may make) and the display list, the rows of a page's
// list window, with the sort orders and tab filters of the craft pages.
//
// Recipes: an install skill's is at its position in the item database's
// install-skill list; a dress has two, the base variant at its position in
// the dress list and the plus variant 128 further (so at most 128 dresses
// are listed; the others alias the plus recipes and are left out with one
// notice). A recipe index outside its list reads a locked default.
//
// An install skill's group here is its category (0 SUPPORT, 1 ATTACK, 2
// DEFENCE, 3 DOUBLE), a dress's rank its grade (0 D to 4 EX).
//
// Kinds (the pages' tabs): 1-3 dress craft orders (id, price up, price
// down; others rank), 4-6 install-skill craft orders (id, price, group),
// 7-10 install skills of group 3, 1, 2, 0, 11 never crafted, 12 latest
// crafted first, 13 owned dresses and install skills, 14 owned dresses, 15
// owned install skills, 16-19 owned install skills of group 0-3, 20-24
// owned dresses of rank 0-4.
//
// Prices (single precision, truncated; a price below 0 counts as 0): a
// dress costs its price, its plus variant price x 1.1; an owned dress sells
// for int(price x rate / 100), its plus for that x 1.1 again (the rate of
// the dress's rank); an owned install skill for int((level + 1) x price x
// rate / 100). A dress also costs its three material amounts; an install
// skill consumes two owned install skills of the recipe's material ids at
// their maximum level. Crafting and disassembly change only the working
// copy; QP is tested in 64 bits and disassembly holds it at 99,999,999.
// A refused craft changes nothing.
//
// Every query outside its range answers its neutral value (null, 0, -1 or
// false) and changes nothing. Without the item database the lists stay
// empty.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/save/unlock_flag.h"
#include "game/save/user_values.h"
#include "game/ui/install_skills.h"
#include "game/ui/item_slot_table.h"

namespace vask {

class BasecampData;

// One row of the display list.
struct ShopDisplayEntry {
  std::int32_t index = -1;   // craft list position (source 0) or owned slot (source 1)
  std::int32_t source = -1;  // 0 craft list, 1 owned item
  std::int32_t itemId = -1;
  std::int32_t itemType = -1;  // 0 dress, 1 install skill
  std::uint8_t plus = 0;
  std::uint8_t isNew = 0;     // a craft row whose recipe is unlocked and not yet seen
  std::uint8_t equipped = 0;  // the equipped dress; an install skill some hero equips
  std::uint8_t reserved = 0;
};

// A dress that can be made: a sample of it (owned) and its recipe index.
struct DressCraftNode {
  DressInstance* preview = nullptr;
  std::int32_t recipeIndex = -1;
};

struct RecipeState {
  UnlockFlag state;
  SaveDate firstDate;      // kept by the save data; never written back here
  SaveDate lastCraftDate;  // zero year: never crafted
};

struct PlayerResources {
  std::uint32_t qp = 0;
  ovn::SimpleVector<std::int32_t> materials;

  PlayerResources() {
    for (int i = 0; i < 3; ++i) materials.push(0);
  }
};

// A hero's install-skill equipment: which slots are open and, per slot, the
// item table entry it equips (-1 none) and that item's serial.
struct HeroEquipment {
  struct Slot {
    std::int32_t itemIndex = -1;
    std::int32_t serial = 0;
  };
  std::int32_t openValue = 1;
  Slot slots[kInstallSlotCount];
};

class ShopSystem {
public:
  static constexpr std::int32_t kQpLimit = 99999999;
  // Bits of canCraft.
  static constexpr std::int32_t kLacksQp = 1;
  static constexpr std::int32_t kLacksMaterials = 2;
  static constexpr std::int32_t kNoFreeSlot = 4;
  static constexpr std::int32_t kAchievementDressCraft = 20;
  static constexpr std::int32_t kAchievementSkillCraft = 21;
  static constexpr std::int32_t kAchievementSpecialCraft = 22;
  static constexpr std::int32_t kMessageDressMade = 65;
  static constexpr std::int32_t kDressSlots = kDressInstanceCount;
  static constexpr std::int32_t kDressRecipes = 256;
  static constexpr std::int32_t kPlusRecipeOffset = 128;
  static constexpr std::int32_t kMaterialSlots = 2;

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

  // ---- Data exchange ----
  // The copy of the data; returns its QP.
  std::uint32_t loadFromUserData(const BasecampData& data);
  void saveToUserData(BasecampData& data) const;
  // setupDress, then buildInstallSkillCraftList.
  void setup();
  const PlayerResources& playerResources() const { return resources_; }
  PlayerResources& playerResources() { return resources_; }
  void setEquippedDress(std::int32_t slot) { equippedDress_ = slot; }
  std::int32_t equippedDress() const { return equippedDress_; }

  // ---- Lists ----
  // One node per unlocked variant of each listed dress: not the base of a
  // dress unlocked by a bond level, not the plus of the initial dress.
  void setupDress();
  // Listed install skills of a type above 0 whose recipe is unlocked, in
  // the item database's order.
  void buildInstallSkillCraftList();
  void sortDressCraftList(std::int32_t kind);
  // Rebuilds, then orders or filters by a kind 4-12.
  void sortInstallSkillCraftList(std::int32_t kind);
  // source 0: item kind 1 the dress craft rows, 2 the install-skill craft
  // rows; source 1: item kind 0 the owned dresses then install skills, 1
  // the dresses, 2 the install skills, filtered by filterKind and each part
  // in ascending id order (slots of one id in slot order).
  void buildDisplayList(std::int32_t source, std::int32_t itemKind, std::int32_t filterKind);
  const ovn::SimpleVector<ShopDisplayEntry>& displayList() const { return displayList_; }
  // The owned-item tab of a kind 13-24 has rows (any other kind: true).
  bool hasOwnedItems(std::int32_t kind) const;
  bool hasAnyOwnedItem() const { return hasOwnedItems(13); }
  // The install-skill craft tab of a kind 4-12 has rows (others: false).
  bool hasInstallSkillRecipes(std::int32_t kind) const;

  // ---- Items and recipes ----
  std::int32_t dressCraftCount() const { return static_cast<std::int32_t>(dressCraftList_.count()); }
  const DressCraftNode* dressCraftNode(std::int32_t index) const;
  const DressInstance* dressCraftItem(std::int32_t index) const;
  const ovn::SimpleVector<std::int32_t>& installSkillCraftList() const { return installSkillCraftList_; }
  const DressInstance* ownedDress(std::int32_t slot) const;
  DressInstance* ownedDress(std::int32_t slot);
  const DressInstance* ownedDressOfEntry(std::int32_t displayIndex) const;
  // -1 outside 0-499.
  std::int32_t slotLevel(std::int32_t slot) const;
  // 0 for a row out of range, -1 for its slot outside 0-499.
  std::int32_t entryLevel(std::int32_t displayIndex) const;
  // Slots holding the id at its maximum level or above, and of those the
  // equipped ones.
  std::int32_t countMaxLevelSkills(std::int32_t id) const;
  std::int32_t countEquippedMaxLevelSkills(std::int32_t id) const;
  bool isSlotEquipped(std::int32_t slot) const;
  void markRecipeSeen(std::int32_t itemId, std::int32_t itemType, bool plus);
  // out unchanged for a recipe out of range or a type other than 0 or 1.
  void getRecipeCraftDate(std::int32_t itemId, bool plus, SaveDate& out, std::int32_t itemType) const;
  bool isInstallSkillRecipeLocked(std::int32_t id) const;
  // The last special install skill with a recipe decides: its recipe is
  // unlocked. False without one or without the item database.
  bool isLastSpecialRecipeUnlocked() const;
  // The recipe of a dress (variant) or install skill; the locked default
  // outside the lists.
  const RecipeState& dressRecipe(std::int32_t index) const;
  const RecipeState& installSkillRecipe(std::int32_t index) const;
  RecipeState* findDressRecipe(std::int32_t index);
  RecipeState* findInstallSkillRecipe(std::int32_t index);
  const ItemSlotTable& installSkills() const { return installSkills_; }
  ItemSlotTable& installSkills() { return installSkills_; }
  const ovn::SimpleVector<HeroEquipment>& heroEquipment() const { return heroEquipment_; }
  ovn::SimpleVector<HeroEquipment>& heroEquipment() { return heroEquipment_; }
  ovn::SimpleVector<std::int32_t>& materialSlots() { return materialSlots_; }
  const ovn::SimpleVector<std::int32_t>& materialSlots() const { return materialSlots_; }

  // ---- Prices, crafting and disassembly ----
  // QP to make the row's item (0 for a row of another type).
  std::int32_t craftPrice(const ShopDisplayEntry& row) const;
  // craftPrice of the first display row with the id and plus flag; 0 when
  // there is none.
  std::int32_t craftPriceOf(std::int32_t itemId, bool plus) const;
  // QP the row's owned item gives back, valued as its slot holds it now (0
  // for an empty slot, a craft row of an install skill or another type).
  std::int32_t sellValue(const ShopDisplayEntry& row) const;
  std::int32_t sellValueAt(std::int32_t displayIndex) const;
  // Their sum, stopping at the first index outside the display list.
  std::int64_t sumSellValues(const ovn::SimpleVector<std::int32_t>& displayIndexes) const;
  // 0 when the row can be made, else the kLacks / kNoFreeSlot bits (a dress
  // without a free slot is kNoFreeSlot alone).
  std::int32_t canCraft(const ShopDisplayEntry& row) const;
  // canCraft of the first display row with the id; 0 when there is none.
  std::int32_t canCraftId(std::int32_t itemId) const;
  // Picks materialSlots for the install skill's recipe: per material the
  // first owned slot at its maximum level no hero equips, else the first
  // equipped one (never the slot picked for the other); -1 when none.
  void chooseMaterialSlots(std::int32_t installSkillId);
  // Makes the row's item: pays, consumes the materials, stores the item,
  // dates its recipe today, grants the achievement and posts the message
  // (65 for a dress, 64 through the item table for an install skill). The
  // new QP, slot = the dress slot or the item-table entry that took the
  // skill, type 0 dress or 1 install skill; -1 (both outs -1, nothing
  // changed) for an index outside the display list, a row canCraft refuses
  // or no room. The materials are chosen again here.
  std::int64_t craft(std::int32_t displayIndex, std::int32_t& slot, std::int32_t& itemType);
  // Removes the rows' owned items and credits their sell values, QP held to
  // kQpLimit after each; repeated indexes, indexes outside the display list
  // and rows whose slot is empty are passed over. The new QP.
  std::int64_t disassemble(const ovn::SimpleVector<std::int32_t>& displayIndexes);
  // Empties an owned dress slot (the equipped dress becomes none).
  void removeOwnedDress(std::int32_t slot);
  // Empties an install-skill entry and every hero slot that equips it.
  void removeInstallSkill(std::int32_t slot);

  // The install-skill group of a kind (7/19: 3, 8/17: 1, 9/18: 2, 10/16:
  // 0) and the dress rank of a kind (20-24: 0-4); -1 for other kinds.
  static std::int32_t groupOfKind(std::int32_t kind);
  static std::int32_t rankOfKind(std::int32_t kind);

private:
  void releaseDressNodes();
  void appendOwnedDresses(std::int32_t filterKind);
  void appendOwnedInstallSkills(std::int32_t filterKind);
  std::int32_t dressRecipeIndex(std::int32_t itemId, bool plus) const;
  std::int32_t firstFreeDressSlot() const;
  std::int32_t chooseMaterialSlot(std::int32_t materialId, std::int32_t otherSlot) const;
  const ShopDisplayEntry* rowAt(std::int32_t displayIndex) const;

  ovn::SimpleVector<ShopDisplayEntry> displayList_;
  ovn::SimpleVector<DressCraftNode*> dressCraftList_;
  ovn::SimpleVector<DressInstance> ownedDresses_;
  ovn::SimpleVector<RecipeState> dressRecipes_;
  PlayerResources resources_;
  std::int32_t equippedDress_ = -1;
  ItemSlotTable installSkills_;
  ovn::SimpleVector<HeroEquipment> heroEquipment_;
  ovn::SimpleVector<RecipeState> installSkillRecipes_;
  ovn::SimpleVector<std::int32_t> installSkillCraftList_;
  ovn::SimpleVector<std::int32_t> materialSlots_;
  RecipeState defaultRecipe_;
};

}  // namespace vask
