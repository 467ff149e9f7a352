/*
 * Creates light volumes, fills them from probe files and picks the one that suits a world
 * position. create fixes the variant from the window setting and leaves a weak entry in a
 * registry, which find walks and the base destructor prunes. For both variants the order is load,
 * createResource once the core is ready, then setEnabled, because a successful createResource
 * undoes any earlier enabling. registryLock guards the registry and the grid variant's resource,
 * flag and placement; the chara variant makes its CharaLight calls under charaLightMutex.
 */
#include "game/resource/sh_light_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/app/window_settings.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_message.h"
#include "engine/core/load/load_core.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/core/thread.h"
#include "engine/render/light/chara_light.h"
#include "game/resource/recursive_spin_lock.h"

namespace vask {
namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr float kEpsilon = 1.1920929e-7f;
constexpr std::int32_t kGraphicsHeap = 1;
constexpr const char* kCopyTag = "SHLightData::buffer_";
constexpr const char* kBufferTag = "SHLightData::createShaderResource::ShaderResource::bufferResource_ ";

// The raw file, read into the Graphics heap; no processing of its own.
class SHLightRawCore final : public ovn::LoadCore {
public:
  explicit SHLightRawCore(const char* path) : ovn::LoadCore(path) {}
  std::int32_t heapIndex() const override { return kGraphicsHeap; }
  // Some 300,000 probes of 108 bytes: a grid of 64 x 64 x 16 takes 7 MiB.
  std::uint64_t maxFileSize() const override { return 32ull << 20; }
};

// Recursive because locked code locks again: createResource calls releaseResource, setMatrix calls
// isEnabled, and find can drop the last reference to a volume, whose destructor locks too. With a
// plain lock these would wait for themselves.
RecursiveSpinLock registryLock;

std::vector<ovn::WeakHandle>& registry() {
  static std::vector<ovn::WeakHandle> entries;
  return entries;
}

const Vector4 kZeroVector{};

bool lowQualityModel() {
  const ovn::WindowSettings* settings = ovn::WindowSettings::getInstance();
  return settings && settings->getLowQualityModel();
}

void notice(const char* text, const char* path) {
  if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
    char line[320];
    std::snprintf(line, sizeof line, "%s: %s", text, path ? path : "(NULL)");
    errors->add(line, true, false);
  }
}

// Fields of a checked file in its own byte order.
struct FileReader {
  const std::uint8_t* data;
  bool swapped;

  std::uint16_t u16(std::uint64_t at) const {
    return swapped ? ovn::loadBigEndian16(data + at) : ovn::loadLittleEndian16(data + at);
  }
  std::uint32_t u32(std::uint64_t at) const {
    return swapped ? ovn::loadBigEndian32(data + at) : ovn::loadLittleEndian32(data + at);
  }
  std::int32_t i32(std::uint64_t at) const { return static_cast<std::int32_t>(u32(at)); }
  float f32(std::uint64_t at) const {
    const std::uint32_t bits = u32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // Start of block i (the file has been checked: it lies inside).
  std::uint64_t block(std::uint32_t i) const { return 12u + 4u * i + u32(12u + 4u * i); }
  // Offsets count from the field that holds them: for a block at 100, item 1 has its field at 100
  // + 144 + 4 = 248, and a value of 40 there puts the item at 288.
  std::uint64_t item(std::uint64_t block, std::uint32_t j) const {
    return block + 144u + 4u * j + u32(block + 144u + 4u * j);
  }
};

// The marker is read as little-endian on any machine: bytes 01 00 give 1, a little-endian file,
// and 00 01 give 256, a big-endian one. FileReader picks its loads by this flag.
bool isSwapped(const std::uint8_t* data) { return ovn::loadLittleEndian16(data + 4) >= 256; }

float lane(const Vector4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

// ---------------------------------------------------------------- loader

void SHLightLoader::create(ovn::SharedRef& out) {
  SpinLockScope scope(registryLock);
  SHLightData* data = nullptr;
  ovn::memory::MemoryAllocator* allocator = ovn::memory::getCurrentAllocator();
  if (lowQualityModel()) {
    data = ovn::memory::createTagged<SHLightCharaData>("SHLightLoader", allocator);
  } else {
    data = ovn::memory::createTagged<SHLightGridData>("SHLightLoader", allocator);
  }
  if (!data) {
    out.release();
    return;
  }
  ovn::makeShared(out, data, [](void* p) {
    auto* object = static_cast<SHLightData*>(p);
    ovn::memory::destroyTagged(object);
  });
  // Only a weak handle is stored, so the registry never keeps a volume alive; its owners decide
  // that.
  ovn::WeakHandle weak;
  out.weakHandle(weak);
  registry().push_back(weak);
}

bool SHLightLoader::useProbeBuffer() { return !lowQualityModel(); }

std::uint32_t SHLightLoader::registryCount() {
  SpinLockScope scope(registryLock);
  return static_cast<std::uint32_t>(registry().size());
}

SHLightLoader::ReadScope::ReadScope() { registryLock.lock(); }
SHLightLoader::ReadScope::~ReadScope() { registryLock.unlock(); }

ovn::thread::Mutex& SHLightLoader::charaLightMutex() {
  static ovn::thread::Mutex mutex("CharaLight");
  return mutex;
}

void SHLightLoader::find(ovn::SharedRef& out, const Vector4& position) {
  out.release();
  if (lowQualityModel()) return;
  SpinLockScope scope(registryLock);
  const Vector4 p{position.x, position.y, position.z, 1.0f};

  // One pass of the walk. The registry is re-read after every entry: a
  // reference dropped here may run a destructor that edits it (the lock is
  // recursive), and then the walk starts over.
  auto walk = [&](auto&& consider) {
    std::size_t count = registry().size();
    for (std::size_t i = 0; i < count;) {
      ovn::SharedRef ref;
      if (ref.assignFromWeak(registry()[i])) {
        SHLightData* data = ref.get<SHLightData>();
        if (data->isEnabled()) consider(ref, *data);
      }
      // Released before the size is read, so that a destructor run by it has already edited the
      // registry when the counts are compared.
      ref.release();
      const std::size_t now = registry().size();
      if (now != count) {
        count = now;
        i = 0;
      } else {
        ++i;
      }
    }
  };
  struct Local {
    float l[3], u[3], min[3], max[3];
  };
  auto localOf = [&](const SHLightData& data, Local& out) {
    // Into the volume's own space, where its box is centred on the origin. With size 10 and a
    // local coordinate of -2.5, min is -5 and u is 0.25; inside the box u runs from 0 to 1.
    const Vector4 l = ovn::math::transform(p, data.inverseMatrix());
    const Vector4& size = *data.areaSize();
    for (int a = 0; a < 3; ++a) {
      const float s = lane(size, a);
      // A volume without extent on an axis (a grid whose resource was never
      // made) has no inside: it is never chosen.
      if (!(s > 0.0f) || !std::isfinite(s) || !std::isfinite(lane(l, a))) return false;
      out.l[a] = lane(l, a);
      out.min[a] = -s * 0.5f;
      out.max[a] = s * 0.5f;
      out.u[a] = (out.l[a] - out.min[a]) / s;
    }
    return true;
  };

  // First pass: volumes that contain the point. The score is the length of u scaled to at most 1,
  // so the centre gives 0.5. The comparison is strict: equal scores keep the earlier choice, and a
  // walk that starts over does not change it. A point exactly on the max corner scores 1 and is
  // left to the second pass.
  float best = 1.0f;
  walk([&](const ovn::SharedRef& ref, const SHLightData& data) {
    Local local;
    if (!localOf(data, local)) return;
    for (float u : local.u) {
      if (u < 0.0f || u > 1.0f) return;
    }
    const float score =
        std::sqrt(local.u[0] * local.u[0] + local.u[1] * local.u[1] + local.u[2] * local.u[2]) / std::sqrt(3.0f);
    if (score < best) {
      best = score;
      out.assign(ref);
    }
  });
  if (out.object()) return;
  // Second pass, for when the first chose nothing. Distances are in each volume's local space, and
  // one of 10000 or more does not win, so out can stay empty.
  best = 10000.0f;
  walk([&](const ovn::SharedRef& ref, const SHLightData& data) {
    Local local;
    if (!localOf(data, local)) return;
    float d[3];
    for (int a = 0; a < 3; ++a) {
      d[a] = local.u[a] < 0.0f ? local.l[a] - local.max[a] : local.u[a] > 1.0f ? local.min[a] - local.l[a] : 0.0f;
    }
    const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if ((d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f) || distance < best) {
      best = distance;
      out.assign(ref);
    }
  });
}

// ------------------------------------------------------------------ base

SHLightData::SHLightData() {
  ovn::math::matrixIdentity(matrix_);
  ovn::math::matrixIdentity(inverseMatrix_);
}

SHLightData::~SHLightData() {
  {
    // The variant's destructor has already run, so its resource is gone; only the registry entry
    // and the core are left to let go.
    SpinLockScope scope(registryLock);
    std::vector<ovn::WeakHandle>& entries = registry();
    for (std::size_t i = 0; i < entries.size();) {
      // This object's own entry has expired too (its last owner is gone);
      // another entry's object is not read, as its owner may be destroying
      // it on another thread.
      if (!entries[i].isAlive()) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  release(false);
}

void SHLightData::load(const char* path, std::int32_t) {
  release(false);
  if (!path) return;
  if (std::strlen(path) >= ovn::LoadCore::kPathCapacity) {
    notice("[SHLight] path too long", "");
    return;
  }
  if (ovn::Loader* loader = ovn::Loader::getInstance()) take(loader->request<SHLightRawCore>(path, true, nullptr));
}

// A variant without an extent of its own reports size zero, which find's localOf rejects.
const Vector4* SHLightData::areaPosition() const { return &kZeroVector; }
const Vector4* SHLightData::areaSize() const { return &kZeroVector; }

// acos gives only 0 to pi, so the sign comes from x: a Z axis of (1, 0, 0) yields pi/2 and (-1, 0,
// 0) yields -pi/2. The clamp is needed because rounding can push z / length just past 1, where
// acos returns NaN.
float SHLightData::rotationYOf(const Matrix4& m) {
  const float x = m.row[2].x;
  const float z = m.row[2].z;
  const float length = std::sqrt(x * x + z * z);
  if (!(length > kEpsilon)) return 0.0f;
  const float nz = std::fmax(-1.0f, std::fmin(1.0f, z / length));
  const float a = std::acos(nz);
  const float angle = x / length > 0.0f ? a : -a;
  // Angles at 0 or at pi keep the positive sign.
  if (std::fabs(angle) <= kEpsilon || std::fabs(angle) >= 3.14159265f) return std::fabs(angle);
  return angle;
}

void SHLightData::storeMatrix(const Matrix4& m) {
  matrix_ = m;
  inverseMatrix_ = ovn::math::matrixInverse(m);
  // Despite the member's name this is the yaw of m itself, neither negated nor taken from the
  // inverse.
  invRotationY_ = rotationYOf(m);
}

bool SHLightData::checkFile(const std::uint8_t* data, std::uint64_t size, std::uint32_t blockIndex,
                            const char* path) {
  // Order matters: the null test guards the validator, and the validator guards the reads of the
  // marker and the block count below, which a short file might not contain.
  if (!data || !ovn::validateSHLightImage(data, size)) {
    notice("[SHLight] damaged file", path);
    return false;
  }
  const FileReader file{data, isSwapped(data)};
  if (blockIndex >= file.u16(8)) {
    notice("[SHLight] no such block", path);
    return false;
  }
  return true;
}

// ------------------------------------------------------------ grid variant

SHLightGridData::~SHLightGridData() { releaseResource(); }

bool SHLightGridData::createResource(std::uint32_t blockIndex) {
  const std::uint8_t* data = getData();
  if (!isReady() || !data) return false;
  if (!checkFile(data, getSize(), blockIndex, getPath())) return false;
  const FileReader file{data, isSwapped(data)};
  const std::uint64_t block = file.block(blockIndex);
  if (file.u16(block + 34) == 0) return false;
  const std::uint64_t item = file.item(block, 0);
  if (file.u16(item + 32) != 2) return false;
  // A cell count is one less than the probes along its axis: cells of 63, 63 and 15 give 64 x 64 x
  // 16 = 65536 probes, or 7077888 bytes. The counts are widened before the + 1, so the largest
  // 32-bit value does not overflow.
  const std::int32_t cells[3] = {file.i32(item + 48), file.i32(item + 52), file.i32(item + 56)};
  // Checked: cell counts are not negative and every probe lies in the file.
  const std::uint64_t counts[3] = {static_cast<std::uint64_t>(cells[0]) + 1, static_cast<std::uint64_t>(cells[1]) + 1,
                                   static_cast<std::uint64_t>(cells[2]) + 1};
  const std::uint64_t probes = counts[0] * counts[1] * counts[2];
  // Keeps the byte size within 32 bits (at most 39768215 probes), so the cast of the probe count
  // below loses nothing.
  if (probes > 0xFFFFFFFFu / kProbeBytes) return false;

  // The probes in this machine's order (the file itself is shared with
  // other handles and stays as it is).
  std::vector<float> floats(probes * kProbeFloats);
  for (std::uint64_t i = 0; i < floats.size(); ++i) floats[i] = file.f32(item + 156 + 4 * i);
  auto* buffer = ovn::memory::createTagged<ovn::GpuBuffer>(kBufferTag, ovn::memory::getCurrentAllocator());
  if (!buffer) return false;
  if (!buffer->create(static_cast<std::uint32_t>(probes), kProbeBytes, 0, floats.data())) {
    ovn::memory::destroyTagged(buffer);
    return false;
  }
  // Locked only now, so decoding and upload hold up no lookup, and a failure above leaves the old
  // resource in place. releaseResource also clears enabled_, so the owner has to enable the volume
  // again.
  SpinLockScope scope(registryLock);
  releaseResource();
  bufferResource_ = buffer;
  // The placement at 60 is three rows of four floats with the translation last in each: 60 + 12 =
  // 72, then 16 more per row.
  itemTranslation_ = Vector4{file.f32(item + 72), file.f32(item + 88), file.f32(item + 104), 1.0f};
  areaPosition_ = Vector4{itemTranslation_.x, itemTranslation_.y, itemTranslation_.z, 0.0f};
  areaSize_ = Vector4{2.0f * file.f32(item + 36), 2.0f * file.f32(item + 40), 2.0f * file.f32(item + 44), 0.0f};
  probeCountX_ = static_cast<std::uint32_t>(counts[0]);
  probeCountY_ = static_cast<std::uint32_t>(counts[1]);
  probeCountZ_ = static_cast<std::uint32_t>(counts[2]);
  blockIndex_ = blockIndex;
  return true;
}

void SHLightGridData::releaseResource() {
  SpinLockScope scope(registryLock);
  ovn::memory::destroyTagged(bufferResource_);
  areaPosition_ = Vector4{};
  areaSize_ = Vector4{};
  itemTranslation_ = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  probeCountX_ = probeCountY_ = probeCountZ_ = 0;
  blockIndex_ = 0;
  enabled_ = false;
}

void SHLightGridData::load(const char* path, std::int32_t flag) {
  {
    SpinLockScope scope(registryLock);
    // Cleared before the base class lets the old core go, so lookups stop choosing the volume
    // first. The old buffer stays until createResource or releaseResource replaces or frees it.
    enabled_ = false;
  }
  SHLightData::load(path, flag);
}

void SHLightGridData::setEnabled(bool on) {
  // The data is looked at here, on the owner's thread; lookups read the
  // flag alone.
  const bool loaded = getData() != nullptr;
  SpinLockScope scope(registryLock);
  if (loaded) enabled_ = on;
}

bool SHLightGridData::isEnabled() const {
  SpinLockScope scope(registryLock);
  return enabled_;
}

// The lock inside isEnabled ends when it returns, so a reader on another thread holds a ReadScope
// across this call and its use of the buffer.
const ovn::GpuBuffer* SHLightGridData::bufferResource() const { return isEnabled() ? bufferResource_ : nullptr; }

void SHLightGridData::setMatrix(const Matrix4& m) {
  SpinLockScope scope(registryLock);
  Matrix4 placed = m;
  // Enable before placing: a disabled volume stores m as given, without the file's offset. When
  // enabled, an item translation of (1, 2, 3) and an m that only moves by (10, 0, 0) centre the
  // volume on (11, 2, 3).
  if (isEnabled() && bufferResource_) {
    // The grid's item is a 3D grid (createResource refused anything else).
    const Vector4 centre = ovn::math::transform(itemTranslation_, m);
    placed.row[3] = Vector4{centre.x, centre.y, centre.z, 1.0f};
    areaPosition_ = Vector4{centre.x, centre.y, centre.z, 0.0f};
  }
  storeMatrix(placed);
}

// ----------------------------------------------------------- chara variant

SHLightCharaData::~SHLightCharaData() {
  if (charaLightId_ != -1) {
    ovn::thread::ScopedLock lock(SHLightLoader::charaLightMutex());
    if (ovn::CharaLight::instance_) ovn::CharaLight::instance_->unregisterHandle(static_cast<std::uint32_t>(charaLightId_));
    charaLightId_ = -1;
  }
  // With the id back at -1, this only frees the copy.
  releaseResource();
}

bool SHLightCharaData::createResource(std::uint32_t) {
  const std::uint8_t* data = getData();
  if (!isReady() || !data) return false;
  // Every block reaches CharaLight: block 0 only has to exist.
  if (!checkFile(data, getSize(), 0, getPath())) return false;
  const std::uint64_t size = getSize();
  auto* copy = static_cast<std::uint8_t*>(ovn::memory::allocate(size, kCopyTag, kGraphicsHeap));
  if (!copy) return false;
  std::memcpy(copy, data, size);
  // The old copy goes only once the new one is complete, so a failure above keeps it registered.
  // This also unregisters it, and setEnabled must be called again for the new copy.
  releaseResource();
  dataCopy_ = copy;
  dataCopySize_ = size;
  // Comes after the memcpy because data points into the core.
  release(false);
  return true;
}

void SHLightCharaData::releaseResource() {
  if (charaLightId_ != -1) {
    // CharaLight must not keep reading a freed copy.
    ovn::thread::ScopedLock lock(SHLightLoader::charaLightMutex());
    if (ovn::CharaLight::instance_) ovn::CharaLight::instance_->unregisterHandle(static_cast<std::uint32_t>(charaLightId_));
    charaLightId_ = -1;
  }
  ovn::memory::release(dataCopy_);
  dataCopy_ = nullptr;
  dataCopySize_ = 0;
}

void SHLightCharaData::setEnabled(bool on) {
  ovn::CharaLight* light = ovn::CharaLight::instance_;
  if (on) {
    // Registration needs the copy, so createResource comes first. Without the copy or CharaLight
    // nothing changes and the call can be repeated.
    if (charaLightId_ != -1 || !dataCopy_ || !light) return;
    {
      ovn::thread::ScopedLock lock(SHLightLoader::charaLightMutex());
      // 0: refused or full; the object then counts as registered and
      // lights nothing.
      charaLightId_ = static_cast<std::int32_t>(light->registerImage(dataCopy_, dataCopySize_));
    }
    // The inner braces have ended the lock, as setMatrix takes the same mutex. This hands over a
    // placement that was set before registration.
    setMatrix(matrix_);
    return;
  }
  if (charaLightId_ == -1) return;
  {
    ovn::thread::ScopedLock lock(SHLightLoader::charaLightMutex());
    if (light) light->unregisterHandle(static_cast<std::uint32_t>(charaLightId_));
  }
  charaLightId_ = -1;
}

void SHLightCharaData::setMatrix(const Matrix4& m) {
  // With an id of -1 (not registered) or 0 (refused) there is no entry to place, and the matrix is
  // only stored.
  if (charaLightId_ > 0 && !matrixSent_) {
    ovn::thread::ScopedLock lock(SHLightLoader::charaLightMutex());
    if (ovn::CharaLight::instance_) ovn::CharaLight::instance_->setImageTransform(static_cast<std::uint32_t>(charaLightId_), m);
    matrixSent_ = true;
  }
  storeMatrix(m);
}

}  // namespace vask
