/*
 * Turns sub-area structs into JSON text by appending to one string. Both public functions run the
 * same writer, and a flag decides whether limits, ranges, triggers, comment and guardee go in.
 * Small helpers render the points, shapes and spawn points, and the writer joins their texts.
 * Strings are copied in as they stand, without escaping, so a quote in a name or type reaches the
 * output unchanged.
 */
#include "tests/support/enemy_area_file_writer.h"

#include <cstdio>

namespace ovn::test {

namespace {

std::string enemyAreaFileWriterNumber(float value) {
  char text[32];
  // Nine significant digits are enough to read the same float back: 0.1f becomes 0.100000001. 1.0f
  // prints as 1 and gets .0 added below, while 1e+20 has its e and stays as it is.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  std::string out = text;
  // Floats stay floats: an integer-looking text would read as an integer.
  if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
  return out;
}

std::string point(const EnmyPoint& p) {
  return "[" + enemyAreaFileWriterNumber(p.x) + ", " + enemyAreaFileWriterNumber(p.y) + ", " +
         enemyAreaFileWriterNumber(p.z) + "]";
}

// Puts the comma in front of the key, so the object must already hold a member; the writer's
// unconditional subarea_index sees to that.
void member(std::string& out, const char* key, const std::string& raw) {
  if (raw.empty()) return;
  out += ", \"";
  out += key;
  out += "\": " + raw;
}

std::string circles(const std::vector<EnmyCircle>& list, bool typed) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    out += i ? ", " : "";
    out += "{\"position\": " + point(list[i].position) + ", \"radius\": " + enemyAreaFileWriterNumber(list[i].radius);
    if (typed && !list[i].type.empty()) out += ", \"type\": \"" + list[i].type + "\"";
    out += "}";
  }
  return out + "]";
}

std::string polygons(const std::vector<EnmyPolygon>& list, bool typed) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    out += i ? ", {\"vertex_list\": [" : "{\"vertex_list\": [";
    // A polygon without vertices still gets its vertex_list, as an empty array.
    for (std::size_t v = 0; v < list[i].vertices.size(); ++v) out += (v ? ", " : "") + point(list[i].vertices[v]);
    out += "]";
    if (typed && !list[i].type.empty()) out += ", \"type\": \"" + list[i].type + "\"";
    out += "}";
  }
  return out + "]";
}

std::string spawnPoints(const std::vector<EnmySpawnPoint>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    out += i ? ", " : "";
    out += "{\"name\": \"" + list[i].name + "\", \"position\": " + point(list[i].position) +
           ", \"for_hero\": " + (list[i].forHero ? "true" : "false") + "}";
  }
  return out + "]";
}

std::string write(const std::vector<EnmySubArea>& subAreas, bool full) {
  std::string out = "{\"subarea\": [";
  for (std::size_t s = 0; s < subAreas.size(); ++s) {
    const EnmySubArea& area = subAreas[s];
    out += s ? ",\n  {" : "\n  {";
    // Unlike the optional members, the index has no empty check: an empty text here leaves the key
    // without a value.
    out += "\"subarea_index\": " + area.index;
    if (full) {
      member(out, "default_limit", area.defaultLimit);
      member(out, "enemy_create_limit", area.createLimit);
      member(out, "enemy_show_limit", area.showLimit);
      member(out, "target_exist_limit", area.targetExistLimit);
      member(out, "all_plains", area.allPlains);
      // One filled list is enough to write both keys, the other one then being []. With both empty
      // the whole range object is left out.
      if (!area.rangeCircles.empty() || !area.rangePolygons.empty()) {
        out += ", \"range\": {\"cycle\": " + circles(area.rangeCircles, true) +
               ", \"rect\": " + polygons(area.rangePolygons, true) + "}";
      }
      if (!area.triggerCircles.empty() || !area.triggerPolygons.empty()) {
        // Trigger shapes are written untyped, so a type set on one of them is dropped.
        out += ", \"triger\": {\"spawn\": " + circles(area.triggerCircles, false) +
               ", \"spawn_rect\": " + polygons(area.triggerPolygons, false) + "}";
      }
      member(out, "comment", area.comment);
      member(out, "guardee", area.guardee);
    }
    if (!area.spawnPoints.empty()) out += ", \"spawn_point\": " + spawnPoints(area.spawnPoints);
    member(out, "name", area.name);
    member(out, "active", area.active);
    out += "}";
  }
  return out + "\n]}\n";
}

}  // namespace

std::string writeEnemyAreaFile(const std::vector<EnmySubArea>& subAreas) { return write(subAreas, true); }

std::string writeSubAreaDefinitions(const std::vector<EnmySubArea>& subAreas) { return write(subAreas, false); }

}  // namespace ovn::test
