/*
 * Loads, places and switches the map parts that are not models: collision, height map, SH light,
 * IBL, scene-effect area and accessory gimmick. A constructor takes its fields from the record
 * line and, for the kinds with a resource file of their own, starts the load; query is then polled
 * until that load has ended, well or badly. Only after this do the property lines give a local
 * placement, which is combined with the map's transform. From then on the enable passes set flags
 * or switch the data, and the per-frame methods carry the current state to the lights, the gadget
 * link or the area report.
 */
#include "game/stage/area/map_parts_env.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/text_parse.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "game/resource/ibl_data_loader.h"
#include "game/resource/sh_light_data.h"
#include "game/stage/area/area_gadget_link.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/area/map_parts_model.h"
#include "game/stage/game_task.h"

namespace vask {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

using ovn::math::kDegreesToRadians;

// Matches anywhere in the key, so "IBL_POSITION" also counts as "IBL_POS". Where one name could
// contain another, the order of the tests decides.
bool contains(const char* key, const char* text) { return std::strstr(key, text) != nullptr; }

// The path through the resolver into out (256 characters); a path that
// does not fit is refused with a load notice and leaves out empty.
bool resolveRecordPath(char (&out)[256], const char* path) {
  // Callers start a load only on true, so a refused path leaves the part without a resource but
  // does not hold up the map.
  if (ovn::Loader::resolvePath(out, path)) return true;
  ovn::ErrorMessage::reportLoadError(path);
  out[0] = '\0';
  return false;
}

// R(angles) with the translation row (position, 1).
Matrix4 placedRotation(const Vector4& angles, const Vector4& position) {
  // Angles are in radians; the parsers convert from the file's degrees beforehand. The translation
  // sits in row 3, so points are treated as row vectors.
  Matrix4 m = ovn::math::matrixFromAngles(Vector4{angles.x, angles.y, angles.z, 0.0f});
  m.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
  return m;
}

// An IBL texture name: the field without its extension, ".mds" appended,
// through the resolver. False (out empty) when it does not fit.
bool mdsPath(char (&out)[256], const char* field) {
  char name[256];
  const char* dot = std::strrchr(field, '.');
  const std::size_t stem = dot ? static_cast<std::size_t>(dot - field) : std::strlen(field);
  // The 5 is ".mds" plus its terminator, so the longest stem is 251 characters. "env/sky.dds" has
  // a stem of 7 and becomes "env/sky.mds".
  if (stem + 5 > sizeof name) {
    ovn::ErrorMessage::reportLoadError(field);
    out[0] = '\0';
    return false;
  }
  std::memcpy(name, field, stem);
  std::memcpy(name + stem, ".mds", 5);
  return resolveRecordPath(out, name);
}

}  // namespace

// Each nextField moves the reader, so the reads are separate statements in x, y, z order. The w of
// 0 suits sizes and angles; code that needs a point sets w to 1 itself.
Vector4 readMapVector(MapFileReader& reader) {
  const float x = ovn::parseFloat(reader.nextField());
  const float y = ovn::parseFloat(reader.nextField());
  const float z = ovn::parseFloat(reader.nextField());
  return Vector4{x, y, z, 0.0f};
}

namespace {

// The vector of the line whose key ends just before position (reader over
// the whole file).
Vector4 readMapVectorAt(const MapFileReader& reader, std::uint32_t position) {
  // The copy leaves the caller's reader where it was, so several keys of one record can be read
  // from it in turn, in whatever order they stand in the file.
  MapFileReader values = reader;
  values.setPosition(position);
  return readMapVector(values);
}

}  // namespace

// ---- Collision ----

MapPartsCollision::MapPartsCollision(ovn::TaskBase* owner, MapFileReader& reader)
    : MapPartsBase(owner, MAP_PART_COLLISION), collisionFile_(&collisionUser_) {
  // The back pointer is set before the load starts, so the user data given to collisionFile_
  // already names its part when objects are made from the file.
  collisionUser_.part = this;
  if (resolveRecordPath(path_, reader.nextField())) collisionFile_.load(path_, 0);
}

MapPartsCollision::~MapPartsCollision() {
  jux::CollisionManager* manager = jux::CollisionManager::instance_;
  // Runs before the member collisionFile_ is destroyed, while its objects still exist. Parts whose
  // properties were never parsed have objects that were not added to the manager, hence the
  // registered_ test on each.
  if (!manager || !collisionFile_.blcCore() || !collisionFile_.created_) return;
  for (std::uint32_t i = 0; i < collisionFile_.getObjectCount(); ++i) {
    jux::CollisionObjectBase* object = collisionFile_.getObject(i);
    if (object->registered_) manager->removeObject(object);
  }
}

bool MapPartsCollision::query() {
  if (collisionFile_.isLoading()) return false;
  // Objects are made here, on the first poll after loading ends, and not in the constructor,
  // because the file's content is not there earlier. The answer is true even if the load failed.
  if (!collisionFile_.created_) collisionFile_.createCollisionObject();
  return true;
}

void MapPartsCollision::parseProperties(MapFileReader& reader) {
  if (!collisionFile_.blcCore()) return;
  Vector4 position{};
  Vector4 rotation{};
  forEachProperty(reader, false, [&](const char* key, MapFileReader& values) {
    if (contains(key, "POSITION")) {
      position = readMapVector(values);
    } else if (contains(key, "ROTATION")) {
      rotation = readMapVector(values) * kDegreesToRadians;
    }
  });
  // The position goes through the whole map transform as a point: (1, 0, 0) in a map moved by (10,
  // 0, 0) without rotation lands at (11, 0, 0).
  const Vector4 world = ovn::math::transform(Vector4{position.x, position.y, position.z, 1.0f}, transform());
  const Matrix4 basis = ovn::math::matrixMultiply(ovn::math::matrixFromAngles(rotation), transform());
  for (std::uint32_t i = 0; i < collisionFile_.getObjectCount(); ++i) {
    jux::CollisionObjectBase* object = collisionFile_.getObject(i);
    object->setPosition(world);
    object->setTransform(basis);
  }
  // Adding comes after placing, so an object enters the manager with its position and basis
  // already set.
  jux::CollisionManager* manager = jux::CollisionManager::instance_;
  if (!manager || !collisionFile_.created_) return;
  for (std::uint32_t i = 0; i < collisionFile_.getObjectCount(); ++i) manager->addObject(collisionFile_.getObject(i));
}

void MapPartsCollision::setActive(bool on) {
  if (!collisionFile_.blcCore()) return;
  for (std::uint32_t i = 0; i < collisionFile_.getObjectCount(); ++i) collisionFile_.getObject(i)->setActive(on);
}

// ---- Height map ----

MapPartsHMap::MapPartsHMap(ovn::TaskBase* owner, MapFileReader& reader)
    : MapPartsBase(owner, MAP_PART_HEIGHT_MAP), heightMap_(ovn::math::matrixIdentity()) {
  if (resolveRecordPath(path_, reader.nextField())) heightMap_.load(path_, 0);
}

void MapPartsHMap::parseProperties(MapFileReader& reader) {
  // Without a loaded height map there is nothing to place, and the property lines are not walked
  // at all.
  if (!heightMap_.hmapCore()) return;
  Vector4 rotation{};
  forEachProperty(reader, false, [&](const char* key, MapFileReader& values) {
    // The height map takes its position from the map alone: a POSITION
    // line is read and dropped.
    if (contains(key, "POSITION")) {
      readMapVector(values);
    } else if (contains(key, "ROTATION")) {
      rotation = readMapVector(values) * kDegreesToRadians;
    }
  });
  heightMap_.placement_ = ovn::math::matrixMultiply(transform(), ovn::math::matrixFromAngles(rotation));
}

bool MapPartsHMap::queryHeight(const Vector4& point, float& height) const {
  return heightMap_.getHeight(point, &height);
}

// ---- SH light ----

MapPartsSHLight::MapPartsSHLight(ovn::TaskBase* owner, MapFileReader& reader)
    : MapPartsBase(owner, MAP_PART_SHLIGHT) {
  startLoad(reader.nextField());
  const char* index = reader.nextField();
  // A missing second field keeps the member's default. The index matters in query, where a
  // negative one means no volume is built.
  if (index[0] != '\0') shIndex_ = ovn::parseInt(index);
}

// Lets a part of another kind share the loading without a record line. No index is read, so
// shIndex_ keeps its default; a null path is treated as empty.
MapPartsSHLight::MapPartsSHLight(ovn::TaskBase* owner, MapPartKind kind, const char* path)
    : MapPartsBase(owner, kind) {
  startLoad(path ? path : "");
}

void MapPartsSHLight::startLoad(const char* path) {
  ovn::math::matrixIdentity(localMatrix_);
  ovn::math::matrixIdentity(world_);
  SHLightLoader::create(shData_);
  SHLightData* light = data();
  // Without a light object no load is started, and query then answers true at once, so the map is
  // not kept waiting.
  if (light && resolveRecordPath(path_, path)) light->load(path_, 1);
}

MapPartsSHLight::~MapPartsSHLight() {
  if (SHLightData* light = data()) {
    if (light->isEnabled()) light->setEnabled(false);
  }
}

SHLightData* MapPartsSHLight::data() const { return shData_.get<SHLightData>(); }

bool MapPartsSHLight::query() {
  SHLightData* light = data();
  if (!light) return true;
  if (light->isLoading()) return false;
  // A failed load is not ready, so no volume is built and the part still becomes active. If
  // createResource fails, volumeBuilt_ stays false and the build is tried again on the next query.
  if (!volumeBuilt_ && light->isReady() && shIndex_ >= 0) {
    volumeBuilt_ = light->createResource(static_cast<std::uint32_t>(shIndex_));
  }
  return true;
}

void MapPartsSHLight::parseProperties(MapFileReader& reader) {
  forEachProperty(reader, false, [&](const char* key, MapFileReader& values) {
    // Only the position is taken from the file; a ROTATION line has no effect on a light.
    if (contains(key, "POSITION")) shPosition_ = readMapVector(values);
  });
  localMatrix_ = placedRotation(shRotation_, shPosition_);
  // Kept in world_ as well as sent to the light, because swap sends it again each time the light
  // is switched on.
  world_ = ovn::math::matrixMultiply(localMatrix_, transform());
  if (SHLightData* light = data()) light->setMatrix(world_);
}

void MapPartsSHLight::swap(float) {
  SHLightData* light = data();
  if (!light) return;
  // Compares the wanted state with the light's own, so setEnabled is called only when the two
  // differ. setActive and setHidden thus take effect at the next swap.
  const bool shown = isActive() && !isHidden();
  if (light->isEnabled()) {
    if (!shown) light->setEnabled(false);
  } else if (shown) {
    light->setEnabled(true);
    light->setMatrix(world_);
  }
}

// ---- IBL ----

MapPartsIBL::MapPartsIBL(ovn::TaskBase* owner, MapFileReader& reader) : MapPartsBase(owner, MAP_PART_IBL) {
  ovn::math::matrixIdentity(localMatrix_);
  IBLDataLoader::create(iblData_);
  const char* first = reader.nextField();
  char irradiance[256];
  // The first name is made into a path before the reader moves to the second field, so the text
  // behind first is not needed afterwards. The load starts only when both names fit.
  const bool named = mdsPath(specularPath_, first);
  const char* second = reader.nextField();
  if (named && mdsPath(irradiance, second)) {
    if (IBLDataLoader* ibl = data()) ibl->load(specularPath_, irradiance);
  }
}

MapPartsIBL::~MapPartsIBL() {
  if (IBLDataLoader* ibl = data()) ibl->setActive(false);
}

IBLDataLoader* MapPartsIBL::data() const { return iblData_.get<IBLDataLoader>(); }

bool MapPartsIBL::query() {
  IBLDataLoader* ibl = data();
  // Asks only whether loading is over, so a failed load or missing data counts as ready.
  return !ibl || !ibl->isLoading();
}

void MapPartsIBL::parseProperties(MapFileReader& reader) {
  MapKeyLines lines;
  MapFileReader scan = reader;
  // The walk uses a copy and notes positions only; applyKeyLines then reads the values. The -1
  // lets the walk run to the end of the file.
  if (data()) collectKeyLines(scan, -1, lines);
  applyKeyLines(reader, lines);
}

// The numbers returned are the slots of MapKeyLines::after that applyKeyLines reads: 0 size, 1
// position, 2 rotation. Change both methods together.
std::int32_t MapPartsIBL::toEndKeyIndex(const char* key) const {
  // A key containing several of the names counts as the first.
  if (contains(key, "IBL_AREA_SIZE")) return 0;
  if (contains(key, "IBL_POS")) return 1;
  if (contains(key, "IBL_ROT")) return 2;
  return -1;
}

void MapPartsIBL::applyKeyLines(const MapFileReader& reader, const MapKeyLines& lines) {
  IBLDataLoader* ibl = data();
  if (!ibl) return;
  // Without an IBL_AREA_SIZE line the size already held by the loaded data stays in force.
  Vector4 size = ibl->areaSize();
  if (lines.after[0] != 0) size = readMapVectorAt(reader, lines.after[0]);
  if (lines.after[1] != 0) iblPosition_ = readMapVectorAt(reader, lines.after[1]);
  if (lines.after[2] != 0) iblRotation_ = readMapVectorAt(reader, lines.after[2]) * kDegreesToRadians;
  localMatrix_ = placedRotation(iblRotation_, iblPosition_);
  ibl->setArea(size, ovn::math::matrixMultiply(localMatrix_, transform()));
}

void MapPartsIBL::swap(float) {
  if (IBLDataLoader* ibl = data()) ibl->setHidden(isHidden());
}

bool MapPartsIBL::isDataActive() const {
  const IBLDataLoader* ibl = data();
  return ibl && ibl->isActive();
}

void MapPartsIBL::setDataActive(bool on) {
  if (IBLDataLoader* ibl = data()) ibl->setActive(on);
}

// ---- Scene-effect area ----

MapPartsSAArea::MapPartsSAArea(ovn::TaskBase* owner, MapFileReader& reader) : MapPartsBase(owner, MAP_PART_SA_AREA) {
  // The file counts scene-effect areas from 1; an empty field, or one below
  // 1 (a number past 2^31 wraps negative), gives -1: no area.
  const std::int32_t number = ovn::parseInt(reader.nextField());
  // A 3 in the file gives index 2.
  areaIndex_ = number >= 1 ? number - 1 : -1;
  blendTime_ = ovn::parseFloat(reader.nextField());
  ovn::math::matrixIdentity(localMatrix_);
}

void MapPartsSAArea::parseProperties(MapFileReader& reader) {
  MapKeyLines lines;
  MapFileReader scan = reader;
  collectKeyLines(scan, -1, lines);
  applyKeyLines(reader, lines);
}

std::int32_t MapPartsSAArea::toEndKeyIndex(const char* key) const {
  // Whole keys are compared here, unlike in the IBL part: "SA_AREA_POSITION" is ignored.
  if (std::strcmp(key, "SA_AREA_SIZE") == 0) return 0;
  if (std::strcmp(key, "SA_AREA_POS") == 0) return 1;
  if (std::strcmp(key, "SA_AREA_ROT") == 0) return 2;
  return -1;
}

void MapPartsSAArea::applyKeyLines(const MapFileReader& reader, const MapKeyLines& lines) {
  if (lines.after[0] != 0) areaSize_ = readMapVectorAt(reader, lines.after[0]);
  if (lines.after[1] != 0) areaPosition_ = readMapVectorAt(reader, lines.after[1]);
  if (lines.after[2] != 0) areaRotation_ = readMapVectorAt(reader, lines.after[2]) * kDegreesToRadians;
  // The map's transform is left out here and multiplied in by weightAt on each call, so the area
  // follows a moved map without being parsed again.
  localMatrix_ = placedRotation(areaRotation_, areaPosition_);
}

// Brings the point into the box's own space, where the box is centred on the origin, and scales
// each axis to 0..1. With positive sizes the result is 0 at the corner of least coordinates and 1
// at the opposite one; at the centre all three are 0.5, giving sqrt(0.75) / sqrt(3) = 0.5. Outside
// yields 2, above any value inside.
float MapPartsSAArea::weightAt(const Vector4& point) const {
  constexpr float kOutside = 2.0f;
  // A box without a usable size contains nothing (checked here, not left
  // to comparisons with infinities and NaNs).
  const float size[3] = {areaSize_.x, areaSize_.y, areaSize_.z};
  for (float edge : size) {
    if (!std::isfinite(edge) || edge == 0.0f) return kOutside;
  }
  const Matrix4 inverse = ovn::math::matrixInverse(ovn::math::matrixMultiply(localMatrix_, transform()));
  const Vector4 p = ovn::math::transform(Vector4{point.x, point.y, point.z, 1.0f}, inverse);
  const float u = 0.5f + p.x / size[0];
  const float v = 0.5f + p.y / size[1];
  const float w = 0.5f + p.z / size[2];
  for (float c : {u, v, w}) {
    if (!(c >= 0.0f && c <= 1.0f)) return kOutside;  // NaN from a singular placement too
  }
  return std::sqrt(u * u + v * v + w * w) / std::sqrt(3.0f);
}

void MapPartsSAArea::report() {
  if (!active_ || isHidden()) return;
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  const ovn::RenderCamera* camera = render ? render->getCamera(0, -1) : nullptr;
  if (!camera) return;
  const float weight = weightAt(camera->eye_);
  // Drops the 2 returned for a point outside, and also a weight of exactly 1 at the far corner.
  if (!(weight < 1.0f)) return;
  message::appendData data;
  data.bools.push(1);
  data.intsB.push(areaIndex_);
  // Both values go into the same float list, so the push order is part of the message: weight
  // first, blend time second.
  data.floats.push(weight);
  data.floats.push(blendTime_);
  message::sendMessage({2, kMessageAreaReport, 0}, 1, false, data);
}

// ---- Accessory gimmick ----

MapPartsAccessoryGimmick::MapPartsAccessoryGimmick(ovn::TaskBase* owner, MapFileReader& reader)
    : MapPartsBase(owner, MAP_PART_ACCESSORY_GIMMICK) {
  const char* name = reader.nextField();
  constexpr const char* kFolder = "resource/common/gadget/";
  // A name too long for either buffer is refused whole, never cut.
  if (std::strlen(name) + std::strlen(kFolder) >= sizeof gadgetPath_) {
    ovn::ErrorMessage::reportLoadError(name);
    return;
  }
  std::snprintf(gadgetName_, sizeof gadgetName_, "%s", name);
  std::snprintf(gadgetPath_, sizeof gadgetPath_, "%s%s", kFolder, name);
}

MapPartsAccessoryGimmick::~MapPartsAccessoryGimmick() {
  AreaGadgetLink* link = AreaGadgetLink::installed();
  // Unloads only when a set id was obtained and the group still exists, since the group may have
  // gone before this part.
  if (link && link->hasManager() && gadgetSetId_ != 0 && link->hasGroup(groupId())) {
    link->unloadData(groupId(), gadgetSetId_);
  }
}

void MapPartsAccessoryGimmick::parseProperties(MapFileReader& reader) {
  forEachProperty(reader, false, [&](const char* key, MapFileReader& values) {
    if (!contains(key, "PC_CONSTRAINT")) return;
    const char* mode = values.nextField();
    // Mode 1 follows the player on x and z, mode 2 on y as well. Any other text leaves the mode as
    // it was.
    if (std::strcmp(mode, "XZ") == 0) pcConstraint_ = 1;
    if (std::strcmp(mode, "XYZ") == 0) pcConstraint_ = 2;
  });
}

bool MapPartsAccessoryGimmick::query() {
  AreaGadgetLink* link = AreaGadgetLink::installed();
  if (!link || !link->hasManager() || gadgetPath_[0] == '\0') return true;
  const std::uint32_t group = groupId();
  // A group id that names no group after the first request keeps the
  // gimmick empty: it is ready rather than holding the map for ever.
  if (fileRequested_ && !groupKnown_) return true;
  // Later polls end up here: a set id still 0 is looked up again by path, and readiness is
  // whatever the link says about the group.
  if (groupKnown_) {
    if (gadgetSetId_ == 0) gadgetSetId_ = link->getDataId(gadgetPath_);
    return link->isGroupActive(group);
  }
  fileRequested_ = true;
  gadgetSetId_ = link->loadGadgetFile(groupName(), gadgetPath_);
  // Asked only after the load request, which is given the group by name. The result is stored, so
  // a group missing now is not looked for again.
  groupKnown_ = link->hasGroup(group);
  if (groupKnown_) {
    link->setGroupTransform(group, transform());
    if (gadgetSetId_ == 0) gadgetSetId_ = link->getDataId(gadgetPath_);
    link->setDataEnabled(group, gadgetSetId_, 1);
    link->suspendDataGadgets(group, gadgetSetId_, false);
    // With neither a load pending nor any gadgets present, the data would stay empty, so the file
    // is requested once more.
    if (!link->isDataPending(group, gadgetSetId_) && !link->hasDataGadgets(group, gadgetSetId_)) {
      gadgetSetId_ = link->loadGadgetFile(groupName(), gadgetPath_);
    }
    const AreaLoader* loader = AreaLoader::instance();
    link->setGroupAreaIndex(group, loader ? loader->findAreaIndex(group) : -1);
  }
  // The polling call that made the request is never the one that reports ready; the group's state
  // is first asked on the next query.
  return false;
}

void MapPartsAccessoryGimmick::execute(float) {
  const GameTask* game = pcConstraint_ != 0 ? GameTask::getInstance() : nullptr;
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (player && !player->isActorSuspended()) {
    const Vector4& at = player->getPlayerPosition();
    // Following on x and z keeps the gimmick's own height.
    if (!constrained_) constrainedPosition_ = transform().row[3];
    constrainedPosition_.x = at.x;
    constrainedPosition_.z = at.z;
    if (pcConstraint_ == 2) constrainedPosition_.y = at.y;
    constrained_ = true;
  }
  AreaGadgetLink* link = AreaGadgetLink::installed();
  if (!link || !link->hasManager() || !groupKnown_) return;
  // Uses the last followed position even in frames where the player is absent or suspended, so the
  // gimmick stays put instead of jumping back. The translation is set before the data transform is
  // applied.
  if (constrained_) link->setGroupTranslation(groupId(), constrainedPosition_);
  link->applyDataTransform(groupId(), gadgetSetId_);
}

void MapPartsAccessoryGimmick::resetGadgets() {
  AreaGadgetLink* link = AreaGadgetLink::installed();
  if (link && link->hasManager() && groupKnown_) link->resetGroupGadgets(groupId());
}

// ---- Enable passes ----

void setMapPartsEnabled(MapPartsBase* head, MapPartKind kind, bool on) {
  for (MapPartsBase* part = head; part; part = part->next()) {
    // A pass for MAP_PART_MODEL covers sky and far parts too. The casts in this function rely on
    // kind() matching the class that was constructed.
    if (kind == MAP_PART_MODEL && part->isModelKind()) {
      static_cast<MapPartsModel*>(part)->visible_ = on;
      continue;
    }
    if (part->kind() != kind) continue;
    switch (kind) {
      case MAP_PART_COLLISION:
        static_cast<MapPartsCollision*>(part)->setActive(on);
        break;
      case MAP_PART_SHLIGHT:
        static_cast<MapPartsSHLight*>(part)->setActive(on);
        break;
      case MAP_PART_IBL:
        static_cast<MapPartsIBL*>(part)->setDataActive(on);
        break;
      case MAP_PART_SA_AREA:
        static_cast<MapPartsSAArea*>(part)->active_ = on;
        break;
      case MAP_PART_ACCESSORY_GIMMICK:
        // Gimmicks react only to being switched off, which resets their group; switching on does
        // nothing here.
        if (!on) static_cast<MapPartsAccessoryGimmick*>(part)->resetGadgets();
        break;
      default:
        break;
    }
  }
}

}  // namespace vask
