/*
 * Loads an octree of triangles and answers queries against it in the tree's own space. Loading
 * opens the file and builds a second, bounding-volume tree; poll() then caches pointers to both,
 * and until it has done so root() is null and queries find nothing. Segment and sphere queries
 * move the shape through inverse_, share one octree walk with different shape tests, and bring the
 * points back through world_. The nearest-hit query uses the bounding-volume tree when there is
 * one. The debug methods visit all nodes without any shape test.
 */
#include "engine/collision/colli_tree.h"

#include <cmath>

#include "engine/collision/colli_contact.h"
#include "engine/collision/colli_overlap.h"
#include "engine/collision/colli_support.h"
#include "engine/core/load/loader.h"

namespace ovn {

using math::Matrix4;
using math::Vector4;

namespace {

math::AlignedBox nodeBox(const OctcNode& node) {
  math::AlignedBox box;
  const Vector4 s{node.spos[0], node.spos[1], node.spos[2], 0.0f};
  const Vector4 e{node.epos[0], node.epos[1], node.epos[2], 0.0f};
  // Sorting the two stored corners per axis gives the box test a valid min and max whichever way
  // round they are stored.
  box.min = math::minimum(s, e);
  box.max = math::maximum(s, e);
  return box;
}

const OctcAttribute* attributeOf(const OctcTriangle& record) {
  // The sentinel must be checked before the value is used as a pointer; null then means a triangle
  // without attribute, which triangleFiltered handles.
  return record.attrFlag == kOctcNoAttribute ? nullptr : hocbPointer<OctcAttribute>(record.attrFlag);
}

// How a query shape walks the octree: its box test, its triangle test and
// where it lies against a z value.
struct SphereWalk {
  Vector4 sphere;
  bool touches(const math::AlignedBox& box) const { return overlapSphereAabbQuick(sphere, box); }
  bool contact(ColliResult* r, const ColliTriangle& t) const { return contactSphereTriangle(r, sphere, t); }
  // Strict comparisons, here and in above(): a sphere that just touches a plane is on neither
  // side, so the walk visits both halves.
  bool below(float z) const { return z > sphere.z + sphere.w; }
  bool above(float z) const { return sphere.z - sphere.w > z; }
};
struct SegmentWalk {
  ColliSegment segment;
  bool touches(const math::AlignedBox& box) const { return overlapSegmentAabbQuick(segment, box); }
  bool contact(ColliResult* r, const ColliTriangle& t) const { return contactSegmentTriangle(r, segment, t); }
  // Both ends must lie beyond the plane, since a segment with one end on each side crosses it.
  bool below(float z) const { return segment.p0.z < z && segment.p1.z < z; }
  bool above(float z) const { return segment.p0.z > z && segment.p1.z > z; }
};

// The octree walk under node: the node's triangles, then its children from
// the half the query can reach. Depth is bounded by the reader.
template <class Walk>
std::int32_t walkOctree(const OctcNode& node, const Walk& walk, ColliResult* results, std::int32_t max,
                        std::uint32_t mask, std::int32_t id) {
  if (!walk.touches(nodeBox(node))) return 0;
  std::int32_t count = 0;
  if (node.triangleTable != 0) {
    const std::uint64_t* table = hocbPointer<std::uint64_t>(node.triangleTable);
    for (std::int64_t i = 0; i < node.triangleNum && count < max; ++i) {
      const OctcTriangle& record = *hocbPointer<OctcTriangle>(table[i]);
      const OctcAttribute* attribute = attributeOf(record);
      // Filtering comes before the contact test, so a skipped triangle takes no slot and costs no
      // geometry.
      if (triangleFiltered(attribute, mask, id)) continue;
      if (walk.contact(&results[count], unpackTriangle(record.geometry))) {
        // The collider stays null here; finishTreeResults fills it in once the whole walk is done.
        finishResult(results[count++], attribute, &record.geometry, nullptr);
      }
    }
  }
  const float mid = (node.spos[2] + node.epos[2]) * 0.5f;
  // Children 0 to 3 are treated as the lower z half and 4 to 7 as the upper. For a node from z 0
  // to 10, a sphere at z 7 with radius 1 has its bottom at 6, above the middle at 5, so the walk
  // starts at child 4.
  const int first = (walk.below(node.spos[2]) || walk.above(mid)) ? 4 : 0;
  for (int c = first; c < 8 && count < max; ++c) {
    // The counterpart for the upper half: in the same node a sphere at z 3 with radius 1 tops out
    // at 4, below 5, so the walk ends after child 3. A sphere at z 5 satisfies neither test and
    // tries all eight.
    if (c == 4 && (walk.below(mid) || walk.above(node.epos[2]))) break;
    if (node.child[c] == 0) continue;
    // The child gets only the unused tail of the array and the room left in it, so count cannot
    // pass max at any depth.
    count += walkOctree(*hocbPointer<OctcNode>(node.child[c]), walk, results + count, max - count, mask, id);
  }
  return count;
}

// Tree-space results back into the world (points only).
std::int32_t finishTreeResults(ColliResult* results, std::int32_t count, const Matrix4& world, ColliBase* collider) {
  for (std::int32_t i = 0; i < count; ++i) {
    // Converts in place, so it must run exactly once per result; a second pass would apply the
    // world matrix twice.
    results[i].point = transformPoint(results[i].point, world);
    results[i].position = transformPoint(results[i].position, world);
    results[i].marked = transformPoint(results[i].marked, world);
    results[i].collider = collider;
  }
  return count;
}

template <class Visit>
void forEachNode(const OctcNode& node, Visit& visit) {
  // The node comes before its children. The visitor is passed by reference, so one object gathers
  // state over the whole tree.
  visit(node);
  for (std::uint64_t child : node.child) {
    if (child != 0) forEachNode(*hocbPointer<OctcNode>(child), visit);
  }
}

std::uint32_t channel(float v) {
  const float c = v * 0.5f + 0.5f;
  // Maps -1..1 to 0..255, so 0 gives 127. The negated test also sends NaN to 0, keeping it away
  // from the integer conversion, which is undefined for it.
  if (!(c > 0.0f)) return 0;
  return c >= 1.0f ? 255u : static_cast<std::uint32_t>(c * 255.0f);
}

}  // namespace

// ---- Resource ----

LoadState LoadColliTree::process() {
  if (state() != LOAD_STATE_READ) return state();
  // Opening has to succeed first, because the header, root and triangles below are all taken from
  // the reader.
  if (!reader_.open(data(), size())) return setState(LOAD_STATE_FAILED);
  header_ = reader_.header();
  bvh_.build(reader_.root(), reader_.triangles(), reader_.triangleCount(), heapIndex());
  // Set last, since LH_ColliTree::tree() hands the core out once it is READY. The outcome of the
  // build above is not checked here; poll() looks for an empty tree instead.
  return setState(LOAD_STATE_READY);
}

void LH_ColliTree::load(const char* path, std::int32_t) {
  // The old file is let go first, so without a Loader the handle does not go on holding it.
  release(false);
  if (Loader* loader = Loader::getInstance()) take(loader->request<LoadColliTree>(path, true, nullptr));
}

const LoadColliTree* LH_ColliTree::tree() const {
  LoadCore* held = core();
  if (!held || held->state() != LOAD_STATE_READY) return nullptr;
  return dynamic_cast<const LoadColliTree*>(held);
}

// ---- Collider ----

ColliTree::ColliTree() : ColliBase(kKindTree) { flags_ = kTree; }

void ColliTree::load(const char* path) {
  handle_.load(path, 0);
  // Both pointers lead into the core the handle held before. Clearing them makes queries find
  // nothing until poll() picks up the new file.
  payload_ = nullptr;
  bvh_ = nullptr;
}

void ColliTree::unload() {
  handle_.release(false);
  payload_ = nullptr;
  bvh_ = nullptr;
}

std::int32_t ColliTree::poll() {
  // Once the payload is cached, later polls cost nothing; load() and unload() clear it and so
  // re-arm this.
  if (payload_) return 0;
  if (handle_.isLoading()) return 1;
  const LoadColliTree* tree = handle_.tree();
  payload_ = tree ? tree->header() : nullptr;
  bvh_ = tree && !tree->bvh().empty() ? &tree->bvh() : nullptr;
  // 0 means only that nothing is loading. After a failed load payload_ is still null, so callers
  // that need the tree must check root().
  return 0;
}

std::int32_t ColliTree::sphereQuery(ColliResult* results, std::int32_t max, const Vector4& sphere, std::uint32_t mask,
                                    std::int32_t id) {
  const OctcNode* top = root();
  if (!top || max <= 0) return 0;
  const Vector4 center = transformPoint(sphere, inverse_);
  // One factor serves for the radius, which presumes a matrix that scales all axes alike. With a
  // world scale of 2 the inverse row has length 0.5, and a radius of 4 becomes 2 in tree space.
  const float scale = std::sqrt(lengthSq3(inverse_.row[0]));
  const SphereWalk walk{Vector4{center.x, center.y, center.z, sphere.w * scale}};
  return finishTreeResults(results, walkOctree(*top, walk, results, max, mask, id), world_, this);
}

std::int32_t ColliTree::segmentQuery(ColliResult* results, std::int32_t max, const ColliSegment& segment,
                                     std::uint32_t mask, std::int32_t id) {
  const OctcNode* top = root();
  if (!top || max <= 0) return 0;
  const SegmentWalk walk{ColliSegment{transformPoint(segment.p0, inverse_), transformPoint(segment.p1, inverse_)}};
  return finishTreeResults(results, walkOctree(*top, walk, results, max, mask, id), world_, this);
}

void ColliTree::segmentNearest(ColliNearest& nearest, ColliResult* scratch, std::int32_t max,
                               const ColliSegment& segment, std::uint32_t mask, std::int32_t id) {
  // The walk below needs one scratch slot, so a max of 0 goes to the base class along with a tree
  // that has no bounding volumes.
  if (!bvh_ || !root() || max <= 0) return ColliBase::segmentNearest(nearest, scratch, max, segment, mask, id);
  struct Context {
    ColliTree* tree;
    const ColliNearest* nearest;
  } context{this, &nearest};
  // The lambda captures nothing and reaches the tree and the running best through user. The
  // context lives on this stack frame, so it is valid only during the call to nearest().
  const auto accept = [](void* user, ColliResult& hit, float* distance) {
    const auto* c = static_cast<const Context*>(user);
    // The hit has to be in world space before counts() judges it, as the other queries report
    // world points. The change is made in the hit itself, and offer() below takes the scratch
    // result without converting again.
    finishTreeResults(&hit, 1, c->tree->world_, c->tree);
    return c->nearest->counts(hit, distance);
  };
  const ColliSegment local{transformPoint(segment.p0, inverse_), transformPoint(segment.p1, inverse_)};
  if (bvh_->nearest(local, mask, id, scratch, accept, &context)) nearest.offer(*scratch);
}

void ColliTree::debugDraw(bool wireframe, bool byNormal, bool byAttribute, std::int32_t extra) {
  // Checked before the helper, so a tree that is not loaded does not report a missing DrawHelper.
  if (!root()) return;
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return noteDrawMissing();
  helper->drawColliTree(this, 1500.0f, wireframe, byNormal, byAttribute, static_cast<std::uint32_t>(extra));
}

std::uint64_t ColliTree::debugTriangleCount() const {
  std::uint64_t count = 0;
  auto add = [&](const OctcNode& node) {
    // Counts table entries just as fillDrawVertices draws them, so a buffer of three vertices per
    // counted triangle takes the whole draw in one flush.
    if (node.triangleTable != 0) count += static_cast<std::uint64_t>(node.triangleNum);
  };
  if (const OctcNode* top = root()) forEachNode(*top, add);
  return count;
}

void ColliTree::fillDrawVertices(ColliDrawVertex* vertices, std::uint32_t capacity, ColliDrawFlush flush, void* user,
                                 bool byNormal, bool byAttribute) const {
  const OctcNode* top = root();
  if (!top) return;
  // Rounding down to whole triangles lets the batch's test for a full buffer be met exactly: 100
  // vertices become 99, or 33 triangles a flush. Below 3 the capacity is 0 and nothing is drawn.
  DrawBatch batch{vertices, capacity - capacity % 3, flush, user};
  auto fill = [&](const OctcNode& node) {
    if (node.triangleTable == 0) return;
    const std::uint64_t* table = hocbPointer<std::uint64_t>(node.triangleTable);
    for (std::int64_t i = 0; i < node.triangleNum; ++i) {
      const OctcTriangle& record = *hocbPointer<OctcTriangle>(table[i]);
      const PackedTriangle& t = record.geometry;
      std::uint32_t color = 0xFFFFFFFFu;
      if (byNormal) {
        // Uses the normal as stored, so colours do not change when world_ turns the tree; (0, 0,
        // 1) gives 0xFF7F7FFF.
        color = 0xFF000000u | channel(t.normal[0]) << 16 | channel(t.normal[1]) << 8 | channel(t.normal[2]);
      } else if (byAttribute) {
        const OctcAttribute* attribute = attributeOf(record);
        if (attribute) color = attribute->color;
      }
      const ColliTriangle u = unpackTriangle(t);
      batch.add(transformPoint(u.v0, world_), transformPoint(u.v1, world_), transformPoint(u.v2, world_), color);
    }
  };
  forEachNode(*top, fill);
  // Sends the partly filled remainder: of 40 triangles at 33 a flush, the last 7 would be lost
  // without it.
  batch.finish();
}

}  // namespace ovn
