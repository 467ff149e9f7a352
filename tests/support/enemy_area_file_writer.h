#pragma once
// Enemy area files (".enmy") and the stage rules' sub-area definition
// objects as JSON text, for tests and fuzz seeds. Optional values are raw
// JSON texts: an empty text leaves the key out, so a test can write a key
// of the wrong kind ("1.5" for an integer, "\"x\"" for a bool).

#include <string>
#include <vector>

namespace ovn::test {

struct EnmyPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct EnmyCircle {
  EnmyPoint position = {};
  float radius = 1.0f;
  std::string type = {};  // the type name; empty leaves "type" out
};

struct EnmyPolygon {
  std::vector<EnmyPoint> vertices = {};
  std::string type = {};
};

struct EnmySpawnPoint {
  std::string name = {};
  EnmyPoint position = {};
  bool forHero = false;
};

struct EnmySubArea {
  std::string index = "0";
  std::string defaultLimit = {};
  std::string createLimit = {};
  std::string showLimit = {};
  std::string targetExistLimit = {};
  std::string allPlains = {};
  std::vector<EnmyCircle> rangeCircles = {};
  std::vector<EnmyPolygon> rangePolygons = {};
  std::vector<EnmyCircle> triggerCircles = {};  // written under "spawn"
  std::vector<EnmyPolygon> triggerPolygons = {};
  std::vector<EnmySpawnPoint> spawnPoints = {};
  std::string comment = {};  // raw JSON texts too
  std::string name = {};
  std::string active = {};
  std::string guardee = {};
};

// {"subarea": [...]} with every sub area's keys.
std::string writeEnemyAreaFile(const std::vector<EnmySubArea>& subAreas);
// {"subarea": [...]} with only the keys a definition object holds
// ("subarea_index", "spawn_point", "name", "active").
std::string writeSubAreaDefinitions(const std::vector<EnmySubArea>& subAreas);

}  // namespace ovn::test
