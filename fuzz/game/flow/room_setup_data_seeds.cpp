// Seeds of the room setup data target: an offset into the current slot
// record and the options block, and the bytes laid there: the start of the
// slot (its selected hero), a run of 0xFF over the presets, and zeros; 0xFF
// over the first install-skill preset (loadout and name without an end) and
// over hero 1's active-skill presets and selected indices.
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/seeds.h"
#include "game/save/user_slot_data.h"

namespace {

ovn::fuzz::Seed at(std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
  return ovn::fuzz::offsetSeed(offset, bytes);
}

}  // namespace

OVN_FUZZ_SEEDS(room_setup_data) {
  const auto slot = std::make_unique<vask::UserSlotData>();
  const auto offsetOf = [&](const void* field) {
    return static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(field) - reinterpret_cast<const std::uint8_t*>(slot.get()));
  };
  const vask::HeroRecord& hero = slot->hero(1);
  return {at(0, {30, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
          at(1000, std::vector<std::uint8_t>(4096, 0xFF)),
          at(180000, std::vector<std::uint8_t>(2048, 0)),
          at(offsetOf(&slot->installSkillPreset(0)), std::vector<std::uint8_t>(sizeof(vask::InstallSkillPreset), 0xFF)),
          at(offsetOf(&hero.activePresets[0]), std::vector<std::uint8_t>(sizeof(hero.activePresets), 0xFF)),
          at(offsetOf(&hero.activePreset), {3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}),
          {}};
}
