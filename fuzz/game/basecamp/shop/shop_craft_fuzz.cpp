// The shop system's crafting and disassembly over any working copy and any
// sequence of operations: the input fills the basecamp data (QP, materials,
// owned dresses, install-skill slots, hero equipment, recipe states), then
// builds display lists and crafts, disassembles, prices and checks rows of
// any index. QP stays within 0 to 99,999,999, no operation leaves a hero or
// the equipped dress pointing at an entry it emptied, and a refused craft
// changes nothing.
#include <cstdint>
#include <cstring>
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

// Dresses 40-47 of every grade with material costs 0-2 and prices 0-700
// (one negative); install skills 300-311 of every category, maximum levels
// 0-4, materials among 300-303 (and 0), prices and rates (one negative).
void loadItems() {
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  const char* grades[] = {"D", "C", "B", "A", "EX"};
  const char* groups[] = {"SUPPORT", "ATTACK", "DEFENCE", "DOUBLE"};
  std::vector<ovn::test::DbRecord> dresses, skills, rates;
  for (std::int32_t i = 0; i < 8; ++i) {
    dresses.push_back(ovn::test::itemTableRecord("DRESS")
                          .i32(0, 40 + i)
                          .i32(32, i == 7 ? -90 : 100 * i)
                          .text(40, grades[i % 5])
                          .i8(36, static_cast<std::int8_t>(i % 3))
                          .i8(37, static_cast<std::int8_t>(i % 2))
                          .i8(38, static_cast<std::int8_t>(i / 4)));
  }
  for (std::int32_t i = 0; i < 5; ++i) {
    rates.push_back(ovn::test::itemTableRecord("DressSellRate").text(0, grades[i]).i32(8, 10 * i + 5));
  }
  for (std::int32_t i = 0; i < 12; ++i) {
    skills.push_back(ovn::test::itemTableRecord("ABCODE")
                         .i32(0, 300 + i)
                         .i8(16, static_cast<std::int8_t>(1 + i % 2))
                         .i8(18, static_cast<std::int8_t>(i % 5 == 0))
                         .i32(20, i % 5)
                         .text(32, groups[i % 4])
                         .i32(68, i == 11 ? -40 : 25 * (i % 4))
                         .f32(72, 10.0f * static_cast<float>(i % 6))
                         .i32(76, i < 4 ? 0 : 300 + i % 4)
                         .i32(80, i < 4 ? 0 : 300 + (i / 2) % 4));
  }
  const auto file = ovn::test::writeKeyedRecordFile(
      10, {ovn::test::itemRecordTable("DRESS", dresses), ovn::test::itemRecordTable("DressSellRate", rates),
           ovn::test::itemRecordTable("ABCODE", skills)});
  platform::file::addMemoryFile(vask::ItemData::kPath, file.bytes.data(), file.bytes.size());
  vask::ItemData* items = vask::ItemData::createInstance();
  for (int pass = 0; pass < 1000 && items->isLoading(); ++pass) ovn::fuzz::settle(*ovn::Loader::getInstance());
}

void fill(ovn::fuzz::ByteReader& in, vask::BasecampData& data) {
  vask::MenuUserData& menu = data.menuData;
  data.qp = in.padded<std::int32_t>();
  for (std::int32_t i = 0; i < 3; ++i) menu.materials[i] = in.padded<std::int8_t>();
  for (std::int32_t i = 0; i < 16 && in.more(); ++i) {
    const std::int32_t slot = in.padded<std::uint8_t>() % vask::MenuUserData::kDressCount;
    menu.dresses[slot].bytes[4] = static_cast<std::uint8_t>(38 + in.padded<std::uint8_t>() % 12);
    menu.dresses[slot].bytes[0] = in.padded<std::uint8_t>() & 3;
  }
  for (std::int32_t i = 0; i < 40 && in.more(); ++i) {
    const std::int32_t slot = in.padded<std::uint16_t>() % vask::ItemSlotTable::kSlotCount;
    menu.itemSlots.entries[slot] = {298 + in.padded<std::uint8_t>() % 16, in.padded<std::uint8_t>() % 7 - 1,
                                    in.padded<std::uint8_t>(), 0};
  }
  for (vask::MenuHeroRecord& hero : menu.heroes) {
    if (!in.more()) break;
    hero.equipment.pairs[in.padded<std::uint8_t>() % 8].id = in.padded<std::int16_t>();
  }
  for (std::int32_t i = 0; i < 16 && in.more(); ++i) {
    const std::uint8_t state = in.padded<std::uint8_t>();
    menu.dressRecipes[i % 8 + (state & 4 ? 128 : 0)].state.value = state % 3;
    menu.iskillRecipes[i % 12].state.value = (state >> 3) % 3;
  }
  menu.equippedDress = static_cast<std::int8_t>(in.padded<std::uint8_t>());
}

// What a refused craft must leave as it was.
// Every value snapshot keeps, in order, handed to put(pointer, bytes).
template <class Put>
OVN_FUZZ_UNTRACED void forSnapshot(const ShopSystem& shop, Put put) {
  const vask::PlayerResources& resources = shop.playerResources();
  put(&resources.qp, sizeof resources.qp);
  for (const std::int32_t& m : resources.materials) put(&m, sizeof m);
  for (const vask::ItemSlotTable::Entry& e : shop.installSkills().entries) {
    put(&e.id, sizeof e.id);
    put(&e.level, sizeof e.level);
  }
  for (std::int32_t s = 0; s < ShopSystem::kDressSlots; ++s) put(&shop.ownedDress(s)->dressId, sizeof(std::int32_t));
  for (const vask::HeroEquipment& hero : shop.heroEquipment()) {
    for (const vask::HeroEquipment::Slot& slot : hero.slots) put(&slot.itemIndex, sizeof slot.itemIndex);
  }
  const std::int32_t equipped = shop.equippedDress();
  put(&equipped, sizeof equipped);
}

// The bytes of the state an operation may change, sized once and copied
// (appended value by value, their traced growth took half of an input).
OVN_FUZZ_UNTRACED std::vector<std::uint8_t> snapshot(const ShopSystem& shop) {
  std::size_t size = 0;
  forSnapshot(shop, [&size](const void*, std::size_t n) { size += n; });
  std::vector<std::uint8_t> out(size);
  std::size_t at = 0;
  forSnapshot(shop, [&out, &at](const void* p, std::size_t n) {
    std::memcpy(out.data() + at, p, n);
    at += n;
  });
  return out;
}

// Equipment pointing at an empty entry: hero slots by item index, the
// equipped dress as -2 - slot; in the order met, repeats kept. Made after
// every operation, untraced like the other checks (a traced set of them
// took a sixth of an input).
OVN_FUZZ_UNTRACED void dangling(const ShopSystem& shop, std::vector<std::int32_t>& out) {
  out.clear();
  for (const vask::HeroEquipment& hero : shop.heroEquipment()) {
    for (const vask::HeroEquipment::Slot& slot : hero.slots) {
      if (slot.itemIndex >= 0 && shop.installSkills().entryAt(slot.itemIndex).id == 0) out.push_back(slot.itemIndex);
    }
  }
  const vask::DressInstance* dress = shop.ownedDress(shop.equippedDress());
  if (dress && dress->dressId == 0) out.push_back(-2 - shop.equippedDress());
}

// Every value of now is one of before.
OVN_FUZZ_UNTRACED bool within(const std::vector<std::int32_t>& now, const std::vector<std::int32_t>& before) {
  for (const std::int32_t d : now) {
    bool found = false;
    for (const std::int32_t b : before) found = found || b == d;
    if (!found) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    loadItems();
    return true;
  }();
  (void)once;
  ovn::fuzz::ByteReader in(data, size);
  auto basecamp = std::make_unique<vask::BasecampData>();
  basecamp->menuData.heroes.resize(vask::playableCharaCount());
  fill(in, *basecamp);
  ShopSystem* shop = ShopSystem::createInstance();
  shop->loadFromUserData(*basecamp);
  shop->setup();
  // What the record held dangling may stay so; no operation adds to it.
  std::vector<std::int32_t> initial;
  dangling(*shop, initial);
  std::vector<std::int32_t> now;
  for (int op = 0; op < 48 && in.more(); ++op) {
    const std::int32_t index = in.padded<std::int16_t>() % 300;
    const std::uint8_t code = in.padded<std::uint8_t>();
    switch (code % 6) {
      case 0:
        shop->buildDisplayList(code & 8 ? 1 : 0, (code >> 4) % 3, 13 + (code >> 6));
        break;
      case 1: {
        const std::vector<std::uint8_t> before = snapshot(*shop);
        std::int32_t slot = 77;
        std::int32_t type = 77;
        if (code & 8) shop->chooseMaterialSlots(300 + (index & 15));
        const std::int64_t qp = shop->craft(index, slot, type);
        if (qp < 0) {
          require(qp == -1 && slot == -1 && type == -1);
          require(snapshot(*shop) == before);
        } else {
          require(qp == shop->playerResources().qp);
          require(type == 0 ? shop->ownedDress(slot) && shop->ownedDress(slot)->dressId != 0
                            : type == 1 && shop->installSkills().entryAt(slot).id != 0);
        }
        break;
      }
      case 2: {
        ovn::SimpleVector<std::int32_t> rows;
        for (std::int32_t i = 0; i < (code >> 3) % 5; ++i) rows.push(index + i * ((code & 4) ? 0 : 1) - 1);
        require(shop->disassemble(rows) == shop->playerResources().qp);
        break;
      }
      case 3: {
        const std::int64_t value = shop->sellValueAt(index);
        require(value >= 0);
        ovn::SimpleVector<std::int32_t> rows;
        rows.push(index);
        require(shop->sumSellValues(rows) == value);
        break;
      }
      case 4:
        if (index >= 0 && index < static_cast<std::int32_t>(shop->displayList().count())) {
          const ShopDisplayEntry& row = shop->displayList()[static_cast<std::uint32_t>(index)];
          require(shop->craftPrice(row) >= 0);
          const std::int32_t reasons = shop->canCraft(row);
          require(reasons >= 0 && reasons <= 7 && (reasons != 4 || row.itemType == 0));
        }
        (void)shop->canCraftId(300 + (index & 15));
        break;
      default:
        shop->removeOwnedDress(index);
        shop->removeInstallSkill(index);
        break;
    }
    require(shop->playerResources().qp <= static_cast<std::uint32_t>(ShopSystem::kQpLimit));
    dangling(*shop, now);
    require(within(now, initial));
  }
  shop->saveToUserData(*basecamp);
  require(basecamp->qp >= 0 && basecamp->qp <= ShopSystem::kQpLimit);
  ShopSystem::destroyInstance();
  return 0;
}
