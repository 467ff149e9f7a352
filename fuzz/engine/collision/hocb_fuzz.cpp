// Collision container files from raw bytes, as the loader hands them over
// (a 32-byte-aligned buffer with a zero byte after the data): once as a
// collision tree and once as a collision object, each through its load
// core, the text dump, and one query of each kind (sphere, segment, nearest
// hit, sphere move) aimed at the loaded geometry (the tree's nearest hit
// through its bounding-volume tree). Every reported attribute and triangle
// lies inside the image.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "engine/collision/colli_manager.h"
#include "engine/collision/colli_object.h"
#include "engine/collision/colli_tree.h"
#include "engine/core/memory.h"
#include "fuzz/check.h"

namespace {

using ovn::fuzz::require;
using ovn::math::Vector4;

const std::uint8_t* gBegin = nullptr;
const std::uint8_t* gEnd = nullptr;

// Hands the bytes to the core as the loader does and processes them.
void feed(ovn::LoadCore& core, const std::uint8_t* data, std::size_t size) {
  auto* buffer = static_cast<std::uint8_t*>(ovn::memory::allocateAligned(32, size + 1, "fuzz", 0));
  require(buffer != nullptr);
  if (size) std::memcpy(buffer, data, size);
  buffer[size] = 0;
  core.storeData(buffer, static_cast<std::uint32_t>(size));
  core.setState(ovn::LOAD_STATE_READ);
  core.process();
  gBegin = core.data();
  gEnd = gBegin + core.size();
}

bool inside(const void* p, std::size_t bytes) {
  const auto* at = static_cast<const std::uint8_t*>(p);
  return at >= gBegin && at <= gEnd && bytes <= static_cast<std::size_t>(gEnd - at);
}

// One query of each kind through the manager around the sphere bound.
void queryAround(ovn::ColliManager& manager, const Vector4& bound, const ovn::ColliBase& collider) {
  static ovn::ColliResult results[64];
  const float r = bound.w > 0.0f && bound.w < 1e6f ? bound.w : 1.0f;
  const Vector4 center{bound.x, bound.y, bound.z, r};
  std::int32_t n = manager.sphereQuery(results, 64, center, 0, nullptr, -1);
  require(n >= 0 && n <= 64);
  for (std::int32_t i = 0; i < n; ++i) {
    require(results[i].collider == &collider);
    require(!results[i].attribute || inside(results[i].attribute, sizeof(ovn::OctcAttribute)));
    require(!results[i].triangle || inside(results[i].triangle, sizeof(ovn::PackedTriangle)));
  }
  const ovn::ColliSegment segment{Vector4{bound.x - r, bound.y + r, bound.z - r, 0},
                                  Vector4{bound.x + r, bound.y - r, bound.z + r, 0}};
  n = manager.segmentQuery(results, 64, segment, 0, nullptr, -1);
  require(n >= 0 && n <= 64);
  ovn::ColliResult out;
  if (manager.rayNearest(&out, segment.p0, segment.p1, 0, nullptr, -1)) {
    require(out.collider == &collider);
    require(!out.attribute || inside(out.attribute, sizeof(ovn::OctcAttribute)));
    require(!out.triangle || inside(out.triangle, sizeof(ovn::PackedTriangle)));
  }
  manager.moveSphere(&out, Vector4{bound.x, bound.y + r, bound.z, 0}, Vector4{0, -r, 0, 0}, r * 0.5f, 0x1000000,
                     nullptr, -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::ColliManager::create();
  ovn::ColliManager& manager = *ovn::ColliManager::get();
  std::ostringstream dump;
  {
    ovn::LoadColliTree core("fuzz.hoc");
    feed(core, data, size);
    ovn::dumpHocbIf(&core.reader(), dump);
    ovn::ColliTree tree;
    tree.payload_ = core.header();
    if (!core.bvh().empty()) tree.bvh_ = &core.bvh();
    tree.flags_ |= ovn::ColliBase::kEnabled;
    manager.update();
    if (const ovn::OctcNode* root = tree.root()) {
      const Vector4 a{root->spos[0], root->spos[1], root->spos[2], 0};
      const Vector4 b{root->epos[0], root->epos[1], root->epos[2], 0};
      const Vector4 mid = (a + b) * 0.5f;
      queryAround(manager, Vector4{mid.x, mid.y, mid.z, std::sqrt(ovn::lengthSq3(b - a)) * 0.5f}, tree);
    }
  }
  {
    ovn::LoadColliObject core("fuzz.hcb");
    feed(core, data, size);
    ovn::dumpHocb(core.reader(), dump);
    ovn::ColliObject object;
    object.payload_ = core.header();
    object.bound_ = core.bound();
    object.flags_ = ovn::ColliBase::kEnabled;
    manager.update();
    if (object.payload_) queryAround(manager, object.bound_, object);
  }
  ovn::ColliManager::destroy();
  return 0;
}
