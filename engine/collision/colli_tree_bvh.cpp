#include "engine/collision/colli_tree_bvh.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/collision/colli_contact.h"
#include "engine/collision/colli_support.h"
#include "engine/core/memory.h"

namespace ovn {

using math::Vector4;

namespace {

constexpr std::uint64_t kMaxEntries = 0x7FFFFFFF;
// A child holds at most half its node's entries, so a tree of fewer than
// 2^31 entries is at most 31 deep, and the walk keeps at most three pending
// children a level.
constexpr int kStackSize = 128;
constexpr float kMiss = std::numeric_limits<float>::infinity();
// A box entered this little after the nearest hit found may still hold a
// hit at the same distance (rounding of the two parameters).
constexpr float kSlack = 1e-5f;
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::uint64_t kMaxSlotsPerTriangle = 8;

std::uint64_t countEntries(const OctcNode& node) {
  std::uint64_t count = node.triangleTable != 0 ? static_cast<std::uint64_t>(node.triangleNum) : 0;
  for (std::uint64_t child : node.child) {
    if (child != 0) count += countEntries(*hocbPointer<OctcNode>(child));
  }
  return count;
}

// How a node splits count entries among its children: the largest group
// with more than kLeafSize entries is halved (cut(start, size) puts its
// entries in halves) until there are four groups or none is too large.
// Returns the number of groups, their starts and sizes in order.
template <class Cut>
int splitGroups(std::uint32_t count, std::uint32_t* starts, std::uint32_t* sizes, Cut cut) {
  int groups = 1;
  starts[0] = 0;
  sizes[0] = count;
  while (groups < 4) {
    int largest = 0;
    for (int g = 1; g < groups; ++g) {
      if (sizes[g] > sizes[largest]) largest = g;
    }
    const std::uint32_t size = sizes[largest];
    if (size <= ColliTreeBvh::kLeafSize) break;
    cut(starts[largest], size);
    // The second half goes right after the first, keeping the order.
    for (int g = groups; g > largest + 1; --g) {
      starts[g] = starts[g - 1];
      sizes[g] = sizes[g - 1];
    }
    starts[largest + 1] = starts[largest] + size / 2;
    sizes[largest + 1] = size - size / 2;
    sizes[largest] = size / 2;
    ++groups;
  }
  return groups;
}

// Inner nodes of a tree over count entries (more than kLeafSize).
std::uint32_t innerNodesFor(std::uint32_t count) {
  if (count <= ColliTreeBvh::kLeafSize) return 0;
  std::uint32_t starts[4];
  std::uint32_t sizes[4];
  const int groups = splitGroups(count, starts, sizes, [](std::uint32_t, std::uint32_t) {});
  std::uint32_t nodes = 1;
  for (int g = 0; g < groups; ++g) nodes += innerNodesFor(sizes[g]);
  return nodes;
}

// Whether the segment origin + t direction, t in [0, 1], may cross the
// triangle v0, v0 + e1, v0 + e2 (either side): the intersection's
// barycentric coordinates and t, each with a room of 1e-3 (the exact test,
// which decides, allows 1e-4 beyond an edge and rounds differently).
template <class Entry>
bool mayCross(const Entry& e, const float* origin, const float* direction) {
  constexpr float kRoom = 1e-3f;
  const float* d = direction;
  const float p[3] = {d[1] * e.e2[2] - d[2] * e.e2[1], d[2] * e.e2[0] - d[0] * e.e2[2],
                      d[0] * e.e2[1] - d[1] * e.e2[0]};
  const float det = e.e1[0] * p[0] + e.e1[1] * p[1] + e.e1[2] * p[2];
  if (det == 0.0f) return false;
  const float inverse = 1.0f / det;
  const float s[3] = {origin[0] - e.v0[0], origin[1] - e.v0[1], origin[2] - e.v0[2]};
  const float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inverse;
  if (u < -kRoom || u > 1.0f + kRoom) return false;
  const float q[3] = {s[1] * e.e1[2] - s[2] * e.e1[1], s[2] * e.e1[0] - s[0] * e.e1[2],
                      s[0] * e.e1[1] - s[1] * e.e1[0]};
  const float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inverse;
  if (v < -kRoom || u + v > 1.0f + kRoom) return false;
  const float t = (e.e2[0] * q[0] + e.e2[1] * q[1] + e.e2[2] * q[2]) * inverse;
  return t >= -kRoom && t <= 1.0f + kRoom;
}

}  // namespace

struct ColliTreeBvh::BuildItem {
  float low[3];
  float high[3];
  float center[3];
  Entry entry;
};

namespace {

// The entries under node in the octree walk's order, each with the box of
// its triangle; next counts the slots, kept counts the items written. The
// box has room around it: a segment hit counts up to 1e-4 of the
// triangle's size beyond an edge, and the computed hit point lies a few
// units of rounding off the segment; the room holds both. A triangle whose
// corners, edges or size are not finite numbers is left out: no segment
// hits it, and its box would have no centre to sort by.
template <class Item>
void collect(const OctcNode& node, const OctcTriangle* triangles, Item* items, std::uint32_t& next,
             std::uint32_t& kept) {
  if (node.triangleTable != 0) {
    const std::uint64_t* table = hocbPointer<std::uint64_t>(node.triangleTable);
    for (std::int64_t i = 0; i < node.triangleNum; ++i) {
      const std::uint32_t order = next++;
      const OctcTriangle* record = hocbPointer<OctcTriangle>(table[i]);
      const PackedTriangle& t = record->geometry;
      Item& item = items[kept];
      item.entry.record = static_cast<std::uint32_t>(record - triangles);
      item.entry.order = order;
      float extent = 0.0f;
      float magnitude = 0.0f;
      bool finite = true;
      for (int k = 0; k < 3; ++k) {
        item.entry.v0[k] = t.v0[k];
        item.entry.e1[k] = t.v1[k] - t.v0[k];
        item.entry.e2[k] = t.v2[k] - t.v0[k];
        item.low[k] = std::min({t.v0[k], t.v1[k], t.v2[k]});
        item.high[k] = std::max({t.v0[k], t.v1[k], t.v2[k]});
        item.center[k] = 0.5f * item.low[k] + 0.5f * item.high[k];
        extent = std::max(extent, item.high[k] - item.low[k]);
        magnitude = std::max({magnitude, std::fabs(item.low[k]), std::fabs(item.high[k])});
        finite = finite && std::isfinite(item.entry.v0[k]) && std::isfinite(item.entry.e1[k]) &&
                 std::isfinite(item.entry.e2[k]);
      }
      if (!finite || !std::isfinite(extent)) continue;
      const float room = 1e-3f * extent + 1e-5f * magnitude + 1e-6f;
      for (int k = 0; k < 3; ++k) {
        item.low[k] -= room;
        item.high[k] += room;
      }
      ++kept;
    }
  }
  for (std::uint64_t child : node.child) {
    if (child != 0) collect(*hocbPointer<OctcNode>(child), triangles, items, next, kept);
  }
}

}  // namespace

bool ColliTreeBvh::build(const OctcNode* root, const OctcTriangle* triangles, std::uint64_t triangleCount,
                         std::int32_t heap) {
  clear();
  if (!root || !triangles || triangleCount == 0 || triangleCount > kMaxEntries) return false;
  // Tables may name a triangle more than once (even share a table), but a
  // tree whose slots far outnumber its triangles is damaged: no tree for it
  // rather than memory out of all proportion to the file.
  const std::uint64_t slots = countEntries(*root);
  if (slots == 0 || slots > kMaxEntries || slots > kMaxSlotsPerTriangle * triangleCount) return false;
  auto* items = static_cast<BuildItem*>(memory::allocate(sizeof(BuildItem) * slots, "ColliTreeBvh::build", heap));
  if (!items) return false;
  std::uint32_t next = 0;
  std::uint32_t kept = 0;
  collect(*root, triangles, items, next, kept);
  // A root node even when one leaf holds everything.
  const std::uint32_t nodes = std::max(innerNodesFor(kept), 1u);
  if (kept > 0) {
    nodes_ = static_cast<Node*>(
        memory::allocateAligned(alignof(Node), sizeof(Node) * std::uint64_t{nodes}, "ColliTreeBvh::nodes", heap));
    entries_ =
        static_cast<Entry*>(memory::allocate(sizeof(Entry) * std::uint64_t{kept}, "ColliTreeBvh::entries", heap));
  }
  if (!nodes_ || !entries_) {
    memory::release(items);
    clear();
    return false;
  }
  triangles_ = triangles;
  entryCount_ = kept;
  buildNode(items, kept, 0);
  memory::release(items);
  return true;
}

ColliTreeBvh::Child ColliTreeBvh::buildChild(BuildItem* items, std::uint32_t count, std::uint32_t offset) {
  if (count > kLeafSize) return Child{buildNode(items, count, offset), 0};
  for (std::uint32_t i = 0; i < count; ++i) entries_[offset + i] = items[i].entry;
  return Child{offset, count};
}

std::uint32_t ColliTreeBvh::buildNode(BuildItem* items, std::uint32_t count, std::uint32_t offset) {
  // Each cut along the axis where the group's centres spread widest.
  std::uint32_t starts[4];
  std::uint32_t sizes[4];
  const int groups = splitGroups(count, starts, sizes, [items](std::uint32_t start, std::uint32_t size) {
    BuildItem* group = items + start;
    float low[3] = {kMiss, kMiss, kMiss};
    float high[3] = {-kMiss, -kMiss, -kMiss};
    for (std::uint32_t i = 0; i < size; ++i) {
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], group[i].center[k]);
        high[k] = std::max(high[k], group[i].center[k]);
      }
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
      if (high[k] - low[k] > high[axis] - low[axis]) axis = k;
    }
    std::nth_element(group, group + size / 2, group + size,
                     [axis](const BuildItem& a, const BuildItem& b) { return a.center[axis] < b.center[axis]; });
  });
  // nodes_ was allocated whole before the build: the node stays where it is.
  const std::uint32_t index = nodeCount_++;
  Child children[4];
  for (int g = 0; g < groups; ++g) children[g] = buildChild(items + starts[g], sizes[g], offset + starts[g]);
  Node& node = nodes_[index];
  for (int slot = 0; slot < 4; ++slot) {
    node.child[slot] = slot < groups ? children[slot] : Child{kNone, 0};
    for (int k = 0; k < 3; ++k) {
      // An empty slot lies at infinity, where no segment enters.
      node.low[k][slot] = kMiss;
      node.high[k][slot] = kMiss;
    }
    if (slot >= groups) continue;
    for (int k = 0; k < 3; ++k) node.high[k][slot] = -kMiss;
    const BuildItem* group = items + starts[slot];
    for (std::uint32_t i = 0; i < sizes[slot]; ++i) {
      for (int k = 0; k < 3; ++k) {
        node.low[k][slot] = std::min(node.low[k][slot], group[i].low[k]);
        node.high[k][slot] = std::max(node.high[k][slot], group[i].high[k]);
      }
    }
  }
  return index;
}

void ColliTreeBvh::clear() {
  memory::release(nodes_);
  memory::release(entries_);
  triangles_ = nullptr;
  nodes_ = nullptr;
  entries_ = nullptr;
  nodeCount_ = 0;
  entryCount_ = 0;
}

bool ColliTreeBvh::nearest(const ColliSegment& segment, std::uint32_t mask, std::int32_t id, ColliResult* out,
                           Accept accept, void* user) const {
  if (empty()) return false;
  const Vector4 p0 = math::clearW(segment.p0);
  const Vector4 d = math::clearW(segment.p1 - segment.p0);
  const float origin[3] = {p0.x, p0.y, p0.z};
  const float direction[3] = {d.x, d.y, d.z};
  const float lengthSq = lengthSq3(d);
  // Per axis, in all four lanes: the origin and the inverse direction. An
  // axis the segment runs along gets a huge inverse, so that its slab lets
  // the segment through (from -huge to +huge) exactly when the origin lies
  // in it.
  __m128 o[3];
  __m128 inverse[3];
  for (int k = 0; k < 3; ++k) {
    o[k] = _mm_set1_ps(origin[k]);
    inverse[k] = _mm_set1_ps(std::fabs(direction[k]) > 1e-30f ? 1.0f / direction[k] : 1e30f);
  }

  struct Pending {
    Child child;
    float t;  // where the segment enters its box (0 to 1)
  };
  Pending stack[kStackSize];
  int top = 0;
  bool found = false;
  float limit = 1.0f;  // boxes entered later hold nothing nearer
  float bestDistance = 0.0f;
  std::uint32_t bestOrder = 0;
  ColliResult hit;

  // Pushes the children of an inner node whose boxes the segment enters
  // before the limit, the farthest first (so the nearest is taken first).
  const auto descend = [&](std::uint32_t index) {
    const Node& node = nodes_[index];
    __m128 near = _mm_setzero_ps();
    __m128 far = _mm_set1_ps(limit);
    for (int k = 0; k < 3; ++k) {
      const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(node.low[k]), o[k]), inverse[k]);
      const __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(node.high[k]), o[k]), inverse[k]);
      near = _mm_max_ps(near, _mm_min_ps(a, b));
      far = _mm_min_ps(far, _mm_max_ps(a, b));
    }
    const int entered = _mm_movemask_ps(_mm_cmple_ps(near, far));
    if (entered == 0) return;
    alignas(16) float t[4];
    _mm_store_ps(t, near);
    const int first = top;
    for (int slot = 0; slot < 4; ++slot) {
      if (!(entered & (1 << slot))) continue;
      // Insertion by falling entry: the nearest ends on top.
      int at = top++;
      while (at > first && stack[at - 1].t < t[slot]) {
        stack[at] = stack[at - 1];
        --at;
      }
      stack[at] = Pending{node.child[slot], t[slot]};
    }
  };

  descend(0);
  while (top > 0) {
    const Pending pending = stack[--top];
    if (pending.t > limit) continue;
    if (pending.child.count == 0) {
      descend(pending.child.index);
      continue;
    }
    for (std::uint32_t i = pending.child.index; i < pending.child.index + pending.child.count; ++i) {
      const Entry& entry = entries_[i];
      if (!mayCross(entry, origin, direction)) continue;
      const OctcTriangle& record = triangles_[entry.record];
      const OctcAttribute* attribute =
          record.attrFlag == kOctcNoAttribute ? nullptr : hocbPointer<OctcAttribute>(record.attrFlag);
      if (triangleFiltered(attribute, mask, id)) continue;
      if (!contactSegmentTriangle(&hit, segment, unpackTriangle(record.geometry))) continue;
      const float t = lengthSq > 0.0f ? dotXyz(hit.point - p0, d) / lengthSq : 0.0f;
      finishResult(hit, attribute, &record.geometry, nullptr);
      float distance = 0.0f;
      if (!accept(user, hit, &distance)) continue;
      if (found && (distance > bestDistance || (distance == bestDistance && entry.order > bestOrder))) continue;
      found = true;
      bestDistance = distance;
      bestOrder = entry.order;
      limit = std::min(1.0f, t + kSlack);
      *out = hit;
    }
  }
  return found;
}

}  // namespace ovn
