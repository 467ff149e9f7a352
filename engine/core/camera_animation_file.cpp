#include "engine/core/camera_animation_file.h"

#include <cstring>
#include <new>

#include "engine/core/byte_order.h"
#include "engine/core/camera_animation.h"
#include "engine/core/memory.h"

namespace ovn::xsca {
namespace {

constexpr std::uint32_t kMagicLittle = 0x40465358;  // "XSF@" read little-endian
constexpr std::uint32_t kMagicBig = 0x58534640;  // "@FSX" read little-endian
constexpr std::uint64_t kHeaderSize = 8;
constexpr std::uint64_t kLabelledHeaderSize = 12;

std::uint32_t load32(const std::uint8_t* p, bool swapped) {
  return swapped ? loadBigEndian32(p) : loadLittleEndian32(p);
}
std::uint16_t load16(const std::uint8_t* p, bool swapped) {
  return swapped ? loadBigEndian16(p) : loadLittleEndian16(p);
}

std::uint64_t roundUp4(std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; }

// Bytes of a chunk's header and label; 0 when they do not fit in chunkSize.
std::uint64_t headerBytes(const std::uint8_t* chunk, std::uint64_t chunkSize, bool swapped) {
  if (!(load16(chunk + 6, swapped) & 1)) return kHeaderSize;
  if (chunkSize < kLabelledHeaderSize) return 0;
  std::uint64_t bytes = kLabelledHeaderSize + roundUp4(load32(chunk + 8, swapped));
  return bytes <= chunkSize ? bytes : 0;
}

}  // namespace

bool ChunkReader::openChunkList(std::uint8_t* data, std::uint64_t size) {
  data_ = data;
  listEnd_ = 0;
  valid_ = false;
  swapped_ = false;
  if (!data || size < 4) return false;
  bool swapped;
  std::uint32_t magic = loadLittleEndian32(data);
  if (magic == kMagicLittle) {
    swapped = false;
  } else if (magic == kMagicBig) {
    swapped = true;
  } else {
    return false;
  }

  // Check the whole list before anything is converted or read: every chunk
  // at least a header long and inside the data, and its label inside the
  // chunk. The list ends at its zero word, or where the data ends (stored
  // files may leave the word out): fewer than four bytes left cannot start
  // a chunk.
  std::uint64_t offset = 4;
  for (;;) {
    if (size - offset < 4) break;
    std::uint64_t chunkSize = load32(data + offset, swapped);
    if (chunkSize == 0) break;
    if (chunkSize < kHeaderSize || chunkSize > size - offset) return false;
    if (headerBytes(data + offset, chunkSize, swapped) == 0) return false;
    offset += chunkSize;
  }
  listEnd_ = offset;

  if (swapped) {
    for (std::uint64_t at = 4; at < listEnd_;) {
      std::uint8_t* chunk = data + at;
      std::uint32_t chunkSize = loadBigEndian32(chunk);
      storeLittleEndian32(chunk, chunkSize);
      storeLittleEndian16(chunk + 4, loadBigEndian16(chunk + 4));
      storeLittleEndian16(chunk + 6, loadBigEndian16(chunk + 6));
      at += chunkSize;
    }
  }
  valid_ = true;
  swapped_ = swapped;
  return true;
}

bool ChunkReader::isChunk(const std::uint8_t* chunk) const {
  return valid_ && chunk && chunk >= data_ + 4 && chunk < data_ + listEnd_;
}

const std::uint8_t* ChunkReader::step(const std::uint8_t* chunk) const {
  const std::uint8_t* next = chunk + loadLittleEndian32(chunk);
  return next < data_ + listEnd_ ? next : nullptr;
}

const std::uint8_t* ChunkReader::rootChunk() const {
  return valid_ && listEnd_ > 4 ? data_ + 4 : nullptr;
}

const std::uint8_t* ChunkReader::firstChildChunk(const std::uint8_t* chunk) const {
  if (!isChunk(chunk)) return nullptr;
  std::uint32_t level = loadLittleEndian16(chunk + 4);
  for (const std::uint8_t* p = step(chunk); p; p = step(p)) {
    std::uint32_t l = loadLittleEndian16(p + 4);
    if (l == level + 1) return p;
    if (l <= level) return nullptr;
  }
  return nullptr;
}

const std::uint8_t* ChunkReader::nextSiblingChunk(const std::uint8_t* chunk) const {
  if (!isChunk(chunk)) return nullptr;
  std::uint32_t level = loadLittleEndian16(chunk + 4);
  for (const std::uint8_t* p = step(chunk); p; p = step(p)) {
    std::uint32_t l = loadLittleEndian16(p + 4);
    if (l == level) return p;
    if (l < level) return nullptr;
  }
  return nullptr;
}

std::uint64_t ChunkReader::countChildChunks(const std::uint8_t* chunk) const {
  if (!isChunk(chunk)) return 0;
  std::uint32_t level = loadLittleEndian16(chunk + 4);
  std::uint64_t count = 0;
  for (const std::uint8_t* p = step(chunk); p; p = step(p)) {
    std::uint32_t l = loadLittleEndian16(p + 4);
    if (l <= level) break;
    if (l == level + 1) ++count;
  }
  return count;
}

const std::uint8_t* ChunkReader::chunkPayload(const std::uint8_t* chunk, std::uint64_t* size) const {
  *size = 0;
  if (!isChunk(chunk)) return nullptr;
  // The list check made sure header and label fit in the chunk.
  // Label lengths keep the file's byte order; only size, level and flags
  // were converted.
  std::uint64_t header = kHeaderSize;
  if (loadLittleEndian16(chunk + 6) & 1) header = kLabelledHeaderSize + roundUp4(readU32(chunk + 8));
  *size = loadLittleEndian32(chunk) - header;
  return chunk + header;
}

std::uint32_t ChunkReader::readU32(const std::uint8_t* p) const { return load32(p, swapped_); }

float ChunkReader::readF32(const std::uint8_t* p) const {
  std::uint32_t bits = readU32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

namespace {

// Where the keys of a curve chunk lie, once checked against the chunk.
struct CurveLayout {
  const std::uint8_t* keys = nullptr;
  std::uint32_t count = 0;
  std::uint64_t step = 0;  // the stride rounded down to a multiple of 4
  bool tangents = false;
};

// False when the curve's header, or its count keys of its stride, do not fit
// in the chunk. A stride below 8 cannot hold a key's time and value.
bool layoutCurve(const ChunkReader& reader, const std::uint8_t* chunk, CurveLayout* out) {
  std::uint64_t size;
  const std::uint8_t* payload = reader.chunkPayload(chunk, &size);
  if (!payload || size < 8) return false;
  CurveLayout layout;
  layout.count = reader.readU32(payload);
  std::uint32_t stride = reader.readU32(payload + 4);
  layout.step = stride & ~std::uint32_t{3};
  layout.tangents = stride > 8;
  layout.keys = payload + 8;
  if (layout.count > 0) {
    std::uint64_t keyBytes = layout.tangents ? 24 : 8;
    if (layout.step < 8) return false;
    if ((layout.count - std::uint64_t{1}) * layout.step + keyBytes > size - 8) return false;
  }
  *out = layout;
  return true;
}

void readCurve(const ChunkReader& reader, const CurveLayout& layout, std::vector<CurveKey>* keys) {
  keys->reserve(layout.count);
  for (std::uint32_t i = 0; i < layout.count; ++i) {
    const std::uint8_t* p = layout.keys + i * layout.step;
    CurveKey key;
    key.time = reader.readF32(p);
    key.value = reader.readF32(p + 4);
    if (layout.tangents) {
      key.inTangentX = reader.readF32(p + 8);
      key.inTangentY = reader.readF32(p + 12);
      key.outTangentX = reader.readF32(p + 16);
      key.outTangentY = reader.readF32(p + 20);
      key.hasTangents = 1;
    }
    keys->push_back(key);
  }
}

// The curve chunks of the thirteen channels of an animation chunk; null for
// a channel whose curve (or channel group) is missing.
void locateCurves(const ChunkReader& reader, const std::uint8_t* animation, const std::uint8_t** curves) {
  for (int c = 0; c < kChannelCount; ++c) curves[c] = nullptr;
  const std::uint8_t* group = reader.firstChildChunk(animation);
  curves[0] = group;
  for (int g = 1; g <= 4 && group; ++g) {
    group = reader.nextSiblingChunk(group);
    const std::uint8_t* curve = reader.firstChildChunk(group);
    for (int j = 0; j < 3 && curve; ++j) {
      curves[3 * g - 2 + j] = curve;
      curve = reader.nextSiblingChunk(curve);
    }
  }
}

// The animation header: name length, name padded to 4, an unread word, then
// frame rate, near clip and far clip. Null when it does not fit.
struct AnimationHeader {
  const std::uint8_t* name = nullptr;
  std::uint64_t nameLength = 0;
  const std::uint8_t* floats = nullptr;
};

bool readAnimationHeader(const ChunkReader& reader, const std::uint8_t* chunk, AnimationHeader* out) {
  std::uint64_t size;
  const std::uint8_t* payload = reader.chunkPayload(chunk, &size);
  if (!payload || size < 4) return false;
  std::uint64_t nameLength = reader.readU32(payload);
  if (nameLength > size - 4) return false;
  std::uint64_t floatsAt = 4 + roundUp4(nameLength) + 4;
  if (floatsAt > size || size - floatsAt < 12) return false;
  out->name = payload + 4;
  out->nameLength = nameLength;
  out->floats = payload + floatsAt;
  return true;
}

}  // namespace
}  // namespace ovn::xsca

namespace ovn {
namespace {
// The names block keeps its element count ahead of the elements.
constexpr std::uint64_t kNameCountBytes = 16;
}  // namespace

using xsca::AnimationHeader;
using xsca::CurveLayout;
using xsca::XSCameraAnimation;

XSCAObject::XSCAObject(std::uint8_t* data, std::uint64_t size) : data_(data) {
  if (!reader_.openChunkList(data, size)) return;
  const std::uint8_t* root = reader_.rootChunk();
  std::uint64_t children = reader_.countChildChunks(root);
  std::uint64_t count = children > 0 ? children - 1 : 0;

  // Each chunk is at least a header long, so count is bounded by the data.
  entries_.reserve(count);
  const std::uint8_t* chunk = reader_.firstChildChunk(root);
  for (std::uint64_t i = 0; i < count; ++i) {
    chunk = reader_.nextSiblingChunk(chunk);
    if (!chunk || !checkAnimation(chunk)) {
      entries_.clear();
      return;
    }
    entries_.push_back({chunk, nullptr});
  }

  valid_ = 1;
  bigEndian_ = reader_.swapped() ? 1 : 0;
  count_ = count;
  if (count_ > 0 && !allocateNames()) {
    // Out of memory: the file reads as holding no animation.
    entries_.clear();
    count_ = 0;
  }
}

bool XSCAObject::checkAnimation(const std::uint8_t* chunk) const {
  AnimationHeader header;
  if (!readAnimationHeader(reader_, chunk, &header)) return false;
  const std::uint8_t* curves[xsca::kChannelCount];
  xsca::locateCurves(reader_, chunk, curves);
  CurveLayout layout;
  for (const std::uint8_t* curve : curves) {
    if (curve && !layoutCurve(reader_, curve, &layout)) return false;
  }
  return true;
}

bool XSCAObject::allocateNames() {
  void* block = memory::allocateFrom(kNameCountBytes + count_ * sizeof(std::string), "xsca::camera name",
                                     memory::getCurrentAllocator());
  if (!block) return false;
  std::memcpy(block, &count_, sizeof count_);
  names_ = reinterpret_cast<std::string*>(static_cast<std::uint8_t*>(block) + kNameCountBytes);
  for (std::uint64_t i = 0; i < count_; ++i) {
    std::string* name = new (names_ + i) std::string();
    AnimationHeader header;
    xsca::readAnimationHeader(reader_, entries_[i].chunk, &header);
    // The name ends at its first zero byte, as a C string copy of it would.
    auto* scratch = static_cast<char*>(
        memory::allocateFrom(header.nameLength + 1, "XscaNameArray", memory::getCurrentAllocator()));
    if (!scratch) continue;
    std::memcpy(scratch, header.name, header.nameLength);
    scratch[header.nameLength] = '\0';
    name->assign(scratch);
    memory::release(scratch);
  }
  return true;
}

XSCAObject::~XSCAObject() {
  for (Entry& entry : entries_) {
    if (entry.animation) {
      entry.animation->~XSCameraAnimation();
      memory::release(entry.animation);
    }
  }
  if (names_) {
    for (std::uint64_t i = 0; i < count_; ++i) names_[i].~basic_string();
    memory::release(reinterpret_cast<std::uint8_t*>(names_) - kNameCountBytes);
  }
}

xsca::XSCameraAnimation* XSCAObject::getAnimation(std::uint64_t index) {
  if (index >= count_) return nullptr;
  Entry& entry = entries_[index];
  if (entry.animation) return entry.animation;

  void* block =
      memory::allocateFrom(sizeof(XSCameraAnimation), "xsca::XSCameraAnimation", memory::getCurrentAllocator());
  if (!block) return nullptr;
  auto* animation = new (block) XSCameraAnimation(names_[index].c_str());

  // The constructor checked the header and every curve of this chunk.
  AnimationHeader header;
  xsca::readAnimationHeader(reader_, entry.chunk, &header);
  animation->frameRate_ = reader_.readF32(header.floats);
  animation->nearClip_ = reader_.readF32(header.floats + 4);
  animation->farClip_ = reader_.readF32(header.floats + 8);

  const std::uint8_t* curves[xsca::kChannelCount];
  xsca::locateCurves(reader_, entry.chunk, curves);
  for (int c = 0; c < xsca::kChannelCount; ++c) {
    CurveLayout layout;
    if (curves[c] && xsca::layoutCurve(reader_, curves[c], &layout)) {
      xsca::readCurve(reader_, layout, &animation->curves_[c]);
    }
  }
  animation->updateTimeRange();
  entry.animation = animation;
  return animation;
}

xsca::XSCameraAnimation* XSCAObject::findBuiltAnimation(std::uint64_t index) const {
  return index < count_ ? entries_[index].animation : nullptr;
}

}  // namespace ovn
