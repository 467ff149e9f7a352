// The stage's unit table: the input is a whole MINION_SECTOR table file,
// loaded through the loader as the game loads it and read by the territory
// into the unit characters of four areas ("a0" to "a3"); then the battle
// starts and runs a few frames, the units appearing, fighting and being
// defeated. No row may make more than the per-row limit of units, every
// made character must name its area and a label must fit its field.
//
// Heavy input: one input starts a battle of four areas from the table and
// runs 60 frames of it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/database/minion_param.h"
#include "game/database/stage_data.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_enemy_link.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/sound/sound_manager.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

constexpr float kFrame = 1.0f / 30.0f;
constexpr std::uint32_t kAreas = 4;

class Link final : public vask::TerritoryEnemyLink {
public:
  bool isAreaDataReady() override { return true; }
  void refreshArea(std::uint32_t) override {}
  void setAreaUnitFlag(std::uint32_t, std::int32_t, std::int32_t) override {}
  void onPlayerEnteredArea(std::uint32_t) override {}
  void removeEnteredAreaUnits(std::uint32_t) override {}
  const vask::MinionSectorTable* unitTable() override { return table.state() == vask::kParamReady ? &table : nullptr; }
  std::int32_t unitTableValue(std::int32_t row) override {
    std::int32_t value = -1;
    return table.cellInt(vask::MinionSectorTable::kNormalKind, row, &value) ? value : -1;
  }
  void takeAreaData(const ovn::JsonElement*, std::uint32_t) override {}
  vask::MinionSectorTable table;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kPath = "stage/units.bin";
  platform::file::addMemoryFile(kPath, data, size);
  vask::message::MessageSystem* system = vask::fuzz::sharedMessages();
  ovn::ErrorMessage::create();
  ovn::Timer::create(30);
  ovn::Loader::create();
  {
    Link link;
    link.table.load(kPath);
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int frame = 0; frame < 100 && !link.table.updateLoading(); ++frame) {
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    vask::TerritoryEnemyLink::install(&link);
    ovn::TaskBase root{nullptr, "root", 0, 0};
    vask::SoundManager::createInstance(&root);
    vask::StageData set;
    char names[kAreas][4] = {};
    for (std::uint32_t a = 0; a < kAreas; ++a) {
      std::snprintf(names[a], sizeof names[a], "a%u", a);
      vask::AreaData& area = set.areas[a];
      area.resourceName_ = names[a];
      area.resourceId = ovn::crc32String(names[a]);
      area.areaSide_ = static_cast<std::int8_t>(a % 3 + 1);
      area.areaChangeableSideFlag_ = true;
      for (std::int32_t& n : area.neighbors) n = -1;
      for (std::int32_t& n : area.connections) n = -1;
      area.neighbors[0] = static_cast<std::int32_t>((a + 1) % kAreas);
    }
    set.areaCount_ = kAreas;
    vask::TerritoryManager* territory = vask::TerritoryManager::create(&root, &set, "st001", 0, false, true, 0, 1, 1, 0);
    const std::int32_t rows = link.table.rows();
    for (std::uint32_t a = 0; a < kAreas; ++a) {
      vask::TerritoryManager::MainAreaInfo& area = *territory->areaAt(a);
      territory->createFromUnitTable(area.id(), area, true);
      require(area.charas().count() <= static_cast<std::uint64_t>(rows) * vask::TerritoryManager::kMaxUnitsPerRow);
      for (const vask::SpCharaInfo* chara : area.charas()) {
        require(chara->area == &area);
        require(std::memchr(chara->label, '\0', sizeof chara->label) != nullptr);
        require(chara->charaId == ovn::crc32String(chara->name.c_str()));
      }
    }
    for (int frame = 0; frame < 60; ++frame) {
      vask::fuzz::profilerFrame();
      ovn::Timer::getInstance()->scaledDelta_ = kFrame;
      system->dispatchImmediate(kFrame);
      system->dispatchMain(kFrame);
      root.queryChildren();
      root.updatePauseFlags(false);
      ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseExecute, kFrame);
      ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhasePostExecute, kFrame);
      root.deleteDeadChildren();
      if (frame == 30) {
        for (std::uint32_t a = 0; a < kAreas; ++a) {
          for (vask::SpCharaInfo* chara : territory->areaAt(a)->charas()) chara->decay(0.5f);
        }
      }
    }
    root.destroyChildren();
    vask::TerritoryEnemyLink::install(nullptr);
    link.table.reset();
  }
  ovn::Loader::destroy();
  vask::fuzz::drainMessages();
  ovn::Timer::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
