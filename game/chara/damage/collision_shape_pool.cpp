/*
 * Lends shapes from one preallocated block and remembers recent hits, both through a single
 * instance that the static methods check for null. Lending raises touchedEnd_, the bound up to
 * which releaseAll sweeps. addHitRecord writes the ring and keeps index_ in step with it, while
 * findRecord probes index_ and rejects slots by age. The records do not depend on the shape block,
 * so they still work when its allocation fails.
 */
#include "game/chara/damage/collision_shape_pool.h"

#include <new>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/memory.h"

namespace vask {
namespace {

CollisionShapePool* instance = nullptr;

}  // namespace

// The phantom is given the address of the capsule beside it, so the capsule must be declared first
// and the pair must stay where it was built.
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
  // Value-initialised entries are 0, which is a real slot, so the index must be emptied here,
  // before the early return below.
  index_.fill(kNoSlot);
  void* block = ovn::memory::allocate(sizeof(PooledShape) * kShapeCount, "POOL_SHAPE", 0);
  if (!block) return;
  shapes_ = static_cast<PooledShape*>(block);
  jux::CollisionManager* manager = jux::CollisionManager::instance_;
  // Remembered so that the destructor does not ask a manager created later to remove phantoms it
  // was never given.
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
      // Lending id 5 first raises the bound to 6, so releaseAll visits ids 0 to 5. A single
      // release never lowers it.
      if (i >= instance->touchedEnd_) instance->touchedEnd_ = i + 1;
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
    for (std::int32_t i = 0; i < instance->touchedEnd_; ++i) {
      instance->shapes_[i].phantom.setActive(false);
      instance->shapes_[i].inUse = 0;
    }
  }
  instance->touchedEnd_ = 0;
  instance->nextRecord_ = 0;
  instance->recordCount_ = 0;
  instance->index_.fill(kNoSlot);
  // Must be cleared together with index_: unindexSlot on a slot still flagged but no longer
  // indexed would probe forever. The old triples may stay in the ring, since lookups reach them
  // only through index_.
  instance->indexed_.fill(false);
}

std::uint32_t CollisionShapePool::home(const HitRecord& r) const {
  std::uint64_t h = static_cast<std::uint32_t>(r.targetId);
  h = h * 0x9E3779B97F4A7C15ull ^ r.hitSerial;
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(r.attackerId);
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(h >> 32) & (kIndexSize - 1);
}

void CollisionShapePool::indexSlot(std::int32_t slot) {
  std::uint32_t at = home(hitRecords_[static_cast<std::uint32_t>(slot)]);
  while (index_[at] != kNoSlot) at = (at + 1) & (kIndexSize - 1);
  index_[at] = static_cast<std::int16_t>(slot);
  indexed_[static_cast<std::uint32_t>(slot)] = true;
}

// Finds the entry by hashing the record still stored in the slot, so it must run before that
// record is overwritten.
void CollisionShapePool::unindexSlot(std::int32_t slot) {
  if (!indexed_[static_cast<std::uint32_t>(slot)]) return;
  indexed_[static_cast<std::uint32_t>(slot)] = false;
  std::uint32_t at = home(hitRecords_[static_cast<std::uint32_t>(slot)]);
  while (index_[at] != slot) at = (at + 1) & (kIndexSize - 1);
  // Backward-shift deletion: each later entry of the run moves into the gap
  // unless its home lies cyclically after the gap (it would be unreachable).
  std::uint32_t gap = at;
  for (std::uint32_t next = (gap + 1) & (kIndexSize - 1); index_[next] != kNoSlot;
       next = (next + 1) & (kIndexSize - 1)) {
    const std::uint32_t want = home(hitRecords_[static_cast<std::uint32_t>(index_[next])]);
    // Distances are masked so that runs may wrap past the end. Example: slots with homes 5, 5 and
    // 7 sit at 5, 6 and 7. Removing the first moves the second to 5 (1 >= 1) and the gap to 6; the
    // third stays, as 0 >= 1 fails, and 6 becomes empty.
    if (((next - want) & (kIndexSize - 1)) >= ((next - gap) & (kIndexSize - 1))) {
      index_[gap] = index_[next];
      gap = next;
    }
  }
  index_[gap] = kNoSlot;
}

bool CollisionShapePool::findRecord(std::int32_t targetId, std::uint32_t hitSerial, std::int32_t attackerId) const {
  const HitRecord key{targetId, hitSerial, attackerId};
  for (std::uint32_t at = home(key); index_[at] != kNoSlot; at = (at + 1) & (kIndexSize - 1)) {
    const std::int32_t slot = index_[at];
    const HitRecord& r = hitRecords_[static_cast<std::uint32_t>(slot)];
    // Age 0 is the newest record; the slot about to be overwritten is past
    // the searched window.
    const std::int32_t age = (nextRecord_ - 1 - slot) & (kRecordRing - 1);
    // With nextRecord_ 0, slot 511 has age 0 and slot 0 has age 511, which fails even at the full
    // count of 511. A stale match does not end the probe, because a live record may follow in the
    // same run.
    if (age < recordCount_ && r.targetId == targetId && r.hitSerial == hitSerial && r.attackerId == attackerId) {
      return true;
    }
  }
  return false;
}

bool CollisionShapePool::hasHitRecord(std::int32_t targetId, std::uint32_t hitSerial, std::int32_t attackerId) {
  return instance && instance->findRecord(targetId, hitSerial, attackerId);
}

void CollisionShapePool::addHitRecord(std::int32_t targetId, std::uint32_t hitSerial, std::int32_t attackerId) {
  // A known triple is not written again, so it keeps its age and expires as if it had been seen
  // once.
  if (!instance || instance->findRecord(targetId, hitSerial, attackerId)) return;
  // The order matters: drop the old triple's entry, overwrite the record, then index the new one.
  // This keeps one index entry per written slot.
  instance->unindexSlot(instance->nextRecord_);
  instance->hitRecords_[static_cast<std::uint32_t>(instance->nextRecord_)] = HitRecord{targetId, hitSerial, attackerId};
  instance->indexSlot(instance->nextRecord_);
  if (instance->recordCount_ < kRecordsSearched) ++instance->recordCount_;
  instance->nextRecord_ = (instance->nextRecord_ + 1) & (kRecordRing - 1);
}

}  // namespace vask
