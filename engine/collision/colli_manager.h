#pragma once
// ColliManager: the one collider manager of the engine's own collision
// layer. It keeps the registered colliders and, rebuilt by update(), the
// active ones with a coarse placement grid; it answers sphere and segment
// queries over them, the nearest hit along a segment, and the sphere move.
//
// Query flags F (signed 32-bit):
//   bits 0-23  attribute mask: a collider whose attribute bitFlag shares a
//              bit with it is skipped; a triangle whose bitFlag holds all of
//              it is skipped; bit 22 also collapses a capsule with
//              kCapsuleAsSphere to its start sphere in segment queries
//   bit 5      sphere move: 8 resolution passes a step instead of 4, and a
//              repeated edge or corner contact does not end the step
//   bit 23     sphere move: split the move into steps
//   bit 24     sphere move: allow the final re-run (snap)
//   bit 25     id filter on (else the id passed on is -1)
//   bit 26     only colliders with kSelect20; without it those are skipped
//   bit 27     only colliders with kSelect10
//   bit 28     only trees
//   bit 29     only colliders with kContactCollider
//   bit 30     skip colliders with kContactCollider but not kSelect29, and
//              colliders with kSelect10
// Results keep the order of discovery (active list, then node or octree
// order, then triangle order); nothing sorts them.
//
// Sphere moves: each step pushes the sphere out of what it meets in at most
// 4 passes (8 with bit 5). A move whose steps jumped over a surface is
// caught by a ray from the start, put back in front of the surface, pushed
// out once more, and counts as having touched it. So a move never ends
// behind a surface, and it ends out of every surface but when a step's
// passes run out with the sphere pressed between several: then it may keep
// part of its last overlap, on rolling ground up to a fifth of its radius
// with 4 passes and a thousandth with 8.
//
// Surface status bits of rayNearest and moveSphere (up is +y; "floor" is a
// face normal y above cos 45 degrees, "ceiling" below -cos 45, "wall"
// between; the first three only for colliders without kContactCollider):
//   0x1 floor (also attribute 0x100 while the floor switch is on), 0x2 a
//   collider with kContactCollider, 0x4 attribute 0x100 (move: also a
//   contact passed over for attribute 0x400), 0x8 attribute 0x100 met
//   head-on (direction . face normal < -cos 30), 0x10 attribute 0x200, 0x20
//   wall, 0x40 / 0x80 / 0x200 attributes 0x1000 / 0x2000 / 0x4000 (the
//   marked point becomes the contact point), 0x100 ceiling, 0x400
//   attribute 0x8000, 0x800 attribute 0x40000, 0x1000 (move) the final
//   collider is missing or lacks kContactCollider.
//
// Threads: construction, destruction, update and drawAll run on the owner's
// thread; no list may change while a query runs. sphereQuery and
// segmentQuery take no lock and write only the caller's results.
// rayNearest holds the ray lock and uses the ray pool; moveSphere holds the
// move lock (re-entered by its snap) and the ray lock inside it, always in
// that order.

#include <cstdint>

#include "engine/collision/colli_base.h"
#include "engine/collision/colli_geometry.h"
#include "engine/core/thread.h"

namespace ovn {

class ColliManager {
public:
  static constexpr std::uint32_t kCapacity = 2048;
  static constexpr std::uint32_t kPoolSize = 256;
  // Longest piece of a rayNearest segment, and the most pieces of that
  // length: what lies beyond them is one last piece, so a ray of any length
  // (or a move carried far off by damaged geometry) ends in bounded work.
  static constexpr float kRayPiece = 200.0f;
  static constexpr std::uint32_t kMaxRayPieces = 64;

  // Makes the manager (current allocator, tag "Collision") unless it exists;
  // an allocation failure leaves it absent (colliders then stay
  // unregistered and queries find nothing).
  static void create();
  // Destroys it; colliders still alive stay unregistered from then on.
  static void destroy();
  static ColliManager* get() { return instance_; }

  // Appends when fewer than kCapacity are registered; otherwise nothing (the
  // collider is never active).
  void registerCollider(ColliBase* collider);
  // Removes the first occurrence from both lists, keeping the others' order.
  void unregisterCollider(ColliBase* collider);
  bool contains(const ColliBase* collider) const;
  bool full() const { return registeredCount_ >= kCapacity; }

  // Rebuilds the grid from the enabled trees and the active list from the
  // enabled colliders (placing each in the grid). Once a frame, before
  // queries.
  void update();
  // Debug draw of each registered enabled collider whose kSelect20 bit
  // equals pass.
  void drawAll(bool wireframe, bool byNormal, bool byAttribute, std::int32_t extra, bool pass);

  // Fills up to max results with the contacts of the sphere (centre, radius
  // in w) over the active colliders but ignore; see the flags above.
  std::int32_t sphereQuery(ColliResult* results, std::int32_t max, const math::Vector4& sphere, std::int32_t flags,
                           const ColliBase* ignore, std::int32_t id);
  std::int32_t segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment, std::int32_t flags,
                            const ColliBase* ignore, std::int32_t id);

  // The first surface along from -> to (walked in pieces of at most 200, the
  // rest after kMaxRayPieces in one), with its surface status; out may be
  // null. False for a segment shorter than about 3.2e-4, when nothing is
  // hit, and (with out) when the hit lies implausibly far on some axis. With
  // the height limit on, hits whose resolved y lies above it are passed
  // over. Each collider a piece reaches offers its own nearest hit (a tree
  // walks its bounding-volume tree), so the answer is the nearest however
  // many surfaces the piece crosses.
  bool rayNearest(ColliResult* out, const math::Vector4& from, const math::Vector4& to, std::int32_t flags,
                  const ColliBase* ignore, std::int32_t id);
  // rayNearest; on true the hit point goes to point (when not null).
  bool rayNearestPoint(math::Vector4* point, const math::Vector4& from, const math::Vector4& to, std::int32_t flags,
                       const ColliBase* ignore, std::int32_t id);
  // Moves a sphere of radius from start by move, sliding along walls and
  // lifted by floors; true when it touched anything (a surface caught by the
  // tunnelling ray included). out (may be null)
  // gets the final centre as its resolved position and contact point, the
  // floor attribute, the status, the last collider and the marked point. A
  // radius of 0 or less leaves out alone and returns false; an implausible
  // end resets out to the start and returns false.
  bool moveSphere(ColliResult* out, const math::Vector4& start, const math::Vector4& move, float radius,
                  std::int32_t flags, const ColliBase* ignore, std::int32_t id);
  // moveSphere; on true the final centre goes to position (when not null).
  bool moveSpherePosition(math::Vector4* position, const math::Vector4& start, const math::Vector4& move, float radius,
                          std::int32_t flags, const ColliBase* ignore, std::int32_t id);

  std::uint64_t registeredCount() const { return registeredCount_; }
  std::uint64_t activeCount() const { return activeCount_; }
  ColliBase* active(std::uint64_t i) const { return i < activeCount_ ? active_[i] : nullptr; }
  const ColliGrid& grid() const { return grid_; }

  // Set by the owner: when heightLimitOn_, rayNearest ignores hits above
  // heightLimit_; floorSwitch_ makes attribute 0x100 also report floor.
  float heightLimit_ = -1.0f;
  bool heightLimitOn_ = false;
  bool floorSwitch_ = true;

private:
  ColliManager() = default;
  ~ColliManager() = default;

  // The status bits an attribute gives a result; the marked point is set
  // for the marking bits.
  std::uint32_t attributeStatus(const ColliResult& result, const math::Vector4& direction, math::Vector4* marked) const;
  // The query's cell from a centre and a reach length.
  bool cellPasses(const ColliBase& collider, std::int32_t x, std::int32_t z, std::int32_t reach) const;
  // The broad phase of every query: visit(collider, mask, id passed on) for
  // each active collider the flags, the attribute mask and the cells of a
  // query around center with that reach let through, in order, until visit
  // returns false.
  template <class Visit>
  void forEachCandidate(const math::Vector4& center, float reach, std::int32_t flags, const ColliBase* ignore,
                        std::int32_t id, Visit visit);

  static ColliManager* instance_;

  std::uint64_t registeredCount_ = 0;
  ColliBase* registered_[kCapacity] = {};
  std::uint64_t activeCount_ = 0;
  ColliBase* active_[kCapacity] = {};
  ColliResult rayResults_[kPoolSize];
  ColliResult moveResults_[kPoolSize];
  ColliGrid grid_;
  std::uint64_t words_[2] = {};
  thread::Mutex rayLock_;
  thread::Mutex moveLock_;
};

}  // namespace ovn
