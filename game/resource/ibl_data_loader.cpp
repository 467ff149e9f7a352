/*
 * Holds pairs of cube maps, each with the box of the world it lights, and picks the pair for a
 * position. create enters an object in a process-wide list of weak references, load starts its two
 * textures, and polling isLoading or isReady lets them adopt their surfaces. find walks the list
 * and asks isReady of the entries it meets. One recursive lock guards list, placement and ready
 * mark, so these calls can nest while it is held.
 */
#include "game/resource/ibl_data_loader.h"

#include <cmath>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "game/resource/recursive_spin_lock.h"

namespace vask {
namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

// weak tells whether the object may still be used; data is a bare address that the destructor
// compares and nothing follows.
struct RegistryEntry {
  IBLDataLoader* data;
  ovn::WeakHandle weak;
};

// Zero-initialised before any constructor runs; the vector is made on
// first use.
RecursiveSpinLock registryLock;

std::vector<RegistryEntry>& registry() {
  static std::vector<RegistryEntry> entries;
  return entries;
}

float lane(const Vector4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

// When the allocation fails, out is emptied and nothing is registered. The entry comes after
// makeShared because its weak handle is taken from out.
void IBLDataLoader::create(ovn::SharedRef& out) {
  SpinLockScope scope(registryLock);
  auto* data = ovn::memory::createTagged<IBLDataLoader>("IBLDataLoader", ovn::memory::getCurrentAllocator());
  if (!data) {
    out.release();
    return;
  }
  ovn::makeShared(out, data, [](void* p) {
    auto* object = static_cast<IBLDataLoader*>(p);
    ovn::memory::destroyTagged(object);
  });
  RegistryEntry entry{data, {}};
  out.weakHandle(entry.weak);
  registry().push_back(entry);
}

IBLDataLoader::~IBLDataLoader() {
  {
    SpinLockScope scope(registryLock);
    std::vector<RegistryEntry>& entries = registry();
    // The index moves on only when nothing was erased, since erase shifts the next entry into slot
    // i. Expired entries of other objects are dropped in the same pass.
    for (std::size_t i = 0; i < entries.size();) {
      if (!entries[i].weak.isAlive() || entries[i].data == this) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  specular_.release();
  irradiance_.release();
}

std::uint32_t IBLDataLoader::registryCount() {
  SpinLockScope scope(registryLock);
  return static_cast<std::uint32_t>(registry().size());
}

void IBLDataLoader::load(const char* specularName, const char* irradianceName) {
  SpinLockScope scope(registryLock);
  specular_.load(specularName, 0, 1);
  irradiance_.load(irradianceName, 0, 1);
  // The mark has to fall here: once it is set, isReady returns it without asking the textures
  // again.
  ready_ = false;
}

bool IBLDataLoader::isLoading() {
  SpinLockScope scope(registryLock);
  // Both are advanced: each adopts its surface once its file has loaded.
  const bool specularLoading = specular_.updateWhenLoaded();
  const bool irradianceLoading = irradiance_.updateWhenLoaded();
  return specularLoading || irradianceLoading;
}

bool IBLDataLoader::isReady() {
  SpinLockScope scope(registryLock);
  if (ready_) return true;
  ready_ = !isLoading() && specular_.isReady() && irradiance_.isReady();
  return ready_;
}

void IBLDataLoader::setArea(const Vector4& size, const Matrix4& matrix) {
  SpinLockScope scope(registryLock);
  areaSize_ = size;
  areaMatrix_ = matrix;
  // Inverted once per placement, so a lookup only transforms the position.
  inverseAreaMatrix_ = ovn::math::matrixInverse(matrix);
}

Vector4 IBLDataLoader::areaSize() const {
  SpinLockScope scope(registryLock);
  return areaSize_;
}

Matrix4 IBLDataLoader::areaMatrix() const {
  SpinLockScope scope(registryLock);
  return areaMatrix_;
}

void IBLDataLoader::find(ovn::SharedRef& out, const Vector4& position) {
  out.release();
  SpinLockScope scope(registryLock);
  struct Candidate {
    ovn::SharedRef ref;
    float local[3];
    float t[3];
    float min[3];
    float max[3];
  };
  // Strong references are taken first: dropping one may run a destructor
  // that edits the registry, which happens after the walk.
  std::vector<Candidate> candidates;
  for (const RegistryEntry& entry : registry()) {
    Candidate c;
    if (!c.ref.assignFromWeak(entry.weak)) continue;
    IBLDataLoader* data = c.ref.get<IBLDataLoader>();
    if (!data->isActive() || data->isHidden() || !data->isReady()) continue;
    const Vector4 p{position.x, position.y, position.z, 1.0f};
    const Vector4 l = ovn::math::transform(p, data->inverseAreaMatrix_);
    bool usable = true;
    for (int a = 0; a < 3; ++a) {
      const float size = lane(data->areaSize_, a);
      // A box without extent (or with none that is a number) has no inside
      // and no faces to measure to.
      if (!(size > 0.0f) || !std::isfinite(size) || !std::isfinite(lane(l, a))) usable = false;
      c.local[a] = lane(l, a);
      c.min[a] = -size * 0.5f;
      c.max[a] = size * 0.5f;
      // t is 0 at the minimum face and 1 at the maximum: with size 10, local -5, 0 and 5 give 0,
      // 0.5 and 1.
      c.t[a] = (c.local[a] - c.min[a]) / (c.max[a] - c.min[a]);
    }
    if (usable) candidates.push_back(c);
  }

  const Candidate* chosen = nullptr;
  float best = 1.0f;
  for (const Candidate& c : candidates) {
    bool inside = true;
    for (float t : c.t) inside = inside && t >= 0.0f && t <= 1.0f;
    if (!inside) continue;
    // Scaled to 0..1: the minimum corner gives 0, the centre sqrt(0.75) / sqrt(3) = 0.5, the
    // maximum corner 1. On a tie the earlier entry stays.
    const float weight = std::sqrt(c.t[0] * c.t[0] + c.t[1] * c.t[1] + c.t[2] * c.t[2]) / std::sqrt(3.0f);
    if (weight < best) {
      best = weight;
      chosen = &c;
    }
  }
  if (!chosen) {
    best = 10000.0f;
    for (const Candidate& c : candidates) {
      float d[3];
      for (int a = 0; a < 3; ++a) {
        // Outside an axis the far face counts: with size 10 and local -7, t is -0.2 and d is -7 -
        // 5 = -12, so 12 and not 2. An axis within the box adds 0.
        d[a] = c.t[a] < 0.0f ? c.local[a] - c.max[a] : c.t[a] > 1.0f ? c.min[a] - c.local[a] : 0.0f;
      }
      const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      // All zeros means the position is in the box but was not below 1 in the first pass, as at
      // the maximum corner; such a box is taken whatever best holds.
      if ((d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f) || distance < best) {
        best = distance;
        chosen = &c;
      }
    }
  }
  if (chosen) out.assign(chosen->ref);
}

}  // namespace vask
