#pragma once
// CollisionHit and CollisionHitList: what the physics world reports.
//
// Every collision object owns a hit list that holds the contacts of the last
// physics step (the manager clears it at the start of the next step and
// refills it after); queries fill a list the caller keeps, usually on the
// stack. The first kInlineCount hits live in the list itself; further hits go
// to overflow storage on heap 3 that grows by eight entries at a time and
// stays allocated, for reuse, until the list is destroyed.
//
// Threads: a list is used by one thread at a time (the stepping thread for
// object lists during a step).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace jux {

class CollisionObjectBase;

struct CollisionHit {
  ovn::math::Vector4 position;  // world position, w 0
  ovn::math::Vector4 normal;    // world normal, w 0
  float fraction = 0.0f;        // 0 for contacts; the hit fraction along the query for queries
  CollisionObjectBase* object = nullptr;  // the other object of a contact, or the object a query hit
};

class CollisionHitList {
public:
  static constexpr std::uint32_t kInlineCount = 8;
  static constexpr std::uint32_t kOverflowStep = 8;

  CollisionHitList();
  ~CollisionHitList() = default;
  CollisionHitList(const CollisionHitList&) = delete;
  CollisionHitList& operator=(const CollisionHitList&) = delete;

  // Hit index, which must be below count_ (an index past it is a programming
  // error: asserted, and the first inline entry is returned).
  CollisionHit& at(std::uint32_t index);
  const CollisionHit& at(std::uint32_t index) const;
  // Appends a copy of hit, growing the overflow storage when it is full.
  void add(const CollisionHit& hit);
  // Forgets every hit; the overflow storage stays allocated.
  void clear() { count_ = 0; }

  std::uint32_t count() const { return count_; }
  // Entries of overflow storage allocated (hits beyond kInlineCount fit in
  // them without an allocation).
  std::uint32_t overflowCapacity() const { return overflow_.count(); }

  CollisionHit inline_[kInlineCount];
  ovn::SimpleVector<CollisionHit> overflow_;
  // Valid hits; game code reads it directly.
  std::uint32_t count_ = 0;
};

}  // namespace jux
