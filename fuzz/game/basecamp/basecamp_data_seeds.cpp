// Seeds of the home base data target: a constructed record, a new game's
// record, one with a team holding an unknown hero, new and seen states,
// heard talks and owned items, and one filled with 0xff.
#include <cstring>
#include <memory>

#include "fuzz/seeds.h"
#include "game/save/user_slot_data.h"

namespace {

ovn::fuzz::Seed bytesOf(const vask::UserSlotData& record) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(&record);
  return ovn::fuzz::Seed(begin, begin + sizeof(record));
}

}  // namespace

OVN_FUZZ_SEEDS(basecamp_data) {
  std::vector<ovn::fuzz::Seed> seeds;
  auto record = std::make_unique<vask::UserSlotData>();
  seeds.push_back(bytesOf(*record));
  record->resetForNewGame();
  seeds.push_back(bytesOf(*record));
  const std::int32_t team[5] = {3, 7, 4, -1, 5};
  for (std::int32_t i = 0; i < 5; ++i) record->setPossessionValue(i, team[i]);
  record->setSupportHeroId(0, 7);
  record->selectHero(7);
  record->setMoney(99999999);
  record->talkFlag(4, 0).unlock();
  record->setTalkValue(4, 2, 1);
  record->setTalkLineValue(4, 1, 1, 1);
  record->abilityFlag(4, 3).unlock();
  record->installSkillRecipe(3).flag = 1;
  record->dressRecipe(2, 1).flag = 2;
  record->dressFlag(0, 0).unlock();
  record->itemSlotTable(0).entries[0] = vask::UserSlotData::ItemSlot{301, 2, 1, 1};
  record->selectDress(0, 4);
  seeds.push_back(bytesOf(*record));
  ovn::fuzz::Seed full(sizeof(vask::UserSlotData), 0xff);
  seeds.push_back(full);
  return seeds;
}
