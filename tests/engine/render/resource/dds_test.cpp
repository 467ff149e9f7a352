// The DDS reader on the device stand-in: header validation, the shapes it
// accepts, the subresource layout it hands the device, and files whose
// sizes would wrap a 32-bit computation.
#include "engine/render/resource/dds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "tests/support/dds_writer.h"
#include "tests/platform/d3d11/validation_check.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::DdsFile;
using test::makeDds2D;
using test::makeDdsCube;
using test::makeDdsDx10;
using test::makeDdsVolume;

// Holds one device, its context, and the texture and view of the latest read. Tests go through
// read() where they can; those that call the reader directly store the results in the same two
// fields, so the fixture still releases them.
class DdsReader : public ::testing::Test {
protected:
  d3d::ValidationWatch validation_;

  void SetUp() override {
    // Planned faults live outside the fixture, so they are cleared before the device is made and
    // again at the end. One left armed by a test could otherwise fail a creation in the next.
    d3d::resetFaults();
    ASSERT_EQ(d3d::createDevice(nullptr, d3d::kDriverTypeHardware, 0, nullptr, 0, d3d::kSdkVersion, &device_, nullptr,
                                &context_),
              d3d::kOk);
  }
  void TearDown() override {
    // The texture and view are still held at this point. GoogleTest destroys the fixture after
    // TearDown, and the destructor's drop() releases them then.
    if (context_) context_->release();
    if (device_) device_->release();
    d3d::resetFaults();
    d3d11_test::expectOnlyExpectedErrors(validation_);
  }

  // Creates texture and view from the file's bytes; both are kept for the
  // test's checks and released at its end.
  d3d::Result read(const std::vector<std::uint8_t>& bytes, std::size_t maxSize = 0) {
    // Releases the previous pair first. A test may therefore read many files in a loop without
    // keeping their objects, and a failed read cannot be mistaken for the last success.
    drop();
    return dds::createTextureFromMemory(device_, context_, bytes.data(), bytes.size(), &texture_, &view_, maxSize);
  }
  d3d::Result read(const DdsFile& file) { return read(file.bytes()); }

  d3d::Texture2DDesc desc2D() const {
    d3d::Texture2DDesc desc;
    // The cast is unchecked: call this after a successful read of a file that gives a 2D texture.
    // Cube maps count as 2D here; volumes and 1D textures do not.
    static_cast<d3d::Texture2D*>(texture_)->getDesc(&desc);
    return desc;
  }
  d3d::ShaderResourceViewDesc viewDesc() const {
    d3d::ShaderResourceViewDesc desc;
    // Needs a view, so tests assert that the read succeeded before they get here.
    view_->getDesc(&desc);
    return desc;
  }
  // The bytes of the file's pixel data at [offset, offset + count).
  static std::vector<std::uint8_t> slice(const DdsFile& file, std::size_t offset, std::size_t count) {
    // Offsets count from the first pixel byte, after the headers. The range is not checked, so it
    // has to lie inside the file's pixels.
    return std::vector<std::uint8_t>(file.pixels.begin() + static_cast<std::ptrdiff_t>(offset),
                                     file.pixels.begin() + static_cast<std::ptrdiff_t>(offset + count));
  }

  // Sets both pointers to null after releasing them, so calling it again does no harm; read(),
  // single tests and the destructor all do.
  void drop() {
    if (view_) view_->release();
    if (texture_) texture_->release();
    view_ = nullptr;
    texture_ = nullptr;
  }

  ~DdsReader() override { drop(); }

  d3d::Device* device_ = nullptr;
  d3d::DeviceContext* context_ = nullptr;
  d3d::Resource* texture_ = nullptr;
  d3d::ShaderResourceView* view_ = nullptr;
};

// ---- Invalid input ----

TEST_F(DdsReader, MissingDeviceDataOrOutputsAreInvalidArguments) {
  const std::vector<std::uint8_t> bytes = makeDds2D(4, 4, 1, 87).bytes();
  // Deliberately invalid but non-null pointers. They are never followed, and finding them null
  // afterwards proves that the call wrote to the outputs even though it failed.
  d3d::Resource* texture = reinterpret_cast<d3d::Resource*>(0x1);
  d3d::ShaderResourceView* view = reinterpret_cast<d3d::ShaderResourceView*>(0x1);
  EXPECT_EQ(dds::createTextureFromMemory(nullptr, context_, bytes.data(), bytes.size(), &texture, &view),
            d3d::kInvalidArg);
  EXPECT_EQ(texture, nullptr);  // outputs are cleared first
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(dds::createTextureFromMemory(device_, context_, nullptr, bytes.size(), &texture, &view),
            d3d::kInvalidArg);
  // Asking for neither a texture nor a view is an error too, since the call would have nothing to
  // hand back.
  EXPECT_EQ(dds::createTextureFromMemory(device_, context_, bytes.data(), bytes.size(), nullptr, nullptr),
            d3d::kInvalidArg);
  EXPECT_EQ(d3d::creationCounts(device_).textures, 0u);
}

TEST_F(DdsReader, DamagedOrUnsupportedFilesGiveTheirErrorCodes) {
  struct Case {
    const char* what;
    DdsFile file;
    // Cutting the finished bytes tests a short file, while the edits to the file's fields test
    // wrong contents.
    std::size_t keep;  // bytes of the file kept; 0 keeps all
    d3d::Result expected;
  };
  // Takes the file by value and returns the edited copy, so the same plain file can serve as the
  // base for several cases.
  auto with = [](DdsFile file, auto edit) {
    edit(file);
    return file;
  };
  // 4 x 4 texels of 4 bytes are 64 bytes after a 128-byte header. Keeping 128 + 63 bytes is
  // therefore exactly one short.
  const DdsFile plain = makeDds2D(4, 4, 1, 87);
  // Several cases sit one step past a limit. The magic and header take 128 bytes and the extension
  // 20 more, so 127 and 147 each miss one byte. 342 cubes are 2052 slices, above 2048, while 341
  // would be 2046. The chain with a missing mip keeps 8 x 8 x 4 = 256 bytes, which covers just its
  // first level.
  std::vector<Case> cases = {
      {"127 bytes", plain, 127, d3d::kFail},
      {"wrong magic", with(plain, [](DdsFile& f) { f.magic = 0x20534445; }), 0, d3d::kFail},
      {"header size 123", with(plain, [](DdsFile& f) { f.headerSize = 123; }), 0, d3d::kFail},
      {"pixel-format size 31", with(plain, [](DdsFile& f) { f.pixelFormatSize = 31; }), 0, d3d::kFail},
      {"extension cut at 147", makeDdsDx10(3, 4, 4, 1, 1, 1, 87), 147, d3d::kFail},
      {"header with no pixels", plain, 128, dds::kEndOfFile},
      {"one byte short", plain, 128 + 63, dds::kEndOfFile},
      {"second mip missing", with(makeDds2D(8, 8, 2, 87), [](DdsFile& f) { f.pixels.resize(8 * 8 * 4); }), 0,
       dds::kEndOfFile},
      {"24-bit RGB", with(plain, [](DdsFile& f) {
                                          // No device format has 24-bit RGB texels, so the format
                                          // lookup gives 0 and the file is refused.
                                          f.rgbBitCount = 24;
                                          f.alphaMask = 0;
                                        }), 0, dds::kNotSupported},
      {"cube missing a face", with(makeDdsCube(4, 1, 87), [](DdsFile& f) { f.caps2 = 0xFE00 & ~0x8000u; }), 0,
       dds::kNotSupported},
      {"array size 0", makeDdsDx10(3, 4, 4, 1, 1, 0, 87), 0, dds::kInvalidData},
      {"video format 112", makeDdsDx10(3, 4, 4, 1, 1, 1, 112), 0, dds::kNotSupported},
      {"unknown format 200", makeDdsDx10(3, 4, 4, 1, 1, 1, 200), 0, dds::kNotSupported},
      {"dimension 5", with(makeDdsDx10(3, 4, 4, 1, 1, 1, 87), [](DdsFile& f) { f.resourceDimension = 5; }), 0,
       dds::kNotSupported},
      {"1D with height 2", with(makeDdsDx10(2, 4, 1, 1, 1, 1, 87), [](DdsFile& f) { f.height = 2; }), 0,
       dds::kInvalidData},
      {"3D without volume flag", with(makeDdsDx10(4, 4, 4, 4, 1, 1, 87), [](DdsFile& f) { f.flags &= ~0x800000u; }),
       0, dds::kInvalidData},
      {"3D array", makeDdsDx10(4, 4, 4, 4, 1, 2, 87), 0, dds::kNotSupported},
      {"16 mips", with(makeDds2D(4, 4, 1, 87), [](DdsFile& f) { f.mipMapCount = 16; }), 0, dds::kNotSupported},
      {"width 16385", with(plain, [](DdsFile& f) { f.width = 16385; }), 0, dds::kNotSupported},
      {"3D depth 2049", with(makeDdsVolume(4, 4, 1, 1, 87), [](DdsFile& f) { f.depth = 2049; }), 0,
       dds::kNotSupported},
      {"array 2049", makeDdsDx10(3, 1, 1, 1, 1, 2049, 61), 0, dds::kNotSupported},
      {"342 cubes", makeDdsDx10(3, 1, 1, 1, 1, 342, 61, true), 0, dds::kNotSupported},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = c.file.bytes();
    if (c.keep != 0) bytes.resize(c.keep);
    EXPECT_EQ(read(bytes), c.expected) << c.what;
    EXPECT_EQ(texture_, nullptr) << c.what;
    EXPECT_EQ(view_, nullptr) << c.what;
  }
  // The last read failed and left both pointers null, so any object still alive here would have
  // been leaked by one of the failed reads.
  EXPECT_EQ(d3d::liveObjectCount(device_), 0u);
}

// Sizes that wrap in 32 bits must not let a short file through to the
// device, which would then read past the file's bytes.
TEST_F(DdsReader, SizesThatWouldWrapIn32BitsAreRefused) {
  struct Case {
    const char* what;
    DdsFile file;
    d3d::Result expected;
  };
  // Builds a header that claims the given size over just 64 bytes of pixels. The dimensions are
  // changed after the file is made, so the test never has to allocate the gigabytes it talks
  // about.
  auto header = [](DdsFile file, std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    file.width = width;
    file.height = height;
    file.depth = depth;
    file.pixels.assign(64, 0xAB);
    return file;
  };
  // The first three cases would look small after wrapping. In the others the shape itself is
  // impossible: a 4 x 4 texture has three levels (4, 2, 1) but four are asked for, and a zero
  // width, height or depth describes no texels.
  const std::vector<Case> cases = {
      // 16384 x 16384 x 16 bytes = 4 GiB: 0 in 32 bits.
      {"4 GiB level", header(makeDdsDx10(3, 1, 1, 1, 1, 1, 2), 16384, 16384, 0), dds::kEndOfFile},
      // 2048 x 2048 x 16 bytes x 2048 slices = 128 GiB: 0 in 32 bits.
      {"128 GiB volume", header(makeDdsDx10(4, 1, 1, 1, 1, 1, 2), 2048, 2048, 2048), dds::kEndOfFile},
      // 2^32 / 6 + 1 cubes: 2 slices once multiplied by 6 in 32 bits.
      {"wrapped cube count", makeDdsDx10(3, 1, 1, 1, 1, 0x2AAAAAABu, 61, true), dds::kNotSupported},
      {"more mips than the chain", makeDds2D(4, 4, 4, 87), dds::kNotSupported},
      {"zero width", header(makeDds2D(4, 4, 1, 87), 0, 4, 0), dds::kNotSupported},
      {"zero height", header(makeDds2D(4, 4, 1, 87), 4, 0, 0), dds::kNotSupported},
      {"zero depth", header(makeDdsVolume(4, 4, 1, 1, 87), 4, 4, 0), dds::kNotSupported},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.file), c.expected) << c.what;
    EXPECT_EQ(texture_, nullptr) << c.what;
  }
  // Checks creations instead of live objects: the refusal has to come before the device is given a
  // description and pointers into the short file.
  EXPECT_EQ(d3d::creationCounts(device_).textures, 0u);
}

TEST_F(DdsReader, FillSubresourcesChecksEveryLevelAgainstWhatRemains) {
  // 48 bytes are exactly what the three levels need: 32 for the 5 x 5 level and 8 for each of the
  // two smaller ones. The calls below each spoil one thing about this fitting input.
  const std::vector<std::uint8_t> pixels(48);
  d3d::SubresourceData records[3];
  std::uint32_t w = 0, h = 0, d = 0, skip = 0;
  EXPECT_EQ(dds::fillSubresources(5, 5, 1, 3, 1, 71, 0, pixels.size(), nullptr, &w, &h, &d, &skip, records, 3),
            dds::kPointer);
  EXPECT_EQ(dds::fillSubresources(5, 5, 1, 3, 1, 71, 0, pixels.size(), pixels.data(), &w, &h, &d, &skip, nullptr, 3),
            dds::kPointer);
  // 47 bytes: the last 1 x 1 level (8 bytes) does not fit.
  EXPECT_EQ(dds::fillSubresources(5, 5, 1, 3, 1, 71, 0, 47, pixels.data(), &w, &h, &d, &skip, records, 3),
            dds::kEndOfFile);
  // Fewer records than levels.
  EXPECT_EQ(dds::fillSubresources(5, 5, 1, 3, 1, 71, 0, 48, pixels.data(), &w, &h, &d, &skip, records, 2),
            dds::kNotSupported);
  // Huge dimensions saturate instead of wrapping.
  EXPECT_EQ(dds::fillSubresources(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 1, 2, 0, 48, pixels.data(), &w, &h, &d,
                                  &skip, records, 3),
            dds::kEndOfFile);
}

// ---- Stated values ----

TEST_F(DdsReader, FiveByFiveBc1ChainHasTheBlockPitches) {
  // 5 x 5, 2 x 2 and 1 x 1: 2 x 2 blocks, then one block, then one block.
  const std::vector<std::uint8_t> pixels(48);
  d3d::SubresourceData records[3];
  // skip starts at 9 so that the 0 checked below must have been written by the call.
  std::uint32_t w = 0, h = 0, d = 0, skip = 9;
  ASSERT_EQ(dds::fillSubresources(5, 5, 1, 3, 1, 71, 0, pixels.size(), pixels.data(), &w, &h, &d, &skip, records, 3),
            d3d::kOk);
  EXPECT_EQ(w, 5u);
  EXPECT_EQ(h, 5u);
  EXPECT_EQ(d, 1u);
  EXPECT_EQ(skip, 0u);
  // Five texels need two 4-texel blocks, and 2 * 8 bytes give a pitch of 16. Two rows of blocks
  // then make 32 bytes. The smaller levels still occupy one whole block of 8 bytes.
  const std::uint32_t pitches[3] = {16, 8, 8};
  const std::uint32_t sizes[3] = {32, 8, 8};
  const std::size_t offsets[3] = {0, 32, 40};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].sysMemPitch, pitches[i]) << i;
    EXPECT_EQ(records[i].sysMemSlicePitch, sizes[i]) << i;
    // The records point into the caller's buffer and nothing is copied, so the buffer has to stay
    // alive until the texture has been created.
    EXPECT_EQ(records[i].sysMem, pixels.data() + offsets[i]) << i;
  }
  EXPECT_EQ(dds::rowPitch(5, 71), 16u);
  // An uncompressed row of five texels at 4 bytes each, with no padding to a multiple of blocks.
  EXPECT_EQ(dds::rowPitch(5, 87), 20u);
}

TEST_F(DdsReader, SurfaceInfoFollowsTheFormatFamilies) {
  struct Case {
    std::uint32_t width, height, format;
    std::uint64_t rowBytes, rows, bytes;
  };
  // Odd sizes expose the rounding: 5 texels make 3 pairs in the packed formats, so 3 * 4 = 12 and
  // 3 * 8 = 24 bytes, and 3 texels of 1 bit still take a whole byte.
  const Case cases[] = {
      {5, 5, 71, 16, 2, 32},       // 8-byte blocks
      {1, 1, 77, 16, 1, 16},       // 16-byte blocks, at least one block
      {0, 0, 71, 0, 0, 0},         // nothing at all
      {5, 3, 68, 12, 3, 36},       // packed pairs
      {5, 3, 108, 24, 3, 72},      // packed 64-bit pairs
      {5, 3, 110, 8, 6, 48},       // 110: two rows per pixel row
      {4, 4, 103, 4, 6, 24},       // planar: 16 + 8
      {3, 3, 104, 8, 5, 36},       // planar 24-bit: 24 + 12
      {5, 2, 87, 20, 2, 40},       // 32-bit
      {3, 1, 66, 1, 1, 1},         // 1 bit per pixel
  };
  for (const Case& c : cases) {
    std::uint64_t bytes = 0, rowBytes = 0, rows = 0;
    // The outputs come in the order total bytes, bytes per row, rows, unlike the table's columns.
    // All are 64-bit integers, so a mix-up would compile.
    dds::surfaceInfo(c.width, c.height, c.format, &bytes, &rowBytes, &rows);
    EXPECT_EQ(rowBytes, c.rowBytes) << c.format;
    EXPECT_EQ(rows, c.rows) << c.format;
    // The total is checked separately because it is not always the row size times the rows: format
    // 104 has 5 rows of 8 bytes but a total of 36, as its half-height part is sized from the 24
    // bytes above it.
    EXPECT_EQ(bytes, c.bytes) << c.format;
  }
}

TEST_F(DdsReader, BitsPerPixelAndSrgbTwinsFollowTheTables) {
  struct Bits {
    std::uint32_t format, bits;
  };
  // For block formats the number is an average: an 8-byte block over 16 texels is 4 bits, a
  // 16-byte one 8 bits. Format 103 needs 12, as 8 bits per texel are followed by a half-size
  // plane. Numbers without a known size, such as 200, give 0.
  const Bits bits[] = {{0, 0},   {2, 128},  {6, 96},   {10, 64},  {102, 64}, {28, 32}, {87, 32}, {107, 32},
                       {104, 24}, {56, 16}, {115, 16}, {103, 12}, {110, 12}, {61, 8},  {77, 8},  {98, 8},
                       {113, 8},  {71, 4},  {81, 4},   {66, 1},   {116, 0},  {200, 0}};
  for (const Bits& b : bits) EXPECT_EQ(dds::bitsPerPixel(b.format), b.bits) << b.format;
  // The pair {2, 2} covers a format with no sRGB twin, which comes back unchanged.
  const std::uint32_t srgb[][2] = {{28, 29}, {71, 72}, {74, 75}, {77, 78}, {87, 91}, {88, 93}, {98, 99}, {2, 2}};
  for (const auto& pair : srgb) EXPECT_EQ(dds::srgbFormat(pair[0]), pair[1]) << pair[0];
}

TEST_F(DdsReader, PixelFormatBlocksMapToDeviceFormats) {
  struct Case {
    std::uint32_t flags, fourCC, bits, r, g, b, a;
    std::uint32_t format;
  };
  const std::uint32_t rgb = dds::kPixelFormatRgb;
  const std::uint32_t lum = dds::kPixelFormatLuminance;
  const std::uint32_t code = dds::kPixelFormatFourCC;
  // Reads four characters without looking at the length, so the literals passed in must have at
  // least four.
  auto cc = [](const char* s) { return dds::makeFourCC(s[0], s[1], s[2], s[3]); };
  // In the RGB group the masks decide, not the bit count alone: red in the low byte gives 28, red
  // in the third byte 87, and the same masks without alpha 88. DXT2 and DXT3 share format 74, as
  // DXT4 and DXT5 share 77, because the device format does not record premultiplied alpha.
  // Whatever matches no rule gives 0.
  const Case cases[] = {
      {rgb, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, 28},
      {rgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 87},
      {rgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, 88},
      {rgb, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000u, 24},
      {rgb, 0, 32, 0xFFFF, 0xFFFF0000u, 0, 0, 35},
      {rgb, 0, 32, 0xFFFFFFFFu, 0, 0, 0, 41},
      {rgb, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 86},
      {rgb, 0, 16, 0xF800, 0x7E0, 0x1F, 0, 85},
      {rgb, 0, 16, 0xF00, 0xF0, 0xF, 0xF000, 115},
      {rgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0, 0},
      {rgb | code, cc("DXT1"), 32, 0, 0, 0, 0, 0},  // the RGB group alone decides
      {lum, 0, 8, 0xFF, 0, 0, 0, 61},
      {lum, 0, 16, 0xFFFF, 0, 0, 0, 56},
      {lum, 0, 16, 0xFF, 0, 0, 0xFF00, 49},
      {dds::kPixelFormatAlpha, 0, 8, 0, 0, 0, 0xFF, 65},
      {code, cc("DXT1"), 0, 0, 0, 0, 0, 71},
      {code, cc("DXT2"), 0, 0, 0, 0, 0, 74},
      {code, cc("DXT3"), 0, 0, 0, 0, 0, 74},
      {code, cc("DXT4"), 0, 0, 0, 0, 0, 77},
      {code, cc("DXT5"), 0, 0, 0, 0, 0, 77},
      {code, cc("ATI1"), 0, 0, 0, 0, 0, 80},
      {code, cc("BC4U"), 0, 0, 0, 0, 0, 80},
      {code, cc("BC4S"), 0, 0, 0, 0, 0, 81},
      {code, cc("ATI2"), 0, 0, 0, 0, 0, 83},
      {code, cc("BC5U"), 0, 0, 0, 0, 0, 83},
      {code, cc("BC5S"), 0, 0, 0, 0, 0, 84},
      {code, cc("RGBG"), 0, 0, 0, 0, 0, 68},
      {code, cc("GRGB"), 0, 0, 0, 0, 0, 69},
      {code, cc("YUY2"), 0, 0, 0, 0, 0, 107},
      {code, 36, 0, 0, 0, 0, 0, 11},
      {code, 110, 0, 0, 0, 0, 0, 13},
      {code, 111, 0, 0, 0, 0, 0, 54},
      {code, 112, 0, 0, 0, 0, 0, 34},
      {code, 113, 0, 0, 0, 0, 0, 10},
      {code, 114, 0, 0, 0, 0, 0, 41},
      {code, 115, 0, 0, 0, 0, 0, 16},
      {code, 116, 0, 0, 0, 0, 0, 2},
      {code, cc("DXT9"), 0, 0, 0, 0, 0, 0},
      {0, 0, 32, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    dds::PixelFormat pf;
    pf.size = 32;
    pf.flags = c.flags;
    pf.fourCC = c.fourCC;
    pf.rgbBitCount = c.bits;
    pf.redMask = c.r;
    pf.greenMask = c.g;
    pf.blueMask = c.b;
    pf.alphaMask = c.a;
    // The cases have no names, so the expected format is printed to help find the failing row.
    EXPECT_EQ(dds::formatFromPixelFormat(pf), c.format) << "expected " << c.format;
  }
}

TEST_F(DdsReader, AlphaModeComesFromTheCodeOrTheExtension) {
  dds::Header header;
  EXPECT_EQ(dds::alphaMode(header, nullptr), 0u);
  header.pixelFormat.flags = dds::kPixelFormatFourCC;
  header.pixelFormat.fourCC = dds::makeFourCC('D', 'X', 'T', '2');
  // DXT2 stands for premultiplied colour, reported as mode 2. Its device format is the same as
  // that of DXT3, so this mode is where the difference survives.
  EXPECT_EQ(dds::alphaMode(header, nullptr), 2u);
  header.pixelFormat.fourCC = dds::makeFourCC('D', 'X', 'T', '5');
  EXPECT_EQ(dds::alphaMode(header, nullptr), 0u);
  // The header still carries the DXT5 code from above, so the values below show that the extension
  // takes over when it is present.
  dds::HeaderDx10 dx10;
  for (std::uint32_t bits = 0; bits < 8; ++bits) {
    // The bit 0x10 lies above the three mode bits and must be masked off. Modes 1 to 4 pass
    // through, while 5, 6 and 7 are unknown and become 0.
    dx10.miscFlags2 = 0x10 | bits;
    EXPECT_EQ(dds::alphaMode(header, &dx10), bits >= 1 && bits <= 4 ? bits : 0u) << bits;
  }

  DdsFile file = makeDdsDx10(3, 4, 4, 1, 1, 1, 87);
  file.miscFlags2 = 3;
  const std::vector<std::uint8_t> bytes = file.bytes();
  // 9 is not a valid mode, so finding 3 afterwards shows that the call filled it in from the file.
  std::uint32_t mode = 9;
  // Works without a context and without asking for a view. The texture goes into the fixture's
  // field, so it is released with the others.
  EXPECT_EQ(dds::createTextureFromMemory(device_, nullptr, bytes.data(), bytes.size(), &texture_, nullptr, 0, &mode),
            d3d::kOk);
  EXPECT_EQ(mode, 3u);
}

// ---- Scenarios ----

TEST_F(DdsReader, Bc1ChainKeepsFormatSizeMipsAndBytes) {
  const DdsFile file = makeDds2D(8, 8, 3, 71);
  // Asserted rather than expected, because the description helpers below follow the texture and
  // view pointers.
  ASSERT_EQ(read(file), d3d::kOk);
  const d3d::Texture2DDesc desc = desc2D();
  EXPECT_EQ(desc.format, 71u);
  EXPECT_EQ(desc.width, 8u);
  EXPECT_EQ(desc.height, 8u);
  EXPECT_EQ(desc.mipLevels, 3u);
  EXPECT_EQ(desc.arraySize, 1u);
  EXPECT_EQ(desc.bindFlags, static_cast<std::uint32_t>(d3d::kBindShaderResource));
  EXPECT_EQ(desc.miscFlags, 0u);
  const d3d::ShaderResourceViewDesc view = viewDesc();
  EXPECT_EQ(view.viewDimension, static_cast<std::uint32_t>(d3d::kSrvDimensionTexture2D));
  EXPECT_EQ(view.mipLevels, 3u);
  EXPECT_EQ(view.format, 71u);
  // 8 x 8 (32 bytes), 4 x 4 (8), 2 x 2 (8), one after another in the file.
  EXPECT_EQ(d3d::readSubresource(texture_, 0), slice(file, 0, 32));
  EXPECT_EQ(d3d::readSubresource(texture_, 1), slice(file, 32, 8));
  EXPECT_EQ(d3d::readSubresource(texture_, 2), slice(file, 40, 8));
}

TEST_F(DdsReader, MipCountZeroIsOneLevel) {
  // 4 x 2 texels could have three levels, but a count of 0 in the header means one level here. It
  // must not reach the device as 0, which in a Direct3D description asks for a full chain.
  const DdsFile file = makeDds2D(4, 2, 0, 87);
  ASSERT_EQ(read(file), d3d::kOk);
  EXPECT_EQ(desc2D().mipLevels, 1u);
  EXPECT_EQ(d3d::readSubresource(texture_, 0), file.pixels);
}

TEST_F(DdsReader, ArrayOfTwoCubesIsTwelveSlicesWithACubeArrayView) {
  const DdsFile file = makeDdsDx10(3, 4, 4, 1, 2, 2, 87, true);
  ASSERT_EQ(read(file), d3d::kOk);
  const d3d::Texture2DDesc desc = desc2D();
  // The file counts cubes while the texture counts faces: 2 * 6 = 12. The view goes back to
  // counting cubes.
  EXPECT_EQ(desc.arraySize, 12u);
  EXPECT_EQ(desc.mipLevels, 2u);
  EXPECT_EQ(desc.miscFlags, static_cast<std::uint32_t>(d3d::kMiscTextureCube));
  const d3d::ShaderResourceViewDesc view = viewDesc();
  EXPECT_EQ(view.viewDimension, static_cast<std::uint32_t>(d3d::kSrvDimensionTextureCubeArray));
  EXPECT_EQ(view.arraySize, 2u);  // cubes
  EXPECT_EQ(view.mipLevels, 2u);
  // Slice 7, mip 1: each slice holds 64 + 16 bytes.
  EXPECT_EQ(d3d::readSubresource(texture_, 1 + 7 * 2), slice(file, 7 * 80 + 64, 16));
}

TEST_F(DdsReader, ShapesGetTheirViews) {
  struct Case {
    const char* what;
    DdsFile file;
    std::uint32_t resourceType;
    std::uint32_t viewDimension;
    std::uint32_t viewArraySize;
  };
  const Case cases[] = {
      {"cube without extension", makeDdsCube(4, 1, 87), d3d::kResourceDimensionTexture2D,
       d3d::kSrvDimensionTextureCube, 1},
      {"2D array", makeDdsDx10(3, 4, 4, 1, 1, 3, 28), d3d::kResourceDimensionTexture2D,
       d3d::kSrvDimensionTexture2DArray, 3},
      {"1D", makeDdsDx10(2, 8, 1, 1, 2, 1, 28), d3d::kResourceDimensionTexture1D, d3d::kSrvDimensionTexture1D, 1},
      {"1D array", makeDdsDx10(2, 8, 1, 1, 1, 4, 28), d3d::kResourceDimensionTexture1D,
       d3d::kSrvDimensionTexture1DArray, 4},
      {"volume", makeDdsVolume(4, 4, 4, 3, 87), d3d::kResourceDimensionTexture3D, d3d::kSrvDimensionTexture3D, 1},
      {"volume with extension", makeDdsDx10(4, 4, 2, 8, 1, 1, 61), d3d::kResourceDimensionTexture3D,
       d3d::kSrvDimensionTexture3D, 1},
  };
  for (const Case& c : cases) {
    // read() drops the pair from the previous case, so the checks below always look at the current
    // shape.
    ASSERT_EQ(read(c.file), d3d::kOk) << c.what;
    EXPECT_EQ(texture_->getType(), c.resourceType) << c.what;
    const d3d::ShaderResourceViewDesc view = viewDesc();
    EXPECT_EQ(view.viewDimension, c.viewDimension) << c.what;
    // Volume and single-cube views have no array size in Direct3D, so the number in the table is
    // not compared for them.
    if (c.viewDimension != d3d::kSrvDimensionTexture3D && c.viewDimension != d3d::kSrvDimensionTextureCube) {
      EXPECT_EQ(view.arraySize, c.viewArraySize) << c.what;
    }
  }
  // The volume's second mip: 2 x 2 x 2 texels after 4 x 4 x 4.
  const DdsFile volume = makeDdsVolume(4, 4, 4, 2, 87);
  ASSERT_EQ(read(volume), d3d::kOk);
  // The first level takes 4 * 4 * 4 texels of 4 bytes, 256 in all, so the second starts there and
  // covers 32 bytes.
  EXPECT_EQ(d3d::readSubresource(texture_, 1), slice(volume, 4 * 4 * 4 * 4, 2 * 2 * 2 * 4));
}

TEST_F(DdsReader, MaximumSizeSkipsTheLargerMips) {
  // The levels are 16, 8, 4 and 2 texels wide. With a limit of 8 the first is skipped and three
  // remain.
  const DdsFile file = makeDds2D(16, 16, 4, 87);
  ASSERT_EQ(read(file.bytes(), 8), d3d::kOk);
  const d3d::Texture2DDesc desc = desc2D();
  EXPECT_EQ(desc.width, 8u);
  EXPECT_EQ(desc.height, 8u);
  EXPECT_EQ(desc.mipLevels, 3u);
  // The new top level must begin after the 1024 skipped bytes. Reading from the start of the file
  // would give the right size with the wrong texels.
  EXPECT_EQ(d3d::readSubresource(texture_, 0), slice(file, 16 * 16 * 4, 8 * 8 * 4));
  // A single level is kept whatever its size.
  ASSERT_EQ(read(makeDds2D(16, 16, 1, 87).bytes(), 8), d3d::kOk);
  EXPECT_EQ(desc2D().width, 16u);
}

TEST_F(DdsReader, RefusedChainIsRetriedOnceAtTheFeatureLevelLimit) {
  const std::vector<std::uint8_t> chain = makeDds2D(8, 8, 2, 87).bytes();
  // The first creation is the texture itself. It fails once, and the second attempt goes through
  // with both levels, since 8 x 8 is below the limit used for the retry.
  d3d::failNthCall(d3d::FaultOp::Create, 1, d3d::kOutOfMemory);
  EXPECT_EQ(read(chain), d3d::kOk);
  EXPECT_EQ(desc2D().mipLevels, 2u);

  // One level, or a limit given by the caller: no retry.
  d3d::failNthCall(d3d::FaultOp::Create, 1, d3d::kOutOfMemory);
  EXPECT_EQ(read(makeDds2D(8, 8, 1, 87)), d3d::kOutOfMemory);
  d3d::failNthCall(d3d::FaultOp::Create, 1, d3d::kOutOfMemory);
  // The limit of 64 skips no level of this 8 x 8 chain; giving it at all is what rules out the
  // second attempt.
  EXPECT_EQ(read(chain, 64), d3d::kOutOfMemory);
  // A refused view releases the texture.
  d3d::failNthCall(d3d::FaultOp::Create, 2, d3d::kOutOfMemory);
  // The view is created after the texture, so failing the second creation hits the view while a
  // finished texture already exists.
  EXPECT_EQ(read(makeDds2D(8, 8, 1, 87)), d3d::kOutOfMemory);
  EXPECT_EQ(texture_, nullptr);
  EXPECT_EQ(d3d::liveObjectCount(device_), 0u);
}

TEST_F(DdsReader, ExtendedCreationForcesSrgbAndKeepsUsage) {
  const std::vector<std::uint8_t> bytes = makeDds2D(4, 4, 1, 87).bytes();
  ASSERT_EQ(dds::createTextureFromMemoryEx(device_, nullptr, bytes.data(), bytes.size(), 0, d3d::kUsageDefault,
                                           d3d::kBindShaderResource, 0, 0, true, &texture_, &view_, nullptr),
            d3d::kOk);
  // Format 87 is switched to its sRGB twin 91 for both objects, which keeps the view in agreement
  // with its texture.
  EXPECT_EQ(desc2D().format, 91u);
  EXPECT_EQ(viewDesc().format, 91u);
  // The next call writes straight into view_ without going through read(), so the old pair has to
  // be released by hand first.
  drop();
  // Only a view: the texture lives on through it.
  ASSERT_EQ(dds::createTextureFromMemory(device_, nullptr, bytes.data(), bytes.size(), nullptr, &view_), d3d::kOk);
  d3d::Resource* viewed = nullptr;
  // getResource adds a reference for the caller, which is why two are expected and why the test
  // gives one back. The view's own goes when the fixture drops the view.
  view_->getResource(&viewed);
  EXPECT_EQ(d3d::refCount(viewed), 2u);  // the view's and ours
  viewed->release();
}

}  // namespace
}  // namespace ovn
