// A stage's sector table over fuzzed bytes: the first byte picks the reader
// (0 modulo 3: the bytes are the table file, whose rows make the battle
// units of an area's sub areas 0 to 2 for the settings of zone levels 0 to
// 2; 1: the bytes are a text split by workstr at "," and ";", with and
// without trimming; 2: the next byte's low bit picks the member's character
// id (1 or 501) and the rest is a unit flags object applied to it).
//
// Units: at most the member limit from a row, every one named, numbered
// from 0 in order, its member count within the limit, its sub-area bit set.
// Split parts: never empty, never holding a delimiter or a double quote,
// and trimmed ones without outer blanks. Unit flags: the class-change marks
// only on character id 1, and an object that does not parse touches
// nothing.
//
// Heavy input: each input needs a fresh enemy manager (it holds the stage's
// units and enemies and loads the minion files), whose spatial grid alone
// takes a millisecond to make.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/game/enemy/minion_world.h"
#include "fuzz/settle.h"
#include "engine/core/json.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::EnemyAreaManager;

constexpr std::int32_t kMemberLimit = 8;

void splitText(const std::string& text) {
  for (int trim = 0; trim < 2; ++trim) {
    ovn::SimpleVector<ovn::SimpleString> parts;
    EnemyAreaManager::workstr(text.c_str(), ",;", trim != 0, parts);
    for (const ovn::SimpleString& part : parts) {
      const char* piece = part.c_str();
      require(std::strpbrk(piece, ",;\"") == nullptr);
      if (trim) {
        const std::size_t length = std::strlen(piece);
        require(length == 0 || (piece[0] != ' ' && piece[length - 1] != ' '));
      } else {
        require(piece[0] != '\0');
      }
    }
  }
}

void makeUnits(const std::uint8_t* data, std::size_t size) {
  vask::fuzz::MinionWorld world;
  world.manager->getUnitParam().setInt(32, kMemberLimit);
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(world.root);
  require(areas != nullptr);
  const std::int32_t area = static_cast<std::int32_t>(ovn::crc32String("st01_a"));
  areas->setSubArea(area);
  for (std::int32_t index = 0; index < 3; ++index) areas->addSubArea(area, index);
  areas->addSpawnPoint(area, 1u, "p0", ovn::math::Vector4{1.0f, 0.0f, 0.0f, 1.0f}, false);
  platform::file::addMemoryFile("fuzz/sector.bin", data, size);
  areas->loadSectorTable("fuzz/sector.bin");
  for (int frame = 0; frame < 1000 && !areas->isSectorTableReady(); ++frame) {
    ovn::fuzz::settle(*ovn::Loader::getInstance());
  }
  const std::int32_t rows = areas->sectorTable().rows();
  std::int32_t before = 0;
  for (std::int32_t level = 0; level <= 2; ++level) {
    areas->createZoneUnits(area, level);
    const std::int32_t count = world.manager->getBattleUnitCount();
    require(count - before <= rows * kMemberLimit);
    before = count;
  }
  for (std::int32_t i = 0; i < world.manager->getBattleUnitCount(); ++i) {
    const vask::EnemyUnitBase* unit = world.manager->getBattleUnit(i);
    require(unit != nullptr && unit->getName()[0] != '\0' && std::strlen(unit->getName()) < 64);
    require(unit->getUnitId() == i && unit->getAreaId() == area);
    require(unit->getMemberCountWanted() <= kMemberLimit);
    require((unit->getSubAreaMask() & 7u) != 0);
  }
  EnemyAreaManager::destroy();
}

void applyFlags(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return;
  vask::fuzz::MinionWorld world;
  vask::Actor_EnemyBase* member = world.manager->createEnemyOfKind(501, 0);
  require(member != nullptr);
  const bool hero = (data[0] & 1) != 0;
  if (hero) member->setCharaKind(1);
  const std::uint32_t flags3 = member->getFlags3();
  const std::uint32_t flags4 = member->getFlags4();
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  ovn::JsonDocument document;
  document.parse(text.c_str());
  const ovn::JsonElement* root = document.error() ? nullptr : document.root();
  EnemyAreaManager::applyUnitFlags(*member, root);
  constexpr std::uint32_t kChanges = EnemyAreaManager::kMemberClassChange | EnemyAreaManager::kMemberInitialChange;
  if (!root || !root->asObject()) {
    require(member->getFlags3() == flags3 && member->getFlags4() == flags4);
  } else if (!hero) {
    require((member->getFlags4() & kChanges) == 0);
  }
  require(member->getDropItemId() == -1);  // an enemy keeps no item of its own
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  switch (data[0] % 3) {
    case 0:
      makeUnits(data + 1, size - 1);
      break;
    case 1:
      splitText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
      break;
    default:
      applyFlags(data + 1, size - 1);
      break;
  }
  return 0;
}
