/*
 * Keeps a working copy of the player's QP, materials, dresses, install skills, recipes and hero
 * equipment, and crafts or disassembles on that copy. loadFromUserData fills it and saveToUserData
 * writes it back; nothing done in between reaches the basecamp data. After a load, setup derives
 * the craft lists from the unlocked recipes, the sort methods order them, and buildDisplayList
 * turns craft lists or owned slots into rows. Prices, craft checks, craft and disassemble start
 * from those rows, whose index points into a craft list or a slot table, so rows must be rebuilt
 * whenever the list they point into changes.
 */
#include "game/basecamp/shop/shop_system.h"

#include <algorithm>
#include <bitset>

#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "engine/core/tagged_object.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/chara/hero/spawn_dress.h"
#include "game/database/item_data.h"
#include "game/save/playable_chara.h"
#include "game/save/trophy_task.h"

namespace vask {
namespace {

// Set by createInstance and cleared by the destructor, so getInstance returns null before the
// first creation and after destruction.
ShopSystem* shopSystemInstance = nullptr;

// The source tells how a row's index is read: for kOwnedSource it is a dress or install-skill
// slot, for kCraftSource a position in one of the craft lists.
constexpr std::int32_t kOwnedSource = 1;
constexpr std::int32_t kCraftSource = 0;
constexpr std::int32_t kTypeDress = 0;
constexpr std::int32_t kTypeInstallSkill = 1;

// Dates order by year, month, then day.
bool dateBefore(const SaveDate& a, const SaveDate& b) {
  // The first differing field decides, so equal dates are not before each other, as a sort
  // comparison requires. Year 0, the mark of a recipe never crafted, comes before real dates: {0,
  // 0, 0} is before {2020, 1, 1}.
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}

// An id without a record yields -1. That value matches none of the ranks 0 to 4 a filter can ask
// for, and it sorts last in the descending rank order.
std::int32_t rankOf(const ItemData& items, std::int32_t dressId) {
  const DressRecord* dress = items.findDress(dressId);
  return dress ? static_cast<std::int32_t>(dress->grade) : -1;
}

// A price as QP: truncated, and held to 0 .. INT32_MAX first (a float out of
// range has no integer value, and a negative price would pay the player).
std::int32_t toQp(float value) {
  // The negated test also catches NaN, for which every comparison is false; a plain value <= 0
  // would let it through to the cast.
  if (!(value > 0.0f)) return 0;
  // 2147483520 is the largest float below 2^31. INT32_MAX itself has no float form and would round
  // up to 2^31, which the cast cannot represent.
  if (value >= 2147483520.0f) return 2147483520;
  return static_cast<std::int32_t>(value);
}

// A plus dress costs a tenth more, with the fraction dropped: a price of 15 becomes 16.5 and then
// 16. The plain price skips the float step, so large integers keep their exact value, and only
// negatives are raised to 0.
std::int32_t plusPrice(const ItemData& items, std::int32_t id, bool plus) {
  const std::int32_t price = items.getShopPrice(id);
  return plus ? toQp(static_cast<float>(price) * 1.1f) : (price < 0 ? 0 : price);
}

constexpr std::int32_t kShopSystemMaterialList = 2;  // the install skill's per-level list of its recipe materials
// Install skills with this category value are crafted at their maximum level; the others start at
// level 0. See craft.
constexpr std::int32_t kShopSystemGroupDouble = 3;

bool isPlus(const DressInstance& dress) { return (dress.flags & DressInstance::kBonus) != 0; }

RecipeState recipeOf(const MenuRecipeEntry& entry) {
  RecipeState recipe;
  recipe.state = entry.state;
  recipe.firstDate = entry.loaded;
  recipe.lastCraftDate = entry.craftDate;
  return recipe;
}

// Only the state and the last craft date go back. The entry's loaded date is left as it stands in
// the user data, so a change to firstDate would not be stored.
void storeRecipe(const RecipeState& recipe, MenuRecipeEntry& entry) {
  entry.state = recipe.state;
  entry.craftDate = recipe.lastCraftDate;
}

}  // namespace

ShopSystem* ShopSystem::createInstance() {
  // A second call returns the existing instance and does not reset its working copy.
  if (!shopSystemInstance) {
    shopSystemInstance =
        ovn::memory::createTagged<ShopSystem>("ShopSystem::instance_", ovn::memory::getCurrentAllocator());
  }
  return shopSystemInstance;
}

ShopSystem* ShopSystem::getInstance() { return shopSystemInstance; }

void ShopSystem::destroyInstance() {
  // The instance pointer is handed over as a local copy; the destructor clears the shared one
  // itself, whichever way the object is destroyed.
  ShopSystem* shop = shopSystemInstance;
  ovn::memory::destroyTagged(shop);
}

ShopSystem::ShopSystem() {
  installSkills_.clear();
  // materialSlots_ is indexed directly, so it must hold kMaterialSlots entries from the start. -1
  // means no slot chosen.
  for (std::int32_t i = 0; i < kMaterialSlots; ++i) materialSlots_.push(-1);
}

ShopSystem::~ShopSystem() {
  releaseDressNodes();
  if (shopSystemInstance == this) shopSystemInstance = nullptr;
}

// The list owns its nodes and each node owns its preview, so the preview has to go first, while
// the node can still be read. Pointers obtained from dressCraftNode or dressCraftItem are invalid
// after this.
void ShopSystem::releaseDressNodes() {
  for (DressCraftNode* node : dressCraftList_) {
    if (!node) continue;
    ovn::memory::destroyTagged(node->preview);
    ovn::memory::destroyTagged(node);
  }
  dressCraftList_.clear();
}

// ---- Data exchange ----

std::uint32_t ShopSystem::loadFromUserData(const BasecampData& data) {
  // The load replaces the owned items, recipes and equipment but leaves the craft lists and
  // display rows as they were. setup and then buildDisplayList must follow before the rows are
  // used, or they describe the earlier data.
  const MenuUserData& menu = data.menuData;
  ownedDresses_.clear();
  ownedDresses_.resize(kDressSlots);
  for (std::int32_t i = 0; i < kDressSlots; ++i) {
    // Slots beyond what the user data stores become empty dresses, so ownedDresses_ has
    // kDressSlots entries whatever the stored count is.
    ownedDresses_[static_cast<std::uint32_t>(i)] =
        i < MenuUserData::kDressCount ? decodeDressEntry(menu.dresses[i]) : DressInstance{};
  }
  dressRecipes_.clear();
  dressRecipes_.resize(kDressRecipes);
  for (std::int32_t i = 0; i < kDressRecipes; ++i) {
    dressRecipes_[static_cast<std::uint32_t>(i)] =
        i < MenuUserData::kRecipeCount ? recipeOf(menu.dressRecipes[i]) : RecipeState{};
  }
  // Both bounds matter: the stored materials and the working array have separate sizes, and
  // neither may be read or written past its end.
  for (std::int32_t i = 0; i < MenuUserData::kMaterialCount && i < static_cast<std::int32_t>(resources_.materials.count());
       ++i) {
    resources_.materials[static_cast<std::uint32_t>(i)] = menu.materials[i];
  }
  equippedDress_ = menu.equippedDress;
  installSkills_ = menu.itemSlots;
  installSkillRecipes_.clear();
  installSkillRecipes_.resize(MenuUserData::kRecipeCount);
  for (std::int32_t i = 0; i < MenuUserData::kRecipeCount; ++i) {
    installSkillRecipes_[static_cast<std::uint32_t>(i)] = recipeOf(menu.iskillRecipes[i]);
  }
  heroEquipment_.clear();
  // One entry per playable character, even if the user data knows fewer heroes; the extra ones
  // keep default equipment.
  heroEquipment_.resize(playableCharaCount());
  for (std::uint32_t i = 0; i < heroEquipment_.count(); ++i) {
    HeroEquipment equipment;
    if (i < menu.heroes.count()) {
      const SkillLoadout& loadout = menu.heroes[i].equipment;
      equipment.openValue = loadout.openSlots;
      for (std::int32_t s = 0; s < kInstallSlotCount; ++s) {
        equipment.slots[s] = {loadout.pairs[s].id, loadout.pairs[s].value};
      }
    }
    heroEquipment_[i] = equipment;
  }
  // Negative QP becomes 0 before the unsigned cast, which would otherwise turn -1 into 4294967295.
  // Amounts above kQpLimit are cut to it, so disassemble starts within the limit.
  resources_.qp = data.qp < 0 ? 0u : data.qp > kQpLimit ? static_cast<std::uint32_t>(kQpLimit)
                                                         : static_cast<std::uint32_t>(data.qp);
  return resources_.qp;
}

// The reverse of loadFromUserData. Each loop stops at the smaller of the two sizes, so a save
// before any load leaves the dresses, recipes and hero loadouts alone, while the equipped dress,
// install skills and QP are written regardless.
void ShopSystem::saveToUserData(BasecampData& data) const {
  MenuUserData& menu = data.menuData;
  for (std::int32_t i = 0; i < MenuUserData::kDressCount && i < static_cast<std::int32_t>(ownedDresses_.count()); ++i) {
    menu.dresses[i] = encodeDressEntry(ownedDresses_[static_cast<std::uint32_t>(i)]);
  }
  for (std::int32_t i = 0; i < MenuUserData::kRecipeCount && i < static_cast<std::int32_t>(dressRecipes_.count()); ++i) {
    storeRecipe(dressRecipes_[static_cast<std::uint32_t>(i)], menu.dressRecipes[i]);
  }
  for (std::int32_t i = 0;
       i < MenuUserData::kRecipeCount && i < static_cast<std::int32_t>(installSkillRecipes_.count()); ++i) {
    storeRecipe(installSkillRecipes_[static_cast<std::uint32_t>(i)], menu.iskillRecipes[i]);
  }
  for (std::int32_t i = 0; i < MenuUserData::kMaterialCount && i < static_cast<std::int32_t>(resources_.materials.count());
       ++i) {
    menu.materials[i] = resources_.materials[static_cast<std::uint32_t>(i)];
  }
  menu.equippedDress = equippedDress_;
  menu.itemSlots = installSkills_;
  // Heroes without a counterpart on the other side are passed over; only the open slots and the
  // install pairs of a loadout are touched.
  for (std::uint32_t i = 0; i < heroEquipment_.count() && i < menu.heroes.count(); ++i) {
    SkillLoadout& loadout = menu.heroes[i].equipment;
    loadout.openSlots = heroEquipment_[i].openValue;
    for (std::int32_t s = 0; s < kInstallSlotCount; ++s) {
      loadout.pairs[s] = {heroEquipment_[i].slots[s].itemIndex, heroEquipment_[i].slots[s].serial};
    }
  }
  // The basecamp data holds QP as a signed value (kept within range there).
  data.qp = resources_.qp > 99999999u ? 99999999 : static_cast<std::int32_t>(resources_.qp);
}

void ShopSystem::setup() {
  // Both lists are built from recipe states, so the user data has to be loaded first. Display rows
  // made earlier hold positions in the old lists and need buildDisplayList again.
  setupDress();
  buildInstallSkillCraftList();
}

// ---- Lists ----

void ShopSystem::setupDress() {
  // The old nodes are freed before the item data is checked, so without item data the craft list
  // ends up empty instead of outdated.
  releaseDressNodes();
  const ItemData* items = ItemData::getInstance();
  if (!items) return;
  const std::int32_t initial = items->getDefaultDressId();
  bool noticed = false;
  for (std::int32_t i = 0; i < items->getDressCount(); ++i) {
    const std::int32_t id = items->getDressIdAt(i);
    // The continue skips only the listing. The index i still advances, which keeps recipe numbers
    // tied to the dress's position in the item data.
    if (items->isDressUnlisted(id)) continue;
    // A dress past the base recipes would read the plus recipes of others.
    if (i >= kPlusRecipeOffset) {
      if (!noticed) {
        noticed = true;
        if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
          errors->addFormat("[ShopSystem]dress index %d and later have no recipes", i);
        }
      }
      break;
    }
    // Each dress can give two nodes, plain first and then plus. Plain recipes sit at i and plus
    // recipes at i + kPlusRecipeOffset, so dress 3 uses recipe 3 and recipe 3 + kPlusRecipeOffset.
    for (const bool plus : {false, true}) {
      // A dress with a kizuna level is offered only as plus, and the default dress only as plain.
      if (!plus && items->hasDressKizunaLevel(i)) continue;
      if (plus && id == initial) continue;
      const std::int32_t recipe = plus ? i + kPlusRecipeOffset : i;
      if (!dressRecipe(recipe).state.isUnlocked()) continue;
      ovn::memory::MemoryAllocatorVirtual* allocator = ovn::memory::getCurrentAllocator();
      auto* preview = ovn::memory::createTagged<DressInstance>("ShopSystem::setupDress", allocator);
      auto* node = ovn::memory::createTagged<DressCraftNode>("ShopSystem::setupDress", allocator);
      // Either allocation may have failed alone, so both are released. Nodes pushed before this
      // point stay in the list and remain usable.
      if (!preview || !node) {
        ovn::memory::destroyTagged(preview);
        ovn::memory::destroyTagged(node);
        return;
      }
      items->makeDress(*preview, id, plus);
      node->preview = preview;
      node->recipeIndex = recipe;
      dressCraftList_.push(node);
    }
  }
}

void ShopSystem::buildInstallSkillCraftList() {
  // Entries follow item data order, and the recipe index equals the position i. An id is listed
  // when it is not unlisted, its recipe is unlocked and its type is above 0.
  installSkillCraftList_.clear();
  const ItemData* items = ItemData::getInstance();
  if (!items) return;
  for (std::int32_t i = 0; i < items->getInstallSkillCount(); ++i) {
    const std::int32_t id = items->getInstallSkillIdAt(i);
    if (items->isInstallSkillUnlisted(id) || !installSkillRecipe(i).state.isUnlocked()) continue;
    if (items->getInstallSkillType(id) > 0) installSkillCraftList_.push(id);
  }
}

void ShopSystem::sortDressCraftList(std::int32_t kind) {
  const ItemData* items = ItemData::getInstance();
  // The count test also protects the access to element 0 below, which an empty list does not have.
  if (!items || dressCraftList_.count() < 2) return;
  DressCraftNode** begin = &dressCraftList_[0];
  DressCraftNode** end = begin + dressCraftList_.count();
  auto plusOf = [](const DressCraftNode* n) { return isPlus(*n->preview); };
  // Kind 1 orders by descending id, 2 by rising price, 3 by falling price and the others by
  // falling rank. For the same id or rank, the plus version comes first. Sorting moves the nodes,
  // so craft rows built before it point at the wrong ones until buildDisplayList runs again.
  switch (kind) {
    case 1:
      std::sort(begin, end, [&](const DressCraftNode* a, const DressCraftNode* b) {
        if (a->preview->dressId != b->preview->dressId) return a->preview->dressId > b->preview->dressId;
        return plusOf(a) && !plusOf(b);
      });
      break;
    case 2:
    case 3:
      std::sort(begin, end, [&](const DressCraftNode* a, const DressCraftNode* b) {
        const std::int32_t pa = plusPrice(*items, a->preview->dressId, plusOf(a));
        const std::int32_t pb = plusPrice(*items, b->preview->dressId, plusOf(b));
        return kind == 2 ? pa < pb : pa > pb;
      });
      break;
    default:
      std::sort(begin, end, [&](const DressCraftNode* a, const DressCraftNode* b) {
        const std::int32_t ra = rankOf(*items, a->preview->dressId);
        const std::int32_t rb = rankOf(*items, b->preview->dressId);
        if (ra != rb) return ra > rb;
        return plusOf(a) && !plusOf(b);
      });
      break;
  }
}

void ShopSystem::sortInstallSkillCraftList(std::int32_t kind) {
  // The list is rebuilt first because the filtering kinds below remove entries; without this,
  // switching from one group tab to another would filter what the last tab left over.
  buildInstallSkillCraftList();
  const ItemData* items = ItemData::getInstance();
  // For kinds outside 4 to 12 the freshly built list stays in item data order.
  if (!items || kind < 4 || kind > 12 || installSkillCraftList_.count() == 0) return;
  std::int32_t* begin = &installSkillCraftList_[0];
  std::int32_t* end = begin + installSkillCraftList_.count();
  // Compacts the list in place: kept never runs ahead of i, so an entry is read before its place
  // is overwritten. With ids 5, 6, 7 and 6 rejected, the list becomes 5, 7 and is cut to two.
  auto keep = [this, begin](auto&& wanted) {
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < installSkillCraftList_.count(); ++i) {
      if (wanted(begin[i])) begin[kept++] = begin[i];
    }
    installSkillCraftList_.resize(kept);
  };
  switch (kind) {
    case 5:
      // Equal prices keep the item data order, because the sort is stable and starts from a fresh
      // list.
      std::stable_sort(begin, end, [items](std::int32_t a, std::int32_t b) {
        return items->getShopPrice(a) < items->getShopPrice(b);
      });
      break;
    case 6:
      std::stable_sort(begin, end, [items](std::int32_t a, std::int32_t b) {
        return items->getCategoryValue(a) < items->getCategoryValue(b);
      });
      break;
    case 12:
      // Only two valid recipes compare; a never-crafted date (year 0) is the
      // earliest.
      std::stable_sort(begin, end, [this, items](std::int32_t a, std::int32_t b) {
        const std::int32_t ia = items->getInstallSkillIndex(a);
        const std::int32_t ib = items->getInstallSkillIndex(b);
        if (!findInstallSkillRecipe(ia) || !findInstallSkillRecipe(ib)) return false;
        // The arguments are swapped, b before a, to put the most recently crafted skill first.
        return dateBefore(installSkillRecipe(ib).lastCraftDate, installSkillRecipe(ia).lastCraftDate);
      });
      break;
    default:
      // Kind 4 ends here, ordered by id. Kinds 7 to 10 then keep one category group, and kind 11
      // keeps the skills never crafted.
      std::sort(begin, end);
      if (kind >= 7 && kind <= 10) {
        const std::int32_t group = groupOfKind(kind);
        keep([items, group](std::int32_t id) { return items->getCategoryValue(id) == group; });
      } else if (kind == 11) {
        keep([this, items](std::int32_t id) {
          const RecipeState* recipe = findInstallSkillRecipe(items->getInstallSkillIndex(id));
          return recipe && recipe->lastCraftDate.year == 0;
        });
      }
      break;
  }
}

// For craft rows itemKind picks 1 dresses or 2 install skills, and filterKind has no effect
// because the craft lists are filtered by their own sort. For owned rows itemKind 0 takes both,
// dresses first. An unknown source leaves the list empty.
void ShopSystem::buildDisplayList(std::int32_t source, std::int32_t itemKind, std::int32_t filterKind) {
  displayList_.clear();
  const ItemData* items = ItemData::getInstance();
  if (source == kCraftSource) {
    if (itemKind == 1) {
      for (std::uint32_t i = 0; i < dressCraftList_.count(); ++i) {
        const DressCraftNode& node = *dressCraftList_[i];
        ShopDisplayEntry row;
        // The position in dressCraftList_, through which craft later finds the node and its
        // recipe.
        row.index = static_cast<std::int32_t>(i);
        row.source = kCraftSource;
        row.itemId = node.preview->dressId;
        row.itemType = kTypeDress;
        row.plus = isPlus(*node.preview) ? 1 : 0;
        row.isNew = dressRecipe(node.recipeIndex).state.isNew() ? 1 : 0;
        displayList_.push(row);
      }
    } else if (itemKind == 2) {
      for (std::uint32_t i = 0; i < installSkillCraftList_.count(); ++i) {
        ShopDisplayEntry row;
        row.index = static_cast<std::int32_t>(i);
        row.source = kCraftSource;
        row.itemId = installSkillCraftList_[i];
        row.itemType = kTypeInstallSkill;
        const std::int32_t recipe = items ? items->getInstallSkillIndex(row.itemId) : -1;
        // Without item data the index is -1 and the shared default recipe answers.
        row.isNew = installSkillRecipe(recipe).state.isNew() ? 1 : 0;
        displayList_.push(row);
      }
    }
    return;
  }
  if (source != kOwnedSource) return;
  if (itemKind == 0 || itemKind == 1) appendOwnedDresses(filterKind);
  if (itemKind == 0 || itemKind == 2) appendOwnedInstallSkills(filterKind);
}

void ShopSystem::appendOwnedDresses(std::int32_t filterKind) {
  // Kinds 15 to 19 are install-skill filters, so they yield no dresses. Kinds 20 to 24 select rank
  // 0 to 4, and the remaining kinds give rank -1, meaning no rank filter.
  if (filterKind >= 15 && filterKind <= 19) return;
  const ItemData* items = ItemData::getInstance();
  const std::int32_t rank = rankOfKind(filterKind);
  // Rows already in the list stay in front and are left out of the sort below.
  const std::uint32_t first = displayList_.count();
  for (std::int32_t slot = 0; slot < kDressSlots && slot < static_cast<std::int32_t>(ownedDresses_.count()); ++slot) {
    const DressInstance& dress = ownedDresses_[static_cast<std::uint32_t>(slot)];
    if (dress.dressId == 0) continue;
    if (rank >= 0 && (!items || rankOf(*items, dress.dressId) != rank)) continue;
    ShopDisplayEntry row;
    // The row keeps the slot, not the position among the rows, so sorting the rows does not break
    // the link to the dress.
    row.index = slot;
    row.source = kOwnedSource;
    row.itemId = dress.dressId;
    row.itemType = kTypeDress;
    row.plus = isPlus(dress) ? 1 : 0;
    row.equipped = slot == equippedDress_ ? 1 : 0;
    displayList_.push(row);
  }
  if (displayList_.count() - first > 1) {
    // Stable, so dresses with the same id stay in slot order. The end is computed from element 0
    // because indexing at count() would reach past the last element.
    std::stable_sort(&displayList_[first], &displayList_[0] + displayList_.count(),
                     [](const ShopDisplayEntry& a, const ShopDisplayEntry& b) { return a.itemId < b.itemId; });
  }
}

void ShopSystem::appendOwnedInstallSkills(std::int32_t filterKind) {
  // Kind 14 and the rank kinds 20 to 24 concern dresses only.
  if (filterKind == 14 || (filterKind >= 20 && filterKind <= 24)) return;
  const ItemData* items = ItemData::getInstance();
  const std::int32_t group = groupOfKind(filterKind);
  // Tested separately from the group number because kinds such as 13 and 15 show every install
  // skill and have group -1.
  const bool byGroup = (filterKind >= 7 && filterKind <= 10) || (filterKind >= 16 && filterKind <= 19);
  // One pass over the equipment marks the equipped slots.
  std::bitset<ItemSlotTable::kSlotCount> equipped;
  for (const HeroEquipment& hero : heroEquipment_) {
    for (const HeroEquipment::Slot& slot : hero.slots) {
      // The range test keeps out negative indexes and those past the table, for which bitset::set
      // would throw.
      if (slot.itemIndex >= 0 && slot.itemIndex < ItemSlotTable::kSlotCount) equipped.set(slot.itemIndex);
    }
  }
  const std::uint32_t first = displayList_.count();
  for (std::int32_t slot = 0; slot < ItemSlotTable::kSlotCount; ++slot) {
    const ItemSlotTable::Entry& entry = installSkills_.entries[slot];
    if (entry.id == 0) continue;
    if (byGroup && (!items || items->getCategoryValue(entry.id) != group)) continue;
    ShopDisplayEntry row;
    row.index = slot;
    row.source = kOwnedSource;
    row.itemId = entry.id;
    row.itemType = kTypeInstallSkill;
    row.equipped = equipped.test(static_cast<std::size_t>(slot)) ? 1 : 0;
    displayList_.push(row);
  }
  if (displayList_.count() - first > 1) {
    std::stable_sort(&displayList_[first], &displayList_[0] + displayList_.count(),
                     [](const ShopDisplayEntry& a, const ShopDisplayEntry& b) { return a.itemId < b.itemId; });
  }
}

bool ShopSystem::hasOwnedItems(std::int32_t kind) const {
  const ItemData* items = ItemData::getInstance();
  // A negative rank accepts any dress; otherwise the rank must match, which needs the item data.
  // anySkill treats its group the same way.
  auto anyDress = [&](std::int32_t rank) {
    for (const DressInstance& dress : ownedDresses_) {
      if (dress.dressId <= 0) continue;
      if (rank < 0 || (items && rankOf(*items, dress.dressId) == rank)) return true;
    }
    return false;
  };
  auto anySkill = [&](std::int32_t group) {
    for (const ItemSlotTable::Entry& entry : installSkills_.entries) {
      if (entry.id == 0) continue;
      if (group < 0 || (items && items->getCategoryValue(entry.id) == group)) return true;
    }
    return false;
  };
  switch (kind) {
    case 13: return anyDress(-1) || anySkill(-1);
    case 14: return anyDress(-1);
    case 15: return anySkill(-1);
    case 16: case 17: case 18: case 19: return anySkill(groupOfKind(kind));
    case 20: case 21: case 22: case 23: case 24: return anyDress(rankOfKind(kind));
    // Kinds that do not filter owned items count as having some.
    default: return true;
  }
}

bool ShopSystem::hasInstallSkillRecipes(std::int32_t kind) const {
  const ItemData* items = ItemData::getInstance();
  const bool byGroup = kind >= 7 && kind <= 10;
  const bool any = kind == 4 || kind == 5 || kind == 6 || kind == 11 || kind == 12;
  // Kinds 4, 5, 6, 11 and 12 need one unlocked recipe of any group, kinds 7 to 10 one of their own
  // group, and other kinds answer false. Kind 11 is not narrowed to skills never crafted, so its
  // tab can be available and still list nothing.
  if (!byGroup && !any) return false;
  for (std::uint32_t j = 0; j < installSkillRecipes_.count(); ++j) {
    if (!installSkillRecipes_[j].state.isUnlocked()) continue;
    if (any) return true;
    if (items && items->getCategoryValue(items->getInstallSkillIdAt(static_cast<std::int32_t>(j))) ==
                     groupOfKind(kind)) {
      return true;
    }
  }
  return false;
}

// ---- Items and recipes ----

const DressCraftNode* ShopSystem::dressCraftNode(std::int32_t index) const {
  return index >= 0 && index < dressCraftCount() ? dressCraftList_[static_cast<std::uint32_t>(index)] : nullptr;
}

const DressInstance* ShopSystem::dressCraftItem(std::int32_t index) const {
  const DressCraftNode* node = dressCraftNode(index);
  return node ? node->preview : nullptr;
}

const DressInstance* ShopSystem::ownedDress(std::int32_t slot) const {
  return slot >= 0 && slot < static_cast<std::int32_t>(ownedDresses_.count())
             ? &ownedDresses_[static_cast<std::uint32_t>(slot)]
             : nullptr;
}

DressInstance* ShopSystem::ownedDress(std::int32_t slot) {
  return slot >= 0 && slot < static_cast<std::int32_t>(ownedDresses_.count())
             ? &ownedDresses_[static_cast<std::uint32_t>(slot)]
             : nullptr;
}

const DressInstance* ShopSystem::ownedDressOfEntry(std::int32_t displayIndex) const {
  if (displayIndex < 0 || displayIndex >= static_cast<std::int32_t>(displayList_.count())) return nullptr;
  // The row's index is taken as a dress slot without looking at its source or type, so this is
  // meaningful only for owned dress rows.
  return ownedDress(displayList_[static_cast<std::uint32_t>(displayIndex)].index);
}

std::int32_t ShopSystem::slotLevel(std::int32_t slot) const {
  // -1 marks a slot outside the table; an existing slot gives its stored level, even when it is
  // empty.
  return slot >= 0 && slot < ItemSlotTable::kSlotCount ? installSkills_.entries[slot].level : -1;
}

std::int32_t ShopSystem::entryLevel(std::int32_t displayIndex) const {
  if (displayIndex < 0 || displayIndex >= static_cast<std::int32_t>(displayList_.count())) return 0;
  // Like ownedDressOfEntry this trusts the row to be an owned one, here of an install skill. A
  // missing row gives 0, while a row with an index outside the table gives -1.
  return slotLevel(displayList_[static_cast<std::uint32_t>(displayIndex)].index);
}

std::int32_t ShopSystem::countMaxLevelSkills(std::int32_t id) const {
  const ItemData* items = ItemData::getInstance();
  // Without item data the maximum counts as 0. The id != 0 test below keeps empty entries from
  // being counted when the caller passes id 0.
  const std::int32_t maxLevel = items ? items->getInstallSkillMaxLevel(id) : 0;
  std::int32_t n = 0;
  for (const ItemSlotTable::Entry& entry : installSkills_.entries) {
    if (entry.id == id && id != 0 && entry.level >= maxLevel) ++n;
  }
  return n;
}

std::int32_t ShopSystem::countEquippedMaxLevelSkills(std::int32_t id) const {
  const ItemData* items = ItemData::getInstance();
  const std::int32_t maxLevel = items ? items->getInstallSkillMaxLevel(id) : 0;
  std::int32_t n = 0;
  for (std::int32_t slot = 0; slot < ItemSlotTable::kSlotCount; ++slot) {
    const ItemSlotTable::Entry& entry = installSkills_.entries[slot];
    // The equipment scan is the costly part, so it comes last and runs only for copies that
    // already match.
    if (entry.id == id && id != 0 && entry.level >= maxLevel && isSlotEquipped(slot)) ++n;
  }
  return n;
}

bool ShopSystem::isSlotEquipped(std::int32_t slot) const {
  // A negative index in an equipment slot must not match a negative query, or asking for slot -1
  // could report it as equipped.
  if (slot < 0) return false;
  for (const HeroEquipment& hero : heroEquipment_) {
    for (const HeroEquipment::Slot& s : hero.slots) {
      if (s.itemIndex == slot) return true;
    }
  }
  return false;
}

std::int32_t ShopSystem::dressRecipeIndex(std::int32_t itemId, bool plus) const {
  const ItemData* items = ItemData::getInstance();
  const std::int32_t index = items ? items->getDressIndex(itemId) : -1;
  // An index at or past the offset would land among the plus recipes of other dresses, so it
  // counts as having no recipe, in line with the stop in setupDress.
  if (index < 0 || index >= kPlusRecipeOffset) return -1;
  return plus ? index + kPlusRecipeOffset : index;
}

void ShopSystem::markRecipeSeen(std::int32_t itemId, std::int32_t itemType, bool plus) {
  const ItemData* items = ItemData::getInstance();
  RecipeState* recipe = nullptr;
  // dressRecipeIndex may return -1, which the find method turns into null, so an unknown item
  // changes nothing.
  if (itemType == kTypeDress) recipe = findDressRecipe(dressRecipeIndex(itemId, plus));
  if (itemType == kTypeInstallSkill && items) recipe = findInstallSkillRecipe(items->getInstallSkillIndex(itemId));
  if (recipe) recipe->state.markSeen();
}

void ShopSystem::getRecipeCraftDate(std::int32_t itemId, bool plus, SaveDate& out, std::int32_t itemType) const {
  const ItemData* items = ItemData::getInstance();
  const RecipeState* recipe = nullptr;
  if (itemType == kTypeDress) {
    const std::int32_t index = dressRecipeIndex(itemId, plus);
    if (index >= 0 && index < static_cast<std::int32_t>(dressRecipes_.count())) recipe = &dressRecipe(index);
  } else if (itemType == kTypeInstallSkill && items) {
    const std::int32_t index = items->getInstallSkillIndex(itemId);
    if (index >= 0 && index < static_cast<std::int32_t>(installSkillRecipes_.count())) {
      recipe = &installSkillRecipe(index);
    }
  }
  // out keeps the caller's value when no recipe is found, so the caller should set it beforehand.
  if (recipe) out = recipe->lastCraftDate;
}

bool ShopSystem::isInstallSkillRecipeLocked(std::int32_t id) const {
  const ItemData* items = ItemData::getInstance();
  const std::int32_t index = items ? items->getInstallSkillIndex(id) : -1;
  return !installSkillRecipe(index).state.isUnlocked();
}

bool ShopSystem::isLastSpecialRecipeUnlocked() const {
  const ItemData* items = ItemData::getInstance();
  if (!items) return false;
  // Searches from the end, so the special skill with the highest index decides. Special skills
  // beyond the loaded recipes are passed over, and with none left the answer is false.
  for (std::int32_t index = items->getInstallSkillCount() - 1; index >= 0; --index) {
    if (!items->isInstallSkillSpecial(items->getInstallSkillIdAt(index))) continue;
    if (index >= static_cast<std::int32_t>(installSkillRecipes_.count())) continue;
    return installSkillRecipes_[static_cast<std::uint32_t>(index)].state.isUnlocked();
  }
  return false;
}

const RecipeState& ShopSystem::dressRecipe(std::int32_t index) const {
  // An index out of range reads the shared default recipe, which spares callers a null check. Code
  // that has to write uses findDressRecipe, whose null keeps that default from being changed.
  return index >= 0 && index < static_cast<std::int32_t>(dressRecipes_.count())
             ? dressRecipes_[static_cast<std::uint32_t>(index)]
             : defaultRecipe_;
}

const RecipeState& ShopSystem::installSkillRecipe(std::int32_t index) const {
  return index >= 0 && index < static_cast<std::int32_t>(installSkillRecipes_.count())
             ? installSkillRecipes_[static_cast<std::uint32_t>(index)]
             : defaultRecipe_;
}

RecipeState* ShopSystem::findDressRecipe(std::int32_t index) {
  return index >= 0 && index < static_cast<std::int32_t>(dressRecipes_.count())
             ? &dressRecipes_[static_cast<std::uint32_t>(index)]
             : nullptr;
}

RecipeState* ShopSystem::findInstallSkillRecipe(std::int32_t index) {
  return index >= 0 && index < static_cast<std::int32_t>(installSkillRecipes_.count())
             ? &installSkillRecipes_[static_cast<std::uint32_t>(index)]
             : nullptr;
}

// ---- Prices, crafting and disassembly ----

const ShopDisplayEntry* ShopSystem::rowAt(std::int32_t displayIndex) const {
  return displayIndex >= 0 && displayIndex < static_cast<std::int32_t>(displayList_.count())
             ? &displayList_[static_cast<std::uint32_t>(displayIndex)]
             : nullptr;
}

// Depends only on the item and its plus flag, not on level or ownership. canCraft and craft both
// use it, so the amount checked is the amount paid.
std::int32_t ShopSystem::craftPrice(const ShopDisplayEntry& row) const {
  const ItemData* items = ItemData::getInstance();
  if (!items || row.itemId == 0) return 0;
  if (row.itemType == kTypeDress) return plusPrice(*items, row.itemId, row.plus != 0);
  if (row.itemType == kTypeInstallSkill) return plusPrice(*items, row.itemId, false);
  return 0;
}

std::int32_t ShopSystem::craftPriceOf(std::int32_t itemId, bool plus) const {
  for (const ShopDisplayEntry& row : displayList_) {
    if (row.itemId == itemId && (row.plus != 0) == plus) return craftPrice(row);
  }
  return 0;
}

std::int32_t ShopSystem::sellValue(const ShopDisplayEntry& row) const {
  const ItemData* items = ItemData::getInstance();
  if (!items) return 0;
  if (row.itemType == kTypeDress) {
    std::int32_t id = row.itemId;
    bool plus = row.plus != 0;
    // An owned row is priced from the slot's present content, not from the copy in the row, so a
    // slot emptied since the rows were built is worth 0. A craft row has no slot and uses its own
    // id and flag.
    if (row.source == kOwnedSource) {
      const DressInstance* dress = ownedDress(row.index);
      if (!dress || dress->dressId == 0) return 0;
      id = dress->dressId;
      plus = isPlus(*dress);
    }
    // The rate is a percentage, and the fraction is dropped once here and again after the plus
    // factor: price 333 at rate 10 gives 33, and as plus 36.3, so 36.
    const std::int32_t base =
        toQp(static_cast<float>(items->getShopPrice(id)) * items->getShopRate(id) / 100.0f);
    return plus ? toQp(static_cast<float>(base) * 1.1f) : base;
  }
  if (row.itemType == kTypeInstallSkill && row.source == kOwnedSource) {
    if (row.index < 0 || row.index >= ItemSlotTable::kSlotCount) return 0;
    const ItemSlotTable::Entry& entry = installSkills_.entries[row.index];
    if (entry.id == 0) return 0;
    // Each level adds one more base value: at level 2, price 1000 and rate 10 the skill gives 3 *
    // 1000 * 10 / 100 = 300. A negative level counts as 0.
    const float level = static_cast<float>(entry.level < 0 ? 0 : entry.level);
    return toQp((level + 1.0f) * static_cast<float>(items->getShopPrice(entry.id)) *
                items->getShopRate(entry.id) / 100.0f);
  }
  return 0;
}

std::int32_t ShopSystem::sellValueAt(std::int32_t displayIndex) const {
  const ShopDisplayEntry* row = rowAt(displayIndex);
  return row ? sellValue(*row) : 0;
}

std::int64_t ShopSystem::sumSellValues(const ovn::SimpleVector<std::int32_t>& displayIndexes) const {
  // 64 bits, since a single value can come close to the 32-bit maximum. The total is not held to
  // kQpLimit, so it can exceed what disassemble actually credits.
  std::int64_t sum = 0;
  for (const std::int32_t index : displayIndexes) {
    const ShopDisplayEntry* row = rowAt(index);
    if (!row) break;
    sum += sellValue(*row);
  }
  return sum;
}

std::int32_t ShopSystem::firstFreeDressSlot() const {
  for (std::int32_t slot = 0; slot < kDressSlots && slot < static_cast<std::int32_t>(ownedDresses_.count()); ++slot) {
    if (ownedDresses_[static_cast<std::uint32_t>(slot)].dressId == 0) return slot;
  }
  return -1;
}

// Returns 0 when nothing stands in the way, otherwise the reasons combined as bits. A full dress
// table is reported alone, before materials and QP are looked at. An unknown item type also gives
// 0, which is why craft rejects such types first.
std::int32_t ShopSystem::canCraft(const ShopDisplayEntry& row) const {
  const ItemData* items = ItemData::getInstance();
  std::int32_t reasons = 0;
  if (row.itemType == kTypeDress) {
    if (firstFreeDressSlot() < 0) return kNoFreeSlot;
    for (std::int32_t n = 0; n < 3; ++n) {
      const std::int64_t cost = items ? items->getDressValue(row.itemId, n) : 0;
      const std::int64_t held = n < static_cast<std::int32_t>(resources_.materials.count())
                                    ? resources_.materials[static_cast<std::uint32_t>(n)]
                                    : 0;
      // The difference is taken in 64 bits so that extreme stored values cannot overflow.
      if (held - cost < 0) reasons |= kLacksMaterials;
    }
  } else if (row.itemType == kTypeInstallSkill) {
    const std::int32_t m0 = items ? items->getInstallSkillListValue(row.itemId, kShopSystemMaterialList, 0) : 0;
    const std::int32_t m1 = items ? items->getInstallSkillListValue(row.itemId, kShopSystemMaterialList, 1) : 0;
    bool has0 = false;
    bool has1 = false;
    for (const ItemSlotTable::Entry& entry : installSkills_.entries) {
      const std::int32_t maxLevel = items ? items->getInstallSkillMaxLevel(entry.id) : 0;
      // Only copies at maximum level serve as material.
      if (entry.level < maxLevel) continue;
      // One copy can satisfy only one material. If both materials are the same id, the first copy
      // sets has0 and a second one is needed to reach the other branch and set has1.
      if (!has0 && entry.id == m0) {
        has0 = true;
      } else if (entry.id == m1) {
        has1 = true;
      }
    }
    if (!has0 || !has1) reasons |= kLacksMaterials;
  } else {
    return 0;
  }
  if (static_cast<std::int64_t>(resources_.qp) - craftPrice(row) < 0) reasons |= kLacksQp;
  return reasons;
}

std::int32_t ShopSystem::canCraftId(std::int32_t itemId) const {
  for (const ShopDisplayEntry& row : displayList_) {
    if (row.itemId == itemId) return canCraft(row);
  }
  return 0;
}

// Finds a maximum-level copy of the material other than otherSlot. The first unequipped copy wins;
// an equipped one is remembered and used only when no free copy exists. -1 means there is none.
std::int32_t ShopSystem::chooseMaterialSlot(std::int32_t materialId, std::int32_t otherSlot) const {
  const ItemData* items = ItemData::getInstance();
  std::int32_t equipped = -1;
  for (std::int32_t slot = 0; slot < ItemSlotTable::kSlotCount; ++slot) {
    const ItemSlotTable::Entry& entry = installSkills_.entries[slot];
    if (slot == otherSlot || entry.id != materialId) continue;
    if (entry.level < (items ? items->getInstallSkillMaxLevel(entry.id) : 0)) continue;
    if (!isSlotEquipped(slot)) return slot;
    if (equipped < 0) equipped = slot;
  }
  return equipped;
}

void ShopSystem::chooseMaterialSlots(std::int32_t installSkillId) {
  materialSlots_.clear();
  for (std::int32_t i = 0; i < kMaterialSlots; ++i) materialSlots_.push(-1);
  const ItemData* items = ItemData::getInstance();
  for (std::int32_t n = 0; n < kMaterialSlots; ++n) {
    const std::int32_t material =
        items ? items->getInstallSkillListValue(installSkillId, kShopSystemMaterialList, n) : 0;
    // 1 - n names the other choice. For n = 0 it is still -1 and excludes nothing; for n = 1 it is
    // the slot just picked, so a recipe using the same skill twice gets two different copies.
    materialSlots_[static_cast<std::uint32_t>(n)] = chooseMaterialSlot(material, materialSlots_[1u - n]);
  }
}

void ShopSystem::removeOwnedDress(std::int32_t slot) {
  DressInstance* dress = ownedDress(slot);
  if (!dress || dress->dressId == 0) return;
  // The equipped mark is a slot number, so it has to be cleared with the dress; otherwise the next
  // dress stored in this slot would appear equipped.
  if (slot == equippedDress_) equippedDress_ = -1;
  if (slot < kDressSlots) *dress = DressInstance{};
}

void ShopSystem::removeInstallSkill(std::int32_t slot) {
  if (slot < 0 || slot >= ItemSlotTable::kSlotCount) return;
  // Equipment refers to skills by slot. Clearing the references first keeps a hero from wearing
  // whatever is stored in the slot next, which craft may do right after.
  for (HeroEquipment& hero : heroEquipment_) {
    for (HeroEquipment::Slot& s : hero.slots) {
      if (s.itemIndex == slot) s = HeroEquipment::Slot{};
    }
  }
  installSkills_.entries[slot] = ItemSlotTable::Entry{};
}

// Returns the QP left, or -1 with slot and itemType at -1 when nothing was crafted. All checks
// come before the first change, so a refusal leaves the working copy's items, materials and QP
// intact. The display rows are not refreshed here.
std::int64_t ShopSystem::craft(std::int32_t displayIndex, std::int32_t& slot, std::int32_t& itemType) {
  slot = -1;
  itemType = -1;
  const ShopDisplayEntry* found = rowAt(displayIndex);
  if (!found) return -1;
  const ShopDisplayEntry row = *found;
  if (row.itemType != kTypeDress && row.itemType != kTypeInstallSkill) return -1;
  if (canCraft(row) != 0) return -1;
  const ItemData* items = ItemData::getInstance();
  if (!items) return -1;
  const std::int64_t price = craftPrice(row);
  if (row.itemType == kTypeDress) {
    const std::int32_t free = firstFreeDressSlot();
    if (free < 0) return -1;
    DressInstance made;
    // Made in a local first, so a failure leaves the free slot empty and costs nothing.
    if (!items->makeDress(made, row.itemId, row.plus != 0)) return -1;
    ownedDresses_[static_cast<std::uint32_t>(free)] = made;
    // canCraft has already found the QP sufficient for this same price, so the unsigned result
    // cannot wrap.
    resources_.qp = static_cast<std::uint32_t>(static_cast<std::int64_t>(resources_.qp) - price);
    for (std::int32_t n = 0; n < 3 && n < static_cast<std::int32_t>(resources_.materials.count()); ++n) {
      std::int32_t& held = resources_.materials[static_cast<std::uint32_t>(n)];
      held = static_cast<std::int32_t>(static_cast<std::int64_t>(held) - items->getDressValue(row.itemId, n));
    }
    slot = free;
    itemType = kTypeDress;
    if (row.source == kCraftSource) {
      if (const DressCraftNode* node = dressCraftNode(row.index)) {
        if (RecipeState* recipe = findDressRecipe(node->recipeIndex)) recipe->lastCraftDate = todaySaveDate();
      }
    }
    if (TrophyTask* trophies = TrophyTask::getInstance()) trophies->onDressMade();
    message::postMessageFloatBool({1, kMessageDressMade, -1}, 1, false, row.itemId, isPlus(made) ? 1 : 0);
    return resources_.qp;
  }
  // Only an install skill can be stored: any other id would consume the
  // materials for nothing.
  if (!items->isInstallSkill(row.itemId)) return -1;
  // The materials are chosen afresh: slots picked before may have changed.
  chooseMaterialSlots(row.itemId);
  const std::int32_t m0 = materialSlots_[0];
  const std::int32_t m1 = materialSlots_[1];
  // Checked again even after canCraft, because the removal below needs two distinct, valid slots.
  if (m0 < 0 || m1 < 0 || m0 == m1) return -1;
  // Using up a material frees its slot, so a nonempty one already guarantees room; otherwise the
  // table is searched. This must be settled before the removals, which are not undone.
  bool room = installSkills_.entries[m0].id != 0 || installSkills_.entries[m1].id != 0;
  for (std::int32_t s = 0; !room && s < ItemSlotTable::kSlotCount; ++s) room = installSkills_.entries[s].id == 0;
  if (!room) return -1;
  removeInstallSkill(m0);
  removeInstallSkill(m1);
  const std::int32_t level =
      items->getCategoryValue(row.itemId) == kShopSystemGroupDouble ? items->getInstallSkillMaxLevel(row.itemId) : 0;
  // Copied after the materials are gone and before the skill is added, so the only differences
  // found below come from addItems. A copy taken earlier would make the emptied material slots
  // look like level changes, and a skill placed in one of them would not look new.
  ItemSlotTable before = installSkills_;
  ovn::SimpleVector<ItemSlotTable::Pair> made;
  made.push({row.itemId, level});
  installSkills_.addItems(made);
  // The entry that took the skill: a new copy first, else the copy it merged into.
  for (std::int32_t s = 0; s < ItemSlotTable::kSlotCount && slot < 0; ++s) {
    if (before.entries[s].id == 0 && installSkills_.entries[s].id != 0) slot = s;
  }
  for (std::int32_t s = 0; s < ItemSlotTable::kSlotCount && slot < 0; ++s) {
    if (installSkills_.entries[s].level != before.entries[s].level) slot = s;
  }
  if (TrophyTask* trophies = TrophyTask::getInstance()) {
    trophies->grant(kAchievementSkillCraft);
    if (items->isInstallSkillSpecial(row.itemId)) trophies->grant(kAchievementSpecialCraft);
  }
  resources_.qp = static_cast<std::uint32_t>(static_cast<std::int64_t>(resources_.qp) - price);
  itemType = kTypeInstallSkill;
  if (RecipeState* recipe = findInstallSkillRecipe(items->getInstallSkillIndex(row.itemId))) {
    recipe->lastCraftDate = todaySaveDate();
  }
  return resources_.qp;
}

std::int64_t ShopSystem::disassemble(const ovn::SimpleVector<std::int32_t>& displayIndexes) {
  std::int64_t qp = resources_.qp;
  // One bit per slot of both kinds: dresses take 0 to kDressSlots - 1 and install skills follow
  // from kDressSlots, so dress slot 2 and skill slot 2 do not collide.
  std::bitset<ItemSlotTable::kSlotCount + kDressSlots> done;
  for (std::uint32_t i = 0; i < displayIndexes.count(); ++i) {
    const std::int32_t index = displayIndexes[i];
    const ShopDisplayEntry* row = rowAt(index);
    // A repeated index finds its slot done (or empty) and is passed over.
    if (!row || row->source != kOwnedSource) continue;
    if (row->itemType == kTypeDress) {
      const DressInstance* dress = ownedDress(row->index);
      // The bound on the index stands before done.test, which throws for a position outside the
      // set; negative indexes were already turned into null by ownedDress.
      if (!dress || dress->dressId == 0 || row->index >= kDressSlots || done.test(static_cast<std::size_t>(row->index))) {
        continue;
      }
      // The value must be read before the removal, since sellValue looks at the slot and an
      // emptied one is worth 0.
      const std::int64_t value = sellValue(*row);
      done.set(static_cast<std::size_t>(row->index));
      removeOwnedDress(row->index);
      qp += value;
    } else if (row->itemType == kTypeInstallSkill) {
      if (row->index < 0 || row->index >= ItemSlotTable::kSlotCount) continue;
      const std::size_t bit = static_cast<std::size_t>(kDressSlots + row->index);
      if (installSkills_.entries[row->index].id == 0 || done.test(bit)) continue;
      // Read before the removal for the same reason as for a dress. removeInstallSkill also takes
      // the skill off any hero who has it equipped.
      const std::int64_t value = sellValue(*row);
      done.set(bit);
      removeInstallSkill(row->index);
      qp += value;
    } else {
      continue;
    }
    // Earnings above the limit are lost, yet the items are still removed: 50 below the limit, a
    // skill worth 300 adds only 50.
    if (qp > kQpLimit) qp = kQpLimit;
  }
  if (qp > kQpLimit) qp = kQpLimit;
  resources_.qp = static_cast<std::uint32_t>(qp);
  return qp;
}

// Two tab sets share the four category groups in different orders: craft kinds 7, 8, 9, 10 give 3,
// 1, 2, 0 and owned kinds 16, 17, 18, 19 give 0, 1, 2, 3. Any other kind gives -1, which
// hasOwnedItems reads as no group filter.
std::int32_t ShopSystem::groupOfKind(std::int32_t kind) {
  switch (kind) {
    case 7: case 19: return 3;
    case 8: case 17: return 1;
    case 9: case 18: return 2;
    case 10: case 16: return 0;
    default: return -1;
  }
}

// Kind 20 is rank 0 and kind 24 rank 4, so kind 22 filters for rank 2; -1 means no rank filter.
std::int32_t ShopSystem::rankOfKind(std::int32_t kind) { return kind >= 20 && kind <= 24 ? kind - 20 : -1; }

}  // namespace vask
