#include "engine/render/light/chara_light.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "engine/core/byte_order.h"

namespace ovn {

namespace m = math;

CharaLight* CharaLight::instance_ = nullptr;

namespace {

// Image layout (offsets from the structure named).
constexpr std::uint64_t kMarker = 4;
constexpr std::uint64_t kVolumeCount = 8;
constexpr std::uint64_t kVolumeOffsets = 12;
constexpr std::uint64_t kVolumeBlockCount = 0x22;
constexpr std::uint64_t kVolumeExtents = 0x24;
constexpr std::uint64_t kVolumeLocalToWorld = 0x30;
constexpr std::uint64_t kVolumeWorldToLocal = 0x60;
constexpr std::uint64_t kVolumeBlockOffsets = 0x90;
constexpr std::uint64_t kBlockKind = 0x20;
constexpr std::uint64_t kBlockExtents = 0x24;
constexpr std::uint64_t kBlockCells = 0x30;
constexpr std::uint64_t kBlockLocalToWorld = 0x3c;
constexpr std::uint64_t kBlockWorldToLocal = 0x6c;
constexpr std::uint64_t kBlockProbes = 0x9c;
constexpr std::uint64_t kProbeBytes = 27 * 4;

constexpr std::uint32_t kMaxEntries = 16;
constexpr std::uint32_t kMaxTakenVolumes = 5;
constexpr std::uint32_t kLastHandle = 0xFFFFFFF0u;
constexpr float kBand0 = 0.2820948f;
constexpr float kAmbientMargin = 0.5f;

// Reads of the image's bytes, in the image's byte order, inside its size.
struct Reader {
  const std::uint8_t* bytes;
  std::uint64_t size;
  bool foreign;

  bool fits(std::uint64_t offset, std::uint64_t count) const { return offset <= size && count <= size - offset; }
  // Native order is this machine's, little-endian; foreign is big-endian.
  std::uint16_t u16(std::uint64_t offset) const {
    return foreign ? loadBigEndian16(bytes + offset) : loadLittleEndian16(bytes + offset);
  }
  std::uint32_t u32(std::uint64_t offset) const {
    return foreign ? loadBigEndian32(bytes + offset) : loadLittleEndian32(bytes + offset);
  }
  float f32(std::uint64_t offset) const {
    const std::uint32_t bits = u32(offset);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
};

// A relative offset is counted from its own word.
bool resolve(const Reader& r, std::uint64_t wordAt, std::uint64_t& out) {
  out = wordAt + r.u32(wordAt);
  return true;
}

std::uint64_t probeCount(std::int32_t kind, std::int32_t nx, std::int32_t ny, std::int32_t nz) {
  const std::uint64_t x = static_cast<std::uint64_t>(nx) + 1;
  const std::uint64_t y = static_cast<std::uint64_t>(ny) + 1;
  const std::uint64_t z = static_cast<std::uint64_t>(nz) + 1;
  if (kind == 1) return x * z;
  if (kind == 2) return x * y * z;
  return 1;
}

struct Range {
  std::uint64_t begin;
  std::uint64_t end;
};

// Every structure of the image, or false when any lies outside the bytes,
// any count is negative or two structures overlap.
bool collectStructures(const Reader& r, std::vector<Range>* structures, std::vector<std::uint64_t>* volumes,
                       std::vector<std::uint64_t>* blocks) {
  if (!r.bytes || !r.fits(0, kVolumeOffsets)) return false;
  const std::uint64_t volumeCount = r.u16(kVolumeCount);
  if (!r.fits(kVolumeOffsets, volumeCount * 4)) return false;
  std::vector<Range> ranges{{0, kVolumeOffsets + volumeCount * 4}};
  for (std::uint64_t v = 0; v < volumeCount; ++v) {
    std::uint64_t volume;
    resolve(r, kVolumeOffsets + v * 4, volume);
    if (!r.fits(volume, kVolumeBlockOffsets)) return false;
    const std::uint64_t blockCount = r.u16(volume + kVolumeBlockCount);
    if (!r.fits(volume + kVolumeBlockOffsets, blockCount * 4)) return false;
    ranges.push_back({volume, volume + kVolumeBlockOffsets + blockCount * 4});
    if (volumes) volumes->push_back(volume);
    for (std::uint64_t b = 0; b < blockCount; ++b) {
      std::uint64_t block;
      resolve(r, volume + kVolumeBlockOffsets + b * 4, block);
      if (!r.fits(block, kBlockProbes)) return false;
      const auto kind = static_cast<std::int16_t>(r.u16(block + kBlockKind));
      const auto nx = static_cast<std::int32_t>(r.u32(block + kBlockCells));
      const auto ny = static_cast<std::int32_t>(r.u32(block + kBlockCells + 4));
      const auto nz = static_cast<std::int32_t>(r.u32(block + kBlockCells + 8));
      if (nx < 0 || ny < 0 || nz < 0) return false;
      const std::uint64_t probes = probeCount(kind, nx, ny, nz);
      // Counts up to 2^31 each: the product stays far below 2^64 / 108 only
      // when it also fits the image, which is what is checked.
      if (probes > r.size / kProbeBytes || !r.fits(block + kBlockProbes, probes * kProbeBytes)) return false;
      ranges.push_back({block, block + kBlockProbes + probes * kProbeBytes});
      if (blocks) blocks->push_back(block);
    }
  }
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].begin < ranges[i - 1].end) return false;
  }
  if (structures) *structures = std::move(ranges);
  return true;
}

void swapWord16(std::uint8_t* p) { storeLittleEndian16(p, loadBigEndian16(p)); }

void swapWords32(std::uint8_t* p, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i, p += 4) storeLittleEndian32(p, loadBigEndian32(p));
}

// Converts every multi-byte field of a validated foreign image in place;
// the structures do not overlap, so each field is converted once.
void convertToNative(std::uint8_t* bytes, std::uint64_t size) {
  const Reader r{bytes, size, true};
  std::vector<std::uint64_t> volumes;
  std::vector<std::uint64_t> blocks;
  collectStructures(r, nullptr, &volumes, &blocks);
  // Block sizes must be read while the fields are still foreign.
  std::vector<std::uint64_t> blockProbes;
  for (std::uint64_t block : blocks) {
    blockProbes.push_back(probeCount(static_cast<std::int16_t>(r.u16(block + kBlockKind)),
                                     static_cast<std::int32_t>(r.u32(block + kBlockCells)),
                                     static_cast<std::int32_t>(r.u32(block + kBlockCells + 4)),
                                     static_cast<std::int32_t>(r.u32(block + kBlockCells + 8))));
  }
  const std::uint64_t volumeCount = r.u16(kVolumeCount);
  std::vector<std::uint64_t> volumeBlocks;
  for (std::uint64_t volume : volumes) volumeBlocks.push_back(r.u16(volume + kVolumeBlockCount));

  swapWord16(bytes + kMarker);
  swapWord16(bytes + 6);
  swapWord16(bytes + kVolumeCount);
  swapWords32(bytes + kVolumeOffsets, volumeCount);
  for (std::size_t v = 0; v < volumes.size(); ++v) {
    std::uint8_t* p = bytes + volumes[v];
    swapWord16(p + 0x20);
    swapWord16(p + kVolumeBlockCount);
    swapWords32(p + kVolumeExtents, 3 + 12 + 12);  // extents and both matrices
    swapWords32(p + kVolumeBlockOffsets, volumeBlocks[v]);
  }
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    std::uint8_t* p = bytes + blocks[b];
    swapWord16(p + kBlockKind);
    swapWords32(p + kBlockExtents, 3 + 3 + 12 + 12);  // extents, cells, both matrices
    swapWords32(p + kBlockProbes, blockProbes[b] * 27);
  }
}

// The marker's high byte is zero in native order.
bool isForeign(const std::uint8_t* bytes) { return (loadLittleEndian16(bytes + kMarker) >> 8) != 0; }

// ---- Reading a validated native image ----

void readMatrix(const Reader& r, std::uint64_t at, float rows[3][4]) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) rows[i][j] = r.f32(at + static_cast<std::uint64_t>(i * 4 + j) * 4);
  }
}

m::Vector4 applyRows(const float rows[3][4], const m::Vector4& p) {
  m::Vector4 out{};
  float* o = &out.x;
  for (int i = 0; i < 3; ++i) o[i] = rows[i][0] * p.x + rows[i][1] * p.y + rows[i][2] * p.z + rows[i][3];
  return out;
}

m::Vector4 readExtents(const Reader& r, std::uint64_t at) {
  return m::Vector4{r.f32(at), r.f32(at + 4), r.f32(at + 8), 0.0f};
}

void addProbe(SHCoefficients& out, const Reader& r, std::uint64_t block, std::uint64_t index, float weight) {
  const std::uint64_t at = block + kBlockProbes + index * kProbeBytes;
  for (int k = 0; k < SHCoefficients::kCount; ++k) {
    const std::uint64_t c = at + static_cast<std::uint64_t>(k) * 12;
    out.c[k] = out.c[k] + m::Vector4{r.f32(c), r.f32(c + 4), r.f32(c + 8), 0.0f} * weight;
  }
}

// The cell and fraction of a coordinate along one grid axis. A half extent
// of 0 holds a single row of probes.
void gridAxis(float local, float extent, std::int32_t cells, bool absoluteFraction, std::int32_t& index,
              float& fraction) {
  if (!(extent > 0.0f) || cells <= 0) {
    index = 0;
    fraction = 0.0f;
    return;
  }
  const float u = (local + extent) / (2.0f * extent);
  const float scaled = static_cast<float>(cells) * u;
  // A placement that gives no number (an infinite extent or a NaN in the
  // matrix) takes the first probe rather than converting NaN to an index.
  if (std::isnan(scaled)) {
    index = 0;
    fraction = 0.0f;
    return;
  }
  index = u < 0.0f ? -1 : static_cast<std::int32_t>(std::min(scaled, 2147483520.0f));
  const float base = absoluteFraction ? std::fabs(scaled) : scaled;
  fraction = std::isfinite(base) ? base - std::floor(base) : 0.0f;
}

std::uint64_t clampIndex(std::int64_t i, std::int32_t cells) {
  return static_cast<std::uint64_t>(std::clamp<std::int64_t>(i, 0, cells));
}

void addBlock(SHCoefficients& out, const Reader& r, std::uint64_t block, const m::Vector4& p, float weight) {
  const auto kind = static_cast<std::int16_t>(r.u16(block + kBlockKind));
  if (kind == 0) {
    addProbe(out, r, block, 0, weight);
    return;
  }
  if (kind != 1 && kind != 2) return;
  float toLocal[3][4];
  readMatrix(r, block + kBlockWorldToLocal, toLocal);
  const m::Vector4 local = applyRows(toLocal, p);
  const m::Vector4 e = readExtents(r, block + kBlockExtents);
  const auto nx = static_cast<std::int32_t>(r.u32(block + kBlockCells));
  const auto ny = static_cast<std::int32_t>(r.u32(block + kBlockCells + 4));
  const auto nz = static_cast<std::int32_t>(r.u32(block + kBlockCells + 8));
  std::int32_t ix, iy = 0, iz;
  float fx, fy = 0.0f, fz;
  gridAxis(local.x, e.x, nx, kind == 2, ix, fx);
  gridAxis(local.z, e.z, nz, kind == 2, iz, fz);
  if (kind == 2) gridAxis(local.y, e.y, ny, true, iy, fy);
  const std::uint64_t rowX = static_cast<std::uint64_t>(nx) + 1;
  const std::uint64_t rowZ = static_cast<std::uint64_t>(nz) + 1;
  const int layers = kind == 2 ? 2 : 1;
  for (int dy = 0; dy < layers; ++dy) {
    const float wy = kind == 2 ? (dy ? fy : 1.0f - fy) : 1.0f;
    const std::uint64_t y = kind == 2 ? clampIndex(std::int64_t{iy} + dy, ny) : 0;
    for (int dz = 0; dz < 2; ++dz) {
      const float wz = dz ? fz : 1.0f - fz;
      const std::uint64_t z = clampIndex(std::int64_t{iz} + dz, nz);
      for (int dx = 0; dx < 2; ++dx) {
        const float wx = dx ? fx : 1.0f - fx;
        const std::uint64_t x = clampIndex(std::int64_t{ix} + dx, nx);
        addProbe(out, r, block, y * rowZ * rowX + z * rowX + x, weight * wx * wy * wz);
      }
    }
  }
}

// Row-vector 4 x 4 form of a stored 3 x 4 placement (its rows are the
// columns), and back.
m::Matrix4 toRowVector(const float rows[3][4]) {
  m::Matrix4 out;
  for (int c = 0; c < 4; ++c) {
    out.row[c] = m::Vector4{rows[0][c], rows[1][c], rows[2][c], c == 3 ? 1.0f : 0.0f};
  }
  return out;
}

void storeRows(std::uint8_t* at, const m::Matrix4& matrix) {
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 4; ++c) {
      const float value = (&matrix.row[c].x)[i];
      std::memcpy(at + (i * 4 + c) * 4, &value, 4);
    }
  }
}

void transformPlacement(std::uint8_t* bytes, std::uint64_t size, std::uint64_t localToWorld, std::uint64_t worldToLocal,
                        const m::Matrix4& transform) {
  const Reader r{bytes, size, false};
  float rows[3][4];
  readMatrix(r, localToWorld, rows);
  const m::Matrix4 placed = m::matrixMultiply(toRowVector(rows), transform);
  storeRows(bytes + localToWorld, placed);
  storeRows(bytes + worldToLocal, m::matrixInverse(placed));
}

class CharaLightImpl final : public CharaLight {
public:
  struct Data {
    virtual ~Data() = default;
    std::uint32_t handle = 0;
    std::uint8_t* image = nullptr;  // not owned
    std::uint64_t size = 0;
  };

  CharaLightImpl() {
    instance_ = this;
    initialize();
  }
  ~CharaLightImpl() override {
    unregisterAll();
    shFromColor(defaultSH_, m::Vector4{1.0f, 1.0f, 1.0f, 0.0f});
    lightPower_ = 1.0f;
    if (instance_ == this) instance_ = nullptr;
  }

  void reset() override { initialize(); }

  void initialize() override {
    std::unique_lock lock(mutex_);
    clearLocked();
    shFromColor(defaultSH_, m::Vector4{1.0f, 1.0f, 1.0f, 0.0f});
    for (m::Vector4& c : defaultSH_.c) c.w = 0.0f;
    lightPower_ = 1.0f;
  }

  void hook() override {}

  std::uint32_t registerImage(void* image, std::uint64_t size) override {
    if (!image) return 0;
    std::unique_lock lock(mutex_);
    removeImageLocked(image);
    auto* bytes = static_cast<std::uint8_t*>(image);
    if (!validateSHLightImage(bytes, size)) return 0;
    if (entryCount_ >= static_cast<std::int32_t>(kMaxEntries)) return 0;
    std::uint32_t handle = lastHandle_;
    do {
      handle = handle + 1 > kLastHandle ? 1 : handle + 1;
    } while (findLocked(handle));
    lastHandle_ = handle;
    if (isForeign(bytes)) convertToNative(bytes, size);
    Data& entry = entries_.emplace_back();
    entry.handle = handle;
    entry.image = bytes;
    entry.size = size;
    ++entryCount_;
    return handle;
  }

  void unregisterImage(const void* image) override {
    std::unique_lock lock(mutex_);
    removeImageLocked(image);
  }

  void unregisterHandle(std::uint32_t handle) override {
    if (handle == 0) return;
    std::unique_lock lock(mutex_);
    const std::size_t before = entries_.size();
    entries_.remove_if([&](const Data& d) { return d.handle == handle; });
    entryCount_ -= static_cast<std::int32_t>(before - entries_.size());
  }

  void unregisterAll() override {
    std::unique_lock lock(mutex_);
    clearLocked();
  }

  void* findImage(std::uint32_t handle) const override {
    std::shared_lock lock(mutex_);
    if (entries_.empty()) return nullptr;
    if (handle == 0) return entries_.front().image;
    const Data* d = findLocked(handle);
    return d ? d->image : nullptr;
  }

  void* findImageByHandle(std::uint32_t handle) const override {
    std::shared_lock lock(mutex_);
    const Data* d = findLocked(handle);
    return d ? d->image : nullptr;
  }

  std::int32_t getImageCount() const override {
    std::shared_lock lock(mutex_);
    return entryCount_;
  }

  bool evaluate(SHCoefficients& out, const m::Vector4& p, float margin) const override {
    std::shared_lock lock(mutex_);
    return evaluateLocked(out, p, margin);
  }

  bool evaluateConstants(m::Vector4* constants, float* luminance, const m::Vector4& p, float margin,
                         float scale) const override {
    if (!constants) return false;
    SHCoefficients sh;
    if (!evaluate(sh, p, margin)) return false;
    shScale(sh, scale);
    shWriteShaderConstants(sh, constants);
    if (luminance) *luminance = shLuminance(sh);
    return true;
  }

  m::Vector4 getAmbientColor(const m::Vector4& p) const override {
    m::Vector4 out{};
    writeAmbientColor(out, p);
    return out;
  }

  bool writeAmbientColor(m::Vector4& out, const m::Vector4& p) const override {
    SHCoefficients sh;
    const bool found = evaluate(sh, p, kAmbientMargin);
    const m::Vector4 band0 = sh.c[0] * kBand0;
    out = m::Vector4{std::min(band0.x, 1.0f), std::min(band0.y, 1.0f), std::min(band0.z, 1.0f), 0.0f};
    return found;
  }

  void setDefaultSH(const SHCoefficients& sh) override {
    std::unique_lock lock(mutex_);
    shCopy(defaultSH_, sh);
  }

  void clampToVolumes(m::Vector4& out, const m::Vector4& p) const override {
    std::shared_lock lock(mutex_);
    if (entries_.empty()) {
      out = p;
      return;
    }
    float best = m::kLargestFloat;
    m::Vector4 nearest = p;
    for (const Data& d : entries_) {
      const Reader r{d.image, d.size, false};
      for (std::uint64_t volume : volumesOf(r)) {
        float rows[3][4];
        readMatrix(r, volume + kVolumeLocalToWorld, rows);
        const m::Vector4 centre{rows[0][3], rows[1][3], rows[2][3], 0.0f};
        const m::Vector4 e = readExtents(r, volume + kVolumeExtents);
        const m::Vector4 clamped{std::clamp(p.x, centre.x - e.x, std::max(centre.x - e.x, centre.x + e.x)),
                                 std::clamp(p.y, centre.y - e.y, std::max(centre.y - e.y, centre.y + e.y)),
                                 std::clamp(p.z, centre.z - e.z, std::max(centre.z - e.z, centre.z + e.z)), 0.0f};
        const m::Vector4 d3 = m::clearW(p - clamped);
        const float distance = m::dot3Scalar(d3, d3);
        if (distance == 0.0f) {
          out = p;
          return;
        }
        if (distance < best) {
          best = distance;
          nearest = clamped;
        }
      }
    }
    out = nearest;
  }

  float getAverageLuminance() const override {
    std::shared_lock lock(mutex_);
    if (entryCount_ != 1) return 0.0f;
    const Data& d = entries_.front();
    const Reader r{d.image, d.size, false};
    const std::vector<std::uint64_t> volumes = volumesOf(r);
    if (volumes.empty()) return 0.0f;
    float sum = 0.0f;
    for (std::uint64_t volume : volumes) {
      if (r.u16(volume + kVolumeBlockCount) == 0) continue;
      SHCoefficients sh{};
      addProbe(sh, r, blockOf(r, volume), 0, 1.0f);
      sum += shLuminance(sh);
    }
    return sum / static_cast<float>(volumes.size());
  }

  void setPower(float power) override {
    std::unique_lock lock(mutex_);
    lightPower_ = power;
  }
  float getPower() const override {
    std::shared_lock lock(mutex_);
    return lightPower_;
  }

  std::int32_t getPreviewSampleCount(std::int32_t level) const override {
    static constexpr std::int32_t kCounts[4] = {16, 64, 256, 1024};
    return level >= 0 && level < 4 ? kCounts[level] : 0;
  }

  std::uint32_t resetAndRegister(void* image, std::uint64_t size) override {
    reset();
    return registerImage(image, size);
  }

  void clear() override { unregisterAll(); }

  void debugDraw(std::int32_t handle) const override {
    const LineDrawer draw = lineDrawer;
    if (!draw) return;
    std::shared_lock lock(mutex_);
    for (const Data& d : entries_) {
      if (handle != -1 && d.handle != static_cast<std::uint32_t>(handle)) continue;
      const Reader r{d.image, d.size, false};
      for (std::uint64_t volume : volumesOf(r)) drawVolume(draw, r, volume);
    }
  }

  void setImageTransform(std::uint32_t handle, const m::Matrix4& transform) override {
    std::unique_lock lock(mutex_);
    const Data* d = findLocked(handle);
    if (!d) return;
    const Reader r{d->image, d->size, false};
    for (std::uint64_t volume : volumesOf(r)) {
      transformPlacement(d->image, d->size, volume + kVolumeLocalToWorld, volume + kVolumeWorldToLocal, transform);
      if (r.u16(volume + kVolumeBlockCount) == 0) continue;
      const std::uint64_t block = blockOf(r, volume);
      transformPlacement(d->image, d->size, block + kBlockLocalToWorld, block + kBlockWorldToLocal, transform);
    }
  }

private:
  static std::vector<std::uint64_t> volumesOf(const Reader& r) {
    std::vector<std::uint64_t> volumes;
    const std::uint64_t count = r.u16(kVolumeCount);
    for (std::uint64_t v = 0; v < count; ++v) volumes.push_back(kVolumeOffsets + v * 4 + r.u32(kVolumeOffsets + v * 4));
    return volumes;
  }

  static std::uint64_t blockOf(const Reader& r, std::uint64_t volume) {
    return volume + kVolumeBlockOffsets + r.u32(volume + kVolumeBlockOffsets);
  }

  bool evaluateLocked(SHCoefficients& out, const m::Vector4& p, float margin) const {
    if (entries_.empty()) {
      shCopy(out, defaultSH_);
      return false;
    }
    out = SHCoefficients{};
    struct Taken {
      const Data* data;
      std::uint64_t volume;
      float weight;
    };
    Taken taken[kMaxTakenVolumes];
    std::uint32_t count = 0;
    float sum = 0.0f;
    for (const Data& d : entries_) {
      const Reader r{d.image, d.size, false};
      const std::uint64_t volumeCount = r.u16(kVolumeCount);
      for (std::uint64_t v = 0; v < volumeCount && count < kMaxTakenVolumes; ++v) {
        const std::uint64_t volume = kVolumeOffsets + v * 4 + r.u32(kVolumeOffsets + v * 4);
        float toLocal[3][4];
        readMatrix(r, volume + kVolumeWorldToLocal, toLocal);
        const m::Vector4 local = applyRows(toLocal, p);
        const m::Vector4 e = readExtents(r, volume + kVolumeExtents);
        float weight = 1.0f;
        bool inside = true;
        for (int axis = 0; axis < 3 && inside; ++axis) {
          const float l = (&local.x)[axis];
          const float reach = (&e.x)[axis] + margin;
          inside = -reach <= l && l <= reach;
          weight *= std::min({reach - l, reach + l, 2.0f * margin});
        }
        if (!inside) continue;
        taken[count++] = Taken{&d, volume, weight};
        sum += weight;
      }
      if (count == kMaxTakenVolumes) break;
    }
    if (count == 0 || !(sum > 0.0f)) {
      shCopy(out, defaultSH_);
      return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      const Reader r{taken[i].data->image, taken[i].data->size, false};
      if (r.u16(taken[i].volume + kVolumeBlockCount) == 0) continue;
      addBlock(out, r, blockOf(r, taken[i].volume), p, taken[i].weight / sum);
    }
    shScale(out, lightPower_);
    return true;
  }

  static void drawVolume(LineDrawer draw, const Reader& r, std::uint64_t volume) {
    float rows[3][4];
    readMatrix(r, volume + kVolumeLocalToWorld, rows);
    const m::Vector4 e = readExtents(r, volume + kVolumeExtents);
    m::Vector4 corners[8];
    for (int i = 0; i < 8; ++i) {
      corners[i] = applyRows(rows, m::Vector4{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z, 1.0f});
    }
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges) draw(corners[edge[0]], corners[edge[1]], 0.0f, 0xFFFFFFFFu);
    if (r.u16(volume + kVolumeBlockCount) == 0) return;
    const std::uint64_t block = blockOf(r, volume);
    if (static_cast<std::int16_t>(r.u16(block + kBlockKind)) != 1) return;
    float blockRows[3][4];
    readMatrix(r, block + kBlockLocalToWorld, blockRows);
    const m::Vector4 be = readExtents(r, block + kBlockExtents);
    const auto nx = static_cast<std::int32_t>(r.u32(block + kBlockCells));
    const auto nz = static_cast<std::int32_t>(r.u32(block + kBlockCells + 8));
    constexpr std::uint32_t kGridColor = 0x8888FFFFu;
    for (std::int32_t i = 0; i <= nx; ++i) {
      const float x = nx > 0 ? -be.x + 2.0f * be.x * static_cast<float>(i) / static_cast<float>(nx) : 0.0f;
      draw(applyRows(blockRows, m::Vector4{x, 0.0f, -be.z, 1.0f}), applyRows(blockRows, m::Vector4{x, 0.0f, be.z, 1.0f}),
           0.0f, kGridColor);
    }
    for (std::int32_t i = 0; i <= nz; ++i) {
      const float z = nz > 0 ? -be.z + 2.0f * be.z * static_cast<float>(i) / static_cast<float>(nz) : 0.0f;
      draw(applyRows(blockRows, m::Vector4{-be.x, 0.0f, z, 1.0f}), applyRows(blockRows, m::Vector4{be.x, 0.0f, z, 1.0f}),
           0.0f, kGridColor);
    }
  }

  const Data* findLocked(std::uint32_t handle) const {
    for (const Data& d : entries_) {
      if (d.handle == handle) return &d;
    }
    return nullptr;
  }

  void removeImageLocked(const void* image) {
    const std::size_t before = entries_.size();
    entries_.remove_if([&](const Data& d) { return d.image == image; });
    entryCount_ -= static_cast<std::int32_t>(before - entries_.size());
  }

  void clearLocked() {
    entries_.clear();
    entryCount_ = 0;
  }

  std::list<Data> entries_;
  std::int32_t entryCount_ = 0;
  std::uint32_t lastHandle_ = 0;
  SHCoefficients defaultSH_{};
  float lightPower_ = 1.0f;
  mutable std::shared_mutex mutex_;
};

CharaLightImpl charaLightInstance;

}  // namespace

CharaLight::LineDrawer CharaLight::lineDrawer = nullptr;

bool validateSHLightImage(const void* image, std::uint64_t size) {
  if (!image || size < kVolumeOffsets) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(image);
  return collectStructures(Reader{bytes, size, isForeign(bytes)}, nullptr, nullptr, nullptr);
}

}  // namespace ovn
