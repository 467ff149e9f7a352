// The device of the stand-in: creation, validation and the shared tables.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <typeinfo>

#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/format.h"

namespace platform::d3d11 {
namespace impl {
namespace {

// Starts at 1 so that 0 stays free: the draw records use id 0 for "nothing bound". The counter has
// to give unique numbers and orders no other memory, so relaxed increments are enough.
std::atomic<std::uint64_t> gNextObjectId{1};

// Largest resource: the runtime's guaranteed limit of 128 MiB.
constexpr std::uint64_t kMaxResourceBytes = 128ull << 20;
// Applied to each state table separately by createState, so 4096 samplers do not stop a blend
// state from being made.
constexpr std::uint32_t kMaxStateObjects = 4096;

// Bits outside these masks make usageRulesHold refuse the description.
constexpr std::uint32_t kKnownBindFlags = 0xFF;
constexpr std::uint32_t kKnownCpuFlags = kCpuAccessRead | kCpuAccessWrite;

// Halves the largest side until it reaches 1, rounding down. For 1024 x 256 that gives 11 levels;
// for a side of 5 it goes 5, 2, 1 and gives 3. The smaller sides do not matter, since layOut holds
// them at 1.
std::uint32_t fullMipCount(std::uint32_t w, std::uint32_t h, std::uint32_t d) {
  std::uint32_t largest = std::max(w, std::max(h, d));
  std::uint32_t count = 1;
  while (largest > 1) {
    largest >>= 1;
    ++count;
  }
  return count;
}

// Compares semantic names without regard to ASCII case. The loop stops at the end of the shorter
// text and the last line then demands that both have ended: "Color" equals "COLOR", while "POS"
// and "POSITION" differ. Neither pointer may be null.
bool sameText(const char* a, const char* b) {
  while (*a != '\0' && *b != '\0') {
    char x = *a++;
    char y = *b++;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return *a == *b;
}

// The family's depth member exists (so depth binding is possible).
bool depthCapable(std::uint32_t format) {
  if (isDepthFormat(format)) return true;
  // A typeless resource can be bound for depth through a view that names the depth format, so
  // these families count as capable although they are not depth formats themselves.
  return format == kFormatR32G8X24Typeless || format == kFormatR32Typeless || format == kFormatR24G8Typeless ||
         format == kFormatR16Typeless;
}

// Checks the usage, CPU-access and bind-flag rules shared by all resources.
bool usageRulesHold(std::uint32_t usage, std::uint32_t bindFlags, std::uint32_t cpuAccessFlags, bool hasInit) {
  if (usage > kUsageStaging) return false;
  // Unknown bits are refused before the switch, so the exact comparisons below deal with known
  // flags alone.
  if ((bindFlags & ~kKnownBindFlags) != 0 || (cpuAccessFlags & ~kKnownCpuFlags) != 0) return false;
  const std::uint32_t outputBinds = kBindRenderTarget | kBindDepthStencil | kBindUnorderedAccess | kBindStreamOutput;
  switch (usage) {
    case kUsageDefault:
      return cpuAccessFlags == 0;
    case kUsageImmutable:
      // Nothing can write an immutable resource after creation, so it needs its contents now and
      // may not be bound as an output.
      return hasInit && cpuAccessFlags == 0 && (bindFlags & outputBinds) == 0;
    case kUsageDynamic:
      // Dynamic memory is written by the CPU and read by the GPU: write access has to be the sole
      // CPU flag, and output bindings are excluded.
      return cpuAccessFlags == kCpuAccessWrite && (bindFlags & outputBinds) == 0;
    case kUsageStaging:
      // A staging resource cannot be bound to the pipeline, and without CPU access it would have
      // no use, so at least one access flag is required.
      return bindFlags == 0 && cpuAccessFlags != 0;
    default:
      return false;
  }
}

// Checks the description alone and allocates nothing, which lets createBuffer answer a
// validate-only call from it.
Result validateBuffer(const BufferDesc& d, bool hasInit) {
  if (d.byteWidth == 0 || d.byteWidth > kMaxResourceBytes) return kInvalidArg;
  if (!usageRulesHold(d.usage, d.bindFlags, d.cpuAccessFlags, hasInit)) return kInvalidArg;
  if ((d.bindFlags & kBindDepthStencil) != 0) return kInvalidArg;
  const std::uint32_t knownMisc = kMiscShared | kMiscDrawIndirectArgs | kMiscBufferAllowRawViews |
                                  kMiscBufferStructured;
  if ((d.miscFlags & ~knownMisc) != 0) return kInvalidArg;
  if ((d.bindFlags & kBindConstantBuffer) != 0) {
    // A constant buffer cannot share its memory with another kind of binding, so the flag has to
    // stand alone.
    if (d.bindFlags != kBindConstantBuffer) return kInvalidArg;
    // Constant buffers are made of 16-byte registers: 64 bytes pass, 72 do not.
    if (d.byteWidth % 16 != 0 || d.byteWidth > kMaxConstantBufferBytes) return kInvalidArg;
    if ((d.miscFlags & (kMiscBufferStructured | kMiscBufferAllowRawViews)) != 0) return kInvalidArg;
  }
  const bool structured = (d.miscFlags & kMiscBufferStructured) != 0;
  if (structured) {
    if ((d.miscFlags & kMiscBufferAllowRawViews) != 0) return kInvalidArg;
    // The stride must be a multiple of 4 between 4 and 2048. The zero test comes first because the
    // next check divides by the stride.
    if (d.structureByteStride == 0 || d.structureByteStride % 4 != 0 || d.structureByteStride > 2048) {
      return kInvalidArg;
    }
    // The buffer must hold a whole number of structures, so that a view made without a
    // description, which divides the width by the stride, covers all of it.
    if (d.byteWidth % d.structureByteStride != 0) return kInvalidArg;
    if ((d.bindFlags & (kBindVertexBuffer | kBindIndexBuffer | kBindConstantBuffer | kBindStreamOutput |
                        kBindRenderTarget)) != 0) {
      return kInvalidArg;
    }
  }
  // Raw access happens through shader-resource or unordered-access views, so allowing it without
  // either binding is refused.
  if ((d.miscFlags & kMiscBufferAllowRawViews) != 0 &&
      (d.bindFlags & (kBindShaderResource | kBindUnorderedAccess)) == 0) {
    return kInvalidArg;
  }
  return kOk;
}

// Works on a core already filled by fillCore, so a requested mip count of 0 has been replaced by
// the full chain. It has to pass before layOut, whose arithmetic relies on the size limits checked
// here.
Result validateTexture(const ResourceCore& c, bool hasInit) {
  if (!isResourceFormat(c.format)) return kInvalidArg;
  if (c.width == 0 || c.height == 0 || c.depth == 0 || c.arraySize == 0) return kInvalidArg;
  switch (c.dimension) {
    case kResourceDimensionTexture1D:
      if (c.width > 16384 || c.arraySize > 2048) return kInvalidArg;
      if (isBlockCompressed(c.format)) return kInvalidArg;
      break;
    case kResourceDimensionTexture2D:
      if (c.width > 16384 || c.height > 16384 || c.arraySize > 2048) return kInvalidArg;
      break;
    case kResourceDimensionTexture3D:
      if (c.width > 2048 || c.height > 2048 || c.depth > 2048) return kInvalidArg;
      break;
    default:
      return kInvalidArg;
  }
  // More levels than the full chain would repeat the 1 x 1 level; 256 x 64 allows at most 9.
  if (c.mipLevels == 0 || c.mipLevels > fullMipCount(c.width, c.height, c.depth)) return kInvalidArg;
  if (!usageRulesHold(c.usage, c.bindFlags, c.cpuAccessFlags, hasInit)) return kInvalidArg;
  if ((c.bindFlags & (kBindVertexBuffer | kBindIndexBuffer | kBindConstantBuffer | kBindStreamOutput)) != 0) {
    return kInvalidArg;
  }
  if ((c.miscFlags & ~(kMiscGenerateMips | kMiscShared | kMiscTextureCube)) != 0) return kInvalidArg;
  if (isBlockCompressed(c.format)) {
    // Compressed formats store blocks of 4 x 4 texels, so the top level has to consist of whole
    // blocks. Smaller mips may still end in a partial one.
    if (c.width % 4 != 0 || c.height % 4 != 0) return kInvalidArg;
    if ((c.bindFlags & (kBindRenderTarget | kBindDepthStencil | kBindUnorderedAccess)) != 0) return kInvalidArg;
  }
  if ((c.bindFlags & kBindDepthStencil) != 0) {
    if (!depthCapable(c.format) || c.dimension == kResourceDimensionTexture3D) return kInvalidArg;
    // A depth target cannot also be a colour target or be written through unordered access.
    if ((c.bindFlags & (kBindRenderTarget | kBindUnorderedAccess)) != 0) return kInvalidArg;
  }
  if (isDepthFormat(c.format)) {
    // A typed depth format can only be a depth target (or a staging copy).
    if ((c.bindFlags & ~kBindDepthStencil) != 0) return kInvalidArg;
    if (c.usage != kUsageStaging && (c.bindFlags & kBindDepthStencil) == 0) return kInvalidArg;
  }
  // Generating mips reads one level and renders into the next, so both bindings are needed; the
  // comparison with the full mask refuses a texture that has just one of them.
  if ((c.miscFlags & kMiscGenerateMips) != 0 &&
      (c.bindFlags & (kBindRenderTarget | kBindShaderResource)) != (kBindRenderTarget | kBindShaderResource)) {
    return kInvalidArg;
  }
  // A dynamic texture is limited to a single subresource.
  if (c.usage == kUsageDynamic && (c.mipLevels != 1 || c.arraySize != 1)) return kInvalidArg;
  if ((c.miscFlags & kMiscTextureCube) != 0) {
    // The faces of a cube are six consecutive square slices, so 6 or 12 slices pass and 8 do not.
    if (c.dimension != kResourceDimensionTexture2D || c.arraySize % 6 != 0 || c.width != c.height) {
      return kInvalidArg;
    }
  }
  const std::uint32_t samples = c.sampleDesc.count;
  if (samples != 1 && samples != 2 && samples != 4 && samples != 8) return kInvalidArg;
  if (c.sampleDesc.quality != 0) return kInvalidArg;
  // Multisampled textures are default-usage 2D textures with a single level, without unordered
  // access and not cubes.
  if (samples > 1) {
    if (c.dimension != kResourceDimensionTexture2D || c.mipLevels != 1 || c.usage != kUsageDefault ||
        (c.bindFlags & kBindUnorderedAccess) != 0 || (c.miscFlags & kMiscTextureCube) != 0) {
      return kInvalidArg;
    }
  }
  return kOk;
}

// Copies initial contents into the new block, row by row with the caller's
// pitches. False when a pitch is too small or a pointer missing.
bool copyInitialData(ResourceCore& c, const SubresourceData* init) {
  // Every byte is about to be replaced, so rewrite is used: it keeps nothing of the old contents.
  // It also raises the version, after which the zero pattern noted by allocate no longer describes
  // this core.
  std::uint8_t* dst = c.rewrite();
  for (std::uint32_t i = 0; i < c.subresourceCount(); ++i) {
    const SubresourceLayout& l = c.layouts[i];
    const SubresourceData& src = init[i];
    if (src.sysMem == nullptr) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(src.sysMem);
    if (c.dimension == kResourceDimensionBuffer) {
      // A buffer is one run of bytes, so the caller's pitches are not looked at.
      std::memcpy(dst + l.offset, bytes, l.bytes);
      continue;
    }
    const bool is2D = c.dimension != kResourceDimensionTexture1D;
    // The pitch matters from the second row on, so a texture with a single row may leave it 0. A
    // smaller pitch than the packed row would make the rows overlap in the source.
    if (is2D && l.rows > 1 && src.sysMemPitch < l.rowPitch) return false;
    // Likewise, the slice pitch counts from the second depth slice on and must span all rows of a
    // slice. The product is formed in 64 bits because two 32-bit factors can exceed 32.
    if (c.dimension == kResourceDimensionTexture3D && l.depth > 1 &&
        static_cast<std::uint64_t>(src.sysMemSlicePitch) < static_cast<std::uint64_t>(src.sysMemPitch) * l.rows) {
      return false;
    }
    for (std::uint32_t z = 0; z < l.depth; ++z) {
      for (std::uint32_t y = 0; y < l.rows; ++y) {
        // Source offsets use the caller's pitches and target offsets the packed ones. With a
        // packed row of 16 bytes and a source pitch of 32, row 2 is read at byte 64 and written at
        // byte 32 of its subresource.
        const std::uint64_t from = static_cast<std::uint64_t>(z) * src.sysMemSlicePitch +
                                   static_cast<std::uint64_t>(y) * src.sysMemPitch;
        const std::uint64_t to = l.offset + static_cast<std::uint64_t>(z) * l.depthPitch +
                                 static_cast<std::uint64_t>(y) * l.rowPitch;
        std::memcpy(dst + to, bytes + from, l.rowPitch);
      }
    }
  }
  return true;
}

// Masks off bits 7 and 8, which choose the comparison, minimum or maximum form of a filter, and
// checks the base that is left. 0x95, for instance, reduces to 0x15 and is accepted.
bool validFilter(std::uint32_t filter) {
  const std::uint32_t base = filter & ~0x180u;
  switch (base) {
    case 0x0: case 0x1: case 0x4: case 0x5: case 0x10: case 0x11: case 0x14: case 0x15: case 0x55:
      return true;
    default:
      return false;
  }
}

// The numbering has a gap: 12 and 13 are not blend factors.
bool validBlend(std::uint32_t b) { return (b >= 1 && b <= 11) || (b >= 14 && b <= 19); }
// Factors taken from a colour rather than an alpha value. They are legal for the colour channels,
// but validBlendDesc refuses them in the alpha equation.
bool colorBlend(std::uint32_t b) { return b == 3 || b == 4 || b == 9 || b == 10 || b == 16 || b == 17; }
bool validComparison(std::uint32_t f) { return f >= 1 && f <= 8; }
bool validStencilOp(const DepthStencilOpDesc& o) {
  auto op = [](std::uint32_t v) { return v >= 1 && v <= 8; };
  return op(o.stencilFailOp) && op(o.stencilDepthFailOp) && op(o.stencilPassOp) && validComparison(o.stencilFunc);
}

bool validSampler(const SamplerDesc& d) {
  if (!validFilter(d.filter)) return false;
  auto address = [](std::uint32_t a) { return a >= 1 && a <= 5; };
  if (!address(d.addressU) || !address(d.addressV) || !address(d.addressW)) return false;
  // A comparison with NaN is false, so the range tests would let it through; it needs a test of
  // its own. The same holds for the other floats here.
  if (std::isnan(d.mipLodBias) || d.mipLodBias < -16.0f || d.mipLodBias > 15.99f) return false;
  // The upper limit applies to all filters, the lower one just to the anisotropic filter: a point
  // sampler may leave maxAnisotropy at 0.
  if (d.maxAnisotropy > 16 || ((d.filter & ~0x180u) == 0x55 && d.maxAnisotropy < 1)) return false;
  if (!validComparison(d.comparisonFunc)) return false;
  if (std::isnan(d.minLod) || std::isnan(d.maxLod)) return false;
  for (float c : d.borderColor) {
    if (std::isnan(c)) return false;
  }
  return true;
}

bool validBlendDesc(const BlendDesc& d) {
  // With independent blending off, target 0 speaks for all targets. The others are not checked,
  // and createBlendState overwrites them before the description is stored.
  const std::uint32_t used = d.independentBlendEnable ? kMaxRenderTargets : 1;
  for (std::uint32_t i = 0; i < used; ++i) {
    const RenderTargetBlendDesc& t = d.renderTarget[i];
    if (t.renderTargetWriteMask > 15) return false;
    // The write mask counts even without blending and has been checked by now; factors and
    // operations of a disabled target have no effect and may hold other values.
    if (!t.blendEnable) continue;
    if (!validBlend(t.srcBlend) || !validBlend(t.destBlend) || !validBlend(t.srcBlendAlpha) ||
        !validBlend(t.destBlendAlpha)) {
      return false;
    }
    if (colorBlend(t.srcBlendAlpha) || colorBlend(t.destBlendAlpha)) return false;
    if (t.blendOp < 1 || t.blendOp > 5 || t.blendOpAlpha < 1 || t.blendOpAlpha > 5) return false;
  }
  return true;
}

// The two floats may take any value except NaN, which would also keep two equal descriptions from
// comparing equal in createState.
bool validRasterizer(const RasterizerDesc& d) {
  return (d.fillMode == kFillWireframe || d.fillMode == kFillSolid) && d.cullMode >= 1 && d.cullMode <= 3 &&
         !std::isnan(d.depthBiasClamp) && !std::isnan(d.slopeScaledDepthBias);
}

bool validDepthStencil(const DepthStencilDesc& d) {
  return d.depthWriteMask <= 1 && validComparison(d.depthFunc) && validStencilOp(d.frontFace) &&
         validStencilOp(d.backFace);
}

// Texture view dimension checks shared by the view kinds: the mip range and
// the slice range against the resource.
bool rangeFits(std::uint64_t first, std::uint64_t count, std::uint64_t total) {
  // The parameters are 64 bits wide so that 32-bit arguments cannot wrap: first 0xFFFFFFFF with
  // count 2 gives 4,294,967,297 and is refused, where a 32-bit sum would give 1. An empty range is
  // refused as well.
  return count >= 1 && first + count <= total;
}

}  // namespace

// ---------------------------------------------------------------------------
// Object bases.

ObjectBase::ObjectBase() : id_(gNextObjectId.fetch_add(1, std::memory_order_relaxed)) {}

// Adds to the internal count, which keeps the device's memory alive, and not to the public count
// that addRef and release report.
void retainDevice(DeviceImpl* device) { device->retainInternal(); }
// The resources table holds plain pointers to cores, so an entry must be gone before its core is
// freed.
void forgetResource(DeviceImpl* device, std::uint64_t id) {
  std::lock_guard<std::mutex> lock(device->tablesMutex);
  device->resources.erase(id);
}
void releaseDevice(DeviceImpl* device) { device->releaseInternal(); }
void childCreated(DeviceImpl* device) { device->noteChildCreated(); }
void childDestroyed(DeviceImpl* device) { device->noteChildDestroyed(); }
Device* publicDevice(DeviceImpl* device) { return device; }

// Answers null for a Device that is not this implementation, besides a null argument.
DeviceImpl* deviceOf(Device* device) { return device == nullptr ? nullptr : dynamic_cast<DeviceImpl*>(device); }

// Hashes eight bytes at a time and then the rest. The size goes into the starting value, so runs
// of equal bytes with different lengths start apart. Words are read in the machine's byte order,
// so the values are meant for comparison within one kind of machine.
std::uint64_t hashOf(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
  const auto mix = [&h](std::uint64_t word) {
    h ^= word;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  };
  for (; size >= 8; size -= 8, p += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    mix(word);
  }
  if (size != 0) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, size);
    // At most 7 bytes are left, so the top byte of the word is free to hold their number. That
    // keeps a short tail apart from the same tail followed by zero bytes.
    mix(word ^ (static_cast<std::uint64_t>(size) << 56));
  }
  h ^= h >> 29;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 32;
  return h == 0 ? 1 : h;  // 0 means "not hashed" in the records
}

// Swaps in a new block without copying, so the old contents are lost to this core. With
// overwritten set, the block may be a kept one with stale bytes, and the caller must write all of
// it. On failure the old block stays in place.
bool ResourceCore::fresh(bool overwritten) {
  SharedBytes* block = overwritten ? SharedBytes::reuse(totalBytes) : SharedBytes::create(totalBytes);
  if (block == nullptr) return false;
  bytes_.reset(block);
  return true;
}

bool ResourceCore::allocate() {
  if (!fresh()) return false;
  // A texture's new bytes are zero: every texel holds the zero pattern
  // until the first writer (initial data included).
  const std::uint32_t texelBytes = dimension == kResourceDimensionBuffer || isBlockCompressed(format) ? 0 : bitsPerPixel(format) / 8u;
  // A pattern has to consist of whole bytes and fit the pattern's storage. Buffers and compressed
  // formats arrive with texelBytes 0 and get none; a 32-bit format gets a 4-byte pattern.
  if (texelBytes != 0 && texelBytes <= sizeof clear_.value && bitsPerPixel(format) % 8u == 0) {
    clear_ = codec::TexelPattern{};
    clear_.bytes = texelBytes;
    std::fill(clear_.mask, clear_.mask + texelBytes, std::uint8_t{0xFF});
    // The pattern describes the contents for as long as this equals version_, so the next write
    // ends it without having to touch it.
    patternVersion_ = version_;
    // Gives the new texture the signature of an equal clear, so it matches a texture with the same
    // texel size that was cleared to zero.
    sign(clearSignature(clear_));
  }
  return true;
}

// The copy step of copy-on-write: ensures that this core alone owns its block before a write.
// False means that memory was short and the block is still shared.
bool ResourceCore::unshare(RasterPool* pool) {
  if (!bytes_->shared()) return true;
  // Every byte is copied over: a kept block serves.
  SharedBytes* block = SharedBytes::reuse(totalBytes);
  if (block == nullptr) {
    // The caller may write over the shared bytes all the same.
    bytes_->breakSeal();
    return false;
  }
  // The copy comes before the reset, which gives up this core's hold on the old block.
  copyBytes(pool, block->data(), bytes_->data(), totalBytes);
  bytes_.reset(block);
  return true;
}

// Turns the clear held back by clearWhole into bytes. version_ stays as it is, since clearWhole
// already counted the clear as a change of the contents.
void ResourceCore::writePendingClear(RasterPool* pool) {
  clearPending_ = false;
  // Once written into the bytes, a clear is no longer taken for the
  // contents: the battle's result picture drew a held clear where its
  // bytes had changed since (up to 6 levels over its ground).
  patternVersion_ = 0;
  // A clear of every bit leaves nothing of shared bytes (a kept draw's
  // source, a list's block): other bytes take it without a copy (a kept
  // block, whatever it held: the clear covers every byte of the packed
  // subresources). Short of memory for them or a copy, the clear is written
  // over shared bytes: their other owners are the ones to lose.
  // Slices whose clear a draw took hold what it drew: they are kept.
  bool whole = clearLeft_ == everySubresource();
  for (std::uint32_t b = 0; b < clear_.bytes; ++b) whole = whole && clear_.mask[b] == 0xFF;
  // The order of the tests matters. A partial clear goes to unshare, because the old bytes must
  // survive; an unshared block makes unshare return at once; a whole clear of a shared block takes
  // new bytes without a copy and falls back to unshare if there are none.
  if (!whole || !bytes_->shared() || !fresh(true)) unshare(pool);
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    // clearLeft_ has 64 bits, one for each of the first 64 subresources; those beyond have no bit
    // and are filled in any case.
    if (i < 64 && (clearLeft_ & (std::uint64_t{1} << i)) == 0) continue;
    const SubresourceLayout& l = layouts[i];
    // The subresource is packed without gaps, so one run of width * height * depth texels covers
    // it.
    fillTexels(pool, bytes_->data() + l.offset, static_cast<std::uint64_t>(l.width) * l.height * l.depth, clear_);
  }
  clearLeft_ = 0;
}

void ResourceCore::runPending() {
  // Taken first: the work reads its sources, never this core, and runs once.
  const std::shared_ptr<PendingContents> work = std::move(pending_);
  work->run();
}

// For contents about to be replaced: the deferred work is told that it was dropped instead of
// being run.
void ResourceCore::dropPending() {
  if (!pending_) return;
  // The last holder frees the work, and with it its reference to the bytes,
  // before anyone asks whether they are shared.
  const std::shared_ptr<PendingContents> work = std::move(pending_);
  work->dropped();
}

// Settles whatever was held back, so the bytes returned are the contents. The pointer holds until
// this core changes its block, for example in the next write or rewrite.
const std::uint8_t* ResourceCore::read() {
  if (pending_) runPending();
  if (clearPending_) writePendingClear();
  return bytes_->data();
}

// For partial writes: the present contents are settled and kept, and other owners of the block
// keep theirs. A caller that replaces every byte should use rewrite, which avoids the copy.
std::uint8_t* ResourceCore::write(RasterPool* pool) {
  if (pending_) runPending();
  if (clearPending_) writePendingClear(pool);
  unshare(pool);  // as in writePendingClear when memory is short
  // Caches and signatures are compared by version, so this one increment outdates the hash, the
  // part hash, the pattern and the signature together.
  ++version_;
  return bytes_->data();
}

// Leaves out unshare, so the bytes go into the block that its other owners see too. With work or a
// clear waiting, it takes the ordinary path through write instead.
std::uint8_t* ResourceCore::writeBesideReaders() {
  if (pending_ || clearPending_) return write();
  ++version_;
  return bytes_->data();
}

// For callers that replace the contents: deferred work and a waiting clear are discarded rather
// than carried out. The parameter passes on to fresh whether stale bytes will do.
std::uint8_t* ResourceCore::rewrite(bool overwritten) {
  dropPending();
  clearPending_ = false;
  // Kept, and written over, when memory is short.
  if (bytes_->shared() && !fresh(overwritten)) bytes_->breakSeal();
  ++version_;
  return bytes_->data();
}

// Says whether a single slice's clear can be handed to a draw. The limit of 64 comes from the bit
// mask, and the range tests stand before the shift so that it stays below 64. With one mip level,
// subresource and slice are the same number.
bool ResourceCore::clearTakeable(std::uint32_t subresource) const {
  return clearPending_ && !pending_ && dimension == kResourceDimensionTexture2D && mipLevels == 1 &&
         layouts.size() <= 64 && subresource < layouts.size() && (clearLeft_ & (std::uint64_t{1} << subresource)) != 0;
}

// Writes one slice while the clears of other slices keep waiting. That works just for a slice
// whose own clear was taken earlier; in the other cases write settles the whole resource first.
std::uint8_t* ResourceCore::writeSubresource(std::uint32_t subresource, RasterPool* pool) {
  if (pending_ || !clearPending_ || layouts.size() > 64 || subresource >= layouts.size() ||
      (clearLeft_ & (std::uint64_t{1} << subresource)) != 0) {
    return write(pool);
  }
  // The waiting clears are not written here, so the bytes of the other slices may still be older
  // than their contents. Their bits in clearLeft_ record that.
  unshare(pool);
  ++version_;
  return bytes_->data();
}

// Hands one slice's clear to the caller, who receives the pattern and the raw bytes and from then
// on has to produce that slice's contents. The slice is not filled here.
bool ResourceCore::takeClear(codec::TexelPattern* pattern, std::uint8_t** bytes, std::uint32_t subresource) {
  if (!clearTakeable(subresource)) return false;
  *pattern = clear_;
  // Fresh bytes (whatever they hold) serve only while no slice holds what
  // a draw wrote after taking its clear.
  bool whole = clearLeft_ == everySubresource();
  // With four slices waiting the mask is 1111 in binary; taking slice 2 leaves 1011 and the clear
  // pending. When the last bit goes, nothing is pending any more. This must follow the comparison
  // above, which asks whether all slices were still waiting.
  clearLeft_ &= ~(std::uint64_t{1} << subresource);
  clearPending_ = clearLeft_ != 0;
  // One pattern no longer describes the whole resource once the caller draws into a slice.
  patternVersion_ = 0;
  for (std::uint32_t b = 0; b < clear_.bytes; ++b) whole = whole && clear_.mask[b] == 0xFF;
  if (!whole || !bytes_->shared() || !fresh(true)) unshare();
  ++version_;
  *bytes = bytes_->data();
  return true;
}

void ResourceCore::adopt(SharedBytes* block) {
  // Taken first, because the block may be one that this core or its deferred work holds: dropping
  // those references before adding the new one could free it.
  block->addRef();
  dropPending();
  bytes_.reset(block);
  clearPending_ = false;
  ++version_;
}

// The work is kept until someone needs the bytes: read and write run it, while rewrite, adopt and
// clearWhole drop it.
void ResourceCore::defer(std::shared_ptr<PendingContents> work) { pending_ = std::move(work); }

// Makes this core a second holder of the source's bytes, with the same shape and the same deferred
// work, and copies no contents. Usage and bind flags are not taken over.
void ResourceCore::holdContentsOf(const ResourceCore& source) {
  dimension = source.dimension;
  format = source.format;
  width = source.width;
  height = source.height;
  depth = source.depth;
  mipLevels = source.mipLevels;
  arraySize = source.arraySize;
  layouts = source.layouts;
  totalBytes = source.totalBytes;
  // The reference is added before reset takes the pointer over, since reset expects one that it
  // may keep.
  source.bytes_->addRef();
  bytes_.reset(source.bytes_.get());
  pending_ = source.pending_;
  ++version_;
}

// Records a clear instead of writing it. The bytes follow when they are needed, or not at all if
// the contents are replaced first or a draw takes the clear.
void ResourceCore::clearWhole(const codec::TexelPattern& pattern) {
  bool whole = pattern.bytes != 0;
  for (std::uint32_t b = 0; b < pattern.bytes; ++b) whole = whole && pattern.mask[b] == 0xFF;
  // A clear of some bits keeps the others.
  const std::uint64_t made =
      whole ? clearSignature(pattern) : SignatureMix(0x6D61736B).add(signature()).add(clearSignature(pattern)).value();
  dropPending();
  clear_ = pattern;
  clearPending_ = true;
  // All subresources wait for the clear again, including those whose earlier clear was taken.
  clearLeft_ = everySubresource();
  // Raises the version and ties the pattern to it in one step. The signature above had to be
  // formed earlier, as signature() answers for the current version.
  patternVersion_ = ++version_;
  sign(made);
}

// Tries the cheapest way first: repeat a clear that the source still holds, then share its block,
// and copy bytes last. In each case the source's signature is carried over, so both resources
// count as equal without a comparison. totalBytes of this core are copied, so the source must hold
// at least as many.
void ResourceCore::copyFrom(ResourceCore& source, RasterPool* pool) {
  const codec::TexelPattern* held = source.heldPattern();
  const std::uint64_t made = source.signature();
  if (held != nullptr) {
    clearWhole(*held);
    sign(made);
    return;
  }
  // Every byte is replaced: neither a clear waiting here nor bytes shared
  // with a list need writing first.
  const std::uint8_t* bytes = source.read();
  // Where both lay their bytes out alike and no mapper writes into either,
  // the copy shares the source's block: the first writer of either copies
  // it then (unshare), and one that replaces it whole (a clear, a kept
  // draw, a discard) never does. A depth buffer copied for reading each
  // frame and cleared in the next costs no copy at all.
  const auto mappedAny = [](const ResourceCore& c) {
    // mapped has one entry per subresource with its map type, 0 for not mapped.
    return std::any_of(c.mapped.begin(), c.mapped.end(), [](std::uint8_t type) { return type != 0; });
  };
  // A mapper holds a plain pointer and writes without going through write, so sharing a block with
  // a mapped resource would change both.
  if (source.block() != nullptr && source.block()->size() == totalBytes && sameLayouts(source) && !mappedAny(*this) &&
      !mappedAny(source)) {
    adopt(source.block());
    sign(made);
    return;
  }
  // All bytes follow from the source, so a block with stale contents will do.
  copyBytes(pool, rewrite(true), bytes, totalBytes);
  // Comes after rewrite, which raises the version and so would outdate a signature given before.
  sign(made);
}

// Compares positions as well as sizes, because a shared block is read with each core's own
// offsets. Formats are not compared.
bool ResourceCore::sameLayouts(const ResourceCore& other) const {
  if (layouts.size() != other.layouts.size() || totalBytes != other.totalBytes) return false;
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const SubresourceLayout& a = layouts[i];
    const SubresourceLayout& b = other.layouts[i];
    if (a.offset != b.offset || a.width != b.width || a.height != b.height || a.depth != b.depth ||
        a.rowPitch != b.rowPitch || a.rows != b.rows || a.depthPitch != b.depthPitch || a.bytes != b.bytes) {
      return false;
    }
  }
  return true;
}

// Hashes once per version, so repeated draws with an unchanged resource reuse the value. The
// version is noted after read, which may have run deferred work first.
std::uint64_t ResourceCore::contentHash() {
  if (hashVersion_ != version_) {
    hash_ = hashOf(read(), totalBytes);
    hashVersion_ = version_;
  }
  return hash_;
}

// Hashes the bytes from first up to but not including end, which may not exceed totalBytes. One
// range is remembered: asking for two ranges in turn hashes anew each time.
std::uint64_t ResourceCore::partHash(std::uint64_t first, std::uint64_t end) {
  const std::uint8_t* bytes = read();
  if (partVersion_ != version_ || partFirst_ != first || partEnd_ != end) {
    partHash_ = hashOf(bytes + first, end - first);
    partVersion_ = version_;
    partFirst_ = first;
    partEnd_ = end;
  }
  return partHash_;
}

namespace {
// Gives a number to contents that are not hashed. No two calls get the same one, so such contents
// match just where a signature was carried over.
std::atomic<std::uint64_t> gNextSignature{1};
}  // namespace

// Equal signatures stand for equal contents. Small, settled resources get theirs from the bytes,
// so two made separately can agree. Large ones, and those with work or a clear waiting, get a new
// number, which avoids reading them. The two ways start from different seeds, which keeps them
// apart.
std::uint64_t ResourceCore::signature() {
  if (signedVersion_ == version_) return signature_;
  if (totalBytes <= kHashedSignatureBytes && !pending_ && !clearPending_) {
    signature_ = SignatureMix(0x6279746573).add(totalBytes).add(contentHash()).value();
  } else {
    signature_ = SignatureMix(0x6E756D626572).add(gNextSignature.fetch_add(1, std::memory_order_relaxed)).value();
  }
  signedVersion_ = version_;
  signedByBytes_ = true;
  return signature_;
}

// Describes what a clear writes: each byte's masked value together with its mask. Value bits
// outside the mask do not count: value 0x3F and value 0x2F under mask 0x0F both add 0x0F0F.
std::uint64_t clearSignature(const codec::TexelPattern& pattern) {
  SignatureMix mix(0x636C656172);
  mix.add(pattern.bytes);
  for (std::uint32_t b = 0; b < pattern.bytes && b < sizeof pattern.value; ++b) {
    mix.add(static_cast<std::uint64_t>(pattern.value[b] & pattern.mask[b]) | static_cast<std::uint64_t>(pattern.mask[b]) << 8);
  }
  return mix.value();
}

namespace {

// The object behind an interface when it is one of Impls, as Base (by type
// identity, see implOf).
template <class Base, class... Impls, class Object>
Base* oneOf(Object* object) {
  if (object == nullptr) return nullptr;
  // Compares the exact type, so a class derived from one of Impls does not match. The static_cast
  // to the matching type then lets the compiler adjust the pointer to its Base part.
  const std::type_info& type = typeid(*object);
  Base* found = nullptr;
  (void)(((type == typeid(Impls)) && (found = static_cast<Impls*>(object)) != nullptr) || ...);
  return found;
}

}  // namespace

// Null for a null pointer or a foreign implementation; createView turns that into kInvalidArg.
ResourceCore* coreOf(Resource* resource) {
  return oneOf<ResourceCore, BufferImpl, Texture2DImpl, Texture1DImpl, Texture3DImpl>(resource);
}

ResourceCore* coreOf(const Unknown* object) {
  return oneOf<ResourceCore, BufferImpl, Texture2DImpl, Texture1DImpl, Texture3DImpl>(const_cast<Unknown*>(object));
}

// Finds the part shared by the four view kinds, so callers can handle a view without knowing which
// kind it is.
ViewCore* viewCoreOf(const Unknown* view) {
  return oneOf<ViewCore, ShaderResourceViewImpl, RenderTargetViewImpl, DepthStencilViewImpl, UnorderedAccessViewImpl>(
      const_cast<Unknown*>(view));
}

const ShaderCore* shaderCoreOf(const Unknown* shader) {
  return oneOf<ShaderCore, ShaderImpl<VertexShader>, ShaderImpl<PixelShader>, ShaderImpl<GeometryShader>,
               ShaderImpl<ComputeShader>>(const_cast<Unknown*>(shader));
}

// Sets the state that a fresh context has and drops the references held by the bindings. The blend
// factor is 1 and the sample mask has all bits set, so neither changes the output by default.
void PipelineState::clear() {
  for (StageState& stage : stages) {
    stage.shader.reset();
    // A plain pointer into the shader just released, so it has to go together with the reference.
    stage.shaderCore = nullptr;
    stage.shaderId = 0;
    stage.constantBuffers.clear();
    stage.resources.clear();
    stage.samplers.clear();
  }
  inputLayout.reset();
  vertexBuffers.clear();
  std::fill(std::begin(strides), std::end(strides), 0u);
  std::fill(std::begin(offsets), std::end(offsets), 0u);
  indexBuffer.reset();
  indexFormat = 0;
  indexOffset = 0;
  topology = kTopologyUndefined;
  blend.reset();
  std::fill(std::begin(blendFactor), std::end(blendFactor), 1.0f);
  sampleMask = 0xFFFFFFFFu;
  depthStencil.reset();
  stencilRef = 0;
  rasterizer.reset();
  // Setting the count is enough: the old viewports stay in the array, but the draw records read no
  // further than the count.
  viewportCount = 0;
  scissorCount = 0;
  renderTargets.clear();
  depthTarget.reset();
  computeUavs.clear();
  outputUavs.clear();
}

// Places the subresources one after another, all mips of slice 0, then those of slice 1, so the
// index is mip + slice * mipLevels. A 4 x 4 texture with 4 bytes per texel and 3 mips takes 64 +
// 16 + 4 = 84 bytes per slice, and slice 1 starts at byte 84. False means that the resource is too
// large.
bool layOut(ResourceCore* c) {
  c->layouts.clear();
  std::uint64_t total = 0;
  if (c->dimension == kResourceDimensionBuffer) {
    SubresourceLayout l;
    l.width = c->width;
    l.height = 1;
    l.depth = 1;
    l.rowPitch = c->width;
    l.rows = 1;
    l.depthPitch = c->width;
    l.bytes = c->width;
    c->layouts.push_back(l);
    total = c->width;
  } else {
    c->layouts.reserve(static_cast<std::size_t>(c->arraySize) * c->mipLevels);
    for (std::uint32_t slice = 0; slice < c->arraySize; ++slice) {
      for (std::uint32_t mip = 0; mip < c->mipLevels; ++mip) {
        SubresourceLayout l;
        l.offset = total;
        // Sides halve independently and stop at 1: an 8 x 2 texture has levels 8 x 2, 4 x 1, 2 x 1
        // and 1 x 1.
        l.width = std::max(1u, c->width >> mip);
        l.height = std::max(1u, c->height >> mip);
        l.depth = std::max(1u, c->depth >> mip);
        // Pitch and row count follow the format, so a compressed level is measured in blocks
        // rather than texels.
        l.rowPitch = rowPitch(c->format, l.width);
        l.rows = rowCount(c->format, l.height);
        // In 64 bits, because a large level overflows 32: 16384 rows of 262,144 bytes are exactly
        // 2^32. The limit is checked before the value is narrowed for l.depthPitch.
        const std::uint64_t depthPitch = static_cast<std::uint64_t>(l.rowPitch) * l.rows;
        l.bytes = depthPitch * l.depth;
        if (depthPitch > kMaxResourceBytes || l.bytes > kMaxResourceBytes) return false;
        l.depthPitch = static_cast<std::uint32_t>(depthPitch);
        total += l.bytes;
        // Checked in each round, so an oversized array ends early instead of building its whole
        // list of layouts.
        if (total > kMaxResourceBytes) return false;
        c->layouts.push_back(l);
      }
    }
  }
  c->totalBytes = total;
  // One entry per subresource, none of them mapped.
  c->mapped.assign(c->layouts.size(), 0);
  return total <= kMaxResourceBytes;
}

// Builds the description from the core rather than keeping the caller's, so it shows resolved
// values such as a structure stride of 0 for a buffer that is not structured.
void describe(const ResourceCore& c, BufferDesc* out) {
  *out = BufferDesc{c.width, c.usage, c.bindFlags, c.cpuAccessFlags, c.miscFlags, c.structureStride};
}

void describe(const ResourceCore& c, Texture1DDesc* out) {
  *out = Texture1DDesc{c.width, c.mipLevels, c.arraySize, c.format, c.usage, c.bindFlags, c.cpuAccessFlags,
                       c.miscFlags};
}

void describe(const ResourceCore& c, Texture2DDesc* out) {
  *out = Texture2DDesc{c.width, c.height, c.mipLevels, c.arraySize, c.format, c.sampleDesc, c.usage, c.bindFlags,
                       c.cpuAccessFlags, c.miscFlags};
}

void describe(const ResourceCore& c, Texture3DDesc* out) {
  *out = Texture3DDesc{c.width, c.height, c.depth, c.mipLevels, c.format, c.usage, c.bindFlags, c.cpuAccessFlags,
                       c.miscFlags};
}

template class ResourceImpl<Buffer, InterfaceId::Buffer>;
template class ResourceImpl<Texture1D, InterfaceId::Texture1D>;
template class ResourceImpl<Texture2D, InterfaceId::Texture2D>;
template class ResourceImpl<Texture3D, InterfaceId::Texture3D>;

template <class Interface, class Desc, StateKind Kind>
std::uint32_t StateImpl<Interface, Desc, Kind>::release() {
  // Read before the delete below, after which this object can no longer be asked.
  DeviceImpl* device = this->device();
  std::uint32_t left = 0;
  {
    // The count falls and the table entry goes under the lock that createState holds while it
    // searches. Otherwise createState could find an object whose count had just reached 0 and hand
    // it out while it is being deleted.
    std::lock_guard<std::mutex> lock(device->tablesMutex);
    left = this->refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) device->forgetState(this);
  }
  // Outside the lock, so that whatever the destructor does runs without tablesMutex held.
  if (left == 0) delete this;
  return left;
}

// release is defined in this source file, so these instantiations supply it to the rest of the
// program. A new kind of state object needs a line here.
template class StateImpl<SamplerState, SamplerDesc, StateKind::Sampler>;
template class StateImpl<BlendState, BlendDesc, StateKind::Blend>;
template class StateImpl<DepthStencilState, DepthStencilDesc, StateKind::DepthStencil>;
template class StateImpl<RasterizerState, RasterizerDesc, StateKind::Rasterizer>;

// ---------------------------------------------------------------------------
// Tear-offs of the device.

std::uint32_t MultithreadImpl::addRef() { return owner_->addRef(); }
// The object is a member of the device and has no count of its own: references to it are
// references to the device.
std::uint32_t MultithreadImpl::release() { return owner_->release(); }
Result MultithreadImpl::queryInterface(InterfaceId id, Unknown** out) { return owner_->queryInterface(id, out); }
// exchange returns the previous setting in the same atomic step, so two threads switching at once
// each see a consistent answer.
bool MultithreadImpl::setMultithreadProtected(bool on) { return owner_->multithreadProtected.exchange(on); }
bool MultithreadImpl::getMultithreadProtected() { return owner_->multithreadProtected.load(); }
void MultithreadImpl::enter() { owner_->immediateContext().enterUser(); }
void MultithreadImpl::leave() { owner_->immediateContext().leaveUser(); }

// ---------------------------------------------------------------------------
// The device.

DeviceImpl::DeviceImpl(std::uint32_t featureLevel, std::uint32_t flags, const FaultSnapshot& faults)
    : featureLevel_(featureLevel),
      flags_(flags),
      faults_(faults),
      multithread_(this),
      dxgi_(this),
      adapter_(Ref<AdapterImpl>::adopt(new AdapterImpl(faults.factory2))) {
  // The first flag marks this context as the immediate one; createDeferredContext passes false.
  // The last two say which optional interfaces it offers, as the fault settings had them when the
  // device was made.
  immediate_ = std::make_unique<ContextImpl>(this, true, faults.factory2, faults.annotation);
  std::uint32_t threads = 0;
  // defaultExecution also fills in threads, so it has to run before the next line stores that
  // value.
  execute.store(defaultExecution(&threads), std::memory_order_relaxed);
  executeThreads.store(threads, std::memory_order_relaxed);
}

DeviceImpl::~DeviceImpl() = default;

// All outside references together hold one internal reference. The step from 0 to 1 takes it
// again, which matches the step from 1 to 0 in release.
std::uint32_t DeviceImpl::addRef() {
  const std::uint32_t before = refs_.fetch_add(1, std::memory_order_relaxed);
  // A child handed the device out again after its last outside release.
  if (before == 0) retainInternal();
  return before + 1;
}

std::uint32_t DeviceImpl::release() {
  const std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) {
    // What the immediate context still binds would keep the device alive.
    immediate_->dropBindings();
    // May delete the device, so nothing after this line may touch a member; left is a local for
    // that reason.
    releaseInternal();
  }
  return left;
}

void DeviceImpl::retainInternal() { internalRefs_.fetch_add(1, std::memory_order_relaxed); }

// Outside holders as a group and other owners within the library each count here, and the last to
// go deletes the device, whichever it is. The acquire-release order makes their earlier writes
// visible to the delete.
void DeviceImpl::releaseInternal() {
  if (internalRefs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void DeviceImpl::noteChildCreated() { liveChildren.fetch_add(1, std::memory_order_relaxed); }
void DeviceImpl::noteChildDestroyed() { liveChildren.fetch_sub(1, std::memory_order_relaxed); }

Result DeviceImpl::queryInterface(InterfaceId id, Unknown** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Unknown* answer = nullptr;
  switch (id) {
    case InterfaceId::Unknown:
    case InterfaceId::Device:
      // The cast picks one base, so a query for Unknown and one for Device give the same address.
      answer = static_cast<Device*>(this);
      break;
    case InterfaceId::Device1:
      // Offered together with the newer factory; with that switched off the query ends in
      // kNoInterface, as on an older runtime.
      if (faults_.factory2) answer = static_cast<Device1*>(this);
      break;
    case InterfaceId::Multithread:
      answer = &multithread_;
      break;
    case InterfaceId::DxgiDevice:
      answer = &dxgi_;
      break;
    default:
      break;
  }
  if (answer == nullptr) return kNoInterface;
  // One call serves all answers, since the multithread and DXGI parts share the device's count.
  addRef();
  *out = answer;
  return kOk;
}

namespace {

// An error in the device's log: this head, then the message's bytes.
struct ErrorHead {
  ErrorCode code;
  // The number of message bytes behind the head; decodeError checks it against the record's size
  // before using it.
  std::uint32_t length;
  std::uint64_t contextId;
};

// Limits how many emptied command buffers are kept for reuse.
constexpr std::size_t kMaxSpareCommandBuffers = 16;

}  // namespace

// Puts the error in the device's log and also passes it to noteError. The latter happens after the
// lock is released, and also when the log had no room for the record.
void DeviceImpl::addError(ErrorCode code, std::uint64_t contextId, const std::string& message) {
  {
    std::lock_guard<std::mutex> lock(tablesMutex);
    const std::size_t budget = logBudget.load(std::memory_order_relaxed);
    if (errors.budget() != budget) errors.setBudget(budget);
    // The head and the text are reserved as one piece, so the log cannot hold one without the
    // other.
    if (std::uint8_t* at = errors.append(sizeof(ErrorHead) + message.size())) {
      const ErrorHead head{code, static_cast<std::uint32_t>(message.size()), contextId};
      std::memcpy(at, &head, sizeof head);
      std::memcpy(at + sizeof head, message.data(), message.size());
    }
  }
  noteError(ValidationError{code, contextId, message});
}

ValidationError decodeError(const std::uint8_t* bytes, std::size_t size) {
  ByteReader in(bytes, size);
  const auto head = in.get<ErrorHead>();
  ValidationError e{head.code, head.contextId, std::string()};
  // The order matters: a record shorter than the head has failed by now, which keeps the
  // subtraction from wrapping. A length that does not fit leaves the message empty.
  if (!in.failed() && head.length <= size - sizeof head) {
    e.message.assign(reinterpret_cast<const char*>(bytes + sizeof head), head.length);
  }
  return e;
}

// Prefers a kept buffer to a new one. The result is null when none is kept and memory is short, so
// callers have to check it.
std::unique_ptr<CommandBuffer> DeviceImpl::takeCommandBuffer() {
  {
    std::lock_guard<std::mutex> lock(tablesMutex);
    if (!spareCommandBuffers.empty()) {
      std::unique_ptr<CommandBuffer> buffer = std::move(spareCommandBuffers.back());
      spareCommandBuffers.pop_back();
      return buffer;
    }
  }
  return std::unique_ptr<CommandBuffer>(new (std::nothrow) CommandBuffer());
}

void DeviceImpl::recycleCommandBuffer(std::unique_ptr<CommandBuffer> buffer) {
  if (!buffer) return;
  buffer->reset();  // outside the lock: it releases objects
  std::lock_guard<std::mutex> lock(tablesMutex);
  // A buffer beyond the limit stays in the parameter and is freed when the call ends.
  if (spareCommandBuffers.size() < kMaxSpareCommandBuffers) spareCommandBuffers.push_back(std::move(buffer));
}

CommandListImpl::CommandListImpl(DeviceImpl* device, std::uint64_t source, std::unique_ptr<CommandBuffer> recorded)
    : Child<CommandList>(device), commands(std::move(recorded)), source_(source) {}

// Hands the recording back for reuse. device() still works here, because the base class that holds
// it is destroyed after this body.
CommandListImpl::~CommandListImpl() { device()->recycleCommandBuffer(std::move(commands)); }

// The caller must hold tablesMutex, as StateImpl::release does; locking it again here would
// deadlock.
void DeviceImpl::forgetState(StateCore* state) {
  auto drop = [state](auto& table) {
    for (auto it = table.begin(); it != table.end(); ++it) {
      // The tables hold pointers to the full objects. The StateCore part may lie at another
      // address inside them, so the entry is converted before the comparison.
      if (static_cast<StateCore*>(*it) == state) {
        table.erase(it);
        return;
      }
    }
  };
  switch (state->kind) {
    case StateKind::Sampler: drop(samplers); break;
    case StateKind::Blend: drop(blends); break;
    case StateKind::DepthStencil: drop(depthStencils); break;
    case StateKind::Rasterizer: drop(rasterizers); break;
  }
}

// True means go on. False means that a fault was injected and *failure holds the result to return.
// The create methods ask after their checks, so a bad description is reported as such and not as
// the injected fault.
bool DeviceImpl::beginCreate(Result* failure) { return !takeFault(FaultOp::Create, failure); }

// Keeps a plain pointer without a reference, so being listed does not keep a resource alive;
// forgetResource takes the entry out.
void DeviceImpl::rememberResource(std::uint64_t id, ResourceCore* core) {
  std::lock_guard<std::mutex> lock(tablesMutex);
  resources[id] = core;
}

// The pointer to member names the counter, so one locked function serves all kinds of object.
void DeviceImpl::countCreation(std::uint32_t CreationCounts::*field) {
  std::lock_guard<std::mutex> lock(tablesMutex);
  ++(counts.*field);
}

// Checks come first, then the validate-only answer, then the injected fault, and memory last. A
// buffer that fails along the way is released by its Ref, and *out stays null.
Result DeviceImpl::createBuffer(const BufferDesc& desc, const SubresourceData* init, Buffer** out) {
  const Result valid = validateBuffer(desc, init != nullptr);
  if (failed(valid)) return valid;
  // A buffer's initial copy can fail for a missing pointer alone. Ruling that out here is why the
  // result of copyInitialData is not looked at below.
  if (init != nullptr && init->sysMem == nullptr) return kInvalidArg;
  if (out == nullptr) return kFalse;
  *out = nullptr;
  Result failure = kOk;
  if (!beginCreate(&failure)) return failure;
  Ref<BufferImpl> buffer = Ref<BufferImpl>::adopt(new (std::nothrow) BufferImpl(this));
  if (!buffer) return kOutOfMemory;
  ResourceCore& c = *buffer.get();
  c.dimension = kResourceDimensionBuffer;
  c.width = desc.byteWidth;
  c.usage = desc.usage;
  c.bindFlags = desc.bindFlags;
  c.cpuAccessFlags = desc.cpuAccessFlags;
  c.miscFlags = desc.miscFlags;
  // A stride of 0 marks an unstructured buffer for the view checks, so a stride given without the
  // structured flag is not kept.
  c.structureStride = (desc.miscFlags & kMiscBufferStructured) != 0 ? desc.structureByteStride : 0;
  if (!layOut(&c)) return kInvalidArg;
  if (!c.allocate()) return kOutOfMemory;
  if (init != nullptr) copyInitialData(c, init);
  c.resourceId = buffer->id();
  // Done after allocation and the initial copy, so the table lists complete buffers.
  rememberResource(c.resourceId, &c);
  countCreation(&CreationCounts::buffers);
  *out = buffer.detach();
  return kOk;
}

namespace {

// The description fields shared by every texture kind.
template <class Desc>
void fillCommon(ResourceCore& c, const Desc& d) {
  // A template because the description structs share these field names but have no common base.
  c.format = d.format;
  c.usage = d.usage;
  c.bindFlags = d.bindFlags;
  c.cpuAccessFlags = d.cpuAccessFlags;
  c.miscFlags = d.miscFlags;
}

void fillCore(ResourceCore& c, const Texture1DDesc& d) {
  c.dimension = kResourceDimensionTexture1D;
  c.width = d.width;
  // 0 asks for the full chain. Resolving it here means that the checks, the layout and getDesc see
  // the real number. Height and depth keep the core's defaults.
  c.mipLevels = d.mipLevels == 0 ? fullMipCount(d.width, 1, 1) : d.mipLevels;
  c.arraySize = d.arraySize;
  fillCommon(c, d);
}

void fillCore(ResourceCore& c, const Texture2DDesc& d) {
  c.dimension = kResourceDimensionTexture2D;
  c.width = d.width;
  c.height = d.height;
  c.mipLevels = d.mipLevels == 0 ? fullMipCount(d.width, d.height, 1) : d.mipLevels;
  c.arraySize = d.arraySize;
  c.sampleDesc = d.sampleDesc;
  fillCommon(c, d);
}

void fillCore(ResourceCore& c, const Texture3DDesc& d) {
  c.dimension = kResourceDimensionTexture3D;
  c.width = d.width;
  c.height = d.height;
  c.depth = d.depth;
  // The depth takes part in the chain: 4 x 4 x 16 has 5 levels, where 4 x 4 alone would have 3.
  // arraySize keeps the core's default.
  c.mipLevels = d.mipLevels == 0 ? fullMipCount(d.width, d.height, d.depth) : d.mipLevels;
  fillCommon(c, d);
}

}  // namespace

// Makes the object first, since the checks run on its core; a refused or validate-only call simply
// lets the Ref release it. counted is false for a back buffer, which then meets no injected
// creation fault and does not appear in the counts.
template <class Impl, class Desc, class Out>
Result DeviceImpl::createTextureOf(const Desc& desc, const SubresourceData* init, Out** out, bool counted) {
  if (out != nullptr) *out = nullptr;
  Ref<Impl> texture = Ref<Impl>::adopt(new (std::nothrow) Impl(this));
  if (!texture) return kOutOfMemory;
  ResourceCore& c = *texture.get();
  fillCore(c, desc);
  // Evaluated from left to right, so layOut sees validated sizes.
  if (failed(validateTexture(c, init != nullptr)) || !layOut(&c)) return kInvalidArg;
  if (out == nullptr) return kFalse;
  Result failure = kOk;
  if (counted && !beginCreate(&failure)) return failure;
  if (!c.allocate()) return kOutOfMemory;
  // Unlike a buffer's, a texture's initial data can also fail for its pitches, so the result is
  // checked and the texture given up.
  if (init != nullptr && !copyInitialData(c, init)) return kInvalidArg;
  c.resourceId = texture->id();
  rememberResource(c.resourceId, &c);
  if (counted) countCreation(&CreationCounts::textures);
  *out = texture.detach();
  return kOk;
}

Result DeviceImpl::createTexture1D(const Texture1DDesc& desc, const SubresourceData* init, Texture1D** out) {
  return createTextureOf<Texture1DImpl>(desc, init, out, true);
}

Result DeviceImpl::createTexture2D(const Texture2DDesc& desc, const SubresourceData* init, Texture2D** out) {
  return createTextureOf<Texture2DImpl>(desc, init, out, true);
}

Result DeviceImpl::createTexture3D(const Texture3DDesc& desc, const SubresourceData* init, Texture3D** out) {
  return createTextureOf<Texture3DImpl>(desc, init, out, true);
}

Result DeviceImpl::createBackBuffer(const Texture2DDesc& desc, Texture2D** out) {
  return createTextureOf<Texture2DImpl>(desc, nullptr, out, false);
}

// ---------------------------------------------------------------------------
// Views.

namespace {

// Resolves the mip range (count -1: the rest) of a texture view.
bool resolveMips(const ResourceCore& c, std::uint32_t first, std::uint32_t count, ViewRange* r) {
  // Comes before the subtraction, which would wrap for a first level past the end. With 5 levels,
  // first 2 and count -1 resolve to 3 levels.
  if (first >= c.mipLevels) return false;
  if (count == 0xFFFFFFFFu) count = c.mipLevels - first;
  if (!rangeFits(first, count, c.mipLevels)) return false;
  r->firstMip = first;
  r->mipCount = count;
  return true;
}

bool resolveSlices(const ResourceCore& c, std::uint32_t first, std::uint32_t count, ViewRange* r) {
  // If first lies past the end, the count stays 0xFFFFFFFF and rangeFits refuses it, so the
  // subtraction cannot wrap.
  if (count == 0xFFFFFFFFu && first < c.arraySize) count = c.arraySize - first;
  if (!rangeFits(first, count, c.arraySize)) return false;
  r->firstSlice = first;
  r->sliceCount = count;
  return true;
}

// A buffer view's element range.
bool resolveElements(const ResourceCore& c, std::uint32_t elementBytes, std::uint32_t first, std::uint32_t count,
                     ViewRange* r) {
  if (elementBytes == 0 || count == 0) return false;
  // The end of the range in bytes, formed in 64 bits. With 256 bytes and 16-byte elements,
  // elements 12 to 15 end at 256 and fit; one more would end at 272 and is refused.
  if ((static_cast<std::uint64_t>(first) + count) * elementBytes > c.width) return false;
  r->firstElement = first;
  r->numElements = count;
  r->elementBytes = elementBytes;
  return true;
}

// Views must say how texels are read. Typeless formats leave that open, and depth formats belong
// to depth-stencil views alone.
bool typedViewFormat(std::uint32_t format) {
  return isResourceFormat(format) && !isTypeless(format) && !isDepthFormat(format);
}

// The shape of a texture view, whatever the numbering of its view kind.
enum class Shape { None, Tex1D, Tex1DArray, Tex2D, Tex2DArray, Tex2DMs, Tex2DMsArray, Tex3D, Cube, CubeArray };

// Buffer views give None, which resolveShape refuses; the resolvers deal with buffers before they
// ask for a shape.
Shape srvShape(std::uint32_t d) {
  switch (d) {
    case kSrvDimensionTexture1D: return Shape::Tex1D;
    case kSrvDimensionTexture1DArray: return Shape::Tex1DArray;
    case kSrvDimensionTexture2D: return Shape::Tex2D;
    case kSrvDimensionTexture2DArray: return Shape::Tex2DArray;
    case kSrvDimensionTexture2DMs: return Shape::Tex2DMs;
    case kSrvDimensionTexture2DMsArray: return Shape::Tex2DMsArray;
    case kSrvDimensionTexture3D: return Shape::Tex3D;
    case kSrvDimensionTextureCube: return Shape::Cube;
    case kSrvDimensionTextureCubeArray: return Shape::CubeArray;
    default: return Shape::None;
  }
}

// Render-target and unordered-access views share the numbering of 1-8.
Shape rtvShape(std::uint32_t d) {
  // The range test keeps out the cube numbers that srvShape knows but these views do not have.
  return (d >= kRtvDimensionTexture1D && d <= kRtvDimensionTexture3D) ? srvShape(d) : Shape::None;
}

Shape dsvShape(std::uint32_t d) {
  // Depth-stencil views have no buffer kind, so their numbering runs one lower and d + 1 gives the
  // matching shader-resource number. The range test comes first, so no other value is shifted into
  // a valid one.
  return (d >= kDsvDimensionTexture1D && d <= kDsvDimensionTexture2DMsArray) ? srvShape(d + 1) : Shape::None;
}

// Checks a texture view's shape against the resource and resolves its array
// (or, with wSlices, 3D depth) range; *count may be -1 for "the rest" and
// comes back resolved.
bool resolveShape(const ResourceCore& c, Shape shape, std::uint32_t first, std::uint32_t* count, bool wSlices,
                  ViewRange* r) {
  const bool is1D = c.dimension == kResourceDimensionTexture1D;
  const bool is2D = c.dimension == kResourceDimensionTexture2D;
  const bool ms = c.sampleDesc.count > 1;
  const bool cube = is2D && (c.miscFlags & kMiscTextureCube) != 0;
  switch (shape) {
    // Shapes without "array" look at slice 0 whatever first and *count say.
    case Shape::Tex1D: return is1D && resolveSlices(c, 0, 1, r);
    case Shape::Tex1DArray: return is1D && resolveSlices(c, first, *count, r);
    case Shape::Tex2D: return is2D && !ms && resolveSlices(c, 0, 1, r);
    case Shape::Tex2DArray: return is2D && !ms && resolveSlices(c, first, *count, r);
    case Shape::Tex2DMs: return is2D && ms && resolveSlices(c, 0, 1, r);
    case Shape::Tex2DMsArray: return is2D && ms && resolveSlices(c, first, *count, r);
    case Shape::Cube: return cube && resolveSlices(c, 0, 6, r);
    // Counted in cubes: 2 cubes from slice 0 cover 12 slices. The limit keeps the product within
    // 32 bits, while first is a slice index and is not multiplied.
    case Shape::CubeArray: return cube && *count <= 0xFFFFFFFFu / 6 && resolveSlices(c, first, *count * 6, r);
    case Shape::Tex3D: {
      if (c.dimension != kResourceDimensionTexture3D) return false;
      // A shader-resource view of a 3D texture covers its whole depth, so it takes the plain range
      // of one slice.
      if (!wSlices) return resolveSlices(c, 0, 1, r);
      // A 3D level's slices shrink with the mip, so r->firstMip must be resolved before this call.
      // With depth 32 at mip 2 there are 8 slices; first 3 with count -1 then gives 5.
      const std::uint32_t depthAtMip = std::max(1u, c.depth >> r->firstMip);
      if (*count == 0xFFFFFFFFu && first < depthAtMip) *count = depthAtMip - first;
      r->firstSlice = first;
      r->sliceCount = *count;
      return rangeFits(first, *count, depthAtMip);
    }
    default:
      return false;
  }
}

Result resolveSrv(const ResourceCore& c, const ShaderResourceViewDesc* given, ShaderResourceViewDesc* d,
                  ViewRange* r) {
  // The binding has to be declared when the resource is made; a view cannot add it. The other
  // resolvers begin with the same kind of test.
  if ((c.bindFlags & kBindShaderResource) == 0) return kInvalidArg;
  if (given == nullptr) {
    *d = ShaderResourceViewDesc{};
    d->format = c.format;
    switch (c.dimension) {
      case kResourceDimensionBuffer:
        // Without a description, just a structured buffer says how large its elements are.
        if (c.structureStride == 0) return kInvalidArg;
        d->format = kFormatUnknown;
        d->viewDimension = kSrvDimensionBuffer;
        d->numElements = c.width / c.structureStride;
        break;
      case kResourceDimensionTexture1D:
        d->viewDimension = c.arraySize > 1 ? kSrvDimensionTexture1DArray : kSrvDimensionTexture1D;
        d->arraySize = c.arraySize;
        break;
      case kResourceDimensionTexture2D:
        if (c.sampleDesc.count > 1) {
          d->viewDimension = c.arraySize > 1 ? kSrvDimensionTexture2DMsArray : kSrvDimensionTexture2DMs;
        } else {
          d->viewDimension = c.arraySize > 1 ? kSrvDimensionTexture2DArray : kSrvDimensionTexture2D;
        }
        d->arraySize = c.arraySize;
        break;
      default:
        d->viewDimension = kSrvDimensionTexture3D;
        break;
    }
  } else {
    *d = *given;
  }
  r->dimension = d->viewDimension;
  r->format = d->format;
  const bool structured = c.structureStride != 0;
  if (c.dimension == kResourceDimensionBuffer) {
    // A raw view treats the buffer as 32-bit words, so elements are 4 bytes whatever the stride.
    // It needs the typeless 32-bit format and a buffer made with raw views allowed.
    if (d->viewDimension == kSrvDimensionBufferEx && (d->bufferExFlags & 1u) != 0) {
      if (d->format != kFormatR32Typeless || (c.miscFlags & kMiscBufferAllowRawViews) == 0) return kInvalidArg;
      return resolveElements(c, 4, d->firstElement, d->numElements, r) ? kOk : kInvalidArg;
    }
    if (d->viewDimension != kSrvDimensionBuffer && d->viewDimension != kSrvDimensionBufferEx) return kInvalidArg;
    if (structured) {
      // The structure defines the element, so the view may not name a format as well.
      if (d->format != kFormatUnknown) return kInvalidArg;
      return resolveElements(c, c.structureStride, d->firstElement, d->numElements, r) ? kOk : kInvalidArg;
    }
    if (!typedViewFormat(d->format)) return kInvalidArg;
    return resolveElements(c, elementBytes(d->format), d->firstElement, d->numElements, r) ? kOk : kInvalidArg;
  }
  // The view's format has to be fully typed and also belong to the resource's format family.
  if (!typedViewFormat(d->format) || !viewFormatCompatible(c.format, d->format)) return kInvalidArg;
  const bool multisampled = c.sampleDesc.count > 1;
  if (!resolveShape(c, srvShape(d->viewDimension), d->firstArraySlice, &d->arraySize, false, r)) return kInvalidArg;
  // Multisampled textures have a single level, so the mip fields of the description are not looked
  // at.
  if (multisampled) {
    r->firstMip = 0;
    r->mipCount = 1;
  } else if (!resolveMips(c, d->mostDetailedMip, d->mipLevels, r)) {
    return kInvalidArg;
  }
  // Writes the resolved number back, so getDesc reports a count instead of -1.
  d->mipLevels = r->mipCount;
  return kOk;
}

Result resolveRtv(const ResourceCore& c, const RenderTargetViewDesc* given, RenderTargetViewDesc* d, ViewRange* r) {
  if ((c.bindFlags & kBindRenderTarget) == 0) return kInvalidArg;
  if (given == nullptr) {
    *d = RenderTargetViewDesc{};
    d->format = c.format;
    switch (c.dimension) {
      // A buffer names no element format of its own, so a render-target view of one needs a
      // description.
      case kResourceDimensionBuffer:
        return kInvalidArg;
      case kResourceDimensionTexture1D:
        d->viewDimension = c.arraySize > 1 ? kRtvDimensionTexture1DArray : kRtvDimensionTexture1D;
        d->arraySize = c.arraySize;
        break;
      case kResourceDimensionTexture2D:
        if (c.sampleDesc.count > 1) {
          d->viewDimension = c.arraySize > 1 ? kRtvDimensionTexture2DMsArray : kRtvDimensionTexture2DMs;
        } else {
          d->viewDimension = c.arraySize > 1 ? kRtvDimensionTexture2DArray : kRtvDimensionTexture2D;
        }
        d->arraySize = c.arraySize;
        break;
      default:
        d->viewDimension = kRtvDimensionTexture3D;
        // Asks for all depth slices; resolveShape replaces it with the real number at the view's
        // mip.
        d->arraySize = 0xFFFFFFFFu;
        break;
    }
  } else {
    *d = *given;
  }
  r->dimension = d->viewDimension;
  r->format = d->format;
  if (!typedViewFormat(d->format) || isBlockCompressed(d->format)) return kInvalidArg;
  if (c.dimension == kResourceDimensionBuffer) {
    if (d->viewDimension != kRtvDimensionBuffer) return kInvalidArg;
    return resolveElements(c, elementBytes(d->format), d->firstElement, d->numElements, r) ? kOk : kInvalidArg;
  }
  if (!viewFormatCompatible(c.format, d->format)) return kInvalidArg;
  // The multisampled view kinds have no mip to choose, so mipSlice is ignored for them.
  const std::uint32_t mip = (d->viewDimension == kRtvDimensionTexture2DMs ||
                             d->viewDimension == kRtvDimensionTexture2DMsArray) ? 0 : d->mipSlice;
  // Must stay ahead of resolveShape, which reads r->firstMip for the depth of a 3D level.
  if (!resolveMips(c, mip, 1, r)) return kInvalidArg;
  return resolveShape(c, rtvShape(d->viewDimension), d->firstArraySlice, &d->arraySize, true, r) ? kOk : kInvalidArg;
}

Result resolveDsv(const ResourceCore& c, const DepthStencilViewDesc* given, DepthStencilViewDesc* d, ViewRange* r) {
  if ((c.bindFlags & kBindDepthStencil) == 0) return kInvalidArg;
  if (given == nullptr) {
    *d = DepthStencilViewDesc{};
    d->format = c.format;
    // 3D textures are refused a depth binding when they are created, so what is left after 1D is
    // 2D.
    if (c.dimension == kResourceDimensionTexture1D) {
      d->viewDimension = c.arraySize > 1 ? kDsvDimensionTexture1DArray : kDsvDimensionTexture1D;
    } else if (c.sampleDesc.count > 1) {
      d->viewDimension = c.arraySize > 1 ? kDsvDimensionTexture2DMsArray : kDsvDimensionTexture2DMs;
    } else {
      d->viewDimension = c.arraySize > 1 ? kDsvDimensionTexture2DArray : kDsvDimensionTexture2D;
    }
    d->arraySize = c.arraySize;
  } else {
    *d = *given;
  }
  r->dimension = d->viewDimension;
  r->format = d->format;
  r->flags = d->flags;
  if (!isDepthFormat(d->format) || !viewFormatCompatible(c.format, d->format)) return kInvalidArg;
  if ((d->flags & ~(kDsvReadOnlyDepth | kDsvReadOnlyStencil)) != 0) return kInvalidArg;
  const bool hasStencil = d->format == kFormatD24UnormS8Uint || d->format == kFormatD32FloatS8X24Uint;
  // Read-only stencil makes sense just for the two formats that have stencil bits.
  if ((d->flags & kDsvReadOnlyStencil) != 0 && !hasStencil) return kInvalidArg;
  const bool msView = d->viewDimension == kDsvDimensionTexture2DMs || d->viewDimension == kDsvDimensionTexture2DMsArray;
  if (!resolveMips(c, msView ? 0 : d->mipSlice, 1, r)) return kInvalidArg;
  return resolveShape(c, dsvShape(d->viewDimension), d->firstArraySlice, &d->arraySize, false, r) ? kOk : kInvalidArg;
}

Result resolveUav(const ResourceCore& c, const UnorderedAccessViewDesc* given, UnorderedAccessViewDesc* d,
                  ViewRange* r) {
  if ((c.bindFlags & kBindUnorderedAccess) == 0) return kInvalidArg;
  if (given == nullptr) {
    *d = UnorderedAccessViewDesc{};
    d->format = c.format;
    switch (c.dimension) {
      case kResourceDimensionBuffer:
        if (c.structureStride == 0) return kInvalidArg;
        d->format = kFormatUnknown;
        d->viewDimension = kUavDimensionBuffer;
        d->numElements = c.width / c.structureStride;
        break;
      case kResourceDimensionTexture1D:
        d->viewDimension = c.arraySize > 1 ? kUavDimensionTexture1DArray : kUavDimensionTexture1D;
        d->arraySize = c.arraySize;
        break;
      case kResourceDimensionTexture2D:
        d->viewDimension = c.arraySize > 1 ? kUavDimensionTexture2DArray : kUavDimensionTexture2D;
        d->arraySize = c.arraySize;
        break;
      default:
        d->viewDimension = kUavDimensionTexture3D;
        d->arraySize = 0xFFFFFFFFu;
        break;
    }
  } else {
    *d = *given;
  }
  r->dimension = d->viewDimension;
  r->format = d->format;
  r->flags = d->bufferFlags;
  if (c.dimension == kResourceDimensionBuffer) {
    if (d->viewDimension != kUavDimensionBuffer) return kInvalidArg;
    if ((d->bufferFlags & ~(kBufferUavRaw | kBufferUavAppend | kBufferUavCounter)) != 0) return kInvalidArg;
    if ((d->bufferFlags & kBufferUavRaw) != 0) {
      // Raw cannot be combined with append or counter, so the flags have to equal it exactly.
      if (d->bufferFlags != kBufferUavRaw || d->format != kFormatR32Typeless ||
          (c.miscFlags & kMiscBufferAllowRawViews) == 0) {
        return kInvalidArg;
      }
      return resolveElements(c, 4, d->firstElement, d->numElements, r) ? kOk : kInvalidArg;
    }
    if (c.structureStride != 0) {
      // Append and counter both use the view's hidden counter in their own way, so a view may have
      // one of them but not both.
      if (d->format != kFormatUnknown || d->bufferFlags == (kBufferUavAppend | kBufferUavCounter)) return kInvalidArg;
      return resolveElements(c, c.structureStride, d->firstElement, d->numElements, r) ? kOk : kInvalidArg;
    }
    // Append and counter need structured elements, so a typed view may carry no flags.
    if (d->bufferFlags != 0 || !typedViewFormat(d->format)) return kInvalidArg;
    return resolveElements(c, elementBytes(d->format), d->firstElement, d->numElements, r) ? kOk : kInvalidArg;
  }
  if (!typedViewFormat(d->format) || !viewFormatCompatible(c.format, d->format)) return kInvalidArg;
  if (!resolveMips(c, d->mipSlice, 1, r)) return kInvalidArg;
  const Shape shape = rtvShape(d->viewDimension);
  // rtvShape also knows the multisampled shapes, which unordered-access views do not have, so they
  // are sorted out here.
  if (shape == Shape::Tex2DMs || shape == Shape::Tex2DMsArray) return kInvalidArg;
  return resolveShape(c, shape, d->firstArraySlice, &d->arraySize, true, r) ? kOk : kInvalidArg;
}

}  // namespace

// The common path of the four view kinds. resolve checks and completes the description for its
// kind, field says where ViewCore stores it and count which counter rises. Nothing is allocated
// until the description has passed.
template <class Interface, class Desc>
Result DeviceImpl::createView(Resource* resource, const Desc* desc, Interface** out, ViewKind kind,
                              Result (*resolve)(const ResourceCore&, const Desc*, Desc*, ViewRange*),
                              Desc ViewCore::*field, std::uint32_t CreationCounts::*count) {
  if (out != nullptr) *out = nullptr;
  ResourceCore* c = coreOf(resource);
  if (c == nullptr) return kInvalidArg;
  Desc resolved;
  ViewRange range;
  if (failed(resolve(*c, desc, &resolved, &range))) return kInvalidArg;
  if (out == nullptr) return kFalse;
  Result failure = kOk;
  if (!beginCreate(&failure)) return failure;
  auto* view = new (std::nothrow) ViewImpl<Interface>(this);
  if (view == nullptr) return kOutOfMemory;
  view->kind = kind;
  view->resource = resource;
  // A plain pointer into the resource; the view's reference to that resource, set on the line
  // before, keeps it valid.
  view->core = c;
  view->range = range;
  view->*field = resolved;
  countCreation(count);
  *out = view;
  return kOk;
}

Result DeviceImpl::createShaderResourceView(Resource* resource, const ShaderResourceViewDesc* desc,
                                            ShaderResourceView** out) {
  return createView(resource, desc, out, ViewKind::ShaderResource, &resolveSrv, &ViewCore::srv,
                    &CreationCounts::shaderResourceViews);
}

Result DeviceImpl::createRenderTargetView(Resource* resource, const RenderTargetViewDesc* desc,
                                          RenderTargetView** out) {
  return createView(resource, desc, out, ViewKind::RenderTarget, &resolveRtv, &ViewCore::rtv,
                    &CreationCounts::renderTargetViews);
}

Result DeviceImpl::createDepthStencilView(Resource* resource, const DepthStencilViewDesc* desc,
                                          DepthStencilView** out) {
  return createView(resource, desc, out, ViewKind::DepthStencil, &resolveDsv, &ViewCore::dsv,
                    &CreationCounts::depthStencilViews);
}

Result DeviceImpl::createUnorderedAccessView(Resource* resource, const UnorderedAccessViewDesc* desc,
                                             UnorderedAccessView** out) {
  return createView(resource, desc, out, ViewKind::UnorderedAccess, &resolveUav, &ViewCore::uav,
                    &CreationCounts::unorderedAccessViews);
}

// ---------------------------------------------------------------------------
// State objects.

template <class Impl, class Interface, class Desc>
Result DeviceImpl::createState(std::vector<Impl*>& table, const Desc& desc, Interface** out,
                               std::uint32_t CreationCounts::*count) {
  // The callers have validated the description by now, so a null out gets the answer for a valid
  // one.
  if (out == nullptr) return kFalse;
  *out = nullptr;
  Result failure = kOk;
  if (!beginCreate(&failure)) return failure;
  // Held from the search to the insertion, so two threads with the same description cannot both
  // miss and add it twice.
  std::lock_guard<std::mutex> lock(tablesMutex);
  for (Impl* existing : table) {
    if (existing->desc() == desc) {
      // Under the lock, the object cannot be at count 0: release removes it from the table in the
      // same locked step.
      existing->addRef();
      // The calls are counted, not the distinct objects, so a shared state raises the number too.
      // It is incremented directly because countCreation would lock tablesMutex again.
      ++(counts.*count);
      *out = existing;
      return kOk;
    }
  }
  // Tested after the search, so a full table still serves descriptions it already holds.
  if (table.size() >= kMaxStateObjects) return kOutOfMemory;
  Impl* created = new (std::nothrow) Impl(this, desc);
  if (created == nullptr) return kOutOfMemory;
  table.push_back(created);
  ++(counts.*count);
  *out = created;
  return kOk;
}

Result DeviceImpl::createSamplerState(const SamplerDesc& desc, SamplerState** out) {
  if (out != nullptr) *out = nullptr;
  if (!validSampler(desc)) return kInvalidArg;
  return createState(samplers, desc, out, &CreationCounts::samplerStates);
}

Result DeviceImpl::createBlendState(const BlendDesc& desc, BlendState** out) {
  if (out != nullptr) *out = nullptr;
  if (!validBlendDesc(desc)) return kInvalidArg;
  // Targets past 0 follow target 0 when independent blending is off.
  BlendDesc stored = desc;
  // Equal behaviour should give the same object. Two descriptions that differ just in ignored
  // targets become identical here, and createState then finds the one for the other.
  if (!stored.independentBlendEnable) {
    for (std::uint32_t i = 1; i < kMaxRenderTargets; ++i) stored.renderTarget[i] = stored.renderTarget[0];
  }
  return createState(blends, stored, out, &CreationCounts::blendStates);
}

Result DeviceImpl::createDepthStencilState(const DepthStencilDesc& desc, DepthStencilState** out) {
  if (out != nullptr) *out = nullptr;
  if (!validDepthStencil(desc)) return kInvalidArg;
  return createState(depthStencils, desc, out, &CreationCounts::depthStencilStates);
}

Result DeviceImpl::createRasterizerState(const RasterizerDesc& desc, RasterizerState** out) {
  if (out != nullptr) *out = nullptr;
  if (!validRasterizer(desc)) return kInvalidArg;
  return createState(rasterizers, desc, out, &CreationCounts::rasterizerStates);
}

// ---------------------------------------------------------------------------
// Shaders and input layouts.

template <class Interface>
Result DeviceImpl::createShader(const void* bytecode, std::size_t size, std::uint32_t stage, Interface** out) {
  if (out != nullptr) *out = nullptr;
  if (bytecode == nullptr || size == 0) return kInvalidArg;
  // Shared ownership lets the parsed blob outlive this call without a copy; shader->blob takes it
  // over below.
  auto blob = std::make_shared<ShaderBlob>();
  // A blob of another stage is refused even if it parses, so a pixel shader cannot be created from
  // vertex shader code.
  if (parseShaderBlob(bytecode, size, blob.get()) != ShaderBlobError::None || blob->stage != stage) {
    return kInvalidArg;
  }
  if (out == nullptr) return kFalse;
  Result failure = kOk;
  if (!beginCreate(&failure)) return failure;
  auto* shader = new (std::nothrow) ShaderImpl<Interface>(this);
  if (shader == nullptr) return kOutOfMemory;
  shader->blob = std::move(blob);
  shader->objectId = shader->id();
  countCreation(&CreationCounts::shaders);
  *out = shader;
  return kOk;
}

Result DeviceImpl::createVertexShader(const void* bytecode, std::size_t size, VertexShader** out) {
  return createShader(bytecode, size, kStageVertex, out);
}
Result DeviceImpl::createPixelShader(const void* bytecode, std::size_t size, PixelShader** out) {
  return createShader(bytecode, size, kStagePixel, out);
}
Result DeviceImpl::createGeometryShader(const void* bytecode, std::size_t size, GeometryShader** out) {
  return createShader(bytecode, size, kStageGeometry, out);
}
Result DeviceImpl::createComputeShader(const void* bytecode, std::size_t size, ComputeShader** out) {
  return createShader(bytecode, size, kStageCompute, out);
}

Result DeviceImpl::createInputLayout(const InputElementDesc* elements, std::uint32_t count, const void* bytecode,
                                     std::size_t size, InputLayout** out) {
  if (out != nullptr) *out = nullptr;
  // Zero elements are allowed, with or without an array; a vertex shader that takes no assembler
  // input needs none.
  if (count > kInputSlotCount || (count > 0 && elements == nullptr)) return kInvalidArg;
  ShaderBlob blob;
  if (bytecode == nullptr || parseShaderBlob(bytecode, size, &blob) != ShaderBlobError::None ||
      blob.stage != kStageVertex) {
    return kInvalidArg;
  }
  std::vector<InputLayoutImpl::Element> resolved(count);
  // The end of the last element in each slot, from which an element with an appended offset
  // carries on.
  std::uint32_t running[kInputSlotCount] = {};
  for (std::uint32_t i = 0; i < count; ++i) {
    const InputElementDesc& e = elements[i];
    if (e.semanticName == nullptr || e.semanticName[0] == '\0') return kInvalidArg;
    // Formats without a plain element size, reported as 0, cannot be read from a vertex buffer.
    // This also keeps the modulo below from dividing by 0.
    const std::uint32_t bytes = elementBytes(e.format);
    if (bytes == 0 || isTypeless(e.format) || isDepthFormat(e.format)) return kInvalidArg;
    if (e.inputSlot >= kInputSlotCount || e.inputSlotClass > kInputPerInstanceData) return kInvalidArg;
    if (e.inputSlotClass == kInputPerVertexData && e.instanceDataStepRate != 0) return kInvalidArg;
    std::uint32_t offset = e.alignedByteOffset;
    // Appends within the element's own slot: after a 12-byte element at offset 0, the next one in
    // that slot goes to 12, while the first in another slot starts at 0.
    if (offset == kAppendAlignedElement) offset = running[e.inputSlot];
    // Elements are aligned to 4 bytes or to their own size if that is smaller, so a 2-byte element
    // may sit at offset 6 but not at 7. The sum is formed in 64 bits, so a huge offset cannot wrap
    // past the limit.
    if (offset % std::min(4u, bytes) != 0 || static_cast<std::uint64_t>(offset) + bytes > 2048) return kInvalidArg;
    running[e.inputSlot] = offset + bytes;
    // The same name and index twice would leave open which element feeds the shader input. The
    // number of elements is small, so comparing all pairs is cheap.
    for (std::uint32_t j = 0; j < i; ++j) {
      if (elements[j].semanticIndex == e.semanticIndex && sameText(elements[j].semanticName, e.semanticName)) {
        return kInvalidArg;
      }
    }
    // The caller's string may be gone after the call, so the layout keeps a copy; desc still
    // points at the caller's text until the end.
    resolved[i].semantic = e.semanticName;
    resolved[i].desc = e;
    resolved[i].desc.alignedByteOffset = offset;
  }
  // Every input the shader reads from the input assembler needs an element.
  for (const ShaderBlob::Parameter& p : blob.inputs) {
    // Vertex and instance ids are generated by the pipeline, so no buffer element feeds them.
    if (p.systemValue == kSystemValueVertexId || p.systemValue == kSystemValueInstanceId) continue;
    bool found = false;
    for (std::uint32_t i = 0; i < count && !found; ++i) {
      found = elements[i].semanticIndex == p.semanticIndex && sameText(elements[i].semanticName, p.semantic.c_str());
    }
    if (!found) return kInvalidArg;
  }
  if (out == nullptr) return kFalse;
  Result failure = kOk;
  if (!beginCreate(&failure)) return failure;
  auto* layout = new (std::nothrow) InputLayoutImpl(this);
  if (layout == nullptr) return kOutOfMemory;
  layout->elements = std::move(resolved);
  // Pointed at the copies once the elements have reached their final vector; moving a short string
  // could change the address of its characters.
  for (InputLayoutImpl::Element& e : layout->elements) e.desc.semanticName = e.semantic.c_str();
  countCreation(&CreationCounts::inputLayouts);
  *out = layout;
  return kOk;
}

// ---------------------------------------------------------------------------
// Queries and contexts.

Result DeviceImpl::createQuery(const QueryDesc& desc, Query** out) {
  if (out != nullptr) *out = nullptr;
  // Event and occlusion queries are the kinds offered; the rest are refused as invalid.
  if (desc.query != kQueryEvent && desc.query != kQueryOcclusion) return kInvalidArg;
  if (desc.miscFlags > 1) return kInvalidArg;
  if (out == nullptr) return kFalse;
  Result failure = kOk;
  if (!beginCreate(&failure)) return failure;
  auto* query = new (std::nothrow) QueryImpl(this, desc);
  if (query == nullptr) return kOutOfMemory;
  countCreation(&CreationCounts::queries);
  *out = query;
  return kOk;
}

Result DeviceImpl::createDeferredContext(std::uint32_t flags, DeviceContext** out) {
  // Here a null out is an error, unlike in the other create calls, which take it as a request to
  // validate.
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  if (flags != 0) return kInvalidArg;
  Result failure = kOk;
  if (!beginCreate(&failure)) return failure;
  auto* context = new (std::nothrow) ContextImpl(this, false, faults_.factory2, faults_.annotation);
  if (context == nullptr) return kOutOfMemory;
  countCreation(&CreationCounts::deferredContexts);
  *out = context;
  return kOk;
}

void DeviceImpl::getImmediateContext(DeviceContext** out) {
  if (out == nullptr) return;
  // The caller gets a counted reference to the context that the device itself owns; each call
  // hands out the same one.
  immediate_->addRef();
  *out = immediate_.get();
}

}  // namespace impl

// ---------------------------------------------------------------------------
// Device creation.

Result createDevice(Adapter* adapter, std::uint32_t driverType, std::uint32_t flags,
                    const std::uint32_t* featureLevels, std::uint32_t featureLevelCount, std::uint32_t sdkVersion,
                    Device** device, std::uint32_t* featureLevel, DeviceContext** immediate) {
  // Both outputs are cleared before the first check, so they are null after each failure.
  if (device != nullptr) *device = nullptr;
  if (immediate != nullptr) *immediate = nullptr;
  if (sdkVersion != kSdkVersion) return kInvalidArg;
  // Either an adapter is given and the type is unknown, or there is no adapter and the type names
  // a driver; the two mixed cases are refused.
  if ((adapter != nullptr) != (driverType == kDriverTypeUnknown)) return kInvalidArg;
  if (driverType > kDriverTypeWarp) return kInvalidArg;
  static constexpr std::uint32_t kDefaultLevels[] = {kFeatureLevel11_0, kFeatureLevel10_1, kFeatureLevel10_0,
                                                     kFeatureLevel9_3,  kFeatureLevel9_2,  kFeatureLevel9_1};
  if (featureLevels == nullptr) {
    if (featureLevelCount != 0) return kInvalidArg;
    featureLevels = kDefaultLevels;
    featureLevelCount = 6;
  }
  if (featureLevelCount == 0) return kInvalidArg;
  // Taken once and passed on to the device, so one call works with a single set of settings even
  // if they change meanwhile.
  const impl::FaultSnapshot faults = impl::currentFaults();
  auto known = [](std::uint32_t level) {
    return level == kFeatureLevel9_1 || level == kFeatureLevel9_2 || level == kFeatureLevel9_3 ||
           level == kFeatureLevel10_0 || level == kFeatureLevel10_1 || level == kFeatureLevel11_0 ||
           level == kFeatureLevel11_1;
  };
  // The whole list is checked before a level is chosen, so a bad level fails the call even behind
  // one that would have been taken.
  for (std::uint32_t i = 0; i < featureLevelCount; ++i) {
    if (!known(featureLevels[i]) || featureLevels[i] == faults.rejectedFeatureLevel) return kInvalidArg;
  }
  // driverType was limited above, which keeps the shift within the mask.
  if (driverType != kDriverTypeUnknown && (faults.refusedDriverTypes & (1u << driverType)) != 0) {
    return kDxgiUnsupported;
  }
  if (driverType == kDriverTypeSoftware) return kInvalidArg;  // needs a software module we do not take
  std::uint32_t chosen = 0;
  for (std::uint32_t i = 0; i < featureLevelCount && chosen == 0; ++i) {
    // Takes the first level that is allowed, in the caller's order, not the highest. With a
    // maximum of 11_0, the list {11_1, 11_0, 10_1} gives 11_0, and {10_0, 11_0} gives 10_0.
    if (featureLevels[i] <= faults.maxFeatureLevel) chosen = featureLevels[i];
  }
  if (chosen == 0) return kDxgiUnsupported;
  // Written ahead of the validate-only answer, so a caller can ask for the level without making a
  // device.
  if (featureLevel != nullptr) *featureLevel = chosen;
  if (device == nullptr && immediate == nullptr) return kFalse;
  auto* created = new (std::nothrow) impl::DeviceImpl(chosen, flags, faults);
  if (created == nullptr) return kOutOfMemory;
  // Comes before the release below: without an outside holder by then, that release would take the
  // device down together with its context.
  if (immediate != nullptr) created->getImmediateContext(immediate);
  if (device != nullptr) {
    *device = created;
  } else {
    created->release();  // the immediate context keeps it
  }
  return kOk;
}

}  // namespace platform::d3d11
