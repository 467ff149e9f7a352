// Bytes as "damage_reaction.bin": loaded, parsed, looked up by the name ids
// of the seeds' reactions and by ids taken from the bytes, and the common
// table asked for a hero and an enemy. Whatever the bytes, the table reads
// only inside the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/game/chara/damage/damage_fuzz_world.h"
#include "game/chara/damage/damage_reaction_data.h"
#include "platform/file/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::fuzz::DamageWorld& world = vask::fuzz::damageWorld();
  const std::vector<std::uint8_t> bytes(data, data + size);
  platform::file::clearMemoryFiles();
  platform::file::addMemoryFile(vask::DamageReactionData::kPath, bytes.data(), bytes.size());
  world.loader->collect(true);
  vask::DamageReactionData::create();
  for (int frame = 0; frame < 100 && vask::DamageReactionData::isLoading(); ++frame) world.settle();
  vask::DamageReactionData::parse();
  const vask::DamageReactionData* table = vask::DamageReactionData::getInstance();
  ovn::fuzz::require(table != nullptr);
  for (std::uint32_t i = 0; i < table->count(); ++i) {
    const vask::DamageDataData& entry = table->entry(i);
    ovn::fuzz::require(std::strlen(entry.name) < vask::DamageDataData::kNameCapacity);
    ovn::fuzz::require(vask::DamageReactionData::find(entry.nameId) != nullptr);
  }
  for (const char* name : {"HIT", "HIT_AIR", "DAMAGE_SMASH"}) vask::DamageReactionData::find(ovn::crc32String(name));
  for (std::size_t at = 0; at + 4 <= size && at < 64; at += 4) {
    std::uint32_t id;
    std::memcpy(&id, data + at, 4);
    vask::DamageReactionData::find(id);
  }
  ovn::math::Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
  vask::DamageReactionData::applyCommonScale(world.hero, scale);
  vask::DamageReactionData::applyCommonScale(world.enemy, scale);
  vask::DamageReactionData::destroy();
  return 0;
}
