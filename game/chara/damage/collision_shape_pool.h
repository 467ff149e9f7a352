#pragma once
// CollisionShapePool: the collision shapes every attack borrows, made and
// registered with the physics world once, and the ring of recent hits that
// keeps one attack from hitting the same target twice.
//
// The pool holds 1,024 capsule phantoms, all in deferred-activation mode:
// lending and returning only enable, disable, move and resize them. A hit
// record is the (target, hit serial, attacker) triple of a hit; the ring
// keeps the last 511 of them (the 512th slot is the one written next), so an
// attack that lives through more than 511 other hits could hit a target
// again. A hash of the ring's slots by triple finds a record in constant
// time; it holds every slot written since the last forgetting, and a slot
// counts only while its record is among the last recordCount.
//
// The actor manager creates the pool with itself, returns every shape when
// it removes all actors and destroys the pool with itself.
//
// Threads: the task tree's thread; no lock is taken.

#include <array>
#include <cstdint>

#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"

namespace vask {

class ActorBase;

// The record by which every collision object of an owner names it: kind 1
// is an actor. Objects that carry the same record never overlap.
struct CollisionOwnerRef {
  std::int32_t kind = 0;
  ActorBase* actor = nullptr;
};

struct PooledShape {
  PooledShape();

  jux::CollisionShapeCapsule capsule;
  jux::CollisionObjectPhantom phantom;
  std::int32_t shapeId = 0;
  std::uint8_t inUse = 0;
};

struct HitRecord {
  std::int32_t targetId = 0;
  std::uint32_t hitSerial = 0;
  std::int32_t attackerId = 0;
};

class CollisionShapePool {
public:
  static constexpr std::int32_t kShapeCount = 1024;
  static constexpr std::int32_t kRecordRing = 512;
  static constexpr std::int32_t kRecordsSearched = 511;

  // Makes the pool unless it exists. Its phantoms are registered with the
  // physics world when one exists (without one they never overlap).
  static void create();
  static void destroy();
  // The pool; null before create and after destroy.
  static CollisionShapePool* getInstance();

  // The free shape of the lowest id, now lent; null without a pool or when
  // all are lent.
  static PooledShape* acquire();
  // Disables shape id's phantom and marks it free, when it is lent (with
  // force also when it is free); negative and unknown ids are ignored.
  static void release(std::int32_t shapeId, bool force);
  // Every shape free and every hit record forgotten.
  static void releaseAll();
  // The triple is among the last recordCount records.
  static bool hasHitRecord(std::int32_t targetId, std::uint32_t hitSerial, std::int32_t attackerId);
  // Records the triple unless it is already known.
  static void addHitRecord(std::int32_t targetId, std::uint32_t hitSerial, std::int32_t attackerId);

  std::int32_t recordCount() const { return recordCount_; }
  std::int32_t nextRecord() const { return nextRecord_; }
  // The shape of id (modulo the pool); the writable one counts as reached,
  // so that releaseAll takes it back too.
  const PooledShape& shape(std::int32_t id) const {
    return shapes_[static_cast<std::uint32_t>(id) & (kShapeCount - 1)];
  }
  PooledShape& shape(std::int32_t id) {
    const std::int32_t at = id & (kShapeCount - 1);
    if (at >= touchedEnd_) touchedEnd_ = at + 1;
    return shapes_[static_cast<std::uint32_t>(at)];
  }

private:
  CollisionShapePool();
  ~CollisionShapePool();
  CollisionShapePool(const CollisionShapePool&) = delete;
  CollisionShapePool& operator=(const CollisionShapePool&) = delete;

  bool findRecord(std::int32_t targetId, std::uint32_t hitSerial, std::int32_t attackerId) const;
  // The hash position of slot's record (linear probing over kIndexSize).
  std::uint32_t home(const HitRecord& record) const;
  void indexSlot(std::int32_t slot);
  void unindexSlot(std::int32_t slot);

  static constexpr std::int32_t kIndexSize = 2 * kRecordRing;
  static constexpr std::int16_t kNoSlot = -1;

  PooledShape* shapes_ = nullptr;
  // Every shape from here on is as releaseAll leaves it (free, its phantom
  // disabled): none was lent or reached since, so releaseAll sweeps only
  // the shapes before it.
  std::int32_t touchedEnd_ = 0;
  bool registered_ = false;
  std::array<HitRecord, kRecordRing> hitRecords_{};
  std::int32_t nextRecord_ = 0;
  std::int32_t recordCount_ = 0;
  // Ring slots by the hash of their triple; kNoSlot is empty. Half full at
  // most, so every probe ends at an empty entry.
  std::array<std::int16_t, kIndexSize> index_{};
  // Whether a slot's record is in index_.
  std::array<bool, kRecordRing> indexed_{};
};

}  // namespace vask
