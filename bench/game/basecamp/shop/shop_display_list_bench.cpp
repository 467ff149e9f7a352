// The owned-items tab of the craft pages: ShopSystem::buildDisplayList over
// 200 owned dresses and 500 install skills (ids shuffled, a third of the
// skills equipped by the 27 heroes), beside the plain form of the same
// rows: each part gathered and ordered by std::stable_sort with a bitset of
// the equipped slots. ShopDisplayRatio reports ours / plain; the target is
// within 2x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bitset>
#include <memory>
#include <vector>

#include "bench/side_by_side.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/save/playable_chara.h"

namespace {

// Times how the shop lists its owned dresses and skills from a filled BasecampData, first alone
// and then against a hand-written peer. fullData makes the input, loadFromUserData hands it to the
// shop once before timing, and both sides of the ratio then read that same shop. A Row is the
// peer's output: the slot, the id it is sorted by and whether the slot is equipped.
struct Row {
  std::int32_t index, id;
  bool equipped;
};

std::unique_ptr<vask::BasecampData> fullData() {
  auto data = std::make_unique<vask::BasecampData>();
  vask::MenuUserData& menu = data->menuData;
  menu.heroes.resize(vask::playableCharaCount());
  for (std::int32_t i = 0; i < vask::MenuUserData::kDressCount; ++i) {
    menu.dresses[i].bytes[0] = 1;
    // 37 shares no factor with 60, so the values jump about within 40 to 99 (40, 77, 54, ...),
    // start over at slot 60 and are never 0.
    menu.dresses[i].bytes[4] = static_cast<std::uint8_t>(40 + (i * 37) % 60);
  }
  for (std::int32_t i = 0; i < vask::ItemSlotTable::kSlotCount; ++i) {
    menu.itemSlots.entries[i] = {300 + (i * 211) % 97, 1, i + 1, 0};
  }
  // Runs on across the heroes, so no skill slot is handed out twice and only even slots are
  // equipped.
  std::int32_t slot = 0;
  for (vask::MenuHeroRecord& hero : menu.heroes) {
    for (auto& pair : hero.equipment.pairs) {
      pair.id = slot;
      slot += 2;
    }
  }
  return data;
}

void ShopDisplayList(benchmark::State& state) {
  auto data = fullData();
  vask::ShopSystem shop;
  shop.loadFromUserData(*data);
  for (auto _ : state) {
    shop.buildDisplayList(1, 0, 13);
    benchmark::DoNotOptimize(shop.displayList().count());
  }
}
BENCHMARK(ShopDisplayList);

void ShopDisplayRatio(benchmark::State& state) {
  auto data = fullData();
  vask::ShopSystem shop;
  shop.loadFromUserData(*data);
  std::vector<Row> rows;
  rows.reserve(700);
  ovn::bench::sideBySide(
      state, 4,
      [&] {
        shop.buildDisplayList(1, 0, 13);
        benchmark::DoNotOptimize(shop.displayList().count());
      },
      [&] {
        rows.clear();
        for (std::int32_t s = 0; s < vask::ShopSystem::kDressSlots; ++s) {
          const vask::DressInstance* dress = shop.ownedDress(s);
          if (dress->dressId != 0) rows.push_back({s, dress->dressId, s == shop.equippedDress()});
        }
        // Ids alone are compared; the stable sort leaves equal ids in slot order, as with skill
        // slots 0 and 97, which both hold id 300.
        auto byId = [](const Row& a, const Row& b) { return a.id < b.id; };
        std::stable_sort(rows.begin(), rows.end(), byId);
        const std::size_t first = rows.size();
        std::bitset<vask::ItemSlotTable::kSlotCount> equipped;
        for (const vask::HeroEquipment& hero : shop.heroEquipment()) {
          for (const auto& s : hero.slots) {
            // std::bitset::set throws past its end, and a negative index would turn into a huge
            // one, so both are dropped first.
            if (s.itemIndex >= 0 && s.itemIndex < vask::ItemSlotTable::kSlotCount) equipped.set(s.itemIndex);
          }
        }
        for (std::int32_t s = 0; s < vask::ItemSlotTable::kSlotCount; ++s) {
          const vask::ItemSlotTable::Entry& entry = shop.installSkills().entries[s];
          if (entry.id != 0) rows.push_back({s, entry.id, equipped.test(static_cast<std::size_t>(s))});
        }
        // Starts at first, so the dress rows already sorted stay in front untouched.
        std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end(), byId);
        benchmark::DoNotOptimize(rows.data());
      });
}
BENCHMARK(ShopDisplayRatio);

}  // namespace
