// The area loader's paths: reading from the description or JSON text, the
// hero side's queries, switching by name, the gates of the enemy side.
#include "game/stage/area/area_path.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "game/stage/area/area_desc.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/game_task.h"

namespace vask {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

using ovn::math::kDegreesToRadians;
// Compared with a squared length, so a horizontal step shorter than about 0.000345 units counts as
// having no direction.
constexpr float kZeroLengthSquared = 1.1920929e-7f;

// text into a 64-byte field; text that does not fit is refused with a
// notice (the field stays empty), never cut into another name.
void copyPathText(char (&out)[PathInfo::kTextCapacity], const char* text, const char* what) {
  // Clearing the whole field first supplies the terminator, since the copy below takes only the
  // characters. Null text therefore leaves an empty string as well.
  std::memset(out, 0, sizeof out);
  if (!text) return;
  const std::size_t length = std::strlen(text);
  // The strict comparison keeps one byte for the terminator: 63 characters fit, 64 are refused.
  if (length < sizeof out) {
    std::memcpy(out, text, length);
  } else if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
    errors->addFormat("[path] %s too long: %.64s...", what, text);
  }
}

// Box-to-world placement with the translation in row 3. Callers that need the world-to-box form
// invert it.
Matrix4 boxPlacement(const Vector4& position, const Vector4& rotationDegrees) {
  Matrix4 m = ovn::math::matrixFromAngles(rotationDegrees * kDegreesToRadians);
  m.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
  return m;
}

// Everything of a path but its curve and boxes.
void startPath(PathInfo& path, const char* name, const char* eventId, bool boss, const char* team) {
  path.enabled = true;
  copyPathText(path.name, name, "path name");
  // Hashes the stored field rather than the argument, so a name refused for its length gets id 0
  // just like an empty one.
  path.nameId = path.name[0] ? ovn::crc32String(path.name) : 0;
  path.bossPath = boss;
  copyPathText(path.eventId, eventId, "event id");
  path.team = pathTeamOf(team);
}

// A box of position, rotation and size; the effects are placed once the
// curve is known (finishPath).
PathBox makeBox(const AreaDescPathBox& entry) {
  PathBox box;
  box.size = entry.size;
  // Stored as world-to-box, the form containsAreaPoint takes. Code that needs the box's centre has
  // to invert it again and read row 3, as buildPathGates and placePathMarker do.
  box.matrix = ovn::math::matrixInverse(boxPlacement(entry.position, entry.rotation));
  box.end = entry.end;
  // The sense flips here: the description says "disable", the box keeps "enabled", so a box whose
  // entry leaves the flag unset gets its first marker.
  box.firstEffectEnabled = !entry.disablePathEffect1;
  return box;
}

// A null element gives the zero vector and a missing member reads as 0, so callers can pass the
// result of getMember without testing it.
Vector4 jsonVector(const ovn::JsonElement* element) {
  if (!element) return Vector4{};
  const auto read = [element](const char* key) {
    const ovn::JsonElement* value = element->getMember(key);
    return value ? value->getFloat() : 0.0f;
  };
  return Vector4{read("x"), read("y"), read("z"), 0.0f};
}

// Returns a copy, so the c_str() pointers reloadPaths hands to startPath stay valid until that
// call ends. A missing member gives an empty string.
std::string memberText(const ovn::JsonElement* object, const char* key) {
  const ovn::JsonElement* value = object->getMember(key);
  return value ? std::string(value->getString()) : std::string();
}

bool jsonBool(const ovn::JsonElement* object, const char* key) {
  const ovn::JsonElement* value = object->getMember(key);
  return value && value->getBool();
}

}  // namespace

// Matches by hash against three names. Empty or unknown text gives -1, which isPathForTeam treats
// as open to every team, so a misspelt team opens the path instead of closing it.
std::int32_t pathTeamOf(const char* text) {
  if (!text || text[0] == '\0') return -1;
  static const std::uint32_t teams[3] = {ovn::crc32String("Team_0"), ovn::crc32String("Team_1"),
                                         ovn::crc32String("Team_2")};
  const std::uint32_t id = ovn::crc32String(text);
  for (std::int32_t t = 0; t < 3; ++t) {
    if (teams[t] == id) return t;
  }
  return -1;
}

Vector4 pathBoxDirection(const PathInfo& path, const PathBox& box) { return curveDirection(path.curve, box.end); }

// Unit direction on the ground plane, pointing from the chosen end into the curve; only that end's
// segment counts. For a curve from (0,0,0) to (3,5,4), the start gives (3,0,4) / 5 = (0.6,0,0.8)
// and the end gives (-0.6,0,-0.8). Fewer than two points give zero.
Vector4 curveDirection(const ovn::SimpleVector<Vector4>& curve, bool end) {
  const std::uint32_t n = curve.count();
  if (n < 2) return Vector4{};
  Vector4 d = end ? curve[n - 2] - curve[n - 1] : curve[1] - curve[0];
  d.y = 0.0f;
  d.w = 0.0f;
  const float lengthSquared = d.x * d.x + d.z * d.z;
  // Written as a negated test so that a NaN length also ends here, and the division below never
  // sees zero.
  if (!(lengthSquared > kZeroLengthSquared)) return Vector4{};
  return d * (1.0f / std::sqrt(lengthSquared));
}

// ---- Reading ----

void AreaLoader::finishPath(PathInfo& path, const ovn::SimpleVector<PathEffectOffset>& offsets) {
  // offsets runs parallel to path.boxes, entry i belonging to box i. The curve must already be
  // filled, because each box's direction comes from it; with an empty curve both default
  // placements fall on the centre of the box's floor.
  for (std::uint32_t i = 0; i < path.boxes.count(); ++i) {
    PathBox& box = path.boxes[i];
    const Vector4 direction = pathBoxDirection(path, box);
    placePathEffect(box, direction, box.firstEffectPosition, box.firstEffectRotation, true);
    if (i < offsets.count() && offsets[i].use) {
      box.secondEffectPosition = offsets[i].position;
      // The description gives degrees while placePathEffect yields radians, so both branches leave
      // radians in the box.
      box.secondEffectRotation = offsets[i].rotation * kDegreesToRadians;
      box.secondEffectRotation.w = 0.0f;
    } else {
      placePathEffect(box, direction, box.secondEffectPosition, box.secondEffectRotation, false);
    }
  }
}

void AreaLoader::parsePaths(const AreaDescRoot& root) {
  const std::uint32_t count = root.pathCount();
  paths_.clear();
  paths_.resize(count);
  for (std::uint32_t p = 0; p < count; ++p) {
    const AreaDescPath entry = root.path(p);
    PathInfo& path = paths_[p];
    startPath(path, entry.pathName(), entry.eventId(), entry.isBossPath(), entry.teamId());
    path.curve.reserve(entry.curveCount());
    for (std::uint32_t i = 0; i < entry.curveCount(); ++i) path.curve.push(entry.curvePoint(i));
    ovn::SimpleVector<PathEffectOffset> offsets;
    for (std::uint32_t i = 0; i < entry.collisionCount(); ++i) {
      const AreaDescPathBox box = entry.collision(i);
      path.boxes.push(makeBox(box));
      // Pushed for every box, used or not, to keep the offsets in step with the boxes for
      // finishPath.
      offsets.push(PathEffectOffset{box.useEffectOffset, box.effectPosition, box.effectRotation});
    }
    finishPath(path, offsets);
  }
}

void AreaLoader::reloadPaths(const char* jsonText) {
  // Must come before the paths are cleared: the boxes hold the effect ids and sounds needed to
  // stop them. It also runs ahead of the parse, so after a parse error the kept paths have their
  // markers stopped, and updatePathEffects starts them again when its conditions hold.
  stopPathEffects();
  ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
  ovn::JsonDocument document;
  document.parse(jsonText ? jsonText : "");
  if (document.error() || !document.root()) {
    if (errors) errors->add("[path] path parse error", true, false);
    return;
  }
  paths_.clear();
  // A root that is valid JSON but not an array gives a null list, and the loader ends up with no
  // paths.
  const ovn::JsonArray* list = document.root()->asArray();
  for (std::uint32_t p = 0; list && p < list->count(); ++p) {
    const ovn::JsonElement* object = list->getItem(p);
    // Skipped entries take no slot, so the paths after them get lower indices than their place in
    // the text.
    if (!object || !object->asObject()) continue;
    PathInfo path;
    startPath(path, memberText(object, "path_name").c_str(), memberText(object, "event_id").c_str(),
              jsonBool(object, "is_boss_path"), memberText(object, "team_id").c_str());
    if (const ovn::JsonArray* curve = object->getMember("curve") ? object->getMember("curve")->asArray() : nullptr) {
      for (std::uint32_t i = 0; i < curve->count(); ++i) path.curve.push(jsonVector(curve->getItem(i)));
    }
    ovn::SimpleVector<PathEffectOffset> offsets;
    const ovn::JsonElement* boxes = object->getMember("collision");
    const ovn::JsonArray* boxList = boxes ? boxes->asArray() : nullptr;
    for (std::uint32_t i = 0; boxList && i < boxList->count(); ++i) {
      const ovn::JsonElement* item = boxList->getItem(i);
      if (!item || !item->asObject()) continue;
      AreaDescPathBox entry;
      entry.position = jsonVector(item->getMember("position"));
      entry.rotation = jsonVector(item->getMember("rotation"));
      entry.size = jsonVector(item->getMember("size"));
      entry.end = jsonBool(item, "end");
      entry.disablePathEffect1 = jsonBool(item, "disable_path_effect1");
      const ovn::JsonElement* position = item->getMember("effect_position");
      const ovn::JsonElement* rotation = item->getMember("effect_rotation");
      // The offset counts only when both vectors are present and the flag is set; otherwise
      // finishPath puts the second marker at the box's edge.
      const bool use = position && rotation && jsonBool(item, "use_effect_offset");
      path.boxes.push(makeBox(entry));
      offsets.push(PathEffectOffset{use, jsonVector(position), jsonVector(rotation)});
    }
    finishPath(path, offsets);
    paths_.push(path);
  }
  if (errors) errors->addFormat("[path] reload path ok");
}

// ---- Queries ----

const PathInfo* AreaLoader::getPath(std::int32_t n) const {
  // The sign is tested before the cast, as a negative n would turn into a huge unsigned index.
  return n >= 0 && static_cast<std::uint32_t>(n) < paths_.count() ? &paths_[static_cast<std::uint32_t>(n)] : nullptr;
}

// No early return on a hit, so a later path overrides an earlier one: a point inside boxes of
// paths 1 and 4 reports 4. Within one path the first box that holds the point decides the end
// flag, because the break leaves only the inner loop.
PathBoxHit AreaLoader::findPathBoxAt(const Vector4& point, bool includeDisabled) const {
  PathBoxHit hit;
  for (std::uint32_t p = 0; p < paths_.count(); ++p) {
    const PathInfo& path = paths_[p];
    if (!path.enabled && !includeDisabled) continue;
    for (const PathBox& box : path.boxes) {
      if (!containsAreaPoint(AreaRegion{box.size, box.matrix}, point, 1.0f)) continue;
      hit.path = static_cast<std::int32_t>(p);
      hit.end = box.end;
      break;
    }
  }
  return hit;
}

// The pointer leads into paths_, which reloadPaths and parsePaths rebuild; do not keep it across
// either call.
const ovn::SimpleVector<Vector4>* AreaLoader::getPathPoints(std::int32_t n) const {
  const PathInfo* path = getPath(n);
  return path ? &path->curve : nullptr;
}

bool AreaLoader::isBossPath(std::int32_t n) const {
  const PathInfo* path = getPath(n);
  return path && path->bossPath;
}

const char* AreaLoader::getPathEventId(std::int32_t n) const {
  const PathInfo* path = getPath(n);
  return path && path->eventId[0] ? path->eventId : nullptr;
}

std::int32_t AreaLoader::getPathTeam(std::int32_t n) const {
  const PathInfo* path = getPath(n);
  return path ? path->team : -1;
}

bool AreaLoader::isPathForTeam(std::int32_t n, const PlayerActor* actor) const {
  const PathInfo* path = getPath(n);
  if (!actor || !path) return true;
  const std::int32_t team = actor->getPlayerTeam();
  // Index 5 is the sixth character, so shorter ids carry no marker. An id such as "abcde1" bars
  // team 0 whatever the path's own team says; team 2 is not affected by the marker.
  if (std::strlen(path->eventId) > 5) {
    const char marker = path->eventId[5];
    if ((team == 0 && marker == '1') || (team == 1 && marker == '0')) return false;
  }
  return path->team == -1 || path->team == team;
}

void AreaLoader::setPathEnabled(const char* name, bool enabled) {
  const char* text = name ? name : "";
  const std::uint32_t id = ovn::crc32String(text);
  for (PathInfo& path : paths_) {
    // The hash rules out most paths cheaply and the string comparison settles a collision.
    if (path.nameId == id && std::strcmp(path.name, text) == 0) {
      // Only the flag changes here. Running markers of a path switched off are stopped by the next
      // updatePathEffects. Further paths of the same name keep their state.
      path.enabled = enabled;
      return;
    }
  }
  if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
    char message[128];
    // The prefix takes 16 characters, so names beyond 111 are cut in the message.
    std::snprintf(message, sizeof message, "Not Found Path: %s", text);
    errors->add(message, true, false);
  }
}

void AreaLoader::buildPathGates(ovn::SimpleVector<PathGate>& out) const {
  ovn::SimpleVector<PathGate> gates;
  for (const PathInfo& path : paths_) {
    // Skipped paths leave no gap in the output, so a gate's index need not equal its path's index.
    // The enabled flag is not consulted: disabled paths get gates too.
    if (path.boxes.count() != 2) continue;
    PathGate gate;
    gate.nameId = path.nameId;
    gate.team = path.team;
    for (std::uint32_t i = 0; i < 2; ++i) {
      const PathBox& box = path.boxes[i];
      PathGate::End& end = gate.ends[i];
      // Half the longest edge, one radius for the whole box: a 4 x 10 x 6 box gives 5.
      end.halfSize = std::fmax(box.size.x, std::fmax(box.size.y, box.size.z)) * 0.5f;
      const Vector4 centre = ovn::math::matrixInverse(box.matrix).row[3];
      end.centre = Vector4{centre.x, centre.y, centre.z, 0.0f};
      end.direction = pathBoxDirection(path, box);
    }
    gates.push(gate);
  }
  out = gates;
}

void AreaLoader::placePathEffect(const PathBox& box, const Vector4& direction, Vector4& position, Vector4& rotation,
                                 bool atCentre) const {
  placePathMarker(box.matrix, box.size, direction, atCentre, position, rotation);
}

void placePathMarker(const Matrix4& worldToBox, const Vector4& size, const Vector4& direction, bool atCentre,
                     Vector4& position, Vector4& rotation) {
  const Matrix4& m = worldToBox;
  // Turns the world direction into box space. Row 3 is left out because a direction must not pick
  // up the translation.
  const Vector4 local = m.row[0] * direction.x + m.row[1] * direction.y + m.row[2] * direction.z;
  // Picks the edge the direction mostly runs along, x on a tie. For size (10,4,2), a direction
  // along local x gives 5 and one along local z gives 1.
  const float half = local.z * local.z <= local.x * local.x ? size.x * 0.5f : size.z * 0.5f;
  const Vector4 centre = ovn::math::matrixInverse(m).row[3];
  // The floor is taken straight down in world y by half the height, whatever the box's tilt. With
  // centre (0,2,0), size (10,4,2), no rotation and direction (1,0,0), this gives (0,0,0), and the
  // edge step below moves it to (5,0,0).
  position = Vector4{centre.x, centre.y - size.y * 0.5f, centre.z, 0.0f};
  if (!atCentre) {
    position.x += direction.x * half;
    position.y += direction.y * half;
    position.z += direction.z * half;
  }
  Vector4 angles = direction;
  ovn::math::directionToAngles(angles);
  rotation = Vector4{angles.x, angles.y + 3.1415927f, 0.0f, 0.0f};
}

// ---- Marker effects ----

namespace {

constexpr float kMarkerRangeSquared = 8100.0f;  // 90 units
constexpr const char* kFirstMarker = "xg_com_092_10";
constexpr const char* kSecondMarker = "xg_com_092_00";

// Both markers and the sound of a box go; its ids return to -1.
void stopBoxEffects(PathBox& box, const void* owner, bool soft) {
  box.active = false;
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(owner, box.firstEffectId, soft);
    effects->stop(owner, box.secondEffectId, soft);
  }
  box.firstEffectId = -1;
  box.secondEffectId = -1;
  box.sound.stop(0.0f, false);
}

}  // namespace

void AreaLoader::startPathBox(PathBox& box) {
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found first;
  EffectPool::Found second;
  // Without the second marker the box never turns active: the first is not
  // started either, or every frame would start it again.
  if (!pool || !pool->findByName(kSecondMarker, second) || !second.container) return;
  const auto play = [this](const EffectPool::Found& found, const Vector4& position, const Vector4& rotation) {
    // The loader passes itself as owner; stopBoxEffects must be given the same owner along with
    // the returned id.
    return found.container->playWithOffset(static_cast<std::uint32_t>(found.index), this, nullptr, &position.x,
                                           &rotation.x, 1.0f, 0, 0, 1.0f, -1, -1);
  };
  if (box.firstEffectEnabled && pool->findByName(kFirstMarker, first) && first.container) {
    box.firstEffectId = play(first, box.firstEffectPosition, box.firstEffectRotation);
  }
  box.secondEffectId = play(second, box.secondEffectPosition, box.secondEffectRotation);
  // Keeps updatePathEffects from starting the box again on the next frame and lets stopPathEffects
  // find it.
  box.active = true;
  if (SoundManager* sound = SoundManager::getInstance()) {
    // Five units behind the second marker, along its forward axis.
    const Vector4& r = box.secondEffectRotation;
    // Forward from pitch r.x and yaw r.y: zero angles give (0,0,1), a yaw of a quarter turn gives
    // (1,0,0).
    const float forward[3] = {std::cos(r.x) * std::sin(r.y), -std::sin(r.x), std::cos(r.x) * std::cos(r.y)};
    const Vector4& p = box.secondEffectPosition;
    const float at[4] = {p.x - 5.0f * forward[0], p.y - 5.0f * forward[1], p.z - 5.0f * forward[2], p.w};
    sound->playStageSe(box.sound, "BG_MONO_SECTOR", at, 0, 1.0f);
  }
}

void AreaLoader::updatePathEffects() {
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  const bool streaming = isStreamingActive(false);
  // Without a player this is only a placeholder; both branches below test player before the
  // distance can matter.
  const Vector4 at = player ? player->getPlayerPosition() : Vector4{};
  for (std::uint32_t p = 0; p < paths_.count(); ++p) {
    PathInfo& path = paths_[p];
    if (path.bossPath) continue;
    for (PathBox& box : path.boxes) {
      const Vector4 d = box.secondEffectPosition - at;
      const float distanceSquared = d.x * d.x + d.y * d.y + d.z * d.z;
      if (box.active) {
        // A running box stays as it is while there is no player. The team is checked only at the
        // start, so it does not end a box already running.
        if (path.enabled && streaming && (!player || distanceSquared < kMarkerRangeSquared)) continue;
        stopBoxEffects(box, this, streaming);
      } else if (player && path.enabled && streaming && distanceSquared <= kMarkerRangeSquared &&
                 isPathForTeam(static_cast<std::int32_t>(p), player)) {
        startPathBox(box);
      }
    }
  }
}

void AreaLoader::stopPathEffects() {
  for (PathInfo& path : paths_) {
    for (PathBox& box : path.boxes) {
      // Inactive boxes are skipped as they have nothing playing. The stop is a hard one, unlike
      // the soft one updatePathEffects uses while streaming runs.
      if (box.active) stopBoxEffects(box, this, false);
    }
  }
}

}  // namespace vask
