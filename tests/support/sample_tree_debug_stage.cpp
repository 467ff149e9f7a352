// The sample tree's debug stage, which the resource viewer stands on: its
// set (read when the viewer asks for it), its area description of two areas
// around the origin (area 0 the sky, area 1 the ground), their maps and
// models, the ground's collision, enemy area and way-point files, an empty
// sector table, its look, and its scripts: no mission, no event.

#include <string>

#include "tests/support/area_description_writer.h"
#include "tests/support/collision_mesh_writer.h"
#include "tests/support/coloured_mesh_writer.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/enemy_area_file_writer.h"
#include "tests/support/lua_chunk_writer.h"
#include "tests/support/minion_sector_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/scene_effect_writer.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/way_point_file_writer.h"

namespace ovn::test::detail {
namespace {

math::Vector4 debugAt(float x, float y, float z) { return {x, y, z, 0.0f}; }

std::vector<std::uint8_t> debugScript(const std::string &source,
                                      const std::string &name) {
  const std::string chunk = compileLuaChunk(source, ("=" + name).c_str());
  return std::vector<std::uint8_t>(chunk.begin(), chunk.end());
}

// The set: the hero at the ground's start point, the two areas' files in
// its area description, the look; no music, no event list of its own.
std::vector<std::uint8_t> debugSetFile() {
  const std::string set = sample::kDebugStage;
  const float behind = -sample::kDebugStartBehind;
  const float width = 2.0f * sample::kDebugGroundHalf;
  return cellFile({
      dbCellTable("CommonBaseData",
                  {"saFileName_", "areaLoadGroup_", "initPosX_", "initPosY_",
                   "initPosZ_", "initRotX_", "initRotY_", "initRotZ_",
                   "laFileName_"},
                  {{KeyedCell::string(set + ".sa"), KeyedCell::integer(0),
                    KeyedCell::number(0.0f), KeyedCell::number(0.0f),
                    KeyedCell::number(behind), KeyedCell::number(0.0f),
                    KeyedCell::number(0.0f), KeyedCell::number(0.0f),
                    KeyedCell::string(set + ".la")}}),
      dbCellTable("CharaData",
                  {"charaId_", "charaListIndex_", "defaultFightTime_",
                   "initAreaName_", "initSpawnPointName_"},
                  {{KeyedCell::integer(1), KeyedCell::integer(0),
                    KeyedCell::number(180.0f),
                    KeyedCell::string(sample::kDebugGroundArea),
                    KeyedCell::string("spawn_start")}}),
      dbCellTable("CharaAttributeData",
                  {"attCharaId_", "charaSide_", "hideNameFlag_"},
                  {{KeyedCell::integer(1), KeyedCell::integer(1),
                    KeyedCell::integer(0)}}),
      dbCellTable("MapSizeData", {"meterWidth_", "meterHeight_"},
                  {{KeyedCell::number(width), KeyedCell::number(width)}}),
  });
}

// Both areas cover the sky's box, each the other's neighbour: wherever the
// viewer's camera stands inside, both are loaded.
std::vector<std::uint8_t> debugAreaDescription() {
  AreaDescriptionSpec layout;
  const std::string sky = sample::kDebugSkyArea,
                    ground = sample::kDebugGroundArea;
  const AreaDescVec3 centre{0.0f, 0.0f, 0.0f};
  layout.resources.push_back(
      {sky + ".map", "resourceTypeMap", sky, centre, {}});
  layout.resources.push_back(
      {ground + ".map", "resourceTypeMap", ground, centre, {}});
  layout.resources.push_back(
      {ground + ".enmy", "resourceTypeEnemy", ground, centre, {}});
  layout.resources.push_back(
      {ground + ".wp", "resourceTypeWayPoint", ground, centre, {}});
  const float side = 2.0f * sample::kDebugSkyHalf;
  layout.areas.push_back(boxArea(sky, centre, {side, side, side}, {0}, {1}));
  layout.areas.push_back(
      boxArea(ground, centre, {side, side, side}, {1, 2, 3}, {0}));
  return writeAreaDescription(layout);
}

std::vector<std::uint8_t> debugMapFile(const std::string &area) {
  return textBytes(writeTabLines({{"; the " + area + " of the debug stage"},
                                  {"MODEL", area + ".mdl"},
                                  {"POSITION", "0", "0", "0"},
                                  {"COLLISION", area + ".blc"},
                                  {"POSITION", "0", "0", "0"}}));
}

// The sky: a box around the origin, its walls pale at the horizon and deep
// blue overhead, its floor (under the ground, seen past its edge) a dim
// grey-green. Each
// face is written both ways round, so that it shows from inside whichever
// way the back faces are culled.
std::vector<std::uint8_t> debugSkyModel() {
  const float h = sample::kDebugSkyHalf;
  const std::uint32_t horizon = rgba(196, 214, 232),
                      zenith = rgba(64, 112, 184), floor = rgba(70, 78, 72);
  ColouredMesh mesh;
  const auto face = [&mesh](const math::Vector4 &a, const math::Vector4 &b,
                            const math::Vector4 &c, const math::Vector4 &d,
                            std::uint32_t low, std::uint32_t high) {
    mesh.addQuad(a, b, c, d, low, high, high, low);
    mesh.addQuad(d, c, b, a, low, high, high, low);
  };
  const float bottom = sample::kDebugSkyFloor;
  const math::Vector4 corners[4] = {debugAt(-h, 0, -h), debugAt(h, 0, -h),
                                    debugAt(h, 0, h), debugAt(-h, 0, h)};
  for (int w = 0; w < 4; ++w) {
    const math::Vector4 &a = corners[w];
    const math::Vector4 &b = corners[(w + 1) % 4];
    face(debugAt(a.x, bottom, a.z), debugAt(a.x, h, a.z), debugAt(b.x, h, b.z),
         debugAt(b.x, bottom, b.z), horizon, zenith);
  }
  face(debugAt(-h, h, -h), debugAt(-h, h, h), debugAt(h, h, h),
       debugAt(h, h, -h), zenith, zenith);
  face(debugAt(-h, bottom, -h), debugAt(h, bottom, -h), debugAt(h, bottom, h),
       debugAt(-h, bottom, h), floor, floor);
  return writePackBlocks({onePrimitiveScene(sample::kDebugSkyArea),
                          colouredMeshResources("tri", mesh)});
}

// The ground: a grey checkerboard of kDebugTile tiles, a darker line along
// each axis through the origin, where the viewer places what it shows.
std::vector<std::uint8_t> debugGroundModel() {
  const float h = sample::kDebugGroundHalf, tile = sample::kDebugTile;
  const std::uint32_t shades[2] = {rgba(120, 124, 128), rgba(150, 154, 158)};
  const std::uint32_t axis = rgba(88, 92, 100);
  ColouredMesh mesh;
  const int cells = static_cast<int>(2.0f * h / tile);
  for (int row = 0; row < cells; ++row) {
    for (int column = 0; column < cells; ++column) {
      const float x0 = -h + tile * static_cast<float>(column), x1 = x0 + tile;
      const float z0 = -h + tile * static_cast<float>(row), z1 = z0 + tile;
      const std::uint32_t shade = shades[(row + column) % 2];
      mesh.addQuad(debugAt(x0, 0, z1), debugAt(x1, 0, z1), debugAt(x1, 0, z0),
                   debugAt(x0, 0, z0), shade, shade, shade, shade);
    }
  }
  // The axes: thin strips just above the tiles.
  const float w = 0.03f, y = 0.005f;
  mesh.addQuad(debugAt(-h, y, w), debugAt(h, y, w), debugAt(h, y, -w),
               debugAt(-h, y, -w), axis, axis, axis, axis);
  mesh.addQuad(debugAt(-w, y, h), debugAt(w, y, h), debugAt(w, y, -h),
               debugAt(-w, y, -h), axis, axis, axis, axis);
  return writePackBlocks({onePrimitiveScene(sample::kDebugGroundArea),
                          colouredMeshResources("tri", mesh)});
}

// A floor the bodies stand on and the camera's ray meets: the ground's, and
// the sky's under it, which catches what leaves the ground.
std::vector<std::uint8_t> debugFloorCollision(float half, float y) {
  return writeCollisionMeshFile(
      {{"GROUND", "PLAYER_BODY|ENEMY_BODY|PHYSICS|EYE_CHECK", "STONE"}},
      writeBulletShapes({gridFloor(half, 8, y)}));
}

// One sub-area over the ground with the hero's start point behind the
// origin.
std::vector<std::uint8_t> debugEnemyAreaFile() {
  EnmySubArea ground;
  ground.index = "0";
  ground.rangeCircles = {
      {{0.0f, 0.0f, 0.0f}, sample::kDebugGroundHalf, "NORMAL"}};
  ground.spawnPoints = {
      {"spawn_start", {0.0f, 0.0f, -sample::kDebugStartBehind}, true}};
  ground.name = "\"SUBAREA_DEBUG\"";
  return textBytes(writeEnemyAreaFile({ground}));
}

std::vector<std::uint8_t> debugWayPoints() {
  return textBytes(writeWayPointFile(wayPointGrid(3, 3)));
}

// The debug stage's look: a clear day, a light from above and in front of
// the viewer's camera, a thin fog and a soft bloom; nothing that blurs,
// tints or washes out what the viewer shows.
std::string debugStageLook() {
  return "{\"bloom\": {\"enable\": true, \"weight\": 0.3, \"thershold\": 0.85, "
         "\"scale\": 1.0, \"gauss_enable\": false, "
         "\"gauss_variance\": 4.0},\n"
         "\"godray\": {\"enable\": false},\n"
         "\"exposure\": {\"auto\": false, \"exposure\": 1.0, \"speed\": 0.5, "
         "\"limit\": {\"x\": 0.1, \"y\": 8.0}},\n"
         "\"color_setting\": {\"enable\": false},\n"
         "\"ezdof\": {\"enable\": false},\n"
         "\"sky\": {\"fog_bias\": 1.0, \"color\": {\"r\": 0.5, \"g\": 0.7, "
         "\"b\": 1.0}},\n"
         "\"fog\": {\"color\": {\"r\": 0.78, \"g\": 0.84, \"b\": 0.9}, "
         "\"density\": 0.002},\n"
         "\"light\": {\"sh_light_power\": 1.0, \"ibl_intensity\": 1.0, "
         "\"skin_light_intensity\": 0.3, "
         "\"directional_light_dir\": {\"x\": -0.3, \"y\": -0.9, \"z\": 0.3}, "
         "\"directional_light_color\": {\"r\": 1.0, \"g\": 0.96, \"b\": 0.9}, "
         "\"shadow_color\": {\"r\": 0.3, \"g\": 0.3, \"b\": 0.4}, "
         "\"shadow_slices\": 3, \"aperture\": 40.0}}";
}

} // namespace

void addDebugStageFiles(SampleFiles &files) {
  const std::string name = sample::kDebugStage;
  const std::string common = "resource/common/";
  const std::string set = common + "database/set/" + name + ".bin";
  add(files, set, debugSetFile(), SampleUse::kNamed);
  const std::string description = common + "area/" + name + ".la";
  add(files, description, debugAreaDescription(), SampleUse::kNamed, set);
  const std::string sky = sample::kDebugSkyArea,
                    ground = sample::kDebugGroundArea;
  const std::string models = "resource/target/win/model/";
  const std::string skyMap = common + "map/" + sky + ".map";
  add(files, skyMap, debugMapFile(sky), SampleUse::kNamed, description);
  add(files, models + sky + ".mdl", debugSkyModel(), SampleUse::kNamed, skyMap);
  add(files, common + "collision/" + sky + ".blc",
      debugFloorCollision(sample::kDebugSkyHalf, sample::kDebugSkyFloor),
      SampleUse::kNamed, skyMap);
  const std::string groundMap = common + "map/" + ground + ".map";
  add(files, groundMap, debugMapFile(ground), SampleUse::kNamed, description);
  add(files, models + ground + ".mdl", debugGroundModel(), SampleUse::kNamed,
      groundMap);
  add(files, common + "collision/" + ground + ".blc",
      debugFloorCollision(sample::kDebugGroundHalf, 0.0f), SampleUse::kNamed,
      groundMap);
  add(files, common + "enemy_area/" + ground + ".enmy", debugEnemyAreaFile(),
      SampleUse::kNamed, description);
  add(files, common + "waypoint/" + ground + ".wp", debugWayPoints(),
      SampleUse::kNamed, description);
  add(files, common + "database/minion/" + name + ".ensec",
      writeMinionSectorFile({}).bytes, SampleUse::kNamed, set);
  add(files, common + "sa/" + name + ".sa",
      textBytes(sceneEffectFile(debugStageLook())), SampleUse::kNamed, set);
  const std::string scripts = "resource/target/win/script/";
  add(files, scripts + name + ".luac",
      debugScript("-- The debug stage registers no mission.\nfunction "
                  "startRegisterMission()\n"
                  "  registeredMissionScript = nil\n  coroutine.yield()\n  "
                  "registeredMissionScript = '" +
                      name + "'\nend\n",
                  name),
      SampleUse::kNamed, set);
  add(files, scripts + name + "_event_group.luac",
      debugScript("function loadEventScriptList()\nend\n",
                  name + "_event_group"),
      SampleUse::kNamed, set);
}

} // namespace ovn::test::detail
