// An area's enemy area file and the stage rules' sub-area definition object
// over fuzzed JSON text: the first byte picks the reader (even: the area
// file through the loader, read twice with a reload between; odd: the
// definition object), the rest is the text.
//
// Every sub area must have an index of 0 to 31 (so its mask is one bit),
// its ranges a known type, its polygons three vertices or more, its extent
// cover every radius, its spawn points the area and index they were read
// into, and the stored states one per area and index.
#include <cstdint>
#include <string>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::EnemyAreaManager;
using vask::EnemySubArea;

constexpr std::int32_t kArea = 7;

void checkSubArea(const EnemySubArea& subArea) {
  require(subArea.areaId == kArea && subArea.subAreaIndex >= 0 && subArea.subAreaIndex <= 31);
  for (const vask::RangeCircle& circle : subArea.rangeCircles) {
    require(circle.type >= vask::RANGE_NORMAL && circle.type <= vask::RANGE_SHOOT_ONLY);
    require(!(circle.radius > subArea.extent));
  }
  for (const vask::RangePolygon& polygon : subArea.rangePolygons) {
    require(polygon.type >= vask::RANGE_NORMAL && polygon.type <= vask::RANGE_SHOOT_ONLY);
    require(polygon.vertices.count() >= 3 && !(polygon.radius > subArea.extent));
  }
  for (const vask::TriggerPolygon& polygon : subArea.triggerPolygons) require(polygon.vertices.count() >= 3);
  for (const vask::EnemySpawnPoint& point : subArea.spawnPoints) {
    require(point.areaId == kArea && point.subAreaIndex == subArea.subAreaIndex && point.usable == 1);
  }
  require(subArea.guardeePath.empty() || subArea.guardeePath.length() >= 5);
}

void checkManager(const EnemyAreaManager& manager) {
  if (const vask::EnemySubAreaList* list = manager.subAreaList(kArea)) {
    for (const vask::EnemySubAreaList::Entry& entry : list->entries()) {
      require(entry.index <= 31 && static_cast<std::int32_t>(entry.index) == entry.subArea->subAreaIndex);
      checkSubArea(*entry.subArea);
    }
  }
  const ovn::SimpleVector<vask::SubAreaState>& states = manager.subAreaStates();
  for (std::uint32_t i = 0; i < states.count(); ++i) {
    require(states[i].subAreaIndex >= 0 && states[i].subAreaIndex <= 31);
    for (std::uint32_t j = i + 1; j < states.count(); ++j) {
      require(states[i].areaId != states[j].areaId || states[i].subAreaIndex != states[j].subAreaIndex);
    }
  }
  for (std::uint32_t i = 0; i < manager.heroSpawnPointCount(); ++i) {
    const vask::HeroSpawnPoint* point = manager.getHeroSpawnPoint(static_cast<std::int32_t>(i));
    require(point && point->areaId == kArea && point->subAreaIndex >= 0 && point->subAreaIndex <= 31);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool definitions = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  auto* root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  EnemyAreaManager* manager = EnemyAreaManager::createInstance(root);
  require(manager != nullptr);
  manager->setSubArea(kArea);
  ovn::math::Matrix4 placed = ovn::math::translationMatrix({10.0f, -2.0f, 3.0f, 1.0f});
  manager->setAreaTransform(kArea, placed);
  if (definitions) {
    ovn::JsonDocument document;
    document.parse(text.c_str());
    if (!document.error() && document.root()) manager->addSubAreaDefinitions(document.root(), kArea);
    checkManager(*manager);
  } else {
    platform::file::addMemoryFile("fuzz/area.enmy", text.data(), text.size());
    for (int round = 0; round < 2; ++round) {
      if (round) {
        manager->removeArea(kArea);
        manager->setSubArea(kArea);
      }
      manager->requestAreaFile(kArea, "fuzz/area.enmy");
      ovn::fuzz::settle(*ovn::Loader::getInstance());
      manager->loadAreaFile(kArea);
      checkManager(*manager);
      manager->requestGuardeeFiles(kArea);
      ovn::fuzz::settle(*ovn::Loader::getInstance());
      require(manager->areGuardeeFilesReady(kArea));
    }
  }
  root->destroyNow();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
