/*
 * Keeps the registered colliders and, from them, a per-frame active list placed in a coarse grid,
 * and answers contact, nearest-hit and sphere-move requests over that list. Data flows from
 * registerCollider through update, which must run before queries see a change in what is enabled
 * or where it lies. Sphere, segment and ray queries share forEachCandidate, which drops colliders
 * by flags, attribute bits and grid cells before asking the rest for hits. moveSphere builds on
 * the others: it pushes the sphere out of sphereQuery's contacts, then uses rayNearest to catch
 * surfaces it jumped over. The ray and the move each work in a member result pool, so each holds
 * its own lock throughout.
 */
#include "engine/collision/colli_manager.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/collision/colli_tree.h"
#include "engine/core/memory.h"

namespace ovn {

using math::Vector4;

namespace {

constexpr float kCos45 = 0.70710677f;
constexpr float kCos30 = 0.8660254f;
constexpr float kCos75 = 0.25881904f;  // faces steeper than 75 degrees form creases
// Two faces count as a crease only if their normals are more than 15 degrees away from both
// parallel and opposite, so neighbouring triangles of one flat wall do not qualify.
constexpr float kCos15 = 0.9659258f;
// Serves as the direction of a move too short to normalize, and as the axis that turns a wall
// normal into the wall's horizontal line.
const Vector4 kUp{0.0f, 1.0f, 0.0f, 0.0f};

// Query flag bits.
constexpr std::int32_t kFlagMoreMovePasses = 0x20;
constexpr std::int32_t kFlagMoveSteps = 0x800000;
constexpr std::int32_t kFlagMoveSnap = 0x1000000;
constexpr std::int32_t kFlagIdFilter = 0x2000000;
constexpr std::int32_t kFlagOnlySelect20 = 0x4000000;
constexpr std::int32_t kFlagOnlySelect10 = 0x8000000;
constexpr std::int32_t kFlagOnlyTrees = 0x10000000;
constexpr std::int32_t kFlagOnlyContactColliders = 0x20000000;
constexpr std::int32_t kFlagSkipContactColliders = 0x40000000;
// Covers bits 0 to 23, so the move flags 0x20 and 0x800000 are also passed on as attribute bits to
// filter by.
constexpr std::int32_t kAttributeMask = 0xFFFFFF;

// Attribute bits read by the surface status.
constexpr std::uint32_t kAttrFloor = 0x100;
constexpr std::uint32_t kAttr200 = 0x200;
constexpr std::uint32_t kAttrPassThrough = 0x400;
constexpr std::uint32_t kAttrMark1000 = 0x1000;
constexpr std::uint32_t kAttrMark2000 = 0x2000;
constexpr std::uint32_t kAttrMark4000 = 0x4000;
constexpr std::uint32_t kAttr8000 = 0x8000;
constexpr std::uint32_t kAttr40000 = 0x40000;

bool flagSet(std::int32_t flags, std::int32_t bit) { return (flags & bit) != 0; }

// A result without an attribute reads as 0, so no attribute test matches it.
std::uint32_t bitsOf(const ColliResult& r) { return r.attribute ? r.attribute->bitFlag : 0; }

bool hasContactCollider(const ColliBase* collider) {
  return collider && (collider->flags_ & ColliBase::kContactCollider) != 0;
}

// Floor, wall or ceiling of a face normal, for a collider without
// kContactCollider (0 otherwise).
std::uint32_t surfaceStatus(const Vector4& faceNormal, const ColliBase* collider) {
  if (!collider || hasContactCollider(collider)) return 0;
  if (faceNormal.y > kCos45) return 0x1;
  if (faceNormal.y < -kCos45) return 0x100;
  return 0x20;
}

// The broad phase's flag rules, in the order of the flag table from bit 30
// down to bit 26.
bool passesFlagRules(const ColliBase& collider, std::int32_t flags) {
  const std::uint32_t f = collider.flags_;
  if (flagSet(flags, kFlagSkipContactColliders)) {
    // With bit 30 set, a contact collider survives only if it has kSelect29, and the next line
    // still drops it if it has kSelect10.
    if ((f & ColliBase::kContactCollider) && !(f & ColliBase::kSelect29)) return false;
    if (f & ColliBase::kSelect10) return false;
  }
  if (flagSet(flags, kFlagOnlyContactColliders) && !(f & ColliBase::kContactCollider)) return false;
  if (flagSet(flags, kFlagOnlyTrees) && !(f & ColliBase::kTree)) return false;
  if (flagSet(flags, kFlagOnlySelect10) && !(f & ColliBase::kSelect10)) return false;
  // Unlike the rules above, this one works both ways: the flag and the collider's bit must agree,
  // so a query without the flag does not see kSelect20 colliders at all.
  if (flagSet(flags, kFlagOnlySelect20) != ((f & ColliBase::kSelect20) != 0)) return false;
  return true;
}

Vector4 horizontal(const Vector4& v) { return Vector4{v.x, 0.0f, v.z, 0.0f}; }

// A segment's place in the grid: its midpoint and half its length.
Vector4 midpoint(const ColliSegment& s) { return (s.p0 + s.p1) * 0.5f; }
float halfLength(const ColliSegment& s) { return std::sqrt(lengthSq3(s.p1 - s.p0)) * 0.5f; }

}  // namespace

ColliManager* ColliManager::instance_ = nullptr;

// The object is built in place in a block from the current allocator, which is why destroy calls
// the destructor and releases the block by hand instead of using delete.
void ColliManager::create() {
  if (instance_) return;
  void* block = memory::allocateFrom(sizeof(ColliManager), "Collision", memory::getCurrentAllocator());
  if (block) instance_ = new (block) ColliManager();
}

void ColliManager::destroy() {
  if (!instance_) return;
  ColliManager* manager = instance_;
  // Cleared before the destructor runs, so get() already returns null while the manager is torn
  // down.
  instance_ = nullptr;
  manager->~ColliManager();
  memory::release(manager);
}

// Duplicates are not checked: a collider registered twice takes two slots, and one
// unregisterCollider call frees one of them.
void ColliManager::registerCollider(ColliBase* collider) {
  if (!collider || full()) return;
  registered_[registeredCount_++] = collider;
}

void ColliManager::unregisterCollider(ColliBase* collider) {
  const auto removeFrom = [collider](ColliBase** list, std::uint64_t& count) {
    for (std::uint64_t i = 0; i < count; ++i) {
      if (list[i] != collider) continue;
      // Closes the gap by shifting, because query results follow list order: removing A from A, B,
      // C leaves B, C and a null slot.
      for (std::uint64_t j = i + 1; j < count; ++j) list[j - 1] = list[j];
      list[--count] = nullptr;
      return;
    }
  };
  removeFrom(registered_, registeredCount_);
  // The active list is cleaned as well, so a query made before the next update does not reach the
  // removed collider.
  removeFrom(active_, activeCount_);
}

bool ColliManager::contains(const ColliBase* collider) const {
  for (std::uint64_t i = 0; i < registeredCount_; ++i) {
    if (registered_[i] == collider) return true;
  }
  return false;
}

// Works in two passes, because updateCell needs the finished grid: first the bounds of all enabled
// trees are merged, then the active list is filled and placed.
void ColliManager::update() {
  grid_.firstTree = nullptr;
  // Only an empty registry resets the bounds, to an inverted box. With colliders but no usable
  // tree the old bounds stay, and the null firstTree tells the second pass not to place anything.
  if (registeredCount_ == 0) {
    grid_.min = Vector4{1e16f, 1e16f, 1e16f, 0.0f};
    grid_.max = Vector4{-1e16f, -1e16f, -1e16f, 0.0f};
    grid_.cellSize = 20.0f;
  }
  for (std::uint64_t i = 0; i < registeredCount_; ++i) {
    ColliBase* collider = registered_[i];
    // Both bits must be set; the kTree bit is also what justifies the cast to ColliTree below.
    if ((collider->flags_ & (ColliBase::kEnabled | ColliBase::kTree)) != (ColliBase::kEnabled | ColliBase::kTree)) {
      continue;
    }
    auto* tree = static_cast<ColliTree*>(collider);
    const OctcNode* root = tree->root();
    if (!root) continue;
    // The root box is relative to the tree, so the payload's offset is added to bring it into the
    // space the other trees share.
    const float* offset = tree->payload_->offset;
    const Vector4 low{offset[0] + root->spos[0], offset[1] + root->spos[1], offset[2] + root->spos[2], 0.0f};
    const Vector4 high{offset[0] + root->epos[0], offset[1] + root->epos[1], offset[2] + root->epos[2], 0.0f};
    if (!grid_.firstTree) {
      grid_.firstTree = tree;
      grid_.min = low;
      grid_.max = high;
    } else {
      grid_.min = math::minimum(grid_.min, low);
      grid_.max = math::maximum(grid_.max, high);
    }
    grid_.cellSize = 20.0f;
    // Recomputed after each merge, so the value left at the end belongs to the box around all the
    // trees.
    grid_.cellCountX = colliCellNumber((grid_.max.x - grid_.min.x) / grid_.cellSize) + 1;
  }

  activeCount_ = 0;
  for (std::uint64_t i = 0; i < registeredCount_ && activeCount_ < kCapacity; ++i) {
    ColliBase* collider = registered_[i];
    if (!collider->isEnabled()) continue;
    active_[activeCount_++] = collider;
    if (grid_.firstTree) {
      collider->updateCell(grid_);
    } else {
      // Without a grid the cell is -1, which cellPasses reads as unplaced and lets through to each
      // query.
      collider->cellX_ = collider->cellZ_ = collider->cellReach_ = -1;
    }
  }
}

void ColliManager::drawAll(bool wireframe, bool byNormal, bool byAttribute, std::int32_t extra, bool pass) {
  for (std::uint64_t i = 0; i < registeredCount_; ++i) {
    ColliBase* collider = registered_[i];
    // A call draws only one of the two kSelect20 groups, so drawing everything takes one call with
    // pass true and one with pass false.
    if (collider->isEnabled() && ((collider->flags_ & ColliBase::kSelect20) != 0) == pass) {
      collider->debugDraw(wireframe, byNormal, byAttribute, extra);
    }
  }
}

// Compares cells on x and z separately, so the accepted area is a square and height plays no part.
// A collider or query whose x cell is -1 skips the test.
bool ColliManager::cellPasses(const ColliBase& collider, std::int32_t x, std::int32_t z, std::int32_t reach) const {
  if (collider.cellX_ == -1 || x == -1) return true;
  // A collider's reach beyond its first cell widens the range. With reach 2 and cellReach_ 3 the
  // range is 4, so a collider in cell 10 passes for a query in cell 6 but not in cell 5. The
  // 64-bit arithmetic keeps extreme cell numbers from overflowing.
  const std::int64_t range = std::int64_t{reach} + (collider.cellReach_ > 1 ? collider.cellReach_ - 1 : 0);
  return std::llabs(std::int64_t{collider.cellX_} - x) <= range && std::llabs(std::int64_t{collider.cellZ_} - z) <= range;
}

template <class Visit>
void ColliManager::forEachCandidate(const Vector4& center, float reach, std::int32_t flags, const ColliBase* ignore,
                                    std::int32_t id, Visit visit) {
  const std::int32_t x = colliCellNumber((center.x - grid_.min.x) / grid_.cellSize);
  const std::int32_t z = colliCellNumber((center.z - grid_.min.z) / grid_.cellSize);
  // The extra cell allows for a centre that lies near the border of its own cell.
  const std::int32_t cellReach = colliCellNumber(reach / grid_.cellSize) + 1;
  const auto mask = static_cast<std::uint32_t>(flags & kAttributeMask);
  const std::int32_t passedId = flagSet(flags, kFlagIdFilter) ? id : -1;
  for (std::uint64_t i = 0; i < activeCount_; ++i) {
    ColliBase* collider = active_[i];
    if (collider == ignore || !passesFlagRules(*collider, flags)) continue;
    // One shared bit is enough to drop the collider, so a mask of 0 drops none.
    if (collider->attribute_.bitFlag & mask) continue;
    if (!cellPasses(*collider, x, z, cellReach)) continue;
    if (!visit(*collider, mask, passedId)) return;
  }
}

// Colliders append one after another into the caller's buffer. With max 8 and a first collider
// returning 3, the next one writes from results + 3 and may add at most 5.
std::int32_t ColliManager::sphereQuery(ColliResult* results, std::int32_t max, const Vector4& sphere,
                                       std::int32_t flags, const ColliBase* ignore, std::int32_t id) {
  if (max <= 0) return 0;
  std::int32_t sum = 0;
  forEachCandidate(sphere, sphere.w, flags, ignore, id,
                   [&](ColliBase& collider, std::uint32_t mask, std::int32_t passedId) {
                     sum += collider.sphereQuery(results + sum, max - sum, sphere, mask, passedId);
                     // Ends the walk once the buffer is full, so colliders later in the active
                     // list are not asked and their contacts may be missing.
                     return sum < max;
                   });
  return sum;
}

std::int32_t ColliManager::segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment,
                                        std::int32_t flags, const ColliBase* ignore, std::int32_t id) {
  if (max <= 0) return 0;
  std::int32_t sum = 0;
  // The broad phase sees the segment as a reach around its midpoint, which may let through
  // colliders far from the line itself; the exact test is left to each collider.
  forEachCandidate(midpoint(segment), halfLength(segment), flags, ignore, id,
                   [&](ColliBase& collider, std::uint32_t mask, std::int32_t passedId) {
                     sum += collider.segmentQuery(results + sum, max - sum, segment, mask, passedId);
                     return sum < max;
                   });
  return sum;
}

// direction must be a unit vector, since its dot product is compared with a cosine.
std::uint32_t ColliManager::attributeStatus(const ColliResult& result, const Vector4& direction,
                                            Vector4* marked) const {
  if (!result.attribute) return 0;
  const std::uint32_t bits = result.attribute->bitFlag;
  std::uint32_t status = 0;
  if (bits & kAttrFloor) {
    status |= 0x4;
    if (floorSwitch_) status |= 0x1;
    // Moving straight down onto a flat floor gives a dot product of -1, below -0.866, so the bit
    // is set; a heading more than 30 degrees off the normal does not set it.
    if (dotXyz(direction, result.faceNormal) < -kCos30) status |= 0x8;
  }
  if (bits & kAttr200) status |= 0x10;
  if (bits & kAttrMark1000) status |= 0x40;
  if (bits & kAttrMark2000) status |= 0x80;
  if (bits & kAttrMark4000) status |= 0x200;
  if (bits & kAttr8000) status |= 0x400;
  if (bits & kAttr40000) status |= 0x800;
  // Left untouched without a marking bit, so over several contacts the last marking one determines
  // the point.
  if (marked && (bits & (kAttrMark1000 | kAttrMark2000 | kAttrMark4000))) *marked = result.point;
  return status;
}

bool ColliManager::rayNearest(ColliResult* out, const Vector4& from, const Vector4& to, std::int32_t flags,
                              const ColliBase* ignore, std::int32_t id) {
  thread::ScopedLock lock(rayLock_);
  const Vector4 d = math::clearW(to - from);
  const float lengthSq = lengthSq3(d);
  // Returns before the division by a near-zero length in normalize3.
  if (lengthSq < 1e-7f) return false;
  const Vector4 direction = math::normalize3(d);
  Vector4 pieceStart = math::clearW(from);
  const Vector4 end = math::clearW(to);
  // Pieces run outward from the start, so the first piece with a hit already holds the nearest one
  // and later pieces need no test. A ray of 450 is cut into 200, 200 and 50.
  for (std::uint32_t piece = 1;; ++piece) {
    const float remaining = std::sqrt(lengthSq3(end - pieceStart));
    if (remaining < kColliEpsilon && remaining > -kColliEpsilon) return false;
    // The negated comparison also makes a NaN length the last piece. A ray of 20000 covers 12600
    // in 63 pieces, and the 64th takes the remaining 7400.
    const bool last = !(remaining > kRayPiece) || piece == kMaxRayPieces;
    const Vector4 pieceEnd = last ? end : pieceStart + direction * kRayPiece;
    // The hit nearest to the piece's start, over every collider the piece
    // reaches (each collider's own nearest; the ray pool is their scratch).
    const ColliSegment segment{pieceStart, pieceEnd};
    // One record is handed to each collider in turn, carrying the best hit so far along with the
    // height limit.
    ColliNearest nearest;
    nearest.start = pieceStart;
    nearest.heightLimit = heightLimit_;
    nearest.heightLimitOn = heightLimitOn_;
    forEachCandidate(midpoint(segment), halfLength(segment), flags, ignore, id,
                     [&](ColliBase& collider, std::uint32_t mask, std::int32_t passedId) {
                       collider.segmentNearest(nearest, rayResults_, kPoolSize, segment, mask, passedId);
                       return true;
                     });
    if (nearest.found) {
      // Without out only the existence of a hit is reported, and the plausibility test below is
      // skipped.
      if (!out) return true;
      const ColliResult& best = nearest.result;
      *out = best;
      // Bits are added to the status the collider already put in the result.
      out->status |= surfaceStatus(best.faceNormal, best.collider);
      if (hasContactCollider(best.collider)) out->status |= 0x2;
      out->status |= attributeStatus(best, direction, &out->marked);
      const Vector4 offset = best.point - from;
      // For a ray of length 10 the limit is 10100, so a hit may lie up to about 100.5 away on each
      // axis. A NaN fails the comparison and gives false, though out has been filled by then.
      const float limit = lengthSq + 10000.0f;
      return offset.x * offset.x < limit && offset.y * offset.y < limit && offset.z * offset.z < limit;
    }
    if (last) return false;
    pieceStart = pieceEnd;
  }
}

bool ColliManager::rayNearestPoint(Vector4* point, const Vector4& from, const Vector4& to, std::int32_t flags,
                                   const ColliBase* ignore, std::int32_t id) {
  ColliResult hit;
  if (!rayNearest(&hit, from, to, flags, ignore, id)) return false;
  // Hands over the resolved position rather than the raw contact point, and point stays unchanged
  // on a miss.
  if (point) *point = hit.position;
  return true;
}

bool ColliManager::moveSphere(ColliResult* out, const Vector4& start, const Vector4& move, float radius,
                              std::int32_t flags, const ColliBase* ignore, std::int32_t id) {
  thread::ScopedLock lock(moveLock_);
  // Written as a negation so that a NaN radius is refused too.
  if (!(radius > 0.0f)) return false;
  const Vector4 origin = math::clearW(start);
  const Vector4 displacement = math::clearW(move);
  const float moveLengthSq = lengthSq3(displacement);
  const float moveLength = std::sqrt(moveLengthSq);
  // A move of 0.01 or less gets the up vector. Its horizontal part is zero, so such a move cannot
  // pass the heading test for a fresh crease below.
  const Vector4 direction = moveLengthSq > 1e-4f ? math::normalize3(displacement) : kUp;
  const std::uint32_t passes = flagSet(flags, kFlagMoreMovePasses) ? 8 : 4;
  std::int32_t steps = 1;
  if (flagSet(flags, kFlagMoveSteps)) {
    // Aims at steps of about a fifth of the radius, limited to 1 to 8: with radius 1, a move of 1
    // asks for about 5 and a move of 3 is held at 8.
    const std::int32_t wanted = colliCellNumber(moveLength / (0.2f * radius));
    steps = wanted < 1 ? 1 : (wanted > 8 ? 8 : wanted);
  }
  const Vector4 stepVector = displacement * (1.0f / static_cast<float>(steps));
  const float radiusSq = radius * radius;

  // runStep changes this centre and the variables below by reference, so they add up over all
  // steps and the final push after the ray.
  Vector4 c = origin;
  std::uint32_t status = 0;
  const OctcAttribute* floorAttribute = nullptr;
  ColliBase* collider = nullptr;
  Vector4 marked;
  bool touched = false;

  // A second contact: kind 1, steep, and meeting the primary at a crease.
  const auto formsCrease = [](const ColliResult& r, const ColliResult& primary) {
    if (r.kind != kContactFace || r.faceNormal.y >= kCos75) return false;
    const float cosine = dotXyz(r.faceNormal, primary.faceNormal);
    return cosine > -kCos15 && cosine < kCos15;
  };

  // One step: the sphere moved by shift and pushed out of what it meets, in
  // at most passes passes.
  const auto runStep = [&](const Vector4& shift) {
    // Holds copies rather than pointers, because the next pass overwrites moveResults_ while a
    // crease may still need an earlier contact. Eight entries match the largest pass count.
    ColliResult history[8];
    std::uint32_t historyCount = 0;
    Vector4 remaining = shift;
    for (;;) {
      c = c + remaining;
      const std::int32_t n = sphereQuery(moveResults_, kPoolSize, Vector4{c.x, c.y, c.z, radius}, flags, ignore, id);
      if (n == 0) break;

      // The primary contact: the lowest kind, then the nearest, with a
      // penalty for triangles met before in this step.
      const ColliResult* primary = nullptr;
      // Starts above the kinds expected, so the first contact of a lower kind wins whatever its
      // distance.
      std::uint32_t bestKind = 4;
      float bestScore = 0.0f;
      for (std::int32_t i = 0; i < n; ++i) {
        const ColliResult& r = moveResults_[i];
        if (bitsOf(r) & kAttrPassThrough) {
          // Such a contact is reported in the status but does not push the sphere.
          status |= 0x4;
          continue;
        }
        if (r.kind > bestKind) continue;
        float score = lengthSq3(c - r.point);
        for (std::uint32_t h = 0; h < historyCount; ++h) {
          // A contact inside the sphere scores at most the squared radius, so a fresh one outranks
          // a repeated one of the same kind: with radius 0.5 the penalty is 1.0 against at most
          // 0.25.
          if (history[h].triangle == r.triangle) score += 4.0f * radiusSq;
        }
        if (r.kind < bestKind || score < bestScore) {
          primary = &r;
          bestKind = r.kind;
          bestScore = score;
        }
      }
      if (!primary) break;

      const ColliResult* second = nullptr;
      float secondDistance = 1e16f;
      for (std::int32_t i = 0; i < n; ++i) {
        const ColliResult& r = moveResults_[i];
        if (&r == primary || (bitsOf(r) & kAttrPassThrough) || !formsCrease(r, *primary)) continue;
        const float distance = lengthSq3(c - r.point);
        if (distance < secondDistance) {
          second = &r;
          secondDistance = distance;
        }
      }

      bool repeated = false;
      for (std::uint32_t h = 0; h < historyCount; ++h) repeated = repeated || history[h].triangle == primary->triangle;
      // The count before the primary is added, so the search for an earlier crease partner covers
      // only previous passes.
      const std::uint32_t earlier = historyCount;
      if (historyCount < 8) history[historyCount++] = *primary;
      bool creaseFromHistory = false;
      if (repeated) {
        if (primary->kind != kContactFace) {
          // Without bit 5, meeting the same edge or corner triangle again ends the step, where
          // further passes could keep returning to it.
          if (!flagSet(flags, kFlagMoreMovePasses)) break;
        } else if (primary->faceNormal.y < kCos75 && earlier >= 2) {
          // A steep face met again after at least two contacts suggests the sphere is going back
          // and forth between walls, so an earlier face that forms a crease with this one becomes
          // the partner.
          for (std::uint32_t h = 0; h < earlier; ++h) {
            if (history[h].triangle != primary->triangle && formsCrease(history[h], *primary)) {
              second = &history[h];
              creaseFromHistory = true;
              break;
            }
          }
        }
      }
      touched = true;

      // Crease: two steep faces meeting; the sphere sits on the plane that
      // bisects them, (radius + 0.01) / cos(half angle) from the crease.
      bool resolved = false;
      if (second && primary->kind == kContactFace && primary->faceNormal.y < kCos75) {
        const Vector4& n1 = primary->faceNormal;
        const Vector4& n2 = second->faceNormal;
        float cosine = dotXyz(n1, n2);
        // Rounding can push the dot product of two unit vectors just past 1, where acos would give
        // NaN.
        cosine = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
        const float half = std::cos(std::acos(cosine) * 0.5f);
        Vector4 k = math::clearW(n1 + n2);
        // Opposite normals cancel out and leave no bisector to normalize.
        bool ok = lengthSq3(k) > 1e-5f;
        if (ok) k = math::normalize3(k);
        if (ok && !creaseFromHistory) {
          const Vector4 h = horizontal(direction);
          // A fresh crease is used only when the move heads into it, within the half angle of the
          // bisector: for walls at a right angle, within 45 degrees. A partner from history skips
          // this test.
          ok = lengthSq3(h) > 1e-5f && -dotXyz(k, math::normalize3(h)) >= half;
        }
        if (ok) {
          // Both walls are flattened to lines seen from above, so the corner is solved in x and z
          // only.
          const ColliLine line1 = makeLine(horizontal(primary->point), math::normalize3(math::cross3(kUp, n1)), Vector4{});
          const ColliLine line2 = makeLine(horizontal(second->point), math::normalize3(math::cross3(kUp, n2)), Vector4{});
          // The second wall must be within a radius of where the first one would put the sphere;
          // otherwise the corner is too far away to matter yet.
          ok = distSqPointLine(horizontal(primary->position), line2, nullptr) <= radiusSq;
          if (ok) {
            Vector4 closest[2];
            closestPointsLines(line1, line2, closest);
            const Vector4 m = (closest[0] + closest[1]) * 0.5f;
            const Vector4 j = horizontal((primary->point - m) + (second->point - m));
            // The contacts must lie on the side the bisector points to, which separates an inner
            // corner from an outer one.
            ok = lengthSq3(j) > 1e-5f && dotXyz(j, k) > 0.0f;
            if (ok) {
              // For walls at a right angle the half-angle cosine is 0.707, so a sphere of radius 1
              // is placed 1.01 / 0.707, about 1.43, from the corner.
              const Vector4 target = m + k * ((radius + 0.01f) / half);
              const Vector4 shift = horizontal(c - target);
              // A target a radius or more away is refused, so the crease cannot throw the sphere
              // sideways; the ordinary push below then handles the contact.
              if (lengthSq3(shift) < radiusSq) {
                c.x = target.x;
                c.z = target.z;
                remaining = Vector4{};
                resolved = true;
              }
            }
          }
        }
      }

      // A score of 0 means the centre lies exactly on the contact point, which gives no depth to
      // work with.
      if (!resolved && bestScore != 0.0f) {
        // Walkable here means a slope below 60 degrees, a wider range than the 45 degrees that
        // earn floor status and the floor attribute.
        const bool walkable = primary->faceNormal.y > 0.5f && primary->kind == kContactFace && primary->collider &&
                              !hasContactCollider(primary->collider);
        if (walkable) {
          // Lifted straight up out of the floor: no sideways slide. (A floor
          // met again in this step has its penalty in the score: the lift
          // then comes out negative and the floor's resolved height holds
          // the sphere.)
          const float depth = std::sqrt(bestScore);
          // Dividing by the normal's y turns the overlap along the normal into a vertical lift:
          // radius 1, depth 0.8 and y 0.8 raise the centre by 0.25.
          c.y += (radius - depth) / primary->faceNormal.y + 1e-7f;
          if (primary->position.y + 0.001f > c.y) c.y = primary->position.y + 0.001f;
          remaining = Vector4{};
        } else {
          // Out along the normal; what is left of the pass slides along the
          // contact plane.
          const Vector4 g = c - primary->position;
          c = primary->position + primary->normal * 0.001f;
          // Removes the part of the leftover that points along the normal, so (3, -4, 0) against
          // an up normal leaves (3, 0, 0), which the next pass applies before it queries again.
          remaining = math::clearW(g - primary->normal * dotXyz(g, primary->normal));
        }
      }

      const float ny = primary->faceNormal.y;
      if (ny > kCos45 && primary->attribute) floorAttribute = primary->attribute;
      status |= surfaceStatus(primary->faceNormal, primary->collider);
      collider = primary->collider;
      // The bits accumulate over passes while collider keeps only the last contact, so both 0x2
      // and 0x1000 can end up set.
      status |= hasContactCollider(collider) ? 0x2 : 0x1000;
      status |= attributeStatus(*primary, direction, &marked);
      // Each pass that gets here has added one history entry, so this is the pass limit. The last
      // push is not followed by another query.
      if (historyCount == passes) break;
    }
  };
  for (std::int32_t step = 0; step < steps; ++step) runStep(stepVector);

  // Tunnelling: a ray from the start to just past the end finds a surface
  // the steps jumped over. The sphere is put back in front of it and pushed
  // out of what it meets there (the surface around the hit may bend into
  // it), and the move touched it: a caller told otherwise would move by the
  // whole vector and end behind the surface.
  bool checked = false;
  const Vector4 travelled = c - origin;
  // Only a net displacement of more than half the radius is checked with the ray.
  if (lengthSq3(travelled) > radiusSq * 0.25f) {
    checked = true;
    ColliResult hit;
    // The ray reaches one radius past the centre, so a surface the front of the sphere has entered
    // is found too. It takes the ray lock while the move lock is held, and that order must be
    // kept.
    if (rayNearest(&hit, origin, c + math::normalize3(travelled) * radius, flags | kFlagSkipContactColliders, ignore,
                   id)) {
      touched = true;
      c = math::clearW(hit.point + hit.normal * radius);
      if (hit.faceNormal.y > kCos45 && hit.attribute) floorAttribute = hit.attribute;
      status |= surfaceStatus(hit.faceNormal, hit.collider);
      if (hasContactCollider(hit.collider)) {
        status |= 0x2;
        collider = hit.collider;
      }
      status |= attributeStatus(hit, direction, &marked);
      // A zero shift only resolves overlaps at the new place, without repeating any of the move.
      runStep(Vector4{});
    }
  }

  const Vector4 offset = c - origin;
  const float limit = moveLengthSq + radiusSq + 10000.0f;
  // Negated so that a NaN centre counts as implausible. This returns false even if contacts were
  // found on the way.
  if (!(offset.x * offset.x < limit && offset.y * offset.y < limit && offset.z * offset.z < limit)) {
    if (out) {
      out->position = out->point = origin;
      out->attribute = nullptr;
      out->status = 0;
      out->collider = nullptr;
    }
    return false;
  }
  if (out) {
    // Filled in whether or not anything was touched, so out holds the end of a free move as well.
    out->position = out->point = c;
    out->attribute = floorAttribute;
    out->status = status;
    out->collider = collider;
    out->marked = marked;
    // Snap: the same displacement again in steps, keeping this run's
    // surface.
    if (touched && (checked || (status & 0x2)) && flagSet(flags, kFlagMoveSnap) && !flagSet(flags, kFlagMoveSteps) &&
        lengthSq3(c - origin) > 0.04f * radiusSq) {
      // Adding kFlagMoveSteps keeps the inner call from snapping again, so the recursion is one
      // level deep; it takes the move lock a second time, so that lock must be re-entrant. Only
      // the resolved position and contact point are kept from it, and the surface fields are
      // written back below.
      moveSphere(out, origin, c - origin, radius, flags | kFlagSkipContactColliders | kFlagMoveSteps, ignore, id);
      out->attribute = floorAttribute;
      out->status = status;
      out->collider = collider;
      out->marked = marked;
    }
  }
  return touched;
}

bool ColliManager::moveSpherePosition(Vector4* position, const Vector4& start, const Vector4& move, float radius,
                                      std::int32_t flags, const ColliBase* ignore, std::int32_t id) {
  ColliResult result;
  // False also covers a move that met nothing, and position is then left unchanged, so the caller
  // has to apply the move itself.
  if (!moveSphere(&result, start, move, radius, flags, ignore, id)) return false;
  if (position) *position = result.position;
  return true;
}

}  // namespace ovn
