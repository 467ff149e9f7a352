// The camera controller over arbitrary bytes: the first 32 bytes are the
// user's camera options record, the rest is camera_parameter.bin. The
// controller loads through its query (which must end), takes the options,
// makes a unit of every kind with eye probes, shakes of the file's table,
// sway and field-of-view and roll tracks on, and runs 60 frames of its
// camera pass over a collision world the probes can hit. Afterwards every
// listed unit has its own id, the views stay within the four kept, and the
// options derived from the record stay in their ranges.
//
// Heavy input: one input runs 60 frames of the camera pass, every unit's eye
// probes swept against the collision world.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/app/task_base.h"
#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/database/camera_db.h"
#include "game/save/user_camera_options.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using ovn::math::Vector4;

// One wall across the cameras' paths, made once for the whole run.
void makeWorld() {
  static bool made = false;
  if (made) return;
  made = true;
  jux::CollisionManager::create();
  static jux::CollisionShapeBox shape(20.0f, 20.0f, 1.0f);
  static jux::CollisionObjectStatic wall(&shape, jux::CollisionFilter{jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0},
                                         nullptr);
  wall.setPosition(Vector4{0.0f, 0.0f, -2.0f, 0.0f});
  jux::CollisionManager::instance_->addObject(&wall);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  makeWorld();
  vask::UserCameraOptions options;
  std::memcpy(&options, data, size < sizeof(options) ? size : sizeof(options));
  const std::size_t skip = size < sizeof(options) ? size : sizeof(options);
  platform::file::addMemoryFile(vask::CameraDB::kPath, data + skip, size - skip);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::CameraController::createInstance(&root);
    vask::CameraController* controller = vask::CameraController::getInstance();
    bool ready = false;
    for (int frame = 0; !ready && frame < 100000; ++frame) {
      ready = controller->query();
      for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    require(ready);
    controller->applyCameraOptions(options);
    const vask::CameraControlOptions& applied = controller->controlOptions();
    require(applied.speedA >= 1.0f && applied.speedA <= 5.0f && applied.speedB >= 0.5f && applied.speedB <= 4.5f);
    require(applied.optionValueC >= 0.0f && applied.optionValueC <= 1.0f);
    require(1.0f - (1.0f - applied.optionValueC) * 0.8f > 0.0f);

    const vask::CameraDB* db = vask::CameraDB::getInstance();
    vask::CameraUnitPtr units[8];
    for (std::int32_t kind = 1; kind <= 8; ++kind) {
      vask::CameraUnitPtr& unit = units[kind - 1];
      require(controller->createUnit(unit, "FUZZ", kind, 3 + kind % 3, kind % 3, 0));
      vask::setCameraUnitEye(unit, Vector4{static_cast<float>(kind), 2.0f, -6.0f, 0.0f});
      vask::setCameraUnitTargetPosition(unit, Vector4{0.0f, 1.0f, 4.0f, 0.0f});
      vask::setCameraUnitProbeMode(unit, 1 + kind % 2);
      vask::setCameraUnitSway(unit, true);
      const std::uint8_t* row = db ? db->getShakeRow(kind % 3) : nullptr;
      const vask::CameraShakeEntry entry = vask::CameraDB::shakeOf(row);
      vask::startCameraUnitShakeFull(unit, entry.amplitude, entry.frequency, entry.duration, 0.1f, -1.0f, 3);
      if (db && db->findShakeByName("shake_land")) vask::startCameraUnitShakeByName(unit, "shake_land");
      vask::startCameraUnitShakeAt(unit, 0xFFFFFFFFu, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
      vask::startCameraUnitFov(unit, 0.5f, controller->commonParameters().heroFov, kind % 13);
      vask::startCameraUnitRoll(unit, 0.3f, 20.0f);
      vask::activateCameraUnit(unit, true, 0.25f * static_cast<float>(kind % 3));
    }
    for (int frame = 0; frame < 60; ++frame) {
      if (frame == 30) vask::endCameraUnitRoll(units[0], 0.2f);
      controller->updateFrame(1.0f / 30.0f);
    }
    require(controller->viewCount() >= 1 && controller->viewCount() <= vask::CameraController::kMaxViews);
    for (std::uint32_t i = 0; i < controller->unitCount(); ++i) {
      const vask::CameraUnitBase* unit = controller->unitAt(i);
      require(unit->id() != 0 && unit->viewMask() != 0);
      for (std::uint32_t j = 0; j < i; ++j) require(controller->unitAt(j)->id() != unit->id());
    }
    for (vask::CameraUnitPtr& unit : units) vask::releaseCameraUnit(unit);
    require(controller->unitCount() == 1);  // the default free unit
    root.destroyChildren();
    require(vask::CameraController::getInstance() == nullptr);
  }
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
