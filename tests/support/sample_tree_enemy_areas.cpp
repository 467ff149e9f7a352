// The sample tree's enemy areas: for each battle stage its area description
// (the two map areas of its set, each with an enemy area file and a
// way-point file as its resources), the enemy area files, the way-point
// files and the stage's sector table.

#include <string>

#include "tests/support/area_description_writer.h"
#include "tests/support/enemy_area_file_writer.h"
#include "tests/support/minion_sector_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/way_point_file_writer.h"

namespace ovn::test::detail {
namespace {

using sample::Stage;

// The stage's two areas: the first of its set and the one beside it.
std::string firstArea(const Stage& stage) { return stage.areaName; }
std::string secondArea(const Stage& stage) {
  const std::string area = stage.areaName;
  return area.substr(0, area.size() - 1) + "b";
}

// Area a spans x -100..100, area b x 100..200; both z -75..75.
std::vector<std::uint8_t> areaDescription(const Stage& stage) {
  AreaDescriptionSpec layout;
  for (const std::string& area : {firstArea(stage), secondArea(stage)}) {
    layout.resources.push_back({area + ".enmy", "resourceTypeEnemy", area, {}, {}});
    layout.resources.push_back({area + ".wp", "resourceTypeWayPoint", area, {}, {}});
  }
  layout.areas.push_back(boxArea(firstArea(stage), {0.0f, 0.0f, 0.0f}, {200.0f, 100.0f, 150.0f}, {0, 1}, {1}));
  layout.areas.push_back(boxArea(secondArea(stage), {150.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 150.0f}, {2, 3}, {0}));
  return writeAreaDescription(layout);
}

// Sub-area 0: a circle over most of the area with two spawn points; sub-area
// 1: a square in its far corner, attack only. Positions are local to the
// area (its description places it).
std::vector<std::uint8_t> enemyAreaFile() {
  EnmySubArea open;
  open.index = "0";
  open.rangeCircles = {{{0.0f, 0.0f, 0.0f}, 45.0f, "NORMAL"}};
  open.spawnPoints = {{sample::kEnemySpawnPoints[0], {10.0f, 0.0f, 20.0f}, false},
                      {sample::kEnemySpawnPoints[1], {-10.0f, 0.0f, 20.0f}, false}};
  open.name = "\"SUBAREA_OPEN\"";
  EnmySubArea corner;
  corner.index = "1";
  corner.rangePolygons = {{{{40.0f, 0.0f, 40.0f}, {48.0f, 0.0f, 40.0f}, {48.0f, 0.0f, 48.0f}, {40.0f, 0.0f, 48.0f}},
                           "ATTACK_ONLY"}};
  corner.spawnPoints = {{"sp_corner", {44.0f, 0.0f, 44.0f}, false}};
  const std::string text = writeEnemyAreaFile({open, corner});
  return textBytes(text);
}

// A grid of way points 4 apart around the area's centre.
std::vector<std::uint8_t> wayPointFile() {
  std::vector<WayPointEntry> grid = wayPointGrid(sample::kEnemyWayPointColumns, sample::kEnemyWayPointColumns);
  for (WayPointEntry& point : grid) {
    point.x -= 4.0f;
    point.z -= 4.0f;
  }
  return textBytes(writeWayPointFile(grid));
}

// A unit of the first area that the stage rules bring on (its members come
// by rule, none at the start), and a unit a raised zone adds.
std::vector<std::uint8_t> sectorTable(const Stage& stage) {
  MinionSectorRow watch;
  watch.text("setting_id", "default").text("sector_id", firstArea(stage)).integer("subarea", 0);
  watch.integer("unit_kind", 1).text("unit_name", firstArea(stage) + "_watch").integer("create_timing", 1);
  watch.integer("minion_count", 3).integer("initial_appear", 0).text("spawn_points", sample::kEnemySpawnPoints[0]);
  MinionSectorRow reserve;
  reserve.text("setting_id", "zoc1").text("sector_id", firstArea(stage)).integer("subarea", 0);
  reserve.integer("unit_kind", 1).text("unit_name", firstArea(stage) + "_reserve").integer("minion_count", 2);
  reserve.text("spawn_points", sample::kEnemySpawnPoints[1]);
  return writeMinionSectorFile({watch, reserve}).bytes;
}

}  // namespace

void addEnemyAreaFiles(SampleFiles& files) {
  const std::string common = "resource/common/";
  for (const Stage& stage : sample::kStages) {
    // Read when a battle of the stage sets up, not at start-up.
    const std::string setFile = common + "database/set/" + stage.setName + ".bin";
    const std::string description = common + "area/" + stage.setName + ".la";
    add(files, description, areaDescription(stage), SampleUse::kNamed, setFile);
    for (const std::string& area : {firstArea(stage), secondArea(stage)}) {
      add(files, common + "enemy_area/" + area + ".enmy", enemyAreaFile(), SampleUse::kNamed, description);
      add(files, common + "waypoint/" + area + ".wp", wayPointFile(), SampleUse::kNamed, description);
    }
    add(files, common + "database/minion/" + stage.setName + ".ensec", sectorTable(stage), SampleUse::kNamed, setFile);
  }
}

}  // namespace ovn::test::detail
