/*
 * Turns way-point JSON into records and links them into a graph. Reading stores the edges as the
 * numbers written in the data; resolving then looks those numbers up and gives each point the
 * array positions of its walk neighbours. Positions go stale as soon as the list changes, so
 * resolving has to follow reading, and removal by type runs it again itself.
 */
#include "game/enemy/area/way_point.h"

#include <cstdio>

#include "engine/core/json.h"

namespace vask {

namespace {

// An integer member: a number written with a fraction reads as 0.
std::int32_t intMember(const ovn::JsonElement& object, const char* key) {
  const ovn::JsonElement* value = object.getMember(key);
  return value ? static_cast<std::int32_t>(value->getInt64()) : 0;
}

float floatMember(const ovn::JsonElement& object, const char* key) {
  const ovn::JsonElement* value = object.getMember(key);
  return value ? value->getFloat() : 0.0f;
}

// "<prefix>0", "<prefix>1", ... up to the first key that is missing or
// null.
void readEdges(const ovn::JsonElement& object, const char* format, ovn::SimpleVector<std::int32_t>& edges) {
  for (std::int32_t i = 0;; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, format, i);
    const ovn::JsonElement* value = object.getMember(key);
    // A gap ends the list: with link0, link1 and link3 present, only the first two are read.
    if (!value || value->type() == ovn::JsonElement::kNull) return;
    edges.push(static_cast<std::int32_t>(value->getInt64()));
  }
}

}  // namespace

bool readWayPoints(const char* text, const ovn::math::Matrix4& transform, std::int32_t areaId,
                   ovn::SimpleVector<WayPoint>& list) {
  ovn::JsonDocument document;
  document.parse(text ? text : "");
  const ovn::JsonArray* root = document.error() || !document.root() ? nullptr : document.root()->asArray();
  if (!root) return false;
  for (std::uint32_t i = 0; i < root->count(); ++i) {
    const ovn::JsonElement* object = root->getItem(i);
    // A skipped item leaves no hole, so later points move up one array position while their
    // numbers stay as written.
    if (!object || !object->asObject()) continue;
    WayPoint point;
    point.areaId = areaId;
    point.number = intMember(*object, "index");
    point.type = intMember(*object, "type");
    point.radiusSq = floatMember(*object, "radiussq");
    point.weight = floatMember(*object, "weight");
    const ovn::math::Vector4 local{floatMember(*object, "x"), floatMember(*object, "y"), floatMember(*object, "z"),
                                   1.0f};
    // The local point has w 1 so that the transform's translation applies; w is cleared only
    // afterwards.
    point.position = ovn::math::transform(local, transform);
    point.position.w = 0.0f;
    readEdges(*object, "link%d", point.walkEdges);
    readEdges(*object, "jumplink%d", point.jumpEdges);
    list.push(point);
  }
  return true;
}

void resolveWayPoints(ovn::SimpleVector<WayPoint>& list) {
  // Cleared first, so resolving a list again doesn't double its neighbours.
  for (WayPoint& point : list) point.neighbours.clear();
  // Walking the positions on the outside is what sorts the neighbours: edges 2, 0 resolve to 0, 2
  // when numbers equal positions. An edge naming no point in the list adds nothing.
  for (std::uint32_t a = 0; a < list.count(); ++a) {
    list[a].arrayPosition = static_cast<std::int32_t>(a);
    const std::int32_t number = list[a].number;
    for (WayPoint& source : list) {
      for (const std::int32_t edge : source.walkEdges) {
        if (edge == number) source.neighbours.push(static_cast<std::int32_t>(a));
      }
    }
  }
}

void removeWayPointsByType(ovn::SimpleVector<WayPoint>& list, std::int32_t type) {
  ovn::SimpleVector<std::int32_t> removed;
  // Runs from the back, so an erase shifts only entries already looked at.
  for (std::uint32_t i = list.count(); i-- > 0;) {
    if (list[i].type != type) continue;
    removed.push(list[i].number);
    list.eraseAt(i);
  }
  // Nothing was erased, so the positions resolved earlier still hold.
  if (removed.count() == 0) return;
  for (WayPoint& point : list) {
    for (std::uint32_t e = point.walkEdges.count(); e-- > 0;) {
      for (const std::int32_t number : removed) {
        if (point.walkEdges[e] == number) {
          point.walkEdges.eraseAt(e);
          break;
        }
      }
    }
  }
  // The resolved lists hold array positions, which the removal shifted:
  // they are made again from the edges that are left.
  resolveWayPoints(list);
}

}  // namespace vask
