// The menus' copy of a full slot record: MenuUserData's load and save of a
// record whose heroes, item table, dresses and recipes are all filled,
// beside a plain copy of the record's 180,408 bytes in and out, the floor
// of any copy. MenuRoundTripAgainstFloor reports ours / plain; the target is
// within 4x. Ours walks every hero's talk, skill and costume states and
// merges every unlock state on the way back, which the floor, a byte copy,
// leaves out.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/side_by_side.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/save/playable_chara.h"

namespace {

std::unique_ptr<vask::UserSlotData> fullRecord() {
  auto record = std::make_unique<vask::UserSlotData>();
  record->resetForNewGame();
  for (std::int32_t i = 0; i < vask::playableCharaCount(); ++i) {
    const std::int32_t id = vask::playableCharaIdAt(i);
    record->setExperience(id, 1000 + i);
    for (std::int32_t r = 0; r < 5; ++r) record->setTalkValue(id, r, 1);
    for (std::int32_t j = 0; j < 7; ++j) record->abilityFlag(id, j).unlock();
  }
  vask::UserSlotData::ItemTable& items = record->itemSlotTable(0);
  for (std::int32_t i = 0; i < vask::UserSlotData::kItemSlotCount; ++i) items.entries[i] = {300 + i, 1, i + 1, 1};
  vask::UserSlotData::DressBytes dress;
  dress.bytes[0] = 40;
  for (std::int32_t i = 0; i < vask::kDressInstanceCount; ++i) record->storeDress(0, i, dress);
  for (std::int32_t i = 0; i < vask::UserSlotData::kRecipeCount; ++i) {
    record->installSkillRecipe(i).flag = 1;
    record->dressRecipe(i % 128, i / 128).flag = 2;
  }
  return record;
}

void MenuLoadAndSave(benchmark::State& state) {
  auto record = fullRecord();
  auto data = std::make_unique<vask::MenuUserData>();
  for (auto _ : state) {
    data->loadFromUserSlot(*record, 0);
    data->saveToUserSlot(*record);
    benchmark::DoNotOptimize(record.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * sizeof(vask::UserSlotData));
}
BENCHMARK(MenuLoadAndSave);

void MenuRoundTripAgainstFloor(benchmark::State& state) {
  auto record = fullRecord();
  auto data = std::make_unique<vask::MenuUserData>();
  auto copy = std::make_unique<vask::UserSlotData>();
  ovn::bench::sideBySide(
      state, 4,
      [&] {
        data->loadFromUserSlot(*record, 0);
        data->saveToUserSlot(*record);
        benchmark::DoNotOptimize(record.get());
      },
      [&] {
        std::memcpy(static_cast<void*>(copy.get()), record.get(), sizeof(vask::UserSlotData));
        benchmark::DoNotOptimize(copy.get());
        std::memcpy(static_cast<void*>(record.get()), copy.get(), sizeof(vask::UserSlotData));
        benchmark::DoNotOptimize(record.get());
      });
}
BENCHMARK(MenuRoundTripAgainstFloor);

}  // namespace
