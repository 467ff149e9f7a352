#include "game/chara/damage/collision_shape_pool.h"

#include <new>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/memory.h"

namespace vask {
namespace {

CollisionShapePool* instance = nullptr;

}  // namespace

PooledShape::PooledShape() : capsule(1.0f, 1.0f), phantom(&capsule, jux::CollisionFilter{}, nullptr) {}

void CollisionShapePool::create() {
  if (instance) return;
  void* block = ovn::memory::allocate(sizeof(CollisionShapePool), "POOL_CONTAINER", 0);
  if (block) instance = new (block) CollisionShapePool();
}

void CollisionShapePool::destroy() {
  if (!instance) return;
  instance->~CollisionShapePool();
  ovn::memory::release(instance);
  instance = nullptr;
}

CollisionShapePool* CollisionShapePool::getInstance() { return instance; }

CollisionShapePool::CollisionShapePool() {
  void* block = ovn::memory::allocate(sizeof(PooledShape) * kShapeCount, "POOL_SHAPE", 0);
  if (!block) return;
  shapes_ = static_cast<PooledShape*>(block);
  jux::CollisionManager* manager = jux::CollisionManager::instance_;
  registered_ = manager != nullptr;
  for (std::int32_t i = 0; i < kShapeCount; ++i) {
    PooledShape* shape = new (&shapes_[i]) PooledShape();
    shape->capsule.setSize(0.1f, 0.1f);
    shape->phantom.setPosition(ovn::math::Vector4{});
    shape->phantom.setActive(false);
    shape->phantom.setDeferred(true);
    shape->shapeId = i;
    shape->inUse = 0;
    if (manager) manager->addObject(&shape->phantom);
  }
}

CollisionShapePool::~CollisionShapePool() {
  if (!shapes_) return;
  // The world may have gone first (its destruction takes its objects out).
  jux::CollisionManager* manager = registered_ ? jux::CollisionManager::instance_ : nullptr;
  for (std::int32_t i = 0; i < kShapeCount; ++i) {
    shapes_[i].phantom.setDeferred(false);
    if (manager) manager->removeObject(&shapes_[i].phantom);
  }
  for (std::int32_t i = 0; i < kShapeCount; ++i) shapes_[i].~PooledShape();
  ovn::memory::release(shapes_);
}

PooledShape* CollisionShapePool::acquire() {
  if (!instance || !instance->shapes_) return nullptr;
  for (std::int32_t i = 0; i < kShapeCount; ++i) {
    PooledShape& shape = instance->shapes_[i];
    if (!shape.inUse) {
      shape.inUse = 1;
      return &shape;
    }
  }
  return nullptr;
}

void CollisionShapePool::release(std::int32_t shapeId, bool force) {
  if (!instance || !instance->shapes_ || shapeId < 0 || shapeId >= kShapeCount) return;
  PooledShape& shape = instance->shapes_[shapeId];
  if (!shape.inUse && !force) return;
  shape.phantom.setActive(false);
  shape.inUse = 0;
}

void CollisionShapePool::releaseAll() {
  if (!instance) return;
  if (instance->shapes_) {
    for (std::int32_t i = 0; i < kShapeCount; ++i) {
      instance->shapes_[i].phantom.setActive(false);
      instance->shapes_[i].inUse = 0;
    }
  }
  instance->nextRecord_ = 0;
  instance->recordCount_ = 0;
}

bool CollisionShapePool::findRecord(std::int32_t targetId, std::uint32_t hitSerial, std::int32_t attackerId) const {
  std::int32_t index = (nextRecord_ - 1) & (kRecordRing - 1);
  for (std::int32_t n = 0; n < recordCount_; ++n) {
    const HitRecord& r = hitRecords_[static_cast<std::uint32_t>(index)];
    if (r.targetId == targetId && r.hitSerial == hitSerial && r.attackerId == attackerId) return true;
    index = (index - 1) & (kRecordRing - 1);
  }
  return false;
}

bool CollisionShapePool::hasHitRecord(std::int32_t targetId, std::uint32_t hitSerial, std::int32_t attackerId) {
  return instance && instance->findRecord(targetId, hitSerial, attackerId);
}

void CollisionShapePool::addHitRecord(std::int32_t targetId, std::uint32_t hitSerial, std::int32_t attackerId) {
  if (!instance || instance->findRecord(targetId, hitSerial, attackerId)) return;
  instance->hitRecords_[static_cast<std::uint32_t>(instance->nextRecord_)] = HitRecord{targetId, hitSerial, attackerId};
  if (instance->recordCount_ < kRecordsSearched) ++instance->recordCount_;
  instance->nextRecord_ = (instance->nextRecord_ + 1) & (kRecordRing - 1);
}

}  // namespace vask
