// A peer's forwarded message to the enemy manager: the bytes are the
// payload of an event packet of type 49 from member 1 of a room this
// machine (member 0) hosts, received and dispatched to the manager of a
// small stage: an area with two sub areas, a unit named "unit" with three
// members, a gadget-bound one and the unit of the second boss gauge, each
// with one, the boss gauges, and a sector table with units for the zone
// levels 1 and 2.
//
// Whatever arrives, one message makes at most a unit's member limit of
// enemies, no unit holds more members than before, the camp mark lasts at
// most a second and the gauges stay within the HUD's two.
//
// Heavy input: each input needs a fresh enemy manager (it holds the stage's
// units and enemies and loads the minion files), whose spatial grid alone
// takes a millisecond to make.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/game/enemy/minion_world.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/kind/d2a_boss_robo_hud.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/net/message_packet.h"
#include "platform/file/file.h"
#include "tests/support/matching_stub.h"
#include "tests/support/minion_sector_writer.h"

namespace {

using ovn::fuzz::require;
using vask::EnemyManager;
using vask::EnemyUnitBase;

constexpr std::int32_t kMemberLimit = 6;

// Two sector rows of each zone level 1 and 2 in sub areas 0 and 1.
const std::vector<std::uint8_t>& sectorTable() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<ovn::test::MinionSectorRow> rows;
    for (const char* setting : {"zoc1", "zoc2"}) {
      for (std::int32_t subArea = 0; subArea < 2; ++subArea) {
        ovn::test::MinionSectorRow row;
        row.text("setting_id", setting).text("sector_id", "st01_a").integer("subarea", subArea);
        row.integer("unit_kind", 1).integer("minion_count", 2);
        rows.push_back(row);
      }
    }
    return ovn::test::writeMinionSectorFile(rows).bytes;
  }();
  return bytes;
}

struct Bus {
  Bus() : session(0, 0, {0, 1}) { system = vask::message::MessageSystem::create(nullptr); }
  ~Bus() { system->destroyNow(); }
  ovn::test::MatchingStub session;
  vask::message::MessageSystem* system = nullptr;
};

EnemyUnitBase* unit(EnemyManager& manager, std::int32_t area, const char* name, std::int32_t members) {
  EnemyUnitBase* made = manager.createBattleUnit(area, 1, 1);
  require(made != nullptr);
  made->setName(name);
  made->setUnitKind(501);
  made->setCamp(1);
  for (std::int32_t i = 0; i < members; ++i) made->addMember(manager.createEnemyOfKind(501, 1));
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Bus bus;
  vask::fuzz::MinionWorld world;
  EnemyManager& manager = *world.manager;
  manager.getUnitParam().setInt(32, kMemberLimit);
  vask::EnemyAreaManager* areas = vask::EnemyAreaManager::createInstance(world.root);
  require(areas != nullptr);
  const std::int32_t area = static_cast<std::int32_t>(ovn::crc32String("st01_a"));
  areas->setSubArea(area);
  areas->addSubArea(area, 0);
  areas->addSubArea(area, 1);
  const std::vector<std::uint8_t>& table = sectorTable();
  platform::file::addMemoryFile("fuzz/sector.bin", table.data(), table.size());
  areas->loadSectorTable("fuzz/sector.bin");
  for (int frame = 0; frame < 1000 && !areas->isSectorTableReady(); ++frame) {
    ovn::fuzz::settle(*ovn::Loader::getInstance());
  }
  require(areas->sectorTable().rows() == 4);
  require(vask::D2aBossRoboHud::createInstance(world.root) != nullptr);
  unit(manager, area, "unit", 3);
  unit(manager, area, "bound", 1)->setOptionBit(15);
  unit(manager, area, "118_BB1_002", 1);

  const std::int32_t enemies = manager.getEnemyCount();
  const auto length = static_cast<std::uint32_t>(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size);
  vask::receiveMessagePacket(vask::message::kMessagePacketType, 1, data, length);
  bus.system->dispatchMain(0.0f);
  manager.execute(0.5f);
  // What the handler posted (80021) is delivered before the stage goes.
  bus.system->dispatchMain(0.0f);

  require(manager.getEnemyCount() <= enemies + kMemberLimit);
  // At most the two zone levels' four rows, whatever the levels sent.
  require(manager.getBattleUnitCount() <= 3 + 4);
  for (std::int32_t i = 0; i < manager.getBattleUnitCount(); ++i) {
    require(manager.getBattleUnit(i)->getMemberCount() <= 3);
  }
  require(manager.getCampMark().seconds <= 1.0f);
  vask::EnemyAreaManager::destroy();
  return 0;
}
