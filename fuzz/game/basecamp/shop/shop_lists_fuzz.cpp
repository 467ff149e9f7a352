// The shop system's lists over any working copy and any kinds: the input
// fills the basecamp data's owned dresses (ids), install-skill slots (ids,
// levels, serials), hero equipment (any indices), recipe states and craft
// dates, then asks for craft orders, display lists and queries of any kind
// and index. Every row names a slot or craft position in range, owned rows
// come in ascending id order per part, craft rows only for unlocked
// recipes, and a store then a load gives the same rows.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/database/item_data.h"
#include "game/save/playable_chara.h"
#include "platform/file/file.h"
#include "tests/support/item_table_writer.h"

namespace {

using ovn::fuzz::require;
using vask::ShopDisplayEntry;
using vask::ShopSystem;

// Dresses 40-47 of every grade (41 the initial one, 43 bond-unlocked, 46
// unlisted); install skills 300-311 of every category, types 0-2 and
// maximum levels 0-4 (306 unlisted).
void loadItems() {
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  const char* grades[] = {"D", "C", "B", "A", "EX"};
  const char* groups[] = {"SUPPORT", "ATTACK", "DEFENCE", "DOUBLE"};
  std::vector<ovn::test::DbRecord> dresses, skills;
  for (std::int32_t i = 0; i < 8; ++i) {
    // Grades repeat after five rows, so 45 is D again, 46 C and 47 B.
    ovn::test::DbRecord row = ovn::test::itemTableRecord("DRESS").i32(0, 40 + i).i32(32, 100 * i).text(40, grades[i % 5]);
    if (i == 1) row.i8(96, 1);
    if (i == 3) row.i8(97, 4).i8(98, 2);
    if (i == 6) row.i8(16, 1);
    dresses.push_back(row);
  }
  for (std::int32_t i = 0; i < 12; ++i) {
    // The cycles of 3, 5 and 4 drift apart, so the 12 rows pair every type with every group. Row i
    // = 7, for example, is id 307 with type 1, level 2, DOUBLE and 30 at offset 68.
    ovn::test::DbRecord row = ovn::test::itemTableRecord("ABCODE")
                                  .i32(0, 300 + i)
                                  .i8(16, static_cast<std::int8_t>(i % 3))
                                  .i32(20, i % 5)
                                  .text(32, groups[i % 4])
                                  .i32(68, 10 * (i % 4));
    if (i == 6) row.i8(17, 1);
    skills.push_back(row);
  }
  const auto file = ovn::test::writeKeyedRecordFile(
      10, {ovn::test::itemRecordTable("DRESS", dresses), ovn::test::itemRecordTable("ABCODE", skills)});
  // Registered under ItemData's own path before the instance is made, so that its load can find
  // these records.
  platform::file::addMemoryFile(vask::ItemData::kPath, file.bytes.data(), file.bytes.size());
  vask::ItemData* items = vask::ItemData::createInstance();
  // The load advances only as the loader is settled here; the cap keeps one that never ends from
  // hanging the process.
  for (int pass = 0; pass < 1000 && items->isLoading(); ++pass) ovn::fuzz::settle(*ovn::Loader::getInstance());
}

// The order and width of these reads are the input format: changing one shifts the meaning of all
// later bytes in a stored input.
void fill(ovn::fuzz::ByteReader& in, vask::BasecampData& data) {
  vask::MenuUserData& menu = data.menuData;
  data.qp = in.padded<std::int32_t>();
  // A slot may be picked twice; the later entry then overwrites the earlier one.
  for (std::int32_t i = 0; i < 24 && in.more(); ++i) {
    const std::int32_t slot = in.padded<std::uint8_t>() % vask::MenuUserData::kDressCount;
    // The range is 38 to 49, and 38, 39, 48 and 49 have no row in the table.
    const std::int32_t id = 38 + in.padded<std::uint8_t>() % 12;  // some unknown
    menu.dresses[slot].bytes[4] = static_cast<std::uint8_t>(id);
    menu.dresses[slot].bytes[0] = in.padded<std::uint8_t>() & 3;
  }
  for (std::int32_t i = 0; i < 40 && in.more(); ++i) {
    const std::int32_t slot = in.padded<std::uint16_t>() % vask::ItemSlotTable::kSlotCount;
    // Ids run from 298 to 313, two past the table at either end, and levels from -1 to 6, beyond
    // the table's highest maximum of 4. A braced list is evaluated left to right, so the bytes
    // come as id, level, serial.
    menu.itemSlots.entries[slot] = {298 + in.padded<std::uint8_t>() % 16, in.padded<std::uint8_t>() % 8 - 1, in.padded<std::uint8_t>(), 0};
  }
  for (vask::MenuHeroRecord& hero : menu.heroes) {
    if (!in.more()) break;
    // From C++17 on the right side of an assignment is evaluated first: the two id bytes are read
    // before the pair's byte.
    hero.equipment.pairs[in.padded<std::uint8_t>() % 8].id = in.padded<std::int16_t>();
  }
  // The stride of 1 to 8 comes from the input, read after each pass, so the recipes set are
  // scattered. Install-skill recipes wrap at 16: i = 3 and i = 19 both write entry 3, and the last
  // one stays.
  for (std::int32_t i = 0; i < vask::MenuUserData::kRecipeCount && in.more(); i += 1 + in.padded<std::uint8_t>() % 8) {
    menu.dressRecipes[i].state.value = in.padded<std::uint8_t>() % 4;
    menu.iskillRecipes[i % 16].state.value = in.padded<std::uint8_t>() % 4;
    menu.iskillRecipes[i % 16].craftDate = {static_cast<std::uint16_t>(in.padded<std::uint8_t>() % 3), in.padded<std::uint8_t>(), in.padded<std::uint8_t>()};
  }
  // The byte is taken as signed, so 0xFF gives -1 and values run from -128 to 127.
  menu.equippedDress = static_cast<std::int8_t>(in.padded<std::uint8_t>());
}

// The source must be the one the current list was built with, and only 0 (craft) or 1 (owned) fits
// these checks.
void requireRows(const ShopSystem& shop, std::int32_t source) {
  const ovn::SimpleVector<ShopDisplayEntry>& rows = shop.displayList();
  std::int32_t lastType = -1;
  std::int32_t lastId = -1;
  for (const ShopDisplayEntry& row : rows) {
    require(row.source == source);
    require(row.itemType == 0 || row.itemType == 1);
    // Craft rows index the craft lists, not the slots, and their order depends on the kind asked
    // for, so it isn't checked.
    if (source == 0) {
      require(row.index >= 0 && (row.itemType == 0 ? row.index < shop.dressCraftCount()
                                                   : row.index < static_cast<std::int32_t>(
                                                                     shop.installSkillCraftList().count())));
      continue;
    }
    require(row.index >= 0 && row.index < (row.itemType == 0 ? ShopSystem::kDressSlots : vask::ItemSlotTable::kSlotCount));
    require(row.itemId != 0);
    // Dresses before install skills; ids ascending within each part.
    require(row.itemType >= lastType);
    // Equal ids are allowed, since two slots may hold the same dress. Ids aren't compared across
    // the two parts, so lastId needs no reset when the type changes.
    if (row.itemType == lastType) require(row.itemId >= lastId);
    lastType = row.itemType;
    lastId = row.itemId;
  }
}

std::vector<std::int32_t> ids(const ShopSystem& shop) {
  std::vector<std::int32_t> out;
  // Id and equipped mark share one number: dress 43 gives 87 with the mark at 1 and 86 at 0. The
  // slot index is left out, so the comparison doesn't see an item that changed slots.
  for (const ShopDisplayEntry& row : shop.displayList()) out.push_back(row.itemId * 2 + row.equipped);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The item table is loaded once for the process; the basecamp data and the shop are made anew
  // for each input.
  static const bool once = [] {
    loadItems();
    return true;
  }();
  (void)once;
  ovn::fuzz::ByteReader in(data, size);
  auto basecamp = std::make_unique<vask::BasecampData>();
  // Sized before fill, which walks this vector and would read no equipment from an empty one.
  basecamp->menuData.heroes.resize(vask::playableCharaCount());
  fill(in, *basecamp);
  ShopSystem* shop = ShopSystem::createInstance();
  shop->loadFromUserData(*basecamp);
  shop->setup();
  for (std::int32_t i = 0; i < shop->dressCraftCount(); ++i) {
    require(shop->dressRecipe(shop->dressCraftNode(i)->recipeIndex).state.isUnlocked());
  }
  for (int op = 0; op < 32 && in.more(); ++op) {
    const std::int32_t kind = static_cast<std::int8_t>(in.padded<std::uint8_t>());
    const std::int32_t index = in.padded<std::int16_t>();
    switch (in.padded<std::uint8_t>() % 6) {
      case 0:
        shop->sortDressCraftList(kind);
        // Sorting again and again must not pile up nodes: the table has eight dresses, so the
        // bound is 16.
        require(shop->dressCraftCount() <= 2 * 8);
        break;
      case 1:
        shop->sortInstallSkillCraftList(kind);
        for (std::int32_t id : shop->installSkillCraftList()) require(!shop->isInstallSkillRecipeLocked(id));
        break;
      case 2: {
        // The low two bits pick the source and the next two the second argument: index 5 gives 1
        // and 1, index -1 gives 3 and 3. Sources 2 and 3 only have to return, as requireRows knows
        // no rule for them.
        const std::int32_t source = index & 3;
        shop->buildDisplayList(source, (index >> 2) & 3, kind);
        if (source <= 1) requireRows(*shop, source);
        break;
      }
      // Results are dropped here; the calls only have to survive any kind. The skill ids run from
      // 300 to 315, the last four without a row.
      case 3:
        (void)shop->hasOwnedItems(kind);
        (void)shop->hasInstallSkillRecipes(kind);
        (void)shop->countEquippedMaxLevelSkills(300 + (index & 15));
        break;
      case 4:
        (void)shop->entryLevel(index);
        (void)shop->ownedDressOfEntry(index);
        (void)shop->dressCraftItem(index);
        // The index is any 16-bit value, negative ones included, and the answer may not fall below
        // -1.
        require(shop->slotLevel(index) >= -1);
        break;
      default: {
        // Ids 40 to 55 take in the eight dresses and eight ids with no dress row.
        vask::SaveDate date;
        shop->getRecipeCraftDate(40 + (index & 15), (index & 16) != 0, date, kind & 3);
        shop->markRecipeSeen(40 + (index & 15), kind & 1, (index & 32) != 0);
        break;
      }
    }
  }
  // A store and a load give the same owned rows.
  shop->buildDisplayList(1, 0, 13);
  const std::vector<std::int32_t> before = ids(*shop);
  shop->saveToUserData(*basecamp);
  shop->loadFromUserData(*basecamp);
  shop->buildDisplayList(1, 0, 13);
  require(ids(*shop) == before);
  // Each input calls createInstance, so this one's shop must not outlive it.
  ShopSystem::destroyInstance();
  return 0;
}
