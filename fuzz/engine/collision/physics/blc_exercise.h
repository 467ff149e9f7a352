#pragma once
// What both collision mesh fuzz targets do with a file: load it through the
// loader as the game does, and when it is ready, make its objects, put them
// in a physics world, step it and cast rays and sweeps through it.

#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "engine/collision/physics/blc_file.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "platform/file/file.h"

namespace ovn::fuzz {

// Loads bytes as a collision mesh file; returns the final state.
inline LoadState exerciseCollisionMeshFile(const std::uint8_t* bytes, std::size_t size) {
  constexpr const char* kPath = "collision/fuzz.blc";
  platform::file::addMemoryFile(kPath, bytes, size);
  Loader::create();
  // One world for the whole run (building its pools for every input would
  // dominate the time); every input leaves it empty.
  jux::CollisionManager::create();
  LoadState state = LOAD_STATE_NONE;
  {
    jux::BLCFile file;
    state = file.loadSync(kPath, 0);
    require(state == LOAD_STATE_READY || state == LOAD_STATE_FAILED);
    file.createCollisionObject();
    const jux::BLCFileCore* core = file.blcCore();
    require((state == LOAD_STATE_READY) == (core != nullptr));
    require(file.getObjectCount() == (core ? core->entries().count() : 0));
    jux::CollisionManager* manager = jux::CollisionManager::instance_;
    for (std::uint32_t i = 0; i < file.getObjectCount(); ++i) {
      jux::CollisionObjectBase* object = file.getObject(i);
      const jux::BlcShapeEntry& entry = core->entries()[i];
      require(entry.group < (1u << jux::kCollisionGroupNameCount) && entry.mask < (1u << jux::kCollisionGroupNameCount));
      require(entry.attributes < (1u << jux::kCollisionMaterialNameCount));
      require(object->shape_ == entry.shape);
      object->setGroup(0xFFFFFFFFu);  // every object answers every query
      manager->addObject(object);
    }
    // A falling sphere that meets whatever mesh there is.
    jux::CollisionShapeSphere ball(0.5f);
    jux::CollisionObjectDynamic body(&ball, jux::CollisionFilter{1, 0xFFFFFFFFu, 0}, nullptr, false);
    body.setPosition(math::Vector4{0.5f, 2.0f, 0.5f, 0.0f});
    manager->addObject(&body);
    for (int frame = 0; frame < 3; ++frame) manager->step(1.0f / 30.0f);
    jux::CollisionHitList hits;
    const math::Vector4 from{0.25f, 100.0f, 0.75f, 0.0f};
    const math::Vector4 to{0.25f, -100.0f, 0.75f, 0.0f};
    manager->rayTestAll(from, to, 0xFFFF, nullptr, &hits);
    for (std::uint32_t h = 1; h < hits.count_; ++h) require(hits.at(h - 1).fraction <= hits.at(h).fraction);
    manager->sweepSphereNearest(from, to, 0xFFFF, 0.3f, nullptr, &hits);
    manager->removeObject(&body);
    for (std::uint32_t i = 0; i < file.getObjectCount(); ++i) manager->removeObject(file.getObject(i));
  }
  require(jux::CollisionManager::instance_->dynamicsWorld()->getNumCollisionObjects() == 0);
  Loader::destroy();
  platform::file::clearMemoryFiles();
  return state;
}

}  // namespace ovn::fuzz
