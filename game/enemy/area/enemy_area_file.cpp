// The area's enemy area file (".enmy") read into its sub areas, the sub-area
// records' setters and appenders, the sub-area states kept across reloads,
// the hero spawn points of the stage rules' definitions, the battle units'
// spawn requests and the guardee files.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "game/database/enemy_stage_param.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

namespace {

// Sub areas are addressed by one bit of a 32-bit mask, so 31 is the highest index that still has a
// bit. Code that shifts by an index relies on this bound, since shifting a 32-bit value by 32 or
// more is undefined.
constexpr std::int32_t kMaxSubAreaIndex = 31;
// Without an enemy manager a sub area's default create and show limits.
constexpr std::int32_t kFallbackCreateLimit = 30;
constexpr std::int32_t kFallbackShowLimit = 30;
// Used when a sub area has no "target_exist_limit"; unlike the two limits above, it does not
// depend on the enemy manager.
constexpr std::int32_t kDefaultTargetExistLimit = 3;
// The enemy manager's tuning values holding the default limits.
constexpr std::int32_t kShowLimitValue = 31;
constexpr std::int32_t kCreateLimitValue = 32;
// The units a sub area's live-unit count takes.
constexpr std::int32_t kLiveUnitOption = 7;

// The format has to take the area id first, as an unsigned hexadecimal number, and one signed
// integer second, because both are passed in that order each time. Without an ErrorMessage
// instance the message is dropped silently, and text beyond 127 characters is cut off.
void notice(const char* format, std::int32_t areaId, std::int32_t value) {
  ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
  if (!errors) return;
  char text[128];
  std::snprintf(text, sizeof text, format, static_cast<std::uint32_t>(areaId), value);
  errors->add(text, true, false);
}

// An empty name gets id 0 without being hashed, which also keeps the null data pointer of a
// default string_view away from crc32String. The hash takes a bare pointer, so the view must end
// in a zero byte.
std::uint32_t areaFileNameIdOf(std::string_view name) { return name.empty() ? 0u : ovn::crc32String(name.data()); }

// The range type of a "type" name, or -1 for anything else.
std::int32_t rangeTypeOf(const ovn::JsonElement* type) {
  // The position in this table is the range type that gets returned, so "ATTACK_ONLY" gives 1 and
  // "SHOOT_ONLY" gives 2. Reordering the names would change the type stored with the ranges. The
  // hashes are computed once, on the first call.
  static const std::uint32_t kNames[3] = {ovn::crc32String("NORMAL"), ovn::crc32String("ATTACK_ONLY"),
                                          ovn::crc32String("SHOOT_ONLY")};
  if (!type || type->type() != ovn::JsonElement::kString) return -1;
  const std::uint32_t id = areaFileNameIdOf(type->getString());
  for (std::int32_t i = 0; i < 3; ++i) {
    if (kNames[i] == id) return i;
  }
  return -1;
}

// Accepts a null object and returns null for a missing member, so lookups can be chained, as with
// "range" and then "cycle", and the callers' loops test the list once in their condition.
const ovn::JsonArray* arrayMember(const ovn::JsonElement* object, const char* key) {
  const ovn::JsonElement* member = object ? object->getMember(key) : nullptr;
  return member ? member->asArray() : nullptr;
}

// Returns null for an item that is not an object, which callers skip, so one bad entry does not
// stop the rest of the list from being read.
const ovn::JsonElement* objectItem(const ovn::JsonArray* list, std::uint32_t i) {
  const ovn::JsonElement* item = list->getItem(i);
  return item && item->asObject() ? item : nullptr;
}

// Elements in order: x, y, then z; missing ones stay 0 and extra ones
// overwrite z.
ovn::math::Vector4 localPoint(const ovn::JsonElement* value) {
  ovn::math::Vector4 point;
  const ovn::JsonArray* list = value ? value->asArray() : nullptr;
  for (std::uint32_t i = 0; list && i < list->count(); ++i) {
    const ovn::JsonElement* item = list->getItem(i);
    const float f = item ? item->getFloat() : 0.0f;
    (i == 0 ? point.x : i == 1 ? point.y : point.z) = f;
  }
  return point;
}

// The point goes in with w set to 1 so that the translation of the matrix applies and not just its
// rotation. Afterwards w is cleared, so placed points are stored with w at 0.
ovn::math::Vector4 place(const ovn::math::Vector4& local, const ovn::math::Matrix4& transform) {
  ovn::math::Vector4 world = ovn::math::transform(ovn::math::Vector4{local.x, local.y, local.z, 1.0f}, transform);
  world.w = 0.0f;
  return world;
}

ovn::SimpleVector<ovn::math::Vector4> placedVertices(const ovn::JsonElement* object,
                                                     const ovn::math::Matrix4& transform) {
  ovn::SimpleVector<ovn::math::Vector4> vertices;
  const ovn::JsonArray* list = arrayMember(object, "vertex_list");
  // An entry that is not an array still yields a vertex, at the local origin, so the number of
  // vertices equals the number of list entries. The check for at least 3 vertices is left to
  // addRangePolygon and addTriggerPolygon.
  for (std::uint32_t i = 0; list && i < list->count(); ++i) vertices.push(place(localPoint(list->getItem(i)), transform));
  return vertices;
}

// A member of another type counts as missing: "active": 0 is a number and not a bool, so the
// fallback is returned. The object itself must not be null.
bool boolMember(const ovn::JsonElement* object, const char* key, bool fallback) {
  const ovn::JsonElement* member = object->getMember(key);
  return member && member->type() == ovn::JsonElement::kBool ? member->getBool() : fallback;
}

// For a missing member the view is empty and its data() is null. Callers hand data() on as a C
// string, which is why the setters and addSpawnPoint test for both null and an empty string.
std::string_view stringMember(const ovn::JsonElement* object, const char* key) {
  const ovn::JsonElement* member = object->getMember(key);
  return member ? member->getString() : std::string_view();
}

float distance3(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// ---- The sub-area list ----------------------------------------------------------------------

EnemySubArea::EnemySubArea() {
  // Room for 8 entries is set aside up front; this is a starting size and not a limit, as the
  // appenders push without checking against it.
  triggerCircles.reserve(8);
  triggerPolygons.reserve(8);
  spawnPoints.reserve(8);
  spawnRequests.reserve(8);
}

// The list owns the sub area it creates and keeps it until clear(). Callers get a bare pointer, or
// null when the index is outside 0 to 31 or the allocation fails; in both cases nothing is added.
// The index is stored twice, in the entry for lookups and in the sub area for its users.
EnemySubArea* EnemySubAreaList::add(std::int32_t areaId, std::int32_t index) {
  if (index < 0 || index > kMaxSubAreaIndex) return nullptr;
  EnemySubArea* subArea =
      ovn::memory::createTagged<EnemySubArea>("EnemyAreaManager::setSubArea", ovn::memory::getHeap(0));
  if (!subArea) return nullptr;
  subArea->areaId = areaId;
  subArea->subAreaIndex = index;
  entries_.push(Entry{static_cast<std::uint32_t>(index), subArea});
  return subArea;
}

void EnemySubAreaList::clear() {
  // The entries hold bare pointers, so the sub areas have to be destroyed before the entries are
  // dropped. Pointers handed out by add() or the find methods are invalid from here on.
  for (Entry& entry : entries_) ovn::memory::destroyTagged(entry.subArea);
  entries_.clear();
}

// With several bits set, the first matching entry in the order of adding is returned, not the
// lowest index: mask 0x0C with sub area 3 added before sub area 2 gives sub area 3. A mask of 0
// matches nothing.
EnemySubArea* EnemySubAreaList::findByMask(std::uint32_t mask) const {
  for (const Entry& entry : entries_) {
    // The shift is defined because add() refuses indices above 31.
    if (mask & (1u << entry.index)) return entry.subArea;
  }
  return nullptr;
}

EnemySubArea* EnemySubAreaList::findByIndex(std::int32_t index) const {
  for (const Entry& entry : entries_) {
    if (static_cast<std::int32_t>(entry.index) == index) return entry.subArea;
  }
  return nullptr;
}

// ---- Reading the file -----------------------------------------------------------------------

void EnemyAreaManager::loadAreaFile(std::int32_t areaId) {
  EnemyArea* area = findArea(areaId);
  // The loader stores a zero after the file's bytes.
  const std::uint8_t* bytes = area ? area->areaFile.getData() : nullptr;
  // An unknown area and an area without file data both end here without a message; the notice
  // below is kept for data that does not parse.
  if (!bytes) return;
  ovn::JsonDocument document;
  // The parser is given no length, so it depends on the zero stored after the bytes to find the
  // end of the text.
  document.parse(reinterpret_cast<const char*>(bytes));
  if (document.error() || !document.root()) {
    notice("[Enemy Set Miss]area:%x enemy area file does not parse (line %d)", areaId, document.line());
    return;
  }
  readAreaFile(areaId, document.root());
}

// Each list item is handled in a fixed order: the sub area is added first, because the setters and
// appenders below look it up again by index or mask and do nothing when it is missing. Then come
// limits, ranges, triggers, spawn points and names, and last the kept state and the sector units.
void EnemyAreaManager::readAreaFile(std::int32_t areaId, const ovn::JsonElement* root) {
  EnemyArea* area = findArea(areaId);
  const ovn::JsonArray* list = arrayMember(root, "subarea");
  if (!area || !list) return;
  const EnemyManager* enemies = EnemyManager::getInstance();
  for (std::uint32_t s = 0; s < list->count(); ++s) {
    const ovn::JsonElement* object = objectItem(list, s);
    if (!object) continue;
    const ovn::JsonElement* indexValue = object->getMember("subarea_index");
    const std::int64_t wide = indexValue ? indexValue->getInt64() : 0;
    // The range is checked on the 64-bit value before narrowing. A value of 4294967296 would
    // become 0 if it were narrowed first and would pass as sub area 0; here it becomes -1 and is
    // reported. A missing member reads as 0 and so means sub area 0.
    const std::int32_t index = wide >= 0 && wide <= kMaxSubAreaIndex ? static_cast<std::int32_t>(wide) : -1;
    EnemySubArea* subArea = index >= 0 ? addSubArea(areaId, index) : nullptr;
    if (!subArea) {
      notice("[Enemy Set Miss]area:%x subarea %d has no subarea_index of 0 to 31", areaId, static_cast<std::int32_t>(s));
      continue;
    }
    // Sub area 5 gets mask 0x20. The shift is unsigned so that index 31 gives 0x80000000 without
    // touching a sign bit.
    const std::uint32_t mask = 1u << index;

    std::int32_t createLimit = enemies ? enemies->getUnitParam().getInt(kCreateLimitValue) : kFallbackCreateLimit;
    std::int32_t showLimit = enemies ? enemies->getUnitParam().getInt(kShowLimitValue) : kFallbackShowLimit;
    const ovn::JsonElement* defaultLimit = object->getMember("default_limit");
    // The file's own limits count only when "default_limit" is present and is the bool false; when
    // it is missing, true or of another type, the defaults stay in force.
    if (defaultLimit && defaultLimit->type() == ovn::JsonElement::kBool && !defaultLimit->getBool()) {
      const ovn::JsonElement* create = object->getMember("enemy_create_limit");
      const ovn::JsonElement* show = object->getMember("enemy_show_limit");
      // Once the defaults are switched off, a limit that is not given becomes 0 and does not fall
      // back to the default value.
      createLimit = create ? static_cast<std::int32_t>(create->getInt64()) : 0;
      showLimit = show ? static_cast<std::int32_t>(show->getInt64()) : 0;
    }
    const ovn::JsonElement* targetExist = object->getMember("target_exist_limit");
    const std::int32_t targetExistLimit =
        targetExist ? static_cast<std::int32_t>(targetExist->getInt64()) : kDefaultTargetExistLimit;
    setSubAreaLimits(areaId, mask, getCurrentAtkUnit(), createLimit, showLimit, targetExistLimit);
    area->allPlains = boolMember(object, "all_plains", false) ? 1 : 0;

    // A range without a known type keeps the type of the one before it.
    std::int32_t type = RANGE_NORMAL;
    // The lambda changes the shared type through its reference capture, so calls must follow file
    // order. For circles typed "ATTACK_ONLY", none, "SHOOT_ONLY" the results are 1, 1 and 2. The
    // type starts again at RANGE_NORMAL for the next sub area.
    const auto typeOf = [&type](const ovn::JsonElement* range) {
      const std::int32_t named = rangeTypeOf(range->getMember("type"));
      if (named >= 0) type = named;
      return type;
    };
    const ovn::JsonElement* range = object->getMember("range");
    const ovn::JsonArray* cycles = arrayMember(range, "cycle");
    for (std::uint32_t i = 0; cycles && i < cycles->count(); ++i) {
      const ovn::JsonElement* item = objectItem(cycles, i);
      if (!item) continue;
      const ovn::JsonElement* radius = item->getMember("radius");
      addRangeCircle(areaId, index, place(localPoint(item->getMember("position")), area->transform),
                     radius ? radius->getFloat() : 0.0f, typeOf(item));
    }
    // Polygons are read after the circles and share the same carried type, so a first polygon
    // without a type takes that of the last circle.
    const ovn::JsonArray* rects = arrayMember(range, "rect");
    for (std::uint32_t i = 0; rects && i < rects->count(); ++i) {
      const ovn::JsonElement* item = objectItem(rects, i);
      if (item) addRangePolygon(areaId, index, placedVertices(item, area->transform), typeOf(item));
    }
    // Centres and radii are worked out here in one pass, so this has to follow the last
    // addRangePolygon call for the sub area.
    finishRangePolygons(areaId, index);

    const ovn::JsonElement* trigger = object->getMember("triger");
    // Both keys hold circles of the same form and end up in the same triggerCircles list, "spawn"
    // first, with nothing kept to tell them apart. The key "triger" above is spelled as the file
    // has it.
    for (const char* key : {"spawn", "spawn_cycle"}) {
      const ovn::JsonArray* circles = arrayMember(trigger, key);
      for (std::uint32_t i = 0; circles && i < circles->count(); ++i) {
        const ovn::JsonElement* item = objectItem(circles, i);
        if (!item) continue;
        const ovn::JsonElement* radius = item->getMember("radius");
        addTriggerCircle(areaId, mask, 0, place(localPoint(item->getMember("position")), area->transform),
                         radius ? radius->getFloat() : 0.0f, 0);
      }
    }
    const ovn::JsonArray* triggerRects = arrayMember(trigger, "spawn_rect");
    for (std::uint32_t i = 0; triggerRects && i < triggerRects->count(); ++i) {
      const ovn::JsonElement* item = objectItem(triggerRects, i);
      if (item) addTriggerPolygon(areaId, mask, 0, placedVertices(item, area->transform), 0);
    }

    const ovn::JsonArray* points = arrayMember(object, "spawn_point");
    for (std::uint32_t i = 0; points && i < points->count(); ++i) {
      const ovn::JsonElement* item = objectItem(points, i);
      if (!item) continue;
      // The position is passed on in local coordinates because addSpawnPoint applies the area's
      // transform itself. Placing it here as well would transform it twice.
      addSpawnPoint(areaId, mask, stringMember(item, "name").data(), localPoint(item->getMember("position")),
                    boolMember(item, "for_hero", false));
    }

    setSubAreaComment(areaId, mask, stringMember(object, "comment").data());
    setSubAreaName(areaId, mask, areaFileNameIdOf(stringMember(object, "name")));
    setSubAreaActive(areaId, mask, boolMember(object, "active", true) ? 1 : 0);
    setSubAreaGuardee(areaId, mask, stringMember(object, "guardee").data());
    // This must come after the name and the active flag are set: a sub area seen for the first
    // time has both copied into a new state, while a known one has the file's active flag replaced
    // by the kept one.
    syncSubAreaState(areaId, index);
    createSectorUnits(areaId, index, area->allPlains, zoneSettingId(0), 0, false);
  }
}

EnemySubArea* EnemyAreaManager::addSubArea(std::int32_t areaId, std::int32_t index) {
  EnemyArea* area = findArea(areaId);
  return area ? area->subAreaList.add(areaId, index) : nullptr;
}

// The pointer leads to the list inside the area, not to a copy. Null means that the area was not
// found; an area without sub areas gives an empty list.
const EnemySubAreaList* EnemyAreaManager::subAreaList(std::int32_t areaId) const {
  const EnemyArea* area = findArea(areaId);
  return area ? &area->subAreaList : nullptr;
}

EnemySubArea* EnemyAreaManager::findSubAreaByMask(std::int32_t areaId, std::uint32_t mask) const {
  const EnemyArea* area = findArea(areaId);
  return area ? area->subAreaList.findByMask(mask) : nullptr;
}

bool EnemyAreaManager::isAllPlains(std::int32_t areaId) const {
  const EnemyArea* area = findArea(areaId);
  return area && area->allPlains;
}

// ---- Setters and appenders ------------------------------------------------------------------

void EnemyAreaManager::setSubAreaLimits(std::int32_t areaId, std::uint32_t mask, std::int32_t attackingUnitLimit,
                                        std::int32_t createLimit, std::int32_t showLimit,
                                        std::int32_t targetExistLimit) {
  EnemySubArea* subArea = findSubAreaByMask(areaId, mask);
  if (!subArea) return;
  subArea->attackingUnitLimit = attackingUnitLimit;
  subArea->createLimit = createLimit;
  subArea->showLimit = showLimit;
  subArea->targetExistLimit = targetExistLimit;
  // Setting the limits also restarts the target count, so calling this again for a sub area in use
  // discards what addTargetCount has gathered.
  subArea->targetCount = 0;
}

void EnemyAreaManager::setSubAreaComment(std::int32_t areaId, std::uint32_t mask, const char* comment) {
  EnemySubArea* subArea = findSubAreaByMask(areaId, mask);
  if (!subArea) return;
  if (comment && *comment) {
    subArea->comment.assignCStr(comment);
  } else {
    subArea->comment.assign(nullptr, 0);
  }
}

void EnemyAreaManager::setSubAreaName(std::int32_t areaId, std::uint32_t mask, std::uint32_t nameId) {
  if (EnemySubArea* subArea = findSubAreaByMask(areaId, mask)) subArea->nameId = nameId;
}

void EnemyAreaManager::setSubAreaActive(std::int32_t areaId, std::uint32_t mask, std::int32_t value) {
  if (EnemySubArea* subArea = findSubAreaByMask(areaId, mask)) subArea->active = value;
}

void EnemyAreaManager::setSubAreaGuardee(std::int32_t areaId, std::uint32_t mask, const char* name) {
  EnemySubArea* subArea = findSubAreaByMask(areaId, mask);
  if (!subArea) return;
  // The old path is cleared first, so a null or empty name leaves the sub area without a guardee.
  // Otherwise the extension is added here, so the name has to come without it: "gate" is stored as
  // "gate.enmy".
  subArea->guardeePath.assign(nullptr, 0);
  if (!name || !*name) return;
  subArea->guardeePath.assignCStr(name);
  subArea->guardeePath.appendCStr(".enmy");
}

void EnemyAreaManager::addRangeCircle(std::int32_t areaId, std::int32_t index, const ovn::math::Vector4& centre,
                                      float radius, std::int32_t type) {
  const EnemyArea* area = findArea(areaId);
  EnemySubArea* subArea = area ? area->subAreaList.findByIndex(index) : nullptr;
  if (!subArea) return;
  subArea->rangeCircles.push(RangeCircle{centre, radius, type});
  // The extent is the largest radius among the sub area's ranges and is only ever raised here. It
  // says nothing about how far apart the centres lie: circles of radius 10 and 25 give 25 wherever
  // they stand.
  if (radius > subArea->extent) subArea->extent = radius;
}

void EnemyAreaManager::addRangePolygon(std::int32_t areaId, std::int32_t index,
                                       const ovn::SimpleVector<ovn::math::Vector4>& vertices, std::int32_t type) {
  const EnemyArea* area = findArea(areaId);
  EnemySubArea* subArea = area ? area->subAreaList.findByIndex(index) : nullptr;
  if (!subArea) return;
  // A polygon without an edge would be taken to hold every point.
  if (vertices.count() < 3) {
    notice("[Enemy Set Miss]area:%x range polygon of subarea %d has fewer than 3 vertices", areaId, index);
    return;
  }
  RangePolygon polygon;
  polygon.vertices = vertices;
  polygon.type = type;
  subArea->rangePolygons.push(polygon);
}

// Gives each polygon a bounding circle: the average of its vertices as the centre and the distance
// to the farthest vertex as the radius. Corners (0,0,0), (4,0,0), (4,0,4) and (0,0,4) give centre
// (2,0,2) and radius about 2.83. Running it again gives the same result, since the values are
// recomputed from the vertices.
void EnemyAreaManager::finishRangePolygons(std::int32_t areaId, std::int32_t index) {
  const EnemyArea* area = findArea(areaId);
  EnemySubArea* subArea = area ? area->subAreaList.findByIndex(index) : nullptr;
  if (!subArea) return;
  for (RangePolygon& polygon : subArea->rangePolygons) {
    ovn::math::Vector4 centre;
    for (const ovn::math::Vector4& vertex : polygon.vertices) {
      centre.x += vertex.x;
      centre.y += vertex.y;
      centre.z += vertex.z;
    }
    const float n = static_cast<float>(polygon.vertices.count());
    // The count is tested so that an empty polygon does not divide by zero; it would keep its
    // untouched centre and a radius of 0.
    if (n > 0.0f) centre = ovn::math::Vector4{centre.x / n, centre.y / n, centre.z / n, 0.0f};
    float radius = 0.0f;
    for (const ovn::math::Vector4& vertex : polygon.vertices) {
      const float d = distance3(centre, vertex);
      if (d > radius) radius = d;
    }
    polygon.centre = centre;
    polygon.radius = radius;
    if (radius > subArea->extent) subArea->extent = radius;
  }
}

void EnemyAreaManager::addTriggerCircle(std::int32_t areaId, std::uint32_t mask, std::int32_t bit,
                                        const ovn::math::Vector4& centre, float radius, std::int64_t value) {
  if (EnemySubArea* subArea = findSubAreaByMask(areaId, mask)) {
    subArea->triggerCircles.push(TriggerCircle{centre, radius, bit, value});
  }
}

void EnemyAreaManager::addTriggerPolygon(std::int32_t areaId, std::uint32_t mask, std::int32_t bit,
                                         const ovn::SimpleVector<ovn::math::Vector4>& vertices, std::int64_t value) {
  EnemySubArea* subArea = findSubAreaByMask(areaId, mask);
  if (!subArea) return;
  // Dropped with a message in the same way as a range polygon, so stored trigger polygons have at
  // least 3 vertices.
  if (vertices.count() < 3) {
    notice("[Enemy Set Miss]area:%x trigger polygon of subarea %d has fewer than 3 vertices", areaId,
           subArea->subAreaIndex);
    return;
  }
  TriggerPolygon polygon;
  polygon.vertices = vertices;
  polygon.bit = bit;
  polygon.value = value;
  subArea->triggerPolygons.push(polygon);
}

void EnemyAreaManager::addSpawnPoint(std::int32_t areaId, std::uint32_t mask, const char* name,
                                     const ovn::math::Vector4& position, bool forHero) {
  const EnemyArea* area = findArea(areaId);
  EnemySubArea* subArea = area ? area->subAreaList.findByMask(mask) : nullptr;
  if (!subArea) return;
  EnemySpawnPoint point;
  if (name && *name) {
    point.name.assignCStr(name);
    // The id is set only together with a name; an unnamed point keeps the nameId it was
    // constructed with.
    point.nameId = ovn::crc32String(name);
  }
  point.areaId = areaId;
  point.subAreaIndex = subArea->subAreaIndex;
  // The area's transform is applied once, at this moment. Moving the area later does not move
  // points already stored.
  point.position = place(position, area->transform);
  point.forHero = forHero ? 1 : 0;
  point.usable = 1;
  subArea->spawnPoints.push(point);
}

// ---- Messages ------------------------------------------------------------------------------

void EnemyAreaManager::onMessage(const message::messageData& message) {
  if (message.code != kMessageSubAreaActive) return;
  const std::int32_t areaId = message.data.intsA.at(0);
  const std::int32_t index = message.data.intsB.at(0);
  // The index comes from the message, so it is checked before it is used as a shift count below.
  if (index < 0 || index > kMaxSubAreaIndex) {
    notice("[Enemy Set Miss]area:%x subarea switch for index %d outside 0 to 31", areaId, index);
    return;
  }
  // This changes the loaded sub area and not the kept state, which follows when storeSubAreaStates
  // runs. For an area that is not found the switch has no effect.
  setSubAreaActive(areaId, 1u << index, message.data.bools.at(0));
}

// ---- Sub-area states ------------------------------------------------------------------------

void EnemyAreaManager::syncSubAreaState(std::int32_t areaId, std::int32_t index) {
  const EnemyArea* area = findArea(areaId);
  EnemySubArea* subArea = area ? area->subAreaList.findByIndex(index) : nullptr;
  if (!subArea) return;
  // A kept state wins over the file: if sub area 3 was stored with active 0, a reload whose file
  // says true still leaves it at 0. Without a kept state the file's value becomes the first one.
  for (const SubAreaState& state : subAreaStates_) {
    if (state.areaId == areaId && state.subAreaIndex == index) {
      subArea->active = state.active;
      return;
    }
  }
  subAreaStates_.push(SubAreaState{areaId, index, subArea->nameId, static_cast<std::uint8_t>(subArea->active)});
}

// Copies the current active flags into the kept states, so it has to run while the sub areas still
// exist; after clear() there is nothing left to read. It updates states that are already known and
// adds none, as syncSubAreaState or addSubAreaState has created them.
void EnemyAreaManager::storeSubAreaStates(std::int32_t areaId) {
  const EnemySubAreaList* list = subAreaList(areaId);
  if (!list) return;
  for (const EnemySubAreaList::Entry& entry : list->entries()) {
    for (SubAreaState& state : subAreaStates_) {
      if (state.areaId == areaId && state.subAreaIndex == entry.subArea->subAreaIndex) {
        state.active = static_cast<std::uint8_t>(entry.subArea->active);
      }
    }
  }
}

// For an area that is found, the flag goes to its sub areas and the kept states are left for
// storeSubAreaStates. Otherwise it goes straight to the kept states, where syncSubAreaState picks
// it up on the next read. Names need not be unique: all matches are switched.
void EnemyAreaManager::setSubAreaActiveByName(std::int32_t areaId, std::uint32_t nameId, std::int32_t value) {
  if (const EnemySubAreaList* list = subAreaList(areaId)) {
    for (const EnemySubAreaList::Entry& entry : list->entries()) {
      if (entry.subArea->nameId == nameId) entry.subArea->active = value;
    }
    return;
  }
  for (SubAreaState& state : subAreaStates_) {
    if (state.areaId == areaId && state.nameId == nameId) state.active = static_cast<std::uint8_t>(value);
  }
}

void EnemyAreaManager::addSubAreaState(const SubAreaState& state) {
  for (const SubAreaState& known : subAreaStates_) {
    // The first state for an area and index pair stays, so reading the definitions again does not
    // undo a flag that was changed in the meantime.
    if (known.areaId == state.areaId && known.subAreaIndex == state.subAreaIndex) return;
  }
  subAreaStates_.push(state);
}

// ---- Hero spawn points ----------------------------------------------------------------------

void EnemyAreaManager::addSubAreaDefinitions(const ovn::JsonElement* definitions, std::int32_t areaId) {
  const ovn::JsonArray* list = arrayMember(definitions, "subarea");
  for (std::uint32_t s = 0; list && s < list->count(); ++s) {
    const ovn::JsonElement* object = objectItem(list, s);
    if (!object) continue;
    const ovn::JsonElement* indexValue = object->getMember("subarea_index");
    const std::int64_t wide = indexValue ? indexValue->getInt64() : 0;
    if (wide < 0 || wide > kMaxSubAreaIndex) {
      notice("[Enemy Set Miss]area:%x subarea definition %d has no subarea_index of 0 to 31", areaId,
             static_cast<std::int32_t>(s));
      continue;
    }
    const auto index = static_cast<std::int32_t>(wide);
    const ovn::JsonArray* points = arrayMember(object, "spawn_point");
    for (std::uint32_t i = 0; points && i < points->count(); ++i) {
      const ovn::JsonElement* item = objectItem(points, i);
      if (!item) continue;
      // No loaded area is needed here, so the position is kept as the definition gives it, without
      // the area transform that addSpawnPoint applies.
      addHeroSpawnPoint(areaId, index, stringMember(item, "name").data(), localPoint(item->getMember("position")),
                        boolMember(item, "for_hero", false));
    }
    addSubAreaState(SubAreaState{areaId, index, areaFileNameIdOf(stringMember(object, "name")),
                                 static_cast<std::uint8_t>(boolMember(object, "active", true) ? 1 : 0)});
  }
}

bool EnemyAreaManager::setSpawnTransform(std::int32_t spawnIndex, const ovn::math::Matrix4& transform) {
  EnemyManager* enemies = EnemyManager::getInstance();
  EnemyManager::HeroUnitRecord* record = enemies ? enemies->getHeroRecord(spawnIndex) : nullptr;
  if (!record) return false;
  // Only the rotation is taken from the matrix, as Euler angles; its translation is not written to
  // the record. The result is false when there is no enemy manager or no record for the index.
  record->rotation = ovn::math::matrixToEulerAngles(transform);
  record->rotation.w = 0.0f;
  return true;
}

void EnemyAreaManager::addHeroSpawnPoint(std::int32_t areaId, std::int32_t index, const char* name,
                                         const ovn::math::Vector4& position, bool forHero) {
  HeroSpawnPoint point;
  if (name && *name) {
    point.name.assignCStr(name);
    point.nameId = ovn::crc32String(name);
  }
  point.areaId = areaId;
  point.subAreaIndex = index;
  point.position = position;
  point.forHero = forHero ? 1 : 0;
  point.usable = 1;
  heroSpawnPoints_.push(point);
}

// A negative index stands for all sub areas of the area. The results are positions in
// heroSpawnPoints_, meant for getHeroSpawnPoint, and are appended to out without clearing it, so
// several calls can gather into one list.
void EnemyAreaManager::collectHeroSpawnPoints(std::int32_t areaId, std::int32_t index, bool forHero,
                                              ovn::SimpleVector<std::int32_t>& out) const {
  for (std::uint32_t i = 0; i < heroSpawnPoints_.count(); ++i) {
    const HeroSpawnPoint& point = heroSpawnPoints_[i];
    if (point.areaId != areaId || (index >= 0 && point.subAreaIndex != index)) continue;
    // Both sides are compared as bools, so passing false selects just the points that are not for
    // heroes, not all points.
    if ((point.forHero != 0) != forHero) continue;
    out.push(static_cast<std::int32_t>(i));
  }
}

const HeroSpawnPoint* EnemyAreaManager::getHeroSpawnPoint(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= heroSpawnPoints_.count()) return nullptr;
  return &heroSpawnPoints_[static_cast<std::uint32_t>(index)];
}

// ---- Spawn requests -------------------------------------------------------------------------

std::int32_t EnemyAreaManager::requestSpawnSlot(std::int32_t areaId, std::uint32_t mask, std::int32_t order,
                                                std::int32_t unitNumber, const ovn::math::Vector4& position) {
  EnemySubArea* subArea = findSubAreaByMask(areaId, mask);
  if (!subArea) return 0;
  // Order and unit number together identify a request, so a unit can call this repeatedly: the
  // first call files the request and returns 0, and later ones report its taken value. The
  // position of a repeated call is ignored. An unknown sub area also gives 0.
  for (const SpawnRequest& request : subArea->spawnRequests) {
    if (request.order == order && request.unitNumber == unitNumber) return request.taken;
  }
  subArea->spawnRequests.push(SpawnRequest{order, unitNumber, 0, position});
  return 0;
}

SpawnRequest* EnemyAreaManager::takeSpawnRequest(std::int32_t areaId, std::uint32_t mask) {
  EnemySubArea* subArea = findSubAreaByMask(areaId, mask);
  if (!subArea) return nullptr;
  SpawnRequest* best = nullptr;
  for (SpawnRequest& request : subArea->spawnRequests) {
    // The lowest order among requests not yet taken wins, and the strict comparison lets the
    // earlier one win a tie: orders 4, 2, 2 give the second entry. The taken field is not changed
    // here, so the same request is returned again until it is set.
    if (request.taken == 0 && (!best || request.order < best->order)) best = &request;
  }
  return best;
}

void EnemyAreaManager::removeSpawnRequests(std::int32_t areaId, std::uint32_t mask, std::int32_t unitNumber) {
  EnemySubArea* subArea = findSubAreaByMask(areaId, mask);
  if (!subArea) return;
  // Runs from the back so that erasing an entry does not shift one that is still to be checked.
  // The test comes before the decrement, so the unsigned index ends the loop at 0 without being
  // used after wrapping.
  for (std::uint32_t i = subArea->spawnRequests.count(); i-- > 0;) {
    if (subArea->spawnRequests[i].unitNumber == unitNumber) subArea->spawnRequests.eraseAt(i);
  }
}

// ---- Counters -------------------------------------------------------------------------------

void EnemyAreaManager::addTargetCount(std::int32_t areaId, std::uint32_t mask, std::int32_t delta) {
  EnemySubArea* subArea = findSubAreaByMask(areaId, mask);
  if (!subArea) return;
  // The sum is formed in 64 bits so that it cannot overflow before it is clamped. A count of 2
  // with a delta of -5 becomes 0, and a sum above INT32_MAX stays at INT32_MAX.
  const std::int64_t count = std::int64_t{subArea->targetCount} + delta;
  subArea->targetCount = count < 0 ? 0 : count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

// Raises the count by one between recounts; updateLiveUnitCount later overwrites it with the
// number actually found.
void EnemyAreaManager::incrementUnitCount(std::int32_t areaId, std::uint32_t mask) {
  if (EnemySubArea* subArea = findSubAreaByMask(areaId, mask)) ++subArea->liveUnitCount;
}

void EnemyAreaManager::updateLiveUnitCount(std::int32_t areaId, std::uint32_t mask) {
  EnemySubArea* subArea = findSubAreaByMask(areaId, mask);
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!subArea || !enemies) return;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < enemies->getBattleUnitCount(); ++i) {
    const EnemyUnitBase* unit = enemies->getBattleUnit(i);
    // A unit matches when its mask shares at least one bit with the given one, so a unit with
    // several bits set is counted for more than one sub area.
    if (!unit || unit->getAreaId() != areaId || (unit->getSubAreaMask() & mask) == 0) continue;
    if (unit->hasOptionBit(kLiveUnitOption) && !unit->isWipedOut()) ++count;
  }
  subArea->liveUnitCount = count;
}

// ---- Guardee files --------------------------------------------------------------------------

void EnemyAreaManager::requestGuardeeFiles(std::int32_t areaId) {
  const EnemySubAreaList* list = subAreaList(areaId);
  if (!list) return;
  for (const EnemySubAreaList::Entry& entry : list->entries()) {
    EnemySubArea& subArea = *entry.subArea;
    // guardeeState is 0 before the request, 1 while the file is loading and 2 once loading has
    // ended. Skipping anything but 0 makes repeated calls harmless, as a file already asked for is
    // not loaded again.
    if (subArea.guardeePath.empty() || subArea.guardeeState != 0) continue;
    subArea.guardeeFile.load(subArea.guardeePath.c_str());
    subArea.guardeeState = 1;
  }
}

// Meant to be polled after requestGuardeeFiles: a sub area still in state 0 does not hold the
// result back, so asking earlier can return true with nothing loaded. An unknown area also counts
// as ready.
bool EnemyAreaManager::areGuardeeFilesReady(std::int32_t areaId) {
  const EnemySubAreaList* list = subAreaList(areaId);
  if (!list) return true;
  bool ready = true;
  for (const EnemySubAreaList::Entry& entry : list->entries()) {
    EnemySubArea& subArea = *entry.subArea;
    if (subArea.guardeeState != 1) continue;
    if (subArea.guardeeFile.isLoading()) {
      // The loop goes on after finding a file that is still loading, so that the others can move
      // to state 2 in the same call.
      ready = false;
    } else {
      // This says that loading has ended, not that it succeeded; only isLoading() is asked.
      subArea.guardeeState = 2;
    }
  }
  return ready;
}

}  // namespace vask
