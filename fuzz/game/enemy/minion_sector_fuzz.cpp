// A stage's sector table over fuzzed bytes: the first byte picks the reader
// (even: the bytes are the table file, whose rows make the battle units of
// an area's sub areas 0 to 2 for the settings of zone levels 0 to 2; odd:
// the bytes are a text split by workstr at "," and ";", with and without
// trimming).
//
// Units: at most the member limit from a row, every one named, numbered
// from 0 in order, its member count within the limit, its sub-area bit set.
// Split parts: never empty, never holding a delimiter or a double quote,
// and trimmed ones without outer blanks.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/game/enemy/minion_world.h"
#include "fuzz/settle.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  if (data[0] & 1) {
    splitText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  } else {
    makeUnits(data + 1, size - 1);
  }
  return 0;
}
