/*
 * Turns one model record of a map file into a placed, moving and drawn model. The constructor
 * resolves the path and starts the loads, query steps the set-up until model and texture are done,
 * and parseProperties fills the placement and animation fields and gives the model its first world
 * matrix. From then on draw advances the motion by the frame time and replaces that matrix where
 * something moves. The properties come after the set-up, since some of them write into the model.
 */
#include "game/stage/area/map_parts_model.h"

#include <cmath>
#include <cstring>

#include "engine/app/config.h"
#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "game/camera/camera_controller.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/battle_state.h"

namespace vask {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

constexpr float kPi = 3.1415927f;
using ovn::math::kDegreesToRadians;
// Periods at or below this leave an animation disabled, which keeps oscillate from dividing by
// zero.
constexpr float kMinPeriod = 0.000001f;

// S(scale) x R(angles): the rotation's rows scaled, translation row
// (0, 0, 0, 1).
Matrix4 scaledRotation(const Vector4& scale, const Vector4& angles) {
  // With row vectors, scaling the rows stretches the model along its own axes before the turn;
  // scaling the columns would stretch it along the axes after the turn.
  Matrix4 m = ovn::math::matrixFromAngles(Vector4{angles.x, angles.y, angles.z, 0.0f});
  m.row[0] = m.row[0] * scale.x;
  m.row[1] = m.row[1] * scale.y;
  m.row[2] = m.row[2] * scale.z;
  return m;
}

float nextFloat(MapFileReader& reader) { return ovn::parseFloat(reader.nextField()); }

Vector4 nextVector(MapFileReader& reader) {
  const float x = nextFloat(reader);
  const float y = nextFloat(reader);
  const float z = nextFloat(reader);
  return Vector4{x, y, z, 0.0f};
}

// The key without prefix, when it starts with it.
const char* stripPrefix(const char* key, const char* prefix) {
  // A key without the prefix comes back as it is, so "SKY_SCALE" and "SCALE" mean the same in a
  // sky record.
  const std::size_t length = std::strlen(prefix);
  return std::strncmp(key, prefix, length) == 0 ? key + length : key;
}

// One step of an oscillation: the sine of its phase after dt.
float oscillate(MapPartsModel::Oscillation& o, float dt) {
  // The caller checks enabled first, as the period is a divisor. Dropping one period leaves the
  // sine unchanged and keeps the time small: with period 4 and time 3.5, a dt of 1 gives 4.5, then
  // 0.5, and the sine of an eighth of a turn, about 0.707.
  o.time += dt;
  if (o.time >= o.period) o.time -= o.period;
  return std::sin(2.0f * kPi * o.time / o.period);
}

}  // namespace

MapPartsModel::MapPartsModel(ovn::TaskBase* owner, MapPartKind kind, MapFileReader& reader)
    : MapPartsBase(owner, kind),
      model_([kind] {
        // The low-quality setting wins over the kind, so ground, sky and far models then share one
        // option word.
        const ovn::WindowSettings* settings = ovn::WindowSettings::getInstance();
        if (settings && settings->getLowQualityModelInEffect()) return kModelOptionsLow;
        return kind == MAP_PART_MODEL ? kModelOptionsGround : kModelOptionsSky;
      }()),
      priority_(kind == MAP_PART_SKY ? 20000.0f : 10000.0f) {
  // The model path, placed by the path resolver; a path that does not fit
  // is refused (a cut path would name another file).
  const char* path = reader.nextField();
  const bool placed = ovn::Loader::resolvePath(modelPath_, path);
  if (!placed) ovn::ErrorMessage::reportLoadError(path);

  // "ILLUMINATION" lines of the record (the rest of the record line, then
  // the first field of each later line, up to the next model record).
  MapFileReader scan = reader;
  // The scan moves a copy of the reader, so the caller still stands on the record's line, which
  // MapTask needs for its line count.
  bool recordLine = true;
  for (;;) {
    const char* field = scan.nextField();
    if (recordLine && field[0] == '\0') {
      recordLine = false;
      if (!scan.nextLine()) break;
      continue;
    }
    if (!isMapComment(field)) {
      if (isModelKeyword(field)) break;
      if (std::strcmp(stripPrefix(field, keyPrefix()), "ILLUMINATION") == 0) {
        illumination_.load(scan.nextField(), 0, 1);
      }
    }
    if (!recordLine && !scan.nextLine()) break;
  }
  if (placed) model_.loadModel(modelPath_, 1);
}

MapPartsModel::~MapPartsModel() { illumination_.release(); }

const char* MapPartsModel::keyPrefix() const {
  switch (kind()) {
    case MAP_PART_MODEL:
      return "GROUND_";
    case MAP_PART_SKY:
      return "SKY_";
    default:
      return "FAR_";
  }
}

// Polled until it returns true. A part that finds the loader's token free takes it and steps its
// model; one that finds it taken skips its step and reports not ready. Once setupDone_ is set, the
// token is left alone and just the illumination texture is waited for.
bool MapPartsModel::query() {
  if (!setupDone_) {
    // While an area loader exists, one map model steps its set-up a frame.
    AreaLoader* loader = AreaLoader::instance();
    if ((!loader || !loader->frameToken()) && !model_.update()) setupDone_ = true;
    if (loader) loader->setFrameToken(true);
    if (!setupDone_) return false;
  }
  if (illumination_.updateWhenLoaded()) return false;
  if (!placed_) {
    placed_ = true;
    boundRadius_ = model_.model().boundingSphere_.w;
  }
  return true;
}

void MapPartsModel::parseProperties(MapFileReader& reader) {
  const char* prefix = keyPrefix();
  const BattleState* battle = BattleState::getInstance();
  const char* stage = battle ? battle->getStageName().c_str() : nullptr;
  forEachProperty(reader, false, [&](const char* field, MapFileReader& values) {
    char key[MapFileReader::kFieldCapacity];
    std::strcpy(key, stripPrefix(field, prefix));
    if (std::strcmp(key, "POSITION") == 0) {
      position_ = nextVector(values);
    } else if (std::strcmp(key, "SCALE") == 0) {
      scale_ = nextVector(values);
    } else if (std::strcmp(key, "ROTATION") == 0) {
      rotation_ = nextVector(values) * kDegreesToRadians;
    } else if (std::strcmp(key, "PC_CONSTRAINT") == 0) {
      // An unknown mode leaves the constraint as it was.
      const char* mode = values.nextField();
      if (std::strcmp(mode, "XZ") == 0) pcConstraint_ = 1;
      if (std::strcmp(mode, "XYZ") == 0) pcConstraint_ = 2;
    } else if (std::strcmp(key, "ROTATION_TIME") == 0) {
      rotationTime_ = nextFloat(values);
    } else if (std::strcmp(key, "ANM_TRANS") == 0 || std::strcmp(key, "ANM_ROTATION") == 0) {
      // Index 4 is the first letter after "ANM_": 'T' for the translation, 'R' for the rotation,
      // whose amplitude is converted from degrees.
      const bool rotation = key[4] == 'R';
      Oscillation& o = rotation ? anmRotation_ : anmTrans_;
      o.amplitude = nextVector(values) * (rotation ? kDegreesToRadians : 1.0f);
      o.period = nextFloat(values);
      o.time = nextFloat(values);
      o.enabled = o.period > kMinPeriod;
    } else if (std::strcmp(key, "ANM_SCALE") == 0) {
      anmScale_.a = nextVector(values);
      anmScale_.b = nextVector(values);
      anmScale_.period = nextFloat(values);
      anmScale_.time = nextFloat(values);
      anmScale_.enabled = anmScale_.period > kMinPeriod;
    } else if (std::strcmp(key, "CUBE") == 0) {
      flags_ |= kFlagCube;
    } else if (std::strcmp(key, "HIDE_FLOOR") == 0) {
      // The list ends at an empty field or at a '#'. Without a battle state there is no stage name
      // to match, and the flag is not set.
      for (const char* name = values.nextField(); name[0] != '\0' && name[0] != '#'; name = values.nextField()) {
        if (stage && std::strcmp(name, stage) == 0) flags_ |= kFlagHideFloor;
      }
    } else if (std::strcmp(key, "BLOOD_TEMPLE") == 0) {
      const char* value = values.nextField();
      if (std::strcmp(value, "TRUE") == 0) flags_ |= kFlagBloodTemple;
      if (std::strcmp(value, "FALSE") == 0) flags_ &= ~kFlagBloodTemple;
    } else if (std::strcmp(key, "PRIORITY") == 0) {
      priority_ = nextFloat(values);
    } else if (std::strcmp(key, "NO_CAST_SHADOW") == 0) {
      model_.model().drawShadow_ = false;
    } else if (std::strcmp(key, "SH_INDEX") == 0) {
      shIndex_ = ovn::parseInt(values.nextField());
    }
  });
  // Even a part with PC_CONSTRAINT starts at its map-relative place; it moves to the camera in
  // draw.
  place(false);
  model_.setMeshPointer3(0, &illumination_);
  // Applied after the whole record, so a later BLOOD_TEMPLE "FALSE" cancels an earlier "TRUE"
  // before the model is touched.
  if (flags_ & kFlagBloodTemple) setBloodVisible(false);
  if (flags_ & kFlagHideFloor) setFloorVisible(false);
}

// Unconstrained, the position goes through the map's transform; constrained, it is a world
// position and is written over the product's translation. With a map moved by (100, 0, 0) and
// position (5, 0, 0), the first ends at x 105, the second at x 5.
void MapPartsModel::place(bool constrained) {
  Matrix4 local = scaledRotation(scale_, rotation_);
  if (!constrained) local.row[3] = Vector4{position_.x, position_.y, position_.z, 1.0f};
  Matrix4 world = ovn::math::matrixMultiply(local, transform());
  if (constrained) world.row[3] = Vector4{position_.x, position_.y, position_.z, 1.0f};
  model_.setWorldMatrix(world);
}

void MapPartsModel::draw(float dt) {
  // Spin and oscillation times stand still while the part is hidden and go on from there
  // afterwards.
  if (isHidden()) return;
  const bool constrained = pcConstraint_ != 0;
  if (constrained) {
    if (const CameraController* camera = CameraController::getInstance()) {
      const Vector4& eye = camera->getViewEye(0);
      position_.x = eye.x;
      position_.z = eye.z;
      if (pcConstraint_ == 2) position_.y = eye.y;
    }
  }
  if (rotationTime_ != 0.0f) {
    // With 10 seconds a turn and a dt of 0.5 this adds a twentieth of a turn, about 0.314 radians.
    // A negative time turns the other way.
    rotation_.y += 2.0f * kPi / rotationTime_ * dt;
    place(constrained);
  } else if (constrained) {
    place(constrained);
  }
  if (anmTrans_.enabled || anmScale_.enabled || anmRotation_.enabled) {
    // The swing is added to copies; added to the members it would pile up from frame to frame. The
    // matrix built here replaces the one place may have just set.
    Vector4 s = scale_;
    Vector4 p = position_;
    Vector4 r{0.0f, 0.0f, 0.0f, 0.0f};
    if (anmTrans_.enabled) p = p + anmTrans_.amplitude * oscillate(anmTrans_, dt);
    if (anmScale_.enabled) {
      const float w = oscillate(anmScale_, dt);
      // The two weights add up to 1. With a base scale of 1, a = 2 and b = 1, a sine of 0 gives 1
      // + 0.5 + 1 = 2.5, a sine of 1 gives 3.5 and a sine of -1 gives 1.5.
      s = s + anmScale_.b * (0.5f - w) + anmScale_.a * (w + 0.5f);
    }
    if (anmRotation_.enabled) r = anmRotation_.amplitude * oscillate(anmRotation_, dt);
    // The swing is applied before the record's rotation, so the model swings about its own axes.
    const Matrix4 turned = ovn::math::matrixMultiply(scaledRotation(s, r), ovn::math::matrixFromAngles(rotation_));
    Matrix4 world = ovn::math::matrixMultiply(turned, transform());
    const Vector4& origin = transform().row[3];
    world.row[3] = Vector4{origin.x + p.x, origin.y + p.y, origin.z + p.z, 1.0f};
    model_.setWorldMatrix(world);
  }
  // These switches skip the drawing but not the motion above, unlike the hidden test at the top.
  if (!ovn::Config::isSwitchOn(ovn::Config::kDrawMap)) return;
  const bool hiddenCube = (flags_ & kFlagCube) && !cubeVisible_;
  if (visible_ && !hiddenCube) model_.updateAndDraw(dt, priority_);
}

bool MapPartsModel::setBloodVisible(bool on) {
  return model_.model().setVisibilitySwitch(ovn::crc32String("SET_SENKETU"), on);
}

bool MapPartsModel::setFloorVisible(bool on) {
  return model_.model().setVisibilitySwitch(ovn::crc32String("SET_FLOOR"), on);
}

}  // namespace vask
