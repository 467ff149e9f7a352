// The sample tree's battle areas: for each battle stage its area
// description (the two map areas of its set, each with a map, an enemy area
// file, a way-point file and a gadget bundle as its resources), the maps with
// their ground collision and ground models, the enemy area files, the
// way-point files, the gadget bundles and the stage's sector table; the
// home base's one area (a map and its markers' gadget bundle); and the
// online rule stage's arena (one area of a map).

#include <iterator>
#include <string>

#include "tests/support/area_description_writer.h"
#include "tests/support/chr_writer.h"
#include "tests/support/collision_mesh_writer.h"
#include "tests/support/coloured_mesh_writer.h"
#include "tests/support/enemy_area_file_writer.h"
#include "tests/support/minion_sector_writer.h"
#include "tests/support/number_text.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/scene_stream_writer.h"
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

using sample::AreaBox;
using sample::kAreaDepth;
constexpr AreaBox kFirstBox = sample::kAreaBoxes[0];
constexpr AreaBox kSecondBox = sample::kAreaBoxes[1];

// The harbor's sector-jump path (kSectorJumpCurve, laid out as the
// stage's other positions): from behind the hero's start, where a hero
// running away from the field leaps onto it, up over the first area's
// ground and down again, a box on the ground at each end; any team's
// heroes take it.
AreaDescPathSpec sectorJumpPath(const sample::GroundOffset& offset) {
  AreaDescPathSpec path;
  path.name = sample::kSectorJumpPath;
  path.teamId = "";
  for (const auto& point : sample::kSectorJumpCurve) {
    path.curve.push_back({point[0] + offset.x, point[1], point[2] + offset.z});
  }
  const auto& first = sample::kSectorJumpCurve[0];
  const auto& last = sample::kSectorJumpCurve[std::size(sample::kSectorJumpCurve) - 1];
  path.boxes.push_back({{first[0] + offset.x, 0.0f, first[2] + offset.z}, {}, {6.0f, 4.0f, 6.0f}, false});
  path.boxes.push_back({{last[0] + offset.x, 0.0f, last[2] + offset.z}, {}, {6.0f, 4.0f, 6.0f}, true});
  return path;
}

// Each area's map and enemy files stand at the area's centre, where the
// stage's ground offset places it.
std::vector<std::uint8_t> areaDescription(const Stage& stage) {
  AreaDescriptionSpec layout;
  const AreaBox boxes[] = {kFirstBox, kSecondBox};
  const std::string areas[] = {firstArea(stage), secondArea(stage)};
  const sample::GroundOffset offset = sample::groundOffset(stage);
  for (int a = 0; a < 2; ++a) {
    const std::string& area = areas[a];
    const AreaDescVec3 centre{boxes[a].centreX + offset.x, 0.0f, offset.z};
    layout.resources.push_back({area + ".enmy", "resourceTypeEnemy", area, centre, {}});
    layout.resources.push_back({area + ".wp", "resourceTypeWayPoint", area, centre, {}});
    layout.resources.push_back({area + ".map", "resourceTypeMap", area, centre, {}});
    layout.resources.push_back({area + ".gdt", "resourceTypeGadget", area, centre, {}});
  }
  if (&stage == &sample::kStages[1]) layout.paths.push_back(sectorJumpPath(offset));
  layout.areas.push_back(boxArea(areas[0], {kFirstBox.centreX + offset.x, 0.0f, offset.z},
                                 {kFirstBox.width, 100.0f, kAreaDepth}, {0, 1, 2, 3}, {1}));
  layout.areas.push_back(boxArea(areas[1], {kSecondBox.centreX + offset.x, 0.0f, offset.z},
                                 {kSecondBox.width, 100.0f, kAreaDepth}, {4, 5, 6, 7}, {0}));
  return writeAreaDescription(layout);
}

// The home base's one area around the origin: its map and its markers.
constexpr AreaBox kCampBox{0.0f, 60.0f};
std::vector<std::uint8_t> basecampDescription() {
  AreaDescriptionSpec layout;
  const std::string area = sample::kBasecampArea;
  const AreaDescVec3 centre{0.0f, 0.0f, 0.0f};
  layout.resources.push_back({area + ".map", "resourceTypeMap", area, centre, {}});
  layout.resources.push_back({area + ".gdt", "resourceTypeGadget", area, centre, {}});
  layout.areas.push_back(boxArea(area, centre, {kCampBox.width, 100.0f, kAreaDepth}, {0, 1}, {}));
  return writeAreaDescription(layout);
}

// The online rule stage's one area around the origin, where the room's
// heroes start: only its ground.
constexpr AreaBox kArenaBox{0.0f, 120.0f};
std::vector<std::uint8_t> arenaDescription() {
  AreaDescriptionSpec layout;
  const std::string area = sample::kRuleStageArea;
  const AreaDescVec3 centre{0.0f, 0.0f, 0.0f};
  layout.resources.push_back({area + ".enmy", "resourceTypeEnemy", area, centre, {}});
  layout.resources.push_back({area + ".map", "resourceTypeMap", area, centre, {}});
  layout.resources.push_back({area + ".gdt", "resourceTypeGadget", area, centre, {}});
  // Each team base's spots: a gadget group of the base's id.
  for (const char* base : sample::kArenaTeamBases) {
    layout.resources.push_back({std::string(base) + ".gdt", "resourceTypeGadget", base, centre, {}});
  }
  layout.areas.push_back(boxArea(area, centre, {kArenaBox.width, 100.0f, kAreaDepth}, {0, 1, 2, 3, 4}, {}));
  return writeAreaDescription(layout);
}

// The area's map: its ground model and its floor, both at the map's origin.
// With a look area (from 1), the map ends in a scene-look box over the
// whole area, 80 high, and a little past the area's left edge so that the
// camera behind a hero who enters from there is in it too; the look blends
// in over a second.
std::vector<std::uint8_t> mapFile(const std::string& area, std::int32_t lookArea = 0) {
  std::vector<std::vector<std::string>> lines = {{"; the ground of " + area},
                                                 {"MODEL", area + "_ground.mdl"},
                                                 {"POSITION", "0", "0", "0"},
                                                 {"COLLISION", area + ".blc"},
                                                 {"POSITION", "0", "0", "0"}};
  if (lookArea > 0) {
    lines.push_back({"SA_AREA", std::to_string(lookArea), "1.0"});
    lines.push_back({"SA_AREA_POS", "-6", "0", "0"});
    lines.push_back({"SA_AREA_SIZE", numberText(kSecondBox.width + 12.0f), "80", numberText(kAreaDepth)});
  }
  return textBytes(writeTabLines(lines));
}

// The area's ground model: a checkerboard of 10-unit tiles over the area's
// floor (y 0, around the map's origin), which a camera sees move as the
// heroes walk.
std::vector<std::uint8_t> groundModel(const std::string& area, const AreaBox& box) {
  constexpr float kTile = 10.0f;
  const std::uint32_t shades[2] = {rgba(86, 128, 72), rgba(118, 156, 96)};
  ColouredMesh mesh;
  const int columns = static_cast<int>(box.width / kTile);
  const int rows = static_cast<int>(kAreaDepth / kTile);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const float x0 = -0.5f * box.width + kTile * static_cast<float>(column), x1 = x0 + kTile;
      const float z0 = -0.5f * kAreaDepth + kTile * static_cast<float>(row), z1 = z0 + kTile;
      const std::uint32_t shade = shades[(row + column) % 2];
      mesh.addQuad({x0, 0.0f, z1, 0.0f}, {x1, 0.0f, z1, 0.0f}, {x1, 0.0f, z0, 0.0f}, {x0, 0.0f, z0, 0.0f}, shade,
                   shade, shade, shade);
    }
  }
  return writePackBlocks({onePrimitiveScene((area + "_ground").c_str()), colouredMeshResources("tri", mesh)});
}

// A flat floor over the whole area (a little past its edges): the ground
// the bodies stand on and the camera's ray meets.
std::vector<std::uint8_t> groundCollision(const AreaBox& box) {
  const float half = 0.5f * (box.width > kAreaDepth ? box.width : kAreaDepth) + 2.0f;
  return writeCollisionMeshFile({{"GROUND", "PLAYER_BODY|ENEMY_BODY|PHYSICS|EYE_CHECK", "STONE"}},
                                writeBulletShapes({gridFloor(half, 8, 0.0f)}));
}

// Sub-area 0: a circle over most of the area with two spawn points and the
// points the heroes appear at; sub-area 1: a square in its far corner,
// attack only; sub-areas 2 and 3: the squads' grounds, each a circle with
// the squad's spawn point and a trigger around it, so a squad appears when
// a hero comes near; sub-areas 4 and 5: the sniper's and the robot boss's
// grounds, each a circle with a trigger around its centre and no spawn
// point; sub-area 6: the other kinds' ground (sample::kKindsGround).
// Positions are local to the
// area (its description places it).
std::vector<std::uint8_t> enemyAreaFile() {
  EnmySubArea open;
  open.index = "0";
  open.rangeCircles = {{{0.0f, 0.0f, 0.0f}, 45.0f, "NORMAL"}};
  open.spawnPoints = {{sample::kEnemySpawnPoints[0], {10.0f, 0.0f, 20.0f}, false},
                      {sample::kEnemySpawnPoints[1], {-10.0f, 0.0f, 20.0f}, false},
                      {"spawn_start", {0.0f, 0.0f, -10.0f}, true},
                      {"spawn_ally", {3.0f, 0.0f, -10.0f}, true}};
  open.name = "\"SUBAREA_OPEN\"";
  EnmySubArea corner;
  corner.index = "1";
  corner.rangePolygons = {{{{40.0f, 0.0f, 40.0f}, {48.0f, 0.0f, 40.0f}, {48.0f, 0.0f, 48.0f}, {40.0f, 0.0f, 48.0f}},
                           "ATTACK_ONLY"}};
  corner.spawnPoints = {{"sp_corner", {44.0f, 0.0f, 44.0f}, false}};
  std::vector<EnmySubArea> subAreas = {open, corner};
  for (const sample::EnemySquad& squad : sample::kEnemySquads) {
    EnmySubArea ground;
    ground.index = std::to_string(squad.subArea);
    const EnmyPoint at{squad.x, 0.0f, squad.z};
    ground.rangeCircles = {{at, squad.groundRadius, "NORMAL"}};
    ground.triggerCircles = {{at, squad.triggerRadius, {}}};
    ground.spawnPoints = {{squad.spawnPoint, at, false}};
    ground.name = std::string("\"") + squad.spawnPoint + "\"";
    subAreas.push_back(ground);
  }
  const std::pair<const sample::SniperGround*, const char*> grounds[] = {
      {&sample::kSniperGround, "\"SUBAREA_SNIPER\""}, {&sample::kBossRoboGround, "\"SUBAREA_BOSS\""}};
  for (const auto& [ground, name] : grounds) {
    EnmySubArea perch;
    perch.index = std::to_string(ground->subArea);
    const EnmyPoint at{ground->x, 0.0f, ground->z};
    perch.rangeCircles = {{at, ground->groundRadius, "NORMAL"}};
    perch.triggerCircles = {{at, ground->triggerRadius, {}}};
    perch.name = name;
    subAreas.push_back(perch);
  }
  const sample::SniperGround& kinds = sample::kKindsGround;
  EnmySubArea kindsGround;
  kindsGround.index = std::to_string(kinds.subArea);
  const EnmyPoint kindsAt{kinds.x, 0.0f, kinds.z};
  kindsGround.rangeCircles = {{kindsAt, kinds.groundRadius, "NORMAL"}};
  kindsGround.triggerCircles = {{kindsAt, kinds.triggerRadius, {}}};
  kindsGround.spawnPoints = {{sample::kKindsSpawnPoint, kindsAt, false}};
  kindsGround.name = "\"SUBAREA_KINDS\"";
  subAreas.push_back(kindsGround);
  const std::string text = writeEnemyAreaFile(subAreas);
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

// The squads of soldiers (minion type 1 at level 1 in every difficulty),
// each waiting at its ground, then a unit of the first area that the stage
// rules bring on and a unit a raised zone adds (both left out of the first
// play's stages, whose enemies are their squads alone). The first, the
// watch, is bound to its territory sector ("create_timing" 1), so its
// soldier carries an HP gauge over its model; it has no member at the
// start, and stands at the last squad's ground, appearing with it.
std::vector<std::uint8_t> sectorTable(const Stage& stage) {
  const sample::EnemySquad& ground = sample::kEnemySquads[std::size(sample::kEnemySquads) - 1];
  MinionSectorRow watch;
  watch.text("setting_id", "default").text("sector_id", firstArea(stage)).integer("subarea", ground.subArea);
  watch.integer("unit_kind", 1).text("unit_name", firstArea(stage) + "_watch").integer("create_timing", 1);
  watch.integer("minion_count", 3).integer("initial_appear", 0).text("spawn_points", ground.spawnPoint);
  // Of the squads' kind: a kind without a minion parameter row gives its
  // unit no member.
  for (const char* column : {"easy_kind", "normal_kind", "hard_kind", "very_hard_kind"}) watch.integer(column, 1);
  MinionSectorRow reserve;
  reserve.text("setting_id", "zoc1").text("sector_id", firstArea(stage)).integer("subarea", 0);
  reserve.integer("unit_kind", 1).text("unit_name", firstArea(stage) + "_reserve").integer("minion_count", 2);
  reserve.text("spawn_points", sample::kEnemySpawnPoints[1]);
  std::vector<MinionSectorRow> rows;
  for (const sample::EnemySquad& squad : sample::kEnemySquads) {
    MinionSectorRow row;
    row.text("setting_id", "default").text("sector_id", firstArea(stage)).integer("subarea", squad.subArea);
    row.integer("unit_kind", 1).text("unit_name", firstArea(stage) + "_" + squad.name);
    for (const char* column : {"easy_kind", "normal_kind", "hard_kind", "very_hard_kind"}) row.integer(column, 1);
    row.integer("minion_count", squad.members).text("spawn_points", squad.spawnPoint);
    rows.push_back(row);
  }
  if (!stage.opening) {
    rows.push_back(watch);
    rows.push_back(reserve);
  }
  // The harbor's first area holds the sniper on its ground, searching as
  // far as it shoots.
  if (&stage == &sample::kHordeStage) {
    const sample::SniperGround& perch = sample::kSniperGround;
    MinionSectorRow sniper;
    sniper.text("setting_id", "default").text("sector_id", firstArea(stage)).integer("subarea", perch.subArea);
    sniper.integer("unit_kind", 9).text("unit_name", firstArea(stage) + "_" + sample::kSniperUnit);
    for (const char* column : {"easy_kind", "normal_kind", "hard_kind", "very_hard_kind"}) sniper.integer(column, 1);
    sniper.integer("minion_count", 1);
    sniper.number("search_range", sample::kSniperRange[1]);
    rows.push_back(sniper);
  }
  // The harbor's second area holds a horde: kHordeUnits units of
  // kHordeMembers soldiers on its west squad's ground, which appear when a
  // hero comes near.
  if (&stage == &sample::kHordeStage) {
    const sample::EnemySquad& ground = sample::kEnemySquads[1];
    MinionSectorRow horde;
    horde.text("setting_id", "default").text("sector_id", secondArea(stage)).integer("subarea", ground.subArea);
    horde.integer("unit_kind", 1).text("unit_name", secondArea(stage) + "_horde");
    for (const char* column : {"easy_kind", "normal_kind", "hard_kind", "very_hard_kind"}) horde.integer(column, 1);
    horde.integer("unit_count", sample::kHordeUnits).integer("minion_count", sample::kHordeMembers);
    horde.text("spawn_points", ground.spawnPoint);
    rows.push_back(horde);
  }
  // The harbor's second area holds the robot boss on its ground.
  if (&stage == &sample::kHordeStage) {
    const sample::SniperGround& ground = sample::kBossRoboGround;
    MinionSectorRow robo;
    robo.text("setting_id", "default").text("sector_id", secondArea(stage)).integer("subarea", ground.subArea);
    robo.integer("unit_kind", 13).text("unit_name", secondArea(stage) + "_" + sample::kBossRoboUnit);
    for (const char* column : {"easy_kind", "normal_kind", "hard_kind", "very_hard_kind"}) {
      robo.integer(column, sample::kBossRoboForms[0]);
    }
    robo.integer("minion_count", 1);
    rows.push_back(robo);
  }
  // The harbor's first area holds a unit of each other kind on their ground.
  if (&stage == &sample::kHordeStage) {
    for (const sample::EnemyKindUnit& kind : sample::kKindUnits) {
      MinionSectorRow unit;
      unit.text("setting_id", "default").text("sector_id", firstArea(stage));
      unit.integer("subarea", sample::kKindsGround.subArea);
      unit.integer("unit_kind", kind.minionType).text("unit_name", firstArea(stage) + "_" + kind.name);
      for (const char* column : {"easy_kind", "normal_kind", "hard_kind", "very_hard_kind"}) unit.integer(column, 1);
      unit.integer("minion_count", kind.members).text("spawn_points", sample::kKindsSpawnPoint);
      rows.push_back(unit);
    }
  }
  return writeMinionSectorFile(rows).bytes;
}

// The arena's sub-area 0: a circle over the arena with a trigger as wide
// (the heroes start inside it) and the guard's spawn point.
std::vector<std::uint8_t> arenaEnemyAreaFile() {
  EnmySubArea ground;
  ground.index = "0";
  ground.rangeCircles = {{{0.0f, 0.0f, 0.0f}, 70.0f, "NORMAL"}};
  ground.triggerCircles = {{{0.0f, 0.0f, 0.0f}, 70.0f, {}}};
  const float* at = sample::kArenaGuardPosition;
  ground.spawnPoints = {{"sp_guard", {at[0], at[1], at[2]}, false}};
  ground.name = "\"SUBAREA_ARENA\"";
  return textBytes(writeEnemyAreaFile({ground}));
}

// The arena's guard: one soldier of the squads' kind bound to its
// territory sector, on from the start (its sector's character stands in
// the arena's area, which no side holds).
std::vector<std::uint8_t> arenaSectorTable() {
  MinionSectorRow guard;
  guard.text("setting_id", "default").text("sector_id", sample::kRuleStageArea).integer("subarea", 0);
  guard.integer("unit_kind", 1).text("unit_name", sample::kArenaGuard).integer("create_timing", 1);
  guard.integer("minion_count", 1).text("spawn_points", "sp_guard");
  guard.number("search_range", sample::kArenaGuardSearch);
  for (const char* column : {"easy_kind", "normal_kind", "hard_kind", "very_hard_kind"}) guard.integer(column, 1);
  return writeMinionSectorFile({guard}).bytes;
}

}  // namespace

void addEnemyAreaFiles(SampleFiles& files) {
  const std::string common = "resource/common/";
  for (const Stage& stage : sample::kStages) {
    // Read when a battle of the stage sets up, not at start-up.
    const std::string setFile = common + "database/set/" + stage.setName + ".bin";
    const std::string description = common + "area/" + stage.setName + ".la";
    add(files, description, areaDescription(stage), SampleUse::kNamed, setFile);
    const AreaBox boxes[] = {kFirstBox, kSecondBox};
    const std::string areas[] = {firstArea(stage), secondArea(stage)};
    for (int a = 0; a < 2; ++a) {
      const std::string& area = areas[a];
      add(files, common + "enemy_area/" + area + ".enmy", enemyAreaFile(), SampleUse::kNamed, description);
      add(files, common + "waypoint/" + area + ".wp", wayPointFile(), SampleUse::kNamed, description);
      const std::string map = common + "map/" + area + ".map";
      const bool lookArea = &stage == &sample::kStages[1] && a == 1;
      add(files, map, mapFile(area, lookArea ? sample::kPostLookArea : 0), SampleUse::kNamed, description);
      add(files, common + "collision/" + area + ".blc", groundCollision(boxes[a]), SampleUse::kNamed, map);
      add(files, "resource/target/win/model/" + area + "_ground.mdl", groundModel(area, boxes[a]), SampleUse::kNamed,
          map);
      add(files, common + "gadget/" + area + ".gdt", areaGadgetBundle(sample::kItemBoxes[a], &stage == &sample::kStages[0] && a == 0,
                                       &stage == &sample::kStages[1] && a == 0),
          SampleUse::kNamed,
          description);
    }
    add(files, common + "database/minion/" + stage.setName + ".ensec", sectorTable(stage), SampleUse::kNamed, setFile);
  }
  // The extra battle's set fields the harbor's enemies.
  add(files, common + "database/minion/" + sample::kAnotherBattleSet + ".ensec", sectorTable(sample::kStages[1]),
      SampleUse::kNamed, common + "database/set/" + sample::kAnotherBattleSet + ".bin");
  // The home base: one area of a map and the markers, read when the base
  // sets up.
  const std::string campFile = common + "database/set/basecamp.bin";
  const std::string camp = sample::kBasecampArea;
  const std::string campDescription = common + "area/" + sample::kBasecampScene + ".la";
  add(files, campDescription, basecampDescription(), SampleUse::kNamed, campFile);
  const std::string campMap = common + "map/" + camp + ".map";
  add(files, campMap, mapFile(camp), SampleUse::kNamed, campDescription);
  add(files, common + "collision/" + camp + ".blc", groundCollision(kCampBox), SampleUse::kNamed, campMap);
  add(files, "resource/target/win/model/" + camp + "_ground.mdl", groundModel(camp, kCampBox), SampleUse::kNamed,
      campMap);
  add(files, common + "gadget/" + camp + ".gdt", basecampMarkerBundle(), SampleUse::kNamed, campDescription);
  // The online arena: its ground, read when an online battle sets up.
  const std::string arena = sample::kRuleStageArea;
  const std::string arenaDescriptionFile = common + "area/" + sample::kRuleStage + ".la";
  add(files, arenaDescriptionFile, arenaDescription(), SampleUse::kNamed,
      common + "database/set/" + sample::kRuleStage + ".bin");
  const std::string arenaMap = common + "map/" + arena + ".map";
  add(files, arenaMap, mapFile(arena), SampleUse::kNamed, arenaDescriptionFile);
  add(files, common + "collision/" + arena + ".blc", groundCollision(kArenaBox), SampleUse::kNamed, arenaMap);
  add(files, "resource/target/win/model/" + arena + "_ground.mdl", groundModel(arena, kArenaBox), SampleUse::kNamed,
      arenaMap);
  add(files, common + "enemy_area/" + arena + ".enmy", arenaEnemyAreaFile(), SampleUse::kNamed, arenaDescriptionFile);
  add(files, common + "gadget/" + arena + ".gdt", arenaGadgetBundle(), SampleUse::kNamed, arenaDescriptionFile);
  for (int team = 0; team < 2; ++team) {
    add(files, common + "gadget/" + sample::kArenaTeamBases[team] + ".gdt", arenaBaseBundle(team), SampleUse::kNamed,
        arenaDescriptionFile);
  }
  add(files, common + "database/minion/" + sample::kRuleStage + ".ensec", arenaSectorTable(), SampleUse::kNamed,
      common + "database/set/" + sample::kRuleStage + ".bin");
  // The event scenes' map places no enemies.
  add(files, common + "database/minion/" + sample::kEventMapSet + ".ensec", writeMinionSectorFile({}).bytes,
      SampleUse::kNamed, common + "database/set/" + sample::kEventMapSet + ".bin");
}

}  // namespace ovn::test::detail
