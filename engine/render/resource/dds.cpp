/*
 * Turns a DDS image in memory into a device texture and view. Control runs from the from-memory
 * entry points through readHeaders to createFromHeader, which settles shape and format and bounds
 * them before it allocates anything. fillSubresources then walks the pixel bytes with the sizes
 * from surfaceInfo and writes one record per kept level, and createResources hands those records
 * to the device. The records alias the caller's bytes, so these must stay valid until creation
 * returns. No state survives a call; the record array is the one temporary allocation, and
 * createFromHeader owns it.
 */
#include "engine/render/resource/dds.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/byte_order.h"
#include "engine/core/memory.h"
#include "platform/d3d11/d3d11.h"

namespace ovn::dds {

namespace d3d = platform::d3d11;

namespace {

// Held in 64 bits so that comparing a 64-bit size against it never narrows the size first.
constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

// a x b, or the largest value when the product does not fit: a saturated
// size always fails the checks against the bytes that remain.
std::uint64_t mulSat(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  // The builtin reports overflow as true, so a wrapped product is never returned.
  return __builtin_mul_overflow(a, b, &product) ? kU64Max : product;
}

// Levels of a full mip chain down to 1 x 1 x 1.
std::uint32_t fullChainLength(std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
  // The longest side decides the length, as the shorter ones stay at 1 once they reach it: 256 x
  // 64 x 1 gives 9 levels, and 5 x 3 x 1 gives 3 (5, 2, 1). A side of 0 also gives 1, so callers
  // must reject zero sizes separately.
  std::uint32_t largest = std::max(width, std::max(height, depth));
  std::uint32_t count = 1;
  while (largest > 1) {
    largest >>= 1;
    ++count;
  }
  return count;
}

// The lower bound matters as much as the limit: it is what rejects a zero width, height or depth
// from the file.
bool inRange(std::uint32_t value, std::uint32_t limit) { return value >= 1 && value <= limit; }

// All four masks must match exactly. An image whose masks differ in one channel, alpha included,
// is a different format or an unsupported one.
bool isMask(const PixelFormat& pf, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return pf.redMask == r && pf.greenMask == g && pf.blueMask == b && pf.alphaMask == a;
}

// The largest mip the device takes at its feature level, for the one retry
// of a texture the device refused.
std::size_t featureLevelMaxSize(d3d::Device* device, std::uint32_t dimension, bool isCube) {
  // Cube is tested before volume in the lowest levels because its limit there is smaller than that
  // of a plain 2D texture. The result serves as maxSize for fillSubresources, so it bounds width,
  // height and depth alike.
  const bool volume = dimension == d3d::kResourceDimensionTexture3D;
  switch (device->getFeatureLevel()) {
    case d3d::kFeatureLevel9_1:
    case d3d::kFeatureLevel9_2:
      return isCube ? 512 : volume ? 256 : 2048;
    case d3d::kFeatureLevel9_3:
      return volume ? 256 : 4096;
    default:
      return volume ? 2048 : 8192;
  }
}

}  // namespace

// Fills the outputs step by step, so after a false return *header may already hold the words of a
// rejected file; callers must use the outputs only after true. On success size is at least
// *dataOffset, which lets the caller subtract the two without wrapping.
bool readHeaders(const std::uint8_t* data, std::size_t size, Header* header, HeaderDx10* dx10, bool* hasDx10,
                 std::uint32_t* dataOffset) {
  if (!data || !header || !dx10 || !hasDx10 || !dataOffset) return false;
  *hasDx10 = false;
  *dataOffset = 0;
  // The size test comes first and short-circuits, so the magic is not read from a buffer too short
  // to hold it.
  if (size < kDataOffset || loadLittleEndian32(data) != kMagic) return false;

  // Every field of the header is a 32-bit word, in declaration order.
  std::uint32_t words[kHeaderSize / 4];
  // The 4 skips the magic: word 2, the height, comes from file offset 12.
  for (std::uint32_t i = 0; i < kHeaderSize / 4; ++i) words[i] = loadLittleEndian32(data + 4 + i * 4);
  // The copy below relies on the struct having no padding and the file's field order; adding a
  // field to Header breaks the build here instead of shifting the fields.
  static_assert(sizeof(Header) == kHeaderSize, "the header is 31 words");
  std::memcpy(static_cast<void*>(header), words, sizeof words);
  if (header->size != kHeaderSize || header->pixelFormat.size != kPixelFormatSize) return false;

  // Both the flag and the code are required; the code alone, without the four-character flag,
  // leaves the file a plain one with its pixels at 128.
  const bool extended = (header->pixelFormat.flags & kPixelFormatFourCC) != 0 &&
                        header->pixelFormat.fourCC == makeFourCC('D', 'X', '1', '0');
  if (!extended) {
    *dataOffset = kDataOffset;
    return true;
  }
  // A file of 128 to 147 bytes can pass the first size test and still be too short for the
  // extension it announces.
  if (size < kDataOffsetDx10) return false;
  const std::uint8_t* ext = data + kDataOffset;
  dx10->dxgiFormat = loadLittleEndian32(ext);
  dx10->resourceDimension = loadLittleEndian32(ext + 4);
  dx10->miscFlag = loadLittleEndian32(ext + 8);
  dx10->arraySize = loadLittleEndian32(ext + 12);
  dx10->miscFlags2 = loadLittleEndian32(ext + 16);
  *hasDx10 = true;
  *dataOffset = kDataOffsetDx10;
  return true;
}

// Forwards with fixed defaults. Mind the argument order: maxSize comes after the outputs here but
// directly after size in the longer form.
Result createTextureFromMemory(d3d::Device* device, d3d::DeviceContext* context, const std::uint8_t* data,
                               std::size_t size, d3d::Resource** texture, d3d::ShaderResourceView** view,
                               std::size_t maxSize, std::uint32_t* alphaModeOut) {
  return createTextureFromMemoryEx(device, context, data, size, maxSize, d3d::kUsageDefault,
                                   d3d::kBindShaderResource, 0, 0, false, texture, view, alphaModeOut);
}

Result createTextureFromMemoryEx(d3d::Device* device, d3d::DeviceContext*, const std::uint8_t* data,
                                 std::size_t size, std::size_t maxSize, std::uint32_t usage,
                                 std::uint32_t bindFlags, std::uint32_t cpuAccessFlags, std::uint32_t miscFlags,
                                 bool forceSrgb, d3d::Resource** texture, d3d::ShaderResourceView** view,
                                 std::uint32_t* alphaModeOut) {
  // Cleared before any check, so a caller sees null outputs and alpha mode 0 on every early
  // failure.
  if (texture) *texture = nullptr;
  if (view) *view = nullptr;
  if (alphaModeOut) *alphaModeOut = 0;
  if (!device || !data || (!texture && !view)) return d3d::kInvalidArg;

  Header header;
  HeaderDx10 dx10;
  bool hasDx10 = false;
  std::uint32_t offset = 0;
  if (!readHeaders(data, size, &header, &dx10, &hasDx10, &offset)) return d3d::kFail;

  // size - offset may be 0 for a file that is only headers; fillSubresources then reports
  // kEndOfFile at the first level.
  const Result result =
      createFromHeader(device, header, hasDx10 ? &dx10 : nullptr, data + offset, size - offset, maxSize, usage,
                       bindFlags, cpuAccessFlags, miscFlags, forceSrgb, texture, view);
  // The alpha mode describes the file and does not affect creation; after a failure it stays 0.
  if (d3d::succeeded(result) && alphaModeOut) *alphaModeOut = alphaMode(header, hasDx10 ? &dx10 : nullptr);
  return result;
}

// Reduces both header kinds to one set of values (dimension, slices, format, cube or not), then
// checks that set in one place. The order is essential: mip count, sizes and slices are bounded
// before they size the allocation or enter loops. The return code is that of the last step
// attempted, so after a retry it is the retry's code.
Result createFromHeader(d3d::Device* device, const Header& header, const HeaderDx10* dx10,
                        const std::uint8_t* pixels, std::size_t pixelSize, std::size_t maxSize, std::uint32_t usage,
                        std::uint32_t bindFlags, std::uint32_t cpuAccessFlags, std::uint32_t miscFlags,
                        bool forceSrgb, d3d::Resource** texture, d3d::ShaderResourceView** view) {
  std::uint32_t width = header.width;
  std::uint32_t height = header.height;
  std::uint32_t depth = header.depth;
  std::uint32_t dimension = d3d::kResourceDimensionUnknown;
  // 64 bits: a cube multiplies the file's array size by six.
  std::uint64_t arraySize = 1;
  std::uint32_t format = d3d::kFormatUnknown;
  bool isCube = false;
  // A count of 0 in the file means one level, not none.
  const std::uint32_t mipCount = header.mipMapCount == 0 ? 1 : header.mipMapCount;

  if (dx10) {
    arraySize = dx10->arraySize;
    if (arraySize == 0) return kInvalidData;
    format = dx10->dxgiFormat;
    // bitsPerPixel doubles as the test for known formats. The range 111 to 114 has a size there
    // but is refused here.
    if ((format >= 111 && format <= 114) || bitsPerPixel(format) == 0) return kNotSupported;
    switch (dx10->resourceDimension) {
      case d3d::kResourceDimensionTexture1D:
        // The height is held against a 1D file only when the flag says the field is meaningful;
        // otherwise it is ignored and replaced by 1.
        if ((header.flags & kHeaderFlagHeight) != 0 && height != 1) return kInvalidData;
        height = 1;
        depth = 1;
        break;
      case d3d::kResourceDimensionTexture2D:
        if ((dx10->miscFlag & kMiscTextureCube) != 0) {
          // Faces count as slices from here on. With 32 bits, an array size of 0x2AAAAAAB would
          // wrap to 2 and pass the limit below; in 64 bits it is 0x100000002 and fails.
          arraySize *= 6;
          isCube = true;
        }
        // The depth field is ignored for 2D files. Leaving a stray value in it would multiply the
        // byte count of each level.
        depth = 1;
        break;
      case d3d::kResourceDimensionTexture3D:
        if ((header.flags & kHeaderFlagVolume) == 0) return kInvalidData;
        if (arraySize > 1) return kNotSupported;
        break;
      default:
        return kNotSupported;
    }
    dimension = dx10->resourceDimension;
  } else {
    format = formatFromPixelFormat(header.pixelFormat);
    if (format == d3d::kFormatUnknown) return kNotSupported;
    // Without the extension the flags decide the shape, and volume wins over the cube bits.
    if ((header.flags & kHeaderFlagVolume) != 0) {
      dimension = d3d::kResourceDimensionTexture3D;
    } else {
      if ((header.caps2 & kCaps2Cubemap) != 0) {
        // Cube maps must have all six faces.
        if ((header.caps2 & kCaps2AllFaces) != kCaps2AllFaces) return kNotSupported;
        arraySize = 6;
        isCube = true;
      }
      depth = 1;
      dimension = d3d::kResourceDimensionTexture2D;
    }
  }

  // 15 levels is the full chain of the largest accepted side, 16384. Together with the slice limit
  // this caps the records at 15 x 2048 = 30720.
  if (mipCount > kMaxMipLevels) return kNotSupported;

  switch (dimension) {
    case d3d::kResourceDimensionTexture1D:
      // Height and depth are already 1 here, so only the width needs a range check.
      if (arraySize > kMaxArraySize || !inRange(width, kMaxDimension1D2D)) return kNotSupported;
      break;
    case d3d::kResourceDimensionTexture2D:
      // Cube faces are included in the count, so at most 341 whole cubes fit (2046 slices).
      if (arraySize > kMaxArraySize || !inRange(width, kMaxDimension1D2D) || !inRange(height, kMaxDimension1D2D)) {
        return kNotSupported;
      }
      break;
    default:  // 3D
      if (arraySize > 1 || !inRange(width, kMaxDimension3D) || !inRange(height, kMaxDimension3D) ||
          !inRange(depth, kMaxDimension3D)) {
        return kNotSupported;
      }
      break;
  }
  // A chain longer than the largest dimension allows would repeat 1 x 1
  // levels the device cannot hold.
  if (mipCount > fullChainLength(width, height, depth)) return kNotSupported;

  // Narrowing loses nothing, since the switch above has limited the slices to 2048.
  const std::uint32_t slices = static_cast<std::uint32_t>(arraySize);
  const std::size_t recordCount = static_cast<std::size_t>(mipCount) * slices;
  // Sized for the whole chain even if maxSize drops levels, so the retry below can refill the same
  // array. Past this point the function must leave through the release at the end.
  auto* records = static_cast<d3d::SubresourceData*>(memory::allocateFrom(
      recordCount * sizeof(d3d::SubresourceData), "DDSSubresources", memory::getCurrentAllocator()));
  if (!records) return d3d::kOutOfMemory;

  std::uint32_t keptWidth = 0;
  std::uint32_t keptHeight = 0;
  std::uint32_t keptDepth = 0;
  std::uint32_t skipMip = 0;
  Result result = fillSubresources(width, height, depth, mipCount, slices, format, maxSize, pixelSize, pixels,
                                   &keptWidth, &keptHeight, &keptDepth, &skipMip, records, recordCount);
  if (d3d::succeeded(result)) {
    // The kept size and the reduced level count belong together: after one skipped level of a 1024
    // x 1024 image with 11 levels, the device is asked for 512 x 512 with 10.
    result = createResources(device, dimension, keptWidth, keptHeight, keptDepth, mipCount - skipMip, slices, format,
                             usage, bindFlags, cpuAccessFlags, miscFlags, forceSrgb, isCube, records, texture, view);
    // Retried only if the caller set no limit of its own and there is a smaller level to fall back
    // on. Any failure of createResources leads here, a failed view included; that function has by
    // then released its texture, so the second attempt starts clean.
    if (d3d::failed(result) && maxSize == 0 && mipCount > 1) {
      // The device refused the full chain: drop the mips above the feature
      // level's limit and try once more.
      const std::size_t limit = featureLevelMaxSize(device, dimension, isCube);
      // Starts again from the file's full size, because kept sizes and skip count are reset
      // inside. A 16384 x 16384 image with 15 levels and a limit of 8192 yields one skipped level
      // and 14 kept ones.
      result = fillSubresources(width, height, depth, mipCount, slices, format, limit, pixelSize, pixels, &keptWidth,
                                &keptHeight, &keptDepth, &skipMip, records, recordCount);
      if (d3d::succeeded(result)) {
        result = createResources(device, dimension, keptWidth, keptHeight, keptDepth, mipCount - skipMip, slices,
                                 format, usage, bindFlags, cpuAccessFlags, miscFlags, forceSrgb, isCube, records,
                                 texture, view);
      }
    }
  }
  memory::release(records);
  return result;
}

// Records are packed slice by slice, largest kept level first, which is the subresource order
// Direct3D 11 expects. For an 8 x 8 image in format 71 with 4 levels, the levels take 32, 8, 8 and
// 8 bytes, so slice 0 has offsets 0, 32, 40 and 48 and slice 1 begins at 56. With maxSize 4 the
// first level is skipped: the kept size is 4 x 4 and the records of slice 0 start at 32.
Result fillSubresources(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mipCount,
                        std::uint32_t arraySize, std::uint32_t format, std::size_t maxSize, std::size_t pixelSize,
                        const std::uint8_t* pixels, std::uint32_t* keptWidth, std::uint32_t* keptHeight,
                        std::uint32_t* keptDepth, std::uint32_t* skipMip, d3d::SubresourceData* records,
                        std::size_t recordCount) {
  if (!pixels || !records || !keptWidth || !keptHeight || !keptDepth || !skipMip) return kPointer;
  *keptWidth = 0;
  *keptHeight = 0;
  *keptDepth = 0;
  *skipMip = 0;

  const std::uint64_t end = pixelSize;
  std::uint64_t offset = 0;
  std::size_t index = 0;
  for (std::uint32_t slice = 0; slice < arraySize; ++slice) {
    // Each slice carries its own complete chain, so the sizes restart from the top level.
    std::uint32_t w = width;
    std::uint32_t h = height;
    std::uint32_t d = depth;
    for (std::uint32_t mip = 0; mip < mipCount; ++mip) {
      std::uint64_t numBytes = 0;
      std::uint64_t rowBytes = 0;
      surfaceInfo(w, h, format, &numBytes, &rowBytes, nullptr);
      // What this level occupies in the file: every depth slice of it.
      const std::uint64_t levelBytes = mulSat(numBytes, d);
      // offset never exceeds end, because only checked sizes are added to it; the subtraction
      // therefore cannot wrap, whereas offset + levelBytes could. Levels about to be skipped are
      // checked too, since the next ones lie behind them.
      if (levelBytes > end - offset) return kEndOfFile;

      // A single-level image is kept even when it exceeds maxSize, as there is nothing smaller to
      // use.
      if (mipCount <= 1 || maxSize == 0 || (w <= maxSize && h <= maxSize && d <= maxSize)) {
        if (index >= recordCount) return kNotSupported;
        // The device's pitch fields are 32 bits wide; a larger value must be refused before the
        // casts below cut it off.
        if (rowBytes > kU32Max || numBytes > kU32Max) return kNotSupported;
        if (index == 0) {  // the first level kept
          *keptWidth = w;
          *keptHeight = h;
          *keptDepth = d;
        }
        // index moves only for kept levels, so skipping leaves no gaps in the array.
        d3d::SubresourceData& record = records[index++];
        record.sysMem = pixels + offset;
        record.sysMemPitch = static_cast<std::uint32_t>(rowBytes);
        // The slice pitch is the size of one depth slice, not of the whole level, which is
        // levelBytes.
        record.sysMemSlicePitch = static_cast<std::uint32_t>(numBytes);
      } else if (slice == 0) {
        // Counted in the first slice only: the other slices skip the same levels, and the caller
        // subtracts this from the levels per slice.
        ++*skipMip;
      }

      // Skipped levels still occupy file bytes, so the offset advances past them as well.
      offset += levelBytes;
      // Sides halve rounding down but stop at 1: a width of 5 runs 5, 2, 1, 1 while a longer side
      // is still shrinking.
      w = std::max(1u, w / 2);
      h = std::max(1u, h / 2);
      d = std::max(1u, d / 2);
    }
  }
  // Nothing is kept when the file's chain ends before reaching maxSize, for example 1024 x 1024
  // with 2 levels and a maxSize of 256.
  return index > 0 ? d3d::kOk : d3d::kFail;
}

// Creates the texture first, then the view on it, and settles ownership last. records must hold
// mipCount x arraySize entries, since the device reads that many.
Result createResources(d3d::Device* device, std::uint32_t dimension, std::uint32_t width, std::uint32_t height,
                       std::uint32_t depth, std::uint32_t mipCount, std::uint32_t arraySize, std::uint32_t format,
                       std::uint32_t usage, std::uint32_t bindFlags, std::uint32_t cpuAccessFlags,
                       std::uint32_t miscFlags, bool forceSrgb, bool isCube, const d3d::SubresourceData* records,
                       d3d::Resource** texture, d3d::ShaderResourceView** view) {
  if (!device) return kPointer;
  // Replaced before the descriptions are filled, so that texture and view get the same format.
  if (forceSrgb) format = srgbFormat(format);

  d3d::ShaderResourceViewDesc viewDesc;
  viewDesc.format = format;
  viewDesc.mostDetailedMip = 0;
  // In a Direct3D 11 view, all bits set means every level from mostDetailedMip down; 0 would not
  // be a valid count.
  viewDesc.mipLevels = mipCount == 0 ? 0xFFFFFFFFu : mipCount;
  viewDesc.firstArraySlice = 0;

  d3d::Resource* resource = nullptr;
  Result result = d3d::kFail;
  switch (dimension) {
    case d3d::kResourceDimensionTexture1D: {
      d3d::Texture1DDesc desc;
      desc.width = width;
      desc.mipLevels = mipCount;
      desc.arraySize = arraySize;
      desc.format = format;
      desc.usage = usage;
      desc.bindFlags = bindFlags;
      desc.cpuAccessFlags = cpuAccessFlags;
      // The cube bit is meaningful only for 2D textures, so a caller's miscFlags cannot bring it
      // in here.
      desc.miscFlags = miscFlags & ~kMiscTextureCube;
      d3d::Texture1D* created = nullptr;
      result = device->createTexture1D(desc, records, &created);
      resource = created;
      viewDesc.viewDimension = arraySize > 1 ? d3d::kSrvDimensionTexture1DArray : d3d::kSrvDimensionTexture1D;
      viewDesc.arraySize = arraySize;
      break;
    }
    case d3d::kResourceDimensionTexture2D: {
      d3d::Texture2DDesc desc;
      desc.width = width;
      desc.height = height;
      desc.mipLevels = mipCount;
      desc.arraySize = arraySize;
      desc.format = format;
      desc.usage = usage;
      desc.bindFlags = bindFlags;
      desc.cpuAccessFlags = cpuAccessFlags;
      // isCube alone decides the cube bit, overriding whatever the caller passed.
      desc.miscFlags = isCube ? (miscFlags | kMiscTextureCube) : (miscFlags & ~kMiscTextureCube);
      d3d::Texture2D* created = nullptr;
      result = device->createTexture2D(desc, records, &created);
      resource = created;
      if (isCube) {
        if (arraySize > 6) {
          viewDesc.viewDimension = d3d::kSrvDimensionTextureCubeArray;
          // Slices count faces, but a cube-array view counts cubes: 12 slices become 2.
          viewDesc.arraySize = arraySize / 6;  // number of cubes
        } else {
          viewDesc.viewDimension = d3d::kSrvDimensionTextureCube;
        }
      } else {
        viewDesc.viewDimension = arraySize > 1 ? d3d::kSrvDimensionTexture2DArray : d3d::kSrvDimensionTexture2D;
        viewDesc.arraySize = arraySize;
      }
      break;
    }
    case d3d::kResourceDimensionTexture3D: {
      d3d::Texture3DDesc desc;
      desc.width = width;
      desc.height = height;
      desc.depth = depth;
      desc.mipLevels = mipCount;
      desc.format = format;
      desc.usage = usage;
      desc.bindFlags = bindFlags;
      desc.cpuAccessFlags = cpuAccessFlags;
      desc.miscFlags = miscFlags & ~kMiscTextureCube;
      d3d::Texture3D* created = nullptr;
      result = device->createTexture3D(desc, records, &created);
      resource = created;
      viewDesc.viewDimension = d3d::kSrvDimensionTexture3D;
      break;
    }
    default:
      return d3d::kFail;
  }
  // Also turns a reported success without an object into a failure, so the code below can rely on
  // resource.
  if (d3d::failed(result) || !resource) return d3d::failed(result) ? result : d3d::kFail;

  if (view) {
    result = device->createShaderResourceView(resource, &viewDesc, view);
    if (d3d::failed(result)) {
      *view = nullptr;
      // Without the view the call has failed as a whole, so the texture is given up too and
      // *texture remains untouched.
      resource->release();
      return result;
    }
  }
  if (texture) {
    *texture = resource;
  } else {
    // When only the view is wanted, the creation reference is dropped; the view holds its own
    // reference and keeps the texture alive.
    resource->release();
  }
  return d3d::kOk;
}

// The flags are tested in a fixed order and the first kind that matches decides: an RGB file with
// unknown masks returns 0 without trying the later kinds. The results are DXGI format numbers.
std::uint32_t formatFromPixelFormat(const PixelFormat& pf) {
  if ((pf.flags & kPixelFormatRgb) != 0) {
    switch (pf.rgbBitCount) {
      case 32:
        // The same four bytes per pixel give different formats by mask alone: red in the low byte
        // is 28, red in the third byte is 87, and the latter without an alpha mask is 88.
        if (isMask(pf, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u)) return 28;
        if (isMask(pf, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u)) return 87;
        if (isMask(pf, 0xFF0000, 0xFF00, 0xFF, 0)) return 88;
        if (isMask(pf, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000u)) return 24;
        if (isMask(pf, 0xFFFF, 0xFFFF0000u, 0, 0)) return 35;
        if (isMask(pf, 0xFFFFFFFFu, 0, 0, 0)) return 41;
        break;
      case 16:
        if (isMask(pf, 0x7C00, 0x3E0, 0x1F, 0x8000)) return 86;
        if (isMask(pf, 0xF800, 0x7E0, 0x1F, 0)) return 85;
        if (isMask(pf, 0xF00, 0xF0, 0xF, 0xF000)) return 115;
        break;
      default:  // 24-bit RGB has no device format
        break;
    }
    return 0;
  }
  if ((pf.flags & kPixelFormatLuminance) != 0) {
    if (pf.rgbBitCount == 8 && isMask(pf, 0xFF, 0, 0, 0)) return 61;
    if (pf.rgbBitCount == 16 && isMask(pf, 0xFFFF, 0, 0, 0)) return 56;
    if (pf.rgbBitCount == 16 && isMask(pf, 0xFF, 0, 0, 0xFF00)) return 49;
    return 0;
  }
  if ((pf.flags & kPixelFormatAlpha) != 0) return pf.rgbBitCount == 8 ? 65 : 0;
  if ((pf.flags & kPixelFormatFourCC) != 0) {
    switch (pf.fourCC) {
      case makeFourCC('D', 'X', 'T', '1'): return 71;
      // DXT2 shares its format with DXT3, and DXT4 with DXT5. The difference, premultiplied alpha,
      // is reported by alphaMode instead.
      case makeFourCC('D', 'X', 'T', '2'):
      case makeFourCC('D', 'X', 'T', '3'): return 74;
      case makeFourCC('D', 'X', 'T', '4'):
      case makeFourCC('D', 'X', 'T', '5'): return 77;
      case makeFourCC('A', 'T', 'I', '1'):
      case makeFourCC('B', 'C', '4', 'U'): return 80;
      case makeFourCC('B', 'C', '4', 'S'): return 81;
      case makeFourCC('A', 'T', 'I', '2'):
      case makeFourCC('B', 'C', '5', 'U'): return 83;
      case makeFourCC('B', 'C', '5', 'S'): return 84;
      case makeFourCC('R', 'G', 'B', 'G'): return 68;
      case makeFourCC('G', 'R', 'G', 'B'): return 69;
      case makeFourCC('Y', 'U', 'Y', '2'): return 107;
      // From here on the field holds a plain number rather than four packed characters.
      case 36: return 11;
      case 110: return 13;
      case 111: return 54;
      case 112: return 34;
      case 113: return 10;
      case 114: return 41;
      case 115: return 16;
      case 116: return 2;
      default: return 0;
    }
  }
  return 0;
}

// A result of 0 makes createFromHeader refuse the format, so a format added here becomes loadable
// through the extension header and needs a matching layout in surfaceInfo. For block, packed and
// planar formats surfaceInfo uses its own rules, not this value.
std::uint32_t bitsPerPixel(std::uint32_t format) {
  if (format >= 1 && format <= 4) return 128;
  if (format >= 5 && format <= 8) return 96;
  if ((format >= 9 && format <= 22) || format == 102 || format == 108 || format == 109) return 64;
  if ((format >= 23 && format <= 47) || (format >= 67 && format <= 69) || (format >= 87 && format <= 93) ||
      format == 100 || format == 101 || format == 107) {
    return 32;
  }
  if (format == 104 || format == 105) return 24;
  if ((format >= 48 && format <= 59) || format == 85 || format == 86 || format == 114 || format == 115) return 16;
  if (format == 103 || format == 106 || format == 110) return 12;
  if ((format >= 60 && format <= 65) || (format >= 73 && format <= 78) || (format >= 82 && format <= 84) ||
      (format >= 94 && format <= 99) || (format >= 111 && format <= 113)) {
    return 8;
  }
  if ((format >= 70 && format <= 72) || (format >= 79 && format <= 81)) return 4;
  if (format == 66) return 1;
  return 0;
}

// Picks one of several layouts by format, in 64 bits throughout, with products saturated so that
// an impossible size fails the caller's byte check.
void surfaceInfo(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint64_t* byteSize,
                 std::uint64_t* rowBytesOut, std::uint64_t* rowCountOut) {
  const std::uint64_t w = width;
  const std::uint64_t h = height;
  std::uint64_t rowBytes = 0;
  std::uint64_t rows = 0;
  std::uint64_t bytes = 0;

  std::uint64_t blockBytes = 0;
  if ((format >= 70 && format <= 72) || (format >= 79 && format <= 81)) {
    blockBytes = 8;
  } else if ((format >= 73 && format <= 78) || (format >= 82 && format <= 84) || (format >= 94 && format <= 99)) {
    blockBytes = 16;
  }

  if (blockBytes != 0) {
    // Partial blocks count as whole ones: 5 x 5 pixels with 8-byte blocks take 2 blocks per row,
    // so 16 bytes, 2 rows and 32 bytes in total.
    rowBytes = w == 0 ? 0 : std::max<std::uint64_t>(1, (w + 3) / 4) * blockBytes;
    rows = h == 0 ? 0 : std::max<std::uint64_t>(1, (h + 3) / 4);
    bytes = mulSat(rowBytes, rows);
  } else if (format == 68 || format == 69 || format == 107) {
    // Two neighbouring pixels share 4 bytes, so an odd width is rounded up to a pair: width 5
    // takes 12 bytes.
    rowBytes = ((w + 1) / 2) * 4;
    rows = h;
    bytes = mulSat(rowBytes, h);
  } else if (format == 108 || format == 109) {
    rowBytes = ((w + 1) / 2) * 8;
    rows = h;
    bytes = mulSat(rowBytes, h);
  } else if (format == 110) {
    rowBytes = ((w + 3) / 4) * 4;
    rows = h * 2;
    bytes = mulSat(rowBytes, rows);
  } else if (format == 103 || format == 106 || format == 104 || format == 105) {
    // Planar: a full-height luma plane and a half-height chroma plane.
    rowBytes = ((w + 1) / 2) * (format == 103 || format == 106 ? 2 : 4);
    rows = h + (h + 1) / 2;
    const std::uint64_t luma = mulSat(rowBytes, h);
    // A saturated luma size is passed through, as adding half of it would wrap to a small number
    // that passes the byte check.
    bytes = luma == kU64Max ? kU64Max : luma + (luma + 1) / 2;
  } else {
    // Adding 7 rounds up to whole bytes, which matters at 1 bit per pixel: a width of 9 takes 2
    // bytes. At 32 bits, a width of 5 takes 20.
    rowBytes = (w * bitsPerPixel(format) + 7) / 8;
    rows = h;
    bytes = mulSat(rowBytes, h);
  }

  if (byteSize) *byteSize = bytes;
  if (rowBytesOut) *rowBytesOut = rowBytes;
  if (rowCountOut) *rowCountOut = rows;
}

// Asks for a single row, since the row size does not depend on the height, and clamps to the
// 32-bit maximum instead of wrapping.
std::uint32_t rowPitch(std::uint32_t width, std::uint32_t format) {
  std::uint64_t rowBytes = 0;
  surfaceInfo(width, 1, format, nullptr, &rowBytes, nullptr);
  return rowBytes > kU32Max ? static_cast<std::uint32_t>(kU32Max) : static_cast<std::uint32_t>(rowBytes);
}

// Formats outside the table come back unchanged, so forcing sRGB on them has no effect and raises
// no error.
std::uint32_t srgbFormat(std::uint32_t format) {
  switch (format) {
    case 28: return 29;
    case 71: return 72;
    case 74: return 75;
    case 77: return 78;
    case 87: return 91;
    case 88: return 93;
    case 98: return 99;
    default: return format;
  }
}

// The extension is consulted before the four-character code, whose value in such files is only the
// marker.
std::uint32_t alphaMode(const Header& header, const HeaderDx10* dx10) {
  if ((header.pixelFormat.flags & kPixelFormatFourCC) == 0) return 0;
  if (dx10) {
    const std::uint32_t mode = dx10->miscFlags2 & 0x7;
    // The three bits can hold 0 to 7; 5 to 7 have no meaning here and are reported as 0, unknown.
    return mode >= 1 && mode <= 4 ? mode : 0;
  }
  if (header.pixelFormat.fourCC == makeFourCC('D', 'X', 'T', '2') ||
      header.pixelFormat.fourCC == makeFourCC('D', 'X', 'T', '4')) {
    return 2;
  }
  return 0;
}

}  // namespace ovn::dds
